/*
 * Adds lines to the running sale and carries out what follows from a new line: pending promotions,
 * totals, receipt, kitchen and DVR output. Callers fill context.CurrentLine and call add_detail,
 * which opens a transaction when none is open, picks and frees a slot in the shared transaction
 * buffer, stores the line and then hands its index to the output steps. Those steps read the line
 * back from the buffer, so it must be stored and counted first. Text lines arrive either through
 * the BuildDetailLineEx family or straight from the screen file through LoadScreenFileLines. The
 * promotion code also shares the current records of the main form tables, so Promos has to be
 * positioned before PromoDetails is used.
 */
#include "register/sale/sale_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/dvr_link.h"
#include "register/core/journal_files.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/setting_numbers.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "shared/layouts/layout_file.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

// Hard ceiling for the line count, which also holds for text lines; the configurable limit from
// max_details does not stop those in add_detail.
constexpr int kMaxLines = shared::kSaleMaxLines;
constexpr int kCustomerPromotionSlots = 10;
// Byte 26 is Ctrl-Z, the old DOS end-of-text mark; LoadScreenFileLines stops at a line that begins
// with it.
constexpr std::uint8_t kEndOfFileByte = 26;

// Item lines are the only ones that count towards promotion quantities; the upper bound is
// exclusive, so kind 4 is already something else.
bool is_item_kind(std::int64_t kind) {
    return kind >= 0 && kind < 4;
}

// Kinds 0 to 3 and the kinds above 8, which the kitchen output treats as items.
bool is_kitchen_item_kind(std::int64_t kind) {
    return is_item_kind(kind) || kind > 8;
}

// A setting of zero or below counts as not set and gives the shared default.
int max_details(const RegisterContext& context) {
    return context.MaxDetailLines > 0 ? context.MaxDetailLines : shared::kSaleDefaultMaxDetails;
}

// Lines are printed as they are added: paper types 1 and 2 in continuous mode.
bool prints_on_the_fly(const RegisterContext& context) {
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    return (paper == 1 || paper == 2) && TerminalNumber(context, TermTagField::print_mode) == 0;
}

// Needs an existing transaction, as the pointer is dereferenced unchecked; as_const picks the
// read-only header. An empty result means the sale has no customer, which rules out both kinds of
// promotion.
std::string header_customer(const RegisterContext& context) {
    return platform::trim(std::as_const(*context.Transaction).header().text("custcode"));
}

// The current printer slot and stream for one printing step, put back when it is done.
class CurrentOutput : public CurrentPrinterGuard {
public:
    using CurrentPrinterGuard::CurrentPrinterGuard;

    // Makes the slot current, opening its device (appending) when it has no stream yet.
    void use_slot(int slot) {
        // A stream the slot already has is reused, so several steps can write to one device
        // without opening it again. With no slot table at all the channel is opened directly.
        std::FILE* stream = context_.PrinterSlots ? context_.PrinterSlots->SlotStream(slot) : nullptr;
        if (stream == nullptr) stream = open_printer_channel(context_, slot, false, true);
        use(slot, stream);
    }
    // Only points the context at the stream and takes no ownership: whoever opened it still closes
    // it. A null stream is allowed, and flush then does nothing.
    void use(int slot, std::FILE* stream) {
        context_.CurrentPrinterSlot = slot;
        context_.CurrentPrinterStream = stream;
    }
    void flush() const {
        if (context_.CurrentPrinterStream != nullptr) std::fflush(context_.CurrentPrinterStream);
    }
};

// ---- Customer record fields of the promotion slots ----

