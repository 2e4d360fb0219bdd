// A network game of two machines in one process, "Jena" played by the
// computer on both sides, whose messages are changed, dropped, repeated or
// joined by injected ones on their way.  Neither machine may crash, leave
// undefined behaviour or report a failed handler, and each machine's save
// of where it stands afterwards must load.  With bit 0 of the first byte
// set the two machines resume a network game from their own saves instead,
// and only the first exchanges are played: the resumed game's first
// exchange sends every record.
//
// An input: a mode byte, then faults of 6 bytes each: the message's number
// among all messages sent by either machine (2 bytes), the kind, an
// argument and a value (2 bytes).
#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "engine/headless_scheduler.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
#include "net/netplay.h"
#include "net/wire.h"
#include "rules/install_all.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/net_fuzz.h"

using namespace korvanne;
using namespace korvanne::fuzz;

namespace {

const char* const kScenario = "Jena";

struct Fault6 {
    u32 at = 0;
    u8 kind = 0;
    u8 arg = 0;
    u16 value = 0;
};

// The faults of one input, applied to the messages as they leave.
class Script {
public:
    explicit Script(std::vector<Fault6> faults) : faults_(std::move(faults)) {
        std::stable_sort(faults_.begin(), faults_.end(),
                         [](const Fault6& a, const Fault6& b) { return a.at < b.at; });
    }

