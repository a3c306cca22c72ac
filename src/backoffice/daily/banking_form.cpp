// The daily banking window: its pages, the reading of the registers' sales, the tender grid
// with its blind and manager modes, the cash calculator, the print and the save.
#include "backoffice/daily/banking_form.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "backoffice/language/lang_records.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"

namespace bo {

namespace ui = platform::ui;
using L = TI_BANKlangtype;

namespace {

// The values are the positions of the entries RadioGroup1 gets in build_controls, so kind() and
// RadioGroup1Click can compare ItemIndex with them directly. Reordering the radio items means
// reordering these too.
enum Choice { kStore = 0, kTerminal = 1, kCashier = 2, kClerk = 3 };

// Button1Click writes the default dates in this format and read_window parses the boxes with the
// same one, so an untouched default reads back as today.
constexpr const char* kDateFormat = "mm/dd/yy";
// Box i of the calculator takes label i here and value i of kCashCalcDenominations, so both must
// run in the same order. They go from the largest down, while kDenominations, which numbers the
// saved records, goes from one cent up.
constexpr std::array<const char*, kCashCalcBoxes> kDenominationLabels = {
    "$1000.00", "$500.00", "$100.00", "$50.00", "$20.00", "$10.00", "$5.00",
    "$2.00",    "$1.00",   "$.25",    "$.10",   "$.05",   "$.01"};

// The text has a decimal point, which makes AmountFromText read it back as whole currency and not
// as cents. Cells written by code must therefore go through here: "37.00" reads as 37.00, but "37"
// would read as 0.37.
std::string money(double value) {
    return platform::format_c("%.2f", value);
}

// Goes through whole cents, so the leftovers of binary arithmetic vanish: three times 0.10 gives
// 0.30 and not a hair more.
double round_cents(double value) {
    return static_cast<double>(AmountInCents(value)) / 100.0;
}

// Accepts plain digits alone: empty text, a sign, a blank or a decimal point makes the answer
// false.
bool is_number(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The box's text as a whole number (0 when it is not one).
int number_in(const std::string& text) {
    // Nine digits at most, so the value fits an int before atoi sees it; a longer run of digits
    // counts as 0, like text that is no number.
    return is_number(text) && text.size() < 10 ? std::atoi(text.c_str()) : 0;
}

// "hh:nn" (with blanks around the numbers) as a time; false when it is no time.
bool read_time(std::string text, platform::TDateTime& out) {
    // The part before the colon is the hour, the part after it the minute. Blanks left in the mask
    // are tolerated: " 9:5 " becomes 09:05.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    // Gives -1 for anything but one or two digits, so a blank half is told apart from a real 0.
    auto part = [](std::string s) {
        s = shared::RTrim(shared::LTrim(s, " "), " ");
        return is_number(s) && s.size() <= 2 ? std::atoi(s.c_str()) : -1;
    };
    const int hour = part(text.substr(0, colon));
    const int minute = part(text.substr(colon + 1));
    if (hour < 0 || minute < 0) return false;
    // Digits alone do not make a time: whether hour and minute are in range, as 25:00 is not, is
    // left to this call.
    return platform::try_encode_time(hour, minute, 0, 0, out);
}

// A terminal's directory as the combo's item object.
class TerminalItem : public ui::ItemObject {
public:
    explicit TerminalItem(std::string directory) : directory(std::move(directory)) {}
    std::string directory;
};

// The Qt parent owns the label, so nobody deletes the returned pointer. The object name lets the
// control be found by name.
QLabel* make_label(QWidget* parent, const char* name, const std::string& text, int x, int y, int w = 120) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 20);
    return label;
}

ui::Edit* make_box(QWidget* parent, const char* name, int x, int y, bool read_only, int w = 96) {
    auto* box = new ui::Edit(parent, name);
    box->setGeometry(x, y, w, 24);
    box->setReadOnly(read_only);
    return box;
}

ui::MaskEdit* make_mask(QWidget* parent, const char* name, const char* mask, int x, int y) {
    auto* box = new ui::MaskEdit(parent);
    box->setObjectName(name);
    box->SetEditMask(mask);
    box->setGeometry(x, y, 96, 24);
    return box;
}

// Accepts digits and control characters only.
void digits_only(ui::Edit& box) {
    // Setting the key to 0 swallows it. Control characters, below 32, pass so that backspace keeps
    // working. The cast matters where char is signed: a byte above 127 would be negative and slip
    // through as a control character.
    box.OnKeyPress = [](char& key) {
        const auto c = static_cast<unsigned char>(key);
        if (c >= 32 && (c < '0' || c > '9')) key = 0;
    };
}

} // namespace

// Reads money the way a cashier keys it: with a decimal point the number stands as it is, without
// one it is in cents. "12.50" and "1250" both give 12.50, and "5" gives 0.05. Text that is no
// number gives 0.
double AmountFromText(std::string_view text) {
    const std::string s(text);
    if (s.find('.') != std::string::npos) return shared::StrToFloatDef(s, 0);
    return shared::StrToFloatDef(s, 0) / 100.0;
}

// Calculator operands are taken at face value, without the cents rule of AmountFromText: "3" is 3,
// so 12.50 * 3 can give 37.50. For the same reason "1250" is 1250 here.
double OperandFromText(std::string_view text) { return shared::StrToFloatDef(std::string(text), 0); }

TFrmBankman::TFrmBankman(shared::SetupContext& setup, platform::Clock& clock, ui::UiService& ui,
                         ReportingContext* reporting, bool called_from_menu, QWidget* parent)
    : Form(parent, "FrmBankman"), setup_(setup), clock_(clock), ui_(ui), reporting_(reporting) {
    if (!called_from_menu) shared::TestSetup(setup_, ui_);
    SetCaption("Daily Banking");
    // FormKeyDown has to see F9 and Return while the focus is in a grid or box of the form.
    KeyPreview = true;
    build_controls();
    // print_report prints through this member, so it can be replaced without touching the form.
    // When no reporting context was handed in, one is built from the setup for the length of a
    // single print.
    Print = [this](const BankingReportTexts& texts, const BankingReportChoice& choice,
                   TSummary_Record& summary, const TBankTenderRows& rows) {
        if (reporting_ != nullptr) {
            PrintBanking(*reporting_, clock_, texts, choice, summary, rows);
        } else {
            const ReportingContext own(setup_);
            PrintBanking(own, clock_, texts, choice, summary, rows);
        }
    };
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    // Must follow build_controls, because it fills, hides and focuses the controls made there.
    FormCreate();
}

TFrmBankman::~TFrmBankman() = default;

