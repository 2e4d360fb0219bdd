#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ai/history.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::MakeFixtureGame;
using testing::ScriptedDice;

std::unique_ptr<HeadlessGame> GameWithStore(MemoryFileStore*& store) {
    auto files = std::make_unique<MemoryFileStore>();
    store = files.get();
    auto g = MakeFixtureGame();
    g->files = files.get();
    g->ownedFiles = std::move(files);
    side(*g, 1).Human = 1;   // Prussia computer-run unless a test says otherwise
    side(*g, 2).Human = 0;
    return g;
}

std::size_t Offset(const THistoryBuffer& h, const void* field) {
    return static_cast<std::size_t>(reinterpret_cast<const u8*>(field) -
                                    reinterpret_cast<const u8*>(&h));
}

TEST(HistoryLayout, BoundaryOffsets) {
    auto h = std::make_unique<THistoryBuffer>();
    struct Case {
        const char* what;
        const void* field;
        std::size_t offset;
    };
    const Case cases[] = {
        {"current slot", &h->CurrentSlot, 0},
        {"slot 1 header", &h->Slots[0], 2},
        {"slot 16 header", &h->Slots[15], 7 * 16 - 5},
        {"slot 16 plan", &h->Slots[15].Plan, 7 * 16 - 5 + 1},
        {"slot 16 turns", &h->Slots[15].TurnsRecorded, 7 * 16 - 5 + 3},
        {"slot 16 best turn", &h->Slots[15].BestTurn, 7 * 16 - 5 + 5},
        {"match (1,1)", &h->MatchCount[0][0], 64 + 2 + 48},
        {"match (16,32)", &h->MatchCount[15][31], 64 * 16 + 2 * 32 + 48},
        {"snapshot (1,1,1)", &h->Snapshots[0][0][0], 16896 + 528 + 6 - 16292},
        {"snapshot (16,32,88)", &h->Snapshots[15][31][87], 16896 * 16 + 528 * 32 + 6 * 88 - 16292},
        {"snapshot (16,32,88) own", &h->Snapshots[15][31][87].OwnNear,
         16896 * 16 + 528 * 32 + 6 * 88 - 16292 + 4},
        {"France plan 1", &h->PlansFrance[0], 271163 + 311},
        {"France plan 3", &h->PlansFrance[2], 271163 + 311 * 3},
        {"France plan 3 strike weight stage 3", &h->PlansFrance[2].StrikeWeight[2],
         271163 + 311 * 3 + 291 + 6},
        {"France plan 3 score stage 3", &h->PlansFrance[2].StageScore[2], 271163 + 311 * 3 + 295 + 12},
        {"France plan 1 flag k16 stage 3", &h->PlansFrance[0].Flags[16][2], 271163 + 311 + 1 + 48 + 3},
        {"France plan 1 counter k16 stage 3", &h->PlansFrance[0].Counters[16][2],
         271163 + 311 + 55 + 12 * 16 + 12},
        {"Prussia plan 1", &h->PlansPrussia[0], 272168 + 239},
        {"Prussia plan 3", &h->PlansPrussia[2], 272168 + 239 * 3},
        {"Prussia plan 3 flag k12 stage 3", &h->PlansPrussia[2].Flags[12][2], 272168 + 239 * 3 + 1 + 36 + 3},
        {"Prussia plan 3 limit stage 3", &h->PlansPrussia[2].ShatterLimit[2], 272168 + 239 * 3 + 39 + 6},
        {"Prussia plan 3 counter k12 stage 3", &h->PlansPrussia[2].Counters[12][2],
         272168 + 239 * 3 + 43 + 144 + 12},
        {"Prussia plan 3 attack weight stage 1", &h->PlansPrussia[2].AttackWeight[0], 272168 + 239 * 3 + 203},
        {"Prussia plan 3 strike weight stage 3", &h->PlansPrussia[2].StrikeWeight[2],
         272168 + 239 * 3 + 219 + 6},
        {"Prussia plan 3 score stage 3", &h->PlansPrussia[2].StageScore[2], 272168 + 239 * 3 + 223 + 12},
    };
    for (const Case& c : cases) EXPECT_EQ(Offset(*h, c.field), c.offset) << c.what;
}

