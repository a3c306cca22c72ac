// TFormMonthlyWeekly: the item's sales by month and by week from the sales history
// (Sales.dbf on its "S/C/D" key: STORE_ + CODE + JDATE), one store's or every store's.
#include "orderdesk/helpers/reorder/monthly_weekly_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "platform/ini/ini_file.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {

namespace pd = platform::data;
namespace pui = platform::ui;
using platform::TDateTime;

namespace {

// The highest store number the key reaches.
constexpr std::int64_t kLastStore = 9999;

// Both sums start at 0, so a period without sales still gives a row of zeros rather than no row.
struct PeriodSums {
    double qty = 0;
    double value = 0;
};

// One sale row of the item.
struct ItemSale {
    std::int64_t store = 0;
    // A whole day number: read_item_sales cuts off the time of day, and the period comparisons
    // rely on that.
    TDateTime day = 0;
    double qty = 0;
    double value = 0;
};

std::string amount_text(double value) {
    return platform::format_bo("%f", {value});
}
// Year and week quantity labels use this general form, while the grid columns show quantities
// through DOLLARGetText with two decimals.
std::string qty_text(double value) {
    return platform::format_bo("%g", {value});
}
// A null label is ignored, so callers need no check of their own.
void set_text(QLabel* label, const std::string& text) {
    if (label) label->setText(QString::fromStdString(text));
}

// Only blanks are cut, not tabs or other white space; a text of blanks alone becomes empty. For "
// 12 " the first non-blank is at 1 and the last at 2, so two characters from 1 are kept.
std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The item's rows in index order (store, then date): one store's, or each store's in turn
// (the key holds the store first, so the search moves from one store's rows of the item to
// the next store's).
std::vector<ItemSale> read_item_sales(bo::TOrvantaTable* table, bo::TMonthly_DataTablefields* fields,
                                      const std::string& code, int store) {
    // A null or closed table and an empty code all give an empty list, which the fill methods show
    // as zero sales.
    std::vector<ItemSale> rows;
    if (!table || !fields || !table->Active() || code.empty()) return rows;
    // A negative store asks for every store, which makes the range 0 to 9999; otherwise the range
    // is that one store.
    std::int64_t next = store < 0 ? 0 : store;
    const std::int64_t last = store < 0 ? kLastStore : store;
    try {
        // With sales in stores 3 and 7 only, the search for store 0 lands in store 3, so next
        // becomes 3 and the search is repeated there. After its rows next is 4, the search lands
        // in store 7, and so on. Each turn that goes on raises next, so the loop ends.
        while (next <= last) {
            // Date 0 sorts ahead of the real sale dates, so the search lands on the item's first
            // sale in this store and not somewhere among its rows.
            table->FindNearest({next, code, TDateTime(0)});
            if (table->Eof()) break;
            const std::int64_t at = fields->STORE_().AsInteger();
            if (at > last || at < next) break; // past the stores asked, or a key that does not follow them
            if (at != next) {
                // No row of store `next`: search the item in the next store that has rows.
                next = at;
                continue;
            }
            for (; !table->Eof(); table->Next()) {
                // The field is trimmed but the code asked for is not, so ItemCode has to come
                // without outer blanks. If the store has no row of the item, this stops at the
                // first row and the outer loop moves to the next store.
                if (fields->STORE_().AsInteger() != at || trimmed(fields->CODE().AsString()) != code) break;
                // Dropping the time keeps sales on the last day of a period inside it: 100.75
                // becomes 100 and passes a test against an end day of 100.
                rows.push_back({at, std::floor(fields->JDATE().AsDateTime()), fields->QTY().AsFloat(),
                                fields->VALUE().AsFloat()});
            }
            next = at + 1;
        }
    } catch (const std::exception&) {
        // Rows read before the failure are dropped too, so a partial sum is not shown as a total.
        rows.clear(); // a table that cannot be read counts as one without sales
    }
    return rows;
}

// The first row's date up to `until` in index order, when earlier than `start`; else `start`.
TDateTime start_with_first_sale(const std::vector<ItemSale>& rows, TDateTime start, TDateTime until) {
    // One row decides: the first not dated after `until`. An empty date (0) or one not before
    // `start` returns `start`, so the range can grow backwards but never shrink.
    for (const ItemSale& r : rows) {
        if (r.day > until) continue;
        return r.day > 0 && r.day < start ? r.day : start;
    }
    return start;
}

// Both end days count. The whole list is scanned for each period, so the sums do not depend on the
// order of the rows, which restarts by date with each store.
PeriodSums sum_period(const std::vector<ItemSale>& rows, TDateTime from, TDateTime to) {
    PeriodSums sums;
    for (const ItemSale& r : rows) {
        if (r.day < from || r.day > to) continue;
        sums.qty += r.qty;
        sums.value += r.value;
    }
    return sums;
}

void append_row(bo::TTextDataSet& rows, const std::string& name, const std::string& year, TDateTime start,
                const PeriodSums& sums, double cost) {
    rows.Append();
    rows.FieldByName("MONTH").SetAsString(name);
    rows.FieldByName("Year").SetAsString(year);
    rows.FieldByName("StartDate").SetAsDateTime(start);
    rows.FieldByName("Qty Sold").SetAsFloat(sums.qty);
    rows.FieldByName("Net $ Sold").SetAsFloat(sums.value);
    // The quantity is multiplied by the item's one cost from read_item_cost: 12 sold at a cost of
    // 2.50 gives 30.00. The same cost is applied to old and recent periods alike.
    rows.FieldByName("Avg Cost Sold").SetAsFloat(sums.qty == 0 ? 0 : sums.qty * cost);
    rows.Post();
}

// Both row sets share this layout. The names are looked up as text in append_row, bind_fields and
// the grid columns, so a renamed field has to change in all of them.
std::vector<pd::FieldDef> history_fields() {
    auto def = [](const char* name, pd::FieldType type, int size, int precision) {
        pd::FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        d.precision = precision;
        return d;
    };
    return {def("MONTH", pd::FieldType::String, 12, 0),     def("Year", pd::FieldType::String, 4, 0),
            def("StartDate", pd::FieldType::DateTime, 0, 0), def("Qty Sold", pd::FieldType::Float, 0, 2),
            def("Net $ Sold", pd::FieldType::Float, 0, 2),   def("Avg Cost Sold", pd::FieldType::Float, 0, 2)};
}

// The parent widget owns the label and deletes it, so the form keeps only plain pointers.
QLabel* new_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    return label;
}

