#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Screen;

// Opening screens by class name. Every folder registers the screens it builds in one function
// (registerBookingScreens, ...) that registerAllScreens() calls at program start; the menus open
// "TFrmAgendaHorarioTenis" and the like through openScreenByName. Opening a name without a
// factory is a programming error: nothing opens (tst_ScreenLinks taps every tile of every menu).
using ScreenFactory = std::function<Screen*(Screen* opener)>;

void registerScreen(const QString& className, ScreenFactory factory);
bool isScreenRegistered(const QString& className);
QStringList registeredScreens();

// Creates the screen owned by `opener` and puts it on top of the opener's window; returns it
// (nullptr for a class that was never registered).
Screen* openScreenByName(Screen* opener, const QString& className);

// Registers a screen class T under its class name.
template <class T> void registerScreenClass(const QString& className) {
    registerScreen(className, [](Screen* opener) -> Screen* { return new T(opener); });
}
