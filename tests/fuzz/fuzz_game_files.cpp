// The state, map and connection files of a campaign, loaded through the
// game's own three doors: a scenario chosen at start-up, a saved game chosen
// at start-up, and the Load Game button of a running game's Orders Phase.
// Whatever is accepted is played on for a day (its Movement Phases and a
// night step), then saved and loaded again.  A refused load must name what
// is wrong and leave the running game exactly as it was.
//
// An input: the door (byte 0), the base files (byte 1: the three scenarios,
// or a game saved in the middle of a campaign played computer against
// computer), who plays which side (byte 2), then edits of the files (file 0
// the state, 1 the map, 2 the connections).
#include <cstddef>
#include <cstring>

#include "engine/files.h"
#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tests/fuzz/fuzz_support.h"

using namespace korvanne;
using namespace korvanne::fuzz;

namespace {

struct Base {
    const char* scenario;   // its scenario button
    int days;               // days played before the save; 0: the scenario itself
    Bytes state, map, connections;
};

const char* const kScenarios[] = {"Jena", "1806", "Scharn"};

void PutShippedFiles(MemoryFileStore& store) {
    for (const char* s : kScenarios) {
        const std::string stem = s;
        store.Put(stem + ".KSD", DataFile(stem + ".KSD"));
        store.Put(stem + ".KSM", DataFile(stem + ".KSM"));
        store.Put(stem + "F.his", DataFile(stem + "F.his"));
        store.Put(stem + "C.his", DataFile(stem + "C.his"));
    }
    store.Put(kConnectionFile, DataFile(kConnectionFile));
}

void ClickScenario(StartUpDialog& d, const std::string& scenario) {
    if (scenario == "Jena") d.ScenBtn1Click();
    else if (scenario == "1806") d.ScenBtn2Click();
    else d.ScenBtn3Click();
}

// Sets up a scenario as the start-up dialog does; sides: bit 0 France by a
// person, bit 1 Prussia by a person.
std::unique_ptr<HeadlessGame> StartScenario(std::unique_ptr<MemoryFileStore> store,
                                    const std::string& scenario, int sides, bool* ready) {
    auto g = NewGame(std::move(store));
    bool endProgram = false;
    *ready = RunStartUp(
        *g,
        [&](StartUpDialog& d) {
            ClickScenario(d, scenario);
            if (sides == 2) d.SetSideBtn3Click(); else d.SetSideBtn4Click();
            d.NextScenBtnClick();
        },
        &endProgram) && !endProgram;
    if (*ready) {
        side(*g, kFrance).Human = (sides & 1) ? 1 : 0;
        side(*g, kPrussia).Human = (sides & 2) ? 1 : 0;
    }
    return g;
}

// A game saved in the middle of a campaign played computer against
// computer, as `korvanne-campaign --france computer --prussia computer
// --days N --save STEM` writes one.
Base SavedMidCampaign(const char* scenario, int days) {
    auto store = std::make_unique<MemoryFileStore>();
    PutShippedFiles(*store);
    bool ready = false;
    auto g = StartScenario(std::move(store), scenario, 0, &ready);
    if (!ready) Fault(std::string("the shipped scenario ") + scenario + " did not set up");
    MainWindowCreated(*g);
    g->vars.AutoSave = 0;
    MainWindowFirstShown(*g);
    PlayDays(*g, days, scenario);
    PrepareStateForWrite(*g);
    Base b{scenario, days, {}, {}, {}};
    const u8* s = reinterpret_cast<const u8*>(&g->state);
    const u8* m = reinterpret_cast<const u8*>(&g->map);
    const u8* c = reinterpret_cast<const u8*>(&g->connections);
    b.state.assign(s, s + kStateBytes);
    b.map.assign(m, m + kMapBytes);
    b.connections.assign(c, c + kConnectionBytes);
    return b;
}

const std::vector<Base>& Bases() {
    static const std::vector<Base> bases = [] {
        std::vector<Base> v;
        for (const char* s : kScenarios)
            v.push_back({s, 0, DataFile(std::string(s) + ".KSD"), DataFile(std::string(s) + ".KSM"),
                         DataFile(kConnectionFile)});
        v.push_back(SavedMidCampaign("1806", 4));
        v.push_back(SavedMidCampaign("Jena", 2));
        return v;
    }();
    return bases;
}

void Refused(HeadlessGame& g, const char* door) {
    // "The game was not loaded: ..." or "The scenario was not loaded: ...".
    bool named = false;
    for (const auto& line : g.ownedFrontend->Lines("message: "))
        if (line.find(" was not loaded: ") != std::string::npos) named = true;
    if (!named) Fault(std::string(door) + ": the load failed without a message");
    ++Counts().refused;
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 3) return 0;
    const int door = data[0] % 3;
    const Base& base = Bases()[data[1] % Bases().size()];
    const int sides = data[2] % 4;
    Bytes files[3] = {base.state, base.map, base.connections};
    // The state's header, sides, towns, leaders, armies, corps and divisions.
    constexpr std::size_t kBusyState = offsetof(TGameState, SupplyTrains);
    for (const Edit& e : ReadEdits(data, size, 3))
        ApplyEdit(files[e.file % 3], e, 0, e.file % 3 == 0 ? kBusyState : 0);

