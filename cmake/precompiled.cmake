# Precompiled headers. Reading Qt's headers is most of what compiling one of the app's files
# costs (about two seconds of three for a screen), and every file of a layer opens the same ones:
# each layer's common Qt and standard headers are compiled once per build and the targets above it
# take that result. GCC takes a precompiled header only where it was made with the same compile
# definitions and options (CMake adds -Winvalid-pch, an error under -Werror, so a mismatch fails
# the build instead of silently compiling without it), which is why the reuse follows the layers:
#
#   vorelia_data          QtCore, QtSql and the standard library: the data and rules layers, the
#                         test support and every test or benchmark linking one of them
#   vorelia_pch_widgets   the above and QtGui, QtWidgets: the screens and whatever links them
#
# QtTest's headers stay out: they read QT_TESTCASE_BUILDDIR, which differs from folder to folder.
# The uninstaller has none: its files open a few standard headers only, and GCC 12 reports false
# out-of-bounds warnings inside std::basic_string when those come from a precompiled header.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (to check that every file includes what
# it uses).

set(VORELIA_PCH_CORE
    <algorithm> <array> <atomic> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QPointer>
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord> <QString> <QStringList> <QTime> <QTimer>
    <QVariant> <QVector>)
set(VORELIA_PCH_WIDGETS
    <QApplication> <QComboBox> <QGridLayout> <QHBoxLayout> <QImage> <QLabel> <QLineEdit>
    <QPainter> <QPixmap> <QPushButton> <QScrollArea> <QScrollBar> <QToolButton> <QVBoxLayout>
    <QWidget>)
# The holder of the widgets layer's precompiled header: a target of its own with exactly the
# widgets layer's definitions, which the screens and every program linking them share.
function(vorelia_widgets_pch_holder)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/vorelia_pch_widgets.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The widgets layer's precompiled header.\n")
    add_library(vorelia_pch_widgets OBJECT ${source})
    set_target_properties(vorelia_pch_widgets PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(vorelia_pch_widgets PRIVATE vorelia_data Qt6::Widgets)
    target_precompile_headers(vorelia_pch_widgets PRIVATE ${VORELIA_PCH_CORE}
                              ${VORELIA_PCH_WIDGETS})
    vorelia_warnings(vorelia_pch_widgets)
endfunction()

# vorelia_precompiled(TARGET): TARGET reuses the precompiled header of its own layer, or else of
# the highest layer among the libraries it links directly (call it after target_link_libraries).
# A target that links none of the app's libraries is left alone.
set(VORELIA_WIDGETS_LAYER vorelia_screens)
set(VORELIA_DATA_LAYER vorelia_data vorelia_rules vorelia_testsupport booking_testdb
    vorelia_largeclub)
function(vorelia_precompiled target)
    if(NOT TARGET vorelia_data OR NOT TARGET vorelia_pch_widgets)
        return()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries)
        return()
    endif()
    foreach(library IN LISTS VORELIA_WIDGETS_LAYER)
        if(target STREQUAL library OR library IN_LIST libraries)
            target_precompile_headers(${target} REUSE_FROM vorelia_pch_widgets)
            return()
        endif()
    endforeach()
    foreach(library IN LISTS VORELIA_DATA_LAYER)
        if(library IN_LIST libraries)
            target_precompile_headers(${target} REUSE_FROM vorelia_data)
            return()
        endif()
    endforeach()
endfunction()
