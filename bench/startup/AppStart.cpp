// The club app's own start, as its program entry does it (linked like AppVorelia, against the
// app library only), up to the login screen shown in the phone window ("shown"), and then up to
// the club's name on it, read from the server ("club").
#include "ShownProbe.h"

#include <QApplication>
#include <QLabel>
#include <cstdio>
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
    const bool club =
        shown && probe.wait([] { return static_cast<QWidget*>(PhoneWindow::existing()); },
                            [] {
                                const TFrmLogin* login = FrmLogin.data();
                                return login != nullptr && !login->LblClube->text().isEmpty();
                            });
    std::fputs(club ? "club\n" : "no club\n", stdout);
    std::fflush(stdout);
    AppEntry::tearDown();
    return shown && club ? 0 : 1;
}
