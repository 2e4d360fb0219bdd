#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/hex.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

TEST(HexGeometry, NeighbourTableForOddAndEvenColumns) {
    struct Case {
        int x, y, d, nx, ny;
    } cases[] = {
        {5, 10, 1, 5, 9},  {5, 10, 2, 6, 9},  {5, 10, 3, 6, 10}, {5, 10, 4, 5, 11},
        {5, 10, 5, 4, 10}, {5, 10, 6, 4, 9},  {6, 10, 1, 6, 9},  {6, 10, 2, 7, 10},
        {6, 10, 3, 7, 11}, {6, 10, 4, 6, 11}, {6, 10, 5, 5, 11}, {6, 10, 6, 5, 10},
    };
    for (const Case& c : cases) {
        int nx, ny;
        Neighbour(c.x, c.y, c.d, nx, ny);
        EXPECT_EQ(nx, c.nx) << c.x << "," << c.y << " d" << c.d;
        EXPECT_EQ(ny, c.ny) << c.x << "," << c.y << " d" << c.d;
    }
    // Each direction and its opposite lead back.
    for (int x = 2; x <= 3; ++x)
        for (int d = 1; d <= 6; ++d) {
            int nx, ny, bx, by;
            Neighbour(x, 10, d, nx, ny);
            Neighbour(nx, ny, OppositeDirection(d), bx, by);
            EXPECT_EQ(bx, x);
            EXPECT_EQ(by, 10);
        }
    EXPECT_EQ(OppositeDirection(1), 4);
    EXPECT_EQ(OppositeDirection(3), 6);
    EXPECT_EQ(OppositeDirection(5), 2);
}

TEST(HexGeometry, DistanceEqualsBreadthFirstStepsOverTheWholeMap) {
    const int n = kMapCols * kMapRows;
    auto index = [](int x, int y) { return (x - 1) * kMapRows + (y - 1); };
    std::vector<int> dist(n);
    for (int sx = 1; sx <= kMapCols; ++sx)
        for (int sy = 1; sy <= kMapRows; ++sy) {
            std::fill(dist.begin(), dist.end(), -1);
            std::deque<std::pair<int, int>> queue{{sx, sy}};
            dist[index(sx, sy)] = 0;
            while (!queue.empty()) {
                auto [x, y] = queue.front();
                queue.pop_front();
                for (int d = 1; d <= 6; ++d) {
                    int nx, ny;
                    Neighbour(x, y, d, nx, ny);
                    if (!InGrid(nx, ny) || dist[index(nx, ny)] >= 0) continue;
                    dist[index(nx, ny)] = dist[index(x, y)] + 1;
                    queue.push_back({nx, ny});
                }
            }
            for (int tx = 1; tx <= kMapCols; ++tx)
                for (int ty = 1; ty <= kMapRows; ++ty) {
                    const int h = HexDistance(sx, sy, tx, ty);
                    if (h != dist[index(tx, ty)] || h != HexDistance(tx, ty, sx, sy)) {
                        FAIL() << "(" << sx << "," << sy << ") to (" << tx << "," << ty
                               << "): " << h << " but " << dist[index(tx, ty)] << " steps, "
                               << HexDistance(tx, ty, sx, sy) << " back";
                    }
                }
        }
}

// The hexes near a hex, as offsets and as a set of the map, are those
// HexDistance puts within range, measured from either end, for every hex of
// the map (the edges and corners cut them).
TEST(HexGeometry, HexesWithinAgreeWithTheDistanceEverywhere) {
    struct Range {
        int min, max;
    } ranges[] = {{0, 1}, {0, 2}, {1, 1}, {2, 2}};
    for (const Range& r : ranges)
        for (int x = 1; x <= kMapCols; ++x)
            for (int y = 1; y <= kMapRows; ++y) {
                const HexOffsets o = HexesWithin(x & 1, r.min, r.max);
                HexMask fromOffsets, fromMask;
                for (int k = 0; k < o.count; ++k)
                    if (InGrid(x + o.at[k].dx, y + o.at[k].dy)) fromOffsets.Add(x + o.at[k].dx, y + o.at[k].dy);
                fromMask.AddNear(x, y, HexMask::Within(x & 1, r.min, r.max));
                int visited = 0;
                HexMask everything;
                for (int nx = 1; nx <= kMapCols; ++nx)
                    for (int ny = 1; ny <= kMapRows; ++ny) everything.Add(nx, ny);
                everything.ForEachNear(x, y, HexMask::Within(x & 1, r.min, r.max), [&](int nx, int ny) {
                    ++visited;
                    EXPECT_TRUE(fromMask.Has(nx, ny));
                });
                int expected = 0;
                for (int nx = 1; nx <= kMapCols; ++nx)
                    for (int ny = 1; ny <= kMapRows; ++ny) {
                        const int d = HexDistance(x, y, nx, ny);
                        ASSERT_EQ(d, HexDistance(nx, ny, x, y));
                        const bool in = d >= r.min && d <= r.max;
                        expected += in;
                        ASSERT_EQ(fromOffsets.Has(nx, ny), in) << x << "," << y << " to " << nx << "," << ny;
                        ASSERT_EQ(fromMask.Has(nx, ny), in) << x << "," << y << " to " << nx << "," << ny;
                    }
                EXPECT_EQ(visited, expected);
            }
    EXPECT_EQ(HexesWithin(0, 0, 2).count, 19);
    EXPECT_EQ(HexesWithin(1, 1, 1).count, 6);
}

