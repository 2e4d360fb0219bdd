/*
 * Settles what a division does to enemy trains, headquarters and unsupported divisions on its hex.
 * CapturesAt picks one division on the hex and hands it to CaptureAtHex, which clears enemy supply
 * trains and moves enemy corps and army headquarters away, but does nothing while an enemy
 * division stands there. OverrunLoneDivisions is a separate pass that weighs infantry and cavalry
 * strength around each division in turn. Both copy the side and hex of the division first, because
 * the steps that follow change the same game records.
 */
#include "operations/captures.h"

#include "engine/aggregates.h"
#include "engine/hex.h"
#include "engine/stacks.h"
#include "operations/common.h"
#include "engine/slots.h"
#include "engine/valid.h"

namespace korvanne {

using namespace ops;

namespace {

bool EnemyInHex(const Game& g, int x, int y, int s) {
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (IsEnemyOf(w, s) && w.X == x && w.Y == y) return true;
    }
    return false;
}

// The hex of the nearest active division that `belongs` accepts, the first
// in index order among equally near ones; false when there is none.
template <typename Pred>
bool NearestOwnDivision(const Game& g, int x, int y, Pred belongs, int& nx, int& ny) {
    // -1 marks nothing found yet, since 0 is a real distance for a division on the hex itself.
    // When the result is false, nx and ny are left untouched.
    int best = -1;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& v = division(g, d);
        if (!v.Active || !belongs(v)) continue;
        const int n = HexDistance(x, y, v.X, v.Y);
        if (best < 0 || n < best) {
            best = n;
            nx = v.X;
            ny = v.Y;
        }
    }
    return best >= 0;
}

// A command hit from a straggler, as on the march.
void StragglerHit(Game& g, TCorpsRec& c, const TDivisionRec& v) {
    // Stragglers alone stop one short of the break threshold: with a threshold of 6, 4 hits may
    // become 5, but 5 stays 5.
    if (static_cast<int>(c.CommandHits) >= static_cast<int>(c.BreakThreshold) - 1) return;
    const int e1 = static_cast<int>(Random(g, 6));
    const int e2 = static_cast<int>(Random(g, 6));
    // A hit needs draws that add up to at least rating plus quality: with 3 and 2, e1 + e2 must
    // reach 5.
    if (c.CommandRating + v.Quality < e1 + e2 + 1)
        c.CommandHits = Saturate16(static_cast<long long>(c.CommandHits) + 1);
}

}  // namespace

void CaptureAtHex(Game& g, int d) {
    if (!ValidDivision(d)) return;
    const TDivisionRec& v = division(g, d);
    const int s = v.Side, x = v.X, y = v.Y;
    if (!ValidSide(s) || EnemyInHex(g, x, y, s)) return;

    for (int t = 1; t <= kSupplyTrains; ++t) {
        const TSupplyTrainRec& tr = supplyTrain(g, t);
        if (!tr.Active || tr.Side == 0 || tr.Side == s || tr.X != x || tr.Y != y) continue;
        // Only the message depends on the local side, the fog level and a frontend; the capture
        // itself goes ahead regardless.
        if (IsLocalSide(g, s) && LocalFogLevel(g) != kFogFull && g.frontend) {
            g.frontend->ClearDisplayTexts();
            std::string text = Cut(v.Name.Str(), 15);
            if (const TCorpsRec* c = CorpsOf(g, v)) text += " under " + LeaderName(g, *c);
            g.frontend->ShowGameMessage(text + " has captured supplies.");
        }
        // The captured stores feed every division of the captor close by.
        for (int e = 1; e <= kDivisions; ++e) {
            TDivisionRec& w = division(g, e);
            // Distance 0 counts too, so the captor itself is fed. The train's load is added to no
            // stock here.
            if (w.Active && w.Side == s && HexDistance(x, y, w.X, w.Y) <= 1) w.OutOfSupply = 0;
        }
        ClearSupplyTrain(g, t);
    }

    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Side == 0 || c.Side == s || c.X != x || c.Y != y) continue;
        int nx = 0, ny = 0;
        if (NearestOwnDivision(g, c.X, c.Y, [k](const TDivisionRec& w) { return w.Corps == k; }, nx, ny)) {
            c.X = static_cast<u16>(nx);
            c.Y = static_cast<u16>(ny);
        } else if (const TArmyRec* a = ArmyOf(g, c.Army)) {
            c.X = a->BaseX;
            c.Y = a->BaseY;
        }
    }

    for (int i = 1; i <= kArmies; ++i) {
        TArmyRec& a = army(g, i);
        if (!a.Active || a.Side == 0 || a.Side == s || a.X != x || a.Y != y) continue;
        int nx = 0, ny = 0;
        if (NearestOwnDivision(g, a.X, a.Y, [i](const TDivisionRec& w) { return w.Army == i; }, nx, ny)) {
            a.X = static_cast<u16>(nx);
            a.Y = static_cast<u16>(ny);
        } else if (ValidTown(a.Centre)) {
            // Reached only when the army has no active division left. With neither a valid centre
            // nor a base point the headquarters stays where it is.
            a.X = town(g, a.Centre).X;
            a.Y = town(g, a.Centre).Y;
        } else if (a.BaseX != 0 && a.BaseY != 0) {
            // No division and no centre of operations: back to its base point.
            a.X = a.BaseX;
            a.Y = a.BaseY;
        }
    }
}

