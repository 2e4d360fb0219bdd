/*
 * Answers dice draws from a script and builds the small game states that tests start from.
 * MakeFixtureGame gives a valid, empty campaign; FillPattern uses the header of such a campaign to
 * repair the part of its byte pattern that would not pass the record checks. ScriptedDice reports
 * its failures through the test framework, so it works only inside a running test.
 */
#include "tests/support/fixtures.h"

#include <cstring>

namespace korvanne::testing {

u32 ScriptedDice::Draw(u32 n) {
    // Noted before any check, so a draw beyond the script is listed too.
    asked.push_back(n);
    if (script.empty()) {
        ADD_FAILURE() << "the dice were asked for Random(" << n << ") beyond the script";
        return 0;
    }
    // The word struct is needed because the method Draw hides the type of the same name.
    struct Draw d = script.front();
    script.pop_front();
    if (d.n != 0) {
        // A wrong n fails the test but does not stop it: the scripted value is still returned, so
        // later draws stay in step with the script.
        EXPECT_EQ(d.n, n) << "a draw asked for a different n than scripted";
    }
    return d.value;
}

std::unique_ptr<HeadlessGame> MakeFixtureGame() {
    auto g = MakeHeadlessGame();
    TGameHeader& h = g->header();
    h.ScenarioName.Set("Fixture");
    h.PlayMinX = 1;
    h.PlayMinY = 1;
    h.PlayMaxX = kMapCols;
    h.PlayMaxY = kMapRows;
    h.Speed = 10;
    h.ScenarioKind = 2;
    h.StartYear = h.Year = 1806;
    h.StartMonth = h.Month = 10;
    h.StartDay = h.Day = 8;
    h.StartPeriod = h.Period = kMorning;
    h.EndYear = 1806;
    h.EndMonth = 10;
    h.EndDay = 30;
    h.Weather = 1;
    h.Ground = 5;
    // A test that needs couriers or reports has to raise the fog level itself.
    for (int s = 1; s <= kSides; ++s) side(*g, s).FogLevel = kFogMinimal;
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            TMapCell& c = cell(*g, x, y);
            c.InPlay = 1;
            c.Terrain = kClear;
        }
    return g;
}

void FillPattern(Game& g) {
    auto* bytes = reinterpret_cast<u8*>(&g.state);
    // The bytes run 3, 10, 17 and so on; byte 36 would be 255 and wraps to 4. As 7 and 251 share
    // no factor, the pattern repeats only after 251 bytes, so data shifted by a few bytes does not
    // match.
    for (std::size_t i = 0; i < kStateBytes; ++i) bytes[i] = static_cast<u8>((i * 7 + 3) % 251);
    // Keep every checked field within its range: the header from a valid
    // fixture, the arrays with references cleared, the rest patterned.
    auto valid = MakeFixtureGame();
    g.state.Header = valid->state.Header;
    for (auto& r : g.state.Sides) r.FogLevel = 2;
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& t = town(g, i);
        t.Name.Set("Town " + std::to_string(i));
        // The remainder plus 1 keeps the column in 1 to kMapCols: with 43 columns, town 42 gets 43
        // and town 43 gets 1 again.
        t.X = static_cast<u16>(1 + i % kMapCols);
        t.Y = static_cast<u16>(1 + i % kMapRows);
        t.Owner = static_cast<u8>(i % 3);
        t.ReportedOwner = static_cast<u16>(i % 3);
    }
    for (int i = 1; i <= kLeaders; ++i) {
        TLeaderRec& l = leader(g, i);
        l.Name.Set("Leader " + std::to_string(i));
        l.CombatRating = static_cast<u8>(i % 10);
        l.CommandRating = static_cast<u8>((i + 3) % 10);
    }
    // These records refer to others by number, and patterned bytes would point outside the arrays.
    // Zero leaves the slots empty; only the divisions are filled again below.
    std::memset(g.state.Armies, 0, sizeof g.state.Armies);
    std::memset(g.state.Corps, 0, sizeof g.state.Corps);
    std::memset(g.state.Divisions, 0, sizeof g.state.Divisions);
    std::memset(g.state.SupplyTrains, 0, sizeof g.state.SupplyTrains);
    std::memset(g.state.Messengers, 0, sizeof g.state.Messengers);
    std::memset(g.state.CorpsReports, 0, sizeof g.state.CorpsReports);
    std::memset(g.state.BattleReports, 0, sizeof g.state.BattleReports);
    std::memset(g.state.Sightings, 0, sizeof g.state.Sightings);
    std::memset(g.state.TownReports, 0, sizeof g.state.TownReports);
    // Each value depends on the slot number, so swapped records show. Division 2 gets side 1, hex
    // (3,11) and strength 12.
    for (int i = 1; i <= kDivisions; ++i) {
        TDivisionRec& d = division(g, i);
        d.Name.Set("Division " + std::to_string(i));
        d.Active = 1;
        d.X = static_cast<u16>(1 + i % kMapCols);
        d.Y = static_cast<u16>(1 + (i * 5) % kMapRows);
        d.Side = static_cast<u8>(1 + i % 2);
        d.Army = d.Side;
        d.Corps = static_cast<u8>(1 + i % kCorps);
        d.BaseStrength = d.Strength = static_cast<u16>(10 + i);
        d.Arm = static_cast<u8>(1 + i % 3);
        d.Morale = 3;
        d.Posture = 2;
    }
    std::memset(g.state.Tail.RuleAvailable, 1, 6);
    // A negative number shows whether the sign survives a round trip.
    g.state.Tail.VictoryPoints = -17;
}

}  // namespace korvanne::testing
