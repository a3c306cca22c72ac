// The product look-ups: layout, opening PLU.DBF and its index list, the column layouts of
// I_PLUMN.INI, the key search, red inactive rows, the choice and the index saved on closing.
#include "backoffice/items/product_lookup.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "backoffice/language/prod_list_form.h"
#include "backoffice/language/shell_host.h"
#include "platform/core/error.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/tablefields.h"

namespace bo {

using platform::data::Field;
using platform::data::FieldType;
using Column = platform::ui::DBGrid::Column;

namespace {

// BuildLayout reads the columns and the index name from this file in the data directory, and
// SaveIndexName writes the index name back to the same section.
constexpr const char* kSettingsFile = "I_PLUMN.INI";
constexpr const char* kSettingsSection = "i_PLUMN";

struct Label {
    const char* field;
    const char* text;
};
// These captions do more than head the columns: IndexEntry shows them in the index list, and
// BuildLayout makes a column at least as wide as its caption. Both spellings of the style field
// are listed because a table may have either one.
constexpr Label kLabels[] = {{"CODE", "Product Code"}, {"DESC", "Description"},      {"DEPT", "Department"},
                             {"PRICE", "Price"},       {"SALE_PRICE", "Sale Price"}, {"OH_QTY", "On Hand"},
                             {"VENDOR", "Vendor"},     {"STYLE_", "Style#"},         {"STYLE#", "Style#"},
                             {"COMPCODE00", "Size"},   {"COMPCODE01", "Colour"}};

bool same_name(std::string_view a, std::string_view b) {
    return platform::upper_text(a) == platform::upper_text(b);
}

// The item table names the style field "STYLE#"; the look-ups treat both spellings alike.
bool is_style_field(std::string_view name) {
    return same_name(name, "STYLE_") || same_name(name, "STYLE#");
}

// The result only decides alignment in AddGridColumn. Boolean counts as numeric here, so such a
// column keeps the grid column's own alignment.
bool is_numeric(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Boolean:
        return true;
    default:
        return false;
    }
}

// One entry of the index list. The Field pointer is borrowed from Table1, so the list has to be
// cleared before the table goes, as the destructor does.
class IndexEntry : public platform::ui::ItemObject {
public:
    IndexEntry(std::string name, Field* field) : entry(std::move(name), field) {}
    // The user sees the field's caption, while the combo's item string remains the index name.
    // That is why ComboBox2Change can pass Items(i) straight to SetIndexName.
    std::string shown_text() const override {
        return entry.Field ? entry.Field->DisplayLabel() : entry.IndexName;
    }
    TActiveIndObj entry;
};

// Runs its function at the end of the scope, also on an early return or an exception. It cannot be
// copied, so the function runs once. The function must not throw, because an exception leaving a
// destructor ends the program.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> f_;
};

// "1234.5" as "1,234.50".
std::string grouped_money(double value) {
    std::string plain = platform::format_c("%.2f", value);
    // The sign is taken off before grouping, since it would count as a digit: "-123" has four
    // characters and would become "-,123".
    const bool negative = !plain.empty() && plain[0] == '-';
    if (negative) plain.erase(0, 1);
    std::string whole = plain.substr(0, plain.size() - 3);
    // Commas go in from the right, so an insertion does not shift the positions still to come. For
    // "1234567" i is 4 and then 1, giving "1234,567" and then "1,234,567".
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<std::size_t>(i), ",");
    return (negative ? "-" : "") + whole + plain.substr(plain.size() - 3);
}

} // namespace

// ---- creation ----

