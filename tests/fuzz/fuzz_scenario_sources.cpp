// The scenario sources through the scenario compiler: text changes of the
// TOML files and of the ASCII hex layers (lines deleted or repeated,
// numbers made negative, huge, fractional or strings, characters changed,
// files cut short).  The compiler either refuses with errors that each name
// file:line:column, or writes images that the game loads and plays a day on.
//
// An input: a list of changes of 5 bytes each: source file, kind, line (2
// bytes), argument.  The sources are copied to a folder of this process
// once; each input changes its copy and puts the original back.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/files.h"
#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/korvanne-scenario/scenario.h"

using namespace korvanne;
using namespace korvanne::fuzz;
namespace fs = std::filesystem;

namespace {

struct Sources {
    fs::path dir;
    std::vector<std::string> names;   // the sources, sorted
    std::vector<std::string> texts;
};

const Sources& Copy() {
    static const Sources s = [] {
        Sources s;
        s.dir = ScratchFolder("sources");
        for (const auto& e : fs::directory_iterator(SourceDir())) {
            const auto ext = e.path().extension();
            // The build's own CMakeLists.txt is no scenario source.
            if (e.is_regular_file() && (ext == ".toml" || ext == ".txt") &&
                e.path().filename() != "CMakeLists.txt")
                s.names.push_back(e.path().filename().string());
        }
        std::sort(s.names.begin(), s.names.end());
        for (const auto& n : s.names) {
            std::ifstream in(fs::path(SourceDir()) / n, std::ios::binary);
            s.texts.emplace_back((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
            std::ofstream(s.dir / n, std::ios::binary) << s.texts.back();
        }
        return s;
    }();
    return s;
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    const Sources& src = Copy();
    std::vector<std::string> texts = src.texts;
    std::vector<bool> changed(texts.size(), false);
    for (std::size_t at = 0; at + 5 <= size && at < 5 * 16; at += 5) {
        const std::size_t f = data[at] % texts.size();
        ChangeText(texts[f], data[at + 1], data[at + 2] | (u32(data[at + 3]) << 8), data[at + 4]);
        changed[f] = true;
    }
    for (std::size_t f = 0; f < texts.size(); ++f)
        if (changed[f]) std::ofstream(src.dir / src.names[f], std::ios::binary) << texts[f];

    scenario::Diagnostics diag;
    std::vector<scenario::Image> images;
    try {
        images = scenario::CompileSources(src.dir, diag);
    } catch (const std::exception& e) {
        Fault(std::string("the compiler raised: ") + e.what());
    }
    for (std::size_t f = 0; f < texts.size(); ++f)
        if (changed[f]) std::ofstream(src.dir / src.names[f], std::ios::binary) << src.texts[f];

    if (!diag.Ok()) {
        if (!images.empty()) Fault("the compiler gave images and errors");
        for (const auto& e : diag.errors)
            if (!NamesItsPlace(e)) Fault("a compiler error names no file:line:column: " + e);
        ++Counts().refused;
        return 0;
    }
    // What the compiler accepts, the game loads and plays.
    auto store = std::make_unique<MemoryFileStore>();
    for (const auto& i : images) store->Put(i.name, i.bytes);
    for (const char* s : {"Jena", "1806", "Scharn"}) {
        const std::string stem = s;
        store->Put(stem + "F.his", DataFile(stem + "F.his"));
        store->Put(stem + "C.his", DataFile(stem + "C.his"));
    }
    const int which = size > 0 ? data[size - 1] % 3 : 1;
    try {
        auto g = NewGame(std::move(store));
        for (const char* s : {"Jena", "1806", "Scharn"})
            if (auto r = LoadScenarioFiles(*g, s); !r)
                Fault("the compiler's images do not load: " + r.message);
        bool endProgram = false;
        const bool ready = RunStartUp(
            *g,
            [&](StartUpDialog& d) {
                if (which == 0) d.ScenBtn1Click();
                else if (which == 1) d.ScenBtn2Click();
                else d.ScenBtn3Click();
                d.SetSideBtn4Click();
                d.NextScenBtnClick();
            },
            &endProgram);
        if (!ready || endProgram) Fault("a compiled scenario did not set up");
        side(*g, kFrance).Human = 0;
        MainWindowCreated(*g);
        MainWindowFirstShown(*g);
        PlayDays(*g, 1, "compiled scenario");
        SaveAndLoadAgain(*g, "compiled scenario");
    } catch (const std::exception& e) {
        Fault(std::string("uncaught exception: ") + e.what());
    }
    ++Counts().accepted;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("scenario_sources");
    Copy();
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "scenario_sources"); }
#endif
