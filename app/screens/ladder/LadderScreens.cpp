/*
 * Ties five class names to their screen types so that a screen can be opened by string; the
 * ladder's home screen opens the other four by type instead.
 */
#include "LadderScreens.h"

#include "TFrmAgendaDesafiosTenis.h"
#include "TFrmDesafiosTenis.h"
#include "TFrmMarcarDesafioTenis.h"
#include "TFrmRankingTenis.h"
#include "TFrmResultadoTenis.h"
#include "screens/common/ScreenRegistry.h"

void registerLadderScreens() {
    registerScreenClass<TFrmDesafiosTenis>(QStringLiteral("TFrmDesafiosTenis"));
    registerScreenClass<TFrmRankingTenis>(QStringLiteral("TFrmRankingTenis"));
    registerScreenClass<TFrmMarcarDesafioTenis>(QStringLiteral("TFrmMarcarDesafioTenis"));
    registerScreenClass<TFrmResultadoTenis>(QStringLiteral("TFrmResultadoTenis"));
    registerScreenClass<TFrmAgendaDesafiosTenis>(QStringLiteral("TFrmAgendaDesafiosTenis"));
}