// A text of the customer record; a numeric field gives its value as whole-number text.
std::string record_text(const RecordView& view, std::string_view name, int element) {
    // The layout decides how the field is read, as the same field name may be text or numeric. A
    // numeric zero means no value and gives an empty text, so 1234 becomes "1234" but 0 becomes
    // "".
    const shared::LayoutField& field = view.field(name);
    if (field.type == shared::kTypeText || field.type == shared::kTypeTextUpper)
        return platform::trim(view.text(name, element));
    const double value = view.number(name, element);
    if (value == 0.0) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// Step 7: the customer's own item promotions.
void customer_promotion(RegisterContext& context, const shared::ConstSaleFields& work) {
    // Without an open customer file and a loaded record there is nothing to look at, and the
    // pending promotion stays as add_detail reset it.
    RecordHandle& file = context.Handles.customer;
    if (!file.open() || file.buffer.empty()) return;
    BpLayer& layer = context.layer();
    // A customer file whose layout lacks the promotion fields is skipped here, before the view
    // reads them by name.
    if (layer.bp_find_field(file.handle, "PROMOCODE") < 0) return;
    const std::string code = platform::trim(work.text("code"));
    if (code.empty() || header_customer(context).empty()) return;

    const shared::TransactionBuffer& buffer = *context.Transaction;
    // The header date is a day number, so it can be compared with the slots' packed dates once
    // packed_to_daynum has converted them.
    const double sale_day = static_cast<double>(buffer.header().integer("date"));
    PendingPromotion& promotion = context.Sale.promotion;
    const RecordView view = layer.view(file.handle, file.buffer);
    double allowance = 0.0;
    for (int slot = 0; slot < kCustomerPromotionSlots; ++slot) {
        // A slot counts only when its status is 1, its code is the item's and its date is not
        // after the sale date.
        if (view.number("PROMOSTAT", slot) != 1.0) continue;
        if (platform::trim(view.text("PROMOCODE", slot)) != code) continue;
        if (packed_to_daynum(view.date("PROMODATE", slot)) > sale_day) continue;
        // Several slots for the same item add up. A slot of 10 with 4 already sold leaves 6; a
        // second one of 5 with 5 sold adds nothing.
        allowance = round_cents(allowance + view.number("PROMOQTY", slot) - view.number("PROMOSOLD", slot));
        // The first matching slot that has a code here decides the promotion code; later slots add
        // only quantity.
        if (promotion.code.empty()) promotion.code = record_text(view, "PROMONEG", slot);
    }
    if (allowance > 0.0) {
        // Units already on this sale use up the allowance. The work line is not in the buffer yet,
        // so it is not counted here. With 6 allowed and 5 on earlier lines, 1 is left, and a work
        // line of 3 gets a promotion quantity of 1.
        for (int i = 0; i < buffer.line_count(); ++i) {
            const shared::ConstSaleFields line = buffer.line(i);
            if (is_item_kind(line.integer("type")) && platform::trim(line.text("code")) == code)
                allowance = round_cents(allowance - line.real("qty"));
        }
    }
    if (allowance > 0.0)
        promotion.quantity = std::min(work.real("qty"), allowance);
    else
        promotion.code.clear();
}

// The promotion group of an item in the item table: its group, else its code; empty when the
// item is not found.
std::string promo_group(TTablePlu& items, std::string_view code) {
    // Moves the item table to the item found. Group 0 means the item has no group and stands for
    // itself, so code "4711" with group 0 gives "4711" and with group 12 gives "12".
    if (!items.FindCode(code)) return {};
    const std::int64_t group = items.FieldByName("group").AsInteger();
    return group == 0 ? std::string(code) : std::to_string(group);
}

double table_real(TTablePromos& promos, const char* name) {
    return promos.FieldByName(name).AsFloat();
}

// Step 8: the buy/get promotions of the promotion tables.
void buy_get_promotion(RegisterContext& context, const shared::ConstSaleFields& work) {
    // The customer's own promotion wins: when customer_promotion has left one pending, the tables
    // are not consulted. A customer is needed because purchases are counted per customer in
    // PromoDetails.
    const std::string code = platform::trim(work.text("code"));
    const std::string customer = header_customer(context);
    if (!context.SupportPromos || context.Sale.promotion.pending() || customer.empty() || code.empty())
        return;

    const std::string group = ItemPromoGroup(context, code);
    MainFormTables& tables = main_form_tables(context);
    TTablePromos& promos = tables.Promos;
    try {
        promos.EnsureActive();
        promos.SetIndexName("CODE");
        // The qualified name calls the base table's FindKey with the key value. A hit leaves
        // Promos on the group's record, which the rest of this function and EnsurePromoDetRecord
        // both read.
        if (!promos.platform::data::Table::FindKey({platform::data::FieldValue(group)})) return;
    } catch (const platform::FatalExitRequested&) {
        // An exit request must travel on up; it is caught ahead of the general handler so that it
        // cannot end as a mere log entry.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("add_detail promos except ") + e.what());
        return;
    }
    // The order matters: the date test reads the Promos record found above, and
    // EnsurePromoDetRecord leaves PromoDetails on the customer's record that is read below.
    if (!PromoInDate(context, promos) || !EnsurePromoDetRecord(context, group, customer)) return;
    TTablePromoDet& details = tables.PromoDetails;

    const double buy = table_real(promos, "buyqty");
    const double get = table_real(promos, "getqty");
    // The buy quantity is the divisor of the entitlement below, so zero or less ends the step
    // here.
    if (buy <= 0.0) return;
    const std::string disc_code = platform::trim(promos.FieldByName("disccode").AsString());
    const std::string detail_group = platform::trim(details.FieldByName("code").AsString());

    const shared::TransactionBuffer& buffer = *context.Transaction;
    TTablePlu items(context.settings());
    // Starts with the work line's quantity, since the loop sees only lines that are already
    // stored.
    double bought = work.real("qty");
    double given = 0.0;
    std::string previous_group;
    bool first = true;
    for (int i = 0; i < buffer.line_count(); ++i) {
        const shared::ConstSaleFields line = buffer.line(i);
        if (!is_item_kind(line.integer("type"))) continue;
        const std::string line_code = platform::trim(line.text("code"));
        std::string line_group;
        // A failed look-up leaves the group empty, so the line does not count as bought, and the
        // loop goes on with the next line.
        try {
            line_group = promo_group(items, line_code);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("ItemPromoGroup except ") + e.what());
        }
        if (line_group == group) bought = round_cents(bought + line.real("qty"));
        // A line counts as already given when it has the discount code and the item line before it
        // belongs to the promotion group. Other kinds are skipped above and do not alter
        // previous_group, so a text line in between does not break the pair.
        if (!first && line_code == disc_code && previous_group == detail_group)
            given = round_cents(given + line.real("qty"));
        previous_group = line_group;
        first = false;
    }
    const double purchased = round_cents(details.FieldByName("qtypurch").AsFloat() + bought);
    const double promo_given = details.FieldByName("qtypromo").AsFloat();
    // One unit is held back, so the reward comes with the unit after the full buy quantity. Buy 3
    // get 1: with 3 purchased, trunc(2 / 3) is 0; with 4, trunc(3 / 3) is 1, so one is owed. With
    // 8 purchased and 1 given on this sale, trunc(6 / 3) * 1 - 0 - 1 leaves 1. The result is then
    // capped at the quantity of the work line.
    double entitled = round_cents(std::trunc((purchased - 1.0 - given) / buy) * get - promo_given - given);
    if (entitled > work.real("qty")) entitled = work.real("qty");
    // Only units still owed make a promotion; a negative count (more given than now earned)
    // leaves none pending.
    if (entitled <= 0.0) return;

    PendingPromotion& promotion = context.Sale.promotion;
    promotion.code = disc_code;
    promotion.quantity = entitled;
    const double percent = table_real(promos, "discperc");
    const double price = table_real(promos, "discprice");
    // A percentage comes before a fixed price and is stored as a negative amount: 10 percent on a
    // price of 5.00 gives -0.50, while a fixed price is stored positive. With neither, the amount
    // keeps its reset value.
    if (percent != 0.0)
        promotion.amount = -round_cents(round_cents(percent * work.real("price") * 0.01));
    else if (price != 0.0)
        promotion.amount = price;
}

