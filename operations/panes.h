// The bottom panel of the main window and its panes (army headquarters,
// corps, division, and the extra pane of a supply train or a town), with the
// rows of order buttons on them, as a model without a window.  The window
// binds each of its components once to its PaneId and hands its clicks to
// the handlers; the model never draws.
//
// A pane shows the selected unit as the local side's headquarters knows it:
// the true values at fog levels 1 and 2, the copies the couriers last
// reported at fog level 3.  Drafting an order only fills the draft fields of
// the unit's record; Send Orders hands the draft to the order dialog.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/game.h"

namespace korvanne {

// What the next map click sets (the window keeps the value): the panes'
// target buttons arm it, the map's click reads it.
enum class MapTarget { None, Objective, Retreat };

// The pointer shapes the target buttons put on the campaign map.
enum MapPointer : int {
    kPointerNormal = 0, kPointerArmyObjective = 2, kPointerCorpsTarget = 3, kPointerDivisionObjective = 4
};

// Colours a pane's labels take.
enum class PaneColour { Default, Yellow, White, Navy, Grey, Red };

// The components of the panes, as the window binds each to its widget.
enum class PaneId {
    // The bottom panel's panes (the window's own frames) and the battle
    // panel's type label.
    AHQPanel, CHQPanel, BrigadePanel, DisplayPanel, BattlePanel, CavBtlPanel, BtlTypeLbl,
    // The army pane.
    ArmyText0, ArmyText1, ArmyText7, ArmyText2, ArmyText3, ArmyText8, ArmyBtnPanel, AHQSetObjBtn,
    AHQCallSplyBtn, AHQHospitalBtn, AHQBurnDepotBtn, AHQSetLOCBtn, AttachToCorpsBtn,
    // The corps pane.
    CorpsText0, CorpsText2, CorpsText7, CorpsText4, CorpsText1, CorpsText12, CorpsToTheGunsBox, CorpsText9,
    CorpsText3, CorpsText5, CorpsText6, CorpsText8, CorpsText10, CorpsText11, CorpsText13, FreeDeployBtn,
    CorpsBtnPanel, CHQSetObjBtn, CHQSetRetreatBtn, CHQRestBtn, CHQToTheGunsBox, CHQWithdrawBtn, CHQHoldBtn,
    CHQAttackBtn, PriorityTrack, CHQSendOrdersBtn,
    // The division pane.
    BrgdText15, BrgdText4, BrgdText2, BrgdText6, BrgdText7, BrgdText5, ObjctvTxt1, BrgdBtnPanel, DvnSetObjBtn,
    DvnTransferBtn, DvnMarchRouteBtn, DvnOrdersPanel, DvnObjBtn, DvnUrgency, DvnSendOrdersBtn, DvnFallbackBtn,
    DvnHoldBtn, DvnEngageBtn, DvnScreenBtn,
    // The extra pane: captions, then values.
    DisplayText11, DisplayText12, DisplayText13, DisplayText1, DisplayText2, DisplayText3,
};
inline constexpr int kPaneIdCount = 71;

// One component of a pane as the window shows it.
struct PaneItem {
    std::string text;       // caption or value
    PaneColour colour = PaneColour::Default;
    bool shown = true;
    bool enabled = true;
    bool checked = false;   // check boxes and radio buttons
    int value = 0;          // track bar and number box
};

class OrderDialog;

// What the panes and the order dialog ask of the window beyond the engine's
// front end.
class PaneWindow {
public:
    virtual ~PaneWindow() = default;
    // Arms or ends a map target mode with its pointer; the pointer returns to
    // normal whenever the mode returns to none.
    virtual void SetMapTarget(MapTarget mode, MapPointer pointer) = 0;
    // The next paint draws the selected division's recent trail once.
    virtual void ShowMarchRouteOnce() = 0;
    // The hex grid is shown and the next click on an own hex places the
    // selected corps.
    virtual void StartDeployPlacing() = 0;
    // The four screen-edge hotspots.
    virtual void DisableScrollHotspots() = 0;
    virtual void EnableScrollHotspots() = 0;
    // Shows the order dialog modally; returns once one of its buttons, or
    // any other way of closing it, has ended it (the dialog's handlers have
    // run by then).
    virtual void RunOrderDialog(OrderDialog& dialog) = 0;
};

// The panes and their buttons.  One per window; the labels keep their texts
// from one filling to the next (a value with no text leaves the old one).
class Panes {
public:
    Panes(Game& g, PaneWindow& w);

    // The component (created on first use; the window shows only the
    // components the panes have set).
    PaneItem& item(PaneId id) { return items_[id]; }
    const PaneItem& at(PaneId id) const;
    const std::map<PaneId, PaneItem>& items() const { return items_; }
    BottomPanelMode mode() const { return mode_; }

    // Shows the pane of the mode and hides the others (a mode beyond the
    // names shows none).
    void SetPanelMode(BottomPanelMode mode);
    void FillArmyPane();
    void FillCorpsPane();
    void FillBrigadePane();
    void ShowSupplyTrainInfo(int train);
    void ShowTownInfo();
    void ClearDisplayTexts();
    void HideDisplayTexts();
    void ShowDisplayTexts();
    // What the selection of the map does for an army, a corps or a
    // division: the mode, then the filling of its pane.
    void OpenPane(BottomPanelMode mode);

    // Army row.
    void AHQSetObjBtnClick();
    void AHQCallSplyBtnClick();
    void AHQHospitalBtnClick();
    void AHQBurnDepotBtnClick();
    void AHQSetLOCBtnClick();
    void AttachToCorpsBtnClick();
    // Corps row.
    void SetObjectiveButtonClick();
    void CHQSetRetreatBtnClick();
    void CHQRestBtnClick();
    // The box's new state, as the click left it.
    void CHQToTheGunsBoxClick(bool checked);
    void CHQWithdrawBtnClick();
    void CHQHoldBtnClick();
    void CHQAttackBtnClick();
    void PriorityTrackChange(int position);
    void CHQSendOrdersBtnClick();
    void FreeDeployBtnClick();
    // Division rows.
    void DvnSetObjctvBtnClick();
    void DvnTransferBtnClick();
    void DvnMarchRouteBtnClick();
    void DvnObjBtnClick();
    void DvnFallbackBtnClick();
    void DvnHoldBtnClick();
    void DvnEngageBtnClick();
    void DvnScreenBtnClick();
    // The urgency box, typed or stepped; held at 0..9.
    void DvnUrgencyChange(int value);
    void DvnSendOrdersBtnClick();

private:
    void SetText(PaneId id, std::string_view text);
    void ShowRow(PaneId id, bool shown);
    void EndTarget();
    void Repaint();
    void SetCorpsStanceDraft(int stance);
    void SetDivisionPostureDraft(int posture);

    Game& g_;
    PaneWindow& w_;
    BottomPanelMode mode_ = BottomPanelMode::None;
    std::map<PaneId, PaneItem> items_;
};

// The texts of the panes; empty for a value outside 0..4 (a label then
// keeps its text).
std::string MoraleText(int morale);
std::string QualityText(int quality);
std::string PostureText(int posture);
std::string CorpsOrderText(int stance);
// "Fresh" below 5, "Tired" 5..9, "Exhausted" 10..100, empty above.
std::string FatigueText(int fatigue);

}  // namespace korvanne
