// Discount table maintenance (see discount_maintenance_form.h).
#include "backoffice/groups/discount_maintenance_form.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/data/field.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Shared by all instances and read once, in the constructor, so it must be set before the form is
// created. A later change does not reach a form that is already open.
bool called_from_menu = false;

// Grid column positions the keys go by.
constexpr int kTypeColumn = 0;
// These are positions in the grid as SetupGridColumns builds it: the table's own field order with
// FILLER skipped. They do not follow the order of kColumnLooks. A field added or moved ahead of
// these columns, or another one hidden, shifts the positions, and the keys would then act on the
// wrong column.
constexpr int kDigitsColumn = 2;
constexpr int kBaseFieldColumn = 3;
constexpr int kSignColumn = 4;
constexpr int kRoundingColumn = 6;

constexpr int kBaseFieldCount = 10; // 0 .. 9
constexpr int kSignCount = 2;
constexpr int kRoundingCount = 3;

constexpr char kBackspace = '\b';

// Control characters such as Backspace and Enter are not printable, so a handler that clears only
// printable keys still lets them through.
bool printable(char key) {
    const auto c = static_cast<unsigned char>(key);
    return c >= 32 && c <= 126;
}

struct ColumnLook {
    const char* field;
    const char* title;
    int width;
};

// Titles are the English texts, translated when the columns are built. A table field without an
// entry here still gets a column, with the default title and width.
constexpr ColumnLook kColumnLooks[] = {
    {"TYPE", "Type K-Z, aa-zz", 0},      {"DEPT", "Department", 0},
    {"BASE_FIELD", "Base Field", 15},    {"PLUSMINUS", "Sign", 5},
    {"PERCENT", "Percent", 0},           {"ROUNDMETHD", "Rounding", 0},
    {"ROUNDVALUE", "Rounding Value", 0}, {"CODE", "Code", 0},
};

} // namespace

std::string DiscountBaseFieldText(int value) {
    static const char* const kNames[] = {"Price",       "Price-A",         "Price-B",
                                         "Price-C",     "Landed Cost",     "Average Cost",
                                         "Actual Cost", "Tiered Stepwise", "Global Stepwise"};
    // The names start at value 1, so 1 gives "Price" and 9 gives "Global Stepwise". Zero and
    // anything out of range read "Cost", which agrees with StepField counting such a value as 0.
    return value >= 1 && value <= 9 ? kNames[value - 1] : "Cost";
}

std::string DiscountSignText(int value) {
    return value == 1 ? "+" : "-";
}

std::string DiscountRoundingText(int value) {
    return value == 1 ? "Up" : value == 2 ? "Down" : "None";
}

std::string DiscountTypeText(const std::string& stored) {
    // Only the display doubles a lower-case letter: a stored "a" shows as "aa", while "K" stays
    // "K". The field itself keeps the single character.
    if (stored.size() == 1 && stored[0] >= 'a' && stored[0] <= 'z') return stored + stored;
    return stored;
}

void TFrmDiscman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

TFrmDiscman::TFrmDiscman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmDiscman", "Discount Table Maintenance", parent) {
    // AfterTableOpened and FormCreated use language_, and the former also DBGrid1, so both are
    // created before FormCreate is called at the end.
    language_ = std::make_unique<shared::TXMLLanguage>(*env.setup, kDiscountLanguageFile);
    language_->SetAutoSave(true);
    auto* layout = new QVBoxLayout(FieldsPanel);
    DBGrid1 = new pu::DBGrid(FieldsPanel, "DBGrid1");
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->OnKeyPress = [this](char& key) { DBGrid1KeyPress(key); };
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // An exception must not escape into Qt's signal dispatch, so a failed edit is caught here
        // and shown as a message.
        try {
            DBGrid1DblClick(column);
        } catch (const std::exception& e) {
            ui().error("Error", e.what());
        }
    });
    layout->addWidget(DBGrid1);

    // Two separate table objects on the same file and index: the second can be positioned by a
    // lookup while the first stays on the record being edited.
    auto make = [&env] {
        auto table = std::make_unique<TOrvantaTable>(*env.setup, *env.clock);
        table->SetTableName("DISCTABL.DBF");
        table->SetIndexName("TYPE");
        return table;
    };
    AdoptTables(make(), make(), nullptr);
    FormCreate(called_from_menu);
}

