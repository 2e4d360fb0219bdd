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

int ChooseDivisionAction(Game& g, int d) {
    TDivisionRec& v = division(g, d);
    TCorpsRec* c = CorpsOf(g, v);
    const int s = v.Side;
    const bool contact = v.InContact != 0;
    const int dHQ = c ? HexDistance(c->X, c->Y, v.X, v.Y) : 0;

    // Move-delay countdown: the command test of the corps (a division of no
    // corps counts down all the same, on its own terms only).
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
    v.PrevAction2 = v.PrevAction;
    v.PrevAction = v.Action;
    v.Action = kNoAction;
    if (v.MoveDelay > 0) return kNoAction;

    if (c && c->Stance == kStanceShattered && v.Posture != kPostureRout) v.Posture = kPostureFallback;

    // The nearest enemy; an adjacent one counts as two hexes away unless a
    // road crosses the hexside between them, the one the attack would take.
    int near = 100;
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (!IsEnemyOf(w, s) || w.Morale == 0 || w.Strength == 0) continue;
        int n = HexDistance(v.X, v.Y, w.X, w.Y);
        if (n == 1) {
            const int dir = NeighbourDirection(v.X, v.Y, w.X, w.Y);
            if (!RoadLeaves(g, v.X, v.Y, dir)) n = 2;
        }
        near = std::min(near, n);
    }

    int march = 0, attack = 0, rest = 0;
    bool leave = false;
    if (contact || near == 1) {
        // Out of contact only a division in Engage may attack the enemy
        // beside it: in Fallback or Hold its attack would not be carried out,
        // and it marches or rests instead.
        const bool mayAttack = contact || v.Posture == kPostureEngage;
        if (mayAttack) attack += DrawBelow(g, 10) + 30;
        leave = v.Strength == 0 || v.Posture == kPostureRout ||
                static_cast<long>(v.Wounded) + v.Stragglers > 2L * v.Strength ||
                (!contact && v.Fatigue >= 12);
        if (!contact && !leave) {
            if (FriendlyQualityInHex(g, v.X, v.Y, s) == 0) leave = true;
            else if (mayAttack) attack += DrawBelow(g, 6) + DrawBelow(g, 6);
        }
    }
    if (leave) {
        attack = 0;
        march += DrawBelow(g, 10) + 30;
    }
    if (v.ObjectiveX != 0 && v.ObjectiveY != 0 && !contact) {
        if (v.X != v.ObjectiveX || v.Y != v.ObjectiveY) march += DrawBelow(g, 6) + 5;
        else rest += DrawBelow(g, 10) + 20;
    }
    if (!contact) {
        switch (v.Morale) {
            case 0: {
                const int t = c ? c->RetreatTown : 0;
                if (ValidTown(t) && HexDistance(v.X, v.Y, town(g, t).X, town(g, t).Y) > 3) {
                    v.Posture = kPostureFallback;
                    march += DrawBelow(g, 10) + 10;
                } else {
                    rest += DrawBelow(g, 10) + 10;
                }
                break;
            }
            case 1: rest += DrawBelow(g, 10) + 5; break;
            case 2: rest += DrawBelow(g, 5) + 2; break;
            case 3:
            case 4: rest += DrawBelow(g, 5); break;
            default: break;
        }
    }
    if (!contact && c && c->Resting) rest += 100;
    if (v.Fatigue < march) march -= v.Fatigue;
    if (!contact) rest += 2 * v.Fatigue;
    if (v.Posture == kPostureRout && contact) rest = 0;
    if (leave && (contact || near <= 4)) {
        if (v.Posture == kPostureRout) {
            march += DrawBelow(g, 12) + DrawBelow(g, 12) + 10;
        } else if (!contact) {
            if (near <= 2) {
                march += DrawBelow(g, 12) + 4;
            } else {
                rest += DrawBelow(g, 10) + 10;
                march /= near + 1;
            }
        }
    }
    // Stragglers: an urgent division presses on, a tired one waits for them.
    // In contact only the first die is drawn; neither score changes.
    if (v.Stragglers > 0) {
        const int r = DrawBelow(g, 10);
        if (!contact) {
            if (r < v.Urgency) march += DrawBelow(g, 10);
            else rest += DrawBelow(g, v.Fatigue);
        }
    }
    if (v.Posture == kPostureRout) attack = 0;

    // Artillery keeps company with its corps' infantry or cavalry.
    if (v.Arm == kArtillery && march > 0 && v.Path[0] != 0 && !EnemyInHex(g, v.X, v.Y, s)) {
        bool escort = false;
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& w = division(g, e);
            if (e != d && w.Active && w.Arm != kArtillery && w.Corps == v.Corps && w.X == v.X && w.Y == v.Y) {
                escort = true;
                break;
            }
        }
        if (escort && InPlayRectangle(g, v.X, v.Y)) {
            const auto [nx, ny] = StepHex(g, {v.X, v.Y}, v.Path[0]);
            bool ahead = false;
            for (int e = 1; e <= kDivisions; ++e) {
                const TDivisionRec& w = division(g, e);
                if (e != d && w.Active && w.Corps == v.Corps && w.X == nx && w.Y == ny) {
                    ahead = true;
                    break;
                }
            }
            if (!ahead) march = 0;
        }
    }
    // The corps keeps its divisions within four hexes of its headquarters.
    if (c && !v.Detached && dHQ > 4) {
        v.ObjectiveX = c->X;
        v.ObjectiveY = c->Y;
        if (!contact) march *= 2;
    }

    int choice = kNoAction, best = 0;
    if (march > best) { choice = kMarch; best = march; }
    if (attack > best) { choice = kAttack; best = attack; }
    if (rest > best) { choice = kRest; best = rest; }
    if (choice == kNoAction) return kNoAction;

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
            PlanSafeDivisionRoute(g, d, v.X, v.Y, tw.X, tw.Y, s);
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
            PlanDivisionRoute(g, d, v.X, v.Y, v.ObjectiveX, v.ObjectiveY, s);
        if (v.Path[0] != 0) v.Action = kMarch;
    }
    return v.Action;
}

}  // namespace korvanne