pui::DBGrid::Column column(const char* field, const char* title, int pixels) {
    pui::DBGrid::Column c;
    c.field_name = field;
    c.title = title;
    c.pixel_width = pixels;
    c.read_only = true;
    return c;
}

} // namespace

// The widgets are built first and FormCreate runs last, because it attaches data sources and
// columns to the two grids. The sales figures are not read here but in Load.
TFormMonthlyWeekly::TFormMonthlyWeekly(const shared::SetupContext& setup, platform::Clock& clock,
                                       pui::UiService& ui, QWidget* parent)
    : pui::Form(parent, "FormMonthlyWeekly"), setup_(setup), clock_(clock), ui_(ui) {
    SetCaption("Monthly and Weekly Sales");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    KeyPreview = true;
    auto* rows = new QVBoxLayout(this);

    // The year lines at the top left, the last-year weeks at the top right.
    auto* top = new QHBoxLayout;
    auto* years = new QGridLayout;
    LabelThisYtd = new_label(this, "LabelThisYtd", "This YTD:");
    LabelThisYtdQty = new_label(this, "LabelThisYtdQty", "0");
    LabelThisYtdAmount = new_label(this, "LabelThisYtdAmount", "0.00");
    LabelLastYear = new_label(this, "LabelLastYear", "Last Year:");
    LabelLastYearQty = new_label(this, "LabelLastYearQty", "0");
    LabelLastYearAmount = new_label(this, "LabelLastYearAmount", "0.00");
    years->addWidget(LabelThisYtd, 0, 0);
    years->addWidget(LabelThisYtdAmount, 0, 1);
    years->addWidget(LabelThisYtdQty, 0, 2);
    years->addWidget(LabelLastYear, 1, 0);
    years->addWidget(LabelLastYearAmount, 1, 1);
    years->addWidget(LabelLastYearQty, 1, 2);
    top->addLayout(years);
    top->addStretch();
    auto* weeks = new QGridLayout;
    // The four lines are created in the order in which FillWeekly fills them, from two weeks after
    // last year's matching week down to one week before it.
    for (std::size_t i = 0; i < LabelWeekLastYear.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        LabelWeekLastYear[i] = new_label(this, ("LabelWeekLastYear" + n).c_str(), "Last Year:");
        LabelWeekLastYearAmount[i] = new_label(this, ("LabelWeekLastYearAmount" + n).c_str(), "0.00");
        LabelWeekLastYearQty[i] = new_label(this, ("LabelWeekLastYearQty" + n).c_str(), "0");
        const int row = static_cast<int>(i);
        weeks->addWidget(LabelWeekLastYear[i], row, 0);
        weeks->addWidget(LabelWeekLastYearAmount[i], row, 1);
        weeks->addWidget(LabelWeekLastYearQty[i], row, 2);
    }
    top->addLayout(weeks);
    rows->addLayout(top);

    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    LabelMonthly = new_label(this, "LabelMonthly", "Monthly");
    LabelWeekly = new_label(this, "LabelWeekly", "Weekly");
    dbgMonthly = new pui::DBGrid(this, "dbgMonthly");
    dbgWeekly = new pui::DBGrid(this, "dbgWeekly");
    left->addWidget(LabelMonthly);
    left->addWidget(dbgMonthly, 1);
    right->addWidget(LabelWeekly);
    right->addWidget(dbgWeekly, 1);
    grids->addLayout(left);
    grids->addLayout(right);
    rows->addLayout(grids, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnClose = new pui::Button(this, "btnClose", "Close", pui::ModalResult::Cancel);
    btnClose->Cancel = true;
    buttons->addWidget(btnClose);
    rows->addLayout(buttons);
    resize(900, 560);

    // "Close" and Esc close the window.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        // In a modal run this handler does nothing and leaves the closing to the Cancel result the
        // button carries.
        if (!Modal()) Close();
    });
    // Key 27 is Esc. Setting the key to 0 marks it as used, and the form then closes in the way
    // that fits how it was shown.
    OnKeyPress = [this](char& key) {
        if (key != 27) return;
        key = 0;
        if (Modal())
            SetModalResult(pui::ModalResult::Cancel);
        else
            Close();
    };
    FormCreate();
}

