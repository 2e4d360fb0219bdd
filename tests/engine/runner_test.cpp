// The headless campaign runner, run as a program on the compiled scenarios.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <regex>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/headless_game.h"
#include "tests/support/campaign_runner.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korvanne {
namespace {

namespace fs = std::filesystem;

using korvanne::testing::ReadText;
using korvanne::testing::RunnerProgram;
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
    for (const char* file : {"Game1.KSD", "Game1.KSM", "runs/cnxn.KSC"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(dir / "a" / file));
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
    // The connection file is the run's, where its loads read it.
    EXPECT_EQ(fs::file_size(dir / "runs" / "cnxn.KSC"), 12000u);
    EXPECT_FALSE(fs::exists(dir / "cnxn.KSC"));
    // The saved game goes on from where it stopped.
    r = RunCampaign("--scenario Game1 --days 2 --data '" + dir.string() + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result: scenario=Jena date=1806-10-11 period=1 ", 0), 0u) << r.out;
}

// The transcript is written in UTF-8: a town with an umlaut reads as a
// terminal shows it, and no byte of a Latin-1 character is left alone.  The
// game is one saved for it: Jena, with Gräfenthal held by Prussia with
// stocks in it and a French division of a corps standing on it, so that
// the town falls to France, by its name, as soon as the game is shown.
TEST(CampaignRunner, TheTranscriptIsUtf8) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    {
        auto g = MakeHeadlessGame(std::make_unique<LayeredFileStore>(kData, dir.string()));
        ASSERT_TRUE(LoadScenarioFiles(*g, "Jena")) << "the scenario Jena";
        int t = 0;
        for (int i = 1; i <= kTowns && t == 0; ++i)
            if (town(*g, i).Exists && town(*g, i).Name.Str() == "Gr\xE4" "fenthal") t = i;
        ASSERT_NE(t, 0) << "Jena names Gr\xC3\xA4" "fenthal in Latin-1";
        int d = 0;
        for (int i = 1; i <= kDivisions && d == 0; ++i) {
            const TDivisionRec& r = division(*g, i);
            if (r.Active && r.Side == kFrance && r.Corps >= 1 && r.Corps <= kCorps) d = i;
        }
        ASSERT_NE(d, 0) << "Jena has a French division of a corps";
        TTownRec& w = town(*g, t);
        w.Owner = kPrussia;
        w.Supplies = 10;
        for (int i = 1; i <= kDivisions; ++i)
            if (division(*g, i).X == w.X && division(*g, i).Y == w.Y) division(*g, i).Active = 0;
        division(*g, d).Active = 1;
        division(*g, d).X = w.X;
        division(*g, d).Y = w.Y;
        for (int s = kFrance; s <= kPrussia; ++s) side(*g, s).FogLevel = kFogMinimal;
        ASSERT_TRUE(WriteGameFiles(*g, "Fixture"));
    }
    const fs::path transcript = dir / "fixture.txt";
    RunResult r = RunCampaign("--scenario '" + (dir / "Fixture.KSD").string() + "' --days 1 --transcript '" +
                                  transcript.string() + "' --data '" + kData + "'",
                              dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = ReadText(transcript);
    EXPECT_NE(text.find("message: Gr\xC3\xA4" "fenthal has fallen to France."), std::string::npos) << text;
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
    EXPECT_TRUE(fs::exists(dir / "runs" / "cnxn.KSC"));
}

// The save goes into the folder named, however long its path, under the
// name given, and the game goes on from there.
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
}

// The regular files of a folder and what they hold.
std::map<std::string, std::string> FilesOf(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = ReadText(e.path());
    return out;
}

// The entries of a folder, by name.
std::vector<std::string> NamesIn(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// --save takes its name as the window's Save Game does: an extension is
// taken off, and a scenario's name (in any case, in any folder) or no name
// at all is refused before anything is played or written.  The shipped
// files stay as they were.  Messages name the files by their whole paths.
TEST(CampaignRunner, SaveTakesTheNameAsTheWindowsSaveGameDoes) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const std::string saves = (dir / "saves").string();
    const struct {
        std::string save;            // the value of --save
        bool inSaves;                // run in the saves folder
        int status;
        std::string says;            // a line of standard error begins with it ("" none)
        std::vector<std::string> files;   // what stands in the saves folder afterwards
    } cases[] = {
        {"Jena", true, 2, "korvanne-campaign: the game would not be saved under \"Jena\": \"Jena\" is one of the game's scenarios.", {}},
        {"1806", true, 2, "korvanne-campaign: the game would not be saved under \"1806\": \"1806\" is one of the game's scenarios.", {}},
        {"Scharn", true, 2, "korvanne-campaign: the game would not be saved under \"Scharn\": \"Scharn\" is one of the game's scenarios.", {}},
        {"jena.KSD", true, 2, "korvanne-campaign: the game would not be saved under \"jena.KSD\": \"jena\" is one of the game's scenarios.", {}},
        {saves + "/SCHARN", false, 2, "korvanne-campaign: the game would not be saved under \"" + saves + "/SCHARN\": \"SCHARN\" is one of the game's scenarios.", {}},
        {kData + "/Jena", false, 2, "korvanne-campaign: the game would not be saved under \"" + kData + "/Jena\": \"Jena\" is one of the game's scenarios.", {}},
        {".KSD", true, 2, "korvanne-campaign: the game would not be saved under \".KSD\": a saved game needs a name.", {}},
        {"", true, 2, "korvanne-campaign: the game would not be saved under \"\": a saved game needs a name.", {}},
        {saves + "/", false, 2, "korvanne-campaign: the game would not be saved under \"" + saves + "/\": a saved game needs a name.", {}},
        {"foo.KSD", true, 0, "", {"foo.KSD", "foo.KSM"}},
        {saves + "/Game1.sav", false, 0, "", {"Game1.KSD", "Game1.KSM"}},
        {"Jena2", true, 0, "", {"Jena2.KSD", "Jena2.KSM"}},
        // A folder that cannot be made is named with the system's reason.
        {"/dev/null/S", true, 1, "korvanne-campaign: the game was not saved: the folder /dev/null cannot be made: not a directory", {}},
    };
    const auto shipped = FilesOf(kData);
    for (const auto& c : cases) {
        SCOPED_TRACE("--save '" + c.save + "'");
        fs::remove_all(dir / "saves");
        fs::remove_all(dir / "runs");
        fs::create_directories(dir / "saves");
        const RunResult r = RunCampaign("--scenario Jena --days 1 --data '" + kData + "' --save '" + c.save + "'",
                                        dir, c.inSaves ? "cd '" + saves + "' &&" : "");
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.says.empty()) {
            EXPECT_EQ(Count(r.errLines, c.says), 1) << r.err;
        }
        EXPECT_EQ(NamesIn(dir / "saves"), c.files);
        if (c.status == 2) {
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(dir / "runs")) << "nothing is written: not even the work folder";
        } else {
            EXPECT_EQ(r.out.rfind("result: scenario=Jena ", 0), 0u) << r.out;
        }
        if (!c.files.empty()) {
            EXPECT_EQ(fs::file_size(dir / "saves" / c.files[0]), 158702u);
            EXPECT_EQ(fs::file_size(dir / "runs" / "cnxn.KSC"), 12000u);
        }
    }
    EXPECT_TRUE(FilesOf(kData) == shipped) << "the shipped files are as they were";
}

