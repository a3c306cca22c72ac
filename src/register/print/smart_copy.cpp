// The smart receipt body (see smart_copy.h).
#include "register/print/smart_copy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/diagnostic_log.h"
#include "register/core/item_prices.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/print/grouped_rows.h"
#include "register/print/print_host.h"
#include "register/print/printer_detail.h"
#include "register/print/printer_output.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Prints the sale as a receipt body in three steps: each line becomes a tab-separated text row,
// the rows are sorted and repeated codes folded together, then the result is walked and handed to
// printer_detail. The rows are the only thing passed between the steps, and the enumerators are
// their column positions, so a change to the columns must be made in the enum and in every row
// format string alike. The line index in a row leads back to the sale line it came from, which is
// why merging keeps the first row's index. The sale itself is only read.
enum Field : std::size_t { Dept, Family, Code, Index, Type, Quantity, Amount, Discount, FieldCount };

// The discount has a fixed place, so a short amount is filled with blanks first. For 12.5 and 1
// the text is "   12.50", eight blanks, then "    1.00".
std::string amount_text(double amount, double discount) {
    std::string text = platform::format_c("%8.2f", amount);
    if (text.size() < 16) text.resize(16, ' ');
    return text + platform::format_c("%8.2f", discount);
}

// Compares as text or as number, so "07" and "7" are the same department. An empty side never
// matches, which keeps an unset deposit department from matching an item without one. The test for
// non-zero stops two different non-numeric texts, which atoi both turns into 0, from counting as
// equal.
bool same_department(std::string_view a, std::string_view b) {
    const std::string left = platform::trim(a);
    const std::string right = platform::trim(b);
    if (left.empty() || right.empty()) return false;
    const int l = std::atoi(left.c_str());
    const int r = std::atoi(right.c_str());
    return left == right || (l != 0 && l == r);
}

} // namespace

std::vector<std::string> BuildSmartCopyRows(RegisterContext& context) {
    std::vector<std::string> rows;
    if (!context.Transaction) return rows;
    PrintHost& host = print_host(context);
    RegisterSettings& settings = context.settings();
    const bool on_sale_discount =
        settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::on_sale_discount)) != 0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    // Declared outside the loop on purpose: a line that is not an item reuses the values of the
    // last item line, so its row sorts next to that item. Before the first item they are empty and
    // the columns are blank.
    std::string dept, family, code;
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        const int type = static_cast<int>(line.integer("type"));
        const double discount = line.real("discount");
        if (!IsItemLineType(type)) {
            // The tag is read from the line's own department field, not from the carried dept. The
            // index still counts the skipped line, so the remaining rows keep their true positions
            // in the sale.
            if (type == 5 && line.stored_text("dept").starts_with('X')) continue;
            // The two empty texts hold the quantity and amount columns open, so the discount stays
            // in its own column when the row is split. The index is zero-filled so that text order
            // follows line order: "002" sorts before "010".
            rows.push_back(platform::format_c("%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%s\t%s\t%.03f", dept.c_str(),
                                     family.c_str(), code.c_str(), i, type, "", "", discount));
            continue;
        }
        LogDiagnostic(context, "print smart copy LP");
        const std::string line_code = line.stored_text("code");
        const std::string utf8_code = platform::cp1252_to_utf8(line_code);
        RecordHandle& items = context.Handles.items;
        // The lookup has to come before the buffer is read, and the view is used only when the
        // lookup answers 1 and a record is there. Lookups take the UTF-8 code, while the rows hold
        // cp1252 text.
        if (!line_code.empty() && host.load_product(utf8_code) == 1 && items.open() &&
            !items.buffer.empty()) {
            const RecordView item = context.layer().view(items.handle, items.buffer);
            dept = std::to_string(static_cast<long>(item.number("DEPT")));
            family =
                item.has_field("FAMILY") ? platform::utf8_to_cp1252(platform::trim(item.text("FAMILY"))) : "";
            // Taking the code from the item record means that lines which were stored with
            // different codes but lead to the same item can still merge.
            code = platform::utf8_to_cp1252(platform::trim(item.text("CODE")));
        } else {
            dept = platform::trim(line.stored_text("dept"));
            family.clear();
            code = line_code;
        }
        const double quantity = line.real("qty");
        double amount = line.real("amount");
        if (on_sale_discount) {
            // The event price is asked for only when no sale price applies. Two pieces with a
            // regular price of 5.00 that were sold for 8.00 get the amount 10.00 here; the
            // discount column stays the line's own.
            if (CurrentSalePrice(context, utf8_code))
                amount = ItemRegularPrice(context, utf8_code) * quantity;
            else if (IsItemInEvent(context, utf8_code))
                amount = ItemPreEventPrice(context, utf8_code) * quantity;
        }
        PrintHost::Department department;
        if (host.FindDepartment(dept, department) && department.hasAccumSr && department.accumSr)
            code += platform::format_c("#%.03d", i);
        rows.push_back(platform::format_c("%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%.03f\t%.03f\t%.03f", dept.c_str(),
                                 family.c_str(), code.c_str(), i, type, quantity, amount, discount));
    }
    return rows;
}

