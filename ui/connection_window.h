// The connection dialog "Config" on Qt: the window of net::ConnectionDialog.
// Every click and edit goes through the game's dispatcher to the model, and
// the components then show what the model holds.  The dialog is modal and
// runs until the model closes it: after "Join", after "Exit" once hosted, or
// by the window's close button (which leaves Tag at 0).
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "engine/game.h"
#include "net/connection_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace korvanne {

namespace controls {
class TLabel3D;
}

class ConnectionWindow : public QDialog {
    Q_OBJECT
public:
    ConnectionWindow(Game& g, net::ConnectionDialog& model, QWidget* parent = nullptr);

    // Shows the dialog modally; true when a session was hosted or joined.
    bool Run();
    // The dialog's first showing without its modal loop (Run calls it).
    void Start();
    // The components take the model's state.
    void Sync();

    // Where a failed search, host or join is told (a message box unless a
    // test puts something else here).
    std::function<void(const std::string&)> showError;

protected:
    void reject() override;

private:
    // Hands one model step to the dispatcher; the components follow it.
    void Act(std::function<void()> step, bool hourglass = false);
    QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h);
    QLabel* Caption(QWidget* parent, const char* name, const char* text, int x, int y);

    Game& g_;
    net::ConnectionDialog& m_;
    QComboBox* providers_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* hostAddress_ = nullptr;
    QPushButton* tcpConnect_ = nullptr;
    QPushButton* otherConnect_ = nullptr;
    QListWidget* sessions_ = nullptr;
    QLineEdit* sessionName_ = nullptr;
    QPushButton* join_ = nullptr;
    QPushButton* host_ = nullptr;
    QPushButton* exit_ = nullptr;
    controls::TLabel3D* ipText_ = nullptr;
    bool finished_ = false;
};

}  // namespace korvanne
