// The item window's language texts: the captions of I_PLUMAN.<language> (valid from 2318
// bytes) and of the standard texts, the window's own texts and lists taken from them, the
// unit markers beside the prices, the vendor groups by installation, the status and Keep
// Package texts, and the captioned controls those texts address.
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/lang_records.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "shared/settings/holders.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// How a language text reaches a control. NonEmpty puts it as it is, Colon puts it with ":"
// appended, and Length puts it only when TOrvantaUtils::isValidCaptionLength accepts it. Under
// each rule an empty text leaves the caption alone.
enum class Rule { NonEmpty, Colon, Length };

// The captioned controls the texts address, made when the window has none of that name:
// page ('1'..'9' TabSheets, 'S' Summary, 'B' Brantel, 'L' product list, 'Q' quick add) or a
// parent control's name, kind, name, caption, the control a label belongs to, and the field
// an edit shows.
enum class Make { Label, Group, Panel, Edit, Button };
// One row is one control to make. The pointers refer to string literals, so the rows own nothing,
// and a row that stops after the caption has neither buddy nor field.
struct CaptionControl {
    const char* parent;
    // Selects the widget class made in build_caption_controls. Group and Panel also get a vertical
    // layout at once, so that later rows can name them as parent.
    Make kind;
    const char* name;
    // Null for the edits and the panel, where it is read as an empty string. Button rows hand this
    // pointer on directly, so each of them carries a caption.
    const char* caption;
    // Name of the control the label belongs to. It may stand later in the table, because buddies
    // are linked in a second pass after the controls are made.
    const char* buddy = nullptr;
    const char* field = nullptr;
};

