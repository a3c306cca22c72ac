/*
 * Builds and runs the receiving program's main window, with its receipt list page, its receipt
 * page and the tables behind them. The constructor makes the controls and then runs FormCreate,
 * which reads the settings, opens the tables, sets up the columns and shows the open receipts; an
 * error there becomes an end request with a code. After that the header table is the shared state:
 * the view buttons set its filter, its scroll event keeps the index choice and key box in step,
 * and the receipt page's boxes show its current record. FormDestroy detaches the grids first and
 * then lets the tables go.
 */
#include "receivedesk/app/receive_form.h"

#include "receivedesk/app/quillan_items.h"
#include "receivedesk/app/order_receipt_marks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "backoffice/language/language_code.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/data/receipt_fields.h"
#include "receivedesk/data/receiving_queries.h"
#include "receivedesk/data/receiving_tables.h"
#include "receivedesk/data/xfer_lang.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_creation.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// Enter in a notes box: the key press handler of the box (which moves the focus on).
class ReceiptNotesEnter : public QObject {
public:
    // The box is also passed as the QObject parent, so the filter is deleted together with the box
    // it watches.
    ReceiptNotesEnter(QObject* box, std::function<void(char&)> handler) : QObject(box), handler_(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // The handler takes the key by reference, so a local variable carries it. What the handler
        // writes there is dropped, because the event is reported as handled and the box does not
        // see the Enter.
        char pressed = '\r';
        handler_(pressed);
        return true;
    }

private:
    std::function<void(char&)> handler_;
};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr const char* kGiftCardTable = "GiftCard.dbf";

// The line grid's cell drawing: the grid's own, with the form's bold rule.
// The text object an entry of the index choice or a store drop-down carries: what it shows.
class ShownTextObject final : public ui::ItemObject {
public:
    // Keeps the painted text apart from the entry's own text, so an entry can hold the bare key
    // "12" and still show "12 - Main".
    explicit ShownTextObject(std::string text) : text_(std::move(text)) {}
    std::string shown_text() const override { return text_; }

private:
    std::string text_;
};

class LineCellDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid but holding a reference to the form, whose bold rule is asked for each
    // cell drawn.
    LineCellDelegate(const TForm1& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills the option from the model first; the form then adjusts the font, so
        // its bold rule has the last word.
        QStyledItemDelegate::initStyleOption(option, index);
        form_.DBGrid2DrawColumnCell(index.column(), option->font);
    }

private:
    const TForm1& form_;
};

// Moves by a navigation button's tag: 1 next, -1 previous, -9 first, 9 last.
void move_by_tag(data::DataSet& table, int tag) {
    // The tags are the ones build_controls gives the navigation buttons; any other tag leaves the
    // position alone. The callers check that the table is active.
    switch (tag) {
    case 1:
        table.Next();
        break;
    case -1:
        table.Prior();
        break;
    case -9:
        table.First();
        break;
    case 9:
        table.Last();
        break;
    default:
        break;
    }
}

} // namespace

