// The manager terminal configuration form, its pages and the port status form.
#include "backoffice/config/man_term_form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "backoffice/config/control_values.h"
#include "backoffice/config/language_list.h"
#include "backoffice/config/save_failure.h"
#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "backoffice/language/import_file_form.h"
#include "backoffice/language/shell_host.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/io/serial_port.h"
#include "platform/report/printer.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/window_messages.h"
#include "shared/devices/scanner.h"
#include "shared/settings/appltag.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace {

// One flag for the whole program, not one per form. The constructor does not read it: it takes its
// own called_from_menu argument to decide whether closing deletes the form.
bool called_from_menu_flag = false;

// The handheld layouts share nine bytes from here. Type 0 uses bytes 0 to 5 (364 to 369), types 1
// and 2 use bytes 6 to 8 (370 to 372), and type 3 uses bytes 2 to 6 (366 to 370).
constexpr std::size_t kIoLocation = 364; // io_location's first byte in the record

// The position in this list is what the record stores, so the order must not change: COM1 is
// stored as 1 and NONE as 0. RestartScannerTest subtracts one to get the port index for the shell.
const char* const kPorts[] = {"NONE",
                              "COM1",
                              "COM2",
                              "COM3",
                              "COM4",
                              "COM5 (Address)",
                              "COM6 (Address)",
                              "COM7 (Address)",
                              "COM8 (Address)",
                              "COM9 (Address)",
                              "COM10 (Address)",
                              "COM11 (Address)",
                              "COM12 (Address)"};
// These entries are not stored by position. StoreScannerPage and LoadScannerPage go through
// GetComboHex and SetComboHex instead.
const char* const kAddresses[] = {"Default", "03F8", "02F8", "03E8", "02E8", "03E0", "02E0",
                                  "0220",    "0228", "0240", "0248", "0260", "0268"};
// The rate itself is stored, not its position, so 9600 is kept as 9600 and a new rate can go
// anywhere in the list. The texts must stay plain numbers, because text_number reads them back.
const char* const kBauds[] = {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200"};
const char* const kParities[] = {"NONE", "ODD", "EVEN"};
// The fourth type makes type 3 (fixed fields) reachable from the list.
const char* const kTypes[] = {"Fixed Record Length", "Comma Delimited", "2 Lines Item then Quantity",
                              "Fixed Fields"};
// Stored by position in the card reader fields, so Disable is 0 and Track 2 is 2.
const char* const kTracks[] = {"Disable", "Track 1", "Track 2"};

QComboBox* make_combo(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}
// Takes the fixed lists above and deduces their length, so an entry can be added without a count
// to maintain. The other overload serves short lists written in braces, as for ComboIrq.
template <std::size_t N>
QComboBox* make_combo(QWidget* parent, const char* name, const char* const (&items)[N]) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

// A stored value outside the list selects nothing instead of a wrong entry. With the 13 ports, 12
// selects COM12 and 20 gives index -1.
void set_index(QComboBox& combo, int index) {
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}
// No selection counts as the first entry. Without the test, index -1 would be cast to 255.
std::uint8_t combo_byte(const QComboBox& combo) {
    return static_cast<std::uint8_t>(combo.currentIndex() < 0 ? 0 : combo.currentIndex());
}
// Text that is not a whole number counts as 0, so callers need no error path for half-typed boxes.
std::int32_t text_number(const std::string& text) {
    return TryStrToInt(text).value_or(0);
}

// Points into the record's own buffer, so writes change the record at once without a write method,
// and the pointer is good only while that buffer stands. Nothing checks the index here; the
// callers stay within bytes 0 to 8.
std::uint8_t* location(shared::TTermTag& record) {
    return record.BuffPtr() + kIoLocation;
}

} // namespace

// The numbers are the provider subtypes that Windows reports for a communications device, which is
// why they jump from 6 to 33 and from 34 to 256. A number outside the list gives an empty text.
// FillStatus asks for 1.
std::string ProviderSubtypeText(int subtype) {
    switch (subtype) {
    case 0:
        return "Unspecified";
    case 1:
        return "RS-232 serial port";
    case 2:
        return "Parallel port";
    case 3:
        return "RS-422 port";
    case 4:
        return "RS-423 port";
    case 5:
        return "RS-449 port";
    case 6:
        return "Modem device";
    case 33:
        return "FAX device";
    case 34:
        return "Scanner device";
    case 256:
        return "Unspecified network bridge";
    case 257:
        return "LAT protocol";
    case 258:
        return "TCP/IP Telnet\u00ae protocol";
    case 259:
        return "X.25 standards";
    default:
        return {};
    }
}

// --- the node classes ---

