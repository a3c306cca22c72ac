// How a clerk or a scanned code gives a line its price: the override of a line's price (with
// the option of also changing the item's price in the store's item table and queuing a shelf
// label), the price prompt of item input, and the decoding of price- or weight-embedded codes
// (codes beginning with the digit 2).
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The cap of a prompted price when the store's cash tender has no maximum.
inline constexpr double kDefaultPriceCap = 5000000.0;
// Language text of the price label.
inline constexpr std::size_t kPriceLabelText = 2298;
// The option of the line menu that also changes the item's price in the store's item table.
inline constexpr int kChangeItemPriceOption = 10;

// The price prompt: asks for a price (12-character amount field starting with the current
// price in 2 or 3 decimals; the prompt text, or "%s :" with language text 2298 and the tag
// "price prompt"); an entry above the cap (the cash tender's maximum, else 5,000,000) beeps
// and asks again. The caption is the text, with " " and the description of the current local
// item when its code is that text. 1 with price set, -1 on Escape.
// The local item file's price of the item, when the file holds exactly that code: set on the
// record read again under its lock (the item record buffer then holds it), the current index
// kept. A record that cannot be had or written is logged and left as it is.
void SetLocalItemPrice(RegisterContext& context, std::string_view code, double price);

int PromptPrice(RegisterContext& context, double& price, std::string_view caption,
                std::string_view prompt_text);

// Decodes a price- or weight-embedded code in place. 1 when it was one: the code becomes the
// item number (trimmed with the terminal's random_weight_lead_zeros), the amount is left in
// Sale.embeddedAmount and Sale.embeddedCode is set; 0 otherwise (code unchanged, flag
// cleared). Either reverse flag negates the amount; refuse makes it 0 at once.
int DecodeRandomWeightCode(RegisterContext& context, std::string& code, bool reverse, bool refuse,
                           bool reverse2);

// Overrides the price of line `line_index`: the price text (empty: asked for, "%s :" with
// language text 2298), the option (10 also changes the item's price in the store's item table,
// appends a label batch row with [LABEL_BATCH] PRICE_ADJUST, and updates the local item file).
// 0 applied; -1 refused, escaped, or the item's price change failed (the line keeps its new
// price then).
int OverrideLinePrice(RegisterContext& context, int line_index, std::string_view price_text, int option);

} // namespace reg
