// The product-selection filters of the item window: the dialog, loading and saving the
// filters of i_plumn.ini, and the record filter of the item table.
//
// A filter value is "enabled,part1[,part2]": for a logical field part 1 is the wanted value
// ("true"/"false"), for DESC the text looked for (with regard to case), for any other field
// the lower and upper bound, compared by the field's kind. A definition naming a field the
// item table lacks is shown disabled, its stored value kept when saving, and skipped by the
// record filter.
#include "backoffice/items/plu_product_filters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "backoffice/items/plu_form_options.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_date.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Parts count from 0. In a value, part 0 is the enabled flag; in a definition, part 0 is the row's
// label and part 1 the field name.
std::string part(const std::string& text, int n) {
    return TOrvantaUtils::ExtractField(text, n, ',');
}

// Anything but "true" in any case, an empty text included, counts as false, so a missing value
// means a disabled filter.
bool is_true(const std::string& text) {
    return platform::lower_text(text) == "true";
}

} // namespace

// --- The dialog ---

TFormProductFilters::TFormProductFilters(const shared::SetupContext& setup, platform::Clock& clock,
                                         pu::UiService& ui, QWidget* parent)
    : Form(parent, "FormProductFilters"), setup_(setup), clock_(clock), ui_(ui) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption("Product Selection");
    resize(kClientWidth, kClientHeight);
    Panel1 = new pu::Panel(this, "Panel1");
    Panel1->setGeometry(0, kClientHeight - 41, kClientWidth, 41);
    bbtnClear = new pu::Button(Panel1, "bbtnClear", "Clear");
    bbtnClear->setGeometry(10, 8, 75, 25);
    bbtnOk = new pu::Button(Panel1, "bbtnOk", "OK", pu::ModalResult::OK);
    bbtnOk->setGeometry(kClientWidth - 170, 8, 75, 25);
    bbtnCancel = new pu::Button(Panel1, "bbtnCancel", "Cancel", pu::ModalResult::Cancel);
    bbtnCancel->setGeometry(kClientWidth - 85, 8, 75, 25);
    bbtnCancel->Cancel = true;
    connect(bbtnClear, &QPushButton::clicked, this, [this] { bbtnClearClick(); });
    // Comes after the controls are built; it empties the row list and creates the helper object
    // that FormDestroy later releases.
    FormCreate();
}

TFormProductFilters::~TFormProductFilters() {
    FormDestroy();
}

void TFormProductFilters::FormCreate() {
    rows_.clear();
    utils_ = std::make_unique<TOrvantaUtils>(setup_, clock_);
}

void TFormProductFilters::FormDestroy() {
    rows_.clear();
    utils_.reset();
}

pu::ModalResult TFormProductFilters::Execute() {
    return ShowModal(ui_);
}

// Rows must be added in ascending order from 0, because the lookups below use the position in
// rows_ as the row number. Names start at "Panel2" since "Panel1" is the button bar; row 2 sits at
// 25 + 35 * 2 = 95. The list holds plain pointers and does not own the panels.
pu::Panel* TFormProductFilters::AddRow(int i) {
    auto* row = new pu::Panel(this, "Panel" + std::to_string(i + 2));
    row->setGeometry(10, 25 + 35 * i, 500, 35);
    rows_.push_back(row);
    return row;
}

// Sequence 0 is the enabled box and 1 the wanted value of a logical field. The result is null for
// a row out of range or a box the row does not have, so callers must test it.
QCheckBox* TFormProductFilters::RowCheckBox(int row, int seq) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return qobject_cast<QCheckBox*>(TOrvantaUtils::FindCheckBoxBySequence(Row(row), seq));
}

// Edits are counted apart from check boxes: sequence 0 is the first bound or the DESC text, 1 the
// upper bound. Null when the row lacks that edit.
QLineEdit* TFormProductFilters::RowEdit(int row, int seq) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return qobject_cast<QLineEdit*>(TOrvantaUtils::FindEditBySequence(Row(row), seq));
}

