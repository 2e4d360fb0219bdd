/*
 * Hands a panel's result to its done callback, and offers a key to the default button before the
 * plain widget handling gets it.
 */
#include "ui/frame_panel.h"

#include <QKeyEvent>

#include "controls/buttons.h"

namespace korvanne {

void FramePanel::Finish(int result) {
    if (done) done(result);
}

void FramePanel::SetDefaultButton(controls::TZK_basebutton* button) { defaultButton_ = button; }

void FramePanel::keyPressEvent(QKeyEvent* e) {
    if (defaultButton_ && controls::PressDefaultButton(*e, defaultButton_)) return;
    QWidget::keyPressEvent(e);
}

}  // namespace korvanne
