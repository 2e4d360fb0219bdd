// A campaign that is over, in the window, offscreen: a solitaire game saved
// at its end and loaded at the start-up or by Load Game shows its verdict
// and opens no Orders Phase; chosen as a network game it is refused in a
// box, and the start-up dialog opens again with the player's choices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/filestore.h"
#include "engine/fingerprint.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/ui/qt_support.h"
#include "ui/main_window.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "ui/startup_window.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;
using testing::Press;
using testing::RunUntil;
using testing::TestApp;
using testing::TestFolder;

const char* const kData = KORVANNE_DATA_DIR;

// "Introduction" played to its end by the campaign runner (France a
// person's side that gives no orders) and saved there: the save's whole
// path, and the verdict and the fingerprint of the runner's result line.
struct FinishedSave {
    std::string file;
    std::string verdict;
    std::string hash;
};

FinishedSave SaveAFinishedGame(const TestFolder& folder) {
    const fs::path dir = folder.dir();
    const testing::RunResult r = testing::RunCampaign(
        "--scenario Jena --data '" + std::string(kData) + "' --work '" + dir.string() + "' --save '" +
            (dir / "JenaEnd").string() + "'",
        dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("stopped: game over"), std::string::npos) << r.err;
    FinishedSave s;
    s.file = (dir / "JenaEnd.KSD").string();
    const std::string key = "verdict=\"";
    const std::size_t at = r.out.find(key);
    if (at != std::string::npos) {
        const std::size_t from = at + key.size();
        s.verdict = r.out.substr(from, r.out.find('"', from) - from);
    }
    EXPECT_FALSE(s.verdict.empty()) << r.out;
    const std::size_t hash = r.out.find(" hash=");
    if (hash != std::string::npos) s.hash = r.out.substr(hash + 6, 16);
    EXPECT_EQ(s.hash.size(), 16u) << r.out;
    return s;
}

// One game with the window's front end and tickers, its files read from
// the data folder and from the test's own folder, which it writes into.
struct GameOnWindow {
    explicit GameOnWindow(const TestFolder& folder)
        : frontend(QString::fromLatin1(kData)),
          store(kData, folder.dir().string()),
          scheduler(g.dispatcher) {
        TestApp();
        AttachServices(g, GameServices{frontend, scheduler, store, nullptr});
        frontend.pause = [](int) { QCoreApplication::processEvents(); };
        InstallAllRules(g);
    }
    ~GameOnWindow() {
        if (window) window->close();
        frontend.SetWindow(nullptr);
    }
    // The main window, made as the program makes it once the start-up has a
    // game; the victory screen's verdict is kept and the screen closed, and
    // every other box is answered.
    void OpenWindow() {
        InstallPhaseDriver(g);
        MainWindowCreated(g);
        window = std::make_unique<KorvanneWindow>(g, frontend, scheduler, QString::fromLatin1(kData));
        frontend.SetWindow(window.get());
        window->announcementTickMs = 5;
        boxes.reset(testing::AutoClick(window.get(), "TMsgDialog", "OKBtn", 2));
        // An Orders Phase is seen whenever it opens, in any dialog's loop.
        watch = std::make_unique<QTimer>();
        QObject::connect(watch.get(), &QTimer::timeout, [this] {
            if (g.vars.Phase != kPhaseOrders) return;
            ordersSeen = true;
            if (victoryShown) ordersSeenAfterEnd = true;
        });
        watch->start(1);
    }
    void ExpectVictoryScreenOnce() {
        testing::WhenShown(window.get(), "TVictoryScreenForm", [this](QWidget* v) {
            verdict = v->findChild<QLabel*>(QStringLiteral("VictoryText19"))->text().toStdString();
            victoryShown = true;
            Press(v->findChild<QWidget*>(QStringLiteral("OKBtn")));
        });
    }
    QWidget* Part(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
    QString PhaseText() const {
        return window->findChild<QLabel*>(QStringLiteral("PhaseText"))->text();
    }
    // The window at the end of the saved game: its verdict, no phase, the
    // status bar's words and date, none of the buttons that order, move,
    // save or load, nothing posted to the campaign's ticker, and the game
    // as it ended (its showing has changed nothing in it).
    void ExpectTheEndOf(const FinishedSave& save) const {
        EXPECT_EQ(verdict, save.verdict);
        EXPECT_EQ(g.vars.Phase, kPhaseNone);
        EXPECT_EQ(PhaseText(), QStringLiteral("Campaign Over"));
        for (const char* b : {"EndOrdersBtn", "RequestOrdersBtn", "SaveGameBtn", "LoadGameBtn", "SetSpeedBtn",
                              "VictoryReportBtn", "FindArmyBtn", "ListDepotsBtn"})
            EXPECT_FALSE(Part(b)->isVisible()) << b;
        EXPECT_TRUE(Part("ShowMapNamesBtn")->isVisible());
        EXPECT_FALSE(scheduler.TickerOn(Ticker::Campaign));
        EXPECT_EQ(window->ModalDepth(), 0);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("DateCap"))->text(), QStringLiteral("October 15, 1806"));
        EXPECT_EQ(scheduler.Posted(Ticker::Campaign), 0);
        EXPECT_EQ(FingerprintText(StateFingerprint(g)), save.hash);
    }

    Game g;
    QtFrontend frontend;
    LayeredFileStore store;
    QtScheduler scheduler;
    std::unique_ptr<KorvanneWindow> window;
    std::unique_ptr<QTimer> boxes, watch;
    std::string verdict;
    bool victoryShown = false;
    bool ordersSeen = false, ordersSeenAfterEnd = false;
};

