// The connection dialog ("Config") as a model without a window: the
// provider list, the TCP/IP page with its one field "Host address", the
// session list and name, and the Host, Join and Exit buttons, working on
// the game's session.  The dialog's window binds its components (by these
// names) to the fields below and forwards its events; the model never draws.
//
// The TCP/IP page holds one field, "Host address" (host or host:port), since
// a TCP guest must be told where the host is; left empty it means this
// machine, and on the host it may name the port to listen on.  There is no
// modem page: this game offers TCP/IP only.  Host and Join stay disabled
// while the session name is empty.
#pragma once

#include <string>
#include <vector>

#include "net/session.h"

namespace korvanne::net {

inline constexpr const char* kIpTextAtFirst = "IP Address :  ";
inline constexpr const char* kOperationAborted = "Operation aborted";
inline constexpr const char* kHostAddressLabel = "Host address";

// The notebook's pages.
enum class ProviderPage { Default, TCPIP };

// The dialog's Tag as the start-up reads it when the dialog has closed.
enum class ConnectionTag { None = 0, SessionOpened = 1 };

class ConnectionDialog {
public:
    // isHost: this machine hosts ("Host" is the button it may show).
    ConnectionDialog(Session& session, bool isHost);

    void FormShow();
    void ProviderListChange(int index);
    void ConnectButtonClick();          // TCPIPConnectButton and OtherConnectButton
    void SessionListBoxClick(int index);
    void SessionNameEditChange(const std::string& text);
    void HostAddressEditChange(const std::string& text);
    void HostButtonClick();
    void JoinButtonClick();
    void Button1Click();                // "Exit", after hosting
    void CloseButtonClick();            // the window's own close button

    // What the window shows.
    std::string caption = "Config";
    std::vector<std::string> providerList;     // ProviderList
    int providerIndex = -1;
    ProviderPage page = ProviderPage::Default;
    std::string hostAddress;                   // HostAddressEdit, "Host address"
    std::vector<std::string> sessionList;      // SessionListBox
    bool sessionListEnabled = false, sessionListWhite = false;
    std::string sessionName;                   // SessionNameEdit
    bool sessionNameEnabled = false, sessionNameWhite = false;
    bool joinShown = false, joinEnabled = false;   // JoinButton
    bool hostShown = false, hostEnabled = false;   // HostButton
    bool exitShown = false;                        // Button1
    std::string ipText = kIpTextAtFirst;           // IPText
    std::string errorText;                         // why the last Connect, Host or Join failed
    bool busy = false;                             // the hourglass cursor
    bool closed = false;
    ConnectionTag tag = ConnectionTag::None;      // SessionOpened once hosted or joined

private:
    void ListSessions();
    void UpdateButtons();

    Session& session_;
    bool isHost_;
    bool listed_ = false;   // Connect has run for the chosen provider
};

}  // namespace korvanne::net
