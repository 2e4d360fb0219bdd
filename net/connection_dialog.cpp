/*
 * Takes a session from the choice of a provider to a hosted or joined game and keeps the flags a
 * window shows. The steps build on each other: FormShow fills the providers, ProviderListChange
 * resets to one of them, ConnectButtonClick selects it in the session and lists what is open, and
 * a session name then unlocks Host or Join. ListSessions and SessionNameEditChange both end in
 * UpdateButtons, which derives the enabled flags from listed_, the list and the name.
 */
#include "net/connection_dialog.h"

#include "net/tcp_session.h"

namespace korvanne::net {

ConnectionDialog::ConnectionDialog(Session& session, bool isHost) : session_(session), isHost_(isHost) {}

void ConnectionDialog::FormShow() {
    providerList.clear();
    for (const Provider& p : session_.Providers()) providerList.push_back(p.name);
    if (!providerList.empty()) ProviderListChange(0);
}

// Undoes an earlier Connect: with listed_ false, UpdateButtons enables neither button until
// Connect has run again, while a name already typed is kept. The index is checked against
// providerList but also used on a fresh Providers() result, so both must have the same order.
void ConnectionDialog::ProviderListChange(int index) {
    if (index < 0 || index >= static_cast<int>(providerList.size())) return;
    providerIndex = index;
    sessionList.clear();
    session_.ChooseProvider("");
    listed_ = false;
    joinEnabled = hostEnabled = false;
    sessionListEnabled = sessionNameEnabled = false;
    sessionListWhite = sessionNameWhite = false;
    const auto providers = session_.Providers();
    page = providers[static_cast<std::size_t>(index)].tcpip ? ProviderPage::TCPIP : ProviderPage::Default;
}

void ConnectionDialog::ConnectButtonClick() {
    if (providerIndex < 0) return;
    sessionList.clear();
    errorText.clear();
    if (page == ProviderPage::TCPIP) session_.SetHostAddress(hostAddress);
    if (!session_.ChooseProvider(providerList[static_cast<std::size_t>(providerIndex)])) {
        errorText = "The provider \"" + providerList[static_cast<std::size_t>(providerIndex)] + "\" cannot be used.";
        return;
    }
    ListSessions();
}

void ConnectionDialog::ListSessions() {
    busy = true;
    // Only the typed address is asked; nothing is broadcast.  The host lists
    // no sessions of its own: it opens one.
    sessionList = isHost_ ? std::vector<std::string>{} : session_.EnumerateSessions();
    if (!isHost_ && sessionList.empty()) errorText = session_.LastError();
    busy = false;
    listed_ = true;
    // An empty list still opens the name field, because a host, whose list is always empty, has to
    // type a name.
    sessionListEnabled = sessionListWhite = !sessionList.empty();
    sessionNameEnabled = sessionNameWhite = true;
    UpdateButtons();
}

// A guest needs a listed session as well as a name: after Connect, with a name typed and an empty
// list, only hostEnabled becomes true.
void ConnectionDialog::UpdateButtons() {
    const bool named = !sessionName.empty();
    joinEnabled = listed_ && !sessionList.empty() && named;
    hostEnabled = listed_ && named;
}

void ConnectionDialog::SessionListBoxClick(int index) {
    if (!sessionListEnabled || index < 0 || index >= static_cast<int>(sessionList.size())) return;
    // Goes through the edit handler so that a picked name shows and enables the button just as a
    // typed one does.
    SessionNameEditChange(sessionList[static_cast<std::size_t>(index)]);
}

void ConnectionDialog::SessionNameEditChange(const std::string& text) {
    sessionName = text;
    if (isHost_) hostShown = true;
    else joinShown = true;
    UpdateButtons();
}

void ConnectionDialog::HostAddressEditChange(const std::string& text) { hostAddress = text; }

void ConnectionDialog::HostButtonClick() {
    if (!hostShown || !hostEnabled) return;
    errorText.clear();
    // The session listens where the field says now, not where the last
    // Connect looked.
    if (page == ProviderPage::TCPIP) session_.SetHostAddress(hostAddress);
    if (!session_.Host(sessionName, "France")) {
        errorText = session_.LastError();
        return;   // the dialog stays open for another try
    }
    // The address told is one the session listens on, with its port.
    std::string address = session_.HostedAddress();
    if (address.empty()) address = LocalHostIP();   // a session without an address of its own
    ipText = " IP : " + address + "  (Send to Prussian player)";
    // The tag is set while the dialog stays open, so that the address can be read; Exit or the
    // window's close button then ends it with the tag kept.
    tag = ConnectionTag::SessionOpened;
    hostShown = false;
    exitShown = true;
}

void ConnectionDialog::JoinButtonClick() {
    if (!joinShown || !joinEnabled) return;
    ipText.clear();
    errorText.clear();
    if (page == ProviderPage::TCPIP) session_.SetHostAddress(hostAddress);
    if (!session_.Join(sessionName, "Prussia")) {
        errorText = session_.LastError();
        return;
    }
    tag = ConnectionTag::SessionOpened;
    closed = true;
}

void ConnectionDialog::Button1Click() {
    if (exitShown) closed = true;
}

void ConnectionDialog::CloseButtonClick() { closed = true; }

}  // namespace korvanne::net