ProductLookupForm::ProductLookupForm(const ProductLookupEnv& env, const char* name, bool read_only_lookups)
    : Form(nullptr, name), env_(env) {
    using platform::ui::Button;
    // These three pointers are used without further tests in the rest of the class; env_.shell may
    // be null and is tested where it is used.
    if (!env_.setup || !env_.clock || !env_.ui)
        throw platform::Error("The product look-up needs the set-up, the clock and the UI service");
    SetCaption("Product List");
    KeyPreview = true;
    resize(760, 480);

    Panel1 = new platform::ui::Panel(this, "Panel1");
    LabelTitle = new QLabel(QStringLiteral("Product List"), Panel1);
    LabelTitle->setObjectName("LabelTitle");
    LabelTitle->setAlignment(Qt::AlignCenter);
    Button1 = new Button(Panel1, "Button1", "Ok");
    Button1->setDefault(true);
    Button2 = new Button(Panel1, "Button2", "Cancel");
    Button2->Cancel = true;
    LabelIndex = new QLabel(QStringLiteral("Active index"), Panel1);
    LabelIndex->setObjectName("LabelIndex");
    ComboBox2 = new platform::ui::ComboBox(Panel1, "ComboBox2");
    LabelSearch = new QLabel(QStringLiteral("Active Search"), Panel1);
    LabelSearch->setObjectName("LabelSearch");
    Edit2 = new platform::ui::Edit(Panel1, "Edit2");
    QHBoxLayout* top = Panel1->RowLayout();
    top->addWidget(LabelIndex);
    top->addWidget(ComboBox2);
    top->addWidget(LabelSearch);
    top->addWidget(Edit2);
    top->addWidget(LabelTitle, 1);
    top->addWidget(Button1);
    top->addWidget(Button2);

    table_ = std::make_unique<platform::data::Table>(env_.clock);
    Table1 = table_.get();
    Table1->SetName("Table1");
    Table1->SetTableName("PLU.DBF");
    // The table starts on the CODE index; StartOnFirstIndex moves it when the index list begins
    // with another one.
    Table1->SetIndexName("CODE");
    source_ = std::make_unique<platform::data::DataSource>(Table1);
    DataSource1 = source_.get();
    DBGrid1 = new platform::ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DataSource1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    dept_ = std::make_unique<TTableDept>(*env_.setup, *env_.clock);
    vendor_ = std::make_unique<TTableVendor>(*env_.setup, *env_.clock);
    for (platform::data::Table* t : {static_cast<platform::data::Table*>(dept_.get()),
                                     static_cast<platform::data::Table*>(vendor_.get())}) {
        // Each table has its own try, so a failure to open one does not keep the other from being
        // used. The lookups test Active() before they search.
        try {
            t->SetDatabaseName(env_.setup->DataDir);
            t->SetReadOnly(read_only_lookups);
            t->Open();
        } catch (const std::exception&) {
            // Without the table the numbers and codes show alone.
        }
    }

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboBox2Change(true); });
    // Unlike activated on the combo, textChanged also fires when the program sets the text. Code
    // that changes Edit2 must therefore set updating_ around it, or the change is taken for a
    // search by the user.
    connect(Edit2, &QLineEdit::textChanged, this, [this](const QString&) { Edit2Change(true); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Button1Click(); });
    DataSource1->OnDataChange = [this](platform::data::DataSource&, Field*) { DataSource1DataChange(); };
    DBGrid1->OnRowTextColor = [this](const platform::data::DataSet&) { return DBGrid1DrawColumnCell(); };
    // Only the displayed text is altered, so searches and the returned CODE still work with the
    // raw field values.
    DBGrid1->OnGetText = [this](const Field& f) {
        if (same_name(f.FieldName(), "PRICE") || same_name(f.FieldName(), "SALE_PRICE"))
            return Table1PRICEGetText(f);
        if (same_name(f.FieldName(), "DEPT")) return Table1DEPTGetText(f);
        if (same_name(f.FieldName(), "VENDOR")) return Table1VENDORGetText(f);
        return f.DisplayText();
    };
    OnKeyDown = [this](int& key, platform::ui::ShiftState) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            // A key set to 0 counts as used up, so Enter is not handled a second time by the
            // default button.
            key = 0;
        } else if (key == Qt::Key_Escape) {
            Button2Click();
            key = 0;
        }
    };
    OnClose = [this](platform::ui::CloseAction&) { FormClose(); };
}

