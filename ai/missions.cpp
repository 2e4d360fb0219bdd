// The corps missions: what each corps of the planning side is to do and
// where, handed out from the most urgent need down.
#include "ai/planning.h"
#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

namespace {

// The steps below pick their corps by the AIOwn mark, and several of them leave their side
// argument unused.
bool OwnActive(const TCorpsRec& r) { return r.Active && r.AIOwn; }

// Clearing AIInBeing takes the corps out of the pool from which escorts, AssignMissionsByPriority
// and support helpers are drawn. For an escort or a helper, param is the number of the corps it
// goes with.
void Employ(TCorpsRec& r, Mission mission, int missionTown, int param) {
    r.AIInBeing = 0;
    r.Mission = static_cast<u16>(mission);
    r.MissionTown = static_cast<u16>(missionTown);
    r.MissionParam = static_cast<u16>(param);
}

// Takes the strengths of the corps' active divisions off need, one by one.
void TakeOffNeed(const Game& g, int c, long& need) {
    // A need of 5000 met by divisions of 3000 and 4000 goes to 2000 and then to 0; it never turns
    // negative, which the callers' need > 0 tests rely on.
    for (int d = 1; d <= kDivisions && need > 0; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || r.Corps != c) continue;
        need = r.Strength >= need ? 0 : need - r.Strength;
    }
}

}  // namespace

// Has to run before the other mission steps, because it first wipes the mission of each corps of
// the planning side. It leaves AIInBeing as it finds it, so that mark must be set beforehand.
void AssignCutOffMissions(Game& g, int s) {
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& r = corps(g, c);
        if (!OwnActive(r)) continue;
        r.Mission = kNoMission;
        r.MissionTown = 0;
    }
    // A loop of its own, since the escort search needs all old missions gone: in one loop, an
    // escort with a higher number than c would be refused for its old mission, or lose its new one
    // when its turn came.
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& r = corps(g, c);
        if (!OwnActive(r) || !r.AICutOff) continue;
        // A French corps that is cut off marches for the army's centre only when its supplies are
        // at 0, a Prussian one at once.
        const bool qualifies = (r.Side == kFrance && r.Supplies == 0) || r.Side == kPrussia;
        if (!qualifies || !ValidArmy(r.Army) || !ValidTown(army(g, r.Army).Centre)) continue;
        Employ(r, kMissionTakeTown, army(g, r.Army).Centre, 0);
        if (s != kFrance) continue;
        // An escort: the nearest free corps of the same army.
        int escort = 0, bestDist = 100;
        for (int e = 1; e <= kCorps; ++e) {
            const TCorpsRec& q = corps(g, e);
            if (e == c || !OwnActive(q) || !q.AIInBeing || q.Mission != kNoMission || q.Army != r.Army) continue;
            const int d = HexDistance(q.X, q.Y, r.X, r.Y);
            // Strictly nearer, so the lowest number wins a tie, and a corps 100 or more hexes away
            // is not taken.
            if (d < bestDist) {
                bestDist = d;
                escort = e;
            }
        }
        if (escort != 0) Employ(corps(g, escort), kMissionTakeTown, r.AINearestTown, c);
    }
}

void ChooseDefenceTown(Game& g, int /*s*/) {
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& ar = army(g, a);
        if (!ar.Active || !ar.AIOwn) continue;
        int bestTown = 0, bestValue = 0;
        for (int t = 1; t <= kTowns; ++t) {
            TTownRec& tw = town(g, t);
            if (tw.DefendValue == 0) continue;
            int v = tw.DefendValue;
            const int b = HexDistance(tw.X, tw.Y, ar.BaseX, ar.BaseY);
            // The nearer the army's base, the larger the bonus: 12 hexes add 8, and 50 or more add
            // nothing.
            if (b / 5 < 10) v += 10 - b / 5;
            v = (v + HexDistance(tw.X, tw.Y, ar.X, ar.Y) / 5) / 3;
            // Stored in the town itself, so the next army in the loop starts from this result, and
            // a value that has come down to 0 is skipped from then on.
            tw.DefendValue = static_cast<u16>(v);
            if (v > bestValue) {
                bestValue = v;
                bestTown = t;
            }
        }
        ar.AIDefenceTown = static_cast<u16>(bestTown);
        if (!ar.AIInTrouble) continue;
        ar.AIObjective = static_cast<u16>(bestTown);
        if (bestTown == 0) continue;
        for (int c = 1; c <= kCorps; ++c) {
            TCorpsRec& r = corps(g, c);
            if (!OwnActive(r)) continue;
            // A cut-off corps marching on the centre, and its escort, keep
            // the mission the cut-off step has just given them.
            if (r.Mission != kNoMission && !r.AIInBeing) continue;
            // With AIInBeing still set, the corps can become a helper in AssignSupportMissions;
            // AssignMissionsByPriority passes it over, as it takes only corps without a mission.
            r.Mission = kMissionDefend;   // the corps stays free for the later steps
            r.MissionTown = static_cast<u16>(bestTown);
        }
    }
}

