#include "operations/messengers.h"

#include <cstring>

#include "engine/route.h"
#include "operations/common.h"
#include "engine/slots.h"

namespace korvanne {

using namespace ops;

namespace {

// The chance of a messenger's try: the die must reach this.  Prussian riders
// are slower, and slower still under "Pru. Command Delays".
u32 StepThreshold(const Game& g, int s) {
    if (s == kPrussia) return g.header().PrussianCommandDelays ? 4u : 2u;
    return 1u;
}

// A messenger's addressees must name records of the tables; one that does
// not is a corrupted record.
bool ReferencesValid(const TMessengerRec& r) {
    const int d = r.Division, k = r.Corps, t = r.Town;
    return (d == 0 || ValidDivision(d)) && (k == 0 || ValidCorps(k)) && (t == 0 || ValidTown(t));
}

void ShiftPath(u8 (&path)[5]) {
    for (int i = 0; i < 4; ++i) path[i] = path[i + 1];
    path[4] = 0;
}

}  // namespace

int TravelTime(Game& g, int s, int x1, int y1, int x2, int y2) {
    const int n = CourierRoute(g, x1, y1, x2, y2, s);
    if (!g.route.RouteFound) return -1;
    return n / 2;
}

void MoveMessengers(Game& g) {
    for (int m = 1; m <= kMessengers; ++m) {
        TMessengerRec& r = messenger(g, m);
        if (r.Active == 0) {
            ClearMessenger(g, m);
            continue;
        }
        if (!ReferencesValid(r)) {
            ClearMessenger(g, m);
            continue;
        }
        const int oldX = r.X, oldY = r.Y;
        r.Age = Saturate16(static_cast<long long>(r.Age) + 1);

        // The target is read afresh each tick: the messenger follows its
        // addressee.  A town's hex wins over a corps', a corps' over a
        // division's.
        int tx = 0, ty = 0;
        if (r.Division != 0) {
            const TDivisionRec& d = division(g, r.Division);
            tx = d.X;
            ty = d.Y;
        }
        if (r.Corps != 0) {
            const TCorpsRec& c = corps(g, r.Corps);
            tx = c.X;
            ty = c.Y;
        }
        if (r.Town != 0) {
            const TTownRec& t = town(g, r.Town);
            tx = t.X;
            ty = t.Y;
        }

        // On the first day orders arrive at once.
        if (g.header().DayCount == 1 && (r.X != tx || r.Y != ty)) {
            r.X = static_cast<u16>(tx);
            r.Y = static_cast<u16>(ty);
        }

        if (tx == 0 && ty == 0) {
            ClearMessenger(g, m);
            continue;
        }

        if (r.X != tx || r.Y != ty) {
            const int s = r.Side;
            const int n = CourierRoute(g, r.X, r.Y, tx, ty, s);
            std::memset(r.Path, 0, sizeof r.Path);
            if (g.route.RouteFound) {
                for (int i = 0; i < 5 && i < n; ++i) r.Path[i] = static_cast<u8>(g.route.PathBuffer[i + 1]);
            }
            // Two tries a tick, each a die that must reach the side's
            // threshold; a messenger with no way to ride draws nothing.
            if (r.Path[0] != 0) {
                const u32 threshold = StepThreshold(g, s);
                for (int attempt = 0; attempt < 2; ++attempt) {
                    const u32 die = Random(g, 6);
                    if (die < threshold || r.Path[0] == 0) continue;
                    g.route.PathBuffer[1] = r.Path[0];
                    if (const PathStep step = StepAlongPath(g, {r.X, r.Y}, s, 0, kStepCourier, false); step.taken) {
                        r.X = static_cast<u16>(step.at.x);
                        r.Y = static_cast<u16>(step.at.y);
                        ShiftPath(r.Path);
                    }
                }
            }
        }

        // On the addressee's hex: corps first, then division, then town.
        if (r.X == tx && r.Y == ty) {
            if (r.Corps != 0 && DeliverOrderToCorps(g, r.Corps, m)) ClearMessenger(g, m);
            if (r.Division != 0 && DeliverOrderToDivision(g, r.Division, m)) ClearMessenger(g, m);
            if (r.Town != 0) {
                DeliverTownOrder(g, r.Town, m);
                ClearMessenger(g, m);
            }
        }

        // A refused order waits on the hex until it is too old: a division
        // order lives 20 ticks, a corps or town order 35.
        if (r.Active != 0) {
            if (r.Division != 0 && r.Age > 20) ClearMessenger(g, m);
        }
        if (r.Active != 0) {
            if ((r.Corps != 0 || r.Town != 0) && r.Age > 35) ClearMessenger(g, m);
        }
        if (r.Active != 0 && (r.X == 0 || r.Y == 0)) {
            r.X = static_cast<u16>(oldX);
            r.Y = static_cast<u16>(oldY);
        }
    }
}

void DeliverTownOrder(Game& g, int townIndex, int m) {
    if (!ValidTown(townIndex)) return;
    TTownRec& t = town(g, townIndex);
    const TMessengerRec& r = messenger(g, m);
    if (t.Owner != r.Side) return;
    const int a = r.Army;
    TArmyRec* ar = ArmyOf(g, a);
    std::string text;
    switch (r.OrderCode) {
        case kNewCentre:
            if (ar) {
                ar->Centre = static_cast<u8>(townIndex);
                ar->LOCBroken = 0;
            }
            text = "New communication centre setting up at " + t.Name.Str();
            break;
        case kNewHospital:
            if (ar) {
                const int previous = ar->Hospital;
                if (ValidTown(previous)) town(g, previous).Hospital = 0;
            }
            t.Hospital = 1;
            if (ar) ar->Hospital = static_cast<u8>(townIndex);
            text = "New hospital setting up at " + t.Name.Str();
            break;
        case kBurnDepot:
            t.Supplies = 0;
            text = t.Name.Str() + " (depot) burnt.";
            break;
        default:
            return;
    }
    // Told only to the army's own side, and only while it sees its towns.
    if (ar && LocalSideSees(g, ar->Side, kFogEnemy)) Tell(g, text);
}

}  // namespace korvanne
