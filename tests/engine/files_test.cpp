// Saving, autosaving and loading the three files, and refusing bad ones.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

// Drives saving, autosaving and loading through the game's own button handlers and file functions,
// then checks the bytes in the store and the words shown to the player. A test queues the player's
// answers in the headless front end before the click, because the handler takes them while it
// runs, and afterwards reads back the store and the recorded "message:" and "question:" lines. The
// load tests start from SavedFixture, copy its store, spoil or alter the copy and hand it to
// another game. The later tests use a real folder instead, where names, folders and leftovers on
// disk matter.
MemoryFileStore& Files(Game& g) { return *static_cast<MemoryFileStore*>(g.files); }
// The cast is unchecked, so it holds only for a game whose front end is the headless one. Files
// above has the same condition for the memory store, which is why the tests that run on a
// DirectoryFileStore go through g->files or the disk instead.
HeadlessFrontend& Front(Game& g) { return *static_cast<HeadlessFrontend*>(g.frontend); }

// One name as typed, with the two names it must lead to. The extension typed is replaced, not kept
// or added to: Game1.sav gives Game1.KSD and Game1.KSM, and a lower case .ksd comes out in
// capitals, while the folder in front stays.
struct SaveNameCase {
    const char* chosen;
    const char* ksd;
    const char* ksm;
};

TEST(SaveGame, NamesOfTheThreeFiles) {
    const SaveNameCase cases[] = {
        {"Game1.KSD", "Game1.KSD", "Game1.KSM"},
        {"Game1", "Game1.KSD", "Game1.KSM"},
        {"Game1.sav", "Game1.KSD", "Game1.KSM"},
        {"saves/Game1.ksd", "saves/Game1.KSD", "saves/Game1.KSM"},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        Front(*g).answers = {c.chosen};
        SaveGameBtnClick(*g);
        auto names = Files(*g).Names();
        // The exact count catches a stray file, such as one still carrying the .sav typed, which
        // the lookups below would miss.
        EXPECT_EQ(names.size(), 3u) << c.chosen;
        ASSERT_NE(Files(*g).Get(c.ksd), nullptr) << c.chosen;
        ASSERT_NE(Files(*g).Get(c.ksm), nullptr) << c.chosen;
        ASSERT_NE(Files(*g).Get("cnxn.ksc"), nullptr) << c.chosen;
        // The sizes stand as plain numbers, so a record that changes its length fails here even if
        // kStateBytes or kMapBytes changes along with it. Saves already on disk depend on these
        // lengths.
        EXPECT_EQ(Files(*g).Get(c.ksd)->size(), 158702u);
        EXPECT_EQ(Files(*g).Get(c.ksm)->size(), 68800u);
        ASSERT_NE(Files(*g).Get("cnxn.KSC"), nullptr);
        EXPECT_EQ(Files(*g).Get("cnxn.KSC")->size(), 12000u);
        EXPECT_TRUE(Front(*g).Lines("message:").empty());
    }
}

// A name the game cannot keep whole is refused before anything is written,
// never cut: the state file's own name has at most 79 characters, whatever
// its folder.
TEST(SaveGame, NamesTooLongOrEmptyAreRefusedInWordsAndNothingIsWritten) {
    // The 79 characters include the extension: 75 letters and ".KSD" make exactly 79 and pass, 76
    // make 80 and are refused, whether or not the extension was typed. The folder "saves/" is not
    // counted, but a folder or an extension alone leaves no name at all and is refused for that.
    const struct {
        std::string chosen;
        const char* ksd;       // the file written, or null when refused
        const char* refusal;   // what the message says then
    } cases[] = {
        {std::string(75, 'a'), "aaa", nullptr},
        {std::string(75, 'a') + ".KSD", "aaa", nullptr},
        {"saves/" + std::string(75, 'a'), "saves/aaa", nullptr},
        {std::string(76, 'a'), nullptr, "is longer than 79 characters"},
        {std::string(76, 'a') + ".KSD", nullptr, "is longer than 79 characters"},
        {std::string(251, 'a'), nullptr, "is longer than 79 characters"},
        {"saves/", nullptr, "a saved game needs a name"},
        {".KSD", nullptr, "a saved game needs a name"},
        {"saves/.ksd", nullptr, "a saved game needs a name"},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        // The "yes" waits in case a question is asked: a refusal has to hold even for a player who
        // would agree to everything. In the accepted cases the store is empty, so there is no game
        // to ask about.
        Front(*g).answers = {c.chosen, "yes"};
        SaveGameBtnClick(*g);
        const auto msgs = Front(*g).Lines("message:");
        if (c.ksd) {
            EXPECT_TRUE(msgs.empty()) << c.chosen;
            std::string ksd = c.ksd;
            // The table's "aaa" stands for the 75 letters, so "saves/aaa" becomes "saves/" and 75
            // letters. Looking the file up under its full length shows that nothing was cut off.
            ksd.replace(ksd.find("aaa"), 3, std::string(75, 'a'));
            EXPECT_NE(Files(*g).Get(ksd + ".KSD"), nullptr) << c.chosen;
            EXPECT_NE(Files(*g).Get(ksd + ".KSM"), nullptr) << c.chosen;
            continue;
        }
        // Both checks are needed: the list of names shows what remains in the store, the counter
        // shows that no write took place on the way there.
        EXPECT_EQ(Files(*g).writes, 0) << c.chosen;
        EXPECT_TRUE(Files(*g).Names().empty()) << c.chosen;
        ASSERT_EQ(msgs.size(), 1u) << c.chosen;
        EXPECT_EQ(msgs[0].rfind("message: Not saved: ", 0), 0u) << msgs[0];
        EXPECT_NE(msgs[0].find(c.refusal), std::string::npos) << msgs[0];
    }
    // The limit belongs to saving, not to MapFileFor. It only exchanges the ending and must carry
    // a name of 94 characters, 90 letters and the extension, through without cutting it.
    EXPECT_EQ(MapFileFor("Game1.KSD"), "Game1.KSM");
    EXPECT_EQ(MapFileFor(std::string(90, 'b') + ".KSD"), std::string(90, 'b') + ".KSM");
}

