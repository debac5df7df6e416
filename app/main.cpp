// AppVorelia: the club members' app. A thin entry over the screens library.
#include "screens/login/AppEntry.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("AppVorelia"));
    QApplication::setOrganizationName(QStringLiteral("Vorelia"));
    // Portrait: the phone window is 360 x 543 and does not rotate.
    AppEntry::start(ConnectionSettings::fromDeployment());
    const int code = QApplication::exec();
    AppEntry::tearDown();
    return code;
}