namespace man_term {

// The node keeps a reference to the form and reaches the controls and the open record through it,
// so it must not outlive the form. The form's destructor therefore drops the tree data itself.
TTermRootData::TTermRootData(const std::string& caption, QWidget* page_control, TMan_Term_frm& form)
    : TTreeNodeData(caption, page_control), form_(form) {}

std::vector<TTermRootData*> TTermRootData::pages() const {
    return ChildDataOf<TTermRootData>();
}

void TTermRootData::Populate() {
    // The page classes derive from this one and inherit this method. Only the root has
    // TerminalRoot pointing to itself, so the test stops a page from adding another set of pages
    // below it.
    if (TerminalRoot != this) return;
    struct Page {
        TTermRootData* data;
        const char* name;
        int copy_index;
    };
    // The names match the object names that build_controls gives the notebook pages. The last
    // number picks the page's copy flag: the card reader page uses 0, the root 1, and Page2 and
    // Page1 share 2, so copying either of those two marks both as copied.
    const Page list[] = {{new TPage2Data("Handheld Interface", PageControl, form_), "Page2", 2},
                         {new TPage5bData("Card Reader", PageControl, form_), "Page5b", 0},
                         {new TPage1Data("Misc Configuration", PageControl, form_), "Page1", 2}};
    for (const Page& page : list) {
        page.data->PageName = page.name;
        // These fields are set before AddChild so that the node is complete when it enters the
        // tree. A page's TerminalRoot is the root, never the page itself, and the tests in the
        // shared methods depend on that.
        page.data->TerminalRoot = this;
        page.data->Directory = Directory;
        page.data->CopyIndex = page.copy_index;
        AddChild(page.data);
    }
}

void TTermRootData::ShowPage() {
    // The records are opened when the root page is shown, before the page comes to the front, so
    // its controls are already filled. OpenRecords returns at once on later visits, so going back
    // to the root page does not overwrite edits.
    if (TerminalRoot == this) form_.OpenRecords();
    TTreeNodeData::ShowPage();
}

void TTermRootData::LoadPages() {
    // Flag 1 means the terminal's own record, which is loaded without looking at the copy flags.
    // The call reaches each page's own LoadFromRecord, so this one method fills the root page and,
    // through the loop, the pages below it.
    LoadFromRecord(form_.Term(), 1);
    for (TTermRootData* page : pages())
        page->LoadPages();
}

void TTermRootData::SavePages() {
    // This only moves the controls into the record in memory; Save1Click and query_close post it
    // afterwards. A page stores itself and stops at the next test, and the root goes on to its
    // children, leaving out those whose RecordKind is not 0.
    StoreToRecord(form_.Term(), 1);
    if (TerminalRoot != this) return;
    for (TTermRootData* page : pages())
        if (page->RecordKind == 0) page->SavePages();
}

void TTermRootData::PrintPages(int& line) {
    if (TerminalRoot != this) return;
    using Align = ManTermPrintLine::Align;
    // The first argument is a row on the sheet, not a running count, so rows 2, 4 and 6 stay
    // blank. The pages continue from row 7 through the line reference.
    form_.AddPrintLine(0, "Page 1", Align::Right);
    form_.AddPrintLine(1, form_.ReportHeader(), Align::Centre);
    form_.AddPrintLine(
        3, platform::format_bo("POS Terminal # %d - %s", {std::int64_t{TerminalNumber}, Directory}),
        Align::Centre);
    form_.AddPrintLine(5, "PAGE 1", Align::Centre);
    line = 7;
    for (TTermRootData* page : pages())
        page->PrintPages(line);
}

void TTermRootData::StoreToRecord(shared::TTermTag& record, int flag) {
    // Only the root has scanner controls to store. A page class without its own version of this
    // method would stop here.
    if (TerminalRoot != this) return;
    form_.StoreScannerPage(record);
    // Flag 0 means the record is the form's clipboard. The page is then marked as copied, which
    // also enables the Paste entries of the Edit menu. Flag 1 is a normal save and leaves the
    // marks alone.
    if (flag == 0) form_.SetPageFlag(CopyIndex);
}

void TTermRootData::LoadFromRecord(shared::TTermTag& record, int flag) {
    if (TerminalRoot != this) return;
    // When pasting (flag 0), a page that was never copied keeps its controls. The pop-up menu's
    // paste entries are not disabled at the start, so this test is what keeps an unfilled
    // clipboard out of the controls.
    if (flag == 0 && !form_.PageFlag(CopyIndex)) return;
    form_.LoadScannerPage(record);
}

void TTermRootData::SavePrinterPages() {}
void TTermRootData::SaveSystemPages() {}

// The handheld page keeps its settings in fields named for other uses: io_port holds the layout
// type, io_setup2 the file name, cc_auxinfo the utility, and io_data_bits and io_stop_bits the
// numbers of characters to strip. Code that reads these fields must know this.
void TPage2Data::StoreToRecord(shared::TTermTag& record, int flag) {
    auto& f = form_;
    const int type = f.ComboType->currentIndex() < 0 ? 0 : f.ComboType->currentIndex();
    record.writeio_port(static_cast<std::uint8_t>(type));
    record.writeio_setup2(0, f.EditFileName->Text());
    record.writecc_auxinfo(0, f.EditUtility->Text());
    record.writeio_data_bits(GetEditByte(*f.EditIoStripLead));
    record.writeio_stop_bits(GetEditByte(*f.EditIoStripTrail));
    std::uint8_t* bytes = location(record);
    // Only the chosen layout is written, because the layouts overlap. Bytes 2 to 5 hold the item
    // code and quantity offsets and lengths for both type 0 and type 3, and byte 6 holds the
    // header lines for types 1, 2 and 3. Writing every layout would let boxes of a hidden one
    // overwrite the visible values.
    if (type == 0) {
        for (int i = 0; i < 6; ++i)
            bytes[i] = GetEditByte(*f.FixedRecord[static_cast<std::size_t>(i)]);
    } else if (type == 1 || type == 2) {
        for (int i = 0; i < 3; ++i)
            bytes[6 + i] = GetEditByte(*f.Comma[static_cast<std::size_t>(i)]);
    } else {
        for (int i = 0; i < 5; ++i)
            bytes[2 + i] = GetEditByte(*f.FixedFields[static_cast<std::size_t>(i)]);
    }
    if (flag == 0) f.SetPageFlag(CopyIndex);
}

void TPage2Data::LoadFromRecord(shared::TTermTag& record, int flag) {
    auto& f = form_;
    if (flag == 0 && !f.PageFlag(CopyIndex)) return;
    int type = record.readio_port();
    // A stored type beyond the list falls back to the fixed record layout, so a later save stores
    // 0 for it.
    if (type >= f.ComboType->count()) type = 0;
    f.ComboType->setCurrentIndex(type);
    // Setting the index from code does not emit the activated signal that switches the layout when
    // the user chooses a type, so the switch is made here.
    f.ShowLayoutPage(type);
    f.EditFileName->SetText(record.readio_setup2(0));
    f.EditUtility->SetText(record.readcc_auxinfo(0));
    SetEditShortInt(*f.EditIoStripLead, record.readio_data_bits());
    SetEditShortInt(*f.EditIoStripTrail, record.readio_stop_bits());
    // All three layouts are filled whatever the type, so the user can change the type and find
    // values in the boxes. Boxes that share a byte get the same number: if byte 2 is 12, both Item
    // Code offset boxes are set from 12.
    const std::uint8_t* bytes = location(record);
    for (int i = 0; i < 6; ++i)
        SetEditShortInt(*f.FixedRecord[static_cast<std::size_t>(i)], bytes[i]);
    for (int i = 0; i < 3; ++i)
        SetEditShortInt(*f.Comma[static_cast<std::size_t>(i)], bytes[6 + i]);
    for (int i = 0; i < 5; ++i)
        SetEditShortInt(*f.FixedFields[static_cast<std::size_t>(i)], bytes[2 + i]);
}

void TPage5bData::PrintPages(int&) {
    ShowPage(); // the card reader page only brings its notebook page to the front
}

void TPage5bData::StoreToRecord(shared::TTermTag& record, int flag) {
    auto& f = form_;
    // With no track selected, combo_byte gives 0, which is the Disable entry.
    record.writemsr_User_Track(combo_byte(*f.ComboMsrTrack));
    record.writemsr_User_Sentinel(f.EditSentinel->Text());
    record.writemsr_User_ID_Start(GetEditByte(*f.EditIdStart));
    record.writemsr_User_ID_Length(GetEditByte(*f.EditIdLength));
    record.writemsr_User_PWRD_Start(GetEditByte(*f.EditPwStart));
    record.writemsr_User_PWRD_Length(GetEditByte(*f.EditPwLength));
    if (flag == 0) f.SetPageFlag(CopyIndex);
}

void TPage5bData::LoadFromRecord(shared::TTermTag& record, int flag) {
    auto& f = form_;
    if (flag == 0 && !f.PageFlag(CopyIndex)) return;
    // A stored track outside 0 to 2 leaves the box without a selection.
    set_index(*f.ComboMsrTrack, record.readmsr_User_Track());
    f.EditSentinel->SetText(record.readmsr_User_Sentinel());
    SetEditShortInt(*f.EditIdStart, record.readmsr_User_ID_Start());
    SetEditShortInt(*f.EditIdLength, record.readmsr_User_ID_Length());
    SetEditShortInt(*f.EditPwStart, record.readmsr_User_PWRD_Start());
    SetEditShortInt(*f.EditPwLength, record.readmsr_User_PWRD_Length());
}

void TPage1Data::StoreToRecord(shared::TTermTag& record, int flag) {
    auto& f = form_;
    // LanguageListChoice limits the code to three characters and accepts a typed code that is not
    // in the list.
    record.writelanguage_descriptor(LanguageListChoice(*f.ComboLanguage));
    record.writeterminal_num(static_cast<std::int16_t>(text_number(f.EditTerminalNum->Text())));
    if (flag == 0) f.SetPageFlag(CopyIndex);
}

void TPage1Data::LoadFromRecord(shared::TTermTag& record, int flag) {
    auto& f = form_;
    if (flag == 0 && !f.PageFlag(CopyIndex)) return;
    // Setting this box emits editTextChanged, which is connected to AAControlChange. During a
    // normal load the form's loading_ flag keeps that from marking the record as changed.
    ShowLanguageChoice(*f.ComboLanguage, record.readlanguage_descriptor());
    f.EditTerminalNum->SetText(std::to_string(record.readterminal_num()));
}

} // namespace man_term

