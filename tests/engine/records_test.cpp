// The state block is a file and wire format: fields must sit at their
// offsets, arrays at their starts with their strides.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/game.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

// Views the block in place, without a copy, so the pointer is good only as long as the state it
// came from.
const u8* Bytes(const TGameState& s) { return reinterpret_cast<const u8*>(&s); }

// One row of the offset table. The writer is a plain function pointer, so the lambdas that fill it
// can't capture anything.
struct Placed {
    const char* what;
    std::size_t offset;    // absolute offset in the state block
    std::size_t width;
    void (*write)(TGameState&);  // writes 0xA5.. into the field
};

// The pattern runs from 0xA5 to 0xA5 + 79 = 0xF4, so none of its bytes is zero and no two are
// alike: a field shifted by one byte shows up at once. Width may be at most 80, the size of v, and
// must be a constant because the lambda has no captures.
#define PLACE(what, off, width, expr)                                   \
    Placed {                                                            \
        what, off, width, [](TGameState& s) {                           \
            u8 v[80];                                                   \
            for (int i = 0; i < 80; ++i) v[i] = static_cast<u8>(0xA5 + i); \
            std::memcpy(&(expr), v, width);                             \
        }                                                               \
    }

TEST(StateLayout, FieldsSitAtTheirOffsets) {
    // A row for record n of an array reads start + stride * (n - 1) + offset in the record. Each
    // array begins where the one before it ends: 88 towns of 91 bytes from 175 end at 175 + 8008 =
    // 8183, where leader 1 sits. First and last records together pin both start and stride.
    const Placed table[] = {
        PLACE("ScenarioName", 0, 80, s.Header.ScenarioName),
        PLACE("GameOver", 80, 1, s.Header.GameOver),
        PLACE("PlayMinX", 84, 2, s.Header.PlayMinX),
        PLACE("Speed", 92, 2, s.Header.Speed),
        PLACE("HistorySlot", 106, 2, s.Header.HistorySlot),
        PLACE("HeaderChecksum", 108, 4, s.Header.HeaderChecksum),
        PLACE("Ground", 117, 1, s.Header.Ground),
        PLACE("Year", 123, 2, s.Header.Year),
        PLACE("Period", 127, 1, s.Header.Period),
        PLACE("EndDay", 131, 1, s.Header.EndDay),
        PLACE("FreeDeployment", 138, 1, s.Header.FreeDeployment),
        PLACE("side 1", 139, 1, s.Sides[0].Human),
        PLACE("side 2 checksum", 139 + 18 + 14, 4, s.Sides[1].Checksum),
        PLACE("town 1", 175, 1, s.Towns[0].Name.Length),
        PLACE("town 88 SupplyDemand", 175 + 91 * 87 + 89, 2, s.Towns[87].SupplyDemand),
        PLACE("leader 1", 8183, 1, s.Leaders[0].Name.Length),
        PLACE("leader 19 checksum", 8183 + 35 * 18 + 31, 4, s.Leaders[18].Checksum),
        PLACE("army 1", 8848, 1, s.Armies[0].Name.Length),
        PLACE("army 2 AIDefenceTown", 8848 + 83 + 81, 2, s.Armies[1].AIDefenceTown),
        PLACE("corps 1", 9014, 1, s.Corps[0].Name.Length),
        PLACE("corps 18 RequiredStrength", 9014 + 157 * 17 + 155, 2, s.Corps[17].RequiredStrength),
        PLACE("division 1", 11840, 1, s.Divisions[0].Name.Length),
        PLACE("division 96 checksum", 11840 + 149 * 95 + 145, 4, s.Divisions[95].Checksum),
        PLACE("train 1", 26144, 1, s.SupplyTrains[0].Active),
        PLACE("train 100 checksum", 26144 + 46 * 99 + 42, 4, s.SupplyTrains[99].Checksum),
        PLACE("messenger 1", 30744, 1, s.Messengers[0].Active),
        PLACE("messenger 500 checksum", 30744 + 60 * 499 + 56, 4, s.Messengers[499].Checksum),
        PLACE("corps report 1", 60744, 1, s.CorpsReports[0].Active),
        PLACE("corps report 300 checksum", 60744 + 297 * 299 + 293, 4, s.CorpsReports[299].Checksum),
        PLACE("battle report 1", 149844, 1, s.BattleReports[0].Active),
        PLACE("battle report 50 checksum", 149844 + 63 * 49 + 59, 4, s.BattleReports[49].Checksum),
        PLACE("sighting 1", 152994, 1, s.Sightings[0].Active),
        PLACE("sighting 100 checksum", 152994 + 42 * 99 + 38, 4, s.Sightings[99].Checksum),
        PLACE("town report 1", 157194, 1, s.TownReports[0].Active),
        PLACE("town report 40 checksum", 157194 + 36 * 39 + 32, 4, s.TownReports[39].Checksum),
        PLACE("VictoryPoints", 158634, 4, s.Tail.VictoryPoints),
        PLACE("Prussian marginal threshold", 158642, 4, s.Tail.MarginalThreshold[1]),
        PLACE("Prussian shattered", 158672, 2, s.Tail.DivisionsShattered[1]),
        PLACE("RuleAvailable", 158680, 6, s.Tail.RuleAvailable),
        PLACE("PointsPerShattered", 158696, 2, s.Tail.PointsPerShattered),
        PLACE("TailChecksum", 158698, 4, s.Tail.TailChecksum),
    };
    for (const Placed& p : table) {
        // A new block for each row, zeroed by make_unique, keeps earlier writes out of the count
        // below.
        auto s = std::make_unique<TGameState>();
        p.write(*s);
        const u8* b = Bytes(*s);
        for (std::size_t i = 0; i < p.width; ++i)
            EXPECT_EQ(b[p.offset + i], 0xA5 + i) << p.what << " byte " << i;
        // As the pattern has no zero byte, the nonzero bytes of the whole block must number
        // exactly the field's width.
        std::size_t nonzero = 0;
        for (std::size_t i = 0; i < kStateBytes; ++i) nonzero += b[i] != 0;
        EXPECT_EQ(nonzero, p.width) << p.what << " wrote outside its field";
    }
}

