// The store close schedule.
#include "backoffice/daily/store_close_form.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <cstdio>

#include "backoffice/config/save_failure.h"
#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/peer_channel.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/setup/xml_language.h"

namespace bo {

namespace {

// Shows the options of the store close, keeps them in an ini file and hands them to the end-of-day
// program. The constructor builds the controls, sets standard values and lays the stored default
// section over them; the options_ table ties each ini key to its box and fields, and both reading
// and writing follow it. User changes clear saved_, while loading_ keeps the form's own settings
// from counting as changes. Run writes the batch section, then wakes a running scheduler or starts
// the program, and closes the form.
bool called_from_menu_flag = false;

constexpr const char* kTimeMask = "!90:00;1;_";
// The position in this list matters: the double-click handlers pass it counted from 1, so 1 shows
// all files, 2 the *.pif and 3 the *.pfd files.
constexpr const char* kBrowseFilter = "All Files|*.*|Pif Files|*.pif|Poll file Defs|*.pfd";
// Written as "count" in each section. ReadSection skips keys above the stored count, so this must
// not be lower than the highest key in options_, now 19.
constexpr int kKeyCount = 20;

// The English texts are also the keys by which the language object finds their translations, so a
// changed wording here loses its translation.
const char* const kSaveAsDefault = "Save as Default";
const char* const kSaveSettingsAsDefaults = "Save Settings as defaults";
const char* const kSchedulerCaption = "Quenda POS Store Close Scheduler";
const char* const kApplicationPosClose = "Application POS Close";

// "01%.4d.%s": the poll file of a store with an extension.
std::string poll_file_name(int store, const std::string& extension) {
    // Store 7 with "DAT" gives "010007.DAT"; a store above 9999 keeps all its digits. An empty
    // extension leaves the point at the end, "010007.". Sixteen characters hold any 32-bit number.
    char number[16];
    std::snprintf(number, sizeof number, "%.4d", store);
    return std::string("01") + number + "." + extension;
}

// Used for both poll extensions, so two empty ones become equal and no duplicate file is proposed.
std::string or_dat(std::string extension) {
    return extension.empty() ? std::string("DAT") : extension;
}

// A path compared the suite's way: separators as "\", upper case, one trailing "\".
std::string folder_key(std::string folder) {
    // "c:/data" and "C:\Data\" both give "C:\DATA\", so the two spellings compare as the same
    // folder.
    for (char& c : folder)
        if (c == '/') c = '\\';
    return platform::upper_text(shared::SysAddBackSlash(folder));
}

// Keeps the closing separator: "C:\DATA\a.dat" gives "C:\DATA\". A name without a separator has an
// empty folder, and name_of then returns it whole.
std::string folder_of(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string name_of(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Any whole number but 0 counts as set, with spaces around it ignored; a field that is not a
// number counts as not set.
bool flag_of(const std::string& field) {
    long value = 0;
    return shared::ini_text_to_integer(platform::trim(field), value) && value != 0;
}

QCheckBox* check_box(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

} // namespace

// One option: its key, its box, the controls whose values follow the flag in the key's
// value, and the further controls its box enables.
struct TForm_Sched1::Option {
    // The number under which the option stands in the ini section. Stored files depend on it, so
    // an existing number must not be given to another option.
    int key = 0;
    QCheckBox* box = nullptr;
    // Their order is the order of the fields in the stored value, right after the flag. The
    // pointers are not owned; the form deletes its child controls.
    std::vector<QWidget*> fields;
    // May list labels too, which are only enabled or greyed and never stored.
    std::vector<QWidget*> dependents;
};

// Only stores the flag for CalledFromMenu. The constructor does not read it but goes by its own
// parameter, so a caller has to pass the value on.
void TForm_Sched1::SetCalledFromMenu(bool value) {
    called_from_menu_flag = value;
}
bool TForm_Sched1::CalledFromMenu() {
    return called_from_menu_flag;
}

TForm_Sched1::TForm_Sched1(shared::SetupContext& ctx, platform::ui::UiService& ui, platform::Clock& clock,
                           platform::native::ProcessLauncher& launcher, QWidget* parent,
                           bool called_from_menu)
    : platform::ui::Form(parent, "TForm_Sched1"), ctx_(ctx), ui_(ui), clock_(clock), launcher_(launcher) {
    if (!called_from_menu) shared::TestSetup(ctx_, ui_);
    // The form deletes itself once it is closed, so it has to be created with new and must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    SetCaption("Store Close");
    build();
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };

    language_ = std::make_unique<shared::TXMLLanguage>(ctx_, "Store Close", this);
    language_->SetAutoSave(true);

    // Title panel.
    Panel1Label1->setText(QString::fromStdString(platform::format_date_time("mmm dd/yyyy   ", clock_.now())));
    Panel1Label2->setText(QString::fromStdString("   " + ctx_.SysProgramName));
    // Remembered in upper case only for the comparison in Button1Click, which returns to this
    // directory before it starts the program.
    start_directory_ = platform::upper_text(ctx_.current_dir());

    // The boxes and edits send their change signals for values set by code as well; with loading_
    // on, these neither clear saved_ nor make the two history updates switch each other off.
    loading_ = true;
    // These three boxes are not touched by load_defaults, so they get their starting state here.
    closeTerminals->setChecked(false);
    checkbox18->setChecked(false);
    CheckBox19->setChecked(false);
    load_defaults();
    // Comes after the standard values because it replaces only the options the section really
    // holds; a missing file or key leaves the standard value standing.
    ReadSection(kEndOfDayDefaultSection);
    loading_ = false;
    apply_dependent_controls();
    saved_ = true;

    // Translations: every caption of the form except the title's texts, then the texts of
    // the questions and of the scheduler's window.
    language_->ExcludedComponents() = {Panel1Label1, Panel1Label2, Panel1Label3};
    language_->Load(static_cast<QObject*>(this));
    // Set after the translations are loaded, so the title shows the translated caption. The label
    // itself is excluded above, as its text is put together here.
    Panel1Label3->setText(QString::fromStdString(Caption() + "   "));
    language_->LoadAll({kSaveAsDefault, kSaveSettingsAsDefaults, kSchedulerCaption, kApplicationPosClose});
}

// Defined in this file because Option is a complete type only here, and destroying options_ needs
// the complete type.
TForm_Sched1::~TForm_Sched1() = default;

// Creates the controls, then the layout, then options_, then the signal connections. The order is
// needed: options_ copies the pointers, and the connections run through options_.
void TForm_Sched1::build() {
    auto* outer = new QVBoxLayout(this);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    // The panel's own layout holds its (empty) caption between the title's texts.
    auto* title = static_cast<QHBoxLayout*>(Panel1->layout());
    Panel1Label1 = new QLabel(Panel1);
    Panel1Label1->setObjectName(QStringLiteral("Panel1Label1"));
    Panel1Label2 = new QLabel(Panel1);
    Panel1Label2->setObjectName(QStringLiteral("Panel1Label2"));
    Panel1Label3 = new QLabel(Panel1);
    Panel1Label3->setObjectName(QStringLiteral("Panel1Label3"));
    // Inserting at 0 and 1 puts the date and program name to the left of the panel's caption; the
    // third label is added at the right end.
    title->insertWidget(0, Panel1Label1);
    title->insertWidget(1, Panel1Label2);
    title->addWidget(Panel1Label3);
    outer->addWidget(Panel1);

    CheckBox3 = check_box(this, "CheckBox3", "Create SALESALL.DAT File");
    CheckBox1 = check_box(this, "CheckBox1", "Create POLL File");
    // A shorthand for CheckBox3 and CheckBox1 together. It has no entry in options_, so its state
    // is not stored but worked out from the two after reading.
    CheckBox13 = check_box(this, "CheckBox13", "Create POLL File");
    CheckBox2 = check_box(this, "CheckBox2", "Duplicate POLL File");
    CheckBox4 = check_box(this, "CheckBox4", "Update Sales History Database");
    CheckBox7 = check_box(this, "CheckBox7", "Short Cut 1");
    CheckBox8 = check_box(this, "CheckBox8", "Wait for");
    CheckBox9 = check_box(this, "CheckBox9", "Short Cut 2");
    CheckBox10 = check_box(this, "CheckBox10", "Build Update Status Log");
    CheckBox5 = check_box(this, "CheckBox5", "Update Sales History Database");
    CheckBox6 = check_box(this, "CheckBox6", "Process Head Office Updates");
    CheckBox11 = check_box(this, "CheckBox11", "Wait for");
    CheckBox12 = check_box(this, "CheckBox12", "Continuous Loop");
    CheckBox14 = check_box(this, "CheckBox14", "Short Cut 3");
    closeTerminals = check_box(this, "closeTerminals", "Close Terminals");
    CheckBox16 = check_box(this, "CheckBox16", "Accounting Interface");
    EditBox16 = check_box(this, "EditBox16", "Suppress Prompting");
    CheckBox17 = check_box(this, "CheckBox17", "Membership Letters");
    checkbox18 = check_box(this, "checkbox18", "PC Charge Batch Settle");
    CheckBox19 = check_box(this, "CheckBox19", "Customer Balance Reset");
    auto edit = [this](const char* name) { return new platform::ui::Edit(this, name); };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit3b = edit("Edit3b");
    Edit3c = edit("Edit3c");
    Edit4 = edit("Edit4");
    Edit6 = edit("Edit6");
    Edit7 = edit("Edit7");
    Edit14 = edit("Edit14");
    auto mask = [this](const char* name) {
        auto* box = new platform::ui::MaskEdit(this);
        box->setObjectName(QString::fromUtf8(name));
        box->SetEditMask(kTimeMask);
        return box;
    };
    MaskEdit1 = mask("MaskEdit1");
    MaskEdit5 = mask("MaskEdit5");
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromUtf8(name));
        return l;
    };
    Label1 = label("Label1", "Poll Definition File");
    Label2 = label("Label2", "Source");
    Label3 = label("Label3", "Targets");