// Row order matters: a container must stand before the rows that name it as parent, as
// GroupBoxP1E12 does before LabelP1E12b. A row whose parent is not found is skipped silently.
// GroupBox4 has no row of its own, so its labels are made only when the window already holds it.
// Within one parent, the row order is also the order in which the controls enter its layout.
const CaptionControl kCaptionControls[] = {
    {"1", Make::Group, "GroupBoxP1E12", "Vendor 1"},
    {"GroupBoxP1E12", Make::Label, "LabelP1E12b", "Code:", "DBEditP1E12b"},
    {"GroupBoxP1E12", Make::Edit, "DBEditP1E12b", nullptr, nullptr, "VENDCODE1"},
    {"1", Make::Group, "GroupBoxP1E13", "Vendor 1"},
    {"GroupBoxP1E13", Make::Label, "LabelP1E13b", "Code:", "DBEditP1E13b"},
    {"GroupBoxP1E13", Make::Edit, "DBEditP1E13b", nullptr, nullptr, "VENDCODE2"},
    {"1", Make::Group, "GroupBoxP1E14", "Vendor 1"},
    {"GroupBoxP1E14", Make::Label, "LabelP1E14b", "Code:", "DBEditP1E14b"},
    {"GroupBoxP1E14", Make::Edit, "DBEditP1E14b", nullptr, nullptr, "VENDCODE3"},
    {"1", Make::Panel, "GroupBoxP1E15", nullptr},
    {"1", Make::Label, "LabelDBEditP1E29", "Unit Freight Cost:"},
    {"1", Make::Label, "Label33", "Available:"},
    {"1", Make::Label, "lblQtyOnOrder", "On Order:"},
    {"1", Make::Label, "lblQtyBackOrder", "Back Order:"},
    {"1", Make::Label, "lblReserveQty", "Reserve:"},
    {"1", Make::Label, "LabelDBEdit2", "Size:"},
    {"1", Make::Label, "LabelDBEdit5", "Colour:"},
    {"1", Make::Label, "LabelDBEdit6", "Width:"},
    {"1", Make::Button, "ButtonPO", "Order Info"},
    {"2", Make::Group, "GroupBoxP2E12", "Vendor 1"},
    {"GroupBoxP2E12", Make::Edit, "DBEditP2E12b", nullptr, nullptr, "VENDOR"},
    {"2", Make::Group, "GroupBoxp2E13", "Vendor 2"},
    {"GroupBoxp2E13", Make::Edit, "DBEditP2E13b", nullptr, nullptr, "VENDOR_2"},
    {"2", Make::Group, "GroupBoxP2E14", "Vendor 3"},
    {"GroupBoxP2E14", Make::Edit, "DBEditP2E14b", nullptr, nullptr, "VENDOR_3"},
    {"2", Make::Label, "Label52", "Case Description:", "DBComboBoxP2E7E"},
    {"2", Make::Label, "LabelP2L5", "Enforced? (y/n):"},
    {"2", Make::Label, "LabelP2L6", "Tare Method:", "DBComboBoxP2E6"},
    {"2", Make::Label, "LabelP2L7", "Tare Table #:", "DBComboBoxP2E7"},
    {"2", Make::Label, "lblCostDiscount", "% Discount:"},
    {"2", Make::Label, "lblActualCost", "Actual Cost:"},
    {"3", Make::Group, "GroupBox3", "Pricing"},
    {"GroupBox4", Make::Label, "LabelGrp4E2", "Calc Marg %", "EditGrp4E2"},
    {"GroupBox4", Make::Label, "LabelGrp4E3", "Cost Inc. Tax"},
    {"GroupBox4", Make::Label, "LabelGrp4E4", "Cost Inc Bttl Dep"},
    {"GroupBox4", Make::Label, "LabelGrp4E5", "Suggest'd Price:", "EditGrp4E5"},
    {"7", Make::Label, "Label27", "This Week Last Year"},
    {"8", Make::Button, "Button1", "Resize"},
    {"8", Make::Button, "Button2", "Delete"},
    {"9", Make::Label, "Label61", "Description:"},
    {"9", Make::Button, "Button3", "Remove Item"},
    {"9", Make::Button, "Button4", "Add Item"},
    {"L", Make::Label, "Label80", "Description:"},
    {"Q", Make::Label, "Label71", "Description:"},
    {"S", Make::Label, "Label63", "Department:", "SheetVerdellDept"},
    {"S", Make::Label, "Label64", "Vendor:", "SheetVerdellVendor"},
    {"S", Make::Label, "Label83", "Vendor Code:"},
    {"S", Make::Label, "Label65", "Category:", "SheetVerdellCategory"},
    {"S", Make::Label, "Label66", "Sub-Department:", "SheetVerdellSubDept"},
    {"S", Make::Label, "Label67", "2nd Description:"},
    {"S", Make::Label, "Label68", "List Cost:"},
    {"S", Make::Label, "Label69", "Current Cost:"},
    {"S", Make::Label, "Label70", "Selling Price:"},
    {"S", Make::Label, "lblSalePrice", "Sale Price:"},
    {"S", Make::Label, "Label72", "Sale Start Date:"},
    {"S", Make::Label, "Label73", "Discount %:"},
    {"S", Make::Label, "Label74", "Margin %:"},
    {"S", Make::Label, "Label75", "Markup %:"},
    {"S", Make::Label, "Label76", "Discount %:"},
    {"S", Make::Label, "Label77", "Sale End Date:"},
    {"S", Make::Label, "Label86", "Description:"},
    {"B", Make::Label, "Label113", "Product Condition:", "dbcmbxNew_Used"},
    {"B", Make::Label, "Label114", "Send To Website:", "dbchkbxWebsite"},
    {"B", Make::Label, "Label115", "Display If Out of Stock:", "dbchkbxSEND_OOS"},
    {"B", Make::Label, "Label116", "Special Order Item:", "dbchkbxSo_Item"},
    {"B", Make::Label, "Label127", "Clearance:", "dbchkbxClearance"},
    {"B", Make::Label, "Label128", "Classification:", "dbcmbxClassify"},
    {"B", Make::Label, "Label123", "Weight:", "dbedBrantelWeight"},
    {"B", Make::Label, "Label124", "Length:", "dbedBrantelLength"},
    {"B", Make::Label, "Label125", "Width:", "dbedBrantelWidth"},
    {"B", Make::Label, "Label126", "Height:", "dbedBrantelHeight"},
    {"B", Make::Group, "GroupBox15", "Related Products"},
    {"B", Make::Group, "GroupBox1", "Specifications"},
    {"B", Make::Group, "gbxAlternateUomPricing", "Alternate UOM Pricing"},
    {"gbxAlternateUomPricing", Make::Label, "Label84", "Sales Unit Size:"},
    {"gbxAlternateUomPricing", Make::Label, "Label85", "Auto Calc Factor:", "dbedAltFactor"},
    {"gbxAlternateUomPricing", Make::Label, "Label130", "Alternate Price:"},
    {"gbxAlternateUomPricing", Make::Label, "Label131", "Alternate UOM:", "dbedAltUomDesc"},
    {"B", Make::Group, "gbxProductStatusType", "Status Type"},
};

// The texts applied when the item texts are valid: control, text offset, rule.
struct ItemText {
    // Looked up with control() at the time of applying. A name that finds nothing gives null,
    // which apply_rule ignores, so a row for an absent control does no harm.
    const char* name;
    // Byte position handed to record_text_at. It has to agree with the layout of the language
    // record, and it says nothing about the length of the text.
    std::size_t offset;
    Rule rule;
};

