/*
 * Recounts corps, army and side figures from the division records, and takes corps and divisions
 * out of play. Membership is found by scanning the tables from 1 and comparing the army, side and
 * corps numbers stored in the records. Removal clears a record in its slot. RemoveDivision leaves
 * the totals and the corps as they are, so the totals are stale until UpdateAggregates runs, and
 * an emptied corps stays until RemoveEmptyCorps does.
 */
#include "engine/aggregates.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/slots.h"
#include "engine/valid.h"

namespace korvanne {

void UpdateAggregates(Game& g) {
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& army = korvanne::army(g, a);
        const int armySide = army.Side;
        // An army of side 0 is passed over whole: it and its corps keep their old figures.
        if (armySide == 0) continue;
        int armyDivisions = 0, armyCorps = 0;
        long moraleSum = 0;
        for (int k = 1; k <= kCorps; ++k) {
            TCorpsRec& c = corps(g, k);
            // A corps names one army, so it is recounted at most once per call.
            if (!c.Active || c.Army != a || c.Side != armySide) continue;
            long infantry = 0, cavalry = 0, artillery = 0, stragglers = 0, wounded = 0;
            int count = 0;
            long fatigue = 0, morale = 0;
            for (int d = 1; d <= kDivisions; ++d) {
                const TDivisionRec& v = division(g, d);
                if (!v.Active || v.Army != a || v.Side != armySide || v.Corps != k) continue;
                // Only strength is split by arm; a division of another arm still adds to the count
                // and the sums below.
                switch (v.Arm) {
                    case kInfantry: infantry += v.Strength; break;
                    case kCavalry: cavalry += v.Strength; break;
                    case kArtillery: artillery += v.Strength; break;
                }
                ++count;
                stragglers += v.Stragglers;
                wounded += v.Wounded;
                fatigue += v.Fatigue;
                morale += v.Morale;
            }
            // The totals are 16-bit fields: a total beyond them stays at
            // the largest they hold rather than wrapping round to a few men.
            c.Infantry = Saturate16(infantry);
            c.Cavalry = Saturate16(cavalry);
            c.Artillery = Saturate16(artillery);
            c.Stragglers = Saturate16(stragglers);
            c.Wounded = Saturate16(wounded);
            c.AvgFatigue = 0;
            c.DivisionCount = static_cast<u16>(count);
            // The drafted order lasts one Orders Phase.
            c.DraftDestX = 0;
            c.DraftDestY = 0;
            c.DraftUrgency = 0;
            c.DraftToTheGuns = 0;
            if (count != 0) {
                // The fraction is dropped: morale of 60, 70 and 75 sums to 205 and gives 68.
                c.AvgMorale = static_cast<u8>(morale / count);
                c.AvgFatigue = static_cast<u16>(fatigue / count);
            }
            armyDivisions += count;
            ++armyCorps;
            moraleSum += c.AvgMorale;
        }
        // Divisions outside any corps count toward the army alone.
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& v = division(g, d);
            if (!v.Active || v.Army != a || v.Side != armySide || v.Corps != 0) continue;
            ++armyDivisions;
            moraleSum += v.Morale;
        }
        army.DivisionCount = static_cast<u16>(armyDivisions);
        army.CorpsCount = static_cast<u16>(armyCorps);
        // Each corps adds one average while the divisor counts divisions; the
        // army's side takes the figure only when it has divisions at all.
        if (armyDivisions != 0 && (armySide == kFrance || armySide == kPrussia))
            side(g, armySide).AvgMorale = static_cast<u16>(moraleSum / armyDivisions);
    }
}

void DropDeadDivisions(Game& g) {
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& v = division(g, d);
        // Done before the corps are checked, since an active division of side 0 could otherwise
        // keep a corps of side 0 in being.
        if (v.Active && v.Side == 0) v.Active = 0;
    }
    RemoveEmptyCorps(g);
}

void RemoveEmptyCorps(Game& g) {
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        // A corps with a nonzero countdown is kept even when it has no division on the map.
        if (!c.Active || c.ArrivalCountdown != 0) continue;
        const int corpsSide = c.Side;
        bool hasDivision = false;
        for (int d = 1; d <= kDivisions && !hasDivision; ++d) {
            const TDivisionRec& v = division(g, d);
            // One division on the map is enough, and ends the loop; those with OffMap set do not
            // hold a corps.
            hasDivision = v.Active && v.Side == corpsSide && v.OffMap == 0 && v.Corps == k;
        }
        if (hasDivision) continue;
        const int l = c.Leader;
        std::string name;
        // The number is checked before it is used as an index; outside the range no leader is
        // touched.
        if (l >= 1 && l <= kLeaders) {
            TLeaderRec& lr = leader(g, l);
            name = lr.Name.Str();
            lr.InCommand = 0;
        }
        g.frontend->ShowGameMessage("Corps under " + name + " has been removed.");
        ClearCorps(g, k);
    }
}


// Overwrites the record in place, then clears the messengers that carry this corps number. It does
// not touch the leader's InCommand, which RemoveEmptyCorps resets before calling.
void ClearCorps(Game& g, int k) {
    TCorpsRec& c = corps(g, k);
    c.Active = 0;
    c.AIOrders = 1;
    c.Rating1 = 0;
    c.CombatRating = 0;
    c.CommandRating = 0;
    c.X = 0;
    c.Y = 0;
    c.Leader = 0;
    c.Side = 0;
    c.Army = 0;
    for (int i = 0; i < 3; ++i) {
        c.DestX[i] = 0;
        c.DestY[i] = 0;
    }
    c.DraftDestX = 0;
    c.DraftDestY = 0;
    c.ArrivalCountdown = kRemovedMarker;
    c.Group = 0;
    c.Supplies = 0;
    c.CommandHits = 0;
    c.Urgency = 0;
    c.AvgFatigue = 0;
    c.Infantry = 0;
    c.Cavalry = 0;
    c.AvgMorale = 0;
    c.DivisionCount = 0;
    c.Checksum = 0;
    // No order rides on to a corps that is gone.
    for (int m = 1; m <= kMessengers; ++m) {
        if (messenger(g, m).Corps == k) ClearMessenger(g, m);
    }
}

void RemoveDivision(Game& g, int d) {
    TDivisionRec& v = division(g, d);
    TScoreTail& t = g.tail();
    // The tally stops at its field's top rather than running over to 0.
    const int i = v.Side == kFrance ? 0 : 1;
    // Side must be read before it is cleared below. The sum is made in int, so 65535 + 1 gives
    // 65536 and is cut back to 65535.
    t.DivisionsShattered[i] = static_cast<u16>(std::min(t.DivisionsShattered[i] + 1, 0xFFFF));
    // A length of 0 empties the name, so a caller that wants to report the division must read it
    // first.
    v.Name.Length = 0;
    v.Active = 0;
    v.InContact = 0;
    v.Spotted = 0;
    v.Action = kNoAction;
    v.PrevAction = kNoAction;
    v.PrevAction2 = kNoAction;
    v.X = 0;
    v.Y = 0;
    v.Side = 0;
    v.Word34 = 0;
    v.Army = 0;
    v.Corps = 0;
    v.Strength = 0;
    v.Arm = 0;
    v.Morale = 0;
    v.MoveDelay = 0;
    v.OffMap = kRemovedMarker;
    v.Quality = 0;
    v.Posture = kPostureRout;
    v.RetreatOwed = 0;
    v.ObjectiveX = 0;
    v.ObjectiveY = 0;
    std::memset(v.Path, 0, sizeof v.Path);
    v.Checksum = 0;
}

}  // namespace korvanne
