// Division movement by day and by night.
#include "engine/hex.h"
#include "engine/route.h"
#include "operations/common.h"
#include "operations/divisions.h"

namespace korvanne {

using namespace ops;

namespace {

// Scans the whole division table from index 1, so each call costs kDivisions lookups. Here s is
// the side whose enemies are sought, not the side of the divisions found.
bool EnemyInHex(const Game& g, int x, int y, int s) {
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (IsEnemyOf(w, s) && w.X == x && w.Y == y) return true;
    }
    return false;
}

// The town a division falls back on: its corps' retreat town, else its
// army's centre of operations; 0 when there is none.
int RetreatTarget(Game& g, const TDivisionRec& v) {
    const TCorpsRec* c = CorpsOf(g, v);
    int t = c ? c->RetreatTown : 0;
    if (t == 0) {
        const TArmyRec* a = ArmyOf(g, v.Army);
        t = a ? a->Centre : 0;
    }
    // A nonzero RetreatTown ends the search even when it names no valid town: the result is then
    // 0, without a look at the army's centre.
    return ValidTown(t) ? t : 0;
}

// Drops the step just taken. The 0 that moves in at the end marks the end of the path, and Path[0]
// == 0 means there is nothing left to march. Callers save Path[0] first, because the road check
// needs the direction of the step.
void ShiftPath(TDivisionRec& v) {
    for (int i = 0; i < 19; ++i) v.Path[i] = v.Path[i + 1];
    v.Path[19] = 0;
}

// Takes the route just found as the division's path (a failed route leaves
// the path empty).
void TakeRoute(Game& g, TDivisionRec& v, int n) {
    for (auto& p : v.Path) p = 0;
    if (!g.route.RouteFound) return;
    // PathBuffer counts its steps from 1, Path from 0. Only the first 20 steps fit; DayMarch plans
    // the rest of a longer route once these are used up.
    for (int i = 0; i < 20 && i < n; ++i) v.Path[i] = static_cast<u8>(g.route.PathBuffer[i + 1]);
}

// A hex off the grid counts as clear ground, so it adds no delay and cell is not asked for it.
int TerrainAt(const Game& g, int x, int y) { return InGrid(x, y) ? static_cast<int>(cell(g, x, y).Terrain) : static_cast<int>(kClear); }

// The extra delay of a day's step into rough ground off the road.
int DayTerrainDelay(Game& g, const TDivisionRec& v, int terrain) {
    const bool cav = v.Arm == kCavalry;
    switch (terrain) {
        case kBroken: return DrawBelow(g, 2) + 1;
        case kWoods: return 1 + (cav ? DrawBelow(g, 2) + 1 : 0);
        case kMarsh: {
            int n = DrawBelow(g, 2) + 2;
            if (cav) n += DrawBelow(g, 2) + 1;
            return n;
        }
        case kRough: return DrawBelow(g, 2) + 2;
        default: return 0;
    }
}

// Draws no dice, unlike the delay by day, so a night step uses the same random numbers for its
// delay, namely none, whatever the ground.
int NightTerrainDelay(const TDivisionRec& v, int terrain) {
    const bool cav = v.Arm == kCavalry;
    switch (terrain) {
        case kBroken: return 2;
        case kWoods: return cav ? 3 : 1;
        case kMarsh: return cav ? 3 : 2;
        case kRough: return 2;
        default: return 0;
    }
}

// Straggling after a march step; a straggler may cost the corps a command
// hit.
void Straggle(Game& g, TDivisionRec& v) {
    // A division is left with at least Strength 1 here; below 2 it skips the command check further
    // down as well.
    if (v.Strength < 2) return;
    const int d1 = RollOneToSix(g);
    const int d2 = RollOneToSix(g);
    // The higher t, the likelier the loss, as two dice must beat it. Fatigue 3 and OutOfSupply 1
    // give 8; Morale 1 raises that to 12, which no roll of two dice beats; cavalry halves it to 6.
    // Morale is applied before the halving, so the integer rounding depends on this order.
    long t = 2L * v.Fatigue + 2L * v.OutOfSupply;
    if (v.Morale == 0) t *= 3;
    else if (v.Morale == 1) t = t * 3 / 2;
    if (v.Arm == kCavalry) t /= 2;
    if (t >= d1 + d2) {
        v.Stragglers = Saturate16(static_cast<long long>(v.Stragglers) + 1);
        v.Strength = static_cast<u16>(v.Strength - 1);
    }
    TCorpsRec* c = CorpsOf(g, v);
    // Hits gained on the march stop one short of the threshold: with BreakThreshold 5 they rise to
    // 4 at most. This check does not depend on whether the roll above cost a straggler.
    if (c && static_cast<int>(c->CommandHits) < static_cast<int>(c->BreakThreshold) - 1) {
        const int e1 = DrawBelow(g, 6);
        const int e2 = DrawBelow(g, 6);
        if (c->CommandRating + v.Quality < e1 + e2 + 1)
            c->CommandHits = Saturate16(static_cast<long long>(c->CommandHits) + 1);
    }
}

// One step along the division's path, the path buffer loaded from it.
PathStep Step(Game& g, int d, bool mayEnter) {
    TDivisionRec& v = division(g, d);
    // StepAlongPath reads the shared route buffer, which another search may have overwritten, so
    // it is loaded afresh before each step. The path itself is not shifted here: the callers do
    // that once the step is taken.
    for (int i = 1; i <= 20; ++i) g.route.PathBuffer[i] = v.Path[i - 1];
    return StepAlongPath(g, {v.X, v.Y}, v.Side, d, kStepDivision, mayEnter);
}

// A fleeing division is routed anew at each call, so it follows a changed retreat town. Any other
// keeps its path until that is used up and then plans toward its objective. After a step the delay
// is worked out before the path is shifted and the straggling rolled.
void DayMarch(Game& g, int d) {
    TDivisionRec& v = division(g, d);
    const bool flee = v.Posture == kPostureRout || (v.Posture == kPostureFallback && EnemyInHex(g, v.X, v.Y, v.Side));
    if (flee) {
        const int t = RetreatTarget(g, v);
        if (t != 0) {
            // Cleared first so that no step of the old march survives into the flight. Without a
            // retreat target the division keeps the path it has.
            for (auto& p : v.Path) p = 0;
            PlanSafeDivisionRoute(g, d, v.X, v.Y, town(g, t).X, town(g, t).Y, v.Side);
        }
    } else if (v.Path[0] == 0 && v.ObjectiveX != 0 && v.ObjectiveY != 0) {
        // On the objective itself the route has no steps, so n > 0 fails, the path stays empty and
        // the division does not move.
        const int n = CrossCountryRoute(g, v.X, v.Y, v.ObjectiveX, v.ObjectiveY, v.Side);
        if (g.route.RouteFound && n > 0) TakeRoute(g, v, n);
    }
    if (v.Path[0] == 0) return;
    // The hex and direction are kept from before the step, because the delay asks whether a road
    // left the old hex, while the terrain is that of the new one.
    const int oldX = v.X, oldY = v.Y, dir = v.Path[0];
    if (!Step(g, d, true).taken) {
        v.Action = kRest;
        return;
    }
    v.InContact = 0;
    v.Fatigue = Saturate16(static_cast<long long>(v.Fatigue) + 1);
    // Divisions marching to a battle press on without delay (no dice).
    int delay = 0;
    if (!v.ToBattle) {
        delay = DrawBelow(g, 3) + 2;
        if (!RoadLeaves(g, oldX, oldY, dir)) delay += DayTerrainDelay(g, v, TerrainAt(g, v.X, v.Y));
    }
    v.MoveDelay = Saturate8(delay);
    ShiftPath(v);
    Straggle(g, v);
}

// Looks only at the six neighbouring hexes joined by road and steps toward the one holding the
// most enemy strength. The route to it replaces the division's marching path, so DayMarch has to
// plan toward the objective again once it is used up.
void DayAttack(Game& g, int d) {
    TDivisionRec& v = division(g, d);
    if (EnemyInHex(g, v.X, v.Y, v.Side)) return;   // it fights where it stands
    if (v.Posture != kPostureEngage) return;
    if (!InPlayRectangle(g, v.X, v.Y)) return;
    // The strongest enemy along a road from its hex.
    int bestDir = 0;
    long best = 0;
    int bx = 0, by = 0;
    for (int dir = 1; dir <= 6; ++dir) {
        if (!RoadLeaves(g, v.X, v.Y, dir)) continue;
        const auto [x, y] = StepHex(g, {v.X, v.Y}, dir);
        long total = 0;
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& w = division(g, e);
            if (IsEnemyOf(w, v.Side) && w.X == x && w.Y == y) total += w.Strength;
        }
        // Only a greater total replaces the best, so on a tie the lower direction stays: 3 + 2 in
        // direction 2 holds against 5 in direction 4. Enemies with no strength left are not
        // attacked.
        if (total > best) {
            best = total;
            bestDir = dir;
            bx = x;
            by = y;
        }
    }
    if (bestDir == 0) return;
    const int n = CrossCountryRoute(g, v.X, v.Y, bx, by, v.Side);
    TakeRoute(g, v, n);
    if (v.Path[0] == 0) return;
    const int oldX = v.X, oldY = v.Y, dir = v.Path[0];
    if (!Step(g, d, true).taken) return;
    v.Fatigue = Saturate16(static_cast<long long>(v.Fatigue) + 2);
    int delay = DrawBelow(g, 3) + 2;
    if (v.Arm == kCavalry || v.Arm == kArtillery) delay -= 1;
    if (!RoadLeaves(g, oldX, oldY, dir)) delay += DayTerrainDelay(g, v, TerrainAt(g, v.X, v.Y));
    v.MoveDelay = Saturate8(delay);
    ShiftPath(v);
}

