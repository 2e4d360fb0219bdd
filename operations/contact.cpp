#include "operations/contact.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/hex.h"
#include "engine/reports.h"
#include "operations/common.h"

namespace korvanne {

using namespace ops;

// A division's sighting goes from its corps headquarters to the corps' army,
// with a fresh report of the corps.  A division of no corps has no
// headquarters to send it from: it sends nothing (what it sees is still
// spotted).
void SendDivisionSighting(Game& g, int c, int d) {
    const TDivisionRec& observer = division(g, c);
    const int k = observer.Corps;
    if (!ValidCorps(k)) return;
    const TCorpsRec& cr = corps(g, k);
    if (!ValidArmy(cr.Army)) return;
    const int s = FindFreeSighting(g);
    if (s == 0) return;
    const TDivisionRec& seen = division(g, d);
    TSightingRec& r = sighting(g, s);
    StartCourier(g, r, cr.Army, cr.Side, cr.X, cr.Y);
    r.Corps = static_cast<u16>(k);
    r.Town = 0;
    r.EnemyX = seen.X;
    r.EnemyY = seen.Y;
    r.EnemyDivision = static_cast<u16>(d);
    r.EstStrength = Saturate16(static_cast<long long>(Random(g, 6)) + seen.Strength);
    r.EnemyCorps = seen.Corps;

    const int report = FindFreeCorpsReport(g);
    if (report != 0) ComposeCorpsReport(g, report, k, true);
}

// A garrisoned town's sighting goes from the town to the first army of the
// observing side.
void SendTownSighting(Game& g, int t, int c, int observingSide) {
    int a = 0;
    for (int i = 1; i <= kArmies; ++i)
        if (army(g, i).Side == observingSide) {
            a = i;
            break;
        }
    if (a == 0) return;
    const int s = FindFreeSighting(g);
    if (s == 0) return;
    const TDivisionRec& seen = division(g, c);
    const TTownRec& tw = town(g, t);
    TSightingRec& r = sighting(g, s);
    StartCourier(g, r, a, observingSide, tw.X, tw.Y);
    r.Corps = 0;
    r.Town = static_cast<u16>(t);
    r.EnemyX = seen.X;
    r.EnemyY = seen.Y;
    r.EnemyDivision = static_cast<u16>(c);
    r.EstStrength = Saturate16(static_cast<long long>(Random(g, 6)) + seen.Strength);
    r.EnemyCorps = 0;
}

namespace {

bool TakesPart(const TDivisionRec& d) { return d.Active && ValidSide(d.Side); }

int OtherSide(int s) { return s == kFrance ? kPrussia : kFrance; }

int CellIndex(int x, int y) { return (x - 1) * kMapRows + (y - 1); }

// Calls f(column, row) for each hex of m from minRange to maxRange hexes of
// (x, y), a hex of the map: what a division sees around it (1 hex, 2 for
// cavalry), the six hexes a garrisoned town watches.
template <int minRange, int maxRange, typename F>
void ForEachWithin(const HexMask& m, int x, int y, F&& f) {
    if (x & 1)
        m.ForEachNear<HexMask::Within(1, minRange, maxRange)>(x, y, f);
    else
        m.ForEachNear<HexMask::Within(0, minRange, maxRange)>(x, y, f);
}

// A set of record indices 1..128, read back in index order.
struct IndexSet {
    std::uint64_t bits[2];
    void Add(int i) { bits[(i - 1) >> 6] |= std::uint64_t{1} << ((i - 1) & 63); }
    void Add(const IndexSet& o) {
        bits[0] |= o.bits[0];
        bits[1] |= o.bits[1];
    }
    IndexSet Without(const IndexSet& o) const { return {{bits[0] & ~o.bits[0], bits[1] & ~o.bits[1]}}; }
    template <typename F>
    void ForEach(F&& f) const {
        for (std::uint64_t b = bits[0]; b != 0; b &= b - 1) f(std::countr_zero(b) + 1);
        for (std::uint64_t b = bits[1]; b != 0; b &= b - 1) f(std::countr_zero(b) + 65);
    }
};
static_assert(kDivisions <= 128 && kTowns <= 128);

// The divisions taking part, by hex and side: the hexes they stand on, and
// who stands on each.  Divisions and towns off the map (a file may place
// them anywhere) are kept apart and measured one by one, so every distance
// is the one HexDistance gives.
struct Whereabouts {
    HexMask held[2];                             // by side 1, 2
    IndexSet divisionsAt[2][kMapCols * kMapRows];   // read only where held
    IndexSet offMap{};
    // Existing towns with a garrison.
    HexMask garrisoned;
    IndexSet townsAt[kMapCols * kMapRows];   // read only where garrisoned
    IndexSet townsOffMap{};
};

// The records are read straight from their tables below: every index comes
// from a loop over the table or from the sets, never from a record.
void FindWhereabouts(const Game& g, Whereabouts& w) {
    const TDivisionRec* const divisions = g.state.Divisions;
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = divisions[i - 1];
        if (!TakesPart(d)) continue;
        if (!InGrid(d.X, d.Y)) {
            w.offMap.Add(i);
            continue;
        }
        HexMask& held = w.held[d.Side - 1];
        IndexSet& here = w.divisionsAt[d.Side - 1][CellIndex(d.X, d.Y)];
        if (!held.Has(d.X, d.Y)) here = {};
        here.Add(i);
        held.Add(d.X, d.Y);
    }
    const TTownRec* const towns = g.state.Towns;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& tw = towns[t - 1];
        if (!tw.Exists || tw.Garrison == 0) continue;
        if (!InGrid(tw.X, tw.Y)) {
            w.townsOffMap.Add(t);
            continue;
        }
        IndexSet& here = w.townsAt[CellIndex(tw.X, tw.Y)];
        if (!w.garrisoned.Has(tw.X, tw.Y)) here = {};
        here.Add(t);
        w.garrisoned.Add(tw.X, tw.Y);
    }
}

