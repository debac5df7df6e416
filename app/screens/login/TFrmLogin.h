#pragma once

#include <functional>
#include <optional>
#include <screens/common/Screen.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The login screen: the app's main form, at the bottom of the screen stack for the whole run.
// Closing it ends the program: `onEnd` runs once the connection is closed and Clube.ini written.
class TFrmLogin : public Screen {
    Q_OBJECT
public:
    explicit TFrmLogin(std::function<void()> onEnd);

    static inline const QString VersaoEsperada = QStringLiteral("1.1.0");
    QString VersaoAplicativo;

    QLabel* ImageClube = nullptr;
    QLabel* LblClube = nullptr;
    QLabel* ImageMorvane = nullptr;
    QLineEdit* EdtCodigo = nullptr;
    QLineEdit* EdtSenha = nullptr;
    QPushButton* BtnEntrar = nullptr;
    QToolButton* BtnConfigura = nullptr;
    QTimer* Timer1 = nullptr;

    // The first timer tick (version check, remembered login) has run.
    bool firstTickDone() const { return firstTickDone_; }

protected:
    void onShow() override { InicializaBanco(); }
    void onActivate() override { LoginAtivo(); }
    void onClosing() override { EncerraSistema(); }

private:
    void InicializaBanco();
    void LoginAtivo();
    void Timer1Timer();
    void LoginLembradoSeAberto(const QString& club, const QString& code, const QString& password);
    void LoginLembrado(const QString& club, const QString& code, const QString& password);
    // Remembers the password of the member just logged in, for the club in use.
    void LembraSenha(const QString& password);
    void BtnEntrarClick();
    void BtnConfiguraClick();
    void EncerraSistema();
    void AbreMenuPrincipal();
    // QueryClubes in its one-club form for BancoClube, opened; false on a database error.
    [[nodiscard]] bool AbreClube();
    // QueryLogin for a code and a password, opened; false on a database error.
    [[nodiscard]] bool AbreLogin(const QString& code, const QString& password);
    // The member's announcement first (when there is one), then the main menu.
    void ComunicadoEMenu(const std::optional<QString>& comunicado);
    // Shows the unreachable-server message; the program ends after OK.
    void SemConexao();

    std::function<void()> onEnd_;
    bool firstTickDone_ = false;
    // The member whose password is remembered (BancoClube and CodUsuario as the next start
    // finds them in Clube.ini).
    struct Lembrado {
        QString clube;
        QString codigo;
    };
    Lembrado lembrado_;
};

// The login screen of the running program (the flow runner and the start benchmark watch it).
inline QPointer<TFrmLogin> FrmLogin;
