// Orders from an army headquarters: the messenger a corps order, a division
// order and a town order write, the slot they take, and what they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/slots.h"
#include "operations/orders.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using testing::PlaceArmy;
using testing::PlaceCorps;
using testing::PlaceDiv;
using testing::PlaceTown;

// Army 1 (France) at 5,6 and army 2 (Prussia) at 30,20; corps 3 of France
// with divisions 1 to 3 (2 detached), division 4 of corps 5.
std::unique_ptr<HeadlessGame> OrdersGame() {
    // Builds a new game on every call, so no test sees the messengers of another. Divisions get
    // their army from their side: division 9 has no corps but still belongs to army 2.
    auto g = testing::MakeFixtureGame();
    PlaceArmy(*g, 1, kFrance, 5, 6);
    PlaceArmy(*g, 2, kPrussia, 30, 20);
    PlaceCorps(*g, 3, kFrance, 10, 10);
    PlaceCorps(*g, 5, kFrance, 12, 10);
    PlaceDiv(*g, 1, kFrance, 10, 10, 3);
    PlaceDiv(*g, 2, kFrance, 10, 11, 3).Detached = 1;
    PlaceDiv(*g, 3, kFrance, 11, 10, 3);
    PlaceDiv(*g, 4, kFrance, 12, 10, 5);
    PlaceDiv(*g, 9, kPrussia, 28, 20, 0);
    PlaceTown(*g, 7, kFrance, 8, 8, "Erfurt");
    return g;
}

// A slot whose fields hold marks, so a field the order does not write shows.
void MarkSlot(Game& g, int m) {
    TMessengerRec& r = messenger(g, m);
    // Fills every byte with the mark, then frees the slot again. Both Active and Side must be 0,
    // or the search for a free slot would pass it by.
    std::memset(&r, 0x5A, sizeof r);
    r.Active = 0;
    r.Side = 0;
}

// One expected field value: the name for the failure text, the wanted number, and a function that
// reads the field widened to long, so bytes and 16-bit fields fit in one table.
struct Field {
    const char* name;
    long want;
    long (*read)(const TMessengerRec&);
};
// Builds the name and the reader from the same token, so they cannot disagree. The lambda captures
// nothing, which is what lets it convert to a plain function pointer.
#define KV_FIELD(f, v) Field{#f, (v), [](const TMessengerRec& r) -> long { return r.f; }}
constexpr long kKept = 0x5A;      // a byte the order leaves as the slot held it
constexpr long kKept16 = 0x5A5A;  // the same for a 16-bit field

// Checks every field even after a failure, and names the one that is wrong.
void ExpectFields(const TMessengerRec& r, const std::vector<Field>& fields) {
    for (const Field& f : fields) EXPECT_EQ(f.read(r), f.want) << f.name;
}

