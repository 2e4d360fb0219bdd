// The dumped texts of the game's files through the scenario compiler's
// rebuild ("korvanne-scenario build" on a folder of dumps), two ways:
//  - dump then build: a state, map or connection file of a scenario,
//    changed by edits, is printed as text; the text rebuilds to the very
//    bytes that were printed, or is refused with errors that each name
//    file:line:column;
//  - a changed text: a dump whose lines are deleted, repeated, swapped, cut
//    or given other numbers or characters is rebuilt; it is refused with
//    errors that each name their place, or it gives an image that is dumped
//    and rebuilt again to the same bytes, and that the game either loads
//    or refuses with a message.
//
// An input: a mode byte (bit 0: change the text, else the bytes), the file
// (byte 1: scenario and kind), then edits (9 bytes each, as the game-files
// program's) or text changes (5 bytes each, as the sources program's).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/korvanne-scenario/scenario.h"

using namespace korvanne;
using namespace korvanne::fuzz;
namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path& dir = ScratchFolder("dumps");
    return dir;
}

// Builds from the one dump text as "korvanne-scenario build" does from a
// folder of dumps, and reads back what it wrote.  Nothing may be written
// outside the output folder.
std::vector<scenario::Image> Rebuild(const std::string& text, scenario::Diagnostics& diag) {
    const fs::path in = Folder() / "in", out = Folder() / "out";
    std::error_code ec;
    fs::remove_all(in, ec);
    fs::remove_all(out, ec);
    fs::create_directories(in);
    std::ofstream(in / "dump.toml", std::ios::binary) << text;
    bool built = false;
    try {
        built = scenario::Build(in, out, diag);
    } catch (const std::exception& e) {
        Fault(std::string("the build raised: ") + e.what());
    }
    if (built != diag.Ok()) Fault("the build's answer and its errors disagree");
    for (const auto& e : fs::directory_iterator(Folder()))
        if (e.path() != in && e.path() != out) Fault("the build wrote " + e.path().string());
    std::vector<scenario::Image> images;
    if (!fs::exists(out)) return images;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        if (e.path().parent_path() != out) Fault("the build wrote into a folder: " + e.path().string());
        std::ifstream f(e.path(), std::ios::binary);
        images.push_back({e.path().filename().string(),
                          std::vector<unsigned char>((std::istreambuf_iterator<char>(f)),
                                                     std::istreambuf_iterator<char>())});
    }
    if (!built && !images.empty()) Fault("a refused build wrote files");
    return images;
}

void ExpectErrorsNamePlaces(const scenario::Diagnostics& diag, const std::vector<scenario::Image>& images) {
    if (!images.empty()) Fault("the rebuild gave images and errors");
    for (const auto& e : diag.errors)
        if (!NamesItsPlace(e)) Fault("a rebuild error names no file:line:column: " + e);
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 2) return 0;
    const bool changeText = (data[0] & 1) != 0;
    static const char* const kStems[] = {"Jena", "1806", "Scharn"};
    const std::string stem = kStems[data[1] % 3];
    const int kind = (data[1] / 3) % 3;
    const std::string name = kind == 0 ? stem + ".KSD" : kind == 1 ? stem + ".KSM" : std::string(kConnectionFile);
    Bytes bytes = DataFile(name);
    if (!changeText)
        for (const Edit& e : ReadEdits(data, size, 2)) ApplyEdit(bytes, e);

    std::string text, error;
    if (!scenario::DumpImage(name, bytes, text, error)) {
        if (error.empty()) Fault("a dump refused with no reason");
        ++Counts().refused;
        return 0;
    }
    if (changeText)
        for (std::size_t at = 2; at + 5 <= size && at < 2 + 5 * 16; at += 5)
            ChangeText(text, data[at], data[at + 1] | (u32(data[at + 2]) << 8) | (u32(data[at + 3]) << 16),
                       data[at + 4]);

    scenario::Diagnostics diag;
    const auto images = Rebuild(text, diag);
    if (!diag.Ok()) {
        ExpectErrorsNamePlaces(diag, images);
        ++Counts().refused;
        return 0;
    }
    if (images.size() != 1) Fault("a dump rebuilt to " + std::to_string(images.size()) + " images");
    const scenario::Image& image = images.front();
    if (!changeText) {
        // What was printed comes back byte for byte (a connection file of the
        // older length comes back whole).
        Bytes expected = bytes;
        const std::size_t full = kind == 0 ? kStateBytes : kind == 1 ? kMapBytes : kConnectionBytes;
        expected.resize(full, 0);
        if (Bytes(image.bytes.begin(), image.bytes.end()) != expected)
            Fault("dump then rebuild of " + name + " did not give the same bytes");
    } else {
        // The rebuilt image dumps and rebuilds to itself.
        std::string again;
        if (!scenario::DumpImage(image.name, image.bytes, again, error))
            Fault("a rebuilt image does not dump: " + error);
        scenario::Diagnostics diag2;
        const auto twice = Rebuild(again, diag2);
        if (!diag2.Ok() || twice.size() != 1 || twice.front().bytes != image.bytes)
            Fault("a rebuilt image did not rebuild to itself" +
                  (diag2.errors.empty() ? std::string() : ": " + diag2.errors.front()));
    }
    // The game takes the image or refuses it with a message.
    auto store = std::make_unique<MemoryFileStore>();
    for (const std::string& f : {stem + ".KSD", stem + ".KSM", std::string(kConnectionFile)})
        store->Put(f, DataFile(f));
    const std::string imageName = kind == 0 ? stem + ".KSD" : kind == 1 ? stem + ".KSM" : std::string(kConnectionFile);
    store->Put(imageName, image.bytes);
    auto g = NewGame(std::move(store));
    if (auto r = LoadScenarioFiles(*g, stem); !r) {
        if (r.message.empty()) Fault("a refused load with no message");
        ++Counts().refused;
        return 0;
    }
    ++Counts().accepted;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("scenario_dumps");
    Folder();
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "scenario_dumps"); }
#endif
