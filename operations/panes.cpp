/*
 * Keeps the state of the bottom panel as a map of pane items and changes it in answer to
 * selections and button clicks. OpenPane first sets the mode, which decides the visible pane and
 * resets rows and labels, and then fills the pane from the unit selected in the game variables;
 * the order matters because the filling refines what the mode has set. Order buttons write into
 * the draft fields of the selected corps or division, or arm a map target through the window. The
 * two Send Orders handlers copy the urgency into the draft, call the order dialog's functions and
 * close the pane.
 */
#include "operations/panes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <stdexcept>

#include "engine/local_side.h"
#include "engine/phase.h"
#include "engine/valid.h"
#include "operations/order_dialog.h"

namespace korvanne {

namespace {

// Each table is indexed by the value stored in the unit's record, so the order of the words
// matters: morale 2 reads "Brittle". Posture and corps stance have separate tables because their
// words differ, for instance at 0 and 2.
const char* const kMorale[] = {"Shattered", "Wavering", "Brittle", "Steady", "Confident"};
const char* const kQuality[] = {"Raw", "Regular", "Veteran", "Elite", "Crack"};
const char* const kPosture[] = {"Rout", "Fallback", "Defend", "Engage", "Screen"};
const char* const kCorpsOrder[] = {"Shattered", "Fallback", "Hold", "Engage", "Screen"};

// Taking the table as a reference to exactly five entries ties its length to the 0..4 test: a
// table of another size does not compile. A value such as 5 gives an empty text instead of reading
// past the end.
std::string Word(const char* const (&words)[5], int v) { return v >= 0 && v <= 4 ? words[v] : ""; }

// The panes, the extra pane's six labels and the button rows.
constexpr PaneId kPaneNames[] = {PaneId::AHQPanel, PaneId::CHQPanel, PaneId::BrigadePanel, PaneId::DisplayPanel, PaneId::BattlePanel,
                                  PaneId::CavBtlPanel};
constexpr PaneId kDisplayLabels[] = {PaneId::DisplayText11, PaneId::DisplayText1, PaneId::DisplayText12,
                                      PaneId::DisplayText2,  PaneId::DisplayText13, PaneId::DisplayText3};

// An invalid number gives an empty name, so callers can pass a reference straight from a record
// without testing it first.
std::string LeaderName(const Game& g, int l) { return ValidLeader(l) ? leader(g, l).Name.Str() : ""; }
std::string TownName(const Game& g, int t) { return ValidTown(t) ? town(g, t).Name.Str() : ""; }

// The limits come from the game header and are inclusive on all four sides, so a hex on the border
// of the play area counts as in play.
bool InPlay(const Game& g, int x, int y) {
    const TGameHeader& h = g.header();
    return x >= h.PlayMinX && x <= h.PlayMaxX && y >= h.PlayMinY && y <= h.PlayMaxY;
}

bool OrdersPhase(const Game& g) { return g.vars.Phase == kPhaseOrders; }

}  // namespace

std::string MoraleText(int v) { return Word(kMorale, v); }
std::string QualityText(int v) { return Word(kQuality, v); }
std::string PostureText(int v) { return Word(kPosture, v); }
std::string CorpsOrderText(int v) { return Word(kCorpsOrder, v); }

// The bands are tested from below, so each test needs only its upper limit: 4 is "Fresh", 5 and 9
// are "Tired", 10 and 100 are "Exhausted". Negative values and values from 101 up give no text.
std::string FatigueText(int f) {
    if (f < 0) return "";
    if (f < 5) return "Fresh";
    if (f < 10) return "Tired";
    if (f <= 100) return "Exhausted";
    return "";
}

Panes::Panes(Game& g, PaneWindow& w) : g_(g), w_(w) {
    // The fixed captions and the states of the design.
    item(PaneId::CHQRestBtn).text = "Rest next day";
    // This box only displays whether the corps has the instruction, so it cannot be clicked. The
    // box the player changes for the next order is CHQToTheGunsBox below.
    item(PaneId::CorpsToTheGunsBox).enabled = false;
    item(PaneId::CorpsToTheGunsBox).text = "To the Guns";
    item(PaneId::CHQToTheGunsBox).text = "To the Guns";
    item(PaneId::PriorityTrack).value = 5;
    item(PaneId::DvnUrgency).value = 0;
    item(PaneId::BrgdText15).colour = PaneColour::White;
    for (PaneId n : {PaneId::BrgdBtnPanel, PaneId::DvnOrdersPanel, PaneId::FreeDeployBtn, PaneId::ObjctvTxt1}) item(n).shown = false;
    for (PaneId n : kPaneNames) item(n).shown = false;
    // Comes last so that the rows and labels start in the same state that closing a pane later
    // produces.
    SetPanelMode(BottomPanelMode::None);
}

// Unlike item(), this never creates an entry, so asking for a component that has not been set yet
// throws instead of returning defaults.
const PaneItem& Panes::at(PaneId id) const {
    const auto it = items_.find(id);
    if (it == items_.end()) throw std::out_of_range("no pane item " + std::to_string(static_cast<int>(id)));
    return it->second;
}

void Panes::SetText(PaneId id, std::string_view text) { item(id).text = std::string(text); }
void Panes::ShowRow(PaneId id, bool shown) { item(id).shown = shown; }

void Panes::EndTarget() { w_.SetMapTarget(MapTarget::None, kPointerNormal); }

// Pending events are processed before this returns, so a handler should have stored its own state
// changes before calling it.
void Panes::Repaint() {
    g_.frontend->Repaint();
    g_.frontend->ProcessPendingEvents();
}

void Panes::HideDisplayTexts() {
    for (PaneId n : kDisplayLabels) item(n).shown = false;
}

// Showing the labels also empties them. Texts for the extra pane must therefore be set after this
// has run, which is why ShowSupplyTrainInfo and ShowTownInfo change the mode first.
void Panes::ShowDisplayTexts() {
    for (PaneId n : kDisplayLabels) {
        item(n).shown = true;
        item(n).text.clear();
    }
}

// The three value labels get a dash and the three captions become empty; whether they are shown
// does not change.
void Panes::ClearDisplayTexts() {
    for (PaneId n : {PaneId::DisplayText1, PaneId::DisplayText2, PaneId::DisplayText3}) SetText(n, "-");
    for (PaneId n : {PaneId::DisplayText11, PaneId::DisplayText12, PaneId::DisplayText13}) SetText(n, "");
}

// Works in two steps: it picks the one pane belonging to the mode, then sets the button rows and
// extra labels to that mode's starting state. It reads no unit record, so values on the army,
// corps and division panes stay as they were until a Fill method runs.
void Panes::SetPanelMode(BottomPanelMode mode) {
    std::optional<PaneId> shown;
    switch (mode) {
        case BottomPanelMode::Army: shown = PaneId::AHQPanel; break;
        case BottomPanelMode::Corps: shown = PaneId::CHQPanel; break;
        case BottomPanelMode::Division: shown = PaneId::BrigadePanel; break;
        case BottomPanelMode::Extra:
        case BottomPanelMode::SecondExtra: shown = PaneId::DisplayPanel; break;
        case BottomPanelMode::Battle: shown = PaneId::BattlePanel; break;
        case BottomPanelMode::CavalryBattle: shown = PaneId::CavBtlPanel; break;
        default: break;
    }
    // A mode beyond the table shows no pane, as mode 0.
    mode_ = shown ? mode : BottomPanelMode::None;
    // An empty optional equals no PaneId, so when the mode has no pane this loop hides all six
    // without a separate case.
    for (PaneId n : kPaneNames) item(n).shown = shown == n;

    switch (mode_) {
        case BottomPanelMode::None:
            ShowDisplayTexts();
            for (PaneId n : {PaneId::ArmyBtnPanel, PaneId::CorpsBtnPanel, PaneId::BrgdBtnPanel}) ShowRow(n, false);
            break;
        case BottomPanelMode::Army:
            HideDisplayTexts();
            ShowRow(PaneId::ArmyBtnPanel, true);
            for (PaneId n : {PaneId::CorpsBtnPanel, PaneId::BrgdBtnPanel, PaneId::DvnOrdersPanel}) ShowRow(n, false);
            break;
        case BottomPanelMode::Corps: {
            HideDisplayTexts();
            // Puts back the caption that CHQRestBtnClick may have changed. FillCorpsPane clears
            // the rest draft to match, so a freshly opened pane starts with no rest ordered.
            SetText(PaneId::CHQRestBtn, "Rest next day");
            for (PaneId n : {PaneId::ArmyBtnPanel, PaneId::BrgdBtnPanel, PaneId::DvnOrdersPanel}) ShowRow(n, false);
            // The deployment button and the order row exclude each other: one flag shows the first
            // and hides the second.
            const bool deploying = DeploymentOpen(g_);
            ShowRow(PaneId::FreeDeployBtn, deploying);
            ShowRow(PaneId::CorpsBtnPanel, !deploying);
            break;
        }
        case BottomPanelMode::Division:
            HideDisplayTexts();
            // BrgdBtnPanel is left out here because FillBrigadePane decides on it from the phase.
            for (PaneId n : {PaneId::ArmyBtnPanel, PaneId::CorpsBtnPanel, PaneId::DvnOrdersPanel}) ShowRow(n, false);
            break;
        case BottomPanelMode::Extra:
        case BottomPanelMode::SecondExtra:
            ShowDisplayTexts();
            for (PaneId n : {PaneId::ArmyBtnPanel, PaneId::CorpsBtnPanel, PaneId::BrgdBtnPanel, PaneId::DvnOrdersPanel})
                ShowRow(n, false);
            break;
        case BottomPanelMode::Battle:
            ShowDisplayTexts();
            for (PaneId n : {PaneId::ArmyBtnPanel, PaneId::CorpsBtnPanel, PaneId::BrgdBtnPanel, PaneId::DvnOrdersPanel})
                ShowRow(n, false);
            SetText(PaneId::BtlTypeLbl, "");
            break;
        case BottomPanelMode::CavalryBattle:
            ShowDisplayTexts();
            for (PaneId n : {PaneId::ArmyBtnPanel, PaneId::CorpsBtnPanel, PaneId::BrgdBtnPanel, PaneId::DvnOrdersPanel})
                ShowRow(n, false);
            break;
        default: break;
    }
}

// Switches on mode_, not on the argument, so a mode that SetPanelMode reduced to None fills
// nothing.
void Panes::OpenPane(BottomPanelMode mode) {
    SetPanelMode(mode);
    switch (mode_) {
        case BottomPanelMode::Army: FillArmyPane(); break;
        case BottomPanelMode::Corps: FillCorpsPane(); break;
        case BottomPanelMode::Division: FillBrigadePane(); break;
        default: break;   // the extra pane is filled by ShowSupplyTrainInfo or ShowTownInfo
    }
}

void Panes::FillArmyPane() {
    GameVars& v = g_.vars;
    // An invalid selection returns before anything is written, so the pane keeps its earlier texts
    // and ArmySelected is not set.
    if (!ValidArmy(v.SelectedArmy)) return;
    const TArmyRec& a = army(g_, v.SelectedArmy);
    v.ArmySelected = 1;
    SetText(PaneId::ArmyText0, LeaderName(g_, a.Leader));
    SetText(PaneId::ArmyText1, IntText(a.AdminRating));
    SetText(PaneId::ArmyText2, a.LOCBroken ? "No" : "Yes");
    SetText(PaneId::ArmyText7, IntText(a.Replacements));
    SetText(PaneId::ArmyText3, ValidTown(a.Hospital) ? town(g_, a.Hospital).Name.Str() : "<none>");
    SetText(PaneId::ArmyText8, ValidTown(a.Centre) ? town(g_, a.Centre).Name.Str() : "<none>");
    // Missing supply is tested first and gives red for either side; the side's own colour appears
    // only while the army is supplied.
    item(PaneId::ArmyText8).colour = !a.Supplied           ? PaneColour::Red
                               : a.Side == kFrance  ? PaneColour::Navy
                                                    : PaneColour::Grey;
    item(PaneId::AHQCallSplyBtn).enabled = !a.LOCBroken;
    item(PaneId::AHQHospitalBtn).enabled = !a.LOCBroken;
    // SetPanelMode has already shown this row for the army mode; here it is hidden again outside
    // the orders phase.
    ShowRow(PaneId::ArmyBtnPanel, OrdersPhase(g_));
    // Filling a pane also disarms any map target, so a target armed for the previous selection
    // cannot be applied to the new one.
    EndTarget();
}

void Panes::FillCorpsPane() {
    GameVars& v = g_.vars;
    if (!ValidCorps(v.SelectedCorps)) return;
    const int c = v.SelectedCorps;
    TCorpsRec& k = corps(g_, c);

    // The row shows the corps' drafts: what Send Orders would send.
    item(PaneId::CHQToTheGunsBox).checked = k.DraftToTheGuns != 0;
    item(PaneId::CHQWithdrawBtn).checked = k.DraftStance == kStanceFallback;
    item(PaneId::CHQHoldBtn).checked = k.DraftStance == kStanceHold;
    item(PaneId::CHQAttackBtn).checked = k.DraftStance == kStanceEngage;
    SetText(PaneId::CorpsText0, LeaderName(g_, k.Leader));

    // This one flag decides the source of supply, strength, morale and losses below: the Reported
    // fields at full fog, the live fields otherwise. Objective, retreat town, stance and urgency
    // are read from the same fields at either level.
    const bool full = LocalFogLevel(g_) == kFogFull;
    const int supplyTown = full ? k.ReportedSupplyTown : k.SupplyTown;
    std::string depot;
    if (supplyTown == 0)
        depot = v.LocalSide == kFrance ? "Foraging" : "No depot";
    else
        depot = TownName(g_, supplyTown);
    SetText(PaneId::CorpsText1, depot);
    long long stragglers = 0, wounded = 0;
    if (full) {
        item(PaneId::CorpsToTheGunsBox).checked = k.ReportedToTheGuns != 0;
        SetText(PaneId::CorpsText2, IntText(k.ReportedSupplies));
        SetText(PaneId::CorpsText4, IntText(k.ReportedFatigue));
        // A morale above 4 has no word, and writing it would blank the label, so the label is left
        // alone.
        if (k.ReportedMorale <= 4) SetText(PaneId::CorpsText7, MoraleText(k.ReportedMorale));
        SetText(PaneId::CorpsText3, IntText(k.ReportedInfantry));
        SetText(PaneId::CorpsText5, IntText(k.ReportedCavalry));
        SetText(PaneId::CorpsText6, IntText(k.ReportedArtillery));
        SetText(PaneId::CorpsText11, IntText(k.ReportedCommandHits));
        // At full fog the losses are added up from the reports of the active divisions now in this
        // corps. Two divisions reporting 120 and 80 stragglers show as 200. The other branch takes
        // the totals already kept in the corps record.
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g_, d);
            if (!r.Active || r.Corps != c) continue;
            stragglers += r.ReportedStragglers;
            wounded += r.ReportedWounded;
        }
    } else {
        item(PaneId::CorpsToTheGunsBox).checked = k.ToTheGuns != 0;
        SetText(PaneId::CorpsText2, IntText(k.Supplies));
        SetText(PaneId::CorpsText4, IntText(k.AvgFatigue));
        if (k.AvgMorale <= 4) SetText(PaneId::CorpsText7, MoraleText(k.AvgMorale));
        SetText(PaneId::CorpsText3, IntText(k.Infantry));
        SetText(PaneId::CorpsText5, IntText(k.Cavalry));
        SetText(PaneId::CorpsText6, IntText(k.Artillery));
        SetText(PaneId::CorpsText11, IntText(k.CommandHits));
        stragglers = k.Stragglers;
        wounded = k.Wounded;
    }
    SetText(PaneId::CorpsText8, IntText(stragglers));
    SetText(PaneId::CorpsText10, IntText(wounded));

    SetText(PaneId::CorpsText9, IntText(k.DestX[0]) + "," + IntText(k.DestY[0]));
    SetText(PaneId::CorpsText12, k.RetreatTown == 0 ? std::string("none") : TownName(g_, k.RetreatTown));
    if (k.Stance <= 4) SetText(PaneId::CorpsText13, CorpsOrderText(k.Stance));

    // The urgency track runs from 1 to 9.
    item(PaneId::PriorityTrack).value = std::clamp<int>(k.Urgency, 1, 9);
    // Opening the pane drops a rest request that was drafted but not sent, whereas the stance and
    // To the Guns drafts are kept and shown above.
    k.DraftRest = 0;
    // In the Deployment Phase the Deployment button stands where the row
    // would be, and the row stays hidden.
    ShowRow(PaneId::CorpsBtnPanel, OrdersPhase(g_) && !DeploymentOpen(g_));
    EndTarget();
}

