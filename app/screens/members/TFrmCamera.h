#pragma once

#include "screens/common/Screen.h"

#include <QImage>
#include <QPointer>
#include <functional>

class CameraControl;
class QPushButton;
class QWidget;

// Takes a photo with the device's camera: a live view and one button. The photo is kept in the
// device's picture folder too, as a phone's camera keeps it in the album, and handed to
// `taken` before the screen closes. The camera itself comes from the camera module
// (CameraModule.h), loaded when the camera is first asked for.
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
    // The camera failed or there is none to use: says so, and the screen closes after Ok.
    void semCamera();
    void capturar();
    void capturada(const QImage& photo);

    std::function<void(const QImage&)> taken_;
    // Null when the camera module cannot be loaded: the screen then says the camera cannot be
    // used.
    CameraControl* camera_ = nullptr;
    QWidget* ImgVisor = nullptr;
    QPushButton* BtnCapturar = nullptr;
};
