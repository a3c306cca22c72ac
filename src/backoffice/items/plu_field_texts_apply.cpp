// The item window's field texts at opening (serial kinds, language labels, widths, the
// product-list columns) and the store lines of the monthly and weekly history list boxes.
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/prod_list_form.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/tablefields_routines.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// The item language texts of serial kinds 1 to 5.
constexpr std::size_t kSerialKindTexts[] = {1798, 2789, 2815, 2841, 2867};
// ApplyFieldTexts tests the text at this offset first: while it is empty, no language labels are
// applied.
constexpr std::size_t kItemCodeText = 31;

struct DefaultProductColumn {
    const char* field;
    int units; // negative: left-aligned
};
// Used when the settings give fewer than two usable columns. {"DEPT", -29} is 29 units wide and
// left-aligned, {"PRICE", 9} is 9 units wide and right-aligned.
constexpr DefaultProductColumn kDefaultProductColumns[] = {
    {"CODE", 15}, {"DEPT", -29}, {"PRICE", 9}, {"VENDOR", 29}, {"DESC", 29}};

// Cuts at the last dot, so "PRICE.X" becomes "PRICE" and "A.B.C" becomes "A.B". A name ending in a
// dot is returned unchanged.
std::string without_extension(std::string name) {
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size()) name.erase(dot);
    return name;
}

} // namespace

