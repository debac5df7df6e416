#include "DeviceCamera.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>

DeviceCamera::DeviceCamera(QWidget* parent) : QObject(parent) {
    view_ = new QVideoWidget(parent);
    session_ = new QMediaCaptureSession(this);
    camera_ = new QCamera(QMediaDevices::defaultVideoInput(), this);
    capture_ = new QImageCapture(this);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    session_->setVideoOutput(view_);
    connect(capture_, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
        if (ready_) {
            ready_(ready);
        }
    });
    connect(capture_, &QImageCapture::imageCaptured, this, [this](int, const QImage& photo) {
        if (captured_) {
            captured_(photo);
        }
    });
    connect(camera_, &QCamera::errorOccurred, this, [this] {
        if (failed_) {
            failed_();
        }
    });
}

DeviceCamera::~DeviceCamera() {
    camera_->stop();
}

QWidget* DeviceCamera::view() {
    return view_;
}

void DeviceCamera::start() {
    camera_->start();
}

void DeviceCamera::stop() {
    camera_->stop();
}

void DeviceCamera::capture() {
    capture_->capture();
}

void DeviceCamera::onReadyChanged(std::function<void(bool ready)> ready) {
    ready_ = std::move(ready);
}

void DeviceCamera::onCaptured(std::function<void(const QImage& photo)> captured) {
    captured_ = std::move(captured);
}

void DeviceCamera::onFailed(std::function<void()> failed) {
    failed_ = std::move(failed);
}

// The module's entry points (CameraControl.h), found by name when the module is loaded.
extern "C" Q_DECL_EXPORT bool voreliaCameraAvailable() {
    return !QMediaDevices::videoInputs().isEmpty();
}

extern "C" Q_DECL_EXPORT CameraControl* voreliaMakeCamera(QWidget* parent) {
    return new DeviceCamera(parent);
}
