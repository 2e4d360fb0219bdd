#include <algorithm>

#include "engine/hex.h"
#include "engine/route.h"
#include "operations/common.h"
#include "operations/divisions.h"

namespace korvanne {

using namespace ops;

namespace {

bool Resting(int action) { return action == kNoAction || action == kRest; }

bool EnemyInHex(const Game& g, int x, int y, int s) {
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (IsEnemyOf(w, s) && w.X == x && w.Y == y) return true;
    }
    return false;
}

}  // namespace

u16 FriendlyQualityInHex(const Game& g, int x, int y, int s) {
    long total = 0;
    int n = 0;
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (!w.Active || w.Side != s || w.X != x || w.Y != y) continue;
        total += static_cast<long>(w.Morale) + w.Quality - static_cast<long>(w.Fatigue);
        ++n;
    }
    if (n == 0 || total < 0) return 0;
    return Saturate16(total / n + 1);
}

namespace {

// The three courses a division weighs, and whether it should get out.
struct Courses {
    int march = 0, attack = 0, rest = 0;
    bool leave = false;
};

// The move-delay countdown, the command test of the corps (a division of
// no corps counts down all the same, on its own terms only).
void CountDownMoveDelay(Game& g, TDivisionRec& v, const TCorpsRec* c, int dHQ) {
    const int tries = v.ToBattle ? 4 : 2;
    for (int i = 0; i < tries; ++i) {
        if (v.MoveDelay == 0) continue;
        int value = 0;
        if (c) value = (c->CommandRating + static_cast<int>(c->Urgency)) / 2;
        if (v.Arm == kCavalry || v.Arm == kArtillery) value += 2;
        if (c && dHQ >= 2) value += 4;
        if (v.ToBattle) value += 4;
        if (v.Word34 == 4 && g.header().Period == kMorning && g.vars.MovementTick <= 4)
            value = std::max(value - 4, 0);
        if (Resting(v.Action)) value += 2;
        if (Resting(v.PrevAction)) value += 1;
        if (Resting(v.PrevAction2)) value += 1;
        const int total = DrawBelow(g, 6) + DrawBelow(g, 6) + 2;
        if (value >= total) v.MoveDelay = static_cast<u8>(v.MoveDelay - 1);
    }
}

// The nearest enemy; an adjacent one counts as two hexes away unless a
// road crosses the hexside between them, the one the attack would take.
// 100 with no enemy.
int NearestEnemy(const Game& g, const TDivisionRec& v) {
    int near = 100;
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (!IsEnemyOf(w, v.Side) || w.Morale == 0 || w.Strength == 0) continue;
        int n = HexDistance(v.X, v.Y, w.X, w.Y);
        if (n == 1 && !RoadLeaves(g, v.X, v.Y, NeighbourDirection(v.X, v.Y, w.X, w.Y))) n = 2;
        near = std::min(near, n);
    }
    return near;
}

// In contact, or beside an enemy, the division weighs the attack, and gets
// out when it cannot stay.
void WeighContact(Game& g, const TDivisionRec& v, bool contact, int near, Courses& k) {
    if (contact || near == 1) {
        // Out of contact only a division in Engage may attack the enemy
        // beside it: in Fallback or Hold its attack would not be carried out,
        // and it marches or rests instead.
        const bool mayAttack = contact || v.Posture == kPostureEngage;
        if (mayAttack) k.attack += DrawBelow(g, 10) + 30;
        k.leave = v.Strength == 0 || v.Posture == kPostureRout ||
                  static_cast<long>(v.Wounded) + v.Stragglers > 2L * v.Strength ||
                  (!contact && v.Fatigue >= 12);
        if (!contact && !k.leave) {
            if (FriendlyQualityInHex(g, v.X, v.Y, v.Side) == 0) k.leave = true;
            else if (mayAttack) k.attack += DrawBelow(g, 6) + DrawBelow(g, 6);
        }
    }
    if (k.leave) {
        k.attack = 0;
        k.march += DrawBelow(g, 10) + 30;
    }
}

// Out of contact: the objective, and the division's morale.
void WeighObjectiveAndMorale(Game& g, TDivisionRec& v, const TCorpsRec* c, Courses& k) {
    if (v.ObjectiveX != 0 && v.ObjectiveY != 0) {
        if (v.X != v.ObjectiveX || v.Y != v.ObjectiveY) k.march += DrawBelow(g, 6) + 5;
        else k.rest += DrawBelow(g, 10) + 20;
    }
    switch (v.Morale) {
        case 0: {
            const int t = c ? c->RetreatTown : 0;
            if (ValidTown(t) && HexDistance(v.X, v.Y, town(g, t).X, town(g, t).Y) > 3) {
                v.Posture = kPostureFallback;
                k.march += DrawBelow(g, 10) + 10;
            } else {
                k.rest += DrawBelow(g, 10) + 10;
            }
            break;
        }
        case 1: k.rest += DrawBelow(g, 10) + 5; break;
        case 2: k.rest += DrawBelow(g, 5) + 2; break;
        case 3:
        case 4: k.rest += DrawBelow(g, 5); break;
        default: break;
    }
}

// A division that should get out hurries when the enemy is close.
void WeighDanger(Game& g, const TDivisionRec& v, bool contact, int near, Courses& k) {
    if (!k.leave || !(contact || near <= 4)) return;
    if (v.Posture == kPostureRout) {
        k.march += DrawBelow(g, 12) + DrawBelow(g, 12) + 10;
    } else if (!contact) {
        if (near <= 2) {
            k.march += DrawBelow(g, 12) + 4;
        } else {
            k.rest += DrawBelow(g, 10) + 10;
            k.march /= near + 1;
        }
    }
}

