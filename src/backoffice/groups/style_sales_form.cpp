// The style sales window: the selection is opened once per ShowStyleSales; store changes
// refill both grids from it.
#include "backoffice/groups/style_sales_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "platform/data/query.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/text_dataset.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Shows one style's sales by month and by week in two in-memory datasets, each bound to a
// read-only grid. ShowStyleSales reads the current style, the first week day and the label words,
// then BuildSalesQuery loads the raw rows into selection_. FillMonthlyGrid turns these rows into
// figures_ for both grids, and FillWeeklyGrid only displays the weekly part, so the monthly fill
// has to run first. Ticking the store box or scrolling the store list changes selected_store_ and
// goes through refill, which works only while selection_open_ is set.
constexpr const char* kMonth = "MONTH";
constexpr const char* kYear = "Year";
constexpr const char* kStartDate = "StartDate";
constexpr const char* kQty = "Qty Sold";
constexpr const char* kValue = "Net $ Sold";
constexpr const char* kCost = "Avg Cost Sold";

// Both datasets share this layout. The weekly grid shows the MONTH column under the title "Date",
// so for weekly rows that text field carries the date.
std::vector<pd::FieldDef> sales_fields() {
    auto def = [](const char* name, pd::FieldType type, int size) {
        pd::FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        return d;
    };
    return {def(kMonth, pd::FieldType::String, 12),      def(kYear, pd::FieldType::String, 4),
            def(kStartDate, pd::FieldType::DateTime, 0), def(kQty, pd::FieldType::Float, 0),
            def(kValue, pd::FieldType::Float, 0),        def(kCost, pd::FieldType::Float, 0)};
}

// The figures' "0.00".
void DOLLARGetText(pd::Field& field, std::string& text) {
    // Two decimals for quantities as well as amounts: 12.5 shows as "12.50" and a quantity of 3 as
    // "3.00".
    text = platform::format_c("%.2f", field.AsFloat());
}

// The parent owns the label, so the raw pointers kept in the form are never deleted by hand.
QLabel* label(QWidget* parent, const char* text = "") {
    return new QLabel(QString::fromUtf8(text), parent);
}

void set_text(QLabel* l, const std::string& text) {
    l->setText(QString::fromStdString(text));
}

} // namespace

// env_.clock must be set, since the fills and the queries use it without a test; setup and ui may
// be null.
TFormStyleMonthlyWeekly::TFormStyleMonthlyWeekly(StyleSalesEnv env, QWidget* parent)
    : pu::Form(parent, "FormStyleMonthlyWeekly"), env_(env) {
    SetCaption(kStyleSalesCaption);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    monthly_ = std::make_unique<TTextDataSet>();
    weekly_ = std::make_unique<TTextDataSet>();
    TextDataSetMonthly = monthly_.get();
    TextDataSetWeekly = weekly_.get();
    for (TTextDataSet* set : {TextDataSetMonthly, TextDataSetWeekly}) {
        set->SetFieldDefs(sales_fields());
        set->Open();
        set->Clear();
        // The hook formats only the displayed text; fill_grid still stores plain numbers in these
        // three fields.
        for (const char* name : {kQty, kValue, kCost})
            set->FieldByName(name).OnGetText = [](pd::Field& f, std::string& text, bool) {
                DOLLARGetText(f, text);
            };
    }
    monthly_source_.SetDataSet(TextDataSetMonthly);
    weekly_source_.SetDataSet(TextDataSetWeekly);
    build_controls();
}

TFormStyleMonthlyWeekly::~TFormStyleMonthlyWeekly() {
    // The grids and the navigator are child widgets, which Qt deletes in the base destructor,
    // after this class's data sources and datasets are gone. Unbinding them first keeps them from
    // reaching destroyed objects.
    DBGridMonthly->SetDataSource(nullptr);
    DBGridWeekly->SetDataSource(nullptr);
    DBGridStores->SetDataSource(nullptr);
    DBNavigator1->SetDataSource(nullptr);
}