void Panes::FillBrigadePane() {
    GameVars& v = g_.vars;
    if (!ValidDivision(v.SelectedDivision)) return;
    const TDivisionRec& d = division(g_, v.SelectedDivision);

    // The commander is the corps' leader, or the army's for a division
    // without a corps.
    int leaderRef = 0;
    // Stays false when the corps or army number, or the leader found there, is invalid; the
    // heading is then emptied, division name included. A nonzero but invalid corps number does not
    // fall back to the army's leader.
    bool known = false;
    if (d.Corps != 0) {
        if (ValidCorps(d.Corps)) {
            leaderRef = corps(g_, d.Corps).Leader;
            known = ValidLeader(leaderRef);
        }
    } else if (ValidArmy(d.Army)) {
        leaderRef = army(g_, d.Army).Leader;
        known = ValidLeader(leaderRef);
    }
    SetText(PaneId::BrgdText15, known ? d.Name.Str() + "(" + LeaderName(g_, leaderRef) + ")" : std::string());
    if (d.Quality <= 4) SetText(PaneId::BrgdText2, QualityText(d.Quality));

    const bool full = LocalFogLevel(g_) == kFogFull;
    // All four values are chosen from the same source here, so the lines below need not know the
    // fog level.
    const int fatigue = full ? d.ReportedFatigue : d.Fatigue;
    const int outOfSupply = full ? d.ReportedOutOfSupply : d.OutOfSupply;
    const int morale = full ? d.ReportedMorale : d.Morale;
    const int posture = full ? d.ReportedPosture : d.Posture;
    // FatigueText is empty above 100, so the test keeps the old word on the label instead of
    // blanking it.
    if (fatigue <= 100) SetText(PaneId::BrgdText4, FatigueText(fatigue));
    SetText(PaneId::BrgdText6, outOfSupply != 0 ? "No" : "Yes");
    if (morale >= 0 && morale <= 4) SetText(PaneId::BrgdText7, MoraleText(morale));
    if (posture >= 0 && posture <= 4) SetText(PaneId::BrgdText5, PostureText(posture));

    int ox = d.ObjectiveX, oy = d.ObjectiveY;
    // An x of 0 discards the y as well, so a stored pair of 0,57 is tested as 0,0.
    if (ox == 0) oy = 0;
    PaneItem& objective = item(PaneId::ObjctvTxt1);
    // The label is hidden as well as emptied when the objective lies outside the play area, and
    // shown again once it lies inside, since it keeps its state between fillings.
    if (InPlay(g_, ox, oy)) {
        objective.text = IntText(ox) + "," + IntText(oy);
        objective.shown = true;
    } else {
        objective.text.clear();
        objective.shown = false;
    }

    if (!OrdersPhase(g_)) {
        ShowRow(PaneId::BrgdBtnPanel, false);
    } else {
        ShowRow(PaneId::BrgdBtnPanel, true);
        if (v.DivisionSelected) {
            ShowRow(PaneId::DvnTransferBtn, true);
            ShowRow(PaneId::DvnSetObjBtn, true);
            // The march route button is offered only below full fog.
            ShowRow(PaneId::DvnMarchRouteBtn, LocalFogLevel(g_) != kFogFull);
        }
    }
    EndTarget();
}

