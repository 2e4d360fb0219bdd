// The scenario compiler: the three scenarios compile to files of the exact
// sizes, load through the game's own loader, survive a dump and rebuild byte
// for byte, and malformed sources are refused with their place named.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/route.h"
#include "engine/validate.h"
#include "tests/support/campaign_runner.h"
#include "tools/korvanne-scenario/geometry.h"
#include "tools/korvanne-scenario/scenario.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;
namespace sc = korvanne::scenario;

// The images the build compiled, taken as the reference the tests compare with. The tests below
// read this folder and write their own results to work folders or to memory.
const fs::path kData = KORVANNE_DATA_DIR;
const fs::path kSources = fs::path(KORVANNE_SOURCE_DIR) / "scenarios";
// Each stem names a scenario's two images, KSD and KSM, and is also the ScenarioName held in its
// header. cnxn.KSC is shared by the three scenarios, so it is listed apart wherever the images are
// walked.
const char* kStems[] = {"Jena", "1806", "Scharn"};

// A file that cannot be opened reads as an empty vector with no error of its own; a caller then
// sees it as a mismatch with the bytes it expected.
std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps the offsets in the string equal to the bytes of the file. ExpectRefused works
// out lines and columns from these offsets, so no newline may be translated on the way in.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes as the function returns, so a Build called next reads
// the finished text and not a part still in a buffer.
void WriteText(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

// A fresh empty directory of the running test's own (named after the test):
// tests that run side by side never empty each other's.
fs::path TempDir(const std::string& name) { return testing::TestWorkSubDir("scenario", name); }

// Puts the errors one to a line, for failure messages and for tests that look for a phrase in
// whichever error holds it. Warnings are left out; a test about them must read d.warnings.
std::string Joined(const sc::Diagnostics& d) {
    std::string s;
    for (auto& e : d.errors) s += e + "\n";
    return s;
}

TEST(ScenarioFiles, TheBuildWritesEveryFileAtItsExactSize) {
    for (const char* stem : kStems) {
        // This form of file_size throws when the file is missing, so an absent image fails the
        // test too, though not through the comparison.
        EXPECT_EQ(fs::file_size(kData / (std::string(stem) + ".KSD")), kStateBytes) << stem;
        EXPECT_EQ(fs::file_size(kData / (std::string(stem) + ".KSM")), kMapBytes) << stem;
    }
    EXPECT_EQ(fs::file_size(kData / "cnxn.KSC"), kConnectionBytes);
}

TEST(ScenarioFiles, CompilingTheSourcesAgainGivesTheSameBytes) {
    sc::Diagnostics d;
    // Compiles in memory and writes nothing; the images come back with their names and bytes.
    auto images = sc::CompileSources(kSources, d);
    ASSERT_TRUE(d.Ok()) << Joined(d);
    // Three scenarios with a KSD and a KSM each, and the one cnxn.KSC: 3 x 2 + 1 = 7. The count is
    // asserted before the loop, because a loop over too few images would pass without comparing
    // the rest.
    ASSERT_EQ(images.size(), 7u);
    for (const sc::Image& i : images) EXPECT_EQ(i.bytes, ReadAll(kData / i.name)) << i.name;
}

TEST(ScenarioFiles, DumpThenBuildReproducesEveryFile) {
    const fs::path dumps = TempDir("dumps");
    const fs::path rebuilt = TempDir("rebuilt");
    // The same seven names as the build writes: the shared connections first, then two for each
    // stem.
    std::vector<std::string> names = {"cnxn.KSC"};
    for (const char* stem : kStems) {
        names.push_back(std::string(stem) + ".KSD");
        names.push_back(std::string(stem) + ".KSM");
    }
    for (const std::string& n : names) {
        std::string text, error;
        ASSERT_TRUE(sc::DumpImage(n, ReadAll(kData / n), text, error)) << error;
        // The dump keeps the image's full name and adds .toml, as in Jena.KSD.toml. The stem alone
        // would not do, for Jena.KSD and Jena.KSM would then write over each other.
        WriteText(dumps / (n + ".toml"), text);
    }
    sc::Diagnostics d;
    // Build takes a folder of dumps as it takes a folder of sources. It runs once, after the loop,
    // so that the seven dumps are all in place when it reads the folder.
    ASSERT_TRUE(sc::Build(dumps, rebuilt, d)) << Joined(d);
    for (const std::string& n : names) EXPECT_EQ(ReadAll(rebuilt / n), ReadAll(kData / n)) << n;
}

TEST(ScenarioFiles, EachScenarioLoadsThroughTheGameAndSavesTheSameBytes) {
    for (const char* stem : kStems) {
        // A new game for each stem, so that nothing left by the scenario before can hide a field
        // the loader fails to set.
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData.string()));
        auto r = LoadScenarioFiles(*g, stem);
        ASSERT_TRUE(r.ok) << stem << ": " << r.message;
        // The validators return an optional holding the problem found, so having no value is the
        // good result.
        EXPECT_FALSE(ValidateState(g->state).has_value()) << stem;
        EXPECT_FALSE(ValidateMap(g->map).has_value()) << stem;
        EXPECT_FALSE(ValidateConnections(g->connections).has_value()) << stem;
        EXPECT_EQ(g->header().ScenarioName.Str(), stem);

        MemoryFileStore saved;
        // From here the game saves to memory, which keeps the reference folder untouched. The game
        // is given the address of a local, so saved has to live until WriteGameFiles has returned.
        g->files = &saved;
        ASSERT_TRUE(WriteGameFiles(*g, stem).ok) << stem;
        // Get gives a null pointer for a file that was not saved, so this is asserted before the
        // pointer is followed on the next line.
        ASSERT_NE(saved.Get(std::string(stem) + ".KSD"), nullptr) << stem;
        EXPECT_EQ(*saved.Get(std::string(stem) + ".KSD"), ReadAll(kData / (std::string(stem) + ".KSD"))) << stem;
        ASSERT_NE(saved.Get(std::string(stem) + ".KSM"), nullptr) << stem;
        EXPECT_EQ(*saved.Get(std::string(stem) + ".KSM"), ReadAll(kData / (std::string(stem) + ".KSM"))) << stem;
        ASSERT_NE(saved.Get("cnxn.KSC"), nullptr) << stem;
        EXPECT_EQ(*saved.Get("cnxn.KSC"), ReadAll(kData / "cnxn.KSC")) << stem;
    }
}