// Several controls may share one offset: 1573 captions both GroupBoxP1E12 and GroupBoxP2E12. The
// rule belongs to the control, not to the text: offset 1974 goes to LabelDBEdit5 with a colon and
// to lblgbxColor without one. When an offset changes, search for its other uses here, in
// kCommonTexts and in apply_item_texts.
const ItemText kItemTexts[] = {
    {"Label1", 31, Rule::Length},
    {"GroupBoxP2L1", 175, Rule::NonEmpty},
    {"GroupBoxP2L2", 217, Rule::NonEmpty},
    {"GroupBoxP2L4", 291, Rule::NonEmpty},
    {"GroupBoxP2L3", 985, Rule::NonEmpty},
    {"LabelP2L5", 1011, Rule::Colon},
    {"LabelP2L6", 1027, Rule::Colon},
    {"LabelP2L7", 1043, Rule::Colon},
    {"LabelDBEdit2", 1942, Rule::Colon},
    {"LabelDBEdit5", 1974, Rule::Colon},
    {"LabelDBEdit6", 1958, Rule::Colon},
    {"LabelP1E12b", 1141, Rule::Colon},
    {"LabelP1E13b", 1141, Rule::Colon},
    {"LabelP1E14b", 1141, Rule::Colon},
    {"TabSheet1", 1339, Rule::NonEmpty},
    {"TabSheet2", 1448, Rule::NonEmpty},
    {"LabelDBEditP1E29", 2016, Rule::Colon},
    {"GroupBoxP1E12", 1573, Rule::NonEmpty},
    {"GroupBoxP2E12", 1573, Rule::NonEmpty},
    {"GroupBoxP1E13", 1589, Rule::NonEmpty},
    {"GroupBoxp2E13", 1589, Rule::NonEmpty},
    {"GroupBoxP1E14", 1605, Rule::NonEmpty},
    {"GroupBoxP2E14", 1605, Rule::NonEmpty},
    {"TabSheet3", 1621, Rule::NonEmpty},
    {"GroupBox3", 1634, Rule::NonEmpty},
    {"EditGrp4CB1A", 57, Rule::NonEmpty},
    {"EditGrp4CB1B", 1650, Rule::NonEmpty},
    {"EditGrp4CB1C", 2042, Rule::NonEmpty},
    {"TabSheet4", 1666, Rule::NonEmpty},
    {"GroupBox4", 1679, Rule::NonEmpty},
    {"LabelGrp4E2", 1721, Rule::Colon},
    {"LabelGrp4E4", 1753, Rule::Colon},
    {"LabelGrp4E5", 1769, Rule::Colon},
    {"TabSheet10", 2566, Rule::NonEmpty},
    {"ButtonPO", 2359, Rule::NonEmpty},
    {"Button6", 2550, Rule::NonEmpty},
    {"Button7", 2412, Rule::NonEmpty},
    {"Label33", 2100, Rule::Colon},
    {"Button5", 2444, Rule::NonEmpty},
    {"GroupBox5", 2216, Rule::NonEmpty},
    {"GroupBox4b", 3414, Rule::NonEmpty},
    {"TabSheet8", 2253, Rule::NonEmpty},
    {"Button1", 2486, Rule::NonEmpty},
    {"TabSheet9", 2269, Rule::NonEmpty},
    {"Button3", 2470, Rule::NonEmpty},
    {"Button4", 3521, Rule::NonEmpty},
    {"TabSheet11", 2582, Rule::NonEmpty},
    {"GroupBox6", 2137, Rule::NonEmpty},
    {"TabSheet12", 2598, Rule::NonEmpty},
    {"BitBtn2", 3218, Rule::NonEmpty},
    {"BitBtn3", 3207, Rule::NonEmpty},
    {"RadioButton1", 2343, Rule::NonEmpty},
    {"RadioButton2", 2428, Rule::NonEmpty},
    {"ButtonGrp4E5", 3583, Rule::NonEmpty},
    {"lblCostDiscount", 3897, Rule::NonEmpty},
    {"lblActualCost", 3917, Rule::NonEmpty},
    {"lblPrintLabel", 3937, Rule::NonEmpty},
    {"lblgbxName", 3797, Rule::NonEmpty},
    {"lblgbxModel", 3817, Rule::NonEmpty},
    {"lblgbxSize", 1509, Rule::NonEmpty},
    {"lblgbxColor", 1974, Rule::NonEmpty},
    {"Label80", 92, Rule::Length},
    {"Label71", 92, Rule::Length},
    {"Label61", 92, Rule::Length},
    {"lblKeep_Pack", 3987, Rule::Length},
};