    // Top to bottom: 11, 18 and 19, 15, 16, 1 and 2 (with CheckBox13), 3, 4, 5, 17, 6, 7, 9,
    // 10, 12, 8.
    auto* grid = new QGridLayout;
    int row = 0;
    // Each call fills one grid row from left to right and moves on to the next, so the order of
    // the calls is the order on screen.
    auto line = [&](std::initializer_list<QWidget*> widgets) {
        int column = 0;
        for (QWidget* w : widgets)
            grid->addWidget(w, row, column++);
        ++row;
    };
    line({CheckBox11, CheckBox12, MaskEdit1});
    line({checkbox18, CheckBox19});
    line({closeTerminals});
    line({CheckBox16, EditBox16});
    line({CheckBox13, CheckBox3, CheckBox1, Label1, Edit1});
    line({CheckBox2, Label2, Edit2, Label3, Edit3, Edit3b, Edit3c});
    line({CheckBox4});
    line({CheckBox7, Edit4});
    line({CheckBox17});
    line({CheckBox8, MaskEdit5});
    line({CheckBox9, Edit6});
    line({CheckBox5});
    line({CheckBox6});
    line({CheckBox14, Edit14});
    line({CheckBox10, Edit7});
    outer->addLayout(grid);

    GroupBox1 = new QGroupBox(QStringLiteral("Group Select:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QHBoxLayout(GroupBox1);
    SpeedButton1 = new platform::ui::Button(GroupBox1, "SpeedButton1", "All");
    SpeedButton2 = new platform::ui::Button(GroupBox1, "SpeedButton2", "None");
    group->addWidget(SpeedButton1);
    group->addWidget(SpeedButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GroupBox1);
    buttons->addStretch();
    Button1 = new platform::ui::Button(this, "Button1", "&Run");
    Button2 = new platform::ui::Button(this, "Button2", "Close");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);

    // Each row lists key, box, stored fields and controls to enable. Key 11 is stored as flag,
    // CheckBox12 and MaskEdit1, for example "1,0,22:00"; key 3 as flag, source and three targets.
    // Adding a field in the middle would shift the values of files already written, so new fields
    // belong at the end.
    options_ = {
        {1, CheckBox3, {}, {}},
        {2, CheckBox1, {Edit1}, {Label1, Edit1}},
        {3, CheckBox2, {Edit2, Edit3, Edit3b, Edit3c}, {Label2, Edit2, Label3, Edit3, Edit3b, Edit3c}},
        {4, CheckBox4, {}, {}},
        {5, CheckBox7, {Edit4}, {Edit4}},
        {6, CheckBox8, {MaskEdit5}, {MaskEdit5}},
        {7, CheckBox9, {Edit6}, {Edit6}},
        {8, CheckBox10, {Edit7}, {Edit7}},
        {9, CheckBox5, {}, {}},
        {10, CheckBox6, {}, {}},
        {11, CheckBox11, {CheckBox12, MaskEdit1}, {CheckBox12, MaskEdit1}},
        {12, CheckBox14, {Edit14}, {Edit14}},
        {15, closeTerminals, {}, {}},
        {16, CheckBox16, {EditBox16}, {EditBox16}},
        {17, CheckBox17, {}, {}},
        {18, checkbox18, {}, {}},
        {19, CheckBox19, {}, {}},
    };

    for (const Option& option : options_) {
        QCheckBox* box = option.box;
        // The handler keeps the key and looks the option up again, so it holds no reference into
        // the options_ list.
        connect(box, &QCheckBox::toggled, this, [this, key = option.key](bool) {
            for (const Option& o : options_)
                if (o.key == key) apply_dependent(o);
            changed();
        });
    }
    // The two history updates exclude each other.
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        // Switching the other box off sends its signal with false, which stops here, so the two
        // handlers do not call each other in a circle. Both boxes may be off. While loading,
        // ReadSection settles the conflict itself.
        if (on && !loading_) CheckBox5->setChecked(false);
    });
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !loading_) CheckBox4->setChecked(false);
    });
    // Listens to clicked, not toggled: only the user's click is passed down, so setting this box
    // from the state of the other two does not write back to them.
    connect(CheckBox13, &QCheckBox::clicked, this, [this](bool on) {
        CheckBox3->setChecked(on);
        CheckBox1->setChecked(on);
    });
    // These two are fields of another option and have no entry of their own, so the loop over
    // options_ does not connect them.
    for (QCheckBox* box : {CheckBox12, EditBox16})
        connect(box, &QCheckBox::toggled, this, [this](bool) { changed(); });
    // textChanged also comes for texts set by code; changed() sorts those out by loading_ while
    // values are being read.
    for (platform::ui::Edit* e : {Edit1, Edit2, Edit3, Edit3b, Edit3c, Edit4, Edit6, Edit7, Edit14})
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
    for (platform::ui::MaskEdit* m : {MaskEdit1, MaskEdit5})
        connect(m, &QLineEdit::textChanged, this, [this] { changed(); });

    Edit1->OnDblClick = [this] { Edit1DblClick(); };
    for (platform::ui::Edit* e : {Edit2, Edit3, Edit3b, Edit3c, Edit7})
        e->OnDblClick = [this, e] { Edit2DblClick(*e); };
    for (platform::ui::Edit* e : {Edit4, Edit6, Edit14})
        e->OnDblClick = [this, e] { Edit4DblClick(*e); };
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Fills the controls with standard values made from the store number and the poll extensions. It
// does not set loading_ itself, so the caller has to.
void TForm_Sched1::load_defaults() {
    int store = 0;
    std::string output_extension;
    std::string input_extension = "DAT";
    try {
        shared::TStoreTag store_tag(ctx_.DataDir, "StoreTag.Dat");
        store = store_tag.readstore_num();
        output_extension = store_tag.readOutputPollFileExtension();
        first_terminal_directory_ = store_tag.readTerminalDirs(0);
    } catch (const platform::Error&) {
        // An unreadable store record reads as store 0 with the standard extension.
    }
    // Read apart from the store record, so a failure of one file does not lose the values of the
    // other; on failure the extension stays "DAT".
    try {
        shared::TInventTag appl(ctx_.DataDir, "ApplTag.Dat");
        input_extension = appl.input_poll_extension_or_default();
    } catch (const platform::Error&) {
    }
    output_extension = or_dat(output_extension);
    input_extension = or_dat(input_extension);

    CheckBox3->setChecked(true);
    CheckBox1->setChecked(true);
    CheckBox13->setChecked(true);
    Edit1->SetText("DAILY.PFD");
    // A duplicate is proposed only if the two extensions differ, upper and lower case taken as
    // equal. With store 7, "P01" for output and "DAT" for input the box is on, the source is
    // "010007.P01" and the first target "010007.DAT"; with "dat" and "DAT" it is off.
    CheckBox2->setChecked(platform::upper_text(output_extension) != platform::upper_text(input_extension));
    Edit2->SetText(poll_file_name(store, output_extension));
    Edit3->SetText(poll_file_name(store, input_extension));
    Edit3b->SetText(poll_file_name(store, input_extension));
    // The third target is the same name without an extension, "010007." for store 7.
    Edit3c->SetText(poll_file_name(store, ""));
    Edit4->SetText("DEF1.PIF");
    Edit6->SetText("DEF2.PIF");
    Edit14->SetText("DEF3.PIF");
    MaskEdit5->SetText("06:00");
    MaskEdit1->SetText("22:00");
    Edit7->SetText("EndODay.log");
    for (QCheckBox* box : {CheckBox4, CheckBox7, CheckBox8, CheckBox9, CheckBox10, CheckBox5, CheckBox6,
                           CheckBox11, CheckBox12, CheckBox14, CheckBox16, CheckBox17, EditBox16})
        box->setChecked(false);
}

