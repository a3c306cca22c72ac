// Small conversions the sale, tender, receipt and look-up code share: card-number masks,
// track-2 pieces, touch-key shortcut entries, bracketed caption tags, numbers and the
// register's dates (day numbers, "YYYYMMDD" texts), and the cleaning of scanned codes.
// None keeps state and none depends on the user's locale.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Card masks: every character but the last four becomes "*"; four or fewer stay unchanged.
// The Into forms copy into the buffer bounded by its size and terminate it.
std::string MaskCreditCardText(std::string_view card);
void MaskCreditCardInto(std::string_view card, std::span<char> buffer);
std::string MaskCardText(std::string_view card);
void MaskCardInto(std::string_view card, std::span<char> buffer);

// Account and MMYY expiry of a track (ParseTrack without the service code), bounded copies.
void ParseTrackAccountExpiry(std::string_view track, std::span<char> account, std::span<char> expiry);
// From the first ";" up to and including the next "?" (to the end without one); empty without ";".
std::string Track2Segment(std::string_view text);
// The text without any ";" or "?".
std::string StripTrackSentinels(std::string_view text);
// The stripped text before and after its first "="; after is empty without one.
void SplitTrackAtSeparator(std::string_view text, std::string& before, std::string& after);
// Delete the first ";", then the first "?", then everything from the first "=".
std::string AccountFromTrack2(std::string_view track);

// Touch-key shortcut entries "panel : ... sckey<number>".
std::string PanelOfKeyEntry(std::string_view entry);
std::string ShortcutOfKeyEntry(std::string_view entry);

// Bracketed tags in key captions ("[price]").
std::string RemoveBracketed(std::string_view start, std::string_view end, std::string_view text);
std::string ReplaceBracketed(std::string_view start, std::string_view end,
                             std::string_view replacement, std::string_view text);

// Case-insensitive (ASCII) search; an empty part is never contained.
bool ContainsText(std::string_view text, std::string_view part);
// "." is the decimal point; blanks around the number are allowed; 0 when it is not a number.
double SafeStrToFloat(std::string_view text);
double IntToDouble(std::int64_t value);
// "hhmm" from the header's time bytes (minute first, hour second).
std::string TimeHhmmText(std::span<const std::uint8_t, 4> time);

// The day's date-time at local midnight; throws std::out_of_range for a day number outside
// 1 January 1980 .. 31 December 2079.
QDateTime PackedDateToDateTime(std::int32_t day_number);
// "YYYYMMDD", or empty for an invalid date-time.
std::string DateTimeToYyyymmdd(const QDateTime& value);
// "YYYY/MM/DD" from a text of at least eight characters without "/"; otherwise empty.
std::string SlashDateText(std::string_view text);
// Year in characters 1-4, month 5-6, day 7-8, each up to its first non-digit; a year outside
// 1980-2079 counts by its last two digits. Never reads past the text. Returns 0.
int YyyymmddToDayNumber(std::string_view text, std::int32_t& day_number);
int YyyymmddTextToDayNumber(const char* chars, std::int32_t& day_number);

// Scanned codes by the terminal's scanner type (sc_type) and its bc_strip_lead setting.
std::string CleanScannedInput(std::string_view code, int sc_type, int bc_strip_lead);
// The same with the loaded terminal settings' sc_type and bc_strip_lead.
std::string CleanScannedInput(const RegisterContext& context, std::string_view code);
std::string StripS08Prefix(std::string_view code, int bc_strip_lead);
bool HasMarker08(std::string_view text);
std::string TextAfterMarker08(std::string_view text);

// The text before the first ":" (the whole text without one).
std::string TextBeforeColon(std::string_view text);
// Trims blanks; drops a final comma when it is the text's only one.
std::string TrimTrailingComma(std::string_view text);
std::string ByteText(std::uint8_t value);

} // namespace reg
