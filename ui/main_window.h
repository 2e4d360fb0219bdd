// The main window TKorvanne: the map view, the overview, the status bar, the
// toolbar and the bottom panel, the screen-edge hotspots, and the in-window
// modal panels every dialog opens in.  Everything the player does here that
// touches the game is posted to the game's dispatcher.
#pragma once

#include <QEventLoop>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/hotspot.h"
#include "controls/tick_source.h"
#include "engine/game.h"
#include "ui/art.h"
#include "ui/dialog_frame.h"
#include "ui/map_display.h"
#include "ui/map_input.h"
#include "ui/pane_host.h"

namespace korvanne {

namespace controls {
class TZK_Hotspot;
}

class CounterTextCache;
class QtFrontend;
class QtScheduler;

inline constexpr int kClientWidth = 1015;
inline constexpr int kClientHeight = 735;
inline constexpr const char* kWindowCaption = "Korvanne : 1806  v1.01  (esc to exit)";

// The parts of the main window that the game writes, shows and hides, each
// bound to its widget when the window builds it.  The toolbar's buttons come
// in their order from the top.
enum class MainPart {
    // The status bar.
    PhaseText, TimeCap, DateCap, TerraTxt, Location, MessageText,
    // The bottom panel's panes, and the battle panel's strategy choice.
    AHQPanel, CHQPanel, BrigadePanel, DisplayPanel, BattlePanel, CavBtlPanel, AtkStrategyPanel,
    // The battle panel's type label (bound by the panel's builder).
    BtlTypeLbl,
    // The toolbar.
    EndOrdersBtn, FindArmyBtn, FindCorpsBtn, FindDvnBtn, FindCityBtn, ListDepotsBtn, SetSpeedBtn,
    LoadGameBtn, SaveGameBtn, VictoryReportBtn, ShowMapNamesBtn, OpenChatBtn, ShowForcesBtn,
    ShowHexGridBtn, RequestOrdersBtn,
};
inline constexpr int kMainPartCount = 29;
static_assert(static_cast<int>(MainPart::RequestOrdersBtn) + 1 == kMainPartCount);
inline constexpr MainPart kFirstToolbarButton = MainPart::EndOrdersBtn;
inline constexpr int kToolbarButtonCount = 15;
static_assert(static_cast<int>(MainPart::RequestOrdersBtn) - static_cast<int>(kFirstToolbarButton) + 1 ==
              kToolbarButtonCount);
// The toolbar's buttons from the top, each with its hint.
struct ToolbarButtonEntry {
    MainPart part;
    const char* hint;
};
inline constexpr ToolbarButtonEntry kToolbarButtons[kToolbarButtonCount] = {
    {MainPart::EndOrdersBtn, "End Orders"},
    {MainPart::FindArmyBtn, "Find Army"},
    {MainPart::FindCorpsBtn, "Find Corps"},
    {MainPart::FindDvnBtn, "Find Division"},
    {MainPart::FindCityBtn, "Find City"},
    {MainPart::ListDepotsBtn, "List Depots"},
    {MainPart::SetSpeedBtn, "Set speed of movement"},
    {MainPart::LoadGameBtn, "Load Game"},
    {MainPart::SaveGameBtn, "Save Game"},
    {MainPart::VictoryReportBtn, "Victory Point Report"},
    {MainPart::ShowMapNamesBtn, "City Names"},
    {MainPart::OpenChatBtn, "Open Chat"},
    {MainPart::ShowForcesBtn, "Show Forces"},
    {MainPart::ShowHexGridBtn, "Show grid"},
    {MainPart::RequestOrdersBtn, "Request Orders"},
};
// The button's place from the top (0 the first); -1 for a part that is no
// toolbar button.
int ToolbarPosition(MainPart part);
// The widget's object name (tests find the widgets by it).
const char* MainPartName(MainPart part);
// The window's part that the engine's label or control is.
MainPart MainPartOf(Label label);
MainPart MainPartOf(Control control);

class KorvanneWindow : public QWidget, public MapWindowPort, public PaneHost {
public:
    KorvanneWindow(Game& g, QtFrontend& frontend, QtScheduler& scheduler, const QString& dataDir);
    ~KorvanneWindow() override;

