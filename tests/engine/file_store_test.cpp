// The file store against what an unlucky player or an attacker can put in
// a folder of saves: folders, pipes, files of the wrong size, planted links,
// a disk that fills up, long folder names.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/history_buffer.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

HeadlessFrontend& Front(Game& g) { return *static_cast<HeadlessFrontend*>(g.frontend); }

// A folder of its own for each test, removed at the end.
struct Folder {
    Folder() {
        path = testing::TestWorkDir("file-store");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Every entry of a folder, with what it is and the bytes of its files.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string line = e.path().filename().string();
        if (e.is_symlink())
            line += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            line += " " + std::to_string(fs::file_size(e.path()));
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A game saved as Game1 into a folder.
std::unique_ptr<HeadlessGame> SavedInto(const fs::path& dir) {
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
    auto src = testing::MakeFixtureGame();
    std::memcpy(&g->state, &src->state, kStateBytes);
    std::memcpy(&g->map, &src->map, kMapBytes);
    town(*g, 5).Name.Set("Weimar");
    EXPECT_TRUE(WriteGameFiles(*g, "Game1"));
    return g;
}

// What can stand where a file of the game should.
enum class Stand { Folder, Pipe, Device, Empty, OneByte, OneShort, OneOver, MiBOver, Huge };

struct StandCase {
    Stand what;
    const char* name;
    const char* refusal;   // the words after the file's name; null: the file is read up to its block
};

// Puts the thing at the path, in place of what was there; "one short" is
// of the shortest file of the kind, and the files "over" are the file that
// stood there, a whole one, with bytes after it (the last sparse: it takes
// no room on the disk, only its length).
void Plant(const fs::path& p, Stand what, std::size_t shortest) {
    std::string whole;
    if (what == Stand::OneOver || what == Stand::MiBOver || what == Stand::Huge) whole = Text(p);
    fs::remove(p);
    switch (what) {
        case Stand::Folder: fs::create_directory(p); break;
        case Stand::Pipe: ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); break;
        case Stand::Device: fs::create_symlink("/dev/zero", p); break;
        case Stand::Empty: WriteText(p, ""); break;
        case Stand::OneByte: WriteText(p, "x"); break;
        case Stand::OneShort: WriteText(p, std::string(shortest - 1, '\0')); break;
        case Stand::OneOver: WriteText(p, whole + "\xEE"); break;
        case Stand::MiBOver: WriteText(p, whole + std::string(std::size_t{1} << 20, '\xEE')); break;
        case Stand::Huge:
            WriteText(p, whole);
            fs::resize_file(p, std::uintmax_t{64} << 30);
            break;
    }
}

const StandCase kStands[] = {
    {Stand::Folder, "a folder", "is a folder, not a file"},
    {Stand::Pipe, "a pipe", "is a pipe, not a file"},
    {Stand::Device, "a link to /dev/zero", "is a device, not a file"},
    {Stand::Empty, "an empty file", "is too short: 0 bytes"},
    {Stand::OneByte, "one byte", "is too short: 1 bytes"},
    {Stand::OneShort, "one byte short", "is too short:"},
    {Stand::OneOver, "one byte over", nullptr},
    {Stand::MiBOver, "one MiB over", nullptr},
    {Stand::Huge, "64 GB", nullptr},
};

// Each is refused in words naming the file, nothing is allocated for what
// it claims and nothing waits on it, and the running game goes on
// unchanged; a file longer than its block is read up to the block, and the
// game loads as it was saved.
TEST(HostileFiles, WhatStandsWhereAGameFileShouldIsRefusedAndTheGameGoesOn) {
    const struct {
        const char* file;
        std::size_t shortest;   // the shortest file the game reads
    } files[] = {
        {"Game1.KSD", kStateBytes},
        {"Game1.KSM", kMapBytes},
        // The older 11999 bytes are still read.
        {"cnxn.KSC", kConnectionFileBytes},
    };
    for (const auto& f : files) {
        for (const StandCase& c : kStands) {
            SCOPED_TRACE(std::string(f.file) + ", " + c.name);
            Folder dir;
            auto saved = SavedInto(dir.path);
            Plant(dir.path / f.file, c.what, f.shortest);
            auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.path.string()));
            town(*g, 5).Name.Set("Jena");
            std::vector<u8> before(kStateBytes);
            std::memcpy(before.data(), &g->state, kStateBytes);
            Front(*g).answers = {"Game1.KSD"};
            const bool loaded = LoadGameBtnClick(*g);
            const auto msgs = Front(*g).Lines("message:");
            if (!c.refusal) {
                EXPECT_TRUE(loaded);
                EXPECT_TRUE(msgs.empty()) << msgs[0];
                EXPECT_EQ(town(*g, 5).Name.Str(), "Weimar");
                EXPECT_EQ(std::memcmp(&g->map, &saved->map, kMapBytes), 0);
                EXPECT_EQ(std::memcmp(&g->connections, &saved->connections, kConnectionBytes), 0);
                continue;
            }
            EXPECT_FALSE(loaded);
            ASSERT_EQ(msgs.size(), 1u);
            // The connection file, which the player did not choose, is
            // named by its whole path.
            const std::string named = std::string(f.file) == "cnxn.KSC"
                                          ? fs::absolute(dir.path / f.file).lexically_normal().string()
                                          : f.file;
            EXPECT_NE(msgs[0].find("The game was not loaded: " + named + " " + c.refusal), std::string::npos)
                << msgs[0];
            EXPECT_EQ(msgs[0].find(" read"), std::string::npos) << "nothing was read: " << msgs[0];
            EXPECT_EQ(std::memcmp(before.data(), &g->state, kStateBytes), 0);
        }
    }
}

