#pragma once

#include <screens/common/Screen.h>

class BoundList;
class QLabel;

// Club selection: the clubs of the central database; the tapped one becomes the session's club.
class TFrmClube : public Screen {
    Q_OBJECT
public:
    explicit TFrmClube(Screen* opener);

    BoundList* ListaClubes = nullptr;
    QLabel* ImageClube = nullptr; // hidden: the default picture for clubs without a logo

protected:
    void onActivate() override { ConexaoClube(); }

private:
    void ConexaoClube();
    void ListaClubesItemClickEx(int index);
};
