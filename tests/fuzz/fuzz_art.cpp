// The art folder: one of its pictures (decoded by Qt, whatever format the
// bytes are in) or the town-names index (read by the window) replaced by
// the input, the other files as the game ships them.  Loading the art must
// not crash, leave undefined behaviour or take without bound; whatever the
// files hold, the window gets every picture it shows (a list the files do
// not give whole is drawn instead), each picture of the size its use
// needs, and a picture file it does not take is named to the player in a
// sentence of its own.
//
// An input: a byte that names the file, then the file's bytes.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/art_names.h"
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

// The campaign map of the folder: a picture of the map's size in one bit a
// pixel (the shipped one takes seconds to decode, and is a picture like
// the rest).
const QByteArray& MapBytes() {
    static const QByteArray bytes = [] {
        QImage map(art::kMapWidth, art::kMapHeight, QImage::Format_Mono);
        map.fill(1);
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        map.save(&buffer, "BMP");
        return b;
    }();
    return bytes;
}

// A folder of the shipped art with the map of its own.
const fs::path& Folder() {
    static const fs::path dir = [] {
        const fs::path d = ScratchFolder("art");
        for (int i = 1; i < kFileCount; ++i) {
            const Bytes& b = DataFile(kFiles[i]);
            std::ofstream(d / kFiles[i], std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        std::ofstream(d / kFiles[0], std::ios::binary).write(MapBytes().data(), MapBytes().size());
        return d;
    }();
    return dir;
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
        if (p.isNull() || p.width() != w || p.height() != h)
            Fault(std::string(what) + ": a picture of " + std::to_string(p.width()) + " x " +
                  std::to_string(p.height()));
}

void ExpectSize(const QImage& p, int w, int h, const char* what) {
    if (p.width() != w || p.height() != h)
        Fault(std::string(what) + " of " + std::to_string(p.width()) + " x " + std::to_string(p.height()) + ", not " +
              std::to_string(w) + " x " + std::to_string(h));
}

// Whether the window took the file's picture, by the file's place in kFiles.
bool Taken(const Art& a, int which) {
    switch (which) {
        case 0: return a.mapFromFile;
        case 1: return a.jumpFromFile;
        case 8: return !a.toolbar.empty();
        case 9: return !a.pointers.empty();
        default: return a.listsFromFile == 5;   // the others ship whole
    }
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 1) return 0;
    EnsureApplication();
    const fs::path& dir = Folder();
    const int which = data[0] % kFileCount;
    Write(dir / kFiles[which], data + 1, size - 1);

    static const auto game = MakeHeadlessGame();
    const Art a = LoadArt(*game, QString::fromStdString(dir.string()));
    ExpectSize(a.map, art::kMapWidth, art::kMapHeight, "the campaign map");
    if (a.jumpFromFile) ExpectSize(a.jump, 123, 99, "the overview");
    else if (a.jump.width() < 120 || a.jump.height() < 96) Fault("a drawn overview smaller than the view");
    ExpectList(a.List(PictureStrip::French), static_cast<std::size_t>(PictureCount(PictureStrip::French)), 90, 90, "French counters");
    ExpectList(a.List(PictureStrip::Prussian), static_cast<std::size_t>(PictureCount(PictureStrip::Prussian)), 90, 90, "Prussian counters");
    ExpectList(a.List(PictureStrip::Swords), static_cast<std::size_t>(PictureCount(PictureStrip::Swords)), 264, 264, "swords");
    ExpectList(a.List(PictureStrip::Arrows), 12, 60, 50, "arrows");
    ExpectList(a.List(PictureStrip::TownNames), static_cast<std::size_t>(kTowns), 216, 58, "town plates");
    if (!a.toolbar.empty()) ExpectList(a.toolbar, 15, 30, 30, "toolbar");
    if (!a.pointers.empty()) ExpectList(a.pointers, 3, 32, 32, "pointers");

    // Only the file of the input can be refused, and a picture not taken
    // is named; the plates' index is no picture.
    const bool picture = std::string(kFiles[which]) != art::kTownNamesIndexFile;
    const bool taken = Taken(a, which);
    const std::size_t named = picture && !taken ? 1 : 0;
    if (a.refused.size() != named)
        Fault(std::to_string(a.refused.size()) + " pictures refused in words, " + std::to_string(named) + " expected" +
              (a.refused.empty() ? std::string() : ": " + a.refused.front()));
    if (named && a.refused.front().rfind(std::string("The picture ") + kFiles[which] + " ", 0) != 0)
        Fault("the refusal does not name " + std::string(kFiles[which]) + ": " + a.refused.front());

    // The folder's file back for the next input.
    if (which > 0) {
        const Bytes& b = DataFile(kFiles[which]);
        Write(dir / kFiles[which], b.data(), b.size());
    } else {
        Write(dir / kFiles[0], reinterpret_cast<const std::uint8_t*>(MapBytes().data()),
              static_cast<std::size_t>(MapBytes().size()));
    }
    if (taken) ++Counts().accepted;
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
