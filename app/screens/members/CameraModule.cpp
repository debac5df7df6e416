#include "CameraModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {
struct Entries {
    CameraAvailableEntry available = nullptr;
    MakeCameraEntry make = nullptr;
    QString why;
};

Entries loadEntries() {
    Entries entries;
    // Beside the program, as the program's build puts it.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/vorelia_camera"));
    if (!module.load()) {
        entries.why = module.errorString();
        return entries;
    }
    entries.available =
        reinterpret_cast<CameraAvailableEntry>(module.resolve(cameraAvailableEntry));
    entries.make = reinterpret_cast<MakeCameraEntry>(module.resolve(makeCameraEntry));
    if (entries.available == nullptr || entries.make == nullptr) {
        entries.available = nullptr;
        entries.make = nullptr;
        entries.why = QStringLiteral("the camera module lacks its entry points");
    }
    return entries;
}

const Entries& entries() {
    static const Entries loaded = loadEntries();
    return loaded;
}
} // namespace

bool CameraModule::load(QString* why) {
    const Entries& e = entries();
    if (e.make == nullptr && why != nullptr) {
        *why = e.why;
    }
    return e.make != nullptr;
}

bool CameraModule::cameraAvailable() {
    return load() && entries().available();
}

CameraControl* CameraModule::make(QWidget* parent) {
    return load() ? entries().make(parent) : nullptr;
}
