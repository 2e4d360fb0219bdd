/*
 * Turns each corps' stance, retreat town and three-slot objective queue into messenger orders,
 * headquarters steps and rallies. RunCorpsCommand settles the retreat town before the queue, which
 * falls back on that town when empty, and sends orders after both, because they carry the first
 * slot and the town. RestAndRally comes last, so a rest town it picks can reach the divisions only
 * on a later call. MoveCorpsHeadquarters and MarchToTheGuns are separate passes; the latter sets
 * ToBattle, which makes OrderDivisions leave a division alone.
 */
#include "operations/command.h"

#include <algorithm>

#include "engine/hex.h"
#include "engine/reports.h"
#include "engine/route.h"
#include "operations/common.h"
#include "engine/slots.h"

namespace korvanne {

using namespace ops;

namespace {

// Not the opposite of SlotHolds: a slot with just one zero coordinate is neither empty nor
// holding, so it gets no default and is never advanced to.
bool SlotEmpty(const TCorpsRec& c, int i) { return c.DestX[i] == 0 && c.DestY[i] == 0; }
bool SlotHolds(const TCorpsRec& c, int i) { return c.DestX[i] != 0 && c.DestY[i] != 0; }

void SetSlot1(TCorpsRec& c, int x, int y) {
    c.DestX[0] = static_cast<u16>(x);
    c.DestY[0] = static_cast<u16>(y);
}

// The last slot must be zeroed, or its objective would be repeated: (5,5), (8,2), (0,0) becomes
// (8,2), (0,0), (0,0).
void AdvanceQueue(TCorpsRec& c) {
    c.DestX[0] = c.DestX[1];
    c.DestY[0] = c.DestY[1];
    c.DestX[1] = c.DestX[2];
    c.DestY[1] = c.DestY[2];
    c.DestX[2] = 0;
    c.DestY[2] = 0;
}

// The daily report leaves with the Afternoon's first call of corps command:
// at the start of its Movement Phase, or, in a networked game (where the
// start runs no corps command), after its first tick.
bool FirstAfternoonCall(const Game& g) {
    if (g.header().Period != kAfternoon) return false;
    return g.vars.MovementTick == (IsNetworkGame(g) ? 1 : 0);
}

// True when an active messenger is already riding to the division.
bool MessengerOnItsWay(const Game& g, int d) {
    for (int m = 1; m <= kMessengers; ++m) {
        const TMessengerRec& r = messenger(g, m);
        if (r.Active && r.Division == d) return true;
    }
    return false;
}

void KeepRetreatTown(Game& g, int k) {
    TCorpsRec& c = corps(g, k);
    const int s = c.Side;
    const int t0 = c.RetreatTown;
    if (t0 != 0 && !ValidTown(t0)) c.RetreatTown = 0;   // a corrupted reference

    // A human side's town stands unless it is missing or, for a shattered corps, has an enemy
    // within 3 hexes. Other sides are checked on each call.
    bool reexamine = !ValidSide(s) || side(g, s).Human == 0 || c.RetreatTown == 0;
    if (!reexamine && c.Stance == kStanceShattered) {
        const TTownRec& t = town(g, c.RetreatTown);
        // The town number is known to be valid here, since a zero has already set reexamine.
        reexamine = NearestEnemyDistance(g, t.X, t.Y, s, 100) <= 3;
    }
    if (!reexamine) return;
    if (c.RetreatTown != 0) {
        const TTownRec& t = town(g, c.RetreatTown);
        if (NearestEnemyDistance(g, t.X, t.Y, s, 100) <= 3) c.RetreatTown = 0;
    }
    // A town still clear of the enemy is kept even if a better one exists. A new town needs an
    // enemy distance above 4 while an old one is dropped only at 3 or less, so a town at 4 does
    // not flip back and forth.
    if (c.RetreatTown != 0) return;
    // The nearest safe town of the side on the way back to the army's base.
    const TArmyRec* a = ArmyOf(g, c.Army);
    const int bx = a ? a->BaseX : 0, by = a ? a->BaseY : 0;
    int best = 0, bestScore = 0;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& tw = town(g, t);
        if (!tw.Exists || tw.Owner != s) continue;
        if (NearestEnemyDistance(g, tw.X, tw.Y, s, 100) <= 4) continue;
        // The way to the town and on to the base counts as a whole: 4 + 10 = 14 beats 2 + 13 = 15,
        // although the second town is closer to the corps. The first town keeps a tie.
        const int score = HexDistance(c.X, c.Y, tw.X, tw.Y) + HexDistance(tw.X, tw.Y, bx, by);
        if (best == 0 || score < bestScore) {
            best = t;
            bestScore = score;
        }
    }
    // With no town found this stores 0, and KeepObjectiveQueue then uses the headquarters' own hex
    // for an empty queue.
    c.RetreatTown = static_cast<u16>(best);
}

void KeepObjectiveQueue(Game& g, TCorpsRec& c) {
    if (SlotEmpty(c, 0) && SlotEmpty(c, 1)) {
        if (c.RetreatTown != 0) {
            const TTownRec& t = town(g, c.RetreatTown);
            SetSlot1(c, t.X, t.Y);
        } else {
            SetSlot1(c, c.X, c.Y);
        }
    }
    // A reached objective is given up only when another follows; otherwise it stays and the corps
    // remains there.
    if (c.X == c.DestX[0] && c.Y == c.DestY[0] && SlotHolds(c, 1)) AdvanceQueue(c);
    // Covers a gap at the front of the queue. After the advance above the first slot is filled, so
    // a call advances at most once.
    if (SlotEmpty(c, 0) && SlotHolds(c, 1)) AdvanceQueue(c);
}

void OrderDivisions(Game& g, int k) {
    TCorpsRec& c = corps(g, k);
    const int dist = AverageDivisionDistance(g, k);
    const int u = c.Urgency;
    // How far the divisions may stray before the corps calls them back.
    const int slack = c.AIOrders ? 0 : 1;
    bool recall = false;
    // The average decides for the whole corps, not division by division. At urgency 5 and an
    // average of 2, a corps with AIOrders recalls (2 > 1) and another does not (2 > 2 fails).
    // Urgency 0 never recalls.
    if (u >= 7) recall = dist > 2 + slack;
    else if (u >= 4) recall = dist > 1 + slack;
    else if (u >= 1) recall = dist > 0 + slack;

    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& v = division(g, d);
        // A division marching to the guns keeps the objective MarchToTheGuns gave it.
        if (!v.Active || v.Side != c.Side || v.Corps != k || v.Detached || v.ToBattle) continue;
        int posture = v.Posture;
        // A tired division stops engaging at once, without waiting for a messenger; the posture
        // chosen below it is what an order would carry.
        if (v.Posture == kPostureEngage && v.Fatigue > 10) {
            v.Posture = kPostureDefend;
            posture = v.InContact ? 1 : 3;
        }
        // The limits meet without overlap: at fatigue 10 the corps stance applies, at 11 the
        // division keeps the posture worked out above. A holding corps imposes no stance.
        if (c.Stance != kStanceHold && v.Fatigue < 11) posture = c.Stance;

        int tx, ty;
        if (v.ObjectiveX != c.DestX[0] || v.ObjectiveY != c.DestY[0]) {
            tx = c.DestX[0];
            ty = c.DestY[0];
        } else if (v.ObjectiveX == 0 || v.ObjectiveY == 0) {
            tx = c.X;
            ty = c.Y;
        } else {
            tx = v.ObjectiveX;
            ty = v.ObjectiveY;
        }
        // Recall overrides the objective chosen above, whatever it was.
        if (recall) {
            tx = c.X;
            ty = c.Y;
        }
        // Sending an order does not change the objective in the division's record here, so the
        // same difference can turn up again on the next call; the messenger test below stops
        // repeats.
        if (posture == v.Posture && tx == v.ObjectiveX && ty == v.ObjectiveY) continue;
        // One order at a time: while a messenger rides to the division, no
        // further one is sent.
        if (MessengerOnItsWay(g, d)) continue;
        const int m = FindFreeMessenger(g, v.Side);
        g.vars.NewMessenger = static_cast<u16>(m);
        // With no messenger free the order is dropped, but as the division's record still differs,
        // a later call can try again.
        if (m == 0) continue;
        TMessengerRec& r = messenger(g, m);
        r.Active = 1;
        r.Side = v.Side;
        r.X = c.X;
        r.Y = c.Y;
        r.Division = static_cast<u8>(d);
        r.SenderCorps = v.Corps;
        // The slot may hold an earlier order. A leftover Town, OrderCode and Army could pass for a
        // centre order under way, so the unused fields are cleared.
        r.Army = 0;
        r.Corps = 0;
        r.Town = 0;
        r.OrderCode = 0;
        r.Additional = 0;
        for (int i = 0; i < 12; ++i) r.Divisions[i] = 0;
        r.DestX = static_cast<u16>(tx);
        r.DestY = static_cast<u16>(ty);
        r.Posture = static_cast<u16>(posture);
        r.RetreatTown = c.RetreatTown;
        r.Urgency = Saturate8(c.Urgency);
    }
}