TForm1::TForm1(ReceiveDeskServices services, QWidget* parent)
    : ui::Form(parent, "Form1"), services_(std::move(services)) {
    // The controls must exist before FormCreate runs, since that fills the drop-downs, selects
    // pages and binds the boxes to fields.
    build_controls();
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::build_controls() {
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    layout->setMenuBar(MainMenu1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // With the tab bar hidden the user cannot switch pages by hand. ShowReceiptPage and
    // DMOpeningScreen1Click do it, together with the work that entering or leaving a receipt
    // needs.
    PageControl1->tabBar()->hide();
    ListPage = new QWidget;
    ListPage->setObjectName("ListPage");
    ReceiptPage = new QWidget;
    ReceiptPage->setObjectName("ReceiptPage");
    PageControl1->addTab(ListPage, "List");
    PageControl1->addTab(ReceiptPage, "Receipt");
    layout->addWidget(PageControl1);
    StatusPanel = new QLabel(this);
    StatusPanel->setObjectName("StatusPanel");
    layout->addWidget(StatusPanel);

    auto* list = new QVBoxLayout(ListPage);
    PageControl2 = new QTabWidget(ListPage);
    PageControl2->setObjectName("PageControl2");
    TabList = new QWidget;
    TabList->setObjectName("TabList");
    TabDetails = new QWidget;
    TabDetails->setObjectName("TabDetails");
    TabAutoGenerate = new QWidget;
    TabAutoGenerate->setObjectName("TabAutoGenerate");
    PageControl2->addTab(TabList, "List");
    PageControl2->addTab(TabDetails, "Details");
    PageControl2->addTab(TabAutoGenerate, "Auto Generate");
    // The numbers are tab positions and depend on the order of the addTab calls above. FormCreate
    // shows tab 2 again when the auto-generate page has been prepared.
    PageControl2->setTabVisible(1, false);
    PageControl2->setTabVisible(2, false);
    // Connected after the tabs are added: adding the first tab already changes the current one,
    // and refresh_tab_states would then use boxes and buttons that are not yet created.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { refresh_tab_states(); });
    list->addWidget(PageControl2);

    auto* tab = new QVBoxLayout(TabList);
    auto* views = new QHBoxLayout;
    // Each row holds the address of a member pointer, so the loop below both creates the button
    // and stores it in its member.
    const std::tuple<QRadioButton**, const char*, ReceiptView> radios[] = {
        {&RadioAll, "RadioAll", ReceiptView::All},
        {&RadioOpen, "RadioOpen", ReceiptView::Open},
        {&RadioPosted, "RadioPosted", ReceiptView::Posted},
        {&RadioClosed, "RadioClosed", ReceiptView::Closed}};
    for (const auto& [member, name, view] : radios) {
        *member = new QRadioButton(kReceiptViewCaptions[static_cast<int>(view)], TabList);
        (*member)->setObjectName(name);
        views->addWidget(*member);
        // The init-capture copies the view into the lambda. Each button thus keeps its own value
        // after the loop has moved on.
        connect(*member, &QRadioButton::clicked, this, [this, view = view] { CheckBox1Click(view); });
    }
    RadioClosed->hide();
    ComboBox2 = new ui::ComboBox(TabList, "ComboBox2");
    // The activated signal comes from a user's pick, not from setCurrentIndex.
    // TableMasterAfterScroll can therefore select the current index here without setting it on the
    // table again.
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    Edit2 = new ui::Edit(TabList, "Edit2");
    // Likewise textEdited comes from typing and not from a text set in code, so showing the
    // current key after a scroll does not start a new search.
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Edit2Change(); });
    views->addWidget(ComboBox2);
    views->addWidget(Edit2);
    tab->addLayout(views);
    DBGrid1 = new ui::DBGrid(TabList, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    tab->addWidget(DBGrid1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { ButtonP8B8Click(); });

    auto* details = new QVBoxLayout(TabDetails);
    EditLISTNUM = new ui::Edit(TabDetails, "EditLISTNUM");
    EditCtrlQty = new ui::Edit(TabDetails, "EditCtrlQty");
    ComboFromStore = new ui::ComboBox(TabDetails, "ComboFromStore");
    ComboToStore = new ui::ComboBox(TabDetails, "ComboToStore");
    // The three drop-downs share one drawing routine. Each handler captures its own box, because
    // the from-store rule depends on which box is being painted.
    for (ui::ComboBox* box : {ComboBox2, ComboFromStore, ComboToStore})
        box->OnDrawItem = [this, box](QPainter& painter, int index, const QRect& rect, bool selected) {
            ComboBox2DrawItem(*box, painter, index, rect, selected);
        };
    ButtonContinue = new QPushButton("Continue", TabDetails);
    ButtonContinue->setObjectName("ButtonContinue");
    ButtonClone = new QPushButton("Copy Receipt", TabDetails);
    ButtonClone->setObjectName("ButtonClone");
    for (QWidget* w : std::initializer_list<QWidget*>{EditLISTNUM, EditCtrlQty, ComboFromStore, ComboToStore,
                                                      ButtonContinue, ButtonClone})
        details->addWidget(w);

    const std::tuple<QPushButton**, const char*, const char*, int> commands[] = {
        {&ButtonP8B4, "ButtonP8B4", "Next", 1},    {&ButtonP8B5, "ButtonP8B5", "Prev", -1},
        {&ButtonP8B6, "ButtonP8B6", "First", -9},  {&ButtonP8B7, "ButtonP8B7", "Last", 9},
        {&ButtonP8B8, "ButtonP8B8", "Edit", 0},    {&ButtonP8B9, "ButtonP8B9", "Add", 0},
        {&ButtonP8B10, "ButtonP8B10", "Del", 0},   {&ButtonP8B12, "ButtonP8B12", "Options", 0},
        {&ButtonP8B11, "ButtonP8B11", "Close", 0}, {&BitBtnCreateNew, "BitBtnCreateNew", "Create New", 0}};
    auto* buttons = new QHBoxLayout;
    for (const auto& [member, name, caption, tag] : commands) {
        *member = new QPushButton(caption, ListPage);
        (*member)->setObjectName(name);
        buttons->addWidget(*member);
        // Tag 0 marks a button that is no navigation button; apart from those, each button passes
        // its tag on to the header table. The others get their own handlers after the loop.
        if (tag != 0)
            connect(*member, &QPushButton::clicked, this, [this, tag = tag] { ButtonP8B4Click(tag); });
    }
    connect(ButtonP8B8, &QPushButton::clicked, this, [this] { ButtonP8B8Click(); });
    connect(ButtonP8B9, &QPushButton::clicked, this, [this] { ButtonP8B9Click(); });
    connect(ButtonP8B10, &QPushButton::clicked, this, [this] { ButtonP8B10Click(); });
    connect(ButtonP8B12, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtnCreateNew, &QPushButton::clicked, this, [this] { ButtonP8B9Click(); });
    connect(ButtonContinue, &QPushButton::clicked, this, [this] { ButtonP8B8Click(); });
    connect(ButtonClone, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(ButtonP8B11, &QPushButton::clicked, this, [this] { ButtonP8B11Click(); });
    list->addLayout(buttons);

    auto* receipt = new QVBoxLayout(ReceiptPage);
    EditRcptType = new ui::DBEdit(ReceiptPage, "EditRcptType");
    EditRcptType->SetReadOnly(true);
    LabelInvoice = new QLabel("PO Number", ReceiptPage);
    LabelInvoice->setObjectName("LabelInvoice");
    EditInvoice = new ui::DBEdit(ReceiptPage, "EditInvoice");
    EditDesc = new ui::DBEdit(ReceiptPage, "EditDesc");
    GroupNotes = new QGroupBox("Notes", ReceiptPage);
    GroupNotes->setObjectName("GroupNotes");
    auto* notes = new QVBoxLayout(GroupNotes);
    for (int i = 0; i < 3; ++i) {
        EditNotes[i] = new ui::DBEdit(GroupNotes, "EditNotes" + std::to_string(i));
        notes->addWidget(EditNotes[i]);
    }
    LabelVendor = new QLabel(ReceiptPage);
    LabelVendor->setObjectName("LabelVendor");
    LabelVendor->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{EditRcptType, LabelInvoice, EditInvoice, LabelVendor,
                                                      EditDesc, GroupNotes})
        receipt->addWidget(w);
    // The invoice label and box stay hidden until setup_columns finds the INVOICE_ field outside
    // head-office mode.
    LabelInvoice->hide();
    EditInvoice->hide();
    // Every notes box gets a filter of its own, with the box captured by value, so the key press
    // handler learns where Enter was pressed.
    for (ui::DBEdit* note : EditNotes)
        note->installEventFilter(new ReceiptNotesEnter(note, [this, note](char& key) { dbedNotesKeyPress(note, key); }));

    auto* body = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    GroupCodeEntry = new QGroupBox("Enter New Product Codes", ReceiptPage);
    GroupCodeEntry->setObjectName("GroupCodeEntry");
    auto* entry = new QHBoxLayout(GroupCodeEntry);
    auto* code_label = new QLabel("Product Code:", GroupCodeEntry);
    code_label->setObjectName("LabelCode");
    EditCode = new ui::Edit(GroupCodeEntry, "EditCode");
    EditCode->setToolTip("F5 Search Code, F6 Search Desc, F7 Search Vendor Code");
    EditQty = new ui::Edit(GroupCodeEntry, "EditQty");
    auto* qty_label = new QLabel("Qty:", GroupCodeEntry);
    qty_label->setObjectName("LabelQty");
    Button5 = new QPushButton("&Add", GroupCodeEntry);
    Button5->setObjectName("Button5");
    Button8 = new QPushButton("D&el", GroupCodeEntry);
    Button8->setObjectName("Button8");
    for (QWidget* w : std::initializer_list<QWidget*>{code_label, EditCode, qty_label, EditQty, Button5, Button8})
        entry->addWidget(w);
    EditCode->OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    EditQty->OnKeyPress = [this](char& key) { Edit3KeyPress(key); };
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    GroupSearch = new QGroupBox("Product Code Search", ReceiptPage);
    GroupSearch->setObjectName("GroupSearch");
    auto* search = new QHBoxLayout(GroupSearch);
    EditSearch = new ui::Edit(GroupSearch, "EditSearch");
    search->addWidget(EditSearch);
    EditSearch->OnKeyPress = [this](char& key) { Edit4KeyPress(key); };
    DBGrid2 = new ui::DBGrid(ReceiptPage, "DBGrid2");
    // A view does not take ownership of its item delegate. Making the grid its parent is what gets
    // the delegate deleted.
    DBGrid2->setItemDelegate(new LineCellDelegate(*this, DBGrid2));
    // A receipt's lines all at once: the grid scrolls them and numbers them from the first.
    DBGrid2->SetAllRows(true);
    for (QWidget* w : std::initializer_list<QWidget*>{GroupCodeEntry, GroupSearch, DBGrid2})
        lines->addWidget(w);
    body->addLayout(lines, 1);

    PanelButtons = new QWidget(ReceiptPage);
    PanelButtons->setObjectName("PanelButtons");
    PanelButtons->setFixedWidth(130);
    const std::tuple<QPushButton**, const char*, const char*, int> page_buttons[] = {
        {&ButtonPost, "ButtonPost", "Post Receipt", 0},
        {&ButtonEODOut, "ButtonEODOut", "EOD Out File", 0},
        {&ButtonCloseOrder, "ButtonCloseOrder", "Close Order", 0},
        {&ButtonPrint, "ButtonPrint", "Print", 0},
        {&ButtonP11B4, "ButtonP11B4", "Next", 1},
        {&ButtonP11B5, "ButtonP11B5", "Prev", -1},
        {&ButtonP11B6, "ButtonP11B6", "First", -9},
        {&ButtonP11B7, "ButtonP11B7", "Last", 9}};
    for (const auto& [member, name, caption, tag] : page_buttons) {
        *member = new QPushButton(caption, PanelButtons);
        (*member)->setObjectName(name);
        (*member)->resize(126, 26);
        // These navigation buttons move through the working lines of the open receipt, unlike the
        // list page's buttons with the same tags, which move through the receipts.
        if (tag != 0)
            connect(*member, &QPushButton::clicked, this, [this, tag = tag] { ButtonP11B4Click(tag); });
    }
    ButtonEODOut->hide();
    ButtonCloseOrder->hide();
    bbtnSendHeadOffice = new QPushButton("Send Head Office", PanelButtons);
    bbtnSendHeadOffice->setObjectName("bbtnSendHeadOffice");
    bbtnSendHeadOffice->resize(126, 26);
    bbtnSendHeadOffice->hide();
    connect(bbtnSendHeadOffice, &QPushButton::clicked, this, [this] { bbtnSendHeadOfficeClick(); });
    connect(ButtonPost, &QPushButton::clicked, this, [this] { Panel9Button1Click(); });
    connect(ButtonPrint, &QPushButton::clicked, this, [this] { DMPrintOrder1Click(); });
    body->addWidget(PanelButtons);
    receipt->addLayout(body, 1);

    MenuFile = new QMenu("File", this);
    MenuFile->setObjectName("MenuFile");
    ImportFile1 = MenuFile->addAction("Import File");
    ImportFile1->setObjectName("ImportFile1");
    PasteFromClipboard1 = MenuFile->addAction("Paste From Clipboard");
    PasteFromClipboard1->setObjectName("PasteFromClipboard1");
    MenuFile->addSeparator();
    Exit1 = MenuFile->addAction("Exit");
    Exit1->setObjectName("Exit1");
    connect(Exit1, &QAction::triggered, this, [this] { DMOpeningScreen1Click(); });
    wire_list_menu();
    wire_item_list_commands();
    wire_grid_commands();
    wire_import_commands();
    Save1 = new QAction("Save", MenuFile);
    Save1->setObjectName("Save1");
    // Save is created last but inserted before an existing entry, which puts it directly above
    // Import File.
    MenuFile->insertAction(ImportFile1, Save1);
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    MenuReceipt = new QMenu("Receipt", this);
    MenuReceipt->setObjectName("MenuReceipt");
    PostReceipt1 = MenuReceipt->addAction("Post Receipt");
    PostReceipt1->setObjectName("PostReceipt1");
    connect(PostReceipt1, &QAction::triggered, this, [this] { Panel9Button1Click(); });
    CloseReceipt1 = MenuReceipt->addAction("Close Receipt");
    CloseReceipt1->setObjectName("CloseReceipt1");
    CloseReceipt1->setVisible(false);
    wire_print_commands();
}

std::string TForm1::Translate(std::string_view english) {
    // Before the language object is made in FormCreate, and again once FormDestroy has dropped it,
    // the English text comes back unchanged.
    return language_ ? language_->Load(english) : std::string(english);
}

void TForm1::end_program(int code) {
    // Just records the wish to end and the exit code. Nothing is closed and no exception is
    // thrown, so a caller that must stop has to return by itself.
    end_requested_ = true;
    end_code_ = code;
}

void TForm1::ReadClientSettings() {
    client_ = receivedesk::ReadClientSettings(services_.setup.winprog);
}

void TForm1::ReadLogSetting() {
    // The log is made once; a later call keeps the same object and merely switches it on or off by
    // the setting read anew.
    if (!log_) log_ = std::make_unique<ReceiveLog>(services_.setup.DataDir, services_.clock);
    log_->SetOn(receivedesk::ReadLogSetting(services_.setup.DataDir));
}

void TForm1::WriteLog(const std::string& text) {
    // Text written before the log exists is dropped without a message, which is the case for
    // errors in the first start-up steps.
    if (log_) log_->WriteLog(text);
}

void TForm1::FormCreate() {
    shared::SetupContext& setup = services_.setup;
    try {
        // Steps 1 to 4: the edition, then the set-up loader and the sign-in.
        if (services_.setup_check) services_.setup_check(setup, services_.ui);
        ReadClientSettings();
        if (services_.companion_sign_in) {
            const SignInAnswer answer = services_.companion_sign_in(setup);
            if (answer.kind != SignInAnswer::Kind::SignedIn) {
                // A refused sign-in ends with code 1, any other answer that is no sign-in with
                // code 0. Returning here leaves created_ false and the tables unopened.
                end_program(answer.kind == SignInAnswer::Kind::Refused ? 1 : 0);
                return;
            }
            user_ = answer.user;
        }
        created_ = true;
        {
            // The block drops the store tag object as soon as the number is read. The number has
            // to be known before the store drop-downs are filled, because they compare each entry
            // with it.
            shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
            store_num_ = store.readstore_num();
        }
        // Step 5: the log.
        ReadLogSetting();
        WriteLog("<< start >>");
        // Step 6: the receiving language record.
        try {
            XferLang = std::make_unique<TL_XferLangtype>(setup, setup.DataDir,
                                                         bo::lang_file_name(XferFileBase, setup.Lang_Ext));
        } catch (const std::exception&) {
            XferLang.reset(); // the English texts stay
        }
        // Step 7: four-digit years.
        setup.ShortDateFormat = shared::widen_short_date_format(setup.ShortDateFormat);
        data::set_field_date_format(setup.ShortDateFormat);
        // Step 8: the form's texts.
        language_ = std::make_unique<shared::TXMLLanguage>(setup, kReceiveTitle, this);
        SetCaption(Translate(kReceiveTitle));
        QApplication::setApplicationDisplayName(q(Translate(kReceiveTitle)));
        // Step 9: the settings and options.
        LoadReceivingSettings();
        // Step 10: the gift-card table from its layout when missing.
        const std::string gift = platform::fs::join(setup.DataDir, kGiftCardTable);
        // An existing table is left as it is, and without the layout file nothing is created. The
        // table is thus made on a first run where GiftCard.def is present.
        if (!platform::fs::file_exists(gift) &&
            platform::fs::file_exists(platform::fs::join(setup.DataDir, "GiftCard.def"))) {
            bo::TableCreationContext context{services_.clock, services_.ui, setup.current_dir()};
            bo::CreateTableFromDef(kGiftCardTable, setup.DataDir, setup.winprog, context);
        }
        // Steps 12 to 16: the tables.
        open_tables();
        // Step 17: columns and captions; the auto-generate page.
        setup_columns();
        // The callback prepares the page and also answers whether there is one; an unset callback
        // keeps the tab hidden.
        const bool auto_generate = services_.prepare_auto_generate && services_.prepare_auto_generate(*this);
        PageControl2->setTabVisible(2, auto_generate);
        // Step 18: the index choice.
        ComboBox2->Clear();
        Edit2->clear();
        // Runs after setup_columns, so the label shown is already the translated one. The entry's
        // own text stays "IDNUM", the name that is matched with the table's index.
        if (TableMaster && TableMaster->Active()) {
            data::Field* idnum = TableMaster->FindField("IDNUM");
            ComboBox2->AddItem("IDNUM", std::make_unique<ShownTextObject>(idnum ? idnum->DisplayLabel()
                                                                                : std::string("IDNUM")));
            ComboBox2->setCurrentIndex(0);
        }
        // Step 19: the store drop-downs.
        FillStoreCombo(ComboFromStore, "STORES.DBF", "NAME", "STORE_", "STORE_");
        FillStoreCombo(ComboToStore, "STORES.DBF", "NAME", "STORE_", "STORE_");
        ComboFromStore->setFixedWidth(200);
        ComboToStore->setFixedWidth(200);
        // Outside head-office mode the receiving store cannot be chosen here.
        ComboToStore->setEnabled(setup.SysHeadOffice);
        // Step 20: the list on "Open Orders" at the last receipt.
        PageControl1->setCurrentWidget(ListPage);
        PageControl2->setCurrentWidget(TabList);
        // Checking a radio button from code does not emit clicked, so the view's handler is called
        // by hand on the next line to set the filter.
        RadioOpen->setChecked(true);
        CheckBox1Click(ReceiptView::Open);
        // Moves after the filter is on, so the list stands on the last open receipt and not on the
        // last record of the table.
        if (TableMaster && TableMaster->Active()) TableMaster->Last();
        DBGrid1->setFocus();
        // Step 21: the captions of the controls.
        language_->Load(static_cast<QObject*>(PageControl1));
        // Step 22: the Casavel changes.
        if (IsCasavelEdition() && !setup.SysHeadOffice) {
            ButtonP8B9->hide();
            std::string caption = XferLang ? XferLang->CustomerTransferButtonText() : std::string();
            BitBtnCreateNew->setText(q(caption.empty() ? Translate("Customer Transfer") : caption));
        }
        // Step 23.
        setWindowState(windowState() | Qt::WindowMaximized);
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
        services_.ui.error(kReceiveTitle, error.what());
        end_program(1);
    }
}

bool TForm1::TryOpen(data::Table& table) {
    bo::TableCreationContext context{services_.clock, services_.ui, services_.setup.current_dir()};
    return bo::TryOpenTable(&table, services_.setup.winprog, context);
}

void TForm1::open_tables() {
    shared::SetupContext& setup = services_.setup;
    // Asks a query on the receipt headers whether DESC exists. A failing query counts as no, and
    // setup_columns then leaves the description column out and disables its box.
    try {
        TQryRecHead query(setup, services_.clock);
        has_desc_ = query.FieldExists("DESC");
    } catch (const std::exception&) {
        has_desc_ = false;
    }
    TableMaster = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableMaster->SetTableName("RECHEAD.DBF");
    TableMaster->SetIndexName("IDNUM");
    // A second table object on the same file and index has a position of its own, apart from the
    // one the list shows. RecHead is given both.
    TableMasterSearch = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableMasterSearch->SetTableName("RECHEAD.DBF");
    TableMasterSearch->SetIndexName("IDNUM");
    // The handlers are attached before the table is opened, so opening it already works with them.
    // TableMasterAfterScroll tests for an active table for its own part.
    TableMaster->OnFilterRecord = [this](data::DataSet& table, bool& accept) {
        TableMasterFilterRecord(table, accept);
    };
    TableMaster->AfterScroll = [this](data::DataSet&) { TableMasterAfterScroll(); };
    TableMaster->AfterInsert = [this](data::DataSet&) { TableMasterAfterInsert(); };
    // When the header table does not open, the search table is not tried and RecHead stays null.
    // Start-up goes on with an empty list, as the later steps test whether the table is active.
    if (TryOpen(*TableMaster)) {
        TryOpen(*TableMasterSearch);
        has_rcpt_type_ = TableMaster->FindField("RCPT_TYPE") != nullptr;
        RecHead = std::make_unique<TREC_HeadTablefields>(TableMaster.get(), TableMasterSearch.get(), setup,
                                                         services_.clock);
        SetupListDisplayTexts(*TableMaster);
    }
    // Step 14: the stored lines.
    TableDetail_org = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableDetail_org->SetTableName("RECDET.DBF");
    TableDetail_org->SetIndexName("CODE");
    TableDetail_org->BeforePost = [this](data::DataSet&) { TableDetail_orgBeforePost(); };
    try {
        TableDetail_org->Open();
    } catch (const std::exception&) {
        TableDetail_org.reset(); // no stored lines: the working table stays empty
    }
    // The styles, for the style codes of the line entry.
    TableStyle = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableStyle->SetTableName("STYLE.DBF");
    TableStyle->SetIndexName("CODE");
    try {
        TableStyle->SetReadOnly(true);
        TableStyle->Open();
    } catch (const std::exception&) {
        TableStyle.reset(); // no styles: no code is a style code
    }
    // Step 15: the working lines.
    if (services_.open_working_lines) services_.open_working_lines(*this);
    // Step 16: the posting's stock tables.
    OpenStockTables();
    // The posting's gift cards and serial master.
    OpenPostingTables();
}

void TForm1::apply_caption(data::Field* field, const std::string& text, QWidget* box, QLabel* label) {
    // A null field makes the call do nothing, so setup_columns can pass each look-up straight in.
    // An empty text keeps the field's present label.
    if (!field) return;
    if (!text.empty()) field->SetDisplayLabel(text);
    // The width is counted in capital X of the form's font plus 10 pixels of margin: 8 characters
    // at 9 pixels each give 82. An edit box is also limited to that many characters.
    const int width = field->DisplayWidth() * QFontMetrics(font()).horizontalAdvance('X') + 10;
    if (box) box->setFixedWidth(width);
    if (auto* edit = dynamic_cast<ui::Edit*>(box)) edit->setMaxLength(field->DisplayWidth());
    if (label) label->setText(q(field->DisplayLabel() + ":"));
}

void TForm1::setup_columns() {
    // With no open table the look-up below answers null for each name, so the steps in between
    // pass over their fields. The early return further down then skips the binding of grid and
    // boxes.
    const bool open = TableMaster && TableMaster->Active();
    // Layout names spell a trailing "_" as "#"; either is taken.
    const auto field = [&](const char* name) -> data::Field* {
        return open ? FindLayoutField(*TableMaster, name) : nullptr;
    };
    std::vector<ui::DBGrid::Column> columns;
    const auto add = [&](const char* name) {
        // Takes the spelling the table itself uses, which may end in "#" where the requested name
        // ends in "_". A field the table lacks gives no column.
        if (data::Field* f = field(name)) columns.push_back(ui::DBGrid::Column{f->FieldName()});
    };
    apply_caption(field("IDNUM"), Translate("Receipt #"), EditLISTNUM, nullptr);
    apply_caption(field("STORE_"), Translate("To Store"), nullptr, nullptr);
    apply_caption(field("FSTORE_"), Translate("From Store"), nullptr, nullptr);
    if (data::Field* date = field("JDATE")) {
        apply_caption(date, Translate("Date"), nullptr, nullptr);
        date->SetEditMask("99/99/9999");
    }
    apply_caption(field("STATUS"), Translate("Status"), nullptr, nullptr);
    apply_caption(field("CTRL_QTY"), Translate("Control Quantity"), EditCtrlQty, nullptr);
    for (const char* name : {"IDNUM", "SOURCE", "FSTORE_", "STORE_", "JDATE"})
        add(name);
    if (IsCasavelEdition()) {
        add("ship_date");
        add("delv_date");
    }
    if (data::Field* status = field("STATUS")) {
        // Replaces the stored status number by its text wherever the field's display text is used.
        // The stored value is not changed.
        status->OnGetText = [this](data::Field& f, std::string& text, bool) {
            text = TableMASTERSTATUSGetText(f);
        };
        add("STATUS");
    }
    if (data::Field* type = field("RCPT_TYPE")) {
        type->SetDisplayLabel(Translate("Receipt Type"));
        type->OnGetText = [this](data::Field& f, std::string& text, bool) {
            text = TableMASTERRCPT_TYPEGetText(f);
        };
        ui::DBGrid::Column column{type->FieldName()};
        column.width = 22;
        column.read_only = true;
        column.alignment = data::Alignment::Left;
        columns.push_back(std::move(column));
    }
    EditRcptType->setVisible(has_rcpt_type_);
    if (data::Field* desc = has_desc_ ? field("DESC") : nullptr) {
        desc->SetDisplayLabel(Translate("Description"));
        ui::DBGrid::Column column{desc->FieldName()};
        column.read_only = true;
        column.pixel_width = 300;
        columns.push_back(std::move(column));
    }
    // Without a usable invoice field a purchase order number cannot be asked for, so the option is
    // switched off. This has to come before the receipt types are built below, because they take
    // the option as an input.
    if (field("INVOICE_") && !services_.setup.SysHeadOffice) {
        LabelInvoice->setText(q(Translate("PO Number")));
        LabelInvoice->show();
        EditInvoice->show();
    } else {
        options_.mandatory_po = false; // until the program ends
        mandatory_po_offered_ = false;
    }
    // Both tests must hold: the query found DESC, and the opened table has the field under that
    // name.
    EditDesc->setEnabled(has_desc_ && field("DESC"));
    if (!EditDesc->isEnabled()) EditDesc->clear(); // a plain box: nothing to detach
    const bool notes = field("notes00") != nullptr;
    for (ui::DBEdit* note : EditNotes)
        note->setEnabled(notes);
    if (XferLang && !XferLang->NotesText().empty()) GroupNotes->setTitle(q(XferLang->NotesText()));
    types_ = BuildReceiptTypes(
        options_.mandatory_po, IsCasavelEdition(), [this](std::string_view text) { return Translate(text); },
        XferLang.get());
    // The receipt types and the notes title are set even without a table; what follows needs one.
    if (!open) return;
    DataSourceMaster = std::make_unique<data::DataSource>(TableMaster.get());
    DBGrid1->SetDataSource(DataSourceMaster.get());
    DBGrid1->SetColumns(std::move(columns));
    // The receipt page's boxes over the header's fields (the type box shows the type's text).
    const std::tuple<ui::DBEdit*, const char*, bool> header_boxes[] = {
        {EditRcptType, "RCPT_TYPE", has_rcpt_type_},
        {EditInvoice, "INVOICE_", field("INVOICE_") && !services_.setup.SysHeadOffice},
        {EditDesc, "DESC", EditDesc->isEnabled()},
        {EditNotes[0], "notes00", notes},
        {EditNotes[1], "notes01", notes},
        {EditNotes[2], "notes02", notes}};
    // A box whose field is absent gets no data source and so stays empty. The conditions match the
    // ones that enabled or showed the boxes above.
    for (const auto& [box, name, bound] : header_boxes) {
        box->SetDataSource(bound ? DataSourceMaster.get() : nullptr);
        box->SetDataField(name);
    }
}

std::string TForm1::record_number() const {
    // No table, an empty list and a header without IDNUM all give an empty number, which
    // CheckBox1Click takes as nothing to return to.
    if (!TableMaster || !TableMaster->Active() || TableMaster->IsEmpty()) return {};
    data::Field* idnum = TableMaster->FindField("IDNUM");
    return idnum ? platform::trim(idnum->AsString()) : std::string();
}

void TForm1::CheckBox1Click(ReceiptView view) {
    view_ = view;
    const std::string caption = Translate(kReceiptViewCaptions[static_cast<int>(view)]);
    StatusPanel->setText(view == ReceiptView::All ? q(caption) : QString());
    SetCaption(ReceiptListCaption(Translate(kReceiveTitle), view, caption));
    // Set before the test for an open table, because the filter handler reads this member and not
    // the radio buttons.
    filter_ = ReceiptFilter::For(view);
    if (!TableMaster || !TableMaster->Active()) return;
    // Remembers the receipt by number, since switching the filter can move the table to another
    // record.
    const std::string current = record_number();
    // With the filter off the receipt can be found even if the new view hides it. The rule is then
    // tried on it by hand, and the table goes back to it just when it passes. Going from Open to
    // Posted on an open receipt therefore leaves the position to the filter.
    TableMaster->SetFiltered(false);
    bool passes = false;
    if (!current.empty() && TableMaster->Locate("IDNUM", {data::FieldValue(current)})) {
        bool accept = true;
        TableMasterFilterRecord(*TableMaster, accept);
        passes = accept;
    }
    TableMaster->SetFiltered(true);
    if (passes) TableMaster->Locate("IDNUM", {data::FieldValue(current)});
    DBGrid1->RefreshRows();
}

void TForm1::TableMasterFilterRecord(data::DataSet& table, bool& accept) {
    data::Field* type = table.FindField("TYPE");
    data::Field* status = table.FindField("STATUS");
    // A missing field counts as 0, so a table without TYPE or STATUS is still filtered by a
    // defined value.
    accept = filter_.Accepts(type ? static_cast<int>(type->AsInteger()) : 0,
                             status ? static_cast<int>(status->AsInteger()) : 0);
}

void TForm1::TableMasterAfterScroll() {
    if (!TableMaster || !TableMaster->Active()) return;
    const std::string index = TableMaster->IndexName();
    // Index names are compared without regard to case. If no entry matches, the drop-down keeps
    // its present choice.
    for (int i = 0; i < ComboBox2->count(); ++i)
        if (platform::upper_cp1252(ComboBox2->itemData(i).toString().toStdString()) ==
            platform::upper_cp1252(index))
            ComboBox2->setCurrentIndex(i);
    // While the user types in the key box it must not be refilled: each letter makes Edit2Change
    // move the table, that move ends up here, and the half-typed key would be replaced by the
    // whole key of the record found.
    if (!Edit2->hasFocus() && ComboBox2->currentIndex() >= 0) {
        data::Field* key = TableMaster->FindField(ComboBox2->currentData().toString().toStdString());
        Edit2->SetText(key && !TableMaster->IsEmpty() ? platform::trim(key->AsString()) : std::string());
    }
    refresh_tab_states();
}

void TForm1::refresh_tab_states() {
    const bool inserting = TableMaster && TableMaster->State() == data::DataSetState::Insert;
    for (ui::Edit* box : {EditLISTNUM, EditCtrlQty}) {
        box->setReadOnly(!inserting);
        QPalette palette = box->palette();
        // The locked look borrows the palette's button colour. Only the base colour is ever
        // changed here, so the borrowed one is still there when the boxes switch back and forth.
        palette.setColor(QPalette::Base, inserting ? Qt::white : palette.color(QPalette::Button));
        box->setPalette(palette);
    }
    // Continue and Copy Receipt take turns: the first belongs to a header being added, the second
    // to one that exists.
    ButtonContinue->setVisible(inserting);
    ButtonClone->setVisible(!inserting);
}

namespace {
constexpr const char* kFromStoreListProperty = "receivedeskFromStoreList";
} // namespace

void TForm1::MarkFromStoreList(ui::ComboBox& box) {
    // Stores the mark as a property on the box itself, so drop-downs other than ComboFromStore can
    // follow the from-store rule without the form keeping a list of them.
    box.setProperty(kFromStoreListProperty, true);
}

bool TForm1::OwnStoreEntry(const ui::ComboBox& box, int index) const {
    // Outside head-office mode a receipt does not come from this store.
    const bool from_list = &box == ComboFromStore || box.property(kFromStoreListProperty).toBool();
    if (!from_list || services_.setup.SysHeadOffice) return false;
    const std::string number = platform::trim(box.Items(index));
    // Fewer than ten digits keeps the number in the range of std::stoi: the largest text let
    // through, 999999999, fits a 32-bit int. Numbers are compared, not texts, so "007" matches
    // store 7.
    return !number.empty() && number.size() < 10 && number.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(number) == store_num_;
}

std::string TForm1::ComboBox2ItemText(const ui::ComboBox& box, int index) const {
    // An index out of range and this store's own entry both give an empty text, and the drawing
    // code then paints a blank row.
    if (index < 0 || index >= box.ItemCount() || OwnStoreEntry(box, index)) return {};
    const ui::ItemObject* object = box.Objects(index);
    return object ? object->shown_text() : box.Items(index);
}

void TForm1::ComboBox2DrawItem(ui::ComboBox& box, QPainter& painter, int index, const QRect& rect,
                               bool selected) {
    const QPalette& palette = box.palette();
    // The background is filled before the text is looked at, so a blank row still shows whether it
    // is selected.
    painter.fillRect(rect, selected ? palette.highlight() : palette.base());
    const std::string text = ComboBox2ItemText(box, index);
    if (text.empty()) return;
    painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, q(text));
}