// Only step 2 needs a valid language record. Its exceptions are caught inside the step, so the
// product-list columns are still built after a failure there.
void TFrmPLUman::ApplyFieldTexts() {
    // 1. The serial kinds (filling the list does not change the record).
    const QSignalBlocker quiet(DBComboBox2);
    DBComboBox2->Clear();
    const std::string no = setup().Bool_Lang[0], yes = setup().Bool_Lang[1];
    const pd::Field* serial = Table1 && Table1->Active() ? Table1->FindField("SERIAL_") : nullptr;
    if (serial && serial->DataType() == pd::FieldType::Boolean) {
        DBComboBox2->AddItem(no);
        DBComboBox2->AddItem(yes);
    } else {
        DBComboBox2->AddItem(no);
        // Without a language record an empty entry is added for each text, so the later kinds keep
        // their positions: the "no" text at 0, these five at 1 to 5, "Rental" at 6 and "Pool
        // Admission" at 11.
        for (std::size_t offset : kSerialKindTexts)
            DBComboBox2->AddItem(lang_ ? lang_->record_text_at(offset) : std::string());
        for (const char* kind : {"Rental", "Property Rental", "GAS", "Individual Admission",
                                 "Child Admission", "Pool Admission"})
            DBComboBox2->AddItem(kind);
    }

    // 2. The language texts onto the labels and edits; a failure ends the step.
    if (lang_ && lang_->Valid() && !lang_->record_text_at(kItemCodeText).empty() && Table1 &&
        Table1->Active()) {
        try {
            auto text_of = [this](const std::string& field) { return ItemFieldLabelText(*lang_, field); };
            {
                // The item's controls do not refresh while the labels change.
                Table1->DisableControls();
                // The destructor calls EnableControls when the block is left, also when a label
                // call throws, so the DisableControls above always gets its partner.
                struct Resume {
                    TOrvantaTable* t;
                    ~Resume() { t->EnableControls(); }
                } resume{Table1};
                for (const char* name : {"CODE", "PLU_NUM", "DESC", "DEPT", "STYLE_", "VENDOR"})
                    if (pd::Field* f = Table1->FindField(name))
                        if (std::string text = text_of(name); !text.empty()) f->SetDisplayLabel(text);
                if (TablePLUStore && TablePLUStore->Active())
                    for (const char* name : {"CODE", "OH_QTY"})
                        if (pd::Field* f = TablePLUStore->FindField(name))
                            if (std::string text = text_of(name); !text.empty()) f->SetDisplayLabel(text);
            }
            // The edits of the record sheets, each with its field's text.
            for (pu::DBEdit* edit : PageControl1->findChildren<pu::DBEdit*>()) {
                if (edit->DataSource() != &DataSource1 || edit->DataField().empty()) continue;
                const std::string text = text_of(edit->DataField());
                if (text.empty()) continue;
                SetupDBControlField(edit, CaptionOf(edit), text);
                // While the opening holds the controls' refresh the edit sees no field: the
                // same set-up from the item's field.
                pd::Field* f = edit->GetField() ? nullptr : Table1->FindField(edit->DataField());
                // Null means one of two things: the edit already has its field and the call above
                // was its whole set-up, or the item table has no field of that name.
                if (!f) continue;
                f->SetDisplayLabel(text);
                edit->setMaxLength(std::max(1, f->DisplayWidth()));
                // Measured in the form's font: with an X 8 pixels wide and a display width of 12,
                // the edit becomes 8 * 12 + 10 = 106 pixels wide.
                edit->resize(fontMetrics().horizontalAdvance(QLatin1Char('X')) * f->DisplayWidth() + 10,
                             edit->height());
                if (QLabel* label = CaptionOf(edit))
                    label->setText(QString::fromStdString(text.back() == ':' ? text : text + ":"));
            }
            // Combos (the look-up lists and every data-bound combo of the record sheets, the
            // serial kind's among them): text + ":" when there is one, copied to the field.
            auto caption = [&](QWidget* control, const std::string& field) {
                // Unlike the edits, whose fields get the bare text, the field's display label
                // takes the colon here too. This runs after the field labels were set above, so
                // DEPT ends up with the version made here.
                const std::string text = text_of(field);
                if (text.empty()) return;
                QLabel* label = CaptionOf(control);
                if (label) label->setText(QString::fromStdString(text + ":"));
                if (pd::Field* f = Table1->FindField(field))
                    f->SetDisplayLabel(label ? label->text().toStdString() : text + ":");
            };
            for (const auto& [control, field] : {std::pair<QWidget*, const char*>{DBComboBoxP1E2, "DEPT"},
                                                 {DBComboBoxP1E5E, "CATEGORY"},
                                                 {DBComboBoxP1E32, "SUB_DEPT"},
                                                 {DBComboBoxP1E33E, "FAMILY"},
                                                 {DBComboBoxP1C32, "ITEM_PTS"}})
                caption(control, field);
            // Page 1's look-up lists keep the captions above (the vendors' follow their groups).
            const std::vector<QWidget*> lookup_lists{DBComboBoxP1E2,   DBComboBoxP1E5E,  DBComboBoxP1E32,
                                                     DBComboBoxP1E33E, DBComboBoxP1E12,  DBComboBoxP1E13,
                                                     DBComboBoxP1E14};
            for (pu::DBComboBox* combo : PageControl1->findChildren<pu::DBComboBox*>())
                if (combo->DataSource() == &DataSource1 && !combo->DataField().empty() &&
                    std::find(lookup_lists.begin(), lookup_lists.end(), combo) == lookup_lists.end())
                    caption(combo, combo->DataField());
            // Widths of the layout.
            DBComboBoxP1E2->setFixedWidth(200);
            for (QWidget* c : {static_cast<QWidget*>(DBComboBoxP1E5E), static_cast<QWidget*>(DBComboBoxP1E32),
                               static_cast<QWidget*>(DBComboBoxP1E33E)})
                c->setFixedWidth(160);
            // This comes after the edits were sized, so the loop above worked with the fields'
            // earlier display widths.
            for (const char* name : {"VENDOR", "VENDOR_2", "VENDOR_3"})
                if (pd::Field* f = Table1->FindField(name)) f->SetDisplayWidth(10);
            if (QWidget* second = findChild<QWidget*>("DBEdit8")) second->setFixedWidth(200);
        } catch (const std::exception&) {
            // The remaining labels keep their designed captions.
        }
    }

    // 3. The product-list columns.
    BuildProductListColumns();

    // 4. The price-change history grid, when the form keeps that history.
    if (options_.PriceChangeHistory) SetPriceChangeColumns();
}

