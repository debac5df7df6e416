#pragma once

#include "screens/common/Screen.h"

class MenuTile;
class QLabel;

// The ladder's home screen: book a challenge (behind the check of the last result), enter a
// result, the ranking and the agenda of challenges.
class TFrmDesafiosTenis : public Screen {
    Q_OBJECT
public:
    explicit TFrmDesafiosTenis(Screen* opener);

    QLabel* LblDesafios = nullptr;
    MenuTile* imgMarcar = nullptr;
    MenuTile* ImageResultado = nullptr;
    MenuTile* ImageRanking = nullptr;
    MenuTile* imgAgenda = nullptr;

private:
    // Opens the challenge booking unless the member's last challenge with a result was 5 days
    // ago or less.
    void ImgMarcarClick();
    void ImgResultadoClick();
    void ImgRankingClick();
    void imgAgendaClick();
};