void TForm1::ComboBox2Change() {
    if (!TableMaster || !TableMaster->Active() || ComboBox2->currentIndex() < 0) return;
    TableMaster->SetIndexName(ComboBox2->currentData().toString().toStdString());
    DBGrid1->RefreshRows();
}

void TForm1::Edit2Change() {
    if (!TableMaster || !TableMaster->Active() || ComboBox2->currentIndex() < 0) return;
    try {
        data::Field* key = TableMaster->FindField(ComboBox2->currentData().toString().toStdString());
        if (!key) return;
        const std::string text = Edit2->Text();
        // A date that cannot be read yet, such as one half typed, leaves the list where it is. The
        // parsed value serves only as this test; the search is given the text.
        if (key->DataType() == data::FieldType::Date) {
            platform::TDateTime date = 0;
            if (!platform::read_short_date(text, services_.setup.ShortDateFormat, services_.clock, date))
                return;
        }
        TableMaster->FindNearest({data::FieldValue(text)});
    } catch (const std::exception&) {
        // a text that is no key of the index leaves the position
    }
}

void TForm1::ButtonP8B4Click(int tag) {
    if (TableMaster && TableMaster->Active()) move_by_tag(*TableMaster, tag);
}

void TForm1::ButtonP11B4Click(int tag) {
    if (work_lines_ && work_lines_->Active()) move_by_tag(*work_lines_, tag);
}

