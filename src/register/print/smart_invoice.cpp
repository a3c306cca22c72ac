// The page invoice's grouped body (see page_invoice.h).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "register/core/card_slip_sources.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/print/card_slip.h"
#include "register/print/grouped_rows.h"
#include "register/print/packing_slips.h"
#include "register/print/page_invoice.h"
#include "register/print/print_host.h"
#include "register/print/receipt_support.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using namespace receipt;

namespace {

// Prints the body of a page invoice by department, each group with a bold heading and a closing
// total line. The sale's lines become tab-separated rows whose columns the enumerators number, the
// rows are sorted and merged by code, and PrintSmartInvoice then walks them. Two pieces of state
// run through the printing: the line counter, which goes through the page check and is returned to
// the caller, and the list totals, which are cleared at the start and after each group's total
// line. The row format strings in the build and merge steps must keep the column order of the
// enum.
enum Field : std::size_t { Dept, Family, Code, Index, Type, Quantity, Amount, FieldCount };

} // namespace

// Gives one row per sale line, or none without an open transaction. The amount is the line's own;
// no regular price is put in its place and no discount column is kept, unlike the rows of the
// smart copy.
std::vector<std::string> BuildSmartInvoiceRows(RegisterContext& context) {
    std::vector<std::string> rows;
    if (!context.Transaction) return rows;
    PrintHost& host = print_host(context);
    const shared::TransactionBuffer& sale = *context.Transaction;
    // These outlive each pass so that a line which is not an item takes the department, family and
    // code of the item before it and sorts beside it.
    std::string dept, family, code;
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        const int type = static_cast<int>(line.integer("type"));
        // Both stay empty for lines that are not items, but their columns are still written, so
        // each row splits into the same number of fields.
        std::string quantity, amount;
        if (IsItemLineType(type)) {
            LogDiagnostic(context, "smart invoice LP");
            const std::string line_code = line.stored_text("code");
            RecordHandle& items = context.Handles.items;
            // The record is read only after a lookup that answers 1, with the table open and its
            // buffer filled. In other cases the sale line supplies the department and code, and
            // the family is cleared so that the previous item's does not stick.
            if (!line_code.empty() && host.load_product(platform::cp1252_to_utf8(line_code)) == 1 && items.open() &&
                !items.buffer.empty()) {
                const RecordView item = context.layer().view(items.handle, items.buffer);
                dept = std::to_string(static_cast<long>(item.number("DEPT")));
                family =
                    item.has_field("FAMILY") ? platform::utf8_to_cp1252(platform::trim(item.text("FAMILY"))) : "";
                code = platform::utf8_to_cp1252(platform::trim(item.text("CODE")));
            } else {
                dept = line.stored_text("dept");
                family.clear();
                code = line_code;
            }
            quantity = fmt("%.03f", line.real("qty"));
            amount = fmt("%.03f", line.real("amount"));
        }
        // Tests the department field of the sale line itself, since dept may hold the value
        // carried over from an item.
        if (type == 5 && line.stored_text("dept").starts_with('X')) continue;
        rows.push_back(fmt("%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%s\t%s", dept.c_str(), family.c_str(), code.c_str(), i,
                           type, quantity.c_str(), amount.c_str()));
    }
    return rows;
}

void SortAndMergeSmartInvoiceRows(std::vector<std::string>& rows) {
    std::stable_sort(rows.begin(), rows.end(), GroupedRowBefore);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto first = SplitGroupedRow<FieldCount>(rows[i]);
        if (!IsItemLineType(std::atoi(first[Type].c_str()))) continue;
        // The row format pads the code with blanks on the left to 16 characters. Removing them
        // gives the bare code, and an empty result marks an item that must not be merged.
        const std::string code = platform::trim_left(first[Code]);
        if (code.empty()) continue;
        double quantity = GroupedRowNumber(first[Quantity]);
        double amount = GroupedRowNumber(first[Amount]);
        bool merged = false;
        // Later rows of the same code are added to the first and removed, even when other rows lie
        // between them. After an erase the next row already stands at j, so j moves only when
        // nothing was removed.
        for (std::size_t j = i + 1; j < rows.size();) {
            const auto later = SplitGroupedRow<FieldCount>(rows[j]);
            if (IsItemLineType(std::atoi(later[Type].c_str())) && platform::trim_left(later[Code]) == code) {
                quantity += GroupedRowNumber(later[Quantity]);
                amount += GroupedRowNumber(later[Amount]);
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            } else {
                ++j;
            }
        }
        // The first row's index is kept because the printing step uses it to pick the sale line.
        // Two rows with amounts of 4.500 leave one row with 9.000.
        if (merged)
            rows[i] = fmt("%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%.03f\t%.03f", first[Dept].c_str(), first[Family].c_str(),
                          first[Code].c_str(), std::atoi(first[Index].c_str()), std::atoi(first[Type].c_str()),
                          quantity, amount);
    }
}

