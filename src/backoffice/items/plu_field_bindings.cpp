// The item window's field bindings: the data controls of the optional fields of PLU.DBF, the
// display and entry handlers given to the fields while the window opens (steps 33 to 35), and
// the pass over the optional controls at the end of the opening.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = platform::fs;

namespace {

// Builds the data controls of a window from a table of names and pages, then ties them to whatever
// fields the open item table has. build_field_controls makes the widgets and records each caption
// label in captions_, so that later steps can show or hide a control and its label together. The
// Bind methods give fields their text handlers and controls their field names, asking HasItemField
// or the main window's probe first where a field is optional. EnableControlsByFieldsExist makes a
// last pass that binds or disables the optional controls. Table1 has to be open beforehand,
// because a closed table counts as having no fields, and the widgets have to exist before a method
// looks them up by name.
enum class Kind { Edit, Combo, Check, Panel, Caption };

// The controls of the optional fields: page ('1'..'9' TabSheets, 'B' Brantel/Website sheet,
// 'N' Notes), kind, name and caption (a caption gets a label "Label" + name unless given).
struct ControlDef {
    char page;
    Kind kind;
    const char* name;
    // A null caption means no label is made, while an empty string still makes a label with no
    // text. For Kind::Check the caption is the text of the box itself.
    const char* caption;
    // Set where the label's object name does not follow the "Label" + name pattern, as with
    // Label24 for DBComboBox2. Null selects the pattern.
    const char* label = nullptr;
};

// Controls are added to their page's vertical layout in the order of this table, so moving a row
// moves the control on the screen. The names are also the keys that control() and findChild look
// up later, so a renamed row must be renamed at those places too.
const ControlDef kControls[] = {
    {'1', Kind::Edit, "DBEditP1E1", "Code:", "Label1"},
    {'1', Kind::Edit, "DBEditP1E1b", "PLU #:"},
    {'1', Kind::Edit, "DBEditP1PLU_NUM2", nullptr},
    {'1', Kind::Edit, "DBEditP1PLU_NUM3", nullptr},
    {'1', Kind::Edit, "DBEditP1PLU_NUM4", nullptr},
    {'1', Kind::Edit, "DBEditP1PLU_NUM5", nullptr},
    {'1', Kind::Edit, "DBEdit7", "PLU Description:", "Label13"},
    {'1', Kind::Edit, "DBEditP1E10", "Shelf #"},
    {'1', Kind::Edit, "DBEditP1E30", "Sales Unit Size:"},
    {'1', Kind::Edit, "DBEditP1E11", "Landed Cost:"},
    {'1', Kind::Edit, "DbEdtLandedCostMarkup", "Landed Cost % Markup:"},
    {'1', Kind::Edit, "dbEditActualCostPage1", "Actual Cost:"},
    {'1', Kind::Edit, "dbedDiscountPercentageP1", "% Discount:"},
    {'1', Kind::Edit, "DBEditP1E12c", nullptr},
    {'1', Kind::Edit, "DBEditP1E13c", nullptr},
    {'1', Kind::Edit, "DBEditP1E14c", nullptr},
    {'1', Kind::Combo, "dbcmbxWicEligible", "WIC Eligible?"},
    {'1', Kind::Combo, "DBComboBox24", "Manager Authorization Required?:"},
    {'1', Kind::Combo, "DBComboBox25", "FS Exempt:"},
    {'1', Kind::Combo, "DBComboBox3b", "Membership?"},
    {'1', Kind::Combo, "dbcmbxMemberType", "Membership Type:"},
    {'1', Kind::Caption, "LabelAvailable", ""},
    {'2', Kind::Caption, "LabelDBEditP2E7", "Cost:"},
    {'2', Kind::Panel, "Panel15", nullptr},
    {'2', Kind::Edit, "DBEditP2E8", "Case Freight Cost:"},
    {'2', Kind::Edit, "DBEditP2E15", "Cost 1:"},
    {'2', Kind::Edit, "DBEditP2E16", "Cost 2:"},
    {'2', Kind::Edit, "DBEditP2E17", "Cost 3:"},
    {'2', Kind::Edit, "actualCost", "Actual Cost:"},
    {'2', Kind::Edit, "dbedDiscountPercentageP2", "% Discount:"},
    {'2', Kind::Edit, "DBEditP3E15", "Landed Cost:"},
    {'2', Kind::Edit, "DBEditP2L3E1", "Price:"},
    {'2', Kind::Edit, "DBEditMaxSaleQTY", "Maximum Sales QTY:"},
    {'2', Kind::Edit, "dbedParentPc", "Parent Product Code:"},
    {'2', Kind::Edit, "dbedParentQty", "Parent Auto Adjust Qty:"},
    {'2', Kind::Edit, "dbedChildQty", "Child Auto Adjust Qty:"},
    {'3', Kind::Edit, "DBEdit28", "Points Value:"},
    {'3', Kind::Panel, "GroupBoxBanded", nullptr},
    {'4', Kind::Combo, "DBComboBox2", "Serialized?", "Label24"},
    {'4', Kind::Combo, "DBComboBox4", "Status:", "Label26"},
    {'4', Kind::Panel, "PanelDBComboBox2", nullptr},
    {'4', Kind::Edit, "DBEditFineAmount", "Fine Amount:"},
    {'4', Kind::Combo, "DBComboBoxFineMethod", "Fine Method:"},
    {'4', Kind::Check, "hasElectricity", "Has Electricity:"},
    {'4', Kind::Edit, "DBEdit8", "Description 2:"},
    {'4', Kind::Edit, "DBEdit9", "Comments:"},
    {'4', Kind::Edit, "DBEdit10", "Last Purchased:"},
    {'4', Kind::Edit, "DBEdit11", "Last Sold:"},
    {'4', Kind::Edit, "ticketFilename", "Ticket Filename:"},
    {'4', Kind::Edit, "ticketPrintingMethod", "Ticket Printing Method:"},
    {'4', Kind::Edit, "dbedTicketQty", "Ticket Quantity:"},
    {'4', Kind::Check, "dbchkbxSendScale", "Send To Scale?:"},
    {'4', Kind::Edit, "dbedSoLabels", "# Special Order Labels:"},
    {'4', Kind::Edit, "SheetVerdellSaleStart", "Sale Start Date:"},
    {'4', Kind::Edit, "SheetVerdellSaleEnd", "Sale End Date:"},
    {'4', Kind::Edit, "dbedTobaccoWeight", "Tobacoo Weight:"},
    {'4', Kind::Check, "dbchkbxSlipPrimary", "Print Packing Slip on Primary Printer:"},
    {'4', Kind::Check, "dbchkbxSlipSecondary", "Print Packing Slip on Secondary Printer:"},
    {'4', Kind::Check, "dbchkbxSlipRemote", "Print Packing Slip on Remote Printer:"},
    {'4', Kind::Check, "dbchkbxSlipBarcode", "Print Packing Slip on Barcode Printer:"},
    {'4', Kind::Edit, "dbedReserveQty", "Reserve Qty:"},
    {'4', Kind::Edit, "dbedgbxName", "Name:", "lblgbxName"},
    {'4', Kind::Edit, "dbedgbxModel", "Model:", "lblgbxModel"},
    {'4', Kind::Edit, "dbedgbxSize", "Size:", "lblgbxSize"},
    {'4', Kind::Edit, "dbedgbxColor", "Colour:", "lblgbxColor"},
    {'4', Kind::Edit, "dbedVendDesc1", nullptr},
    {'4', Kind::Edit, "dbedVendDesc2", nullptr},
    {'4', Kind::Edit, "dbedVendDesc3", nullptr},
    {'4', Kind::Combo, "dbcmbxKeep_Pack", "Keep Package:", "lblKeep_Pack"},
    {'4', Kind::Edit, "dbedWebDescEng", nullptr},
    {'4', Kind::Edit, "dbedWebDescFr", nullptr},
    {'4', Kind::Combo, "dbcmbxSoPrintLoc", nullptr},
    {'4', Kind::Combo, "dbcmbxSaPrintLoc", nullptr},
    {'4', Kind::Edit, "dbedWebPrice", nullptr},
    {'8', Kind::Edit, "DBEdit_ImageName", nullptr},
    {'B', Kind::Check, "dbchkbxWebsite", nullptr},
    {'B', Kind::Check, "dbchkbxSo_Item", nullptr},
    {'B', Kind::Combo, "dbcmbxNew_Used", nullptr},
    {'B', Kind::Check, "dbchkbxSEND_OOS", nullptr},
    {'B', Kind::Edit, "dbedBrantelWeight", nullptr},
    {'B', Kind::Edit, "dbedBrantelLength", nullptr},
    {'B', Kind::Edit, "dbedBrantelWidth", nullptr},
    {'B', Kind::Edit, "dbedBrantelHeight", nullptr},
    {'B', Kind::Check, "dbchkbxClearance", nullptr},
    {'B', Kind::Combo, "dbcmbxClassify", nullptr},
    {'B', Kind::Edit, "dbedAltFactor", nullptr},
    {'B', Kind::Edit, "dbedAltUomDesc", nullptr},
    {'B', Kind::Check, "dbchkbxNpc", "NPC"},
    {'B', Kind::Check, "dbchkbxDiscont", "Discountine"},
    {'B', Kind::Check, "dbchkbxManual_Ord", "Manual Order"},
};

// Appends n to stem, padded on the left with zeros up to width digits. numbered("dbedSpecs", 3, 2)
// gives "dbedSpecs03", while numbered("dbedNotes", 3) has width 0 and gives "dbedNotes3". A number
// longer than width is not cut.
std::string numbered(const char* stem, int n, int width = 0) {
    std::string digits = std::to_string(n);
    while (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), '0');
    return stem + digits;
}

