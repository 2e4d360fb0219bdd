// The computer opponent's orders: one order per corps with a mission,
// written into a free messenger slot at its army headquarters.
#include "ai/planning.h"
#include "engine/hex.h"
#include "engine/slots.h"
#include "operations/orders.h"

namespace korvanne {

namespace {


int DepotTown(const Game& g, const TCorpsRec& r) {
    int best = 0;
    long bestScore = -1;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& tw = town(g, t);
        if (tw.Owner != r.Side || tw.SpottedEnemyNear != 0 || tw.DepotBlocked != 0 || tw.DefendValue == 0)
            continue;
        const int d = HexDistance(r.X, r.Y, tw.X, tw.Y);
        long score = tw.Supplies / 5 + tw.DefendValue + (d / 2 < 12 ? d / 2 : d / 4);
        if (tw.Hospital != 0) score += 25;
        if (score > bestScore) {   // the first of equal scores
            bestScore = score;
            best = t;
        }
    }
    return best;
}

}  // namespace

void WriteAIOrders(Game& g, int s) {
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& r = corps(g, c);
        if (!r.Active || r.Side != s) continue;
        const int a1 = static_cast<int>(Random(g, 6));
        const int a2 = static_cast<int>(Random(g, 6));
        const u16 load = Saturate16(long(r.CommandHits / 3) + r.AvgFatigue + r.Stragglers);
        const bool rest = a1 + a2 + 10 < load;
        const int depot = DepotTown(g, r);

        if (r.Mission == kNoMission) {
            // Sent to support the nearest corps of its army that has a mission.
            int partner = 0, bestDist = 100;
            for (int k = 1; k <= kCorps; ++k) {
                const TCorpsRec& q = corps(g, k);
                if (k == c || !q.Active || q.Side != r.Side || q.Army != r.Army || q.Mission == kNoMission) continue;
                const int d = HexDistance(q.X, q.Y, r.X, r.Y);
                if (d < bestDist) {
                    bestDist = d;
                    partner = k;
                }
            }
            if (partner == 0) continue;
            r.AIInBeing = 0;
            r.Mission = kMissionSupport;
            r.MissionParam = static_cast<u16>(partner);
            r.MissionTown = corps(g, partner).AINearestTown;
        }

        const int mission = r.Mission;
        if (mission != kMissionDefend && mission != kMissionHold && mission != kMissionReinforce &&
            mission != kMissionAttack && mission != kMissionSupport && mission != kMissionTakeTown)
            continue;
        const int a = r.Army;
        if (a < 1 || a > kArmies) continue;
        const TArmyRec& ar = army(g, a);

        // Where the order sends the corps.  An order without a town to
        // march on would send it to hex 0,0 and is not sent.
        int destX = 0, destY = 0, retreat = depot;
        if (mission == kMissionDefend) {
            const int t = ar.AIDefenceTown;
            if (!ValidTown(t)) continue;
            destX = town(g, t).X;
            destY = town(g, t).Y;
            retreat = t;
        } else if (mission == kMissionSupport) {
            const int p = r.MissionParam;
            if (p < 1 || p > kCorps) continue;
            destX = corps(g, p).X;
            destY = corps(g, p).Y;
        } else {
            const int t = r.MissionTown;
            if (!ValidTown(t)) continue;
            destX = town(g, t).X;
            destY = town(g, t).Y;
        }

        const int m = FindFreeMessenger(g, s);
        g.vars.NewMessenger = static_cast<u16>(m);
        if (m == 0) continue;
        int urgency = 0;
        CorpsStance stance = kStanceEngage;
        switch (mission) {
            case kMissionDefend:
                // A corps that is itself cut off fights its way back through
                // what cuts it: in Fallback it could not step past the enemy.
                urgency = static_cast<int>(Random(g, 6)) + 3;
                stance = r.AICutOff ? kStanceEngage : kStanceFallback;
                break;
            case kMissionHold: urgency = static_cast<int>(Random(g, 3)) + 1; stance = kStanceHold; break;
            case kMissionReinforce: urgency = static_cast<int>(Random(g, 3)) + 2; stance = kStanceHold; break;
            case kMissionAttack: urgency = static_cast<int>(Random(g, 3)) + 2; break;
            case kMissionSupport: urgency = static_cast<int>(Random(g, 4)) + 4; break;
            case kMissionTakeTown: urgency = static_cast<int>(Random(g, 3)) + 2; break;
        }
        // A corps falling back on its defence town does not turn toward
        // the guns; every other order does.
        WriteCorpsOrder(g, m, {.corps = c,
                               .additional = false,
                               .destX = static_cast<u16>(destX),
                               .destY = static_cast<u16>(destY),
                               .urgency = static_cast<u8>(urgency),
                               .retreatTown = static_cast<u16>(retreat),
                               .stance = stance,
                               .rest = rest,
                               .toTheGuns = mission != kMissionDefend});
        // The computer's orders also clear the byte after the army, and the
        // division of all but the attack and support orders.
        TMessengerRec& msg = messenger(g, m);
        msg.SenderCorps = 0;
        if (mission == kMissionDefend || mission == kMissionHold || mission == kMissionReinforce ||
            mission == kMissionTakeTown)
            msg.Division = 0;
        r.AIOrders = 1;
    }
}

}  // namespace korvanne