// The runner killed at moments spread over a --save that goes over an old
// save (the state, map and connection files in one folder): each time the
// folder loads as the old game or the new one whole, and a save after the
// last kill leaves no temporary file or journal behind.  A slow test of real
// kills, bounded to 24 of them; which moment a kill meets is the clock's,
// and only what holds at every moment is asserted.
TEST(CampaignRunner, AKilledSaveLeavesTheOldGameOrTheNewOneWhole) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path work = dir / "runs";
    // Both sides a person's: no history file, so that every run plays the
    // same game.
    const std::string common = "--scenario Jena --france human --prussia human --seed 5 --data '" + kData + "' ";
    // The save's three files, each as it is in the folder.
    const std::array<const char*, 3> files = {"K.KSD", "K.KSM", "cnxn.KSC"};
    auto Blocks = [&files](const fs::path& folder) {
        std::array<std::string, 3> blocks;
        for (std::size_t i = 0; i < files.size(); ++i) blocks[i] = ReadText(folder / files[i]);
        return blocks;
    };
    ASSERT_EQ(RunCampaign(common + "--days 2 --save '" + (dir / "new" / "K").string() + "' --work '" +
                              (dir / "new").string() + "'",
                          dir)
                  .status,
              0);
    const auto fresh = Blocks(dir / "new");
    ASSERT_EQ(RunCampaign(common + "--days 1 --save '" + (work / "K").string() + "'", dir).status, 0);
    const auto old = Blocks(work);
    ASSERT_NE(old, fresh);
    const std::vector<std::string> args = {RunnerProgram(), "--scenario", "Jena", "--france", "human",
                                           "--prussia", "human", "--seed", "5", "--data", kData,
                                           "--days", "2", "--work", work.string(), "--save",
                                           (work / "K").string()};
    auto Spawn = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    };
    // How long a whole run takes here; the kills fall in its last sixth,
    // where the save is, and a little after its end.
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = Spawn();
    int raw = 0;
    ASSERT_EQ(::waitpid(timed, &raw, 0), timed);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const long whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(Blocks(work), fresh);
    std::mt19937 pick(45);
    int sawOld = 0, sawNew = 0;
    for (int kill = 0; kill < 24; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Back to the old save, through a load that finishes what the last
        // kill left.
        {
            auto back = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(work.string()));
            ASSERT_TRUE(ReadChosenGameFiles(*back, FileName(work.string(), "K.KSD")));
            for (std::size_t i = 0; i < files.size(); ++i)
                std::ofstream(work / files[i], std::ios::binary) << old[i];
        }
        const long delay = whole * 85 / 100 + static_cast<long>(pick() % static_cast<unsigned long>(whole / 4 + 1));
        const pid_t pid = Spawn();
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        auto loaded = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(work.string()));
        const FileResult r = ReadChosenGameFiles(*loaded, FileName(work.string(), "K.KSD"));
        ASSERT_TRUE(r.ok) << r.message;
        const auto now = Blocks(work);
        EXPECT_TRUE(now == old || now == fresh) << "a mix of the two saves";
        sawOld += now == old;
        sawNew += now == fresh;
    }
    std::printf("24 kills: %d left the old save, %d the new one\n", sawOld, sawNew);
    ASSERT_EQ(RunCampaign(common + "--days 2 --save '" + (work / "K").string() + "'", dir).status, 0);
    EXPECT_EQ(Blocks(work), fresh);
    for (const auto& e : fs::directory_iterator(work)) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
        EXPECT_NE(name, kWriteJournalName);
    }
}

