// Network play on one machine: the senders of every message, the receiver
// that carries out what the peer sends, the record synchronisation at each
// hand-over with its ready flags and the NetSync ticker, joining, leaving
// and chat.  One NetPlay per game; it reaches the other machine only
// through its Session, and every event the session raises enters the game
// through the game's dispatcher.  Its member functions are kept by job:
// netplay.cpp (the wiring, the one way out), netplay_send.cpp (the senders),
// netplay_receive.cpp (the receiver and the event messages),
// netplay_exchange.cpp (the hand-over's synchronisation),
// netplay_session.cpp (session life), netplay_battle.cpp (the battle
// messages and the guest's battle view) and netplay_chat.cpp (chat).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game.h"
#include "net/hex_control.h"
#include "net/messages.h"
#include "net/session.h"
#include "net/wire.h"

namespace korvanne::net {

// What the battle panel and the cavalry panel of the machine that is not the
// host show of a battle the host fights (column 0 is this machine's side).
struct RemoteBattleView {
    std::string sideLbl[2];
    std::string leaderLbl[2];
    int strength[2][3] = {};   // infantry, cavalry, artillery
    int losses[2][3] = {};
    std::string btlTypeLbl;
    bool selectStrategyShown = false;
    std::vector<std::string> memo;   // BtlMemo
    // The cavalry battle: strength, hits taken, quality, morale, fatigue.
    std::string cavSideText[2];
    int cavalry[2][5] = {};
};

// The battle panels of a network game, as the battles the host fights ask
// for them.  A NetPlay always has one: the window's once it binds its own,
// until then (and in a game without windows) NoBattlePanels, which says
// there is no panel: the computer chooses this machine's strategies at once
// and nothing waits for a player.
class NetBattlePanels {
public:
    virtual ~NetBattlePanels() = default;
    // Whether a panel is there for a player to command a battle.
    virtual bool HasBattlePanel() const = 0;
    // The machine that is not the host: a battle to command has been set up
    // (message 82); the panel asks for this side's strategy.
    virtual void CommandBattle() = 0;
    // The host's panel: the other player's strategy has arrived.
    virtual void OtherStrategyArrived() = 0;
    // The machine that is not the host: the host reported on the battle it
    // fights (an entry 81, a log line 101), or the battle is over (103, or
    // the host has gone, so nothing more will come): ended is true.
    virtual void BattleReported(bool ended) = 0;
};

class NoBattlePanels : public NetBattlePanels {
public:
    bool HasBattlePanel() const override { return false; }
    void CommandBattle() override { throw std::logic_error("No battle panel to command a battle"); }
    void OtherStrategyArrived() override {}
    void BattleReported(bool) override {}
};

// The counts of one exchange, seen from this machine.
struct ExchangeCounts {
    long listMessagesSent = 0;      // checksum messages this machine sent as the peer
    long recordsSent = 0;           // record messages it sent as the orders side
    long recordsTaken = 0;          // record messages it applied as the peer
};

class NetPlay : public Peer {
public:
    NetPlay(Game& g, Session& session);
    NetPlay(const NetPlay&) = delete;
    NetPlay& operator=(const NetPlay&) = delete;

    // Becomes the game's peer, registers the NetSync ticker's handler and
    // takes the session's events.
    void Install();
    // The connection is made.  A new game is the same on both machines (set
    // up from the scenario's files with the same dice); a resumed game is
    // each machine's own save of the same moment, so the host's first
    // exchange sends every record.
    void Connected();

    // The receiver: carries out one message of the named player.  Refused
    // messages (an unknown id, a wrong length, a message its sender may not
    // send, or may not send now, an index outside its table, a record the
    // checks refuse) change nothing and go to the log, never to the player.
    // A run of refusals in a row (one lost message can make the peer's
    // every later message out of turn) is written once: its first refusal
    // in full, and once the run ends (a message taken, the peer gone, or
    // TellRefusals) how many more were refused and the last of them.
    // Runs inside a dispatcher handler.
    void Receive(const std::string& player, const std::uint8_t* data, std::size_t size);
    // Writes the count of the run of refusals under way, if more than its
    // first were refused; the program calls it before it ends.
    void TellRefusals();

    // Where the receiver's refusals, and the newcomers the host's session
    // turned away, are written; standard error unless told otherwise (an
    // empty function puts standard error back).
    void SetLog(std::function<void(const std::string& line)> log);
    // What the receiver's table looks at, as this machine stands now.
    ReceiverState State() const;
    ExchangeStep Step() const { return step_; }

    // The chat window's "Send Message": the text (UTF-8) as Latin-1, cut to
    // 40 characters, to the peer and to this machine's own receiver.
    void SendChat(std::string_view text);