TEST(HistoryFiles, NamesFollowTheScenario) {
    auto g = MakeFixtureGame();
    g->header().ScenarioName.Set("Jena");
    EXPECT_EQ(HistoryFileName(*g, 1), "JenaF.his");
    EXPECT_EQ(HistoryFileName(*g, 2), "JenaC.his");
    // An edited game chosen before any scenario has the empty name.
    g->header().ScenarioName.Set("");
    EXPECT_EQ(HistoryFileName(*g, 1), "F.his");
}

// A name that is not a scenario's forms no file name: nothing is read or
// written under it, and the game says the history was not saved.
TEST(HistoryFiles, ANameThatIsNotAScenariosNamesNoFile) {
    for (const char* name : {"../x", "/tmp/x", "a/b", "J\xE9na", "Jena 2", "..\\x"}) {
        MemoryFileStore* store;
        auto g = GameWithStore(store);
        g->header().ScenarioName.Set(name);
        EXPECT_EQ(HistoryFileName(*g, 1), "") << name;
        side(*g, 1).Human = 0;
        side(*g, 2).Human = 0;
        LoadHistory(*g);
        SaveHistory(*g);
        EXPECT_TRUE(store->Names().empty()) << name;
    }
}

TEST(HistoryFiles, SaveAndLoadRoundTripTheWholeBlock) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    std::vector<u8> pattern(kHistoryBytes);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<u8>((i * 13 + 5) % 251);
    // A block with every value in range: the check on load keeps it whole.
    auto valid = HistoryFromBytes(pattern);
    std::vector<u8> bytes(reinterpret_cast<u8*>(valid.get()), reinterpret_cast<u8*>(valid.get()) + kHistoryBytes);
    store->Put("FixtureC.his", bytes);
    LoadHistory(*g);
    ASSERT_TRUE(g->history);
    SaveHistory(*g);
    const std::vector<u8>* saved = store->Get("FixtureC.his");
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->size(), kHistoryBytes);
    EXPECT_EQ(std::memcmp(saved->data() + 2, bytes.data() + 2, kHistoryBytes - 2), 0)
        << "everything but the slot number comes back as it was";
    EXPECT_EQ(store->Get("FixtureF.his"), nullptr) << "France is played by a person";
}

TEST(HistoryFiles, BothSidesComputerRunShareOneBlockAndPrussiaIsReadLast) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    side(*g, 1).Human = 0;
    std::vector<u8> french(kHistoryBytes, 0), prussian(kHistoryBytes, 0);
    french[272407] = 1;    // Prussia plan 1 stage
    prussian[272407] = 2;
    store->Put("FixtureF.his", french);
    store->Put("FixtureC.his", prussian);
    LoadHistory(*g);
    ASSERT_TRUE(g->history);
    EXPECT_EQ(PlanStage(*g->history, 2, 1), 2);
    SaveHistory(*g);
    ASSERT_NE(store->Get("FixtureF.his"), nullptr);
    ASSERT_NE(store->Get("FixtureC.his"), nullptr);
    EXPECT_EQ(*store->Get("FixtureF.his"), *store->Get("FixtureC.his"));
}

TEST(HistoryFiles, NoComputerSideHoldsNoMemory) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    side(*g, 2).Human = 1;
    LoadHistory(*g);
    EXPECT_FALSE(g->history);
    SaveHistory(*g);
    EXPECT_TRUE(store->Names().empty());
}

