#pragma once

#include "screens/common/Screen.h"

#include <QPointer>

class BoundList;
class QLabel;

// Members ranked by their bookings of the chosen sport over the last 60 days, most active first.
class TFrmRankingMarcacao : public Screen {
    Q_OBJECT
public:
    explicit TFrmRankingMarcacao(Screen* opener);

protected:
    void onShow() override;

private:
    void DialogoShow();
    void carregar();

    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
};
