// A small campaign for the window's tests, and a window port that writes
// down what the map asks of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/stacks.h"
#include "tests/support/fixtures.h"
#include "ui/map_display.h"

namespace korvanne::testing {

struct FakePort : MapWindowPort {
    void Pause(int ms) override { pauses.push_back(ms); }
    // The pane shown, by its number (-1 until one is).
    void ShowPane(BottomPanelMode mode) override { pane = static_cast<int>(mode); }
    void SetLocation(std::string_view t) override { location = std::string(t); }
    void SetTerraTxt(std::string_view t) override { terrain = std::string(t); }
    void SetMapCursor(int shape) override { cursor = shape; }
    void CloseWindow() override { closed = true; }
    std::optional<Hex> ChooseFormation(FindFormationKind kind) override {
        askedKind = kind;
        if (!chosen) return std::nullopt;
        if (onChoose) onChoose();   // the chooser's own selection
        return Hex{chosenX, chosenY};
    }
    std::vector<int> pauses;
    int pane = -1, cursor = -1, askedKind = -1;
    std::string location, terrain;
    bool closed = false, chosen = false;
    int chosenX = 0, chosenY = 0;
    std::function<void()> onChoose;
};

// France plays here at the given fog; a French corps 1 with division 1 at
// (10, 10), a Prussian corps 2 with division 2 at (12, 10), a Prussian
// division 3 alone at (14, 10); the view at column 5, row 5.
inline std::unique_ptr<HeadlessGame> MakeUiGame(int fog = kFogMinimal) {
    auto g = MakeFixtureGame();
    HeadlessGame& game = *g;
    game.vars.LocalSide = kFrance;
    game.vars.ViewCol = 5;
    game.vars.ViewRow = 5;
    game.vars.ViewCols = 12;
    game.vars.ViewRows = 6;
    side(game, kFrance).FogLevel = static_cast<u16>(fog);
    side(game, kPrussia).FogLevel = kFogMinimal;
    auto setCorps = [&](int k, int s, int x, int y, const char* name, int image) {
        TCorpsRec& c = corps(game, k);
        c.Active = 1;
        c.Side = static_cast<u8>(s);
        c.X = c.ReportedX = static_cast<u16>(x);
        c.Y = c.ReportedY = static_cast<u16>(y);
        c.Name.Set(name);
        c.Image = static_cast<u16>(image);
        c.CommandRating = 4;
        c.Rating1 = 3;
        c.CombatRating = 5;
        c.Supplies = 10;
    };
    auto setDivision = [&](int d, int s, int k, int x, int y, const char* name, int image) {
        TDivisionRec& r = division(game, d);
        r.Active = 1;
        r.Side = static_cast<u8>(s);
        r.Corps = static_cast<u8>(k);
        r.X = r.ReportedX = static_cast<u16>(x);
        r.Y = r.ReportedY = static_cast<u16>(y);
        r.Name.Set(name);
        r.Image = static_cast<u16>(image);
        r.Arm = kInfantry;
        r.Strength = r.ReportedStrength = 7000;
        r.Stragglers = 30;
        r.Wounded = 12;
    };
    setCorps(1, kFrance, 10, 10, "I", 5);
    setDivision(1, kFrance, 1, 10, 10, "Division Dupont", 6);
    setCorps(2, kPrussia, 12, 10, "II", 7);
    setDivision(2, kPrussia, 2, 12, 10, "Division Grawert", 8);
    setDivision(3, kPrussia, 0, 14, 10, "Division Tauentzien", 9);
    RebuildHexStacks(game);
    return g;
}

}  // namespace korvanne::testing
