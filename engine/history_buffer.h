// The computer opponent's learning memory: one block of 273124 bytes, held
// in the campaign while a game runs and stored whole as each computer-run
// side's history file.  It remembers sixteen past games, turn by turn (who
// held each town and how much strength stood near it), and the learned plan
// rows of both sides: rule flags, rule counters, weights and stage scores.
// The block is the file's image, little-endian and packed: read and write
// its members by value, never through a reference or a pointer.
#pragma once

#include <cstddef>

#include "engine/types.h"

namespace korvanne {

inline constexpr std::size_t kHistoryBytes = 273124;
inline constexpr int kHistorySlots = 16;
inline constexpr int kHistoryTurns = 32;
inline constexpr int kHistoryTowns = 88;
inline constexpr int kHistoryPlans = 3;
inline constexpr int kPlanStages = 3;
inline constexpr int kFrenchRules = 17;
inline constexpr int kPrussianRules = 13;

#pragma pack(push, 1)

// One past game's header.
struct THistorySlotHeader {
    u8 Flag;             // 0 while the game runs, 1 once it has ended
    u16 Plan;            // the game's plan 1..3; 0 = not chosen yet
    u16 TurnsRecorded;   // planning passes recorded, those past turn 32 included
    u16 BestTurn;        // best-matching turn found by the last search
};
static_assert(sizeof(THistorySlotHeader) == 7);

// One town at one turn of a past game.
struct THistoryTownEntry {
    u16 Owner;
    u16 EnemyNear;
    u16 OwnNear;
};
static_assert(sizeof(THistoryTownEntry) == 6);

// France's learned row of one plan: [k][l - 1] is rule k at stage l.
struct TPlanRowFrance {
    u16 Stage;                                  // current stage 0..3
    u8 Flags[kFrenchRules][kPlanStages];        // nonzero = set
    u16 ShatterLimit[kPlanStages];
    i32 Counters[kFrenchRules][kPlanStages];
    u8 Reserved263[12];
    u16 AttackWeight[kPlanStages];
    u16 ReinforceWeight[kPlanStages];
    u16 HoldWeight[kPlanStages];
    u16 StrikeWeight[kPlanStages];
    i32 StageScore[kPlanStages];
};
static_assert(sizeof(TPlanRowFrance) == 311);
static_assert(offsetof(TPlanRowFrance, Flags) == 2);
static_assert(offsetof(TPlanRowFrance, ShatterLimit) == 53);
static_assert(offsetof(TPlanRowFrance, Counters) == 59);
static_assert(offsetof(TPlanRowFrance, Reserved263) == 263);
static_assert(offsetof(TPlanRowFrance, AttackWeight) == 275);
static_assert(offsetof(TPlanRowFrance, ReinforceWeight) == 281);
static_assert(offsetof(TPlanRowFrance, HoldWeight) == 287);
static_assert(offsetof(TPlanRowFrance, StrikeWeight) == 293);
static_assert(offsetof(TPlanRowFrance, StageScore) == 299);

// Prussia's learned row of one plan: the same fields for 13 rules.
struct TPlanRowPrussia {
    u16 Stage;
    u8 Flags[kPrussianRules][kPlanStages];
    u16 ShatterLimit[kPlanStages];
    i32 Counters[kPrussianRules][kPlanStages];
    u16 AttackWeight[kPlanStages];
    u16 ReinforceWeight[kPlanStages];
    u16 HoldWeight[kPlanStages];
    u16 StrikeWeight[kPlanStages];
    i32 StageScore[kPlanStages];
};
static_assert(sizeof(TPlanRowPrussia) == 239);
static_assert(offsetof(TPlanRowPrussia, Flags) == 2);
static_assert(offsetof(TPlanRowPrussia, ShatterLimit) == 41);
static_assert(offsetof(TPlanRowPrussia, Counters) == 47);
static_assert(offsetof(TPlanRowPrussia, AttackWeight) == 203);
static_assert(offsetof(TPlanRowPrussia, ReinforceWeight) == 209);
static_assert(offsetof(TPlanRowPrussia, HoldWeight) == 215);
static_assert(offsetof(TPlanRowPrussia, StrikeWeight) == 221);
static_assert(offsetof(TPlanRowPrussia, StageScore) == 227);

// The whole memory.  Arrays are stored from element 1 on: slot s, turn t,
// town i and plan p sit at index s - 1, t - 1, i - 1, p - 1.
struct THistoryBuffer {
    u16 CurrentSlot;   // slot 1..16 of the running game
    THistorySlotHeader Slots[kHistorySlots];
    u16 MatchCount[kHistorySlots][kHistoryTurns];
    THistoryTownEntry Snapshots[kHistorySlots][kHistoryTurns][kHistoryTowns];
    TPlanRowFrance PlansFrance[kHistoryPlans];
    TPlanRowPrussia PlansPrussia[kHistoryPlans];
};

#pragma pack(pop)

static_assert(sizeof(THistoryBuffer) == kHistoryBytes);
static_assert(offsetof(THistoryBuffer, Slots) == 2);
static_assert(offsetof(THistoryBuffer, MatchCount) == 114);
static_assert(offsetof(THistoryBuffer, Snapshots) == 1138);
static_assert(offsetof(THistoryBuffer, PlansFrance) == 271474);
static_assert(offsetof(THistoryBuffer, PlansPrussia) == 272407);

}  // namespace korvanne
