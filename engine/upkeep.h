// The day's upkeep of the armies and the arrival of reinforcements.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Once a day, in the Morning: Prussian divisions lose time, supplied
// divisions rest from fatigue, each army sends a supply train from its base
// point, hospitals grow, wounded men return, and corps ordered to rest begin
// their rest day.
void DailyUpkeep(Game& g);

// The first act of the night step: reinforcement corps count down their
// arrival and enter the map with their divisions.
void ArriveReinforcements(Game& g);

// The upkeep due when a game is first shown on this machine (not on the
// guest of a network game).  In the Morning the date texts, rebuilt just
// before, have already run the day's upkeep, so it runs here only at
// another period: a game gets one day's upkeep, never two.  A game that is
// over gets none: it is shown as it ended.
void UpkeepWhenFirstShown(Game& g);

// The daily supply train of an army: 70 supplies for France, 100 otherwise.
inline constexpr int kFrenchDailyTrain = 70;
inline constexpr int kOtherDailyTrain = 100;

}  // namespace korvanne
