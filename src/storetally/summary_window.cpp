/*
 * Builds the store summary report as cp1252 text lines in lines_, then shows them in a read-only
 * text area or prints them. RunSummaryWindow creates the window, hands it the selection and calls
 * BuildSummary, which writes the header, walks the department and sales tables by date, and then
 * writes totals, tenders and departments. Both walks must end before the totals, because HashTotal
 * reads the department list and also sorts it for the section that follows. Printing goes to an
 * installed printer named like slot 2's device, or else to the slot's own stream.
 */
#include "storetally/summary_window.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>

#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "register/core/language_block.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace storetally {

using platform::format_c;
using S = shared::StoreTagField;
using T = shared::TermTagField;

namespace {

// The label widths make the figure lines end in the same column: 25 + 3 for " : " + 12 gives 40,
// and a counter label of 20 + 3 + 4 + 1 + 12 also gives 40. Changing one width means changing its
// format too.
constexpr int kHeaderWidth = 25;
constexpr int kCounterWidth = 20;
constexpr int kDeptWidth = 20;
constexpr int kCenterWidth = 39;
// The widest line the report builds (the label columns, " : " and the figures).
constexpr int kReportColumns = 42;
// Positions of the paid-out kinds' names in the register language block.
constexpr std::size_t kPaidOutTexts[kPaidOutKinds] = {2719, 5277, 5303, 5329, 5355};
// Indexed by the same kind, 0 to 4, as kPaidOutTexts; add_transaction maps type 7 to kind 0 and
// types 32 to 35 to kinds 1 to 4.
constexpr S kPaidOutCapture[kPaidOutKinds] = {S::paidout_1_capture_taxes, S::paidout_2_capture_taxes,
                                              S::paidout_3_capture_taxes, S::paidout_4_capture_taxes,
                                              S::paidout_5_capture_taxes};

// Stored bytes of a field text (up to its zero byte).
std::string stored(std::string text) {
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// The index picks one element of a repeated field, such as the name of tender i or tax j.
std::string store_text(const reg::RegisterSettings& settings, S id, int index = 0) {
    return stored(settings.text(settings.store_block(), shared::storetag_field(id), index));
}
std::int64_t store_number(const reg::RegisterSettings& settings, S id) {
    return settings.number(settings.store_block(), shared::storetag_field(id));
}
std::int64_t terminal_number(const reg::RegisterSettings& settings, T id) {
    return settings.number(settings.terminal_block(), shared::termtag_field(id));
}

bool blank(const std::string& text) {
    return platform::trim(text).empty();
}

// The whole-number start of a text (blanks before it skipped; 0 when there is none).
int text_number(const std::string& text) {
    // Letters after the digits are ignored, so "12A" gives 12, while "A12" gives 0, which
    // AddDeptTotal then leaves out.
    return static_cast<int>(std::strtol(platform::trim(text).c_str(), nullptr, 10));
}

// A range of one number is written once: 3 and 3 give "3", 3 and 7 give "3 - 7".
std::string bounds_text(int low, int high) {
    return low == high ? format_c("%d", low) : format_c("%d - %d", low, high);
}

// A date as a day number through the register's packed dates: 0 outside 1980..2079.
std::int32_t day_number(platform::TDateTime date) {
    // The hundred-year window keeps two-digit years unique: 1980 is packed as 80 and 2079 as 79.
    // The 0 for other years reads as "no bound" in date_pass.
    const platform::DateParts d = platform::decode_date(date);
    if (d.year < 1980 || d.year > 2079) return 0;
    return reg::packed_to_daynum(reg::pack_date(d.year % 100, d.month, d.day));
}

std::int32_t record_day(const reg::RecordView& view) {
    return reg::packed_to_daynum(view.date("JDATE"));
}

// Walks a record-layer table in its JDATE order from the from day (nearest seek) up to the
// to day (0: no bound), records below the from day skipped. Only `fields` (and JDATE) are read
// into the record. Stops quietly at the end or on a failure of the record layer.
template <typename Visit>
void date_pass(reg::BpLayer& layer, int handle, reg::BpRecord& rec, std::int32_t from_day,
               std::int32_t to_day, std::span<const std::string_view> fields, Visit visit) {
    // The record doubles as the seek key, so values left from an earlier read must go before JDATE
    // is set. With no from day the cleared record itself is the key.
    layer.bp_clear_record(handle, rec);
    reg::RecordView view = layer.view(handle, rec);
    if (from_day != 0) view.set_date("JDATE", reg::daynum_to_packed(from_day));
    if (layer.bp_seek_near(handle, rec) != 1) return;
    // Returns false to end the walk at the first record past the to day, which is right only
    // because the table is read in JDATE order. Records on either bound day are included.
    const auto step = [&]() {
        const std::int32_t day = record_day(view);
        if (to_day != 0 && day > to_day) return false;
        if (from_day == 0 || day >= from_day) visit(view);
        return true;
    };
    // The record the seek landed on is visited here; the scan is relied on to start with the one
    // after it, or this record would count twice.
    if (!step()) return;
    layer.bp_scan(handle, rec, fields, step);
}

// Hands Enter and Escape of the text area to the window, which closes.
class MemoKeys : public QObject {
public:
    // The form is the QObject parent, so the filter is deleted with the window and form_ stays
    // valid for as long as the filter receives keys.
    explicit MemoKeys(TFormSummary& form) : QObject(&form), form_(form) {}
    // Returning true keeps the key from the text area; other events go on to it unchanged, so
    // scrolling and copying by keyboard still work.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = platform::ui::vk_of(*static_cast<QKeyEvent*>(event));
            if (key == platform::ui::vk::Return || key == platform::ui::vk::Escape) {
                // A modal window is ended through its modal result, and one shown without a modal
                // loop is simply closed.
                if (form_.Modal())
                    form_.SetModalResult(platform::ui::ModalResult::OK);
                else
                    form_.Close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormSummary& form_;
};

// The 22 blanks cover the 20 label columns and the " :" of a department line, so the dashes stand
// under its quantity and amount.
std::string separator() {
    return format_c("%22s ----   ----------", "");
}

} // namespace

// ---- Creation ----

TFormSummary::TFormSummary(reg::RegisterContext& context, SummaryTables& tables,
                           platform::report::TPrinter* printer, QWidget* parent)
    : Form(parent, "FormSummary"), context_(context), tables_(tables), printer_(printer),
      texts_(std::make_unique<reg::LanguageBlock>()) {
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Wrapping would break the columns of the report, which are lined up with blanks and dots.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->installEventFilter(new MemoKeys(*this));
    layout->addWidget(Memo1);

    reg::RegisterSettings& settings = context_.settings();
    settings.store_tag();
    // The register's texts of the terminal's language; French descriptors switch the dates.
    const std::string descriptor =
        stored(settings.text(settings.terminal_block(), shared::termtag_field(T::language_descriptor)));
    // This sets the flag on the shared data context, so it reaches beyond this window to other
    // code that formats dates through the same context.
    context_.data().set_french_dates(reg::french_language_descriptor(descriptor));
    texts_->LoadLanguageBlock(settings, reg::language_file_name(descriptor));

    deptTable_ = std::make_unique<reg::TTableDept>(settings);
    userTable_ = std::make_unique<reg::TTableUser>(settings);
    workQuery_ = std::make_unique<reg::TQryTempVuvoDezaDeptClerk>(settings);
    workTable_ = std::make_unique<reg::TTableTempVuvoDezaDeptClerk>(settings);
    // Comes last because it uses the department table, the work query and the work table created
    // just above.
    PrepareWorkTable();
}

TFormSummary::~TFormSummary() = default;

// Sets up the table that holds the rows per department and clerk, with the index that clerk_layout
// later ranges over. The constructor calls it; BuildSummary does not empty this table when it
// clears its other totals.
void TFormSummary::PrepareWorkTable() {
    reg::RecreateDeptClerkTable(*workQuery_, *workTable_);
    workTable_->EnsureActive();
    workTable_->SetIndexName("deptclerk");
    // A department table without the "clerktot" field (or without the table) lists no clerks.
    try {
        // The flag steers two places that must agree: AccumulateDepartments posts clerk rows when
        // it is set, and WriteDepartmentSection then chooses the clerk layout that reads them.
        clerkBreakdown_ = deptTable_->AnyClerkTotal();
    } catch (const std::exception& e) {
        // A failure here costs the report its clerk breakdown and no more; the window still opens
        // and uses the regular and hash layout.
        clerkBreakdown_ = false;
        context_.LogDiagnostic(std::string("store summary clerk totals except: ") + e.what());
    }
}

// ---- Text helpers ----

void TFormSummary::AppendLine(std::string_view text, bool keep) {
    // Callers format the line first and pass the outcome of KeepLine, so a suppressed line leaves
    // no gap in the list.
    if (keep) lines_.emplace_back(text);
}

std::string TFormSummary::PaidOutLabel(int kind) const {
    // A kind outside the table gets an empty name and so falls through to the numbered label; kind
    // 0 without a text becomes "Paid Out 1".
    std::string name = kind >= 0 && kind < kPaidOutKinds ? texts_->TextAt(kPaidOutTexts[kind]) : std::string();
    // A language file without the kind's name still labels its lines.
    if (blank(name)) name = "Paid Out " + std::to_string(kind + 1);
    return name;
}

// Returns exactly width characters: "Sales" at width 25 becomes "Sales", one blank and 19 dots. A
// label as long as the width or longer is cut to it, and a negative width counts as 0.
std::string TFormSummary::PadLabel(int width, std::string_view label) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    if (label.size() >= w) return std::string(label.substr(0, w));
    std::string out(label);
    out += ' ';
    while (out.size() < w)
        out += '.';
    return out;
}

// With the terminal's suppress setting at 0 every line stays; otherwise a zero value drops its
// line. The exact comparison with 0 works because the totals passed in are rounded to cents.
bool TFormSummary::KeepLine(double value) const {
    return terminal_number(context_.settings(), T::suppress_summary_zero_totals) == 0 || value != 0;
}

// Halves both lengths as whole numbers: the 29-character title in width 39 gets 19 - 14 = 5
// blanks. Text of 38 characters or more is returned as it is, without being cut.
std::string TFormSummary::CenterText(int width, std::string_view text) {
    const int blanks = width / 2 - static_cast<int>(text.size()) / 2;
    return blanks > 0 ? std::string(static_cast<std::size_t>(blanks), ' ') + std::string(text)
                      : std::string(text);
}

// ---- The report ----

void TFormSummary::write_header(int print_flag) {
    reg::RegisterSettings& settings = context_.settings();
    // The clock is read once for the report time, so hour, minute and second belong to the same
    // moment.
    const platform::TDateTime now = context_.clock().now();
    const platform::TimeParts time = platform::decode_time(now);
    // The caption and the extra blank line belong to the shown report; a printed one starts one
    // line higher.
    if (print_flag == 0) {
        SetCaption(" Store Summary Report ");
        AppendLine("");
    }
    AppendLine("");
    const std::span<const std::uint8_t> system = settings.system_block();
    using Y = shared::SysTagField;
    // The company name line is written even when it is empty, while empty address lines below are
    // left out.
    AppendLine(
        CenterText(kCenterWidth, stored(settings.text(system, shared::systag_field(Y::company_name)))));
    for (const Y line : {Y::address1, Y::address2, Y::address3, Y::address4}) {
        const std::string text = stored(settings.text(system, shared::systag_field(line)));
        if (!text.empty()) AppendLine(CenterText(kCenterWidth, text));
    }
    AppendLine("");
    AppendLine(CenterText(kCenterWidth, "--- Store Summary Report ----"));
    AppendLine("");
    // Right-aligns the value in 12 columns; a longer value, such as a long range, is not cut but
    // pushes the line wider.
    auto field = [this](const char* label, const std::string& value) {
        AppendLine(format_c("%s : %12s", PadLabel(kHeaderWidth, label).c_str(), value.c_str()));
    };
    AppendLine(format_c("%s : %12i", PadLabel(kHeaderWidth, "Store #").c_str(),
                        static_cast<int>(store_number(settings, S::store_num))));
    field("Terminal #", selection.all_terminals
                            ? std::string("ALL")
                            : bounds_text(selection.terminal_low, selection.terminal_high));
    std::string today;
    const std::string descriptor =
        stored(settings.text(settings.terminal_block(), shared::termtag_field(T::language_descriptor)));
    reg::format_date(context_.data(), today, reg::today_packed(context_.data()),
                     reg::french_language_descriptor(descriptor) ? 22 : 7);
    // The formatted date is converted because lines_ holds cp1252 text, which BuildSummary and the
    // Windows printing turn back into UTF-8.
    field("Report Date", platform::utf8_to_cp1252(today));
    field("Report Time", format_c("%02d:%02d:%02d", time.hour, time.minute, time.second));

    // The date and time lines.
    const bool date_on = selection.date_off == 0;
    // The "off" flags are inverted: 0 means that the limit is in use and gets its header line.
    const bool time_on = selection.time_off == 0;
    if (date_on || time_on) {
        // With both limits on, the text can take 17 columns, as in "Jan 15/2024 14:30", so the
        // label shrinks from 25 to 20 and the line still ends in column 40.
        const char* pattern = date_on && time_on ? "mmm d/yyyy hh:nn" : date_on ? "mmm d/yyyy" : "hh:nn";
        auto line = [&](const char* label, platform::TDateTime value) {
            const std::string text = platform::format_date_time(pattern, value);
            if (date_on && time_on)
                AppendLine(format_c("%s : %17s", PadLabel(kCounterWidth, label).c_str(), text.c_str()));
            else
                AppendLine(format_c("%s : %12s", PadLabel(kHeaderWidth, label).c_str(), text.c_str()));
        };
        // The comparison covers date and time together, so two different times on one day still
        // print a From and a To line.
        if (selection.from == selection.to) {
            line("For", selection.from);
        } else {
            line("From", selection.from);
            line("To", selection.to);
        }
    }
    if (selection.clerk_off == 0) field("Clerk #", bounds_text(selection.clerk_low, selection.clerk_high));
    if (selection.cashier_off == 0)
        field("Cashier #", bounds_text(selection.cashier_low, selection.cashier_high));
    AppendLine("");
    // Counted after the closing blank line, so that a repeated header on later printed pages
    // brings its own gap.
    headerLines_ = static_cast<int>(lines_.size());
}

void TFormSummary::add_transaction(const reg::RecordView& record) {
    const reg::RegisterSettings& settings = context_.settings();
    // Every total is a rounded sum (or 0), which rounding leaves as it is: adding nothing
    // needs no rounding.
    auto add = [](double& total, double value) {
        if (value != 0) total = reg::round_cents(total + value);
    };
    const int type = static_cast<int>(record.number("TYPE"));
    const double taxable = record.number("TAXABLE");
    const double total = record.number("TOTAL");
    const double taxes[4] = {record.number("TAX1"), record.number("TAX2"), record.number("TAX3"),
                             record.number("TAX4")};
    const int cash = static_cast<int>(store_number(settings, S::cash_type));
    // The cash tender setting counts from 1, so 3 means index 2. A setting outside 1 to kTenders
    // leaves the tender figures untouched.
    auto cash_tender = [&](double amount) {
        if (cash < 1 || cash > kTenders) return;
        add(acc_.tendered[cash - 1], amount);
        ++acc_.tendered_count[cash - 1];
    };
    // With tax capture on, a paid-out of 11.30 with 10.00 taxable and 1.30 tax adds 10.00 to the
    // net and 1.30 to its tax. With it off, the net takes the full 11.30 and the taxes stay out.
    // The total takes 11.30 either way.
    auto paid_out = [&](int k) {
        add(acc_.paidout_total[k], total);
        if (store_number(settings, kPaidOutCapture[k]) != 0) {
            add(acc_.paidout_net[k], taxable);
            for (int j = 0; j < 4; ++j)
                add(acc_.paidout_tax[k][j], taxes[j]);
        } else {
            add(acc_.paidout_net[k], total);
        }
    };
    switch (type) {
    case 0:
        // A sale with a negative taxable amount counts as a return and is kept as a positive
        // figure: -5.00 adds 5.00 to the returns.
        if (taxable >= 0)
            add(acc_.sales, taxable);
        else
            add(acc_.returns, -taxable);
        ++acc_.customer_count;
        break;
    case 1:
        // The sign is turned so that a void recorded as -8.00 shows as 8.00; net sales further
        // down still takes the signed amount.
        add(acc_.voids, -taxable);
        break;
    case 2:
    case 3:
        // These two types add to the customer count and to no amount.
        ++acc_.customer_count;
        break;
    case 6:
        add(acc_.received_on_account, total);
        break;
    case 7:
        paid_out(0);
        break;
    case 32:
    case 33:
    case 34:
    case 35:
        // Types 32 to 35 become kinds 1 to 4, since kind 0 belongs to type 7.
        paid_out(type - 31);
        break;
    case 8:
        add(acc_.float_in, total);
        cash_tender(total);
        break;
    case 9:
        add(acc_.float_out, total);
        // Float taken out lowers the cash amount but still raises its count, so 100.00 in and
        // 100.00 out leave a count of 2 and an amount of 0.00.
        cash_tender(-total);
        break;
    case 10:
        add(acc_.layaway_payments, total);
        break;
    case 13:
        add(acc_.special_order_payments, total);
        break;
    case 15:
        ++acc_.no_sales;
        break;
    case 19:
        ++acc_.cancel_transactions;
        break;
    case 23:
        add(acc_.gift_certificates, total);
        ++acc_.customer_count;
        break;
    case 26:
        add(acc_.returns, -taxable);
        ++acc_.customer_count;
        break;
    case 27:
        add(acc_.exchanges, taxable);
        ++acc_.customer_count;
        break;
    default:
        break;
    }
    // Type 28 has no case in the switch but does enter net sales, taxes and tenders here. The
    // amounts keep their signs, so voids and returns recorded as negative reduce the sums.
    const bool sales_group = type == 0 || type == 1 || type == 26 || type == 27 || type == 28;
    // Contains the whole sales group, so whatever is counted under sales tendered is also in total
    // tendered. Types 8 and 9 are left out because cash_tender has already posted them.
    const bool tendered_group = sales_group || type == 6 || type == 7 || type == 10 || type == 13 ||
                                type == 23 || (type >= 32 && type <= 35);
    if (sales_group) {
        add(acc_.net_sales, taxable);
        for (int j = 0; j < 4; ++j)
            add(acc_.tax[j], taxes[j]);
        add(acc_.sales_incl_taxes, total);
    }
    if (sales_group || tendered_group) {
        // One transaction can be split over several tenders; each non-zero part raises the count
        // of its own tender by one.
        for (int i = 0; i < kTenders; ++i) {
            const double paid = record.number("PAYAMOUNT", i);
            if (sales_group) {
                add(acc_.sales_tendered[i], paid);
                if (paid != 0) ++acc_.sales_count[i];
            }
            if (tendered_group) {
                add(acc_.tendered[i], paid);
                if (paid != 0) ++acc_.tendered_count[i];
            }
        }
    }
}

void TFormSummary::transaction_pass(std::int32_t from_day, std::int32_t to_day) {
    // A negative handle stands for a table that is not open; the report then goes on with zero
    // sales figures.
    if (tables_.sales < 0) return;
    const SummarySelection& s = selection;
    // add_transaction reads from the same record, so this list has to name its fields as well: a
    // new field read there needs an entry here.
    static constexpr std::string_view kFields[] = {"JDATE", "TERMINAL#", "CLERK#", "CASHIER#", "TYPE",
                                                   "TAXABLE", "TOTAL", "TAX1", "TAX2", "TAX3", "TAX4",
                                                   "PAYAMOUNT"};
    date_pass(context_.layer(), tables_.sales, tables_.sales_rec, from_day, to_day, kFields,
              [&](reg::RecordView& view) {
                  const int terminal = static_cast<int>(view.number("TERMINAL#"));
                  const int clerk = static_cast<int>(view.number("CLERK#"));
                  const int cashier = static_cast<int>(view.number("CASHIER#"));
                  // The range ends are inclusive, and a record must pass each limit that is
                  // switched on before it is added.
                  if (!s.all_terminals && (terminal < s.terminal_low || terminal > s.terminal_high)) return;
                  if (!s.clerk_off && (clerk < s.clerk_low || clerk > s.clerk_high)) return;
                  if (!s.cashier_off && (cashier < s.cashier_low || cashier > s.cashier_high)) return;
                  add_transaction(view);
              });
}

void TFormSummary::write_totals() {
    const reg::RegisterSettings& settings = context_.settings();
    auto line = [this](const std::string& label, double value, bool keep) {
        AppendLine(format_c("%s : %12.2f", PadLabel(kHeaderWidth, label).c_str(), value), keep);
    };
    // Prints the line subject to zero suppression; calls to line with true, as for Sales, print it
    // in every case.
    auto kept = [&](const std::string& label, double value) { line(label, value, KeepLine(value)); };
    line("Sales", acc_.sales, true);
    kept("Voids", acc_.voids);
    kept("Returns", acc_.returns);
    kept("Exchanges", acc_.exchanges);
    kept("Buybacks", acc_.buybacks);
    AppendLine("");
    // HashTotal also sorts depts_ by number, so this call has to stay ahead of the department
    // section even if the figure itself were no longer printed.
    const double hash = HashTotal();
    kept("Net Sales(Non Hash)", reg::round_cents(acc_.net_sales - hash));
    kept("Hash Total", hash);
    kept("Net Sales", acc_.net_sales);
    std::array<std::string, 4> tax_names;
    for (int j = 0; j < 4; ++j)
        tax_names[j] =
            j < 2 ? store_text(settings, S::tax_name, j) : store_text(settings, S::tax_name2, j - 2);
    kept(tax_names[0], acc_.tax[0]);
    kept(tax_names[1], acc_.tax[1]);
    // The third and fourth tax appear only when they are not zero, whatever the suppress setting
    // says.
    if (acc_.tax[2] != 0) line(tax_names[2], acc_.tax[2], true);
    if (acc_.tax[3] != 0) line(tax_names[3], acc_.tax[3], true);
    kept("Sales Including Taxes", acc_.sales_incl_taxes);
    kept("Float In", acc_.float_in);
    kept("Float Out", acc_.float_out);
    kept("Received On Account", acc_.received_on_account);
    kept("Gift Certificates", acc_.gift_certificates);
    for (int k = 0; k < kPaidOutKinds; ++k) {
        const std::string name = PaidOutLabel(k);
        // The net amount decides for the whole group, so a kind's tax and total lines appear or
        // vanish together with its first line.
        const bool keep = KeepLine(acc_.paidout_net[k]);
        line(name, acc_.paidout_net[k], keep);
        // Without tax capture the net already equals the total, so one line says it all.
        if (store_number(settings, kPaidOutCapture[k]) == 0) continue;
        for (int j = 0; j < 4; ++j)
            if (!blank(tax_names[j])) line(" " + tax_names[j], acc_.paidout_tax[k][j], keep);
        line(" " + name + " Total", acc_.paidout_total[k], keep);
    }
    kept("Special Order Payments", acc_.special_order_payments);
    kept("Layaway Payments", acc_.layaway_payments);
    // Adds up money received less money given out. It subtracts the paid-out totals rather than
    // the nets, so captured taxes count as paid out too, and the sum is rounded once at the end.
    double total = acc_.sales_incl_taxes + acc_.float_in - acc_.float_out + acc_.received_on_account +
                   acc_.gift_certificates;
    for (int k = 0; k < kPaidOutKinds; ++k)
        total -= acc_.paidout_total[k];
    total = reg::round_cents(total + acc_.special_order_payments + acc_.layaway_payments);
    kept("Total", total);
    AppendLine("");
    // Counts go through the same zero suppression as amounts, with a narrower figure of four
    // columns.
    auto counter = [this](const char* label, std::int32_t count) {
        AppendLine(format_c("%s : %4ld", PadLabel(kCounterWidth, label).c_str(), static_cast<long>(count)),
                   KeepLine(count));
    };
    counter("Customer Count", acc_.customer_count);
    counter("Cancel Transactions", acc_.cancel_transactions);
    counter("No Sales", acc_.no_sales);
    AppendLine("");
}

void TFormSummary::write_tenders() {
    const reg::RegisterSettings& settings = context_.settings();
    const bool suppress = terminal_number(settings, T::suppress_summary_zero_totals) != 0;
    // Writes one block of tender lines and its total; it runs once for everything tendered and
    // once for the sales alone.
    auto list = [&](const std::array<std::int32_t, kTenders>& counts,
                    const std::array<double, kTenders>& amounts) {
        long count_sum = 0;
        double amount_sum = 0;
        for (int i = 0; i < kTenders; ++i) {
            const std::string name = store_text(settings, S::pay_type, i);
            // A tender without a name is not in use: it gets no line, and its figures stay out of
            // the Total as well.
            if (name.empty()) continue;
            // Under suppression a line needs both a count and an amount, so a tender with a count
            // of 2 and 0.00 is hidden.
            AppendLine(format_c("%s : %4ld %12.2f", PadLabel(kCounterWidth, name).c_str(),
                                static_cast<long>(counts[i]), amounts[i]),
                       !suppress || (counts[i] != 0 && amounts[i] != 0));
            // Hidden lines still add to the sums, so the Total can show a higher count than the
            // visible lines add up to.
            count_sum += counts[i];
            amount_sum = reg::round_cents(amount_sum + amounts[i]);
        }
        AppendLine(
            format_c("%s : %4ld %12.2f", PadLabel(kCounterWidth, "Total").c_str(), count_sum, amount_sum));
    };
    AppendLine("Total Tendered :");
    AppendLine("");
    list(acc_.tendered_count, acc_.tendered);
    AppendLine("");
    AppendLine("Sales Tendered :");
    AppendLine("");
    list(acc_.sales_count, acc_.sales_tendered);
    // New sales leave out the tenders that are no new money: gift certificates, points and
    // credit notes.
    const std::int64_t excluded[3] = {store_number(settings, S::gift_certificate_type),
                                      store_number(settings, S::points_type),
                                      store_number(settings, S::credit_note_type)};
    double new_sales = 0;
    for (int i = 0; i < kTenders; ++i) {
        if (store_text(settings, S::pay_type, i).empty()) continue;
        if (std::find(std::begin(excluded), std::end(excluded), i + 1) != std::end(excluded)) continue;
        new_sales = reg::round_cents(new_sales + acc_.sales_tendered[i]);
    }
    AppendLine("");
    AppendLine(format_c("%s : %12.2f", PadLabel(kHeaderWidth, "New Sales Tendered").c_str(), new_sales));
    AppendLine("");
}

int TFormSummary::BuildSummary(int print_flag) {
    // Starts from empty lines and totals, so that nothing of an earlier build is added in.
    lines_.clear();
    acc_ = SummaryAccumulators{};
    depts_.clear();
    deptPlace_.clear();
    write_header(print_flag);
    // Zero means no bound to date_pass, so with the date limit off both walks cover the whole
    // tables.
    std::int32_t from_day = 0, to_day = 0;
    if (selection.date_off == 0) {
        from_day = day_number(selection.from);
        to_day = day_number(selection.to);
    }
    AccumulateDepartments(from_day, to_day);
    transaction_pass(from_day, to_day);
    write_totals();
    write_tenders();
    if (!depts_.empty()) WriteDepartmentSection();

    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += '\n';
        text += platform::cp1252_to_utf8(lines_[i]);
    }
    // The lines are converted to UTF-8 for Qt and joined with breaks between them, without one at
    // the end.
    Memo1->setPlainText(QString::fromStdString(text));
    // Only a print flag of 1 prints; other values show the window modally.
    if (print_flag == 1)
        PrintSummary(headerLines_);
    else
        ShowModal(context_.ui());
    return 0;
}