// A state file and a map file of two moments of a campaign, or of two
// campaigns, that reach a load side by side (copied by hand) are refused in
// words naming both files and what disagrees; the runner says it and sets
// up no game.  Each file loads beside its own.
TEST(CampaignRunner, AStateAndAMapOfTwoGamesAreRefusedInWords) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const std::string data = " --data '" + kData + "'";
    for (const int days : {2, 4}) {
        const std::string save = (dir / ("day" + std::to_string(days))).string();
        ASSERT_EQ(RunCampaign("--scenario 1806 --seed 3 --days " + std::to_string(days) + " --save '" + save + "'" + data,
                              dir)
                      .status,
                  0);
    }
    fs::copy_file(fs::path(kData) / "Jena.KSD", dir / "Jena.KSD");
    fs::copy_file(fs::path(kData) / "Jena.KSM", dir / "Jena.KSM");
    const struct {
        const char* name;
        const char* state;
        const char* map;
        const char* says;   // after "STATE and MAP are not of one game: "
    } cases[] = {
        {"the fourth day's state, the second day's map", "day4.KSD", "day2.KSM", "the map stacks "},
        {"the second day's state, the fourth day's map", "day2.KSD", "day4.KSM", "the map stacks "},
        {"a scenario's state, a campaign's map", "Jena.KSD", "day2.KSM", "the map stacks "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / "mixed";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(dir / c.state, folder / "Mixed.KSD");
        fs::copy_file(dir / c.map, folder / "Mixed.KSM");
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>((dir / "runs").string()));
        const FileName chosen(folder.string(), "Mixed.KSD");
        const FileResult r = ReadChosenGameFiles(*g, chosen);
        const std::string head = (folder / "Mixed.KSD").string() + " and " + (folder / "Mixed.KSM").string() +
                                 " are not of one game: " + c.says;
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.rfind(head, 0), 0u) << r.message;
        const RunResult run = RunCampaign("--scenario '" + (folder / "Mixed.KSD").string() + "' --days 1" + data, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Count(run.errLines, "message: The game was not loaded: " + head), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    for (const char* stem : {"day2", "day4", "Jena"}) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>((dir / "runs").string()));
        const FileResult r = ReadChosenGameFiles(*g, FileName(dir.string(), std::string(stem) + ".KSD"));
        EXPECT_TRUE(r.ok) << stem << ": " << r.message;
    }
}

