#pragma once

#include "Screen.h"

#include <session/SessionState.h>

class QLabel;

// The main menu: six tiles (five sports and the kiosk), the card and the profile.
class TFrmMenuPrincipal : public Screen {
    Q_OBJECT
public:
    explicit TFrmMenuPrincipal(Screen* opener);

    QLabel* LblUsuario = nullptr;

protected:
    void onShow() override { MostraUsuario(); }

private:
    void MostraUsuario();
    void MostraCarteirinha();
    void AlteraDadosUsuario();
    // Fixes the sport, loads its standard hours and opens its menu.
    void EscolheModalidade(Sport sport);
    void QuiosqueClick();
};
