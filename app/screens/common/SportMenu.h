#pragma once

#include "Screen.h"

#include <resources/Pictures.h>
#include <session/SessionState.h>

// What sets one sport menu apart from the others.
struct SportMenuSetup {
    Sport sport = Sport::Tenis;
    QString title;            // "TENIS", "BEACH", ...
    Pictures::Kind icon;      // the sport's picture
    QString scheduleScreen;   // the court day schedule "Marcar" opens
    QString clockFailureText; // shown when the server clock cannot be read
    bool tennis = false;      // challenges tile, ranking icon, complaint check before booking
};

// The family of sport menus: "Marcar", "Associados", "Denuncias" and either "Desafios" (tennis,
// with the booking ranking as a top-bar icon) or "Ranking Marcação".
class SportMenu : public Screen {
    Q_OBJECT
public:
    SportMenu(Screen* opener, SportMenuSetup setup);

    const SportMenuSetup& setup() const { return setup_; }

private:
    // "Marcar": server clock, (tennis) the complaint block, booking date, court schedule.
    void MarcarClick();
    void AssociadosClick();
    void DenunciasClick();
    void RankingMarcacaoClick();
    void DesafiosClick();

    SportMenuSetup setup_;
};
