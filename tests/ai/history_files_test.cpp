// The history files as a player's folder can hold them: a file the game
// cannot read, a folder, a pipe or a device in a file's place, a file
// longer than its block.  A "Jena" game, Prussia computer-run against a
// France that gives no orders, played from a copy of the data folder to its
// end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "ai/history.h"
#include "engine/fingerprint.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

const fs::path kData = KORVANNE_DATA_DIR;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What stands at a path, in words: the kind, and a file's bytes.
std::string WhatStands(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISLNK(st.st_mode)) return "a link to " + fs::read_symlink(p).string();
    return "a file of mode " + std::to_string(st.st_mode & 0777) + ": " + Bytes(p);
}

// The folder's files, but a read of one name fails as a disk error or a
// file of another user would.
class FailingRead : public FileStore {
public:
    FailingRead(const fs::path& dir, std::string failing) : dir_(dir.string()), failing_(std::move(failing)) {}
    bool Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out, std::string& error) override {
        if (LowerCase(name.name) == LowerCase(failing_)) {
            error = "cannot be read";
            return false;
        }
        return dir_.Read(name, maxBytes, out, error);
    }
    bool WriteAll(std::span<const FileWrite> files, WriteFailure& failure, std::string& error) override {
        return dir_.WriteAll(files, failure, error);
    }
    bool Exists(const FileName& name) override { return dir_.Exists(name); }
    std::string ReadPath(const FileName& name) const override { return dir_.ReadPath(name); }

private:
    DirectoryFileStore dir_;
    std::string failing_;
};

struct Played {
    HeadlessStop stop = HeadlessStop::Stalled;
    std::vector<std::string> messages;   // the game messages about history files
    std::uint64_t firstDay = 0;          // the campaign after the first day's planning passes
    std::uint64_t end = 0;
    std::vector<u8> memoryAtStart;       // the memory as read, the game's slot started in it
    std::vector<std::string> report;     // what the end of a run says of the history files
};

// Prussia computer-run against a France that gives no orders, or with
// bothComputer the computer on both sides.
Played PlayJena(std::unique_ptr<FileStore> files, bool bothComputer = false) {
    Played p;
    auto game = MakeHeadlessGame(std::move(files));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    g.rng.SetSeed(1);
    InstallAllRules(g);
    bool endProgram = false;
    const bool ready = RunStartUp(
        g,
        [](StartUpDialog& d) {
            d.ScenBtn1Click();
            d.SetSideBtn4Click();
            d.NextScenBtnClick();
        },
        &endProgram);
    EXPECT_TRUE(ready && !endProgram);
    if (!ready) return p;
    side(g, kFrance).Human = bothComputer ? 0 : 1;
    side(g, kPrussia).Human = 0;
    MainWindowCreated(g);   // reads the history files and starts the game's slot
    if (g.history) {
        const auto* raw = reinterpret_cast<const u8*>(g.history.get());
        p.memoryAtStart.assign(raw, raw + kHistoryBytes);
    }
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    HeadlessPlay play;
    play.onNewDay = [&](Game& gg) {
        if (p.firstDay == 0) p.firstDay = StateFingerprint(gg);
    };
    p.stop = PlayHeadless(g, *g.ownedScheduler, play);
    p.end = StateFingerprint(g);
    for (const auto& line : g.ownedFrontend->Lines("message: "))
        if (line.find("history file") != std::string::npos) p.messages.push_back(line);
    p.report = HistoryFileReport(g);
    return p;
}

// A fresh folder holding a copy of the data folder's files.
fs::path CopyOfTheData(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(kData))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    return dir;
}

enum class Put { Nothing, Shipped, NoRead, ModeNone, Folder, Pipe, Zero, ByteOver, MiBOver };

// Puts the thing in place of the shipped JenaC.his.
void PutInPlace(const fs::path& p, Put what) {
    const std::string shipped = Bytes(p);
    if (what == Put::Shipped || what == Put::NoRead) return;
    fs::remove(p);
    switch (what) {
        case Put::Folder: fs::create_directory(p); break;
        case Put::Pipe: ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); break;
        case Put::Zero: fs::create_symlink("/dev/zero", p); break;
        case Put::ModeNone:
            std::ofstream(p, std::ios::binary) << shipped;
            fs::permissions(p, fs::perms::none);
            break;
        case Put::ByteOver: std::ofstream(p, std::ios::binary) << shipped << '\xA5'; break;
        case Put::MiBOver:
            std::ofstream(p, std::ios::binary) << shipped << std::string(std::size_t{1} << 20, '\xA5');
            break;
        default: break;
    }
}