// A history file is read when it is a regular file, up to its block;
// anything else is refused by the store in words.
TEST(HostileFiles, AHistoryFileThatIsNoneIsRefusedByTheStore) {
    for (const StandCase& c : kStands) {
        if (c.what == Stand::Empty || c.what == Stand::OneByte || c.what == Stand::OneShort) continue;
        SCOPED_TRACE(c.name);
        Folder dir;
        std::string whole(kHistoryBytes, '\0');
        for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<char>(i * 7 % 251);
        WriteText(dir.path / "JenaC.his", whole);
        Plant(dir.path / "JenaC.his", c.what, kHistoryBytes);
        DirectoryFileStore store(dir.path.string());
        std::vector<u8> bytes;
        std::string error;
        const bool read = store.Read("JenaC.his", kHistoryBytes, bytes, error);
        EXPECT_EQ(read, c.refusal == nullptr) << error;
        if (c.refusal) {
            EXPECT_EQ(error, c.refusal);
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), whole);
        }
    }
}

// The tools' bounded read refuses what is no regular file of its size at
// once: a folder, a pipe, a device and a longer file, which it does not
// read.
TEST(HostileFiles, TheBoundedReadRefusesWhatIsNoRegularFileOfItsSize) {
    Folder dir;
    for (const StandCase& c : kStands) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir.path / "x.bin";
        WriteText(p, std::string(100, 'w'));
        Plant(p, c.what, 100);
        std::vector<u8> bytes;
        std::string error;
        const bool read = ReadBoundedFile(p.string(), 100, bytes, error);
        const bool fits = c.what == Stand::Empty || c.what == Stand::OneByte || c.what == Stand::OneShort;
        EXPECT_EQ(read, fits) << error;
        if (fits) {
            EXPECT_LE(bytes.size(), 100u);
        } else if (c.refusal) {
            EXPECT_EQ(error, c.refusal);
        } else {
            EXPECT_EQ(error.rfind("is too long: ", 0), 0u) << error;
            EXPECT_NE(error.find(" bytes where a file of its kind holds at most 100"), std::string::npos) << error;
        }
        fs::remove_all(p);
    }
    std::vector<u8> bytes;
    std::string error;
    EXPECT_FALSE(ReadBoundedFile((dir.path / "none").string(), 100, bytes, error));
    EXPECT_EQ(error, kFileNotFound);
}