void TForm1::ButtonP8B11Click() {
    Close();
}

void TForm1::ShowReceiptPage() {
    choose_detail_layout();
    ShowVendorName();
    PageControl1->setCurrentWidget(ReceiptPage);
}

bool TForm1::ReceiptPageShown() const {
    return PageControl1->currentWidget() == ReceiptPage;
}

void TForm1::DMOpeningScreen1Click() {
    // Leaving the receipt page saves a pending edit or insert and does not discard it. It comes
    // first, so an exception from Post leaves the user on the receipt page with the menus
    // unchanged.
    if (TableMaster && TableMaster->Active() &&
        (TableMaster->State() == data::DataSetState::Edit ||
         TableMaster->State() == data::DataSetState::Insert))
        TableMaster->Post();
    UnmergeReceiptMenu();
    PageControl1->setCurrentWidget(ListPage);
    // The working lines stay on the stored lines' current line; the stored lines' range goes.
    LocateWorkingLine();
    if (TableDetail_org && TableDetail_org->Active()) TableDetail_org->CancelRange();
}

void TForm1::FormClose(ui::CloseAction& action) {
    // Closing the window on the receipt page means going back to the list, and the window stays. A
    // further close, now from the list page, hides it.
    if (ReceiptPageShown()) {
        DMOpeningScreen1Click();
        action = ui::CloseAction::None;
        return;
    }
    action = ui::CloseAction::Hide;
}