void AssignAttackMissions(Game& g, int /*s*/) {
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& ar = army(g, a);
        const int obj = ar.AIObjective;
        if (!ar.Active || !ar.AIOwn || !ValidTown(obj)) continue;
        const TTownRec& tw = town(g, obj);
        // A quarter more than the enemy seen near the town: 8000 spotted asks for 10000. With none
        // spotted, no attack is planned.
        long need = static_cast<long>(tw.SpottedEnemyNear) * 5 / 4;
        if (need == 0) continue;
        // The ranges widen while the need lasts; within a range every corps
        // near enough is taken, and a corps taken in a smaller range is
        // taken and counted again in each larger one.
        for (int range = 2; range <= 6 && need > 0; ++range) {
            for (int c = 1; c <= kCorps; ++c) {
                TCorpsRec& r = corps(g, c);
                // Neither the mission nor AIInBeing is tested, so a corps already marked to defend
                // can be taken for the attack.
                if (!r.Active || r.AIEngaged || r.AICutOff || r.Stance == kStanceShattered || !r.AIOwn || r.Army != a)
                    continue;
                if (HexDistance(r.X, r.Y, tw.X, tw.Y) > range) continue;
                Employ(r, kMissionAttack, obj, r.MissionParam);
                // Because of the repeated count, a single corps of 4000 two hexes away covers a
                // need of 10000 by range 4: 6000, 2000, 0.
                TakeOffNeed(g, c, need);
            }
        }
        if (need > 0) {
            // Too strong: the attack is called off and the town struck at instead.
            for (int c = 1; c <= kCorps; ++c) {
                TCorpsRec& r = corps(g, c);
                // Matched by army and town, not by the kind of mission, so a corps given this town
                // by an earlier step is released too.
                if (!OwnActive(r) || r.Army != a || r.MissionTown != obj) continue;
                r.AIInBeing = 1;
                r.Mission = kNoMission;
                r.MissionTown = 0;
            }
            TTownRec& t = town(g, obj);
            // Lifts the town in AssignMissionsByPriority, which must therefore run later: a
            // priority of 4 becomes 12 and is served sooner, while 0 stays 0.
            t.StrikePriority = Saturate16(long(t.StrikePriority) * 3);
        }
    }
}