// --- the status form ---

TMan_Term_Statusfrm::TMan_Term_Statusfrm(QWidget* parent)
    : platform::ui::Form(parent, "TMan_Term_Statusfrm") {
    SetCaption("Status");
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    auto* ok = new platform::ui::Button(this, "BitBtn1", "OK");
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, this,
                     [this] { SetModalResult(platform::ui::ModalResult::OK); });
    Memo1->clear();
}

// Looks the handle up in the shared port registry. An unknown handle leaves the memo empty;
// otherwise it gets the port type, a blank line and one line for each signal that is on.
void TMan_Term_Statusfrm::FillStatus(int port_handle) {
    platform::io::SerialPort* port = shared::comm_port(port_handle);
    if (!port) return;
    // Every port of the registry is a serial port.
    Memo1->appendPlainText(QString::fromStdString(ProviderSubtypeText(1)));
    Memo1->appendPlainText(QString());
    try {
        // All four signals are read before a line is added. If one of the reads throws, no signal
        // line appears, and the memo keeps just the port type and the blank line.
        const bool cts = port->cts();
        const bool dsr = port->dsr();
        const bool ring = port->ring();
        const bool rlsd = port->dcd();
        if (cts) Memo1->appendPlainText(QStringLiteral("The CTS (clear-to-send) signal is on."));
        if (dsr) Memo1->appendPlainText(QStringLiteral("The DSR (data-set-ready) signal is on."));
        if (ring) Memo1->appendPlainText(QStringLiteral("The ring indicator signal is on."));
        if (rlsd)
            Memo1->appendPlainText(QStringLiteral("The RLSD (receive-line-signal-detect) signal is on."));
    } catch (const std::exception&) {
        // A failed query ends the list.
    }
}

// --- the form ---

void TMan_Term_frm::SetCalledFromMenu(bool value) {
    called_from_menu_flag = value;
}
bool TMan_Term_frm::CalledFromMenu() {
    return called_from_menu_flag;
}

