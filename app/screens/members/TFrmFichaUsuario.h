#pragma once

#include "screens/common/Screen.h"

#include <QPointer>

class QLabel;
class QLineEdit;

// One member's sheet, read only: name, round photo, nickname, telephone, e-mail and age.
class TFrmFichaUsuario : public Screen {
    Q_OBJECT
public:
    explicit TFrmFichaUsuario(Screen* opener);

protected:
    void onShow() override;

private:
    void DadosUsuario();

    QLabel* LblNomeUsuario = nullptr;
    QLabel* Circle1 = nullptr;
    QLineEdit* EdtApelido = nullptr;
    QLineEdit* EdtTelefone = nullptr;
    QLineEdit* EdtEmail = nullptr;
    QLineEdit* EdtIdade = nullptr;
};
