/*
 * Lets one side choose a depot, town or corps and send a supply train between it and the
 * operations centre of the selected army. The constructor fills the lists, an accepted click on a
 * row records one end of the route and clears the other choices, and the amount is set after that,
 * because its limits depend on the choice. SendSupplyBtnClick then moves the stock, forms the
 * train and refills the lists. Under full fog the lists mostly show reported figures, while the
 * load comes out of the actual stock.
 */
#include "operations/supply_status.h"

#include <algorithm>
#include <charconv>

#include "engine/slots.h"
#include "operations/supply_trains.h"

namespace korvanne {

namespace {

// Indices start at 1, which leaves 0 free to mean no town, no corps or no choice.
bool ValidTownIndex(int t) { return t >= 1 && t <= kTowns; }
bool ValidCorpsIndex(int k) { return k >= 1 && k <= kCorps; }

std::string CommanderName(const Game& g, int k) {
    if (!ValidCorpsIndex(k)) return {};
    const int l = corps(g, k).Leader;
    if (l < 1 || l > kLeaders) return {};
    return leader(g, l).Name.Str();
}

// Side is not compared, so the centre of any active army counts.
bool IsCentreOfAnArmy(const Game& g, int t) {
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        if (r.Active && r.Centre == t) return true;
    }
    return false;
}

constexpr const char* kCentreStock = "Supplies At Operations Center : ";

}  // namespace

// FillLists reads both members, so they must be set before it runs.
SupplyStatus::SupplyStatus(Game& g, int side) : g_(g), side_(side) { FillLists(); }

bool SupplyStatus::FullFog() const {
    // The side is checked first because it is used as an index; any other value counts as having
    // no full fog.
    return (side_ == kFrance || side_ == kPrussia) && korvanne::side(g_, side_).FogLevel == kFogFull;
}

int SupplyStatus::Army() const {
    // Read anew on each call, so a change of the selected army takes effect at the next click.
    const int a = g_.vars.SelectedArmy;
    return a >= 1 && a <= kArmies ? a : 0;
}

int SupplyStatus::Centre() const {
    const int a = Army();
    if (a == 0) return 0;
    const int c = army(g_, a).Centre;
    return ValidTownIndex(c) ? c : 0;
}

bool SupplyStatus::OwnedHere(const TTownRec& t) const {
    // Under full fog this is what the side believes, which may differ from the true Owner. Sending
    // a train therefore tests Owner as well.
    return FullFog() ? t.ReportedOwner == side_ : t.Owner == side_;
}

std::string SupplyStatus::CentreStockText() const {
    const int c = Centre();
    if (c == 0) return "No Operations Center";
    const TTownRec& t = town(g_, c);
    if (!OwnedHere(t)) return "No Operations Center";
    return kCentreStock + IntText(FullFog() ? t.ReportedSupplies : t.Supplies);
}

