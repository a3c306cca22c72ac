// Ship-to address, customer notes, postal code and e-mail receipt (see customer_prompts.h).
#include "register/sale/customer_prompts.h"

#include <vector>

#include "platform/text/strings.h"
#include "register/core/customer_tables.h"
#include "register/core/external_programs.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/sale/customer_panels.h"
#include "register/sale/notes_forms.h"
#include "register/sale/order_pick_lists.h"
#include "register/sale/text_lines.h"
#include "register/tables/orvanta_utilities.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Runs the modal forms that attach customer data to the open sale or show it. The ship-to, notes
// and e-mail paths first ask SaleHasCustomer and then search with the trimmed customer code, while
// the postal code needs no customer and ends up as a text line of the sale. An empty or cancelled
// answer ends a prompt without changing the sale.
constexpr std::int64_t kTextLine = 5;
constexpr int kMinimiseWhileRunning = 1;

// Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
// so an accented letter stored in two bytes counts once.
std::size_t character_count(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace

int ChooseShipAddressOf(RegisterContext& context, TTableShipAddr& table, std::string_view customer_code) {
    // The range must be set first, since its count decides whether the form appears: with no
    // addresses the answer is 0 and nothing is shown.
    if (table.SetCodeRange(customer_code) == 0) return 0;
    table.SetDisplayLabels();
    table.SetFieldsReadOnly();
    table.HideCodeField();
    return ChooseShipAddress(context, table);
}

int ChooseShipAddress(RegisterContext& context) {
    if (!SaleHasCustomer(context)) return 0;
    TTableShipAddr table(context.settings());
    if (!OpenShipAddrTable(context, table)) return 0;
    int chosen = 0;
    // The table is closed on both ways out, after a normal choice and before an exception travels
    // on to the caller.
    try {
        chosen = ChooseShipAddressOf(context, table, platform::trim(SaleCustomerCode(context)));
    } catch (...) {
        table.Close();
        throw;
    }
    table.Close();
    return chosen;
}

int AutoShipAddress(RegisterContext& context) {
    const std::int64_t asks =
        context.settings().number(context.settings().terminal_block(),
                                  shared::termtag_field(shared::TermTagField::auto_prompt_ship_to_address));
    return asks != 0 ? ChooseShipAddress(context) : 0;
}

void ShowCustomerNotes(RegisterContext& context) {
    if (!SaleHasCustomer(context)) return;
    TTableCustomer& customers = main_form_tables(context).Customers;
    if (!customers.FindKey(platform::trim(SaleCustomerCode(context)))) return;
    TFormCustomerNotes form(context);
    // The form works on the main form's own Customers table, not on a copy, so the FindKey above
    // has to succeed before the table is bound.
    form.BindCustomer(customers);
    form.ShowModal(context.ui());
}

bool SaleHasPostalCode(const RegisterContext& context) {
    if (!context.Transaction) return false;
    const shared::TransactionBuffer& sale = *context.Transaction;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        // Both tests must hold, so an item line whose department happens to be PTL does not count;
        // the search stops at the first match.
        if (line.integer("type") == kTextLine &&
            platform::upper_text(platform::trim(line.text("dept"))) == "PTL")
            return true;
    }
    return false;
}

void AskPostalCode(RegisterContext& context) {
    TFormPostalCode form(context);
    const std::string answer = form.Execute(false, "");
    if (answer.empty()) return;
    AddCodedTextLine(context, TOrvantaUtils::StandardPostalCode(answer), "Postal Code: ", "PTL");
}

void EmailReceipt(RegisterContext& context) {
    std::string preset;
    if (SaleHasCustomer(context)) {
        TTableCustomer& customers = main_form_tables(context).Customers;
        if (customers.FindKey(platform::trim(SaleCustomerCode(context)))) {
            // Without a customer, a customer record or an EMAIL field the preset stays empty and
            // the form still opens.
            if (platform::data::Field* email = customers.FindField("EMAIL")) preset = email->AsString();
        }
    }
    TFormPostalCode form(context);
    const std::string address = form.Execute(true, preset);
    // The limit is in characters, so 80 two-byte letters (160 bytes) still pass; an address that
    // is too long ends the function without a message.
    if (address.empty() || character_count(address) > kEmailAddressMaxChars) return;
    const std::vector<std::string> arguments{address, SaleRegisterNumber(context), "/Q"};
    RunProgramWait(context, kEmailSenderProgram, arguments, kMinimiseWhileRunning, false);
}

} // namespace reg