TFrmDiscman::~TFrmDiscman() {
    // The child controls are deleted by the QWidget base destructor, after this class's members
    // are gone, so they are detached from their data first.
    pu::unbind_data_controls(*this);
    if (TempTable) TempTable->Close();
}

void TFrmDiscman::AfterTableOpened() {
    if (!TempTable->Active()) TempTable->Open();
    SetupGridColumns();
}

void TFrmDiscman::SetupGridColumns() {
    auto shown = [this](const std::string& english) { return language_->Load(english); };
    // Builds a display handler for a numeric code. The editing text stays the raw number; the
    // display text is the translated name, or blank while the row has no TYPE, so that a row not
    // yet filled in does not read "Cost" or "-".
    auto coded = [this, shown](std::string (*text)(int)) {
        return [this, shown, text](pd::Field& field, std::string& out, bool display) {
            if (!display) {
                out = field.AsString();
                return;
            }
            pd::Field* type = Table1->FindField("TYPE");
            out = type && type->AsString().empty() ? std::string() : shown(text(field.AsInteger()));
        };
    };
    auto set = [this](const char* name, pd::Field::GetTextEvent get_text, bool keys_only) {
        // A column the table lacks is skipped, so the form also works with a table that does not
        // have all of them.
        pd::Field* field = Table1->FindField(name);
        if (!field) return;
        field->OnGetText = std::move(get_text);
        // Typed text is not stored: these change through the keys and double clicks.
        if (keys_only) field->OnSetText = [](pd::Field&, std::string_view) {};
    };
    set("BASE_FIELD", coded(&DiscountBaseFieldText), true);
    set("PLUSMINUS", coded(&DiscountSignText), true);
    set("ROUNDMETHD", coded(&DiscountRoundingText), false);
    set(
        "TYPE",
        [](pd::Field& field, std::string& out, bool display) {
            out = display ? DiscountTypeText(field.AsString()) : field.AsString();
        },
        false);
    set(
        "ROUNDVALUE",
        [](pd::Field& field, std::string& out, bool display) {
            // A null value leaves the text untouched instead of showing 0.00.
            if (field.IsNull()) return;
            if (!display) {
                out = field.AsString();
                return;
            }
            char text[64];
            std::snprintf(text, sizeof text, "%.2f", field.AsFloat());
            out = text;
        },
        false);

    // The table's columns in order; FILLER hidden.
    std::vector<pu::DBGrid::Column> columns;
    for (int i = 0; i < Table1->FieldCount(); ++i) {
        const pd::Field& field = Table1->Fields(i);
        if (field.FieldName() == "FILLER") continue;
        pu::DBGrid::Column column{field.FieldName()};
        for (const ColumnLook& look : kColumnLooks)
            if (field.FieldName() == look.field) {
                column.title = shown(look.title);
                column.width = look.width;
            }
        if (field.FieldName() == "TYPE") column.alignment = pd::Alignment::Right;
        // The coded columns change only through the keys and double clicks.
        column.read_only = field.FieldName() == "BASE_FIELD" || field.FieldName() == "PLUSMINUS" ||
                           field.FieldName() == "ROUNDMETHD";
        columns.push_back(std::move(column));
    }
    DBGrid1->SetColumns(std::move(columns));
}

void TFrmDiscman::FormCreated() {
    ApplyXmlTexts();
}

void TFrmDiscman::ApplyXmlTexts() {
    language_->LoadForm(this);
    language_->Load(Panel1);
    language_->Load(Label9);
    language_->Load(Label10);
    language_->Load(DBNavigator1);
    language_->Load(BitBtn1);
}

std::string TFrmDiscman::DeleteQuestion() const {
    return language_->Load(kDiscDeleteQuestion);
}

void TFrmDiscman::Table1AfterInsert() {
    MoveInsertToEnd();
    // The new row is typed in the grid, from its type: the focus goes there, not to whatever
    // button follows the navigator's Add.
    DBGrid1->setFocus();
    // The current row is -1 when the grid has no current cell; the lower bound of 0 keeps the
    // target a real row.
    DBGrid1->setCurrentCell(std::max(0, DBGrid1->currentRow()), 0);
}

bool TFrmDiscman::TypeDeptExists() {
    if (!TempTable->Active()) TempTable->Open();
    // SetKey makes the following assignments fill the search key instead of a record, and GotoKey
    // then looks for an exact match. The search runs on TempTable, so the unposted row in Table1
    // is not disturbed. DEPT takes part only if the table has that column.
    TempTable->SetKey();
    TempTable->FieldByName("TYPE").SetAsString(Table1->FieldByName("TYPE").AsString());
    if (pd::Field* dept = TempTable->FindField("DEPT"))
        dept->SetAsString(Table1->FieldByName("DEPT").AsString());
    return TempTable->GotoKey();
}

