// Posting a finished sale to SALES.DAT and the totals, and holding a sale (see sale_posting.h).
//
// The postings, by the header's transaction type (sale types: 0, 1, 11, 18, 26, 27, 28):
// - every type: the alternate-currency tender (alt_cash), entries 46 and 50 cleared, the
//   tenders of a completed posting (status 1), the food-stamp tender and its excess over the
//   total, and cash back: when a cheque tender or a tender whose card code starts with one of
//   "123456789Yy" was used and the cash tender is negative, its magnitude is cash back of a
//   sale (type 0) or of a received-on-account payment (type 6);
// - type 11 counts as a layaway completed and is then booked as type 0;
// - sale types: the grand totals, the capped alternate currency, the exchange, the line pass,
//   the kind sums and net sales, the taxable amount, taxes 1 and 2 with their bases, the
//   total, the tenders and the capped food stamps;
// - types 6, 7, 8, 9, 10 and 13: their count and total (type 6 also its tenders and its
//   alternate currency);
// - every type: cash in drawer = the completed cash tender + float in - float out.
// The line pass books item lines (kinds 0 to 3) by department, quantity and kind bucket, a
// deposit included in the price to the deposit department, discounted lines, coupons (kinds 6
// and 8), manual tax (kind 7), and spreads each subtotal discount (kind 4) over the item lines
// of its group in proportion to their amounts, the rounding remainder to the group's first
// line; or, with isolate_subtotal_discounts_regular, posts it whole to
// subtotal_discount_dept_regular.
#include "register/sale/sale_posting.h"

#include <array>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/current_sale_mirror.h"
#include "register/core/day_close.h"
#include "register/core/key_data.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/setting_numbers.h"
#include "register/core/tax_model.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/sale/kept_changes.h"
#include "register/sale/order_functions.h"
#include "register/sale/posting_journal.h"
#include "register/sale/rental_fines.h"
#include "register/sale/sale_transaction.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::GrandField;
using shared::StoreTagField;
using shared::TotalsField;

constexpr const char* kTotalsCaption = "Terminal totals";
constexpr const char* kPostingCaption = "Sale not posted";
constexpr std::string_view kCashBackCodes = "123456789Yy";

// ---- Settings ----

std::string store_text(const RegisterContext& context, StoreTagField field, int index = 0) {
    return context.settings().text(context.settings().store_block(), shared::storetag_field(field), index);
}

// The whole number a text begins with, after blanks (as the register reads department and
// tax-code texts); 0 when it begins with none.
int text_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000L);
    return static_cast<int>(negative ? -value : value);
}

bool is_department(int d) {
    return d >= 1 && d <= shared::kTotalsDepartments;
}

// What the postings read of the store settings, once per posting.
struct PostingSettings {
    int cash = 0; // tender numbers 1..12, 0 when unset
    int altCash = 0;
    int cheque = 0;
    int foodStamp = 0;
    int tenders = 0; // the highest tender with a name
    std::array<char, shared::kTotalsTenders> cardCodeFirst{};
    bool isolateSubtotalDiscounts = false;
    int subtotalDiscountDept = 0;
    bool depositDeptSet = false; // bottle_deposit_dept not empty
    int depositDept = 0;
};

int tender_setting(const RegisterContext& context, StoreTagField field) {
    const std::int64_t t = StoreNumber(context, field);
    return t >= 1 && t <= shared::kTotalsTenders ? static_cast<int>(t) : 0;
}

PostingSettings read_posting_settings(const RegisterContext& context) {
    PostingSettings s;
    s.cash = tender_setting(context, StoreTagField::cash_type);
    s.altCash = tender_setting(context, StoreTagField::alt_cash_type);
    s.cheque = tender_setting(context, StoreTagField::cheque_type);
    s.foodStamp = tender_setting(context, StoreTagField::food_stamp_type);
    for (int t = 1; t <= shared::kTotalsTenders; ++t) {
        if (!store_text(context, StoreTagField::pay_type, t - 1).empty()) s.tenders = t;
        const std::string code = store_text(context, StoreTagField::pay_cc_code, t - 1);
        s.cardCodeFirst[static_cast<std::size_t>(t - 1)] = code.empty() ? '\0' : code.front();
    }
    s.isolateSubtotalDiscounts = StoreNumber(context, StoreTagField::isolate_subtotal_discounts_regular) != 0;
    s.subtotalDiscountDept =
        static_cast<int>(StoreNumber(context, StoreTagField::subtotal_discount_dept_regular));
    const std::string deposit = store_text(context, StoreTagField::bottle_deposit_dept);
    s.depositDeptSet = !deposit.empty();
    s.depositDept = text_number(deposit);
    return s;
}