void TFrmBankman::build_controls() {
    auto* layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    layout->addWidget(Notebook1);
    // The object name is the page's identity: ShowPage and ActivePage look pages up by it, not by
    // their index in the stack.
    auto page = [this](const char* name) {
        auto* p = new QWidget(Notebook1);
        p->setObjectName(name);
        Notebook1->addWidget(p);
        return p;
    };

    QWidget* opening = page(kOpeningPage);
    RadioGroup1 = new ui::RadioGroup(opening, "RadioGroup1");
    RadioGroup1->setTitle("Do Banking For");
    // The order must match the Choice values.
    RadioGroup1->SetItems({"Store", "Terminal #", "Cashier #", "Clerk #"});
    RadioGroup1->setGeometry(16, 16, 130, 140);
    RadioGroup1->OnClick = [this](int) { RadioGroup1Click(); };
    // The store number, the terminal list and the number boxes each beside the choice they
    // belong to.
    make_label(opening, "LabelStoreP1", "Store #", 156, 46, 56);
    EditStoreP1 = make_box(opening, "EditStoreP1", 216, 44, true);
    ComboBox1 = new ui::ComboBox(opening, "ComboBox1");
    ComboBox1->setGeometry(156, 72, 96, 24);
    EditCashierP1 = make_box(opening, "EditCashierP1", 156, 100, false);
    EditClerkP1 = make_box(opening, "EditClerkP1", 156, 128, false);
    digits_only(*EditStoreP1);
    digits_only(*EditCashierP1);
    digits_only(*EditClerkP1);
    Button1 = new ui::Button(opening, "Button1", "Continue");
    Button1->setGeometry(16, 170, 96, 28);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    QWidget* time = page(kTimePage);
    Label10 = make_label(time, "Label10", "", 16, 16, 240);
    Label11 = make_label(time, "Label11", "", 16, 40, 240);
    // MaskEdit1 and MaskEdit2 are the start of the window, date and time; MaskEdit3 and MaskEdit4
    // are its end.
    MaskEdit1 = make_mask(time, "MaskEdit1", "0#/0#/00##", 16, 80);
    MaskEdit2 = make_mask(time, "MaskEdit2", "0#:0#", 128, 80);
    MaskEdit3 = make_mask(time, "MaskEdit3", "0#/0#/00##", 16, 112);
    MaskEdit4 = make_mask(time, "MaskEdit4", "0#:0#", 128, 112);
    Button2 = new ui::Button(time, "Button2", "Continue");
    Button2->setGeometry(16, 150, 96, 28);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    QWidget* status = page(kTerminalStatusPage);
    // Column 0 holds the terminal number and column 1 its status. Button4Click and Button3Click
    // work from these cell texts, so the grid is the list of terminals for a store banking.
    StringGrid3 = new ui::StringGrid(status, "StringGrid3");
    StringGrid3->setGeometry(16, 16, 200, 240);
    Button4 = new ui::Button(status, "Button4", "Refresh");
    Button4->setGeometry(232, 16, 96, 28);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    Button3 = new ui::Button(status, "Button3", "Continue");
    Button3->setGeometry(232, 52, 96, 28);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    QWidget* waiting = page(kWaitingPage);
    Label12 = make_label(waiting, "Label12", "Calculating Totals Please Wait", 16, 16, 300);

    QWidget* input = page(kInputPage);
    Panel1 = make_label(input, "Panel1", "", 16, 0, 300);
    LabelHdrDate = make_label(input, "LabelHdrDate", "", 330, 0);
    PageControl1 = new QTabWidget(input);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(0, 24, 620, 470);
    auto* page1 = new QWidget;
    page1->setObjectName("TabSheet1");
    auto* page2 = new QWidget;
    page2->setObjectName("TabSheet2");
    PageControl1->addTab(page1, "Page 1");
    PageControl1->addTab(page2, "Page 2");
    // Header: the store and whom, the window as two rows (from, to) under the date and time
    // headings, the exchange amount on the right.
    LabelPL1 = make_label(page1, "LabelPL1", "Store #", 8, 8, 60);
    Edit1 = make_box(page1, "Edit1", 72, 4, true, 60);
    Label4 = make_label(page1, "Label4", "", 144, 8, 80);
    Edit2 = make_box(page1, "Edit2", 228, 4, true, 60);
    Label2 = make_label(page1, "Label2", "Date", 72, 32, 88);
    Label3 = make_label(page1, "Label3", "Time", 164, 32, 64);
    LabelFrom = make_label(page1, "LabelFrom", "From", 8, 54, 60);
    EditDateFrom = make_box(page1, "EditDateFrom", 72, 52, true, 88);
    EditTimeFrom = make_box(page1, "EditTimeFrom", 164, 52, true, 64);
    LabelTo = make_label(page1, "LabelTo", "To", 8, 82, 60);
    EditDateTo = make_box(page1, "EditDateTo", 72, 80, true, 88);
    EditTimeTo = make_box(page1, "EditTimeTo", 164, 80, true, 64);
    Label13 = make_label(page1, "Label13", "Exchange", 440, 8, 80);
    Edit3 = make_box(page1, "Edit3", 524, 4, true, 80);
    StringGrid1 = new ui::StringGrid(page1, "StringGrid1");
    // One row more than there are tenders, for the heading. Tender r of rows_ therefore sits in
    // grid row r + 1 everywhere in this form.
    StringGrid1->SetSize(4, kBankTenderCount + 1);
    StringGrid1->SetFixed(1, 1);
    // Tall enough for the heading and all twelve tender rows.
    constexpr int kGridRowHeight = 24;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setRowHeight(r, kGridRowHeight);
    for (int c = 0; c < 4; ++c)
        StringGrid1->setColumnWidth(c, 100);
    StringGrid1->setGeometry(8, 112, 4 * 100 + 2 * StringGrid1->frameWidth() + 4,
                             (kBankTenderCount + 1) * kGridRowHeight + 2 * StringGrid1->frameWidth() + 4);
    StringGrid1->SetCells(0, 0, "Tender");
    StringGrid1->SetCells(1, 0, "Counted");
    StringGrid1->SetCells(2, 0, "Expected");
    StringGrid1->SetCells(3, 0, "Over/Short");
    // The grid has no editor of its own in use: eventFilter catches the keys and builds up the
    // cell text itself.
    StringGrid1->installEventFilter(this);
    // Qt reports the row first, the handler takes the column first. The previous cell that Qt also
    // reports is ignored, since the form keeps it in current_col_ and current_row_.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { StringGrid1SelectCell(col, row); });
    LabelTot01 = make_label(page1, "LabelTot01", "Total", 440, 116, 80);
    LabelTotal = make_label(page1, "LabelTotal", "0.00", 524, 116, 100);
    Button5 = new ui::Button(page1, "Button5", "Manager Mode");
    Button5->setGeometry(440, 148, 120, 28);
    // Without a focus policy a click leaves the focus in the tender grid, so switching the mode
    // does not trigger the FocusOut handling and close a half-typed amount. The Print and Close
    // buttons do the same.
    Button5->setFocusPolicy(Qt::NoFocus);
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    Label5 = make_label(page1, "Label5", "", 440, 188, 120);
    LabMem01 = make_label(page1, "LabMem01", "M", 440, 216, 16);
    Labmemory = make_label(page1, "Labmemory", "0", 460, 216, 100);
    StringGrid2 = new ui::StringGrid(page2, "StringGrid2");
    StringGrid2->SetSize(2, kSummaryGridRows);
    StringGrid2->setColumnWidth(0, 120);
    StringGrid2->setColumnWidth(1, 60);
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    // All seventeen rows shown.
    for (int r = 0; r < kSummaryGridRows; ++r)
        StringGrid2->setRowHeight(r, kGridRowHeight);
    StringGrid2->setGeometry(8, 8, 120 + 60 + 2 * StringGrid2->frameWidth() + 4,
                             kSummaryGridRows * kGridRowHeight + 2 * StringGrid2->frameWidth() + 4);
    // Filtered so that keys carrying text are swallowed, which keeps the totals from being typed
    // over.
    StringGrid2->installEventFilter(this);
    ButtonPrint = new ui::Button(input, "ButtonPrint", "Print");
    ButtonPrint->setGeometry(16, 500, 96, 28);
    ButtonPrint->setFocusPolicy(Qt::NoFocus);
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { ButtonPrintClick(true); });
    BitBtn1 = new ui::Button(input, "BitBtn1", "&Close");
    BitBtn1->setGeometry(128, 500, 96, 28);
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Close(); });
}