// Stacks w below what the parent already holds. A parent without a layout gets a vertical one on
// first use; an existing layout is kept, because Qt accepts just one layout per widget.
void add_to(QWidget* parent, QWidget* w) {
    if (!parent->layout()) new QVBoxLayout(parent);
    parent->layout()->addWidget(w);
}

} // namespace

// Searches the whole child tree by object name, so a control is found whichever page or panel it
// sits on, even after it has been moved to another parent. The result is null when no child has
// that name.
QWidget* TFrmPLUman::control(const char* name) const {
    return findChild<QWidget*>(QString::fromUtf8(name));
}

// Looks the control up by pointer in captions_, so a label is found only if its pair was recorded
// when the controls were built. Null is a normal answer: check boxes and controls with a null
// caption have no separate label.
QLabel* TFrmPLUman::CaptionOf(const QWidget* c) const {
    for (const auto& [owner, caption] : captions_)
        if (owner == c) return caption;
    return nullptr;
}

// False for a null or closed table as well as for a missing field. Callers rely on this to use
// Table1->FindField(name) directly after a true result.
bool TFrmPLUman::HasItemField(std::string_view name) const {
    return Table1 && Table1->Active() && Table1->FindField(name) != nullptr;
}

// Makes the controls of the table first, then the ones nested in panels, since a panel must exist
// before it can be a parent. Controls that were made elsewhere are moved into the new group boxes,
// and labels are added for them at the end.
void TFrmPLUman::build_field_controls() {
    auto page_of = [this](char key) -> QWidget* {
        if (key == 'B') return BrantelSheet;
        if (key == 'N') return NotesSheet;
        // The digit character becomes the page number: '4' - '0' is 4, so the key '4' selects
        // TabSheet(4).
        return TabSheet(key - '0');
    };
    // Creates one control with its label and returns the control. The parent widget owns both, so
    // nothing here has to be deleted by hand.
    auto make = [&](QWidget* parent, Kind kind, const std::string& name, const char* caption,
                    const char* label_name) -> QWidget* {
        QWidget* w = nullptr;
        switch (kind) {
        case Kind::Edit:
            w = new pu::DBEdit(parent, name);
            break;
        case Kind::Combo:
            w = new pu::DBComboBox(parent, name);
            break;
        case Kind::Check:
            w = new pu::DBCheckBox(parent, name, caption ? caption : "");
            break;
        case Kind::Panel:
            w = new QWidget(parent);
            w->setObjectName(QString::fromStdString(name));
            // The layout is installed at once so that controls made inside the panel stack within
            // it.
            new QVBoxLayout(w);
            break;
        case Kind::Caption: {
            auto* l = new QLabel(QString::fromUtf8(caption ? caption : ""), parent);
            l->setObjectName(QString::fromStdString(name));
            w = l;
            break;
        }
        }
        // A Caption is a label already and a Check carries its own text, so neither gets a second
        // label. The label goes into the layout before the control and therefore stands above it.
        if (caption && kind != Kind::Caption && kind != Kind::Check) {
            const std::string label_text = label_name ? label_name : "Label" + name;
            auto* l = new QLabel(QString::fromUtf8(caption), parent);
            l->setObjectName(QString::fromStdString(label_text));
            add_to(parent, l);
            // Without this pair show_with_caption would hide the control and leave its label
            // standing.
            captions_.emplace_back(w, l);
        }
        add_to(parent, w);
        return w;
    };
    // This loop has to finish before the look-ups below, which find the new controls by object
    // name.
    for (const ControlDef& def : kControls)
        make(page_of(def.page), def.kind, def.name, def.caption, def.label);

    // The members are plain pointers to widgets that the window's child tree owns. findChild
    // checks the type as well as the name, so changing a control's Kind in the table would make
    // the matching look-up return null.
    DBEditP1E1 = findChild<pu::DBEdit*>("DBEditP1E1");
    DBEditP1E1b = findChild<pu::DBEdit*>("DBEditP1E1b");
    // Index 0 holds the edit for PLU_NUM2 and index 3 the one for PLU_NUM5. BindControlsByFields
    // uses the same offset of 2.
    for (int i = 0; i < 4; ++i)
        DBEditP1PLU_NUM[static_cast<std::size_t>(i)] =
            findChild<pu::DBEdit*>(QString::fromStdString(numbered("DBEditP1PLU_NUM", i + 2)));
    DBComboBox2 = findChild<pu::DBComboBox*>("DBComboBox2");
    DBComboBox4 = findChild<pu::DBComboBox*>("DBComboBox4");
    // These labels can be fetched only now, because make recorded them while the table was being
    // worked through.
    Label24 = CaptionOf(DBComboBox2);
    Label26 = CaptionOf(DBComboBox4);
    PanelDBComboBox2 = control("PanelDBComboBox2");
    // The two rental lists live inside the panel, so hiding the panel in BindControlsByFields
    // takes both away together with their labels.
    make(PanelDBComboBox2, Kind::Combo, "DBComboBoxRENTALDays", "Rental Days:", nullptr);
    make(PanelDBComboBox2, Kind::Combo, "DBComboBoxDUETIME", "Rental Due Time:", nullptr);
    Panel15 = control("Panel15");
    LabelDBEditP2E7 = findChild<QLabel*>("LabelDBEditP2E7");
    // The empty caption is deliberate input for make: it produces a label without text, which
    // BindControlsByFields fills with the exchange description when the panel is shown.
    make(Panel15, Kind::Edit, "Panel15DBEdit1", "", "LabelPanel15DBEdit1");
    LabelPanel15DBEdit1 = findChild<QLabel*>("LabelPanel15DBEdit1");
    LabelPanel15DBEdit2 = new QLabel(Panel15);
    LabelPanel15DBEdit2->setObjectName("LabelPanel15DBEdit2");
    add_to(Panel15, LabelPanel15DBEdit2);
    // A read-only edit that is not bound to a field; BindControlsByFields writes the exchange rate
    // into it as text.
    Panel15DBEdit2 = new pu::Edit(Panel15);
    Panel15DBEdit2->setObjectName("Panel15DBEdit2");
    Panel15DBEdit2->setReadOnly(true);
    add_to(Panel15, Panel15DBEdit2);
    LabelAvailable = findChild<QLabel*>("LabelAvailable");
    dbcmbxWicEligible = findChild<pu::DBComboBox*>("dbcmbxWicEligible");
    dbcmbxWicEligible->AddItem("No");
    dbcmbxWicEligible->AddItem("Yes");
    // Both banded edits are children of this panel, so showing or hiding it covers them without
    // separate calls.
    QWidget* banded = control("GroupBoxBanded");
    make(banded, Kind::Edit, "DBEditBanded1", nullptr, nullptr);
    make(banded, Kind::Edit, "DBEditBanded2", nullptr, nullptr);
    auto* classify = findChild<pu::DBComboBox*>("dbcmbxClassify");
    for (const char* item : {"Non-Restricted", "Restricted", "Prohibited", "Antique"})
        classify->AddItem(item);
    auto* new_used = findChild<pu::DBComboBox*>("dbcmbxNew_Used");
    for (const char* item : {"New", "Used"})
        new_used->AddItem(item);
    // Two-digit names run from dbedSpecs00 to dbedSpecs09 and match the field names Specs00 to
    // Specs09 used in the final pass. The related and notes edits below count from 1 to 6 without
    // padding.
    for (int i = 0; i <= 9; ++i)
        make(BrantelSheet, Kind::Edit, numbered("dbedSpecs", i, 2), nullptr, nullptr);
    for (int i = 1; i <= 6; ++i)
        make(BrantelSheet, Kind::Edit, numbered("dbedRelatedPc", i), nullptr, nullptr);
    for (int i = 1; i <= 6; ++i)
        make(NotesSheet, Kind::Edit, numbered("dbedNotes", i), nullptr, nullptr);

    // Page 3's pricing panels.
    QWidget* p3 = TabSheet(3);
    // The heading label is a child of the panel and is not recorded in captions_. It follows the
    // panel's visibility and needs no handling of its own.
    auto panel = [&](const char* name, const char* caption) {
        QWidget* w = make(p3, Kind::Panel, name, nullptr, nullptr);
        if (caption) add_to(w, new QLabel(QString::fromUtf8(caption), w));
        return w;
    };
    GroupBoxP2L1 = panel("GroupBoxP2L1", nullptr);
    LabelPriceGroup = new QLabel("Price Group:", GroupBoxP2L1);
    LabelPriceGroup->setObjectName("LabelPriceGroup");
    LabelPriceGroup->setAutoFillBackground(true);
    add_to(GroupBoxP2L1, LabelPriceGroup);
    // This list already exists when the method runs. Changing its parent hands ownership to the
    // group box and makes it show and hide with that box; the object name stays, so look-ups by
    // name still work.
    DBComboBoxMixMatch->setParent(GroupBoxP2L1);
    add_to(GroupBoxP2L1, DBComboBoxMixMatch);
    GroupBoxP2L2 = panel("GroupBoxP2L2", "Mix & Match Pricing");
    for (const char* name : {"DBEditP2L2E1", "DBEditP2L2E2", "DBEditP2L2E3"})
        make(GroupBoxP2L2, Kind::Edit, name, nullptr, nullptr);
    GroupBoxP2L3 = panel("GroupBoxP2L3", "Mix & Match Pricing");
    GroupBoxP2L4 = panel("GroupBoxP2L4", "Stepwise Pricing Levels");
    PanelCalcType = make(GroupBoxP2L4, Kind::Panel, "PanelCalcType", nullptr, nullptr);
    StringGridStep->setParent(GroupBoxP2L4);
    add_to(GroupBoxP2L4, StringGridStep);
    GroupBox4 = panel("GroupBox4", "Gross Margin Calculation");
    GroupBox4b = panel("GroupBox4b", " Volume Discounts ");
    Grp4DBComboBox1->setParent(GroupBox4b);
    add_to(GroupBox4b, Grp4DBComboBox1);
    for (int i = 2; i <= 5; ++i)
        make(GroupBox4b, Kind::Edit, numbered("Grp4bDBEdit", i), nullptr, nullptr);
    GroupBoxScale = panel("GroupBoxScale", "Scale");
    // The check box was created on page 4 by the control table and is moved here into the Scale
    // box on page 3. The move must come after the table loop, or there would be nothing to find.
    if (QWidget* send = control("dbchkbxSendScale")) {
        send->setParent(GroupBoxScale);
        add_to(GroupBoxScale, send);
    }
    // Captions of controls made with the window.
    captions_.emplace_back(DBComboBox3, Label25);
    captions_.emplace_back(dbchkbxPrintMess, lblAdditionalMessages);
    captions_.emplace_back(dbedCaliber, Label129);
    for (auto [c, caption] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{DBComboBox5, "Kit Item?:"},
                                                                 {DBComboBoxQTY_REQ, "Qty Required"},
                                                                 {DBComboBoxLabelType, "Default Label Type:"},
                                                                 {DBComboBoxP2E8E, "Unit Conversion:"}}) {
        // DBComboBox5 has an irregular label name. The others follow the pattern, so
        // DBComboBoxQTY_REQ gets "LabelDBComboBoxQTY_REQ".
        const std::string label_name =
            c == DBComboBox5 ? "LabelDBCombo5" : "Label" + c->objectName().toStdString();
        auto* l = new QLabel(QString::fromUtf8(caption), c->parentWidget());
        l->setObjectName(QString::fromStdString(label_name));
        add_to(c->parentWidget(), l);
        captions_.emplace_back(c, l);
    }
    // Three names in this list get a caption and a fixed label name. Any other combo gives a null
    // caption and is skipped, so it has no entry in captions_ from this loop.
    for (pu::ComboBox* c : YesNoCombos) {
        const std::string n = c->objectName().toStdString();
        const char* caption = n == "DBComboBox7"        ? "Kit Print:"
                              : n == "DBComboBox6"      ? "Price Per 100g:"
                              : n == "dbcmbxPrintLabel" ? "Print Label:"
                                                        : nullptr;
        if (!caption) continue;
        auto* l = new QLabel(QString::fromUtf8(caption), c->parentWidget());
        l->setObjectName(QString::fromStdString(n == "DBComboBox7"   ? std::string("LabelDBCombo7")
                                                : n == "DBComboBox6" ? std::string("LabelDBCombo6")
                                                                     : std::string("lblPrintLabel")));
        add_to(c->parentWidget(), l);
        captions_.emplace_back(c, l);
    }
}

