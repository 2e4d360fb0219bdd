// The campaign runner's network games: this process is one machine of two,
// the host (France, --host) or the guest (Prussia, --join), talking over
// TCP.  Only a network game needs Qt's event loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/phase.h"

namespace korvanne {

struct NetworkRole {
    bool host = false;
    std::string listen;    // the host's address to listen on; empty: every IPv4 address
    int port = 0;          // the host's port
    std::string address;   // the guest's "host:port"
};

// Parses the value of --host ([ADDRESS:]PORT) or --join (ADDRESS:PORT);
// false when it is not of that form.
bool ParseNetworkRole(bool host, const std::string& value, NetworkRole& role);

class NetworkRun {
public:
    NetworkRun(int& argc, char** argv, HeadlessGame& g, const NetworkRole& role);
    ~NetworkRun();
    // The connection, for the start-up: hosting opens the session, joining
    // lists the host's sessions and joins the first.
    void Install();
    // After the main window's first showing: the held events may come.
    void WindowShown();
    // Plays this machine's side to the end of the game; false when it
    // could not (the other machine gone before the end, or nothing heard
    // for two minutes).
    bool Play(const std::function<void(Game&)>& onNewDay);
    // The fingerprint both machines must agree on at the end.
    std::uint64_t Fingerprint() const;
    std::string Why() const { return why_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string why_;
};

}  // namespace korvanne