// ---- Departments ----

void TFormSummary::AddDeptTotal(int dept, double amount, double qty) {
    // Drops lines without a usable department number, including those whose text does not start
    // with digits.
    if (dept <= 0) return;
    // Each department number has its own key, so the place found by number is the one the
    // key names.
    if (deptPlace_.size() != depts_.size()) {
        deptPlace_.clear();
        for (std::size_t i = 0; i < depts_.size(); ++i)
            deptPlace_.emplace(std::atoi(depts_[i].first.c_str()), i);
    }
    // The new entry points at the position that the row appended at the end of this method will
    // take; the two steps must stay together.
    const auto [place, added] = deptPlace_.emplace(dept, depts_.size());
    if (!added) {
        reg::TDeptTot& total = depts_[place->second].second;
        total.qty += qty;
        total.amount += amount;
        return;
    }
    // The four-digit key makes text order equal number order: 7 becomes "0007" and sorts before
    // "0012". This holds up to 9999.
    depts_.emplace_back(format_c("%04d", dept), reg::TDeptTot{qty, amount});
}

void TFormSummary::AddDeptClerk(int dept, int clerk, double amount, double qty) {
    // The quantity goes before the amount here, the reverse of this method's own parameters.
    reg::PostDeptClerkRow(*deptTable_, *userTable_, *workTable_, dept, clerk, qty, amount);
}

