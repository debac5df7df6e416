/*
 * Builds a rounded line edit with a drawn magnifier button at its right end. The button and the
 * Return key both run triggerSearch(), which emits the text as typed, so an empty field still asks
 * for a search.
 */
#include "SearchEdit.h"

#include "Theme.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace {
QIcon magnifier() {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::Orange, 4, Qt::SolidLine, Qt::RoundCap));
    // The lens reaches about (24, 24) on the diagonal (17 + 10 x 0.71), so the handle starts just
    // outside it at (25, 25).
    p.drawEllipse(QPointF(17, 17), 10, 10);
    p.drawLine(QPointF(25, 25), QPointF(34, 34));
    return QIcon(pixmap);
}
} // namespace

SearchEdit::SearchEdit(const QString& objectName, const QString& prompt, QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(objectName);
    setPlaceholderText(prompt);
    setMinimumHeight(42);
    setFont(Theme::font(12));
    // Radius 21 is half the minimum height of 42, which makes the ends half circles; change both
    // together.
    setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #DDDDDD;border-radius:21px;"
                                 "padding:0 14px;background:#FAFAFA;color:#333333;}"
                                 "QLineEdit:focus{border:1px solid #F27A1A;background:white;}"));
    search_ = addAction(magnifier(), QLineEdit::TrailingPosition);
    // An edit named "EdtNome" gets a button named "EdtNomeBuscar".
    search_->setObjectName(objectName + QStringLiteral("Buscar"));
    search_->setToolTip(QStringLiteral("Pesquisar"));
    connect(search_, &QAction::triggered, this, &SearchEdit::triggerSearch);
    connect(this, &QLineEdit::returnPressed, this, &SearchEdit::triggerSearch);
}

void SearchEdit::triggerSearch() {
    emit searchRequested(text());
}
