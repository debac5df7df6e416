/*
 * Builds a screen that holds only a title and a centred notice, both set up in the constructor.
 */
#include "PlaceholderScreen.h"

#include "Theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(Screen* opener, QString className)
    : Screen(opener), className_(std::move(className)) {
    // Taken from the member because the parameter has already been moved from.
    QString title = className_;
    if (title.startsWith(QStringLiteral("TFrm"))) {
        // "TFrmClube" is titled "Clube"; a name without the prefix is shown whole.
        title = title.mid(4);
    }
    topBar()->setTitle(title);
    auto* layout = new QVBoxLayout(content());
    auto* label = new QLabel(QStringLiteral("Em breve."), content());
    label->setObjectName(QStringLiteral("LblEmBreve"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(12));
    label->setStyleSheet(QStringLiteral("color:#777777;"));
    layout->addWidget(label);
}
