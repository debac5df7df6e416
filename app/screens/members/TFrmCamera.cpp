/*
 * Shows the live camera picture, takes one photo and hands it to the callback given by the opener.
 * The capture session joins camera, still capture and viewfinder; onShow starts the camera. A
 * click on the button asks for a photo, which arrives later by signal in capturada, and that stops
 * the camera, stores a copy, calls taken_ and closes the screen.
 */
#include "TFrmCamera.h"

#include "resources/Pictures.h"
#include "screens/common/Theme.h"
#include "session/DeviceClock.h"

#include <QCamera>
#include <QDir>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoWidget>

TFrmCamera::TFrmCamera(Screen* opener, std::function<void(const QImage&)> taken)
    : Screen(opener), taken_(std::move(taken)) {
    setWindowTitle(QStringLiteral("Camera"));
    topBar()->setTitle(QStringLiteral("FOTOGRAFIA"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Profile, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 10);
    ImgVisor = new QVideoWidget(content());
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

    session_ = new QMediaCaptureSession(this);
    camera_ = new QCamera(QMediaDevices::defaultVideoInput(), this);
    capture_ = new QImageCapture(this);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    session_->setVideoOutput(ImgVisor);
    // Disabled until the capture object reports that it is ready; from then on its signal drives
    // the button.
    BtnCapturar->setEnabled(false);
    connect(capture_, &QImageCapture::readyForCaptureChanged, BtnCapturar,
            &QPushButton::setEnabled);
    connect(BtnCapturar, &QPushButton::clicked, this, &TFrmCamera::capturar);
    connect(capture_, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& photo) { capturada(photo); });
    // A camera error ends the screen without calling taken_, so the opener keeps the photo it had.
    connect(camera_, &QCamera::errorOccurred, this, [this] {
        messages().MessageOk(QStringLiteral("Atenção !"),
                             QStringLiteral("Não foi possivel usar a câmera."),
                             [this] { close(); });
    });
}

// Covers leaving without a photo, when capturada has not stopped the camera.
TFrmCamera::~TFrmCamera() {
    camera_->stop();
}

bool TFrmCamera::cameraAvailable() {
    return !QMediaDevices::videoInputs().isEmpty();
}

void TFrmCamera::onShow() {
    camera_->start();
}

void TFrmCamera::capturar() {
    // Blocks a second click at once, without waiting for the readiness signal.
    BtnCapturar->setEnabled(false);
    capture_->capture();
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
