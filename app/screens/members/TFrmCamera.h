#pragma once

#include "screens/common/Screen.h"

#include <QImage>
#include <QPointer>
#include <functional>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

// Takes a photo with the device's camera: a live view and one button. The photo is kept in the
// device's picture folder too, as a phone's camera keeps it in the album, and handed to
// `taken` before the screen closes.
class TFrmCamera : public Screen {
    Q_OBJECT
public:
    TFrmCamera(Screen* opener, std::function<void(const QImage&)> taken);
    ~TFrmCamera() override;

    // Whether the device has a camera to take a photo with.
    static bool cameraAvailable();

protected:
    void onShow() override;

private:
    void capturar();
    void capturada(const QImage& photo);

    std::function<void(const QImage&)> taken_;
    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    QVideoWidget* ImgVisor = nullptr;
    QPushButton* BtnCapturar = nullptr;
};