int PrintSmartInvoice(RegisterContext& context, int mode, int counter) {
    ClearListTotals(context);
    std::vector<std::string> rows = BuildSmartInvoiceRows(context);
    SortAndMergeSmartInvoiceRows(rows);

    PrintHost& host = print_host(context);
    const int slot = context.CurrentPrinterSlot;
    const std::string deposit_dept = platform::trim(store_text(context, S::bottle_deposit_dept));
    // Item and text lines are left out only when all three hold: this is not the first copy, the
    // card slip asks for no details on copies, and the terminal setting is 0. Headings and total
    // lines are printed either way.
    const bool details = !(mode != copy_kind::First && context.CardSlip.noDetailsOnCopies &&
                           term(context, F::auto_copies_details) == 0);
    // The result must be assigned back to counter at each call, because the page check decides the
    // count to go on with.
    auto check = [&](int lines) { return InvoicePageCheck(context, lines, mode); };
    // The total line of the group that ends, between blank lines.
    std::string group_name;
    // Must run before group_name is given the next department's name, since the total line prints
    // the name of the group that ends. The totals are cleared only after that line has been
    // printed.
    auto close_group = [&] {
        crlf(context);
        counter = check(counter + 1);
        host.print_department_total_line(context, group_name);
        counter = check(counter + 1);
        crlf(context);
        counter = check(counter + 1);
        ClearListTotals(context);
    };

    std::string current;     // the department key as decimal digits
    std::string current_raw; // the key as the record holds it, trimmed
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto fields = SplitGroupedRow<FieldCount>(rows[r]);
        const int index = std::atoi(fields[Index].c_str());
        const int type = std::atoi(fields[Type].c_str());
        const bool item = IsItemLineType(type);
        std::string quantity_text, amount_text;
        if (item) {
            const std::string raw = platform::trim(fields[Dept]);
            const int number = std::atoi(raw.c_str());
            // Going through a number makes " 07" and "7" one key. The key is never empty while
            // current starts out empty, so the first item row always counts as a change of
            // department.
            const std::string key = std::to_string(number);
            current_raw = raw;
            if (key != current) {
                current = key;
                PrintHost::Department department;
                const bool deposit = !deposit_dept.empty() && std::atoi(deposit_dept.c_str()) == number;
                // For a deposit department, or one that is not found, the key changes but no group
                // is closed or opened, so its rows run on in the group before.
                if (host.FindDepartment(key, department) && !deposit) {
                    // At row 0 there is no earlier group to close.
                    if (r != 0) close_group();
                    group_name = platform::utf8_to_cp1252(department.name);
                    crlf(context);
                    reg_printer_control(context, slot, print_code::BoldOn);
                    print_text(context, fmt("   %s", group_name.c_str()));
                    counter = check(counter + 2);
                    reg_printer_control(context, slot, print_code::BoldOff);
                    crlf(context);
                    counter = check(counter + 1);
                    send_pitch_setup(context);
                }
            }
            quantity_text = fmt("%g", GroupedRowNumber(fields[Quantity]));
            amount_text = fmt("%8.2f", GroupedRowNumber(fields[Amount]));
        }
        // Drops text rows that follow an item whose department is "X". The raw text is needed for
        // this, as the numeric key of "X" would be "0". The jump also passes over the page check
        // below.
        if (type == 5 && current_raw == "X") continue;
        if (details) {
            // The merged quantity and amount exist only in the row, while the sale line at index
            // still holds its own figures, so item rows hand both texts over. Other rows print
            // from the sale line alone.
            if (item)
                counter = PrintPageInvoiceLine(context, index, counter, amount_text, quantity_text) - 1;
            else
                counter = PrintPageInvoiceLine(context, index, counter) - 1;
        }
        counter = check(counter);
    }
    // Inside the loop a group is closed only when the next heading comes, so the last one has to
    // be closed here.
    close_group();
    return counter;
}

} // namespace reg
