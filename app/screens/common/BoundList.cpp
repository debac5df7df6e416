/*
 * Keeps each row twice: in rows_ for lookup by index and in the holder's layout for display. Rows
 * are only appended or all cleared, so a row's index, its place in rows_ and its layout position
 * stay equal. A tap travels from the ListRow's signal to tapRow, which moves the bound query and
 * then emits rowClicked.
 */
#include "BoundList.h"

#include "ListRow.h"
#include "Theme.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <data/Query.h>

BoundList::BoundList(QWidget* parent, int rowHeight) : QScrollArea(parent), rowHeight_(rowHeight) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    holder_ = new QWidget(this);
    holder_->setObjectName(QStringLiteral("Linhas"));
    QPalette pal = holder_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    holder_->setPalette(pal);
    holder_->setAutoFillBackground(true);
    layout_ = new QVBoxLayout(holder_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The stretch stays last and takes the spare height, so a short list sits at the top.
    layout_->addStretch(1);
    setWidget(holder_);
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:6px;background:transparent;}"
                       "QScrollBar::handle:vertical{background:#D0D0D0;border-radius:3px;}"
                       "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"));
}

// Rows are deleted at once, not later: pointers got from addRow() or row() are dead after this.
void BoundList::clear() {
    for (ListRow* row : rows_) {
        layout_->removeWidget(row);
        delete row;
    }
    rows_.clear();
}

ListRow* BoundList::addRow() {
    const int index = rowCount();
    auto* row = new ListRow(index, rowHeight_, holder_);
    row->resize(viewport()->width(), rowHeight_);
    if (alternating_ && index % 2 == 1) {
        row->setBackground(Theme::RowAlternate);
    }
    // Inserting at the old row count puts the row just before the stretch.
    layout_->insertWidget(index, row);
    connect(row, &ListRow::tapped, this, [this](int i, const QString& name) { tapRow(i, name); });
    rows_.push_back(row);
    return row;
}

ListRow* BoundList::row(int index) const {
    if (index < 0 || index >= rowCount()) {
        return nullptr;
    }
    return rows_[index];
}

void BoundList::beginUpdate() {
    setUpdatesEnabled(false);
}

void BoundList::endUpdate() {
    setUpdatesEnabled(true);
    update();
}

void BoundList::tapRow(int index, const QString& objectName) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    if (query_ != nullptr) {
        query_->setCurrentRow(index);
    }
    emit rowClicked(index, objectName);
}