    // The senders the rules call (the host's movement and battles, the
    // hand-over), about this NetPlay's own game.
    void SendTickStatus() override;
    void SendDayScore() override;
    void SendRunningPhase(RunningPhase phase) override;
    void SendDivisionPosition(int division) override;
    void SendUnitMoved(MovedUnitKind kind, int index) override;
    void SendOrdersSide() override;
    void SendOrdersRequested() override;
    // Computes this machine's checksums, then 94.
    void SendComputeChecksums() override;
    void SendCorpsShattered(int corps) override;
    void SendBattleEntry() override;
    void SendBattleStart() override;
    void SendBattleStrategy(int strategy) override;
    void SendBattleLocation(int x, int y) override;
    void SendCavalryBattle(const CavalryBattleValues& values) override;
    void SendDivisionWithdrawing(int division) override;
    void SendBattleLogLine(std::string_view line) override;
    void SendBattleEnded() override;
    void SendDivisionSurrendered(int division) override;

    // Recomputes every checksum and reports readiness: the orders side sets
    // its own ready flag, the other machine sends 90.
    void ComputeRecordChecksums();
    // The NetSync ticker's event.
    void NetSyncTickerTimer();

    // The chat window's log (MsgLog) and whether the window is shown.
    const std::vector<std::string>& ChatLog() const { return chatLog_; }
    bool ChatShown() const { return chatShown_; }
    void ShowChat() {
        chatShown_ = true;
        if (onChat) onChat(true);
    }
    void AddChatLogLine(const std::string& line) { Log(line); }
    // The chat window's binding: called after a line was added to the log
    // (false) and when the window is to be shown (true).
    std::function<void(bool show)> onChat;
    const RemoteBattleView& BattleView() const { return view_; }

    // The peer left or the session was lost: sends do nothing from then on.
    bool PeerGone() const { return peerGone_; }
    // What this machine does when the peer is lost before the end of the
    // game: it goes on as a solitaire game, the absent side run by the
    // computer (the window does), or its game stops where it stands and
    // the player is told so (a program that ends with the loss).
    enum class AfterLoss { GoOnAlone, Stop };
    void SetAfterLoss(AfterLoss a) { afterLoss_ = a; }
    // The peer went before the end of the game had reached both machines
    // (a goodbye after the end is no loss).
    bool LostBeforeEnd() const { return peerGone_ && lostBeforeEnd_; }
    // A hand-over that has heard nothing from the peer for this long is
    // given up: both players are told, and each machine goes on alone as
    // after a lost connection.  The time is counted by the NetWatch
    // ticker, one interval a tick, while the peer says it is not held up.
    void SetStallTime(long long ms) { stallMs_ = ms; }
    // The NetWatch ticker's event: one more interval of the hand-over
    // without a game message from the peer, unless the peer's last
    // heartbeat said that its game is held up in a box.
    void WatchTick();
    // How long the hand-over under way has heard nothing from the peer.
    long long SilentMs() const { return silentMs_; }
    bool ExchangeOpen() const { return exchangeOpen_; }
    // The end of the game has reached both machines: on the host once it sent
    // 91 after the last exchange, on the other machine once 91 opened its
    // victory screen.
    bool Finished() const { return finished_; }
    // Both machines have met (the host heard the guest arrive, the guest got
    // its first orders side).
    bool Started() const { return started_; }

    long Refused() const { return refused_; }
    // The last refusal's line, as the log has it when it is the first of
    // its run.
    const std::string& LastRefusal() const { return lastRefusal_; }
    long SentCount(int id) const { return id >= 0 && id < 256 ? sent_[id] : 0; }
    long ReceivedCount(int id) const { return id >= 0 && id < 256 ? received_[id] : 0; }
    long Exchanges() const { return exchanges_; }
    const ExchangeCounts& LastExchange() const { return last_; }

    // Called after every exchange this machine took part in, once the
    // orders side knows its records arrived (on 88) or the peer applied the
    // header (on 50).  Only watched (by the tests): it changes nothing.
    std::function<void()> onExchangeDone;
    // Called once, inside the handler in which the end of the game reached
    // this machine (Finished() has just turned true).
    std::function<void()> onFinished;
    // The window's battle panels; Unbind puts NoBattlePanels back.
    void BindBattlePanels(NetBattlePanels& panels) { panels_ = &panels; }
    void UnbindBattlePanels() { panels_ = &noPanels_; }

private:
    void Send(const Bytes& m);
    void Refuse(int id, const std::string& why);
    bool TakeHeader(const TGameHeader& h, int id);
    // After a header from the host was taken: when the weather this game
    // shows is not the one it showed before, the player is told, in the
    // host's words.
    void TellWeatherChange(int before);
    bool TakeListEntry(int id, int index);
    void Log(const std::string& line) {
        chatLog_.push_back(line);
        if (onChat) onChat(false);
    }
    // stalledSeconds: this machine gave a hand-over up after that long,
    // and its goodbye tells the peer so.
    void PeerLeft(const std::string& text, int stalledSeconds = 0);
    // The side of the other machine's player, as this one's player names it.
    std::string PeerSideName() const { return g_.vars.IsHost ? "Prussian" : "French"; }
    // The peer's goodbye, in words for this machine's player.
    std::string FarewellText(const Farewell& why) const;
    void PlayerArrived(const std::string& player);
    void NewcomerRefused(const std::string& text);
    void RepaintMap();