ProductLookupForm::~ProductLookupForm() {
    // The handlers go first, because detaching the grid and closing the table below could
    // otherwise call back into a form that is being taken apart.
    DataSource1->OnDataChange = nullptr;
    DBGrid1->OnRowTextColor = nullptr;
    DBGrid1->OnGetText = nullptr;
    OnClose = nullptr;
    scanner_hooked_ = false;
    // The members that own the table and the data source are destroyed before the base class
    // deletes the child widgets. The combo and the grid must therefore drop their pointers to
    // fields and source here, while these still exist.
    ComboBox2->Clear();
    DBGrid1->SetDataSource(nullptr);
    PLUfields.reset();
    try {
        if (Table1->Active()) Table1->Close();
    } catch (const std::exception&) {
        // The table goes with the form.
    }
}

// The derived constructors call this, not the base constructor, because it relies on steps that
// the derived class supplies; a virtual call made during base construction would not reach them.
// The order matters: database name, then TableOpening, then the opening of the table, then the
// columns, which need the open table and the index list.
void ProductLookupForm::FormCreate() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred across the screen and a tenth of the way down: on 1920 by 1080 a form 760 wide
        // goes to x = 960 - 380 = 580 and y = 108.
        move(area.width() / 2 - width() / 2, area.height() / 10);
    }
    Table1->SetDatabaseName(env_.setup->DataDir);
    PLUfields = std::make_unique<TPLU_Tablefields>(Table1, Table1);
    TableOpening();
    PrepareTable();
    if (RegistersScanner() && env_.shell && env_.shell->ScannerRunning() &&
        env_.shell->ScannerMessageWindow())
        scanner_hooked_ = true; // the form's application-wide event filter sees Edit2's focus
    BuildFirstColumns();
}

// The pixel width of one character cell, by which BuildLayout multiplies widths given in
// characters.
int ProductLookupForm::CharWidth() const {
    return QFontMetrics(font()).horizontalAdvance(QStringLiteral("_")) + 1;
}

// ---- the table and its indexes ----

void ProductLookupForm::PrepareTable() {
    // The earlier state is put back rather than simply true, so a caller that had already stopped
    // painting keeps it stopped.
    const bool updates = DBGrid1->updatesEnabled();
    DBGrid1->setUpdatesEnabled(false);
    ScopeExit resume([&] { DBGrid1->setUpdatesEnabled(updates); });
    if (!Table1->Active()) {
        // The read-only mode is set while the table is closed, ahead of the opening it applies to.
        Table1->SetReadOnly(true);
        Table1->Open();
    }
    for (const Label& l : kLabels)
        if (Field* f = Table1->FindField(l.field)) f->SetDisplayLabel(l.text);
    FillIndexList();
    // BuildLayout leaves out saved columns whose field is not visible, so the fields one can
    // search by are made visible here. Entry fields are not null, since FillIndexList adds only
    // indexes whose field was found.
    for (int i = 0; i < ComboBox2->ItemCount(); ++i)
        static_cast<IndexEntry*>(ComboBox2->Objects(i))->entry.Field->SetVisible(true);
    // False makes the combo follow the table's present index without switching it or rebuilding
    // the columns.
    ComboBox2Change(false);
}

void ProductLookupForm::FillIndexList() {
    ComboBox2->Clear();
    const std::string current = Table1->IndexName();
    // Reading the field list of an index makes that index active for a moment, so the one in use
    // before is restored on the way out, whatever happens in the loop.
    ScopeExit back([&] {
        if (!same_name(Table1->IndexName(), current)) Table1->SetIndexName(current);
    });
    for (const std::string& name : Table1->IndexNames()) {
        std::string expression = Table1->IndexExpression(name);
        if (platform::trim(expression).empty()) {
            // The field list of the index, joined as an expression would name them.
            try {
                // An index without an expression is known only by its field list, which can be
                // read only while the index is active. Its first field stands for the whole index;
                // if this fails, the expression is blank.
                Table1->SetIndexName(name);
                expression =
                    Table1->IndexFieldCount() > 0 ? Table1->IndexFields(0).FieldName() : std::string();
            } catch (const std::exception&) {
                expression.clear();
            }
        }
        const std::string field_name = index_expression_field(expression);
        Field* f = Table1->FindField(field_name);
        // An index is offered only when its key leads to a field of the table and the form does
        // not exclude that field. The name is passed in lower case, the spelling used in the
        // exclusion list.
        if (!f || IsExcludedIndexField(platform::lower_text(f->FieldName()))) continue;
        ComboBox2->AddItem(name, std::make_unique<IndexEntry>(name, f));
    }
}

