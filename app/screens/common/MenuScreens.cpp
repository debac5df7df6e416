#include "MenuScreens.h"

#include "ScreenRegistry.h"
#include "TFrmMenuBeach.h"
#include "TFrmMenuFuteVolei.h"
#include "TFrmMenuPaddle.h"
#include "TFrmMenuPrincipal.h"
#include "TFrmMenuTenis.h"
#include "TFrmMenuVolei.h"

void registerMenuScreens() {
    registerScreenClass<TFrmMenuPrincipal>(QStringLiteral("TFrmMenuPrincipal"), &FrmMenuPrincipal);
    registerScreenClass<TFrmMenuTenis>(QStringLiteral("TFrmMenuTenis"), &FrmMenuTenis);
    registerScreenClass<TFrmMenuBeach>(QStringLiteral("TFrmMenuBeach"), &FrmMenuBeach);
    registerScreenClass<TFrmMenuVolei>(QStringLiteral("TFrmMenuVolei"), &FrmMenuVolei);
    registerScreenClass<TFrmMenuFuteVolei>(QStringLiteral("TFrmMenuFuteVolei"), &FrmMenuFuteVolei);
    registerScreenClass<TFrmMenuPaddle>(QStringLiteral("TFrmMenuPaddle"), &FrmMenuPaddle);
}