void TFormProductFilters::bbtnClearClick() {
    for (int i = 0; i < RowCount(); ++i) {
        // A row has at most two check boxes and two edits, so two rounds reach them all. Only the
        // controls change here; the stored values are touched when the dialog is closed with OK.
        for (int seq = 0; seq < 2; ++seq) {
            if (QCheckBox* box = RowCheckBox(i, seq)) box->setChecked(false);
            if (QLineEdit* edit = RowEdit(i, seq)) edit->clear();
        }
    }
}

// --- The item window's side ---

void TFrmPLUman::bbtnProductFilterClick() {
    ShowProductFilters();
}

bool TFrmPLUman::FilterHasRange(const pd::Field* field) {
    // An unknown field counts as having a range, so its disabled row can show both stored parts.
    if (!field) return true;
    return !platform::same_text(field->FieldName(), "DESC") && field->DataType() != pd::FieldType::Boolean;
}

// The pointer belongs to Table1 and must not be kept beyond it. While the table is closed the
// answer is null for every definition, which callers treat like a missing field.
pd::Field* TFrmPLUman::FilterField(const std::string& definition) const {
    if (!Table1 || !Table1->Active()) return nullptr;
    const std::string name = platform::trim(part(definition, 1));
    return name.empty() ? nullptr : Table1->FindField(name);
}

// Reads the stored texts, not parsed_filters_, so an enabled value whose field is missing counts
// as well.
bool TFrmPLUman::AnyFilterEnabled() const {
    for (const std::string& value : filter_values_)
        if (is_true(part(value, 0))) return true;
    return false;
}

void TFrmPLUman::LoadProductFilters() {
    // All three lists are emptied before the file is looked for, so without the file no filter
    // from an earlier load stays in force.
    filter_defs_.clear();
    filter_values_.clear();
    parsed_filters_.clear();
    const PluManIni ini(setup().DataDir);
    if (!ini.Exists()) return;
    filter_defs_ = ini.FilterDefinitions();
    filter_values_ = ini.FilterValues();
    // Parsed once here, so that the record filter does no text work per record.
    for (std::size_t i = 0; i < filter_defs_.size(); ++i) {
        // There may be fewer values than definitions; a definition without one gets an empty text
        // and is therefore disabled.
        const std::string value = i < filter_values_.size() ? filter_values_[i] : std::string();
        ProductFilter pf;
        pf.enabled = is_true(part(value, 0));
        const pd::Field* field = FilterField(filter_defs_[i]);
        if (!field) {
            // An entry is pushed even without a field, so parsed_filters_ keeps one entry per
            // definition, in the same order.
            parsed_filters_.push_back(pf);
            continue;
        }
        // Takes the table's own spelling of the name, because ProductFiltersAccept compares it
        // exactly when it checks the stored index.
        pf.field = field->FieldName();
        for (int n = 0; n < Table1->FieldCount(); ++n)
            if (&Table1->Fields(n) == field) pf.index = n;
        const std::string lower = part(value, 1);
        const std::string upper = part(value, 2);
        // Presence is kept apart from the bound itself, so 0 can be a real bound and "true,,50"
        // limits only the upper side.
        pf.has_lower = !lower.empty();
        pf.has_upper = !upper.empty();
        auto as_date = [this](const std::string& bound) {
            // A bound that is no date counts as 01/01/2000.
            const platform::TDateTime d = shared::SysStrToDateTime(setup(), bound, "", *env_.clock);
            return d != 0 ? d : platform::encode_date(2000, 1, 1);
        };
        using Kind = ProductFilter::Kind;
        // DESC is recognised by name before the data type is looked at, and its upper part is
        // ignored.
        if (platform::same_text(pf.field, "DESC")) {
            pf.kind = Kind::Desc;
            pf.text = lower;
        } else {
            switch (field->DataType()) {
            case pd::FieldType::Boolean:
                pf.kind = Kind::Logical;
                // Lowered once here, since the record filter compares with "true" and "false"
                // literally.
                pf.text = platform::lower_text(lower);
                break;
            case pd::FieldType::String:
                pf.kind = Kind::Text;
                pf.lower_text = lower;
                pf.upper_text = upper;
                break;
            case pd::FieldType::SmallInt:
            case pd::FieldType::Integer:
            case pd::FieldType::Word:
                pf.kind = Kind::Whole;
                // Empty bounds are converted too, but has_lower and has_upper keep them out of the
                // comparison.
                pf.lower_whole = platform::whole_number_or_zero(lower);
                pf.upper_whole = platform::whole_number_or_zero(upper);
                break;
            case pd::FieldType::Float:
                pf.kind = Kind::Number;
                pf.lower_number = shared::StrToFloatDef(lower, 0);
                pf.upper_number = shared::StrToFloatDef(upper, 0);
                break;
            case pd::FieldType::Date:
                pf.kind = Kind::Date;
                // Converted only when given, as as_date would otherwise turn an absent bound into
                // a date. Dates share the number fields with Float, so one comparison serves both.
                if (pf.has_lower) pf.lower_number = as_date(lower);
                if (pf.has_upper) pf.upper_number = as_date(upper);
                break;
            default:
                // Other field types have no comparison here, and the record filter passes over
                // them.
                pf.kind = Kind::Unbounded;
                break;
            }
        }
        parsed_filters_.push_back(std::move(pf));
    }
}

