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
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls/hotspot.h"
#include "controls/tick_source.h"
#include "engine/game.h"
#include "ui/art.h"
#include "ui/dialog_frame.h"
#include "ui/map_display.h"
#include "ui/map_input.h"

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

// A dialog's panel inside the main window: it ends with Finish(result).
class FramePanel : public QWidget {
public:
    explicit FramePanel(QWidget* parent = nullptr) : QWidget(parent) {}
    void Finish(int result);
    std::function<void(int)> done;
};

class KorvanneWindow : public QWidget, public MapWindowPort {
public:
    KorvanneWindow(Game& g, QtFrontend& frontend, QtScheduler& scheduler, const QString& dataDir);
    ~KorvanneWindow() override;

    Game& game() { return g_; }
    MapDisplay& display() { return d_; }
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
    void Post(std::function<void()> event);

    // MapWindowPort.
    void Pause(int ms) override;
    void ShowPane(int mode) override;
    void SetLocation(std::string_view text) override;
    void SetTerraTxt(std::string_view text) override;
    void SetMapCursor(int shape) override;
    void CloseWindow() override;
    bool ChooseFormation(int kind, int& x, int& y) override;

    // The front end's outputs.
    void SetLabelText(const char* name, std::string_view latin1);
    void SetControlShown(const char* name, bool shown);
    void SetControlEnabled(const char* name, bool enabled);
    void SetProgress(int value);

    // The boxes of every subsystem.
    void ShowGameMessage(std::string_view text);
    void ShowAnnouncement(std::string_view text);
    bool AskYesNo(std::string_view question);
    void ShowVictoryScreen();

    // Runs a dialog's panel modally over the dimmed map, placed by its
    // frame (by the form name); returns its result.  The panel is deleted
    // when it closes.
    int RunFramedDialog(const char* formName, FramePanel* panel);
    // The dialogs of later issues register here under the names RunDialog
    // asks for.
    void RegisterDialog(const std::string& name, std::function<int()> run);
    int RunRegisteredDialog(std::string_view name);
    // How many modal panels are open now.
    int ModalDepth() const { return modalDepth_; }
    // How many times the map was composed.
    long Repaints() const { return repaints_; }

    // The four screen-edge hotspots.
    void EnableScrollHotspots();
    void DisableScrollHotspots();
    bool HotspotsOn() const { return hotspotsOn_; }
    // The rectangle of a screen-edge hotspot (an Edge), in screen coordinates.
    controls::EdgeRect HotspotRect(int edge) const;

    // The first showing of the window runs the game's own part once.
    bool FirstShown() const { return firstShown_; }
    bool Closing() const { return closing_; }

    // The length of one announcement tick (1000 ms; tests shorten it), and
    // where its wait comes from (a Qt timer unless set).
    int announcementTickMs = 1000;
    std::function<std::unique_ptr<controls::TickSource>()> tickSources;

    // The panes of a later issue fill themselves when the mode changes.
    std::function<void(int)> paneListener;
    // The extra pane's texts cleared (the panes' issue fills this).
    std::function<void()> clearDisplayTexts;

    // The toolbar of the Deployment Phase, and of the Orders Phase after it.
    void ShowDeploymentToolbar();
    void ShowOrdersToolbar();

    // A key for the map, as the window's key filter hands it on.
    void PostKey(GameKey key);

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
    void BuildHotspots();
    void PlaceHotspots();
    void ToolbarClick(int button);
    // The repaint and the progress wait for the end of the running event.
    void FlushAfterEvent();
    QPixmap DimmedBackdrop(int w, int h, int x, int y) const;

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
    std::unique_ptr<controls::TZK_Hotspot> hotspots_[4];
    bool hotspotQueued_[4] = {};
    bool hotspotsOn_ = false;
    bool moveQueued_ = false;
    bool formMoveQueued_ = false;
    int modalDepth_ = 0;
    long repaints_ = 0;
    bool firstShown_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::map<std::string, std::function<int()>> dialogs_;
    std::map<std::string, QImage> toolbarPictures_;   // as drawn when on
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
