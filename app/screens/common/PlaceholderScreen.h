#pragma once

#include "Screen.h"

// Stands for a screen that is not built yet: the top bar with the class name and nothing else,
// so the menus can reach every screen.
class PlaceholderScreen : public Screen {
    Q_OBJECT
public:
    PlaceholderScreen(Screen* opener, QString className);
    QString screenClass() const override { return className_; }

private:
    QString className_;
};