TEST(SaveGame, TwoSavesLeaveOneConnectionFileFromTheLater) {
    auto g = testing::MakeFixtureGame();
    // The two saves differ in this one value, 3 and then 4, so the connection file itself tells
    // which save wrote it last. The file has a fixed name shared by the saves in a folder, unlike
    // the state and map files.
    connection(*g, 1).TownA = 3;
    Front(*g).answers = {"First.KSD"};
    SaveGameBtnClick(*g);
    connection(*g, 1).TownA = 4;
    Front(*g).answers = {"Second.KSD"};
    SaveGameBtnClick(*g);
    int connectionFiles = 0;
    // Names are counted in lower case, so a second entry that differs only in its capitals would
    // be counted too and make the total 2.
    for (const auto& n : Files(*g).Names()) connectionFiles += LowerCase(n) == "cnxn.ksc";
    EXPECT_EQ(connectionFiles, 1);
    ASSERT_NE(Files(*g).Get("cnxn.KSC"), nullptr);
    // The table starts with connection 1's TownA, so byte 0 of the file is the value set before
    // the second save.
    EXPECT_EQ((*Files(*g).Get("cnxn.KSC"))[0], 4);
}

// The scenarios' files are never written over, whatever the case, the
// extension or the folder of the name typed; the player is told why.
TEST(SaveGame, AScenariosNameIsRefusedAndItsFilesStayAsTheyWere) {
    // Between them the names try a bare stem, other capitals, another extension, a folder and the
    // current folder. Each must come down to the same stem before it is compared, or one of these
    // spellings would slip past and overwrite a scenario.
    const char* const names[] = {"Jena", "jena.ksd", "JENA.KSD", "Jena.sav", "1806", "1806.KSD",
                                 "Scharn", "scharn.Ksd", "saves/Jena", "./1806"};
    for (const char* name : names) {
        auto g = testing::MakeFixtureGame();
        MemoryFileStore& f = Files(*g);
        for (const char* stem : kScenarioStems) {
            // The state, map and connection files get three different fill bytes, so a file that
            // was overwritten, or replaced by one of another kind, shows in the comparisons
            // further down.
            f.Put(std::string(stem) + ".KSD", std::vector<u8>(kStateBytes, 0x5a));
            f.Put(std::string(stem) + ".KSM", std::vector<u8>(kMapBytes, 0xa5));
        }
        f.Put("cnxn.KSC", std::vector<u8>(kConnectionFileBytes, 0x33));
        const std::vector<std::string> before = f.Names();
        // Filling the store is not part of what is measured, so the counter starts again from zero
        // just before the click.
        f.writes = 0;
        // The scenario files exist, so a mere check for an existing game would ask, get this "yes"
        // and write. The refusal has to come first, and the empty list of questions below confirms
        // that the player was not even asked.
        Front(*g).answers = {name, "yes"};
        SaveGameBtnClick(*g);
        EXPECT_EQ(f.writes, 0) << name;
        EXPECT_EQ(f.Names(), before) << name;
        for (const char* stem : kScenarioStems) {
            ASSERT_NE(f.Get(std::string(stem) + ".KSD"), nullptr) << name;
            EXPECT_EQ(*f.Get(std::string(stem) + ".KSD"), std::vector<u8>(kStateBytes, 0x5a)) << name;
            ASSERT_NE(f.Get(std::string(stem) + ".KSM"), nullptr) << name;
            EXPECT_EQ(*f.Get(std::string(stem) + ".KSM"), std::vector<u8>(kMapBytes, 0xa5)) << name;
        }
        ASSERT_NE(f.Get("cnxn.KSC"), nullptr) << name;
        EXPECT_EQ(*f.Get("cnxn.KSC"), std::vector<u8>(kConnectionFileBytes, 0x33)) << name;
        const auto msgs = Front(*g).Lines("message:");
        ASSERT_EQ(msgs.size(), 1u) << name;
        EXPECT_EQ(msgs[0].rfind("message: Not saved: ", 0), 0u) << msgs[0];
        EXPECT_NE(msgs[0].find("scenarios"), std::string::npos) << msgs[0];
        EXPECT_TRUE(Front(*g).Lines("question:").empty()) << name;
    }
    // Names that only look alike are saved.
    for (const char* name : {"Jena2", "MyJena.KSD", "1806b", "Scharnhorst"}) {
        // The whole stem has to match, not its beginning or a part of it: Scharnhorst starts with
        // Scharn and MyJena ends with Jena, yet both are the player's own names. Three files and
        // no message mean an ordinary save.
        auto g = testing::MakeFixtureGame();
        Front(*g).answers = {name};
        SaveGameBtnClick(*g);
        EXPECT_EQ(Files(*g).Names().size(), 3u) << name;
        EXPECT_TRUE(Front(*g).Lines("message:").empty()) << name;
    }
}