TEST(HistoryFiles, MissingShortAndOutOfRangeFiles) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    // Missing: an empty memory, slot 1.
    LoadHistory(*g);
    ASSERT_TRUE(g->history);
    EXPECT_EQ(+g->history->CurrentSlot, 1);
    EXPECT_EQ(PlanWeight(*g->history, 2, 1, 1, Weight::Attack), 0);

    // A 1000-byte file: what it holds, then zeros.
    std::vector<u8> shortFile(1000, 0);
    shortFile[2 + 3] = 5;        // slot 1 has 5 turns recorded
    shortFile[998] = 7;          // a match count
    store->Put("FixtureC.his", shortFile);
    LoadHistory(*g);
    ASSERT_TRUE(g->history);
    EXPECT_EQ(+historySlot(*g->history, 1).TurnsRecorded, 5);
    EXPECT_EQ(+g->history->CurrentSlot, 2) << "the least used slot";
    const auto* raw = reinterpret_cast<const u8*>(g->history.get());
    EXPECT_EQ(raw[998], 7);
    for (std::size_t i = 1000; i < kHistoryBytes; ++i) ASSERT_EQ(raw[i], 0) << i;

    // Plan 9, slot 17 and values beyond their ranges.
    auto bad = std::make_unique<THistoryBuffer>();
    std::memset(bad.get(), 0, sizeof *bad);
    bad->CurrentSlot = 17;
    bad->Slots[3].Plan = 9;
    bad->Slots[3].BestTurn = 40;
    bad->Slots[3].Flag = 7;
    bad->MatchCount[2][2] = 500;
    bad->PlansPrussia[1].Stage = 8;
    bad->PlansPrussia[1].AttackWeight[0] = 200;
    bad->PlansPrussia[1].Counters[4][1] = -2000000000;
    bad->PlansFrance[0].Counters[0][0] = 2000000000;
    bad->PlansFrance[0].StageScore[0] = -2147483647;
    std::vector<u8> bytes(reinterpret_cast<u8*>(bad.get()), reinterpret_cast<u8*>(bad.get()) + kHistoryBytes);
    bytes.resize(kHistoryBytes + 500, 0xFF);   // a longer file is read up to the block's size
    store->Put("FixtureC.his", bytes);
    LoadHistory(*g);
    THistoryBuffer& h = *g->history;
    EXPECT_EQ(+h.CurrentSlot, 1);
    EXPECT_EQ(+h.Slots[3].Plan, 0);
    EXPECT_EQ(+h.Slots[3].BestTurn, 0);
    EXPECT_EQ(+h.Slots[3].Flag, 1);
    EXPECT_EQ(historyMatchCount(h, 3, 3), 88);
    EXPECT_EQ(PlanStage(h, 2, 2), 0);
    EXPECT_EQ(PlanWeight(h, 2, 2, 1, Weight::Attack), 30);
    EXPECT_EQ(RuleCounter(h, 2, 2, 2, 4), kRuleCounterMin);
    EXPECT_EQ(RuleCounter(h, 1, 1, 1, 0), kRuleCounterMax);
    EXPECT_EQ(StageScore(h, 1, 1, 1), kStageScoreMin);

}

