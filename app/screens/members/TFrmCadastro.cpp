/*
 * Loads the member's row into a form and writes the edited form back. Showing the screen runs
 * MostraDados, which fills the fields from QueryFichaUsuario; Confirma checks the birth date and
 * sends the fields through QueryAlteraUsuario. Both take the record from session().CodUsuario, so
 * the row read and the row written belong to the same member. The photo has its own path: file,
 * camera and quarter turn all end in setPhoto, and Confirma saves photo_, not the pixmap on the
 * label.
 */
#include "TFrmCadastro.h"

#include "MembersRules.h"
#include "TFrmCamera.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/DateTexts.h"
#include "screens/common/FormField.h"
#include "screens/common/LimitedText.h"
#include "screens/common/PhotoFileDialog.h"
#include "screens/common/Photos.h"
#include "screens/common/Theme.h"
#include "session/SessionState.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QSysInfo>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {
const QString atencao = QStringLiteral("Atenção !");
const QSize photoBox(122, 119);
// A member photo is shown at most 160 points wide: a camera's full picture would only make the
// record heavy (and can outgrow the photo column).
const int photoLongestSide = 640;
const QString noCamera = QStringLiteral("Nenhuma câmera foi encontrada neste aparelho.");

// Keeps the proportions: 4000x3000 becomes 640x480, and 3000x4000 becomes 480x640. A picture whose
// longer side is 640 or less comes back unchanged, so small ones are not enlarged.
QImage smallEnough(const QImage& picture) {
    if (qMax(picture.width(), picture.height()) <= photoLongestSide) {
        return picture;
    }
    return picture.scaled(photoLongestSide, photoLongestSide, Qt::KeepAspectRatio,
                          Qt::SmoothTransformation);
}

bool onWindows() {
    return QSysInfo::productType() == QStringLiteral("windows");
}

QToolButton* iconButton(QWidget* parent, const QString& name, Pictures::Kind kind,
                        const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(Pictures::pixmap(kind, 60));
    b->setIconSize(QSize(30, 30));
    b->setFixedSize(46, 46);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    // The radius of 23 is half the fixed side of 46, which makes the square button a circle.
    // Change both together.
    b->setStyleSheet(QStringLiteral("QToolButton{background:#F27A1A;border:1px solid #D9620A;"
                                    "border-radius:23px;}"
                                    "QToolButton:pressed{background:#D9620A;}"));
    return b;
}
} // namespace

