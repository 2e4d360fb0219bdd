#include "engine/files.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/clock.h"
#include "engine/filestore.h"
#include "engine/stacks.h"
#include "engine/validate.h"

namespace korvanne {

namespace {

// Reads a file into the start of a zero-filled block.  A file shorter than
// what the game writes is refused; a longer one is read up to the block's
// size, and what lies beyond is never read.
// A file the player did not choose (the connection file, the store's own)
// is named by its whole path.
FileResult ReadBlock(FileStore& files, const FileName& name, bool wholePath, void* block,
                     std::size_t blockSize, std::size_t minimum) {
    std::vector<u8> bytes;
    std::string error;
    const bool read = files.Read(name, blockSize, bytes, error);
    const std::string shown = wholePath ? files.ReadPath(name) : name.Text();
    if (!read) return {false, shown + " " + error + "."};
    if (bytes.size() < minimum)
        return {false, shown + " is too short: " + std::to_string(bytes.size()) +
                           " bytes where " + std::to_string(minimum) + " are needed."};
    std::memset(block, 0, blockSize);
    std::memcpy(block, bytes.data(), std::min(bytes.size(), blockSize));
    return {};
}

FileResult Refused(const std::string& shown, const ValidationError& e) {
    return {false, shown + " is damaged: " + e.Text() + "."};
}

FileName WithSuffix(const FileName& stem, const char* suffix) {
    return FileName(stem.folder, stem.name + suffix);
}

}  // namespace

void PrepareStateForWrite(Game& g) {
    g.header().Flag81 = 0;
    for (int s = 1; s <= kSides; ++s) side(g, s).SavedHost = 0;
    if (g.vars.LocalSide == kFrance || g.vars.LocalSide == kPrussia)
        side(g, g.vars.LocalSide).SavedHost = g.vars.IsHost;
}

FileName SaveStem(const FileName& chosen) {
    std::string name = chosen.name;
    if (name.find('.') != std::string::npos) name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return FileName(chosen.folder, std::move(name));
}

std::string StemRefusal(const FileName& stem) {
    if (stem.name.empty()) return "a saved game needs a name.";
    const std::string stateFile = stem.name + ".KSD";
    if (stateFile.size() > kMaxGameFileName)
        return "\"" + stateFile + "\" is longer than " + std::to_string(kMaxGameFileName) +
               " characters.";
    return {};
}

std::string SaveNameRefusal(const FileName& stem) {
    std::string refusal = StemRefusal(stem);
    if (refusal.empty() && IsScenarioStem(stem.name))
        refusal = "\"" + stem.name + "\" is one of the game's scenarios.";
    return refusal;
}

std::string MapFileFor(std::string_view stateFileName) {
    std::string name(stateFileName);
    name.resize(name.size() >= 3 ? name.size() - 3 : 0);
    return name + "KSM";
}

FileResult WriteGameFiles(Game& g, const FileName& stem, const FileName& connectionFile) {
    // The whole table: a file of the first 11999 bytes only would lose the
    // high byte of the last connection's Kind at every save.  The shipped
    // scenarios' shorter files are still read.
    const FileWrite files[] = {
        {WithSuffix(stem, ".KSD"), &g.state, kStateBytes},
        {WithSuffix(stem, ".KSM"), &g.map, kMapBytes},
        {connectionFile, &g.connections, kConnectionBytes},
    };
    WriteFailure failure;
    std::string error;
    if (g.files->WriteAll(files, failure, error)) return {};
    // The connection file is the store's, whichever folder the game went
    // to: a message names it by its whole path.
    auto shown = [&](const std::string& name) {
        return name == connectionFile.Text() ? g.files->WritePath(connectionFile) : name;
    };
    std::string message = shown(files[failure.failed].name.Text()) + " " + error + ".";
    if (failure.changed.empty() && !failure.finishedLater) {
        message += " No file was written.";
    } else if (!failure.changed.empty()) {
        message += " Written all the same:";
        for (std::size_t k = 0; k < failure.changed.size(); ++k)
            message += (k ? ", " : " ") + shown(failure.changed[k]);
        message += ".";
    }
    if (failure.finishedLater) message += " The rest of the save is put in place at the next load or save there.";
    return {false, message};
}

FileResult WriteAutosave(Game& g) {
    PrepareStateForWrite(g);
    return WriteGameFiles(g, kAutosaveStem);
}

FileResult ReadGameFiles(Game& g, const FileName& stateFile, const FileName& mapFile,
                         const FileName& connectionFile, std::optional<u8> networked,
                         const HeaderRefusal& refusal) {
    auto state = std::make_unique<TGameState>();
    auto map = std::make_unique<TMapGrid>();
    auto connections = std::make_unique<TConnectionTable>();
    if (auto r = ReadBlock(*g.files, stateFile, false, state.get(), kStateBytes, kStateBytes); !r) return r;
    if (auto r = ReadBlock(*g.files, mapFile, false, map.get(), kMapBytes, kMapBytes); !r) return r;
    if (auto r = ReadBlock(*g.files, connectionFile, true, connections.get(), kConnectionBytes,
                           kConnectionFileBytes);
        !r)
        return r;
    if (auto e = ValidateState(*state)) return Refused(stateFile.Text(), *e);
    if (networked && state->Header.Networked != *networked)
        return {false, stateFile.Text() +
                           (*networked ? " is a solitaire game's save; this network game cannot "
                                         "go on with it."
                                       : " is a network game's save; it goes on only as a "
                                         "network game, from the start-up.")};
    if (refusal)
        if (const std::string why = refusal(state->Header); !why.empty()) return {false, stateFile.Text() + " " + why};
    if (auto e = ValidateMap(*map)) return Refused(mapFile.Text(), *e);
    if (auto e = ValidateConnections(*connections)) return Refused(g.files->ReadPath(connectionFile), *e);
    // Files of two saves, or of a save and a scenario, are not one game.  A
    // network game's save is not held to it: the guest may be saved between
    // the messages of a hand-over (when its host is silent), before its
    // stacks follow the records it took.
    if (const std::string apart = state->Header.Networked ? std::string() : StateAndMapDisagree(*state, *map);
        !apart.empty())
        return {false, stateFile.Text() + " and " + mapFile.Text() + " are not of one game: " + apart + "."};
    std::memcpy(&g.state, state.get(), kStateBytes);
    std::memcpy(&g.map, map.get(), kMapBytes);
    std::memcpy(&g.connections, connections.get(), kConnectionBytes);
    return {};
}

FileResult LoadScenarioFiles(Game& g, std::string_view stem) {
    const FileName base(stem);
    return ReadGameFiles(g, WithSuffix(base, ".KSD"), WithSuffix(base, ".KSM"), kConnectionFile);
}

FileResult ReadChosenGameFiles(Game& g, const FileName& chosen, std::optional<u8> networked,
                               const HeaderRefusal& refusal) {
    if (chosen.name.size() > kMaxGameFileName)
        return {false, chosen.Text() + " is refused: its name is longer than " +
                           std::to_string(kMaxGameFileName) + " characters."};
    return ReadGameFiles(g, chosen, FileName(chosen.folder, MapFileFor(chosen.name)),
                         kConnectionFile, networked, refusal);
}

bool IsScenarioStem(std::string_view stem) {
    const std::size_t slash = stem.find_last_of("/\\");
    const std::string base = LowerCase(slash == std::string_view::npos ? stem : stem.substr(slash + 1));
    for (const char* s : kScenarioStems)
        if (base == LowerCase(s)) return true;
    return false;
}

void SaveGameBtnClick(Game& g) {
    auto chosen = g.frontend->AskSaveFileName();
    if (!chosen) {
        g.frontend->Repaint();
        return;
    }
    const FileName stem = SaveStem(*chosen);
    if (const std::string refusal = SaveNameRefusal(stem); !refusal.empty()) {
        g.frontend->ShowGameMessage("Not saved: " + refusal + " Choose another name.");
        g.frontend->Repaint();
        return;
    }
    // Another saved game of that name goes only when the player says so.
    if (g.files->Exists(WithSuffix(stem, ".KSD")) || g.files->Exists(WithSuffix(stem, ".KSM"))) {
        if (!g.frontend->AskYesNo("A saved game \"" + stem.Text() + "\" is there already. Save over it?")) {
            g.frontend->Repaint();
            return;
        }
    }
    PrepareStateForWrite(g);
    if (auto r = WriteGameFiles(g, stem); !r) {
        g.frontend->ShowGameMessage("The game was not saved: " + r.message);
        g.frontend->Repaint();
        return;
    }
    if (!IsNetworkGame(g) && g.hooks.SaveHistory) g.hooks.SaveHistory(g);
    g.frontend->Repaint();
}

bool LoadGameBtnClick(Game& g, const HeaderRefusal& refusal) {
    auto chosen = g.frontend->AskOpenFileName();
    if (!chosen) return false;
    // The game goes on with its own machines: a network game's save would
    // leave a solitaire game waiting for a peer that is not there (and a
    // solitaire save would leave a network game's peer behind).
    if (auto r = ReadChosenGameFiles(g, *chosen, g.header().Networked ? 1 : 0, refusal); !r) {
        g.frontend->ShowGameMessage("The game was not loaded: " + r.message);
        return false;
    }
    // The window shows the loaded game before anything else happens: its
    // period and date in the status bar, its map, and no pane left over
    // from the game before (nor its route, its message, or the outline of
    // the hex clicked in it).
    ShowDateTexts(g);
    GameVars& v = g.vars;
    g.frontend->SetLabel(Label::MessageText, "");
    v.CanGiveOrders = 0;
    v.ClickHexX = 0;
    v.ClickHexY = 0;
    g.frontend->SetBottomPanelMode(BottomPanelMode::None);
    RebuildHexStacks(g);
    g.frontend->Repaint();
    g.frontend->ProcessPendingEvents();
    if (g.hooks.LoadHistoryForGame) g.hooks.LoadHistoryForGame(g);
    return true;
}

}  // namespace korvanne
