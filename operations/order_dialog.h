// The order dialog: the step between an order drafted in the corps or the
// division pane and the messenger that carries it.  The messenger slot is
// taken and filled before the dialog shows (through the same order writer
// the computer opponent uses), the dialog shows the order once more with the
// estimated travel time, and the player sends it, as a replacement of the
// unit's orders or in addition to them, or takes it back.  A model without a
// window: the window shows its texts and list and hands its buttons here.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"
#include "operations/orders.h"

namespace korvanne {

class PaneWindow;

// Outcome of an order dialog.
enum OrderDialogOutcome : u16 { kNoOrder = 0, kSentReplace = 1, kSentAdditional = 2 };

// The modal results of the dialog's buttons.
inline constexpr int kDialogSent = 1;
inline constexpr int kDialogAborted = 2;

class OrderDialog {
public:
    struct Entry {
        std::string text;
        bool ticked = false;
        int division = 0;
    };

    // The eight lines, empty unless filled.
    std::string Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8;
    // The corps' divisions (at most 12), in list order; hidden for a
    // division order.
    std::vector<Entry> divisions;
    bool listShown = true;

    // The buttons.  Each ends the dialog.
    void SendOrdersToCorpsBtn1Click();   // "Send/Replace"
    void SendOrdersToCorpsBtn2Click();   // "Send/Additional"
    void SendOrdersToCorpsBtn4Click();   // "Abort Orders"
    // Any other way of closing the dialog (Esc, the close button) takes the
    // order back as "Abort Orders" does: no messenger rides off unsent.
    void CloseWithoutSending();
    // A tick of the list changed.
    void SetTicked(int entry, bool ticked);

    bool closed() const { return closed_; }
    int modalResult() const { return modalResult_; }
    OrderDialogOutcome outcome() const { return outcome_; }

private:
    friend OrderDialogOutcome WriteCorpsOrders(Game&, PaneWindow&);
    friend OrderDialogOutcome WriteDivisionOrders(Game&, PaneWindow&);
    OrderDialog(Game& g, int messenger) : g_(g), messenger_(messenger) {}
    void Close(OrderDialogOutcome outcome, int result);

    Game& g_;
    int messenger_;
    bool closed_ = false;
    int modalResult_ = 0;
    OrderDialogOutcome outcome_ = kNoOrder;
};

// The order of SelectedCorps (the caller has set SelectedArmy to the
// corps' army and the corps' DraftUrgency).  Takes a messenger, shows the
// dialog, and returns what became of the order.
OrderDialogOutcome WriteCorpsOrders(Game& g, PaneWindow& w);
// The order of SelectedDivision, likewise.
OrderDialogOutcome WriteDivisionOrders(Game& g, PaneWindow& w);

// The destination line of an objective: "To : " and the town's name on a
// town's hex, "To : x,y" elsewhere, empty outside the play rectangle or with
// no town found.
std::string DestinationText(const Game& g, int x, int y);
// The list entry of a division: its name (first 15 characters) and its arm.
std::string DivisionEntryText(const TDivisionRec& d);
// The travel-time line from TravelTime's hours ("Travel time :  " for a
// corps, "Travel time : " for a division); -1 hours: no route.
std::string TravelTimeText(const std::string& prefix, int hours);

}  // namespace korvanne
