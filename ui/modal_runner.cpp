// The modal runner of the main window: a dialog's panel over the dimmed
// map, inside the window, with a nested event loop; what the player does
// meanwhile waits in the dispatcher's queue, but for the pointer's hex on
// the status bar, which follows the pointer over the map beside the dialog.
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "ui/main_window.h"

namespace korvanne {

namespace {

// Covers the whole window while a dialog is open: no click reaches the
// window beneath it; only the pointer's place goes on, to the status bar.
class ModalOverlay : public QWidget {
public:
    explicit ModalOverlay(KorvanneWindow* parent) : QWidget(parent), window_(parent) {
        setGeometry(parent->rect());
        setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        e->accept();
        window_->PointerUnderDialog(mapTo(window_, e->position().toPoint()));
    }

private:
    KorvanneWindow* window_;
};

}  // namespace

QImage DimmedCopy(const QImage& backBuffer, int w, int h, int sx, int sy) {
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        p.drawImage(QPoint(0, 0), backBuffer, QRect(sx, sy, w, h));
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = (y % 2 == 0) ? 1 : 0; x < w; x += 2) line[x] = qRgb(0, 0, 0);
    }
    return out;
}

QPixmap KorvanneWindow::DimmedBackdrop(int w, int h, int x, int y) const {
    // The map that lies under the dialog: the dialog stands at (x, y) of the
    // window, the map view at (0, 38).
    return QPixmap::fromImage(DimmedCopy(back_, w, h, std::max(0, x), std::max(0, y - 38)));
}

int KorvanneWindow::RunFramedDialog(DialogForm form, FramePanel* panel) {
    // The dialog stands over the map as it is now.
    FlushRepaint();
    const DialogFrame* frame = &FrameOf(form);
    if (frame->backdrop && !panel->Backdrop()) {
        delete panel;
        throw std::logic_error(std::string("The dialog ") + frame->name + " has no backdrop for the map");
    }
    int x = 2, y = 59;
    DialogPosition(*frame, x, y);
    const bool switchOff = frame->scrolling != EdgeScrollRule::Unchanged;
    const bool wasOn = hotspotsOn_;
    if (switchOff) DisableScrollHotspots();

    auto* overlay = new ModalOverlay(this);
    overlay->setObjectName(QStringLiteral("ModalOverlay"));
    panel->setParent(overlay);
    panel->move(x, y);
    if (frame->backdrop) {
        // The dimmed map sits behind the dialog's own components.
        // A box grown to hold its whole text has its backdrop grown with it.
        const QSize back = panel->Backdrop()->size();
        panel->Backdrop()->setPixmap(DimmedBackdrop(std::max(frame->backWidth, back.width()),
                                                    std::max(frame->backHeight, back.height()), x, y));
    }
    overlay->show();
    panel->show();
    overlay->raise();
    panel->setFocus();

    QEventLoop loop;
    int result = 0;
    bool finished = false;
    panel->done = [&](int r) {
        if (finished) return;
        finished = true;
        result = r;
        loop.quit();
    };
    openPanels_.emplace_back(panel);
    if (!finished) loop.exec();
    openPanels_.pop_back();
    panel->done = nullptr;
    overlay->hide();
    overlay->deleteLater();
    if (switchOff && wasOn && !closing_) EnableScrollHotspots();
    return result;
}

}  // namespace korvanne