// ---- control helpers ----

void TFrmPLUman::bind_to(QWidget* c, const std::string& field) {
    if (auto* data = dynamic_cast<pu::DataControl*>(c)) {
        data->SetDataSource(&DataSource1);
        data->SetDataField(field);
    }
}

// Sets the control and, if one is recorded, its label to the same visibility. Unlike bind_to it
// needs a real control: c is used without a null check.
void TFrmPLUman::show_with_caption(QWidget* c, bool on) {
    c->setVisible(on);
    if (QLabel* l = CaptionOf(c)) l->setVisible(on);
}

// Puts a control whose field is absent out of use. The label stays visible unless hide is set, and
// bind_optional does not undo the grey colour or the hiding.
void TFrmPLUman::disable_missing(QWidget* c, bool grey, bool hide) {
    c->setEnabled(false);
    if (grey) {
        QPalette p = c->palette();
        // The entry background takes the button colour, so the box looks like part of the form
        // instead of a place to type.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        c->setPalette(p);
        c->setAutoFillBackground(true);
    }
    if (hide) show_with_caption(c, false);
}

// Chooses between binding and disabling by the presence of the field. A null control is accepted
// and ignored, so a table of names can list a control that the window does not have.
void TFrmPLUman::bind_optional(QWidget* c, const char* field, bool grey, bool hide) {
    if (!c) return;
    if (HasItemField(field)) {
        c->setEnabled(true);
        bind_to(c, field);
    } else {
        disable_missing(c, grey, hide);
    }
}

