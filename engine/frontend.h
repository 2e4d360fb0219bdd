// What the rules ask of the window.  The engine never draws: it tells the
// front end which texts, panels and buttons to show and asks it for the
// player's answers.  The Qt window implements this; HeadlessFrontend records
// everything for tests and the campaign runner.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cavalry_values.h"
#include "engine/filestore.h"

namespace korvanne {

struct Game;

// The pane the bottom panel shows: the window, the panes and the map's
// selection all speak of it by these names.  Extra is the extra pane of a
// supply train, SecondExtra the same pane for a town.
enum class BottomPanelMode {
    None = 0, Army = 1, Corps = 2, Division = 3, Extra = 4, SecondExtra = 5, Battle = 6, CavalryBattle = 7
};

// The labels of the main window that the rules write.
enum class Label { PhaseText, TimeCap, DateCap, MessageText };
inline constexpr int kLabelCount = 4;

// The panels and buttons of the main window that the rules show and hide.
// The window binds each to its widget when it builds them; the headless
// front end writes the transcript's words for them.
enum class Control {
    AHQPanel, CHQPanel, BrigadePanel, DisplayPanel,
    EndOrdersBtn, RequestOrdersBtn, ShowMapNamesBtn,
    VictoryReportBtn, SaveGameBtn, LoadGameBtn, SetSpeedBtn, ListDepotsBtn,
    FindCityBtn, FindDvnBtn, FindCorpsBtn, FindArmyBtn,
};
inline constexpr int kControlCount = 16;

// The dialogs the rules open: the army pane's and the division pane's
// buttons.  The answer is the dialog's own: the attach dialog's the corps it
// attached (0 for none), the town dialogs' the messenger sent (0 for none).
enum class GameDialog { SupplyStatus, Hospital, BurnDepot, LineOfComm, AttachToCorps, DivisionTransfer };
inline constexpr int kGameDialogCount = 6;

class Frontend {
public:
    virtual ~Frontend() = default;

    virtual void SetLabel(Label label, std::string_view text) = 0;
    virtual void SetProgress(int value) = 0;   // the progress bar, 0..768
    virtual void SetShown(Control control, bool shown) = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;

    // The modal box with an OK button.
    virtual void ShowGameMessage(std::string_view text) = 0;
    // The self-closing announcement box, in its three uses.
    virtual void ShowSupplyAnnouncement(std::string_view text) = 0;
    virtual void ShowOrdersAnnouncement(std::string_view text) = 0;
    virtual void ShowSkirmishAnnouncement(std::string_view text) = 0;

    // Compose and show the map again.
    virtual void Repaint() = 0;
    // Let the window's pending events run (the dispatcher queues game events
    // that arrive meanwhile).
    virtual void ProcessPendingEvents() = 0;

    // The modal question box with Yes and No.
    virtual bool AskYesNo(std::string_view question) = 0;
    // The save and open dialogs (filter "ksd|*.ksd"): the folder chosen and
    // the name typed or picked there, apart; nothing when cancelled.
    virtual std::optional<FileName> AskSaveFileName() = 0;
    virtual std::optional<FileName> AskOpenFileName() = 0;
    // One of the rules' modal dialogs; the answer is the dialog's own code
    // (0 = closed without a choice).
    virtual int RunDialog(GameDialog dialog) = 0;

    // The window's own closing, once the handler that asked for it has
    // returned (the game is over by then).
    virtual void CloseMainWindow(Game& g) = 0;
    // The victory screen of the game as it stands (its texts come from
    // ComposeVictoryScreen, which also keeps the stored points in range).
    virtual void ShowVictoryScreen(Game& g) = 0;
    // The reports viewer, opened when the army's reports wait in it.
    virtual void OpenReportsViewer(Game& g) = 0;
    // The game settings dialog (the speed of play, the fog levels).
    virtual void GameSettingsDialog(Game& g) = 0;
    // Brings a hex into the map view.
    virtual void ScrollToCell(int x, int y) = 0;
    // The extra pane's values read "-" and its captions go blank.
    virtual void ClearDisplayTexts() = 0;
    // The pane of the bottom panel.
    virtual void SetBottomPanelMode(BottomPanelMode mode) = 0;
    // A pause that lets the window repaint.
    virtual void Pause(int ms) = 0;

    // True when the window can show the battle panel and wait for the
    // player's choices; without one every battle is fought at once.
    virtual bool HasBattlePanel() const = 0;
    // Binds the battle panel to the current battle (combat/battle_panel.h).
    virtual void OpenBattlePanel(Game& g) = 0;
    // True when the window can show the cavalry battle panel.
    virtual bool HasCavalryBattlePanel() const = 0;
    // Shows the cavalry battle panel: both sides' strength, hits taken,
    // quality, morale and fatigue, and the winner.
    virtual void ShowCavalryBattle(Game& g, const CavalryBattleValues& values) = 0;

    // The start-up's connection dialog: true once a peer is connected.
    virtual bool RunConnectionDialog(Game& g) = 0;
    // The chat window, once a network game is connected.
    virtual void CreateChatWindow(Game& g) = 0;

    // A game event that failed (the dispatcher caught what left its
    // handler); the game goes on.
    virtual void ReportFailure(std::string_view what) = 0;
};


}  // namespace korvanne