void Panes::ShowSupplyTrainInfo(int t) {
    if (t < 1 || t > kSupplyTrains) return;
    g_.vars.SelectedSupplyTrain = static_cast<u16>(t);
    // The mode is set before the army check, so a train with no valid army still opens the pane,
    // with its labels empty. The third caption and value stay empty for every train, as the mode
    // change cleared them.
    SetPanelMode(BottomPanelMode::Extra);
    const TSupplyTrainRec& r = supplyTrain(g_, t);
    if (!ValidArmy(r.Army)) return;
    SetText(PaneId::DisplayText11, "Going to ");
    std::string dest;
    // DestIndex is read according to DestKind: a town number for 0 and 1, a corps number for 2,
    // where the corps is named by its leader. Anything else leaves the destination empty.
    if (r.DestKind == 0 || r.DestKind == 1)
        dest = TownName(g_, r.DestIndex);
    else if (r.DestKind == 2 && ValidCorps(r.DestIndex))
        dest = LeaderName(g_, corps(g_, r.DestIndex).Leader);
    SetText(PaneId::DisplayText1, dest);
    SetText(PaneId::DisplayText12, "Supplies");
    SetText(PaneId::DisplayText2, IntText(r.Supplies));
}

// Unlike the supply train, the town comes from the current selection, and an invalid one leaves
// the panel in the mode it had.
void Panes::ShowTownInfo() {
    const int t = g_.vars.SelectedTown;
    if (!ValidTown(t)) return;
    SetPanelMode(BottomPanelMode::Extra);
    const TTownRec& r = town(g_, t);
    SetText(PaneId::DisplayText11, "Name");
    SetText(PaneId::DisplayText1, r.Name.Str());
    SetText(PaneId::DisplayText12, "Value");
    SetText(PaneId::DisplayText2, IntText(r.Value));
    SetText(PaneId::DisplayText13, "Supplies");
    SetText(PaneId::DisplayText3, IntText(r.Supplies));
}

