#include "tests/net/net_fixture.h"

#include <QCoreApplication>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/files.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/qt_home.h"

namespace korvanne::net::testing {

std::string DataDir() { return KORVANNE_DATA_DIR; }

void EnsureQtApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_net";
    static char* argv[] = {name, nullptr};
    korvanne::testing::KeepQtFilesInTheTestsFolder("net");
    static QCoreApplication app(argc, argv);
}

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

bool SaveMachine(Machine& m, const std::string& dir) {
    Game& g = m.g();
    DirectoryFileStore store(dir);
    FileStore* files = g.files;
    g.files = &store;
    PrepareStateForWrite(g);
    const FileResult r = WriteGameFiles(g, "net");
    g.files = files;
    return static_cast<bool>(r);
}

void SetUpMachine(Machine& m, Session& session, bool host, int scenarioButton,
                  const std::function<bool(Machine&)>& connect, const std::string& savedDir,
                  const MachineOptions& options) {
    if (savedDir.empty()) {
        // What the machine writes (the computer opponent's history, once its
        // game plays on alone) goes into a folder of its own, never into the
        // shipped data the other tests read.
        // Inside the running test's own folder, one per machine it sets up.
        static int machines = 0;
        const std::filesystem::path own =
            korvanne::testing::TestWorkSubDir("net-machines", "machine-" + std::to_string(++machines));
        m.game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(DataDir(), own.string()));
    } else {
        m.game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(DataDir(), savedDir));
    }
    if (!savedDir.empty()) m.game->ownedFrontend->answers.push_back("net.KSD");
    m.session = &session;
    HeadlessGame& g = *m.game;
    g.ownedFrontend->recordDisplay = false;
    InstallAllRules(g);
    m.net = std::make_unique<NetPlay>(g, session);
    m.net->Install();
    Machine* mp = &m;
    g.ownedFrontend->connect = [mp, connect](Game&) {
        if (!connect(*mp)) return false;
        mp->net->Connected();
        return true;
    };
    bool endProgram = false;
    m.ready = RunStartUp(
        g,
        [&](StartUpDialog& d) {
            if (!savedDir.empty()) {
                // The player chooses the role, whichever machine saved the file.
                d.ScenBtn6Click();
                if (host) d.SetSideBtn2Click(); else d.SetSideBtn1Click();
                d.NextScenBtnClick();
                return;
            }
            if (scenarioButton == 1) d.ScenBtn1Click();
            if (scenarioButton == 2) d.ScenBtn2Click();
            if (scenarioButton == 3) d.ScenBtn3Click();
            if (options.freeDeployment) {
                d.BoxEnabled[kDeployBox] = true;
                d.ClickOptionBox(kDeployBox, true);
            }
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
    // Both machines know that the computer gives both sides' orders, when
    // it does (a saved game keeps what it was saved with).
    if (savedDir.empty() && options.computerOrders) {
        side(g, kFrance).Human = 0;
        side(g, kPrussia).Human = 0;
    }
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    session.HoldDelivery(false);
}

}  // namespace korvanne::net::testing
