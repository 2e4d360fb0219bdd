// Orders that leave an army headquarters by messenger: a corps order, a
// division order and a town order (new centre of operations, hospital,
// depot to burn).  Whoever gives the order, the order dialog or the
// computer opponent, writes it through these functions; the messenger then
// rides from the headquarters to its addressee (MoveMessengers).
#pragma once

#include <vector>

#include "engine/game.h"
#include "operations/messengers.h"

namespace korvanne {

// A corps order as the army headquarters sends it.  The sender is the
// corps' army: the messenger starts at that army's headquarters and rides
// for its side.
struct CorpsOrder {
    int corps = 0;                  // 1..18
    bool additional = false;        // added to the corps' orders, else replaces them
    u16 destX = 0, destY = 0;       // the objective hex
    u8 urgency = 0;
    u16 retreatTown = 0;            // 0: no retreat point
    CorpsStance stance = kStanceShattered;   // 0 leaves the stance as it is
    bool rest = false;
    bool toTheGuns = false;
    // The divisions that are to follow the order, in list order.  When the
    // order names divisions (even none) the messenger's twelve places are
    // cleared and each listed division that is active and still of the
    // corps takes the next place; at most twelve are named.  Otherwise the
    // places keep what the free slot holds.
    bool namesDivisions = false;
    std::vector<int> divisions;
};

// A division order from the division's army headquarters.
struct DivisionOrder {
    int division = 0;               // 1..96
    bool additional = false;
    u16 destX = 0, destY = 0;
    u8 urgency = 0;
    DivisionPosture posture = kPostureRout;   // 0 leaves the posture as it is
};

// A town order of an army: the town becomes its centre of operations or
// its hospital, or the town's depot is burnt, when the messenger arrives.
struct TownOrder {
    int army = 0;                   // 1..2
    int town = 0;                   // 1..88
    TownOrderCode code = kNewCentre;
};

// Each Send function takes the first free messenger slot, writes the order
// into it and returns the slot; 0 when no slot is free, or when the order
// names no valid unit or town or the unit has no army, and then nothing is
// written.  Fields the order does not concern keep what the free slot holds.
int SendCorpsOrder(Game& g, const CorpsOrder& order);
int SendDivisionOrder(Game& g, const DivisionOrder& order);
int SendTownOrder(Game& g, const TownOrder& order);

// The same orders written into a slot the caller has already taken (the
// computer opponent draws its urgency between taking the slot and writing
// the order).  False, with nothing written, when the order is not valid as
// above or m is no messenger slot.
bool WriteCorpsOrder(Game& g, int m, const CorpsOrder& order);
bool WriteDivisionOrder(Game& g, int m, const DivisionOrder& order);
bool WriteTownOrder(Game& g, int m, const TownOrder& order);

}  // namespace korvanne
