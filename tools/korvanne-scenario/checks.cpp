// The checks of a finished scenario: what the rules expect of the start of a
// game and of the map, beyond what the game's own loader checks.
#include <set>
#include <string>

#include "tools/korvanne-scenario/geometry.h"
#include "tools/korvanne-scenario/scenario.h"

namespace korvanne::scenario {

namespace {

// Numbers the cells from 1, column by column, as Origins is asked for them: with 32 rows, (1, 32)
// is 32 and (2, 1) is 33.
int CellIndex(int x, int y) { return (x - 1) * kMapRows + y; }

std::string CellName(int x, int y) {
    return "map cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Strength points a hex of each terrain holds (sea and impassable hold none).
int Capacity(int terrain) {
    static const int cap[8] = {0, 120, 90, 72, 72, 48, 180, 0};
    // A terrain outside 0..7 holds nothing. CheckMap only reports such a cell and the later checks
    // still run, so CheckDivisions can ask for it here, and the table must not be indexed with it.
    return terrain >= 0 && terrain <= 7 ? cap[terrain] : 0;
}

}  // namespace

// The need rises by bands of m and drops back to 0 above 25, so 0 comes from both ends: 3 gives 0,
// 4 gives 1, 16 gives 3, 26 gives 0. CheckDivisions warns on that 0 and tells the two ends apart
// by m itself.
int SupplyNeed(int m) {
    if (m <= 3) return 0;
    if (m <= 8) return 1;
    if (m <= 15) return 2;
    if (m <= 25) return 3;
    return 0;
}

// Tests each cell by itself and against the neighbours its roads and rivers point to. A fault is
// reported and the scan goes on, so one run can list many, and one bad value can give more than
// one error.
void CheckMap(const TMapGrid& m, const Origins& o, Diagnostics& d) {
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            const TMapCell& c = m.Cells[x - 1][y - 1];
            const int idx = CellIndex(x, y);
            auto fail = [&](const std::string& field, const std::string& msg) {
                d.Error(o.Find("map cell", idx, field), CellName(x, y) + ": " + field + " " + msg);
            };
            if (c.Terrain > 7) fail("Terrain", "is " + std::to_string(c.Terrain) + ", must be 0..7");
            if (c.Control > 2) fail("Control", "is " + std::to_string(c.Control) + ", must be 0..2");
            bool anyRoad = false;
            for (int dir = 1; dir <= 6; ++dir) {
                const int flag = c.Road[dir - 1];
                if (flag > 1) fail("Road", "entry " + std::to_string(dir) + " is " + std::to_string(flag) + ", must be 0 or 1");
                if (!flag) continue;
                anyRoad = true;
                Hex n = Neighbour({x, y}, dir);
                // The road back is looked up in the neighbour's cell, so a road off the map must
                // be dropped here, before n is used as an index.
                if (!OnMap(n)) {
                    fail("Road", "leaves the map in direction " + std::to_string(dir));
                    continue;
                }
                // A road is stored in both hexes it joins. The scan comes to it from each end, and
                // a one-way road is reported once, at the hex that has it.
                if (!m.Cells[n.x - 1][n.y - 1].Road[Opposite(dir) - 1])
                    fail("Road", "runs in direction " + std::to_string(dir) + " but " + CellName(n.x, n.y) +
                                     " has no road back (direction " + std::to_string(Opposite(dir)) + ")");
            }
            // RoadClass and the road flags must agree both ways: class 0 with a road fails, and so
            // does class 1 without one. RoadHex relies on this, as it looks at RoadClass alone.
            if (anyRoad != (c.RoadClass != 0))
                fail("RoadClass", anyRoad ? "is 0 in a hex with a road" : "is " + std::to_string(c.RoadClass) + " in a hex without a road");
            if (c.RoadClass > 2) fail("RoadClass", "is " + std::to_string(c.RoadClass) + ", must be 0..2");
            // The side number is also the direction given to Neighbour. Any value but 0 is tested
            // for leaving the map, so a wrong value on such a side gives two errors.
            for (int side = 1; side <= 3; ++side) {
                const int h = c.Hexside[side - 1];
                if (h != 0 && h != kRiverHexside)
                    fail("Hexside", "entry " + std::to_string(side) + " is " + std::to_string(h) + ", must be 0 or 3 (river)");
                if (h && !OnMap(Neighbour({x, y}, side)))
                    fail("Hexside", "entry " + std::to_string(side) + " is a river leaving the map");
            }
            if (c.Terrain == kImpassable && c.RoadClass)
                fail("Road", "crosses impassable terrain");
        }
}

// The entries in use must come first, without a gap. The first entry with all three fields 0 ends
// the list; a used entry after it is reported and still goes through the other tests.
void CheckConnections(const TConnectionTable& t, const Origins& o, Diagnostics& d) {
    std::set<std::pair<int, int>> seen;
    bool ended = false;
    for (int i = 1; i <= 1500; ++i) {
        const TConnectionRec& r = t.Entries[i - 1];
        const int a = r.TownA, b = r.TownB, k = r.Kind;
        const Location at = o.Find("connection", i, "");
        if (a == 0 && b == 0 && k == 0) {
            ended = true;
            continue;
        }
        const std::string what = "connection " + std::to_string(i) + ": ";
        if (ended) d.Error(at, what + "follows an empty entry");
        if (a < 1 || a > kTowns || b < 1 || b > kTowns) d.Error(at, what + "TownA/TownB must be towns 1..88");
        if (a == b) d.Error(at, what + "joins a town to itself");
        if (k != 1 && k != 2) d.Error(at, what + "Kind is " + std::to_string(k) + ", must be 1 or 2");
        // The pair is put in order first, so 5 to 9 and a later 9 to 5 are the same pair. Kind
        // plays no part: the same two towns joined with another Kind still count as a repeat.
        if (!seen.insert({std::min(a, b), std::max(a, b)}).second) d.Error(at, what + "repeats an earlier pair");
    }
}

namespace {

// A hex of the map with a road.
bool RoadHex(const TMapGrid& m, int x, int y) { return OnMap({x, y}) && m.Cells[x - 1][y - 1].RoadClass != 0; }

// The side each leader serves, as the armies and corps he commands say: no
// leader commands on both sides.
class LeaderSides {
public:
    LeaderSides(const Origins& o, Diagnostics& d) : o_(o), d_(d) {}
    // Notes the side a leader commands for and reports him when an earlier record gave the other
    // side. The range test comes first because leader is the index into side_, where 0 means no
    // command seen yet.
    void Serve(int leader, int side, const std::string& rec, int index) {
        if (leader < 1 || leader > kLeaders) {
            d_.Error(o_.Find(rec, index, "Leader"), rec + " " + std::to_string(index) + ": Leader must be 1..19");
            return;
        }
        if (side_[leader] && side_[leader] != side)
            d_.Error(o_.Find(rec, index, "Leader"), rec + " " + std::to_string(index) + ": Leader " +
                                                        std::to_string(leader) + " commands on both sides");
        // The latest side replaces the earlier one even after a conflict: sides 1, 2, 2 give one
        // error, sides 1, 2, 1 give two.
        side_[leader] = side;
    }

private:
    const Origins& o_;
    Diagnostics& d_;
    int side_[kLeaders + 1] = {};
};

// Stacks are built in play: a scenario's map holds none.
void CheckNoStacks(const TMapGrid& m, const Origins& o, Diagnostics& d) {
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            const TMapCell& c = m.Cells[x - 1][y - 1];
            if (c.StackCount != 0 || c.BattleMarker != 0)
                d.Error(o.Find("map cell", CellIndex(x, y), "StackCount"),
                        CellName(x, y) + ": StackCount must be 0 in a scenario (stacks are built in play)");
        }
}

void CheckHeader(const TGameHeader& h, const Origins& o, Diagnostics& d) {
    auto header = [&](const std::string& field, const std::string& msg) {
        d.Error(o.Find("header", 0, field), "header: " + field + " " + msg);
    };
    if (h.PlayMinX != 1 || h.PlayMinY != 1 || h.PlayMaxX != kMapCols || h.PlayMaxY != kMapRows)
        header("PlayMinX..PlayMaxY", "must cover the whole map, 1..43 by 1..32");
    if (h.ScenarioKind < 1 || h.ScenarioKind > 3) header("ScenarioKind", "must be 1..3");
    if (h.Year != h.StartYear || h.Month != h.StartMonth || h.Day != h.StartDay || h.Period != h.StartPeriod)
        header("start", "the current date and period must be the start");
    if (h.Weather < 1 || h.Weather > 3) header("Weather", "must be 1..3");
    if (h.Ground < 1 || h.Ground > 10) header("Ground", "must be 1..10");
    if (h.DayCount || h.AITurn || h.GameOver) header("DayCount", "a scenario starts with no day begun");
}

// Index 0 of each threshold array is France, index 1 Prussia. Taken together the order tests ask
// for one chain, from Prussia's decisive up through its marginal to France's marginal and on to
// its decisive: -120, -60, -20, 20, 60, 120 passes. Equal marginal thresholds fail.
void CheckScoreTail(const TScoreTail& t, const Origins& o, Diagnostics& d) {
    auto tail = [&](const std::string& field, const std::string& msg) {
        d.Error(o.Find("score tail", 0, field), "score tail: " + msg);
    };
    {
        const long fm = t.MarginalThreshold[0], fc = t.CampaignThreshold[0], fd = t.DecisiveThreshold[0];
        const long pm = t.MarginalThreshold[1], pc = t.CampaignThreshold[1], pd = t.DecisiveThreshold[1];
        // CampaignVerdict clamps the points to this same range, so no clamped score could get to a
        // threshold of 300.
        auto in = [](long v) { return v >= -250 && v <= 250; };
        if (!in(fm) || !in(fc) || !in(fd)) tail("thresholds france", "France's thresholds must lie in -250..250");
        if (!in(pm) || !in(pc) || !in(pd)) tail("thresholds prussia", "Prussia's thresholds must lie in -250..250");
        if (!(fm <= fc && fc <= fd)) tail("thresholds france", "France needs marginal <= campaign <= decisive");
        if (!(pm >= pc && pc >= pd)) tail("thresholds prussia", "Prussia needs marginal >= campaign >= decisive");
        if (!(pm < fm)) tail("thresholds prussia", "Prussia's marginal threshold must lie below France's");
    }
    if (t.VictoryPoints || t.BerlinDay || t.ElbeDay || t.RussianArrival)
        tail("", "victory points, the Berlin and Elbe days and the Russian arrival start at 0");
}

// Each town on a town hex of its own, held as its hex is; every town hex
// with its town.
void CheckTowns(const TGameState& s, const TMapGrid& m, const Origins& o, Diagnostics& d) {
    // Town number by hex, 0 for none. The loop over the towns fills it, and the scan of the map
    // after that loop uses it to find town hexes no town has claimed.
    int townAt[kMapCols + 1][kMapRows + 1] = {};
    for (int i = 1; i <= kTowns; ++i) {
        const TTownRec& r = s.Towns[i - 1];
        const std::string what = "town " + std::to_string(i) + " " + QuotedText(FromLatin1(r.Name.Str())) + ": ";
        auto fail = [&](const std::string& field, const std::string& msg) {
            d.Error(o.Find("town", i, field), what + field + " " + msg);
        };
        if (!r.Exists) continue;
        Hex hex{r.X, r.Y};
        // Must come before townAt and m.Cells are indexed. The town's other tests are given up,
        // and it claims no hex.
        if (!OnMap(hex)) {
            fail("X/Y", "is off the map");
            continue;
        }
        // The later town then takes the entry over, so of three towns on one hex the second is
        // reported against the first and the third against the second.
        if (int other = townAt[hex.x][hex.y])
            fail("X/Y", "is the hex of town " + std::to_string(other) + " as well: one town a hex");
        townAt[hex.x][hex.y] = i;
        const TMapCell& c = m.Cells[hex.x - 1][hex.y - 1];
        if (c.Terrain != kTown)
            fail("X/Y", "stands on terrain " + std::to_string(c.Terrain) + ", a town needs a town hex (6)");
        if (!c.RoadClass) d.Warn(o.Find("town", i, "X/Y"), what + "no road reaches the town");
        if (r.Owner > 2) fail("Owner", "must be 0..2");
        if (c.Control != r.Owner)
            fail("Owner", "is " + std::to_string(r.Owner) + " but its hex is controlled by " + std::to_string(c.Control));
        if (r.ReportedOwner != r.Owner) fail("ReportedOwner", "must equal Owner");
        if (r.ReportedSupplies != r.Supplies) fail("ReportedSupplies", "must equal Supplies");
        if (r.Requisition) fail("Requisition", "is rolled at the start, from SupplyDice");
        if (r.SizeClass < 1 || r.SizeClass > 5) fail("SizeClass", "must be 1..5");
        if (r.Hospital > r.SizeClass) fail("Hospital", "cannot exceed the SizeClass");
        if (r.Supplies && r.SizeClass <= 2)
            d.Warn(o.Find("town", i, "Supplies"), what + "holds supplies but, of SizeClass " +
                                                      std::to_string(r.SizeClass) + ", cannot be chosen as a depot");
    }
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y)
            if (m.Cells[x - 1][y - 1].Terrain == kTown && !townAt[x][y])
                d.Error(o.Find("map cell", CellIndex(x, y), "Terrain"),
                        CellName(x, y) + ": Terrain is a town hex without a town");
}