std::string TFrmBankman::ActivePage() const {
    QWidget* p = Notebook1->currentWidget();
    return p ? p->objectName().toStdString() : std::string();
}

// A name that matches no page leaves the current page showing.
void TFrmBankman::ShowPage(const std::string& name) {
    for (int i = 0; i < Notebook1->count(); ++i)
        if (Notebook1->widget(i)->objectName().toStdString() == name) Notebook1->setCurrentIndex(i);
}

void TFrmBankman::FormCreate() {
    // FormClose asks its question only while this property is not negative; setting it below zero
    // turns the question off.
    setProperty("Tag", 0);
    store_ = std::make_unique<shared::TStoreTag>(setup_.DataDir, "StoreTag.Dat");
    lang_ = std::make_unique<L>(setup_, setup_.DataDir, "I_BANK." + setup_.Lang_Ext);
    // A language file counts as usable only when it also has a title. Otherwise the English
    // captions set in build_controls stay.
    lang_valid_ = lang_->Valid() && !lang_->record_text_at(L::kTitle).empty();
    if (lang_valid_) SetCaption(lang_->record_text_at(L::kTitle));

    // The position of a tender in rows_ is also its index in the expected, counted and carried
    // arrays, so the list is built once and must keep its order while the window lives.
    rows_ = BuildBankTenderRows(*store_);
    if (lang_valid_) {
        auto set = [this](QLabel* label, std::size_t offset) {
            label->setText(QString::fromStdString(lang_->record_text_at(offset)));
        };
        BitBtn1->setText(QString::fromStdString(lang_->record_text_at(L::kCloseCaption)));
        StringGrid1->SetCells(0, 0, lang_->record_text_at(L::kTenderHeading));
        StringGrid1->SetCells(1, 0, lang_->record_text_at(L::kCountedHeading));
        StringGrid1->SetCells(2, 0, lang_->record_text_at(L::kExpectedHeading));
        StringGrid1->SetCells(3, 0, lang_->record_text_at(L::kOverShortHeading));
        set(LabelPL1, L::kStoreLabel);
        set(Label2, L::kDateLabel);
        set(Label3, L::kTimeLabel);
        set(LabelFrom, L::kFromLabel);
        set(LabelTo, L::kToLabel);
        set(LabelTot01, L::kTotalsCaption);
        set(Label13, L::kExchangeLabel);
        set(Label5, L::kLabel5);
        const BankingReportTexts texts = BankingReportTextsFrom(*lang_, *store_);
        // An amount with a negative grid_row has no line on the second page and is skipped.
        for (const SummaryAmountInfo& info : kSummaryAmounts)
            if (info.grid_row >= 0)
                StringGrid2->SetCells(0, info.grid_row,
                                      texts.amount_labels[static_cast<std::size_t>(info.amount)]);
        // The label column widens to its longest label, so none is cut.
        int label_width = 120;
        for (int r = 0; r < kSummaryGridRows; ++r)
            label_width = std::max(label_width, StringGrid2->fontMetrics().horizontalAdvance(QString::fromStdString(
                                                    StringGrid2->Cells(0, r))) + 16);
        StringGrid2->setColumnWidth(0, label_width);
        // Same width sum as in build_controls, with the widened label column in place of 120, so
        // the frame still encloses both columns.
        StringGrid2->resize(label_width + 60 + 2 * StringGrid2->frameWidth() + 4, StringGrid2->height());
        for (int r = 0; r < rows_.Count(); ++r) {
            StringGrid1->SetCells(0, r + 1, rows_.rows[static_cast<std::size_t>(r)].name);
            StringGrid1->SetCells(1, r + 1, "0.00");
        }
    }

    terminals_ = StoreTerminalList(*store_);
    ComboBox1->Clear();
    // The item text is the bare terminal number, because chosen_terminal parses it back.
    for (const StoreTerminal& t : terminals_)
        ComboBox1->AddItem(std::to_string(t.number), std::make_unique<TerminalItem>(t.directory));
    if (ComboBox1->ItemCount() > 0) ComboBox1->SetItemIndex(0);
    // At least one row is kept when there are no terminals. Its number cell stays empty and reads
    // as 0, which Button3Click refuses to total.
    StringGrid3->SetSize(2, terminals_.empty() ? 1 : static_cast<int>(terminals_.size()));
    StringGrid3->SetFixed(1, 0);
    StringGrid3->setColumnWidth(0, 60);
    StringGrid3->setColumnWidth(1, 120);
    for (std::size_t i = 0; i < terminals_.size(); ++i)
        StringGrid3->SetCells(0, static_cast<int>(i), std::to_string(terminals_[i].number));

    summary_ = std::make_unique<TSummary_Record>(setup_, clock_);
    LabelHdrDate->setText(QString::fromStdString(platform::format_date_time("ddd mm/dd/yy", clock_.now())));
    Panel1->setText(QString::fromStdString(Caption()));
    EditCashierP1->SetText("");
    EditClerkP1->SetText("");
    show_memory(false);
    // One calculator serves for the life of the window: SaveBanking asks it for the denomination
    // counts long after its dialog was closed.
    cash_calc_ = new TFormCashCalc(ui_, this);
    PageControl1->setCurrentIndex(0);
    ShowPage(kOpeningPage);
    EditStoreP1->SetText(std::to_string(store_->readstore_num()));
    // The Print button doubles as a marker. It stays hidden until ShowBankingHeader has a banking
    // to show, and FormClose takes a hidden button to mean there is nothing to save.
    ButtonPrint->hide();
    // Without terminals a store or terminal banking has no sales files to read, so these choices
    // are disabled and the cashier choice is preset.
    if (terminals_.empty()) {
        RadioGroup1->Button(kStore)->setEnabled(false);
        RadioGroup1->Button(kTerminal)->setEnabled(false);
        RadioGroup1->SetItemIndex(kCashier);
        RadioGroup1->Button(kCashier)->setFocus();
    } else {
        RadioGroup1->SetItemIndex(kStore);
        RadioGroup1->Button(kStore)->setFocus();
    }
    // Called directly so that the boxes fit the preset choice whether or not setting the index by
    // code raises a click.
    RadioGroup1Click();
}