Field* ProductLookupForm::KeyField() const {
    const int i = ComboBox2->ItemIndex();
    // No selection gives null, so callers have to test the result before using it.
    if (i < 0) return nullptr;
    return static_cast<IndexEntry*>(ComboBox2->Objects(i))->entry.Field;
}

// ---- columns ----

void ProductLookupForm::AddGridColumn(std::vector<Column>& grid, const std::string& field_name,
                                      bool read_only, FieldType type) {
    Column c{field_name};
    c.read_only = read_only;
    c.color = QColor(Qt::white);
    // Text and date columns are set to the left, while numeric ones keep the alignment the column
    // was made with. BuildLayout may override both.
    if (!is_numeric(type)) c.alignment = platform::data::Alignment::Left;
    grid.push_back(std::move(c));
}

void ProductLookupForm::StartOnFirstIndex() {
    // This is the value SaveIndexName compares with on closing. It is set before the switch below,
    // since that can run IndexChosen, which may set another value.
    remembered_index_ = ComboBox2->ItemCount() > 0 ? ComboBox2->Items(0) : std::string();
    if (ComboBox2->ItemCount() > 0) {
        ComboBox2->SetItemIndex(0);
        ComboBox2Change(true);
    }
    // Without the flag, clearing the edit would fire textChanged and start a search for an empty
    // key, moving the table off its row.
    updating_ = true;
    Edit2->clear();
    updating_ = false;
}

// Takes the column layout from the settings file, or from the defaults when no columns are saved,
// and ends it with one empty column reserved for TargetSearchColumn. If index_name is given, it
// receives the saved index name in upper case.
void ProductLookupForm::BuildLayout(const std::vector<DefaultColumn>& defaults, std::string* index_name) {
    const int w = CharWidth();
    std::vector<Column> columns;
    auto add = [&](Field& f, int chars, std::optional<bool> left) {
        AddGridColumn(columns, f.FieldName(), true, f.DataType());
        Column& c = columns.back();
        // Zero characters leaves the grid's own width. Otherwise the caption plus one character is
        // the minimum: "Description" has 11 letters, so a width of 10 becomes 12 characters, which
        // is 96 pixels when CharWidth is 8.
        if (chars != 0) {
            const int label = static_cast<int>(f.DisplayLabel().size()) + 1;
            c.pixel_width = w * std::max(std::abs(chars), label);
        }
        // Without a value, the alignment that AddGridColumn chose from the field type stays.
        if (left) c.alignment = *left ? platform::data::Alignment::Left : platform::data::Alignment::Right;
    };
    long count = 0;
    try {
        shared::TSysFile settings(kSettingsFile, env_.setup->DataDir);
        settings.SStrSect = kSettingsSection;
        settings.SIntSect = kSettingsSection;
        if (index_name) *index_name = platform::upper_text(settings.RString("INDEXNAME"));
        count = settings.RInteger("ProdListCount");
        for (long n = 1; n <= count; ++n) {
            const std::string entry = settings.RString("ProdList" + std::to_string(n));
            Field* f = Table1->FindField(platform::trim(shared::GetField(1, entry)));
            if (!f || !f->Visible()) continue;
            long width = 10;
            // The second part of an entry is the width in characters, and its sign is the
            // alignment. 20 means 20 characters to the right, -20 means 20 to the left, and a text
            // that is not a number counts as 10.
            if (!shared::ini_text_to_integer(platform::trim(shared::GetField(2, entry)), width)) width = 10;
            // Zero is passed on as 1, because add takes 0 as "no width set"; the caption then
            // decides how wide the column is.
            add(*f, width == 0 ? 1 : static_cast<int>(width), width < 0);
        }
    } catch (const std::exception&) {
        // A settings file that cannot be read gives the default columns.
        columns.clear();
        count = 0;
    }
    if (count == 0 || columns.size() < 2) {
        // Default columns whose field the table lacks are dropped. A left value of false means "by
        // field type" here and not "right".
        for (const DefaultColumn& d : defaults)
            if (Field* f = Table1->FindField(d.field))
                add(*f, d.width, d.left ? std::optional<bool>(true) : std::nullopt);
    }
    // TargetSearchColumn removes the last column without looking at it, so this empty one must
    // stay at the end; otherwise a real column would be lost.
    columns.push_back(Column{});
    columns.back().read_only = true;
    DBGrid1->SetColumns(std::move(columns));
}

