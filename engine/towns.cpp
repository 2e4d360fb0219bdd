#include "engine/towns.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "engine/hex.h"
#include "engine/local_side.h"
#include "engine/reports.h"

namespace korvanne {

namespace {

// Which sides are present on, or within two hexes of, each hex of the map,
// by side (France, Prussia).  Only divisions in play of the two sides count.
struct Presence {
    HexMask on[2];
    HexMask near[2];
};


void FindPresence(const Game& g, Presence& p) {
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        const int s = d.Side;
        if (!d.Active || (s != kFrance && s != kPrussia)) continue;
        const int x = d.X, y = d.Y;
        if (!InGrid(x, y)) continue;
        HexMask& on = p.on[s - 1];
        // A hex already held by the side already reaches its zone.
        if (on.Has(x, y)) continue;
        on.Add(x, y);
        // The hexes within two of it.
        if (x & 1)
            p.near[s - 1].AddNear<HexMask::Within(1, 0, 2)>(x, y);
        else
            p.near[s - 1].AddNear<HexMask::Within(0, 0, 2)>(x, y);
    }
}

// Each hex of the rows `rows` of column x held by one side alone: France's
// first, then Prussia's.
template <typename F>
void ForEachHeldByOne(const HexMask (&sides)[2], int x, u32 rows, F&& f) {
    const u32 french = sides[0].Column(x), prussian = sides[1].Column(x);
    for (u32 b = french & ~prussian & rows; b != 0; b &= b - 1) f(std::countr_zero(b) + 1, kFrance);
    for (u32 b = prussian & ~french & rows; b != 0; b &= b - 1) f(std::countr_zero(b) + 1, kPrussia);
}

// The rows y1..y2 of a column, as a mask.
u32 Rows(int y1, int y2) {
    if (y1 > y2) return 0;
    const u32 upTo = y2 >= 32 ? ~u32{0} : (u32{1} << y2) - 1;
    return upTo & ~((u32{1} << (y1 - 1)) - 1);
}

// The play rectangle, kept on the map.
struct Area {
    int x1, y1, x2, y2;
};
Area PlayArea(const Game& g) {
    const TGameHeader& h = g.header();
    const int minX = h.PlayMinX, minY = h.PlayMinY, maxX = h.PlayMaxX, maxY = h.PlayMaxY;
    return {std::max(1, minX), std::max(1, minY), std::min(kMapCols, maxX), std::min(kMapRows, maxY)};
}

// A stock report for this town still held in a slot: on its way to its
// army, which has not yet learned the stocks it carries.
bool StockReportPending(const Game& g, int t, int s) {
    for (int i = 1; i <= kTownReports; ++i) {
        const TTownReportRec& r = townReport(g, i);
        if (r.Corps == 0 && r.Town == t && r.Side == s) return true;
    }
    return false;
}

}  // namespace

// The owner's army nearest to the town (the lower-numbered on a tie) learns
// its stocks by courier; once a report is on its way no other is sent for
// the town until it has arrived.
void SendStockReport(Game& g, int t, int s) {
    if (StockReportPending(g, t, s)) return;
    const TTownRec& w = town(g, t);
    const int tx = w.X, ty = w.Y;
    int best = 0, bestDistance = 100;
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        if (!r.Active || r.Side != s) continue;
        const int d = HexDistance(tx, ty, r.X, r.Y);
        if (d < bestDistance) {
            best = a;
            bestDistance = d;
        }
    }
    if (best == 0) return;
    const int slot = FindFreeTownReport(g);
    if (slot == 0) return;
    TTownReportRec& r = townReport(g, slot);
    StartCourier(g, r, best, s, w.X, w.Y);
    r.Corps = 0;
    r.Town = static_cast<u16>(t);
    r.Supplies = w.Supplies;
    r.Requisitioned = 0;
}

