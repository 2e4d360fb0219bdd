#include "ai/history.h"

#include <algorithm>
#include <cstring>

#include "engine/local_side.h"
#include "engine/peer.h"
#include "engine/valid.h"
#include "engine/validate.h"

namespace korvanne {

namespace {

bool ComputerRun(const Game& g, int s) { return side(g, s).Human == 0; }

void CheckSlot(int s) {
    if (s < 1 || s > kHistorySlots) ThrowIndexError("history slot", s, kHistorySlots);
}
void CheckTurn(int t) {
    if (t < 1 || t > kHistoryTurns) ThrowIndexError("history turn", t, kHistoryTurns);
}
void CheckPlan(int p) {
    if (p < 1 || p > kHistoryPlans) ThrowIndexError("plan", p, kHistoryPlans);
}
void CheckStage(int l) {
    if (l < 1 || l > kPlanStages) ThrowIndexError("stage", l, kPlanStages);
}
void CheckRule(int side, int k) {
    if (k < 0 || k >= RuleCount(side)) ThrowIndexError("rule", k, RuleCount(side) - 1);
}

// Every row field of both sides, brought into range.
template <typename Row, int K>
void ValidateRow(Row& r) {
    if (r.Stage > kPlanStages) r.Stage = 0;
    for (int l = 0; l < kPlanStages; ++l) {
        for (int k = 0; k < K; ++k) {
            i32 c = r.Counters[k][l];
            r.Counters[k][l] = std::clamp<i32>(c, kRuleCounterMin, kRuleCounterMax);
        }
        u16 w = r.AttackWeight[l];
        r.AttackWeight[l] = std::min<u16>(w, kMaxWeight);
        w = r.ReinforceWeight[l];
        r.ReinforceWeight[l] = std::min<u16>(w, kMaxWeight);
        w = r.HoldWeight[l];
        r.HoldWeight[l] = std::min<u16>(w, kMaxWeight);
        w = r.StrikeWeight[l];
        r.StrikeWeight[l] = std::min<u16>(w, kMaxWeight);
        i32 sc = r.StageScore[l];
        r.StageScore[l] = std::clamp<i32>(sc, kStageScoreMin, kStageScoreMax);
    }
}

}  // namespace

std::string HistoryFileName(const Game& g, int s) {
    // A loaded state's name has been checked; a name that is not a
    // scenario's forms no file name at all (the stores refuse the empty
    // name), so it never names a file outside the folder.
    const std::string name = g.header().ScenarioName.Str();
    if (!IsScenarioName(name)) return "";
    return name + (s == kFrance ? "F.his" : "C.his");
}

// ---------------------------------------------------------------- views

THistorySlotHeader& historySlot(THistoryBuffer& h, int s) {
    CheckSlot(s);
    return h.Slots[s - 1];
}
u16 historyMatchCount(const THistoryBuffer& h, int s, int t) {
    CheckSlot(s);
    CheckTurn(t);
    return h.MatchCount[s - 1][t - 1];
}
void setHistoryMatchCount(THistoryBuffer& h, int s, int t, u16 v) {
    CheckSlot(s);
    CheckTurn(t);
    h.MatchCount[s - 1][t - 1] = v;
}
THistoryTownEntry& historyEntry(THistoryBuffer& h, int s, int t, int i) {
    CheckSlot(s);
    CheckTurn(t);
    if (i < 1 || i > kHistoryTowns) ThrowIndexError("history town", i, kHistoryTowns);
    return h.Snapshots[s - 1][t - 1][i - 1];
}

int CurrentHistorySlot(const Game& g) {
    if (!g.history) return 0;
    int s = g.history->CurrentSlot;
    return s >= 1 && s <= kHistorySlots ? s : 0;
}

// ---------------------------------------------------------------- rows

int RuleCount(int s) { return s == kFrance ? kFrenchRules : kPrussianRules; }

#define KORVANNE_ROW_GET(expr)                                    \
    if (s == kFrance) {                                           \
        const TPlanRowFrance& r = h.PlansFrance[plan - 1];        \
        return expr;                                              \
    }                                                             \
    const TPlanRowPrussia& r = h.PlansPrussia[plan - 1];          \
    return expr;
#define KORVANNE_ROW_SET(stmt)                                    \
    if (s == kFrance) {                                           \
        TPlanRowFrance& r = h.PlansFrance[plan - 1];              \
        stmt;                                                     \
        return;                                                   \
    }                                                             \
    TPlanRowPrussia& r = h.PlansPrussia[plan - 1];                \
    stmt;

int PlanStage(const THistoryBuffer& h, int s, int plan) {
    CheckPlan(plan);
    KORVANNE_ROW_GET(static_cast<int>(r.Stage))
}
void SetPlanStage(THistoryBuffer& h, int s, int plan, int stage) {
    CheckPlan(plan);
    KORVANNE_ROW_SET(r.Stage = static_cast<u16>(stage))
}
bool RuleFlag(const THistoryBuffer& h, int s, int plan, int l, int k) {
    CheckPlan(plan);
    CheckStage(l);
    CheckRule(s, k);
    KORVANNE_ROW_GET(r.Flags[k][l - 1] != 0)
}
void SetRuleFlag(THistoryBuffer& h, int s, int plan, int l, int k, bool set) {
    CheckPlan(plan);
    CheckStage(l);
    CheckRule(s, k);
    KORVANNE_ROW_SET(r.Flags[k][l - 1] = set ? 1 : 0)
}
i32 RuleCounter(const THistoryBuffer& h, int s, int plan, int l, int k) {
    CheckPlan(plan);
    CheckStage(l);
    CheckRule(s, k);
    KORVANNE_ROW_GET(static_cast<i32>(r.Counters[k][l - 1]))
}
void SetRuleCounter(THistoryBuffer& h, int s, int plan, int l, int k, i32 v) {
    CheckPlan(plan);
    CheckStage(l);
    CheckRule(s, k);
    v = std::clamp<i32>(v, kRuleCounterMin, kRuleCounterMax);
    KORVANNE_ROW_SET(r.Counters[k][l - 1] = v)
}
int PlanWeight(const THistoryBuffer& h, int s, int plan, int l, Weight w) {
    CheckPlan(plan);
    CheckStage(l);
    switch (w) {
        case Weight::Attack: { KORVANNE_ROW_GET(static_cast<int>(r.AttackWeight[l - 1])) }
        case Weight::Reinforce: { KORVANNE_ROW_GET(static_cast<int>(r.ReinforceWeight[l - 1])) }
        case Weight::Hold: { KORVANNE_ROW_GET(static_cast<int>(r.HoldWeight[l - 1])) }
        case Weight::Strike: { KORVANNE_ROW_GET(static_cast<int>(r.StrikeWeight[l - 1])) }
    }
    return 0;
}
void SetPlanWeight(THistoryBuffer& h, int s, int plan, int l, Weight w, int v) {
    CheckPlan(plan);
    CheckStage(l);
    const u16 x = static_cast<u16>(std::clamp(v, 0, kMaxWeight));
    switch (w) {
        case Weight::Attack: { KORVANNE_ROW_SET(r.AttackWeight[l - 1] = x) return; }
        case Weight::Reinforce: { KORVANNE_ROW_SET(r.ReinforceWeight[l - 1] = x) return; }
        case Weight::Hold: { KORVANNE_ROW_SET(r.HoldWeight[l - 1] = x) return; }
        case Weight::Strike: { KORVANNE_ROW_SET(r.StrikeWeight[l - 1] = x) return; }
    }
}
int ShatterLimit(const THistoryBuffer& h, int s, int plan, int l) {
    CheckPlan(plan);
    CheckStage(l);
    KORVANNE_ROW_GET(static_cast<int>(r.ShatterLimit[l - 1]))
}
void SetShatterLimit(THistoryBuffer& h, int s, int plan, int l, int v) {
    CheckPlan(plan);
    CheckStage(l);
    KORVANNE_ROW_SET(r.ShatterLimit[l - 1] = static_cast<u16>(v))
}
i32 StageScore(const THistoryBuffer& h, int s, int plan, int l) {
    CheckPlan(plan);
    CheckStage(l);
    KORVANNE_ROW_GET(static_cast<i32>(r.StageScore[l - 1]))
}
void SetStageScore(THistoryBuffer& h, int s, int plan, int l, i32 v) {
    CheckPlan(plan);
    CheckStage(l);
    v = std::clamp<i32>(v, kStageScoreMin, kStageScoreMax);
    KORVANNE_ROW_SET(r.StageScore[l - 1] = v)
}

#undef KORVANNE_ROW_GET
#undef KORVANNE_ROW_SET

int CurrentPlan(Game& g) {
    const int s = CurrentHistorySlot(g);
    if (s == 0) return 0;
    THistorySlotHeader& hdr = historySlot(*g.history, s);
    int plan = hdr.Plan;
    if (plan == 0) {
        plan = static_cast<int>(Random(g, 3)) + 1;
        hdr.Plan = static_cast<u16>(plan);
    }
    return plan;
}

// ---------------------------------------------------------------- files

void ValidateHistory(THistoryBuffer& h) {
    // A slot number out of range is no slot; the loader picks one.
    if (h.CurrentSlot > kHistorySlots) h.CurrentSlot = 0;
    for (int s = 1; s <= kHistorySlots; ++s) {
        THistorySlotHeader& hdr = h.Slots[s - 1];
        if (hdr.Flag > 1) hdr.Flag = 1;
        if (hdr.Plan > kHistoryPlans) hdr.Plan = 0;   // not chosen: drawn afresh
        if (hdr.BestTurn > kHistoryTurns) hdr.BestTurn = 0;
        for (int t = 1; t <= kHistoryTurns; ++t) {
            u16 m = h.MatchCount[s - 1][t - 1];
            if (m > kHistoryTowns) h.MatchCount[s - 1][t - 1] = kHistoryTowns;
        }
    }
    for (int p = 0; p < kHistoryPlans; ++p) {
        ValidateRow<TPlanRowFrance, kFrenchRules>(h.PlansFrance[p]);
        ValidateRow<TPlanRowPrussia, kPrussianRules>(h.PlansPrussia[p]);
    }
}

std::unique_ptr<THistoryBuffer> HistoryFromBytes(const std::vector<u8>& bytes) {
    auto h = std::make_unique<THistoryBuffer>();
    std::memset(h.get(), 0, sizeof(THistoryBuffer));
    if (!bytes.empty()) std::memcpy(h.get(), bytes.data(), std::min(bytes.size(), sizeof(THistoryBuffer)));
    ValidateHistory(*h);
    return h;
}

namespace {

const char* SideText(int s) { return s == kFrance ? "France's" : "Prussia's"; }

// What the load found under one side's file name.
struct HistoryRead {
    bool computer = false;   // the side is computer-run
    std::string name;        // the file's name; empty: the game has none
    bool found = false;      // a file was read from it
    std::string error;       // why what stands there cannot be read; empty: no such fault
};

std::string ReadPathOf(const Game& g, const std::string& name) {
    return g.files != nullptr ? g.files->ReadPath(name) : name;
}
std::string WritePathOf(const Game& g, const std::string& name) {
    return g.files != nullptr ? g.files->WritePath(name) : name;
}

// What the player is told of a history file that stands under its name but
// cannot be read: which side plays without history, and which file keeps
// this game's learning.  With both sides computer-run both play from the
// one memory read from Prussia's file.
std::string UnreadHistoryMessage(const Game& g, int s, const HistoryRead (&reads)[3]) {
    const HistoryRead& r = reads[s];
    const HistoryRead& french = reads[kFrance];
    const HistoryRead& prussian = reads[kPrussia];
    const std::string head = "The history file " + ReadPathOf(g, r.name) + " " + r.error + ". ";
    if (!french.computer || !prussian.computer)
        return head + SideText(s) +
               " computer opponent plays this game without the history in it; the file is left as it is, "
               "and this game's learning is not kept.";
    const std::string both = "Both sides are played by the computer from Prussia's history file";
    const std::string none = "France's and Prussia's computer opponents play this game without history";
    if (s == kPrussia) {
        std::string text = head + both + ": " + none + ", and no history file is written";
        if (french.found) text += " (" + ReadPathOf(g, french.name) + " keeps what it holds)";
        return text + ", so this game's learning is not kept.";
    }
    if (!prussian.error.empty())
        return head + both + ", " + ReadPathOf(g, prussian.name) + ", which cannot be read either: " + none +
               ", no history file is written, and this game's learning is not kept.";
    const std::string kept = IsNetworkGame(g) ? "and a network game keeps no learning"
                                              : "and this game's learning is kept in " + WritePathOf(g, prussian.name);
    if (!prussian.found)
        return head + both + ", which is not there yet: both play this game as a first game, the file " +
               ReadPathOf(g, french.name) + " is left as it is, " + kept + ".";
    return head + both + ", " + ReadPathOf(g, prussian.name) +
           ": France's computer opponent plays this game with the history in it, the file " +
           ReadPathOf(g, french.name) + " is left as it is, " + kept + ".";
}

}  // namespace

void LoadHistory(Game& g) {
    // A memory read anew from the files is written again at its first save.
    g.historyWritten.clear();
    g.historyUnread.clear();
    g.historyUnwritten.clear();
    std::unique_ptr<THistoryBuffer> block;
    HistoryRead reads[3];
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (!ComputerRun(g, s)) continue;
        HistoryRead& r = reads[s];
        r.computer = true;
        r.name = HistoryFileName(g, s);
        std::vector<u8> bytes;
        std::string error;
        // Nothing under the name is a first game: the memory starts empty
        // and the file is made at the first save.  Anything else that
        // cannot be read may hold a history this game cannot see, and it
        // stays as it is.
        if (g.files != nullptr && !r.name.empty()) {
            if (g.files->Read(r.name, kHistoryBytes, bytes, error)) {
                r.found = true;
            } else {
                bytes.clear();
                if (error != kFileNotFound) r.error = error;
            }
        }
        // Prussia's file, read last, is the memory when both sides are
        // computer-run: one that cannot be read gives the cleared block.
        block = HistoryFromBytes(bytes);
    }
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (reads[s].error.empty()) continue;
        std::string message = UnreadHistoryMessage(g, s, reads);
        Tell(g, message);
        g.historyUnread[reads[s].name] = std::move(message);
    }
    if (!block) {
        g.history.reset();
        return;
    }
    g.history = std::move(block);
    // The current slot: the least used one while a slot is empty; once every
    // slot holds a game, the slot of the game saved last (a valid slot, else
    // slot 1), which a new game moves on from.
    THistoryBuffer& h = *g.history;
    if (!EverySlotHoldsAGame(h))
        h.CurrentSlot = static_cast<u16>(LeastUsedHistorySlot(h));
    else if (h.CurrentSlot < 1 || h.CurrentSlot > kHistorySlots)
        h.CurrentSlot = 1;
}

