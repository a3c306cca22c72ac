// TForm1: the "Auto Generate" tab of the list page: up to five range filters and a breakout
// from ITEMLIST.INI, their remembered states from DEFAULT.EXQ, the item list engine run over
// them to view, print or only build the item list, and "Generate", which makes a new receipt
// of the listed items.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <string>

#include "orderdesk/helpers/reorder/definition_report.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/text/strings.h"
#include "platform/ui/edit_mask.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/itemlist/item_list.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace receivedesk {

namespace {

// Fills the page from the two settings files, runs the item list engine with the choices shown on
// it, and passes the resulting list on to a new receipt. LoadAutoGenerateSettings builds the
// widgets on first use and resets them on later calls; the button handlers do nothing until the
// page exists. The produced list lives in item_list_, which other commands of the form may also
// replace. GenerateTag and the copy in Generated therefore record whether that list still belongs
// to the present choices. A change of tick, range or breakout sets the tag back to 0, and
// "Generate" then runs the engine again before it makes the receipt.
constexpr const char* kBaseName = "ITEMLIST";
constexpr int kRangeBoxWidth = 150;
constexpr int kCheckBoxWidth = 170;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The rows keep their places while range boxes and captions come and go.
void keep_place_when_hidden(QWidget& widget) {
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget to take
    // effect.
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

bool file_in(const std::string& directory, const char* name) {
    return platform::fs::file_exists(platform::fs::join(directory, name));
}

} // namespace

// Defined here, where the filter group and printer types are complete, because destroying the
// unique_ptr members that hold them needs the full types.
AutoGeneratePage::AutoGeneratePage() = default;
AutoGeneratePage::~AutoGeneratePage() = default;

// ---- the settings files ----

AutoGenerateSettings ReadAutoGenerateSettings(const std::string& data_dir) {
    AutoGenerateSettings settings;
    if (!file_in(data_dir, TFormCustList2::kDefinitionFileName)) return settings;
    shared::TSysFile file(TFormCustList2::kDefinitionFileName, data_dir);
    file.SSectName(3, kBaseName);
    const int filters = orderdesk::CountValue(file.RString("FilterCount"));
    // The limit counts the filters kept, not the entry numbers. With Filter2 blank, Filter3
    // becomes the second filter and takes the second panel, so a gap in the numbering leaves no
    // empty panel.
    for (int n = 1; n <= filters && settings.filters.size() < static_cast<std::size_t>(kAutoGenerateGroups); ++n) {
        const std::string value = file.RString("Filter" + std::to_string(n));
        if (platform::trim(value).empty()) continue;
        settings.filters.push_back(orderdesk::ParseFilterEntry(value));
    }
    const int breakouts = orderdesk::CountValue(file.RString("BreakoutCount"));
    for (int n = 1; n <= breakouts; ++n) {
        std::string caption = file.RString("Breakout" + std::to_string(n));
        if (caption.empty()) {
            // A breakout without a caption in the base section takes the TITLE of its own section.
            // The base section must be selected again afterwards, since the next BreakoutN is read
            // from there.
            file.SSectName(3, orderdesk::BreakoutSectionName(kBaseName, n));
            caption = file.RString("TITLE");
            file.SSectName(3, kBaseName);
        }
        // The number is kept beside the caption because a breakout with no caption at all is
        // dropped. With 1 and 3 captioned, positions 0 and 1 hold numbers 1 and 3, so a position
        // must not be used as a number.
        if (!caption.empty()) settings.breakouts.push_back({caption, n});
    }
    // The breakout chosen last, as the engine stores it: its index among all numbered ones.
    if (file_in(data_dir, TFormCustList2::kSettingsFileName)) {
        shared::TSysFile stored(TFormCustList2::kSettingsFileName, data_dir);
        stored.SSectName(3, kBaseName);
        long index = 0;
        // Text that is no integer counts as index 0, which stands for breakout number 1.
        if (!shared::ini_text_to_integer(platform::trim(stored.RString("C1")), index)) index = 0;
        for (std::size_t i = 0; i < settings.breakouts.size(); ++i)
            if (settings.breakouts[i].number == index + 1) settings.selected = static_cast<int>(i);
    }
    return settings;
}

// Takes the number of the breakout, not its position in the combo box. The result has one state
// for each requested group even when the settings file is missing, so the caller can index it by
// group.
std::vector<AutoGenerateState> ReadAutoGenerateStates(const std::string& data_dir, int number, int count) {
    std::vector<AutoGenerateState> states(static_cast<std::size_t>(std::max(count, 0)));
    if (!file_in(data_dir, TFormCustList2::kSettingsFileName)) return states;
    shared::TSysFile file(TFormCustList2::kSettingsFileName, data_dir);
    file.SSectName(3, orderdesk::BreakoutSectionName(kBaseName, number));
    for (int i = 0; i < count; ++i) {
        // In a breakout's section C1 is the state of the first group; in the base section the same
        // key holds the chosen breakout.
        const std::string value = file.RString("C" + std::to_string(i + 1));
        AutoGenerateState& state = states[static_cast<std::size_t>(i)];
        // The first character alone decides the tick. An unticked or missing entry leaves both
        // range texts empty, whatever else is stored in it.
        state.ticked = value.starts_with("1");
        if (!state.ticked) continue;
        state.low = shared::GetField(1, value);
        state.high = shared::GetField(2, value);
    }
    return states;
}

// ---- the page ----

void TForm1::build_auto_generate_page() {
    // Set before any signal is connected, because the handlers reach the widgets through
    // auto_generate_.
    auto_generate_ = std::make_unique<AutoGeneratePage>();
    AutoGeneratePage& page = *auto_generate_;
    auto* tab = new QVBoxLayout(TabAutoGenerate);

    auto* order = new QHBoxLayout;
    auto* order_label = new QLabel(q(Translate("Order Type")) + ":", TabAutoGenerate);
    order_label->setObjectName("LabelOrderType");
    page.ComboBox3 = new QComboBox(TabAutoGenerate);
    page.ComboBox3->setObjectName("ComboBox3");
    page.ComboBox3->setMinimumWidth(250);
    order_label->setBuddy(page.ComboBox3);
    order->addWidget(order_label);
    order->addWidget(page.ComboBox3);
    order->addStretch(1);
    tab->addLayout(order);

    // The range captions over the range boxes.
    auto* captions = new QHBoxLayout;
    // 170 + 6 = 176 pixels bring the first caption past the tick box column; the captions then
    // have the fixed width of the range boxes below them.
    captions->addSpacing(kCheckBoxWidth + 6);
    page.LabelLowRange = new QLabel(q(Translate("Low Range")), TabAutoGenerate);
    page.LabelLowRange->setObjectName("LabelLowRange");
    page.LabelHighRange = new QLabel(q(Translate("High Range")), TabAutoGenerate);
    page.LabelHighRange->setObjectName("LabelHighRange");
    for (QLabel* label : {page.LabelLowRange, page.LabelHighRange}) {
        label->setFixedWidth(kRangeBoxWidth);
        keep_place_when_hidden(*label);
        label->hide();
        captions->addWidget(label);
    }
    captions->addStretch(1);
    tab->addLayout(captions);

    for (int i = 0; i < kAutoGenerateGroups; ++i) {
        auto* panel = new QWidget(TabAutoGenerate);
        // The panel's object name is its caption without spaces: a caption "A B" gives "PanelAB".
        panel->setObjectName(QString("Panel%1").arg(kAutoGeneratePanels[i]).remove(' '));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(q(kAutoGeneratePanels[i]), panel);
        box->setObjectName(QString("Panel3CheckBox%1").arg(i + 1));
        box->setFixedWidth(kCheckBoxWidth);
        auto* low = new platform::ui::MaskEdit(panel);
        low->setObjectName(QString("EditLow%1").arg(i + 1));
        auto* high = new platform::ui::MaskEdit(panel);
        high->setObjectName(QString("EditHigh%1").arg(i + 1));
        row->addWidget(box);
        for (platform::ui::MaskEdit* edit : {low, high}) {
            edit->setFixedWidth(kRangeBoxWidth);
            keep_place_when_hidden(*edit);
            edit->hide();
            row->addWidget(edit);
            // textChanged also fires when the program sets the text, so a range written by the
            // loader marks the list stale just as typing does.
            connect(edit, &QLineEdit::textChanged, this, [this] { ComboBox3Change(); });
        }
        row->addStretch(1);
        // clicked is emitted for the user's click but not for setChecked(), so code that sets a
        // tick must call Panel3CheckBox1Click itself to bring the range boxes in line.
        connect(box, &QCheckBox::clicked, this, [this, i] { Panel3CheckBox1Click(i); });
        // A panel stays hidden until LoadAutoGenerateSettings finds a filter for it.
        panel->hide();
        page.Panels[static_cast<std::size_t>(i)] = panel;
        page.CheckBoxes[static_cast<std::size_t>(i)] = box;
        page.LowEdits[static_cast<std::size_t>(i)] = low;
        page.HighEdits[static_cast<std::size_t>(i)] = high;
        tab->addWidget(panel);
    }
    connect(page.ComboBox3, &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });

    auto* buttons = new QHBoxLayout;
    // Pairs the address of each page member with its object name and caption, so that one loop
    // creates the buttons in the order they appear in the row.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> made[] = {
        {&page.Panel2Button1, {"Panel2Button1", "&View"}},
        {&page.Panel2Button2, {"Panel2Button2", "&Print"}},
        {&page.Button2, {"Button2", "Generate"}},
        {&page.Button4, {"Button4", "Printer Setup"}}};
    for (const auto& [member, names] : made) {
        *member = new QPushButton(q(Translate(names.second)), TabAutoGenerate);
        (*member)->setObjectName(names.first);
        buttons->addWidget(*member);
    }
    buttons->addStretch(1);
    tab->addLayout(buttons);
    tab->addStretch(1);
    connect(page.Panel2Button1, &QPushButton::clicked, this, [this] { Panel2Button1Click(); });
    connect(page.Panel2Button2, &QPushButton::clicked, this, [this] { Panel2Button2Click(); });
    connect(page.Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(page.Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    // Opening the tab starts from a stale list.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        if (PageControl2->currentWidget() == TabAutoGenerate) mark_generated_list_stale();
    });
}

// Can be called again to reread the files: every panel is reset before the definitions are
// applied. Returns whether there is a breakout, which also decides whether the tab row shows.
bool TForm1::LoadAutoGenerateSettings() {
    if (!auto_generate_) build_auto_generate_page();
    AutoGeneratePage& page = *auto_generate_;
    page.PrinterIndex = current_printer().PrinterIndex();
    AutoGenerateSettings settings;
    try {
        settings = ReadAutoGenerateSettings(services_.setup.DataDir);
    } catch (const std::exception& error) {
        report_swallowed(error);
        // A definition file that fails to read counts as one without filters or breakouts: all
        // panels stay hidden and the result is false.
        settings = {};
    }

    // The groups, in panel order; the panels without a definition stay hidden.
    page.Groups.clear();
    for (int i = 0; i < kAutoGenerateGroups; ++i) {
        const auto at = static_cast<std::size_t>(i);
        page.Panels[at]->hide();
        page.CheckBoxes[at]->setChecked(false);
        for (platform::ui::MaskEdit* edit : {page.LowEdits[at], page.HighEdits[at]}) {
            // A mask left from an earlier load must not stay on a box that may now serve another
            // filter.
            edit->SetEditMask("");
            edit->clear();
            edit->hide();
        }
        // Filters fill the panels from the first one without gaps, so Groups[i] belongs to
        // CheckBoxes[i] and the two range boxes at i. The later loops rely on this shared index.
        if (at >= settings.filters.size()) continue;
        // Shown on its own account, so the group reads its tick whether or not the form shows.
        page.CheckBoxes[at]->show();
        auto group = std::make_unique<bo::TFilterGroupInfo>(page.CheckBoxes[at], page.LowEdits[at],
                                                            page.HighEdits[at], nullptr);
        orderdesk::ApplyFilterEntry(settings.filters[at], *group);
        page.Panels[at]->show();
        page.Groups.push_back(std::move(group));
    }

    // The breakouts, the one chosen last selected, and its filter states.
    const QSignalBlocker quiet(page.ComboBox3);
    page.ComboBox3->clear();
    page.Breakouts = settings.breakouts;
    for (const AutoGenerateBreakout& breakout : page.Breakouts)
        page.ComboBox3->addItem(q(breakout.caption));
    if (!page.Breakouts.empty()) {
        page.ComboBox3->setCurrentIndex(settings.selected);
        try {
            // selected is a position in Breakouts; the number stored there names the section to
            // read. Position 1 with number 3 reads the states of breakout 3.
            const auto states = ReadAutoGenerateStates(
                services_.setup.DataDir, page.Breakouts[static_cast<std::size_t>(settings.selected)].number,
                static_cast<int>(page.Groups.size()));
            for (std::size_t i = 0; i < page.Groups.size(); ++i) {
                bo::TFilterGroupInfo& group = *page.Groups[i];
                page.CheckBoxes[i]->setChecked(states[i].ticked);
                // An unticked group needs no texts, because its boxes were cleared above.
                if (states[i].ticked) {
                    group.writeLoText(states[i].low);
                    group.writeHiText(states[i].high);
                }
                // Called by hand since setChecked() emits no clicked; it shows the range boxes of
                // a ticked group and the captions over them.
                Panel3CheckBox1Click(static_cast<int>(i));
            }
        } catch (const std::exception& error) {
            // Groups restored before the failure keep their states, and the page stays usable with
            // the breakout selected.
            report_swallowed(error);
        }
    }
    mark_generated_list_stale();

    // "Details" stays out of the tab row; without a breakout no tab shows at all.
    const bool any = !page.Breakouts.empty();
    PageControl2->setTabVisible(1, false);
    PageControl2->tabBar()->setVisible(any);
    return any;
}