// The three ratings share one error a leader, whichever of them is too high. CheckCorps compares
// these same ratings with the copies each corps carries.
void CheckLeaders(const TGameState& s, const Origins& o, Diagnostics& d) {
    for (int i = 1; i <= kLeaders; ++i) {
        const TLeaderRec& l = s.Leaders[i - 1];
        if (l.Rating1 > 9 || l.CombatRating > 9 || l.CommandRating > 9)
            d.Error(o.Find("leader", i, ""), "leader " + std::to_string(i) + ": ratings must be 0..9");
        if (l.Flag > 1) d.Error(o.Find("leader", i, ""), "leader " + std::to_string(i) + ": Flag must be 0 or 1");
    }
}

// The slot number decides the side, so slot 1 with Side 2 fails. Each army's leader is entered in
// leaders, which CheckCorps must be given afterwards to catch a leader who commands an army on one
// side and a corps on the other.
void CheckArmies(const TGameState& s, const TMapGrid& m, const Origins& o, Diagnostics& d, LeaderSides& leaders) {
    for (int i = 1; i <= kArmies; ++i) {
        const TArmyRec& a = s.Armies[i - 1];
        const std::string what = "army " + std::to_string(i) + ": ";
        auto fail = [&](const std::string& field, const std::string& msg) {
            d.Error(o.Find("army", i, field), what + field + " " + msg);
        };
        if (a.Side != i) fail("Side", "army 1 is France's and army 2 Prussia's");
        leaders.Serve(a.Leader, a.Side, "army", i);
        // RoadHex is false off the map as well, so the coordinates need no test of their own.
        if (!RoadHex(m, a.X, a.Y)) fail("X/Y", "the headquarters must stand on a road hex");
        if (!RoadHex(m, a.BaseX, a.BaseY)) fail("BaseX/BaseY", "the base point must be a road hex");
        // Tests a town the army depends on: its owner must be the army's side and its SizeClass at
        // least minSize. A number outside 1..kTowns returns before it can index s.Towns.
        auto ownTown = [&](int town, const std::string& field, int minSize) {
            if (town < 1 || town > kTowns) {
                fail(field, "must be a town");
                return;
            }
            const TTownRec& t = s.Towns[town - 1];
            if (t.Owner != a.Side) fail(field, "town " + std::to_string(town) + " is not held by the army's side");
            if (t.SizeClass < minSize) fail(field, "town " + std::to_string(town) + " is too small (SizeClass " + std::to_string(t.SizeClass) + ")");
        };
        ownTown(a.Centre, "Centre", 3);
        ownTown(a.Hospital, "Hospital", 2);
        if (a.Image == 2 || a.Image == 3 || a.Image == 4) fail("Image", "pictures 2, 3 and 4 are the depot, hospital and supply train");
    }
}

