// Scenario, saved-game and autosave files: three raw images (the state
// block, the map grid and the connection table).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/game.h"

namespace korvanne {

inline constexpr const char* kConnectionFile = "cnxn.KSC";
inline constexpr const char* kAutosaveStem = "Autosave";

struct FileResult {
    bool ok = true;
    std::string message;   // what went wrong, naming the file
    explicit operator bool() const { return ok; }
};

// Before every save and autosave: Flag81 := 0; SavedHost := 0 in both side
// records, then the local side's SavedHost := IsHost.
void PrepareStateForWrite(Game& g);

// The stem a chosen save name gives: cut to 79 characters, and with an
// extension the name less its last four characters.
std::string SaveStem(std::string_view chosenName);
// The map file of a chosen state file: its name less the last three
// characters, followed by "KSM".
std::string MapFileFor(std::string_view stateFileName);

// Writes stem.KSD, stem.KSM and the shared connection file.  Each file is
// written to a temporary name and renamed over the old one; a failure is
// reported and leaves the old file whole.
// The stem is a plain name in the store's folder or in a folder the player
// chose; the connection file is always the store's own.
FileResult WriteGameFiles(Game& g, const FileName& stem);
// Prepares the state and writes the three autosave files.
FileResult WriteAutosave(Game& g);

// Reads the three files into fresh buffers, checks their lengths and every
// record, and only then takes them over.  On failure the running game is
// left exactly as it was.  With `networked` given, a state file whose
// Networked byte is not that value is refused as well.
FileResult ReadGameFiles(Game& g, const FileName& stateFile, const FileName& mapFile,
                         const FileName& connectionFile = kConnectionFile,
                         std::optional<u8> networked = std::nullopt);
// A scenario's files: stem.KSD, stem.KSM, cnxn.KSC of the store's folder.
FileResult LoadScenarioFiles(Game& g, std::string_view stem);
// The state file the player chose in an open dialog (a path, cut to 79
// characters), the map file beside it (MapFileFor) and the store's
// connection file.
FileResult ReadChosenGameFiles(Game& g, std::string_view chosenName,
                               std::optional<u8> networked = std::nullopt);

// The stems of the scenarios the game ships with ("Introduction", "1806
// Campaign", "Scharnhorst Plan").
inline constexpr const char* kScenarioStems[] = {"Jena", "1806", "Scharn"};
// True when the stem's file name (without regard to case, in any folder)
// is a scenario's: Save Game never writes such files.
bool IsScenarioStem(std::string_view stem);

// The toolbar's "Save Game" and "Load Game" buttons of the Orders Phase.
// Save Game refuses a scenario's name with a message and asks before it
// writes over another saved game; on No nothing is written.
// Load Game shows the loaded game's period, date and map at once and closes
// the pane; true when a game was loaded.
void SaveGameBtnClick(Game& g);
bool LoadGameBtnClick(Game& g);

}  // namespace korvanne
