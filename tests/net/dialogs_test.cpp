// The connection dialog's and the chat window's rules, without windows.
#include <gtest/gtest.h>

#include "net/chat_window.h"
#include "net/connection_dialog.h"
#include "net/loopback_session.h"
#include "net/tcp_session.h"
#include "tests/net/net_fixture.h"
#include "tests/support/fixtures.h"

namespace korvanne::net {
namespace {

// Follows one hosting dialog through its states in order: nothing connected, connected with no
// name, named, session open, closed. Each block of checks relies on the clicks before it, so a
// step can't be moved or dropped alone.
TEST(ConnectionDialog, HostingShowsTheAddressForThePrussianPlayer) {
    LoopbackLink link;
    ConnectionDialog d(link.A(), true);
    d.FormShow();
    EXPECT_EQ(d.caption, "Config");
    // The loopback link offers a single provider, which is why index 0 is already chosen without a
    // click.
    ASSERT_EQ(d.providerList.size(), 1u);
    EXPECT_EQ(d.providerIndex, 0);
    EXPECT_EQ(d.ipText, "IP Address :  ");
    EXPECT_FALSE(d.hostShown);
    EXPECT_FALSE(d.sessionNameEnabled);
    d.ConnectButtonClick();
    EXPECT_TRUE(d.sessionNameEnabled);
    EXPECT_TRUE(d.sessionNameWhite);
    EXPECT_FALSE(d.sessionListEnabled);   // nothing to list: grey
    // Host stays disabled while the session name is empty.
    d.SessionNameEditChange("");
    EXPECT_TRUE(d.hostShown);
    EXPECT_FALSE(d.hostEnabled);
    EXPECT_FALSE(d.joinShown);
    // A click on the disabled button must change nothing: the tag stays None, so no session is
    // opened under an empty name.
    d.HostButtonClick();
    EXPECT_EQ(d.tag, ConnectionTag::None);
    d.SessionNameEditChange("Jena 1806");
    EXPECT_TRUE(d.hostEnabled);
    d.HostButtonClick();
    EXPECT_EQ(d.tag, ConnectionTag::SessionOpened);
    // The expected text is built from LocalHostIP() at run time, so the test holds on a machine
    // with any address.
    EXPECT_EQ(d.ipText, " IP : " + LocalHostIP() + "  (Send to Prussian player)");
    EXPECT_FALSE(d.hostShown);
    EXPECT_TRUE(d.exitShown);
    // Opening the session leaves the dialog up, with the address on show for the player to pass
    // on; it takes a separate click to close it.
    EXPECT_FALSE(d.closed);
    d.Button1Click();
    EXPECT_TRUE(d.closed);
}

TEST(ConnectionDialog, JoiningListsTheHostsSession) {
    LoopbackLink link;
    ConnectionDialog guest(link.B(), false);
    guest.FormShow();
    guest.ConnectButtonClick();
    // No session yet: Join stays disabled and the list grey.
    EXPECT_TRUE(guest.sessionList.empty());
    EXPECT_FALSE(guest.sessionListEnabled);
    guest.SessionNameEditChange("Korvanne");
    EXPECT_TRUE(guest.joinShown);
    EXPECT_FALSE(guest.joinEnabled);
    EXPECT_FALSE(guest.hostShown);

    // The host's end is opened directly on the link, without a second dialog, so that only the
    // guest's dialog is under test.
    ASSERT_TRUE(link.A().Host("Korvanne", "France"));
    // Empties the name typed above; otherwise Join could be enabled by that text and not by the
    // click on the list.
    guest.SessionNameEditChange("");
    guest.ConnectButtonClick();
    EXPECT_EQ(guest.sessionList, std::vector<std::string>{"Korvanne"});
    EXPECT_TRUE(guest.sessionListEnabled && guest.sessionListWhite);
    EXPECT_FALSE(guest.joinEnabled);   // no name yet
    guest.SessionListBoxClick(0);
    EXPECT_EQ(guest.sessionName, "Korvanne");
    EXPECT_TRUE(guest.joinEnabled);
    guest.JoinButtonClick();
    EXPECT_EQ(guest.tag, ConnectionTag::SessionOpened);
    // Unlike hosting, a successful join closes the dialog at once, and the address line stays
    // empty.
    EXPECT_TRUE(guest.closed);
    EXPECT_EQ(guest.ipText, "");
}

TEST(ConnectionDialog, AFailedJoinKeepsTheDialogOpen) {
    LoopbackLink link;
    // The two identities differ in their first field alone, so that difference by itself has to
    // make the join fail.
    ScenarioIdentity jena{"Jena", 1, 1}, other{"1806", 1, 1};
    link.A().SetIdentity(jena);
    link.B().SetIdentity(other);
    ASSERT_TRUE(link.A().Host("Korvanne", "France"));
    ConnectionDialog guest(link.B(), false);
    guest.FormShow();
    guest.ConnectButtonClick();
    guest.SessionListBoxClick(0);
    guest.JoinButtonClick();
    EXPECT_EQ(guest.tag, ConnectionTag::None);
    EXPECT_FALSE(guest.closed);
    EXPECT_NE(guest.errorText.find("scenario"), std::string::npos) << guest.errorText;
    guest.CloseButtonClick();
    EXPECT_TRUE(guest.closed);
    // Closing by hand after the failure keeps the tag at None, which tells this ending from a join
    // that opened a session.
    EXPECT_EQ(guest.tag, ConnectionTag::None);
}

TEST(ConnectionDialog, TheTcpPageHasTheHostAddressField) {
    // Comes before the session is made, since Qt's sockets need an application object for their
    // events.
    testing::EnsureQtApplication();
    TcpSession s;
    ConnectionDialog d(s, false);
    d.FormShow();
    ASSERT_EQ(d.providerList, std::vector<std::string>{kTcpProvider});
    EXPECT_EQ(d.page, ProviderPage::TCPIP);
    EXPECT_STREQ(kHostAddressLabel, "Host address");
    // The part after the colon is not a port number; the error has to quote the address as typed.
    d.HostAddressEditChange("127.0.0.1:x");
    d.ConnectButtonClick();
    EXPECT_TRUE(d.sessionList.empty());
    EXPECT_NE(d.errorText.find("127.0.0.1:x"), std::string::npos) << d.errorText;
}

TEST(ChatWindow, SendsPlainTextAndClearsTheEdit) {
    LoopbackLink link;
    auto g = korvanne::testing::MakeFixtureGame();
    g->header().Networked = 1;
    g->vars.IsHost = 1;
    g->vars.LocalSide = 1;
    NetPlay net(*g, link.A());
    net.Install();
    ASSERT_TRUE(link.A().Host("Korvanne", "France"));
    ChatWindow chat(net, true);
    EXPECT_EQ(chat.caption, "Chat");
    EXPECT_EQ(chat.MsgLog().front(), "The game has begun.");
    chat.messageEdit = "<b>hello</b>";
    chat.SendMessageBtnClick();
    EXPECT_EQ(chat.messageEdit, "");
    // Pumps until the link has nothing more to deliver, so the log is read only after the line has
    // gone through.
    while (link.Pump()) {
    }
    EXPECT_EQ(chat.MsgLog().back(), "France>    <b>hello</b>");
    EXPECT_TRUE(chat.Shown());
    chat.SendMessageBtnClick();   // an empty line goes out as it is
    while (link.Pump()) {
    }
    // Three entries: the opening line, the hello line and the empty one, which still carries its
    // "France>" prefix.
    EXPECT_EQ(chat.MsgLog().size(), 3u);
    EXPECT_EQ(chat.MsgLog().back(), "France>    ");
}

}  // namespace
}  // namespace korvanne::net