// Terrain, rivers and roads are one geography; only the control of the
// hexes belongs to each scenario.
bool SameGeography(const TMapGrid& m1, const TMapGrid& m2) {
    for (int x = 0; x < kMapCols; ++x)
        for (int y = 0; y < kMapRows; ++y) {
            // Copies are compared, so clearing Control does not change either game's map. Setting
            // it to the same value in both takes it out of the comparison, while the memcmp covers
            // the rest of the cell, including a field added to TMapCell later.
            TMapCell a = m1.Cells[x][y], b = m2.Cells[x][y];
            a.Control = b.Control = 0;
            if (std::memcmp(&a, &b, sizeof a) != 0) return false;
        }
    return true;
}

// The places the rules name by number hold the towns chosen for them, on the
// same hex in every scenario.
TEST(ScenarioFiles, FixedTownsAndTheStartOfEachScenario) {
    // Town numbers count from 1. The names stand here in UTF-8 and have to be turned into Latin-1
    // before they are compared with the game's records.
    const std::pair<int, const char*> fixed[] = {{12, "Berlin"}, {20, "Küstrin"}, {22, "Magdeburg"},
                                                 {31, "Jena"}, {43, "Naumburg"}, {54, "Leipzig"},
                                                 {57, "Wittenberg"}, {59, "Spandau"}, {79, "Torgau"},
                                                 {82, "Dessau"}};
    // What differs between the scenarios: the last day of October 1806 and whether the Russian
    // rules are on offer. The start date and the end month are the same for the three and are
    // checked as plain numbers below.
    struct Expect {
        const char* stem;
        int endDay;
        bool russians;
    } expects[] = {{"Jena", 15, false}, {"1806", 30, false}, {"Scharn", 30, true}};
    // Jena serves as the yardstick for town places and geography. It also comes up in the loop,
    // where it is compared with a second load of itself.
    auto first = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData.string()));
    ASSERT_TRUE(LoadScenarioFiles(*first, "Jena").ok);
    for (const Expect& e : expects) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData.string()));
        ASSERT_TRUE(LoadScenarioFiles(*g, e.stem).ok);
        for (auto [n, name] : fixed) {
            std::string latin1;
            // The game holds names in Latin-1, one byte a letter: Küstrin is 8 bytes in this
            // source but 7 in the town's record, so comparing the two directly would fail.
            sc::ToLatin1(name, latin1);
            EXPECT_EQ(town(*g, n).Name.Str(), latin1) << e.stem << " town " << n;
        }
        for (int t = 1; t <= kTowns; ++t) {
            EXPECT_EQ(int{town(*g, t).X}, int{town(*first, t).X}) << e.stem << " town " << t;
            EXPECT_EQ(int{town(*g, t).Y}, int{town(*first, t).Y}) << e.stem << " town " << t;
        }
        EXPECT_TRUE(SameGeography(g->map, first->map)) << e.stem;
        const TGameHeader& h = g->header();
        EXPECT_EQ(int{h.StartYear}, 1806);
        EXPECT_EQ(int{h.StartMonth}, 10);
        EXPECT_EQ(int{h.StartDay}, 8);
        EXPECT_EQ(int{h.StartPeriod}, kMorning);
        EXPECT_EQ(int{h.EndMonth}, 10);
        EXPECT_EQ(int{h.EndDay}, e.endDay);
        // Entries 0 and 3 of RuleAvailable go together: both are 1 in Scharn and both are 0 in
        // Jena and 1806.
        EXPECT_EQ(g->state.Tail.RuleAvailable[0], e.russians ? 1 : 0) << e.stem;
        EXPECT_EQ(g->state.Tail.RuleAvailable[3], e.russians ? 1 : 0) << e.stem;
        // Berlin lies beyond the Elbe and Magdeburg does not, which gives one town for each value
        // of the flag.
        EXPECT_EQ(town(*g, 12).BeyondElbe, 1);
        EXPECT_EQ(town(*g, 22).BeyondElbe, 0);
    }
}

// Every town can be reached from Berlin along the roads in at most 50 steps,
// the longest route the game searches.
TEST(ScenarioFiles, TheRoadNetJoinsEveryTownWithinOneRoute) {
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData.string()));
    ASSERT_TRUE(LoadScenarioFiles(*g, "1806").ok);
    // Hexes count from 1, so the table has one column and one row more than the map and index 0
    // stays unused. A value of -1 marks a hex not reached yet.
    int steps[kMapCols + 1][kMapRows + 1];
    for (auto& col : steps)
        for (int& s : col) s = -1;
    // A breadth-first walk from Berlin: the list is both the queue and the record of hexes seen,
    // and i marks how far it has been worked through. Hexes are taken in order of distance, so the
    // first count written for a hex is its shortest.
    std::vector<sc::Hex> todo{{town(*g, 12).X, town(*g, 12).Y}};
    steps[todo[0].x][todo[0].y] = 0;
    for (std::size_t i = 0; i < todo.size(); ++i) {
        // Taken as a copy, since the push_back below may move the vector's storage and leave a
        // reference pointing at nothing.
        const sc::Hex h = todo[i];
        // Cells counts from 0 and hexes from 1, so Berlin's hex (32, 3) is Cells[31][2].
        // Directions are shifted by one in the same way: direction 1 is Road[0].
        const TMapCell& c = g->map.Cells[h.x - 1][h.y - 1];
        for (int d = 1; d <= 6; ++d) {
            if (!c.Road[d - 1]) continue;
            const sc::Hex n = sc::Neighbour(h, d);
            // A hex that has a count is left alone, which keeps the shortest count and ends the
            // walk on a road that runs in a circle. The lookup relies on road flags leading only
            // to hexes on the map.
            if (steps[n.x][n.y] >= 0) continue;
            steps[n.x][n.y] = steps[h.x][h.y] + 1;
            todo.push_back(n);
        }
    }
    for (int t = 1; t <= kTowns; ++t) {
        const int s = steps[town(*g, t).X][town(*g, t).Y];
        // Both bounds are needed: a town not reached holds -1, which would pass the upper limit of
        // 50.
        EXPECT_GE(s, 0) << town(*g, t).Name.Str() << " has no road to Berlin";
        EXPECT_LE(s, 50) << town(*g, t).Name.Str();
    }
}

