// Battle rounds and fire: every division that takes part throws two-dice
// rolls by its strength and a chain of percentages; the hits land in pools by
// firing arm and are spread over the enemy's divisions as pending hits.
#pragma once

#include "combat/common.h"

namespace korvanne {

// Town bonus, river side and cavalry superiority of the current battle.
void SetRoundModifiers(Game& g);
// The number of two-dice throws of division d; pct receives the final
// percentage.
int ComputeFireValue(Game& g, int d, int& pct);
int ToHitNumber(const Game& g, int d);
int RollHitDice(Game& g, int throws, int toHit);
void AddHitsToPool(Game& g, int firingSide, int hits, int d);
void AddFatigue(Game& g, int d, int fireMode);
void CarrySurplusHits(Game& g, int firingSide);
void AllocateHits(Game& g);
// After the allocation the three fields of each side become its losses by
// its own arm.
void RebuildPoolsAsLosses(Game& g);
// The round's winner from the losses (0 none); the winner's battle victories
// grow by one.
void DecideRoundWinner(Game& g);
// A side's losses: the sum of its three loss fields.
int SideLosses(const TBattleRec& b, int s);
// Battle reports of the automatic round for sides under Full fog.
void WriteRoundBattleReports(Game& g);
// Fills a battle report for corps k of side s at the current battle.
void FillBattleReport(Game& g, int report, int k, int s);
// Whether a side's headquarters learns of its battles by report: under Full
// fog, and only for a side a person plays (the computer never reads them).
bool SideGetsBattleReports(const Game& g, int s);

// How a division's readiness grows after a round, by its die against its
// corps' combat rating: on the battle panel 2 within the rating and 1
// beyond it; in the round fought without the panel 2 within half the
// rating, 1 within the rating and none beyond.
enum class ReadinessGain { kPanelRound, kQuietRound };
// Each active division on hex x, y throws a die of 10 (in a pitched battle
// that die is thrown and then replaced by one of 3 to 9) and gains the
// readiness the rule gives, up to 2.  A division without a corps has
// rating 0.
void RollReadiness(Game& g, int x, int y, int battleType, ReadinessGain rule);

// The automatic round: strategies, fire, losses and retreats at once.
void AutomaticRound(Game& g);

}  // namespace korvanne