// split_ is created in the initialiser list because build_controls passes it to the frame wiring.
// The body then goes from controls to data to tree: the language list needs its box, and the nodes
// need the tree panel and the notebook.
TMan_Term_frm::TMan_Term_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, ShellHost* shell,
                             QWidget* parent, bool called_from_menu)
    : platform::ui::Form(parent, "TMan_Term_frm"), ctx_(ctx), ui_(ui), shell_(shell),
      split_(std::make_unique<TSplitControl>(this)) {
    // Qt deletes a widget with this attribute when it closes, so a form opened this way must have
    // been created with new and must not be used after closing.
    if (called_from_menu) setAttribute(Qt::WA_DeleteOnClose);
    SetCaption("Manager Terminal Configuration");
    build_controls();
    // The form's clipboard: Copy1Click fills it and the two paste methods read it. It belongs to
    // this form, so a copy is not seen by another open form and ends with this one.
    clip_term_ = std::make_unique<shared::TTermTag>("", "");
    // 3. The printer definitions, rebuilt from their layout when they cannot be opened.
    if (!ctx_.SysHeadOffice) {
        // For the head office this block is skipped and printers_table_ stays null, so code that
        // uses the table must test it first, as the destructor does.
        printers_table_ = std::make_unique<platform::data::Table>();
        printers_table_->SetDatabaseName(ctx_.DataDir);
        printers_table_->SetTableName("Printers");
        try {
            printers_table_->Open();
        } catch (const std::exception&) {
            TableCreationContext creation{platform::system_clock(), ui_, ctx_.current_dir()};
            CreateTableFromDef("Printers", ctx_.DataDir, ctx_.winprog, creation);
            // This call is inside the handler, outside the try block, so its exception leaves the
            // constructor. The form's destructor does not run then; only the members and base
            // classes already built are destroyed.
            printers_table_->Open(); // a second failure ends the opening
        }
    }
    // 4. The report header.
    report_header_ = ctx_.SysCompanyName + "     Date: " +
                     platform::format_date_time(ctx_.ShortDateFormat, platform::system_clock().now());
    // 5. The keep-leading-zeros option of the import test.
    try {
        // The settings object is a temporary that lives for this one read. If it cannot be read,
        // the import test drops to the default of not keeping leading zeros.
        keep_leading_zeros_ =
            shared::TInventTag(ctx_.DataDir, shared::kApplTagFileName).readallow_leading_zeroes();
    } catch (const std::exception&) {
        keep_leading_zeros_ = false;
    }
    // 7. The language list.
    FillLanguageList(*ComboLanguage, ctx_.DataDir);
    // 8. The root and its pages.
    root_data_ = std::make_unique<TTreeNodeData>("Root", TreePanel);
    root_data_->TreeView = TreeView1;
    root_ = new man_term::TTermRootData("Managers Terminal", Notebook1, *this);
    root_->PageName = "Root Page";
    // This must be set before AddChild and before the node is selected. Populate, ShowPage,
    // StoreToRecord and LoadFromRecord compare TerminalRoot with this, and would treat the node as
    // an ordinary page otherwise.
    root_->TerminalRoot = root_;
    std::string dir = ctx_.current_dir();
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    root_->Directory = dir;
    root_->CopyIndex = 1;
    root_data_->AddChild(root_);
    TreeView1->setCurrentItem(root_->Node);
    root_->Node->setExpanded(true);
    // 9. The test boxes.
    EditScannerTest->clear();
    Edit1->clear();
    Edit3->clear();
    Edit4->clear();
    // -1 means that no test record has been read yet, and RecordBoxDblClick does nothing while it
    // holds.
    test_position_ = -1;
    // From here on a change to a control counts as an edit; AAControlChange ignores changes while
    // this flag is set.
    loading_ = false;
    // Once the questions are answered the form is freed (Close and the window's close alike).
    OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
    OnCloseQuery = [this](bool& can_close) { can_close = query_close(); };
    // Printing is a replaceable function: Print1Click collects the rows first and then hands them
    // over, so the output can go elsewhere without touching the pages. This default draws them on
    // a printer.
    PrintOutput = [](const std::string& title, const std::vector<ManTermPrintLine>& lines) {
        platform::report::TPrinter printer;
        std::unique_ptr<QPrinter> page = printer.open();
        page->setDocName(QString::fromStdString(title));
        page->setPageOrientation(QPageLayout::Portrait);
        QPainter painter(page.get());
        QFont font(QStringLiteral("System"), 10);
        font.setFixedPitch(true);
        painter.setFont(font);
        const QRect area = painter.viewport();
        // The page is divided into 67 rows whatever the printer's resolution. With a drawing area
        // 6700 units high a row is 100 units, so row 7 starts at 700.
        const int line_height = qRound(area.height() / 67.0);
        for (const ManTermPrintLine& l : lines) {
            const QRect row(0, l.line * line_height, area.width(), line_height);
            const int align = l.align == ManTermPrintLine::Align::Right    ? Qt::AlignRight
                              : l.align == ManTermPrintLine::Align::Centre ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft;
            painter.drawText(row, align, QString::fromStdString(l.text));
        }
    };
}

TMan_Term_frm::~TMan_Term_frm() {
    // The main window must not paste into the test box once it is gone.
    if (scanner_test_active_) ScannerTestExit();
    // The nodes go while the form and the tree widget they refer to still exist. Qt deletes the
    // child widgets later, in the base class destructor.
    root_data_.reset();
    if (printers_table_) printers_table_->Close();
}