namespace {

// Under full fog the captor's army learns of the capture by courier: a
// town report with what the town held, then a report of the corps.  A
// capture report waits at the headquarters until the reports viewer has
// shown it, and only a side a person plays reads its reports: the
// computer's would hold their slots for good, so it gets none.
void SendCaptureReports(Game& g, int t, int k, int s, int supplies, int requisition) {
    const TCorpsRec& c = corps(g, k);
    const int slot = FindFreeTownReport(g);
    if (slot == 0) return;
    if (side(g, s).Human) {
        TTownReportRec& r = townReport(g, slot);
        StartCourier(g, r, c.Army, c.Side, c.X, c.Y);
        r.Corps = static_cast<u16>(k);
        r.Town = static_cast<u16>(t);
        r.Supplies = static_cast<u16>(supplies);
        r.Requisitioned = static_cast<u16>(requisition);
    }

    const int report = FindFreeCorpsReport(g);
    if (report != 0) ComposeCorpsReport(g, report, k, true);
}

}  // namespace

void TownFalls(Game& g, int t, int s) {
    TTownRec& w = town(g, t);
    w.Owner = static_cast<u8>(s);
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& r = army(g, a);
        if (r.Active && r.Centre == t && r.Side != s) r.LOCBroken = 1;
    }
    const int stocks = static_cast<int>(w.Requisition) + static_cast<int>(w.Supplies);

    int k = 0, supplies = 0, requisition = 0;
    if (!g.hooks.CaptureTownStocks || !g.hooks.CaptureTownStocks(g, t, k, supplies, requisition))
        return;
    if (k < 1 || k > kCorps) return;

    if (side(g, s).FogLevel == kFogFull) {
        SendCaptureReports(g, t, k, s, supplies, requisition);
        return;
    }
    if (LocalFogLevel(g) == kFogFull) return;
    const std::string name = town(g, t).Name.Str();
    if (s == kFrance) {
        Tell(g, name + " has fallen to France.");
        const int l = corps(g, k).Leader;
        const std::string leaderName = (l >= 1 && l <= kLeaders) ? leader(g, l).Name.Str() : "";
        Tell(g, IntText(stocks) + " supplies foraged by " + leaderName);
    } else {
        Tell(g, name + " has fallen to Prussia.");
    }
}

void UpdateTownControl(Game& g, int x1, int y1, int x2, int y2) {
    Presence p;
    FindPresence(g, p);
    const Area play = PlayArea(g);

    // Occupation, over the rectangle between the two corners, kept within
    // the play rectangle: a hex held by one side's divisions alone becomes
    // that side's.
    const int ax = std::max(play.x1, std::min(x1, x2)), bx = std::min(play.x2, std::max(x1, x2));
    const int ay = std::max(play.y1, std::min(y1, y2)), by = std::min(play.y2, std::max(y1, y2));
    const u32 occupationRows = Rows(ay, by);
    for (int x = ax; x <= bx; ++x)
        ForEachHeldByOne(p.on, x, occupationRows, [&](int y, int s) {
            TMapCell& m = cell(g, x, y);
            if (m.Terrain != kSea) m.Control = static_cast<u8>(s);
        });

    // Zone, over the whole play rectangle: open country within two hexes of
    // one side's divisions only.  Towns change hands only by occupation.
    const u32 playRows = Rows(play.y1, play.y2);
    for (int x = play.x1; x <= play.x2; ++x)
        ForEachHeldByOne(p.near, x, playRows, [&](int y, int s) {
            TMapCell& m = cell(g, x, y);
            if (m.Terrain != kSea && m.Terrain != kTown) m.Control = static_cast<u8>(s);
        });

    // Towns follow the control of their hexes.
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& w = town(g, t);
        const int tx = w.X, ty = w.Y;
        if (!w.Exists || !InGrid(tx, ty)) continue;
        const int c = cell(g, tx, ty).Control;
        if (c != kFrance && c != kPrussia) continue;
        if (w.Owner == c) {
            if (g.header().Period == kMorning && side(g, c).FogLevel == kFogFull &&
                w.ReportedSupplies != w.Supplies)
                SendStockReport(g, t, c);
        } else {
            TownFalls(g, t, c);
        }
    }
}

}  // namespace korvanne
