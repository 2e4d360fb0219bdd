// Compiles the scenario sources into the state, map and connection images.
#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/validate.h"
#include "tools/korvanne-scenario/geometry.h"
#include "tools/korvanne-scenario/scenario.h"
#include "tools/korvanne-scenario/toml_source.h"

namespace korvanne::scenario {

namespace fs = std::filesystem;

namespace {

// A whole number of at most four digits (no sign), read from the front of
// text; what was read is taken off.  Nothing longer is a column or a row,
// so no reading can overflow.
std::optional<int> ReadSmallNumber(std::string_view& text) {
    // The scan goes one digit past the four that are accepted, so that a longer run can be told
    // from a good one: "1234" stops at 4 and is read, "12345" stops at 5 and is refused by the
    // test below.
    std::size_t n = 0;
    while (n < text.size() && n < 5 && text[n] >= '0' && text[n] <= '9') ++n;
    // Refused before anything is taken off, so on failure the caller still holds the whole text.
    if (n == 0 || n > 4) return std::nullopt;
    int v = 0;
    // Worked through for "12,7": n is 2, v becomes 1 and then 12, and the text is left at ",7" for
    // the caller to go on from.
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (text[i] - '0');
    text.remove_prefix(n);
    return v;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Reading TOML tables with every key accounted for

Location At(const std::string& file, const toml::source_region& r) {
    // toml++ counts lines and columns from 1, which agrees with the {name, 1, 1} places used where
    // a file could not be read at all.
    return {file, static_cast<int>(r.begin.line), static_cast<int>(r.begin.column)};
}

// A Reader keeps references to this struct and to tables inside root, so a SourceFile must stay at
// its address for as long as such a Reader or a pointer into its tables is in use.
struct SourceFile {
    std::string name;   // as shown in messages: relative to the source directory
    toml::table root;
    bool ok = false;
};

// Gives back the same answer it leaves in f.ok. The name is set before anything can fail, and root
// is filled by the parser once the name and the text have both been accepted.
bool ParseFile(const fs::path& dir, const std::string& name, SourceFile& f, Diagnostics& d) {
    f.name = name;
    f.ok = false;
    // The sources name one another: only files of the sources' own folder.
    if (!IsPlainFileName(name)) {
        // The file has not been opened at this point, so there is no real line to point at, and
        // the message names its first character instead.
        d.Error({name, 1, 1}, "is named with a folder; sources are read from their own folder only");
        return false;
    }
    std::string text;
    if (!ReadSourceText(dir / name, name, text, d)) return false;
    f.ok = ParseToml(text, name, f.root, d);
    return f.ok;
}

// One table of a source: reads keys by name, checks their types and ranges,
// and reports every key that nobody asked for.
class Reader {
public:
    // The file, the table and the diagnostics are held by reference and must outlive the Reader;
    // what is an owned copy, because Rename replaces it once a number or a name has been read.
    Reader(const SourceFile& file, const toml::table& t, std::string what, Diagnostics& d)
        : file_(file), t_(t), what_(std::move(what)), d_(d) {}

    Location Where() const { return At(file_.name, t_.source()); }
    Location Where(const toml::node& n) const { return At(file_.name, n.source()); }
    // Gives the place of a key's value, or of the whole table when the key is absent, so it can be
    // used for optional keys and for missing ones. It does not count as asking for the key.
    Location WhereKey(const std::string& key) const {
        if (auto* n = t_.get(key)) return Where(*n);
        return Where();
    }
    const std::string& What() const { return what_; }
    void Rename(std::string w) { what_ = std::move(w); }
    // Does not mark the key as seen either: a key that is tested here and then not read is still
    // reported by Finish.
    bool Has(const std::string& key) const { return t_.contains(key); }

    void Fail(const Location& at, const std::string& msg) { d_.Error(at, what_ + ": " + msg); }
    void Warn(const Location& at, const std::string& msg) { d_.Warn(at, what_ + ": " + msg); }

    // The typed readers below all come through here. The key is marked before its value is looked
    // at, so a value of the wrong type gets its own message and is not reported a second time as
    // an unknown key.
    const toml::node* Node(const std::string& key, bool required) {
        seen_.insert(key);
        const toml::node* n = t_.get(key);
        if (!n && required) Fail(Where(), "missing key " + QuotedText(key));
        return n;
    }

    // The default also says whether the key is required: without one, a missing key is an error. A
    // value that is present but wrong gives nullopt and not the default. With range 0..20 and
    // default 0, a missing key gives 0, while 21 gives an error and nullopt, hence the value_or at
    // the callers.
    std::optional<long> Int(const std::string& key, long lo, long hi, std::optional<long> dflt) {
        const toml::node* n = Node(key, !dflt.has_value());
        if (!n) return dflt;
        auto v = n->value<int64_t>();
        // value() in toml++ may convert from another kind of value, such as a float that is whole,
        // so the node's own type is tested as well; 5.0 is refused where 5 is meant.
        if (!n->is_integer() || !v) {
            Fail(Where(*n), key + " must be a whole number");
            return std::nullopt;
        }
        // Compared while still 64 bits wide, so a huge number cannot be cut down into the range by
        // the cast to long below.
        if (*v < lo || *v > hi) {
            Fail(Where(*n), key + " is " + std::to_string(*v) + ", must be " + std::to_string(lo) +
                                ".." + std::to_string(hi));
            return std::nullopt;
        }
        return static_cast<long>(*v);
    }

    // Follows the same rule for the default as Int. The numbers 0 and 1 are not taken for false
    // and true.
    std::optional<bool> Bool(const std::string& key, std::optional<bool> dflt) {
        const toml::node* n = Node(key, !dflt.has_value());
        if (!n) return dflt;
        if (!n->is_boolean()) {
            Fail(Where(*n), key + " must be true or false");
            return std::nullopt;
        }
        return n->value<bool>();
    }

    // A text, encoded one byte a character, of at most maxBytes bytes.
    std::optional<std::string> Text(const std::string& key, std::size_t maxBytes, bool required,
                                    const std::string& field) {
        // The result is nullopt both for an absent optional key and for a refused text; in the
        // second case an error has been recorded. The type message uses the key as written in the
        // source, the later ones use the record's field name.
        const toml::node* n = Node(key, required);
        if (!n) return std::nullopt;
        if (!n->is_string()) {
            Fail(Where(*n), key + " must be a text");
            return std::nullopt;
        }
        std::string raw = *n->value<std::string>(), enc;
        // The limit below applies to the encoded text, not to the UTF-8 of the source: "Köthen" is
        // 7 bytes in the source but 6 here, and 6 is what has to fit in the record.
        if (!ToLatin1(raw, enc)) {
            Fail(Where(*n), field + " " + QuotedText(raw) + " has a character outside Latin-1");
            return std::nullopt;
        }
        if (enc.size() > maxBytes) {
            Fail(Where(*n), field + " " + QuotedText(raw) + " is " + std::to_string(enc.size()) +
                                " bytes long, at most " + std::to_string(maxBytes) + " fit");
            return std::nullopt;
        }
        if (enc.empty()) {
            Fail(Where(*n), field + " is empty");
            return std::nullopt;
        }
        return enc;
    }

    // Unlike Text, this leaves the string in the source's UTF-8 and checks neither length nor
    // emptiness. It serves for file names, fixed words and references to other tables; a reference
    // is encoded by the caller before it is compared with a stored name.
    std::optional<std::string> Word(const std::string& key, bool required) {
        const toml::node* n = Node(key, required);
        if (!n) return std::nullopt;
        if (!n->is_string()) {
            Fail(Where(*n), key + " must be a text");
            return std::nullopt;
        }
        return *n->value<std::string>();
    }

    // A hex written [column, row].
    std::optional<Hex> HexAt(const toml::node& n) {
        const toml::array* a = n.as_array();
        // The order of the tests matters: the size is known to be 2 before the elements are
        // indexed, and both are known to be integers before their values are taken without a check
        // further down.
        if (!a || a->size() != 2 || !(*a)[0].is_integer() || !(*a)[1].is_integer()) {
            Fail(Where(n), "a hex is written [column, row]");
            return std::nullopt;
        }
        // Each coordinate is checked in the width it was read in, before it
        // is made a column or a row.
        const int64_t x = *(*a)[0].value<int64_t>(), y = *(*a)[1].value<int64_t>();
        // If the numbers were made int first, a value such as 4294967297 could wrap to 1 and pass
        // as a column.
        if (x < 1 || x > kMapCols || y < 1 || y > kMapRows) {
            Fail(Where(n), "hex [" + std::to_string(x) + ", " + std::to_string(y) +
                               "] is off the map (1..43, 1..32)");
            return std::nullopt;
        }
        return Hex{static_cast<int>(x), static_cast<int>(y)};
    }

    std::optional<Hex> HexKey(const std::string& key, bool required) {
        const toml::node* n = Node(key, required);
        if (!n) return std::nullopt;
        return HexAt(*n);
    }

    // The array belongs to the parsed file, so the pointer stays good after Finish and for as long
    // as the SourceFile lives. Null means absent or not a list; a wrong type has then been
    // reported.
    const toml::array* Array(const std::string& key, bool required) {
        const toml::node* n = Node(key, required);
        if (!n) return nullptr;
        if (!n->is_array()) {
            Fail(Where(*n), key + " must be a list");
            return nullptr;
        }
        return n->as_array();
    }

    const toml::table* Table(const std::string& key, bool required) {
        const toml::node* n = Node(key, required);
        if (!n) return nullptr;
        if (!n->is_table()) {
            Fail(Where(*n), key + " must be a table");
            return nullptr;
        }
        return n->as_table();
    }

    // Must come after the last read of the table, since a key asked for later would be reported as
    // unknown. The message points at the key itself, not at its value.
    void Finish() {
        for (auto&& [k, v] : t_) {
            const std::string key(k.str());
            if (!seen_.count(key)) d_.Error(At(file_.name, k.source()), what_ + ": unknown key " + QuotedText(key));
        }
    }

    const SourceFile& File() const { return file_; }

private:
    const SourceFile& file_;
    const toml::table& t_;
    std::string what_;
    Diagnostics& d_;
    std::set<std::string> seen_;
};

// Every table of an array of tables, in order; a non-table entry is an error.
template <typename F>
void EachTable(Reader& parent, const std::string& key, bool required, F f) {
    // A missing or mistyped list has been reported by Array where that was called for, and f is
    // then not run at all. Checks on the number of entries are left to the caller.
    const toml::array* a = parent.Array(key, required);
    if (!a) return;
    for (const toml::node& n : *a) {
        if (!n.is_table()) {
            parent.Fail(parent.Where(n), "each entry of " + key + " must be a table");
            // One bad entry does not stop the rest. It also does not reach f, so it takes no
            // number where entries are numbered by their order.
            continue;
        }
        f(*n.as_table());
    }
}

// ---------------------------------------------------------------------------
// ASCII hex layers

// A layer holds one character per hex in 64 lines: for row y, first a line
// with the odd columns (the higher ones), then a line with the even
// columns, each preceded by a margin of four characters; hex x stands at
// character 4 + 2 * (x - 1).  Lines starting with '#' are comments.
struct Layer {
    // Indexed by column and row as written, from 1; index 0 is left empty. The place of each
    // character is kept beside it so that later checks on a cell can point into the drawing.
    char at[kMapCols + 1][kMapRows + 1] = {};
    Location where[kMapCols + 1][kMapRows + 1];
};

// There are two grades of failure. A wrong number or order of lines ends the reading at once,
// because all that follows would be assigned to the wrong rows. A bad character clears ok and the
// reading goes on, so many can be reported together. The layer may be partly filled when false is
// returned.
bool ReadLayer(const fs::path& dir, const std::string& name, const std::string& allowed,
               Layer& layer, Diagnostics& d) {
    if (!IsPlainFileName(name)) {
        d.Error({name, 1, 1}, "is named with a folder; sources are read from their own folder only");
        return false;
    }
    std::string text;
    if (!ReadSourceText(dir / name, name, text, d)) return false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0, mapLine = 0;
    bool ok = true;
    bool labelled = false;   // the rows' first lines carry their numbers
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a CRLF ending on the line; without this it would
        // be taken for a stray character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        // Blank lines, like comments, advance lineNo but not mapLine, so they may stand between
        // rows without shifting them.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        // Tested before the row is worked out, which keeps y within 1..32 and the writes into the
        // layer within its arrays.
        if (mapLine >= 2 * kMapRows) {
            d.Error({name, lineNo, 1}, "more than 64 map lines (two per row)");
            return false;
        }
        // Map lines count from 0 and go in pairs: 0 and 1 are row 1, 2 and 3 are row 2, and 62 and
        // 63 are row 32. The first of a pair holds the odd columns.
        const int y = mapLine / 2 + 1;
        const bool oddLine = mapLine % 2 == 0;
        // The margin may carry the row's number on the row's first line; a
        // number that is not this row's means a line is missing or repeated
        // above it, which is said as such rather than as bad hexes.
        const std::string margin = line.substr(0, std::min<std::size_t>(4, line.size()));
        const std::size_t digit = margin.find_first_of("0123456789");
        // The first map line decides for the whole file. If it carries a number, the first line of
        // each later row must carry one too; if not, numbers are optional, but one that does
        // appear is still checked.
        if (mapLine == 0) labelled = digit != std::string::npos;
        if (digit == std::string::npos && oddLine && labelled) {
            d.Error({name, lineNo, 1}, "the first map line of row " + std::to_string(y) +
                                           " (numbered " + std::to_string(y) +
                                           ") is missing: this line has no row number");
            return false;
        }
        if (digit != std::string::npos) {
            std::string_view digits(margin);
            digits.remove_prefix(digit);
            // The margin is at most four characters long and starts with a digit here, so this
            // reading cannot fail. It stops at the first character that is not a digit.
            const int label = ReadSmallNumber(digits).value_or(0);
            // A number belongs on a row's first line. Found on the second, it shows that the even
            // line above was left out and that this line already opens another row.
            if (!oddLine) {
                d.Error({name, lineNo, static_cast<int>(digit) + 1},
                        "row " + std::to_string(y) + " has only one map line: the line here, " +
                            "numbered " + std::to_string(label) + ", stands where its second " +
                            "line (the even columns) was expected");
                return false;
            }
            // If both lines of row 5 are missing, the line numbered 6 arrives while y is 5 and is
            // caught here. Without the check the rest of the map would be read one row too high
            // and fail at the end on the line count alone.
            if (label != y) {
                d.Error({name, lineNo, static_cast<int>(digit) + 1},
                        "the line of row " + std::to_string(label) + " stands where row " +
                            std::to_string(y) + " was expected: a map line is missing or " +
                            "repeated above it");
                return false;
            }
        }
        ++mapLine;
        // Column 1 stands at character 4, column 2 at 6 and column 43 at 88, counted from 0. The
        // step of 2 in x therefore moves four characters along the line.
        for (int x = oddLine ? 1 : 2; x <= kMapCols; x += 2) {
            const std::size_t col = 4 + 2 * (x - 1);
            const Location loc{name, lineNo, static_cast<int>(col) + 1};
            // A line that ends early reads as spaces, and a space is refused for a hex, so a
            // truncated line gives an error for each hex it lacks.
            const char c = col < line.size() ? line[col] : ' ';
            if (allowed.find(c) == std::string::npos || c == ' ') {
                d.Error(loc, "hex (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                 CharacterText(c) + " is not one of " + QuotedText(allowed));
                ok = false;
                continue;
            }
            layer.at[x][y] = c;
            layer.where[x][y] = loc;
        }
        // Looks for characters off the hex positions of this line. On an odd line character 6
        // would be column 2, which belongs to the other line of the pair, so anything but a space
        // there is stray. The margin is not looked at.
        for (std::size_t col = 0; col < line.size(); ++col) {
            const bool hexColumn = col >= 4 && (col - 4) % 2 == 0 &&
                                   (((col - 4) / 2 + 1) % 2 == (oddLine ? 1u : 0u)) &&
                                   (col - 4) / 2 + 1 <= static_cast<std::size_t>(kMapCols);
            if (!hexColumn && col >= 4 && line[col] != ' ') {
                d.Error({name, lineNo, static_cast<int>(col) + 1},
                        "stray character between the hexes of row " + std::to_string(y));
                ok = false;
                // One report for a line is enough, since a line pushed aside by one character
                // would otherwise give dozens.
                break;
            }
        }
    }
    // Too many lines were refused inside the loop, so this catches a file that ends too soon,
    // including one without any map line.
    if (mapLine != 2 * kMapRows) {
        // An empty file has no line 0: the place is its first line.
        d.Error({name, std::max(lineNo, 1), 1}, "the layer has " + std::to_string(mapLine) +
                                       " map lines, 64 are needed (two per row)");
        return false;
    }
    return ok;
}

// A character's position in the string is the number stored in the cell: '~' gives 0, 'b' gives 2
// and 'X' gives 7. Reordering the string or inserting into it would renumber the terrain in the
// images.
constexpr const char* kTerrainChars = "~.bwmrTX";   // terrain 0..7
constexpr const char* kControlChars = "-FP";        // control 0, 1, 2

// ---------------------------------------------------------------------------
// The sources as read

struct TownSrc {
    // Zero means that no town table has claimed this number; the checks and walks over towns_ skip
    // such entries.
    int number = 0;
    std::string name;
    Hex hex;
    Location at;
};

// One entry is kept for each leader table, even for those past the limit, so that the count can be
// reported and a reference to a surplus leader gets a message of its own.
struct LeaderSrc {
    std::string name;
    int side = 0;
};

struct CorpsSrc {
    std::string name;
    bool unused = false;
    // Zero stands for a side or army that is unknown because its reading failed, or that does not
    // apply because the slot is unused.
    int side = 0, army = 0;
    Location at;
};

struct DivisionSrc {
    std::string name;
    bool unused = false;
    // corps is 0 for a division of the army reserve, which names its army directly. Otherwise side
    // and army are taken over from the corps.
    int side = 0, army = 0, corps = 0;
    Location at;
};


// Turns a side's name into the number the records use: 1 for France, 2 for Prussia and 0 for none
// where that is allowed. The default works as in Reader::Int, and a refused word gives nullopt, so
// callers can tell it from "none".
std::optional<int> SideOf(Reader& r, const std::string& key, bool allowNone, std::optional<int> dflt) {
    const toml::node* n = r.Node(key, !dflt.has_value());
    if (!n) return dflt;
    auto s = n->value<std::string>();
    if (s) {
        if (*s == "France") return 1;
        if (*s == "Prussia") return 2;
        if (allowNone && *s == "none") return 0;
    }
    r.Fail(r.Where(*n), key + std::string(" must be \"France\" or \"Prussia\"") +
                            (allowNone ? " or \"none\"" : ""));
    return std::nullopt;
}

template <std::size_t N>
void SetName(ShortString<N>& s, const std::string& latin1) {
    s.Set(latin1);
}

// Holds what is common to the scenarios and builds each of them from a copy. ReadGeography fills
// towns_, map_ and townBase_, and ReadForces fills the leaders, armies, corps and divisions.
// BuildScenario copies these bases and lays one overlay on top, without changing them, so the
// scenarios do not affect one another.
class Compiler {
public:
    Compiler(fs::path dir, Diagnostics& d) : dir_(std::move(dir)), d_(d) {}

    std::vector<Image> Run();

private:
    bool ReadIndex();
    void ReadGeography();
    void ReadForces();
    void BuildScenario(const std::string& file);
    void BuildConnections();

    // Both town lookups return a town number from 1, or 0 when there is none to use. They search
    // towns_, so they work only once the town tables of the geography have been read.
    int TownByName(Reader& r, const toml::node& n);
    int TownRef(Reader& r, const std::string& key, bool required);
    // An army named past the two of the game (refused where it is given) is
    // no army a corps or a division may serve.
    int ArmyInGame(Reader& r, int army, const std::string& name) const {
        // An army of 0, already reported as unknown, passes through unchanged. The result is thus
        // 0, 1 or 2, and a nonzero one may be used to index armies_.
        if (army <= kArmies) return army;
        r.Fail(r.WhereKey("army"), "army " + QuotedText(name) + " is past the 2 armies of the game");
        return 0;
    }

    // Returns a position counted from 1, as the records number things, with 0 for not found. The
    // first match wins, and the list must hold one name per table in file order for the result to
    // be a valid number.
    int FindIndex(const std::vector<std::string>& names, const std::string& name) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i + 1);
        return 0;
    }

