// The messages on the wire: every encoder's bytes against golden bytes,
// the exact lengths, and the checksums of the records.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "net/checksums.h"
#include "net/messages.h"
#include "net/wire.h"

namespace korvanne::net {
namespace {

// Writes two lower-case digits a byte, high half first, in the order the bytes stand in the
// message. A 16-bit 17 sent low byte first therefore reads "1100" in the golden strings, not
// "0011".
std::string Hex(const Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto c : b) {
        s.push_back(d[c >> 4]);
        s.push_back(d[c & 15]);
    }
    return s;
}

// Every message's length in bytes, written out by hand (0: no such
// message); the encoders and MessageLength are both held to it.
int GoldenLength(int id) {
    // The rows run through each id from 50 to 104, gaps included as 0, then add ids outside that
    // range: 49 and 105 on either side of it, 200 and -1. A new message needs its row here as well
    // as its encoder, or the lookup fails the test.
    struct Row { int id, length; };
    static const Row rows[] = {
        {50, 47}, {51, 10}, {52, 24}, {53, 10}, {54, 72}, {55, 8}, {56, 0}, {57, 0}, {58, 303}, {59, 10},
        {60, 69}, {61, 10}, {62, 48}, {63, 10}, {64, 42}, {65, 10}, {66, 97}, {67, 10}, {68, 52}, {69, 10},
        {70, 66}, {71, 10}, {72, 155}, {73, 10}, {74, 163}, {75, 10}, {76, 89}, {77, 10}, {78, 41}, {79, 10},
        {80, 6}, {81, 124}, {82, 128}, {83, 6}, {84, 8}, {85, 34}, {86, 10}, {87, 6}, {88, 4}, {89, 4},
        {90, 4}, {91, 4}, {92, 12}, {93, 37}, {94, 4}, {95, 0}, {96, 0}, {97, 6}, {98, 19}, {99, 0},
        {100, 45}, {101, 69}, {102, 0}, {103, 4}, {104, 6}, {49, 0}, {105, 0}, {200, 0}, {-1, 0},
    };
    for (const Row& r : rows)
        if (r.id == id) return r.length;
    // ADD_FAILURE does not stop the test, so the caller goes on to compare with -1. No byte count
    // can equal that, and the comparison fails too instead of passing by chance as 0 might.
    ADD_FAILURE() << "no golden length for id " << id;
    return -1;
}

// Whatever is not set here stays zero through the {} initialiser, and BattleHex counts on that. X
// has two different bytes, so its order on the wire shows: 0x0102 must come out as "0201". Change
// a value here and BattleHex must change with it.
TBattleRec SampleBattle() {
    TBattleRec b{};
    b.Class = 1;
    b.X = 0x0102;
    b.Y = 3;
    b.RiverSide = 0xBEEF;
    return b;
}

// Every field a value no other field has, so that a field written in its
// neighbour's place shows in the golden bytes.
TGameHeader SampleHeader() {
    // Fields not set below remain zero and appear as runs of zeros in the golden strings.
    TGameHeader h{};
    h.GameOver = 0x61;
    h.Flag81 = 0x81;
    h.PlayMinX = 6;
    h.PlayMinY = 4;
    h.PlayMaxX = 40;
    h.PlayMaxY = 30;
    h.AITurn = 5;
    // Two unlike bytes, so a swapped byte order would show: it goes out as "0701".
    // OrdersPhaseFlag, 0x0206, does the same as "0602".
    h.DayCount = 0x0107;
    h.ScenarioKind = 1;
    h.Word102 = 0x1234;
    h.OrdersPhaseFlag = 0x0206;
    h.HistorySlot = 9;
    h.Weather = 2;
    // Negative on purpose, to hold the sign in both widths: the game header and the game
    // parameters carry it as "fdff" in two bytes, the tick status as "fd" in one.
    h.Ground = -3;
    h.RainedYesterday = 0x21;
    h.RainingToday = 0x22;
    h.SnowedYesterday = 0x23;
    h.SnowingToday = 0x24;
    h.Year = 1806;
    h.Month = 10;
    h.Day = 14;
    h.Period = 3;
    h.BetterPrussianCommand = 0x31;
    h.RussianIntervention = 0x32;
    h.PrussianCommandDelays = 0x33;
    h.LEstocqArrives = 0x34;
    h.ExtendedCampaign = 0x35;
    h.FreeDeployment = 0x36;
    return h;
}

// The battle entry's 118 bytes: Class 1, X 0x0102, Y 3, RiverSide 0xBEEF.
std::string BattleHex() {
    // Three 16-bit fields at the front and RiverSide at the very end make 8 bytes, which leaves
    // 118 - 8 = 110 zero bytes, or 220 digits, between them.
    return "0100" "0201" "0300" + std::string(2 * (118 - 8), '0') + "efbe";
}

// Each case pairs an encoder's result with bytes written out by hand, in hex and low byte first.
// The first four bytes are the message id: 80 is 0x50, hence "50000000". The literals are split
// roughly at the fields, which makes a difference easier to place.
TEST(Wire, EveryMessageHasItsGoldenBytes) {
    const TGameHeader h = SampleHeader();
    TScoreTail tail{};
    // Goes out as "feffffff", all four bytes of a negative 32-bit number.
    tail.VictoryPoints = -2;
    tail.TailChecksum = 0x11223344;
    TLeaderRec leader{};
    // The name travels as a length byte and then its letters, "03" "4e6579", with zeros up to the
    // end of its room.
    leader.Name.Set("Ney");
    leader.Checksum = 7;
    // The two sides are interleaved on the wire, first side before second for each of the five
    // figures: 10 and 8 give "0a000800", then 2 and 6 give "02000600". The values are chosen so
    // that sending one whole side after the other would not match.
    const int side1[5] = {10, 2, 3, 4, 5};
    const int side2[5] = {8, 6, 2, 3, 1};
    struct Case {
        const char* what;
        Bytes bytes;
        std::string hex;
    };
    // In the tick status the progress is 3 * 96 + 5 = 293, or 0x0125, sent as "2501". In the
    // Supply Phase case 9 * 96 = 864 is 0x0360, and the phase 3 shifted up by ten bits adds
    // 0x0C00, which makes 0x0F60, sent as "600f".
    const Case cases[] = {
        {"80 corps shattered", EncodeCorpsShattered(17), "500000001100"},
        {"81 battle entry", EncodeBattleSlot(15, SampleBattle()), "510000000f00" + BattleHex()},
        {"82 battle start", EncodeBattleStart(4, 1, 2, SampleBattle()), "52000000040001000200" + BattleHex()},
        {"83 strategy", EncodeBattleStrategy(4), "530000000400"},
        {"84 battle location", EncodeBattleLocation(21, 7), "5400000015000700"},
        {"85 cavalry battle", EncodeCavalryBattle(2, 1, 12, 9, side1, side2, 2),
         "5500000002000100" "0c000900" "0a000800" "02000600" "03000200" "04000300" "05000100" "0200"},
        {"86 withdrawing", EncodeDivisionWithdrawing(96, 43, 32), "5600000060002b002000"},
        {"87 orders side", EncodeOrdersSide(2), "570000000200"},
        {"88 sync complete", EncodeIdOnly(kMsgSyncComplete), "58000000"},
        {"89 list request", EncodeIdOnly(kMsgChecksumListRequest), "59000000"},
        {"90 sync ready", EncodeIdOnly(kMsgSyncReady), "5a000000"},
        {"91 start movement", EncodeIdOnly(kMsgStartMovement), "5b000000"},
        {"92 unit moved", EncodeUnitMoved(2, 18, 5, 6), "5c000000020012000500" "0600"},
        {"93 game parameters", EncodeGameParameters(h),
         "5d000000" "81" "0600" "0400" "2800" "1e00" "0500" "0701" "0100" "3412" "0900" "0200" "fdff"
         "00000000" "313233343536"},
        {"94 compute checksums", EncodeIdOnly(kMsgComputeChecksums), "5e000000"},
        {"97 orders requested", EncodeOrdersRequested(1), "610000000100"},
        {"98 tick status", EncodeTickStatus(h, 3 * 96 + 5),
         "62000000" "2501" "0701" "0500" "0602" "02" "fd" "0e07" "0a" "0e" "03"},
        // The running phase above the progress's ten bits: Supply (3) at 864.
        {"98 tick status of the Supply Phase", EncodeTickStatus(h, 9 * 96, kRunningSupply),
         "62000000" "600f" "0701" "0500" "0602" "02" "fd" "0e07" "0a" "0e" "03"},
        {"100 chat line", EncodeChatLine("hello"), "64000000" "05" "68656c6c6f" + std::string(2 * 35, '0')},
        {"101 battle log line", EncodeBattleLogLine("Fire"), "65000000" "04" "46697265" + std::string(2 * 60, '0')},
        {"103 battle ended", EncodeIdOnly(kMsgBattleEnded), "67000000"},
        {"104 surrendered", EncodeDivisionSurrendered(3), "680000000300"},
        {"79 leader checksum", EncodeChecksum(kMsgLeaderChecksum, 19, -1), "4f0000001300ffffffff"},
        {"78 leader record", EncodeRecord(RecordTableOf(RecordKind::Leader), 1, reinterpret_cast<const u8*>(&leader)),
         "4e0000000100" "034e6579" + std::string(2 * 16, '0') + std::string(2 * 11, '0') + "07000000"},
        {"55 score checksum", EncodeScoreChecksum(589812), "37000000f4ff0800"},
        {"54 score block", EncodeScoreBlock(tail), "36000000" "feffffff" + std::string(2 * 60, '0') + "44332211"},
        {"51 header checksum", EncodeHeaderChecksum(655617), "330000000000" "01010a00"},
        {"50 game header", EncodeGameHeader(h),
         "32000000" "61" + std::string(24, '0') + "0701" "0000" "0500" "0000" "0602" "0900" "0200" "fdff"
         "00000000" "21222324" "000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(c.bytes), c.hex) << c.what;
        // The id is read back from the encoded bytes, not taken from the label, so the length is
        // looked up for the message that was really built. A wrong id and a wrong length are thus
        // both caught apart from the hex comparison.
        const int id = MessageIdOf(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(static_cast<int>(c.bytes.size()), GoldenLength(id)) << c.what;
    }
}

TEST(Wire, LengthsOfEveryId) {
    // Lists the same ids as GoldenLength's table, including those that are no message, for which
    // MessageLength must answer 0. Keep the two lists together: an id missing from the table is
    // reported as a failure.
    for (int id : {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,
                   70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89,
                   90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 49, 105, 200, -1})
        EXPECT_EQ(MessageLength(id), GoldenLength(id)) << "id " << id;
}

TEST(Wire, ChatTextIsLatin1CutTo40) {
    // The literals are broken before "e" because a \x escape takes in every hex digit that
    // follows, and e is one. The three UTF-8 bytes of a character outside Latin-1 become a single
    // question mark, not three.
    EXPECT_EQ(Utf8ToLatin1("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), "Gr\xFC\xDF" "e ?");
    EXPECT_EQ(Latin1ToUtf8("Gr\xFC\xDF" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
    // The text is cut but the message keeps its fixed size: 4 bytes of id, 1 of length and 40 of
    // text make 45. Byte 4 is the length byte, and it must hold the cut length, not 50.
    const Bytes m = EncodeChatLine(std::string(50, 'x'));
    EXPECT_EQ(m.size(), 45u);
    EXPECT_EQ(m[4], 40);
    EXPECT_EQ(EncodeBattleLogLine(std::string(70, 'y'))[4], 64);
}

// ------------------------------------------------------------- checksums

template <typename T>
T Filled(u8 byte) {
    // Sets every byte of the record, padding included, so the sums below do not depend on any
    // field's name or place. T has to be trivially copyable for memset to be allowed on it.
    T r;
    std::memset(&r, byte, sizeof r);
    return r;
}

TEST(Checksums, RecordsOfOneByteThroughout) {
    struct Row {
        const char* record;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one builds a record filled with the given byte and sums it.
        std::int32_t (*sum)(u8);
        std::int32_t ff, ones;
    };
    // Two fills tell apart what one could not. A 16-bit field of 0x01 bytes is 257, and one of
    // 0xFF bytes is 65535 if read unsigned but -1 if signed, so a change in a field's width or
    // sign moves at least one of the totals.
    const Row rows[] = {
        {"side", [](u8 b) { return SideChecksum(Filled<TSideRec>(b)); }, 196610, 776},
        {"town", [](u8 b) { return TownChecksum(Filled<TTownRec>(b)); }, 721652, 2832},
        {"leader", [](u8 b) { return LeaderChecksum(Filled<TLeaderRec>(b)); }, 197626, 776},
        {"army", [](u8 b) { return ArmyChecksum(Filled<TArmyRec>(b)); }, 854253, 16846363},
        {"corps", [](u8 b) { return CorpsChecksum(Filled<TCorpsRec>(b)); }, 2432961, 9547},
        {"division", [](u8 b) { return DivisionChecksum(Filled<TDivisionRec>(b)); }, 1779907, 6987},
        {"supply train", [](u8 b) { return SupplyTrainChecksum(Filled<TSupplyTrainRec>(b)); }, 656881, 2577},
        {"messenger", [](u8 b) { return MessengerChecksum(Filled<TMessengerRec>(b)); }, 1248229, 4899},
        {"corps report", [](u8 b) { return CorpsReportChecksum(Filled<TCorpsReportRec>(b)); }, 9046895, 35483},
        {"battle report", [](u8 b) { return BattleReportChecksum(Filled<TBattleReportRec>(b)); }, 1377261, 5407},
        {"sighting", [](u8 b) { return SightingChecksum(Filled<TSightingRec>(b)); }, 852978, 3348},
        {"town report", [](u8 b) { return TownReportChecksum(Filled<TTownReportRec>(b)); }, 656373, 2577},
        {"header", [](u8 b) { return HeaderChecksum(Filled<TGameHeader>(b)); }, 655617, 2585},
        {"tail", [](u8 b) { return TailChecksum(Filled<TScoreTail>(b)); }, 589812, 151589400},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.sum(0xFF), r.ff) << r.record << " of 0xFF";
        EXPECT_EQ(r.sum(0x01), r.ones) << r.record << " of 0x01";
        // An empty record must sum to nothing, which rules out any constant added to the sum.
        EXPECT_EQ(r.sum(0x00), 0) << r.record << " of 0";
    }
}

TEST(Checksums, InactiveCorpsSumsNothing) {
    TCorpsRec c = Filled<TCorpsRec>(0xFF);
    // Only this field differs from the filled corps in the table above, whose sum is 2432961. All
    // the other bytes are still 0xFF, so the 0 can come only from the check of Active.
    c.Active = 0;
    EXPECT_EQ(CorpsChecksum(c), 0);
}

TEST(Checksums, UncountedFieldsChangeNothing) {
    TDivisionRec d = Filled<TDivisionRec>(1);
    // The sum is taken before any change, and the fields that follow are altered together and
    // compared once. Should that comparison fail, the culprit has to be found by altering them one
    // at a time.
    const std::int32_t before = DivisionChecksum(d);
    d.Posture = 9;
    d.Wounded = 500;
    d.Stragglers = 77;
    d.DraftObjectiveX = 3;
    d.Name.Set("Grande");
    d.Image = 4;
    EXPECT_EQ(DivisionChecksum(d), before);
    // The counter-check: a counted field must move the sum, or the comparison before it would pass
    // even for a checksum that ignored everything.
    d.Strength = 2;
    EXPECT_NE(DivisionChecksum(d), before);
    // ByteIsCounted answers for a byte offset within the record, and has to agree with what the
    // checksum function just showed for the same two fields.
    EXPECT_FALSE(ByteIsCounted(RecordKind::Division, offsetof(TDivisionRec, Posture)));
    EXPECT_TRUE(ByteIsCounted(RecordKind::Division, offsetof(TDivisionRec, Strength)));
    // Only the first five steps of a supply train's path count.
    EXPECT_TRUE(ByteIsCounted(RecordKind::SupplyTrain, offsetof(TSupplyTrainRec, Path) + 4));
    // Offsets count from zero, so Path + 4 is the fifth step, the last that counts, and Path + 5
    // the sixth.
    EXPECT_FALSE(ByteIsCounted(RecordKind::SupplyTrain, offsetof(TSupplyTrainRec, Path) + 5));
}

TEST(Checksums, StoredForEveryIndexAndThePlainBlocks) {
    auto s = std::make_unique<TGameState>();
    // Filling the whole state with 1 gives every record the sum in the "ones" column above. It
    // also leaves 0x01010101 in the checksum fields themselves, so a record that StoreAllChecksums
    // passed over would keep that number and fail.
    std::memset(s.get(), 1, sizeof *s);
    StoreAllChecksums(*s);
    // The arrays count from 0 while the messages count from 1, so messenger 500 is element 499.
    // Looking at high indices shows that the loops do not stop short.
    const i32 messenger500 = s->Messengers[499].Checksum, train100 = s->SupplyTrains[99].Checksum;
    const i32 header = s->Header.HeaderChecksum, tail = s->Tail.TailChecksum;
    EXPECT_EQ(messenger500, 4899);
    EXPECT_EQ(train100, 2577);
    EXPECT_EQ(header, 2585);
    EXPECT_EQ(tail, 151589400);
    EXPECT_EQ(StoredChecksum(*s, RecordTableOf(RecordKind::Town), 88), 2832);
}

}  // namespace
}  // namespace korvanne::net

// ------------------------------------------------------------- decoders

namespace korvanne::net {
namespace {

// Gives every field of a message its own value, unlike its neighbours', so
// that a decoder reading any field a byte off, or two fields swapped, gets
// something else back.
class DistinctFiller {
public:
    // Kept to seven bits, so the value is the same whether the field is a signed or an unsigned
    // byte. The limits are ignored here and in I16: the round trip is about places, not about
    // sensible values.
    template <class T> T U8(std::string_view, T, Limits = {}) { return static_cast<T>(Next() & 0x7F); }
    template <class T> T I16(std::string_view, T, Limits = {}) {
        // The two bytes are worked out differently from k, so swapping them shows. For the first
        // field k is 17, the high byte 0x11 and the low byte 17 * 5 + 3 = 88, which gives 0x1158.
        // The top bit stays clear and the number positive.
        const int k = Next();
        return static_cast<T>(((k & 0x7F) << 8) | ((k * 5 + 3) & 0xFF));
    }
    template <class T> T I32(std::string_view, T) {
        const int k = Next();
        return static_cast<T>(0x01020304 * (k + 1) + k);
    }
    // Only seven bits are used, so the value comes back whole even when a single byte of it is
    // sent.
    template <class T> T LowByte(std::string_view, T) { return static_cast<T>(Next() & 0x7F); }
    void Raw(std::string_view, void* p, std::size_t n) {
        const int k = Next();
        auto* b = static_cast<std::uint8_t*>(p);
        // Neighbouring bytes differ by 7, so a block copied one byte off does not match. With k =
        // 17 it begins 0x10, 0x17, 0x1e.
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(k * 31 + i * 7 + 1);
    }
    void Short(std::string_view, std::string& text, std::size_t capacity) {
        const int k = Next();
        text.clear();
        // Makes capacity - 1 letters, so a capacity of 41 gives a text of 40. They run through the
        // alphabet from a start set by k, which is R when k is 17, and a shifted or shortened text
        // shows.
        for (std::size_t i = 0; i + 1 < capacity; ++i) text.push_back(static_cast<char>('A' + (k + i) % 26));
    }
    void Reserved(std::size_t) {}
    // The checks across fields are dropped unseen, since these made-up values would not meet them.
    template <class F> void Require(F&&) {}

private:
    // Gives 17, 28, 39 and so on. The step 11 is odd, so even after the cut to seven bits no value
    // returns within 128 calls. Each message gets a new filler and starts again at 17.
    int Next() { return 17 + 11 * n_++; }
    int n_ = 0;
};

// A fresh message of the same layout as m, as the receiver starts from.
template <class M>
M Blank(const M& m) {
    // Record messages take their layout from a table, so the blank one has to be built on the same
    // table as m. The choice is made at compile time, because a message without a table has no
    // member t and the first branch would not compile for it.
    if constexpr (std::is_constructible_v<M, const RecordTable&>)
        return M(*m.t);
    else
        return M{};
}

TEST(Decoders, EveryMessageReadsBackEveryField) {
    // Counts the messages that got through the whole lambda. The ids 50 to 104 are 55, less the 6
    // gaps makes 49, so a message dropped from KnownIds shows here even though nothing else would
    // miss it.
    int tested = 0;
    for (int id : KnownIds()) {
        // WithMessage makes the message that belongs to the id and hands it to the lambda, which
        // is compiled once for each message type. The result says whether the id was known.
        const bool known = WithMessage(id, [&](auto& m) {
            DistinctFiller fill;
            m.Fields(fill);
            const Bytes bytes = Encode(m);
            // A failed ASSERT returns from the lambda only, not from the test: the loop goes on to
            // the next id, and the skipped ++tested makes the final count fail as well.
            ASSERT_EQ(static_cast<int>(bytes.size()), GoldenLength(id)) << "id " << id;
            ASSERT_EQ(MessageIdOf(bytes.data(), bytes.size()), id);
            auto back = Blank(m);
            const Reader r(bytes);
            // The filler's values mostly lie outside the fields' limits, yet Decode must take
            // them: it judges the shape of the message, while the limits are left to Check.
            EXPECT_FALSE(Decode(r, back).has_value()) << "id " << id;
            const auto sent = ListFields(m), got = ListFields(back);
            ASSERT_EQ(sent.size(), got.size()) << "id " << id;
            for (std::size_t f = 0; f < sent.size(); ++f) {
                EXPECT_EQ(got[f].value, sent[f].value) << "message " << id << ", " << sent[f].name << " at +" << sent[f].offset;
                EXPECT_EQ(got[f].bytes, sent[f].bytes) << "message " << id << ", " << sent[f].name << " at +" << sent[f].offset;
            }
            // The fields and reserved bytes fill the message exactly.
            const FieldValue& last = sent.empty() ? FieldValue{"id", 0, 4} : sent.back();
            // The last listed field may not run past the message's end, though bytes may follow
            // it. A message with no fields is judged by its id alone: 0 + 4 is within its length
            // of 4.
            EXPECT_LE(last.offset + last.width, GoldenLength(id)) << "id " << id;
            ++tested;
        });
        EXPECT_TRUE(known) << id;
    }
    // 50 to 104 without 56, 57, 95, 96, 99 and 102.
    EXPECT_EQ(tested, 49);
}

// The offsets of the fields a decoder reads, as the other machine writes
// them: a field moved in the declaration moves both ends and the golden
// bytes, and here names which field moved.
TEST(Decoders, FieldsStandAtTheirOffsets) {
    struct Row {
        int id;
        // The offsets count from the start of the message, so the first field after the id stands
        // at 4. A row need not name all the fields, only those to be pinned down.
        std::vector<std::pair<const char*, int>> at;   // field, offset
    };
    const Row rows[] = {
        {kMsgGameHeader, {{"GameOver", 4}, {"DayCount", 17}, {"AITurn", 21}, {"OrdersPhaseFlag", 25},
                          {"HistorySlot", 27}, {"Weather", 29}, {"Ground", 31}, {"RainedYesterday", 37},
                          {"RainingToday", 38}, {"SnowedYesterday", 39}, {"SnowingToday", 40}}},
        {kMsgHeaderChecksum, {{"checksum", 6}}},
        {kMsgGameParameters, {{"Flag81", 4}, {"PlayMinX", 5}, {"PlayMinY", 7}, {"PlayMaxX", 9}, {"PlayMaxY", 11},
                              {"AITurn", 13}, {"DayCount", 15}, {"ScenarioKind", 17}, {"Word102", 19},
                              {"HistorySlot", 21}, {"Weather", 23}, {"Ground", 25}, {"BetterPrussianCommand", 31},
                              {"RussianIntervention", 32}, {"PrussianCommandDelays", 33}, {"LEstocqArrives", 34},
                              {"ExtendedCampaign", 35}, {"FreeDeployment", 36}}},
        {kMsgTickStatus, {{"progress", 4}, {"DayCount", 6}, {"AITurn", 8}, {"OrdersPhaseFlag", 10}, {"Weather", 12},
                          {"Ground", 13}, {"Year", 14}, {"Month", 16}, {"Day", 17}, {"Period", 18}}},
        {kMsgCavalryBattle, {{"side A", 4}, {"side B", 6}, {"column", 8}, {"row", 10}, {"France's strength", 12},
                             {"Prussia's strength", 14}, {"France's hits taken", 16}, {"Prussia's fatigue", 30},
                             {"winner", 32}}},
        {kMsgBattleStart, {{"battle slot", 4}, {"side A", 6}, {"side B", 8}, {"battle entry", 10}}},
        {kMsgUnitMoved, {{"kind", 4}, {"index", 6}, {"column", 8}, {"row", 10}}},
        {kMsgDivisionWithdrawing, {{"division", 4}, {"column", 6}, {"row", 8}}},
        {kMsgDivisionRecord, {{"index", 4}, {"record", 6}}},
        {kMsgLeaderChecksum, {{"index", 4}, {"checksum", 6}}},
        {kMsgChatLine, {{"text", 4}}},
    };
    for (const Row& row : rows) {
        WithMessage(row.id, [&](auto& m) {
            const auto fields = ListFields(m);
            for (const auto& [name, offset] : row.at) {
                auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldValue& v) { return v.name == name; });
                // Has to stop here when the name is not found, since the next line reads through
                // f.
                ASSERT_NE(f, fields.end()) << row.id << " " << name;
                EXPECT_EQ(f->offset, offset) << "message " << row.id << ", " << name;
            }
        });
    }
}

// What a decoder refuses by the declaration: each field's limits and the
// checks across fields, the first that fails named.
TEST(Decoders, ChecksNameTheFirstFieldOutOfItsLimits) {
    struct Row {
        const char* what;
        Bytes bytes;
        const char* why;   // empty: taken
    };
    TBattleRec badBattle{};
    // The one fault in an otherwise zero entry. The empty entry in slot 15 is taken, so a
    // commander of 0 passes, and 19 is the first number above the 18 corps.
    badBattle.Commander[1] = 19;
    // Most limits are tried at the last value taken and the first refused: hex 43,32 is on the map
    // and 43,33 is not. The limit of a unit's index depends on its kind, 18 for kind 2 but 2 for
    // kind 3. The encoders write bad values as given, which is what lets these messages be built.
    const Row rows[] = {
        {"unit moved, kind 0", EncodeUnitMoved(0, 1, 1, 1), "the kind is 0, must be 1..3"},
        {"unit moved, army 3", EncodeUnitMoved(3, 3, 1, 1), "the index is 3, must be 1..2"},
        {"unit moved, corps 18", EncodeUnitMoved(2, 18, 43, 32), ""},
        {"unit moved, row 33", EncodeUnitMoved(2, 18, 43, 33), "the hex 43,33 is off the map"},
        {"unit moved, column 0", EncodeUnitMoved(1, 96, 0, 1), "the hex 0,1 is off the map"},
        {"orders side 0", EncodeOrdersSide(0), ""},
        {"orders side -1", EncodeOrdersSide(-1), "the side is -1, must be 0..2"},
        {"strategy 5", EncodeBattleStrategy(5), ""},
        {"strategy 0", EncodeBattleStrategy(0), "the strategy is 0, must be 1..5"},
        {"battle slot 15", EncodeBattleSlot(15, TBattleRec{}), ""},
        {"battle slot 16", EncodeBattleSlot(16, TBattleRec{}), "the battle slot is 16, must be 1..15"},
        {"battle entry, commander 19", EncodeBattleSlot(1, badBattle), "its commander 19 is not a corps"},
        {"battle start, sides 1 and 1", EncodeBattleStart(1, 1, 1, TBattleRec{}), "the sides 1 and 1 are not France and Prussia"},
        {"shattered corps 18", EncodeCorpsShattered(18), ""},
        {"shattered corps 0", EncodeCorpsShattered(0), "the corps is 0, must be 1..18"},
        {"surrendered 96", EncodeDivisionSurrendered(96), ""},
        {"surrendered 97", EncodeDivisionSurrendered(97), "the division is 97, must be 1..96"},
        {"messenger checksum 500", EncodeChecksum(kMsgMessengerChecksum, 500, 1), ""},
        {"messenger checksum 501", EncodeChecksum(kMsgMessengerChecksum, 501, 1), "the index is 501, must be 1..500"},
        {"army record 0", EncodeRecord(RecordTableOf(RecordKind::Army), 0, std::vector<u8>(83).data()), "the index is 0, must be 1..2"},
        {"chat of 40", EncodeChatLine(std::string(40, 'x')), ""},
    };
    for (const Row& row : rows) {
        const Reader r(row.bytes);
        std::string why;
        WithMessage(r.Id(), [&](auto& m) {
            // Check runs only when Decode found no fault, as the fields are not filled in properly
            // otherwise. If both are content, why stays empty, which is how a row says the message
            // is taken.
            if (auto bad = Decode(r, m)) why = *bad;
            else if (auto bad2 = Check(m)) why = *bad2;
        });
        EXPECT_EQ(why, row.why) << row.what;
    }
    // A short string longer than its room is a fault of shape.
    Bytes chat = EncodeChatLine("x");
    // Overwrites the length byte alone. The message keeps its proper 45 bytes, so the refusal must
    // come from the length claimed, 41 against room for 40, and it comes from Decode without any
    // call to Check.
    chat[4] = 41;
    ChatLineMsg m;
    EXPECT_EQ(Decode(Reader(chat), m).value_or(""), "the text is 41 characters long, at most 40");
}

}  // namespace
}  // namespace korvanne::net
