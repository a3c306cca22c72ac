// The purchase-history check over the store's PROFILE file.
#include "register/customers/profile_check.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "register/core/language_block.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/dialog_look.h"
#include "register/customers/customer_check.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

constexpr int kFormWidth = 675;
constexpr int kFormHeight = 450;
constexpr int kColumns = 6;
// Widths in characters, scaled in Execute by the pixel width of an underscore. The position in
// this array, in kColumnTexts and in the cases of CellText is the same column, so a new or moved
// column has to change in all three.
constexpr int kColumnChars[kColumns] = {12, 8, 20, 35, 9, 12};
// Language texts by offset.
constexpr std::size_t kTextCaption = 0, kTextPoints = 32, kTextBalance = 43, kTextYearToDate = 65,
                      kTextLastYear = 77, kTextTotal = 89;
// Offsets of the column titles inside the I_PROCHK block. They depend on the block's fixed layout
// and must stay below kHistoryTextBytes, or HistoryText returns an empty title.
constexpr std::size_t kColumnTexts[kColumns] = {101, 112, 119, 132, 145, 156};
// The register's receipt message printed above the lines.
constexpr std::size_t kReceiptMessageText = 2877;
constexpr int kPrimarySlot = 2;
// Longest customer line that is printed whole; BitBtn2Click splits a longer one into name and
// code.
constexpr int kNameColumns = 40;
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};


// The attribute makes the compiler check the arguments against the format. The result holds at
// most 511 characters; anything longer is cut.
__attribute__((format(printf, 1, 2))) std::string fmt(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the length the full text would have had, not what fitted, so the length is
    // limited to the buffer before the string is made from it.
    return std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Gives for example "Mar 5/2024". The validity test also guards the array: month() of a null date
// is 0, which would index before the first month.
std::string short_date(const QDate& date) {
    if (!date.isValid()) return {};
    return fmt("%s %d/%04d", kMonths[date.month() - 1], date.day(), date.year());
}

// The printed form of a date, for example 03/05/2024; a null date prints as nothing.
std::string numeric_date(const QDate& date) {
    if (!date.isValid()) return {};
    return fmt("%02d/%02d/%04d", date.month(), date.day(), date.year());
}

// Adds the space only when both parts exist, so a customer with one name gets no stray blank.
std::string full_name(const std::string& first, const std::string& last) {
    if (!first.empty() && !last.empty()) return first + " " + last;
    return first.empty() ? last : first;
}

// One printed line ended by CR/LF on the current slot.
void print_line(RegisterContext& context, std::string_view text) {
    print_text(context, text);
    reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
}

// The customer of the running sale, which is empty when there is no sale. RepeatLastOrder takes
// the code from here and not from the dialog's CustomerCode.
std::string sale_customer_code(const RegisterContext& context) {
    if (!context.Transaction) return {};
    return std::as_const(*context.Transaction).header().text("custcode");
}

} // namespace