// Chooses a rest town away from the enemy, bigger towns and (with a hospital
// and a centre of operations) a little luck preferred.  Returns the updated
// `near`.
int ChooseRestTown(Game& g, TCorpsRec& c, int near) {
    const int s = c.Side;
    const TArmyRec* a = ArmyOf(g, c.Army);
    const int hospital = a && ValidTown(a->Hospital) ? a->Hospital : 0;
    const int centre = a && ValidTown(a->Centre) ? a->Centre : 0;
    int best = 0;
    int bestScore = 0;
    bool scored = false;
    // Every town the side holds is weighed, whether or not it takes part in
    // the scenario.
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& tw = town(g, t);
        if (tw.Owner != s) continue;
        const int dist = HexDistance(c.X, c.Y, tw.X, tw.Y);
        // Towns within 3 hexes of the headquarters are passed over, so a rest means a real move
        // away.
        if (dist <= 3) continue;
        near = NearestEnemyDistance(g, tw.X, tw.Y, s, 4);
        if (near <= 3) continue;
        // One size class outweighs one hex: at distance 10 a town of class 3 scores 100 - 20 + 9 =
        // 89.
        int score = 100 - 2 * dist + 3 * tw.SizeClass;
        if (hospital != 0) {
            // The fixed 10 goes to each town weighed and changes no ranking; only the draws do.
            // They are made just for towns that passed the filters, so moving a filter shifts
            // later random results.
            score += static_cast<int>(Random(g, 10)) + 10;
            score += static_cast<int>(Random(g, 10));
        }
        if (centre != 0) {
            score += static_cast<int>(Random(g, 10)) + 10;
            score += static_cast<int>(Random(g, 10));
        }
        // The flag is needed because a score can be negative: at distance 60, class 3 gives -11,
        // which would lose to an initial 0.
        if (!scored || score > bestScore) {
            best = t;
            bestScore = score;
            scored = true;
        }
    }
    // With no suitable town the army's hospital serves. If there is none either, the retreat town
    // becomes 0 and the objective is left alone.
    if (!scored) best = hospital;
    c.RetreatTown = static_cast<u16>(best);
    if (best != 0) SetSlot1(c, town(g, best).X, town(g, best).Y);
    return near;
}

