// The windows of a network game bound to the program: the connection dialog
// that the start-up runs for "Networked Game : France" and "Networked Game :
// Prussia", the chat window made once the game is connected, "Open Chat",
// and the moment from which the other machine's messages reach the game
// (after the main window's first showing).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/game.h"
#include "net/netplay.h"
#include "net/session.h"
#include "ui/qt_frontend.h"

namespace korvanne {

class ChatForm;
class ConnectionWindow;
class GameDialogs;
class KorvanneWindow;

class NetworkPlay : public NetworkWindows {
public:
    NetworkPlay(Game& g, QtFrontend& frontend, net::Session& session, net::NetPlay& net);
    ~NetworkPlay() override;
    NetworkPlay(const NetworkPlay&) = delete;
    NetworkPlay& operator=(const NetworkPlay&) = delete;

    // The main window exists: "Open Chat" shows the chat window, which
    // first opens under it.
    void WindowCreated(KorvanneWindow& window);
    // The battle panel of this machine: on the host, the other player's
    // strategy shows "Select Intensity" again; on the other machine the
    // host's battle set-up opens the panel for the local player's strategy,
    // and the panel then shows what the host reports until the battle ends.
    void BindBattlePanel(GameDialogs& dialogs);
    // The main window has been shown: once its first showing has run, the
    // other machine's messages are let through.
    void WindowShown(KorvanneWindow& window);
    // The program ends: the other machine hears that this player left.
    void Close();

    ChatForm* Chat() const { return chat_.get(); }
    // Runs with the connection dialog just before it is shown (tests drive
    // it from here).
    std::function<void(ConnectionWindow&)> onDialogShown;

    // NetworkWindows: the connection dialog of the start-up, and the chat
    // window once the game is connected.
    bool RunConnectionDialog(Game& g) override;
    void CreateChatWindow(Game& g) override;

private:
    // The battle panel as the network play asks for it.
    class Panels : public net::NetBattlePanels {
    public:
        Panels(NetworkPlay& play, GameDialogs& dialogs) : play_(play), d_(dialogs) {}
        bool HasBattlePanel() const override { return true; }
        void CommandBattle() override;
        void OtherStrategyArrived() override;
        void BattleReported(bool ended) override;

    private:
        NetworkPlay& play_;
        GameDialogs& d_;
    };

    Game& g_;
    QtFrontend& frontend_;
    net::Session& session_;
    net::NetPlay& net_;
    std::unique_ptr<ChatForm> chat_;
    std::unique_ptr<Panels> panels_;
    // The host's battle log lines the guest's panel has shown.
    std::size_t battleLinesTaken_ = 0;
};

}  // namespace korvanne