void TForm1::FormDestroy() {
    // The destructor calls this too, so the flag turns a second call into nothing.
    if (destroyed_) return;
    destroyed_ = true;
    ComboFromStore->Clear();
    ComboToStore->Clear();
    // The grids let go of their data sources first, since the sources and the tables behind them
    // are dropped in the lines that follow.
    DBGrid1->SetDataSource(nullptr);
    DBGrid2->SetDataSource(nullptr);
    DataSourceDetail.reset();
    // Cleared before the lines are closed, so the navigation handler, which tests this pointer,
    // finds no table to move.
    work_lines_ = nullptr;
    CloseWorkingLines();
    comm_obj_.reset();
    for (bo::TOrvantaTable* table : std::initializer_list<bo::TOrvantaTable*>{
             vendor_table_.get(), stores_table_.get(), tran_det_.get(), plu_table_.get(), plu_search_.get(),
             TableStyle.get()})
        if (table) table->Close();
    for (bo::TOrvantaTable* table :
         std::initializer_list<bo::TOrvantaTable*>{TablePluStore.get(), TableTranHist.get(), TableKitDets.get()})
        if (table) table->Close();
    plu_fields_.reset();
    DataSourceMaster.reset();
    // RecHead was built with plain pointers to the two header tables, so it has to go while both
    // still exist.
    RecHead.reset();
    if (TableMaster) {
        TableMaster->SetFiltered(false);
        TableMaster->Close();
    }
    if (TableMasterSearch) TableMasterSearch->Close();
    TableMaster.reset();
    TableMasterSearch.reset();
    // The flag is set once the sign-in is passed, so a run that ended at the sign-in writes no end
    // line. The log itself goes after this last entry.
    if (created_) WriteLog("<< end >>");
    log_.reset();
    XferLang.reset();
    language_.reset();
}

