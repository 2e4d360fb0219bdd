// The game's route search against the plain search that follows the rules
// step by step: on many random maps, for every route kind, both must give the
// same found flag, length and path buffer, and the same work grid.
//
// The plain search visits the whole map for every route, and the tables
// below compare thousands of routes (48 random maps of 50 routes each, the
// three campaign maps, and the map edits), so in the sanitizer build the
// three largest take 20 to 40 s each.  Fewer routes would let the rare
// ones through: the longest routes that fill the path buffer, routes that
// fail, a far side of a hexside changed between two searches.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/filestore.h"
#include "engine/files.h"
#include "engine/hex.h"
#include "engine/route.h"
#include "tests/support/fixtures.h"
#include "tests/support/reference_route.h"

namespace korvanne {
namespace {

// A copy of what one search left behind. Both searches report through the same route record of the
// game, so the first outcome has to be saved before the second search runs.
struct Outcome {
    u16 result = 0;
    u16 path[51] = {};
    u16 length = 0;
    u8 found = 0;
    u8 roadOnly = 0;
};

// Call this right after a search and before the next one, which would overwrite the fields read
// here.
Outcome Take(const Game& g, u16 result) {
    Outcome o;
    o.result = result;
    std::copy(g.route.PathBuffer, g.route.PathBuffer + 51, o.path);
    o.length = g.route.RouteLength;
    o.found = g.route.RouteFound;
    o.roadOnly = g.route.RoadOnlySearch;
    return o;
}

std::string Describe(const Outcome& o) {
    std::string s = "result " + std::to_string(o.result) + " length " + std::to_string(o.length) +
                    " found " + std::to_string(o.found) + " roadOnly " +
                    std::to_string(o.roadOnly) + " path";
    for (int i = 1; i <= 50; ++i) s += " " + std::to_string(o.path[i]);
    return s;
}

// Slot 0 of the path is left out, as the steps are numbered from 1. Slots 1 to 50 are compared
// whatever the route's length, so bytes left beyond its end count as well.
bool Same(const Outcome& a, const Outcome& b) {
    return a.result == b.result && a.length == b.length && a.found == b.found &&
           a.roadOnly == b.roadOnly && std::equal(a.path + 1, a.path + 51, b.path + 1);
}

// Hexes worth starting from: road hexes most of the time, any hex otherwise,
// now and then one outside the map.
struct HexPicker {
    // Held by reference: picks advance the caller's generator, so adding or moving a draw anywhere
    // changes the cases that follow. The generator must outlive the picker.
    std::mt19937& rng;
    std::vector<std::pair<int, int>> roads;

