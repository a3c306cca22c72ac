// The sales history clearing window (see hist_clear_form.h).
#include "backoffice/daily/hist_clear_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace ui = platform::ui;

namespace {

constexpr int kGroupTop = 48;
constexpr int kGroupHeight = 40;
// One row of groups, the same as kGroupHeight: the gap closed when the sales update log group is
// hidden.
constexpr int kInactiveShift = 40;

// The value a store box entry stands for ("-1" for all stores).
class StoreEntry : public ui::ItemObject {
public:
    explicit StoreEntry(std::string value) : value(std::move(value)) {}
    std::string value;
};

QLabel* make_label(QWidget* parent, const char* name, const std::string& text, int x, int y, int w = 200) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 20);
    return label;
}

// A text of 1 to 255 characters replaces a caption; any other keeps it.
bool usable(const std::string& text) {
    return !text.empty() && text.size() <= 255;
}

} // namespace

// The engine reports a run through this window's HistClearProgress side, that is ShowProgressPage,
// ShowCounts and ShowCleared. build_controls has to come before FormCreate, which fills the
// controls and also sets the engine's directory and head-office flag.
TFrm_HistClear::TFrm_HistClear(shared::SetupContext& setup, platform::Clock& clock, ui::UiService& ui,
                               bool called_from_menu, QWidget* parent)
    : Form(parent, "Frm_HistClear"), setup_(setup), clock_(clock), ui_(ui) {
    // 1. The tables and the step list; the set-up when not opened from the menu.
    engine_ = std::make_unique<THistClearEngine>(setup_, clock_, ui_, static_cast<HistClearProgress&>(*this));
    // Has to precede FormCreate, which reads the data directory, date format, language and
    // head-office mode from `setup_`.
    if (!called_from_menu) shared::TestSetup(setup_, ui_);
    SetCaption(kHistClearCaption);
    build_controls();
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    // The window cannot close while a run is on, since the engine still writes to its labels and
    // FormClose lets the window be freed.
    OnCloseQuery = [this](bool& can_close) { can_close = !engine_->Busy(); };
    FormCreate();
}

// Empties the store list while ComboBox1 still exists; Qt deletes the child widgets later, in the
// base class destructor.
TFrm_HistClear::~TFrm_HistClear() {
    if (ComboBox1 != nullptr) ComboBox1->Clear();
}