// Returns 1 when found and leaves the department's record in tables_.dept_rec, from which callers
// take the name and type. The next call overwrites it. The code is expected without leading zeros,
// as "7" and not "0007".
int TFormSummary::FindDeptRecord(const std::string& code) {
    if (tables_.dept < 0) return 0;
    reg::BpLayer& layer = context_.layer();
    layer.bp_clear_record(tables_.dept, tables_.dept_rec);
    layer.view(tables_.dept, tables_.dept_rec).set_text("CODE", code);
    if (layer.bp_seek(tables_.dept, tables_.dept_rec) != 1) return 0;
    // The seek compares the key as a whole; the code read back must be the one asked for.
    return platform::trim(layer.view(tables_.dept, tables_.dept_rec).text("CODE")) == code ? 1 : 0;
}

// Meaningful only right after FindDeptRecord returned 1, since it reads whatever record is loaded
// at that time.
std::string TFormSummary::dept_record_text(const char* field) {
    return platform::utf8_to_cp1252(
        platform::trim(context_.layer().view(tables_.dept, tables_.dept_rec).text(field)));
}

void TFormSummary::AccumulateDepartments(std::int32_t from_day, std::int32_t to_day) {
    if (tables_.profile < 0) return;
    static constexpr std::string_view kFields[] = {"JDATE", "AMOUNT", "DEPT", "QTY", "CLERK#"};
    date_pass(context_.layer(), tables_.profile, tables_.profile_rec, from_day, to_day, kFields,
              [this](reg::RecordView& view) {
                  const double amount = view.number("AMOUNT");
                  // Lines with a zero amount are passed over entirely, so their quantity is not
                  // counted either.
                  if (amount == 0) return;
                  const int dept = text_number(view.text("DEPT"));
                  const double qty = view.number("QTY");
                  AddDeptTotal(dept, amount, qty);
                  // The same dept > 0 test as in AddDeptTotal keeps the clerk rows in step with
                  // the department totals.
                  if (clerkBreakdown_ && dept > 0)
                      AddDeptClerk(dept, static_cast<int>(view.number("CLERK#")), amount, qty);
              });
}

