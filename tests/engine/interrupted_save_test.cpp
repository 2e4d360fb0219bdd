// A save killed at any of its steps, and the folders such kills leave: the
// next load sees the old game or the new one whole, never a mix of the two;
// what a kill left behind goes at the next save; a journal that is not one
// the store made whole is never followed, and none reaches outside its
// folder.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

// Every entry of a folder, sorted.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A path as the store's messages name it: whole.
std::string ReadPathOf(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

const char* StepName(WriteStep s) {
    switch (s) {
        case WriteStep::TemporaryHalfWritten: return "a temporary file half written";
        case WriteStep::TemporaryWritten: return "a temporary file written";
        case WriteStep::JournalHalfWritten: return "the journal half written";
        case WriteStep::JournalWritten: return "the journal written";
        case WriteStep::Renamed: return "a file renamed";
        case WriteStep::JournalRemoved: return "the journal removed";
    }
    return "?";
}

// The three blocks of one game, as its files hold them.
struct Blocks {
    std::vector<u8> state, map, connections;
    bool operator==(const Blocks&) const = default;
};

Blocks Of(const Game& g) {
    auto bytes = [](const void* p, std::size_t n) {
        const auto* b = static_cast<const u8*>(p);
        return std::vector<u8>(b, b + n);
    };
    return {bytes(&g.state, kStateBytes), bytes(&g.map, kMapBytes), bytes(&g.connections, kConnectionBytes)};
}

// A game that differs from every other of its number in its state, its map
// and its connection table.
std::unique_ptr<HeadlessGame> GameNumber(int n, std::unique_ptr<FileStore> files) {
    auto g = MakeHeadlessGame(std::move(files));
    auto src = testing::MakeFixtureGame();
    std::memcpy(&g->state, &src->state, kStateBytes);
    std::memcpy(&g->map, &src->map, kMapBytes);
    g->header().Day = static_cast<u8>(10 + n);
    cell(*g, 5, 5).Terrain = static_cast<u8>(n % 6 + 1);
    g->connections.Entries[n].TownA = static_cast<u16>(n + 1);
    g->connections.Entries[n].TownB = static_cast<u16>(n + 2);
    return g;
}

struct Layout {
    const char* name;
    bool chosenFolder;   // the state and map files in a folder the player chose
};

// A save stopped after each of its steps in turn, as a kill there would
// stop it, over an old save and as a first save, beside the connection
// file and in a folder of its own: after each stop the next load gives the
// old game or the new one whole, and the new one exactly when the stop came
// after the journal of the state and map files was whole; a leftover
// temporary file is gone after the next save, which leaves only the game's
// files.  Another save's leftover stays until that save is written again.
TEST(InterruptedSave, EveryLaterLoadSeesTheOldGameOrTheNewOneWhole) {
    const Layout layouts[] = {{"beside the connection file", false}, {"in a chosen folder", true}};
    int cases = 0;
    for (const Layout& layout : layouts) {
        for (const bool overOld : {true, false}) {
            for (int stopAt = 1;; ++stopAt) {
                const std::string trace = std::string(layout.name) + (overOld ? ", over an old save" : ", a first save") +
                                          ", stopped after step " + std::to_string(stopAt);
                SCOPED_TRACE(trace);
                const fs::path dir = testing::TestWorkSubDir("engine", "case-" + std::to_string(++cases));
                const fs::path folder = layout.chosenFolder ? dir / "saves" : dir;
                fs::create_directories(folder);
                const FileName stem = layout.chosenFolder ? FileName(folder.string(), "Game1") : FileName("Game1");
                const FileName stateFile = layout.chosenFolder ? FileName(folder.string(), "Game1.KSD")
                                                               : FileName("Game1.KSD");
                WriteText(folder / "Game2.KSD.aB3dE9.part", "another save's leftover");
                std::unique_ptr<HeadlessGame> old;
                if (overOld) {
                    old = GameNumber(1, std::make_unique<DirectoryFileStore>(dir.string()));
                    ASSERT_TRUE(WriteGameFiles(*old, stem));
                }
                auto store = std::make_unique<DirectoryFileStore>(dir.string());
                DirectoryFileStore& stopping = *store;
                std::vector<WriteStep> steps;
                stopping.stopAfter = [&](WriteStep s) {
                    steps.push_back(s);
                    return static_cast<int>(steps.size()) == stopAt;
                };
                auto fresh = GameNumber(2, std::move(store));
                const bool finished = static_cast<bool>(WriteGameFiles(*fresh, stem));
                SCOPED_TRACE(std::string("the last step: ") + (steps.empty() ? "none" : StepName(steps.back())));
                // The state and map files are decided new once their
                // folder's journal is whole (a connection file of another
                // folder goes first, alone).
                const bool pairDecided =
                    finished || std::find(steps.begin(), steps.end(), WriteStep::JournalWritten) != steps.end();

                auto loaded = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
                const FileResult r = ReadChosenGameFiles(*loaded, stateFile);
                if (!overOld && !pairDecided) {
                    // Nothing was there before: nothing is there now.
                    EXPECT_FALSE(r.ok);
                    EXPECT_NE(r.message.find("Game1.KSD not found."), std::string::npos) << r.message;
                    EXPECT_FALSE(fs::exists(folder / "Game1.KSM"));
                } else {
                    ASSERT_TRUE(r.ok) << r.message;
                    const Blocks got = Of(*loaded), want = Of(pairDecided ? *fresh : *old);
                    EXPECT_TRUE(got.state == want.state) << (pairDecided ? "the new state" : "the old state");
                    EXPECT_TRUE(got.map == want.map) << (pairDecided ? "the new map" : "the old map");
                    // The connection file is put in place with the pair, or
                    // before it when it has a folder of its own.
                    if (!layout.chosenFolder || pairDecided)
                        EXPECT_TRUE(got.connections == want.connections);
                    else
                        EXPECT_TRUE(got.connections == Of(*old).connections || got.connections == Of(*fresh).connections);
                }
                EXPECT_FALSE(fs::exists(folder / kWriteJournalName)) << "the load finished the write";

                // The next save leaves only the game's files.
                auto next = GameNumber(3, std::make_unique<DirectoryFileStore>(dir.string()));
                ASSERT_TRUE(WriteGameFiles(*next, stem));
                auto again = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
                ASSERT_TRUE(ReadChosenGameFiles(*again, stateFile));
                EXPECT_TRUE(Of(*again) == Of(*next));
                if (layout.chosenFolder) {
                    EXPECT_EQ(Entries(folder),
                              (std::vector<std::string>{"Game1.KSD", "Game1.KSM", "Game2.KSD.aB3dE9.part"}));
                    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"cnxn.KSC", "saves"}));
                } else {
                    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Game1.KSD", "Game1.KSM", "Game2.KSD.aB3dE9.part",
                                                                      "cnxn.KSC"}));
                }
                if (finished) {
                    // Every step was stopped at once: the table is whole,
                    // the three temporary files first.
                    std::vector<WriteStep> all = {
                        WriteStep::TemporaryHalfWritten, WriteStep::TemporaryWritten,
                        WriteStep::TemporaryHalfWritten, WriteStep::TemporaryWritten,
                        WriteStep::TemporaryHalfWritten, WriteStep::TemporaryWritten};
                    const std::vector<WriteStep> rest =
                        layout.chosenFolder
                            ? std::vector<WriteStep>{WriteStep::Renamed, WriteStep::JournalHalfWritten,
                                                     WriteStep::JournalWritten, WriteStep::Renamed,
                                                     WriteStep::Renamed, WriteStep::JournalRemoved}
                            : std::vector<WriteStep>{WriteStep::JournalHalfWritten, WriteStep::JournalWritten,
                                                     WriteStep::Renamed, WriteStep::Renamed, WriteStep::Renamed,
                                                     WriteStep::JournalRemoved};
                    all.insert(all.end(), rest.begin(), rest.end());
                    EXPECT_EQ(steps, all);
                    break;
                }
                ASSERT_LT(stopAt, 20) << "the save never ends";
            }
        }
    }
}

