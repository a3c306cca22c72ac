/*
 * Runs the main window of the store summary, from building the widgets to starting a report. The
 * constructor reads the settings, builds the layout, fills five of the ten filter panels, loads
 * the saved filter set and starts a timer that runs the sign-in once messages are processed. Row
 * texts are the source of every bound: the date pickers only write into them, and both
 * SaveFilterSet and MakeSelection read them back. View and Print save the set, then
 * RunStoreSummary hides the window, opens four tables, passes them with the selection to the
 * report, closes them and shows the window again. The build order matters, because the rows need
 * the panels and the date format, and loading needs the rows and the data directory.
 */
#include "storetally/main_window.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag.h"
#include "storetally/filter_group.h"
#include "storetally/summary_window.h"

namespace storetally {

namespace {

constexpr const char* kSeparator = "\xC2\xBA"; // byte 0xBA of the file, as UTF-8
// This is 86399/86400 of a day, one second before midnight (23:59:59). The Time row formats it as
// hours and minutes for its opening high bound.
constexpr double kEndOfDay = 0.999988425925926;
const QSize kDesignSize(720, 520);

std::string trim_right(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// Splits a saved value at the 0xBA separator when it holds one, otherwise at commas.
std::vector<std::string> split_saved(const std::string& value) {
    // A single separator is chosen for the whole value, so commas inside a value that also holds
    // 0xBA stay part of the text. Both forms of a row give the same parts: 1, 5 and 12 joined by
    // 0xBA or written as "1,5,12" become {"1", "5", "12"}.
    const bool has_ba = value.find(kSeparator) != std::string::npos;
    const std::string sep = has_ba ? kSeparator : ",";
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = value.find(sep, start);
        if (at == std::string::npos) {
            // The rest after the last separator is kept even when empty, so the result has at
            // least one part and "1,5," gives an empty third one.
            parts.push_back(value.substr(start));
            break;
        }
        parts.push_back(value.substr(start, at - start));
        // The step is the separator's length because 0xBA takes two bytes in UTF-8; stepping by
        // one would leave half a character at the front of the next part.
        start = at + sep.size();
    }
    return parts;
}

// Each report choice has its own section, numbered from 1 with two digits: index 0 gives
// VUVODEZA01 and index 1 gives VUVODEZA02. The unnumbered section holds only the choice itself.
std::string section_of_choice(int index) {
    std::string out;
    reg::format_string(out, "%s%.2d", kFilterSetSection, index + 1);
    return out;
}

} // namespace

// Reads up to three digit groups separated by colons, with blanks allowed around each. " 9:05"
// gives 9, 5 and 0 seconds, while "12" fails because at least hours and minutes are required. An
// edit left blank but for its colon fails at the first digit test.
bool read_time_text(const std::string& text, platform::TDateTime& out) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    auto skip_blanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    skip_blanks();
    while (count < 3) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        int value = 0;
        int digits = 0;
        // A group takes at most three digits, which keeps the value small. A fourth digit is not
        // consumed, so it ends the loop and the text fails the check for leftover characters:
        // "1234:00" stops at the 4.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        parts[count++] = value;
        skip_blanks();
        if (i < text.size() && text[i] == ':') {
            ++i;
            skip_blanks();
            continue;
        }
        break;
    }
    skip_blanks();
    if (i != text.size() || count < 2) return false;
    // Only the shape of the text is checked here; whether the numbers form a time is left to
    // try_encode_time, whose answer is returned. Seconds stay 0 when the text has none.
    return platform::try_encode_time(parts[0], parts[1], parts[2], 0, out);
}

// Accepts one optional sign followed by digits only. " -5 " gives -5, while an empty text, a lone
// sign or "12a" gives the fallback, so callers can pass the end of their range as the value of a
// blank bound.
int bound_number(const std::string& text, int fallback) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t end = text.size();
    while (end > i && text[end - 1] == ' ')
        --end;
    if (i == end) return fallback;
    std::size_t j = i;
    if (text[j] == '-' || text[j] == '+') ++j;
    if (j == end) return fallback;
    long long value = 0;
    for (std::size_t k = j; k < end; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return fallback;
        value = value * 10 + (text[k] - '0');
        // Tested after every digit, so the long long cannot overflow on a long text and the final
        // cast always fits an int. 1000000000 itself is still accepted.
        if (value > 1000000000) return fallback;
    }
    return static_cast<int>(text[i] == '-' ? -value : value);
}