// The tables cover what an order writes as well as what it leaves alone. Fields expected to be
// kKept must still hold the mark that MarkSlot put there.
TEST(SendCorpsOrder, WritesTheMessengerFromTheArmyHeadquarters) {
    struct Case {
        const char* what;
        CorpsOrder order;
        std::vector<Field> fields;
    };
    // In the list {3, 4, 0, 2, 200, 1}, 4 belongs to corps 5 and 0 and 200 are no divisions, so 3,
    // 2 and 1 are written in that order. Division 2 stays although it is detached. Without
    // namesDivisions the places are not touched, while an empty list with it clears them.
    const std::vector<Case> cases = {
        {"replace, every field",
         {.corps = 3, .additional = false, .destX = 14, .destY = 9, .urgency = 7, .retreatTown = 7,
          .stance = kStanceEngage, .rest = true, .toTheGuns = true},
         {KV_FIELD(Active, 1), KV_FIELD(Additional, 0), KV_FIELD(Rest, 1), KV_FIELD(ToTheGuns, 1),
          KV_FIELD(Side, kFrance), KV_FIELD(X, 5), KV_FIELD(Y, 6), KV_FIELD(DestX, 14), KV_FIELD(DestY, 9),
          KV_FIELD(Army, 1), KV_FIELD(Corps, 3), KV_FIELD(Town, 0), KV_FIELD(OrderCode, 0),
          KV_FIELD(Urgency, 7), KV_FIELD(RetreatTown, 7), KV_FIELD(Posture, kStanceEngage),
          KV_FIELD(SenderCorps, kKept), KV_FIELD(Division, kKept), KV_FIELD(Divisions[0], kKept16)}},
        {"additional, no retreat, hold, no rest, not to the guns",
         {.corps = 3, .additional = true, .destX = 1, .destY = 2, .urgency = 0, .retreatTown = 0,
          .stance = kStanceHold},
         {KV_FIELD(Additional, 1), KV_FIELD(Rest, 0), KV_FIELD(ToTheGuns, 0), KV_FIELD(Urgency, 0),
          KV_FIELD(RetreatTown, 0), KV_FIELD(Posture, kStanceHold)}},
        {"ticked divisions: cleared, then those still of the corps in list order",
         {.corps = 3, .namesDivisions = true, .divisions = {3, 4, 0, 2, 200, 1}},
         {KV_FIELD(Divisions[0], 3), KV_FIELD(Divisions[1], 2), KV_FIELD(Divisions[2], 1),
          KV_FIELD(Divisions[3], 0), KV_FIELD(Divisions[11], 0)}},
        {"an empty list clears the twelve places",
         {.corps = 3, .namesDivisions = true},
         {KV_FIELD(Divisions[0], 0), KV_FIELD(Divisions[11], 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = OrdersGame();
        // Occupies slot 1, so the order has to go on to slot 2, the marked one.
        messenger(*g, 1).Active = 1;
        MarkSlot(*g, 2);
        const int m = SendCorpsOrder(*g, c.order);
        ASSERT_EQ(m, 2);
        ExpectFields(messenger(*g, m), c.fields);
    }
}

TEST(SendCorpsOrder, NamesAtMostTwelveDivisions) {
    auto g = OrdersGame();
    std::vector<int> list;
    // Offers fourteen divisions, 20 to 33. The twelve places take 20 to 31, and 32 and 33 are
    // dropped without the order being refused.
    for (int d = 20; d < 34; ++d) {
        PlaceDiv(*g, d, kFrance, 10, 10, 3);
        list.push_back(d);
    }
    const int m = SendCorpsOrder(*g, {.corps = 3, .namesDivisions = true, .divisions = list});
    ASSERT_NE(m, 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(+messenger(*g, m).Divisions[i], 20 + i) << i;
}

// The headquarters comes from the division's own army: division 9 is Prussian, so the messenger
// starts at (30, 20). The fields that only a corps order uses keep their marks, while the retreat
// town is written as 0.
TEST(SendDivisionOrder, WritesTheMessengerFromTheDivisionsArmy) {
    auto g = OrdersGame();
    MarkSlot(*g, 1);
    const int m = SendDivisionOrder(
        *g, {.division = 9, .additional = true, .destX = 25, .destY = 18, .urgency = 4, .posture = kPostureScreen});
    ASSERT_EQ(m, 1);
    ExpectFields(messenger(*g, m),
                 {KV_FIELD(Active, 1), KV_FIELD(Additional, 1), KV_FIELD(Side, kPrussia), KV_FIELD(X, 30),
                  KV_FIELD(Y, 20), KV_FIELD(DestX, 25), KV_FIELD(DestY, 18), KV_FIELD(Army, 2),
                  KV_FIELD(Division, 9), KV_FIELD(Town, 0), KV_FIELD(OrderCode, 0), KV_FIELD(Urgency, 4),
                  KV_FIELD(RetreatTown, 0), KV_FIELD(Posture, kPostureScreen), KV_FIELD(Rest, kKept),
                  KV_FIELD(ToTheGuns, kKept), KV_FIELD(Corps, kKept), KV_FIELD(SenderCorps, kKept),
                  KV_FIELD(Divisions[0], kKept16)});
}

// A town order clears the corps but writes no destination, urgency or division, so those still
// hold what the slot had before.
TEST(SendTownOrder, WritesEachOrderCode) {
    for (const TownOrderCode code : {kNewCentre, kNewHospital, kBurnDepot}) {
        SCOPED_TRACE(+code);
        auto g = OrdersGame();
        MarkSlot(*g, 1);
        const int m = SendTownOrder(*g, {.army = 1, .town = 7, .code = code});
        ASSERT_EQ(m, 1);
        ExpectFields(messenger(*g, m),
                     {KV_FIELD(Active, 1), KV_FIELD(Side, kFrance), KV_FIELD(X, 5), KV_FIELD(Y, 6),
                      KV_FIELD(Army, 1), KV_FIELD(Corps, 0), KV_FIELD(Town, 7), KV_FIELD(OrderCode, code),
                      KV_FIELD(Division, kKept), KV_FIELD(DestX, kKept16), KV_FIELD(Urgency, kKept)});
    }
}

// A refusal returns 0 and must leave the whole messenger table byte for byte as it was, so an
// order cannot be half written.
TEST(SendOrders, RefusedWithNothingWritten) {
    struct Case {
        const char* what;
        void (*prepare)(Game&);
        int (*send)(Game&);
    };
    // The out-of-range numbers are 19 for a corps, 97 for a division and 89 for a town. The two
    // full tables are made in different ways, one by Active and one by Side, because either alone
    // makes a slot unavailable.
    const std::vector<Case> cases = {
        {"no free messenger", [](Game& g) { for (int m = 1; m <= kMessengers; ++m) messenger(g, m).Active = 1; },
         [](Game& g) { return SendCorpsOrder(g, {.corps = 3, .destX = 1}); }},
        {"no corps", [](Game&) {}, [](Game& g) { return SendCorpsOrder(g, {.corps = 0, .destX = 1}); }},
        {"corps beyond the table", [](Game&) {}, [](Game& g) { return SendCorpsOrder(g, {.corps = 19}); }},
        {"corps without an army", [](Game& g) { corps(g, 3).Army = 0; },
         [](Game& g) { return SendCorpsOrder(g, {.corps = 3, .destX = 1}); }},
        {"division without an army", [](Game& g) { division(g, 9).Army = 0; },
         [](Game& g) { return SendDivisionOrder(g, {.division = 9, .destX = 1}); }},
        {"division beyond the table", [](Game&) {}, [](Game& g) { return SendDivisionOrder(g, {.division = 97}); }},
        {"no free messenger for a division", [](Game& g) { for (int m = 1; m <= kMessengers; ++m) messenger(g, m).Side = 1; },
         [](Game& g) { return SendDivisionOrder(g, {.division = 9, .destX = 1}); }},
        {"town 0", [](Game&) {}, [](Game& g) { return SendTownOrder(g, {.army = 1, .town = 0}); }},
        {"town beyond the table", [](Game&) {}, [](Game& g) { return SendTownOrder(g, {.army = 1, .town = 89}); }},
        {"army 0", [](Game&) {}, [](Game& g) { return SendTownOrder(g, {.army = 0, .town = 7}); }},
        {"no such town order", [](Game&) {},
         [](Game& g) { return SendTownOrder(g, {.army = 1, .town = 7, .code = static_cast<TownOrderCode>(2)}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = OrdersGame();
        c.prepare(*g);
        // Copied after prepare has run, so only changes made by the send itself can show up.
        std::vector<TMessengerRec> before(g->state.Messengers, g->state.Messengers + kMessengers);
        EXPECT_EQ(c.send(*g), 0);
        // Slots count from 1 and the copy from 0, hence the m - 1 in the comparison.
        for (int m = 1; m <= kMessengers; ++m)
            ASSERT_EQ(std::memcmp(&before[m - 1], &messenger(*g, m), sizeof(TMessengerRec)), 0) << "slot " << m;
    }
}

// These functions take the slot number from the caller, so they check it themselves. 0, -1 and one
// past the end are refused, and the last slot is accepted.
TEST(WriteOrders, RefuseASlotOutsideTheTable) {
    auto g = OrdersGame();
    EXPECT_FALSE(WriteCorpsOrder(*g, 0, {.corps = 3}));
    EXPECT_FALSE(WriteDivisionOrder(*g, kMessengers + 1, {.division = 9}));
    EXPECT_FALSE(WriteTownOrder(*g, -1, {.army = 1, .town = 7}));
    EXPECT_TRUE(WriteTownOrder(*g, kMessengers, {.army = 1, .town = 7}));
    EXPECT_EQ(+messenger(*g, kMessengers).Town, 7);
}

}  // namespace
}  // namespace korvanne
