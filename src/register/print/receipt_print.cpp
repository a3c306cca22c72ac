// The receipt's main print, header, body, totals, P lines and pending card copy (see
// receipt_print.h).
#include "register/print/receipt_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/event_pump.h"
#include "register/core/client_switches.h"
#include "register/core/dvr_link.h"
#include "register/core/journal_files.h"
#include "register/core/main_form_services.h"
#include "register/core/option_readers.h"
#include "register/core/printer_slots.h"
#include "register/core/sale_text.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/rounding.h"
#include "register/devices/cash_drawer.h"
#include "register/print/card_slip.h"
#include "register/print/graphics_invoice.h"
#include "register/print/journal_lines.h"
#include "register/print/kitchen_copies.h"
#include "register/print/page_invoice.h"
#include "register/print/print_host.h"
#include "register/print/printed_extras.h"
#include "register/print/printer_detail.h"
#include "register/print/receipt_closing.h"
#include "register/print/receipt_support.h"
#include "register/print/smart_copy.h"
#include "register/print/summary_page_report.h"
#include "register/print/text_file_print.h"
#include "register/sale/text_lines.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace receipt {

// The slot and the stream are saved before anything is changed, so the destructor can put back
// exactly what the caller had, whatever path the constructor takes below.
ReceiptOffScope::ReceiptOffScope(RegisterContext& context)
    : context_(context), slot_(context.CurrentPrinterSlot), stream_(context.CurrentPrinterStream) {
    const int slot = context.CurrentPrinterSlot;
    // Slot 0 is how the print routines mark output that goes to a file stream. Files and the
    // remote printer keep their text when the receipt is off, so the scope leaves them alone.
    if (!context.Sale.receiptOff || slot == 0 || slot == context.PrinterSlotRemote) return;
    // With no video recorder attached there is nobody to print for, so the caller is told to
    // return at once. With one attached, the section still has to run, because its recorder lines
    // are sent from the middle of the printing code.
    if (DvrDevice(context) <= 0) {
        skip_ = true;
        return;
    }
    // The section's text goes to a null stream while its recorder lines are still sent. Setting
    // the slot to 0 also makes the section behave as for a file, so the steps reserved for a real
    // printer, such as the header's logo, are left out.
    discard_ = std::fopen("/dev/null", "wb");
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = discard_;
}

ReceiptOffScope::~ReceiptOffScope() {
    // A scope that opened no sink has nothing to close and leaves the context as it is.
    if (discard_ == nullptr) return;
    std::fclose(discard_);
    context_.CurrentPrinterSlot = slot_;
    context_.CurrentPrinterStream = stream_;
}

std::string banner(std::string_view text, int width) {
    const int length = static_cast<int>(text.size());
    // The left part is worked out for 38 columns and the right part then fills up to the width.
    // For "ABCD" and a width of 40: left is (38 - 4) / 2 = 17 dashes, the text with its two spaces
    // makes 23 characters, and 17 dashes follow. A text longer than 38 gets no dashes in front and
    // is not cut.
    const int left = std::max((38 - length) / 2, 0);
    std::string out(static_cast<std::size_t>(left), '-');
    out += ' ';
    out += text;
    out += ' ';
    if (static_cast<int>(out.size()) < width) out.append(static_cast<std::size_t>(width) - out.size(), '-');
    return out;
}

} // namespace receipt

using namespace receipt;

namespace {

// The line type that marks a text line. Such lines carry a tag in their "dept" field ("P", "X$",
// "pvb" and so on) where a sale line holds its department.
constexpr int kTextLine = 5;

int header_number(const RegisterContext& context, std::string_view name) {
    // Without a transaction the answer is 0, which callers can't tell from a stored 0. The const
    // view makes this a pure read of the header.
    if (!context.Transaction) return 0;
    return static_cast<int>(std::as_const(*context.Transaction).header().integer(name));
}

bool finished_state(int state) {
    // The header's "status" values that count as finished here. They decide whether a receipt gets
    // its closing sections and whether the body applies the card rule.
    return state == 1 || state == 2 || state == 6 || state == 7;
}

std::FILE* slot_stream(RegisterContext& context, int slot) {
    // Gives null when the register has no printer slots, so the stream set from it may be null as
    // well.
    return context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
}

// Runs one output step; a failure is logged with the step's text and printing goes on.
template <typename Step> void guarded(RegisterContext& context, const char* what, Step&& step) {
    // The exception ends here, so the section after it still prints; what the failed step had
    // already sent stays on the paper. Each part of the header runs in its own step for this
    // reason.
    try {
        step();
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(what) + e.what());
    } catch (...) {
        context.LogDiagnostic(std::string(what) + "unknown");
    }
}

// The slot of a print-location setting (0 primary, 1 secondary, 2 remote, 3 the fourth).
int location_slot(const RegisterContext& context, std::int64_t location) {
    // Values other than 1, 2 and 3, not just 0, end up on the primary printer.
    switch (location) {
    case 1:
        return context.PrinterSlotSecondary;
    case 2:
        return context.PrinterSlotRemote;
    case 3:
        return context.PrinterSlotExtended;
    default:
        return context.PrinterSlotPrimary;
    }
}

// The date of the header in the receipt's picture.
std::string header_date_text(RegisterContext& context) {
    const int day = header_number(context, "date");
    const PackedDate packed = daynum_to_packed(day);
    std::string out;
    // Formats 1 and 2 are written here, the rest by format_date. The 5th of March 2024 gives
    // 03/05/2024 in format 1 and 05/03/2024 in format 2.
    const std::int64_t format = term(context, F::receipt_date_format);
    if (format == 1 || format == 2) {
        // A header without a date yields an empty text, so the date line keeps its other parts and
        // shows no made-up day.
        if (packed == 0) return {};
        const int d = packed_day(packed), m = packed_month(packed), y = packed_year4(packed);
        return format == 1 ? fmt("%02d/%02d/%d", m, d, y) : fmt("%02d/%02d/%d", d, m, y);
    }
    format_date(context.data(), out, packed, 7);
    return out;
}

std::string user_field(int format, std::int32_t number, const std::string& name) {
    // Format 1 prints the number, other formats the name. Format 2 hides the field altogether, but
    // that is decided by the caller, which then leaves this text unused.
    if (format == 1) return std::to_string(number);
    return name;
}

// The title of a transaction by state and type (buffered print mode).
std::string title_of(const RegisterContext& context, int state, int type) {
    // Offset 0 stands for "no title" and must not be looked up, as it would read the start of the
    // language block.
    const std::size_t offset = TransactionTitleOffset(state, type);
    return offset == 0 ? std::string() : lang(context, offset);
}