void DayRest(Game& g, int d) {
    TDivisionRec& v = division(g, d);
    if (!v.InContact) {
        if (v.PrevAction == kRest) {
            if (v.Fatigue > 1) v.Fatigue = static_cast<u16>(v.Fatigue - 2);
        } else if (v.Fatigue > 0) {
            v.Fatigue = static_cast<u16>(v.Fatigue - 1);
        }
    }
    // Stragglers come back to a resting division, the sooner the longer it
    // rests; Prussian divisions get one try more.
    int m = v.PrevAction2 == kRest ? 7 : (v.PrevAction == kRest ? 8 : 9);
    // Each point of OutOfSupply raises the roll needed by 2. With PrevAction2 a rest it goes from
    // 7 to 9 at one point, and at three it is 13, which two dice cannot reach.
    m += 2 * v.OutOfSupply;
    const int tries = v.Side + 1;
    for (int i = 0; i < tries; ++i) {
        if (v.Stragglers == 0) break;
        const int a = RollOneToSix(g);
        const int b = RollOneToSix(g);
        if (a + b >= m) {
            v.Stragglers = static_cast<u16>(v.Stragglers - 1);
            // Undoes what Straggle did: one leaves Stragglers and one joins Strength, so their sum
            // is kept.
            v.Strength = Saturate16(static_cast<long long>(v.Strength) + 1);
        }
    }
    TCorpsRec* c = CorpsOf(g, v);
    if (!v.InContact && v.Morale < 3 && c) {
        // The mean of the two ratings, rounded up: 4 and 5 give 5. Two earlier rests add 3 and one
        // point of OutOfSupply takes 1, so the roll must be 7 or less.
        int u = (c->Rating1 + c->CommandRating + 1) / 2;
        if (v.PrevAction == kRest) u += 1;
        if (v.PrevAction2 == kRest) u += 2;
        u -= v.OutOfSupply;
        if (u < 0) u = 0;
        // The total starts at 2, so 0 can never pass. The dice are drawn all the same, which keeps
        // the random sequence independent of the stance.
        if (c->Stance == kStanceShattered) u = 0;
        const int total = DrawBelow(g, 6) + DrawBelow(g, 6) + 2;
        if (u >= total) v.Morale = static_cast<u8>(v.Morale + 1);
    }
    v.MoveDelay = static_cast<u8>(DrawBelow(g, 2) + 1);
}

}  // namespace