    fs::path dir_;
    Diagnostics& d_;
    std::string geographyFile_, forcesFile_;
    std::vector<std::string> scenarioFiles_;
    std::vector<SourceFile*> keep_;
    // Owns the parsed files for the compiler's whole life. The vector may grow and move its
    // pointers, but the SourceFile objects stay where they are, so the Readers and table pointers
    // remain valid.
    std::vector<std::unique_ptr<SourceFile>> files_;

    // Geography
    std::vector<TownSrc> towns_;            // index = number - 1
    // The base map with terrain, rivers and roads. Control is not set here: it belongs to a
    // scenario and goes into that scenario's copy.
    std::unique_ptr<TMapGrid> map_ = std::make_unique<TMapGrid>();
    TTownRec townBase_[kTowns] = {};
    // Remembers where in the sources a record or field came from, so that checks made later on the
    // finished records can still name a file and a line.
    Origins origins_;

    // Forces
    TLeaderRec leaders_[kLeaders] = {};
    std::vector<LeaderSrc> leaderSrc_;
    TArmyRec armies_[kArmies] = {};
    TCorpsRec corps_[kCorps] = {};
    // Runs parallel to corps_, entry for entry, and keeps what the record has no room to say, such
    // as whether the slot is unused. divisionSrc_ does the same for divisions_.
    std::vector<CorpsSrc> corpsSrc_;
    TDivisionRec divisions_[kDivisions] = {};
    std::vector<DivisionSrc> divisionSrc_;

