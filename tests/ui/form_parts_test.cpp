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

// The ids count from 0, and FormParts looks them up in a table of three, so 0, 1 and 2 are the
// valid ones. The last fault below casts 7 to Probe to ask for an id past the end.
enum class Probe { First, Second, Third };
// Kept in the order of Probe, since an id's value is its index here: Probe::Third is 2 and finds
// "Third".
constexpr std::array<const char*, 3> kProbeNames = {"First", "Second", "Third"};

// Runs each misuse against a form that is only partly bound and expects a std::logic_error naming
// the culprit, then binds all three parts and expects the same calls to succeed.
TEST(FormParts, AFormMissingAPartOrAskedForOneItDidNotBuildThrows) {
    // Has to come before the first widget, because Qt aborts when a QWidget is constructed without
    // a QApplication.
    TestApp();
    // Parent of every widget made below, so it deletes them all when the test ends; they pile up
    // under it from one fault to the next.
    QWidget form;
    const struct {
        const char* what;
        // Called with First bound to a label, Second to a button and Third left unbound; each
        // fault is a single wrong step from that state.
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
    // A new FormParts for each fault keeps the state left by one failed call from deciding the
    // outcome of the next.
    for (const auto& f : faults) {
        FormParts<Probe, 3> parts("Form", kProbeNames);
        parts.Bind(Probe::First, new QLabel(&form));
        parts.Bind(Probe::Second, new QPushButton(&form));
        try {
            f.act(parts);
            // Reached only when act did not throw. ADD_FAILURE records the failure without leaving
            // the loop, so the remaining faults are still tried.
            ADD_FAILURE() << f.what << " passed quietly";
        } catch (const std::logic_error& e) {
            // Looks for the name anywhere in the message, so its other words may change freely,
            // but "Form.Third" or the bad number must stay in it. An exception that is not a
            // std::logic_error is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(f.named), std::string::npos) << f.what << ": " << e.what();
        }
    }
    // Complete, every part is its widget under its name.
    FormParts<Probe, 3> parts("Form", kProbeNames);
    // Bind hands back the widget with its own type; the pointer is kept to show that Get returns
    // the very same object.
    auto* first = parts.Bind(Probe::First, new QLabel(&form));
    parts.Bind(Probe::Second, new QPushButton(&form));
    parts.Bind(Probe::Third, new QListWidget(&form));
    EXPECT_NO_THROW(parts.CheckComplete());
    EXPECT_EQ(parts.Get<QLabel>(Probe::First), first);
    EXPECT_EQ(first->objectName(), QStringLiteral("First"));
    // The lookup by name is unambiguous because no fault above bound a real widget to Third.
    // Several labels called "First" hang under the form by now, which is why that name is checked
    // on the pointer instead.
    EXPECT_EQ(form.findChild<QListWidget*>(QStringLiteral("Third")), parts.Get<QListWidget>(Probe::Third));
}

// Each form's parts with the names their widgets have on the form, written
// out here rather than read from the forms' own tables, so that a wrong or
// swapped entry in a table shows.
template <typename Id>
struct NamedPart {
    // Its numeric value is the part's index in the form's name table.
    Id id;
    // The widget's object name, which is what findChildren matches.
    const char* name;
};

// The battle panel (BattlePanel).
const NamedPart<BattlePart> kBattleParts[] = {
    {BattlePart::SideLbl1, "SideLbl1"}, {BattlePart::LdrSide1Lbl, "LdrSide1Lbl"},
    {BattlePart::SideLbl2, "SideLbl2"}, {BattlePart::LdrSide2Lbl, "LdrSide2Lbl"},
    {BattlePart::HeadInf1, "HeadInf1"}, {BattlePart::HeadCav1, "HeadCav1"},
    {BattlePart::HeadArty1, "HeadArty1"}, {BattlePart::StrengthHead1, "StrengthHead1"},
    {BattlePart::LossesHead1, "LossesHead1"}, {BattlePart::HeadInf2, "HeadInf2"},
    {BattlePart::HeadCav2, "HeadCav2"}, {BattlePart::HeadArty2, "HeadArty2"},
    {BattlePart::StrengthHead2, "StrengthHead2"}, {BattlePart::LossesHead2, "LossesHead2"},
    {BattlePart::BtlInfStrLbl1, "BtlInfStrLbl1"}, {BattlePart::BtlInfLostLbl1, "BtlInfLostLbl1"},
    {BattlePart::BtlInfStrLbl2, "BtlInfStrLbl2"}, {BattlePart::BtlInfLostLbl2, "BtlInfLostLbl2"},
    {BattlePart::BtlCavStrLbl1, "BtlCavStrLbl1"}, {BattlePart::BtlCavLostLbl1, "BtlCavLostLbl1"},
    {BattlePart::BtlCavStrLbl2, "BtlCavStrLbl2"}, {BattlePart::BtlCavLostLbl2, "BtlCavLostLbl2"},
    {BattlePart::BtlArtyStrLbl1, "BtlArtyStrLbl1"}, {BattlePart::BtlArtyLostLbl1, "BtlArtyLostLbl1"},
    {BattlePart::BtlArtyStrLbl2, "BtlArtyStrLbl2"}, {BattlePart::BtlArtyLostLbl2, "BtlArtyLostLbl2"},
    {BattlePart::SelectStrategyBtn, "SelectStrategyBtn"},
    {BattlePart::ResolveBattleRoundBtn, "ResolveBattleRoundBtn"},
    {BattlePart::EndOfBattleBtn, "EndOfBattleBtn"}, {BattlePart::BtlMemo, "BtlMemo"},
    {BattlePart::StrategyWithdrawBtn, "StrategyWithdrawBtn"},
    {BattlePart::StrategyPinningBtn, "StrategyPinningBtn"},
    {BattlePart::StrategyPitchedBtn, "StrategyPitchedBtn"},
    {BattlePart::StrategyChargeBtn, "StrategyChargeBtn"},
};

// The cavalry battle panel (CavBtlPanel).
const NamedPart<CavalryPart> kCavalryParts[] = {
    {CavalryPart::CavBtlTxt1, "CavBtlTxt1"}, {CavalryPart::CavBtlTxt2, "CavBtlTxt2"},
    {CavalryPart::CavBtlSd1StrHead, "CavBtlSd1StrHead"}, {CavalryPart::CavBtlSd1LostHead, "CavBtlSd1LostHead"},
    {CavalryPart::CavBtlSd2StrHead, "CavBtlSd2StrHead"}, {CavalryPart::CavBtlSd2LostHead, "CavBtlSd2LostHead"},
    {CavalryPart::CavBtlSd1Str, "CavBtlSd1Str"}, {CavalryPart::CavBtlSd1Lost, "CavBtlSd1Lost"},
    {CavalryPart::CavBtlSd2Str, "CavBtlSd2Str"}, {CavalryPart::CavBtlSd2Lost, "CavBtlSd2Lost"},
    {CavalryPart::CavBtlQualHead1, "CavBtlQualHead1"}, {CavalryPart::CavBtlQualLbl1, "CavBtlQualLbl1"},
    {CavalryPart::CavBtlMrlHead1, "CavBtlMrlHead1"}, {CavalryPart::CavBtlMrlLbl1, "CavBtlMrlLbl1"},
    {CavalryPart::CavBtlFtgHead1, "CavBtlFtgHead1"}, {CavalryPart::CavBtlFtgLbl1, "CavBtlFtgLbl1"},
    {CavalryPart::CavBtlQualHead2, "CavBtlQualHead2"}, {CavalryPart::CavBtlQualLbl2, "CavBtlQualLbl2"},
    {CavalryPart::CavBtlMrlHead2, "CavBtlMrlHead2"}, {CavalryPart::CavBtlMrlLbl2, "CavBtlMrlLbl2"},
    {CavalryPart::CavBtlFtgHead2, "CavBtlFtgHead2"}, {CavalryPart::CavBtlFtgLbl2, "CavBtlFtgLbl2"},
    {CavalryPart::CavBtlExitBtn, "CavBtlExitBtn"},
};

// The town dialogs (THospDepForm).
const NamedPart<TownDialogPart> kTownDialogParts[] = {
    {TownDialogPart::LabelEffect2, "LabelEffect2"}, {TownDialogPart::DepotListBox, "DepotListBox"},
    {TownDialogPart::LabelEffect1, "LabelEffect1"}, {TownDialogPart::OKBtn, "OKBtn"},
};

// The attach dialog (THQAttachForm).
const NamedPart<AttachPart> kAttachParts[] = {
    {AttachPart::ListView, "ListView"}, {AttachPart::SendOrdersToCorpsBtn1, "SendOrdersToCorpsBtn1"},
};

// The supply status (TSupplyStatus).
const NamedPart<SupplyStatusPart> kSupplyStatusParts[] = {
    {SupplyStatusPart::LabelEffect7, "LabelEffect7"}, {SupplyStatusPart::LabelEffect2, "LabelEffect2"},
    {SupplyStatusPart::CitySupplyListBox, "CitySupplyListBox"},
    {SupplyStatusPart::LabelEffect5, "LabelEffect5"},
    {SupplyStatusPart::CorpsSupplyListBox, "CorpsSupplyListBox"}, {SupplyStatusPart::OKBtn, "OKBtn"},
    {SupplyStatusPart::LabelEffect3, "LabelEffect3"}, {SupplyStatusPart::DepotListBox, "DepotListBox"},
    {SupplyStatusPart::LabelEffect4, "LabelEffect4"}, {SupplyStatusPart::Edit1, "Edit1"},
    {SupplyStatusPart::SendSupplyBtn, "SendSupplyBtn"}, {SupplyStatusPart::LabelEffect1, "LabelEffect1"},
    {SupplyStatusPart::FindSupply, "FindSupply"},
};

// The division transfer (TDvnTransferForm).
const NamedPart<TransferPart> kTransferParts[] = {
    {TransferPart::LabelEffect1, "LabelEffect1"}, {TransferPart::ListView, "ListView"},
    {TransferPart::FindBrigade1, "FindBrigade1"}, {TransferPart::ZK_GradientButton1, "ZK_GradientButton1"},
};

// The find formation dialog (TFindFormation).
const NamedPart<FindPart> kFindParts[] = {
    {FindPart::LabelEffect1, "LabelEffect1"}, {FindPart::FindLB, "FindLB"}, {FindPart::OKbtn, "OKbtn"},
    {FindPart::CancelBtn, "CancelBtn"},
};

// The game settings (TGameParaForm).
const NamedPart<SettingsPart> kSettingsParts[] = {
    {SettingsPart::LabelEffect6, "LabelEffect6"}, {SettingsPart::MegaPanel2, "MegaPanel2"},
    {SettingsPart::LabelEffect1, "LabelEffect1"}, {SettingsPart::LabelEffect3, "LabelEffect3"},
    {SettingsPart::LabelEffect5, "LabelEffect5"}, {SettingsPart::LabelEffect15, "LabelEffect15"},
    {SettingsPart::MegaPanel7, "MegaPanel7"}, {SettingsPart::FreeDeployBox, "FreeDeployBox"},
    {SettingsPart::RussianInterventionBox, "RussianInterventionBox"},
    {SettingsPart::PrussianMobilizationBox, "PrussianMobilizationBox"},
    {SettingsPart::PrussianCommandDelaysBox, "PrussianCommandDelaysBox"},
    {SettingsPart::PrussianLeadershipImprovedBox, "PrussianLeadershipImprovedBox"},
    {SettingsPart::LabelEffect16, "LabelEffect16"}, {SettingsPart::SetSpeed, "SetSpeed"},
    {SettingsPart::LabelEffect27, "LabelEffect27"}, {SettingsPart::AutoCheckBox, "AutoCheckBox"},
    {SettingsPart::LabelEffect28, "LabelEffect28"}, {SettingsPart::ScrollCheckBox, "ScrollCheckBox"},
    {SettingsPart::LabelEffect26, "LabelEffect26"}, {SettingsPart::LabelEffect7, "LabelEffect7"},
    {SettingsPart::LabelEffect21, "LabelEffect21"}, {SettingsPart::MegaPanel5, "MegaPanel5"},
    {SettingsPart::MegaPanel6, "MegaPanel6"}, {SettingsPart::FrenchFogFull, "FrenchFogFull"},
    {SettingsPart::PrussianFogFull, "PrussianFogFull"}, {SettingsPart::FrenchFogEnemy, "FrenchFogEnemy"},
    {SettingsPart::PrussianFogEnemy, "PrussianFogEnemy"}, {SettingsPart::FrenchFogMinimal, "FrenchFogMinimal"},
    {SettingsPart::PrussianFogMinimal, "PrussianFogMinimal"}, {SettingsPart::LabelEffect2, "LabelEffect2"},
    {SettingsPart::MegaPanel4, "MegaPanel4"}, {SettingsPart::SolitaireBox, "SolitaireBox"},
    {SettingsPart::PlayerRB1, "PlayerRB1"}, {SettingsPart::PlayerRB2, "PlayerRB2"},
    {SettingsPart::MegaPanel3, "MegaPanel3"}, {SettingsPart::NetworkBox, "NetworkBox"},
    {SettingsPart::PlayerRB3, "PlayerRB3"}, {SettingsPart::PlayerRB4, "PlayerRB4"},
    {SettingsPart::Bevel1, "Bevel1"}, {SettingsPart::Credits, "Credits"},
    {SettingsPart::NextScenBtn, "NextScenBtn"},
};

// The form's own name table gives each part the name written out above.
template <typename Id, std::size_t N, std::size_t M>
void ExpectTheTableNames(const char* form, const std::array<const char*, N>& table, const NamedPart<Id> (&want)[M]) {
    // Checked first because a list shorter than the table would leave some entries uncompared. A
    // failed ASSERT only returns from this helper, so the calling test goes on to its next form.
    ASSERT_EQ(N, M) << form << ": a part of the form is missing here";
    // The id picks the table entry, so the order of the list does not matter. EXPECT_STREQ
    // compares the characters; comparing the two const char* values would compare addresses.
    for (const NamedPart<Id>& p : want) EXPECT_STREQ(table[static_cast<std::size_t>(p.id)], p.name) << form;
}

// The names written out above, as a list.
template <typename Id, std::size_t M>
std::vector<const char*> NamesOf(const NamedPart<Id> (&parts)[M]) {
    // Holds only pointers; they point at string literals, which last for the whole run, so the
    // vector can be kept and copied freely.
    std::vector<const char*> names;
    for (const NamedPart<Id>& p : parts) names.push_back(p.name);
    return names;
}

// The fixture campaign on the window with the game's dialogs and the panes.
struct PartsWindow : testing::FixtureWindow {
    // The base FixtureWindow is constructed first, so the window and the front end already exist
    // when the dialogs and the panes are built on them.
    PartsWindow() : dialogs(std::make_unique<GameDialogs>(*window, frontend)) { new PanesView(*window); }
    // The dialogs were made with references to the window and the front end, so they go first; the
    // base destructor closes and frees the window after this.
    ~PartsWindow() { dialogs.reset(); }
    // The one widget of the name under the root.
    QWidget* One(QWidget* root, const char* name) {
        // Searches at every depth below the root. Two widgets of the same name fail the check just
        // as a missing one does, since a lookup by name could then reach the wrong one.
        const auto all = root->findChildren<QWidget*>(QString::fromLatin1(name));
        EXPECT_EQ(all.size(), 1) << name;
        // Null when nothing was found, so that a caller can report the name and carry on; with
        // several matches it is the first.
        return all.isEmpty() ? nullptr : all.front();
    }
    QString Caption(const char* name) {
        // A dynamic_cast of null gives null, so a missing widget and a widget of another kind both
        // end in the "?" below.
        auto* l = dynamic_cast<controls::TLabel3D*>(One(window.get(), name));
        // No expected caption is "?", so the caller's comparison fails with the label's name
        // instead of crashing.
        return l ? l->Caption() : QStringLiteral("?");
    }

    // Also the way to the live battle and cavalry panels, whose values the tests below overwrite.
    std::unique_ptr<GameDialogs> dialogs;
};

// No battle is started, so the parts have to exist as soon as the window and its dialogs are
// built. The search starts at the window itself, which means each of these names must be unique in
// the whole window and not just in its panel.
TEST(FormParts, EveryPartOfTheBattlePanelsIsThereUnderItsName) {
    ExpectTheTableNames("BattlePanel", kBattlePartNames, kBattleParts);
    ExpectTheTableNames("CavBtlPanel", kCavalryPartNames, kCavalryParts);
    PartsWindow w;
    for (const auto& p : kBattleParts) EXPECT_NE(w.One(w.window.get(), p.name), nullptr) << p.name;
    for (const auto& p : kCavalryParts) EXPECT_NE(w.One(w.window.get(), p.name), nullptr) << p.name;
}

// Every value label of the battle panel shows its value, and shows the new
// one when it changes; each label has a value of its own, so that two
// labels swapped, or one left behind, show.
TEST(FormParts, EveryLabelOfTheBattlePanelFollowsItsValue) {
    PartsWindow w;
    HeadlessGame& g = *w.game;
    // Sets up the smallest battle: a corps and a division of each side on hex (10, 10), both
    // divisions in contact.
    testing::NameLeader(g, 1, "Lannes");
    testing::NameLeader(g, 2, "Tauentzien");
    testing::PlaceCorps(g, 1, kFrance, 10, 10);
    testing::PlaceCorps(g, 2, kPrussia, 10, 10);
    testing::PlaceDiv(g, 1, kFrance, 10, 10, 1, kInfantry, 20).InContact = 1;
    testing::PlaceDiv(g, 3, kPrussia, 10, 10, 2, kInfantry, 20).InContact = 1;
    g.vars.Phase = kPhaseCombat;
    // Without a battle the step posted below would have nothing to show, so the test stops here.
    ASSERT_TRUE(DetectBattles(g));
    g.vars.CurrentBattle = 0;
    // Posted to the dispatcher so that the step runs as one of its handlers. The panel is read on
    // the next line with no event loop in between, so the step must have opened it by the time
    // Post returns.
    g.dispatcher.Post([&] { CombatPhaseStep(g); });
    BattlePanel* b = w.dialogs->battlePanel();
    // An ASSERT, because the loops below write through this pointer.
    ASSERT_NE(b, nullptr);
    // Indexed by side and then by arm, in the order infantry, cavalry, artillery, to match
    // strength[j][i] and losses[j][i] of the panel.
    const char* strength[2][3] = {{"BtlInfStrLbl1", "BtlCavStrLbl1", "BtlArtyStrLbl1"},
                                  {"BtlInfStrLbl2", "BtlCavStrLbl2", "BtlArtyStrLbl2"}};
    const char* losses[2][3] = {{"BtlInfLostLbl1", "BtlCavLostLbl1", "BtlArtyLostLbl1"},
                                {"BtlInfLostLbl2", "BtlCavLostLbl2", "BtlArtyLostLbl2"}};
    // The second pass gives every label a new value, so a label that is filled once and never
    // updated fails at 200.
    for (const int base : {100, 200}) {
        for (int j = 0; j < 2; ++j) {
            b->sideLbl[j] = "Side" + std::to_string(base + j);
            b->leaderLbl[j] = "Leader" + std::to_string(base + j);
            for (int i = 0; i < 3; ++i) {
                // With base 100 the strengths are 100 to 102 for the first side and 110 to 112 for
                // the second.
                b->strength[j][i] = base + 10 * j + i;
                // The offset of 50 keeps losses clear of strengths: 150 to 152 and 160 to 162 for
                // base 100. The highest number of that pass, 162, is still below the 200 where the
                // next begins.
                b->losses[j][i] = base + 50 + 10 * j + i;
            }
        }
        b->btlTypeLbl = "Type" + std::to_string(base);
        // The values were written straight into the panel, so this call is what has to carry them
        // to the labels.
        w.dialogs->RefreshBattlePanel();
        EXPECT_EQ(w.Caption("SideLbl1"), QString("Side%1").arg(base));
        EXPECT_EQ(w.Caption("SideLbl2"), QString("Side%1").arg(base + 1));
        EXPECT_EQ(w.Caption("LdrSide1Lbl"), QString("Leader%1").arg(base));
        EXPECT_EQ(w.Caption("LdrSide2Lbl"), QString("Leader%1").arg(base + 1));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // The name goes into the message because the numbers alone do not say which of the
                // twelve labels is wrong.
                EXPECT_EQ(w.Caption(strength[j][i]), QString::number(base + 10 * j + i)) << strength[j][i];
                EXPECT_EQ(w.Caption(losses[j][i]), QString::number(base + 50 + 10 * j + i)) << losses[j][i];
            }
        // BtlTypeLbl is not among kBattleParts, so its presence under that name is checked only
        // here.
        EXPECT_EQ(w.Caption("BtlTypeLbl"), QString("Type%1").arg(base));
    }
}