// ---- The army row -------------------------------------------------------

void Panes::AHQSetObjBtnClick() { w_.SetMapTarget(MapTarget::Objective, kPointerArmyObjective); }

void Panes::AHQCallSplyBtnClick() { g_.frontend->RunDialog(GameDialog::SupplyStatus); }
void Panes::AHQHospitalBtnClick() { g_.frontend->RunDialog(GameDialog::Hospital); }
void Panes::AHQBurnDepotBtnClick() { g_.frontend->RunDialog(GameDialog::BurnDepot); }
void Panes::AHQSetLOCBtnClick() { g_.frontend->RunDialog(GameDialog::LineOfComm); }

void Panes::AttachToCorpsBtnClick() {
    const int chosen = g_.frontend->RunDialog(GameDialog::AttachToCorps);
    // The attach dialog answers 0 when it was left without a choice; an
    // answer that names no corps changes nothing either.
    if (!ValidArmy(g_.vars.SelectedArmy) || !ValidCorps(chosen)) return;
    army(g_, g_.vars.SelectedArmy).AttachedCorps = static_cast<u16>(chosen);
}

// ---- The corps row ------------------------------------------------------

void Panes::SetObjectiveButtonClick() {
    GameVars& v = g_.vars;
    g_.frontend->SetLabel(Label::MessageText, "Select objective.");
    if (ValidCorps(v.SelectedCorps)) {
        TCorpsRec& k = corps(g_, v.SelectedCorps);
        k.DraftDestX = 0;
        k.DraftDestY = 0;
    }
    v.CanGiveOrders = 0;
    Repaint();
    // Armed only after Repaint, which processes pending events; those events therefore still meet
    // the previous target mode.
    w_.SetMapTarget(MapTarget::Objective, kPointerCorpsTarget);
}

