// The bottom panel's panes and their order buttons: what each label shows at
// each fog level, which pane and row is visible in each mode, and what each
// button drafts.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine/slots.h"
#include "operations/panes.h"
#include "tests/operations/panes_support.h"

namespace korvanne {
namespace {

using testing::RecordingPaneWindow;

// Each test opens panes on a small campaign and reads the labels back through at(). The corps has
// different true and reported values in most fields, so a label shows which of the two it was
// filled from.
struct PanesTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    RecordingPaneWindow w;
    std::unique_ptr<Panes> p;

    void SetUp() override {
        g->vars.LocalSide = kFrance;
        g->vars.Phase = kPhaseOrders;
        side(*g, kFrance).FogLevel = kFogMinimal;
        // The Prussian side needs its own fog level because one test makes Prussia the local side
        // and still expects true values.
        side(*g, kPrussia).FogLevel = kFogMinimal;
        // The commanders use leaders 19 and 18, since PlaceCorps gives corps 1 and 2 the leaders
        // with their own numbers.
        testing::PlaceArmy(*g, 1, kFrance, 10, 5).Leader = 19;
        testing::PlaceArmy(*g, 2, kPrussia, 30, 5).Leader = 18;
        testing::NameLeader(*g, 19, "Napoleon");
        testing::NameLeader(*g, 18, "Brunswick");
        // Named before the corps are placed, so PlaceCorps keeps these names.
        testing::NameLeader(*g, 1, "Davout");
        testing::NameLeader(*g, 2, "Hohenlohe");
        testing::PlaceTown(*g, 5, kFrance, 12, 12, "Naumburg");
        testing::PlaceTown(*g, 6, kFrance, 14, 12, "Jena");
        TCorpsRec& k = testing::PlaceCorps(*g, 1, kFrance, 10, 10);
        k.Supplies = 40;
        k.AvgFatigue = 7;
        k.AvgMorale = 4;
        k.Infantry = 200;
        k.Cavalry = 30;
        k.Artillery = 12;
        k.CommandHits = 2;
        k.Stragglers = 9;
        k.Wounded = 11;
        // Town 5 is Naumburg, while the reported supply town further down is 0. The label
        // therefore changes between fog levels from a town name to the word for no depot.
        k.SupplyTown = 5;
        k.RetreatTown = 6;
        k.Stance = kStanceEngage;
        k.Urgency = 7;
        k.DestX[0] = 20;
        k.DestY[0] = 21;
        k.ToTheGuns = 1;
        // What the couriers last reported.
        k.ReportedSupplies = 33;
        k.ReportedFatigue = 3;
        k.ReportedMorale = 1;
        k.ReportedInfantry = 180;
        k.ReportedCavalry = 25;
        k.ReportedArtillery = 10;
        k.ReportedCommandHits = 1;
        k.ReportedSupplyTown = 0;
        k.ReportedToTheGuns = 0;
        testing::PlaceCorps(*g, 2, kPrussia, 30, 10);
        // The reported losses add up to 300 stragglers and 30 wounded over the two divisions.
        // These sums differ from the 9 and 11 held by the corps itself.
        for (int d = 1; d <= 2; ++d) {
            TDivisionRec& v = testing::PlaceDiv(*g, d, kFrance, 10, 10, 1);
            v.ReportedStragglers = static_cast<u16>(d * 100);
            v.ReportedWounded = static_cast<u16>(d * 10);
        }
        // A division of another corps counts in no sum.
        testing::PlaceDiv(*g, 3, kFrance, 10, 10, 2).ReportedStragglers = 5000;
        // Created last, once the campaign it works on is in place.
        p = std::make_unique<Panes>(*g, w);
    }
    // Changes only the French level, which is the one that counts while France is the local side.
    void Fog(int level) { side(*g, kFrance).FogLevel = static_cast<u16>(level); }
    std::string T(PaneId id) { return p->at(id).text; }
    // Sets the number and the flag together, because the send button needs both. Calling it again
    // refills the pane from the record, which the tests rely on after they change a field.
    void SelectCorps(int k) {
        g->vars.SelectedCorps = static_cast<u16>(k);
        g->vars.CorpsSelected = 1;
        p->OpenPane(BottomPanelMode::Corps);
    }
    // The same for a division: number, flag, then the pane.
    void SelectDivision(int d) {
        g->vars.SelectedDivision = static_cast<u16>(d);
        g->vars.DivisionSelected = 1;
        p->OpenPane(BottomPanelMode::Division);
    }
};

// Each table has five words, for 0 to 4. Postures and corps orders share some words but differ at
// 0 ("Rout" and "Shattered") and at 2 ("Defend" and "Hold").
TEST(PaneTexts, WordsOfEachValueAndNoneOutside) {
    const char* morale[] = {"Shattered", "Wavering", "Brittle", "Steady", "Confident"};
    const char* quality[] = {"Raw", "Regular", "Veteran", "Elite", "Crack"};
    const char* posture[] = {"Rout", "Fallback", "Defend", "Engage", "Screen"};
    const char* stance[] = {"Shattered", "Fallback", "Hold", "Engage", "Screen"};
    for (int v = 0; v <= 4; ++v) {
        EXPECT_EQ(MoraleText(v), morale[v]);
        EXPECT_EQ(QualityText(v), quality[v]);
        EXPECT_EQ(PostureText(v), posture[v]);
        EXPECT_EQ(CorpsOrderText(v), stance[v]);
    }
    // One below the range, one above it, and the largest byte.
    for (int v : {-1, 5, 255}) {
        EXPECT_EQ(MoraleText(v), "");
        EXPECT_EQ(CorpsOrderText(v), "");
    }
}

// Fresh runs from 0 to 4, Tired from 5 to 9 and Exhausted from 10 to 100. Anything above has no
// word, up to the largest 16-bit value.
TEST(PaneTexts, FatigueWordsAtTheirBoundaries) {
    const struct {
        int fatigue;
        const char* word;
    } cases[] = {{0, "Fresh"},      {4, "Fresh"},      {5, "Tired"}, {9, "Tired"},
                 {10, "Exhausted"}, {100, "Exhausted"}, {101, ""},   {65535, ""}};
    for (const auto& c : cases) EXPECT_EQ(FatigueText(c.fatigue), c.word) << c.fatigue;
}

// All modes run on one Panes object, one after the other, so each must also hide what the mode
// before it showed.
TEST_F(PanesTest, PanelModesShowOnePaneAndTheirRows) {
    struct Case {
        int mode;
        bool deploying;
        std::optional<PaneId> pane;   // nothing: none
        bool extraLabels, armyRow, corpsRow, freeDeploy;
    } cases[] = {
        {0, false, std::nullopt, true, false, false, false},
        {1, false, PaneId::AHQPanel, false, true, false, false},
        {2, false, PaneId::CHQPanel, false, false, true, false},
        {2, true, PaneId::CHQPanel, false, false, false, true},
        {3, false, PaneId::BrigadePanel, false, false, false, false},
        {4, false, PaneId::DisplayPanel, true, false, false, false},
        {5, false, PaneId::DisplayPanel, true, false, false, false},
        {6, false, PaneId::BattlePanel, true, false, false, false},
        {7, false, PaneId::CavBtlPanel, true, false, false, false},
        {9, false, std::nullopt, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Written on every pass, so the one deployment case does not carry over to the next mode.
        g->vars.DeploymentPhase = c.deploying ? 1 : 0;
        // Plants an old text and two visible rows, so that clearing and hiding can be seen.
        // Without this a mode that did nothing would pass.
        p->item(PaneId::DisplayText1).text = "old";
        p->item(PaneId::BrgdBtnPanel).shown = true;
        p->item(PaneId::DvnOrdersPanel).shown = true;
        p->SetPanelMode(static_cast<BottomPanelMode>(c.mode));   // 9: beyond the names
        // Comparing an empty optional with a pane gives false, so modes without a pane expect all
        // six to be hidden.
        for (PaneId n : {PaneId::AHQPanel, PaneId::CHQPanel, PaneId::BrigadePanel, PaneId::DisplayPanel,
                         PaneId::BattlePanel, PaneId::CavBtlPanel})
            EXPECT_EQ(p->at(n).shown, c.pane == n) << static_cast<int>(n);
        EXPECT_EQ(p->at(PaneId::DisplayText1).shown, c.extraLabels);
        if (c.extraLabels) {
            EXPECT_EQ(T(PaneId::DisplayText1), "");
        }
        EXPECT_EQ(p->at(PaneId::ArmyBtnPanel).shown, c.armyRow);
        // Mode 3 leaves the division's row to the division pane.
        EXPECT_EQ(p->at(PaneId::BrgdBtnPanel).shown, c.mode == 3);
        // The division's order row is not checked in modes 0 and 9.
        if (c.mode != 0 && c.mode != 9) {
            EXPECT_FALSE(p->at(PaneId::DvnOrdersPanel).shown);
        }
        EXPECT_EQ(p->at(PaneId::CorpsBtnPanel).shown, c.corpsRow);
        if (c.mode == 2) {
            EXPECT_EQ(p->at(PaneId::FreeDeployBtn).shown, c.freeDeploy);
            // Entering the corps mode also puts back the rest button's starting caption.
            EXPECT_EQ(T(PaneId::CHQRestBtn), "Rest next day");
        }
    }
}

// Both lower fog levels must give the same pane, filled from the corps' true values: 40 supplies
// and not the reported 33, 9 stragglers and not the 300 its divisions reported.
TEST_F(PanesTest, CorpsPaneTrueValuesAtFogOneAndTwo) {
    for (int fog : {1, 2}) {
        SCOPED_TRACE(fog);
        Fog(fog);
        SelectCorps(1);
        const struct {
            PaneId label;
            const char* text;
        } want[] = {{PaneId::CorpsText0, "Davout"}, {PaneId::CorpsText1, "Naumburg"}, {PaneId::CorpsText2, "40"},
                    {PaneId::CorpsText4, "7"},      {PaneId::CorpsText7, "Confident"}, {PaneId::CorpsText3, "200"},
                    {PaneId::CorpsText5, "30"},     {PaneId::CorpsText6, "12"},        {PaneId::CorpsText11, "2"},
                    {PaneId::CorpsText8, "9"},      {PaneId::CorpsText10, "11"},       {PaneId::CorpsText9, "20,21"},
                    {PaneId::CorpsText12, "Jena"},  {PaneId::CorpsText13, "Engage"}};
        for (const auto& c : want) EXPECT_EQ(T(c.label), c.text) << static_cast<int>(c.label);
        EXPECT_TRUE(p->at(PaneId::CorpsToTheGunsBox).checked);
        // This box only displays the standing order, so it is disabled. The box for drafting is a
        // separate one, CHQToTheGunsBox.
        EXPECT_FALSE(p->at(PaneId::CorpsToTheGunsBox).enabled);
        // The track starts at 7, the corps' standing urgency.
        EXPECT_EQ(p->at(PaneId::PriorityTrack).value, 7);
        EXPECT_TRUE(p->at(PaneId::CorpsBtnPanel).shown);
        // Opening a pane also drops any target choice on the map.
        EXPECT_EQ(w.targetMode, MapTarget::None);
        EXPECT_EQ(w.pointer, kPointerNormal);
    }
}

// At full fog the strengths, supplies and morale come from the last report, and the losses are the
// sums of the divisions' reports: 100 + 200 stragglers and 10 + 20 wounded. Leader, destination,
// retreat town and stance have no reported value here and stay true.
TEST_F(PanesTest, CorpsPaneReportedValuesAtFullFog) {
    Fog(3);
    SelectCorps(1);
    const struct {
        PaneId label;
        const char* text;
    } want[] = {{PaneId::CorpsText0, "Davout"}, {PaneId::CorpsText1, "Foraging"}, {PaneId::CorpsText2, "33"},
                {PaneId::CorpsText4, "3"},      {PaneId::CorpsText7, "Wavering"}, {PaneId::CorpsText3, "180"},
                {PaneId::CorpsText5, "25"},     {PaneId::CorpsText6, "10"},       {PaneId::CorpsText11, "1"},
                {PaneId::CorpsText8, "300"},    {PaneId::CorpsText10, "30"},      {PaneId::CorpsText9, "20,21"},
                {PaneId::CorpsText12, "Jena"},  {PaneId::CorpsText13, "Engage"}};
    for (const auto& c : want) EXPECT_EQ(T(c.label), c.text) << static_cast<int>(c.label);
    // The corps does have the order, but the report says 0, and the report is what shows.
    EXPECT_FALSE(p->at(PaneId::CorpsToTheGunsBox).checked);
}

// Three cases are kept apart: 0 gives a word for "none", a number beyond its table empties the
// label, and a morale or stance with no word leaves the old text standing.
TEST_F(PanesTest, CorpsPaneFallbacksAndReferencesOutOfRange) {
    TCorpsRec& k = corps(*g, 1);
    k.SupplyTown = 0;
    k.RetreatTown = 0;
    SelectCorps(1);
    EXPECT_EQ(T(PaneId::CorpsText1), "Foraging");
    EXPECT_EQ(T(PaneId::CorpsText12), "none");
    // A Prussian headquarters has no forage word.
    g->vars.LocalSide = kPrussia;
    // The corps is still French. The word depends on the local side and not on the owner of the
    // corps.
    SelectCorps(1);
    EXPECT_EQ(T(PaneId::CorpsText1), "No depot");
    // References beyond their tables leave their labels empty.
    k.SupplyTown = 89;
    k.RetreatTown = 200;
    k.Leader = 20;
    SelectCorps(1);
    EXPECT_EQ(T(PaneId::CorpsText1), "");
    EXPECT_EQ(T(PaneId::CorpsText12), "");
    EXPECT_EQ(T(PaneId::CorpsText0), "");
    // A morale or stance with no word keeps the label's text.
    k.AvgMorale = 9;
    k.Stance = 7;
    // The texts that remain come from the earlier fills, which had morale 4 and stance 3.
    SelectCorps(1);
    EXPECT_EQ(T(PaneId::CorpsText7), "Confident");
    EXPECT_EQ(T(PaneId::CorpsText13), "Engage");
}

// The corps row and the free deployment button take turns: in deployment only the button shows,
// and in the Orders Phase outside deployment only the row.
TEST_F(PanesTest, CorpsRowHiddenOutsideTheOrdersPhaseAndInDeployment) {
    g->vars.Phase = kPhaseMovement;
    SelectCorps(1);
    EXPECT_FALSE(p->at(PaneId::CorpsBtnPanel).shown);
    g->vars.Phase = kPhaseOrders;
    g->vars.DeploymentPhase = 1;
    SelectCorps(1);
    EXPECT_FALSE(p->at(PaneId::CorpsBtnPanel).shown);
    EXPECT_TRUE(p->at(PaneId::FreeDeployBtn).shown);
    // The first click counts because the deployment phase is on.
    p->FreeDeployBtnClick();
    EXPECT_EQ(w.deployPlacing, 1);
    // The Deployment Phase over, the pane filled again shows the row where
    // the button stood, and a click of the button that comes late arms
    // nothing.
    g->vars.DeploymentPhase = 0;
    SelectCorps(1);
    EXPECT_TRUE(p->at(PaneId::CorpsBtnPanel).shown);
    EXPECT_FALSE(p->at(PaneId::FreeDeployBtn).shown);
    // The count stays at 1, so the click handler checks the phase itself and does not rely on the
    // button being hidden.
    p->FreeDeployBtnClick();
    EXPECT_EQ(w.deployPlacing, 1);
}

// The centre label's colour is red when the line of communication is broken; otherwise it is navy
// for army 1 and grey for army 2. A broken line also disables the supply and hospital buttons.
TEST_F(PanesTest, ArmyPane) {
    TArmyRec& a = army(*g, 1);
    a.AdminRating = 4;
    a.Replacements = 120;
    a.Supplied = 1;
    struct Case {
        int side, hospital, centre;
        bool supplied, locBroken;
        const char *hospitalText, *centreText;
        PaneColour colour;
    } cases[] = {
        {1, 5, 6, true, false, "Naumburg", "Jena", PaneColour::Navy},
        {2, 0, 0, true, false, "<none>", "<none>", PaneColour::Grey},
        {1, 89, 200, false, true, "<none>", "<none>", PaneColour::Red},
    };
    for (const Case& c : cases) {
        TArmyRec& r = army(*g, c.side);
        r.Hospital = static_cast<u8>(c.hospital);
        r.Centre = static_cast<u8>(c.centre);
        r.Supplied = c.supplied;
        r.LOCBroken = c.locBroken;
        g->vars.SelectedArmy = static_cast<u16>(c.side);
        p->OpenPane(BottomPanelMode::Army);
        // Opening the pane sets this flag itself, so the caller only has to choose the army
        // number.
        EXPECT_EQ(g->vars.ArmySelected, 1);
        EXPECT_EQ(T(PaneId::ArmyText0), c.side == 1 ? "Napoleon" : "Brunswick");
        EXPECT_EQ(T(PaneId::ArmyText2), c.locBroken ? "No" : "Yes");
        EXPECT_EQ(T(PaneId::ArmyText3), c.hospitalText);
        EXPECT_EQ(T(PaneId::ArmyText8), c.centreText);
        EXPECT_EQ(p->at(PaneId::ArmyText8).colour, c.colour);
        EXPECT_EQ(p->at(PaneId::AHQCallSplyBtn).enabled, !c.locBroken);
        EXPECT_EQ(p->at(PaneId::AHQHospitalBtn).enabled, !c.locBroken);
    }
    // The last case left army 1 with a broken line. The row of buttons must show all the same,
    // because it depends on the phase.
    g->vars.SelectedArmy = 1;
    p->OpenPane(BottomPanelMode::Army);
    EXPECT_EQ(T(PaneId::ArmyText1), "4");
    EXPECT_EQ(T(PaneId::ArmyText7), "120");
    EXPECT_TRUE(p->at(PaneId::ArmyBtnPanel).shown);
    g->vars.Phase = kPhaseMovement;
    p->OpenPane(BottomPanelMode::Army);
    EXPECT_FALSE(p->at(PaneId::ArmyBtnPanel).shown);
}

// Every value has a reported partner that differs from it, except quality and the objective, which
// are true at each level. The march route button goes with the true values and is hidden at full
// fog.
TEST_F(PanesTest, DivisionPaneAtEachFogLevel) {
    TDivisionRec& d = division(*g, 1);
    d.Name.Set("1st Division");
    d.Quality = 3;
    // Twelve falls in the Exhausted range, while the reported 5 is the lowest Tired value.
    d.Fatigue = 12;
    // The label answers the opposite question: 0 out of supply reads "Yes", and the reported 2
    // reads "No".
    d.OutOfSupply = 0;
    d.Morale = 4;
    d.Posture = kPostureEngage;
    d.ReportedFatigue = 5;
    d.ReportedOutOfSupply = 2;
    d.ReportedMorale = 2;
    d.ReportedPosture = kPostureFallback;
    d.ObjectiveX = 14;
    d.ObjectiveY = 12;
    struct Case {
        int fog;
        const char *fatigue, *supply, *morale, *posture;
        bool marchRoute;
    } cases[] = {
        {1, "Exhausted", "Yes", "Confident", "Engage", true},
        {2, "Exhausted", "Yes", "Confident", "Engage", true},
        {3, "Tired", "No", "Brittle", "Fallback", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fog);
        Fog(c.fog);
        SelectDivision(1);
        EXPECT_EQ(T(PaneId::BrgdText15), "1st Division(Davout)");
        EXPECT_EQ(T(PaneId::BrgdText2), "Elite");   // always the true quality
        EXPECT_EQ(T(PaneId::BrgdText4), c.fatigue);
        EXPECT_EQ(T(PaneId::BrgdText6), c.supply);
        EXPECT_EQ(T(PaneId::BrgdText7), c.morale);
        EXPECT_EQ(T(PaneId::BrgdText5), c.posture);
        // Jena stands on this cell, but the pane shows the coordinates where the order dialog
        // would show the town's name.
        EXPECT_EQ(T(PaneId::ObjctvTxt1), "14,12");
        EXPECT_TRUE(p->at(PaneId::ObjctvTxt1).shown);
        EXPECT_TRUE(p->at(PaneId::BrgdBtnPanel).shown);
        EXPECT_TRUE(p->at(PaneId::DvnTransferBtn).shown);
        EXPECT_TRUE(p->at(PaneId::DvnSetObjBtn).shown);
        EXPECT_EQ(p->at(PaneId::DvnMarchRouteBtn).shown, c.marchRoute);
    }
}

// Covers how the commander in brackets is found, when the objective is hidden, and when the button
// row shows.
TEST_F(PanesTest, DivisionPaneCommanderObjectiveAndRows) {
    TDivisionRec& d = division(*g, 1);
    // A division without a corps names its army's commander.
    d.Corps = 0;
    SelectDivision(1);
    EXPECT_EQ(T(PaneId::BrgdText15), "Division1(Napoleon)");
    // A corps beyond the table names nobody.
    d.Corps = 19;
    SelectDivision(1);
    // The whole label is empty, the division's own name included.
    EXPECT_EQ(T(PaneId::BrgdText15), "");
    d.Corps = 1;
    // Objectives at (0, 0) or off the play rectangle are hidden.
    g->header().PlayMaxX = 40;
    // A column of 0 is enough to hide an objective, even with a valid row. The cells (1, 1) and
    // (40, 32) are shown, and column 41 is past the edge set above.
    const struct {
        int x, y;
        bool shown;
    } objectives[] = {{0, 5, false}, {0, 0, false}, {41, 5, false}, {40, 32, true}, {1, 1, true}};
    for (const auto& o : objectives) {
        d.ObjectiveX = static_cast<u16>(o.x);
        d.ObjectiveY = static_cast<u16>(o.y);
        SelectDivision(1);
        EXPECT_EQ(p->at(PaneId::ObjctvTxt1).shown, o.shown) << o.x << "," << o.y;
        EXPECT_EQ(T(PaneId::ObjctvTxt1).empty(), !o.shown);
    }
    // Fatigue beyond 100 keeps the word it had.
    d.Fatigue = 3;
    SelectDivision(1);
    // The pane was filled with fatigue 3 just before, so "Fresh" is the text that 101 leaves in
    // place.
    d.Fatigue = 101;
    SelectDivision(1);
    EXPECT_EQ(T(PaneId::BrgdText4), "Fresh");
    // Outside the Orders Phase no button row shows.
    g->vars.Phase = kPhaseMovement;
    SelectDivision(1);
    EXPECT_FALSE(p->at(PaneId::BrgdBtnPanel).shown);
    EXPECT_FALSE(p->at(PaneId::DvnOrdersPanel).shown);
}

// Walks one Panes object through all three panes without leaving the movement phase, so a row
// opened by one pane would be caught in the next.
TEST_F(PanesTest, NoButtonRowOutsideTheOrdersPhase) {
    g->vars.Phase = kPhaseMovement;
    g->vars.SelectedArmy = 1;
    p->OpenPane(BottomPanelMode::Army);
    EXPECT_FALSE(p->at(PaneId::ArmyBtnPanel).shown);
    SelectCorps(1);
    EXPECT_FALSE(p->at(PaneId::CorpsBtnPanel).shown);
    SelectDivision(1);
    EXPECT_FALSE(p->at(PaneId::BrgdBtnPanel).shown);
    EXPECT_FALSE(p->at(PaneId::DvnOrdersPanel).shown);
}

// The extra pane uses the same labels for a train and for a town, so each fill has to write the
// captions as well as the values.
TEST_F(PanesTest, ExtraPaneForATrainAndATown) {
    TSupplyTrainRec& t = supplyTrain(*g, 4);
    t.Active = 1;
    t.Army = 1;
    t.Supplies = 75;
    struct Case {
        int kind, index;
        const char* dest;
    } cases[] = {{0, 5, "Naumburg"}, {1, 6, "Jena"}, {2, 1, "Davout"}, {1, 99, ""}, {2, 40, ""}};
    // Kinds 0 and 1 both look up a town, and kind 2 with index 1 gives "Davout". Index 99 or 40 is
    // beyond its table: only the destination is empty, and the supplies are still shown.
    for (const Case& c : cases) {
        t.DestKind = static_cast<u16>(c.kind);
        t.DestIndex = static_cast<u16>(c.index);
        p->ShowSupplyTrainInfo(4);
        EXPECT_EQ(p->mode(), BottomPanelMode::Extra);
        EXPECT_EQ(g->vars.SelectedSupplyTrain, 4);
        EXPECT_EQ(T(PaneId::DisplayText11), "Going to ");
        EXPECT_EQ(T(PaneId::DisplayText1), c.dest);
        EXPECT_EQ(T(PaneId::DisplayText12), "Supplies");
        EXPECT_EQ(T(PaneId::DisplayText2), "75");
    }
    // A train of no army shows its pane with empty labels.
    t.Army = 0;
    p->ShowSupplyTrainInfo(4);
    EXPECT_EQ(T(PaneId::DisplayText11), "");

    town(*g, 5).Value = 3;
    town(*g, 5).Supplies = 150;
    g->vars.SelectedTown = 5;
    // Unlike the train, which is passed by number, the town is taken from SelectedTown.
    p->ShowTownInfo();
    const std::pair<PaneId, const char*> want[] = {
        {PaneId::DisplayText11, "Name"}, {PaneId::DisplayText1, "Naumburg"}, {PaneId::DisplayText12, "Value"},
        {PaneId::DisplayText2, "3"},     {PaneId::DisplayText13, "Supplies"}, {PaneId::DisplayText3, "150"}};
    for (const auto& [id, text] : want) EXPECT_EQ(T(id), text);
    // Value labels get a dash while their captions become empty.
    p->ClearDisplayTexts();
    for (PaneId n : {PaneId::DisplayText1, PaneId::DisplayText2, PaneId::DisplayText3}) EXPECT_EQ(T(n), "-");
    for (PaneId n : {PaneId::DisplayText11, PaneId::DisplayText12, PaneId::DisplayText13}) EXPECT_EQ(T(n), "");
    // No town selected: nothing happens.
    p->SetPanelMode(BottomPanelMode::Corps);
    g->vars.SelectedTown = 0;
    // The mode was moved to Corps first, so that a switch back to the extra pane would be noticed.
    p->ShowTownInfo();
    EXPECT_EQ(p->mode(), BottomPanelMode::Corps);
}

// Each button puts the map into a target mode with its own pointer. Three of them also show a
// message and stop orders from being given until the choice is made.
TEST_F(PanesTest, TargetButtonsArmTheirModeAndPointer) {
    g->vars.SelectedArmy = 1;
    SelectCorps(1);
    // Values other than 0, so the check after the loop can tell that the buttons wiped the earlier
    // drafts.
    corps(*g, 1).DraftDestX = 9;
    corps(*g, 1).DraftRetreatTown = 6;
    g->vars.CanGiveOrders = 1;
    struct Case {
        void (Panes::*click)();
        MapTarget mode;
        MapPointer pointer;
        const char* message;
    } cases[] = {
        {&Panes::AHQSetObjBtnClick, MapTarget::Objective, kPointerArmyObjective, nullptr},
        {&Panes::SetObjectiveButtonClick, MapTarget::Objective, kPointerCorpsTarget, "Select objective."},
        {&Panes::CHQSetRetreatBtnClick, MapTarget::Retreat, kPointerCorpsTarget,
         "Select town to retreat on if defeated."},
        {&Panes::DvnObjBtnClick, MapTarget::Objective, kPointerDivisionObjective, "Set objective"},
    };
    for (const Case& c : cases) {
        (p.get()->*c.click)();
        EXPECT_EQ(w.targetMode, c.mode);
        EXPECT_EQ(w.pointer, c.pointer);
        // The army's button has no message in the table, so neither the text nor the flag is
        // checked for it.
        if (c.message) {
            EXPECT_EQ(g->ownedFrontend->Text(Label::MessageText), c.message);
            EXPECT_EQ(g->vars.CanGiveOrders, 0);
        }
    }
    // Choosing a new target starts from nothing: a click on either button drops the earlier draft
    // before the map is clicked.
    EXPECT_EQ(+corps(*g, 1).DraftDestX, 0);
    EXPECT_EQ(+corps(*g, 1).DraftRetreatTown, 0);
    // Opening a pane ends the mode and the pointer is normal again.
    SelectCorps(1);
    EXPECT_EQ(w.targetMode, MapTarget::None);
    EXPECT_EQ(w.pointer, kPointerNormal);
}

// The captions differ in their capitals: "Rest next day" is written when the pane opens, "Rest
// Next Day" when a click cancels the rest.
TEST_F(PanesTest, RestButtonTogglesAndEachPaneStartsCleared) {
    SelectCorps(1);
    p->CHQRestBtnClick();
    EXPECT_EQ(+corps(*g, 1).DraftRest, 1);
    EXPECT_EQ(T(PaneId::CHQRestBtn), "To Cancel Rest");
    p->CHQRestBtnClick();
    EXPECT_EQ(+corps(*g, 1).DraftRest, 0);
    EXPECT_EQ(T(PaneId::CHQRestBtn), "Rest Next Day");
    // Drafts a rest once more, so that opening the pane again has something to clear.
    p->CHQRestBtnClick();
    SelectCorps(1);
    EXPECT_EQ(+corps(*g, 1).DraftRest, 0);
    EXPECT_EQ(T(PaneId::CHQRestBtn), "Rest next day");
}

// Opening the pane keeps the drafted stance and the guns draft, whereas a drafted rest is cleared.
// A click must change both the record and the buttons.
TEST_F(PanesTest, CorpsPaneShowsTheDraftsAndAClickSetsThem) {
    TCorpsRec& k = corps(*g, 1);
    const struct {
        int stance;
        bool withdraw, hold, attack;
    } stances[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                   {3, false, false, true},  {4, false, false, false}};
    // Drafts 1 to 3 each check one button. 0 and 4 have no button here and leave all three
    // unchecked.
    for (const auto& s : stances) {
        k.DraftStance = static_cast<u16>(s.stance);
        SelectCorps(1);
        EXPECT_EQ(p->at(PaneId::CHQWithdrawBtn).checked, s.withdraw);
        EXPECT_EQ(p->at(PaneId::CHQHoldBtn).checked, s.hold);
        EXPECT_EQ(p->at(PaneId::CHQAttackBtn).checked, s.attack);
    }
    p->CHQHoldBtnClick();
    EXPECT_EQ(+k.DraftStance, kStanceHold);
    EXPECT_TRUE(p->at(PaneId::CHQHoldBtn).checked);
    p->CHQWithdrawBtnClick();
    EXPECT_EQ(+k.DraftStance, kStanceFallback);
    // At most one of the three is checked, so choosing Withdraw releases Hold.
    EXPECT_FALSE(p->at(PaneId::CHQHoldBtn).checked);
    p->CHQAttackBtnClick();
    EXPECT_EQ(+k.DraftStance, kStanceEngage);

    // A hidden "To the Guns" of 1 shows checked; one click clears it.
    k.DraftToTheGuns = 1;
    SelectCorps(1);
    EXPECT_TRUE(p->at(PaneId::CHQToTheGunsBox).checked);
    // The argument is the new state of the box, and the handler copies it to the draft.
    p->CHQToTheGunsBoxClick(false);
    EXPECT_EQ(+k.DraftToTheGuns, 0);
    EXPECT_FALSE(p->at(PaneId::CHQToTheGunsBox).checked);
    // The dialog is opened only to read its texts, so it is aborted. The same answer serves the
    // second send below.
    w.answer = testing::Abort();
    p->CHQSendOrdersBtnClick();
    EXPECT_EQ(w.dialogsRun, 1);
    EXPECT_EQ(w.text[8], "");
    // Checked again, the order dialog says so.
    SelectCorps(1);
    p->CHQToTheGunsBoxClick(true);
    EXPECT_EQ(+k.DraftToTheGuns, 1);
    p->CHQSendOrdersBtnClick();
    EXPECT_EQ(w.text[8], "March to the guns");
}

// The button needs both the flag and a number. The presses try a corps with no flag, a flag with
// corps 0, and a division with no flag.
TEST_F(PanesTest, SendWithNothingSelectedDoesNothing) {
    g->vars.CorpsSelected = 0;
    g->vars.SelectedCorps = 1;
    p->CHQSendOrdersBtnClick();
    g->vars.CorpsSelected = 1;
    g->vars.SelectedCorps = 0;
    p->CHQSendOrdersBtnClick();
    g->vars.DivisionSelected = 0;
    g->vars.SelectedDivision = 1;
    p->DvnSendOrdersBtnClick();
    EXPECT_EQ(w.dialogsRun, 0);
    EXPECT_EQ(testing::ActiveMessengers(*g), 0);
}

// Checks the whole path of a send: the track goes into the draft, the draft into the messenger,
// and afterwards the pane, the selections and the map mode are all reset.
TEST_F(PanesTest, CorpsSendTakesTheTrackAndClosesThePane) {
    SelectCorps(1);
    // Deliberately the wrong army. Sending must replace it with the army the corps belongs to.
    g->vars.SelectedArmy = 2;
    // Raised first, so the checks below can see them being cleared.
    g->vars.DivisionSelected = g->vars.ArmySelected = g->vars.CanGiveOrders = 1;
    // Replaces the 7 that the track had when the pane opened.
    p->PriorityTrackChange(3);
    w.answer = testing::Replace();
    p->CHQSendOrdersBtnClick();
    EXPECT_EQ(g->vars.SelectedArmy, 1);   // the corps' army
    EXPECT_EQ(+corps(*g, 1).DraftUrgency, 3);
    EXPECT_EQ(+messenger(*g, g->vars.DialogMessenger).Urgency, 3);
    EXPECT_EQ(p->mode(), BottomPanelMode::None);
    for (PaneId n : {PaneId::AHQPanel, PaneId::CHQPanel, PaneId::BrigadePanel, PaneId::DisplayPanel}) EXPECT_FALSE(p->at(n).shown);
    EXPECT_EQ(g->vars.CanGiveOrders, 0);
    EXPECT_EQ(g->vars.DivisionSelected, 0);
    EXPECT_EQ(g->vars.ArmySelected, 0);
    EXPECT_EQ(w.targetMode, MapTarget::None);
    EXPECT_EQ(w.pointer, kPointerNormal);
    // The track holds 1..9.
    p->PriorityTrackChange(0);
    // The lowest value is 1 here, whereas the division's urgency box goes down to 0.
    EXPECT_EQ(p->at(PaneId::PriorityTrack).value, 1);
    p->PriorityTrackChange(12);
    EXPECT_EQ(p->at(PaneId::PriorityTrack).value, 9);
}

// Goes through both rows of the division pane: the first opens the order row, the order row
// drafts, and sending closes the pane.
TEST_F(PanesTest, DivisionRowsDraftAndSend) {
    TDivisionRec& d = division(*g, 1);
    SelectDivision(1);
    p->DvnSetObjctvBtnClick();
    EXPECT_TRUE(p->at(PaneId::DvnOrdersPanel).shown);
    EXPECT_FALSE(p->at(PaneId::BrgdBtnPanel).shown);
    // PlaceDiv makes infantry by default, and only cavalry is offered the screen button. The arm
    // is looked up on each click, so the second click shows it.
    EXPECT_FALSE(p->at(PaneId::DvnScreenBtn).shown);
    d.Arm = kCavalry;
    p->DvnSetObjctvBtnClick();
    EXPECT_TRUE(p->at(PaneId::DvnScreenBtn).shown);

    struct Case {
        void (Panes::*click)();
        int posture;
    } cases[] = {{&Panes::DvnFallbackBtnClick, 1}, {&Panes::DvnHoldBtnClick, 2},
                 {&Panes::DvnEngageBtnClick, 3},   {&Panes::DvnScreenBtnClick, 4}};
    // The drafted numbers are those of the posture words, from 1 for Fallback to 4 for Screen.
    for (const Case& c : cases) {
        (p.get()->*c.click)();
        EXPECT_EQ(+d.DraftPosture, c.posture);
    }
    p->DvnMarchRouteBtnClick();
    EXPECT_EQ(w.marchRouteOnce, 1);

    // The urgency box holds 0..9: a typed 300 is 9, never its low byte.
    p->DvnUrgencyChange(300);
    EXPECT_EQ(p->at(PaneId::DvnUrgency).value, 9);
    p->DvnUrgencyChange(-4);
    EXPECT_EQ(p->at(PaneId::DvnUrgency).value, 0);
    // Entered again so that the send starts from an excessive number. The draft and the messenger
    // must both hold 9, where the low byte of 300 would be 44.
    p->DvnUrgencyChange(300);
    d.DraftObjectiveX = 12;
    d.DraftObjectiveY = 12;
    w.answer = testing::Replace();
    // Raised so that the send can be seen to clear the corps selection as well.
    g->vars.CorpsSelected = 1;
    p->DvnSendOrdersBtnClick();
    const TMessengerRec& m = messenger(*g, g->vars.DialogMessenger);
    EXPECT_EQ(m.Urgency, 9);
    EXPECT_EQ(m.Division, 1);
    EXPECT_EQ(+d.DraftUrgency, 9);
    EXPECT_FALSE(p->at(PaneId::DvnOrdersPanel).shown);
    EXPECT_EQ(g->vars.CorpsSelected, 0);
    EXPECT_EQ(p->mode(), BottomPanelMode::None);
}

// Each button opens one dialog and takes the next scripted answer, so the order of the clicks must
// match the list of answers.
TEST_F(PanesTest, ArmyButtonsOpenTheirDialogs) {
    g->vars.SelectedArmy = 1;
    // The first four answers close the four army dialogs. Then come the three for attaching: 4 is
    // accepted, 0 is no choice, and 25 is no corps.
    g->ownedFrontend->answers = {"0", "0", "0", "0", "4", "0", "25"};
    p->AHQCallSplyBtnClick();
    p->AHQHospitalBtnClick();
    p->AHQBurnDepotBtnClick();
    p->AHQSetLOCBtnClick();
    p->AttachToCorpsBtnClick();
    // This fixture places no corps 4, yet the number is accepted.
    EXPECT_EQ(+army(*g, 1).AttachedCorps, 4);
    // Left without a choice, or with no corps, the attachment stays.
    p->AttachToCorpsBtnClick();
    p->AttachToCorpsBtnClick();
    EXPECT_EQ(+army(*g, 1).AttachedCorps, 4);
    const auto lines = g->ownedFrontend->Lines("dialog: ");
    // The two attempts that changed nothing still opened their dialogs, so seven are recorded. The
    // fifth, at index 4, is the first attachment.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "dialog: TSupplyStatus -> 0");
    EXPECT_EQ(lines[4], "dialog: AttachToCorps -> 4");
}

}  // namespace
}  // namespace korvanne
