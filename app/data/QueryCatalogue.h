#pragma once

#include <QString>

// The statements of the named queries, as the data module starts them. Screens that replace a
// statement take the replacement from here too (the "...Por..." variants), so every SQL text of the
// app lives in this one place.
namespace QueryCatalogue {
// one `inline const QString` (or function) per named query and per replacement form, e.g.
//   QString login();                // QueryLogin
//   QString clubesTodos();          // QueryClubes, all clubs ordered by BC_NOME
//   QString clubeUm();              // QueryClubes, the one club whose BC_BD = :BD
//   QString usuariosPorNumero();    // QueryUsuarios, search by member number (:MATRICULA)
//   QString usuariosPorNome();      // QueryUsuarios, search by name, names with '*' included
//   QString marcarHorarioGrupo();   // QueryMarcarHorario, group insert
//   QString alteraAdvTenis();       // QueryAlteraAdv, change of tennis opponent
//   QString inserirAvisoSimples();  // QueryInserirAviso, four-column insert
// (to be filled in with the whole catalogue)
} // namespace QueryCatalogue