// Every file of a computer-run side that stands under its name is read up
// to its block, however long it is; one that cannot be read is read as a
// missing one would be, the player is told, and the file keeps what it
// holds while the other side's file takes the memory as usual.
TEST(HistoryFiles, LongFilesAreReadUpToTheBlockAndUnreadOnesAreNeverWrittenOver) {
    // A memory with every value in range, and another.
    const auto blockOf = [](int seed) {
        std::vector<u8> pattern(kHistoryBytes);
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<u8>((i * 13 + seed) % 251);
        auto h = HistoryFromBytes(pattern);
        return std::vector<u8>(reinterpret_cast<u8*>(h.get()), reinterpret_cast<u8*>(h.get()) + kHistoryBytes);
    };
    const std::vector<u8> french = blockOf(5), prussian = blockOf(9);
    const std::vector<u8> none;
    const struct {
        const char* what;
        bool bothComputer;        // France computer-run as well as Prussia
        std::size_t extra;        // bytes after the block in each file
        const char* failing;      // reads of the file of this name fail
        const std::vector<u8>& memory;   // the memory read (the slot number aside); empty: none
        const char* unread;       // the file named in the message; null: no message
        const char* says;         // what the message says after naming the file
        bool frenchKept;          // France's file, though readable, is left as it is
    } cases[] = {
        {"Prussia's file one byte over", false, 1, "", prussian, nullptr, nullptr, false},
        {"Prussia's file one MiB over", false, std::size_t{1} << 20, "", prussian, nullptr, nullptr, false},
        {"both files one MiB over", true, std::size_t{1} << 20, "", prussian, nullptr, nullptr, false},
        {"Prussia's file cannot be read", false, 0, "FixtureC.his", none, "FixtureC.his",
         "Prussia's computer opponent plays this game without the history in it; the file is left as it is, "
         "and this game's learning is not kept.",
         false},
        {"France's cannot be read, Prussia's is the memory", true, 0, "FixtureF.his", prussian, "FixtureF.his",
         "Both sides are played by the computer from Prussia's history file, FixtureC.his: France's computer "
         "opponent plays this game with the history in it, the file FixtureF.his is left as it is, and this "
         "game's learning is kept in FixtureC.his.",
         false},
        // The memory of two computer sides is Prussia's file: none was read,
        // and France's file keeps its own rows.
        {"Prussia's cannot be read, as if it were missing", true, 0, "FixtureC.his", none, "FixtureC.his",
         "Both sides are played by the computer from Prussia's history file: France's and Prussia's computer "
         "opponents play this game without history, and no history file is written (FixtureF.his keeps what "
         "it holds), so this game's learning is not kept.",
         true},
        {"neither can be read", true, 0, ".his", none, "FixtureF.his",
         "Both sides are played by the computer from Prussia's history file, FixtureC.his, which cannot be "
         "read either: France's and Prussia's computer opponents play this game without history, no history "
         "file is written, and this game's learning is not kept.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileStore* store;
        auto g = GameWithStore(store);
        if (c.bothComputer) side(*g, 1).Human = 0;
        std::vector<u8> f = french, p = prussian;
        f.resize(f.size() + c.extra, 0x5A);
        p.resize(p.size() + c.extra, 0x5A);
        store->Put("FixtureF.his", f);
        store->Put("FixtureC.his", p);
        store->failReadsOf = c.failing;
        LoadHistory(*g);
        ASSERT_TRUE(g->history);
        const auto* raw = reinterpret_cast<const u8*>(g->history.get());
        const std::vector<u8> expected = c.memory.empty() ? std::vector<u8>(kHistoryBytes, 0) : c.memory;
        EXPECT_EQ(std::memcmp(raw + 2, expected.data() + 2, kHistoryBytes - 2), 0);
        const auto msgs = g->ownedFrontend->Lines("message: ");
        if (c.unread) {
            const bool both = std::string(c.failing) == ".his";
            ASSERT_EQ(msgs.size(), both ? 2u : 1u);
            EXPECT_EQ(msgs[0], std::string("message: The history file ") + c.unread + " cannot be read. " + c.says);
            EXPECT_EQ(g->historyUnread.count(c.unread), 1u);
            EXPECT_EQ(g->historyUnread.size(), both ? 2u : 1u);
        } else {
            EXPECT_TRUE(msgs.empty()) << msgs[0];
            EXPECT_TRUE(g->historyUnread.empty());
        }
        // The game learns, and keeps what it learned in every file it read.
        g->history->Slots[5].TurnsRecorded = 77;
        store->failReadsOf.clear();
        SaveHistory(*g);
        for (const char* name : {"FixtureF.his", "FixtureC.his"}) {
            const bool computerRun = c.bothComputer || std::string(name) == "FixtureC.his";
            const std::vector<u8>& before = std::string(name) == "FixtureF.his" ? f : p;
            const bool kept = !computerRun || g->historyUnread.count(name) > 0 ||
                              (c.frenchKept && std::string(name) == "FixtureF.his");
            if (kept) {
                ASSERT_NE(store->Get(name), nullptr) << name;
                EXPECT_EQ(*store->Get(name), before) << name << " is left as it is";
            } else {
                ASSERT_NE(store->Get(name), nullptr) << name;
                ASSERT_EQ(store->Get(name)->size(), kHistoryBytes) << name;
                EXPECT_EQ(std::memcmp(store->Get(name)->data(), raw, kHistoryBytes), 0) << name;
            }
        }
    }
}

TEST(HistoryFiles, LoadedGamesContinueInTheirSlotAndNewGamesStartOne) {
    struct Case {
        const char* what;
        bool resumed;           // the date has moved on from the start
        u16 phase;
        u16 headerSlot;
        int slot;
    };
    // Slot 1 holds recorded turns, the others none: a new game takes slot
    // 2 (the least used holds none, so it is not moved on).
    const Case cases[] = {
        {"resumed at start-up", true, kPhaseNone, 9, 9},
        {"resumed with slot 17", true, kPhaseNone, 17, 2},
        {"loaded in the Orders Phase at its start date", false, kPhaseOrders, 5, 5},
        {"new game", false, kPhaseNone, 5, 2},
    };
    for (const Case& c : cases) {
        MemoryFileStore* store;
        auto g = GameWithStore(store);
        std::vector<u8> bytes(kHistoryBytes, 0);
        bytes[2 + 3] = 4;   // slot 1: 4 turns
        store->Put("FixtureC.his", bytes);
        if (c.resumed) g->header().Day = 9;
        g->vars.Phase = c.phase;
        g->header().HistorySlot = c.headerSlot;
        LoadHistoryForGame(*g);
        ASSERT_TRUE(g->history) << c.what;
        EXPECT_EQ(+g->history->CurrentSlot, c.slot) << c.what;
        EXPECT_EQ(+g->header().HistorySlot, c.slot) << c.what;
        if (!c.resumed && c.phase == kPhaseNone) {
            EXPECT_EQ(+historySlot(*g->history, 2).Plan, 2);
        }
    }
}

// The memory is saved at every Movement Phase: a file is written again only
// when its bytes have changed since this game last wrote it, a failed write
// is tried again, and a memory read anew is written at its first save.
TEST(HistoryFiles, WrittenOnlyWhenTheirBytesChange) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    side(*g, 1).Human = 0;
    LoadHistory(*g);
    ASSERT_TRUE(g->history);
    SaveHistory(*g);
    EXPECT_EQ(store->writes, 2) << "both sides' files at the first save";
    SaveHistory(*g);
    EXPECT_EQ(store->writes, 2) << "nothing changed";
    g->history->Slots[3].TurnsRecorded = 7;
    SaveHistory(*g);
    EXPECT_EQ(store->writes, 4);
    ASSERT_NE(store->Get("FixtureF.his"), nullptr);
    ASSERT_NE(store->Get("FixtureC.his"), nullptr);
    const std::vector<u8> saved = *store->Get("FixtureF.his");
    EXPECT_EQ(saved, *store->Get("FixtureC.his"));
    EXPECT_EQ(std::memcmp(saved.data(), g->history.get(), kHistoryBytes), 0);

    store->failWritesOf = "C.his";
    g->history->Slots[3].TurnsRecorded = 8;
    SaveHistory(*g);
    EXPECT_EQ(store->writes, 6) << "the pair tried as one write, which fails whole";
    ASSERT_NE(store->Get("FixtureF.his"), nullptr);
    EXPECT_EQ(*store->Get("FixtureF.his"), saved) << "France's file keeps the pair's memory";
    store->failWritesOf.clear();
    SaveHistory(*g);
    EXPECT_EQ(store->writes, 8) << "both files again, at the next save";
    ASSERT_NE(store->Get("FixtureF.his"), nullptr);
    ASSERT_NE(store->Get("FixtureC.his"), nullptr);
    EXPECT_EQ(*store->Get("FixtureF.his"), *store->Get("FixtureC.his"));

    store->Remove("FixtureF.his");
    LoadHistory(*g);
    SaveHistory(*g);
    EXPECT_EQ(store->writes, 10) << "read anew, both written at the first save";
    ASSERT_NE(store->Get("FixtureF.his"), nullptr);
}

