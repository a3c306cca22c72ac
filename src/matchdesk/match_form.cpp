/*
 * Shows the customers with open receivable entries and lets the user tag entries of one account
 * whose debits and credits cancel out, then marks them matched. The constructor builds the
 * controls and start_up opens the tables; MMOrderDetails1Click moves from the list page to the
 * account page, and every change of the tags ends in ComputeTotals, which decides whether Match is
 * enabled. Button1Click then writes the entries and a statement row and reopens the account.
 * Several methods walk the same detail table, so they set TableMDetlTag negative meanwhile to keep
 * its scroll handler quiet.
 */
#include "matchdesk/match_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "matchdesk/ar_tablefields.h"
#include "platform/core/error.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/keys.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_creation.h"

namespace matchdesk {

namespace ui = platform::ui;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::Field;
using platform::data::FieldValue;

namespace {

// The first column of the entry grid: "M" in red for an entry matched or in history, else a
// 9 x 9 box, ticked when the row is tagged (the cell's text is "M", "x" or empty).
class MatchMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool selected = option.state & QStyle::State_Selected;
        const QVariant background = index.data(Qt::BackgroundRole);
        // The cell is painted entirely here without the base class, so the column's background has
        // to be filled in by hand.
        if (background.canConvert<QBrush>() && background.value<QBrush>().style() != Qt::NoBrush)
            painter->fillRect(option.rect, background.value<QBrush>());
        // The pen is changed below; save and restore keep that from leaking into the cells painted
        // next.
        painter->save();
        const int x = option.rect.x() + 2, y = option.rect.y() + 1;
        if (text == QStringLiteral("M")) {
            painter->setPen(Qt::red);
            painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            const QVariant fore = index.data(Qt::ForegroundRole);
            QColor pen = fore.canConvert<QBrush>() ? fore.value<QBrush>().color() : option.palette.text().color();
            // On a selected row the highlight's text colour replaces the row colour, so box and
            // tick stay visible on the highlight.
            if (selected) pen = option.palette.highlightedText().color();
            painter->setPen(QPen(pen, 1));
            painter->drawRect(QRect(QPoint(x, y + 2), QPoint(x + 9, y + 11)));
            if (text == QStringLiteral("x")) {
                painter->setPen(QPen(pen, 2));
                const QPoint tick[] = {{x + 3, y + 5}, {x + 5, y + 10}, {x + 10, y + 1}};
                painter->drawPolyline(tick, 3);
            }
        }
        painter->restore();
    }
};

std::string two_digits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

} // namespace

std::string TForm1::AmountText(double value, bool empty) {
    if (empty || (value > -0.01 && value < 0.01)) return {};
    return platform::format_bo("%f", {value});
}

bool TForm1::MatchAllowed(bool matching_disabled, double difference, bool any_selected) {
    // Sums of two-decimal amounts carry binary noise (40.01 - 40.00 is 0.00999...): the
    // difference is judged at a millionth, far below a cent.
    const double judged = std::round(difference * 1e6) / 1e6;
    // For 40.01 against 40.00 the rounded value is 0.01, which the strict bound refuses; unrounded
    // it would fall just below the bound and the entries would match with a cent left over.
    return !matching_disabled && judged > -0.01 && judged < 0.01 && any_selected;
}

// The stamp is date, comma, hour and minute: 5 March 2024 at 09:07 gives "20240305,0907".
// Button1Click writes it into NARRATIVE of the entries it matches.
std::string TForm1::MatchStamp(double when) {
    const platform::DateParts d = platform::decode_date(when);
    const platform::TimeParts t = platform::decode_time(when);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d,", d.year, d.month, d.day);
    return buffer + two_digits(t.hour) + two_digits(t.minute);
}

// Hour and minute as one number: 09:07 gives 907, 00:05 gives 5, and the highest is 2359.
// Button1Click counts up from here when the number is taken.
int TForm1::MatchNumber(double when) {
    const platform::TimeParts t = platform::decode_time(when);
    return t.hour * 100 + t.minute;
}

// The controls are built outside the try, so they exist even when start_up fails. Such a failure
// is reported and not thrown: the window still comes up, with started_ false and perhaps some
// tables missing or closed, which is why the handlers test for null and Active.
TForm1::TForm1(MatchDeskServices services) : Form(nullptr, "Form1"), services_(std::move(services)) {
    build_controls();
    try {
        start_up();
        started_ = true;
    } catch (const std::exception& error) {
        ui::report_error(error);
    }
}

TForm1::~TForm1() {
    // The tables close with their filters off, the grids let go first.
    DBGrid1->SetDataSource(nullptr);
    DBGrid2->SetDataSource(nullptr);
    // An exception must not leave a destructor, since that would end the program. The null tests
    // cover a start_up that failed before it created the tables.
    try {
        if (TableMDetl) TableMDetl->SetFiltered(false);
        if (TempTableTHeadr) TempTableTHeadr->SetFiltered(false);
        for (auto* t : {TableMDetl.get(), TempTableTHeadr.get(), TableMHeadr.get(), TableStATMAST.get()})
            if (t) t->Close();
    } catch (const std::exception&) {
        // Closing: nothing is left to do about it.
    }
}

int TForm1::Page() const {
    return Notebook1->currentIndex();
}