void TMan_Term_frm::build_controls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    outer->setMenuBar(MainMenu1);
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    QObject::connect(file->addAction(QStringLiteral("Refresh")), &QAction::triggered, this,
                     [this] { Refresh1Click(); });
    Mnu1Save1 = file->addAction(QStringLiteral("Save"));
    QObject::connect(Mnu1Save1, &QAction::triggered, this, [this] { Save1Click(); });
    QObject::connect(file->addAction(QStringLiteral("Print")), &QAction::triggered, this,
                     [this] { Print1Click(); });
    file->addSeparator();
    QObject::connect(file->addAction(QStringLiteral("Close")), &QAction::triggered, this,
                     [this] { Close(); });
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
    QObject::connect(edit->addAction(QStringLiteral("Copy")), &QAction::triggered, this,
                     [this] { Copy1Click(); });
    QMenu* paste = edit->addMenu(QStringLiteral("Paste"));
    MnuPasteThis = paste->addAction(QStringLiteral("Paste This Page"));
    MnuPasteAll = paste->addAction(QStringLiteral("Paste All Pages"));
    QObject::connect(MnuPasteThis, &QAction::triggered, this, [this] { PasteThisPageClick(); });
    QObject::connect(MnuPasteAll, &QAction::triggered, this, [this] { PasteAllPagesClick(); });
    PopupMenu1 = new QMenu(this);
    QObject::connect(PopupMenu1->addAction(QStringLiteral("Copy")), &QAction::triggered, this,
                     [this] { Copy1Click(); });
    QMenu* popup_paste = PopupMenu1->addMenu(QStringLiteral("Paste"));
    QObject::connect(popup_paste->addAction(QStringLiteral("Paste Page")), &QAction::triggered, this,
                     [this] { PasteThisPageClick(); });
    QObject::connect(popup_paste->addAction(QStringLiteral("Paste All")), &QAction::triggered, this,
                     [this] { PasteAllPagesClick(); });
    // Save stays off until set_clean records an unsaved part, and the two Paste entries stay off
    // until SetPageFlag records a copied page.
    Mnu1Save1->setEnabled(false);
    MnuPasteThis->setEnabled(false);
    MnuPasteAll->setEnabled(false);

    auto* body = new QHBoxLayout;
    const SettingsTreeWidgets side = MakeSettingsTree(this);
    TreePanel = side.tree_panel;
    TreeView1 = side.tree;
    SplitPanel = side.split_panel;
    auto* right = new QVBoxLayout;
    TitlePanel = new platform::ui::Panel(this, "TitlePanel");
    TitlePanel->SetCaption(Caption());
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    right->addWidget(TitlePanel);
    right->addWidget(Notebook1, 1);
    body->addWidget(TreePanel);
    body->addWidget(SplitPanel);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    // Makes a box whose typing marks the form as changed. Qt emits textEdited for the user's input
    // but not for setText, so code that fills a box as an edit must call AAControlChange itself.
    // The default of three characters is enough for a byte, up to 255.
    auto edit_box = [this](QWidget* parent, const std::string& name, int max_length = 3) {
        auto* e = new platform::ui::Edit(parent, name);
        e->setMaxLength(max_length);
        QObject::connect(e, &QLineEdit::textEdited, this, [this] { AAControlChange(); });
        return e;
    };
    auto watch = [this](QComboBox* combo) {
        // activated fires when the user picks an entry, not when code sets the index, so loading a
        // record does not count as an edit.
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                         [this] { AAControlChange(); });
        return combo;
    };
    auto page = [this](const char* name) {
        auto* w = new QWidget(Notebook1);
        // The name ties the widget to its tree node: Root Page, Page2, Page5b and Page1 are also
        // the PageName values of the nodes. Change them in both places.
        w->setObjectName(QString::fromLatin1(name));
        Notebook1->addWidget(w);
        return w;
    };

    // Root page: the scanner.
    QWidget* root_page = page("Root Page");
    auto* rf = new QFormLayout(root_page);
    ComboPort = watch(make_combo(root_page, "ComboPort", kPorts));
    ComboAddress = watch(make_combo(root_page, "ComboAddress", kAddresses));
    // DEFAULT is entry 0 and the numbers 0 to 15 follow, so the stored position is one more than
    // the IRQ: IRQ 4 is stored as 5.
    ComboIrq = make_combo(root_page, "ComboIrq", {"DEFAULT"});
    for (int i = 0; i <= 15; ++i)
        ComboIrq->addItem(QString::number(i));
    watch(ComboIrq);
    ComboBaud = watch(make_combo(root_page, "ComboBaud", kBauds));
    ComboParity = watch(make_combo(root_page, "ComboParity", kParities));
    EditDataBits = edit_box(root_page, "EditDataBits");
    EditStopBits = edit_box(root_page, "EditStopBits");
    EditStripLead = edit_box(root_page, "EditStripLead");
    EditStripTrail = edit_box(root_page, "EditStripTrail");
    // Created without edit_box, because scanned test text is not a setting and must not mark the
    // form as changed.
    EditScannerTest = new platform::ui::Edit(root_page, "EditScannerTest");
    rf->addRow(QStringLiteral("Scanner Port:"), ComboPort);
    rf->addRow(QStringLiteral("Address (0=Dflt):"), ComboAddress);
    rf->addRow(QStringLiteral("IRQ:"), ComboIrq);
    rf->addRow(QStringLiteral("Baud Rate:"), ComboBaud);
    rf->addRow(QStringLiteral("Parity:"), ComboParity);
    rf->addRow(QStringLiteral("Data Bits:"), EditDataBits);
    rf->addRow(QStringLiteral("Stop Bits:"), EditStopBits);
    rf->addRow(QStringLiteral("Strip Lead Chars:"), EditStripLead);
    rf->addRow(QStringLiteral("Strip Trail Chars:"), EditStripTrail);
    rf->addRow(QStringLiteral("Scanner Test"), EditScannerTest);
    // Entering the box is caught by the event filter and leaving it by OnExit. Together they
    // switch the scanner test on and off.
    EditScannerTest->installEventFilter(this);
    EditScannerTest->OnExit = [this] { ScannerTestExit(); };
    EditScannerTest->OnKeyDown = [this](int& key, platform::ui::ShiftState shift) {
        if (key == 'S' && (shift & platform::ui::shift::Alt)) {
            key = 0;
            // Alt+S shows the state of the scanner port. Without a shell the handle is -1, which
            // ShowPortStatus turns away.
            ShowPortStatus(shell_ ? shell_->ScannerPortHandle() : -1);
        }
    };

    // Page2: the handheld interface.
    QWidget* p2 = page("Page2");
    auto* p2l = new QFormLayout(p2);
    ComboType = make_combo(p2, "ComboType", kTypes);
    // Connected by hand rather than through watch, because a new type must also bring its own
    // layout page to the front.
    QObject::connect(ComboType, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        ShowLayoutPage(index);
        AAControlChange();
    });
    EditFileName = edit_box(p2, "EditFileName", 23);
    EditUtility = edit_box(p2, "EditUtility", 30);
    EditFileName->OnDblClick = [this] { FileBoxDblClick(*EditFileName); };
    EditUtility->OnDblClick = [this] { FileBoxDblClick(*EditUtility); };
    EditIoStripLead = edit_box(p2, "EditIoStripLead");
    EditIoStripTrail = edit_box(p2, "EditIoStripTrail");
    p2l->addRow(QStringLiteral("Type:"), ComboType);
    p2l->addRow(QStringLiteral("File Name:"), EditFileName);
    p2l->addRow(QStringLiteral("HandHeld Utility:"), EditUtility);
    p2l->addRow(QStringLiteral("Strip Lead Chars:"), EditIoStripLead);
    p2l->addRow(QStringLiteral("Strip Trail Chars:"), EditIoStripTrail);
    LayoutBook = new QStackedWidget(p2);
    LayoutBook->setObjectName(QStringLiteral("LayoutBook"));
    auto layout_page = [this](const char* name) {
        auto* w = new QWidget(LayoutBook);
        // ShowLayoutPage finds these pages by name, so a name changed here must be changed there
        // too.
        w->setObjectName(QString::fromLatin1(name));
        LayoutBook->addWidget(w);
        return w;
    };
    QWidget* fixed = layout_page("Fixed Record");
    auto* fl = new QFormLayout(fixed);
    // The order of the labels is the order of the boxes and of bytes 0 to 5 in the record. There
    // must be a label for each box, since the loop runs over the boxes.
    const char* const fixed_labels[] = {"Header Size:",      "Record Size:",     "Item Code: offset",
                                        "Item Code: length", "Quantity: offset", "Quantity: length"};
    for (std::size_t i = 0; i < FixedRecord.size(); ++i) {
        FixedRecord[i] = edit_box(fixed, "EditFixed" + std::to_string(i));
        fl->addRow(QString::fromUtf8(fixed_labels[i]), FixedRecord[i]);
    }
    QWidget* comma = layout_page("Comma Delimited");
    auto* cl = new QFormLayout(comma);
    const char* const comma_labels[] = {"Header Lines:", "Item Code: Field No.", "Quantity: Field No."};
    for (std::size_t i = 0; i < Comma.size(); ++i) {
        Comma[i] = edit_box(comma, "EditComma" + std::to_string(i));
        cl->addRow(QString::fromUtf8(comma_labels[i]), Comma[i]);
    }
    QWidget* fields = layout_page("Fixed Fields");
    auto* ffl = new QFormLayout(fields);
    // The same order as bytes 2 to 6 in the record. Header Lines comes last so that it falls on
    // byte 6, where the comma layout keeps its own header lines.
    const char* const field_labels[] = {"Item Code: offset", "Item Code: length", "Quantity: offset",
                                        "Quantity: length", "Header Lines:"};
    for (std::size_t i = 0; i < FixedFields.size(); ++i) {
        FixedFields[i] = edit_box(fields, "EditFields" + std::to_string(i));
        ffl->addRow(QString::fromUtf8(field_labels[i]), FixedFields[i]);
    }
    // Shown for a type outside 0 to 3, such as index -1 when nothing is selected.
    layout_page("Blank");
    p2l->addRow(LayoutBook);
    auto* test = new QGroupBox(QStringLiteral("Test"), p2);
    auto* tl = new QFormLayout(test);
    ButtonTest = new platform::ui::Button(test, "ButtonTest", "Test");
    // The three result boxes are created without edit_box, so showing a test record or typing in
    // them does not mark the form as changed. A double click on the first one reads the next
    // record.
    Edit1 = new platform::ui::Edit(test, "Edit1");
    Edit3 = new platform::ui::Edit(test, "Edit3");
    Edit4 = new platform::ui::Edit(test, "Edit4");
    Edit1->setReadOnly(true);
    tl->addRow(ButtonTest);
    tl->addRow(QStringLiteral("Record:"), Edit1);
    tl->addRow(QStringLiteral("Item Code:"), Edit3);
    tl->addRow(QStringLiteral("Quantity:"), Edit4);
    p2l->addRow(test);
    QObject::connect(ButtonTest, &QPushButton::clicked, this, [this] { TestButtonClick(); });
    Edit1->OnDblClick = [this] { RecordBoxDblClick(); };

    // Page5b: the card reader.
    QWidget* p5 = page("Page5b");
    auto* group = new QGroupBox(QStringLiteral("Employee Card"), p5);
    auto* p5l = new QVBoxLayout(p5);
    p5l->addWidget(group);
    auto* gl = new QFormLayout(group);
    ComboMsrTrack = watch(make_combo(group, "ComboMsrTrack", kTracks));
    EditSentinel = edit_box(group, "EditSentinel", 1);
    EditIdStart = edit_box(group, "EditIdStart");
    EditIdLength = edit_box(group, "EditIdLength");
    EditPwStart = edit_box(group, "EditPwStart");
    EditPwLength = edit_box(group, "EditPwLength");
    gl->addRow(QStringLiteral("MSR Track:"), ComboMsrTrack);
    gl->addRow(QStringLiteral("Opening Sentinel:"), EditSentinel);
    gl->addRow(QStringLiteral("ID Start Position:"), EditIdStart);
    gl->addRow(QStringLiteral("ID Length:"), EditIdLength);
    gl->addRow(QStringLiteral("Password Start Pos."), EditPwStart);
    gl->addRow(QStringLiteral("Password Length:"), EditPwLength);

    // Page1: miscellaneous.
    QWidget* p1 = page("Page1");
    auto* p1l = new QFormLayout(p1);
    ComboLanguage = new QComboBox(p1);
    ComboLanguage->setObjectName(QStringLiteral("ComboLanguage"));
    // Editable, so that a code without a language file can still be typed, and a stored one can be
    // shown.
    ComboLanguage->setEditable(true);
    QObject::connect(ComboLanguage, &QComboBox::editTextChanged, this, [this] { AAControlChange(); });
    EditTerminalNum = edit_box(p1, "EditTerminalNum", 5);
    p1l->addRow(QStringLiteral("Language:"), ComboLanguage);
    p1l->addRow(QStringLiteral("Terminal #:"), EditTerminalNum);

    // Comes last because it takes pointers to the tree, the panels, the notebook and the pop-up
    // menu made above.
    wiring_ = new SettingsFrameWiring(this, TreeView1, PopupMenu1, SplitPanel, TreePanel, split_.get(),
                                      {Notebook1, TitlePanel});
}

