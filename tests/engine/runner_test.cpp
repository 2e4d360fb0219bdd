// The headless campaign runner, run as a program on the compiled scenarios.
#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "tests/support/campaign_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvanne {
namespace {

namespace fs = std::filesystem;

using korvanne::testing::ReadText;
using korvanne::testing::RunCampaign;
using korvanne::testing::RunResult;
using korvanne::testing::SplitLines;

const std::string kData = KORVANNE_DATA_DIR;

// A folder of the test build for one test's files.
fs::path WorkDir() { return korvanne::testing::TestWorkDir("runner"); }

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return korvanne::testing::CountPrefixed(lines, prefix);
}

bool HaveScenarios() { return fs::exists(fs::path(kData) / "Jena.KSD"); }

struct ScenarioCase {
    const char* name;
    const char* result;
    int days;
};

TEST(CampaignRunner, EveryScenarioRunsFromOctoberEighthToItsEnd) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    // The armies' fortunes change as the rules grow; what a run must show is
    // its scenario played from 8 October to its end date with a verdict.
    const ScenarioCase cases[] = {
        {"Jena", "result: scenario=Jena date=1806-10-15 period=1 vp=-?[0-9]+ verdict=\"[^\"]+\" hash=[0-9a-f]{16}\n", 7},
        {"1806", "result: scenario=1806 date=1806-10-30 period=1 vp=-?[0-9]+ verdict=\"[^\"]+\" hash=[0-9a-f]{16}\n", 22},
        {"Scharn", "result: scenario=Scharn date=1806-10-30 period=1 vp=-?[0-9]+ verdict=\"[^\"]+\" hash=[0-9a-f]{16}\n", 22},
    };
    const fs::path dir = WorkDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunCampaign("--scenario " + std::string(c.name) + " --data '" + kData + "'", dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.result))) << r.out;
        EXPECT_EQ(Count(r.errLines, "day "), c.days);
        ASSERT_FALSE(r.errLines.empty());
        EXPECT_EQ(r.errLines.front().rfind("day 1: October 9, 1806 ", 0), 0u) << r.errLines.front();
        EXPECT_EQ(Count(r.errLines, "stopped: game over after " + std::to_string(c.days * 27) +
                                        " movement ticks"),
                  1);
    }
    // No side was given: France is the person's and Prussia the
    // computer's, so only Prussia's history files are written.
    for (const char* name : {"Jena", "1806", "Scharn"}) {
        EXPECT_TRUE(fs::exists(dir / "runs" / (std::string(name) + "C.his"))) << name;
        EXPECT_FALSE(fs::exists(dir / "runs" / (std::string(name) + "F.his"))) << name;
    }
}

TEST(CampaignRunner, HelpNamesTheDefaultSides) {
    const fs::path dir = WorkDir();
    const RunResult r = RunCampaign("--help", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: korvanne-campaign ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("France is human and Prussia computer unless --france or --prussia"),
              std::string::npos)
        << r.out;
}

