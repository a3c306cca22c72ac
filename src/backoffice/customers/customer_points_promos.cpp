// The customer form's Loyalty and Promos tabs (see customer_form.h): the points counters and
// the points award, the ten prepaid promotion slots with their grid, and the two audit logs
// AT_POINT.DBF and AT_PROMO.DBF of the customer data directory.
//
// A promotion slot n (0..9) is the customer fields PROMOCODnn, PROMODATnn, PROMOQTYnn,
// PROMOSOLnn, PROMONEGnn and PROMOSTAnn; status 0 "N/A", 1 "Awarded" (active), 2 "Redeemed".
//
// The audit rows follow the customer's post: when the form posts the record itself the row is
// written right after; when the record was already being edited the row waits for the user's
// save and is dropped when the edit is cancelled, so a log never shows points never given.
#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/customers/cust_query_form.h"
#include "backoffice/customers/customer_form.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/customer_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/text_dataset.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Ten slots numbered from 0 in the customer fields; the grid's INDEX column shows the same slots
// as 1 to 10, so slot_of takes one off and LoadPromoGrid adds it back.
constexpr int kPromoSlots = 10;
constexpr const char* kTextAllSlotsInUse = "All promotion slots are in use";

// Amounts pass through here before they are stored. If the rounding throws, the value goes on
// unrounded, so an odd number never stops a save or a log row.
double cents(double value) {
    try {
        return RoundToCents(value);
    } catch (...) {
        return value;
    }
}

// The quantity typed: a number rounded to cents, 0 for anything else.
double typed_quantity(const std::string& text) {
    try {
        return RoundToCents(shared::StrToFloatDef(text, 0));
    } catch (...) {
        return 0;
    }
}

// A status read as a whole number, `empty` when there is none.
int status_of(const pd::Field& field, int empty) {
    if (field.IsNull()) return empty;
    try {
        return static_cast<int>(field.AsInteger());
    } catch (...) {
        return empty;
    }
}

const QColor kWhite(255, 255, 255);

} // namespace

// ---- building ----