bool WritesHistoryFile(const Game& g, int s) {
    if (!ComputerRun(g, s)) return false;
    // A game of no scenario has no file; a file that could not be read
    // keeps what it holds.
    const std::string name = HistoryFileName(g, s);
    if (name.empty() || g.historyUnread.count(name) > 0) return false;
    // With both sides computer-run the memory is the one read from
    // Prussia's file, and both files receive it.  When Prussia's file could
    // not be read, the game plays from a cleared memory read from no file:
    // written over France's file it would take that file's learned rows
    // from it, so France's file is left as it is too, and this game's
    // learning is not kept.  (When only France's could not be read, the
    // memory is Prussia's file as in every such game, and it goes back
    // there with this game's learning.)
    if (s == kFrance && ComputerRun(g, kPrussia) &&
        g.historyUnread.count(HistoryFileName(g, kPrussia)) > 0)
        return false;
    return true;
}

// A file this game has written with the same bytes is not written again
// (the memory is saved at every Movement Phase and often has not changed);
// a failed write is tried again at the next save.  The files due are
// written as one write, so that a program stopped in the middle leaves
// both files of a pair as they were or both with this game's memory.
void SaveHistory(Game& g) {
    if (!g.history || g.files == nullptr) return;
    const auto* block = reinterpret_cast<const u8*>(g.history.get());
    std::vector<std::string> due;
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (!WritesHistoryFile(g, s)) continue;
        const std::string name = HistoryFileName(g, s);
        auto written = g.historyWritten.find(name);
        if (written != g.historyWritten.end() && written->second.size() == sizeof(THistoryBuffer) &&
            std::memcmp(written->second.data(), block, sizeof(THistoryBuffer)) == 0)
            continue;
        due.push_back(name);
    }
    if (due.empty()) return;
    std::vector<FileWrite> writes;
    for (const std::string& name : due) writes.push_back({FileName(name), block, sizeof(THistoryBuffer)});
    WriteFailure failure;
    std::string error;
    const bool ok = g.files->WriteAll(writes, failure, error);
    for (std::size_t k = 0; k < due.size(); ++k) {
        const std::string& name = due[k];
        // A file of a failed write that was put in place all the same holds
        // this game's memory; the others keep what they held.
        const bool inPlace =
            ok || std::find(failure.changed.begin(), failure.changed.end(), name) != failure.changed.end();
        if (inPlace) {
            g.historyUnwritten.erase(name);
            g.historyWritten[name].assign(block, block + sizeof(THistoryBuffer));
            continue;
        }
        g.historyWritten.erase(name);
        const std::string why = k == failure.failed || failure.failed >= due.size()
                                    ? error
                                    : "is not written, as " + g.files->WritePath(due[failure.failed]) + " " + error;
        if (g.frontend) g.frontend->SetLabel(Label::MessageText, g.files->WritePath(name) + ": " + why);
        g.historyUnwritten[name] = why;
    }
}

