// korvanne-art DATA_DIR: draws the game's pictures into the data folder,
// the map pictures and the town plates from the scenario "1806" found
// there (its map grid and town records).
#include <QGuiApplication>

#include <cstdio>

#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/game.h"
#include "tools/korvanne-art/art.h"

// Fontconfig keeps a few blocks of its cache until the process ends; the
// leak checker of the sanitizer build is told to pass over them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvanne-art DATA_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string dir = argv[1];
    auto g = korvanne::MakeHeadlessGame(std::make_unique<korvanne::DirectoryFileStore>(dir));
    const korvanne::FileResult r = korvanne::LoadScenarioFiles(*g, "1806");
    if (!r.ok) {
        std::fprintf(stderr, "korvanne-art: %s\n", r.message.c_str());
        return 1;
    }
    QString error;
    if (!korvanne::art::WriteArt(*g, QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "korvanne-art: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