void TFrmCustman::BuildLoyaltyTabs() {
    auto edit = [this](QWidget* parent, const char* name, const char* field) {
        auto* e = new pu::DBEdit(parent, name);
        e->SetDataSource(&DataSource1);
        e->SetDataField(field);
        e->SetReadOnly(true); // shown only, whatever the record's state
        return e;
    };
    tsLoyalty = new QWidget;
    tsLoyalty->setObjectName("tsLoyalty");
    auto* loyalty = new QGridLayout(tsLoyalty);
    loyalty->setVerticalSpacing(2);
    dbedPtsBal = edit(tsLoyalty, "dbedPtsBal", "PTS_BAL");
    dbedPtsRedm = edit(tsLoyalty, "dbedPtsRedm", "PTS_REDM");
    dbedPtsAwrd = edit(tsLoyalty, "dbedPtsAwrd", "PTS_AWRD");
    dbedTotPurch = edit(tsLoyalty, "dbedTotPurch", "TOT_PURCH");
    dbedTotCost = edit(tsLoyalty, "dbedTotCost", "TOT_COST");
    dbedTotTrans = edit(tsLoyalty, "dbedTotTrans", "TOT_TRANS");
    dbedLpStore = edit(tsLoyalty, "dbedLpStore", "LP_STORE");
    dbedLpJDate = edit(tsLoyalty, "dbedLpJDate", "LP_JDATE");
    dbedJoinJDate = edit(tsLoyalty, "dbedJoinJDate", "JOINJDATE");
    dbcmbxBlockRed = new pu::DBComboBox(tsLoyalty, "dbcmbxBlockRed");
    dbcmbxBlockRed->SetDataSource(&DataSource1);
    dbcmbxBlockRed->SetDataField("BLOCK_RED");
    UseOwnerDraw(*dbcmbxBlockRed);
    add_row(*loyalty, 0, 0, dbedPtsBal, "Points Balance :");
    add_row(*loyalty, 1, 0, dbedPtsRedm, "Points Redeemed :");
    add_row(*loyalty, 2, 0, dbedPtsAwrd, "Points Awarded :");
    add_row(*loyalty, 3, 0, dbedTotPurch, "Total Purchases :");
    add_row(*loyalty, 4, 0, dbedTotCost, "Cost of Purchases :");
    add_row(*loyalty, 5, 0, dbedTotTrans, "# of Transactions :");
    add_row(*loyalty, 0, 1, dbedLpStore, "Last Sale Store# :");
    add_row(*loyalty, 1, 1, dbedLpJDate, "Last Sale Date :");
    add_row(*loyalty, 2, 1, dbedJoinJDate, "Date Joined :");
    add_row(*loyalty, 3, 1, dbcmbxBlockRed, "Disable Points Redemption:");
    Button5 = new pu::Button(tsLoyalty, "Button5", "Award Points");
    loyalty->addWidget(Button5, 6, 1);
    loyalty->setRowStretch(7, 1);
    loyalty->setColumnStretch(4, 1);
    PageControl1->addTab(tsLoyalty, "Loyalty");
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    always_controls_.push_back(dbcmbxBlockRed);

    // The A/R tab's last sale.
    if (auto* ar = qobject_cast<QGridLayout*>(tsAR->layout())) {
        dbedArLpStore = edit(tsAR, "dbedArLpStore", "LP_STORE");
        dbedArLpJDate = edit(tsAR, "dbedArLpJDate", "LP_JDATE");
        add_row(*ar, 0, 2, dbedArLpStore, "Last Sale Store# :");
        add_row(*ar, 1, 2, dbedArLpJDate, "Last Sale Date :");
    }

    // Promos: the ten slots in a grid over an in-memory data set.
    tsPromos = new QWidget;
    tsPromos->setObjectName("tsPromos");
    auto* promos = new QVBoxLayout(tsPromos);
    DBGrid3 = new pu::DBGrid(tsPromos, "DBGrid3");
    promos->addWidget(DBGrid3, 1);
    auto* buttons = new QHBoxLayout;
    Button6 = new pu::Button(tsPromos, "Button6", "Add Promo");
    Button7 = new pu::Button(tsPromos, "Button7", "Delete Promo");
    buttons->addWidget(Button6);
    buttons->addWidget(Button7);
    buttons->addStretch(1);
    promos->addLayout(buttons);
    PageControl1->addTab(tsPromos, "Promos");
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });

    TextDataSet1 = std::make_unique<TTextDataSet>();
    // One row stands for one promotion slot. The columns mirror the six customer fields of a slot,
    // with INDEX added so that an edited cell can be traced back to the slot it belongs to.
    TextDataSet1->SetFieldDefs({{"INDEX", pd::FieldType::Integer},
                                {"PROMOCODE", pd::FieldType::String, 16},
                                {"PROMODATE", pd::FieldType::Date},
                                {"PROMOSTAT", pd::FieldType::Integer},
                                {"PROMONEG", pd::FieldType::String, 16},
                                {"PROMOQTY", pd::FieldType::Float, 0, 2},
                                {"PROMOSOLD", pd::FieldType::Float, 0, 2}});
    DSTextDataSet1 = std::make_unique<pd::DataSource>();
    // Stops the user from adding rows to the grid; the guard flag it tests is lowered only while
    // LoadPromoGrid builds the ten rows.
    TextDataSet1->BeforeInsert = [this](pd::DataSet&) { TextDataSet1BeforeInsert(); };

    // Shared by the award, add and delete buttons, which read the typed values from its edits
    // after it returns.
    FormCustQuery1 = new TFormCustQuery1(ui(), *env_.clock, env_.setup->ShortDateFormat, this);
    BuildDiscountTab();
}

