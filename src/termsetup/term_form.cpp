// The screen configuration main form: start-up, the frame, the page controls, the commands
// and change tracking.
#include "termsetup/term_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "backoffice/config/tree_node.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/screen/screen_info.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "termsetup/data_file_base_info.h"
#include "termsetup/term_dialogs.h"
#include "termsetup/term_pages.h"

namespace termsetup {

namespace ui = platform::ui;

namespace {

// Builds the main form in its constructor and then keeps one flag, layout_saved_, in step with
// what the user does. Controls are created from a table and given object names such as
// Page4Edit11, by which members and ControlsOf find them later. Edits run through ControlChanged
// to SetLayoutSaved(false), while a refresh, a good save and the end of start-up set the flag
// back. Work on the layout itself goes to CurrentRoot, which may be null and is tested first.
// Pages must exist before they are filled, and be filled before their signals are connected.
constexpr const char* kPageNames[] = {"Page2", "Page3", "Page4",  "Page5",  "Page6",  "Page7",  "Page7b",
                                      "Page8", "Page9", "Page10", "Page11", "Page12", "Page13", "Page14"};

// Whether a file is in a directory, the name compared as the suite's paths are.
bool file_in_directory(const std::string& directory, const std::string& name) {
    // A path that cannot be resolved counts as a missing file, so start-up goes on to the
    // alternate directory instead of failing.
    try {
        return platform::fs::file_exists(platform::fs::resolve(platform::fs::AddBackSlash(directory) + name));
    } catch (const platform::Error&) {
        return false;
    }
}

QLabel* add_label(QWidget* parent, const char* text) {
    return new QLabel(QString::fromLatin1(text), parent);
}

} // namespace

// Cuts the path at the first "\term1", or failing that the first "/term1", in any letter case, and
// appends "images". "C:\pos\Term1\x" is cut at offset 6 and gives "C:\pos\images"; a path without
// the mark is kept whole, and an empty one gives plain "images".
std::string ImagesDirFor(const std::string& current_directory) {
    // Offsets found in the lower-case copy are used on the original, so both must have the same
    // length.
    const std::string lower = platform::lower_text(current_directory);
    std::string dir = current_directory;
    for (const char* mark : {"\\term1", "/term1"}) {
        const std::size_t at = lower.find(mark);
        if (at != std::string::npos) {
            dir = current_directory.substr(0, at);
            break;
        }
    }
    // The folder's own separator: a Windows-style path keeps its backslashes.
    const char separator = current_directory.find('\\') != std::string::npos ? '\\' : '/';
    // An empty path gets no separator, which would turn the relative "images" into a path from the
    // root.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += separator;
    return dir + "images";
}

// The word may stand anywhere in the argument and in any letter case. Only the argument is
// lowered, so kVariantWord itself has to be lower case to match.
bool IsVariantArgument(const std::string& argument) {
    return platform::lower_text(argument).find(kVariantWord) != std::string::npos;
}

// The order of the steps matters: the widgets come first, then the tree wiring that takes pointers
// to them, then the signals, and last the root node, whose selection can already reach the pages.
TMan_Term_frm::TMan_Term_frm(TermSetupServices services, QWidget* parent)
    : ui::Form(parent, "Man_Term_frm"), services_(std::move(services)) {
    SetCaption(kTermSetupTitle);
    // Numbers are read and written with "." whatever the locale: nothing to set here.
    for (const std::string& argument : services_.arguments) {
        // The first matching argument decides the file names, caption and variant word; later ones
        // are not looked at.
        if (!IsVariantArgument(argument)) continue;
        LayoutIniName = "ov_mainH.ini";
        TouchIniName = "ov_mainD.ini";
        SetCaption(std::string(kTermSetupTitle) + " for OV_MAIN");
        VariantWord = kVariantWord;
        break;
    }
    // build_frame creates the notebook pages with their layouts, and the next two calls look those
    // pages up by name and use them without a null test.
    build_frame();
    build_root_page();
    build_panel_pages();
    ImagesDir = ImagesDirFor(services_.setup.current_dir());

    SplitControl = std::make_unique<bo::TSplitControl>(this);
    RootNodeData = std::make_unique<bo::TTreeNodeData>("Root", TreePanel);
    RootNodeData->TreeView = TreeView1;
    // The wiring receives raw pointers, so the tree, the popup, the panels and SplitControl must
    // exist at this point.
    Wiring = new bo::SettingsFrameWiring(this, TreeView1, PagePopup, Splitter1, TreePanel, SplitControl.get(),
                                         {TerminalsHeader, PageHeader, Notebook1});
    for (bool& slot : paste_slots_)
        slot = false;

    // The check is optional. It runs before the current directory is read again for the layout
    // file below.
    if (services_.setup_check) services_.setup_check(services_.setup, services_.ui);
    TitlePanel->SetCaption(Caption());
    // Connecting walks the children present now, so a control added to the notebook after this
    // call would not mark the layout as changed.
    connect_changes();

    std::string directory = services_.setup.current_dir();
    // The current directory wins when it holds the layout file; otherwise the directory comes from
    // SysTag.Dat, with trailing blanks trimmed.
    if (!file_in_directory(directory, LayoutIniName)) {
        shared::TSysTag tag(services_.setup.current_dir(), "SysTag.Dat");
        directory = platform::trim_right(tag.readalternate_program_directory());
    }
    // The node gets its variant word and directory before AddChild and the selection below can put
    // it to use.
    auto* root = new TTermRootData("POS Screen", Notebook1);
    root->VariantWord = VariantWord;
    root->Directory = directory;
    RootNodeData->AddChild(root);

    if (QTreeWidgetItem* first = TreeView1->topLevelItem(0)) {
        TreeView1->setCurrentItem(first);
        first->setExpanded(true);
    }
    // Filling the pages may have fired the change signals connected above, so the saved mark is
    // set only after the first node is selected.
    SetLayoutSaved(true);
    OnCloseQuery = [this](bool& can_close) { close_query(can_close); };
}

// The body of a destructor runs before members and child widgets are destroyed, so the nodes can
// still reach their controls here. CurrentRoot is cleared first, which makes handlers that test it
// do nothing during the teardown.
TMan_Term_frm::~TMan_Term_frm() {
    // The pages go before the tree and the controls they use.
    CurrentRoot = nullptr;
    RootNodeData.reset();
}

// Creates the menus, the popup, the tree side and the notebook with its empty pages. Widgets are
// parented to the form or to a container inside it, so Qt deletes them; the members are plain
// pointers into that tree.
void TMan_Term_frm::build_frame() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    Refresh1 = file->addAction(QStringLiteral("Refresh"));
    Save1 = file->addAction(QStringLiteral("Save"));
    file->addSeparator();
    Close1 = file->addAction(QStringLiteral("Close"));
    Preview1 = bar->addAction(QStringLiteral("&Preview"));
    Save1->setEnabled(false);
    connect(Refresh1, &QAction::triggered, this, [this] { Refresh1Click(); });
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    connect(Close1, &QAction::triggered, this, [this] { Close1Click(); });
    connect(Preview1, &QAction::triggered, this, [this] { Preview1Click(); });
    outer->setMenuBar(bar);

