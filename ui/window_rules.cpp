/*
 * Connects the rule hooks to the Qt window. The hooks capture nothing and look the window up in
 * the game at each call, so they follow a change of front end and do nothing when it is not a Qt
 * one.
 */
#include "ui/window_rules.h"

#include "ui/main_window.h"
#include "ui/qt_frontend.h"

namespace korvanne {

KorvanneWindow* WindowOf(Game& g) {
    auto* fe = dynamic_cast<QtFrontend*>(g.frontend);
    return fe ? fe->window() : nullptr;
}

void InstallWindowRules(Game& g) {
    RuleHooks& h = g.hooks;
    h.ShowVictoryScreen = [](Game& game) {
        if (KorvanneWindow* w = WindowOf(game)) w->ShowVictoryScreen();
    };
    h.ScrollToCell = [](Game& game, int x, int y) {
        if (KorvanneWindow* w = WindowOf(game)) ScrollToCell(game, w->display(), *w, x, y);
    };
    // Pausing needs the front end alone, not its window.
    h.Pause = [](Game& game, int ms) {
        if (auto* fe = dynamic_cast<QtFrontend*>(game.frontend)) fe->Pause(ms);
    };
    h.SetBottomPanelMode = [](Game& game, int mode) {
        if (KorvanneWindow* w = WindowOf(game)) w->ShowPane(mode);
    };
    h.CloseMainWindow = [](Game& game) {
        if (KorvanneWindow* w = WindowOf(game)) w->CloseWindow();
    };
}

}  // namespace korvanne
