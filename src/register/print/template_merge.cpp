// Bracket-field merge of text templates.
#include "register/print/template_merge.h"

#include <exception>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/print/code_template.h"
#include "register/print/shuttle_tickets.h"
#include "register/print/text_file_print.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace {

using shared::SysTagField;

// Template files are cp1252 bytes; the register's texts are UTF-8.
std::string printable(std::string_view utf8) {
    // After conversion one byte is one character, which lets the field widths below be counted in
    // bytes.
    return platform::utf8_to_cp1252(utf8);
}

// Resizing does both jobs: "2" at width 5 gains four blanks, and a longer value loses its end.
std::string fitted(std::string value, std::size_t width) {
    value.resize(width, ' ');
    return value;
}

// The text is returned as stored. Callers that put it into a template convert it with printable,
// while the data directory path is used unconverted.
std::string system_text(RegisterContext& context, SysTagField field) {
    return context.settings().text(context.settings().system_block(), shared::systag_field(field));
}

// Without a current sale the text is empty, so its field prints as blanks. The numeric version
// below gives 0 instead, which prints as "0".
std::string header_text(const RegisterContext& context, std::string_view name) {
    return context.Transaction ? context.Transaction->header().text(name) : std::string();
}

std::int64_t header_number(const RegisterContext& context, std::string_view name) {
    return context.Transaction ? context.Transaction->header().integer(name) : 0;
}

// Address line k (0..3) of the customer record loaded for the sale; empty without one.
std::string customer_address(RegisterContext& context, int k) {
    const RecordHandle& file = context.Handles.customer;
    if (!context.Sale.customerLoaded || !file.open() || file.buffer.empty()) return {};
    // A failure to read the record counts as no address and is not logged, so the field prints
    // blank and the merge goes on.
    try {
        BpRecord& buffer = context.Handles.customer.buffer;
        const RecordView view(context.layer(), file.handle, buffer);
        // The count check keeps k inside the field's repeats when a file holds fewer than four
        // address lines.
        if (!view.has_field("ADDRESS") || view.field("ADDRESS").count <= k) return {};
        return view.text("ADDRESS", k);
    } catch (const std::exception&) {
        return {};
    }
}

// The item table on the code's item; false when it is not found or cannot be read.
bool find_item(RegisterContext& context, std::string_view code) {
    try {
        return main_form_tables(context).Items.FindCode(platform::trim(code));
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("template item look-up except: ") + e.what());
        return false;
    }
}

// The nearest item line at or before the index whose item is found (the item table on it).
int nearest_item_line(RegisterContext& context, int line_index) {
    try {
        return FindItemLineBackward(context, main_form_tables(context).Items, line_index);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("template item look-up except: ") + e.what());
        return -1;
    }
}

// Reads the table's current record, so a successful search must come first. A field the table
// lacks gives an empty text.
std::string item_text(RegisterContext& context, const char* field) {
    TTablePlu& items = main_form_tables(context).Items;
    return items.HasField(field) ? items.FieldByName(field).AsString() : std::string();
}

bool line_in_sale(const RegisterContext& context, int line_index) {
    return context.Transaction && line_index >= 0 && line_index < context.Transaction->line_count();
}

} // namespace

// The brackets become blanks instead of being removed, so the result's length is the field's full
// width: "Date: [date]" gives " date ", 6 characters. ResolveTemplateField relies on that length.
std::string ExtractTemplateField(std::string_view line) {
    const std::size_t open = line.find('[');
    if (open == std::string_view::npos) return {};
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos) return {};
    std::string field(line.substr(open, close - open + 1));
    field.front() = ' ';
    field.back() = ' ';
    return field;
}