// A journal as the store writes one: "KVWJ1\n", the number of files, each
// file's tag, name length and name, then the FNV-1a sum of it all.  Made
// here by hand, so that a hostile journal can carry a sum that matches.
std::string Journal(const std::vector<std::pair<std::string, std::string>>& files, int count = -1) {
    std::string j = "KVWJ1\n";
    j += static_cast<char>(count < 0 ? static_cast<int>(files.size()) : count);
    for (const auto& [tag, name] : files) {
        j += tag;
        j += static_cast<char>(name.size());
        j += name;
    }
    u32 h = 2166136261u;
    for (const char c : j) {
        h ^= static_cast<u8>(c);
        h *= 16777619u;
    }
    for (int k = 0; k < 4; ++k) j += static_cast<char>(h >> (8 * k));
    return j;
}

// A folder holding an old save and a new one stopped once its journal was
// whole, with a file beside the folder that no journal may reach.
struct StoppedSave {
    fs::path root, dir, outside;
    std::unique_ptr<HeadlessGame> old, fresh;
    std::string journal;                                       // the journal as the store made it
    std::vector<std::pair<std::string, std::string>> files;    // its tags and names
};

StoppedSave StopAtTheJournal(const std::string& sub, const std::function<void(const fs::path&)>& before = {}) {
    StoppedSave s;
    s.root = testing::TestWorkSubDir("engine", sub);
    s.dir = s.root / "games";
    fs::create_directories(s.dir);
    s.outside = s.root / "outside.txt";
    WriteText(s.outside, "keep me");
    s.old = GameNumber(1, std::make_unique<DirectoryFileStore>(s.dir.string()));
    EXPECT_TRUE(WriteGameFiles(*s.old, "Game1"));
    if (before) before(s.dir);
    auto store = std::make_unique<DirectoryFileStore>(s.dir.string());
    store->stopAfter = [](WriteStep step) { return step == WriteStep::JournalWritten; };
    s.fresh = GameNumber(2, std::move(store));
    EXPECT_FALSE(WriteGameFiles(*s.fresh, "Game1"));
    s.journal = Text(s.dir / kWriteJournalName);
    for (const std::string& e : Entries(s.dir)) {
        if (e.size() < 12 || e.compare(e.size() - 5, 5, ".part") != 0) continue;
        s.files.push_back({e.substr(e.size() - 11, 6), e.substr(0, e.size() - 12)});
    }
    EXPECT_EQ(s.files.size(), 3u);
    return s;
}

