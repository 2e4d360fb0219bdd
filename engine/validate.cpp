/*
 * Checks the records of a game state, the map and the connection table field by field, and reports
 * the first value out of range. Each record's function chains its tests on one Check, which keeps
 * the first failure and lets later tests pass without effect; an empty Validation means the record
 * passed. ValidateState and ValidateMap run these functions over whole tables and stop at the
 * first bad record. Records are judged one at a time, so the agreement between the map's stacks
 * and the positions in the state is a separate test, StateAndMapDisagree, which answers with a
 * text instead of a Validation.
 */
#include "engine/validate.h"

#include <algorithm>
#include <string>

namespace korvanne {

// An empty name passes, since the loop then finds nothing to refuse. The letters are compared as
// plain ASCII ranges, so accented letters, spaces, dots and slashes are all refused, whatever the
// locale.
bool IsScenarioName(std::string_view name) {
    if (name.size() > 79) return false;
    for (const char ch : name) {
        const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!letter && !(ch >= '0' && ch <= '9')) return false;
    }
    return true;
}

// Gives for example "division 12: Morale is 9, must be 0..4". An index of 0 marks a record that
// exists once, and its number is left out: "header: Month is 13, must be 1..12".
std::string ValidationError::Text() const {
    std::string s = record;
    if (index > 0) s += " " + std::to_string(index);
    s += ": " + field + " " + problem;
    return s;
}

// Works on true arrays only: for a pointer sizeof would measure the pointer and give a wrong
// count.
#define COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))
// Expands to two arguments, the entry count and a getter, to fit the n and get of EachOf and
// EachHexOf. The getter returns a long by value, so no reference to a packed element is ever
// formed. It captures by reference and must not outlive the call it is written in.
#define ENTRIES(a) COUNT_OF(a), [&](std::size_t i) -> long { return (a)[i]; }

namespace {

// Collects the first failure of one record.
class Check {
public:
    // Index counts from 1, as the tables do; 0 leaves the number out of the message.
    Check(std::string record, int index) : record_(std::move(record)), index_(index) {}

