// The game's contact and town control against the plain ones that follow
// the rules step by step: a whole campaign played with each, from the same
// shipped files, must end in the same state, pass through the same state at
// every Morning, tell the window the same things in the same order and
// write the same history files.  A sighting sent in another order, a die
// drawn for another division, a hex given to another side: the generator,
// the courier slots or the map differ from then on.
//
// Each case plays its whole campaign twice, once with the plain control,
// which scans every unit against every other at every step, and compares
// the whole state at every Morning: in the sanitizer build a case takes
// 15 to 40 s.  That is the price of a whole campaign's worth of states; the
// cases run in parallel (one CTest test each), and a shorter campaign would
// miss the faults that show only late (a town taken in the last week, a
// capture report under Full fog).
#include <filesystem>

#include "engine/fingerprint.h"
#include "engine/filestore.h"
#include "engine/history_buffer.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"
#include "tests/support/reference_control.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    int choice;
    int fog;
    bool frenchPerson;
    int seed;   // -1: the generator as the game starts it
};

std::vector<u8> FileBytes(const fs::path& dir, const std::string& name) {
    std::vector<u8> bytes;
    std::string error;
    DirectoryFileStore(dir.string()).Read(name, kHistoryBytes, bytes, error);
    return bytes;
}

class ControlEquivalence : public ::testing::TestWithParam<Case> {};

TEST_P(ControlEquivalence, AWholeCampaignPlaysTheSameWithThePlainContactAndTownControl) {
    const Case c = GetParam();
    const fs::path data = KORVANNE_DATA_DIR;
    if (!fs::exists(data / (std::string(c.name) + ".KSD"))) GTEST_SKIP() << "no scenario files";
    const std::string label = std::string(c.name) + " fog " + std::to_string(c.fog) +
                              (c.frenchPerson ? " France played by a person" : "") +
                              (c.seed >= 0 ? " seed " + std::to_string(c.seed) : "");
    // The test's own folder, a folder in it for each of the two runs.
    const fs::path root = testing::TestWorkDir("control-equivalence");
    reference::CampaignRun runs[2];
    for (int plain = 0; plain < 2; ++plain) {
        const fs::path work = root / (plain ? "plain" : "game");
        fs::create_directories(work);
        reference::CampaignSetUp s;
        s.dataDir = data.string();
        s.workDir = work.string();
        s.choice = c.choice;
        s.fog = c.fog;
        s.frenchPerson = c.frenchPerson;
        s.seeded = c.seed >= 0;
        s.seed = static_cast<u32>(c.seed < 0 ? 0 : c.seed);
        runs[plain] = reference::PlayCampaign(s, plain == 1);
        ASSERT_TRUE(runs[plain].setUp) << label;
    }
    const reference::CampaignRun& game = runs[0];
    const reference::CampaignRun& plain = runs[1];
    EXPECT_EQ(game.stop, "game over") << label;
    EXPECT_GT(game.ticks, 100) << label;
    // The first Morning whose state differs says where to look.
    std::size_t day = 0;
    while (day < game.days.size() && day < plain.days.size() && game.days[day] == plain.days[day]) ++day;
    EXPECT_EQ(day, std::max(game.days.size(), plain.days.size()))
        << label << ": the states part at Morning " << day + 1;
    EXPECT_EQ(FingerprintText(game.fingerprint), FingerprintText(plain.fingerprint)) << label;
    EXPECT_EQ(game.ticks, plain.ticks) << label;
    EXPECT_EQ(game.seed, plain.seed) << label << ": the same dice";
    EXPECT_EQ(game.stop, plain.stop) << label;
    EXPECT_TRUE(game.transcript == plain.transcript) << label << ": the window is told the same";
    // The history files of the computer-run sides.
    for (const char* side : {"F.his", "C.his"}) {
        const std::string name = std::string(c.name) + side;
        const std::vector<u8> a = FileBytes(root / "game", name), b = FileBytes(root / "plain", name);
        EXPECT_EQ(a.empty(), c.frenchPerson && side[0] == 'F') << label << ": " << name;
        EXPECT_TRUE(a == b) << label << ": " << name;
    }
    std::cerr << label << ": " << game.ticks << " ticks, " << game.days.size() << " Mornings, hash "
              << FingerprintText(game.fingerprint) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Campaigns, ControlEquivalence,
                         ::testing::Values(Case{"Jena", 1, kFogEnemy, false, -1},
                                           Case{"Jena", 1, kFogFull, false, -1},
                                           Case{"1806", 2, kFogEnemy, false, -1},
                                           Case{"1806", 2, kFogFull, false, -1},
                                           Case{"Scharn", 3, kFogEnemy, false, -1},
                                           Case{"Scharn", 3, kFogFull, false, -1},
                                           // A person's side under Full fog gets capture reports.
                                           Case{"1806", 2, kFogFull, true, 2}),
                         [](const auto& info) {
                             const Case& c = info.param;
                             return std::string(c.choice == 2 ? "Y1806" : c.name) +
                                    (c.fog == kFogFull ? "FullFog" : "EnemyFog") + (c.frenchPerson ? "Person" : "") +
                                    (c.seed >= 0 ? "Seed" + std::to_string(c.seed) : "");
                         });

}  // namespace
}  // namespace korvanne
