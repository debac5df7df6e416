#pragma once

#include <QImage>
#include <functional>

class QWidget;

// The device's camera as the camera module gives it: a live view and the shutter. The module
// (Qt Multimedia and the sound and video libraries under it) is loaded when the camera is first
// asked for, not at the program's start (CameraModule.h); this interface is all the two share,
// so it holds no Qt Multimedia type.
class CameraControl {
public:
    CameraControl() = default;
    CameraControl(const CameraControl&) = delete;
    CameraControl& operator=(const CameraControl&) = delete;
    // Stops the camera; its view stays with its parent.
    virtual ~CameraControl() = default;

    // The live view, a child of the parent the control was made for.
    virtual QWidget* view() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Takes a photo; `captured` gets it.
    virtual void capture() = 0;

    // Whether a photo can be taken now (changes while the camera starts and after a capture).
    virtual void onReadyChanged(std::function<void(bool ready)> ready) = 0;
    virtual void onCaptured(std::function<void(const QImage& photo)> captured) = 0;
    virtual void onFailed(std::function<void()> failed) = 0;
};

// The module's two entry points, by these names.
// Whether the device has a camera to take a photo with.
using CameraAvailableEntry = bool (*)();
inline constexpr const char* cameraAvailableEntry = "voreliaCameraAvailable";
// A control for the default camera; the parent owns its view, and deleting the parent deletes
// the control unless it was deleted first.
using MakeCameraEntry = CameraControl* (*)(QWidget* parent);
inline constexpr const char* makeCameraEntry = "voreliaMakeCamera";
