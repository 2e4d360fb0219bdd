/*
 * Turns arrived battle and town reports into lines of text, one report per click.
 * NextReportBtnClick finds the first waiting slot, and ShowReport writes its letter into the memo
 * and then releases the slot. That release is what lets the next scan move on to another report.
 * The total in the label is taken once, in the constructor, while the running number grows with
 * each report found. Reading a town report also updates the town's reported owner and supplies.
 */
#include "operations/reports_viewer.h"

#include <cstring>

#include "engine/clock.h"
#include "engine/reports.h"
#include "engine/valid.h"

namespace korvanne {

namespace {

// LocalSide 0 is refused outright, because a corps whose Side is 0 would otherwise match it.
// ValidCorps must stay ahead of corps(), which gets the index straight from the report.
bool Waiting(const Game& g, u8 arrived, int k) {
    return arrived && ValidCorps(k) && g.vars.LocalSide != 0 && corps(g, k).Side == g.vars.LocalSide;
}

std::string PeriodWord(int p) {
    switch (p) {
        case 1: return "Morning ";
        case 2: return "Mid Day ";
        case 3: return "Afternoon ";
        case 4: return "Night ";
        default: return "";
    }
}

// The date line of a report's stamp: year (16 bits), month, day.
std::string DateLine(i32 stamp, int period) {
    // The four bytes are taken in memory order, so the layout assumes a little-endian machine.
    // Bytes 0x17 0x07 0x06 0x10 give year 0x0717 = 1815, month 6 and day 16. A period outside 1 to
    // 4 adds no word in front.
    u8 b[4];
    std::memcpy(b, &stamp, 4);
    u16 year;
    std::memcpy(&year, b, 2);
    return PeriodWord(period) + MonthName(b[2]) + IntText(b[3]) + ", " + IntText(year);
}

std::string Hex(int x, int y) { return IntText(x) + "," + IntText(y); }

}  // namespace

bool BattleReportWaiting(const Game& g, int i) {
    if (i < 1 || i > kBattleReports) return false;
    const TBattleReportRec& r = battleReport(g, i);
    return Waiting(g, r.Arrived, r.Corps);
}

bool TownReportWaiting(const Game& g, int i) {
    if (i < 1 || i > kTownReports) return false;
    const TTownReportRec& r = townReport(g, i);
    return Waiting(g, r.Arrived, r.Corps);
}

void ReleaseBattleReport(Game& g, int slot) {
    TBattleReportRec& r = battleReport(g, slot);
    // With Arrived at 0 the slot no longer counts as waiting, so the next scan passes over it.
    r.Arrived = 0;
    r.Unseen = 0;
    r.Corps = 0;
}

void ReleaseTownReport(Game& g, int slot) { ClearTownReport(g, slot); }

ReportsViewer::ReportsViewer(Game& g) : g_(g), army_(g.vars.SelectedArmy) {
    memo.push_back(kReportsHeading);
    // An invalid army index counts as no reports. The figure serves the label and the opening
    // line; the Next button scans the slots afresh and does not consult it.
    pendingAtOpening_ = ValidArmy(army_) ? army(g, army_).PendingReports : 0;
    NmbrRptsLbl = "Number of Reports " + IntText(pendingAtOpening_);
    if (pendingAtOpening_ == 0) memo.push_back("There are no reports ");
}

void ReportsViewer::NextReportBtnClick(bool secondOfDoubleClick) {
    if (closed || secondOfDoubleClick) return;
    // Each click starts again at slot 1 and keeps no position. With battle slots 2 and 5 waiting,
    // the first click shows and frees 2, the second finds 5, and the town reports follow after
    // that.
    for (int i = 1; i <= kBattleReports; ++i)
        if (BattleReportWaiting(g_, i)) {
            // Counted before the call, because ShowReport prints this number in the label.
            ++shown;
            ShowReport(kBattleReportKind, i);
            return;
        }
    for (int i = 1; i <= kTownReports; ++i)
        if (TownReportWaiting(g_, i)) {
            ++shown;
            ShowReport(kTownReportKind, i);
            return;
        }
}

void ReportsViewer::ExitReportsBtnClick() {
    closed = true;
    modalResult = 1;
}

void ReportsViewer::ShowReport(int kind, int slot) {
    // A bad kind or slot returns before the memo is cleared, so the previous letter stays on view.
    // Whether the report is waiting is not tested here; NextReportBtnClick does that.
    if (kind == kBattleReportKind && (slot < 1 || slot > kBattleReports)) return;
    if (kind == kTownReportKind && (slot < 1 || slot > kTownReports)) return;
    if (kind != kBattleReportKind && kind != kTownReportKind) return;
    memo.clear();
    NmbrRptsLbl = "Number " + IntText(shown) + " of " + IntText(pendingAtOpening_);

    // The letter's head, alike for both kinds.
    const auto head = [&](auto& r) {
        // The flag is tested before it is reset, so the remark can appear once for a report.
        if (r.Unseen) memo.push_back("Previously unread");
        r.Unseen = 0;
        memo.push_back(DateLine(r.Date, r.Period));
        std::string from;
        // An invalid corps or leader leaves the name blank, but the From line is still written.
        if (ValidCorps(r.Corps)) {
            const int l = corps(g_, r.Corps).Leader;
            if (ValidLeader(l)) from = leader(g_, l).Name.Str();
        }
        memo.push_back(Cut("From : " + from, 26));
    };

    if (kind == kBattleReportKind) {
        TBattleReportRec& r = battleReport(g_, slot);
        head(r);
        memo.push_back("");
        const auto outcome = [&] {
            if (r.FellBack) memo.push_back("My men were forced to fall back");
            if (r.ForcedBack) memo.push_back("My men forced the enemy to withdraw");
        };
        // The two flags are tested separately: with both set the letter carries both lines, each
        // followed by the outcome, and the full engagement text appears only when neither is set.
        if (r.Skirmish) {
            memo.push_back("Sir, There has been a skirmish at " + Hex(r.BattleX, r.BattleY));
            outcome();
        }
        if (r.CavalryAction) {
            memo.push_back("Sir, There has been a cavalry action at " + Hex(r.BattleX, r.BattleY));
            outcome();
        }
        if (!r.Skirmish && !r.CavalryAction) {
            memo.push_back("Sir, I have engaged the enemy at " + Hex(r.BattleX, r.BattleY));
            if (r.Supported) memo.push_back("I was supported by other units");
            // Row a matches index a of the strength and loss arrays: 0 infantry, 1 cavalry, 2
            // artillery. The enemy lines reuse the same labels behind a prefix.
            static const char* const kArms[3][2] = {{"Infantry  Strength : ", "Infantry  Losses   : "},
                                                    {"Cavalry   Strength : ", "Cavalry   Losses   : "},
                                                    {"Artillery Strength : ", "Artillery Losses   : "}};
            for (int a = 0; a < 3; ++a) {
                memo.push_back(kArms[a][0] + IntText(r.OwnStrength[a]));
                memo.push_back(kArms[a][1] + IntText(r.OwnLosses[a]));
            }
            for (int a = 0; a < 3; ++a) {
                memo.push_back(std::string("Enemy ") + kArms[a][0] + IntText(r.EnemyStrength[a]));
                memo.push_back(std::string("Enemy ") + kArms[a][1] + IntText(r.EnemyLosses[a]));
            }
            outcome();
        }
        // Released last, since r refers to the slot itself and the head reads Corps, which the
        // release sets to 0.
        ReleaseBattleReport(g_, slot);
        return;
    }

    TTownReportRec& r = townReport(g_, slot);
    head(r);
    // A report naming a town beyond the table names none.
    if (ValidTown(r.Town)) {
        TTownRec& t = town(g_, r.Town);
        memo.push_back("Troops under my command have captured " + t.Name.Str());
        memo.push_back("Captured supply stocks : " + IntText(r.Supplies));
        memo.push_back("Requisitioned supplies : " + IntText(r.Requisitioned));
        t.ReportedOwner = g_.vars.LocalSide;
        // The sum is widened first, as two 16-bit figures can exceed 16 bits: 40000 + 30000 =
        // 70000.
        t.ReportedSupplies = Saturate16(static_cast<long long>(r.Supplies) + r.Requisitioned);
    }
    ReleaseTownReport(g_, slot);
}

}  // namespace korvanne