// Saving over another saved game asks first; No writes nothing, Yes writes
// the three files.
TEST(SaveGame, SavingOverAnotherGameAsksFirst) {
    // Either file of the pair counts as a game already there: Game1.KSM alone is enough to ask
    // when Game1.sav is chosen. The comparison ignores case, so game1 finds Game1.KSD. An autosave
    // is protected like the player's own saves.
    const struct {
        const char* existing;   // the file already there
        const char* chosen;
        const char* answer;
        bool written;
    } cases[] = {
        {"Game1.KSD", "Game1.KSD", "no", false},
        {"Game1.KSD", "game1", "no", false},
        {"Game1.KSM", "Game1.sav", "no", false},
        {"Autosave.KSD", "Autosave", "no", false},
        {"Game1.KSD", "Game1.KSD", "yes", true},
        {"Game1.KSM", "GAME1", "yes", true},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        MemoryFileStore& f = Files(*g);
        // Ten bytes of 7 are no valid save, but the question depends only on the file being there.
        // They also make old and new content easy to tell apart: after No the same ten bytes must
        // remain, after Yes the file has its full size.
        f.Put(c.existing, std::vector<u8>(10, 7));
        f.writes = 0;
        Front(*g).answers = {c.chosen, c.answer};
        SaveGameBtnClick(*g);
        const auto questions = Front(*g).Lines("question:");
        ASSERT_EQ(questions.size(), 1u) << c.chosen;
        EXPECT_NE(questions[0].find("Save over it?"), std::string::npos) << questions[0];
        if (c.written) {
            // Three writes are the state, the map and the connection file. The name that was there
            // before is then looked up again; in the GAME1 case it is found as Game1.KSM, because
            // the store ignores case.
            EXPECT_EQ(f.writes, 3) << c.chosen;
            ASSERT_NE(f.Get(c.existing), nullptr);
            EXPECT_EQ(f.Get(c.existing)->size(), std::string(c.existing).find(".KSD") != std::string::npos
                                                      ? static_cast<std::size_t>(kStateBytes)
                                                      : static_cast<std::size_t>(kMapBytes));
        } else {
            EXPECT_EQ(f.writes, 0) << c.chosen;
            ASSERT_NE(f.Get(c.existing), nullptr) << c.chosen;
            EXPECT_EQ(*f.Get(c.existing), std::vector<u8>(10, 7)) << c.chosen;
            // One name means that No also held back the connection file. Writing it anyway would
            // change the connections for the other saves in the folder.
            EXPECT_EQ(f.Names().size(), 1u) << c.chosen;
        }
        EXPECT_TRUE(Front(*g).Lines("message:").empty()) << c.chosen;
    }
    // A new name asks nothing.
    auto g = testing::MakeFixtureGame();
    // A single answer is queued, for the name alone.
    Front(*g).answers = {"Game2"};
    SaveGameBtnClick(*g);
    EXPECT_TRUE(Front(*g).Lines("question:").empty());
    EXPECT_EQ(Files(*g).Names().size(), 3u);
}

TEST(SaveGame, CancelledDialogWritesNothing) {
    auto g = testing::MakeFixtureGame();
    // No answer is queued, and the front end takes that as a cancelled dialog. The screen is still
    // repainted once, since the dialog has to be cleared away whether or not anything was saved.
    SaveGameBtnClick(*g);
    EXPECT_TRUE(Files(*g).Names().empty());
    EXPECT_EQ(Front(*g).repaints, 1);
}

TEST(SaveGame, FailedWriteIsReportedNotShownAsSuccess) {
    auto g = testing::MakeFixtureGame();
    // The store fails writes by a part of the name, so here the map file fails while the other two
    // could succeed. The message has to name the file that failed, not just say that saving went
    // wrong.
    Files(*g).failWritesOf = ".KSM";
    bool historySaved = false;
    // The hook's lambda has no captures, and a lambda without captures can still use a static
    // variable. The pointer is static but is set on each run, so it leads to this run's local
    // flag.
    static bool* flag;
    flag = &historySaved;
    g->hooks.SaveHistory = [](Game&) { *flag = true; };
    Front(*g).answers = {"Game1.KSD"};
    SaveGameBtnClick(*g);
    auto msgs = Front(*g).Lines("message:");
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].find("Game1.KSM"), std::string::npos) << msgs[0];
    // The history must not move on past a game that was not saved, so the hook may run only after
    // the three files are written.
    EXPECT_FALSE(historySaved);
}

TEST(SaveGame, SolitaireSaveAlsoSavesTheHistory) {
    auto g = testing::MakeFixtureGame();
    static int saved;
    // A static keeps its value when the test is repeated in one process, so it is set to zero here
    // and not only where it is declared.
    saved = 0;
    g->hooks.SaveHistory = [](Game&) { ++saved; };
    Front(*g).answers = {"Game1.KSD"};
    SaveGameBtnClick(*g);
    EXPECT_EQ(saved, 1);
}

TEST(Autosave, PreparesFlagAndSavedHost) {
    struct Case {
        u16 localSide;
        u8 isHost;
        u8 saved1, saved2;
    };
    const Case cases[] = {
        {kFrance, 1, 1, 0},    // the host of a network game
        {kPrussia, 0, 0, 0},   // the other machine
        {0, 0, 0, 0},          // both sides run by the computer
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        // The fields start with values that no case expects, 9 and 7, so a result of 0 can only
        // come from the autosave setting them before it writes, not from the fixture.
        g->header().Flag81 = 9;
        side(*g, 1).SavedHost = 7;
        side(*g, 2).SavedHost = 7;
        g->vars.LocalSide = c.localSide;
        g->vars.IsHost = c.isHost;
        ASSERT_TRUE(WriteAutosave(*g));
        const auto* ksd = Files(*g).Get("Autosave.KSD");
        ASSERT_NE(ksd, nullptr);
        EXPECT_EQ((*ksd)[81], 0);
        // The side records start at byte 139 and take 18 bytes each, with SavedHost at offset 5:
        // side 1's is byte 144, side 2's byte 162. Only the side played on the host machine gets a
        // 1. The guest writes 0 for both, as does a game that the computer plays for both sides.
        EXPECT_EQ((*ksd)[139 + 5], c.saved1);
        EXPECT_EQ((*ksd)[139 + 18 + 5], c.saved2);
        EXPECT_NE(Files(*g).Get("Autosave.KSM"), nullptr);
        EXPECT_NE(Files(*g).Get("cnxn.KSC"), nullptr);
    }
}

