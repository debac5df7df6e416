#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class Screen;

// Opening screens by class name. Every folder registers the screens it builds in one function
// (registerBookingScreens, ...) that registerAllScreens() calls at program start; the menus open
// "TFrmAgendaHorarioTenis" and the like through openScreenByName. A name without a factory opens
// a placeholder: a plain screen of that class name with the top bar.
using ScreenFactory = std::function<Screen*(Screen* opener)>;

void registerScreen(const QString& className, ScreenFactory factory);
bool isScreenRegistered(const QString& className);
QStringList registeredScreens();

// Creates, pushes, shows and activates the screen; returns it.
Screen* openScreenByName(Screen* opener, const QString& className);

// Registers a screen class T with its global reference: the factory stores the new screen there.
template <class T> void registerScreenClass(const QString& className, QPointer<T>* globalRef) {
    registerScreen(className, [globalRef](Screen* opener) -> Screen* {
        auto* screen = new T(opener);
        *globalRef = screen;
        return screen;
    });
}
