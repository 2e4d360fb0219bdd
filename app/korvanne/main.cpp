// korvanne: the game with its window.  Plays in the current directory, the
// game's data folder: the scenario files, the map pictures, the saved games
// and the computer opponent's history files are read and written there.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/filestore.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/headless_game.h"
#include "net/netplay.h"
#include "net/tcp_session.h"
#include "rules/install_all.h"
#include "ui/game_dialogs.h"
#include "ui/main_window.h"
#include "ui/network_play.h"
#include "ui/panes_view.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "ui/startup_window.h"

using namespace korvanne;

namespace {

// Qt ends the program when it finds no display; the player gets one line
// instead.
bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "korvanne: no display is available (DISPLAY and WAYLAND_DISPLAY are not set); "
                             "korvanne-campaign plays without one\n");
        return 1;
    }
    // Whole-number scale factors keep the one-pixel lines of the fixed
    // layout sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MRV_1806_QZ"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString dataDir = QDir::currentPath();
    auto game = std::make_unique<Game>();
    Game& g = *game;
    QtFrontend frontend(dataDir);
    QtScheduler scheduler(g.dispatcher);
    DirectoryFileStore files(dataDir.toStdString());
    // No network session yet: the game's own null peer stands in.
    AttachServices(g, GameServices{frontend, scheduler, files, nullptr});
    scheduler.onError = [&frontend](const std::string& what) {
        frontend.ReportFailure("A game event failed: " + what);
    };

    InstallAllRules(g);

    // A network game: the session over TCP/IP, the game's peer on it, the
    // connection dialog at start-up and the chat window once connected.
    net::TcpSession session;
    net::NetPlay netPlay(g, session);
    NetworkPlay network(g, frontend, session, netPlay);

    // The start-up dialog, again and again until a game is set up or loaded;
    // closing it ends the program.
    switch (RunStartUpWindow(g, frontend)) {
        case StartUpEnd::Closed: return 0;
        case StartUpEnd::EndProgram: return 1;
        case StartUpEnd::Ready: break;
    }

    // The tickers take the chosen game's speed.
    InstallPhaseDriver(g);
    MainWindowCreated(g);
    KorvanneWindow window(g, frontend, scheduler, dataDir);
    frontend.SetWindow(&window);
    // The bottom panel's panes, the order dialog and the reports viewer.
    new PanesView(window);
    // The other dialogs and the battle panels.
    GameDialogs dialogs(window, frontend);
    network.BindBattlePanel(dialogs);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    QApplication::setQuitOnLastWindowClosed(true);
    network.WindowCreated(window);
    window.show();
    network.WindowShown(window);
    const int status = app.exec();
    frontend.SetWindow(nullptr);
    // The other machine hears that this player has left.
    network.Close();
    return status;
}