// A link planted under a temporary name beside each file the game writes
// is never followed, and a planted file is never written over: the save
// goes through a temporary file of its own.
TEST(HostileFiles, APlantedPartLinkOrFileBesideAGameFileIsNotWrittenThrough) {
    const char* const names[] = {"Game1.KSD", "Game1.KSM", "cnxn.KSC", "JenaF.his", "JenaC.his"};
    for (const char* name : names) {
        for (const bool link : {true, false}) {
            Folder dir;
            const fs::path victim = dir.path / "victim.txt";
            WriteText(victim, "keep me");
            const fs::path part = dir.path / (std::string(name) + ".part");
            if (link)
                fs::create_symlink(victim, part);
            else
                WriteText(part, "planted");
            auto g = SavedInto(dir.path);
            const std::vector<u8> history(kHistoryBytes, 0x11);
            std::string error;
            ASSERT_TRUE(g->files->Write("JenaF.his", history.data(), history.size(), error)) << error;
            ASSERT_TRUE(g->files->Write("JenaC.his", history.data(), history.size(), error)) << error;
            EXPECT_EQ(Text(victim), "keep me") << name;
            if (link)
                EXPECT_EQ(fs::read_symlink(part), victim) << name;
            else
                EXPECT_EQ(Text(part), "planted") << name;
            // The files the save wrote, whole, and nothing else left behind.
            std::vector<std::string> expected = {
                "Game1.KSD 158702", "Game1.KSM 68800", "JenaC.his 273124", "JenaF.his 273124",
                "cnxn.KSC 12000", "victim.txt 7",
                part.filename().string() + (link ? " -> " + victim.string() : " 7")};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Entries(dir.path), expected) << name;
        }
    }
}

// Files may grow only to a set size while the guard lives: a disk that
// takes only part of a save.  The signal such a write raises is ignored, so
// that the write fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// A first save that cannot write every file leaves none of them, and says
// so; a save over another that fails leaves the other as it was.
TEST(HostileFiles, ASaveIsAllOrNothingAcrossItsFiles) {
    const struct {
        const char* what;
        bool existing;   // a save of that name is there already
        bool folder;     // a folder stands at the map file's name
    } cases[] = {
        {"a first save on a disk too small", false, false},
        {"a save over another on a disk too small", true, false},
        {"a first save whose map file's name is a folder", false, true},
    };
    for (const auto& c : cases) {
        Folder dir;
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.path.string()));
        {
            auto src = testing::MakeFixtureGame();
            std::memcpy(&g->state, &src->state, kStateBytes);
            std::memcpy(&g->map, &src->map, kMapBytes);
        }
        if (c.existing) {
            WriteText(dir.path / "Game1.KSD", "old state");
            WriteText(dir.path / "Game1.KSM", "old map");
            WriteText(dir.path / "cnxn.KSC", "old table");
        }
        if (c.folder) fs::create_directory(dir.path / "Game1.KSM");
        const auto before = Entries(dir.path);
        Front(*g).answers = {"Game1", "yes"};
        {
            // Room for the map and the table, not for the state.
            std::unique_ptr<FileSizeLimit> limit;
            if (!c.folder) limit = std::make_unique<FileSizeLimit>(100000);
            SaveGameBtnClick(*g);
        }
        const auto msgs = Front(*g).Lines("message:");
        ASSERT_EQ(msgs.size(), 1u) << c.what;
        EXPECT_EQ(msgs[0].rfind("message: The game was not saved: Game1.", 0), 0u) << msgs[0];
        EXPECT_NE(msgs[0].find("No file was written."), std::string::npos) << msgs[0];
        EXPECT_EQ(Entries(dir.path), before) << c.what;
        if (c.existing) {
            EXPECT_EQ(Text(dir.path / "Game1.KSD"), "old state") << c.what;
        }
    }
}