TEST(CampaignRunner, DaysOptionsAndSeed) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const std::string data = " --data '" + kData + "'";
    RunResult r = RunCampaign("--scenario Jena --days 2" + data, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("result: scenario=Jena date=1806-10-10 period=1 vp=-?[0-9]+ verdict=\"\" hash=[0-9a-f]{16}\n")))
        << r.out;

    // "Extended Campaign" moves the end ten days on where the scenario allows it.
    r = RunCampaign("--scenario 1806 --option \"Extended Campaign\"" + data, dir);
    EXPECT_EQ(r.out.rfind("result: scenario=1806 date=1806-11-09 period=1 ", 0), 0u) << r.out;
    r = RunCampaign("--scenario Jena --option extend" + data, dir);
    EXPECT_EQ(r.out.rfind("result: scenario=Jena date=1806-10-15 period=1 ", 0), 0u) << r.out;
    EXPECT_EQ(Count(r.errLines, "korvanne-campaign: \"Extended Campaign\" is not available"), 1);

    // Both sides computer-run, either side human, every fog level.
    for (const char* sides : {"--france computer --prussia computer", "--france computer --prussia human",
                              "--france human --prussia human"}) {
        r = RunCampaign(std::string("--scenario Jena --days 1 --fog-france 3 --fog-prussia full ") +
                            sides + data,
                        dir);
        EXPECT_EQ(r.status, 0) << sides << r.err;
        EXPECT_EQ(r.out.rfind("result: scenario=Jena date=1806-10-09 period=1 ", 0), 0u) << sides << r.out;
    }

    // Another seed, another weather.
    const RunResult a = RunCampaign("--scenario 1806" + data, dir);
    const RunResult b = RunCampaign("--scenario 1806 --seed 12345" + data, dir);
    EXPECT_NE(a.err, b.err);
    EXPECT_EQ(a.out.substr(0, 40), b.out.substr(0, 40));
}

// The hash on the result line, or "" when there is none.
std::string HashOf(const std::string& out) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(" hash=([0-9a-f]{16})\n"))) return "";
    return m[1];
}

TEST(CampaignRunner, SameSeedSameFingerprintAndSavedBytes) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const std::string data = " --data '" + kData + "'";
    // Each run learns into a folder of its own, so no run reads another's history.
    auto run = [&](const std::string& name, const std::string& seed) {
        fs::create_directories(dir / name);
        return RunCampaign("--scenario 1806 --days 3 --france computer --prussia computer --seed " + seed +
                               " --work '" + (dir / name / "runs").string() + "' --save '" +
                               (dir / name / "Game1").string() + "'" + data,
                           dir / name);
    };
    const RunResult a = run("a", "17"), b = run("b", "17"), c = run("c", "18");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_NE(HashOf(a.out), "") << a.out;
    EXPECT_EQ(HashOf(a.out), HashOf(b.out));
    EXPECT_NE(HashOf(a.out), HashOf(c.out));
    for (const char* file : {"Game1.KSD", "Game1.KSM", "cnxn.KSC"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadText(dir / "a" / file), ReadText(dir / "b" / file));
    }
    EXPECT_NE(ReadText(dir / "a" / "Game1.KSD"), ReadText(dir / "c" / "Game1.KSD"));
}

TEST(CampaignRunner, TranscriptSaveAndContinue) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const std::string data = " --data '" + kData + "'";
    const fs::path transcript = dir / "jena.txt";
    RunResult r = RunCampaign("--scenario Jena --days 1 --option deploy --transcript '" + transcript.string() +
                            "' --save '" + (dir / "Game1").string() + "'" + data,
                        dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = SplitLines(ReadText(transcript));
    EXPECT_EQ(Count(lines, "message: Deployment Phase Over"), 1);
    EXPECT_GE(Count(lines, "PhaseText: Orders Phase"), 2);
    EXPECT_EQ(Count(lines, "message: Weather is "), 1);
    EXPECT_EQ(fs::file_size(dir / "Game1.KSD"), 158702u);
    EXPECT_EQ(fs::file_size(dir / "Game1.KSM"), 68800u);
    EXPECT_EQ(fs::file_size(dir / "cnxn.KSC"), 12000u);
    // The saved game goes on from where it stopped.
    r = RunCampaign("--scenario Game1 --days 2 --data '" + dir.string() + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result: scenario=Jena date=1806-10-11 period=1 ", 0), 0u) << r.out;
}

// The transcript is written in UTF-8: a town with an umlaut reads as a
// terminal shows it, and no byte of a Latin-1 character is left alone.
TEST(CampaignRunner, TheTranscriptIsUtf8) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path transcript = dir / "jena.txt";
    RunResult r = RunCampaign("--scenario Jena --france computer --prussia computer --seed 1 --days 3 --transcript '" +
                                  transcript.string() + "' --data '" + kData + "'",
                              dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = ReadText(transcript);
    EXPECT_NE(text.find("message: Gr\xC3\xA4" "fenthal has fallen to France."), std::string::npos);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        ASSERT_TRUE(c == 0xC2 || c == 0xC3) << "a Latin-1 character takes two bytes, at " << i;
        ASSERT_LT(i + 1, text.size());
        const auto next = static_cast<unsigned char>(text[++i]);
        ASSERT_EQ(next & 0xC0, 0x80) << "at " << i;
    }
}