// Gives a field its display and entry handlers from member functions. A missing field is ignored,
// which lets callers list names without testing them. A null get or set leaves that handler of the
// field as it was, and a later call for the same field replaces an earlier one.
void TFrmPLUman::bind_texts(const char* field, void (TFrmPLUman::*get)(pd::Field&, std::string&, bool),
                            void (TFrmPLUman::*set)(pd::Field&, std::string_view)) {
    pd::Field* f = Table1->FindField(field);
    if (!f) return;
    if (get)
        f->OnGetText = [this, get](pd::Field& fld, std::string& text, bool display) {
            (this->*get)(fld, text, display);
        };
    if (set) f->OnSetText = [this, set](pd::Field& fld, std::string_view text) { (this->*set)(fld, text); };
}

// Yes and no texts go only to logical fields: a field another layout keeps as a number keeps
// its number text.
void TFrmPLUman::bind_yes_no(const char* field) {
    const pd::Field* f = Table1->FindField(field);
    if (f && f->DataType() == pd::FieldType::Boolean)
        bind_texts(field, &TFrmPLUman::Table1BTTLDEP_GetText, &TFrmPLUman::Table1BTTLDEP_SetText);
}

// ---- steps 34 and 35 ----

void TFrmPLUman::BindDisplayConfiguration() {
    using T = TFrmPLUman;
    // The display side is null here: codes are shown as the field gives them, and only what the
    // user enters passes through a handler.
    bind_texts("CODE", nullptr, &T::Table1LeadZerosSetText);
    bind_texts("PLU_NUM", nullptr, &T::Table1LeadZerosSetText);
    for (const char* n : {"PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"})
        bind_texts(n, nullptr, &T::Table1AltNumbersSetText);
    bind_texts("DEPT", &T::Table1DEPTGetText, &T::Table1DEPTSetText);
    // The price fields share one display handler, which receives the field as an argument. Entry
    // keeps the field's own conversion because set is null.
    for (const char* n : {"PRICE", "SALE_PRICE", "A_PRICE", "B_PRICE", "C_PRICE", "D_PRICE", "E_PRICE",
                          "F_PRICE", "G_PRICE", "H_PRICE", "I_PRICE", "J_PRICE"})
        bind_texts(n, &T::Table1PRICEGetText, nullptr);
    bind_texts("NON_DISC", &T::Table1NON_DISCGetText, &T::Table1NON_DISCSetText);
    bind_texts("COST", &T::Table1COSTGetText, nullptr);
    if (services().HasPluField("DISC_PERC")) bind_texts("DISC_PERC", &T::Table1DISC_PERCGetText, nullptr);
    bind_texts("AltFactor", &T::Table1AltFactorGetText, nullptr);
    bind_texts("OH_QTY", &T::Table1OH_QTYGetText, nullptr);
    // ALLOC_QTY gets its display handler on the strength of SERIAL_ being present, not of its own
    // name. If ALLOC_QTY itself is missing, bind_texts does nothing.
    if (HasItemField("SERIAL_")) bind_texts("ALLOC_QTY", &T::Table1ALLOC_QTYGetText, nullptr);
    for (const char* n : {"DISCABLE", "ENFORCED", "NOREMOTE", "BOTDEP_PTS", "O_CASES", "COST__TAX",
                          "COST__BTTL", "KITPRINT", "PRICE100"})
        bind_yes_no(n);
    for (const char* n :
         {"ACTUALCOST", "FREIGHT", "O_COST", "GMP", "AVG_COST", "BASE_PRICE", "UNIT_PRICE", "BOTTLE_DEP",
          "ALT_COST", "COST1", "COST2", "COST3", "POINTVAL", "BANDPRICE", "PRICE_AUOM", "O_FREIGHT"})
        bind_texts(n, &T::Table1DOLLARGetText, nullptr);
    if (services().HasPluField("LCMARKUP")) bind_texts("LCMARKUP", &T::Table12DecimalGetText, nullptr);
    bind_texts("CATEGORY", &T::Table1CATEGORYGetText, &T::Table1CATEGORYSetText);
    bind_texts("GROUP", &T::Table1GROUPGetText, &T::Table1GROUPSetText);
    bind_texts("FAMILY", &T::Table1FAMILYGetText, &T::Table1FAMILYSetText);
    bind_texts("SUB_DEPT", &T::Table1SUB_DEPTGetText, &T::Table1SUB_DEPTSetText);
    bind_texts("VENDOR", &T::Table1VENDORGetText, &T::Table1VENDORSetText);
    bind_texts("VENDOR_2", &T::Table1VENDOR_2GetText, &T::Table1VENDOR_2SetText);
    bind_texts("VENDOR_3", &T::Table1VENDOR_3GetText, &T::Table1VENDOR_3SetText);
    bind_texts("CASE_DESC", &T::Table1UOMGetText, &T::Table1UOMSetText);
    bind_texts("ITEM_PTS", &T::Table1ITEM_PTSGetText, &T::Table1ITEM_PTSSetText);
    bind_texts("COMPCODE00", &T::Table1COMPCODE00_GetText, nullptr);
    bind_texts("COMPCODE01", &T::Table1COMPCODE01_GetText, nullptr);
    bind_texts("COMPCODE02", &T::Table1COMPCODE02_GetText, nullptr);
    if (HasItemField("SERIAL_")) {
        bind_texts("SERIAL_", &T::Table1SERIAL_GetText, &T::Table1SERIAL_SetText);
        bind_texts("INV_TYPE", &T::Table1INV_TYPE_GetText, &T::Table1INV_TYPE_SetText);
        bind_texts("STATUS", &T::Table1STATUS_GetText, &T::Table1STATUS_SetText);
        // The look-up cannot return null here, since HasItemField has just found the field. With a
        // logical SERIAL_ the rental fields get no handlers; with another type, DUETIME,
        // RENTALDAYS and FINEMETHOD do.
        if (Table1->FindField("SERIAL_")->DataType() != pd::FieldType::Boolean) {
            bind_texts("DUETIME", &T::FldsStyleDUETIMEGetText, &T::FldsStyleDUETIMESetText);
            bind_texts("RENTALDAYS", &T::FldsStyleRENTALDaysGetText, &T::FldsStyleRENTALDaysSetText);
            bind_texts("FINEMETHOD", &T::FldsStyleFINEMETHODGetText, &T::FldsStyleFINEMETHODSetText);
        }
    }
    bind_texts("KIT_", &T::Table1KIT_GetText, &T::Table1KIT_SetText);
    bind_texts("VD_GROUP", &T::Table1VD_GROUPGetText, &T::Table1VD_GROUPSetText);
    bind_texts("UOM_CONV", &T::Table1UOM_CONVGetText, &T::Table1UOM_CONVSetText);
    // One field, two meanings of its text: the client decides which pair of handlers MEMBERSHIP
    // gets. The same client test in EnableControlsByFieldsExist fills the list with matching site
    // items, so the two places have to change together.
    if (services().isClientQuillan())
        bind_texts("MEMBERSHIP", &T::MembershipGetText, &T::MembershipSetText);
    else
        bind_texts("MEMBERSHIP", &T::Table1MEMBERSHIPGetText, &T::Table1MEMBERSHIPSetText);
    bind_texts("MANAGER_", &T::Table1MANAGER_GetText, &T::Table1MANAGER_SetText);
    bind_texts("FS_EXMPT", &T::Table1FS_EXMPTGetText, &T::Table1FS_EXMPTSetText);
    bind_texts("QTY_REQ", &T::Table1QTY_REQ_GetText, &T::Table1QTY_REQ_SetText);
    bind_texts("LABELTYPE", &T::Table1LABELTYPEGetText, &T::Table1LABELTYPESetText);
    bind_texts("IMAGE", nullptr, &T::Table1ImageSetText);
    bind_texts("TCK_FNAME", &T::TicketFileGetText, nullptr);
    bind_texts("TCK_METHOD", &T::TicketMethodGetText, nullptr);
    BindOptionalFieldHandlers();
}

