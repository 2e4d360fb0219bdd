#include "ui/text_effects.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace korvanne {

void CastNavyShadow(QWidget* label) {
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(QColor(0, 0, 128));
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    label->setGraphicsEffect(shadow);
}

}  // namespace korvanne