void TFrm_HistClear::build_controls() {
    auto* layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    layout->addWidget(Notebook1);
    // ShowPage finds a page by its object name, so each page must carry the same constant that is
    // later passed to ShowPage.
    auto page = [this](const char* name) {
        auto* p = new QWidget(Notebook1);
        p->setObjectName(name);
        Notebook1->addWidget(p);
        return p;
    };
    QWidget* opening = page(kHistOpeningPage);
    page(kHistProcessing1Page);
    QWidget* progress = page(kHistProcessing2Page);
    page(kHistNewPage);
    QWidget* finishing = page(kHistFinishingPage);

    Label1 = make_label(opening, "Label1", "Stores:", 16, 14, 60);
    ComboBox1 = new ui::ComboBox(opening, "ComboBox1");
    ComboBox1->setEditable(false); // a typed text would name no store
    ComboBox1->setGeometry(80, 10, 240, 24);
    // Present from the start so that FormCreate has an item 0 to select. It stays the only entry
    // when the store table cannot be opened.
    ComboBox1->AddItem("All Stores", std::make_unique<StoreEntry>("-1"));
    Button1 = new ui::Button(opening, "Button1", "Ok");
    Button1->setGeometry(340, 10, 80, 26);
    Button2 = new ui::Button(opening, "Button2", "Cancel");
    Button2->setGeometry(430, 10, 80, 26);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    const auto& texts = hist_clear_step_texts();
    int mask_number = 1;
    // Boxes are appended in step order, so a position in box_list_ is also the step number used by
    // Box() and by the clearing plan.
    for (int step = 0; step < kHistClearStepCount; ++step) {
        auto box = std::make_unique<TBoxInfo>();
        const std::string n = std::to_string(step + 1);
        box->Group = new QGroupBox(QString::fromStdString(texts[step].group), opening);
        box->Group->setObjectName(QString::fromStdString("GroupBox" + n));
        box->Group->setGeometry(16, kGroupTop + kGroupHeight * step, 520, kGroupHeight - 2);
        box->CheckBox = new QCheckBox("Disable", box->Group);
        box->CheckBox->setObjectName(QString::fromStdString("CheckBox" + n));
        box->CheckBox->setGeometry(8, 14, 80, 20);
        // Only dated steps get the two date edits. Elsewhere a null FromEdit is the sign of a step
        // without dates.
        if (hist_clear_step_is_dated(step)) {
            make_label(box->Group, ("LabelFrom" + n).c_str(), "From:", 120, 14, 40);
            make_label(box->Group, ("LabelTo" + n).c_str(), "To:", 300, 14, 30);
            auto date_edit = [&](int x) {
                auto* edit = new ui::MaskEdit(box->Group);
                // Numbered across all steps, not per step: the first dated step gets MaskEdit1 and
                // MaskEdit2, the next one MaskEdit3 and MaskEdit4. The names therefore depend on
                // From being made before To.
                edit->setObjectName(QString::fromStdString("MaskEdit" + std::to_string(mask_number++)));
                edit->SetEditMask(kHistDateMask);
                edit->setGeometry(x, 12, 100, 22);
                return edit;
            };
            box->FromEdit = date_edit(165);
            box->ToEdit = date_edit(335);
            // The check box pointer is copied out for the handler because `box` itself is moved
            // into box_list_ at the end of the pass.
            QCheckBox* sender = box->CheckBox;
            connect(sender, &QCheckBox::toggled, this, [this, sender] { CheckBox1Click(sender); });
        }
        // Kept per step, not on a label, because all steps share one progress page. load_texts may
        // replace these texts, and ShowProgressPage reads them when a step begins.
        box->Title = texts[step].title;
        box->CountCaption = texts[step].count;
        box->ClearedCaption = kHistClearClearedCaption;
        box_list_.push_back(std::move(box));
    }

    GroupBoxProgress = new QGroupBox(progress);
    GroupBoxProgress->setObjectName("GroupBoxProgress");
    GroupBoxProgress->setGeometry(16, 16, 400, 120);
    LabelCount = make_label(GroupBoxProgress, "LabelCount", "", 16, 24, 180);
    LabelCleared = make_label(GroupBoxProgress, "LabelCleared", kHistClearClearedCaption, 210, 24, 180);
    LabelCountValue = make_label(GroupBoxProgress, "LabelCountValue", "0", 16, 56, 180);
    LabelClearedValue = make_label(GroupBoxProgress, "LabelClearedValue", "0", 210, 56, 180);
    Button4 = new ui::Button(progress, "Button4", "Cancel");
    Button4->setGeometry(16, 150, 80, 26);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    LabelFinish = make_label(finishing, "LabelFinish", "task_completed", 16, 16, 400);
    Button3 = new ui::Button(finishing, "Button3", "Close");
    Button3->setGeometry(16, 60, 80, 26);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    resize(560, kGroupTop + kGroupHeight * kHistClearStepCount + 40);
}

// The order matters: the date format must be settled before the To dates are written with it, and
// the boxes must exist in their default wording before load_texts replaces some of it. The format
// is changed in the shared set-up, not in a copy, so it stays changed after this window closes.
void TFrm_HistClear::FormCreate() {
    // 2. The first terminal directory.
    if (platform::fs::file_exists(platform::fs::join(setup_.DataDir, "StoreTag.Dat"))) {
        const shared::TStoreTag store(setup_.DataDir, "StoreTag.Dat");
        std::string dir = platform::upper_text(store.readTerminalDirs(0));
        // A directory gets its closing backslash once: "C:\POS1" becomes "C:\POS1\". An empty one
        // stays empty, as a lone backslash would mean the root of the drive.
        if (!dir.empty() && dir.back() != '\\') dir += '\\';
        engine_->TerminalDirectory = dir;
    }
    engine_->HeadOffice = setup_.SysHeadOffice;

    // 3. "All Stores".
    ComboBox1->SetItemIndex(0);

    // 4. The date format of the rest of the run.
    setup_.ShortDateFormat =
        platform::upper_text(setup_.ShortDateFormat).rfind('M', 0) == 0 ? "mm/dd/yyyy" : "dd/mm/yyyy";

    // 5. Every step disabled, From 01/01/1980, To today less the sales detail history.
    const shared::TInventTag appl(setup_.DataDir, "ApplTag.Dat");
    // A date counts in days with the time of day as its fraction, so rounding down leaves
    // midnight: 45000.75 with 90 days of history gives 44910.
    const platform::TDateTime to = std::floor(clock_.now()) - appl.readsales_detail_days();
    for (const auto& box : box_list_) {
        if (box->FromEdit != nullptr) {
            // Day and month are equal, so this text means the same date in both formats chosen
            // above.
            box->FromEdit->SetText("01/01/1980");
            box->ToEdit->SetText(platform::format_date_time(setup_.ShortDateFormat, to));
        }
        box->CheckBox->setChecked(true);
        // Called directly because Qt emits toggled only when the state changes; the date edits end
        // up disabled whatever the box showed before.
        if (box->FromEdit != nullptr) CheckBox1Click(box->CheckBox);
    }

    // 6. The language texts.
    load_texts();

    // 7. The store choice of head-office mode.
    const bool head_office = setup_.SysHeadOffice;
    Label1->setVisible(head_office);
    ComboBox1->setVisible(head_office);
    // Hidden outside head-office mode with its check box still set, so Button1Click leaves this
    // step out of the plan.
    Box(kClearSalesUpdateLog).Group->setVisible(head_office);
    if (head_office) {
        fill_store_box();
    } else {
        // The hidden log group leaves an empty row, so these two groups move up by one. Only their
        // position changes, not their step numbers.
        for (int step : {kClearInactiveCustomers, kClearInactiveItems}) {
            QGroupBox* group = Box(step).Group;
            group->move(group->x(), group->y() - kInactiveShift);
        }
    }

    // 8.
    ShowPage(kHistOpeningPage);
}

