/*
 * Builds the reorder screen, fills it from an INI definition and saved defaults, and packs the
 * user's choices into the inputs of a reorder run. The constructor makes the widgets once;
 * LoadReorderPage can then run again and again, rebuilding the filter groups over the same row
 * widgets. The groups are owned by groups_, while date_group_, vendor_group_ and remembered_ only
 * point into it. Handlers of changed choices go through ComboBox3Change, which drops the pending
 * mark kept on the Generate button. Generating, printing, closing and the hand-held table are left
 * to callbacks, and ReorderInputs gathers the choices for them.
 */
#include "orderdesk/workbench/reorder_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "backoffice/language/import_text_reader.h"
#include "backoffice/reporting/analysis_common.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit_mask.h"

namespace orderdesk {

namespace {
// Serves three ways: as the section name, as the stem of the language variant's file name, and as
// the prefix of the numbered sections such as i_reord201.
constexpr const char* kSection = "i_reord2";
constexpr const char* kDefinitionFile = "i_reord2.INI";
constexpr const char* kDefaultsFile = "DEFAULT.EXQ";
constexpr const char* kHandHeldLayout = "IMPORTPO.DEF";
// The six groups remembered by their field name.
constexpr const char* kRememberedFields[] = {"jdate", "vendor", "dept", "code", "category", "family"};
// Standard captions by row position; a definition's filter replaces the caption of the row it
// takes.
constexpr const char* kRowCaptions[kReorderFilterRows] = {"Vendor", "Department", "Category",
                                                          "Family", "Product Code", "Date"};
// The class library's field-type codes the filters use.
constexpr std::uint8_t kKindText = 1, kKindNumber = 3, kKindDate = 9;

// Text from the INI files and the setup is taken as UTF-8.
QString q(const std::string& text) { return QString::fromUtf8(text.c_str()); }
// Fields count from 0: in a saved range, field 0 is the tick, 1 the low text and 2 the high text.
std::string field_of(const std::string& value, int n) { return bo::GetDelimitedField(n, value); }
// Pads to at least two digits for section names: 3 gives "03", 12 gives "12", and 123 stays "123".
std::string two_digits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2d", n);
    return buffer;
}
// Cuts a list entry at its first " - " and trims the rest: "12 - North" gives "12" and "A-1 -
// Acme" gives "A-1", since a dash without spaces does not split. An entry without the separator is
// its own code.
std::string code_of(const std::string& entry) {
    const std::size_t dash = entry.find(" - ");
    return platform::trim(dash == std::string::npos ? entry : entry.substr(0, dash));
}
} // namespace

ReorderPage::ReorderPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet2");
    build();
}

ReorderPage::~ReorderPage() = default;

