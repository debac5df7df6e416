#pragma once

#include <QString>
#include <functional>

class QWidget;

// A picture file chosen with a file dialog that covers the screen (the phone window has no room
// for a window of its own). Never blocking: `chosen` runs with the file's path after the member
// opens one; nothing runs when the dialog is cancelled.
namespace PhotoFileDialog {
void open(QWidget* screen, const QString& title, const QString& folder, const QString& filter,
          std::function<void(const QString& path)> chosen);
} // namespace PhotoFileDialog
