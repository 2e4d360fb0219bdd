// Two small list dialogs without a window: the division transfer dialog
// (TDvnTransferForm), which moves a division to another corps of its army
// with a share of its old corps' command hits, at once; and the find
// formation dialog (TFindFormation), which picks a town, division, corps or
// army for the window to select and bring into view.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"

namespace korvanne {

// A corps holds at most this many divisions.
inline constexpr int kMaxCorpsDivisions = 12;

// The divisions that truly stand in corps k now: active, not removed, of
// the corps (the corps' DivisionCount follows only at the next aggregate
// update).
int LiveDivisionCount(const Game& g, int k);

// Moves division d into corps k of its army.  When d had a corps, that
// corps' command hits move with it in proportion to its men: share =
// men(d) x 100 / men of the old corps' active divisions; moved = hits x
// share / 100.  False, with nothing changed, when d or k is out of range or
// inactive, k is of another army, or k already holds 12 live divisions
// (unless it is d's own corps).
bool TransferDivision(Game& g, int d, int k);

class DivisionTransfer {
public:
    struct Entry {
        int corps = 0;
        std::string text;
    };

    // The corps of the division's army with fewer than 12 live divisions;
    // the division's own corps is preselected when it is offered.
    DivisionTransfer(const Game& g, int division);

    void Select(int row);   // -1: no selection
    // "Transfer" acts only while a row is chosen.
    bool transferEnabled() const { return selected >= 0; }
    // "Transfer": true when the division was moved (the dialog closes).
    bool Transfer(Game& g);

    int division() const { return division_; }
    std::string title = "Select corps to transfer the division to.";
    std::vector<Entry> entries;   // ListView
    int selected = -1;
    std::string refusal;          // why the transfer did not happen

private:
    int division_ = 0;
};

// FindFormationKind: what the find dialog lists.
enum FindFormationKind : u8 { kFindTowns = 0, kFindDivisions = 1, kFindCorps = 3, kFindArmies = 5 };

// The pick of the find dialog: what to select and where its hex is.  found
// is true when both coordinates are non-zero.
struct FormationPick {
    bool found = false;
    int x = 0, y = 0;
    FindFormationKind kind = kFindTowns;
    int index = 0;   // the town, division, corps or army; 0 for none
};

class FindFormationList {
public:
    // Fills the list for the side.  An army without a name takes its
    // commander's name into its record here.
    FindFormationList(Game& g, int side, FindFormationKind kind);

    void Click(int row);                 // enables "OK"
    bool okEnabled() const { return okEnabled_; }
    // "OK" with an entry chosen: the pick.  Under full fog an own corps or
    // division is found at the hex the headquarters last heard of.  When the
    // entry leads nowhere, the pick is not found and notice says so.
    FormationPick Ok();
    FormationPick Cancel() const { return {}; }

    std::string title = "Select formation to center map on";
    std::vector<std::string> entries;   // FindLB
    int selected = -1;
    std::string notice;                 // "Nothing found" when the list or the pick is empty

private:
    Game& g_;
    int side_;
    FindFormationKind kind_;
    std::vector<int> indexOf_;          // divisions, corps and armies of each entry
    bool okEnabled_ = false;
};

// Writes the pick into the selection of the game's variables.
void SelectPickedFormation(Game& g, const FormationPick& pick);

}  // namespace korvanne
