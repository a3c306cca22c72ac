// The receipt's closing section (see receipt_closing.h).
#include "register/print/receipt_closing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/dvr_link.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_tables.h"
#include "register/core/option_readers.h"
#include "register/core/sale_text.h"
#include "register/core/survey.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/rounding.h"
#include "register/print/card_slip.h"
#include "register/print/code_template.h"
#include "register/print/gift_receipt_lines.h"
#include "register/print/item_tickets.h"
#include "register/print/print_host.h"
#include "register/print/receipt_print.h"
#include "register/print/receipt_support.h"
#include "register/print/template_merge.h"
#include "register/print/text_file_print.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using namespace receipt;

namespace {

// Prints the end of a receipt: tenders and change, savings, account balance, notes, title,
// customer, points, messages, canned files, signature, card slip, feed and cut.
// print_receipt_closing drives it and passes a ClosingState along, in which earlier steps leave
// the title and flags that later steps test. Layout is worked out once, after any redirection of
// the output, and chooses between panel width and paper columns. Everything is written to the
// context's current slot and stream. Amounts come from the sale's working totals and from the
// transaction header. A failure is logged and ends the section without reaching the caller.
constexpr int kTextLine = 5;
constexpr int kTitleWidth = 38;

bool paid_out(int type) {
    return type == 7 || (type >= 32 && type <= 35);
}

// Where and how the closing prints.
struct Layout {
    bool screen = false; // screen style (the panel width below)
    int w = 0;
};

// Screen style needs a known panel width, and either a copy meant for the screen or slot 0 with a
// stream that is neither the journal nor the text copy. The null tests matter: without them a
// missing stream would equal a journal stream that is not open and be taken for the journal.
Layout layout_of(RegisterContext& context) {
    Layout layout;
    std::FILE* stream = context.CurrentPrinterStream;
    const bool screen_copy = into_screen_copy(context);
    const bool journal = stream != nullptr && stream == context.JournalStream;
    const bool text_copy = stream != nullptr && stream == context.ReceiptCopyStream;
    const int w = panel_width(context);
    layout.screen = w > 0 && (screen_copy || (context.CurrentPrinterSlot == 0 && !journal && !text_copy));
    layout.w = w;
    return layout;
}

// A count of 0 or less is allowed and prints the text from the first column, so callers can pass
// the panel width less a fixed amount without checking it.
void spaces_then(RegisterContext& context, int count, const std::string& text) {
    if (count > 0) print_spaces(context, count);
    line(context, text);
}

// A centred title between dashes in 38 columns.
std::string dashed_title(std::string title) {
    if (title.size() > static_cast<std::size_t>(kTitleWidth)) title.resize(kTitleWidth);
    const int length = static_cast<int>(title.size());
    const int left = (kTitleWidth - length) / 2;
    std::string out(static_cast<std::size_t>(left), '-');
    out += ' ' + title + ' ';
    const int right = kTitleWidth - length - left;
    if (right > 0) out.append(static_cast<std::size_t>(right), '-');
    return out;
}

// "%12.12s:%10.2f" after W - 23 spaces (screen) or "%15.15s:%10.2f" after 11.
void amount_line(RegisterContext& context, const Layout& layout, const std::string& label, double amount) {
    // The text is 12 + 1 + 10 = 23 columns, so W - 23 blanks push it to the panel's right edge. On
    // paper 11 + 15 + 1 + 10 ends at column 37, the edge that the tender lines share.
    if (layout.screen)
        spaces_then(context, layout.w - 23, fmt("%12.12s:%10.2f", label.c_str(), amount));
    else
        spaces_then(context, 11, fmt("%15.15s:%10.2f", label.c_str(), amount));
}

// "%12.12s:%10.2f" after W - 23 spaces (screen) or " %25.25s:%10.2f".
void wide_amount_line(RegisterContext& context, const Layout& layout, const std::string& label,
                      double amount) {
    // The paper form is 1 + 25 + 1 + 10 = 37 columns, so its amounts stand under those of
    // amount_line while leaving room for a longer label.
    if (layout.screen)
        spaces_then(context, layout.w - 23, fmt("%12.12s:%10.2f", label.c_str(), amount));
    else
        line(context, fmt(" %25.25s:%10.2f", label.c_str(), amount));
}

void double_centred(RegisterContext& context, const std::string& text) {
    std::string buffer;
    print_double_centred(context, buffer, text);
}

// Facts carried from one step of the closing to a later one. The three flags are set before
// anything prints, because the signature and the cut need them even when the tender lines are
// skipped.
struct ClosingState {
    // A debit tender with an amount lets the cutter run even when the receipt itself is switched
    // off.
    bool debitUsed = false;
    bool signatureNeeded = false;
    // Changes the first tender line to the captured amount and suppresses the signature line.
    bool capturedPreAuth = false;
    // Stays empty for a sale without a title line. print_finished_sale may fill it, and the status
    // and type test in print_receipt_closing may replace it afterwards.
    std::string title;
};

// The customer's balance from the customer table; 0 when not found.
double customer_balance(RegisterContext& context, const std::string& code) {
    try {
        TTableCustomer& customers = main_form_tables(context).Customers;
        if (!customers.FindKey(platform::trim(code))) return 0.0;
        const auto* field = customers.FindField("balance");
        return field != nullptr && !field->IsNull() ? field->AsFloat() : 0.0;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Balance except: ") + e.what());
        return 0.0;
    }
}

// The text of a customer table field (empty when the table has no such field).
std::string customer_text(TTableCustomer& customers, const char* field) {
    const auto* f = customers.FindField(field);
    return f != nullptr && !f->IsNull() ? f->AsString() : std::string();
}

// The sale's customer in the customer table, after the host's reload of the customer; null
// when there is no code or the table does not find it.
TTableCustomer* loaded_customer(RegisterContext& context, const std::string& code) {
    if (code.empty()) return nullptr;
    try {
        print_host(context)._load_customer();
        TTableCustomer& customers = main_form_tables(context).Customers;
        return customers.FindKey(code) ? &customers : nullptr;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("customer block except: ") + e.what());
        return nullptr;
    }
}