// A good set of files in a store, from a fixture with a few records filled.
std::unique_ptr<HeadlessGame> SavedFixture() {
    auto g = testing::MakeFixtureGame();
    // Division 1 gets a valid corps and strength but no position, so the state has it at (0, 0).
    // The test of mismatched state and map files relies on that, and "Weimar" in town 5 is how the
    // load tests recognise this save.
    division(*g, 1).Active = 1;
    division(*g, 1).Side = 1;
    division(*g, 1).Corps = 3;
    division(*g, 1).BaseStrength = 20;
    town(*g, 5).Name.Set("Weimar");
    // This is EXPECT and not ASSERT because ASSERT leaves the function with a plain return, which
    // does not compile in one that returns a value. A failed write is reported here, and the
    // caller still gets its game.
    EXPECT_TRUE(WriteGameFiles(*g, "Game1"));
    return g;
}

TEST(LoadGame, ReadsTheMapBesideTheChosenStateFile) {
    auto src = SavedFixture();
    // The store is copied into a second, separate game, so what that game shows after the click
    // can only have come from the files and not from src's memory.
    auto g = MakeHeadlessGame(std::make_unique<MemoryFileStore>(Files(*src)));
    static int historyLoads;
    historyLoads = 0;
    g->hooks.LoadHistoryForGame = [](Game&) { ++historyLoads; };
    Front(*g).answers = {"game1.ksd"};   // names match without regard to case
    LoadGameBtnClick(*g);
    EXPECT_TRUE(Front(*g).Lines("message:").empty());
    EXPECT_EQ(town(*g, 5).Name.Str(), "Weimar");
    EXPECT_EQ(cell(*g, 10, 10).Terrain, kClear);
    // Exactly one call: a successful load brings in the history that belongs to the loaded game,
    // and does it once.
    EXPECT_EQ(historyLoads, 1);
    EXPECT_GE(Front(*g).repaints, 1);
}

struct BadFile {
    const char* what;
    // A plain function pointer, so the lambdas below capture nothing and work on the store they
    // are given. An ASSERT inside one leaves only the lambda; the case then runs on and fails
    // again at its message.
    void (*spoil)(MemoryFileStore&);
    const char* expected;   // text the refusal must contain
};

