// The calendar, the texts of the clock and the day's weather.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clock.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::MakeFixtureGame;
using testing::ScriptedDice;

// Writes just the four calendar fields and checks none of them, so a test can set up dates no
// calendar has, such as month 0, day 40. DayCount, the weather and the rest of the header stay as
// the fixture left them; a test that depends on them sets them itself.
void SetDate(Game& g, int year, int month, int day, int period) {
    TGameHeader& h = g.header();
    h.Year = static_cast<u16>(year);
    h.Month = static_cast<u8>(month);
    h.Day = static_cast<u8>(day);
    h.Period = static_cast<u8>(period);
}

struct ClockCase {
    int year, month, day, period;
    int toYear, toMonth, toDay, toPeriod;
    // Added to the starting count the test sets, not an absolute count: 1 where a night turns into
    // a new morning, 0 within a day.
    int dayCountRise;
};

TEST(AdvanceClock, CalendarTable) {
    // Three steps move within a day and the fourth, from kNight, carries into the day, then the
    // month, then the year. The 1808 row matters most for the leap year rule, since 1808 divides
    // by 4 and still goes from February 28 to March 1. The last row shows that a month of no
    // length does not roll over: Day just goes on from 40 to 41.
    const ClockCase cases[] = {
        {1806, 10, 8, kMorning, 1806, 10, 8, kMidDay, 0},
        {1806, 10, 8, kMidDay, 1806, 10, 8, kAfternoon, 0},
        {1806, 10, 8, kAfternoon, 1806, 10, 8, kNight, 0},
        {1806, 10, 8, kNight, 1806, 10, 9, kMorning, 1},
        {1806, 10, 30, kNight, 1806, 10, 31, kMorning, 1},
        {1806, 10, 31, kNight, 1806, 11, 1, kMorning, 1},
        {1806, 11, 30, kNight, 1806, 12, 1, kMorning, 1},
        {1807, 2, 28, kNight, 1807, 3, 1, kMorning, 1},   // no leap years
        {1808, 2, 28, kNight, 1808, 3, 1, kMorning, 1},
        {1807, 4, 30, kNight, 1807, 5, 1, kMorning, 1},
        {1807, 6, 30, kNight, 1807, 7, 1, kMorning, 1},
        {1807, 9, 30, kNight, 1807, 10, 1, kMorning, 1},
        {1807, 1, 31, kNight, 1807, 2, 1, kMorning, 1},
        {1806, 12, 31, kNight, 1807, 1, 1, kMorning, 1},
        {1806, 12, 30, kNight, 1806, 12, 31, kMorning, 1},
        {1806, 0, 40, kNight, 1806, 0, 41, kMorning, 1},   // no month, no end of it
    };
    for (const auto& c : cases) {
        auto g = MakeFixtureGame();
        SetDate(*g, c.year, c.month, c.day, c.period);
        // Starting at 3 rather than 0 lets a row with no rise tell a count left alone from one set
        // back to 0.
        g->header().DayCount = 3;
        AdvanceClock(*g);
        const TGameHeader& h = g->header();
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day) + " period " + std::to_string(c.period));
        // The header fields are narrow integers; widened to int, a byte shows in a failure message
        // as a number instead of a character.
        EXPECT_EQ(int(h.Year), c.toYear);
        EXPECT_EQ(int(h.Month), c.toMonth);
        EXPECT_EQ(int(h.Day), c.toDay);
        EXPECT_EQ(int(h.Period), c.toPeriod);
        EXPECT_EQ(int(h.DayCount), 3 + c.dayCountRise);
    }
}

