/*
 * Builds the list and two helper labels as children of the screen's content, which frees them;
 * only the filler belongs to this object.
 */
#include "PhotoList.h"

#include "BoundList.h"
#include "Photos.h"
#include "Screen.h"

#include <QLabel>
#include <QVBoxLayout>

PhotoList::PhotoList(Screen* screen, int rowHeight, Query* query, const QString& circleName) {
    QWidget* content = screen->content();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    lista_ = new BoundList(content, rowHeight);
    lista_->setObjectName(QStringLiteral("Lista"));
    lista_->bind(query);
    filler_ = std::make_unique<ListFiller>(screen, lista_);
    layout->addWidget(lista_, 1);
    // Neither label joins the layout, so the list keeps the whole content area.
    imgPadrao_ = defaultPictureLabel(content);
    circle_ = new QLabel(content);
    circle_->setObjectName(circleName);
    circle_->hide();
}

QLabel* PhotoList::defaultPictureLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ImgPadrao"));
    label->setPixmap(QPixmap::fromImage(Photos::defaultPicture()));
    // Hidden explicitly, or showing the parent would show the label too.
    label->hide();
    return label;
}
