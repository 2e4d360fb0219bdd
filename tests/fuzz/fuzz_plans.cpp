// The starting plan rows' sources (NAME.plans, compiled by korvanne-history
// into the shipped history files): text changes of the shipped sources
// (lines deleted, repeated, swapped or cut, numbers made negative, huge or
// words, characters changed).  The compiler refuses with the line and what
// is wrong, or gives a block that the game reads as it is (a memory needs
// no mending when it comes from the compiler) and that a computer opponent
// plans a turn with.
//
// An input: a byte for the scenario, then text changes of 5 bytes each.
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ai/history.h"
#include "ai/history_source.h"
#include "engine/files.h"
#include "engine/headless_frontend.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tests/fuzz/fuzz_support.h"

using namespace korvanne;
using namespace korvanne::fuzz;

namespace {

const std::string& Source(const std::string& stem) {
    static std::map<std::string, std::string> cache;
    auto it = cache.find(stem);
    if (it != cache.end()) return it->second;
    const std::string path = SourceDir() + "/history/" + stem + ".plans";
    std::ifstream in(path, std::ios::binary);
    if (!in) Fault(path + " cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return cache.emplace(stem, std::move(text)).first->second;
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 1) return 0;
    static const char* const kStems[] = {"Jena", "1806", "Scharn"};
    const std::string stem = kStems[data[0] % 3];
    std::string text = Source(stem);
    for (std::size_t at = 1; at + 5 <= size && at < 1 + 5 * 16; at += 5)
        ChangeText(text, data[at], data[at + 1] | (u32(data[at + 2]) << 8) | (u32(data[at + 3]) << 16),
                   data[at + 4]);
    auto block = std::make_unique<THistoryBuffer>();
    std::memset(block.get(), 0, sizeof *block);
    std::string error;
    bool ok = false;
    try {
        ok = CompileHistorySource(text, *block, error);
    } catch (const std::exception& e) {
        Fault(std::string("the plans compiler raised: ") + e.what());
    }
    if (!ok) {
        if (error.find("line ") == std::string::npos) Fault("a refusal names no line: " + error);
        ++Counts().refused;
        return 0;
    }
    // The game reads the block as it was compiled.
    const u8* p = reinterpret_cast<const u8*>(block.get());
    const std::vector<u8> bytes(p, p + sizeof *block);
    const auto read = HistoryFromBytes(bytes);
    if (!read || std::memcmp(read.get(), block.get(), sizeof *block) != 0)
        Fault("the compiled plans are changed when the game reads them");
    // And the computer opponent plans with them: both sides by the computer.
    auto store = std::make_unique<MemoryFileStore>();
    for (const std::string& f : {stem + ".KSD", stem + ".KSM", std::string(kConnectionFile)})
        store->Put(f, DataFile(f));
    store->Put(stem + "F.his", bytes);
    store->Put(stem + "C.his", bytes);
    try {
        auto g = NewGame(std::move(store));
        g->ownedFrontend->recordDisplay = false;
        bool endProgram = false;
        const bool ready = RunStartUp(
            *g,
            [&](StartUpDialog& d) {
                if (stem == "Jena") d.ScenBtn1Click();
                else if (stem == "1806") d.ScenBtn2Click();
                else d.ScenBtn3Click();
                d.SetSideBtn4Click();
                d.NextScenBtnClick();
            },
            &endProgram);
        if (!ready || endProgram) Fault("the scenario did not set up");
        side(*g, kFrance).Human = 0;
        side(*g, kPrussia).Human = 0;
        MainWindowCreated(*g);
        MainWindowFirstShown(*g);
        PlayDays(*g, 1, "compiled plans");
    } catch (const std::exception& e) {
        Fault(std::string("uncaught exception: ") + e.what());
    }
    ++Counts().accepted;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("plans");
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "plans"); }
#endif
