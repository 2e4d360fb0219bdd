// The scenario compiler: turns the readable scenario sources (one geography,
// one order of battle and one overlay per scenario) into the raw images the
// game loads, prints an image back as text, and turns such text into the
// same bytes again.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <tuple>
#include <vector>

#include "engine/quoted_text.h"
#include "engine/records.h"

namespace korvanne::scenario {

// No source needs more than this: a longer file is refused unread.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{16} << 20;
// Keys and table names have at most this many parts ("a.b.c" has three).
inline constexpr int kMaxKeyParts = 64;

struct Location {
    std::string file;
    int line = 0;
    int column = 0;
    std::string Text() const;  // "file:line:column"
};

struct Diagnostics {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The files a build that failed wrote all the same (none unless the
    // replacing of the old files failed half-way).
    std::vector<std::string> written;
    void Error(const Location& at, const std::string& message);
    void Warn(const Location& at, const std::string& message);
    bool Ok() const { return errors.empty(); }
};

// Where each value of a built record came from, so that a check on the
// finished images can point at the source line: (record, index, field).
class Origins {
public:
    void Note(const std::string& record, int index, const std::string& field, const Location& at);
    // The field's own place, else the record's, else the fallback.
    Location Find(const std::string& record, int index, const std::string& field) const;
    void Merge(const Origins& other) {
        for (auto& [k, v] : other.at_) at_.emplace(k, v);
    }
    Location fallback;

private:
    std::map<std::tuple<std::string, int, std::string>, Location> at_;
};

struct Image {
    std::string name;            // "Jena.KSD", "cnxn.KSC"
    std::vector<unsigned char> bytes;
};

// One scenario as built: its state block and map grid.
struct BuiltScenario {
    std::string stem;
    std::unique_ptr<TGameState> state;
    std::unique_ptr<TMapGrid> map;
};

// The first key or table name of more than kMaxKeyParts parts, where it starts.
std::optional<Location> TooDeepKey(std::string_view text, const std::string& file);

// Compiles the sources of a directory holding scenarios.toml.  Returns the
// images (three scenarios and the connection file); on any error returns
// nothing and lists every error found.
std::vector<Image> CompileSources(const std::filesystem::path& dir, Diagnostics& diag);

// Rebuilds images from the texts that DumpImage printed (every *.toml file
// of the directory that names an image).
std::vector<Image> RebuildFromDumps(const std::filesystem::path& dir, Diagnostics& diag);

// build: compiles the sources (or rebuilds dumped texts when the directory
// has no scenarios.toml) and writes the images only when no error was found.
bool Build(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir,
           Diagnostics& diag);

// Prints one state, map or connection image as readable text, which
// RebuildFromDumps turns back into the same bytes.  The kind of image follows
// from its size (158702, 68800, 12000 or 11999 bytes).
bool DumpImage(const std::string& fileName, const std::vector<unsigned char>& bytes,
               std::string& text, std::string& error);
// DumpImage of the file at a path.  No image is longer than a state block:
// a longer file, and anything that is no regular file, is refused unread.
bool DumpFile(const std::string& path, std::string& text, std::string& error);

// The checks every finished scenario must pass (record references, map
// consistency, the rules' expectations of the start of a game).
void CheckScenario(const TGameState& s, const TMapGrid& m, const Origins& o, Diagnostics& diag);
void CheckMap(const TMapGrid& m, const Origins& o, Diagnostics& diag);
void CheckConnections(const TConnectionTable& t, const Origins& o, Diagnostics& diag);

// Text in one byte a character (Latin-1), from UTF-8; false when a
// character has no such byte.
bool ToLatin1(const std::string& utf8, std::string& out);
std::string FromLatin1(const std::string& latin1);

// How a message quotes a source's text (shared with the history compiler).
using korvanne::ByteText;
using korvanne::CharacterText;
using korvanne::QuotedText;

// The daily need of a division of measure m (strength and half its stragglers).
int SupplyNeed(int measure);

}  // namespace korvanne::scenario