void SupplyStatus::FillLists() {
    const Game& g = g_;
    const bool fog = FullFog();

    movingTrains.clear();
    // Under full fog the train list stays empty.
    if (!fog) {
        // The list stops at 88 rows; trains beyond that still exist but are not shown.
        for (int i = 1; i <= kSupplyTrains && movingTrains.size() < 88; ++i) {
            const TSupplyTrainRec& r = supplyTrain(g, i);
            if (!r.Active || r.Side != side_) continue;
            std::string s = "Location " + IntText(r.X) + "," + IntText(r.Y);
            // Kind 1 is a town and kind 2 a corps, the same codes SendSupplyBtnClick passes to
            // FormSupplyTrain. An invalid destination is simply left out of the row.
            if (r.DestKind == 1 && ValidTownIndex(r.DestIndex))
                s += "  To: " + town(g, r.DestIndex).Name.Str();
            else if (r.DestKind == 2 && ValidCorpsIndex(r.DestIndex))
                s += "  To: " + CommanderName(g, r.DestIndex);
            s += " Supplies " + IntText(r.Supplies);
            movingTrains.push_back(s);
        }
    }

    depots.clear();
    towns.clear();
    corpsList.clear();
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& r = town(g, t);
        if (!r.Exists) continue;
        const int stock = fog ? r.ReportedSupplies : r.Supplies;
        // A depot can only be a source, so towns with no stock are dropped, and so are army
        // centres. Under full fog both stock and ownership are the reported ones.
        if (r.DepotBlocked == 0 && r.SizeClass >= 1 && !IsCentreOfAnArmy(g, t) && OwnedHere(r) && stock != 0)
            depots.push_back({t, r.Name.Str() + " : " + IntText(stock) + " supplies"});
        // Destinations go by the actual Owner, the same field CitySupplyListBoxClick tests again.
        if (r.Owner == side_) towns.push_back({t, r.Name.Str()});
    }
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Side != side_) continue;
        corpsList.push_back(
            {k, CommanderName(g, k) + " (" + IntText(fog ? c.ReportedSupplies : c.Supplies) + ")"});
    }
    depotsEnabled = !depots.empty();
    townsEnabled = !towns.empty();
    corpsEnabled = !corpsList.empty();

    choiceShown = false;
    centreText = CentreStockText();
    centreShown = true;
    amountShown = false;
    sendShown = false;
    // Dropping the choice along with the send button keeps an old selection from being sent
    // against rebuilt lists. The amount is kept.
    source_ = destTown_ = destCorps_ = 0;

    const int c = Centre();
    if (c != 0) {
        const std::string name = town(g, c).Name.Str();
        depotsHeading = "Select city to send supplies to the ctr of ops at " + name;
        townsHeading = "Set city to send supplies from the ctr of ops at  " + name;
    } else {
        depotsHeading.clear();
        townsHeading.clear();
    }
}

void SupplyStatus::DepotListBoxClick(int row) {
    if (row < 0 || row >= static_cast<int>(depots.size())) return;
    // Rows are not town numbers, since the lists skip entries; the stored index leads back to the
    // table.
    const int t = depots[static_cast<size_t>(row)].index;
    const TTownRec& r = town(g_, t);
    // Ownership is tested again because it may have changed since the list was filled.
    if (!OwnedHere(r)) return;
    source_ = t;
    destTown_ = destCorps_ = 0;
    choiceText = r.Name.Str() + " selected, assign supplies";
    choiceShown = amountShown = true;
    const int c = Centre();
    const int stock = c == 0 ? 0 : FullFog() ? town(g_, c).ReportedSupplies : town(g_, c).Supplies;
    centreText = kCentreStock + IntText(stock);
    centreShown = true;
    sendShown = true;
}

void SupplyStatus::CitySupplyListBoxClick(int row) {
    if (row < 0 || row >= static_cast<int>(towns.size())) return;
    const int a = Army();
    // Without a selected army there is no side to compare with, so the click changes nothing.
    if (a == 0) return;
    const int d = towns[static_cast<size_t>(row)].index;
    const TTownRec& r = town(g_, d);
    if (r.Owner != army(g_, a).Side) return;
    destTown_ = d;
    source_ = destCorps_ = 0;
    choiceText = r.Name.Str() + " selected, assign supplies";
    choiceShown = amountShown = true;
    const int c = Centre();
    if (c == 0) {
        centreText = "No Depot";
    } else {
        const TTownRec& ct = town(g_, c);
        centreText = OwnedHere(ct) ? kCentreStock + IntText(FullFog() ? ct.ReportedSupplies : ct.Supplies)
                                   : "Enemy Controlled";
    }
    centreShown = sendShown = true;
}

void SupplyStatus::CorpsSupplyListBoxClick(int row) {
    if (row < 0 || row >= static_cast<int>(corpsList.size())) return;
    const int a = Army();
    if (a == 0) return;
    const int k = corpsList[static_cast<size_t>(row)].index;
    if (corps(g_, k).Side != army(g_, a).Side) return;
    destCorps_ = k;
    source_ = destTown_ = 0;
    choiceText = CommanderName(g_, k) + " selected, assign supplies";
    // Unlike the other two clicks, this one leaves the centre's text as it stands.
    choiceShown = amountShown = sendShown = true;
}

bool SupplyStatus::SetAmountText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    long long v = 0;
    // The whole text must be a number: "12a" stops early and is refused, as is a value too large
    // for long long, and amount then keeps its old value. A negative number is accepted and
    // becomes 0. Stock limits are not applied here but when the load is taken.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    amount = static_cast<int>(std::clamp<long long>(v, 0, kMaxAmount));
    return true;
}

