/*
 * Turns an entered or scanned code into the item file's current record and, for serialized items,
 * collects the numbers that the sale line will carry. load_product seeks the code through look_up,
 * which leaves its hit in the shared buffer of context.Handles.items; the later steps read price,
 * type and serial kind from that buffer, so a seek in between changes what they see. Gift cards go
 * through gift_card_entry into context.Sale.giftCards, other serialized items through serial_entry
 * into the snTemp file. Both run prompt loops and hand back a money total. Fatal exit requests
 * pass through the exception handlers here.
 */
#include "register/sale/product_lookup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/customer_reward.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/price_entry.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// The language block's serial-number prompt has no known position; the register's English
// text stands in.
constexpr const char* kSerialNumberPrompt = "Serial #";
constexpr int kGiftFieldLength = 15;
constexpr int kGiftTrackLength = 16;
constexpr int kSerialFieldLength = 20;
constexpr std::size_t kCardTypeNameChars = 6;

bool serialized_inventory(const RegisterContext& context) {
    return StoreNumber(context, StoreTagField::support_serialized_inventory) != 0;
}

std::string cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

// The item file's current record.
RecordView item_view(RegisterContext& context) {
    // The view works on the shared items buffer itself: seek_in writes its key through such a view
    // and then seeks with that buffer. After another seek the fields therefore belong to another
    // record.
    RecordHandle& items = context.Handles.items;
    return context.layer().view(items.handle, items.buffer);
}

// One exact seek of the code in the tag whose key is the field of the same name.
bool seek_in(RegisterContext& context, std::string_view tag, std::string_view code) {
    RecordHandle& items = context.Handles.items;
    BpLayer& layer = context.layer();
    if (layer.bp_select_tag_name(items.handle, tag) < 0) return false;
    // Clearing first keeps fields of the previous record out of the seek key. It also means that a
    // failed seek loses the record that was in the buffer before.
    layer.bp_clear_record(items.handle, items.buffer);
    layer.view(items.handle, items.buffer).set_text(tag, code);
    return layer.bp_seek(items.handle, items.buffer) == 1;
}

// Tries CODE, then the alternate numbers in the order of the list, then the shortened code, and
// stops at the first hit. Answers 1 for a hit and -1 otherwise, also when the item file is not
// open. A hit on an alternate number leaves code as it was entered, so the item's own code has to
// be read from the record.
int look_up(RegisterContext& context, std::string& code) {
    RecordHandle& items = context.Handles.items;
    if (!items.open()) return -1;
    BpLayer& layer = context.layer();
    if (seek_in(context, "CODE", code)) return 1;
    static constexpr const char* kAlternates[] = {"PLU_NUM", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"};
    bool found = false;
    for (const char* tag : kAlternates) {
        // An alternate number counts when the file has both the field and a tag of that name,
        // because seek_in writes the key into the field and searches by the tag.
        if (layer.bp_find_field(items.handle, tag) < 0 || layer.bp_tag_index(items.handle, tag) < 0) continue;
        if (seek_in(context, tag, code)) {
            found = true;
            break;
        }
    }
    // Restores the CODE tag after a hit and after a miss alike, so that later users of the file do
    // not find it ordered by the last alternate tried.
    layer.bp_select_tag_name(items.handle, "CODE");
    if (found) return 1;
    // The test is for thirteen characters, not for digits. For 4006381333931 the last character
    // goes and 400638133393 is sought, in the CODE tag alone. The caller's string stays shortened
    // even when this seek misses as well.
    if (ReadAdvancedEan13HandlingOption(context) && code.size() == 13) {
        code.pop_back();
        if (seek_in(context, "CODE", code)) return 1;
    }
    return -1;
}

// Deletes from the front: after a delete the first record is read again, so no position has to
// outlast the deletion. The loop ends when there is no record, when the first one has a blank ESN,
// or when a delete fails; without the last test a record that cannot be deleted would keep it
// running for ever.
void clear_serial_entries(RegisterContext& context) {
    RecordHandle& file = context.Handles.snTemp;
    if (!file.open()) return;
    BpLayer& layer = context.layer();
    while (layer.bp_first(file.handle, file.buffer) == 1) {
        if (platform::trim(layer.view(file.handle, file.buffer).text("ESN")).empty()) break;
        if (layer.bp_delete(file.handle) != 1) break;
    }
}

// Seeks with a record of its own, so the contents of file.buffer are left alone. The tag stays on
// ESN afterwards. A closed file counts as holding no such number.
bool serial_entry_exists(RegisterContext& context, std::string_view esn) {
    RecordHandle& file = context.Handles.snTemp;
    if (!file.open()) return false;
    BpLayer& layer = context.layer();
    layer.bp_select_tag_name(file.handle, "ESN");
    BpRecord probe = layer.bp_alloc_record(file.handle);
    layer.bp_clear_record(file.handle, probe);
    layer.view(file.handle, probe).set_text("ESN", esn);
    return layer.bp_seek(file.handle, probe) == 1;
}

void append_serial_entry(RegisterContext& context, std::string_view esn, double price) {
    RecordHandle& file = context.Handles.snTemp;
    if (file.open()) {
        BpLayer& layer = context.layer();
        layer.bp_clear_record(file.handle, file.buffer);
        RecordView view = layer.view(file.handle, file.buffer);
        view.set_text("ESN", esn);
        view.set_number("PRICE", price);
        layer.bp_append(file.handle, file.buffer);
    }
    context.Sale.serialSource = "FILE";
}

// The serial master's price of a number of the item (0 when it is not there).
double serial_master_price(RegisterContext& context, std::string_view code, std::string_view esn) {
    // An unknown number and a failed look-up both give 0, so the caller cannot tell them from a
    // real price of 0.
    try {
        TTableSnMasterFrnt master(context.settings());
        if (!master.FindCodeEsn(code, esn)) return 0.0;
        const double price = master.FieldByName("price").AsFloat();
        master.Close();
        return price;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("serial master price except ") + e.what());
        return 0.0;
    }
}