void TFrmDiscman::CheckRecord() {
    if (Table1->FieldByName("TYPE").AsString().empty()) {
        // An empty TYPE is let through when TableWasEmpty() holds; either way the duplicate lookup
        // is skipped, as there is no type to look for.
        if (!TableWasEmpty()) RefusePost(kDiscTypeInvalid);
        return;
    }
    // Only a new row is looked up: a stored row would find itself and be refused as its own
    // duplicate.
    if (Inserting() && TypeDeptExists()) RefusePost(kDiscTypeExists);
}

void TFrmDiscman::StepField(const char* name, int step, int count) {
    if (!Table1 || !Table1->Active() || !Table1->FindField(name)) return;
    // Only a browsing table is put into edit state; a row already being edited or inserted keeps
    // its state and its other unsaved values.
    if (Browsing()) Table1->Edit();
    pd::Field& field = Table1->FieldByName(name);
    int value = field.AsInteger();
    if (value < 0 || value >= count) value = 0;
    // Adding count keeps the remainder from going negative when stepping back. With ten base
    // fields, 0 stepped by -1 gives (0 - 1 + 10) % 10 = 9, and 9 stepped by 1 gives 20 % 10 = 0.
    field.SetAsInteger((value + step + count) % count);
}

void TFrmDiscman::SetField(const char* name, int value) {
    if (!Table1 || !Table1->Active() || !Table1->FindField(name)) return;
    if (Browsing()) Table1->Edit();
    Table1->FieldByName(name).SetAsInteger(value);
}

// Setting key to 0 discards the keystroke; a key left unchanged goes on to the grid. The coded
// columns change the field here first and then discard the key, so it is not also handled as typed
// text.
void TFrmDiscman::DBGrid1KeyPress(char& key) {
    const char typed = key;
    switch (DBGrid1->SelectedIndex()) {
    case kTypeColumn:
        // A new row's level letter: "K" to "Z" or "a" to "z"; nothing else, and nothing at all
        // on a stored row.
        if (!Inserting() ||
            (printable(typed) && !((typed >= 'K' && typed <= 'Z') || (typed >= 'a' && typed <= 'z'))))
            key = 0;
        return;
    case kDigitsColumn:
        // "7" passes, "x" and "." are dropped, and Backspace still works because it is not
        // printable.
        if (printable(typed) && !std::isdigit(static_cast<unsigned char>(typed))) key = 0;
        return;
    case kBaseFieldColumn:
        if (typed == ' ' || typed == kBackspace)
            StepField("BASE_FIELD", typed == ' ' ? 1 : -1, kBaseFieldCount);
        if (typed == kBackspace || printable(typed)) key = 0;
        return;
    case kSignColumn:
        // With only two signs, a step forward and a step back reach the same value, so both keys
        // step by 1.
        if (typed == ' ' || typed == kBackspace) StepField("PLUSMINUS", 1, kSignCount);
        // Plus and minus set the sign outright whatever it was, stored as 1 and 0 to match
        // DiscountSignText.
        if (typed == '+' || typed == '-') SetField("PLUSMINUS", typed == '+' ? 1 : 0);
        if (typed == kBackspace || printable(typed)) key = 0;
        return;
    case kRoundingColumn:
        if (typed == ' ' || typed == kBackspace)
            StepField("ROUNDMETHD", typed == ' ' ? 1 : -1, kRoundingCount);
        if (typed == '+' || typed == '-') SetField("PLUSMINUS", typed == '+' ? 1 : 0);
        if (typed == kBackspace || printable(typed)) key = 0;
        return;
    default:
        return;
    }
}

void TFrmDiscman::DBGrid1DblClick(int column) {
    // On an empty table there is no record to step, so a double click does nothing. Otherwise it
    // acts like the space bar, one value forward with wrap-around, and columns without a code
    // ignore it.
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    if (column == kBaseFieldColumn) StepField("BASE_FIELD", 1, kBaseFieldCount);
    if (column == kSignColumn) StepField("PLUSMINUS", 1, kSignCount);
    if (column == kRoundingColumn) StepField("ROUNDMETHD", 1, kRoundingCount);
}

} // namespace bo