TEST(LoadGame, BadFilesAreRefusedAndTheGameGoesOnUnchanged) {
    const BadFile cases[] = {
        {"truncated state file",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             b.resize(1000);
             f.Put("Game1.KSD", b);
         },
         "Game1.KSD is too short: 1000 bytes"},
        {"missing map file", [](MemoryFileStore& f) { f.Remove("Game1.KSM"); },
         "Game1.KSM not found"},
        {"short connection file",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("cnxn.KSC"), nullptr);
             auto b = *f.Get("cnxn.KSC");
             // The length has to be below 11999, since a connection file of that older length is
             // still accepted.
             b.resize(11000);
             f.Put("cnxn.KSC", b);
         },
         "cnxn.KSC is too short"},
        {"division whose corps is 40",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             // Division records start at byte 11840 and Corps is at offset 37 in the record. The
             // message counts divisions from 1, so the first record is division 1.
             b[11840 + 37] = 40;
             f.Put("Game1.KSD", b);
         },
         "division 1: Corps is 40, must be 0..18"},
        {"name length byte of 200",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             // Towns start at byte 175 and take 91 bytes each, with the name's length byte first.
             // Town 5 is the fifth record, so its length byte is 175 + 364 = 539. A length of 200
             // would send a reader far beyond the end of the name.
             b[175 + 91 * 4] = 200;
             f.Put("Game1.KSD", b);
         },
         "town 5: Name has length byte 200"},
        {"terrain 9 in the map",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSM"), nullptr);
             auto b = *f.Get("Game1.KSM");
             b[2] = 9;
             f.Put("Game1.KSM", b);
         },
         "map cell (1, 1): Terrain is 9"},
        // Values no game writes, which the rules would carry on with.
        {"a messenger's posture of 255 (delivery makes it a corps' Stance)",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             // Messenger 6 is the sixth record of 60 bytes from byte 30744, and Posture is at
             // offset 23, which makes byte 31067.
             b[30744 + 60 * 5 + 23] = 255;
             f.Put("Game1.KSD", b);
         },
         "messenger 6: Posture is 255, must be 0..4"},
        {"a network byte of 2",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             b[82] = 2;
             f.Put("Game1.KSD", b);
         },
         "header: Networked is 2, must be 0..1"},
        {"a network game's save loaded into a solitaire game",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             // Here 1 is a valid value, so the range check passes. The refusal comes from
             // comparing the file with the running game, which is solitaire.
             b[82] = 1;
             f.Put("Game1.KSD", b);
         },
         "Game1.KSD is a network game's save"},
        {"retreat hexes owed at the top of the field",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             const u32 owed = 0x7FFFFFFF;
             // Division records take 149 bytes, so division 3 starts 298 bytes in and RetreatOwed
             // lies at 11840 + 298 + 67 = 12205. That is no multiple of four, so the value is
             // copied by bytes and not stored through a pointer to u32.
             std::memcpy(&b[11840 + 149 * 2 + 67], &owed, 4);
             f.Put("Game1.KSD", b);
         },
         "division 3: RetreatOwed is 2147483647, must be 0..1000000"},
        {"retreat hexes owed below 0",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSD"), nullptr);
             auto b = *f.Get("Game1.KSD");
             const i32 owed = -1;
             // The same field in division 1, at byte 11907. Together with the case above it shows
             // that the field is checked as a signed number at both ends of its range.
             std::memcpy(&b[11840 + 67], &owed, 4);
             f.Put("Game1.KSD", b);
         },
         "division 1: RetreatOwed is -1, must be 0..1000000"},
        // A state and a map that are not of one game, each sound alone.
        {"a division the map stacks where the state has it not",
         [](MemoryFileStore& f) {
             ASSERT_NE(f.Get("Game1.KSM"), nullptr);
             auto m = *f.Get("Game1.KSM");
             // The map is stored column by column: hex (3, 4) follows two full columns and three
             // more cells. The bytes set below fill the first place of that cell's stack, and each
             // value is allowed by itself; only the comparison with the division's position in the
             // state finds the conflict.
             const std::size_t at = ((3 - 1) * kMapRows + (4 - 1)) * sizeof(TMapCell);
             m[at + offsetof(TMapCell, StackCount)] = 1;
             m[at + offsetof(TMapCell, StackKind)] = kStackDivision;
             m[at + offsetof(TMapCell, StackIndex)] = 1;
             f.Put("Game1.KSM", m);
         },
         "Game1.KSD and Game1.KSM are not of one game: the map stacks division 1 on hex (3, 4), where the "
         "state has it at (0, 0)."},
    };
    for (const auto& c : cases) {
        auto src = SavedFixture();
        auto store = std::make_unique<MemoryFileStore>(Files(*src));
        c.spoil(*store);
        auto g = testing::MakeFixtureGame();
        // The game only borrows the store. It is declared before the game and so destroyed after
        // it, which keeps the pointer valid for as long as the game lives.
        g->files = store.get();
        // The running game gets marks of its own in the state and in the map. If it looked just
        // like the saved one, a load that went through by mistake could pass for an unchanged
        // game.
        town(*g, 7).Name.Set("Running game");
        cell(*g, 1, 1).Terrain = kWoods;
        auto before = std::make_unique<TGameState>(g->state);
        auto beforeMap = std::make_unique<TMapGrid>(g->map);
        Front(*g).answers = {"Game1.KSD"};
        LoadGameBtnClick(*g);
        auto msgs = Front(*g).Lines("message:");
        ASSERT_EQ(msgs.size(), 1u) << c.what;
        EXPECT_NE(msgs[0].find(c.expected), std::string::npos) << c.what << ": " << msgs[0];
        // Comparing the whole blocks catches a loader that fills the game as it reads and finds
        // the fault only in a later file. A missing map or a short connection file, for example,
        // must leave even the good state file unapplied.
        EXPECT_EQ(std::memcmp(before.get(), &g->state, kStateBytes), 0) << c.what;
        EXPECT_EQ(std::memcmp(beforeMap.get(), &g->map, kMapBytes), 0) << c.what;
    }
}

// A network game's save is not held to its stacks: the guest's copy may be
// saved between the messages of a hand-over, before its stacks follow the
// records it took.  The same files of a solitaire game are refused.
TEST(LoadGame, ANetworkGamesSaveIsNotHeldToItsStacks) {
    for (const u8 networked : {u8{1}, u8{0}}) {
        auto src = SavedFixture();
        src->header().Networked = networked;
        // The map places division 1 on hex (3, 4) while its record still says (0, 0). The second
        // write then replaces the files SavedFixture wrote with this contradictory pair.
        TMapCell& c = cell(*src, 3, 4);
        c.StackCount = 1;
        c.StackKind[0] = kStackDivision;
        c.StackIndex[0] = 1;
        ASSERT_TRUE(WriteGameFiles(*src, "Game1"));
        auto g = MakeHeadlessGame(std::make_unique<MemoryFileStore>(Files(*src)));
        // The last argument equals the file's own Networked byte, so the file is of the expected
        // kind in both runs, and only the treatment of the stacks can make the results differ.
        const FileResult r = ReadGameFiles(*g, "Game1.KSD", "Game1.KSM", kConnectionFile, networked);
        EXPECT_EQ(r.ok, networked == 1) << r.message;
        if (!networked) {
            EXPECT_EQ(r.message,
                      "Game1.KSD and Game1.KSM are not of one game: the map stacks division 1 on hex (3, 4), "
                      "where the state has it at (0, 0).");
        }
    }
}

// The Load Game button goes on with the machines of the running game: a
// network game takes a network game's save and refuses a solitaire one.
TEST(LoadGame, ANetworkGameTakesOnlyANetworkGamesSave) {
    struct Case {
        u8 fileNetworked;
        bool loads;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        auto src = SavedFixture();
        src->header().Networked = c.fileNetworked;
        ASSERT_TRUE(WriteGameFiles(*src, "Game1"));
        auto g = MakeHeadlessGame(std::make_unique<MemoryFileStore>(Files(*src)));
        // The running game is a network game in both cases; only the file changes. This is the
        // reverse of the earlier bad-file case, where a solitaire game met a network save.
        g->header().Networked = 1;
        Front(*g).answers = {"Game1.KSD"};
        LoadGameBtnClick(*g);
        const auto msgs = Front(*g).Lines("message:");
        EXPECT_EQ(msgs.empty(), c.loads) << int(c.fileNetworked);
        // The new game has no town named Weimar, so the name tells whether the file's state was
        // really taken over, whatever the messages say.
        EXPECT_EQ(town(*g, 5).Name.Str() == "Weimar", c.loads);
        if (!c.loads) {
            EXPECT_NE(msgs[0].find("Game1.KSD is a solitaire game's save"), std::string::npos) << msgs[0];
        }
        // Loaded or refused, the game is still a network game afterwards: the accepted file brings
        // a 1 itself, and the refused one must not leave its 0 behind.
        EXPECT_EQ(g->header().Networked, 1);
    }
}