void print_double_titles(RegisterContext& context, const std::string& title, const std::string& second) {
    // Either text may be empty and then takes no line; the first is printed above the second.
    std::string buffer;
    if (!title.empty()) print_double_centred(context, buffer, title);
    if (!second.empty()) print_double_centred(context, buffer, second);
}

} // namespace

// Maps a state and a type to the title's place in the language block, 0 when the pair has none.
// The blocks below run one after the other, and a later one may overwrite the offset. Type 14
// shows why the state matters: it gives 941 in states 1 to 3 and 1045 in state 6.
std::size_t TransactionTitleOffset(int state, int type) {
    std::size_t offset = 0;
    if (state == 1 || state == 3) {
        switch (type) {
        case 0:
            offset = 670;
            break;
        case 1:
            offset = 4290;
            break;
        case 6:
            offset = 1097;
            break;
        case 7:
            offset = 1201;
            break;
        case 8:
            offset = 1253;
            break;
        case 9:
            offset = 1305;
            break;
        case 10:
            offset = 785;
            break;
        case 13:
            offset = 993;
            break;
        case 15:
            offset = 1149;
            break;
        case 16:
            offset = 1346;
            break;
        case 19:
            offset = 3832;
            break;
        case 20:
            offset = 4034;
            break;
        case 21:
            offset = 4045;
            break;
        case 22:
            offset = 4056;
            break;
        case 23:
            offset = 4125;
            break;
        case 25:
            offset = 5485;
            break;
        case 26:
            offset = 4301;
            break;
        case 27:
            offset = 4312;
            break;
        case 28:
            offset = 4323;
            break;
        default:
            break;
        }
    }
    if (state == 1 || state == 2 || state == 3) {
        // State 2 has titles for types 2, 3 and 14 alone. None of these is a case of the switch
        // above, so nothing found there is overwritten.
        if (type == 2) offset = 733;
        if (type == 3 || type == 14) offset = 941;
    }
    if (state == 6) {
        if (type == 12) offset = 837;
        if (type == 14) offset = 1045;
    }
    if (state == 7) {
        if (type == 11) offset = 889;
        if (type == 18) offset = 3764;
    }
    return offset;
}

// ---- Header ----