// An exception leaving a destructor would end the program, so failures while closing are caught
// here.
TFormMonthlyWeekly::~TFormMonthlyWeekly() {
    try {
        FormDestroy();
    } catch (const std::exception&) {
        // closing read-only tables cannot lose anything
    }
}

void TFormMonthlyWeekly::FormCreate() {
    monthly_rows_ = std::make_unique<bo::TTextDataSet>();
    weekly_rows_ = std::make_unique<bo::TTextDataSet>();
    TextDataSetMonthly = monthly_rows_.get();
    TextDataSetWeekly = weekly_rows_.get();
    // The form works on its own copy of the setup, so that Load can put another data directory
    // into it while setup_ stays unchanged. The tables and the language file are built on this
    // copy.
    data_setup_ = std::make_unique<shared::SetupContext>(setup_);
    table_monthly_ = std::make_unique<bo::TOrvantaTable>(*data_setup_, clock_);
    table_weekly_ = std::make_unique<bo::TOrvantaTable>(*data_setup_, clock_);
    table_plu_ = std::make_unique<bo::TOrvantaTable>(*data_setup_, clock_);
    // The field objects take plain pointers to their tables, so they must be released before them,
    // as FormDestroy does.
    monthly_fields_ = std::make_unique<bo::TMonthly_DataTablefields>(table_monthly_.get(), table_monthly_.get());
    weekly_fields_ = std::make_unique<bo::TWeekly_DataTablefields>(table_weekly_.get(), table_weekly_.get());
    plu_fields_ = std::make_unique<bo::TPLU_Tablefields>(table_plu_.get(), table_plu_.get());
    // The fields must be defined before bind_fields can look them up by name.
    for (bo::TTextDataSet* rows : {TextDataSetMonthly, TextDataSetWeekly}) {
        rows->SetFieldDefs(history_fields());
        rows->Open();
        rows->Clear();
        bind_fields(*rows);
    }
    DataSourceMonthly.SetDataSet(TextDataSetMonthly);
    DataSourceWeekly.SetDataSet(TextDataSetWeekly);
    // Both grids show the same fields. MONTH holds a month name in one and the first day of a week
    // in the other, hence the different title.
    for (pui::DBGrid* grid : {dbgMonthly, dbgWeekly}) {
        grid->SetReadOnly(true);
        grid->SetDataSource(grid == dbgMonthly ? &DataSourceMonthly : &DataSourceWeekly);
        // StartDate stays hidden.
        grid->SetColumns({column("MONTH", grid == dbgMonthly ? "Month" : "Date", 80), column("Year", "Year", 44),
                          column("Qty Sold", "Qty Sold", 70), column("Net $ Sold", "$ Sold", 80),
                          column("Avg Cost Sold", "Avg Cost Sold", 90)});
    }
}