// The connection file a save writes is the one a load of that save reads:
// the run's own folder's, whatever folder the game went to.
TEST(CampaignRunner, TheSavedConnectionFileIsTheOneItsLoadReads) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path folder = dir / "elsewhere";
    const std::string data = " --data '" + kData + "'";
    RunResult r = RunCampaign("--scenario Jena --days 1 --save '" + (folder / "S").string() + "'" + data, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"S.KSD", "S.KSM"}));
    ASSERT_TRUE(fs::exists(dir / "runs" / "cnxn.KSC"));
    const std::string load = "--scenario '" + (folder / "S.KSD").string() + "' --days 1" + data;
    r = RunCampaign(load, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("result: scenario=Jena date=1806-10-10 ", 0), 0u) << r.out;
    // Spoilt, it is the one the load finds wanting.
    fs::resize_file(dir / "runs" / "cnxn.KSC", 100);
    r = RunCampaign(load, dir);
    EXPECT_EQ(r.status, 1) << r.err;
    // Named by its whole path, as the state and map files chosen are.
    const std::string table = fs::absolute(dir / "runs" / "cnxn.KSC").lexically_normal().string();
    EXPECT_EQ(Count(r.errLines, "message: The game was not loaded: " + table + " is too short: 100 bytes"), 1)
        << r.err;
}

