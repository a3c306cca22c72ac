// The item window's display and entry texts of coded fields, the pricing panels by type, the
// page refresh, the price-group colours and the scanner hooks of the code edits.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <cctype>
#include <cmath>
#include <string>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/shell_host.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/window_messages.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Gives '\0' for an empty text, which equals none of the letters the callers test for. The cast to
// unsigned char is needed because std::toupper is undefined for negative char values such as
// accented letters.
char first_upper(std::string_view text) {
    return text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
}

// Decides which types switch_value reads through AsFloat and store_switch writes as 1 or 0; a type
// missing here is treated as neither.
bool is_number(const pd::Field& f) {
    switch (f.DataType()) {
    case pd::FieldType::SmallInt:
    case pd::FieldType::Integer:
    case pd::FieldType::Word:
    case pd::FieldType::Float:
    case pd::FieldType::Currency:
        return true;
    default:
        return false;
    }
}

// A switch field read as true or false: a logical field, or a number not 0.
bool switch_value(const pd::Field& f) {
    // A null switch counts as off, so callers need no null test of their own.
    if (f.IsNull()) return false;
    if (f.DataType() == pd::FieldType::Boolean) return f.AsBoolean();
    if (is_number(f)) return f.AsFloat() != 0;
    return false;
}

// Writes the switch in the form the field's own type uses: a logical value, 1 or 0, or the letter
// T or F.
void store_switch(pd::Field& f, bool on) {
    if (f.DataType() == pd::FieldType::Boolean)
        f.SetAsBoolean(on);
    else if (is_number(f))
        f.SetAsInteger(on ? 1 : 0);
    else
        f.SetAsString(on ? "T" : "F");
}

std::string general(double value) {
    return platform::format_bo("%g", {value});
}

// "00120" gives "120"; a text of zeros alone gives an empty string, as the loop stops at the end
// of the text.
std::string drop_leading_zeros(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == '0')
        ++i;
    return std::string(text.substr(i));
}

// The position in this list is the value stored in the kit field, so the order must stay as it is:
// 0 is "NO" and 3 is "Order in Kits".
const char* const kKitTexts[] = {"NO", "YES-Maintain Inventory Level", "YES-Don't Maintain Inventory Level",
                                 "Order in Kits"};

} // namespace

// Two decimals are the minimum: with precision 0 or 2, 1.5 becomes "1.50", and with precision 3 it
// becomes "1.500".
std::string TFrmPLUman::FormatByPrecision(int precision, double value) {
    if (precision > 2) return platform::format_bo("%.*f", {std::int64_t{precision}, value});
    return platform::format_bo("%.2f", {value});
}

// ---- yes and no fields ----

void TFrmPLUman::Table1BTTLDEP_GetText(pd::Field& f, std::string& text, bool) {
    // Bool_Lang[1] is the word for true and Bool_Lang[0] the word for false; a null field shows
    // the false word.
    text = switch_value(f) ? setup().Bool_Lang[1] : setup().Bool_Lang[0];
}

// Compares first letters alone, ignoring case, so with "Yes" as the true word both "y" and "YES"
// switch the field on. An empty text stores false.
void TFrmPLUman::Table1BTTLDEP_SetText(pd::Field& f, std::string_view text) {
    const char yes = first_upper(setup().Bool_Lang[1]);
    store_switch(f, !text.empty() && first_upper(text) == yes);
}

void TFrmPLUman::Table1PrintLabel_GetText(pd::Field& f, std::string& text, bool display) {
    Table1BTTLDEP_GetText(f, text, display);
}

void TFrmPLUman::Table1PrintLabel_SetText(pd::Field& f, std::string_view text) {
    Table1BTTLDEP_SetText(f, text);
}