// Step 9: the index the line goes to.
int insertion_index(RegisterContext& context, int count) {
    // With paper kinds other than 0 and 3 the line goes at the end unless print_mode is 1. This
    // covers the case where prints_on_the_fly holds: paper already printed cannot take a line in
    // between.
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    if (paper != 0 && paper != 3 && TerminalNumber(context, TermTagField::print_mode) != 1) return count;
    context.LogDiagnostic("MenuPtr k");
    const int selected = SelectedLineIndex(context);
    if (selected < 0) return count;
    int index = std::min(selected, count);
    if (index < count) ++index;
    const shared::TransactionBuffer& buffer = *context.Transaction;
    while (index < count && buffer.line(index).integer("type") == kTextLineKind)
        ++index;
    return index;
}

// Step 10: lines from index on move one place up; the slot at index is cleared.
void open_slot(shared::TransactionBuffer& buffer, int index, int count) {
    // Runs from the top down so that no line is overwritten before it has been copied. The first
    // copy writes to slot count, one past the last used line, so the caller must have checked the
    // capacity beforehand.
    for (int i = count; i > index; --i) {
        const std::span<const std::uint8_t> from = std::as_const(buffer).line(i - 1).bytes();
        const std::span<std::uint8_t> to = buffer.line(i).bytes();
        std::copy(from.begin(), from.end(), to.begin());
    }
    const std::span<std::uint8_t> slot = buffer.line(index).bytes();
    std::fill(slot.begin(), slot.end(), std::uint8_t{0});
}

// Step 12.
void print_on_the_fly(RegisterContext& context, int index) {
    // Prints the stored line to the receipt printer, then to the journal file and the remote
    // printer if these are set up. The guard puts the previous slot and stream back on return,
    // also when a step throws.
    SaleFeatures& features = sale_features(context);
    context.LogDiagnostic("begin receipt print on the fly");
    CurrentOutput output(context);
    output.use_slot(context.PrinterSlotPrimary);
    features.PrintDetailLine(context, index, "", "");
    output.flush();
    // The receipt's end prints only what is left (and opens the drawer first).
    context.Sale.linesPrinted = true;
    // The journal copy uses the same print routine, with slot 0 and the journal's file as the
    // current stream.
    if (TerminalNumber(context, TermTagField::electronic_journal) != 0 &&
        OpenJournalFile(context, kJournalFile) == 1) {
        context.LogDiagnostic("Add detail print_detail() EJ");
        output.use(0, context.JournalStream);
        features.PrintDetailLine(context, index, "", "");
        CloseJournalFile(context, kJournalFile);
        // The journal stream has just been closed, so the context must not go on pointing at it.
        output.use(0, nullptr);
    }
    // Value 3 makes the remote printer repeat the receipt line; value 2 selects kitchen_output in
    // add_detail instead, so one line never takes both routes.
    if (TerminalNumber(context, TermTagField::remote_printer) == 3) {
        context.LogDiagnostic("Add detail print_detail() remote journal");
        output.use_slot(context.PrinterSlotRemote);
        features.PrintDetailLine(context, index, "", "");
        output.flush();
    }
    context.LogDiagnostic("end receipt print on the fly");
}

