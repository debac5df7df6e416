// The club app's own start, as its program entry does it (linked like AppVorelia, against the
// app library only), up to the login screen shown in the phone window.
#include "ShownProbe.h"

#include <QApplication>
#include <screens/common/PhoneWindow.h>
#include <screens/login/AppEntry.h>
#include <screens/login/TFrmLogin.h>

int main(int argc, char* argv[]) {
    // The same steps as the program entry (app/main.cpp) before its event loop.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("AppVorelia"));
    QApplication::setOrganizationName(QStringLiteral("Vorelia"));
    ShownProbe probe;
    AppEntry::start(ConnectionSettings::fromDeployment());
    const bool shown = probe.wait([] { return static_cast<QWidget*>(PhoneWindow::existing()); },
                                  [] {
                                      const TFrmLogin* login = FrmLogin.data();
                                      return login != nullptr && login->isVisible() &&
                                             PhoneWindow::existing()->top() == login;
                                  });
    ShownProbe::report(shown);
    AppEntry::tearDown();
    return shown ? 0 : 1;
}
