/*
 * Builds the purchase-order program's window and connects its controls to an OrderWorkbench, which
 * holds the tables, the settings and the current page. The constructor builds the controls without
 * data, sets the form's callbacks and runs FormCreate, which loads the workbench, opens the order
 * table and shows the list; FormDestroy detaches the controls before the tables go. A typical
 * command tests that the order table is open, saves a header still being edited, hands the work to
 * the workbench or a short-lived OrderLifecycle, and shows an exception in an error box. The list
 * page and the order screen share the one TablePORDERS cursor, so the order screen works on
 * whichever order is current in the list.
 */
#include "orderdesk/workbench/order_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

#include "backoffice/language/language_code.h"
#include "backoffice/language/porder_lang.h"
#include "backoffice/language/prod_list_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/forms/label_printing_dlg.h"
#include "orderdesk/helpers/forms/po_option_dlg.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/po_print_dispatch.h"
#include "orderdesk/workbench/receipt_report_dispatch.h"
#include "orderdesk/workbench/style_list.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "backoffice/language/scanner_input.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_creation.h"

namespace orderdesk {

namespace ui = platform::ui;

namespace {

constexpr const char* kProgramName = "orderdesk";
// Given to the DATE and DDATE fields in BindOrderFields. The invoice dialog sets a mask of its own
// on its date box, since that box is not bound to a field.
constexpr const char* kDateEditMask = "99/99/9999";

// Reads the bytes as UTF-8, as QString::fromStdString does, so texts passed through here must
// already be in that encoding.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A null box is passed over, so FillOptions can name a box the dialog does not have. Its
// counterpart checked() answers false for null.
void set_check(QCheckBox* box, bool on) {
    if (box) box->setChecked(on);
}
bool checked(const QCheckBox* box) {
    return box && box->isChecked();
}

// Reads at most four lines; further lines of the memo are dropped and missing ones stay empty. A
// memo holding "A" and "B" gives {"A", "B", "", ""}, and a null memo gives four empty strings.
std::array<std::string, 4> memo_lines(const QPlainTextEdit* memo) {
    std::array<std::string, 4> lines;
    std::istringstream in(memo ? memo->toPlainText().toStdString() : std::string());
    std::string line;
    for (std::size_t i = 0; i < lines.size() && std::getline(in, line); ++i)
        lines[i] = line;
    return lines;
}

// Puts a line break before each line but the first, empty lines included, so every line keeps its
// position in the memo. {"A", "", "C", ""} becomes "A\n\nC\n", and memo_lines reads the same four
// lines back from it.
std::string join_lines(const std::array<std::string, 4>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

} // namespace

// The order matters: FormCreate sets captions, visibility and data on widgets that build_controls
// must have made. FormCreate may return early, after a refused sign-in or a failed load, without a
// loaded workbench, which is why many handlers begin by testing workbench_ and TablePORDERS.
TForm1::TForm1(OrderDeskServices services, QWidget* parent)
    : ui::Form(parent, "Form1"), services_(std::move(services)) {
    build_controls();
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
    OnActivate = [this] { FormActivate(); };
    OnDeactivate = [this] { FormDeactivate(); };
    FormCreate();
}

// FormDestroy runs in the destructor's body, while the child widgets still exist; Qt deletes them
// later, in the base class. That leaves time to detach the data controls from sources that are
// about to be freed.
TForm1::~TForm1() {
    FormDestroy();
}

// Creates the list page's widgets and calls the builders of the other parts. No table is open yet:
// data sources, grid columns and translated captions come later from FormCreate. Widgets belong to
// their Qt parents, so the member pointers do not own them.
void TForm1::build_controls() {
    resize(800, 560);
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    layout->setMenuBar(MainMenu1);
    MainMenu2File = new QMenu("&File", this);
    MainMenu2File->setObjectName("MainMenu2File");
    // Each row carries the address of the member to fill, the object name, the caption and the
    // handler, so one loop creates and connects the entries. New and Edit share their handlers
    // with buttons further down.
    const std::tuple<QAction**, const char*, const char*, void (TForm1::*)()> list_entries[] = {
        {&MMNewOrder1, "MMNewOrder1", "&New Purchase Order", &TForm1::MMNewOrder1Click},
        {&MMOrderDetails1, "MMOrderDetails1", "&Edit P/O Details", &TForm1::MMOrderDetails1Click},
        {&MMDeleteOrder1, "MMDeleteOrder1", "Delete Purchase Order", &TForm1::MMDeleteOrder1Click},
        {&MMCopyItems1, "MMCopyItems1", "Copy Items to Clipboard", &TForm1::DBGrid1PopupMenuCopytoClbrdClick}};
    for (const auto& [member, name, caption, handler] : list_entries) {
        *member = MainMenu2File->addAction(caption);
        (*member)->setObjectName(name);
        // The handler is copied into the lambda under its own name, because C++17 does not let a
        // lambda capture a structured binding directly. The copy also outlives the table, which is
        // gone when this function returns.
        connect(*member, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    }
    MainMenu2File->addSeparator();
    ImportTextFile1 = MainMenu2File->addAction("Import Text File");
    ImportTextFile1->setObjectName("ImportTextFile1");
    PrintLabels1 = MainMenu2File->addAction("Print Labels");
    PrintLabels1->setObjectName("PrintLabels1");
    Options1 = MainMenu2File->addAction("Options");
    Options1->setObjectName("Options1");
    MainMenu2File->addSeparator();
    Exit1 = MainMenu2File->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    connect(ImportTextFile1, &QAction::triggered, this, [this] { ImportTextFile1Click(); });
    connect(PrintLabels1, &QAction::triggered, this, [this] { PrintLabels1Click(); });
    connect(Options1, &QAction::triggered, this, [this] { Options1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { MMClose1Click(); });
    MainMenu2View = new QMenu("&View", this);
    MainMenu2View->setObjectName("MainMenu2View");
    // The names serve as captions until SetWindowTexts puts the real ones from ViewInfo. ViewEntry
    // finds the entries by object name, so these names must agree with ViewInfo's menu_name.
    const std::pair<const char*, void (TForm1::*)()> views[] = {
        {"MMHeadOffice1", &TForm1::MMHeadOffice1Click},
        {"MMStoreOrders1", &TForm1::MMStoreOrders1Click},
        {"MMHeadOffice2", &TForm1::MMHeadOffice2Click},
        {"MMStoreOrders2", &TForm1::MMStoreOrders2Click},
        {"MMAllOrders1", &TForm1::MMAllOrders1Click}};
    for (const auto& [name, handler] : views) {
        QAction* entry = MainMenu2View->addAction(name);
        entry->setObjectName(name);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
    }

    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName("PageControl3");
    // With the tab bar hidden the user cannot change the page by clicking a tab;
    // MMOrderDetails1Click and FormClose switch it together with the menus and the caption.
    PageControl3->tabBar()->hide();
    Opening = new QWidget;
    Opening->setObjectName("Opening");
    Viewing = new QWidget;
    Viewing->setObjectName("Viewing");
    PageControl3->addTab(Opening, "Opening");
    PageControl3->addTab(Viewing, "Viewing");
    layout->addWidget(PageControl3);

    auto* opening = new QVBoxLayout(Opening);
    btnOptions = new QPushButton("Options", Opening);
    btnOptions->setObjectName("btnOptions");
    grpCreateMultiStorePO = new QGroupBox("Create Multi Store P/O", Opening);
    grpCreateMultiStorePO->setObjectName("grpCreateMultiStorePO");
    btnCreateMultiStorePO = new QPushButton("Create", grpCreateMultiStorePO);
    btnCreateMultiStorePO->setObjectName("btnCreateMultiStorePO");
    (new QVBoxLayout(grpCreateMultiStorePO))->addWidget(btnCreateMultiStorePO);
    TermsLine2 = new ui::Edit(Viewing, "TermsLine2");
    // The second terms line has no place of its own on the order screen: its edit stays out of
    // sight instead of lying under the command column.
    TermsLine2->hide();
    NoPrintCost = new QCheckBox("Print Without Costs", Viewing);
    NoPrintCost->setObjectName("NoPrintCost");
    DBGrid1 = new ui::DBGrid(Opening, "DBGrid1");
    // With this policy Qt builds the context menu from the actions added to the grid, so adding
    // copy_items is enough and no menu object is needed. DBGrid2 works the same way.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy_items = new QAction("Copy Items to Clipboard", DBGrid1);
    copy_items->setObjectName("DBGrid1PopupMenuCopytoClbrd");
    connect(copy_items, &QAction::triggered, this, [this] { DBGrid1PopupMenuCopytoClbrdClick(); });
    DBGrid1->addAction(copy_items);
    // Headers are not edited in the list; their fields are edited through the header controls of
    // the order screen.
    DBGrid1->SetReadOnly(true);
    mmoLegend = new QPlainTextEdit(Opening);
    mmoLegend->setObjectName("mmoLegend");
    mmoLegend->setReadOnly(true);
    // The same scheme as the menu table above, for the push buttons. Next, Prev, First and Last
    // share ButtonP8B4Click, which is called without an argument.
    const std::tuple<QPushButton**, const char*, const char*, void (TForm1::*)()> commands[] = {
        {&BitBtn3, "BitBtn3", "Create New", &TForm1::MMNewOrder1Click},
        {&AutoGenerate1, "AutoGenerate1", "Auto Generate", &TForm1::AutoGenerate1Click},
        {&ButtonP8B4, "ButtonP8B4", "Next", &TForm1::ButtonP8B4Click},
        {&ButtonP8B5, "ButtonP8B5", "Prev", &TForm1::ButtonP8B4Click},
        {&ButtonP8B6, "ButtonP8B6", "First", &TForm1::ButtonP8B4Click},
        {&ButtonP8B7, "ButtonP8B7", "Last", &TForm1::ButtonP8B4Click},
        {&ButtonP8B8, "ButtonP8B8", "Edit", &TForm1::MMOrderDetails1Click},
        {&ButtonP8B9, "ButtonP8B9", "Add", &TForm1::MMNewOrder1Click},
        {&ButtonP8B10, "ButtonP8B10", "Del", &TForm1::MMDeleteOrder1Click},
        {&Button3, "Button3", "Clone", &TForm1::MMCopyOrder1Click},
        {&BitBtn2, "BitBtn2", "&Close", &TForm1::MMClose1Click}};
    auto* buttons = new QHBoxLayout;
    for (const auto& [member, name, caption, handler] : commands) {
        *member = new QPushButton(caption, Opening);
        (*member)->setObjectName(name);
        buttons->addWidget(*member);
        connect(*member, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    }
    CheckBox1 = new QCheckBox("View All", Opening);
    CheckBox1->setObjectName("CheckBox1");
    // Uses "clicked" and not "toggled", so that setChecked from ApplyView or DMOpeningScreen1Click
    // changes the box without running the view command again.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    opening->addLayout(buttons);
    auto* search = new QHBoxLayout;
    Label9 = new QLabel("Active index", Opening);
    Label9->setObjectName("Label9");
    ComboBox2 = new ui::ComboBox(Opening, "ComboBox2");
    Label10 = new QLabel("Active Search", Opening);
    Label10->setObjectName("Label10");
    Edit2 = new ui::Edit(Opening, "Edit2");
    // "View All" ends the search row: beside the commands it would widen the window past 1024.
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, ComboBox2, Label10, Edit2, CheckBox1})
        search->addWidget(w);
    opening->addLayout(search);
    // The items' own text is the index name that ComboBox2Change gives to the table. What the user
    // reads is drawn here from ComboBox2ItemText, so the display text can differ without
    // disturbing the comparison with IndexName.
    ComboBox2->OnDrawItem = [this](QPainter& painter, int index, const QRect& rect, bool selected) {
        ComboBox2DrawItem(painter, index, rect, selected);
    };
    // Both signals are raised by the user's action and not by changes made from code. The control
    // is passed as sender to mark that; the same handlers called with nullptr do the reverse and
    // bring the box in line with the table.
    connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox2Change(ComboBox2); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Edit2Change(Edit2); });
    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
    StatusBar1->AddPanel(200);
    StatusBar1->hide();
    opening->addWidget(btnOptions);
    opening->addWidget(grpCreateMultiStorePO);
    opening->addWidget(DBGrid1);
    opening->addWidget(mmoLegend);
    connect(btnOptions, &QPushButton::clicked, this, [this] { Options1Click(); });
    connect(btnCreateMultiStorePO, &QPushButton::clicked, this, [this] { CreateMultiStorePOClick(); });
    build_order_screen();
    build_item_entry();
    BindLineGrid();
    BindItemList();
    BindVendorExport();
    BuildReorderPage();
}

namespace {

// The header controls of the order screen: design name, caption, field and kind.
enum class HeaderKind { Text, Edit, Check };
// The name becomes the object name that findChild looks up, and the field is both the data field
// and the key in HeaderControls, so a field may appear once. An empty caption puts no label before
// an edit; a check box carries its caption itself.
struct HeaderControlSpec {
    const char* name;
    const char* caption;
    const char* field;
    HeaderKind kind;
};
// The order of the rows is the order on the screen, four controls to a grid row. Adding or moving
// a row shifts the ones after it.
constexpr HeaderControlSpec kHeaderControls[] = {
    {"DBText1", "Order #:", "PONUM", HeaderKind::Text},
    {"DBText3", "Status:", "STATUS", HeaderKind::Text},
    {"DBText2", "Generated By:", "SOURCE", HeaderKind::Text},
    {"DBLookupComboBox2", "Vendor:", "VENDOR", HeaderKind::Edit},
    {"DBEdit2", "Date :", "DATE", HeaderKind::Edit},
    {"DBEdit6", "Delivery:", "DDATE", HeaderKind::Edit},
    {"DBEdit8", "Description:", "STORENAME", HeaderKind::Edit},
    {"DBComboBoxStoreList2", "STORE#", "STORE_", HeaderKind::Edit},
    {"DBEdit1", "ADDRESS", "ADDRESS00", HeaderKind::Edit},
    {"DBEdit12", "", "ADDRESS01", HeaderKind::Edit},
    {"DBEdit13", "", "ADDRESS02", HeaderKind::Edit},
    {"DBEdit14", "", "ADDRESS03", HeaderKind::Edit},
    {"DBEdit15", "", "SHIPINFO", HeaderKind::Edit},
    {"DBEdit16", "", "FOB", HeaderKind::Edit},
    {"DBEdit17", "", "TERMS", HeaderKind::Edit},
    {"DBEdit4", "Freight", "FREIGHT", HeaderKind::Edit},
    {"DBEdit9", "Discount", "DISCOUNT", HeaderKind::Edit},
    {"DBEditEmployee", "", "EMPLOYEE_", HeaderKind::Edit},
    {"DBEditInvoice", "", "INVOICE_", HeaderKind::Edit},
    {"DBCheckBox7", "%", "DISCTYPE", HeaderKind::Check},
    {"DBCheckBox8", "Gross", "DISCGROSS", HeaderKind::Check},
    {"DBCheckBox5", "Cost Includes GST", "COST__TAX", HeaderKind::Check},
    {"DBCheckBox6", "Cost Includes Bottle Deposit", "COST__BTTL", HeaderKind::Check},
    {"DBCheckBox4", "Update Cost?", "POST_COST", HeaderKind::Check},
};

} // namespace

// Builds the order screen: its two menus, the command column, the header, the code entry, the
// progress row, the search row, and the line grid with the totals beside it. Names come from
// ControlInfo, so OrderWidget and OrderAction can find the controls again. The captions set here
// are starting values that ApplyOrderScreenLayout replaces each time an order opens.
void TForm1::build_order_screen() {
    MainMenu3File = new QMenu("&File", this);
    MainMenu3File->setObjectName("MainMenu3File");
    MainMenu3Order = new QMenu("&Order", this);
    MainMenu3Order->setObjectName("MainMenu3Order");
    PrintStaffCopy1 = MainMenu3File->addAction("Print Staff Copy (Standard Format)");
    PrintStaffCopy1->setObjectName("PrintStaffCopy1");
    // Order controls come in three kinds: command buttons, two widgets that stand elsewhere on the
    // screen, and menu entries. The first two kinds are skipped, so what remains becomes an entry
    // of the Order menu.
    for (int i = 0; i < kOrderControlCount; ++i) {
        const auto control = static_cast<OrderControl>(i);
        if (IsOrderButton(control) || control == OrderControl::EnterNewProductCodes ||
            control == OrderControl::CreateAllPurchaseOrders)
            continue;
        const OrderControlInfo& info = ControlInfo(control);
        QAction* entry = MainMenu3Order->addAction(info.caption);
        entry->setObjectName(info.name);
    }

    auto* viewing = new QHBoxLayout(Viewing);
    Panel23b = new QWidget(Viewing);
    Panel23b->setObjectName("Panel23b");
    Panel23b->setFixedWidth(150);
    Panel7 = new QWidget(Panel23b);
    Panel7->setObjectName("Panel7");
    Panel7->setGeometry(0, 0, 150, 30);
    // "Print Without Costs" heads the command column, its caption whole.
    NoPrintCost->setParent(Panel7);
    NoPrintCost->setGeometry(2, 5, 146, 20);
    // Counts from 0 to kOrderButtonCount, so the buttons must be the first values of OrderControl.
    // Each starts at the top of the panel; ApplyOrderScreenLayout moves the ones in use to their
    // rows, since the panel has no layout of its own.
    for (int i = 0; i < kOrderButtonCount; ++i) {
        const OrderControlInfo& info = ControlInfo(static_cast<OrderControl>(i));
        auto* button = new QPushButton(info.caption, Panel23b);
        button->setObjectName(info.name);
        button->setGeometry(2, 0, 146, 24);
    }
    // Parented to Viewing and not to the command column, because it stands under the product code
    // entry. The pointer is kept because OrderWidget searches only Panel23b for the buttons.
    CreateAllPurchaseOrders_button_ = new QPushButton("Create All Purchase Orders", Viewing);
    CreateAllPurchaseOrders_button_->setObjectName(ControlInfo(OrderControl::CreateAllPurchaseOrders).name);
    // The lookups go by object name, so they must come after the loop that creates the buttons.
    // Close runs the same command as the list's Close button; what it does depends on the page
    // FormClose finds.
    connect(findChild<QPushButton*>(ControlInfo(OrderControl::Close).name), &QPushButton::clicked, this,
            [this] { MMClose1Click(); });
    connect(findChild<QPushButton*>(ControlInfo(OrderControl::SortByProductCode).name), &QPushButton::clicked,
            this, [this] { ButtonSortClick(); });
    connect(findChild<QPushButton*>(ControlInfo(OrderControl::SortByVendorCode).name), &QPushButton::clicked,
            this, [this] { bbtnVendCodeSortClick(); });
    const std::pair<OrderControl, void (TForm1::*)()> commands[] = {
        {OrderControl::Del, &TForm1::Button5Click},
        {OrderControl::ClosePurchaseOrder, &TForm1::DMCloseOrder1Click},
        {OrderControl::Compress, &TForm1::bbtnCompressPoClick},
        {OrderControl::QtyAll, &TForm1::DMReceiveAll1Click},
    };
    // The caption is read at the moment of the click and not when connecting, because
    // ApplyOrderScreenLayout changes it with the order's state. The menu's entry connected next
    // passes an empty string instead.
    if (auto* post = findChild<QPushButton*>(ControlInfo(OrderControl::PostOrder).name))
        connect(post, &QPushButton::clicked, this, [this, post] { DMPostOrder1Click(post->text().toStdString()); });
    for (const auto& [control, handler] :
         {std::pair{OrderControl::MenuPostPO, &TForm1::DMPostOrder1Click}})
        if (QAction* entry = MainMenu3Order->findChild<QAction*>(ControlInfo(control).name))
            connect(entry, &QAction::triggered, this, [this, h = handler] { (this->*h)(std::string()); });
    const std::pair<OrderControl, void (TForm1::*)()> menu_commands[] = {
        {OrderControl::MenuReceiveAll, &TForm1::DMReceiveAll1Click},
        {OrderControl::MenuUnPost, &TForm1::DMUnPost1Click},
    };
    for (const auto& [control, handler] : menu_commands)
        if (QAction* entry = MainMenu3Order->findChild<QAction*>(ControlInfo(control).name))
            connect(entry, &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
    for (const auto& [control, handler] : commands)
        if (auto* button = findChild<QPushButton*>(ControlInfo(control).name))
            connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    // Create Back Order and Clone Order run one handler; the flag chooses the description text and
    // which lines the item list is built from.
    for (const auto& [control, back_order] :
         {std::pair{OrderControl::CreateBackOrder, true}, std::pair{OrderControl::CloneOrder, false}})
        if (auto* button = findChild<QPushButton*>(ControlInfo(control).name))
            connect(button, &QPushButton::clicked, this, [this, b = back_order] { Button9Click(b); });
    connect(CreateAllPurchaseOrders_button_, &QPushButton::clicked, this, [this] { bbtnCreateAllPOClick(); });
    if (QAction* close = MainMenu3Order->findChild<QAction*>(ControlInfo(OrderControl::MenuClosePO).name))
        connect(close, &QAction::triggered, this, [this] { DMCloseOrder1Click(); });
    if (QAction* del = MainMenu3Order->findChild<QAction*>(ControlInfo(OrderControl::MenuDeleteItem).name))
        connect(del, &QAction::triggered, this, [this] { DMDelete1Click(); });
    // Save keeps the order screen open. Exit goes through DMOpeningScreen1Click, which saves by
    // the same routine and then returns to the list.
    QAction* save = MainMenu3File->addAction("Save");
    save->setObjectName("DMSave1");
    connect(save, &QAction::triggered, this, [this] { DMSave1Click(); });
    QAction* exit = MainMenu3File->addAction("Exit");
    exit->setObjectName("DMOpeningScreen1");
    connect(exit, &QAction::triggered, this, [this] { DMOpeningScreen1Click(); });
    // "Print Screen" of the Order menu stays shown so the command is within reach.
    mnuPrintScreen = MainMenu3Order->addAction("Print Screen");
    mnuPrintScreen->setObjectName("mnuPrintScreen");
    connect(mnuPrintScreen, &QAction::triggered, this, [this] { mnuPrintScreenClick(); });
    // The button passes itself as sender, so the invoice dialog takes its caption as title. The
    // handler also leaves its outcome in the button's Tag property.
    if (auto* invoice = findChild<QPushButton*>(ControlInfo(OrderControl::EnterInvoiceDetails).name))
        connect(invoice, &QPushButton::clicked, this, [this, invoice] { Button8Click(invoice); });
    bind_print_commands();
    viewing->addWidget(Panel23b);

    auto* right = new QVBoxLayout;
    Panel4 = new QWidget(Viewing);
    Panel4->setObjectName("Panel4");
    auto* header = new QGridLayout(Panel4);
    // Close columns leave the date boxes room for their whole date within 1024 pixels.
    header->setHorizontalSpacing(3);
    // Counts the placed header controls: row is at / 4, and each control takes two grid columns,
    // label then widget. VENDOR is control 3, so its label goes to row 0, column 6 and its box to
    // column 7; DATE, control 4, starts row 1 at column 0.
    int at = 0;
    for (const HeaderControlSpec& header_control : kHeaderControls) {
        // The same object is held through two pointers: as a DataControl to set its field, and as
        // a QWidget to place it in the layout.
        ui::DataControl* control = nullptr;
        QWidget* widget = nullptr;
        switch (header_control.kind) {
        case HeaderKind::Text: {
            auto* text = new ui::DBText(Panel4, header_control.name);
            control = text;
            widget = text;
            break;
        }
        case HeaderKind::Edit: {
            auto* edit = new ui::DBEdit(Panel4, header_control.name);
            // A date box is never narrower than its whole date ("12/31/2026").
            if (std::string_view(header_control.field) == "DATE" || std::string_view(header_control.field) == "DDATE")
                edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("12/31/2026")) + 8);
            control = edit;
            widget = edit;
            break;
        }
        case HeaderKind::Check: {
            auto* box = new ui::DBCheckBox(Panel4, header_control.name, header_control.caption);
            control = box;
            widget = box;
            break;
        }
        }
        // Only the field name is set now. DataSourcePO does not exist until BuildOrderList, so
        // ApplyOrderScreenLayout attaches the source when an order is first opened.
        control->SetDataField(header_control.field);
        HeaderControls[header_control.field] = control;
        if (header_control.kind != HeaderKind::Check && *header_control.caption)
            header->addWidget(new QLabel(header_control.caption, Panel4), at / 4, (at % 4) * 2);
        header->addWidget(widget, at / 4, (at % 4) * 2 + 1);
        ++at;
    }
    DBEdit2 = findChild<QWidget*>("DBEdit2");
    DBLookupComboBox2 = findChild<QWidget*>("DBLookupComboBox2");
    lblVendName = new QLabel(Panel4);
    lblVendName->setObjectName("lblVendName");
    Label15 = new QLabel("Warehouse", Panel4);
    Label15->setObjectName("Label15");
    // The vendor's name line; a head office's "Send To Store" stands at its right, so the
    // header is no wider nor higher there than in a store.
    const int name_row = (at + 3) / 4;
    // name_row is the number of control rows rounded up, thus the first free row: 24 controls give
    // (24 + 3) / 4 = 6, below rows 0 to 5.
    header->addWidget(lblVendName, name_row, 0, 1, 4);
    // Created without a field, because an order table need not have "sendupdate".
    // MMOrderDetails1Click binds and enables the box when the field exists; until then it stays
    // disabled.
    dbchkbxSendUpdate = new ui::DBCheckBox(Panel4, "dbchkbxSendUpdate", "Send To Store");
    dbchkbxSendUpdate->setEnabled(false);
    header->addWidget(dbchkbxSendUpdate, name_row, 5, 1, 3);
    // "Warehouse" takes the vendor box's place (beside "Vendor:") while the box is hidden.
    int vendor_row = at / 4 + 1, vendor_column = 4, span_rows = 1, span_columns = 2;
    // indexOf answers -1 when the box is not in the layout, and the starting values above then
    // stand. Otherwise both widgets share a cell, here row 0, column 7, and MMOrderDetails1Click
    // shows one of the two.
    if (const int vendor = header->indexOf(DBLookupComboBox2); vendor >= 0) {
        header->getItemPosition(vendor, &vendor_row, &vendor_column, &span_rows, &span_columns);
        span_columns = 1;
    }
    header->addWidget(Label15, vendor_row, vendor_column, 1, span_columns);
    gbxNotes = new QGroupBox("Notes", Panel4);
    gbxNotes->setObjectName("gbxNotes");
    auto* notes = new QVBoxLayout(gbxNotes);
    // One edit for each slot of NoteEdits, bound to Memo00, Memo01 and so on. The prefix ends in a
    // zero, so the two-digit names hold for up to ten slots, and the notes layout further down
    // uses slots 0 to 3.
    for (std::size_t i = 0; i < NoteEdits.size(); ++i) {
        auto* memo = new ui::DBEdit(gbxNotes, "dbedMemo0" + std::to_string(i));
        memo->SetDataField("Memo0" + std::to_string(i));
        NoteEdits[i] = memo;
        notes->addWidget(memo);
    }
    header->addWidget(gbxNotes, name_row + 1, 0, 1, 8);
    right->addWidget(Panel4);
    GroupBoxNewCodes = new QGroupBox("Enter New Product Codes", Viewing);
    GroupBoxNewCodes->setObjectName(ControlInfo(OrderControl::EnterNewProductCodes).name);
    Edit1 = new ui::Edit(GroupBoxNewCodes, "Edit1");
    Edit3 = new ui::Edit(GroupBoxNewCodes, "Edit3");
    // Both hooks get the key by reference. Setting it to 0 swallows it, and storing another value
    // replaces what the edit receives.
    Edit3->OnKeyDown = [this](int& key, ui::ShiftState shift) { Edit3KeyDown(key, shift); };
    Edit3->OnKeyPress = [this](char& key) { Edit3KeyPress(key); };
    {
        auto* codes = new QHBoxLayout(GroupBoxNewCodes);
        codes->addWidget(Edit1);
        codes->addWidget(Edit3);
    }
    // The product code entry, with "Create All Purchase Orders" under it; the multi-store
    // panel takes the room at its right (BuildMultiStorePanel).
    EntryRow = new QHBoxLayout;
    {
        auto* entry = new QVBoxLayout;
        entry->addWidget(GroupBoxNewCodes);
        entry->addWidget(CreateAllPurchaseOrders_button_, 0, Qt::AlignLeft);
        EntryRow->addLayout(entry, 1);
    }
    right->addLayout(EntryRow);
    PanelProgress = new QWidget(Viewing);
    PanelProgress->setObjectName("PanelProgress");
    LabelProgress = new QLabel(PanelProgress);
    LabelProgress->setObjectName("LabelProgress");
    ProgressBar1 = new QProgressBar(PanelProgress);
    ProgressBar1->setObjectName("ProgressBar1");
    {
        auto* progress = new QHBoxLayout(PanelProgress);
        progress->setContentsMargins(0, 0, 0, 0);
        progress->addWidget(LabelProgress);
        progress->addWidget(ProgressBar1, 1);
    }
    // Stays out of sight until bbtnCompressPoClick shows it, and is hidden again when that run
    // ends.
    PanelProgress->hide();
    right->addWidget(PanelProgress);
    Panel6 = new QWidget(Viewing);
    Panel6->setObjectName("Panel6");
    Panel6->setFixedHeight(19);
    SpeedButton4 = new QPushButton("Read", Panel6);
    SpeedButton4->setObjectName("SpeedButton4");
    SpeedButton4->setToolTip("Re-read cost from PLU File");
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    Edit4 = new ui::Edit(Panel6, "Edit4");
    Edit4->setPlaceholderText("Product Code Search");
    Edit4->setToolTip("Product Code Search");
    Edit4->OnKeyPress = [this](char& key) { Edit4KeyPress(key); };
    {
        auto* search = new QHBoxLayout(Panel6);
        search->setContentsMargins(0, 0, 0, 0);
        search->addWidget(SpeedButton4);
        search->addWidget(Edit4);
        search->addStretch();
    }
    right->addWidget(Panel6);
    DBGrid2 = new ui::DBGrid(Viewing, "DBGrid2");
    DBGrid2->SetMultiSelect(true);
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy_line = new QAction("Copy To Clipboard", DBGrid2);
    copy_line->setObjectName("DBGrid2PopupMenuCopyToClpbrd");
    connect(copy_line, &QAction::triggered, this, [this] { DBGrid2PopupMenuCopyToClpbrdClick(); });
    DBGrid2->addAction(copy_line);
    // The totals stand beside the lines, so the order screen fits a 1024 x 768 screen.
    build_totals_panel();
    auto* lines = new QHBoxLayout;
    lines->addWidget(DBGrid2, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(PanelTotals);
    side->addStretch();
    lines->addLayout(side);
    right->addLayout(lines, 1);
    viewing->addLayout(right);
}

// Builds one row for each total, with captions taken from default-made TotalsPanel and TotalsView
// objects. The value labels go into TotalsLabels under the same names that ShowTotals uses, so a
// name changed here must be changed there too.
void TForm1::build_totals_panel() {
    PanelTotals = new QWidget(Viewing);
    PanelTotals->setObjectName("PanelTotals");
    auto* rows = new QVBoxLayout(PanelTotals);
    rows->setContentsMargins(0, 0, 0, 0);
    const TotalsPanel captions;
    const std::pair<const char*, const TotalsLabel*> labels[] = {
        {"LabelTTLCOST", &captions.LabelTTLCOST},       {"LabelTTLDISC", &captions.LabelTTLDISC},
        {"LabelSUBTTLCOST", &captions.LabelSUBTTLCOST}, {"LabelTTLFGHT", &captions.LabelTTLFGHT},
        {"LabelTTLBDEP", &captions.LabelTTLBDEP},       {"LabelTTLTAX1", &captions.LabelTTLTAX1},
        {"LabelTTLTAX2", &captions.LabelTTLTAX2},       {"LabelTTLOrderC", &captions.LabelTTLOrderC}};
    // The name gets the suffixes "Row" and "Caption" for the row and its title. ShowTotals needs
    // the row widget to hide or move a total as a whole, while the plain name stands for the
    // value.
    const auto add_row = [&](const std::string& name, const std::string& caption) {
        auto* row = new QWidget(PanelTotals);
        row->setObjectName(q(name + "Row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* title = new QLabel(q(caption), row);
        title->setObjectName(q(name + "Caption"));
        auto* value = new QLabel(row);
        value->setObjectName(q(name));
        value->setAlignment(Qt::AlignRight);
        line->addWidget(title);
        line->addWidget(value);
        rows->addWidget(row);
        TotalsLabels[name] = value;
    };
    for (const auto& [name, label] : labels)
        add_row(name, label->caption);
    // The converted total is added last and starts hidden; ShowTotals shows it when the view says
    // so.
    add_row("LabelTTLACOST", TotalsView{}.converted.caption);
    PanelTotals->findChild<QWidget*>("LabelTTLACOSTRow")->setVisible(false);
}

// Receives the totals from the costing object, by the callback set in MMOrderDetails1Click. It
// writes the values, leaves the captions as built, and then arranges the discount and converted
// rows.
void TForm1::ShowTotals(const TotalsView& view) {
    if (!PanelTotals) return;
    const TotalsPanel& p = view.panel;
    const std::pair<const char*, const TotalsLabel*> labels[] = {
        {"LabelTTLCOST", &p.LabelTTLCOST},       {"LabelTTLDISC", &p.LabelTTLDISC},
        {"LabelSUBTTLCOST", &p.LabelSUBTTLCOST}, {"LabelTTLFGHT", &p.LabelTTLFGHT},
        {"LabelTTLBDEP", &p.LabelTTLBDEP},       {"LabelTTLTAX1", &p.LabelTTLTAX1},
        {"LabelTTLTAX2", &p.LabelTTLTAX2},       {"LabelTTLOrderC", &p.LabelTTLOrderC}};
    // at() throws for a name without a label, so both tables of names have to stay alike.
    for (const auto& [name, label] : labels)
        TotalsLabels.at(name)->setText(q(label->value));
    TotalsLabels.at("LabelTTLACOST")->setText(q(view.converted.value));
    PanelTotals->findChild<QWidget*>("LabelTTLACOSTRow")->setVisible(view.converted_shown);
    // A gross discount stands above the net line, a net discount below it.
    auto* rows = static_cast<QVBoxLayout*>(PanelTotals->layout());
    QWidget* discount = PanelTotals->findChild<QWidget*>("LabelTTLDISCRow");
    QWidget* net = PanelTotals->findChild<QWidget*>("LabelSUBTTLCOSTRow");
    // The row is taken out first, so the net row's index is counted without it. With cost 0,
    // discount 1 and net 2, removing the discount leaves net at 1: inserting at 1 puts the
    // discount above the net line, inserting at 2 puts it below. removeWidget does not delete the
    // widget.
    rows->removeWidget(discount);
    rows->insertWidget(rows->indexOf(net) + (view.discount_above_net ? 0 : 1), discount);
}

// Reads the position from the layout itself instead of a stored flag, so the answer agrees with
// what is on the screen.
bool TForm1::TotalsDiscountAboveNet() const {
    auto* rows = PanelTotals->layout();
    return rows->indexOf(PanelTotals->findChild<QWidget*>("LabelTTLDISCRow")) <
           rows->indexOf(PanelTotals->findChild<QWidget*>("LabelSUBTTLCOSTRow"));
}

void TForm1::SpeedButton4Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active()) return;
    try {
        workbench_->SpeedButton4Click();
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

// Answers nullptr for a menu entry, and OrderAction does so for a button. ApplyOrderScreenLayout
// relies on this to tell the two kinds apart.
QWidget* TForm1::OrderWidget(OrderControl control) const {
    if (control == OrderControl::EnterNewProductCodes) return GroupBoxNewCodes;
    if (control == OrderControl::CreateAllPurchaseOrders) return CreateAllPurchaseOrders_button_;
    return IsOrderButton(control) ? Panel23b->findChild<QWidget*>(ControlInfo(control).name) : nullptr;
}

// Entries made with addAction(text) are children of the menu, so findChild reaches them by name. A
// control that has no entry there gives nullptr.
QAction* TForm1::OrderAction(OrderControl control) const {
    return MainMenu3Order->findChild<QAction*>(ControlInfo(control).name);
}

// MMOrderDetails1Click also runs to refresh an order that is already on the screen. The test
// leaves the menu bar untouched in that case.
void TForm1::MergeMainMenu3() {
    if (MainMenu3Merged()) return;
    MainMenu1->addMenu(MainMenu3File);
    MainMenu1->addMenu(MainMenu3Order);
}

// Takes the menus off the bar without deleting them; they belong to the window and are merged
// again with the next order. Removing a menu that is not on the bar does nothing.
void TForm1::UnmergeMainMenu3() {
    MainMenu1->removeAction(MainMenu3File->menuAction());
    MainMenu1->removeAction(MainMenu3Order->menuAction());
}

// Looks at the File menu alone, so the two menus have to be added and removed as a pair.
bool TForm1::MainMenu3Merged() const {
    return MainMenu1->actions().contains(MainMenu3File->menuAction());
}

// Opens the current order on the order screen. It also serves as the refresh of an order already
// shown, after NewOrder, after a copied header and from event(), so its steps must bear repeating:
// sources are attached once and menus merged once.
void TForm1::MMOrderDetails1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active()) return;
    // Pushes a wait cursor that has to be taken off on every way out: the catch block does it for
    // a failed open, and the call after the block for the other cases.
    SetHourglass(true);
    DBGrid2->ClearSelectedRows();
    bool opened = false;
    try {
        // Set before OpenOrder, so totals reported while the order loads already reach the labels.
        workbench_->Costing().OnTotalsChanged = [this](const TotalsView& view) { ShowTotals(view); };
        opened = workbench_->OpenOrder();
    } catch (const std::exception& error) {
        SetHourglass(false);
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    if (opened) {
        workbench_->Rows().hooks.RunItemDetailDialog = [this](int mode) { return RunItemDetailDialog(mode); };
        // The order's menus go on before the list's menus come off. FormClose makes the same
        // exchange in the other direction.
        MergeMainMenu3();
        UnmergeMainMenu2();
        SetCaption(workbench_->OrderScreenCaption());
        ApplyOrderScreenLayout();
        PageControl3->setCurrentWidget(Viewing);
        // isVisibleTo tells whether the group is meant to be shown within the page, whatever the
        // state of the window. ApplyOrderScreenLayout must therefore have run before this test.
        // Without the code entry the focus goes to the order's date.
        if (GroupBoxNewCodes->isVisibleTo(Viewing))
            SetActiveControl(Edit1);
        else if (DBEdit2)
            SetActiveControl(DBEdit2);
        // The vendor box and the "Warehouse" label share one grid cell, so their visibility is set
        // from the same answer and exactly one of them shows.
        DBLookupComboBox2->setEnabled(workbench_->VendorLookupShown());
        DBLookupComboBox2->setVisible(workbench_->VendorLookupShown());
        Label15->setVisible(!workbench_->VendorLookupShown());
        lblVendName->setText(q(workbench_->VendorSelectorText()));
        // "Send To Store" edits the order's own mark; a table without it leaves the box off.
        const bool send_field = TablePORDERS && TablePORDERS->FindField("sendupdate");
        // Binds the box once, and only when the table has the field. Later openings find the
        // source in place and skip this.
        if (send_field && !dbchkbxSendUpdate->DataSource()) {
            dbchkbxSendUpdate->SetDataField("sendupdate");
            dbchkbxSendUpdate->SetDataSource(DataSourcePO.get());
        }
        dbchkbxSendUpdate->setEnabled(send_field && workbench_->SendToStoreEnabled());
    }
    SetHourglass(false);
    if (workbench_->isClientBrantel()) {
        PrintStaffCopy1->setVisible(false);
        PrintStaffCopy1->setEnabled(false);
        ApplyBrantelNotesLayout();
    }
}

// Carries the workbench's Layout and Controls into the widgets: state and caption of each control,
// grid columns, read-only header fields and button positions. It runs at every opening of an
// order, so anything created here is tested for first, while visibility, captions and columns are
// set anew.
void TForm1::ApplyOrderScreenLayout() {
    const OrderScreenLayout& layout = workbench_->Layout();
    const OrderControls& controls = workbench_->Controls();
    // The column stays hidden while its buttons are shown, renamed and moved one by one, and
    // reappears once at the end in its final arrangement.
    Panel23b->hide();
    for (int i = 0; i < kOrderControlCount; ++i) {
        const auto control = static_cast<OrderControl>(i);
        const ControlState& state = controls[control];
        // A control has either a menu entry or a widget, so the entry is tried first. For widgets
        // the caption goes to a button's text or a group box's title, whichever the cast finds.
        if (QAction* entry = OrderAction(control)) {
            entry->setVisible(state.shown);
            entry->setEnabled(state.enabled);
            entry->setText(q(state.caption));
        } else if (QWidget* widget = OrderWidget(control)) {
            widget->setVisible(state.shown);
            widget->setEnabled(state.enabled);
            if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(q(state.caption));
            if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(q(state.caption));
        }
    }
    // The menu's "Add" has no command of its own (the "Add" button adds): it stays hidden.
    if (QAction* add = OrderAction(OrderControl::MenuAdd)) add->setVisible(false);
    // The multi-store panel stands beside the product code entry (not on the search row), so
    // the search row keeps its own height and the screen fits 1024 x 768.
    Panel6->setFixedHeight(layout.multi_store ? 19 : layout.grid_top_height);
    platform::data::Table* working = workbench_->Table(WorkbenchTable::Working);
    // With the working table missing or closed, the grid keeps its present source and columns, and
    // the header controls below are still set.
    if (working && working->Active()) {
        BindSerialEntry(*working);
        // Created at the first opening and kept until FormDestroy. BindWorkingEvents stands inside
        // this test so that its event filter is installed on the grid once and not again with each
        // order.
        if (!DataSourcePDet) {
            DataSourcePDet = std::make_unique<platform::data::DataSource>(working);
            DataSourcePDet->OnUpdateData = [this](platform::data::DataSource&) {
                workbench_->DataSourcePDetUpdateData();
            };
            DBGrid2->SetDataSource(DataSourcePDet.get());
            BindWorkingEvents(*working);
        }
        if (layout.columns_set) {
            // These widths are keyed by field name and replace the pixel width of the column
            // specification. A multi-store order uses an empty map, so its columns keep the
            // specified widths.
            const auto widths =
                layout.multi_store ? std::map<std::string, int>{} : workbench_->DetailGridColumnWidths();
            const QColor window = palette().color(QPalette::Base);
            std::vector<ui::DBGrid::Column> columns;
            for (const GridColumnSpec& grid_column : layout.columns) {
                // A column whose field the working table does not have is left out, so one layout
                // can serve tables with different fields.
                platform::data::Field* field = working->FindField(grid_column.field);
                if (!field) continue;
                ui::DBGrid::Column column{field->FieldName(), grid_column.title, grid_column.width,
                                          grid_column.read_only};
                column.pixel_width = grid_column.pixel_width;
                column.color = window;
                // The map is searched entry by entry because the names are compared without regard
                // to case, which a plain map lookup would not do.
                for (const auto& [name, width] : widths)
                    if (platform::upper_cp1252(name) == platform::upper_cp1252(field->FieldName()))
                        column.pixel_width = width;
                columns.push_back(std::move(column));
            }
            DBGrid2->SetColumns(std::move(columns));
        }
    }
    // The general setting is optional: without a value the controls keep their read-only state.
    // The settings for single fields come second, so they win over the general one.
    for (auto& [field, control] : HeaderControls) {
        if (!control->DataSource()) control->SetDataSource(DataSourcePO.get());
        if (layout.all_header_read_only) control->SetReadOnly(*layout.all_header_read_only);
        if (auto it = layout.header_read_only.find(field); it != layout.header_read_only.end())
            control->SetReadOnly(it->second);
    }
    for (QWidget* memo : NoteEdits)
        if (auto* edit = dynamic_cast<ui::DataControl*>(memo); edit && !edit->DataSource())
            edit->SetDataSource(DataSourcePO.get());
    // QRect::bottom() is the last row inside the rectangle. Panel7 covers 0 to 29, so the first
    // button may start at 29 + 1 = 30. The buttons' own heights are passed in because the
    // arrangement is computed without touching widgets.
    const auto places = ArrangeOrderButtons(controls, Panel7->geometry().bottom() + 1,
                                            [this](OrderControl c) { return OrderWidget(c)->height(); });
    QWidget* previous = nullptr;
    for (const ButtonPlace& place : places) {
        QWidget* button = OrderWidget(place.button);
        button->move(button->x(), place.top);
        button->setProperty("TabOrder", place.tab_order);
        // Links each placed button to the one before it, so Tab follows the order of places and
        // passes by buttons that got no place.
        if (previous) QWidget::setTabOrder(previous, button);
        previous = button;
    }
    Panel23b->show();
}

// Uses pixel sizes in two steps. The header is 285 high with two wide note lines; when the table
// also has memo02 and memo03 it grows by 50 to 335 and the notes box becomes 106 high, with all
// four lines wide. The edits are 774 wide inside a box of 788, which leaves 14 for the box's
// borders.
void TForm1::ApplyBrantelNotesLayout() {
    Panel4->setFixedHeight(285);
    gbxNotes->setGeometry(gbxNotes->x(), 221, 788, gbxNotes->height());
    for (std::size_t i = 0; i < 2; ++i)
        NoteEdits[i]->setFixedWidth(774);
    if (TablePORDERS && TablePORDERS->FindField("memo02") && TablePORDERS->FindField("memo03")) {
        Panel4->setFixedHeight(335);
        gbxNotes->setFixedHeight(106);
        for (std::size_t i = 2; i < 4; ++i)
            NoteEdits[i]->setFixedWidth(774);
    }
}

// Records the request and nothing more. FormCreate runs inside the constructor and leaves after
// each call, so the rest of its loading is skipped while the window object itself is completed.
void TForm1::end_program() {
    end_requested_ = true;
}

// Starts the program's data side: setup check, sign-in, workbench, language, scanner input, then
// the tables. Later steps use what earlier ones made. Any exception is shown and ends the program;
// whatever was created by then stays in its member and is released by FormDestroy.
void TForm1::FormCreate() {
    shared::SetupContext& setup = services_.setup;
    try {
        if (services_.setup_check) services_.setup_check(setup, services_.ui);
        // Optional like the setup check: without the callback user_ keeps its starting value. Any
        // answer other than SignedIn ends the program without a message from here. The user goes
        // into the header of each new order.
        if (services_.companion_sign_in) {
            const SignInAnswer answer = services_.companion_sign_in(setup);
            if (answer.kind != SignInAnswer::Kind::SignedIn) {
                end_program();
                return;
            }
            user_ = answer.user;
        }
        WorkbenchDirs dirs;
        dirs.data_dir = setup.DataDir;
        // A start directory given with the services comes before the one in the setup. It is used
        // again below for the scanner input and in GuardedOpen for the table check.
        dirs.current_dir =
            services_.current_directory.empty() ? setup.current_dir() : services_.current_directory;
        dirs.program_dir = setup.winprog;
        dirs.system_ini = setup.CompFile;
        dirs.head_office = setup.SysHeadOffice;
        dirs.base_dir = bo::TOrvantaUtils(setup, services_.clock).GetBaseDir();
        dirs.alternate_data_dir = setup.DosData;
        workbench_ = std::make_unique<OrderWorkbench>(std::move(dirs));
        // The hooks are connected before Load and OpenOrderTable, so the workbench already has its
        // way back to the window when those run.
        workbench_->ScreenHooks().ItemListHasLines = [this] { return !ItemList.empty(); };
        BindItemListHooks();
        BindVendorExportHooks();
        bind_line_grid_rows();
        // The product title is the system INI's program name (the built-in title when it has none).
        const std::string product_title = setup.SysProgramName.empty() ? std::string(shared::APPTitle) : setup.SysProgramName;
        workbench_->Load(product_title);
        mmoLegend->setPlainText(q(workbench_->Legend()));
        mmoLegend->setVisible(!platform::trim(workbench_->Legend()).empty());
        try {
            LangTexts = std::make_unique<bo::TI_L_PORDERlangtype>(
                setup, setup.DataDir, bo::lang_file_name(bo::PorderFileBase, setup.Lang_Ext));
        } catch (const std::exception&) {
            LangTexts.reset(); // the English texts stay
        }
        // The edit hook: the launch record and Terminal.sys both lie in the start directory.
        const std::string start = workbench_->Dirs().current_dir;
        comm_obj_ = bo::create_companion_scan_input(scan_slot_, start, setup.winprog, start, services_.clock,
                                                    services_.scan_sink);
        // The scan input serves the two edits that take product codes: the entry box and the
        // search box. FormDestroy releases the object while both edits still exist.
        comm_obj_->AttachEdit(Edit1);
        comm_obj_->AttachEdit(Edit4);
        dbchkbxSendUpdate->setVisible(workbench_->SendToStoreShown());
        PageControl3->setCurrentWidget(Opening);
        MergeMainMenu2();
        SystemName = product_title + "     (" + kProgramName + ")";
        grpCreateMultiStorePO->setVisible(workbench_->MultiStoreShown());
        ImportTextFile1->setEnabled(workbench_->Options().import_text_file);
        // The language goes to the workbench before SetWindowTexts, which asks the workbench for
        // it, and before OpenOrderTable, which sets field titles and the column title of TYPE.
        // LangTexts may be null here; the callers then keep their English texts.
        workbench_->SetLanguage(LangTexts.get());
        SetWindowTexts();
        OpenOrderTable();
        workbench_->CreateWorkingTable();
        SetCaption(workbench_->Title());
        LoadReorderPage();
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
        end_program();
    }
}

// Answers whether the table is open at the end. It checks that the table is available, tries to
// open it and, when that fails, checks again with the second flag set and tries once more. An
// unavailable table gives false without a message from here; an exception from the second attempt
// is shown.
bool TForm1::GuardedOpen(platform::data::Table& table) {
    shared::SetupContext& setup = services_.setup;
    bo::TableCreationContext context{services_.clock, services_.ui, workbench_->Dirs().current_dir};
    try {
        if (!bo::CheckTableAvailable(&table, false, setup.winprog, context)) return false;
        try {
            table.Open();
        } catch (const std::exception&) {
            // A busy table stays closed; otherwise the second failure reaches the user.
            if (!bo::CheckTableAvailable(&table, true, setup.winprog, context)) return false;
            table.Open();
        }
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
    return table.Active();
}

// Opens the tables through GuardedOpen and prepares the list page. If the orders table did not
// open, the optional features are cleared and the list stays unbound; the program goes on, and the
// commands that test TablePORDERS do nothing.
void TForm1::OpenOrderTable() {
    workbench_->OpenTables(services_.setup, services_.clock,
                           [this](platform::data::Table& table) { return GuardedOpen(table); });
    // The table belongs to the workbench; this is a borrowed pointer that FormDestroy clears
    // before the workbench closes its tables.
    TablePORDERS = workbench_->Table(WorkbenchTable::Orders);
    if (!TablePORDERS || !TablePORDERS->Active()) {
        workbench_->SetOptional({});
    } else {
        // Probes the open table by field name, so the features follow the fields this table really
        // has.
        workbench_->SetOptional(DetectOptionalFields(
            [this](std::string_view name) { return TablePORDERS->FindField(name) != nullptr; }));
        workbench_->LoadPickLists(services_.setup, services_.clock,
                                  [this](platform::data::Table& table) { return GuardedOpen(table); });
        workbench_->BindOrderDisplayTexts();
        OrderFieldRules& rules = workbench_->FieldRules();
        rules.Log = services_.log;
        rules.FocusGridColumn = [this](const std::string& field) { FocusGridColumn(field); };
        workbench_->Rows().OnClearSelection = [this] { DBGrid2->ClearSelectedRows(); };
        // Field titles and widths are set first, then the list with DataSourcePO, then the index
        // box, which BuildIndexList sets to the table's current index. The start view and the
        // position come last, when grid and boxes can follow the cursor.
        BindOrderFields();
        BuildOrderList();
        BuildIndexList();
        MMStoreOrders1Click(); // the start view
        workbench_->PositionOrderList();
    }
    // Runs in both cases. After a failed open the optional features were cleared, so these
    // controls end up disabled.
    TermsLine2->setEnabled(workbench_->Optional().VendTerms2);
    NoPrintCost->setEnabled(workbench_->Optional().NoPrntCost);
    NoPrintCost->setVisible(workbench_->Optional().NoPrntCost);
}

// Sets how the header fields are shown, before any grid or edit is bound to them. A field the
// table does not have is passed over, so an order table with fewer fields still works.
void TForm1::BindOrderFields() {
    const auto field = [this](const char* name) { return TablePORDERS->FindField(name); };
    workbench_->ApplyFieldTitles(*TablePORDERS, OrderFieldTitles());
    for (const char* name : {"STORE_", "STATUS"})
        if (auto* f = field(name)) f->SetAlignment(platform::data::Alignment::Left);
    if (auto* f = field("VENDOR")) f->SetDisplayWidth(15);
    if (auto* f = field("STORENAME")) f->SetDisplayWidth(27);
    for (const char* name : {"DATE", "DDATE"})
        if (auto* f = field(name)) f->SetEditMask(kDateEditMask);
}

// Creates DataSourcePO, sets the header table's event handlers and fills the list grid. The source
// made here is the one ApplyOrderScreenLayout later gives to the header controls, so list and
// order screen follow the same record.
void TForm1::BuildOrderList() {
    std::vector<ui::DBGrid::Column> columns;
    for (const std::string& name : workbench_->OrderListColumns()) {
        platform::data::Field* field = TablePORDERS->FindField(name);
        if (!field) continue;
        ui::DBGrid::Column column{field->FieldName()};
        // The TYPE column gets a title of its own from the language texts, is centred, and is five
        // wider than its field; a display width of 1 would give 6.
        if (name == "TYPE") {
            column.alignment = platform::data::Alignment::Center;
            column.width = field->DisplayWidth() + 5;
            if (LangTexts) column.title = platform::trim(LangTexts->OrderTypeLabelText());
        }
        columns.push_back(std::move(column));
    }
    DataSourcePO = std::make_unique<platform::data::DataSource>(TablePORDERS);
    // Called with a field when one value changed, and with nullptr for a change of the whole
    // record. DataSourcePODataChange uses the difference.
    DataSourcePO->OnDataChange = [this](platform::data::DataSource&, platform::data::Field* field) {
        DataSourcePODataChange(field);
    };
    // Every save of the header reports it to the order file; a delete reports it first.
    DataSourcePO->OnUpdateData = [this](platform::data::DataSource&) {
        workbench_->DataSourcePOUpdateData();
    };
    // These handlers hold this window, while the table belongs to the workbench. FormDestroy
    // closes the tables from the destructor's body, before the window's own members are gone.
    TablePORDERS->BeforeDelete = [this](platform::data::DataSet&) { workbench_->TablePOBeforeDelete(); };
    TablePORDERS->BeforePost = [](platform::data::DataSet& header) { orderdesk::TablePOBeforePost(header); };
    // Runs after each move of the cursor in the header table, whether the user or the code moved
    // it. Code that steps through orders therefore triggers this work for each row it visits.
    TablePORDERS->AfterScroll = [this](platform::data::DataSet&) {
        OrderLifecycle(*workbench_).TablePOAfterScroll();
    };
    DBGrid1->SetDataSource(DataSourcePO.get());
    DBGrid1->SetColumns(std::move(columns));
    // The VENDOR cells of alternate-currency vendors are drawn red.
    for (int i = 0; i < static_cast<int>(DBGrid1->Columns().size()); ++i)
        DBGrid1->setItemDelegateForColumn(
            i, platform::same_text(DBGrid1->Columns()[static_cast<std::size_t>(i)].field_name, "VENDOR")
                   ? VendorCellDelegate()
                   : nullptr);
}

// FormClose calls this on every return to the list, whether or not the order screen had taken
// these menus off, hence the test.
void TForm1::MergeMainMenu2() {
    if (MainMenu2Merged()) return;
    MainMenu1->addMenu(MainMenu2File);
    MainMenu1->addMenu(MainMenu2View);
}

void TForm1::UnmergeMainMenu2() {
    MainMenu1->removeAction(MainMenu2File->menuAction());
    MainMenu1->removeAction(MainMenu2View->menuAction());
}

bool TForm1::MainMenu2Merged() const {
    return MainMenu1->actions().contains(MainMenu2File->menuAction());
}

// Passes the window's activation on to the focused edit's OnEnter, as FormDeactivate does with
// OnExit. Switching to another window thus runs the same enter and exit work as moving between
// controls. Nothing happens when the active control is not an Edit or has no handler.
void TForm1::FormActivate() {
    if (auto* edit = dynamic_cast<ui::Edit*>(ActiveControl()); edit && edit->OnEnter) edit->OnEnter();
}

void TForm1::FormDeactivate() {
    if (auto* edit = dynamic_cast<ui::Edit*>(ActiveControl()); edit && edit->OnExit) edit->OnExit();
}

void TForm1::FormCloseQuery(bool& can_close) {
    can_close = !workbench_ || workbench_->CanClose();
    // Leaving the order screen saves a header being edited; a failed save keeps the screen.
    if (can_close && workbench_->Page() == WorkbenchPage::Viewing) can_close = SaveOrderHeader();
}

// True means the caller may go on: there was nothing to save, or the save succeeded. Post is
// called in the Edit and Insert states and runs the table's BeforePost handler. On failure the
// error is shown and false is returned. Commands call this before they move the cursor or read the
// order.
bool TForm1::SaveOrderHeader() {
    if (!TablePORDERS || !TablePORDERS->Active()) return true;
    const auto state = TablePORDERS->State();
    if (state != platform::data::DataSetState::Edit && state != platform::data::DataSetState::Insert)
        return true;
    try {
        TablePORDERS->Post();
        return true;
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
        return false;
    }
}

// One Close command serves two purposes. From the order screen or another page it returns to the
// list and cancels the closing with CloseAction::None; when the workbench answers End, the window
// hides. The workbench decides which, through the page it holds.
void TForm1::FormClose(ui::CloseAction& action) {
    if (!workbench_) return;
    // Read before Close(), since that call changes the workbench's page and the answer would be
    // lost.
    const bool leaving_order = workbench_->Page() == WorkbenchPage::Viewing;
    switch (workbench_->Close()) {
    case CloseOutcome::ToOpening:
    case CloseOutcome::ToList:
        if (leaving_order) {
            try {
                // An error while leaving the order is shown but does not keep the user on the
                // order screen; the return to the list below still takes place.
                OrderLifecycle(*workbench_).LeaveOrder();
            } catch (const std::exception& error) {
                services_.ui.error(kOrderTitle, error.what());
            }
        }
        PageControl3->setCurrentWidget(Opening);
        UnmergeMainMenu3();
        MergeMainMenu2();
        SetCaption(workbench_->Title());
        action = ui::CloseAction::None;
        return;
    case CloseOutcome::End:
        action = ui::CloseAction::Hide;
        return;
    }
}

// Releases things in order of dependence: grids and controls let go of their sources, then the
// sources are freed, then the tables are closed and the workbench goes. The pointers are tested
// because FormCreate may have stopped before making some of these objects.
void TForm1::FormDestroy() {
    if (DBGrid1) DBGrid1->SetDataSource(nullptr);
    if (DBGrid2) DBGrid2->SetDataSource(nullptr);
    if (DBGrid3) DBGrid3->SetDataSource(nullptr);
    DataSourcePDetStored.reset();
    prod_list_.reset();
    style_list_.reset();
    for (auto& [field, control] : HeaderControls)
        control->SetDataSource(nullptr);
    for (QWidget* memo : NoteEdits)
        if (auto* edit = dynamic_cast<ui::DataControl*>(memo)) edit->SetDataSource(nullptr);
    if (dbchkbxSendUpdate) dbchkbxSendUpdate->SetDataSource(nullptr);
    // Freed while Edit1 and Edit4, which it was attached to, are still alive.
    comm_obj_.reset();
    // The data sources point to tables of the workbench, so they have to go before CloseTables.
    DataSourcePDet.reset();
    DataSourcePO.reset();
    TablePORDERS = nullptr;
    if (workbench_) workbench_->CloseTables();
    workbench_.reset();
    // Goes after the workbench, which was given a plain pointer to it by SetLanguage.
    LangTexts.reset();
}

// Goes through the form's Close, so FormCloseQuery can save or refuse and FormClose decides
// between returning to the list and ending the program.
void TForm1::MMClose1Click() {
    Close();
}

void TForm1::not_available(const char* command) {
    services_.ui.information(command, kNotAvailable);
}

namespace {

// A modal box of captioned buttons, each closing it with its result; run through the UI
// service (tests answer it like a box).
int RunButtonBox(ui::UiService& service, QWidget* parent, const char* name, const std::string& caption,
                 const std::string& text, const std::vector<std::pair<std::string, int>>& buttons,
                 int default_result = -1) {
    QDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setWindowTitle(q(caption));
    auto* rows = new QVBoxLayout(&dialog);
    auto* label = new QLabel(q(text), &dialog);
    label->setObjectName("Message");
    rows->addWidget(label);
    auto* row = new QHBoxLayout;
    for (const auto& [button_caption, result] : buttons) {
        auto* button = new QPushButton(q(button_caption), &dialog);
        button->setObjectName(q(button_caption));
        // done() closes the dialog with the button's number, which run_modal then answers. The
        // number is copied into the lambda, since the loop variable is gone when the button is
        // pressed.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, r = result] { dialog.done(r); });
        row->addWidget(button);
        if (result == default_result) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    rows->addLayout(row);
    return static_cast<int>(service.run_modal(dialog));
}

// Custom, and a value outside the list, take the program's title instead of a word for the kind of
// message.
const char* DialogCaption(ui::DialogType type) {
    switch (type) {
    case ui::DialogType::Warning:
        return "Warning";
    case ui::DialogType::Error:
        return "Error";
    case ui::DialogType::Information:
        return "Information";
    case ui::DialogType::Confirmation:
        return "Confirm";
    case ui::DialogType::Custom:
        break;
    }
    return kOrderTitle;
}

} // namespace

int TForm1::ShowMessageDlg(const std::string& text, ui::DialogType type, int help_context, ui::Buttons buttons) {
    return AskWithDefault(text, type, buttons, ui::ModalResult::None, help_context);
}

// Builds the box from a set of buttons. Yes and No take their captions from the setup's Bool_Lang,
// entry 1 for yes and 0 for no; the others named here go through the language texts, and the rest
// use their built-in name. An empty translation falls back to English. The last parameter, the
// help context, is not used. It also works before a workbench exists.
int TForm1::AskWithDefault(const std::string& text, ui::DialogType type, ui::Buttons buttons,
                           ui::ModalResult default_button, int) {
    const WindowTexts* texts = workbench_ ? &workbench_->Texts() : nullptr;
    const auto screen = [&](const char* english) {
        if (!texts) return std::string(english);
        const std::string t = texts->LanguageText(english);
        return t.empty() ? std::string(english) : t;
    };
    std::vector<std::pair<std::string, int>> list;
    for (ui::ModalResult button : buttons.list()) {
        std::string caption;
        switch (button) {
        case ui::ModalResult::OK:
            caption = screen("Ok");
            break;
        case ui::ModalResult::Cancel:
            caption = screen("Cancel");
            break;
        case ui::ModalResult::Abort:
            caption = screen("Abort");
            break;
        case ui::ModalResult::Ignore:
            caption = screen("Ignore");
            break;
        case ui::ModalResult::Yes:
            caption = services_.setup.Bool_Lang[1].empty() ? "Yes" : services_.setup.Bool_Lang[1];
            break;
        case ui::ModalResult::No:
            caption = services_.setup.Bool_Lang[0].empty() ? "No" : services_.setup.Bool_Lang[0];
            break;
        default:
            caption = ui::to_string(button);
            break;
        }
        list.emplace_back(caption, static_cast<int>(button));
    }
    return RunButtonBox(services_.ui, this, "MessageDlg", DialogCaption(type), text, list,
                        default_button == ui::ModalResult::None ? -1 : static_cast<int>(default_button));
}

// Gives one state to every push button below this window, whatever page it is on, and remembers
// nothing of the states before. With cursor set, the wait cursor is switched on when disabling and
// off when enabling.
void TForm1::EnableButtons(bool enable, bool cursor) {
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(enable);
    if (cursor) SetHourglass(!enable);
}

// Calls come in pairs, true then false, because SetHourglass stacks cursors. SetBusy also makes
// event() ignore refresh messages for that time. The small text window is created at first use and
// then hidden and shown again.
void TForm1::ShowBusy(bool busy, const std::string& text) {
    EnableButtons(!busy, false);
    if (workbench_) workbench_->SetBusy(busy);
    SetHourglass(busy);
    if (busy) {
        if (!busy_window_) {
            busy_window_ = new QWidget(this, Qt::Tool);
            busy_window_->setObjectName("BusyWindow");
            auto* rows = new QVBoxLayout(busy_window_);
            auto* label = new QLabel(busy_window_);
            label->setObjectName("BusyText");
            rows->addWidget(label);
        }
        busy_window_->findChild<QLabel*>("BusyText")->setText(q(text));
        busy_window_->show();
    } else if (busy_window_) {
        busy_window_->hide();
    }
}

// Answers 1 for Add, 2 for Replace and 3 for Cancel or any other result.
int TForm1::AskAddReplace() {
    // Yes and No stand for "Add" and "Replace", so closing the box (Cancel) reads as "Cancel".
    const int answer = RunButtonBox(services_.ui, this, "AskAddReplace", "Warning", kPluExists,
                                    {{"Add", static_cast<int>(ui::ModalResult::Yes)},
                                     {"Replace", static_cast<int>(ui::ModalResult::No)},
                                     {"Cancel", static_cast<int>(ui::ModalResult::Cancel)}});
    if (answer == static_cast<int>(ui::ModalResult::Yes)) return 1;
    if (answer == static_cast<int>(ui::ModalResult::No)) return 2;
    return 3;
}

double TForm1::QtySoldOf(const std::string& code) {
    // The qualified name is needed because this method hides the free function of the same name.
    // Without a workbench the quantity counts as 0.
    return workbench_ ? orderdesk::QtySoldOf(workbench_->SalesQuery(), code) : 0;
}

bool TForm1::ItemOnCustomerOrder(const std::string& code) {
    return workbench_ && workbench_->ItemOnCustomerOrder(code);
}

// Asks for the number and, when wanted, vendor and store of a new order; nullopt means the user
// did not confirm. NewOrder sets confirm_vendor_box_ and confirm_multi_store_ beforehand to choose
// the boxes. Whether the number can be used is not checked here but in NewOrder's loop, which
// calls this again with the last entries.
std::optional<TForm1::ConfirmedOrder> TForm1::ConfirmNewOrder(const std::string& number,
                                                              const std::string& vendor, long store) {
    const WindowTexts& texts = workbench_->Texts();
    const auto screen = [&](const char* english) {
        const std::string t = texts.LanguageText(english);
        return t.empty() ? std::string(english) : t;
    };
    QDialog dialog(this);
    dialog.setObjectName("ConfirmNewOrder");
    dialog.setWindowTitle(q(texts.Text(kConfirmPoCaption)));
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(new QLabel("P/O #", &dialog), 0, 0);
    auto* edit = new ui::Edit(&dialog, "edPONum");
    const platform::data::Field* invoice = TablePORDERS ? TablePORDERS->FindField("INVOICE_") : nullptr;
    if (invoice && invoice->DisplayWidth() > 0) edit->setMaxLength(invoice->DisplayWidth());
    edit->SetText(number);
    grid->addWidget(edit, 0, 1);
    QComboBox* vendors = nullptr;
    if (confirm_vendor_box_) {
        grid->addWidget(new QLabel("VENDOR", &dialog), 1, 0);
        vendors = new QComboBox(&dialog);
        vendors->setObjectName("cbVendor");
        // The empty first entry stands for no vendor. It is also the one selected when the
        // proposed code is not in the list, because findData then answers -1.
        vendors->addItem(QString());
        for (const PickEntry& entry : workbench_->VendorList())
            vendors->addItem(q(entry.text), q(CodePart(entry.text)));
        const int at = vendors->findData(q(platform::trim(vendor)));
        vendors->setCurrentIndex(at < 0 ? 0 : at);
        grid->addWidget(vendors, 1, 1);
    }
    QComboBox* stores = nullptr;
    // The store can be chosen only by a head office, and not for a multi-store order, which is not
    // made for one chosen store.
    if (workbench_->Dirs().head_office && !confirm_multi_store_) {
        grid->addWidget(new QLabel("STORE#", &dialog), 2, 0);
        stores = new QComboBox(&dialog);
        stores->setObjectName("cbStore");
        for (const PickEntry& entry : workbench_->StoreList()) {
            const auto* details = std::get_if<StoreEntry>(&entry.object);
            long n = 0;
            try {
                // stol reads the number at the start of the text, so "2 - Demo North" gives 2. An
                // entry without a leading number is skipped, as is one whose number is zero or
                // negative.
                n = std::stol(entry.text);
            } catch (const std::exception&) {
                continue;
            }
            if (n <= 0) continue;
            stores->addItem(q(details ? details->display : entry.text), static_cast<qlonglong>(n));
        }
        // Looked up with the same integer type the items were stored with, so that the values
        // compare as equal. A store not in the list selects the first entry.
        const int at = stores->findData(static_cast<qlonglong>(store));
        stores->setCurrentIndex(at < 0 ? 0 : at);
        grid->addWidget(stores, 2, 1);
    }
    auto* ok = new QPushButton(q(screen("Ok")), &dialog);
    ok->setObjectName("OKBtn");
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    grid->addWidget(ok, 3, 1);
    if (services_.ui.run_modal(dialog) != ui::ModalResult::OK) return std::nullopt;
    // Starts from the values passed in, so a box that was not shown leaves its value as it was.
    ConfirmedOrder confirmed{edit->Text(), vendor, store};
    if (vendors) confirmed.vendor = CodePart(vendors->currentText().toStdString());
    if (stores) {
        try {
            // The number is taken from the shown text again. An empty list, or a text without a
            // number, falls back to the workbench's own store.
            confirmed.store = std::stol(CodePart(stores->currentText().toStdString()));
        } catch (const std::exception&) {
            confirmed.store = workbench_->StoreNumber();
        }
    }
    return confirmed;
}

void TForm1::MMNewOrder1Click() {
    NewOrder(false, false, true);
}

void TForm1::CreateMultiStorePOClick() {
    NewOrder(false, true, true);
}

// Creates an order header and opens it; true means the order was made. from_generate keeps the
// ItemList the caller has filled, otherwise the list is cleared. multi_store is written into the
// header and leaves out the store box; vendor_box shows the vendor box. False covers refusals as
// well as a cancelled dialog.
bool TForm1::NewOrder(bool from_generate, bool multi_store, bool vendor_box) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active()) return false;
    if (from_generate && workbench_->Page() == WorkbenchPage::AutoGenerate && store_orders_by_vendor_) {
        // The store-orders-by-vendor run takes the command over.
        return CreateStoreOrdersByVendor();
    }
    // The header being edited must be saved before Append moves the table to a new record. If that
    // fails, no order is started.
    if (!SaveOrderHeader()) return false;
    if (!from_generate) ItemList.clear();
    const WindowTexts& texts = workbench_->Texts();
    long store = workbench_->StoreNumber();
    // The program's own store has to be in the stores list. An entry's number is the text before "
    // - ", so "2 - Demo North" is compared as "2"; without the separator find answers npos and the
    // whole text is compared.
    const bool own_store_listed = std::any_of(
        workbench_->StoreList().begin(), workbench_->StoreList().end(), [store](const PickEntry& entry) {
            return platform::trim(std::string_view(entry.text).substr(0, entry.text.find(" - "))) ==
                   std::to_string(store);
        });
    if (!own_store_listed) {
        services_.ui.message_dlg(texts.Text(kInvalidWareHouse), ui::DialogType::Error, ui::buttons::OK);
        return false;
    }
    OrderLifecycle lifecycle(*workbench_);
    const std::string proposed = lifecycle.ProposeNumber();
    if (proposed.empty()) {
        services_.ui.message_dlg(texts.Text(kCodeInvalid), ui::DialogType::Error, ui::buttons::OK);
        return false;
    }
    // Numbers are cut to the display width of PONUM. If the field is missing or has no width, npos
    // makes substr keep the whole number.
    const platform::data::Field* ponum = TablePORDERS->FindField("PONUM");
    const std::size_t width = ponum && ponum->DisplayWidth() > 0
                                  ? static_cast<std::size_t>(ponum->DisplayWidth())
                                  : std::string::npos;
    // The vendor proposed in the dialog is worked out from the item list and from whether the
    // reorder page is showing.
    DefaultVendorInputs vendor_inputs;
    vendor_inputs.reorder_page_shown = workbench_->Page() == WorkbenchPage::AutoGenerate;
    vendor_inputs.item_list = ItemList;
    std::string number = proposed;
    std::string vendor = DefaultVendor(vendor_inputs);
    confirm_vendor_box_ = vendor_box;
    confirm_multi_store_ = multi_store;
    // Repeats until the number is taken or the user gives up. Number, vendor and, for a head
    // office, store keep what was entered, so the dialog comes back with it after a number that
    // exists, is invalid or failed to save.
    for (;;) {
        const std::optional<ConfirmedOrder> confirmed = ConfirmNewOrder(number, vendor, store);
        if (!confirmed) return false;
        // Trimmed first and cut second, so spaces in front do not use up the width: with a width
        // of 8, " 1234567890" becomes "12345678".
        number = platform::trim(confirmed->number).substr(0, width);
        vendor = confirmed->vendor;
        if (workbench_->Dirs().head_office) store = confirmed->store;
        OrderLifecycle::TakeResult result = OrderLifecycle::TakeResult::Invalid;
        try {
            // The header is appended and posted inside the callback, so TakeNumber controls
            // whether and when the record is written for this number. The lambda works on the
            // loop's current number, vendor and store.
            result = lifecycle.TakeNumber(number, [&] {
                TablePORDERS->Append();
                OrderLifecycle::NewHeader header{number,     vendor, store, user_, services_.clock.now(),
                                                 multi_store};
                lifecycle.SetNewHeaderDefaults(header);
                TablePORDERS->Post();
            });
        } catch (const std::exception& error) {
            // An append that failed halfway is dropped, so the next round begins with the table in
            // Browse state.
            if (TablePORDERS->State() != platform::data::DataSetState::Browse) TablePORDERS->Cancel();
            services_.ui.message_dlg(std::string("except: ") + error.what(), ui::DialogType::Error,
                                     ui::buttons::OK);
            continue;
        }
        if (result == OrderLifecycle::TakeResult::Taken) break;
        services_.ui.message_dlg(
            texts.Text(result == OrderLifecycle::TakeResult::Exists ? kPoNumberExists : kCodeInvalid),
            ui::DialogType::Error, ui::buttons::OK);
    }
    // Makes the new order the current record, because MMOrderDetails1Click opens whatever is
    // current. ExpectNewHeader tells the workbench beforehand that the order being opened is new.
    TablePORDERS->FindKey({platform::data::FieldValue{number}});
    workbench_->ExpectNewHeader();
    MMOrderDetails1Click();
    return true;
}

// Copies the current order: remembers its header, collects its lines in ItemList, lets NewOrder
// create and open the new order, and then writes the remembered header values into it. The user
// still confirms number and vendor on the way.
void TForm1::MMCopyOrder1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (!SaveOrderHeader()) return;
    const auto busy = MarkBusy();
    // Taken before NewOrder, which moves the cursor to the new record; afterwards the source
    // order's values could no longer be read from the table.
    const CopiedHeader copied = RememberHeader(*TablePORDERS);
    ItemList.clear();
    // The list is built while the source order is still current. NewOrder is then called with
    // from_generate set, so that it does not clear the list.
    if (workbench_->ScreenHooks().BuildItemList) workbench_->ScreenHooks().BuildItemList(-1);
    if (!NewOrder(true, false, true)) return;
    try {
        TablePORDERS->Edit();
        ApplyCopiedHeader(*TablePORDERS, copied, true, true);
        TablePORDERS->Post();
    } catch (const std::exception& error) {
        if (TablePORDERS->State() != platform::data::DataSetState::Browse) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
    // NewOrder has opened the order already, but before the copied header was written; opening it
    // again brings those values to the screen.
    MMOrderDetails1Click();
}

// The order screen's version of the copy, for back orders and clones. It follows the same steps as
// MMCopyOrder1Click, but shows no vendor box, builds the item list with mode 2 for a back order
// and -1 for a clone, and puts a text naming the source order into STORENAME.
void TForm1::Button9Click(bool back_order) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    // The guard object is created first and destroyed last, so it covers every return below.
    const ButtonsOff buttons_off(*this, false);
    if (!SaveOrderHeader()) return;
    const auto busy = MarkBusy();
    const CopiedHeader copied = RememberHeader(*TablePORDERS);
    const std::string description = (back_order ? kBackOrderFor : kCopyOfOrder) + copied.ponum;
    ItemList.clear();
    if (workbench_->ScreenHooks().BuildItemList) workbench_->ScreenHooks().BuildItemList(back_order ? 2 : -1);
    if (!NewOrder(true, false, false)) return;
    try {
        TablePORDERS->Edit();
        CopiedHeader with_description = copied;
        with_description.storename = description;
        ApplyCopiedHeader(*TablePORDERS, with_description, false, true);
        TablePORDERS->Post();
    } catch (const std::exception& error) {
        if (TablePORDERS->State() != platform::data::DataSetState::Browse) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
    MMOrderDetails1Click();
}

namespace {
// Marks the keys the line grid is handling, so an insert the grid starts can be told from the
// window's own line writes.
class GridKeyWatch : public QObject {
public:
    GridKeyWatch(QObject* parent, bool& pressed) : QObject(parent), pressed_(pressed) {}
    // A key press sets the flag and the release clears it, so it is true while the grid acts on
    // the key. Returning false lets the event go on to the grid; the filter only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) pressed_ = true;
        if (event->type() == QEvent::KeyRelease) pressed_ = false;
        return false;
    }

private:
    // Refers to the window's grid_key_, which the working table's AfterInsert handler also reads
    // and clears.
    bool& pressed_;
};
} // namespace

void TForm1::BindWorkingEvents(platform::data::Table& working) {
    // A line cannot be inserted in the grid (lines come from the item entry and the lists):
    // an insert the grid's keys start is cancelled at once.
    DBGrid2->installEventFilter(new GridKeyWatch(DBGrid2, grid_key_));
    // When the flag is not set, the window itself is adding a line and the insert stands. For a
    // grid insert the flag is cleared first, so that one key press cancels one insert.
    working.AfterInsert = [this](platform::data::DataSet& rows) {
        if (!grid_key_) return;
        grid_key_ = false;
        rows.Cancel();
    };
    working.BeforeDelete = [this](platform::data::DataSet&) { TablePWDetBeforeDelete(); };
}

// Called before the working row disappears, while its values can still identify the saved order
// line. Deleting a row of the working table thereby deletes the order's line with it.
void TForm1::TablePWDetBeforeDelete() {
    OrderLifecycle(*workbench_).DeleteOrderLineOfWorkingLine();
}

// Deletes the current line after a question. The code is read beforehand, because both the
// question and a possible error message name it after the row may have changed. The saved line
// goes through the table's BeforeDelete handler, not from here.
void TForm1::Button5Click() {
    if (!workbench_) return;
    platform::data::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (!working || !working->Active() || working->IsEmpty()) return;
    const ButtonsOff buttons_off(*this, false);
    const std::string code = platform::trim(working->FieldByName("CODE").AsString());
    const std::string question = workbench_->Texts().Text(kDeleteRecord) + ": " + code + "?";
    if (services_.ui.message_dlg(question, ui::DialogType::Confirmation, ui::buttons::OKCancel) !=
        ui::ModalResult::OK)
        return;
    try {
        if (IsMultiStoreOrder(workbench_->Dirs().head_office, *TablePORDERS)) working->Edit();
        working->Delete();
    } catch (const std::exception& error) {
        if (working->State() != platform::data::DataSetState::Browse) working->Cancel();
        services_.ui.error(kOrderTitle, kUnableToDelete + code + "  " + error.what());
    }
}

// Closes the order after its invoice details are confirmed. The steps are: save the header, ask
// for the invoice, lift the list's filter, close through OrderLifecycle, and ask for a refresh.
// Each failure or cancel stops the rest.
void TForm1::DMCloseOrder1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    EnableButtons(false, false);
    // While this is set, event() ignores refresh messages, so a modal dialog's event loop cannot
    // reopen the order in the middle of the close.
    closing_ = true;
    // Resets the flag and enables the buttons from its destructor, so that each of the returns
    // below does so. PostRefresh only queues its message, which is handled after this has run and
    // is therefore not ignored.
    struct Finish {
        TForm1* form;
        ~Finish() {
            form->closing_ = false;
            form->EnableButtons(true, false);
        }
    } finish{this};
    if (!SaveOrderHeader()) return;
    // A plain object serves as sender to carry the answer: Button8Click sets Tag to 1 at the start
    // and to 0 when the dialog is confirmed. Since it is not a button, the dialog takes its title
    // from the menu's close entry.
    QObject tag;
    tag.setProperty("Tag", 0);
    Button8Click(&tag);
    if (tag.property("Tag").toInt() != 0) return; // the invoice dialog was cancelled
    try {
        // Unless all orders are shown, the list's filter goes so the closed order stays current.
        const QAction* all = ViewEntry(OrderView::All);
        // An order that becomes closed may no longer pass the filter, and the cursor would then
        // move to another order. The number is read before the filter is lifted and searched for
        // afterwards, as lifting it can move the cursor as well.
        if (!(all && all->isChecked()) && TablePORDERS->Filtered()) {
            const std::string ponum = TablePORDERS->FieldByName("PONUM").AsString();
            TablePORDERS->SetFiltered(false);
            TablePORDERS->FindKey({platform::data::FieldValue{platform::trim(ponum)}});
        }
        OrderLifecycle(*workbench_).CloseCurrentOrder();
    } catch (const std::exception& error) {
        if (TablePORDERS->State() != platform::data::DataSetState::Browse) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    PostRefresh();
}

// Queues the message instead of handling it at once, so the calling command finishes first. Qt
// takes ownership of the posted event and deletes it.
void TForm1::PostRefresh() {
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(QEvent::User + kRefreshMessage)));
}