// Step 13.
void kitchen_output(RegisterContext& context, int index) {
    context.LogDiagnostic("before remote continuous");
    CurrentOutput output(context);
    // The remote slot must be current before printing, as the print helpers write to whatever slot
    // and stream the context holds.
    output.use_slot(context.PrinterSlotRemote);
    const std::string text = KitchenLineText(context, index);
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(index);
    if (TerminalNumber(context, TermTagField::kitchen_video) != 0) {
        if (!text.empty()) {
            if (line.integer("type") != kTextLineKind)
                context.LogDiagnostic("kitchen detail inside add_detail kitchen video");
            print_double_width_line(context, text);
        }
        context.LogDiagnostic("end kitchen video");
    } else {
        context.LogDiagnostic("begin not kitchen video");
        if (!text.empty()) {
            context.LogDiagnostic("kitchen detail inside add_detail not kitchen video");
            print_double_width_line(context, text);
        }
        const RegisterOptionReader reader(context.data());
        const std::string directive =
            platform::lower_cp1252(platform::trim(reader.Text("remote_printer", "directive", "")));
        context.LogDiagnostic(directive);
        // The directive was trimmed and lower-cased, so its spelling in the settings may vary. The
        // item code goes out between a begin and an end marker, each of the three parts on a line
        // of its own.
        if (directive == "bixolon") {
            const std::string code = platform::trim(line.text("code"));
            for (const std::string& part : {std::string("bcodebegin"), code, std::string("bcodeend")}) {
                std::string formatted;
                print_text(context, format_string(formatted, "%s", part.c_str()));
                reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
            }
        }
        context.LogDiagnostic("end not kitchen video");
    }
    output.flush();
    context.LogDiagnostic("end remote continuous");
}

// Step 14.
void dvr_output(RegisterContext& context, int index) {
    context.LogDiagnostic("begin dvr device");
    // Detail texts and main texts take different calls; DvrLineTexts sets the flag. A line kind
    // without DVR text gives an empty list, and nothing is sent.
    for (const DvrText& text : DvrLineTexts(context, index)) {
        if (text.detail)
            SendDvrText(context, 2, 0, text.text);
        else
            DvrShowText(context, text.text);
    }
    context.LogDiagnostic("end dvr device");
}

// Runs one output step; an error is logged as the step's text with "except" and the sale goes on.
template <typename Step> void guarded(RegisterContext& context, const char* what, Step step) {
    // Takes the step as a callable so that each output fails on its own: a dead receipt printer
    // does not keep the kitchen or the DVR from getting the line.
    try {
        step();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(what) + " except " + e.what());
    }
}

// A line of SCREEN.PRN as the C library's line read gives it: at most 49 bytes, through the
// line feed.
bool read_screen_line(const std::string& bytes, std::size_t& at, std::string& line) {
    if (at >= bytes.size()) return false;
    // A longer line comes in pieces: 60 characters and a line feed give one read of 49 bytes and
    // one of 12. The line feed stays in the result, and the caller cuts it off.
    const std::size_t limit = std::min(bytes.size(), at + static_cast<std::size_t>(kScreenFileLineChars));
    std::size_t end = at;
    while (end < limit) {
        if (bytes[end++] == '\n') break;
    }
    line = bytes.substr(at, end - at);
    at = end;
    return true;
}

} // namespace