TEST(HistoryFiles, AFailedWriteIsShownAndKeepsTheOldFile) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    store->Put("FixtureC.his", std::vector<u8>(10, 1));
    LoadHistory(*g);
    store->failWritesOf = "C.his";
    SaveHistory(*g);
    ASSERT_NE(store->Get("FixtureC.his"), nullptr);
    EXPECT_EQ(store->Get("FixtureC.his")->size(), 10u);
}

TEST(HistorySlots, LeastUsedAndTheFallbackWhenAllAreFull) {
    THistoryBuffer h{};
    for (int s = 1; s <= 16; ++s) h.Slots[s - 1].TurnsRecorded = 50;
    h.Slots[6].TurnsRecorded = 20;
    h.Slots[9].TurnsRecorded = 20;
    EXPECT_EQ(LeastUsedHistorySlot(h), 7) << "the lowest-numbered of equals";
    for (int s = 1; s <= 16; ++s) h.Slots[s - 1].TurnsRecorded = 100;
    EXPECT_EQ(LeastUsedHistorySlot(h), 0);
    h.CurrentSlot = 5;
    EXPECT_EQ(UsableHistorySlot(h), 6);
    h.CurrentSlot = 16;
    EXPECT_EQ(UsableHistorySlot(h), 1);
    h.CurrentSlot = 0;
    EXPECT_EQ(UsableHistorySlot(h), 1);
}

