#include "engine/victory.h"

#include <algorithm>
#include <cstdint>

namespace korvanne {

namespace {

// The day France is credited with for Berlin or the Elbe.  In a solitaire
// game it is the computer opponent's pass count, which rises by one a day
// (the first night brings two passes, so on the campaign's day d, d counted
// from 0 on the first day, the count stands at d + 1).  When the computer
// plays both sides the count rises twice a day, and between two people it
// never rises: those games take the campaign's day, counted as the
// solitaire game counts it (d + 1), so a Berlin or an Elbe taken on a given
// day scores the same in every kind of game.
u16 CreditDay(const Game& g) {
    const TGameHeader& h = g.header();
    const int computerSides = (side(g, kFrance).Human == 0) + (side(g, kPrussia).Human == 0);
    if (computerSides == 1) {
        if (h.AITurn != 0) return h.AITurn;
        return static_cast<u16>(std::max<int>(h.DayCount, 1));   // before the first pass
    }
    return static_cast<u16>(std::min<int>(h.DayCount + 1, 0xFFFF));
}

bool FrenchHold(const Game& g, int t) { return town(g, t).Owner == kFrance; }

// Kind 1 counts every town's value; the other kinds count only a quarter of
// what France does not hold, and add Berlin and the Elbe.
bool CountsBerlinAndElbe(const Game& g) { return g.header().ScenarioKind != 1; }

i32 BerlinPoints(u16 day) { return day != 0 ? 170 - 10 * static_cast<i32>(day) : -100; }
i32 ElbePoints(u16 day) { return day != 0 ? 65 - 5 * static_cast<i32>(day) : -65; }

}  // namespace

void ComputeVictoryPoints(Game& g) {
    TScoreTail& t = g.tail();
    const i32 frenchLosses = side(g, kFrance).Casualties;
    const i32 prussianLosses = side(g, kPrussia).Casualties;
    i32 vp = prussianLosses - frenchLosses;

    if (!CountsBerlinAndElbe(g)) {
        for (int i = 1; i <= kTowns; ++i) {
            const TTownRec& w = town(g, i);
            const i32 v = w.Value;
            if (v == 0) continue;
            vp += FrenchHold(g, i) ? v : -v;
        }
    } else {
        u16 notHeld = 0;   // 88 towns of at most 255 each: the 16-bit sum cannot run over
        for (int i = 1; i <= kTowns; ++i)
            if (!FrenchHold(g, i)) notHeld = static_cast<u16>(notHeld + town(g, i).Value);
        vp -= notHeld / 4;
    }

    // The tallies and their points are 16-bit values of the file: their
    // products are taken in 64 bits, and the sum kept within the 32-bit
    // field (an edited game's tallies give a huge score, never a wrapped one).
    const std::int64_t perVictory = t.PointsPerVictory;
    const std::int64_t perShattered = t.PointsPerShattered;
    std::int64_t wide = vp;
    wide += static_cast<std::int64_t>(t.BattleVictories[0]) * perVictory;
    wide -= static_cast<std::int64_t>(t.DivisionsShattered[0]) * perShattered;
    wide -= static_cast<std::int64_t>(t.BattleVictories[1]) * perVictory;
    wide += static_cast<std::int64_t>(t.DivisionsShattered[1]) * perShattered;
    vp = static_cast<i32>(std::clamp<std::int64_t>(wide, INT32_MIN / 2, INT32_MAX / 2));

    if (CountsBerlinAndElbe(g)) {
        if (t.BerlinDay == 0 && FrenchHold(g, kBerlinTown)) t.BerlinDay = CreditDay(g);
        if (t.ElbeDay == 0) {
            for (int i = 1; i <= kTowns; ++i) {
                const TTownRec& w = town(g, i);
                if (w.Owner == kFrance && w.BeyondElbe) t.ElbeDay = CreditDay(g);
            }
        }
        vp += ElbePoints(t.ElbeDay);
        vp += BerlinPoints(t.BerlinDay);
    }
    t.VictoryPoints = vp;
}

bool CheckScenarioEnd(Game& g) {
    TGameHeader& h = g.header();
    h.GameOver = 0;
    // The end date, or any later date (a game edited past its end).
    const int today = h.Year * 10000 + h.Month * 100 + h.Day;
    const int end = h.EndYear * 10000 + h.EndMonth * 100 + h.EndDay;
    if (today >= end || (FrenchHold(g, kBerlinTown) && FrenchHold(g, kMagdeburgTown))) {
        h.GameOver = 1;
        side(g, kFrance).FogLevel = kFogMinimal;
        side(g, kPrussia).FogLevel = kFogMinimal;
    }
    // Every computer-run side learns from the game that has ended, and a
    // solitaire game keeps what it learned.
    if (h.GameOver && g.hooks.LearnFromGame) g.hooks.LearnFromGame(g);
    return h.GameOver != 0;
}

std::string VictoryVerdict(const Game& g, i32 vp, bool gameOver) {
    std::string verdict = "The campaign is still in doubt";
    if (!gameOver) return verdict;
    const TScoreTail& t = g.tail();
    const i32 frDecisive = t.DecisiveThreshold[0], frCampaign = t.CampaignThreshold[0],
              frMarginal = t.MarginalThreshold[0];
    const i32 prDecisive = t.DecisiveThreshold[1], prCampaign = t.CampaignThreshold[1],
              prMarginal = t.MarginalThreshold[1];
    if (vp >= frDecisive)
        verdict = "France has won a decisive victory!";
    else if (vp >= frCampaign)
        verdict = "France has won the campaign!";
    else if (vp >= frMarginal)
        verdict = "France has won a marginal victory.";
    if (prDecisive >= vp)
        verdict = "The Fourth Coalition has won a decisive victory!";
    else if (prCampaign >= vp)
        verdict = "The Fourth Coalition has won the campaign!";
    else if (prMarginal >= vp)
        verdict = "The Fourth Coalition has won a marginal victory.";
    return verdict;
}

VictoryScreenContent ComposeVictoryScreen(Game& g) {
    ComputeVictoryPoints(g);
    TScoreTail& t = g.tail();
    const i32 counted = t.VictoryPoints;
    const i32 vp = std::clamp<i32>(counted, kVictoryGaugeMin, kVictoryGaugeMax);
    t.VictoryPoints = vp;

    VictoryScreenContent s;
    s.GameOver = g.header().GameOver != 0;
    s.GaugeValue = vp;
    s.VictoryText1 = "Scenario ends : " + g.vars.EndDateText;
    s.FrenchCasLbl = "French Losses " + IntText(side(g, kFrance).Casualties);
    s.PrussianCasLbl = "Prussian Losses " + IntText(side(g, kPrussia).Casualties);

    if (CountsBerlinAndElbe(g)) {
        const i32 berlin = t.BerlinDay, elbe = t.ElbeDay;
        if (berlin == 0)
            s.VictoryText6 = "Points for Berlin  -100";
        else if (berlin > 16)
            s.VictoryText6 = "Points for Berlin  -" + IntText(10 * berlin - 170);
        else
            s.VictoryText6 = "Points for Berlin  +" + IntText(170 - 10 * berlin);
        if (elbe == 0)
            s.VictoryText2 = "Crossing of the Elbe  -65";
        else if (elbe > 12)
            s.VictoryText2 = "Crossing of the Elbe  -" + IntText(5 * elbe - 65);
        else
            s.VictoryText2 = "Crossing of the Elbe  +" + IntText(65 - 5 * elbe);
    }

    i32 frenchCities = 0, otherCities = 0;
    for (int i = 1; i <= kTowns; ++i) {
        const TTownRec& w = town(g, i);
        const i32 v = w.Value;
        if (v == 0) continue;
        if (w.Owner == kFrance)
            frenchCities += v;
        else
            otherCities += v;
    }
    s.VictoryText7 = "Fr City Pts " + IntText(frenchCities);
    s.VictoryText8 = "Pr City Pts " + IntText(otherCities);

    s.VictoryText4 = "Fr. Battle Victories    " + IntText(t.BattleVictories[0]);
    s.VictoryText5 = "Fr. Divisions shattered " + IntText(t.DivisionsShattered[0]);
    s.VictoryText12 = "Pr. Battle Victories    " + IntText(t.BattleVictories[1]);
    s.VictoryText13 = "Pr. Divisions shattered " + IntText(t.DivisionsShattered[1]);

    s.VictoryText19 = VictoryVerdict(g, vp, s.GameOver);
    s.LabelEffect1 = "<- Prussia             France ->";
    return s;
}

void CloseVictoryScreen(Game& g) {
    if (!g.header().GameOver) return;
    side(g, kFrance).FogLevel = kFogMinimal;
    side(g, kPrussia).FogLevel = kFogMinimal;
}

}  // namespace korvanne