bool sale_ready_for_new(const RegisterContext& context) {
    return !context.Sale.open || ReadyForNewSale(context);
}

// Runs a prompt; with echo on, the typed text is shown on the customer's line display.
int read_prompt(RegisterContext& context, SalePrompt& prompt) {
    const int key = sale_features(context).ReadPrompt(context, prompt);
    if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0)
        context.form().ShowLinePrompt(prompt.text);
    return key;
}

// The card lengths of the gift-card host: the field's maximum and the second track's cut.
void gift_card_lengths(const RegisterContext& context, int& field_length, int& track_length) {
    // Without a configured length the typed field takes 15 characters and the second track 16. For
    // the four hosts tested here a positive GiftCardNumberLength replaces both; a length of 19
    // makes both 19.
    field_length = kGiftFieldLength;
    track_length = kGiftTrackLength;
    if ((IsGiftHostEigen(context) || IsGiftHostGivex(context) || IsGiftHostMercury(context) ||
         IsGiftHostHouse(context)) &&
        context.GiftCardNumberLength > 0) {
        field_length = context.GiftCardNumberLength;
        track_length = context.GiftCardNumberLength;
    }
}

std::string gift_card_prompt(const RegisterContext& context) {
    std::string prompt;
    // The setting is used as an index into the tender names. A value of 0, a negative one or one
    // past the end falls back to the plain prompt, which keeps the vector access in range.
    const std::int64_t type = StoreNumber(context, StoreTagField::giftcard_type);
    if (type != 0 && type > 0 && type < static_cast<std::int64_t>(context.Tenders.names.size())) {
        const std::string name =
            cut(context.Tenders.names[static_cast<std::size_t>(type)], kCardTypeNameChars);
        // Five characters are printed, padded on the left, while the '#' test looks at six. The
        // name Gift gives " Gift # :" and the name Gift# gives "Gift# :".
        format_string(prompt, "%5.5s%s:", name.c_str(), name.find('#') != std::string::npos ? " " : " # ");
    } else {
        format_string(prompt, "%s : ", "Card#");
    }
    return prompt;
}

// The sale is opened for the first gift card.
void open_sale_for_card(RegisterContext& context) {
    // An open sale is left as it is, so this can be called for each card of an entry.
    if (context.Sale.open) return;
    context.form().PrepareForFunction();
    add_filesys_rec(context);
    PrintHeaderToScreenFile(context);
    LoadScreenFileLines(context);
}