// Runs once, from the constructor. The widgets belong to their Qt parents, so nothing here is
// deleted by hand. The signals of the lists and option boxes are connected near the end, after
// their first values are set.
void ReorderPage::build() {
    auto* page = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ComboBox3Label = new QLabel("Order Type", this);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName("ComboBox3");
    // These two entries stand only until the first load, where load_filter_defs empties the list
    // and fills it from the definition.
    ComboBox3->addItems({"Warehouse", "Vendor"});
    ComboBox3->setMinimumWidth(280);
    ComboBox3Label->setBuddy(ComboBox3);
    ListBox2Label = new QLabel("Store #:", this);
    ListBox2 = new QComboBox(this);
    ListBox2->setObjectName("ListBox2");
    ListBox2->setMinimumWidth(200);
    ListBox2Label->setBuddy(ListBox2);
    top->addWidget(ComboBox3Label);
    top->addWidget(ComboBox3);
    top->addSpacing(20);
    top->addWidget(ListBox2Label);
    top->addWidget(ListBox2);
    top->addStretch();
    page->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    CheckBoxAvgCost = new QCheckBox("Use Average Costing", this);
    CheckBoxAvgCost->setObjectName("CheckBoxAvgCost");
    CheckBoxAllocated = new QCheckBox("Ignore Allocated Qty", this);
    CheckBoxAllocated->setObjectName("CheckBoxAllocated");
    chkbxIgnoreOhQty = new QCheckBox("Ignore On Hand Qty", this);
    chkbxIgnoreOhQty->setObjectName("chkbxIgnoreOhQty");
    CheckBoxCalcreord = new QCheckBox("Respect On Order Qty", this);
    CheckBoxCalcreord->setObjectName("CheckBoxCalcreord");
    auto* prior = new QHBoxLayout;
    MaskEdit1Label = new QLabel("Prior To", this);
    MaskEdit1 = new platform::ui::MaskEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    MaskEdit1->SetEditMask("!99/99/9900;1;_");
    MaskEdit1->setMaximumWidth(110);
    MaskEdit1Label->setBuddy(MaskEdit1);
    prior->addWidget(MaskEdit1Label);
    prior->addWidget(MaskEdit1);
    prior->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(CheckBoxAvgCost), static_cast<QWidget*>(CheckBoxAllocated),
                       static_cast<QWidget*>(chkbxIgnoreOhQty), static_cast<QWidget*>(CheckBoxCalcreord)})
        left->addWidget(w);
    left->addLayout(prior);
    GroupBox8 = new QGroupBox("Reorder Method", this);
    GroupBox8->setObjectName("GroupBox8");
    auto* methods = new QVBoxLayout(GroupBox8);
    auto* method_group = new QButtonGroup(this);
    // Creates a method button straight into the member passed by reference. The click handler
    // captures only this, because it outlives the locals of build. The five buttons share one
    // handler, which looks up for itself which of them is checked.
    const auto radio = [&](QRadioButton*& button, const char* name, const char* caption) {
        button = new QRadioButton(caption, GroupBox8);
        button->setObjectName(name);
        methods->addWidget(button);
        method_group->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this] { CheckBoxBySalesClick(); });
    };
    radio(CheckBoxBySales, "CheckBoxBySales", "By Item Sales Period");
    radio(CheckBoxByItem, "CheckBoxByItem", "By Item Reorder Level");
    radio(CheckBoxByStr, "CheckBoxByStr", "By Store Level Reorder Qty's");
    radio(CheckBoxByHandHld, "CheckBoxByHandHld", "Data Imported From HandHeld");
    radio(chkbxStoreOrdersByVendor, "chkbxStoreOrdersByVendor", "Store Orders By Vendor");
    // setChecked does not emit clicked, so CheckBoxBySalesClick does not run here, while later
    // widgets are still unmade.
    CheckBoxByItem->setChecked(true);
    left->addWidget(GroupBox8);
    auto* costing = new QGroupBox("Costing Information", this);
    costing->setObjectName("GroupBox6");
    auto* costing_layout = new QVBoxLayout(costing);
    CheckBox2 = new QCheckBox("Cost Includes GST", costing);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox4 = new QCheckBox("Cost Includes Bottle Deposit", costing);
    CheckBox4->setObjectName("CheckBox4");
    costing_layout->addWidget(CheckBox2);
    costing_layout->addWidget(CheckBox4);
    left->addWidget(costing);
    left->addStretch();
    middle->addLayout(left);

    GroupBox4 = new QGroupBox("Filters", this);
    GroupBox4->setObjectName("GroupBox4");
    auto* filters = new QGridLayout(GroupBox4);
    LowRangeLabel = new QLabel("Low Range", GroupBox4);
    HighRangeLabel = new QLabel("High Range", GroupBox4);
    filters->addWidget(LowRangeLabel, 0, 1);
    filters->addWidget(HighRangeLabel, 0, 2);
    // Has no place in a layout yet; load_filter_defs puts it into whichever row turns out to hold
    // the vendor filter.
    ComboBoxAutoGenVendors1 = new QComboBox(GroupBox4);
    ComboBoxAutoGenVendors1->setObjectName("ComboBoxAutoGenVendors1");
    ComboBoxAutoGenVendors1->hide();
    // All the rows are made up front and reused. A load shows as many as the definition has
    // filters and gives them their names, so the row index is the one link between these widgets
    // and groups_.
    for (int row = 0; row < kReorderFilterRows; ++row) {
        FilterRows[row] = new QWidget(GroupBox4);
        FilterRows[row]->setObjectName(q("Panel3_" + std::to_string(row + 1)));
        auto* line = new QHBoxLayout(FilterRows[row]);
        line->setContentsMargins(0, 0, 0, 0);
        FilterChecks[row] = new QCheckBox(kRowCaptions[row], FilterRows[row]);
        FilterChecks[row]->setObjectName(q("Panel3CheckBox" + std::to_string(row + 1)));
        FilterLow[row] = new platform::ui::MaskEdit(FilterRows[row]);
        FilterLow[row]->setObjectName(q("MaskEdit1Filter" + std::to_string(row + 1)));
        FilterHigh[row] = new platform::ui::MaskEdit(FilterRows[row]);
        FilterHigh[row]->setObjectName(q("MaskEdit2Filter" + std::to_string(row + 1)));
        FilterChecks[row]->setMinimumWidth(130);
        line->addWidget(FilterChecks[row]);
        line->addWidget(FilterLow[row]);
        line->addWidget(FilterHigh[row]);
        filters->addWidget(FilterRows[row], row + 1, 0, 1, 3);
        // The row is captured by value; a reference to the loop variable would be dead by the time
        // of the click.
        connect(FilterChecks[row], &QCheckBox::clicked, this, [this, row] { Panel3CheckBoxClick(row); });
        for (platform::ui::MaskEdit* edit : {FilterLow[row], FilterHigh[row]}) {
            // textEdited fires for the user's typing only, so ranges written by a load do not pass
            // through here.
            connect(edit, &QLineEdit::textEdited, this, [this] { ComboBox3Change(); });
            // Installed on both edits of each row, whatever their type; the ReorderKeyFilter
            // property decides later whether keys are really filtered.
            edit->installEventFilter(this);
        }
    }
    // The headings take grid row 0 and the filters the rows from 1, so the row after the last
    // filter takes up the spare height and keeps the others together at the top.
    filters->setRowStretch(kReorderFilterRows + 1, 1);
    middle->addWidget(GroupBox4, 1);
    page->addLayout(middle, 1);

    Panel4C = new QWidget(this);
    Panel4C->setObjectName("Panel4C");
    build_hand_held_panel();
    Panel4C->hide();
    page->addWidget(Panel4C);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
    };
    button(Button2, "Button2", "Generate");
    button(Panel2Button1, "Panel2Button1", "&View");
    button(Panel2Button2, "Panel2Button2", "&Print");
    button(Button4, "Button4", "Printer Setup");
    buttons->addStretch();
    button(Button7, "Button7", "&Close");
    page->addLayout(buttons);
    // The callbacks are tested at the time of the click, so the owner may set them after
    // construction; a button whose callback is unset does nothing.
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (OnGenerate) OnGenerate();
    });
    // View and Print share OnRun and differ only in its argument: 1 to view, 0 to print.
    connect(Panel2Button1, &QPushButton::clicked, this, [this] {
        if (OnRun) OnRun(1);
    });
    connect(Panel2Button2, &QPushButton::clicked, this, [this] {
        if (OnRun) OnRun(0);
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        if (OnPrinterSetup) OnPrinterSetup();
    });
    connect(Button7, &QPushButton::clicked, this, [this] {
        if (OnClose) OnClose();
    });
    // Every change of a choice clears the pending run.
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] {
        // A load empties and refills this list, which moves its index as well; loading_ keeps
        // those moves from counting as a choice.
        if (!loading_) ComboBox3Change();
    });
    connect(ListBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });
    connect(ComboBoxAutoGenVendors1, &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });
    for (QCheckBox* box : {CheckBoxAvgCost, CheckBoxAllocated, chkbxIgnoreOhQty})
        connect(box, &QCheckBox::clicked, this, [this] { ComboBox3Change(); });
    // Needs its own handler because the tick also shows or hides the "Prior To" date.
    connect(CheckBoxCalcreord, &QCheckBox::clicked, this, [this] { CheckBoxCalcreordClick(); });
    connect(MaskEdit1, &QLineEdit::textEdited, this, [this] { ComboBox3Change(); });
    MaskEdit1->setVisible(false);
    MaskEdit1Label->setVisible(false);
    for (int row = 0; row < kReorderFilterRows; ++row) {
        FilterLow[row]->hide();
        FilterHigh[row]->hide();
    }
    LowRangeLabel->hide();
    HighRangeLabel->hide();
}