void CapturesAt(Game& g, int movedDivision, int x, int y) {
    int d = movedDivision;
    if (ValidDivision(d)) {
        const TDivisionRec& v = division(g, d);
        // The division may have left the hex or the game since it moved, so its record is checked
        // before it is used.
        if (v.Active && v.X == x && v.Y == y) {
            CaptureAtHex(g, d);
            return;
        }
    }
    for (d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& v = division(g, d);
        if (v.Active && ValidSide(v.Side) && v.X == x && v.Y == y) {
            // One call is enough for the hex, as CaptureAtHex goes through all trains and
            // headquarters on it.
            CaptureAtHex(g, d);
            return;
        }
    }
}

void OverrunLoneDivisions(Game& g) {
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& v = division(g, d);
        if (!v.Active || !ValidSide(v.Side)) continue;
        const int s = v.Side, x = v.X, y = v.Y;
        // Summed afresh for each division, since earlier rounds of the loop may have moved,
        // weakened or removed others. Sides serve as indexes, so ValidSide has to pass first.
        long inf[3] = {}, cav[3] = {};
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& w = division(g, e);
            if (!w.Active || !ValidSide(w.Side) || w.X != x || w.Y != y) continue;
            if (w.Arm == kInfantry) inf[w.Side] += w.Strength;
            if (w.Arm == kCavalry) cav[w.Side] += w.Strength;
        }
        const int o = s == kFrance ? kPrussia : kFrance;
        // Only infantry and cavalry with strength left protect a hex: own sums of 0 and 0 against
        // enemy infantry of 1 mean an overrun.
        if (inf[s] != 0 || cav[s] != 0 || (inf[o] == 0 && cav[o] == 0)) continue;

        if (TCorpsRec* c = CorpsOf(g, v)) {
            // The test keeps the unsigned strength from wrapping below 0. A strength of 4 becomes
            // 3, with one more straggler.
            if (v.Strength > 0) {
                v.Stragglers = Saturate16(static_cast<long long>(v.Stragglers) + 1);
                v.Strength = static_cast<u16>(v.Strength - 1);
                StragglerHit(g, *c, v);
            }
            // This hit comes on top of any straggler hit and is not held below the break
            // threshold.
            c->CommandHits = Saturate16(static_cast<long long>(c->CommandHits) + 1);
        }
        const i32 owed = v.RetreatOwed;
        v.RetreatOwed = AddRetreatOwed(owed, 3);
        // The map shows the player where it happens.
        g.frontend->ScrollToCell(x, y);
        BringToTop(g, x, y, d, kStackDivision);
        if (g.frontend) g.frontend->Repaint();
        // The retreat is the battle rules' own walk; without them nothing
        // retreats and a division that cannot leave is destroyed.
        if (g.hooks.RetreatDivision) g.hooks.RetreatDivision(g, d);
        // Any change of hex counts as an escape, and a division the retreat has already removed
        // needs no further work.
        if (!v.Active || v.X != x || v.Y != y) continue;

        // The remaining strength is booked as pending hits before it is zeroed; in the reverse
        // order the hits would be 0.
        v.PendingHits = v.Strength;
        v.Strength = 0;
        v.Morale = 0;
        if (g.hooks.MoraleTest) g.hooks.MoraleTest(g, d);
        if (LocalSidePlaysAtMost(g, kFogEnemy)) Tell(g, Cut(v.Name.Str(), 15) + " overrun and destroyed");
        RemoveDivision(g, d);
    }
}

}  // namespace korvanne
