/*
 * Common ground of the fuzz programs. An input enters through LLVMFuzzerTestOneInput, called by
 * libFuzzer or by ReplayMain, which times the program's own KorvanneFuzzOne. That function can
 * turn the bytes into changes with ReadEdits and ApplyEdit or with ChangeText, and check a game
 * with PlayDays and SaveAndLoadAgain. A broken expectation ends in Fault, which aborts the
 * process. The figures, the target's name, the file cache and the list of scratch folders last for
 * the whole process, and Begin must run first so that the figures carry the right name and are
 * printed at exit.
 */
#include "tests/fuzz/fuzz_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <algorithm>
#include <cctype>
#include <list>
#include <sstream>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "engine/files.h"
#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "engine/headless_play.h"
#include "engine/headless_scheduler.h"
#include "engine/phase.h"
#include "engine/validate.h"
#include "rules/install_all.h"

namespace korvanne::fuzz {

namespace {
// Only the pointer is kept, and it is read again at exit: the string given to Begin must live as
// long as the program, as a literal does.
const char* gTarget = "fuzz";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Ends each line with a newline, so a text that had none at its end gains one on the way through
// Lines and Join.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Replacements for a number in a source text: out of range, past 32 bits, fractional, or of
// another type altogether.
const char* const kNumbers[] = {"-1", "999999", "3.5", "\"x\"", "0", "65536", "4294967296",
                                "-2147483649", "1e9", "true", "[]", "99"};
const char kHexChars[] = "#.0123456789abcxyzXT~ =\"[";


// The slowest time is one measured: none when no input was timed.
void PrintFigures() {
    const Figures& f = Counts();
    const std::string slowest = f.timed > 0 ? std::to_string(f.slowest_ms) : "none";
    std::fprintf(stderr,
                 "figures: target=%s inputs=%ld refused=%ld accepted=%ld slowest_ms=%s\n",
                 gTarget, f.inputs, f.refused, f.accepted, slowest.c_str());
}
}  // namespace

Figures& Counts() {
    static Figures f;
    return f;
}

// Counts before the input runs, so an input that faults is included. The figures printed at each
// thousandth input do not yet hold that input's time.
void CountInput() {
    if (++Counts().inputs % 1000 == 0) PrintFigures();
}

void Begin(const char* target) {
    gTarget = target;
    std::atexit(PrintFigures);
}

// The environment variable wins over the folder built in; set but empty, it still counts as set.
std::string DataDir() {
    if (const char* d = std::getenv("KORVANNE_FUZZ_DATA")) return d;
    return KORVANNE_DATA_DIR;
}

// The variable names the scenarios folder itself: nothing is appended to it, unlike the built-in
// path.
std::string SourceDir() {
    if (const char* d = std::getenv("KORVANNE_FUZZ_SOURCES")) return d;
    return std::string(KORVANNE_SOURCE_DIR) + "/scenarios";
}

// Reads each file once. The reference stays good as later files are added, since a std::map does
// not move its elements; a caller that edits the bytes must take a copy, or later inputs would
// start from changed data.
const Bytes& DataFile(const std::string& name) {
    static std::map<std::string, Bytes> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const std::string path = DataDir() + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz: %s cannot be read (build the game's data first)\n",
                     path.c_str());
        // An ordinary exit, not Fault: the handlers at exit still run, and the missing data is not
        // reported as a crash.
        std::exit(2);
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return cache.emplace(name, std::move(bytes)).first->second;
}

namespace {
// The scratch folders of this process, removed when the program ends: a
// static whose destructor runs at exit, after every user of the folders.
struct ScratchFolders {
    // A list, because ScratchFolder hands out references to its elements and a vector would move
    // them when it grows.
    std::list<std::filesystem::path> dirs;
    void RemoveAll() {
        for (const auto& d : dirs) {
            // With an error code, a folder that cannot be deleted is passed over; an exception
            // leaving the destructor would end the program.
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        }
        dirs.clear();
    }
    ~ScratchFolders() { RemoveAll(); }
};
ScratchFolders& Scratch() {
    static ScratchFolders s;
    return s;
}

// Removes the scratch folders of fuzzing processes that no longer run.
void RemoveLeftScratchFolders(const std::filesystem::path& tmp) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(tmp, ec)) {
        // In korvanne-fuzz-dumps-123-AbCdEf the last hyphen ends the process number and the one
        // before it starts it, giving 123. Searching from the back lets WHAT hold hyphens of its
        // own.
        const std::string name = e.path().filename().string();
        const std::string prefix = "korvanne-fuzz-";
        if (name.rfind(prefix, 0) != 0 || !e.is_directory(ec)) continue;
        // korvanne-fuzz-WHAT-PID-XXXXXX
        const std::size_t end = name.rfind('-');
        const std::size_t start = end == std::string::npos || end == 0 ? std::string::npos : name.rfind('-', end - 1);
        // Skips names with an empty number or with no WHAT part: there the hyphen found would
        // belong to the prefix.
        if (start == std::string::npos || start + 1 >= end || start < prefix.size()) continue;
        const std::string digits = name.substr(start + 1, end - start - 1);
        // At most nine digits, so the number fits a 32-bit pid_t.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        // This process's own folders stay, as a program may ask for a second one. Zero must not
        // reach kill, where it means the whole process group.
        if (pid <= 0 || pid == static_cast<long>(getpid())) continue;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH allows the
        // deletion: a refusal for lack of permission means that another user's process is alive.
        if (kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) std::filesystem::remove_all(e.path(), ec);
    }
}
}  // namespace

