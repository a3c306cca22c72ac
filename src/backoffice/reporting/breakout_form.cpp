// The breakout report window (see breakout_form.h).
#include "backoffice/reporting/breakout_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/print_file_rotation.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace ui = platform::ui;
using platform::data::ParamType;

namespace {

// Joins the flag, low limit and high limit that FilterValue writes into one settings value.
constexpr const char* kSeparator = "\xC2\xBA"; // the byte 0xBA of the settings files

// Reads the text as UTF-8, which is how Qt's fromStdString decodes bytes.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Cuts blanks only, so tabs stay. A text made up solely of blanks comes back empty, which the
// filter code relies on to tell a limit that was left open.
std::string rtrim(const std::string& text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Goes through unsigned char because std::toupper is undefined for negative values, which a plain
// char above 127 can be.
std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The parent owns the box. The object name lets the box be found by name, and the geometry is
// relative to that parent.
QCheckBox* check_box(QWidget* parent, const std::string& name, const std::string& caption, QRect where) {
    auto* box = new QCheckBox(q(caption), parent);
    box->setObjectName(q(name));
    box->setGeometry(where);
    return box;
}

// A number of the settings files: the whole number of the text, def when it is none.
long number_or(const std::string& text, long def) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : def;
}

// Checked when the number is 1, or the text is missing or no number.
bool one_or_missing(const std::string& text) {
    return number_or(text, 1) == 1;
}


// A number typed into a filter: only digits, "-" and "." make one; anything else is 0.
double lenient_number(const std::string& text) {
    // Exponents, signs such as "+" and thousands separators count as foreign characters, so "1e5"
    // and "1,200" both give 0. A text that passes but still is no number, such as "1-2", falls
    // back to the 0 given to StrToFloatDef.
    if (text.empty() || text.find_first_not_of("0123456789-.") != std::string::npos) return 0;
    return shared::StrToFloatDef(text, 0);
}

} // namespace

// An empty date edit: its first seven characters are the mask's literals and blanks (after
// the trailing blanks are cut, only blanks and separators remain).
bool IsEmptyDateText(const std::string& text) {
    // A mask left blank reads "  /  /    " and matches here on its first seven characters. Once
    // cut by rtrim it is "  /  /", only six long, so this test fails and the next one catches it.
    // The empty string also ends up as true there.
    if (text.compare(0, 7, "  /  / ") == 0) return true;
    return text.find_first_not_of(" /") == std::string::npos;
}

// Maps the data type code of a filter row to the type of its query parameter. Codes with no case
// here, such as 8 and 10, are bound as strings. BuildSelection switches on the same codes to
// choose the setter, so a new code needs both places changed.
ParamType FilterParamType(std::uint8_t code) {
    switch (code) {
    case 1:
        return ParamType::String;
    case 2:
    case 3:
    case 4:
        return ParamType::Integer;
    case 5:
        return ParamType::Boolean;
    case 6:
        return ParamType::Float;
    case 7:
        return ParamType::Currency;
    case 9:
        return ParamType::Date;
    case 11:
        return ParamType::DateTime;
    default:
        return ParamType::String;
    }
}

// Starts at 1 to skip the program's own name. Without an application object the list is empty,
// since Qt can give no arguments before one exists.
std::vector<std::string> ProgramArguments() {
    std::vector<std::string> args;
    if (!QCoreApplication::instance()) return args;
    const QStringList list = QCoreApplication::arguments();
    for (int i = 1; i < list.size(); ++i)
        args.push_back(list[i].toStdString());
    return args;
}

// The three pages are made without a parent, and addWidget hands them to the stack, which the
// window owns. The returned pointers therefore only refer to the pages and must not be deleted by
// the caller. The choices page is added first, so it is the one showing until another is selected.
ReportWindowPages MakeReportWindowPages(QWidget* window, int width, int height) {
    ReportWindowPages pages;
    pages.stack = new QStackedWidget(window);
    pages.stack->setObjectName("PageControl1");
    pages.stack->setGeometry(0, 0, width, height);
    pages.choices = new QWidget;
    pages.choices->setObjectName("Default");
    pages.progress = new QWidget;
    pages.progress->setObjectName("QViewPage");
    pages.report = new QWidget;
    pages.report->setObjectName("QReportPage");
    pages.stack->addWidget(pages.choices);
    pages.stack->addWidget(pages.progress);
    pages.stack->addWidget(pages.report);
    return pages;
}

// The whole argument must match, in either case: "/rb" counts, "/RB1" does not.
bool HasBatchSwitch(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return upper(a) == "/RB"; });
}

// The base class reads design.object_name before the design is moved into design_, because bases
// are initialised ahead of members. From then on only env_ and design_ may be used, as the
// parameters have been emptied. build_controls comes last since it takes its captions and type
// boxes from design_.
BreakoutReportForm::BreakoutReportForm(BreakoutFormEnv env, BreakoutFormDesign design, QWidget* parent)
    : ui::Form(parent, design.object_name), env_(std::move(env)), design_(std::move(design)) {
    // Arguments handed in through the environment replace those of the process, so a caller can
    // start the window with a command line of its own.
    args_ = env_.args ? *env_.args : ProgramArguments();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    SetCaption(design_.caption);
    build_controls();
}

// The rows keep plain pointers to check boxes and edits that are children of this window. Qt
// deletes the children in the base destructor, which runs later, so the rows are gone before the
// widgets they point to.
BreakoutReportForm::~BreakoutReportForm() {
    FilterGroupList.clear();
}