    // Lists the road hexes as the map stands now; later edits don't reach the list. The break
    // enters a hex once, however many of its six sides carry a road.
    HexPicker(std::mt19937& r, const Game& g) : rng(r) {
        for (int x = 1; x <= kMapCols; ++x)
            for (int y = 1; y <= kMapRows; ++y) {
                const TMapCell& c = cell(g, x, y);
                for (int d = 0; d < 6; ++d)
                    if (c.Road[d]) {
                        roads.push_back({x, y});
                        break;
                    }
            }
    }
    // Gives 0 to n - 1. n must not be zero, which is why the callers test for an empty road list
    // first.
    int Pick(int n) { return static_cast<int>(rng() % static_cast<u32>(n)); }
    // Of 20 draws, one goes off the map (column 0 or 44), twelve to a road hex and seven to any
    // hex. With no roads, those twelve fall through to any hex too. Braces evaluate left to right,
    // so the order of the draws is fixed.
    std::pair<int, int> Start() {
        const int k = Pick(20);
        if (k == 0) return {Pick(3) == 0 ? 0 : 44, 1 + Pick(kMapRows)};
        if (k < 13 && !roads.empty()) return roads[Pick(static_cast<int>(roads.size()))];
        return {1 + Pick(kMapCols), 1 + Pick(kMapRows)};
    }
    // Of 20 draws, one returns the start itself, one a row off the map (0 or 33), seven a road
    // hex, and the rest a hex near the start.
    std::pair<int, int> GoalFrom(std::pair<int, int> s) {
        const int k = Pick(20);
        if (k == 0) return s;
        if (k == 1) return {1 + Pick(kMapCols), Pick(2) == 0 ? 0 : 33};
        if (k < 9 && !roads.empty()) return roads[Pick(static_cast<int>(roads.size()))];
        // The reach r is 1 to 6 for k below 15 and 1 to 20 above. Each coordinate then moves by -r
        // to r: for r = 2, Pick(5) - 2 gives -2 to 2. Clamping pulls the goal onto the map even
        // when the start lies outside it.
        const int r = 1 + Pick(k < 15 ? 6 : 20);
        return {std::clamp(s.first + Pick(2 * r + 1) - r, 1, kMapCols),
                std::clamp(s.second + Pick(2 * r + 1) - r, 1, kMapRows)};
    }
};

// For each query the plain search runs first and its outcome is saved; then the route record is
// put back as it was and the game's search runs on the same question. The seeds are fixed, so a
// failing map and query come up again on the next run.
TEST(RouteEquivalence, EveryKindMatchesThePlainSearchOnRandomMaps) {
    auto g = testing::MakeFixtureGame();
    reference::RouteSearch ref(*g);
    std::mt19937 rng(1806);
    int compared = 0, found = 0, long_ = 0;
    for (int map = 0; map < 48; ++map) {
        // Each map has a seed of its own, apart from the generator that picks the queries.
        reference::BuildRandomRouteMap(*g, 7000 + map);
        HexPicker pick(rng, *g);
        for (int q = 0; q < 50; ++q) {
            const int kind = pick.Pick(reference::kRouteKinds);
            const auto s = pick.Start();
            const auto t = pick.GoalFrom(s);
            const int side = 1 + pick.Pick(2);
            // Both searches start from the same leftovers in the path buffer.
            u16 before[51];
            // Values 0 to 6 look like real directions, so a search that leaves old steps in place,
            // or clears them when the other does not, gives a different buffer.
            for (auto& v : before) v = static_cast<u16>(pick.Pick(7));
            std::copy(before, before + 51, g->route.PathBuffer);
            // 77 is more than the 50 steps the buffer can hold, so a length that was not written
            // stands out.
            g->route.RouteLength = 77;
            const u16 rr = reference::RunReferenceKind(ref, kind, s.first, s.second, t.first,
                                                       t.second, side);
            const Outcome want = Take(*g, rr);
            // The plain search has written over the buffer and the length; without this the game's
            // search would start from its answer.
            std::copy(before, before + 51, g->route.PathBuffer);
            g->route.RouteLength = 77;
            const u16 gr =
                reference::RunGameKind(*g, kind, s.first, s.second, t.first, t.second, side);
            const Outcome got = Take(*g, gr);
            ASSERT_TRUE(Same(want, got))
                << "map " << map << " " << reference::RouteKindName(kind) << " (" << s.first
                << "," << s.second << ") to (" << t.first << "," << t.second << ") side "
                << side << "\n want " << Describe(want) << "\n got  " << Describe(got);
            ++compared;
            if (want.found && want.result > 0) ++found;
            // 51 is one more than the last path slot. The final check demands at least one such
            // result, so the long routes are known to have been tried.
            if (want.result == 51) ++long_;
        }
    }
    // The cases must include plenty of routes found, and failures.
    EXPECT_GT(found, compared / 5);
    // With 48 * 50 = 2400 queries, the routes found must number more than 480 and fewer than 2160.
    EXPECT_LT(found, compared * 9 / 10);
    EXPECT_GT(long_, 0);
}

// The same on the campaign maps, between towns and divisions.
TEST(RouteEquivalence, EveryKindMatchesThePlainSearchOnTheScenarioMaps) {
    for (const char* stem : {"Jena", "1806", "Scharn"}) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
        // GTEST_SKIP returns from the whole test, so the stems after an absent one are not run
        // either.
        if (!LoadScenarioFiles(*g, stem).ok) GTEST_SKIP() << "no compiled scenario " << stem;
        reference::RouteSearch ref(*g);
        std::vector<std::pair<int, int>> places;
        for (int t = 1; t <= kTowns; ++t) {
            const int x = town(*g, t).X, y = town(*g, t).Y;
            // Records not in use, or in use but standing off the map, would make poor endpoints
            // and are left out.
            if (town(*g, t).Exists && InGrid(x, y)) places.push_back({x, y});
        }
        for (int i = 1; i <= kDivisions; ++i) {
            const int x = division(*g, i).X, y = division(*g, i).Y;
            if (division(*g, i).Active && InGrid(x, y)) places.push_back({x, y});
        }
        // An empty list would make pickN divide by zero below.
        ASSERT_FALSE(places.empty());
        std::mt19937 rng(1806);
        auto pickN = [&](int n) { return static_cast<int>(rng() % static_cast<u32>(n)); };
        for (int q = 0; q < 400; ++q) {
            const auto s = places[pickN(static_cast<int>(places.size()))];
            auto t = places[pickN(static_cast<int>(places.size()))];
            // A third of the goals are moved to within 6 columns and rows of the start, to mix
            // short routes with the long ones between places.
            if (pickN(3) == 0)
                t = {std::clamp(s.first + pickN(13) - 6, 1, kMapCols),
                     std::clamp(s.second + pickN(13) - 6, 1, kMapRows)};
            const int kind = pickN(reference::kRouteKinds);
            const int side = 1 + pickN(2);
            const u16 rr = reference::RunReferenceKind(ref, kind, s.first, s.second, t.first, t.second, side);
            const Outcome want = Take(*g, rr);
            const u16 gr = reference::RunGameKind(*g, kind, s.first, s.second, t.first, t.second, side);
            const Outcome got = Take(*g, gr);
            ASSERT_TRUE(Same(want, got)) << stem << " query " << q << " "
                                         << reference::RouteKindName(kind) << "\n want "
                                         << Describe(want) << "\n got  " << Describe(got);
        }
    }
}

// The game's search keeps what it has worked out about the map's steps
// between searches; edits of the map between two searches (terrain,
// rivers, roads, control, the play rectangle) must be seen by the next.
TEST(RouteEquivalence, MapEditsBetweenSearchesAreSeen) {
    auto g = testing::MakeFixtureGame();
    reference::RouteSearch ref(*g);
    std::mt19937 rng(1808);
    auto pickN = [&](int n) { return static_cast<int>(rng() % static_cast<u32>(n)); };
    reference::BuildRandomRouteMap(*g, 4242);
    for (int q = 0; q < 1500; ++q) {
        // A few edits near the middle of the map, where the searches go.
        const int edits = pickN(3);
        for (int e = 0; e < edits; ++e) {
            // Columns 10 to 29 and rows 8 to 23.
            TMapCell& c = cell(*g, 10 + pickN(20), 8 + pickN(16));
            switch (pickN(6)) {
                case 0: c.Terrain = static_cast<u8>(pickN(8)); break;
                // Only this hex's own record changes. It holds three hexsides; the other three are
                // kept by the neighbours, so an edit here also alters steps that start next door.
                case 1: c.Hexside[pickN(3)] = static_cast<u8>(pickN(2) ? kRiverHexside : 0); break;
                // Flips the road on one side only. The neighbour's matching entry stays as it was,
                // so roads marked from a single side occur too.
                case 2: c.Road[pickN(6)] ^= 1; break;
                case 3: c.RoadClass = static_cast<u8>(pickN(3)); break;
                case 4: c.Control = static_cast<u8>(pickN(3)); break;
                default:
                    // One edit in sixty moves the play rectangle: its left edge to column 1 to 4,
                    // its bottom edge to row 29 to 32.
                    if (pickN(10) == 0) {
                        g->header().PlayMinX = static_cast<u16>(1 + pickN(4));
                        g->header().PlayMaxY = static_cast<u16>(kMapRows - pickN(4));
                    }
                    break;
            }
        }
        // Built anew for each query, because the edits may have added or removed road hexes.
        HexPicker pick(rng, *g);
        const int kind = pickN(reference::kRouteKinds);
        auto s = pick.Start();
        auto t = pick.GoalFrom(s);
        // Half the queries start inside the edited area and go at most 6 columns and rows away, so
        // that changed hexsides often lie on the route.
        if (pickN(2)) {
            s = {10 + pickN(20), 8 + pickN(16)};
            t = {std::clamp(s.first + pickN(13) - 6, 1, kMapCols),
                 std::clamp(s.second + pickN(13) - 6, 1, kMapRows)};
        }
        const int side = 1 + pickN(2);
        const u16 rr = reference::RunReferenceKind(ref, kind, s.first, s.second, t.first, t.second, side);
        const Outcome want = Take(*g, rr);
        const u16 gr = reference::RunGameKind(*g, kind, s.first, s.second, t.first, t.second, side);
        const Outcome got = Take(*g, gr);
        ASSERT_TRUE(Same(want, got)) << "query " << q << " " << reference::RouteKindName(kind)
                                     << "\n want " << Describe(want) << "\n got  " << Describe(got);
    }
}

// A river taken away, or a bridge built, on the far side of a hexside
// south, south-west or north-west of the start: the next search steps across
// at once.
TEST(RouteEquivalence, ChangedFarSideOfAHexsideIsSeen) {
    for (int d = 4; d <= 6; ++d) {
        SCOPED_TRACE(d);
        auto g = testing::MakeFixtureGame();
        int nx, ny;
        // Directions 4 to 6 are the ones whose hexside is kept in the neighbour's record, at slot
        // d - 4.
        Neighbour(10, 10, d, nx, ny);
        reference::SetHexside(*g, 10, 10, d, kRiverHexside);
        // The river blocks the direct step, so the route goes round through a third hex in two
        // steps. This search also lets the game work out the steps at the start before the map
        // changes.
        EXPECT_EQ(CrossCountryRoute(*g, 10, 10, nx, ny, 1), 2);
        // Written straight into the neighbour's record: slot 0 for d = 4, 1 for 5, 2 for 6.
        // Nothing in the start hex itself changes, so noticing edits there alone would not be
        // enough.
        cell(*g, nx, ny).Hexside[d - 4] = 0;
        EXPECT_EQ(CrossCountryRoute(*g, 10, 10, nx, ny, 1), 1);
        EXPECT_EQ(g->route.PathBuffer[1], d);
        // With the river back, the answer must return to 2, which shows that a crossing can close
        // again and that the bridge alone opens it next.
        reference::SetHexside(*g, 10, 10, d, kRiverHexside);
        EXPECT_EQ(CrossCountryRoute(*g, 10, 10, nx, ny, 1), 2);
        cell(*g, nx, ny).Road[d - 4] = 1;   // a road across: a bridge
        EXPECT_EQ(CrossCountryRoute(*g, 10, 10, nx, ny, 1), 1);
        EXPECT_EQ(g->route.PathBuffer[1], d);
    }
}

// The building blocks called one by one, with marking passes in any order
// and hexes relaxed before the flood: the whole work grid must agree.
TEST(RouteEquivalence, BuildingBlocksLeaveTheSameWorkGrid) {
    auto g = testing::MakeFixtureGame();
    reference::RouteSearch ref(*g);
    std::mt19937 rng(1807);
    auto pickN = [&](int n) { return static_cast<int>(rng() % static_cast<u32>(n)); };
    for (int map = 0; map < 40; ++map) {
        reference::BuildRandomRouteMap(*g, 9000 + map);
        HexPicker pick(rng, *g);
        for (int q = 0; q < 6; ++q) {
            std::vector<int> passes;
            const int n = 1 + pickN(4);
            // Passes are drawn with repeats, so the same one may run twice. Both searches get the
            // same list in the same order, since a later pass can change what an earlier one
            // marked.
            for (int k = 0; k < n; ++k) passes.push_back(pickN(5));
            const int side = 1 + pickN(2);
            const auto s = pick.Start();
            const auto t = pick.GoalFrom(s);
            // In one query out of four, one to three hexes are relaxed before the flood has set a
            // starting hex.
            const int relaxFirst = pickN(4) == 0 ? 1 + pickN(3) : 0;
            std::vector<std::pair<int, int>> relaxHexes;
            for (int k = 0; k < relaxFirst; ++k)
                relaxHexes.push_back({1 + pickN(kMapCols), 1 + pickN(kMapRows)});

            // Fixes the order of the calls once, so the two searches can differ only in the blocks
            // handed in.
            auto run = [&](auto begin, auto pass, auto relax, auto flood, auto extract) {
                begin();
                for (int p : passes) pass(p);
                for (auto [x, y] : relaxHexes) relax(x, y);
                flood();
                // Read before the extraction, so that a flood with a wrong flag is caught even if
                // the extraction changes it afterwards.
                const u8 foundAfterFlood = g->route.RouteFound;
                extract();
                return foundAfterFlood;
            };
            const u8 refFlood = run([&] { ref.BeginRouteSearch(); },
                                    [&](int p) {
                                        switch (p) {
                                            case 0: ref.MarkCrossCountryHexes(); break;
                                            case 1: ref.MarkLandHexes(); break;
                                            case 2: ref.MarkRoadNetwork(); break;
                                            case 3: ref.BlockEnemyControlledHexes(side); break;
                                            default: ref.BlockEnemyOccupiedHexes(side); break;
                                        }
                                    },
                                    [&](int x, int y) { ref.RelaxNeighbours(x, y); },
                                    [&] { ref.FloodRoute(s.first, s.second, t.first, t.second); },
                                    [&] { ref.ExtractRoute(s.first, s.second, t.first, t.second); });
            // Saved before the game's blocks run, as they report into the same record. The blocks
            // give no result number, so 0 stands on both sides and only the other fields are
            // compared.
            const Outcome want = Take(*g, 0);
            const u8 gameFlood = run([&] { BeginRouteSearch(*g); },
                                     [&](int p) {
                                         switch (p) {
                                             case 0: MarkCrossCountryHexes(*g); break;
                                             case 1: MarkLandHexes(*g); break;
                                             case 2: MarkRoadNetwork(*g); break;
                                             case 3: BlockEnemyControlledHexes(*g, side); break;
                                             default: BlockEnemyOccupiedHexes(*g, side); break;
                                         }
                                     },
                                     [&](int x, int y) { RelaxNeighbours(*g, x, y); },
                                     [&] { FloodRoute(*g, s.first, s.second, t.first, t.second); },
                                     [&] { ExtractRoute(*g, s.first, s.second, t.first, t.second); });
            const Outcome got = Take(*g, 0);
            ASSERT_EQ(refFlood, gameFlood) << "map " << map << " query " << q;
            ASSERT_TRUE(Same(want, got)) << "map " << map << " query " << q << "\n want "
                                         << Describe(want) << "\n got  " << Describe(got);
            // Equal paths could still come from different costs or predecessors, so the six fields
            // of each hex are compared as well.
            for (int x = 1; x <= kMapCols; ++x)
                for (int y = 1; y <= kMapRows; ++y) {
                    const TRouteCell a = ref.Cell(x, y), b = RouteCellAt(*g, x, y);
                    ASSERT_TRUE(a.Passable == b.Passable && a.Reached == b.Reached &&
                                a.Cost == b.Cost && a.Direction == b.Direction &&
                                a.PrevX == b.PrevX && a.PrevY == b.PrevY)
                        << "map " << map << " query " << q << " hex (" << x << "," << y
                        << "): passable " << int(a.Passable) << "/" << int(b.Passable)
                        << " reached " << int(a.Reached) << "/" << int(b.Reached) << " cost "
                        << a.Cost << "/" << b.Cost << " dir " << a.Direction << "/"
                        << b.Direction << " prev " << a.PrevX << "," << a.PrevY << "/" << b.PrevX
                        << "," << b.PrevY;
                }
            // Both searches are ended only now, after their grids have been read.
            ref.EndRouteSearch();
            EndRouteSearch(*g);
        }
    }
}

// The steps and their costs, hex by hex.
TEST(RouteEquivalence, StepsAndCostsMatchThePlainRules) {
    auto g = testing::MakeFixtureGame();
    reference::RouteSearch ref(*g);
    for (int map = 0; map < 6; ++map) {
        reference::BuildRandomRouteMap(*g, 300 + map);
        for (int roadOnly = 0; roadOnly <= 1; ++roadOnly)
            for (int x = 0; x <= kMapCols + 1; ++x)
                for (int y = 0; y <= kMapRows + 1; ++y)
                    for (int d = 0; d <= 7; ++d) {
                        // No search is begun here, so the flag that limits steps to roads is set
                        // by hand for each call.
                        g->route.RoadOnlySearch = static_cast<u8>(roadOnly);
                        // TryStep moves the coordinates it is given, so each side gets its own
                        // pair. They are compared after refused steps too. The loops go one hex
                        // past each edge of the map and one direction past each end of 1 to 6.
                        int ax = x, ay = y, bx = x, by = y;
                        const bool a = ref.TryStep(ax, ay, d);
                        const bool b = TryStep(*g, bx, by, d);
                        ASSERT_EQ(a, b) << x << "," << y << " d" << d;
                        ASSERT_EQ(ax, bx);
                        ASSERT_EQ(ay, by);
                        // A cost is asked for only when the step was allowed and both of its hexes
                        // lie on the map.
                        if (b && InGrid(x, y) && InGrid(bx, by)) {
                            ASSERT_EQ(ref.StepCost(x, y, bx, by, d), StepCost(*g, x, y, bx, by, d));
                        }
                    }
    }
}

}  // namespace
}  // namespace korvanne