// NON_DISC holds "not discountable": its combo asks the opposite question.
void TFrmPLUman::Table1NON_DISCGetText(pd::Field& f, std::string& text, bool) {
    // The words are swapped against Table1BTTLDEP_GetText: a true field shows Bool_Lang[0], and a
    // null or false one shows Bool_Lang[1].
    text = switch_value(f) ? setup().Bool_Lang[0] : setup().Bool_Lang[1];
}

// The reverse of the display: the word Bool_Lang[0] stores true. Here the whole text must match,
// case included; any other text stores false.
void TFrmPLUman::Table1NON_DISCSetText(pd::Field& f, std::string_view text) {
    store_switch(f, text == setup().Bool_Lang[0]);
}

// ---- item points and kits ----

void TFrmPLUman::Table1ITEM_PTSGetText(pd::Field& f, std::string& text, bool) {
    // The field may be logical or numeric depending on the table. A logical one has two fixed
    // texts, a numeric one holds a position in the combo's list.
    if (f.DataType() == pd::FieldType::Boolean) {
        text = switch_value(f) ? "SINGLE" : "NONE";
        return;
    }
    // Null counts as position 0. The value is read as a float and rounded, so the same line serves
    // every numeric type.
    const auto index = f.IsNull() ? 0 : static_cast<int>(std::lround(f.AsFloat()));
    // The range test comes before the list access; a stored position the list does not have shows
    // as an empty text.
    text = index >= 0 && index < DBComboBoxP1C32->ItemCount() ? DBComboBoxP1C32->Items(index) : std::string();
}

void TFrmPLUman::Table1ITEM_PTSSetText(pd::Field& f, std::string_view text) {
    if (f.DataType() == pd::FieldType::Boolean) {
        const char c = first_upper(text);
        // "SINGLE", the text shown for true, is taken back through its S; D and T also count as
        // true. "NONE", an empty text and the rest store false.
        f.SetAsBoolean(c == 'D' || c == 'S' || c == 'T');
        return;
    }
    // The position of the text in the list; the list's selection for a text it does not hold.
    int index = DBComboBoxP1C32->IndexOf(std::string(text));
    if (index < 0) index = DBComboBoxP1C32->ItemIndex();
    // With neither a matching text nor a selection the field becomes null, which
    // Table1ITEM_PTSGetText shows as the first entry.
    if (index < 0)
        f.Clear();
    else
        f.SetAsInteger(index);
}

// Null, 0 and values outside 1 to 3 all show as "NO", so the list is not read out of bounds.
void TFrmPLUman::Table1KIT_GetText(pd::Field& f, std::string& text, bool) {
    const auto value = f.IsNull() ? 0 : static_cast<int>(std::lround(f.AsFloat()));
    text = value >= 1 && value <= 3 ? kKitTexts[value] : kKitTexts[0];
}

void TFrmPLUman::Table1KIT_SetText(pd::Field& f, std::string_view text) {
    // A pick in the kit combo stores its position.
    const int picked = DBComboBox5->ItemIndex();
    // The selection counts only when its text is the one being stored; otherwise it may belong to
    // an earlier pick and the text itself decides below.
    if (picked >= 0 && DBComboBox5->Items(picked) == text) {
        f.SetAsInteger(picked);
        return;
    }
    const char c = first_upper(text);
    // Stays -1 when nothing below recognises the text; Table1KIT_GetText shows that value as "NO".
    int value = -1;
    // Typed texts go by first letter. Only "Order in Kits" can match in the final loop, since the
    // other entries begin with N or Y and are taken before it; it stores 3.
    if (text.empty() || c == 'N')
        value = 0;
    else if (c == 'Y' || c == 'M')
        value = 1;
    else if (c == 'D')
        value = 2;
    else
        for (int i = 0; i < 4; ++i)
            if (text == kKitTexts[i]) value = i;
    f.SetAsInteger(value);
}

// ---- numbers ----