std::string TForm_Sched1::IniPath() const {
    return shared::SysAddBackSlash(ctx_.DataDir) + kEndOfDayIniName;
}

// Lays the stored section over the current state of the controls; what the section lacks stays as
// it is. Afterwards the form counts as saved, since it shows what the file holds.
void TForm_Sched1::ReadSection(const std::string& section) {
    // The old value is put back at the end instead of false, because the constructor calls this
    // while it is still loading itself.
    const bool was_loading = loading_;
    loading_ = true;
    const platform::IniFile ini(IniPath());
    long count = 0;
    // A missing or unreadable count becomes 0, and then every key is skipped and no option
    // changes.
    if (!shared::ini_text_to_integer(ini.ReadString(section, "count", ""), count)) count = 0;
    for (const Option& option : options_) {
        if (option.key > count) continue;
        const std::string value = ini.ReadString(section, std::to_string(option.key), "");
        // An option without a stored value keeps both its flag and its fields.
        if (value.empty()) continue;
        option.box->setChecked(flag_of(shared::GetField(0, value)));
        for (std::size_t i = 0; i < option.fields.size(); ++i) {
            // Field 0 is the flag, so control i reads field i + 1. For key 6 with "1,06:00"
            // CheckBox8 is switched on and MaskEdit5 gets "06:00".
            const std::string field = shared::GetField(static_cast<int>(i + 1), value);
            QWidget* w = option.fields[i];
            if (auto* e = qobject_cast<platform::ui::Edit*>(w))
                e->SetText(field);
            else if (auto* box = qobject_cast<QCheckBox*>(w))
                box->setChecked(flag_of(field));
            else if (auto* m = dynamic_cast<platform::ui::MaskEdit*>(w))
                m->SetText(field);
        }
    }
    // The exclusion handlers are idle while loading, so a section with both history updates on is
    // settled here, in favour of CheckBox4.
    if (CheckBox4->isChecked() && CheckBox5->isChecked()) CheckBox5->setChecked(false);
    CheckBox13->setChecked(CheckBox3->isChecked() && CheckBox1->isChecked());
    loading_ = was_loading;
    // A box sends its signal only when its state really changes, so the enabling of the controls
    // is refreshed for all options, also those whose flag stayed the same.
    apply_dependent_controls();
    saved_ = true;
}