// Fits the controls made by BuildLoyaltyTabs to the table as it is now: hides what the table has
// no field for, hooks the display and input handlers, sets the widths and opens the grid's data
// set. It creates no controls of its own, and it opens the data set only if it is closed.
void TFrmCustman::SetupLoyaltyTabs() {
    const bool active = Table1->Active();
    // The first slot's code field stands for all ten slots: without PROMOCOD00 the whole tab is
    // hidden.
    show_tab(tsPromos, active && Table1->FindField("PROMOCOD00") != nullptr);
    // The points redemption block, when the table has it.
    const bool block = active && Table1->FindField("BLOCK_RED") != nullptr;
    dbcmbxBlockRed->setVisible(block);
    LabelOf(dbcmbxBlockRed)->setVisible(block);
    if (block) {
        const std::string no = env_.setup->Bool_Lang[0];
        const std::string yes = env_.setup->Bool_Lang[1];
        dbcmbxBlockRed->Clear();
        dbcmbxBlockRed->AddItem(no);
        dbcmbxBlockRed->AddItem(yes);
        pd::Field& f = Table1->FieldByName("BLOCK_RED");
        // An empty flag is a redemption left allowed: it shows "No" like a false one, so the
        // combo keeps its text when the record is shown again after a post.
        f.OnGetText = [no, yes](pd::Field& field, std::string& text, bool) {
            // The null test comes first, so an empty flag is never read as a boolean.
            text = !field.IsNull() && field.AsBoolean() ? yes : no;
        };
        f.OnSetText = [yes](pd::Field& field, std::string_view text) {
            // Besides the configured word for yes, any text starting with Y or y sets the flag, so
            // an English entry works under another language's captions. The empty text is ruled
            // out before its first character is read; everything else stores false.
            field.SetAsBoolean(!text.empty() && (platform::same_text(text, yes) || text[0] == 'Y' || text[0] == 'y'));
        };
    } else {
        // Without the field the combo is unbound and also taken off always_controls_, so that code
        // walking that list no longer meets a control with nothing behind it.
        dbcmbxBlockRed->SetDataField("");
        always_controls_.erase(std::remove(always_controls_.begin(), always_controls_.end(), dbcmbxBlockRed),
                               always_controls_.end());
    }
    // The shown-only counters keep the button-face colour.
    for (pu::DBEdit* e : {dbedPtsBal, dbedPtsRedm, dbedPtsAwrd, dbedTotPurch, dbedTotCost, dbedTotTrans, dbedLpStore,
                          dbedLpJDate, dbedJoinJDate, dbedArLpStore, dbedArLpJDate}) {
        if (!e) continue;
        // A counter missing from this table is unbound before it is hidden, so the edit no longer
        // names a field that does not exist. With the table closed nothing can be checked, and the
        // edits stay as they are.
        if (active && !Table1->FindField(e->DataField())) {
            e->SetDataField("");
            e->setVisible(false);
            if (QLabel* l = LabelOf(e)) l->setVisible(false);
        }
        QPalette palette = e->palette();
        // The base colour is taken from the edit's own button colour, so the counters follow the
        // active colour scheme and look different from edits that accept typing.
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        e->setPalette(palette);
    }
    // The A/R tab's last-sale labels as the Loyalty tab's.
    if (dbedArLpStore && LabelOf(dbedArLpStore) && LabelOf(dbedLpStore))
        LabelOf(dbedArLpStore)->setText(LabelOf(dbedLpStore)->text());
    if (dbedArLpJDate && LabelOf(dbedArLpJDate) && LabelOf(dbedLpJDate))
        LabelOf(dbedArLpJDate)->setText(LabelOf(dbedLpJDate)->text());
    // The last-sale store edits: the last-sale date edit's width plus 30.
    const int date_width = std::max(dbedLpJDate->minimumWidth(), dbedLpJDate->sizeHint().width());
    for (pu::DBEdit* e : {dbedLpJDate, dbedArLpJDate})
        if (e) e->setFixedWidth(date_width);
    for (pu::DBEdit* e : {dbedLpStore, dbedArLpStore})
        if (e) e->setFixedWidth(date_width + 30);

    // The promotion grid: white columns, the status's pick list, the form's read-only mode.
    auto& statuses = TextPromoStatus;
    using Col = pu::DBGrid::Column;
    std::vector<Col> columns;
    columns.push_back(Col{"INDEX", "#", 0, true, {}, 50, kWhite});
    columns.push_back(Col{"PROMOCODE", "Product Code", 16, false, {}, 0, kWhite});
    columns.push_back(Col{"PROMODATE", "Effective Date", 12, false, {}, 0, kWhite});
    // The pick list must keep the order of TextPromoStatus, because the text chosen is turned back
    // into a number by its position there: the second entry is stored as 1.
    columns.push_back(Col{"PROMOSTAT", "Status", 10, false, {}, 0, kWhite,
                          {statuses[0], statuses[1], statuses[2]}});
    columns.push_back(Col{"PROMONEG", "Discount Product Code", 20, false, {}, 0, kWhite});
    columns.push_back(Col{"PROMOQTY", "Prepaid Qty", 10, false, {}, 0, kWhite});
    columns.push_back(Col{"PROMOSOLD", "Quantity Sold", 12, false, {}, 0, kWhite});
    DBGrid3->SetColumns(std::move(columns));
    // A failure while opening the data set or hooking a field is shown, and the set-up goes on, so
    // the read-only state and the discount tab below are still dealt with.
    try {
        if (!TextDataSet1->Active()) TextDataSet1->Open();
        const std::string short_date = env_.setup->ShortDateFormat;
        // Nothing is written to the text for an empty date, which leaves the cell without a
        // made-up date.
        TextDataSet1->FieldByName("PROMODATE").OnGetText = [short_date](pd::Field& field, std::string& text, bool) {
            if (!field.IsNull()) text = platform::format_date_time(short_date, field.AsDateTime());
        };
        // The handlers from here on write each typed cell through to the customer record as well.
        // The grid's data set is only a view of the slot fields, and a cell changed without its
        // handler would be lost at the next LoadPromoGrid.
        TextDataSet1->FieldByName("PROMOCODE").OnSetText = [this](pd::Field& f, std::string_view t) {
            TextDataSet1PROMOCODESetText(f, t);
        };
        TextDataSet1->FieldByName("PROMODATE").OnSetText = [this](pd::Field& f, std::string_view t) {
            TextDataSet1PROMODATESetText(f, t);
        };
        TextDataSet1->FieldByName("PROMOQTY").OnSetText = [this](pd::Field& f, std::string_view t) {
            TextDataSet1PROMOQTYSetText(f, t);
        };
        TextDataSet1->FieldByName("PROMOSOLD").OnSetText = [this](pd::Field& f, std::string_view t) {
            TextDataSet1PROMOSOLDSetText(f, t);
        };
        TextDataSet1->FieldByName("PROMONEG").OnSetText = [this](pd::Field& f, std::string_view t) {
            TextDataSet1PROMONEGSetText(f, t);
        };
        TextDataSet1->FieldByName("PROMOSTAT").OnSetText = [this](pd::Field& f, std::string_view t) {
            TextDataSet1PROMOSTATSetText(f, t);
        };
        TextDataSet1->FieldByName("PROMOSTAT").OnGetText = [this](pd::Field& f, std::string& text, bool) {
            TextDataSet1PROMOSTATGetText(f, text);
        };
        // The grid is connected last, when the data set is open and the handlers are in place, so
        // its first drawing already uses them.
        DSTextDataSet1->SetDataSet(TextDataSet1.get());
        DBGrid3->SetDataSource(DSTextDataSet1.get());
    } catch (const std::exception& e) {
        ui().error("Error", e.what());
    }
    DBGrid3->SetReadOnly(!PromoGridEditable());
    SetupDiscountTab();
}