void TFrmPLUman::Table1DOLLARGetText(pd::Field& f, std::string& text, bool) {
    // For a null field the text is left as the caller passed it; most of the number displays below
    // do the same.
    if (f.IsNull()) return;
    text = flags_.TwoDecimalPlacesImplied ? platform::format_bo("%f", {f.AsFloat()})
                                          : platform::format_bo("%.4f", {f.AsFloat()});
}

void TFrmPLUman::Table1PRICEGetText(pd::Field& f, std::string& text, bool) {
    if (!f.IsNull()) text = FormatByPrecision(options_.PricePrecision, f.AsFloat());
}

void TFrmPLUman::Table1COSTGetText(pd::Field& f, std::string& text, bool) {
    if (!f.IsNull()) text = FormatByPrecision(options_.CostPrecision, f.AsFloat());
}

// The factor follows the price precision; it has no setting of its own here.
void TFrmPLUman::Table1AltFactorGetText(pd::Field& f, std::string& text, bool) {
    if (!f.IsNull()) text = FormatByPrecision(options_.PricePrecision, f.AsFloat());
}

void TFrmPLUman::Table12DecimalGetText(pd::Field& f, std::string& text, bool) {
    if (!f.IsNull()) text = platform::format_bo("%.2f", {f.AsFloat()});
}

void TFrmPLUman::Table1DISC_PERCGetText(pd::Field& f, std::string& text, bool) {
    // Unlike its neighbours this one writes a text for null too: "0.0".
    text = platform::format_bo("%.1f", {f.IsNull() ? 0.0 : f.AsFloat()});
}

void TFrmPLUman::Table1RESERVEQTYGetText(pd::Field& f, std::string& text, bool) {
    // Rounds in the display only; the field keeps its decimals.
    if (!f.IsNull()) text = platform::format_bo("%.0f", {f.AsFloat()});
}

void TFrmPLUman::Table1OH_QTYGetText(pd::Field& f, std::string& text, bool) {
    if (!f.IsNull()) text = general(f.AsFloat());
}

// Besides its own text this display keeps LabelAvailable up to date, so the label changes whenever
// the field is drawn. With 10 on hand and 3 allocated it shows 7.
void TFrmPLUman::Table1ALLOC_QTYGetText(pd::Field& f, std::string& text, bool) {
    const double alloc = f.IsNull() ? 0.0 : f.AsFloat();
    if (!f.IsNull()) text = general(alloc);
    // Read from the same dataset, so both quantities come from the same current record. A missing
    // or null OH_QTY counts as 0, which can make the available figure negative.
    const pd::Field* on_hand = f.dataset().FindField("OH_QTY");
    const double oh = on_hand && !on_hand->IsNull() ? on_hand->AsFloat() : 0.0;
    LabelAvailable->setText(QString::fromStdString(general(oh - alloc) + " "));
}

// ---- size, colour and width ----

namespace {
// The listed codes are trimmed here but the code looked for is not, so callers pass it trimmed.
// The first match wins, and an unknown code is returned itself so that the user still sees what is
// stored.
std::string look_up_code(const TFrmPLUman::CodeList& list, const std::string& code) {
    for (const auto& [c, desc] : list)
        if (platform::trim(c) == code) return desc;
    return code;
}
} // namespace

void TFrmPLUman::Table1COMPCODE00_GetText(pd::Field& f, std::string& text, bool) {
    const std::string code = platform::trim(f.AsString());
    // Without a size code the plain SIZE field is shown instead; if the table has no such field,
    // the text stays as passed.
    if (code.empty()) {
        if (const pd::Field* size = f.dataset().FindField("SIZE")) text = size->AsString();
        return;
    }
    text = look_up_code(size_list_, code);
}

void TFrmPLUman::Table1COMPCODE01_GetText(pd::Field& f, std::string& text, bool) {
    text = look_up_code(colour_list_, platform::trim(f.AsString()));
}

void TFrmPLUman::Table1COMPCODE02_GetText(pd::Field& f, std::string& text, bool) {
    text = look_up_code(width_list_, platform::trim(f.AsString()));
}