// Handles the refresh message by opening the order again, which rereads it for the screen. A
// refresh that comes at a wrong moment is dropped, not kept for later, and counts as handled
// either way. Other events go to the base class.
bool TForm1::event(QEvent* e) {
    if (e->type() == static_cast<QEvent::Type>(QEvent::User + kRefreshMessage)) {
        // Nothing while a long command runs or a copy or close is under way.
        if (workbench_ && !workbench_->Busy() && !closing_) {
            ++refresh_count_;
            if (workbench_->Page() == WorkbenchPage::Viewing) MMOrderDetails1Click();
        }
        return true;
    }
    return ui::Form::event(e);
}

// Saves the header first and then the working and saved lines. A header that cannot be saved stops
// the rest, its error having been shown already. Post is called for tables in the Edit or Insert
// state, so with nothing changed this does nothing.
void TForm1::DMSave1Click() {
    if (!workbench_) return;
    try {
        if (!SaveOrderHeader()) return;
        for (WorkbenchTable which : {WorkbenchTable::Working, WorkbenchTable::SavedLines}) {
            platform::data::Table* table = workbench_->Table(which);
            if (table && table->Active() &&
                (table->State() == platform::data::DataSetState::Edit ||
                 table->State() == platform::data::DataSetState::Insert))
                table->Post();
        }
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

void TForm1::DMOpeningScreen1Click() {
    DMSave1Click();
    FreeExportWriter();
    // Leads through FormCloseQuery, which tries once more to save a header still in edit, and
    // FormClose, which returns to the list. The header table stays open, so the order just left
    // can be examined below.
    Close();
    // A closed order shows the list's "View All" box checked (the box alone, the view stays).
    const QAction* all = ViewEntry(OrderView::All);
    if (TablePORDERS && TablePORDERS->Active() && !TablePORDERS->IsEmpty() && !(all && all->isChecked()) &&
        TablePORDERS->FieldByName("STATUS").AsInteger() == 2)
        CheckBox1->setChecked(true);
}

// Splits a multi-store order into orders for the single stores and reports the result for each
// one. Any other kind of order is left alone. The order screen is left first, which saves what was
// being edited there before the split reads it.
void TForm1::bbtnCreateAllPOClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (!IsMultiStoreOrder(workbench_->Dirs().head_office, *TablePORDERS)) return;
    if (workbench_->Page() == WorkbenchPage::Viewing) DMOpeningScreen1Click();
    // The whole window is disabled while the split runs, and enabled again both in the catch block
    // and after success.
    setEnabled(false);
    std::vector<OrderLifecycle::StoreSplit> outcome;
    try {
        OrderLifecycle(*workbench_).SplitMultiStoreOrder(services_.clock.now(), &outcome);
    } catch (const std::exception& error) {
        setEnabled(true);
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    setEnabled(true);
    // What became of each store: its new order, or why it has none.
    // The store as the stores list shows it ("2 - Demo North").
    const auto store_text = [this](long store) {
        // Prefers the display text of the store's list entry, then the entry's own text, and falls
        // back to the bare number when the store is not in the list.
        for (const PickEntry& entry : workbench_->StoreList())
            if (const auto number = StoreNumberOfEntry(entry.text); number && *number == store) {
                const auto* details = std::get_if<StoreEntry>(&entry.object);
                return platform::trim(details && !details->display.empty() ? details->display : entry.text);
            }
        return std::to_string(store);
    };
    std::string made, not_made;
    // Sorts the results into two texts, one line for each store, with "\r" as the line break in
    // front. A store that got order 1042 adds "\rStore 2 - Demo North: 1042" to the first text.
    for (const OrderLifecycle::StoreSplit& split : outcome) {
        const std::string store = "Store " + store_text(split.store);
        switch (split.why) {
        case OrderLifecycle::StoreSplit::Why::Made: made += "\r" + store + ": " + split.ponum; break;
        case OrderLifecycle::StoreSplit::Why::NoQuantity:
            not_made += "\r" + store + ": no quantity on this order";
            break;
        case OrderLifecycle::StoreSplit::Why::NoFreeNumber:
            not_made += "\r" + store + ": no free order number";
            break;
        }
    }
    if (outcome.empty()) not_made = "\rThe stores table has no store to order for";
    // With no order made, a warning gives the reasons alone. Otherwise the new orders come first,
    // and the stores without one follow after an empty line.
    if (made.empty()) {
        services_.ui.warning(kOrderTitle, "No store order was created:" + not_made);
        return;
    }
    std::string text = "Store orders created:" + made;
    if (!not_made.empty()) text += "\r\rNo order:" + not_made;
    services_.ui.information(kOrderTitle, text);
}

// Lets OrderLifecycle compress the order's lines while the progress row shows how far it is.
// Buttons and window are disabled for that time; the lines after the catch block undo this whether
// or not the run failed.
void TForm1::bbtnCompressPoClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    platform::data::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (!working || !working->Active()) return;
    EnableButtons(false, false);
    setEnabled(false);
    const std::string text = LangTexts ? platform::trim(LangTexts->CompressText()) : std::string();
    LabelProgress->setText(q(text.empty() ? "Compress" : text));
    PanelProgress->show();
    // A range of 0 to 0 makes Qt show a busy bar without a percentage. It stays so until the first
    // step reports a total: with 40 lines the range then becomes 0 to 40.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    const auto step = [this](int checked, int total) {
        if (ProgressBar1->maximum() != total) ProgressBar1->setRange(0, std::max(total, 1));
        ProgressBar1->setValue(checked);
        // Paints at once, because the run does not return to the event loop, where an ordinary
        // update would wait.
        ProgressBar1->repaint();
    };
    try {
        OrderLifecycle(*workbench_)
            .CompressLines(IsMultiStoreOrder(workbench_->Dirs().head_office, *TablePORDERS), step);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
    PanelProgress->hide();
    setEnabled(true);
    EnableButtons(true, false);
}

// The heading line of a copied item list. DBGrid2PopupMenuCopyToClpbrdClick compares it exactly to
// recognise its own kind of list on the clipboard. The vendor column is added under the same
// condition as item_line's last value: the order has a vendor.
std::string TForm1::ItemListColumnLine() {
    std::string line = "{CODE}\t{UNITS}\t{QTY}\t{DESC}";
    if (TablePORDERS && TablePORDERS->Active() && !TablePORDERS->IsEmpty() &&
        !platform::trim(TablePORDERS->FieldByName("VENDOR").AsString()).empty())
        line += "\t{VENDOR}";
    return line;
}

namespace {
// Drops the carriage return that getline leaves from a Windows line end, and skips empty lines:
// "A\r\n\r\nB" gives {"A", "B"}.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}
// Ends every line with a line break, the last one too. split_lines reads the result back to the
// same list.
std::string join_list(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}
// One item list line: code, units per case, quantity (three decimals), description and the
// vendor when the order has one.
std::string item_line(platform::data::DataSet& line, double quantity, const std::string& vendor) {
    // A missing field gives an empty text, so the columns after it keep their places.
    const auto text = [&](const char* name) {
        const platform::data::Field* f = line.FindField(name);
        return f ? platform::trim(f->AsString()) : std::string();
    };
    std::ostringstream qty;
    // Rounds to thousandths before writing: 2.34567 becomes 2346 / 1000 = 2.346, and a whole
    // quantity such as 12 is written without decimals.
    qty << std::round(quantity * 1000.0) / 1000.0;
    std::string result = text("CODE") + "\t" + text("O_UNITS") + "\t" + qty.str() + "\t" + text("DESC");
    if (!vendor.empty()) result += "\t" + vendor;
    return result;
}
} // namespace

// Puts the current order's lines on the clipboard as an item list, replacing what was there. The
// lines come from the saved-lines table, walked from first to last and compared by order number,
// since no working table needs to be loaded for an order in the list.
void TForm1::DBGrid1PopupMenuCopytoClbrdClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (!SaveOrderHeader()) return;
    // The header's values are taken once before the walk. POSTED_ is looked up because a table may
    // not have it; without it the order counts as not posted.
    const std::string ponum = platform::trim(TablePORDERS->FieldByName("PONUM").AsString());
    const std::string vendor = platform::trim(TablePORDERS->FieldByName("VENDOR").AsString());
    const int status = static_cast<int>(TablePORDERS->FieldByName("STATUS").AsInteger());
    const platform::data::Field* posted_field = TablePORDERS->FindField("POSTED_");
    const bool posted = posted_field && posted_field->AsBoolean();
    std::vector<std::string> list{ItemListColumnLine()};
    platform::data::Table& lines = *workbench_->Table(WorkbenchTable::SavedLines);
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (platform::trim(lines.FieldByName("PONUM").AsString()) != ponum) continue;
        // The quantity copied is not simply the one ordered: it depends on status, posting, and
        // the received and unposted quantities of the line.
        const double quantity =
            CloneQuantity(status, posted, lines.FieldByName("ORDERED").AsFloat(),
                          lines.FieldByName("RECEIVED").AsFloat(), lines.FieldByName("UNP_RCPT").AsFloat());
        list.push_back(item_line(lines, quantity, vendor));
    }
    QGuiApplication::clipboard()->setText(q(join_list(list)));
    ItemList.clear();
}

