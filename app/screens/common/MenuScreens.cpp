/*
 * Pairs each of six menu screen classes with a string name in one call.
 */
#include "MenuScreens.h"

#include "ScreenRegistry.h"
#include "TFrmMenuBeach.h"
#include "TFrmMenuFuteVolei.h"
#include "TFrmMenuPaddle.h"
#include "TFrmMenuPrincipal.h"
#include "TFrmMenuTenis.h"
#include "TFrmMenuVolei.h"

void registerMenuScreens() {
    // The name is a literal separate from the template argument, so renaming a class leaves its
    // registered name unchanged.
    registerScreenClass<TFrmMenuPrincipal>(QStringLiteral("TFrmMenuPrincipal"));
    registerScreenClass<TFrmMenuTenis>(QStringLiteral("TFrmMenuTenis"));
    registerScreenClass<TFrmMenuBeach>(QStringLiteral("TFrmMenuBeach"));
    registerScreenClass<TFrmMenuVolei>(QStringLiteral("TFrmMenuVolei"));
    registerScreenClass<TFrmMenuFuteVolei>(QStringLiteral("TFrmMenuFuteVolei"));
    registerScreenClass<TFrmMenuPaddle>(QStringLiteral("TFrmMenuPaddle"));
}