std::string TForm1::TableMASTERSTATUSGetText(data::Field& field) {
    data::DataSet* table = &field.dataset();
    data::Field* idnum = table ? table->FindField("IDNUM") : nullptr;
    // Passed on with the status, so the status text can also depend on whether the record has a
    // receipt number; a number of blanks counts as none.
    const bool has_number = idnum && !platform::trim(idnum->AsString()).empty();
    return ReceiptStatusText(
        field.IsNull(), static_cast<int>(field.AsInteger()), has_number,
        [this](std::string_view text) { return Translate(text); }, XferLang.get());
}

std::string TForm1::TableMASTERRCPT_TYPEGetText(data::Field& field) {
    // A null type shows as empty and is not looked up as type 0.
    if (field.IsNull()) return {};
    return types_.TypeText(static_cast<int>(field.AsInteger()));
}

std::string TForm1::TableMASTERINVOICE_GetText(int type_code, const std::string& text) {
    // Types 1 and 2 have captions of their own; any other type gets the given text back
    // untranslated.
    if (type_code == 1) return Translate("PO Number:");
    if (type_code == 2) return Translate("Reference #:");
    return text;
}

std::string TForm1::TableMASTERDOLLARVALUEGetText(const data::Field& field) {
    return DollarValueText(field.AsFloat());
}