// Returns 1 when the line was added, 0 when the sale is full and -1 when the amount would pass the
// running limit. The line to add is taken from context.CurrentLine.
int add_detail(RegisterContext& context) {
    context.LogDiagnostic("add_detail() start");
    SaleState& sale = context.Sale;
    SaleFeatures& features = sale_features(context);
    // The work line survives the opening of a transaction (which may allocate the buffer).
    const shared::SaleLine work = context.CurrentLine;
    const shared::ConstSaleFields line = work.fields();
    const std::int64_t kind = line.integer("type");
    const bool text_line = kind == kTextLineKind;

    // Totals count only while a sale is open; otherwise the check starts from zero. The absolute
    // value makes the limit hold for refunds as well as for sales. Text lines are exempt.
    const double running = sale.open ? sale.totals.subtotal : 0.0;
    if (!text_line && std::fabs(running + line.real("amount")) > kRunningTotalLimit) {
        beep(context.data());
        context.LogDiagnostic("add_detail over amount abort");
        return -1;
    }

    const bool first_line = !sale.open || !context.Transaction;
    if (first_line) {
        // While an order is loaded into an existing buffer, the sale is only marked open; creating
        // a new transaction record is left out.
        if (sale.orderLoading && context.Transaction) {
            sale.open = true;
        } else {
            add_filesys_rec(context, true);
            features.OpenDetailMenu(context, 0);
        }
        // Puts the saved line back, so that anything the opening did to CurrentLine does not reach
        // the sale.
        context.CurrentLine = work;
        sale.receiptListShown = true;
        PrintHeaderToScreenFile(context);
        context.LogDiagnostic("Rcpt2Clear");
        features.ClearCustomerReceiptPanel(context);
        features.ClearCustomerTotalPanel(context);
    }
    shared::TransactionBuffer& buffer = *context.Transaction;

    // Read only now because the header printing above may have added text lines to the buffer; an
    // earlier count would make the new line overwrite them.
    const int count = buffer.line_count();
    // Text lines pass this limit, so notes can still be added to a full sale. They are stopped by
    // the check that follows.
    if (count >= max_details(context) && !text_line) {
        beep(context.data());
        show_message(context.data(), 2, "Maximum details exceeded");
        context.LogDiagnostic("add_detail() over MaxDetails abort");
        return 0;
    }
    // Protects the buffer itself: open_slot writes to slot count, which must lie below both the
    // ceiling and the allocated capacity.
    if (count >= kMaxLines || count >= buffer.capacity_lines()) {
        context.LogDiagnostic("add_detail() over default abort");
        return 0;
    }

    // Clears what the previous line left. This must come first, since buy_get_promotion does
    // nothing while a promotion is pending, and the customer's promotion must be tried before it.
    sale.promotion = PendingPromotion{};
    customer_promotion(context, line);
    buy_get_promotion(context, line);

    const int index = insertion_index(context, count);
    open_slot(buffer, index, count);
    // The detail menu is closed while the line count changes and is opened again further down with
    // the new line selected.
    features.CloseDetailMenu(context);
    // The buffer's count and the sale's own copy are set together and must stay equal.
    buffer.set_line_count(count + 1);
    sale.lineCount = count + 1;
    context.CurrentLine = work;
    StoreWorkLine(context, index);

    // Text lines leave the totals as they are; for all others the subtotal is worked out after
    // storing, so that it includes the new line.
    if (!text_line) {
        CalculateSubtotal(context);
        ShowTotals(context);
        features.ShowDiscountLines(context);
        features.ShowTotalPanel(context);
    }

    // The outputs report their own failures; none of them undoes the line.
    if (prints_on_the_fly(context))
        guarded(context, "receipt print on the fly", [&] { print_on_the_fly(context, index); });
    if (TerminalNumber(context, TermTagField::remote_printer) == 2)
        guarded(context, "remote continuous", [&] { kitchen_output(context, index); });
    if (TerminalNumber(context, TermTagField::dvr_device) != 0)
        guarded(context, "dvr device", [&] { dvr_output(context, index); });

    features.OpenDetailMenu(context, index);
    features.RegisterHook(context, 0, index);
    context.LogDiagnostic("end reg hook in add_detail");
    features.RefreshScreen(context);
    context.LogDiagnostic("add_detail() done");
    if (first_line) features.RefreshItemPanel(context);
    return 1;
}

void StoreWorkLine(RegisterContext& context, int index) {
    shared::TransactionBuffer& buffer = *context.Transaction;
    // Overwrites the whole slot, so the slot must already be free. senior2 is zeroed only in the
    // stored copy; CurrentLine keeps its value.
    buffer.copy_line(index, context.CurrentLine);
    buffer.line(index).set_integer("senior2", 0);
}

