// Text-only lines of the sale (line kind 5): plain texts, tagged texts, memo texts, the cash
// count between two empty lines, and a text line that carries an item code. Every line is built
// in the work line and added through add_detail, so it is printed, mirrored and totalled like any
// other line; each text is cut to its field (30-character description, 3-character tag, the
// item code's width).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// The tag of memo lines.
inline constexpr const char* kMemoLineTag = "MMO";
// The item code of the house gift-card host's lines (redemption, value and pending-reward
// lines). It marks the line's origin: it is never a continuation of the description, so the
// receipt, the journal and the screen show the description alone.
inline constexpr const char* kHouseGiftCardLineCode = "GCC";

// One plain text line, no tag (the same as AddTextLine).
void AddTextLineOf(RegisterContext& context, std::string_view text);
// A text line with a tag and no amount.
void AddTaggedTextLine(RegisterContext& context, std::string_view description, std::string_view tag);
// The prescription number's line after a prescription item: "Rx: " and the number, tagged
// "Rx".
void AddPrescriptionNumberLine(RegisterContext& context, std::string_view number);
// A text line tagged "MMO".
void AddMemoLine(RegisterContext& context, std::string_view text);
// One plain text line per text, in order; nothing without a list. Returns 0.
int AddTextLines(RegisterContext& context, const std::vector<std::string>* texts);
// One "MMO" line per text, in order; nothing without a list. Returns 0.
int AddMemoLines(RegisterContext& context, const std::vector<std::string>* texts);
inline int AddMemoLines(RegisterContext& context, const std::vector<std::string>& texts) {
    return AddMemoLines(context, &texts);
}
// An empty text line, one plain text line per entry of the sale's cash-count list, and another
// empty text line.
void AddCashCountLines(RegisterContext& context);
// A text line with an item code: the tag, the description's first 30 characters and the code;
// quantity and amount 0.
void AddCodedTextLine(RegisterContext& context, std::string_view code, std::string_view description,
                      std::string_view tag = {});

} // namespace reg