TFrmCadastro::TFrmCadastro(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Cadastro"));
    topBar()->setTitle(QStringLiteral("CADASTRO"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Profile, 68));

    auto* outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 8);
    auto* scroll = new QScrollArea(content());
    scroll->setObjectName(QStringLiteral("VScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The form takes the width of the scroll area, so with the horizontal bar off only vertical
    // scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(22, 6, 22, 6);
    layout->setSpacing(2);

    ISEditApelido =
        FormField::add(layout, form, QStringLiteral("ISEditApelido"), QStringLiteral("Apelido"));
    LimitedText::apply(ISEditApelido, MembersRules::apelidoLimit);
    ISEditTelefone =
        FormField::add(layout, form, QStringLiteral("ISEditTelefone"), QStringLiteral("Telefone"));
    ISEditTelefone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    LimitedText::apply(ISEditTelefone, MembersRules::telefoneLimit);
    ISEditEmail =
        FormField::add(layout, form, QStringLiteral("ISEditEmail"), QStringLiteral("Email"));
    ISEditEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    LimitedText::apply(ISEditEmail, MembersRules::emailLimit);
    ISEditSenha = FormField::add(layout, form, QStringLiteral("ISEditSenha"),
                                 QStringLiteral("Senha Aplicativo"));
    ISEditSenha->setEchoMode(QLineEdit::Password);
    ISEditSenha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
    LimitedText::apply(ISEditSenha, MembersRules::senhaLimit);
    QAction* showPassword = ISEditSenha->addAction(
        QIcon(Pictures::pixmap(Pictures::Kind::Eye, 40)), QLineEdit::TrailingPosition);
    showPassword->setObjectName(QStringLiteral("MostraSenha"));
    showPassword->setToolTip(QStringLiteral("Mostrar senha"));
    // The current echo mode is the only state, so one action both shows and hides the password.
    connect(showPassword, &QAction::triggered, this, [this] {
        ISEditSenha->setEchoMode(ISEditSenha->echoMode() == QLineEdit::Password
                                     ? QLineEdit::Normal
                                     : QLineEdit::Password);
    });
    ISEditNascimento = FormField::add(layout, form, QStringLiteral("ISEditNascimento"),
                                      QStringLiteral("Nascimento"));
    // The mask keeps its slashes in text() even when nothing is typed, so an untouched edit reads
    // "//" and not an empty string. parseBirthDate turns that down, as it does a date with missing
    // digits.
    ISEditNascimento->setInputMask(QStringLiteral("99/99/9999"));
    ISEditNascimento->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* sex = new QHBoxLayout();
    sex->setContentsMargins(0, 8, 0, 4);
    CheckBoxMasculino = new QCheckBox(QStringLiteral("Masculino"), form);
    CheckBoxMasculino->setObjectName(QStringLiteral("CheckBoxMasculino"));
    CheckBoxFeminino = new QCheckBox(QStringLiteral("Feminino"), form);
    CheckBoxFeminino->setObjectName(QStringLiteral("CheckBoxFeminino"));
    sex->addWidget(CheckBoxMasculino);
    sex->addWidget(CheckBoxFeminino);
    layout->addLayout(sex);
    // Connected before MostraDados sets the ticks, so loading a record also puts the enabled state
    // of both boxes right.
    connect(CheckBoxMasculino, &QCheckBox::toggled, this, &TFrmCadastro::CheckBoxMasculinoChange);
    connect(CheckBoxFeminino, &QCheckBox::toggled, this, &TFrmCadastro::CheckBoxFemininoChange);

    ImgUsuario = new QLabel(form);
    ImgUsuario->setObjectName(QStringLiteral("ImgUsuario"));
    ImgUsuario->setFixedSize(photoBox);
    // The label stretches any picture to the 122x119 box; photo_ keeps its own size and
    // proportions.
    ImgUsuario->setScaledContents(true);
    layout->addWidget(ImgUsuario, 0, Qt::AlignHCenter);
    // Needs ImgUsuario to exist already, since setPhoto draws into it. MostraDados replaces this
    // picture only when the row holds a photo, so photo_ is filled from the start for turning and
    // saving.
    setPhoto(Photos::defaultPicture());

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(12);
    ISIconRedimenciona = iconButton(form, QStringLiteral("ISIconRedimenciona"),
                                    Pictures::Kind::Back, QStringLiteral("Girar fotografia"));
    ISIconProcuraWindows =
        iconButton(form, QStringLiteral("ISIconProcuraWindows"), Pictures::Kind::Members,
                   QStringLiteral("Localizar a fotografia do associado"));
    ISIconProcura = iconButton(form, QStringLiteral("ISIconProcura"), Pictures::Kind::Clubs,
                               QStringLiteral("Fotografias"));
    // Decides the hint only. The button stays enabled without a camera, and ISIconCameraClick asks
    // again, so a camera plugged in later can be used without reopening the screen.
    const bool camera = TFrmCamera::cameraAvailable();
    ISIconCamera = iconButton(form, QStringLiteral("ISIconCamera"), Pictures::Kind::Card,
                              camera ? QStringLiteral("Câmera") : noCamera);
    buttons->addStretch(1);
    buttons->addWidget(ISIconRedimenciona);
    buttons->addWidget(ISIconProcuraWindows);
    buttons->addWidget(ISIconProcura);
    buttons->addWidget(ISIconCamera);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    connect(ISIconRedimenciona, &QToolButton::clicked, this, &TFrmCadastro::RodarImagem);
    connect(ISIconProcuraWindows, &QToolButton::clicked, this,
            &TFrmCadastro::ISIconProcuraWindowsClick);
    connect(ISIconProcura, &QToolButton::clicked, this, &TFrmCadastro::ISIconProcuraClick);
    connect(ISIconCamera, &QToolButton::clicked, this, &TFrmCadastro::ISIconCameraClick);

    // Sits in the outer layout, below the scroll area, so it stays in view while the fields
    // scroll.
    ISTextButtonConfirma = new QPushButton(QStringLiteral("✔"), content());
    ISTextButtonConfirma->setObjectName(QStringLiteral("ISTextButtonConfirma"));
    ISTextButtonConfirma->setToolTip(QStringLiteral("Confirmar"));
    ISTextButtonConfirma->setMinimumHeight(46);
    ISTextButtonConfirma->setCursor(Qt::PointingHandCursor);
    ISTextButtonConfirma->setFont(Theme::font(16, true));
    ISTextButtonConfirma->setStyleSheet(QStringLiteral(
        "QPushButton{background:#F27A1A;color:white;border:1px solid #D9620A;border-radius:23px;"
        "margin:0 22px;}"
        "QPushButton:pressed{background:#D9620A;}"));
    outer->addWidget(ISTextButtonConfirma);
    connect(ISTextButtonConfirma, &QPushButton::clicked, this, &TFrmCadastro::Confirma);
}

void TFrmCadastro::onShow() {
    MostraDados();
}

// Fills the form from the database. When the query fails, a message appears and the fields stay as
// they were; when it finds no row, they stay so without a message.
void TFrmCadastro::MostraDados() {
    ISIconProcuraWindows->setVisible(onWindows());
    Query& q = DM->QueryFichaUsuario;
    // The query object lives in the data module and outlasts this screen, so it is closed before
    // it gets its statement and parameter.
    q.close();
    q.setStatement(QueryCatalogue::fichaUsuario());
    q.setText(QStringLiteral("CODUSU"), session().CodUsuario);
    if (!q.open()) {
        messages().MessageOk(atencao, QStringLiteral("Não foi possivel localizar usuario."));
        return;
    }
    if (!q.hasRows()) {
        return;
    }
    q.first();
    ISEditApelido->setText(q.text(QStringLiteral("BC_APELIDO")));
    ISEditEmail->setText(q.text(QStringLiteral("BC_EMAIL")));
    ISEditTelefone->setText(q.text(QStringLiteral("BC_TELEFONE")));
    ISEditNascimento->setText(q.text(QStringLiteral("BD_NASCIM")));
    // Must stay empty after loading: Confirma takes any text in this field as a new password.
    ISEditSenha->clear();
    // Anything other than "F" in the column ticks Masculino, so after loading exactly one box is
    // ticked.
    const bool feminino = q.text(QStringLiteral("BC_SEXO")) == QStringLiteral("F");
    CheckBoxFeminino->setChecked(feminino);
    CheckBoxMasculino->setChecked(!feminino);
    // With no stored photo the default picture stays in photo_, and Confirma sends that picture
    // like any other.
    if (!q.isNull(QStringLiteral("BM_FOTO"))) {
        setPhoto(Photos::fromBlob(q.blob(QStringLiteral("BM_FOTO")), Photos::defaultPicture()));
    }
}

// Ticking one box disables the other, so to change the sex the member first unticks the current
// box, which enables both. In between neither is ticked, and sexCode would give "F".
void TFrmCadastro::CheckBoxMasculinoChange() {
    CheckBoxFeminino->setEnabled(!CheckBoxMasculino->isChecked());
}

void TFrmCadastro::CheckBoxFemininoChange() {
    CheckBoxMasculino->setEnabled(!CheckBoxFeminino->isChecked());
}

// The one place that changes photo_, so the label and the picture to be saved cannot drift apart.
// Pictures from a file or the camera must already have gone through smallEnough.
void TFrmCadastro::setPhoto(const QImage& picture) {
    photo_ = picture;
    ImgUsuario->setPixmap(QPixmap::fromImage(photo_));
}

void TFrmCadastro::FotoCamera(const QImage& picture) {
    setPhoto(picture);
}

void TFrmCadastro::FotoBiblioteca(const QImage& picture) {
    setPhoto(picture);
}

// Shared by both file buttons. A file that cannot be read gives a message and leaves the current
// photo in place.
void TFrmCadastro::loadFile(const QString& path) {
    QImageReader reader(path);
    // Must come before read(): it applies the orientation stored in the file, so a phone picture
    // taken upright does not arrive lying on its side. smallEnough then measures the turned
    // picture.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        messages().MessageOk(atencao, QStringLiteral("Não foi possivel abrir a fotografia."));
        return;
    }
    FotoBiblioteca(smallEnough(picture));
}

