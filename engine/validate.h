// Checks of loaded records: every reference between records, every hex, the
// length byte of every short string and every enumeration.  A block that
// fails is never taken over; the message names the record, its index and
// the field.  Each record can be checked on its own, as a record received
// from the network peer is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/records.h"
#include "engine/valid.h"

namespace korvanne {

struct ValidationError {
    std::string record;   // "division", "header", "map cell", ...
    int index = 0;        // 1-based record index; 0 for the header and the tail
    std::string field;
    std::string problem;  // e.g. "is 40, must be 0..18"

    // "division 12: Corps is 40, must be 0..18"
    std::string Text() const;
};

using Validation = std::optional<ValidationError>;

// A scenario's name, of which the history file names are formed: the
// letters A..Z and a..z and the digits, as the shipped scenarios' names are
// ("Jena", "1806", "Scharn"), at most 79 of them.  The empty name of an
// edited game chosen before any scenario is one too (its history files are
// "F.his" and "C.his").
bool IsScenarioName(std::string_view name);

Validation ValidateHeader(const TGameHeader& h);
Validation ValidateSide(const TSideRec& r, int index);
Validation ValidateTown(const TTownRec& r, int index);
Validation ValidateLeader(const TLeaderRec& r, int index);
Validation ValidateArmy(const TArmyRec& r, int index);
Validation ValidateCorps(const TCorpsRec& r, int index);
Validation ValidateDivision(const TDivisionRec& r, int index);
Validation ValidateSupplyTrain(const TSupplyTrainRec& r, int index);
Validation ValidateMessenger(const TMessengerRec& r, int index);
Validation ValidateCorpsReport(const TCorpsReportRec& r, int index);
Validation ValidateBattleReport(const TBattleReportRec& r, int index);
Validation ValidateSighting(const TSightingRec& r, int index);
Validation ValidateTownReport(const TTownReportRec& r, int index);
Validation ValidateTail(const TScoreTail& t);

// The whole state block, record by record in file order.
Validation ValidateState(const TGameState& s);
// Every map cell (index = (x - 1) * 32 + y).
Validation ValidateMapCell(const TMapCell& c, int x, int y);
Validation ValidateMap(const TMapGrid& m);
Validation ValidateConnections(const TConnectionTable& t);

// Where a state block and a map grid show that they are not of one game
// (empty when they agree), in words that name "the state" and "the map":
// an entry of a hex's stack that does not stand on that hex in the state,
// neither at its true hex nor, under fog, at the hex it was reported or
// last seen at.  The stacks are rebuilt from the records after everything
// that moves or removes a unit, so the two agree at every moment a
// solitaire game can be saved, and a scenario's files have no stacks; the
// state and the map of two moments of one campaign, or of two campaigns,
// seldom agree.  (A network game's copy on the guest takes the host's
// records one by one in each hand-over and rebuilds its stacks at the
// hand-over's end: in between the two need not agree.)
std::string StateAndMapDisagree(const TGameState& s, const TMapGrid& m);

}  // namespace korvanne