// Artillery keeps company with its corps' infantry or cavalry: true when
// it has an escort on its hex and none of its corps stands on the next hex
// of its path, so it waits.
bool ArtilleryWaitsForEscort(const Game& g, int d, const TDivisionRec& v) {
    bool escort = false;
    for (int e = 1; e <= kDivisions && !escort; ++e) {
        const TDivisionRec& w = division(g, e);
        escort = e != d && w.Active && w.Arm != kArtillery && w.Corps == v.Corps && w.X == v.X && w.Y == v.Y;
    }
    if (!escort || !InPlayRectangle(g, v.X, v.Y)) return false;
    const auto [nx, ny] = StepHex(g, {v.X, v.Y}, v.Path[0]);
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (e != d && w.Active && w.Corps == v.Corps && w.X == nx && w.Y == ny) return false;
    }
    return true;
}

// The three courses scored from the division's situation, the dice drawn
// in the order written.
Courses ScoreCourses(Game& g, int d, TDivisionRec& v, TCorpsRec* c, int dHQ) {
    const bool contact = v.InContact != 0;
    if (c && c->Stance == kStanceShattered && v.Posture != kPostureRout) v.Posture = kPostureFallback;
    const int near = NearestEnemy(g, v);

    Courses k;
    WeighContact(g, v, contact, near, k);
    if (!contact) WeighObjectiveAndMorale(g, v, c, k);
    if (!contact && c && c->Resting) k.rest += 100;
    if (v.Fatigue < k.march) k.march -= v.Fatigue;
    if (!contact) k.rest += 2 * v.Fatigue;
    if (v.Posture == kPostureRout && contact) k.rest = 0;
    WeighDanger(g, v, contact, near, k);
    // Stragglers: an urgent division presses on, a tired one waits for them.
    // In contact only the first die is drawn; neither score changes.
    if (v.Stragglers > 0) {
        const int r = DrawBelow(g, 10);
        if (!contact) {
            if (r < v.Urgency) k.march += DrawBelow(g, 10);
            else k.rest += DrawBelow(g, v.Fatigue);
        }
    }
    if (v.Posture == kPostureRout) k.attack = 0;
    if (v.Arm == kArtillery && k.march > 0 && v.Path[0] != 0 && !EnemyInHex(g, v.X, v.Y, v.Side) &&
        ArtilleryWaitsForEscort(g, d, v))
        k.march = 0;
    // The corps keeps its divisions within four hexes of its headquarters.
    if (c && !v.Detached && dHQ > 4) {
        v.ObjectiveX = c->X;
        v.ObjectiveY = c->Y;
        if (!contact) k.march *= 2;
    }
    return k;
}

// A course wins only when it is above every earlier one, so ties go to
// march before attack before rest; none when all are 0.
int ChooseCourse(const Courses& k) {
    int choice = kNoAction, best = 0;
    if (k.march > best) { choice = kMarch; best = k.march; }
    if (k.attack > best) { choice = kAttack; best = k.attack; }
    if (k.rest > best) { choice = kRest; best = k.rest; }
    return choice;
}

// The choice carried out; a march plans the division's path.
void CarryOut(Game& g, int d, TDivisionRec& v, const TCorpsRec* c, int choice, bool leave) {
    if (choice == kRest) {
        v.Action = kRest;
    } else if (choice == kAttack) {
        v.Action = kAttack;
    } else if (leave) {
        v.Action = kMarch;
        for (auto& p : v.Path) p = 0;
        int t = c ? c->RetreatTown : 0;
        if (t == 0) {
            const TArmyRec* a = ArmyOf(g, v.Army);
            t = a ? a->Centre : 0;
        }
        if (ValidTown(t)) {
            const TTownRec& tw = town(g, t);
            v.ObjectiveX = tw.X;
            v.ObjectiveY = tw.Y;
            v.Posture = kPostureFallback;
            PlanSafeDivisionRoute(g, d, v.X, v.Y, tw.X, tw.Y, v.Side);
        }
    } else {
        v.Action = kRest;
        if (v.Path[0] == 0 && v.ObjectiveX != 0) {
            const TGameHeader& h = g.header();
            const auto guard = [](u16 value, int max) { return (value < 1 || value > max) ? u16{0} : value; };
            v.X = guard(v.X, h.PlayMaxX);
            v.Y = guard(v.Y, h.PlayMaxY);
            v.ObjectiveX = guard(v.ObjectiveX, h.PlayMaxX);
            v.ObjectiveY = guard(v.ObjectiveY, h.PlayMaxY);
        }
        for (auto& p : v.Path) p = 0;
        if ((c && c->AIOrders) || (v.ObjectiveX != 0 && v.ObjectiveY != 0))
            PlanDivisionRoute(g, d, v.X, v.Y, v.ObjectiveX, v.ObjectiveY, v.Side);
        if (v.Path[0] != 0) v.Action = kMarch;
    }
}

}  // namespace

int ChooseDivisionAction(Game& g, int d) {
    TDivisionRec& v = division(g, d);
    TCorpsRec* c = CorpsOf(g, v);
    const int dHQ = c ? HexDistance(c->X, c->Y, v.X, v.Y) : 0;

    CountDownMoveDelay(g, v, c, dHQ);
    v.PrevAction2 = v.PrevAction;
    v.PrevAction = v.Action;
    v.Action = kNoAction;
    if (v.MoveDelay > 0) return kNoAction;

    const Courses k = ScoreCourses(g, d, v, c, dHQ);
    const int choice = ChooseCourse(k);
    if (choice == kNoAction) return kNoAction;
    CarryOut(g, d, v, c, choice, k.leave);
    return v.Action;
}

}  // namespace korvanne
