/*
 * Moves a division between the corps of one army, and finds a town or formation to bring into
 * view. DivisionTransfer lists the corps that have room, and its Transfer() hands the chosen row
 * to TransferDivision(), which checks everything again and changes the records at once.
 * FindFormationList works in three steps: the constructor builds the lines, Click() chooses one
 * and Ok() turns it into a FormationPick, which SelectPickedFormation() writes into the game's
 * variables. Except for towns, indexOf_ ties a row to its record, so it must grow in step with
 * entries.
 */
#include "operations/formation_dialogs.h"

#include <algorithm>
#include <cctype>

#include "engine/local_side.h"
#include "engine/phase.h"

namespace korvanne {

namespace {

bool ValidCorpsIndex(int k) { return k >= 1 && k <= kCorps; }
bool ValidDivisionIndex(int d) { return d >= 1 && d <= kDivisions; }
bool ValidArmyIndex(int a) { return a >= 1 && a <= kArmies; }

// An Active record whose ArrivalCountdown (corps) or OffMap (division) holds this value does not
// count as live below.
constexpr u8 kRemoved = 254;

bool LiveCorps(const TCorpsRec& c) { return c.Active && c.ArrivalCountdown != kRemoved; }
bool LiveDivision(const TDivisionRec& v) { return v.Active && v.OffMap != kRemoved; }

std::string LeaderName(const Game& g, int l) {
    if (l < 1 || l > kLeaders) return {};
    return leader(g, l).Name.Str();
}

std::string CorpsCommander(const Game& g, int k) {
    return ValidCorpsIndex(k) ? LeaderName(g, corps(g, k).Leader) : std::string();
}

int Men(const TDivisionRec& v) { return v.Strength + v.Stragglers + v.Wounded; }

// Names compare letter by letter without regard to case.
bool NameLess(const std::string& a, const std::string& b) {
    // The casts matter: std::tolower is undefined for most negative values, and a plain char
    // holding an accented letter can be negative.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

int LiveDivisionCount(const Game& g, int k) {
    if (!ValidCorpsIndex(k)) return 0;
    int n = 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& v = division(g, d);
        if (LiveDivision(v) && v.Corps == k) ++n;
    }
    return n;
}

bool TransferDivision(Game& g, int d, int k) {
    // Every refusal comes before the first write, so a false result leaves the division and both
    // corps as they were.
    if (!ValidDivisionIndex(d) || !ValidCorpsIndex(k)) return false;
    TDivisionRec& v = division(g, d);
    TCorpsRec& to = corps(g, k);
    if (!LiveDivision(v) || !LiveCorps(to) || to.Army != v.Army) return false;
    const int old = v.Corps;
    // The division's own corps is exempt because d is already among the divisions counted there.
    if (old != k && LiveDivisionCount(g, k) >= kMaxCorpsDivisions) return false;
    if (ValidCorpsIndex(old)) {
        // The men of the old corps' active divisions, the moving one included.
        long total = 0;
        for (int i = 1; i <= kDivisions; ++i) {
            const TDivisionRec& r = division(g, i);
            if (r.Active && r.Corps == old) total += Men(r);
        }
        // Without men there is no share, and the division below would be by zero. Example: 3000 of
        // 12000 men and 50 hits give share 25 and moved 50 x 25 / 100 = 12, rounded down, so 38
        // hits stay. When k is the old corps, from and to are the same record and its hits come
        // out unchanged.
        if (total > 0) {
            TCorpsRec& from = corps(g, old);
            const long share = static_cast<long>(Men(v)) * 100 / total;
            const int moved = static_cast<int>(from.CommandHits * share / 100);
            from.CommandHits = static_cast<u16>(from.CommandHits - moved);
            // Held at 65535, since a larger sum would wrap round to a small number in 16 bits.
            to.CommandHits = static_cast<u16>(std::min(0xFFFF, to.CommandHits + moved));
        }
    }
    v.Corps = static_cast<u8>(k);
    return true;
}

DivisionTransfer::DivisionTransfer(const Game& g, int d) {
    // An index out of range leaves division_ at 0 and the list empty, and Transfer() then refuses.
    if (!ValidDivisionIndex(d)) return;
    division_ = d;
    // The qualifier is needed: inside the class, plain division would name the member function and
    // not the record accessor.
    const TDivisionRec& v = korvanne::division(g, d);
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        // The division counts towards its own corps here, so a full own corps is not listed either
        // and selected stays -1.
        if (!LiveCorps(c) || c.Army != v.Army || LiveDivisionCount(g, k) >= kMaxCorpsDivisions) continue;
        entries.push_back({k, LeaderName(g, c.Leader)});
        if (k == v.Corps) selected = static_cast<int>(entries.size()) - 1;
    }
}

void DivisionTransfer::Select(int row) {
    selected = row >= 0 && row < static_cast<int>(entries.size()) ? row : -1;
}

bool DivisionTransfer::Transfer(Game& g) {
    refusal.clear();
    if (!transferEnabled() || division_ == 0) {
        refusal = "Select a corps first";
        return false;
    }
    // The list can be older than the game's state, so a corps that had room when it was built may
    // still be refused.
    if (!TransferDivision(g, division_, entries[static_cast<size_t>(selected)].corps)) {
        refusal = "That corps cannot take the division";
        return false;
    }
    return true;
}

FindFormationList::FindFormationList(Game& g, int s, FindFormationKind kind) : g_(g), side_(s), kind_(kind) {
    switch (kind) {
        case kFindTowns:
            for (int t = 1; t <= kTowns; ++t)
                if (town(g, t).Exists) entries.push_back(town(g, t).Name.Str());
            // Sorting is possible because the town branch leaves indexOf_ empty: Ok() finds a town
            // by its text, not by its row.
            std::stable_sort(entries.begin(), entries.end(), NameLess);
            break;
        case kFindDivisions:
            for (int d = 1; d <= kDivisions; ++d) {
                const TDivisionRec& v = division(g, d);
                if (!v.Active || v.Side != s) continue;
                // A division in no corps is listed under its army's commander; with neither,
                // nothing follows "under".
                std::string under = ValidCorpsIndex(v.Corps) ? CorpsCommander(g, v.Corps)
                                    : ValidArmyIndex(v.Army) ? LeaderName(g, army(g, v.Army).Leader)
                                                             : std::string();
                entries.push_back(Cut(Cut(v.Name.Str() + " under ", 22) + under, 41));
                indexOf_.push_back(d);
            }
            break;
        case kFindCorps:
            for (int k = 1; k <= kCorps; ++k) {
                const TCorpsRec& c = corps(g, k);
                if (!c.Active || c.Side != s) continue;
                entries.push_back(LeaderName(g, c.Leader));
                indexOf_.push_back(k);
            }
            break;
        case kFindArmies:
            for (int a = 1; a <= kArmies; ++a) {
                TArmyRec& r = army(g, a);
                if (!r.Active || r.Side != s) continue;
                const std::string commander = LeaderName(g, r.Leader);
                if (r.Name.Length == 0) {
                    // From now on the army bears its commander's name, in
                    // saved games too.
                    r.Name.Set(Cut(commander, 17));
                    entries.push_back(r.Name.Str());
                } else {
                    entries.push_back(r.Name.Str() + " under " + commander);
                }
                indexOf_.push_back(a);
            }
            break;
    }
    if (entries.empty()) notice = "Nothing found";
}

void FindFormationList::Click(int row) {
    if (row < 0 || row >= static_cast<int>(entries.size())) return;
    selected = row;
    okEnabled_ = true;
}

FormationPick FindFormationList::Ok() {
    FormationPick p;
    p.kind = kind_;
    if (!okEnabled_ || selected < 0) return p;
    const Game& g = g_;
    // Reported positions replace the true ones only when the listed side is also the local side.
    const bool fullFog = LocalFogLevel(g) == kFogFull && g.vars.LocalSide == side_;
    const size_t row = static_cast<size_t>(selected);
    switch (kind_) {
        case kFindTowns:
            // The first existing town bearing the chosen name.
            for (int t = 1; t <= kTowns; ++t) {
                const TTownRec& r = town(g, t);
                if (r.Exists && r.Name.Str() == entries[row]) {
                    p.index = t;
                    p.x = r.X;
                    p.y = r.Y;
                    break;
                }
            }
            break;
        case kFindDivisions: {
            const TDivisionRec& v = division(g, indexOf_[row]);
            p.index = indexOf_[row];
            p.x = fullFog ? v.ReportedX : v.X;
            p.y = fullFog ? v.ReportedY : v.Y;
            break;
        }
        case kFindCorps: {
            const TCorpsRec& c = corps(g, indexOf_[row]);
            p.index = indexOf_[row];
            p.x = fullFog ? c.ReportedX : c.X;
            p.y = fullFog ? c.ReportedY : c.Y;
            break;
        }
        case kFindArmies: {
            const TArmyRec& r = army(g, indexOf_[row]);
            p.index = indexOf_[row];
            p.x = r.X;
            p.y = r.Y;
            break;
        }
    }
    // A 0 in either coordinate means there is no hex to show. index stays filled in, so
    // SelectPickedFormation() still selects the record.
    p.found = p.x != 0 && p.y != 0;
    if (!p.found) notice = "Nothing found";
    return p;
}

void SelectPickedFormation(Game& g, const FormationPick& p) {
    if (p.index == 0) return;
    const u16 i = static_cast<u16>(p.index);
    switch (p.kind) {
        case kFindTowns: g.vars.SelectedTown = i; break;
        case kFindDivisions: g.vars.SelectedDivision = i; break;
        case kFindCorps: g.vars.SelectedCorps = i; break;
        case kFindArmies: g.vars.SelectedArmy = i; break;
    }
}

}  // namespace korvanne