TEST(AdvanceClock, DayCountRisesOncePerNewMorning) {
    auto g = MakeFixtureGame();
    SetDate(*g, 1806, 10, 8, kMorning);
    std::vector<int> counts;
    // Twelve steps are three whole days. From the Morning of the 8th, steps 4, 8 and 12 reach a
    // new morning, so the count rises at just those places and the day ends at 8 + 3 = 11. The
    // expected list also relies on the fixture starting with a DayCount of 0.
    for (int i = 0; i < 12; ++i) {
        AdvanceClock(*g);
        counts.push_back(g->header().DayCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(int(g->header().Day), 11);
}

// A loaded game may hold the count at its top: it stays there rather than
// starting again at 0 (where the first day's rules would apply once more).
TEST(AdvanceClock, DayCountStaysAtItsTop) {
    auto g = MakeFixtureGame();
    SetDate(*g, 1806, 10, 8, kNight);
    g->header().DayCount = 65534;
    AdvanceClock(*g);
    EXPECT_EQ(int(g->header().DayCount), 65535);
    // The first step led to the Morning of the 9th. Four more pass through that day to the Morning
    // of the 10th, where the count would have risen again: it holds at 65535 while the calendar
    // still moves on.
    for (int i = 0; i < 4; ++i) AdvanceClock(*g);
    EXPECT_EQ(int(g->header().DayCount), 65535);
    EXPECT_EQ(int(g->header().Day), 10);
}

TEST(AdvanceClock, DropsDeadDivisionsFirst) {
    auto g = MakeFixtureGame();
    TDivisionRec& d = division(*g, 5);
    d.Active = 1;
    d.Side = 0;
    AdvanceClock(*g);
    EXPECT_EQ(division(*g, 5).Active, 0);
}

TEST(ClockTexts, PeriodMonthAndDateTexts) {
    // Both ends of the list stand for numbers that are no period, which give an empty text.
    const char* periods[] = {"", "Morning", "Mid Day", "Afternoon", "Night", ""};
    for (int p = 0; p <= 5; ++p) EXPECT_EQ(PeriodText(p), periods[p]) << p;
    // The names carry a trailing space, so a date is the name followed directly by the day:
    // "October " and "8, 1806".
    const char* months[] = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                            "July ",    "August ",   "September ", "October ", "November ", "December "};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthName(m), months[m - 1]);
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(DateTextOf(1806, 10, 8), "October 8, 1806");
    EXPECT_EQ(DateTextOf(1807, 2, 28), "February 28, 1807");
    // Indexed by month number, with a 0 on either side for months 0 and 13. A caller must not read
    // that 0 as a month already over, or the month 0 row of CalendarTable would fail.
    const int lengths[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
    for (int m = 0; m <= 13; ++m) EXPECT_EQ(MonthLength(m), lengths[m]) << m;
}

TEST(ClockTexts, WeatherTextsAndNumbers) {
    EXPECT_EQ(WeatherText(0), "");
    EXPECT_EQ(WeatherText(1), "Clear.");
    EXPECT_EQ(WeatherText(2), "Raining.");
    EXPECT_EQ(WeatherText(3), "Snowing.");
    EXPECT_EQ(WeatherText(4), "");
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // It has no positive counterpart in int, so a conversion that first negates the number would
    // overflow here.
    EXPECT_EQ(HousKeepIntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(HousKeepIntToStr(0), "0");
}

TEST(ClockTexts, TickIntervalsBySpeed) {
    // Speeds 0 and 11 lie outside the range and give 0, which means no interval; UpdateDateTexts
    // then keeps the one already set.
    const int ms[] = {0, 500, 350, 200, 100, 80, 40, 20, 10, 5, 2, 0};
    for (int s = 0; s <= 11; ++s) EXPECT_EQ(TickIntervalForSpeed(s), ms[s]) << s;
}

// The upkeep rule writes a line into the front end's transcript, which counts its calls.
void CountUpkeep(Game& g) { g.frontend->ShowGameMessage("upkeep"); }
// The transcript is not cleared between updates, so this is a running total: 0 after the Mid Day
// update, 1 after the Morning one.
std::size_t UpkeepCalls(HeadlessGame& g) { return g.ownedFrontend->Lines("message: upkeep").size(); }

TEST(UpdateDateTexts, MorningSetsTheIntervalAndRunsTheUpkeep) {
    auto g = MakeFixtureGame();
    g->hooks.DailyUpkeep = &CountUpkeep;
    g->header().EndMonth = 11;
    g->header().EndDay = 9;
    g->header().Speed = 3;
    // 999 is no interval of the speed table, so finding it again after the Mid Day update proves
    // that the interval was not touched.
    g->scheduler->SetInterval(Ticker::Campaign, 999);

    SetDate(*g, 1806, 10, 8, kMidDay);
    UpdateDateTexts(*g);
    EXPECT_EQ(g->vars.TimeText, "Mid Day");
    EXPECT_EQ(g->vars.DateText, "October 8, 1806");
    EXPECT_EQ(g->vars.EndDateText, "November 9, 1806");
    EXPECT_EQ(UpkeepCalls(*g), 0u);
    EXPECT_EQ(g->scheduler->Interval(Ticker::Campaign), 999);

    SetDate(*g, 1806, 10, 9, kMorning);
    UpdateDateTexts(*g);
    EXPECT_EQ(g->vars.TimeText, "Morning");
    EXPECT_EQ(UpkeepCalls(*g), 1u);
    EXPECT_EQ(g->scheduler->Interval(Ticker::Campaign), 200);

    g->header().Speed = 11;   // outside 1..10: the interval stays
    UpdateDateTexts(*g);
    EXPECT_EQ(g->scheduler->Interval(Ticker::Campaign), 200);
}

// One roll of the weather with scripted draws of Random(100).
struct WeatherCase {
    const char* what;
    int month, yesterday, period;
    u8 rainingToday, snowingToday;
    int ground;
    // In the order they are drawn: clear, rain, snow, the same three again while none is hit, and
    // last the ground if it can change.
    std::vector<u32> draws;
    int weather, groundAfter;
    u8 rainedYesterday, snowedYesterday;
};

TEST(RollWeather, WeightsAndDrawsTable) {
    // A kind is chosen when its draw is not above its weight. In "no weather: draw again" 46
    // misses clear at 45, 11 misses rain at 10 and 1 misses snow at 0; the round starts over, 45
    // hits clear, and 50 is not below 33, so the ground stays at 5. In "two rainy days" October's
    // rain of 14 gains 10 for yesterday's weather and 10 for the rain flag, so 34 is still rain
    // and 35 is not.
    const WeatherCase cases[] = {
        // July, yesterday Clear, Morning: clear 10 + 30 + 5 = 45, rain 10, snow 0.
        {"clear at its weight", 7, 1, kMorning, 0, 0, 5, {45, 32}, 1, 4, 0, 0},
        {"clear dries only below 33", 7, 1, kMorning, 0, 0, 5, {45, 33}, 1, 5, 0, 0},
        {"rain at its weight", 7, 1, kMorning, 0, 0, 5, {46, 10, 39}, 2, 6, 0, 0},
        {"rain softens only below 40", 7, 1, kMorning, 0, 0, 5, {46, 10, 40}, 2, 5, 0, 0},
        {"snow only on an exact 0", 7, 1, kMorning, 0, 0, 5, {46, 11, 0, 24}, 3, 6, 0, 0},
        {"snow softens only below 25", 7, 1, kMorning, 0, 0, 5, {46, 11, 0, 25}, 3, 5, 0, 0},
        {"no weather: draw again", 7, 1, kMorning, 0, 0, 5, {46, 11, 1, 45, 50}, 1, 5, 0, 0},
        // October, yesterday Raining and rained: rain 10 + 14 + 10 = 34 at Mid Day.
        {"two rainy days", 10, 2, kMidDay, 1, 0, 5, {21, 34, 50}, 2, 5, 1, 0},
        {"two rainy days, above the weight", 10, 2, kMidDay, 1, 0, 5, {21, 35, 4, 50}, 3, 5, 1, 0},
        {"mid day adds nothing to clear", 10, 2, kMidDay, 1, 0, 5, {20, 32}, 1, 4, 1, 0},
        // January at Night, yesterday Snowing and snowed: snow 10 + 20 + 5 + 10 = 45,
        // rain 15 + 2 = 17, clear 10; clear weather at night does not dry.
        {"night snow", 1, 3, kNight, 0, 1, 5, {11, 18, 45, 0}, 3, 6, 0, 1},
        {"night rain weight", 1, 3, kNight, 0, 1, 5, {11, 17, 50}, 2, 5, 0, 1},
        {"clear at night: the ground is not drawn", 1, 3, kNight, 0, 1, 5, {10}, 1, 5, 0, 1},
        // The ground stays within 1..10: no draw at the limits.
        {"dry ground stays at 1", 7, 1, kMorning, 0, 0, 1, {0}, 1, 1, 0, 0},
        {"soaked ground stays at 10", 7, 1, kMorning, 0, 0, 10, {46, 0}, 2, 10, 0, 0},
        {"snowed-in ground stays at 10", 7, 1, kMorning, 0, 0, 10, {46, 11, 0}, 3, 10, 0, 0},
        // A month outside 1..12 adds nothing: clear 10 + 5 = 15.
        {"no month", 13, 1, kMorning, 0, 0, 5, {15, 50}, 1, 5, 0, 0},
        {"no month, above clear", 13, 1, kMorning, 0, 0, 5, {16, 0, 50}, 2, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = MakeFixtureGame();
        TGameHeader& h = g->header();
        h.Month = static_cast<u8>(c.month);
        h.Period = static_cast<u8>(c.period);
        // Before the roll this field still holds yesterday's weather, which the weights depend on;
        // the roll then replaces it.
        h.Weather = static_cast<u8>(c.yesterday);
        h.RainingToday = c.rainingToday;
        h.SnowingToday = c.snowingToday;
        h.Ground = static_cast<i8>(c.ground);
        ScriptedDice dice;
        for (u32 v : c.draws) dice.Add(100, v);
        // The generator gets the address of the local dice, so the dice must live until the roll
        // is over.
        g->rng.SetScript(&dice);
        RollWeather(*g);
        // A draw left over fails the case. This is how the rows with a limit or a clear night
        // prove that the ground was not drawn, which the unchanged value alone would not show.
        EXPECT_TRUE(dice.Done()) << dice.script.size() << " draws left";
        EXPECT_EQ(int(h.Weather), c.weather);
        EXPECT_EQ(int(h.Ground), c.groundAfter);
        // The roll hands the flags of today on to yesterday before it sets them anew from the
        // weather just chosen.
        EXPECT_EQ(h.RainedYesterday, c.rainedYesterday);
        EXPECT_EQ(h.SnowedYesterday, c.snowedYesterday);
        EXPECT_EQ(h.RainingToday, c.weather == 2 ? 1 : 0);
        EXPECT_EQ(h.SnowingToday, c.weather == 3 ? 1 : 0);
    }
}

// Every month's points alone (no weather yesterday, Mid Day): each weight
// is chosen at its value and not one above it.  Clear is rolled on dry
// ground and rain or snow on soaked ground, so that the ground draws nothing.
TEST(RollWeather, EveryMonthsWeights) {
    struct Month {
        int snow, rain, clear;
    };
    const Month months[12] = {
        {20, 15, 10}, {16, 18, 12}, {10, 22, 15}, {0, 25, 15}, {0, 20, 20}, {0, 15, 25},
        {0, 10, 30},  {0, 10, 30},  {2, 12, 25},  {4, 14, 20}, {8, 15, 15}, {16, 15, 10},
    };
    for (int m = 1; m <= 12; ++m) {
        const Month& w = months[m - 1];
        // Converted up front because the braces of the draw lists below do not allow narrowing an
        // int variable to u32.
        const u32 clear = static_cast<u32>(w.clear), rain = static_cast<u32>(w.rain), snow = static_cast<u32>(w.snow);
        struct Roll {
            int ground;
            std::vector<u32> draws;
            int weather;
        };
        // For January, with snow 20, rain 15 and clear 10, the rolls are {10} for clear, {11, 15}
        // for rain, {11, 16, 20} for snow, and {11, 16, 21, 0}, where all three miss and the
        // second round hits clear with 0.
        const Roll rolls[] = {
            {1, {clear}, 1},
            {10, {clear + 1, rain}, 2},
            {10, {clear + 1, rain + 1, snow}, 3},
            {1, {clear + 1, rain + 1, snow + 1, 0}, 1},
        };
        for (const Roll& r : rolls) {
            SCOPED_TRACE("month " + std::to_string(m) + ", draws " + std::to_string(r.draws.size()));
            auto g = MakeFixtureGame();
            TGameHeader& h = g->header();
            h.Month = static_cast<u8>(m);
            h.Period = kMidDay;
            h.Weather = 0;
            h.RainingToday = h.SnowingToday = 0;
            h.Ground = static_cast<i8>(r.ground);
            ScriptedDice dice;
            for (u32 v : r.draws) dice.Add(100, v);
            g->rng.SetScript(&dice);
            RollWeather(*g);
            EXPECT_TRUE(dice.Done()) << dice.script.size() << " draws left";
            EXPECT_EQ(int(h.Weather), r.weather);
            EXPECT_EQ(int(h.Ground), r.ground);
        }
    }
}

TEST(RollWeather, GroundNeverLeavesOneToTen) {
    auto g = MakeFixtureGame();
    TGameHeader& h = g->header();
    h.Ground = 5;
    // No script is set, so the generator makes its own draws. Weather, flags and ground carry over
    // from one pass to the next, so the weights for yesterday's weather come into play too. The
    // ASSERT forms stop at the first value out of range.
    for (int day = 0; day < 2000; ++day) {
        h.Month = static_cast<u8>(1 + day % 12);
        h.Period = static_cast<u8>(1 + day % 4);
        RollWeather(*g);
        ASSERT_GE(int(h.Ground), 1);
        ASSERT_LE(int(h.Ground), 10);
        ASSERT_GE(int(h.Weather), 1);
        ASSERT_LE(int(h.Weather), 3);
    }
}

TEST(RollWeather, TheAnnouncementNamesTheWeather) {
    auto g = MakeFixtureGame();
    // A first draw of 0 is within any weight for clear, whatever month the fixture has. The 99 is
    // there in case the ground is drawn, and is too high to change it. Whether it is used depends
    // on the fixture's period and ground, so Done() is not checked.
    ScriptedDice dice{{100, 0}, {100, 99}};
    g->rng.SetScript(&dice);
    RollAndAnnounceWeather(*g);
    // Comparing the whole list also proves that the weather is announced just once.
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              (std::vector<std::string>{"message: Weather is Clear."}));
}

}  // namespace
}  // namespace korvanne