// No table exists yet while this runs, so nothing here may touch one directly; the handlers look
// the tables up when they are called.
void TForm1::build_controls() {
    // 1. Top-left corner, 635 x 430.
    setGeometry(0, 0, 635, 430);
    setFixedSize(635, 430);
    SetCaption(kMatchDeskTitle);
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    layout->setMenuBar(MainMenu1);
    File1 = new QMenu(QStringLiteral("File"), this);
    File1->setObjectName("File1");
    MMOrderDetails1 = File1->addAction(QStringLiteral("&Edit Event Details"));
    MMOrderDetails1->setObjectName("MMOrderDetails1");
    File1->addSeparator();
    Close1 = File1->addAction(QStringLiteral("Close"));
    Close1->setObjectName("Close1");
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    layout->addWidget(Notebook1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName("StatusPanel1");
    StatusPanel1->setFixedWidth(100);
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName("StatusPanel2");
    StatusPanel2->setMinimumWidth(50);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2, 1);
    layout->addWidget(StatusBar1);

    // The customer list.
    auto* list = new QWidget(Notebook1);
    list->setObjectName("Page0");
    SearchLabel = new QLabel(QStringLiteral("Active Search"), list);
    SearchLabel->setGeometry(8, 10, 90, 20);
    Edit2b = new QLineEdit(list);
    Edit2b->setObjectName("Edit2b");
    Edit2b->setGeometry(100, 8, 160, 22);
    SearchLabel->setBuddy(Edit2b);
    ComboBox1 = new QComboBox(list);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(268, 8, 120, 22);
    ComboBox1->hide();
    DBGrid1 = new ui::DBGrid(list, "DBGrid1");
    DBGrid1->setGeometry(8, 36, 510, 340);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Buttons stand in one column, 32 pixels apart: row 0 is at y 36 and row 4 at y 164. AddButton
    // and DelButton keep their rows but are hidden.
    const auto button = [&](const char* name, const char* text, int row) {
        auto* b = new QPushButton(QString::fromUtf8(text), list);
        b->setObjectName(name);
        b->setGeometry(528, 36 + row * 32, 92, 26);
        return b;
    };
    NextButton = button("NextButton", "&Next", 0);
    PrevButton = button("PrevButton", "&Prev", 1);
    FirstButton = button("FirstButton", "First", 2);
    LastButton = button("LastButton", "Last", 3);
    EditButton = button("EditButton", "&Edit", 4);
    EditButton->setDefault(true);
    CloseButton = button("CloseButton", "Close", 5);
    AddButton = button("AddButton", "&Add", 6);
    AddButton->hide();
    DelButton = button("DelButton", "Del", 7);
    DelButton->hide();
    Notebook1->addWidget(list);

    // The account page.
    auto* account = new QWidget(Notebook1);
    account->setObjectName("Page1");
    // Makes a label and its read-only box on one 26-pixel row and hands the label back through the
    // reference. The boxes are not bound to the table; update_customer_fields copies the values
    // in.
    const auto field = [&](const char* name, const char* text, int row, int width, QLabel*& label) {
        label = new QLabel(QString::fromUtf8(text), account);
        label->setGeometry(8, 8 + row * 26, 100, 22);
        auto* e = new QLineEdit(account);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setGeometry(110, 8 + row * 26, width, 22);
        label->setBuddy(e);
        return e;
    };
    CodeEdit = field("CodeEdit", "Customer Code:", 0, 130, CodeLabel);
    NameEdit = field("NameEdit", "Customer Name:", 1, 200, NameLabel);
    BalanceEdit = field("BalanceEdit", "Balance:", 2, 100, BalanceLabel);
    BalanceEdit->setAlignment(Qt::AlignRight);
    CheckBox1 = new QCheckBox(QStringLiteral("Display Unmatched Entries Only"), account);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(8, 86, 240, 22);
    CheckBox1->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("Match"), account);
    Button1->setObjectName("Button1");
    Button1->setGeometry(326, 8, 80, 26);
    Button1->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("Close"), account);
    Button2->setObjectName("Button2");
    Button2->setGeometry(326, 40, 80, 26);
    GroupBox1 = new QGroupBox(QStringLiteral("Match Totals"), account);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(416, 2, 202, 106);
    const auto total = [&](const char* caption_name, const char* text, const char* value_name, int row,
                           QLabel*& caption) {
        caption = new QLabel(QString::fromUtf8(text), GroupBox1);
        caption->setObjectName(caption_name);
        caption->setGeometry(10, 22 + row * 26, 70, 20);
        auto* value = new QLabel(QStringLiteral("0"), GroupBox1);
        value->setObjectName(value_name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setGeometry(84, 22 + row * 26, 106, 20);
        return value;
    };
    DebitValue = total("DebitCaption", "Debit:", "DebitValue", 0, DebitCaption);
    CreditValue = total("CreditCaption", "Credits:", "CreditValue", 1, CreditCaption);
    DifferenceValue = total("DifferenceCaption", "Difference:", "DifferenceValue", 2, DifferenceCaption);
    DBGrid2 = new ui::DBGrid(account, "DBGrid2");
    DBGrid2->setGeometry(8, 114, 610, 262);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetMultiSelect(true);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view does not take ownership of a column delegate, so the grid is made its parent to
    // have it deleted along with the grid.
    DBGrid2->setItemDelegateForColumn(0, new MatchMarkDelegate(DBGrid2));
    Notebook1->addWidget(account);

    // Wiring.
    QObject::connect(MMOrderDetails1, &QAction::triggered, this, [this] { MMOrderDetails1Click(); });
    QObject::connect(Close1, &QAction::triggered, this, [this] { Close(); });
    QObject::connect(EditButton, &QPushButton::clicked, this, [this] { MMOrderDetails1Click(); });
    QObject::connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The clicked signal comes from the user and not from setChecked, so MMOrderDetails1Click can
    // tick the box without starting a reload and then calls CheckBox1Click itself at the right
    // moment.
    QObject::connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    QObject::connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { MMOrderDetails1Click(); });
    QObject::connect(DBGrid2, &QTableWidget::cellClicked, this, [this](int, int) { ComputeTotals(); });
    // Builds the handler of a navigation button from a step on the customer table. First and Last
    // refresh the table before they move; Next and Prior step from the current record without it.
    const auto move = [this](auto step, bool refresh) {
        return [this, step, refresh] {
            if (!TableMHeadr || !TableMHeadr->Active()) return;
            if (refresh) TableMHeadr->Refresh();
            step(*TableMHeadr);
        };
    };
    QObject::connect(NextButton, &QPushButton::clicked, this, move([](DataSet& t) { t.Next(); }, false));
    QObject::connect(PrevButton, &QPushButton::clicked, this, move([](DataSet& t) { t.Prior(); }, false));
    QObject::connect(FirstButton, &QPushButton::clicked, this, move([](DataSet& t) { t.First(); }, true));
    QObject::connect(LastButton, &QPushButton::clicked, this, move([](DataSet& t) { t.Last(); }, true));
    QObject::connect(Edit2b, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The flag is up while update_customer_fields empties the box; that change of text is no
        // search.
        if (search_suppressed_ || !TableMHeadr || !TableMHeadr->Active()) return;
        DBGrid1->setUpdatesEnabled(false);
        try {
            // The typed text is used as a key on CODE, and GotoNearest goes to the closest
            // customer when no code equals it, so an incomplete code is enough.
            TableMHeadr->SetKey();
            TableMHeadr->FieldByName("CODE").SetAsString(text.toStdString());
            TableMHeadr->GotoNearest();
        } catch (const std::exception&) {
            // A failed search is ignored.
            if (TableMHeadr->State() == DataSetState::SetKey) TableMHeadr->Cancel();
        }
        DBGrid1->setUpdatesEnabled(true);
    });
    // Typed characters are swallowed before the grid can act on them; the keys that mean something
    // here are handled in detail_key_down.
    DBGrid2->OnKeyPress = [](char& key) { key = 0; };
    OnKeyDown = [this](int& key, ui::ShiftState shift) { detail_key_down(key, shift); };
    // Closing on the account page only leads back to the list, and a second Close ends the
    // program. Button2 and the window's own close both rely on this.
    OnCloseQuery = [this](bool& can_close) {
        if (Page() == 1) {
            DMOpeningScreen1Click();
            can_close = false;
        }
    };
    OnClose = [this](ui::CloseAction&) {
        if (services_.closed) services_.closed();
    };

    // 3. Captions, status panel 2 empty, page 0 and the "File" menu in the bar.
    StatusPanel2->clear();
    Notebook1->setCurrentIndex(0);
    MainMenu1->addMenu(File1);
}