TJ_prochkForm::TJ_prochkForm(RegisterContext& context, QWidget* owner)
    : ui::Form(owner, "J_prochkForm"), context_(context) {
    // Must come before any caption is set, because HistoryText reads from texts_.
    texts_ = context.settings().load_language_block(kHistoryTextBytes, "I_PROCHK",
                                                    form_language_code(context.settings()));
    SetCaption(platform::cp1252_to_utf8(HistoryText(kTextCaption)));
    // Returns the label so that the value labels can be kept in members, while the fixed captions
    // are left to the form, their Qt parent, which deletes them.
    const auto label = [this](const char* name, int x, int y, const std::string& text) {
        auto* l = new QLabel(QString::fromStdString(platform::cp1252_to_utf8(text)), this);
        l->setObjectName(name);
        l->move(x, y);
        return l;
    };
    label("lblPointsCaption", 360, 8, add_colon(HistoryText(kTextPoints)));
    label("lblBalanceCaption", 360, 28, add_colon(HistoryText(kTextBalance)));
    label("lblYearToDateCaption", 8, 68, add_colon(HistoryText(kTextYearToDate)));
    label("lblLastYearCaption", 230, 68, add_colon(HistoryText(kTextLastYear)));
    label("lblTotalCaption", 450, 68, add_colon(HistoryText(kTextTotal)));
    lblCustomerCode = label("lblCustomerCode", 8, 8, "");
    lblName = label("lblName", 8, 28, "");
    lblBusinessName = label("lblBusinessName", 8, 48, "");
    lblPoints = label("lblPoints", 460, 8, "");
    lblBalance = label("lblBalance", 460, 28, "");
    lblYearToDate = label("lblYearToDate", 120, 68, "");
    lblLastYear = label("lblLastYear", 340, 68, "");
    lblTotal = label("lblTotal", 560, 68, "");

    // The built-in headers are hidden and row 0 carries the column titles instead, so history line
    // i stands in row i + 1. Every conversion between rows and Lines depends on that shift.
    DrawGrid1 = new QTableWidget(2, kColumns, this);
    DrawGrid1->setObjectName("DrawGrid1");
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    // The grid gets 450 - 92 - 50 = 308 pixels, which leaves the bottom strip for the product code
    // box and the buttons.
    DrawGrid1->setGeometry(0, 92, kFormWidth, kFormHeight - 92 - 50);

    auto* product_caption = new QLabel("Product Code :", this);
    product_caption->setObjectName("lblProductCode");
    product_caption->move(8, kFormHeight - 38);
    edtProductCode = new ui::Edit(this, "edtProductCode");
    edtProductCode->setGeometry(100, kFormHeight - 40, 140, 24);
    BitBtn1 = new ui::Button(this, "BitBtn1", "Close");
    BitBtn1->setGeometry(260, kFormHeight - 42, 100, 28);
    BitBtn2 = new ui::Button(this, "BitBtn2", "Print");
    BitBtn2->setGeometry(370, kFormHeight - 42, 100, 28);
    bbtnRepeatOrder = new ui::Button(this, "bbtnRepeatOrder", "Repeat Last Order");
    bbtnRepeatOrder->setGeometry(480, kFormHeight - 42, 150, 28);
    resize(kFormWidth, kFormHeight);

    QObject::connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    QObject::connect(BitBtn2, &QAbstractButton::clicked, this, [this] { BitBtn2Click(); });
    QObject::connect(bbtnRepeatOrder, &QAbstractButton::clicked, this, [this] { bbtnRepeatOrderClick(); });
    // textChanged fires on every keystroke, so the whole history is read again for each character
    // typed or removed.
    QObject::connect(edtProductCode, &QLineEdit::textChanged, this, [this] { edtProductCodeChange(); });
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    OnDestroy = [this] { FormDestroy(); };
}

TJ_prochkForm::~TJ_prochkForm() {
    // The destroy event runs here, while the form's members still exist; the base form must
    // not run it again after them.
    OnDestroy = nullptr;
    // FormDestroy may already have run through the destroy event; its destroyed_ flag makes this
    // second call harmless.
    FormDestroy();
}

std::string TJ_prochkForm::HistoryText(std::size_t offset) const {
    if (offset >= texts_.size()) return {};
    const auto* start = reinterpret_cast<const char*>(texts_.data() + offset);
    // strnlen stops at the end of the block when a text has no terminating zero: from offset 156
    // of a 167-byte block it reads at most 11 bytes.
    return std::string(start, strnlen(start, texts_.size() - offset));
}

void TJ_prochkForm::ApplyFont() {
    MainFormServices& main = context_.form();
    TakeMainFormColourAndFont(context_, *this);
    const ScreenRect rect = main.FormRect();
    // Insets the dialog by 10 pixels on each side of the main form: a width of 1024 gives 1004. At
    // 20 or less the result would not be positive, so the built size stays. Top and height are
    // kept.
    if (rect.width > 20) setGeometry(rect.left + 10, y(), rect.width - 20, height());
}

// Only the address of the record is kept, so the caller's record must outlive the form's use of
// it. A handle of 0 or more is also what lets edtProductCodeChange read the file.
void TJ_prochkForm::BindRecord(int handle, BpRecord& record) {
    handle_ = handle;
    record_ = &record;
}

void TJ_prochkForm::ClearHistory() {
    Lines.clear();
}