int BuildDetailLineEx(RegisterContext& context, std::string_view description, double amount,
                      std::string_view department, double quantity) {
    // Starts from an empty work line, so nothing from the item entered before leaks into the text
    // line.
    context.CurrentLine.clear();
    const shared::SaleFields work = context.CurrentLine.fields();
    std::string desc(description);
    std::string code;
    // What does not fit the description is kept in the code field, but only when no department is
    // given and the rest is at most 10 bytes long; otherwise the rest is dropped.
    if (desc.size() > static_cast<std::size_t>(kDescriptionChars)) {
        const std::string split = desc.substr(kDescriptionChars, kDescriptionChars);
        desc.resize(kDescriptionChars);
        if (department.empty() && split.size() <= 10) code = split;
    }
    work.set_integer("type", kTextLineKind);
    work.set_real("amount", amount);
    work.set_real("qty", quantity);
    // A department that begins with T carries points behind the letter: "T12.5" stores department
    // "T" and discount 12.5 and appends " (12.50 PTS)" to the description. Text that is not a
    // number reads as 0 and adds no suffix.
    if (!department.empty() && department.front() == 'T') {
        work.set_text("dept", "T");
        const std::string number(department.substr(1));
        const double points = std::strtod(number.c_str(), nullptr);
        work.set_real("discount", points);
        if (points != 0.0) {
            std::string with_points;
            desc = format_string(with_points, "%s (%.2f PTS)", desc.c_str(), points);
        }
    } else {
        work.set_text("dept", department);
    }
    work.set_text("desc", desc);
    work.set_text("code", code);
    // The result is not passed on: 0 is returned even when add_detail refused the line.
    add_detail(context);
    return 0;
}

int BuildDetailLine(RegisterContext& context, std::string_view description, double amount,
                    std::string_view department) {
    return BuildDetailLineEx(context, description, amount, department, 0.0);
}

int AddTextLine(RegisterContext& context, std::string_view text) {
    // The empty department lets a long text run on into the code field.
    return BuildDetailLine(context, text, 0.0, "");
}

void PrintHeaderToScreenFile(RegisterContext& context) {
    // The header is printed to the file and then read back as text lines. Closing must come before
    // the reading, or buffered output could be absent from the file.
    if (OpenJournalFile(context, kScreenFile) == 1) {
        CurrentOutput output(context);
        output.use(0, context.ScreenStream);
        sale_features(context).PrintHeaderReceipt(context, HeaderPrintTarget::ScreenFile);
        CloseJournalFile(context, kScreenFile);
    }
    LoadScreenFileLines(context);
}

// Appends the lines of the screen file to the sale and returns how many were added. With
// card_slip_only, only lines marked "X$" are taken. Lines go directly into the buffer, past
// add_detail, so no totals, promotions or printing are triggered.
int LoadScreenFileLines(RegisterContext& context, bool card_slip_only) {
    const std::string path = context.data().local_file(kScreenFileName);
    if (!context.Transaction || !platform::fs::file_exists(path)) return 0;
    shared::TransactionBuffer& buffer = *context.Transaction;
    std::string bytes;
    try {
        bytes = platform::fs::read_file(path);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("SCREEN.PRN except ") + e.what());
        return 0;
    }
    // The lowest of the three limits applies, so unlike in add_detail text lines stop at the
    // configured maximum here.
    const int limit = std::min({max_details(context), buffer.capacity_lines(), kMaxLines});
    int added = 0;
    std::size_t at = 0;
    std::string raw;
    while (buffer.line_count() < limit && read_screen_line(bytes, at, raw)) {
        if (!raw.empty() && static_cast<std::uint8_t>(raw.front()) == kEndOfFileByte) break;
        // A piece cut at the length limit has no line end and is taken whole.
        const std::size_t cut = raw.find_first_of("\r\n");
        std::string text = cut == std::string::npos ? raw : raw.substr(0, cut);
        std::string department = "X";
        // The marker moves from the text to the department: "X$APPROVED" becomes department "X$"
        // with the text "APPROVED". Unmarked lines get department "X".
        if (text.rfind("X$", 0) == 0) {
            department = "X$";
            text.erase(0, 2);
        } else if (card_slip_only) {
            continue;
        }
        const int slot = buffer.line_count();
        const shared::SaleFields line = buffer.line(slot);
        // The slot may still hold bytes of an earlier line, and only some of its fields are set
        // below.
        std::fill(line.bytes().begin(), line.bytes().end(), std::uint8_t{0});
        line.set_integer("type", kTextLineKind);
        line.set_text("dept", department);
        line.set_text("desc", text.substr(0, kDescriptionChars));
        if (text.size() > static_cast<std::size_t>(kDescriptionChars))
            line.set_text("code", text.substr(kDescriptionChars, 10));
        buffer.set_line_count(slot + 1);
        context.Sale.lineCount = slot + 1;
        ++added;
    }
    // The file is removed so that the next load does not add the same lines again; lines beyond
    // the limit go with it. If the removal fails, the lines already added stay.
    try {
        platform::fs::remove_file(path);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("SCREEN.PRN delete except ") + e.what());
    }
    SaleFeatures& features = sale_features(context);
    features.CloseDetailMenu(context);
    // The last line gets selected; the lower bound keeps the index at 0 when the sale has no
    // lines.
    features.OpenDetailMenu(context, std::max(0, buffer.line_count() - 1));
    return added;
}

