#pragma once

#include "screens/common/Screen.h"

#include <QPointer>

class BoundList;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class SearchEdit;

// Complaints against members: the member finds the accused by name, picks the motive, writes
// the observation and the day of the fact. A complaint is accepted only about a day on which the
// accused had a court booking; filing the same complaint again offers to withdraw the first.
class TFrmDenuncias : public Screen {
    Q_OBJECT
public:
    explicit TFrmDenuncias(Screen* opener);

    // Keeps the control that raised it visible above the on-screen keyboard.
    void MemoLine(QWidget* sender);

protected:
    void onShow() override;

private:
    void DialogoShow();
    void BtnPesquisaClick();
    void listar();
    void MostraDenunciado();
    void ConfirmaDenuncia();
    void registradenuncia();
    void removeDenuncia(qint64 codDenuncia);
    void FormVirtualKeyboardHidden();
    void keyboardVisibilityChanged();

    SearchEdit* EdtPesquisa = nullptr;
    QScrollArea* VScroll = nullptr;
    QLabel* lblUsuarios = nullptr;
    BoundList* Lista = nullptr;
    QLabel* lblDenunciado = nullptr;
    QLabel* lblMotivo = nullptr;
    QComboBox* cbMotivo = nullptr;
    QPlainTextEdit* MemoObservacao = nullptr;
    QLabel* lblDia = nullptr;
    QDateEdit* DateEdit1 = nullptr;
    QPushButton* ISTextButtonConfirma = nullptr;
    QLabel* ImgPadrao = nullptr;

    QString DataMarcacao; // the day of the fact, yyyy/mm/dd
    QString DataAtual;    // the device's date, yyyy/mm/dd
    QPointer<QWidget> foco;
    qint64 denunciado_ = 0; // the accused's member code
};