// The line's own text wins, then the item's description, and the department name is used only when
// the line has no item code. A code that is not in the item file gives an empty text and does not
// fall back to the department.
std::string TJ_prochkForm::line_description(const std::string& code, const std::string& dept,
                                            const std::string& own) const {
    if (!own.empty()) return own;
    BpLayer& layer = context_.layer();
    if (!code.empty()) {
        const RecordHandle& items = context_.Handles.items;
        if (items.handle < 0) return {};
        // The lookup uses a record of its own, so the shared item record buffer in context.Handles
        // keeps its contents.
        BpRecord item = layer.bp_alloc_record(items.handle);
        RecordView view = layer.view(items.handle, item);
        view.set_text("CODE", code);
        // The record found must carry exactly this code; otherwise the description of another item
        // could appear on the line.
        if (layer.bp_seek(items.handle, item) != 1 || view.text("CODE") != code) return {};
        return view.text("DESC");
    }
    try {
        TTableDept& departments = main_form_tables(context_).Departments;
        departments.EnsureActive();
        // atoi turns an empty or non-numeric department into 0, so such a line looks up department
        // 0.
        if (departments.FindCode(std::atoi(dept.c_str())))
            return platform::cp1252_to_utf8(departments.FieldByName("name").AsString());
    } catch (const platform::FatalExitRequested&) {
        // A request to end the program has to get through; the handler below would otherwise be
        // able to swallow it as a missing department.
        throw;
    } catch (const std::exception&) {
        // A missing department file gives an empty description.
    }
    return {};
}

// Rebuilds Lines and the three sums from the file on each call. It needs the handle set by
// BindRecord and the CUST_ID tag selected, and it leaves the drawing to draw_all.
void TJ_prochkForm::LoadHistory(const std::string& product_code, const std::string& customer_code) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int year = packed_year4(today_packed(context_.data()));
    YearToDate = LastYear = Total = 0.0;
    ClearHistory();
    BpLayer& layer = context_.layer();
    // Asked once before the loop, since DESC may be absent from the file; then line_description
    // gets an empty own text and looks further.
    const bool has_desc = layer.bp_find_field(handle_, "DESC") >= 0;
    BpRecord rec = layer.bp_alloc_record(handle_);
    RecordView view = layer.view(handle_, rec);
    view.set_text("CUST_ID", customer_code);
    // Seeks to the first record at or after the customer code and reads on in index order. The
    // customer's records are adjacent under the CUST_ID tag, so the first different CUST_ID ends
    // the scan; under another tag lines would be missed.
    for (int got = layer.bp_seek_near(handle_, rec); got == 1; got = layer.bp_next(handle_, rec)) {
        if (layer.bp_last_status() == kBpAtEnd || view.text("CUST_ID") != customer_code) break;
        const std::string code = view.text("CODE");
        // The whole code must match, not its beginning: with "12" in the box, lines of item "1234"
        // are left out. Skipped lines do not reach the sums either.
        if (!product_code.empty() && code != product_code) continue;
        TDetail_Obj line;
        const PackedDate packed = view.date("JDATE");
        // A packed date of 0 becomes a null QDate, whose year is 0, so an undated line counts in
        // Total but in neither yearly sum.
        line.date = packed == 0 ? QDate() : QDate(packed_year4(packed), packed_month(packed), packed_day(packed));
        line.store = static_cast<std::int32_t>(view.number("STORE#"));
        line.posnum = view.text("POSNUM");
        line.code = code;
        line.desc = line_description(code, view.text("DEPT"), has_desc ? view.text("DESC") : std::string());
        line.qty = view.number("QTY");
        line.amount = view.number("AMOUNT");
        // Rounded after each addition so that binary fractions of a cent cannot build up over a
        // long history.
        Total = round_cents(Total + line.amount);
        if (line.date.year() == year) YearToDate = round_cents(YearToDate + line.amount);
        // With 2024 as the current year, a 2023 line adds to LastYear and Total, and a 2022 line
        // to Total alone.
        if (line.date.year() == year - 1) LastYear = round_cents(LastYear + line.amount);
        // Inserting at the front reverses the index order of the file, which is what puts the last
        // record read into row 1.
        Lines.insert(Lines.begin(), std::move(line));
    }
    // One row more than there are lines, for the titles in row 0.
    DrawGrid1->setRowCount(static_cast<int>(Lines.size()) + 1);
    Loaded = true;
    QApplication::restoreOverrideCursor();
}

