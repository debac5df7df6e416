/*
 * Builds the login screen, data module and window in a fixed order, and routes the login screen's
 * end callback to the replaceable handler or to the event loop's quit.
 */
#include "AppEntry.h"

#include "AllScreens.h"
#include "TFrmLogin.h"

#include <QCoreApplication>
#include <QLocale>
#include <data/TDM.h>
#include <screens/common/PhoneWindow.h>

namespace {
std::function<void()> terminateHandler;

bool hasEnded = false;

void terminate() {
    // Set before the handler runs, so a handler that calls ended() already gets true.
    hasEnded = true;
    if (terminateHandler) {
        terminateHandler();
        return;
    }
    QCoreApplication::quit();
}
} // namespace

void AppEntry::start(ConnectionSettings settings) {
    hasEnded = false;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    registerAllScreens();
    PhoneWindow* window = PhoneWindow::instance();
    // The login screen first (it must not touch the data module), then the data module.
    FrmLogin = new TFrmLogin(terminate);
    DM = new TDM(std::move(settings));
    window->show();
    window->push(FrmLogin);
}

void AppEntry::setTerminateHandler(std::function<void()> handler) {
    terminateHandler = std::move(handler);
}

bool AppEntry::ended() {
    return hasEnded;
}

void AppEntry::tearDown() {
    // The window goes first because screens hold lists bound to DM's queries.
    PhoneWindow::destroyInstance();
    delete DM;
    DM = nullptr;
}