    PagePopup = new QMenu(this);
    PopupCopy = PagePopup->addAction(QStringLiteral("Copy"));
    // CurrentRoot is tested when the entry is chosen, not when it is connected, because the menu
    // is built long before a root exists.
    connect(PopupCopy, &QAction::triggered, this, [this] {
        if (CurrentRoot) CurrentRoot->CopyAll();
    });
    QMenu* paste = PagePopup->addMenu(QStringLiteral("Paste"));
    PastePage = paste->addAction(QStringLiteral("Paste Page"));
    PasteAllPages = paste->addAction(QStringLiteral("Paste All"));
    connect(PasteAllPages, &QAction::triggered, this, [this] {
        if (CurrentRoot) CurrentRoot->PasteAll();
    });
    // Both entries stay grey until SetPasteSlot reports a filled slot.
    PastePage->setEnabled(false);
    PasteAllPages->setEnabled(false);

    TitlePanel = new ui::Panel(this, "TitlePanel");
    QFont bold = TitlePanel->font();
    bold.setBold(true);
    TitlePanel->CaptionLabel()->setFont(bold);
    TitlePanel->setFixedHeight(28);
    outer->addWidget(TitlePanel);

    // This layout is created without a parent and passes to the outer one through addLayout at the
    // end.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    TreePanel = new QFrame(this);
    TreePanel->setObjectName(QStringLiteral("TreePanel"));
    TreePanel->setFixedWidth(165);
    auto* left = new QVBoxLayout(TreePanel);
    left->setContentsMargins(0, 0, 0, 0);
    TerminalsHeader = new ui::Panel(TreePanel, "TerminalsHeader");
    TerminalsHeader->SetCaption("Terminals");
    TerminalsHeader->setFixedHeight(24);
    left->addWidget(TerminalsHeader);
    TreeView1 = new QTreeWidget(TreePanel);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(TreeView1, 1);
    Splitter1 = new ui::Panel(this, "Splitter1");
    Splitter1->setFixedWidth(2);
    Splitter1->setCursor(Qt::SplitHCursor);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    PageHeader = new ui::Panel(this, "PageHeader");
    PageHeader->setFixedHeight(6);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // The two fixed pages take indexes 0 and 1, so the named pages start at 2. Page7b shifts what
    // follows it: Page7 is at 7, Page7b at 8, Page8 at 9 and Page14 at 15.
    for (const char* name : {"Blank Page", "Root Page"}) {
        auto* page = new QWidget(Notebook1);
        page->setObjectName(QString::fromLatin1(name));
        Notebook1->addWidget(page);
    }
    for (const char* name : kPageNames) {
        auto* page = new QWidget(Notebook1);
        page->setObjectName(QString::fromLatin1(name));
        Notebook1->addWidget(page);
    }
    // Each page gets a vertical layout with its caption panel as item 0. Later code casts the
    // layout to QVBoxLayout and inserts at fixed positions, so both the type and this first item
    // must stay.
    for (int i = 0; i < Notebook1->count(); ++i) {
        QWidget* page = Notebook1->widget(i);
        auto* layout = new QVBoxLayout(page);
        // The name is the page's plus "Caption", as in "Page2Caption"; SetPageCaption builds the
        // same name to find the panel.
        auto* caption = new ui::Panel(page, page->objectName().toStdString() + "Caption");
        caption->setFixedHeight(24);
        layout->addWidget(caption);
    }
    right->addWidget(PageHeader);
    right->addWidget(Notebook1, 1);
    body->addWidget(TreePanel);
    body->addWidget(Splitter1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
}

// Compares names exactly, letter case included, and answers null for an unknown page.
QWidget* TMan_Term_frm::NotebookPage(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < Notebook1->count(); ++i)
        if (Notebook1->widget(i)->objectName() == wanted) return Notebook1->widget(i);
    return nullptr;
}