// Fills Panel4C, which must exist already. The buttons only pass on to callbacks, so the page
// itself does not touch the table behind the grid.
void ReorderPage::build_hand_held_panel() {
    auto* panel = new QHBoxLayout(Panel4C);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* side = new QVBoxLayout;
    Button12 = new QPushButton("Import", Panel4C);
    Button12->setObjectName("Button12");
    Button13 = new QPushButton("Clear All", Panel4C);
    Button13->setObjectName("Button13");
    ComboBox2bLabel = new QLabel("Active index", Panel4C);
    ComboBox2b = new QComboBox(Panel4C);
    ComboBox2b->setObjectName("ComboBox2b");
    ComboBox2bLabel->setBuddy(ComboBox2b);
    side->addWidget(Button12);
    side->addWidget(Button13);
    side->addWidget(ComboBox2bLabel);
    side->addWidget(ComboBox2b);
    side->addStretch();
    panel->addLayout(side);
    DBGrid3 = new platform::ui::DBGrid(Panel4C, "DBGrid3");
    DBGrid3->SetReadOnly(true);
    DBGrid3->setMinimumHeight(120);
    DBGrid3->setMaximumHeight(160);
    panel->addWidget(DBGrid3, 1);
    connect(Button12, &QPushButton::clicked, this, [this] {
        if (OnHandHeldImport) OnHandHeldImport();
    });
    connect(Button13, &QPushButton::clicked, this, [this] {
        if (OnHandHeldClear) OnHandHeldClear();
    });
    // activated fires only when the user picks an entry, so filling the list or setting its index
    // from code does not call OnIndexChosen.
    connect(ComboBox2b, &QComboBox::activated, this, [this] {
        if (OnIndexChosen) OnIndexChosen();
    });
}

