/*
 * Limits the stored victory points to -250..250, so 300 counts as 250, before asking
 * VictoryVerdict.
 */
#include "tools/korvanne-campaign/rules.h"

#include <algorithm>

#include "engine/victory.h"

namespace korvanne {

std::string CampaignVerdict(Game& g) {
    const i32 stored = g.tail().VictoryPoints;
    const i32 points = std::clamp<i32>(stored, -250, 250);
    return VictoryVerdict(g, points, true);
}

}  // namespace korvanne
