#include "ScreenRegistry.h"

#include "Screen.h"

#include <QHash>

namespace {
QHash<QString, ScreenFactory>& factories() {
    static QHash<QString, ScreenFactory> all;
    return all;
}
} // namespace

void registerScreen(const QString& className, ScreenFactory factory) {
    factories().insert(className, std::move(factory));
}

bool isScreenRegistered(const QString& className) {
    return factories().contains(className);
}

QStringList registeredScreens() {
    QStringList names = factories().keys();
    names.sort();
    return names;
}

Screen* openScreenByName(Screen* opener, const QString& className) {
    const auto it = factories().constFind(className);
    // Every class a menu opens by name is registered at program start; a name without a factory
    // is a mistake in the code, so nothing opens (and a build with assertions stops here).
    Q_ASSERT_X(it != factories().constEnd(), "openScreenByName", qPrintable(className));
    if (it == factories().constEnd()) {
        return nullptr;
    }
    Screen* screen = (*it)(opener);
    opener->open(screen);
    return screen;
}
