/*
 * Passes the chat window's typed text to the network game, which keeps the log.
 */
#include "net/chat_window.h"

namespace korvanne::net {

ChatWindow::ChatWindow(NetPlay& net, bool isHost) : net_(net) {
    if (isHost) net_.AddChatLogLine("The game has begun.");
}

void ChatWindow::SendMessageBtnClick() {
    net_.SendChat(messageEdit);
    messageEdit.clear();
}

}  // namespace korvanne::net