// Reads the radio group anew on each call. An index outside the other three choices, such as no
// choice at all, counts as the store.
BankingKind TFrmBankman::kind() const {
    switch (RadioGroup1->ItemIndex()) {
    case kTerminal:
        return BankingKind::Terminal;
    case kCashier:
        return BankingKind::Cashier;
    case kClerk:
        return BankingKind::Clerk;
    default:
        return BankingKind::Store;
    }
}

// Gives 0 when no terminal is chosen; ReadTerminalSales takes 0 to mean all terminals.
int TFrmBankman::chosen_terminal() const {
    const int i = ComboBox1->ItemIndex();
    return i >= 0 ? number_in(ComboBox1->Items(i)) : 0;
}

// Null when the number is not in the list. The pointer leads into terminals_, so it holds only as
// long as that vector is left unchanged.
const StoreTerminal* TFrmBankman::terminal(int number) const {
    for (const StoreTerminal& t : terminals_)
        if (t.number == number) return &t;
    return nullptr;
}

void TFrmBankman::RadioGroup1Click() {
    const int choice = RadioGroup1->ItemIndex();
    // The terminal list serves cashier and clerk bankings too, as it picks the terminal whose
    // sales are read for that person.
    ComboBox1->setVisible(choice != kStore && choice >= 0);
    EditCashierP1->setVisible(choice == kCashier);
    EditClerkP1->setVisible(choice == kClerk);
}

void TFrmBankman::Button1Click() {
    ShowPage(kTimePage);
    // Everything set below has to come after this, or it would be wiped.
    summary_->Clear();
    summary_->store_number = number_in(EditStoreP1->Text());
    summary_->banking_date = platform::date_of(clock_.now());
    summary_->person_number = 0;
    Label10->setText(QString::fromStdString("Store #: " + std::to_string(summary_->store_number)));
    Label11->show();
    switch (kind()) {
    case BankingKind::Store:
        Label11->hide();
        break;
    case BankingKind::Terminal:
        Label11->setText(QString::fromStdString("Terminal #: " + std::to_string(chosen_terminal())));
        break;
    case BankingKind::Cashier:
    case BankingKind::Clerk: {
        const bool cashier = kind() == BankingKind::Cashier;
        const std::string box = (cashier ? EditCashierP1 : EditClerkP1)->Text();
        Label11->setText(QString::fromStdString((cashier ? "Cashier #: " : "Clerk #: ") + box));
        // The time page was already brought up at the top, so a box that is empty or holds
        // something other than digits has to switch back to the opening page.
        if (!is_number(box)) {
            ShowPage(kOpeningPage);
            return;
        }
        summary_->person_number = number_in(box);
        break;
    }
    }
    const std::string today = platform::format_date_time(kDateFormat, clock_.now());
    MaskEdit1->SetText(today);
    MaskEdit3->SetText(today);
    // The default window is the whole of today. Both ends are inclusive to the minute, so a sale
    // at 23:59:40 still belongs to it.
    MaskEdit2->SetText("00:00");
    MaskEdit4->SetText("23:59");
}

bool TFrmBankman::read_window() {
    // People write midnight at the end of a day as 24:00, which is no valid clock time. It becomes
    // the last minute of the day, in the box as well, so the header later shows what was really
    // used.
    for (ui::MaskEdit* box : {MaskEdit2, MaskEdit4})
        if (box->Text() == "24:00") box->SetText("23:59");
    // All four boxes are parsed into locals first. When one is bad the first such box is reported
    // and summary_ keeps its earlier window untouched.
    platform::TDateTime date_from = 0, time_from = 0, date_to = 0, time_to = 0;
    // Returns false so that a failed check can report and leave in one statement.
    auto bad = [this](const ui::MaskEdit& box, bool is_date) {
        ui_.error("Error", "'" + box.Text() + "' is not a valid " + (is_date ? "date" : "time"));
        return false;
    };
    if (!platform::read_short_date(MaskEdit1->Text(), kDateFormat, clock_, date_from))
        return bad(*MaskEdit1, true);
    if (!read_time(MaskEdit2->Text(), time_from)) return bad(*MaskEdit2, false);
    if (!platform::read_short_date(MaskEdit3->Text(), kDateFormat, clock_, date_to))
        return bad(*MaskEdit3, true);
    if (!read_time(MaskEdit4->Text(), time_to)) return bad(*MaskEdit4, false);
    summary_->date_from = date_from;
    summary_->time_from = time_from;
    summary_->date_to = date_to;
    summary_->time_to = time_to;
    return true;
}

