/*
 * Keeps the one table of the dialogs' places, backdrop sizes and edge scrolling rules, and the
 * tick counter of the announcement box. FrameOf finds a row by the form's enum value and
 * DialogPosition copies its place out, so the table's order is part of the lookup.
 */
#include "ui/dialog_frame.h"

#include <iterator>
#include <stdexcept>

namespace korvanne {

namespace {
// The rows stand in the order of DialogForm: TSupplyStatus has the value 7 and so must be row 7,
// counted from 0.
const DialogFrame kFrames[] = {
    {DialogForm::TMsgDialog, "TMsgDialog", 2, 59, true, true, 313, 170, EdgeScrollRule::SwitchedOff},
    {DialogForm::TMessLost, "TMessLost", 2, 59, true, true, 313, 170, EdgeScrollRule::SwitchedOff},
    {DialogForm::TCorpsHQDlg, "TCorpsHQDlg", 2, 59, true, true, 372, 363, EdgeScrollRule::SwitchedOff},
    {DialogForm::TCorpsHQDlgDivision, "TCorpsHQDlg.Division", 2, 59, true, true, 372, 363, EdgeScrollRule::Unchanged},
    {DialogForm::TReadReportsForm, "TReadReportsForm", 228, 71, false, false, 0, 0, EdgeScrollRule::Unchanged},
    {DialogForm::THospDepForm, "THospDepForm", 2, 59, true, true, 331, 312, EdgeScrollRule::Unchanged},
    {DialogForm::THQAttachForm, "THQAttachForm", 200, 116, false, false, 0, 0, EdgeScrollRule::Unchanged},
    {DialogForm::TSupplyStatus, "TSupplyStatus", 0, 59, true, true, 668, 418, EdgeScrollRule::SwitchedOff},
    {DialogForm::TDvnTransferForm, "TDvnTransferForm", 2, 59, true, true, 390, 282, EdgeScrollRule::Unchanged},
    {DialogForm::TFindFormation, "TFindFormation", 2, 59, true, true, 397, 284, EdgeScrollRule::Unchanged},
    {DialogForm::TGameParaForm, "TGameParaForm", 103, 70, false, false, 0, 0, EdgeScrollRule::FromSettings},
    {DialogForm::TVictoryScreenForm, "TVictoryScreenForm", kVictoryLeft, kVictoryTop, true, true, 591, 428,
     EdgeScrollRule::SwitchedOff},
};
}  // namespace

// This catches a missing row at build time; two rows exchanged are caught by the check in FrameOf.
static_assert(std::size(kFrames) == kDialogFormCount);

const DialogFrame& FrameOf(DialogForm form) {
    const DialogFrame& f = kFrames[static_cast<std::size_t>(form)];
    if (f.form != form) throw std::logic_error("The dialogs' frame table is out of order");
    return f;
}

const DialogFrame* DialogFrames(int& count) {
    count = static_cast<int>(std::size(kFrames));
    return kFrames;
}

void DialogPosition(const DialogFrame& f, int& x, int& y) {
    x = f.left;
    y = f.top;
}

// Outside 1 to 3 the counter starts over at 1, so 0 and 4 both become 2 and give false, while 2
// becomes 3 and gives true.
bool AnnouncementTick(u16& counter) {
    if (counter < 1 || counter > 3) counter = 1;
    ++counter;
    return counter >= 3;
}

}  // namespace korvanne