// Both conditions are needed: the user's right to edit and the unlocked state. The set-up and each
// reload of the grid ask again, so a change in either one takes effect at the next of these.
bool TFrmCustman::PromoGridEditable() const {
    return PromoEditRight && PromoUnlocked;
}

// ---- the promotion grid ----

void TFrmCustman::TextDataSet1BeforeInsert() {
    if (PromoInsertGuard) throw pu::SilentAbort();
}

// Copies the ten slots of the current customer into the grid, and has to be called after slot
// fields are changed behind the grid's back, as the add and delete buttons do. It does nothing
// until SetupLoyaltyTabs has opened the data set.
void TFrmCustman::LoadPromoGrid() {
    if (!TextDataSet1 || !TextDataSet1->Active()) return;
    DBGrid3->SetReadOnly(!PromoGridEditable());
    // The grid is kept from redrawing at each of the edits and moves below. The matching
    // EnableControls at the end is reached on an error too, since the catch block does not leave
    // the method.
    TextDataSet1->DisableControls();
    // Lowered just for the appends that follow, which BeforeInsert would otherwise abort.
    PromoInsertGuard = false;
    try {
        // Rows are added only up to ten, so the first call creates them and later calls reuse
        // them. With 0 rows present the first append gets INDEX 1, and the last gets 10.
        while (TextDataSet1->RecordCount() < kPromoSlots) {
            const auto n = TextDataSet1->RecordCount() + 1;
            TextDataSet1->Append();
            TextDataSet1->FieldByName("INDEX").SetAsInteger(n);
            TextDataSet1->Post();
        }
        PromoInsertGuard = true;
        if (Table1->Active() && fields_) {
            // The filling runs backwards from the last row, so the cursor finishes on the first
            // row and the user sees slot 1 selected. For n = 10 the source is slot 9, for n = 1 it
            // is slot 0.
            TextDataSet1->Last();
            for (int n = kPromoSlots; n >= 1; --n) {
                const int slot = n - 1;
                TextDataSet1->Edit();
                // INDEX is written again along with the rest, because the write-through handlers
                // find their slot by it; row position and number must agree.
                TextDataSet1->FieldByName("INDEX").SetAsInteger(n);
                TextDataSet1->FieldByName("PROMOCODE").SetValue(fields_->PROMOCOD(slot).Value());
                TextDataSet1->FieldByName("PROMODATE").SetValue(fields_->PROMODAT(slot).Value());
                TextDataSet1->FieldByName("PROMOQTY").SetValue(fields_->PROMOQTY(slot).Value());
                TextDataSet1->FieldByName("PROMOSOLD").SetValue(fields_->PROMOSOL(slot).Value());
                TextDataSet1->FieldByName("PROMONEG").SetValue(fields_->PROMONEG(slot).Value());
                TextDataSet1->FieldByName("PROMOSTAT").SetValue(fields_->PROMOSTA(slot).Value());
                TextDataSet1->Post();
                TextDataSet1->Prior();
            }
        }
    } catch (const std::exception&) {
        // An error ends the filling without a word.
        try {
            // Takes the half-filled row out of its edit state, so that the data set is usable
            // again after the error.
            TextDataSet1->Cancel();
        } catch (...) {
        }
    }
    // Raised again here as well, because an error during the appends skips the line that raises it
    // above.
    PromoInsertGuard = true;
    TextDataSet1->EnableControls();
}

