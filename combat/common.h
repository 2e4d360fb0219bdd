// Small helpers shared by the battle rules.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/valid.h"
#include "engine/local_side.h"

namespace korvanne {

// Battle strategies.
enum Strategy : u16 {
    kNoStrategy = 0, kWithdrawal = 1, kHolding = 2, kPinning = 3, kPitchedBattle = 4,
    kCavalryCharge = 5
};

// Battle classes of the battle table.
enum BattleClass : u16 {
    kClassPitched = 1,
    kClassCavalryBothScreen = 2,
    kClassCavalryFranceScreens = 3,
    kClassCavalryPrussiaScreens = 4,
    kClassCavalryNoneScreen = 5,
    kClassPrussiaOutnumbered = 7,
    kClassFranceOutnumbered = 8,
    kClassSkirmishPrussia = 9,
    kClassSkirmishFrance = 10,
};

// Quality 4 (Crack): the Guard.
inline constexpr u8 kQualityCrack = 4;

inline bool IsSide(int s) { return ValidSide(s); }
inline int EnemyOf(int s) { return s == kFrance ? kPrussia : kFrance; }

inline bool IsCorps(int k) { return ValidCorps(k); }
inline bool IsArmy(int a) { return ValidArmy(a); }
inline bool IsTown(int t) { return ValidTown(t); }
inline bool IsDivision(int d) { return ValidDivision(d); }

inline bool OnHex(const TDivisionRec& r, int x, int y) {
    int rx = r.X, ry = r.Y;
    return rx == x && ry == y;
}
// An active division standing on the hex.
inline bool ActiveOnHex(const TDivisionRec& r, int x, int y) { return r.Active && OnHex(r, x, y); }

// A two-player network game, and the fog level of the peer's side.
inline int PeerFogLevel(const Game& g) {
    const int s = g.vars.OtherSide;
    return IsSide(s) ? static_cast<int>(side(g, s).FogLevel) : kFogFull;
}

// The entry being fought.
TBattleRec& CurrentBattleRec(Game& g);
const TBattleRec& CurrentBattleRec(const Game& g);
bool InBattle(const Game& g);

// A side's entry of a [2] field of the battle record (side 1 or 2).
inline int SideIdx(int s) { return s == kPrussia ? 1 : 0; }

// The corps list of a side in a battle entry, and its count (at most 10).
int BattleCorpsCount(const TBattleRec& b, int s);
int BattleCorps(const TBattleRec& b, int s, int i);

// The window: messages, labels, repaint, pending events and the battle ticker.
void ShowMessage(Game& g, std::string_view text);
void SetMessageText(Game& g, std::string_view text);
void RepaintAndProcess(Game& g);   // rebuild the hex stacks, repaint, let events run
void BattleTickerOn(Game& g, bool on);
void SetBottomPanel(Game& g, BottomPanelMode mode);
void ScrollTo(Game& g, int x, int y);

// The army headquarters of a side (the first army whose Side is s), 0 none.
int ArmyOfSide(const Game& g, int s);

}  // namespace korvanne
