#include "controls/dialogs.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QPixmap>

#include "controls/text.h"

namespace korvanne::controls {

void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The box wraps its text at half the screen's width at most, and never
    // narrower than 300 pixels on a screen of 600 or more: a word wider than
    // that may break where its line ends.
    box.setText(BreakableWords(text, QFontMetrics(box.font()), 300));
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QCursor PointerShape(const QImage& picture, QPoint hotSpot, QColor transparent) {
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFFu;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFFu) == key) img.setPixel(x, y, 0);
    return QCursor(QPixmap::fromImage(img), hotSpot.x(), hotSpot.y());
}

}  // namespace korvanne::controls
