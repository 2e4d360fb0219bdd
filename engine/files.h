// Scenario, saved-game and autosave files: three raw images (the state
// block, the map grid and the connection table).
#pragma once

#include <functional>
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

// The longest name of a game file: the state and map files the game writes
// and reads are named in at most 79 characters, their folder aside.
inline constexpr std::size_t kMaxGameFileName = 79;

// The stem a chosen save name gives, in the chosen folder: with an
// extension the name less its last four characters, else the whole name.
FileName SaveStem(const FileName& chosen);
// Why a game cannot be saved under a stem, in words (empty when it can):
// a stem with no name, or one whose state file's name would be longer than
// kMaxGameFileName.  Nothing is cut: a save goes into the folder chosen,
// under the name typed, or not at all.
std::string StemRefusal(const FileName& stem);
// Why Save Game does not write under a stem, in words (empty when it
// does): StemRefusal's reasons, and a scenario's own name (IsScenarioStem),
// since a new campaign would start from the player's save instead.  Asked
// before anything is written.
std::string SaveNameRefusal(const FileName& stem);
// The map file of a chosen state file: its name less the last three
// characters, followed by "KSM".
std::string MapFileFor(std::string_view stateFileName);

// Writes stem.KSD, stem.KSM and the shared connection file, all three or
// none: each is written to a temporary file, and only when all three are
// whole are they renamed over the old ones.  A failure is reported and
// leaves the old files whole; a first save that fails leaves no file.
// The stem is a plain name in the store's folder or in a folder the player
// chose.  The connection file is the store's own, wherever the stem goes; a
// caller may name it with the store's folder, so that a message names its
// whole path.
FileResult WriteGameFiles(Game& g, const FileName& stem,
                          const FileName& connectionFile = kConnectionFile);
// Prepares the state and writes the three autosave files.
FileResult WriteAutosave(Game& g);

// Why a game that reads well is not one the running game can go on with,
// in words that follow the state file's name ("is a game that is over:
// ..."); empty when it can.
using HeaderRefusal = std::function<std::string(const TGameHeader&)>;

// Reads the three files into fresh buffers, checks their lengths and every
// record, and only then takes them over.  On failure the running game is
// left exactly as it was.  With `networked` given, a state file whose
// Networked byte is not that value is refused as well, and with `refusal`
// given, a state file whose header it finds a reason in.
FileResult ReadGameFiles(Game& g, const FileName& stateFile, const FileName& mapFile,
                         const FileName& connectionFile = kConnectionFile,
                         std::optional<u8> networked = std::nullopt, const HeaderRefusal& refusal = {});
// A scenario's files: stem.KSD, stem.KSM, cnxn.KSC of the store's folder.
FileResult LoadScenarioFiles(Game& g, std::string_view stem);
// The state file the player chose in an open dialog, the map file beside
// it in the same folder (MapFileFor) and the store's connection file.  A
// name longer than kMaxGameFileName is refused, never cut.
FileResult ReadChosenGameFiles(Game& g, const FileName& chosen,
                               std::optional<u8> networked = std::nullopt, const HeaderRefusal& refusal = {});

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
// the pane; true when a game was loaded.  A game `refusal` finds a reason in
// is refused in a box, and the game goes on as it was.
void SaveGameBtnClick(Game& g);
bool LoadGameBtnClick(Game& g, const HeaderRefusal& refusal = {});

}  // namespace korvanne
