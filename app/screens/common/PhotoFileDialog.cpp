/*
 * Lays a file dialog over the given screen as a child widget and reports the picked path through a
 * signal, so open returns before a choice is made.
 */
#include "PhotoFileDialog.h"

#include <QFileDialog>
#include <QPointer>

void PhotoFileDialog::open(QWidget* screen, const QString& title, const QString& folder,
                           const QString& filter, std::function<void(const QString&)> chosen) {
    auto* dialog = new QFileDialog(screen, title, folder, filter);
    dialog->setObjectName(QStringLiteral("DialogoFoto"));
    // Replaces the window flag a dialog has by default, so it is drawn inside its parent; the
    // non-native option below is needed for the same reason.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_StyledBackground, true);
    dialog->setStyleSheet(QStringLiteral("#DialogoFoto{background:white;}"));
    dialog->setGeometry(screen->rect());
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen = std::move(chosen)](const QString& path) {
                         if (!path.isEmpty()) {
                             chosen(path);
                         }
                     });
    // finished comes after both acceptance and cancelling, so either way the dialog is deleted,
    // once its own signal handling is over.
    QObject::connect(dialog, &QFileDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();
    dialog->raise();
}