// Carries out one division's action by day. A division that is inactive, without a valid side or
// outside the play rectangle is turned away before an action is chosen for it.
void MoveDivision(Game& g, int d) {
    if (!ValidDivision(d)) return;
    TDivisionRec& v = division(g, d);
    if (!v.Active || !ValidSide(v.Side) || !InPlayRectangle(g, v.X, v.Y)) return;
    switch (ChooseDivisionAction(g, d)) {
        case kMarch: DayMarch(g, d); break;
        case kAttack: DayAttack(g, d); break;
        case kRest: DayRest(g, d); break;
        default: break;
    }
}

// Moves only the divisions whose chosen action is a march, in table order, so a later one meets
// the earlier ones where they now stand. Nothing is planned toward an objective here: a division
// follows the path it already has, or a fresh one to its retreat town when its posture is below
// kPostureDefend.
void NightMoveDivisions(Game& g) {
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& v = division(g, d);
        if (!v.Active || !ValidSide(v.Side) || !InPlayRectangle(g, v.X, v.Y)) continue;
        if (ChooseDivisionAction(g, d) != kMarch) continue;
        if (v.Posture < kPostureDefend) {
            const int t = RetreatTarget(g, v);
            if (t != 0) {
                for (auto& p : v.Path) p = 0;
                PlanSafeDivisionRoute(g, d, v.X, v.Y, town(g, t).X, town(g, t).Y, v.Side);
            }
        }
        if (v.Path[0] == 0) continue;
        const int oldX = v.X, oldY = v.Y, dir = v.Path[0];
        const PathStep step = Step(g, d, false);
        if (step.taken) {
            v.InContact = 0;
            v.Fatigue = Saturate16(static_cast<long long>(v.Fatigue) + 2);
            int delay = 0;
            if (!v.ToBattle) {
                // Fixed at 3 on a road; cavalry entering woods off the road waits 3 + 3 = 6. A
                // division marching to battle waits 0.
                delay = 3;
                if (!RoadLeaves(g, oldX, oldY, dir)) delay += NightTerrainDelay(v, TerrainAt(g, v.X, v.Y));
            }
            v.MoveDelay = Saturate8(delay);
            ShiftPath(v);
            Straggle(g, v);
            continue;
        }
        // Refused: it rests, and goes round a division that stands still in
        // its way unless that hex is where it is going.
        v.Action = kRest;
        // (the hex the refused step would have entered, or its own)
        const auto [tx, ty] = step.at;
        // Read straight after the step, before another route call can change the shared route
        // state.
        const int b = g.route.BlockingDivision;
        if (ValidDivision(b) && division(g, b).Path[0] == 0 && (v.ObjectiveX != tx || v.ObjectiveY != ty))
            PlanDetour(g, d, v.X, v.Y, v.Side);
    }
}

}  // namespace korvanne