// Takes things apart from the outside in: grids let go of the data sources, these of the row sets,
// and only then are the objects closed and freed. In another order a grid or field object could be
// left pointing at freed data.
void TFormMonthlyWeekly::FormDestroy() {
    if (dbgMonthly) dbgMonthly->SetDataSource(nullptr);
    if (dbgWeekly) dbgWeekly->SetDataSource(nullptr);
    DataSourceMonthly.SetDataSet(nullptr);
    DataSourceWeekly.SetDataSet(nullptr);
    for (bo::TTextDataSet* rows : {TextDataSetMonthly, TextDataSetWeekly})
        if (rows && rows->Active()) rows->Close();
    for (auto* table : {table_monthly_.get(), table_weekly_.get(), table_plu_.get()})
        if (table && table->Active()) table->Close();
    plu_fields_.reset();
    weekly_fields_.reset();
    monthly_fields_.reset();
    table_plu_.reset();
    table_weekly_.reset();
    table_monthly_.reset();
    lang_.reset();
    // The plain pointers are cleared before their owners free the row sets, so they never point at
    // a deleted object.
    TextDataSetMonthly = TextDataSetWeekly = nullptr;
    weekly_rows_.reset();
    monthly_rows_.reset();
}

// Both fill methods call this again after clearing the rows; repeating it only assigns the same
// handler and visibility.
void TFormMonthlyWeekly::bind_fields(bo::TTextDataSet& rows) {
    for (const char* name : {"Qty Sold", "Net $ Sold", "Avg Cost Sold"})
        rows.FieldByName(name).OnGetText = [](pd::Field& f, std::string& text, bool) { DOLLARGetText(f, text); };
    rows.FieldByName("StartDate").SetVisible(false);
}

// Changes only the displayed text, so a quantity of 3 reads "3.00" while the stored value stays as
// it is. It is called from a lambda that captures nothing and therefore has to remain a static
// member.
void TFormMonthlyWeekly::DOLLARGetText(pd::Field& field, std::string& text) {
    text = platform::format_c("%.2f", field.AsFloat());
}

// ItemCode, StoreNumber and, if wanted, DataDir must be set before this call, since everything is
// loaded before the window appears.
pui::ModalResult TFormMonthlyWeekly::Prepare() {
    Load();
    return ShowModal(ui_);
}

// The order matters: the data directory decides which files are read, the captions and the cost go
// into the monthly rows, and the first week day sets the week limits. Calling it again reopens the
// tables and refills both grids.
void TFormMonthlyWeekly::Load() {
    if (!data_setup_) FormCreate();
    if (!DataDir.empty()) data_setup_->DataDir = DataDir;
    read_first_week_day();
    load_captions();
    open_tables();
    read_item_cost();
    FillMonthly();
    FillWeekly();
}

void TFormMonthlyWeekly::read_first_week_day() {
    const std::string ini_name = data_setup_->CompFile.empty() ? std::string("Rarevova.ini") : data_setup_->CompFile;
    first_week_day_ = 1;
    try {
        const platform::IniFile sys(platform::fs::join(data_setup_->DataDir, ini_name));
        const std::int64_t day = sys.ReadInteger("String", "FirstWeekDay", 1);
        // Only 1 to 7 are accepted; a setting of 0 or 9, for instance, falls back to 1.
        first_week_day_ = day >= 1 && day <= 7 ? static_cast<int>(day) : 1;
    } catch (const std::exception&) {
        first_week_day_ = 1; // an unreadable system INI leaves the weeks on Sunday
    }
}

