// One repaint of the map view: the back buffer (970 x 600) composed for
// "1806" on its first day, France at fog level 1, every counter, the grid
// and the town plates on, the view over the French army.  And the loading
// of the window's pictures.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "engine/files.h"
#include "engine/stacks.h"
#include "ui/art.h"
#include "ui/map_display.h"
#include "ui/map_paint.h"
#include "ui/painter_canvas.h"

namespace {

using namespace korvanne;

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_map_paint";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

void BM_MapRepaint(benchmark::State& state) {
    App();
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
    Game& g = *game;
    if (auto r = LoadScenarioFiles(g, "1806"); !r) {
        state.SkipWithError(("1806 was not loaded: " + r.message).c_str());
        return;
    }
    TGameHeader& h = g.header();
    h.PlayMinX = h.PlayMinY = 1;
    h.PlayMaxX = kMapCols;
    h.PlayMaxY = kMapRows;
    g.vars.LocalSide = kFrance;
    side(g, kFrance).FogLevel = kFogMinimal;
    RebuildHexStacks(g);
    g.vars.ViewCols = 12;
    g.vars.ViewRows = 6;
    int ax = army(g, 1).X, ay = army(g, 1).Y, col, row;
    ScrollTarget(g, ax, ay, col, row);
    g.vars.ViewCol = static_cast<u16>(col);
    g.vars.ViewRow = static_cast<u16>(row);
    MapDisplay d;
    d.ShowForces = d.ShowGrid = d.ShowTownNames = true;
    const Art art = LoadArt(g, QString::fromLatin1(KORVANNE_DATA_DIR));
    QImage back(kMapViewWidth, kMapViewHeight, QImage::Format_RGB32);
    // The window keeps its counters' texts laid out from one paint to the
    // next; so does the benchmark.
    CounterTextCache texts;
    for (auto _ : state) {
        MapPainterCanvas canvas(back, art, nullptr, &texts);
        DrawCampaignMap(g, d, canvas);
        benchmark::DoNotOptimize(back.constBits());
    }
}
BENCHMARK(BM_MapRepaint)->Unit(benchmark::kMillisecond);

// The window's pictures read from the data folder, as the window does once
// between Commence and its first paint: most of that time.
void BM_LoadArt(benchmark::State& state) {
    App();
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
    if (auto r = LoadScenarioFiles(*game, "1806"); !r) {
        state.SkipWithError(("1806 was not loaded: " + r.message).c_str());
        return;
    }
    for (auto _ : state) {
        const Art art = LoadArt(*game, QString::fromLatin1(KORVANNE_DATA_DIR));
        benchmark::DoNotOptimize(art.map.constBits());
    }
}
BENCHMARK(BM_LoadArt)->Unit(benchmark::kMillisecond);

}  // namespace