bool TMan_Term_frm::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed. It still goes to the base class, so the box takes the focus as
    // usual.
    if (watched == EditScannerTest && event->type() == QEvent::FocusIn) ScannerTestEnter();
    return platform::ui::Form::eventFilter(watched, event);
}

void TMan_Term_frm::OpenRecords() {
    // The records are opened once; a later call keeps them and any unsaved edits.
    if (current_ == root_ && term_) return;
    current_ = root_;
    const std::string& dir = root_->Directory;
    term_ = std::make_unique<shared::TTermTag>(dir, "Terminal.sys");
    printers_ = std::make_unique<shared::TPRINTRS>(dir, shared::kPrintrsFileName);
    systag_ = std::make_unique<shared::TSysTag>(dir, "Systag.dat");
    // Filling the controls can emit change signals, the language box being one case. The flag
    // keeps them from counting as edits, and MarkAllClean then starts with Save disabled.
    loading_ = true;
    root_->LoadPages();
    loading_ = false;
    MarkAllClean();
}

// The three parts are 0 for the terminal record, 1 for the printers and 2 for the system record,
// and each is posted on its own by Save1Click.
void TMan_Term_frm::MarkAllClean() {
    for (int part = 0; part < 3; ++part)
        set_clean(part, true);
}

void TMan_Term_frm::set_clean(int part, bool clean) {
    clean_[static_cast<std::size_t>(part)] = clean;
    // Save is available as long as at least one of the three parts has unsaved changes.
    Mnu1Save1->setEnabled(!(clean_[0] && clean_[1] && clean_[2]));
}

void TMan_Term_frm::AAControlChange() {
    if (loading_) return;
    // The watched controls all belong to the terminal record, so an edit marks part 0.
    set_clean(0, false);
}

int TMan_Term_frm::PageFlag(int index) const {
    // An index out of range reads as not copied, so a paste for it does nothing.
    return index >= 0 && index < 3 ? page_flags_[static_cast<std::size_t>(index)] : 0;
}

void TMan_Term_frm::SetPageFlag(int index) {
    if (index < 0 || index >= 3) return;
    page_flags_[static_cast<std::size_t>(index)] = 1;
    // One copied page is enough to enable both entries. Pages that were not copied are passed over
    // when LoadFromRecord tests their flag.
    MnuPasteThis->setEnabled(true);
    MnuPasteAll->setEnabled(true);
}

// Reads the controls, not a saved record, so unsaved edits are included. Port, IRQ and parity are
// stored as list positions and the baud rate as its number. LoadScannerPage must reverse each of
// these the same way.
void TMan_Term_frm::StoreScannerPage(shared::TTermTag& record) {
    record.writebc_reader_port(combo_byte(*ComboPort));
    record.writebc_address(GetComboHex(*ComboAddress));
    record.writebc_irq(combo_byte(*ComboIrq));
    record.writebc_baud(text_number(ComboBaud->currentText().toStdString()));
    record.writebc_parity(combo_byte(*ComboParity));
    record.writebc_data_bits(GetEditByte(*EditDataBits));
    record.writebc_stop_bits(GetEditByte(*EditStopBits));
    record.writebc_strip_lead(GetEditByte(*EditStripLead));
    record.writebc_strip_trail(GetEditByte(*EditStripTrail));
}

