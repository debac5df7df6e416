#include "MembersScreens.h"

#include "TFrmCadastro.h"
#include "TFrmCarteirinha.h"
#include "TFrmFichaUsuario.h"
#include "TFrmUsuarios.h"
#include "screens/common/ScreenRegistry.h"

void registerMembersScreens() {
    registerScreenClass<TFrmUsuarios>(QStringLiteral("TFrmUsuarios"), &FrmUsuarios);
    registerScreenClass<TFrmFichaUsuario>(QStringLiteral("TFrmFichaUsuario"), &FrmFichaUsuario);
    registerScreenClass<TFrmCadastro>(QStringLiteral("TFrmCadastro"), &FrmCadastro);
    registerScreenClass<TFrmCarteirinha>(QStringLiteral("TFrmCarteirinha"), &FrmCarteirinha);
}