// The common course of every reading: the caller passes in which sales to read, and this shows the
// waiting page, runs it and brings up the input page. A reading that throws is reported and leads
// back to the time page, with no totals shown.
void TFrmBankman::read_sales(const std::function<void()>& reads) {
    ShowPage(kWaitingPage);
    try {
        reads();
    } catch (const std::exception& error) {
        ui_.error("Error", error.what());
        ShowPage(kTimePage);
        return;
    }
    // This comes first because it puts the form back into blind mode, which the next two calls
    // consult when they decide what to mask. RecalcCounted then carries the counted column over
    // into summary_.
    ShowBankingHeader();
    ShowBankingTotals();
    RecalcCounted();
    // The page has to be current before the grid can take the focus, as a hidden widget does not
    // get it.
    ShowPage(kInputPage);
    StringGrid1->setFocus();
    // Starts at the counted cell of the first tender, and is skipped when there is no tender row
    // to stand on.
    if (rows_.Count() > 0) StringGrid1->Select(1, 1);
    OpenCashCalculator();
}

void TFrmBankman::Button2Click() {
    // Besides amounts, carried_ lists the files that the save will delete. Clearing it keeps files
    // noted in an earlier attempt out of this banking.
    carried_.Clear();
    if (!read_window()) return;
    switch (kind()) {
    case BankingKind::Store:
        // A store banking reads nothing yet. The statuses are listed first, and Button3Click does
        // the reading when the user goes on.
        Button4Click();
        ShowPage(kTerminalStatusPage);
        return;
    case BankingKind::Terminal:
        // -1 lets the sales of any person through in ReadTerminalSales; a cashier or clerk banking
        // puts the person's number here.
        summary_->person_number = -1;
        summary_->terminal_number = chosen_terminal();
        read_sales([this] { ReadTerminalSales(summary_->terminal_number, false); });
        return;
    case BankingKind::Cashier:
    case BankingKind::Clerk: {
        const bool clerk = kind() == BankingKind::Clerk;
        const int person = number_in((clerk ? EditClerkP1 : EditCashierP1)->Text());
        // Zero, or more than nine digits, comes out as 0 and stops here: no sales are read and the
        // time page stays up.
        if (person <= 0) return;
        summary_->person_number = person;
        summary_->terminal_number = chosen_terminal();
        read_sales([this, clerk] { ReadTerminalSales(summary_->terminal_number, clerk); });
        return;
    }
    }
}

// Shows the first line of each terminal's Status.dat. The cell is blank when the row has no known
// terminal or the file does not exist. Every click reads the files again, so a register closed in
// the meantime shows up.
void TFrmBankman::Button4Click() {
    for (int r = 0; r < StringGrid3->rowCount(); ++r) {
        const StoreTerminal* t = terminal(number_in(StringGrid3->Cells(0, r)));
        std::string status;
        if (t != nullptr) {
            const std::string file = platform::fs::join(t->directory, "Status.dat");
            if (platform::fs::file_exists(file)) {
                const std::string text = platform::fs::read_file(file);
                // Cut at the first CR or LF; a file without a line end is taken whole, since
                // find_first_of then gives npos.
                status = text.substr(0, text.find_first_of("\r\n"));
            }
        }
        StringGrid3->SetCells(1, r, status);
    }
}

void TFrmBankman::Button3Click() {
    summary_->person_number = -1;
    carried_.Clear();
    read_sales([this] {
        for (int r = 0; r < StringGrid3->rowCount(); ++r) {
            std::string status = StringGrid3->Cells(1, r);
            for (char& c : status)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const int number = number_in(StringGrid3->Cells(0, r));
            // Terminals that are still open are left out of the store banking. The upper-cased
            // copy lets "Closed" match as well. The test for a number above 0 is essential,
            // because ReadTerminalSales takes 0 as all terminals and would add every register's
            // sales.
            if ((status == "FINAL" || status == "CLOSED") && number > 0) ReadTerminalSales(number, false);
        }
        // The counted amounts must go into the grid here. read_sales runs RecalcCounted next,
        // which takes the grid as the source and would otherwise overwrite summary_ with what the
        // cells held before.
        for (int r = 0; r < rows_.Count(); ++r)
            StringGrid1->SetCells(1, r + 1, money(summary_->counted[static_cast<std::size_t>(r)]));
    });
}

// Adds the matching sales of one terminal to summary_, or of all terminals when the number is 0 or
// less. A number that is not in the list selects none, so nothing is added. The clerk switch
// decides whether the person is compared with the sale's clerk or its cashier.
void TFrmBankman::ReadTerminalSales(int number, bool clerk) {
    std::vector<const StoreTerminal*> chosen;
    if (number <= 0) {
        for (const StoreTerminal& t : terminals_)
            chosen.push_back(&t);
    } else if (const StoreTerminal* t = terminal(number)) {
        chosen.push_back(t);
    }
    const platform::TDateTime from_date = summary_->date_from, to_date = summary_->date_to;
    const platform::TDateTime from_time = summary_->time_from, to_time = summary_->time_to;
    // Minutes compared: the window's bounds are whole minutes, a sale's time has seconds.
    auto minutes = [](platform::TDateTime t) {
        // Example: with the window ending at 23:59, a sale at 23:59:40 gives minute 1439, equal to
        // the bound, and is counted. Comparing the full times would drop it.
        const platform::TimeParts p = platform::decode_time(t);
        return p.hour * 60 + p.minute;
    };
    for (const StoreTerminal* t : chosen) {
        BF_Table1.DataBaseName = t->directory;
        BF_Table1.TableName = "Sales.dat";
        // Opened shared and read only, so the reading claims no exclusive hold on the register's
        // sales file.
        BF_Table1.SetExclusive(false);
        BF_Table1.SetReadOnly(true);
        try {
            BF_Table1.Open();
            BF_Table1.First();
            while (!BF_Table1.Eof()) {
                if (BF_Table1.RecordKind() == 1) {
                    const double day = std::floor(BF_Table1.SaleDate());
                    const int minute = minutes(BF_Table1.SaleTime());
                    // The window is one unbroken span, not a daily time slot: the times matter
                    // only on its first and last day. From the 1st 18:00 to the 2nd 06:00, a sale
                    // on the 1st at 20:00 passes (1200 >= 1080, and the 1st is before the 2nd),
                    // while one on the 2nd at 07:00 fails (420 > 360).
                    const bool after_from =
                        day > from_date || (day == std::floor(from_date) && minute >= minutes(from_time));
                    const bool before_to =
                        day < to_date || (day == std::floor(to_date) && minute <= minutes(to_time));
                    const int person = clerk ? BF_Table1.Clerk() : BF_Table1.Cashier();
                    if (after_from && before_to &&
                        (summary_->person_number == -1 || summary_->person_number == person))
                        summary_->AddSale(BF_Table1, rows_);
                }
                BF_Table1.Next();
            }
            BF_Table1.Close();
        } catch (...) {
            // BF_Table1 is a member reused for each terminal, so it is closed on failure too
            // before the next reading sets another directory. The exception goes on to read_sales,
            // which reports it.
            BF_Table1.Close();
            throw;
        }
    }
}