    std::vector<Image> images_;
    std::vector<BuiltScenario> built_;
};

// ---------------------------------------------------------------------------

SourceFile* Load(std::vector<std::unique_ptr<SourceFile>>& files, const fs::path& dir,
                 const std::string& name, Diagnostics& d) {
    // The entry is added before parsing and stays in the list when parsing fails; the caller then
    // gets null and the errors are in d.
    files.push_back(std::make_unique<SourceFile>());
    if (!ParseFile(dir, name, *files.back(), d)) return nullptr;
    return files.back().get();
}

bool Compiler::ReadIndex() {
    SourceFile* f = Load(files_, dir_, "scenarios.toml", d_);
    if (!f) return false;
    Reader r(*f, f->root, "scenarios.toml", d_);
    // An empty name can stand in here without harm to the later steps, because a missing key has
    // been reported and this function then returns false, which ends Run.
    geographyFile_ = r.Word("geography", true).value_or("");
    forcesFile_ = r.Word("forces", true).value_or("");
    if (const toml::array* a = r.Array("scenarios", true)) {
        for (const toml::node& n : *a) {
            if (auto s = n.value<std::string>()) scenarioFiles_.push_back(*s);
            else r.Fail(r.Where(n), "each scenario is the name of its overlay file");
        }
        // A wrong count does not end the reading: Finish still runs, so unknown keys in the index
        // are reported in the same pass.
        if (scenarioFiles_.size() != 3) r.Fail(r.WhereKey("scenarios"), "three scenarios are needed");
    }
    r.Finish();
    return d_.Ok();
}

int Compiler::TownByName(Reader& r, const toml::node& n) {
    auto s = n.value<std::string>();
    if (!s) {
        r.Fail(r.Where(n), "a town is named by its name");
        return 0;
    }
    std::string enc;
    ToLatin1(*s, enc);
    // Stored names are in Latin-1, so the name from the source is encoded before the comparison.
    // The message uses the text as it was written.
    for (const TownSrc& t : towns_)
        if (t.name == enc) return t.number;
    r.Fail(r.Where(n), "unknown town " + QuotedText(*s));
    return 0;
}

int Compiler::TownRef(Reader& r, const std::string& key, bool required) {
    const toml::node* n = r.Node(key, required);
    if (!n) return 0;
    // A result of 0 covers an absent optional key as well as an unknown town; only the unknown one
    // is an error.
    return TownByName(r, *n);
}

// Directions as written in the sources.
int DirectionNamed(std::string_view s) {
    // The position in this list is the direction's number, running clockwise from N as 1. Opposite
    // directions are 3 apart: N and S are 1 and 4, NE and SW are 2 and 5, SE and NW are 3 and 6.
    // The river code relies on this.
    static const char* names[] = {"", "N", "NE", "SE", "S", "SW", "NW"};
    for (int d = 1; d <= 6; ++d)
        if (s == names[d]) return d;
    return 0;
}

struct Hexside {
    Hex hex;
    int direction = 0;
};

// "column,row DIRECTION", spaces allowed around the parts.  The hex may
// still be off the map: the caller says so with the place.
std::optional<Hexside> ReadHexside(std::string_view text) {
    // Works on text itself through the reference, as ReadSmallNumber does, so each step starts
    // where the last one stopped.
    auto skipSpaces = [&text] {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    };
    skipSpaces();
    const auto x = ReadSmallNumber(text);
    // The comma must follow the column's last digit directly; spaces may stand before the column
    // and after the comma.
    if (!x || text.empty() || text.front() != ',') return std::nullopt;
    text.remove_prefix(1);
    skipSpaces();
    const auto y = ReadSmallNumber(text);
    // At least one space must part the row from the direction, so "12,7NE" is refused. " 12, 7 NE
    // " gives column 12, row 7 and, once the trailing spaces are cut, direction 2.
    if (!y || text.empty() || text.front() != ' ') return std::nullopt;
    skipSpaces();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const int d = DirectionNamed(text);
    if (d == 0) return std::nullopt;
    return Hexside{Hex{*x, *y}, d};
}

// The order of the parts matters: roads may name towns, so the town tables are read before them.
// Rivers and roads write into the same cells as the terrain, but into other fields.
void Compiler::ReadGeography() {
    SourceFile* f = Load(files_, dir_, geographyFile_, d_);
    if (!f) return;
    Reader root(*f, f->root, geographyFile_, d_);
    origins_.fallback = {geographyFile_, 1, 1};

    // Terrain layer.
    Layer terrain;
    const std::string terrainFile = root.Word("terrain", true).value_or("");
    // With no file name the layer is not opened, as the missing key has been reported. ReadLayer
    // refuses an incomplete layer, so the loop below runs only when each hex holds one of the
    // allowed characters and find cannot miss.
    bool terrainOk = !terrainFile.empty() && ReadLayer(dir_, terrainFile, kTerrainChars, terrain, d_);
    if (terrainOk) {
        for (int x = 1; x <= kMapCols; ++x)
            for (int y = 1; y <= kMapRows; ++y) {
                map_->Cells[x - 1][y - 1].Terrain =
                    static_cast<u8>(std::string(kTerrainChars).find(terrain.at[x][y]));
                // Cells are numbered from 1 down each column in turn, like the indexing of Cells:
                // hex (2, 3) is 1 * 32 + 3 = 35. The rivers, roads and control below use the same
                // formula, and a note with another numbering would point at the wrong hex.
                origins_.Note("map cell", (x - 1) * kMapRows + y, "Terrain", terrain.where[x][y]);
            }
    }

    // Towns.
    towns_.assign(kTowns, {});
    std::vector<bool> numbered(kTowns + 1, false);
    EachTable(root, "town", true, [&](const toml::table& t) {
        Reader r(*f, t, "town", d_);
        auto number = r.Int("number", 1, kTowns, std::nullopt);
        if (number) r.Rename("town " + std::to_string(*number));
        auto name = r.Text("name", 17, true, "Name");
        // The name is kept in Latin-1 and turned back to UTF-8 for messages. The two renames build
        // on each other, so later errors read as town, number and name.
        if (name) r.Rename(r.What() + " " + QuotedText(FromLatin1(*name)));
        auto hex = r.HexKey("hex", true);
        auto size = r.Int("size", 0, 5, std::nullopt);
        auto beyond = r.Bool("beyond_elbe", false);
        auto garrison = r.Int("garrison", 0, 20, 0L);
        auto blocked = r.Bool("depot_blocked", false);
        auto exists = r.Bool("exists", true);
        r.Finish();
        // All keys have been read and Finish has run before this point, so a town without a usable
        // number still gets its other mistakes reported. Without a number there is no slot to
        // write to.
        if (!number) return;
        // The first table with a number keeps the slot; the second is reported and dropped.
        if (numbered[*number]) {
            r.Fail(r.WhereKey("number"), "town number " + std::to_string(*number) + " is given twice");
            return;
        }
        numbered[*number] = true;
        TownSrc& s = towns_[*number - 1];
        s.number = *number;
        s.name = name.value_or("");
        s.hex = hex.value_or(Hex{});
        s.at = r.Where();
        TTownRec& rec = townBase_[*number - 1];
        rec.Name.Set(s.name);
        rec.Exists = exists.value_or(true) ? 1 : 0;
        rec.BeyondElbe = beyond.value_or(false) ? 1 : 0;
        rec.X = static_cast<u16>(s.hex.x);
        rec.Y = static_cast<u16>(s.hex.y);
        rec.SizeClass = static_cast<u8>(size.value_or(0));
        rec.Garrison = static_cast<u16>(garrison.value_or(0));
        rec.DepotBlocked = blocked.value_or(false) ? 1 : 0;
        origins_.Note("town", *number, "", s.at);
        origins_.Note("town", *number, "Name", r.WhereKey("name"));
        origins_.Note("town", *number, "X/Y", r.WhereKey("hex"));
    });
    for (int i = 1; i <= kTowns; ++i)
        if (!numbered[i]) root.Fail(root.WhereKey("town"), "town " + std::to_string(i) + " is missing (88 towns are needed)");
    {
        // Names must differ because overlays and roads refer to towns by name, and TownByName
        // would silently take the first of two. Slots that were not given or have no name are
        // passed over, as they have been reported already.
        std::map<std::string, int> names;
        for (const TownSrc& t : towns_) {
            if (t.number == 0 || t.name.empty()) continue;
            if (auto it = names.find(t.name); it != names.end())
                d_.Error(origins_.Find("town", t.number, "Name"),
                         "town " + std::to_string(t.number) + ": Name " + QuotedText(FromLatin1(t.name)) +
                             " is also the name of town " + std::to_string(it->second));
            else
                names[t.name] = t.number;
        }
    }

    // Rivers: lists of hexsides "column,row DIRECTION".
    EachTable(root, "river", false, [&](const toml::table& t) {
        Reader r(*f, t, "river", d_);
        if (auto name = r.Word("name", true)) r.Rename("river " + QuotedText(*name));
        if (const toml::array* sides = r.Array("sides", true)) {
            for (const toml::node& n : *sides) {
                auto s = n.value<std::string>();
                std::optional<Hexside> hs;
                if (s) hs = ReadHexside(*s);
                // Covers both an entry that is not a text and a text that does not parse. The loop
                // goes on with the next side.
                if (!hs) {
                    r.Fail(r.Where(n), "a hexside is written \"column,row DIRECTION\" (N, NE, SE, S, SW, NW)");
                    continue;
                }
                const Hex h = hs->hex;
                const int d = hs->direction;
                // The hex is checked before its neighbour is worked out.
                const Hex other = OnMap(h) ? Neighbour(h, d) : Hex{0, 0};
                if (!OnMap(h) || !OnMap(other)) {
                    r.Fail(r.Where(n), "hexside " + QuotedText(*s) + " leaves the map");
                    continue;
                }
                // Each hexside is kept by the cell that has it in directions 1..3.
                Hex owner = d <= 3 ? h : other;
                // A side written as direction 4, S, is stored with the southern neighbour as its
                // direction 1, N. Directions 5 and 6 become 2 and 3 of the neighbour in the same
                // way, so a river named from either of its two hexes lands in one place.
                const int side = d <= 3 ? d : d - 3;
                TMapCell& c = map_->Cells[owner.x - 1][owner.y - 1];
                // Setting the value again is harmless, so two rivers may share a hexside; the
                // origin noted last is the one kept.
                c.Hexside[side - 1] = kRiverHexside;
                origins_.Note("map cell", (owner.x - 1) * kMapRows + owner.y, "Hexside", r.Where(n));
            }
        }
        r.Finish();
    });

    // Roads: polylines of towns and hexes, drawn straight between points.
    EachTable(root, "road", false, [&](const toml::table& t) {
        Reader r(*f, t, "road", d_);
        if (auto name = r.Word("name", false)) r.Rename("road " + QuotedText(*name));
        auto cls = r.Int("class", 1, 2, std::nullopt);
        const toml::array* route = r.Array("route", true);
        // Finish comes before the early returns so that unknown keys are reported even for a road
        // that is then dropped. The route pointer still refers to the parsed table.
        r.Finish();
        if (!route || !cls) return;
        if (route->size() < 2) {
            r.Fail(r.WhereKey("route"), "a road needs at least two points");
            return;
        }
        std::vector<std::pair<Hex, Location>> points;
        for (const toml::node& n : *route) {
            std::optional<Hex> h;
            if (n.is_string()) {
                int town = TownByName(r, n);
                if (town) h = towns_[town - 1].hex;
            } else {
                h = r.HexAt(n);
            }
            // A single bad point drops the whole road, since joining the points on either side of
            // it would draw a stretch that nobody wrote. The error was recorded where the point or
            // the town was read.
            if (!h || !OnMap(*h)) return;
            points.push_back({*h, r.Where(n)});
        }
        // Points are taken in pairs, so a route of n points gives n - 1 stretches; a shared point
        // is visited by both.
        for (std::size_t i = 1; i < points.size(); ++i) {
            std::vector<Hex> line = Line(points[i - 1].first, points[i].first);
            for (std::size_t k = 0; k < line.size(); ++k) {
                TMapCell& c = map_->Cells[line[k].x - 1][line[k].y - 1];
                // Where roads meet or overlap the higher class stays, whichever road is read
                // first: 1 over 2 leaves 2.
                c.RoadClass = std::max<u8>(c.RoadClass, static_cast<u8>(*cls));
                origins_.Note("map cell", (line[k].x - 1) * kMapRows + line[k].y, "Road", points[i].second);
                // The last hex of a stretch has no follower, but its class has been set above.
                if (k + 1 < line.size()) {
                    const int d = DirectionTo(line[k], line[k + 1]);
                    TMapCell& n = map_->Cells[line[k + 1].x - 1][line[k + 1].y - 1];
                    // The step is marked on both hexes, leaving one and entering the other.
                    // BuildConnections follows these marks outward from each town, so a mark on
                    // one side alone would make a link that exists in one direction only.
                    c.Road[d - 1] = 1;
                    n.Road[Opposite(d) - 1] = 1;
                }
            }
        }
    });
    root.Finish();
}

// Each part refers back to the ones before it: pictures first, then leaders, armies that name a
// leader, corps that name an army and a leader, and divisions that name a corps or an army.
// Reordering them would make good references look unknown.
void Compiler::ReadForces() {
    SourceFile* f = Load(files_, dir_, forcesFile_, d_);
    if (!f) return;
    Reader root(*f, f->root, forcesFile_, d_);

    // Counter pictures: the picture number of each kind of counter per side.
    std::map<std::string, int> images[3];
    if (const toml::table* pics = root.Table("images", true)) {
        Reader pr(*f, *pics, "images", d_);
        for (int side = 1; side <= 2; ++side) {
            const char* key = side == 1 ? "france" : "prussia";
            const int count = side == 1 ? 13 : 19;
            if (const toml::table* t = pr.Table(key, true)) {
                // The names of pictures are chosen by the source, so the table is walked directly
                // instead of through a Reader, which would need to know its keys.
                for (auto&& [k, v] : *t) {
                    auto n = v.value<int64_t>();
                    if (!v.is_integer() || !n || *n < 0 || *n >= count || *n == 2 || *n == 3 || *n == 4) {
                        d_.Error(At(f->name, v.source()),
                                 std::string("images.") + key + "." + std::string(k.str()) +
                                     ": a picture is 0.." + std::to_string(count - 1) +
                                     ", and 2, 3 and 4 are the depot, hospital and supply train");
                        continue;
                    }
                    images[side][std::string(k.str())] = static_cast<int>(*n);
                }
            }
        }
        pr.Finish();
    }
    // Finds the picture for a counter: the table's own image key if it has one, else the kind
    // passed in. Gives 0 after reporting a failure.
    auto image = [&](Reader& r, int side, const std::string& kind) -> int {
        const toml::node* n = r.Node("image", false);
        std::string key = kind;
        if (n) {
            if (auto s = n->value<std::string>()) key = *s;
            else {
                r.Fail(r.Where(*n), "image names a picture of the images table");
                return 0;
            }
        }
        // An unknown side was reported where it was read, so no second message is given here.
        if (side < 1 || side > 2) return 0;
        auto it = images[side].find(key);
        if (it == images[side].end()) {
            r.Fail(n ? r.Where(*n) : r.Where(), "no picture " + QuotedText(key) + " in images." +
                                                    (side == 1 ? "france" : "prussia"));
            return 0;
        }
        return it->second;
    };

    // Leaders.
    EachTable(root, "leader", true, [&](const toml::table& t) {
        // A leader's number is its position in the file. Moving or removing a table renumbers
        // those after it.
        const int index = static_cast<int>(leaderSrc_.size()) + 1;
        Reader r(*f, t, "leader " + std::to_string(index), d_);
        auto name = r.Text("name", 19, true, "Name");
        if (name) r.Rename(r.What() + " " + QuotedText(FromLatin1(*name)));
        auto side = SideOf(r, "side", false, std::nullopt);
        auto group = r.Int("group", 0, 65535, std::nullopt);
        auto flag = r.Bool("better_command", false);
        auto rating = r.Int("rating", 0, 9, std::nullopt);
        auto combat = r.Int("combat", 0, 9, std::nullopt);
        auto command = r.Int("command", 0, 9, std::nullopt);
        r.Finish();
        // Recorded before the limit is tested, so that the total reported below is right and a
        // reference to a leader past the limit is not called unknown.
        leaderSrc_.push_back({name.value_or(""), side.value_or(0)});
        if (index > kLeaders) {
            r.Fail(r.Where(), "more than 19 leaders");
            return;
        }
        TLeaderRec& l = leaders_[index - 1];
        l.Name.Set(name.value_or(""));
        l.Flag = flag.value_or(false) ? 1 : 0;
        l.Group = static_cast<u16>(group.value_or(0));
        l.InCommand = 1;
        l.Rating1 = static_cast<u8>(rating.value_or(0));
        l.CombatRating = static_cast<u8>(combat.value_or(0));
        l.CommandRating = static_cast<u8>(command.value_or(0));
        origins_.Note("leader", index, "", r.Where());
    });
    if (leaderSrc_.size() != kLeaders)
        root.Fail(root.WhereKey("leader"), std::to_string(leaderSrc_.size()) + " leaders, 19 are needed");

    std::vector<std::string> leaderNames, armyNames, corpsNames, divisionNames;
    for (auto& l : leaderSrc_) leaderNames.push_back(l.name);
    // Reports a name used before within one kind. An empty name stands for one that was missing or
    // refused, and is not compared.
    auto unique = [&](std::vector<std::string>& names, const std::string& what, Reader& r,
                      const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end())
            r.Fail(r.WhereKey("name"), "Name " + QuotedText(FromLatin1(name)) + " is given to another " + what);
        // Added even when it is a duplicate or empty, because the list's positions must match the
        // numbers of the tables; FindIndex turns a position in armyNames into an army number.
        names.push_back(name);
    };
    {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < leaderSrc_.size(); ++i) {
            if (!leaderSrc_[i].name.empty() &&
                std::find(seen.begin(), seen.end(), leaderSrc_[i].name) != seen.end())
                d_.Error(origins_.Find("leader", static_cast<int>(i + 1), ""),
                         "leader " + std::to_string(i + 1) + ": Name " + QuotedText(FromLatin1(leaderSrc_[i].name)) +
                             " is given to another leader");
            seen.push_back(leaderSrc_[i].name);
        }
    }
    // Gives the leader's number, or 0 after an error. The side passed in may be 0 when it is
    // unknown, and then the test of sides is skipped.
    auto leaderRef = [&](Reader& r, int side) -> int {
        const toml::node* n = r.Node("leader", true);
        if (!n) return 0;
        auto s = n->value<std::string>();
        std::string enc;
        if (s) ToLatin1(*s, enc);
        int idx = s ? FindIndex(leaderNames, enc) : 0;
        if (!idx) {
            r.Fail(r.Where(*n), "unknown leader " + (s ? QuotedText(*s) : std::string("(not a name)")));
            return 0;
        }
        if (idx > kLeaders) {
            // Only the first 19 leaders are in the game; the others are refused above.
            r.Fail(r.Where(*n), "leader " + QuotedText(*s) + " is past the 19 leaders of the game");
            return 0;
        }
        // Tested only when both sides are known, to avoid a second message that merely follows
        // from the first. The number is still returned.
        if (side && leaderSrc_[idx - 1].side && leaderSrc_[idx - 1].side != side)
            r.Fail(r.Where(*n), "leader " + QuotedText(*s) + " serves the other side");
        return idx;
    };

    // Armies.
    int armyCount = 0;
    EachTable(root, "army", true, [&](const toml::table& t) {
        // Counted apart from armies_, which has room for two, so that surplus tables can be
        // counted and reported without being written.
        const int index = ++armyCount;
        Reader r(*f, t, "army " + std::to_string(index), d_);
        auto name = r.Text("name", 17, true, "Name");
        if (name) r.Rename(r.What() + " " + QuotedText(FromLatin1(*name)));
        unique(armyNames, "army", r, name.value_or(""));
        auto side = SideOf(r, "side", false, std::nullopt);
        int leader = leaderRef(r, side.value_or(0));
        auto admin = r.Int("admin", 0, 9, std::nullopt);
        auto r1 = r.Int("rating1", 0, 9, std::nullopt);
        auto r2 = r.Int("rating2", 0, 9, std::nullopt);
        int img = image(r, side.value_or(0), "army");
        r.Finish();
        if (index > kArmies) {
            r.Fail(r.Where(), "more than 2 armies");
            return;
        }
        // Army numbers and side numbers must agree, so that armies_[side - 1] is the army of that
        // side.
        if (side && *side != index)
            r.Fail(r.WhereKey("side"), "army 1 is the French and army 2 the Prussian army");
        TArmyRec& a = armies_[index - 1];
        a.Name.Set(name.value_or(""));
        a.Side = static_cast<u8>(side.value_or(0));
        a.Leader = static_cast<u8>(leader);
        a.AdminRating = static_cast<u8>(admin.value_or(0));
        a.Rating1 = static_cast<u8>(r1.value_or(0));
        a.Rating2 = static_cast<u8>(r2.value_or(0));
        a.Image = static_cast<u16>(img);
        origins_.Note("army", index, "", r.Where());
    });
    if (armyCount != kArmies) root.Fail(root.WhereKey("army"), std::to_string(armyCount) + " armies, 2 are needed");

    // Corps.
    EachTable(root, "corps", true, [&](const toml::table& t) {
        const int index = static_cast<int>(corpsSrc_.size()) + 1;
        Reader r(*f, t, "corps " + std::to_string(index), d_);
        CorpsSrc src;
        src.at = r.Where();
        src.unused = r.Bool("unused", false).value_or(false);
        if (src.unused) {
            // An unused table may hold no other key, because Finish reports what has not been
            // read. It still takes its slot, so the corps after it keep their numbers.
            r.Finish();
            corpsSrc_.push_back(src);
            return;
        }
        auto name = r.Text("name", 4, true, "Name");
        if (name) r.Rename(r.What() + " " + QuotedText(FromLatin1(*name)));
        unique(corpsNames, "corps", r, name.value_or(""));
        auto side = SideOf(r, "side", false, std::nullopt);
        int army = 0;
        if (auto a = r.Word("army", true)) {
            std::string enc;
            ToLatin1(*a, enc);
            army = FindIndex(armyNames, enc);
            if (!army) r.Fail(r.WhereKey("army"), "unknown army " + QuotedText(*a));
            army = ArmyInGame(r, army, *a);
        }
        // ArmyInGame has limited army to 0, 1 or 2, so the index is within armies_. The army's own
        // side is what the corps must match.
        if (army && side && armies_[army - 1].Side != *side)
            r.Fail(r.WhereKey("army"), "the army serves the other side");
        int leader = leaderRef(r, side.value_or(0));
        auto group = r.Int("group", 0, 65535, 0L);
        int img = image(r, side.value_or(0), "corps");
        // Has is asked first because Int without a default would call the key missing. When absent
        // it ends up as 0 in the record, which BuildScenario takes as a request to work the
        // threshold out from the divisions.
        auto breakAt = r.Has("break_threshold") ? r.Int("break_threshold", 1, 200, std::nullopt) : std::nullopt;
        r.Finish();
        src.name = name.value_or("");
        src.side = side.value_or(0);
        src.army = army;
        corpsSrc_.push_back(src);
        if (index > kCorps) {
            r.Fail(r.Where(), "more than 18 corps");
            return;
        }
        TCorpsRec& c = corps_[index - 1];
        c.Name.Set(src.name);
        c.Side = static_cast<u8>(src.side);
        c.Army = static_cast<u8>(army);
        c.Leader = static_cast<u8>(leader);
        // Leader 0 means none was found and would index before the array. The ratings are copied
        // once here, so a leader's table must be complete before any corps is read.
        if (leader) {
            // The corps carries its own copy of its commander's ratings.
            c.Rating1 = leaders_[leader - 1].Rating1;
            c.CombatRating = leaders_[leader - 1].CombatRating;
            c.CommandRating = leaders_[leader - 1].CommandRating;
        }
        c.Group = static_cast<u16>(group.value_or(0));
        c.Image = static_cast<u16>(img);
        c.BreakThreshold = static_cast<u16>(breakAt.value_or(0));
        origins_.Note("corps", index, "", r.Where());
        origins_.Note("corps", index, "Group", r.WhereKey("group"));
        origins_.Note("corps", index, "DivisionCount", r.Where());
        origins_.Note("corps", index, "BreakThreshold", r.WhereKey("break_threshold"));
    });
    if (corpsSrc_.size() != kCorps)
        root.Fail(root.WhereKey("corps"), std::to_string(corpsSrc_.size()) + " corps, 18 are needed (unused ones with unused = true)");
    for (auto& c : corpsSrc_) if (c.unused) corpsNames.push_back("");

    // Divisions.
    EachTable(root, "division", true, [&](const toml::table& t) {
        const int index = static_cast<int>(divisionSrc_.size()) + 1;
        Reader r(*f, t, "division " + std::to_string(index), d_);
        DivisionSrc src;
        src.at = r.Where();
        // Works as for an unused corps: the slot is kept, and its record stays zero, with Side 0,
        // by which the later loops pass over it.
        src.unused = r.Bool("unused", false).value_or(false);
        if (src.unused) {
            r.Finish();
            divisionSrc_.push_back(src);
            return;
        }
        auto name = r.Text("name", 21, true, "Name");
        if (name) r.Rename(r.What() + " " + QuotedText(FromLatin1(*name)));
        unique(divisionNames, "division", r, name.value_or(""));
        int corps = 0, army = 0, side = 0;
        // With a corps given, its army and side follow from the corps. An army key in the same
        // table is not asked for and is therefore reported as unknown.
        if (r.Has("corps")) {
            auto c = r.Word("corps", true);
            std::string enc;
            if (c) ToLatin1(*c, enc);
            for (std::size_t i = 0; i < corpsSrc_.size(); ++i)
                if (!corpsSrc_[i].unused && corpsSrc_[i].name == enc) corps = static_cast<int>(i + 1);
            if (corps > kCorps) {
                // Only the first 18 corps are in the game; the others are refused above.
                r.Fail(r.WhereKey("corps"), "corps " + QuotedText(c.value_or("")) + " is past the 18 corps of the game");
                corps = 0;
            }
            if (!corps) r.Fail(r.WhereKey("corps"), "unknown corps " + QuotedText(c.value_or("")));
            else {
                side = corpsSrc_[corps - 1].side;
                army = corpsSrc_[corps - 1].army;
            }
        } else if (auto a = r.Word("army", false)) {
            // The army reserve: corps stays 0, and the side comes from the army. Such a division
            // is brought into play by its own table in an overlay and not by a corps.
            std::string enc;
            ToLatin1(*a, enc);
            army = FindIndex(armyNames, enc);
            if (!army) r.Fail(r.WhereKey("army"), "unknown army " + QuotedText(*a));
            army = ArmyInGame(r, army, *a);
            if (army) side = armies_[army - 1].Side;
        } else {
            r.Fail(r.Where(), "a division names its corps (or, in the army reserve, its army)");
        }
        static const std::map<std::string, int> arms{{"infantry", 1}, {"cavalry", 2}, {"artillery", 3}};
        int arm = 0;
        if (auto a = r.Word("arm", true)) {
            auto it = arms.find(*a);
            if (it == arms.end()) r.Fail(r.WhereKey("arm"), "arm must be \"infantry\", \"cavalry\" or \"artillery\"");
            else arm = it->second;
        }
        auto strength = r.Int("strength", 1, 255, std::nullopt);
        auto quality = r.Int("quality", 0, 4, std::nullopt);
        auto morale = r.Int("morale", 1, 4, std::nullopt);
        auto slow = r.Int("word34", 0, 65535, 0L);
        std::string kind = r.Word("kind", false).value_or(arm == 1 ? "infantry" : arm == 2 ? "cavalry" : "artillery");
        int img = 0;
        {
            // The picture: the division's own "image" key, else its kind.
            const toml::node* n = t.get("image");
            if (!n) {
                // An unknown side looks in the empty map at index 0, which keeps the index in
                // range; both tests below then fail, and no picture message is added to the error
                // already recorded.
                auto it = images[side >= 1 && side <= 2 ? side : 0].find(kind);
                if (side >= 1 && side <= 2 && it == images[side].end())
                    r.Fail(r.Where(), "no picture " + QuotedText(kind) + " in images");
                else if (side >= 1 && side <= 2)
                    img = it->second;
            } else {
                img = image(r, side, kind);
            }
        }
        r.Finish();
        src.name = name.value_or("");
        src.side = side;
        src.army = army;
        src.corps = corps;
        divisionSrc_.push_back(src);
        if (index > kDivisions) {
            r.Fail(r.Where(), "more than 96 divisions");
            return;
        }
        TDivisionRec& v = divisions_[index - 1];
        v.Name.Set(src.name);
        v.Side = static_cast<u8>(side);
        v.Army = static_cast<u8>(army);
        v.Corps = static_cast<u8>(corps);
        v.Arm = static_cast<u8>(arm);
        // Both strengths start equal. The overlays have no key for strength, so this value is the
        // same in each scenario.
        v.BaseStrength = v.Strength = static_cast<u16>(strength.value_or(0));
        v.Quality = static_cast<u8>(quality.value_or(0));
        v.Morale = static_cast<u8>(morale.value_or(0));
        v.Word34 = static_cast<u16>(slow.value_or(0));
        v.Image = static_cast<u16>(img);
        origins_.Note("division", index, "", r.Where());
        origins_.Note("division", index, "Strength", r.WhereKey("strength"));
    });
    if (divisionSrc_.size() != kDivisions)
        root.Fail(root.WhereKey("division"), std::to_string(divisionSrc_.size()) +
                                                 " divisions, 96 are needed (unused ones with unused = true)");
    root.Finish();
}