void TFrmCadastro::ISIconProcuraWindowsClick() {
    PhotoFileDialog::open(this, QStringLiteral("Localizar a fotografia do associado"), QString(),
                          QStringLiteral("JPEG Tipo de Imagem (*.jpg)"),
                          [self = QPointer<TFrmCadastro>(this)](const QString& path) {
                              // The path may arrive after this screen is gone; the QPointer is
                              // null by then and the choice is dropped.
                              if (self) {
                                  self->loadFile(path);
                              }
                          });
}

// Differs from ISIconProcuraWindowsClick in starting at the user's picture folder and in offering
// more formats than JPEG; the chosen file takes the same way through loadFile.
void TFrmCadastro::ISIconProcuraClick() {
    PhotoFileDialog::open(this, QStringLiteral("Fotografias"),
                          QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                          QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"),
                          [self = QPointer<TFrmCadastro>(this)](const QString& path) {
                              if (self) {
                                  self->loadFile(path);
                              }
                          });
}

void TFrmCadastro::ISIconCameraClick() {
    if (!TFrmCamera::cameraAvailable()) {
        messages().MessageOk(atencao, noCamera);
        return;
    }
    // The camera screen hands over the picture at full size, so it is reduced here before it
    // becomes photo_. If the member leaves without taking one, the callback does not run and the
    // photo stays.
    openScreen<TFrmCamera>(this, [self = QPointer<TFrmCadastro>(this)](const QImage& picture) {
        if (self) {
            self->FotoCamera(smallEnough(picture));
        }
    });
}