void print_header_receipt(RegisterContext& context, int copy, int flag) {
    // Prints from the top of the receipt to the clerk line and header message. It also stores the
    // sale's time on a first print and sends the recorder its header lines, so it does more than
    // print.
    if (!context.Transaction) return;
    // Has to stand before the slot is read below: when the receipt is off and a recorder is
    // attached, this sets the slot to 0, and both the logo test and the recorder test depend on
    // that value.
    ReceiptOffScope off(context);
    if (off.skip()) return;
    const bool screen = into_screen_copy(context);
    const int slot = context.CurrentPrinterSlot;
    const bool gift = context.Sale.giftReceipt;

    guarded(context, "reg printer control except: ", [&] { send_pitch_setup(context); });
    guarded(context, "f print f except: ", [&] {
        if (slot == 0) return;
        const std::string logo = context.data().local_file(kLogoFile);
        // A register without a logo file is an ordinary case, so it is passed over without a log
        // entry.
        if (!platform::fs::file_exists(logo)) return;
        const std::string bytes = platform::fs::read_file(logo);
        // The file's bytes go out as they are, so it can hold printer commands as well as text.
        print_text(context, bytes);
    });
    guarded(context, "f print f except: ", [&] {
        // Gift receipts and the screen's copy leave out the header file. Other prints take
        // HEADER.PRN the first time and HEADER.CPY on later copies, so a store can word the two
        // differently.
        if (gift || screen) return;
        print_text_file(context, context.CurrentPrinterStream, 0.0, false,
                        copy != copy_kind::First ? "HEADER.CPY" : "HEADER.PRN");
    });
    // Sent a second time because the logo and the header file went out in between and may have
    // carried printer codes of their own; the lines below then start from the register's pitch.
    if (context.Options.ReceiptPrinter.CasualInit)
        guarded(context, "reg printer control except: ", [&] { send_pitch_setup(context); });

    guarded(context, "double width except: ", [&] {
        const std::string name = system_text(context, shared::SysTagField::company_name);
        // Double width needs a real printer. On slot 0 the name is printed as a centred line even
        // when the setting is on.
        if (term(context, F::double_width_company_name) != 0 && slot != 0) {
            std::string buffer;
            print_double_centred(context, buffer, name);
        } else if (!screen || !platform::trim(name).empty()) {
            // The screen's copy of the header opens with the store's name too, as the paper
            // receipt does; a store without a name leaves no empty line there.
            print_centred_line(context, name, true, kPaperColumns);
        }
        const shared::SysTagField lines[] = {shared::SysTagField::address1, shared::SysTagField::address2,
                                             shared::SysTagField::address3, shared::SysTagField::address4};
        for (const auto field : lines) {
            const std::string text = system_text(context, field);
            // Blank address fields take no line, so a store that fills in two of the four gets no
            // gap.
            if (!platform::trim(text).empty()) print_centred_line(context, text, false, kPaperColumns);
        }
        print_text_file(context, context.CurrentPrinterStream, 0.0, false, "ADDRESS.PRN");
        if (!screen) crlf(context);
    });

    guarded(context, "Lang tag except: ", [&] {
        // Cashier number 99 is the one that puts the supervisor banner on the receipt.
        if (context.Cashier != 99) return;
        print_text(context, banner(lang(context, receipt_text::SupervisorBanner), kPaperColumns));
        crlf(context, 2);
    });

    const auto header = context.Transaction->header();
    const int type = static_cast<int>(header.integer("type"));
    const int state = static_cast<int>(header.integer("status"));
    const std::string posnum = header.stored_text("posnum");
    // The title is chosen in steps. A gift receipt's title applies to prints other than the first,
    // a quotation's title replaces it, and the title by state and type is used when both left the
    // text empty and the print mode is 1.
    std::string title;
    if (copy != copy_kind::First && gift) title = lang(context, receipt_text::GiftReceiptTitle);
    if (copy == copy_kind::Quotation) title = lang(context, receipt_text::QuotationTitle);
    if (title.empty() && term(context, F::print_mode) == 1) title = title_of(context, state, type);

    // The recorder takes the header from a first print on the primary printer or on slot 0. A sale
    // goes to several destinations in turn, and the sent flag keeps the later ones from repeating
    // it.
    const bool first_here = copy == copy_kind::First && (slot == 0 || slot == context.PrinterSlotPrimary);
    const bool dvr = DvrDevice(context) > 0;
    if (dvr && first_here && !context.Sale.dvrHeaderSent)
        SendDvrText(context, 1, 0, fmt("#%s (%s)", posnum.c_str(), title_of(context, state, type).c_str()));

    guarded(context, "double width except: ", [&] {
        std::string second;
        // The receipt number takes the title's place when there is none, otherwise it becomes the
        // second line. Number 1042 without a title prints as one large "1042"; with a title it
        // stands below it.
        if (term(context, F::double_width_receipt_num) != 0) {
            if (title.empty())
                title = posnum;
            else
                second = posnum;
        }
        // Cuts the title alone; the receipt number in the second line keeps its length.
        if (title.size() > 38) title.resize(38);
        if (!screen) print_double_titles(context, title, second);
        if (!title.empty() || !second.empty()) crlf(context);
    });

    guarded(context, "Lang tag except: ", [&] {
        // A caller can suppress the banner by passing a flag other than 0. Gift receipts and
        // transactions in state 7 go without it too.
        if ((copy == copy_kind::Reprint || copy == copy_kind::RemoteReprint) && !gift && state != 7 &&
            flag == 0) {
            print_text(context, banner(lang(context, receipt_text::ReprintBanner), kPaperColumns));
            crlf(context, 2);
        }
    });

    // Kept outside the step because the recorder gets the same text further down. If the step
    // fails, the text stays empty and the rest goes on.
    std::string date_line;
    guarded(context, "f print f except: ", [&] {
        std::string date = header_date_text(context);
        platform::TimeParts time{};
        // A first print takes the time from the clock and writes it into the sale as a fraction of
        // a day (0.5 is 12:00:00). Later copies read that stored value, which is why a reprint
        // shows the time of the sale and not that of the reprint.
        if (copy == copy_kind::First) {
            const double now = context.clock().now();
            const double fraction = now - std::floor(now);
            context.Transaction->header().set_time("time", fraction);
            time = platform::decode_time(fraction);
        } else {
            time = platform::decode_time(header.time("time"));
        }
        std::string time_text = fmt("%02d:%02d:%02d", time.hour, time.minute, time.second);
        // Switching off the date or the time empties that part alone. The line itself, its
        // spacing, the receipt number and the terminal stay.
        if (!context.Options.PanelReceipt.ShowDate) date.clear();
        if (!context.Options.PanelReceipt.ShowTime) time_text.clear();
        date_line = fmt("%s  %s  #%s  %i", date.c_str(), time_text.c_str(), posnum.c_str(),
                        static_cast<int>(header.integer("terminal")));
        if (!screen) line(context, date_line);
    });

    std::string clerk_line;
    guarded(context, "Lang tag except: ", [&] {
        const int clerk_format = static_cast<int>(term(context, F::clerk_format));
        const int cashier_format = static_cast<int>(term(context, F::cashier_format));
        const std::string clerk_label = lang(context, receipt_text::ClerkLabel);
        const std::string cashier_label = lang(context, receipt_text::CashierLabel);
        const std::string clerk = user_field(clerk_format, context.Clerk, context.ClerkName);
        const std::string cashier = user_field(cashier_format, context.Cashier, context.CashierName);
        // Labels are cut to 8 characters and values to 10. With format 1, clerk 7 and the label
        // "Clerk", the clerk's part reads "Clerk: 7". When both formats are 2 the text is empty
        // and just the two line ends are printed.
        if (clerk_format != 2 && cashier_format != 2)
            clerk_line = fmt("%.8s: %.10s  %.8s: %.10s", clerk_label.c_str(), clerk.c_str(),
                             cashier_label.c_str(), cashier.c_str());
        else if (clerk_format != 2)
            clerk_line = fmt("%.8s: %.10s", clerk_label.c_str(), clerk.c_str());
        else if (cashier_format != 2)
            clerk_line = fmt("%.8s: %.10s", cashier_label.c_str(), cashier.c_str());
        print_text(context, clerk_line);
        crlf(context, 2);
    });

    guarded(context, "Lang tag except: ", [&] {
        const std::string message = lang(context, receipt_text::HeaderMessage);
        if (message.empty()) return;
        // When a card slip object exists, it can hold this message back; without one the message
        // prints whenever the language block has a text for it.
        if (context.MonerisSlip != nullptr && !context.MonerisSlip->PrintsHostMessage()) return;
        line(context, message);
    });

    // The flag is set here and not at the title line above, because all three recorder lines hang
    // on it. Setting it earlier would drop the date and clerk lines.
    if (dvr && first_here && !context.Sale.dvrHeaderSent) {
        SendDvrText(context, 1, 0, date_line);
        SendDvrText(context, 1, 0, clerk_line);
        context.Sale.dvrHeaderSent = true;
    }
}

// ---- Body ----

namespace {

bool house_gift_card_line(const shared::ConstSaleFields& line) {
    // Codes are compared without the spaces around them.
    return platform::trim(line.stored_text("code")) == kHouseGiftCardLineCode;
}

} // namespace