// One pass of the loop is one chance to enter a card: a pass that ends early is not repeated, and
// the count test at the end then refuses the whole entry. With count 3 and a list that starts
// empty, one card entered twice leaves two numbers, so the list is emptied and the answer is 0.
int gift_card_entry(RegisterContext& context, int count, double* serial_total) {
    context.LogDiagnostic("Gift Card mode");
    context.LogDiagnostic("Input Qty: " + std::to_string(count));
    int result = 1;
    double total = 0.0;
    int field_length = 0;
    int track_length = 0;
    gift_card_lengths(context, field_length, track_length);
    SaleFeatures& cards = sale_features(context);
    std::vector<std::string>& list = context.Sale.giftCards;
    for (int i = 1; i <= count; ++i) {
        SalePrompt prompt;
        prompt.prompt = gift_card_prompt(context);
        prompt.picture = 'x';
        prompt.maxLength = field_length;
        prompt.exitKeys = {kSwipeKey, kSecondTrackKey, kGiftPromptExtraKey};
        prompt.tag = "gift card";
        context.LogDiagnostic("before gift card prompt");
        int key = read_prompt(context, prompt);
        if (key == kPromptEscape) {
            result = 0;
            continue;
        }
        std::string number = prompt.text;
        // Enter on an empty field gets the number from MercuryCardRead when that host is in use;
        // with the other hosts the empty entry is dropped below.
        if (key == kPromptEnter && platform::trim(number).empty() && IsGiftHostMercury(context))
            number = sale_features(context).MercuryCardRead(context);
        if (key == kSwipeKey) {
            // Track 1 is cut to the length of the typed field and track 2 to its own length, so
            // with the defaults they yield up to 15 and 16 characters.
            number =
                cut(sale_features(context).SwipedTrack(context, 1), static_cast<std::size_t>(field_length));
            context.form().ClearEntryField();
            key = kPromptEnter;
        } else if (key == kSecondTrackKey) {
            number =
                cut(sale_features(context).SwipedTrack(context, 2), static_cast<std::size_t>(track_length));
        }
        number = platform::trim(number);
        if (number.empty()) continue;
        // The reward step's card must be one of the store's own cards.
        const bool reward = context.Reward.inProgress;
        if (reward && !IsKnownHouseCard(context, number)) {
            ShowGiftCardMissing(context, number);
            continue;
        }
        RecordView item = item_view(context);
        // An item of TYPE 0 brings its own price; other types start at 0 and reach the price
        // prompt below unless an amount has been set by then.
        double price = item.number("TYPE") == 0 ? item.number("PRICE") : 0.0;
        open_sale_for_card(context);
        if (cards.CheckCardForSale(context, number, price) != 1) continue;
        // A card already on the list is passed over without a message and adds nothing to the
        // total.
        if (std::find(list.begin(), list.end(), number) != list.end()) continue;
        // In the reward step the card carries Reward.toApply, whatever price the item record
        // holds. This comes before the zero test, so a reward amount spares the cashier the price
        // prompt.
        if (reward) price = context.Reward.toApply;
        if (price == 0.0) {
            const std::string code = platform::trim(item.text("CODE"));
            const int answer = PromptPrice(context, price, code, "");
            // The price prompt may have moved the item file to another record. The code saved
            // before the prompt brings the item back, so that the next pass reads this item's TYPE
            // and PRICE.
            if (platform::trim(item_view(context).text("CODE")) != code) SeekLocalItem(context, code);
            if (answer != 1 || price == 0.0) continue;
        }
        // The number is listed and its price added after the last test that can drop the card, so
        // a dropped card leaves neither a number nor money behind.
        list.push_back(number);
        total = round_cents(total + price);
    }
    if (static_cast<int>(list.size()) != count) {
        result = 0;
        list.clear();
    }
    // The total is handed over even when the entry was refused, so a caller has to look at the
    // result first.
    if (serial_total != nullptr) *serial_total = total;
    return result;
}