// Opens a table after the availability check. If Open throws, the check runs once more with its
// flag on and Open is tried a second time; an error then goes to the caller. A refused check
// leaves the table closed without an exception, so callers have to test Active before using it.
void TForm1::open_checked(bo::TOrvantaTable& table) {
    bo::TableCreationContext context{services_.clock, services_.ui, services_.setup.current_dir()};
    if (!bo::CheckTableAvailable(&table, false, services_.setup.winprog, context)) return;
    try {
        table.Open();
    } catch (const std::exception&) {
        if (bo::CheckTableAvailable(&table, true, services_.setup.winprog, context)) table.Open();
    }
}

// The order matters: the set-up loader runs before DataDir is read, the filters and AfterOpen
// handlers are in place before the tables open, and the grids are connected last.
void TForm1::start_up() {
    shared::SetupContext& setup = services_.setup;
    // 2. The two accessors.
    TableMHeadr = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableMDetl = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TempTableTHeadr = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableStATMAST = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
    TableMHeadr->SetName("TableMHeadr");
    TableMDetl->SetName("TableMDetl");
    TempTableTHeadr->SetName("TempTableTHeadr");
    TableStATMAST->SetName("TableStATMAST");
    LookupFields = std::make_unique<TARTablefields>(TempTableTHeadr.get(), TempTableTHeadr.get(), services_.lock_wait);
    DetailFields = std::make_unique<TARTablefields>(TableMDetl.get(), TableMDetl.get(), services_.lock_wait);
    DataSource1 = std::make_unique<platform::data::DataSource>(TableMHeadr.get());
    DataSource2 = std::make_unique<platform::data::DataSource>(TableMDetl.get());
    // 4. The set-up loader.
    if (services_.setup_check) services_.setup_check(setup, services_.ui);
    // 5. The caption header.
    CaptionHeader = platform::format_bo("%-45s %s", {setup.SysProgramName, std::string("Sales Events Maintenance")});
    // 6. The launch record's help file.
    {
        const shared::TLRUNTag record(setup.current_dir(), shared::kLRUNFileName);
        std::string name = record.readname(0);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a character above 127 can be where char is signed.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "HELPFILE" && !record.readdata(0).empty()) {
            HelpFile = record.readdata(0);
            HelpContext = record.readHelpContext();
            setProperty("HelpFile", QString::fromStdString(HelpFile));
            setProperty("HelpContext", HelpContext);
        }
    }
    // 7. The store's receivable system: matching only under "OPEN ITEM".
    {
        const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        // Only type 0 permits matching. With any other value the account can still be viewed and
        // tagged, but ComputeTotals never enables Match.
        MatchingDisabled = store.readDefault_AR_Type() != 0;
    }
    // 8. The data directory.
    for (auto* t : {TableMHeadr.get(), TableMDetl.get(), TempTableTHeadr.get(), TableStATMAST.get()})
        t->SetDatabaseName(setup.DataDir);
    TableMHeadr->SetTableName("CUSTOMER.DBF");
    TableMDetl->SetTableName("AR.DBF");
    TempTableTHeadr->SetTableName("AR.DBF");
    // This is a second cursor on AR.DBF, used only to look entries up for the customer filter. Its
    // ranges move without disturbing the detail table, and it never writes.
    TempTableTHeadr->SetReadOnly(true);
    TableStATMAST->SetTableName("STATMAST.DBF");
    set_filters();
    TableMHeadr->AfterOpen = [this](DataSet&) { customer_opened(); };
    TableMDetl->AfterOpen = [this](DataSet&) { detail_opened(); };
    TableMHeadr->AfterScroll = [this](DataSet&) { update_customer_fields(); };
    // Moving to another entry refreshes the totals, but only on the account page and only while no
    // method is walking the table with the tag at -1.
    TableMDetl->AfterScroll = [this](DataSet&) {
        if (TableMDetlTag >= 0 && Page() == 1) ComputeTotals();
    };
    // 9. The tables.
    TableMDetl->SetIndexName("CUSTDATE");
    open_checked(*TableMDetl);
    TempTableTHeadr->SetIndexName("CUSTCODE");
    // The lookup has to be open before the customer table: the customer filter rejects every
    // record while it is not, and the list would come up empty.
    TempTableTHeadr->Open();
    TableMHeadr->SetIndexName("CODE");
    open_checked(*TableMHeadr);
    if (TableMHeadr->Active()) TableMHeadr->First();
    // The statement rows are searched by customer, date and number in this order, so keys on this
    // table are always given that way round.
    TableStATMAST->SetIndexName("INV_CUST");
    open_checked(*TableStATMAST);
    // The code, name and phone columns keep to widths that leave the balance its whole
    // column inside the grid (a phone number, not the field's 20 characters).
    ui::DBGrid::Column name{"LASTNAME"};
    name.pixel_width = 170;
    ui::DBGrid::Column code{"CODE"};
    code.pixel_width = 80;
    ui::DBGrid::Column phone{"PHONE"};
    phone.pixel_width = DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("(000) 000-0000")) + 12;
    DBGrid1->SetColumns({code, name, phone, {"BALANCE"}});
    DBGrid1->SetDataSource(DataSource1.get());
    DBGrid2->SetDataSource(DataSource2.get());
    build_detail_columns();
}