// Prints the sale's lines in their stored order by handing each line that passes the filters to
// printer_detail. On the way it collects a card sale's slip lines into the file that
// PrintPendingCardCopy prints later.
void print_transaction_body_receipt(RegisterContext& context, int copy) {
    if (!context.Transaction) return;
    // The smart receipt has its own body print, and none of the filters below apply to it.
    if (output_type_of(context) == output_type::SmartReceipt) {
        print_smart_copy(context, copy != copy_kind::First);
        return;
    }
    const int slot = context.CurrentPrinterSlot;
    // With the receipt off, the body is left out on printers other than the remote one. Slot 0
    // passes, so the journal and the other file copies still hold the sale's lines.
    if (slot != 0 && slot != context.PrinterSlotRemote && context.Sale.receiptOff) return;

    const auto header = std::as_const(*context.Transaction).header();
    // The card rule applies to finished sales with an authorisation, except in one client edition,
    // where these text lines take the ordinary path to printer_detail.
    const bool card_rule = !IsClientDunmere(context) &&
                           finished_state(static_cast<int>(header.integer("status"))) &&
                           header.integer("authed") != 0;
    // Copies lose their detail lines when the card slip asks for that, unless the setting for
    // details on automatic copies overrides it.
    const bool skip_copies = copy != copy_kind::First && context.CardSlip.noDetailsOnCopies &&
                             term(context, F::auto_copies_details) == 0;
    // Applies to sale lines with a price of exactly 0. Text lines are exempt further down.
    const bool hide_zero = term(context, F::hide_zero_priced_items_on_receipt) != 0;
    const bool defer_deposit = term(context, F::defer_tag_along_bottle_deposit_on_receipt) != 0;
    const std::string deposit_dept = platform::trim(store_text(context, S::bottle_deposit_dept));

    // The lodge tarr edition keeps the customer reward's lines (the rebate department's and the
    // reward gift card's) off gift receipts.
    const bool lodge_gift = context.Sale.giftReceipt && IsClientLodgeTarr(context);
    const std::string rebate_dept = std::to_string(store(context, S::customer_reward_rebate_dept));
    const std::string reward_product =
        platform::trim(store_text(context, S::customer_reward_gc_product_code));
    auto reward_line = [&](const shared::ConstSaleFields& l) {
        const std::string code = platform::trim(l.stored_text("code"));
        // A line belongs to the reward by its department or by its product code. The check for an
        // empty code matters: with no reward product set up, each line without a code would
        // otherwise match.
        return platform::trim(l.stored_text("dept")) == rebate_dept ||
               (!code.empty() && code == reward_product);
    };

    // Opened when the first slip line turns up, so a sale without any creates no file.
    std::FILE* pending = nullptr;
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        const auto line_fields = std::as_const(*context.Transaction).line(i);
        const bool text_line = line_fields.integer("type") == kTextLine;
        const std::string tag = line_fields.stored_text("dept");
        // These two tags stay off the body in all cases, whatever kind of sale it is.
        if (text_line && (tag == "pvb" || tag == "X")) continue;
        // A card sale's slip lines ("X$") print once, from the pending card copy, and the
        // card authorisation's other text lines stay off the body. The house gift-card host's
        // lines (redemption, value, balances) belong to the receipt and the journal.
        if (card_rule && text_line && !house_gift_card_line(line_fields)) {
            if (tag == "X$") {
                // Opening for writing empties the file. The body runs once per destination, so
                // each run replaces the lines of the one before and the file ends up with one set,
                // not several.
                if (pending == nullptr)
                    pending =
                        platform::fs::open_stream(context.data().local_file(kPendingCardCopyFile), "wb");
                if (pending != nullptr) {
                    // Each line has a fixed size: 30 characters of description and 10 of code,
                    // padded or cut, then the line end, 42 bytes in all.
                    const std::string text =
                        fmt("%-30.30s%-10.10s\r\n", line_fields.stored_text("desc").c_str(),
                            line_fields.stored_text("code").c_str());
                    std::fwrite(text.data(), 1, text.size(), pending);
                }
            }
            // Reached for the other authorisation texts as well as for slip lines, so both stay
            // off the body. Since this comes before the test for copies, slip lines are collected
            // even when a copy prints no details.
            continue;
        }
        if (skip_copies) continue;
        if (hide_zero && !text_line && line_fields.real("price") == 0.0) continue;
        // Deferred deposits are dropped from the body line by line; PrintReceiptTotals prints
        // their sum as one line instead. An empty department setting must not match, or lines
        // without a department would vanish.
        if (defer_deposit && !deposit_dept.empty() && platform::trim(tag) == deposit_dept) continue;
        if (lodge_gift && (tag == "Z" || reward_line(line_fields))) continue;
        context.LogDiagnostic("print_transaction_body_receipt print_detail()");
        printer_detail(context, i);
    }
    if (pending != nullptr) std::fclose(pending);
}

// ---- Totals ----

namespace {

// One totals line: paper indent and text, or the screen's indent.
void totals_line(RegisterContext& context, int indent, const std::string& text) {
    // A narrow screen can make the computed indent negative; it is then taken as 0.
    print_spaces(context, std::max(indent, 0));
    line(context, text);
}

bool totals_type(int type) {
    // The types that get the full breakdown of item count, deposit, subtotal and taxes. The others
    // print the total without it.
    return (type >= 0 && type <= 4) || type == 11 || type == 12 || type == 14 || type == 18 ||
           (type >= 26 && type <= 28);
}

} // namespace