// The game's own route search: every town reaches its side's heart along
// roads its side holds (Berlin for Prussia, the centre of operations for
// France), and every corps headquarters reaches its army's centre.
TEST(ScenarioFiles, TheGamesRoutesJoinTownsAndHeadquarters) {
    for (const char* stem : kStems) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData.string()));
        ASSERT_TRUE(LoadScenarioFiles(*g, stem).ok);
        const TTownRec berlin = town(*g, 12);
        // Army 1 is the French one, and its Centre is a town number, not a hex, so the town has to
        // be looked up to get the goal's place.
        const TTownRec frenchCentre = town(*g, army(*g, 1).Centre);
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec r = town(*g, t);
            // A town held by neither side has no heart to reach and no roads of its own side to
            // follow, so it is passed over.
            if (r.Owner == kNoSide) continue;
            const TTownRec goal = r.Owner == kPrussia ? berlin : frenchCentre;
            const int len = CommunicationRoute(*g, r.X, r.Y, goal.X, goal.Y, r.Owner);
            EXPECT_LE(len, 50) << stem << ": " << r.Name.Str() << " to " << goal.Name.Str();
        }
        for (int k = 1; k <= kCorps; ++k) {
            const TCorpsRec c = corps(*g, k);
            if (!c.Active) continue;
            const TTownRec centre = town(*g, army(*g, c.Army).Centre);
            // This search leaves its answer in g->route instead of returning it here. The next
            // search writes to the same place, so RouteFound is read before the loop goes on.
            HeadquartersRoute(*g, c.X, c.Y, centre.X, centre.Y, c.Side);
            EXPECT_EQ(int{g->route.RouteFound}, 1) << stem << ": corps " << c.Name.Str();
        }
    }
}

// ---------------------------------------------------------------------------
// Malformed sources

struct Malformed {
    // Goes into the trace, so a failure inside ExpectRefused tells which case it came from.
    const char* what;
    const char* file;     // the source file changed
    // Has to occur in the file at least once, or the case fails before anything is built. The text
    // may run over several lines, which lets a case tie a common key such as hex to one town.
    const char* from;     // text replaced (every occurrence)
    const char* to;
    const char* errorFile;   // the file the error names
    // Looked for in the file as it stands after the change, and the first match counts. A marker
    // may span lines to single out its place; only the point where it starts matters.
    const char* at;          // text on the line the error names; the column is where it starts
    const char* message;     // part of the message
};

