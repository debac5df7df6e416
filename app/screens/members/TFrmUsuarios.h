#pragma once

#include "screens/common/Screen.h"

#include <QPointer>

class BoundList;
class QLabel;
class SearchEdit;

// The members directory: regular members searched by name, at most 50, those whose name starts
// with the text first; tapping one opens the member's sheet.
class TFrmUsuarios : public Screen {
    Q_OBJECT
public:
    explicit TFrmUsuarios(Screen* opener);

protected:
    void onShow() override;

private:
    void DialogoShow();
    void BtnPesquisaClick();
    void listar();
    void MostrarUsuario();

    SearchEdit* EdtPesquisa = nullptr;
    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
};
