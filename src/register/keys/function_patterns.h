// The steps that many register functions from 56 up share, as helpers they call instead of
// repeating them: the header refresh, starting a sale, a text line, the product search, the
// card-number prompt, the customer search, the customer files opened around a function and
// the special amount entry. (A function that records that it ran as a transaction of its own
// calls PostSingleLineTransaction, small_operations.h.)
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// RefreshSaleHeader, then whether a sale is open.
bool RefreshHeaderSaleOpen(RegisterContext& context);

// With no sale open: a new transaction, the receipt list on its first row, the header marked
// printed and printed into the screen copy. Nothing while a sale is open.
void StartSale(RegisterContext& context);

// A text line of the open sale (kind 5): up to 30 characters of text, the amount and a line
// code of up to 3 letters.
void AddSaleTextLine(RegisterContext& context, std::string_view text, std::string_view code, double amount = 0.0);

// The match flag of a product-search field: 1 for "DESC", "DEPT", "DESC2", "COMMENTS" and
// "VENDOR", 0 for any other ("CATEGORY", "STYLE#").
int ProductSearchMatchFlag(std::string_view field);

// The product search of `field` with the entry line as search text. Nothing chosen: the entry
// line is emptied. An item chosen: it becomes the entry line and the key code 13, so that the
// caller rings it up.
void RunProductSearch(RegisterContext& context, std::string_view field, int& key_code);

// What a card-number prompt asks: its caption, its length, the length a swiped card number is
// cut to (0: the length) and whether Enter on an empty field reads the card on the pinpad.
struct CardNumberPromptOptions {
    std::string caption;
    int maxLength = 20;
    int swipeLength = 0;
    bool pinpadOnEmptyEnter = false;
};

// The extra key of the card-number prompt beside the device keys.
inline constexpr int kCardPromptExtraKey = 156;

// The card-number prompt into the entry line: ended by Enter, Escape, scanned text (16386), a
// swiped card (16385) and key 156. Escape empties the entry line; scanned text and a swiped
// card number are cut to their lengths; Enter on an empty field reads the pinpad when the options
// ask for it. Answers the key that ended it.
int RunCardNumberPrompt(RegisterContext& context, const CardNumberPromptOptions& options);

// The customer entry with the entry line and the key code of the function itself. Answers the
// customer entry's result.
int RunCustomerSearch(RegisterContext& context, int function);

// Opens the customer files and runs `work`; when the files answer -1 nothing runs and false is
// answered, without a sound. Afterwards, with the store's support_network_offline on, the
// customer files and tables are closed again.
bool WithCustomerFiles(RegisterContext& context, const std::function<void()>& work);

// The special-transaction amount entry of a type: 6 received on account, 23 gift certificate,
// 32 to 35 paid outs 2 to 5; with `negative` the amount is stored negated. -1 for any other
// type (nothing asked).
int RunSpecialAmountEntry(RegisterContext& context, int type, bool negative = false);
bool IsSpecialAmountType(int type);

} // namespace reg