std::string TJ_prochkForm::CellText(int col, int row) const {
    if (col < 0 || col >= kColumns) return {};
    if (row == 0) return platform::cp1252_to_utf8(HistoryText(kColumnTexts[col]));
    // The grid starts with two rows, so an empty row can be asked for before anything is loaded;
    // it must not index into Lines.
    if (!Loaded || row > static_cast<int>(Lines.size())) return {};
    const TDetail_Obj& line = Lines[static_cast<std::size_t>(row - 1)];
    switch (col) {
    case 0:
        return short_date(line.date);
    case 1:
        return line.posnum;
    case 2:
        return line.code;
    case 3:
        return line.desc;
    case 4:
        // %g drops trailing zeros: 2.0 shows as 2 and 1.5 as 1.5.
        return fmt("%g", line.qty);
    default:
        return fmt("%.2f", line.amount);
    }
}

void TJ_prochkForm::DrawGrid1DrawCell(int col, int row) {
    // Execute draws the unfiltered history before a product code can be typed, so this is the
    // front transaction of the whole history. Later filtered draws find LastOrder filled and leave
    // it, so the filter does not change which order is repeated.
    if (col == 1 && row == 1 && Loaded && LastOrder.empty() && !Lines.empty()) LastOrder = Lines.front().posnum;
    auto* item = new QTableWidgetItem(QString::fromStdString(CellText(col, row)));
    item->setTextAlignment(col >= 4 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    // The table takes ownership of the item and deletes the one it replaces, so repeated drawing
    // does not leak.
    DrawGrid1->setItem(row, col, item);
}

void TJ_prochkForm::draw_all() {
    for (int row = 0; row < DrawGrid1->rowCount(); ++row)
        for (int col = 0; col < kColumns; ++col)
            DrawGrid1DrawCell(col, row);
    // Moves the highlight off the title row, or sets one when there is none, so that a history
    // line is selected from the start.
    if (DrawGrid1->rowCount() > 1 && DrawGrid1->currentRow() < 1) DrawGrid1->setCurrentCell(1, 0);
}

// The order matters: the tag and the binding come before LoadHistory, the sums are shown after it,
// and the grid is drawn before the modal loop starts.
int TJ_prochkForm::Execute(int handle, BpRecord& record, const std::string& customer_code) {
    BpLayer& layer = context_.layer();
    layer.bp_select_tag(handle, "CUST_ID");
    CustomerCode = customer_code;
    BindRecord(handle, record);

    lblCustomerCode->setText(QString::fromStdString(platform::cp1252_to_utf8(customer_code)));
    const RecordHandle& customer = context_.Handles.customer;
    if (customer.handle >= 0 && !customer.buffer.empty()) {
        // The view works on a copy, so nothing done through it can change the main form's customer
        // buffer.
        std::vector<std::uint8_t> copy = customer.buffer;
        const RecordView view = layer.view(customer.handle, copy);
        // A field the customer file lacks shows as an empty text or as 0.00 instead of being read.
        const auto text = [&view](const char* name) { return view.has_field(name) ? view.text(name) : std::string(); };
        const auto number = [&view](const char* name) { return view.has_field(name) ? view.number(name) : 0.0; };
        lblName->setText(QString::fromStdString(full_name(text("FIRSTNAME"), text("LASTNAME"))));
        lblBusinessName->setText(QString::fromStdString(text("BUS_NAME")));
        lblPoints->setText(QString::fromStdString(fmt("%.2f", number("PTS-BAL"))));
        lblBalance->setText(QString::fromStdString(fmt("%.2f", number("BALANCE"))));
    }
    const QFontMetrics metrics(font());
    const int underscore = metrics.horizontalAdvance(QLatin1Char('_'));
    // With an underscore 7 pixels wide, the 35-character description column becomes 245 pixels.
    for (int col = 0; col < kColumns; ++col)
        DrawGrid1->setColumnWidth(col, kColumnChars[col] * underscore);

    if (!customer_code.empty()) {
        LoadHistory("", customer_code);
    } else {
        // Without a customer only the title row is left, Loaded stays false and the sums show
        // 0.00.
        DrawGrid1->setRowCount(1);
    }
    lblYearToDate->setText(QString::fromStdString(fmt("%.2f", YearToDate)));
    lblLastYear->setText(QString::fromStdString(fmt("%.2f", LastYear)));
    lblTotal->setText(QString::fromStdString(fmt("%.2f", Total)));
    draw_all();
    return ShowModal(context_.ui()) == ui::ModalResult::OK ? 0 : -1;
}

void TJ_prochkForm::edtProductCodeChange() {
    // The handle is -1 until Execute binds the file, and a text change before that must not read.
    if (handle_ < 0) return;
    // The file's texts are compared in code page 1252, so the typed UTF-8 text is converted first.
    // An emptied box brings the full history back.
    LoadHistory(platform::utf8_to_cp1252(edtProductCode->Text()), CustomerCode);
    draw_all();
}

void TJ_prochkForm::BitBtn1Click() {
    // Close withdraws whatever request stands in the context, even an earlier one. Escape only
    // sets the Cancel result and leaves the request as it was.
    context_.RepeatOrder = RepeatOrderRequest{};
    SetModalResult(ui::ModalResult::OK);
}

void TJ_prochkForm::FormKeyPress(char& key) {
    if (key == 27) SetModalResult(ui::ModalResult::Cancel);
}

// The request lives in the context because it has to outlast the form. RepeatRequested marks it as
// made here, which profile_check needs to tell it from one already standing.
void TJ_prochkForm::RepeatLastOrder() {
    context_.RepeatOrder.customerCode = sale_customer_code(context_);
    context_.RepeatOrder.posnum = LastOrder;
    RepeatRequested = true;
}

void TJ_prochkForm::bbtnRepeatOrderClick() {
    RepeatLastOrder();
    SetModalResult(ui::ModalResult::OK);
}

void TJ_prochkForm::BitBtn2Click() {
    RegisterContext& context = context_;
    // print_line writes to the current slot while the feeds and the cut below go to kPrimarySlot;
    // this test makes sure both are the same printer.
    if (context.CurrentPrinterSlot != kPrimarySlot) return;
    std::string first, last, code, business;
    try {
        TTableCustomer& customers = main_form_tables(context).Customers;
        // The customer here comes from the customer table, not from the record buffer that filled
        // the labels; when the table is not active the texts stay empty.
        if (customers.Active()) {
            first = customers.FieldByName("firstname").AsString();
            last = customers.FieldByName("lastname").AsString();
            code = customers.FieldByName("code").AsString();
            business = customers.FieldByName("bus_name").AsString();
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The lines are printed without the customer's texts.
    }
    const std::string name = first.empty() ? fmt("%s (%s)", last.c_str(), code.c_str())
                                           : fmt("%s %s (%s)", first.c_str(), last.c_str(), code.c_str());
    // A 34-character name with a 6-character code makes 34 + 3 + 6 = 43 characters, more than 40,
    // so name and code go on two lines and the code is not cut off.
    if (name.size() > static_cast<std::size_t>(kNameColumns)) {
        const std::string alone = first.empty() ? last : first + " " + last;
        print_line(context, fmt("%-40.40s", alone.c_str()));
        print_line(context, fmt("%-40.40s", ("(" + code + ")").c_str()));
    } else {
        print_line(context, fmt("%-40.40s", name.c_str()));
    }
    if (!business.empty()) print_line(context, fmt("%-40.40s", business.c_str()));
    print_line(context, "");

    // The highlighted transaction (the first row when none is highlighted).
    const TDetail_Obj* chosen = nullptr;
    if (!Lines.empty()) {
        // currentRow is -1 without a highlight and 0 on the titles; both become row 1. Lines must
        // not be empty here, because clamp needs its upper bound to be no less than its lower one.
        const int row = std::clamp(DrawGrid1->currentRow(), 1, static_cast<int>(Lines.size()));
        chosen = &Lines[static_cast<std::size_t>(row - 1)];
    }
    print_line(context, fmt("  Date : %s", chosen ? numeric_date(chosen->date).c_str() : ""));
    print_line(context, fmt("Trans# : %s", chosen ? chosen->posnum.c_str() : ""));
    print_line(context, "");
    const std::string message = context.LanguageTexts.TextAt(kReceiptMessageText);
    if (!message.empty()) print_line(context, message);

    double total = 0.0;
    if (chosen) {
        const std::string posnum = chosen->posnum;
        for (const TDetail_Obj& line : Lines) {
            if (line.posnum != posnum) continue;
            // The unit price is worked out from the line: 10.00 for 3 gives 3.33. A quantity of 0
            // leaves it blank, which avoids the division.
            const std::string unit = line.qty != 0.0 ? fmt("%.2f", round_cents(line.amount / line.qty)) : "";
            const std::string qty = fmt("%-g", line.qty);
            const int code_width = static_cast<int>(line.code.size());
            // Code and unit price share the first 20 columns when at least one blank fits between
            // them. A 12-character code with 3.33 uses 16, so the price is right-aligned in the
            // remaining 8. A longer pair puts the code on a line of its own.
            if (line.code.size() + unit.size() < 20) {
                const int rest = 20 - code_width;
                print_line(context, fmt("%-*.*s%*.*s %7.7s %8.2f", code_width, code_width, line.code.c_str(), rest,
                                        rest, unit.c_str(), qty.c_str(), line.amount));
            } else {
                print_line(context, line.code);
                print_line(context, fmt("%20.20s %7.7s %8.2f", unit.c_str(), qty.c_str(), line.amount));
            }
            print_line(context, line.desc);
            total = round_cents(total + line.amount);
        }
    }
    print_line(context, "                             --------");
    print_line(context, fmt("                             %8.2f", total));
    print_line(context, "                             ========");
    const auto& settings = context.settings();
    const auto feeds = settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::si_line_feeds));
    reg_printer_control_repeat(context, kPrimarySlot, print_code::CrLf, static_cast<int>(feeds));
    // The cut follows the line feeds, so the fed paper belongs to this slip and not to the next
    // one.
    if (settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::auto_cutter)) != 0)
        reg_printer_control(context, kPrimarySlot, print_code::Cutter);
}

