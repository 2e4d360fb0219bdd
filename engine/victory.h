// Victory points, the end of the scenario and what the victory screen says.
// Points are positive for France and negative for Prussia.
#pragma once

#include <string>

#include "engine/game.h"

namespace korvanne {

// The gauge of the victory screen runs from Prussia's side to France's.
inline constexpr int kVictoryGaugeMin = -250;
inline constexpr int kVictoryGaugeMax = 250;
// Berlin is town 12 and Magdeburg town 22: France holding both ends the
// campaign, and the computer opponent's rules name them too.
inline constexpr int kBerlinTown = 12;
inline constexpr int kMagdeburgTown = 22;

// Counts the victory points afresh from the whole state; in a campaign with
// Berlin and the Elbe it also notes the day France first held them.
void ComputeVictoryPoints(Game& g);

// The end of the scenario, tested in the night step: the end date has come,
// or France holds towns 12 and 22.  Then everything is shown to both sides
// and the computer-run sides learn from the game.  True when it is over.
bool CheckScenarioEnd(Game& g);

// The texts of the victory screen, label by label, and its gauge.
struct VictoryScreenContent {
    std::string VictoryText1;     // "Scenario ends : " and the end date
    std::string FrenchCasLbl;     // "French Losses " ...
    std::string PrussianCasLbl;   // "Prussian Losses " ...
    std::string VictoryText6;     // the Berlin line, empty in a campaign without it
    std::string VictoryText2;     // the Elbe line, likewise
    std::string VictoryText3;     // always empty
    std::string VictoryText4;     // French battle victories
    std::string VictoryText5;     // French divisions shattered
    std::string VictoryText12;    // Prussian battle victories
    std::string VictoryText13;    // Prussian divisions shattered
    std::string VictoryText7;     // French city points
    std::string VictoryText8;     // Prussian city points
    std::string VictoryText19;    // the verdict
    std::string LabelEffect1;     // the caption under the gauge
    int GaugeMin = kVictoryGaugeMin;
    int GaugeMax = kVictoryGaugeMax;
    int GaugeValue = 0;           // the victory points, as stored
    bool GameOver = false;
};

// Counts the victory points, keeps the stored total within -250..250 and
// composes every text of the victory screen.  The window shows it; the
// headless runner prints its verdict.
VictoryScreenContent ComposeVictoryScreen(Game& g);

// The verdict for a total of victory points: while the game goes on "The
// campaign is still in doubt"; at its end France's thresholds are tried from
// decisive down, and Prussia's, tried the same way, override them.
std::string VictoryVerdict(const Game& g, i32 points, bool gameOver);

// When the victory screen closes on a finished game, both sides see
// everything from then on.
void CloseVictoryScreen(Game& g);

}  // namespace korvanne