// Adds handlers for fields that not every layout has. Some bindings also attach and enable the
// control here, while others, such as the web price, attach it in the final pass.
void TFrmPLUman::BindOptionalFieldHandlers() {
    using T = TFrmPLUman;
    // By the main window's probe: handlers only.
    if (services().HasPluField("WIC")) bind_texts("WIC", &T::WicGetText, &T::WicSetText);
    if (services().HasPluField("NEW_USED")) bind_texts("NEW_USED", &T::NewUsedGetText, &T::NewUsedSetText);
    if (services().HasPluField("CLASSIFY")) bind_texts("CLASSIFY", &T::ClassifyGetText, &T::ClassifySetText);
    // By the item table: handlers and controls, each on its own.
    auto each = [this](const char* field, auto&& fn) {
        if (!HasItemField(field)) return;
        try {
            fn();
        } catch (const std::exception&) {
            // The control stays disabled; the binding goes on.
        }
    };
    each("reserveqty", [&] {
        bind_texts("reserveqty", &T::Table1RESERVEQTYGetText, nullptr);
        QWidget* c = control("dbedReserveQty");
        // Disabled first and enabled last, so an exception in the binding leaves the edit out of
        // use instead of open for entry without a field.
        c->setEnabled(false);
        bind_to(c, "reserveqty");
        c->setEnabled(true);
    });
    each("PrintLabel", [&] {
        bind_texts("PrintLabel", &T::Table1PrintLabel_GetText, &T::Table1PrintLabel_SetText);
        QWidget* c = control("dbcmbxPrintLabel");
        bind_to(c, "PrintLabel");
        c->setEnabled(true);
    });
    each("name", [&] {
        // The presence of "name" alone decides for the four fields name, model, size and color.
        for (const auto& [n, f] : {std::pair{"dbedgbxName", "name"}, std::pair{"dbedgbxModel", "model"},
                                   std::pair{"dbedgbxSize", "size"}, std::pair{"dbedgbxColor", "color"}}) {
            QWidget* c = control(n);
            c->setEnabled(true);
            bind_to(c, f);
        }
    });
    each("venddesc1", [&] {
        // For i = 1 this joins dbedVendDesc1 to venddesc1, and so on up to 3. The temporary string
        // behind c_str() lives until the end of the call, so the pointer is valid for the look-up.
        for (int i = 1; i <= 3; ++i)
            bind_to(control(numbered("dbedVendDesc", i).c_str()), numbered("venddesc", i));
    });
    each("keep_pack", [&] {
        bind_texts("keep_pack", &T::KeepPackGetText, &T::KeepPackSetText);
        bind_to(control("dbcmbxKeep_Pack"), "keep_pack");
    });
    for (const auto& [field, name] :
         {std::pair{"WebDescEng", "dbedWebDescEng"}, std::pair{"WebDescFr", "dbedWebDescFr"}})
        each(field, [&, field = field, name = name] {
            QWidget* c = control(name);
            c->setEnabled(false);
            bind_to(c, field);
            c->setEnabled(true);
        });
    for (const auto& [field, name] :
         {std::pair{"SoPrintLoc", "dbcmbxSoPrintLoc"}, std::pair{"SaPrintLoc", "dbcmbxSaPrintLoc"}})
        each(field, [&, field = field, name = name] {
            auto* c = findChild<pu::DBComboBox*>(name);
            c->setEnabled(false);
            if (std::string(field) == "SoPrintLoc")
                bind_texts(field, &T::SoPrintLocGetText, &T::SoPrintLocSetText);
            else
                bind_texts(field, &T::SaPrintLocGetText, &T::SaPrintLocSetText);
            // The printer list is filled while the control is still disabled and unbound, so its
            // choices are in place when the field is attached.
            FillRemotePrinterItems(*c);
            bind_to(c, field);
            c->setEnabled(true);
        });
    // This step gives the field its money display or greys the edit. Enabling and binding the edit
    // is left to the final pass, so a field that is present needs both steps.
    if (HasItemField("WebPrice")) {
        bind_texts("WebPrice", &T::Table1DOLLARGetText, nullptr);
    } else {
        disable_missing(control("dbedWebPrice"), true, false);
    }
}