// The texts applied in every case that come from the item texts.
const ItemText kCommonTexts[] = {
    {"lblQtyOnOrder", 3757, Rule::Length},
    {"lblQtyBackOrder", 3777, Rule::Length},
    {"lblReserveQty", 3837, Rule::Length},
    {"Label63", 44, Rule::Length},
    {"Label64", 1573, Rule::Length},
    {"Label83", 1141, Rule::Length},
    {"Label65", 1102, Rule::Length},
    {"Label66", 1352, Rule::Length},
    {"Label67", 92, Rule::Length},
    {"Label68", 57, Rule::Length},
    {"Label69", 4007, Rule::Length},
    {"Label70", 159, Rule::Length},
    {"lblSalePrice", 4037, Rule::Length},
    {"Label72", 4067, Rule::Length},
    {"Label73", 2179, Rule::Length},
    {"Label74", 4127, Rule::Length},
    {"Label75", 4157, Rule::Length},
    {"Label76", 2179, Rule::Length},
    {"Label77", 4097, Rule::Length},
    {"Label78", 4217, Rule::Length},
    {"Label79", 4247, Rule::Length},
    {"Label82", 4187, Rule::Length},
    {"lblSalesHistory", 4277, Rule::Length},
    {"Label86", 92, Rule::Length},
    {"gbxAlternateUomPricing", 4307, Rule::Length},
    {"Label84", 4337, Rule::Length},
    {"Label85", 4367, Rule::Length},
    {"Label130", 4397, Rule::Length},
    {"Label131", 4427, Rule::Length},
    {"gbxProductStatusType", 1830, Rule::Length},
    {"dbchkbxNpc", 3857, Rule::Length},
    {"dbchkbxDiscont", 3877, Rule::Length},
    {"dbchkbxManual_Ord", 3046, Rule::Length},
    {"bbtnProductFilter", 4457, Rule::Length},
};

// The texts applied in every case that come from the standard texts.
using StandardText = std::string (shared::TI_Standardlangtype::*)() const;
// The second member is a pointer to a reading method, not a text, so the table can be constant and
// the text is read from the loaded language record when apply_common_texts calls it.
const std::pair<const char*, StandardText> kStandardTexts[] = {
    {"Label10", &shared::TI_Standardlangtype::active_search},
    {"Label9", &shared::TI_Standardlangtype::active_index},
    {"Label113", &shared::TI_Standardlangtype::Product_Condition},
    {"Label114", &shared::TI_Standardlangtype::Send_To_Website},
    {"Label115", &shared::TI_Standardlangtype::Display_out_of_stock},
    {"Label116", &shared::TI_Standardlangtype::Special_order_item},
    {"Label127", &shared::TI_Standardlangtype::Clearance},
    {"Label128", &shared::TI_Standardlangtype::Classification},
    {"Label123", &shared::TI_Standardlangtype::Weight},
    {"Label124", &shared::TI_Standardlangtype::Length},
    {"Label125", &shared::TI_Standardlangtype::Width},
    {"Label126", &shared::TI_Standardlangtype::Height},
    {"Label129", &shared::TI_Standardlangtype::Caliber},
    {"GroupBox15", &shared::TI_Standardlangtype::Related_Products},
    {"GroupBox1", &shared::TI_Standardlangtype::Specifications},
};

// The caption of a control: what TOrvantaUtils::SetCaption sets, and for a plain panel the
// unnamed label that shows its caption.
void put_caption(QWidget* control, const std::string& text) {
    // Callers may pass the result of control() unchecked, as the page 7 fallback does with
    // Label27.
    if (!control) return;
    // Compares the exact meta object, so QLabel, QGroupBox and other Qt subclasses do not count as
    // plain. qobject_cast could not tell them apart, since it also accepts derived classes.
    const bool plain = control->metaObject() == &QWidget::staticMetaObject;
    // QTabWidget keeps its pages in an inner stacked widget, so a page's tab widget is its
    // grandparent, not its parent.
    auto* tabs = control->parentWidget() ? qobject_cast<QTabWidget*>(control->parentWidget()->parentWidget())
                                         : nullptr;
    // A tab page is often a plain QWidget too, but its caption is the tab text, so it must pass on
    // to SetCaption instead of being searched for a label.
    if (plain && !tabs) {
        // Only direct children are looked at and the first unnamed label wins. Named labels are
        // skipped because they are controls with texts of their own. A panel without an unnamed
        // label stays unchanged.
        for (QObject* child : control->children())
            if (auto* label = qobject_cast<QLabel*>(child); label && label->objectName().isEmpty()) {
                label->setText(QString::fromStdString(text));
                return;
            }
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(QString::fromStdString(text)); // any length, the rule decides
        return;
    }
    // Everything left over arrives here, tab pages and group boxes among them.
    TOrvantaUtils::SetCaption(control, text);
}