void TMan_Term_frm::LoadScannerPage(shared::TTermTag& record) {
    set_index(*ComboPort, record.readbc_reader_port());
    SetComboHex(*ComboAddress, record.readbc_address());
    set_index(*ComboIrq, record.readbc_irq());
    // The rate is looked up by its text: 9600 selects entry 6. A rate that is not in the list
    // gives -1 and so no selection.
    ComboBaud->setCurrentIndex(ComboBaud->findText(QString::number(record.readbc_baud())));
    set_index(*ComboParity, record.readbc_parity());
    SetEditShortInt(*EditDataBits, record.readbc_data_bits());
    SetEditShortInt(*EditStopBits, record.readbc_stop_bits());
    SetEditShortInt(*EditStripLead, record.readbc_strip_lead());
    SetEditShortInt(*EditStripTrail, record.readbc_strip_trail());
}

void TMan_Term_frm::ShowLayoutPage(int type) {
    const char* name = type == 0                  ? "Fixed Record"
                       : (type == 1 || type == 2) ? "Comma Delimited"
                       : type == 3                ? "Fixed Fields"
                                                  : "Blank";
    // If no page has the name, the current layout stays in front.
    if (auto* page = LayoutBook->findChild<QWidget*>(QString::fromLatin1(name)))
        LayoutBook->setCurrentWidget(page);
}

void TMan_Term_frm::Save1Click() {
    // Before the root page has been shown there are no records, and so nothing to save.
    if (!term_) return;
    if (TerminalChanged()) {
        root_->SavePages();
        bool changed = false;
        // The language settings below change only once the record is posted. If posting fails, the
        // part stays marked as changed and Save stays enabled for another try.
        if (PostSettingsRecord(*term_, ui_, changed)) {
            // The running program's language, and the system INI's key for the next start.
            const std::string code = platform::trim(term_->readlanguage_descriptor());
            // A blank code runs the program in ENG, while the INI key receives the blank itself.
            // With a stored code of fr, the running language becomes FR and the INI gets fr.
            ctx_.Lang_Ext = code.empty() ? "ENG" : platform::upper_text(code);
            shared::TSysFile ini("Rarevova.ini", ctx_.DataDir);
            ini.WString("Language", code);
            set_clean(0, true);
        }
    }
    if (PrintersChanged()) {
        root_->SavePrinterPages();
        bool changed = false;
        if (PostSettingsRecord(*printers_, ui_, changed)) set_clean(1, true);
    }
    if (SystemChanged()) {
        root_->SaveSystemPages();
        bool changed = false;
        if (PostSettingsRecord(*systag_, ui_, changed)) set_clean(2, true);
    }
}

void TMan_Term_frm::Refresh1Click() {
    if (!term_) return;
    // The records are refreshed first because LoadPages copies from them into the controls.
    // Unsaved edits in the controls are overwritten, and the parts are marked clean to match.
    term_->Refresh();
    printers_->Refresh();
    systag_->Refresh();
    loading_ = true;
    root_->LoadPages();
    loading_ = false;
    MarkAllClean();
}

bool TMan_Term_frm::query_close() {
    // A negative Tag property on the form closes it without questions. A property that was never
    // set reads as 0, so the questions are asked by default.
    if (property("Tag").toInt() < 0) return true;
    const bool numbered = root_ && root_->TerminalNumber != 0;
    // Terminal 3 gives the question "Save Terminal #:3"; number 0 gives the general wording.
    const std::string name =
        numbered ? platform::format_bo("Save Terminal #:%d", {std::int64_t{root_->TerminalNumber}})
                 : "Save Manager Terminal";
    auto ask = [this](const std::string& text) {
        return ui_.confirm("Confirm", text,
                           {platform::ui::ModalResult::OK, platform::ui::ModalResult::Cancel}) ==
               platform::ui::ModalResult::OK;
    };
    // The question is asked only when the part has changed, since the second test is skipped
    // otherwise. Any answer but OK leaves the record unsaved, and the form still closes because
    // the method returns true in every case.
    if (TerminalChanged() && ask(name)) {
        root_->SavePages();
        bool changed = false;
        PostSettingsRecord(*term_, ui_, changed);
    }
    if (SystemChanged() && ask(name + " System Directories")) root_->SaveSystemPages();
    if (PrintersChanged() && ask(name + " Printers")) root_->SavePrinterPages();
    return true;
}

void TMan_Term_frm::AddPrintLine(int line, std::string text, ManTermPrintLine::Align align) {
    print_lines_.push_back({line, std::move(text), align});
}

void TMan_Term_frm::Print1Click() {
    if (ui_.confirm("Confirm", "Print TERMINAL.SYS?",
                    {platform::ui::ModalResult::OK, platform::ui::ModalResult::Cancel}) !=
        platform::ui::ModalResult::OK)
        return;
    // The rows are kept in a member, so without this a second print would repeat those of the
    // first.
    print_lines_.clear();
    int line = 0;
    root_->PrintPages(line);
    const std::string title = platform::format_bo("POS Terminal # %d - %s",
                                                  {std::int64_t{root_->TerminalNumber}, root_->Directory});
    if (PrintOutput) PrintOutput(title, print_lines_);
}

void TMan_Term_frm::Copy1Click() {
    // Copies what the controls show now, unsaved edits included, into the form's clipboard. Flag 0
    // also marks each page as copied. The root goes first, then the pages below it in the tree; a
    // child whose data is of another type is skipped by the cast.
    root_->StoreToRecord(*clip_term_, 0);
    for (int i = 0; root_->Node && i < root_->Node->childCount(); ++i)
        if (auto* page = dynamic_cast<man_term::TTermRootData*>(TTreeNodeData::DataOf(root_->Node->child(i))))
            page->StoreToRecord(*clip_term_, 0);
}

void TMan_Term_frm::PasteThisPageClick() {
    // The page is the one selected in the tree. With nothing usable selected the cast gives null
    // and the method returns.
    auto* page = dynamic_cast<man_term::TTermRootData*>(TTreeNodeData::DataOf(TreeView1->currentItem()));
    if (!page) return;
    page->LoadFromRecord(*clip_term_, 0);
    // Filling boxes from code does not emit the signals of user input, so the paste is reported as
    // an edit here.
    AAControlChange();
}

void TMan_Term_frm::PasteAllPagesClick() {
    root_->LoadFromRecord(*clip_term_, 0);
    for (int i = 0; root_->Node && i < root_->Node->childCount(); ++i)
        if (auto* page = dynamic_cast<man_term::TTermRootData*>(TTreeNodeData::DataOf(root_->Node->child(i))))
            page->LoadFromRecord(*clip_term_, 0);
    AAControlChange();
}