// Makes sure the field being searched is on view. If the layout already shows it, the last column
// stays blank; if not, the last column takes that field. Repeated calls replace the column instead
// of adding more.
void ProductLookupForm::TargetSearchColumn() {
    std::vector<Column> columns = DBGrid1->Columns();
    if (columns.empty()) return;
    // The search column is the last one; the others stay.
    columns.pop_back();
    Field* key = KeyField();
    const bool shown = key && std::any_of(columns.begin(), columns.end(), [&](const Column& c) {
                           return same_name(c.field_name, key->FieldName());
                       });
    Column search;
    search.read_only = true;
    if (key && !shown) search.field_name = key->FieldName();
    columns.push_back(std::move(search));
    DBGrid1->SetColumns(std::move(columns));
}

// ---- the user's moves ----

void ProductLookupForm::ComboBox2Change(bool from_user) {
    if (!Table1->Active()) return;
    if (!from_user) {
        updating_ = true;
        ScopeExit done([&] { updating_ = false; });
        for (int i = 0; i < ComboBox2->ItemCount(); ++i)
            if (same_name(ComboBox2->Items(i), Table1->IndexName())) return ComboBox2->SetItemIndex(i);
        return;
    }
    if (updating_) return;
    const int i = ComboBox2->ItemIndex();
    // Choosing the index already in use does nothing, so the columns and the position stay as they
    // are.
    if (i < 0 || same_name(ComboBox2->Items(i), Table1->IndexName())) return;
    Table1->SetIndexName(ComboBox2->Items(i));
    IndexChosen();
}

// Also two-way: with false the edit shows the key value of the current row, with true the typed
// text moves the table to the nearest key.
void ProductLookupForm::Edit2Change(bool from_user) {
    if (!Table1->Active()) return;
    if (!from_user) {
        // While the edit has the focus its text belongs to the user; overwriting it when the row
        // changes would destroy a half-typed search.
        if (isVisible() && !Edit2->hasFocus()) {
            updating_ = true;
            ScopeExit done([&] { updating_ = false; });
            Field* f = KeyField();
            Edit2->SetText(f && !Table1->IsEmpty() ? Table1->FieldByName(f->FieldName()).AsString()
                                                   : std::string());
        }
        return;
    }
    if (updating_) return;
    Field* field = KeyField();
    if (!field) return;
    // The search moves the table, which raises data changes. The flag keeps DataSource1DataChange
    // from synchronising the edit in the middle of it, and the scope guard clears it on the early
    // return for dates too.
    searching_ = true;
    const bool updates = DBGrid1->updatesEnabled();
    DBGrid1->setUpdatesEnabled(false);
    ScopeExit done([&] {
        DBGrid1->setUpdatesEnabled(updates);
        searching_ = false;
    });
    const std::string text = Edit2->Text();
    const bool is_date = field->DataType() == FieldType::Date || field->DataType() == FieldType::DateTime;
    platform::TDateTime date = 0;
    // A date that is still being typed cannot be read yet, so the table simply stays on its row
    // until the text makes a full date.
    if (is_date && !platform::read_short_date(text, env_.setup->ShortDateFormat, *env_.clock, date)) return;
    try {
        // In the SetKey state the assigned value is a search key and not a change to the record,
        // which is why it works on a table opened read-only.
        Table1->SetKey();
        Field& key = Table1->FieldByName(field->FieldName());
        if (is_date)
            key.SetAsDate(date);
        else
            key.SetAsString(text);
        Table1->GotoNearest();
    } catch (const std::exception&) {
        // A failed search must not leave the table in the SetKey state, since
        // DataSource1DataChange synchronises only in Browse.
        if (Table1->State() == platform::data::DataSetState::SetKey) Table1->Cancel();
    }
}

// The combo goes first, because the edit takes its field from the combo's selection through
// KeyField.
void ProductLookupForm::SyncSearch() {
    ComboBox2Change(false);
    Edit2Change(false);
}

