// The start-up dialog as the headless programs fill it from their command
// lines: each setting read from its word, then clicked as a player would.
// A reader refuses a word it cannot take with std::invalid_argument, whose
// message says what the word must be; the program adds its own name.
#pragma once

#include <string>

#include "engine/setup.h"

namespace korvanne {

// A fog level: 1, 2 or 3, or its name (Minimal, Enemy, Full) in any case.
int ReadFogLevel(const std::string& word);
// A count of 0 or more, in decimal digits, for the option named.
long ReadCount(const std::string& option, const std::string& word);
// An optional rule, by its caption or its short name (russian, better,
// delays, lestocq, deploy, extend), in any case.
OptionBox ReadOptionBox(const std::string& word);

// The scenario button of a name: Jena, 1806 or Scharn in any case, and
// kChoiceSavedGame for every other name.
int ScenarioButtonOf(const std::string& name);

// Clicks the button of a scenario (Jena, 1806 or Scharn).
void ClickScenario(StartUpDialog& d, int choice);
// The side button of a game on one machine: Solitaire Game : Prussia for
// Prussia, Solitaire Game : France for France (the program sets who gives
// each side's orders itself after the start-up).
void ClickSolitaireSide(StartUpDialog& d, int side);
// The fog buttons of France and of Prussia.
void ClickFogLevels(StartUpDialog& d, int france, int prussia);

}  // namespace korvanne
