// A dialog's panel inside the main window, as the modal runner runs it over
// the dimmed map: it ends with Finish(result), may carry the label that
// shows the map behind it, and may name its one button.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;

namespace korvanne::controls {
class TZK_basebutton;
}

namespace korvanne {

class FramePanel : public QWidget {
public:
    explicit FramePanel(QWidget* parent = nullptr) : QWidget(parent) {}
    void Finish(int result);
    std::function<void(int)> done;
    // The label behind the panel's components that shows the dimmed map
    // (a form framed with a backdrop has one).
    void SetBackdrop(QLabel* back) { backdrop_ = back; }
    QLabel* Backdrop() const { return backdrop_; }
    // The box's one button, which Return, Enter and Space press when the
    // control with the keyboard lets them pass (a list keeps its Space, a
    // check box its own); a panel without one lets them pass on.
    void SetDefaultButton(controls::TZK_basebutton* button);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* backdrop_ = nullptr;
    QPointer<controls::TZK_basebutton> defaultButton_;
};

}  // namespace korvanne