// Fills the heading of the input page and resets it for a new count. It must run before the totals
// are shown, as it switches manager mode off.
void TFrmBankman::ShowBankingHeader() {
    Edit1->SetText(std::to_string(summary_->store_number));
    Label4->show();
    Edit2->show();
    switch (kind()) {
    case BankingKind::Store:
        Label4->hide();
        Edit2->hide();
        break;
    case BankingKind::Terminal:
        Label4->setText(
            QString::fromStdString(lang_valid_ ? lang_->record_text_at(L::kTerminalLabel) : "Terminal #"));
        Edit2->SetText(std::to_string(chosen_terminal()));
        break;
    case BankingKind::Cashier:
        Label4->setText(
            QString::fromStdString(lang_valid_ ? lang_->record_text_at(L::kCashierLabel) : "Cashier #"));
        Edit2->SetText(EditCashierP1->Text());
        break;
    case BankingKind::Clerk:
        Label4->setText("Clerk #");
        Edit2->SetText(EditClerkP1->Text());
        break;
    }
    // Copied from the mask boxes after read_window has accepted them, so a 24:00 appears here as
    // 23:59.
    EditDateFrom->SetText(MaskEdit1->Text());
    EditTimeFrom->SetText(MaskEdit2->Text());
    EditDateTo->SetText(MaskEdit3->Text());
    EditTimeTo->SetText(MaskEdit4->Text());
    manager_mode_ = false;
    Label5->hide();
    // From now on FormClose regards the window as holding a banking that may need saving.
    ButtonPrint->show();
}

// Blind mode keeps the expected figures from whoever counts: a nonzero amount shows as "***" and a
// zero one as blank, so it can be seen that a tender was used but not how much is expected. The
// arrays in summary_ are not changed, so switching modes only redraws.
void TFrmBankman::ShowBankingTotals() {
    for (int r = 0; r < rows_.Count(); ++r) {
        const double expected = summary_->expected[static_cast<std::size_t>(r)];
        std::string shown = money(expected);
        // Zero is judged in whole cents, so a remainder of 0.001 from adding many sales leaves the
        // cell blank and does not show stars.
        if (!manager_mode_) shown = AmountInCents(expected) != 0 ? "***" : "";
        StringGrid1->SetCells(2, r + 1, shown);
    }
    for (const SummaryAmountInfo& info : kSummaryAmounts) {
        if (info.grid_row < 0) continue;
        const double value = summary_->amount(info.amount);
        std::string shown = money(value);
        // On this page only the amounts flagged blind_masked are hidden; the others are readable
        // in both modes.
        if (!manager_mode_ && info.blind_masked) shown = AmountInCents(value) != 0 ? "***" : "";
        StringGrid2->SetCells(1, info.grid_row, shown);
    }
    Edit3->SetText(money(summary_->amount(SummaryAmount::Exchange)));
}

// The counted column of the grid is the source: its texts are parsed into summary_->counted, and
// the differences and the total follow from them. Whatever changes a counted cell has to call
// this, or the print and the save would use old amounts.
void TFrmBankman::RecalcCounted() {
    double total = 0;
    for (int r = 0; r < rows_.Count(); ++r) {
        const auto i = static_cast<std::size_t>(r);
        const double counted = AmountFromText(StringGrid1->Cells(1, r + 1));
        summary_->counted[i] = counted;
        total += counted;
        // Counted less expected, so a shortage is negative: 100.00 counted against 102.50 expected
        // gives -2.50, shown as "***" in blind mode.
        const double difference = round_cents(counted - summary_->expected[i]);
        std::string shown = money(difference);
        if (!manager_mode_) shown = AmountInCents(difference) != 0 ? "***" : "";
        StringGrid1->SetCells(3, r + 1, shown);
    }
    LabelTotal->setText(QString::fromStdString(money(total)));
}

void TFrmBankman::Button5Click() {
    // F9 leads here from any page through FormKeyDown, but the mode can change only where the
    // figures are on show.
    if (ActivePage() != kInputPage) return;
    manager_mode_ = !manager_mode_;
    // Redraws the expected amounts and the second page; the call after it redraws the over/short
    // column, which is masked by the same mode.
    ShowBankingTotals();
    RecalcCounted();
}

// Setting the key to 0 marks it as handled. Return is taken only while a calculation waits for its
// second number; otherwise it goes its usual way.
void TFrmBankman::FormKeyDown(int& key, ui::ShiftState) {
    if (key == ui::vk::F9) {
        Button5Click();
        key = 0;
    } else if (key == ui::vk::Return && ActivePage() == kInputPage && pending_row_ >= 0) {
        complete_pending();
        RecalcCounted();
        key = 0;
    }
}

void TFrmBankman::show_memory(bool shown) {
    LabMem01->setVisible(shown);
    Labmemory->setVisible(shown);
}

// Finishes the calculation begun with an operator key. Example: in a cell with 12.50 the keys *, 3
// and Return leave 37.50. True means nothing is pending any more. On a division by zero it is
// false, and the operator and first number are kept so that the divisor can be corrected.
bool TFrmBankman::complete_pending() {
    if (pending_row_ < 0) return true;
    // The second number is read from the cell being worked in, or from the row where the
    // calculation began when no cell has been noted yet. An empty cell counts as 0.
    const double second =
        OperandFromText(StringGrid1->Cells(1, current_row_ > 0 ? current_row_ : pending_row_));
    const std::optional<double> computed = ApplyCalcOperator(operator_, memory_, second);
    if (!computed) {
        ui_.error("Error", "Division by zero");
        return false;
    }
    const double result = *computed;
    // The result goes to the row where the operator was pressed, written with its decimal point so
    // that it is later read as currency and not as cents.
    StringGrid1->SetCells(1, pending_row_, money(result));
    pending_row_ = -1;
    operator_ = 0;
    show_memory(false);
    typing_ = false;
    return true;
}