double TFormSummary::HashTotal() {
    // The department layouts rely on this order, as they walk the list without sorting it again.
    std::stable_sort(depts_.begin(), depts_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The stored positions no longer fit after the sort; emptying the map makes AddDeptTotal build
    // it afresh.
    deptPlace_.clear();
    double hash = 0;
    for (const auto& [key, total] : depts_) {
        if (total.amount == 0) continue;
        // The key is turned back into the plain code for the lookup: "0007" becomes 7 and then
        // "7". A department without a record cannot be told to be hash and is left out.
        if (FindDeptRecord(std::to_string(std::atoi(key.c_str()))) != 1) continue;
        const int type =
            static_cast<int>(context_.layer().view(tables_.dept, tables_.dept_rec).number("TYPE"));
        // Types 2 and 3 mark hash departments; regular_and_hash_layout uses the same test and has
        // to change with this one.
        if (type == 2 || type == 3) hash = reg::round_cents(hash + total.amount);
    }
    return hash;
}

namespace {

// Takes 20 + 2 + 5 + 1 + 12 = 40 columns, matching the separator and the section's title line.
std::string dept_line(const std::string& label, double qty, double amount) {
    return format_c("%s :%5.0f %12.2f", TFormSummary::PadLabel(kDeptWidth, label).c_str(), qty, amount);
}

} // namespace

// Adds to the caller's qty and amount while writing, so WriteDepartmentSection can print the grand
// total after the list has been emptied.
void TFormSummary::clerk_layout(float& qty, double& amount) {
    for (const auto& [key, total] : depts_) {
        // A department is left out only when both figures are zero; sales and returns that cancel
        // in amount but not in quantity still show.
        if (total.qty == 0 && total.amount == 0) continue;
        qty += static_cast<float>(total.qty);
        amount = reg::round_cents(amount + total.amount);
        const int dept = std::atoi(key.c_str());
        const std::string name = FindDeptRecord(std::to_string(dept)) == 1 ? dept_record_text("NAME") : "";
        // A department without clerk totals gets a single line. For the others, name and code are
        // read from deptTable_ below, so this call is relied on to leave that table at the
        // department's row.
        if (!deptTable_->IsClerkTotal(dept)) {
            AppendLine(dept_line(format_c("%3i %-12.12s", dept, name.c_str()), total.qty, total.amount));
            continue;
        }
        AppendLine("");
        const std::string table_name =
            platform::utf8_to_cp1252(platform::trim(deptTable_->FieldByName("name").AsString()));
        const int code = static_cast<int>(deptTable_->FieldByName("code").AsInteger());
        AppendLine(PadLabel(kDeptWidth, format_c("%3i %-12.12s", code, table_name.c_str())) + " :");
        reg::TTableTempVuvoDezaDeptClerk& table = *workTable_;
        table.EnsureActive();
        table.SetIndexName("deptclerk");
        // Limits the loop to this department's rows; the range needs the "deptclerk" index to be
        // the active one.
        table.SetDeptRange(dept);
        for (table.First(); !table.Eof(); table.Next()) {
            // The guard is around a single row: a clerk line that fails is logged, and the loop
            // moves on to the next.
            try {
                const std::string clerk_name =
                    platform::utf8_to_cp1252(platform::trim(table.FieldByName("ClerkName").AsString()));
                AppendLine(dept_line(
                    format_c("   %3i %-12.12s", static_cast<int>(table.FieldByName("clerk").AsInteger()),
                             clerk_name.c_str()),
                    table.FieldByName("qty").AsFloat(), table.FieldByName("Amount").AsFloat()));
            } catch (const std::exception& e) {
                context_.LogDiagnostic(std::string("store summary clerk line except: ") + e.what());
            }
        }
        table.CancelRange();
        AppendLine(separator());
        // The figure comes from the department's own total, not from adding up the clerk lines, so
        // it holds even if a clerk line was skipped.
        AppendLine(dept_line(format_c("    %-10.10s", "Dept Total"), total.qty, total.amount));
        AppendLine("");
    }
    // The clerk layout empties the list as it writes it.
    depts_.clear();
    deptPlace_.clear();
}

void TFormSummary::regular_and_hash_layout(float& qty, double& amount) {
    bool met_hash = false;
    // Regular departments come first. That pass also finds out whether there are hash departments
    // at all, and the second pass is skipped when there are none.
    for (const bool hash_pass : {false, true}) {
        if (hash_pass && !met_hash) break;
        if (hash_pass) AppendLine("");
        AppendLine(hash_pass ? "Hash Dept Sales" : "Regular Dept Sales");
        float pass_qty = 0;
        double pass_amount = 0;
        for (const auto& [key, total] : depts_) {
            if (total.qty == 0 && total.amount == 0) continue;
            const int dept = std::atoi(key.c_str());
            std::string name;
            int type = 0;
            // A department without a record keeps type 0 and an empty name, and so is listed among
            // the regular ones.
            if (FindDeptRecord(std::to_string(dept)) == 1) {
                name = dept_record_text("NAME");
                type = static_cast<int>(context_.layer().view(tables_.dept, tables_.dept_rec).number("TYPE"));
            }
            const bool hash = type == 2 || type == 3;
            // Must stand before the skip below, because in the first pass the hash departments are
            // exactly the ones skipped.
            met_hash = met_hash || hash;
            if (hash != hash_pass) continue;
            AppendLine(dept_line(format_c("%3i %-12.12s", dept, name.c_str()), total.qty, total.amount));
            pass_qty += static_cast<float>(total.qty);
            pass_amount = reg::round_cents(pass_amount + total.amount);
            // Each department passes the filter in just one of the two passes, so the grand total
            // counts it once.
            qty += static_cast<float>(total.qty);
            amount = reg::round_cents(amount + total.amount);
        }
        // A pass whose figures are both zero ends without a subtotal, though its heading has been
        // written.
        if (pass_qty != 0 || pass_amount != 0) {
            AppendLine(separator());
            AppendLine(
                dept_line(hash_pass ? "Hash Dept Total" : "Regular Dept Total", pass_qty, pass_amount));
        }
    }
}

void TFormSummary::WriteDepartmentSection() {
    if (depts_.empty()) return;
    AppendLine(format_c("%-22.22s  Qty       Amount", "Department Sales"));
    AppendLine("");
    float qty = 0;
    double amount = 0;
    if (clerkBreakdown_)
        clerk_layout(qty, amount);
    else
        regular_and_hash_layout(qty, amount);
    AppendLine(separator());
    AppendLine(dept_line(clerkBreakdown_ ? "Total" : "Grand Total", qty, amount));
}

// ---- Output ----

void TFormSummary::PrintSummary(int header_lines) {
    reg::RegisterContext& context = context_;
    // An existing slot table gets its printer records loaded again before use; otherwise the table
    // is created. The pointer is tested once more below, since a device name can be read only if a
    // table is there.
    if (context.PrinterSlots)
        context.PrinterSlots->LoadPrinterRecords();
    else
        reg::create_printer_slot_table(context);
    const std::string device =
        context.PrinterSlots ? platform::lower_text(platform::trim(context.PrinterSlots->Device(2))) : "";
    // An empty device name would match a printer with a blank name, so it goes straight to the
    // slot. Names are compared trimmed and in lower case, but the printer is opened under the name
    // as listed.
    if (printer_ && !device.empty()) {
        for (const std::string& name : printer_->Printers()) {
            if (platform::lower_text(platform::trim(name)) != device) continue;
            PrintToWindowsPrinter(header_lines, name);
            return;
        }
    }
    PrintToSlot();
}

void TFormSummary::PrintToWindowsPrinter(int header_lines, const std::string& printer_name) {
    if (!printer_) return;
    platform::report::PrinterChoice choice;
    choice.name = printer_name;
    std::unique_ptr<QPrinter> printer = printer_->open(choice);
    if (!printer) return;
    QFont font = Memo1->font();
    // Without the memo's font family on this machine, Courier keeps the figures in fixed columns.
    if (!QFontDatabase::families().contains(font.family())) font = QFont("Courier");
    // The text area's font size is in screen pixels; on paper it keeps its size in points.
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    QPainter painter;
    if (!painter.begin(printer.get())) return;
    painter.setFont(font);
    // Measured for the printer rather than the screen, so the line height is in the same pixels as
    // the page height below.
    const QFontMetrics metrics(font, printer.get());
    const int height = std::max(1, metrics.height());
    const int page_height = printer->pageLayout().paintRectPixels(printer->resolution()).height();
    int line = 1;
    auto draw = [&](const std::string& text) {
        // drawText places the baseline, hence the added ascent. An empty line draws nothing but
        // still moves down one line.
        if (!text.empty())
            painter.drawText(1, line * height + metrics.ascent(),
                             QString::fromStdString(platform::cp1252_to_utf8(text)));
        ++line;
    };
    for (const std::string& text : lines_) {
        draw(text);
        if (page_height < line * height) {
            printer->newPage();
            line = 1;
            // The header is repeated only if it is shorter than a page; one that filled the page
            // would leave no room for the report.
            if (header_lines * height < page_height) {
                for (int i = 0; i < header_lines && i < static_cast<int>(lines_.size()); ++i)
                    draw(lines_[static_cast<std::size_t>(i)]);
                // Leaves a blank line below a repeated header that does not end with one; the
                // header from write_header does, so it gets no second gap.
                if (header_lines > 0 && !lines_[static_cast<std::size_t>(header_lines - 1)].empty()) ++line;
            }
        }
    }
    painter.end();
}

void TFormSummary::PrintToSlot() {
    reg::RegisterContext& context = context_;
    try {
        std::FILE* stream = reg::open_printer(context, 2, false);
        // A station without the report's printer hears so rather than getting nothing.
        if (!stream) {
            context.ui().show_message(kReportNotPrintedText);
            return;
        }
        for (const std::string& text : lines_) {
            // The cp1252 bytes go out unconverted, and the line end is sent as the printer's own
            // control sequence instead of a newline character.
            std::fwrite(text.data(), 1, text.size(), stream);
            reg::send_printer_control(context, 2, reg::kSequenceCrLf);
        }
        // Feeds come before the cut, so the last lines are moved on before the cutter runs. A
        // setting of 0 or less feeds nothing.
        const int feeds = static_cast<int>(terminal_number(context.settings(), T::si_line_feeds));
        for (int i = 0; i < feeds; ++i)
            reg::send_printer_control(context, 2, reg::kSequenceCrLf);
        if (terminal_number(context.settings(), T::auto_cutter) != 0)
            reg::send_printer_control(context, 2, reg::kSequenceCutter);
        reg::close_printer(context, 2);
    } catch (const std::exception& e) {
        context.ui().show_message(std::string("xx except: ") + e.what());
    }
}

// ---- The run's builder ----

int RunSummaryWindow(TForm1& owner, SummaryTables& tables, const SummarySelection& selection) {
    StoreTallyServices& services = owner.Services();
    std::unique_ptr<TFormSummary> window;
    try {
        window = std::make_unique<TFormSummary>(services.register_context, tables, services.printer, &owner);
    } catch (const std::exception& e) {
        platform::ui::report_error(e);
        return -1;
    }
    // The font has to be set before the width is worked out, because the metrics below are taken
    // from the text area's font.
    window->Memo1->setFont(owner.HiddenMemo().font());
    window->Memo1->setPalette(owner.HiddenMemo().palette());
    // The window is maximised where a window manager does it; its own width holds the report's
    // widest line in the memo's font beside the scroll bar, and no more than the screen.
    const QFontMetrics metrics(window->Memo1->font());
    int width = metrics.horizontalAdvance(QString(kReportColumns, QLatin1Char('0'))) +
                window->Memo1->verticalScrollBar()->sizeHint().width() +
                2 * static_cast<int>(window->Memo1->document()->documentMargin()) + 2 * window->Memo1->frameWidth() + 8;
    if (const QScreen* screen = owner.screen()) width = std::min(width, screen->availableGeometry().width());
    window->resize(std::max(window->width(), width), owner.height());
    window->move(owner.x(), owner.y());
    window->Memo1->clear();
    // BuildSummary and its passes read the limits from the window, so they must be in place before
    // the call.
    window->selection = selection;
    try {
        return window->BuildSummary(selection.print_flag);
    } catch (const std::exception& e) {
        if (services.log) services.log(std::string("TFormSummary: ") + e.what());
    }
    return 0;
}

} // namespace storetally
