// The art folder: one of its pictures (decoded by Qt, whatever format the
// bytes are in) or the town-names index (read by the window) replaced by
// the input, the other files as the game ships them.  Loading the art must
// not crash, leave undefined behaviour or take without bound; whatever the
// files hold, the window gets every picture it shows (a list the files do
// not give whole is drawn instead), each picture of its list's size.
//
// An input: a byte that names the file, then the file's bytes.

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/headless_game.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/art.h"

using namespace korvanne;
using namespace korvanne::fuzz;
namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
    "map.bmp",  "JumpMap.bmp",   "FrenchImages.bmp", "PrussianImages.bmp", "Swords.bmp",
    "Arrows.bmp", "TownNames.bmp", "TownNames.txt",    "Toolbar.bmp",        "MapPointers.bmp",
};
constexpr int kFileCount = static_cast<int>(sizeof kFiles / sizeof kFiles[0]);

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_art";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// A folder of the shipped art, the campaign map a small picture of its own
// (the shipped one takes seconds to decode, and is a picture like the rest).
const fs::path& Folder() {
    static const fs::path dir = [] {
        const fs::path d = ScratchFolder("art");
        for (int i = 1; i < kFileCount; ++i) {
            const Bytes& b = DataFile(kFiles[i]);
            std::ofstream(d / kFiles[i], std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        return d;
    }();
    return dir;
}

void SmallMap(const fs::path& dir) {
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    small.save(QString::fromStdString((dir / kFiles[0]).string()), "BMP");
}

void Write(const fs::path& file, const std::uint8_t* data, std::size_t n) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

void ExpectList(const std::vector<QImage>& list, std::size_t count, int w, int h, const char* what) {
    if (list.size() != count)
        Fault(std::string(what) + ": " + std::to_string(list.size()) + " pictures, " +
              std::to_string(count) + " expected");
    for (const QImage& p : list)
        if (p.isNull() || (w > 0 && (p.width() != w || p.height() != h)))
            Fault(std::string(what) + ": a picture of " + std::to_string(p.width()) + " x " +
                  std::to_string(p.height()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 1) return 0;
    EnsureApplication();
    const fs::path& dir = Folder();
    const int which = data[0] % kFileCount;
    SmallMap(dir);
    Write(dir / kFiles[which], data + 1, size - 1);

    static const auto game = MakeHeadlessGame();
    const Art a = LoadArt(*game, QString::fromStdString(dir.string()));
    if (a.map.isNull() || a.jump.isNull()) Fault("no campaign map or overview picture");
    ExpectList(a.List(PictureStrip::French), static_cast<std::size_t>(PictureCount(PictureStrip::French)), 0, 0, "French counters");
    ExpectList(a.List(PictureStrip::Prussian), static_cast<std::size_t>(PictureCount(PictureStrip::Prussian)), 0, 0, "Prussian counters");
    ExpectList(a.List(PictureStrip::Swords), static_cast<std::size_t>(PictureCount(PictureStrip::Swords)), 0, 0, "swords");
    ExpectList(a.List(PictureStrip::Arrows), 12, 0, 0, "arrows");
    ExpectList(a.List(PictureStrip::TownNames), static_cast<std::size_t>(kTowns), 0, 0, "town plates");
    if (!a.toolbar.empty()) ExpectList(a.toolbar, 15, 0, 0, "toolbar");
    if (!a.pointers.empty()) ExpectList(a.pointers, 3, 0, 0, "pointers");

    // The shipped file back for the next input.
    if (which > 0) {
        const Bytes& b = DataFile(kFiles[which]);
        Write(dir / kFiles[which], b.data(), b.size());
    }
    if (a.listsFromFile == 5 && a.jumpFromFile) ++Counts().accepted;
    else ++Counts().refused;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("art");
    EnsureApplication();
    Folder();
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "art"); }
#endif