// The user-defined customer fields whose print flag is "Y" and whose value is not empty, as
// "label: value", with an empty line before the first and after the last.
void print_customer_fields(RegisterContext& context, TTableCustomer& customers) {
    using namespace customer_field_text;
    bool any = false;
    for (int n = 0; n < Count; ++n) {
        // The settings are one block of bytes: a flag byte for each field, and labels in slots of
        // LabelSlot bytes. Field n uses the flag at FirstPrintFlag + n and the table column
        // "search" with two digits, so n = 3 reads "search03".
        if (context.CusmanTexts[FirstPrintFlag + static_cast<std::size_t>(n)] != 'Y') continue;
        const std::string value = platform::trim(customer_text(customers, fmt("search%02d", n).c_str()));
        if (value.empty()) continue;
        const char* slot = reinterpret_cast<const char*>(context.CusmanTexts.data() + FirstLabel +
                                                         LabelSlot * static_cast<std::size_t>(n));
        // A label that fills its slot has no terminating zero, so the length is bounded by the
        // slot. Reading it as a plain C string would run on into the next label.
        const std::string label(slot, strnlen(slot, LabelSlot));
        // The empty line in front waits for the first field that really prints, so a customer
        // without such fields adds no blank lines.
        if (!any) crlf(context);
        any = true;
        line(context, fmt("%.20s: %.16s", label.c_str(), value.c_str()));
    }
    if (any) crlf(context);
}

// The customer's name and business name, address lines and phone as the terminal asks, and
// the user-defined fields of a loaded customer.
void print_customer_block(RegisterContext& context, TTableCustomer* customers, const std::string& name) {
    // The name comes from the sale's header and prints even when the table has no such customer.
    // The business name depends on it and is left out when the name is blank.
    if (!platform::trim(name).empty()) {
        line(context, fmt("%-40.40s", name.c_str()));
        if (customers != nullptr) {
            const std::string business = platform::trim(customer_text(*customers, "bus_name"));
            if (!business.empty()) line(context, fmt("%-40.40s", business.c_str()));
        }
    }
    if (customers == nullptr) return;
    if (term(context, F::customer_address_on_receipt) != 0)
        for (int i = 0; i < 4; ++i) {
            // The columns are address00 to address03. Blank ones are skipped, so the address
            // closes up without gaps.
            const std::string address =
                platform::trim(customer_text(*customers, fmt("address%02d", i).c_str()));
            if (!address.empty()) line(context, fmt("%-35.35s", address.c_str()));
        }
    if (term(context, F::print_customer_phone_number) != 0)
        line(context, fmt("%-15.15s", customer_text(*customers, "phone").c_str()));
    print_customer_fields(context, *customers);
}

// The points box of a member customer: the Mercury loyalty account's points when the register
// has that link, else the member points of the sale (balance before, earned, redeemed, balance
// after). Answers whether it printed.
bool print_points_box(RegisterContext& context, const Layout& layout, TTableCustomer* customers, int type,
                      int state) {
    if (store(context, S::points_loyalty_program) == 0 || customers == nullptr) return false;
    // Types 6, 10 and 13 never get the box, and types 2 and 3 get it only at status 7.
    if (type == 6 || type == 10 || type == 13 || ((type == 2 || type == 3) && state != 7)) return false;
    const auto* member = customers->FindField("member");
    if (member == nullptr || member->IsNull() || !member->AsBoolean()) return false;
    const std::string earned = lang(context, closing_text::SalePointsLabel);
    const std::string balance = lang(context, closing_text::PointsBalanceLabel);
    const std::string previous = closing_fixed_text::PreviousPointsLabel;
    if (MercuryLoyaltyEnabled(context)) {
        double points[3] = {};
        // The points arrive in the order earned, previous, balance, and the labels below are in
        // that same order. When the link gives no answer, false goes back and print_points_lines
        // draws its own top row.
        if (!print_host(context).MercuryLoyaltyPoints(context, points)) return false;
        const std::string labels[3] = {earned, previous, balance};
        line(context, std::string(40, '*'));
        for (int i = 0; i < 3; ++i)
            line(context, fmt("*%26.26s:%10.0f  *", labels[i].c_str(), points[i]));
        line(context, std::string(40, '*'));
        return true;
    }
    const MemberPoints& p = context.Sale.memberPoints;
    const std::pair<std::string, double> rows[4] = {{previous, p.before},
                                                    {earned, p.earned},
                                                    {closing_fixed_text::RedeemedPointsLabel, p.redeemed},
                                                    {balance, p.after}};
    const int width = layout.screen ? std::max(layout.w, 0) : 40;
    // The other parts of a row take 14 columns: two stars, the colon, ten for the figure and one
    // blank. The label gets the rest, which is 26 on 40-column paper. The lower bound of 0
    // protects a panel narrower than that.
    const int label_width = layout.screen ? std::max(layout.w - 14, 0) : 26;
    line(context, std::string(static_cast<std::size_t>(width), '*'));
    for (const auto& [label, value] : rows)
        line(context, fmt("*%*.*s:%10.2f *", label_width, label_width, label.c_str(), value));
    line(context, std::string(static_cast<std::size_t>(width), '*'));
    return true;
}