void TFrmPLUman::BindComboboxHandlers() {
    // The item-points list follows the field's kind: two choices for a logical field.
    pd::Field* points = Table1->FindField("ITEM_PTS");
    // A missing ITEM_PTS counts as not logical and gives the full list of six. A logical field
    // gives the first two, NONE and SINGLE.
    const bool logical = points && points->DataType() == pd::FieldType::Boolean;
    const char* items[] = {"NONE", "SINGLE", "DOUBLE", "TRIPLE", "QUADRUPLE", "QUINTUPLE"};
    // Clearing first keeps a second run from adding the choices again.
    DBComboBoxP1C32->Clear();
    for (int i = 0; i < (logical ? 2 : 6); ++i)
        DBComboBoxP1C32->AddItem(items[i]);
}

// Repeats some handlers of BindDisplayConfiguration. The handlers are assigned and not added to a
// list, so running both leaves one handler per field. bind_cost_and_price_handlers comes last, so
// anything it assigns to the same fields takes the place of what was set above.
void TFrmPLUman::BindEventAssignments() {
    for (const char* n : {"O_CASES", "COST__TAX", "COST__BTTL"})
        bind_yes_no(n);
    for (const char* n : {"O_COST", "FREIGHT", "GMP"})
        bind_texts(n, &TFrmPLUman::Table1DOLLARGetText, nullptr);
    bind_cost_and_price_handlers();
}

// Hides the three lists and their labels outright, without looking at the table.
// BindControlsByFields shows DBComboBox2 and DBComboBox4 again when SERIAL_ exists, so it has to
// run after this for them to be seen.
void TFrmPLUman::HideKindControls() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBComboBox2, DBComboBox3, DBComboBox4, Label24, Label25, Label26})
        w->setVisible(false);
}