// Builds each value in the order ReadSection takes it apart: flag first, then the fields, joined
// by commas. Returns false after showing an error if the file could not be written; saved_ is then
// left unchanged.
bool TForm_Sched1::WriteSection(const std::string& section) {
    std::vector<platform::IniWrite> writes;
    writes.push_back({section, "count", std::to_string(kKeyCount)});
    for (const Option& option : options_) {
        std::string value = option.box->isChecked() ? "1" : "0";
        for (QWidget* w : option.fields) {
            value += ",";
            if (auto* e = qobject_cast<platform::ui::Edit*>(w))
                value += e->Text();
            else if (auto* box = qobject_cast<QCheckBox*>(w))
                value += box->isChecked() ? "1" : "0";
            else if (auto* m = dynamic_cast<platform::ui::MaskEdit*>(w))
                value += m->Text();
        }
        writes.push_back({section, std::to_string(option.key), value});
    }
    try {
        // All keys in one replacement of the file: a failed write leaves it as it was.
        platform::IniFile(IniPath()).WriteStrings(writes);
    } catch (const platform::Error&) {
        ui_.error("Error", SaveFailedText(IniPath()));
        return false;
    }
    // Set for whichever section was written, the batch section as well as the defaults.
    saved_ = true;
    return true;
}

// The option's own box stays usable when it is off; only its caption turns grey, while the
// dependent controls are really disabled. Disabled controls keep their values, and WriteSection
// stores them all the same.
void TForm_Sched1::apply_dependent(const Option& option) {
    const bool on = option.box->isChecked();
    for (QWidget* w : option.dependents)
        w->setEnabled(on);
    QPalette p = option.box->palette();
    const QColor colour = on ? QColor(Qt::black) : QColor(Qt::gray);
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    option.box->setPalette(p);
}