// A file longer than its block is read up to the block's size: what lies
// beyond is never read, however much of it there is, and the game loads as
// from the file cut at its block.
TEST(LoadGame, ALongerFileIsReadUpToItsBlock) {
    // One extra byte tries the exact boundary, and 1 << 20, about a million, a file much longer
    // than its block. Each of the three files is tried with both, because each has its own block
    // size.
    const struct {
        const char* file;
        std::size_t extra;
    } cases[] = {
        {"Game1.KSD", 1}, {"Game1.KSD", std::size_t{1} << 20},
        {"Game1.KSM", 1}, {"Game1.KSM", std::size_t{1} << 20},
        {"cnxn.KSC", 1},  {"cnxn.KSC", std::size_t{1} << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " and " + std::to_string(c.extra) + " bytes more");
        auto src = SavedFixture();
        auto b = *Files(*src).Get(c.file);
        // The extra bytes are 0xEE rather than zero, so any that got into the game would show in
        // the comparisons with src.
        b.resize(b.size() + c.extra, 0xEE);
        Files(*src).Put(c.file, b);
        auto g = MakeHeadlessGame(std::make_unique<MemoryFileStore>(Files(*src)));
        const FileResult r = LoadScenarioFiles(*g, "Game1");
        ASSERT_TRUE(r) << r.message;
        EXPECT_EQ(std::memcmp(&g->state, &src->state, kStateBytes), 0);
        EXPECT_EQ(std::memcmp(&g->map, &src->map, kMapBytes), 0);
        EXPECT_EQ(std::memcmp(&g->connections, &src->connections, kConnectionBytes), 0);
    }
}

TEST(DirectoryFiles, CaseInsensitiveNamesAndAtomicWrites) {
    namespace fs = std::filesystem;
    const fs::path dir = testing::TestWorkDir("files");
    {
        DirectoryFileStore files(dir.string());
        std::string err;
        const char a[] = "first";
        // sizeof counts the closing zero of the text, so "first" is written as 6 bytes and
        // "second" as 7.
        ASSERT_TRUE(files.Write("cnxn.KSC", a, sizeof a, err)) << err;
        const char b[] = "second";
        ASSERT_TRUE(files.Write("CNXN.ksc", b, sizeof b, err)) << err;
        int count = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            ++count;
            // The second write used other capitals but has to land in the existing file, which
            // keeps the name it was first given. As this loop sees the whole folder, a temporary
            // file left over from the writing would fail here too.
            EXPECT_EQ(e.path().filename(), "cnxn.KSC");
        }
        EXPECT_EQ(count, 1);
        std::vector<u8> got;
        ASSERT_TRUE(files.Read("Cnxn.Ksc", kConnectionBytes, got, err));
        // The last byte read is the closing zero, which is left off before comparing. The size
        // passed to Read is an upper limit, not a demand: 7 bytes are fine where 12000 are
        // allowed.
        EXPECT_EQ(std::string(got.begin(), got.end() - 1), "second");
        EXPECT_FALSE(files.Read("missing.KSD", kConnectionBytes, got, err));
        EXPECT_EQ(err, "not found");
        // A write into a directory that does not exist fails and says so.
        EXPECT_FALSE(files.Write("nowhere/Game1.KSD", a, sizeof a, err));
    }
    fs::remove_all(dir);
}

// A temporary folder, removed at the end: root/ holds the data folder
// root/data/, so that the data folder's parent is the test's own too.
struct TempFolders {
    // The name passed in gives each test its own folder, so tests that run side by side do not see
    // or remove each other's files.
    TempFolders(const char* what) {
        namespace fs = std::filesystem;
        root = testing::TestWorkSubDir("files", what);
        data = root / "data";
        fs::create_directories(data);
    }
    // The folder goes in the destructor, so it is also removed when an ASSERT leaves the test
    // early.
    ~TempFolders() { std::filesystem::remove_all(root); }
    std::filesystem::path root, data;
};