std::string TForm1::QtyAsIntegerBlankZero(const data::Field& field) {
    // The namespace is needed because the member of the same name hides the free function inside
    // the class.
    return receivedesk::QtyAsIntegerBlankZero(field.AsFloat());
}

void TForm1::FillStoreCombo(ui::ComboBox* box, const std::string& table_name, const std::string& name_field,
                            const std::string& key_field, const std::string& index_name) {
    if (!box) return;
    box->Clear(); // the entries' text objects belong to the drop-down
    if (table_name.empty()) return;
    // A table object local to the call reads the stores, so filling a drop-down does not move the
    // position of any table the form keeps open.
    bo::TOrvantaTable work(services_.setup, services_.clock);
    work.SetTableName(table_name);
    work.SetIndexName(index_name);
    // If the table does not open, the drop-down stays entirely empty, without even the blank entry
    // added below.
    try {
        work.Open();
    } catch (const std::exception&) {
        return;
    }
    // The first entry is blank and stands for no store chosen.
    box->AddItem({});
    data::Field* key = work.FindField(key_field);
    data::Field* name = work.FindField(name_field);
    // Without the key field the loop does not run and the blank entry remains alone.
    for (work.First(); key && !work.Eof(); work.Next()) {
        const std::string value = platform::trim(key->AsString());
        // The entry keeps the bare number and its text object the longer form: store 3 named North
        // is held as "3" and shown as "3 - North", or as "3" when the name is null.
        const std::string shown =
            name && !name->IsNull() ? value + " - " + platform::trim(name->AsString()) : value;
        const int index = box->AddItem(value, std::make_unique<ShownTextObject>(shown));
        // This store's blank line of the from-store list cannot be picked: it would look like
        // the empty entry and yet name this store as the source.
        if (OwnStoreEntry(*box, index))
            if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) model->item(index)->setEnabled(false);
    }
    work.Close();
}

bool TForm1::CheckQuillanItemInfo(const std::string& code, std::vector<std::string>& missing) {
    // An exception is logged, shown and answered with false, so the caller sees it the same way as
    // a check that returned false. The list of missing entries may by then be partly filled.
    try {
        return receivedesk::CheckQuillanItemInfo(services_.setup, services_.clock, code, store_num_, missing);
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
        services_.ui.error(kReceiveTitle, error.what());
        return false;
    }
}

void TForm1::WriteQuillanItemChanges(data::DataSet& item) {
    // An exception ends here with a log line and a message and does not reach the caller, who goes
    // on with its own work.
    try {
        receivedesk::WriteQuillanItemChanges(services_.setup, services_.clock, services_.ui, item);
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
        services_.ui.error(kReceiveTitle, error.what());
    }
}

} // namespace receivedesk
