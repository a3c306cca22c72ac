// The item window's form options kept in i_plumn.ini, the new-item defaults of its
// [defaults] section, and the "Options" button.
#include <QLabel>
#include <QProgressBar>

#include "backoffice/items/plu_form_options.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

// Needs Panel2 and TabSheet11 with their layouts in place, as both buttons are added to a layout
// that is not made here.
void TFrmPLUman::build_option_controls() {
    Button8 = new pu::Button(Panel2, "Button8", "Options");
    Panel2->layout()->addWidget(Button8);
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    bbtnProductFilter = new pu::Button(TabSheet11, "bbtnProductFilter", "Prod.Selection");
    TabSheet11->layout()->addWidget(bbtnProductFilter);
    // Hidden from the start but already connected, so showing it is all that is needed to put it
    // to use.
    bbtnProductFilter->setVisible(false);
    connect(bbtnProductFilter, &QPushButton::clicked, this, [this] { bbtnProductFilterClick(); });
}

// Writes the three switches as options_ holds them now. SetFormSwitches changes memory alone, so a
// change that is to last needs this call after it.
void TFrmPLUman::SaveFormOptions() {
    PluManIni(setup().DataDir)
        .WriteFormOptions(options_.PriceChangeLabelBatch, options_.EditAllocQty,
                          options_.ReturnToTableViewOptions);
}

void TFrmPLUman::SetFormSwitches(bool price_change_label_batch, bool edit_alloc_qty,
                                 int return_to_table_view) {
    options_.PriceChangeLabelBatch = price_change_label_batch;
    options_.EditAllocQty = edit_alloc_qty;
    options_.ReturnToTableViewOptions = return_to_table_view;
}

bool TFrmPLUman::ShowReorderLevelOption() const {
    return PluManIni(setup().DataDir).ShowReOrderLevel();
}

bool TFrmPLUman::ShowClerkNumberOption() const {
    return PluManIni(setup().DataDir).ShowClerkNumber();
}

// "1" is not a yes here; ApplyNewItemDefaults tests for it separately.
bool TFrmPLUman::IsYesOrTrue(std::string_view text) {
    return IsYesOrTrueAnyCase(text);
}

bool TFrmPLUman::AllowEditOption(std::string_view key) const {
    return IsYesOrTrue(PluManIni(setup().DataDir).AllowEdit(key));
}

// Outside head office the label and its field keep the visibility they have.
void TFrmPLUman::ApplyReorderLevelOption() {
    if (!setup().SysHeadOffice) return;
    const bool show = ShowReorderLevelOption();
    LabelP1L13->setVisible(show);
    DBEditP1E13->setVisible(show);
}

void TFrmPLUman::ApplyExtendedDefaults() {
    ApplyNewItemDefaults(*Table1);
}

// Fills the record from the [defaults] entries in file order, so of two entries for one field the
// later wins. Values can be set in edit or insert state, hence the test. Nothing is posted; that
// stays with the caller.
void TFrmPLUman::ApplyNewItemDefaults(pd::DataSet& table) {
    if (table.State() != pd::DataSetState::Edit && table.State() != pd::DataSetState::Insert) return;
    for (const auto& [name, value] : PluManIni(setup().DataDir).Defaults()) {
        // An entry without "=" arrives with an empty name and is passed over, as is a name the
        // table does not have.
        if (name.empty()) continue;
        pd::Field* field = table.FindField(name);
        if (!field) continue;
        switch (field->DataType()) {
        case pd::FieldType::String:
            field->SetAsString(value);
            break;
        case pd::FieldType::SmallInt:
        case pd::FieldType::Integer:
        case pd::FieldType::Word:
            // Text that is no whole number, such as "abc", writes 0; the field is not left as it
            // was.
            field->SetAsInteger(platform::whole_number_or_zero(value));
            break;
        case pd::FieldType::Boolean:
            // "1", "yes" and "true" switch the field on. Any other text, an empty one included,
            // writes false.
            field->SetAsBoolean(value == "1" || IsYesOrTrue(value));
            break;
        case pd::FieldType::Float:
            field->SetAsFloat(shared::StrToFloatDef(value, 0));
            break;
        default:
            // Dates, currency and memos take no default.
            break;
        }
    }
}

// Pages are numbered from 0 in tab order.
void TFrmPLUman::ApplyPageSettings() {
    for (int p = 0; p < PageControl1->count(); ++p)
        ApplyPageControls(p);
}

bool TFrmPLUman::HeadOfficeMode() const {
    return setup().SysHeadOffice;
}

const std::string& TFrmPLUman::DataDirectory() const {
    return setup().DataDir;
}

bool TFrmPLUman::IngredientsSupported() const {
    return services().Options().SupportIngredients;
}

} // namespace bo
