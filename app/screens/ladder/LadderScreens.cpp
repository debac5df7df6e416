#include "LadderScreens.h"

#include "TFrmAgendaDesafiosTenis.h"
#include "TFrmDesafiosTenis.h"
#include "TFrmMarcarDesafioTenis.h"
#include "TFrmRankingTenis.h"
#include "TFrmResultadoTenis.h"
#include "screens/common/ScreenRegistry.h"

void registerLadderScreens() {
    registerScreenClass<TFrmDesafiosTenis>(QStringLiteral("TFrmDesafiosTenis"), &FrmDesafiosTenis);
    registerScreenClass<TFrmRankingTenis>(QStringLiteral("TFrmRankingTenis"), &FrmRankingTenis);
    registerScreenClass<TFrmMarcarDesafioTenis>(QStringLiteral("TFrmMarcarDesafioTenis"),
                                                &FrmMarcarDesafioTenis);
    registerScreenClass<TFrmResultadoTenis>(QStringLiteral("TFrmResultadoTenis"),
                                            &FrmResultadoTenis);
    registerScreenClass<TFrmAgendaDesafiosTenis>(QStringLiteral("TFrmAgendaDesafiosTenis"),
                                                 &FrmAgendaDesafiosTenis);
}
