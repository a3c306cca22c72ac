// The sale's price level: the level of the time of day from the price schedule AUTOTYPE.DBF,
// the clerk's choice (price-level keys and the price-level menu), and the status-bar texts of
// the level (panel 6), the shift-scan number (panel 9) and the refund and void modes (panel 5).
//
// Levels: 0 the regular price; 1..10 the levels A..J, named by the language block; 11..58 the
// letters K..Z and a..z (letter code - 64), shown as the letter (twice from 33) and "-Price".
//
// The schedule is the context's Sale.priceSchedule: the entries of the header's day, rebuilt
// when that day changes. Entries start at "hh:nn"; the last entry in index order whose start
// is not after the current time (a plain comparison of the texts) gives the level.
#pragma once

#include <cstdint>
#include <string>

namespace reg {

class RegisterContext;

// Register functions of the price-level keys.
inline constexpr int kPriceTypeA = 84;
inline constexpr int kPriceTypeB = 85;
inline constexpr int kPriceTypeC = 86;
inline constexpr int kPriceTypeMenus = 87;
inline constexpr int kPriceTypeNull = 88;
// The day number of 1 January 2000: the schedule's entries dated that day stand when nothing
// else matches.
inline constexpr std::int32_t kStandingScheduleDay = 7306;
// Status-bar panels.
inline constexpr int kModePanel = 5;
inline constexpr int kPriceLevelPanel = 6;
inline constexpr int kShiftScanPanel = 9;
// Language texts of the level names: levels 1..3 (and the regular price at 3078), levels 4..10.
inline constexpr std::size_t kLevelNameTexts[10] = {3051, 3060, 3069, 4201, 4210, 4219, 4228, 4237, 4246, 4255};
inline constexpr std::size_t kRegularPriceText = 3078;

// The level the schedule gives now (the header's day and time; the clock's without a
// transaction buffer); the terminal's price_type_default when AUTOTYPE is not open or no entry
// has started.
int PriceTypeByTime(RegisterContext& context);
// Appends to today's schedule every AUTOTYPE entry of the day type (0: the dated entries of
// `day`; 1..9 the weekday entries of that weekday, 1 Sunday), in index order. Start times
// "hhnn" become "hh:nn"; a text shorter than 4 characters is skipped.
void LoadPriceSchedule(RegisterContext& context, int day_type, std::int32_t day);

// The status-bar text of a level ("" for 0 and for levels beyond the letter table).
std::string PriceLevelText(const RegisterContext& context, int level);
// Writes the sale's level text into panel 6.
void PriceLevelName(RegisterContext& context);
// "Shift Scan n" (n the first shift-scan flag set, 0 none) into panel 9, unless the store's
// age_of_majority is set.
void ShowShiftScan(RegisterContext& context);
// The refund (language text 608) and void (633) indicators in panel 5; off clears it.
void ShowRefundIndicator(RegisterContext& context, bool on);
void ShowVoidIndicator(RegisterContext& context, bool on);

// A chosen level: choice 1, 2, 3 or 4 gives level 1, 2, 3 or 0 when the price-level change is
// allowed (SaleFeatures::PriceLevelChangeAllowed), shows it and runs the custom job of
// function 84, 85, 86 or 88. Another choice does nothing.
void ApplyPriceLevelChoice(RegisterContext& context, int choice);
// The price-level keys PRICE_TYPE_A, _B, _C and _NULL (84, 85, 86, 88); answers 0.
int PriceLevelKey(RegisterContext& context, int function);
// The clerk's choice: with a touch panel whose layout file has [PRICETYPE_MENU] (and a menu
// area from the main form), that section as a popup keypad (a PRICE_TYPE_A/B/C/NULL key
// chooses 1..4, another key nothing); otherwise the pick list of language texts 3051, 3060,
// 3069 and 3078. -1 escape, 0 nothing chosen, 1..4 the choice.
int PriceTypeMenuChoice(RegisterContext& context);
// PRICE_TYPE_MENUS: -1 when the clerk escapes, else 0 (a choice applied).
int PriceTypeMenu(RegisterContext& context);

} // namespace reg