// The divisions of side s within `range` hexes of (x, y), some perhaps
// already spotted.
IndexSet DivisionsWithin(const Game& g, const Whereabouts& w, int x, int y, int s, int range) {
    const TDivisionRec* const divisions = g.state.Divisions;
    IndexSet found{};
    auto near = [&](int i) {
        const TDivisionRec& d = divisions[i - 1];
        return d.Side == s && HexDistance(x, y, d.X, d.Y) <= range;
    };
    if (InGrid(x, y)) {
        auto add = [&](int nx, int ny) { found.Add(w.divisionsAt[s - 1][CellIndex(nx, ny)]); };
        if (range == 2)
            ForEachWithin<0, 2>(w.held[s - 1], x, y, add);
        else
            ForEachWithin<0, 1>(w.held[s - 1], x, y, add);
        w.offMap.ForEach([&](int i) {
            if (near(i)) found.Add(i);
        });
    } else {
        for (int i = 1; i <= kDivisions; ++i)
            if (TakesPart(divisions[i - 1]) && near(i)) found.Add(i);
    }
    return found;
}

// The garrisoned towns at exactly one hex from (x, y), of any owner.
IndexSet TownsNextTo(const Game& g, const Whereabouts& w, int x, int y) {
    const TTownRec* const towns = g.state.Towns;
    IndexSet found{};
    auto next = [&](int t) { return HexDistance(x, y, towns[t - 1].X, towns[t - 1].Y) == 1; };
    if (InGrid(x, y)) {
        ForEachWithin<1, 1>(w.garrisoned, x, y, [&](int nx, int ny) { found.Add(w.townsAt[CellIndex(nx, ny)]); });
        w.townsOffMap.ForEach([&](int t) {
            if (next(t)) found.Add(t);
        });
    } else {
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = towns[t - 1];
            if (tw.Exists && tw.Garrison != 0 && next(t)) found.Add(t);
        }
    }
    return found;
}

}  // namespace

void ScoutAndContact(Game& g) {
    // Nothing below moves a division or changes a side, a garrison or an
    // owner: where everyone stands is found once.
    Whereabouts w;
    FindWhereabouts(g, w);

    // Contact: sharing a hex with an enemy division.
    for (int a = 1; a <= kDivisions; ++a) {
        TDivisionRec& v = division(g, a);
        if (!v.Active) continue;
        v.InContact = 0;
        if (!ValidSide(v.Side)) continue;
        const int enemy = OtherSide(v.Side);
        if (InGrid(v.X, v.Y)) {
            v.InContact = w.held[enemy - 1].Has(v.X, v.Y);
            continue;
        }
        w.offMap.ForEach([&](int e) {
            const TDivisionRec& o = division(g, e);
            if (o.Side == enemy && o.X == v.X && o.Y == v.Y) v.InContact = 1;
        });
    }
    // The divisions spotted so far, kept with their Spotted flags.
    IndexSet spotted{};
    for (int a = 1; a <= kDivisions; ++a) {
        TDivisionRec& v = division(g, a);
        v.SpottedBefore = v.Spotted;
        v.Spotted = v.InContact;
        if (v.Spotted) spotted.Add(a);
    }
    auto spot = [&](TDivisionRec& v, int i) {
        v.Spotted = 1;
        spotted.Add(i);
    };
    // Observation: cavalry sees two hexes, other divisions one; a division
    // seen by one observer is not looked at again by later ones.  Each
    // observer takes what it sees in index order.
    for (int c = 1; c <= kDivisions; ++c) {
        TDivisionRec& obs = division(g, c);
        if (!TakesPart(obs)) continue;
        const bool fullFog = side(g, obs.Side).FogLevel == kFogFull;
        const bool cavalry = obs.Arm == kCavalry;
        const int enemy = OtherSide(obs.Side);
        DivisionsWithin(g, w, obs.X, obs.Y, enemy, cavalry ? 2 : 1).Without(spotted).ForEach([&](int d) {
            TDivisionRec& seen = division(g, d);
            if (seen.Spotted) return;
            spot(seen, d);
            // An infantry or artillery division close enough to see is
            // close enough to be seen.
            if (!cavalry) spot(obs, c);
            if (seen.SpottedBefore == 0 && fullFog) SendDivisionSighting(g, c, d);
        });
        // Garrisoned towns of the other side watch the hexes around them.
        if (!obs.Spotted) {
            TownsNextTo(g, w, obs.X, obs.Y).ForEach([&](int t) {
                if (town(g, t).Owner == obs.Side) return;
                spot(obs, c);
                if (obs.SpottedBefore == 0 && side(g, enemy).FogLevel == kFogFull)
                    SendTownSighting(g, t, c, enemy);
            });
        }
    }
}

}  // namespace korvanne