// ---- WIC ----

void TFrmPLUman::WicGetText(pd::Field& f, std::string& text, bool) {
    // Both entries must be there, as position 1 is read for true; with a shorter list the text
    // stays as passed.
    if (dbcmbxWicEligible->ItemCount() < 2) return;
    text = dbcmbxWicEligible->Items(switch_value(f) ? 1 : 0);
}

// Position 0 stores false and later positions store true. A text the list does not hold clears the
// field, which is then displayed like false.
void TFrmPLUman::WicSetText(pd::Field& f, std::string_view text) {
    const int index = dbcmbxWicEligible->IndexOf(std::string(text));
    if (index < 0)
        f.Clear();
    else
        store_switch(f, index >= 1);
}

// ---- code entry ----

void TFrmPLUman::Table1LeadZerosSetText(pd::Field& f, std::string_view text) {
    // A null CODE is what marks the record as new, so this test has to run before the code is
    // stored at the end. Later edits of the code skip the block and keep the recorded changes.
    if (platform::upper_text(f.FieldName()) == "CODE" && !text.empty() && f.IsNull()) {
        // The first code of a new record: what was recorded so far is dropped.
        change_lists_.Clear();
        // Defaults for the new record: discountable, and type 0. Either field may be absent from
        // the table.
        if (pd::Field* discable = f.dataset().FindField("DISCABLE")) store_switch(*discable, true);
        if (pd::Field* type = f.dataset().FindField("TYPE")) type->SetAsInteger(0);
    }
    Table1AltNumbersSetText(f, text);
}

void TFrmPLUman::Table1AltNumbersSetText(pd::Field& f, std::string_view text) {
    // When leading zeros are not kept, "0042" is stored as "42"; otherwise the text goes in
    // unchanged.
    if (!leading_zeros_ && !text.empty() && text.front() == '0')
        f.SetAsString(drop_leading_zeros(text));
    else
        f.SetAsString(text);
}

// ---- pricing panels ----

