/*
 * Draws the scrolled map view and the marks on the overview map, reading the game state and
 * sending the drawing to a MapCanvas. DrawCampaignMap lays down the map picture, then makes one
 * pass over the visible hexes for grid and name plates and a second for counters and battle
 * swords, and ends with the selected hex and its routes. The second pass hands each shown stack
 * entry to the counter builder for its kind. The local side's fog level runs through it all: under
 * full fog, positions and strengths come from the Reported fields instead of the true ones.
 */
#include "ui/map_paint.h"

#include <algorithm>

#include "engine/hex.h"
#include "engine/local_side.h"
#include "engine/valid.h"
#include "engine/art_names.h"

namespace korvanne {

namespace {

std::string Num(long long v) { return IntText(v); }

// Picture `image` of the side's list, or a plain counter when the number
// read from the file is not one of the list's.
void CounterPicture(MapCanvas& c, int side, int image, int x, int y) {
    // Any side but Prussia picks the French list here, so the ValidSide test below is what keeps a
    // bad side number from showing a French counter.
    const PictureStrip list = side == kPrussia ? PictureStrip::Prussian : PictureStrip::French;
    if (ValidSide(side) && image >= 0 && image < PictureCount(list))
        c.DrawPicture(list, image, x, y);
    else
        c.PlainCounter(side, x, y);
}

// The offsets tx and ty count from the counter's corner, and cut is a limit in characters. The
// clip at x + kCounterSize also stops wide letters that stay within that limit.
void CounterText(MapCanvas& c, int x, int y, int tx, int ty, std::string_view text,
                 std::size_t cut, int size, Colour colour) {
    c.Text(x + tx, y + ty, text.substr(0, std::min(cut, text.size())), size, colour,
           x + art::kCounterSize);
}

// Leader numbers start at 1. A number outside 1 to kLeaders gives an empty name, which callers
// treat as no leader: a corps counter falls back to the corps name, a supply train leaves the line
// out.
std::string LeaderName(const Game& g, int leaderIndex) {
    if (leaderIndex < 1 || leaderIndex > kLeaders) return {};
    return leader(g, leaderIndex).Name.Str();
}

// Draws the arrows of a route from (x, y): the list's picture d + offset for
// each direction d of the steps; a step of direction 0 is skipped.
void DrawRoute(Game& g, MapDisplay& d, MapCanvas& c, int x, int y, const u8* steps, int count,
               int offset) {
    // Only the starting hex is tested. A route that starts off the grid draws nothing and leaves
    // the cursor as it was.
    if (!InGrid(x, y)) return;
    (void)g;
    // The walk keeps its place in the display's cursor, so after a call CursorX and CursorY hold
    // the hex the route ends in.
    d.CursorX = x;
    d.CursorY = y;
    for (int i = 0; i < count; ++i) {
        const int dir = steps[i];
        // A step outside 1 to 6 does not end the route: the steps after it go on from the same
        // hex.
        if (dir < 1 || dir > 6) continue;
        int px, py;
        HexOrigin(g, d.CursorX, d.CursorY, px, py);
        // The arrow list holds two sets of six. Offset -1 turns directions 1 to 6 into pictures 0
        // to 5, offset 5 turns them into 6 to 11.
        const int index = dir + offset;
        if (index >= 0 && index < PictureCount(PictureStrip::Arrows))
            c.DrawPicture(PictureStrip::Arrows, index, px + kHexWidth / 3, py + kHexHeight / 3);
        int nx, ny;
        Neighbour(d.CursorX, d.CursorY, dir, nx, ny);
        d.CursorX = nx;
        d.CursorY = ny;
    }
}

// Tells whether the hex gets the crossed swords: only at the minimal and enemy fog levels, and
// only from the combat phase on.
bool BattleMarked(const Game& g, int x, int y) {
    const int fog = LocalFogLevel(g);
    if (fog != kFogMinimal && fog != kFogEnemy) return false;
    if (g.vars.Phase < kPhaseCombat) return false;
    // A networked guest goes by BattleHexX and BattleHexY; the host and a game without a network
    // look the hex up in BattleTable.
    const bool client = g.header().Networked && !g.vars.IsHost;
    if (client) return g.vars.BattleHexX == x && g.vars.BattleHexY == y;
    // Battles count from 1, so 0 or a number beyond kBattles marks no hex.
    const int b = g.vars.CurrentBattle;
    if (b < 1 || b > kBattles) return false;
    return g.BattleTable[b].X == x && g.BattleTable[b].Y == y;
}

}  // namespace

// CounterPicture and DrawRoute check their picture numbers against these counts, so a count must
// change together with its list. Numbers are 0-based: the 13 French pictures are 0 to 12.
int PictureCount(PictureStrip list) {
    switch (list) {
        case PictureStrip::French: return 13;
        case PictureStrip::Prussian: return 19;
        case PictureStrip::Swords: return 7;
        case PictureStrip::Arrows: return 12;
        case PictureStrip::TownNames: return 88;
    }
    // A value outside the enum counts as an empty list, so every index check against it fails.
    return 0;
}

void SetUnitDrawing(const Game& g, int index, int x, int y, MapCanvas& c) {
    const TDivisionRec& r = division(g, index);
    CounterPicture(c, r.Side, r.Image, x, y);
    if (r.Side != g.vars.LocalSide) return;   // an enemy counter carries no text
    const int fog = LocalFogLevel(g);
    // Red marks a division out of supply. Under full fog the text stays black, so the colour does
    // not give away what the reported figures leave out.
    const Colour colour = (fog != kFogFull && r.OutOfSupply != 0) ? Colour::Red : Colour::Black;
    const int strength = fog == kFogFull ? r.ReportedStrength : r.Strength;
    const int lost = fog == kFogFull ? r.ReportedStragglers + r.ReportedWounded
                                     : r.Stragglers + r.Wounded;
    CounterText(c, x, y, 4, 74, r.Name.Str(), 13, 9, colour);
    CounterText(c, x, y, 66, 33, Num(strength), 8, 9, colour);
    CounterText(c, x, y, 66, 55, Num(lost), 8, 9, colour);
    // The corps name appears only when the division belongs to a corps; the range test also guards
    // the lookup.
    if (r.Corps >= 1 && r.Corps <= kCorps)
        CounterText(c, x, y, r.Arm == kCavalry ? 34 : 20, 2, corps(g, r.Corps).Name.Str(), 8, 9,
                    colour);
}

void SetCorpsDrawing(const Game& g, int index, int x, int y, MapCanvas& c) {
    const TCorpsRec& k = corps(g, index);
    if (k.Side != g.vars.LocalSide) {
        // An enemy corps gets its picture at most, and only if EnemyCorpsShown allows it; the
        // return keeps its ratings, name and supply colour hidden.
        if (EnemyCorpsShown(g, k)) CounterPicture(c, k.Side, k.Image, x, y);
        return;
    }
    CounterPicture(c, k.Side, k.Image, x, y);
    const Colour colour =
        (LocalFogLevel(g) != kFogFull && k.Supplies == 0) ? Colour::Red : Colour::Black;
    CounterText(c, x, y, 70, 10, Num(k.CommandRating), 2, 8, colour);
    CounterText(c, x, y, 70, 32, Num(k.Rating1), 2, 8, colour);
    CounterText(c, x, y, 70, 54, Num(k.CombatRating), 2, 8, colour);
    std::string name = LeaderName(g, k.Leader);
    if (name.empty()) name = k.Name.Str();
    CounterText(c, x, y, 4, 70, name, 10, 8, colour);
}

void SetArmyDrawing(const Game& g, int index, int x, int y, MapCanvas& c) {
    const TArmyRec& a = army(g, index);
    CounterPicture(c, a.Side, a.Image, x, y);
    // The ratings and name of an enemy army are shown at minimal fog only; at the other levels its
    // picture stands alone.
    if (a.Side != g.vars.LocalSide && LocalFogLevel(g) != kFogMinimal) return;
    CounterText(c, x, y, 70, 10, Num(a.AdminRating), 2, 8, Colour::Black);
    CounterText(c, x, y, 70, 32, Num(a.Rating1), 2, 8, Colour::Black);
    CounterText(c, x, y, 70, 54, Num(a.Rating2), 2, 8, Colour::Black);
    CounterText(c, x, y, 4, 70, a.Name.Str(), 18, 8, Colour::Black);
}

void SetSupplyDrawing(const Game& g, int index, int x, int y, MapCanvas& c) {
    const TSupplyTrainRec& t = supplyTrain(g, index);
    // A train without a destination draws nothing at all, not even its picture.
    if (t.DestIndex == 0) return;
    CounterPicture(c, t.Side, 4, x, y);
    std::string dest;
    // DestKind decides what DestIndex counts: towns for 0 and 1, corps for 2, where the name shown
    // is that of the corps' leader. Other kinds leave dest empty and only the supplies are
    // written.
    if ((t.DestKind == 0 || t.DestKind == 1) && t.DestIndex <= kTowns)
        dest = town(g, t.DestIndex).Name.Str();
    else if (t.DestKind == 2 && t.DestIndex <= kCorps)
        dest = LeaderName(g, corps(g, t.DestIndex).Leader);
    if (!dest.empty()) CounterText(c, x, y, 4, 72, dest, 13, 8, Colour::Black);
    CounterText(c, x, y, 10, 60, Num(t.Supplies), 8, 8, Colour::Black);
}

void SetDepotDrawing(const Game& g, int index, int x, int y, MapCanvas& c) {
    const TTownRec& t = town(g, index);
    // Under full fog the counter takes the colours of the reported owner, so a capture not yet
    // reported does not show.
    const int owner = LocalFogLevel(g) == kFogFull ? t.ReportedOwner : t.Owner;
    CounterPicture(c, owner, 2, x, y);
    CounterText(c, x, y, 4, 60, Num(t.Supplies), 4, 8, Colour::Black);
}

void SetHospitalDrawing(const Game& g, int index, int x, int y, MapCanvas& c) {
    const TTownRec& t = town(g, index);
    CounterPicture(c, t.Owner, 3, x, y);
    CounterText(c, x, y, 40, 68, Num(t.Hospital), 2, 8, Colour::Black);
}

void DrawCampaignMap(Game& g, MapDisplay& d, MapCanvas& canvas) {
    // The view must be clamped before its column and row are used below for the copied rectangle
    // and the hex loops.
    ClampView(g);
    GameVars& v = g.vars;
    const int cols = ViewCols(g), rows = ViewRows(g);
    // The buffer is cleared first, so that a view near the map picture's
    // edge never shows what the last paint left there.
    canvas.Clear();
    canvas.CopyMap((v.ViewCol - 1) * kHexWidth, (v.ViewRow - 1) * kHexHeight, kMapViewWidth,
                   kMapViewHeight);

    // The hexes of the view: 13 columns; in even columns the half-visible
    // row above the view's first row as well.
    auto forEachHex = [&](auto&& fn) {
        // The loop runs one column and one row past the view, so hexes cut by the right and lower
        // edges are drawn too. With ViewRow 7, column 4 starts at row 6 and column 5 at row 7.
        for (int c = v.ViewCol; c <= v.ViewCol + cols; ++c) {
            const int firstRow = v.ViewRow - (c % 2 == 0 ? 1 : 0);
            for (int r = firstRow; r <= v.ViewRow + rows; ++r) {
                if (!InGrid(c, r)) continue;
                int px, py;
                HexOrigin(g, c, r, px, py);
                fn(c, r, px, py);
            }
        }
    };

    // Grid and plates are finished for the whole view before any counter is drawn; in a single
    // pass a later hex's plate could cover a neighbour's counters.
    forEachHex([&](int c, int r, int px, int py) {
        const TMapCell& m = cell(g, c, r);
        if (d.ShowGrid) {
            const Colour pen =
                (d.DeployPlacing && m.Control != v.LocalSide) ? Colour::Red : Colour::Black;
            // Three sides are enough: top, upper right and lower right. The other three are drawn
            // by the neighbouring hexes as their own.
            canvas.Line(px, py, px + 54, py, pen, 1);
            canvas.Line(px + 54, py, px + 82, py + 46, pen, 1);
            canvas.Line(px + 82, py + 46, px + 54, py + 94, pen, 1);
        }
        if (d.ShowTownNames && m.Terrain == kTown) {
            for (int k = 1; k <= kTowns; ++k) {
                const TTownRec& t = town(g, k);
                if (t.X != c || t.Y != r) continue;
                // Each town's plate is its own picture k - 1.  It is drawn
                // where its hex is: its banner lies across the hex's top
                // edge, and a plate pushed aside at the view's edge would
                // cover a neighbour's name or town.  Only a town of the
                // view's first row whose banner would leave the view at
                // the top has its plate moved down, just far enough.
                int y = py - 28;
                if (py >= 0 && y + art::kTownPlateNameTop < 0) y = -art::kTownPlateNameTop;
                // In the view's first column the hex's west half is cut off:
                // the plate moves east by that half, unless a town to the
                // north-east would come under it.
                int x = px - 68;
                // Even columns stand half a hex lower, so the north-east neighbour of (5, 7) is
                // (6, 6), but that of (4, 7) is (5, 7).
                const int neCol = c + 1, neRow = c % 2 == 1 ? r - 1 : r;
                if (px == 0 && !(InGrid(neCol, neRow) && cell(g, neCol, neRow).Terrain == kTown)) x += 28;
                canvas.DrawPicture(PictureStrip::TownNames, k - 1, x, y);
                break;
            }
        }
    });

    forEachHex([&](int c, int r, int px, int py) {
        const TMapCell& m = cell(g, c, r);
        const int n = std::min<int>(m.StackCount, kStackLimit);
        // Entries are drawn from the bottom up, so entry 1, the top of the stack, ends on top.
        // Each lies 2 pixels further right and down than the one above it: with px 100, entry 3
        // stands at x 94 and entry 1 at x 90. A hidden entry leaves its step empty.
        for (int k = n; k >= 1; --k) {
            const int kind = m.StackKind[k - 1], index = m.StackIndex[k - 1];
            if (!EntryShown(g, d.ShowForces, kind, index)) continue;
            const int x = (px <= 12 ? px : px - 12) + 2 * k, y = py + 2 * k;
            switch (kind) {
                case kStackArmy: SetArmyDrawing(g, index, x, y, canvas); break;
                case kStackCorps: SetCorpsDrawing(g, index, x, y, canvas); break;
                case kStackDivision: SetUnitDrawing(g, index, x, y, canvas); break;
                case kStackSupplyTrain: SetSupplyDrawing(g, index, x, y, canvas); break;
                case kStackDepot: SetDepotDrawing(g, index, x, y, canvas); break;
                case kStackHospital: SetHospitalDrawing(g, index, x, y, canvas); break;
                default: break;
            }
        }
        if (BattleMarked(g, c, r)) {
            const int sx = px > 24 ? px - 24 : px, sy = py > 24 ? py - 24 : py;
            canvas.DrawPicture(PictureStrip::Swords, 6, sx - 78, sy - 100);
        }
    });

    // Outside the orders phase the paint ends here, and a requested march route stays pending, as
    // it does at the CanGiveOrders test below.
    if (!ValidSide(v.LocalSide) || v.Phase != kPhaseOrders) return;
    const int fog = LocalFogLevel(g);
    if (v.ClickHexX != 0 && v.ClickHexY != 0 && InGrid(v.ClickHexX, v.ClickHexY)) {
        int px, py;
        HexOrigin(g, v.ClickHexX, v.ClickHexY, px, py);
        // The six corners clockwise from the top left, with the first repeated so that six lines
        // close the outline.
        const int xs[7] = {px, px + 54, px + 82, px + 54, px, px - 28, px};
        const int ys[7] = {py, py, py + 46, py + 94, py + 94, py + 46, py};
        for (int i = 0; i < 6; ++i) canvas.Line(xs[i], ys[i], xs[i + 1], ys[i + 1], Colour::Yellow, 2);
    }
    if (!v.CanGiveOrders) return;
    // A selected division takes precedence: the corps' route is drawn only while no division is
    // selected.
    if (v.CorpsSelected && !v.DivisionSelected && v.SelectedCorps >= 1 && v.SelectedCorps <= kCorps) {
        const TCorpsRec& k = corps(g, v.SelectedCorps);
        DrawRoute(g, d, canvas, fog == kFogFull ? k.ReportedX : k.X,
                  fog == kFogFull ? k.ReportedY : k.Y, d.DrawnRoute, 20, 5);
    } else if (v.DivisionSelected && v.SelectedDivision >= 1 && v.SelectedDivision <= kDivisions &&
               !d.ShowMarchRouteOnce) {
        const TDivisionRec& r = division(g, v.SelectedDivision);
        DrawRoute(g, d, canvas, fog == kFogFull ? r.ReportedX : r.X,
                  fog == kFogFull ? r.ReportedY : r.Y, d.DrawnRoute, 20, -1);
    }
    // The trail of past marches takes the place of the division's planned route for a single
    // paint. It needs only a valid SelectedDivision, not the DivisionSelected flag.
    if (d.ShowMarchRouteOnce) {
        if (v.SelectedDivision >= 1 && v.SelectedDivision <= kDivisions) {
            const TDivisionRec& r = division(g, v.SelectedDivision);
            // A zero in either coordinate means there is no trail to start from.
            if (r.TrailX != 0 && r.TrailY != 0) {
                u8 trail[10];
                for (int i = 0; i < 10; ++i) trail[i] = r.Trail[i];
                DrawRoute(g, d, canvas, r.TrailX, r.TrailY, trail, 10, -1);
            }
        }
        // Cleared even when no trail was drawn, so the request cannot carry over to a division
        // selected later.
        d.ShowMarchRouteOnce = false;
    }
}

void DrawJumpMapMarks(const Game& g, MapCanvas& canvas) {
    const int viewer = g.vars.LocalSide;
    const bool full = LocalFogLevel(g) == kFogFull;
    const Colour pen = viewer == kFrance ? Colour::Navy : Colour::Black;
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& r = corps(g, k);
        // Corps still due to arrive are left out, and so are enemy corps at every fog level.
        if (!r.Active || r.ArrivalCountdown != 0 || r.Side != viewer) continue;
        const int x = full ? r.ReportedX : r.X, y = full ? r.ReportedY : r.Y;
        if (!InGrid(x, y)) continue;
        // A hex is 3 pixels wide and high on the overview and coordinates start at 1, so hex (10,
        // 5) puts its square at (27, 12).
        canvas.Rect(3 * (x - 1), 3 * (y - 1), 4, 4, pen, 2);
    }
    // The frame uses the same scale and is drawn last, over the corps squares. The view is taken
    // as it stands, without clamping.
    canvas.Rect(3 * (g.vars.ViewCol - 1), 3 * (g.vars.ViewRow - 1), 3 * ViewCols(g),
                3 * ViewRows(g), Colour::Black, 2);
}

}  // namespace korvanne
