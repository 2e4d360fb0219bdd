// The forms' widgets bound by their typed ids: a form built without one of
// its parts, or asked for a part it did not build, fails loudly; every part
// of the battle panels and the dialogs is there under its name, and every
// value label of the panels follows its value.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "controls/label3d.h"
#include "tests/operations/ops_fixture.h"
#include "tests/ui/fixture_window.h"
#include "ui/form_parts.h"
#include "ui/game_dialogs.h"
#include "ui/panes_view.h"

namespace korvanne {
namespace {

using testing::TestApp;

enum class Probe { First, Second, Third };
constexpr std::array<const char*, 3> kProbeNames = {"First", "Second", "Third"};

TEST(FormParts, AFormMissingAPartOrAskedForOneItDidNotBuildThrows) {
    TestApp();
    QWidget form;
    const struct {
        const char* what;
        std::function<void(FormParts<Probe, 3>&)> act;
        const char* named;   // what the fault names
    } faults[] = {
        {"a part never built", [](FormParts<Probe, 3>& p) { p.CheckComplete(); }, "Form.Third"},
        {"asking for a part never built", [](FormParts<Probe, 3>& p) { p.Get(Probe::Third); }, "Form.Third"},
        {"binding no widget", [](FormParts<Probe, 3>& p) { p.Bind(Probe::Third, static_cast<QLabel*>(nullptr)); },
         "Form.Third"},
        {"binding a part twice", [&](FormParts<Probe, 3>& p) { p.Bind(Probe::First, new QLabel(&form)); },
         "Form.First"},
        {"asking for a part as another kind", [](FormParts<Probe, 3>& p) { p.Get<QListWidget>(Probe::First); },
         "Form.First"},
        {"a part beyond the table", [](FormParts<Probe, 3>& p) { p.Get(static_cast<Probe>(7)); }, "7"},
    };
    for (const auto& f : faults) {
        FormParts<Probe, 3> parts("Form", kProbeNames);
        parts.Bind(Probe::First, new QLabel(&form));
        parts.Bind(Probe::Second, new QPushButton(&form));
        try {
            f.act(parts);
            ADD_FAILURE() << f.what << " passed quietly";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(f.named), std::string::npos) << f.what << ": " << e.what();
        }
    }
    // Complete, every part is its widget under its name.
    FormParts<Probe, 3> parts("Form", kProbeNames);
    auto* first = parts.Bind(Probe::First, new QLabel(&form));
    parts.Bind(Probe::Second, new QPushButton(&form));
    parts.Bind(Probe::Third, new QListWidget(&form));
    EXPECT_NO_THROW(parts.CheckComplete());
    EXPECT_EQ(parts.Get<QLabel>(Probe::First), first);
    EXPECT_EQ(first->objectName(), QStringLiteral("First"));
    EXPECT_EQ(form.findChild<QListWidget*>(QStringLiteral("Third")), parts.Get<QListWidget>(Probe::Third));
}

// The fixture campaign on the window with the game's dialogs and the panes.
struct PartsWindow : testing::FixtureWindow {
    PartsWindow() : dialogs(std::make_unique<GameDialogs>(*window, frontend)) { new PanesView(*window); }
    ~PartsWindow() { dialogs.reset(); }
    // The one widget of the name under the root.
    QWidget* One(QWidget* root, const char* name) {
        const auto all = root->findChildren<QWidget*>(QString::fromLatin1(name));
        EXPECT_EQ(all.size(), 1) << name;
        return all.isEmpty() ? nullptr : all.front();
    }
    QString Caption(const char* name) {
        auto* l = dynamic_cast<controls::TLabel3D*>(One(window.get(), name));
        return l ? l->Caption() : QStringLiteral("?");
    }

    std::unique_ptr<GameDialogs> dialogs;
};

TEST(FormParts, EveryPartOfTheBattlePanelsIsThereUnderItsName) {
    PartsWindow w;
    for (const char* name : kBattlePartNames) EXPECT_NE(w.One(w.window.get(), name), nullptr) << name;
    for (const char* name : kCavalryPartNames) EXPECT_NE(w.One(w.window.get(), name), nullptr) << name;
}

// Every value label of the battle panel shows its value, and shows the new
// one when it changes; each label has a value of its own, so that two
// labels swapped, or one left behind, show.
TEST(FormParts, EveryLabelOfTheBattlePanelFollowsItsValue) {
    PartsWindow w;
    HeadlessGame& g = *w.game;
    testing::NameLeader(g, 1, "Lannes");
    testing::NameLeader(g, 2, "Tauentzien");
    testing::PlaceCorps(g, 1, kFrance, 10, 10);
    testing::PlaceCorps(g, 2, kPrussia, 10, 10);
    testing::PlaceDiv(g, 1, kFrance, 10, 10, 1, kInfantry, 20).InContact = 1;
    testing::PlaceDiv(g, 3, kPrussia, 10, 10, 2, kInfantry, 20).InContact = 1;
    g.vars.Phase = kPhaseCombat;
    ASSERT_TRUE(DetectBattles(g));
    g.vars.CurrentBattle = 0;
    g.dispatcher.Post([&] { CombatPhaseStep(g); });
    BattlePanel* b = w.dialogs->battlePanel();
    ASSERT_NE(b, nullptr);
    const char* strength[2][3] = {{"BtlInfStrLbl1", "BtlCavStrLbl1", "BtlArtyStrLbl1"},
                                  {"BtlInfStrLbl2", "BtlCavStrLbl2", "BtlArtyStrLbl2"}};
    const char* losses[2][3] = {{"BtlInfLostLbl1", "BtlCavLostLbl1", "BtlArtyLostLbl1"},
                                {"BtlInfLostLbl2", "BtlCavLostLbl2", "BtlArtyLostLbl2"}};
    for (const int base : {100, 200}) {
        for (int j = 0; j < 2; ++j) {
            b->sideLbl[j] = "Side" + std::to_string(base + j);
            b->leaderLbl[j] = "Leader" + std::to_string(base + j);
            for (int i = 0; i < 3; ++i) {
                b->strength[j][i] = base + 10 * j + i;
                b->losses[j][i] = base + 50 + 10 * j + i;
            }
        }
        b->btlTypeLbl = "Type" + std::to_string(base);
        w.dialogs->RefreshBattlePanel();
        EXPECT_EQ(w.Caption("SideLbl1"), QString("Side%1").arg(base));
        EXPECT_EQ(w.Caption("SideLbl2"), QString("Side%1").arg(base + 1));
        EXPECT_EQ(w.Caption("LdrSide1Lbl"), QString("Leader%1").arg(base));
        EXPECT_EQ(w.Caption("LdrSide2Lbl"), QString("Leader%1").arg(base + 1));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(w.Caption(strength[j][i]), QString::number(base + 10 * j + i)) << strength[j][i];
                EXPECT_EQ(w.Caption(losses[j][i]), QString::number(base + 50 + 10 * j + i)) << losses[j][i];
            }
        EXPECT_EQ(w.Caption("BtlTypeLbl"), QString("Type%1").arg(base));
    }
}