// Prints the amounts already worked out in the sale's totals; it adds up nothing but the last line
// with tips. The columns are chosen so that amounts end together: on paper in column 37 (11 + 15 +
// 1 + 10 for the total), on the screen at its right edge.
void PrintReceiptTotals(RegisterContext& context, int copy) {
    if (!context.Transaction || context.Sale.giftReceipt) return;
    ReceiptOffScope off(context);
    if (off.skip()) return;
    // A width of 0 means paper. On the screen, indents are counted back from the width: the total
    // line is 12 + 1 + 10 = 23 characters long, so at a width of 40 it starts after 17 spaces.
    const int w = into_screen_copy(context) ? panel_width(context) : 0;
    const bool screen = w > 0;
    const WorkingTotals& t = context.Sale.totals;
    const auto header = std::as_const(*context.Transaction).header();
    const int type = static_cast<int>(header.integer("type"));
    const std::string currency = context.Options.ReceiptCurrency.substr(0, 2);
    const bool defer = term(context, F::defer_tag_along_bottle_deposit_on_receipt) != 0;
    const bool deposit_apart = term(context, F::invoice_subtotal) == 1;
    const int slot = context.CurrentPrinterSlot;
    // Recorder lines go out on a first print and once per sale; the flag is set at the very end,
    // after the total and the tips.
    const bool dvr = DvrDevice(context) > 0 && copy == copy_kind::First && !context.Sale.dvrTotalsSent;
    const bool dvr_any = dvr && (slot == 0 || slot == context.PrinterSlotPrimary);
    const bool dvr_zero = dvr && slot == 0;
    auto footer = [&](bool send, const std::string& label, double amount) {
        if (send) SendDvrText(context, 3, 0, fmt("%26.26s:%10.2f", label.c_str(), amount));
    };
    auto rule = [&] { totals_line(context, screen ? w - 10 : 27, "----------"); };
    auto money = [&](double value) { return currency + fmt("%.2f", value); };

    // Remembers whether a deposit line was printed, as that alone is enough to ask for the second
    // rule below.
    bool deposit_line = false;
    if (totals_type(type)) {
        const std::int64_t counter = term(context, F::item_counter);
        if (counter == 2 || counter == 3) {
            crlf(context);
            line(context, fmt("%s : %s", lang(context, receipt_text::ItemCountLabel).c_str(),
                              fmt("%g", t.itemCount).c_str()));
        }
        const std::string deposit_label = lang(context, receipt_text::DepositLabel);
        // The deferred deposit stands above the rule, outside the column that is added up. The
        // other form, further down, stands between subtotal and taxes.
        if (defer && t.deposit != 0.0) {
            deposit_line = true;
            if (screen)
                totals_line(context, w - 26, fmt("%15.15s:%10.2f", deposit_label.c_str(), t.deposit));
            else
                line(context, fmt(" %25.25s:%10.2f", deposit_label.c_str(), t.deposit));
        }
        rule();
        if (context.Options.ShowSubtotal) {
            double subtotal = t.subtotal;
            // When the deposit has a line of its own, it is taken out of the subtotal so that it
            // doesn't appear twice. A subtotal of 21.00 with a deposit of 1.00 prints as 20.00 and
            // 1.00.
            if (t.deposit != 0.0 && deposit_apart) subtotal -= t.deposit;
            // In one client edition a hidden second tax is folded into the subtotal, so the
            // printed figures still add up to the total: 20.00 with a hidden tax of 1.40 prints as
            // 21.40.
            if (t.tax[1] != 0.0 && !context.Options.ShowTax2 && context.Client.IsClientBrask())
                subtotal += t.tax[1];
            const std::string label = lang(context, receipt_text::SubtotalLabel);
            if (screen)
                totals_line(context, w - 21, fmt("%10.10s:%10.2f", label.c_str(), subtotal));
            else
                totals_line(context, 11, fmt("%15.15s:%10.10s", label.c_str(), money(subtotal).c_str()));
            footer(dvr_any, label, subtotal);
        }
        if (!defer && t.deposit != 0.0 && deposit_apart) {
            deposit_line = true;
            if (screen)
                totals_line(context, w - 23,
                            fmt("%12.12s:%10.10s", deposit_label.c_str(), money(t.deposit).c_str()));
            else
                line(context, fmt(" %25.25s:%10.10s", deposit_label.c_str(), money(t.deposit).c_str()));
            footer(dvr_any, deposit_label, t.deposit);
        }
        const S suppress[4] = {S::tax_suppress_zero1, S::tax_suppress_zero2, S::tax_suppress_zero3,
                               S::tax_suppress_zero4};
        // The first two taxes can be hidden by option; the third and fourth have no such switch.
        const bool shown[4] = {context.Options.ShowTax1, context.Options.ShowTax2, true, true};
        for (int i = 0; i < 4; ++i) {
            const double tax = t.tax[static_cast<std::size_t>(i)];
            // A tax of zero prints only when its suppress setting is 0. A negative tax, as on a
            // return, counts as not zero and prints.
            if (!(tax != 0.0 || store(context, suppress[i]) == 0) || !shown[i]) continue;
            const std::string name =
                i < 2 ? store_text(context, S::tax_name, i) : store_text(context, S::tax_name2, i - 2);
            // The names come from two settings of two entries each: taxes 1 and 2 from the first,
            // taxes 3 and 4 from the second, hence the index i - 2.
            totals_line(context, screen ? w - 15 : 22, fmt("%4s:%10.10s", name.c_str(), money(tax).c_str()));
            footer(i == 2 ? dvr_zero : dvr_any, name, tax);
        }
    }
    if (deposit_line || context.Options.ShowSubtotal || context.Options.ShowTax1 || context.Options.ShowTax2)
        rule();
    const std::string total_label = lang(context, receipt_text::TotalLabel);
    if (screen)
        totals_line(context, w - 23, fmt("%12.12s:%10.10s", total_label.c_str(), money(t.total).c_str()));
    else
        totals_line(context, 11, fmt("%15.15s:%10.10s", total_label.c_str(), money(t.total).c_str()));
    footer(dvr_zero, total_label, t.total);
    const int extra_indent = screen ? w - 23 : 14;
    // Tips, surcharge and cash back are not part of the total printed above. With a total of
    // 50.00, tips of 5.00, a surcharge of 1.00 and cash back of 20.00, these lines follow and a
    // second total shows 76.00.
    if (t.tips != 0.0) totals_line(context, extra_indent, fmt("%12s:%10.2f", "TIP", t.tips));
    if (t.surcharge != 0.0) totals_line(context, extra_indent, fmt("%12s:%10.2f", "SURCHARGE", t.surcharge));
    if (t.cashBack != 0.0) totals_line(context, extra_indent, fmt("%12s:%10.2f", "CASHBACK", t.cashBack));
    if (t.tips != 0.0 || t.surcharge != 0.0 || t.cashBack != 0.0)
        totals_line(context, extra_indent,
                    fmt("%12s:%10.2f", "TOTAL", round_cents(t.total + t.tips + t.surcharge + t.cashBack)));
    if (dvr) context.Sale.dvrTotalsSent = true;
}

// ---- P lines ----

int PrintPLines(RegisterContext& context) {
    // Answers -1 when the sale has no payment amount at all and 0 otherwise, also when nothing was
    // printed.
    if (!context.Transaction || context.Sale.giftReceipt) return 0;
    ReceiptOffScope off(context);
    if (off.skip()) return 0;
    const double total = context.Sale.totals.paymentLines;
    if (total == 0.0) return -1;
    const int w = into_screen_copy(context) ? panel_width(context) : 0;
    const bool screen = w > 0;
    bool any = false;
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        const auto l = std::as_const(*context.Transaction).line(i);
        if (l.integer("type") != kTextLine || l.stored_text("dept") != "P") continue;
        // The heading waits for the first "P" line, so a sale without one doesn't get a heading
        // with nothing below it.
        if (!any) line(context, fmt("%s :", lang(context, receipt_text::PLinesHeading).c_str()));
        any = true;
        const std::string desc = l.stored_text("desc");
        if (screen)
            totals_line(context, w - 23, fmt("%-14.14s %8.2f", desc.c_str(), l.real("amount")));
        else
            line(context, fmt(" %-27.27s %8.2f", desc.c_str(), l.real("amount")));
    }
    // The amount can be set while no "P" line exists; the rule and the total are then left out as
    // well.
    if (!any) return 0;
    const std::string label = lang(context, receipt_text::PLinesTotalLabel);
    // The total is the one stored with the sale, not a sum of the lines printed above it.
    totals_line(context, screen ? w - 10 : 27, "----------");
    if (screen)
        totals_line(context, w - 23, fmt("%12.12s:%10.2f", label.c_str(), total));
    else
        totals_line(context, 11, fmt("%15.15s:%10.2f", label.c_str(), total));
    return 0;
}