// Creates each control once and wires its signals. Nothing is read from the settings here: the
// filter panels stay hidden until AddFilterRow claims them, and the order list stays empty until
// LoadComboBox3 fills it.
void BreakoutReportForm::build_controls() {
    const ReportWindowPages pages = MakeReportWindowPages(this, kClientWidth, kClientHeight);
    PageControl1 = pages.stack;
    Default = pages.choices;
    QViewPage = pages.progress;
    QReportPage = pages.report;

    Panel1Label3 = new QLabel(Default);
    Panel1Label3->setObjectName("Panel1Label3");
    Panel1Label3->setGeometry(8, 4, 500, 24);
    Panel1Label2 = new QLabel(Default);
    Panel1Label2->setObjectName("Panel1Label2");
    Panel1Label2->setGeometry(300, 4, 200, 24);
    Panel1Label2->hide();
    Panel1Label1 = new QLabel(Default);
    Panel1Label1->setObjectName("Panel1Label1");
    Panel1Label1->setGeometry(520, 4, 232, 24);
    Panel1Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The report order and its levels.
    GroupBox1 = new QGroupBox("Report Order:", Default);
    GroupBox1->setObjectName("GroupBox1");
    ComboBox3 = new ui::ComboBox(GroupBox1, "ComboBox3");
    ComboBox3->setGeometry(8, 20, 284, 22);
    // Qt emits activated when the user picks an entry, even if it is the one already selected.
    connect(ComboBox3, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ComboBox3Change(); });
    CheckBox1 = check_box(GroupBox1, "CheckBox1", "Show Media Totals", {8, 46, 200, 20});
    LabelPrintTotal = new QLabel("Print Total", GroupBox1);
    LabelPrintTotal->setObjectName("LabelPrintTotal");
    LabelPrintTotal->setGeometry(8, 70, 180, 18);
    LabelPageBreak = new QLabel("Page Break", GroupBox1);
    LabelPageBreak->setObjectName("LabelPageBreak");
    LabelPageBreak->setGeometry(200, 70, 90, 18);
    // The panels lie 24 pixels apart from y 88 and are named from Panel15 on, so index 2 is
    // Panel17 at y 136. ComboBox3Change uses these positions to shorten the group box.
    for (int i = 0; i < kLevelPanels; ++i) {
        const std::string panel = "Panel" + std::to_string(15 + i);
        PanelLevel[i] = new ui::Panel(GroupBox1, panel);
        PanelLevel[i]->setGeometry(4, 88 + i * 24, 292, 24);
        PanelLevelCheckBox1[i] = check_box(PanelLevel[i], panel + "CheckBox1", "", {4, 2, 180, 20});
        PanelLevelCheckBox2[i] = check_box(PanelLevel[i], panel + "CheckBox2", "", {200, 2, 20, 20});
    }
    // Kept for ComboBox3Change, which returns the box to this full height when a breakout uses up
    // all the panels.
    order_design_height_ = 88 + kLevelPanels * 24 + 6;
    GroupBox1->setGeometry(8, 34, 300, order_design_height_);

    // The filter slots.
    Panel3 = new QGroupBox("Filters", Default);
    Panel3->setObjectName("Panel3");
    Panel3Label3 = new QLabel(q(design_.low_caption), Panel3);
    Panel3Label3->setObjectName("Panel3Label3");
    Panel3Label3->setGeometry(142, 16, 130, 18);
    Panel3Label4 = new QLabel(q(design_.high_caption), Panel3);
    Panel3Label4->setObjectName("Panel3Label4");
    Panel3Label4->setGeometry(290, 16, 130, 18);
    // Slots count from 0 but the control names count from 1: index 0 holds PanelFilter1 at y 36,
    // index 1 PanelFilter2 at y 58. The handler captures n, the index that also finds the row in
    // FilterGroupList.
    for (int n = 0; n < kFilterSlots; ++n) {
        const std::string number = std::to_string(n + 1);
        PanelFilter[n] = new ui::Panel(Panel3, "PanelFilter" + number);
        PanelFilter[n]->setGeometry(4, 36 + n * 22, 428, 22);
        PanelFilter[n]->hide();
        CheckBox1Filter[n] = check_box(PanelFilter[n], "CheckBox1Filter" + number, "", {2, 2, 134, 18});
        MaskEdit1Filter[n] = new ui::MaskEdit(PanelFilter[n]);
        MaskEdit1Filter[n]->setObjectName(q("MaskEdit1Filter" + number));
        MaskEdit1Filter[n]->setGeometry(138, 1, 140, 20);
        MaskEdit2Filter[n] = new ui::MaskEdit(PanelFilter[n]);
        MaskEdit2Filter[n]->setObjectName(q("MaskEdit2Filter" + number));
        MaskEdit2Filter[n]->setGeometry(286, 1, 140, 20);
        connect(CheckBox1Filter[n], &QCheckBox::clicked, this, [this, n] { Panel3CheckBoxClick(n); });
    }
    filters_design_height_ = 36 + kFilterSlots * 22 + 6;
    Panel3->setGeometry(316, 34, 436, filters_design_height_);
    Panel3->setProperty("Tag", filters_design_height_);

    // The transaction types: "All Transaction Types" sits on the box's frame.
    GroupBox2 = new QGroupBox(Default);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 306, 464, 200);
    GroupBox2CheckBox1 = check_box(GroupBox2, "GroupBox2CheckBox1", "All Transaction Types", {8, 0, 180, 18});
    // Two signals with different jobs: clicked comes from the user and sets all the boxes, while
    // toggled also fires when code changes the state and lets the hidden boxes follow. When the
    // user clicks, toggled arrives first and does nothing, because TransCheckBoxFlag is not set.
    connect(GroupBox2CheckBox1, &QCheckBox::clicked, this, [this] { GroupBox2CheckBox1Click(); });
    connect(GroupBox2CheckBox1, &QCheckBox::toggled, this, [this] { all_types_changed(); });
    int top = 19, left = 7;
    // The boxes run down a column and then start the next. The number names the control and the
    // saved setting, while the code is the value compared with the TYPE column.
    for (const TransTypeBoxInfo& box_info : design_.type_boxes) {
        QCheckBox* box = check_box(GroupBox2, "TransCheckBox" + std::to_string(box_info.number), box_info.caption,
                                   {left, top, 148, 18});
        // The long captions fit the 150-pixel columns in the small type.
        QFont small = box->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        box->setFont(small);
        connect(box, &QCheckBox::clicked, this, [this, box] { TransCheckBoxClick(box); });
        box->setToolTip(q(box_info.caption));
        type_boxes_.push_back({box, box_info.number, box_info.code});
        top += 18;
        // With a box height of 200 the limit is 181. Boxes sit at 19, 37 and so on to 181, which
        // makes ten to a column; the next top would be 199, so it goes back to 19 and 150 pixels
        // to the right.
        if (top > GroupBox2->height() - 19) {
            top = 19;
            left += 150;
        }
    }

    // The button bar.
    Panel2 = new ui::Panel(Default, "Panel2");
    Panel2->setGeometry(0, kClientHeight - 47, kClientWidth, 47);
    // Each entry holds the address of the member that receives the button, so the loop can fill
    // the members while it places the buttons.
    const struct {
        ui::Button** button;
        const char* name;
        const char* caption;
        std::function<void()> action;
    } bar[] = {{&Panel2Button1, "Panel2Button1", "&View", [this] { Panel2Button1Click(); }},
               {&Panel2Button2, "Panel2Button2", "&Print", [this] { Panel2Button2Click(); }},
               {&Button2, "Button2", "Print to &File", [this] { Button2Click(); }},
               {&Button1, "Button1", "Printer Setup", [this] { Button1Click(); }},
               {&BitBtn1, "BitBtn1", "Close", [this] { Panel2Button3Click(); }}};
    int x = 8;
    for (const auto& entry : bar) {
        *entry.button = new ui::Button(Panel2, entry.name, entry.caption);
        (*entry.button)->setGeometry(x, 10, 110, 28);
        // The connection keeps its own copy of the action, so it outlives this local table.
        connect(*entry.button, &QPushButton::clicked, this, entry.action);
        x += 118;
    }
    BitBtn1->Cancel = true;
    // FormResize: the types box stays just above the button bar.
    GroupBox2->move(GroupBox2->x(), Panel2->y() - GroupBox2->height() - 2);

    LabelProcessing = new QLabel("Processing", QViewPage);
    LabelProcessing->setObjectName("LabelProcessing");
    LabelProcessing->setGeometry(230, 200, 300, 30);
    LabelProcessing->setAlignment(Qt::AlignCenter);
    LabelPleaseWait = new QLabel("Please Wait", QViewPage);
    LabelPleaseWait->setObjectName("LabelPleaseWait");
    LabelPleaseWait->setGeometry(230, 235, 300, 30);
    LabelPleaseWait->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(QViewPage);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(180, 280, 400, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The timer fires once for each start, and only when control is back in the event loop.
    // ArmUnattendedRun can thus be called during set-up without the report starting in the middle
    // of it.
    Timer1->setSingleShot(true);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    PageControl1->setCurrentWidget(Default);
}

