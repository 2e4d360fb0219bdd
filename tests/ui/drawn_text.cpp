/*
 * Finds out what text a widget draws by letting it paint into a device that keeps no pixels.
 * TextDrawnBy renders the widget once into a RecordingDevice, whose engine stores each text item
 * the painter passes it and discards shapes and images. SeenLetters then joins such runs in the
 * order they were painted.
 */
#include "tests/ui/drawn_text.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

namespace korvanne::testing {

namespace {

// Writes down each run of text; draws nothing.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps the painter from emulating missing ones, which could turn text
    // into other drawing calls.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // The point is on the baseline, so the box starts one ascent above it: baseline 20, ascent
        // 12 and descent 4 give 8 to 24.
        const QRectF line(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // The item's position comes untransformed; mapping it here puts runs of offset children in
        // the same coordinates.
        runs.push_back({item.text(), painter()->combinedTransform().mapRect(line)});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> runs;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<DrawnText>& runs() { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            // 25.4 mm per inch at 96 dpi, in whole numbers: 1015 pixels give 268 mm.
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmNumColors: return 1 << 24;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            // The ratio 1 again in Qt's fixed-point scale; the two must agree.
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    QSize size_;
    // Mutable because the const paintEngine() must hand out a non-const engine.
    mutable RecordingEngine engine_;
};

}  // namespace

std::vector<DrawnText> TextDrawnBy(QWidget* widget) {
    RecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    // Copies the runs out before the device, which owns them, is destroyed.
    return device.runs();
}

QString SeenLetters(const std::vector<DrawnText>& runs) {
    QString out;
    // The zero-width space needs its own test, as isSpace() does not count it.
    for (const DrawnText& r : runs)
        for (const QChar c : r.text)
            if (!c.isSpace() && c != QChar(0x200B)) out += c;
    return out;
}

}  // namespace korvanne::testing
