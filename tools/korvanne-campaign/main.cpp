// korvanne-campaign: plays a campaign without a window.
//
// Loads a compiled scenario (or a saved game) from a directory, sets it up as
// the start-up dialog would with the given game type, fog levels and
// options, and plays it with the headless front end and scheduler: ticks run
// back to back, and an Orders Phase ends at once (End Orders).  The run stops
// at the end of the scenario or after the given number of days.  One
// progress line per day goes to standard error; the last line on standard
// output is the result:
//   result: scenario=NAME date=YYYY-MM-DD period=P vp=N verdict="TEXT" hash=H
// where H is the fingerprint of the final state, map and connections (16
// hex digits).  A history file that could not be read or written is said
// on standard error, and the run ends with status 1 after its result line.
//
// With --host PORT or --join ADDRESS:PORT the run is one machine of a
// network game over TCP: the host plays France and runs the clock, the
// movement and the battles, the guest plays Prussia; each ends with its own
// result line, and H is then the fingerprint of what the record
// synchronisation keeps equal on both machines, so the two lines match.
// A saved game plays in the role it was saved for: a network game's save
// only with --host or --join, a solitaire game's only without them; the
// other way round is refused (status 2), naming the file, before anything
// is listened for or connected.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/history.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/fingerprint.h"
#include "engine/filestore.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tools/korvanne-campaign/network.h"
#include "tools/korvanne-campaign/rules.h"
#include "tools/korvanne-campaign/start_options.h"

namespace {

using namespace korvanne;

struct Options {
    std::string scenario = "1806";
    std::string data = ".";
    std::string work;   // the run's own folder; empty: DATA/runs
    bool franceHuman = true, prussiaHuman = false;
    bool sidesGiven = false;
    int fogFrance = kFogEnemy, fogPrussia = kFogEnemy;
    std::vector<std::string> options;
    int days = -1;
    bool seedGiven = false;
    unsigned long seed = 0;
    std::string transcript;
    std::optional<std::string> save;
    bool networked = false;
    NetworkRole role;
};

const char* kUsage =
    "usage: korvanne-campaign [--scenario Jena|1806|Scharn|SAVED.KSD] [--data DIR] [--work DIR]\n"
    "         [--france human|computer] [--prussia human|computer]\n"
    "         [--fog-france 1|2|3] [--fog-prussia 1|2|3] [--option NAME]...\n"
    "         [--days N] [--seed N] [--transcript FILE] [--save NAME]\n"
    "         [--host [ADDRESS:]PORT | --join ADDRESS:PORT]\n"
    "sides: France is human and Prussia computer unless --france or --prussia\n"
    "         says otherwise; a saved game keeps its sides unless one of the two\n"
    "         is given (the other then takes its default)\n"
    "options: \"Free Deployment\" (deploy), \"Russian Intervention\" (russian),\n"
    "         \"L'Estocq Arrives\" (lestocq), \"Pru. Command Delays\" (delays),\n"
    "         \"Better Pru. Command\" (better), \"Extended Campaign\" (extend)\n";

[[noreturn]] void Fail(const std::string& why) {
    std::cerr << "korvanne-campaign: " << why << "\n" << kUsage;
    std::exit(2);
}

bool ParseSide(const std::string& v) {
    if (v == "human") return true;
    if (v == "computer") return false;
    Fail("a side is played by \"human\" or \"computer\", not \"" + v + "\"");
}

Options ReadArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (i + 1 >= argc) Fail(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--scenario") o.scenario = v;
        else if (a == "--data") o.data = v;
        else if (a == "--work") o.work = v;
        else if (a == "--france") { o.franceHuman = ParseSide(v); o.sidesGiven = true; }
        else if (a == "--prussia") { o.prussiaHuman = ParseSide(v); o.sidesGiven = true; }
        else if (a == "--fog-france") o.fogFrance = ReadFogLevel(v);
        else if (a == "--fog-prussia") o.fogPrussia = ReadFogLevel(v);
        else if (a == "--option") o.options.push_back(v);
        else if (a == "--days") o.days = static_cast<int>(ReadCount(a, v));
        else if (a == "--seed") { o.seed = static_cast<unsigned long>(ReadCount(a, v)); o.seedGiven = true; }
        else if (a == "--transcript") o.transcript = v;
        else if (a == "--save") o.save = v;
        else if (a == "--host" || a == "--join") {
            if (o.networked) Fail("a run either hosts or joins, once");
            if (!ParseNetworkRole(a == "--host", v, o.role))
                Fail(a == "--host" ? "--host takes a port 1..65535 (or ADDRESS:PORT to listen on)"
                                   : "--join takes the host's ADDRESS:PORT");
            o.networked = true;
        }
        else Fail("unknown argument " + a);
    }
    for (const auto& name : o.options) ReadOptionBox(name);
    if (o.networked && o.days >= 0) Fail("a network game is played to its end: --days does not go with it");
    // A name the window's Save Game would refuse is refused before anything
    // is played or written.
    if (o.save) {
        if (const std::string refusal = SaveNameRefusal(SaveStem(ChosenFile(*o.save))); !refusal.empty())
            Fail("the game would not be saved under \"" + *o.save + "\": " + refusal);
    }
    return o;
}