std::vector<std::string> HistoryFileReport(const Game& g) {
    // The files that hold this game's learning: written, and not failed since.
    std::string keptIn;
    for (int s = kFrance; s <= kPrussia; ++s) {
        const std::string name = HistoryFileName(g, s);
        if (name.empty() || g.historyWritten.count(name) == 0 || g.historyUnwritten.count(name) > 0) continue;
        keptIn += (keptIn.empty() ? "" : " and ") + WritePathOf(g, name);
    }
    std::vector<std::string> lines;
    for (int s = kFrance; s <= kPrussia; ++s) {
        const std::string name = HistoryFileName(g, s);
        if (name.empty() || g.historyUnread.count(name) == 0) continue;
        const std::string unread = "the history file " + ReadPathOf(g, name) + " could not be read and is left as it is";
        lines.push_back(keptIn.empty() ? "this game's learning is not kept: " + unread
                                       : unread + "; this game's learning is kept in " + keptIn);
    }
    for (int s = kFrance; s <= kPrussia; ++s) {
        const std::string name = HistoryFileName(g, s);
        const auto failed = name.empty() ? g.historyUnwritten.end() : g.historyUnwritten.find(name);
        if (failed == g.historyUnwritten.end()) continue;
        const std::string unwritten = "the history file " + WritePathOf(g, name) + " " + failed->second;
        lines.push_back(keptIn.empty() ? unwritten + ": this game's learning is not kept"
                                       : unwritten + ": this game's learning is kept only in " + keptIn);
    }
    return lines;
}