// ---------------------------------------------------------------------------
// One scenario overlay

void Compiler::BuildScenario(const std::string& file) {
    // Builds one state and one map from the shared bases and one overlay. The sequence is header,
    // rules, control and towns, then armies, corps and single divisions, and last the values
    // derived from them, which need the final positions and supplies.
    SourceFile* f = Load(files_, dir_, file, d_);
    if (!f) return;
    // Errors are counted from here so that the checks at the end depend on this overlay's own
    // mistakes. A faulty earlier scenario does not keep this one from being checked.
    const std::size_t errorsBefore = d_.errors.size();
    Reader root(*f, f->root, file, d_);
    auto state = std::make_unique<TGameState>();
    auto map = std::make_unique<TMapGrid>();
    std::memcpy(map.get(), map_.get(), sizeof(TMapGrid));
    // The bytes of the struct are written out as the image, so all of it is cleared, padding
    // included; otherwise two runs could differ. Fields that are not set below stay 0.
    std::memset(state.get(), 0, sizeof(TGameState));
    TGameState& s = *state;
    // A copy, so the places noted for this overlay add to the shared ones without reaching the
    // next scenario.
    Origins o = origins_;
    o.fallback = {file, 1, 1};

    // Header.
    auto stem = root.Text("name", 79, true, "ScenarioName");
    // The name is the stem of the scenario's files and of its history files.
    if (stem && !IsScenarioName(*stem)) {
        root.Fail(root.WhereKey("name"), "ScenarioName " + QuotedText(FromLatin1(*stem)) +
                                             " must be letters and digits only");
        // With the name dropped the rest of the overlay is still read and its mistakes reported;
        // the recorded error keeps the images from being returned.
        stem.reset();
    }
    auto kind = root.Int("kind", 1, 3, std::nullopt);
    s.Header.ScenarioName.Set(stem.value_or(""));
    s.Header.ScenarioKind = static_cast<u16>(kind.value_or(1));
    s.Header.PlayMinX = 1;
    s.Header.PlayMinY = 1;
    s.Header.PlayMaxX = kMapCols;
    s.Header.PlayMaxY = kMapRows;
    s.Header.Speed = static_cast<u16>(root.Int("speed", 1, 10, 5L).value_or(5));
    // Fills the caller's variables from one date table. When the table is missing they keep what
    // they had, and p is touched only where a period is asked for.
    auto readDate = [&](const std::string& key, bool withPeriod, int& y, int& m, int& day, int& p) {
        if (const toml::table* t = root.Table(key, true)) {
            Reader r(*f, *t, file + " " + key, d_);
            y = static_cast<int>(r.Int("year", 1700, 1900, std::nullopt).value_or(1806));
            m = static_cast<int>(r.Int("month", 1, 12, std::nullopt).value_or(1));
            day = static_cast<int>(r.Int("day", 1, 31, std::nullopt).value_or(1));
            if (withPeriod) p = static_cast<int>(r.Int("period", 1, 4, std::nullopt).value_or(1));
            r.Finish();
            o.Note("header", 0, key, r.Where());
        }
    };
    int sy = 1806, sm = 10, sd = 8, sp = 1, ey = 1806, em = 10, ed = 15, ep = 0;
    readDate("start", true, sy, sm, sd, sp);
    readDate("end", false, ey, em, ed, ep);
    // The running date starts at the scenario's first day, so the game's clock and the start agree
    // in the image.
    s.Header.StartYear = s.Header.Year = static_cast<u16>(sy);
    s.Header.StartMonth = s.Header.Month = static_cast<u8>(sm);
    s.Header.StartDay = s.Header.Day = static_cast<u8>(sd);
    s.Header.StartPeriod = s.Header.Period = static_cast<u8>(sp);
    s.Header.EndYear = static_cast<u16>(ey);
    s.Header.EndMonth = static_cast<u8>(em);
    s.Header.EndDay = static_cast<u8>(ed);
    // The tuples compare year first, then month, then day. An end on 1 November is after a start
    // on 31 October although its day is smaller, and an end on the starting day itself is refused.
    if (std::tie(ey, em, ed) <= std::tie(sy, sm, sd))
        root.Fail(root.WhereKey("end"), "the scenario must end after it starts");
    const int weather = static_cast<int>(root.Int("weather", 1, 3, std::nullopt).value_or(1));
    s.Header.Weather = static_cast<u8>(weather);
    // The two flags follow from the single weather number, so they cannot disagree with it: 2 sets
    // rain, 3 sets snow and 1 leaves both 0.
    s.Header.RainingToday = weather == 2;
    s.Header.SnowingToday = weather == 3;
    s.Header.Ground = static_cast<i8>(root.Int("ground", 1, 10, std::nullopt).value_or(5));
    // Both sides start with the middle fog level until the start-up dialog sets them.
    for (TSideRec& side : s.Sides) side.FogLevel = kFogEnemy;

    // Optional rules the scenario allows.
    if (const toml::table* t = root.Table("rules_available", true)) {
        Reader r(*f, *t, file + " rules_available", d_);
        // The order of these keys is the order of the slots in RuleAvailable; moving one would
        // switch another rule.
        static const char* keys[6] = {"russian_intervention", "better_prussian_command",
                                      "prussian_command_delays", "lestocq_arrives",
                                      "free_deployment", "extended_campaign"};
        // No default is passed, so an overlay must state all six rules, including those it
        // forbids.
        for (int i = 0; i < 6; ++i)
            s.Tail.RuleAvailable[i] = r.Bool(keys[i], std::nullopt).value_or(false) ? 1 : 0;
        r.Finish();
    }
    // Victory.
    if (const toml::table* t = root.Table("victory", true)) {
        Reader r(*f, *t, file + " victory", d_);
        for (int side = 1; side <= 2; ++side) {
            const char* key = side == 1 ? "france" : "prussia";
            if (const toml::table* v = r.Table(key, true)) {
                Reader vr(*f, *v, file + " victory." + key, d_);
                // Slot 0 is France and slot 1 Prussia. The thresholds may be negative, down to
                // -250, which is why they are stored signed.
                s.Tail.MarginalThreshold[side - 1] = static_cast<i32>(vr.Int("marginal", -250, 250, std::nullopt).value_or(0));
                s.Tail.CampaignThreshold[side - 1] = static_cast<i32>(vr.Int("campaign", -250, 250, std::nullopt).value_or(0));
                s.Tail.DecisiveThreshold[side - 1] = static_cast<i32>(vr.Int("decisive", -250, 250, std::nullopt).value_or(0));
                vr.Finish();
                o.Note("score tail", 0, std::string("thresholds ") + key, vr.Where());
            }
        }
        s.Tail.PointsPerVictory = static_cast<u16>(r.Int("points_per_victory", 0, 50, std::nullopt).value_or(0));
        s.Tail.PointsPerShattered = static_cast<u16>(r.Int("points_per_shattered", 0, 50, std::nullopt).value_or(0));
        r.Finish();
    }

    // Control layer.
    Layer control;
    const std::string controlFile = root.Word("control", true).value_or("");
    if (!controlFile.empty() && ReadLayer(dir_, controlFile, kControlChars, control, d_)) {
        for (int x = 1; x <= kMapCols; ++x)
            for (int y = 1; y <= kMapRows; ++y) {
                // '-', 'F' and 'P' give 0, 1 and 2, the same numbers as SideOf. The write goes to
                // this scenario's copy and leaves map_ as it was.
                map->Cells[x - 1][y - 1].Control =
                    static_cast<u8>(std::string(kControlChars).find(control.at[x][y]));
                o.Note("map cell", (x - 1) * kMapRows + y, "Control", control.where[x][y]);
            }
    }

    // Towns: owner, value, stocks, requisition dice and hospital of each.
    std::memcpy(s.Towns, townBase_, sizeof(townBase_));
    std::vector<bool> given(kTowns + 1, false);
    EachTable(root, "town", true, [&](const toml::table& t) {
        Reader r(*f, t, "town", d_);
        const int n = TownRef(r, "name", true);
        if (n) r.Rename("town " + std::to_string(n) + " " + QuotedText(FromLatin1(towns_[n - 1].name)));
        // The owner is required but may be "none", stored as 0; value, stocks, dice and hospital
        // default to 0 when left out.
        auto owner = SideOf(r, "owner", true, std::nullopt);
        auto value = r.Int("value", 0, 50, 0L);
        auto supplies = r.Int("supplies", 0, 2000, 0L);
        auto dice = r.Int("dice", 0, 20, 0L);
        auto hospital = r.Int("hospital", 0, 5, 0L);
        r.Finish();
        if (!n) return;
        if (given[n]) {
            r.Fail(r.WhereKey("name"), "is given twice");
            return;
        }
        given[n] = true;
        TTownRec& tr = s.Towns[n - 1];
        tr.Owner = static_cast<u8>(owner.value_or(0));
        // What is reported about a town starts out equal to the truth, for its owner here and for
        // its supplies below.
        tr.ReportedOwner = tr.Owner;
        tr.Value = static_cast<u8>(value.value_or(0));
        tr.Supplies = tr.ReportedSupplies = static_cast<u16>(supplies.value_or(0));
        tr.SupplyDice = static_cast<u16>(dice.value_or(0));
        tr.Hospital = static_cast<u16>(hospital.value_or(0));
        o.Note("town", n, "Owner", r.WhereKey("owner"));
        o.Note("town", n, "Hospital", r.WhereKey("hospital"));
        o.Note("town", n, "Supplies", r.WhereKey("supplies"));
    });
    for (int i = 1; i <= kTowns; ++i)
        if (!given[i] && !towns_[i - 1].name.empty())
            root.Fail(root.WhereKey("town"), "town " + std::to_string(i) + " " +
                                                 QuotedText(FromLatin1(towns_[i - 1].name)) + " has no owner here");

    // Leaders and forces as the order of battle gives them.
    std::memcpy(s.Leaders, leaders_, sizeof(leaders_));
    std::memcpy(s.Armies, armies_, sizeof(armies_));
    std::memcpy(s.Corps, corps_, sizeof(corps_));
    std::memcpy(s.Divisions, divisions_, sizeof(divisions_));

    // Accepts either a town's name or a hex as [column, row], so a force can be placed at a town
    // without repeating its coordinates. The key is required in all its uses.
    auto hexOrTown = [&](Reader& r, const std::string& key) -> std::optional<Hex> {
        const toml::node* n = r.Node(key, true);
        if (!n) return std::nullopt;
        if (n->is_string()) {
            int t = TownByName(r, *n);
            if (!t) return std::nullopt;
            return towns_[t - 1].hex;
        }
        return r.HexAt(*n);
    };

    // Armies.
    std::vector<bool> armyGiven(kArmies + 1, false);
    EachTable(root, "army", true, [&](const toml::table& t) {
        Reader r(*f, t, "army", d_);
        int index = 0;
        if (auto name = r.Word("name", true)) {
            std::string enc;
            ToLatin1(*name, enc);
            // Armies are matched by their encoded name, as stored in the record, and not by their
            // order in the overlay.
            for (int i = 0; i < kArmies; ++i)
                if (armies_[i].Name.Str() == enc) index = i + 1;
            if (!index) r.Fail(r.WhereKey("name"), "unknown army " + QuotedText(*name));
            else r.Rename("army " + std::to_string(index) + " " + QuotedText(*name));
        }
        auto hex = hexOrTown(r, "at");
        auto base = hexOrTown(r, "base");
        const int centre = TownRef(r, "centre", true);
        const int hospital = TownRef(r, "hospital", true);
        auto replacements = r.Int("replacements", 0, 1000, std::nullopt);
        r.Finish();
        if (!index) return;
        // The second table still overwrites the first, but the error recorded here keeps the
        // result from being returned.
        if (armyGiven[index]) r.Fail(r.Where(), "is deployed twice");
        armyGiven[index] = true;
        TArmyRec& a = s.Armies[index - 1];
        a.Active = 1;
        a.Supplied = 1;
        if (hex) {
            // The destination equals the position, so the army starts with nowhere to go.
            a.X = a.DestX = static_cast<u16>(hex->x);
            a.Y = a.DestY = static_cast<u16>(hex->y);
        }
        if (base) {
            a.BaseX = static_cast<u16>(base->x);
            a.BaseY = static_cast<u16>(base->y);
        }
        a.Centre = static_cast<u8>(centre);
        a.Hospital = static_cast<u8>(hospital);
        a.Replacements = static_cast<u16>(replacements.value_or(0));
        o.Note("army", index, "", r.Where());
        o.Note("army", index, "X/Y", r.WhereKey("at"));
        o.Note("army", index, "Centre", r.WhereKey("centre"));
        o.Note("army", index, "Hospital", r.WhereKey("hospital"));
    });
    for (int i = 1; i <= kArmies; ++i)
        if (!armyGiven[i]) root.Fail(root.WhereKey("army"), "army " + std::to_string(i) + " is not deployed");

    // Corps deployments.
    std::vector<bool> corpsGiven(kCorps + 1, false);
    EachTable(root, "corps", true, [&](const toml::table& t) {
        Reader r(*f, t, "corps", d_);
        int index = 0;
        if (auto name = r.Word("name", true)) {
            std::string enc;
            ToLatin1(*name, enc);
            for (std::size_t i = 0; i < corpsSrc_.size(); ++i)
                if (!corpsSrc_[i].unused && corpsSrc_[i].name == enc) index = static_cast<int>(i + 1);
            if (!index) r.Fail(r.WhereKey("name"), "unknown corps " + QuotedText(*name));
            else r.Rename("corps " + std::to_string(index) + " " + QuotedText(*name));
        }
        auto hex = hexOrTown(r, "at");
        auto arrival = r.Int("arrival", 0, 253, 0L);
        // Left empty when the key is absent, which makes the code below work the stock out from
        // the divisions. A given 0 is kept as 0.
        auto supplies = r.Has("supplies") ? r.Int("supplies", 0, 1000, std::nullopt) : std::nullopt;
        auto stance = r.Int("stance", 1, 4, 2L);
        const int supplyTown = r.Has("supply_town") ? TownRef(r, "supply_town", false) : 0;
        const int retreatTown = r.Has("retreat_town") ? TownRef(r, "retreat_town", false) : 0;
        r.Finish();
        if (!index || index > kCorps) return;
        if (corpsGiven[index]) r.Fail(r.Where(), "is deployed twice");
        corpsGiven[index] = true;
        TCorpsRec& c = s.Corps[index - 1];
        c.ArrivalCountdown = static_cast<u8>(arrival.value_or(0));
        // A countdown of 0 means the corps is in play from the start; from 1 to 253 it is inactive
        // and waits.
        c.Active = c.ArrivalCountdown == 0 ? 1 : 0;
        if (hex) {
            // True position, first destination and reported position start on the same hex.
            c.X = c.DestX[0] = c.ReportedX = static_cast<u16>(hex->x);
            c.Y = c.DestY[0] = c.ReportedY = static_cast<u16>(hex->y);
        }
        c.Stance = static_cast<u8>(stance.value_or(2));
        c.SupplyTown = static_cast<u16>(supplyTown);
        c.RetreatTown = static_cast<u16>(retreatTown);
        c.AIOrders = 0;
        o.Note("corps", index, "", r.Where());
        o.Note("corps", index, "X/Y", r.WhereKey("at"));
        o.Note("corps", index, "ArrivalCountdown", r.Has("arrival") ? r.WhereKey("arrival") : r.Where());
        o.Note("corps", index, "Supplies", r.Has("supplies") ? r.WhereKey("supplies") : r.Where());
        // Divisions start on their corps' hex, in play when the corps is.
        int need = 0;
        for (int dv = 0; dv < kDivisions; ++dv) {
            TDivisionRec& v = s.Divisions[dv];
            // Takes the divisions whose record names this corps. The size test guards the parallel
            // list, which may be shorter than the fixed array of records.
            if (v.Corps != index || divisionSrc_.size() <= static_cast<std::size_t>(dv) || divisionSrc_[dv].unused) continue;
            v.Active = c.Active;
            v.OffMap = c.Active ? 0 : 1;
            if (hex) {
                v.X = v.ObjectiveX = static_cast<u16>(hex->x);
                v.Y = v.ObjectiveY = static_cast<u16>(hex->y);
            }
            // Summed over the corps' divisions for the default stock below. Stragglers are still 0
            // at this point, so the need follows from the strength alone.
            need += SupplyNeed(v.Strength + v.Stragglers / 2);
        }
        // A corps train starts full: four days' need in France, two in Prussia.
        c.Supplies = static_cast<u16>(supplies.value_or(need * (c.Side == kFrance ? 4 : 2)));
    });
    for (int i = 1; i <= kCorps; ++i)
        if (!corpsGiven[i] && !corpsSrc_.empty() && i <= static_cast<int>(corpsSrc_.size()) && !corpsSrc_[i - 1].unused)
            root.Fail(root.WhereKey("corps"), "corps " + std::to_string(i) + " " + QuotedText(FromLatin1(corpsSrc_[i - 1].name)) +
                                                  " is not deployed");

    // Divisions placed apart from their corps, and the army reserve.
    EachTable(root, "division", false, [&](const toml::table& t) {
        // Has to run after the corps tables, which put each division on its corps' hex and would
        // undo a separate placing made before them.
        Reader r(*f, t, "division", d_);
        int index = 0;
        if (auto name = r.Word("name", true)) {
            std::string enc;
            ToLatin1(*name, enc);
            for (std::size_t i = 0; i < divisionSrc_.size(); ++i)
                if (!divisionSrc_[i].unused && divisionSrc_[i].name == enc) index = static_cast<int>(i + 1);
            if (!index) r.Fail(r.WhereKey("name"), "unknown division " + QuotedText(*name));
            else r.Rename("division " + std::to_string(index) + " " + QuotedText(*name));
        }
        auto hex = hexOrTown(r, "at");
        r.Finish();
        if (!index || index > kDivisions || !hex) return;
        TDivisionRec& v = s.Divisions[index - 1];
        v.X = v.ObjectiveX = static_cast<u16>(hex->x);
        v.Y = v.ObjectiveY = static_cast<u16>(hex->y);
        // A reserve division has no corps to set its state, so being placed here brings it into
        // play. A division with a corps changes its hex only and keeps the corps' Active and
        // OffMap.
        if (v.Corps == 0) {
            v.Active = 1;
            v.OffMap = 0;
        }
        o.Note("division", index, "X/Y", r.WhereKey("at"));
    });

    // Divisions' own reported copies, and the corps totals.
    for (int dv = 0; dv < kDivisions; ++dv) {
        // Runs after all the placing so that the reported copies match the final values. Side 0
        // marks an unused slot, whose record is left at zero.
        TDivisionRec& v = s.Divisions[dv];
        if (v.Side == 0) continue;
        v.Posture = 2;          // Defend
        v.ReportedX = v.X;
        v.ReportedY = v.Y;
        v.ReportedMorale = v.Morale;
        v.ReportedPosture = v.Posture;
        v.ReportedFatigue = v.Fatigue;
        v.ReportedStrength = v.Strength;
        v.ReportedStragglers = v.Stragglers;
        v.ReportedWounded = v.Wounded;
        v.ReportedOutOfSupply = v.OutOfSupply;
    }
    for (int k = 0; k < kCorps; ++k) {
        TCorpsRec& c = s.Corps[k];
        if (c.Side == 0) continue;
        int inf = 0, cav = 0, art = 0, n = 0, moraleSum = 0, breakSum = 0;
        for (const TDivisionRec& v : s.Divisions) {
            if (v.Corps != k + 1 || v.Side != c.Side) continue;
            // Each division adds its morale plus one: three divisions of morale 3, 3 and 2 give 4
            // + 4 + 3 = 11, the threshold used when the order of battle sets none.
            breakSum += v.Morale + 1;
            (v.Arm == kInfantry ? inf : v.Arm == kCavalry ? cav : art) += v.Strength;
            ++n;
            moraleSum += v.Morale;
        }
        c.Infantry = c.ReportedInfantry = static_cast<u16>(inf);
        c.Cavalry = c.ReportedCavalry = static_cast<u16>(cav);
        c.Artillery = c.ReportedArtillery = static_cast<u16>(art);
        c.DivisionCount = static_cast<u16>(n);
        // Whole-number division, rounded down: morale 3, 3 and 2 average 8 / 3 = 2. A corps
        // without divisions gets 0 instead of a division by zero.
        c.AvgMorale = static_cast<u8>(n ? moraleSum / n : 0);
        c.ReportedMorale = c.AvgMorale;
        c.ReportedStance = c.Stance;
        c.ReportedSupplies = c.Supplies;
        c.ReportedSupplyTown = c.SupplyTown;
        c.ReportedToTheGuns = c.ToTheGuns;
        // Unless the order of battle says otherwise, a corps breaks after as
        // many command hits as its divisions' morale steps.
        if (c.BreakThreshold == 0) c.BreakThreshold = static_cast<u16>(breakSum);
    }
    root.Finish();

    if (d_.errors.size() == errorsBefore) CheckScenario(s, *map, o, d_);
    // Asked again because CheckScenario may have added errors. The engine's own validators come
    // last, so an image the game would refuse is caught here and not when it is loaded.
    if (d_.errors.size() == errorsBefore) {
        if (auto e = ValidateState(s)) d_.Error(o.fallback, "the game refuses the state: " + e->Text());
        if (auto e = ValidateMap(*map)) d_.Error(o.fallback, "the game refuses the map: " + e->Text());
    }
    // The substitute name is used only when the name was missing or refused. That is an error, so
    // no file of this name comes out of Run.
    const std::string name = stem.value_or("scenario");
    built_.push_back({name, std::move(state), std::move(map)});
}