// Adds the current line to an item list already on the clipboard, so several lines can be
// collected one after the other. For a style row, the order's lines of that style are added
// instead of the row itself.
void TForm1::DBGrid2PopupMenuCopyToClpbrdClick() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    platform::data::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (!working || !working->Active() || working->IsEmpty()) return;
    const std::string column_line = ItemListColumnLine();
    std::vector<std::string> list = split_lines(QGuiApplication::clipboard()->text().toStdString());
    // The clipboard is continued only if its first line equals this order's heading and every line
    // contains a tab. The heading depends on the vendor column, so lines of an order with a vendor
    // do not mix with a list without one. Otherwise a new list starts with the heading alone.
    const bool usable = !list.empty() && list.front() == column_line &&
                        std::all_of(list.begin(), list.end(), [](const std::string& line) {
                            return line.find('\t') != std::string::npos;
                        });
    if (!usable) list = {column_line};
    const std::string vendor = platform::trim(TablePORDERS->FieldByName("VENDOR").AsString());
    const std::string code = platform::trim(working->FieldByName("CODE").AsString());
    const platform::data::Field* kind = working->FindField("LINETYPE_");
    if (kind && kind->AsInteger() == static_cast<int>(WorkingRowKind::Style)) {
        // A style row stands for every order line of that style.
        const std::string ponum = platform::trim(TablePORDERS->FieldByName("PONUM").AsString());
        platform::data::Table& lines = *workbench_->Table(WorkbenchTable::SavedLines);
        // Goes through the whole table and picks by order number and style, because on a style row
        // CODE holds the style and not a product.
        for (lines.First(); !lines.Eof(); lines.Next())
            if (platform::trim(lines.FieldByName("PONUM").AsString()) == ponum &&
                platform::trim(lines.FieldByName("STYLE_").AsString()) == code)
                list.push_back(item_line(lines, lines.FieldByName("ORDERED").AsFloat(), vendor));
    } else {
        list.push_back(item_line(*working, working->FieldByName("ORDERED").AsFloat(), vendor));
    }
    QGuiApplication::clipboard()->setText(q(join_list(list)));
}

