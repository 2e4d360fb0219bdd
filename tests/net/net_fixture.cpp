#include "tests/net/net_fixture.h"

#include <QCoreApplication>
#include <algorithm>

#include "ai/install.h"
#include "combat/install.h"
#include "engine/install.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/victory.h"
#include "operations/install.h"
#include "operations/supply_install.h"

namespace korvanne::net::testing {

std::string DataDir() { return KORVANNE_DATA_DIR; }

void EnsureQtApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_net";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

namespace {

// The victory screen of a machine without a window: its verdict goes into
// the transcript.
void RecordVictory(Game& g) {
    const i32 stored = g.tail().VictoryPoints;
    const i32 points = std::clamp<i32>(stored, -250, 250);
    g.ownedFrontend->transcript.push_back("victory: " + VictoryVerdict(g, points, true));
}

}  // namespace

bool HostSession(Machine& m) {
    m.session->SetIdentity(IdentityOf(m.g()));
    m.session->HoldDelivery(true);
    return m.session->Host("Korvanne", "France");
}

bool JoinFirstSession(Machine& m) {
    m.session->SetIdentity(IdentityOf(m.g()));
    m.session->HoldDelivery(true);
    const auto sessions = m.session->EnumerateSessions();
    if (sessions.empty()) return false;
    return m.session->Join(sessions.front(), "Prussia");
}

void SetUpMachine(Machine& m, Session& session, bool host, int scenarioButton,
                  const std::function<bool(Machine&)>& connect) {
    m.game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(DataDir()));
    m.session = &session;
    Game& g = *m.game;
    g.ownedFrontend->recordDisplay = false;
    InstallPhaseDriver(g);
    InstallEngineRules(g.hooks);
    InstallOperationsRules(g.hooks);
    InstallSupplyRules(g.hooks);
    InstallCombatRules(g.hooks);
    InstallComputerRules(g.hooks);
    g.hooks.ShowVictoryScreen = &RecordVictory;
    m.net = std::make_unique<NetPlay>(g, session);
    m.net->Install();
    Machine* mp = &m;
    m.net->runConnectionDialog = [mp, connect] { return connect(*mp); };
    bool endProgram = false;
    m.ready = RunStartUp(
        g,
        [&](StartUpDialog& d) {
            if (scenarioButton == 1) d.ScenBtn1Click();
            if (scenarioButton == 2) d.ScenBtn2Click();
            if (scenarioButton == 3) d.ScenBtn3Click();
            if (host) d.SetSideBtn2Click(); else d.SetSideBtn1Click();
            d.SetFrenchFogBtn2Click();
            d.SetPrussianFogBtn2Click();
            d.NextScenBtnClick();
        },
        &endProgram);
    if (!m.ready || endProgram) {
        m.ready = false;
        return;
    }
    // Both machines know that the computer gives both sides' orders.
    side(g, kFrance).Human = 0;
    side(g, kPrussia).Human = 0;
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    session.HoldDelivery(false);
}

}  // namespace korvanne::net::testing