// ---- Totals arithmetic ----

void add(const shared::TerminalTotals& t, TotalsField f, double x, int index = 0) {
    t.set_amount(f, round_cents(t.amount(f, index) + x), index);
}

void set(const shared::TerminalTotals& t, TotalsField f, double x) {
    t.set_amount(f, round_cents(x));
}

void add_grand(const shared::GrandTotals& g, GrandField f, double x) {
    g.set_amount(f, round_cents(g.amount(f) + x));
}

TotalsField kind_bucket(int kind) {
    switch (kind) {
    case 1:
        return TotalsField::kind1_amount;
    case 2:
        return TotalsField::kind2_amount;
    case 3:
        return TotalsField::kind3_amount;
    default:
        return TotalsField::kind0_amount;
    }
}

bool is_sale_type(int type) {
    switch (type) {
    case 0:
    case 1:
    case 11:
    case 18:
    case 26:
    case 27:
    case 28:
        return true;
    default:
        return false;
    }
}

// The TYPE of department d in the register's department file; 0 when the file is not open or
// the department is not in it. A buffer of its own keeps the form's department record.
int department_kind(RegisterContext& context, int d) {
    RecordHandle& file = context.Handles.dept;
    if (!file.open()) return 0;
    BpLayer& layer = context.layer();
    BpRecord record = layer.bp_alloc_record(file.handle);
    layer.bp_clear_record(file.handle, record);
    layer.view(file.handle, record).set_number("CODE", d);
    if (layer.bp_seek(file.handle, record) != 1) return 0;
    return static_cast<int>(layer.view(file.handle, record).number("TYPE"));
}

// ---- The postings ----

class SalePosting {
public:
    SalePosting(RegisterContext& context, const shared::TerminalTotals& t, const shared::GrandTotals& g)
        : context_(context), t_(t), g_(g), s_(read_posting_settings(context)), sale_(*context.Transaction),
          header_(std::as_const(sale_).header()) {
        for (int n = 1; n <= shared::kTotalsTenders; ++n)
            pay_[static_cast<std::size_t>(n - 1)] = header_.real("payamoun", static_cast<std::size_t>(n - 1));
        total_ = header_.real("total");
    }

    void run() {
        int type = static_cast<int>(header_.integer("type"));
        every_type(type);
        if (type == 11) {
            t_.add_one(TotalsField::layaway_completed_count);
            add(t_, TotalsField::layaway_completed, total_);
            type = 0;
        }
        if (is_sale_type(type)) {
            sale_type();
        } else {
            other_type(type);
        }
        const double cash = s_.cash != 0 ? t_.amount(TotalsField::completed_tender, s_.cash - 1) : 0.0;
        set(t_, TotalsField::cash_in_drawer,
            cash + t_.amount(TotalsField::float_in) - t_.amount(TotalsField::float_out));
    }

private:
    double pay(int tender) const { return tender == 0 ? 0.0 : pay_[static_cast<std::size_t>(tender - 1)]; }

