// The reports viewer: under full fog of war the battle and town reports that
// have reached the army headquarters wait here until the player reads them,
// one at a time, each as a short letter from the reporting corps commander.
// A report is released as soon as it has been shown; reading a town report
// also tells the headquarters who holds the town now and what it holds.  A
// model without a window: the window shows the memo and the count label and
// hands its two buttons here.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"

namespace korvanne {

enum ReportKind : int { kBattleReportKind = 1, kTownReportKind = 2 };

inline constexpr const char* kReportsHeading = "------------------Reports------------------";

// A report is waiting when it has arrived, names a corps, and that corps is
// of the local side.
bool BattleReportWaiting(const Game& g, int slot);
bool TownReportWaiting(const Game& g, int slot);
// Frees a battle report slot (Active stays set).
void ReleaseBattleReport(Game& g, int slot);
// Frees a town report slot (Active and Requisitioned stay).
void ReleaseTownReport(Game& g, int slot);

class ReportsViewer {
public:
    // Opens the viewer for the army SelectedArmy; the caller has counted
    // its waiting reports.
    explicit ReportsViewer(Game& g);

    // "Next  Report": the next waiting report, battle reports first, each
    // kind in slot order.  The second click of a double click does nothing:
    // a double click reads one report, not two.
    void NextReportBtnClick(bool secondOfDoubleClick = false);
    // "Exit Reports".
    void ExitReportsBtnClick();
    void ShowReport(int kind, int slot);

    std::vector<std::string> memo;   // ReportMemo, line by line
    std::string NmbrRptsLbl;
    bool closed = false;
    int modalResult = 0;
    u16 shown = 0;                   // the running number of reports shown

private:
    Game& g_;
    int army_;
    u16 pendingAtOpening_ = 0;
};

}  // namespace korvanne