// Failures are not caught here, unlike those of the INI file and the tables, so they reach the
// caller of Load.
void TFormMonthlyWeekly::load_captions() {
    lang_ = std::make_unique<bo::TI_PLUMANlangtype>(*data_setup_, data_setup_->DataDir,
                                                    bo::lang_file_name("I_PLUMAN", data_setup_->Lang_Ext));
    ThisYearCaption = lang_->text_at(1881);
    LastYearCaption = lang_->text_at(1892);
}

// The sales file is opened twice, so the monthly and the weekly reading each move their own
// cursor. A table left open by an earlier Load is closed before its directory, name and index are
// set.
void TFormMonthlyWeekly::open_tables() {
    const auto open = [this](bo::TOrvantaTable& table, const char* name, const char* index) {
        if (table.Active()) table.Close();
        table.SetDatabaseName(data_setup_->DataDir);
        table.SetTableName(name);
        try {
            table.SetIndexName(index);
            table.Open();
        } catch (const std::exception&) {
            // A missing table leaves its figures at 0.
            if (table.Active()) table.Close();
        }
    };
    open(*table_monthly_, "Sales.dbf", "s/c/d");
    open(*table_weekly_, "Sales.dbf", "s/c/d");
    open(*table_plu_, "plu.dbf", "CODE");
    // A table that failed to open is skipped here; read_item_sales and read_item_cost test for the
    // same state and then give no rows and a cost of 0.
    if (table_monthly_->Active()) monthly_fields_->IndexChange();
    if (table_weekly_->Active()) weekly_fields_->IndexChange();
    if (table_plu_->Active()) plu_fields_->IndexChange();
}

void TFormMonthlyWeekly::read_item_cost() {
    item_cost_ = 0;
    try {
        if (table_plu_->Active() && !ItemCode.empty() && table_plu_->FindKey({ItemCode}))
            item_cost_ = plu_fields_->GetCost(true, false);
    } catch (const std::exception&) {
        item_cost_ = 0; // a look-up that failed found nothing
    }
    // The item table serves only this one look-up and is closed at once, while the sales tables
    // stay open until the next Load or FormDestroy.
    if (table_plu_->Active()) table_plu_->Close();
}

// The result depends on the first week day, so read_first_week_day has to run first.
TDateTime TFormMonthlyWeekly::SameWeekLastYear(TDateTime date) const {
    return bo::SameWeekLastYearOf(first_week_day_, date);
}