// --- creation steps ---

void BreakoutReportForm::PrepareForm() {
    // Settles settings_dir_, so it must run before anything that opens the default choices through
    // DefaultsPath.
    shared::SetupContext& setup = Setup();
    ComboBox3->setFocus();
    setup.ShortDateFormat = shared::widen_short_date_format(setup.ShortDateFormat);
    const std::string alternate = shared::SysRemoveBackSlash(setup.DosData);
    // The alternate directory counts only if it is named, holds no ".." and exists. Otherwise the
    // current directory of the set-up is used, or the working directory of the process when that
    // is empty.
    if (!alternate.empty() && alternate.find("..") == std::string::npos &&
        platform::fs::directory_exists(alternate))
        settings_dir_ = alternate;
    else
        settings_dir_ = shared::SysRemoveBackSlash(setup.current_directory.empty() ? shared::SysGetCurrDir()
                                                                                    : setup.current_directory);
}

void BreakoutReportForm::PlaceOverCaller() {
    // The placement record is looked up in the set-up's current directory, with the process
    // directory as the fallback. The window moves only if the record yields a position; otherwise
    // it stays where the window system puts it.
    const std::string dir = Setup().current_directory.empty() ? shared::SysGetCurrDir() : Setup().current_directory;
    shared::TLRUNTag record(dir, shared::kLRUNFileName);
    const shared::FormPlacement placement = shared::centre_over_caller(record, width(), height());
    if (placement.move) move(placement.left, placement.top);
}

void BreakoutReportForm::SetFormCaptions(const std::string& program_name) {
    const platform::TDateTime today = env_.clock->now();
    Panel1Label1->setText(q(platform::format_date_time("mmm dd/yyyy", today) + "   "));
    Panel1Label2->setText(q("   " + program_name));
    Panel1Label3->setText(q(design_.caption + "   "));
    char caption[512];
    // The company name is padded to at least 45 characters, so "Acme" is followed by 41 blanks
    // before the separating one; a longer name is not cut. The buffer bounds the whole caption to
    // 511 bytes.
    std::snprintf(caption, sizeof caption, "%-45s %s - [%s]", Setup().SysCompanyName.c_str(),
                  program_name.c_str(), design_.caption.c_str());
    SetCaption(caption);
}

void BreakoutReportForm::ShowPage(QWidget* page) {
    PageControl1->setCurrentWidget(page);
}

// Goes through the UI service instead of opening a message box itself, so whatever implements that
// service decides how the text is shown.
void BreakoutReportForm::ShowError(const std::string& text) {
    ui::MessageBoxRequest request;
    request.type = ui::DialogType::Error;
    request.text = text;
    Ui().show_box(request);
}

void BreakoutReportForm::ShowWarning(const std::string& text) {
    ui::MessageBoxRequest request;
    request.type = ui::DialogType::Warning;
    request.text = text;
    Ui().show_box(request);
}

// --- filter rows ---

TFilterGroupInfo* BreakoutReportForm::AddFilterRow(const std::string& caption, const std::string& master_entry,
                                                   int limit, const std::string& mask, bool digits) {
    // Rows take the slots in order, so the number of rows so far is the index of the next free
    // slot. When all slots are taken the result is null and nothing has changed, which callers
    // must check.
    const int n = FilterRowCount();
    if (n >= kFilterSlots) return nullptr;
    // The row also gets the panel of the slot after it, or null for the last slot.
    auto row = std::make_unique<TFilterGroupInfo>(CheckBox1Filter[n], MaskEdit1Filter[n], MaskEdit2Filter[n],
                                                  n + 1 < kFilterSlots ? PanelFilter[n + 1] : nullptr);
    row->writeName(caption);
    row->WriteFieldName(master_entry, &MasterFieldsList);
    row->writeEditMask(mask);
    // A limit of 0 or less stands for no limit of the caller's own, and 32767 is set instead.
    row->writeMaxLength(limit > 0 ? limit : 32767);
    if (digits) row->WriteKeyPress(&BreakoutReportForm::MaskEdit1Filter1KeyPress);
    row->writeLoText("");
    row->writeHiText("");
    // The list owns the row. The plain pointer returned below stays valid when the list grows,
    // because only the owning pointers move and not the rows themselves.
    FilterGroupList.push_back(std::move(row));
    // Comes after the row is in the list, so that the range captions are worked out with the new
    // row included.
    Panel3CheckBoxClick(n);
    return FilterGroupList.back().get();
}

void BreakoutReportForm::FinishFilterRows() {
    // Called once after the last AddFilterRow, since it is the final row that closes off the
    // filter box.
    if (!FilterGroupList.empty()) FilterGroupList.back()->LastField(Panel3);
}

