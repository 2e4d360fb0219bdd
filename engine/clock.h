// The campaign's clock: four periods a day on a calendar without leap years,
// the texts that show the period and the dates, and the day's weather.
#pragma once

#include <string>

#include "engine/game.h"

namespace korvanne {

// "Morning", "Mid Day", "Afternoon" or "Night" for periods 1 to 4; empty
// for any other value.
std::string PeriodText(int period);
// "January " ... "December ", each with its trailing blank; empty outside 1..12.
std::string MonthName(int month);
// The month name, the day, ", " and the year: "October 8, 1806".
std::string DateTextOf(int year, int month, int day);
// Days in a month: February 28, April, June, September and November 30, the
// others 31; 0 for a month outside 1..12.
int MonthLength(int month);
// The movement ticker's interval for a speed of 1 to 10 (500, 350, 200, 100,
// 80, 40, 20, 10, 5, 2 ms); 0 for any other speed, which leaves it unchanged.
int TickIntervalForSpeed(int speed);
// Sets the movement ticker's interval from the header's Speed.
void SetTickerIntervalFromSpeed(Game& g);

// Drops dead divisions and empty corps, then moves the clock one period on;
// after Night comes the Morning of the next day, and DayCount rises by one.
void AdvanceClock(Game& g);
// Rebuilds TimeText, DateText and EndDateText.  In the Morning it also sets
// the movement ticker's interval from Speed and runs the day's upkeep.
void UpdateDateTexts(Game& g);
// The same texts for the game as it stands, shown in the status bar's period
// and date, with no rule run (no upkeep, the ticker left alone): a game
// loaded or first shown without a new day of its own.
void ShowDateTexts(Game& g);
// The header's Weather.
enum WeatherCode : u8 { kClearWeather = 1, kRaining = 2, kSnowing = 3 };

// Draws the day's weather from the month, the time of day and the last
// days' weather, and lets the ground dry or soften.
void RollWeather(Game& g);
// "Clear.", "Raining." or "Snowing." for Weather 1 to 3; empty otherwise.
std::string WeatherText(int weather);
// RollWeather, then the box "Weather is " and the weather text.
void RollAndAnnounceWeather(Game& g);
// A number in decimal, as messages show it.
std::string HousKeepIntToStr(int value);

}  // namespace korvanne