void TFrmBankman::Edit1KeyPress(char& key) {
    const auto c = static_cast<unsigned char>(key);
    // Amounts can be typed only in the counted column beside an existing tender, and no longer
    // once the banking is printed. A key set to 0 is dropped by eventFilter.
    if (summary_->printed || StringGrid1->Col() != 1 || StringGrid1->Row() < 1 ||
        StringGrid1->Row() > rows_.Count()) {
        key = 0;
        return;
    }
    // An operator first finishes the one before it, so a chain runs from left to right without
    // precedence: 10.00 + 5 * 2 becomes 15.00 at the star and 30.00 at Return. When that step
    // fails on a division by zero, the new operator is dropped.
    if (c == '*' || c == '+' || c == '-' || c == '/') {
        if (!complete_pending()) {
            key = 0;
            return;
        }
        const int row = StringGrid1->Row();
        pending_row_ = row;
        operator_ = key;
        memory_ = OperandFromText(StringGrid1->Cells(1, row));
        // Emptied so that the following digits form the second number; the first one now lives in
        // memory_.
        StringGrid1->SetCells(1, row, "");
        typing_ = true;
        // A first number of 0 is remembered all the same, but the memory display stays off for it.
        if (memory_ != 0) {
            Labmemory->setText(QString::fromStdString(platform::float_to_str(memory_)));
            show_memory(true);
        }
        key = 0;
        return;
    }
    // Refuses printable characters other than digits and the point. The minus sign was already
    // taken above as an operator, so a negative amount is entered as 0 less something.
    if (c >= 32 && c <= '~' && !(c >= '0' && c <= '9') && c != '.') key = 0;
}

void TFrmBankman::grid_type(char key) {
    const int row = StringGrid1->Row();
    // The first key in a cell replaces its content and the later ones extend it: over "12.50", the
    // keys 5, 0, 0 give "500", which becomes 5.00 on leaving. A first backspace empties the cell,
    // which then counts as 0.
    std::string text = typing_ ? StringGrid1->Cells(1, row) : std::string();
    if (key == '\b') {
        if (!text.empty()) text.pop_back();
    } else {
        text += key;
    }
    typing_ = true;
    StringGrid1->SetCells(1, row, text);
}

// Closes the entry in the cell being left, by finishing a pending calculation or by rewriting the
// text as money ("1250" becomes "12.50"). Without a pending calculation a second run changes
// nothing, because the rewritten text reads back as the same amount.
void TFrmBankman::Edit1Exit() {
    // completing_ stops a second entry. The error box for a division by zero can take the focus
    // from the grid, and that FocusOut would call this again in the middle of its own work.
    if (completing_ || current_col_ != 1 || current_row_ < 1 || current_row_ > rows_.Count()) return;
    completing_ = true;
    if (pending_row_ >= 0) {
        complete_pending();
    } else {
        StringGrid1->SetCells(1, current_row_, money(AmountFromText(StringGrid1->Cells(1, current_row_))));
    }
    typing_ = false;
    RecalcCounted();
    completing_ = false;
}

void TFrmBankman::StringGrid1SelectCell(int col, int row) {
    // The grid has already moved on when this is called, but current_row_ and current_col_ still
    // name the old cell. Its entry must be closed before they are overwritten. After printing the
    // amounts are frozen, and only the position is followed.
    if (!summary_->printed) Edit1Exit();
    current_col_ = col;
    current_row_ = row;
    typing_ = false;
}

