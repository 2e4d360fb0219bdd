// The supply status dialog (TSupplyStatus) without a window: the stock at
// the army's centre of operations, the side's trains on the move, the depots
// that can feed the centre, the towns and corps the centre can feed, and the
// supply train formed from the player's choice.  A train acts at once, with
// no messenger.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/game.h"

namespace korvanne {

class SupplyStatus {
public:
    struct Entry {
        int index = 0;   // the town, corps or train the entry stands for
        std::string text;
    };

    // The largest amount a train may be given in the dialog.
    static constexpr int kMaxAmount = 200;

    // Opens the dialog for the side; the army concerned is
    // g.vars.SelectedArmy.
    SupplyStatus(Game& g, int side);

    // Fills every list and text; run at opening and after each train formed.
    void FillLists();

    // Clicks in the three lists (rows 0-based).  A choice clears the other
    // two; a row out of range or a town or corps not of the side chooses
    // nothing.
    void DepotListBoxClick(int row);
    void CitySupplyListBoxClick(int row);
    void CorpsSupplyListBoxClick(int row);

    // The amount typed into the box: a whole number taken into 0..200.
    // False, with the amount as it was, when the text is not a number.
    bool SetAmountText(std::string_view text);
    // The arrows moved the amount to v (0..200); the amount is then capped
    // by the stock it is to be taken from.
    void UpDown1Click(int v);

    // "Form Supply Train": forms the train of the current choice and fills
    // the dialog again.  Gives back the train slot, 0 when none was formed
    // (refusal then tells why, when there is a reason to tell).
    int SendSupplyBtnClick();

    // What the dialog shows.
    std::vector<std::string> movingTrains;   // FindSupply
    std::vector<Entry> depots;               // DepotListBox
    std::vector<Entry> towns;                // CitySupplyListBox
    std::vector<Entry> corpsList;            // CorpsSupplyListBox
    bool depotsEnabled = false, townsEnabled = false, corpsEnabled = false;
    std::string centreText;                  // LabelEffect7
    bool centreShown = true;
    std::string choiceText;                  // LabelEffect4
    bool choiceShown = false;
    bool amountShown = false;                // Edit1 and UpDown1
    bool sendShown = false;                  // SendSupplyBtn
    std::string townsHeading;                // LabelEffect2
    std::string depotsHeading;               // LabelEffect3
    int amount = 1;                          // Edit1
    std::string refusal;                     // why the last train was not formed

    int side() const { return side_; }
    int sourceDepot() const { return source_; }
    int destinationTown() const { return destTown_; }
    int destinationCorps() const { return destCorps_; }

private:
    bool FullFog() const;
    int Army() const;     // the selected army, 0 when it is no army
    int Centre() const;   // its centre of operations, 0 when none
    bool OwnedHere(const TTownRec& t) const;   // by what the headquarters knows
    std::string CentreStockText() const;
    // The centre when trains may run to or from it: a town the side truly
    // holds.  0 otherwise, with refusal set.
    int UsableCentre();
    int TakeFromCentre(int c);

    Game& g_;
    int side_;
    int source_ = 0, destTown_ = 0, destCorps_ = 0;
};

}  // namespace korvanne
