#include "AppEntry.h"

#include "TFrmLogin.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <string>
#include <thread>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

#include <data/TDM.h>
#include <screens/common/AllScreens.h>
#include <screens/common/PhoneWindow.h>

namespace {
std::function<void()> terminateHandler;

// Loads the font configuration and the database client library on a helper thread while the GUI
// thread builds the first screen; both are needed before the login screen can show and connect.
// The thread touches no Qt object and no app state.
std::thread warmUpThread;

void warmUpLibraries([[maybe_unused]] const std::string& plugin) {
#if defined(Q_OS_UNIX)
    if (void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL)) {
        using FcInitFn = int (*)();
        if (auto init = reinterpret_cast<FcInitFn>(dlsym(fc, "FcInit"))) {
            init();
        }
    }
    (void)dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

bool hasEnded = false;
} // namespace

void AppEntry::start(ConnectionSettings settings) {
    hasEnded = false;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    registerAllScreens();
    PhoneWindow* window = PhoneWindow::instance();
    // The login screen first (it must not touch the data module), then the data module.
    FrmLogin = new TFrmLogin();
    DM = new TDM(std::move(settings));
    window->show();
    pushScreen(FrmLogin);
}

void AppEntry::warmUp() {
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/sqldrivers/libqsqlmysql.so");
    if (!warmUpThread.joinable()) {
        warmUpThread = std::thread(warmUpLibraries, plugin.toStdString());
    }
}

void AppEntry::setTerminateHandler(std::function<void()> handler) {
    terminateHandler = std::move(handler);
}

void AppEntry::terminate() {
    hasEnded = true;
    if (terminateHandler) {
        terminateHandler();
        return;
    }
    QCoreApplication::quit();
}

bool AppEntry::ended() {
    return hasEnded;
}

void AppEntry::tearDown() {
    if (warmUpThread.joinable()) {
        warmUpThread.join();
    }
    PhoneWindow::destroyInstance();
    delete DM;
    DM = nullptr;
}