const std::filesystem::path& ScratchFolder(const char* what) {
    ScratchFolders& s = Scratch();
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    RemoveLeftScratchFolders(tmp);
    std::string tmpl =
        (tmp / ("korvanne-fuzz-" + std::string(what) + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's in tmpl, so the name is added to the list only
    // afterwards.
    if (!mkdtemp(tmpl.data())) Fault(std::string("no scratch folder for ") + what + " in " + tmp.string());
    s.dirs.emplace_back(tmpl);
    return s.dirs.back();
}

// Does not return. abort runs neither static destructors nor the handlers at exit, so the scratch
// folders are removed here by hand and no closing figures are printed.
void Fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::fflush(stderr);
    Scratch().RemoveAll();
    std::abort();
}

std::unique_ptr<HeadlessGame> NewGame(std::unique_ptr<MemoryFileStore> files) {
    auto g = MakeHeadlessGame(std::move(files));
    InstallAllRules(*g);
    return g;
}

void PlayDays(HeadlessGame& g, int days, const char* what) {
    HeadlessPlay play;
    play.days = days;
    // A day is three Movement Phases of nine ticks and the battles of three
    // Combat Phases: far fewer steps than this.
    play.tickLimit = 20000L * (days + 1);
    // Only Stalled is a fault in itself; after any other stop the game is still checked for failed
    // handlers.
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
    if (stop == HeadlessStop::Stalled)
        Fault(std::string(what) + ": the game stopped with no way on (phase " +
              std::to_string(g.vars.Phase) + ", networked " +
              std::to_string(g.header().Networked) + ")");
    ExpectNoFailure(g, what);
}

namespace {
template <typename T>
Bytes BytesOf(const T& block) {
    const u8* p = reinterpret_cast<const u8*>(&block);
    return Bytes(p, p + sizeof(T));
}
}  // namespace

// Copies the blocks as raw bytes, so a later Same is exact. A game without history leaves that
// part empty, which differs from any history present.
Snapshot Take(const Game& g) {
    Snapshot s;
    s.state = BytesOf(g.state);
    s.map = BytesOf(g.map);
    s.connections = BytesOf(g.connections);
    if (g.history) s.history = BytesOf(*g.history);
    s.phase = g.vars.Phase;
    s.localSide = g.vars.LocalSide;
    s.isHost = g.vars.IsHost;
    s.seed = g.rng.Seed();
    return s;
}

// Names only the first difference, in the order tested; what may be null when the caller needs
// just the answer.
bool Same(const Snapshot& a, const Snapshot& b, std::string* what) {
    const char* differs = nullptr;
    if (a.state != b.state) differs = "the state block";
    else if (a.map != b.map) differs = "the map grid";
    else if (a.connections != b.connections) differs = "the connection table";
    else if (a.history != b.history) differs = "the history";
    else if (a.phase != b.phase) differs = "the phase";
    else if (a.localSide != b.localSide || a.isHost != b.isHost) differs = "the local side";
    else if (a.seed != b.seed) differs = "the generator";
    if (differs && what) *what = differs;
    return differs == nullptr;
}

void ChangeText(std::string& text, u8 kind, u32 line, u8 arg) {
    auto lines = Lines(text);
    if (lines.empty()) return;
    const u32 at = line % lines.size();
    std::string& l = lines[at];
    switch (kind % 8) {
        case 0: lines.erase(lines.begin() + at); break;
        // l refers into the same vector; insert allows for that, but l must not be used
        // afterwards.
        case 1: lines.insert(lines.begin() + at, l); break;
        case 2: {   // the first number on the line
            std::size_t i = 0;
            while (i < l.size() && !std::isdigit(static_cast<unsigned char>(l[i]))) ++i;
            if (i == l.size()) break;
            std::size_t j = i;
            while (j < l.size() && std::isdigit(static_cast<unsigned char>(l[j]))) ++j;
            // Takes the minus sign along: with arg 1, "x = -12" becomes "x = 999999", not "x =
            // -999999".
            if (i > 0 && l[i - 1] == '-') --i;
            l.replace(i, j - i, kNumbers[arg % std::size(kNumbers)]);
            break;
        }
        // Cuts the text itself, often in mid-line: arg 128 keeps half, arg 0 nothing. Returning
        // here skips Join, which would put a newline after the cut.
        case 3: text.resize(text.size() * arg / 256); return;
        case 4:
            // The last element of kHexChars is the terminating zero, which the "- 1" leaves out.
            if (!l.empty()) l[arg % l.size()] = kHexChars[(arg / 7) % (sizeof kHexChars - 1)];
            break;
        case 5:
            if (!l.empty()) l.erase(arg % l.size(), 1);
            break;
        // With arg 0 the next line is taken, and for the last line the first. The line may meet
        // itself, and then nothing changes.
        case 6: std::swap(l, lines[(at + 1 + arg) % lines.size()]); break;
        // An arg of 10 inserts a newline and so splits the line in two.
        default: l.insert(l.begin() + (l.empty() ? 0 : arg % l.size()), static_cast<char>(arg)); break;
    }
    text = Join(lines);
}

// Accepts "a.toml:12:3: text" and refuses "a.toml:0:3: text", as lines and columns count from 1.
// The first colon must end the file name, so a name holding a colon fails.
bool NamesItsPlace(const std::string& e) {
    const std::size_t c1 = e.find(':');
    if (c1 == std::string::npos || c1 == 0) return false;
    std::size_t i = c1 + 1, n = 0;
    long lineNo = 0, col = 0;
    while (i < e.size() && std::isdigit(static_cast<unsigned char>(e[i]))) lineNo = lineNo * 10 + (e[i++] - '0'), ++n;
    if (n == 0 || i >= e.size() || e[i] != ':') return false;
    ++i;
    n = 0;
    while (i < e.size() && std::isdigit(static_cast<unsigned char>(e[i]))) col = col * 10 + (e[i++] - '0'), ++n;
    return n > 0 && lineNo >= 1 && col >= 1 && i < e.size() && e[i] == ':';
}

void ExpectNoFailure(const HeadlessGame& g, const char* what) {
    if (!g.ownedFrontend) return;
    const auto failures = g.ownedFrontend->Lines("failure: ");
    if (!failures.empty()) Fault(std::string(what) + ": a handler failed: " + failures.front());
}

// Needs a game whose store is a MemoryFileStore, as NewGame makes it; the cast is not checked.
void SaveAndLoadAgain(HeadlessGame& g, const char* what) {
    ExpectNoFailure(g, what);
    auto* files = static_cast<MemoryFileStore*>(g.files);
    // Must come before both the write and the comparisons below, which use g's blocks as they
    // stand after it.
    PrepareStateForWrite(g);
    if (auto r = WriteGameFiles(g, "Check"); !r)
        Fault(std::string(what) + ": the save failed: " + r.message);
    // A fresh game, so that nothing left over from g can hide a block that was not loaded.
    auto again = NewGame(std::make_unique<MemoryFileStore>());
    auto* store = static_cast<MemoryFileStore*>(again->files);
    for (const char* name : {"Check.KSD", "Check.KSM", kConnectionFile})
        store->Put(name, *files->Get(name));
    if (auto r = ReadGameFiles(*again, "Check.KSD", "Check.KSM", kConnectionFile); !r)
        Fault(std::string(what) + ": the game's own save was refused: " + r.message);
    if (std::memcmp(&again->state, &g.state, kStateBytes) != 0)
        Fault(std::string(what) + ": the state file did not load back to the same bytes");
    if (std::memcmp(&again->map, &g.map, kMapBytes) != 0)
        Fault(std::string(what) + ": the map file did not load back to the same bytes");
    if (std::memcmp(&again->connections, &g.connections, kConnectionBytes) != 0)
        Fault(std::string(what) + ": the connection file did not load back to the same bytes");
    // The autosave, when End Orders wrote one, loads as well.
    if (files->Get("Autosave.KSD")) {
        // Done last, because it loads over the blocks just compared. The autosave has only to
        // load, with the connection file of the save above.
        for (const char* name : {"Autosave.KSD", "Autosave.KSM"})
            store->Put(name, *files->Get(name));
        if (auto r = ReadGameFiles(*again, "Autosave.KSD", "Autosave.KSM", kConnectionFile); !r)
            Fault(std::string(what) + ": the game's own autosave was refused: " + r.message);
    }
}

// Nine bytes an edit, low byte first: file, offset (3), kind, value (4). A remainder shorter than
// nine bytes is ignored.
std::vector<Edit> ReadEdits(const u8* data, std::size_t size, std::size_t skip,
                            std::size_t maxEdits) {
    std::vector<Edit> edits;
    for (std::size_t at = skip; at + 9 <= size && edits.size() < maxEdits; at += 9) {
        Edit e;
        e.file = data[at];
        e.offset = data[at + 1] | (u32(data[at + 2]) << 8) | (u32(data[at + 3]) << 16);
        e.kind = data[at + 4];
        e.value = data[at + 5] | (u32(data[at + 6]) << 8) | (u32(data[at + 7]) << 16) |
                  (u32(data[at + 8]) << 24);
        edits.push_back(e);
    }
    return edits;
}

// The reverse of ReadEdits. Only the low 24 bits of the offset are kept: 0x12345678 is read back
// as 0x345678.
void PutEdit(Bytes& script, u8 file, u32 offset, u8 kind, u32 value) {
    script.push_back(file);
    for (int i = 0; i < 3; ++i) script.push_back(static_cast<u8>(offset >> (8 * i)));
    script.push_back(kind);
    for (int i = 0; i < 4; ++i) script.push_back(static_cast<u8>(value >> (8 * i)));
}

namespace {
// Values at the borders of the records' ranges and widths.
constexpr u32 kInteresting[] = {0,      1,      2,      3,          4,          5,
                                6,      7,      8,      9,          12,         16,
                                17,     18,     19,     20,         31,         32,
                                33,     43,     44,     88,         89,         96,
                                97,     100,    127,    128,        254,        255,
                                256,    500,    501,    1500,       1501,       0x7FFF,
                                0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

// Writes low byte first and stops at the end of the file, so a wide value near the end is cut
// short and the length never changes.
void Store(Bytes& f, u32 at, u32 value, int width) {
    for (int i = 0; i < width && at + i < f.size(); ++i)
        f[at + i] = static_cast<u8>(value >> (8 * i));
}
}  // namespace

// The low three bits of the kind choose the change; bit 3 aims it at the busy range, if there is
// one. With a range of 10 to 30 in a file of 100 bytes, offset 45 lands on 10 + 45 % 20 = 15.
void ApplyEdit(Bytes& f, const Edit& e, std::size_t busyFrom, std::size_t busyTo) {
    if (f.empty()) return;
    u32 at = static_cast<u32>(e.offset % f.size());
    if ((e.kind & 8) && busyTo > 0 && busyFrom < std::min(busyTo, f.size()))
        at = static_cast<u32>(busyFrom + e.offset % (std::min(busyTo, f.size()) - busyFrom));
    switch (e.kind % 8) {
        case 0: Store(f, at, e.value, 1); break;
        case 1: Store(f, at, e.value, 2); break;
        case 2: Store(f, at, e.value, 4); break;
        // The "| 1" keeps the mask from being zero, so the byte surely changes.
        case 3: f[at] ^= static_cast<u8>(e.value | 1); break;
        case 4: f.resize(at); break;                                   // cut
        case 5: f.insert(f.end(), e.value % 64 + 1, static_cast<u8>(e.value >> 8)); break;
        case 6: {                                                      // copy a span
            const u32 from = (e.value >> 8) % f.size();
            // 1 to 160 bytes, limited by whichever span starts later, so neither runs past the
            // end. The spans may overlap, hence memmove.
            const u32 n = std::min<u32>(e.value % 160 + 1,
                                        static_cast<u32>(f.size()) - std::max(at, from));
            std::memmove(f.data() + at, f.data() + from, n);
            break;
        }
        default: {
            const u32 v = kInteresting[(e.value & 0xFF) % std::size(kInteresting)];
            const int widths[] = {1, 2, 4};
            // A narrow width keeps only the low bytes: 0x10000 written in two bytes is 0.
            Store(f, at, v, widths[(e.value >> 8) % 3]);
        }
    }
}

std::uint64_t Mutator::Next() {
    // splitmix64
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// One to four rounds on a copy. Half of the six choices append a whole edit of nine bytes; the
// others change a byte, flip a bit or shorten the input, never below three bytes.
Bytes Mutator::Mutate(const Bytes& in) {
    Bytes out = in;
    const u32 rounds = 1 + Below(4);
    for (u32 r = 0; r < rounds; ++r) {
        switch (Below(6)) {
            case 0:
                if (!out.empty()) out[Below(static_cast<u32>(out.size()))] = static_cast<u8>(Next());
                break;
            case 1:
                if (!out.empty()) out[Below(static_cast<u32>(out.size()))] ^= static_cast<u8>(1u << Below(8));
                break;
            case 2:
                if (out.size() > 3) out.resize(3 + Below(static_cast<u32>(out.size()) - 3));
                break;
            default: {   // a new edit: a random place, kind and value
                const u32 v = static_cast<u32>(Next());
                PutEdit(out, static_cast<u8>(Below(4)), static_cast<u32>(Next()),
                        static_cast<u8>(Below(16)), v);
            }
        }
    }
    return out;
}

namespace {
Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void RunOne(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }
}  // namespace

// Runs the corpus as it is, then the asked number of mutations. All arguments are read before the
// first run, so their order does not matter for --seed; a path that is neither file nor folder
// gives 2 and runs nothing.
int ReplayMain(int argc, char** argv, const char* target) {
    Begin(target);
    long mutations = 0;
    std::uint64_t seed = 1;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mutations" && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::filesystem::is_directory(a)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path());
            // A folder is listed in no fixed order, and the mutations pick inputs by index:
            // sorting keeps the picks the same from run to run.
            std::sort(files.begin(), files.end());
            for (const auto& p : files) corpus.push_back(ReadAll(p));
        } else if (std::filesystem::is_regular_file(a)) {
            corpus.push_back(ReadAll(a));
        } else {
            std::fprintf(stderr, "%s: no corpus %s\n", target, a.c_str());
            return 2;
        }
    }
    // Without a corpus the empty input is run, which also gives the mutations something to start
    // from.
    if (corpus.empty()) corpus.push_back(Bytes{});
    for (const Bytes& input : corpus) RunOne(input);
    Mutator m(seed);
    // Each mutation starts from a corpus input, not from the mutation before it.
    for (long n = 0; n < mutations; ++n)
        RunOne(m.Mutate(corpus[m.Below(static_cast<u32>(corpus.size()))]));
    return 0;
}

}  // namespace korvanne::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korvanne::fuzz::Counts;
    const auto t0 = std::chrono::steady_clock::now();
    const int result = KorvanneFuzzOne(data, size);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    // Reached only when the input comes back: one that ends in Fault is counted among the inputs
    // but not timed.
    ++Counts().timed;
    Counts().slowest_ms = std::max(Counts().slowest_ms, ms);
    return result;
}