std::unique_ptr<FileStore> StoreOf(const fs::path& dir, Put what, const char* file = "JenaC.his") {
    if (what == Put::NoRead) return std::make_unique<FailingRead>(dir, file);
    return std::make_unique<DirectoryFileStore>(dir.string());
}

Played PlayFrom(const fs::path& dir, Put what) {
    CopyOfTheData(dir);
    PutInPlace(dir / "JenaC.his", what);
    return PlayJena(StoreOf(dir, what));
}

// A file that stands under the history file's name but cannot be read is
// said in a message, the game plays as it would with no file there, and
// the file is left as it is; one longer than its block is read up to the
// block, and the game plays, and learns, as from the shipped file.
TEST(HistoryFileInPlace, UnreadFilesAreLeftAsTheyAreAndLongOnesAreReadUpToTheirBlock) {
    if (!fs::exists(kData / "Jena.KSD") || !fs::exists(kData / "JenaC.his"))
        GTEST_SKIP() << "no scenario or history files in " << kData;
    const fs::path dir = testing::TestWorkDir("ai");
    const Played none = PlayFrom(dir / "none", Put::Nothing);
    const Played shipped = PlayFrom(dir / "shipped", Put::Shipped);
    ASSERT_EQ(none.stop, HeadlessStop::GameOver);
    ASSERT_EQ(shipped.stop, HeadlessStop::GameOver);
    EXPECT_TRUE(none.messages.empty()) << none.messages[0];
    EXPECT_TRUE(shipped.messages.empty()) << shipped.messages[0];
    ASSERT_NE(shipped.firstDay, none.firstDay) << "the shipped history shows in the first day's planning";
    const std::string learned = Bytes(dir / "shipped" / "JenaC.his");

    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        Put put;
        const char* why;   // what the message says of the file; null: it is read
    } cases[] = {
        // Mode 0 refuses a player other than root; a read failure of the
        // store stands in for it whoever runs the test.
        {"a file of mode 000", Put::ModeNone, "cannot be opened"},
        {"a read that fails", Put::NoRead, "cannot be read"},
        {"a folder", Put::Folder, "is a folder, not a file"},
        {"a pipe", Put::Pipe, "is a pipe, not a file"},
        {"a link to /dev/zero", Put::Zero, "is a device, not a file"},
        {"one byte over its block", Put::ByteOver, nullptr},
        {"one MiB over its block", Put::MiBOver, nullptr},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path here = dir / ("case" + std::to_string(++row));
        if (c.put == Put::ModeNone && root) {
            RecordProperty(std::string("not run: ") + c.what, "root reads a file of mode 000");
            continue;
        }
        CopyOfTheData(here);
        PutInPlace(here / "JenaC.his", c.put);
        const std::string before = WhatStands(here / "JenaC.his");
        const Played p = PlayJena(StoreOf(here, c.put));
        EXPECT_EQ(p.stop, HeadlessStop::GameOver);
        if (c.why) {
            ASSERT_EQ(p.messages.size(), 1u);
            EXPECT_EQ(p.messages[0], "message: The history file " +
                                         fs::absolute(here / "JenaC.his").lexically_normal().string() + " " + c.why +
                                         ". Prussia's computer opponent plays this game without the history "
                                         "in it; the file is left as it is, and this game's learning is not kept.");
            EXPECT_EQ(p.firstDay, none.firstDay);
            EXPECT_EQ(p.end, none.end) << "the game is the one with no history file";
            EXPECT_EQ(WhatStands(here / "JenaC.his"), before) << "the file is left as it is";
        } else {
            EXPECT_TRUE(p.messages.empty()) << p.messages[0];
            EXPECT_EQ(p.memoryAtStart, shipped.memoryAtStart) << "the memory is the block, read up to its end";
            EXPECT_EQ(p.firstDay, shipped.firstDay) << "its learning shows in the first day's planning";
            EXPECT_EQ(p.end, shipped.end);
            EXPECT_EQ(Bytes(here / "JenaC.his"), learned) << "the game's learning is kept";
        }
        fs::remove_all(here);
    }
}