void FreeHistory(Game& g) { g.history.reset(); }

void LoadHistoryForGame(Game& g) {
    LoadHistory(g);
    if (!g.history) return;
    const TGameHeader& hdr = g.header();
    const bool atStartUp = g.vars.Phase != kPhaseOrders;
    if (atStartUp && hdr.StartPeriod == hdr.Period && hdr.StartDay == hdr.Day) {
        BeginNewHistoryGame(g);
        return;
    }
    const int s = g.header().HistorySlot;
    if (s >= 1 && s <= kHistorySlots) g.history->CurrentSlot = static_cast<u16>(s);
    g.header().HistorySlot = g.history->CurrentSlot;
}

void BeginNewHistoryGame(Game& g) {
    if (!g.history) return;
    THistoryBuffer& h = *g.history;
    // The current slot is the last game's (as the memory was saved, or the
    // game just played): the new game takes an empty slot while there is
    // one, and the slot after the last game's once every slot holds a game.
    h.CurrentSlot = static_cast<u16>(UsableHistorySlot(h));
    StartHistoryGame(g);
}

// ---------------------------------------------------------------- slots

int LeastUsedHistorySlot(const THistoryBuffer& h) {
    int best = 0;
    int fewest = 100;
    for (int s = 1; s <= kHistorySlots; ++s) {
        const int n = h.Slots[s - 1].TurnsRecorded;
        if (n < fewest) {
            fewest = n;
            best = s;
        }
    }
    return best;
}

