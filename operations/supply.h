// Supplies: what a division eats, what a corps carries in its train, the
// towns' stocks and requisition reserves, and what a captor forages.
#pragma once

#include "engine/game.h"

namespace korvanne {

// A division's daily need by its size: 0..3 men need nothing, 4..8 one,
// 9..15 two, 16..25 three; a division of 26 or more is not fed at all (0).
int NeedForSize(int size);

// The three ways a division's size is counted.
enum class NeedMeasure {
    Consumption,     // Strength + Stragglers div 2: what a division eats at night
    Replenishment,   // Strength + Wounded + Stragglers: what a corps refills to
    Unloading,       // Strength + Stragglers: trains unloading at a corps, planning
};
int DivisionNeed(const TDivisionRec& d, NeedMeasure measure);
// The sum of the needs of the corps' active divisions.
int CorpsNeed(const Game& g, int corpsIndex, NeedMeasure measure);
// The stock a corps of the side keeps in its train: four days' need for
// France, two for Prussia.
int TargetStock(int side, int need);
// What a train unloads at a corps: what is missing up to the target stock,
// or the plain need when the corps has reached it.
int CorpsShortfall(const Game& g, int corpsIndex);

// No stock of a town or a corps grows beyond this.
inline constexpr int kStockCap = 65000;

// At the set-up of a new game: each town's requisition reserve is the sum of
// its supply dice, which are then used up.
void RollTownRequisitions(Game& g);
// At Night every active division eats its need from its corps' train, a town
// beside it or a passing train; one that finds nothing goes out of supply.
void ConsumeDivisionSupply(Game& g);
// France, then Prussia: each corps refills its train from its own towns and
// the trains beside its headquarters, and reports being out of supply.
void ReplenishCorpsSupplies(Game& g);
// A town that changes hands: the French division on it that rolls highest
// forages its stocks and reserve for its corps.  True when stocks were taken;
// corps, supplies and requisition tell the caller who took them and what the
// town held before.
bool CaptureTownStocks(Game& g, int townIndex, int& corpsIndex, int& supplies,
                       int& requisition);

}  // namespace korvanne
