// The order searches, menus and the browse through the orders.
#include "register/sale/order_browse.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/keys.h"
#include "register/core/customer_tables.h"
#include "register/core/form_predicates.h"
#include "register/core/key_data.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/pick_list.h"
#include "register/core/popup_keypad.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/sale/order_functions.h"
#include "register/sale/order_search.h"
#include "register/sale/order_tables.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::data::FieldValue;
using shared::StoreTagField;
using shared::TermTagField;

// A negative answer from the security check is a refusal; 0 and above let the function run.
bool allowed(RegisterContext& context, int function) {
    return CheckFunctionSecurity(context, function, static_cast<int>(SecurityKind::Function)) >= 0;
}

// One menu: its touch layout section, its texts and the function of each text.
struct OrderMenu {
    // texts and functions run in parallel: the row chosen from texts picks the function at the
    // same place, so a change to one list needs the same change in the other.
    const char* section;
    std::vector<std::string> texts;
    std::vector<int> functions;
};

// A kind other than kSpecialOrderKind gets the layaway menu.
OrderMenu search_menu(int kind) {
    if (kind == kSpecialOrderKind)
        return {"SEARCH_SPECIAL_ORDER",
                {"Search by Order #", "Search by Customer Code", "Search by Customer Name", "Create Special Order"},
                {kFnSearchOrderNum, kFnSearchCustomerCode, kFnSearchCustomerName, kFnSpecialOrderCreate}};
    return {"SEARCH_LAYAWAY",
            {"Search by Order #", "Search by Customer Code", "Search by Customer Name", "Create Layaway"},
            {kFnLayawaySearchOrderNum, kFnLayawaySearchCustCode, kFnLayawaySearchCustName, kFnLayawayCreate}};
}

OrderMenu payment_menu(int kind) {
    if (kind == kSpecialOrderKind)
        return {"PAY_SPECIAL_ORDER",
                {"Payment", "Activate", "Cancel"},
                {kFnSpecialOrderPayment, kFnSpecialOrderActivate, kFnSpecialOrderCancel}};
    // Layaways have no activation, so their menu is one row shorter and Cancel is row 2 instead of
    // row 3.
    return {"PAY_LAYAWAY", {"Payment", "Cancel"}, {kFnLayawayPayment, kFnLayawayCancel}};
}

// The function chosen from the menu (its touch popup when the layout has the section, else
// the pick list), until one passes its security check; -1 for Escape.
int choose_function(RegisterContext& context, const OrderMenu& menu) {
    // A function refused by the security check brings the menu up again; the clerk leaves with a
    // permitted function or by giving up.
    for (;;) {
        int function = -1;
        bool shown = false;
        if (QWidget* area = context.form().MenuAreaWidget()) {
            std::array<char, 32> text{};
            int key = 0;
            const int answer = BuildKeypadLayout(context, *area, text, menu.section, key);
            // -1 means that no touch layout was shown and the pick list takes over. Another
            // negative answer means the popup was shown and left, so the list must not follow it.
            if (answer != -1) {
                shown = true;
                if (answer < 0) return -1;
                // The touch key's answer carries a flag beside the function number; clearing the
                // flag leaves the number.
                function = answer & ~touch_tag::Function;
            }
        }
        if (!shown) {
            TjmenuForm form(context);
            const int row = form.ShowList(menu.texts);
            // 27 is the Escape code. Rows count from 1, so row 1 is functions[0], and a row
            // outside the list counts as leaving.
            if (row == 27 || row < 1 || row > static_cast<int>(menu.functions.size())) return -1;
            function = menu.functions[static_cast<std::size_t>(row - 1)];
        }
        if (allowed(context, function)) return function;
    }
}

// Whatever is not listed counts as a layaway function, even 0 for "no function", so callers have
// to check the function itself before they act on the kind.
int kind_of_function(int function) {
    switch (function) {
    case kFnSearchOrderNum:
    case kFnSearchCustomerCode:
    case kFnSearchCustomerName:
    case kFnSpecialOrderCreate:
    case kFnSpecialOrderPayment:
    case kFnSpecialOrderActivate:
    case kFnSpecialOrderCancel:
    case kFnSpecialMenus:
        return kSpecialOrderKind;
    default:
        return kLayawayKind;
    }
}