// The store's own write of several files: the first is whole, the second
// does not fit; neither stands afterwards, nor any temporary file.
TEST(HostileFiles, AWriteOfSeveralFilesThatFailsLeavesNone) {
    Folder dir;
    DirectoryFileStore store(dir.path.string());
    const std::vector<u8> small(1000, 1), big(300000, 2);
    const FileWrite files[] = {{"a.bin", small.data(), small.size()}, {"b.bin", big.data(), big.size()}};
    WriteFailure failure;
    std::string error;
    {
        FileSizeLimit limit(100000);
        EXPECT_FALSE(store.WriteAll(files, failure, error));
    }
    EXPECT_EQ(failure.failed, 1u);
    EXPECT_TRUE(failure.changed.empty());
    EXPECT_EQ(error, "could not be written completely");
    EXPECT_TRUE(Entries(dir.path).empty());
    EXPECT_TRUE(store.WriteAll(files, failure, error)) << error;
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"a.bin 1000", "b.bin 300000"}));
}

// A save and a load go into the folder the player chose, however long its
// path, under the name typed; only the file's own name is held to 79
// characters.
TEST(HostileFiles, SaveAndLoadThroughALongFolderPathKeepTheFolderAndTheName) {
    Folder root;
    const fs::path data = root.path / "data";
    const fs::path deep = root.path / "long_folder_of_saved_games_for_the_campaign" /
                          "and_another_level_of_folders" / "and_one_more_to_be_sure";
    fs::create_directories(data);
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), 79u);
    const std::string name = std::string(71, 'M') + "ongGame";   // 78 characters
    const struct {
        std::string chosen;      // the dialog's answer
        std::string loaded;      // the load dialog's answer
    } cases[] = {
        {(deep / "MyLongGame").string(), (deep / "MyLongGame.KSD").string()},
        {(deep / (name.substr(0, 75) + ".KSD")).string(), (deep / (name.substr(0, 75) + ".KSD")).string()},
    };
    for (const auto& c : cases) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(data.string()));
        {
            auto src = testing::MakeFixtureGame();
            std::memcpy(&g->state, &src->state, kStateBytes);
            std::memcpy(&g->map, &src->map, kMapBytes);
        }
        town(*g, 5).Name.Set("Weimar");
        Front(*g).answers = {c.chosen, "yes"};
        SaveGameBtnClick(*g);
        EXPECT_TRUE(Front(*g).Lines("message:").empty()) << c.chosen;
        const FileName stem = SaveStem(ChosenFile(c.chosen));
        EXPECT_EQ(stem.folder, deep.string());
        EXPECT_TRUE(fs::is_regular_file(deep / (stem.name + ".KSD"))) << c.chosen;
        EXPECT_TRUE(fs::is_regular_file(deep / (stem.name + ".KSM"))) << c.chosen;
        if (c.loaded.empty()) continue;
        auto again = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(data.string()));
        Front(*again).answers = {c.loaded};
        EXPECT_TRUE(LoadGameBtnClick(*again)) << c.loaded;
        EXPECT_TRUE(Front(*again).Lines("message:").empty()) << c.loaded;
        EXPECT_EQ(town(*again, 5).Name.Str(), "Weimar") << c.loaded;
    }
    // A name too long to keep is refused in words, in any folder, and
    // nothing is written anywhere.
    const auto before = Entries(deep), dataBefore = Entries(data);
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(data.string()));
    Front(*g).answers = {(deep / (std::string(80, 'L') + ".KSD")).string()};
    SaveGameBtnClick(*g);
    auto msgs = Front(*g).Lines("message:");
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].find("Not saved: \"" + std::string(80, 'L') + ".KSD\" is longer than 79 characters."),
              std::string::npos)
        << msgs[0];
    EXPECT_EQ(Entries(deep), before);
    EXPECT_EQ(Entries(data), dataBefore);
    // And so is such a name at a load, which says so rather than "not found".
    Front(*g).answers = {(deep / (std::string(80, 'L') + ".KSD")).string()};
    EXPECT_FALSE(LoadGameBtnClick(*g));
    msgs = Front(*g).Lines("message:");
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_NE(msgs[1].find("is refused: its name is longer than 79 characters."), std::string::npos)
        << msgs[1];
}

}  // namespace
}  // namespace korvanne