    // Sends the message (changed, or not at all, or twice, or after an
    // injected one) through `send`.
    void Pass(const net::Bytes& message, const std::function<void(const net::Bytes&)>& send) {
        const u32 number = count_++;
        net::Bytes m = message;
        bool drop = false;
        int copies = 1;
        while (next_ < faults_.size() && faults_[next_].at < number) ++next_;
        for (; next_ < faults_.size() && faults_[next_].at == number; ++next_) {
            const Fault6& f = faults_[next_];
            switch (f.kind % 7) {
                case 0: drop = true; break;
                case 1: copies = 2; break;
                case 2:   // one byte changed
                    if (!m.empty()) m[f.arg % m.size()] = static_cast<u8>(f.value);
                    break;
                case 3: {   // a 16-bit field changed, past the id
                    if (m.size() >= 6) {
                        const std::size_t o = 4 + f.arg % (m.size() - 5);
                        m[o] = static_cast<u8>(f.value);
                        m[o + 1] = static_cast<u8>(f.value >> 8);
                    }
                    break;
                }
                case 4: {   // a well-formed message of another id injected before it
                    const int id = 50 + f.arg % 55;
                    const int n = net::MessageLength(id);
                    if (n <= 0) break;
                    net::Bytes extra(static_cast<std::size_t>(n), 0);
                    for (int i = 0; i < 4; ++i) extra[i] = static_cast<u8>(id >> (8 * i));
                    // Its fields: the bytes of the message it goes before.
                    for (std::size_t i = 4; i < extra.size(); ++i)
                        extra[i] = i < m.size() ? m[i] : static_cast<u8>(f.value >> (8 * (i & 1)));
                    send(extra);
                    break;
                }
                case 5:   // cut or lengthened
                    m.resize(f.value % 400);
                    break;
                case 6:   // the message sent again later, as a stale copy
                    stale_.push_back({number + 1 + f.value % 64, m});
                    break;
            }
        }
        if (!drop && !m.empty())
            for (int c = 0; c < copies; ++c) send(m);
        for (auto it = stale_.begin(); it != stale_.end();) {
            if (it->first <= number) {
                send(it->second);
                it = stale_.erase(it);
            } else {
                ++it;
            }
        }
    }
    u32 Count() const { return count_; }
    std::size_t Faults() const { return faults_.size(); }

private:
    std::vector<Fault6> faults_;
    std::size_t next_ = 0;
    u32 count_ = 0;
    std::vector<std::pair<u32, net::Bytes>> stale_;
};

// A session that passes every message through the script on its way out.
class FaultySession : public net::Session {
public:
    FaultySession(net::LoopbackSession& inner, Script* script) : inner_(inner), script_(script) {}
    std::vector<net::Provider> Providers() const override { return inner_.Providers(); }
    bool ChooseProvider(const std::string& name) override { return inner_.ChooseProvider(name); }
    void SetHostAddress(const std::string& a) override { inner_.SetHostAddress(a); }
    std::vector<std::string> EnumerateSessions() override { return inner_.EnumerateSessions(); }
    bool Host(const std::string& s, const std::string& p) override { Bind(); return inner_.Host(s, p); }
    bool Join(const std::string& s, const std::string& p) override { Bind(); return inner_.Join(s, p); }
    std::string LastError() const override { return inner_.LastError(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    std::string LocalPlayer() const override { return inner_.LocalPlayer(); }
    void Send(const net::Bytes& m) override {
        if (!script_) return inner_.Send(m);
        script_->Pass(m, [this](const net::Bytes& b) { inner_.Send(b); });
    }
    void SendToSelf(const net::Bytes& m) override { inner_.SendToSelf(m); }
    void Close() override { inner_.Close(); }
    void CloseAfterStall(int seconds) override { inner_.CloseAfterStall(seconds); }
    void HoldDelivery(bool hold) override { inner_.HoldDelivery(hold); }
    // The events and identity given to this session are the inner one's.
    void Bind() {
        inner_.SetEvents(events_);
        inner_.SetIdentity(identity_);
    }

private:
    net::LoopbackSession& inner_;
    Script* script_;
};

struct Machine {
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<FaultySession> session;
    std::unique_ptr<net::NetPlay> net;
    bool ready = false;
    HeadlessGame& g() { return *game; }
};

// The files a machine starts from: the scenario's, and a resumed game's
// own save as "net".
std::unique_ptr<MemoryFileStore> ScenarioStore() {
    auto store = std::make_unique<MemoryFileStore>();
    for (const std::string& name : {std::string(kScenario) + ".KSD", std::string(kScenario) + ".KSM",
                                   std::string(kConnectionFile), std::string(kScenario) + "F.his",
                                   std::string(kScenario) + "C.his"})
        store->Put(name, DataFile(name));
    return store;
}

void SetUp(Machine& m, net::LoopbackSession& inner, Script* script, bool host,
           const MemoryFileStore* saved) {
    auto store = ScenarioStore();
    if (saved)
        for (const auto& name : saved->Names()) store->Put(name, *saved->Get(name));
    m.game = NewGame(std::move(store));
    HeadlessGame& g = *m.game;
    g.ownedFrontend->recordDisplay = false;
    if (saved) g.ownedFrontend->answers.push_back("net.KSD");
    m.session = std::make_unique<FaultySession>(inner, script);
    m.net = std::make_unique<net::NetPlay>(g, *m.session);
    m.net->Install();
    m.session->Bind();
    Machine* mp = &m;
    g.ownedFrontend->connect = [mp, host](Game& game) {
        mp->session->SetIdentity(net::IdentityOf(game));
        mp->session->Bind();
        mp->session->HoldDelivery(true);
        if (host) {
            if (!mp->session->Host("Korvanne", "France")) return false;
        } else {
            const auto found = mp->session->EnumerateSessions();
            if (found.empty() || !mp->session->Join(found.front(), "Prussia")) return false;
        }
        mp->net->Connected();
        return true;
    };
    bool endProgram = false;
    m.ready = RunStartUp(
        g,
        [&](StartUpDialog& d) {
            if (saved) {
                d.ScenBtn6Click();
                d.NextScenBtnClick();
                return;
            }
            d.ScenBtn1Click();
            if (host) d.SetSideBtn2Click(); else d.SetSideBtn1Click();
            d.SetFrenchFogBtn2Click();
            d.SetPrussianFogBtn2Click();
            d.NextScenBtnClick();
        },
        &endProgram);
    if (!m.ready || endProgram) {
        m.ready = false;
        return;
    }
    if (!saved) {
        side(g, kFrance).Human = 0;
        side(g, kPrussia).Human = 0;
    }
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    m.session->HoldDelivery(false);
}

// The machine's save (as Save Game writes it) in a store of its own.
std::unique_ptr<MemoryFileStore> SaveOf(Game& g) {
    auto store = std::make_unique<MemoryFileStore>();
    FileStore* files = g.files;
    g.files = store.get();
    PrepareStateForWrite(g);
    const FileResult r = WriteGameFiles(g, "net");
    g.files = files;
    if (!r) Fault(std::string("a machine's save failed: ") + r.message);
    return store;
}

// Each machine's save loads in a fresh game as a network game's save.
void CheckSaveLoads(Game& g, const char* who) {
    auto saved = SaveOf(g);
    auto again = NewGame(std::make_unique<MemoryFileStore>(*saved));
    if (auto r = ReadGameFiles(*again, "net.KSD", "net.KSM", kConnectionFile, u8{1}); !r)
        Fault(std::string(who) + "'s save was refused: " + r.message);
}

// Both machines' saves of a network game of Jena after its first day, for
// the resumed games.
const std::pair<std::unique_ptr<MemoryFileStore>, std::unique_ptr<MemoryFileStore>>& ResumeSaves() {
    static const auto saves = [] {
        net::LoopbackLink link;
        Machine host, guest;
        SetUp(host, link.A(), nullptr, true, nullptr);
        SetUp(guest, link.B(), nullptr, false, nullptr);
        if (!host.ready || !guest.ready) Fault("the clean network game did not start");
        std::unique_ptr<MemoryFileStore> a, b;
        net::PlayLoopbackPair(
            link, {host.game.get(), host.g().ownedScheduler.get(), host.net.get()},
            {guest.game.get(), guest.g().ownedScheduler.get(), guest.net.get()}, 20000000, [&] {
                if (link.Pending() != 0 || host.g().header().DayCount < 1 ||
                    host.g().vars.Phase != kPhaseOrders)
                    return true;
                a = SaveOf(host.g());
                b = SaveOf(guest.g());
                return false;
            });
        if (!a || !b) Fault("the clean network game was not saved");
        return std::make_pair(std::move(a), std::move(b));
    }();
    return saves;
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 1) return 0;
    const bool resume = (data[0] & 1) != 0;
    std::vector<Fault6> faults;
    for (std::size_t at = 1; at + 6 <= size && faults.size() < 32; at += 6)
        faults.push_back({static_cast<u32>(data[at] | (data[at + 1] << 8)), data[at + 2], data[at + 3],
                          static_cast<u16>(data[at + 4] | (data[at + 5] << 8))});
    try {
        const MemoryFileStore* hostSave = resume ? ResumeSaves().first.get() : nullptr;
        const MemoryFileStore* guestSave = resume ? ResumeSaves().second.get() : nullptr;
        Script script(std::move(faults));
        net::LoopbackLink link;
        Machine host, guest;
        SetUp(host, link.A(), &script, true, hostSave);
        SetUp(guest, link.B(), &script, false, guestSave);
        if (!host.ready || !guest.ready) {
            ++Counts().refused;
            return 0;
        }
        // A fresh game plays its first day; a resumed one its first two
        // exchanges.
        const int startDay = host.g().header().DayCount;
        const net::PairStop stop = net::PlayLoopbackPair(
            link, {host.game.get(), host.g().ownedScheduler.get(), host.net.get()},
            {guest.game.get(), guest.g().ownedScheduler.get(), guest.net.get()}, 400000, [&] {
                if (resume) return host.net->Exchanges() < 2 || guest.net->Exchanges() < 2;
                return host.g().header().DayCount < startDay + 1;
            });
        // Unchanged messages take the game where it was going.
        if (script.Faults() == 0 && stop != net::PairStop::Stopped)
            Fault(std::string("a game without faults did not reach ") +
                  (resume ? "its second exchange" : "its second day"));
        for (Machine* m : {&host, &guest})
            if (FailureReports(m->g()) > 0)
                Fault(std::string(m == &host ? "the host" : "the guest") + " reported " +
                      FirstFailure(m->g()));
        CheckSaveLoads(host.g(), "the host");
        CheckSaveLoads(guest.g(), "the guest");
        if (stop == net::PairStop::Stalled || host.net->Refused() + guest.net->Refused() > 0)
            ++Counts().refused;
        else
            ++Counts().accepted;
    } catch (const std::exception& e) {
        Fault(std::string("uncaught exception: ") + e.what());
    }
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("net_game");
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "net_game"); }
#endif
