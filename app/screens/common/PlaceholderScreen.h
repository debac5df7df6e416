#pragma once

#include "Screen.h"

// Stands for a screen class no folder registered: the top bar with the class name and nothing
// else, so every menu entry opens a screen.
class PlaceholderScreen : public Screen {
    Q_OBJECT
public:
    PlaceholderScreen(Screen* opener, QString className);
    QString screenClass() const override { return className_; }

private:
    QString className_;
};