// Shows a warning made of the caller's text and the stored message for the code. Returns -1 when
// there is nothing to show, otherwise 0, whatever the answer was.
int AskWarning(RegisterContext& context, std::string_view code, std::string_view text, bool beep_first) {
    if (beep_first) beep(context.data());
    bool found = false;
    std::string lines[3];
    if (!code.empty()) {
        RecordHandle& file = context.Handles.messages;
        if (file.open() && !file.buffer.empty()) {
            BpLayer& layer = context.layer();
            try {
                RecordView view = layer.view(file.handle, file.buffer);
                // The record is cleared before the key is set, so that no field of the last
                // message is left for the seek. The view lies over the same buffer and therefore
                // shows the found record afterwards.
                layer.bp_clear_record(file.handle, file.buffer);
                view.set_text("CODE", code);
                if (layer.bp_seek(file.handle, file.buffer) == 1) {
                    found = true;
                    lines[0] = platform::trim_right(view.text("LINE1"));
                    lines[1] = platform::trim_right(view.text("LINE2"));
                    lines[2] = platform::trim_right(view.text("LINE3"));
                }
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("AskWarning except ") + e.what());
            }
        }
        // An unknown code is still shown when the caller supplied a text; only without both does
        // the function give up.
        if (!found && text.empty()) return -1;
    } else if (text.empty()) {
        return -1;
    }

    // Empty message lines are left out. Text "Unknown item" with lines "A", "" and "C" and code
    // "106" gives "Unknown item\rA\rC\r\r106".
    std::string message(text);
    if (found)
        for (const std::string& line : lines)
            if (!line.empty()) message += "\r" + line;
    message += "\r\r";
    message += code;

    SaleFeatures& features = sale_features(context);
    // Code 106 is treated apart: its lines also go to the pole display, and the box asks Yes or No
    // instead of offering only Cancel.
    const bool not_found_code = code == "106";
    if (not_found_code) {
        // Capped at 3 because lines has three elements and row - 1 indexes it. A display height of
        // 0 writes no row.
        const std::int64_t rows = std::min<std::int64_t>(TerminalNumber(context, TermTagField::ad_height), 3);
        const std::int64_t width = TerminalNumber(context, TermTagField::ad_width);
        for (int row = 1; row <= rows; ++row) {
            std::string shown = lines[row - 1];
            // Texts are cut only for a width from 1 to 80; with a setting outside that range they
            // are passed on in full.
            if (width >= 1 && width <= 80 && shown.size() > static_cast<std::size_t>(width))
                shown.resize(static_cast<std::size_t>(width));
            features.PoleDisplayWrite(context, row, shown, false);
        }
    }

    platform::ui::MessageBoxRequest box;
    box.type = platform::ui::DialogType::Warning;
    box.text = message;
    box.buttons = not_found_code ? platform::ui::buttons::YesNo
                                 : platform::ui::Buttons{platform::ui::ModalResult::Cancel};
    box.default_button = platform::ui::ModalResult::None;
    // Escape counts as No or Cancel, so it cannot start the quick add below.
    box.escape_button = not_found_code ? platform::ui::ModalResult::No : platform::ui::ModalResult::Cancel;
    const platform::ui::ModalResult answer = context.ui().show_box(box);
    if (not_found_code && answer == platform::ui::ModalResult::Yes) features.QuickAddProduct(context, text);
    return 0;
}

// Opens its own item table, so the caller's table positions are not disturbed. An error gives the
// same empty result as an item that is not found.
std::string ItemPromoGroup(RegisterContext& context, std::string_view code) {
    try {
        TTablePlu items(context.settings());
        return promo_group(items, code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("ItemPromoGroup except ") + e.what());
        return {};
    }
}

bool PromoInDate(RegisterContext& context, TTablePromos& promos) {
    const platform::data::Field& start = promos.FieldByName("startdate");
    // Without a start date the promotion is valid at all times and the end date is not looked at.
    if (start.IsNull() || platform::trim(start.AsString()).empty()) return true;
    // The time of day is dropped, so both the first and the last day count in full. Once a start
    // date is set, an end date is needed too: a null one gives false.
    const double today = platform::date_of(context.clock().now());
    const platform::data::Field& end = promos.FieldByName("enddate");
    if (today < start.AsDate()) return false;
    return !end.IsNull() && today <= end.AsDate();
}

