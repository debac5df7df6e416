/*
 * Ties each conduct screen class to the name under which the screen registry knows it.
 */
#include "ConductScreens.h"

#include "TFrmDenuncias.h"
#include "TFrmRankingMarcacao.h"
#include "screens/common/ScreenRegistry.h"

void registerConductScreens() {
    registerScreenClass<TFrmDenuncias>(QStringLiteral("TFrmDenuncias"));
    registerScreenClass<TFrmRankingMarcacao>(QStringLiteral("TFrmRankingMarcacao"));
}