// What the computer opponent learned is kept, or the run says it is not and
// ends with status 1 after its result line.  As root a folder of mode 0555
// is written all the same: a limit on the size of the files the run may
// write (its shell's ulimit -f, with SIGXFSZ ignored so that the write
// fails rather than kills) refuses the history files whoever runs it.
TEST(CampaignRunner, AHistoryFileNotKeptIsSaidAndTheStatusIsOne) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path work = dir / "work";
    const std::string history = (work / "JenaC.his").string();
    const std::string french = (work / "JenaF.his").string();
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        bool run;            // the case can refuse for whoever runs the test
        std::string before;  // the shell's commands before the run
        const char* folderAt;   // a folder stands at this history file (null: none)
        const char* sides;      // the runner's arguments for the sides
        std::vector<std::string> says;
        bool learned;           // JenaC.his holds this game's learning afterwards
    } cases[] = {
        {"a work folder the run may not write", !root, "chmod 0555 '" + work.string() + "';", nullptr, "",
         {"korvanne-campaign: the history file " + history + " cannot be created: this game's learning is not kept"},
         false},
        {"a disk too small for the history", true, "trap '' XFSZ; ulimit -f 200;", nullptr, "",
         {"korvanne-campaign: the history file " + history +
          " could not be written completely: this game's learning is not kept"},
         false},
        {"a folder where the history file is", true, "", "JenaC.his", "",
         {"korvanne-campaign: The history file " + history +
              " is a folder, not a file. Prussia's computer opponent plays this game without the history in it; "
              "the file is left as it is, and this game's learning is not kept.",
          "korvanne-campaign: this game's learning is not kept: the history file " + history +
              " could not be read and is left as it is"},
         false},
        // With the computer on both sides Prussia's file is the memory:
        // France's that cannot be read costs the game nothing of it.
        {"a folder where France's file is, the computer on both sides", true, "", "JenaF.his",
         "--france computer --prussia computer",
         {"korvanne-campaign: The history file " + french +
              " is a folder, not a file. Both sides are played by the computer from Prussia's history file, " +
              kData + "/JenaC.his: France's computer opponent plays this game with the history in it, the file " +
              french + " is left as it is, and this game's learning is kept in " + history + ".",
          "korvanne-campaign: the history file " + french +
              " could not be read and is left as it is; this game's learning is kept in " + history},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.run) {
            RecordProperty(std::string("not run: ") + c.what, "the test runs as root");
            continue;
        }
        fs::remove_all(work);
        fs::create_directories(work);
        if (c.folderAt) fs::create_directories(work / c.folderAt);
        const RunResult r = RunCampaign(std::string("--scenario Jena --days 2 ") + c.sides + " --data '" + kData +
                                            "' --work '" + work.string() + "'",
                                        dir, c.before);
        fs::permissions(work, fs::perms::owner_all);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out.rfind("result: scenario=Jena date=1806-10-10 ", 0), 0u) << r.out;
        for (const auto& line : c.says) EXPECT_EQ(Count(r.errLines, line), 1) << line << "\n" << r.err;
        EXPECT_EQ(Count(r.errLines, "korvanne-campaign: "), static_cast<int>(c.says.size())) << r.err;
        for (const char* name : {"JenaF.his", "JenaC.his"}) {
            const bool folder = c.folderAt && std::string(c.folderAt) == name;
            EXPECT_EQ(fs::is_directory(work / name), folder) << name;
            EXPECT_EQ(fs::is_regular_file(work / name), c.learned && !folder) << name;
        }
    }
}

