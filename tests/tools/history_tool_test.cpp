// korvanne-history, the compiler of the starting plan rows: it makes its
// output folder, with the folders above it, or says in words why it cannot,
// naming the folder; a history file it cannot write is named by its whole
// path.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/campaign_runner.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(KORVANNE_BINARY_DIR) / "tools/korvanne-history/korvanne-history";
const fs::path kSource = fs::path(KORVANNE_SOURCE_DIR) / "scenarios/history/Jena.plans";
const fs::path kData = KORVANNE_DATA_DIR;

struct ToolRun {
    int status = -1;
    std::string err;
};

ToolRun History(const fs::path& outDir, const fs::path& scratch, const fs::path& source = kSource) {
    const fs::path err = scratch / "stderr.txt";
    const std::string cmd = "'" + kProgram.string() + "' '" + source.string() + "' '" + outDir.string() + "' 2> '" +
                            err.string() + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing::ReadText(err)};
}

TEST(HistoryTool, AMissingOutputFolderIsMadeWithTheFoldersAboveIt) {
    const fs::path dir = testing::TestWorkDir("tools");
    const fs::path out = dir / "new" / "history";
    const ToolRun r = History(out, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The files are those the build compiles from the same source.
    for (const char* name : {"JenaF.his", "JenaC.his"})
        EXPECT_EQ(testing::ReadText(out / name), testing::ReadText(kData / name)) << name;
}

TEST(HistoryTool, AnOutputFolderThatCannotBeMadeIsNamedWithTheReason) {
    const fs::path dir = testing::TestWorkDir("tools");
    std::ofstream(dir / "a-file") << "not a folder";
    fs::create_directories(dir / "taken");
    fs::create_directories(dir / "taken" / "JenaF.his");
    const struct {
        const char* what;
        fs::path out;
        std::string words;
    } cases[] = {
        {"under a file", dir / "a-file" / "history",
         (dir / "a-file" / "history").string() + ": the output folder cannot be made: not a directory\n"},
        {"a file itself", dir / "a-file", (dir / "a-file").string() + ": the output folder cannot be made: not a directory\n"},
        {"a name longer than a folder's", dir / std::string(300, 'x'),
         (dir / std::string(300, 'x')).string() + ": the output folder cannot be made: file name too long\n"},
        {"a folder in a history file's place", dir / "taken",
         (dir / "taken" / "JenaF.his").string() + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = History(c.out, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, c.words.size()), c.words);
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "a-file"));
    EXPECT_FALSE(fs::exists(dir / "taken" / "JenaC.his"));
}

// A word of the source the compiler refuses is quoted as the scenario
// compiler quotes its sources: each byte that prints nothing (a terminal's
// escape, a control character, a byte that is no part of a character) is
// named in hex, never written to the terminal.
TEST(HistoryTool, BytesOfTheSourceThatPrintNothingAreNamedInHex) {
    const fs::path dir = testing::TestWorkDir("tools");
    const fs::path source = dir / "Jena.plans";
    const struct {
        const char* what;
        std::string line;
        std::string says;   // after "SOURCE: line 1: "
    } cases[] = {
        {"a terminal's escape first", "\x1b[2Jfrance plan 1 stage 1",
         "a row starts with france or prussia, not the byte 0x1B + \"[2Jfrance\""},
        {"a bell in a keyword", "france plan 1 stage 1 att\x07" "ack 3",
         "unknown keyword \"att\" + the byte 0x07 + \"ack\""},
        {"a byte of no character", "france plan 1 stage 1 hold\xff",
         "\"hold\" + the byte 0xFF needs a number"},
        {"a printable word as it was", "france plan 1 stage 1 défense 3", "unknown keyword \"défense\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(source, std::ios::binary) << c.line << "\n";
        const ToolRun r = History(dir / "out", dir, source);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, source.string() + ": line 1: " + c.says + "\n");
    }
}

}  // namespace
}  // namespace korvanne