// The journal the store makes is followed: the load gives the new game
// whole.  A journal that is not one the store made whole is never
// followed: the load gives the old game whole, the journal goes, nothing
// outside the folder is touched, and the next save leaves only the game's
// files.  Something else under the journal's name (a folder, a pipe) is
// left alone; the load does not wait on it, and a save of several files
// says what stands in its way.
TEST(InterruptedSave, AJournalThatIsNotOneTheStoreMadeWholeIsNeverFollowed) {
    enum class Plant { Bytes, LinkToAWholeOne, Folder, Pipe };
    struct Case {
        const char* name;
        Plant plant;
        std::function<std::string(const StoppedSave&)> bytes;   // the journal planted
        bool followed;                                           // the new game is loaded
    };
    const std::string outsideName = "../outside.txt";
    const Case cases[] = {
        {"as the store made it", Plant::Bytes, [](const StoppedSave& s) { return s.journal; }, true},
        {"empty", Plant::Bytes, [](const StoppedSave&) { return std::string(); }, false},
        {"cut by a byte", Plant::Bytes,
         [](const StoppedSave& s) { return s.journal.substr(0, s.journal.size() - 1); }, false},
        {"cut in half", Plant::Bytes, [](const StoppedSave& s) { return s.journal.substr(0, s.journal.size() / 2); },
         false},
        {"a byte of a name changed", Plant::Bytes,
         [](const StoppedSave& s) {
             std::string j = s.journal;
             j[j.size() / 2] ^= 0x20;
             return j;
         },
         false},
        {"another beginning", Plant::Bytes,
         [](const StoppedSave& s) {
             std::string j = s.journal;
             j[4] = '2';
             return j;
         },
         false},
        {"a byte after its sum", Plant::Bytes, [](const StoppedSave& s) { return s.journal + '\0'; }, false},
        {"a megabyte", Plant::Bytes, [](const StoppedSave&) { return std::string(std::size_t{1} << 20, 'K'); }, false},
        {"a name out of the folder, its sum right", Plant::Bytes,
         [&](const StoppedSave& s) {
             auto files = s.files;
             files[0].second = outsideName;
             return Journal(files);
         },
         false},
        {"the name \"..\"", Plant::Bytes,
         [](const StoppedSave& s) {
             auto files = s.files;
             files[1].second = "..";
             return Journal(files);
         },
         false},
        {"a name with a backslash", Plant::Bytes,
         [](const StoppedSave& s) {
             auto files = s.files;
             files[1].second = "..\\Game1.KSM";
             return Journal(files);
         },
         false},
        {"a tag with a slash", Plant::Bytes,
         [](const StoppedSave& s) {
             auto files = s.files;
             files[2].first = "ab/cde";
             return Journal(files);
         },
         false},
        {"the journal's own name", Plant::Bytes,
         [](const StoppedSave& s) {
             auto files = s.files;
             files[2].second = kWriteJournalName;
             return Journal(files);
         },
         false},
        {"no file", Plant::Bytes, [](const StoppedSave&) { return Journal({}); }, false},
        {"more files than it holds", Plant::Bytes, [](const StoppedSave& s) { return Journal(s.files, 4); },
         false},
        {"65 files", Plant::Bytes,
         [](const StoppedSave& s) {
             auto files = s.files;
             while (files.size() < 65) files.push_back({"abcdef", "x" + std::to_string(files.size())});
             return Journal(files);
         },
         false},
        {"a link to a whole journal of another folder", Plant::LinkToAWholeOne, nullptr, false},
        {"a folder", Plant::Folder, nullptr, false},
        {"a pipe", Plant::Pipe, nullptr, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoppedSave s = StopAtTheJournal("case-" + std::to_string(++n));
        // What a journal naming a file outside would move there.
        WriteText(s.root / ("outside.txt." + s.files[0].first + ".part"), "planted");
        const fs::path journal = s.dir / kWriteJournalName;
        fs::remove(journal);
        StoppedSave other;
        switch (c.plant) {
            case Plant::Bytes: WriteText(journal, c.bytes(s)); break;
            case Plant::LinkToAWholeOne:
                other = StopAtTheJournal("case-" + std::to_string(n) + "-other");
                fs::create_symlink(other.dir / kWriteJournalName, journal);
                break;
            case Plant::Folder: fs::create_directory(journal); break;
            case Plant::Pipe: ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0); break;
        }
        auto loaded = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(s.dir.string()));
        const FileResult r = ReadChosenGameFiles(*loaded, FileName("Game1.KSD"));
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(Of(*loaded) == Of(c.followed ? *s.fresh : *s.old)) << (c.followed ? "the new game" : "the old game");
        EXPECT_EQ(Text(s.outside), "keep me");
        EXPECT_EQ(Text(s.root / ("outside.txt." + s.files[0].first + ".part")), "planted");
        if (c.plant == Plant::LinkToAWholeOne) {
            EXPECT_EQ(Text(other.dir / kWriteJournalName), other.journal) << "the other folder's journal stays";
            EXPECT_EQ(Entries(other.dir).size(), 7u) << "the other folder is not touched";
        }
        const bool stands = c.plant == Plant::Folder || c.plant == Plant::Pipe;
        EXPECT_EQ(fs::exists(fs::symlink_status(journal)), stands);

        auto next = GameNumber(3, std::make_unique<DirectoryFileStore>(s.dir.string()));
        const FileResult saved = WriteGameFiles(*next, "Game1");
        if (stands) {
            EXPECT_FALSE(saved.ok);
            EXPECT_EQ(saved.message,
                      "Game1.KSD could not be written: the journal of the write cannot be made in its folder "
                      "(something else stands under its name). No file was written.");
            fs::remove(journal);
            ASSERT_TRUE(WriteGameFiles(*next, "Game1"));
        } else {
            ASSERT_TRUE(saved.ok) << saved.message;
        }
        EXPECT_EQ(Entries(s.dir), (std::vector<std::string>{"Game1.KSD", "Game1.KSM", "cnxn.KSC"}));
    }
}