// A file the run makes takes the mode the umask leaves of 0666; a file it
// replaces keeps its own.
TEST(CampaignRunner, NewFilesTakeTheUmaskAndReplacedOnesKeepTheirMode) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path work = dir / "work", saves = dir / "saves";
    using fs::perms;
    const perms rw = perms::owner_read | perms::owner_write;
    const struct {
        const char* umask;
        bool replaced;         // each file stands there already, with `before` as its mode
        perms before;
        perms after;
    } cases[] = {
        {"077", false, perms::none, rw},
        {"022", false, perms::none, rw | perms::group_read | perms::others_read},
        {"002", false, perms::none, rw | perms::group_read | perms::group_write | perms::others_read},
        {"077", true, rw | perms::group_read | perms::others_read, rw | perms::group_read | perms::others_read},
        {"022", true, rw, rw},
        {"022", true, rw | perms::group_write, rw | perms::group_write},
    };
    const fs::path files[] = {saves / "S.KSD", saves / "S.KSM", work / "cnxn.KSC", work / "JenaC.his"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("umask ") + c.umask + (c.replaced ? ", replaced" : ", new"));
        fs::remove_all(work);
        fs::remove_all(saves);
        fs::create_directories(work);
        fs::create_directories(saves);
        if (c.replaced) {
            // Files the run reads are sound; the others it only writes over.
            fs::copy_file(fs::path(kData) / "cnxn.KSC", work / "cnxn.KSC");
            fs::copy_file(fs::path(kData) / "JenaC.his", work / "JenaC.his");
            std::ofstream(saves / "S.KSD") << "an old save";
            std::ofstream(saves / "S.KSM") << "an old map";
            for (const auto& f : files) fs::permissions(f, c.before);
        }
        const RunResult r = RunCampaign("--scenario Jena --days 1 --data '" + kData + "' --work '" + work.string() +
                                            "' --save '" + (saves / "S").string() + "'",
                                        dir, std::string("umask ") + c.umask + ";");
        EXPECT_EQ(r.status, 0) << r.err;
        for (const auto& f : files) {
            ASSERT_TRUE(fs::exists(f)) << f;
            EXPECT_EQ(fs::status(f).permissions(), c.after) << f;
        }
        EXPECT_EQ(fs::file_size(saves / "S.KSD"), 158702u);
    }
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
        // A folder of the run's own that cannot be made: the reason, no usage.
        {"--work /dev/null/runs", 1, "korvanne-campaign: the work folder /dev/null/runs cannot be made: not a directory"},
        {"--scenario Jena --data '" + dir.string() + "'", 1, "message: The scenario was not loaded"},
        {"--scenario Lost --data '" + dir.string() + "'", 1, "message: The game was not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = RunCampaign(c.args, dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Count(r.errLines, c.says), 1) << r.err;
        if (c.status == 1) {
            EXPECT_EQ(Count(r.errLines, "usage:"), 0) << r.err;
        }
    }
}