void TForm1::set_filters() {
    // A customer is listed with at least one entry posted and not in history.
    TempTableTHeadr->OnFilterRecord = [](DataSet& ds, bool& accept) {
        const Field* posted = ds.FindField("POSTED_AR");
        const Field* history = ds.FindField("HISTORY");
        // An entry without a POSTED_AR field is rejected, while a missing HISTORY field counts as
        // not in history.
        accept = posted && posted->AsBoolean() && !(history && history->AsBoolean());
    };
    // Runs for each customer record the table considers. It narrows the lookup cursor to that
    // customer's entries and accepts the customer when one of them passes the lookup's own filter;
    // it stops at the first hit and counts nothing.
    TableMHeadr->OnFilterRecord = [this](DataSet& ds, bool& accept) {
        accept = false;
        if (!LookupFields || !TempTableTHeadr->Active()) return;
        const std::string code = ds.FieldByName("CODE").AsString();
        std::string high;
        bo::GetHighSortValue(TempTableTHeadr.get(), high, collation_);
        // The filter is off while the range is set and on again before First, so First lands on an
        // entry that passes or at the end of the range.
        TempTableTHeadr->SetFiltered(false);
        TempTableTHeadr->SetRange({code, false}, {code, true, high});
        TempTableTHeadr->SetFiltered(true);
        TempTableTHeadr->First();
        accept = !TempTableTHeadr->Eof();
    };
    TableMHeadr->SetFiltered(true);
    TableMDetl->OnFilterRecord = [this](DataSet& ds, bool& accept) {
        const Field* posted = ds.FindField("POSTED_AR");
        const Field* matched = ds.FindField("MATCHED");
        const Field* history = ds.FindField("HISTORY");
        accept = posted && posted->AsBoolean();
        // The check box is read each time a record is tested, so a change of the box takes effect
        // only when the table is filtered again, as CheckBox1Click does.
        if (accept && CheckBox1->isChecked())
            accept = !(matched && matched->AsBoolean()) && !(history && history->AsBoolean());
    };
}

void TForm1::customer_opened() {
    const auto label = [&](const char* name, const char* text) {
        if (Field* f = TableMHeadr->FindField(name)) f->SetDisplayLabel(text);
    };
    label("CODE", "Customer#");
    label("LASTNAME", "Name");
    label("PHONE", "Phone#");
    label("BALANCE", "Balance");
    // FIRSTNAME is hidden as a column but still read below, where it is joined to the last name.
    for (const char* hidden : {"MAINTAIN", "LIMIT", "FIRSTNAME"})
        if (Field* f = TableMHeadr->FindField(hidden)) f->SetVisible(false);
    if (Field* f = TableMHeadr->FindField("LASTNAME")) {
        f->SetDisplayWidth(50);
        // The last name "Doe" with first name "Jane" shows as "Doe, Jane"; with an empty first
        // name it stands alone. Only the display text changes, and update_customer_fields takes
        // the account page's name from the same text.
        f->OnGetText = [](Field& field, std::string& text, bool) {
            text = field.AsString();
            const Field* first = field.dataset().FindField("FIRSTNAME");
            const std::string first_name = first ? first->AsString() : std::string();
            if (!first_name.empty()) text = platform::format_bo("%s, %s", {text, first_name});
        };
    }
    if (Field* f = TableMHeadr->FindField("BALANCE"))
        f->OnGetText = [](Field& field, std::string& text, bool) {
            text = AmountText(field.AsFloat(), field.IsNull());
        };
}

