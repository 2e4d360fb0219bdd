// The start-up dialog's window TOptions (812 x 596), bound to the start-up
// dialog's model: each click goes through the game's dispatcher to the
// model, and the view then mirrors the model.  A click that would change
// nothing (Qt clicks an already checked radio again) does nothing.
#pragma once

#include <QWidget>

#include "engine/setup.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace korvanne {

namespace controls {
class TZK_basebutton;
}

class QtFrontend;

class StartUpWindow : public QWidget {
public:
    StartUpWindow(Game& g, StartUpDialog& model, QWidget* parent = nullptr);

    // Shows the window and runs it until "Commence" closes the model or the
    // player closes the window.  False when the player closed it.
    bool Run();
    // Makes every button show what the model says.
    void Sync();
    bool ClosedByPlayer() const { return closedByPlayer_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QRadioButton* Radio(QWidget* parent, const char* name, const char* caption, int x, int y,
                        QButtonGroup* group);
    void Bind(QAbstractButton* b, std::function<bool()> changes, std::function<void()> act);
    static void ShowChecked(QButtonGroup* group, QAbstractButton* checked);

    Game& g_;
    StartUpDialog& m_;
    QButtonGroup* scenarios_ = nullptr;
    QButtonGroup* frenchFog_ = nullptr;
    QButtonGroup* prussianFog_ = nullptr;
    QButtonGroup* sides_ = nullptr;
    QRadioButton* scenButtons_[6] = {};   // by choice 1..5
    QRadioButton* frenchButtons_[4] = {}; // by fog 1..3
    QRadioButton* prussianButtons_[4] = {};
    QRadioButton* sideButtons_[5] = {};   // by button number 1..4
    QCheckBox* boxes_[kOptionBoxes] = {};
    controls::TZK_basebutton* commence_ = nullptr;
    bool closedByPlayer_ = false;
    bool done_ = false;
};

// How the program's start-up ended.
enum class StartUpEnd { Ready, Closed, EndProgram };

// The program's start-up: the start-up dialog's window, shown again and
// again until a game is set up or loaded; after a start refused in a box
// it opens with every choice the player had made.  Closed when the player
// closed it; EndProgram when a network game's connection was not made.
StartUpEnd RunStartUpWindow(Game& g, QtFrontend& frontend);

}  // namespace korvanne
