// The bottom panel's panes on Qt: the labels, boxes and button rows of the
// army, corps, division and extra panes, the order dialog and the reports
// viewer.  Each widget bears its component's name and only mirrors the
// models of operations/panes.h, order_dialog.h and reports_viewer.h; every
// click goes through the game's dispatcher (the dialogs' own buttons act
// inside the dialog's modal loop, as a message box's OK does).
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "operations/order_dialog.h"
#include "operations/panes.h"
#include "operations/reports_viewer.h"
#include "ui/pane_host.h"

#include <QSize>
#include <QString>
#include <functional>

class QColor;
class QFrame;
class QRect;
class QWidget;

namespace korvanne {

namespace controls {
class TLabel3D;
class TZK_GradientButton;
}

// The size a caption takes set at a pixel size and broken within a width
// (flags as for QFontMetrics::boundingRect); a font's metrics unless given.
using TextMeasure = std::function<QSize(int pixelSize, int width, int flags, const QString& text)>;
// Sets the label's font to the largest pixel size from largest down to
// smallest at which its caption fits its box, inside the room its shadow
// copies leave (the smallest when none does).
void FitLabelFont(controls::TLabel3D& label, int largest = 13, int smallest = 8, const TextMeasure& measure = {});

// The object name of the component's widget (tests find the widgets by it).
const char* PaneName(PaneId id);

class PanesView : public QObject, public PaneWindow, public PaneListener {
public:
    // Builds the panes' components inside the window's pane frames and
    // plugs the panes, the order dialog and the reports viewer into it.
    explicit PanesView(PaneHost& window);
    ~PanesView() override;

    Panes& model() { return *panes_; }
    // Mirrors the model on the widgets.
    void Refresh();

    // PaneWindow.
    void SetMapTarget(MapTarget mode, MapPointer pointer) override;
    void ShowMarchRouteOnce() override;
    void StartDeployPlacing() override;
    void DisableScrollHotspots() override;
    void EnableScrollHotspots() override;
    void RunOrderDialog(OrderDialog& dialog) override;

    // PaneListener.
    void PaneShown(BottomPanelMode mode) override;
    void ClearDisplayTexts() override;

    // The reports viewer for the army SelectedArmy, modal at its fixed place.
    int RunReportsViewer();

private:
    // Builds each pane inside its frame, as the window has them.
    void Build();
    void BuildArmyPane(QFrame* pane);
    void BuildCorpsPane(QFrame* pane);
    void BuildDivisionPane(QFrame* pane);
    void BuildExtraPane(QFrame* pane);
    // The window's pane frame of id with its ground in the colour; nullptr
    // when the window has none.
    QFrame* PaintedPane(PaneId id, const char* colour);
    // A button, a row or a value label of the component, bound to it.
    controls::TZK_GradientButton* BindButton(QWidget* parent, PaneId id, const char* caption, QRect r);
    QFrame* BindRow(QWidget* parent, PaneId id, QRect r);
    controls::TLabel3D* BindValue(QWidget* parent, PaneId id, QRect r, QColor face);
    // The widget is the component's from now on; it takes the component's
    // name.
    template <typename W>
    W* Bind(PaneId id, W* widget);
    // The component's widget: the panes' own, or the window's for its pane
    // frames and the battle panel's label; nullptr while none is built.
    QWidget* WidgetOf(PaneId id) const;
    // Posts a handler of the model to the dispatcher; the widgets follow.
    void Post(void (Panes::*handler)());

    PaneHost& w_;
    std::unique_ptr<Panes> panes_;
    std::array<QWidget*, kPaneIdCount> widgets_ = {};
};

}  // namespace korvanne
