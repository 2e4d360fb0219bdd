// The front end of a game without a window (tests, the campaign runner).
#pragma once

#include <functional>

#include "engine/frontend.h"

namespace korvanne {

// A front end with no window: every text it is asked to show goes into a
// transcript, and its dialogs answer from a script, or with the defaults
// (No, cancelled, 0) once the script is empty.  It has no battle panels, so
// every battle is fought at once; its connection dialog connects nobody; the
// victory screen's texts go into the transcript ("victory: ..."); scrolling,
// the bottom panel, pauses and the other window outputs do nothing.
class HeadlessFrontend : public Frontend {
public:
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
    void Pause(int ms) override;
    bool HasBattlePanel() const override;
    void OpenBattlePanel(Game& g) override;
    bool HasCavalryBattlePanel() const override;
    void ShowCavalryBattle(Game& g, const CavalryBattleValues& values) override;
    bool RunConnectionDialog(Game& g) override;
    void CreateChatWindow(Game& g) override;
    void ReportFailure(std::string_view what) override;

    // Answers for the dialogs, taken in order: "yes"/"no" for questions, a
    // file name (or "" for cancel) for the file dialogs, a number for others.
    std::deque<std::string> answers;
    // What the connection dialog answers: true connects (a scripted peer
    // stands ready); false, the default, connects nobody.
    bool connects = false;
    // When set, the connection dialog's answer comes from here instead: a
    // program without a window that makes a real session (the campaign
    // runner's network game, the network tests).
    std::function<bool(Game&)> connect;
    // Every line shown, in order, e.g. "message: Deployment Phase Over".
    std::vector<std::string> transcript;
    // When false, label, progress and control changes are not transcribed
    // (a long campaign would otherwise keep millions of lines).
    bool recordDisplay = true;

    std::string label[kLabelCount];
    int progress = 0;
    bool shown[kControlCount] = {};
    bool enabled[kControlCount] = {};
    long repaints = 0;

    const std::string& Text(Label l) const { return label[static_cast<int>(l)]; }
    bool Shown(Control c) const { return shown[static_cast<int>(c)]; }
    bool Enabled(Control c) const { return enabled[static_cast<int>(c)]; }
    // Lines of the transcript that begin with the prefix.
    std::vector<std::string> Lines(std::string_view prefix) const;

    // The transcript's words for the window's parts and the dialogs
    // ("show: AHQPanel", "dialog: TSupplyStatus -> 0").
    static const char* TranscriptName(Label l);
    static const char* TranscriptName(Control c);
    static const char* TranscriptName(GameDialog d);

private:
    std::optional<std::string> NextAnswer();
};

}  // namespace korvanne