Options ParseArguments(int argc, char** argv) {
    try {
        return ReadArguments(argc, argv);
    } catch (const std::invalid_argument& e) {
        Fail(e.what());
    }
}

// Clicks through the start-up dialog as a player would.
void ClickStartUp(StartUpDialog& d, const Options& o, HeadlessFrontend& fe) {
    // The scenario buttons, or else a saved game to continue.
    if (const int choice = ScenarioButtonOf(o.scenario); choice != kChoiceSavedGame) {
        ClickScenario(d, choice);
    } else {
        std::string file = o.scenario;
        if (std::filesystem::path(file).extension().empty()) file += ".KSD";
        fe.answers.push_back(file);   // the open dialog's answer, after the dialog closes
        d.ScenBtn6Click();
    }
    // The side buttons: Solitaire Game : Prussia when only Prussia is played
    // by a person, Solitaire Game : France otherwise; the runner sets the
    // other combinations itself after the start-up.  A network game takes
    // "Networked Game : France" on the host, "Networked Game : Prussia" on
    // the guest.
    if (o.networked)
        o.role.host ? d.SetSideBtn2Click() : d.SetSideBtn1Click();
    else
        ClickSolitaireSide(d, !o.franceHuman && o.prussiaHuman ? kPrussia : kFrance);
    ClickFogLevels(d, o.fogFrance, o.fogPrussia);
    for (const auto& name : o.options) {
        const OptionBox b = ReadOptionBox(name);
        if (!d.BoxEnabled[b])
            std::cerr << "korvanne-campaign: \"" << OptionBoxCaption(b)
                      << "\" is not available here and is not applied\n";
        d.ClickOptionBox(b, true);
    }
    d.NextScenBtnClick();
}