// Copies the sources, changes one file and builds; the build must fail,
// name the place and write nothing.
void ExpectRefused(const Malformed& c, const fs::path& sources) {
    // The folder handed in is changed for good, so each call needs a fresh copy of the sources and
    // must not be given the real ones.
    SCOPED_TRACE(c.what);
    const fs::path out = TempDir("refused-out");
    std::string text = ReadText(sources / c.file);
    const std::string from = c.from, to = c.to;
    // An assertion that fails here leaves this function only; the caller's loop goes on to its
    // next case.
    ASSERT_NE(text.find(from), std::string::npos) << "the case's text is not in " << c.file;
    // The search goes on behind the text just put in. Several replacements hold the text they
    // replace, such as the Davout case that adds a salary line after the name; searching from p
    // again would find it without end.
    for (std::size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    WriteText(sources / c.file, text);

    sc::Diagnostics d;
    EXPECT_FALSE(sc::Build(sources, out, d));
    // TempDir hands the folder over empty, so anything in it now was written by the refused build.
    EXPECT_TRUE(fs::is_empty(out)) << "files were written";

    // Where the error must point: the first line of the named file holding
    // the marker text, and the column where that text starts.
    const std::string errorText = ReadText(sources / c.errorFile);
    const std::size_t pos = errorText.find(c.at);
    ASSERT_NE(pos, std::string::npos) << "marker not found";
    const int line = 1 + static_cast<int>(std::count(errorText.begin(), errorText.begin() + pos, '\n'));
    // The line starts just behind the last newline before the marker, or at 0 on the first line.
    // With that newline at offset 9 and the marker at 14, lineStart is 10 and the column is 5. The
    // column counts bytes, so a ü ahead of the marker would count as two.
    const std::size_t lineStart = errorText.rfind('\n', pos) == std::string::npos ? 0 : errorText.rfind('\n', pos) + 1;
    const int column = static_cast<int>(pos - lineStart) + 1;
    const std::string where = std::string(c.errorFile) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    bool found = false;
    // The place must open the message and the expected words must stand in that same message.
    // Other errors beside it are allowed, since one change can upset several checks.
    for (const std::string& e : d.errors)
        if (e.rfind(where, 0) == 0 && e.find(c.message) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "expected " << where << "..." << c.message << "\ngot:\n" << Joined(d);
}

fs::path CopyOfSources(const std::string& name) {
    const fs::path dir = TempDir(name);
    // Takes only the .toml and .txt files lying directly in the folder; subfolders are not
    // entered. TempDir empties the target first, so reusing a name drops the changes the case
    // before it made.
    for (auto& e : fs::directory_iterator(kSources))
        if (e.path().extension() == ".toml" || e.path().extension() == ".txt") fs::copy_file(e.path(), dir / e.path().filename());
    return dir;
}

TEST(ScenarioCompiler, MalformedSourcesAreRefusedWithTheirPlace) {
    // Lengths count Latin-1 bytes: Hildburghausen has 14 letters, and four ü make 18, although
    // they take 22 bytes in the UTF-8 source. The column 4294967328 is 2^32 + 32 and would become
    // Berlin's own column 32 if cut to 32 bits. The hexside column 2147483647 is the largest
    // 32-bit signed number, refused as badly written, while 43,9999 is well formed and refused for
    // leaving the map.
    const Malformed cases[] = {
        {"an unknown key", "forces.toml", "name = \"Davout\"\n", "name = \"Davout\"\nsalary = 3\n",
         "forces.toml", "salary = 3", "unknown key \"salary\""},
        {"a name too long", "forces.toml", "name = \"Morand\"", "name = \"Morand the Unstoppable Man\"",
         "forces.toml", "\"Morand the Unstoppable Man\"", "is 26 bytes long, at most 21 fit"},
        {"an umlaut counts one byte: 18 letters with ü do not fit 17", "geography.toml",
         "name = \"Hildburghausen\"", "name = \"Hildburghausenüüüü\"", "geography.toml",
         "\"Hildburghausenüüüü\"", "is 18 bytes long, at most 17 fit"},
        {"a town not on a town hex", "geography.toml", "name = \"Berlin\"\nhex = [32, 3]",
         "name = \"Berlin\"\nhex = [33, 3]", "geography.toml", "[33, 3]", "a town needs a town hex"},
        {"a corps of 13 divisions", "forces.toml", "corps = \"I\"\n", "corps = \"Cav\"\n", "forces.toml",
         "[[corps]]\nname = \"Cav\"", "has 13 divisions, at most 12"},
        {"an unknown leader", "forces.toml", "leader = \"Soult\"", "leader = \"Soul\"", "forces.toml",
         "\"Soul\"", "unknown leader \"Soul\""},
        {"a Russian corps without its option", "1806.toml", "name = \"Rus\"\nat = \"Küstrin\"\narrival = 250",
         "name = \"Rus\"\nat = \"Küstrin\"\narrival = 12", "1806.toml", "12\n\n# Tauentzien",
         "arrive only by their optional rule"},
        {"thresholds not nested", "1806.toml", "france = { marginal = 20, campaign = 60",
         "france = { marginal = 70, campaign = 60", "1806.toml", "{ marginal = 70", "marginal <= campaign <= decisive"},
        {"a town owned against its hex", "jena.toml", "name = \"Dresden\"\nowner = \"Prussia\"",
         "name = \"Dresden\"\nowner = \"France\"", "jena.toml", "\"France\"\nsupplies = 100\ndice = 8", "but its hex is controlled by 2"},
        {"a river leaving the map", "geography.toml", "name = \"Oder\"\nsides = [\n",
         "name = \"Oder\"\nsides = [\n  \"43,5 SE\",\n", "geography.toml", "\"43,5 SE\"", "leaves the map"},
        {"a river hexside off the map's corner", "geography.toml", "name = \"Oder\"\nsides = [\n",
         "name = \"Oder\"\nsides = [\n  \"2147483647,5 NE\",\n", "geography.toml",
         "\"2147483647,5 NE\"", "a hexside is written \"column,row DIRECTION\""},
        {"a river hexside with a row past the map", "geography.toml", "name = \"Oder\"\nsides = [\n",
         "name = \"Oder\"\nsides = [\n  \"43,9999 S\",\n", "geography.toml", "\"43,9999 S\"",
         "leaves the map"},
        {"a river hexside with a sign", "geography.toml", "name = \"Oder\"\nsides = [\n",
         "name = \"Oder\"\nsides = [\n  \"-1,5 N\",\n", "geography.toml", "\"-1,5 N\"",
         "a hexside is written \"column,row DIRECTION\""},
        {"a column beyond 32 bits that wraps onto the map", "geography.toml",
         "name = \"Berlin\"\nhex = [32, 3]", "name = \"Berlin\"\nhex = [4294967328, 3]",
         "geography.toml", "[4294967328, 3]", "is off the map"},
        {"a scenario name that leaves the folder", "1806.toml", "name = \"1806\"",
         "name = \"../1806\"", "1806.toml", "\"../1806\"", "must be letters and digits only"},
        {"a 97th division", "forces.toml", "# Division slots", "[[division]]\nunused = true\n# Division slots",
         "forces.toml", "[[division]]",
         "97 divisions, 96 are needed"},
    };
    for (const Malformed& c : cases) ExpectRefused(c, CopyOfSources("malformed"));
}

// A name or key that holds a byte printing nothing is quoted with that byte
// named as the hex layers name theirs, never raw: a message shows what the
// source holds.
TEST(ScenarioCompiler, AQuotedNameShowsEachByteThatPrintsNothingByItsValue) {
    // The doubled backslash puts a TOML escape into the file, so the source stays plain text and
    // the odd byte appears only once the parser has read it. Markers are therefore written with
    // the escape and messages with the decoded value. In the Morand case the name has 6 letters, 2
    // control bytes and 16 more characters, which makes the 24 of the message.
    const Malformed cases[] = {
        {"a NUL in the scenario's name", "jena.toml", "name = \"Jena\"", "name = \"Je\\u0000na\"", "jena.toml",
         "\"Je\\u0000na\"", "ScenarioName \"Je\" + the byte 0x00 + \"na\" must be letters and digits only"},
        {"a tab and a bell in a leader's name", "forces.toml", "leader = \"Soult\"", "leader = \"So\\tu\\u0007lt\"",
         "forces.toml", "\"So\\tu\\u0007lt\"",
         "unknown leader \"So\" + the byte 0x09 + \"u\" + the byte 0x07 + \"lt\""},
        {"a DEL and a C1 control in a name too long", "forces.toml", "name = \"Morand\"",
         "name = \"Morand\\u007f\\u0085 the Unstoppable\"", "forces.toml", "\"Morand\\u007f",
         "\"Morand\" + the byte 0x7F + the byte 0x85 + \" the Unstoppable\" is 24 bytes long, at most 21 fit"},
        {"an escape in an unknown key", "forces.toml", "name = \"Davout\"\n",
         "name = \"Davout\"\n\"sal\\u001bary\" = 3\n", "forces.toml", "\"sal\\u001bary\" = 3",
         "unknown key \"sal\" + the byte 0x1B + \"ary\""},
        {"a NUL in a town's name, beside a letter of Latin-1", "1806.toml", "at = \"K\u00fcstrin\"",
         "at = \"K\u00fcs\\u0000trin\"", "1806.toml", "\"K\u00fcs\\u0000trin\"",
         "unknown town \"K\u00fcs\" + the byte 0x00 + \"trin\""},
    };
    for (const Malformed& c : cases) ExpectRefused(c, CopyOfSources("quoted-bytes"));

    // Printable runs are quoted whole and joined by plus signs to the bytes named in hex. The pair
    // C2 85 is one control character and is named by its value 0x85, not as two bytes; C2 A0, the
    // no-break space, stays as text. The string with a NUL inside is given its length of 5, since
    // it would otherwise end at Je. Some literals are split in two because a letter such as c
    // would be read as one more hex digit.
    const struct {
        std::string text, quoted;
    } texts[] = {
        {"Jena", "\"Jena\""},
        {"", "\"\""},
        {std::string(1, '\0'), "the byte 0x00"},
        {std::string("Je\0na", 5), "\"Je\" + the byte 0x00 + \"na\""},
        {"\x01\x1f", "the byte 0x01 + the byte 0x1F"},
        {"a\x7f", "\"a\" + the byte 0x7F"},
        {"R\xc3\xbc" "chel", "\"R\xc3\xbc" "chel\""},
        {"\xc2\x85", "the byte 0x85"},
        {"\xc2\xa0x", "\"\xc2\xa0x\""},
        {"x\xff", "\"x\" + the byte 0xFF"},
    };
    // Calls the quoting directly, which reaches bytes such as a lone 0xFF that a TOML escape
    // cannot put into a name.
    for (const auto& t : texts) EXPECT_EQ(sc::QuotedText(t.text), t.quoted) << t.quoted;
}

// A hex layer with a map line missing, repeated or with no lines at all is
// refused at the line where the rows go wrong, saying so, rather than as
// bad characters at the hexes that follow.
TEST(ScenarioCompiler, AHexLayerWithALineMissingOrRepeatedSaysSo) {
    struct Case {
        const char* what;
        const char* file;
        int dropLine;     // 1-based line to delete (0 none)
        int repeatLine;   // 1-based line to write twice (0 none)
        bool empty;
        const char* where;
        const char* message;
        int swapPairAt = 0;   // 1-based line: its two lines and the next two change places
    };
    const Case cases[] = {
        {"the second line of row 2 deleted", "terrain.txt", 7, 0, false, "terrain.txt:7:2: ",
         "row 2 has only one map line"},
        {"the first line of row 5 repeated", "terrain.txt", 0, 12, false, "terrain.txt:13:2: ",
         "row 5 has only one map line"},
        {"the first line of row 2 deleted", "terrain.txt", 6, 0, false, "terrain.txt:6:1: ",
         "the first map line of row 2 (numbered 2) is missing"},
        {"rows 2 and 3 swapped", "terrain.txt", 0, 0, false, "terrain.txt:6:2: ",
         "the line of row 3 stands where row 2 was expected", 6},
        {"an empty control layer", "control.txt", 0, 0, true, "control.txt:1:1: ",
         "the layer has 0 map lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path sources = CopyOfSources("layer-lines");
        std::istringstream in(ReadText(sources / c.file));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        if (c.swapPairAt > 0) {
            const std::size_t a = c.swapPairAt - 1;
            std::swap(lines[a], lines[a + 2]);
            std::swap(lines[a + 1], lines[a + 3]);
        }
        std::string text;
        // n counts the lines before anything is dropped or repeated, so the numbers in a case are
        // those of the untouched file.
        for (int n = 1; n <= static_cast<int>(lines.size()); ++n) {
            const std::string& line = lines[n - 1];
            if (n == c.dropLine) continue;
            text += line + "\n";
            if (n == c.repeatLine) text += line + "\n";
        }
        // The empty case ignores the text put together above and writes a file of 0 bytes.
        WriteText(sources / c.file, c.empty ? std::string() : text);
        sc::Diagnostics d;
        const fs::path out = TempDir("layer-lines-out");
        EXPECT_FALSE(sc::Build(sources, out, d));
        bool found = false;
        for (const std::string& e : d.errors)
            found = found || (e.rfind(c.where, 0) == 0 && e.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << "expected " << c.where << "..." << c.message << "\ngot:\n" << Joined(d);
        // These words belong to the message about a wrong character at a hex. A shifted layer
        // could bring many of them, so not one may appear beside the message about the lines.
        for (const std::string& e : d.errors)
            EXPECT_EQ(e.find("is not one of"), std::string::npos) << e;
    }
}

// Plausibility points are warned about and still build.
TEST(ScenarioCompiler, AStrengthWithoutSupplyNeedIsAWarningOnly) {
    const fs::path sources = CopyOfSources("warning");
    std::string text = ReadText(sources / "forces.toml");
    // The whole run of lines from the name to the strength is matched, because a strength of 4
    // alone could belong to another division.
    const std::string from = "name = \"Tilly\"\ncorps = \"I\"\narm = \"cavalry\"\nkind = \"light_cavalry\"\nstrength = 4";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(),
                 "name = \"Tilly\"\ncorps = \"I\"\narm = \"cavalry\"\nkind = \"light_cavalry\"\nstrength = 3");
    WriteText(sources / "forces.toml", text);
    sc::Diagnostics d;
    const fs::path out = TempDir("warning-out");
    // The build has to succeed and the image has to exist: a warning goes into d.warnings and does
    // not stop the writing.
    EXPECT_TRUE(sc::Build(sources, out, d)) << Joined(d);
    EXPECT_TRUE(fs::exists(out / "Jena.KSD"));
    bool warned = false;
    // Both phrases must stand in the same warning, so a warning about another matter cannot make
    // up one half.
    for (const std::string& w : d.warnings)
        warned = warned || (w.find("warning: division") != std::string::npos &&
                            w.find("Strength 3 is below 4: such a division needs no supplies") != std::string::npos);
    EXPECT_TRUE(warned);
}

// A dumped map edited by hand goes through the map checks when rebuilt: a
// road flag without its partner is refused.
TEST(ScenarioCompiler, AnAsymmetricRoadInADumpIsRefused) {
    const fs::path dumps = TempDir("asymmetric");
    std::string text, error;
    ASSERT_TRUE(sc::DumpImage("Jena.KSM", ReadAll(kData / "Jena.KSM"), text, error));
    // Berlin's hex: take away the road leading back from its northern
    // neighbour, leaving Berlin's own flag pointing at it.
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData.string()));
    // The game is loaded only to learn where Berlin lies and which way a road leaves it; the
    // change itself is made in the dump's text.
    ASSERT_TRUE(LoadScenarioFiles(*g, "Jena").ok);
    const TTownRec berlin = town(*g, 12);
    int dir = 0;
    // Takes the first direction from 1 to 6 that has a road, and the test on dir ends the loop
    // there. A dir of 0 means that no road was found, which the next line refuses.
    for (int d = 1; d <= 6 && !dir; ++d)
        if (g->map.Cells[berlin.X - 1][berlin.Y - 1].Road[d - 1]) dir = d;
    ASSERT_NE(dir, 0);
    const sc::Hex n = sc::Neighbour({berlin.X, berlin.Y}, dir);
    // The newline after y closes the number; without it, a search for y = 1 would also match y =
    // 12.
    const std::string header = "[[cells]]\nx = " + std::to_string(n.x) + "\ny = " + std::to_string(n.y) + "\n";
    const std::size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos);
    // The search starts at the cell's header, so the first Road list found is the one that follows
    // that header.
    const std::size_t road = text.find("Road = [", at);
    ASSERT_NE(road, std::string::npos);
    // Clear the flag in the opposite direction: entry Opposite(dir) of the list.
    const std::size_t open = road + std::strlen("Road = [");
    const std::size_t close = text.find(']', open);
    std::string list = text.substr(open, close - open);
    std::vector<std::string> parts;
    // Splits the list at each comma and space. For 1, 0, 0, 0, 0, 1, which is 16 characters long,
    // s takes 0, 3, 6, 9, 12 and 15; the last part ends at 16, s becomes 18 and the loop stops
    // with six parts.
    for (std::size_t s = 0, e; s <= list.size(); s = e + 2) {
        e = list.find(", ", s);
        if (e == std::string::npos) e = list.size();
        parts.push_back(list.substr(s, e - s));
    }
    ASSERT_EQ(parts.size(), 6u);
    // The neighbour's flag pointing back to Berlin is cleared. Directions count from 1 and the
    // parts from 0, hence the minus one.
    parts[sc::Opposite(dir) - 1] = "0";
    std::string edited;
    for (std::size_t i = 0; i < parts.size(); ++i) edited += (i ? ", " : "") + parts[i];
    // open and close still fit, because the text has not been changed since they were found.
    text.replace(open, close - open, edited);
    WriteText(dumps / "Jena.KSM.toml", text);

    sc::Diagnostics d;
    const fs::path out = TempDir("asymmetric-out");
    EXPECT_FALSE(sc::Build(dumps, out, d));
    EXPECT_TRUE(fs::is_empty(out));
    // The message blames Berlin's cell, not the edited one: Berlin's flag is the one left without
    // a partner.
    const std::string expected = "map cell (" + std::to_string(berlin.X) + ", " + std::to_string(berlin.Y) +
                                 "): Road runs in direction " + std::to_string(dir);
    bool found = false;
    for (const std::string& e : d.errors) found = found || e.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << Joined(d);
    // The error names the line of Berlin's own Road flags in the dump.
    const std::size_t bh = text.find("[[cells]]\nx = " + std::to_string(berlin.X) + "\ny = " + std::to_string(berlin.Y) + "\n");
    const std::size_t broad = text.find("Road = [", bh);
    // Lines are counted in the edited text, the one Build read. Only the file and line are
    // compared below; the column is left open.
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + broad, '\n'));
    found = false;
    for (const std::string& e : d.errors)
        found = found || e.rfind("Jena.KSM.toml:" + std::to_string(line) + ":", 0) == 0;
    EXPECT_TRUE(found) << "line " << line << "\n" << Joined(d);
}