// The points lines of the sale (text lines tagged "B" with an amount), their total when there
// is more than one, between rows of stars (the first row only without a points box).
void print_points_lines(RegisterContext& context, bool box_printed) {
    double points = 0.0;
    int points_lines = 0;
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        // A points line needs all three: the text type, the exact tag "B", compared without
        // trimming, and an amount other than zero.
        const auto l = std::as_const(*context.Transaction).line(i);
        if (l.integer("type") != kTextLine || l.stored_text("dept") != "B" || l.real("amount") == 0.0)
            continue;
        // The top row waits for the first points line, so a sale without points prints no stars.
        // After a box its closing row already serves as the top.
        if (points_lines == 0 && !box_printed) line(context, std::string(40, '*'));
        ++points_lines;
        points += l.real("amount");
        const std::string label =
            fmt("%s (%.8s)", lang(context, closing_text::PointsLabel).c_str(), l.stored_text("desc").c_str());
        line(context, fmt("*%25.25s:%10.0f  *", label.c_str(), l.real("amount")));
    }
    // Two lines of 50 and 25 are followed by a total of 75. A single line would only be repeated,
    // so it gets no total.
    if (points_lines > 1) {
        const std::string label = fmt("%s %s", lang(context, receipt_text::TotalLabel).c_str(),
                                      lang(context, closing_text::PointsLabel).c_str());
        line(context, fmt("*%25.25s:%10.0f  *", label.c_str(), points));
    }
    if (points_lines > 0) line(context, std::string(40, '*'));
}

// The sale holds a rental line.
bool has_rental_lines(const RegisterContext& context) {
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        const auto l = std::as_const(*context.Transaction).line(i);
        // Voided lines do not count. The rental mark is one bit of scale_uom, so it is masked out
        // and not compared with the whole value.
        if (l.integer("void") == 0 && (l.integer("scale_uom") & kRentalLineFlag) != 0) return true;
    }
    return false;
}

