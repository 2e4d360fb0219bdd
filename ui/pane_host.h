// What the parts of the program that fill the main window need of it: the
// panels its dialogs run in, the dialogs it runs, the panes' listener, and
// the narrow face the bottom panel's panes see of the window.
#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>
#include <iterator>

#include "engine/frontend.h"
#include "operations/panes.h"
#include "ui/dialog_frame.h"
#include "ui/frame_panel.h"
#include "ui/map_display.h"

namespace korvanne {

struct Game;

// The dialogs the window runs, each bound once by the part of the program
// that builds it.
enum class WindowDialog {
    SupplySource, HospitalTown, DepotToBurn, ListDepots, AttachToCorps, SupplyStatus, DivisionTransfer,
    GameSettings, ReportsViewer, Chat,
};
inline constexpr int kWindowDialogCount = 10;
static_assert(static_cast<int>(WindowDialog::Chat) + 1 == kWindowDialogCount);
// The dialog's name, as a fault names it.
const char* WindowDialogName(WindowDialog id);

// The bottom panel's panes, as their view binds them to the window.
class PaneListener {
public:
    virtual ~PaneListener() = default;
    // The pane of the mode is shown: it fills itself.
    virtual void PaneShown(BottomPanelMode mode) = 0;
    // The extra pane's texts cleared.
    virtual void ClearDisplayTexts() = 0;
};

// The panes of a window whose panes' view is not bound (a window of the
// tests, or one before its view is built): the window shows the bare pane
// frames, and there are no texts to clear.
class NoPanes : public PaneListener {
public:
    void PaneShown(BottomPanelMode) override {}
    void ClearDisplayTexts() override {}
};

// The main window as the bottom panel's panes see it.
class PaneHost {
public:
    virtual ~PaneHost() = default;
    virtual Game& game() = 0;
    virtual MapDisplay& display() = 0;
    // The window as the map's rules talk to it.
    virtual MapWindowPort& MapPort() = 0;
    // The window itself: the panes' view lives and goes with it, and its
    // closing ends an open order dialog.
    virtual QWidget* HostWidget() = 0;
    // The window's own widget for a pane id (the pane frames and the battle
    // panel's type label); nullptr for the panes' own components.
    virtual QWidget* PaneFrame(PaneId id) const = 0;
    // Posts an event of the player to the game's dispatcher.
    virtual void Post(std::function<void()> event) = 0;
    // Binds the panes' view; nullptr binds NoPanes again.
    virtual void BindPanes(PaneListener* panes) = 0;
    virtual void BindDialog(WindowDialog id, std::function<int()> run) = 0;
    // Runs the panel modally over the dimmed map; its result.
    virtual int RunFramedDialog(DialogForm form, FramePanel* panel) = 0;
    virtual void EnableScrollHotspots() = 0;
    virtual void DisableScrollHotspots() = 0;
};

}  // namespace korvanne