// The answer serves both as the index name of the header table and as the tag handed to the
// searches. An unknown key falls back to the order number.
const char* tag_of(int search_key) {
    switch (search_key) {
    case kBrowseByCustomerCode:
        return "CUSTCODE";
    case kBrowseByCustomerName:
        return "CUSTNAME";
    default:
        return "POSNUM";
    }
}

// Trimmed so that padding in the table does not spoil a comparison; a missing field reads as
// empty.
std::string row_text(platform::data::Table& table, std::string_view name) {
    platform::data::Field* f = table.FindField(name);
    return f ? platform::trim(f->AsString()) : std::string();
}

// 12.5 becomes "12.50", the form in which an amount travels to the payment key.
std::string money_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

int OrderSearchMenu(RegisterContext& context, int kind, CustomerTableSet& tables, std::string& number) {
    const int function = choose_function(context, search_menu(kind));
    if (function < 0) return -1;
    OrderOperation(context, function, tables, number);
    // 0 says that a function was chosen and run, not that an order was found or created.
    return 0;
}

// Answers -1 when the menu is left, 0 when a payment was started or an activation was run, and
// otherwise what CancelOrder answers. A positive answer is a key that BrowseOrders handles next.
int OrderPaymentMenu(RegisterContext& context, int kind, CustomerTableSet& tables, std::string& amount_text) {
    const int function = choose_function(context, payment_menu(kind));
    if (function < 0) return -1;
    const OrderTables t = OrderTablesOf(tables, kind);
    const std::string name = OrderKindName(context, kind);
    switch (function) {
    case kFnSpecialOrderPayment:
    case kFnLayawayPayment:
        StartOrderPayment(context, kind, name, amount_text);
        return 0;
    case kFnSpecialOrderActivate:
        ActivateSpecialOrder(context, t.header, t.lines);
        context.form().RunPartSync(0, 0);
        return 0;
    default: {
        double paid = 0.0;
        const int answer = CancelOrder(context, kind, t.header, t.lines, name, &paid);
        context.form().RunPartSync(0, 0);
        // Only a positive answer hands the paid sum back: 25 paid gives "25.00" for the refund
        // that follows. In the other cases the caller's text stays as it was.
        if (answer > 0) amount_text = money_text(paid);
        return answer;
    }
    }
}

void OrderOperation(RegisterContext& context, int function, CustomerTableSet& tables, std::string& number) {
    // 1. The customer files and tables reopened; the sale brought to its state before a function.
    context.CustomerOpeners.CloseCustomerTables(0);
    context.CustomerOpeners.OpenCustomerBpFile(true);
    context.CustomerOpeners.OpenCustomerTables(true);
    context.form().PrepareForFunction();

    const int kind = kind_of_function(function);
    switch (function) {
    case kFnSearchOrderNum:
    case kFnSearchCustomerCode:
    case kFnSearchCustomerName:
    case kFnLayawaySearchOrderNum:
    case kFnLayawaySearchCustCode:
    case kFnLayawaySearchCustName: {
        // 2. The searches.
        const bool supported = kind == kSpecialOrderKind ? SupportsSpecialOrders(context) : SupportsLayaways(context);
        if (!supported) return;
        // The browse clears the order buffers and loads orders into the sale, so a search is
        // refused while a sale is open.
        if (context.Sale.open) {
            beep(context.data());
            return;
        }
        const int first = kind == kSpecialOrderKind ? kFnSearchOrderNum : kFnLayawaySearchOrderNum;
        // The distance from the kind's first search function is used as a search key, so the three
        // search functions must be numbered in a row and in the order of the kBrowseBy keys.
        const char* tag = tag_of(function - first);
        // Cleared so that a number left from before cannot open the browse when the search ends
        // without a choice.
        number.clear();
        if (kind == kSpecialOrderKind)
            special_order_search(context, tables.Special, tag, number);
        else
            layaway_search(context, tables.Layaways, tag, number);
        // Runs whether or not an order was picked, and before the browse starts.
        RunKeyCustomJob(context, function);
        if (!platform::trim(number).empty()) BrowseOrders(context, kind, tables, kBrowseByPosnum, number);
        return;
    }
    case kFnLayawayCreate:
        // 3. A layaway of the sale.
        if (CreateOrder(context, function, tables, number) == 0)
            BrowseOrders(context, kind, tables, kBrowseByPosnum, number);
        return;
    case kFnSpecialOrderCreate:
        // 4. A special order of the sale.
        if (CreateOrder(context, function, tables, number) != 0) return;
        // With either setting on, the new order is not opened in the browse, as a new layaway
        // would be.
        if (TerminalNumber(context, TermTagField::special_order_create_auto_return) != 0 ||
            TerminalNumber(context, TermTagField::special_order_auto_activate) != 0)
            return;
        BrowseOrders(context, kind, tables, kBrowseByPosnum, number);
        return;
    default:
        return;
    }
}

