// Messages of the network peer through the game's receiver: any id, any
// length, any bytes, taken by a guest machine of a small game made afresh
// for each message.  A message the receiver refuses is only reported; none
// may crash it, leave undefined behaviour, make a handler fail or hang it.
#include <stdexcept>
#include <string>

#include "tests/fuzz/net_fuzz.h"
#include "tests/fuzz/fuzz_support.h"

using namespace korvanne;
using namespace korvanne::fuzz;

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    try {
        const ReceiverResult r = FuzzReceiver(data, size);
        if (r.failures > 0) Fault("the receiver's handler failed");
        if (r.refused > 0) ++Counts().refused;
        else ++Counts().accepted;
    } catch (const std::exception& e) {
        Fault(std::string("uncaught exception: ") + e.what());
    }
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("net_receiver");
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "net_receiver"); }
#endif
