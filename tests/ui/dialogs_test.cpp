// The battle panels and the dialogs on the window, offscreen: the panels'
// buttons and values, and the dialogs bound to their models.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <cstdio>

#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "controls/buttons.h"
#include "controls/label3d.h"
#include "engine/clock.h"
#include "engine/filestore.h"
#include "engine/headless_game.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "operations/supply_trains.h"
#include "rules/install_all.h"
#include "tests/operations/ops_fixture.h"
#include "tests/ui/qt_support.h"
#include "ui/game_dialogs.h"
#include "ui/main_window.h"
#include "ui/panes_view.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "ui/text_effects.h"

namespace korvanne {
namespace {

using testing::Press;
using testing::RunUntil;
using testing::TestApp;
using testing::ContrastRatio;

// A fixture campaign on the Qt window with the game's dialogs installed:
// France played here at fog level 1 against the computer.
struct DialogWindow {
    // The members are built in the order the later ones need: the game first, then the scheduler
    // on its dispatcher, then the rules, the window and last the dialogs, which take both the
    // window and the frontend. The rules and the side settings are in place before the window is
    // made.
    DialogWindow() : frontend(QString::fromLatin1(KORVANNE_DATA_DIR)) {
        TestApp();
        game = testing::MakeFixtureGame();
        HeadlessGame& g = *game;
        scheduler = std::make_unique<QtScheduler>(g.dispatcher);
        AttachServices(g, GameServices{frontend, *scheduler, *g.files, nullptr});
        // Replaces the frontend's pause, so a battle round costs no real time in these tests.
        // Pending Qt events still run at each pause.
        frontend.pause = [](int) { QCoreApplication::processEvents(); };
        InstallAllRules(g);
        // France is both the side at this window and the one marked human. Prussia's Human flag is
        // left as the fixture made it.
        g.vars.LocalSide = kFrance;
        side(g, kFrance).Human = 1;
        side(g, kFrance).FogLevel = kFogMinimal;
        side(g, kPrussia).FogLevel = kFogMinimal;
        g.header().Speed = 1;
        window = std::make_unique<KorvanneWindow>(g, frontend, *scheduler, QString::fromLatin1(KORVANNE_DATA_DIR));
        // The frontend holds a plain pointer to the window, which the destructor has to clear
        // again before the window is deleted.
        frontend.SetWindow(window.get());
        dialogs = std::make_unique<GameDialogs>(*window, frontend);
    }
    // Takes things down in reverse: the dialogs go while window and frontend still exist, and the
    // frontend forgets the window before it is deleted, so no stale pointer stays behind. A test
    // may have reset the dialogs itself; resetting an empty pointer does nothing.
    ~DialogWindow() {
        dialogs.reset();
        if (window) window->close();
        frontend.SetWindow(nullptr);
        window.reset();
    }
    // Looks through the whole tree under the window by Qt object name. The result is null when no
    // child has that name or when the child is not a T, so a wrong type looks the same as a
    // missing widget.
    template <typename T = QWidget>
    T* Find(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // A missing label yields "?" instead of a null dereference, so the comparison in the test
    // fails and shows the "?" as the value found.
    QString Caption(const char* name) {
        auto* l = Find<controls::TLabel3D>(name);
        return l ? l->Caption() : QStringLiteral("?");
    }
    // Clicks a button twice in a row, as a double click does: both clicks
    // are queued before either runs.
    void DoubleClick(const char* name) {
        QWidget* b = Find(name);
        // A fatal assertion leaves only this helper, not the test that called it. The test goes on
        // with its next line and fails there on its own checks.
        ASSERT_NE(b, nullptr) << name;
        // The presses are made inside a posted handler. While that handler runs the dispatcher is
        // busy, so the clicks wait in its queue, and the second is already there when the first is
        // worked off. A button that acts twice shows up in the checks that follow.
        game->dispatcher.Post([&, b] {
            Press(b);
            Press(b);
        });
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order of declaration, so the frontend outlives the game,
    // the scheduler and the window that were given it. Keep this order when adding a member.
    QtFrontend frontend;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<KorvanneWindow> window;
    std::unique_ptr<GameDialogs> dialogs;
};

// Sets up one battle in hex 10,10: French division 1 with 20 infantry against Prussian divisions 3
// and 4 with 20 infantry and 4 cavalry. All three are in contact, and DetectBattles has to find
// the battle from that. The tests then read it as battle 1.
void PitchedBattle(Game& g) {
    using testing::NameLeader;
    NameLeader(g, 1, "Lannes");
    NameLeader(g, 2, "Tauentzien");
    testing::PlaceCorps(g, 1, kFrance, 10, 10).CombatRating = 6;
    testing::PlaceCorps(g, 2, kPrussia, 10, 10).CombatRating = 3;
    TDivisionRec& f = testing::PlaceDiv(g, 1, kFrance, 10, 10, 1, kInfantry, 20);
    f.Readiness = 1;
    f.InContact = 1;
    testing::PlaceDiv(g, 3, kPrussia, 10, 10, 2, kInfantry, 20).InContact = 1;
    // These 4 are the only cavalry in the battle. The panel shows them as "4" in BtlCavStrLbl2,
    // and because France has none the charge is not offered.
    testing::PlaceDiv(g, 4, kPrussia, 10, 10, 2, kCavalry, 4).InContact = 1;
    // No phase driver runs in this fixture, so the phase is set by hand before the battles are
    // looked for.
    g.vars.Phase = kPhaseCombat;
    ASSERT_TRUE(DetectBattles(g));
    g.vars.CurrentBattle = 0;
}

// Walks one battle through its panel from strategy to round to Continue. Each button is double
// clicked, and the checks after it are chosen so that a second run of the handler would show: a
// panel toggled back, extra log lines or losses taken twice.
TEST(BattlePanelWindow, StrategyRoundLogAndContinueEachOnce) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    PitchedBattle(g);
    CombatStep step{};
    // An idle dispatcher runs a posted handler at once, so step already holds the result on the
    // next line although no events are processed in between.
    g.dispatcher.Post([&] { step = CombatPhaseStep(g); });
    ASSERT_EQ(step, CombatStep::NeedsPlayer);
    ASSERT_NE(w.dialogs->battlePanel(), nullptr);
    // The fixture never shows its window, and a child of a hidden window is never isVisible. That
    // is why the checks below use isHidden, which reports whether the widget itself was hidden,
    // whatever its parent's state.
    ASSERT_TRUE(w.Find("BattlePanel")->isVisible() || !w.window->isVisible());
    EXPECT_EQ(w.Caption("SideLbl1"), "France");
    EXPECT_EQ(w.Caption("SideLbl2"), "Prussia");
    EXPECT_EQ(w.Caption("LdrSide1Lbl"), "Lannes");
    EXPECT_EQ(w.Caption("LdrSide2Lbl"), "Tauentzien");
    EXPECT_EQ(w.Caption("BtlCavStrLbl2"), "4");
    EXPECT_EQ(w.Caption("HeadInf1"), "Inf");
    EXPECT_EQ(w.Caption("StrengthHead1"), "Strength");
    EXPECT_EQ(w.Caption("LossesHead2"), "Losses");
    auto* memo = w.Find<QListWidget>("BtlMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->item(0)->text(), "Battle at : 10,10");
    auto caption = [&](const char* name) { return w.Find<controls::TZK_GradientButton>(name)->Caption(); };
    EXPECT_EQ(caption("SelectStrategyBtn"), "Select Intensity");
    EXPECT_EQ(caption("ResolveBattleRoundBtn"), "Resolve Round");
    EXPECT_EQ(caption("EndOfBattleBtn"), "Continue");
    EXPECT_FALSE(w.Find("SelectStrategyBtn")->isHidden());
    EXPECT_TRUE(w.Find("ResolveBattleRoundBtn")->isHidden());

    // Index 1 is the second side, Prussia. Its choice is written straight into the battle before
    // France picks, so the pair of strategies behind "Pitched Battle" is known.
    battle(g, 1).Strategy[1] = kHolding;
    w.DoubleClick("SelectStrategyBtn");
    QWidget* strategies = w.Find("AtkStrategyPanel");
    // If the second click toggled the choice away again, the panel would be hidden here.
    EXPECT_FALSE(strategies->isHidden());
    EXPECT_EQ(strategies->geometry(), QRect(400, 548, 137, 89));
    EXPECT_EQ(caption("StrategyWithdrawBtn"), "Withdraw");
    EXPECT_EQ(caption("StrategyPinningBtn"), "Pinning");
    EXPECT_EQ(caption("StrategyPitchedBtn"), "Pitched/Attack");
    EXPECT_TRUE(w.Find("StrategyChargeBtn")->isHidden()) << "less cavalry than the enemy";
    w.DoubleClick("StrategyPitchedBtn");
    EXPECT_TRUE(strategies->isHidden());
    EXPECT_EQ(w.Caption("BtlTypeLbl"), "Pitched Battle");
    EXPECT_FALSE(w.Find("ResolveBattleRoundBtn")->isHidden());

    w.DoubleClick("ResolveBattleRoundBtn");
    // The log holds 10 lines before the round, and the three divisions add one each, 13 in all. A
    // second round from the second click would add more.
    EXPECT_EQ(memo->count(), 10 + 3) << "one round: a line for each division that fired";
    EXPECT_TRUE(w.Find("ResolveBattleRoundBtn")->isHidden());
    ASSERT_FALSE(w.Find("EndOfBattleBtn")->isHidden());
    // InfantryHits counts sides from 0 while the labels count from 1, so entry 0 belongs to
    // BtlInfLostLbl1, the French column.
    EXPECT_EQ(w.Caption("BtlInfLostLbl1"), QString::number(battle(g, 1).InfantryHits[0]));

    // Both values are read before Continue, because closing the battle takes the pending hits off
    // the strength and sets them to 0.
    const int pending = division(g, 3).PendingHits;
    const int strength = division(g, 3).Strength;
    w.DoubleClick("EndOfBattleBtn");
    // The unary plus makes a plain value of the field, so the macro binds its reference to a
    // temporary and not to the record's member. The same form is used for other record fields in
    // these tests.
    EXPECT_EQ(+division(g, 3).PendingHits, 0);
    // With strength 20 and 3 hits pending, for example, at least 17 must remain. Applied twice the
    // hits would leave 14, and the check would fail.
    EXPECT_LE(strength - pending, +division(g, 3).Strength) << "losses applied once";
    // The panel object is still there after Continue and is only marked closed, so battlePanel()
    // can be read here.
    EXPECT_TRUE(w.dialogs->battlePanel()->closed);
    EXPECT_TRUE(w.Find("EndOfBattleBtn")->isHidden());
    EXPECT_TRUE(w.scheduler->TickerOn(Ticker::Battle));
}

// Brings the fixture's pitched battle to "Resolve Round": France chooses a
// Pitched Battle, Prussia holds.
void UpToResolveRound(DialogWindow& w, const char* prussianLeader = "Tauentzien") {
    HeadlessGame& g = *w.game;
    PitchedBattle(g);
    // Renames the leader that PitchedBattle has just set, before the combat step opens the panel
    // with its captions.
    testing::NameLeader(g, 2, prussianLeader);
    CombatStep step{};
    g.dispatcher.Post([&] { step = CombatPhaseStep(g); });
    // This ends only the helper. A caller that gets here without an open panel runs on into its
    // own assertions.
    ASSERT_EQ(step, CombatStep::NeedsPlayer);
    battle(g, 1).Strategy[1] = kHolding;
    w.DoubleClick("SelectStrategyBtn");
    w.DoubleClick("StrategyPitchedBtn");
    ASSERT_FALSE(w.Find("ResolveBattleRoundBtn")->isHidden());
}

// Fights the same round twice, once undisturbed and once with window events and a second click
// during its pauses, then compares log and random seed. This holds only while both fixtures start
// from the same seed and use the same leader names.
TEST(BattlePanelWindow, RoundLetsTheWindowLiveBetweenItsPauses) {
    // The round as the model fights it with nothing else going on: the
    // reference for the dice.
    std::vector<std::string> referenceLog;
    u32 referenceSeed = 0;
    {
        // The inner scope destroys the reference window before the second one is built. Only the
        // copied log and seed outlive it.
        DialogWindow ref;
        UpToResolveRound(ref, "Louis Ferdinand");
        // An empty pause, so no event of the window can come between two lines of the reference
        // round.
        ref.frontend.pause = [](int) {};
        // Calls the button's handler directly, so the reference has exactly one click in it and
        // nothing left in the queue.
        ref.game->dispatcher.Post([&] { ref.dialogs->battlePanel()->ResolveBattleRoundBtnClick(); });
        // This is the panel's own list of lines, not the list widget that shows them. The second
        // run is compared on the same member.
        referenceLog = ref.dialogs->battlePanel()->memo;
        referenceSeed = ref.game->rng.Seed();
    }

    DialogWindow w;
    HeadlessGame& g = *w.game;
    // The panes share the bottom panel with the battle panel.
    new PanesView(*w.window);
    UpToResolveRound(w, "Louis Ferdinand");
    auto* memo = w.Find<QListWidget>("BtlMemo");
    auto* resolve = w.Find<controls::TZK_GradientButton>("ResolveBattleRoundBtn");
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(resolve, nullptr);
    const int before = memo->count();

    // The pauses take no time (the clock is the test's) but run the
    // window's events, as the real pause does.
    struct PauseSeen {
        // The length the round asked for. The replaced pause does not wait for it.
        int ms;
        // Rows in the list widget when the pause begins.
        int logLines;
        bool buttonHidden;
    };
    std::vector<PauseSeen> pauses;
    bool postedRan = false, secondClickQueued = false;
    // The state is recorded first, before the extra click and the event processing can change
    // anything.
    w.frontend.pause = [&](int ms) {
        pauses.push_back({ms, memo->count(), resolve->isHidden()});
        // Only the first pause clicks. One extra click is enough to show that a late one does
        // nothing, and each further click would have to be worked off as well.
        if (pauses.size() == 1) {
            // The player clicks again while the round is fought; the click
            // waits in the dispatcher's queue.
            resolve->OnClick();
            // The click comes while the round's handler is still running, so the dispatcher must
            // hold it back. An empty queue here would mean it had run in the middle of the round.
            secondClickQueued = g.dispatcher.Queued() > 0;
        }
        QCoreApplication::processEvents();
    };
    // A zero timer fires as soon as Qt's event loop is next served. With the window as its context
    // it is dropped if the window is gone by then.
    QTimer::singleShot(0, w.window.get(), [&] { postedRan = true; });
    Press(resolve);
    QCoreApplication::processEvents();

    // The loop below relates each pause to a log line, so a wrong number ends the test here.
    ASSERT_EQ(pauses.size(), 3u) << "a pause for each division that fired";
    EXPECT_TRUE(postedRan) << "an event posted before the round ran during it";
    EXPECT_TRUE(secondClickQueued);
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        EXPECT_EQ(pauses[i].ms, 750);
        EXPECT_TRUE(pauses[i].buttonHidden) << "Resolve Round is not on offer while the round runs";
        // Each pause comes before its line is written. Starting from 10 lines the three pauses see
        // 10, 11 and 12, and the log ends at 13.
        EXPECT_EQ(pauses[i].logLines, before + static_cast<int>(i)) << "the log grows line by line";
    }
    EXPECT_EQ(memo->count(), before + 3);
    // The queue must be drained and no handler still marked as running, or later clicks would wait
    // behind it.
    EXPECT_EQ(g.dispatcher.Queued(), 0u);
    EXPECT_FALSE(g.dispatcher.InHandler());
    // The second click ran after the round and did nothing: the same log
    // and the same dice as the round alone.
    EXPECT_EQ(w.dialogs->battlePanel()->memo, referenceLog);
    // Equal logs alone would miss dice thrown without a line being written. The seed also shows
    // how far the random sequence was used.
    EXPECT_EQ(g.rng.Seed(), referenceSeed);
    EXPECT_TRUE(resolve->isHidden());
    EXPECT_FALSE(w.Find("EndOfBattleBtn")->isHidden());

    // Every label of the panel keeps its caption inside its box, the
    // longest commander's name too.
    EXPECT_EQ(w.Caption("LdrSide2Lbl"), "Louis Ferdinand");
    for (auto* l : w.Find("BattlePanel")->findChildren<controls::TLabel3D*>()) {
        // Measures the caption in the label's own font against the label's width, so a longer text
        // or a larger font fails here before it is cut off on screen.
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->Caption()), l->width())
            << l->objectName().toStdString() << " " << l->Caption().toStdString();
        EXPECT_GE(l->font().pixelSize(), 9) << l->objectName().toStdString();
        EXPECT_EQ(l->FontColor(), QColor(Qt::white)) << l->objectName().toStdString();
        // One pixel of excess height is allowed, since a font's full line height includes room
        // that most captions do not fill.
        EXPECT_LE(QFontMetrics(l->font()).height(), l->height() + 1) << l->objectName().toStdString();
    }
    EXPECT_EQ(w.Caption("BtlTypeLbl"), "Pitched Battle");
}

TEST(CavalryPanelWindow, TenValuesSideNamesAndExitOnce) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    CavalryBattleValues v;
    // The values stand in the order strength, lost, quality, morale, fatigue. Ten labels read
    // them, and the names array below follows the same order for each side.
    v.france = {12, 3, 2, 3, 1};
    v.prussia = {9, 5, 1, 2, 4};
    v.winner = kFrance;
    g.dispatcher.Post([&] { g.frontend->ShowCavalryBattle(g, v); });
    const char* names[] = {"CavBtlSd1Str", "CavBtlSd1Lost", "CavBtlQualLbl1", "CavBtlMrlLbl1", "CavBtlFtgLbl1",
                           "CavBtlSd2Str", "CavBtlSd2Lost", "CavBtlQualLbl2", "CavBtlMrlLbl2", "CavBtlFtgLbl2"};
    const char* values[] = {"12", "3", "2", "3", "1", "9", "5", "1", "2", "4"};
    // The arrays run in parallel, France in the first five places and Prussia in the last five.
    // Index 6, for example, pairs CavBtlSd2Lost with "5", the second Prussian value.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.Caption(names[i]), values[i]) << names[i];
    EXPECT_EQ(w.Caption("CavBtlTxt1"), "France");
    EXPECT_EQ(w.Caption("CavBtlTxt2"), "Prussia");
    EXPECT_EQ(w.Caption("CavBtlSd1StrHead"), "Total Strength");
    // The second side's strength is headed as an estimate, the first side's as a total.
    EXPECT_EQ(w.Caption("CavBtlSd2StrHead"), "Est. Strength");
    EXPECT_EQ(w.Caption("CavBtlQualHead1"), "Quality Mod");
    EXPECT_EQ(w.Caption("CavBtlMrlHead2"), "Morale Mod");
    EXPECT_EQ(w.Caption("CavBtlFtgHead1"), "Fatigue Mod");
    EXPECT_EQ(w.Find<controls::TZK_GradientButton>("CavBtlExitBtn")->Caption(), "Exit");
    EXPECT_FALSE(w.Find("CavBtlExitBtn")->isHidden());
    // Stands in for the panes and counts how often the window tells them that the bottom panel is
    // free again.
    struct Probe : PaneListener {
        void PaneShown(BottomPanelMode mode) override {
            if (mode == BottomPanelMode::None) ++handedBack;
        }
        void ClearDisplayTexts() override {}
        int handedBack = 0;
    } probe;
    // Bound only now, so changes of the bottom panel made while the cavalry panel opened are not
    // counted.
    w.window->BindPanes(&probe);
    w.DoubleClick("CavBtlExitBtn");
    // The probe is declared after the window fixture and is destroyed before it. Unbinding keeps
    // the window from calling a dead listener while it closes.
    w.window->BindPanes(nullptr);
    // Two clicks were sent, but the bottom panel may be given back only once.
    EXPECT_EQ(probe.handedBack, 1);
    EXPECT_TRUE(w.Find("CavBtlExitBtn")->isHidden());
}

