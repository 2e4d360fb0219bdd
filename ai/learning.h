// The stages of a computer-run side's campaign and the learning of its rule
// flags and weights from how each stage went.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Sets the stage of the side's row for this pass, learning first when the
// stage changes.
void ChooseAIStage(Game& g, int side);
// Judges the stage by the victory points and adjusts its weights, counters
// and flags; nothing at stage 0.
void LearnPostureWeights(Game& g, int side, int plan, int stage);
// The end of the scenario: every computer-run side marks its slot as ended
// and learns from its current stage; a game that is not networked then
// saves the history.
void LearnFromGame(Game& g);

}  // namespace korvanne
