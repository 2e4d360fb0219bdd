// The dump of an image as text, and the rebuild of the image from that text.
#include <toml++/toml.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/filestore.h"
#include "tools/korvanne-scenario/fields.h"
#include "tools/korvanne-scenario/scenario.h"
#include "tools/korvanne-scenario/toml_source.h"

namespace korvanne::scenario {

namespace fs = std::filesystem;

namespace {

// A character's position in this string is the value stored in the cell: ~ is 0, w is 3, X is 7.
// The dump indexes it and the rebuild searches it, so reordering changes the meaning of texts
// already written. The test against 8 in DumpImage must match its length, and neither a space nor
// ? may be added, since Layer gives both a meaning of their own.
constexpr const char* kTerrainChars = "~.bwmrTX";
// Works like the terrain string: - is 0, F is 1, P is 2. DumpImage tests against 3, the length of
// this string.
constexpr const char* kControlChars = "-FP";

// One array of records inside the state block: its table name in the dump,
// the record name the checks use, where element 1 starts and how many.
struct ArrayDesc {
    const char* table;
    const char* record;
    const RecordDesc& (*fields)();
    // Byte offset of element 1 in TGameState. Element i lies at offset + size * (i - 1), with the
    // size taken from the record's field table.
    std::size_t offset;
    int count;
};

const std::vector<ArrayDesc>& StateArrays() {
    // Both the dump and the rebuild walk this list, so a row added here is handled in both
    // directions. Its order is the order of the tables in the text.
    static const std::vector<ArrayDesc> a = {
        {"sides", "side", SideFields, offsetof(TGameState, Sides), kSides},
        {"towns", "town", TownFields, offsetof(TGameState, Towns), kTowns},
        {"leaders", "leader", LeaderFields, offsetof(TGameState, Leaders), kLeaders},
        {"armies", "army", ArmyFields, offsetof(TGameState, Armies), kArmies},
        {"corps", "corps", CorpsFields, offsetof(TGameState, Corps), kCorps},
        {"divisions", "division", DivisionFields, offsetof(TGameState, Divisions), kDivisions},
        {"supply_trains", "supply train", SupplyTrainFields, offsetof(TGameState, SupplyTrains), kSupplyTrains},
        {"messengers", "messenger", MessengerFields, offsetof(TGameState, Messengers), kMessengers},
        {"corps_reports", "corps report", CorpsReportFields, offsetof(TGameState, CorpsReports), kCorpsReports},
        {"battle_reports", "battle report", BattleReportFields, offsetof(TGameState, BattleReports), kBattleReports},
        {"sightings", "sighting", SightingFields, offsetof(TGameState, Sightings), kSightings},
        {"town_reports", "town report", TownReportFields, offsetof(TGameState, TownReports), kTownReports},
    };
    return a;
}

// Decides what the dump may leave out. An omitted field or record comes back as zero because the
// rebuild starts from cleared memory.
bool AllZero(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Only the quote and the backslash are escaped, so a"b becomes "a\"b". Control characters pass
// through unchanged; PrintString sends strings holding them to the byte form instead.
std::string Quote(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A short string prints as text when it is plain (length within the field,
// printable characters, nothing after the text); otherwise as its bytes.
void PrintString(std::ostream& out, const unsigned char* rec, const FieldDesc& f) {
    const unsigned char* p = rec + f.offset;
    // The field is a length byte followed by capacity characters. The length byte comes from the
    // image and can exceed the capacity, so the loop below is bounded by the capacity.
    const std::size_t len = p[0];
    bool plain = len <= f.capacity;
    for (std::size_t i = 1; plain && i <= f.capacity; ++i) {
        // Besides the ASCII control characters and 0x7F, this refuses 0x80 to 0x9F, which are
        // control codes in Latin-1.
        if (i <= len && (p[i] < 0x20 || p[i] == 0x7F || (p[i] >= 0x80 && p[i] < 0xA0))) plain = false;
        // Leftover bytes behind the text force the byte form, because FillString clears the rest
        // of the field when it reads a text. With capacity 5, length 2 and a 7 in the last byte,
        // the text form would lose the 7.
        if (i > len && p[i] != 0) plain = false;
    }
    out << f.name << " = ";
    if (plain) {
        out << Quote(FromLatin1(std::string(reinterpret_cast<const char*>(p + 1), len))) << "\n";
        return;
    }
    out << "{ length = " << len << ", bytes = [";
    // All capacity bytes are listed, even those beyond the length, because FillString accepts only
    // a list of exactly that size. The cast makes the stream print numbers rather than characters.
    for (std::size_t i = 1; i <= f.capacity; ++i) out << (i > 1 ? ", " : "") << static_cast<int>(p[i]);
    out << "] }\n";
}

// Prints the nonzero fields of a record; skip names fields printed elsewhere.
void PrintFields(std::ostream& out, const unsigned char* rec, const RecordDesc& r,
                 const std::set<std::string>& skip = {}) {
    for (const FieldDesc& f : r.fields) {
        if (skip.count(f.name)) continue;
        // Zero fields are not printed, which is what the note at the top of the dump promises the
        // reader.
        if (AllZero(rec + f.offset, f.bytes)) continue;
        if (f.kind == FieldKind::Str) {
            PrintString(out, rec, f);
        } else if (f.count == 1) {
            out << f.name << " = " << GetValue(rec, f) << "\n";
        } else {
            out << f.name << " = [";
            for (std::size_t i = 0; i < f.count; ++i) out << (i ? ", " : "") << GetValue(rec, f, i);
            out << "]\n";
        }
    }
}

// Draws each map row as two lines, the odd columns on the first and the even ones on the second,
// so neighbouring columns are staggered as hexes are. Layer reads the same positions back, so the
// two must change together.
std::string LayerText(const TMapGrid& m, bool control) {
    std::ostringstream out;
    for (int y = 1; y <= kMapRows; ++y)
        for (int half = 0; half < 2; ++half) {
            // Four places for the row label, then one character for each column with a gap between
            // them. With 43 columns that is 4 + 84 + 1 = 89 characters.
            std::string line(4 + 2 * (kMapCols - 1) + 1, ' ');
            std::string label = std::to_string(y);
            if (half == 0) line.replace(0, label.size(), label);
            // x steps by 2 but keeps its full-width position: column 1 is at offset 4 of the first
            // line, column 2 at offset 6 of the second.
            for (int x = half == 0 ? 1 : 2; x <= kMapCols; x += 2) {
                const TMapCell& c = m.Cells[x - 1][y - 1];
                const int v = control ? c.Control : c.Terrain;
                const std::string chars = control ? kControlChars : kTerrainChars;
                // A value beyond the known characters is drawn as ?. DumpImage then lists the
                // number itself in the cell's own table, so it is not lost.
                line[4 + 2 * (x - 1)] = v < static_cast<int>(chars.size()) ? chars[v] : '?';
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out << line << "\n";
        }
    return out.str();
}

}  // namespace

bool DumpFile(const std::string& path, std::string& text, std::string& error) {
    std::vector<unsigned char> bytes;
    // The limit passed is the state size, the largest of the sizes DumpImage accepts.
    if (!ReadBoundedFile(path, kStateBytes, bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    return DumpImage(path, bytes, text, error);
}

// The kind of image is chosen by its size alone; the file name only supplies the image key and the
// messages. On failure error is set and text keeps its former content.
bool DumpImage(const std::string& fileName, const std::vector<unsigned char>& bytes, std::string& text,
               std::string& error) {
    std::ostringstream out;
    // The folder is dropped because the rebuild accepts only a plain file name as the image.
    const std::string base = fs::path(fileName).filename().string();
    out << "# " << base << " as text; \"korvanne-scenario build\" of a directory of such\n"
        << "# texts writes the same bytes again.  Fields not listed are 0.\n";
    if (bytes.size() == kStateBytes) {
        auto s = std::make_unique<TGameState>();
        std::memcpy(s.get(), bytes.data(), kStateBytes);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s.get());
        // The image key must come before the first table header, since TOML assigns every key
        // after a header to that table.
        out << "image = " << Quote(base) << "\n";
        out << "\n[header]\n";
        PrintFields(out, p, HeaderFields());
        for (const ArrayDesc& a : StateArrays()) {
            const RecordDesc& r = a.fields();
            for (int i = 1; i <= a.count; ++i) {
                const unsigned char* rec = p + a.offset + r.size * (i - 1);
                // Empty slots are skipped, so the position in the text does not tell the slot. If
                // only armies 1 and 3 are in use, the second table printed carries index = 3.
                if (AllZero(rec, r.size)) continue;
                out << "\n[[" << a.table << "]]\nindex = " << i << "\n";
                PrintFields(out, rec, r);
            }
        }
        out << "\n[tail]\n";
        PrintFields(out, p + offsetof(TGameState, Tail), TailFields());
    } else if (bytes.size() == kMapBytes) {
        auto m = std::make_unique<TMapGrid>();
        std::memcpy(m.get(), bytes.data(), kMapBytes);
        out << "image = " << Quote(base) << "\n";
        out << "# Terrain: ~ sea, . clear, b broken, w woods, m marsh, r rough, T town, X impassable.\n";
        // TOML drops the newline right after the opening quotes, so the string begins with row 1.
        // Both layers are root keys and therefore have to precede the [[cells]] tables.
        out << "terrain = '''\n" << LayerText(*m, false) << "'''\n";
        out << "# Control: - none, F France, P Prussia.\n";
        out << "control = '''\n" << LayerText(*m, true) << "'''\n";
        for (int x = 1; x <= kMapCols; ++x)
            for (int y = 1; y <= kMapRows; ++y) {
                const TMapCell& c = m->Cells[x - 1][y - 1];
                const unsigned char* rec = reinterpret_cast<const unsigned char*>(&c);
                std::set<std::string> skip;
                // A value the layer can draw is not repeated in the cell. Terrain 9, for example,
                // shows as ? in the layer and is kept here as Terrain = 9.
                if (c.Terrain < 8) skip.insert("Terrain");
                if (c.Control < 3) skip.insert("Control");
                bool any = false;
                // Finds out first whether anything is left to print, so that a hex fully described
                // by the layers gets no table. The test has to use the same skip set as the
                // PrintFields call below.
                for (const FieldDesc& f : MapCellFields().fields)
                    if (!skip.count(f.name) && !AllZero(rec + f.offset, f.bytes)) any = true;
                if (!any) continue;
                out << "\n[[cells]]\nx = " << x << "\ny = " << y << "\n";
                PrintFields(out, rec, MapCellFields(), skip);
            }
    } else if (bytes.size() == kConnectionFileBytes || bytes.size() == kConnectionBytes) {
        auto t = std::make_unique<TConnectionTable>();
        // Cleared first because the two accepted sizes differ: whatever part of the table the file
        // does not cover must read as zero.
        std::memset(t.get(), 0, sizeof(TConnectionTable));
        std::memcpy(t.get(), bytes.data(), std::min(bytes.size(), kConnectionBytes));
        out << "image = " << Quote(base) << "\n";
        const unsigned char* p = reinterpret_cast<const unsigned char*>(t.get());
        // The rebuild accepts connection indexes up to the same 1500; the two numbers must stay
        // equal or dumped records would be refused.
        for (int i = 1; i <= 1500; ++i) {
            const unsigned char* rec = p + sizeof(TConnectionRec) * (i - 1);
            if (AllZero(rec, sizeof(TConnectionRec))) continue;
            out << "\n[[connections]]\nindex = " << i << "\n";
            PrintFields(out, rec, ConnectionFields());
        }
    } else {
        error = fileName + ": " + std::to_string(bytes.size()) +
                " bytes is neither a state (158702), a map (68800) nor a connection file (12000 or 11999)";
        return false;
    }
    // Reached only when one of the three kinds was recognised.
    text = out.str();
    return true;
}

// ---------------------------------------------------------------------------
// Rebuild

namespace {

Location At(const std::string& file, const toml::source_region& r) {
    return {file, static_cast<int>(r.begin.line), static_cast<int>(r.begin.column)};
}

// Turns the tables of one text into records in memory the caller owns and has cleared. Mistakes go
// to the diagnostics and the work continues, so one run can report several. The diagnostics and
// origins are held by reference and must outlive the object.
class Rebuilder {
public:
    Rebuilder(std::string file, Diagnostics& d, Origins& o) : file_(std::move(file)), d_(d), o_(o) {}

    // Writes the keys of a table into a record; skip names keys handled by the caller.
    void Fill(const toml::table& t, unsigned char* rec, const RecordDesc& r, const std::string& record, int index,
              const std::set<std::string>& skip) {
        // The empty key files the place of the record as a whole, before any of its fields.
        o_.Note(record, index, "", At(file_, t.source()));
        for (auto&& [k, v] : t) {
            const std::string key(k.str());
            if (skip.count(key)) continue;
            const FieldDesc* f = FindField(r, key);
            const Location at = At(file_, v.source());
            // Index 0 means a record that exists once, so messages read "header: " but "army 3: ".
            const std::string what = record + (index ? " " + std::to_string(index) : std::string()) + ": ";
            // A key that matches no field is an error, so a misspelt name cannot quietly leave its
            // field at 0.
            if (!f) {
                d_.Error(At(file_, k.source()), what + "unknown key " + QuotedText(key));
                continue;
            }
            // Noted before the value is examined, so the place is on file even when the value is
            // refused.
            Note(record, index, key, at);
            if (f->kind == FieldKind::Str) {
                FillString(v, rec, *f, what, at);
                continue;
            }
            if (f->count == 1) {
                long value;
                if (Integer(v, *f, what, at, value)) SetValue(rec, *f, 0, value);
                continue;
            }
            const toml::array* a = v.as_array();
            // A list must be complete: a field of 4 numbers given 3 is refused as a whole, not
            // padded with zeros.
            if (!a || a->size() != f->count) {
                d_.Error(at, what + key + " must be a list of " + std::to_string(f->count) + " numbers");
                continue;
            }
            // Each element is checked at its own place in the text; a bad one is reported and the
            // others are still stored.
            for (std::size_t i = 0; i < f->count; ++i) {
                long value;
                if (Integer((*a)[i], *f, what, At(file_, (*a)[i].source()), value)) SetValue(rec, *f, i, value);
            }
        }
    }

    // Either half of a coordinate is also filed under a joint name, so a finding about the pair
    // can be looked up with one key.
    void Note(const std::string& record, int index, const std::string& key, const Location& at) {
        o_.Note(record, index, key, at);
        if (key == "X" || key == "Y") o_.Note(record, index, "X/Y", at);
        if (key == "BaseX" || key == "BaseY") o_.Note(record, index, "BaseX/BaseY", at);
    }

    bool Integer(const toml::node& v, const FieldDesc& f, const std::string& what, const Location& at, long& out) {
        auto n = v.value<int64_t>();
        // The is_integer test is needed because toml++ can also convert other kinds, such as 3.0,
        // to an integer. The range is compared in 64 bits, before the narrowing to long. On
        // failure out is left unset, so callers may read it only after true.
        if (!v.is_integer() || !n || *n < MinOf(f.kind) || *n > MaxOf(f.kind)) {
            d_.Error(at, what + f.name + " must be a whole number " + std::to_string(MinOf(f.kind)) + ".." +
                             std::to_string(MaxOf(f.kind)));
            return false;
        }
        out = static_cast<long>(*n);
        return true;
    }

    void FillString(const toml::node& v, unsigned char* rec, const FieldDesc& f, const std::string& what,
                    const Location& at) {
        unsigned char* p = rec + f.offset;
        if (auto s = v.value<std::string>()) {
            std::string enc;
            // The length is measured after conversion, because an accented letter takes two bytes
            // in UTF-8 but one in the field.
            if (!ToLatin1(*s, enc)) {
                d_.Error(at, what + f.name + " has a character outside Latin-1");
                return;
            }
            if (enc.size() > f.capacity) {
                d_.Error(at, what + f.name + " " + QuotedText(*s) + " is " + std::to_string(enc.size()) +
                                 " bytes long, at most " + std::to_string(f.capacity) + " fit");
                return;
            }
            // The whole field is cleared, length byte included, so nothing lies behind the text
            // and a later dump prints it as text again.
            std::memset(p, 0, f.capacity + 1);
            p[0] = static_cast<unsigned char>(enc.size());
            std::memcpy(p + 1, enc.data(), enc.size());
            return;
        }
        const toml::table* t = v.as_table();
        const toml::array* bytes = t ? t->get_as<toml::array>("bytes") : nullptr;
        auto len = t ? t->get_as<int64_t>("length") : nullptr;
        // The size test of 2 refuses extra keys. The length may be anything up to 255, even above
        // the capacity, because the dump uses this form to carry such length bytes unchanged.
        if (!t || !bytes || !len || t->size() != 2 || bytes->size() != f.capacity || len->get() < 0 || len->get() > 255) {
            d_.Error(at, what + f.name + " is a text or { length = n, bytes = [" + std::to_string(f.capacity) + " bytes] }");
            return;
        }
        p[0] = static_cast<unsigned char>(len->get());
        for (std::size_t i = 0; i < f.capacity; ++i) {
            auto b = (*bytes)[i].value<int64_t>();
            if (!b || *b < 0 || *b > 255) {
                d_.Error(At(file_, (*bytes)[i].source()), what + f.name + ": a byte is 0..255");
                return;
            }
            p[i + 1] = static_cast<unsigned char>(*b);
        }
    }

    // Every table of an array, each naming its slot by "index" 1..count.
    template <typename F>
    void EachIndexed(const toml::table& root, const std::string& key, int count, const std::string& record, F f) {
        const toml::node* n = root.get(key);
        // A missing array is no error: the dump writes no table for an array whose records are all
        // zero.
        if (!n) return;
        const toml::array* a = n->as_array();
        if (!a) {
            d_.Error(At(file_, n->source()), key + " must be an array of tables");
            return;
        }
        std::set<long> seen;
        for (const toml::node& e : *a) {
            const toml::table* t = e.as_table();
            // This gives null when index is not an integer, so index = "3" gets the same message
            // as a missing one.
            auto idx = t ? t->get_as<int64_t>("index") : nullptr;
            if (!t || !idx || idx->get() < 1 || idx->get() > count) {
                d_.Error(At(file_, e.source()), record + ": each entry names its index 1.." + std::to_string(count));
                continue;
            }
            // The first entry for a slot counts; a repeat is reported and never reaches f, so it
            // cannot overwrite the first.
            if (!seen.insert(idx->get()).second) {
                d_.Error(At(file_, e.source()), record + " " + std::to_string(idx->get()) + " is given twice");
                continue;
            }
            f(*t, static_cast<int>(idx->get()));
        }
    }

    bool Layer(const toml::table& root, const std::string& key, const std::string& chars, TMapGrid& m, bool control) {
        const toml::node* n = root.get(key);
        auto text = n ? n->value<std::string>() : std::nullopt;
        if (!text) {
            d_.Error(n ? At(file_, n->source()) : Location{file_, 1, 1}, key + " layer is missing");
            return false;
        }
        // The layer text starts on the line after the key.
        const int firstLine = static_cast<int>(n->source().begin.line) + 1;
        std::istringstream in(*text);
        std::string line;
        // lineNo starts one early because the loop raises it before use. It counts every line for
        // the messages, while mapLine counts only those that hold map data.
        int mapLine = 0, lineNo = firstLine - 1;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            if (mapLine >= 2 * kMapRows) break;
            // Two map lines make one row: mapLine 4 and 5 both give y = 3, the first with the odd
            // columns, the second with the even ones.
            const int y = mapLine / 2 + 1;
            const bool odd = mapLine % 2 == 0;
            ++mapLine;
            for (int x = odd ? 1 : 2; x <= kMapCols; x += 2) {
                // The first four characters are the row label and are not interpreted. Column x =
                // 5 is read at offset 20 and reported as column 21, since places count from 1.
                const std::size_t col = 4 + 2 * (x - 1);
                // A line may end early, as trailing spaces are often trimmed by editors; a hex
                // beyond its end reads as a space and is reported below.
                const char c = col < line.size() ? line[col] : ' ';
                const std::size_t v = chars.find(c);
                const Location at{file_, lineNo, static_cast<int>(col) + 1};
                if (c == '?') continue;   // an out-of-range value, given by the cell itself
                if (v == std::string::npos || c == ' ') {
                    d_.Error(at, key + ": hex (" + std::to_string(x) + ", " + std::to_string(y) + ") has " +
                                     CharacterText(c) + ", not one of " + QuotedText(chars));
                    continue;
                }
                TMapCell& cell = m.Cells[x - 1][y - 1];
                (control ? cell.Control : cell.Terrain) = static_cast<u8>(v);
                // Hexes are numbered column by column, so with 32 rows hex (3, 5) is 2 * 32 + 5 =
                // 69. The cells branch of RebuildFromDumps uses the same formula, so both file
                // their places under one number.
                o_.Note("map cell", (x - 1) * kMapRows + y, control ? "Control" : "Terrain", at);
            }
        }
        // Reports a layer that ran out before both lines of every row were found.
        if (mapLine != 2 * kMapRows) {
            d_.Error(At(file_, n->source()), key + " layer needs 64 lines, two a row");
            return false;
        }
        return true;
    }

private:
    std::string file_;
    Diagnostics& d_;
    Origins& o_;
};

}  // namespace

// Reads the .toml texts directly in dir, without subfolders, and returns the finished images.
// Connection images are complete at once, while states and maps wait until all files are read so
// that matching ones can be checked together. Any error makes the result empty.
std::vector<Image> RebuildFromDumps(const fs::path& dir, Diagnostics& diag) {
    std::vector<Image> out;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".toml") files.push_back(e.path());
    // Directory order is unspecified; sorting gives messages and results the same order on each
    // run.
    std::sort(files.begin(), files.end());
    // Collects the state and map that share a stem. Either may be missing, and then its pointer
    // stays null.
    struct Pending {
        std::string stem;
        std::unique_ptr<TGameState> state;
        std::unique_ptr<TMapGrid> map;
        Origins origins;
        std::string stateName, mapName;
    };
    std::map<std::string, Pending> scenarios;
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        toml::table root;
        std::string text;
        if (!ReadSourceText(path, name, text, diag) || !ParseToml(text, name, root, diag)) continue;
        auto image = root.get_as<std::string>("image");
        // A text without an image string is passed over without a message, so other TOML files may
        // lie in the same directory.
        if (!image) continue;
        const std::string img = image->get();
        // The image's name is the name of the file the build writes: a
        // plain name inside the output folder.
        if (!IsPlainFileName(img)) {
            diag.Error(At(name, root.get("image")->source()),
                       "image " + QuotedText(img) + " must be a file name without a folder");
            continue;
        }
        // Lower case serves only the comparison of the extension. The stem keeps its case, so a
        // state and a map are paired only if their names agree exactly before the last four
        // characters.
        const std::string lower = LowerCase(img);
        const std::string stem = img.size() > 4 ? img.substr(0, img.size() - 4) : img;
        Origins origins;
        origins.fallback = {name, 1, 1};
        Rebuilder rb(name, diag, origins);
        auto ends = [&](const char* ext) { return lower.size() >= 4 && lower.substr(lower.size() - 4) == ext; };
        if (ends(".ksd")) {
            auto s = std::make_unique<TGameState>();
            // Fields missing from the text must come out as 0, so the memory is cleared before any
            // Fill.
            std::memset(s.get(), 0, sizeof(TGameState));
            unsigned char* p = reinterpret_cast<unsigned char*>(s.get());
            // The loop over the arrays adds their table names, so the check for unknown keys has
            // to come after it.
            std::set<std::string> known{"image", "header", "tail"};
            if (auto* h = root.get_as<toml::table>("header")) rb.Fill(*h, p, HeaderFields(), "header", 0, {});
            if (auto* t = root.get_as<toml::table>("tail"))
                rb.Fill(*t, p + offsetof(TGameState, Tail), TailFields(), "score tail", 0, {});
            for (const ArrayDesc& a : StateArrays()) {
                known.insert(a.table);
                const RecordDesc& r = a.fields();
                rb.EachIndexed(root, a.table, a.count, a.record, [&](const toml::table& t, int i) {
                    rb.Fill(t, p + a.offset + r.size * (i - 1), r, a.record, i, {"index"});
                });
            }
            for (auto&& [k, v] : root)
                if (!known.count(std::string(k.str())))
                    diag.Error(At(name, k.source()), "unknown key " + QuotedText(std::string(k.str())));
            Pending& pend = scenarios[stem];
            pend.stem = stem;
            // The state's file becomes the place named for scenario findings that have no origin
            // of their own.
            pend.origins.fallback = origins.fallback;
            pend.state = std::move(s);
            pend.origins.Merge(origins);
            pend.stateName = img;
        } else if (ends(".ksm")) {
            auto m = std::make_unique<TMapGrid>();
            std::memset(m.get(), 0, sizeof(TMapGrid));
            // The layers go in before the cells, so a Terrain or Control given in a cell's own
            // table replaces the layer's value. That is how a hex drawn as ? gets its number.
            rb.Layer(root, "terrain", kTerrainChars, *m, false);
            rb.Layer(root, "control", kControlChars, *m, true);
            std::set<std::pair<long, long>> seen;
            if (const toml::node* cells = root.get("cells")) {
                const toml::array* a = cells->as_array();
                if (!a) diag.Error(At(name, cells->source()), "cells must be an array of tables");
                // The test of a ends the loop at once when cells is not an array, which has just
                // been reported.
                for (std::size_t i = 0; a && i < a->size(); ++i) {
                    const toml::table* t = (*a)[i].as_table();
                    auto x = t ? t->get_as<int64_t>("x") : nullptr;
                    auto y = t ? t->get_as<int64_t>("y") : nullptr;
                    // The order of the tests matters: the pointers are checked before use, and a
                    // hex is entered in seen only once its coordinates are in range.
                    if (!t || !x || !y || x->get() < 1 || x->get() > kMapCols || y->get() < 1 || y->get() > kMapRows ||
                        !seen.insert({x->get(), y->get()}).second) {
                        diag.Error(At(name, (*a)[i].source()), "each cell names its hex once, x 1..43 and y 1..32");
                        continue;
                    }
                    const int cx = static_cast<int>(x->get()), cy = static_cast<int>(y->get());
                    rb.Fill(*t, reinterpret_cast<unsigned char*>(&m->Cells[cx - 1][cy - 1]), MapCellFields(),
                            "map cell", (cx - 1) * kMapRows + cy, {"x", "y"});
                }
            }
            for (auto&& [k, v] : root) {
                const std::string key(k.str());
                if (key != "image" && key != "terrain" && key != "control" && key != "cells")
                    diag.Error(At(name, k.source()), "unknown key " + QuotedText(key));
            }
            // Runs after both layers and all cells are in, as the check needs the complete map.
            CheckMap(*m, origins, diag);
            Pending& pend = scenarios[stem];
            pend.stem = stem;
            pend.map = std::move(m);
            // Map origins join the state's for the scenario checks.
            pend.origins.Merge(origins);
            pend.mapName = img;
        } else if (ends(".ksc")) {
            auto t = std::make_unique<TConnectionTable>();
            std::memset(t.get(), 0, sizeof(TConnectionTable));
            unsigned char* p = reinterpret_cast<unsigned char*>(t.get());
            rb.EachIndexed(root, "connections", 1500, "connection", [&](const toml::table& e, int i) {
                rb.Fill(e, p + sizeof(TConnectionRec) * (i - 1), ConnectionFields(), "connection", i, {"index"});
            });
            CheckConnections(*t, origins, diag);
            // A connection image belongs to no scenario here and is copied out right away, ahead
            // of all states and maps.
            out.push_back({img, std::vector<unsigned char>(p, p + kConnectionBytes)});
        } else {
            diag.Error(At(name, root.get("image")->source()), "image " + QuotedText(img) + " is not a .KSD, .KSM or .KSC file");
        }
    }
    for (auto& [stem, p] : scenarios) {
        // A scenario not yet begun must pass the scenario checks as well.
        if (p.state && p.map && p.state->Header.DayCount == 0 && p.state->Header.AITurn == 0)
            CheckScenario(*p.state, *p.map, p.origins, diag);
        // A state or map without its partner is still written; only the joint check above needs
        // both.
        if (p.state) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(p.state.get());
            out.push_back({p.stateName, std::vector<unsigned char>(b, b + kStateBytes)});
        }
        if (p.map) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(p.map.get());
            out.push_back({p.mapName, std::vector<unsigned char>(b, b + kMapBytes)});
        }
    }
    // Tested last because the scenario checks can still add errors. One error in any text
    // withholds every image, so a caller never gets a partial set.
    if (!diag.Ok()) return {};
    return out;
}

}  // namespace korvanne::scenario