void CheckCorps(const TGameState& s, const TMapGrid& m, const Origins& o, Diagnostics& d, LeaderSides& leaders) {
    int divisionsOf[kCorps + 1] = {};
    // Compares rather than using v.Corps as an index, so a division naming a corps above kCorps is
    // simply not counted here; CheckDivisions reports it. Divisions with Side 0 are unused slots
    // and do not count.
    for (int k = 1; k <= kCorps; ++k)
        for (const TDivisionRec& v : s.Divisions)
            if (v.Side && v.Corps == k) ++divisionsOf[k];
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = s.Corps[k - 1];
        const std::string what = "corps " + std::to_string(k) + " " + QuotedText(FromLatin1(c.Name.Str())) + ": ";
        auto fail = [&](const std::string& field, const std::string& msg) {
            d.Error(o.Find("corps", k, field), what + field + " " + msg);
        };
        // Nothing else of an unused slot is tested, and its leader is not passed to Serve. A
        // division in use that names this slot makes it fail.
        if (c.Side == 0) {
            if (c.Active || divisionsOf[k]) fail("Side", "an unused corps slot holds nothing");
            continue;
        }
        if (c.Army < 1 || c.Army > kArmies || s.Armies[c.Army - 1].Side != c.Side)
            fail("Army", "must be an army of the corps' side");
        leaders.Serve(c.Leader, c.Side, "corps", k);
        if (c.Leader >= 1 && c.Leader <= kLeaders) {
            const TLeaderRec& l = s.Leaders[c.Leader - 1];
            if (c.Rating1 != l.Rating1 || c.CombatRating != l.CombatRating || c.CommandRating != l.CommandRating)
                fail("Rating1", "the corps carries its leader's ratings");
        }
        if (!RoadHex(m, c.X, c.Y)) fail("X/Y", "the headquarters must stand on a road hex");
        if (c.BreakThreshold < 1) fail("BreakThreshold", "must be at least 1");
        if (divisionsOf[k] > 12) fail("DivisionCount", "has " + std::to_string(divisionsOf[k]) + " divisions, at most 12");
        if (divisionsOf[k] == 0) fail("DivisionCount", "has no divisions");
        if (c.Active && c.ArrivalCountdown != 0) fail("ArrivalCountdown", "an active corps is on the map (0)");
        if (!c.Active && c.ArrivalCountdown == 0) fail("ArrivalCountdown", "an inactive corps needs its days until arrival");
        // Asks more of groups 4 and 5 than the two tests above: inactive with 10 passes those and
        // fails here, inactive with 250 passes all three. The removed marker, 254, would pass here
        // too, hence the separate test that follows.
        if ((c.Group == 4 || c.Group == 5) && (c.Active || c.ArrivalCountdown < 250))
            fail("ArrivalCountdown", std::string("corps of group ") + std::to_string(c.Group) +
                                         " arrive only by their optional rule: inactive, 250 or more");
        if (c.ArrivalCountdown == kRemovedMarker) fail("ArrivalCountdown", "254 marks a removed corps");
        if (c.Stance < 1 || c.Stance > 4) fail("Stance", "must be 1..4 at the start");
        if (c.ReportedX != c.X || c.ReportedY != c.Y || c.ReportedMorale != c.AvgMorale ||
            c.ReportedStance != c.Stance || c.ReportedSupplies != c.Supplies ||
            c.ReportedSupplyTown != c.SupplyTown || c.ReportedCommandHits != c.CommandHits ||
            c.ReportedInfantry != c.Infantry || c.ReportedCavalry != c.Cavalry ||
            c.ReportedArtillery != c.Artillery || c.ReportedToTheGuns != c.ToTheGuns)
            fail("ReportedX", "the reported copies must equal the true values");
        if (c.Image == 2 || c.Image == 3 || c.Image == 4) fail("Image", "pictures 2, 3 and 4 are the depot, hospital and supply train");
    }
}