// Tag 0 makes "Generate" run the engine again. The contents of item_list_ are left alone here.
void TForm1::mark_generated_list_stale() {
    if (!auto_generate_) return;
    auto_generate_->GenerateTag = 0;
    auto_generate_->Button2->setProperty("Tag", 0);
}

void TForm1::Panel3CheckBox1Click(int group) {
    if (!auto_generate_ || group < 0 || group >= kAutoGenerateGroups) return;
    AutoGeneratePage& page = *auto_generate_;
    mark_generated_list_stale();
    const auto at = static_cast<std::size_t>(group);
    const bool ticked = page.CheckBoxes[at]->isChecked();
    page.LowEdits[at]->setVisible(ticked);
    page.HighEdits[at]->setVisible(ticked);
    bool any = false;
    // Panels beyond the defined groups do not count, so the captions show as long as one defined
    // group is ticked.
    for (std::size_t i = 0; i < page.Groups.size(); ++i)
        any = any || page.CheckBoxes[i]->isChecked();
    page.LabelLowRange->setVisible(any);
    page.LabelHighRange->setVisible(any);
}

// Serves both the breakout choice and the text of the range boxes. Ticks and ranges stay as they
// are on the page; the next "Generate" builds a list from them.
void TForm1::ComboBox3Change() {
    mark_generated_list_stale();
}