// Stands in for a cell editor. Keys carrying text are handled here and not passed on. Return,
// Escape, Tab and keys without text, such as the arrows and F9, go on to the grid and the form.
// Losing the focus closes the entry, and the event itself still reaches the grid.
bool TFrmBankman::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1 && event->type() == QEvent::FocusOut) {
        if (!summary_->printed) Edit1Exit();
    } else if ((watched == StringGrid1 || watched == StringGrid2) && event->type() == QEvent::KeyPress) {
        auto* key_event = static_cast<QKeyEvent*>(event);
        const QString text = key_event->text();
        if (!text.isEmpty() && text.at(0).unicode() != '\r' && text.at(0).unicode() != 27 &&
            text.at(0).unicode() != '\t') {
            if (watched == StringGrid2) return true;
            // Taken from the grid again before each key, so that a following Edit1Exit or
            // complete_pending works on the very cell that was typed in.
            current_col_ = StringGrid1->Col();
            current_row_ = StringGrid1->Row();
            // A character outside Latin-1 turns into 0 here and is ignored below, like a refused
            // key.
            char key = static_cast<char>(text.at(0).toLatin1());
            Edit1KeyPress(key);
            if (key != 0 && (static_cast<unsigned char>(key) >= 32 || key == '\b')) grid_type(key);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void TFrmBankman::OpenCashCalculator() {
    TFormCashCalc& calc = *cash_calc_;
    if (lang_valid_) {
        calc.SetCaption(lang_->record_text_at(L::kCalculatorCaption));
        calc.BitBtn1->setText(QString::fromStdString(lang_->record_text_at(L::kCalculatorCloseCaption)));
    }
    // As wide as the dialog with the left margin repeated on the right, but not under 88. The
    // buttons placed below it take the same width.
    calc.BitBtn1->setFixedWidth(std::max(88, calc.width() - 2 * calc.BitBtn1->x()));
    const int width = calc.BitBtn1->width();
    const int left = calc.BitBtn1->x();
    int top = calc.BitBtn1->geometry().bottom() + 8;
    // Each button placed moves top down by 36, its height of 28 and a gap of 8, so the order of
    // the calls is the order on the screen.
    auto place = [&](ui::Button* button, const char* caption, ui::ModalResult result) {
        button->setText(caption);
        button->SetModalResult(result);
        button->setGeometry(left, top, width, 28);
        button->show();
        top += 36;
    };
    // The dialog object is reused, so both optional buttons are hidden before the kind of banking
    // decides which come back.
    calc.BitBtn2->hide();
    calc.BitBtn3->hide();
    // The modal result tells later which file to read: Yes stands for the terminal totals, OK for
    // the cashier totals. A cashier or clerk banking offers neither.
    switch (kind()) {
    case BankingKind::Store:
        place(calc.BitBtn2, "READ TERMINAL TOTALS", ui::ModalResult::Yes);
        place(calc.BitBtn3, "READ CASHIER TOTALS", ui::ModalResult::OK);
        break;
    case BankingKind::Terminal:
        place(calc.BitBtn2, "READ CASHIER TOTALS", ui::ModalResult::OK);
        break;
    default:
        break;
    }
    // isVisibleTo asks whether the button would show once the dialog does. Plain isVisible is
    // false for all of them here, since the dialog is not open yet, and the height would be cut to
    // the first button.
    const ui::Button* lowest = calc.BitBtn3->isVisibleTo(&calc)   ? calc.BitBtn3
                               : calc.BitBtn2->isVisibleTo(&calc) ? calc.BitBtn2
                                                                  : calc.BitBtn1;
    calc.setFixedHeight(lowest->geometry().top() + lowest->height() + 10);
    for (int i = 0; i < kCashCalcBoxes; ++i)
        calc.Labels[static_cast<std::size_t>(i)]->setText(kDenominationLabels[static_cast<std::size_t>(i)]);

    const ui::ModalResult result = calc.ShowModal(ui_);
    if (result == ui::ModalResult::OK || result == ui::ModalResult::Yes) {
        const char* file = result == ui::ModalResult::OK ? kBankingCashierFile : kBankingTerminalFile;
        // An empty directory makes ReadCarriedTotals add up the files of all terminals. The true
        // switch notes the files read, which the save of this banking then deletes; if it is left
        // unsaved they stay.
        if (kind() == BankingKind::Store) {
            ReadCarriedTotals(carried_, "", file, true, terminals_);
        } else if (const StoreTerminal* t = terminal(chosen_terminal())) {
            ReadCarriedTotals(carried_, t->directory, file, true, terminals_);
        } else {
            return;
        }
        // Replaces the whole counted column, and the boxes of the calculator are not added up in
        // this case.
        fill_counted_from_carried();
        return;
    }
    double cash = 0;
    for (int i = 0; i < kCashCalcBoxes; ++i) {
        const std::string text = calc.Edits[static_cast<std::size_t>(i)]->Text();
        // Each box holds a number of pieces, and an empty one counts as 0. Three in the $20.00 box
        // and four in the $.25 box make 61.00.
        cash += number_in(shared::LTrim(text, " ")) * kCashCalcDenominations[static_cast<std::size_t>(i)];
    }
    cash = round_cents(cash);
    // A store may have no cash tender, marked by a negative cash_row. Otherwise the total replaces
    // what the cash row held, with 0.00 when no box was filled.
    if (rows_.cash_row >= 0) {
        StringGrid1->SetCells(1, rows_.cash_row + 1, money(cash));
        RecalcCounted();
    }
}

void TFrmBankman::fill_counted_from_carried() {
    for (int r = 0; r < rows_.Count(); ++r)
        StringGrid1->SetCells(1, r + 1, money(carried_.counted[static_cast<std::size_t>(r)]));
    RecalcCounted();
}

BankingReportTexts TFrmBankman::report_texts() const {
    return BankingReportTextsFrom(*lang_, *store_);
}

BankingReportChoice TFrmBankman::report_choice() const {
    BankingReportChoice choice;
    choice.kind = kind();
    // 0 stands for no single terminal in a store banking.
    choice.terminal = kind() == BankingKind::Store ? 0 : chosen_terminal();
    if (kind() == BankingKind::Cashier) choice.person = EditCashierP1->Text();
    if (kind() == BankingKind::Clerk) choice.person = EditClerkP1->Text();
    return choice;
}

// Hands the failure text back and does not show it, because the callers differ: ButtonPrintClick
// reports it at once, FormClose only after the save.
bool TFrmBankman::print_report(std::string& error) {
    // An amount still being typed has to reach summary_ before it is printed. Once printed the
    // cells are frozen and nothing is left to close.
    if (!summary_->printed) Edit1Exit();
    try {
        Print(report_texts(), report_choice(), *summary_, rows_);
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

void TFrmBankman::save_once() {
    // Each save appends a block to Banking.dat, so a second one for the same count would give the
    // head office the banking twice.
    if (saved_) return;
    try {
        SaveBanking();
    } catch (const std::exception& error) {
        ui_.error("Error", error.what());
    }
}

void TFrmBankman::ButtonPrintClick(bool real_click) {
    // A print that fails leaves the window open and the banking unsaved: it can be printed
    // again, and closing still asks.
    std::string error;
    // Called with false, this skips the print and goes straight to the save.
    if (real_click && !print_report(error)) {
        ui_.error("Error", error);
        return;
    }
    save_once();
}

// Picks the directory by the kind of banking, then hands everything to SaveBankingFiles. A return
// before the end leaves saved_ false.
void TFrmBankman::SaveBanking() {
    const int count = static_cast<int>(terminals_.size());
    std::string directory;
    switch (kind()) {
    case BankingKind::Store:
        directory = setup_.DataDir;
        break;
    case BankingKind::Terminal: {
        const StoreTerminal* t = terminal(chosen_terminal());
        if (t == nullptr) return;
        // With a single terminal the files go to the store's data directory, matching the banking
        // id, which also stops telling terminals apart below two.
        directory = count < 2 ? setup_.DataDir : t->directory;
        break;
    }
    case BankingKind::Cashier:
    case BankingKind::Clerk: {
        // The files go to the terminal whose sales were read, or to terminal 1 when that number is
        // not in the list.
        const StoreTerminal* t = terminal(summary_->terminal_number);
        if (t == nullptr) t = terminal(1);
        if (t == nullptr) return;
        directory = count < 2 ? setup_.DataDir : t->directory;
        break;
    }
    }
    // SaveBankingFiles expects the directory without its trailing backslash.
    directory = shared::SysRemoveBackSlash(directory);
    if (!platform::fs::directory_exists(directory)) platform::fs::make_directory(directory);
    // Checked again because creating the directory may have failed.
    if (!platform::fs::directory_exists(directory)) return;
    BankingSave save;
    save.kind = kind();
    save.terminal_count = count;
    save.terminal_number = kind() == BankingKind::Terminal ? chosen_terminal() : summary_->terminal_number;
    // The box decides the banking id only for a cashier or clerk; for the other kinds its text
    // plays no part in the id.
    save.box = kind() == BankingKind::Clerk ? EditClerkP1->Text() : EditCashierP1->Text();
    save.denominations = cash_calc_->DenominationCounts();
    SaveBankingFiles(directory, *summary_, rows_, save, carried_, terminals_);
    // Reached only when SaveBankingFiles did not throw, so a failed save does not count as done.
    saved_ = true;
}

void TFrmBankman::FormClose(ui::CloseAction& action) {
    // isHidden reports whether the button itself was hidden, not whether it can be seen at the
    // moment, so the test still holds while the window is going away.
    if (property("Tag").toInt() >= 0 && !ButtonPrint->isHidden() && !summary_->printed && !saved_) {
        const std::string question =
            lang_valid_ ? lang_->record_text_at(L::kCloseQuestion) : "Save this banking?";
        const ui::ModalResult answer = ui_.confirm("Confirm", question, ui::buttons::YesNo);
        // The window goes away: the count is saved whether or not the print worked, and a
        // failed print is reported after the save.
        std::string error;
        const bool printed = answer != ui::ModalResult::Yes || print_report(error);
        save_once();
        if (!printed) ui_.error("Error", error);
    }
    // The window closes in every case; an error in the print or the save is shown but does not
    // hold it open.
    action = ui::CloseAction::Free;
}

} // namespace bo
