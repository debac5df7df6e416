#include "TFrmCamera.h"

#include "CameraModule.h"
#include "resources/Pictures.h"
#include "screens/common/Theme.h"
#include "session/DeviceClock.h"

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

TFrmCamera::TFrmCamera(Screen* opener, std::function<void(const QImage&)> taken)
    : Screen(opener), taken_(std::move(taken)) {
    setWindowTitle(QStringLiteral("Camera"));
    topBar()->setTitle(QStringLiteral("FOTOGRAFIA"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Profile, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 10);
    camera_ = CameraModule::make(content());
    ImgVisor = camera_ != nullptr ? camera_->view() : new QWidget(content());
    ImgVisor->setObjectName(QStringLiteral("ImgVisor"));
    layout->addWidget(ImgVisor, 1);
    BtnCapturar = new QPushButton(QStringLiteral("Fotografar"), content());
    BtnCapturar->setObjectName(QStringLiteral("BtnCapturar"));
    BtnCapturar->setMinimumHeight(46);
    BtnCapturar->setFont(Theme::font(12, true));
    BtnCapturar->setStyleSheet(QStringLiteral(
        "QPushButton{background:#F27A1A;color:white;border:1px solid #D9620A;border-radius:23px;}"
        "QPushButton:disabled{background:#F5B27F;}"));
    layout->addWidget(BtnCapturar, 0, Qt::AlignHCenter);

    BtnCapturar->setEnabled(false);
    connect(BtnCapturar, &QPushButton::clicked, this, &TFrmCamera::capturar);
    if (camera_ == nullptr) {
        return;
    }
    camera_->onReadyChanged([this](bool ready) { BtnCapturar->setEnabled(ready); });
    camera_->onCaptured([this](const QImage& photo) { capturada(photo); });
    camera_->onFailed([this] { semCamera(); });
}

TFrmCamera::~TFrmCamera() {
    // Stops the camera, and no answer of it reaches the screen from here on.
    delete camera_;
}

bool TFrmCamera::cameraAvailable() {
    return CameraModule::cameraAvailable();
}

void TFrmCamera::onShow() {
    if (camera_ == nullptr) {
        semCamera();
        return;
    }
    camera_->start();
}

void TFrmCamera::semCamera() {
    messages().MessageOk(QStringLiteral("Atenção !"),
                         QStringLiteral("Não foi possivel usar a câmera."), [this] { close(); });
}

void TFrmCamera::capturar() {
    BtnCapturar->setEnabled(false);
    camera_->capture();
}

void TFrmCamera::capturada(const QImage& photo) {
    camera_->stop();
    // Kept in the picture folder as well, like a phone camera keeps it in the album.
    const QString album = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // mkpath also succeeds when the folder already exists. Without a usable folder only the copy
    // is skipped; the photo still reaches taken_.
    if (!album.isEmpty() && QDir().mkpath(album)) {
        const QString name = DeviceClock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        photo.save(QDir(album).filePath(QStringLiteral("Vorelia-%1.jpg").arg(name)), "JPG", 90);
    }
    if (taken_) {
        taken_(photo);
    }
    close();
}