    Game& game() override { return g_; }
    MapDisplay& display() override { return d_; }
    // PaneHost.
    MapWindowPort& MapPort() override { return *this; }
    QWidget* HostWidget() override { return this; }
    QWidget* PaneFrame(PaneId id) const override;
    // The back buffer and the overview as the map now stands (a repaint
    // still waiting is composed first).
    const QImage& BackBuffer() {
        FlushRepaint();
        return back_;
    }
    const QImage& JumpBuffer() {
        FlushRepaint();
        return jumpBuffer_;
    }
    const Art& art() const { return art_; }

    // Composes the map and the overview again and asks for their paint.
    // Asked for while a game event runs, the repaint waits for the end of
    // that event, or for the first pause or dialog within it, and the map
    // is composed once however often the event asked: a movement tick asks
    // twice and moves every division between.  The progress bar is set at
    // the same moments, and painted with the window's next paint.
    void Repaint();
    // Composes now what a repaint has asked for, and sets the bar.
    void FlushRepaint();
    // Posts an event of the player to the game's dispatcher (nothing once the
    // window is closing).
    void Post(std::function<void()> event) override;

    // MapWindowPort.
    void Pause(int ms) override;
    void ShowPane(BottomPanelMode mode) override;
    void SetLocation(std::string_view text) override;
    void SetTerraTxt(std::string_view text) override;
    void SetMapCursor(int shape) override;
    void CloseWindow() override;
    std::optional<Hex> ChooseFormation(FindFormationKind kind) override;

    // The front end's outputs.
    void SetLabelText(MainPart label, std::string_view latin1);
    void SetPartShown(MainPart part, bool shown);
    void SetPartEnabled(MainPart part, bool enabled);
    QWidget* Part(MainPart part) const { return parts_[static_cast<std::size_t>(part)]; }
    // A part built outside the window's own builders.
    void BindPart(MainPart part, QWidget* widget) { Bind(part, widget); }
    void SetProgress(int value);

    // The boxes of every subsystem.
    void ShowGameMessage(std::string_view text);
    void ShowAnnouncement(std::string_view text);
    bool AskYesNo(std::string_view question);
    void ShowVictoryScreen();

    // Runs a dialog's panel modally over the dimmed map, placed by its
    // form's frame; returns its result.  The panel is deleted
    // when it closes.
    int RunFramedDialog(DialogForm form, FramePanel* panel) override;
    // The dialogs bind here; running one that nothing has bound is a fault
    // of the program and throws std::logic_error (the dispatcher reports it).
    void BindDialog(WindowDialog id, std::function<int()> run) override;
    int RunDialog(WindowDialog id);
    // The Find buttons' chooser: the hex of the formation chosen and
    // selected, nothing when none was.
    void BindFormationFinder(std::function<std::optional<Hex>(FindFormationKind)> find);
    // How many modal panels are open now.
    int ModalDepth() const { return static_cast<int>(openPanels_.size()); }
    // How many times the map was composed.
    long Repaints() const { return repaints_; }

    // The four screen-edge hotspots.
    void EnableScrollHotspots() override;
    void DisableScrollHotspots() override;
    bool HotspotsOn() const { return hotspotsOn_; }
    // The rectangle of a screen-edge hotspot (an Edge), in screen coordinates.
    controls::EdgeRect HotspotRect(int edge) const;
    // Where the hotspots read the pointer and the held buttons, and what
    // their polls wait on (the platform's and Qt timers unless the tests
    // script them); the four hotspots are made again, as on or off as before.
    void SetEdgePointer(controls::PointerSource pointer, controls::ButtonSource buttons,
                        std::function<std::unique_ptr<controls::TickSource>()> ticks);

    // The first showing of the window runs the game's own part once.
    bool FirstShown() const { return firstShown_; }
    bool Closing() const { return closing_; }

    // The length of one announcement tick (1000 ms; tests shorten it), and
    // where its wait comes from (a Qt timer unless set).
    int announcementTickMs = 1000;
    std::function<std::unique_ptr<controls::TickSource>()> tickSources;