bool TFrmPLUman::ProductFiltersAccept(const pd::DataSet& set) const {
    using Kind = ProductFilter::Kind;
    // Enabled filters are joined by "and": the first one that refuses ends the check, and a record
    // passes when none does. With no filters every record passes.
    for (const ProductFilter& pf : parsed_filters_) {
        if (!pf.enabled || pf.kind == Kind::Missing || pf.kind == Kind::Unbounded) continue;
        const pd::Field* field = nullptr;
        // The data set may lay out its fields differently from Table1, so the stored index is used
        // only when the name at that place agrees. Otherwise the field is searched by name, and a
        // set without it is not filtered by it.
        if (pf.index >= 0 && pf.index < set.FieldCount() && set.Fields(pf.index).FieldName() == pf.field)
            field = &set.Fields(pf.index);
        else
            field = set.FindField(pf.field);
        if (!field) continue;
        switch (pf.kind) {
        case Kind::Desc:
            // The text may stand anywhere in the description: "milk" finds "Soy milk" but not
            // "Milk". With no text, an enabled filter refuses all records.
            if (pf.text.empty() || field->AsString().find(pf.text) == std::string::npos) return false;
            break;
        case Kind::Logical:
            // A null field counts as false: it fails a wanted "true" and passes a wanted "false".
            // Any other wanted text refuses the record.
            if (pf.text == "true") {
                if (field->IsNull() || !field->AsBoolean()) return false;
            } else if (pf.text == "false") {
                if (!field->IsNull() && field->AsBoolean()) return false;
            } else {
                return false;
            }
            break;
        case Kind::Text: {
            const std::string v = field->AsString();
            // Bounds are inclusive and compared character by character, not as numbers: "10" comes
            // before "9", and an upper bound of "B" refuses "Baker" because the longer text sorts
            // after it.
            if (pf.has_lower && v < pf.lower_text) return false;
            if (pf.has_upper && v > pf.upper_text) return false;
            break;
        }
        case Kind::Whole: {
            const std::int64_t v = field->AsInteger();
            // Both ends belong to the range, so "true,5,10" accepts 5 and 10 and refuses 4 and 11.
            if (pf.has_lower && v < pf.lower_whole) return false;
            if (pf.has_upper && v > pf.upper_whole) return false;
            break;
        }
        case Kind::Number:
        case Kind::Date: {
            const double v = pf.kind == Kind::Date ? field->AsDateTime() : field->AsFloat();
            if (pf.has_lower && v < pf.lower_number) return false;
            if (pf.has_upper && v > pf.upper_number) return false;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void TFrmPLUman::Table1FilterRecord(pd::DataSet& set, bool& accept) {
    accept = AcceptItem(set);
}

bool TFrmPLUman::PassesProductFilters(const pd::DataSet& set) {
    return ProductFiltersAccept(set);
}

void TFrmPLUman::SwitchItemFilter(bool on) {
    if (!Table1 || !Table1->Active()) return;
    // The handler is in place before filtering is switched on. It captures this form, so the form
    // must outlive any filtering by the table.
    Table1->OnFilterRecord = [this](pd::DataSet& set, bool& accept) { Table1FilterRecord(set, accept); };
    // A filter already on is switched off and on again, so changed rules are applied through a
    // fresh switch and not by setting a state that already holds.
    if (Table1->Filtered()) Table1->SetFiltered(false);
    if (on) Table1->SetFiltered(true);
}

void TFrmPLUman::ShowProductFilters() {
    // Reads the file afresh, so the rows show what is stored now. The lists it fills drive the
    // loop below, where row i stands for definition i.
    LoadProductFilters();
    TFormProductFilters dialog(setup(), *env_.clock, ui(), this);
    for (std::size_t i = 0; i < filter_defs_.size(); ++i) {
        const std::string& definition = filter_defs_[i];
        const std::string value = i < filter_values_.size() ? filter_values_[i] : std::string();
        const pd::Field* field = FilterField(definition);
        pu::Panel* row = dialog.AddRow(static_cast<int>(i));
        auto* enabled = new QCheckBox(row);
        enabled->setObjectName("CheckBox1");
        enabled->setGeometry(10, 10, 15, 17);
        // SaveProductFilters reads this box back as sequence 0 and the wanted box, where there is
        // one, as sequence 1.
        enabled->setChecked(is_true(part(value, 0)));
        auto* label = new QLabel(QString::fromStdString(part(definition, 0)), row);
        label->setGeometry(50, 10, 80, 20);
        // The controls chosen here decide what is saved: a logical field gets a second box, DESC a
        // single edit, and other fields two edits.
        if (field && field->DataType() == pd::FieldType::Boolean) {
            auto* wanted = new QCheckBox(row);
            wanted->setObjectName("CheckBox2");
            wanted->setGeometry(150, 10, 15, 17);
            wanted->setChecked(is_true(part(value, 1)));
        } else {
            auto* first = new pu::Edit(row, "Edit1");
            first->setGeometry(150, 5, 150, 20);
            first->SetText(part(value, 1));
            if (FilterHasRange(field)) {
                auto* second = new pu::Edit(row, "Edit2");
                second->setGeometry(320, 5, 150, 20);
                second->SetText(part(value, 2));
            }
        }
        // A field the item table lacks: shown, not editable, kept as stored.
        row->setEnabled(field != nullptr);
    }
    // Leaving without OK writes nothing and does not touch the table's filter switch.
    if (dialog.Execute() != pu::ModalResult::OK) return;
    SaveProductFilters(dialog);
    // The saved file is parsed again before the switch, so the record filter works with the new
    // values. With no filter enabled, the switch turns filtering off.
    LoadProductFilters();
    SwitchItemFilter(AnyFilterEnabled());
}

void TFrmPLUman::SaveProductFilters(TFormProductFilters& dialog) {
    PluManIni ini(setup().DataDir);
    if (!ini.Exists()) return;
    const std::vector<std::string> definitions = ini.FilterDefinitions();
    std::vector<std::pair<int, std::string>> values;
    // Definitions are read from the file again and matched to dialog rows by position, so their
    // order must be the same as when the rows were built. The loop ends with the shorter of the
    // two.
    for (std::size_t n = 0; n < definitions.size() && static_cast<int>(n) < dialog.RowCount(); ++n) {
        const pd::Field* field = FilterField(definitions[n]);
        if (!field) continue; // kept as it stands
        const int row = static_cast<int>(n);
        QCheckBox* enabled = dialog.RowCheckBox(row, 0);
        std::string text = enabled && enabled->isChecked() ? "true" : "false";
        if (field->DataType() == pd::FieldType::Boolean) {
            QCheckBox* wanted = dialog.RowCheckBox(row, 1);
            text += wanted && wanted->isChecked() ? ",true" : ",false";
        } else {
            QLineEdit* first = dialog.RowEdit(row, 0);
            text += "," + (first ? first->text().toStdString() : std::string());
            // The upper part is written only when the row has a second edit: a range gives
            // "true,5,10", DESC gives "true,milk". Empty edits still leave their comma, so the
            // parts keep their places.
            if (QLineEdit* second = dialog.RowEdit(row, 1)) text += "," + second->text().toStdString();
        }
        // Filter numbers handed to the file start at 1, so row 0 is stored as number 1. Skipped
        // rows leave gaps in the numbers and do not shift later ones.
        values.emplace_back(row + 1, text);
    }
    ini.WriteFilterValues(values);
}

} // namespace bo
