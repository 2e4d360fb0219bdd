// Chat between the two machines of a network game: lines typed in either
// machine's chat window (any bytes, as UTF-8 or not, of any length) and
// chat messages of the peer's own making (any length byte, any text bytes).
// Neither machine may crash, leave undefined behaviour or report a failed
// handler; a typed line reaches both logs as the same line, cut to 40
// characters, every control character shown escaped; every log line is
// plain text in UTF-8, one line.
//
// An input: lines of one control byte (bit 0: typed on the guest, else the
// host; bit 1: a chat message of the peer's making instead of a typed
// line), a length byte and that many bytes.
#include <algorithm>
#include <string>

#include "engine/headless_frontend.h"
#include "net/chat_window.h"
#include "net/loopback_session.h"
#include "net/netplay.h"
#include "net/wire.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/net_fuzz.h"

using namespace korvanne;
using namespace korvanne::fuzz;

namespace {

bool IsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

struct ChatMachine {
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<net::NetPlay> net;
    std::unique_ptr<net::ChatWindow> chat;
};

void PumpAll(net::LoopbackLink& link) {
    for (int i = 0; i < 10000 && link.Pump(); ++i) {
    }
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    net::LoopbackLink link;
    ChatMachine host, guest;
    host.game = SmallNetworkGame(kFrance);
    guest.game = SmallNetworkGame(kPrussia);
    host.net = std::make_unique<net::NetPlay>(*host.game, link.A());
    guest.net = std::make_unique<net::NetPlay>(*guest.game, link.B());
    host.net->Install();
    guest.net->Install();
    const net::ScenarioIdentity id{"Fuzz", 1, 18061008u};
    link.A().SetIdentity(id);
    link.B().SetIdentity(id);
    if (!link.A().Host("Korvanne", "France") || !link.B().Join("Korvanne", "Prussia"))
        Fault("the two machines did not meet: " + link.B().LastError());
    PumpAll(link);
    host.chat = std::make_unique<net::ChatWindow>(*host.net, true);
    guest.chat = std::make_unique<net::ChatWindow>(*guest.net, false);

    long refusedBefore = host.net->Refused() + guest.net->Refused();
    for (std::size_t at = 0; at + 2 <= size;) {
        const u8 control = data[at];
        const std::size_t n = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::string bytes(reinterpret_cast<const char*>(data + at + 2), n);
        at += 2 + n;
        ChatMachine& from = (control & 1) ? guest : host;
        ChatMachine& to = (control & 1) ? host : guest;
        if (control & 2) {
            // The peer's own chat message: the id, a length byte and 40 bytes.
            net::Bytes m(static_cast<std::size_t>(net::MessageLength(net::kMsgChatLine)), 0);
            m[0] = static_cast<u8>(net::kMsgChatLine);
            for (std::size_t i = 0; i + 4 < m.size() && i < bytes.size(); ++i) m[4 + i] = static_cast<u8>(bytes[i]);
            ((control & 1) ? link.B() : link.A()).Send(m);
            PumpAll(link);
            refusedBefore = host.net->Refused() + guest.net->Refused();
            continue;
        }
        from.chat->messageEdit = bytes;
        from.chat->SendMessageBtnClick();
        PumpAll(link);
        if (!from.chat->messageEdit.empty()) Fault("the edit was not cleared");
        if (host.net->Refused() + guest.net->Refused() != refusedBefore)
            Fault("a typed line was refused");
        const auto& mine = from.chat->MsgLog();
        const auto& theirs = to.chat->MsgLog();
        if (mine.empty() || theirs.empty() || mine.back() != theirs.back())
            Fault("a typed line did not reach both logs alike");
        const std::string expected =
            net::Latin1ToUtf8(net::ControlCharactersShown(net::Utf8ToLatin1(bytes).substr(0, 40)));
        if (mine.back().size() < expected.size() ||
            mine.back().compare(mine.back().size() - expected.size(), expected.size(), expected) != 0)
            Fault("a typed line was not logged as typed: \"" + mine.back() + "\"");
    }
    for (const ChatMachine* s : {&host, &guest}) {
        if (FailureReports(*s->game) > 0) Fault(FirstFailure(*s->game));
        for (const auto& line : s->net->ChatLog())
            if (!IsUtf8(line)) Fault("a chat log line that is not UTF-8");
            else if (line.find_first_of("\n\r") != std::string::npos) Fault("a chat log line that breaks");
    }
    ++Counts().accepted;
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("chat");
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "chat"); }
#endif