// Answers the next dialog of the given name once it is open; one that the
// answer leaves open fails the test and is closed (GuardAnswered).
template <typename F>
void WhenOpen(DialogWindow& w, const char* name, F answer) {
    // Must be called before the dialog is opened. Opening blocks in the dialog's own event loop
    // until it is closed, and this timer goes on firing inside that loop, which is how the answer
    // gets in.
    auto* t = new QTimer(w.window.get());
    t->setSingleShot(false);
    QObject::connect(t, &QTimer::timeout, w.window.get(), [&w, name, answer, t] {
        QWidget* d = w.Find(name);
        // Keeps polling until a form of that name exists and is not hidden.
        if (!d || d->isHidden()) return;
        // Stopped before the answer runs, so the dialog is answered once even if the answer
        // processes events. The timer object is deleted later because this code is its own
        // handler.
        t->stop();
        t->deleteLater();
        testing::GuardAnswered(d, name, [](QWidget* open) { return !open->isHidden(); });
        answer(d);
    });
    t->start(2);
}

// Selects the row and then emits itemClicked by hand, because setting the current item in code
// does not send that signal and slots connected to it would not run.
void ClickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    // QListWidget returns null for a row outside the list, so a list shorter than expected fails
    // here.
    ASSERT_NE(item, nullptr);
    list->setCurrentItem(item);
    emit list->itemClicked(item);
}