void TFormStyleMonthlyWeekly::build_controls() {
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body);

    auto* monthly = new QVBoxLayout;
    monthly->addWidget(label(this, "Monthly"));
    auto* totals = new QGridLayout;
    lblYTD = label(this);
    lblYTDValue = label(this);
    lblYTDQty = label(this);
    lblLastYear = label(this);
    lblLastYearValue = label(this);
    lblLastYearQty = label(this);
    totals->addWidget(lblYTD, 0, 0);
    totals->addWidget(lblYTDValue, 0, 1);
    totals->addWidget(lblYTDQty, 0, 2);
    totals->addWidget(lblLastYear, 1, 0);
    totals->addWidget(lblLastYearValue, 1, 1);
    totals->addWidget(lblLastYearQty, 1, 2);
    monthly->addLayout(totals);
    DBGridMonthly = new pu::DBGrid(this, "DBGridMonthly");
    monthly->addWidget(DBGridMonthly);
    body->addLayout(monthly);

    auto* weekly = new QVBoxLayout;
    weekly->addWidget(label(this, "Weekly"));
    weekly->addWidget(label(this, "This Week Last Year"));
    auto* weeks = new QGridLayout;
    // The row count matches the size of the three label arrays. FillWeeklyGrid walks
    // figures_.last_year with the same index, so that array may not grow past four without more
    // labels here.
    for (int i = 0; i < 4; ++i) {
        lblWeekDate[i] = label(this);
        lblWeekValue[i] = label(this, "0.00");
        lblWeekQty[i] = label(this, "0");
        weeks->addWidget(lblWeekDate[i], i, 0);
        weeks->addWidget(lblWeekValue[i], i, 1);
        weeks->addWidget(lblWeekQty[i], i, 2);
    }
    weekly->addLayout(weeks);
    DBGridWeekly = new pu::DBGrid(this, "DBGridWeekly");
    weekly->addWidget(DBGridWeekly);
    body->addLayout(weekly);

    auto* stores = new QVBoxLayout;
    chkbxAllStores = new QCheckBox(QStringLiteral("All Stores"), this);
    chkbxAllStores->setChecked(true);
    lblStoreName = label(this, "All Stores");
    DBGridStores = new pu::DBGrid(this, "DBGridStores");
    stores->addWidget(chkbxAllStores);
    stores->addWidget(lblStoreName);
    stores->addWidget(DBGridStores);
    body->addLayout(stores);

    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new pu::DBNavigator(this, "DBNavigator1");
    // The navigator works on the style form's own table, so the buttons that would change or
    // reload that table are hidden here.
    for (pu::NavigateButton b :
         {pu::NavigateButton::Insert, pu::NavigateButton::Delete, pu::NavigateButton::Edit,
          pu::NavigateButton::Post, pu::NavigateButton::Cancel, pu::NavigateButton::Refresh})
        DBNavigator1->SetVisible(b, false);
    bitbtnClose = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch();
    bottom->addWidget(bitbtnClose);
    root->addLayout(bottom);

    const std::vector<pu::DBGrid::Column> columns_month{
        {kMonth, "Month"}, {kYear, "Year"}, {kQty, "Qty Sold"}, {kValue, "$ Sold"}, {kCost, "Avg Cost Sold"}};
    // The weekly grid takes the monthly columns and differs only in its first title; a column
    // added to columns_month appears in both grids.
    std::vector<pu::DBGrid::Column> columns_week = columns_month;
    columns_week[0].title = "Date";
    DBGridMonthly->SetColumns(columns_month);
    DBGridWeekly->SetColumns(columns_week);
    DBGridStores->SetColumns({{"store_", "Store#"}, {"name", "Desc."}});
    for (pu::DBGrid* grid : {DBGridMonthly, DBGridWeekly, DBGridStores}) {
        grid->SetReadOnly(true);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    DBGridMonthly->SetDataSource(&monthly_source_);
    DBGridWeekly->SetDataSource(&weekly_source_);
    // stores_source_ has no dataset yet. BuildStoresQuery attaches one when ShowStyleSales first
    // runs in head-office mode.
    DBGridStores->SetDataSource(&stores_source_);

    // clicked, unlike toggled, is not emitted by setChecked, so setting the box from code does not
    // start a refill.
    connect(chkbxAllStores, &QCheckBox::clicked, this, [this] { chkbxAllStoresClick(); });
    connect(bitbtnClose, &QPushButton::clicked, this, [this] { bitbtnCloseClick(); });
    // The store list shows only in head-office mode; the style form sizes the window so.
    const bool ho = head_office();
    // Visibility is settled once, at construction, whereas ShowStyleSales and BuildSalesQuery ask
    // head_office() anew on each call.
    chkbxAllStores->setVisible(ho);
    lblStoreName->setVisible(ho);
    DBGridStores->setVisible(ho);
}

// The source stays the caller's property; the form keeps only the pointer and must not outlive its
// use by the navigator.
void TFormStyleMonthlyWeekly::SetStyleDataSource(pd::DataSource* source) {
    style_source_ = source;
    DBNavigator1->SetDataSource(source);
}

