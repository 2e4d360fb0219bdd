// The fixture campaign (the all-Clear fixture map, no scenario) on the Qt
// window, offscreen: France played here against the computer, both sides at
// the Minimal fog, pauses taking no time.  The window is not shown.
#pragma once

#include <QString>

#include <memory>

#include "engine/headless_game.h"
#include "rules/install_all.h"
#include "tests/support/fixtures.h"
#include "tests/ui/qt_support.h"
#include "ui/main_window.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"

namespace korvanne::testing {

struct FixtureWindow {
    FixtureWindow() : frontend(QString::fromLatin1(KORVANNE_DATA_DIR)) {
        TestApp();
        game = MakeFixtureGame();
        HeadlessGame& g = *game;
        scheduler = std::make_unique<QtScheduler>(g.dispatcher);
        AttachServices(g, GameServices{frontend, *scheduler, *g.files, nullptr});
        frontend.pause = [](int) {};
        InstallAllRules(g);
        g.vars.LocalSide = kFrance;
        side(g, kFrance).Human = 1;
        side(g, kFrance).FogLevel = kFogMinimal;
        side(g, kPrussia).FogLevel = kFogMinimal;
        window = std::make_unique<KorvanneWindow>(g, frontend, *scheduler, QString::fromLatin1(KORVANNE_DATA_DIR));
        frontend.SetWindow(window.get());
    }
    ~FixtureWindow() {
        window->DisableScrollHotspots();
        window->close();
        frontend.SetWindow(nullptr);
        window.reset();
    }

    QtFrontend frontend;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<KorvanneWindow> window;
};

}  // namespace korvanne::testing
