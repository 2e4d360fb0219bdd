/*
 * Compiles the readable rows into a history block, one line at a time. Each line is cut at a '#',
 * split into words and checked from left to right, and a value goes into the block as soon as it
 * passes its range check. The first fault ends the run with the line number in the error, and the
 * block then still holds the values written before it.
 */
#include "ai/history_source.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "ai/history.h"
#include "engine/quoted_text.h"

namespace korvanne {

namespace {

// The whole word must be a number: std::stol stops at the first character it cannot use, so for
// 12x pos is 2 against a size of 3 and the word is refused. A word without digits, or a number too
// large for long, makes it throw.
bool ParseInt(const std::string& s, long& v) {
    if (s.empty()) return false;
    std::size_t pos = 0;
    try {
        v = std::stol(s, &pos);
    } catch (...) {
        return false;
    }
    return pos == s.size();
}

}  // namespace

bool CompileHistorySource(std::string_view source, THistoryBuffer& out, std::string& error) {
    // Rows and values that the source does not mention stay zero because of this.
    std::memset(&out, 0, sizeof out);
    std::istringstream in{std::string(source)};
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        int s;
        if (w[0] == "france") s = kFrance;
        else if (w[0] == "prussia") s = kPrussia;
        else return fail("a row starts with france or prussia, not " + QuotedText(w[0]));
        long plan = 0, stage = 0;
        if (w.size() < 5 || w[1] != "plan" || !ParseInt(w[2], plan) || w[3] != "stage" ||
            !ParseInt(w[4], stage))
            return fail("a row names its plan and stage first");
        if (plan < 1 || plan > kHistoryPlans) return fail("plan must be 1..3");
        if (stage < 1 || stage > kPlanStages) return fail("stage must be 1..3");
        const int p = static_cast<int>(plan), l = static_cast<int>(stage);
        std::size_t i = 5;
        while (i < w.size()) {
            const std::string key = w[i++];
            if (key == "flags") {
                // Clearing first makes the list replace the flags of an earlier row for the same
                // stage; that row's weights, limit and score stay unless they are named again.
                for (int k = 0; k < RuleCount(s); ++k) SetRuleFlag(out, s, p, l, k, false);
                long k;
                // Ends at the first word that is not a number: in "flags 4 5 limit 3" it stops at
                // limit, which the outer loop then reads as a keyword.
                while (i < w.size() && ParseInt(w[i], k)) {
                    if (k < 0 || k >= RuleCount(s))
                        return fail("rule " + w[i] + " does not exist for this side");
                    SetRuleFlag(out, s, p, l, static_cast<int>(k), true);
                    ++i;
                }
                continue;
            }
            long v;
            if (i >= w.size() || !ParseInt(w[i], v)) return fail(QuotedText(key) + " needs a number");
            ++i;
            if (key == "limit") {
                if (v < 0 || v > 18) return fail("a shatter limit is 0..18");
                SetShatterLimit(out, s, p, l, static_cast<int>(v));
            } else if (key == "score") {
                if (v < kStageScoreMin || v > kStageScoreMax) return fail("score out of range");
                SetStageScore(out, s, p, l, static_cast<i32>(v));
            } else {
                Weight which;
                if (key == "attack") which = Weight::Attack;
                else if (key == "reinforce") which = Weight::Reinforce;
                else if (key == "hold") which = Weight::Hold;
                else if (key == "strike") which = Weight::Strike;
                else return fail("unknown keyword " + QuotedText(key));
                if (v < 0 || v > kMaxWeight) return fail("a weight is 0..30");
                SetPlanWeight(out, s, p, l, which, static_cast<int>(v));
            }
        }
    }
    return true;
}

}  // namespace korvanne