// Unknown keys and wrong values in a dump are refused too.
TEST(ScenarioCompiler, ADumpWithAnUnknownFieldIsRefused) {
    const fs::path dumps = TempDir("badfield");
    std::string text, error;
    ASSERT_TRUE(sc::DumpImage("Jena.KSD", ReadAll(kData / "Jena.KSD"), text, error));
    // The index is matched up to its newline, so that 12 cannot be the start of a longer number.
    const std::size_t at = text.find("[[towns]]\nindex = 12\n");
    ASSERT_NE(at, std::string::npos);
    // The new key goes in right behind the index line, which keeps it inside the table of town 12
    // and lets the error name that town.
    text.insert(at + std::strlen("[[towns]]\nindex = 12\n"), "Population = 150000\n");
    WriteText(dumps / "Jena.KSD.toml", text);
    sc::Diagnostics d;
    const fs::path out = TempDir("badfield-out");
    EXPECT_FALSE(sc::Build(dumps, out, d));
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_NE(Joined(d).find("town 12: unknown key \"Population\""), std::string::npos) << Joined(d);
}

// A dump names the file the build writes; a name with a folder in it would
// write outside the output folder.
TEST(ScenarioCompiler, ADumpNamingAFileOutsideTheOutputFolderIsRefused) {
    // Four ways out of the folder: up to the parent, an absolute path, a subfolder, and a
    // backslash as the separator.
    for (const char* image : {"../Jena.KSM", "/tmp/Jena.KSM", "sub/Jena.KSM", "..\\Jena.KSM"}) {
        SCOPED_TRACE(image);
        const fs::path dumps = TempDir("outside");
        std::string text, error;
        ASSERT_TRUE(sc::DumpImage("Jena.KSM", ReadAll(kData / "Jena.KSM"), text, error));
        const std::string first = "image = \"Jena.KSM\"";
        const std::size_t at = text.find(first);
        ASSERT_NE(at, std::string::npos);
        std::string quoted;
        // In a quoted TOML string a backslash begins an escape, so it is doubled: ..\Jena.KSM goes
        // into the dump as ..\\Jena.KSM and is read back with one.
        for (const char* c = image; *c; ++c) {
            if (*c == '\\') quoted += '\\';
            quoted += *c;
        }
        text.replace(at, first.size(), "image = \"" + quoted + "\"");
        WriteText(dumps / "map.toml", text);
        const fs::path parent = TempDir("outside-parent");
        // The output folder sits inside a parent made for this test, so a file written through ../
        // would land where the count below finds it.
        const fs::path out = parent / "out";
        // The subfolder exists beforehand, so the sub/Jena.KSM case cannot fail merely because its
        // folder is missing.
        fs::create_directories(out / "sub");
        sc::Diagnostics d;
        EXPECT_FALSE(sc::Build(dumps, out, d));
        EXPECT_NE(Joined(d).find("must be a file name without a folder"), std::string::npos) << Joined(d);
        EXPECT_TRUE(fs::is_empty(out / "sub"));
        std::size_t files = 0;
        // Counts regular files at any depth under the parent, the output folder included; each
        // true adds 1, and folders add nothing.
        for (const auto& e : fs::recursive_directory_iterator(parent)) files += e.is_regular_file();
        EXPECT_EQ(files, 0u);
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "Jena.KSM"));
    }
}

