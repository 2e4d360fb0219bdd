// The window's movement tick: "1806" set up as France against the computer
// at speed 10, both sides at fog level 2, played through the main window
// with its Qt front end.  One iteration is one movement tick run through the
// dispatcher, as the movement ticker runs it, followed by the window's
// pending events (where the map and the progress bar are painted), as the
// event loop runs them before the next tick.  The CPU time is the window
// process's work for one tick; the ticks cycle through the first eight of a
// Movement Phase, so the housekeeping after the ninth is not part of it.
//
// The window is offscreen unless QT_QPA_PLATFORM names another platform
// (QT_QPA_PLATFORM=xcb with DISPLAY set measures it on an X server).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "engine/clock.h"
#include "engine/filestore.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "ui/main_window.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"

namespace {

using namespace korvanne;

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_window_tick";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Every box the rules open during the run is answered at once.
void AnswerBoxes(QWidget* root) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [root] {
        static const char* const answers[][2] = {{"TMsgDialog", "OKBtn"}, {"TQuestion", "NoBtn"}};
        for (const auto& a : answers)
            for (QWidget* p : root->findChildren<QWidget*>(QString::fromLatin1(a[0]))) {
                if (!p->isVisible()) continue;
                if (auto* b = p->findChild<QWidget*>(QString::fromLatin1(a[1]))) {
                    QMetaObject::invokeMethod(b, "click");
                }
            }
    });
    t->start(2);
}

// The measured loop, a function of its own so that a profiler can count
// only what it runs (valgrind --toggle-collect='*PlayTicks*').
[[gnu::noinline]] void PlayTicks(benchmark::State& state, Game& g, QtScheduler& scheduler) {
    for (auto _ : state) {
        if (g.vars.MovementTick >= kTicksPerPhase - 1) g.vars.MovementTick = 0;
        g.vars.Phase = kPhaseMovement;
        g.dispatcher.Post([&g, &scheduler] {
            CampaignTickerTimer(g);
            scheduler.SetTicker(Ticker::Campaign, false);
        });
        QCoreApplication::processEvents();
    }
}

void BM_WindowMovementTick(benchmark::State& state) {
    App();
    QTemporaryDir work;
    LayeredFileStore store(KORVANNE_DATA_DIR, work.path().toStdString());
    QtFrontend frontend(QString::fromLatin1(KORVANNE_DATA_DIR));
    auto game = std::make_unique<Game>();
    Game& g = *game;
    QtScheduler scheduler(g.dispatcher);
    AttachServices(g, GameServices{frontend, scheduler, store, nullptr});
    InstallAllRules(g);
    const bool ready = RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();
        d.SetFrenchFogBtn2Click();
        d.SetPrussianFogBtn2Click();
        d.NextScenBtnClick();
    });
    if (!ready) {
        state.SkipWithError("1806 was not set up");
        return;
    }
    g.header().Speed = 10;
    InstallPhaseDriver(g);
    MainWindowCreated(g);
    KorvanneWindow window(g, frontend, scheduler, QString::fromLatin1(KORVANNE_DATA_DIR));
    frontend.SetWindow(&window);
    window.announcementTickMs = 1;
    AnswerBoxes(&window);
    window.show();
    if (!RunUntil([&] { return g.vars.Phase == kPhaseOrders && !g.dispatcher.InHandler(); }, 60000)) {
        state.SkipWithError("no Orders Phase came");
        return;
    }
    g.dispatcher.Post([&g] { EndOrdersBtnClick(g); });
    if (!RunUntil([&] { return g.vars.Phase == kPhaseMovement && !g.dispatcher.InHandler(); }, 60000)) {
        state.SkipWithError("no Movement Phase came");
        return;
    }
    // From here the benchmark runs the ticks itself.
    scheduler.SetTicker(Ticker::Campaign, false);
    QCoreApplication::processEvents();
    const long repaintsBefore = window.Repaints();
    PlayTicks(state, g, scheduler);
    state.counters["repaints"] = benchmark::Counter(static_cast<double>(window.Repaints() - repaintsBefore),
                                                    benchmark::Counter::kAvgIterations);
    window.close();
    frontend.SetWindow(nullptr);
}
BENCHMARK(BM_WindowMovementTick)->Unit(benchmark::kMillisecond)->Iterations(160);

}  // namespace
