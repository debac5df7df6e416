/*
 * Ties four member screen classes to their names as text in the screen registry. TFrmCamera is not
 * among them: TFrmCadastro opens it by type.
 */
#include "MembersScreens.h"

#include "TFrmCadastro.h"
#include "TFrmCarteirinha.h"
#include "TFrmFichaUsuario.h"
#include "TFrmUsuarios.h"
#include "screens/common/ScreenRegistry.h"

void registerMembersScreens() {
    registerScreenClass<TFrmUsuarios>(QStringLiteral("TFrmUsuarios"));
    registerScreenClass<TFrmFichaUsuario>(QStringLiteral("TFrmFichaUsuario"));
    registerScreenClass<TFrmCadastro>(QStringLiteral("TFrmCadastro"));
    registerScreenClass<TFrmCarteirinha>(QStringLiteral("TFrmCarteirinha"));
}