// Towns linked for the computer opponent: kind 1 joins two towns whose
// road runs from one to the other without passing a third town; kind 2 joins
// two towns linked through one town between them.
void Compiler::BuildConnections() {
    // One table serves all the scenarios, as it is made from the shared towns and roads and not
    // from an overlay.
    auto table = std::make_unique<TConnectionTable>();
    std::memset(table.get(), 0, sizeof(TConnectionTable));
    // Gives the town on a hex, or 0, so the walk below can recognise a town without searching the
    // list at each step.
    int townAt[kMapCols + 1][kMapRows + 1] = {};
    for (const TownSrc& t : towns_)
        if (t.number && OnMap(t.hex)) townAt[t.hex.x][t.hex.y] = t.number;
    // links[a] holds the towns joined directly to town a. A set drops repeats when several roads
    // lead to the same town and keeps the numbers in ascending order, so the table comes out the
    // same each time.
    std::vector<std::set<int>> links(kTowns + 1);
    for (const TownSrc& t : towns_) {
        if (!t.number || !OnMap(t.hex)) continue;
        // Walk the roads from the town; a town reached ends that branch.
        std::vector<std::vector<bool>> seen(kMapCols + 1, std::vector<bool>(kMapRows + 1, false));
        std::vector<Hex> todo{t.hex};
        // A hex is marked when it is put on the list, not when it is taken off, so it enters at
        // most once and a ring of roads cannot keep the walk going.
        seen[t.hex.x][t.hex.y] = true;
        while (!todo.empty()) {
            Hex h = todo.back();
            todo.pop_back();
            const TMapCell& c = map_->Cells[h.x - 1][h.y - 1];
            for (int d = 1; d <= 6; ++d) {
                if (!c.Road[d - 1]) continue;
                Hex n = Neighbour(h, d);
                if (!OnMap(n) || seen[n.x][n.y]) continue;
                seen[n.x][n.y] = true;
                // A town is recorded but not walked through, which is what makes the link direct:
                // on a road A, B, C the walk from A finds B and stops there.
                if (int other = townAt[n.x][n.y]) {
                    if (other != t.number) links[t.number].insert(other);
                    continue;
                }
                todo.push_back(n);
            }
        }
    }
    int entry = 0;
    auto add = [&](int a, int b, int kind) {
        // Tested before the write, so a full table is not overrun. Each further connection reports
        // again and is dropped.
        if (entry >= 1500) {
            d_.Error({geographyFile_, 1, 1}, "more than 1500 town connections");
            return;
        }
        TConnectionRec& r = table->Entries[entry++];
        r.TownA = static_cast<u16>(a);
        r.TownB = static_cast<u16>(b);
        r.Kind = static_cast<u16>(kind);
    };
    // links holds both directions, so taking pairs with a < b enters each once. All entries of
    // kind 1 come before those of kind 2.
    for (int a = 1; a <= kTowns; ++a)
        for (int b : links[a])
            if (a < b) add(a, b, 1);
    for (int a = 1; a <= kTowns; ++a) {
        // Collects the towns two steps away, once each even if there are several towns between.
        // With links 1-2 and 2-3 the table gets (1, 2) and (2, 3) as kind 1 and (1, 3) as kind 2;
        // if 1 and 3 were also joined directly, the last would be kind 1 instead.
        std::set<int> second;
        for (int m : links[a])
            for (int b : links[m])
                if (b != a && !links[a].count(b)) second.insert(b);
        for (int b : second)
            if (a < b) add(a, b, 2);
    }
    Origins o;
    o.fallback = {geographyFile_, 1, 1};
    CheckConnections(*table, o, d_);
    if (auto e = ValidateConnections(*table)) d_.Error(o.fallback, "the game refuses the connections: " + e->Text());
    Image img{kConnectionFile, {}};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(table.get());
    // The image is a copy of the table's first kConnectionBytes bytes, so it outlives the table,
    // which is freed at the end of this function.
    img.bytes.assign(p, p + kConnectionBytes);
    images_.push_back(std::move(img));
}