void print_tenders(RegisterContext& context, bool copy, const Layout& layout, ClosingState& st) {
    const WorkingTotals& t = context.Sale.totals;
    const auto header = std::as_const(*context.Transaction).header();
    const int type = static_cast<int>(header.integer("type"));
    const int authed = static_cast<int>(header.integer("authed"));
    const std::string currency = context.Options.ReceiptCurrency.substr(0, 2);
    const std::int64_t food_stamp = store(context, S::food_stamp_type);
    // The count is held between 0 and the size of the tender array, so that the 1-based numbers
    // below stay inside it.
    const int tenders = std::min(std::max(context.Tenders.count, 0), kSaleTenderCount);
    const int slot = context.CurrentPrinterSlot;
    const bool dvr = DvrDevice(context) > 0 && !copy;
    auto tender = [&](int n) { return t.tendered[static_cast<std::size_t>(n - 1)]; };
    auto name = [&](int n) { return context.Tenders.names[static_cast<std::size_t>(n - 1)]; };
    auto money = [&](double value) { return currency + fmt("%.2f", value); };
    // A line the video recorder gets once per sale (not from copies).
    auto send_once = [&](std::uint8_t line_bit, bool here, const std::string& text) {
        if (!dvr || !here || (context.Sale.dvrClosingSent & line_bit) != 0) return;
        SendDvrText(context, 3, 0, text);
        context.Sale.dvrClosingSent |= line_bit;
    };

    // Food stamps.
    if (food_stamp >= 1 && food_stamp <= kSaleTenderCount && t.foodStampDue != 0.0 &&
        tender(static_cast<int>(food_stamp)) != 0.0) {
        const double amount = tender(static_cast<int>(food_stamp));
        line(context,
             fmt("%26.26s:%10.2f", lang(context, closing_text::FoodStampEligible).c_str(), t.foodStampDue));
        const std::string label = fmt("%s %s", name(static_cast<int>(food_stamp)).c_str(),
                                      lang(context, closing_text::TenderLabel).c_str());
        line(context, fmt("%26.26s:%10.2f", label.c_str(), amount));
        const double adjust = context.Sale.foodStampAdjustment;
        if (adjust != 0.0)
            line(context,
                 fmt("%26.26s:%10.2f", lang(context, closing_text::FoodStampAdjustment).c_str(), adjust));
        // With a total of 50.00, food stamps of 30.00 and no adjustment, 20.00 is left to pay. The
        // absolute value lets a refund use the same sum, and a balance of zero or less is not
        // printed.
        const double balance = round_cents(std::fabs(t.total) - amount + adjust);
        if (balance > 0.0)
            line(context,
                 fmt("%26.26s:%10.2f", lang(context, closing_text::FoodStampBalance).c_str(), balance));
    }

    int printed = 0;
    bool further_seen = false;
    for (int n = 1; n <= tenders; ++n) {
        // Food stamps have had their own lines above, so they are passed over here and in the sum
        // below.
        if (n == food_stamp || tender(n) == 0.0) continue;
        std::string text;
        if (printed == 0) {
            if (!layout.screen) print_spaces(context, 3);
            if (t.total >= 0.0 && (authed == 5 || st.capturedPreAuth)) {
                // The captured tender's name stands in the tender column, as on every tender line.
                const std::string label = "PRE-AUTH-CAPTURED :";
                // The amount is the header's foid and not the tender's own figure.
                text = fmt("%-17.17s %-5s:%10.2f", label.c_str(), name(n).c_str(), header.real("foid"));
                line(context, text);
            } else {
                std::string label;
                // The paid-out caption appears when exactly one of the two holds: a paid-out type
                // or a negative total. A paid-out with a negative total therefore gets the
                // ordinary tender label.
                if ((paid_out(type) && t.total >= 0.0) || (!paid_out(type) && t.total < 0.0))
                    label = PaidOutTenderCaption(context);
                else
                    label = lang(context, closing_text::TenderLabel);
                const std::string amount = FormatCurrencyAmount(context, tender(n), 2);
                if (layout.screen) {
                    print_text(context, label);
                    // The name and amount take 5 + 1 + 10 = 16 columns. The gap is what remains
                    // after the label, so the amount ends at the panel's edge.
                    const int pad = layout.w - 16 - static_cast<int>(label.size());
                    text = fmt("%-5s:%10.10s", name(n).c_str(), amount.c_str());
                    spaces_then(context, pad, text);
                    // The screen line was printed in pieces, so it is put together again here to
                    // give the recorder the same text in one call.
                    text = label + std::string(static_cast<std::size_t>(std::max(pad, 0)), ' ') + text;
                } else {
                    text =
                        fmt("%-17.17s %-5s:%10.10s", (label + " :").c_str(), name(n).c_str(), amount.c_str());
                    line(context, text);
                }
            }
            // The first tender is also sent from the primary printer, while the other lines go out
            // only from slot 0.
            send_once(dvr_closing_line::FirstTender, slot == 0 || slot == context.PrinterSlotPrimary, text);
        } else {
            text = fmt("%-5s:%10.10s", name(n).c_str(), FormatCurrencyAmount(context, tender(n), 2).c_str());
            // On paper 21 + 16 = 37 columns puts the name and amount exactly under those of the
            // first tender.
            spaces_then(context, layout.screen ? layout.w - 16 : 21, text);
            // Only the second printed tender can reach the recorder; a third or later one is
            // printed but not sent.
            if (!further_seen) send_once(dvr_closing_line::FurtherTender, slot == 0, text);
            further_seen = true;
        }
        ++printed;
    }

    if (context.Sale.extraTender != 0.0) {
        const std::string label = fmt("%s (%.2f)", lang(context, closing_text::ExtraTenderLabel).c_str(),
                                      context.Sale.extraTenderSecond);
        std::string text;
        if (layout.screen) {
            text = fmt("%16.16s:%10.2f", label.c_str(), context.Sale.extraTender);
            spaces_then(context, layout.w - 27, text);
        } else {
            text = fmt("%26.26s:%10.2f", label.c_str(), context.Sale.extraTender);
            line(context, text);
        }
        send_once(dvr_closing_line::ExtraTender, slot == 0, text);
    }

    // The notes go to paper and to the other outputs, but not into the screen copy.
    if (!into_screen_copy(context) && !context.Sale.tenderNotes.empty()) {
        crlf(context);
        for (const std::string& note : context.Sale.tenderNotes)
            line(context, note);
    }

    // The sum appears only when more than one tender line was printed: 20.00 and 15.50 give a rule
    // and 35.50. The indent of 27 plus ten columns keeps it under the amounts.
    if (printed > 1) {
        double sum = 0.0;
        for (int n = 1; n <= tenders; ++n)
            if (n != food_stamp) sum += tender(n);
        const int indent = layout.screen ? layout.w - 10 : 27;
        spaces_then(context, indent, "----------");
        spaces_then(context, indent, fmt("%10.10s", money(round_cents(sum)).c_str()));
    }

    if (t.cashChange != 0.0) {
        const std::string label = lang(context, closing_text::ChangeLabel);
        std::string text;
        if (layout.screen) {
            text = fmt("%12.12s:%10.10s", label.c_str(), money(t.cashChange).c_str());
            spaces_then(context, layout.w - 23, text);
        } else {
            text = fmt("%15.15s:%10.10s", label.c_str(), money(t.cashChange).c_str());
            spaces_then(context, 11, text);
        }
        send_once(dvr_closing_line::Change, slot == 0, text);
    }
    if (t.creditNoteChange != 0.0)
        amount_line(context, layout, std::string(closing_fixed_text::CreditNoteLabel), t.creditNoteChange);
    if (t.giftCertificateChange != 0.0)
        amount_line(context, layout, std::string(closing_fixed_text::GiftCertificateLabel),
                    t.giftCertificateChange);
}

