// A campaign played without a window, from the headless scheduler's loop.
#pragma once

#include <functional>

namespace korvanne {

struct Game;
class HeadlessScheduler;

// Plays a campaign with the headless scheduler: ticks run back to back, and
// an Orders Phase (or the Deployment Phase) ends at once with End Orders,
// pressed from this loop, never from inside a handler.
struct HeadlessPlay {
    int days = -1;             // stop once this many new Mornings came; -1 no limit
    long tickLimit = 5000000;  // a guard against a campaign that never ends
    // Called at every new Morning (DayCount risen), between handlers.
    std::function<void(Game&)> onNewDay;
};
enum class HeadlessStop {
    GameOver,     // the end of the scenario was found in a night step
    EndDate,      // the calendar reached the end date and no rule ends the scenario
    DaysPlayed,   // the given number of days was played
    Stalled,      // no ticker on and no Orders Phase to end, or the tick guard ran out
};
HeadlessStop PlayHeadless(Game& g, HeadlessScheduler& scheduler, const HeadlessPlay& play);
const char* HeadlessStopName(HeadlessStop s);

}  // namespace korvanne
