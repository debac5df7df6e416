#pragma once

#include "screens/common/Screen.h"

#include <QImage>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The logged-in member's own record: nickname, telephone, e-mail, app password, birth date, sex
// and photo (from the camera, the picture folder or a file; turned by quarter turns), saved with
// one update. The stored password is never shown: an empty password field keeps it.
class TFrmCadastro : public Screen {
    Q_OBJECT
public:
    explicit TFrmCadastro(Screen* opener);

    // The photo as it will be saved.
    const QImage& photo() const { return photo_; }

protected:
    void onShow() override;

private:
    void MostraDados();
    void CheckBoxMasculinoChange();
    void CheckBoxFemininoChange();
    void FotoCamera(const QImage& picture);
    void FotoBiblioteca(const QImage& picture);
    void ISIconProcuraWindowsClick();
    void ISIconProcuraClick();
    void ISIconCameraClick();
    void RodarImagem();
    void Confirma();
    void loadFile(const QString& path);
    void setPhoto(const QImage& picture);

    QLineEdit* ISEditApelido = nullptr;
    QLineEdit* ISEditTelefone = nullptr;
    QLineEdit* ISEditEmail = nullptr;
    QLineEdit* ISEditSenha = nullptr;
    QLineEdit* ISEditNascimento = nullptr;
    QCheckBox* CheckBoxMasculino = nullptr;
    QCheckBox* CheckBoxFeminino = nullptr;
    QLabel* ImgUsuario = nullptr;
    QToolButton* ISIconRedimenciona = nullptr;
    QToolButton* ISIconProcuraWindows = nullptr;
    QToolButton* ISIconProcura = nullptr;
    QToolButton* ISIconCamera = nullptr;
    QPushButton* ISTextButtonConfirma = nullptr;
    QImage photo_;
};