// Whole number of a range end; false when the text is not one.
bool range_end(std::string_view text, long& value) {
    // The text is cut before it is trimmed, so leading blanks count toward the 15 characters.
    // strtol stops at the first character that is not part of the number, and the end test then
    // rejects a text such as 12A.
    const std::string t = platform::trim(cut(std::string(text), kSerialNumberChars));
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtol(t.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

// The outer loop counts accepted numbers; the inner one repeats the prompt for the same place
// until a number is accepted or the entry is cancelled. A quantity of 0.5 arrives as n 0, which
// asks for nothing and answers 1. Code, description and type are copied from the record before the
// first prompt, so the checks that use them do not depend on the shared buffer.
int serial_entry(RegisterContext& context, int n, bool multi, double quantity, double* serial_total) {
    RecordView item = item_view(context);
    const std::string code = platform::trim(item.text("CODE"));
    const std::string description = platform::trim(item.text("DESC"));
    const int item_type = static_cast<int>(item.number("TYPE"));
    // SERIAL? 4 becomes kind 2, whose prices come from the serial master; the other values become
    // kind 0, priced from the item or by a prompt.
    const int kind = static_cast<int>(item.number("SERIAL?")) == kSerialKindPriced ? 2 : 0;
    const int count = std::abs(n);
    const int pick_key = context.form().PickListKey();
    const bool positive = quantity > 0;
    SaleFeatures& features = sale_features(context);
    int result = 1;
    double total = 0.0;
    for (int i = 1; i <= count && result == 1; ++i) {
        // Set anew for each place, so a price typed for one number is not carried over to the
        // next.
        double entry_price = item_type == 0 ? item.number("PRICE") : 0.0;
        for (;;) {
            context.form().ClearEntryField();
            SalePrompt prompt;
            format_string(prompt.prompt, "%s :", kSerialNumberPrompt);
            prompt.picture = 'x';
            prompt.maxLength = kSerialFieldLength;
            prompt.exitKeys = {kSwipeKey};
            if (pick_key != 0) prompt.exitKeys.push_back(pick_key);
            prompt.tag = "serial number";
            const int key = read_prompt(context, prompt);
            if (key == kPromptEscape) {
                // Leaving the prompt loop with result 0 also ends the outer loop, whose condition
                // needs 1.
                result = 0;
                break;
            }
            std::string entry = cut(platform::trim(prompt.text), kSerialNumberChars);
            if (key == kSwipeKey) {
                entry = cut(features.SwipedTrack(context, 1), kSerialNumberChars);
                context.form().ClearEntryField();
            }
            // This has to come before the IsSelected test below: selections left from an earlier
            // sale would make that test report a number as taken.
            if (sale_ready_for_new(context) && serialized_inventory(context)) ClearSelectedSerials(context);
            // Enter on an empty field asks for the pick list, as the prompt field's key 1000.
            const bool empty_enter = key == kPromptEnter && entry.empty();
            // The pick list answers one number, so it is offered when a single one is wanted; with
            // a larger quantity an empty Enter just brings the prompt back. Leaving the list
            // without a choice cancels the entry, as Escape does.
            if (!multi && ((pick_key != 0 && key == pick_key) || key == kSerialPickValue || empty_enter)) {
                SerialPickRequest request;
                request.title = prompt.prompt;
                request.itemCode = code;
                request.description = description;
                request.status = kind;
                std::string chosen;
                if (!features.PickSerialNumber(context, request, chosen)) {
                    result = 0;
                    break;
                }
                entry = cut(chosen, kSerialNumberChars);
            }
            if (entry.empty()) continue;
            const std::size_t dash = entry.find('-');
            // A dash means a range when several numbers are wanted; for a single one it is part of
            // the number.
            if (dash != std::string::npos && multi) {
                // An item of TYPE 0 takes no ranges, so its numbers have to be entered one at a
                // time.
                if (item_type == 0) {
                    beep(context.data());
                    continue;
                }
                long a = 0;
                long b = 0;
                if (!range_end(entry.substr(0, dash), a) || !range_end(entry.substr(dash + 1), b)) {
                    beep(context.data());
                    continue;
                }
                // The range has to fill exactly the places still open. With n 5 at the first
                // prompt, 101-105 passes because 105 - 101 + 1 is 5; after two accepted numbers i
                // is 3, and 101-103 passes because 103 - 101 + 3 is 5.
                if (b - a + i != n) {
                    beep(context.data());
                    continue;
                }
                // For kind 0 the price is asked once and carried by each number of the range; a
                // refused prompt leaves it at 0. For kind 2 the loop below fetches a price per
                // number instead.
                if (kind == 0) {
                    if (entry_price == 0.0 && PromptPrice(context, entry_price, code, "") != 1)
                        entry_price = 0.0;
                    total = round_cents(total + round_cents(n * entry_price));
                }
                bool valid = true;
                for (long k = a; k <= b; ++k) {
                    const std::string number = std::to_string(k);
                    if (features.ValidateSerialNumbers(context, code, number, kind, entry_price, positive) !=
                        1) {
                        beep(context.data());
                        valid = false;
                        break;
                    }
                    double price = 0.0;
                    if (kind == 0) {
                        price = entry_price;
                    } else if (kind == 2) {
                        price = serial_master_price(context, code, number);
                        total = round_cents(total + price);
                    }
                    append_serial_entry(context, number, price);
                }
                if (!valid) continue;
                i = count; // a whole range ends the entry
                break;
            }
            if (features.ValidateSerialNumbers(context, code, entry, kind, entry_price, positive) != 1)
                continue;
            MainFormTables& tables = main_form_tables(context);
            bool taken = false;
            // A failure of this test is logged and counts as not taken, so a table error does not
            // block the entry.
            try {
                taken = tables.SelectedSerials.IsSelected(code, entry);
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("serials taken except ") + e.what());
            }
            if (taken) continue;
            tables.SelectedSerials.Insert(code, entry);
            if (serial_entry_exists(context, entry)) {
                AskWarning(context, "113", "", true);
                continue;
            }
            if (kind == 2) {
                const double price = serial_master_price(context, code, entry);
                total = round_cents(total + price);
                append_serial_entry(context, entry, price);
            } else {
                // For TYPE 0 the prompt comes when the item has no price and the store setting
                // asks for it; for TYPE 5, whose entry price starts at 0, it comes for each
                // number.
                if ((item_type == 0 && entry_price == 0.0 &&
                     StoreNumber(context, StoreTagField::prompt_zero_price_plu) != 0) ||
                    item_type == 5)
                    PromptPrice(context, entry_price, code, "");
                total = round_cents(total + entry_price);
                append_serial_entry(context, entry, entry_price);
            }
            break;
        }
    }
    if (serial_total != nullptr) *serial_total = total;
    return result;
}

} // namespace

