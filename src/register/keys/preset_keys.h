// The preset keys of the keyboard layout that the key path tries before a key's function: the
// five discount presets, the 200 item keys, the 100 department keys and the 200 modifier keys;
// the department key's entry (EnterDepartmentKey), the amount limits of department keys,
// discount presets and the amount functions (CheckKeyAmountLimit), and the percentage price
// levels K to Z (ApplyLevelPercent).
//
// Amount limits. The layout keeps them in bytes of keybdtag.dat that nothing else uses, as
// little-endian IEEE doubles, 0 meaning no limit (1-based indexes):
//   6202 + 8d   department key d (1..100)                          6210 .. 7009
//   7002 + 8k   discount preset k (1..5)                           7010 .. 7049
//   7050 + 8s   function slot s (0..10): 2, 3, 27, 28, 29, 30,     7050 .. 7137
//               191, 192, 193, 194, 60
//   7138 + 2k   custom job number of discount preset k (16-bit)    7140 .. 7149
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class KeyboardRecord;
class RegisterContext;

// The function number of CheckKeyAmountLimit for a department key.
inline constexpr int kDepartmentKeyLimit = 1000;
// The largest absolute amount a department key enters.
inline constexpr double kDepartmentAmountLimit = 9999999.0;

// Positions of the limits and of the discount presets' jobs.
constexpr std::size_t DepartmentLimitPos(int d) { return 6202u + 8u * static_cast<std::size_t>(d); }
constexpr std::size_t DiscountLimitPos(int k) { return 7002u + 8u * static_cast<std::size_t>(k); }
constexpr std::size_t FunctionLimitPos(int slot) { return 7050u + 8u * static_cast<std::size_t>(slot); }
constexpr std::size_t DiscountJobPos(int k) { return 7138u + 2u * static_cast<std::size_t>(k); }
// The slot of a function's limit (-1: the function has none).
int FunctionLimitSlot(int function);

// The one accessor of the layout's amount limits: the department key's (function 1000 with
// index 1..100), the discount preset's (index 1..5 with functions 2 and 3 while a preset is
// processed; index 0 otherwise) or the function's. 0 when there is none.
double KeyAmountLimit(const KeyboardRecord& keys, int function, int index);
std::uint16_t DiscountPresetJob(const KeyboardRecord& keys, int k);

// The discount presets: for the preset whose key code is `key` and whose security check
// passes, the entry line becomes "" or "$" and the amount ("%.3f" of the value, or the entry
// when the value is 0), `function` becomes 2 or 3, the preset's job is stored as the
// discount-key job and the preset index set. True when a preset matched.
bool DiscountPresetKey(RegisterContext& context, int key, int& function);

// The item keys: the entry line becomes the item code (what was typed is the quantity, in
// hundredths without a decimal point); a known item makes the key 13, an unknown one the key
// of SEARCH_PRODUCT_CODE. True when an item key matched.
bool ItemPresetKey(RegisterContext& context, int& key);

// The department keys: with function 181 and key 0 the pending department text chooses the
// key (or enters that department by code); a key equal to a department key's code runs
// EnterDepartmentKey. True when a department was entered.
bool DepartmentPresetKey(RegisterContext& context, int function, int& key, bool& refused);

// The modifier keys: a modifier found in the modifier file is added as a "MOD" line; one not
// found refuses the key. True when a modifier key matched.
bool ModifierPresetKey(RegisterContext& context, int key, bool& refused);

// The preset-key stage of the key path, in the key path's order: the discount presets (which
// may set `function` to 2 or 3), the item keys, the department keys and the modifier keys;
// each search ends at the first match. An exception of a search is logged ("_Handle_Key_Press
// Except c: " to "g: " by the kind, "e: " for the touch department by its text, "f: " for the
// department keys by code) and that search is abandoned. A refused department or modifier key
// beeps, clears the pending and computed amounts, the prompt's caption and the pending
// department text, and answers true: the key path then returns to the prompt. Otherwise false
// and the key path goes on with `key` and `function` as they now stand.
bool PresetKeySearch(RegisterContext& context, int& key, int& function);

// TForm1::EnterDepartmentKey: index 1..100, or -1 for a department typed or sent by code.
void EnterDepartmentKey(RegisterContext& context, std::string_view department, int& key, bool& refused,
                        int index);

// TForm1::CheckKeyAmountLimit: 1 when the amount may be used, -1 when refused (a supervisor
// of security category 2 is asked for when the limit is passed).
int CheckKeyAmountLimit(RegisterContext& context, double amount, int function, int index);

// TForm1::ApplyLevelPercent: price levels 11 to 26 (letters K to Z) adjust the amount by the
// DISCTABL row of the letter and the department (else the first row of the letter alone)
// when its BASE_FIELD is 1. True when the amount changed.
bool ApplyLevelPercent(RegisterContext& context, double& amount, std::string_view department);

// TForm1::SetPendingDepartment.
void SetPendingDepartment(RegisterContext& context, std::string_view text);

} // namespace reg
