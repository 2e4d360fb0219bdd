// Control of the map and the ownership of towns: a hex held by the
// divisions of one side alone belongs to that side, and so does open country
// within two hexes of one side's divisions only.  A town changes hands with
// the control of its hex; its capture may break the loser's line of
// communication and lets the captor forage its stocks.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Town control over the rectangle spanned by two corner hexes (a division's
// hex before and after a step, or the whole play rectangle).  The corners
// may come in any order.
void UpdateTownControl(Game& g, int x1, int y1, int x2, int y2);

// What UpdateTownControl does to a town (and the plain search of the tests
// and the benchmark, which must do the same): town t, held by side s, passes
// to it; town t, still side s's, reports its stocks to s's nearest army.
void TownFalls(Game& g, int t, int s);
void SendStockReport(Game& g, int t, int s);

}  // namespace korvanne