void TFrm_HistClear::load_texts() {
    // The record is taken only when it is valid and its slot 0 has text. Otherwise the built-in
    // English wording stays as a whole, even if other slots are filled.
    const TI_CLRTAGtype record(setup_.DataDir, lang_file_name("I_CLEAR", setup_.Lang_Ext));
    if (!record.Valid() || record.text(0).empty()) return;
    // Slots: 0 cleared caption, 1 window caption, 2 and 3 count caption and title of the sales
    // summary, 4 and 5 those of the invoice summary, 6 and 7 the two groups' captions,
    // 8 the finishing text.
    const std::string cleared = record.text(0);
    for (const auto& box : box_list_)
        box->ClearedCaption = cleared;
    if (usable(record.text(1))) SetCaption(record.text(1));
    for (int step : {kClearSalesSummary, kClearInvoiceSummary}) {
        TBoxInfo& box = Box(step);
        // Matches the slots above when the two steps are numbered 0 and 1: step 0 reads 2, 3 and
        // 6, step 1 reads 4, 5 and 7. Renumbering the steps would shift the slots.
        const std::size_t base = 2 + 2 * static_cast<std::size_t>(step);
        if (usable(record.text(base))) box.CountCaption = record.text(base);
        if (usable(record.text(base + 1))) box.Title = record.text(base + 1);
        if (usable(record.text(6 + step))) box.Group->setTitle(QString::fromStdString(record.text(6 + step)));
    }
    if (usable(record.text(8))) LabelFinish->setText(QString::fromStdString(record.text(8)));
}

// Called in head-office mode only. The entry's text is for the user, while its StoreEntry carries
// the bare number that Button1Click reads: number 3 and name Main show as "3 - Main" with the
// value "3".
void TFrm_HistClear::fill_store_box() {
    TOrvantaTable stores(setup_, clock_);
    stores.SetDatabaseName(setup_.DataDir);
    stores.SetTableName("STORES.DBF");
    stores.SetIndexName("STORE#");
    TableCreationContext context{clock_, ui_, setup_.DataDir};
    // Returns before the list is touched, so "All Stores" remains on offer and selected.
    if (!TryOpenTable(&stores, setup_.winprog, context)) return;
    ComboBox1->Clear();
    ComboBox1->AddItem("All Stores", std::make_unique<StoreEntry>("-1"));
    // Clear dropped the selection made in FormCreate, so "All Stores" is selected anew.
    ComboBox1->SetItemIndex(0);
    for (stores.First(); !stores.Eof(); stores.Next()) {
        const std::string number = platform::trim(stores.FieldByName("STORE_").AsString());
        const std::string name = platform::trim(stores.FieldByName("NAME").AsString());
        ComboBox1->AddItem(number + " - " + name, std::make_unique<StoreEntry>(number));
    }
    stores.Close();
}

std::string TFrm_HistClear::ActivePage() const {
    QWidget* current = Notebook1->currentWidget();
    return current != nullptr ? current->objectName().toStdString() : std::string();
}

// A name that no page carries leaves the current page showing.
void TFrm_HistClear::ShowPage(const std::string& name) {
    for (int i = 0; i < Notebook1->count(); ++i)
        if (Notebook1->widget(i)->objectName().toStdString() == name) Notebook1->setCurrentIndex(i);
}

// The result points into box_list_, which keeps ownership; null when no check box has that name.
TBoxInfo* TFrm_HistClear::FindBox(const std::string& check_box_name) const {
    for (const auto& box : box_list_)
        if (box->CheckBox->objectName().toStdString() == check_box_name) return box.get();
    return nullptr;
}

