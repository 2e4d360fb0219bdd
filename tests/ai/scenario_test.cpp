// The computer opponent's first planning passes on the shipped scenarios,
// with the shipped history files.  The files are read from the build's data
// directory; everything the game writes goes to memory, never there.
#include <fstream>

#include "ai/history.h"
#include "ai/planning.h"
#include "engine/aggregates.h"
#include "engine/setup.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

std::vector<u8> ReadData(const std::string& name) {
    std::ifstream in(std::string(KORVANNE_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<HeadlessGame> ShippedScenario(const std::string& name, int choice, MemoryFileStore*& files) {
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
    StartUpDialog d(*g);
    if (choice == 1) d.ScenBtn1Click();
    if (choice == 2) d.ScenBtn2Click();
    if (choice == 3) d.ScenBtn3Click();
    EXPECT_EQ(g->header().ScenarioName.Str(), name);
    auto memory = std::make_unique<MemoryFileStore>();
    for (const char* suffix : {"F.his", "C.his"}) memory->Put(name + suffix, ReadData(name + suffix));
    files = memory.get();
    g->files = memory.get();
    g->ownedFiles = std::move(memory);
    side(*g, 1).Human = side(*g, 2).Human = 0;
    return g;
}

TEST(ShippedScenarios, FirstPassesGiveMissionsAndOrdersToBothSides) {
    struct Case {
        const char* name;
        int choice;
    };
    for (const Case& c : {Case{"Jena", 1}, Case{"1806", 2}, Case{"Scharn", 3}}) {
        MemoryFileStore* files = nullptr;
        auto g = ShippedScenario(c.name, c.choice, files);
        if (::testing::Test::HasFailure()) return;
        LoadHistoryForGame(*g);
        ASSERT_TRUE(g->history) << c.name;
        const int slot = g->history->CurrentSlot;
        EXPECT_NE(+historySlot(*g->history, slot).Plan, 0) << c.name;
        UpdateAggregates(*g);
        RunComputerOpponent(*g);
        RunComputerOpponent(*g);
        EXPECT_EQ(+g->header().AITurn, 4) << c.name;
        EXPECT_EQ(+historySlot(*g->history, slot).TurnsRecorded, 4) << c.name;
        int orders[3] = {};
        for (int m = 1; m <= kMessengers; ++m) {
            const TMessengerRec& msg = messenger(*g, m);
            if (msg.Active && msg.Side >= 1 && msg.Side <= 2) ++orders[msg.Side];
        }
        int corpsOf[3] = {}, withMission[3] = {};
        for (int k = 1; k <= kCorps; ++k) {
            const TCorpsRec& r = corps(*g, k);
            if (!r.Active || r.Side < 1 || r.Side > 2) continue;
            ++corpsOf[r.Side];
            if (r.Mission != 0) ++withMission[r.Side];
        }
        for (int s : {1, 2}) {
            EXPECT_GT(orders[s], 0) << c.name << " side " << s;
            EXPECT_GT(withMission[s] * 2, corpsOf[s]) << c.name << " side " << s;
        }
        // The history goes to the game's own files, not the shipped ones.
        SaveHistory(*g);
        ASSERT_NE(files->Get(std::string(c.name) + "C.his"), nullptr);
        EXPECT_NE(ReadData(std::string(c.name) + "C.his"), *files->Get(std::string(c.name) + "C.his"));
    }
}

}  // namespace
}  // namespace korvanne