void TFrmCadastro::RodarImagem() {
    // Turns clockwise and swaps the sides: 640x480 becomes 480x640. The longer side does not grow,
    // so no new reduction is needed, and four presses bring the first position back.
    setPhoto(photo_.transformed(QTransform().rotate(90)));
}

// Saves the whole form in one statement. A bad birth date stops it before the query is touched and
// leaves the screen open for correction; once the update has run, the message for either outcome
// closes the screen through its callback.
void TFrmCadastro::Confirma() {
    const std::optional<QDate> birth = MembersRules::parseBirthDate(ISEditNascimento->text());
    if (!birth) {
        messages().MessageOk(atencao, QStringLiteral("Data nascimento incorreta. Verifique."));
        return;
    }
    Query& q = DM->QueryAlteraUsuario;
    q.close();
    const QString senha = ISEditSenha->text();
    // The statement and the SENHA parameter below depend on the same test, so the parameter is set
    // only for the statement that changes the password. Keep the two conditions alike.
    q.setStatement(senha.isEmpty() ? QueryCatalogue::alteraUsuarioSemSenha()
                                   : QueryCatalogue::alteraUsuario());
    q.setText(QStringLiteral("CODUSU"), session().CodUsuario);
    q.setText(QStringLiteral("APELIDO"), ISEditApelido->text());
    q.setText(QStringLiteral("TELEFONE"), ISEditTelefone->text());
    q.setText(QStringLiteral("EMAIL"), ISEditEmail->text());
    // birth certainly holds a date here, because the check at the top has already returned
    // otherwise.
    q.setText(QStringLiteral("NASCIMENTO"), DateTexts::sentDate(*birth));
    q.setBlob(QStringLiteral("FOTO"), Photos::toPng(photo_));
    q.setText(QStringLiteral("SEXO"), MembersRules::sexCode(CheckBoxMasculino->isChecked()));
    if (!senha.isEmpty()) {
        q.setText(QStringLiteral("SENHA"), senha);
    }
    if (!q.execute()) {
        messages().MessageOk(atencao, QStringLiteral("Não foi possivel atualizar informações."),
                             [this] { close(); });
        return;
    }
    messages().MessageOk(QStringLiteral("Informação !"),
                         QStringLiteral("Dados atualizados com sucesso."), [this] { close(); });
}