TFilterGroupInfo* BreakoutReportForm::FilterRow(const std::string& caption) const {
    // The match is exact, case included, and the first row with the caption wins.
    for (const auto& row : FilterGroupList)
        if (row->Name == caption) return row.get();
    return nullptr;
}

void BreakoutReportForm::Panel3CheckBoxClick(int slot) {
    // An index out of range leaves the edits alone, but the range captions are still refreshed.
    if (slot >= 0 && slot < kFilterSlots) {
        const bool on = CheckBox1Filter[slot]->isChecked();
        MaskEdit1Filter[slot]->setVisible(on);
        MaskEdit2Filter[slot]->setVisible(on);
    }
    update_range_labels();
}

void BreakoutReportForm::update_range_labels() {
    // The low and high captions are shared by all rows, so they show as long as one row is ticked.
    const bool any = std::any_of(FilterGroupList.begin(), FilterGroupList.end(),
                                 [](const auto& row) { return row->readChecked(); });
    Panel3Label3->setVisible(any);
    Panel3Label4->setVisible(any);
}

void BreakoutReportForm::MaskEdit1Filter1KeyPress(char& key) {
    const unsigned char c = static_cast<unsigned char>(key);
    // Setting the key to 0 drops it. Digits, codes 48 to 57, fall between the two ranges and pass,
    // as do control keys such as backspace (8). A "-" (45) or an "A" (65) is dropped.
    if ((c >= 32 && c <= 47) || (c >= 58 && c <= 126)) key = 0;
}

void BreakoutReportForm::UncheckAllFilterRows() {
    for (const auto& row : FilterGroupList)
        row->writeChecked(false);
}

// --- master fields ---

void BreakoutReportForm::SetLookUp(const std::string& entry, const std::string& table,
                                   const std::string& key_field, const std::string& list_field) {
    // The entry must already be in the master list, so lookups are set after the entries they
    // belong to. An unknown entry is ignored without a message.
    const int index = MasterFieldsList.IndexOf(entry);
    if (index < 0) return;
    TMasterFieldInfo& info = *MasterFieldsList.Objects(index);
    info.LookUpTable = table;
    info.LookUpKeyField = key_field;
    info.LookUpListField = list_field;
}

// --- report orders ---

void BreakoutReportForm::LoadComboBox3(shared::TmyIniFile& ini) {
    // The combo box and breakouts_ are emptied and filled together, because an item's index is
    // also its index in breakouts_. The section numbers start at 1, so item 0 comes from the
    // section ending in 01.
    ComboBox3->Clear();
    breakouts_.clear();
    // A missing or unreadable count gives 0, which leaves the list empty; the output buttons then
    // do nothing.
    const long count = number_or(ini.ReadString(design_.main_section, "BreakoutCount", ""), 0);
    for (long b = 1; b <= count; ++b) {
        auto info = design_.detail_maker ? std::make_unique<TCombobox3Info>(design_.detail_maker)
                                         : std::make_unique<TCombobox3Info>();
        info->Caption = ini.ReadString(design_.main_section, "Breakout" + std::to_string(b), "");
        const std::string section = OrderSection(design_.main_section, static_cast<int>(b));
        const long fields = number_or(ini.ReadString(section, "FieldCount", ""), 0);
        bool has_receipt = false;
        int used = 0;
        // Without the receipt level a breakout takes no more fields than there are level panels.
        // With it, up to kMaxLevels are read, and the last place may be given up again below.
        const int most = design_.receipt_level ? kMaxLevels : kLevelPanels;
        for (long f = 1; f <= fields && used < most; ++f) {
            const std::string line = ini.ReadString(section, "Field" + std::to_string(f), "");
            // Levels count from 1 while used counts those already filled, hence used + 1.
            TCombobox3DetailInfo& level = info->DetailInfo(used + 1);
            level.read(line, &MasterFieldsList);
            if (upper(level.FieldName) == "POSNUM") has_receipt = true;
            ++used;
        }
        // Room for the receipt level: a breakout without POSNUM keeps five fields at most.
        if (!has_receipt && design_.receipt_level) {
            // If all kMaxLevels places were filled, the last field read is overwritten by the
            // receipt level. With fewer fields the receipt level simply follows them.
            used = std::min(used, kMaxLevels - 1);
            info->DetailInfo(used + 1).read("Receipt#,POSNUM", &MasterFieldsList);
            ++used;
        }
        info->FieldCount = used;
        ComboBox3->AddItem(info->Caption);
        breakouts_.push_back(std::move(info));
    }
    if (!breakouts_.empty()) ComboBox3->SetItemIndex(0);
}

// Takes the index of the combo box, from 0, and gives null outside the list, including for the -1
// of an empty selection.
TCombobox3Info* BreakoutReportForm::Breakout(int index) const {
    return index >= 0 && index < BreakoutCount() ? breakouts_[static_cast<std::size_t>(index)].get() : nullptr;
}

TCombobox3Info* BreakoutReportForm::SelectedBreakout() {
    if (breakouts_.empty()) return nullptr;
    // With no item selected the first is chosen, so the result is null only when there are no
    // breakouts.
    if (ComboBox3->ItemIndex() < 0) ComboBox3->SetItemIndex(0);
    return Breakout(ComboBox3->ItemIndex());
}

void BreakoutReportForm::ComboBox3Change() {
    Ui().pump_events(0);
    // With no orders the box shrinks to the top of the first level panel, leaving just the order
    // list and the headings.
    if (ComboBox3->ItemCount() == 0) {
        for (auto* panel : PanelLevel)
            panel->hide();
        GroupBox1->resize(GroupBox1->width(), PanelLevel[0]->y());
        return;
    }
    if (ComboBox3->ItemIndex() < 0) ComboBox3->SetItemIndex(0);
    const TCombobox3Info* info = Breakout(ComboBox3->ItemIndex());
    const int levels = info ? info->FieldCount : 0;
    for (int i = levels; i < kLevelPanels; ++i)
        PanelLevel[i]->hide();
    // The box ends where the first unused panel begins. With two levels and a panel to spare that
    // is y 136, from 88 + 2 * 24.
    GroupBox1->resize(GroupBox1->width(), levels < kLevelPanels ? PanelLevel[levels]->y() : order_design_height_);
    // A breakout may have more levels than there are panels, because the receipt level can be
    // added on top. Such levels still sort and group the report but have no check boxes, so both
    // bounds are needed.
    for (int i = 0; i < levels && i < kLevelPanels; ++i) {
        PanelLevelCheckBox1[i]->setText(q(info->DetailInfo(i + 1).Caption));
        PanelLevel[i]->show();
    }
    ComboBox3->setProperty("Tag", ComboBox3->ItemIndex());
}

