/*
 * Lets an army headquarters choose a town or a corps by its row in a list. TownDialog filters the
 * towns once, in its constructor; Click() then turns a row back into a town number and sends or
 * rewrites an order through a messenger. AttachDialog writes nothing to the game: Ok() or Escape()
 * gives a corps number, which SetArmyAttachment() checks and stores. A row number is not a record
 * number in either dialog, so the town or corps is kept beside each line.
 */
#include "operations/hq_dialogs.h"

#include "engine/local_side.h"
#include "engine/phase.h"
#include "engine/valid.h"
#include "operations/orders.h"

namespace korvanne {

namespace {

std::string LeaderName(const Game& g, int l) {
    if (!ValidLeader(l)) return {};
    return leader(g, l).Name.Str();
}

// The stock is passed in so that the reported figure can be shown in place of the town's own.
std::string StockText(const TTownRec& t, int supplies) {
    return t.Name.Str() + " with " + IntText(supplies) + " supplies";
}

}  // namespace

TownOrderCode TownDialogOrder(TownDialogMode mode) {
    switch (mode) {
        case TownDialogMode::Hospital: return kNewHospital;
        case TownDialogMode::BurnDepot: return kBurnDepot;
        // The depot list would fall in here too, but Click() returns before asking for its code.
        default: return kNewCentre;
    }
}

TownDialog::TownDialog(Game& g, TownDialogMode mode) : g_(g), mode_(mode) {
    const int local = g.vars.LocalSide;
    const bool fullFog = LocalFogLevel(g) == kFogFull;
    switch (mode) {
        case TownDialogMode::SupplySource: title = "Select town to set as supply source"; break;
        case TownDialogMode::Hospital: title = "Select town to move the hospital to"; break;
        case TownDialogMode::BurnDepot: title = "Select town with supply depot to burn"; break;
        case TownDialogMode::FriendlyDepots: title = "List of all friendly depots"; break;
    }
    feedbackShown = mode != TownDialogMode::FriendlyDepots;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& r = town(g, t);
        if (!r.Exists) continue;
        switch (mode) {
            case TownDialogMode::SupplySource:
                if (r.Owner == local && r.DepotBlocked == 0 && r.SizeClass > 2)
                    entries.push_back({t, r.Name.Str()});
                break;
            case TownDialogMode::Hospital:
                if (r.Owner == local && r.SizeClass > 1) entries.push_back({t, r.Name.Str()});
                break;
            case TownDialogMode::BurnDepot:
                if (r.Owner == local && r.Supplies != 0) entries.push_back({t, StockText(r, r.Supplies)});
                break;
            case TownDialogMode::FriendlyDepots:
                // Under full fog the headquarters lists what it believes.
                if (fullFog) {
                    // Owner and stock both come from the reports, so a town is listed as long as
                    // ReportedOwner names the local side, whoever holds it.
                    if (r.ReportedOwner == local && r.ReportedSupplies != 0)
                        entries.push_back({t, StockText(r, r.ReportedSupplies)});
                } else if (r.Owner == local && r.Supplies != 0) {
                    entries.push_back({t, StockText(r, r.Supplies)});
                }
                break;
        }
    }
    // The depot list can always be looked through; a choosing list only when
    // it offers a town.
    listEnabled = mode == TownDialogMode::FriendlyDepots || !entries.empty();
}

int TownDialog::Click(int row) {
    if (mode_ == TownDialogMode::FriendlyDepots) return 0;
    if (row < 0 || row >= static_cast<int>(entries.size())) return 0;
    const int t = entries[static_cast<size_t>(row)].town;
    // The army is read at each click, not at the opening: once another army is selected, the
    // messenger test below fails and a new messenger is sent.
    const int a = g_.vars.SelectedArmy;
    if (!ValidArmy(a) || !ValidTown(t) || !army(g_, a).Active) {
        feedback = "No army headquarters to send the order from";
        return 0;
    }
    const TownOrderCode code = TownDialogOrder(mode_);
    const std::string name = town(g_, t).Name.Str();
    // One messenger per opening: a later click re-aims the one already
    // waiting at the headquarters, as long as it still carries this order.
    if (messenger_ != 0) {
        const TMessengerRec& r = messenger(g_, messenger_);
        // The slot number alone is not enough, as the slot may by now be inactive or hold another
        // order; all four values must still match.
        if (r.Active && r.Army == a && r.Corps == 0 && r.OrderCode == code) {
            WriteTownOrder(g_, messenger_, {a, t, code});
            g_.vars.DialogMessenger = static_cast<u16>(messenger_);
            feedback = "The messenger now carries the order for " + name;
            return messenger_;
        }
        messenger_ = 0;
    }
    const int m = SendTownOrder(g_, {a, t, code});
    // Stored before the test, so a failed sending leaves 0 there and not the number of an earlier
    // messenger.
    g_.vars.DialogMessenger = static_cast<u16>(m);
    if (m == 0) {
        feedback = "No messenger is free: no order sent";
        return 0;
    }
    messenger_ = m;
    feedback = "A messenger rides with the order for " + name;
    return m;
}

AttachDialog::AttachDialog(const Game& g, int a) {
    // Row 0 is there even for an invalid army, and entries and corpsOf are always filled in pairs.
    entries.push_back("No attachment");
    corpsOf.push_back(0);
    selected = 0;
    if (!ValidArmy(a)) return;
    current_ = army(g, a).AttachedCorps;
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Army != a) continue;
        entries.push_back(LeaderName(g, c.Leader));
        corpsOf.push_back(k);
        // An attachment that is not among the listed corps leaves row 0 selected, while Escape()
        // still gives it back.
        if (k == current_) selected = static_cast<int>(entries.size()) - 1;
    }
}

void AttachDialog::Select(int row) {
    selected = row >= 0 && row < static_cast<int>(entries.size()) ? row : -1;
}

int AttachDialog::Ok() const {
    if (selected < 0) return current_;
    return corpsOf[static_cast<size_t>(selected)];
}

void SetArmyAttachment(Game& g, int a, int k) {
    if (!ValidArmy(a)) return;
    // 0 skips the corps check, since detaching names no corps.
    if (k != 0) {
        if (k < 1 || k > kCorps) return;
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Army != a) return;
    }
    army(g, a).AttachedCorps = static_cast<u16>(k);
}

}  // namespace korvanne
