// Quick add: ringing an item that is not on file. The clerk gives the code, the price, the
// department and a description; the line goes through item input and add_detail like any
// department line, and, where the store allows it, the item is created at once in the store's
// item table (plu.dbf of the shared data directory), in the register's own item record file,
// noted in the local POS.PLU for an offline-capable store and relayed to every other
// terminal's change feed so that their item files learn it.
//
// Change-feed lines (fields separated by the byte 0xBA):
//   other terminals' UPDATES\UPDATES.PLU:
//       183 1 <code> 2<plu_num> 3<desc> 4<dept as a whole number> 5<price x 100> <empty> CR LF
//     the price in cents with 15 significant digits and no trailing zeros (150, 1999, 12.5).
//   the register's working folder POS.PLU (read by this register's synchronisation only):
//       183 2 <code> 11 2<code> 3<desc> 4<dept> 5<price "%.2f"> LF
//
// The values are written as typed, so a value holding the separator byte or a line break, or
// a line past the feed's 599 bytes, would corrupt every reader: each line is built through
// the feed library's FeedRecord, which refuses such a value with an error naming the field.
// The lines are checked before the item is created; nothing is written to any feed then.
// The relay appends under the feed lock that every feed writer takes (shared/feed), waiting
// as an interface thread does; POS.PLU is appended with one write per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "register/sale/item_input.h"

namespace shared {
class FeedRecord;
}

namespace reg {

class RegisterContext;

// Prompt lengths and the price above which a department key does not take the department.
inline constexpr int kQuickAddCodeChars = 16;
inline constexpr int kQuickAddPriceChars = 12;
inline constexpr int kQuickAddDepartmentChars = 3;
inline constexpr int kQuickAddDescriptionChars = 30;
inline constexpr double kQuickAddDepartmentKeyPriceLimit = 9999999.0;

// The keyboard record's key-code entry that also ends the code prompt, and the preset item key
// whose custom job an entry-flagged quick add runs at its end.
inline constexpr int kQuickAddCodeExitKeyEntry = 203;
inline constexpr int kQuickAddEntryJobItemKey = 34;
// The department keys of the keyboard record.
inline constexpr int kQuickAddDepartmentKeys = 100;

// Texts of the register's language block.
inline constexpr std::size_t kQuickAddCodeCaptionText = 2244;
inline constexpr std::size_t kQuickAddPriceCaptionText = 2298;
inline constexpr std::size_t kQuickAddDepartmentCaptionText = 2164;
inline constexpr std::size_t kQuickAddDepartmentText = 2143;
inline constexpr std::size_t kQuickAddCreateQuestionText = 1422;

inline constexpr const char* kQuickAddDescriptionPrompt = "Description";
inline constexpr const char* kItemAlreadyInStoreText = "Already Exists in QVM";
inline constexpr const char* kUnableToCreateItemText = "Unable to create in QVM: ";
inline constexpr const char* kLocalItemFeedName = "POS.PLU";
// Relays go to terminals 1 to 15.
inline constexpr int kRelayLastTerminal = 15;

// An item as the store's item table holds it, the values the relay line carries.
struct StoreItemRecord {
    std::string code;
    std::string pluNum;
    std::string description;
    double department = 0.0;
    double price = 0.0;
};

// The price field of the relay line: price x 100 with 15 significant digits, no trailing
// zeros ("150" for 1.5, "1999" for 19.99, "12.5" for 0.125).
std::string RelayPriceCents(double price);

// The 183/1 record of the other terminals' feeds (its last item is the empty field).
shared::FeedRecord ItemRelayRecord(const StoreItemRecord& item);
// The 183/2 record of POS.PLU: the code, department and description as typed.
shared::FeedRecord LocalItemFeedRecord(std::string_view code, std::string_view description,
                                       std::string_view department, double price);

// TForm1::QuickAddItem. `code` empty: asked for. `entry` is passed on to item input (as its
// forced flag) and also runs the custom job of preset item key 34 at the end; `request` holds
// the further item-input arguments (its price and forced flag are set here). 1 when the line
// was added (and, where due, the item created); -1 when refused or cancelled, and also when
// creating the item failed after the line was added (the line stays in the sale).
int QuickAddItem(RegisterContext& context, std::string code, bool entry, ItemInputRequest request = {});

// TForm1::RelayItemToTerminals: the item's 183/1 line appended to the feed of every terminal 1
// to 15 other than this one whose data directory is set. A line that cannot be built shows its
// error and writes nothing; a feed that cannot be written shows its error and the relay goes on
// with the next terminal. Answers the number of feeds written.
int RelayItemToTerminals(RegisterContext& context, const StoreItemRecord& item);

// TForm1::AppendItemUpdateLine: the item's line appended to the feed of one terminal directory
// (UPDATES\UPDATES.PLU, created when missing) under the feed lock. A failure shows its message
// in a box; answers whether the line was written.
bool AppendItemUpdateLine(RegisterContext& context, std::string_view terminal_dir, const StoreItemRecord& item);

} // namespace reg