TEST(FormParts, EveryLabelOfTheCavalryPanelFollowsItsValue) {
    PartsWindow w;
    HeadlessGame& g = *w.game;
    CavalryBattleValues v;
    // The other values stay at their defaults, as the loop below replaces what the panel shows.
    v.winner = kFrance;
    // g.frontend is the QtFrontend that FixtureWindow attached, the same one the dialogs were made
    // with, so the call reaches their cavalry panel.
    g.dispatcher.Post([&] { g.frontend->ShowCavalryBattle(g, v); });
    CavalryBattlePanel* c = w.dialogs->cavalryPanel();
    ASSERT_NE(c, nullptr);
    // Each row follows the order of the five numbers in shown[j]; a name moved here would be
    // compared with its neighbour's value.
    const char* names[2][5] = {{"CavBtlSd1Str", "CavBtlSd1Lost", "CavBtlQualLbl1", "CavBtlMrlLbl1", "CavBtlFtgLbl1"},
                               {"CavBtlSd2Str", "CavBtlSd2Lost", "CavBtlQualLbl2", "CavBtlMrlLbl2", "CavBtlFtgLbl2"}};
    for (const int base : {10, 40}) {
        for (int j = 0; j < 2; ++j) {
            c->sideName[j] = "Side" + std::to_string(base + j);
            // Five consecutive numbers for each side: base 10 gives 10 to 14 and 15 to 19, base 40
            // gives 40 to 44 and 45 to 49, so no number is used twice.
            c->shown[j] = {base + 5 * j, base + 5 * j + 1, base + 5 * j + 2, base + 5 * j + 3, base + 5 * j + 4};
        }
        w.dialogs->RefreshCavalryPanel();
        EXPECT_EQ(w.Caption("CavBtlTxt1"), QString("Side%1").arg(base));
        EXPECT_EQ(w.Caption("CavBtlTxt2"), QString("Side%1").arg(base + 1));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Caption(names[j][i]), QString::number(base + 5 * j + i)) << names[j][i];
    }
}

