/*
 * Copies the running game's header and variables into plain fields for a settings dialog. SetSpeed
 * changes only the object, and speed and autosave reach the game when Close runs; the end date
 * text alone is stored in the game by the constructor. The scrolling switch is no part of the game
 * here: it comes in from the caller and goes back as Close's result.
 */
#include "engine/game_settings.h"

#include <algorithm>

#include "engine/clock.h"

namespace korvanne {

namespace {

std::string DateWords(int year, int month, int day) {
    return MonthName(month) + IntText(day) + ", " + IntText(year);
}

int FogButton(int level) {
    switch (level) {
        case kFogFull: return 0;
        case kFogEnemy: return 1;
        case kFogMinimal: return 2;
        default: return -1;
    }
}

}  // namespace

GameSettings::GameSettings(Game& g, bool edgeScrolling) {
    const TGameHeader& h = g.header();
    const int local = g.vars.LocalSide;
    // With no side played here (the computer runs both) no side is marked.
    if (IsNetworkGame(g)) {
        networkBox = true;
        playerRB4 = local == kFrance;
        playerRB3 = local == kPrussia;
    } else {
        solitaireBox = true;
        playerRB2 = local == kFrance;
        playerRB1 = local == kPrussia;
    }
    for (int s = kFrance; s <= kPrussia; ++s) fogButton[s] = FogButton(side(g, s).FogLevel);
    freeDeployment = h.FreeDeployment != 0;
    russianIntervention = h.RussianIntervention != 0;
    lestocqArrives = h.LEstocqArrives != 0;
    prussianCommandDelays = h.PrussianCommandDelays != 0;
    betterPrussianCommand = h.BetterPrussianCommand != 0;
    startDate = DateWords(h.StartYear, h.StartMonth, h.StartDay);
    endDate = DateWords(h.EndYear, h.EndMonth, h.EndDay);
    g.vars.EndDateText = endDate;
    speed = std::clamp<int>(h.Speed, 1, 10);
    autoSave = g.vars.AutoSave != 0;
    scrolling = edgeScrolling;
}

void GameSettings::SetSpeed(int v) { speed = std::clamp(v, 1, 10); }

bool GameSettings::Close(Game& g) const {
    // The field is public and may be set without SetSpeed; unclamped, -1 would be stored as 65535.
    g.header().Speed = static_cast<u16>(std::clamp(speed, 1, 10));
    g.vars.AutoSave = autoSave ? 1 : 0;
    return scrolling;
}

}  // namespace korvanne