namespace {

// The customer record in edit for a grid change: the record's lock is taken by the edit.
void ensure_edit(TOrvantaTable& table) {
    const pd::DataSetState state = table.State();
    if (state != pd::DataSetState::Edit && state != pd::DataSetState::Insert) table.Edit();
}

// Reads the row the edited field belongs to: INDEX 1 gives slot 0, INDEX 10 gives slot 9. The
// result is not checked here, so each caller refuses anything outside 0 to 9.
int slot_of(const pd::Field& grid_field) {
    return static_cast<int>(grid_field.dataset().FieldByName("INDEX").AsInteger()) - 1;
}

} // namespace

// The write-through of a typed cell: an empty text clears both fields, else both take it.
#define BO_PROMO_SET_TEXT(Handler, Slot)                                                                   \
    void TFrmCustman::Handler(pd::Field& field, std::string_view text) {                                  \
        const int slot = slot_of(field);                                                                   \
        if (slot < 0 || slot >= kPromoSlots || !fields_) return;                                          \
        ensure_edit(*Table1);                                                                              \
        pd::Field& target = fields_->Slot(slot);                                                           \
        if (text.empty()) {                                                                                \
            field.Clear();                                                                                 \
            target.Clear();                                                                                \
            return;                                                                                        \
        }                                                                                                  \
        target.SetAsString(text);                                                                          \
        field.SetValue(target.Value());                                                                    \
    }

// These four handlers differ only in the slot field they write. The customer's field takes the
// text first and the grid then copies the stored value, so the cell shows what the record really
// holds; if the text is refused with an exception, the grid cell keeps its old value.
BO_PROMO_SET_TEXT(TextDataSet1PROMOCODESetText, PROMOCOD)
BO_PROMO_SET_TEXT(TextDataSet1PROMOQTYSetText, PROMOQTY)
BO_PROMO_SET_TEXT(TextDataSet1PROMOSOLDSetText, PROMOSOL)
BO_PROMO_SET_TEXT(TextDataSet1PROMONEGSetText, PROMONEG)
#undef BO_PROMO_SET_TEXT

void TFrmCustman::TextDataSet1PROMODATESetText(pd::Field& field, std::string_view text) {
    const int slot = slot_of(field);
    if (slot < 0 || slot >= kPromoSlots || !fields_) return;
    const std::string typed = platform::trim(text);
    platform::TDateTime date = 0;
    // Checked before ensure_edit, so a mistyped date neither puts the customer record in edit nor
    // changes a field. The exception also keeps the cell from taking the text.
    if (!typed.empty() && !platform::read_short_date(typed, env_.setup->ShortDateFormat, *env_.clock, date))
        throw platform::Error("'" + typed + "' is not a valid date");
    ensure_edit(*Table1);
    if (typed.empty()) {
        field.Clear();
        fields_->PROMODAT(slot).Clear();
        return;
    }
    // Slot and cell both get the day alone, without a time part, so the two hold the same value.
    fields_->PROMODAT(slot).SetAsDateTime(platform::date_of(date));
    field.SetAsDateTime(platform::date_of(date));
}

void TFrmCustman::TextDataSet1PROMOSTATSetText(pd::Field& field, std::string_view text) {
    const int slot = slot_of(field);
    if (slot < 0 || slot >= kPromoSlots || !fields_) return;
    ensure_edit(*Table1);
    const std::string typed = platform::trim(text);
    // The text is compared without regard to case with the three captions, and its position is the
    // number stored: the third caption stores 2 in the cell and in the slot.
    for (int i = 0; i < 3; ++i)
        if (platform::same_text(typed, TextPromoStatus[i])) {
            field.SetAsInteger(i);
            fields_->PROMOSTA(slot).SetAsInteger(i);
            return;
        }
    // Text that matches none of the captions, blank text included, empties the status on both
    // sides.
    field.Clear();
    fields_->PROMOSTA(slot).Clear();
}

