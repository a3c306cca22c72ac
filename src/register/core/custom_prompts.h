// The custom prompts of a custom job: the store-defined questions of a prompt table (layout
// CUSTOM), loaded into the context's prompt array, their value slots, the texts the entry
// form shows and reads, and the checks a value must pass.
//
// Prompt table (record layer, data file = the job's CUSTOM_JOB name, layout CUSTOM):
//   LINE#       integer   line number (kept, not used for ordering)
//   PROMPT      text 23   the question
//   TYPE        integer   value type (below)
//   LENGTH      integer   length of a text value
//   LOW_RANGE   text 20   lower bound, or a marker: "*field" customer default, "%file"
//                         drop-down of the file's lines, "#file" value must be one of the
//                         file's lines, "!" confirms the first earlier "!" prompt, "@" digits only
//   HIGH_RANGE  text 20   upper bound ("*field": second customer field)
//   PRINT       flag      first character set: the answer is printed on the receipt
//
// Types, with the length the loader gives and the value slot used:
//   0    5                one character, held as its code (character)
//   1    -                YES/NO (flag)
//   2    -                small integer 0..255, held as a character code (character)
//   10   LENGTH (1..50)   text (text)
//   12   LENGTH (1..50)   text typed in capitals (text)
//   15   LENGTH (1..50)   small integer 0..999, held as the text of the number (text;
//                         empty text: no value)
//   20   5                small integer (integer)
//   21   10               integer (integer)
//   30   12               number (real, 32-bit)
//   31   12               number up to 1e16 (number, double)
//   120  11               date (integer, packed date)
// Any other type has no field on the entry form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

inline constexpr int kMaxCustomPrompts = 100;
inline constexpr int kPresetPromptValues = 10;
inline constexpr std::size_t kPromptTextBytes = 23;
inline constexpr std::size_t kPromptRangeBytes = 20;
inline constexpr int kPromptTextMaxLength = 50;
inline constexpr const char* kCustomPromptLayout = "CUSTOM";

// The value slot of a prompt: the member its type uses (see the table above).
struct CustomPromptValue {
    std::uint8_t character = 0;
    bool flag = false;
    std::string text;
    std::int32_t integer = 0;
    float real = 0.0f;
    double number = 0.0;
};

struct CustomPrompt {
    std::int32_t line = 0;
    std::string prompt; // at most 23 bytes
    std::int32_t type = 0;
    std::int32_t length = 0;
    std::string low;  // at most 20 bytes
    std::string high; // at most 20 bytes
    bool print = false;
    bool entered = false;
    CustomPromptValue value;
};

// The length the loader gives a prompt of `type` with the table's LENGTH.
int PromptLengthForType(int type, int table_length);
// Types that get a field on the entry form.
bool PromptTypeHasField(int type);
bool PromptTypeIsText(int type);   // 10, 12 (and 0, 1 for range checks)
bool PromptTypeIsNumber(int type); // 2, 15, 20, 21, 30, 31

// TForm1::LoadCustomPrompts: the prompt table `table` (data folder, layout CUSTOM) into
// context.CustomPrompts, at most 100 rows; 1 on success (also with no rows), -1 when the
// table cannot be opened ("Couldn't open %s file." is shown; the array is then empty).
int LoadCustomPrompts(RegisterContext& context, std::string_view table);
// TForm1::ClearPresetPromptValues: clears the ten preset texts.
void ClearPresetPromptValues(RegisterContext& context);
// Clears every prompt's value and entered flag; text prompts among prompts 1 to 10 then take
// the preset value of the same number when one is set.
void ClearPromptValues(RegisterContext& context);
// Whether prompt index i (0-based) is read-only on the form: one of prompts 1 to 10 whose
// preset value is set.
bool PromptIsPreset(const RegisterContext& context, int index);

// The text the form shows for a prompt's value: type 0 its character (nothing for 0), type 1
// "YES" or "NO", dates as mm/dd/yyyy in the context's date order, numbers plainly, texts as
// they are.
std::string PromptValueText(const RegisterContext& context, const CustomPrompt& prompt);

// Reads a typed text into a value of the prompt's type. False when the text is no value of
// the type or lies outside the type's limits (type 2 above 255, type 15 above 999, type 31
// above 1e16, a type 20 outside 16 bits); `out` is then unchanged. Texts are cut to the
// prompt's length.
bool ReadPromptText(const RegisterContext& context, const CustomPrompt& prompt, std::string_view text,
                    CustomPromptValue& out);

// The checks of the entry form for prompt `index` taking the value that `text` gives.
// `allowed` holds the lines of a "#" field's list (empty: the field has none).
bool PromptValueValid(const RegisterContext& context, const std::vector<CustomPrompt>& prompts, int index,
                      std::string_view text, const std::vector<std::string>& allowed);

// The index of the prompt a "!" prompt confirms: the first earlier prompt whose low range
// begins with "!"; -1 when there is none (or `index` is no "!" prompt).
int ConfirmedPromptIndex(const std::vector<CustomPrompt>& prompts, int index);

// ReadPromptText, then PromptValueValid; stores the value and marks the prompt entered when
// both pass. False (value unchanged) otherwise.
bool SetPromptValue(RegisterContext& context, int index, std::string_view text,
                    const std::vector<std::string>& allowed = {});

// The receipt text of a prompt ("%s : %c", "%s : YES", ...), and the value text the key data
// line carries ("%c", "1", ...). Types without a field give an empty value text and the
// prompt alone.
std::string PromptDisplayText(const RegisterContext& context, const CustomPrompt& prompt);
std::string PromptLineValue(const RegisterContext& context, const CustomPrompt& prompt);

// The name of a "%" or "#" marker's file in the data folder, or empty when the range carries
// no such marker or names a directory part (such a file counts as missing).
std::string PromptListFilePath(const RegisterContext& context, std::string_view range);
// The lines of a list file (without line ends; empty lines dropped); empty when it is missing.
std::vector<std::string> ReadPromptListFile(const std::string& path);

} // namespace reg
