// TEMPORARY: stand-ins for the hex geometry, routes and removal that are
// still being written elsewhere; deleted as soon as they land.
#include "engine/aggregates.h"

namespace korvanne {

__attribute__((weak)) void RemoveDivision(Game& g, int d) {
    TDivisionRec& r = division(g, d);
    const int s = r.Side;
    g.tail().DivisionsShattered[s == 1 ? 0 : 1]++;
    r.Active = 0;
    r.X = r.Y = 0;
    r.Side = 0;
    r.Strength = 0;
    r.OffMap = 254;
    r.RetreatOwed = 0;
}

}  // namespace korvanne
