// The army headquarters' small dialogs without a window: the town dialog
// (THospDepForm) that sends the army's town orders (a new centre of
// operations, the hospital, a depot to burn) or lists the friendly depots,
// and the attach dialog (THQAttachForm) that ties the headquarters to one of
// its corps.  The window shows the texts and forwards the clicks.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"
#include "operations/messengers.h"

namespace korvanne {

// What a town dialog is opened for.
enum class TownDialogMode { SupplySource, Hospital, BurnDepot, FriendlyDepots };

// The town order a choosing dialog sends (TownOrderCode); the depot list
// sends none.
TownOrderCode TownDialogOrder(TownDialogMode mode);

class TownDialog {
public:
    struct Entry {
        int town = 0;
        std::string text;
    };

    // Fills the dialog for the local side; the orders leave from the
    // headquarters of g.vars.SelectedArmy.
    TownDialog(Game& g, TownDialogMode mode);

    // A click on row i (0-based) of the list.  In a choosing dialog the first
    // click of an opening sends one messenger; later clicks of the same
    // opening re-aim it at the town clicked (the messenger has not left
    // yet: the game stands still while the dialog is open).  The depot list
    // sends nothing.  Gives back the messenger slot, 0 when none was sent.
    int Click(int row);

    TownDialogMode mode() const { return mode_; }
    int messengerSlot() const { return messenger_; }

    // What the dialog shows.
    std::string title;                // LabelEffect2
    std::vector<Entry> entries;       // DepotListBox
    bool listEnabled = false;
    std::string feedback;             // LabelEffect1: the line after each click
    bool feedbackShown = true;        // hidden in the depot list

private:
    Game& g_;
    TownDialogMode mode_;
    int messenger_ = 0;
};

// The attach dialog of army a: "No attachment" and the army's corps by
// their commanders' names, the current attachment preselected.
class AttachDialog {
public:
    AttachDialog(const Game& g, int armyIndex);

    void Select(int row);   // -1: no selection
    // "OK": the selected entry's corps, 0 for "No attachment".  With no
    // selection the current attachment is kept.
    int Ok() const;
    // Esc: the dialog closes and the current attachment is kept.
    int Escape() const { return current_; }

    std::vector<std::string> entries;   // ListView
    std::vector<int> corpsOf;           // the corps of each entry, 0 for the first
    int selected = 0;

private:
    int current_ = 0;
};

// Stores the chosen attachment in the army's record (no messenger: the
// headquarters follows the corps at once).  Nothing for an army index out of
// range or a corps that is not one of the army's active corps (0 detaches).
void SetArmyAttachment(Game& g, int armyIndex, int corpsIndex);

}  // namespace korvanne
