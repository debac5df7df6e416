#pragma once

#include "screens/members/CameraControl.h"

#include <QObject>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;

// The camera module's control: the default camera through Qt Multimedia, its live view in a
// video widget. A child of the parent it was made for.
class DeviceCamera : public QObject, public CameraControl {
public:
    explicit DeviceCamera(QWidget* parent);
    ~DeviceCamera() override;

    QWidget* view() override;
    void start() override;
    void stop() override;
    void capture() override;
    void onReadyChanged(std::function<void(bool ready)> ready) override;
    void onCaptured(std::function<void(const QImage& photo)> captured) override;
    void onFailed(std::function<void()> failed) override;

private:
    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    QVideoWidget* view_ = nullptr;
    std::function<void(bool)> ready_;
    std::function<void(const QImage&)> captured_;
    std::function<void()> failed_;
};