// An unknown page, or one without its caption panel, is passed over silently.
void TMan_Term_frm::SetPageCaption(const std::string& page, const std::string& caption) {
    if (QWidget* w = NotebookPage(page))
        if (auto* panel = w->findChild<ui::Panel*>(QString::fromStdString(page + "Caption")))
            panel->SetCaption(caption);
}

void TMan_Term_frm::build_root_page() {
    QWidget* page = NotebookPage("Root Page");
    // The cast is unchecked and relies on build_frame having given the page a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    GroupBox1 = new QGroupBox(page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(GroupBox1);
    Label2 = new QLabel(GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    form->addRow(add_label(GroupBox1, "Version:"), Label2);
    Label4 = new QLabel(GroupBox1);
    Label4->setObjectName(QStringLiteral("Label4"));
    form->addRow(add_label(GroupBox1, "System Screen Area:"), Label4);
    Edit1 = new TBrowseField(GroupBox1, QStringLiteral("Edit1"));
    form->addRow(add_label(GroupBox1, "Screen Area:"), WithBrowseButton(GroupBox1, Edit1, Edit1Button));
    ComboBox2 = new TColorList(GroupBox1, QStringLiteral("ComboBox2"));
    form->addRow(add_label(GroupBox1, "Color:"), ComboBox2);
    Edit3 = new TFontField(GroupBox1, QStringLiteral("Edit3"));
    // The button needs no member: WithBrowseButton also stores it in Edit3->BrowseButton, where
    // connect_pickers finds it.
    QToolButton* font_button = nullptr;
    form->addRow(add_label(GroupBox1, "Font:"), WithBrowseButton(GroupBox1, Edit3, font_button));
    auto* multi = new QGroupBox(QStringLiteral("Multi-Monitor"), GroupBox1);
    multi->setObjectName(QStringLiteral("RootMultiMonitor"));
    auto* multi_layout = new QVBoxLayout(multi);
    EnableMultiMonitor = new QCheckBox(QStringLiteral("Enable Multi-Monitor Support"), multi);
    EnableMultiMonitor->setObjectName(QStringLiteral("EnableMultiMonitor"));
    MonitorResolution = new QComboBox(multi);
    MonitorResolution->setObjectName(QStringLiteral("MonitorResolution"));
    for (const char* r : {"800x600", "1024x768", "1152x864", "1280x1024", "1600x1200"})
        MonitorResolution->addItem(QString::fromLatin1(r));
    // Matches the unchecked box above; connect_pickers then lets that box's toggled signal switch
    // the list on and off.
    MonitorResolution->setEnabled(false);
    LockPanels = new QCheckBox(QStringLiteral("Lock Panels"), multi);
    LockPanels->setObjectName(QStringLiteral("LockPanels"));
    multi_layout->addWidget(EnableMultiMonitor);
    multi_layout->addWidget(add_label(multi, "Monitor Resolution"));
    multi_layout->addWidget(MonitorResolution);
    multi_layout->addWidget(LockPanels);
    form->addRow(multi);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);
}