// Applies `text` to the control by the rule; an empty text leaves the caption.
void apply_rule(QWidget* control, const std::string& text, Rule rule) {
    // The empty check must come before the colon is added; otherwise a missing text would replace
    // a usable caption with a lone ":".
    if (!control || text.empty()) return;
    switch (rule) {
    case Rule::NonEmpty:
        put_caption(control, text);
        break;
    case Rule::Colon:
        put_caption(control, text + ":");
        break;
    case Rule::Length:
        // A text that fails the check is dropped whole, not shortened, and the control keeps the
        // caption it had.
        if (TOrvantaUtils::isValidCaptionLength(text)) put_caption(control, text);
        break;
    }
}

// Replaces one existing entry and does not append: an index past the end or an empty text changes
// nothing. Display text and item data receive the same string, so the two stay equal. There is no
// check for a negative index; the callers count from 0 or 1.
void set_entry(pu::ComboBox& combo, int index, const std::string& text) {
    if (index >= combo.ItemCount() || text.empty()) return;
    combo.setItemText(index, QString::fromStdString(text));
    combo.setItemData(index, QString::fromStdString(text));
}

// Overwrites a default only with a real text, so the strings of the form keep their previous
// wording where the language has none.
void take(std::string& target, const std::string& text) {
    if (!text.empty()) target = text;
}

} // namespace

// Works in two passes over kCaptionControls: first it makes the missing controls, then it links
// labels to their buddies. Controls the window already has are left as they are, so a second call
// adds no duplicates. It has to run before the texts are applied, because those find their
// controls by name.
void TFrmPLUman::build_caption_controls() {
    auto parent_of = [this](const char* key) -> QWidget* {
        const std::string k = key;
        // A single digit is a page number: "3" becomes TabSheet(3). The length test keeps longer
        // names out, so a control's name goes on to control().
        if (k.size() == 1 && k[0] >= '1' && k[0] <= '9') return TabSheet(k[0] - '0');
        if (k == "S") return SummarySheet;
        if (k == "B") return BrantelSheet;
        if (k == "L") return TabSheet11;
        if (k == "Q") return TabSheet12;
        return control(key);
    };
    for (const CaptionControl& def : kCaptionControls) {
        QWidget* parent = parent_of(def.parent);
        // Also covers names made by an earlier row, since the lookup runs afresh for each row.
        if (!parent || control(def.name)) continue;
        QWidget* w = nullptr;
        const QString caption = QString::fromUtf8(def.caption ? def.caption : "");
        switch (def.kind) {
        case Make::Label:
            w = new QLabel(caption, parent);
            break;
        case Make::Group:
            w = new QGroupBox(caption, parent);
            // The layout installs itself on the group and is owned by it, so no pointer needs to
            // be kept.
            new QVBoxLayout(w);
            break;
        case Make::Panel:
            w = new QWidget(parent);
            new QVBoxLayout(w);
            break;
        case Make::Edit:
            w = new pu::DBEdit(parent, def.name);
            break;
        case Make::Button:
            w = new pu::Button(parent, def.name, def.caption);
            break;
        }
        // Labels, groups and panels were built without a name. Without this line neither later
        // rows nor the language texts could find them.
        w->setObjectName(QString::fromUtf8(def.name));
        // A parent without a layout gets a vertical one; an existing layout of whatever kind is
        // kept and the control is added to it. Adding to the layout also places the control, so no
        // coordinates are set.
        if (!parent->layout()) new QVBoxLayout(parent);
        parent->layout()->addWidget(w);
        // Only the edit rows name a field. The binding comes last, when the control has its name
        // and its place.
        if (def.field) bind_to(w, def.field);
    }
    // Filled only when empty, so existing entries are not doubled. The order counts:
    // apply_item_texts later replaces entries 0 and 1 by position.
    if (DBComboBox4->ItemCount() == 0)
        for (const char* status : {"ACTIVE", "INACTIVE", "NPC", "DISCONTINUE"})
            DBComboBox4->AddItem(status);
    // A separate pass, because a label's row can precede that of its edit: LabelP1E12b stands
    // before DBEditP1E12b. A buddy that is not found leaves the label without one. The typed
    // search also skips a control of that name that is not a QLabel.
    for (const CaptionControl& def : kCaptionControls)
        if (def.buddy)
            if (auto* label = findChild<QLabel*>(QString::fromUtf8(def.name)))
                if (QWidget* buddy = control(def.buddy)) label->setBuddy(buddy);
}