TEST(HistorySlots, NewGameMovesOnAndChoosesThePlans) {
    struct Case {
        int kind;
        bool france, prussia;
        std::vector<struct ScriptedDice::Draw> dice;
        int plan;
    };
    const Case cases[] = {
        {3, false, true, {}, 3},
        {2, false, true, {}, 2},
        {1, false, true, {}, 1},
        {2, true, false, {{2, 1}}, 3},
        {1, true, false, {}, 1},
        {2, true, true, {{2, 0}}, 2},   // Prussia's choice stands
    };
    for (const Case& c : cases) {
        MemoryFileStore* store;
        auto g = GameWithStore(store);
        side(*g, 1).Human = c.france ? 0 : 1;
        side(*g, 2).Human = c.prussia ? 0 : 1;
        g->header().ScenarioKind = static_cast<u16>(c.kind);
        LoadHistory(*g);
        ASSERT_TRUE(g->history);
        historySlot(*g->history, 1).TurnsRecorded = 0;
        for (int s = 2; s <= 16; ++s) historySlot(*g->history, s).TurnsRecorded = 3;
        historySlot(*g->history, 1).TurnsRecorded = 2;   // the least used holds turns: move on
        historyEntry(*g->history, 2, 1, 1).Owner = 2;
        ScriptedDice dice;
        for (auto d : c.dice) dice.Add(d.n, d.value);
        g->rng.SetScript(&dice);
        BeginNewHistoryGame(*g);
        g->rng.SetScript(nullptr);
        EXPECT_TRUE(dice.Done());
        EXPECT_EQ(+g->history->CurrentSlot, 2) << c.kind;
        EXPECT_EQ(+g->header().HistorySlot, 2);
        EXPECT_EQ(+historySlot(*g->history, 2).Plan, c.plan) << c.kind << c.france << c.prussia;
        EXPECT_EQ(+historySlot(*g->history, 2).TurnsRecorded, 0);
        EXPECT_EQ(+historyEntry(*g->history, 2, 1, 1).Owner, 0);
    }
}

