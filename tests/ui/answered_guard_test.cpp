// The guard the window's tests put on every box they answer
// (GuardAnswered), tried on boxes answered on purpose with a click that
// closes nothing, under a bound of a few hundred milliseconds: the box fails
// the test once the bound has run out, named in the failure, and is closed
// so that the test goes on; a box its answer closed is let be.  The
// failures the guard reports are caught here (EXPECT_NONFATAL_FAILURE), so
// that the suite stays green while the guard is seen to fail.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "tests/ui/fixture_window.h"

namespace korvanne {
namespace {

constexpr int kBoundMs = 300;

// Should the guard leave a box open for good, the test closes it this long
// after the box was opened: the test then fails (no failure came from the
// guard) instead of hanging until the suite's own limit.
constexpr int kNoGuardMs = 30000;

// The failure the guard reports for the box of that name in the running
// test.
std::string StillOpen(const char* box) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("The dialog ") + box + " of " + info->test_suite_name() + "." + info->name() +
           " is still open " + std::to_string(kBoundMs) + " ms after it was answered";
}

// Once the named panel of the window is open: guards it under the short
// bound, answers it with a click on its body (which closes nothing), and
// starts the clock of the guard's bound.
void AnswerWithAClickOnItsBody(QWidget* root, const char* panel, QPointer<QWidget>& box,
                               QElapsedTimer& answered) {
    auto* look = new QTimer(root);
    QObject::connect(look, &QTimer::timeout, root, [root, look, panel, &box, &answered] {
        for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(panel))) {
            if (!p->isVisibleTo(root)) continue;
            look->stop();
            look->deleteLater();
            box = p;
            answered.start();
            testing::GuardAnswered(p, panel, [root](QWidget* d) { return d->isVisibleTo(root); }, kBoundMs);
            QTimer::singleShot(kNoGuardMs, p, [p] { testing::CloseStuckDialog(p); });
            QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
            return;
        }
    });
    look->start(2);
}

// The window's message box, in its modal loop: the click leaves it open.
TEST(AnsweredGuard, AFramedBoxItsAnswerLeavesOpenFailsTheTestNamingItAndIsClosed) {
    testing::FixtureWindow w;
    KorvanneWindow& win = *w.window;
    QPointer<QWidget> box;
    QElapsedTimer answered;
    qint64 openFor = 0;
    AnswerWithAClickOnItsBody(w.window.get(), "TMsgDialog", box, answered);
    EXPECT_NONFATAL_FAILURE(
        {
            win.ShowGameMessage("Weather is Clear.");
            openFor = answered.isValid() ? answered.elapsed() : -1;
        },
        StillOpen("TMsgDialog"));
    ASSERT_FALSE(box.isNull()) << "the box was never shown";
    EXPECT_GE(openFor, kBoundMs) << "the guard closed the box before its bound ran out";
    EXPECT_LT(openFor, kNoGuardMs) << "the guard never closed the box";
    EXPECT_FALSE(box->isVisibleTo(w.window.get()));
    EXPECT_EQ(win.ModalDepth(), 0);
}

// A Qt dialog in its own modal loop, whose one button does nothing: the
// guard rejects it.
TEST(AnsweredGuard, AQtDialogItsAnswerLeavesOpenFailsTheTestNamingItAndIsRejected) {
    testing::TestApp();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("TStuckDlg"));
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setObjectName(QStringLiteral("OKBtn"));
    QElapsedTimer answered;
    QTimer::singleShot(0, &dialog, [&] {
        answered.start();
        testing::GuardAnswered(&dialog, "TStuckDlg", [](QWidget* d) { return d->isVisible(); }, kBoundMs);
        QTimer::singleShot(kNoGuardMs, &dialog, [&] { dialog.done(-1); });
        testing::Press(button);
    });
    int result = 0;
    qint64 openFor = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            result = dialog.exec();
            openFor = answered.elapsed();
        },
        StillOpen("TStuckDlg"));
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_GE(openFor, kBoundMs);
    EXPECT_LT(openFor, kNoGuardMs) << "the guard never closed the dialog";
    EXPECT_FALSE(dialog.isVisible());
}

// A box its answer closes: the guard sees it closed and goes, with no
// failure.
TEST(AnsweredGuard, ABoxItsAnswerClosesIsLetBe) {
    testing::TestApp();
    QDialog dialog;
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    QTimer::singleShot(0, &dialog, [&] {
        testing::GuardAnswered(&dialog, "TAnsweredDlg", [](QWidget* d) { return d->isVisible(); }, kBoundMs);
        testing::Press(button);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The guard's timer is the dialog's child until it has seen the dialog
    // closed.
    EXPECT_TRUE(testing::RunUntil([&] { return dialog.findChildren<QTimer*>().isEmpty(); }));
}

}  // namespace
}  // namespace korvanne