// Every dialog has every part of its form under the name written out above.
TEST(FormParts, EveryPartOfEveryDialogIsThereUnderItsName) {
    PartsWindow w;
    HeadlessGame& g = *w.game;
    // Army, corps and division 1 share a hex, and the army and the division are selected before
    // any dialog opens, so that a dialog about the selection finds one.
    testing::PlaceArmy(g, 1, kFrance, 10, 10);
    testing::PlaceCorps(g, 1, kFrance, 10, 10);
    testing::PlaceDiv(g, 1, kFrance, 10, 10, 1);
    g.vars.SelectedArmy = 1;
    g.vars.SelectedDivision = 1;
    // The tables are compared before any dialog is opened, so a wrong entry is reported even if
    // its form does not come up.
    ExpectTheTableNames("THospDepForm", kTownDialogPartNames, kTownDialogParts);
    ExpectTheTableNames("THQAttachForm", kAttachPartNames, kAttachParts);
    ExpectTheTableNames("TSupplyStatus", kSupplyStatusPartNames, kSupplyStatusParts);
    ExpectTheTableNames("TDvnTransferForm", kTransferPartNames, kTransferParts);
    ExpectTheTableNames("TFindFormation", kFindPartNames, kFindParts);
    ExpectTheTableNames("TGameParaForm", kSettingsPartNames, kSettingsParts);
    KorvanneWindow& win = *w.window;
    const struct {
        const char* form;
        // Must not return before the dialog has been shown and closed, because the loop reads its
        // result straight afterwards.
        std::function<void()> open;
        std::vector<const char*> parts;
    } cases[] = {
        {"THospDepForm", [&] { win.RunDialog(WindowDialog::HospitalTown); }, NamesOf(kTownDialogParts)},
        {"THQAttachForm", [&] { win.RunDialog(WindowDialog::AttachToCorps); }, NamesOf(kAttachParts)},
        {"TSupplyStatus", [&] { win.RunDialog(WindowDialog::SupplyStatus); }, NamesOf(kSupplyStatusParts)},
        {"TDvnTransferForm", [&] { win.RunDialog(WindowDialog::DivisionTransfer); }, NamesOf(kTransferParts)},
        {"TFindFormation", [&] { win.ChooseFormation(kFindCorps); }, NamesOf(kFindParts)},
        {"TGameParaForm", [&] { win.RunDialog(WindowDialog::GameSettings); }, NamesOf(kSettingsParts)},
    };
    for (const auto& c : cases) {
        bool opened = false;
        // Registered before the dialog is opened, since open does not come back until it is
        // closed. The callback refers to variables of this pass of the loop, which outlive that
        // call.
        testing::WhenOpenIn(w.window.get(), c.form, [&](QWidget* d) {
            opened = true;
            // Searched under the dialog and not under the window, because names such as
            // LabelEffect1 and OKBtn belong to several forms.
            for (const char* name : c.parts) EXPECT_NE(w.One(d, name), nullptr) << c.form << "." << name;
            // Closes the dialog as a player would, which lets open return and the next case begin.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        c.open();
        // If the dialog never came up, the callback and its checks would not have run at all; this
        // keeps such a case from passing.
        EXPECT_TRUE(opened) << c.form;
    }
}

TEST(FormParts, ADialogFramedOverTheMapWithoutItsBackdropFailsLoudly) {
    PartsWindow w;
    // A bare panel, given none of the parts that a dialog's own form would build on it.
    auto* panel = new FramePanel;
    EXPECT_THROW(w.window->RunFramedDialog(DialogForm::TFindFormation, panel), std::logic_error);
    // The refused call must leave no modal level behind, or the window would go on counting a
    // dialog that is not there.
    EXPECT_EQ(w.window->ModalDepth(), 0);
}

}  // namespace
}  // namespace korvanne