// The sources name one another; a name with a folder would read a file
// outside the sources' folder.
TEST(ScenarioCompiler, ASourceNamedInAnotherFolderIsRefused) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"geography.toml", "terrain = \"terrain.txt\"", "terrain = \"../terrain.txt\""},
        {"scenarios.toml", "\"forces.toml\"", "\"/etc/forces.toml\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const fs::path sources = CopyOfSources("elsewhere");
        std::string text = ReadText(sources / c.file);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        // Only the first mention is changed, which is enough to have one source named with a
        // folder.
        text.replace(at, std::strlen(c.from), c.to);
        WriteText(sources / c.file, text);
        // The file it names is there, beside the sources' folder.
        fs::copy_file(sources / "terrain.txt", sources.parent_path() / "terrain.txt",
                      fs::copy_options::overwrite_existing);
        sc::Diagnostics d;
        const fs::path out = TempDir("elsewhere-out");
        EXPECT_FALSE(sc::Build(sources, out, d));
        EXPECT_TRUE(fs::is_empty(out));
        // The wording is checked, not just the failure, so that a plain file-not-found error does
        // not pass for the refusal.
        EXPECT_NE(Joined(d).find("is named with a folder; sources are read from their own folder only"), std::string::npos) << Joined(d);
    }
}

TEST(ScenarioCompiler, DumpRefusesAFileOfAnUnknownSize) {
    std::string text, error;
    // The vector holds 100 zero bytes. The message has to state that size, which is what the
    // refusal turns on.
    EXPECT_FALSE(sc::DumpImage("odd.bin", std::vector<unsigned char>(100), text, error));
    EXPECT_NE(error.find("100 bytes"), std::string::npos);
}