// --- transaction types ---

QCheckBox* BreakoutReportForm::TypeBox(int number) const {
    for (const TypeBoxEntry& t : type_boxes_)
        if (t.number == number) return t.box;
    return nullptr;
}

// The result is -1 when no box has the number.
int BreakoutReportForm::TypeBoxCode(int number) const {
    for (const TypeBoxEntry& t : type_boxes_)
        if (t.number == number) return t.code;
    return -1;
}

// Sets the hidden boxes as well. setChecked emits no clicked signal, so TransCheckBoxClick is not
// called back for each box.
void BreakoutReportForm::GroupBox2CheckBox1Click() {
    const bool state = GroupBox2CheckBox1->isChecked();
    for (const TypeBoxEntry& t : type_boxes_)
        t.box->setChecked(state);
}

// Hidden boxes cannot be clicked, so they copy the "all" box. Unticking one visible type unticks
// "all" and with it the hidden ones; if they stayed ticked, BuildSelection would add their codes
// to the query although the user cannot see them.
void BreakoutReportForm::all_types_changed() {
    // Changed by a type box's rule: only the hidden boxes follow.
    if (!TransCheckBoxFlag) return;
    const bool state = GroupBox2CheckBox1->isChecked();
    for (const TypeBoxEntry& t : type_boxes_)
        if (t.box->isHidden()) t.box->setChecked(state);
}

void BreakoutReportForm::TransCheckBoxClick(QCheckBox* box) {
    if (!box) return;
    // The flag has to be up while setChecked runs, because toggled calls all_types_changed at
    // once, before setChecked returns. It tells that handler to touch the hidden boxes and leave
    // the user's visible choices as they are.
    TransCheckBoxFlag = true;
    if (!box->isChecked()) {
        // One unticked type is enough to untick "all". In the other direction the last visible
        // type has to be ticked before "all" comes on. isHidden asks about the box itself, so the
        // test also works while the window or its page is not showing.
        GroupBox2CheckBox1->setChecked(false);
    } else if (std::all_of(type_boxes_.begin(), type_boxes_.end(),
                           [](const TypeBoxEntry& t) { return t.box->isHidden() || t.box->isChecked(); })) {
        GroupBox2CheckBox1->setChecked(true);
    }
    TransCheckBoxFlag = false;
}

void BreakoutReportForm::LoadTypeCaptions() {
    shared::TmyIniFile system(shared::SysAddBackSlash(Setup().DataDir) + Setup().CompFile);
    const long count = number_or(system.ReadString("POSTYPES", "COUNT", ""), 0);
    // Without a list of types in the settings the captions of the design stay and no box is
    // hidden.
    if (count <= 0) return;
    // The captions are emptied first, so that a box still empty after the next loop is one whose
    // type the settings do not name.
    for (const TypeBoxEntry& t : type_boxes_)
        t.box->setText(QString());
    GroupBox2CheckBox1->resize(QFontMetrics(GroupBox2CheckBox1->font()).horizontalAdvance(GroupBox2CheckBox1->text()) + 20,
                               GroupBox2CheckBox1->height());
    for (long code = 0; code < count; ++code) {
        const std::string value = system.ReadString("POSTYPES", std::to_string(code), "");
        // A value with a comma gives its field 1 as the caption; one without is the caption as a
        // whole.
        const std::string caption = value.find(',') != std::string::npos ? shared::GetField(1, value) : value;
        if (caption.empty()) continue;
        for (const TypeBoxEntry& t : type_boxes_)
            if (t.code == code) {
                t.box->setText(q(caption));
                t.box->setToolTip(q(caption));
            }
    }
    // The remaining boxes are laid out again in the same columns, now without gaps. The tab order
    // is chained in step, starting from the "all" box.
    int top = 19, left = 7, tab = 1;
    QWidget* previous = GroupBox2CheckBox1;
    for (const TypeBoxEntry& t : type_boxes_) {
        // A type without a caption is not offered, so its box is hidden and unticked and takes up
        // no place in the grid.
        if (t.box->text().isEmpty()) {
            t.box->hide();
            t.box->setChecked(false);
            continue;
        }
        t.box->move(left, top);
        t.box->setProperty("TabOrder", tab++);
        QWidget::setTabOrder(previous, t.box);
        previous = t.box;
        // The box grows with the columns in use: 164 wide for one, 314 for two, 464 for three.
        GroupBox2->resize(left + 157, GroupBox2->height());
        top += 18;
        if (top > GroupBox2->height() - 19) {
            top = 19;
            left += 150;
        }
    }
    // Applies the click rule once by hand, because hiding boxes can change whether all the visible
    // ones are ticked.
    if (!type_boxes_.empty()) TransCheckBoxClick(type_boxes_.front().box);
}

// --- saved choices ---

std::string BreakoutReportForm::OrderSection(const std::string& main_section, int order) {
    char section[128];
    // Pads the number to two digits: order 3 gives "03", order 12 gives "12", and 123 keeps its
    // three digits. Loading and saving both build the name here, so they address the same section.
    std::snprintf(section, sizeof section, "%s%.2d", main_section.c_str(), order);
    return section;
}

std::string BreakoutReportForm::DefaultsPath() const {
    // Depends on settings_dir_, which PrepareForm sets.
    return shared::SysAddBackSlash(settings_dir_) + "DEFAULT.EXQ";
}

std::string BreakoutReportForm::FilterValue(const TFilterGroupInfo& row) {
    // An unticked row is saved as a bare "0", so its limits are not kept. A ticked one is saved as
    // "1", the low limit and the high limit, with trailing blanks cut.
    if (!row.readChecked()) return "0";
    return std::string("1") + kSeparator + rtrim(row.readLoText()) + kSeparator + rtrim(row.readHiText());
}