void SupplyStatus::UpDown1Click(int v) {
    amount = std::clamp(v, 0, kMaxAmount);
    // Goods for a town or corps leave the centre, so its stock is the limit: asking for 500 with
    // 300 there gives 300. For a chosen depot, the depot's own stock is the limit.
    if (destTown_ != 0 || destCorps_ != 0) {
        const int c = Centre();
        if (c != 0) {
            const TTownRec& ct = town(g_, c);
            if (!FullFog())
                amount = std::min<int>(amount, ct.Supplies);
            else if (ct.ReportedOwner == side_)
                amount = std::min<int>(amount, ct.ReportedSupplies);
        }
    } else if (source_ != 0) {
        amount = std::min<int>(amount, town(g_, source_).Supplies);
    }
}

// Returns 0 after setting the refusal text, so callers need only test the result.
int SupplyStatus::UsableCentre() {
    const int a = Army();
    const int c = Centre();
    if (a == 0 || c == 0) {
        refusal = "No Operations Center: no supply train formed";
        return 0;
    }
    // Trains run only to or from a centre the side truly holds.
    if (town(g_, c).Owner != side_ || army(g_, a).Side != side_) {
        refusal = "The Operations Center is not held: no supply train formed";
        return 0;
    }
    return c;
}

int SupplyStatus::TakeFromCentre(int c) {
    TTownRec& ct = town(g_, c);
    // Under full fog a centre reported in enemy hands sends an empty train.
    if (FullFog() && ct.ReportedOwner != side_) return 0;
    // The load never exceeds the actual stock, so the 16-bit subtraction cannot wrap.
    const int load = std::min<int>(amount, ct.Supplies);
    ct.Supplies = static_cast<u16>(ct.Supplies - load);
    // The reported stock drops by the amount asked for, not by the load, and stops at 0. With 200
    // asked, 150 in stock and 300 reported, the train carries 150 and the report falls to 100.
    if (FullFog()) ct.ReportedSupplies = static_cast<u16>(std::max(0, ct.ReportedSupplies - amount));
    return load;
}

int SupplyStatus::SendSupplyBtnClick() {
    refusal.clear();
    // The button counts only after an accepted list click; FillLists hides it again.
    if (!sendShown) return 0;
    const int a = Army();
    int formed = 0;
    if (source_ != 0) {
        TTownRec& t = town(g_, source_);
        const int c = UsableCentre();
        if (c != 0 && t.Owner == side_) {
            // A free slot is looked for before any stock is taken, otherwise goods would leave the
            // town with no train to carry them.
            if (FindFreeSupplyTrain(g_) != 0) {
                int load = FullFog() && t.ReportedOwner != side_ ? 0 : std::min<int>(amount, t.Supplies);
                t.Supplies = static_cast<u16>(t.Supplies - load);
                if (FullFog()) t.ReportedSupplies = static_cast<u16>(std::max(0, t.ReportedSupplies - amount));
                // From depot to centre, hence kind 1 with the centre as destination; the branch
                // below runs the other way.
                formed = FormSupplyTrain(g_, a, army(g_, a).Side, t.X, t.Y, 1, c, load);
            }
        } else if (c != 0) {
            refusal = "The depot is not held: no supply train formed";
        }
    } else if (destTown_ != 0 || destCorps_ != 0) {
        const int c = UsableCentre();
        const bool toTown = destTown_ != 0;
        // Tested at the moment of sending, as the destination may have changed hands since it was
        // chosen.
        const bool ours = toTown ? town(g_, destTown_).Owner == side_ : corps(g_, destCorps_).Side == side_;
        if (c != 0 && ours && FindFreeSupplyTrain(g_) != 0) {
            const int load = TakeFromCentre(c);
            const TTownRec& ct = town(g_, c);
            formed = FormSupplyTrain(g_, a, army(g_, a).Side, ct.X, ct.Y, toTown ? 1 : 2,
                                     toTown ? destTown_ : destCorps_, load);
        }
    }
    const std::string why = refusal;
    // Refilling hides the choice line, so the refusal is written into it only afterwards.
    FillLists();
    refusal = why;
    if (!why.empty()) {
        choiceText = why;
        choiceShown = true;
    }
    return formed;
}

}  // namespace korvanne