// Twenty games in a row into one memory, each a new game loaded from the
// file the last one saved and recording the 44 passes of a whole "1806"
// with the computer on both sides: the first sixteen fill the slots in
// order, and from then on each game takes the slot used longest ago.  The
// same holds when the games follow one another without a reload.
TEST(HistorySlots, TwentyGamesUseEverySlotAndReplaceTheOldestFirst) {
    for (const bool reload : {true, false}) {
        MemoryFileStore* store;
        auto g = GameWithStore(store);
        side(*g, 1).Human = 0;   // the computer on both sides
        if (!reload) LoadHistory(*g);
        std::vector<int> gameIn(kHistorySlots + 1, 0);   // the game each slot holds
        for (int game = 1; game <= 20; ++game) {
            g->header().AITurn = 0;
            if (reload) {
                g->history.reset();
                LoadHistoryForGame(*g);   // at start-up, on the start day: a new game
            } else {
                BeginNewHistoryGame(*g);
            }
            ASSERT_TRUE(g->history);
            const int s = g->history->CurrentSlot;
            ASSERT_GE(s, 1);
            ASSERT_LE(s, kHistorySlots);
            EXPECT_EQ(s, (game - 1) % kHistorySlots + 1) << "game " << game << (reload ? " reloaded" : "");
            if (game > kHistorySlots) {
                int oldest = s;
                for (int t = 1; t <= kHistorySlots; ++t)
                    if (gameIn[t] < gameIn[oldest]) oldest = t;
                EXPECT_EQ(s, oldest) << "game " << game << " replaces the oldest game";
            }
            EXPECT_EQ(+historySlot(*g->history, s).TurnsRecorded, 0) << "the slot is cleared";
            for (int pass = 1; pass <= 44; ++pass) {
                g->header().AITurn = static_cast<u16>(pass);
                RecordHistoryTurn(*g);
            }
            historySlot(*g->history, s).Flag = 1;
            gameIn[s] = game;
            SaveHistory(*g);
        }
        int used = 0;
        for (int t = 1; t <= kHistorySlots; ++t) used += historySlot(*g->history, t).TurnsRecorded == 44;
        EXPECT_EQ(used, kHistorySlots) << (reload ? "reloaded" : "in one run");
        EXPECT_EQ(LeastUsedHistorySlot(*g->history), 1)
            << "44 turns are far from full: the count alone would choose the same slot every game";
    }
}

TEST(HistorySlots, PlanLookupDrawsOnceAndKeepsIt) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    LoadHistory(*g);
    ScriptedDice dice{{3, 2}};
    g->rng.SetScript(&dice);
    EXPECT_EQ(CurrentPlan(*g), 3);
    EXPECT_EQ(CurrentPlan(*g), 3);
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(dice.Done());
}

TEST(HistoryTurns, RecordStoresUpToTurn32AndAlwaysCounts) {
    MemoryFileStore* store;
    auto g = GameWithStore(store);
    LoadHistory(*g);
    ASSERT_TRUE(g->history);
    const int s = g->history->CurrentSlot;
    town(*g, 5).Owner = 2;
    town(*g, 5).EnemyNear = 33;
    town(*g, 5).OwnNear = 44;
    g->header().AITurn = 0;
    RecordHistoryTurn(*g);
    EXPECT_EQ(+historyEntry(*g->history, s, 1, 5).EnemyNear, 33);
    g->header().AITurn = 32;
    RecordHistoryTurn(*g);
    EXPECT_EQ(+historyEntry(*g->history, s, 32, 5).OwnNear, 44);
    g->header().AITurn = 40;
    town(*g, 5).OwnNear = 1;
    RecordHistoryTurn(*g);
    EXPECT_EQ(+historySlot(*g->history, s).TurnsRecorded, 3);
    EXPECT_EQ(+historyEntry(*g->history, s, 32, 5).OwnNear, 44);
}