bool EverySlotHoldsAGame(const THistoryBuffer& h) {
    for (int s = 1; s <= kHistorySlots; ++s)
        if (h.Slots[s - 1].TurnsRecorded == 0) return false;
    return true;
}

int UsableHistorySlot(const THistoryBuffer& h) {
    // While a slot is empty the least used one is empty, and it is taken.
    // Once every slot holds a game the counts of recorded turns say nothing
    // of age (a whole game records some 44 passes, far below the 100 that
    // make a slot full, so the fewest would be the same slot game after
    // game): the games take the slots in turn, and the one after the last
    // game's slot is the one used longest ago.
    if (!EverySlotHoldsAGame(h)) return LeastUsedHistorySlot(h);
    const int cur = h.CurrentSlot;
    return cur >= 1 && cur < kHistorySlots ? cur + 1 : 1;
}

void ClearHistoryTurn(THistoryBuffer& h, int s, int t) {
    for (int i = 1; i <= kHistoryTowns; ++i) historyEntry(h, s, t, i) = THistoryTownEntry{};
}
void ClearHistoryMatchCount(THistoryBuffer& h, int s, int t) { setHistoryMatchCount(h, s, t, 0); }
void ClearHistorySlotHeader(THistoryBuffer& h, int s) { historySlot(h, s) = THistorySlotHeader{}; }
void ClearHistorySlot(THistoryBuffer& h, int s) {
    for (int t = 1; t <= kHistoryTurns; ++t) {
        ClearHistoryTurn(h, s, t);
        ClearHistoryMatchCount(h, s, t);
    }
    ClearHistorySlotHeader(h, s);
}

