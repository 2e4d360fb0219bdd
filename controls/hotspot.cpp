/*
 * Watches the pointer from a timer and turns its positions into inside, enter and leave events for
 * a rectangle. Each tick compares the position just read with the one kept from the tick before,
 * then stores a fresh reading. Positions come from a replaceable source; the default asks Qt for
 * the global position, or on Wayland uses the last mouse move seen by an application-wide event
 * filter.
 */
#include "controls/hotspot.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace korvanne::controls {

// For a frame at 0, 0 of 1024 x 768 the right strip runs from 1016 to 1025; as the edges
// themselves do not count, x from 1017 to 1024 is inside, which takes in the last window pixel,
// 1023, and the one beyond.
std::array<EdgeRect, 4> WindowEdgeStrips(const QRect& frame) {
    const int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    std::array<EdgeRect, 4> s;
    s[kTopStrip] = {x - 2, y - 2, x + 967, y + 8};
    s[kLeftStrip] = {x - 2, y - 2, x + 8, y + 650};
    s[kBottomStrip] = {x - 2, y + h - 8, x + 1019, y + h + 1};
    s[kRightStrip] = {x + w - 8, y - 2, x + w + 1, y + 650};
    return s;
}

PointerTracker::PointerTracker(QWidget* window) : QObject(window), window_(window) {
    // The moves over the window's children reach the filter through the
    // application; only the window's own are kept.
    if (qApp) qApp->installEventFilter(this);
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseMove && widget && window_ && widget->window() == window_) {
        auto* me = static_cast<QMouseEvent*>(event);
        last_ = me->globalPosition().toPoint();
    }
    // The event is only observed here and goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

PointerSource DefaultPointerSource(QPointer<PointerTracker> tracker) {
    return [tracker]() -> std::optional<QPoint> {
        const bool noGlobal = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        if (noGlobal) {
            if (tracker) return tracker->Last();
            return std::nullopt;
        }
        return QCursor::pos();
    };
}

ButtonSource DefaultButtonSource() {
    return [] { return QGuiApplication::mouseButtons(); };
}

TZK_Hotspot::TZK_Hotspot(QWidget* owner, PointerSource pointer, std::unique_ptr<TickSource> ticks)
    : owner_(owner), pointer_(std::move(pointer)), timer_(std::move(ticks)) {
    if (!pointer_) {
        // Where the platform gives no global position, the owner's window
        // tells where the mouse last moved.
        QPointer<PointerTracker> tracker;
        // The window owns the tracker as its child, so the source holds it by a QPointer, which
        // turns null when the window goes.
        if (owner) tracker = new PointerTracker(owner->window());
        pointer_ = DefaultPointerSource(tracker);
    }
    timer_.SetInterval(55);
    timer_.SetThreadPriority(ThreadPriority::Idle);
    timer_.SetEnabled(false);
    timer_.SetOnTimer([this](TZK_Timer&) { TimerTick(); });
}

TZK_Hotspot::~TZK_Hotspot() {
    *alive_ = false;
    timer_.SetEnabled(false);
}

void TZK_Hotspot::SetRect(const EdgeRect& r) {
    RectLeft = r.left;
    RectTop = r.top;
    RectRight = r.right;
    RectBottom = r.bottom;
}

void TZK_Hotspot::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    timer_.SetEnabled(value);
}

void TZK_Hotspot::SetInterval(int value) {
    if (value == interval_) return;
    // The timer is stopped while the setting changes, then runs again only if the hotspot is
    // active.
    timer_.SetEnabled(false);
    timer_.SetInterval(value < 0 ? 0u : static_cast<unsigned>(value));
    interval_ = value;
    timer_.SetEnabled(active_);
}

void TZK_Hotspot::SetThreadPriority(ThreadPriority value) {
    if (value == priority_) return;
    timer_.SetEnabled(false);
    timer_.SetThreadPriority(value);
    priority_ = value;
    timer_.SetEnabled(active_);
}

std::optional<QPoint> TZK_Hotspot::ReadPointer() const {
    std::optional<QPoint> p = pointer_();
    if (p && Area == HotSpotArea::Client && owner_) *p = owner_->mapFromGlobal(*p);
    return p;
}

void TZK_Hotspot::TimerTick() {
    if (!active_) return;
    const std::optional<QPoint> read = ReadPointer();
    if (!read) return;  // nowhere known: no event, the previous position stays
    const QPoint p = *read;
    // A handler may destroy the hotspot; this local copy of the flag outlives it, and the
    // destructor sets it to false, so the checks below stop before a member is touched.
    std::shared_ptr<bool> alive = alive_;
    // Worked out from the current rectangle, not remembered, so a rectangle changed between ticks
    // is applied to the previous position too. The starting position -1, -1 lies outside the
    // default rectangle, so a first reading inside it raises OnEnter, after OnInHotspot.
    const bool wasInside = PointInHotspot(previous_);
    if (PointInHotspot(p)) {
        if (OnInHotspot) OnInHotspot(p);
        if (!*alive) return;
        if (!wasInside && OnEnter) OnEnter(p);
    } else if (wasInside && OnLeave) {
        OnLeave(p);
    }
    if (!*alive) return;
    // Read again: the handlers may have taken time, or moved the pointer.
    if (const std::optional<QPoint> again = ReadPointer()) previous_ = *again;
}

}  // namespace korvanne::controls