void print_finished_sale(RegisterContext& context, bool copy, const Layout& layout, ClosingState& st) {
    const WorkingTotals& t = context.Sale.totals;
    auto header = context.Transaction->header();
    const int type = static_cast<int>(header.integer("type"));
    const double total = t.total;
    // Pay types come from the store's settings, and one that is not set up can be 0. Answering 0.0
    // outside the range lets the code below treat that like a tender that was not used.
    auto tender = [&](std::int64_t n) {
        return n >= 1 && n <= kSaleTenderCount ? t.tendered[static_cast<std::size_t>(n - 1)] : 0.0;
    };

    print_tenders(context, copy, layout, st);

    // The deposit is printed here only when both options are off.
    if (term(context, F::defer_tag_along_bottle_deposit_on_receipt) == 0 &&
        term(context, F::invoice_subtotal) == 0 && t.deposit != 0.0)
        wide_amount_line(context, layout, lang(context, receipt_text::DepositLabel), t.deposit);
    // Only the value 2 gives this line. Any value other than 0 also gives the double-width amount
    // in the message part, so 2 prints the savings in both places.
    if (t.frequentShopperSavings > 0.0 && term(context, F::frequent_shopper_savings) == 2)
        wide_amount_line(context, layout, store_text(context, S::si_frequent_shopper_message, 0),
                         t.frequentShopperSavings);
    if (t.onSaleSavings > 0.0 && term(context, F::on_sale_savings) != 0)
        wide_amount_line(context, layout, "TOTAL ON SALE SAVINGS", t.onSaleSavings);
    if (t.volumeSavings > 0.0 && term(context, F::stepwise_savings) != 0)
        wide_amount_line(context, layout, "TOTAL VOLUME SAVINGS", t.volumeSavings);

    // Customer balance and the on-account amount.
    const std::string customer = platform::trim(header.stored_text("custcode"));
    // Read from the table before the account tender is looked at. On the first print the sale is
    // added to it below, while a copy prints the table's figure unchanged.
    double balance = customer.empty() ? 0.0 : customer_balance(context, customer);
    double on_account = 0.0;
    const std::int64_t account_type = store(context, S::on_acct_type);
    const double account_tender = tender(account_type);
    if (account_type != 0 && account_tender != 0.0) {
        if (type == 6) {
            // A payment on account is held as a negative amount: with a balance of 100.00 and a
            // total of 40.00 the receipt shows a payment of 40.00 and, on the first print, a
            // balance of 60.00.
            on_account = -total;
            if (!copy) balance = round_cents(balance - total);
        } else if (total >= 0.0) {
            if (account_tender > total) {
                on_account = round_cents(total - account_tender);
                const double threshold = static_cast<double>(store(context, S::on_acct_reissue_threshold));
                // An excess no larger than the store's threshold becomes 0, which also keeps the
                // account and balance blocks below from printing. A threshold of 0 switches this
                // off.
                if (threshold != 0.0 && std::fabs(on_account) <= threshold) on_account = 0.0;
                if (!copy) balance = round_cents(balance + total);
            } else {
                // The tender covers no more than the sale, so all of it is a charge: 30.00 on a
                // balance of 100.00 gives 130.00.
                on_account = account_tender;
                if (!copy) balance = round_cents(balance + account_tender);
            }
        } else {
            on_account = -account_tender;
            if (!copy) balance = round_cents(balance - account_tender);
        }
    }
    if (on_account != 0.0) {
        if (term(context, F::double_width_on_acct_trans) != 0) {
            crlf(context);
            // The sign only chooses the caption. The figures are printed as absolute values, so a
            // payment or a credit balance shows no minus.
            double_centred(context, std::string(on_account > 0.0 ? closing_fixed_text::ChargeLabel
                                                                 : closing_fixed_text::PaymentLabel));
            double_centred(context, fmt("%.2f", std::fabs(on_account)));
        }
        if (term(context, F::double_width_on_acct_balance) != 0) {
            crlf(context);
            double_centred(context, lang(context, balance >= 0.0 ? closing_text::BalanceOwingLabel
                                                                 : closing_text::CreditBalanceLabel));
            double_centred(context, fmt("%.2f", std::fabs(balance)));
        }
    }

    // Credit note.
    const std::int64_t credit_note = store(context, S::credit_note_type);
    if (credit_note != 0) {
        const double note_tender = tender(credit_note);
        double amount = total >= 0.0 ? t.creditNoteChange : note_tender;
        // A credit note given as change takes precedence. Without one, the amount of the note used
        // to pay is shown. With a negative total the tender itself is the amount.
        if (t.creditNoteChange == 0.0 && total >= 0.0) amount = note_tender;
        if (!copy && (note_tender != 0.0 || t.creditNoteChange != 0.0) &&
            term(context, F::double_width_credit_note) != 0 && amount != 0.0) {
            crlf(context);
            double_centred(context, std::string(closing_fixed_text::CreditNoteTitle));
            // Store number and sale number together identify the note, for example "(#3-1207)".
            double_centred(context, fmt("(#%i-%s)", static_cast<int>(store(context, S::store_num)),
                                        header.stored_text("posnum").c_str()));
            double_centred(context, fmt("%.2f", amount));
        }
        // The canned file goes only with a note being given out, as a refund or as change. Paying
        // with a note does not print it. Unlike the title above, it is printed on copies too.
        if ((note_tender != 0.0 && total < 0.0) || t.creditNoteChange != 0.0)
            print_text_file(context, context.CurrentPrinterStream, amount, false, "CREDNOTE.PRN");
    }

    // Gift certificate.
    if (term(context, F::double_width_gift_certificate) != 0) {
        double amount = 0.0;
        const std::int64_t gift = store(context, S::gift_certificate_type);
        // Type 23 takes its amount from the header and prints it on copies as well. In other sales
        // the block is for the first print only.
        if (type == 23)
            amount = header.real("total");
        else if (!copy && gift != 0 && tender(gift) != 0.0)
            amount = total >= 0.0 ? t.giftCertificateChange : tender(gift);
        if (amount != 0.0) {
            crlf(context);
            double_centred(context, std::string(closing_fixed_text::GiftCertificateTitle));
            double_centred(context, fmt("%.2f", amount));
            print_text_file(context, context.CurrentPrinterStream, amount, false, "GIFT.PRN");
        }
    }
    if (type == 10 || type == 23) st.title = lang(context, TransactionTitleOffset(1, type));
}

