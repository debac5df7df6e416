// The floor of the startup benchmark: a minimal Qt Widgets program (linked against Qt Widgets
// only) that shows one window of the phone window's size with a line of text, so that it pays
// for the font database as every real screen does, and reports when it is shown.
#include "ShownProbe.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(360, 543);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Clube"), &window));
    ShownProbe probe;
    window.show();
    const bool shown = probe.wait([&] { return &window; }, [] { return true; });
    ShownProbe::report(shown);
    return shown ? 0 : 1;
}