// Every file under a folder, with its size and bytes' sum: what a write
// anywhere in it would change.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Folders get a line too, with only their path, so a folder newly created by a refused
        // write also changes the listing.
        std::string line = fs::relative(e.path(), dir).string();
        if (e.is_regular_file()) {
            std::vector<u8> bytes;
            std::string err;
            DirectoryFileStore(e.path().parent_path().string())
                .Read(e.path().filename().string(), std::size_t{1} << 20, bytes, err);
            unsigned long sum = 0;
            // Multiplying by 31 makes the order of the bytes count: 1, 2 gives 33, while 2, 1
            // gives 63. A plain sum would be 3 for both.
            for (u8 b : bytes) sum = sum * 31 + b;
            line += " " + std::to_string(bytes.size()) + " " + std::to_string(sum);
        }
        out.push_back(line);
    }
    // The order in which a folder is walked is not defined, so without sorting two listings of the
    // same files could differ.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileNames, DamagedScenarioNamesAreRefusedAtLoadAndNoFileLeavesTheFolder) {
    TempFolders t("names");
    // The absolute path points inside root but outside the data folder. A file that escaped to it
    // would therefore appear in the listing and still be removed with the test's folder.
    const std::string absolute = (t.root / "abs").string();
    struct Case {
        const char* what;
        std::string name;   // the ScenarioName bytes
        int length;         // the length byte; -1: the name's length
    };
    const Case cases[] = {
        {"a way up", "../x", -1},
        {"an absolute name", absolute, -1},
        {"a folder", "a/b", -1},
        {"a name of 255 bytes", std::string(79, 'J'), 255},
        {"bytes above 127", "J\xE9na\xFF", -1},
        {"a backslash", "..\\x", -1},
        {"a space", "Jena 2", -1},
    };
    for (const auto& c : cases) {
        // The friend's save, written into the data folder.
        {
            auto src = testing::MakeFixtureGame();
            src->header().ScenarioName.Set(c.name);
            // The length byte goes in after Set, which writes a length of its own. The record then
            // claims 255 characters over a text of 79.
            if (c.length >= 0) src->header().ScenarioName.Length = static_cast<u8>(c.length);
            src->files = nullptr;
            DirectoryFileStore store(t.data.string());
            src->files = &store;
            // Writing succeeds even with a damaged ScenarioName, as the name typed for the save is
            // a good one. The check that this test is about belongs to loading.
            ASSERT_TRUE(WriteGameFiles(*src, "Game1")) << c.what;
            // The store is declared after src and is destroyed first, so the pointer to it is
            // taken away before it is left hanging.
            src->files = nullptr;
        }
        // The listing is taken after the save is written and covers root, not only data: "../x"
        // would end up beside the data folder, where a listing of data alone could not show it.
        const auto before = Listing(t.root);
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(t.data.string()));
        g->header().ScenarioName.Set("Jena");
        static int historyLoads;
        historyLoads = 0;
        g->hooks.LoadHistoryForGame = [](Game&) { ++historyLoads; };
        Front(*g).answers = {"Game1.KSD"};
        LoadGameBtnClick(*g);
        const auto msgs = Front(*g).Lines("message:");
        ASSERT_EQ(msgs.size(), 1u) << c.what;
        EXPECT_NE(msgs[0].find("The game was not loaded: Game1.KSD is damaged: header: ScenarioName"),
                  std::string::npos)
            << c.what << ": " << msgs[0];
        EXPECT_EQ(g->header().ScenarioName.Str(), "Jena") << c.what;
        // The history files are named after the scenario, so the hook must not run with a name
        // that was refused.
        EXPECT_EQ(historyLoads, 0) << c.what;
        // The history files such a name would form are refused by the
        // store itself, whoever asks.
        for (const char* suffix : {"F.his", "C.his"}) {
            const std::string file = c.name + suffix;
            // The rule for scenario names is stricter than the store's. Bytes above 127 are
            // refused in a ScenarioName, while a file called B\xE4ren.KSD is accepted in the next
            // test, so names that the store allows are passed over here.
            if (IsPlainFileName(file)) continue;
            std::string err;
            const u8 bytes[] = {1, 2, 3};
            EXPECT_FALSE(g->files->Write(file, bytes, sizeof bytes, err)) << c.what;
            EXPECT_EQ(err, kNotPlainName) << c.what;
        }
        EXPECT_EQ(Listing(t.root), before) << c.what;
    }
}

TEST(FileNames, TheDirectoryStoreTakesOnlyPlainNames) {
    TempFolders t("plain");
    const auto before = Listing(t.root);
    DirectoryFileStore store(t.data.string());
    // The string with a zero byte in it is given its length of 3, since otherwise it would end at
    // the zero and be tried as the harmless "a". Backslashes are refused as well, though on a Unix
    // system they are ordinary characters in a file name.
    const std::string refused[] = {
        "../x", (t.root / "abs").string(), "a/b", "", std::string(255, 'a'), ".", "..",
        "..\\x", std::string("a\0b", 3), "/",
    };
    const u8 bytes[] = {1, 2, 3};
    for (const auto& name : refused) {
        std::string err;
        std::vector<u8> got;
        EXPECT_FALSE(IsPlainFileName(name)) << name;
        EXPECT_FALSE(store.Resolve(name)) << name;
        EXPECT_FALSE(store.Write(name, bytes, sizeof bytes, err)) << name;
        // Read and Write have to give the same reason. For Read this also keeps a forbidden name
        // apart from one that is simply missing, which gives "not found".
        EXPECT_EQ(err, kNotPlainName) << name;
        EXPECT_FALSE(store.Read(name, kConnectionBytes, got, err)) << name;
        EXPECT_EQ(err, kNotPlainName) << name;
        EXPECT_FALSE(store.Exists(name)) << name;
        // The memory store refuses the same names.
        MemoryFileStore memory;
        // A new memory store for each name keeps the check of its empty list independent of the
        // names before. Tests that run on the memory store thus meet the same rule as a game on
        // disk.
        EXPECT_FALSE(memory.Write(name, bytes, sizeof bytes, err)) << name;
        EXPECT_TRUE(memory.Names().empty()) << name;
    }
    EXPECT_EQ(Listing(t.root), before);
    // Plain names, Latin-1 ones and the longest among them, are files of
    // the folder.
    for (const std::string& name : {std::string("Jena.KSD"), std::string("B\xE4ren.KSD"),
                                   std::string(kMaxPlainFileName, 'a'), std::string("..x")}) {
        std::string err;
        // "..x" only begins like the way up and is an ordinary name, so the rule must compare the
        // whole name with ".." and not search for dots. The name of kMaxPlainFileName letters lies
        // exactly on the limit.
        EXPECT_TRUE(store.Write(name, bytes, sizeof bytes, err)) << name << ": " << err;
        EXPECT_TRUE(std::filesystem::is_regular_file(t.data / name)) << name;
    }
}

