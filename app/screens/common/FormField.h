#pragma once

#include <QString>

class QBoxLayout;
class QLineEdit;
class QWidget;

// The app's edit fields: the prompt inside the field while it is empty and, once it holds a
// text, as a small caption above it, so a filled form still says what each field is.
namespace FormField {
// Adds a caption and an edit named `objectName` to `layout`; returns the edit.
QLineEdit* add(QBoxLayout* layout, QWidget* parent, const QString& objectName,
               const QString& prompt);
} // namespace FormField