// The printer handed in with the services comes first. Otherwise the page makes one of its own on
// first use and keeps it, so "Printer Setup" and the report runs work on the same printer object.
platform::report::TPrinter& TForm1::current_printer() {
    if (services_.printer) return *services_.printer;
    if (!auto_generate_) build_auto_generate_page();
    if (!auto_generate_->OwnPrinter) auto_generate_->OwnPrinter = std::make_unique<platform::report::TPrinter>();
    return *auto_generate_->OwnPrinter;
}

// Mode 1 views the list, 0 prints it and -1 only builds it. When the result is false, item_list_
// is empty after a run, so lines of an earlier list cannot reach a receipt.
bool TForm1::RunItemListReport(int mode) {
    if (!auto_generate_) return false;
    AutoGeneratePage& page = *auto_generate_;
    try {
        TFormCustList2Inputs choices;
        for (std::size_t i = 0; i < page.Groups.size(); ++i) {
            // The engine gets plain pointers; the page keeps owning the groups, which must outlive
            // the run.
            choices.FilterGroups.push_back(page.Groups[i].get());
            choices.AnyIncluded = choices.AnyIncluded || page.CheckBoxes[i]->isChecked();
        }
        const int index = page.ComboBox3->currentIndex();
        // The engine wants the breakout's number counted from 0, not the combo position: number 3
        // gives 2. Without a selection it gets 0.
        choices.BreakoutIndex = index >= 0 && index < static_cast<int>(page.Breakouts.size())
                                    ? page.Breakouts[static_cast<std::size_t>(index)].number - 1
                                    : 0;
        // Emptied first because the engine writes its lines here through HandOver.
        item_list_.clear();
        choices.HandOver = &item_list_;
        choices.PrinterIndex = current_printer().PrinterIndex();
        // A runner supplied with the services takes the place of the built-in engine and gets the
        // same mode and choices.
        const bool produced = services_.run_item_list ? services_.run_item_list(mode, choices)
                                                      : RunItemList(mode, choices);
        if (!produced) item_list_.clear();
        return produced;
    } catch (const std::exception& error) {
        item_list_.clear();
        report_swallowed(error);
        return false;
    }
}