// Each division where its corps is, its reported copies true, and no hex
// holding more strength than its terrain takes.
void CheckDivisions(const TGameState& s, const TMapGrid& m, const Origins& o, Diagnostics& d) {
    // Strength of the active divisions by hex. It is compared with Capacity only after the loop,
    // since several divisions may share a hex.
    int strengthAt[kMapCols + 1][kMapRows + 1] = {};
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& v = s.Divisions[i - 1];
        const std::string what = "division " + std::to_string(i) + " " + QuotedText(FromLatin1(v.Name.Str())) + ": ";
        auto fail = [&](const std::string& field, const std::string& msg) {
            d.Error(o.Find("division", i, field), what + field + " " + msg);
        };
        if (v.Side == 0) {
            if (v.Active || v.Strength) fail("Side", "an unused division slot holds nothing");
            continue;
        }
        if (v.Army < 1 || v.Army > kArmies || s.Armies[v.Army - 1].Side != v.Side)
            fail("Army", "must be an army of the division's side");
        // Corps 0 is a division under no corps: it still needs an army of its own side, but its
        // Active and OffMap are then not compared with anything.
        if (v.Corps) {
            // Leaves before the number is used as an index into s.Corps. The rest of this
            // division's tests are skipped, and its strength is not added to its hex.
            if (v.Corps > kCorps) {
                fail("Corps", "must be 0..18");
                continue;
            }
            const TCorpsRec& c = s.Corps[v.Corps - 1];
            if (c.Side != v.Side || c.Army != v.Army) fail("Corps", "serves another side or army");
            // The corps decides whether its divisions are in play. While it is inactive, a
            // division with Active 0 and OffMap 0 fails just as one with Active 1 does.
            if (!c.Active) {
                if (v.Active || v.OffMap != 1) fail("OffMap", "a division of a corps still to arrive has Active 0 and OffMap 1");
            } else if (!v.Active || v.OffMap) {
                fail("Active", "a division of a corps in play is in play");
            }
        }
        if (v.Arm < 1 || v.Arm > 3) fail("Arm", "must be 1..3");
        if (v.BaseStrength != v.Strength) fail("BaseStrength", "must equal the starting Strength");
        if (v.Strength < 1) fail("Strength", "must be at least 1");
        if (v.Morale < 1 || v.Morale > 4) fail("Morale", "must be 1..4 at the start");
        if (v.Quality > 4) fail("Quality", "must be 0..4");
        if (!OnMap({v.X, v.Y})) fail("X/Y", "is off the map");
        else {
            const int terrain = m.Cells[v.X - 1][v.Y - 1].Terrain;
            if (v.Active && (terrain == kSea || terrain == kImpassable))
                fail("X/Y", "stands on sea or impassable terrain");
            if (v.Active) strengthAt[v.X][v.Y] += v.Strength;
        }
        if (v.ReportedX != v.X || v.ReportedY != v.Y || v.ReportedMorale != v.Morale ||
            v.ReportedPosture != v.Posture || v.ReportedFatigue != v.Fatigue ||
            v.ReportedStrength != v.Strength || v.ReportedStragglers != v.Stragglers ||
            v.ReportedWounded != v.Wounded || v.ReportedOutOfSupply != v.OutOfSupply)
            fail("ReportedX", "the reported copies must equal the true values");
        if (v.Image == 2 || v.Image == 3 || v.Image == 4) fail("Image", "pictures 2, 3 and 4 are the depot, hospital and supply train");
        // Half the stragglers count, rounded down: Strength 14 with 5 stragglers measures 16 and
        // needs 3, where 14 alone would need 2.
        const int measure = v.Strength + v.Stragglers / 2;
        if (SupplyNeed(measure) == 0)
            d.Warn(o.Find("division", i, "Strength"),
                   what + "Strength " + std::to_string(v.Strength) +
                       (measure >= 26 ? " is 26 or more: such a division needs no supplies"
                                      : " is below 4: such a division needs no supplies"));
    }
    // An overfull hex is a warning, not an error: two active divisions of 40 on terrain 3 make 80,
    // above the 72 it holds.
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y)
            if (strengthAt[x][y] > Capacity(m.Cells[x - 1][y - 1].Terrain))
                d.Warn(o.Find("map cell", CellIndex(x, y), "Terrain"),
                       CellName(x, y) + ": " + std::to_string(strengthAt[x][y]) +
                           " strength points start here, more than the hex holds (" +
                           std::to_string(Capacity(m.Cells[x - 1][y - 1].Terrain)) + ")");
}