    void every_type(int type) {
        if (s_.altCash != 0 && pay(s_.altCash) != 0.0) {
            t_.add_one(TotalsField::alt_cash_count);
            add(t_, TotalsField::alt_cash, pay(s_.altCash));
        }
        t_.set_count(TotalsField::cleared_count, 0.0f);
        t_.set_amount(TotalsField::cleared_amount, 0.0);
        if (header_.integer("status") == 1) {
            for (int n = 1; n <= s_.tenders; ++n) {
                if (pay(n) == 0.0) continue;
                t_.add_one(TotalsField::completed_tender_count, n - 1);
                add(t_, TotalsField::completed_tender, pay(n), n - 1);
            }
        }
        if (s_.foodStamp != 0 && pay(s_.foodStamp) != 0.0) {
            const double stamps = pay(s_.foodStamp);
            add(t_, TotalsField::food_stamps, stamps);
            if (stamps > total_) add(t_, TotalsField::food_stamp_excess, stamps - total_);
        }
        double card_or_cheque = pay(s_.cheque);
        for (int n = 1; n <= s_.tenders; ++n) {
            const char first = s_.cardCodeFirst[static_cast<std::size_t>(n - 1)];
            if (pay(n) != 0.0 && first != '\0' && kCashBackCodes.find(first) != std::string_view::npos)
                card_or_cheque += pay(n);
        }
        if (card_or_cheque != 0.0 && s_.cash != 0 && pay(s_.cash) < 0.0) {
            if (type == 0) add(t_, TotalsField::cash_back, -pay(s_.cash));
            if (type == 6) add(t_, TotalsField::roa_cash_back, -pay(s_.cash));
        }
    }

    void sale_type() {
        if (total_ >= 0.0) {
            add_grand(g_, GrandField::positive_sales, total_);
        } else {
            add_grand(g_, GrandField::negative_sales, -total_);
        }
        g_.set_amount(GrandField::net_sales, round_cents(g_.amount(GrandField::positive_sales) -
                                                         g_.amount(GrandField::negative_sales)));
        if (s_.altCash != 0 && pay(s_.altCash) != 0.0) {
            const double alt = pay(s_.altCash);
            t_.add_one(TotalsField::alt_cash_sales_count);
            add(t_, TotalsField::alt_cash_sales, std::fabs(alt) > std::fabs(total_) ? total_ : alt);
        }
        if (const double exchange = header_.real("exchange"); exchange != 0.0)
            add(t_, TotalsField::exchange, exchange);

        line_pass();

        set(t_, TotalsField::non_hash_net,
            t_.amount(TotalsField::kind0_amount) + t_.amount(TotalsField::kind1_amount));
        add(t_, TotalsField::taxable, header_.real("taxable"));
        set(t_, TotalsField::net_sales,
            t_.amount(TotalsField::non_hash_net) + t_.amount(TotalsField::kind2_amount) +
                t_.amount(TotalsField::kind3_amount));
        post_tax(context_.Sale.totals.taxBase[0], header_.real("tax1"), TotalsField::tax1_base,
                 TotalsField::tax1_positive, TotalsField::tax1_negative, TotalsField::tax1_net);
        post_tax(context_.Sale.totals.taxBase[1], header_.real("tax2"), TotalsField::tax2_base,
                 TotalsField::tax2_positive, TotalsField::tax2_negative, TotalsField::tax2_net);
        add(t_, TotalsField::sales_total, total_);
        for (int n = 1; n <= s_.tenders; ++n) {
            if (pay(n) == 0.0) continue;
            t_.add_one(TotalsField::tender_sales_count, n - 1);
            add(t_, TotalsField::tender_sales, pay(n), n - 1);
        }
        if (s_.foodStamp != 0 && pay(s_.foodStamp) != 0.0) {
            const double stamps = pay(s_.foodStamp);
            t_.add_one(TotalsField::food_stamp_sales_count);
            add(t_, TotalsField::food_stamp_sales, stamps > total_ ? total_ : stamps);
        }
    }

    void post_tax(double base, double tax, TotalsField base_field, TotalsField positive, TotalsField negative,
                  TotalsField net) {
        if (base != 0.0) add(t_, base_field, base);
        if (tax > 0.0) add(t_, positive, tax);
        if (tax < 0.0) add(t_, negative, tax);
        set(t_, net, t_.amount(positive) + t_.amount(negative));
    }