// Without a setup the form behaves as in store mode.
bool TFormStyleMonthlyWeekly::head_office() const {
    return env_.setup && env_.setup->SysHeadOffice;
}

// The directory handed over by the style form wins over the one in the setup; with neither, the
// result is an empty string.
std::string TFormStyleMonthlyWeekly::data_dir() const {
    if (!DataDirectory.empty()) return DataDirectory;
    return env_.setup ? env_.setup->DataDir : std::string();
}

// Gives a day from 1 to 7 and falls back to 1 for anything else. "7" gives 7; "8" is out of range
// and gives 1; "2x" parses as 2 but uses one of two characters, so it gives 1; an empty text makes
// stoi throw and also gives 1.
int TFormStyleMonthlyWeekly::read_first_week_day() const {
    const std::string ini_name =
        env_.setup && !env_.setup->CompFile.empty() ? env_.setup->CompFile : std::string("Rarevova.ini");
    const platform::IniFile sys(platform::fs::join(data_dir(), ini_name));
    const std::string text = sys.ReadString("String", "FirstWeekDay", "1");
    int day = 1;
    try {
        std::size_t used = 0;
        day = std::stoi(text, &used);
        if (used != text.size()) day = 1;
    } catch (const std::exception&) {
        day = 1;
    }
    return day < 1 || day > 7 ? 1 : day;
}

// Must run before FillMonthlyGrid, which passes both words on to BucketStyleSales. Without a setup
// or a valid language record the words stay as they were, which is empty on a first call.
void TFormStyleMonthlyWeekly::load_words() {
    if (!env_.setup) return;
    TI_PLUMANlangtype record(*env_.setup, data_dir(), lang_file_name("I_PLUMAN", env_.setup->Lang_Ext));
    if (!record.Valid()) return;
    // An empty text keeps the word the label had.
    if (std::string word = record.text(79); !word.empty()) ytd_word_ = word;
    if (std::string word = record.text(80); !word.empty()) totals_word_ = word;
}

// ShowStyleSales calls this only while there is no query, and opens the query itself. With
// data_dir() "C:\DATA" the statement reads from "C:\DATA\STORES.DBF".
void TFormStyleMonthlyWeekly::BuildStoresQuery() {
    qry_stores_ = std::make_unique<pd::Query>(env_.clock);
    qry_stores_->SetDatabaseName(data_dir());
    qry_stores_->SQL().SetText("select store_, name from \"" + data_dir() + "\\STORES.DBF\" order by store_");
    qry_stores_->AfterScroll = [this](pd::DataSet&) { QryStoresAfterScroll(); };
    stores_source_.SetDataSet(qry_stores_.get());
}

void TFormStyleMonthlyWeekly::BuildSalesQuery() {
    // The old rows and the flag go first, so if the read throws, selection_open_ is already false
    // and a store change cannot refill from stale rows.
    selection_.clear();
    selection_open_ = false;
    const std::string code = StyleDataSet ? StyleDataSet->FieldByName("code").AsString() : std::string();
    // A copy, so that putting data_dir() into it leaves the shared setup untouched.
    shared::SetupContext setup = env_.setup ? *env_.setup : shared::SetupContext{};
    setup.DataDir = data_dir();
    selection_ = ReadStyleSales(setup, *env_.clock, code, head_office());
    selection_open_ = true;
    // Reached only after a successful read; failed attempts are not counted.
    ++selection_opens_;
}

void TFormStyleMonthlyWeekly::ShowStyleSales() {
    std::string code, desc;
    // Reset first, so that without an open style table the cost of the previous style is not
    // carried into the figures.
    cost_ = 0;
    if (StyleDataSet && StyleDataSet->Active()) {
        code = StyleDataSet->FieldByName("code").AsString();
        desc = StyleDataSet->FieldByName("desc").AsString();
        cost_ = StyleDataSet->FieldByName("cost").AsFloat();
    }
    SetCaption("Style: " + code + "   " + desc);
    // A failing store list is reported, but the sales are still loaded. The query survives between
    // calls and is opened only when inactive, so a failed Open is tried again at the next show.
    if (head_office()) {
        try {
            if (!qry_stores_) BuildStoresQuery();
            if (!qry_stores_->Active()) qry_stores_->Open();
        } catch (const std::exception& e) {
            if (env_.ui) env_.ui->error(Caption(), e.what());
        }
    }
    first_week_day_ = read_first_week_day();
    load_words();
    try {
        BuildSalesQuery();
    } catch (const std::exception& e) {
        // The grids stay empty; the window stays usable.
        selection_.clear();
        // With the flag off, store clicks do nothing until a later ShowStyleSales succeeds.
        selection_open_ = false;
        TextDataSetMonthly->Clear();
        TextDataSetWeekly->Clear();
        if (env_.ui) env_.ui->error(Caption(), e.what());
        Show();
        return;
    }
    FillMonthlyGrid();
    FillWeeklyGrid();
    Show();
    raise();
}

