// Setting up a game: the start-up dialog as a model without a window (its
// variables, option boxes and click handlers, which the dialog's window only
// binds to), RunStartUp's steps, and the game's part of the main window's
// creation and first showing.
#pragma once

#include <functional>
#include <string>

#include "engine/game.h"

namespace korvanne {

// The six option boxes, in the order of the scenario's RuleAvailable bytes.
enum OptionBox {
    kRussianBox = 0,   // "Russian Intervention"
    kPruBetterBox,     // "Better Pru. Command"
    kPruDelayBox,      // "Pru. Command Delays"
    kLestocqBox,       // "L'Estocq Arrives"
    kDeployBox,        // "Free Deployment"
    kExtendBox,        // "Extended Campaign"
    kOptionBoxes
};
const char* OptionBoxCaption(OptionBox box);

// ScenarioChoice values.
enum ScenarioChoiceCode {
    kNoChoice = 0, kChoiceJena = 1, kChoice1806 = 2, kChoiceScharn = 3,
    kChoiceEditedGame = 4, kChoiceSavedGame = 5
};
// GameType values.
enum GameTypeCode {
    kSolitairePrussia = 1, kSolitaireFrance = 2, kNetworkedPrussia = 3, kNetworkedFrance = 4
};

// What the start-up dialog has chosen: the model's choices, and the radio
// buttons and option boxes its window shows.
struct StartUpChoices {
    int ScenarioChoice = kNoChoice;
    int GameType = kSolitaireFrance;
    int FrenchFog = kFogEnemy;
    int PrussianFog = kFogEnemy;
    // What the window shows: the checked radio buttons (0 none; the
    // scenario button by its choice 1..5, the side button by its number).
    int ScenarioButton = 0;
    int SideButton = 0;
    int FrenchFogButton = 0;
    int PrussianFogButton = 0;
    bool BoxEnabled[kOptionBoxes] = {true, true, true, true, true, true};
    bool BoxTicked[kOptionBoxes] = {};
};

// The start-up dialog TOptions, without its window.
class StartUpDialog : public StartUpChoices {
public:
    explicit StartUpDialog(Game& g);

    // The three scenarios, an edited game, a saved game.
    void ScenBtn1Click();
    void ScenBtn2Click();
    void ScenBtn3Click();
    void ScenBtn4Click();
    void ScenBtn6Click();
    // "Networked Game : Prussia", "Networked Game : France", "Solitaire Game :
    // Prussia", "Solitaire Game : France".
    void SetSideBtn1Click();
    void SetSideBtn2Click();
    void SetSideBtn3Click();
    void SetSideBtn4Click();
    // Button n sets the fog choice n: 1 "Minimal", 2 "Enemy", 3 "Full".
    void SetFrenchFogBtn1Click();
    void SetFrenchFogBtn2Click();
    void SetFrenchFogBtn3Click();
    void SetPrussianFogBtn1Click();
    void SetPrussianFogBtn2Click();
    void SetPrussianFogBtn3Click();
    // The player ticks or clears a box; a disabled box takes no click.
    void ClickOptionBox(OptionBox box, bool ticked);
    // "Commence": closes the dialog once a scenario, a game type and both
    // fog levels are chosen.
    void NextScenBtnClick();

    bool Closed = false;

private:
    void LoadScenario(const char* base, int kind, int choice);
    void EnableBoxesByRules();
    Game& g_;
};

// A saved game the start-up read but refused, because what was chosen
// cannot play it: a solitaire game's save chosen as a network game.  The
// file, by its whole path, and the dialog's choices as the player left
// them, with which the dialog opens again.
struct StartUpRefusal {
    std::string file;   // empty: nothing was refused
    StartUpChoices choices;
};

// Shows the start-up dialog and sets up the chosen game.  show runs the
// dialog modally: it returns once the dialog is closed (the window binds it
// to the player's clicks, the campaign runner clicks in code).  True when a
// game was set up or loaded; false when the choice ended as none, and the
// caller shows the dialog again.  A network game whose connection fails
// shows "Operation aborted" and sets endProgram: the program ends.
// A solitaire game's save chosen with "Networked Game : France" or
// "Networked Game : Prussia" is refused in a box that names the file and
// the choice that plays it, before anything connects; with refused given
// the refusal is kept there, and a start-up given it again opens the
// dialog with the choices it holds (then it holds nothing).
bool RunStartUp(Game& g, const std::function<void(StartUpDialog&)>& show,
                bool* endProgram = nullptr, StartUpRefusal* refused = nullptr);

// The end date of "Extended Campaign": ten days on, into the next month (and
// year) when it passes the month's end; a month outside 1..12 keeps its day.
void ExtendEndDate(TGameHeader& h);

// A game is new when its current day and period are its start day and
// period (a scenario, or a game saved before its first period passed).
bool IsNewGame(const TGameHeader& h);

// The game's part of the main window's creation, once the start-up has set
// up or loaded a game: the Deployment Phase of a new game with Free
// Deployment, the history files of a solitaire game, the local side, and the
// game variables of a fresh window.  A game is new when its current day and
// period are its start day and period; a game that is over has no
// Deployment Phase, however its date reads.
void MainWindowCreated(Game& g);
// The game's part of the window's first showing: date texts, aggregates and
// town control, the day's upkeep, and in a solitaire game without the
// Deployment Phase the first Orders Phase; a solitaire game that is over
// opens none, and shows its verdict (ShowLoadedGameOver).
void MainWindowFirstShown(Game& g);

}  // namespace korvanne