    void other_type(int type) {
        auto count_total = [&](TotalsField count, TotalsField amount) {
            t_.add_one(count);
            add(t_, amount, total_);
        };
        switch (type) {
        case 6:
            count_total(TotalsField::roa_count, TotalsField::roa);
            if (s_.altCash != 0 && pay(s_.altCash) != 0.0) {
                t_.add_one(TotalsField::roa_alt_cash_count);
                add(t_, TotalsField::roa_alt_cash, pay(s_.altCash));
            }
            for (int n = 1; n <= s_.tenders; ++n) {
                if (pay(n) == 0.0) continue;
                t_.add_one(TotalsField::roa_tender_count, n - 1);
                add(t_, TotalsField::roa_tender, pay(n), n - 1);
            }
            break;
        case 7:
            count_total(TotalsField::paid_out_count, TotalsField::paid_out);
            break;
        case 8:
            count_total(TotalsField::float_in_count, TotalsField::float_in);
            break;
        case 9:
            count_total(TotalsField::float_out_count, TotalsField::float_out);
            break;
        case 10:
            count_total(TotalsField::layaway_payment_count, TotalsField::layaway_payment);
            break;
        case 13:
            count_total(TotalsField::special_payment_count, TotalsField::special_payment);
            break;
        default:
            break;
        }
    }

    void line_pass() {
        const int count = sale_.line_count();
        int first = 1; // G: the first line of the current discount group
        int last = 0;  // L: the last line seen that is not a text line
        double group_sum = 0.0;
        for (int i = 1; i <= count; ++i) {
            const shared::ConstSaleFields line = std::as_const(sale_).line(i - 1);
            const int kind = static_cast<int>(line.integer("type"));
            const double amount = line.real("amount");
            if (kind > 8) {
                last = i;
            } else if (kind == 5) {
                // a text line
            } else if (kind == 6) {
                t_.add_one(TotalsField::coupon1_count);
                add(t_, TotalsField::coupon1_amount, -amount);
                last = i;
            } else if (kind == 7) {
                add(t_, TotalsField::manual_tax, amount);
                last = i;
            } else if (kind == 8) {
                t_.add_one(TotalsField::coupon2_count);
                add(t_, TotalsField::coupon2_amount, -amount);
                last = i;
            } else if (kind == 4) {
                subtotal_discount(i, amount, first, last, group_sum);
                first = i + 1;
                group_sum = 0.0;
                last = i;
            } else {
                item_line(line, kind, amount);
                group_sum = round_cents(group_sum + amount);
                last = i;
            }
        }
    }

    void subtotal_discount(int i, double amount, int first, int last, double group_sum) {
        t_.add_one(TotalsField::subtotal_discount_count);
        add(t_, TotalsField::subtotal_discount_amount, -amount);
        if (s_.isolateSubtotalDiscounts) {
            PostDepartmentAmount(context_, s_.subtotalDiscountDept, i - 1, amount);
            return;
        }
        const double percent = group_sum == 0.0 ? 0.0 : round_cents(amount / group_sum * 100.0);
        double spread = 0.0;
        for (int j = first; j <= last; ++j) {
            const shared::ConstSaleFields line = std::as_const(sale_).line(j - 1);
            if (line.integer("type") >= 4) continue;
            const double share = round_cents(line.real("amount") * percent * 0.01);
            if (share == 0.0) continue;
            PostDepartmentAmount(context_, 0, j - 1, share);
            spread = round_cents(spread + share);
        }
        const double remainder = round_cents(amount - spread);
        if (remainder != 0.0) PostDepartmentAmount(context_, 0, first - 1, remainder);
    }

    void item_line(const shared::ConstSaleFields& line, int kind, double amount) {
        const int d = text_number(line.text("dept"));
        const double qty = line.real("qty");
        int tax_code = text_number(line.text("tax"));
        if (tax_code < 1) tax_code = 1;
        double deposit = 0.0;
        if (StorePricesIncludeBottleDeposit(context_, tax_code) && s_.depositDeptSet) {
            const double per_unit = line.real("hashprice");
            if (per_unit != 0.0) deposit = round_cents(per_unit * qty);
        }
        if ((amount != 0.0 || qty != 0.0) && is_department(d)) add_department(d, qty, amount - deposit);
        if (deposit != 0.0 && is_department(s_.depositDept)) add_department(s_.depositDept, qty, deposit);
        double full = round_cents(qty * line.real("price"));
        if (kind == 1 || kind == 3) full = -full;
        add(t_, kind_bucket(kind), amount);
        const std::int64_t disctype = line.integer("disctype");
        if (amount != full && (disctype == 1 || disctype == 2)) {
            t_.add_one(TotalsField::line_discount_count);
            add(t_, TotalsField::line_discount_amount, full - amount);
        }
    }