    // Handlers, one per layout of net/messages.h; each runs on a message
    // that passed its checks.
    void On(const ChecksumMsg& m);
    void On(const RecordMsg& m);
    void On(const ScoreChecksumMsg& m);
    void On(const ScoreBlockMsg& m);
    void On(const HeaderChecksumMsg& m);
    void On(const GameHeaderMsg& m);
    void On(const OrdersSideMsg& m);
    void On(const SyncCompleteMsg&) { OnSyncComplete(); }
    void On(const ChecksumListRequestMsg&) { OnChecksumListRequest(); }
    void On(const SyncReadyMsg& m);
    void On(const StartMovementMsg&) { OnStartMovement(); }
    void On(const ComputeChecksumsMsg&) { ComputeRecordChecksums(); }
    void On(const GameParametersMsg& m);
    void On(const OrdersRequestedMsg& m);
    void On(const TickStatusMsg& m);
    void On(const UnitMovedMsg& m);
    void On(const CorpsShatteredMsg& m);
    void On(const BattleSlotMsg& m);
    void On(const BattleStartMsg& m);
    void On(const BattleStrategyMsg& m);
    void On(const BattleLocationMsg& m);
    void On(const CavalryBattleMsg& m);
    void On(const DivisionWithdrawingMsg& m);
    void OnChatLine(const std::string& player, const ChatLineMsg& m);
    void On(const BattleLogLineMsg& m);
    void On(const BattleEndedMsg&) { OnBattleEnded(); }
    void On(const DivisionSurrenderedMsg& m);
    void OnSyncComplete();
    void OnChecksumListRequest();
    void OnStartMovement();
    void OnBattleEnded();
    void NetStartMovement();
    void SendChecksumLists();
    bool ActsAsOrdersSide() const;
    void FillBattleView();
    void TakeBaseline();
    void GoOnAlone();
    void BecomeSolitaire();
    void Finish();
    void ShowWaiting(const std::string& phase);
    void FollowHostPhase(const char* phase);
    bool ChangedSinceBaseline(const RecordTable& t, int index) const;

    Game& g_;
    Session& session_;
    NoBattlePanels noPanels_;
    NetBattlePanels* panels_ = &noPanels_;
    std::vector<std::string> chatLog_;
    bool chatShown_ = false;
    RemoteBattleView view_;
    bool peerGone_ = false;
    bool finished_ = false;
    bool started_ = false;
    long refused_ = 0;
    std::string lastRefusal_;
    // The refusals in a row since the last message taken (the first of
    // them is written, the rest counted), and what the last one said.
    long refusalRun_ = 0;
    std::string lastRefused_;
    AfterLoss afterLoss_ = AfterLoss::GoOnAlone;
    std::function<void(const std::string&)> log_;
    // Where the exchange stands, and the checksum the peer's lists must
    // bring next (the order of the lists and the index within it).
    ExchangeStep step_ = ExchangeStep::None;
    int nextList_ = 0, nextListIndex_ = 1;
    std::array<long, 256> sent_{};
    std::array<long, 256> received_{};
    long exchanges_ = 0;
    ExchangeCounts current_, last_;
    // This machine's state as both machines held it after the last exchange
    // (or when they met): the records this machine changed since then go to
    // the peer whole, even when a checksum collision hides the change.
    std::unique_ptr<TGameState> baseline_;
    // A resumed game: each machine loaded its own save, so the host's first
    // exchange as the orders side sends every record.
    bool sendAllOnce_ = false;
    bool lostBeforeEnd_ = false;
    // A hand-over is under way: from the compute-checksums message until
    // the orders side that ends it.
    bool exchangeOpen_ = false;
    long long silentMs_ = 0;
    long long stallMs_ = 30000;
    // The peer's last heartbeat said its game is held up (a box open).
    bool peerBusy_ = false;
    std::string hostPhase_;   // what FollowHostPhase last showed
    // The running phase the host last told (kRunningNone from each orders
    // side on): every tick status carries it.
    RunningPhase runningPhase_ = kRunningNone;
};

// The identity a game offers its peer: the scenario name, a digest of the
// map's ground (terrain, hexsides, roads) and of the town connections, and
// the current date and period.
ScenarioIdentity IdentityOf(const Game& g);

}  // namespace korvanne::net