TEST(HexGeometry, DistanceExamples) {
    struct Case {
        int x1, y1, x2, y2, d;
    } cases[] = {
        {1, 5, 2, 4, 1}, {1, 5, 2, 6, 2}, {2, 5, 3, 6, 1}, {2, 5, 3, 4, 2},
        {5, 10, 9, 16, 8}, {7, 7, 7, 7, 0}, {7, 3, 7, 12, 9}, {3, 8, 11, 8, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexDistance(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

TEST(HexGeometry, Direction) {
    struct Case {
        int x1, y1, x2, y2, d;
    } cases[] = {
        {10, 10, 10, 10, 0},  // the same hex
        {10, 10, 10, 8, 1},   // two rows up
        {10, 10, 10, 13, 4},  // below
        {10, 10, 11, 10, 3},  // the next hex on the same row eastward
        {10, 10, 9, 10, 5},   // and westward
        {10, 10, 13, 7, 2},   // diagonals with dx = dy
        {10, 10, 13, 13, 3},
        {10, 10, 7, 13, 5},
        {10, 10, 7, 7, 6},
        {10, 10, 12, 5, 1},   // mostly north
        {10, 10, 15, 8, 2},   // mostly east
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexDirection(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

// The hexside that joins a hex to its neighbour, in an odd and an even
// column: where the rough heading and the hexside part (the north-east and
// north-west neighbours of an even column lie on its own row), it is the
// hexside.
TEST(HexGeometry, NeighbourDirection) {
    struct Case {
        int x1, y1, x2, y2, d;
    } cases[] = {
        {5, 10, 5, 9, 1},  {5, 10, 6, 9, 2},  {5, 10, 6, 10, 3},  // odd column
        {5, 10, 5, 11, 4}, {5, 10, 4, 10, 5}, {5, 10, 4, 9, 6},
        {6, 10, 6, 9, 1},  {6, 10, 7, 10, 2}, {6, 10, 7, 11, 3},  // even column
        {6, 10, 6, 11, 4}, {6, 10, 5, 11, 5}, {6, 10, 5, 10, 6},
        {6, 10, 6, 10, 0},                                       // the same hex
        {6, 10, 7, 9, 0},  {5, 10, 6, 11, 0}, {6, 10, 6, 12, 0},  // two hexes away
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeighbourDirection(c.x1, c.y1, c.x2, c.y2), c.d)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

TEST(HexGeometry, ARoadLeavesAHexOnlyByItsOwnEntry) {
    auto g = testing::MakeFixtureGame();
    cell(*g, 10, 10).Road[1] = 1;   // north-east, with no road back from (11, 10)
    cell(*g, 1, 1).Road[5] = 1;     // north-west, off the map's edge
    struct Case {
        int x, y, dir;
        bool leaves;
    } cases[] = {
        {10, 10, 2, true},  {10, 10, 1, false}, {10, 10, 5, false}, {11, 10, 5, false},
        {10, 10, 0, false}, {10, 10, 7, false}, {1, 1, 6, true},    {0, 1, 6, false},
        {44, 10, 2, false}, {10, 33, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoadLeaves(*g, c.x, c.y, c.dir), c.leaves) << c.x << "," << c.y << " dir " << c.dir;
}

TEST(HexGeometry, StepCursor) {
    auto g = testing::MakeFixtureGame();
    struct Case {
        int x, y, d, nx, ny;
    } cases[] = {
        {5, 5, 2, 6, 4},     // a step
        {6, 5, 2, 7, 5},
        {5, 5, 0, 5, 5},     // no direction
        {5, 5, 7, 5, 5},     // not a direction
        {0, 5, 4, 0, 5},     // cursor on column 0
        {5, 0, 4, 5, 0},     // cursor on row 0
        {44, 5, 4, 44, 5},   // beyond the last column
        {5, 1, 1, 5, 0},     // north from row 1 leaves the map: row 0
        {43, 6, 3, 44, 6},   // east from the last column: one beyond
    };
    for (const Case& c : cases) {
        const Hex to = StepHex(*g, {c.x, c.y}, c.d);
        EXPECT_EQ(to.x, c.nx) << "StepHex " << c.x << "," << c.y << " d" << c.d;
        EXPECT_EQ(to.y, c.ny) << "StepHex " << c.x << "," << c.y << " d" << c.d;
        g->vars.HexCursorX = static_cast<u16>(c.x);
        g->vars.HexCursorY = static_cast<u16>(c.y);
        StepCursor(*g, c.d);
        EXPECT_EQ(g->vars.HexCursorX, c.nx) << c.x << "," << c.y << " d" << c.d;
        EXPECT_EQ(g->vars.HexCursorY, c.ny) << c.x << "," << c.y << " d" << c.d;
    }
}

TEST(HexGeometry, NearestTown) {
    auto g = testing::MakeFixtureGame();
    NearestTownResult none = NearestTown(*g, 10, 10);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.town, 0);
    EXPECT_EQ(none.distance, 200);

    auto place = [&](int t, int x, int y) {
        TTownRec& r = town(*g, t);
        r.Exists = 1;
        r.X = static_cast<u16>(x);
        r.Y = static_cast<u16>(y);
    };
    place(7, 14, 10);   // 4 away
    place(3, 10, 14);   // 4 away, lower number
    place(9, 11, 10);   // 1 away but does not exist
    town(*g, 9).Exists = 0;
    NearestTownResult r = NearestTown(*g, 10, 10);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.town, 3);
    EXPECT_EQ(r.distance, 4);
    place(20, 10, 10);  // on the hex itself
    r = NearestTown(*g, 10, 10);
    EXPECT_EQ(r.town, 20);
    EXPECT_EQ(r.distance, 0);
}

}  // namespace
}  // namespace korvanne
