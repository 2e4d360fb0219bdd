// NetPlay's chat: the line sent, and the line received into the log.
#include "net/netplay.h"

#include "net/wire.h"


namespace korvanne::net {

void NetPlay::SendChat(std::string_view text) {
    const std::string line = Utf8ToLatin1(text).substr(0, 40);
    const Bytes m = EncodeChatLine(line);
    Send(m);
    // The own copy goes through this machine's receiver, as the peer's does.
    if (session_.IsOpen()) session_.SendToSelf(m);
}

void NetPlay::OnChatLine(const std::string& player, const ChatLineMsg& m) {
    // Plain text only: the line is shown as it is, never as rich text, and
    // stays one line: a control character (a line break among them) is
    // shown as \xNN, so that no text can start a line of its own.
    Log(player + ">    " + Latin1ToUtf8(ControlCharactersShown(m.text)));
    ShowChat();
}

}  // namespace korvanne::net