void TForm1::mnuPrintScreenClick() {
    // The printer of the reporting context comes first, then the one given with the services. With
    // neither, the user is told the command is not available.
    platform::report::TPrinter* printer = services_.reporting && services_.reporting->printer
                                              ? services_.reporting->printer
                                              : services_.printer;
    if (!printer) {
        not_available("Print Screen");
        return;
    }
    try {
        // The window's picture is taken before the printer is opened, so that nothing the printer
        // shows can be part of it.
        const QPixmap image = grab();
        std::unique_ptr<QPrinter> page = printer->open();
        QPainter painter;
        if (!painter.begin(page.get())) throw std::runtime_error("the printer could not be started");
        const QRect area = painter.viewport();
        // Fits the picture to the page without distorting it. A window of 800 x 560 on an area of
        // 1600 x 2000 may grow by 2 in width and about 3.5 in height; the smaller factor wins and
        // gives 1600 x 1120.
        const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        // The viewport is the target area on the page and the window the picture's own pixels, so
        // the painter does the scaling and the pixmap is drawn at 0, 0 unchanged.
        painter.setViewport(area.x(), area.y(), size.width(), size.height());
        painter.setWindow(image.rect());
        painter.drawPixmap(0, 0, image);
        painter.end();
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

void TForm1::Button2Click() {
    GenerateFromReorderPage();
}

// Deletes the current order after a question. An order that is no longer open is refused with a
// message before anything is asked. The deletion itself is left to OrderLifecycle.
void TForm1::MMDeleteOrder1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    const WindowTexts& texts = workbench_->Texts();
    OrderLifecycle lifecycle(*workbench_);
    if (!lifecycle.CurrentOrderOpen()) {
        services_.ui.message_dlg(texts.Text(kOrderHasBeenPosted), ui::DialogType::Error, ui::buttons::OK);
        return;
    }
    const std::string question = texts.Text(kDeleteOrderNum) + ": " +
                                 platform::trim(TablePORDERS->FieldByName("PONUM").AsString()) + "?";
    if (services_.ui.message_dlg(question, ui::DialogType::Confirmation, ui::buttons::OKCancel) !=
        ui::ModalResult::OK)
        return;
    try {
        lifecycle.DeleteCurrentOrder();
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

namespace {
constexpr const char* kSortByProductCode = "Sort by Product Code";
constexpr const char* kSortByOriginalOrder = "Sort by Original Order";

// The line grid's rows in another index order, from the first row; false when the index
// cannot be used.
bool SortLines(platform::data::Table* lines, const char* index) {
    // An exception, for instance from an index the table does not have, is turned into false, so
    // the caller can leave its button as it is.
    if (!lines || !lines->Active()) return false;
    try {
        lines->SetIndexName(index);
        lines->First();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

// The button's caption is the memory of the current order. If it offers the original order, the
// lines are sorted by code now and go back to POREC; otherwise they are sorted by CODE. The
// caption is exchanged only after the sort succeeded, and both comparison and caption use the same
// translated text.
void TForm1::ButtonSortClick() {
    auto* button = qobject_cast<QPushButton*>(OrderWidget(OrderControl::SortByProductCode));
    if (!workbench_ || !button) return;
    const bool by_code = button->text() != QString::fromUtf8(workbench_->Texts().Text(kSortByOriginalOrder));
    if (!SortLines(workbench_->Table(WorkbenchTable::Working), by_code ? "CODE" : "POREC")) return;
    button->setText(
        QString::fromUtf8(workbench_->Texts().Text(by_code ? kSortByOriginalOrder : kSortByProductCode)));
}

void TForm1::bbtnVendCodeSortClick() {
    if (workbench_) SortLines(workbench_->Table(WorkbenchTable::Working), "VEND_CODE");
}

void TForm1::ImportTextFile1Click() {
    DMImportFile1Click();
}

void TForm1::PrintLabels1Click() {
    // Needs a printer and the open saved-lines table, since the labels are made from the order's
    // lines.
    if (!workbench_ || !services_.printer || !workbench_->TableOpen(WorkbenchTable::SavedLines)) {
        not_available("Print Labels");
        return;
    }
    bo::LabelDialogContext context{
        services_.setup, services_.clock, services_.ui, *services_.printer, bo::qt_label_page_printers(), {}};
    const std::string on_hand = LangTexts ? platform::trim(LangTexts->UseOrderQtysText()) : std::string();
    EnableButtons(false, false);
    // The grid does not repaint while the label dialog works. Restore switches painting and
    // buttons back on from its destructor, so an exception cannot leave them off.
    if (DBGrid2) DBGrid2->setUpdatesEnabled(false);
    struct Restore {
        TForm1* form;
        ~Restore() {
            if (form->DBGrid2) form->DBGrid2->setUpdatesEnabled(true);
            form->EnableButtons(true, false);
        }
    } restore{this};
    ShowOrderLabelPrinting(context, *workbench_, this, SelectedLineCodes(),
                           on_hand.empty() ? "Use Order Qty's" : on_hand);
}

// Fills the dialog from the settings and lets SaveDefaults take them back when the dialog is
// confirmed. The multi-store group is set again afterwards, because its option may just have
// changed.
void TForm1::Options1Click() {
    if (!workbench_) return;
    TPO_OptionDlg dialog(services_.ui, this);
    FillOptions(dialog);
    dialog.Execute([this](QObject*, TPO_OptionDlg& confirmed) { SaveDefaults(confirmed); }, this);
    grpCreateMultiStorePO->setVisible(workbench_->MultiStoreShown());
}

// Copies the settings into the dialog's controls. SaveDefaults is the way back and reads the same
// controls, so an option added here needs its line there.
void TForm1::FillOptions(TPO_OptionDlg& d) {
    const OrderSettings& s = workbench_->Options();
    const PordersSettings& p = s.porders;
    // The number is remembered as shown. SaveDefaults passes it to StoreLastPoNumber together with
    // the one entered, so that the two can be compared.
    shown_po_number_ = workbench_->LastPoNumber();
    d.AddrMaintEdit1->SetText(shown_po_number_);
    d.AddrMaintMemo1->setPlainText(q(join_lines(s.shipping)));
    d.AddrMaintMemo2->setPlainText(q(join_lines(p.BILLTO)));
    // Fills an interface's check box and up to three edits, in the order directory, input, output;
    // the callers therefore pass the fourth file setting first. For an interface that is off, the
    // edits are left empty.
    const auto fill = [](TPO_OptionDlg::Interface& iface, bool on, const std::string& dir,
                         const std::string& in, const std::string& out) {
        set_check(iface.check, on);
        const std::string values[] = {dir, in, out};
        for (std::size_t i = 0; i < iface.edits.size() && i < 3; ++i)
            iface.edits[i]->SetText(on ? values[i] : std::string());
    };
    fill(d.EOD, p.EODEnable, s.File4, s.File1, s.File2);
    fill(d.LCD, p.LCDEnable, s.LCDFile4, s.LCDFile1, s.LCDFile2);
    fill(d.BDL, p.BDLEnable, s.BDLFile4, s.BDLFile1, s.BDLFile2);
    d.ShowInterfaceRows(d.EOD);
    d.ShowInterfaceRows(d.LCD);
    d.ShowInterfaceRows(d.BDL);
    set_check(d.AddrMaintCheckBox4, s.NBLEnable);
    set_check(d.AddrMaintCheckBoxPharmaClick, s.PharmaClickEnable);
    set_check(d.BottleDepCheckBox1, p.bottle_deposit);
    d.AddrMaintLabelE8->setText(q(s.tax_name[0]));
    d.AddrMaintLabelE9->setText(q(s.tax_name[1]));
    d.AddrMaintEdit8->SetText(p.TAX1EXEMPT);
    d.AddrMaintEdit9->SetText(p.TAX2EXEMPT);
    if (LangTexts) {
        // An empty text, or one longer than 255 characters, leaves the dialog's own title in
        // place. The tax name below is treated likewise.
        const std::string cost = LangTexts->CostText();
        if (!cost.empty() && cost.size() <= 255) d.gbxCost->setTitle(q(cost));
    }
    if (!s.tax_name[0].empty() && s.tax_name[0].size() <= 255)
        d.chkbxCostIncludeTax1->setText(q("Include " + s.tax_name[0]));
    set_check(d.chkbxCostIncludeTax1, s.COST__TAX);
    d.ComboBoxPOFormat->setCurrentIndex(p.POFORMAT);
    d.ComboBoxLookupFormat->setCurrentIndex(s.LOOKUPFORMAT);
    set_check(d.AutoPLUCreateCheckBox2, s.AUTOPLUCREATE);
    set_check(d.Narrow_ReceiptCheckBox, p.NARROW_RECEIPT);
    set_check(d.chkbxPrintRequisitionBy, p.PrintRequisitionBy);
    set_check(d.chkbxPrintFaxNumber, p.PrintFaxNumber);
    set_check(d.chkbxAccumulateDetails, s.AccumulateDetails);
    set_check(d.chkbxSummarizeByStyle, s.SUMMARIZE_BY_STYLE);
    d.cmbxVendorSelectionBy->setCurrentIndex(s.VENDOR_SELECTION_BY);
    d.cmbxPrintedTotalBy->setCurrentIndex(p.PRINTED_TOTAL_BY ? 1 : 0);
    set_check(d.chkbxUseActualCost, p.USE_ACTUAL_COST);
    set_check(d.chkbxSupportMultiStorePo, s.SupportMultiStorePo);
    d.edNumOfStores->SetText(std::to_string(s.NumOfStores));
    set_check(d.chkbxReord_Qty_ForceMultiple, s.ReOrdQtyForceMultiple);
    set_check(d.chkbxUseReserveQty, s.UseReserveQty);
    set_check(d.chkbxShowShipDate, p.ShowShipDate);
    for (const auto& [field, box] : d.ViewCheckBoxes)
        set_check(box, s.Visible(field));
    platform::data::Table* saved = workbench_->Table(WorkbenchTable::SavedLines);
    const bool lines_have_alt_cost = saved && saved->Active() && saved->FindField("ALT_COST");
    // Alternate cost needs both an exchange rate and the ALT_COST field in the saved lines.
    // Without them the box is cleared before it is hidden, so that saving stores the column as not
    // shown.
    if (QCheckBox* alt = d.ViewCheckBox("ALT_COST");
        alt && (s.purch_exchange_rate == 0 || !lines_have_alt_cost)) {
        alt->setChecked(false);
        alt->hide();
    }
}

// Takes the dialog's values into the settings and writes the files. False means nothing was taken
// over; a file that could not be written is reported, but the answer stays true.
bool TForm1::SaveDefaults(TPO_OptionDlg& d) {
    const std::string entered = platform::trim(d.AddrMaintEdit1->Text());
    // Comes before any setting is touched, so an entry that does not end in a number leaves the
    // options as they were.
    if (!workbench_->StoreLastPoNumber(shown_po_number_, entered)) {
        services_.ui.error(kOrderTitle,
                           "\"" + entered + "\" does not end in a number; the options were not saved.");
        return false;
    }
    // A reference to the workbench's own settings: the assignments below take effect in the
    // running program at once, whether or not the files can be written.
    OrderSettings& s = workbench_->Options();
    PordersSettings& p = s.porders;
    s.shipping = memo_lines(d.AddrMaintMemo1);
    p.BILLTO = memo_lines(d.AddrMaintMemo2);
    // The reverse of fill, with the same order of directory, input and output. The edits are read
    // whether or not the interface is checked.
    const auto take = [](const TPO_OptionDlg::Interface& iface, std::string& dir, std::string& in,
                         std::string& out) {
        std::string* values[] = {&dir, &in, &out};
        for (std::size_t i = 0; i < iface.edits.size() && i < 3; ++i)
            *values[i] = iface.edits[i]->Text();
        return checked(iface.check);
    };
    p.EODEnable = take(d.EOD, s.File4, s.File1, s.File2);
    p.LCDEnable = take(d.LCD, s.LCDFile4, s.LCDFile1, s.LCDFile2);
    p.BDLEnable = take(d.BDL, s.BDLFile4, s.BDLFile1, s.BDLFile2);
    s.NBLEnable = checked(d.AddrMaintCheckBox4);
    s.PharmaClickEnable = checked(d.AddrMaintCheckBoxPharmaClick);
    p.bottle_deposit = checked(d.BottleDepCheckBox1);
    p.TAX1EXEMPT = d.AddrMaintEdit8->Text();
    p.TAX2EXEMPT = d.AddrMaintEdit9->Text();
    s.COST__TAX = checked(d.chkbxCostIncludeTax1);
    // A combo box without a selection has index -1, which is stored as 0, the first choice.
    p.POFORMAT = std::max(0, d.ComboBoxPOFormat->currentIndex());
    s.LOOKUPFORMAT = std::max(0, d.ComboBoxLookupFormat->currentIndex());
    s.AUTOPLUCREATE = checked(d.AutoPLUCreateCheckBox2);
    p.NARROW_RECEIPT = checked(d.Narrow_ReceiptCheckBox);
    p.PrintRequisitionBy = checked(d.chkbxPrintRequisitionBy);
    p.PrintFaxNumber = checked(d.chkbxPrintFaxNumber);
    s.AccumulateDetails = checked(d.chkbxAccumulateDetails);
    s.SUMMARIZE_BY_STYLE = checked(d.chkbxSummarizeByStyle);
    s.VENDOR_SELECTION_BY = std::max(0, d.cmbxVendorSelectionBy->currentIndex());
    p.PRINTED_TOTAL_BY = d.cmbxPrintedTotalBy->currentIndex() == 1;
    p.USE_ACTUAL_COST = checked(d.chkbxUseActualCost);
    s.SupportMultiStorePo = checked(d.chkbxSupportMultiStorePo);
    try {
        // stol takes the leading number, so "12 stores" gives 12. A text without one, an empty
        // edit included, or a number too large for a long counts as 0.
        s.NumOfStores = std::stol(d.edNumOfStores->Text());
    } catch (const std::exception&) {
        s.NumOfStores = 0;
    }
    s.ReOrdQtyForceMultiple = checked(d.chkbxReord_Qty_ForceMultiple);
    s.UseReserveQty = checked(d.chkbxUseReserveQty);
    p.ShowShipDate = checked(d.chkbxShowShipDate);
    for (const auto& [field, box] : d.ViewCheckBoxes)
        s.visible[field] = checked(box);
    const WorkbenchDirs& dirs = workbench_->Dirs();
    const OrderSettingsSources sources{dirs.data_dir, dirs.system_ini, dirs.current_dir, dirs.head_office};
    // Address and settings are written independently: a failure of the one is shown and the other
    // is still attempted. Each file that SaveOrderSettings names gets its own message.
    if (!SaveShippingAddress(s, sources))
        services_.ui.error(kOrderTitle, "The shipping address could not be written to " +
                                            platform::fs::join(dirs.data_dir, "ApplTag.Dat") + ".");
    for (const std::string& file : SaveOrderSettings(s, sources))
        services_.ui.error(kOrderTitle, "The settings could not be written to " + file + ".");
    // The vendor list is loaded again because the settings just changed include how vendors are
    // selected.
    if (TablePORDERS && TablePORDERS->Active())
        workbench_->LoadVendorList(services_.setup, services_.clock,
                                   [this](platform::data::Table& table) { return GuardedOpen(table); });
    return true;
}

namespace {

// An index list entry as the combo box holds it.
class IndexItem final : public ui::ItemObject {
public:
    explicit IndexItem(PickEntry entry) : entry_(std::move(entry)) {}
    // The text for the user differs from the item's name in the box, which stays the index name.
    std::string shown_text() const override { return ComboDrawText(entry_); }
    const PickEntry& entry() const { return entry_; }

private:
    PickEntry entry_;
};

// Answers nullptr for a negative index, such as "nothing selected", and for an item that carries
// no IndexItem.
const IndexItem* index_item(const ui::ComboBox& box, int index) {
    return index < 0 ? nullptr : dynamic_cast<const IndexItem*>(box.Objects(index));
}

// The field that the chosen index is sorted by; empty when nothing is chosen or the entry holds no
// index. Edit2Change takes an empty name as a sign that there is nothing to search.
std::string key_field_of(const ui::ComboBox& box) {
    const IndexItem* item = index_item(box, box.ItemIndex());
    if (!item) return {};
    const auto* index = std::get_if<IndexEntry>(&item->entry().object);
    return index ? index->key_field : std::string();
}

// A date typed whole: three numbers and a valid date.
bool complete_date(const std::string& text, const std::string& pattern, const platform::Clock& clock,
                   platform::TDateTime& out) {
    const char separator = platform::read_short_date_pattern(pattern).separator;
    // Two separators, and none at the end, mean that all three parts have been started: "12/3" and
    // "12/31/" are refused, while "12/31/2026" goes on to be read. An empty text has no separator,
    // so back() is not reached for it.
    if (std::count(text.begin(), text.end(), separator) != 2 || text.back() == separator) return false;
    return platform::read_short_date(text, pattern, clock, out);
}

} // namespace

void TForm1::BuildIndexList() {
    ComboBox2->Clear();
    for (PickEntry& entry : workbench_->OrderIndexes()) {
        // The name is copied first, because the entry is moved into its item in the same call.
        const std::string text = entry.text;
        ComboBox2->AddItem(text, std::make_unique<IndexItem>(std::move(entry)));
    }
    // Without a sender this selects the table's present index in the box and leaves the table
    // alone.
    ComboBox2Change(nullptr);
}

// An entry without an IndexItem shows its plain text, and an index outside the list gives an empty
// one.
std::string TForm1::ComboBox2ItemText(int index) const {
    const IndexItem* item = index_item(*ComboBox2, index);
    return item ? ComboDrawText(item->entry())
                : (index >= 0 && index < ComboBox2->ItemCount() ? ComboBox2->Items(index) : std::string());
}

void TForm1::ComboBox2DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
    const QPalette& palette = ComboBox2->palette();
    painter.fillRect(rect, selected ? palette.highlight() : palette.base());
    painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     q(ComboBox2ItemText(index)));
}

// Works in two directions. Without a sender it selects the entry of the table's current index;
// with one, the user has chosen and the table is switched. Names are compared without regard to
// case.
void TForm1::ComboBox2Change(QObject* sender) {
    if (!TablePORDERS || !TablePORDERS->Active()) return;
    if (!sender) {
        // Marks the selection as coming from the program, so that a call with a sender arriving
        // meanwhile returns without switching the index.
        refreshing_ = true;
        const std::string current = platform::upper_cp1252(TablePORDERS->IndexName());
        for (int i = 0; i < ComboBox2->ItemCount(); ++i)
            if (platform::upper_cp1252(ComboBox2->Items(i)) == current) {
                ComboBox2->SetItemIndex(i);
                break;
            }
        refreshing_ = false;
        return;
    }
    if (refreshing_ || ComboBox2->ItemIndex() < 0) return;
    const std::string chosen = ComboBox2->Items(ComboBox2->ItemIndex());
    // Choosing the index already in use ends here and spares the table the switch.
    if (platform::upper_cp1252(chosen) == platform::upper_cp1252(TablePORDERS->IndexName())) return;
    // Grids and edits do not follow the table during the switch. The catch block does not throw
    // again, so EnableControls is reached after an error as well.
    TablePORDERS->DisableControls();
    try {
        TablePORDERS->SetIndexName(chosen);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
    TablePORDERS->EnableControls();
    // Shows the current record's value for the new key field in the search box.
    Edit2Change(nullptr);
}

// Also works in two directions. Without a sender the box shows the current record's key value;
// with one, the typed text is searched for in the list as the user types.
void TForm1::Edit2Change(QObject* sender) {
    if (!TablePORDERS || !TablePORDERS->Active()) return;
    const std::string key = key_field_of(*ComboBox2);
    platform::data::Field* field = key.empty() ? nullptr : TablePORDERS->FindField(key);
    if (!field) return;
    if (!sender) {
        // While the user is in the box its text is left alone, as the cursor's movements would
        // otherwise overwrite what is being typed.
        if (!Edit2->hasFocus()) Edit2->SetText(TablePORDERS->IsEmpty() ? std::string() : field->AsString());
        return;
    }
    const std::string text = Edit2->Text();
    // Keeps DataSourcePODataChange from refreshing index and search box for the cursor movement
    // this search causes.
    searching_ = true;
    try {
        const bool is_date = field->DataType() == platform::data::FieldType::Date ||
                             field->DataType() == platform::data::FieldType::DateTime;
        platform::TDateTime date{};
        // A date key waits for a whole date, since a half-typed one such as "12/3" cannot be
        // searched for. Other keys search with each letter.
        if (!is_date || complete_date(text, services_.setup.ShortDateFormat, services_.clock, date)) {
            // After SetKey the assignments fill the search key and not the record. GotoNearest
            // then moves to the first record at or after the key, so a partial text is enough.
            TablePORDERS->SetKey();
            if (is_date)
                TablePORDERS->FieldByName(key).SetAsDate(date);
            else
                TablePORDERS->FieldByName(key).SetAsString(text);
            TablePORDERS->GotoNearest();
        }
    } catch (const std::exception&) {
        // A text the key cannot take leaves the list where it is.
        if (TablePORDERS->State() == platform::data::DataSetState::SetKey) TablePORDERS->Cancel();
    }
    searching_ = false;
}

void TForm1::DataSourcePODataChange(platform::data::Field* field) {
    if (!TablePORDERS || !workbench_) return;
    const auto state = TablePORDERS->State();
    // The two boxes follow the cursor only while the table is browsing, and not during the user's
    // own search, whose result must not write back into the box.
    if (state == platform::data::DataSetState::Browse && !searching_) {
        ComboBox2Change(nullptr);
        Edit2Change(nullptr);
    }
    // A field is given when a single value changed, and the change is then noted for the order. A
    // mere move to another record comes with nullptr and leaves no mark.
    if (field) NoteOrderChange(workbench_->ChangeMarks(), state, field->FieldName());
}

QAction* TForm1::ViewEntry(OrderView view) const {
    return MainMenu2View->findChild<QAction*>(ViewInfo(view).menu_name);
}

// Shows one of the order views and brings box, menu checks, status text and caption in line with
// it. Menu and "View All" box both end here, so they cannot show different views.
void TForm1::ApplyView(OrderView view) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active()) return;
    CheckBox1->setChecked(view == OrderView::All); // "clicked" is not raised
    try {
        ApplyOrderView(*TablePORDERS, view);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
    // Checks the chosen entry and clears the others, which act as a group without being one in Qt.
    // setChecked does not raise "triggered", so no view command runs again.
    for (OrderView each : kOrderViews)
        if (QAction* entry = ViewEntry(each)) entry->setChecked(each == view);
    if (QAction* entry = ViewEntry(view)) StatusBar1->SetPanelText(0, entry->text().toStdString());
    SetCaption(workbench_->Title());
}

// When "clicked" arrives the box has already changed, so isChecked is the state the user wants.
void TForm1::CheckBox1Click() {
    ApplyView(ViewOfViewAll(CheckBox1->isChecked()));
}

// Qt keeps override cursors on a stack, so each call with true needs one with false. Switching off
// when none is set does nothing.
void TForm1::SetHourglass(bool on) {
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Sets the English captions first and lets the language texts replace them when the language
// applies, so every text has a value without a language file. It runs after SetLanguage, since it
// asks the workbench for the language.
void TForm1::SetWindowTexts() {
    for (OrderView view : kOrderViews)
        if (QAction* entry = ViewEntry(view)) entry->setText(q(ViewInfo(view).caption));
    Button3->setText("Clone");
    const bo::TI_L_PORDERlangtype* lang = workbench_->Language();
    if (!LanguageApplies(lang)) return;
    using Lang = bo::TI_L_PORDERlangtype;
    // Pairs each entry with the language method that gives its text. ViewEntry may find nothing,
    // so the loop below tests for null.
    const std::pair<QAction*, std::string (Lang::*)() const> actions[] = {
        {ViewEntry(OrderView::ActiveHeadOffice), &Lang::ActiveHeadOfficeOrdersText},
        {ViewEntry(OrderView::ActiveStore), &Lang::ActiveStoreOrdersText},
        {ViewEntry(OrderView::ClosedHeadOffice), &Lang::ClosedHeadOfficeOrdersText},
        {ViewEntry(OrderView::ClosedStore), &Lang::ClosedStoreOrdersText},
        {ViewEntry(OrderView::All), &Lang::AllOrdersText},
        {Options1, &Lang::OptionsText},
        {ImportTextFile1, &Lang::ImportTextFileText},
        {Exit1, &Lang::close},
        {MainMenu2File->menuAction(), &Lang::FileText},
        {MainMenu2View->menuAction(), &Lang::ViewText}};
    for (const auto& [action, slot] : actions)
        if (action) bo::TOrvantaUtils::SetCaption(action, platform::trim((lang->*slot)()));
    const std::pair<QWidget*, std::string (Lang::*)() const> widgets[] = {
        {BitBtn3, &Lang::CreateNewText}, {AutoGenerate1, &Lang::AutoGenerateText},
        {ButtonP8B4, &Lang::next},       {ButtonP8B5, &Lang::prev},
        {ButtonP8B6, &Lang::first},      {ButtonP8B7, &Lang::last},
        {ButtonP8B9, &Lang::add},        {ButtonP8B10, &Lang::Del},
        {Button3, &Lang::CloneText},     {BitBtn2, &Lang::close},
        {CheckBox1, &Lang::ViewAllText}, {Label9, &Lang::active_index},
        {Label10, &Lang::active_search}};
    for (const auto& [widget, slot] : widgets)
        bo::TOrvantaUtils::SetCaption(widget, platform::trim((lang->*slot)()));
}

// Enter starts the search and is swallowed by setting the key to 0; other keys pass to the edit
// unchanged.
void TForm1::Edit4KeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    workbench_->FieldRules().Edit4KeyPress(Edit4->Text());
}

void TForm1::Edit3KeyDown(int& key, ui::ShiftState shift) {
    // The rule decides from the key and from whether any modifier is held. If it applies, the key
    // is swallowed and the Add button is clicked in its place; click() does nothing while that
    // button is disabled.
    if (!OrderFieldRules::Edit3KeyDown(key, shift != ui::ShiftState{})) return;
    key = 0;
    if (auto* add = qobject_cast<QPushButton*>(OrderWidget(OrderControl::Add))) add->click();
}

void TForm1::Edit3KeyPress(char& key) {
    key = OrderFieldRules::Edit3KeyPress(key);
}

// Goes to the field's column in the current row, or in row 0 when there is none, as currentRow is
// then -1. If the grid has no such column, the cell stays, and the grid gets the focus either way.
void TForm1::FocusGridColumn(const std::string& field) {
    const auto& columns = DBGrid2->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (platform::same_text(columns[i].field_name, field)) {
            DBGrid2->setCurrentCell(std::max(DBGrid2->currentRow(), 0), static_cast<int>(i));
            break;
        }
    DBGrid2->setFocus();
}

// Makes Enter work like Tab in the invoice dialog. The focus chain is a ring, so the search ends
// when it comes back to this control; if nothing else can take the focus it stays here, with the
// key already swallowed.
void TForm1::Def_KeyPress(QWidget& control, char& key) {
    if (key != '\r') return;
    key = 0;
    // As Tab does: the next control that takes the focus from the keyboard (labels and hidden
    // or disabled controls are passed over).
    for (QWidget* next = control.nextInFocusChain(); next && next != &control; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(control.window()) &&
            control.window()->isAncestorOf(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}

// Shows the invoice details of the current order and stores them when confirmed. The outcome is
// left in the sender's Tag property: 1 from the start, 0 after Ok. DMCloseOrder1Click reads it to
// tell a cancelled dialog; sender may be null.
void TForm1::Button8Click(QObject* sender) {
    if (sender) sender->setProperty("Tag", 1);
    std::string title = "Close P/O";
    // The title is the caption of the button that was pressed. For another sender it is that of
    // the menu's close entry, and the English text stands if there is none.
    if (auto* button = qobject_cast<QPushButton*>(sender))
        title = button->text().toStdString();
    else if (QAction* close = OrderAction(OrderControl::MenuClosePO))
        title = close->text().toStdString();
    const WindowTexts& texts = workbench_->Texts();
    const auto text_or = [&](const char* english) {
        const std::string t = texts.LanguageText(english);
        return t.empty() ? std::string(english) : t;
    };
    // Takes the caption from the order field, so the box carries the same title as the field does
    // elsewhere; the fallback serves a table without that field.
    const auto label_of = [&](const char* field, const char* fallback) {
        const platform::data::Field* f = TablePORDERS ? TablePORDERS->FindField(field) : nullptr;
        return f ? f->DisplayLabel() : std::string(fallback);
    };
    const std::string today = platform::data::date_to_text(services_.clock.now(), false);
    InvoiceBoxes boxes = workbench_->InvoiceDetails(today);

    QDialog dialog(this);
    dialog.setObjectName("InvoiceDetailsDialog");
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* grid = new QGridLayout(&dialog);
    int row = 0;
    // Adds a captioned edit on the next free row and answers it for reading later. Enter moves on
    // to the next control instead of confirming the dialog. row ends as the row for the Ok button.
    const auto add_box = [&](const std::string& caption, const char* name, const std::string& text,
                             int limit) {
        auto* label = new QLabel(QString::fromStdString(caption + ":"), &dialog);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new ui::Edit(&dialog, name);
        edit->setMaxLength(limit);
        edit->SetText(text);
        edit->OnKeyPress = [edit](char& key) { Def_KeyPress(*edit, key); };
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        return edit;
    };
    const platform::data::Field* invoice_field = TablePORDERS ? TablePORDERS->FindField("INVOICE_") : nullptr;
    const int invoice_width = invoice_field ? invoice_field->DisplayWidth() : 20;
    ui::Edit* date = nullptr;
    if (boxes.has_date) {
        date = add_box(text_or("Invoice Date"), "InvDateEdit", boxes.date, 10);
        // The mask reshapes the edit's content, so the date is set again after it. A limit of 10
        // characters fits the mask's eight digits and two separators.
        date->setInputMask("99/99/9999;_");
        date->SetText(boxes.date);
    }
    ui::Edit* invoice =
        add_box(label_of("INVOICE_", "Invoice#"), "InvoiceEdit", boxes.invoice, invoice_width);
    ui::Edit* subtotal = add_box(text_or("SubTotal"), "SubTotalEdit", boxes.subtotal, 10);
    ui::Edit* tax1 = add_box(workbench_->TaxName(1), "Tax1Edit", boxes.tax1, 10);
    ui::Edit* tax2 = add_box(workbench_->TaxName(2), "Tax2Edit", boxes.tax2, 10);
    add_box(label_of("DISCOUNT", "Discount"), "DiscountEdit", boxes.discount, 10);
    ui::Edit* freight = add_box(label_of("FREIGHT", "Freight"), "FreightEdit", boxes.freight, 10);
    // The order total label's caption ("Total:"), its colon added by the box's label.
    ui::Edit* total = add_box("Total", "TotalEdit", boxes.total, 10);
    auto* ok = new QPushButton(QString::fromStdString(text_or("Ok")), &dialog);
    ok->setObjectName("OKBtn");
    grid->addWidget(ok, row, 1);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The typing starts at the invoice number, even when the date box stands above it.
    invoice->setFocus();

    // The form's buttons wait while the dialog is up; the dialog's own Ok is not one of them.
    std::vector<QWidget*> disabled;
    // The dialog is a child of this window, so its Ok button is found here too and has to be left
    // out. Only buttons enabled now are remembered, so those that were off before stay off
    // afterwards; during DMCloseOrder1Click they are all off already and the list is empty.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isEnabled() && !dialog.isAncestorOf(button)) {
            button->setEnabled(false);
            disabled.push_back(button);
        }
    const ui::ModalResult result = services_.ui.run_modal(dialog);
    for (QWidget* button : disabled)
        button->setEnabled(true);
    // A cancelled dialog stores nothing and leaves Tag at 1.
    if (result != ui::ModalResult::OK) return;
    if (sender) sender->setProperty("Tag", 0);
    if (date) boxes.date = date->Text();
    boxes.invoice = invoice->Text();
    boxes.subtotal = subtotal->Text();
    boxes.tax1 = tax1->Text();
    boxes.tax2 = tax2->Text();
    boxes.freight = freight->Text();
    boxes.total = total->Text();
    try {
        workbench_->StoreInvoiceDetails(boxes);
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

} // namespace orderdesk
