#pragma once

#include <QSize>

class BoundList;
class Query;

// The rows of a member search: each member's name (BC_NOME) and round photo (BM_FOTO, the
// default picture for a member without one), in the query's order. The query stands on its first
// row afterwards and the list has the focus.
namespace MemberList {
void fill(BoundList* list, Query& members, QSize photoBox);
} // namespace MemberList
