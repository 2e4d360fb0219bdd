// What the fuzzing programs share: the game's shipped files as the bases the
// inputs change, a game built as the programs build one, the figures each
// program counts, and the replay driver that the normal test build runs
// (the seed corpus, then a fixed number of seeded mutations of it).
//
// Each program is one input entry point, KorvanneFuzzOne, which the shared
// LLVMFuzzerTestOneInput below times and calls.  Built with libFuzzer
// (KORVANNE_LIBFUZZER) libFuzzer calls that; built as a plain program its
// main replays the corpus folders named on its command line through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/filestore.h"
#include "engine/game.h"

namespace korvanne::fuzz {

using Bytes = std::vector<u8>;

// The figures a program reports when it ends.
struct Figures {
    long inputs = 0;
    long refused = 0;       // a loader refused the input with a message
    long accepted = 0;      // loaded, played, saved and loaded again
    long timed = 0;         // inputs timed, each from its start to its end
    long slowest_ms = 0;    // the slowest of them, in milliseconds
};
Figures& Counts();
// Names the program in its figures and prints them when it ends.
void Begin(const char* target);
// Counts one input; every 1000th prints the figures so far (a long run that
// is stopped from outside still leaves them in its log).
void CountInput();

// The folder of the built scenario and history files: $KORVANNE_FUZZ_DATA,
// else the build's data folder.
std::string DataDir();
// The folder of the scenario sources: $KORVANNE_FUZZ_SOURCES, else the
// project's scenarios/ folder.
std::string SourceDir();
// A file of the data folder; an absent file ends the program.
const Bytes& DataFile(const std::string& name);

// A property of the game does not hold: prints what and aborts, so that the
// fuzzer keeps the input as a crash.
[[noreturn]] void Fault(const std::string& what);

// A new empty folder of this process in the temporary folder ($TMPDIR, else
// /tmp), named korvanne-fuzz-WHAT-PID-XXXXXX.  It is removed when the
// program ends by returning from main or calling exit (as libFuzzer does at
// the end of a run), and before Fault aborts.  A crash that the sanitizers or
// libFuzzer end at once leaves it behind: each call first removes the
// folders of such processes, which no longer run.
const std::filesystem::path& ScratchFolder(const char* what);

// A headless game over the given files, with the phase driver and every
// subsystem's rules installed, as the campaign runner builds one.
std::unique_ptr<HeadlessGame> NewGame(std::unique_ptr<MemoryFileStore> files);

// Plays until `days` new Mornings have come (the night step included), the
// game ends or the tick guard runs out; a game that stops with no way on or
// runs out of the guard is a fault.
void PlayDays(HeadlessGame& g, int days, const char* what);

// The bytes a game's blocks hold, to compare before and after a refused load.
struct Snapshot {
    Bytes state, map, connections, history;
    u16 phase = 0, localSide = 0;
    u8 isHost = 0;
    u32 seed = 0;
};
Snapshot Take(const Game& g);
bool Same(const Snapshot& a, const Snapshot& b, std::string* what);

// Saves the game to memory (as the Save Game button writes it) and loads the
// files into a fresh game; a save the game then refuses is a fault.
void SaveAndLoadAgain(HeadlessGame& g, const char* what);

// An edit script: the inputs of the binary targets are lists of edits of a
// base file, so that the fuzzer's inputs stay small while the files are
// large.  Each edit is 9 bytes: file, offset (3 bytes), kind, value (4).
struct Edit {
    u8 file = 0;
    u32 offset = 0;
    u8 kind = 0;
    u32 value = 0;
};
std::vector<Edit> ReadEdits(const u8* data, std::size_t size, std::size_t skip,
                            std::size_t maxEdits = 64);
// Applies one edit to one file: overwrite a byte, word or double word, flip
// bits, cut the file, lengthen it, copy a span, or write one of the values
// that border the fields' ranges.  With bit 3 of the kind set the place is
// taken within bytes [busyFrom, busyTo) of the file (busyTo 0: the whole
// file), where the records the rules read most stand (the state's header to
// its divisions: the messengers and couriers after them are mostly idle).
void ApplyEdit(Bytes& file, const Edit& e, std::size_t busyFrom = 0, std::size_t busyTo = 0);
void PutEdit(Bytes& script, u8 file, u32 offset, u8 kind, u32 value);

// A text change of the text-source programs: a line deleted, repeated or
// swapped, its first number made another (negative, huge, fractional, a
// word), a character changed, removed or put in, or the text cut.
void ChangeText(std::string& text, u8 kind, u32 line, u8 arg);
// "file:line:column: ..." with a line and column of 1 or more.
bool NamesItsPlace(const std::string& error);

// A handler that threw, caught and reported by the dispatcher ("failure: "
// on the front end), is a fault.
void ExpectNoFailure(const HeadlessGame& g, const char* what);

// The seeded mutator of the replay: deterministic, so that CI runs the same
// inputs every time.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : s_(seed) {}
    std::uint64_t Next();
    u32 Below(u32 n) { return n == 0 ? 0 : static_cast<u32>(Next() % n); }
    // A changed copy of a corpus input: bytes overwritten, flipped, cut,
    // repeated or new edits appended.
    Bytes Mutate(const Bytes& in);

private:
    std::uint64_t s_;
};

// The main of a plain program: replays every file of the folders given,
// then `--mutations N` seeded mutations (`--seed S`), and prints the figures.
int ReplayMain(int argc, char** argv, const char* target);

}  // namespace korvanne::fuzz

// The one entry point of each target: one input, whole.
int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size);

// What libFuzzer and the replay call: KorvanneFuzzOne, timed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