void Panes::CHQSetRetreatBtnClick() {
    GameVars& v = g_.vars;
    g_.frontend->SetLabel(Label::MessageText, "Select town to retreat on if defeated.");
    // Zero stands for no retreat town, so leaving without choosing one on the map drafts an order
    // without a retreat point.
    if (ValidCorps(v.SelectedCorps)) corps(g_, v.SelectedCorps).DraftRetreatTown = 0;
    v.CanGiveOrders = 0;
    Repaint();
    w_.SetMapTarget(MapTarget::Retreat, kPointerCorpsTarget);
}

// Toggles the draft, and the caption names what the next click would do: after the first click the
// flag is 1 and the button reads "To Cancel Rest".
void Panes::CHQRestBtnClick() {
    if (!ValidCorps(g_.vars.SelectedCorps)) return;
    TCorpsRec& k = corps(g_, g_.vars.SelectedCorps);
    if (k.DraftRest) {
        k.DraftRest = 0;
        SetText(PaneId::CHQRestBtn, "Rest Next Day");
    } else {
        k.DraftRest = 1;
        SetText(PaneId::CHQRestBtn, "To Cancel Rest");
    }
}

void Panes::CHQToTheGunsBoxClick(bool checked) {
    item(PaneId::CHQToTheGunsBox).checked = checked;
    if (!ValidCorps(g_.vars.SelectedCorps)) return;
    corps(g_, g_.vars.SelectedCorps).DraftToTheGuns = checked ? 1 : 0;
}