// ---- Pending card copy ----

int PrintPendingCardCopy(RegisterContext& context) {
    // Prints the slip lines collected by the body, once on the primary printer and then into the
    // screen copy, the receipt copy and, with the electronic journal on, the journal. The current
    // slot and stream are changed for each pass and put back at the end.
    if (AuthTypeHasCardReader(context)) print_host(context).CardReaderStep();
    const int saved_slot = context.CurrentPrinterSlot;
    std::FILE* const saved_stream = context.CurrentPrinterStream;
    const int passes = term(context, F::electronic_journal) != 0 ? 4 : 3;
    const std::string path = context.data().local_file(kPendingCardCopyFile);
    const int type = output_type_of(context);
    const bool invoice = type == output_type::Invoice || type == output_type::SmartInvoice;
    int result = 0;
    for (int pass = 1; pass <= passes && result == 0; ++pass) {
        // Opened anew in each pass, so each destination reads from the first line. If the file
        // can't be opened, the loop ends with -1, and the pending mark stays set.
        std::FILE* in = platform::fs::open_stream(path, "rb");
        if (in == nullptr) {
            result = -1;
            break;
        }
        int journal = -1;
        if (pass == 1) {
            context.CurrentPrinterSlot = context.PrinterSlotPrimary;
            context.CurrentPrinterStream = slot_stream(context, context.PrinterSlotPrimary);
        } else {
            journal = pass == 2 ? kScreenFile : pass == 3 ? kReceiptCopyFile : kJournalFile;
            // A target that won't open loses its own pass; the others still run and the result
            // stays 0. The slip file is closed by hand here because the normal close further down
            // is skipped.
            if (OpenJournalFile(context, journal) != 1) {
                std::fclose(in);
                continue;
            }
            context.CurrentPrinterSlot = 0;
            context.CurrentPrinterStream = pass == 2   ? context.ScreenStream
                                           : pass == 3 ? context.ReceiptCopyStream
                                                       : context.JournalStream;
        }
        int lines = 0;
        if (invoice) {
            crlf(context, 3);
            // The three blank lines count as used, so the page length worked out below comes out
            // right.
            lines = 3;
        }
        // Holds a whole slip line of 42 bytes with room to spare, so one read is one line and the
        // line count for invoices is correct.
        char buffer[80];
        while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
            // Character 26 is the old end-of-file mark of text files; nothing after it is printed.
            if (buffer[0] == 26) break;
            if (pass == 2)
                print_text(context, std::string("X$") + buffer);
            else
                print_text(context, buffer);
            if (invoice) ++lines;
        }
        std::fclose(in);
        if (receipt_output(context)) {
            crlf(context, static_cast<int>(term(context, F::si_line_feeds)));
        } else {
            // On page forms the paper is fed to the end of the page. With a page length of 60 and
            // 13 lines used, 60 - 13 % 60 = 47 lines follow. The lower limit of 1 keeps a setting
            // of 0 from causing a division by zero.
            const int page = std::max(static_cast<int>(term(context, F::si_page_len)), 1);
            crlf(context, page - lines % page);
        }
        // The file is closed before the next step reads the screen copy back, so that what was
        // written is complete on disk.
        if (journal >= 0) CloseJournalFile(context, journal);
        if (pass == 2) print_host(context).LoadScreenCopyIntoSale(context);
        if (pass == 1 && term(context, F::auto_cutter) != 0)
            reg_printer_control(context, context.CurrentPrinterSlot, print_code::Cutter);
    }
    context.CurrentPrinterSlot = saved_slot;
    context.CurrentPrinterStream = saved_stream;
    // The file and the pending mark go together, and only after a full run. On a failure both
    // stay, so the copy can be printed later.
    if (result == 0) {
        platform::fs::remove_file(path);
        context.CardSlip.copyPending = false;
    }
    return result;
}

// ---- Main print ----

