// Order delivery: a corps or a division handed an order by its messenger
// takes it or refuses it on the dice.
#include "engine/reports.h"
#include "operations/common.h"
#include "operations/messengers.h"

namespace korvanne {

using namespace ops;

bool DeliverOrderToCorps(Game& g, int k, int m) {
    if (!ValidCorps(k)) return false;
    TCorpsRec& c = corps(g, k);
    const TMessengerRec& r = messenger(g, m);

    // A corps takes an order when the two dice together are at most its
    // commander's rating; a shattered corps adds one to each die.
    int d1 = static_cast<int>(Random(g, 6));
    int d2 = static_cast<int>(Random(g, 6));
    const bool shattered = c.Stance == kStanceShattered;
    if (shattered) {
        ++d1;
        ++d2;
    }
    if (d1 + d2 > c.CommandRating) return false;

    const int s = c.Side;
    if (ValidSide(s) && s == g.vars.LocalSide) {
        if (LocalSideSees(g, s, kFogEnemy) && g.frontend)
            g.frontend->ShowOrdersAnnouncement(LeaderName(g, c) + " has received new orders.");
        c.OrderDate = DateStamp(g);
        c.OrderPeriod = g.header().Period;
    }
    const int retreat = r.RetreatTown;
    if (ValidTown(retreat)) c.RetreatTown = static_cast<u16>(retreat);
    if (r.Rest) c.RestNextDay = 1;

    if (!shattered) {
        c.ToTheGuns = r.ToTheGuns;
        const u16 dx = r.DestX, dy = r.DestY;
        if (r.Additional) {
            // An additional objective joins the queue; with the queue full it
            // takes the place of the last.
            int slot = 2;
            for (int i = 0; i < 3; ++i)
                if (c.DestX[i] == 0) {
                    slot = i;
                    break;
                }
            c.DestX[slot] = dx;
            c.DestY[slot] = dy;
        } else if (dx != 0 && dy != 0) {
            c.DestX[0] = dx;
            c.DestY[0] = dy;
        }
    }
    c.NewOrders = 1;
    if (shattered) return true;

    c.Urgency = r.Urgency;
    const u16 posture = r.Posture;
    if (posture != 0) c.Stance = static_cast<u8>(posture & 0xFF);
    // Divisions the order names come back under the corps' command.
    for (int i = 0; i < 12; ++i) {
        const int d = r.Divisions[i];
        if (!ValidDivision(d)) continue;
        TDivisionRec& v = division(g, d);
        if (v.Active && v.Corps == k && v.Detached) v.Detached = 0;
    }
    // A player's new order unsettles the corps: each of its divisions has a
    // one-in-five chance of a command hit, up to the break threshold.
    if (ValidSide(s) && side(g, s).Human) {
        for (int d = 1; d <= kDivisions; ++d) {
            if (c.CommandHits >= c.BreakThreshold) break;
            const TDivisionRec& v = division(g, d);
            if (!v.Active || v.Corps != k || v.Detached) continue;
            if (Random(g, 100) < 20) c.CommandHits = Saturate16(static_cast<long long>(c.CommandHits) + 1);
        }
    }
    return true;
}

bool DeliverOrderToDivision(Game& g, int d, int m) {
    if (!ValidDivision(d)) return false;
    TDivisionRec& v = division(g, d);
    const TMessengerRec& r = messenger(g, m);

    // A division takes an order when the two dice together are at most 7.
    const u32 d1 = Random(g, 6);
    const u32 d2 = Random(g, 6);
    if (d1 + d2 > 7) return false;

    if (r.Army != 0 && LocalSideSees(g, v.Side, kFogMinimal) && g.frontend)
        g.frontend->ShowOrdersAnnouncement(Cut(v.Name.Str(), 15) + " has received new orders.");
    v.ObjectiveX = r.DestX;
    v.ObjectiveY = r.DestY;
    v.Urgency = r.Urgency;
    const u16 posture = r.Posture;
    v.Posture = static_cast<u8>(posture & 0xFF);
    // An order from the army headquarters takes the division out of its
    // corps' command.
    if (r.Army != 0) v.Detached = 1;
    return true;
}

}  // namespace korvanne