// Returns the one button of this name, reusing it if it exists. A reused button keeps the caption
// it has, and the caption argument counts only for a new one. The parent owns the button in both
// cases.
pu::Button* TFrmPLUman::captioned_button(QWidget* parent, const char* name, const char* caption) {
    // The caption pass of the opening may already have captioned a stand-in of this name.
    if (auto* made = findChild<pu::Button*>(QString::fromUtf8(name))) {
        made->setParent(parent);
        // Qt hides a widget when setParent is called, even if it was visible before, so it has to
        // be shown again.
        made->show();
        return made;
    }
    return new pu::Button(parent, name, caption);
}

// Fits the vendor groups to the installation. With a head office or several vendors, GroupBoxP1E15
// sits below the third group. Otherwise the second and third vendor disappear, their fields are
// released, and GroupBoxP1E15 moves up below the first group.
void TFrmPLUman::ArrangeVendorGroups() {
    QWidget* p1e12 = control("GroupBoxP1E12");
    QWidget* p1e13 = control("GroupBoxP1E13");
    QWidget* p1e14 = control("GroupBoxP1E14");
    QWidget* p1e15 = control("GroupBoxP1E15");
    // Keeps the horizontal position and leaves a gap of 2 pixels: a group at y 100 with height 40
    // puts GroupBoxP1E15 at y 142. If either control is absent, nothing moves.
    auto place_below = [p1e15](const QWidget* above) {
        if (p1e15 && above) p1e15->move(p1e15->x(), above->y() + above->height() + 2);
    };
    TOrvantaUtils::VisibleByEnabled(p1e13);
    TOrvantaUtils::VisibleByEnabled(p1e14);
    place_below(p1e14);
    const bool head_office = setup().SysHeadOffice;
    // Both conditions must fail: a head office keeps all three vendors even when multi_vendor_ is
    // off.
    if (!head_office && !multi_vendor_) {
        for (const char* name : {"GroupBoxp2E13", "GroupBoxP2E14", "GroupBoxP1E13", "GroupBoxP1E14"})
            if (QWidget* w = control(name)) w->setVisible(false);
        // Searches the whole window, not just the hidden groups, because controls elsewhere may
        // show the same fields. DataControl is reached through dynamic_cast, and widgets that are
        // not data controls are passed over.
        for (QWidget* w : findChildren<QWidget*>()) {
            auto* data = dynamic_cast<pu::DataControl*>(w);
            if (!data) continue;
            // Upper case makes the comparison independent of how the field name was written, so
            // "Vendor_2" matches as well.
            const std::string field = platform::upper_text(data->DataField());
            if (field == "VENDOR_2" || field == "VENDCODE2" || field == "VENDOR_3" || field == "VENDCODE3")
                data->SetDataField("");
        }
        // Repeats the placing against the first group. This later move overrides the one made
        // below GroupBoxP1E14, which is now hidden.
        place_below(p1e12);
    }
    // The visibility set here decides whether apply_item_texts captions this tab, since it does so
    // only for a page that is shown. Arrange the groups before applying the texts.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet5()), head_office);
}

void TFrmPLUman::ApplyLanguageCaptions() {
    // Both passes dereference lang_, so without a language record the window keeps its design
    // captions and even the common texts are left out.
    if (!lang_) return;
    // An invalid record skips only the item texts. The order of the passes matters too: the common
    // pass builds the unit markers from texts_.LB and texts_.KG, which the item pass may just have
    // translated.
    if (lang_->Valid()) {
        try {
            apply_item_texts();
        } catch (const std::exception&) {
            // What was applied stays; the texts in every case follow.
        }
    }
    // Stands outside the try block, so an exception raised in this pass reaches the caller.
    apply_common_texts();
}