void print_messages(RegisterContext& context, const Layout&) {
    std::vector<std::string> messages;
    for (int i = 0; i < 3; ++i)
        messages.push_back(store_text(context, S::si_message, i));
    for (int i = 0; i < 3; ++i)
        messages.push_back(store_text(context, S::si_message_new, i));
    // Finds the last message that is not blank. With only the first and third filled, last is 3:
    // the second prints as an empty line and the trailing three print nothing.
    int last = 0;
    for (int i = 0; i < 6; ++i)
        if (!platform::trim(messages[static_cast<std::size_t>(i)]).empty()) last = i + 1;
    for (int i = 0; i < last; ++i) {
        std::string text = messages[static_cast<std::size_t>(i)].substr(0, 40);
        // Slot 0 and blank messages take the plain path. A double-width line is cut to 20
        // characters, half of what the plain one can hold.
        if (store(context, S::double_width_message, i) != 0 && context.CurrentPrinterSlot != 0 &&
            !platform::trim(text).empty())
            double_centred(context, text);
        else
            print_centred_line(context, platform::trim_right(text), true, kPaperColumns);
    }
}

void centred_messages(RegisterContext& context, S field, int count) {
    for (int i = 0; i < count; ++i) {
        // Blank entries are left out here, unlike in print_messages, where those between filled
        // ones keep their line.
        const std::string text = platform::trim_right(store_text(context, field, i));
        if (!platform::trim(text).empty()) print_centred_line(context, text, false, kPaperColumns);
    }
}

} // namespace

// The name comes without an extension. The caller adds .PRN, or .CPY for a copy, and reads an
// empty answer as no file for this type.
std::string ClosingFileOfType(int type) {
    switch (type) {
    case 1:
        return "VOID";
    case 7:
        return "PAIDOUT";
    case 15:
        return "NOSALE";
    case 19:
        return "CANCEL";
    case 23:
        return "GIFTCERT";
    case 26:
        return "RETURN";
    case 27:
        return "SWAP";
    case 28:
        return "BUYBACK";
    case 32:
        return "PAIDOUT2";
    case 33:
        return "PAIDOUT3";
    case 34:
        return "PAIDOUT4";
    case 35:
        return "PAIDOUT5";
    default:
        return {};
    }
}

