#include "AppEntry.h"

#include "TFrmLogin.h"

#include <QCoreApplication>
#include <QFontDatabase>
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

// Loads the database client library (the SQL driver with the MariaDB client and TLS libraries)
// on a helper thread while the GUI application starts; the data module needs it before the login
// screen can connect. The font configuration is left to Qt: loading it here as well made
// fontconfig read its configuration and caches twice, on both threads at once.
// The thread touches no Qt object and no app state.
std::thread warmUpThread;

void warmUpLibraries([[maybe_unused]] const std::string& plugin) {
#if defined(Q_OS_UNIX)
    (void)dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

// Fills Qt's font database (every installed font, through fontconfig) on a helper thread while
// the GUI thread builds the window and the first screen; the first text the login screen lays
// out waits for it (Qt's font database is guarded by its own lock).
std::thread fontThread;

void joinHelpers() {
    if (warmUpThread.joinable()) {
        warmUpThread.join();
    }
    if (fontThread.joinable()) {
        fontThread.join();
    }
}

bool hasEnded = false;
} // namespace

void AppEntry::start(ConnectionSettings settings) {
    hasEnded = false;
    if (!fontThread.joinable()) {
        fontThread = std::thread([] { (void)QFontDatabase::families(); });
    }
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
    joinHelpers();
    PhoneWindow::destroyInstance();
    delete DM;
    DM = nullptr;
}