void TForm_Sched1::apply_dependent_controls() {
    for (const Option& option : options_)
        apply_dependent(option);
}

// Counts a change only once the form is on screen and no values are being loaded, so filling the
// controls does not lead to a question about saving.
void TForm_Sched1::changed() {
    if (!loading_ && isVisible()) saved_ = false;
}

std::string TForm_Sched1::text(const char* english) {
    return language_->Load(english);
}

void TForm_Sched1::SpeedButton1Click() {
    for (QCheckBox* box : {CheckBox11, CheckBox3, CheckBox1, CheckBox2})
        box->setChecked(true);
    // Of the two history updates exactly one ends up on. With both off, CheckBox4 is switched on
    // here and the later test leaves CheckBox5 off; with CheckBox5 on already, CheckBox4 stays off
    // and the user's choice stands.
    if (!CheckBox5->isChecked()) CheckBox4->setChecked(true);
    for (QCheckBox* box : {CheckBox7, CheckBox8, CheckBox9, CheckBox10})
        box->setChecked(true);
    if (!CheckBox4->isChecked()) CheckBox5->setChecked(true);
    // Keys 18 and 19 are left out of the selection, so they keep the state the user gave them.
    for (QCheckBox* box : {CheckBox6, CheckBox14, CheckBox16, CheckBox17, closeTerminals})
        box->setChecked(true);
}