void ProductLookupForm::DataSource1DataChange() {
    if (Table1->State() == platform::data::DataSetState::Browse && !searching_) SyncSearch();
}

std::optional<QColor> ProductLookupForm::DBGrid1DrawColumnCell() const {
    Field* status = Table1->FindField("STATUS");
    // The empty test comes before the value is read, as there is no current record to read in an
    // empty table.
    if (status && !Table1->IsEmpty() && status->AsInteger() == 1) return QColor(Qt::red);
    return QColor(Qt::black);
}

std::string ProductLookupForm::Table1PRICEGetText(const Field& field) const {
    return grouped_money(field.AsFloat());
}

std::string ProductLookupForm::Table1DEPTGetText(const Field& field) const {
    const std::string number = platform::trim(field.AsString());
    try {
        // The search moves only the department table, so the product row being drawn stays
        // current. Department 5 named "Wine" shows as "5 - Wine"; without a match only "5" is
        // shown.
        if (dept_->Active() && dept_->FindRecordByCode(static_cast<int>(field.AsInteger())))
            return number + " - " + platform::trim(dept_->FieldByName("name").AsString());
    } catch (const std::exception&) {
        // The number alone.
    }
    return number;
}

std::string ProductLookupForm::Table1VENDORGetText(const Field& field) const {
    const std::string code = platform::trim(field.AsString());
    try {
        // A blank code is not looked up, so a product without a vendor shows an empty cell.
        if (!code.empty() && vendor_->Active() && vendor_->FindRecordByCode(code))
            return code + " - " + platform::trim(vendor_->FieldByName("name").AsString());
    } catch (const std::exception&) {
        // The code alone.
    }
    return code;
}

// Reached from the button, from Enter and from a double click in the grid, so the conditions for a
// choice are tested here once for all three.
void ProductLookupForm::Button1Click() {
    if (!Table1->Active() || Table1->IsEmpty()) return;
    Field* status = Table1->FindField("STATUS");
    // Any STATUS other than 0 blocks the choice, and the form simply stays open. A table without
    // the column has no such restriction.
    if (status && status->AsInteger() != 0) return;
    // SelectProduct decides by this flag and not by the modal result, so it has to be set before
    // the form closes.
    accepted_ = true;
    if (Modal())
        SetModalResult(platform::ui::ModalResult::OK);
    else
        Close();
}

void ProductLookupForm::Button2Click() {
    accepted_ = false;
    if (Modal())
        SetModalResult(platform::ui::ModalResult::Cancel);
    else
        Close();
}

void ProductLookupForm::FormClose() {
    SaveIndexName();
}

void ProductLookupForm::SaveIndexName() {
    // The index name is taken from the open table. SelectProduct closes the table only after
    // ShowModal has returned, so the name is still there when the form closes.
    if (!Table1->Active()) return;
    const std::string current = platform::upper_text(Table1->IndexName());
    // Both sides are put in upper case, so a difference in case alone does not cause a write. The
    // file is touched only when the index differs from the remembered one.
    if (current == platform::upper_text(remembered_index_)) return;
    try {
        shared::TSysFile settings(kSettingsFile, env_.setup->DataDir);
        settings.SStrSect = kSettingsSection;
        settings.WString("INDEXNAME", current);
    } catch (const std::exception& e) {
        // The failure is reported and not passed on, so the form still closes when the settings
        // cannot be written.
        platform::ui::report_error(e);
    }
}

bool ProductLookupForm::eventFilter(QObject* watched, QEvent* event) {
    if (scanner_hooked_ && watched == Edit2 && env_.shell) {
        // The window is asked for at each focus event instead of being kept, so a scanner window
        // that has gone since FormCreate is noticed.
        QObject* window = env_.shell->ScannerMessageWindow();
        if (window && event->type() == QEvent::FocusIn) {
            platform::ui::WindowMessageEvent message(platform::ui::WM_SCAN_FOCUS_ENTERED,
                                                     reinterpret_cast<qintptr>(Edit2));
            // sendEvent delivers at once and does not take ownership, so the message can live on
            // the stack.
            QCoreApplication::sendEvent(window, &message);
        } else if (window && event->type() == QEvent::FocusOut) {
            platform::ui::WindowMessageEvent message(platform::ui::WM_SCAN_FOCUS_LEFT);
            QCoreApplication::sendEvent(window, &message);
        }
    }
    // The event always goes on to the base class; the scanner is only informed, and the edit still
    // gets its focus change.
    return Form::eventFilter(watched, event);
}