// The study tool reads its settings as the runner does, and refuses a
// word it cannot take with the runner's words, under its own name.
TEST(StudyTool, ReadsTheSettingsAsTheRunnerDoes) {
    const fs::path dir = WorkDir();
    const std::string study = KORVANNE_BINARY_DIR "/tools/korvanne-study/korvanne-study";
    struct Case {
        std::string args;
        int status;
        std::string says;   // the first line of the output that begins so
    } cases[] = {
        {"--fog-france 4", 2, "korvanne-study: a fog level is 1 (Minimal), 2 (Enemy) or 3 (Full), not \"4\""},
        {"--seeds many", 2, "korvanne-study: --seeds takes a number 0 or more"},
        {"--first-seed -1", 2, "korvanne-study: --first-seed takes a number 0 or more"},
        {"--scenario Lost", 2, "korvanne-study: the scenario is Jena, 1806 or Scharn"},
        {"--france robot", 2, "korvanne-study: a side is \"computer\" or \"idle\""},
        {"--scenario jena --fog-france full --fog-prussia Minimal --seeds 0", 0,
         "set-up: jena france=computer prussia=idle fog=3/1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path out = dir / "out.txt";
        const std::string cmd = "'" + study + "' " + c.args + " --data '" + kData + "' --work '" +
                                (dir / "runs").string() + "' > '" + out.string() + "' 2>&1";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        const std::string text = ReadText(out);
        EXPECT_EQ(Count(SplitLines(text), c.says), 1) << text;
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

    EXPECT_EQ(Count(lines, "games with a history file that could not be read 0, that could not be written 0"), 1);
    EXPECT_EQ(Count(SplitLines(ReadText(err)), "korvanne-study: "), 0) << ReadText(err);

    const int bad = std::system(("'" + study + "' --france robot > /dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), 2) << "a bad argument is refused";
}

struct StudyRun {
    int status = -1;
    std::vector<std::string> out, err;
};

StudyRun Study(const std::string& args, const fs::path& dir, const std::string& before = "") {
    const std::string study = KORVANNE_BINARY_DIR "/tools/korvanne-study/korvanne-study";
    const fs::path out = dir / "study.txt", err = dir / "study-err.txt";
    const std::string cmd = before + " '" + study + "' " + args + " --data '" + kData + "' > '" + out.string() +
                            "' 2> '" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, SplitLines(ReadText(out)), SplitLines(ReadText(err))};
}

// The study tool says each history file a game could not read or write as
// the runner says it, counts those games in its table and ends with
// status 1.  Consecutive games of "Jena" in one folder, Prussia the
// computer's.
TEST(StudyTool, AHistoryFileNotReadOrNotWrittenIsSaidAndTheStatusIsOne) {
    if (!HaveScenarios()) GTEST_SKIP() << "no compiled scenarios in " << kData;
    const fs::path dir = WorkDir();
    const fs::path work = dir / "work";
    const std::string history = (work / "JenaC.his").string();
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        bool run;            // the case can refuse for whoever runs the test
        std::string before;  // the shell's commands before the run
        bool folderThere;    // a folder stands at JenaC.his
        std::vector<std::string> says;   // each seed's lines, after "korvanne-study: seed N: "
        const char* table;
    } cases[] = {
        {"a folder where the history file is", true, "", true,
         {"The history file " + history +
              " is a folder, not a file. Prussia's computer opponent plays this game without the history in it; "
              "the file is left as it is, and this game's learning is not kept.",
          "this game's learning is not kept: the history file " + history +
              " could not be read and is left as it is"},
         "games with a history file that could not be read 2, that could not be written 0"},
        {"a disk too small for the history", true, "trap '' XFSZ; ulimit -f 200;", false,
         {"the history file " + history + " could not be written completely: this game's learning is not kept"},
         "games with a history file that could not be read 0, that could not be written 2"},
        {"a work folder the run may not write", !root, "chmod 0555 '" + work.string() + "';", false,
         {"the history file " + history + " cannot be created: this game's learning is not kept"},
         "games with a history file that could not be read 0, that could not be written 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.run) {
            RecordProperty(std::string("not run: ") + c.what, "the test runs as root");
            continue;
        }
        fs::remove_all(work);
        fs::create_directories(work);
        if (c.folderThere) fs::create_directories(work / "JenaC.his");
        const StudyRun r = Study("--scenario Jena --france idle --prussia computer --seeds 2 --learn --quiet --work '" +
                                     work.string() + "'",
                                 dir, c.before);
        fs::permissions(work, fs::perms::owner_all);
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> expected;
        for (const char* seed : {"1", "2"})
            for (const auto& line : c.says) expected.push_back(std::string("korvanne-study: seed ") + seed + ": " + line);
        EXPECT_EQ(r.err, expected);
        EXPECT_EQ(Count(r.out, "games 2, unfinished 0"), 1);
        EXPECT_EQ(Count(r.out, c.table), 1);
        EXPECT_EQ(fs::is_directory(work / "JenaC.his"), c.folderThere);
        EXPECT_EQ(fs::exists(work / "JenaC.his"), c.folderThere);
    }
}

// A work folder the study cannot make is named with the system's reason,
// and the study plays nothing.
TEST(StudyTool, AWorkFolderThatCannotBeMadeIsNamedWithTheReason) {
    const fs::path dir = WorkDir();
    std::ofstream(dir / "a-file") << "not a folder";
    const fs::path under = dir / "a-file" / "study";
    const struct {
        const char* what;
        const char* learn;
        fs::path folder;   // the folder named
    } cases[] = {
        {"consecutive games in one folder", "--learn", under},
        {"a fresh folder for each seed", "", under / "seed1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StudyRun r = Study(std::string("--scenario Jena --seeds 1 ") + c.learn + " --work '" + under.string() + "'", dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::vector<std::string>{"korvanne-study: the work folder " + c.folder.string() +
                                                  " cannot be made: not a directory"});
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "a-file"));
}

}  // namespace
}  // namespace korvanne
