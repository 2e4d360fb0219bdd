// The frame the game's dialogs share: where each opens over the main window,
// how large its dimmed backdrop is, and what it does with edge scrolling
// while it is open.  No Qt here.
#pragma once

#include <string_view>

#include "engine/types.h"

namespace korvanne {

enum class EdgeScrollRule { SwitchedOff, Unchanged, FromSettings };

// The forms of the game's dialogs; the division order dialog is the corps
// order dialog's form, framed as a division's.
enum class DialogForm {
    TMsgDialog, TMessLost, TCorpsHQDlg, TCorpsHQDlgDivision, TReadReportsForm, THospDepForm, THQAttachForm,
    TSupplyStatus, TDvnTransferForm, TFindFormation, TGameParaForm, TVictoryScreenForm,
};
inline constexpr int kDialogFormCount = 12;

struct DialogFrame {
    DialogForm form;
    const char* name;        // the form's class name
    int left, top;           // designed position, within the main window
    bool overWindow;         // placed over the main window (else at its screen position)
    bool backdrop;           // a dimmed copy of the map behind it
    int backWidth, backHeight;
    EdgeScrollRule scrolling;
};

// The frame of the form.
const DialogFrame& FrameOf(DialogForm form);
// Every entry of the frame table.
const DialogFrame* DialogFrames(int& count);

// The window-relative place of a dialog.  Dialogs "on the screen" were laid
// out for a main window at the screen's top-left corner; they are placed at
// the same spot of the main window wherever it stands.
void DialogPosition(const DialogFrame& f, int& x, int& y);

// The announcement box's tick: true when the box closes.  The counter starts
// at 0; the first tick takes it to 2 and the second closes the box.
bool AnnouncementTick(u16& counter);

// The victory screen stands over the middle of the map.
inline constexpr int kVictoryLeft = 190, kVictoryTop = 124;

}  // namespace korvanne
