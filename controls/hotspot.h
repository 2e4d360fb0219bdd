// The screen-edge hotspot: polls the pointer with its own timer and raises
// OnInHotspot at every tick while the pointer is inside its rectangle,
// OnEnter when it has just come in and OnLeave when it has just gone out.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "controls/timer.h"

namespace korvanne::controls {

enum class HotSpotArea { Client, Screen };

// A rectangle by its four edges, as the hotspot keeps it.
struct EdgeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const EdgeRect&) const = default;
};

// Strictly inside: left < x < right and top < y < bottom.
inline bool PointInEdgeRect(const EdgeRect& r, QPoint p) {
    return r.left < p.x() && p.x() < r.right && r.top < p.y() && p.y() < r.bottom;
}

// The four scrolling strips of the main window, in screen coordinates, for
// a window whose outer frame is the given rectangle: top, left, bottom,
// right.  Each strip keeps the width and length of the design (8 pixels
// deep; the top strip 967 long, the side strips 650, the bottom 1019), is
// placed relative to the window, and reaches one pixel past each outer edge
// of the window, so that the window's own edge pixels and the first pixel
// beyond them are strictly inside: a pointer held against the screen's edge
// scrolls wherever the window stands.
std::array<EdgeRect, 4> WindowEdgeStrips(const QRect& frame);
enum EdgeStrip { kTopStrip = 0, kLeftStrip = 1, kBottomStrip = 2, kRightStrip = 3 };

// Where the pointer is, in screen coordinates; nullopt when the platform
// cannot tell.
using PointerSource = std::function<std::optional<QPoint>()>;

// Which mouse buttons are held now.
using ButtonSource = std::function<Qt::MouseButtons()>;
// The buttons the application knows to be held.
ButtonSource DefaultButtonSource();

// Keeps the last global position of the mouse-move events of a window and
// its children: the pointer where the platform gives no global position.
class PointerTracker : public QObject {
public:
    explicit PointerTracker(QWidget* window);
    std::optional<QPoint> Last() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::optional<QPoint> last_;
};

// QCursor::pos where the platform knows the global pointer position; on a
// platform that does not (Wayland outside the window) the tracker's last
// mouse-move position.  The tracker may be null.
PointerSource DefaultPointerSource(QPointer<PointerTracker> tracker = {});

class TZK_Hotspot {
public:
    using Event = std::function<void(QPoint)>;

    // Rectangle 0, 0, 100, 100 in screen coordinates, inactive, polling every
    // 55 ms at idle priority.  The owner converts to client coordinates
    // (Area Client) and may be null; without a pointer source the default
    // is taken, with a tracker on the owner's window; without a tick source
    // the timer waits with a QTimer.
    explicit TZK_Hotspot(QWidget* owner = nullptr, PointerSource pointer = nullptr,
                         std::unique_ptr<TickSource> ticks = nullptr);
    ~TZK_Hotspot();

    int RectLeft = 0, RectTop = 0, RectRight = 100, RectBottom = 100;
    HotSpotArea Area = HotSpotArea::Screen;
    Event OnInHotspot, OnEnter, OnLeave;

    void SetRect(const EdgeRect& r);
    EdgeRect Rect() const { return {RectLeft, RectTop, RectRight, RectBottom}; }

    bool Active() const { return active_; }
    void SetActive(bool value);
    int Interval() const { return interval_; }
    void SetInterval(int value);
    ThreadPriority Priority() const { return priority_; }
    void SetThreadPriority(ThreadPriority value);

    bool PointInHotspot(QPoint p) const { return PointInEdgeRect(Rect(), p); }
    QPoint PreviousPosition() const { return previous_; }

    // One poll of the pointer, as the timer runs it.
    void TimerTick();

private:
    std::optional<QPoint> ReadPointer() const;

    QPointer<QWidget> owner_;
    PointerSource pointer_;
    TZK_Timer timer_;
    bool active_ = false;
    int interval_ = 55;
    ThreadPriority priority_ = ThreadPriority::Idle;
    QPoint previous_{-1, -1};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvanne::controls