void TFrmCustman::TextDataSet1PROMOSTATGetText(pd::Field& field, std::string& text) {
    // An empty status becomes -1 and shows as blank, which keeps it apart from a stored 0 that
    // shows the first caption. Numbers above 2 are blank as well, so the caption array is never
    // read out of bounds.
    const int status = status_of(field, -1);
    text = status < 0 || status > 2 ? std::string() : TextPromoStatus[status];
}

// ---- the audit logs ----

bool TFrmCustman::OpenAuditTable(TOrvantaTable& table, const char* name) {
    if (table.Active()) return true;
    const std::string layout = platform::fs::join(CustomerDataDir, std::string(name) + ".DEF");
    // The layout file switches the log on: where the .DEF file is not in the customer data
    // directory, no log is kept and the row is dropped without a message.
    if (!platform::fs::file_exists(layout)) return false;
    try {
        table.SetDatabaseName(CustomerDataDir);
        table.SetTableName(std::string(name) + ".DBF");
        TableCreationContext context{*env_.clock, ui(), {}};
        // The availability check comes before the open and can refuse the table without an
        // exception; the result is therefore read from Active() at the end.
        if (CheckTableAvailable(&table, false, env_.setup->winprog, context)) table.Open();
    } catch (const std::exception&) {
        try {
            table.Close();
        } catch (...) {
        }
    }
    return table.Active();
}

// Writes one queued row to the points or the promotions log, as its promo flag says. The table
// object is made at the first row of its kind and kept, so later rows find it open.
void TFrmCustman::WriteAuditRow(const PendingAuditRow& row) {
    if (!row.promo && !TableAtPoint)
        TableAtPoint = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    if (row.promo && !TableAtPromo)
        TableAtPromo = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    TOrvantaTable& table = row.promo ? *TableAtPromo : *TableAtPoint;
    if (!OpenAuditTable(table, row.promo ? "AT_PROMO" : "AT_POINT")) return;
    try {
        table.Append();
        auto set = [&](const char* name, auto&& write) {
            // A column the log table does not have is skipped, so a shorter layout still gets the
            // row with the fields it knows.
            if (pd::Field* f = table.FindField(name)) write(*f);
        };
        set("CUSTCODE", [&](pd::Field& f) { f.SetAsString(row.custcode); });
        // The date and time columns below both come from row.when, the moment the button was
        // confirmed. A row that waited for the user's save therefore shows the time of the award
        // and not that of the save.
        if (row.promo) set("CODE", [&](pd::Field& f) { f.SetAsString(row.code); });
        set("JDATE", [&](pd::Field& f) { f.SetAsDateTime(platform::date_of(row.when)); });
        set("TIME", [&](pd::Field& f) { f.SetAsString(platform::format_date_time("hh:nn", row.when)); });
        set("CLERK_", [&](pd::Field& f) { f.SetAsInteger(UserNumber); });
        set("TYPE", [&](pd::Field& f) { f.SetAsInteger(row.type); });
        set("QTY", [&](pd::Field& f) { f.SetAsFloat(cents(row.qty)); });
        // Balances exist for points rows only.
        if (!row.promo) {
            set("OLD_BAL", [&](pd::Field& f) { f.SetAsFloat(cents(row.old_bal)); });
            set("NEW_BAL", [&](pd::Field& f) { f.SetAsFloat(cents(row.new_bal)); });
        }
        set("REASON", [&](pd::Field& f) { f.SetAsString(row.reason); });
        table.Post();
    } catch (const std::exception& e) {
        try {
            // The appended row is withdrawn, so the table is ready for the next one. The
            // customer's own save is not undone by this; the error is shown and the row is not
            // tried again.
            table.Cancel();
        } catch (...) {
        }
        ui().error("Error", e.what());
    }
}

