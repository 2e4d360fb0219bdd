// Small platform helpers the windows use: the modal message box and Yes/No
// question, and pointer shapes made from pictures.
#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

class QWidget;

namespace korvanne::controls {

// A modal box with the plain text and the button OK, which Return, Enter
// and Space press; a long name or path in the text wraps inside the box,
// which is as tall as its text.
void ShowMessage(QWidget* parent, const QString& title, const QString& text);

// A modal box with the plain-text question and the buttons Yes and No;
// true for Yes.
bool AskYesNo(QWidget* parent, const QString& title, const QString& question);

// A pointer shape from a picture whose pixels of the transparent colour
// are clear; the hot spot is the pixel that points.
QCursor PointerShape(const QImage& picture, QPoint hotSpot, QColor transparent);

}  // namespace korvanne::controls