// Leaves PromoDetails on the record for this group and customer, adding it if needed. Promos must
// already stand on the group's record, because a new record copies its buy and get quantities.
bool EnsurePromoDetRecord(RegisterContext& context, std::string_view group, std::string_view customer) {
    MainFormTables& tables = main_form_tables(context);
    TTablePromoDet& details = tables.PromoDetails;
    try {
        details.EnsureActive();
        details.SetIndexName("CODE");
        const auto found = [&] {
            return details.platform::data::Table::FindKey({platform::data::FieldValue(std::string(group)),
                                                           platform::data::FieldValue(std::string(customer))});
        };
        if (found()) return true;
        // Another register may add the customer's record at the same moment: the second
        // look-up and the append go under the table's append lock, so there is one record.
        if (!details.LockAppends(details.RetryCount() * details.RetryDelay()))
            throw platform::data::RecordLockedError(details.TableName() + ": another register holds the append lock");
        // From here the append lock is held, so every way out of this block has to release it.
        try {
            if (!found()) {
                TTablePromos& promos = tables.Promos;
                details.Append();
                details.FieldByName("code").SetAsString(group);
                details.FieldByName("custcode").SetAsString(customer);
                details.FieldByName("buyqty").SetAsFloat(promos.FieldByName("buyqty").AsFloat());
                details.FieldByName("getqty").SetAsFloat(promos.FieldByName("getqty").AsFloat());
                details.FieldByName("qtypurch").SetAsFloat(0.0);
                details.FieldByName("qtypromo").SetAsFloat(0.0);
                details.Post();
            }
        } catch (...) {
            // A half-made record is dropped before the lock goes, so the table is not left in
            // insert state for its next user. The error then goes on to the outer handlers.
            if (details.State() == platform::data::DataSetState::Insert) details.Cancel();
            details.UnlockAppends();
            throw;
        }
        details.UnlockAppends();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // The operator is told which group and customer failed; false makes buy_get_promotion skip
        // the promotion while the sale goes on.
        const std::string text = std::string(e.what()) + "\r" + "Unable to create PROMODET record: " + "\r" +
                                 "Product Code  : " + std::string(group) + "\r" +
                                 "Customer Code : " + std::string(customer);
        context.ui().message_dlg(text, platform::ui::DialogType::Warning, platform::ui::buttons::OK);
        return false;
    }
}

// An empty result means the line has nothing to show in the kitchen, and kitchen_output prints no
// text for it.
std::string KitchenLineText(RegisterContext& context, int index) {
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(index);
    const std::int64_t kind = line.integer("type");
    std::string text;
    if (kind == kTextLineKind) {
        // Text lines reach the kitchen only on a video system and only with department "MOD"; the
        // leading dot sets them off from the item above.
        if (TerminalNumber(context, TermTagField::kitchen_video) == 0) return {};
        if (platform::trim(line.text("dept")) != "MOD") return {};
        return format_string(text, ".  %s", line.text("desc").c_str());
    }
    if (!is_kitchen_item_kind(kind) || line.real("qty") == 0.0) return {};
    // The quantity takes three characters and a space, hence the 4. A line width of 20 leaves 16
    // for the description, which is padded or cut to fit; a width below 4 leaves none. The
    // quantity is rounded to a whole number.
    const int width = std::max<int>(
        0, static_cast<int>(TerminalNumber(context, TermTagField::double_width_line_width)) - 4);
    return format_string(text, "%-3.0f %-*.*s", line.real("qty"), width, width, line.text("desc").c_str());
}

std::vector<DvrText> DvrLineTexts(RegisterContext& context, int index) {
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(index);
    const std::int64_t kind = line.integer("type");
    const double amount = line.real("amount");
    const std::string desc = line.text("desc");
    std::vector<DvrText> texts;
    std::string text;
    if (is_item_kind(kind)) {
        double shown = amount;
        const std::int64_t disctype = line.integer("disctype");
        // For these discount types the main text shows the amount before the discount: the
        // original amount when there is a sale quantity, otherwise price times quantity. Price
        // 2.00, quantity 3 and amount 5.40 show 6.00, and the second text then carries -0.60.
        if (disctype == 1 || disctype == 2 || disctype == 6 || disctype == 9 || disctype == 10)
            shown = line.real("saleqty") != 0.0 ? line.real("orig_amt")
                                                : round_cents(line.real("price") * line.real("qty"));
        format_string(text, "%-4.2f %-30.30s %8.2f", line.real("qty"), desc.c_str(), shown);
        if (line.integer("void") != 0) text = "[VOID LINE] " + text;
        texts.push_back({false, text});
        // Without a difference no discount text follows, so an undiscounted item gives exactly one
        // text.
        if (shown != amount) {
            const std::string label = sale_features(context).DiscountLabel(context, index);
            format_string(text, "          %-23.23s %10.2f", label.c_str(), round_cents(amount - shown));
            texts.push_back({true, text});
        }
    } else if (kind == 4 || kind == 6 || kind == 8) {
        // These kinds give a single detail text without a quantity; kinds not handled here or
        // above, text lines among them, return an empty list.
        format_string(text, "     %-30.30s %8.2f", desc.c_str(), amount);
        texts.push_back({true, text});
    }
    return texts;
}

} // namespace reg
