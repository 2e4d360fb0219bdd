// Supply trains: convoys that carry a load to a town, to their army's centre
// of operations or to a corps, one hex at a time.
#pragma once

#include "engine/game.h"

namespace korvanne {

// SupplyDestinationKind: where a train is bound.
enum SupplyDestinationKind : u16 {
    kToCentre = 0,   // the army's centre of operations (DestIndex the town)
    kToTown = 1,
    kToCorps = 2,
};

// TSupplyTrainRec.Kind.
inline constexpr u16 kWagonConvoy = 1;
inline constexpr u16 kFastConvoy = 3;

// Moves every train after a movement tick: a train bound for a lost town or
// an enemy corps turns toward its centre of operations, steps toward its
// target when its delay is spent, wears its load on the road, and unloads
// on arrival.
void MoveSupplyTrains(Game& g);

// Takes the first free train slot and fills it as a new wagon convoy; 0 when
// every slot is in use (the shipment is not made).
int FormSupplyTrain(Game& g, int armyIndex, int side, int x, int y, int destKind,
                    int destIndex, int load);

}  // namespace korvanne