TEST(CampaignRunner, SaveIntoAMissingFolderMakesIt) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path folder = dir / "saves" / "october";
    const RunResult r =
        RunCampaign("--scenario Jena --days 1 --save '" + (folder / "Game2").string() + "' --data '" + kData + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(folder / "Game2.KSD"), 158702u);
    EXPECT_EQ(fs::file_size(folder / "Game2.KSM"), 68800u);
    EXPECT_TRUE(fs::exists(folder / "cnxn.KSC"));
}

// The save goes into the folder named, however long its path, under the
// name given, and the game goes on from there; a name that is only a
// folder is refused in words and writes nothing.
TEST(CampaignRunner, SaveIntoALongFolderPathAndGoOnFromIt) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path folder =
        dir / "long_folder_of_saved_games_for_the_campaign" / "and_another_level_of_folders";
    ASSERT_GT(folder.string().size(), 79u);
    RunResult r = RunCampaign(
        "--scenario Jena --days 1 --save '" + (folder / "MyLongGame").string() + "' --data '" + kData + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(folder / "MyLongGame.KSD"), 158702u);
    EXPECT_EQ(fs::file_size(folder / "MyLongGame.KSM"), 68800u);
    r = RunCampaign("--scenario '" + (folder / "MyLongGame.KSD").string() + "' --days 1 --data '" +
                        folder.string() + "'",
                    dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result: scenario=Jena ", 0), 0u) << r.out;

    fs::create_directories(dir / "x");
    r = RunCampaign("--scenario Jena --days 1 --save '" + (dir / "x").string() + "/' --data '" + kData + "'", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("korvanne-campaign: the game was not saved: a saved game needs a name."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_empty(dir / "x"));
}

TEST(CampaignRunner, HistoryGoesIntoTheRunsFolderNotTheShippedFiles) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path shipped = fs::path(kData) / "JenaF.his";
    if (!fs::exists(shipped)) GTEST_SKIP() << "no shipped history files in " << kData;
    const std::string before = ReadText(shipped);
    const std::string args = "--scenario Jena --france computer --prussia computer --data '" + kData + "'";
    RunResult r = RunCampaign(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText(shipped), before);
    const fs::path learned = dir / "runs" / "JenaF.his";
    ASSERT_TRUE(fs::exists(learned));
    EXPECT_EQ(fs::file_size(learned), fs::file_size(shipped));
    EXPECT_NE(ReadText(learned), before);
    // A second run in the same folder goes on from what the first one
    // learned and adds its own game to it.
    const std::string firstLearned = ReadText(learned);
    r = RunCampaign(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadText(learned), firstLearned);
    EXPECT_EQ(ReadText(shipped), before);
}

TEST(CampaignRunner, BadArgumentsAndMissingFiles) {
    const fs::path dir = WorkDir();
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--france robot", 2, "korvanne-campaign: a side is played by"},
        {"--fog-prussia 4", 2, "korvanne-campaign: a fog level is"},
        {"--option Cossacks", 2, "korvanne-campaign: unknown option"},
        {"--days", 2, "korvanne-campaign: --days needs a value"},
        {"--days -3", 2, "korvanne-campaign: --days takes a number"},
        {"--speed 3", 2, "korvanne-campaign: unknown argument --speed"},
        {"--data '" + (dir / "nowhere").string() + "'", 2, "korvanne-campaign: no directory"},
        {"--scenario Jena --data '" + dir.string() + "'", 1, "message: The scenario was not loaded"},
        {"--scenario Lost --data '" + dir.string() + "'", 1, "message: The game was not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCampaign(c.args, dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Count(r.errLines, c.says), 1) << r.err;
    }
}

