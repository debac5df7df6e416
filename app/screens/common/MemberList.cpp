/*
 * Rebuilds a list from scratch in one pass over a query, adding a row per record between
 * beginUpdate and endUpdate.
 */
#include "MemberList.h"

#include "BoundList.h"
#include "ListRow.h"
#include "Photos.h"

#include <data/Query.h>

void MemberList::fill(BoundList* list, Query& members, QSize photoBox) {
    list->clear();
    list->beginUpdate();
    const QImage fallback = Photos::defaultPicture();
    // The circle takes the shorter side of the box, so a 58 x 50 box gives a diameter of 50.
    const int diameter = qMin(photoBox.width(), photoBox.height());
    for (members.first(); !members.eof(); members.next()) {
        ListRow* row = list->addRow();
        row->setImage(
            Photos::roundCut(Photos::fromColumn(members, QStringLiteral("BM_FOTO"), fallback),
                             diameter),
            photoBox);
        row->setText(members.text(QStringLiteral("BC_NOME")));
    }
    members.first();
    list->endUpdate();
    list->setFocus();
}