void StartHistoryGame(Game& g) {
    if (!g.history) return;
    THistoryBuffer& h = *g.history;
    if (CurrentHistorySlot(g) == 0) h.CurrentSlot = static_cast<u16>(UsableHistorySlot(h));
    const int s = h.CurrentSlot;
    ClearHistorySlot(h, s);
    const int kind = g.header().ScenarioKind;
    if (ComputerRun(g, kFrance))
        historySlot(h, s).Plan = static_cast<u16>(kind == 1 ? 1 : static_cast<int>(Random(g, 2)) + 2);
    if (ComputerRun(g, kPrussia))
        historySlot(h, s).Plan = static_cast<u16>(kind == 1 ? 1 : (kind == 3 ? 3 : 2));
    // The stage the last game on this plan ended in was judged at its end;
    // the new game's first pass sets its own stage without judging that one
    // again by an opening score that has nothing to do with it.
    const int plan = historySlot(h, s).Plan;
    for (int side = kFrance; side <= kPrussia; ++side)
        if (ComputerRun(g, side) && plan >= 1) SetPlanStage(h, side, plan, 0);
    g.header().HistorySlot = static_cast<u16>(s);
}

// ---------------------------------------------------------------- turns

void StoreHistorySnapshot(Game& g, int s, int t) {
    for (int i = 1; i <= kTowns; ++i) {
        const TTownRec& tw = town(g, i);
        THistoryTownEntry& e = historyEntry(*g.history, s, t, i);
        e.Owner = tw.Owner;
        e.EnemyNear = tw.EnemyNear;
        e.OwnNear = tw.OwnNear;
    }
}