    // Both limits are allowed values. Once a failure is held the test is skipped, but the call's
    // arguments are still worked out, so they must be harmless to evaluate on a bad record.
    Check& Range(const char* field, long v, long lo, long hi) {
        if (!err_ && (v < lo || v > hi))
            Fail(field, "is " + std::to_string(v) + ", must be " + std::to_string(lo) + ".." +
                            std::to_string(hi));
        return *this;
    }
    // A hex coordinate pair: each 0 ("none") or inside the map.
    Check& Hex(const char* field, long x, long y) {
        // Each coordinate is judged alone, so a half-empty pair such as (0, 5) passes as well as
        // (0, 0).
        if (!err_ && (x < 0 || x > kMapCols || y < 0 || y > kMapRows))
            Fail(field, "is (" + std::to_string(x) + ", " + std::to_string(y) +
                            "), outside the map");
        return *this;
    }
    template <std::size_t N>
    Check& Name(const char* field, const ShortString<N>& s) {
        // Only the length byte is judged; the characters may be anything.
        if (!err_ && s.Length > N)
            Fail(field, "has length byte " + std::to_string(s.Length) + ", must be at most " +
                            std::to_string(N));
        return *this;
    }
    // Arrays of packed records are read element by element (never bound to a
    // reference): get(i) returns entry i, 0-based.
    template <typename Get>
    Check& EachOf(const char* field, std::size_t n, Get get, long lo, long hi) {
        // The test of err_ does two jobs: it skips the array when an earlier field has failed, and
        // it ends the loop at the first bad entry. Messages count entries from 1, so a bad value
        // at i = 2 is reported as entry 3.
        for (std::size_t i = 0; i < n && !err_; ++i) {
            long v = get(i);
            if (v < lo || v > hi)
                Fail(field, "entry " + std::to_string(i + 1) + " is " + std::to_string(v) +
                                ", must be " + std::to_string(lo) + ".." + std::to_string(hi));
        }
        return *this;
    }
    template <typename GetX, typename GetY>
    Check& EachHexOf(const char* field, std::size_t n, GetX getX, GetY getY) {
        // Both getters are called with the same i, so the two coordinate arrays must have the same
        // number of entries.
        for (std::size_t i = 0; i < n && !err_; ++i) {
            long x = getX(i), y = getY(i);
            if (x < 0 || x > kMapCols || y < 0 || y > kMapRows)
                Fail(field, "entry " + std::to_string(i + 1) + " is (" + std::to_string(x) + ", " +
                                std::to_string(y) + "), outside the map");
        }
        return *this;
    }
    // For rules that are no simple range. The caller builds the problem text even when the rule
    // holds, so keep it cheap.
    Check& That(bool ok, const char* field, const std::string& problem) {
        if (!err_ && !ok) Fail(field, problem);
        return *this;
    }
    Validation Result() const { return err_; }

private:
    // Overwrites whatever is held, so each caller tests err_ first; without that test the last
    // failure would be reported instead of the first.
    void Fail(const char* field, std::string problem) {
        err_ = ValidationError{record_, index_, field, std::move(problem)};
    }
    std::string record_;
    int index_;
    Validation err_;
};

// The highest value of a Path or Trail entry; 0 is allowed too, so seven values pass.
constexpr long kDirections = 6;

// A text from a file as a message shows it: bytes outside printable ASCII
// as \xNN.
std::string Printable(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // A plain char may be signed, and a byte such as 0xE9 would then be negative and give a
        // negative index into kHex below. As unsigned its halves are 14 and 9, which print as
        // \xE9.
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped too, as \x5C, so that a name holding the characters \x41 cannot
        // be taken for an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

Validation ValidateHeader(const TGameHeader& h) {
    Check c("header", 0);
    // The letters-and-digits rule passes over a length byte above 79, so its message always means
    // a bad character. The lower limit of PlayMaxX is PlayMinX itself: with a minimum of 5 a
    // maximum of 4 fails and 5 passes, which leaves a play rectangle of at least one hex. Each
    // part of a date is judged alone.
    c.Name("ScenarioName", h.ScenarioName)
        .That(h.ScenarioName.Length > 79 || IsScenarioName(h.ScenarioName.Str()), "ScenarioName",
              "is \"" + Printable(h.ScenarioName.Str()) +
                  "\", must be letters and digits only (it names the history files)")
        .Range("PlayMinX", h.PlayMinX, 1, kMapCols)
        .Range("PlayMinY", h.PlayMinY, 1, kMapRows)
        .Range("PlayMaxX", h.PlayMaxX, h.PlayMinX, kMapCols)
        .Range("PlayMaxY", h.PlayMaxY, h.PlayMinY, kMapRows)
        .Range("OrdersSide", h.OrdersSide, 0, 2)
        .Range("ScenarioKind", h.ScenarioKind, 0, 3)
        .Range("HistorySlot", h.HistorySlot, 0, 16)
        .Range("Weather", h.Weather, 0, 3)
        .Range("StartMonth", h.StartMonth, 1, 12)
        .Range("StartDay", h.StartDay, 1, 31)
        .Range("StartPeriod", h.StartPeriod, 1, 4)
        .Range("Month", h.Month, 1, 12)
        .Range("Day", h.Day, 1, 31)
        .Range("Period", h.Period, 1, 4)
        .Range("EndMonth", h.EndMonth, 1, 12)
        .Range("EndDay", h.EndDay, 1, 31)
        .Range("Networked", h.Networked, 0, 1);
    return c.Result();
}

Validation ValidateSide(const TSideRec& r, int index) {
    Check c("side", index);
    // FogLevel is the one field of a side held to a range; the others are accepted as they stand.
    c.Range("FogLevel", r.FogLevel, 0, 3);
    return c.Result();
}

Validation ValidateTown(const TTownRec& r, int index) {
    Check c("town", index);
    // An owner of 0 is neither side. The town's stocks are not limited here.
    c.Name("Name", r.Name).Hex("X/Y", r.X, r.Y).Range("Owner", r.Owner, 0, 2)
        .Range("ReportedOwner", r.ReportedOwner, 0, 2);
    return c.Result();
}

Validation ValidateLeader(const TLeaderRec& r, int index) {
    Check c("leader", index);
    c.Name("Name", r.Name).Range("CombatRating", r.CombatRating, 0, 9)
        .Range("CommandRating", r.CommandRating, 0, 9);
    return c.Result();
}

Validation ValidateArmy(const TArmyRec& r, int index) {
    Check c("army", index);
    // References to leaders, towns and corps may be 0, which names no record, so a record that
    // passes still needs a test for 0 before a reference is used as an index. The same holds for
    // the records below.
    c.Name("Name", r.Name)
        .Range("Side", r.Side, 0, 2)
        .Range("Leader", r.Leader, 0, kLeaders)
        .Hex("X/Y", r.X, r.Y)
        .Hex("DestX/DestY", r.DestX, r.DestY)
        .Hex("BaseX/BaseY", r.BaseX, r.BaseY)
        .Range("Centre", r.Centre, 0, kTowns)
        .Range("Hospital", r.Hospital, 0, kTowns)
        .Range("AttachedCorps", r.AttachedCorps, 0, kCorps)
        .Range("AIObjective", r.AIObjective, 0, kTowns)
        .Range("AIDefenceTown", r.AIDefenceTown, 0, kTowns);
    return c.Result();
}

Validation ValidateCorps(const TCorpsRec& r, int index) {
    Check c("corps", index);
    // For the destinations ENTRIES supplies the count and the DestX getter, and the extra lambda
    // reads DestY at the same place.
    c.Name("Name", r.Name)
        .Hex("X/Y", r.X, r.Y)
        .Range("Leader", r.Leader, 0, kLeaders)
        .Range("Side", r.Side, 0, 2)
        .Range("Army", r.Army, 0, kArmies)
        .Range("Stance", r.Stance, 0, 4)
        .EachHexOf("DestX/DestY", ENTRIES(r.DestX),
                   [&](std::size_t i) -> long { return r.DestY[i]; })
        .Hex("DraftDestX/DraftDestY", r.DraftDestX, r.DraftDestY)
        .Range("SupplyTown", r.SupplyTown, 0, kTowns)
        .Range("RetreatTown", r.RetreatTown, 0, kTowns)
        .Range("DraftRetreatTown", r.DraftRetreatTown, 0, kTowns)
        .Hex("ReportedX/ReportedY", r.ReportedX, r.ReportedY)
        .Range("ReportedSupplyTown", r.ReportedSupplyTown, 0, kTowns)
        .EachOf("Path", ENTRIES(r.Path), 0, kDirections)
        .Range("AINearestTown", r.AINearestTown, 0, kTowns)
        .Range("MissionTown", r.MissionTown, 0, kTowns)
        .Range("Mission", r.Mission, 0, 8);
    return c.Result();
}

Validation ValidateDivision(const TDivisionRec& r, int index) {
    Check c("division", index);
    // A record of zeros passes: every range here starts at 0, and a BaseStrength of 0 is refused
    // only in an active division. Unused slots therefore need no special case.
    c.Name("Name", r.Name)
        .Hex("X/Y", r.X, r.Y)
        .Range("Side", r.Side, 0, 2)
        .Range("Army", r.Army, 0, kArmies)
        .Range("Corps", r.Corps, 0, kCorps)
        .Range("Action", r.Action, 0, 3)
        .Range("PrevAction", r.PrevAction, 0, 3)
        .Range("PrevAction2", r.PrevAction2, 0, 3)
        .Range("Arm", r.Arm, 0, 3)
        .Range("Morale", r.Morale, 0, 4)
        .Hex("ObjectiveX/ObjectiveY", r.ObjectiveX, r.ObjectiveY)
        .Range("Quality", r.Quality, 0, 4)
        .Range("Readiness", r.Readiness, 0, 2)
        .Range("Posture", r.Posture, 0, 4)
        // A battle leaves at most 3 retreat hexes owed and a capture adds 3
        // a tick: no game owes anywhere near this many.
        .Range("RetreatOwed", r.RetreatOwed, 0, kMaxRetreatOwed)
        .Range("DraftPosture", r.DraftPosture, 0, 4)
        .Hex("DraftObjectiveX/DraftObjectiveY", r.DraftObjectiveX, r.DraftObjectiveY)
        .Hex("ReportedX/ReportedY", r.ReportedX, r.ReportedY)
        .Hex("LastSeenX/LastSeenY", r.LastSeenX, r.LastSeenY)
        .Hex("TrailX/TrailY", r.TrailX, r.TrailY)
        .EachOf("Trail", ENTRIES(r.Trail), 0, kDirections)
        .EachOf("Path", ENTRIES(r.Path), 0, kDirections)
        .That(!(r.Active && r.BaseStrength == 0), "BaseStrength",
              "is 0 in an active division");
    return c.Result();
}

Validation ValidateSupplyTrain(const TSupplyTrainRec& r, int index) {
    Check c("supply train", index);
    // DestKind comes before DestIndex because it decides what the index points to: a corps for
    // kind 2, a town for 0 and 1. A DestKind of 7 is thus reported itself, before its index is
    // measured against the town table.
    c.Range("Army", r.Army, 0, kArmies)
        .Hex("X/Y", r.X, r.Y)
        .Range("Side", r.Side, 0, 2)
        .Hex("DestX/DestY", r.DestX, r.DestY)
        .Range("DestKind", r.DestKind, 0, 2)
        .Range("DestIndex", r.DestIndex, 0, r.DestKind == 2 ? kCorps : kTowns)
        .EachOf("Path", ENTRIES(r.Path), 0, kDirections);
    return c.Result();
}

Validation ValidateMessenger(const TMessengerRec& r, int index) {
    Check c("messenger", index);
    // The unit and town references are checked whether or not the messenger is active, so a stale
    // value in a free slot fails as well.
    c.Range("Side", r.Side, 0, 2)
        .Hex("X/Y", r.X, r.Y)
        .Hex("DestX/DestY", r.DestX, r.DestY)
        .Range("Army", r.Army, 0, kArmies)
        .Range("SenderCorps", r.SenderCorps, 0, kCorps)
        .Range("Division", r.Division, 0, kDivisions)
        .Range("Corps", r.Corps, 0, kCorps)
        .Range("Town", r.Town, 0, kTowns)
        .Range("RetreatTown", r.RetreatTown, 0, kTowns)
        // Delivery hands it on as a corps' Stance or a division's Posture.
        .Range("Posture", r.Posture, 0, 4)
        .EachOf("Divisions", ENTRIES(r.Divisions), 0, kDivisions)
        .EachOf("Path", ENTRIES(r.Path), 0, kDirections);
    return c.Result();
}

namespace {
// The frame every courier record shares.
template <typename R>
void CourierFrame(Check& c, const R& r) {
    // A template because the report records are separate types that share these field names. It
    // adds to the caller's Check, so a failure here comes before, and silences, the tests of the
    // report's own fields.
    c.Range("Army", r.Army, 0, kArmies)
        .Range("Side", r.Side, 0, 2)
        .Hex("X/Y", r.X, r.Y)
        .Hex("HQX/HQY", r.HQX, r.HQY)
        .Range("Corps", r.Corps, 0, kCorps)
        .EachOf("Path", ENTRIES(r.Path), 0, kDirections);
}
}  // namespace

Validation ValidateCorpsReport(const TCorpsReportRec& r, int index) {
    Check c("corps report", index);
    CourierFrame(c, r);
    // The divisions' indexes and their hexes are separate arrays, and each is tested over its full
    // length, unused entries included.
    c.Hex("CorpsX/CorpsY", r.CorpsX, r.CorpsY)
        .Range("SupplyTown", r.SupplyTown, 0, kTowns)
        .EachOf("DivIndex", ENTRIES(r.DivIndex), 0, kDivisions)
        .EachHexOf("DivX/DivY", ENTRIES(r.DivX),
                   [&](std::size_t i) -> long { return r.DivY[i]; });
    return c.Result();
}

Validation ValidateBattleReport(const TBattleReportRec& r, int index) {
    Check c("battle report", index);
    CourierFrame(c, r);
    c.Hex("BattleX/BattleY", r.BattleX, r.BattleY);
    return c.Result();
}

Validation ValidateSighting(const TSightingRec& r, int index) {
    Check c("sighting", index);
    CourierFrame(c, r);
    // The frame has its own Corps; EnemyCorps is a second reference and needs its own test.
    c.Range("Town", r.Town, 0, kTowns)
        .Range("EnemyDivision", r.EnemyDivision, 0, kDivisions)
        .Hex("EnemyX/EnemyY", r.EnemyX, r.EnemyY)
        .Range("EnemyCorps", r.EnemyCorps, 0, kCorps);
    return c.Result();
}

Validation ValidateTownReport(const TTownReportRec& r, int index) {
    Check c("town report", index);
    CourierFrame(c, r);
    c.Range("Town", r.Town, 0, kTowns);
    return c.Result();
}

Validation ValidateTail(const TScoreTail& t) {
    Check c("score tail", 0);
    // Each entry is a flag, so only 0 and 1 pass.
    c.EachOf("RuleAvailable", ENTRIES(t.RuleAvailable), 0, 1);
    return c.Result();
}

namespace {
// N is taken from the array itself, so a table that changes size is still covered in full. The
// check gets i + 1, the 1-based number by which the rest of the engine names the record.
template <typename R, std::size_t N>
Validation EachRecord(const R (&arr)[N], Validation (*check)(const R&, int)) {
    for (std::size_t i = 0; i < N; ++i)
        if (auto e = check(arr[i], static_cast<int>(i + 1))) return e;
    return std::nullopt;
}
}  // namespace

// The order decides only which failure is reported when there are several. References are tested
// for range alone: a corps of army 3 passes whether or not army 3 is active.
Validation ValidateState(const TGameState& s) {
    if (auto e = ValidateHeader(s.Header)) return e;
    if (auto e = EachRecord(s.Sides, ValidateSide)) return e;
    if (auto e = EachRecord(s.Towns, ValidateTown)) return e;
    if (auto e = EachRecord(s.Leaders, ValidateLeader)) return e;
    if (auto e = EachRecord(s.Armies, ValidateArmy)) return e;
    if (auto e = EachRecord(s.Corps, ValidateCorps)) return e;
    if (auto e = EachRecord(s.Divisions, ValidateDivision)) return e;
    if (auto e = EachRecord(s.SupplyTrains, ValidateSupplyTrain)) return e;
    if (auto e = EachRecord(s.Messengers, ValidateMessenger)) return e;
    if (auto e = EachRecord(s.CorpsReports, ValidateCorpsReport)) return e;
    if (auto e = EachRecord(s.BattleReports, ValidateBattleReport)) return e;
    if (auto e = EachRecord(s.Sightings, ValidateSighting)) return e;
    if (auto e = EachRecord(s.TownReports, ValidateTownReport)) return e;
    return ValidateTail(s.Tail);
}

Validation ValidateMapCell(const TMapCell& m, int x, int y) {
    // The hex is put into the record's name and the index left at 0, which gives "map cell (3, 7):
    // Terrain is 9, must be 0..7".
    Check c("map cell (" + std::to_string(x) + ", " + std::to_string(y) + ")", 0);
    // StackKind is tested in every place, also beyond StackCount. StackIndex is not tested, since
    // its limit depends on the kind; StandsOn checks it for the entries in use.
    c.Range("Terrain", m.Terrain, 0, 7)
        .Range("Control", m.Control, 0, 2)
        .Range("StackCount", m.StackCount, 0, kStackLimit)
        .Range("RoadClass", m.RoadClass, 0, 2)
        .EachOf("StackKind", ENTRIES(m.StackKind), 0, 7);
    return c.Result();
}

Validation ValidateMap(const TMapGrid& g) {
    // Goes down one column after another, so the cell reported is the bad one with the lowest x,
    // and in that column the lowest y.
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y)
            if (auto e = ValidateMapCell(g.Cells[x - 1][y - 1], x, y)) return e;
    return std::nullopt;
}

Validation ValidateConnections(const TConnectionTable& t) {
    // The bound is written out here and must not exceed the number of Entries in the table.
    for (int i = 1; i <= 1500; ++i) {
        const TConnectionRec& r = t.Entries[i - 1];
        Check c("connection", i);
        c.Range("TownA", r.TownA, 0, kTowns).Range("TownB", r.TownB, 0, kTowns);
        if (auto e = c.Result()) return e;
    }
    return std::nullopt;
}

namespace {

std::string HexText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Where a stack entry's unit or town stands in the state, when it stands on
// the hex at any of the places the stacks are built from; else where it
// truly stands.
bool StandsOn(const TGameState& s, int kind, int index, int x, int y, std::string& what, std::string& where) {
    auto on = [&](long px, long py) { return px == x && py == y; };
    // In every case the index is tested before it is used as a subscript. A bad index breaks out
    // to the common answer at the end, the same as an unknown kind.
    switch (kind) {
        case kStackArmy:
            if (index < 1 || index > kArmies) break;
            what = "army " + std::to_string(index);
            where = HexText(s.Armies[index - 1].X, s.Armies[index - 1].Y);
            return on(s.Armies[index - 1].X, s.Armies[index - 1].Y);
        case kStackCorps: {
            if (index < 1 || index > kCorps) break;
            const TCorpsRec& r = s.Corps[index - 1];
            what = "corps " + std::to_string(index);
            where = HexText(r.X, r.Y);
            // RebuildHexStacks places a corps at its true or its reported hex depending on the
            // fog. The fog is not looked at here, so either place will do; a division may also
            // stand where it was last seen.
            return on(r.X, r.Y) || on(r.ReportedX, r.ReportedY);
        }
        case kStackDivision: {
            if (index < 1 || index > kDivisions) break;
            const TDivisionRec& r = s.Divisions[index - 1];
            what = "division " + std::to_string(index);
            where = HexText(r.X, r.Y);
            return on(r.X, r.Y) || on(r.ReportedX, r.ReportedY) || on(r.LastSeenX, r.LastSeenY);
        }
        case kStackSupplyTrain:
            if (index < 1 || index > kSupplyTrains) break;
            what = "supply train " + std::to_string(index);
            where = HexText(s.SupplyTrains[index - 1].X, s.SupplyTrains[index - 1].Y);
            return on(s.SupplyTrains[index - 1].X, s.SupplyTrains[index - 1].Y);
        // Depots and hospitals are both looked up in the town table. Only the place is compared,
        // not whether the town still has supplies or a hospital.
        case kStackDepot:
        case kStackHospital:
            if (index < 1 || index > kTowns) break;
            what = (kind == kStackDepot ? "the depot of town " : "the hospital of town ") + std::to_string(index);
            where = HexText(s.Towns[index - 1].X, s.Towns[index - 1].Y);
            return on(s.Towns[index - 1].X, s.Towns[index - 1].Y);
        default:
            break;
    }
    // Reached only through a break. The empty where tells the caller that the state has no such
    // unit or town, as opposed to one that stands on another hex.
    what = "entry of kind " + std::to_string(kind) + " and index " + std::to_string(index);
    where.clear();
    return false;
}

}  // namespace

// An empty text means agreement. Otherwise it describes the first misplaced entry, such as "the
// map stacks corps 4 on hex (10, 7), where the state has it at (11, 7)". The test runs one way,
// from map to state: a unit missing from the stacks is not reported.
std::string StateAndMapDisagree(const TGameState& s, const TMapGrid& m) {
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            const TMapCell& c = m.Cells[x - 1][y - 1];
            // Held at the stack limit, so the loop stays within it even for a cell that has not
            // been through ValidateMapCell.
            const int count = std::min<int>(c.StackCount, kStackLimit);
            for (int k = 0; k < count; ++k) {
                std::string what, where;
                if (StandsOn(s, c.StackKind[k], c.StackIndex[k], x, y, what, where)) continue;
                return "the map stacks " + what + " on hex " + HexText(x, y) + ", where the state " +
                       (where.empty() ? std::string("has nothing of the kind")
                                      : "has it at " + where);
            }
        }
    return {};
}

}  // namespace korvanne