// The study tool: two consecutive games of Jena in one folder take two
// history slots in turn, and the table counts both games.
TEST(StudyTool, ConsecutiveGamesTakeTheSlotsInTurnAndTheTableCountsThem) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const std::string study = KORVANNE_BINARY_DIR "/tools/korvanne-study/korvanne-study";
    const fs::path out = dir / "study.txt", err = dir / "study-err.txt";
    const std::string cmd = "'" + study + "' --scenario Jena --france computer --prussia computer --seeds 2 --learn --work '" +
                            (dir / "runs").string() + "' --data '" + kData + "' > '" + out.string() + "' 2> '" +
                            err.string() + "'";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadText(err);
    const auto lines = SplitLines(ReadText(out));
    EXPECT_EQ(Count(lines, "seed 1: "), 1);
    EXPECT_EQ(Count(lines, "seed 2: "), 1);
    int slots[2] = {0, 0};
    for (const auto& l : lines) {
        std::smatch m;
        if (std::regex_search(l, m, std::regex("^seed ([12]): .* slot=([0-9]+) ")))
            slots[std::stoi(m[1]) - 1] = std::stoi(m[2]);
    }
    EXPECT_EQ(slots[0], 1);
    EXPECT_EQ(slots[1], 2);
    // Each line ends with the game's plan and both sides' learned weights:
    // attack,reinforce,hold,strike of each of the three stages.
    const std::string weights = "[0-9]+,[0-9]+,[0-9]+,[0-9]+";
    const std::regex row("^seed [12]: .* plan=1 weights-fr=" + weights + "/" + weights + "/" + weights +
                         " weights-pr=" + weights + "/" + weights + "/" + weights + " verdict=");
    int rows = 0;
    for (const auto& l : lines) rows += std::regex_search(l, row);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Count(lines, "games 2, unfinished 0"), 1);
    int wins = -1;
    for (const auto& l : lines) {
        std::smatch m;
        if (std::regex_match(l, m, std::regex("France wins ([0-9]+), Coalition wins ([0-9]+), neither ([0-9]+)")))
            wins = std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]);
    }
    EXPECT_EQ(wins, 2);
    EXPECT_EQ(Count(lines, "history slots played 2, slots holding a game 2"), 1);
    // The computer's division-mornings in Attack with nothing to attack:
    // each game's count, those not in Engage among them and the longest run
    // of one division; the table adds them up.
    int idle = 0, notEngage = 0, longest = 0, stuck = 0, games = 0;
    for (const auto& l : lines) {
        std::smatch m;
        if (!std::regex_search(l, m, std::regex("^seed [12]: .* idle-attacks=([0-9]+)/([0-9]+) longest=([0-9]+) plan=")))
            continue;
        ++games;
        EXPECT_LE(std::stoi(m[2]), std::stoi(m[1])) << l;
        EXPECT_LE(std::stoi(m[3]), std::stoi(m[1])) << l;
        idle += std::stoi(m[1]);
        notEngage += std::stoi(m[2]);
        longest = std::max(longest, std::stoi(m[3]));
        stuck += std::stoi(m[3]) >= 5;
    }
    EXPECT_EQ(games, 2);
    EXPECT_EQ(Count(lines, "computer division-mornings in Attack with nothing to attack " + std::to_string(idle) +
                               " (not in Engage " + std::to_string(notEngage) +
                               "); games with a division so for 5 mornings or more " + std::to_string(stuck) +
                               ", longest " + std::to_string(longest)),
              1);

    const int bad = std::system(("'" + study + "' --france robot > /dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), 2) << "a bad argument is refused";
}

}  // namespace
}  // namespace korvanne