// Each round of the loop handles one key: a key handed back by a cancellation, else the given text
// in the first round, else what the prompt returns. search_text is a copy because each accepted
// entry replaces it, and paging compares against it.
void BrowseOrders(RegisterContext& context, int kind, CustomerTableSet& tables, int search_key,
                  std::string search_text) {
    const bool special = kind == kSpecialOrderKind;
    OrderTables t = OrderTablesOf(tables, kind);
    SaleFeatures& features = sale_features(context);
    MainFormServices& form = context.form();
    const std::string name = OrderKindName(context, kind);

    // 1. The tables, the sale cleared, the kind shown, the index of the search key.
    t.header.EnsureActive();
    t.lines.EnsureActive();
    t.header.Refresh();
    // The exact setting changes three things below: no row is loaded before a search, Enter needs
    // an equal key, and paging stays within the searched customer.
    const bool exact = StoreNumber(context, special ? StoreTagField::special_exact_match_required
                                                     : StoreTagField::layaway_exact_match_required) != 0;
    ClearOrderBuffers(context);
    form.SetStatusPanelText(5, name);
    // The index decides both what the search compares and which order the page keys go to next.
    t.header.SetIndexName(tag_of(search_key));
    bool loaded = false;
    const auto load = [&] {
        // An open sale counts as loaded even when LoadOrder answers 0 or less. Reprint, the menu
        // keys and the automatic activation depend on this flag.
        loaded = LoadOrder(context, t.header, t.lines) > 0 || context.Sale.open;
        LoadHeaderTotals(context);
    };

    // 2. The current row when no text was given.
    if (search_text.empty() && t.header.RecordCount() > 0 && !exact) load();

    // May be 0 when the layout has no such key, which is why the test below also asks for a
    // nonzero code.
    const std::int32_t reprint_key = KeyCodeForFunction(context, kFnReprintPrimary);
    // The prompt ends on the register's key codes, as the function keys' codes are.
    const std::vector<int> own = special ? std::vector<int>{kFnSpecialOrderPayment, kFnSpecialOrderActivate,
                                                            kFnSpecialOrderCancel, kFnSpecialMenus}
                                         : std::vector<int>{kFnLayawayPayment, kFnLayawayCancel, kFnLayawayMenus};
    // A key of the keyboard layout, or a touch key that carries the function's number.
    const auto function_of_key = [&](int key) {
        // A touch key's code is the base plus the function number: base + 42 gives 42. The base
        // itself and codes more than 0xFFF above it go on to the layout look-up.
        if (key > end_code::KeypadFunction && key <= end_code::KeypadFunction + 0xFFF)
            return key - end_code::KeypadFunction;
        // The test for 0 keeps an empty key from matching a function that has no key on the
        // layout.
        for (int f : {kFnSpecialOrderPayment, kFnSpecialOrderActivate, kFnSpecialOrderCancel, kFnSpecialMenus,
                      kFnLayawayPayment, kFnLayawayCancel, kFnLayawayMenus})
            if (key != 0 && key == KeyCodeForFunction(context, f)) return f;
        return 0;
    };

    // 3.-4. The loop: the first round takes the given text as typed and confirmed.
    int key = 13;
    // With an empty search_text the first round reaches the Enter branch, finds nothing to search
    // for and goes on to the prompt.
    std::string typed = search_text;
    bool first = true;
    int pending_key = 0;
    std::string amount_text;
    // The payment key handed back by a cancellation gives the order's payments back.
    bool refund_next = false;
    for (bool done = false; !done;) {
        // The mark is taken over and cleared at once, so it covers just the round that handles the
        // handed-back key. A payment key pressed later is an ordinary payment.
        const bool refund = refund_next;
        refund_next = false;
        if (pending_key != 0) {
            key = pending_key;
            pending_key = 0;
        } else if (!first) {
            // Tested before prompting, so a special order loaded in the first round is activated
            // and the browse ends without asking for anything.
            if (special && loaded && TerminalNumber(context, TermTagField::special_order_auto_activate) != 0) {
                ActivateSpecialOrder(context, t.header, t.lines);
                form.RunPartSync(0, 0);
                break;
            }
            features.ShowTotals(context);
            context.LogDiagnostic("prompt search sys file rec");
            SalePrompt prompt;
            char caption[40];
            std::snprintf(caption, sizeof caption, "%-30.30s", "Find Order");
            prompt.caption = caption;
            // The window's title is not on screen everywhere: the field says what it asks.
            prompt.prompt = "Find Order";
            // The field starts with this mark, which is taken off the answer below before the text
            // is used.
            prompt.text = ">";
            prompt.maxLength = 16;
            prompt.tag = special ? "FIND_TRANS" : "FIND_LAYAWAY";
            prompt.exitKeys = {kBrowsePageUpKey, kBrowsePageDownKey, reprint_key};
            for (int f : own)
                prompt.exitKeys.push_back(KeyCodeForFunction(context, f));
            key = features.ReadPrompt(context, prompt);
            typed = prompt.text;
            if (!typed.empty() && typed[0] == '>') typed.erase(0, 1);
            // The same entry may be a search text or an amount: "20.00" followed by the payment
            // key starts a payment of that amount.
            amount_text = typed;
        }
        first = false;

        if (key == 27) {
            // Escape drops the loaded order, while leaving by a payment keeps it in the sale.
            ClearOrderBuffers(context);
            break;
        }
        if ((key == reprint_key && reprint_key != 0) || key == end_code::KeypadFunction + kFnReprintPrimary) {
            // Without a loaded order there is nothing to print, and the key is passed over without
            // a beep.
            if (loaded && allowed(context, kFnReprintPrimary)) features.PrintTransaction(context, 1, 0);
            continue;
        }
        if (key == kBrowsePageUpKey || key == kBrowsePageDownKey) {
            // Kept so that a refused step can return to the order still shown.
            const platform::data::Bookmark here = t.header.GetBookmark();
            const bool up = key == kBrowsePageUpKey;
            if (up) t.header.Prior(); else t.header.Next();
            bool refused = up ? t.header.Bof() : t.header.Eof();
            if (!refused && exact) {
                // In exact mode an order number stands for one order, so each page step is
                // refused. For a customer, neighbours under the index belong together: with C10,
                // C10, C11 and a search for C10, Page Down from the second row reaches C11, beeps
                // and goes back.
                if (search_key == kBrowseByPosnum)
                    refused = true;
                else
                    refused = row_text(t.header, search_key == kBrowseByCustomerCode ? "custcode" : "custname") !=
                              platform::trim(search_text);
            }
            if (refused) {
                beep(context.data());
                t.header.GotoBookmark(here);
                continue;
            }
            load();
            continue;
        }
        if (key == 13) {
            const std::string text = platform::trim(typed);
            // A blank or overlong entry is ignored without a message and the prompt returns.
            // search_key also indexes the limits, so it has to be one of the kBrowseBy keys.
            if (text.empty() || text.size() > kBrowseTextLimits[search_key]) continue;
            search_text = text;
            t.header.SetIndexName(tag_of(search_key));
            const bool has_row = t.header.RecordCount() > 0;
            // An empty table has no row to mark, and the return after a failed search is skipped
            // for the same reason.
            const platform::data::Bookmark here = has_row ? t.header.GetBookmark() : platform::data::Bookmark{};
            bool found = false;
            if (exact) {
                found = static_cast<platform::data::Table&>(t.header).FindKey({FieldValue(text)});
            } else {
                // Moves to the nearest row, so a table with rows always counts as found: with
                // orders 100 and 120, an entry of 110 shows 120.
                t.header.FindNearest({FieldValue(text)});
                found = has_row;
            }
            if (!found) {
                beep(context.data());
                context.ui().error("", "Order not found");
                if (has_row) t.header.GotoBookmark(here);
                continue;
            }
            load();
            continue;
        }
        const int function = function_of_key(key);
        const int key_kind = kind_of_function(function);
        switch (function) {
        case kFnSpecialOrderActivate:
            // This break leaves only the switch; a refused function returns to the prompt with the
            // order still loaded.
            if (!allowed(context, function)) break;
            ActivateSpecialOrder(context, t.header, t.lines);
            form.RunPartSync(0, 0);
            done = true;
            break;
        case kFnSpecialOrderCancel:
        case kFnLayawayCancel: {
            if (!allowed(context, function)) break;
            // The tables follow the key's kind and not the browse's, since function_of_key
            // recognises the keys of both kinds.
            const OrderTables k = OrderTablesOf(tables, key_kind);
            double paid = 0.0;
            const int answer = CancelOrder(context, key_kind, k.header, k.lines, OrderKindName(context, key_kind), &paid);
            form.RunPartSync(0, 0);
            // 0 ends the browse with the buffers cleared. A positive answer is a key to handle in
            // the next round, there as a refund of the paid sum. A negative answer stays in the
            // browse.
            if (answer == 0) {
                ClearOrderBuffers(context);
                done = true;
            } else if (answer > 0) {
                pending_key = answer;
                refund_next = true;
                amount_text = money_text(paid);
            }
            break;
        }
        case kFnSpecialMenus:
        case kFnLayawayMenus: {
            if (!loaded) {
                beep(context.data());
                break;
            }
            if (!allowed(context, function)) break;
            // A separate text, so an amount typed at the prompt does not reach a payment started
            // from the menu.
            std::string menu_amount;
            const int answer = OrderPaymentMenu(context, key_kind, tables, menu_amount);
            // 0 ends the browse; -1, the menu left, returns to the prompt.
            if (answer == 0) {
                done = true;
            } else if (answer > 0) {
                pending_key = answer; // only a cancellation answers a key
                refund_next = true;
                amount_text = menu_amount;
            }
            break;
        }
        case kFnSpecialOrderPayment:
        case kFnLayawayPayment:
            // Comes from the cancellation's key: a paid sum of 25 arrives as "25.00" and is read
            // back as a number for the refund.
            if (refund) {
                // Not asked again: the cancellation was allowed.
                StartOrderRefund(context, key_kind, OrderKindName(context, key_kind), ParseAmountText(amount_text));
                done = true;
                break;
            }
            if (!allowed(context, function)) break;
            StartOrderPayment(context, key_kind, OrderKindName(context, key_kind), amount_text);
            done = true;
            break;
        default:
            break;
        }
    }

    // 5. Leaving.
    form.SetStatusPanelText(5, "");
    // Each way out of the loop passes here, Escape and the automatic activation included, so the
    // panel and the selected type do not outlast the browse.
    context.Sale.selectedType = 0;
}

} // namespace reg
