#include "operations/contact.h"

#include <cstring>

#include "engine/hex.h"
#include "engine/reports.h"
#include "operations/common.h"

namespace korvanne {

using namespace ops;

namespace {

bool TakesPart(const TDivisionRec& d) { return d.Active && ValidSide(d.Side); }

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

}  // namespace

void ScoutAndContact(Game& g) {
    // Contact: sharing a hex with an enemy division.
    for (int a = 1; a <= kDivisions; ++a) {
        TDivisionRec& v = division(g, a);
        if (!v.Active) continue;
        v.InContact = 0;
        if (!ValidSide(v.Side)) continue;
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& w = division(g, e);
            if (TakesPart(w) && w.Side != v.Side && w.X == v.X && w.Y == v.Y) {
                v.InContact = 1;
                break;
            }
        }
    }
    for (int a = 1; a <= kDivisions; ++a) {
        TDivisionRec& v = division(g, a);
        v.SpottedBefore = v.Spotted;
        v.Spotted = v.InContact;
    }
    // Observation: cavalry sees two hexes, other divisions one; a division
    // seen by one observer is not looked at again by later ones.
    for (int c = 1; c <= kDivisions; ++c) {
        TDivisionRec& obs = division(g, c);
        if (!TakesPart(obs)) continue;
        const bool fullFog = side(g, obs.Side).FogLevel == kFogFull;
        for (int d = 1; d <= kDivisions; ++d) {
            TDivisionRec& seen = division(g, d);
            if (!TakesPart(seen) || seen.Side == obs.Side || seen.Spotted) continue;
            const int n = HexDistance(obs.X, obs.Y, seen.X, seen.Y);
            bool spotted = false;
            if (obs.Arm == kCavalry) {
                spotted = n <= 2;
            } else if (n <= 1) {
                spotted = true;
                obs.Spotted = 1;
            }
            if (!spotted) continue;
            seen.Spotted = 1;
            if (seen.SpottedBefore == 0 && fullFog) SendDivisionSighting(g, c, d);
        }
        // Garrisoned towns of the other side watch the hexes around them.
        if (!obs.Spotted) {
            const int observing = obs.Side == kFrance ? kPrussia : kFrance;
            for (int t = 1; t <= kTowns; ++t) {
                const TTownRec& tw = town(g, t);
                if (!tw.Exists || tw.Garrison == 0 || tw.Owner == obs.Side) continue;
                if (HexDistance(obs.X, obs.Y, tw.X, tw.Y) != 1) continue;
                obs.Spotted = 1;
                if (obs.SpottedBefore == 0 && side(g, observing).FogLevel == kFogFull)
                    SendTownSighting(g, t, c, observing);
            }
        }
    }
}

}  // namespace korvanne