// Finds a filter by field name in any letter case, as the remembered names are stored in lower
// case. Null when the definition has no such row. The pointer belongs to groups_ and dies with the
// next load.
bo::TFilterGroupInfo* ReorderPage::RememberedGroup(const std::string& field) const {
    for (const auto& [name, group] : remembered_)
        if (name == platform::lower_text(field)) return group;
    return nullptr;
}

// The position in groups_ is also the index of the row's widgets; -1 for a group that is not on
// the page.
int ReorderPage::row_of(const bo::TFilterGroupInfo* group) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].get() == group) return static_cast<int>(i);
    return -1;
}

// The order of the steps matters. The definition must fill the order types before the saved index
// C1 can be applied, and the order type must be set before its filter ranges are read, because it
// picks their section. The method buttons get their visibility before the saved method is checked
// against it. The two group pointers are set to null before load_filter_defs destroys what they
// point to.
void ReorderPage::LoadReorderPage(const ReorderPageSetup& setup) {
    loading_ = true;
    own_store_ = setup.own_store;
    // 1. Store list and the by-store method only at a head office.
    date_group_ = vendor_group_ = nullptr;
    ListBox2->clear();
    for (const PickEntry& entry : setup.stores)
        ListBox2->addItem(q(entry.text));
    ListBox2->setVisible(setup.head_office);
    ListBox2Label->setVisible(setup.head_office);
    CheckBoxByStr->setVisible(setup.head_office);
    // 2. The hand-held method only with its table's layout file.
    CheckBoxByHandHld->setVisible(platform::fs::file_exists(platform::fs::join(setup.data_dir, kHandHeldLayout)));
    // 4. The definition (its language variant when there) and the defaults.
    std::string definition = platform::fs::join(setup.data_dir, kDefinitionFile);
    // With the language "XX" this is i_reord2.XX in the data directory; it replaces the standard
    // definition only when the language is given and the file exists.
    const std::string variant = platform::fs::join(setup.data_dir, std::string(kSection) + "." + setup.language);
    if (!setup.language.empty() && platform::fs::file_exists(variant)) definition = variant;
    const std::string defaults = platform::fs::join(setup.data_dir, kDefaultsFile);
    // 5. Filter groups and order types.
    load_filter_defs(definition, setup);
    // 6. Options.
    const platform::IniFile choices(defaults);
    // Only the exact text "1" switches an option on; a missing key or any other text leaves it
    // off.
    const auto flag = [&](const char* key) { return choices.ReadString(kSection, key, "") == "1"; };
    const int order_type = static_cast<int>(choices.ReadInteger(kSection, "C1", 0));
    // A saved index beyond the present list is ignored, which leaves the first order type chosen.
    if (order_type >= 0 && order_type < ComboBox3->count()) ComboBox3->setCurrentIndex(order_type);
    CheckBoxAvgCost->setChecked(flag("AVG_COSTING"));
    CheckBoxAllocated->setChecked(flag("ALLOCATED"));
    chkbxIgnoreOhQty->setChecked(flag("OH_QTY"));
    CheckBoxCalcreord->setChecked(flag("D9"));
    // setChecked emits no clicked signal, so the handler is called by hand to bring the date's
    // visibility into line with the box.
    CheckBoxCalcreordClick();
    if (CheckBoxCalcreord->isChecked()) MaskEdit1->SetText(choices.ReadString(kSection, "DDATE", ""));
    // 7. The own store.
    for (int i = 0; i < ListBox2->count(); ++i)
        if (code_of(ListBox2->itemText(i).toStdString()) == std::to_string(setup.own_store)) {
            // Codes are compared as text, so store 3 matches "3 - Main" but not "03 - Main". The
            // first match wins; without one the list stays where it stood.
            ListBox2->setCurrentIndex(i);
            break;
        }
    // 8. The method.
    const std::string by_store = choices.ReadString(kSection, "BYSTORE", "");
    // By item is the fallback for a missing or unknown BYSTORE, and for a saved method this page
    // cannot offer.
    QRadioButton* method = CheckBoxByItem;
    // isVisible is false as long as the page itself is not on screen, so the next branch asks the
    // head office flag instead: "1" gives by store at a head office and by item elsewhere. The
    // hand-held test uses isVisibleTo, which does not depend on the page being shown.
    if (by_store == "1" && CheckBoxByStr->isVisible()) method = CheckBoxByStr;
    else if (by_store == "1") method = setup.head_office ? CheckBoxByStr : CheckBoxByItem;
    else if (by_store == "2") method = CheckBoxBySales;
    else if (by_store == "3" && CheckBoxByHandHld->isVisibleTo(this)) method = CheckBoxByHandHld;
    method->setChecked(true);
    // Called by hand, as setChecked emits no clicked. With the hand-held method restored, this
    // already calls OnHandHeldShown during the load, so that callback must be ready for it.
    CheckBoxBySalesClick();
    // 9. The remembered filter ranges of the order type.
    restore_filter_ranges(defaults);
    // 10. Captions.
    apply_texts(definition, setup);
    // 12. The batch run's choices.
    BatchDateRange = choices.ReadString("ReportsBatch", "DateRange", "");
    const std::string output = choices.ReadString("ReportsBatch", "Output_Type", "");
    try {
        // The first field is the number and the second its text. A missing value, a first field
        // that is no number and one too large for an int all end as 1.
        BatchOutputType = output.empty() ? 1 : std::stoi(field_of(output, 0));
    } catch (const std::exception&) {
        BatchOutputType = 1;
    }
    BatchOutputText = field_of(output, 1);
    loading_ = false;
    SetPending(false);
}