void SortAndMergeSmartCopyRows(std::vector<std::string>& rows) {
    std::stable_sort(rows.begin(), rows.end(), GroupedRowBefore);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto first = SplitGroupedRow<FieldCount>(rows[i]);
        if (!IsItemLineType(std::atoi(first[Type].c_str()))) continue;
        const std::string code = platform::trim(first[Code]);
        // Items without a code are left alone, as otherwise unrelated ones would be added up as
        // one.
        if (code.empty()) continue;
        double quantity = GroupedRowNumber(first[Quantity]);
        double amount = GroupedRowNumber(first[Amount]);
        double discount = GroupedRowNumber(first[Discount]);
        bool merged = false;
        for (std::size_t j = i + 1; j < rows.size();) {
            const auto later = SplitGroupedRow<FieldCount>(rows[j]);
            if (IsItemLineType(std::atoi(later[Type].c_str())) && platform::trim(later[Code]) == code) {
                quantity += GroupedRowNumber(later[Quantity]);
                amount += GroupedRowNumber(later[Amount]);
                discount += GroupedRowNumber(later[Discount]);
                // j is not advanced after the erase, since the next row has moved into its place.
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            } else {
                ++j;
            }
        }
        // The key columns are written back as they were, so the row still fits its sorted
        // position. Rows of 2.000 and 1.000 pieces become one of 3.000.
        if (merged)
            rows[i] = platform::format_c("%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%.03f\t%.03f\t%.03f", first[Dept].c_str(),
                                first[Family].c_str(), first[Code].c_str(), std::atoi(first[Index].c_str()),
                                std::atoi(first[Type].c_str()), quantity, amount, discount);
    }
}

void print_smart_copy(RegisterContext& context, bool copy) {
    const int slot = context.CurrentPrinterSlot;
    if (slot != 0 && slot != context.PrinterSlotRemote && context.Sale.receiptOff) return;
    std::vector<std::string> rows = BuildSmartCopyRows(context);
    SortAndMergeSmartCopyRows(rows);

    PrintHost& host = print_host(context);
    RegisterSettings& settings = context.settings();
    const bool copy_details =
        settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::auto_copies_details)) != 0;
    if (copy && host.AutomaticCopy() && !copy_details) return;
    const std::string deposit_dept = settings.text(
        settings.store_block(), shared::storetag_field(shared::StoreTagField::bottle_deposit_dept));

    std::string previous_dept;
    bool first_item = true;
    for (const std::string& row : rows) {
        const auto fields = SplitGroupedRow<FieldCount>(row);
        const int index = std::atoi(fields[Index].c_str());
        // Rows that are not items print straight from the sale line and leave previous_dept alone,
        // so a note between two items of one department does not bring a second heading.
        if (!IsItemLineType(std::atoi(fields[Type].c_str()))) {
            LogDiagnostic(context, "print smart copy print_detail()");
            printer_detail(context, index);
            continue;
        }
        if (first_item || fields[Dept] != previous_dept) {
            PrintHost::Department department;
            const std::string dept = platform::trim(fields[Dept]);
            // A deposit department gets no heading, yet previous_dept still moves on to it. With
            // departments 3, 9 and 12, where 9 is the deposit department, headings appear for 3
            // and 12, and the lines of 9 run on below those of 3.
            if (host.FindDepartment(dept, department) && !same_department(dept, deposit_dept)) {
                print_double_width_line(context, "");
                print_double_width_line(context, platform::utf8_to_cp1252(department.name));
            }
        }
        first_item = false;
        previous_dept = fields[Dept];
        // "%g" drops the zeros the row format added: 3.000 prints as "3" and 1.250 as "1.25".
        const std::string quantity = platform::format_c("%g", GroupedRowNumber(fields[Quantity]));
        const std::string amount =
            amount_text(GroupedRowNumber(fields[Amount]), GroupedRowNumber(fields[Discount]));
        LogDiagnostic(context, "print smart copy print_detail()");
        printer_detail(context, index, quantity, amount);
    }
}

} // namespace reg