void TFrmPLUman::DBComboBoxP1E21Change() {
    const int selected = DBComboBoxP1E21->ItemIndex();
    const bool head_office = setup().SysHeadOffice;
    // The combo can be bound to different fields; whether it is bound to VD_GROUP decides the fate
    // of GroupBox4b below. A combo that is no DataControl counts as not bound.
    const auto* volume_combo = dynamic_cast<const pu::DataControl*>(Grp4DBComboBox1);
    const bool volume_bound = volume_combo && volume_combo->DataField() == "VD_GROUP";
    // Puts the panel back at its stepwise place first, because the scale and default cases move it
    // to x 701 and it would otherwise stay there after a change to stepwise.
    GroupBoxP2L4->move(260, 2);
    // Showing a panel also enables it, while hiding leaves its enabled state alone.
    auto show = [](QWidget* w, bool on) {
        w->setVisible(on);
        if (on) w->setEnabled(true);
    };
    switch (selected) {
    case 2: // split
        show(GroupBoxP2L1, false);
        show(GroupBoxP2L2, true);
        show(GroupBoxP2L3, false);
        show(GroupBoxP2L4, false);
        show(GroupBox4, false);
        show(GroupBox4b, false);
        DBGrid2->setVisible(false);
        break;
    case 3:
    case 4: { // stepwise
        show(GroupBoxP2L1, false);
        show(GroupBoxP2L2, false);
        show(GroupBoxP2L3, false);
        show(GroupBoxP2L4, true);
        // The calculation type is an optional field of the item table. With it the step grid gets
        // a fourth column for the rate; the count is set first so that column 3 exists before its
        // width and heading are set.
        const bool calc = HasItemField("CALC_TYPE");
        PanelCalcType->setVisible(calc);
        if (calc) {
            StringGridStep->setColumnCount(4);
            StringGridStep->setColumnWidth(3, 55);
            StringGridStep->SetCells(3, 0, texts_.Rate);
        } else {
            StringGridStep->setColumnCount(3);
        }
        show(GroupBox4, false);
        show(GroupBox4b, false);
        DBGrid2->setVisible(false);
        break;
    }
    case 6: // scale
        show(GroupBoxP2L1, false);
        show(GroupBoxP2L2, false);
        show(GroupBoxP2L4, true);
        GroupBoxP2L4->move(701, 0);
        show(GroupBox4, true);
        show(GroupBoxP2L3, true);
        // Places the panel directly under GroupBox4: a box at y 10 with height 90 puts it at y
        // 100.
        GroupBoxP2L3->move(GroupBox4->x(), GroupBox4->y() + GroupBox4->height());
        DBGrid2->setVisible(false);
        if (volume_bound) GroupBox4b->setVisible(false);
        break;
    // Also reached when nothing is selected, as the index is then negative.
    default: // normal, mix and match, normal with prompt, none
        show(GroupBoxP2L1, false);
        show(GroupBoxP2L2, false);
        show(GroupBoxP2L3, false);
        show(GroupBoxP2L4, true);
        GroupBoxP2L4->move(701, 0);
        show(GroupBox4, true);
        show(GroupBox4b, volume_bound);
        DBGrid2->setVisible(head_office);
        for (const char* name : {"SENDSCALE", "PRINT_MESS"}) {
            // Looked up only while the table is open; a missing field or one that holds a value
            // leaves its box alone, and a null one shows as unticked.
            const pd::Field* f = Table1 && Table1->Active() ? Table1->FindField(name) : nullptr;
            if (!f || !f->IsNull()) continue;
            if (auto* box = findChild<QCheckBox*>(std::string(name) == "SENDSCALE" ? "dbchkbxSendScale"
                                                                                   : "dbchkbxPrintMess"))
                box->setChecked(false);
        }
        break;
    }
    // isVisibleTo asks whether the panel would show if the window did; isVisible would be false
    // while the window or page is still hidden. It must follow the switch, which sets the panel's
    // state.
    GroupBoxLabelP2L3->setVisible(GroupBoxP2L3->isVisibleTo(this));
    // The scale group belongs to type 0 and needs a table that has the SENDSCALE field.
    const bool scale_group = selected == 0 && HasItemField("SENDSCALE");
    GroupBoxScale->setVisible(scale_group);
    if (scale_group) GroupBoxScale->setEnabled(true);
}

// ---- page refresh ----

void TFrmPLUman::PageControl1Change() {
    // Refreshes just the page now in front, so the others are brought up to date when the user
    // turns to them.
    QWidget* shown = PageControl1->currentWidget();
    const int parent_width = PageControl1->parentWidget() ? PageControl1->parentWidget()->width() : 0;
    // The width kept by pages that set none of their own, such as the pictures and kit details.
    int width = 797;
    if (shown == TabSheet(1)) {
        width = parent_width - 5;
        RefreshOrderFigures();
    } else if (shown == SummarySheet) {
        width = parent_width - 5;
        // Each history refresh on this page comes straight after a refresh of the store line
        // quantities, as on the monthly sales page.
        RefreshStoreLineQuantities();
        RefreshMonthlyHistory();
        RefreshStoreLineQuantities();
        RefreshWeeklyHistory();
        const MainIniOptions& main = services().Options();
        if (main.SalesData && main.ShowGrid) RefreshSummaryGrids();
    } else if (shown == TabSheet(2)) {
        width = parent_width - 5;
        RefreshInventoryGrid();
    } else if (shown == MonthlySalesSheet()) {
        RefreshStoreLineQuantities();
        RefreshMonthlyHistory();
    } else if (shown == ImageSheet()) {
        if (HasItemField("IMAGE")) RefreshPictures();
    } else if (shown == KitDetailsSheet()) {
        RefreshKitLines();
    } else if (shown == NotesSheet) {
        width = parent_width - 5;
        RefreshItemNote();
    } else if (shown == IngredientsSheet) {
        width = parent_width - 5;
        RefreshIngredients();
    } else if (shown == TabSheet5()) {
        // The page needs 850 only when the zone table has both optional columns; with one of them
        // missing, or the table closed, 797 is enough.
        const bool wide = TablePLUZONE->Active() && TablePLUZONE->FindField("disc_perc") &&
                          TablePLUZONE->FindField("actualcost");
        width = wide ? 850 : 797;
    } else if (shown == TabSheet(3)) {
        width = parent_width - 5;
        RefreshStepwisePricing();
    } else if (shown == BrantelSheet) {
        width = parent_width - 5;
    }
    // Only the width depends on the page; the height is carried over.
    PageControl1->resize(width, PageControl1->height());
    if (QWidget* history = findChild<QWidget*>("dbgPriceChg"))
        history->setVisible(options_.PriceChangeHistory);
    if (QWidget* caption = findChild<QWidget*>("lblPriceChangeHistory"))
        caption->setVisible(options_.PriceChangeHistory);
}