// Rebuilds groups_ from the Filter entries and the order types from the Breakout entries. Clearing
// groups_ destroys the old groups, so the caller must have reset date_group_ and vendor_group_
// first; a definition without those fields leaves them null.
void ReorderPage::load_filter_defs(const std::string& definition, const ReorderPageSetup& setup) {
    groups_.clear();
    remembered_.clear();
    ComboBox3->clear();
    // The rows are reused between loads, so each is hidden and gets its standard caption back
    // before the new definition claims it.
    for (int row = 0; row < kReorderFilterRows; ++row) {
        FilterRows[row]->hide();
        FilterChecks[row]->setText(kRowCaptions[row]);
    }
    if (!platform::fs::file_exists(definition)) {
        // Without a definition file there are no filters, and this single entry keeps the order
        // type list from being empty.
        ComboBox3->addItem("Month");
        return;
    }
    const platform::IniFile ini(definition);
    const long count = static_cast<long>(ini.ReadInteger(kSection, "FilterCount", 0));
    for (long n = 1; n <= count; ++n) {
        const std::string value = ini.ReadString(kSection, "Filter" + std::to_string(n), "");
        // An empty entry takes no row. With Filter1 and Filter3 set and Filter2 empty, the two
        // filters stand on rows 0 and 1, and their saved ranges are read from C1 and C2, by row
        // and not by filter number.
        if (value.empty()) continue;
        // There are only kReorderFilterRows sets of widgets; further filters are dropped, since
        // indexing past them would leave the arrays.
        if (groups_.size() >= static_cast<std::size_t>(kReorderFilterRows)) break;
        const int row = static_cast<int>(groups_.size());
        FilterRows[row]->show();
        auto group = std::make_unique<bo::TFilterGroupInfo>(FilterChecks[row], FilterLow[row], FilterHigh[row], nullptr);
        group->writeName(field_of(value, 0));
        // A Filter entry holds the caption, field name, length and type, in that order. Only the
        // start of the type counts, in any letter case, and anything but NUM or DAT is text.
        const std::string type = platform::upper_text(field_of(value, 3));
        if (type.starts_with("NUM")) {
            group->myDataType = kKindNumber;
        } else if (type.starts_with("DAT")) {
            group->myDataType = kKindDate;
            group->writeEditMask(kReorderDateMask);
        } else {
            group->myDataType = kKindText;
        }
        const bool keyed = group->myDataType != kKindText;
        // Number and date rows have their keys filtered. The mark is written for text rows too,
        // because the same edit may have held a number before a reload.
        for (platform::ui::MaskEdit* edit : {FilterLow[row], FilterHigh[row]})
            edit->setProperty("ReorderKeyFilter", keyed);
        group->myFieldName = field_of(value, 1);
        group->myAlias = "P";
        group->writeLoText("");
        group->writeHiText("");
        // Stays 10 when the length field is blank or cannot be read as a number.
        int length = 10;
        try {
            const std::string text = platform::trim(field_of(value, 2));
            if (!text.empty()) length = std::stoi(text);
        } catch (const std::exception&) {
        }
        group->writeMaxLength(length);
        const std::string field = platform::lower_text(platform::trim(group->myFieldName));
        for (const char* name : kRememberedFields)
            if (field == name) remembered_.emplace_back(name, group.get());
        if (field == "jdate") date_group_ = group.get();
        if (field == "vendor") {
            vendor_group_ = group.get();
            group->ComboBox1 = ComboBoxAutoGenVendors1;
        }
        // Moving the pointer into the vector does not move the group itself, so the raw pointers
        // stored just above stay valid.
        groups_.push_back(std::move(group));
    }
    // The vendor list over the vendor row's low edit.
    ComboBoxAutoGenVendors1->clear();
    for (const PickEntry& entry : setup.vendors)
        ComboBoxAutoGenVendors1->addItem(q(entry.text));
    if (vendor_group_) {
        const int row = row_of(vendor_group_);
        // Index 1 puts the list right after the check box. The cast relies on build having given
        // each row a QHBoxLayout.
        static_cast<QHBoxLayout*>(FilterRows[row]->layout())->insertWidget(1, ComboBoxAutoGenVendors1, 1);
        setTabOrder(FilterHigh[row], ComboBoxAutoGenVendors1);
    }
    const long breakouts = static_cast<long>(ini.ReadInteger(kSection, "BreakoutCount", 0));
    for (long n = 1; n <= breakouts; ++n) {
        std::string caption = ini.ReadString(kSection, "Breakout" + std::to_string(n), "");
        if (caption.empty()) {
            // A breakout without its own caption is named from its numbered section, i_reord203
            // for n = 3. The second part of field1 decides: CODE and VENDOR take the setup's
            // wording, any other field the section's TITLE.
            const std::string section = std::string(kSection) + two_digits(static_cast<int>(n));
            const std::string field = platform::upper_text(platform::trim(field_of(ini.ReadString(section, "field1", ""), 1)));
            if (field == "CODE") caption = setup.single_order;
            else if (field == "VENDOR") caption = setup.orders_by_vendor;
            else caption = ini.ReadString(section, "TITLE", "");
        }
        if (!caption.empty()) ComboBox3->addItem(q(caption));
    }
    if (ComboBox3->count() > 0) ComboBox3->setCurrentIndex(0);
}