void RestAndRally(Game& g, int k) {
    TCorpsRec& c = corps(g, k);
    const int s = c.Side;
    // Used twice below: as the enemy distance that allows a rally and as an addition to the roll.
    // The higher value makes rallying harder on both counts.
    const int rally = s == kPrussia ? 3 : 2;
    // A corps with hits below half its break threshold skips the search for enemies, so this 100
    // counts as clear.
    int near = 100;
    if (c.CommandHits >= c.BreakThreshold / 2) {
        near = 5;
        const int t = c.RetreatTown;
        if (t != 0) {
            const TTownRec& tw = town(g, t);
            near = NearestEnemyDistance(g, tw.X, tw.Y, s, near);
        }
        const bool owned = t != 0 && town(g, t).Owner == s;
        if (ValidSide(s) && side(g, s).Human) {
            // A human side's town is replaced only when the side does not own it, even if the
            // enemy is close; the army's hospital is preferred to a fresh search.
            if (!owned) {
                const TArmyRec* a = ArmyOf(g, c.Army);
                const int h = a && ValidTown(a->Hospital) ? a->Hospital : 0;
                if (h != 0) {
                    c.RetreatTown = static_cast<u16>(h);
                    SetSlot1(c, town(g, h).X, town(g, h).Y);
                } else {
                    near = ChooseRestTown(g, c, near);
                }
            }
        } else if (!owned || near <= 4) {
            near = ChooseRestTown(g, c, near);
        }
        near = NearestEnemyDistance(g, c.X, c.Y, s, near);
        // The distance is now the one measured from the corps itself. A corps with AIOrders may
        // rest anywhere, another only on its retreat town's hex.
        if (c.Stance == kStanceShattered && near > rally) {
            if (c.AIOrders) {
                c.RestNextDay = 1;
            } else if (c.RetreatTown != 0) {
                const TTownRec& tw = town(g, c.RetreatTown);
                if (c.X == tw.X && c.Y == tw.Y) c.RestNextDay = 1;
            }
        }
    }
    // A resting corps clear of the enemy rallies: up to three hits a call.
    if (near >= rally && c.Resting) {
        for (int i = 0; i < 3; ++i) {
            if (c.CommandHits == 0) break;
            // Each try draws anew: with a rating of 8 and rally 2 the two draws may total at most
            // 6, with rally 3 at most 5.
            const int total = static_cast<int>(Random(g, 6)) + static_cast<int>(Random(g, 6)) + rally;
            if (c.CommandRating >= total) c.CommandHits = static_cast<u16>(c.CommandHits - 1);
        }
    }
    // The stance changes only when the last hit is gone; a single remaining hit keeps the corps
    // shattered.
    if (c.CommandHits == 0 && c.Stance == kStanceShattered) {
        c.Stance = kStanceFallback;
        // The name is cut, never the sentence.
        if (LocalSideSees(g, s, kFogEnemy)) Tell(g, Cut(LeaderName(g, c), 19) + " has rallied his corps!");
    }
}

}  // namespace