// The directory store's Write refuses a name with a folder in it, as the test above shows, so a
// path chosen by the player cannot simply be handed on to it. Saving has to deal with the folder
// separately, for one below the data folder and for one elsewhere.
TEST(FileNames, SavesInTheFoldersThePlayerChoosesStillWork) {
    TempFolders t("chosen");
    std::filesystem::create_directories(t.data / "saves");
    std::filesystem::create_directories(t.root / "elsewhere");
    struct Case {
        std::string chosen;
        std::filesystem::path ksd, ksm;
    };
    const Case cases[] = {
        {"Game1.KSD", t.data / "Game1.KSD", t.data / "Game1.KSM"},
        {"saves/Game2.ksd", t.data / "saves" / "Game2.KSD", t.data / "saves" / "Game2.KSM"},
        {(t.root / "elsewhere" / "Game3").string(), t.root / "elsewhere" / "Game3.KSD",
         t.root / "elsewhere" / "Game3.KSM"},
    };
    for (const auto& c : cases) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(t.data.string()));
        {
            auto src = testing::MakeFixtureGame();
            // The game needs the directory store but the fixture's contents, so the state and map
            // are copied over as whole blocks. The town is named afterwards, because the copy
            // would wipe the name out.
            std::memcpy(&g->state, &src->state, kStateBytes);
            std::memcpy(&g->map, &src->map, kMapBytes);
        }
        town(*g, 5).Name.Set("Weimar");
        Front(*g).answers = {c.chosen};
        SaveGameBtnClick(*g);
        EXPECT_TRUE(Front(*g).Lines("message:").empty()) << c.chosen;
        EXPECT_TRUE(std::filesystem::is_regular_file(c.ksd)) << c.chosen;
        EXPECT_TRUE(std::filesystem::is_regular_file(c.ksm)) << c.chosen;
        // The connection file is the data folder's, whatever the folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(t.data / "cnxn.KSC")) << c.chosen;

        // A new game on the same folder has nothing but the files on disk, so the name Weimar must
        // come from there.
        auto again = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(t.data.string()));
        // Loading gets the name of an existing file, so Game3 is completed to Game3.KSD.
        // "saves/Game2.ksd" stays as typed, although the file on disk ends in capitals; the match
        // without regard to case has to work in a chosen folder too.
        Front(*again).answers = {std::filesystem::path(c.chosen).has_extension() ? c.chosen
                                                                                 : c.chosen + ".KSD"};
        LoadGameBtnClick(*again);
        EXPECT_TRUE(Front(*again).Lines("message:").empty()) << c.chosen;
        EXPECT_EQ(town(*again, 5).Name.Str(), "Weimar") << c.chosen;
    }
}

TEST(ConnectionFile, TheWholeTableSurvivesSaveAndLoadByteForByte) {
    TempFolders t("cnxn");
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(t.data.string()));
    {
        auto src = testing::MakeFixtureGame();
        std::memcpy(&g->state, &src->state, kStateBytes);
        std::memcpy(&g->map, &src->map, kMapBytes);
    }
    // The table has 1500 records of 8 bytes, 12000 in all, and this is the last one. A table cut
    // short by even one byte would lose part of it.
    TConnectionRec& last = connection(*g, 1500);
    last.TownA = 3;
    last.TownB = 4;
    last.Kind = 0xAB02;   // the high byte is the table's last
    connection(*g, 1).Kind = 1;
    Front(*g).answers = {"Game1.KSD"};
    SaveGameBtnClick(*g);
    std::vector<u8> first;
    std::string err;
    ASSERT_TRUE(DirectoryFileStore(t.data.string()).Read("cnxn.KSC", kConnectionBytes, first, err)) << err;
    ASSERT_EQ(first.size(), kConnectionBytes);
    EXPECT_EQ(std::memcmp(first.data(), &g->connections, kConnectionBytes), 0);

    auto again = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(t.data.string()));
    // The answers are used in order: the first by the load, the second by the save further down.
    // Game2 is a new name, so no question comes in between.
    Front(*again).answers = {"Game1.KSD", "Game2.KSD"};
    LoadGameBtnClick(*again);
    ASSERT_TRUE(Front(*again).Lines("message:").empty());
    EXPECT_EQ(connection(*again, 1500).Kind, 0xAB02);
    EXPECT_EQ(std::memcmp(&again->connections, &g->connections, kConnectionBytes), 0);
    SaveGameBtnClick(*again);
    std::vector<u8> second;
    ASSERT_TRUE(DirectoryFileStore(t.data.string()).Read("cnxn.KSC", kConnectionBytes, second, err)) << err;
    // Loading and saving again must give back the same bytes. Anything lost or changed on the way
    // would otherwise build up from one save to the next.
    EXPECT_EQ(second, first);

    // A connection file of the older length, 11999 bytes, is still read.
    first.resize(kConnectionFileBytes);
    ASSERT_TRUE(DirectoryFileStore(t.data.string()).Write("cnxn.KSC", first.data(), first.size(), err));
    auto older = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(t.data.string()));
    ASSERT_TRUE(LoadScenarioFiles(*older, "Game1"));
    EXPECT_EQ(connection(*older, 1500).Kind, 0x0002);
}

}  // namespace
}  // namespace korvanne
