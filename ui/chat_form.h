// The chat window "Chat" on Qt: the window of net::ChatWindow.  Made once,
// when the network game is connected, and shown by "Open Chat" or by a line
// that arrives.  The log is plain text: every line is shown as it is typed,
// never as rich text.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>

#include "engine/game.h"
#include "net/chat_window.h"

class QLineEdit;
class QPlainTextEdit;

namespace korvanne {

namespace controls {
class TZK_GradientButton;
}

class ChatForm : public QWidget {
    Q_OBJECT
public:
    ChatForm(Game& g, net::NetPlay& net, bool isHost, QWidget* parent = nullptr);
    ~ChatForm() override;

    net::ChatWindow& Model() { return m_; }
    // The log takes the lines it does not show yet; shown, the window comes
    // to the front.
    void Refresh(bool show);
    // "Open Chat".
    void Open();
    // The main window, under which the chat window first opens.
    void SetAnchor(QWidget* w) { anchor_ = w; }

private:
    Game& g_;
    net::NetPlay& net_;
    net::ChatWindow m_;
    QPlainTextEdit* log_ = nullptr;
    QLineEdit* edit_ = nullptr;
    controls::TZK_GradientButton* send_ = nullptr;
    std::size_t shownLines_ = 0;
    QPointer<QWidget> anchor_;
    bool placed_ = false;
};

}  // namespace korvanne
