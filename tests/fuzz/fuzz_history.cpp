// The computer opponent's history files: a changed file of a computer-run
// side is read as the game reads it at the making of the main window, the
// computer opponent then makes a planning pass (and, for some inputs, a
// whole day is played, its night step's pass included), the memory is
// written back and read again: the bytes written must read back to the same
// memory.
//
// An input: the scenario (byte 0), who plays which side (byte 1: its low
// three bits modulo 3, bit 0 France by a person, bit 1 Prussia by a person;
// bit 2 play a day; bits 3 and 4 France's and Prussia's file cannot be
// read; bits 5 and 6 the bytes that follow each file's block: none, 1, 300
// or 1 MiB), then edits of the history files (file 0 France's, 1
// Prussia's).  A file that cannot be read must be said and never written
// over, nor France's file when Prussia's, the memory of two computer
// sides, could not be read.
#include <cstddef>
#include <cstring>

#include "ai/history.h"
#include "engine/files.h"
#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tests/fuzz/fuzz_support.h"

using namespace korvanne;
using namespace korvanne::fuzz;

namespace {
const char* const kScenarios[] = {"Jena", "1806", "Scharn"};
}

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 2) return 0;
    const std::string scenario = kScenarios[data[0] % 3];
    const int sides = (data[1] & 7) % 3;   // never both by a person: no memory then
    const bool playDay = (data[1] & 4) != 0;
    const int unread = (data[1] >> 3) & 3;   // bit 0 France's file, bit 1 Prussia's
    static const std::size_t kExtra[] = {0, 1, 300, std::size_t{1} << 20};
    const std::size_t extra = kExtra[(data[1] >> 5) & 3];
    Bytes files[2] = {DataFile(scenario + "F.his"), DataFile(scenario + "C.his")};
    // The slots' headers and match counts, and the learned rows at the end.
    constexpr std::size_t kPlans = offsetof(THistoryBuffer, PlansFrance);
    constexpr std::size_t kSnapshots = offsetof(THistoryBuffer, Snapshots);
    for (const Edit& e : ReadEdits(data, size, 2)) {
        if (e.value & 0x100) ApplyEdit(files[e.file % 2], e, 0, kSnapshots);
        else ApplyEdit(files[e.file % 2], e, kPlans, kHistoryBytes);
    }
    for (Bytes& f : files) f.resize(f.size() + extra, 0xA5);

    auto store = std::make_unique<MemoryFileStore>();
    store->Put(scenario + ".KSD", DataFile(scenario + ".KSD"));
    store->Put(scenario + ".KSM", DataFile(scenario + ".KSM"));
    store->Put(kConnectionFile, DataFile(kConnectionFile));
    store->Put(scenario + "F.his", files[0]);
    store->Put(scenario + "C.his", files[1]);
    static const char* const kUnread[] = {"", "F.his", "C.his", ".his"};
    store->failReadsOf = kUnread[unread];
    auto* files2 = store.get();
    try {
        auto g = NewGame(std::move(store));
        bool endProgram = false;
        const bool ready = RunStartUp(
            *g,
            [&](StartUpDialog& d) {
                if (scenario == "Jena") d.ScenBtn1Click();
                else if (scenario == "1806") d.ScenBtn2Click();
                else d.ScenBtn3Click();
                if (sides == 2) d.SetSideBtn3Click(); else d.SetSideBtn4Click();
                d.NextScenBtnClick();
            },
            &endProgram);
        if (!ready || endProgram) Fault("the shipped scenario did not set up");
        side(*g, kFrance).Human = (sides & 1) ? 1 : 0;
        side(*g, kPrussia).Human = (sides & 2) ? 1 : 0;
        MainWindowCreated(*g);   // reads the history files
        if (!g->history) Fault("no memory was held for a computer-run side");
        MainWindowFirstShown(*g);
        g->hooks.RunComputerOpponent(*g);
        if (playDay) PlayDays(*g, 1, "history");
        ExpectNoFailure(*g, "history");
        // Written back and read again, the memory is the same; a file that
        // could not be read is said and stays as it was.
        files2->failReadsOf.clear();
        SaveHistory(*g);
        for (int s = kFrance; s <= kPrussia; ++s) {
            if (side(*g, s).Human) continue;
            const std::string name = HistoryFileName(*g, s);
            const Bytes* written = files2->Get(name);
            if (unread & (1 << (s - 1))) {
                if (g->ownedFrontend->Lines("message: The history file " + name + " ").empty())
                    Fault("a history file that could not be read was not said");
                if (!written || *written != files[s - 1]) Fault("a history file that could not be read was written over");
                continue;
            }
            // With both sides computer-run the memory is Prussia's file: when
            // that could not be read, France's file keeps its own rows.
            if (s == kFrance && side(*g, kPrussia).Human == 0 && (unread & 2)) {
                if (!written || *written != files[s - 1])
                    Fault("France's history file was written over with a memory not read from it");
                continue;
            }
            if (!written) Fault("the history file of a computer-run side was not written");
            auto again = HistoryFromBytes(*written);
            if (std::memcmp(again.get(), g->history.get(), sizeof(THistoryBuffer)) != 0)
                Fault("the history written does not read back to the same memory");
        }
    } catch (const std::exception& e) {
        Fault(std::string("uncaught exception: ") + e.what());
    }
    ++Counts().accepted;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("history");
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "history"); }
#endif
