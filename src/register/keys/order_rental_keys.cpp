// The layaway, special-order, rental and booking functions (order_rental_keys.h).
#include "register/keys/order_rental_keys.h"

#include <string>
#include <utility>

#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/customer_files.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/customers/bookings_search.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/sale/rental_return.h"
#include "register/sale/rentals_info.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Function numbers, compared with `call.function` to tell special orders from layaways.
constexpr int kSpecialOrderCreate = 72;
constexpr int kLayawayMenus = 80;
constexpr int kSpecialMenus = 81;

// A store setting counts as on when its number is anything but 0.
bool store_on(const RegisterContext& context, shared::StoreTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.store_block(), shared::storetag_field(field)) != 0;
}

// The guard of the order functions: the feature's setting off ends silently, offline beeps,
// customer files that fail end silently. With `close_after`, WithCustomerFiles closes the files
// again in offline network mode; without it they stay open.
void guarded_order_work(RegisterContext& context, bool special, bool close_after,
                        const std::function<void()>& work) {
    // Tested before the offline state, so a disabled feature stays silent offline too.
    if (!store_on(context, special ? shared::StoreTagField::support_special_orders
                                   : shared::StoreTagField::support_layaways))
        return;
    if (context.OfflineFlag != 0) {
        RefuseFunction(context);
        return;
    }
    if (close_after) {
        WithCustomerFiles(context, work);
        return;
    }
    // The answer -1 is the one treated as a failure. Nothing here closes the files after `work`,
    // which therefore leaves them open for whatever it started.
    if (OpenCustomerFiles(context) == -1) return;
    work();
}

} // namespace

void OrderFunctionKey(RegisterContext& context, FunctionCall& call) {
    // Function 72 is checked against the special-order setting, and every other number routed here
    // against the layaway setting. The lambda holds references to the arguments, so it must not be
    // kept beyond this call. The entry text is read inside it, once the guard has passed.
    guarded_order_work(context, call.function == kSpecialOrderCreate, true, [&] {
        keys_host(context).SearchTransactions(context, call.function, context.EntryText());
    });
}

void OrderMenuKey(RegisterContext& context, FunctionCall& call) {
    // 80 gives the layaway menu with the files closed afterwards; 81 gives the special-order menu
    // with the files left open.
    const bool layaway = call.function == kLayawayMenus;
    guarded_order_work(context, !layaway, call.function != kSpecialMenus,
                       [&] { keys_host(context).LayawaySpecialMenu(context, layaway, context.EntryText()); });
}

void CurrentRentalsKey(RegisterContext& context, FunctionCall&) {
    // Both refusals come before the transaction is looked at, so the clerk gets the refusal even
    // when no sale is open.
    if (context.OfflineFlag != 0 || !context.RentalsEnabled) {
        RefuseFunction(context);
        return;
    }
    if (!context.Transaction) return;
    // `as_const` gives read access to the header without touching the transaction. A blank
    // customer code ends the key silently, as a missing transaction does.
    const std::string code = platform::trim(std::as_const(*context.Transaction).header().text("custcode"));
    if (code.empty()) return;
    TRentalsInfo::ShowRentals(context, context.prompts().host().MainForm(), code, 0);
}

void RentalReturnKey(RegisterContext& context, FunctionCall&) {
    // The text is copied before the field is cleared; in the other order the form would be opened
    // on an empty entry.
    const std::string entry = context.EntryText();
    context.form().ClearEntryField();
    TRentalReturnForm::ShowRentalReturn(context, entry);
}

void ReserveRentalKey(RegisterContext& context, FunctionCall&) {
    context.ui().information("", kReserveRentalText);
}

void AppointmentsKey(RegisterContext& context, FunctionCall&) {
    // The table comes as a pointer that may be null, so it is tested before it is dereferenced for
    // the search.
    TOrvantaTable* bookings = keys_host(context).BookingsTable(context);
    if (!bookings) {
        context.ui().information("", kBookingsNotOpenText);
        return;
    }
    // The search is handed a local string, and the entry field is not cleared here, unlike in
    // RentalReturnKey.
    std::string entry = context.EntryText();
    BookingsSearch(context, *bookings, "ASSOCIATE", entry);
}

} // namespace reg