// An unticked row saves no bounds, so its texts are not restored from the file. LoadFilterSet
// expects the flag, low and high parts in exactly this order; an empty bound still gets its
// separator, which keeps the high one in third place.
std::string saved_row_value(bool on, const std::string& lo, const std::string& hi) {
    if (!on) return "0";
    return std::string("1") + kSeparator + trim_right(lo) + kSeparator + trim_right(hi);
}

TForm1::TForm1(StoreTallyServices services, QWidget* parent)
    : platform::ui::Form(parent, "Form1"), services_(std::move(services)) {
    // 1. Program name; the hourglass until the sign-in has run.
    program_name_ = kProgramName;
    setCursor(Qt::WaitCursor);
    // 2. Settings records, loaded once.
    reg::RegisterSettings& settings = services_.settings;
    settings.read_system_tag();
    settings.read_appl_tag();
    settings.store_tag();
    settings.terminal_tag();
    // 3. The data directory of the saved filter sets.
    const std::string alternate = settings.text(
        settings.system_block(), shared::systag_field(shared::SysTagField::alternate_data_directory));
    // The alternate directory is used only when it is set and exists; otherwise the regular one is
    // taken without a check. FilterSetPath builds on this value, so it must be settled before
    // LoadFilterSet runs.
    data_directory_ = !alternate.empty() && platform::fs::directory_exists(alternate)
                          ? alternate
                          : settings.text(settings.system_block(),
                                          shared::systag_field(shared::SysTagField::data_directory));
    build_layout();
    // 4. Caption, top label, version.
    std::string caption;
    reg::format_string(caption, "%s ", kTitle);
    SetCaption(caption);
    TopLabel->setText(QString::fromStdString(caption));
    StatusPanels[2]->setText("Ver 1.0 beta ");
    // The version panel is at least as wide as its text, frame included.
    StatusPanels[2]->setFixedWidth(std::max(status_widths_[2], StatusPanels[2]->sizeHint().width()));
    // 5. The resize rule once.
    FormResize();
    // 6. A two-digit year picture becomes a four-digit one.
    short_date_format_ = services_.short_date_format;
    // The upper-case copy serves the search only, so a format already holding a four-digit year in
    // either case is left alone. The format must be final before build_filter_rows, which writes
    // the opening dates with it, and MakeSelection later reads the dates by the same format.
    std::string upper = short_date_format_;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (upper.find("YYYY") == std::string::npos && !short_date_format_.empty() &&
        (short_date_format_.back() == 'Y' || short_date_format_.back() == 'y')) {
        // Repeating the last letter keeps the format's own case: "mm/dd/yy" becomes "mm/dd/yyyy".
        // A format that does not end in the year is not widened.
        const char last = short_date_format_.back();
        short_date_format_ += last;
        short_date_format_ += last;
    }
    // 7. The window has no main menu. 8. The filter rows.
    build_filter_rows();
    // 9. The saved choice and filter set.
    LoadFilterSet();
    // Runs after the rows are built, because the minimum size hint it uses depends on which panels
    // are shown.
    fit_to_screen();
    // 10. The sign-in runs once the window processes messages.
    BeginStuff_->start();
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::log(const std::string& text) const {
    if (services_.log) services_.log(text);
}

// Creates the widgets once and leaves their ownership to their Qt parents; the member pointers
// only refer to them. All ten filter panels are made here and hidden, and add_row later puts the
// first five to use.
void TForm1::build_layout() {
    using platform::ui::Button;
    using platform::ui::Panel;
    auto* outer = new QVBoxLayout(this);
    auto* top = new Panel(this, "PanelTop");
    TopLabel = new QLabel(top);
    TopLabel->setObjectName("LabelTitle");
    QFont bold = TopLabel->font();
    bold.setBold(true);
    TopLabel->setFont(bold);
    TopLabel->setAlignment(Qt::AlignCenter);
    // The cast relies on Panel laying out its children in a QHBoxLayout; the filter rows and the
    // button bar depend on the same thing.
    auto* top_layout = static_cast<QHBoxLayout*>(top->layout());
    // The title label stands in for the panel's own caption, which would push it aside.
    top->CaptionLabel()->hide();
    top_layout->addWidget(TopLabel);
    outer->addWidget(top);

    GroupBoxFilters = new QGroupBox("Filters", this);
    GroupBoxFilters->setObjectName("GroupBoxFilters");
    auto* filters = new QVBoxLayout(GroupBoxFilters);
    auto* heads = new QHBoxLayout;
    LabelLowRange = new QLabel("Low Range", GroupBoxFilters);
    LabelLowRange->setObjectName("LabelLowRange");
    LabelHighRange = new QLabel("High Range", GroupBoxFilters);
    LabelHighRange->setObjectName("LabelHighRange");
    heads->addSpacing(120);
    heads->addWidget(LabelLowRange);
    heads->addWidget(LabelHighRange);
    filters->addLayout(heads);
    for (int n = 0; n < kFilterPanels; ++n) {
        const std::string suffix = "Filter" + std::to_string(n + 1);
        auto* panel = new Panel(GroupBoxFilters, "Panel" + suffix);
        auto* row = static_cast<QHBoxLayout*>(panel->layout());
        // The row's controls take the panel from the left; its empty caption would take the
        // room they need.
        panel->CaptionLabel()->hide();
        auto* box = new QCheckBox(panel);
        box->setObjectName(QString::fromStdString("CheckBox1" + suffix));
        box->setMinimumWidth(110);
        auto* lo = new platform::ui::MaskEdit(panel);
        lo->setObjectName(QString::fromStdString("MaskEdit1" + suffix));
        auto* hi = new platform::ui::MaskEdit(panel);
        hi->setObjectName(QString::fromStdString("MaskEdit2" + suffix));
        row->addWidget(box);
        row->addWidget(lo);
        // Only the first row gets pickers, since build_filter_rows gives that row to the date.
        // Adding them between the edits yields the order box, low edit, low picker, high edit,
        // high picker.
        if (n == 0) {
            DateTimePicker1 = new QDateTimeEdit(panel);
            DateTimePicker1->setObjectName("DateTimePicker1");
            DateTimePicker1->setCalendarPopup(true);
            DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
            row->addWidget(DateTimePicker1);
        }
        row->addWidget(hi);
        // Wide enough for a whole date (the widest bound text) in the edits' font.
        const int edit_width = lo->fontMetrics().horizontalAdvance("00/00/0000") + 16;
        lo->setMinimumWidth(edit_width);
        hi->setMinimumWidth(edit_width);
        if (n == 0) {
            DateTimePicker2 = new QDateTimeEdit(panel);
            DateTimePicker2->setObjectName("DateTimePicker2");
            DateTimePicker2->setCalendarPopup(true);
            DateTimePicker2->setDisplayFormat("yyyy-MM-dd");
            row->addWidget(DateTimePicker2);
        }
        row->addStretch(1);
        panel->hide();
        filters->addWidget(panel);
        PanelFilter[n] = panel;
        CheckBox1Filter[n] = box;
        MaskEdit1Filter[n] = lo;
        MaskEdit2Filter[n] = hi;
        // The lambda captures this row's own box, so a single handler serves all ten rows and
        // finds the row by comparing pointers.
        connect(box, &QCheckBox::clicked, this, [this, box] { CheckBox1Filter1Click(box); });
    }
    outer->addWidget(GroupBoxFilters);
    // The pickers open on today (the Date row keeps its own texts until one is changed).
    {
        const platform::DateParts today = platform::decode_date(services_.context.clock().now());
        const QDate date(today.year, today.month, today.day);
        DateTimePicker1->setDate(date);
        DateTimePicker2->setDate(date);
    }
    // Connected only after both pickers have been set to today. date_row_ is still null while the
    // layout is built, and the handlers write through it, so a change signal from setDate would
    // dereference null.
    connect(DateTimePicker1, &QDateTimeEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QDateTimeEdit::dateChanged, this, [this] { DateTimePicker2Change(); });

    GroupBoxOrder = new QGroupBox("Report Order:", this);
    GroupBoxOrder->setObjectName("GroupBoxOrder");
    auto* order = new QVBoxLayout(GroupBoxOrder);
    ComboBox3 = new platform::ui::ComboBox(GroupBoxOrder, "ComboBox3");
    order->addWidget(ComboBox3);
    Panel15 = new Panel(GroupBoxOrder, "Panel15");
    auto* panel15_label = new QLabel(Panel15);
    panel15_label->setObjectName("Panel15Label1");
    // The label shows the panel's text; the panel's own caption would print it a second time.
    Panel15->CaptionLabel()->hide();
    Panel15->layout()->addWidget(panel15_label);
    Panel15->hide();
    order->addWidget(Panel15);
    for (int i = 0; i < 4; ++i) {
        Panel16to19[i] = new Panel(GroupBoxOrder, "Panel" + std::to_string(16 + i));
        Panel16to19[i]->hide();
        order->addWidget(Panel16to19[i]);
    }
    outer->addWidget(GroupBoxOrder);

    auto* bottom = new Panel(this, "PanelBottom");
    auto* buttons = static_cast<QHBoxLayout*>(bottom->layout());
    ButtonView = new Button(bottom, "ButtonView", "&View");
    ButtonPrint = new Button(bottom, "ButtonPrint", "&Print");
    ButtonClose = new Button(bottom, "ButtonClose", "Close");
    ButtonClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ButtonPrinterSetup = new Button(bottom, "ButtonPrinterSetup", "Printer Setup");
    ButtonPrintToFile = new Button(bottom, "ButtonPrintToFile", "Print to &File");
    ButtonPrintToFile->hide();
    for (Button* b : {ButtonView, ButtonPrint, ButtonClose, ButtonPrinterSetup, ButtonPrintToFile})
        buttons->addWidget(b);
    outer->addWidget(bottom);
    connect(ButtonView, &QPushButton::clicked, this, [this] { MM_initiate_daily1Click(); });
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { MM_view_print_report1Click(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { MM_Close1Click(); });
    connect(ButtonPrinterSetup, &QPushButton::clicked, this, [this] { Button1Click(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {250, 50, 50};
    for (int n = 0; n < 3; ++n) {
        auto* label = new QLabel(StatusBar1);
        label->setObjectName(QString("StatusPanel%1").arg(n + 1));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setFixedWidth(widths[n]);
        // Keeps the design width apart from the label's real one. The constructor may widen the
        // version label beyond its 50 pixels, and FormResize compares the two to find the excess.
        status_widths_[n] = widths[n];
        // Only the middle panel has a stretch factor, so it takes the spare room while the outer
        // two keep their fixed widths.
        StatusBar1->addPermanentWidget(label, n == 1 ? 100 : 0);
        StatusPanels[n] = label;
    }
    outer->addWidget(StatusBar1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    QFont courier("Courier New");
    courier.setPixelSize(15);
    Memo1->setFont(courier);
    Memo1->hide();

    // The timer repeats every 10 ms once started, so BeginStuffTimer has to stop it. It is not
    // started here; the constructor does that when everything else is ready.
    BeginStuff_ = new QTimer(this);
    BeginStuff_->setObjectName("BeginStuff");
    BeginStuff_->setInterval(10);
    BeginStuff_->setSingleShot(false);
    connect(BeginStuff_, &QTimer::timeout, this, [this] { BeginStuffTimer(); });
}

// Takes the next free panel, the row number being the count of rows so far, and returns null when
// all ten are used. An empty mask or a length of 0 leaves that setting untouched. The bounds are
// written after construction because constructing the row clears its texts.
TFilterGroupInfo* TForm1::add_row(const std::string& name, const std::string& field, const std::string& mask,
                                  int max_length, const std::string& lo, const std::string& hi,
                                  bool key_rule) {
    const std::size_t n = rows_.size();
    if (n >= kFilterPanels) return nullptr;
    // The panel after this one lets LastField measure where the group should end; the tenth row
    // has none and passes null.
    QWidget* next = n + 1 < kFilterPanels ? PanelFilter[n + 1] : nullptr;
    auto row =
        std::make_unique<TFilterGroupInfo>(CheckBox1Filter[n], next, MaskEdit2Filter[n], MaskEdit1Filter[n]);
    row->writeName(name);
    row->WriteFieldName(field);
    if (!mask.empty()) row->writeEditMask(mask);
    if (max_length > 0) row->writeMaxLength(max_length);
    row->writeLoText(lo);
    row->writeHiText(hi);
    if (key_rule) row->WriteKeyPress();
    // The edits show only while the row is ticked.
    MaskEdit1Filter[n]->setVisible(false);
    MaskEdit2Filter[n]->setVisible(false);
    TFilterGroupInfo* raw = row.get();
    // owned_rows_ keeps the row alive while rows_ and the named row members hold plain pointers to
    // it, so those pointers are valid only as long as owned_rows_ is not cleared.
    owned_rows_.push_back(std::move(row));
    rows_.push_back(raw);
    return raw;
}

// The order of the add_row calls fixes both the panel of each row and its saved key: Date is C1,
// Time C2, up to Cashier# as C5. Moving a row would make existing sets load into the wrong one.
void TForm1::build_filter_rows() {
    rows_.clear();
    owned_rows_.clear();
    // Taken before any row is added, as the height LastField would return if the last row had no
    // next panel.
    recorded_group_height_ = GroupBoxFilters->height();
    const platform::TDateTime today = platform::date_of(services_.context.clock().now());
    // The opening range runs from seven days ago to today, so on the 15th it reads from the 8th to
    // the 15th.
    date_row_ =
        add_row("Date", "JDATE", "!99/99/9999;1;_", 0, ShortDateText(today - 7), ShortDateText(today), false);
    // The Date row's key rule covers its low edit only.
    MaskEdit1Filter[0]->installEventFilter(date_row_);
    time_row_ = add_row("Time", "JTime", "!99:99;1;_", 0, "00:00",
                        platform::format_date_time("hh:nn", kEndOfDay), false);
    // Three digits cover the terminal range of 1 to 30, and four digits cover the clerk and
    // cashier numbers up to 9999. These rows have no mask, so the key rule is what keeps other
    // printable keys out.
    terminal_row_ = add_row("Terminal#", "TERMINAL_", "", 3, "", "", true);
    clerk_row_ = add_row("Clerk#", "CLERK_", "", 4, "", "", true);
    cashier_row_ = add_row("Cashier#", "Cashier_", "", 4, "", "", true);
    const int height = rows_.back()->LastField(recorded_group_height_);
    // LastField adds 2 to the next panel's top, so a result of 2 or less means that panel has no
    // position yet, and capping the group then would collapse it. The cap also never goes below
    // the group's minimum size hint.
    if (height > 2)
        GroupBoxFilters->setMaximumHeight(std::max(height, GroupBoxFilters->minimumSizeHint().height()));
    update_range_labels();
}

std::string TForm1::ShortDateText(platform::TDateTime date) const {
    return platform::format_date_time(short_date_format_, date);
}

std::string TForm1::FilterSetPath() const {
    std::string path = data_directory_;
    // A separator is added only when the directory lacks one, and an empty directory gives the
    // bare file name.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + kFilterSetFile;
}

// Restores the report choice first, because it decides which section the rows are read from. A
// missing or unreadable entry leads to defaults: the first choice, and unticked rows that keep
// their present texts.
void TForm1::LoadFilterSet() {
    ComboBox3->Clear();
    ComboBox3->AddItem("Consolidated Only");
    ComboBox3->AddItem("Consolidated & Individual");
    ComboBox3->SetItemIndex(0);
    Panel15->show();
    if (auto* label = Panel15->findChild<QLabel*>("Panel15Label1")) label->setText("Summary");
    Panel15->SetCaption("Summary");
    platform::IniFile ini(FilterSetPath());
    int choice = -1;
    try {
        choice = static_cast<int>(ini.ReadInteger(kFilterSetSection, "C1", -1));
    } catch (const std::exception& e) {
        log(std::string("DEFAULT.EXQ: ") + e.what());
    }
    // A saved index below 0 or past the last item falls back to the first choice, so the section
    // name is always built from an item that exists.
    if (choice < 0) choice = 0;
    if (choice >= ComboBox3->ItemCount()) choice = 0;
    ComboBox3->SetItemIndex(choice);
    const std::string section = section_of_choice(choice);
    for (std::size_t n = 0; n < rows_.size(); ++n) {
        std::string key;
        reg::format_string(key, "C%d", static_cast<int>(n + 1));
        std::string value;
        try {
            value = ini.ReadString(section, key, "");
        } catch (const std::exception&) {
            value.clear();
        }
        TFilterGroupInfo& row = *rows_[n];
        // The first character alone decides whether the row is on. A missing key reads as an empty
        // text and counts as off. With parts 1, 5 and 12, the row gets 5 as low and 12 as high,
        // and an absent part becomes an empty bound.
        if (!value.empty() && value[0] == '1') {
            const std::vector<std::string> parts = split_saved(value);
            row.writeLoText(parts.size() > 1 ? parts[1] : std::string());
            row.writeHiText(parts.size() > 2 ? parts[2] : std::string());
            row.writeChecked(true);
        } else {
            row.writeChecked(false);
        }
    }
}

// The choice goes to key C1 of the plain section and the rows to C1 onwards of the numbered one,
// so the two C1 keys do not clash. With the second choice selected, C1=1 is written to VUVODEZA
// and the rows go to VUVODEZA02. Only the selected choice's section is written.
void TForm1::SaveFilterSet() {
    platform::IniFile ini(FilterSetPath());
    const int choice = ComboBox3->ItemIndex();
    ini.WriteString(kFilterSetSection, "C1", std::to_string(choice));
    const std::string section = section_of_choice(choice);
    for (std::size_t n = 0; n < rows_.size(); ++n) {
        std::string key;
        reg::format_string(key, "C%d", static_cast<int>(n + 1));
        const TFilterGroupInfo& row = *rows_[n];
        ini.WriteString(section, key, saved_row_value(row.readChecked(), row.readLoText(), row.readHiText()));
    }
}

// The two headings are shared by all rows, so they stay as long as at least one row is ticked.
void TForm1::update_range_labels() {
    bool any = false;
    for (const TFilterGroupInfo* row : rows_)
        any = any || (row->CheckBox() && row->CheckBox()->isChecked());
    LabelLowRange->setVisible(any);
    LabelHighRange->setVisible(any);
}

void TForm1::CheckBox1Filter1Click(QCheckBox* box) {
    for (int n = 0; n < kFilterPanels; ++n) {
        if (CheckBox1Filter[n] != box) continue;
        MaskEdit1Filter[n]->setVisible(box->isChecked());
        MaskEdit2Filter[n]->setVisible(box->isChecked());
        if (n == 0) {
            DateTimePicker1->setVisible(box->isChecked());
            DateTimePicker2->setVisible(box->isChecked());
        }
    }
    update_range_labels();
}

// The picked date is written in the same short format MakeSelection reads, replacing what was
// typed. Nothing goes the other way: typing in the edit does not move the picker.
void TForm1::DateTimePicker1Change() {
    const QDate d = DateTimePicker1->date();
    date_row_->writeLoText(ShortDateText(platform::encode_date(d.year(), d.month(), d.day())));
}

void TForm1::DateTimePicker2Change() {
    const QDate d = DateTimePicker2->date();
    date_row_->writeHiText(ShortDateText(platform::encode_date(d.year(), d.month(), d.day())));
}

void TForm1::FormResize() {
    // The labels do not exist until build_layout has run, and this is also called from every
    // resize event.
    if (!StatusPanels[2]) return;
    // The panels other than the middle and the last one.
    // The last panel's room is in the 70; what its text needs beyond its 50 pixels is taken
    // from the middle one as well.
    const int others = status_widths_[0] + std::max(0, StatusPanels[2]->width() - status_widths_[2]);
    // The middle panel gets what the fixed parts leave. At a window width of 720 with the version
    // label at 50, that is 720 - 70 - 9 - 250 = 391; a version label of 80 takes 30 more, leaving
    // 361.
    const int width = this->width() - 70 - 3 * static_cast<int>(StatusPanels.size()) - others;
    if (width <= 0) return;
    // A cap, never a floor: a panel that insisted on its width would raise the window's
    // minimum above the width it was taken from, and every resize would widen the window.
    status_widths_[1] = width;
    StatusPanels[1]->setSizePolicy(QSizePolicy::Expanding, StatusPanels[1]->sizePolicy().verticalPolicy());
    StatusPanels[1]->setMinimumWidth(0);
    StatusPanels[1]->setMaximumWidth(width);
}

void TForm1::fit_to_screen() {
    // The window never outgrows the screen; it opens at its design size where that fits.
    const QScreen* shown_on = screen();
    const QSize room = shown_on ? shown_on->availableGeometry().size() : QSize(1024, 768);
    setMaximumSize(room);
    // The minimum hint is bounded by the screen before it can enlarge the window, so the result
    // never exceeds the room. On a 640 by 480 screen, the design size of 720 by 520 shrinks to 640
    // by 480.
    resize(kDesignSize.boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));
}

std::string TForm1::StatusText(int n) const {
    return StatusPanels.at(n)->text().toStdString();
}
int TForm1::StatusWidth(int n) const {
    return status_widths_.at(n);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    platform::ui::Form::resizeEvent(event);
    FormResize();
}

void TForm1::BeginStuffTimer() {
    // Stopped before the sign-in, because the timer repeats and would fire again if the sign-in
    // step processes messages while it waits for the user.
    BeginStuff_->stop();
    const int user = SignIn();
    if (user > 0) {
        std::string text;
        log(reg::format_string(text, "Signed in user %d", user));
    } else {
        // Closing must not restart the sign-in now that it has run.
        QTimer::singleShot(0, this, [this] { Close(); });
    }
    unsetCursor();
}

int TForm1::SignIn() {
    std::uint8_t* store = services_.settings.store_tag_ptr();
    if (!store) return -1;
    // The required level is a single byte inside the store record, so the offset must match that
    // record's layout.
    const int level = store[kSignInLevelOffset];
    const int answer =
        services_.sign_in_step ? services_.sign_in_step(program_name_, kSignInPosition, level) : -1;
    // A missing sign-in step counts as -1 and shows the message too. A cancelled sign-in returns 0
    // without a message, and BeginStuffTimer closes the window in both cases.
    if (answer < 0) {
        reg::show_message(services_.context, 3, "ERROR: BSEC.SYS not installed.");
        return -1;
    }
    return answer;
}

// An answer of -1 keeps the window open and starts the timer again, which brings the sign-in back.
// Any other answer lets the window be freed, with 2 repainting it first; without a may_exit
// function the answer is 1.
void TForm1::FormClose(platform::ui::CloseAction& action) {
    const int may = services_.may_exit ? services_.may_exit(program_name_) : 1;
    if (may == -1) {
        action = platform::ui::CloseAction::None;
        BeginStuff_->start();
        return;
    }
    if (may == 2) repaint();
    action = platform::ui::CloseAction::Free;
}

void TForm1::FormDestroy() {
    // The destructor calls this as well, so the flag keeps the store record from being freed twice
    // when the handler has already run.
    if (destroyed_) return;
    destroyed_ = true;
    services_.settings.free_store_tag();
    rows_.clear();
    log("TForm1->FormDestroy");
}

// Handler of the View button, which runs the report with print flag 0. The set is saved first, so
// the choices are kept even when the run fails to open a table.
void TForm1::MM_initiate_daily1Click() {
    SaveFilterSet();
    RunStoreSummary(0);
}

// Handler of the Print button; it differs from View only in passing print flag 1.
void TForm1::MM_view_print_report1Click() {
    SaveFilterSet();
    RunStoreSummary(1);
}

void TForm1::MM_Close1Click() {
    Close();
}

void TForm1::Button1Click() {
    if (!services_.printer) return;
    platform::report::TPrinterSetupDialog dialog(*services_.printer, this);
    dialog.Execute(services_.context.ui());
}

// Starts from the defaults of SummarySelection, in which every filter is off with its full range,
// and changes only what ticked rows ask for. Texts that cannot be read fall back to a default or
// switch the filter off; the user gets no message.
SummarySelection TForm1::MakeSelection(int print_flag) const {
    SummarySelection s;
    s.print_flag = print_flag;
    // Terminal#: 1..30.
    if (terminal_row_->readChecked()) {
        s.terminal_low = bound_number(terminal_row_->readLoText(), 1);
        s.terminal_high = bound_number(terminal_row_->readHiText(), 30);
        s.all_terminals = 0;
    } else {
        s.terminal_low = 1;
        s.terminal_high = 30;
        s.all_terminals = 1;
    }
    // Keeps typed numbers within the terminal range: 0 to 99 becomes 1 to 30.
    s.terminal_low = std::max(s.terminal_low, 1);
    s.terminal_high = std::min(s.terminal_high, 30);
    // Date and time.
    const bool date_on = date_row_->readChecked();
    const bool time_on = time_row_->readChecked();
    auto read_date = [this](const std::string& text, platform::TDateTime& out) {
        return platform::read_short_date(text, short_date_format_, services_.context.clock(), out);
    };
    if (date_on) {
        s.date_off = 0;
        if (!read_date(date_row_->readLoText(), s.from)) {
            s.date_off = 1;
            s.from = 0;
        }
        if (!read_date(date_row_->readHiText(), s.to)) {
            s.date_off = 1;
            s.to = 0;
        }
        // One unreadable date switches the whole date filter off, and both ends go back to 0 so
        // that a readable date does not remain on one side.
        if (s.date_off) s.from = s.to = 0;
    }
    if (time_on) {
        s.time_off = 0;
        platform::TDateTime lo = 0, hi = 0;
        const bool lo_ok = read_time_text(time_row_->readLoText(), lo);
        const bool hi_ok = read_time_text(time_row_->readHiText(), hi);
        if (!lo_ok || !hi_ok) s.time_off = 1;
        // A TDateTime holds days in its whole part and the time of day in its fraction, so adding
        // joins the two: day 45000 and 06:00 give 45000.25. The dates must therefore be set before
        // this block. Without a date filter, the ends hold the time alone.
        if (lo_ok) s.from += lo;
        if (hi_ok) s.to += hi;
    }
    // Clerk# and Cashier#.
    if (clerk_row_->readChecked()) {
        s.clerk_low = bound_number(clerk_row_->readLoText(), 1);
        s.clerk_high = bound_number(clerk_row_->readHiText(), 9999);
        s.clerk_off = 0;
    }
    if (cashier_row_->readChecked()) {
        s.cashier_low = bound_number(cashier_row_->readLoText(), 1);
        s.cashier_high = bound_number(cashier_row_->readHiText(), 9999);
        s.cashier_off = 0;
    }
    return s;
}

// Opens one table into its slot in tables, allocates its record and selects the index tag. On
// failure it also closes the tables opened before it, so the caller has nothing to release.
int TForm1::open_table(const char* name, const char* tag, int& slot, reg::BpRecord& rec,
                       SummaryTables& tables) {
    reg::BpLayer& layer = services_.layer;
    const bool messages = layer.messages_on();
    // The layer's own messages are off only during the open, so a failure shows just the error box
    // below. The previous setting is put back before the result is examined, on success and
    // failure alike.
    layer.bp_set_messages(false);
    slot = layer.bp_open(name);
    layer.bp_set_messages(messages);
    if (slot < 0) {
        std::string text;
        reg::format_string(text, "%s %s %s", "Couldnt Open", name, "File");
        reg::error_box(services_.context, text);
        close_tables(tables);
        return -1;
    }
    rec = layer.bp_alloc_record(slot);
    layer.bp_select_tag(slot, tag);
    return 0;
}

void TForm1::close_tables(SummaryTables& tables) {
    reg::BpLayer& layer = services_.layer;
    // A slot of -1 is skipped and each closed slot is set back to -1, so this works on a partly
    // opened set and can be called again without closing anything twice.
    for (int* slot : {&tables.plu, &tables.dept, &tables.sales, &tables.profile}) {
        if (*slot >= 0) layer.bp_close(*slot);
        *slot = -1;
    }
    tables.plu_rec.clear();
    tables.dept_rec.clear();
    tables.sales_rec.clear();
    tables.profile_rec.clear();
}

// Returns the report's result, or -1 when a table fails to open. Each way out shows the window
// again, since it stays hidden for the whole run.
int TForm1::RunStoreSummary(int print_flag) {
    hide();
    // Every run reads the tables of alternate_data_directory, the directory of every table
    // object of the program.
    services_.context.set_data_dir_mode(true, false);
    SummaryTables tables;
    // The conditions stop at the first failure, so later tables are not tried once one is missing,
    // and open_table has by then closed the earlier ones.
    if (open_table("PLU", "CODE", tables.plu, tables.plu_rec, tables) < 0 ||
        open_table("DEPT", "CODE", tables.dept, tables.dept_rec, tables) < 0 ||
        open_table("salesdigest", "JDATE", tables.sales, tables.sales_rec, tables) < 0 ||
        open_table("PROFILE", "JDATE", tables.profile, tables.profile_rec, tables) < 0) {
        show();
        return -1;
    }
    const SummarySelection selection = MakeSelection(print_flag);
    int result = 0;
    try {
        result = services_.build_summary ? services_.build_summary(*this, tables, selection)
                                         : RunSummaryWindow(*this, tables, selection);
    } catch (const std::exception& e) {
        // An exception from the report ends here with a log entry and a result of 0, so the tables
        // are still closed and the window still comes back.
        log(std::string("TFormSummary: ") + e.what());
    }
    close_tables(tables);
    show();
    return result;
}

} // namespace storetally
