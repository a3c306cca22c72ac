// The item window's serial kind (SERIAL_ as a logical or as a kind number), the panels the
// kind brings up, and the rental terms' texts (due time, rental days, fine method).
#include "backoffice/items/plu_maintenance_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/groups/rental_terms.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/ui/db_controls.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Turns the item's SERIAL_ field into the text of its combo box and back, and shows or hides the
// panels that belong to the chosen kind. The field may be a logical, where only the first two list
// entries count, or a kind number that equals the entry's position in the list. Reading the text
// of a numeric field also rearranges the window, while a change in the combo box does so without
// writing the field. The rental terms follow the same pattern of get and set handlers, with the
// conversions left to helper functions that receive the combo's entries as a plain list.
constexpr int kKindTobacco = 0;
constexpr int kKindTickets = 3;
constexpr int kKindRental = 6;
constexpr int kKindPropertyRental = 7;

// A null combo gives an empty list, so the rental text handlers can pass their combo without a
// check of their own.
std::vector<std::string> serial_combo_items(const pu::ComboBox* combo) {
    std::vector<std::string> out;
    if (!combo) return out;
    for (int i = 0; i < combo->ItemCount(); ++i)
        out.push_back(combo->Items(i));
    return out;
}

// An index outside the list, such as the -1 of no match, gives empty text instead of reaching
// Items.
std::string item_or_empty(const pu::ComboBox& combo, int index) {
    return index >= 0 && index < combo.ItemCount() ? combo.Items(index) : std::string();
}

bool item_in_edit(const pd::DataSet* table) {
    return table && (table->State() == pd::DataSetState::Edit || table->State() == pd::DataSetState::Insert);
}

} // namespace

// Shows an optional control with its caption at top 120 (the caption at 123 unless it goes
// with the edit), only while its caption is enabled; else hides both.
void TFrmPLUman::show_optional_at(QWidget* c, bool on, bool label_at_edit) {
    // The position is set only when the control is shown; a hidden one keeps its old place.
    if (!c) return;
    QLabel* caption = CaptionOf(c);
    const bool shown = on && (!caption || caption->isEnabled());
    c->setVisible(shown);
    if (caption) caption->setVisible(shown);
    if (!shown) return;
    c->move(c->x(), 120);
    if (caption) caption->move(caption->x(), label_at_edit ? 120 : 123);
}

void TFrmPLUman::PlacePropertyRentalPanel(QWidget& panel) {
    if (&panel == PropertyRentals) panel.move(300, 475);
}

void TFrmPLUman::show_property_rentals() {
    PlacePropertyRentalPanel(*PropertyRentals);
    PropertyRentals->setVisible(true);
    // A box in the in-between state becomes unchecked when the panel comes up; one already checked
    // or unchecked stays as it is.
    if (hasElectricity && hasElectricity->checkState() == Qt::PartiallyChecked)
        hasElectricity->setCheckState(Qt::Unchecked);
}

void TFrmPLUman::Table1SERIAL_GetText(pd::Field& f, std::string& text, bool) {
    const int count = DBComboBox2->ItemCount();
    if (f.DataType() == pd::FieldType::Boolean) {
        text = item_or_empty(*DBComboBox2, f.AsBoolean() ? 1 : 0);
        return;
    }
    const int kind = static_cast<int>(f.AsInteger());
    // The field test comes first, so a table without the column leaves the control untouched.
    if (HasItemField("TICKET_QTY")) show_optional_at(dbedTicketQty, kind == kKindTickets, false);
    if (HasItemField("TOBACCO_WT")) show_optional_at(dbedTobaccoWeight, kind == kKindTobacco, false);
    // Both panels are hidden before the kind is looked at, so moving from a rental item to another
    // kind leaves no panel behind.
    PanelDBComboBox2->setVisible(false);
    PropertyRentals->setVisible(false);
    serial_kind_tag_ = kind;
    // A short list counts as not knowing the kind. With six entries (0 to 5) kind 6 fails this
    // test, is kept out of the general branch below, and ends with the text of entry 0 and no
    // panel.
    if (kind == kKindRental && count > kKindRental) {
        PanelDBComboBox2->setVisible(true);
        text = DBComboBox2->Items(kind);
    } else if (kind == kKindPropertyRental && count > kKindPropertyRental) {
        show_property_rentals();
        text = DBComboBox2->Items(kind);
    } else if (kind >= 0 && kind < count && kind != kKindRental && kind != kKindPropertyRental) {
        text = DBComboBox2->Items(kind);
    } else {
        text = item_or_empty(*DBComboBox2, 0);
    }
}

