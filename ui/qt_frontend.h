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
    std::optional<std::string> AskSaveFileName() override;
    std::optional<std::string> AskOpenFileName() override;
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

    // The battle panels of a later issue plug in here; until then every
    // battle is fought at once.
    std::function<bool()> hasBattlePanel, hasCavalryBattlePanel;
    std::function<void(Game&)> openBattlePanel;
    std::function<void(Game&, const CavalryBattleValues&)> showCavalryBattle;
    // The network issue's connection dialog and chat window.
    std::function<bool(Game&)> runConnectionDialog;
    std::function<void(Game&)> createChatWindow;

    // Injectable for tests: the pending-event run, the pause, and the file
    // dialogs' answers (empty functions: the real ones).
    std::function<void()> processEvents;
    std::function<void(int)> pause;
    std::function<std::optional<std::string>(bool save)> askFileName;

private:
    std::optional<std::string> AskFile(bool save);
    QString dataDir_;
    QPointer<KorvanneWindow> window_;
    QPointer<QWidget> startUpParent_;
    bool chatCreated_ = false;
};

}  // namespace korvanne