// Walks through the controls by subject and lets the fields of the item table, the options and the
// client's setup decide what is bound and shown. Where a head-office or kit option overrides the
// field, the option is applied as well.
void TFrmPLUman::BindControlsByFields() {
    const bool head_office = setup().SysHeadOffice;
    // The common case: bind when the field exists, and show or hide the control with its label
    // accordingly. The control itself must exist, because show_with_caption uses it unchecked.
    auto row = [this](QWidget* c, const char* field) {
        const bool present = HasItemField(field);
        if (present) bind_to(c, field);
        show_with_caption(c, present);
    };
    // Page 1's look-up lists show the item's own department, groups and vendors and store
    // the one chosen (each through its field's text handlers): an unbound list showed its
    // first entry whatever the item held and a new item kept department 0.
    for (const auto& [list, field] : {std::pair<QWidget*, const char*>{DBComboBoxP1E2, "DEPT"},
                                      {DBComboBoxP1E32, "SUB_DEPT"},
                                      {DBComboBoxP1E5E, "CATEGORY"},
                                      {DBComboBoxP1E33E, "FAMILY"},
                                      {DBComboBoxP1E12, "VENDOR"},
                                      {DBComboBoxP1E13, "VENDOR_2"},
                                      {DBComboBoxP1E14, "VENDOR_3"}})
        if (HasItemField(field)) bind_to(list, field);
    // SERIAL_ with the status and the rental controls.
    if (HasItemField("SERIAL_")) {
        for (QWidget* c : {static_cast<QWidget*>(DBComboBox2), static_cast<QWidget*>(DBComboBox4)}) {
            bind_to(c, c == DBComboBox2 ? "SERIAL_" : "STATUS");
            show_with_caption(c, true);
        }
        // A logical SERIAL_ leaves the rental controls untouched by this block; another type binds
        // them or hides the two rental lists.
        if (Table1->FindField("SERIAL_")->DataType() != pd::FieldType::Boolean) {
            // Both the main window's probe and the open item table have to know the rental days.
            // This one answer stands for all four rental controls.
            const bool rental = services().HasPluField("RentalDays") && HasItemField("RENTALDAYS");
            const std::pair<const char*, const char*> rentals[] = {{"DBComboBoxRENTALDays", "RENTALDAYS"},
                                                                   {"DBComboBoxDUETIME", "DUETIME"},
                                                                   {"DBEditFineAmount", "FINEAMOUNT"},
                                                                   {"DBComboBoxFineMethod", "FINEMETHOD"}};
            for (const auto& [name, field] : rentals) {
                QWidget* c = control(name);
                if (rental) {
                    bind_to(c, field);
                    show_with_caption(c, true);
                } else if (std::string(field) == "RENTALDAYS" || std::string(field) == "DUETIME") {
                    show_with_caption(c, false);
                }
            }
        }
    } else {
        show_with_caption(DBComboBox2, false);
        show_with_caption(DBComboBox4, false);
        // Hiding the panel takes the rental lists inside it along.
        PanelDBComboBox2->setVisible(false);
    }
    // Kits.
    const bool kits = flags_.SupportKitHandling && HasItemField("KIT_");
    if (kits) bind_to(DBComboBox5, "KIT_");
    show_with_caption(DBComboBox5, kits);
    PageControl1->setTabVisible(PageControl1->indexOf(KitDetailsSheet()), flags_.SupportKitHandling);
    if (flags_.SupportKitHandling) {
        // The folder has to be set before the table is opened, since it tells the table where to
        // look.
        TableKitdets->SetDatabaseName(setup().DataDir);
        open_ignoring(*TableKitdets);
    }
    row(control("DBComboBox7"), "KITPRINT");
    // Volume discounts: the group box follows the pricing type.
    const std::pair<QWidget*, const char*> volume[] = {{Grp4DBComboBox1, "VD_GROUP"},
                                                       {control("Grp4bDBEdit2"), "VD_DESC"},
                                                       {control("Grp4bDBEdit3"), "VD_QTY"},
                                                       {control("Grp4bDBEdit4"), "VD_D_QTY"},
                                                       {control("Grp4bDBEdit5"), "VD_DISC"}};
    for (const auto& [c, field] : volume)
        row(c, field);
    // The rows above set each control's own visibility, and this hides the box around them. In Qt
    // a child marked visible stays unseen while its parent is hidden, so showing the box later
    // brings back just the controls whose fields exist.
    GroupBox4b->setVisible(false);
    // Alternate cost in the purchase currency.
    const bool alt = HasItemField("ALT_COST") && exchange_rate_ != 0;
    Panel15->setVisible(alt);
    if (alt) {
        bind_to(control("Panel15DBEdit1"), "ALT_COST");
        // With the description "USD" and the label text "Cost:", this reads "USD Cost:", and the
        // rate label below reads "USD Exchange Rate".
        LabelPanel15DBEdit1->setText(
            QString::fromStdString(exchange_desc_ + " " + LabelDBEditP2E7->text().toStdString()));
        Panel15DBEdit2->SetText(platform::format_bo("%g", {exchange_rate_}));
        LabelPanel15DBEdit2->setText(QString::fromStdString(exchange_desc_ + " Exchange Rate"));
    }
    row(DBComboBoxP2E8E, "UOM_CONV");
    for (const auto& [a, b, field] : {std::tuple{"DBEditP2E15", "DBEditP1E12c", "COST1"},
                                      std::tuple{"DBEditP2E16", "DBEditP1E13c", "COST2"},
                                      std::tuple{"DBEditP2E17", "DBEditP1E14c", "COST3"}}) {
        // Each cost field feeds two edits, one on page 2 and one on page 1. The page 1 edits were
        // made without captions, so showing or hiding them touches no label.
        row(control(a), field);
        row(control(b), field);
    }
    row(control("DBEdit28"), "POINTVAL");
    {
        const bool banded = HasItemField("BANDITEM");
        QWidget* box = control("GroupBoxBanded");
        box->setVisible(banded);
        if (banded) {
            bind_to(control("DBEditBanded1"), "BANDITEM");
            bind_to(control("DBEditBanded2"), "BANDPRICE");
        }
    }
    row(control("DBEditP2L3E1"), "PRICE_AUOM");
    // The label is not among the controls built by this code, so its absence is tolerated by the
    // null check.
    if (QWidget* b = control("LabelDBEditP2L3E1b")) b->setVisible(HasItemField("PRICE_AUOM"));
    row(control("DBComboBox3b"), "MEMBERSHIP");
    row(control("DBComboBox24"), "MANAGER_");
    row(control("DBComboBox25"), "FS_EXMPT");
    row(control("DBComboBox6"), "PRICE100");
    {
        const bool image = HasItemField("IMAGE");
        // Without an IMAGE field the whole page goes, and the edit's field name is cleared so that
        // it does not refer to a field the table lacks.
        PageControl1->setTabVisible(PageControl1->indexOf(ImageSheet()), image);
        auto* edit = findChild<pu::DBEdit*>("DBEdit_ImageName");
        if (image)
            bind_to(edit, "IMAGE");
        else
            edit->SetDataField("");
    }
    row(control("DBEditP1E10"), "BIN_");
    // Has to follow the row call above, which would otherwise show the edit again whenever BIN_
    // exists.
    if (head_office) show_with_caption(control("DBEditP1E10"), false);
    row(control("DBEditP2E8"), "O_FREIGHT");
    if (services().HasPluField("LCMARKUP")) {
        pd::Field* markup = Table1->FindField("LCMARKUP");
        // Looks at the value in the record that is current at this moment, not just at the field.
        // A null or 0 markup counts as no markup: the markup edit is then not bound here, but the
        // landed cost edits still are if LANDEDCOST exists.
        const bool with_markup = markup && !markup->IsNull() && markup->AsFloat() != 0;
        if (with_markup) bind_to(control("DbEdtLandedCostMarkup"), "LCMARKUP");
        if (with_markup || HasItemField("LANDEDCOST")) {
            bind_to(control("DBEditP1E11"), "LANDEDCOST");
            bind_to(control("DBEditP3E15"), "LANDEDCOST");
            // Without a markup, LANDEDCOST gets the plain money display. With a markup such as
            // 12.5 this branch is skipped and the field keeps the display handler it already has.
            if (!with_markup)
                if (pd::Field* landed = Table1->FindField("LANDEDCOST"))
                    landed->OnGetText = [this](pd::Field& f, std::string& t, bool d) {
                        Table1DOLLARGetText(f, t, d);
                    };
        }
    }
    row(control("DBEditP1E30"), "SIZE");
    // Page 2's re-order level (its showing follows the head-office option, not the field).
    bind_to(DBEditP1E13, "REORD_LVL");
    for (const auto& [name, field] : {std::pair{"DBEdit8", "DESC2"}, std::pair{"DBEdit9", "COMMENTS"},
                                      std::pair{"DBEdit10", "LP_DATE"}, std::pair{"DBEdit11", "LS_DATE"}})
        row(control(name), field);
    show_with_caption(DBComboBoxQTY_REQ, false);
    row(DBComboBoxQTY_REQ, "QTY_REQ");
    row(control("DBEdit7"), "PLU_DESC");
    row(DBComboBoxLabelType, "LABELTYPE");
    if (HasItemField("LABELTYPE")) {
        DBComboBoxLabelType->Clear();
        // The text for no label type goes in first, so it takes index 0 and LabelType1 from the
        // file takes index 1. The order of these AddItem calls keeps list position and type number
        // equal.
        DBComboBoxLabelType->AddItem(texts_.None);
        for (const std::string& type : ReadLabelTypes(setup().DataDir))
            DBComboBoxLabelType->AddItem(type);
    }
    // PLU_NUM2 stands for all four alternate numbers. If it is missing, the edits stay visible but
    // their field names are cleared.
    const bool alt_numbers = HasItemField("PLU_NUM2");
    for (std::size_t i = 0; i < DBEditP1PLU_NUM.size(); ++i) {
        if (alt_numbers)
            bind_to(DBEditP1PLU_NUM[i], numbered("PLU_NUM", static_cast<int>(i) + 2));
        else
            DBEditP1PLU_NUM[i]->SetDataField("");
    }
    // The code edits are always bound.
    bind_to(DBEditP1E1, "CODE");
    bind_to(DBEditP1E1b, "PLU_NUM");
}

// Returns one name per numbered entry of QPOSBAR.INI, in file order. A missing file or a count of
// 0 gives an empty list, which leaves the caller with the "none" choice alone.
std::vector<std::string> TFrmPLUman::ReadLabelTypes(const std::string& data_dir) {
    // Declared outside the try block so that entries collected before an exception are still
    // returned.
    std::vector<std::string> out;
    try {
        const std::string path = fs::join(data_dir, "QPOSBAR.INI");
        if (!fs::file_exists(path)) return out;
        const platform::IniFile ini(path);
        const auto count = ini.ReadInteger("QPOSBAR", "LabelTypeCount", 0);
        // Keys count from 1 to LabelTypeCount inclusive. A key missing in between reads as an
        // empty string and still produces an entry.
        for (long long i = 1; i <= count; ++i) {
            const std::string value = ini.ReadString("QPOSBAR", "LabelType" + std::to_string(i), "");
            // The INI reads as UTF-8: byte 0xBA of the file is "\xC2\xBA" here.
            const std::string ba = "\xC2\xBA";
            // The ba sign wins when it occurs anywhere in the value, so a name between two such
            // signs may itself contain a comma. The comma is used only for values without the
            // sign.
            const std::string sep = value.find(ba) != std::string::npos ? ba : std::string(",");
            const auto first = value.find(sep);
            std::string part;
            if (first != std::string::npos) {
                // Skips the whole separator, which is two bytes for the ba sign and one for the
                // comma. For "2,Shelf,x" first is 1, from is 2 and second is 7, which gives
                // "Shelf". For "2,Tag" there is no second separator and the rest of the text,
                // "Tag", is taken.
                const auto from = first + sep.size();
                const auto second = value.find(sep, from);
                part = value.substr(from, second == std::string::npos ? std::string::npos : second - from);
            }
            // A value without a separator adds an empty name instead of being dropped. Dropping it
            // would move later types up and break the match between list index and type number.
            out.push_back(part);
        }
    } catch (const std::exception&) {
        // A label-type file that cannot be read gives what was read so far.
    }
    return out;
}