// The start-up dialog's window that is up now, if any.
QWidget* StartUpDialogShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("TOptions") && w->isVisible()) return w;
    return nullptr;
}

QRadioButton* Radio(QWidget* dialog, const char* name) {
    return dialog->findChild<QRadioButton*>(QString::fromLatin1(name));
}

// The saved game chosen as a network game first: refused in a box that
// names the file and the choice that plays it, and the start-up dialog is
// up again with every choice as the player left it.  Chosen then as
// "Solitaire Game : France", the game opens on its victory screen, with the
// runner's verdict, and opens no Orders Phase.
TEST(FinishedGameWindow, RefusedAsANetworkGameThenLoadedAtTheStartUpItShowsItsVerdictAndNoOrdersPhase) {
    TestApp();
    const TestFolder folder;
    const FinishedSave save = SaveAFinishedGame(folder);
    ASSERT_FALSE(save.verdict.empty());
    GameOnWindow w(folder);
    int asked = 0;
    w.frontend.askFileName = [&](bool) {
        ++asked;
        return std::optional<std::string>(save.file);
    };

    // The player's clicks, each time the dialog comes up, and the box.
    int shown = 0;
    QString told;
    bool keptChoices = false;
    QElapsedTimer since;
    since.start();
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text().remove(QChar(0x200B));
            box->accept();
            return;
        }
        QWidget* d = StartUpDialogShown();
        if (since.elapsed() > testing::kAnsweredDialogBoundMs) {
            ADD_FAILURE() << "the start-up did not end; it is closed";
            if (d) d->close();
            return;
        }
        if (!d || d->property("korvanneClicked").toBool()) return;
        d->setProperty("korvanneClicked", true);
        ++shown;
        if (shown == 1) {
            QTest::mouseClick(Radio(d, "ScenBtn6"), Qt::LeftButton);           // "Continue a saved game"
            QTest::mouseClick(Radio(d, "SetSideBtn2"), Qt::LeftButton);        // "Networked Game : France"
            QTest::mouseClick(Radio(d, "SetFrenchFogBtn1"), Qt::LeftButton);   // "Minimal"
        } else {
            keptChoices = Radio(d, "ScenBtn6")->isChecked() && Radio(d, "SetSideBtn2")->isChecked() &&
                          Radio(d, "SetFrenchFogBtn1")->isChecked();
            QTest::mouseClick(Radio(d, "SetSideBtn4"), Qt::LeftButton);   // "Solitaire Game : France"
        }
        Press(d->findChild<QWidget*>(QStringLiteral("NextScenBtn")));
    });
    player.start(5);
    EXPECT_EQ(RunStartUpWindow(w.g, w.frontend), StartUpEnd::Ready);
    player.stop();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(told.toStdString(), save.file +
                                      " is a solitaire game, not a network game: \"Networked Game : France\" does "
                                      "not play it. Choose \"Solitaire Game : France\" or \"Solitaire Game : "
                                      "Prussia\" to play it.");
    EXPECT_TRUE(keptChoices);
    EXPECT_FALSE(IsNetworkGame(w.g));
    ASSERT_EQ(+w.g.header().GameOver, 1);

    w.OpenWindow();
    w.ExpectVictoryScreenOnce();
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.victoryShown && !w.g.dispatcher.InHandler() && w.window->ModalDepth() == 0; }));
    EXPECT_FALSE(w.ordersSeen);
    w.ExpectTheEndOf(save);
}

// "1806" played as France up to its first Orders Phase, then the finished
// save loaded by Load Game: the victory screen gives the save's verdict, the
// Orders Phase closes, and nothing moves.
TEST(FinishedGameWindow, LoadGameOfAFinishedGameShowsItsVerdictAndEndsTheOrdersPhase) {
    TestApp();
    const TestFolder folder;
    const FinishedSave save = SaveAFinishedGame(folder);
    ASSERT_FALSE(save.verdict.empty());
    GameOnWindow w(folder);
    ASSERT_TRUE(RunStartUp(w.g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();
        d.NextScenBtnClick();
    }));
    w.OpenWindow();
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.g.vars.Phase == kPhaseOrders && !w.g.dispatcher.InHandler(); }));
    ASSERT_TRUE(w.Part("LoadGameBtn")->isVisible());
    ASSERT_TRUE(w.Part("EndOrdersBtn")->isVisible());

    w.frontend.askFileName = [&](bool) { return std::optional<std::string>(save.file); };
    w.ExpectVictoryScreenOnce();
    Press(w.Part("LoadGameBtn"));
    ASSERT_TRUE(RunUntil([&] { return w.victoryShown && !w.g.dispatcher.InHandler() && w.window->ModalDepth() == 0; }));
    EXPECT_EQ(+w.g.header().GameOver, 1);
    EXPECT_FALSE(w.ordersSeenAfterEnd);
    // The game as it ended, as it is when loaded at the start-up.
    w.ExpectTheEndOf(save);
    // Every pane of the Orders Phase is closed.
    for (const char* pane : {"AHQPanel", "CHQPanel", "BrigadePanel", "DisplayPanel"})
        EXPECT_FALSE(w.Part(pane)->isVisible()) << pane;
}

}  // namespace
}  // namespace korvanne