void ReorderPage::restore_filter_ranges(const std::string& defaults) {
    const platform::IniFile choices(defaults);
    // Each order type has its own saved ranges: the first entry of the list, index 0, reads
    // section i_reord201.
    const std::string section = std::string(kSection) + two_digits(ComboBox3->currentIndex() + 1);
    for (std::size_t k = 0; k < groups_.size(); ++k) {
        bo::TFilterGroupInfo& group = *groups_[k];
        const std::string value = choices.ReadString(section, "C" + std::to_string(k + 1), "");
        // A saved range starts with its tick, and only a leading '1' restores the low and high
        // texts. Otherwise the row is unticked and its texts stay blank, as load_filter_defs left
        // them.
        if (!value.empty() && value.front() == '1') {
            group.writeChecked(true);
            group.writeLoText(field_of(value, 1));
            group.writeHiText(field_of(value, 2));
        } else {
            group.writeChecked(false);
        }
    }
    if (vendor_group_ && vendor_group_->readChecked() && ComboBoxAutoGenVendors1->count() > 0) {
        // The vendor row is shown as a list, so the saved low code has to be turned back into an
        // entry. A code no longer in the list falls back to the first entry.
        const std::string low = platform::trim(vendor_group_->readLoText());
        int chosen = 0;
        for (int i = 0; i < ComboBoxAutoGenVendors1->count(); ++i)
            if (code_of(ComboBoxAutoGenVendors1->itemText(i).toStdString()) == low) chosen = i;
        ComboBoxAutoGenVendors1->setCurrentIndex(chosen);
    }
}