void TFormMonthlyWeekly::FillMonthly() {
    bo::TTextDataSet& rows = *TextDataSetMonthly;
    const std::vector<ItemSale> sales =
        read_item_sales(table_monthly_.get(), monthly_fields_.get(), ItemCode, StoreNumber);
    const TDateTime today = std::floor(clock_.now());
    // Starting from tomorrow makes the loop's first step, q - 1, land on today, so the current
    // month is listed even on its first day.
    const TDateTime t = today + 1;
    // On 15 May, t is 16 May and 366 days earlier is 15 or 16 May of last year, so the start is 1
    // May. The loop then lists thirteen months, this May and last May included; an earlier first
    // sale lengthens the list.
    TDateTime start = bo::TMonthly_DataTablefields::FirstDayOfMonth(t - 366);
    start = start_with_first_sale(sales, start, t);
    const TDateTime y = bo::FirstDayOfYear(today);
    // The day before 1 January belongs to last year, whose first day is wanted.
    const TDateTime ly = bo::FirstDayOfYear(y - 1);
    set_text(LabelThisYtd, platform::format_date_time("yyyy", y) + "  " + ThisYearCaption + " :");
    set_text(LabelLastYear, platform::format_date_time("yyyy", ly) + " " + LastYearCaption + ":");
    PeriodSums this_year, last_year;
    // The labels are reset first, because the loop writes them only for months of these two years
    // and would otherwise leave figures of the item shown before.
    set_text(LabelThisYtdAmount, amount_text(0));
    set_text(LabelLastYearAmount, amount_text(0));
    set_text(LabelThisYtdQty, qty_text(0));
    set_text(LabelLastYearQty, qty_text(0));

    // The grid is held still while rows are added. Both ways out switch it on again, the failing
    // one before passing the exception on.
    rows.DisableControls();
    try {
        rows.Clear();
        bind_fields(rows);
        TDateTime q = t;
        // Goes back month by month, newest first, and stops once a month begins on or before
        // `start`. A first sale on 10 March therefore still gets its March row.
        while (q > start) {
            q = bo::TMonthly_DataTablefields::FirstDayOfMonth(q - 1);
            // No month has more than 31 days, so q + 32 falls in the following month: 1 February +
            // 32 is 5 March, or 4 March in a leap year. The day before that month's first is the
            // last day wanted.
            const TDateTime last_day = bo::TMonthly_DataTablefields::FirstDayOfMonth(q + 32) - 1;
            const PeriodSums sums = sum_period(sales, q, last_day);
            append_row(rows, platform::format_date_time("mmmm", q),
                       platform::format_c("%.04d", platform::decode_date(q).year), q, sums, item_cost_);
            const bool this_one = q >= y;
            // Months before last year keep their row in the grid but count in neither year's
            // total.
            if (!this_one && q < ly) continue;
            PeriodSums& figures = this_one ? this_year : last_year;
            figures.qty += sums.qty;
            figures.value += sums.value;
            set_text(this_one ? LabelThisYtdAmount : LabelLastYearAmount, amount_text(figures.value));
            set_text(this_one ? LabelThisYtdQty : LabelLastYearQty, qty_text(figures.qty));
        }
        // Puts the cursor on the newest month, which was added first.
        rows.First();
    } catch (...) {
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

void TFormMonthlyWeekly::FillWeekly() {
    bo::TTextDataSet& rows = *TextDataSetWeekly;
    const std::vector<ItemSale> sales =
        read_item_sales(table_weekly_.get(), weekly_fields_.get(), ItemCode, StoreNumber);
    const TDateTime today = std::floor(clock_.now());
    const TDateTime w = std::floor(bo::TWeekly_DataTablefields::FirstDayOfWeek(first_week_day_, today));
    // 56 days are eight weeks, so with the current one the loop lists nine weeks unless an earlier
    // sale moves the start back.
    TDateTime start = w - 56;
    start = start_with_first_sale(sales, start, w + 1);
    const TDateTime l = SameWeekLastYear(today);
    // Last year's matching week is the third line, with the two weeks after it above and the week
    // before it below.
    const std::array<TDateTime, 4> weeks{l + 14, l + 7, l, l - 7};
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        // A date of 0 or less counts as no matching week: the captions stay empty and the figures
        // at 0.
        set_text(LabelWeekLastYear[i], l > 0 ? platform::format_date_time("mmm dd/yyyy", weeks[i]) : std::string());
        set_text(LabelWeekLastYearAmount[i], amount_text(0));
        set_text(LabelWeekLastYearQty[i], qty_text(0));
    }

    rows.DisableControls();
    try {
        rows.Clear();
        bind_fields(rows);
        TDateTime q = w + 1;
        while (q > start) {
            // From w + 1 the first step gives w itself, and each later one steps into the week
            // before. Rounding down keeps q a whole day, which the equality test with the
            // last-year weeks needs.
            q = std::floor(bo::TWeekly_DataTablefields::FirstDayOfWeek(first_week_day_, q - 1));
            // Both ends count, so q to q + 6 is the full seven days.
            const PeriodSums sums = sum_period(sales, q, q + 6);
            // The year is that of the week's first day, so a week running into January is listed
            // under the old year.
            append_row(rows, platform::format_date_time("mmm dd", q), platform::format_date_time("yyyy", q), q,
                       sums, item_cost_);
            for (std::size_t i = 0; i < weeks.size(); ++i) {
                // A label is filled only when the loop reaches exactly that week's first day.
                // Weeks further back than `start` keep the zeros set above.
                if (l <= 0 || q != weeks[i]) continue;
                set_text(LabelWeekLastYearAmount[i], amount_text(sums.value));
                set_text(LabelWeekLastYearQty[i], qty_text(sums.qty));
            }
        }
        rows.First();
    } catch (...) {
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

} // namespace orderdesk