// Reads the choices of one order from the given file, or from the default file when none is given.
// It mirrors SaveReportDetails key by key: A and B for the level boxes, C for the filters, D for
// the types. The filter rows must exist already, since C1 belongs to the first row, C2 to the
// second and so on.
void BreakoutReportForm::LoadReportDetails(shared::TmyIniFile* file, int order) {
    std::unique_ptr<shared::TmyIniFile> own;
    if (!file) {
        own = std::make_unique<shared::TmyIniFile>(DefaultsPath());
        file = own.get();
    }
    const std::string section = OrderSection(design_.main_section, order);
    for (int n = 0; n < kLevelPanels; ++n) {
        // The two columns differ when nothing is saved: a missing A leaves the total ticked, a
        // missing B leaves the page break unticked.
        PanelLevelCheckBox1[n]->setChecked(one_or_missing(file->ReadString(section, "A" + std::to_string(n + 1), "")));
        PanelLevelCheckBox2[n]->setChecked(file->ReadString(section, "B" + std::to_string(n + 1), "") == "1");
    }
    for (std::size_t n = 0; n < FilterGroupList.size(); ++n) {
        const std::string value = file->ReadString(section, "C" + std::to_string(n + 1), "");
        TFilterGroupInfo& row = *FilterGroupList[n];
        // Field 0 is the flag, so the limits are fields 1 and 2. Any other start only unticks the
        // row and leaves its texts as they were.
        if (!value.empty() && value[0] == '1') {
            row.writeLoText(shared::GetField(1, value));
            row.writeHiText(shared::GetField(2, value));
            row.writeChecked(true);
        } else {
            row.writeChecked(false);
        }
    }
    GroupBox2CheckBox1->setChecked(one_or_missing(file->ReadString(section, "D", "")));
    // Called directly because setChecked sends no clicked signal. It first gives all the types the
    // state of "all"; the single settings are then read only if "all" is off.
    GroupBox2CheckBox1Click();
    if (!GroupBox2CheckBox1->isChecked())
        for (const TypeBoxEntry& t : type_boxes_)
            t.box->setChecked(file->ReadString(section, "D" + std::to_string(t.number), "") == "1");
}

void BreakoutReportForm::SaveReportDetails(shared::TmyIniFile* file, int order) {
    std::unique_ptr<shared::TmyIniFile> own;
    if (!file) {
        own = std::make_unique<shared::TmyIniFile>(DefaultsPath());
        file = own.get();
    }
    // The own file object, when there is one, lives until the end of the method, so file stays
    // valid for all the writes below.
    const std::string section = OrderSection(design_.main_section, order);
    for (int n = 0; n < kLevelPanels; ++n) {
        file->WriteString(section, "A" + std::to_string(n + 1), PanelLevelCheckBox1[n]->isChecked() ? "1" : "0");
        file->WriteString(section, "B" + std::to_string(n + 1), PanelLevelCheckBox2[n]->isChecked() ? "1" : "0");
    }
    for (std::size_t n = 0; n < FilterGroupList.size(); ++n)
        file->WriteString(section, "C" + std::to_string(n + 1), FilterValue(*FilterGroupList[n]));
    file->WriteString(section, "D", GroupBox2CheckBox1->isChecked() ? "1" : "0");
    // The single types are written only when "all" is off. Older D1, D2 and so on may stay in the
    // file, but loading passes over them while D is 1. They are keyed by box number and not by
    // type code.
    if (!GroupBox2CheckBox1->isChecked())
        for (const TypeBoxEntry& t : type_boxes_)
            file->WriteString(section, "D" + std::to_string(t.number), t.box->isChecked() ? "1" : "0");
}

// --- the selection ---

bool BreakoutReportForm::NeedsAlias(const std::string& alias) {
    // Tells whether the present choices refer to a table alias, either through a ticked filter or
    // through a level of the selected breakout. A ticked filter counts even if both its limits are
    // empty.
    for (const auto& row : FilterGroupList)
        if (row->readChecked() && row->myAlias == alias) return true;
    if (const TCombobox3Info* info = SelectedBreakout())
        for (int level = 1; level <= info->FieldCount; ++level) {
            const int index = info->DetailInfo(level).MasterIndex;
            // A level whose field is not in the master list has no valid index and is passed over,
            // as in BuildSelection.
            if (index >= 0 && index < MasterFieldsList.Count() && MasterFieldsList.Objects(index)->Alias == alias)
                return true;
        }
    return false;
}

// Builds the statement in the order SELECT, FROM, joins, WHERE, ORDER BY, and then binds the
// limits. The source must define each alias used by the ticked filters and levels, and also M,
// which the type condition and the receipt order name directly. A false result means a date could
// not be read and the user has been told.
bool BreakoutReportForm::BuildSelection(platform::data::Query& query, const SelectionSource& source) {
    if (query.Active()) query.Close();
    const TCombobox3Info* info = SelectedBreakout();
    platform::data::SqlLines& sql = query.SQL();
    sql.Clear();
    sql.Add(source.select);
    sql.Add("FROM " + source.from);
    for (const std::string& join : source.joins)
        sql.Add(join);

    std::vector<std::string> conditions;
    // Must come before the binding, because it trims the limits in the rows and decides which
    // parameters the statement has.
    const std::vector<TFilterGroupInfo*> bound = CheckedFilterConditions(conditions);
    if (!GroupBox2CheckBox1->isChecked()) {
        std::string types;
        for (const TypeBoxEntry& t : type_boxes_)
            if (t.box->isChecked()) types += (types.empty() ? "" : " OR ") + std::string("M.\"TYPE\" = ") + std::to_string(t.code);
        // The brackets keep the types together: AND binds tighter than OR, so without them a
        // filter would apply to the first or last type only.
        if (!types.empty()) conditions.push_back("(" + types + ")");
    }
    // The first condition opens the WHERE and the others follow with AND; with no conditions there
    // is no WHERE at all.
    for (std::size_t i = 0; i < conditions.size(); ++i)
        sql.Add((i == 0 ? "WHERE " : "AND ") + conditions[i]);

    std::string order;
    bool has_receipt = false;
    if (info)
        for (int level = 1; level <= info->FieldCount; ++level) {
            const TCombobox3DetailInfo& detail = info->DetailInfo(level);
            // Levels without a master entry have no column to sort by and are left out of the
            // order.
            if (detail.MasterIndex < 0 || detail.MasterIndex >= MasterFieldsList.Count()) continue;
            const TMasterFieldInfo& master = *MasterFieldsList.Objects(detail.MasterIndex);
            order += (order.empty() ? "" : ", ") + master.Alias + ".\"" + master.FieldName + "\"";
            if (upper(master.FieldName) == "POSNUM") has_receipt = true;
        }
    // The receipt number is the last sort key unless a level already sorts by it, which also keeps
    // the ORDER BY from being empty. One level on alias D, field DEPT, gives ORDER BY D."DEPT",
    // M."POSNUM".
    if (!has_receipt) order += std::string(order.empty() ? "" : ", ") + "M.\"POSNUM\"";
    sql.Add("ORDER BY " + order);

    bool ok = true;
    const platform::TDateTime today = platform::date_of(env_.clock->now());
    const auto bind = [&](TFilterGroupInfo& row, const std::string& name, const std::string& text, bool low) {
        platform::data::Param& param = query.ParamByName(name);
        param.SetDataType(FilterParamType(row.myDataType));
        switch (row.myDataType) {
        case 2:
        case 3:
        case 4:
            // Text that is no whole number is bound as 0, without a message.
            param.SetAsInteger(number_or(text, 0));
            break;
        case 6:
        case 7:
            param.SetAsFloat(lenient_number(text));
            break;
        case 9:
        case 11: {
            platform::TDateTime date = 0;
            if (platform::read_short_date(text, Setup().ShortDateFormat, *env_.clock, date)) {
                param.SetAsDate(date);
            } else {
                // A blank date mask is not an empty string, so its condition is in the statement
                // and needs a value: 1 January 1980 for the low side, today for the high side. An
                // unreadable date gets the same value, but also a message and a false result.
                param.SetAsDate(low ? platform::encode_date(1980, 1, 1) : today);
                if (!IsEmptyDateText(text)) {
                    ShowError("Invalid Date: " + text);
                    // The loop goes on after a bad date, so each bad date is reported in the same
                    // attempt.
                    ok = false;
                }
            }
            break;
        }
        default:
            param.SetAsString(text);
            break;
        }
    };
    for (TFilterGroupInfo* row : bound) {
        // The same test on the same trimmed text decided in CheckedFilterConditions whether the
        // condition was written. If the two differed, a parameter would be left without a value or
        // looked up without existing.
        if (!row->readLoText().empty()) bind(*row, "LO" + row->myFieldName, row->readLoText(), true);
        if (!row->readHiText().empty()) bind(*row, "HI" + row->myFieldName, row->readHiText(), false);
    }
    return ok;
}