// Columns come from OUTPUT1, OUTPUT2 and so on in the settings file, each holding a field name and
// a signed width. With Table1 missing or closed, add drops every column, defaults included, and
// the grid gets an empty set.
void TFrmPLUman::BuildProductListColumns() {
    using Column = pu::DBGrid::Column;
    std::vector<Column> columns;
    // One unit is an underscore plus one pixel: if the underscore is 7 pixels wide, CODE with 15
    // units takes 15 * 8 = 120 pixels.
    const int unit = QFontMetrics(font()).horizontalAdvance('_') + 1;
    auto add = [&](const std::string& name, long units) {
        pd::Field* f = Table1 && Table1->Active() ? Table1->FindField(name) : nullptr;
        if (!f) return;
        Column c{f->FieldName()};
        // The sign carries only the alignment, so both widths use the absolute value.
        c.pixel_width = static_cast<int>(std::labs(units)) * unit;
        c.width = static_cast<int>(std::labs(units));
        c.read_only = true;
        c.alignment = units < 0 ? pd::Alignment::Left : pd::Alignment::Right;
        c.color = palette().color(QPalette::Base);
        columns.push_back(std::move(c));
    };
    try {
        shared::TSysFile settings("I_PLUMN.INI", setup().DataDir);
        settings.SStrSect = "i_PLUMN";
        settings.SIntSect = "i_PLUMN";
        const long count = settings.RInteger("OutputCount");
        // A blank entry is passed over without ending the loop, so the numbering may have gaps up
        // to OutputCount. A count of 0 or less reads nothing and leads to the defaults.
        for (long n = 1; n <= count; ++n) {
            const std::string entry = settings.RString("OUTPUT" + std::to_string(n));
            if (platform::trim(entry).empty()) continue;
            const std::string field = without_extension(platform::trim(shared::GetField(1, entry)));
            long units = 10;
            // The fallback is assigned again so that the result does not depend on what a failed
            // conversion left in units. Such a column is 10 units wide and right-aligned.
            if (!shared::ini_text_to_integer(platform::trim(shared::GetField(2, entry)), units)) units = 10;
            add(field, units);
        }
    } catch (const std::exception&) {
        // No option columns: the defaults follow.
    }
    // This counts the columns that add accepted, so entries with unknown field names do not hold
    // back the defaults. A single accepted column stays in front of them. If reading fails after
    // two or more were added, those are kept alone.
    if (columns.size() < 2)
        for (const DefaultProductColumn& d : kDefaultProductColumns)
            add(d.field, d.units);
    DBGridProdList->SetColumns(std::move(columns));
}

// --- Store lines ---

void TFrmPLUman::BuildStoreLines() {
    TPLUStoreTablefields* rows = PluStoreFields();
    if (rows && rows->StoreList.empty() && TableStore && TableStore->Active()) rows->LoadStores(TableStore);
    std::vector<std::pair<int, std::string>> stores;
    if (rows)
        for (const auto& [number, name] : rows->StoreList)
            stores.emplace_back(name.Number, name.GetValue());
    // The order matters: the first call builds store_lines_, the second shows the same lines in
    // the weekly box, and the last puts in the quantities and redraws both boxes.
    FillStoreLines(&stores);
    FillWeeklyStoreLines();
    UpdateStoreLineQuantities();
}

