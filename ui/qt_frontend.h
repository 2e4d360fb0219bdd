// The engine's front end on the Qt window.  Before the main window exists
// (during the start-up dialog) its boxes open over the start-up window.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "engine/frontend.h"

namespace korvanne {

class KorvanneWindow;

// The window's battle panels (the game's dialogs bind them).
class BattlePanels {
public:
    virtual ~BattlePanels() = default;
    virtual void OpenBattlePanel(Game& g) = 0;
    virtual void ShowCavalryBattle(Game& g, const CavalryBattleValues& values) = 0;
};

// The network game's windows: the connection dialog and the chat window
// (the network play binds them).
class NetworkWindows {
public:
    virtual ~NetworkWindows() = default;
    virtual bool RunConnectionDialog(Game& g) = 0;
    virtual void CreateChatWindow(Game& g) = 0;
};

class QtFrontend : public Frontend {
public:
    explicit QtFrontend(QString dataDir);

    void SetWindow(KorvanneWindow* w) { window_ = w; }
    void SetStartUpParent(QWidget* w) { startUpParent_ = w; }
    KorvanneWindow* window() const { return window_; }

    void SetLabel(Label label, std::string_view text) override;
    void SetProgress(int value) override;
    void SetShown(Control control, bool shown) override;
    void SetEnabled(Control control, bool enabled) override;
    void ShowGameMessage(std::string_view text) override;
    void ShowSupplyAnnouncement(std::string_view text) override;
    void ShowOrdersAnnouncement(std::string_view text) override;
    void ShowSkirmishAnnouncement(std::string_view text) override;
    void Repaint() override;
    void ProcessPendingEvents() override;
    bool AskYesNo(std::string_view question) override;
    std::optional<FileName> AskSaveFileName() override;
    std::optional<FileName> AskOpenFileName() override;
    int RunDialog(GameDialog dialog) override;

    void CloseMainWindow(Game& g) override;
    void ShowVictoryScreen(Game& g) override;
    void OpenReportsViewer(Game& g) override;
    void GameSettingsDialog(Game& g) override;
    void ScrollToCell(int x, int y) override;
    void ClearDisplayTexts() override;
    void SetBottomPanelMode(BottomPanelMode mode) override;
    // A pause of the window's thread as a local event loop.
    void Pause(int ms) override;
    bool HasBattlePanel() const override;
    void OpenBattlePanel(Game& g) override;
    bool HasCavalryBattlePanel() const override;
    void ShowCavalryBattle(Game& g, const CavalryBattleValues& values) override;
    bool RunConnectionDialog(Game& g) override;
    void CreateChatWindow(Game& g) override;
    void ReportFailure(std::string_view what) override;

    // The battle panels, bound while they exist (nullptr unbinds).  A
    // window without them fights every battle at once (HasBattlePanel is
    // false); opening a panel that is not bound is a fault and throws
    // std::logic_error.
    void BindBattlePanels(BattlePanels* panels) { battlePanels_ = panels; }
    // The network game's windows, bound while they exist; the connection
    // dialog or the chat window asked for when none is bound throws
    // std::logic_error.
    void BindNetworkWindows(NetworkWindows* windows) { networkWindows_ = windows; }

    // Injectable for tests: the pending-event run, the pause, and the file
    // dialogs' answers (empty functions: the real ones).
    std::function<void()> processEvents;
    std::function<void(int)> pause;
    std::function<std::optional<std::string>(bool save)> askFileName;

private:
    std::optional<FileName> AskFile(bool save);
    QString dataDir_;
    QPointer<KorvanneWindow> window_;
    QPointer<QWidget> startUpParent_;
    bool chatCreated_ = false;
    BattlePanels* battlePanels_ = nullptr;
    NetworkWindows* networkWindows_ = nullptr;
};

}  // namespace korvanne