namespace {

// The sale's type set to 4 for a quotation's print and restored afterwards.
class QuotationType {
public:
    // Has to be created before the type is read for the print location, since a quotation's print
    // must see type 4 there, in the totals and in the closing.
    QuotationType(RegisterContext& context, bool quotation) : context_(context) {
        if (!quotation || !context.Transaction) return;
        saved_ = static_cast<int>(context.Transaction->header().integer("type"));
        context.Transaction->header().set_integer("type", 4);
    }
    ~QuotationType() {
        // Runs on each way out of the print, early returns included, so the sale doesn't stay a
        // quotation. A saved type of -1 means that nothing was changed.
        if (saved_ >= 0 && context_.Transaction) context_.Transaction->header().set_integer("type", saved_);
    }
    QuotationType(const QuotationType&) = delete;
    QuotationType& operator=(const QuotationType&) = delete;

private:
    RegisterContext& context_;
    int saved_ = -1;
};

double tendered(const RegisterContext& context, std::int64_t tender) {
    // Tenders are numbered from 1 and stored from 0: tender 3 reads element 2. Numbers outside the
    // range, such as 0 for a tender that isn't set up, give 0.0.
    if (tender < 1 || tender > kSaleTenderCount) return 0.0;
    return context.Sale.totals.tendered[static_cast<std::size_t>(tender - 1)];
}

// The graphics route of a print location; named here, printed by the graphics invoice when
// the register has it. Answers whether the location takes that route.
bool graphics_location(RegisterContext& context, int slot) {
    // Each location has its own test: the primary goes by the output type, the secondary by its
    // paper setting, the remote and the fourth by whether their device name is that of an
    // installed printer.
    const int type = output_type_of(context);
    if (slot == context.PrinterSlotPrimary)
        return type == output_type::GraphicsInvoice || type == output_type::SmartGraphicsInvoice;
    if (slot == context.PrinterSlotSecondary) return term(context, F::si_paper_type_lpt2) == 3;
    if ((slot == context.PrinterSlotRemote || slot == context.PrinterSlotExtended) && context.PrinterSlots) {
        try {
            const std::string device = context.PrinterSlots->Device(slot);
            // The names must match exactly. If the list can't be read, the exception is dropped
            // and the location falls back to the text route.
            for (const std::string& name : context.PrinterSlots->WindowsOutput().installed_printers())
                if (name == device) return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

void print_graphics_invoice(RegisterContext& context, int slot, int copy) {
    PrintGraphicsInvoice(context, slot, copy, "");
}
void print_page_invoice(RegisterContext& context, int copy) {
    PrintPageInvoice(context, copy);
}

// The remote printer after the destinations (step 6 of the main print): the kitchen copies of
// the buffered types; continuous mode feeds and cuts.
void print_remote_after(RegisterContext& context) {
    if (term(context, F::remote_printer) == 2)
        feed_and_cut_remote(context);
    else
        PrintKitchenCopies(context);
}

void print_closing_sections(RegisterContext& context, int copy) {
    // The order is that of the paper: the totals, then the payment lines, then the tenders and
    // messages of the closing.
    PrintReceiptTotals(context, copy);
    PrintPLines(context);
    print_receipt_closing(context, copy != copy_kind::First, 0);
}

// One receipt on the current slot and stream by the print mode.
void print_receipt_destination(RegisterContext& context, int copy, int flag, bool screen_destination) {
    // Chooses the sections by three things: the print mode, whether the lines were already printed
    // while the sale ran, and whether the transaction is finished. It is called once for each
    // destination, with the slot and stream already set.
    const auto header = std::as_const(*context.Transaction).header();
    const int state = static_cast<int>(header.integer("status"));
    const int type = static_cast<int>(header.integer("type"));
    // Limits the drawer to the paper print, as the same code also runs for the journal, the screen
    // and the receipt copy, and the drawer should open once.
    const bool on_primary = context.CurrentPrinterSlot == context.PrinterSlotPrimary && !screen_destination;
    const bool lines_printed = context.Sale.linesPrinted;
    if (term(context, F::print_mode) == 0) {
        if (!lines_printed) {
            print_header_receipt(context, copy, flag);
            print_transaction_body_receipt(context, copy);
            // In this mode an unfinished transaction gets its header and lines and stops there,
            // without totals.
            if (!finished_state(state)) return;
            // Types 16 and 19 have no amounts to settle, so a closing text takes the place of the
            // totals, payment lines and closing.
            if (type == 16)
                print_host(context).PrintClosingText(context, receipt_text::ClosingText16);
            else if (type == 19)
                print_host(context).PrintClosingText(context, receipt_text::CancelClosingText);
            else
                print_closing_sections(context, copy);
        } else {
            // The header and the lines are on the paper already, so what remains is the lower
            // part, and the drawer opens before it.
            if (on_primary) drawer_open_maybe(context);
            print_closing_sections(context, copy);
        }
        return;
    }
    if (!lines_printed) {
        if (finished_state(state)) {
            // The receipt printed whole at the sale's end: the drawer its tenders ask for
            // opens as the first print begins, as it does before the totals of lines printed
            // while the sale ran. Copies and reprints open nothing.
            if (on_primary && copy == copy_kind::First) drawer_open_maybe(context);
            print_header_receipt(context, copy, flag);
            print_transaction_body_receipt(context, copy);
            print_closing_sections(context, copy);
        } else if (type == 0 && state == 3) {
            // An unfinished transaction of type 0 in state 3 gets totals but no closing. It
            // therefore feeds and cuts here. Other unfinished ones print nothing in this mode.
            print_header_receipt(context, copy, flag);
            print_transaction_body_receipt(context, copy);
            PrintReceiptTotals(context, copy);
            crlf(context, static_cast<int>(term(context, F::si_line_feeds)));
            if (term(context, F::auto_cutter) != 0)
                reg_printer_control(context, context.CurrentPrinterSlot, print_code::Cutter);
        }
        return;
    }
    if (on_primary) drawer_open_maybe(context);
    if (!screen_destination) print_header_receipt(context, copy, flag);
    if (!into_screen_copy(context)) print_transaction_body_receipt(context, copy);
    print_closing_sections(context, copy);
}

// Moves the receipt text copy into the web portal's folder.
void move_to_web_portal(RegisterContext& context) {
    // A blank folder means that the portal isn't in use, and the receipt copy stays where it is.
    const std::string folder = WebPortalDestination(context);
    if (platform::trim(folder).empty()) return;
    const std::string name = JournalFileName(context, kReceiptCopyFile);
    const std::string from = context.data().local_file(name);
    // The folder is not created. A wrong or unmounted path is logged and the file kept.
    if (!platform::fs::directory_exists(folder)) {
        context.LogDiagnostic("web portal folder missing: " + folder);
        return;
    }
    const std::string to = platform::fs::join(folder, name);
    // A rename fails between two file systems, so a copy is tried next. The original is removed
    // only once the copy has worked; if both fail, it stays and the failure is logged.
    if (platform::fs::rename_file(from, to)) return;
    if (platform::fs::copy_file(from, to, true)) {
        platform::fs::remove_file(from);
        return;
    }
    context.LogDiagnostic("web portal move failed: " + name);
}

} // namespace

// Prints one transaction to all its destinations, by the graphics route or by the text route. It
// answers 1 in each case, also without a transaction or after a logged failure, so the result says
// nothing about success.
int PrintTransaction(RegisterContext& context, int copy, int flag) {
    if (!context.Transaction) return 1;
    QuotationType quotation(context, copy == copy_kind::Quotation);
    PrintHost& host = print_host(context);
    const auto header = std::as_const(*context.Transaction).header();
    // The number of the on-account tender, counted from 1. The line built for the previous balance
    // carries the tag "pvb", which the body print passes over.
    const std::int64_t on_account = store(context, S::on_acct_type);

    // 1. The customer's previous balance on a first print of an on-account sale.
    if (copy == copy_kind::First && PrintsPreviousBalance(context) && tendered(context, on_account) != 0.0)
        host.BuildDetailLine("Previous Balance", CustomerPreviousBalance(context), "pvb");

    // 2. The print location.
    const int type = static_cast<int>(header.integer("type"));
    // A slot already chosen by the caller wins over the primary, but special orders (type 3) and
    // quotations (type 4) have their own setting and override both.
    int location = context.CurrentPrinterSlot != 0 ? context.CurrentPrinterSlot : context.PrinterSlotPrimary;
    if (type == 3) location = location_slot(context, term(context, F::special_order_print_location));
    if (type == 4) location = location_slot(context, term(context, F::quotation_print_location));

    // 3. The graphics route.
    if (graphics_location(context, location)) {
        // With the receipt off, nothing is printed or written here, and the text route isn't tried
        // in its place.
        if (!context.Sale.receiptOff) {
            print_graphics_invoice(context, location, copy);
            // The journal keeps the first print's text export.
            if (copy == copy_kind::First) {
                AppendLinesToJournal(context, {"", "", "", "", "", std::string(96, '=')});
                AppendFileToJournal(context, kPageReportExportFile);
            }
        }
        return 1;
    }

    // 4. The text route.
    const int saved_slot = context.CurrentPrinterSlot;
    // Each destination overwrites both values. They are needed again before the secondary copy and
    // at the end.
    std::FILE* const saved_stream = context.CurrentPrinterStream;
    MainFormServices& form = context.form();
    try {
        form.ShowStatusText(lang(context, receipt_text::PrintingStatus));
        const int output = output_type_of(context);
        const bool direct = context.Options.PrintDirect;
        // The five destinations are the printer, the journal, the remote printer, the screen copy
        // and the receipt copy. The printer comes first, so on a first print the paper opens the
        // drawer and supplies the recorder lines before the files are written.
        for (int destination = 1; destination <= 5; ++destination) {
            if (destination == 2 && term(context, F::electronic_journal) == 0) continue;
            if (destination == 3 && term(context, F::remote_printer) != 3) continue;
            // The screen copy is made for a first print in a receipt format only; a reprint leaves
            // the existing one untouched.
            if (destination == 4 && !(copy == copy_kind::First && receipt_output(context))) continue;
            int journal = -1;
            int slot = 0;
            switch (destination) {
            case 1:
                // A reprint for the remote printer goes there whatever the type. The location
                // worked out above counts for types 3 and 4; other types use the primary.
                slot = copy == copy_kind::RemoteReprint ? context.PrinterSlotRemote
                       : (type == 3 || type == 4)       ? location
                                                        : context.PrinterSlotPrimary;
                break;
            case 2:
                journal = kJournalFile;
                break;
            case 3:
                slot = context.PrinterSlotRemote;
                break;
            case 4:
                journal = kScreenFile;
                break;
            default:
                journal = kReceiptCopyFile;
                break;
            }
            // A file that can't be opened costs its own destination and no other.
            if (journal >= 0 && OpenJournalFile(context, journal) != 1) continue;
            context.CurrentPrinterSlot = slot;
            // The journal streams are read after the file has been opened, since opening is what
            // makes them usable.
            context.CurrentPrinterStream = journal == kJournalFile       ? context.JournalStream
                                           : journal == kScreenFile      ? context.ScreenStream
                                           : journal == kReceiptCopyFile ? context.ReceiptCopyStream
                                                                         : slot_stream(context, slot);
            try {
                if (output == output_type::Receipt || output == output_type::SmartReceipt) {
                    const bool primary = slot == context.PrinterSlotPrimary && journal < 0;
                    if (direct && primary) reopen_primary_direct(context);
                    print_receipt_destination(context, copy, flag, destination == 4);
                    if (direct && primary) reopen_primary_direct(context);
                } else if (output == output_type::Invoice || output == output_type::SmartInvoice) {
                    // The page invoice has no screen form, so destination 4 is passed over.
                    if (destination != 4) print_page_invoice(context, copy);
                }
            } catch (...) {
                // The file must be closed before the exception leaves the loop. The outer handler
                // then logs it, and the remaining destinations are not printed.
                if (journal >= 0) CloseJournalFile(context, journal);
                throw;
            }
            if (journal >= 0) CloseJournalFile(context, journal);
            // Both this step and the move to the portal need the finished file, so they come after
            // the close.
            if (destination == 4 && copy == copy_kind::First) host.LoadScreenCopyIntoSale(context);
            if (destination == 5) move_to_web_portal(context);
            if (direct && journal >= 0) reopen_primary_direct(context);
        }

        // 6. After the destinations. The sale's lines printed while it ran count for its
        // first print only: a copy prints them again.
        if (copy == copy_kind::First) context.Sale.linesPrinted = false;
        // Put back here already, because the secondary copy saves and restores whatever is current
        // when it starts.
        context.CurrentPrinterSlot = saved_slot;
        context.CurrentPrinterStream = saved_stream;
        // The body writes the slip file whether or not a copy is wanted. Without a pending copy it
        // is left over and is removed here, after the last destination.
        if (!context.CardSlip.copyPending)
            platform::fs::remove_file(context.data().local_file(kPendingCardCopyFile));
        // An on-account sale can get a further copy on the secondary printer, for example for the
        // store's files. It needs the setting, a tender number and an amount paid with that
        // tender.
        if (on_account != 0 && tendered(context, on_account) != 0.0 && OnAccountSecondaryPrinter(context))
            PrintSecondaryCopy(context, copy);
        // Copies don't reach the kitchen a second time, and transactions of types 2 and 3 don't
        // reach it at all.
        if (copy == copy_kind::First && type != 2 && type != 3) print_remote_after(context);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("PrintTransaction except: ") + e.what());
    }
    // Also needed after an exception, which skips the same two lines above. After a normal run
    // they change nothing.
    context.CurrentPrinterSlot = saved_slot;
    context.CurrentPrinterStream = saved_stream;
    form.ShowStatusText("");
    return 1;
}

// Prints one copy on the secondary printer in the form its paper setting asks for: 1 the page
// invoice, 2 the text receipt, 3 the graphics invoice. Other values print nothing.
void PrintSecondaryCopy(RegisterContext& context, int copy) {
    const int saved_slot = context.CurrentPrinterSlot;
    std::FILE* const saved_stream = context.CurrentPrinterStream;
    try {
        const int slot = context.PrinterSlotSecondary;
        switch (term(context, F::si_paper_type_lpt2)) {
        case 3:
            // The slot is passed along, so the current slot and stream aren't changed on this
            // path.
            print_graphics_invoice(context, slot, copy);
            break;
        case 1:
            context.CurrentPrinterSlot = slot;
            context.CurrentPrinterStream = slot_stream(context, slot);
            print_page_invoice(context, copy);
            break;
        case 2:
            context.CurrentPrinterSlot = slot;
            context.CurrentPrinterStream = slot_stream(context, slot);
            // The flag of 0 lets the reprint banner appear when the copy kind calls for it. The
            // payment lines are not part of this form.
            print_header_receipt(context, copy, 0);
            print_transaction_body_receipt(context, copy);
            PrintReceiptTotals(context, copy);
            print_receipt_closing(context, copy != copy_kind::First, 0);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("PrintSecondaryCopy except: ") + e.what());
    }
    // Restores the caller's slot and stream after a failed print too, as the exception has been
    // logged above and ends there.
    context.CurrentPrinterSlot = saved_slot;
    context.CurrentPrinterStream = saved_stream;
}

} // namespace reg