void TForm1::detail_opened() {
    const auto label = [&](const char* name, const char* text) {
        if (Field* f = TableMDetl->FindField(name)) f->SetDisplayLabel(text);
    };
    label("TRANSTYPE", "T/T");
    label("TOTAMT", "Amount");
    label("JDATE", "Date");
    label("BATCH_", "Batch #");
    label("REFERENCE", "Referance");
    label("NARRATIVE", "Narrative");
    if (Field* f = TableMDetl->FindField("TOTAMT")) {
        f->SetAlignment(platform::data::Alignment::Right);
        f->OnGetText = [](Field& field, std::string& text, bool) {
            const Field* dr_cr = field.dataset().FindField("DR_CR");
            // The sign of an amount is held in DR_CR: a stored 25.00 with DR_CR 1 is a credit and
            // shows as -25.00. OpenBalance and the totals apply the same rule to the raw field.
            const double value = (dr_cr && dr_cr->AsInteger() == 1) ? -field.AsFloat() : field.AsFloat();
            text = AmountText(value, field.IsNull());
        };
    }
    if (Field* f = TableMDetl->FindField("TRANSTYPE")) {
        f->SetAlignment(platform::data::Alignment::Left);
        f->OnGetText = [](Field& field, std::string& text, bool) {
            const Field* batch = field.dataset().FindField("BATCH_");
            const Field* dr_cr = field.dataset().FindField("DR_CR");
            // An entry without a batch number gets no type at all, whatever DR_CR says.
            if (!batch || batch->IsNull()) {
                text.clear();
                return;
            }
            text = (dr_cr && dr_cr->AsInteger() == 1) ? "Receipt" : "Invoice";
        };
    }
    if (Field* f = TableMDetl->FindField("JDATE")) f->SetAlignment(platform::data::Alignment::Left);
    if (Field* f = TableMDetl->FindField("BATCH_")) f->SetAlignment(platform::data::Alignment::Right);
}

// Runs at start and again at the end of each opening of an account. It sets the column list and
// both grid callbacks anew, so repeating it adds nothing twice.
void TForm1::build_detail_columns() {
    const QColor window = palette().window().color();
    std::vector<ui::DBGrid::Column> columns;
    // The column is bound to MATCHED, but its text comes from OnGetText below and is drawn by
    // MatchMarkDelegate, which knows only "M", "x" and empty.
    ui::DBGrid::Column mark{"MATCHED", " "};
    mark.pixel_width = 30;
    mark.read_only = true;
    mark.color = window;
    columns.push_back(mark);
    const std::pair<const char*, int> shown[] = {{"TRANSTYPE", 60}, {"TOTAMT", 80}, {"JDATE", 84},
                                                 {"BATCH_", 60},    {"REFERENCE", 90}, {"NARRATIVE", 180}};
    for (const auto& [name, width] : shown) {
        ui::DBGrid::Column c{name};
        c.pixel_width = width;
        c.read_only = true;
        c.color = window;
        columns.push_back(c);
    }
    DBGrid2->SetColumns(columns);
    DBGrid2->OnGetText = [this](const Field& field) -> std::string {
        if (field.FieldName() != "MATCHED") return field.DisplayText();
        const DataSet& ds = field.dataset();
        const Field* history = ds.FindField("HISTORY");
        // The test for matched or in history comes first, so such an entry shows "M" even when it
        // is tagged.
        if (field.AsBoolean() || (history && history->AsBoolean())) return "M";
        // entry_tagged looks at the table's current record and not at the field passed in, so this
        // relies on the table standing on the row being drawn.
        return entry_tagged() ? "x" : "";
    };
    DBGrid2->OnRowTextColor = [this](const DataSet& ds) -> std::optional<QColor> {
        const Field* matched = ds.FindField("MATCHED");
        const Field* history = ds.FindField("HISTORY");
        if ((matched && matched->AsBoolean()) || (history && history->AsBoolean())) return QColor(Qt::red);
        if (entry_tagged()) return QColor(Qt::darkGreen);
        return std::nullopt;
    };
}

bool TForm1::entry_tagged() const {
    if (!TableMDetl || !TableMDetl->Active() || TableMDetl->IsEmpty()) return false;
    return DBGrid2->RowSelected(TableMDetl->GetBookmark());
}

void TForm1::update_customer_fields() {
    // Emptying the box fires textChanged, which would search for an empty code and move the list
    // away from the customer just reached.
    search_suppressed_ = true;
    Edit2b->clear();
    search_suppressed_ = false;
    if (!TableMHeadr->Active()) return;
    CodeEdit->setText(QString::fromStdString(TableMHeadr->FieldByName("CODE").AsString()));
    NameEdit->setText(QString::fromStdString(TableMHeadr->FieldByName("LASTNAME").DisplayText()));
    BalanceEdit->setText(QString::fromStdString(TableMHeadr->FieldByName("BALANCE").DisplayText()));
}