// Cells run down a column first: 32 rows of 50 bytes make 1600 per column. Hex (2,3) therefore
// starts at 1600 + 100 = 1700, and its Terrain is byte 1702.
TEST(StateLayout, MapCellOffsetsFollowColumns) {
    auto g = MakeHeadlessGame();
    cell(*g, 2, 3).Terrain = 5;
    const u8* b = reinterpret_cast<const u8*>(&g->map);
    EXPECT_EQ(b[(2 - 1) * 1600 + (3 - 1) * 50 + 2], 5);
    // The last hex starts at 42 * 1600 + 31 * 50 = 68750 and ends at 68800. SideStrength[1] fills
    // its last two bytes, low byte first.
    cell(*g, 43, 32).SideStrength[1] = 0x1234;
    EXPECT_EQ(b[68800 - 2], 0x34);
    EXPECT_EQ(b[68800 - 1], 0x12);
}

// Raw 0xFF bytes tell the types apart: a signed DayCount would read -1 here, and an unsigned
// Ground 255.
TEST(StateLayout, UnsignedFieldsAndSignedGround) {
    auto g = MakeHeadlessGame();
    u8* b = reinterpret_cast<u8*>(&g->state);
    b[94] = 0xFF;
    b[95] = 0xFF;   // DayCount
    b[117] = 0xFF;  // Ground
    EXPECT_EQ(g->header().DayCount, 65535);
    EXPECT_EQ(g->header().Ground, -1);
}

TEST(StateLayout, RoundTripThroughFilesKeepsEveryByte) {
    auto g = testing::MakeFixtureGame();
    testing::FillPattern(*g);
    // Set after the fill, so the pattern can't overwrite them. 1806 is 0x070E, so byte 123 must
    // hold 0x0E and byte 124 0x07.
    g->header().Year = 1806;
    g->header().Period = kAfternoon;
    ASSERT_TRUE(WriteGameFiles(*g, "Round"));
    // The cast is unchecked: it relies on the fixture game using a memory store.
    auto* files = static_cast<MemoryFileStore*>(g->files);
    const auto* ksd = files->Get("Round.KSD");
    ASSERT_NE(ksd, nullptr);
    ASSERT_EQ(ksd->size(), kStateBytes);
    EXPECT_EQ(std::memcmp(ksd->data(), &g->state, kStateBytes), 0);
    EXPECT_EQ((*ksd)[123] | ((*ksd)[124] << 8), 1806);
    EXPECT_EQ((*ksd)[127], kAfternoon);

    // The second game gets its own copy of the store and shares nothing else with the first, so
    // what it loads can only come from the files.
    auto h = MakeHeadlessGame(std::make_unique<MemoryFileStore>(*files));
    ASSERT_TRUE(LoadScenarioFiles(*h, "Round")) << LoadScenarioFiles(*h, "Round").message;
    EXPECT_EQ(std::memcmp(&h->state, &g->state, kStateBytes), 0);
    EXPECT_EQ(std::memcmp(&h->map, &g->map, kMapBytes), 0);
}