namespace {

// Parts are separated by tabs and count from 0: in "12\tMain\t5" part 1 is "Main", and part 3 is
// empty because the line has no third tab.
std::string line_part(const std::string& line, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        start = line.find('\t', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    // For the last part find returns npos. The subtraction then gives a count beyond the end, and
    // substr stops at the end of the line.
    return line.substr(start, line.find('\t', start) - start);
}

std::string shown_line(const std::string& line) {
    return line_part(line, 0) + " - " + line_part(line, 1);
}

// Row 0 is the heading, so store_lines_[i] sits in row i + 1. Callers block the box's signals
// first, because clearing and selecting change the current row.
void show_rows(QListWidget& box, const std::string& heading, const std::vector<std::string>& lines) {
    const int keep = box.currentRow();
    box.clear();
    box.addItem(QString::fromStdString(heading));
    for (const std::string& line : lines)
        box.addItem(QString::fromStdString(line));
    if (lines.empty()) box.addItem(QString());
    // The heading does not stay selected: a kept row of 0, no row, or a row past the new end falls
    // back to row 1, which the blank item above provides when there are no lines.
    box.setCurrentRow(keep > 0 && keep < box.count() ? keep : 1);
}

void show_edit(QListWidget& edit, const std::string& text) {
    edit.clear();
    edit.addItem(QString::fromStdString(text));
}

} // namespace

// A null pointer leaves no lines, while an empty vector can still yield the all-stores line. That
// line is added only when the weekly and monthly histories use different tables, and a Tag of 1
// records its presence.
void TFrmPLUman::FillStoreLines(const std::vector<std::pair<int, std::string>>* stores) {
    store_lines_.clear();
    ListBox1->setProperty("Tag", 0);
    if (stores) {
        if (weekly_table_ != TableMonthly) {
            // The leading tab leaves the store number empty, which tells UpdateStoreLineQuantities
            // to read the quantities from the item table.
            store_lines_.push_back("\t" + texts_.AllStores);
            ListBox1->setProperty("Tag", 1);
        }
        for (const auto& [number, name] : *stores)
            store_lines_.push_back(platform::format_c("%d%s%s", number, "\t", name.c_str()));
    }
    {
        const QSignalBlocker quiet(ListBox1);
        show_rows(*ListBox1, ListBox1CellText(0, -1), store_lines_);
        // This overrides the row that show_rows kept, so a refill selects the first line. With
        // signals blocked nothing reacts to the change, and the edit is set explicitly below.
        ListBox1->setCurrentRow(1);
    }
    show_edit(*ListBox1Edit, store_lines_.empty() ? std::string() : shown_line(store_lines_.front()));
    if (TableMonthly && TableMonthly->Active()) TableMonthly->First();
}

void TFrmPLUman::FillWeeklyStoreLines() {
    {
        const QSignalBlocker quiet(ListBox2);
        show_rows(*ListBox2, ListBox1CellText(0, -1), store_lines_);
        ListBox2->setCurrentRow(1);
    }
    show_edit(*ListBox2Edit, store_lines_.empty() ? std::string() : shown_line(store_lines_.front()));
    if (weekly_table_ && weekly_table_->Active()) weekly_table_->First();
}

void TFrmPLUman::RefreshStoreLineQuantities() {
    UpdateStoreLineQuantities();
}

void TFrmPLUman::UpdateStoreLineQuantities() {
    if (!Table1 || !Table1->Active()) return;
    TPLUStoreTablefields* rows = PluStoreFields();
    const bool stores_open = TablePLUStore && TablePLUStore->Active();
    // CODE_Exists moves the store table, so its place is noted here and restored at the end.
    // During an insert no bookmark is taken and the table stays where the last search left it.
    const pd::Bookmark place = stores_open && !Inserting() ? TablePLUStore->GetBookmark() : pd::Bookmark{};
    const std::string code =
        Table1->FindField("CODE") ? Table1->FieldByName("CODE").AsString() : std::string();
    // A missing or null field counts as 0. Rounding to three decimals turns 1.23456 into 1.235.
    auto number = [](const pd::DataSet& set, const char* name) {
        const pd::Field* f = set.FindField(name);
        const double v = f && !f->IsNull() ? f->AsFloat() : 0.0;
        return std::round(v * 1000.0) / 1000.0;
    };
    for (auto line = store_lines_.rbegin(); line != store_lines_.rend(); ++line) {
        const std::string store = line_part(*line, 0);
        const std::string name = line_part(*line, 1);
        double qty[3] = {0, 0, 0};
        const char* fields[3] = {"OH_QTY", "REORD_LVL", "REORD_QTY"};
        if (store.empty()) {
            for (int i = 0; i < 3; ++i)
                qty[i] = number(*Table1, fields[i]);
        } else if (rows && stores_open) {
            try {
                if (rows->CODE_Exists(code, std::stoi(store)))
                    for (int i = 0; i < 3; ++i)
                        qty[i] = number(*TablePLUStore, fields[i]);
            } catch (const std::exception&) {
                // A store without a row shows 0.
            }
        }
        std::string rebuilt = store;
        // Index 0 is the store number, already in rebuilt. With kinds "1234", store 3 named Main,
        // 5 on hand and a reorder level of 2 gives "3\tMain\t5\t2". Kind '2' has to stay at index
        // 1, because the next pass reads the name back from part 1.
        for (std::size_t k = 1; k < column_kinds_.size(); ++k) {
            const char kind = column_kinds_[k];
            if (kind == '2') rebuilt += "\t" + name;
            if (kind >= '3' && kind <= '5') rebuilt += "\t" + platform::format_bo("%g", {qty[kind - '3']});
        }
        *line = rebuilt;
    }
    for (QListWidget* box : {ListBox1, ListBox2}) {
        const QSignalBlocker quiet(box);
        show_rows(*box, ListBox1CellText(0, -1), store_lines_);
    }
    if (place) {
        try {
            TablePLUStore->GotoBookmark(place);
        } catch (const std::exception&) {
            // The store grid stays where the search left it.
        }
    }
}

void TFrmPLUman::ListBox1Click() {
    const int row = ListBox1->currentRow();
    // Row 0 is the heading, and the blank row of an empty list lies past the size. Both clear the
    // edit and leave the history as it is.
    if (row < 1 || row > static_cast<int>(store_lines_.size())) {
        show_edit(*ListBox1Edit, "");
        return;
    }
    show_edit(*ListBox1Edit, shown_line(store_lines_[static_cast<std::size_t>(row - 1)]));
    RefreshMonthlyHistory();
}

void TFrmPLUman::ListBox2Click() {
    const int row = ListBox2->currentRow();
    if (row < 1 || row > static_cast<int>(store_lines_.size())) {
        show_edit(*ListBox2Edit, "");
        return;
    }
    show_edit(*ListBox2Edit, shown_line(store_lines_[static_cast<std::size_t>(row - 1)]));
    RefreshWeeklyHistory();
}

// Row 0 gives headings, other rows a part of store_lines_[row - 1]. The col of -1 is meant for row
// 0 only, and a row out of range gives an empty text.
std::string TFrmPLUman::ListBox1CellText(int row, int col) const {
    if (row == 0) {
        // The headings by column kind; col -1: the whole heading line.
        auto heading = [this](char kind) -> std::string {
            // Kinds other than '1' to '4' fall through to REORD_QTY, so a new kind needs a branch
            // here as well as in UpdateStoreLineQuantities.
            const char* name = kind == '1'   ? "STORE_"
                               : kind == '2' ? "CODE"
                               : kind == '3' ? "OH_QTY"
                               : kind == '4' ? "REORD_LVL"
                                             : "REORD_QTY";
            const pd::Field* f =
                TablePLUStore && TablePLUStore->Active() ? TablePLUStore->FindField(name) : nullptr;
            return f ? f->DisplayLabel() : std::string(name);
        };
        if (col >= 0) return col < static_cast<int>(column_kinds_.size()) ? heading(column_kinds_[col]) : "";
        std::string line;
        for (std::size_t k = 0; k < column_kinds_.size(); ++k)
            line += (k ? "\t" : "") + heading(column_kinds_[k]);
        return line;
    }
    if (row < 1 || row > static_cast<int>(store_lines_.size())) return {};
    return line_part(store_lines_[static_cast<std::size_t>(row - 1)], static_cast<std::size_t>(col));
}

} // namespace bo