// Adds up to two conditions for each ticked row: alias M and field NUM give M."NUM" >= :LONUM and
// M."NUM" <= :HINUM, and an empty limit adds none. A row without an alias is skipped. The rows
// returned still belong to FilterGroupList.
std::vector<TFilterGroupInfo*>
BreakoutReportForm::CheckedFilterConditions(std::vector<std::string>& conditions) {
    std::vector<TFilterGroupInfo*> checked;
    for (const auto& row : FilterGroupList) {
        if (!row->readChecked() || row->myAlias.empty()) continue;
        // Writes the trimmed text back into the row, so that later reads see exactly what was
        // tested here.
        row->writeLoText(rtrim(row->readLoText()));
        row->writeHiText(rtrim(row->readHiText()));
        const std::string column = row->myAlias + ".\"" + row->myFieldName + "\"";
        if (!row->readLoText().empty()) conditions.push_back(column + " >= :LO" + row->myFieldName);
        if (!row->readHiText().empty()) conditions.push_back(column + " <= :HI" + row->myFieldName);
        checked.push_back(row.get());
    }
    return checked;
}

// --- the run ---

void BreakoutReportForm::Query1AfterScroll() {
    // The bar is shown only while DoReport gathers the data; outside that time scrolling the query
    // costs nothing more than this test.
    if (ProgressBar1->isHidden()) return;
    int value = ProgressBar1->value() + 1;
    // The number of records is not used, so the bar shows activity and not a share of the work: it
    // climbs to 98 and starts again at 0.
    if (value > 98) value = 0;
    ProgressBar1->setValue(value);
    ProgressBar1->repaint();
    Ui().pump_events(0);
}