// With the computer on both sides the one memory is read from Prussia's
// file (France's is read first, Prussia's last) and both files receive it.
// France's file that cannot be read changes nothing of the game: the
// memory is Prussia's, which keeps this game's learning.  Prussia's file
// that cannot be read leaves the game with a memory read from no file: it
// plays from nothing and writes no history file, so France's file keeps
// its own rows.  Each message says which side plays without history and
// which file keeps the learning, by the files' whole paths.
TEST(HistoryFileInPlace, WithTwoComputerSidesAnUnreadFileCostsNoOtherFileItsLearning) {
    if (!fs::exists(kData / "Jena.KSD") || !fs::exists(kData / "JenaC.his") || !fs::exists(kData / "JenaF.his"))
        GTEST_SKIP() << "no scenario or history files in " << kData;
    const fs::path dir = testing::TestWorkDir("ai");
    const auto whole = [](const fs::path& p) { return fs::absolute(p).lexically_normal().string(); };

    CopyOfTheData(dir / "sound");
    const Played sound = PlayJena(StoreOf(dir / "sound", Put::Shipped), true);
    CopyOfTheData(dir / "none");
    fs::remove(dir / "none" / "JenaF.his");
    fs::remove(dir / "none" / "JenaC.his");
    const Played none = PlayJena(StoreOf(dir / "none", Put::Nothing), true);
    ASSERT_EQ(sound.stop, HeadlessStop::GameOver);
    ASSERT_EQ(none.stop, HeadlessStop::GameOver);
    EXPECT_TRUE(sound.messages.empty() && none.messages.empty());
    ASSERT_NE(sound.end, none.end) << "the shipped history shows in the game";
    const std::string learned = Bytes(dir / "sound" / "JenaC.his");
    EXPECT_EQ(Bytes(dir / "sound" / "JenaF.his"), learned) << "both files receive the one memory";
    const std::string shippedF = Bytes(kData / "JenaF.his");
    ASSERT_NE(learned, Bytes(kData / "JenaC.his")) << "the game learns";

    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        Put put;
        const char* why;
    } kinds[] = {
        // Mode 0 refuses a player other than root; a read failure of the
        // store stands in for it whoever runs the test.
        {"a file of mode 000", Put::ModeNone, "cannot be opened"},
        {"a read that fails", Put::NoRead, "cannot be read"},
        {"a folder", Put::Folder, "is a folder, not a file"},
        {"a pipe", Put::Pipe, "is a pipe, not a file"},
    };
    int row = 0;
    for (const char* unread : {"JenaF.his", "JenaC.his"}) {
        const bool french = std::string(unread) == "JenaF.his";
        const char* other = french ? "JenaC.his" : "JenaF.his";
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(unread) + ": " + k.what);
            if (k.put == Put::ModeNone && root) {
                RecordProperty(std::string("not run: ") + unread + " " + k.what, "root reads a file of mode 000");
                continue;
            }
            const fs::path here = dir / ("case" + std::to_string(++row));
            CopyOfTheData(here);
            PutInPlace(here / unread, k.put);
            const std::string before = WhatStands(here / unread);
            const Played p = PlayJena(StoreOf(here, k.put, unread), true);
            EXPECT_EQ(p.stop, HeadlessStop::GameOver);
            EXPECT_EQ(WhatStands(here / unread), before) << "the file that could not be read is left as it is";
            const std::string head = "message: The history file " + whole(here / unread) + " " + k.why + ". ";
            ASSERT_EQ(p.messages.size(), 1u);
            if (french) {
                EXPECT_EQ(p.messages[0], head + "Both sides are played by the computer from Prussia's history file, " +
                                             whole(here / other) +
                                             ": France's computer opponent plays this game with the history in "
                                             "it, the file " + whole(here / unread) +
                                             " is left as it is, and this game's learning is kept in " +
                                             whole(here / other) + ".");
                EXPECT_EQ(p.end, sound.end) << "the game is the one played from Prussia's file";
                EXPECT_EQ(Bytes(here / other), learned) << "Prussia's file keeps this game's learning";
                EXPECT_EQ(p.report, std::vector<std::string>{"the history file " + whole(here / unread) +
                                                             " could not be read and is left as it is; this "
                                                             "game's learning is kept in " +
                                                             whole(here / other)});
            } else {
                EXPECT_EQ(p.messages[0], head + "Both sides are played by the computer from Prussia's history "
                                                "file: France's and Prussia's computer opponents play this game "
                                                "without history, and no history file is written (" +
                                             whole(here / other) +
                                             " keeps what it holds), so this game's learning is not kept.");
                EXPECT_EQ(p.end, none.end) << "the game is the one played from no history";
                EXPECT_EQ(Bytes(here / other), shippedF) << "France's file keeps its own rows";
                EXPECT_EQ(p.report, std::vector<std::string>{"this game's learning is not kept: the history file " +
                                                             whole(here / unread) +
                                                             " could not be read and is left as it is"});
            }
            fs::remove_all(here);
        }
    }
}