// Record numbers count from 1, so 0 and one past the last must both throw, while the last itself
// is accepted. Number 96 lands in array slot 95, and the accessor hands out a reference, so the
// write reaches the state.
TEST(Records, AccessorsRefuseIndexZeroAndBeyond) {
    auto g = MakeHeadlessGame();
    EXPECT_THROW(town(*g, 0), RecordIndexError);
    EXPECT_THROW(town(*g, 89), RecordIndexError);
    EXPECT_THROW(division(*g, 97), RecordIndexError);
    EXPECT_THROW(corps(*g, -1), RecordIndexError);
    EXPECT_THROW(messenger(*g, 501), RecordIndexError);
    EXPECT_THROW(battle(*g, 0), RecordIndexError);
    EXPECT_THROW(cell(*g, 0, 5), RecordIndexError);
    EXPECT_THROW(cell(*g, 44, 1), RecordIndexError);
    EXPECT_NO_THROW(town(*g, 88));
    EXPECT_NO_THROW(battle(*g, 15));
    division(*g, 96).Strength = 7;
    EXPECT_EQ(g->state.Divisions[95].Strength, 7);
}

// Set cuts the text and stores the cut length; Str limits the length again on its own, since the
// byte may have come from elsewhere.
TEST(Records, ShortStringsCutToTheirField) {
    ShortString<4> s{};
    s.Set("XIII corps");
    EXPECT_EQ(s.Length, 4);
    EXPECT_EQ(s.Str(), "XIII");
    s.Length = 200;   // a damaged length byte never reads past the field
    EXPECT_EQ(s.Str().size(), 4u);
}

// The values follow seed * 134775813 + 1, modulo 2^32: 0 gives 1, and 1 gives 134775814. The
// argument of Random has no part in the step.
TEST(Generator, FirstStatesFromSeedZero) {
    Generator r;
    const u32 states[] = {1u, 134775814u, 3698175007u, 870078620u, 1172187917u};
    for (u32 s : states) {
        r.Random(6);
        EXPECT_EQ(r.Seed(), s);
    }
}

// The seed steps first, then the result is the high half of the 64-bit product, which is always
// below n. For the third draw 3698175007 * 6 / 2^32 is about 5.17, so 5; the fourth gives 20.
TEST(Generator, ResultIsSeedTimesNShifted) {
    Generator r;
    EXPECT_EQ(r.Random(6), static_cast<u32>((1ull * 6) >> 32));            // 0
    EXPECT_EQ(r.Random(6), static_cast<u32>((134775814ull * 6) >> 32));    // 0
    EXPECT_EQ(r.Random(6), static_cast<u32>((3698175007ull * 6) >> 32));   // 5
    EXPECT_EQ(r.Random(100), static_cast<u32>((870078620ull * 100) >> 32));
}

TEST(Generator, RandomZeroGivesZeroAndStillAdvances) {
    Generator r;
    EXPECT_EQ(r.Random(0), 0u);
    EXPECT_EQ(r.Seed(), 1u);
    EXPECT_EQ(r.Random(0), 0u);
    EXPECT_EQ(r.Seed(), 134775814u);
}

TEST(Generator, ScriptedDiceCheckTheAskedN) {
    auto g = MakeHeadlessGame();
    // Each pair is the n that must be asked for and the answer to give.
    testing::ScriptedDice dice{{6, 4}, {10, 9}};
    g->rng.SetScript(&dice);
    EXPECT_EQ(Random(*g, 6), 4u);
    EXPECT_EQ(Random(*g, 10), 9u);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(g->rng.Seed(), 134775814u);   // the seed still steps under a script
}

// With a shared seed, b would already stand at 134775814 after the two draws of a.
TEST(Generator, TwoGamesDrawIndependently) {
    auto a = MakeHeadlessGame();
    auto b = MakeHeadlessGame();
    Random(*a, 6);
    Random(*a, 6);
    EXPECT_EQ(b->rng.Seed(), 0u);
    Random(*b, 6);
    EXPECT_EQ(b->rng.Seed(), 1u);
}

}  // namespace
}  // namespace korvanne