// Never fails: a missing edit, as undated steps have, and a text that is no date in the set-up's
// format both give the default date.
platform::TDateTime TFrm_HistClear::ReadDate(const ui::MaskEdit* edit) const {
    platform::TDateTime date = 0;
    if (edit == nullptr || !platform::read_short_date(edit->Text(), setup_.ShortDateFormat, clock_, date))
        return hist_clear_default_date();
    return date;
}

void TFrm_HistClear::CheckBox1Click(QCheckBox* sender) {
    TBoxInfo* box = sender != nullptr ? FindBox(sender->objectName().toStdString()) : nullptr;
    if (box == nullptr || box->FromEdit == nullptr) return;
    // The check box says "Disable", so the dates can be edited only while it is clear.
    const bool enabled = !box->CheckBox->isChecked();
    box->FromEdit->setEnabled(enabled);
    box->ToEdit->setEnabled(enabled);
}

// Collects the steps to run, asks for confirmation, passes store and mode to the engine and runs
// the plan. Choices are read before the question, and any answer but OK leaves the opening page as
// it was.
void TFrm_HistClear::Button1Click() {
    if (engine_->Busy()) return;
    std::vector<HistClearPlan> plan;
    for (int step = 0; step < kHistClearStepCount; ++step) {
        const TBoxInfo& box = Box(step);
        // A set check box means the step is disabled, so only clear ones enter the plan, in step
        // order.
        if (box.CheckBox->isChecked()) continue;
        plan.push_back({step, ReadDate(box.FromEdit), ReadDate(box.ToEdit)});
    }
    // With every step disabled there is nothing to confirm, and the window simply closes.
    if (plan.empty()) {
        Close();
        return;
    }
    if (ui_.message_dlg("Are You Sure", ui::DialogType::Confirmation, ui::buttons::OKCancel) !=
        ui::ModalResult::OK)
        return;

    int store = -1;
    // isHidden tells whether the box itself was hidden, as FormCreate does outside head-office
    // mode; isVisible would also depend on its parents. A hidden box leaves `store` at -1, all
    // stores.
    if (!ComboBox1->isHidden() && ComboBox1->ItemIndex() >= 0) {
        if (const auto* entry = dynamic_cast<const StoreEntry*>(ComboBox1->Objects(ComboBox1->ItemIndex()))) {
            try {
                store = std::stoi(entry->value);
            } catch (const std::exception&) {
                store = -1;
            }
        }
    }
    engine_->Store = store;
    engine_->HeadOffice = setup_.SysHeadOffice;
    // Returns once the run is over, with an empty text for success. During it the engine switches
    // to the progress page and updates the counts through the Show methods below.
    const std::string error = engine_->Run(plan);
    if (!error.empty()) {
        ui_.error("Error", error); // the progress page stays shown
        return;
    }
    ShowPage(kHistFinishingPage);
}

void TFrm_HistClear::Button2Click() {
    Close();
}

void TFrm_HistClear::Button3Click() {
    Close();
}

// Only passes the request to the engine; the page changes when Run returns to Button1Click.
void TFrm_HistClear::Button4Click() {
    engine_->StopStep();
}

// The window is to be freed once closed, so whoever opened it must not use its pointer afterwards.
void TFrm_HistClear::FormClose(ui::CloseAction& action) {
    action = ui::CloseAction::Free;
}

// Both counts go back to 0 before the page is shown, or the last step's figures would appear under
// the new title.
void TFrm_HistClear::ShowProgressPage(int step) {
    const TBoxInfo& box = Box(step);
    GroupBoxProgress->setTitle(QString::fromStdString(box.Title));
    LabelCount->setText(QString::fromStdString(box.CountCaption));
    LabelCleared->setText(QString::fromStdString(box.ClearedCaption));
    LabelCountValue->setText("0");
    LabelClearedValue->setText("0");
    ShowPage(kHistProcessing2Page);
}

void TFrm_HistClear::ShowCounts(const std::string& total, const std::string& cleared) {
    LabelCountValue->setText(QString::fromStdString(total));
    LabelClearedValue->setText(QString::fromStdString(cleared));
    // Draws at once instead of waiting for the event loop, which a running step can hold up.
    LabelCountValue->repaint();
}

// For when only the cleared count has moved; the total from the last ShowCounts stays.
void TFrm_HistClear::ShowCleared(const std::string& cleared) {
    LabelClearedValue->setText(QString::fromStdString(cleared));
}

} // namespace bo