// Works in stages and stops between them on errors, because later stages use the results of
// earlier ones as indices: the overlays look into towns_ and corpsSrc_ by number. An empty result
// goes with a recorded error.
std::vector<Image> Compiler::Run() {
    if (!ReadIndex()) return {};
    ReadGeography();
    ReadForces();
    if (!d_.Ok()) return {};
    {
        Origins o = origins_;
        CheckMap(*map_, o, d_);
    }
    if (!d_.Ok()) return {};
    // The overlays are all built before the errors are looked at, so mistakes in several scenarios
    // show up in one run.
    for (const std::string& file : scenarioFiles_) BuildScenario(file);
    BuildConnections();
    if (!d_.Ok()) return {};
    std::vector<Image> out;
    std::set<std::string> stems;
    for (BuiltScenario& b : built_) {
        // Compared in lower case, because on a file system that ignores case "Jena" and "JENA"
        // would be the same file and one scenario would replace the other.
        if (!stems.insert(LowerCase(b.stem)).second) {
            d_.Error({"scenarios.toml", 1, 1}, "two scenarios are named " + QuotedText(b.stem));
            return {};
        }
        const unsigned char* ps = reinterpret_cast<const unsigned char*>(b.state.get());
        const unsigned char* pm = reinterpret_cast<const unsigned char*>(b.map.get());
        // The state goes out as the raw bytes of its struct, and the map below likewise, so the
        // layout of these types is the file format; changing a field's size or order changes the
        // images.
        out.push_back({b.stem + ".KSD", std::vector<unsigned char>(ps, ps + kStateBytes)});
        out.push_back({b.stem + ".KSM", std::vector<unsigned char>(pm, pm + kMapBytes)});
    }
    // The connection image comes last, after the pairs of state and map in the order of the index.
    for (Image& i : images_) out.push_back(std::move(i));
    return out;
}

}  // namespace