// ---- price-group label ----

bool TFrmPLUman::IsPriceGroupActiveToday(const std::string& group) {
    // Scans MIXMATCH.DBF for the group and tells whether today lies within its dates. It borrows
    // the shared TempTable, so whatever a caller had open there is closed.
    try {
        TOrvantaTable& work = *TempTable;
        // The table is closed before its database, name and index are changed. This also closes
        // what an earlier call left open when it ended in an exception.
        if (work.Active()) work.Close();
        work.SetDatabaseName(setup().DataDir);
        work.SetTableName("MIXMATCH.DBF");
        work.SetIndexName("CODE");
        if (!platform::fs::file_exists(platform::fs::join(setup().DataDir, "MIXMATCH.DBF"))) return false;
        work.Open();
        bool active = false;
        // Whole days are compared: floor drops the time, so at 45000.75 today is 45000 and a group
        // ending on day 45000 is still active.
        const double today = std::floor(env_.clock->now());
        for (work.First(); !work.Eof(); work.Next()) {
            const pd::Field* code = work.FindField("CODE");
            if (!code || platform::trim(code->AsString()) != group) continue;
            const pd::Field* start = work.FindField("STARTDATE");
            const pd::Field* end = work.FindField("ENDDATE");
            // Both dates must be present and filled in; an open-ended group counts as not active.
            // The first and last day are included.
            active = start && end && !start->IsNull() && !end->IsNull() &&
                     std::floor(start->AsDateTime()) <= today && today <= std::floor(end->AsDateTime());
            // The first record with this code decides, even when it is not active.
            break;
        }
        work.Close();
        return active;
    } catch (const std::exception&) {
        // A table that cannot be opened or read counts as an inactive group, so the colouring of
        // the label does not stop the window.
        return false;
    }
}

void TFrmPLUman::ShowPriceGroupState() {
    if (!LabelPriceGroup || !Table1 || !Table1->Active()) return;
    const pd::Field* group = Table1->FindField("GROUP");
    const std::string code = group ? platform::trim(group->AsString()) : std::string();
    QPalette p = LabelPriceGroup->palette();
    // Empty and "0" both mean no group: the label takes the plain button colour and the table is
    // not searched. Any other code is green when active today and dark red when not, with white
    // text.
    if (code.empty() || code == "0") {
        p.setColor(QPalette::Window, p.color(QPalette::Button));
        p.setColor(QPalette::WindowText, Qt::black);
    } else {
        p.setColor(QPalette::Window, IsPriceGroupActiveToday(code) ? QColor(Qt::green) : QColor(Qt::darkRed));
        p.setColor(QPalette::WindowText, Qt::white);
    }
    // The palette changed above is a copy, so the colours take effect only once it is set back.
    LabelPriceGroup->setPalette(p);
}

