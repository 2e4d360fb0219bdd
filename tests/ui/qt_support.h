// The Qt application of the window's tests (offscreen), and helpers that
// answer the window's modal boxes from a timer.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/campaign_runner.h"
#include "tests/support/qt_home.h"
#include "ui/pane_host.h"

namespace korvanne::testing {

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        KeepQtFilesInTheTestsFolder("ui");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A scratch folder of the running test's own for one fixture, emptied
// first: test-tmp/ui/Suite.Name/n, the n-th such folder of the process, so
// that a test building two fixtures gives each its own.
class TestFolder {
public:
    TestFolder() : dir_(TestWorkSubDir("ui", "folder-" + std::to_string(++Made()))) {}
    QString path() const { return QString::fromStdString(dir_.string()); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    static int& Made() {
        static int made = 0;
        return made;
    }
    std::filesystem::path dir_;
};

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

// How long a dialog may stay open after the test has answered it. An
// answered dialog closes at once; only a fault (a button that does nothing,
// an answer that stopped half way) reaches this bound, which is set far
// beyond what a loaded machine needs and well inside the test's own limit.
inline constexpr int kAnsweredDialogBoundMs = 60000;

// Closes a dialog as no button of it would, so that the modal loop running
// it ends: a framed panel finishes with no result, a Qt dialog is rejected,
// any other window is closed.
inline void CloseStuckDialog(QWidget* d) {
    if (auto* panel = dynamic_cast<FramePanel*>(d); panel && panel->done) {
        panel->Finish(0);
    } else if (auto* dialog = qobject_cast<QDialog*>(d)) {
        dialog->reject();
    } else {
        d->close();
    }
}

// Guards a dialog the test has answered (or is answering): should it still
// be open when the bound runs out, the test fails naming the dialog and the
// dialog is closed, so that a dialog its answer did not close fails the test
// in bounded time instead of hanging the suite. open says whether the
// dialog still counts as open (by default: it is visible); boundMs is the
// bound (the guard's own test gives a short one).
inline void GuardAnswered(QWidget* dialog, const std::string& name,
                          std::function<bool(QWidget*)> open = [](QWidget* d) { return d->isVisible(); },
                          int boundMs = kAnsweredDialogBoundMs) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test =
        info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("a test");
    // Parented to the dialog: a dialog deleted once it closes takes its guard
    // with it. The guard looks often, so that a dialog closed and opened
    // again (a form the window keeps) counts as dealt with.
    auto* look = new QTimer(dialog);
    QElapsedTimer since;
    since.start();
    QObject::connect(look, &QTimer::timeout, dialog, [look, dialog, since, name, test, boundMs, open = std::move(open)] {
        if (!open(dialog)) {
            look->stop();
            look->deleteLater();
            return;
        }
        if (since.elapsed() < boundMs) return;
        look->stop();
        look->deleteLater();
        ADD_FAILURE() << "The dialog " << name << " of " << test << " is still open " << boundMs
                      << " ms after it was answered; it is closed so that the test ends.";
        CloseStuckDialog(dialog);
    });
    look->start(20);
}

// A left click on a button of the kit, pressed and released over it.
inline void Press(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Clicks the named button of the named panel as soon as it is shown, every
// time it is shown, while the returned timer lives.
// A framed dialog the clicks leave open is guarded as an answered one.
inline QTimer* AutoClick(QWidget* root, const char* panel, const char* button, int everyMs = 5) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [root, panel, button] {
        for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(panel))) {
            if (!p->isVisible()) continue;
            if (dynamic_cast<FramePanel*>(p) && !p->property("korvanneGuarded").toBool()) {
                // Once per panel: a box shown again is a new panel.
                p->setProperty("korvanneGuarded", true);
                GuardAnswered(p, panel);
            }
            if (auto* b = p->findChild<QWidget*>(QString::fromLatin1(button))) Press(b);
        }
    });
    t->start(everyMs);
    return t;
}

// Runs what on the named panel once it is shown, from inside whatever modal
// loop shows it: a timer looks for it every few milliseconds and stops after
// the first time.  A panel that opens late is still found; one that never
// opens leaves what unrun (the caller checks that it ran); one that its
// answer leaves open fails the test and is closed (GuardAnswered).
inline void WhenShown(QWidget* root, const char* panel, std::function<void(QWidget*)> what) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [root, t, panel, what = std::move(what)] {
        for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(panel))) {
            if (!p->isVisible()) continue;
            t->stop();
            t->deleteLater();
            GuardAnswered(p, panel);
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
            GuardAnswered(p, panel, [root](QWidget* d) { return d->isVisibleTo(root); });
            what(p);
            return;
        }
    });
    t->start(2);
}

}  // namespace korvanne::testing
