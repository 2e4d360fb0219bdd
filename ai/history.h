// The computer opponent's history memory: the history files of the
// computer-run sides, the slots of past games, the record of each planning
// pass, the search for the past game most like the present and what it
// predicts of the enemy, and the learned plan rows.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/history_buffer.h"

namespace korvanne {

// Ranges a loaded memory is brought into.
inline constexpr i32 kRuleCounterMin = -1000;
inline constexpr i32 kRuleCounterMax = 1000;
inline constexpr i32 kStageScoreMin = -1000000;
inline constexpr i32 kStageScoreMax = 1000000;
inline constexpr int kMaxWeight = 30;

// ScenarioName followed by "F.his" (France) or "C.his" (Prussia); empty (no
// file) when ScenarioName is not a scenario's name (IsScenarioName).
std::string HistoryFileName(const Game& g, int side);

// Reads the files of the computer-run sides (France first, Prussia last, so
// Prussia's is the memory when both are computer-run) into a fresh block and
// takes the least used slot as the current one while a slot is empty, and
// keeps the slot of the game saved last once every slot holds one.  A
// missing file gives an empty memory, a short one reads as zeros past its
// end and a long one is read up to the block's size.  A file that stands
// under its name but cannot be read (a folder, a pipe, a device, a file
// the player may not read, a disk error) is read as a missing one would
// be; the player is told (a game message naming the file by its whole
// path, which side plays without history and which file keeps this game's
// learning), and the file is never written by this game
// (Game::historyUnread).  With neither side computer-run no memory is held.
void LoadHistory(Game& g);
// The block as a file's bytes give it: at most 273124 bytes, zeros past the
// end, every value brought into its range.
std::unique_ptr<THistoryBuffer> HistoryFromBytes(const std::vector<u8>& bytes);
// Brings every value of a memory read from a file into its range.
void ValidateHistory(THistoryBuffer& h);
// Writes the whole block to the file of each computer-run side, France
// first, but for the files WritesHistoryFile leaves as they are.  A failed
// write is shown on the status line (the file by its whole path), leaves
// the old file whole and is kept in Game::historyUnwritten until a later
// write of that file succeeds.
void SaveHistory(Game& g);
// Whether this game writes the history file of side s: a computer-run
// side's, but for a file that could not be read, and, with both sides
// computer-run, but for France's when Prussia's, the memory's own file,
// could not be read.
bool WritesHistoryFile(const Game& g, int s);
// The history files this game could not read or write, one sentence each
// for the end of a run: the file by its whole path, left as it is or not
// written, and whether this game's learning is kept, and where.
std::vector<std::string> HistoryFileReport(const Game& g);
void FreeHistory(Game& g);

// The installed hook, called when the main window is made and after a game
// is loaded in the Orders Phase: reads the memory; a new game (at start-up,
// its current day and period those it started on) then starts the next
// slot, any other continues in the state's HistorySlot when that is a valid
// slot, and in the least used one otherwise.
void LoadHistoryForGame(Game& g);
// A new game: an empty slot while there is one (the least used), else the
// slot after the last game's; it is cleared, given the sides' plans and
// recorded in the state's HistorySlot.
void BeginNewHistoryGame(Game& g);

// The slot 1..16 with the fewest recorded turns among those with fewer than
// 100, the lowest-numbered on ties; 0 when none.
int LeastUsedHistorySlot(const THistoryBuffer& h);
// True when no slot is empty (every slot holds recorded turns).
bool EverySlotHoldsAGame(const THistoryBuffer& h);
// The slot a new game takes: LeastUsedHistorySlot while a slot is empty;
// once every slot holds a game, the least recently used one: the slot after
// the current (the last game's) one, 16 wrapping to 1.
int UsableHistorySlot(const THistoryBuffer& h);

// Starts the current slot for a new game: cleared, given the sides' plans,
// recorded in the state's HistorySlot; the computer-run sides' rows of the
// game's plan start at stage 0, so its first pass sets the stage without
// learning.
void StartHistoryGame(Game& g);
void ClearHistoryTurn(THistoryBuffer& h, int s, int t);
void ClearHistoryMatchCount(THistoryBuffer& h, int s, int t);
void ClearHistorySlotHeader(THistoryBuffer& h, int s);
void ClearHistorySlot(THistoryBuffer& h, int s);

void StoreHistorySnapshot(Game& g, int s, int t);
void RecordHistoryTurn(Game& g);
void CountHistoryMatches(Game& g, int s, int t);
int FindBestHistoryMatch(Game& g);
void PredictEnemyStrength(Game& g, int side, int s);

// 1-based views of the memory; an index out of range raises RecordIndexError.
THistorySlotHeader& historySlot(THistoryBuffer& h, int s);
u16 historyMatchCount(const THistoryBuffer& h, int s, int t);
void setHistoryMatchCount(THistoryBuffer& h, int s, int t, u16 v);
THistoryTownEntry& historyEntry(THistoryBuffer& h, int s, int t, int town);
int CurrentHistorySlot(const Game& g);   // 0 when no memory or no valid slot

// The plan of the running game: the current slot's plan, drawn (Random(3) + 1)
// and stored when none was chosen.  0 when no memory is held.
int CurrentPlan(Game& g);

// The learned rows.  side 1 or 2, plan 1..3, stage 1..3, rule k 0..16
// (France) or 0..12 (Prussia).
enum class Weight { Attack, Reinforce, Hold, Strike };
int RuleCount(int side);
int PlanStage(const THistoryBuffer& h, int side, int plan);
void SetPlanStage(THistoryBuffer& h, int side, int plan, int stage);
bool RuleFlag(const THistoryBuffer& h, int side, int plan, int stage, int k);
void SetRuleFlag(THistoryBuffer& h, int side, int plan, int stage, int k, bool set);
i32 RuleCounter(const THistoryBuffer& h, int side, int plan, int stage, int k);
void SetRuleCounter(THistoryBuffer& h, int side, int plan, int stage, int k, i32 v);
int PlanWeight(const THistoryBuffer& h, int side, int plan, int stage, Weight w);
void SetPlanWeight(THistoryBuffer& h, int side, int plan, int stage, Weight w, int v);
int ShatterLimit(const THistoryBuffer& h, int side, int plan, int stage);
void SetShatterLimit(THistoryBuffer& h, int side, int plan, int stage, int v);
i32 StageScore(const THistoryBuffer& h, int side, int plan, int stage);
void SetStageScore(THistoryBuffer& h, int side, int plan, int stage, i32 v);

}  // namespace korvanne