// Works in three passes: the table drives the creation of the common controls, the named members
// are then looked up by object name, and last the touch and drawer pages get their extra rows. A
// new control needs its table flag and its lookup in agreement, or start-up throws.
void TMan_Term_frm::build_panel_pages() {
    // The controls of one page, named after it.
    struct Kinds {
        const char* page;
        // Each flag adds a group of controls to the page; the height, left, top, width and colour
        // controls are made without a flag.
        bool visible, font, alignment, margins, column, top_margin, precision;
        const char* multi;
    };
    const Kinds kinds[] = {
        {"Page2", false, true, true, false, false, false, false, "receiptMultiMonitor"},
        {"Page3", false, true, false, false, false, false, false, nullptr},
        {"Page4", true, true, false, true, true, false, false, "transInfoMultiMonitor"},
        {"Page5", true, true, false, true, true, false, false, "transSumMultiMonitor"},
        {"Page6", true, true, false, true, false, false, false, "totalMultiMonitor"},
        {"Page7", true, true, false, true, false, false, false, "custAccountMultiMonitor"},
        {"Page7b", true, false, false, false, false, false, false, "custImgMultiMonitor"},
        {"Page8", true, false, false, false, false, false, false, "productImgMultiMonitor"},
        {"Page9", true, true, false, false, false, true, false, "productInfoMultiMonitor"},
        {"Page10", true, true, false, false, false, true, true, "scaleMultiMonitor"},
        {"Page11", true, false, false, false, false, false, false, "termImgMultiMonitor"},
        {"Page12", true, false, false, false, false, false, false, "slideShowMultiMonitor"},
        {"Page13", true, true, true, false, false, false, false, nullptr},
        {"Page14", false, true, false, false, false, false, false, nullptr},
    };
    for (const Kinds& k : kinds) {
        // Each page named in the table must also be in kPageNames, since the result is used
        // without a null test.
        QWidget* page = NotebookPage(k.page);
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        auto* box = new QWidget(page);
        auto* form = new QFormLayout(box);
        // This prefix makes the object names that the lookups below and ControlsOf rely on: field
        // 11 of Page4 becomes "Page4Edit11".
        const QString p = QString::fromLatin1(k.page);
        const auto edit = [&](int n, const char* caption) {
            QLineEdit* e = NewNumberField(box, p + QStringLiteral("Edit") + QString::number(n));
            form->addRow(add_label(box, caption), e);
            return e;
        };
        // The struct lives for one pass of the loop. The controls belong to the box, and
        // ControlsOf collects the same set again by name.
        PanelPageControls c;
        if (k.visible) {
            c.Visible = new QCheckBox(QStringLiteral("Visible"), box);
            c.Visible->setObjectName(p + QStringLiteral("CheckBox1"));
            form->addRow(c.Visible);
        }
        // The numbers 4 to 7 stand for height, left, top and width, in that order, here as well as
        // in ControlsOf.
        c.Height = edit(4, "Height:");
        c.Left = edit(5, "Left:");
        c.Top = edit(6, "Top:");
        c.Width = edit(7, "Width:");
        c.Colors = new TColorList(box, p + QStringLiteral("ComboBox1"));
        form->addRow(add_label(box, "Color:"), c.Colors);
        if (k.font) {
            c.FontBox = new TFontField(box, p + QStringLiteral("Edit2"));
            QToolButton* button = nullptr;
            form->addRow(add_label(box, "Font:"), WithBrowseButton(box, c.FontBox, button));
        }
        if (k.alignment) {
            c.Alignment = new QComboBox(box);
            c.Alignment->setObjectName(p + QStringLiteral("ComboBox2"));
            // The position in the list carries the meaning: 0 None, 1 Left, 2 Right, and on Page13
            // also 3 Top and 4 Bottom. OpenTouchEditor translates these indexes, so entries must
            // not be reordered.
            c.Alignment->addItems({QStringLiteral("None"), QStringLiteral("Left"), QStringLiteral("Right")});
            if (p == QStringLiteral("Page13"))
                c.Alignment->addItems({QStringLiteral("Top"), QStringLiteral("Bottom")});
            form->addRow(add_label(box, "Screen Alignment:"), c.Alignment);
        }
        // Either flag creates field 11, so a page with full margins and one with just a top margin
        // share the same name for it.
        if (k.margins || k.top_margin) c.TopMargin = edit(11, "Top Margin:");
        if (k.margins) {
            c.LeftMargin = edit(12, "Left Margin:");
            c.RightMargin = edit(13, "Right Margin:");
        }
        if (k.column) c.RightColumn = edit(14, "Right Column Width:");
        if (k.precision) c.Precision = edit(8, "Scale Precision:");
        // The frame takes its object name from the table, not from the page prefix, so it is later
        // found by its type or by that name.
        if (k.multi) {
            c.MultiMonitor = new TGenericMultiMonitor(box, QString::fromLatin1(k.multi));
            form->addRow(c.MultiMonitor);
        }
        layout->addWidget(box);
        layout->addStretch(1);
    }
    // The named members, found by their object names.
    const auto find = [this]<class T>(T*& member, const char* name) {
        // The member's declared type decides what is searched for, so a control of another kind
        // under the same name is not accepted. The search covers the whole form, which requires
        // these names to be unique in it.
        member = findChild<T*>(QString::fromLatin1(name));
        // A missing control ends construction with its name in the message, instead of leaving a
        // null member to fail at first use.
        if (!member) throw platform::Error(std::string("termsetup: no control ") + name);
    };
// The argument is both pasted into the member's name and quoted into the object name, so the two
// cannot drift apart: Page7b yields Page7bEdit4 and "Page7bEdit4".
#define TERMSETUP_RECT(P)                                                                                    \
    find(P##Edit4, #P "Edit4");                                                                              \
    find(P##Edit5, #P "Edit5");                                                                              \
    find(P##Edit6, #P "Edit6");                                                                              \
    find(P##Edit7, #P "Edit7");                                                                              \
    find(P##ComboBox1, #P "ComboBox1")
    TERMSETUP_RECT(Page2);
    TERMSETUP_RECT(Page3);
    TERMSETUP_RECT(Page4);
    TERMSETUP_RECT(Page5);
    TERMSETUP_RECT(Page6);
    TERMSETUP_RECT(Page7);
    TERMSETUP_RECT(Page7b);
    TERMSETUP_RECT(Page8);
    TERMSETUP_RECT(Page9);
    TERMSETUP_RECT(Page10);
    TERMSETUP_RECT(Page11);
    TERMSETUP_RECT(Page12);
    TERMSETUP_RECT(Page13);
    TERMSETUP_RECT(Page14);
#undef TERMSETUP_RECT
    // Page2, Page3 and Page14 have no Visible box in the table, so they are left out; looking for
    // one would throw.
    for (auto [member, name] : {std::pair{&Page4CheckBox1, "Page4CheckBox1"},
                                {&Page5CheckBox1, "Page5CheckBox1"},
                                {&Page6CheckBox1, "Page6CheckBox1"},
                                {&Page7CheckBox1, "Page7CheckBox1"},
                                {&Page7bCheckBox1, "Page7bCheckBox1"},
                                {&Page8CheckBox1, "Page8CheckBox1"},
                                {&Page9CheckBox1, "Page9CheckBox1"},
                                {&Page10CheckBox1, "Page10CheckBox1"},
                                {&Page11CheckBox1, "Page11CheckBox1"},
                                {&Page12CheckBox1, "Page12CheckBox1"},
                                {&Page13CheckBox1, "Page13CheckBox1"}})
        find(*member, name);
    // Page7b, Page8, Page11 and Page12 are absent because their table rows have no font.
    find(Page2Edit2, "Page2Edit2");
    find(Page3Edit2, "Page3Edit2");
    find(Page4Edit2, "Page4Edit2");
    find(Page5Edit2, "Page5Edit2");
    find(Page6Edit2, "Page6Edit2");
    find(Page7Edit2, "Page7Edit2");
    find(Page9Edit2, "Page9Edit2");
    find(Page10Edit2, "Page10Edit2");
    find(Page13Edit2, "Page13Edit2");
    find(Page14Edit2, "Page14Edit2");
    find(Page2ComboBox2, "Page2ComboBox2");
    find(Page13ComboBox2, "Page13ComboBox2");
    // The margin fields follow the table: Page4 and Page5 have all four, Page6 and Page7 lack the
    // column width, and Page9 and Page10 have the top margin alone.
    find(Page4Edit11, "Page4Edit11");
    find(Page4Edit12, "Page4Edit12");
    find(Page4Edit13, "Page4Edit13");
    find(Page4Edit14, "Page4Edit14");
    find(Page5Edit11, "Page5Edit11");
    find(Page5Edit12, "Page5Edit12");
    find(Page5Edit13, "Page5Edit13");
    find(Page5Edit14, "Page5Edit14");
    find(Page6Edit11, "Page6Edit11");
    find(Page6Edit12, "Page6Edit12");
    find(Page6Edit13, "Page6Edit13");
    find(Page7Edit11, "Page7Edit11");
    find(Page7Edit12, "Page7Edit12");
    find(Page7Edit13, "Page7Edit13");
    find(Page9Edit11, "Page9Edit11");
    find(Page10Edit11, "Page10Edit11");
    find(Page10Edit8, "Page10Edit8");
    find(receiptMultiMonitor, "receiptMultiMonitor");
    find(transInfoMultiMonitor, "transInfoMultiMonitor");
    find(transSumMultiMonitor, "transSumMultiMonitor");
    find(totalMultiMonitor, "totalMultiMonitor");
    find(custAccountMultiMonitor, "custAccountMultiMonitor");
    find(custImgMultiMonitor, "custImgMultiMonitor");
    find(productImgMultiMonitor, "productImgMultiMonitor");
    find(productInfoMultiMonitor, "productInfoMultiMonitor");
    find(scaleMultiMonitor, "scaleMultiMonitor");
    find(termImgMultiMonitor, "termImgMultiMonitor");
    find(slideShowMultiMonitor, "slideShowMultiMonitor");

    // The touch panels list of the touch screen page.
    QWidget* touch = NotebookPage("Page13");
    auto* touch_row = new QWidget(touch);
    auto* touch_layout = new QFormLayout(touch_row);
    P13bComboBox1 = new QComboBox(touch_row);
    P13bComboBox1->setObjectName(QStringLiteral("P13bComboBox1"));
    P13bComboBox1->setEditable(true);
    touch_layout->addRow(add_label(touch_row, "Touch Panels:"), P13bComboBox1);
    EditPanelButton = new QPushButton(QStringLiteral("Edit Panel"), touch_row);
    EditPanelButton->setObjectName(QStringLiteral("EditPanelButton"));
    touch_layout->addRow(EditPanelButton);
    // The layout holds the caption at 0, the control box at 1 and the stretch at 2, so position 2
    // puts the row under the controls and pushes the stretch down.
    static_cast<QVBoxLayout*>(touch->layout())->insertWidget(2, touch_row);

    // The drawer picture of the drawer open warning page.
    QWidget* drawer = NotebookPage("Page14");
    Page14GroupBox1 = new QGroupBox(QStringLiteral("Image: "), drawer);
    Page14GroupBox1->setObjectName(QStringLiteral("Page14GroupBox1"));
    Page14GroupBox1->setMinimumSize(251, 203);
    DrawerImage = new QLabel(Page14GroupBox1);
    DrawerImage->setObjectName(QStringLiteral("DrawerImage"));
    // The group box has no layout, so this geometry stays put. With the minimum size of 251 by 203
    // it leaves 16 pixels at the right and bottom: 16 + 219 = 235 and 22 + 165 = 187.
    DrawerImage->setGeometry(16, 22, 219, 165);
    DrawerImage->setScaledContents(true);
    static_cast<QVBoxLayout*>(drawer->layout())->insertWidget(2, Page14GroupBox1);
    auto* picture_buttons = new QWidget(drawer);
    auto* picture_row = new QHBoxLayout(picture_buttons);
    Page14OpenButton = new QToolButton(picture_buttons);
    Page14OpenButton->setObjectName(QStringLiteral("Page14OpenButton"));
    Page14OpenButton->setText(QStringLiteral("..."));
    Page14ClearButton = new QToolButton(picture_buttons);
    Page14ClearButton->setObjectName(QStringLiteral("Page14ClearButton"));
    Page14ClearButton->setText(QStringLiteral("Clear"));
    picture_row->addWidget(Page14OpenButton);
    picture_row->addWidget(Page14ClearButton);
    picture_row->addStretch(1);
    // Position 3 is directly after the picture box inserted at 2 and still ahead of the stretch.
    static_cast<QVBoxLayout*>(drawer->layout())->insertWidget(3, picture_buttons);
}

// Collects a page's controls by object name. A control the page does not have comes back as null,
// so callers must test the optional ones; for an unknown page the struct is returned as
// constructed.
PanelPageControls TMan_Term_frm::ControlsOf(const std::string& page) const {
    PanelPageControls c;
    QWidget* w = NotebookPage(page);
    if (!w) return c;
    const QString p = QString::fromStdString(page);
    const auto edit = [&](int n) {
        return w->findChild<QLineEdit*>(p + QStringLiteral("Edit") + QString::number(n));
    };
    c.Visible = w->findChild<QCheckBox*>(p + QStringLiteral("CheckBox1"));
    c.Height = edit(4);
    c.Left = edit(5);
    c.Top = edit(6);
    c.Width = edit(7);
    c.FontBox = w->findChild<TFontField*>(p + QStringLiteral("Edit2"));
    c.Colors = w->findChild<TColorList*>(p + QStringLiteral("ComboBox1"));
    c.Alignment = w->findChild<QComboBox*>(p + QStringLiteral("ComboBox2"));
    c.TopMargin = edit(11);
    c.LeftMargin = edit(12);
    c.RightMargin = edit(13);
    c.RightColumn = edit(14);
    c.Precision = edit(8);
    // Found by type, because the frame's name does not follow the page prefix; this works while a
    // page holds at most one such frame.
    c.MultiMonitor = w->findChild<TGenericMultiMonitor*>();
    return c;
}

// Sends the edits of the notebook's controls to ControlChanged. The signals also fire when code
// fills a page, so whoever loads one must call SetLayoutSaved(true) afterwards.
void TMan_Term_frm::connect_changes() {
    const auto changed = [this] { ControlChanged(); };
    // The search goes by base class and so covers the number fields, the browse and font fields,
    // and the editor inside an editable combo box.
    for (QLineEdit* e : Notebook1->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, changed);
    for (QCheckBox* b : Notebook1->findChildren<QCheckBox*>())
        connect(b, &QCheckBox::toggled, this, changed);
    for (QComboBox* c : Notebook1->findChildren<QComboBox*>()) {
        connect(c, &QComboBox::currentIndexChanged, this, changed);
        // Text typed into an editable list changes no index, so it needs a signal of its own.
        if (c->isEditable()) connect(c, &QComboBox::editTextChanged, this, changed);
    }
    // A new background leaves the text as it is, so textChanged would miss it.
    for (TFontField* f : Notebook1->findChildren<TFontField*>())
        f->OnChange = changed;
    connect_pickers();
}

void TMan_Term_frm::connect_pickers() {
    // activated fires for a user's pick and not for setCurrentIndex, so filling a page does not
    // pass through ColorPicked.
    connect(ComboBox2, &QComboBox::activated, this,
            [this](int index) { ColorPicked(ComboBox2, Edit3, index); });
    for (const char* name : kPageNames) {
        const PanelPageControls c = ControlsOf(name);
        // The lambda copies the struct of pointers, whose controls live as long as the form.
        // FontBox is null on pages without a font, and ColorPicked handles that case.
        connect(c.Colors, &QComboBox::activated, this,
                [this, c](int index) { ColorPicked(c.Colors, c.FontBox, index); });
    }
    for (TFontField* f : Notebook1->findChildren<TFontField*>())
        if (f->BrowseButton)
            connect(f->BrowseButton, &QToolButton::clicked, this, [this, f] { EditFont(f); });
    connect(Edit1Button, &QToolButton::clicked, this, [this] { EditScreenArea(); });
    connect(EnableMultiMonitor, &QCheckBox::toggled, MonitorResolution, &QComboBox::setEnabled);
    connect(Page14OpenButton, &QToolButton::clicked, this, [this] { OpenDrawerPicture(); });
    connect(Page14ClearButton, &QToolButton::clicked, this, [this] { ClearDrawerPicture(); });
    connect(EditPanelButton, &QPushButton::clicked, this, [this] { OpenTouchEditor(); });
}

// The colour lands in the font field's background where the page has such a field, otherwise in
// the list's HeldColor.
void TMan_Term_frm::ColorPicked(TColorList* list, TFontField* field, int index) {
    const shared::ScreenColor color = list->ColorAt(index);
    if (field)
        field->SetBackground(color);
    else
        list->HeldColor = color;
    // Writing HeldColor emits no signal, so the change is reported by hand.
    ControlChanged();
}

void TMan_Term_frm::EditFont(TFontField* field) {
    TForm_FontQuery dialog(this);
    // The dialog works on a copy, and the field is touched only after OK.
    shared::LayoutFont font = field->FieldFont();
    if (!dialog.Ask(services_.ui, font)) return;
    field->SetFieldFont(font);
    // textChanged fires only when the family name differs; a change of size, style or colour alone
    // would otherwise go unnoticed.
    ControlChanged();
}

// Offers the real screen size first and asks for free values second. With a layout of 800 by 600
// on a 1024 by 768 screen, Yes scales to 1024 by 768 and is done, while any other answer opens the
// query with 800 and 600 filled in.
void TMan_Term_frm::EditScreenArea() {
    if (!CurrentRoot || !CurrentRoot->Layout) return;
    DataFileBaseInfo& layout = *CurrentRoot->Layout;
    const int screen_width = services_.screen.Width();
    const int screen_height = services_.screen.Height();
    if (layout.AreaWidth != screen_width || layout.AreaHeight != screen_height) {
        const std::string question =
            "Change Screen Area to " + std::to_string(screen_width) + " X " + std::to_string(screen_height);
        if (services_.ui.message_dlg(question, ui::DialogType::Confirmation, ui::buttons::YesNo) ==
            ui::ModalResult::Yes) {
            CurrentRoot->ScaleArea(screen_width, screen_height);
            return;
        }
    }
    TForm_Area_Query query(this);
    // Ask writes into these copies; the layout itself is changed through ScaleArea alone.
    int width = layout.AreaWidth;
    int height = layout.AreaHeight;
    if (query.Ask(services_.ui, width, height)) CurrentRoot->ScaleArea(width, height);
}

void TMan_Term_frm::OpenDrawerPicture() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Open;
    request.must_exist = true;
    request.filter = "Pictures|*.bmp;*.jpg;*.jpeg;*.png;*.gif|All Files|*.*";
    // If the images directory cannot be resolved, the dialog starts from the raw path rather than
    // not opening.
    try {
        request.initial_dir = platform::fs::resolve(ImagesDir);
    } catch (const platform::Error&) {
        request.initial_dir = ImagesDir;
    }
    const std::optional<std::string> chosen = services_.ui.file_dialog(request);
    if (!chosen) return;
    // Either kind of slash ends the folder part: "C:\pics\a.png" and "/pics/a.png" both give
    // "a.png". The path to load is then built from ImagesDir and this bare name.
    const std::size_t slash = chosen->find_last_of("/\\");
    DrawerImageName = slash == std::string::npos ? *chosen : chosen->substr(slash + 1);
    if (DrawerImageName.empty()) return;
    Page14GroupBox1->setTitle(QStringLiteral("Image: ") + QString::fromStdString(DrawerImageName));
    const std::string path = platform::fs::AddBackSlash(ImagesDir) + DrawerImageName;
    QPixmap picture;
    bool loaded = false;
    // A path that cannot be resolved and a picture Qt cannot read end in the same message.
    try {
        loaded = picture.load(QString::fromStdString(platform::fs::resolve(path)));
    } catch (const platform::Error&) {
        loaded = false;
    }
    if (loaded)
        DrawerImage->setPixmap(picture);
    else
        services_.ui.error("Error", "The picture " + path + " cannot be loaded.");
    // Neither the stored name nor the picture label is watched by connect_changes, so the edit is
    // reported here.
    ControlChanged();
}

// Clears the name, the title and the picture together so that they keep agreeing, then reports the
// change itself, as none of the three is watched.
void TMan_Term_frm::ClearDrawerPicture() {
    DrawerImageName.clear();
    Page14GroupBox1->setTitle(QStringLiteral("Image: "));
    DrawerImage->setPixmap(QPixmap());
    ControlChanged();
}

// Offers to save pending edits, runs the touch editor with the page's current look, and afterwards
// adds a newly typed panel name to the list. Declining the save does not stop the editor from
// opening.
void TMan_Term_frm::OpenTouchEditor() {
    if (!CurrentRoot) return;
    if (!layout_saved_ && services_.ui.message_dlg("Save Changes?", ui::DialogType::Confirmation,
                                                   ui::buttons::OKCancel) == ui::ModalResult::OK)
        SaveLayout();
    // The editor is held in a member while it runs and released at the end; without a factory the
    // editing part is skipped.
    if (services_.touch_editor) touch_editor_ = services_.touch_editor(*this);
    if (touch_editor_) {
        // An empty or unreadable field yields the caller's fallback, so the editor still gets a
        // number.
        const auto number = [](const QLineEdit* edit, int fallback) {
            bool ok = false;
            const int value = edit->text().toInt(&ok);
            return ok ? value : fallback;
        };
        if (Page13CheckBox1->isChecked()) touch_editor_->SetPanelShown(true);
        touch_editor_->SetPanelLook(number(Page13Edit4, 215), number(Page13Edit7, 530),
                                    Page13Edit2->FieldFont(), Page13Edit2->Background());
        const int at = Page13ComboBox2->currentIndex();
        // Left and Right (1 and 2) become 4, Top and Bottom (3 and 4) become 2, and None or no
        // selection becomes 0.
        const int alignment = at == 1 || at == 2 ? 4 : at == 3 || at == 4 ? 2 : 0;
        touch_editor_->EditPanel(platform::fs::AddBackSlash(CurrentRoot->Directory) + TouchIniName,
                                 P13bComboBox1->currentText().toStdString(), number(Page13Edit7, 50),
                                 number(Page13Edit4, 50), alignment);
    }
    const QString text = P13bComboBox1->currentText();
    // Only a name that is not yet listed is added, so opening the same panel twice makes no
    // duplicate.
    if (!text.isEmpty() && P13bComboBox1->findText(text, Qt::MatchExactly) < 0) {
        // Adding the entry is no edit of the layout.
        const QSignalBlocker quiet(P13bComboBox1);
        P13bComboBox1->addItem(text);
        P13bComboBox1->setCurrentIndex(P13bComboBox1->count() - 1);
    }
    touch_editor_.reset();
}

void TMan_Term_frm::ControlChanged() {
    SetLayoutSaved(false);
}

// Sets the flag and the Save entry together; writing layout_saved_ elsewhere would let them
// disagree.
void TMan_Term_frm::SetLayoutSaved(bool saved) {
    layout_saved_ = saved;
    Save1->setEnabled(!saved);
}

// Valid slots are 0 to 2; any other index reads as empty here and is ignored by SetPasteSlot.
bool TMan_Term_frm::IsPasteSlotFilled(int index) const {
    return index >= 0 && index <= 2 && paste_slots_[index];
}

void TMan_Term_frm::SetPasteSlot(int index, bool filled) {
    if (index < 0 || index > 2) return;
    paste_slots_[index] = filled;
    // One filled slot turns both entries on; clearing a slot leaves them as they are.
    if (filled) {
        PastePage->setEnabled(true);
        PasteAllPages->setEnabled(true);
    }
}

void TMan_Term_frm::Refresh1Click() {
    if (!CurrentRoot) return;
    CurrentRoot->RefreshPage();
    // Reloading the page can fire the change signals, so the saved mark has to come after
    // RefreshPage.
    SetLayoutSaved(true);
}

// Answers whether the form may go on, for instance to close. With no root there is nothing to save
// and the answer is true; a failed save is shown to the user, keeps the layout marked as changed
// and answers false.
bool TMan_Term_frm::SaveLayout() {
    if (!CurrentRoot) return true;
    try {
        CurrentRoot->SavePage();
    } catch (const std::exception& error) {
        services_.ui.error("Error", error.what());
        SetLayoutSaved(false);
        return false;
    }
    SetLayoutSaved(true);
    return true;
}

void TMan_Term_frm::Save1Click() {
    if (!layout_saved_) SaveLayout();
}

void TMan_Term_frm::Preview1Click() {
    if (CurrentRoot) CurrentRoot->Preview();
}

void TMan_Term_frm::ShowScreenPreview(DataFileBaseInfo& layout) {
    if (services_.show_preview) services_.show_preview(*this, layout);
}

// A saved layout closes without a question. After OK the result of SaveLayout decides, so a failed
// save keeps the form open; any other answer leaves can_close as it came in.
void TMan_Term_frm::close_query(bool& can_close) {
    if (layout_saved_) return;
    const ui::ModalResult answer =
        services_.ui.message_dlg("Save Changes?", ui::DialogType::Confirmation, ui::buttons::OKCancel);
    if (answer == ui::ModalResult::OK) can_close = SaveLayout();
}

} // namespace termsetup