void print_receipt_closing(RegisterContext& context, bool copy, int card_slip_option) {
    if (!context.Transaction) return;
    // Kept for the case where the output is redirected below, so that the caller finds its own
    // printer current again.
    const int saved_slot = context.CurrentPrinterSlot;
    std::FILE* const saved_stream = context.CurrentPrinterStream;
    std::FILE* discard = nullptr;
    const bool gift = context.Sale.giftReceipt;
    const bool dvr = DvrDevice(context) > 0;
    const bool automatic = print_host(context).AutomaticCopy();
    const auto header = std::as_const(*context.Transaction).header();
    const int type = static_cast<int>(header.integer("type"));
    const int state = static_cast<int>(header.integer("status"));
    const int authed = static_cast<int>(header.integer("authed"));
    const double document_amount = header.real("total");
    const WorkingTotals& t = context.Sale.totals;
    ClosingState st;
    st.capturedPreAuth =
        term(context, F::pre_auth_mode) != 0 && IsAuthMercury(context) && authed == 3 && state == 1;

    bool skip_to_signature = false;
    const int slot0 = context.CurrentPrinterSlot;
    // Switching the receipt off affects neither slot 0 nor the remote printer.
    const bool receipt_off_here = context.Sale.receiptOff && slot0 != 0 && slot0 != context.PrinterSlotRemote;
    if (!gift && receipt_off_here) {
        // With a video recorder the section still runs in full, but into the null device on slot
        // 0. The lines for the recorder are sent from within the printing code, so skipping that
        // code would lose them.
        if (dvr) {
            discard = std::fopen("/dev/null", "wb");
            context.CurrentPrinterSlot = 0;
            context.CurrentPrinterStream = discard;
        } else {
            skip_to_signature = true;
        }
    }
    const std::int64_t debit = store(context, S::debit_type);
    // A tender with an amount whose signature flag is set asks for the signature line (also
    // when the tender lines themselves are not printed).
    for (int n = 1; n <= std::min(std::max(context.Tenders.count, 0), kSaleTenderCount); ++n)
        if (t.tendered[static_cast<std::size_t>(n - 1)] != 0.0 &&
            store(context, S::pay_print_signature, n - 1) != 0)
            st.signatureNeeded = true;
    st.debitUsed =
        debit >= 1 && debit <= kSaleTenderCount && t.tendered[static_cast<std::size_t>(debit - 1)] != 0.0;

    try {
        // Has to follow the redirection above, since the layout depends on the slot and stream
        // that are current now.
        const Layout layout = layout_of(context);
        if (!gift && !skip_to_signature) {
            if (state == 1) print_finished_sale(context, copy, layout, st);
            std::size_t title_offset = 0;
            // Only these pairs of status and type have a title of their own here. In the others a
            // title left by print_finished_sale stays.
            if ((state == 2 && (type == 2 || type == 3)) || (state == 6 && (type == 12 || type == 14)) ||
                (state == 7 && (type == 11 || type == 18)))
                title_offset = TransactionTitleOffset(state, type);
            if (title_offset != 0) st.title = lang(context, title_offset);
            if (!st.title.empty()) {
                const std::string reference = header.stored_text("reference");
                // Adds the reference to the title, as in "LAYAWAY (#123)", except for type 23. The
                // line is cut to 38 characters afterwards, so a long reference loses its end.
                if (type != 23 && !platform::trim(reference).empty())
                    st.title = fmt("%s (#%s)", st.title.c_str(), reference.c_str());
                line(context, dashed_title(st.title));
            }
            if (type == 3 || type == 14 || type == 18) {
                // The pickup date of a special order after its caption; no date prints nothing.
                try {
                    const auto date =
                        shared::sale_day_date(static_cast<std::uint16_t>(header.integer("paydate")));
                    // Printed without a line end, which the call after this block supplies.
                    // Without a date that call leaves an empty line.
                    if (date)
                        print_text(context, context.Options.SpecialOrderCaptionPickupDate + " " +
                                                platform::format_date_time("dddd, mm/dd/yyyy", *date));
                } catch (const std::exception&) {
                }
            }
            crlf(context);

            // Customer block.
            const std::string code = platform::trim(header.stored_text("custcode"));
            if (term(context, F::customer_code_on_receipt) != 0 && !code.empty()) {
                print_text(context, fmt("%s : ", lang(context, closing_text::CustomerCodeLabel).c_str()));
                if (term(context, F::double_width_account_num) != 0 && context.CurrentPrinterSlot != 0) {
                    // Ends the caption's line first, because the double-width code needs a line of
                    // its own. On slot 0 caption and code share one line.
                    crlf(context);
                    print_double_width_line(context, code);
                } else {
                    line(context, code);
                }
            }
            const std::string name = header.stored_text("custname");
            TTableCustomer* const customers = loaded_customer(context, code);
            print_customer_block(context, customers, name);

            // An automatic copy (for signatures) without the details goes on with the signature.
            if (automatic && term(context, F::auto_copies_details) == 0) skip_to_signature = true;
            if (!skip_to_signature) {
                // The box is printed while the argument is evaluated, so it comes before the
                // points lines, and its answer tells them whether a top row is still needed.
                print_points_lines(context, print_points_box(context, layout, customers, type, state));

                if (term(context, F::print_messages_small_font) != 0) {
                    // The small font stays on for all that follows and is taken back at the end of
                    // the section, so that the next output does not start in it.
                    reg_printer_control(context, context.CurrentPrinterSlot, print_code::Pitch17);
                    reg_printer_control(context, context.CurrentPrinterSlot, print_code::Lines8PerInch);
                }
                if (t.frequentShopperSavings > 0.0) {
                    if (term(context, F::frequent_shopper_messages) != 0) {
                        centred_messages(context, S::si_frequent_shopper_message, 4);
                        crlf(context);
                    }
                    if (term(context, F::frequent_shopper_savings) != 0)
                        double_centred(context, fmt("** %.2f **", t.frequentShopperSavings));
                }
                // Rentals have to be in use and the sale has to hold a rental line that is not
                // voided. A copy uses a file of its own.
                if (RentalsInUse(context) && has_rental_lines(context))
                    print_text_file(context, context.CurrentPrinterStream, document_amount, false,
                                    copy ? "RENTAL.CPY" : "RENTAL.PRN");
                // The name only decides whether anything is printed; the host does the printing.
                const std::string additional =
                    platform::trim(store_text(context, S::additional_messages_filename));
                if (!additional.empty()) print_host(context).PrintAdditionalMessages(context);
                // The survey of every n-th sale, counted once per sale: on its first print on
                // the primary printer.
                if (!copy && context.CurrentPrinterSlot == context.PrinterSlotPrimary) {
                    try {
                        if (RandomMessageDue(context)) {
                            TSurvey survey(context);
                            // The file has to exist while it is printed, so it is prepared just
                            // before and removed only when both files are out.
                            survey.PrepareSurveyFile();
                            print_text_file(context, context.CurrentPrinterStream, 0.0, false,
                                            kSurveyFileName);
                            print_text_file(context, context.CurrentPrinterStream, 0.0, false, "RANDOM.PRN");
                            survey.RemoveSurveyFile();
                        }
                    } catch (const std::exception& e) {
                        context.LogDiagnostic(std::string("survey except: ") + e.what());
                    }
                }
            }
        }
        if (!skip_to_signature) {
            if (!gift) print_messages(context, layout);
            // From here on gift receipts take part too. They skip only the store's messages and
            // get their own canned file in place of the messages by sale type.
            print_host(context).PrintDepartmentMessages(context);
            crlf(context);
            PrintMergedTemplate(context, context.data().local_file("SALES.PRN"));
            if (gift) {
                print_text_file(context, context.CurrentPrinterStream, 0.0, false, "GIFTRCPT.PRN");
            } else {
                // The order of the tests matters: the lower bound stops a pay type of 0 from
                // reaching index -1, and the upper one is held at entry 12.
                const bool on_account =
                    store(context, S::on_acct_type) >= 1 &&
                    t.tendered[static_cast<std::size_t>(
                        std::min<std::int64_t>(store(context, S::on_acct_type), 12) - 1)] != 0.0;
                if (type == 2 || (type >= 10 && type <= 12)) {
                    centred_messages(context, S::si_layaway_message, 3);
                    crlf(context);
                }
                const bool account_types = type == 0 || type == 1 || (type >= 26 && type <= 28) ||
                                           type == 2 || (type >= 10 && type <= 12);
                if (type == 3 || type == 13 || type == 14 || type == 18)
                    centred_messages(context, S::si_special_message, 3);
                // These messages need an amount on the account tender as well as a matching type,
                // so a cash sale does not get them.
                if ((account_types || type == 3 || type == 13 || type == 14 || type == 18) && on_account) {
                    centred_messages(context, S::si_on_account_message, 3);
                    crlf(context);
                }
            }
        }

        // Signature and canned files (also with the receipt off unless the flexible chit printing
        // says otherwise).
        const bool flexible_stop = receipt_off_here && context.Options.FlexibleFinancialChitPrinting;
        if (!flexible_stop && !gift) {
            if (state == 1) {
                print_host_lines(context, false, 0);
                PrintCardSlip(context, false, 0, card_slip_option != 0, copy ? 1 : 0);
            }
            // A captured pre-authorisation asks for no signature. A copy gets the line only when
            // it is an automatic one and the terminal asks for signatures on those.
            if (!st.capturedPreAuth && (st.signatureNeeded || authed == 5) &&
                (!copy || (automatic && term(context, F::auto_copies_signature) != 0))) {
                if (authed == 5) {
                    crlf(context);
                    // 17 + 4 + 15 and, below, 15 + 6 + 15 both come to 36, so the two underlines
                    // start and end in the same columns.
                    print_spaces(context, 17);
                    line(context, "Tip:" + std::string(15, '_'));
                    crlf(context);
                    print_spaces(context, 15);
                    line(context, "Total:" + std::string(15, '_'));
                }
                crlf(context, 3);
                std::string signature = fmt("%s : ", lang(context, closing_text::SignatureLabel).c_str());
                // Caption and underline fill 33 columns: "Signature : " is 12 long and gets 21
                // underscores.
                if (signature.size() < 33) signature.append(33 - signature.size(), '_');
                line(context, signature);
            }
            const std::string file = ClosingFileOfType(type);
            if (!file.empty())
                print_text_file(context, context.CurrentPrinterStream, document_amount, type == 19,
                                file + (copy ? ".CPY" : ".PRN"));
        }
        if (!flexible_stop) {
            const int reason = context.DiscountPresetIndex;
            // Presets 1 to 5 have a file each, such as preset3.PRN. This stands outside the gift
            // test, so a gift receipt prints it too.
            if (reason >= 1 && reason <= 5)
                print_text_file(context, context.CurrentPrinterStream, document_amount, false,
                                fmt("preset%d%s", reason, copy ? ".CPY" : ".PRN"));
        }

        // Read again and not taken from the start, because redirected output now runs on slot 0.
        // It then counts as printing, and its feeds go to the null device.
        const int slot = context.CurrentPrinterSlot;
        const bool prints = slot == 0 || slot == context.PrinterSlotRemote || !context.Sale.receiptOff;
        const bool card_data = !context.CardSlip.auth.cardNumber.empty() ||
                               !context.CardSlip.auth.licenceNumber.empty() ||
                               !context.CardSlip.auth.approvalText.empty();
        const int feeds = static_cast<int>(term(context, F::si_line_feeds));
        if (prints) {
            // The barcode is left out on slot 0, which covers the screen, the journal and
            // redirected output.
            if (slot != 0) PrintBarcodeTemplate(context, slot, context.CurrentPrinterStream, "BARCODE.PRN");
            print_text_file(context, context.CurrentPrinterStream, document_amount, false, "CONTRACT.PRN");
            // The feed comes before the cut, so the last lines have moved on when the cutter
            // works. With the receipt off, the branch below still feeds for a card sale.
            crlf(context, feeds);
        } else if (authed == 3 || !context.CardSlip.auth.cardNumber.empty()) {
            crlf(context, feeds);
        }
        // Either a real receipt on a local printer, or card data or a debit tender, which are
        // enough even with the receipt off.
        if (term(context, F::auto_cutter) != 0 &&
            ((slot != 0 && slot != context.PrinterSlotRemote && !context.Sale.receiptOff) || card_data ||
             st.debitUsed)) {
            // While a card copy is still waiting and its file exists, the paper is left uncut
            // unless the terminal asks for a cut before it.
            const bool pending = context.CardSlip.copyPending &&
                                 platform::fs::file_exists(context.data().local_file(kPendingCardCopyFile));
            if (!pending || term(context, F::auto_cut_pre_chit) != 0)
                reg_printer_control(context, slot, print_code::Cutter);
        }
        if (dvr) DvrShowText(context, "");
        // Item tickets belong to the first print on the primary printer, so copies and other slots
        // do not repeat them. An error in them is dropped, and the resets below still run.
        if (slot == context.PrinterSlotPrimary && !copy) {
            try {
                PrintItemTickets(context);
            } catch (const std::exception&) {
            }
        }
        if (prints) {
            // Takes back the 17 pitch and 8 lines per inch of the small message font. It is sent
            // whether or not that font was used.
            reg_printer_control(context, slot, print_code::Pitch10);
            reg_printer_control(context, slot, print_code::Lines6PerInch);
        }
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("print_receipt_closing except: ") + e.what());
    }
    // Stands after the handler, so the null device is closed and the caller's printer comes back
    // after an error as well.
    if (discard != nullptr) {
        std::fclose(discard);
        context.CurrentPrinterSlot = saved_slot;
        context.CurrentPrinterStream = saved_stream;
    }
}

} // namespace reg
