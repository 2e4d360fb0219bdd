/*
 * Turns the draft of the selected corps or division into an order carried by a messenger. The two
 * writers copy the draft into an order, have a messenger slot filled from it, and build the
 * dialog's lines from the draft and the slot. Once the window has run the dialog, its outcome
 * decides the slot's fate: an abort frees it, while a sent order keeps it. A corps order is then
 * written again with the ticked divisions, a division order only when it is additional.
 */
#include "operations/order_dialog.h"

#include <algorithm>

#include "engine/hex.h"
#include "engine/slots.h"
#include "engine/valid.h"
#include "operations/messengers.h"
#include "operations/panes.h"

namespace korvanne {

namespace {

// Urgency runs from 0 to 9 wherever the player enters it; a draft beyond
// that (an old saved game) is held at 9 rather than cut to its low byte.
u8 UrgencyOf(int draft) { return static_cast<u8>(std::clamp(draft, 0, 9)); }

// Urgency 0 leaves the line empty rather than showing a zero.
std::string UrgencyText(int u) { return u != 0 ? "Urgency " + IntText(u) : std::string(); }

}  // namespace

// The nearest town gives its name only at distance 0. With the nearest town two hexes off, an
// objective at 12,7 reads "To : 12,7".
std::string DestinationText(const Game& g, int x, int y) {
    const TGameHeader& h = g.header();
    if (x < h.PlayMinX || x > h.PlayMaxX || y < h.PlayMinY || y > h.PlayMaxY) return "";
    const NearestTownResult n = NearestTown(g, x, y);
    if (!n.found || !ValidTown(n.town)) return "";
    if (n.distance == 0) return "To : " + town(g, n.town).Name.Str();
    return "To : " + IntText(x) + "," + IntText(y);
}

std::string DivisionEntryText(const TDivisionRec& d) {
    // The whole name, then the arm, the whole text cut to the list's width
    // for the arm: a name that names its arm already shows it twice
    // ("Vanguard Infantry Infantry").
    const std::string name = d.Name.Str();
    // The added text is 11, 10 or 12 characters long, so each width holds 15 characters of name
    // and the whole arm. A longer name takes its room from the arm: after 20 characters only "
    // Infan" is left of the infantry text.
    switch (d.Arm) {
        case kInfantry: return Cut(name + " Infantry  ", 26);
        case kCavalry: return Cut(name + " Cavalry  ", 25);
        case kArtillery: return Cut(name + " Artillery  ", 27);
        default: return name;
    }
}

std::string TravelTimeText(const std::string& prefix, int hours) {
    // A messenger that finds no way at all cannot be timed.
    if (hours < 0) return prefix + "no route";
    // The hours come from a halved whole number, so a route of 5 reads "2 hours" and a route of 1
    // reads "0 hours".
    return prefix + IntText(hours) + " hours";
}

// The first ending stands, so a close that follows a button cannot change the outcome. Both ways
// of sending share one modal result; only outcome_ tells them apart.
void OrderDialog::Close(OrderDialogOutcome outcome, int result) {
    if (closed_) return;   // one ending per dialog
    g_.vars.CanGiveOrders = 0;
    outcome_ = outcome;
    modalResult_ = result;
    closed_ = true;
}

void OrderDialog::SendOrdersToCorpsBtn1Click() { Close(kSentReplace, kDialogSent); }
void OrderDialog::SendOrdersToCorpsBtn2Click() { Close(kSentAdditional, kDialogSent); }

// The check for a closed dialog must come before the slot is freed; otherwise closing the window
// after a send would clear the messenger that carries the order.
void OrderDialog::SendOrdersToCorpsBtn4Click() {
    if (closed_) return;
    if (messenger_ >= 1 && messenger_ <= kMessengers) ClearMessenger(g_, messenger_);
    Close(kNoOrder, kDialogAborted);
}

void OrderDialog::CloseWithoutSending() { SendOrdersToCorpsBtn4Click(); }

// The entry is a position in the list, counted from 0, not a division number. Ticks are fixed once
// the dialog has closed.
void OrderDialog::SetTicked(int entry, bool ticked) {
    if (closed_ || entry < 0 || entry >= static_cast<int>(divisions.size())) return;
    divisions[static_cast<size_t>(entry)].ticked = ticked;
}

OrderDialogOutcome WriteCorpsOrders(Game& g, PaneWindow& w) {
    GameVars& v = g.vars;
    // Every path through the function must reach the matching enable at its end, so the failures
    // below are nested instead of returning early.
    w.DisableScrollHotspots();
    w.SetMapTarget(MapTarget::None, kPointerNormal);
    OrderDialogOutcome result = kNoOrder;
    const int c = v.SelectedCorps;
    if (ValidCorps(c)) {
        const TCorpsRec& k = corps(g, c);
        CorpsOrder order;
        order.corps = c;
        order.destX = k.DraftDestX;
        order.destY = k.DraftDestY;
        order.urgency = UrgencyOf(k.DraftUrgency);
        order.retreatTown = k.DraftRetreatTown;
        order.stance = static_cast<CorpsStance>(k.DraftStance);
        order.rest = k.DraftRest != 0;
        order.toTheGuns = k.DraftToTheGuns != 0;
        order.namesDivisions = true;   // all twelve places cleared
        // The slot is filled before the divisions are chosen, because the dialog needs a messenger
        // to show and to free. The order names no divisions yet; they are added after the send.
        v.DialogMessenger = static_cast<u16>(SendCorpsOrder(g, order));
        const int m = v.DialogMessenger;
        if (m == 0) {
            g.frontend->ShowGameMessage("Messenger unavailable.");
        } else {
            OrderDialog dlg(g, m);
            const TMessengerRec& r = messenger(g, m);
            dlg.Text1 = ValidLeader(k.Leader) ? leader(g, k.Leader).Name.Str() : "";
            if (k.DraftRetreatTown == 0)
                dlg.Text6 = "No retreat point";
            else if (ValidTown(k.DraftRetreatTown))
                dlg.Text6 = "Retreat point : " + town(g, k.DraftRetreatTown).Name.Str();
            if (k.DraftRest) dlg.Text2 = "Rest the corps";
            if (k.DraftToTheGuns) dlg.Text8 = "March to the guns";
            switch (k.DraftStance) {
                case kStanceFallback: dlg.Text7 = "Withdraw"; break;
                case kStanceHold: dlg.Text7 = "Hold"; break;
                case kStanceEngage: dlg.Text7 = "Attack"; break;
                default: break;
            }
            dlg.Text3 = DestinationText(g, k.DraftDestX, k.DraftDestY);
            dlg.Text4 = UrgencyText(r.Urgency);
            // The ride is timed from the army's present hex to the corps' own hex, not to the
            // objective. Without a valid army the line stays empty. The search behind it
            // overwrites the shared route state.
            if (ValidArmy(v.SelectedArmy)) {
                const TArmyRec& a = army(g, v.SelectedArmy);
                dlg.Text5 = TravelTimeText("Travel time :  ", TravelTime(g, k.Side, a.X, a.Y, k.X, k.Y));
            }
            // Lists the active divisions of the corps in table order and stops at 12. Detached
            // ones are listed but start without a tick, so they get the order only if the player
            // adds them.
            for (int d = 1; d <= kDivisions && dlg.divisions.size() < 12; ++d) {
                const TDivisionRec& r2 = division(g, d);
                if (!r2.Active || r2.Corps != c) continue;
                dlg.divisions.push_back({DivisionEntryText(r2), r2.Detached == 0, d});
            }
            w.RunOrderDialog(dlg);
            // A dialog that returns without a button pressed counts as aborted. Without this its
            // messenger would keep the slot and ride with an order nobody sent.
            if (!dlg.closed()) dlg.CloseWithoutSending();
            result = dlg.outcome();
            // After an abort the slot is already free and must not be written again.
            if (result != kNoOrder) {
                order.additional = result == kSentAdditional;
                for (const OrderDialog::Entry& e : dlg.divisions)
                    if (e.ticked) order.divisions.push_back(e.division);
                // The same writer fills the slot once more, now with the way
                // it was sent and the divisions that follow it.
                WriteCorpsOrder(g, m, order);
            }
        }
    }
    w.EnableScrollHotspots();
    return result;
}

// Works like the corps version, but it lists no divisions and leaves the scroll hotspots alone, so
// it can return early.
OrderDialogOutcome WriteDivisionOrders(Game& g, PaneWindow& w) {
    GameVars& v = g.vars;
    w.SetMapTarget(MapTarget::None, kPointerNormal);
    const int d = v.SelectedDivision;
    if (!ValidDivision(d)) return kNoOrder;
    const TDivisionRec& r = division(g, d);
    DivisionOrder order;
    order.division = d;
    order.destX = r.DraftObjectiveX;
    order.destY = r.DraftObjectiveY;
    order.urgency = UrgencyOf(r.DraftUrgency);
    order.posture = static_cast<DivisionPosture>(r.DraftPosture);
    v.DialogMessenger = static_cast<u16>(SendDivisionOrder(g, order));
    const int m = v.DialogMessenger;
    if (m == 0) {
        g.frontend->ShowGameMessage("Messenger unavailable.");
        return kNoOrder;
    }
    OrderDialog dlg(g, m);
    dlg.listShown = false;
    dlg.Text1 = r.Name.Str();
    // The line follows the draft, and a posture not named here leaves it empty.
    switch (r.DraftPosture) {
        case kPostureFallback: dlg.Text7 = "Withdraw"; break;
        case kPostureDefend: dlg.Text7 = "Hold"; break;
        case kPostureEngage: dlg.Text7 = "Engage"; break;
        case kPostureScreen: dlg.Text7 = "Screen"; break;
        default: break;
    }
    dlg.Text3 = DestinationText(g, r.DraftObjectiveX, r.DraftObjectiveY);
    dlg.Text4 = UrgencyText(messenger(g, m).Urgency);
    if (ValidArmy(v.SelectedArmy)) {
        const TArmyRec& a = army(g, v.SelectedArmy);
        dlg.Text5 = TravelTimeText("Travel time : ", TravelTime(g, r.Side, a.X, a.Y, r.X, r.Y));
    }
    w.RunOrderDialog(dlg);
    if (!dlg.closed()) dlg.CloseWithoutSending();
    const OrderDialogOutcome result = dlg.outcome();
    // A replacement needs no second write, as nothing in the order has changed since the slot was
    // filled. Only the additional flag has to be brought into it.
    if (result == kSentAdditional) {
        order.additional = true;
        WriteDivisionOrder(g, m, order);
    }
    return result;
}

}  // namespace korvanne
