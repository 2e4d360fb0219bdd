// Order messengers: their ride toward the addressee every movement tick, the
// hand-over of the order, and the orders that concern a town.  And the order
// delivery itself: whether a corps or a division takes the order it is
// handed.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Town orders a messenger may carry (TMessengerRec.OrderCode).
enum TownOrderCode : u16 { kNewCentre = 0, kNewHospital = 1, kBurnDepot = 4 };

// Moves and delivers every messenger (after each movement tick but the last).
void MoveMessengers(Game& g);
// Carries out a town order; nothing unless the town still belongs to the
// sender's side.
void DeliverTownOrder(Game& g, int townIndex, int m);
// The estimated travel time in hours of a messenger from one hex to another:
// the length of its route, halved.  -1 when no route is found.
int TravelTime(Game& g, int side, int x1, int y1, int x2, int y2);

// True when the corps takes the order of messenger m (the caller frees the
// messenger then).
bool DeliverOrderToCorps(Game& g, int k, int m);
// True when the division takes the order of messenger m.
bool DeliverOrderToDivision(Game& g, int d, int m);

}  // namespace korvanne
