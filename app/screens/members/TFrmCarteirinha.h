#pragma once

#include "screens/common/Screen.h"

#include <QPointer>

class BarCode39;
class QLabel;

// The member's club card: club logo and name, member code, birth date, name, photo and the card
// number as a Code 39 barcode for the club's readers. Built once, when shown.
class TFrmCarteirinha : public Screen {
    Q_OBJECT
public:
    explicit TFrmCarteirinha(Screen* opener);

protected:
    void onShow() override;

private:
    void FormShow();

    QLabel* ImgClube = nullptr;
    QLabel* LblClube = nullptr;
    QLabel* LbCodMatricula = nullptr;
    QLabel* LblNascimento = nullptr;
    QLabel* LblNomeSocio = nullptr;
    QLabel* ImgFotografia = nullptr;
    BarCode39* ISBarCode = nullptr;
};
