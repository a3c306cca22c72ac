// The page invoice (see page_invoice.h).
#include "register/print/page_invoice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/client_switches.h"
#include "register/core/diagnostic_log.h"
#include "register/core/discount_label.h"
#include "register/core/form_predicates.h"
#include "register/core/item_prices.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/sale_text.h"
#include "register/core/survey.h"
#include "register/core/tax_model.h"
#include "register/data/data_context.h"
#include "register/devices/cash_drawer.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/print/card_slip.h"
#include "register/print/detail_lines.h"
#include "register/print/gift_receipt_lines.h"
#include "register/print/print_host.h"
#include "register/print/receipt_support.h"
#include "register/print/text_file_print.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using namespace receipt;

namespace {

constexpr int kPageColumns = 80;
// Dashes and title together fill 78 columns. The two blanks around the title bring the line to the
// 80 of kPageColumns.
constexpr int kTitleColumns = 78;
// One column wider than the 30 the plain detail line prints of a description, so a mark ending at
// column 30 is never cut by that format.
constexpr int kOverlayWidth = 31;
constexpr int kOverlayMarkEnd = 30; // column (1-based) of the mark's last character
constexpr int kSubtotalDiscountLine = 4;
constexpr int kTextLine = 5;

// A language text, or its built-in default when the block has none.
std::string lang_or(const RegisterContext& context, std::size_t offset, const char* fallback) {
    std::string text = lang(context, offset);
    return text.empty() ? std::string(fallback) : text;
}

// A column text read as a number: its leading number, 0 when it holds none.
double text_number(std::string_view text) {
    // The copy gives strtod the terminating zero a string_view need not have. Reading skips
    // leading blanks and stops at the first character that does not belong to a number, so "
    // 5.00" gives 5, "3 for 5.00" gives 3 and an empty text gives 0.
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// The receipt is switched off and the slot is neither 0 nor the remote slot.
bool receipt_off_here(const RegisterContext& context) {
    // Slot 0 and the remote slot keep printing with the receipt switched off. PrintPageInvoice and
    // PrintPageInvoiceHeader both ask this before they print.
    const int slot = context.CurrentPrinterSlot;
    return context.Sale.receiptOff && slot != 0 && slot != context.PrinterSlotRemote;
}

// CR/LF on the current slot, counted.
void feed(RegisterContext& context, int& counter, int count = 1) {
    // The counter is the caller's running line position on the page, which the page checks compare
    // with the page length. Line ends sent with crlf directly do not move it. A count of zero or
    // less prints nothing.
    for (int i = 0; i < count; ++i) {
        crlf(context);
        ++counter;
    }
}

void end_page(RegisterContext& context) {
    reg_printer_control(context, context.CurrentPrinterSlot,
                        term(context, F::auto_cutter) != 0 ? print_code::Cutter : print_code::FormFeed);
}

// "%15.15s :%10.2f" after 53 blanks; the wide form "%25.25s :%10.2f" after 43; the full form
// "%68.68s :%10.2f". All end at column 80.
void total_line(RegisterContext& context, const std::string& label, double amount) {
    print_spaces(context, 53);
    // The label is cut to 15 characters but the amount is not: up to 9999999.99 it fits its 10
    // columns, and a longer one pushes past column 80.
    print_text(context, fmt("%15.15s :%10.2f", label.c_str(), amount));
}
void wide_total_line(RegisterContext& context, const std::string& label, double amount) {
    print_spaces(context, 43);
    print_text(context, fmt("%25.25s :%10.2f", label.c_str(), amount));
}
void full_total_line(RegisterContext& context, const std::string& label, double amount) {
    print_text(context, fmt("%68.68s :%10.2f", label.c_str(), amount));
}
void separator(RegisterContext& context) {
    // The ten dashes stand in columns 71 to 80, right above the amounts of the total lines.
    print_spaces(context, 70);
    print_text(context, "----------");
}

// The result is used as an index into the tax rate arrays, so it is forced into 1 to kTaxCodes. A
// blank or non-numeric text reads as 0 and becomes code 1.
int tax_code_of(const shared::ConstSaleFields& line) {
    const int code = std::atoi(line.stored_text("tax").c_str());
    return std::clamp(code, 1, kTaxCodes);
}

std::string logo_path(const RegisterContext& context) {
    return context.data().local_file("LOGO.PRN");
}

// The title of the transaction type (header byte 25).
std::string title_of(const RegisterContext& context, int type, int mode) {
    // Pairs of transaction type and offset in the language block. Type 0 is handled apart because
    // its title also depends on the print mode. A type that is not listed gets an empty title, and
    // the header then prints just dashes around two blanks.
    static constexpr std::pair<int, std::size_t> titles[] = {
        {1, 4290},  {2, 733},   {3, 941},   {6, 1097},  {7, 1201},  {8, 1242},  {9, 1294},
        {10, 785},  {11, 889},  {12, 837},  {13, 993},  {14, 1045}, {15, 1149}, {18, 3764},
        {20, 4034}, {21, 4045}, {22, 4056}, {23, 4104}, {25, 5485}, {26, 4301}, {27, 4312},
        {28, 4323}, {32, 5080}, {33, 5132}, {34, 5184}, {35, 5236}};
    if (type == 0) return mode == copy_kind::Quotation ? std::string(kQuotationTitle) : lang(context, invoice_text::SaleTitle);
    for (const auto& [t, offset] : titles)
        if (t == type) return lang(context, offset);
    return {};
}

// The customer table on the sale's customer, after loading it when no customer is loaded;
// null when there is none.
TTableCustomer* invoice_customer(RegisterContext& context, const std::string& code) {
    if (code.empty()) return nullptr;
    // A failure here must not stop the invoice: it is logged and the null result makes the header
    // print blank address lines. The pointer returned is the shared customer table standing on the
    // found record, not a copy, so its fields have to be read before another lookup moves it.
    try {
        if (!context.Sale.customerLoaded) print_host(context)._load_customer();
        TTableCustomer& customers = main_form_tables(context).Customers;
        return customers.FindKey(code) ? &customers : nullptr;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("invoice customer except: ") + e.what());
        return nullptr;
    }
}

std::string customer_field(TTableCustomer& customers, const std::string& name) {
    // A column the table does not have and a null value both come out as empty text, so the caller
    // needs no test of its own.
    const auto* field = customers.FindField(name);
    return field != nullptr && !field->IsNull() ? field->AsString() : std::string();
}

// The item table's bottle_dep of the code; 0 when the item is not found.
double item_deposit_rate(RegisterContext& context, const std::string& code) {
    // The sale line holds the code in code page 1252 while the table is searched in UTF-8, hence
    // the conversion. An exception counts as no deposit and is not logged.
    try {
        TTablePlu& items = main_form_tables(context).Items;
        if (!items.FindKey(platform::cp1252_to_utf8(code))) return 0.0;
        const auto& field = items.FieldByName("bottle_dep");
        return field.IsNull() ? 0.0 : field.AsFloat();
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::string record_bytes(const RecordView& view, std::string_view name) {
    // Record texts are UTF-8 and the printed texts code page 1252. This is the way back, the
    // counterpart of the cp1252_to_utf8 calls made before a search.
    return platform::utf8_to_cp1252(view.text(name));
}

// Reads the item record of the code into the item file's buffer; true when found.
bool read_item_record(RegisterContext& context, const std::string& code) {
    // The shared item buffer is overwritten, so whatever record it held is gone after this call.
    // It is cleared first so that the search starts from the code alone. An unopened file or an
    // empty buffer gives false and leaves things untouched.
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return false;
    BpLayer& layer = context.layer();
    layer.bp_clear_record(items.handle, items.buffer);
    layer.view(items.handle, items.buffer).set_text("CODE", platform::cp1252_to_utf8(code));
    return layer.bp_seek(items.handle, items.buffer) == 1;
}

// The kit components of the line's item (its KITPRINT set), each counted once, and a blank
// line after them; the line's item record is read again at the end.
void print_kit_components(RegisterContext& context, const std::string& code, double quantity, int& counter) {
    RecordHandle& items = context.Handles.items;
    RecordHandle& kits = context.Handles.kitDets;
    if (!read_item_record(context, code)) return;
    BpLayer& layer = context.layer();
    {
        // KITPRINT is read before the loop because the loop loads the components into this same
        // item buffer. A file without the field counts as a kit that is not to be printed.
        const RecordView item = layer.view(items.handle, items.buffer);
        if (!item.has_field("KITPRINT") || item.number("KITPRINT") == 0) return;
    }
    if (!kits.open() || kits.buffer.empty()) return;
    if (const int tag = layer.bp_tag_index(kits.handle, "KITCODE"); tag >= 0) layer.bp_select_index(kits.handle, tag);
    layer.bp_clear_record(kits.handle, kits.buffer);
    RecordView kit = layer.view(kits.handle, kits.buffer);
    kit.set_text("KITCODE", platform::cp1252_to_utf8(code));
    // The code is read back from the record instead of compared directly, so that it has the same
    // form the file gives the stored codes, such as any cut to the field's length.
    const std::string wanted = platform::trim_right(record_bytes(kit, "KITCODE"));
    int printed = 0;
    // The near search lands on the first record at the wanted place in the KITCODE order, and the
    // loop walks on until the code changes or the file ends. The view kit lies over the buffer
    // that bp_next refills, so it shows the new record each time round.
    for (int found = layer.bp_seek_near(kits.handle, kits.buffer); found == 1;
         found = layer.bp_next(kits.handle, kits.buffer)) {
        if (layer.bp_last_status() == kBpAtEnd) break;
        if (platform::trim_right(record_bytes(kit, "KITCODE")) != wanted) break;
        const std::string part = record_bytes(kit, "CODE");
        // The component's quantity per kit times the kits sold: a QTY of 2 on a line of 3 prints
        // 6. The format shows whole numbers.
        const double count = kit.number("QTY") * quantity;
        // A component found in the item file prints its description. One that is not found still
        // gets a line, with its code instead.
        if (read_item_record(context, part))
            print_text(context, fmt("%16s %6.0f %-30.30s", "", count,
                                    record_bytes(layer.view(items.handle, items.buffer), "DESC").c_str()));
        else
            print_text(context, fmt("%16s %6.0f %-16.16s", "", count, part.c_str()));
        feed(context, counter);
        ++printed;
    }
    if (printed > 0) feed(context, counter);
    // The loop left the item buffer on the last component looked up, so the sold item is loaded
    // again for code that reads the buffer afterwards.
    read_item_record(context, code);
}

} // namespace

// The mark overwrites the end of the text instead of being added to it. With a mark of two
// characters start is 28, so it fills columns 29 and 30, and a 30-character description loses its
// last two. A shorter text is padded to 31 first, while a longer one keeps its length.
std::string OverlayRight(std::string_view text, std::string_view mark) {
    std::string out(text);
    if (out.size() < static_cast<std::size_t>(kOverlayWidth)) out.resize(kOverlayWidth, ' ');
    if (mark.empty()) return out;
    // A mark longer than 30 characters would start before the text, so it starts at 0, and the
    // loop below cuts it at the overlay width.
    const int start = std::max(kOverlayMarkEnd - static_cast<int>(mark.size()), 0);
    for (std::size_t i = 0; i < mark.size() && start + static_cast<int>(i) < kOverlayWidth; ++i)
        out[static_cast<std::size_t>(start) + i] = mark[i];
    return out;
}

std::string TaxMarkOfLine(RegisterContext& context, int index) {
    if (!context.Transaction) return {};
    // The const view picks the read-only form of line(), as elsewhere in this file where the sale
    // is just read.
    return SaleLineTaxMark(context, std::as_const(*context.Transaction).line(index));
}

// To be called before a line is printed, with the result taken as the new counter. While there is
// room the counter comes back unchanged. Otherwise the page is ended, a new one is started and the
// lines already used on it are returned.
int InvoicePageCheck(RegisterContext& context, int counter, int mode) {
    const int text_page = static_cast<int>(term(context, F::si_text_page_len));
    // A text page length of 60 gives a limit of 59, so counter 58 still prints on this page and 59
    // starts the next. When that length is 0, si_page_len is the limit as it stands.
    const int limit = text_page != 0 ? text_page - 1 : static_cast<int>(term(context, F::si_page_len));
    // Without a page length there are no page breaks.
    if (counter < limit || limit <= 0) return counter;
    end_page(context);
    counter = 0;
    const int top = static_cast<int>(term(context, F::si_top_feeds));
    if (context.CurrentPrinterSlot != 0 && !context.Sale.receiptOff && top != 0) feed(context, counter, top);
    // Following pages repeat the whole heading, and its lines count towards the new page. A
    // non-zero nbliquor_format leaves the heading off them.
    if (term(context, F::nbliquor_format) == 0) counter += PrintPageInvoiceHeader(context, mode);
    return counter;
}

// The page check for the contract text. Unlike InvoicePageCheck it feeds the rest of the page
// before ending it and prints no heading on the next one, so the returned counter holds just the
// top feeds.
int TrailerPageCheck(RegisterContext& context, int counter) {
    const int text_page = static_cast<int>(term(context, F::si_text_page_len));
    const int page = static_cast<int>(term(context, F::si_page_len));
    // Without a text page length the last five lines of the page stay free: a page of 66 breaks at
    // counter 61, and the 5 lines left are then fed. The max below covers a counter that is
    // already past the page length.
    const int limit = text_page != 0 ? text_page - 1 : page - 5;
    if (counter < limit || limit <= 0) return counter;
    crlf(context, std::max(page - counter, 0));
    end_page(context);
    int top = 0;
    if (context.CurrentPrinterSlot != 0 && !context.Sale.receiptOff) {
        top = static_cast<int>(term(context, F::si_top_feeds));
        crlf(context, top);
    }
    return top;
}

// The count of lines is built in n from 0 and returned. PrintPageInvoice starts its counter with
// it and InvoicePageCheck adds it after a page break, so a line added here must go through feed to
// keep the page breaks in place.
int PrintPageInvoiceHeader(RegisterContext& context, int mode) {
    if (receipt_off_here(context) || !context.Transaction) return 0;
    int n = 0;
    const int slot = context.CurrentPrinterSlot;
    // The logo is optional: the file's presence decides both whether it is sent and how many blank
    // lines stand in its place further down.
    const bool logo = platform::fs::file_exists(logo_path(context));

    // Top of the page and the logo.
    if (slot != 0) {
        // Slot 0 gets neither the top feeds nor the logo, just three blank lines. Elsewhere the
        // logo file is sent as it is and adds nothing to the count.
        feed(context, n, static_cast<int>(term(context, F::si_top_feeds)));
        if (logo)
            print_text(context, platform::fs::read_file(logo_path(context)));
        else
            feed(context, n, 3);
    } else {
        feed(context, n, 3);
    }

    // Copy marker.
    if (mode == copy_kind::Reprint || mode == copy_kind::RemoteReprint) {
        print_spaces(context, 45);
        // Cashier number 99 adds the supervisor marker before the copy marker. For other cashiers
        // the same 15 columns stay blank, so the copy marker does not move.
        const std::string supervisor = context.Cashier == 99 ? lang(context, invoice_text::SupervisorMarker) : "";
        print_text(context,
                   fmt("%-15.15s  %15.15s", supervisor.c_str(), lang(context, invoice_text::CopyMarker).c_str()));
    }
    // Outside the condition, so an original has a blank line where a copy has its marker and the
    // height stays the same.
    feed(context, n);

    // Company block.
    const std::string company[5] = {
        system_text(context, shared::SysTagField::company_name), system_text(context, shared::SysTagField::address1),
        system_text(context, shared::SysTagField::address2), system_text(context, shared::SysTagField::address3),
        system_text(context, shared::SysTagField::address4)};
    const std::int64_t return_address = term(context, F::return_address);
    if (return_address == 1) {
        // The setting is a column counted from 1 and becomes a number of blanks: column 5 gives 4.
        // Settings 0 and 1 both start at the left edge.
        const int indent = std::max(static_cast<int>(term(context, F::return_address_column)) - 1, 0);
        for (const std::string& text : company) {
            print_text(context, fmt("%*s%-60s", indent, "", text.c_str()));
            feed(context, n);
        }
    } else if (return_address == 2) {
        for (const std::string& text : company) {
            const std::string trimmed = platform::trim_right(text);
            // Trailing blanks are trimmed first or they would pull the text to the left. A
            // 20-character line gets (76 - 20) / 2 = 28 blanks.
            print_spaces(context, (76 - static_cast<int>(trimmed.size())) / 2);
            print_text(context, trimmed);
            feed(context, n);
        }
    } else {
        crlf(context, logo ? 1 : 5);
    }

    // Information line between rules.
    const std::string rule(static_cast<std::size_t>(kPageColumns), '=');
    print_text(context, rule);
    feed(context, n);
    const auto header = std::as_const(*context.Transaction).header();
    std::string date;
    // With an option off its text stays empty. The time still takes its 8 columns in the line
    // below, while the date's place closes up.
    if (context.Options.PanelReceipt.ShowDate)
        format_date(context.data(), date, daynum_to_packed(static_cast<int>(header.integer("date"))), 7);
    std::string time;
    if (context.Options.PanelReceipt.ShowTime) {
        // On a first print PrintPageInvoice has just put the current time into the sale's header,
        // so it must do that before calling here. A copy shows the time stored with the sale.
        const platform::TimeParts parts = platform::decode_time(header.time("time"));
        time = fmt("%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
    }
    print_text(context, fmt("%.8s:%-.6s %.8s:%-.10s %8s:%-.10s %s %-8.8s %-3i",
                            lang(context, invoice_text::TransactionLabel).c_str(), header.stored_text("posnum").c_str(),
                            lang(context, invoice_text::ClerkLabel).c_str(), context.ClerkName.c_str(),
                            lang(context, invoice_text::CashierLabel).c_str(), context.CashierName.c_str(),
                            date.c_str(), time.c_str(), static_cast<int>(header.integer("terminal"))));
    feed(context, n);
    print_text(context, rule);
    feed(context, n);

    // Customer block.
    const int indent = std::max(static_cast<int>(term(context, F::mailing_address_column)) - 1, 0);
    print_text(context, fmt("%*s%s", indent, "", header.stored_text("custname").c_str()));
    feed(context, n);
    // The trimmed code is used for the search and for the test whether there is a customer. The
    // customer line further down prints the stored text.
    const std::string code = platform::trim(header.stored_text("custcode"));
    TTableCustomer* customer = invoice_customer(context, code);
    // The address takes four lines even without a customer or with empty fields, so the parts
    // below stand at the same height on each invoice, as preprinted or folded paper needs.
    for (int i = 0; i < 4; ++i) {
        const std::string address =
            customer != nullptr ? customer_field(*customer, fmt("address%02d", i)) : std::string();
        print_text(context, fmt("%*s%-35.35s", indent, "", address.c_str()));
        feed(context, n);
    }
    if (customer != nullptr)
        print_text(context, fmt("%*s%-35.35s", indent, "", customer_field(*customer, "phone").c_str()));
    // The first of these feeds ends the phone line, which has none of its own. Without a customer
    // the same three lines are fed.
    feed(context, n, 3);

    // Customer code.
    if (!code.empty()) {
        print_spaces(context, 47);
        print_text(context, fmt(" %.15s: %-15.15s", lang(context, invoice_text::CustomerCode).c_str(),
                                header.stored_text("custcode").c_str()));
    }
    feed(context, n);

    // Title between dashes.
    const std::string title = title_of(context, static_cast<int>(header.integer("type")), mode);
    const int length = static_cast<int>(title.size());
    // A title of 7 characters gets 35 dashes on the left and 78 - 7 - 35 = 36 on the right, so an
    // odd remainder goes right. With the title and two blanks that makes 80. A title over 78
    // characters gets no dashes.
    const int left = std::max((kTitleColumns - length) / 2, 0);
    const int right = std::max(kTitleColumns - length - left, 0);
    print_text(context, std::string(static_cast<std::size_t>(left), '-') + ' ' + title + ' ' +
                            std::string(static_cast<std::size_t>(right), '-'));
    feed(context, n);

    // Column headings.
    const std::string headings = lang(context, invoice_text::Headings);
    // Two heading rows are printed when the language text is divided by "|" and the unit-size
    // layout is on. Otherwise two heading texts of 40 columns each make up one row.
    if (headings.find('|') != std::string::npos && term(context, F::print_unit_size) != 0) {
        std::vector<std::string> top, bottom;
        print_host(context).split_column_headings(context, top, bottom);
        // The row below reads entries 0 to 7, so both lists are filled up to at least 10 with
        // blanks. Without this a heading text with fewer parts would be read past its end.
        top.resize(std::max<std::size_t>(top.size(), 10), " ");
        bottom.resize(std::max<std::size_t>(bottom.size(), 10), " ");
        const int w1 = context.ProductCodeLength;
        // Code and description share 27 columns: a code length of 13 leaves 14 for the
        // description. The detail line splits them the same way, so both places must change
        // together. The result relies on ProductCodeLength staying below 27.
        const int w2 = 27 - w1;
        auto row = [&](const std::vector<std::string>& h) {
            return fmt("%-*.*s %-*.*s %-10.10s %4.4s %8.8s %8.8s %8.8s %8.8s", w1, w1, h[0].c_str(), w2, w2,
                       h[1].c_str(), h[2].c_str(), h[3].c_str(), h[4].c_str(), h[5].c_str(), h[6].c_str(),
                       h[7].c_str());
        };
        print_text(context, row(top));
        feed(context, n);
        print_text(context, row(bottom));
    } else {
        print_text(context, fmt("%-40.40s%-40.40s", headings.c_str(),
                                lang(context, invoice_text::SecondHeadings).c_str()));
    }
    feed(context, n, 2);
    return n;
}

// Prints a sale line by its type and returns the new counter. The page check is the caller's task.
// A given extension or quantity text replaces the one worked out from the line, and the later sums
// are made from that text. Lines that are not shown return the counter unchanged.
int PrintPageInvoiceLine(RegisterContext& context, int index, int counter, std::optional<std::string_view> extension,
                         std::optional<std::string_view> quantity) {
    if (!context.Transaction) return counter;
    const auto line = std::as_const(*context.Transaction).line(index);
    const bool gift = context.Sale.giftReceipt;
    const int type = static_cast<int>(line.integer("type"));
    const std::string code = line.stored_text("code");
    const std::string desc = line.stored_text("desc");
    const std::string tag = line.stored_text("dept");
    const double amount = line.real("amount");

    if (type == kSubtotalDiscountLine) {
        // The amount would give the prices away on a gift receipt, so the line is left out there.
        if (gift) return counter;
        print_text(context, fmt("%-16.16s %-30.30s %*s %10.2f", code.c_str(), desc.c_str(), 21, "", amount));
        feed(context, counter);
        return counter;
    }
    if (!IsItemLineType(type)) {
        // Text lines tagged X, C, T or P are not part of the body. Those tagged P are printed by
        // print_invoice_totals as earlier payments. The empty test comes first because tag[0] of
        // an empty tag is the zero character, which strchr would find.
        if (!tag.empty() && std::strchr("XCTP", tag[0]) != nullptr) return counter;
        if (amount == 0.0 || gift)
            print_text(context, fmt("%*s %-30.30s", 16, "", desc.c_str()));
        else
            print_text(context, fmt("%*s %-30.30s %*s %10.2f", 16, "", desc.c_str(), 21, "", amount));
        ++counter;
        feed(context, counter);
        return counter;
    }

    // An item line.
    const int tax_code = tax_code_of(line);
    const std::string deposit_dept = platform::trim(store_text(context, S::bottle_deposit_dept));
    // Lines of the store's bottle deposit department are left out of the body. A blank department
    // is excluded from the comparison, since with no deposit department set it would match and
    // hide the line.
    if (!platform::trim(tag).empty() && platform::trim(tag) == deposit_dept) return counter;
    const double qty = line.real("qty");
    const double price = line.real("price");
    const double split = line.real("saleqty");
    const int kind = static_cast<int>(line.integer("disctype"));
    const double unit_deposit = line.real("hashprice");
    const auto measure = static_cast<std::uint8_t>(line.integer("scale_uom"));
    // Bits 0x80 and 0x10 are taken off to get the unit code: 0x91 becomes 1. The manual weight
    // test below needs the full value, so measure is kept.
    const auto unit_code = static_cast<std::uint8_t>(measure & ~0x90);
    const std::string utf8_code = platform::cp1252_to_utf8(code);

    std::string q = FormatQuantityPrice(context, unit_code, qty);
    // A line with a split quantity shows its price as quantity, word and price, such as "3 for
    // 5.00". Other lines show the bare price.
    std::string p = split != 0.0 ? fmt("%s %s %s", FormatQuantityPrice(context, unit_code, split).c_str(),
                                       lang_or(context, detail_text::For, "for").c_str(),
                                       format_amount(price, 2).c_str())
                                 : format_amount(price, 2);
    // A discounted line shows its value before the discount, because the discount follows on a
    // line of its own. At price 10.00, quantity 2 and amount 18.00 this is 20.00, and the discount
    // line of kind 1 then prints -2.00. Other kinds show the stored amount.
    const double e = (kind == 1 || kind == 2 || kind == 6) ? round_cents(price * qty) : amount;
    if (quantity) q = std::string(*quantity);
    std::string x = gift ? std::string() : extension ? std::string(*extension) : fmt("%8.2f", e);

    // The deposit folded into the price.
    if (!StorePricesIncludeBottleDeposit(context, tax_code) && unit_deposit != 0.0 && !gift && !q.empty() &&
        text_number(q) != 0.0) {
        const double u = round_cents(text_number(x) / text_number(q) + unit_deposit);
        p = format_unit_price(u);
        x = fmt("%8.2f", round_cents(u * text_number(q)));
    }
    const bool shows_deposit = ShowsBottleDeposit(context, utf8_code);
    // This replaces the price and extension set above, including a folded deposit: the item's
    // level price is shown bare, and in the plain layout the deposit gets a row of its own below.
    if (shows_deposit) {
        const double level_price = ItemPriceAtLevel(context, utf8_code);
        p = format_amount(level_price, 2);
        x = fmt("%8.2f", round_cents(text_number(q) * level_price));
    }

    // A manually keyed weight.
    if ((measure & 0x37) > 16) {
        print_text(context, lang_or(context, detail_text::ManualWeight, "Manual Weight"));
        feed(context, counter);
    }

    const double d = item_deposit_rate(context, code);
    auto& columns = context.InvoiceColumns;
    if (term(context, F::print_unit_size) != 0) {
        const double deposit = unit_deposit != 0.0 ? round_cents(unit_deposit * qty) : 0.0;
        // The tax column needs the price without deposit and taxes. The deposit comes off first if
        // the price includes it, then the four rates are divided out: 11.50 at rates adding up to
        // 15 becomes 10.00.
        double net = price;
        if (unit_deposit != 0.0 && StorePricesIncludeBottleDeposit(context, tax_code))
            net = round_cents(price - unit_deposit);
        const auto c = static_cast<std::size_t>(tax_code);
        const auto& taxes = context.Taxes.taxes;
        if (StoreTaxIncludedPricing(context, tax_code))
            net = round_cents(net / ((taxes[0].rate[c] + taxes[1].rate[c] + taxes[2].rate[c] + taxes[3].rate[c]) * 0.01 + 1));
        // The column shows the first tax alone, for the whole quantity: a net price of 10.00, a
        // rate of 5 and a quantity of 2 give 1.00.
        const double tax = round_cents(net * taxes[0].rate[c] * qty * 0.01);
        std::string size;
        // The size comes from the item record that load_product brings into the shared item
        // buffer. It stays blank for a line without the stock mark, an item that does not load or
        // a file without the field.
        if (line.integer("stock") == 1) {
            LogDiagnostic(context, "invoice detail LP");
            RecordHandle& items = context.Handles.items;
            if (print_host(context).load_product(utf8_code) == 1 && items.open() && !items.buffer.empty()) {
                const RecordView item = context.layer().view(items.handle, items.buffer);
                if (item.has_field("SIZE")) size = record_bytes(item, "SIZE");
            }
        }
        const int w1 = context.ProductCodeLength;
        const int w2 = 27 - w1;
        // This client's line has the quantity after the size and ends with an amount that holds
        // the taxes and the deposit. The other form puts the quantity first and ends with the
        // extension. If working out the amount throws, the error is logged and an empty line is
        // fed instead.
        if (IsClientMarlow(context)) {
            try {
                const double with_taxes = round_cents(ItemAmountWithTaxes(context, text_number(q), utf8_code) + text_number(q) * d);
                print_text(context, fmt("%-*.*s %-*.*s %-10.10s %4.4s %8.8s %8.2f %8.2f %s", w1, w1, code.c_str(), w2,
                                        w2, desc.c_str(), size.c_str(), q.c_str(), p.c_str(), deposit, tax,
                                        fmt("%8.2f", with_taxes).c_str()));
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("marlow ") + e.what());
            }
        } else {
            print_text(context, fmt("%4.4s %-*.*s %-*.*s %-10.10s %8.2f %8.2f %8.8s %s", q.c_str(), w1, w1, code.c_str(),
                                    w2, w2, desc.c_str(), size.c_str(), deposit, tax, p.c_str(), x.c_str()));
        }
        ++counter;
        feed(context, counter);
        columns.deposit += deposit;
        columns.tax += tax;
    } else {
        // Cleared here, after the deposit steps, because those can fill the price and extension
        // again on a gift receipt. The empty texts then add 0 to the column totals.
        if (gift) {
            p.clear();
            x.clear();
        }
        // The tax mark goes into the end of the description, so it needs no column of its own. The
        // format then cuts the text to 30 characters.
        const std::string marked = OverlayRight(desc, TaxMarkOfLine(context, index));
        print_text(context, fmt("%-16.16s %-30.30s %13.13s %7.7s   %s", code.c_str(), marked.c_str(), p.c_str(),
                                q.c_str(), x.c_str()));
        ++counter;
        feed(context, counter);
        if (shows_deposit) {
            // The row uses the item table's deposit rate and the quantity as printed: 6 at 0.10
            // gives 0.60.
            print_text(context, fmt("%-16.16s %-30.30s %13.13s %7.7s   %s", "",
                                    lang(context, invoice_text::Deposit).c_str(), "", "",
                                    fmt("%8.2f", round_cents(text_number(q) * d)).c_str()));
            ++counter;
            feed(context, counter);
        }
    }
    // The group totals are added up from the printed texts, so they agree with the rounded figures
    // on the paper. They run on from line to line until they are cleared, which is not done here.
    columns.quantity += text_number(q);
    columns.price += text_number(p);
    columns.extension += text_number(x);

    // Kit components carry no prices, so they come before the gift receipt leaves the method. The
    // discount lines after it are skipped on gift receipts.
    if (SupportsKitHandling(context)) print_kit_components(context, code, qty, counter);
    if (gift) return counter;

    const double discount = line.real("discount");
    if (kind == 1) {
        const std::string label =
            DiscountLabel(context, lang_or(context, detail_text::LineDiscount, "Line Discount"));
        const std::string text = fmt("* %s %s%%", label.c_str(), format_amount(discount, 3).c_str());
        // For a percentage the amount is the difference between the stored amount and the value
        // shown on the item line, so the two lines add up to what is charged.
        print_text(context, fmt(" %-68.68s %10.2f", text.c_str(), round_cents(amount - e)));
    } else if (kind == 2 || kind == 6) {
        const std::string label =
            kind == 6 ? lang(context, detail_text::FrequentShopperDiscount)
                      : DiscountLabel(context, lang_or(context, detail_text::LineDiscount, "Line Discount"));
        // Kinds 2 and 6 hold the discount as an amount. It is printed against the sign of the
        // line: a discount of 1.50 shows as -1.50 on a sale and as 1.50 on a line with a negative
        // amount.
        print_text(context, fmt(" * %-66.66s %10.2f", label.c_str(), amount >= 0.0 ? -discount : discount));
        ++counter;
    } else {
        return counter;
    }
    feed(context, counter);
    return counter;
}

namespace {

// Totals, earlier payments, food stamps, tenders, change, deposit, savings and balance.
void print_invoice_totals(RegisterContext& context, int mode, int& counter) {
    const WorkingTotals& t = context.Sale.totals;
    const auto header = std::as_const(*context.Transaction).header();
    const int type = static_cast<int>(header.integer("type"));
    auto check = [&] { counter = InvoicePageCheck(context, counter, mode); };
    // Pay types count from 1 and the array from 0. A number outside the range reads as 0.0, so a
    // store setting of 0 can be passed in without a test.
    auto tender = [&](std::int64_t n) {
        return n >= 1 && n <= kSaleTenderCount ? t.tendered[static_cast<std::size_t>(n - 1)] : 0.0;
    };
    // With invoice_subtotal at 1 the deposit is taken out of the subtotal and printed right below
    // it: 25.00 with a deposit of 1.00 prints 24.00 and 1.00. With 0 it stays in the subtotal and
    // is printed after the change.
    const bool deposit_apart = term(context, F::invoice_subtotal) == 1;

    // Item count, subtotal and taxes belong to types 0 to 4 and 26 to 28. Other types start with
    // the total due.
    if ((type >= 0 && type <= 4) || (type >= 26 && type <= 28)) {
        check();
        const std::int64_t item_counter = term(context, F::item_counter);
        if (item_counter == 2 || item_counter == 3) {
            feed(context, counter);
            print_text(context, fmt("%s : %s", lang(context, invoice_text::ItemCount).c_str(),
                                    FormatQuantityPrice(context, 0, t.itemCount).c_str()));
            feed(context, counter);
        }
        check();
        separator(context);
        feed(context, counter);
        const double subtotal =
            t.deposit != 0.0 && deposit_apart ? round_cents(t.subtotal - t.deposit) : t.subtotal;
        total_line(context, lang(context, invoice_text::Subtotal), subtotal);
        feed(context, counter);
        check();
        if (t.deposit != 0.0 && deposit_apart) {
            wide_total_line(context, lang(context, invoice_text::Deposit), t.deposit);
            feed(context, counter);
            check();
        }
        const std::string names[4] = {store_text(context, S::tax_name, 0), store_text(context, S::tax_name, 1),
                                      store_text(context, S::tax_name2, 0), store_text(context, S::tax_name2, 1)};
        const S suppress[4] = {S::tax_suppress_zero1, S::tax_suppress_zero2, S::tax_suppress_zero3,
                               S::tax_suppress_zero4};
        for (std::size_t i = 0; i < 4; ++i) {
            // A tax of zero is still printed unless the store's switch for that tax suppresses it.
            if (t.tax[i] == 0.0 && store(context, suppress[i]) != 0) continue;
            print_spaces(context, 64);
            print_text(context, fmt("%4s :%10.2f", names[i].c_str(), t.tax[i]));
            feed(context, counter);
        }
    }

    check();
    separator(context);
    feed(context, counter);
    total_line(context, lang(context, invoice_text::TotalDue), t.total);
    feed(context, counter);

    // Earlier payments (text lines tagged "P").
    if (t.priorPayments != 0.0) {
        int printed = 0;
        const int count = context.Transaction->line_count();
        for (int i = 0; i < count; ++i) {
            const auto l = std::as_const(*context.Transaction).line(i);
            // These are the lines PrintPageInvoiceLine leaves out of the body. Their heading is
            // printed with the first one found, and the balance follows only if at least one was
            // printed.
            if (l.integer("type") != kTextLine || !l.stored_text("dept").starts_with('P')) continue;
            check();
            if (printed == 0) {
                print_spaces(context, 17);
                print_text(context, fmt("%s :", lang(context, invoice_text::EarlierPayments).c_str()));
                feed(context, counter);
            }
            print_text(context,
                       fmt("%*s %-30.30s %*s %10.2f", 16, "", l.stored_text("desc").c_str(), 21, "", l.real("amount")));
            feed(context, counter);
            ++printed;
        }
        if (printed > 0) {
            check();
            separator(context);
            feed(context, counter);
            total_line(context, lang(context, invoice_text::BalanceAfterPayments), t.balanceDue);
            feed(context, counter);
        }
    }

    // Food stamps.
    const std::int64_t food_stamp = store(context, S::food_stamp_type);
    if (t.foodStampDue != 0.0) {
        full_total_line(context, lang(context, invoice_text::FoodStampEligible), t.foodStampDue);
        feed(context, counter);
        // The setting is used as an index into the pay type names, so it must lie in the valid
        // range. Otherwise just the eligible amount is shown.
        if (food_stamp >= 1 && food_stamp <= kSaleTenderCount) {
            const std::string label = fmt("%s %s", store_text(context, S::pay_type, static_cast<int>(food_stamp - 1)).c_str(),
                                          lang(context, invoice_text::TenderWord).c_str());
            full_total_line(context, label, tender(food_stamp));
            feed(context, counter);
            const double forgiven = context.Sale.foodStampAdjustment;
            if (forgiven != 0.0) {
                full_total_line(context, lang(context, invoice_text::FoodStampTaxForgiven), forgiven);
                feed(context, counter);
            }
            // What is left for other tenders. A total of 30.00 with 20.00 in food stamps and an
            // adjustment of -1.00 leaves 9.00. The total is taken without its sign, and nothing is
            // printed unless the result is above 0.
            const double remainder = round_cents(std::fabs(t.total) - tender(food_stamp) + forgiven);
            if (remainder > 0.0) {
                full_total_line(context, lang(context, invoice_text::FoodStampRemaining), remainder);
                feed(context, counter);
            }
        }
    }

    // Tenders.
    int tender_lines = 0;
    // The configured number of tenders is kept within the size of the array it indexes.
    const int tenders = std::clamp(context.Tenders.count, 0, kSaleTenderCount);
    for (int n = 1; n <= tenders; ++n) {
        // The food-stamp pay type belongs to the block above and is left out here and in the sum
        // below.
        if (tender(n) <= 0.0 || n == food_stamp) continue;
        check();
        print_spaces(context, 63);
        print_text(context, fmt("%5s :%10.2f", store_text(context, S::pay_type, n - 1).c_str(), tender(n)));
        feed(context, counter);
        ++tender_lines;
    }
    if (context.Sale.extraTender != 0.0) {
        check();
        total_line(context, lang(context, invoice_text::ExtraTender), context.Sale.extraTender);
        feed(context, counter);
        ++tender_lines;
    }
    check();
    // A total of tenders is printed when more than one line was listed, since a single tender is
    // its own total.
    if (tender_lines > 1) {
        separator(context);
        feed(context, counter);
        double tendered = 0.0;
        for (int n = 1; n <= tenders; ++n)
            if (n != food_stamp) tendered += tender(n);
        total_line(context, lang(context, invoice_text::TotalTendered), round_cents(tendered + context.Sale.extraTender));
        feed(context, counter);
    }
    if (t.cashChange != 0.0) {
        total_line(context, lang(context, invoice_text::Change), t.cashChange);
        feed(context, counter);
    }
    if (t.deposit != 0.0 && term(context, F::invoice_subtotal) == 0) {
        feed(context, counter);
        wide_total_line(context, lang(context, invoice_text::Deposit), t.deposit);
        feed(context, counter);
    }
    const double savings = t.frequentShopperSavings;
    // Mode 2 prints the savings here, with the store's first frequent-shopper message as the
    // label. Mode 1 prints them further down as a centred line between asterisks.
    const std::int64_t savings_mode = term(context, F::frequent_shopper_savings);
    if (savings > 0.0 && savings_mode == 2) {
        feed(context, counter);
        full_total_line(context, store_text(context, S::si_frequent_shopper_message, 0), savings);
        feed(context, counter);
    }

    // The customer's account balance.
    const std::string code = platform::trim(header.stored_text("custcode"));
    const std::int64_t account_type = store(context, S::on_acct_type);
    // The balance is of interest only when part of the sale went on the customer's account, so a
    // sale without a customer or an on-account tender skips the table search.
    if (!code.empty() && account_type != 0 && tender(account_type) != 0.0) {
        double balance = 0.0;
        try {
            TTableCustomer& customers = main_form_tables(context).Customers;
            if (customers.FindKey(code)) {
                const auto* field = customers.FindField("balance");
                if (field != nullptr && !field->IsNull()) balance = field->AsFloat();
            }
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Balance except: ") + e.what());
        }
        // The tender is given the sign of the sale. On a first print it is added to the balance
        // from the table: 100.00 with 25.00 on account prints 125.00, or 75.00 when the total is
        // negative. Copies print the table's balance as it stands.
        const double on_account = t.total < 0.0 ? -tender(account_type) : tender(account_type);
        if (mode == copy_kind::First) balance = round_cents(balance + on_account);
        if (balance != 0.0 && term(context, F::double_width_on_acct_balance) != 0) {
            feed(context, counter);
            total_line(context,
                       lang(context, balance > 0.0 ? invoice_text::DebitBalance : invoice_text::CreditBalance),
                       balance);
            feed(context, counter);
        }
    }
    feed(context, counter);
    check();

    // Frequent-shopper texts.
    if (savings > 0.0 && term(context, F::frequent_shopper_messages) != 0) {
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            // In mode 2 the first message has already served as the label of the savings line.
            if (i == 0 && savings_mode == 2) continue;
            const std::string text = platform::trim_right(store_text(context, S::si_frequent_shopper_message, i));
            if (text.empty()) continue;
            print_centred_line(context, text, false, kPageColumns);
            ++counter;
            any = true;
        }
        if (any) feed(context, counter);
    }
    if (savings > 0.0 && savings_mode == 1) {
        if (print_centred_line(context, fmt("** %s **", fmt("%.2f", savings).c_str()), false, kPageColumns) == 1) {
            ++counter;
            feed(context, counter);
        }
    }
}

void centred_lines(RegisterContext& context, S field, int count, int& counter) {
    for (int i = 0; i < count; ++i) {
        const std::string text = platform::trim_right(store_text(context, field, i));
        // Blank messages are skipped and take no line, unlike the store messages in
        // PrintPageInvoice, which keep blanks between set ones.
        if (text.empty()) continue;
        print_centred_line(context, text, false, kPageColumns);
        ++counter;
    }
}

// The contract text: line by line with the trailer page check, blank lines kept.
void print_contract(RegisterContext& context, int& counter) {
    const std::string path = context.settings().data_path(kContractFile);
    if (!platform::fs::file_exists(path)) return;
    feed(context, counter);
    std::FILE* file = platform::fs::open_stream(path, "r+b");
    if (file == nullptr) return;
    // A read takes at most kContractLineChars characters, so a longer line of the file is printed
    // as several lines, each with its own page check and line end. The trim below also drops the
    // file's line end, since feed sends the printer's own.
    char buffer[kContractLineChars + 1];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        counter = TrailerPageCheck(context, counter);
        const std::string text = platform::trim_right(std::string(buffer));
        if (!text.empty()) print_text(context, text);
        feed(context, counter);
    }
    std::fclose(file);
}

// A trailer file through the canned-text printer, its lines counted.
void print_trailer_file(RegisterContext& context, std::string_view name, int& counter) {
    int lines = 0;
    // The lines are added only when print_text_file returns 0. With another result the counter
    // stays as it was.
    if (print_text_file(context, context.CurrentPrinterStream, 0.0, false, name, &lines) == 0) counter += lines;
}

} // namespace