// Opens the account of the current customer. Button1Click also calls it after a match to show the
// same account again.
void TForm1::MMOrderDetails1Click() {
    if (!TableMHeadr || !TableMHeadr->Active() || TableMHeadr->IsEmpty()) return;
    const std::string code = TableMHeadr->FieldByName("CODE").AsString();
    if (code.empty()) return;
    MainMenu1->removeAction(File1->menuAction());
    StatusPanel2->setText(kStatusHint);
    Button1->setEnabled(false);
    SetCaption(platform::format_bo("%s  [%s: %s]",
                                   {CaptionHeader, TableMHeadr->FieldByName("CODE").DisplayLabel(), code}));
    // The old filter goes off before the box is ticked; CheckBox1Click sets the range and switches
    // the filter on for the new customer.
    TableMDetl->SetFiltered(false);
    CheckBox1->setChecked(true);
    Notebook1->setCurrentIndex(1);
    update_customer_fields();
    // This has to follow the tick, because the filter reads the box, and the page change, because
    // the scroll handler computes totals only on page 1.
    CheckBox1Click();
    if (services_.setup.SysHeadOffice) {
        // The box was ticked just above, so the walk sees only posted entries up to today that are
        // neither matched nor in history.
        const double open = OpenBalance();
        // Both sides are compared in whole cents, so the binary noise of a long sum does not raise
        // the question.
        if (bo::RoundToCents(open) != bo::RoundToCents(TableMHeadr->FieldByName("BALANCE").AsFloat())) {
            const ui::ModalResult answer = services_.ui.message_dlg(
                platform::format_bo("Customer balance does not match calculated total.%sDo you wish to correct?",
                                    {std::string("\r")}),
                ui::DialogType::Warning, ui::buttons::YesNo);
            if (answer == ui::ModalResult::Yes) correct_balance(open);
        }
    }
    build_detail_columns();
    DBGrid2->setFocus();
}

void TForm1::correct_balance(double open_balance) {
    // The customer's record is taken under its lock and read again: only then is BALANCE set.
    bo::TBaseTablefields customer(TableMHeadr.get(), TableMHeadr.get(), services_.lock_wait);
    const DataSetState state = TableMHeadr->State();
    // A record already being edited is used as it is. Otherwise CheckEditMode has to obtain the
    // lock; without it the balance stays untouched and the user is told.
    if (state != DataSetState::Edit && state != DataSetState::Insert && !customer.CheckEditMode()) {
        services_.ui.message_dlg("The customer's record is in use by another program; its balance was not corrected.",
                                 ui::DialogType::Error, ui::buttons::OK);
        return;
    }
    TableMHeadr->FieldByName("BALANCE").SetAsFloat(open_balance);
    // CheckBrowseMode posts the change. When that fails the edit is cancelled, so the customer
    // record is not left in edit state.
    if (!customer.CheckBrowseMode()) {
        TableMHeadr->Cancel();
        services_.ui.message_dlg("The customer's balance could not be saved.", ui::DialogType::Error, ui::buttons::OK);
    }
    // The boxes are copies, so they are filled again; after a cancelled post they show the stored
    // balance.
    update_customer_fields();
}

void TForm1::CheckBox1Click() {
    if (!TableMDetl->Active() || !TableMHeadr->Active()) return;
    const std::string code = TableMHeadr->FieldByName("CODE").AsString();
    const double today = platform::date_of(services_.clock.now());
    TableMDetl->DisableControls();
    try {
        // Tags go whenever the entries are reloaded, because a tagged row may drop out of view and
        // would otherwise still count.
        DBGrid2->ClearSelectedRows();
        // The range runs from an empty date through today, so entries dated later are not listed
        // and cannot be tagged.
        TableMDetl->SetRange({code, FieldValue{}}, {code, today});
        TableMDetl->SetFiltered(true);
        TableMDetl->First();
    } catch (...) {
        // DisableControls needs its matching EnableControls on the error path too, or the grid
        // would stop following the table.
        TableMDetl->EnableControls();
        throw;
    }
    TableMDetl->EnableControls();
    DBGrid2->RefreshRows();
    // With the tags cleared this sets the totals to zero and disables Match.
    ComputeTotals();
}

// Adds up the entries that the current range and filter let through, so the answer depends on what
// CheckBox1Click set before. Invoices of 100 and 40 with a receipt of 30 give 110.
double TForm1::OpenBalance() {
    double balance = 0;
    TableMDetlTag = -1;
    // An empty table has no record to return to; the empty bookmark then skips the return below.
    const platform::data::Bookmark back = TableMDetl->IsEmpty() ? platform::data::Bookmark{} : TableMDetl->GetBookmark();
    TableMDetl->DisableControls();
    try {
        for (TableMDetl->First(); !TableMDetl->Eof(); TableMDetl->Next()) {
            if (DetailFields->MATCHED().AsBoolean()) continue;
            const double amount = TableMDetl->FieldByName("TOTAMT").AsFloat();
            balance += TableMDetl->FieldByName("DR_CR").AsInteger() == 1 ? -amount : amount;
        }
    } catch (const std::exception&) {
        // The walk ends where it failed.
    }
    try {
        // The user's place in the grid is restored; when the record can no longer be reached the
        // table stays where it is.
        if (back) TableMDetl->GotoBookmark(back);
    } catch (const std::exception&) {
    }
    TableMDetl->EnableControls();
    TableMDetlTag = 0;
    return balance;
}

void TForm1::ComputeTotals() {
    double debits = 0, credits = 0;
    if (TableMDetl && TableMDetl->Active() && !TableMDetl->IsEmpty()) {
        // GotoBookmark can fire the scroll handler, which calls this method; the negative tag
        // keeps the walk from starting itself over.
        TableMDetlTag = -1;
        const platform::data::Bookmark back = TableMDetl->GetBookmark();
        TableMDetl->DisableControls();
        try {
            for (const platform::data::Bookmark& bookmark : DBGrid2->SelectedRows()) {
                TableMDetl->GotoBookmark(bookmark);
                // Matched entries can be tagged but add nothing to either side.
                if (DetailFields->MATCHED().AsBoolean()) continue;
                const double amount = TableMDetl->FieldByName("TOTAMT").AsFloat();
                if (TableMDetl->FieldByName("DR_CR").AsInteger() == 1)
                    credits += amount;
                else
                    debits += amount;
            }
        } catch (const std::exception&) {
            // The walk ends where it failed.
        }
        try {
            TableMDetl->GotoBookmark(back);
        } catch (const std::exception&) {
        }
        TableMDetl->EnableControls();
        TableMDetlTag = 0;
    }
    LastDebits = debits;
    LastCredits = credits;
    DebitValue->setText(QString::fromStdString(platform::format_bo("%f", {debits})));
    // Credits are summed as positive amounts and only shown as negative. Tagged debits of 100
    // against credits of 60 and 40 show 100, -100 and a difference of 0, which enables Match.
    CreditValue->setText(QString::fromStdString(platform::format_bo("%f", {credits * -1})));
    const double difference = debits - credits;
    DifferenceValue->setText(QString::fromStdString(platform::format_bo("%f", {difference})));
    Button1->setEnabled(MatchAllowed(MatchingDisabled, difference, !DBGrid2->SelectedRows().empty()));
}