// ---- the pass at the end of the opening ----

void TFrmPLUman::EnableControlsByFieldsExist() {
    struct Row {
        const char* control;
        const char* field;
        // What happens when the field is missing: the control is disabled in each case, grey also
        // recolours it, and hide also removes it with its label. Without WIC the WIC list is
        // greyed but stays on its page; without SOLABELS the label count disappears.
        bool grey;
        bool hide;
    };
    // ACTUALCOST and DISC_PERC each appear twice because page 1 and page 2 have an edit of their
    // own for them. A control that is missing from the window is skipped by bind_optional.
    static const Row rows[] = {
        {"ticketFilename", "TCK_FNAME", false, false},
        {"ticketPrintingMethod", "TCK_METHOD", false, false},
        {"DbEdtLandedCostMarkup", "LCMARKUP", false, false},
        {"actualCost", "ACTUALCOST", false, false},
        {"dbEditActualCostPage1", "ACTUALCOST", false, false},
        {"DBEditMaxSaleQTY", "MAXSALEQTY", false, false},
        {"DBComboBoxRENTALDays", "RENTALDAYS", false, false},
        {"DBComboBoxDUETIME", "DUETIME", false, false},
        {"DBEditFineAmount", "FINEAMOUNT", false, false},
        {"DBComboBoxFineMethod", "FINEMETHOD", false, false},
        {"hasElectricity", "ELECTRIC", false, false},
        {"dbcmbxWicEligible", "WIC", true, false},
        {"dbedParentPc", "PARENT_PC", true, false},
        {"dbedParentQty", "PARENT_QTY", true, false},
        {"dbedChildQty", "CHILD_QTY", true, false},
        {"dbedTicketQty", "TICKET_QTY", true, false},
        {"dbchkbxSendScale", "SENDSCALE", true, false},
        {"dbchkbxPrintMess", "PRINT_MESS", true, true},
        {"dbedDiscountPercentageP2", "DISC_PERC", true, false},
        {"dbedDiscountPercentageP1", "DISC_PERC", true, false},
        {"dbedSoLabels", "SOLABELS", true, true},
        {"SheetVerdellSaleStart", "SALE_SDATE", true, true},
        {"SheetVerdellSaleEnd", "SALE_EDATE", true, true},
        {"dbedTobaccoWeight", "TOBACCO_WT", true, true},
        {"dbchkbxSlipPrimary", "PSLIP_PRIM", true, true},
        {"dbchkbxSlipSecondary", "PSLIP_SEC", true, true},
        {"dbchkbxSlipRemote", "PSLIP_REM", true, true},
        {"dbchkbxSlipBarcode", "PSLIP_BAR", true, true},
        {"dbchkbxWebsite", "WEBSITE", true, true},
        {"dbchkbxSo_Item", "SO_ITEM", true, true},
        {"dbcmbxNew_Used", "NEW_USED", true, true},
        {"dbchkbxSEND_OOS", "SEND_OOS", true, true},
    };
    for (const Row& r : rows)
        bind_optional(control(r.control), r.field, r.grey, r.hide);
    // The Notes page.
    const bool notes = HasItemField("NOTES1");
    PageControl1->setTabVisible(PageControl1->indexOf(NotesSheet), notes);
    if (notes)
        for (int i = 1; i <= 6; ++i)
            bind_to(control(numbered("dbedNotes", i).c_str()), numbered("notes", i));
    // Related products and the Brantel sizes: always bound.
    for (int i = 1; i <= 6; ++i) {
        QWidget* c = control(numbered("dbedRelatedPc", i).c_str());
        c->setEnabled(true);
        bind_to(c, numbered("RELATEDPC", i));
    }
    for (const auto& [name, field] :
         {std::pair{"dbedBrantelWeight", "WEIGHT"}, std::pair{"dbedBrantelLength", "LENGTH"},
          std::pair{"dbedBrantelWidth", "WIDTH"}, std::pair{"dbedBrantelHeight", "HEIGHT"}}) {
        control(name)->setEnabled(true);
        bind_to(control(name), field);
    }
    // Each in its own guard: a failure leaves the control as it is.
    auto single = [this](auto&& fn) {
        try {
            fn();
        } catch (const std::exception&) {
            // The control stays as it was.
        }
    };
    single([&] { bind_to(control("dbchkbxClearance"), "CLEARANCE"); });
    single([&] { bind_to(control("dbcmbxClassify"), "CLASSIFY"); });
    single([&] {
        // The counterpart of the web price step in BindOptionalFieldHandlers: there a missing
        // field disables the edit, here a present one enables and binds it.
        if (HasItemField("WEBPRICE")) {
            control("dbedWebPrice")->setEnabled(true);
            bind_to(control("dbedWebPrice"), "WEBPRICE");
        }
    });
    single([&] { bind_to(dbedCaliber, "CALIBER"); });
    // One guard covers the ten edits, so an exception at number 4 leaves 0 to 3 bound and 4 to 9
    // as they were.
    single([&] {
        for (int i = 0; i <= 9; ++i)
            bind_to(control(numbered("dbedSpecs", i, 2).c_str()), numbered("Specs", i, 2));
    });
    for (const auto& [name, field] :
         {std::pair{"dbedAltFactor", "AltFactor"}, std::pair{"dbedAltUomDesc", "AltUomDesc"}})
        bind_optional(control(name), field, false, false);
    // These three check boxes are bound for one client only, and each one just when its own field
    // exists.
    if (services().isClientCasavel())
        for (const auto& [name, field] :
             {std::pair{"dbchkbxNpc", "NPC"}, std::pair{"dbchkbxDiscont", "DISCONT"},
              std::pair{"dbchkbxManual_Ord", "MANUAL_ORD"}})
            if (HasItemField(field)) bind_to(control(name), field);
    auto* member_type = findChild<pu::DBComboBox*>("dbcmbxMemberType");
    if (services().isClientQuillan()) {
        // The site items belong to the membership handlers this client gets in
        // BindDisplayConfiguration. For other clients the list is not filled here.
        if (auto* membership = findChild<pu::DBComboBox*>("DBComboBox3b"))
            MainServices::FillMembershipSiteItems(*membership);
        if (HasItemField("membertype")) {
            // The choices are loaded before the field is attached, so the list is complete by the
            // time it is bound.
            MainServices::FillMembershipTypeItems(*member_type);
            bind_to(member_type, "membertype");
        }
    } else {
        // For other clients the membership type disappears together with its label, whether or not
        // the table has the field.
        show_with_caption(member_type, false);
    }
}

} // namespace bo