void AssignMissionsByPriority(Game& g, int s) {
    int n = 0;
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        // Halved in whole numbers, so a value of 1 becomes 0 and the town drops out as a place to
        // defend.
        tw.DefendValue = static_cast<u16>(tw.DefendValue / 2);
        for (int v : {int(tw.HoldPriority), int(tw.DefendValue), int(tw.ReinforcePriority),
                      int(tw.AttackPriority), int(tw.StrikePriority)})
            if (v > n) n = v;
    }
    // Goes from the highest value down, and by town number among equals. A town comes up again for
    // each different value among its five priorities, so it can draw corps more than once.
    for (int v = n; v >= 1; --v) {
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = town(g, t);
            const bool hold = tw.HoldPriority == v, defend = tw.DefendValue == v,
                       reinforce = tw.ReinforcePriority == v, attack = tw.AttackPriority == v,
                       strike = tw.StrikePriority == v;
            if (!(hold || defend || reinforce || attack || strike)) continue;
            // A need of 1 is met by the first corps with any strength. For an army's objective it
            // is the spotted enemy; even when that is 0, the do loop still sends one corps.
            long need = 1;
            for (int a = 1; a <= kArmies; ++a) {
                const TArmyRec& ar = army(g, a);
                if (ar.Active && ar.Side == s && ar.AIObjective == t) need = tw.SpottedEnemyNear;
            }
            const int tx = tw.X, ty = tw.Y;
            do {
                int chosen = 0, shortest = 100;
                for (int c = 1; c <= kCorps; ++c) {
                    const TCorpsRec& r = corps(g, c);
                    if (!OwnActive(r) || !r.AIInBeing || r.Mission != kNoMission) continue;
                    const bool trouble = ValidArmy(r.Army) && army(g, r.Army).AIInTrouble;
                    // Corps of an army in trouble serve only defence entries, and other corps
                    // serve only entries without defence.
                    if (trouble != defend) continue;
                    // Only a route that was found counts.
                    const int len = CrossCountryRoute(g, r.X, r.Y, tx, ty, s);
                    if (!g.route.RouteFound) continue;
                    if (len < shortest) {
                        shortest = len;
                        chosen = c;
                    }
                }
                // Each round takes one corps out of the pool, so the loop ends here at the latest,
                // with the rest of the need left open.
                if (chosen == 0) break;
                TCorpsRec& r = corps(g, chosen);
                r.AIInBeing = 0;
                r.MissionTown = static_cast<u16>(t);
                // When several priorities share the value, the last line that applies sets the
                // mission. Hold with reinforce gives a reinforce mission, but need is already 0,
                // so one corps goes; reinforce alone goes on until the strengths cover the need.
                if (hold) { r.Mission = kMissionHold; need = 0; }
                if (defend) { r.Mission = kMissionDefend; need = 0; }
                if (strike) { r.Mission = kMissionTakeTown; need = 0; }
                if (reinforce) { r.Mission = kMissionReinforce; TakeOffNeed(g, chosen, need); }
                if (attack) { r.Mission = kMissionTakeTown; TakeOffNeed(g, chosen, need); }
            } while (need > 0);
        }
    }
}

void SetRequiredStrength(Game& g, int /*s*/) {
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& r = corps(g, c);
        if (!OwnActive(r) || !ValidTown(r.MissionTown)) continue;
        const TTownRec& tw = town(g, r.MissionTown);
        // Added up as long so that the sum cannot wrap before it is brought to 16 bits. A corps
        // without a valid town keeps the figure it had.
        r.RequiredStrength = Saturate16(long(tw.SpottedEnemyNear) + tw.FutureEnemy + tw.PredictedEnemy);
    }
}

void AssignSupportMissions(Game& g, int /*s*/) {
    for (int j = 1; j <= kCorps; ++j) {
        TCorpsRec& r = corps(g, j);
        if (!OwnActive(r) || r.AIInBeing) continue;
        long sum = CorpsStrength(g, j);
        // An engaged corps looks for a helper even when it is strong enough by itself.
        if (!(sum < r.RequiredStrength || r.AIEngaged)) continue;
        bool found;
        do {
            int helper = 0, bestDist = 100;
            for (int c = 1; c <= kCorps; ++c) {
                const TCorpsRec& q = corps(g, c);
                if (c == j || !OwnActive(q) || !q.AIInBeing || q.AIEngaged) continue;
                if (q.CommandHits >= q.BreakThreshold) continue;
                const int d = HexDistance(q.X, q.Y, r.X, r.Y);
                if (d < bestDist) {
                    bestDist = d;
                    helper = c;
                }
            }
            found = helper != 0;
            if (found) {
                // Takes the helper out of the pool, so the loop ends when no free corps is left. A
                // helper with a higher number than j is looked at later in its own turn and may
                // draw support as well.
                Employ(corps(g, helper), kMissionSupport, r.AINearestTown, j);
                sum += CorpsStrength(g, helper);
            }
        } while (found && r.RequiredStrength >= sum);
    }
}

}  // namespace korvanne