std::vector<Image> CompileSources(const fs::path& dir, Diagnostics& diag) {
    Compiler c(dir, diag);
    auto images = c.Run();
    // Covers diagnostics that held errors from the start as well as those found here, so the
    // caller gets either all the images or none.
    if (!diag.Ok()) return {};
    return images;
}

bool Build(const fs::path& sourceDir, const fs::path& outDir, Diagnostics& diag) {
    // The presence of the index decides which way the images are made: compiled from the sources
    // when it is there, rebuilt from dumps when it is not.
    std::vector<Image> images = fs::exists(sourceDir / "scenarios.toml")
                                    ? CompileSources(sourceDir, diag)
                                    : RebuildFromDumps(sourceDir, diag);
    if (!diag.Ok() || images.empty()) {
        // An empty result without an error would otherwise look like a success that wrote nothing.
        if (diag.Ok()) diag.Error({sourceDir.string(), 1, 1}, "no scenario sources and no dumped images");
        return false;
    }
    std::vector<FileWrite> files;
    for (const Image& i : images) {
        // Only into the output folder.
        if (!IsPlainFileName(i.name)) {
            diag.Error({sourceDir.string(), 1, 1}, "image " + QuotedText(i.name) + " is not a file name of the output folder");
            return false;
        }
        // Points into the bytes of the image without copying them, so images must stay alive and
        // unchanged until WriteAll has returned.
        files.push_back({i.name, i.bytes.data(), i.bytes.size()});
    }
    std::error_code ec;
    // This form of the call reports through ec and does not throw, and an existing folder is no
    // error for it.
    fs::create_directories(outDir, ec);
    // All the images or none: each goes to a temporary file first, and the
    // old files are replaced only when every new one is whole.
    DirectoryFileStore out(outDir.string());
    WriteFailure failure;
    std::string error;
    if (out.WriteAll(files, failure, error)) return true;
    // files was filled in the order of images, so the index of the failed write also finds the
    // image's name.
    diag.Error({(outDir / images[failure.failed].name).string(), 1, 1}, error);
    diag.written = failure.changed;
    return false;
}

}  // namespace korvanne::scenario