// Writes the queued rows, oldest first, and must run after the customer has been posted, because
// the balances are worked out from the record as saved.
void TFrmCustman::FlushPendingAuditRows() {
    std::vector<PendingAuditRow> rows;
    // The queue is emptied before anything is written, so a row is handed over once, even if its
    // write fails or the method is entered again meanwhile.
    rows.swap(PendingAuditRows);
    // The points moved onto what the customer held at the save: the last award ends at the
    // balance saved, and each one before it at the balance the next began from.
    if (fields_ && Table1->Active() && !Table1->IsEmpty()) {
        // Walks back from the saved balance. With 130 saved and awards of 20 and then 10 waiting,
        // the 10 is logged as 120 to 130 and the 20 as 100 to 120. Promotion rows move no points
        // and are passed over.
        double balance = fields_->PTS_BAL().AsFloat();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->promo) continue;
            row->new_bal = balance;
            row->old_bal = cents(balance - row->qty);
            balance = row->old_bal;
        }
    }
    for (const PendingAuditRow& row : rows)
        WriteAuditRow(row);
}

// ---- points ----

void TFrmCustman::Button5Click() {
    if (!FormCustQuery1->ExecuteAwardPoints(Button5->text().toStdString())) return;
    const double q = typed_quantity(FormCustQuery1->edPointsQty->Text());
    // Checked before the record is put in edit, so a zero quantity or a missing customer leaves no
    // edit open.
    if (q == 0 || !Table1->Active() || Table1->IsEmpty() || !fields_) return;
    const bool was_editing = Editing() || Inserting();
    // The points are movements: the save adds them to what the customer holds then, so the
    // points a register gave or took meanwhile stay; the log row's balances are the save's.
    if (!was_editing) Table1->Edit();
    const double old_balance = fields_->PTS_BAL().AsFloat();
    // The awarded and redeemed counters only grow. Typing 50 adds 50 to the awarded points and to
    // the balance; typing -50 adds 50 to the redeemed points and takes 50 off the balance.
    if (q > 0)
        Table1->AddToField(fields_->PTS_AWRD(), q);
    else
        Table1->AddToField(fields_->PTS_REDM(), -q);
    Table1->AddToField(fields_->PTS_BAL(), q);
    PendingAuditRow row;
    row.custcode = fields_->CODE().AsString();
    row.type = 2;
    row.qty = q;
    // These balances are provisional; FlushPendingAuditRows replaces both from the saved record
    // when there is one.
    row.old_bal = old_balance;
    row.new_bal = fields_->PTS_BAL().AsFloat();
    row.reason = FormCustQuery1->edPointsReason->Text();
    row.when = env_.clock->now();
    // Queued before the post, because the row belongs to that very save and has to be waiting when
    // the queue is flushed.
    PendingAuditRows.push_back(row);
    if (!was_editing) Table1->Post();
}

// ---- promotions ----

int TFrmCustman::FindPromoSlot(const std::string& code, bool add, double& date) {
    // Used up means that as much was sold as was prepaid, or that the status is 2. A slot with
    // neither quantity filled compares 0 with 0 and counts as used up too.
    auto used_up = [this](int slot) {
        return fields_->PROMOSOL(slot).AsFloat() >= fields_->PROMOQTY(slot).AsFloat() ||
               status_of(fields_->PROMOSTA(slot), 0) == 2;
    };
    // The code itself is not cleared, as the callers write it next. Clearing the sold quantity
    // matters most: left in place, old sales would eat into the new prepaid quantity.
    auto restart = [this](int slot) {
        fields_->PROMOSTA(slot).Clear();
        fields_->PROMODAT(slot).Clear();
        fields_->PROMOSOL(slot).Clear();
        fields_->PROMOQTY(slot).Clear();
    };
    for (int slot = 0; slot < kPromoSlots; ++slot) {
        if (fields_->PROMOCOD(slot).AsString() != code) continue;
        if (fields_->PROMOSOL(slot).AsFloat() >= fields_->PROMOQTY(slot).AsFloat())
            restart(slot);
        else if (!fields_->PROMODAT(slot).IsNull())
            date = fields_->PROMODAT(slot).AsDateTime();
        return slot;
    }
    if (!add) return -1;
    for (int slot = 0; slot < kPromoSlots; ++slot)
        if (platform::trim(fields_->PROMOCOD(slot).AsString()).empty()) return slot;
    // Every slot holds another promotion: the first used-up one is taken over.
    for (int slot = 0; slot < kPromoSlots; ++slot)
        if (used_up(slot)) {
            restart(slot);
            return slot;
        }
    return -1;
}

