// Small campaigns for the orders and movement tests: a corps, its
// divisions, armies and towns placed in code on the all-Clear fixture map.
#pragma once

#include <string>

#include "tests/support/fixtures.h"

namespace korvanne::testing {

// The caller gets the live record back, so a test can set a further field in the same expression.
// The leader is not set here, and every side except kFrance gets the Prussian name.
inline TArmyRec& PlaceArmy(Game& g, int a, int s, int x, int y) {
    TArmyRec& r = army(g, a);
    r.Active = 1;
    r.Side = static_cast<u8>(s);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Name.Set(s == kFrance ? "Grande Armee" : "Prussian Army");
    return r;
}

inline TLeaderRec& NameLeader(Game& g, int l, const std::string& name) {
    TLeaderRec& r = leader(g, l);
    r.Name.Set(name);
    return r;
}

// The side number doubles as the army number, so a corps of side 1 belongs to army 1. The corps
// number doubles as the leader number, which means k must be valid in both tables.
inline TCorpsRec& PlaceCorps(Game& g, int k, int s, int x, int y, int rating = 5) {
    TCorpsRec& c = corps(g, k);
    c.Active = 1;
    c.Side = static_cast<u8>(s);
    c.Army = static_cast<u8>(s);
    c.X = static_cast<u16>(x);
    c.Y = static_cast<u16>(y);
    c.Leader = static_cast<u8>(k);
    c.CommandRating = static_cast<u8>(rating);
    c.Rating1 = 3;
    c.Stance = 2;
    c.BreakThreshold = 10;
    c.DestX[0] = static_cast<u16>(x);
    c.DestY[0] = static_cast<u16>(y);
    c.Name.Set(std::to_string(k));
    // A leader who already has a name keeps it, so a test that wants its own name can call
    // NameLeader before this.
    if (leader(g, k).Name.Length == 0) NameLeader(g, k, "Leader" + std::to_string(k));
    return c;
}

// The army is again the side number. A corpsNo of 0 means a division directly under its army.
inline TDivisionRec& PlaceDiv(Game& g, int d, int s, int x, int y, int corpsNo = 0,
                              int arm = kInfantry, int strength = 10) {
    TDivisionRec& v = division(g, d);
    v.Active = 1;
    v.Side = static_cast<u8>(s);
    v.Army = static_cast<u8>(s);
    v.Corps = static_cast<u8>(corpsNo);
    v.X = static_cast<u16>(x);
    v.Y = static_cast<u16>(y);
    v.Arm = static_cast<u8>(arm);
    v.Strength = v.BaseStrength = static_cast<u16>(strength);
    v.Morale = 3;
    v.Quality = 1;
    v.Posture = 2;
    v.Name.Set("Division" + std::to_string(d));
    return v;
}

inline TTownRec& PlaceTown(Game& g, int t, int owner, int x, int y, const std::string& name = "") {
    TTownRec& r = town(g, t);
    r.Exists = 1;
    r.Owner = static_cast<u8>(owner);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Name.Set(name.empty() ? "Town" + std::to_string(t) : name);
    return r;
}

// A road along column x from row y1 to row y2 (north-south).
inline void RoadDown(Game& g, int x, int y1, int y2) {
    // Both end rows are included. Each link is marked on the two cells it joins; from row 4 to row
    // 14, row 4 gets only the south mark and row 14 only the north one.
    for (int y = y1; y <= y2; ++y) {
        TMapCell& c = cell(g, x, y);
        c.RoadClass = 1;
        if (y > y1) c.Road[0] = 1;   // north
        if (y < y2) c.Road[3] = 1;   // south
    }
}

inline int ActiveMessengers(const Game& g) {
    int n = 0;
    // Slot numbers start at 1, and slot 0 stands for no messenger.
    for (int m = 1; m <= kMessengers; ++m)
        if (messenger(g, m).Active) ++n;
    return n;
}

// Scripted dice installed on a game for the life of the object.
struct Dice {
    Game& g;
    ScriptedDice dice;
    // The game gets the address of the member, so this object must stay in place while installed
    // and the game must outlive it.
    explicit Dice(Game& game) : g(game) { g.rng.SetScript(&dice); }
    Dice(Game& game, std::initializer_list<struct ScriptedDice::Draw> draws) : g(game), dice(draws) {
        g.rng.SetScript(&dice);
    }
    // Takes the script out before the member is destroyed, so the generator keeps no dangling
    // pointer.
    ~Dice() { g.rng.SetScript(nullptr); }
    void Add(u32 n, u32 v) { dice.Add(n, v); }
    bool Done() const { return dice.Done(); }
    size_t Asked() const { return dice.asked.size(); }
};

}  // namespace korvanne::testing