// Runs one report from the choices to the output: save the choices, build the work table, build
// and open the query, print, clean up. Each early exit goes back to the choices page. Where the
// output goes is decided in OutputReport from preview and FileOutput, so run_output sets the
// latter first.
void BreakoutReportForm::DoReport(bool preview) {
    SaveReportDefaults();
    TCombobox3Info* order = SelectedBreakout();
    if (!order) return;
    // A result of 0 stops the run, with no message from here.
    if (BuildWorkTable() == 0) {
        ShowPage(Default);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on every way out of the method, including the early returns below and
    // an exception.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursor_back;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ShowPage(QViewPage);
    Ui().pump_events(0);
    platform::data::Query& query = ReportQuery();
    bool selection_ok = false;
    try {
        selection_ok = BuildSQLScript(query);
        if (selection_ok) query.Open();
    } catch (const std::exception&) {
        if (query.Active()) query.Close();
    }
    if (!selection_ok) {
        ProgressBar1->hide();
        ShowPage(Default);
        return;
    }
    if (!query.Active()) {
        ProgressBar1->hide();
        ShowError(UnableToOpenText());
        ShowPage(Default);
        return;
    }
    if (query.IsEmpty()) {
        ProgressBar1->hide();
        ShowWarning("Answer Table is Empty");
        query.Close();
        // OpenFiles has not run at this point, so CloseFiles must cope with being called without
        // it.
        CloseFiles();
        ShowPage(Default);
        return;
    }
    OpenFiles();
    query.First();
    platform::report::Report& report = ReportPrinter();
    report.title = ReportTitle(*order);
    report.set_data_set(&query);
    report.set_clock(env_.clock);
    ProgressBar1->hide();
    OutputReport(report, preview);
    // The report lets go of the query before it is closed. OutputReport catches standard
    // exceptions itself, so this clean-up also follows a failed output.
    report.set_data_set(nullptr);
    query.Close();
    CloseFiles();
    ShowPage(Default);
    Ui().pump_events(0);
    // A window opened for a single run closes after it; the early exits above leave it open so the
    // choices can be changed.
    if (RunOnce) CloseForm();
}

// The run's one output: the preview, the text file (a page at least 8 inches wide, no right
// margin, 6-point type; the report's own face comes back afterwards) or the printer. An error
// is shown; each output made counts in OutputsDone.
void BreakoutReportForm::OutputReport(platform::report::Report& report, bool preview) {
    try {
        if (preview) {
            // The preview is worked with by the user, so the wait cursor set by DoReport is lifted
            // for as long as it is open. It is set again afterwards, to match the restore at the
            // end of DoReport.
            QApplication::restoreOverrideCursor();
            Ui().pump_events(0);
            if (env_.reporting) {
                PreviewReport(report);
            } else {
                report.preview_modal(Ui());
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (!FileOutput.empty()) {
            // Copies the page and the type sizes before they are changed, and its destructor puts
            // them back even if the export throws. Without that, the next preview or print would
            // come out in the text file's layout.
            struct FaceBack {
                platform::report::Report& report;
                platform::report::PageSetup page;
                decltype(report.font.size) size;
                std::vector<std::pair<platform::report::TextItem*, decltype(report.font.size)>> items{};
                ~FaceBack() {
                    report.page = page;
                    report.font.size = size;
                    for (auto& [item, item_size] : items)
                        item->font.size = item_size;
                }
            } face_back{report, report.page, report.font.size};
            if (report.page.width_in() < 8) report.page.set_custom_size(8.5, 11);
            report.page.right_mm = 0;
            report.font.size = 6;
            for (const auto& band : report.bands())
                for (const auto& item : band->items())
                    if (auto* text = dynamic_cast<platform::report::TextItem*>(item.get())) {
                        // Each item's own size is noted before it is overwritten, because items
                        // may differ from the report's size and from each other.
                        face_back.items.emplace_back(text, text->font.size);
                        text->font.size = 6;
                    }
            report.export_text(FileOutput);
        } else if (env_.printer) {
            report.print(*env_.printer);
        } else {
            report.print();
        }
        // Reached only if no exception was thrown, so a failed output is not counted.
        ++OutputsDone;
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void BreakoutReportForm::PreviewReport(platform::report::Report& report) {
    if (env_.reporting) ShowReportPreview(*env_.reporting, report.prepare(), report.title);
}

void BreakoutReportForm::run_output(bool preview, const std::string& file) {
    if (ComboBox3->ItemCount() == 0) return;
    // OutputReport takes a non-empty FileOutput as the order to write a text file. The guard
    // empties it again on every way out, or else the next print would go to the same file.
    FileOutput = file;
    struct FileBack {
        std::string& file;
        ~FileBack() { file.clear(); }
    } file_back{FileOutput};
    DoReport(preview);
}

void BreakoutReportForm::Panel2Button1Click() {
    run_output(true, {});
}

void BreakoutReportForm::Panel2Button2Click() {
    run_output(false, {});
}

void BreakoutReportForm::Button2Click() {
    // Checked here as well as in run_output, so that no file is rotated and no dialog opened when
    // there is nothing to report.
    if (ComboBox3->ItemCount() == 0) return;
    // The file is named after the report's settings file with the extension changed: SALES.INI
    // would give SALES.PRN.
    const std::string name = platform::fs::ChangeFileExt(design_.report_ini, ".PRN");
    std::string path;
    // A Tag of 2 is set by Timer1Timer and means that nobody is there to answer a dialog. The path
    // is then the default directory, if there is one, plus the name, and RotatePrintFiles deals
    // with that path before the new output is written.
    if (Button2->property("Tag").toInt() == 2) {
        path = DefOutPutDir.empty() ? name : shared::SysAddBackSlash(DefOutPutDir) + name;
        try {
            RotatePrintFiles(path);
        } catch (const std::exception& error) {
            ShowError(error.what());
            return;
        }
    } else {
        const std::string current = shared::SysGetCurrDir();
        ui::FileDialogRequest request;
        request.mode = ui::FileDialogMode::Save;
        request.default_ext = "PRN";
        request.file_name = name;
        request.filter = "Text files (*.PRN)|*.PRN|All files (*.*)|*.*";
        request.ask_overwrite = true;
        std::optional<std::string> chosen;
        try {
            chosen = Ui().file_dialog(request);
        } catch (const std::exception& error) {
            ShowError(error.what());
        }
        // The dialog may change the working directory: it comes back.
        if (shared::SysGetCurrDir() != current) QDir::setCurrent(q(current));
        // Covers a cancelled dialog, an empty name and a dialog that failed, since chosen stays
        // unset in that case. It stands after the directory has been restored, so that happens for
        // all of them.
        if (!chosen || chosen->empty()) return;
        path = *chosen;
    }
    run_output(false, path);
}

void BreakoutReportForm::Button1Click() {
    // Does nothing when the environment supplies no printer.
    if (env_.printer) ReportPrinter().printer_setup(Ui(), *env_.printer);
}

void BreakoutReportForm::Panel2Button3Click() {
    CloseForm();
}

void BreakoutReportForm::CloseForm() {
    // Set before Close, so that code run by the closing can already see that it was asked for.
    CloseRequested = true;
    Close();
}

// --- the unattended run ---

void BreakoutReportForm::TakeStartArguments(TFilterGroupInfo* date_row) {
    // A whole number is the index of an order, from 0, so "2" picks the third. If several fit, the
    // last one wins; numbers out of range are ignored. The orders must be loaded first, as no
    // number is in range while the list is empty.
    for (const std::string& arg : args_) {
        long number = 0;
        if (shared::ini_text_to_integer(arg, number) && number >= 0 && number < BreakoutCount())
            ComboBox3->SetItemIndex(static_cast<int>(number));
    }
    if (HasBatchSwitch(args_)) ArmUnattendedRun(date_row);
}

void BreakoutReportForm::ArmUnattendedRun(TFilterGroupInfo* date_row) {
    // Saved filters must not narrow an unattended run, so all are unticked and only the given date
    // range, if any, is put back on the date row.
    UncheckAllFilterRows();
    if (!DateRange.empty() && date_row) {
        date_row->writeChecked(true);
        date_row->writeLoText(shared::GetField(0, DateRange));
        date_row->writeHiText(shared::GetField(1, DateRange));
    }
    // The timer carries the output type until it fires: 1 for the preview, 2 for the text file,
    // anything else for the printer.
    Timer1->setProperty("Tag", DefOutPutType);
    Timer1->start();
}

void BreakoutReportForm::Timer1Timer() {
    Timer1->stop();
    const int tag = Timer1->property("Tag").toInt();
    if (tag == 1) {
        Panel2Button1Click();
    } else if (tag == 2) {
        // Tells Button2Click to take the default path without asking.
        Button2->setProperty("Tag", 2);
        Button2Click();
    } else {
        Panel2Button2Click();
    }
    // Closes the window whether or not the report was made, so an unattended run does not leave it
    // standing open.
    CloseForm();
}

} // namespace bo