// The value starts as the field's own text, and a branch replaces it only when it has something to
// print. Unknown names and failed look-ups therefore print their name with blanks for brackets,
// which also stops the next merge pass from finding the same field again.
std::string ResolveTemplateField(RegisterContext& context, std::string_view field, std::string_view item_code,
                                 std::string_view barcode_data, int line_index) {
    const std::string name = platform::lower_cp1252(platform::trim(field));
    // The look-up runs before the name is known, because the description branch reads the record
    // it leaves the item table on. An empty code skips it and counts as not found.
    const bool item_found = !item_code.empty() && find_item(context, item_code);
    std::string value(field);

    if (name == "date") {
        value = platform::format_date_time("mmm dd/yyyy", context.clock().now());
    } else if (name == "time") {
        value = platform::format_date_time("hh:nn am/pm", context.clock().now());
    } else if (name == "posnum") {
        value = printable(header_text(context, "posnum"));
    } else if (name == "custcode") {
        value = printable(header_text(context, "custcode"));
    } else if (name == "customername") {
        value = printable(header_text(context, "custname"));
    } else if (name == "storename") {
        value = printable(system_text(context, SysTagField::company_name));
    } else if (name == "storeaddress1") {
        value = printable(system_text(context, SysTagField::address1));
    } else if (name == "storeaddress2") {
        value = printable(system_text(context, SysTagField::address2));
    } else if (name == "storeaddress3") {
        value = printable(system_text(context, SysTagField::address3));
    } else if (name == "storeaddress4") {
        // "customeraddress" has 15 characters, so the digit stands at index 15. For
        // "customeraddress3", '3' - '1' gives 2, the zero-based number of the third address line.
        value = printable(system_text(context, SysTagField::address4));
    } else if (name.size() == 16 && name.starts_with("customeraddress") && name[15] >= '1' &&
               name[15] <= '4') {
        value = printable(customer_address(context, name[15] - '1'));
    } else if (name == "store#") {
        value = std::to_string(header_number(context, "store"));
    } else if (name == "clerk") {
        value = std::to_string(header_number(context, "clerk"));
    } else if (name == "description") {
        if (item_found) value = printable(item_text(context, "desc"));
    } else if (name == "barcode") {
        if (item_found) {
            try {
                value = BuildBarcodeText(context, kBarcodeTemplateFile, barcode_data);
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("barcode failure: ") + e.what());
            }
        }
    } else if (name == "ticketqty" || name == "qty") {
        // An index outside the sale, or no sale at all, leaves the field's own text in place.
        if (line_in_sale(context, line_index)) {
            const double quantity = context.Transaction->line(line_index).real("qty");
            // A quantity of 1.25 prints as "1.25" for qty and as "1" for ticketqty, which has no
            // decimals.
            value =
                name == "qty" ? platform::float_to_str(quantity) : platform::format_bo("%.0f", {quantity});
        }
    } else if (name == "price" || name == "amount" || name == "desc2") {
        // This search moves the item table off the record found for item_code. Price and desc2
        // therefore belong to the sale line's item, while the amount comes from the line itself
        // and so can differ from the item's price.
        const int line = nearest_item_line(context, line_index);
        if (line >= 0) {
            if (name == "price")
                value = platform::format_bo("%.2f",
                                            {main_form_tables(context).Items.FieldByName("price").AsFloat()});
            else if (name == "amount")
                value = platform::format_bo("%.2f", {context.Transaction->line(line).real("amount")});
            else
                value = printable(item_text(context, "desc2"));
        }
    } else if (name == "origin") {
        // Origin and destination do not depend on item_found. Whatever the call returns replaces
        // the field's text, so an empty result prints as blanks.
        value = printable(TicketOriginOfItem(context, item_code));
    } else if (name == "dest") {
        value = printable(TicketDestinationOfItem(context, item_code));
    }
    // Every branch ends here, so no value can shift the text after its field. A template must make
    // fields wide enough: "[date]" is 6 wide and keeps just the month and day of the 11-character
    // date.
    return fitted(std::move(value), field.size());
}

// The line never changes length, since characters are overwritten in place. A value shorter than
// the field leaves the rest standing: "2" over "[qty]" gives "2qty]". ResolveTemplateField pads
// its values to full width, so both brackets are overwritten.
std::string FillTemplateField(std::string_view line, std::string_view value) {
    std::string out(line);
    if (value.empty()) return out;
    const std::size_t open = out.find('[');
    if (open == std::string::npos) return out;
    const std::size_t close = out.find(']', open + 1);
    if (close == std::string::npos) return out;
    for (std::size_t i = 0, at = open; i < value.size() && at < out.size(); ++i, ++at) {
        out[at] = value[i];
        if (at == close) break;
    }
    return out;
}

// A result of 0 can mean a missing template, an empty one or a failure, which is logged.
int PrintMergedTemplate(RegisterContext& context, std::string_view template_path) {
    if (!platform::fs::file_exists(template_path)) return 0;
    const std::string merged =
        path_join(system_text(context, SysTagField::alternate_data_directory), kMergedTemplateFile);
    try {
        std::vector<std::string> lines = platform::split_text_lines(platform::fs::read_file(template_path));
        // Each pass fills the first remaining field of every line, so a line with three fields is
        // finished after three passes and skipped in the other two. A sixth field on a line would
        // print with its brackets.
        for (int pass = 0; pass < kMergePasses; ++pass) {
            for (std::string& line : lines) {
                const std::string field = ExtractTemplateField(line);
                if (field.empty()) continue;
                line = FillTemplateField(line, ResolveTemplateField(context, field, "", "", 0));
            }
        }
        // A merged file left from an earlier run is removed before the new one is written.
        if (platform::fs::file_exists(merged)) platform::fs::remove_file(merged);
        platform::fs::write_file(merged, platform::join_text_lines(lines));
        print_text_file(context, context.CurrentPrinterStream, 0.0, false, kMergedTemplateFile);
        // The merged file is needed only for the print just made. The handler below removes it
        // too, so a failed print does not leave it behind, and a deletion that fails is handled
        // through OnFailure::Report.
        platform::fs::remove_file(merged, platform::fs::OnFailure::Report);
        return static_cast<int>(lines.size());
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("PrintMergedTemplate except: ") + e.what());
        platform::fs::remove_file(merged, platform::fs::OnFailure::Report);
        return 0;
    }
}

} // namespace reg