bool IsNetworkGiftCard(const RegisterContext& context) {
    // Host and service have to match as a pair: host 6 with service 98 does not count.
    const std::int64_t host = StoreNumber(context, StoreTagField::GC_host);
    const std::int64_t service = TerminalNumber(context, TermTagField::network_service);
    return (host == 6 && service == 96) || (host == 7 && service == 98);
}

void ShowGiftCardMissing(RegisterContext& context, std::string_view number) {
    context.ui().warning("", "Gift Card: " + std::string(number) + "\rDoes not exist");
}

int load_product(RegisterContext& context, std::string& code, bool clear_serial_entries_first, bool forced,
                 double* serial_total, double quantity) {
    // A busy register answers 0 before snTemp is emptied or serial_total is written.
    if (item_lookup_must_yield(context, forced)) return 0;
    std::string quantity_text;
    format_string(quantity_text, "%g", quantity);
    context.LogDiagnostic("load_product  " + code + ", " + quantity_text);
    if (clear_serial_entries_first) clear_serial_entries(context);
    const double whole = std::trunc(quantity);
    // The clamp keeps the cast to int in range. Quantity 2.7 gives 2 and -2.7 gives -2; 0.5 gives
    // 0, so no numbers are collected.
    const int n = static_cast<int>(std::clamp(whole, -1e6, 1e6));
    const bool multi = std::abs(n) > 1;

    int result = -1;
    try {
        result = look_up(context, code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("load_product except ") + e.what());
        result = -1;
    }
    // A look-up that threw ends here like a plain miss. serial_total is not written in either
    // case.
    if (result != 1) return -1;
    RecordView item = item_view(context);
    // Layouts without STATUS skip the test. An item with STATUS 1 is refused with a warning and
    // answers 0, not -1, so the caller can tell it from an unknown code.
    if (!code.empty() && item.has_field("STATUS") && item.number("STATUS") == 1) {
        AskWarning(context, "110", "", true);
        result = 0;
    }
    if (!clear_serial_entries_first) return result;
    // From here on each return writes serial_total when it is given, with 0 where no numbers are
    // collected. A layout without the SERIAL? field counts as kind 0, an item without serial
    // numbers.
    const int kind = item.has_field("SERIAL?") ? static_cast<int>(item.number("SERIAL?")) : 0;
    if (!serialized_inventory(context) || result != 1 || kind < 1 || kind > kSerialKindGiftCard) {
        if (serial_total != nullptr) *serial_total = 0.0;
        return result;
    }
    context.LogDiagnostic("PLU Serialized && Filter_Serial");
    // With a network gift-card setup no numbers are collected here for any serial kind, and the
    // look-up's own answer stands.
    if (IsNetworkGiftCard(context)) {
        if (serial_total != nullptr) *serial_total = 0.0;
        return result;
    }
    // The sign of the quantity is dropped for cards, while serial_entry receives the quantity and
    // passes its sign on to the validation.
    if (kind == kSerialKindGiftCard) return gift_card_entry(context, std::abs(n), serial_total);
    return serial_entry(context, n, multi, quantity, serial_total);
}

} // namespace reg