// Goes through the options only, so CheckBox12 and EditBox16 keep their ticks and are just
// disabled together with their option. Key 18 is left as it is.
void TForm_Sched1::SpeedButton2Click() {
    for (const Option& option : options_)
        if (option.key != 18) option.box->setChecked(false);
}

void TForm_Sched1::browse(platform::ui::Edit& edit, const std::string& folder, int filter_index) {
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Open;
    request.initial_dir = folder;
    request.filter = kBrowseFilter;
    request.filter_index = filter_index;
    const auto chosen = ui_.file_dialog(request);
    // A cancelled dialog leaves the edit as it was.
    if (!chosen) return;
    // A file directly in the offered folder is stored by its name alone, any other with its full
    // path. With "C:\DATA", choosing "c:\data\daily.pfd" gives "daily.pfd", while
    // "C:\DATA\OLD\daily.pfd" stays whole, as the folders must be equal. An empty folder matches
    // nothing.
    const bool in_folder = !folder.empty() && folder_key(folder_of(*chosen)) == folder_key(folder);
    edit.SetText(in_folder ? name_of(*chosen) : *chosen);
}

void TForm_Sched1::Edit1DblClick() {
    browse(*Edit1, ctx_.DataDir, 3);
}

// The folder is empty if the store record could not be read; the chosen file then keeps its full
// path.
void TForm_Sched1::Edit2DblClick(platform::ui::Edit& sender) {
    browse(sender, first_terminal_directory_, 1);
}

