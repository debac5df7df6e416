// The floor of the startup benchmark: a minimal Qt Widgets program (linked against Qt Widgets
// only) that shows one empty window of the phone window's size and reports when it is shown.
#include "ShownProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(360, 543);
    ShownProbe probe;
    window.show();
    const bool shown = probe.wait([&] { return &window; }, [] { return true; });
    ShownProbe::report(shown);
    return shown ? 0 : 1;
}
