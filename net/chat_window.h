// The chat window ("Chat") as a model without a window: its log (MsgLog),
// its one-line edit (MessageEdit) and "Send Message".  The log holds plain
// text only: a window shows each line as it is, never as rich text.
#pragma once

#include <string>
#include <vector>

#include "net/netplay.h"

namespace korvanne::net {

class ChatWindow {
public:
    // The window is made once the game is connected; on the host the log
    // begins with "The game has begun.".
    ChatWindow(NetPlay& net, bool isHost);

    // "Send Message": the edit's text goes to both machines' logs, and the
    // edit is cleared.
    void SendMessageBtnClick();
    // "Open Chat" on the main window.
    void Show() { net_.ShowChat(); }

    std::string caption = "Chat";
    std::string sendCaption = "Send Message";
    std::string messageEdit;   // MessageEdit
    const std::vector<std::string>& MsgLog() const { return net_.ChatLog(); }
    bool Shown() const { return net_.ChatShown(); }

private:
    NetPlay& net_;
};

}  // namespace korvanne::net