void TFormStyleMonthlyWeekly::fill_grid(TTextDataSet& set, const std::vector<StyleSalesLine>& lines) {
    // Controls are detached while rows are appended, so the grid does not follow every Append and
    // Post; EnableControls at the end lets it show the finished set.
    set.DisableControls();
    set.Clear();
    for (const StyleSalesLine& line : lines) {
        set.Append();
        set.FieldByName(kStartDate).SetAsDateTime(line.start);
        set.FieldByName(kMonth).SetAsString(line.month);
        set.FieldByName(kYear).SetAsString(line.year);
        set.FieldByName(kValue).SetAsFloat(line.val);
        set.FieldByName(kQty).SetAsFloat(line.qty);
        set.FieldByName(kCost).SetAsFloat(line.cost);
        set.Post();
    }
    // Appending leaves the cursor on the last row; this puts it back on the first line.
    set.First();
    set.EnableControls();
}

// The one place where figures_ is computed. The rows of all stores stay in selection_, and
// selected_store_ is applied here, which is why a store change needs no new read.
void TFormStyleMonthlyWeekly::FillMonthlyGrid() {
    figures_ = BucketStyleSales(selection_, env_.clock->now(), first_week_day_, selected_store_, cost_,
                                ytd_word_, totals_word_);
    fill_grid(*TextDataSetMonthly, figures_.monthly);
    set_text(lblYTD, figures_.ytd_caption);
    set_text(lblYTDValue, figures_.ytd_value);
    set_text(lblYTDQty, figures_.ytd_qty);
    set_text(lblLastYear, figures_.last_caption);
    set_text(lblLastYearValue, figures_.last_value);
    set_text(lblLastYearQty, figures_.last_qty);
}

// Uses the figures_ left by FillMonthlyGrid and computes nothing itself; called alone it would
// show the weeks of the earlier store or style.
void TFormStyleMonthlyWeekly::FillWeeklyGrid() {
    fill_grid(*TextDataSetWeekly, figures_.weekly);
    for (std::size_t i = 0; i < figures_.last_year.size(); ++i) {
        set_text(lblWeekDate[i], figures_.last_year[i].date);
        set_text(lblWeekValue[i], figures_.last_year[i].value);
        set_text(lblWeekQty[i], figures_.last_year[i].qty);
    }
}

void TFormStyleMonthlyWeekly::refill() {
    // Nothing is loaded before the first show, after a failed read or after Close. The new store
    // choice is still kept and takes effect at the next ShowStyleSales.
    if (!selection_open_) return;
    try {
        FillMonthlyGrid();
        FillWeeklyGrid();
    } catch (const std::exception&) {
        // A failed refill keeps what the grids showed.
    }
}

// selected_store_ is -1 for all stores, otherwise the number in the current row of the store list.
// Unticking the box with store 3 current sets 3 and shows its name; ticking it again returns to
// -1. With no store row to take, the previous choice and label stay.
void TFormStyleMonthlyWeekly::chkbxAllStoresClick() {
    if (chkbxAllStores->isChecked()) {
        selected_store_ = -1;
        lblStoreName->setText(QStringLiteral("All Stores"));
    } else if (qry_stores_ && qry_stores_->Active() && !qry_stores_->IsEmpty()) {
        selected_store_ = static_cast<int>(qry_stores_->FieldByName("store_").AsInteger());
        set_text(lblStoreName, qry_stores_->FieldByName("name").AsString());
    }
    refill();
}

void TFormStyleMonthlyWeekly::QryStoresAfterScroll() {
    // While all stores are chosen, moving through the list must not narrow the sales. Otherwise
    // the click handler is reused to take over the new row.
    if (chkbxAllStores->isChecked()) return;
    chkbxAllStoresClick();
}

// Releases the rows but only hides the window. The form, the open store query and the chosen store
// remain for the next ShowStyleSales.
void TFormStyleMonthlyWeekly::bitbtnCloseClick() {
    selection_.clear();
    selection_open_ = false;
    hide();
}

} // namespace bo