// Checking each button against the one stance keeps at most one of the three set: Hold unchecks
// the other two. The buttons change even when no valid corps is selected, but then no draft is
// written.
void Panes::SetCorpsStanceDraft(int stance) {
    item(PaneId::CHQWithdrawBtn).checked = stance == kStanceFallback;
    item(PaneId::CHQHoldBtn).checked = stance == kStanceHold;
    item(PaneId::CHQAttackBtn).checked = stance == kStanceEngage;
    if (!ValidCorps(g_.vars.SelectedCorps)) return;
    corps(g_, g_.vars.SelectedCorps).DraftStance = static_cast<u16>(stance);
}

void Panes::CHQWithdrawBtnClick() { SetCorpsStanceDraft(kStanceFallback); }
void Panes::CHQHoldBtnClick() { SetCorpsStanceDraft(kStanceHold); }
void Panes::CHQAttackBtnClick() { SetCorpsStanceDraft(kStanceEngage); }

// Changes only the track on the pane; the value reaches the corps' draft when the orders are sent.
void Panes::PriorityTrackChange(int position) { item(PaneId::PriorityTrack).value = std::clamp(position, 1, 9); }

// The army and the urgency must be stored before WriteCorpsOrders is called, and the pane is
// closed only after it returns. Without a validly selected corps the click does nothing and the
// pane stays open.
void Panes::CHQSendOrdersBtnClick() {
    GameVars& v = g_.vars;
    if (!v.CorpsSelected || v.SelectedCorps == 0 || !ValidCorps(v.SelectedCorps)) return;
    TCorpsRec& k = corps(g_, v.SelectedCorps);
    v.SelectedArmy = k.Army;
    k.DraftUrgency = static_cast<u16>(std::clamp(item(PaneId::PriorityTrack).value, 1, 9));
    WriteCorpsOrders(g_, w_);
    v.CanGiveOrders = 0;
    v.DivisionSelected = 0;
    v.ArmySelected = 0;
    EndTarget();
    SetPanelMode(BottomPanelMode::None);
    Repaint();
}

