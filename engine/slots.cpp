/*
 * Finds free slots in the messenger and supply-train arrays and wipes used ones. Slots count from
 * 1, so a result of 0 means the array is full. A search reserves nothing: the slot stays free
 * until its Active or Side is set.
 */
#include "engine/slots.h"

#include <cstring>

namespace korvanne {

int FindFreeMessenger(Game& g, int /*side*/) {
    for (int i = 1; i <= kMessengers; ++i) {
        TMessengerRec& m = messenger(g, i);
        if (m.Active == 0 && m.Side == 0) {
            m.Age = 0;
            return i;
        }
    }
    return 0;
}

void ClearMessenger(Game& g, int i) {
    TMessengerRec& m = messenger(g, i);
    // Kept aside because the memset below zeroes the whole record.
    const u8 toTheGuns = m.ToTheGuns;
    u8 path[5];
    std::memcpy(path, m.Path, sizeof path);
    const i32 checksum = m.Checksum;
    std::memset(&m, 0, sizeof m);
    m.ToTheGuns = toTheGuns;
    std::memcpy(m.Path, path, sizeof path);
    m.Checksum = checksum;
}

int FindFreeSupplyTrain(const Game& g) {
    for (int i = 1; i <= kSupplyTrains; ++i) {
        const TSupplyTrainRec& t = supplyTrain(g, i);
        if (t.Active == 0 && t.Side == 0) return i;
    }
    return 0;
}

void ClearSupplyTrain(Game& g, int i) { std::memset(&supplyTrain(g, i), 0, sizeof(TSupplyTrainRec)); }

}  // namespace korvanne