// A temporary file the journal names that is no regular file (a link to a
// file outside the folder) is never put in place, and the file it points
// at is not touched.
TEST(InterruptedSave, ALinkUnderATemporaryNameIsNeverPutInPlace) {
    StoppedSave s = StopAtTheJournal("link");
    const auto& [tag, name] = s.files.front();
    const fs::path temp = s.dir / (name + "." + tag + ".part");
    fs::remove(temp);
    fs::create_symlink(s.outside, temp);
    fs::remove(s.dir / kWriteJournalName);
    WriteText(s.dir / kWriteJournalName, Journal({s.files.front()}));
    const std::string before = Text(s.dir / name);
    DirectoryFileStore store(s.dir.string());
    EXPECT_TRUE(store.Exists(name));
    EXPECT_EQ(Text(s.dir / name), before);
    EXPECT_TRUE(fs::is_symlink(temp));
    EXPECT_EQ(Text(s.outside), "keep me");
    EXPECT_FALSE(fs::exists(s.dir / kWriteJournalName));
}

// A write whose journal is whole but whose files cannot all be put in place
// (a folder now stands under one of them) is refused in words at every
// load of its files and every write into the folder, naming what stops it;
// another saved game of the folder loads.  Once the way is clear, the next
// load finishes it: the new game, whole.
TEST(InterruptedSave, AWriteThatCannotBeFinishedIsRefusedInWords) {
    // Another game, saved before the interrupted one.
    StoppedSave s = StopAtTheJournal("blocked", [](const fs::path& dir) {
        auto other = GameNumber(4, std::make_unique<DirectoryFileStore>(dir.string()));
        EXPECT_TRUE(WriteGameFiles(*other, "Other"));
    });
    fs::remove(s.dir / "Game1.KSM");
    fs::create_directory(s.dir / "Game1.KSM");
    auto loaded = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(s.dir.string()));
    FileResult r = ReadChosenGameFiles(*loaded, FileName("Game1.KSD"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              "Game1.KSD was being written when a program stopped, and that write cannot be finished "
              "(Game1.KSM: is a directory).");
    r = ReadChosenGameFiles(*loaded, FileName("Game1.KSD"));
    EXPECT_NE(r.message.find("Game1.KSD was being written"), std::string::npos) << r.message;
    auto another = GameNumber(5, std::make_unique<DirectoryFileStore>(s.dir.string()));
    const FileResult saved = WriteGameFiles(*another, "Game3");
    EXPECT_EQ(saved.message,
              "Game3.KSD cannot be written: an interrupted write into its folder cannot be finished "
              "(Game1.KSM: is a directory). No file was written.");
    EXPECT_FALSE(fs::exists(s.dir / "Game3.KSD"));
    // The connection file is one of the interrupted write's: the other
    // game waits with it.
    r = ReadChosenGameFiles(*loaded, FileName("Other.KSD"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(ReadPathOf(s.dir / "cnxn.KSC") + " was being written"), std::string::npos) << r.message;

    fs::remove(s.dir / "Game1.KSM");
    r = ReadChosenGameFiles(*loaded, FileName("Game1.KSD"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(Of(*loaded) == Of(*s.fresh));
    EXPECT_FALSE(fs::exists(s.dir / kWriteJournalName));
}

}  // namespace
}  // namespace korvanne