// Expects lang_ to be set and valid. The order inside is deliberate: captions first, then the
// strings in texts_, then the lists built from those strings, and finally the copies of the group
// captions. An exception ends it partway and keeps what was done.
void TFrmPLUman::apply_item_texts() {
    const TI_PLUMANlangtype& t = *lang_;
    auto text = [&t](std::size_t offset) { return t.record_text_at(offset); };
    // The window title and header.
    apply_rule(this, text(0), Rule::NonEmpty);
    apply_rule(Panel1, text(0), Rule::NonEmpty);
    for (const ItemText& entry : kItemTexts)
        apply_rule(control(entry.name), text(entry.offset), entry.rule);
    // Controls the window holds under other names: the basis choices of the margin and the
    // basis group itself.
    const std::size_t basis[] = {57, 1650, 2042};
    // Falls back by position only where no control has the expected name: if EditGrp4CB1B is
    // absent, button 1 gets the text at 1650. Where the name exists, kItemTexts has already
    // captioned it. The count check protects a group with fewer than three buttons.
    for (int i = 0; i < 3 && i < EditGrp4CB1X->ItemCount(); ++i)
        if (!control(i == 0 ? "EditGrp4CB1A" : i == 1 ? "EditGrp4CB1B" : "EditGrp4CB1C"))
            apply_rule(EditGrp4CB1X->Button(i), text(basis[i]), Rule::NonEmpty);
    if (!control("GroupBox5")) apply_rule(EditGrp4CB1X, text(2216), Rule::NonEmpty);
    // kStandardTexts names Label9 and Label10 again under the Length rule. A text rejected there
    // still stands from here, because a rejected text does not reset the caption.
    apply_rule(Label9, t.active_index(), Rule::NonEmpty);
    apply_rule(Label10, t.active_search(), Rule::NonEmpty);
    apply_rule(BitBtn1, t.close(), Rule::NonEmpty);
    apply_rule(control("Button2"), t.delete_(), Rule::NonEmpty);

    // The first tax's name.
    if (store_) apply_rule(control("LabelGrp4E3"), store_->StoreTag().readtax_name(0), Rule::NonEmpty);
    // A page that is not in the tab widget has index -1, for which isTabVisible returns false, so
    // it counts as not shown.
    auto shown = [this](QWidget* page) { return PageControl1->isTabVisible(PageControl1->indexOf(page)); };
    if (shown(TabSheet5())) apply_rule(TabSheet5(), text(1785), Rule::NonEmpty);
    // The form's own texts.
    take(TextAlreadyExists, t.already_exists());
    take(TextCodeInvalid, t.code_invalid());
    take(TextDeleteRecord, t.delete_record());
    take(texts_.ReordLevel, text(1157));
    take(texts_.ReordQty, text(1173));
    take(texts_.Territory, text(2893));
    take(texts_.AllStores, text(2914));
    take(texts_.None, text(3229));
    take(texts_.Add, t.add());
    take(texts_.Abort, t.cancel());
    take(texts_.Rate, text(2935));
    take(texts_.LB, text(3669));
    take(texts_.KG, text(3672));
    take(HistoryYtdText, text(1881));
    take(HistoryTotalsText, text(1892));
    // Title and column words go together. Without a page title, "YTD" and "Totals" replace even
    // the words taken just above, so that the page does not mix languages. This block must
    // therefore stay after those two calls. A hidden page 6 keeps the words as taken.
    if (shown(TabSheet(6))) {
        if (text(1868).empty()) {
            put_caption(TabSheet(6), "Page 6");
            HistoryYtdText = "YTD";
            HistoryTotalsText = "Totals";
        } else {
            put_caption(TabSheet(6), text(1868));
        }
    }
    if (shown(TabSheet(7))) {
        // The same choice for page 7. Only the language text of Label27 gets a colon; the English
        // fallback is put without one.
        if (text(1903).empty()) {
            put_caption(TabSheet(7), "Page 7");
            put_caption(control("Label27"), "This Week Last Year");
        } else {
            put_caption(TabSheet(7), text(1903));
            apply_rule(control("Label27"), text(1916), Rule::Colon);
        }
    }
    // Navigator hints 0 to 7, even when empty.
    DBNavigator1->SetHints(
        {t.first(), t.prev(), t.next(), t.last(), t.add(), t.delete_(), t.change(), t.save()});

    // Status: the first two entries translated; NPC and DISCONTINUE stay so that every
    // stored status keeps its own entry.
    if (!text(1846).empty()) {
        set_entry(*DBComboBox4, 0, text(1846));
        set_entry(*DBComboBox4, 1, text(1857));
    }
    // Quantity required: the No word and two language texts (an empty one keeps the
    // design entry; the third entry only with its text).
    const std::string second = !text(3265).empty()                  ? text(3265)
                               : DBComboBoxQTY_REQ->ItemCount() > 1 ? DBComboBoxQTY_REQ->Items(1)
                                                                    : std::string("PROMPT");
    // The second entry was read before this point because clearing empties the list it may come
    // from. The result has two entries, or three when the text at 3244 exists.
    DBComboBoxQTY_REQ->Clear();
    DBComboBoxQTY_REQ->AddItem(setup().Bool_Lang[0]);
    DBComboBoxQTY_REQ->AddItem(second);
    if (!text(3244).empty()) DBComboBoxQTY_REQ->AddItem(text(3244));
    const std::size_t methods[] = {3286, 3444, 3470, 3496};
    for (int i = 0; i < 4; ++i)
        set_entry(*ComboBoxTeiredType, i, text(methods[i]));
    // Kits: entry 0 stays.
    const char* kits[] = {"YES Track", "Yes No Track", "Order By Kit"};
    // Appends or replaces by position. A list holding just entry 0 grows to four entries, while on
    // a later call the same three positions are overwritten, so nothing is doubled.
    for (int i = 1; i <= 3; ++i) {
        if (DBComboBox5->ItemCount() <= i)
            DBComboBox5->AddItem(kits[i - 1]);
        else
            set_entry(*DBComboBox5, i, kits[i - 1]);
    }
    for (const char* name : {"DBComboBox24", "DBComboBox25", "dbcmbxWicEligible"})
        if (auto* c = findChild<pu::ComboBox*>(QString::fromUtf8(name))) {
            // Position 0 is No and position 1 is Yes. The typed search skips a combo box that the
            // window does not have.
            set_entry(*c, 0, t.no());
            set_entry(*c, 1, t.yes());
        }
    const std::size_t headings[] = {3007, 159, 2935};
    // Row 0 holds the headings. Column 0 is left alone, and an empty text keeps the heading
    // already in the cell.
    for (int col = 1; col <= 3; ++col)
        if (const std::string h = text(headings[col - 1]); !h.empty()) StringGridStep->SetCells(col, 0, h);
    const std::size_t types[] = {133, 175, 217, 317, 343, 895, 985};
    // Addressed by the values "0" to "6", not by list position as with set_entry. The order of the
    // offsets must therefore follow those values: value "2" takes the text at 217.
    for (int i = 0; i < 7; ++i)
        SetValueListText(*DBComboBoxP1E21, std::to_string(i), text(types[i]));
    const std::size_t tares[] = {3229, 3035, 3046};
    for (int i = 0; i < 3; ++i)
        SetValueListText(*DBComboBoxP2E6, std::to_string(i), text(tares[i]));
    // The lists the opening filled with the English None, LB and KG.
    SetValueListText(*DBComboBoxP2E8E, "0", texts_.None);
    // Built from the unit words taken earlier; with the English words this reads "LB -> KG". The
    // entries would show stale words if this ran before the texts_ members were filled.
    SetValueListText(*DBComboBoxP2E8E, "1", texts_.LB + " -> " + texts_.KG);
    SetValueListText(*DBComboBoxP2E8E, "2", texts_.KG + " -> " + texts_.LB);
    set_entry(*DBComboBoxLabelType, 0, texts_.None);
    // The vendor fields take the vendor groups' captions once the item table is open.
    const char* groups[] = {"GroupBoxP1E12", "GroupBoxP1E13", "GroupBoxP1E14"};
    // Copies the captions as they now stand on the groups, translated or not, so it must follow
    // the loop over kItemTexts. An absent group leaves its element unchanged.
    for (std::size_t i = 0; i < 3; ++i)
        if (QWidget* g = control(groups[i])) vendor_group_captions_[i] = ControlCaption(*g);
}

