#include "ui/dialog_frame.h"

#include <iterator>

namespace korvanne {

namespace {
const DialogFrame kFrames[] = {
    {"TMsgDialog", 2, 59, true, true, 313, 170, EdgeScrollRule::SwitchedOff},
    {"TMessLost", 2, 59, true, true, 313, 170, EdgeScrollRule::SwitchedOff},
    {"TCorpsHQDlg", 2, 59, true, true, 372, 363, EdgeScrollRule::SwitchedOff},
    {"TCorpsHQDlg.Division", 2, 59, true, true, 372, 363, EdgeScrollRule::Unchanged},
    {"TReadReportsForm", 228, 71, false, false, 0, 0, EdgeScrollRule::Unchanged},
    {"THospDepForm", 2, 59, true, true, 331, 312, EdgeScrollRule::Unchanged},
    {"THQAttachForm", 200, 116, false, false, 0, 0, EdgeScrollRule::Unchanged},
    {"TSupplyStatus", 0, 59, true, true, 668, 418, EdgeScrollRule::SwitchedOff},
    {"TDvnTransferForm", 2, 59, true, true, 390, 282, EdgeScrollRule::Unchanged},
    {"TFindFormation", 2, 59, true, true, 397, 284, EdgeScrollRule::Unchanged},
    {"TGameParaForm", 103, 70, false, false, 0, 0, EdgeScrollRule::FromSettings},
    {"TVictoryScreenForm", kVictoryLeft, kVictoryTop, true, true, 591, 428,
     EdgeScrollRule::SwitchedOff},
};
}  // namespace

const DialogFrame* FindDialogFrame(std::string_view name) {
    for (const DialogFrame& f : kFrames)
        if (name == f.name) return &f;
    return nullptr;
}

const DialogFrame* DialogFrames(int& count) {
    count = static_cast<int>(std::size(kFrames));
    return kFrames;
}

void DialogPosition(const DialogFrame& f, int& x, int& y) {
    x = f.left;
    y = f.top;
}

bool AnnouncementTick(u16& counter) {
    if (counter < 1 || counter > 3) counter = 1;
    ++counter;
    return counter >= 3;
}

}  // namespace korvanne