void RecordHistoryTurn(Game& g) {
    const int s = CurrentHistorySlot(g);
    if (s == 0) return;
    int t = g.header().AITurn;
    if (t == 0) t = 1;
    if (t <= kHistoryTurns) StoreHistorySnapshot(g, s, t);
    THistorySlotHeader& hdr = historySlot(*g.history, s);
    const u16 n = hdr.TurnsRecorded;
    if (n < 0xFFFF) hdr.TurnsRecorded = static_cast<u16>(n + 1);
}

void CountHistoryMatches(Game& g, int s, int t) {
    int n = 0;
    for (int i = 1; i <= kTowns; ++i)
        if (historyEntry(*g.history, s, t, i).Owner == town(g, i).Owner) ++n;
    setHistoryMatchCount(*g.history, s, t, static_cast<u16>(n));
}

int FindBestHistoryMatch(Game& g) {
    if (!g.history) return 0;
    THistoryBuffer& h = *g.history;
    const int cur = CurrentHistorySlot(g);
    const int dayCount = g.header().DayCount;
    int bestSlot = 0;
    int bestTurnOfBest = -1;
    for (int s = 1; s <= kHistorySlots; ++s) {
        THistorySlotHeader& hdr = historySlot(h, s);
        if (hdr.TurnsRecorded == 0 || s == cur) continue;
        hdr.BestTurn = 0;
        int best = 0;
        int most = -1;
        for (int t = 1; t <= kHistoryTurns; ++t) {
            // Turns 1 and 2 count only early in the game.
            if (!(t >= 3 || dayCount <= t + 2)) continue;
            CountHistoryMatches(g, s, t);
            const int m = historyMatchCount(h, s, t);
            if (m >= most) {   // a later turn wins ties
                most = m;
                best = t;
            }
        }
        hdr.BestTurn = static_cast<u16>(best);
        if (best > bestTurnOfBest) {   // the lowest-numbered slot stays on ties
            bestTurnOfBest = best;
            bestSlot = s;
        }
    }
    return bestSlot;
}

void PredictEnemyStrength(Game& g, int /*side*/, int s) {
    for (int i = 1; i <= kTowns; ++i) town(g, i).PredictedEnemy = 0;
    if (!g.history || s < 1 || s > kHistorySlots) return;
    THistoryBuffer& h = *g.history;
    const int c = historySlot(h, s).BestTurn;
    if (c < 1 || c > kHistoryTurns) return;
    const int similarity = historyMatchCount(h, s, c) * 100 / kHistoryTowns;
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& tw = town(g, i);
        tw.FutureEnemy = 0;
        tw.PredictedEnemy = historyEntry(h, s, c, i).EnemyNear;
        tw.Similarity = static_cast<u16>(similarity);
        for (int j = 1; j <= 3 && c + j <= kHistoryTurns; ++j) {
            const int e = historyEntry(h, s, c + j, i).EnemyNear;
            if (e != 0) {
                const u16 f = tw.FutureEnemy;
                const long sum = f + e * similarity / 100;
                tw.FutureEnemy = Saturate16(sum);
            }
        }
    }
}

}  // namespace korvanne