TEST(DialogsWindow, TheHospitalDialogSendsOneMessengerPerOpening) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    g.vars.SelectedArmy = 1;
    testing::PlaceTown(g, 1, kFrance, 5, 5, "Erfurt").SizeClass = 3;
    testing::PlaceTown(g, 2, kFrance, 6, 5, "Gotha").SizeClass = 2;
    QString feedback;
    WhenOpen(w, "THospDepForm", [&](QWidget* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("DepotListBox"));
        ClickRow(list, 0);
        // The second choice has to redirect the messenger of the first. Sending another would make
        // two active ones, and keeping the first order would leave town 1 as the goal.
        ClickRow(list, 1);
        // Read while the dialog is still open, since its labels may be gone once RunDialog has
        // returned.
        feedback = d->findChild<QLabel*>(QStringLiteral("LabelEffect1"))->text();
        Press(d->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    // The result is the number of the messenger sent and is used as its index below. 0 means that
    // none was sent, so the test stops there.
    const int m = w.window->RunDialog(WindowDialog::HospitalTown);
    ASSERT_NE(m, 0);
    EXPECT_EQ(testing::ActiveMessengers(g), 1);
    EXPECT_EQ(+messenger(g, m).Town, 2);
    EXPECT_EQ(feedback, "The messenger now carries the order for Gotha");
}

// Makes the same choice twice, left once by Esc and once by the send button. Only the second may
// change the army, so selecting a row by itself writes nothing.
TEST(DialogsWindow, TheAttachDialogsEscKeepsTheAttachment) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10).AttachedCorps = 2;
    testing::PlaceCorps(g, 1, kFrance, 10, 11);
    testing::PlaceCorps(g, 2, kFrance, 10, 12);
    g.vars.SelectedArmy = 1;
    WhenOpen(w, "THQAttachForm", [](QWidget* d) {
        d->findChild<QListWidget*>(QStringLiteral("ListView"))->setCurrentRow(0);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // After Esc the result is the corps already attached, 2.
    EXPECT_EQ(w.window->RunDialog(WindowDialog::AttachToCorps), 2);
    EXPECT_EQ(+army(g, 1).AttachedCorps, 2);
    WhenOpen(w, "THQAttachForm", [](QWidget* d) {
        d->findChild<QListWidget*>(QStringLiteral("ListView"))->setCurrentRow(0);
        Press(d->findChild<QWidget*>(QStringLiteral("SendOrdersToCorpsBtn1")));
    });
    // Sending row 0 clears the attachment. The corps are numbered from 1, so 0 names none of them.
    EXPECT_EQ(w.window->RunDialog(WindowDialog::AttachToCorps), 0);
    EXPECT_EQ(+army(g, 1).AttachedCorps, 0);
}

// Unlike the attach dialog, the settings form keeps the changes when it is left by Esc. Each start
// value differs from the one set in the form, 3 against 8 for the speed, so an unapplied setting
// cannot pass.
TEST(DialogsWindow, TheSettingsAreAppliedOnClosingByExitOrEsc) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    g.header().Speed = 3;
    g.vars.AutoSave = 1;
    w.window->display().EdgeScrolling = true;
    WhenOpen(w, "TGameParaForm", [](QWidget* d) {
        d->findChild<QSpinBox*>(QStringLiteral("SetSpeed"))->setValue(8);
        d->findChild<QCheckBox*>(QStringLiteral("AutoCheckBox"))->setChecked(false);
        d->findChild<QCheckBox*>(QStringLiteral("ScrollCheckBox"))->setChecked(false);
        EXPECT_FALSE(d->findChild<QCheckBox*>(QStringLiteral("SolitaireBox"))->isEnabled());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    w.window->RunDialog(WindowDialog::GameSettings);
    EXPECT_EQ(+g.header().Speed, 8);
    EXPECT_EQ(+g.vars.AutoSave, 0);
    EXPECT_FALSE(w.window->display().EdgeScrolling);
    // Clearing the scroll box also turns the window's hotspots off, not just the display flag.
    EXPECT_FALSE(w.window->HotspotsOn());
}

TEST(DialogsWindow, TheSpeedChangesByItsArrowsOnlyNotByTyping) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    g.header().Speed = 4;
    WhenOpen(w, "TGameParaForm", [](QWidget* d) {
        auto* speed = d->findChild<QSpinBox*>(QStringLiteral("SetSpeed"));
        // The text field inside a QSpinBox is a child widget of the box, so it is found by type
        // alone.
        auto* edit = speed->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        // With the old digit selected, an accepted "9" would replace it and give 9 instead of 4.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("9"));
        EXPECT_EQ(speed->value(), 4);
        QTest::keyClick(speed, Qt::Key_Up);
        EXPECT_EQ(speed->value(), 5);
        // Closes by the form's button, where the test before this one uses Esc. The speed must
        // arrive in the header this way too.
        Press(d->findChild<QWidget*>(QStringLiteral("NextScenBtn")));
    });
    w.window->RunDialog(WindowDialog::GameSettings);
    EXPECT_EQ(+g.header().Speed, 5);
}

TEST(DialogsWindow, TheSupplyStatusFormsATrainFromTheChoice) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10).Centre = 1;
    g.vars.SelectedArmy = 1;
    TTownRec& c = testing::PlaceTown(g, 1, kFrance, 5, 5, "Erfurt");
    c.SizeClass = 3;
    c.Supplies = 50;
    testing::PlaceTown(g, 2, kFrance, 8, 8, "Weimar");
    WhenOpen(w, "TSupplyStatus", [](QWidget* d) {
        // Row 1 is Weimar, town 2, which the finished train shows as its destination.
        ClickRow(d->findChild<QListWidget*>(QStringLiteral("CitySupplyListBox")), 1);
        auto* amount = d->findChild<QSpinBox*>(QStringLiteral("Edit1"));
        EXPECT_TRUE(amount->isVisibleTo(d));
        // A QSpinBox clamps to its range, so 30 stays 30 only if the form allows that much from
        // the 50 in store.
        amount->setValue(30);
        Press(d->findChild<QWidget*>(QStringLiteral("SendSupplyBtn")));
        EXPECT_EQ(d->findChild<QListWidget*>(QStringLiteral("FindSupply"))->count(), 1);
        Press(d->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.window->RunDialog(WindowDialog::SupplyStatus);
    // The 30 sent leave the town at once: 50 - 30 = 20 stay in Erfurt, and train 1 carries the
    // other 30.
    EXPECT_EQ(+town(g, 1).Supplies, 20);
    EXPECT_EQ(+supplyTrain(g, 1).Supplies, 30);
    EXPECT_EQ(+supplyTrain(g, 1).DestIndex, 2);
}

TEST(DialogsWindow, EveryDialogIdOpensItsFormWithItsTitle) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    g.vars.SelectedArmy = 1;
    g.vars.SelectedDivision = 1;
    // One way of opening a dialog, with the form that has to appear. The first field only names
    // the case in failure messages.
    struct Case {
        const char* what;
        // Runs until the dialog has been closed again, so the answer must be armed before it is
        // called.
        std::function<void()> open;
        const char* form;
        const char* title;   // the effect label's text; nullptr: not checked
    };
    QtFrontend& fe = w.frontend;
    KorvanneWindow& win = *w.window;
    const Case cases[] = {
        // The rules' dialogs, as the panes' buttons open them.
        {"LineOfComm", [&] { fe.RunDialog(GameDialog::LineOfComm); }, "THospDepForm",
         "Select town to set as supply source"},
        {"Hospital", [&] { fe.RunDialog(GameDialog::Hospital); }, "THospDepForm",
         "Select town to move the hospital to"},
        {"BurnDepot", [&] { fe.RunDialog(GameDialog::BurnDepot); }, "THospDepForm",
         "Select town with supply depot to burn"},
        {"AttachToCorps", [&] { fe.RunDialog(GameDialog::AttachToCorps); }, "THQAttachForm", nullptr},
        {"SupplyStatus", [&] { fe.RunDialog(GameDialog::SupplyStatus); }, "TSupplyStatus", nullptr},
        {"DivisionTransfer", [&] { fe.RunDialog(GameDialog::DivisionTransfer); }, "TDvnTransferForm", nullptr},
        // The window's own.
        {"ListDepots", [&] { win.RunDialog(WindowDialog::ListDepots); }, "THospDepForm",
         "List of all friendly depots"},
        {"SupplySource", [&] { win.RunDialog(WindowDialog::SupplySource); }, "THospDepForm",
         "Select town to set as supply source"},
        {"GameSettings", [&] { fe.GameSettingsDialog(g); }, "TGameParaForm", nullptr},
        {"Find towns", [&] { win.ChooseFormation(kFindTowns); }, "TFindFormation", nullptr},
        {"Find divisions", [&] { win.ChooseFormation(kFindDivisions); }, "TFindFormation", nullptr},
        {"Find corps", [&] { win.ChooseFormation(kFindCorps); }, "TFindFormation", nullptr},
        {"Find armies", [&] { win.ChooseFormation(kFindArmies); }, "TFindFormation", nullptr},
    };
    for (const Case& c : cases) {
        // Fresh for each case. The answer writes to these locals by reference, which works because
        // open() returns only after the dialog has closed.
        bool opened = false;
        QString title;
        WhenOpen(w, c.form, [&](QWidget* d) {
            opened = true;
            // Not every form has this label. The title then stays empty, which matters only for
            // cases that name a title.
            if (auto* l = d->findChild<QLabel*>(QStringLiteral("LabelEffect2"))) title = l->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        c.open();
        EXPECT_TRUE(opened) << c.what;
        if (c.title) {
            EXPECT_EQ(title, QString::fromLatin1(c.title)) << c.what;
        }
        // Nothing modal may stay open, or the next case would start on top of it.
        EXPECT_EQ(w.window->ModalDepth(), 0) << c.what;
    }
}

TEST(DialogsWindow, TheBattlePanelsAreThereWhileTheDialogsAreAndNothingElseStandsIn) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    EXPECT_TRUE(w.frontend.HasBattlePanel());
    EXPECT_TRUE(w.frontend.HasCavalryBattlePanel());
    // The GameDialogs object is what gives the frontend its panels. Destroying it early must take
    // them away again while the window lives on.
    w.dialogs.reset();
    // Without them every battle is fought at once; asking for a panel
    // anyway is a fault, not a quiet nothing.
    EXPECT_FALSE(w.frontend.HasBattlePanel());
    EXPECT_FALSE(w.frontend.HasCavalryBattlePanel());
    EXPECT_THROW(w.frontend.OpenBattlePanel(g), std::logic_error);
    EXPECT_THROW(w.frontend.ShowCavalryBattle(g, CavalryBattleValues{}), std::logic_error);
    // No network play here either.
    EXPECT_THROW(w.frontend.RunConnectionDialog(g), std::logic_error);
    EXPECT_THROW(w.frontend.CreateChatWindow(g), std::logic_error);
}

TEST(DialogsWindow, ADialogNothingBoundFailsLoudly) {
    // No network play here: the chat is bound by nobody.
    DialogWindow w;
    EXPECT_THROW(w.window->RunDialog(WindowDialog::Chat), std::logic_error);
}

// What a reader finds of an effect label in a dialog as it is drawn over
// the map: a solid ground behind the text (the map does not show through),
// a face that stands out from it by at least 4.5 : 1, the aqua highlight and
// the navy shadow drawn, and the text inside its box.
void ExpectReadable(const QImage& shot, QWidget* dialog, const EffectLabel* l, const std::string& where) {
    const std::string name = where + " " + l->objectName().toStdString();
    EXPECT_TRUE(l->Fits()) << name << " runs out of its box: " << l->text().toStdString();
    // Moves the label's ground from its own coordinates to the dialog's and clips it to the
    // picture, so the pixel loop cannot read outside the image.
    const QRect ground = l->GroundRect().translated(l->mapTo(dialog, QPoint(0, 0))).intersected(shot.rect());
    ASSERT_FALSE(ground.isEmpty()) << name;
    // Distance is the sum of the three channel differences. (10,20,30) and (12,18,30) are 4 apart
    // and would match at a limit of 6.
    const auto near = [](QRgb p, QColor c, int d) {
        return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) <= d;
    };
    int groundPixels = 0, face = 0, highlight = 0, shadow = 0;
    for (int y = ground.top(); y <= ground.bottom(); ++y)
        for (int x = ground.left(); x <= ground.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // The ground has a narrow limit so that map colours mixed into it do not count, while
            // the letter colours get wider ones. The four counts are independent, and one pixel
            // may add to several.
            groundPixels += near(p, EffectLabel::kGround, 6);
            face += near(p, l->Face(), 60);
            highlight += near(p, EffectLabel::kHighlight, 90);
            shadow += near(p, EffectLabel::kShadow, 60);
        }
    const int area = ground.width() * ground.height();
    // Whole-number form of "at least 40 percent": an area of 100 by 20 pixels needs 800 ground
    // pixels. The rest is left for the letters.
    EXPECT_GE(groundPixels * 10, area * 4) << name << ": the map shows through the text's ground";
    // Compares the two colours as defined, not the painted pixels. The counts around it show that
    // they were painted.
    EXPECT_GE(ContrastRatio(l->Face(), EffectLabel::kGround), 4.5) << name;
    EXPECT_GT(face, 0) << name << ": no face drawn";
    EXPECT_GT(highlight, 0) << name << ": no highlight drawn";
    EXPECT_GT(shadow, 0) << name << ": no shadow drawn";
}

// Opens each listed form over a full map, checks its visible effect labels and closes it with Esc.
// The three message boxes follow with their own endings.
TEST(DialogsWindow, TheFramedDialogsTextsReadOverABusyMap) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    testing::PlaceCorps(g, 1, kFrance, 10, 10);
    testing::PlaceDiv(g, 1, kFrance, 10, 10, 1, kInfantry, 10);
    g.vars.SelectedArmy = 1;
    g.vars.SelectedDivision = 1;
    // Town names, counters and the grid under every dialog.
    w.window->display().ShowTownNames = true;
    w.window->display().ShowForces = true;
    w.window->display().ShowGrid = true;
    g.vars.ViewCol = 9;
    g.vars.ViewRow = 8;
    // The display flags and the view position were set directly, so the map is painted again
    // before any dialog opens over it.
    w.window->Repaint();

    int labels = 0;
    const auto check = [&](const std::string& where, QWidget* d) {
        const QImage shot = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (EffectLabel* l : d->findChildren<EffectLabel*>()) {
            // Labels that are hidden or empty have no text to judge and are not counted.
            if (!l->isVisibleTo(d) || l->text().isEmpty()) continue;
            // Counted so that a form without a single effect label fails instead of passing
            // unchecked.
            ++labels;
            ExpectReadable(shot, d, l, where);
        }
    };
    KorvanneWindow& win = *w.window;
    const struct {
        const char* name;
        std::function<void()> open;
        const char* form;
    } cases[] = {
        {"SupplySource", [&] { win.RunDialog(WindowDialog::SupplySource); }, "THospDepForm"},
        {"HospitalTown", [&] { win.RunDialog(WindowDialog::HospitalTown); }, "THospDepForm"},
        {"DepotToBurn", [&] { win.RunDialog(WindowDialog::DepotToBurn); }, "THospDepForm"},
        {"ListDepots", [&] { win.RunDialog(WindowDialog::ListDepots); }, "THospDepForm"},
        {"Find towns", [&] { win.ChooseFormation(kFindTowns); }, "TFindFormation"},
        {"Find divisions", [&] { win.ChooseFormation(kFindDivisions); }, "TFindFormation"},
        {"Find corps", [&] { win.ChooseFormation(kFindCorps); }, "TFindFormation"},
        {"Find armies", [&] { win.ChooseFormation(kFindArmies); }, "TFindFormation"},
        {"SupplyStatus", [&] { win.RunDialog(WindowDialog::SupplyStatus); }, "TSupplyStatus"},
        {"DivisionTransfer", [&] { win.RunDialog(WindowDialog::DivisionTransfer); }, "TDvnTransferForm"},
        {"GameSettings", [&] { win.RunDialog(WindowDialog::GameSettings); }, "TGameParaForm"},
    };
    for (const auto& c : cases) {
        labels = 0;
        WhenOpen(w, c.form, [&](QWidget* d) {
            check(c.name, d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        c.open();
        EXPECT_GT(labels, 0) << c.name;
    }
    // The boxes, with texts as long as the game writes.
    const std::string longText =
        "Marshal Bernadotte's corps has no supplies and will lose strength unless a depot is found soon.";
    labels = 0;
    WhenOpen(w, "TMsgDialog", [&](QWidget* d) {
        check("TMsgDialog", d);
        Press(d->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.window->ShowGameMessage(longText);
    // This answer only looks at the box and presses nothing, so the announcement has to close by
    // itself.
    WhenOpen(w, "TMessLost", [&](QWidget* d) { check("TMessLost", d); });
    w.window->ShowAnnouncement(longText);
    WhenOpen(w, "TQuestion", [&](QWidget* d) {
        check("TQuestion", d);
        Press(d->findChild<QWidget*>(QStringLiteral("NoBtn")));
    });
    w.window->AskYesNo("Are you sure you want to quit?");
    // The count was reset before the first box and runs on over all three.
    EXPECT_GE(labels, 3);
}

TEST(DialogsWindow, FindAndTransferThroughTheirDialogs) {
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    // Corps 1 has 10 command hits and divisions of 10 and 30. Division 1 is a quarter of that
    // strength, and a quarter of 10 is 2.5, which agrees with the 2 hits expected in corps 2 after
    // the transfer.
    testing::PlaceCorps(g, 1, kFrance, 12, 12).CommandHits = 10;
    testing::PlaceCorps(g, 2, kFrance, 14, 12);
    testing::PlaceDiv(g, 1, kFrance, 12, 12, 1, kInfantry, 10);
    testing::PlaceDiv(g, 2, kFrance, 12, 12, 1, kInfantry, 30);
    WhenOpen(w, "TFindFormation", [](QWidget* d) {
        ClickRow(d->findChild<QListWidget*>(QStringLiteral("FindLB")), 1);
        Press(d->findChild<QWidget*>(QStringLiteral("OKbtn")));
    });
    // Row 1 is corps 2. The hex it stands on is returned, and the corps becomes the selected one
    // as a side effect.
    EXPECT_EQ(w.window->ChooseFormation(kFindCorps), (Hex{14, 12}));
    EXPECT_EQ(+g.vars.SelectedCorps, 2);

    g.vars.SelectedDivision = 1;
    WhenOpen(w, "TDvnTransferForm", [](QWidget* d) {
        d->findChild<QListWidget*>(QStringLiteral("ListView"))->setCurrentRow(1);
        Press(d->findChild<QWidget*>(QStringLiteral("FindBrigade1")));
    });
    // The call returns 1 when the division has changed its corps, here by the second row of the
    // list.
    EXPECT_EQ(w.window->RunDialog(WindowDialog::DivisionTransfer), 1);
    EXPECT_EQ(+division(g, 1).Corps, 2);
    EXPECT_EQ(+corps(g, 2).CommandHits, 2);
}

// Each Find list, chosen in every way the player has: the row the list
// highlights is the one centred, whether the mouse or the arrow keys put it
// there, and whether "OK", Return or a double click takes it.
TEST(DialogsWindow, EveryFindListCentresTheRowItHighlights) {
    // Runs five ways through four lists, 20 dialogs in all. Within a list each unit or town has a
    // hex of its own, so the hex that comes back tells which row was taken.
    DialogWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    testing::PlaceArmy(g, 2, kFrance, 20, 12);
    testing::PlaceCorps(g, 1, kFrance, 12, 12);
    testing::PlaceCorps(g, 2, kFrance, 14, 12);
    testing::PlaceCorps(g, 3, kFrance, 16, 14);
    testing::PlaceDiv(g, 1, kFrance, 5, 6, 1);
    testing::PlaceDiv(g, 2, kFrance, 7, 8, 1);
    testing::PlaceDiv(g, 3, kFrance, 9, 10, 2);
    // Listed by name: Altenburg, Jena, Leipzig.
    testing::PlaceTown(g, 1, kFrance, 4, 4, "Leipzig");
    // The index order differs from the list order: row 0 is town 2 and row 2 is town 1. A row
    // number used as a town index would centre the wrong hex.
    testing::PlaceTown(g, 2, kPrussia, 6, 4, "Altenburg");
    testing::PlaceTown(g, 3, kFrance, 8, 4, "Jena");
    const struct {
        FindFormationKind kind;
        std::vector<Hex> rows;   // the hex of each row, from the top
    } lists[] = {
        {kFindArmies, {{10, 10}, {20, 12}}},
        {kFindCorps, {{12, 12}, {14, 12}, {16, 14}}},
        {kFindDivisions, {{5, 6}, {7, 8}, {9, 10}}},
        {kFindTowns, {{6, 4}, {8, 4}, {4, 4}}},
    };
    // Sends a real mouse click to the viewport, the widget that receives a list's mouse events, at
    // the centre of the row. Unlike ClickRow it also goes through the list's own selection.
    const auto click = [](QListWidget* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    const auto ok = [](QWidget* d) { Press(d->findChild<QWidget*>(QStringLiteral("OKbtn"))); };
    enum Way { ClickArrowOk, ArrowsReturn, ClickOk, ClickReturn, DoubleClick };
    for (const auto& l : lists) {
        // 1 for the two armies and 2 for the other lists.
        const int last = static_cast<int>(l.rows.size()) - 1;
        for (const Way way : {ClickArrowOk, ArrowsReturn, ClickOk, ClickReturn, DoubleClick}) {
            // Set inside the answer and read after ChooseFormation has returned, so the expected
            // row follows from the way that was played.
            int want = 0;
            testing::WhenOpenIn(w.window.get(), "TFindFormation", [&](QWidget* d) {
                auto* list = d->findChild<QListWidget*>(QStringLiteral("FindLB"));
                switch (way) {
                    case ClickArrowOk:
                        // Clicked the first, then arrowed down to the last.
                        click(list, 0);
                        for (int i = 0; i < last; ++i) QTest::keyClick(list, Qt::Key_Down);
                        want = last;
                        ok(d);
                        break;
                    case ArrowsReturn:
                        // Nothing chosen at first: the first Down takes the top row.
                        for (int i = 0; i < 2; ++i) QTest::keyClick(list, Qt::Key_Down);
                        // The second Down moves on to row 1, which exists even in the army list
                        // with its two rows.
                        want = 1;
                        QTest::keyClick(list, Qt::Key_Return);
                        break;
                    case ClickOk:
                        click(list, last);
                        want = last;
                        ok(d);
                        break;
                    case ClickReturn:
                        click(list, 1);
                        want = 1;
                        QTest::keyClick(list, Qt::Key_Return);
                        break;
                    case DoubleClick: {
                        // As the window system sends a double click: a click,
                        // then the second press, the double click and the release.
                        QWidget* v = list->viewport();
                        const QPointF at = list->visualItemRect(list->item(1)).center();
                        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, at.toPoint());
                        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                                     QEvent::MouseButtonRelease}) {
                            // At the release no button is held any more, so the held buttons are
                            // empty there and the left button for the other two events.
                            QMouseEvent e(t, at, v->mapToGlobal(at), Qt::LeftButton,
                                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                          Qt::NoModifier);
                            QCoreApplication::sendEvent(v, &e);
                        }
                        want = 1;
                        break;
                    }
                }
                // A way that left the dialog open fails below, not by a hang;
                // a dialog that closed takes no more keys.
                QTimer::singleShot(0, d, [d] { QTest::keyClick(d, Qt::Key_Escape); });
            });
            const std::optional<Hex> centred = w.window->ChooseFormation(l.kind);
            // An empty result means that the way chose nothing and the dialog was left by Esc.
            ASSERT_TRUE(centred.has_value()) << l.kind << " way " << way;
            EXPECT_EQ(*centred, l.rows[static_cast<std::size_t>(want)]) << l.kind << " way " << way;
            EXPECT_EQ(w.window->ModalDepth(), 0);
        }
    }
    // Return with nothing chosen picks nothing and leaves the dialog open:
    // the row clicked afterwards is the one centred.
    testing::WhenOpenIn(w.window.get(), "TFindFormation", [&](QWidget* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("FindLB"));
        QTest::keyClick(list, Qt::Key_Return);
        // Had Return closed the dialog, this click would come too late and corps 3 at 16,14 would
        // not be the result.
        click(list, 2);
        ok(d);
        QTimer::singleShot(0, d, [d] { QTest::keyClick(d, Qt::Key_Escape); });
    });
    EXPECT_EQ(w.window->ChooseFormation(kFindCorps), (Hex{16, 14}));
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// "1806" as France against the computer at fog level 1, played through the
// window to its end: the player commands every pitched battle of his side
// on the panel and closes every cavalry panel, then reads the victory
// screen.  The campaign is cut to a few days so that the test stays short.
TEST(DialogsCampaign, SolitaireToTheVictoryScreenCommandingEveryBattle) {
    using testing::AutoClick;
    TestApp();
    // Declared before the store that uses its path, so the folder is still there for as long as
    // the store is.
    const testing::TestFolder work;
    QtFrontend frontend(QString::fromLatin1(KORVANNE_DATA_DIR));
    LayeredFileStore store(KORVANNE_DATA_DIR, work.path().toStdString());
    auto game = std::make_unique<Game>();
    Game& g = *game;
    QtScheduler scheduler(g.dispatcher);
    AttachServices(g, GameServices{frontend, scheduler, store, nullptr});
    frontend.pause = [](int) { QCoreApplication::processEvents(); };
    InstallAllRules(g);
    // The callback presses the start-up form's buttons in place of a player. Without a started
    // campaign nothing below makes sense, so a failure ends the test.
    ASSERT_TRUE(RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();
        d.SetFrenchFogBtn1Click();
        d.SetPrussianFogBtn2Click();
        d.NextScenBtnClick();
    }));
    // The campaign ends five days after its start.
    TGameHeader& h = g.header();
    int day = h.Day + 5, month = h.Month, year = h.Year;
    // Five days cross at most one month end, so one subtraction is enough. 29 October gives 34,
    // less 31 is 3 November.
    if (day > MonthLength(month)) day -= MonthLength(month), ++month;
    // Follows the month step, because only that can make month 13. 30 December gives 35, so 4
    // January of the next year.
    if (month > 12) month = 1, ++year;
    h.EndYear = static_cast<u16>(year);
    h.EndMonth = static_cast<u8>(month);
    h.EndDay = static_cast<u8>(day);
    InstallPhaseDriver(g);
    MainWindowCreated(g);
    auto window = std::make_unique<KorvanneWindow>(g, frontend, scheduler, QString::fromLatin1(KORVANNE_DATA_DIR));
    frontend.SetWindow(window.get());
    // Shortens the announcements, which would otherwise hold up the run. The two ticker intervals
    // below are cut for the same reason.
    window->announcementTickMs = 5;
    GameDialogs dialogs(*window, frontend);
    scheduler.SetInterval(Ticker::Campaign, 1);
    scheduler.SetInterval(Ticker::Battle, 1);

    AutoClick(window.get(), "TMsgDialog", "OKBtn", 2);
    // Questions are answered with No, so a question whether to quit cannot end the run early.
    AutoClick(window.get(), "TQuestion", "NoBtn", 2);
    AutoClick(window.get(), "BattlePanel", "SelectStrategyBtn", 2);
    AutoClick(window.get(), "BattlePanel", "ResolveBattleRoundBtn", 2);
    AutoClick(window.get(), "BattlePanel", "EndOfBattleBtn", 2);
    AutoClick(window.get(), "CavBtlPanel", "CavBtlExitBtn", 2);
    bool victoryShown = false;
    int battles = 0, cavalry = 0;
    // Kept only to compare addresses and count a panel once while it stays open. It is never
    // dereferenced.
    const BattlePanel* lastBattle = nullptr;
    const CavalryBattlePanel* lastCavalry = nullptr;
    // The timers in this test are declared after the window and destroyed before it, so none can
    // fire into a deleted window.
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (dialogs.battlePanel() && dialogs.battlePanel() != lastBattle) {
            lastBattle = dialogs.battlePanel();
            ++battles;
        }
        if (dialogs.cavalryPanel() && dialogs.cavalryPanel() != lastCavalry) {
            lastCavalry = dialogs.cavalryPanel();
            ++cavalry;
        }
        // The strategy: a pitched battle when it is on offer, else hold or pin.
        QWidget* s = window->findChild<QWidget*>(QStringLiteral("AtkStrategyPanel"));
        if (s && s->isVisible()) {
            for (const char* name : {"StrategyPitchedBtn", "StrategyPinningBtn"}) {
                QWidget* b = s->findChild<QWidget*>(QString::fromLatin1(name));
                if (b && b->isVisible()) {
                    Press(b);
                    // One press per tick. The press may hide the strategies, so the other button
                    // is not tried after it.
                    break;
                }
            }
        }
    });
    // Each answer has a timer of its own: a click may run a whole phase, and
    // a timer does not fire again while its own handler runs.
    QTimer victory;
    QObject::connect(&victory, &QTimer::timeout, [&] {
        for (QWidget* v : window->findChildren<QWidget*>(QStringLiteral("TVictoryScreenForm"))) {
            // The screen counts only when the header also says that the game is over.
            if (v->isVisible() && g.header().GameOver) {
                victoryShown = true;
                Press(v->findChild<QWidget*>(QStringLiteral("OKBtn")));
            }
        }
    });
    victory.start(3);
    // The Orders Phase ends as soon as it opens.
    QTimer orders;
    QObject::connect(&orders, &QTimer::timeout, [&] {
        QWidget* end = window->findChild<QWidget*>(QStringLiteral("EndOrdersBtn"));
        // Clicks only when the game is idle: in the Orders Phase, with no handler running and no
        // dialog open that the click would bypass.
        if (end && end->isVisible() && g.vars.Phase == kPhaseOrders && !g.dispatcher.InHandler() &&
            window->ModalDepth() == 0)
            QTest::mouseClick(end, Qt::LeftButton);
    });
    orders.start(3);
    player.start(3);
    // The helpers above test isVisible, which stays false for every child until the window itself
    // is shown.
    window->show();
    // Waits until the victory screen has been seen and closed again. If the limit runs out first,
    // the message tells which day the campaign had reached.
    EXPECT_TRUE(RunUntil([&] { return victoryShown && window->ModalDepth() == 0; }, 280000))
        << "day " << g.header().DayCount;
    EXPECT_TRUE(g.header().GameOver);
    EXPECT_GE(battles, 1) << "a pitched battle was commanded on the panel";
    std::printf("battles commanded on the panel: %d, cavalry panels closed: %d\n", battles, cavalry);
    player.stop();
    window->close();
    // The window is destroyed before the frontend when the test ends, so the frontend's pointer is
    // cleared first.
    frontend.SetWindow(nullptr);
}

}  // namespace
}  // namespace korvanne
