// The one application object of the controls tests (offscreen).
#pragma once

#include <QApplication>

#include "tests/support/qt_home.h"

namespace korvanne::testing {

inline QApplication& QtApp() {
    static int argc = 1;
    static char name[] = "test_controls";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the widgets of a test may outlive static order.
    static QApplication* app = [] {
        KeepQtFilesInTheTestsFolder("controls");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace korvanne::testing