u16 AverageDivisionDistance(const Game& g, int k) {
    const TCorpsRec& c = corps(g, k);
    long sum = 0;
    int n = 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& v = division(g, d);
        if (!v.Active || v.Corps != k) continue;
        sum += HexDistance(c.X, c.Y, v.X, v.Y);
        ++n;
    }
    // Also keeps the division below from dividing by zero.
    if (n == 0) return 1;
    // Distances 1, 2 and 2 give 5 / 3 = 1 with a remainder, hence 2. Detached divisions count as
    // well, although OrderDivisions passes over them.
    return Saturate16(sum / n + (sum % n != 0 ? 1 : 0));
}

void RunCorpsCommand(Game& g) {
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (!c.Active) continue;
        const int rt = c.RetreatTown;
        // Has to come before the shattered branch, which looks the town up by this number.
        if (rt != 0 && !ValidTown(rt)) c.RetreatTown = 0;   // a corrupted reference

        // A shattered corps falls back on its retreat town, or holds.
        if (c.Stance == kStanceShattered) {
            SetSlot1(c, c.X, c.Y);
            if (c.RetreatTown != 0) {
                const TTownRec& t = town(g, c.RetreatTown);
                SetSlot1(c, t.X, t.Y);
                c.DestX[1] = c.DestY[1] = c.DestX[2] = c.DestY[2] = 0;
            }
        }
        KeepRetreatTown(g, k);
        KeepObjectiveQueue(g, c);

        if (g.header().Period == kAfternoon) {
            // Refreshed on each Afternoon call; only the report is limited to the first.
            c.AfternoonInfantry = c.Infantry;
            c.AfternoonCavalry = c.Cavalry;
            c.AfternoonArtillery = c.Artillery;
            if (FirstAfternoonCall(g) && ValidSide(c.Side) && side(g, c.Side).FogLevel == kFogFull) {
                const int report = FindFreeCorpsReport(g);
                if (report != 0) ComposeCorpsReport(g, report, k, true);
            }
        }
        if (c.NewOrders) OrderDivisions(g, k);
        RestAndRally(g, k);
    }
}

