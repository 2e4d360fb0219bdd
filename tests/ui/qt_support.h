// The Qt application of the window's tests (offscreen), and helpers that
// answer the window's modal boxes from a timer.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <QColor>

namespace korvanne::testing {

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs the event loop until the condition holds or the time runs out: a
// bound that only a missing event reaches, never a wait that must be long
// enough.
inline bool RunUntil(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The relative luminance of a colour (0 black .. 1 white) and the contrast
// of two colours, from 1 : 1 (the same) to 21 : 1 (black on white).
inline double RelativeLuminance(QColor c) {
    const auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}
inline double ContrastRatio(QColor a, QColor b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A left click on a button of the kit, pressed and released over it.
inline void Press(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Clicks the named button of the named panel as soon as it is shown, every
// time it is shown, while the returned timer lives.
inline QTimer* AutoClick(QWidget* root, const char* panel, const char* button, int everyMs = 5) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [root, panel, button] {
        for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(panel))) {
            if (!p->isVisible()) continue;
            if (auto* b = p->findChild<QWidget*>(QString::fromLatin1(button))) Press(b);
        }
    });
    t->start(everyMs);
    return t;
}

// Runs what on the named panel once it is shown, from inside whatever modal
// loop shows it: a timer looks for it every few milliseconds and stops after
// the first time.  A panel that opens late is still found; one that never
// opens leaves what unrun (the caller checks that it ran).
inline void WhenShown(QWidget* root, const char* panel, std::function<void(QWidget*)> what) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [root, t, panel, what = std::move(what)] {
        for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(panel))) {
            if (!p->isVisible()) continue;
            t->stop();
            t->deleteLater();
            what(p);
            return;
        }
    });
    t->start(2);
}

// As WhenShown, for a root that is not shown itself: the panel counts as
// open once it would show with the root (a panel of the name closed before
// and not yet deleted does not).
inline void WhenOpenIn(QWidget* root, const char* panel, std::function<void(QWidget*)> what) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [root, t, panel, what = std::move(what)] {
        for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(panel))) {
            if (!p->isVisibleTo(root)) continue;
            t->stop();
            t->deleteLater();
            what(p);
            return;
        }
    });
    t->start(2);
}

}  // namespace korvanne::testing