// What can stand where an image should: each refused in words, unread.
TEST(ScenarioCompiler, DumpRefusesWhatIsNoImageFileUnread) {
    const fs::path dir = TempDir("dump-hostile");
    fs::create_directory(dir / "folder.KSD");
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // dump that simply opened it would hang and not fail.
    ASSERT_EQ(::mkfifo((dir / "pipe.KSD").c_str(), 0644), 0);
    WriteText(dir / "huge.KSD", "");
    // 100 x 2^30 is 107374182400, the size in the expected message. The cast makes the shift a
    // 64-bit one, as the result does not fit in 32 bits.
    fs::resize_file(dir / "huge.KSD", std::uintmax_t{100} << 30);   // sparse
    const struct {
        const char* file;
        const char* words;
    } cases[] = {
        {"folder.KSD", "is a folder, not a file"},
        {"pipe.KSD", "is a pipe, not a file"},
        {"huge.KSD", "is too long: 107374182400 bytes where a file of its kind holds at most 158702"},
        {"none.KSD", "not found"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(sc::DumpFile((dir / c.file).string(), text, error)) << c.file;
        // The whole message is compared, path included, and the text must stay empty, so a refusal
        // leaves nothing half dumped.
        EXPECT_EQ(error, (dir / c.file).string() + ": " + c.words) << c.file;
        EXPECT_TRUE(text.empty()) << c.file;
    }
    std::string text, error;
    // A real image goes through the same DumpFile, which shows that the refusals above are not
    // simply its answer to everything.
    EXPECT_TRUE(sc::DumpFile((kData / "Jena.KSD").string(), text, error)) << error;
    // Clears away the pipe and the huge sparse file, so they do not stay behind for whatever walks
    // the work folder later.
    fs::remove_all(dir);
}

// Keys and table names of more parts than any source needs are refused
// with their place before the parser sees them: it follows a dotted name
// part by part, as deep as it goes.
TEST(ScenarioCompiler, KeysOfTooManyPartsAreRefusedWithTheirPlace) {
    std::string key, header = "[";
    for (int i = 0; i < 60000; ++i) key += "x.";
    for (int i = 0; i < 60000; ++i) header += "h.";
    // The replaced text is put back at the end of the replacement, here and in the header below,
    // so the long name is an addition and the rest of the file stays as it was.
    key += "y = 1\n# Division slots";
    header += "z]\nname = \"Dresden\"";
    // Malformed holds plain pointers, so key and header must outlive the cases and must not be
    // changed after c_str() is taken. The markers give the columns: the key starts its line at
    // column 1, the table name stands behind its bracket at column 2.
    const Malformed cases[] = {
        {"a dotted key of 60,000 parts", "forces.toml", "# Division slots", key.c_str(), "forces.toml",
         "x.x.x.x.", "a key or table name of more than 64 parts"},
        {"a table header of 60,000 parts", "jena.toml", "name = \"Dresden\"", header.c_str(), "jena.toml",
         "h.h.h.h.", "a key or table name of more than 64 parts"},
    };
    for (const Malformed& c : cases) ExpectRefused(c, CopyOfSources("deep-keys"));

    // Where the parts are counted, and where not.
    std::string parts64 = "a", parts65 = "a";
    // Starts with one part and adds 63, which makes 64, the most allowed; one more gives the 65
    // that are refused.
    for (int i = 1; i < 64; ++i) parts64 += ".a";
    parts65 = parts64 + ".a";
    const struct {
        std::string text;
        int line, column;   // 0: nothing refused
    } texts[] = {
        {parts64 + " = 1\n", 0, 0},
        {parts65 + " = 1\n", 1, 1},
        {"x = 1\n[" + parts65 + "]\n", 2, 2},
        {"[[" + parts65 + "]]\n", 1, 3},
        {"t = { " + parts65 + " = 1 }\n", 1, 7},
        {"\"q\" . " + parts64 + " = 1\n", 1, 1},
        {"\"" + parts65 + "\" = 1\n", 0, 0},
        {"'" + parts65 + "' = 1\n", 0, 0},
        {"# " + parts65 + "\n", 0, 0},
        {"s = \"\"\"\n" + parts65 + "\n\"\"\"\n" + parts65 + " = 2\n", 4, 1},
        {"s =  + parts65 + \n", 0, 0},
        {"s = \"a\\\"" + parts65 + "\"\n", 0, 0},
        {"v = [1.5, 2.5, 1806-10-14T07:00:00.5]\n", 0, 0},
    };
    for (const auto& t : texts) {
        const auto at = sc::TooDeepKey(t.text, "f.toml");
        if (t.line == 0) {
            // The place is read only if the expectation fails, which means that at holds one; a
            // passing case does not touch it.
            EXPECT_FALSE(at) << t.text.substr(0, 40) << " refused at " << at->Text();
            continue;
        }
        ASSERT_TRUE(at) << t.text.substr(0, 40);
        EXPECT_EQ(at->Text(), "f.toml:" + std::to_string(t.line) + ":" + std::to_string(t.column))
            << t.text.substr(0, 40);
    }
}

// A source that is no regular file, or larger than any source can be, is
// refused in words without being read; a byte that is no character is
// shown as its value.
TEST(ScenarioCompiler, SourcesThatAreNoTextFilesAreRefusedInWords) {
    const struct {
        const char* what;
        const char* file;
        // Changes the copied source in place. The lambdas capture nothing, so they convert to a
        // plain function pointer, and they return nothing, as an ASSERT inside them requires.
        void (*plant)(const fs::path&);
        const char* words;
    } cases[] = {
        {"a folder", "forces.toml", [](const fs::path& p) { fs::remove(p); fs::create_directory(p); },
         "forces.toml:1:1: is a folder, not a file"},
        {"a pipe", "terrain.txt", [](const fs::path& p) { fs::remove(p); ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "terrain.txt:1:1: is a pipe, not a file"},
        {"a huge file", "geography.toml", [](const fs::path& p) { fs::resize_file(p, std::uintmax_t{200} << 20); },
         "geography.toml:1:1: is too long: 209715200 bytes where a file of its kind holds at most 16777216"},
        {"a NUL byte at a hex", "terrain.txt",
         [](const fs::path& p) {
             std::string text = ReadText(p);
             std::size_t line4 = 0;
             for (int n = 1; n < 4; ++n) line4 = text.find('\n', line4) + 1;
             // Offset 4 in the line is column 5, where the first hex stands; the expected message
             // names the same spot as 4:5 and hex (1, 1).
             text[line4 + 4] = '\0';
             WriteText(p, text);
         },
         "terrain.txt:4:5: hex (1, 1): the byte 0x00 is not one of"},
    };
    for (const auto& c : cases) {
        const fs::path sources = CopyOfSources("hostile-sources");
        c.plant(sources / c.file);
        const fs::path out = TempDir("hostile-sources-out");
        sc::Diagnostics d;
        EXPECT_FALSE(sc::Build(sources, out, d)) << c.what;
        EXPECT_TRUE(fs::is_empty(out)) << c.what;
        bool found = false;
        // The words must open the message. What follows them is left free, such as the list of
        // characters allowed at a hex.
        for (const std::string& e : d.errors) found = found || e.rfind(c.words, 0) == 0;
        EXPECT_TRUE(found) << c.what << ": expected " << c.words << "\ngot:\n" << Joined(d);
    }
}

// The images are written all or none: a build that cannot put one of them
// in place leaves the folder as it was and says what, if anything, it
// wrote all the same.
TEST(ScenarioCompiler, ABuildThatCannotWriteAnImageLeavesTheFolderAsItWas) {
    const fs::path out = TempDir("all-or-none");
    // A folder in the place of one image: a file cannot be put over it, so this image fails while
    // the others could be written.
    fs::create_directory(out / "1806.KSM");
    sc::Diagnostics d;
    EXPECT_FALSE(sc::Build(kSources, out, d));
    // written names the files that were put in place in spite of the failure; here there must be
    // none.
    EXPECT_TRUE(d.written.empty());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
    // Only the folder planted above may be left, which rules out both finished images and
    // temporary files.
    EXPECT_EQ(left, std::vector<std::string>{"1806.KSM"});
    bool found = false;
    for (const std::string& e : d.errors) found = found || e.find("1806.KSM:1:1: could not replace the old file") != std::string::npos;
    EXPECT_TRUE(found) << Joined(d);
    fs::remove_all(out);
}

TEST(ScenarioCompiler, Latin1Encoding) {
    std::string out;
    ASSERT_TRUE(sc::ToLatin1("Rüchel", out));
    // Rüchel takes 7 bytes in UTF-8 and 6 in Latin-1, because ü shrinks from two bytes to one; the
    // way back restores the same text.
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(sc::FromLatin1(out), "Rüchel");
    EXPECT_FALSE(sc::ToLatin1("Grande Armée \xE2\x80\x94", out));   // an em dash has no Latin-1 byte
}

}  // namespace
}  // namespace korvanne