// ---- scanner hooks ----

void TFrmPLUman::ReadScannerPresent() {
    // Starts from no scanner, so a missing file leaves the hooks switched off. The name has no
    // folder and is therefore sought in the current directory.
    scanner_present_ = false;
    if (!platform::fs::file_exists("Terminal.sys")) return;
    const shared::TTermTag term("", "Terminal.sys");
    // A reader port other than 0 means a scanner is set up; Edit2Enter and Edit2Exit do nothing
    // without one.
    scanner_present_ = term.readbc_reader_port() != 0;
}

void TFrmPLUman::InstallScannerHooks() {
    // Emptied first so that a second call adds no edit twice; eventFilter goes through the whole
    // list and would report a doubled edit's focus twice.
    scanner_edits_.clear();
    scanner_edits_.push_back(DBEditP1E1);
    scanner_edits_.push_back(DBEditP1E1b);
    for (pu::DBEdit* e : DBEditP1PLU_NUM)
        scanner_edits_.push_back(e);
    scanner_edits_.push_back(Edit2);
    // The window's application-wide event filter sees their focus changes.
}

// Points the scanner at the edit that gained the focus. If the shell has a message window it is
// told by message; otherwise the scanner is driven directly.
void TFrmPLUman::Edit2Enter(QWidget* c) {
    if (!scanner_present_ || !Shell || !qobject_cast<QLineEdit*>(c)) return;
    if (QObject* window = Shell->ScannerMessageWindow()) {
        // The widget's address travels as the message parameter. sendEvent delivers before it
        // returns, so the event can live on the stack.
        pu::WindowMessageEvent message(pu::WM_SCAN_FOCUS_ENTERED, reinterpret_cast<qintptr>(c));
        QCoreApplication::sendEvent(window, &message);
    } else {
        if (!Shell->ScannerRunning()) Shell->StartScanner();
        // Asked again because the start just above may not have succeeded.
        if (Shell->ScannerRunning()) Shell->SetScannerPasteTarget(c);
    }
    // Handles waiting events at once, so other handlers, further focus changes among them, can run
    // before this method returns.
    QCoreApplication::processEvents();
}

// The counterpart of Edit2Enter over the same two routes. It starts no scanner, and it takes the
// paste target away so that later scans do not land in the edit just left.
void TFrmPLUman::Edit2Exit(QWidget*) {
    if (!scanner_present_ || !Shell) return;
    if (QObject* window = Shell->ScannerMessageWindow()) {
        pu::WindowMessageEvent message(pu::WM_SCAN_FOCUS_LEFT);
        QCoreApplication::sendEvent(window, &message);
    } else if (Shell->ScannerRunning()) {
        Shell->SetScannerPasteTarget(nullptr);
    }
    QCoreApplication::processEvents();
}

// Reports the focused edit again when the window comes to the front, since the scanner was
// released by FormDeactivate. If the focus is on some other widget, nothing happens.
void TFrmPLUman::FormActivate() {
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* w : scanner_edits_)
        if (w == focused) Edit2Enter(w);
}

void TFrmPLUman::FormDeactivate() {
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* w : scanner_edits_)
        if (w == focused) Edit2Exit(w);
}

// Turns focus changes of the listed edits and activation of this window into scanner calls. It
// only observes: every event goes on to the base class, whose answer is returned.
bool TFrmPLUman::eventFilter(QObject* watched, QEvent* event) {
    for (QWidget* w : scanner_edits_) {
        if (watched != w) continue;
        if (event->type() == QEvent::FocusIn) Edit2Enter(w);
        if (event->type() == QEvent::FocusOut) Edit2Exit(w);
    }
    if (watched == this && event->type() == QEvent::WindowActivate) FormActivate();
    if (watched == this && event->type() == QEvent::WindowDeactivate) FormDeactivate();
    return MaintenanceForm::eventFilter(watched, event);
}

} // namespace bo
