// The electronic journal viewer (see journal_form.h).
#include "backoffice/daily/journal_form.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/setup/xml_language.h"

namespace bo {

namespace ui = platform::ui;

namespace {

// Unpacks a 0xRRGGBB value: 0x1E90FF gives red 30, green 144, blue 255. Bits above the low 24 are
// ignored.
QColor color_of(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// "Courier New" when installed, else the system's fixed-pitch font.
QFont journal_font(int point_size) {
    QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSize() is -1 for a font sized in pixels, and Qt rejects sizes of 0 or less, so such a
    // value leaves the font's own size alone.
    if (point_size > 0) font.setPointSize(point_size);
    return font;
}

// As wide as its caption needs rather than the style's wide default, so that the four
// groups and the find box share one tool bar on a 1024 x 768 screen.
ui::Button* nav_button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new ui::Button(parent, name, caption);
    // Without a focus policy a click leaves the keyboard focus where it is, so the grid or the
    // find box keeps it.
    button->setFocusPolicy(Qt::NoFocus);
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    // 24 pixels of room around the caption, and at least 48 in all: a 40-pixel caption gives 64, a
    // 15-pixel one gives 48 instead of 39.
    button->setFixedWidth(std::max(text + 24, 48));
    return button;
}

QGroupBox* nav_group(QWidget* parent, const char* name, const char* title, QWidget* first, QWidget* second) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    box->setObjectName(name);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    // The two controls were created as children of the panel. The box takes them over here, so
    // that they are placed, shown and deleted with it.
    first->setParent(box);
    second->setParent(box);
    layout->addWidget(first);
    layout->addWidget(second);
    return box;
}

// The layout of a panel that holds controls (its caption label hidden).
QVBoxLayout* inner_layout(ui::Panel* panel) {
    panel->CaptionLabel()->hide();
    auto* inner = new QVBoxLayout();
    // The cast holds only for a panel whose own layout is a QBoxLayout. The new layout gets
    // stretch 1 and so takes the height that the hidden caption gives up.
    static_cast<QBoxLayout*>(panel->layout())->addLayout(inner, 1);
    return inner;
}

QToolButton* tool_button(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromLatin1(caption));
    button->setToolTip(QString::fromLatin1(hint));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// ---- TLangRootData ----

namespace jrnl {

// Path, size and store number are copied out of `file`, so the listing's vector may go once the
// nodes exist. The form is kept by reference and has to outlive the node; ~TJrnl_frm sees to that.
TLangRootData::TLangRootData(TJrnl_frm& form, QWidget* page_control, const journal::JournalFile& file,
                             std::string caption)
    : TTreeNodeData(caption, page_control), FullPath(file.path), FileSize(file.size), StoreNumber(file.store),
      form_(form) {}

// The node holds no page of its own. It hands itself to the form, which reads the file into the
// one shared grid.
void TLangRootData::ShowPage() {
    form_.ShowFile(*this);
}

} // namespace jrnl

// ---- TJrnl_frm ----

TJrnl_frm::TJrnl_frm(shared::SetupContext& setup, ui::UiService& ui, ReportingContext* reporting,
                     bool called_from_menu, QWidget* parent)
    : Form(parent, "Jrnl_frm"), setup_(setup), ui_(ui), reporting_(reporting) {
    KeyPreview = true;
    // The controls come first, because FormCreate fills Edit1 and RadioGroup1, sets captions and
    // starts the timer on objects made here.
    build_controls();
    FormCreate(called_from_menu);
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
}

// Resetting root_ in the body also runs while all other members still exist. Left to the member
// order, it would go after signatures_ and view_, which are declared later and so destroyed
// earlier.
TJrnl_frm::~TJrnl_frm() {
    // The node objects go before the tree that holds their nodes.
    root_.reset();
}

void TJrnl_frm::build_controls() {
    SetCaption(kJournalDefaultCaption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    TitlePanel = new ui::Panel(this, "TitlePanel");
    TitlePanel->SetCaption(kJournalDefaultCaption);
    TitlePanel->setFixedHeight(28);
    outer->addWidget(TitlePanel);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    outer->addLayout(body, 1);

    // The options panel, hidden at start.
    Panel1 = new ui::Panel(this, "Panel1");
    auto* options = inner_layout(Panel1);
    options->setContentsMargins(12, 12, 12, 12);
    Label1 = new QLabel(QStringLiteral("Source Directory:"), Panel1);
    Label1->setObjectName("Label1");
    Edit1 = new ui::Edit(Panel1, "Edit1");
    Label1->setBuddy(Edit1);
    RadioGroup1 = new ui::RadioGroup(Panel1, "RadioGroup1");
    RadioGroup1->setTitle(QStringLiteral("Sort Order"));
    RadioGroup1->SetItems({"Store - Date", "Date - Store"});
    Button1 = new ui::Button(Panel1, "Button1", "&Continue");
    // The label on the row of its box; the sort order and the button below, at their own width.
    auto* directory_row = new QHBoxLayout();
    directory_row->addWidget(Label1);
    directory_row->addWidget(Edit1, 1);
    options->addLayout(directory_row);
    options->addWidget(RadioGroup1, 0, Qt::AlignLeft);
    options->addWidget(Button1, 0, Qt::AlignLeft);
    options->addStretch(1);
    // FormClose takes a shown Panel1 as the sign that the options are to be written, so it has to
    // start hidden.
    Panel1->hide();
    body->addWidget(Panel1, 1);

    // The file list.
    Panel2 = new ui::Panel(this, "Panel2");
    Panel2->setFixedWidth(220);
    auto* list = inner_layout(Panel2);
    list->setContentsMargins(0, 0, 0, 0);
    Panel3 = new ui::Panel(Panel2, "Panel3");
    Panel3->SetCaption("Journals");
    Panel3->setFixedHeight(22);
    TreeView = new QTreeWidget(Panel2);
    TreeView->setObjectName("TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(false);
    list->addWidget(Panel3);
    list->addWidget(TreeView, 1);
    body->addWidget(Panel2);

    Splitter = new ui::Panel(this, "Splitter");
    Splitter->setFixedWidth(4);
    Splitter->setCursor(Qt::SplitHCursor);
    body->addWidget(Splitter);

    // The view.
    Panel4 = new ui::Panel(this, "Panel4");
    auto* view = inner_layout(Panel4);
    view->setContentsMargins(0, 0, 0, 0);
    view->setSpacing(2);
    auto* tools = new QHBoxLayout();
    CopyButton = tool_button(Panel4, "CopyButton", "Copy", "Copy");
    PrintButton = tool_button(Panel4, "PrintButton", "Print", "Print");
    ToolButton5 = tool_button(Panel4, "ToolButton5", "Options", "Options");
    BitBtn1 = nav_button(Panel4, "BitBtn1", "Prev");
    BitBtn2 = nav_button(Panel4, "BitBtn2", "Next");
    BitBtn3 = nav_button(Panel4, "BitBtn3", "Prev");
    BitBtn4 = nav_button(Panel4, "BitBtn4", "Next");
    BitBtn5 = nav_button(Panel4, "BitBtn5", "Prev");
    BitBtn6 = nav_button(Panel4, "BitBtn6", "Next");
    ComboBox1 = new ui::ComboBox(Panel4, "ComboBox1");
    ComboBox1->setEditable(true);
    // Qt would otherwise add the typed text to the list itself on Enter. BitBtn8Click keeps the
    // history, its order and its limit, and an extra insertion would upset all three.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(100);
    ComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BitBtn8 = nav_button(Panel4, "BitBtn8", "Next");
    GroupBox1 = nav_group(Panel4, "GroupBox1", "Summary Info", BitBtn1, BitBtn2);
    GroupBox2 = nav_group(Panel4, "GroupBox2", "Transactions", BitBtn3, BitBtn4);
    GroupBox3 = nav_group(Panel4, "GroupBox3", "Exceptions", BitBtn5, BitBtn6);
    GroupBox4 = nav_group(Panel4, "GroupBox4", "Find Text", ComboBox1, BitBtn8);
    // The navigation groups at the width of their buttons; the find group takes the rest.
    for (QWidget* w : std::initializer_list<QWidget*>{CopyButton, PrintButton, ToolButton5, GroupBox1,
                                                      GroupBox2, GroupBox3})
        tools->addWidget(w);
    tools->addWidget(GroupBox4, 1);
    view->addLayout(tools);
    auto* captions = new QHBoxLayout();
    Panel5 = new ui::Panel(Panel4, "Panel5");
    Panel5->SetCaption("Journal Contents");
    Panel6 = new ui::Panel(Panel4, "Panel6");
    Panel6->SetCaption("No Files");
    // The Tag holds the shown file's store number, which ShownStore reads back for the heading of
    // print and copy. It is 0 until a file has been shown.
    Panel6->setProperty("Tag", 0);
    captions->addWidget(Panel5);
    captions->addWidget(Panel6, 1);
    view->addLayout(captions);
    DrawGrid1 = new ui::DrawGrid(Panel4, "DrawGrid1");
    DrawGrid1->setColumnCount(1);
    DrawGrid1->setRowCount(0);
    DrawGrid1->setShowGrid(false);
    // One unbroken block of rows, which is what SelectedOutputLines turns into a first and a last
    // row.
    DrawGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The style's minimum section height can be larger than the 15 pixels wanted here, so it is
    // lowered to let the rows be that small.
    DrawGrid1->verticalHeader()->setMinimumSectionSize(1);
    DrawGrid1->verticalHeader()->setDefaultSectionSize(15);
    DrawGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stays hidden until LoadJournalFile has lines to show.
    DrawGrid1->hide();
    view->addWidget(DrawGrid1, 1);
    body->addWidget(Panel4, 1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    PopupMenu2->addAction(QStringLiteral("Next Sale"), this, [this] { BitBtn4Click(); });
    PopupMenu2->addAction(QStringLiteral("Prev Sale"), this, [this] { BitBtn3Click(); });
    PopupMenu2->addAction(QStringLiteral("Copy"), this, [this] { EditCopy(); });
    PopupMenu2->addAction(QStringLiteral("Print"), this, [this] { FilePrint(); });
    // A scroll area reports this position in the coordinates of its viewport, not of the whole
    // widget, hence the mapping through viewport(). popup() returns at once and the actions run
    // later from the event loop.
    connect(DrawGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(DrawGrid1->viewport()->mapToGlobal(at)); });

    Activation_timer = new QTimer(this);
    Activation_timer->setObjectName("Activation_timer");
    // The listing runs once, from the event loop, so the constructor returns without having waited
    // for the directory.
    Activation_timer->setSingleShot(true);
    Activation_timer->setInterval(50);
    connect(Activation_timer, &QTimer::timeout, this, [this] { Activation_timerTimer(); });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    // Enter in the find box does the same as its Next button.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { BitBtn8Click(); });
    connect(CopyButton, &QToolButton::clicked, this, [this] { EditCopy(); });
    connect(PrintButton, &QToolButton::clicked, this, [this] { FilePrint(); });
    connect(ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The grid has a single column, so the column argument is dropped. The text comes from view_
    // at paint time; the cells themselves hold none.
    DrawGrid1->OnDrawCell = [this](QPainter& painter, int, int row, const QRect& rect, bool selected) {
        draw_cell(painter, row, rect, selected);
    };
}

void TJrnl_frm::FormCreate(bool called_from_menu) {
    // 1. The mask, the language object, the lists, the splitter and the root node.
    FileMask = journal::kJournalMask;
    language_ = std::make_unique<shared::TXMLLanguage>(setup_, kJournalXmlSection, this);
    split_ = std::make_unique<TSplitControl>(this);
    root_ = std::make_unique<TTreeNodeData>("Root", Panel2);
    // The root node stands for the tree itself and has no item of its own; the files added to it
    // in Activation_timerTimer become top-level items.
    root_->TreeView = TreeView;
    new SettingsFrameWiring(this, TreeView, nullptr, Splitter, Panel2, split_.get());

    // 2. The stand-alone set-up.
    if (!called_from_menu) shared::TestSetup(setup_, ui_);

    // 3. The first terminal directory.
    if (platform::fs::file_exists(platform::fs::join(setup_.DataDir, "StoreTag.Dat"))) {
        const shared::TStoreTag store(setup_.DataDir, "StoreTag.Dat");
        // Stays empty when there is no StoreTag.Dat. Step 4 then has no directory to fall back on,
        // and the signature images get an empty one.
        first_terminal_dir_ = platform::upper_text(store.readTerminalDirs(0));
    }

    // 4. The options.
    {
        shared::TmyIniFile ini(platform::fs::join(setup_.current_dir(), kJournalIniFile));
        std::string directory =
            shared::SysRemoveBackSlash(ini.ReadString(kJournalIniSection, "Directory", ""));
        // An empty or absent entry falls back to the store's first terminal directory. The box
        // gets the result, and the listing reads the box, so this is also where the listing looks.
        if (directory.empty()) directory = shared::SysRemoveBackSlash(first_terminal_dir_);
        Edit1->SetText(directory);
        // Any value other than 0 counts as the second sort order, so a stored 5 selects item 1 and
        // not an item that doesn't exist.
        RadioGroup1->SetItemIndex(ini.ReadInteger(kJournalIniSection, "SortType", 0) != 0 ? 1 : 0);
    }

    // 5. The terminal's language.
    language_code_ = terminal_language_code(setup_.current_dir());

    // 6. and 7. The styles and the grid's column.
    grid_font_ = journal_font(DrawGrid1->font().pointSize());
    // grid_font_ is also the base for StyleFont and draw_cell. Set the grid and the member
    // together, or the column width below no longer fits the drawn text.
    DrawGrid1->setFont(grid_font_);
    // With an underscore 7 pixels wide the column becomes 910 pixels. In a fixed-pitch font that
    // is room for 130 characters.
    DrawGrid1->setColumnWidth(0, 130 * QFontMetrics(grid_font_).horizontalAdvance(QLatin1Char('_')));

    // 8. Captions.
    const TI_JRNLTAGtype record(setup_.DataDir, lang_file_name("I_JRNL", language_code_));
    // The default caption stands in both when the language record is not valid and when its first
    // text is empty.
    const std::string title = record.Valid() ? record.text(0) : std::string();
    const std::string caption = title.empty() ? std::string(kJournalDefaultCaption) : title;
    SetCaption(caption);
    TitlePanel->SetCaption(caption);
    Panel3->SetCaption(language_->Load("Journals"));
    Panel5->SetCaption(language_->Load("Journal Contents"));
    // Loaded before any file is read, because LoadJournalFile passes this text to the reader in
    // its options.
    invoice_text_ = language_->Load("INVOICE");

    // 9. The help file (remembered only: the program has no help viewer).
    setProperty("HelpFile", QString::fromStdString(platform::fs::join(setup_.DataDir, "Davizuz.eze")));

    // 10. The listing timer and the signature images.
    Activation_timer->start();
    // Needs first_terminal_dir_ from step 3. LoadJournalFile uses signatures_ without a check, and
    // it has to exist before the first node is shown.
    signatures_ = std::make_unique<TSignatureImage>(first_terminal_dir_);
}

// Called when the listing is complete, so these controls keep their built-in captions until then.
// A window closed during the listing doesn't get here.
void TJrnl_frm::apply_language() {
    for (QObject* control : std::initializer_list<QObject*>{ToolButton5, GroupBox1, GroupBox2, GroupBox3,
                                                            GroupBox4, Label1, RadioGroup1, Button1})
        language_->Load(control);
}

void TJrnl_frm::Activation_timerTimer() {
    Activation_timer->stop();
    // The method is public and can be called besides the timer. A second run would add each file
    // to the tree again.
    if (listed_) return;
    listed_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<journal::JournalFile> files = journal::ListJournalFiles(
        Edit1->Text(), FileMask,
        RadioGroup1->ItemIndex() == 1 ? journal::SortOrder::DateStore : journal::SortOrder::StoreDate);
    QApplication::restoreOverrideCursor();
    // Guards the loop below: pumping events lets the user close the window, which frees it (see
    // FormClose). The file list is a local, so it outlives the form.
    const QPointer<TJrnl_frm> self(this);
    for (const journal::JournalFile& file : files) {
        auto* node = new jrnl::TLangRootData(
            *this, Panel2, file, journal::JournalNodeCaption(file.name, file.size, setup_.SysHeadOffice));
        QTreeWidgetItem* item = root_->AddChild(node);
        // True only right after the first file is added. Making it current shows that journal
        // while the rest of the list is still being filled.
        if (TreeView->topLevelItemCount() == 1) TreeView->setCurrentItem(item);
        ui_.pump_events(0);
        // After the pump the form may be gone, so `self` is tested before any member is touched
        // again. The loop also stops when the application itself is going down.
        if (!self || QCoreApplication::closingDown()) return;
    }
    apply_language();
}

void TJrnl_frm::ShowFile(const jrnl::TLangRootData& node) {
    LoadJournalFile(node.FullPath, node.FileSize);
    Panel6->setProperty("Tag", node.StoreNumber);
    Panel6->SetCaption(node.GetCaption());
}

void TJrnl_frm::LoadJournalFile(const std::string& path, std::int64_t size) {
    // Marks this load as the newest. The reader pumps events, so another file can be selected and
    // loaded inside this call; the serial tells afterwards whether this one still counts.
    const int serial = ++load_serial_;
    // The view, the images and the rows are emptied before reading starts. Paints during the
    // pumping then can't show the previous file's lines or signatures.
    view_ = {};
    signatures_->Clear();
    DrawGrid1->setRowCount(0);
    journal::JournalReadOptions options;
    options.invoice_text = invoice_text_;
    std::vector<std::pair<std::string, int>> tags;
    // Signature lines are only collected here, each with the row reported by the reader. Passing
    // them straight to signatures_ would mix the images of two files when a newer load runs inside
    // this one.
    options.on_line = [&tags](std::string_view line, int last_row) {
        if (TSignatureImage::TagFileName(line)) tags.emplace_back(std::string(line), last_row);
    };
    const QPointer<TJrnl_frm> self(this);
    options.pump = [this] { ui_.pump_events(0); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    journal::JournalView read = journal::LoadJournalFile(path, size, options);
    // Qt keeps override cursors on a stack, so each load has to remove its own, including one that
    // is dropped below.
    QApplication::restoreOverrideCursor();
    // Another file selected while this one was read is the one shown.
    if (!self || serial != load_serial_) return;
    view_ = std::move(read);
    // A view marked plain gets no signature images, so the collected lines are dropped.
    if (!view_.plain)
        for (const auto& [line, row] : tags)
            signatures_->ProcessJournalLine(line, row);
    // The rows have to exist before ResizeRowHeights, as a height set for a row the table doesn't
    // have is lost. The images come before that too, since they decide the heights.
    DrawGrid1->setRowCount(static_cast<int>(view_.lines.size()));
    DrawGrid1->setVisible(!view_.lines.empty());
    signatures_->ResizeRowHeights([this](int row, int height) { DrawGrid1->setRowHeight(row, height); });
    if (!view_.lines.empty()) DrawGrid1->setCurrentCell(0, 0);
}

int TJrnl_frm::ShownStore() const {
    return Panel6->property("Tag").toInt();
}

int TJrnl_frm::CurrentRow() const {
    return DrawGrid1->currentRow();
}

// Only the weight differs between classes; family and size stay those of the grid.
QFont TJrnl_frm::StyleFont(journal::LineClass cls) const {
    QFont font = grid_font_;
    font.setBold(journal::StyleOf(cls).bold);
    return font;
}

// ---- Moving ----

int TJrnl_frm::clamp_row(int row) const {
    // Needs at least one row: with none, a row of 0 or more would come out as -1. move_to checks
    // this first. With 50 rows, 57 becomes 49 and -3 becomes 0.
    const int rows = DrawGrid1->rowCount();
    if (row < 0) return 0;
    if (row >= rows) return rows - 1;
    return row;
}

void TJrnl_frm::move_to(int row) {
    if (DrawGrid1->rowCount() == 0) return;
    DrawGrid1->setCurrentCell(clamp_row(row), 0);
}

// An estimate from the form's own font, not from the grid's row heights, which signature images
// can change. A grid 460 pixels high with 15-pixel text gives 30.67, rounded to 31.
int TJrnl_frm::visible_rows() const {
    const int text_height = QFontMetrics(font()).height();
    if (text_height <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(DrawGrid1->height()) / text_height));
}

// Scrolls by going past the target first and then back to it, so the target isn't left at the
// bottom edge. With 30 visible rows and target 100 it goes to 119 and then 100, leaving about ten
// rows of context above. move_to clamps the detour near the end of the file.
void TJrnl_frm::position_next(int row) {
    const int v = visible_rows();
    move_to(row + (v == 0 ? 10 : v - 11));
    DrawGrid1->viewport()->repaint();
    move_to(row);
}

// The mirror of position_next: it goes above the target first, so that some rows before it are in
// view. With more than ten visible rows and target 100 it goes to 93 and then 100.
void TJrnl_frm::position_previous(int row) {
    const int v = visible_rows();
    move_to(row - (v > 10 ? 7 : v));
    DrawGrid1->viewport()->repaint();
    move_to(row);
}

// The list has to be in ascending order for the binary search. With rows 3, 10 and 25, current row
// 10 leads to 25, since upper_bound skips an equal entry. From 25 or beyond it stays with the last
// entry and doesn't wrap.
void TJrnl_frm::next_bookmark(const std::vector<int>& list) {
    if (list.empty()) return;
    SetActiveControl(DrawGrid1);
    const int current = CurrentRow();
    const auto at = std::upper_bound(list.begin(), list.end(), current);
    position_next(at == list.end() ? list.back() : *at);
}

// Also needs an ascending list. With 3, 10 and 25, current row 10 leads to 3 and row 12 leads to
// 10. At or before the first entry it goes to that first entry.
void TJrnl_frm::previous_bookmark(const std::vector<int>& list) {
    if (list.empty()) return;
    SetActiveControl(DrawGrid1);
    const int current = CurrentRow();
    const auto at = std::lower_bound(list.begin(), list.end(), current);
    position_previous(at == list.begin() ? list.front() : *(at - 1));
}

void TJrnl_frm::BitBtn1Click() {
    previous_bookmark(view_.summaries);
}
void TJrnl_frm::BitBtn2Click() {
    next_bookmark(view_.summaries);
}
void TJrnl_frm::BitBtn3Click() {
    previous_bookmark(view_.transactions);
}
void TJrnl_frm::BitBtn4Click() {
    next_bookmark(view_.transactions);
}
void TJrnl_frm::BitBtn5Click() {
    previous_bookmark(view_.exceptions);
}
void TJrnl_frm::BitBtn6Click() {
    next_bookmark(view_.exceptions);
}

void TJrnl_frm::BitBtn8Click() {
    // Taken as a copy before the history is changed, because removing and selecting items also
    // changes the text in the edit box.
    const std::string text = ComboBox1->currentText().toStdString();
    if (text.empty()) return;
    int found = -1;
    for (int i = 0; i < ComboBox1->ItemCount(); ++i)
        if (platform::same_text(ComboBox1->Items(i), text)) {
            found = i;
            break;
        }
    // A text further down moves to the top with the spelling just typed. One already at index 0
    // needs neither branch and keeps its stored spelling.
    if (found > 0) {
        ComboBox1->removeItem(found);
        ComboBox1->insertItem(0, QString::fromStdString(text), QString::fromStdString(text));
    } else if (found < 0) {
        // Makes room before inserting: at the limit of ten the oldest entry goes, leaving nine,
        // and the new one makes ten again.
        while (ComboBox1->ItemCount() >= kJournalFindHistory)
            ComboBox1->removeItem(ComboBox1->ItemCount() - 1);
        ComboBox1->insertItem(0, QString::fromStdString(text), QString::fromStdString(text));
    }
    ComboBox1->SetItemIndex(0);

    const int rows = static_cast<int>(view_.lines.size());
    if (rows == 0) return;
    const std::string wanted = platform::upper_text(text);
    // Both sides are put through upper_text, so the search ignores case as far as that function
    // does. The text is matched as it stands, without wildcards.
    auto holds = [&](int row) {
        return platform::upper_text(view_.lines[static_cast<std::size_t>(row)].text).find(wanted) !=
               std::string::npos;
    };
    // The search starts below the current row, so that repeated clicks move on. On the last row
    // the start is held at that row: with 100 rows and current row 99, row 99 is tested, then the
    // wrap begins at 0.
    const int current = std::max(0, CurrentRow());
    for (int row = std::min(current + 1, rows - 1); row < rows; ++row)
        if (holds(row)) {
            SetActiveControl(DrawGrid1);
            position_next(row);
            return;
        }
    // The wrap includes the current row, so a text found only there is found again. If nothing
    // matches, the grid keeps its row.
    for (int row = 0; row <= current && row < rows; ++row)
        if (holds(row)) {
            SetActiveControl(DrawGrid1);
            move_to(row + 10);
            DrawGrid1->viewport()->repaint();
            move_to(row);
            return;
        }
}

// ---- Print and copy ----

std::vector<std::string> TJrnl_frm::SelectedOutputLines() const {
    // The heading comes first in all cases, so with no journal loaded the output is just the store
    // line and an empty line.
    std::vector<std::string> out{platform::format_c("Store: %d", ShownStore()), ""};
    const int rows = static_cast<int>(view_.lines.size());
    if (rows == 0) return out;
    int top = std::max(0, CurrentRow());
    int bottom = top;
    const QList<QTableWidgetSelectionRange> ranges = DrawGrid1->selectedRanges();
    if (!ranges.isEmpty()) {
        top = ranges.front().topRow();
        bottom = ranges.front().bottomRow();
        // Reduces the ranges to one span: ranges 4-6 and 9-12 would give rows 4 to 12, including
        // those between.
        for (const QTableWidgetSelectionRange& range : ranges) {
            top = std::min(top, range.topRow());
            bottom = std::max(bottom, range.bottomRow());
        }
    }
    bottom = std::min(bottom, rows - 1);
    // A single empty row counts as no selection and the whole journal is put out. A single row
    // with text is put out alone.
    if (top == bottom && view_.lines[static_cast<std::size_t>(top)].text.empty()) {
        top = 0;
        bottom = rows - 1;
    }
    for (int row = top; row <= bottom; ++row)
        out.push_back(view_.lines[static_cast<std::size_t>(row)].text);
    return out;
}

std::unique_ptr<QTextDocument> TJrnl_frm::output_document() const {
    auto document = std::make_unique<QTextDocument>();
    const QFont font = StyleFont(journal::LineClass::Body);
    document->setDefaultFont(font);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color_of(journal::StyleOf(journal::LineClass::Body).rgb));
    QTextCursor cursor(document.get());
    bool first = true;
    for (const std::string& line : SelectedOutputLines()) {
        // A new document already has one empty block. Inserting a block before the first line too
        // would put an empty line on top.
        if (!first) cursor.insertBlock();
        first = false;
        cursor.insertText(QString::fromStdString(line), format);
    }
    document->setMetaInformation(QTextDocument::DocumentTitle, QString::fromStdString(Panel5->Caption()));
    return document;
}

void TJrnl_frm::FilePrint() {
    std::unique_ptr<QPrinter> target;
    platform::report::TPrinter* printers = reporting_ ? reporting_->printer : nullptr;
    if (printers) {
        // A printer that can't be opened is no reason to stop: the default printer below takes its
        // place, and the user can still choose another in the dialog.
        try {
            target = printers->open();
        } catch (const std::exception&) {
            target.reset();
        }
    }
    if (!target) target = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(target.get(), this);
    dialog.setObjectName("PrintDialog");
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (ui_.run_modal(dialog) != ui::ModalResult::OK) return;
    // Runs only after the dialog was accepted, so a cancelled print leaves the program's current
    // printer unchanged. An empty name isn't passed on.
    if (printers && !target->printerName().isEmpty()) printers->choose(target->printerName().toStdString());
    const std::unique_ptr<QTextDocument> document = output_document();
    target->setDocName(QString::fromStdString(Panel5->Caption()));
    document->print(target.get());
}

void TJrnl_frm::EditCopy() {
    const std::unique_ptr<QTextDocument> document = output_document();
    auto* data = new QMimeData();
    // Offers both forms, so a program that takes rich text gets the font and colour and a plain
    // editor gets the bare lines. The clipboard takes ownership of `data`, which is why it isn't
    // deleted here.
    data->setHtml(document->toHtml());
    data->setText(document->toPlainText());
    QGuiApplication::clipboard()->setMimeData(data);
}

// ---- Drawing ----

void TJrnl_frm::draw_cell(QPainter& painter, int row, const QRect& rect, bool selected) {
    const bool focused = row == CurrentRow() && DrawGrid1->hasFocus();
    const QPalette& palette = DrawGrid1->palette();
    QColor fill;
    QColor pen;
    QFont font = grid_font_;
    if (selected || focused) {
        fill = palette.color(QPalette::Highlight);
        pen = palette.color(QPalette::HighlightedText);
    } else {
        fill = palette.color(QPalette::Base);
        pen = palette.color(QPalette::Text);
    }
    // Filled before the row check, so that a row without a line in view_ is still painted as
    // background.
    painter.fillRect(rect, fill);
    if (row < 0 || row >= static_cast<int>(view_.lines.size())) return;
    const journal::JournalLine& line = view_.lines[static_cast<std::size_t>(row)];
    // A highlighted row keeps the palette's text colour, because a class colour might not be
    // readable on the highlight. It also loses the bold style while highlighted.
    if (!selected && !focused && line.cls != journal::LineClass::Plain) {
        font = StyleFont(line.cls);
        pen = color_of(journal::StyleOf(line.cls).rgb);
    }
    painter.setFont(font);
    painter.setPen(pen);
    const QFontMetrics metrics(font);
    // drawText takes the baseline as y. Adding the ascent puts the top of the text at the top of
    // the cell, also in rows made taller for a signature.
    painter.drawText(rect.left(), rect.top() + metrics.ascent(), QString::fromStdString(line.text));
    signatures_->DisplaySignatureImage(row, painter, rect, fill);
    if (focused) {
        painter.setPen(QPen(pen, 1, Qt::DotLine));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height. The adjustment keeps the dotted frame inside the cell, where the next repaint
        // clears it.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// ---- Options, keys and closing ----

void TJrnl_frm::ToolButton5Click() {
    // The options replace the list and the view, and nothing here brings those back. The way on is
    // Button1 or Escape, both of which close the window.
    Panel4->hide();
    Splitter->hide();
    Panel2->hide();
    Panel1->show();
    Edit1->setFocus();
}

void TJrnl_frm::Button1Click() {
    // Saving is left to FormClose, so closing the window in another way while the options are
    // shown stores them as well.
    Close();
}

void TJrnl_frm::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key == ui::vk::Escape) {
        // The key is marked as used before Close(), since closing frees the form.
        key = 0;
        Close();
        return;
    }
    const int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    bool done = true;
    // An exact comparison: Alt together with Shift or Ctrl matches neither branch and the key
    // passes through.
    if (shift == ui::shift::Alt) {
        switch (upper) {
        case 'A':
            BitBtn1Click();
            break;
        case 'S':
            BitBtn2Click();
            break;
        case 'R':
            BitBtn3Click();
            break;
        case 'T':
            BitBtn4Click();
            break;
        case 'W':
            BitBtn5Click();
            break;
        case 'E':
            BitBtn6Click();
            break;
        case 'F':
            // Alt+F runs the search with the text already in the box, whereas Ctrl+F below only
            // moves the focus there.
            BitBtn8Click();
            break;
        case 'O':
            ToolButton5Click();
            break;
        case 'P':
            FilePrint();
            break;
        default:
            done = false;
        }
    } else if (shift == ui::shift::Ctrl) {
        switch (upper) {
        case 'O':
            ToolButton5Click();
            break;
        case 'P':
            FilePrint();
            break;
        case ui::vk::Down:
        case ui::vk::Next:
            BitBtn4Click();
            break;
        case ui::vk::Up:
        case ui::vk::Prior:
            BitBtn3Click();
            break;
        case 'C':
            EditCopy();
            break;
        case 'F':
            ComboBox1->setFocus();
            break;
        default:
            done = false;
        }
    } else {
        done = false;
    }
    // Only keys handled here are taken. Others keep their code, so the focused control still gets
    // ordinary typing and arrow keys.
    if (done) key = 0;
}

void TJrnl_frm::FormClose(ui::CloseAction& action) {
    // isHidden() reports whether the panel itself was hidden, not whether it is on screen, so the
    // answer doesn't depend on the window still being visible.
    if (!Panel1->isHidden()) {
        shared::TmyIniFile ini(platform::fs::join(setup_.current_dir(), kJournalIniFile));
        ini.WriteString(kJournalIniSection, "Directory", shared::SysRemoveBackSlash(Edit1->Text()));
        ini.WriteInteger(kJournalIniSection, "SortType", RadioGroup1->ItemIndex());
    }
    signatures_->Clear();
    action = ui::CloseAction::Free;
}

} // namespace bo