void Panes::FreeDeployBtnClick() {
    // A click that comes after the Deployment Phase ended arms nothing.
    if (!DeploymentOpen(g_)) return;
    w_.StartDeployPlacing();
    Repaint();
}

// ---- The division rows --------------------------------------------------

void Panes::DvnSetObjctvBtnClick() {
    ShowRow(PaneId::DvnOrdersPanel, true);
    ShowRow(PaneId::BrgdBtnPanel, false);
    const int d = g_.vars.SelectedDivision;
    ShowRow(PaneId::DvnScreenBtn, ValidDivision(d) && division(g_, d).Arm == kCavalry);
}

void Panes::DvnTransferBtnClick() { g_.frontend->RunDialog(GameDialog::DivisionTransfer); }

void Panes::DvnMarchRouteBtnClick() {
    w_.ShowMarchRouteOnce();
    Repaint();
}

void Panes::DvnObjBtnClick() {
    g_.frontend->SetLabel(Label::MessageText, "Set objective");
    g_.vars.CanGiveOrders = 0;
    Repaint();
    w_.SetMapTarget(MapTarget::Objective, kPointerDivisionObjective);
}

// Shared by the four posture buttons. Only the draft in the division's record changes; the pane
// goes on showing the posture already in force.
void Panes::SetDivisionPostureDraft(int posture) {
    if (!ValidDivision(g_.vars.SelectedDivision)) return;
    division(g_, g_.vars.SelectedDivision).DraftPosture = static_cast<u16>(posture);
}

void Panes::DvnFallbackBtnClick() { SetDivisionPostureDraft(kPostureFallback); }
void Panes::DvnHoldBtnClick() { SetDivisionPostureDraft(kPostureDefend); }
void Panes::DvnEngageBtnClick() { SetDivisionPostureDraft(kPostureEngage); }
void Panes::DvnScreenBtnClick() { SetDivisionPostureDraft(kPostureScreen); }

// The range starts at 0 here, while the corps track starts at 1, so a typed 12 becomes 9 and a 0
// is kept.
void Panes::DvnUrgencyChange(int value) { item(PaneId::DvnUrgency).value = std::clamp(value, 0, 9); }

void Panes::DvnSendOrdersBtnClick() {
    GameVars& v = g_.vars;
    if (!v.DivisionSelected || v.SelectedDivision == 0 || !ValidDivision(v.SelectedDivision)) return;
    TDivisionRec& d = division(g_, v.SelectedDivision);
    v.SelectedArmy = d.Army;
    // The order row is hidden here because closing the panel with mode None hides the three button
    // rows but not this one.
    ShowRow(PaneId::DvnOrdersPanel, false);
    // Clamped again on sending because item() hands out a writable reference, so the value may
    // have been set without DvnUrgencyChange.
    d.DraftUrgency = static_cast<u16>(std::clamp(item(PaneId::DvnUrgency).value, 0, 9));
    WriteDivisionOrders(g_, w_);
    v.CanGiveOrders = 0;
    v.CorpsSelected = 0;
    v.ArmySelected = 0;
    EndTarget();
    SetPanelMode(BottomPanelMode::None);
    Repaint();
}

}  // namespace korvanne
