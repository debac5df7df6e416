#pragma once

#include "CameraControl.h"

#include <QString>

class QWidget;

// The camera module, a library beside the program (vorelia_camera), loaded the first time the
// camera is asked for and kept loaded. Without it the device counts as having no camera.
class CameraModule {
public:
    // Whether the device has a camera (false when the module cannot be loaded).
    static bool cameraAvailable();
    // A control for the default camera, or null when the module cannot be loaded.
    static CameraControl* make(QWidget* parent);
    // Loads the module; false (and why) when it is missing or lacks an entry point.
    static bool load(QString* why = nullptr);
};