// Shows the form modally and returns the CODE of the chosen row, untrimmed. The result is empty on
// cancel, on an empty table and after an exception, so callers cannot tell these apart.
std::string ProductLookupForm::SelectProduct() {
    DBGrid1->ClearSelectedRows();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursor = true;
    // Qt keeps override cursors on a stack. The flag makes the restore happen once, though it is
    // called both before the dialog and at the end; a second one could remove a cursor set by
    // someone else.
    auto restore = [&] {
        if (cursor) QApplication::restoreOverrideCursor();
        cursor = false;
    };
    // The table is closed at the end only if this call opened it. FormCreate leaves it open, so it
    // normally stays open from one look-up to the next.
    const bool opened_here = !Table1->Active();
    std::string result;
    try {
        if (opened_here) PrepareTable();
        BeforeShow();
        restore();
        // Clears the answer of the previous look-up; closing the form by other means than the two
        // buttons then counts as no choice.
        accepted_ = false;
        ShowModal(*env_.ui);
        if (accepted_ && Table1->Active() && !Table1->IsEmpty()) {
            result = Table1->FieldByName("CODE").AsString();
            // Called while the table is still open and on the chosen row, which the derived form
            // needs for its bookmark and result lines.
            ChoiceTaken();
        }
    } catch (const std::exception&) {
        // The look-up ends without a choice.
        result.clear();
    }
    restore();
    if (opened_here && Table1->Active()) Table1->Close();
    return result;
}

// ---- the product look-up ----

TFormProductList::TFormProductList(const ProductLookupEnv& env)
    : ProductLookupForm(env, "FormProductList", false) {
    FormCreate();
}

void TFormProductList::BuildInitialColumns() {
    BuildLayout({{"CODE", 15, false},
                 {"DEPT", 18, true},
                 {"VENDOR", 18, false},
                 {"DESC", 29, false},
                 {"OH_QTY", 10, false},
                 {"PRICE", 10, false},
                 {"SALE_PRICE", 10, false}},
                nullptr);
    // This comes last, because switching to the first index can run IndexChosen, which replaces
    // the columns just built. If the first index is already active, these columns stay.
    StartOnFirstIndex();
}

void TFormProductList::BuildStyleColumns() {
    std::string saved;
    // Tables spell the style field in one of two ways; the default list must name the one present,
    // or BuildLayout would drop the column.
    const char* style = Table1->FindField("STYLE_") ? "STYLE_" : "STYLE#";
    BuildLayout({{style, 0, false},
                 {"COMPCODE00", 0, false},
                 {"COMPCODE01", 0, false},
                 {"CODE", 0, false},
                 {"DESC", 0, false},
                 {"DEPT", 0, false},
                 {"VENDOR", 0, false}},
                &saved);
    // The saved name becomes the reference for SaveIndexName. With "DESC" saved, closing on VENDOR
    // writes the new name and closing on DESC writes nothing. With none saved, the first index is
    // the reference.
    remembered_index_ = saved.empty() && ComboBox2->ItemCount() > 0 ? ComboBox2->Items(0) : saved;
}

void TFormProductList::BuildItemColumns() {
    std::string saved;
    BuildLayout({{"CODE", 0, false}, {"DEPT", 0, false}, {"VENDOR", 29, false}, {"DESC", 0, false}}, &saved);
    remembered_index_ = saved.empty() && ComboBox2->ItemCount() > 0 ? ComboBox2->Items(0) : saved;
}

// Rebuilds the columns to suit the new index. The search column must come after the layout, since
// it fills the empty last column that BuildLayout leaves.
void TFormProductList::IndexChosen() {
    Field* key = KeyField();
    if (key && is_style_field(key->FieldName()))
        BuildStyleColumns();
    else
        BuildItemColumns();
    TargetSearchColumn();
}