    // The panes' view, bound once it is built: its panes fill themselves
    // when the mode changes.  A window without it has NoPanes and shows the
    // bare frames.
    void BindPanes(PaneListener* panes) override { panes_ = panes ? panes : &noPanes_; }
    PaneListener& BoundPanes() const { return *panes_; }

    // The toolbar of the Deployment Phase, and of the Orders Phase after it.
    void ShowDeploymentToolbar();
    void ShowOrdersToolbar();
    // The end of the Deployment Phase: the Orders Phase's toolbar and pane.
    void DeploymentOver();

    // A key for the map, as the window's key filter hands it on.
    void PostKey(GameKey key);

    // The pointer moved to (x, y) of the map: the status bar shows its hex
    // and terrain, at once when the game waits (inside a running event), and
    // the one pending move runs where the pointer stands last.
    void PointerOverMap(QPoint at);
    // The pointer moved to (x, y) of the window while a dialog is open.
    void PointerUnderDialog(QPoint at);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildStatusBar();
    void BuildToolbar();
    void BuildBottomPanel();
    void BuildHotspots(std::function<std::unique_ptr<controls::TickSource>()> ticks = {});
    void PlaceHotspots();
    // Whether a mouse button is held now, as the hotspots read it: while one
    // is, no edge scrolls.
    bool MouseButtonHeld() const;
    void ToolbarClick(MainPart button);
    // The widget is the part's from now on.
    template <typename W>
    W* Bind(MainPart part, W* widget) {
        parts_[static_cast<std::size_t>(part)] = widget;
        return widget;
    }
    // The repaint and the progress wait for the end of the running event.
    void FlushAfterEvent();
    QPixmap DimmedBackdrop(int w, int h, int x, int y) const;
    // Whether (x, y) of the window lies on an open dialog.
    bool OverOpenDialog(QPoint at) const;
    // The largest a box of the form may grow to hold its text.
    QSize RoomForBox(DialogForm form) const;

    Game& g_;
    QtFrontend& frontend_;
    QtScheduler& scheduler_;
    QString dataDir_;
    MapDisplay d_;
    Art art_;
    QImage back_;         // the 970 x 600 back buffer
    QImage jumpBuffer_;   // the overview as last composed
    std::unique_ptr<CounterTextCache> counterTexts_;   // the counters' texts, laid out
    bool mapDirty_ = false;       // a repaint waits
    bool flushQueued_ = false;    // the end of the running event flushes it
    int progress_ = 0;            // the bar's value as the game set it
    QProgressBar* progressBar_ = nullptr;
    QWidget* campaignMap_ = nullptr;
    QWidget* jumpMap_ = nullptr;
    controls::PointerSource pointer_;
    controls::ButtonSource buttons_;
    std::unique_ptr<controls::TZK_Hotspot> hotspots_[4];
    bool hotspotQueued_[4] = {};
    bool hotspotsOn_ = false;
    bool moveQueued_ = false;
    bool formMoveQueued_ = false;
    QPoint mapPointer_;    // the pointer's latest place over the map
    QPoint formPointer_;   // and over the window's own surface
    std::vector<QPointer<FramePanel>> openPanels_;   // the dialogs open now, the last on top
    long repaints_ = 0;
    bool firstShown_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::array<std::function<int()>, kWindowDialogCount> dialogs_;
    std::function<std::optional<Hex>(FindFormationKind)> findFormation_;
    std::array<QWidget*, kMainPartCount> parts_ = {};
    NoPanes noPanes_;
    PaneListener* panes_ = &noPanes_;
    std::map<MainPart, QImage> toolbarPictures_;   // as drawn when on
};

// The window's pictures drawn with the given art into the back buffer and
// the overview buffer (what Repaint does, without a window).
// The counters' texts are laid out once in the cache when one is given.
void ComposeMapView(Game& g, MapDisplay& d, const Art& art, QImage& back, QImage& jump,
                    CounterTextCache* texts = nullptr);

// The dimmed copy of the map under a dialog: the w x h of the back buffer
// from (sx, sy), with every pixel where x + y is odd (counted in the copy)
// made black.
QImage DimmedCopy(const QImage& backBuffer, int w, int h, int sx = 0, int sy = 0);

}  // namespace korvanne