void TFrmPLUman::Table1SERIAL_SetText(pd::Field& f, std::string_view text) {
    const int index = DBComboBox2->IndexOf(std::string(text));
    if (f.DataType() == pd::FieldType::Boolean) {
        // Text that is not in the list gives -1 and so stores false, the same as entry 0.
        f.SetAsBoolean(index > 0);
        return;
    }
    serial_kind_tag_ = index < 0 ? 0 : index;
    f.SetAsInteger(serial_kind_tag_);
}

void TFrmPLUman::DBComboBox2Change() {
    const int index = DBComboBox2->ItemIndex();
    if (HasItemField("TOBACCO_WT")) show_optional_at(dbedTobaccoWeight, index == kKindTobacco, true);
    if (HasItemField("TICKET_QTY")) show_optional_at(dbedTicketQty, index == kKindTickets, true);
    // The weight and quantity controls above follow the combo in any state, but the panels change
    // only while the record is being edited or inserted.
    if (!item_in_edit(Table1)) return;
    PanelDBComboBox2->setVisible(false);
    PropertyRentals->setVisible(false);
    if (index == kKindRental) PanelDBComboBox2->setVisible(true);
    if (index == kKindPropertyRental) show_property_rentals();
}

void TFrmPLUman::PropertyRentalDaysClick() {
    PropertyRentalDays->selectAll();
}

// ---- rental terms ----

void TFrmPLUman::FldsStyleDUETIMEGetText(pd::Field& f, std::string& text, bool) {
    text = DueTimeDisplay(f.AsString(), serial_combo_items(DBComboBoxDUETIME));
}

void TFrmPLUman::FldsStyleDUETIMESetText(pd::Field& f, std::string_view text) {
    const DueTimeEntry entry = DueTimeFromText(text, serial_combo_items(DBComboBoxDUETIME));
    // The check comes before the field is touched, so a refused time leaves the old value in
    // place. Valid input with nothing to store clears the field.
    if (!entry.valid) throw platform::Error("Invalid time");
    if (entry.stored.empty())
        f.Clear();
    else
        f.SetAsString(entry.stored);
}

void TFrmPLUman::FldsStyleRENTALDaysGetText(pd::Field& f, std::string& text, bool) {
    text = RentalDaysDisplay(f.AsString(), serial_combo_items(DBComboBoxRENTALDays));
}

void TFrmPLUman::FldsStyleRENTALDaysSetText(pd::Field& f, std::string_view text) {
    // Text that yields no number of days clears the field and raises no error, unlike an invalid
    // due time.
    if (const std::optional<double> days = RentalDaysFromText(text))
        f.SetAsFloat(*days);
    else
        f.Clear();
}

void TFrmPLUman::FldsStyleFINEMETHODGetText(pd::Field& f, std::string& text, bool) {
    text = FineMethodDisplay(static_cast<long>(f.AsInteger()), serial_combo_items(DBComboBoxFineMethod));
}

void TFrmPLUman::FldsStyleFINEMETHODSetText(pd::Field& f, std::string_view text) {
    if (const std::optional<long> method = FineMethodFromText(text, serial_combo_items(DBComboBoxFineMethod)))
        f.SetAsInteger(*method);
    else
        f.Clear();
}

} // namespace bo