    auto store = std::make_unique<MemoryFileStore>();
    PutShippedFiles(*store);
    try {
        if (door == 0) {
            // A scenario chosen at start-up, from the changed files.
            const std::string stem = base.scenario;
            store->Put(stem + ".KSD", files[0]);
            store->Put(stem + ".KSM", files[1]);
            store->Put(kConnectionFile, files[2]);
            bool ready = false;
            auto g = StartScenario(std::move(store), stem, sides, &ready);
            if (!ready) return Refused(*g, "scenario start"), 0;
            MainWindowCreated(*g);
            MainWindowFirstShown(*g);
            PlayDays(*g, 1, "scenario start");
            SaveAndLoadAgain(*g, "scenario start");
        } else if (door == 1) {
            // A saved game chosen at start-up.
            store->Put("Fuzz.KSD", files[0]);
            store->Put("Fuzz.KSM", files[1]);
            store->Put(kConnectionFile, files[2]);
            auto g = NewGame(std::move(store));
            g->ownedFrontend->answers.push_back("Fuzz.KSD");
            bool endProgram = false;
            const bool ready = RunStartUp(
                *g,
                [](StartUpDialog& d) {
                    d.ScenBtn6Click();
                    d.NextScenBtnClick();
                },
                &endProgram);
            if (endProgram) {
                // A saved network game whose peer cannot be reached: the
                // program ends, as it must with no connection.
                if (g->ownedFrontend->Lines("message: Operation aborted").empty())
                    Fault("saved game: the program ended without a message");
                ++Counts().refused;
                return 0;
            }
            if (!ready) return Refused(*g, "saved game"), 0;
            MainWindowCreated(*g);
            MainWindowFirstShown(*g);
            PlayDays(*g, 1, "saved game");
            SaveAndLoadAgain(*g, "saved game");
        } else {
            // The Load Game button in the Orders Phase of a running game.
            store->Put("Fuzz.KSD", files[0]);
            store->Put("Fuzz.KSM", files[1]);
            bool ready = false;
            auto g = StartScenario(std::move(store), base.scenario, sides == 0 ? 1 : sides, &ready);
            if (!ready) Fault("the shipped scenario did not set up");
            MainWindowCreated(*g);
            MainWindowFirstShown(*g);
            if (g->vars.Phase != kPhaseOrders) PlayDays(*g, 0, "load button");
            auto* files2 = static_cast<MemoryFileStore*>(g->files);
            files2->Put(kConnectionFile, files[2]);
            const Snapshot before = Take(*g);
            g->ownedFrontend->answers.push_back("Fuzz.KSD");
            LoadGameBtnClick(*g);
            if (!g->ownedFrontend->Lines("message: The game was not loaded: ").empty()) {
                std::string what;
                if (!Same(before, Take(*g), &what))
                    Fault("load button: a refused load changed " + what);
                ++Counts().refused;
                return 0;
            }
            PlayDays(*g, 1, "load button");
            SaveAndLoadAgain(*g, "load button");
        }
    } catch (const std::exception& e) {
        Fault(std::string("uncaught exception: ") + e.what());
    }
    ++Counts().accepted;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("game_files");
    Bases();
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "game_files"); }
#endif