void TJ_prochkForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    ClearHistory();
}

int profile_check(RegisterContext& context, const std::string& customer_code) {
    BpLayer& layer = context.layer();
    RegisterDataContext& data = context.data();
    const bool alternate = data.alternate_dirs();
    const bool windows = data.windows_dirs();
    // PROFILE lies in the store's shared data directory.
    data.set_data_dir_mode(false, windows);
    const bool messages = layer.messages_on();
    // The layer's messages are off just for the open, so a PROFILE that cannot be opened is
    // reported by the -1 alone.
    layer.bp_set_messages(false);
    const int handle = layer.bp_open("PROFILE");
    layer.bp_set_messages(messages);
    // Directory mode and messages are restored before the result is tested, so the failing path
    // leaves them as they were too.
    data.set_data_dir_mode(alternate, windows);
    if (handle < 0) return -1;

    int result = -1;
    bool requested = false;
    try {
        // Declared before the form, so it is destroyed after it; the form keeps its address.
        BpRecord record = layer.bp_alloc_record(handle);
        layer.bp_select_tag(handle, "CUST_ID");
        TJ_prochkForm form(context, context.prompts().host().MainForm());
        form.ApplyFont();
        result = form.Execute(handle, record, customer_code);
        // Only a request this check made is sent: an earlier one left standing is not rung up
        // again.
        requested = form.RepeatRequested && context.RepeatOrder.made();
    } catch (...) {
        // The file is closed on the failing path as well. The form has been destroyed by then, so
        // nothing still uses the handle.
        layer.bp_close(handle);
        throw;
    }
    layer.bp_close(handle);
    if (requested) ui::post_window_message(context.prompts().host().MainForm(), ui::WM_REGISTER_REPEAT_ORDER);
    return result;
}

} // namespace reg