void TForm_Sched1::Edit4DblClick(platform::ui::Edit& sender) {
    browse(sender, ctx_.winprog, 2);
}

// Button1Click shows this text in its warning; the start itself passes the program and "/B" as
// separate values.
std::string TForm_Sched1::CommandLine() const {
    return shared::SysAddPathSeparator(ctx_.winprog) + "nightwork2.Exe /B";
}

void TForm_Sched1::Button1Click() {
    using platform::ui::DialogType;
    namespace buttons = platform::ui::buttons;
    // Asks only if something was changed. Any answer but Yes leaves the default section alone, and
    // the run goes on with the current choices either way.
    if (!saved_ && ui_.message_dlg(text(kSaveSettingsAsDefaults), DialogType::Confirmation, buttons::YesNo) ==
                       platform::ui::ModalResult::Yes)
        WriteSection(kEndOfDayDefaultSection);
    // Must come before the scheduler is woken or started, so the choices are in the file by then.
    // A successful write also sets saved_, so closing the form below does not ask about the
    // defaults again.
    WriteSection(kEndOfDayBatchSection);

    const std::string scheduler = text(kSchedulerCaption);
    // The search goes by the translated caption, so it finds a scheduler only if that one shows
    // the same text. If it is found, a message is enough and no second program is started.
    if (platform::native::PeerChannel::find(scheduler)) {
        platform::native::PeerChannel::post(scheduler, kWakeEndOfDayMessage, 0,
                                            static_cast<long long>(reinterpret_cast<quintptr>(this)));
    } else {
        // The directory was remembered upper-cased; resolve finds its real spelling.
        if (platform::upper_text(shared::SysGetCurrDir()) != start_directory_)
            QDir::setCurrent(QString::fromStdString(platform::fs::resolve(start_directory_)));
        try {
            launcher_.start_detached(kEndOfDayProgram, {"/B"});
        } catch (const platform::native::LaunchError& e) {
            // Stays empty for a failure of another kind; the warning then has just its heading and
            // the command line.
            std::string reason;
            switch (e.kind()) {
            case platform::native::LaunchFailure::NotFound:
                reason = "End of Day File Not Found:";
                break;
            case platform::native::LaunchFailure::FolderMissing:
                reason = "End of Day Path Not Found:";
                break;
            case platform::native::LaunchFailure::NotExecutable:
                reason = "End of Day Bad Format:";
                break;
            case platform::native::LaunchFailure::Other:
                break;
            }
            ui_.message_dlg(text(kApplicationPosClose) + "\r" + reason + " " + CommandLine(),
                            DialogType::Warning, buttons::OK);
        }
    }
    // Reached on every path, also after a failed start. Closing calls FormClose and can end in the
    // deletion of the form, so nothing may follow that uses it.
    Close();
}

void TForm_Sched1::Button2Click() {
    Close();
}

// The three conditions are tested in order: the question appears only for unsaved changes, and the
// write is tried only after Yes. With No the form closes and the changes are dropped.
void TForm_Sched1::FormClose(platform::ui::CloseAction& action) {
    using platform::ui::DialogType;
    namespace buttons = platform::ui::buttons;
    action = platform::ui::CloseAction::Free;
    // Defaults that could not be written keep the form open, so the choices are not lost.
    if (!saved_ &&
        ui_.message_dlg(text(kSaveAsDefault), DialogType::Confirmation, buttons::YesNo) ==
            platform::ui::ModalResult::Yes &&
        !WriteSection(kEndOfDayDefaultSection))
        action = platform::ui::CloseAction::None;
}

} // namespace bo