void MoveCorpsHeadquarters(Game& g) {
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (!c.Active) continue;
        const int ox = c.DestX[0], oy = c.DestY[0];
        // First the division out of supply farthest from the objective; else
        // the division nearest it.
        int target = 0, best = 0;
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& v = division(g, d);
            if (!v.Active || v.Corps != k || v.Detached || v.Posture == kPostureRout || v.OutOfSupply == 0) continue;
            const int n = HexDistance(ox, oy, v.X, v.Y);
            // Starting from 0, a division out of supply on the objective itself is never picked
            // here. Among equals the first in index order stays.
            if (n > best) {
                best = n;
                target = d;
            }
        }
        if (target == 0) {
            best = 0;
            for (int d = 1; d <= kDivisions; ++d) {
                const TDivisionRec& v = division(g, d);
                if (!v.Active || v.Corps != k || v.Detached) continue;
                const int n = HexDistance(ox, oy, v.X, v.Y);
                // Here the last of equals wins, and routed divisions are accepted too.
                if (target == 0 || n <= best) {
                    best = n;
                    target = d;
                }
            }
        }
        if (target == 0) continue;
        const int tx = division(g, target).X, ty = division(g, target).Y;
        if (tx == c.X && ty == c.Y) continue;

        const int n = HeadquartersRoute(g, c.X, c.Y, tx, ty, c.Side);
        // Clearing first means a failed route leaves Path[0] at 0, which ends this corps' move
        // below.
        for (int i = 0; i < 20; ++i) c.Path[i] = 0;
        if (g.route.RouteFound)
            for (int i = 0; i < 3 && i < n; ++i) c.Path[i] = static_cast<u8>(g.route.PathBuffer[i + 1]);
        if (c.Path[0] == 0) continue;
        // The route buffer counts steps from 1 and Path from 0. StepAlongPath takes no path
        // argument, so the step is placed in the shared buffer.
        g.route.PathBuffer[1] = c.Path[0];
        const PathStep step = StepAlongPath(g, {c.X, c.Y}, c.Side, 0, kStepHeadquarters, false);
        if (!step.taken) continue;
        if (!InGrid(step.at.x, step.at.y)) continue;
        c.X = static_cast<u16>(step.at.x);
        c.Y = static_cast<u16>(step.at.y);
        // Drops the step just taken, so 4, 5, 6 becomes 5, 6, 0. A step that was refused leaves
        // both path and position unchanged.
        for (int i = 0; i < 19; ++i) c.Path[i] = c.Path[i + 1];
        c.Path[19] = 0;
        if (IsNetworkGame(g)) g.peer->SendUnitMoved(kMovedCorps, k);
    }
}

void MarchToTheGuns(Game& g) {
    // The guns carry far in clear weather, little in rain or snow.
    int r;
    switch (g.header().Weather) {
        case 1: r = 5; break;
        case 2: r = 2; break;
        case 3: r = 3; break;
        default: r = 1; break;
    }
    // Another corps' fighting carries less far: 5 gives 5 / 2 + 1 = 3, 3 gives 2, 2 gives 2 and 1
    // gives 1.
    const int otherCorpsRange = r / 2 + 1;
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& v = division(g, d);
        // Cleared before the tests, so a division that no longer qualifies comes back under its
        // corps' orders.
        v.ToBattle = 0;
        if (!v.Active || v.InContact || v.Morale < 2) continue;
        const TCorpsRec* c = CorpsOf(g, v);
        if (!c || !c->ToTheGuns) continue;
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& w = division(g, e);
            if (!w.Active || !w.InContact || w.Side != v.Side) continue;
            const int n = HexDistance(v.X, v.Y, w.X, w.Y);
            const int range = w.Corps == v.Corps ? r : otherCorpsRange;
            if (n > range) continue;
            // The target is the friendly division in contact, not its enemy. The loop goes on
            // after a match, so with several in range the last in index order sets the objective.
            v.ObjectiveX = w.X;
            v.ObjectiveY = w.Y;
            v.Urgency = 9;
            v.ToBattle = 1;
        }
    }
}

}  // namespace korvanne