TEST(FormParts, EveryLabelOfTheCavalryPanelFollowsItsValue) {
    PartsWindow w;
    HeadlessGame& g = *w.game;
    CavalryBattleValues v;
    v.winner = kFrance;
    g.dispatcher.Post([&] { g.frontend->ShowCavalryBattle(g, v); });
    CavalryBattlePanel* c = w.dialogs->cavalryPanel();
    ASSERT_NE(c, nullptr);
    const char* names[2][5] = {{"CavBtlSd1Str", "CavBtlSd1Lost", "CavBtlQualLbl1", "CavBtlMrlLbl1", "CavBtlFtgLbl1"},
                               {"CavBtlSd2Str", "CavBtlSd2Lost", "CavBtlQualLbl2", "CavBtlMrlLbl2", "CavBtlFtgLbl2"}};
    for (const int base : {10, 40}) {
        for (int j = 0; j < 2; ++j) {
            c->sideName[j] = "Side" + std::to_string(base + j);
            c->shown[j] = {base + 5 * j, base + 5 * j + 1, base + 5 * j + 2, base + 5 * j + 3, base + 5 * j + 4};
        }
        w.dialogs->RefreshCavalryPanel();
        EXPECT_EQ(w.Caption("CavBtlTxt1"), QString("Side%1").arg(base));
        EXPECT_EQ(w.Caption("CavBtlTxt2"), QString("Side%1").arg(base + 1));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Caption(names[j][i]), QString::number(base + 5 * j + i)) << names[j][i];
    }
}

// Every dialog has every part of its form under its name.
TEST(FormParts, EveryPartOfEveryDialogIsThereUnderItsName) {
    PartsWindow w;
    HeadlessGame& g = *w.game;
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    testing::PlaceCorps(g, 1, kFrance, 10, 10);
    testing::PlaceDiv(g, 1, kFrance, 10, 10, 1);
    g.vars.SelectedArmy = 1;
    g.vars.SelectedDivision = 1;
    const auto names = [](const auto& table) { return std::vector<const char*>(table.begin(), table.end()); };
    KorvanneWindow& win = *w.window;
    const struct {
        const char* form;
        std::function<void()> open;
        std::vector<const char*> parts;
    } cases[] = {
        {"THospDepForm", [&] { win.RunDialog(WindowDialog::HospitalTown); }, names(kTownDialogPartNames)},
        {"THQAttachForm", [&] { win.RunDialog(WindowDialog::AttachToCorps); }, names(kAttachPartNames)},
        {"TSupplyStatus", [&] { win.RunDialog(WindowDialog::SupplyStatus); }, names(kSupplyStatusPartNames)},
        {"TDvnTransferForm", [&] { win.RunDialog(WindowDialog::DivisionTransfer); }, names(kTransferPartNames)},
        {"TFindFormation", [&] { win.ChooseFormation(kFindCorps); }, names(kFindPartNames)},
        {"TGameParaForm", [&] { win.RunDialog(WindowDialog::GameSettings); }, names(kSettingsPartNames)},
    };
    for (const auto& c : cases) {
        bool opened = false;
        testing::WhenOpenIn(w.window.get(), c.form, [&](QWidget* d) {
            opened = true;
            for (const char* name : c.parts) EXPECT_NE(w.One(d, name), nullptr) << c.form << "." << name;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        c.open();
        EXPECT_TRUE(opened) << c.form;
    }
}

TEST(FormParts, ADialogFramedOverTheMapWithoutItsBackdropFailsLoudly) {
    PartsWindow w;
    auto* panel = new FramePanel;
    EXPECT_THROW(w.window->RunFramedDialog(DialogForm::TFindFormation, panel), std::logic_error);
    EXPECT_EQ(w.window->ModalDepth(), 0);
}

}  // namespace
}  // namespace korvanne
