// Magnetic-stripe track 2 texts as a card reader delivers them: ";" account "=" YYMM expiry,
// three-character service code, discretionary data, "?".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace reg {

// Cuts the text at its first "?" and removes every ";".
void CleanTrackText(std::string& text);
// Longer than 9 characters and holding "=".
bool IsTrackText(std::string_view text);
// YYMM to MMYY; a text shorter than four characters comes back unchanged.
std::string SwapExpiry(std::string_view yymm);
// Account = the characters before the first "=" (the whole text without one); expiry = the
// next four characters as MMYY; service code = the three after them. Null outputs are skipped.
void ParseTrack(std::string_view track, std::string* account, std::string* expiry,
                std::string* service_code);

// The longest text SplitTrack writes into each of its buffers.
inline constexpr std::size_t kTrackFieldChars = 19;
// ParseTrack into three terminated buffers, each receiving at most 19 characters and never
// more than its size less one; an empty buffer is left alone.
void SplitTrack(std::string_view track, std::span<char> account, std::span<char> expiry,
                std::span<char> service_code);

// Copies text into the buffer bounded by its size and terminates it (nothing for an empty one).
void CopyBounded(std::string_view text, std::span<char> buffer,
                 std::size_t limit = std::string_view::npos);

} // namespace reg