// A history file that cannot be written is named by its whole path on the
// status line, and the end of a run says this game's learning is not kept.
TEST(HistoryFileInPlace, AHistoryFileThatCannotBeWrittenIsNamedByItsWholePath) {
    // The folder's files, but every write fails as on a full disk.
    class FullDisk : public DirectoryFileStore {
    public:
        using DirectoryFileStore::DirectoryFileStore;
        bool WriteAll(std::span<const FileWrite>, WriteFailure& failure, std::string& error) override {
            failure = {};
            error = "could not be written completely";
            return false;
        }
    };
    const fs::path dir = testing::TestWorkDir("ai");
    auto g = testing::MakeFixtureGame();
    auto files = std::make_unique<FullDisk>(dir.string());
    g->files = files.get();
    g->ownedFiles = std::move(files);
    g->ownedFrontend->recordDisplay = true;
    side(*g, kFrance).Human = 1;
    side(*g, kPrussia).Human = 0;
    LoadHistory(*g);
    SaveHistory(*g);
    const std::string path = fs::absolute(dir / "FixtureC.his").lexically_normal().string();
    EXPECT_EQ(g->ownedFrontend->Lines("MessageText: "),
              std::vector<std::string>{"MessageText: " + path + ": could not be written completely"});
    EXPECT_EQ(HistoryFileReport(*g), std::vector<std::string>{"the history file " + path +
                                                              " could not be written completely: this game's "
                                                              "learning is not kept"});
    EXPECT_FALSE(fs::exists(dir / "FixtureC.his"));
}

// With both sides computer-run the two files are one pair, written as one
// write: a program stopped after any step of it leaves both files with the
// memory they held or both with the new one, and the next save leaves only
// the two files in the folder.
TEST(HistoryFileInPlace, ThePairOfTwoComputerSidesIsWrittenWholeOrNotAtAll) {
    const auto memory = [](Game& g, u8 mark) {
        auto* raw = reinterpret_cast<u8*>(g.history.get());
        for (std::size_t k = 0; k < kHistoryBytes; k += 4099) raw[k] = mark;
    };
    const auto block = [](Game& g) {
        const auto* raw = reinterpret_cast<const u8*>(g.history.get());
        return std::string(raw, raw + kHistoryBytes);
    };
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stopped after step " + std::to_string(stopAt));
        const fs::path dir = testing::TestWorkSubDir("ai", "stop-" + std::to_string(stopAt));
        auto g = testing::MakeFixtureGame();
        side(*g, kFrance).Human = 0;
        side(*g, kPrussia).Human = 0;
        auto first = std::make_unique<DirectoryFileStore>(dir.string());
        g->files = first.get();
        g->ownedFiles = std::move(first);
        LoadHistory(*g);
        ASSERT_TRUE(g->history);
        memory(*g, 1);
        SaveHistory(*g);
        const std::string before = block(*g);
        ASSERT_EQ(Bytes(dir / "FixtureF.his"), before);
        ASSERT_EQ(Bytes(dir / "FixtureC.his"), before);

        auto stopping = std::make_unique<DirectoryFileStore>(dir.string());
        int steps = 0;
        stopping->stopAfter = [&](WriteStep) { return ++steps == stopAt; };
        g->files = stopping.get();
        g->ownedFiles = std::move(stopping);
        memory(*g, 2);
        SaveHistory(*g);
        const std::string after = block(*g);
        const bool finished = steps < stopAt;

        // Read as the next game reads them, through a store of its own.
        DirectoryFileStore next(dir.string());
        std::vector<u8> f, c;
        std::string error;
        ASSERT_TRUE(next.Read("FixtureF.his", kHistoryBytes, f, error)) << error;
        ASSERT_TRUE(next.Read("FixtureC.his", kHistoryBytes, c, error)) << error;
        const std::string fb(f.begin(), f.end()), cb(c.begin(), c.end());
        EXPECT_EQ(fb, cb) << "the two files hold one memory";
        EXPECT_TRUE(fb == before || fb == after);
        if (finished) {
            EXPECT_EQ(fb, after);
        }

        // The next save puts the new memory in both and leaves nothing else.
        auto again = std::make_unique<DirectoryFileStore>(dir.string());
        g->files = again.get();
        g->ownedFiles = std::move(again);
        g->historyWritten.clear();
        SaveHistory(*g);
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path().filename().string());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (std::vector<std::string>{"FixtureC.his", "FixtureF.his"}));
        EXPECT_EQ(Bytes(dir / "FixtureF.his"), after);
        EXPECT_EQ(Bytes(dir / "FixtureC.his"), after);
        if (finished) break;
        ASSERT_LT(stopAt, 20) << "the write never ends";
    }
}

}  // namespace
}  // namespace korvanne
