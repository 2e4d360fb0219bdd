/*
 * Turns a corps, division or town order into the fields of a messenger record. A Send function
 * checks the order, looks for a free messenger of the sender's side and passes the slot to the
 * matching Write function. The Write function checks order and slot again, since it can also be
 * called directly with a slot taken beforehand. Shared fields go through WriteSender and
 * WriteObjective first, and the fields peculiar to the order follow.
 */
#include "operations/orders.h"

#include "engine/slots.h"
#include "engine/valid.h"

namespace korvanne {

namespace {

// Slots count from 1, which leaves 0 free to mean that no messenger was found.
bool ValidMessenger(int m) { return m >= 1 && m <= kMessengers; }

// The army headquarters an order of the unit leaves from; nullptr when the
// unit has no army.
const TArmyRec* SenderArmy(const Game& g, int a) { return ValidArmy(a) ? &army(g, a) : nullptr; }

// The range check has to come first, because the unit's record is read only for a number that
// passed it.
bool CorpsOrderValid(const Game& g, const CorpsOrder& o) {
    return ValidCorps(o.corps) && SenderArmy(g, corps(g, o.corps).Army) != nullptr;
}
bool DivisionOrderValid(const Game& g, const DivisionOrder& o) {
    return ValidDivision(o.division) && SenderArmy(g, division(g, o.division).Army) != nullptr;
}
bool TownOrderValid(const TownOrder& o) {
    return ValidArmy(o.army) && ValidTown(o.town) &&
           (o.code == kNewCentre || o.code == kNewHospital || o.code == kBurnDepot);
}

// The fields every order from an army headquarters writes.
void WriteSender(TMessengerRec& r, const TArmyRec& a, int armyIndex) {
    r.Active = 1;
    r.Side = a.Side;
    r.X = a.X;
    r.Y = a.Y;
    r.Army = static_cast<u8>(armyIndex);
}

// The fields a corps order and a division order share: what the unit is to
// do, and that the order concerns no town.
void WriteObjective(TMessengerRec& r, bool additional, u16 destX, u16 destY, u8 urgency, u16 posture) {
    r.Additional = additional ? 1 : 0;
    r.DestX = destX;
    r.DestY = destY;
    r.Town = 0;
    r.OrderCode = 0;
    r.Urgency = urgency;
    r.Posture = posture;
}

}  // namespace

// Both checks run before any field is touched, so a false result leaves the slot exactly as it
// was.
bool WriteCorpsOrder(Game& g, int m, const CorpsOrder& o) {
    if (!ValidMessenger(m) || !CorpsOrderValid(g, o)) return false;
    const TCorpsRec& c = corps(g, o.corps);
    TMessengerRec& r = messenger(g, m);
    WriteSender(r, army(g, c.Army), c.Army);
    WriteObjective(r, o.additional, o.destX, o.destY, o.urgency, o.stance);
    r.Rest = o.rest ? 1 : 0;
    r.ToTheGuns = o.toTheGuns ? 1 : 0;
    r.Corps = static_cast<u8>(o.corps);
    r.RetreatTown = o.retreatTown;
    if (o.namesDivisions) {
        // The places are cleared one by one: the record is packed.
        for (int i = 0; i < 12; ++i) r.Divisions[i] = 0;
        int n = 0;
        // Only accepted divisions advance n, so rejected ones leave no gap. For corps 3 and the
        // list 7, 200, 9, 12, where 9 has moved to corps 5, the range test drops 200 and the corps
        // test drops 9; 7 and 12, if active and of corps 3, take places 0 and 1.
        for (const int d : o.divisions) {
            if (n == 12) break;
            if (!ValidDivision(d)) continue;
            const TDivisionRec& v = division(g, d);
            if (!v.Active || v.Corps != o.corps) continue;
            r.Divisions[n++] = static_cast<u16>(d);
        }
    }
    return true;
}

bool WriteDivisionOrder(Game& g, int m, const DivisionOrder& o) {
    if (!ValidMessenger(m) || !DivisionOrderValid(g, o)) return false;
    const TDivisionRec& v = division(g, o.division);
    TMessengerRec& r = messenger(g, m);
    WriteSender(r, army(g, v.Army), v.Army);
    // Replaces the army's side that WriteSender has just stored, so this must stay after that
    // call. SendDivisionOrder looks for its slot by the same division side.
    r.Side = v.Side;
    WriteObjective(r, o.additional, o.destX, o.destY, o.urgency, o.posture);
    r.Division = static_cast<u8>(o.division);
    r.RetreatTown = 0;
    return true;
}

bool WriteTownOrder(Game& g, int m, const TownOrder& o) {
    if (!ValidMessenger(m) || !TownOrderValid(o)) return false;
    TMessengerRec& r = messenger(g, m);
    WriteSender(r, army(g, o.army), o.army);
    // Zeroed so that a corps number left in the slot by an earlier order does not stand beside the
    // town order.
    r.Corps = 0;
    r.Town = static_cast<u8>(o.town);
    r.OrderCode = o.code;
    return true;
}

int SendCorpsOrder(Game& g, const CorpsOrder& o) {
    if (!CorpsOrderValid(g, o)) return 0;
    const int m = FindFreeMessenger(g, corps(g, o.corps).Side);
    // A search that finds nothing gives 0, which skips the write and is then returned as the
    // failure result.
    if (m != 0) WriteCorpsOrder(g, m, o);
    return m;
}

int SendDivisionOrder(Game& g, const DivisionOrder& o) {
    if (!DivisionOrderValid(g, o)) return 0;
    const int m = FindFreeMessenger(g, division(g, o.division).Side);
    if (m != 0) WriteDivisionOrder(g, m, o);
    return m;
}

int SendTownOrder(Game& g, const TownOrder& o) {
    if (!TownOrderValid(o)) return 0;
    const int m = FindFreeMessenger(g, army(g, o.army).Side);
    if (m != 0) WriteTownOrder(g, m, o);
    return m;
}

}  // namespace korvanne
