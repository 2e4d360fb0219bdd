#include "engine/game.h"

#include <string>

namespace korvanne {

void ThrowIndexError(const char* what, int index, int count) {
    throw RecordIndexError(std::string(what) + " " + std::to_string(index) + " is outside 1.." +
                           std::to_string(count));
}

static void CheckHex(int x, int y) {
    if (!InGrid(x, y))
        throw RecordIndexError("hex (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is outside the map");
}

TMapCell& cell(TMapGrid& m, int x, int y) {
    CheckHex(x, y);
    return m.Cells[x - 1][y - 1];
}
const TMapCell& cell(const TMapGrid& m, int x, int y) {
    CheckHex(x, y);
    return m.Cells[x - 1][y - 1];
}
TMapCell& cell(Game& g, int x, int y) { return cell(g.map, x, y); }
const TMapCell& cell(const Game& g, int x, int y) { return cell(g.map, x, y); }

}  // namespace korvanne