void TForm1::toggle_current_row() {
    if (!TableMDetl->Active() || TableMDetl->IsEmpty()) return;
    // The new tag is set before the redraw and the sums, since both read the grid's selection.
    DBGrid2->SelectCurrentRow(!entry_tagged());
    DBGrid2->RefreshRows();
    ComputeTotals();
}

// The form sees keys before the grid does. Setting key to 0 marks a key as used, so that the grid
// does not move a second time or change the selection itself.
void TForm1::detail_key_down(int& key, ui::ShiftState shift) {
    if (Page() != 1) return;
    const bool plain = (shift & (ui::shift::Shift | ui::shift::Ctrl | ui::shift::Alt)) == 0;
    switch (key) {
    case ui::vk::Space:
        toggle_current_row();
        key = 0;
        return;
    case ui::vk::Left:
    case ui::vk::Up:
    case ui::vk::Right:
    case ui::vk::Down: {
        if (!TableMDetl->Active()) return;
        const bool back = key == ui::vk::Left || key == ui::vk::Up;
        // A plain arrow moves without touching the tags, with Left acting as Up and Right as Down.
        // Ctrl or Alt without Shift falls through both branches and is passed on.
        if (plain) {
            back ? TableMDetl->Prior() : TableMDetl->Next();
            key = 0;
        } else if (shift & ui::shift::Shift) {
            // The range selection: the row left and the row reached are tagged.
            DBGrid2->SelectCurrentRow(true);
            // Shift only adds tags: Shift+Down from the third row tags rows three and four, and
            // Shift+Up afterwards moves back but leaves both tagged.
            back ? TableMDetl->Prior() : TableMDetl->Next();
            DBGrid2->SelectCurrentRow(true);
            DBGrid2->RefreshRows();
            ComputeTotals();
            key = 0;
        }
        return;
    }
    case ui::vk::Escape:
        // While an entry is being edited or inserted, Escape keeps its usual meaning and does not
        // leave the page.
        if (TableMDetl->State() == DataSetState::Browse) {
            DMOpeningScreen1Click();
            key = 0;
        }
        return;
    default:
        return;
    }
}