void ReorderPage::apply_texts(const std::string& definition, const ReorderPageSetup& setup) {
    // The Close caption stands for the whole set: when it is blank, none of the setup's captions
    // are used. Within the set, a blank text leaves the present caption.
    if (!setup.text_close.empty()) {
        const auto put = [](auto* control, const std::string& text) {
            if (!text.empty()) control->setText(q(text));
        };
        put(ComboBox3Label, setup.text_report_order);
        if (!setup.text_filters.empty()) GroupBox4->setTitle(q(setup.text_filters));
        put(LowRangeLabel, setup.text_low);
        put(HighRangeLabel, setup.text_high);
        put(Panel2Button1, setup.text_view);
        put(Panel2Button2, setup.text_print);
        put(Button4, setup.text_printer_setup);
        put(Button7, setup.text_close);
        put(ListBox2Label, setup.text_store_number);
    }
    if (!platform::fs::file_exists(definition)) return;
    const platform::IniFile ini(definition);
    // Reads one caption from the definition's LANGTAG section; a missing or blank key keeps the
    // caption the control has.
    const auto tag = [&](const char* key, auto* control) {
        const std::string text = ini.ReadString("LANGTAG", key, "");
        if (!text.empty()) control->setText(q(text));
    };
    tag("Use_Average_Costing", CheckBoxAvgCost);
    if (const std::string text = ini.ReadString("LANGTAG", "Reorder_Method", ""); !text.empty())
        GroupBox8->setTitle(q(text));
    tag("By_Item_Reorder_Qty", CheckBoxByItem);
    tag("By_Item_Sales", CheckBoxBySales);
    tag("By_Store_Reorder_Qty", CheckBoxByStr);
    tag("Data_Imported_From_HandHeld", CheckBoxByHandHld);
    tag("Store_Orders_By_Vendor", chkbxStoreOrdersByVendor);
    tag("Before_DDate", MaskEdit1Label);
    tag("Current_on_order_qty", CheckBoxCalcreord);
    tag("Ingore_Allocated_Qty", CheckBoxAllocated);
}

void ReorderPage::ComboBox3Change() { SetPending(false); }

// The mark lives in a dynamic property of the Generate button. Before it is first written the
// property is invalid and reads as 0, so nothing is pending.
bool ReorderPage::Pending() const { return Button2->property("Tag").toInt() == 1; }
void ReorderPage::SetPending(bool pending) { Button2->setProperty("Tag", pending ? 1 : 0); }

bool ReorderPage::AnyReorderFilterChecked() const {
    for (const auto& group : groups_)
        if (group->readChecked()) return true;
    return false;
}

// Shows a ticked row's range edits, or for the vendor row the vendor list in their place. The
// headings stay as long as any filter is ticked. A row without a group only clears the pending
// mark.
void ReorderPage::Panel3CheckBoxClick(int row) {
    ComboBox3Change();
    if (row < 0 || row >= static_cast<int>(groups_.size())) return;
    const bool checked = FilterChecks[row]->isChecked();
    const bool vendor = groups_[row].get() == vendor_group_;
    FilterLow[row]->setVisible(checked && !vendor);
    FilterHigh[row]->setVisible(checked && !vendor);
    if (vendor) ComboBoxAutoGenVendors1->setVisible(checked);
    const bool any = AnyReorderFilterChecked();
    LowRangeLabel->setVisible(any);
    HighRangeLabel->setVisible(any);
}

void ReorderPage::CheckBoxCalcreordClick() {
    ComboBox3Change();
    MaskEdit1->setVisible(CheckBoxCalcreord->isChecked());
    MaskEdit1Label->setVisible(CheckBoxCalcreord->isChecked());
}