void TMan_Term_frm::FileBoxDblClick(platform::ui::Edit& box) {
    platform::ui::FileDialogRequest request;
    request.filter = "All Files|*.*";
    // The dialog opens at the folder and file already in the box. Cancelling returns no value, so
    // the box and the changed state stay as they are.
    request.initial_dir = platform::fs::ExtractFilePath(box.Text());
    request.file_name = platform::fs::ExtractFileName(box.Text());
    if (const auto chosen = ui_.file_dialog(request)) {
        box.SetText(*chosen);
        AAControlChange();
    }
}

// Reads one record of the import file with the settings now in the boxes, so a layout can be tried
// before it is saved. The reader lives for one call, so the place in the file is carried between
// calls in test_position_.
void TMan_Term_frm::run_import_test(bool next_record) {
    Ti_flord1Form reader(ctx_, kImportDlgLanguageFile, this);
    const int type = ComboType->currentIndex() < 0 ? 0 : ComboType->currentIndex();
    reader.FileName = EditFileName->Text();
    reader.LayoutKind = type;
    reader.KeepLeadingZeros = keep_leading_zeros_;
    reader.CodeDropFirst = GetEditByte(*EditIoStripLead);
    reader.CodeDropLast = GetEditByte(*EditIoStripTrail);
    auto byte = [](platform::ui::Edit* e) { return static_cast<int>(GetEditByte(*e)); };
    // The boxes are read in the order TPage2Data stores them. The three kinds need different
    // reader fields: positions and lengths in bytes for type 0, field numbers for types 1 and 2,
    // and positions with header lines to skip for the rest.
    if (type == 0) {
        reader.HeaderLength = byte(FixedRecord[0]);
        reader.RecordLength = byte(FixedRecord[1]);
        reader.CodePos = byte(FixedRecord[2]);
        reader.CodeLen = byte(FixedRecord[3]);
        reader.QtyPos = byte(FixedRecord[4]);
        reader.QtyLen = byte(FixedRecord[5]);
    } else if (type == 1 || type == 2) {
        reader.SkipLines = byte(Comma[0]);
        reader.CodeField = byte(Comma[1]);
        reader.QtyField = byte(Comma[2]);
    } else {
        reader.CodePos = byte(FixedFields[0]);
        reader.CodeLen = byte(FixedFields[1]);
        reader.QtyPos = byte(FixedFields[2]);
        reader.QtyLen = byte(FixedFields[3]);
        reader.SkipLines = byte(FixedFields[4]);
    }
    try {
        if (!reader.ShowLayout(ui_)) return;
        if (next_record) {
            // The new reader is moved to where the last test stopped before it reads on. Without
            // this, every double click would read from the same place.
            reader.SetPosition(test_position_);
            reader.ReadNextRecord();
        }
        Edit1->SetText(reader.CurrentRecord());
        Edit3->SetText(reader.GetItemCode());
        Edit4->SetText(reader.GetQuantity());
        // Saved as the last step, so a read that throws keeps the earlier position and the next
        // double click starts from there again.
        test_position_ = reader.GetPosition();
    } catch (const std::exception& e) {
        // The file is closed before the message appears, so it is not held open while the user
        // reads it.
        reader.CloseImportFile();
        ui_.error("Error", e.what());
        return;
    }
    reader.CloseImportFile();
}

void TMan_Term_frm::TestButtonClick() {
    run_import_test(false);
}

void TMan_Term_frm::RecordBoxDblClick() {
    if (test_position_ < 0) return;
    run_import_test(true);
}

void TMan_Term_frm::ScannerTestEnter() {
    // Entry 0 is NONE and -1 is no selection, so the test needs a real port, and a shell to run
    // it.
    scanner_test_active_ = ComboPort->currentIndex() > 0 && shell_;
    if (!scanner_test_active_) return;
    RestartScannerTest();
    if (!scanner_test_active_) return; // the port did not open: the scanner stays off
    if (QObject* window = shell_->ScannerMessageWindow()) {
        platform::ui::WindowMessageEvent message(platform::ui::WM_SCAN_FOCUS_ENTERED,
                                                 reinterpret_cast<qintptr>(EditScannerTest));
        // sendEvent delivers the message before it returns, so the event can live on the stack.
        // The message carries a pointer to the test box, which is why the destructor must send the
        // matching message before the box is gone.
        QCoreApplication::sendEvent(window, &message);
    }
}

void TMan_Term_frm::RestartScannerTest() {
    if (!scanner_test_active_ || !shell_) return;
    ScannerPortSettings settings;
    // NONE takes entry 0, so COM1 at entry 1 becomes port index 0. ScannerTestEnter has already
    // ruled out entries below 1 when it calls this.
    settings.port_index = ComboPort->currentIndex() - 1;
    settings.baud = text_number(ComboBaud->currentText().toStdString());
    settings.parity = ComboParity->currentIndex() < 0 ? 0 : ComboParity->currentIndex();
    settings.data_bits = GetEditByte(*EditDataBits);
    settings.stop_bits = GetEditByte(*EditStopBits);
    settings.strip_lead = GetEditByte(*EditStripLead);
    settings.strip_trail = GetEditByte(*EditStripTrail);
    EditScannerTest->clear();
    // The flag takes the shell's answer, so a port that fails to open ends the test, and
    // ScannerTestExit then has nothing to report.
    scanner_test_active_ = shell_->RestartScanner(settings);
}

void TMan_Term_frm::ScannerTestExit() {
    // The main window is told only if a test was running. Clearing the flag below makes a second
    // call, such as the one from the destructor, send nothing.
    if (scanner_test_active_ && shell_) {
        if (QObject* window = shell_->ScannerMessageWindow()) {
            platform::ui::WindowMessageEvent message(platform::ui::WM_SCAN_FOCUS_LEFT);
            QCoreApplication::sendEvent(window, &message);
        }
    }
    scanner_test_active_ = false;
    EditScannerTest->clear();
}

void TMan_Term_frm::ShowPortStatus(int port_handle) {
    if (port_handle < 0 || !shared::comm_port(port_handle)) return;
    TMan_Term_Statusfrm status(TTreeNodeData::ApplicationMainForm());
    status.FillStatus(port_handle);
    // Called after the memo is filled and before ShowModal, which does not return until the status
    // form is closed.
    if (OnStatusShown) OnStatusShown(status);
    status.ShowModal(ui_);
}

} // namespace bo