    void add_department(int d, double qty, double amount) {
        const float quantity =
            static_cast<float>(round_cents(t_.count(TotalsField::dept_quantity, d - 1) + qty));
        t_.set_count(TotalsField::dept_quantity, quantity, d - 1);
        add(t_, TotalsField::dept_amount, amount, d - 1);
    }

    RegisterContext& context_;
    const shared::TerminalTotals& t_;
    const shared::GrandTotals& g_;
    const PostingSettings s_;
    shared::TransactionBuffer& sale_;
    shared::ConstSaleFields header_;
    std::array<double, shared::kTotalsTenders> pay_{};
    double total_ = 0.0;
};

// ---- SALES.DAT ----

std::string message_of(const std::exception& e) {
    return e.what();
}

// Steps 4 and 5 of the posting: the record marked and appended to SALES.DAT, the key data
// written out. The posting record is begun first, with the record as SALES.DAT gets it and,
// when `images` is given, the totals before and after the posting. Empty when appended, else
// what failed, for the error box.
struct TotalsImages {
    std::span<const std::uint8_t> totalsBefore, grandBefore, totalsAfter, grandAfter;
};

std::string append_sale(RegisterContext& context, bool write_key_data, PostingJournal& journal,
                        const TotalsImages* images) {
    shared::TransactionBuffer& sale = *context.Transaction;
    shared::SaleFields header = sale.header();
    header.set_integer("kind", shared::kTransactionRecordKind);
    header.set_integer("flag1", context.OfflineFlag == 0 ? 1 : 0);

    int sales_slot = -1;
    SalesFileForm form = RegisterSalesFileForm(context, sales_slot);
    // The written copy: on a Mercury terminal it carries the masked card fields; the buffer
    // keeps its own.
    const std::span<const std::uint8_t> stored = sale.stored_record();
    std::vector<std::uint8_t> copy(stored.begin(), stored.end());
    const shared::SaleFields written({copy.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    if (IsAuthMercury(context)) {
        written.set_text("cardnum",
                         shared::CardFieldCipher::masked(shared::CardField::Number, header.text("cardnum")));
        written.set_text("expiry", "****");
    }
    PostingJournal::Start start{.record = copy,
                                .totals = images != nullptr,
                                .stock = journal.stock_follows(),
                                .keyData = write_key_data,
                                .backupPosnum = context.Sale.posnum,
                                .backupPosnumText = context.Sale.posnumText};
    if (images) {
        start.totalsBefore = images->totalsBefore;
        start.grandBefore = images->grandBefore;
        start.totalsAfter = images->totalsAfter;
        start.grandAfter = images->grandAfter;
    }
    journal.begin(start);
    const int appended = add_sales_dat(form, copy.data(), copy.size());
    if (platform::trim(header.text("posnum")).empty()) header.set_text("posnum", written.text("posnum"));
    if (appended == 0) journal.mark(PostingStep::SaleAppended);
    if (write_key_data && FlushKeyData(context, header.text("posnum")) != 0)
        context.LogDiagnostic("LogSale: the sale's key data could not be written out");
    ++context.SalesSinceUpload;
    // A transaction has ended: the next prompt synchronises and makes the after-sale resets.
    context.EndOfSaleFlags[0] = 1;
    if (appended == 0) return {};
    const std::string path = sales_file_path(context.settings());
    return "The sale could not be written to " + (path.empty() ? std::string(kSalesFileName) : path) + ".";
}

// ---- ONHOLD.DAT ----

int append_held(RegisterContext& context, const std::string& path, std::span<const std::uint8_t> record) {
    RecordFiles& files = context.recordFiles();
    RecordHandle& held = context.Handles.onHold;
    if (held.open()) return files.recfile_append(held.handle, record);
    if (path.empty()) return -1;
    const bool shared_file = StoreNumber(context, StoreTagField::support_network_offline) == 0;
    const int slot = files.recfile_open(path, 1, shared_file, true, true);
    if (slot < 0) return -1;
    const int result = files.recfile_append(slot, record);
    files.recfile_close(slot);
    return result;
}

// The rental fines a posted sale charged are paid now; a voided sale charged none.
void mark_fines_paid(RegisterContext& context) {
    if (is_sale_type(static_cast<int>(context.Transaction->header().integer("type"))))
        MarkPostedSaleFinesPaid(context);
}

} // namespace

TotalsUpdate UpdateTotals(RegisterContext& context, const TotalsChange& change) {
    TotalsFiles& files = context.totals();
    while (LoadTotalsAfterDayClose(context, true) != 0) {
        platform::ui::MessageBoxRequest box;
        box.type = platform::ui::DialogType::Error;
        box.caption = kTotalsCaption;
        box.text = "The terminal totals file " + files.totals_path() +
                   " could not be locked and read within 30 seconds; another program may be using it.\r"
                   "Retry waits for it again; Cancel goes on without adding to the totals.";
        box.buttons = platform::ui::buttons::RetryCancel;
        box.default_button = platform::ui::ModalResult::Retry;
        box.escape_button = platform::ui::ModalResult::Cancel;
        const platform::ui::ModalResult answer = context.ui().show_box(box);
        if (answer != platform::ui::ModalResult::Retry) return TotalsUpdate::Cancelled;
    }
    try {
        change(shared::TerminalTotals(files.totals_block()), shared::GrandTotals(files.grand_block()));
    } catch (...) {
        files.unlock_totals();
        throw;
    }
    const int written = files.write_grand_totals(true);
    if (written == kTotalsWritten) return TotalsUpdate::Written;
    if (written == kTotalsWriteFailed) files.unlock_totals();
    const std::string& path = written == kTotalsWriteFailed ? files.totals_path() : files.grand_path();
    context.LogDiagnostic("totals not written: " + path);
    context.ui().error(kTotalsCaption, "The totals could not be written to " + path + ".");
    return TotalsUpdate::WriteFailed;
}

int LogSale(RegisterContext& context, bool write_key_data) {
    PostingJournal journal(context);
    int result = kLogSaleFailed;
    try {
        result = LogSale(context, write_key_data, journal);
    } catch (const platform::FatalExitRequested&) {
        throw; // the program ends: the record finishes the posting at the next start
    } catch (...) {
        journal.finish(); // the register goes on: the caller has the failure, as it always had
        throw;
    }
    journal.finish();
    RetryKeptChanges(context);
    return result;
}

int LogSale(RegisterContext& context, bool write_key_data, PostingJournal& journal) {
    if (context.Cashier == 99) return kLogSaleNotRecorded;
    if (!context.Transaction) {
        context.LogDiagnostic("LogSale: no transaction buffer");
        return kLogSaleFailed;
    }
    std::string failure;
    const TotalsUpdate update = UpdateTotals(context, [&](const shared::TerminalTotals& terminal,
                                                          const shared::GrandTotals& grand) {
        // The postings are made in memory first, so that the posting record holds the
        // totals as they will be written before anything is written.
        TotalsFiles& files = context.totals();
        const std::vector<std::uint8_t> totals_before = files.totals_block();
        const std::vector<std::uint8_t> grand_before = files.grand_block();
        std::string posting_error;
        try {
            SalePosting(context, terminal, grand).run();
        } catch (const platform::FatalExitRequested&) {
            throw; // the program ends here
        } catch (const std::exception& e) {
            posting_error = message_of(e);
        }
        try {
            const TotalsImages images{totals_before, grand_before, files.totals_block(), files.grand_block()};
            failure = append_sale(context, write_key_data, journal, &images);
        } catch (const platform::FatalExitRequested&) {
            throw; // the program ends here
        } catch (const std::exception& e) {
            // Nothing of the sale goes into the totals when its record could not be made.
            files.totals_block() = totals_before;
            files.grand_block() = grand_before;
            posting_error.clear();
            context.LogDiagnostic("LogSale exception: " + message_of(e));
            if (failure.empty()) failure = "Posting the sale to the totals failed: " + message_of(e);
        }
        if (!posting_error.empty()) {
            context.LogDiagnostic("LogSale exception: " + posting_error);
            if (failure.empty()) failure = "Posting the sale to the totals failed: " + posting_error;
        }
    });
    if (update == TotalsUpdate::Written) journal.mark(PostingStep::TotalsWritten);
    if (update == TotalsUpdate::Cancelled) {
        context.LogDiagnostic("LogSale: totals lock not had; the sale is written without the totals");
        try {
            failure = append_sale(context, write_key_data, journal, nullptr);
        } catch (const platform::FatalExitRequested&) {
            throw; // the program ends here
        } catch (const std::exception& e) {
            context.LogDiagnostic("LogSale exception: " + message_of(e));
            failure = "The sale could not be written: " + message_of(e);
        }
        if (!failure.empty()) {
            context.ui().error(kPostingCaption, failure);
        } else {
            mark_fines_paid(context); // appended without the totals: posted all the same
            journal.mark(PostingStep::FinesPaid);
            RunPendingActivation(context);
        }
        return kLogSaleFailed;
    }
    if (!failure.empty()) {
        context.ui().error(kPostingCaption, failure);
        return kLogSaleFailed;
    }
    mark_fines_paid(context);
    journal.mark(PostingStep::FinesPaid);
    RunPendingActivation(context);
    return update == TotalsUpdate::Written ? 0 : kLogSaleFailed;
}

void EndSalePosting(RegisterContext& context, PostingJournal& journal) {
    if (journal.active()) {
        journal.mark(PostingStep::StockPosted);
        // The open-sale mirror takes the posted sale now, so that a register stopped before
        // its next prompt does not bring the sale back open.
        const std::int64_t status = std::as_const(*context.Transaction).header().integer("status");
        if (context.Handles.current.open() && status != 0 && status != kOpenSaleStatus &&
            rewrite_current_transaction(context.recordFiles(), context.Handles.current.handle,
                                        *context.Transaction) != 0)
            context.LogDiagnostic("CURRENT.DAT not written");
    }
    journal.finish();
    // Changes kept for busy records are tried after every posting.
    RetryKeptChanges(context);
}

int LogSaleUnlessPreAuth(RegisterContext& context, bool write_key_data) {
    if (SaleIsPreAuthCapture(context)) return 0;
    return LogSale(context, write_key_data);
}

void PostDepartmentAmount(RegisterContext& context, int department, int line, double amount) {
    const shared::TerminalTotals totals(context.totals().totals_block());
    int d = department;
    int kind = 0;
    if (department != 0) {
        kind = department_kind(context, department);
    } else {
        const shared::ConstSaleFields fields = std::as_const(*context.Transaction).line(line);
        d = text_number(fields.text("dept"));
        kind = static_cast<int>(fields.integer("type"));
        if (d == 0) d = 1;
    }
    if (is_department(d)) add(totals, TotalsField::dept_amount, amount, d - 1);
    add(totals, kind_bucket(kind), amount);
}

int HoldTransaction(RegisterContext& context) {
    if (!context.Transaction) return -1;
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.header().set_integer("kind", shared::kTransactionRecordKind);
    const std::span<const std::uint8_t> record = sale.stored_record();
    const std::string path = OnHoldFilePath(context);
    platform::Clock& clock = context.clock();
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        if (append_held(context, path, record) == 0) return 0;
        if (clock.ticks_ms() - start >= kHoldRetryMs) break;
        clock.sleep_ms(kHoldRetryPauseMs);
    }
    const std::string name = path.empty() ? std::string(kOnHoldFileName) : path;
    context.LogDiagnostic("HoldTransaction: the sale could not be written to " + name);
    context.ui().error("Hold", "The sale could not be held: it could not be written to " + name +
                                   " within 30 seconds. The sale stays open.");
    return -1;
}

std::string OnHoldFilePath(const RegisterContext& context) {
    if (StoreNumber(context, StoreTagField::support_network_offline) != 0)
        return context.data().local_file(kOnHoldFileName);
    const std::int64_t terminal = context.settings().number(
        context.settings().terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
    const std::string folder = context.settings().terminal_directory(static_cast<int>(terminal));
    return folder.empty() ? std::string() : path_join(folder, kOnHoldFileName);
}

} // namespace reg