class HistoryMatch : public ::testing::Test {
protected:
    void SetUp() override {
        MemoryFileStore* store;
        g = GameWithStore(store);
        LoadHistory(*g);
        ASSERT_TRUE(g->history);
        g->history->CurrentSlot = 1;
        for (int i = 1; i <= kTowns; ++i) town(*g, i).Owner = 1;
    }
    // Slot s, turn t records n towns owned by France (the rest Prussia).
    void Record(int s, int t, int n) {
        historySlot(*g->history, s).TurnsRecorded = 10;
        for (int i = 1; i <= kTowns; ++i) historyEntry(*g->history, s, t, i).Owner = i <= n ? 1 : 2;
    }
    std::unique_ptr<HeadlessGame> g;
};

TEST_F(HistoryMatch, EmptyAndCurrentSlotsAreNeverMatched) {
    Record(1, 5, 88);
    EXPECT_EQ(FindBestHistoryMatch(*g), 0);
    Record(4, 5, 10);
    g->header().DayCount = 9;
    EXPECT_EQ(FindBestHistoryMatch(*g), 4);
    EXPECT_EQ(+historySlot(*g->history, 4).BestTurn, 5);
    EXPECT_EQ(historyMatchCount(*g->history, 4, 5), 10);
    EXPECT_EQ(+historySlot(*g->history, 1).BestTurn, 0);
}

TEST_F(HistoryMatch, EarlyTurnsAreCandidatesOnlyEarlyInTheGame) {
    // Turn 1 matches all towns, later turns match none; turns never
    // recorded have owner 0 and match nothing either.
    Record(3, 1, 88);
    for (int t = 2; t <= 32; ++t) Record(3, t, 0);
    g->header().DayCount = 3;
    FindBestHistoryMatch(*g);
    EXPECT_EQ(+historySlot(*g->history, 3).BestTurn, 1);
    g->header().DayCount = 5;
    FindBestHistoryMatch(*g);
    EXPECT_EQ(+historySlot(*g->history, 3).BestTurn, 32) << "a later turn wins ties, even at 0 matches";
}

TEST_F(HistoryMatch, HighestBestTurnWinsAndLowestSlotOnTies) {
    g->header().DayCount = 9;
    Record(5, 6, 50);
    Record(7, 9, 50);
    Record(9, 9, 60);
    // Every other turn holds Prussian owners (0 matches); the best turn is
    // the one with matches.
    for (int s : {5, 7, 9})
        for (int t = 1; t <= 32; ++t)
            if (historyEntry(*g->history, s, t, 1).Owner == 0) Record(s, t, 0);
    EXPECT_EQ(FindBestHistoryMatch(*g), 7);
}

TEST_F(HistoryMatch, PredictionFromTheBestTurn) {
    Record(2, 31, 44);
    Record(2, 32, 0);
    historySlot(*g->history, 2).BestTurn = 31;
    setHistoryMatchCount(*g->history, 2, 31, 44);
    historyEntry(*g->history, 2, 31, 7).EnemyNear = 30;
    historyEntry(*g->history, 2, 32, 7).EnemyNear = 40;
    town(*g, 7).FutureEnemy = 99;
    town(*g, 8).FutureEnemy = 99;
    PredictEnemyStrength(*g, 2, 2);
    EXPECT_EQ(+town(*g, 7).PredictedEnemy, 30);
    EXPECT_EQ(+town(*g, 7).Similarity, 50);
    EXPECT_EQ(+town(*g, 7).FutureEnemy, 20) << "only turn 32 lies ahead of turn 31";
    EXPECT_EQ(+town(*g, 8).FutureEnemy, 0);

    setHistoryMatchCount(*g->history, 2, 31, 88);
    PredictEnemyStrength(*g, 2, 2);
    EXPECT_EQ(+town(*g, 7).Similarity, 100);
    EXPECT_EQ(+town(*g, 7).FutureEnemy, 40);

    // No best turn: the predictions are cleared and the future kept.
    historySlot(*g->history, 2).BestTurn = 0;
    PredictEnemyStrength(*g, 2, 2);
    EXPECT_EQ(+town(*g, 7).PredictedEnemy, 0);
    EXPECT_EQ(+town(*g, 7).FutureEnemy, 40);
}

}  // namespace
}  // namespace korvanne