// Matching takes two passes over AR. The first puts the tagged entries into history and sums them,
// then the statement row is written, and the second sets MATCHED on everything of this customer
// that is in history. Entries another program holds are skipped and counted in LastLockedOut.
void TForm1::Button1Click() {
    if (DBGrid2->SelectedRows().empty() || !TableMDetl->Active()) return;
    LastLockedOut = 0;
    TableMDetlTag = -1;
    // 1. Who, when, the number and the stamp.
    const std::string code = TableMHeadr->FieldByName("CODE").AsString();
    // The clock is read once, so the stamp, the statement's date and its number agree even when
    // the minute or the day changes during the match.
    const double now = services_.clock.now();
    const double today = platform::date_of(now);
    const std::string stamp = MatchStamp(now);
    // 2. The previous balance: the customer's latest statement row up to now.
    double previous = 0;
    if (TableStATMAST->Active()) {
        TableStATMAST->SetFiltered(false);
        // The upper bound is this moment with number 9999, so Last lands on the newest row not
        // later than now. Without a row the previous balance stays 0.
        TableStATMAST->SetRange({code}, {code, now, std::int64_t{9999}});
        TableStATMAST->Last();
        if (!TableStATMAST->IsEmpty() && !TableStATMAST->FieldByName("CUSTCODE").AsString().empty())
            previous = TableStATMAST->FieldByName("NEW_BAL").AsFloat();
        TableStATMAST->CancelRange();
    }
    // 3. The tagged entries into history, each under its record lock, read again there.
    double charges = 0, payments = 0;
    // A copy of the tags is walked, so nothing that happens to the grid's selection during the
    // edits can change the list.
    const std::vector<platform::data::Bookmark> tagged = DBGrid2->SelectedRows();
    TableMDetl->DisableControls();
    for (const platform::data::Bookmark& bookmark : tagged) {
        try {
            TableMDetl->GotoBookmark(bookmark);
        } catch (const std::exception&) {
            continue;
        }
        // Tested before locking to spare the lock, and again after it, because another program may
        // have matched the entry in between.
        if (DetailFields->MATCHED().AsBoolean()) continue;
        if (!DetailFields->CheckEditMode()) {
            ++LastLockedOut;
            continue;
        }
        if (DetailFields->MATCHED().AsBoolean()) {
            TableMDetl->Cancel();
            continue;
        }
        const double amount = TableMDetl->FieldByName("TOTAMT").AsFloat();
        if (TableMDetl->FieldByName("DR_CR").AsInteger() == 1)
            payments += amount;
        else
            charges += amount;
        try {
            // HISTORY is what the second pass looks for, so an entry that does not get this far is
            // not matched there either.
            DetailFields->HISTORY().SetAsBoolean(true);
            DetailFields->NARRATIVE().SetAsString(stamp);
        } catch (const std::exception&) {
            // As the entry allows.
        }
        if (!DetailFields->CheckBrowseMode()) {
            TableMDetl->Cancel();
            // The post failed, so the amount is taken out again; the statement row has to carry
            // only entries that really went into history.
            if (TableMDetl->FieldByName("DR_CR").AsInteger() == 1)
                payments -= amount;
            else
                charges -= amount;
            ++LastLockedOut;
        }
    }
    // 4. The statement row of this match: its own number, from hhnn on.
    TableMDetl->CancelRange();
    if (TableStATMAST->Active()) {
        // The search starts at the time of day and takes the first free number: if 907 is taken
        // today for this customer the row gets 908. It ends at 9998, below the 9999 used as the
        // upper bound of the balance search.
        int number = MatchNumber(now);
        while (number < 9998 && TableStATMAST->FindKey({code, today, std::int64_t{number}})) ++number;
        try {
            // The loop normally ends on a free key and a row is appended. A key that still exists,
            // as when the count has run up to 9998, is edited instead of being added twice.
            if (TableStATMAST->FindKey({code, today, std::int64_t{number}})) {
                TableStATMAST->Edit();
            } else {
                TableStATMAST->Append();
                TableStATMAST->FieldByName("INV_NUM").SetAsInteger(number);
                TableStATMAST->FieldByName("CUSTCODE").SetAsString(code);
                TableStATMAST->FieldByName("INV_DATE").SetAsDate(today);
            }
            try {
                TableStATMAST->FieldByName("PREV_BAL").SetAsFloat(previous);
                TableStATMAST->FieldByName("CHARGES").SetAsFloat(charges);
                TableStATMAST->FieldByName("PAYMENTS").SetAsFloat(payments);
                // Match is enabled only for tagged sums that cancel out, so a match carries the
                // previous balance forward unchanged.
                TableStATMAST->FieldByName("NEW_BAL").SetAsFloat(previous);
            } catch (const std::exception&) {
                // As the row allows.
            }
            TableStATMAST->Post();
        } catch (const std::exception& error) {
            // The half-written row is dropped, and the grid and the scroll handler are switched on
            // again before the error goes on. Entries already put into history stay there.
            if (TableStATMAST->State() != DataSetState::Browse) TableStATMAST->Cancel();
            TableMDetl->EnableControls();
            TableMDetlTag = 0;
            throw;
        }
    }
    // 5. Every entry in history and not matched becomes matched.
    try {
        // With the box ticked the filter hides entries in history, which are exactly the ones
        // wanted here, so it has to be off.
        TableMDetl->SetFiltered(false);
        // The range takes in the whole account up to today and not just the tags, so entries left
        // in history but unmatched by an interrupted match are completed as well.
        TableMDetl->SetRange({code}, {code, today});
        for (TableMDetl->First(); !TableMDetl->Eof(); TableMDetl->Next()) {
            if (!DetailFields->HISTORY().AsBoolean() || DetailFields->MATCHED().AsBoolean()) continue;
            if (!DetailFields->CheckEditMode()) {
                ++LastLockedOut;
                continue;
            }
            // Both flags are tested again under the lock; if another program has changed the entry
            // meanwhile, the edit is cancelled and the entry is not counted as locked.
            if (DetailFields->HISTORY().AsBoolean() && !DetailFields->MATCHED().AsBoolean()) {
                DetailFields->MATCHED().SetAsBoolean(true);
                if (!DetailFields->CheckBrowseMode()) {
                    TableMDetl->Cancel();
                    ++LastLockedOut;
                }
            } else {
                TableMDetl->Cancel();
            }
        }
        TableMDetl->CancelRange();
    } catch (const std::exception&) {
        // The controls and the tag are restored before the error goes on, as otherwise grid and
        // totals would stay frozen.
        TableMDetl->EnableControls();
        TableMDetlTag = 0;
        throw;
    }
    TableMDetl->EnableControls();
    TableMDetlTag = 0;
    // 6. The list again (a customer with nothing open drops out), and the account again for
    // the same customer.
    DMOpeningScreen1Click();
    // Switching the filter off and on makes the customer filter judge each record again against
    // the entries just changed.
    TableMHeadr->SetFiltered(false);
    TableMHeadr->SetFiltered(true);
    // The key is not found when the filter now rejects the customer, which means no posted entry
    // outside history is left.
    const bool still_listed = TableMHeadr->FindKey({code});
    if (!still_listed) TableMHeadr->First();
    if (LastLockedOut > 0)
        services_.ui.message_dlg(platform::format_bo("%d entries stayed locked by another program and were not matched.",
                                                     {std::int64_t{LastLockedOut}}),
                                 ui::DialogType::Warning, ui::buttons::OK);
    // Reopening comes after the message, so the user reads about skipped entries before the
    // account is loaded again.
    if (still_listed) MMOrderDetails1Click();
}

void TForm1::DMOpeningScreen1Click() {
    Notebook1->setCurrentIndex(0);
    // This method also runs when the menu is already in the bar, and the test keeps it from being
    // added again.
    if (!MainMenu1->actions().contains(File1->menuAction())) MainMenu1->addMenu(File1);
    for (auto* t : {TableMHeadr.get(), TableMDetl.get()})
        if (t && t->Active() && t->State() != DataSetState::Browse) {
            try {
                t->CheckBrowseMode();
            } catch (const std::exception&) {
                t->Cancel();
            }
        }
    // Tags belong to the account being left and must not carry over to the next one.
    DBGrid2->ClearSelectedRows();
    DBGrid1->setFocus();
    StatusPanel2->clear();
}

} // namespace matchdesk