// Adds a prepaid quantity to a promotion: dialog, checks, edit, slot, fields, queued log row,
// post, and last the reload of the grid, which would otherwise still show the old slot.
void TFrmCustman::Button6Click() {
    if (!FormCustQuery1->ExecuteAddPromo(Button6->text().toStdString(),
                                         platform::fs::join(CustomerDataDir, "PROMOS.DAT")))
        return;
    const double q = typed_quantity(FormCustQuery1->edPromoQty->Text());
    const std::string code = FormCustQuery1->PromoCode;
    if (!(q > 0) || code.empty() || !Table1->Active() || Table1->IsEmpty() || !fields_) return;
    double date = FormCustQuery1->EffectiveDate();
    const bool was_editing = Editing() || Inserting();
    if (!was_editing) Table1->Edit();
    const int slot = FindPromoSlot(code, true, date);
    if (slot < 0) {
        // The edit is given up only if it was started here. One the user had begun is left as it
        // was, with its other changes.
        if (!was_editing) Table1->Cancel();
        ui().warning("Warning", kTextAllSlotsInUse);
        return;
    }
    fields_->PROMOCOD(slot).SetAsString(code);
    // The quantity is added to what the slot still holds: 10 prepaid plus 5 gives 15, while a slot
    // just restarted begins at 0 and gets 5.
    fields_->PROMOQTY(slot).SetAsFloat(cents(fields_->PROMOQTY(slot).AsFloat() + q));
    fields_->PROMONEG(slot).SetAsString(FormCustQuery1->DiscountCode);
    // An empty or 0 status becomes 1; a higher one is left as it is.
    if (status_of(fields_->PROMOSTA(slot), 0) < 1) fields_->PROMOSTA(slot).SetAsInteger(1);
    fields_->PROMODAT(slot).SetAsDateTime(date);
    PendingAuditRow row;
    row.promo = true;
    row.custcode = fields_->CODE().AsString();
    row.code = code;
    // Type 0 marks an added promotion in the log and type 1 a removed one; points awards use 2.
    row.type = 0;
    row.qty = q;
    row.reason = FormCustQuery1->edPromoReason->Text();
    row.when = env_.clock->now();
    PendingAuditRows.push_back(row);
    if (!was_editing) Table1->Post();
    LoadPromoGrid();
}

// Takes prepaid quantity off a promotion. It follows the steps of Button6Click but searches with
// add false, so an unknown code takes no new slot and the action ends without a message.
void TFrmCustman::Button7Click() {
    if (!FormCustQuery1->ExecuteAddPromo(Button7->text().toStdString(),
                                         platform::fs::join(CustomerDataDir, "PROMOS.DAT")))
        return;
    const double q = typed_quantity(FormCustQuery1->edPromoQty->Text());
    const std::string code = FormCustQuery1->PromoCode;
    if (!(q > 0) || code.empty() || !Table1->Active() || Table1->IsEmpty() || !fields_) return;
    double date = FormCustQuery1->EffectiveDate();
    const bool was_editing = Editing() || Inserting();
    if (!was_editing) Table1->Edit();
    const int slot = FindPromoSlot(code, false, date);
    if (slot < 0) {
        if (!was_editing) Table1->Cancel();
        return;
    }
    fields_->PROMOCOD(slot).SetAsString(code);
    // No more is taken than the slot holds, and never less than nothing, so a quantity of zero or
    // more cannot drop below zero. Asking for 12 from a slot with 10 takes 10.
    double taken = std::min(q, fields_->PROMOQTY(slot).AsFloat());
    if (taken < 0) taken = 0;
    fields_->PROMOQTY(slot).SetAsFloat(cents(fields_->PROMOQTY(slot).AsFloat() - taken));
    fields_->PROMONEG(slot).SetAsString(FormCustQuery1->DiscountCode);
    if (status_of(fields_->PROMOSTA(slot), 0) < 1) fields_->PROMOSTA(slot).SetAsInteger(1);
    // Tested after the reduction. With 10 prepaid and 4 sold, taking 7 leaves 3; the 4 sold now
    // cover it, and the status becomes 2.
    if (fields_->PROMOSOL(slot).AsFloat() >= fields_->PROMOQTY(slot).AsFloat()) fields_->PROMOSTA(slot).SetAsInteger(2);
    fields_->PROMODAT(slot).SetAsDateTime(date);
    PendingAuditRow row;
    row.promo = true;
    row.custcode = fields_->CODE().AsString();
    row.code = code;
    row.type = 1;
    // Logged as a negative movement of what was really taken, which can be smaller than the
    // quantity typed.
    row.qty = cents(-taken);
    row.reason = FormCustQuery1->edPromoReason->Text();
    row.when = env_.clock->now();
    PendingAuditRows.push_back(row);
    if (!was_editing) Table1->Post();
    LoadPromoGrid();
}

} // namespace bo
