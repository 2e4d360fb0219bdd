#include "ui/network_play.h"

#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "net/connection_dialog.h"
#include "ui/chat_form.h"
#include "ui/connection_window.h"
#include "ui/game_dialogs.h"
#include "ui/main_window.h"
#include "ui/qt_frontend.h"

namespace korvanne {

NetworkPlay::NetworkPlay(Game& g, QtFrontend& frontend, net::Session& session, net::NetPlay& net)
    : g_(g), frontend_(frontend), session_(session), net_(net) {
    frontend_.BindNetworkWindows(this);
}

void NetworkPlay::CreateChatWindow(Game& game) {
    if (!chat_) chat_ = std::make_unique<ChatForm>(game, net_, game.vars.IsHost != 0);
}

NetworkPlay::~NetworkPlay() {
    frontend_.BindNetworkWindows(nullptr);
    net_.UnbindBattlePanels();
    chat_.reset();
}

bool NetworkPlay::RunConnectionDialog(Game& game) {
    // The game's peer is the session from here on.
    net_.Install();
    // Only a guest of the same scenario and date may join, and nothing it
    // says reaches the game before the main window has been shown.
    session_.SetIdentity(net::IdentityOf(game));
    session_.HoldDelivery(true);
    net::ConnectionDialog model(session_, game.vars.IsHost != 0);
    ConnectionWindow dialog(game, model);
    if (onDialogShown) onDialogShown(dialog);
    if (!dialog.Run()) {
        session_.Close();
        return false;
    }
    net_.Connected();
    return true;
}

void NetworkPlay::WindowCreated(KorvanneWindow& window) {
    if (chat_) chat_->SetAnchor(&window);
    window.BindDialog(WindowDialog::Chat, [this] {
        if (chat_) chat_->Open();
        return 0;
    });
}

void NetworkPlay::BindBattlePanel(GameDialogs& dialogs) {
    panels_ = std::make_unique<Panels>(*this, dialogs);
    net_.BindBattlePanels(*panels_);
}

// The host's panel waits for the other player's strategy (message 83, or
// the computer's once that player has gone): then "Select Intensity" is
// shown, whatever the strategy state it set.
void NetworkPlay::Panels::OtherStrategyArrived() {
    BattlePanel* panel = d_.battlePanel();
    if (!panel || panel->closed) return;
    panel->selectStrategyShown = true;
    d_.RefreshBattlePanel();
}

// The other machine's side (only the host fights battles, so these come to
// the guest alone).
void NetworkPlay::Panels::CommandBattle() {
    d_.OpenStrategyChoice(play_.g_);
    play_.battleLinesTaken_ = play_.net_.BattleView().memo.size();
}

void NetworkPlay::Panels::BattleReported(bool ended) {
    BattlePanel* panel = d_.battlePanel();
    if (!panel || panel->closed) return;
    const net::RemoteBattleView& v = play_.net_.BattleView();
    const std::size_t from = std::min(play_.battleLinesTaken_, v.memo.size());
    const std::vector<std::string> fresh(v.memo.begin() + static_cast<std::ptrdiff_t>(from), v.memo.end());
    play_.battleLinesTaken_ = v.memo.size();
    panel->ShowHostReport(v.losses, fresh, v.btlTypeLbl, ended);
    d_.RefreshBattlePanel();
}

void NetworkPlay::WindowShown(KorvanneWindow& window) {
    if (!session_.IsOpen()) return;
    // The window posts its first showing as an event of its own when it
    // appears; the release is posted after it, so it runs once that is done.
    Game* g = &g_;
    net::Session* s = &session_;
    QTimer::singleShot(0, &window, [g, s] { g->dispatcher.Post([s] { s->HoldDelivery(false); }); });
}

void NetworkPlay::Close() {
    net_.onChat = nullptr;
    net_.UnbindBattlePanels();
    chat_.reset();
    session_.Close();
}

}  // namespace korvanne