// Needs lang_ to be set but not valid, since it also runs alone for an invalid record. The Length
// rule on every row keeps empty or unsuitable texts off the controls.
void TFrmPLUman::apply_common_texts() {
    const TI_PLUMANlangtype& t = *lang_;
    for (const ItemText& entry : kCommonTexts)
        apply_rule(control(entry.name), t.record_text_at(entry.offset), entry.rule);
    // Each reader is called on the item record itself, which the member pointers accept because it
    // includes the standard texts.
    for (const auto& [name, read] : kStandardTexts)
        apply_rule(control(name), (t.*read)(), Rule::Length);
    // Unit markers beside the price and the mix-and-match price.
    auto marker = [this](int choice) -> std::string {
        // Choice 1 gives " / LB" and choice 2 gives " / KG" with the English units. Any other
        // choice gives an empty string, and the label then keeps its present text.
        if (choice == 1) return " / " + texts_.LB;
        if (choice == 2) return " / " + texts_.KG;
        return {};
    };
    if (const std::string m = marker(flags_.DefaultUomPrice); !m.empty())
        GroupBoxLabelP2L3->setText(QString::fromStdString(m));
    if (const std::string m = marker(flags_.DefaultUomMix); !m.empty())
        LabelDBEditP2L3E1b->setText(QString::fromStdString(m));
}

// ---- status and Keep Package texts ----

void TFrmPLUman::KeepPackGetText(pd::Field& f, std::string& text, bool display) {
    // Keep Package shares the display conversion of BTTLDEP, so a change to that handler changes
    // both fields.
    Table1BTTLDEP_GetText(f, text, display);
}

void TFrmPLUman::KeepPackSetText(pd::Field& f, std::string_view text) {
    // The counterpart for input. Reading and writing must go through the same pair of handlers, so
    // that a shown text is understood again when it is entered.
    Table1BTTLDEP_SetText(f, text);
}

} // namespace bo
