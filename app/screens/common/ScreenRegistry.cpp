#include "ScreenRegistry.h"

#include "PlaceholderScreen.h"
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
    Screen* screen = nullptr;
    if (auto it = factories().constFind(className); it != factories().constEnd()) {
        screen = (*it)(opener);
    }
    if (screen == nullptr) {
        screen = new PlaceholderScreen(opener, className);
    }
    opener->open(screen);
    return screen;
}