// Runs the invoice from drawer and printer setup through heading, body, totals, messages and
// trailers to the end of the page. One counter passes through the steps, each taking the last
// value and handing on its own, so that page breaks fall right. The result is 0 on each path.
int PrintPageInvoice(RegisterContext& context, int mode) {
    if (!context.Transaction) return 0;
    PrintHost& host = print_host(context);
    const int slot = context.CurrentPrinterSlot;
    const bool primary = slot == context.PrinterSlotPrimary;
    // Before the test for a switched-off receipt, so the drawer opens even when nothing is
    // printed.
    if (primary && host.open_drawer_before_printing(context)) drawer_open_maybe(context);
    if (receipt_off_here(context)) return 0;
    // Pitch and line spacing are set on the primary printer alone, after it is initialized. Values
    // other than those tested fall back to 10 characters and 6 lines per inch.
    if (primary) {
        reg_printer_control(context, slot, print_code::Initialize);
        const std::int64_t cpi = term(context, F::si_cpi);
        reg_printer_control(context, slot,
                            cpi == 12 ? print_code::Pitch12 : cpi == 17 ? print_code::Pitch17 : print_code::Pitch10);
        reg_printer_control(context, slot,
                            term(context, F::si_lpi) == 8 ? print_code::Lines8PerInch : print_code::Lines6PerInch);
    }
    if (mode == copy_kind::First) {
        const double now = context.clock().now();
        // Only the fraction of the day is kept, so 0.75 stands for 18:00. This comes before the
        // heading, which prints the time, and is left out for copies so that they keep the sale's
        // own time.
        context.Transaction->header().set_time("time", now - std::floor(now));
    }
    int counter = PrintPageInvoiceHeader(context, mode);

    // Body.
    if (output_type_of(context) == output_type::SmartInvoice) {
        try {
            // If this throws, the assignment does not happen and the counter still holds the
            // heading's lines. The invoice goes on with the totals.
            counter = PrintSmartInvoice(context, mode, counter);
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("print smart invoice except: ") + e.what());
        }
    } else {
        const int count = context.Transaction->line_count();
        for (int i = 0; i < count; ++i) {
            counter = InvoicePageCheck(context, counter, mode);
            counter = PrintPageInvoiceLine(context, i, counter);
        }
    }

    const bool gift = context.Sale.giftReceipt;
    if (!gift) print_invoice_totals(context, mode, counter);
    counter = InvoicePageCheck(context, counter, mode);
    if (gift) feed(context, counter);

    // Store messages up to the last one set.
    if (!gift) {
        std::vector<std::string> messages;
        for (int i = 0; i < 3; ++i)
            messages.push_back(platform::trim_right(store_text(context, S::si_message, i)));
        for (int i = 0; i < 3; ++i)
            messages.push_back(platform::trim_right(store_text(context, S::si_message_new, i)));
        // Messages are printed up to the last one set, with blank ones in between kept as spacing.
        // If the first and fourth are set, four lines are printed and the fifth and sixth are
        // dropped.
        int last = 0;
        for (int i = 0; i < 6; ++i)
            if (!messages[static_cast<std::size_t>(i)].empty()) last = i + 1;
        for (int i = 0; i < last; ++i) {
            print_centred_line(context, messages[static_cast<std::size_t>(i)], true, kPageColumns);
            ++counter;
        }
    }

    // Messages of the transaction type.
    const WorkingTotals& t = context.Sale.totals;
    const int type = static_cast<int>(std::as_const(*context.Transaction).header().integer("type"));
    const std::int64_t account_type = store(context, S::on_acct_type);
    // The range test comes first because the setting is used as an index into the tenders.
    const bool on_account = account_type >= 1 && account_type <= kSaleTenderCount &&
                            t.tendered[static_cast<std::size_t>(account_type - 1)] != 0.0;
    if ((type == 0 || type == 1 || (type >= 26 && type <= 28)) && on_account)
        centred_lines(context, S::si_on_account_message, 3, counter);
    if (type == 2 || (type >= 10 && type <= 12)) centred_lines(context, S::si_layaway_message, 3, counter);
    if (type == 3 || type == 13 || type == 14 || type == 18) centred_lines(context, S::si_special_message, 3, counter);

    // Host lines and the card slip.
    const PageCheck page_check = [&context, mode](int lines) { return InvoicePageCheck(context, lines, mode); };
    counter = print_host_lines(context, true, counter, page_check);
    if (!gift) {
        const int after = PrintCardSlip(context, true, counter, false, mode, page_check);
        // A result of 0 or less is not a line count, so the counter keeps its earlier value.
        if (after > 0) counter = after;
    }

    print_contract(context, counter);

    // Trailer files.
    print_trailer_file(context, kSalesTrailerFile, counter);
    if (host.additional_messages_wanted(context)) {
        const std::string name = platform::trim(store_text(context, S::additional_messages_filename));
        if (!name.empty()) print_trailer_file(context, name, counter);
    }
    // The survey and random trailer go on an original at the primary printer, when
    // RandomMessageDue allows. The survey file has to be prepared before it is printed and removed
    // after. An error is logged and the page is still finished.
    if (mode == copy_kind::First && primary) {
        try {
            if (RandomMessageDue(context)) {
                TSurvey survey(context);
                survey.PrepareSurveyFile();
                print_trailer_file(context, kSurveyFileName, counter);
                survey.RemoveSurveyFile();
                print_trailer_file(context, kRandomTrailerFile, counter);
            }
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("survey except: ") + e.what());
        }
    }

    // Feed to the end of the page.
    const int page = static_cast<int>(term(context, F::si_page_len));
    // Feeds what is left of the current page: at 66 lines a page and a counter of 70, four lines
    // of the second page are used and 62 are fed. The test for a page length above 0 also guards
    // the division.
    if (page > 0) crlf(context, page - counter % page);
    end_page(context);
    return 0;
}

} // namespace reg