// ---- the Brantel look-up ----

TFormProdListBrant::TFormProdListBrant(const ProductLookupEnv& env)
    : ProductLookupForm(env, "FormProdListBrant", true), excluded_fields_{"style_", "plu_num2", "plu_num3",
                                                                          "plu_num4", "plu_num5"} {
    // The width is set before FormCreate, which uses it to centre the form: on a 1920 pixel screen
    // x becomes 960 - 508 = 452.
    resize(1016, height());
    FormCreate();
}

bool TFormProdListBrant::IsExcludedIndexField(const std::string& field_name) const {
    const std::string lower = platform::lower_text(field_name);
    // The item table spells the style field "STYLE#".
    return lower == "style#" ||
           std::find(excluded_fields_.begin(), excluded_fields_.end(), lower) != excluded_fields_.end();
}

void TFormProdListBrant::TableOpening() {
    // FormCreate calls this before the table is opened, so the calculated column is already among
    // the fields when the captions and columns are set up.
    Table1->AddCalculatedField(platform::data::FieldDef{"Available", FieldType::Float, 0});
    Table1->OnCalcFields = [this](platform::data::DataSet&) { Table1CalcFields(); };
}

void TFormProdListBrant::Table1CalcFields() {
    Field* on_hand = Table1->FindField("OH_QTY");
    Field* allocated = Table1->FindField("ALLOC_QTY");
    // A missing quantity column counts as 0. With 12 on hand and 5 allocated the result is 7; with
    // 3 and 5 it is -2, as nothing limits it to zero.
    Table1->FieldByName("Available")
        .SetAsFloat((on_hand ? on_hand->AsFloat() : 0.0) - (allocated ? allocated->AsFloat() : 0.0));
}

void TFormProdListBrant::BuildColumns() {
    // The captions are set before BuildLayout, which measures them for the smallest column width.
    if (Field* f = Table1->FindField("ALLOC_QTY")) f->SetDisplayLabel("Allocated");
    if (Field* f = Table1->FindField("Available")) f->SetDisplayLabel("Available");
    BuildLayout({{"CODE", 15, false},
                 {"DEPT", 18, true},
                 {"VENDOR", 18, false},
                 {"Family", 18, false},
                 {"DESC", 29, false},
                 {"OH_QTY", 10, false},
                 {"ALLOC_QTY", 10, false},
                 {"Available", 10, false},
                 {"PRICE", 10, false},
                 {"SALE_PRICE", 10, false}},
                nullptr);
    StartOnFirstIndex();
}

void TFormProdListBrant::BeforeShow() {
    updating_ = true;
    Edit2->clear();
    updating_ = false;
    if (chosen_row_) {
        // Returns to the row chosen last time. The form is not shown yet, so Edit2Change does not
        // fill the edit from that row and it stays blank.
        try {
            Table1->GotoBookmark(*chosen_row_);
        } catch (const std::exception&) {
            // The earlier row is gone: the look-up stays where it is.
        }
    }
    // With the focus in the grid, the edit follows the current row; it stops doing so once the
    // user enters it.
    DBGrid1->setFocus();
}

std::string TFormProdListBrant::ChoiceHeaderLine() {
    // The column order must match the row that AddChoiceLines writes below it, with a tab between
    // the two parts.
    return "{CODE}\t{VENDOR}";
}

void TFormProdListBrant::AddChoiceLines() {
    // The caller provides the list only if it wants these lines. Each choice appends a header and
    // a row, so a list used for several look-ups holds one pair for each. Code "A100" with vendor
    // "V7" gives "A100", a tab and "V7".
    if (!ResultList) return;
    ResultList->push_back(ChoiceHeaderLine());
    Field* vendor = Table1->FindField("VENDOR");
    ResultList->push_back(Table1->FieldByName("CODE").AsString() + "\t" + (vendor ? vendor->AsString() : ""));
}

void TFormProdListBrant::ChoiceTaken() {
    // The bookmark is taken while the table stands on the chosen row, and BeforeShow uses it at
    // the next look-up.
    chosen_row_ = Table1->GetBookmark();
    AddChoiceLines();
}

} // namespace bo
