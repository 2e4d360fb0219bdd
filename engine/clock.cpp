/*
 * Moves the campaign on by one period and rolls its weather, with the results kept in the game
 * header. AdvanceClock changes the date there but not the display texts, so UpdateDateTexts has to
 * follow it before they show the new period. RollWeather uses the month and period as they stand,
 * so a roll meant for the new period must come after the clock has moved.
 */
#include "engine/clock.h"

#include <algorithm>

#include "engine/aggregates.h"

namespace korvanne {

std::string PeriodText(int period) {
    switch (period) {
        case kMorning: return "Morning";
        case kMidDay: return "Mid Day";
        case kAfternoon: return "Afternoon";
        case kNight: return "Night";
    }
    return "";
}

std::string MonthName(int month) {
    static const char* const names[12] = {
        "January ", "February ", "March ",     "April ",   "May ",      "June ",
        "July ",    "August ",   "September ", "October ", "November ", "December "};
    if (month < 1 || month > 12) return "";
    return names[month - 1];
}

std::string DateTextOf(int year, int month, int day) {
    // The blank after the month comes from MonthName; for a month outside 1..12 the text starts
    // with the day.
    return MonthName(month) + HousKeepIntToStr(day) + ", " + HousKeepIntToStr(year);
}

int MonthLength(int month) {
    switch (month) {
        case 2: return 28;
        case 4: case 6: case 9: case 11: return 30;
        default: return month >= 1 && month <= 12 ? 31 : 0;
    }
}

int TickIntervalForSpeed(int speed) {
    static const int ms[10] = {500, 350, 200, 100, 80, 40, 20, 10, 5, 2};
    if (speed < 1 || speed > 10) return 0;
    return ms[speed - 1];
}

void SetTickerIntervalFromSpeed(Game& g) {
    const int ms = TickIntervalForSpeed(g.header().Speed);
    if (ms != 0 && g.scheduler) g.scheduler->SetInterval(Ticker::Campaign, ms);
}

void AdvanceClock(Game& g) {
    // Stands before the early return, so the dead are dropped at every period change, not just
    // when a day ends.
    DropDeadDivisions(g);
    TGameHeader& h = g.header();
    int period = h.Period + 1;
    if (period < 5) {
        h.Period = static_cast<u8>(period);
        return;
    }
    h.Period = kMorning;
    h.Day = static_cast<u8>(h.Day + 1);
    // The count stops at its field's top rather than starting again at 0.
    h.DayCount = static_cast<u16>(std::min(h.DayCount + 1, 0xFFFF));
    // A month outside 1..12 has no end, so its day runs on.
    const int month = h.Month;
    const int length = MonthLength(month);
    // After October 31 the day is 32, more than 31, so it becomes November 1. After December 31
    // the month becomes 13, which the next test turns into January of the following year.
    if (length != 0 && h.Day > length) {
        h.Day = 1;
        h.Month = static_cast<u8>(month + 1);
    }
    if (h.Month >= 13) {
        h.Month = 1;
        h.Year = static_cast<u16>(h.Year + 1);
    }
}

void UpdateDateTexts(Game& g) {
    const TGameHeader& h = g.header();
    g.vars.TimeText = PeriodText(h.Period);
    if (h.Period == kMorning) SetTickerIntervalFromSpeed(g);
    g.vars.DateText = DateTextOf(h.Year, h.Month, h.Day);
    g.vars.EndDateText = DateTextOf(h.EndYear, h.EndMonth, h.EndDay);
    // Nothing here notes that the upkeep has run, so a second call in the same Morning runs it
    // again.
    if (h.Period == kMorning && g.hooks.DailyUpkeep) g.hooks.DailyUpkeep(g);
}

void ShowDateTexts(Game& g) {
    GameVars& v = g.vars;
    const TGameHeader& h = g.header();
    v.TimeText = PeriodText(h.Period);
    v.DateText = DateTextOf(h.Year, h.Month, h.Day);
    v.EndDateText = DateTextOf(h.EndYear, h.EndMonth, h.EndDay);
    g.frontend->SetLabel(Label::TimeCap, v.TimeText);
    g.frontend->SetLabel(Label::DateCap, v.DateText);
}

namespace {

// Points the month adds to the snow, rain and clear weights.
struct MonthWeather {
    int snow, rain, clear;
};
// Rows run from January to December. April to August add no snow, yet the 5 points of Night can
// still bring it.
constexpr MonthWeather kMonthWeather[12] = {
    {20, 15, 10}, {16, 18, 12}, {10, 22, 15}, {0, 25, 15}, {0, 20, 20}, {0, 15, 25},
    {0, 10, 30},  {0, 10, 30},  {2, 12, 25},  {4, 14, 20}, {8, 15, 15}, {16, 15, 10},
};

}  // namespace

void RollWeather(Game& g) {
    TGameHeader& h = g.header();
    int clear = 0, rain = 0, snow = 0;
    // Yesterday's weather tends to hold.
    switch (h.Weather) {
        case kClearWeather: clear += 10; break;
        case kRaining: rain += 10; break;
        case kSnowing: snow += 10; break;
    }
    const int month = h.Month;
    if (month >= 1 && month <= 12) {
        snow += kMonthWeather[month - 1].snow;
        rain += kMonthWeather[month - 1].rain;
        clear += kMonthWeather[month - 1].clear;
    }
    switch (h.Period) {
        case kMorning:
        case kAfternoon: clear += 5; break;
        case kNight: snow += 5; rain += 2; break;
        default: break;
    }
    // The flags must be copied before they are cleared. This happens at every roll, so "yesterday"
    // means the roll before.
    h.RainedYesterday = h.RainingToday != 0 ? 1 : 0;
    h.SnowedYesterday = h.SnowingToday != 0 ? 1 : 0;
    h.RainingToday = 0;
    h.SnowingToday = 0;
    // Comes on top of the 10 points for the last Weather. On a January Night after snow, snow has
    // 10 + 20 + 5 + 10 = 45, rain 15 + 2 = 17 and clear 10.
    if (h.RainedYesterday) rain += 10;
    if (h.SnowedYesterday) snow += 10;

    // Clear is tried first, then rain, then snow, until one of them holds.
    int chosen = 0;
    // Each test draws its own number, so the weights are separate chances and need not add up to
    // 100. When all three fail, the round is repeated.
    do {
        if (static_cast<int>(Random(g, 100)) <= clear) chosen = kClearWeather;
        if (chosen == 0 && static_cast<int>(Random(g, 100)) <= rain) chosen = kRaining;
        if (chosen == 0 && static_cast<int>(Random(g, 100)) <= snow) chosen = kSnowing;
    } while (chosen == 0);
    h.Weather = static_cast<u8>(chosen);

    // The ground dries by day in clear weather and softens in rain and snow.
    int ground = h.Ground;
    switch (chosen) {
        case kClearWeather:
            // The draw comes last, so ground already at 1 uses up no random number. One roll moves
            // the ground by at most one step.
            if (h.Period >= kMorning && h.Period <= kAfternoon && ground > 1 && Random(g, 100) < 33)
                --ground;
            break;
        case kRaining:
            if (ground < 10 && Random(g, 100) < 40) ++ground;
            h.RainingToday = 1;
            break;
        case kSnowing:
            if (ground < 10 && Random(g, 100) < 25) ++ground;
            h.SnowingToday = 1;
            break;
    }
    h.Ground = static_cast<i8>(ground);
}

std::string WeatherText(int weather) {
    switch (weather) {
        case kClearWeather: return "Clear.";
        case kRaining: return "Raining.";
        case kSnowing: return "Snowing.";
    }
    return "";
}

void RollAndAnnounceWeather(Game& g) {
    RollWeather(g);
    g.frontend->ShowGameMessage("Weather is " + WeatherText(g.header().Weather));
}

std::string HousKeepIntToStr(int value) { return IntText(value); }

}  // namespace korvanne