// Looks only at keys that give a single ASCII character; arrows and other keys without text pass
// through. Returning true swallows the key before the edit sees it.
bool ReorderPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->property("ReorderKeyFilter").toBool()) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text.at(0).unicode() < 128) {
            char key = static_cast<char>(text.at(0).unicode());
            MaskEdit1Filter1KeyPress(key);
            if (key == 0) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the key to 0 to refuse it. Digits (48 to 57) and control codes such as Backspace (8) pass;
// '7' is 55 and stays, while '-' is 45 and '.' is 46, so neither a sign nor a decimal point can be
// typed.
void ReorderPage::MaskEdit1Filter1KeyPress(char& key) {
    const auto c = static_cast<unsigned char>(key);
    if ((c >= 32 && c <= 47) || (c >= 58 && c <= 126)) key = 0;
}

// Switches the check boxes, the vendor list and the on-order box, but not the low and high edits.
void ReorderPage::EnableReorderFilters(bool on) {
    for (const auto& group : groups_)
        if (group->CheckBox1) group->CheckBox1->setEnabled(on);
    ComboBoxAutoGenVendors1->setEnabled(on);
    CheckBoxCalcreord->setEnabled(on);
}

// Sets the filters to suit the chosen method. Everything is enabled first, so leaving "Store
// Orders By Vendor" undoes its locks; the method's own rules then follow.
void ReorderPage::CheckBoxBySalesClick() {
    ComboBox3Change();
    EnableReorderFilters(true);
    const auto date = [this](bool checked, bool enabled) {
        // A definition without a jdate filter has no date row to set.
        if (!date_group_ || !date_group_->CheckBox1) return;
        date_group_->CheckBox1->setEnabled(true);
        date_group_->writeChecked(checked);
        date_group_->CheckBox1->setEnabled(enabled);
    };
    bool hand_held = false;
    if (CheckBoxBySales->isChecked()) {
        date(true, true);
    } else if (CheckBoxByHandHld->isChecked()) {
        date(false, false);
        hand_held = true;
    } else if (chkbxStoreOrdersByVendor->isChecked()) {
        // The order counts: all filters are locked first, then date(true, true) opens the date row
        // again, so it is the only filter left to tick or untick in this method.
        EnableReorderFilters(false);
        date(true, true);
        CheckBoxCalcreord->setChecked(false);
        CheckBoxCalcreordClick();
    } else {
        date(false, false);
    }
    // The panel is hidden on each call, even when the hand-held method is picked again; only the
    // callback can bring it back.
    Panel4C->setVisible(false);
    if (hand_held && OnHandHeldShown) OnHandHeldShown(); // shows the panel once its table is open
}

// The number of the chosen store, 12 for "12 - North". The first entry, an empty list and a code
// that is no number all give -1.
long ReorderPage::ChosenStore() const {
    if (ListBox2->currentIndex() <= 0) return -1;
    try {
        return std::stol(code_of(ListBox2->currentText().toStdString()));
    } catch (const std::exception&) {
        return -1;
    }
}

// ReorderInputs has no flag for this method: the buttons exclude each other, so its four method
// flags are all false then, and the choice can only be read here.
bool ReorderPage::StoreOrdersByVendorChosen() const { return chkbxStoreOrdersByVendor->isChecked(); }
bool ReorderPage::HandHeldChosen() const { return CheckBoxByHandHld->isChecked(); }

// Not const, because it writes the chosen vendor back into its group. The inputs hold plain
// pointers into groups_, so they must not be used after the page is loaded again.
TFormReOrd2Inputs ReorderPage::ReorderInputs() {
    TFormReOrd2Inputs inputs;
    // The chosen vendor goes into the vendor group.
    if (vendor_group_ && vendor_group_->readChecked() && ComboBoxAutoGenVendors1->currentIndex() >= 0) {
        const std::string vendor = code_of(ComboBoxAutoGenVendors1->currentText().toStdString());
        // Low and high get the same code, which narrows the vendor range to exactly that vendor.
        vendor_group_->writeLoText(vendor);
        vendor_group_->writeHiText(vendor);
    }
    for (const auto& group : groups_)
        inputs.FilterGroups.push_back(group.get());
    // True as soon as the page has filter groups, ticked or not; AnyReorderFilterChecked is the
    // test for ticks.
    inputs.AnyIncluded = !groups_.empty();
    inputs.SalesPeriod = date_group_;
    // An empty list has the index -1, which is raised to 0.
    inputs.BreakoutIndex = std::max(ComboBox3->currentIndex(), 0);
    inputs.Store = ChosenStore();
    inputs.CheckBoxByItem = CheckBoxByItem->isChecked();
    inputs.CheckBoxBySales = CheckBoxBySales->isChecked();
    inputs.CheckBoxByStr = CheckBoxByStr->isChecked();
    inputs.CheckBoxByHandHld = CheckBoxByHandHld->isChecked();
    inputs.CheckBox3 = CheckBoxAvgCost->isChecked();
    inputs.CheckBox3b = CheckBoxAllocated->isChecked();
    inputs.CheckBox3c = chkbxIgnoreOhQty->isChecked();
    inputs.CheckBox9 = CheckBoxCalcreord->isChecked();
    // The date is passed on even when the on-order box is off; CheckBox9 tells whether the box was
    // ticked.
    inputs.MaskEdit1 = MaskEdit1->Text();
    return inputs;
}

} // namespace orderdesk