namespace {
// The item list holds a header and at least one item.
bool got_lines(const std::vector<std::string>& list) {
    return list.size() > 1;
}
} // namespace

void TForm1::Panel2Button1Click() {
    if (!auto_generate_) return;
    // A run that succeeds but yields just the header, a list of size 1, does not count as fresh,
    // so "Generate" would run again.
    const bool fresh = RunItemListReport(1) && got_lines(item_list_);
    auto_generate_->GenerateTag = fresh ? 1 : 0;
    // The copy lets Button2Click notice that another command has since put a different list into
    // item_list_.
    auto_generate_->Generated = fresh ? item_list_ : std::vector<std::string>();
}

void TForm1::Panel2Button2Click() {
    if (!auto_generate_) return;
    // A printed list is as good as a viewed one: "Generate" can use it without a second run while
    // the choices stay the same.
    const bool fresh = RunItemListReport(0) && got_lines(item_list_);
    auto_generate_->GenerateTag = fresh ? 1 : 0;
    auto_generate_->Generated = fresh ? item_list_ : std::vector<std::string>();
}

// After "View" with unchanged choices the tag is 1 and the receipt is made at once. After a change
// the tag is 0 and the list is built silently first.
void TForm1::Button2Click() {
    if (!auto_generate_) return;
    AutoGeneratePage& page = *auto_generate_;
    // A list another command has replaced since it was viewed is built again.
    if (page.GenerateTag == 1 && item_list_ != page.Generated) page.GenerateTag = 0;
    if (page.GenerateTag == 0 && RunItemListReport(-1) && got_lines(item_list_)) page.GenerateTag = 1;
    // The tag is still 0 when the run failed or found no items; no receipt is made then.
    if (page.GenerateTag != 1) return;
    ButtonP8B9Click(true); // the new receipt takes the item list as its lines
    // The list is used up. A second click builds a new one instead of reusing these lines.
    mark_generated_list_stale();
    page.Generated.clear();
}

void TForm1::Button4Click() {
    if (!auto_generate_) return;
    try {
        platform::report::TPrinter& printer = current_printer();
        platform::report::TPrinterSetupDialog dialog(printer, this);
        // A cancelled dialog leaves the remembered printer as it was.
        if (!dialog.Execute(services_.ui)) return;
        auto_generate_->PrinterIndex = printer.PrinterIndex();
        auto_generate_->PrinterChosen = true;
    } catch (const std::exception& error) {
        report_failure(error);
    }
}

} // namespace receivedesk