// Nothing in flight at the start: no supply train and no messenger.
void CheckNothingInFlight(const TGameState& s, const Origins& o, Diagnostics& d) {
    // Origins is not searched for trains or messengers: both errors are placed at its fallback
    // location.
    for (int i = 1; i <= kSupplyTrains; ++i)
        if (s.SupplyTrains[i - 1].Active) d.Error(o.fallback, "supply train " + std::to_string(i) + ": a scenario starts with none");
    for (int i = 1; i <= kMessengers; ++i)
        if (s.Messengers[i - 1].Active) d.Error(o.fallback, "messenger " + std::to_string(i) + ": a scenario starts with none");
}

}  // namespace

// Runs every check whatever the earlier ones found, so each must cope with out-of-range values
// another has only reported. CheckArmies and CheckCorps share one LeaderSides; as the armies go
// first, a leader with an army on one side and a corps on the other is reported at the corps. The
// connection table is not an argument here: CheckConnections has to be called separately.
void CheckScenario(const TGameState& s, const TMapGrid& m, const Origins& o, Diagnostics& d) {
    CheckMap(m, o, d);
    CheckNoStacks(m, o, d);
    CheckHeader(s.Header, o, d);
    CheckScoreTail(s.Tail, o, d);
    CheckTowns(s, m, o, d);
    LeaderSides leaders(o, d);
    CheckLeaders(s, o, d);
    CheckArmies(s, m, o, d, leaders);
    CheckCorps(s, m, o, d, leaders);
    CheckDivisions(s, m, o, d);
    CheckNothingInFlight(s, o, d);
}

}  // namespace korvanne::scenario
