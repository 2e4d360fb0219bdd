/*
 * Manages numbered slots for courier records, where slot numbers start at 1 and 0 means none. A
 * finder only looks: the slot stays free until its key fields are written, so two searches in a
 * row return the same one. ComposeCorpsReport claims a slot by writing Corps, and the clearing
 * functions free it by zeroing the keys.
 */
#include "engine/reports.h"

#include <cstring>

namespace korvanne {

// The bytes are packed in memory order, so the stamp suits tests for equality, not for earlier or
// later: on a little-endian machine the day is the top byte, and 14 October gives a larger value
// than 1 November.
i32 DateStamp(const Game& g) {
    const TGameHeader& h = g.header();
    u8 b[4];
    std::memcpy(b, &h.Year, 2);
    b[2] = h.Month;
    b[3] = h.Day;
    i32 stamp;
    std::memcpy(&stamp, b, 4);
    return stamp;
}

int FindFreeCorpsReport(const Game& g) {
    for (int i = 1; i <= kCorpsReports; ++i)
        if (corpsReport(g, i).Corps == 0) return i;
    return 0;
}

int FindFreeBattleReport(const Game& g) {
    for (int i = 1; i <= kBattleReports; ++i)
        if (battleReport(g, i).Corps == 0) return i;
    return 0;
}

int FindFreeSighting(const Game& g) {
    for (int i = 1; i <= kSightings; ++i) {
        const TSightingRec& r = sighting(g, i);
        if (r.Corps == 0 && r.Town == 0) return i;
    }
    return 0;
}

int FindFreeTownReport(const Game& g) {
    for (int i = 1; i <= kTownReports; ++i) {
        const TTownReportRec& r = townReport(g, i);
        if (r.Corps == 0 && r.Town == 0) return i;
    }
    return 0;
}

// Strengths and division entries stay behind in the freed slot; the next ComposeCorpsReport
// overwrites them.
void ClearCorpsReport(Game& g, int report) {
    if (report == 0) return;
    TCorpsReportRec& r = corpsReport(g, report);
    r.Unseen = 0;
    r.Arrived = 0;
    r.Corps = 0;
}

void ClearSighting(Game& g, int s) {
    if (s == 0) return;
    TSightingRec& r = sighting(g, s);
    r.Unseen = 0;
    r.Arrived = 0;
    r.Corps = 0;
    r.Town = 0;
    r.EnemyDivision = 0;
    r.EnemyX = 0;
    r.EnemyY = 0;
    r.EstStrength = 0;
    r.EnemyCorps = 0;
}

// Needs a real slot number, since 0 is not filtered out here.
void ClearTownReport(Game& g, int report) {
    TTownReportRec& r = townReport(g, report);
    r.Unseen = 0;
    r.Arrived = 0;
    r.Corps = 0;
    r.Town = 0;
    r.Supplies = 0;
}

// The slot must be nonzero, so a failed search has to be caught before the call.
void ComposeCorpsReport(Game& g, int report, int k, bool withPostures) {
    TCorpsReportRec& r = corpsReport(g, report);
    const TCorpsRec& c = corps(g, k);
    StartCourier(g, r, c.Army, c.Side, c.X, c.Y);
    r.Corps = static_cast<u16>(k);
    r.Infantry = c.Infantry;
    r.Cavalry = c.Cavalry;
    r.Artillery = c.Artillery;
    r.CommandHits = c.CommandHits;
    r.SupplyTown = c.SupplyTown;
    r.Supplies = c.Supplies;
    r.OrderDate = c.OrderDate;
    r.OrderPeriod = c.OrderPeriod;
    r.ToTheGuns = c.ToTheGuns;
    r.Morale = c.AvgMorale;
    r.CorpsX = c.X;
    r.CorpsY = c.Y;
    r.AtDestination = (c.X == c.DestX[0] && c.Y == c.DestY[0]) ? 1 : 0;
    int n = 0;
    for (int d = 1; d <= kDivisions && n < 12; ++d) {
        const TDivisionRec& v = division(g, d);
        if (!v.Active || v.Corps != k) continue;
        r.DivIndex[n] = static_cast<u16>(d);
        r.DivX[n] = v.X;
        r.DivY[n] = v.Y;
        r.DivMorale[n] = v.Morale;
        r.DivFatigue[n] = v.Fatigue;
        if (withPostures) r.DivPosture[n] = v.Posture;
        r.DivStrength[n] = v.Strength;
        r.DivStragglers[n] = v.Stragglers;
        r.DivWounded[n] = v.Wounded;
        r.DivOutOfSupply[n] = v.OutOfSupply;
        ++n;
    }
    // Carries on from the same n: with 5 divisions found, entries 5 to 11 are zeroed, so none
    // survives from the slot's previous report. Without withPostures, DivPosture keeps its old
    // values in all twelve.
    for (; n < 12; ++n) {
        r.DivIndex[n] = 0;
        r.DivX[n] = 0;
        r.DivY[n] = 0;
        r.DivMorale[n] = 0;
        r.DivFatigue[n] = 0;
        if (withPostures) r.DivPosture[n] = 0;
        r.DivStrength[n] = 0;
        r.DivStragglers[n] = 0;
        r.DivWounded[n] = 0;
        r.DivOutOfSupply[n] = 0;
    }
}

}  // namespace korvanne
