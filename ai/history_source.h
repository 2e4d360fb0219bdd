// The starting plan rows that come with the game: a readable source, one
// file per scenario, compiled into the block of the shipped history files.
//
// The source is a list of lines; '#' starts a comment.  Each row line sets
// one stage of one plan of one side:
//
//   france plan 2 stage 1 flags 4 5 6 10 limit 3 attack 20 reinforce 8 hold 0 strike 2 score 0
//
// "flags" lists the rules set at that stage (the others are clear) and runs
// to the next keyword; every keyword after the stage is optional and leaves
// zero when left out.  Weights are 0..30, plans and stages 1..3, rules 0..16
// for France and 0..12 for Prussia.
#pragma once

#include <string>
#include <string_view>

#include "engine/history_buffer.h"

namespace korvanne {

// Fills an all-zero block with the rows of the source.  On a fault returns
// false with the line and what is wrong in error.
bool CompileHistorySource(std::string_view source, THistoryBuffer& out, std::string& error);

}  // namespace korvanne