// The game's texts are Latin-1, one byte a character; a terminal and an
// editor expect UTF-8, so what the runner writes for people to read is
// turned into UTF-8.
std::string Utf8FromLatin1(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The saved game's file as the run reads it, by its whole path: from the
// work folder when it is there, else from the data folder (a chosen folder
// is taken from each in turn, as the layered store takes it).
std::string SavedGamePath(const Options& o, const std::string& work) {
    std::string file = o.scenario;
    if (std::filesystem::path(file).extension().empty()) file += ".KSD";
    const FileName chosen = ChosenFile(file);
    std::error_code ec;
    std::optional<std::string> path = DirectoryFileStore(work).Resolve(chosen);
    if (!path || !std::filesystem::exists(*path, ec)) path = DirectoryFileStore(o.data).Resolve(chosen);
    if (!path) return file;
    const std::filesystem::path whole = std::filesystem::absolute(*path, ec);
    return ec ? *path : whole.lexically_normal().string();
}

// The save and the role given do not go together: said with the file and
// the way to play it, and the run ends as for bad arguments, before a
// connection is made or listened for.
[[noreturn]] void RefuseRole(const std::string& why) {
    std::cerr << "korvanne-campaign: " << why << "\n";
    std::exit(2);
}

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseArguments(argc, argv);
    if (!std::filesystem::is_directory(o.data)) Fail("no directory " + o.data);

    // The run reads the shipped files of DATA and writes what it writes (the
    // computer opponent's history files) into its own folder, so the shipped
    // history files stay as they are; a later run there reads the history
    // this run has learned.
    const std::string work = o.work.empty() ? (std::filesystem::path(o.data) / "runs").string() : o.work;
    if (std::string why; !MakeFolder(work, why)) {
        std::cerr << "korvanne-campaign: the work folder " << work << " cannot be made: " << why << "\n";
        return 1;
    }
    auto game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(o.data, work));
    HeadlessGame& g = *game;
    HeadlessFrontend& fe = *g.ownedFrontend;
    fe.recordDisplay = !o.transcript.empty();
    if (o.seedGiven) g.rng.SetSeed(static_cast<u32>(o.seed));

    InstallAllRules(g);
    // Only a network game runs Qt's event loop.
    std::unique_ptr<NetworkRun> network;
    // A saved network game loaded without a role asks for a connection,
    // which a solitaire run does not make.
    bool networkSaveWithoutRole = false;
    if (o.networked) {
        network = std::make_unique<NetworkRun>(argc, argv, g, o.role);
        network->Install();
    } else {
        fe.connect = [&networkSaveWithoutRole](Game&) {
            networkSaveWithoutRole = true;
            return false;
        };
    }

    bool endProgram = false;
    StartUpRefusal refused;
    const bool ready = RunStartUp(
        g, [&](StartUpDialog& d) { ClickStartUp(d, o, fe); }, &endProgram, &refused);
    const bool saved = ScenarioButtonOf(o.scenario) == kChoiceSavedGame;
    if (networkSaveWithoutRole)
        RefuseRole(SavedGamePath(o, work) +
                   " is a network game: play it with --host [ADDRESS:]PORT on the machine that plays France "
                   "or --join ADDRESS:PORT on the one that plays Prussia");
    // A solitaire game's save takes no role: the start-up has refused it
    // before connecting, and nothing has listened or connected.
    if (!refused.file.empty())
        RefuseRole(SavedGamePath(o, work) + " is a solitaire game, not a network game: " +
                   (o.role.host ? "--host" : "--join") + " does not play it; play it without --host or --join");
    if (!ready || endProgram) {
        for (const auto& line : fe.Lines("message: ")) std::cerr << Utf8FromLatin1(line) << "\n";
        std::cerr << "korvanne-campaign: no game was set up from \"" << o.scenario << "\" in "
                  << o.data << "\n";
        return 1;
    }
    // In a network game who gives which side's orders is the host's to say;
    // the guest takes the sides' records from the host at the first hand-over.
    if ((!saved || o.sidesGiven) && (!o.networked || o.role.host)) {
        side(g, kFrance).Human = o.franceHuman ? 1 : 0;
        side(g, kPrussia).Human = o.prussiaHuman ? 1 : 0;
    }

    MainWindowCreated(g);
    for (const auto& [name, message] : g.historyUnread)
        std::cerr << "korvanne-campaign: " << Utf8FromLatin1(message) << "\n";
    // A headless run writes no autosave; --save writes the final state.
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    if (network) network->WindowShown();

    HeadlessPlay play;
    play.days = o.days;
    play.onNewDay = [](Game& game) {
        const TGameHeader& h = game.header();
        const i32 vp = game.tail().VictoryPoints;
        std::cerr << "day " << h.DayCount << ": " << DateTextOf(h.Year, h.Month, h.Day)
                  << " vp=" << vp << " weather=" << WeatherText(h.Weather) << "\n";
    };
    int status = 0;
    if (network) {
        const bool played = network->Play(play.onNewDay);
        std::cerr << "stopped: " << (played ? "game over" : network->Why()) << " after "
                  << g.ownedScheduler->Fired(Ticker::Campaign) << " movement ticks\n";
        status = played ? 0 : 1;
    } else {
        const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
        std::cerr << "stopped: " << HeadlessStopName(stop) << " after "
                  << g.ownedScheduler->Fired(Ticker::Campaign) << " movement ticks\n";
        status = stop == HeadlessStop::Stalled ? 1 : 0;
    }
    if (!o.transcript.empty()) {
        std::ofstream out(o.transcript);
        for (const auto& line : fe.transcript) out << Utf8FromLatin1(line) << "\n";
        if (!out) {
            std::cerr << "korvanne-campaign: the transcript could not be written to "
                      << o.transcript << "\n";
            status = 1;
        }
    }
    if (o.save) {
        // The name is taken as the window's Save Game takes it (an extension
        // taken off), into the folder named, or the current folder, made
        // first when it is missing.  The connection file goes where every
        // load of this run's folder reads it: into the run's own folder.
        // The files are named by their whole paths, in messages too.
        const FileName stem = SaveStem(ChosenFile(*o.save));
        std::error_code where;
        const std::filesystem::path folder = stem.folder.empty() ? std::filesystem::current_path(where)
                                                                 : std::filesystem::absolute(stem.folder, where);
        if (std::string why; !MakeFolder(folder.string(), why)) {
            std::cerr << "korvanne-campaign: the game was not saved: the folder " << folder.string()
                      << " cannot be made: " << why << "\n";
            status = 1;
        } else {
            PrepareStateForWrite(g);
            const FileResult r =
                WriteGameFiles(g, FileName(folder.string(), stem.name),
                               FileName(std::filesystem::absolute(work, where).string(), kConnectionFile));
            if (!r) {
                std::cerr << "korvanne-campaign: the game was not saved: " << r.message << "\n";
                status = 1;
            }
        }
    }
    // What the computer opponent learned is kept, or the run says it is not.
    for (const std::string& line : HistoryFileReport(g)) {
        std::cerr << "korvanne-campaign: " << line << "\n";
        status = 1;
    }

    const TGameHeader& h = g.header();
    const i32 vp = g.tail().VictoryPoints;
    const std::string verdict = h.GameOver ? CampaignVerdict(g) : "";
    std::cout << "result: scenario=" << h.ScenarioName.Str() << " date=" << h.Year << "-"
              << TwoDigits(h.Month) << "-" << TwoDigits(h.Day) << " period=" << int(h.Period)
              << " vp=" << vp << " verdict=\"" << verdict << "\""
              << " hash="
              << FingerprintText(network ? network->Fingerprint() : StateFingerprint(g)) << std::endl;
    return status;
}
