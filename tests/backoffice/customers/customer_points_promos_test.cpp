// The customer form's Loyalty and Promos tabs offscreen over tables built by tablesmith: the
// points award, the promotion slots, the grid, the promotion list and the two audit logs.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/customers/cust_query_form.h"
#include "backoffice/customers/customer_form.h"
#include "backoffice/items/product_lookup.h"
#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// One promotion slot as a fixture writes it (a negative figure: left empty).
struct PointsPromoSlot {
    // An empty code leaves PROMOCOD unwritten, just as a negative figure leaves its own field
    // unwritten.
    std::string code;
    // The mark for "not given" is -1 and not 0, because 0 is a figure the tests do store: a sold
    // count of 0 is written as 0, while a missing one stays an empty field.
    double qty = -1;
    double sold = -1;
    int status = -1;
    // Only a date above 0 is written, so the default leaves PROMODAT empty.
    double date = 0;
};

// Each test gets its own data directory. add_customer() writes the starting rows, open() shows the
// form over them, award() and promo() queue the answer to a dialog and click the button that opens
// it, and stored() and log_rows() read the result back from the files. field() reads the form's
// own record, so comparing it with stored() tells a pending change from a saved one.
class PointsPromosTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.file("prog");
        setup.ShortDateFormat = "mm/dd/yyyy";
        testsupport::make_dirs(setup.winprog);
        // AT_POINT and AT_PROMO get only their layouts here, so they still have to be built while
        // a test runs; the program directory therefore holds a link to the built tablesmith.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        for (const char* table : {"CUSTOMER", "USER", "STORES", "AT_POINT", "AT_PROMO"}) {
            // A failed ASSERT in SetUp ends it at once, and GoogleTest then skips the test body,
            // so no test runs over half-made tables.
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test. The log layouts are copied before the skip, so the tables can be
            // built from them later.
            if (std::string(table).rfind("AT_", 0) == 0) continue; // built by the form when needed
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built);
        }
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writestore_num(3);
        store.Post();
        // Each line holds the shown text, the product code and the discount code. The order
        // matters: the promotion tests pick row 0 and expect C10 and D10 in the slot and in the
        // log.
        testsupport::write_text_file(dir.file("PROMOS.DAT"), "Coffee card,C10,D10\r\nTea card,T5,D5\r\n");
    }
    // The window goes first, while the settings, the clock and the scripted answers it holds
    // pointers to, and the directory its tables lie in, still exist.
    void TearDown() override { window.reset(); }

    // Appends the customer through a table of its own and posts it. The tests call this before
    // open(), so the row is already in the file when the form opens its table.
    void add_customer(const std::string& code, double balance, double awarded, double redeemed,
                      const std::vector<PointsPromoSlot>& slots = {}) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("LASTNAME").SetAsString("Lane");
        t.FieldByName("INACTIVE").SetAsBoolean(false);
        t.FieldByName("PTS_BAL").SetAsFloat(balance);
        t.FieldByName("PTS_AWRD").SetAsFloat(awarded);
        t.FieldByName("PTS_REDM").SetAsFloat(redeemed);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The slot fields carry a two-digit number counted from 0: the first slot is
            // PROMOCOD00 and the tenth PROMOCOD09.
            const std::string n = platform::format_c("%.2d", static_cast<int>(i));
            const PointsPromoSlot& s = slots[i];
            if (!s.code.empty()) t.FieldByName("PROMOCOD" + n).SetAsString(s.code);
            if (s.qty >= 0) t.FieldByName("PROMOQTY" + n).SetAsFloat(s.qty);
            if (s.sold >= 0) t.FieldByName("PROMOSOL" + n).SetAsFloat(s.sold);
            if (s.status >= 0) t.FieldByName("PROMOSTA" + n).SetAsInteger(s.status);
            if (s.date > 0) t.FieldByName("PROMODAT" + n).SetAsDateTime(s.date);
        }
        t.Post();
    }
    // A field of the stored customer (read from the file).
    std::string stored(const std::string& code, const std::string& field) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName(field).AsString();
        return "<none>";
    }
    // Every row of a log as "FIELD=value" texts of the given fields.
    std::vector<std::vector<std::string>> log_rows(const char* table, const std::vector<std::string>& fields) {
        std::vector<std::vector<std::string>> rows;
        // The log tables do not exist until something has to be logged, so a missing file counts
        // as no rows. A test that must tell a missing table from an empty one asks for the file
        // itself.
        if (!platform::fs::file_exists(dir.file(std::string(table) + ".DBF"))) return rows;
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(std::string(table) + ".DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            std::vector<std::string> row;
            // The values follow the order in which the caller names the fields, so rows[0][2] is
            // the third field asked for.
            for (const std::string& f : fields)
                row.push_back(f + "=" + t.FieldByName(f).AsString());
            rows.push_back(row);
        }
        return rows;
    }
    // Closes the window of an earlier call before making the next, so two forms never hold the
    // tables at once. The reference returned is valid until the next open() or window.reset().
    bo::TFrmCustman& open() {
        window.reset();
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, nullptr}, nullptr);
        // The unique_ptr owns the window. If Qt also deleted it on close, a test that calls
        // Close() and then resets the pointer would free it twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    // Answers the dialog: the fill-in runs on the open dialog, then OK (or Cancel).
    void answer(std::function<void(bo::TFormCustQuery1&)> fill, bool ok = true) {
        // This only queues the answer; the dialog appears when a later click opens it, so answer()
        // has to come before that click. fill and ok are captured by value because the function
        // runs after answer() has returned. Anything fill itself refers to must live until the
        // dialog is closed.
        ui.expect_dialog([fill, ok](QDialog& d) {
            // The cast checks nothing: the next dialog to open must be the TFormCustQuery1, or the
            // queued answers and the clicks in the test have come out of step.
            auto& dialog = static_cast<bo::TFormCustQuery1&>(d);
            fill(dialog);
            if (ok)
                dialog.bbtnOkClick();
            else
                dialog.bbtnCancelClick();
            return dialog.GetModalResult();
        });
    }
    void award(const std::string& qty, const std::string& reason = "goodwill") {
        answer([qty, reason](bo::TFormCustQuery1& d) {
            // Holds for every award of a test, not just the first: the quantity of the previous
            // award must not show up again when the dialog is reopened.
            EXPECT_EQ(d.edPointsQty->Text(), "0");
            d.edPointsQty->SetText(qty);
            d.edPointsReason->SetText(reason);
        });
        window->Button5->click();
    }
    // The button decides between adding (Button6) and deleting (Button7); the fill-in is the same
    // for both. The row counts from 0 in the dialog's list, and an empty date keeps the one the
    // dialog opened with.
    void promo(QPushButton* button, int row, const std::string& qty, const std::string& date = "") {
        answer([row, qty, date](bo::TFormCustQuery1& d) {
            d.lbPromos->setCurrentRow(row);
            d.edPromoQty->SetText(qty);
            if (!date.empty()) d.medPromoDate->SetText(date);
            d.edPromoReason->SetText("prepaid");
        });
        button->click();
    }
    // In these tests F3 begins an edit, F2 saves it, Escape cancels it, and Alt+F9 unlocks the
    // promotion grid.
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    // Reads the window's own record, pending changes included; stored() gives the same field as
    // the file has it.
    std::string field(const std::string& name) const { return window->Table1->FieldByName(name).AsString(); }

    shared::SetupContext setup;
    // The bare date, without a time. The log's JDATE and the dialog's fallback date are compared
    // with it, while the clock below adds 10:07, which the log's TIME is to show.
    const double today = platform::encode_date(2024, 6, 5);
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 7, 0)};
    pu::ScriptedUi ui;
    // Declared after ui because it is built from it; members are destroyed in reverse order, so it
    // is also gone before ui is.
    pu::ScopedUi scoped{ui};
    // Last of the members, and so the first destroyed: it keeps pointers to setup, clock and ui.
    std::unique_ptr<bo::TFrmCustman> window;
};

// The customer starts with a balance of 10, 20 awarded and 3 redeemed. An award of -5 takes the
// balance to 5 and the redeemed count to 8; one of 2.505 then takes the balance to 7.51 and the
// awarded count to 22.51. Outside an edit each award is posted and logged at once.
TEST_F(PointsPromosTest, AwardingPointsPostsTheCountersAndLogsTheChange) {
    add_customer("C1", 10, 20, 3);
    auto& w = open();
    ASSERT_TRUE(w.OpeningErrors().empty()) << testing::PrintToString(w.OpeningErrors());
    EXPECT_TRUE(w.TabShown(w.tsLoyalty));
    EXPECT_TRUE(w.TabShown(w.tsPromos));
    // The shown-only counters with their labels; the last-sale store edits 30 wider than the
    // last-sale date's.
    for (const auto& [edit, label] : std::vector<std::pair<platform::ui::DBEdit*, std::string>>{
             {w.dbedPtsBal, "Points Balance:"}, {w.dbedPtsRedm, "Points Redeemed:"},
             {w.dbedPtsAwrd, "Points Awarded:"}, {w.dbedTotPurch, "Total Purchases:"},
             {w.dbedTotCost, "Cost of Purchases:"}, {w.dbedTotTrans, "# of Transactions:"},
             {w.dbedLpStore, "Last Sale Store#:"}, {w.dbedLpJDate, "Last Sale Date :"},
             {w.dbedJoinJDate, "Date Joined:"}, {w.dbedArLpStore, "Last Sale Store#:"}}) {
        // These figures are moved by sales and awards, so the form may show them but not let
        // anyone type over them.
        EXPECT_TRUE(edit->isReadOnly()) << label;
        // ASSERT and not EXPECT, because the next line follows the pointer.
        ASSERT_NE(w.LabelOf(edit), nullptr) << label;
        EXPECT_EQ(w.LabelOf(edit)->text().toStdString(), label);
    }
    EXPECT_EQ(w.dbedLpStore->minimumWidth(), w.dbedLpJDate->minimumWidth() + 30);
    EXPECT_EQ(w.dbedArLpStore->minimumWidth(), w.dbedArLpJDate->minimumWidth() + 30);
    EXPECT_FALSE(w.dbcmbxBlockRed->isHidden());
    EXPECT_EQ(w.dbcmbxBlockRed->ItemCount(), 2);
    EXPECT_EQ(w.dbcmbxBlockRed->currentText().toStdString(), "No");
    award("-5", "returned goods");
    // The form was not in edit, so the award has to open, change and post the record by itself and
    // leave it in Browse.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // The redemption flag the customer never had set still reads "No" after the post.
    EXPECT_EQ(w.dbcmbxBlockRed->currentText().toStdString(), "No");
    // A negative award counts as points taken: the balance falls by 5, the 5 go onto the redeemed
    // count (3 + 5 = 8), and the awarded count stays at 20 instead of shrinking.
    EXPECT_EQ(stored("C1", "PTS_BAL"), "5");
    EXPECT_EQ(stored("C1", "PTS_AWRD"), "20");
    EXPECT_EQ(stored("C1", "PTS_REDM"), "8");
    // The post wrote its change line with the two changed counters.
    const std::string receipts = testsupport::read_whole_file(dir.file("receipts.dat"));
    // The byte 0xBA stands in front of each entry, and an entry is a field code followed directly
    // by the value: O8 is the redeemed count of 8, P5 the balance of 5. Searching with the
    // separator keeps a match from starting in the middle of another value.
    EXPECT_NE(receipts.find("\xBAO8"), std::string::npos) << receipts;
    EXPECT_NE(receipts.find("\xBAP5"), std::string::npos) << receipts;
    const auto rows = log_rows("AT_POINT", {"CUSTCODE", "JDATE", "TIME", "CLERK_", "TYPE", "QTY", "OLD_BAL",
                                            "NEW_BAL", "REASON"});
    // Exactly one row, and an ASSERT, since the lines below index into it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "CUSTCODE=C1");
    EXPECT_EQ(rows[0][3], "CLERK_=0");
    EXPECT_EQ(rows[0][2], "TIME=10:07");
    EXPECT_EQ(rows[0][4], "TYPE=2");
    EXPECT_EQ(rows[0][5], "QTY=-5");
    EXPECT_EQ(rows[0][6], "OLD_BAL=10");
    EXPECT_EQ(rows[0][7], "NEW_BAL=5");
    EXPECT_EQ(rows[0][8], "REASON=returned goods");
    {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("AT_POINT.DBF");
        t.Open();
        // Compared as a number, which shows that the date was logged without the 10:07 of the
        // clock; a time part would make the two differ.
        EXPECT_DOUBLE_EQ(t.FieldByName("JDATE").AsDateTime(), today);
    }
    // A positive award adds to the awarded count; the shown balance follows.
    award("2.505");
    // Stored with two decimals, the half rounded up: 5 + 2.505 = 7.505 becomes 7.51 and 20 + 2.505
    // = 22.505 becomes 22.51. The redeemed count takes no part in a positive award.
    EXPECT_EQ(stored("C1", "PTS_BAL"), "7.51");
    EXPECT_EQ(stored("C1", "PTS_AWRD"), "22.51");
    EXPECT_EQ(w.dbedPtsBal->text().toStdString(), "7.51");
    // Zero, a text that is no number and Cancel change and log nothing.
    const std::string before = testsupport::read_whole_file(dir.file("receipts.dat"));
    for (const char* nothing : {"0", "abc", ""})
        award(nothing);
    // The 9 would be a valid award, so only the Cancel can be the reason that nothing changes.
    answer([](bo::TFormCustQuery1& d) { d.edPointsQty->SetText("9"); }, false);
    w.Button5->click();
    EXPECT_EQ(stored("C1", "PTS_BAL"), "7.51");
    // The two rows are those of -5 and 2.505; none of the four attempts since then added one.
    EXPECT_EQ(log_rows("AT_POINT", {"QTY"}).size(), 2u);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("receipts.dat")), before);
}

// While the customer is in edit an award changes only the form's record, and its log row is held
// back until the save. Otherwise a cancelled edit would leave a log row for points the customer
// never got.
TEST_F(PointsPromosTest, InEditTheLogRowWaitsForTheSaveAndACancelDropsIt) {
    add_customer("C1", 10, 20, 3);
    auto& w = open();
    key(pu::vk::F3);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    award("4");
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    // The form already shows 10 + 4 = 14 while the file still has 10, and the log table has no row
    // yet.
    EXPECT_EQ(field("PTS_BAL"), "14");
    EXPECT_EQ(stored("C1", "PTS_BAL"), "10");
    EXPECT_TRUE(log_rows("AT_POINT", {"QTY"}).empty());
    key(pu::vk::F2); // save
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(stored("C1", "PTS_BAL"), "14");
    // Comparing the whole list also proves that the save wrote one row and not two.
    EXPECT_EQ(log_rows("AT_POINT", {"QTY", "OLD_BAL", "NEW_BAL"}),
              (std::vector<std::vector<std::string>>{{"QTY=4", "OLD_BAL=10", "NEW_BAL=14"}}));
    // Cancelled: neither the points nor the row remain; a later save writes no stale row.
    key(pu::vk::F3);
    // The balance is 14 since the save, so the form shows 20 until Escape takes it back to 14.
    award("6");
    EXPECT_EQ(field("PTS_BAL"), "20");
    key(pu::vk::Escape);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(stored("C1", "PTS_BAL"), "14");
    // An edit saved without any change: had the cancel left the held row behind, this save would
    // write it and the log would have two rows.
    key(pu::vk::F3);
    key(pu::vk::F2);
    EXPECT_EQ(log_rows("AT_POINT", {"QTY"}).size(), 1u);
    // A promotion added in edit waits the same way.
    key(pu::vk::F3);
    promo(w.Button6, 0, "2");
    EXPECT_TRUE(log_rows("AT_PROMO", {"QTY"}).empty());
    key(pu::vk::F2);
    EXPECT_EQ(log_rows("AT_PROMO", {"CODE", "TYPE", "QTY"}),
              (std::vector<std::vector<std::string>>{{"CODE=C10", "TYPE=0", "QTY=2"}}));
}

// Points a register gives and takes while the customer is in edit here: an award made in the
// edit goes onto what the customer holds at the save, so the register's points stay, and the
// log row and the change line carry the balances of the save, as do the balance and the
// purchases the register moved.
TEST_F(PointsPromosTest, AnAwardInEditGoesOntoThePointsARegisterMovedMeanwhile) {
    // The figures to follow: the award of 4 makes 10 into 14 on the form, and the register
    // meanwhile makes the stored 10 into 11. The save must give 11 + 4 = 15; writing the form's 14
    // would lose the register's point.
    add_customer("C1", 10, 20, 3);
    auto& w = open();
    key(pu::vk::F3);
    award("4");
    EXPECT_EQ(field("PTS_BAL"), "14");
    // An ordinary field is typed over as well, to show that such a change is saved along with the
    // rebased counters. DBEdit7 edits ADDRESS00.
    pu::set_focus(*w.DBEdit7);
    w.DBEdit7->selectAll();
    pu::type_text(*w.DBEdit7, "12 NEW STREET");
    {
        // A sale at a register: 3 points earned, 2 redeemed, the account charged 12.50.
        pd::Table t;
        // A second table on the same file plays the register. It is closed at the end of the
        // block, before the form saves.
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        ASSERT_TRUE(t.Locate("CODE", {std::string("C1")}));
        t.Edit();
        // The register adds to what the file holds, not to what the form shows, so awarded becomes
        // 23, redeemed 5 and the balance 11.
        t.FieldByName("PTS_AWRD").SetAsFloat(t.FieldByName("PTS_AWRD").AsFloat() + 3);
        t.FieldByName("PTS_REDM").SetAsFloat(t.FieldByName("PTS_REDM").AsFloat() + 2);
        t.FieldByName("PTS_BAL").SetAsFloat(t.FieldByName("PTS_BAL").AsFloat() + 1);
        t.FieldByName("BALANCE").SetAsFloat(t.FieldByName("BALANCE").AsFloat() + 12.5);
        t.Post();
    }
    key(pu::vk::F2);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    // The record was changed by someone else since the edit began, yet the save must go through
    // without an error shown to the user.
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Error).empty()) << ui.transcript();
    EXPECT_EQ(stored("C1", "PTS_BAL"), "15");
    // 20 at the start, 3 from the register and 4 from the award make 27. The redeemed count is the
    // register's alone, 3 + 2 = 5.
    EXPECT_EQ(stored("C1", "PTS_AWRD"), "27");
    EXPECT_EQ(stored("C1", "PTS_REDM"), "5");
    EXPECT_EQ(stored("C1", "BALANCE"), "12.5");
    EXPECT_EQ(stored("C1", "ADDRESS00"), "12 NEW STREET");
    // The old balance is the 11 found at the save, not the 10 seen when the award was made, so the
    // log fits what the file really went through.
    EXPECT_EQ(log_rows("AT_POINT", {"QTY", "OLD_BAL", "NEW_BAL"}),
              (std::vector<std::vector<std::string>>{{"QTY=4", "OLD_BAL=11", "NEW_BAL=15"}}));
    const std::string receipts = testsupport::read_whole_file(dir.file("receipts.dat"));
    EXPECT_NE(receipts.find("\xBAP15"), std::string::npos) << receipts;
}

TEST_F(PointsPromosTest, AwardWithoutTheLogLayoutStillChangesTheCustomer) {
    add_customer("C1", 1, 1, 0);
    // Without its layout the log table cannot be built. The award must then still be posted, 1 + 3
    // = 4, with no error shown and no log table left behind.
    platform::fs::remove_file(dir.file("AT_POINT.DEF"));
    open();
    award("3");
    EXPECT_EQ(stored("C1", "PTS_BAL"), "4");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("AT_POINT.DBF")));
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Error).empty());
}

// Slot figures after an add or delete: code, quantity, sold, status, date, discount code.
struct PromoSlotCase {
    const char* name;
    bool add;
    std::vector<PointsPromoSlot> slots;
    // The quantity as typed into the dialog, without a sign for a delete as well; the minus
    // appears only in the log.
    std::string qty;
    int slot;                // the slot checked afterwards
    // Compared as text, so "" expects an empty field and "0" a stored zero; a restarted slot has
    // "" for its sold count.
    std::string want_qty, want_sold, want_status;
    double want_date;        // 0: the dialog's date
    // An empty list also changes the code expected in the slot: the one the case put there instead
    // of C10.
    std::vector<std::string> want_log; // TYPE and QTY; empty: no row
    bool want_warning = false;
};

// An add goes first to an active slot with the same product, then to a slot that is free or used
// up, and warns when there is none. A delete takes back no more than the slot holds.
TEST_F(PointsPromosTest, AddingAndDeletingPromotionsFollowTheSlotRules) {
    // Differs from the date typed in the dialog, so the stored date shows whether the slot kept
    // its own or was given the new one.
    const double kept = platform::encode_date(2024, 1, 15);
    // Must stay the same day as the "07/01/2024" typed in the loop below.
    const double dialog_date = platform::encode_date(2024, 7, 1);
    std::vector<PointsPromoSlot> ten_active, one_used_up;
    for (int i = 0; i < 10; ++i) {
        ten_active.push_back({"A" + std::to_string(i), 5, 0, 1, kept});
        // Slot 4 has sold 5 of 5 but still carries status 1, like the others. That it is taken
        // over shows that the figures alone can make a slot used up.
        one_used_up.push_back({"A" + std::to_string(i), 5, i == 4 ? 5.0 : 0.0, 1, kept});
    }
    // Traces: an active slot goes from 5 to 5 + 3 = 8 and keeps its 2 sold; a used-up one starts
    // again at 3 with the sold count emptied and status 1. Deleting 10 from a slot of 4 leaves 0,
    // sets status 2 and logs -4, not -10; deleting 1 from 5 leaves 4 and status 1.
    const std::vector<PromoSlotCase> cases = {
        {"active slot grows and keeps its date", true, {{"C10", 5, 2, 1, kept}}, "3", 0, "8", "2", "1", kept,
         {"TYPE=0", "QTY=3"}},
        {"used-up slot restarts", true, {{"C10", 5, 5, 2, kept}}, "3", 0, "3", "", "1", 0, {"TYPE=0", "QTY=3"}},
        {"first empty slot", true, {{"X1", 5, 0, 1, kept}}, "3", 1, "3", "", "1", 0, {"TYPE=0", "QTY=3"}},
        {"ten active slots", true, ten_active, "3", 9, "5", "0", "1", kept, {}, true},
        {"a used-up slot is taken over", true, one_used_up, "3", 4, "3", "", "1", 0, {"TYPE=0", "QTY=3"}},
        {"zero quantity", true, {{"C10", 5, 2, 1, kept}}, "0", 0, "5", "2", "1", kept, {}},
        {"delete more than left", false, {{"C10", 4, 0, 1, kept}}, "10", 0, "0", "0", "2", kept,
         {"TYPE=1", "QTY=-4"}},
        {"delete one", false, {{"C10", 5, 0, 1, kept}}, "1", 0, "4", "0", "1", kept, {"TYPE=1", "QTY=-1"}},
        {"delete a product in no slot", false, {{"X1", 5, 0, 1, kept}}, "1", 0, "5", "0", "1", kept, {}},
    };
    for (const PromoSlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The form has to let go of its tables before their files are removed.
        window.reset();
        platform::fs::remove_file(dir.file("CUSTOMER.DBF"));
        platform::fs::remove_file(dir.file("CUSTOMER.CDX"));
        // Starts each case without a log, so that the row count checked below is the case's own.
        platform::fs::remove_file(dir.file("AT_PROMO.DBF"));
        platform::fs::remove_file(dir.file("AT_PROMO.CDX"));
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        ASSERT_EQ(shared::build_table("CUSTOMER", dir.path(), options).status, shared::BuildStatus::Built);
        add_customer("C1", 0, 0, 0, c.slots);
        // SetUp does not run between the cases, so the warnings recorded for an earlier one are
        // dropped here.
        ui.clear();
        auto& w = open();
        // The log's time is the program clock's when the row is written; a loaded machine may
        // make the window's waits move that clock on, so it is looked for between the two.
        const std::string time_before = platform::format_date_time("hh:nn", clock.now());
        // Row 0 is the coffee card, so every case adds or deletes C10; the cases differ in what
        // the slots hold beforehand.
        promo(c.add ? w.Button6 : w.Button7, 0, c.qty, "07/01/2024");
        const std::string time_after = platform::format_date_time("hh:nn", clock.now());
        const std::string n = platform::format_c("%.2d", c.slot);
        // A case that logs nothing must check a slot it filled itself, because the expected code
        // is then read from its own slot list.
        const std::string want_code = c.want_log.empty() ? c.slots[c.slot].code : "C10";
        EXPECT_EQ(stored("C1", "PROMOCOD" + n), want_code);
        EXPECT_EQ(stored("C1", "PROMOQTY" + n), c.want_qty);
        EXPECT_EQ(stored("C1", "PROMOSOL" + n), c.want_sold);
        EXPECT_EQ(stored("C1", "PROMOSTA" + n), c.want_status);
        if (!c.want_log.empty()) {
            // The fixture never writes PROMONEG, so the D10 must come from the chosen promotion,
            // after a delete as well as after an add.
            EXPECT_EQ(stored("C1", "PROMONEG" + n), "D10");
        }
        {
            pd::Table t;
            t.SetDatabaseName(dir.path());
            t.SetTableName("CUSTOMER.DBF");
            t.Open();
            EXPECT_DOUBLE_EQ(t.FieldByName("PROMODAT" + n).AsDateTime(), c.want_date ? c.want_date : dialog_date);
        }
        const auto rows = log_rows("AT_PROMO", {"TYPE", "QTY"});
        if (c.want_log.empty()) {
            EXPECT_TRUE(rows.empty());
        } else {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], c.want_log);
            // Reads the same single row again for other fields; the ASSERT above makes taking the
            // first element valid.
            const std::vector<std::string> logged = log_rows("AT_PROMO", {"CUSTCODE", "CODE", "TIME", "REASON"})[0];
            ASSERT_EQ(logged.size(), 4u);
            EXPECT_EQ(logged[0], "CUSTCODE=C1");
            EXPECT_EQ(logged[1], "CODE=C10");
            EXPECT_EQ(logged[3], "REASON=prepaid");
            // Both sides are "TIME=" with two-digit hours and minutes, so comparing the texts
            // gives the order in time.
            EXPECT_GE(logged[2], "TIME=" + time_before);
            EXPECT_LE(logged[2], "TIME=" + time_after);
        }
        std::vector<std::string> warnings;
        for (const auto& call : ui.calls_of(pu::CallKind::Warning))
            warnings.push_back(call.text);
        // Comparing the whole list also proves that the cases without a warning showed none.
        EXPECT_EQ(warnings, c.want_warning ? std::vector<std::string>{"All promotion slots are in use"}
                                           : std::vector<std::string>{});
        // The grid shows the slot as stored.
        w.PageControl1->setCurrentWidget(w.tsPromos);
        // The grid's rows stand in slot order, so c.slot steps from the first row lead to the slot
        // checked in the file.
        w.TextDataSet1->First();
        for (int i = 0; i < c.slot; ++i)
            w.TextDataSet1->Next();
        EXPECT_EQ(w.TextDataSet1->FieldByName("PROMOCODE").AsString(), want_code);
        EXPECT_EQ(w.TextDataSet1->FieldByName("PROMOQTY").AsString(), c.want_qty);
    }
}

TEST_F(PointsPromosTest, TheGridHoldsTenSlotsAndWritesThroughWhenUnlocked) {
    // Only two slots are filled, and the second has a status of 7, for which the pick list has no
    // name.
    add_customer("C1", 0, 0, 0, {{"C10", 5, 1, 1, platform::encode_date(2024, 3, 2)}, {"C11", 1, 0, 7}});
    auto& w = open();
    w.PageControl1->setCurrentWidget(w.tsPromos);
    ASSERT_TRUE(w.TextDataSet1->Active());
    EXPECT_EQ(w.TextDataSet1->RecordCount(), 10);
    std::vector<std::string> numbers;
    // The shown number counts from 1 but the field names from 00, so row 1 edits PROMOCOD00 and
    // row 10 PROMOCOD09.
    for (w.TextDataSet1->First(); !w.TextDataSet1->Eof(); w.TextDataSet1->Next())
        numbers.push_back(w.TextDataSet1->FieldByName("INDEX").AsString());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // Titles, widths and colours.
    const auto& columns = w.DBGrid3->Columns();
    std::vector<std::string> titles;
    for (const auto& c : columns)
        titles.push_back(c.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"#", "Product Code", "Effective Date", "Status",
                                                "Discount Product Code", "Prepaid Qty", "Quantity Sold"}));
    EXPECT_EQ(columns[0].pixel_width, 50);
    // The position in this list is the stored status: 0 is "N/A", 1 "Awarded" and 2 "Redeemed".
    // Reordering the names would change the meaning of stored records.
    EXPECT_EQ(columns[3].pick_list, (std::vector<std::string>{"N/A", "Awarded", "Redeemed"}));
    for (const auto& c : columns)
        EXPECT_EQ(c.color, QColor(255, 255, 255)) << c.field_name;
    // Statuses and dates as shown: slot 0 "Awarded", slot 1 holds 7: empty.
    w.TextDataSet1->First();
    EXPECT_EQ(w.TextDataSet1->FieldByName("PROMOSTAT").DisplayText(), "Awarded");
    EXPECT_EQ(w.TextDataSet1->FieldByName("PROMODATE").DisplayText(), "03/02/2024");
    w.TextDataSet1->Next();
    EXPECT_EQ(w.TextDataSet1->FieldByName("PROMOSTAT").DisplayText(), "");
    // Inserting does nothing: the grid's Insert key and a direct insert.
    w.DBGrid3->setFocus();
    pu::press_key(*w.DBGrid3, pu::vk::Insert);
    // The insert may be refused by an exception or simply ignored; what counts is that there are
    // still ten rows and no insert is pending.
    try {
        w.TextDataSet1->Insert();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(w.TextDataSet1->RecordCount(), 10);
    EXPECT_NE(w.TextDataSet1->State(), pd::DataSetState::Insert);
    // Read-only until Alt+F9 for a user with the right (user 0 has it).
    EXPECT_TRUE(w.DBGrid3->ReadOnly());
    key(pu::vk::F9, pu::shift::Alt);
    EXPECT_FALSE(w.DBGrid3->ReadOnly());
    // Typing into the cells writes the slot of the row: the status without case.
    w.TextDataSet1->First();
    w.TextDataSet1->Edit();
    w.TextDataSet1->FieldByName("PROMOSTAT").SetText("redeemed");
    EXPECT_EQ(w.TextDataSet1->FieldByName("PROMOSTAT").AsString(), "2");
    // The customer's field follows as soon as the cell is set, before the grid row is posted.
    EXPECT_EQ(field("PROMOSTA00"), "2");
    // A name outside the pick list empties the status, in the cell and in the customer's record,
    // instead of keeping the former 2.
    w.TextDataSet1->FieldByName("PROMOSTAT").SetText("closed");
    EXPECT_TRUE(w.TextDataSet1->FieldByName("PROMOSTAT").IsNull());
    EXPECT_EQ(field("PROMOSTA00"), "");
    w.TextDataSet1->FieldByName("PROMOQTY").SetText("9");
    w.TextDataSet1->FieldByName("PROMONEG").SetText("D99");
    w.TextDataSet1->FieldByName("PROMODATE").SetText("04/05/2024");
    w.TextDataSet1->FieldByName("PROMOCODE").SetText("");
    // There is no such date: the cell throws and keeps 04/05/2024, the date found in the file at
    // the end.
    EXPECT_THROW(w.TextDataSet1->FieldByName("PROMODATE").SetText("31/31/2024"), std::exception);
    // Posting the grid's row ends only the edit of that row. The customer stays in edit, and F2 is
    // still needed to bring the slot into the file.
    w.TextDataSet1->Post();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    key(pu::vk::F2);
    EXPECT_EQ(stored("C1", "PROMOQTY00"), "9");
    EXPECT_EQ(stored("C1", "PROMONEG00"), "D99");
    EXPECT_EQ(stored("C1", "PROMOCOD00"), "");
    {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        EXPECT_DOUBLE_EQ(t.FieldByName("PROMODAT00").AsDateTime(), platform::encode_date(2024, 4, 5));
    }
}

TEST_F(PointsPromosTest, ThePromotionListSplitsEachLine) {
    // The lines cover the separators and the gaps: plain commas; a line that also has 0xBA, whose
    // codes are then taken from behind those bytes, so "x" is not mistaken for one; a line without
    // codes; and a line with a product code only, an accented letter as the single byte E9, and a
    // bare line feed at its end.
    const std::string bytes = std::string("Coffee card,C10,D10\r\n") + "Tea, green,x\xBAT5\xBAT6\r\n" +
                              "Plain line\r\n" + "Caf\xE9 card,K1\n";
    testsupport::write_text_file(dir.file("PROMOS.DAT"), bytes);
    add_customer("C1", 0, 0, 0);
    auto& w = open();
    struct ListCase {
        int row;
        std::string shown, code, discount;
    };
    for (const ListCase& c : std::vector<ListCase>{{0, "Coffee card", "C10", "D10"},
                                                   {1, "Tea", "T5", "T6"},
                                                   {2, "Plain line", "", ""},
                                                   {3, "Caf\xC3\xA9 card", "K1", ""}}) {
        SCOPED_TRACE(c.shown);
        // Declared outside the dialog's function, which fills it by reference; the dialog opens
        // and closes within the same turn of the loop.
        std::vector<std::string> shown;
        answer([&](bo::TFormCustQuery1& d) {
            for (int i = 0; i < d.lbPromos->count(); ++i)
                shown.push_back(d.lbPromos->item(i)->text().toStdString());
            // The list starts at its first row each time, even after another row was chosen in the
            // turn before.
            EXPECT_EQ(d.lbPromos->currentRow(), 0);
            EXPECT_EQ(d.medPromoDate->Text(), "06/05/2024");
            EXPECT_EQ(d.Caption(), "Add Promo");
            // The dialog is left with Cancel, yet the codes checked below are those of this row:
            // they follow the selection, not the OK button.
            d.lbPromos->setCurrentRow(c.row);
        }, false);
        // Called directly and not through Button6, so only the dialog's own results are looked at
        // and no customer is changed.
        w.FormCustQuery1->ExecuteAddPromo("Add Promo", dir.file("PROMOS.DAT"));
        EXPECT_EQ(shown.size(), 4u);
        // The byte E9 of the file has become the two UTF-8 bytes C3 A9 in the shown text.
        EXPECT_EQ(shown[c.row], c.shown);
        EXPECT_EQ(w.FormCustQuery1->PromoCode, c.code);
        EXPECT_EQ(w.FormCustQuery1->DiscountCode, c.discount);
    }
    // A missing file: an empty list and empty codes; OK then changes nothing.
    platform::fs::remove_file(dir.file("PROMOS.DAT"));
    // promo() is not used here, because there is no row to select.
    answer([](bo::TFormCustQuery1& d) {
        EXPECT_EQ(d.lbPromos->count(), 0);
        d.edPromoQty->SetText("2");
    });
    w.Button6->click();
    // The case before left K1 here, so the empty code shows that a missing file also clears what
    // an earlier list had set.
    EXPECT_EQ(w.FormCustQuery1->PromoCode, "");
    EXPECT_EQ(stored("C1", "PROMOCOD00"), "");
    EXPECT_TRUE(log_rows("AT_PROMO", {"QTY"}).empty());
    // The effective date: a text that is no date gives today.
    w.FormCustQuery1->medPromoDate->SetText("99/99/2024");
    EXPECT_DOUBLE_EQ(w.FormCustQuery1->EffectiveDate(), today);
    w.FormCustQuery1->medPromoDate->SetText("12/24/2024");
    EXPECT_DOUBLE_EQ(w.FormCustQuery1->EffectiveDate(), platform::encode_date(2024, 12, 24));
}

TEST_F(PointsPromosTest, QuantityKeysAndTheDialogsPages) {
    struct KeyCase {
        char key;
        bool points, promo;
    };
    // The minus sign is allowed for points only, where a negative quantity takes points away;
    // promotions have a delete button for that. Backspace must pass in both, or a typing error
    // could not be corrected.
    for (const KeyCase& c : std::vector<KeyCase>{
             {'5', true, true}, {'.', true, true}, {'-', true, false}, {'a', false, false}, {'\b', true, true},
             {'+', false, false}, {' ', false, false}}) {
        EXPECT_EQ(bo::TFormCustQuery1::QuantityKeyAllowed(c.key, true), c.points) << int(c.key);
        EXPECT_EQ(bo::TFormCustQuery1::QuantityKeyAllowed(c.key, false), c.promo) << int(c.key);
    }
    add_customer("C1", 0, 0, 0);
    auto& w = open();
    EXPECT_EQ(w.FormCustQuery1->edPointsQty->maxLength(), 9);
    EXPECT_EQ(w.FormCustQuery1->edPointsReason->maxLength(), 40);
    EXPECT_EQ(w.FormCustQuery1->edPromoReason->maxLength(), 40);
    // The mask fixes the month, day and year positions of the typed date, which is why the tests
    // write it as "07/01/2024".
    EXPECT_EQ(w.FormCustQuery1->medPromoDate->EditMask(), "!99/99/9900;1;_");
    answer([](bo::TFormCustQuery1& d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.tsAwardPoint);
        EXPECT_EQ(d.Caption(), "Award Points");
    }, false);
    w.Button5->click();
    // Adding and deleting share one page of the dialog, so the caption is what tells the user
    // which of the two is about to happen.
    answer([](bo::TFormCustQuery1& d) {
        EXPECT_EQ(d.PageControl1->currentWidget(), d.tsAddPromo);
        EXPECT_EQ(d.Caption(), "Delete Promo");
    }, false);
    w.Button7->click();
}


// The Discount tab over CustDisc.DBF and PLU.DBF, and "Refresh Head Office".
class CustDiscountsTest : public PointsPromosTest {
protected:
    void SetUp() override {
        // Has to run first: it sets the directories and copies the customer's tables that the rest
        // builds on.
        PointsPromosTest::SetUp();
        // CUSTDISC is what separates this fixture from its base, where the Discount tab must stay
        // hidden.
        for (const char* table : {"PLU", "DEPT", "VENDOR", "CUSTDISC"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built);
        }
        // The table tool names the file CUSTDISC.DBF; the store's drive ignores case.
        if (!platform::fs::file_exists(dir.file("CustDisc.DBF"))) {
            // Needed where the file system tells upper from lower case; elsewhere the check above
            // already finds the file. The index is renamed with it so that the two names go on
            // matching.
            platform::fs::rename_file(dir.file("CUSTDISC.DBF"), dir.file("CustDisc.DBF"));
            if (platform::fs::file_exists(dir.file("CUSTDISC.CDX")))
                platform::fs::rename_file(dir.file("CUSTDISC.CDX"), dir.file("CustDisc.CDX"));
        }
        add_item("P1", "Coffee", 19.99);
        // A price of 0 checks that a percentage of nothing shows as 0.00 and not as an empty
        // price.
        add_item("P2", "Sample", 0);
        add_item("P4", "Mug", 5);
        add_discount("C1", "P1", 15);
        add_discount("C1", "P2", 10);
        add_discount("C1", "P4", 0);
        add_discount("C1", "PX", 20); // its item is gone
        // The same item for another customer: it tells a list limited to one customer from a list
        // of all the rows.
        add_discount("C2", "P1", 5);
        add_customer("C1", 5, 5, 0);
        add_customer("C2", 0, 0, 0);
    }
    void add_item(const std::string& code, const std::string& desc, double price) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("PLU.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DESC").SetAsString(desc);
        t.FieldByName("PRICE").SetAsFloat(price);
        t.FieldByName("STATUS").SetAsInteger(0);
        t.Post();
    }
    void add_discount(const std::string& customer, const std::string& code, double disc) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CustDisc.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CUSTCODE").SetAsString(customer);
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DISC").SetAsFloat(disc);
        t.Post();
    }
    // The shown rows: code, description, price, discount, new price.
    std::vector<std::vector<std::string>> shown_discounts() {
        // Walks the form's own table, so the row that was current before the call no longer is; a
        // test that needs a certain row has to find it again afterwards.
        std::vector<std::vector<std::string>> rows;
        pd::DataSet& t = *window->TableCustDisc;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({t.FieldByName("CODE").AsString(), t.FieldByName("desc").AsString(),
                            t.FieldByName("PriceOrig").DisplayText(), t.FieldByName("DISC").DisplayText(),
                            t.FieldByName("PriceNew").DisplayText()});
        return rows;
    }
    // Answers the product look-up by choosing the item (empty: Cancel).
    void choose_product(const std::string& code) {
        // Queued like the other dialog answers, before the click that opens the look-up, which
        // must be a ProductLookupForm because the cast checks nothing.
        ui.expect_dialog([code](QDialog& d) {
            auto& lookup = static_cast<bo::ProductLookupForm&>(d);
            if (code.empty()) {
                lookup.Button2Click();
            } else {
                // The look-up returns its current row, so the item has to be found before the
                // accepting click.
                EXPECT_TRUE(lookup.Table1->Locate("CODE", {code}));
                lookup.Button1Click();
            }
            return lookup.GetModalResult();
        });
    }
};

TEST_F(PointsPromosTest, WithoutCustDiscTheDiscountTabIsAbsent) {
    add_customer("C1", 0, 0, 0);
    auto& w = open();
    EXPECT_FALSE(w.TabShown(w.tsDiscount));
    // Without the file there is no table object at all, so code that uses TableCustDisc has to
    // test the pointer first.
    EXPECT_EQ(w.TableCustDisc, nullptr);
    // isVisibleTo tells whether the button would show with the window, which makes the answer
    // independent of how the window itself is shown.
    EXPECT_TRUE(w.bbtnRefresHeadOffice->isVisibleTo(&w));
}

TEST_F(CustDiscountsTest, RowsPricesAndTheCustomersRange) {
    auto& w = open();
    ASSERT_TRUE(w.OpeningErrors().empty()) << testing::PrintToString(w.OpeningErrors());
    ASSERT_TRUE(w.TabShown(w.tsDiscount));
    w.PageControl1->setCurrentWidget(w.tsDiscount);
    EXPECT_EQ(w.SelectCustomerDiscounts("C1"), 4);
    // The new price is the price less the percentage, shown with two decimals: 19.99 less 15% is
    // 16.9915, shown as 16.99. For PX, whose item is gone, description and prices stay empty
    // rather than 0.00, while the row itself remains visible.
    EXPECT_EQ(shown_discounts(), (std::vector<std::vector<std::string>>{
                                     {"P1", "Coffee", "19.99", "15.000", "16.99"},
                                     {"P2", "Sample", "0.00", "10.000", "0.00"},
                                     {"P4", "Mug", "5.00", "0.000", "5.00"},
                                     {"PX", "", "", "20.000", ""}}));
    // The grid's columns: only the percentage is typed.
    std::vector<std::string> columns;
    for (const auto& c : w.dbgCustDisc->Columns())
        columns.push_back(c.field_name + (c.read_only ? " ro " : " rw ") + c.title);
    EXPECT_EQ(columns, (std::vector<std::string>{"code ro Product Code", "desc ro Description", "PriceOrig ro Price",
                                                 "disc rw Discount%", "PriceNew ro Price"}));
    // Moving to the next customer shows only that customer's rows; a typed percentage
    // pending in the grid is stored before the move.
    w.TableCustDisc->First();
    w.TableCustDisc->Edit();
    // Left without a Post on purpose: moving to the next customer has to store it before the list
    // is narrowed to that customer.
    w.TableCustDisc->FieldByName("DISC").SetAsFloat(25);
    w.Table1->Next();
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "C2");
    EXPECT_EQ(shown_discounts(), (std::vector<std::vector<std::string>>{{"P1", "Coffee", "19.99", "5.000", "18.99"}}));
    w.Table1->Prior();
    // The 25 was kept: 19.99 less 25% is 14.9925, shown as 14.99.
    EXPECT_EQ(shown_discounts()[0], (std::vector<std::string>{"P1", "Coffee", "19.99", "25.000", "14.99"}));
    // An insert begun in the grid is given up.
    w.TableCustDisc->Append();
    EXPECT_EQ(w.TableCustDisc->State(), pd::DataSetState::Browse);
    EXPECT_EQ(w.TableCustDisc->RecordCount(), 4);
}

TEST_F(CustDiscountsTest, AddingThroughTheLookUpAndRemovingWithTheQuestion) {
    auto& w = open();
    w.PageControl1->setCurrentWidget(w.tsDiscount);
    // A customer with one discount, so an added row is easy to tell from those already there.
    w.Table1->Last(); // C2
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C2");
    choose_product("P4");
    w.bbtntsDiscountAdd->click();
    choose_product("P4"); // twice: still one row
    w.bbtntsDiscountAdd->click();
    choose_product(""); // cancelled: nothing
    w.bbtntsDiscountAdd->click();
    // The added row has an empty discount, not 0.000 as C1's P4 has, and its new price is then
    // simply the price.
    EXPECT_EQ(shown_discounts(), (std::vector<std::vector<std::string>>{{"P1", "Coffee", "19.99", "5.000", "18.99"},
                                                                       {"P4", "Mug", "5.00", "", "5.00"}}));
    // Must be true after the adds, whether they stored a row, met one already there or were
    // cancelled.
    EXPECT_TRUE(w.CustDiscInsertGuard);
    // Remove: No keeps the row, Yes deletes it.
    ASSERT_TRUE(w.CustDiscExists("C2", "P1"));
    // Clears the record of calls, so the count below includes just the question asked by this
    // removal.
    ui.clear();
    ui.expect(pu::ModalResult::No);
    w.bbtntsDiscountRemove->click();
    const auto asked = ui.calls_of(pu::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 1u) << ui.transcript();
    // The question names the row just looked up, P1, although shown_discounts() had walked on to
    // the end. The trailing "Lane, " is the last name followed by an empty first name.
    EXPECT_EQ(asked[0].text, "Delete Record\rP1: Coffee\rfor customer C2:  Lane, ");
    // A stray Enter must not delete the row, so No is the preset button.
    EXPECT_EQ(asked[0].default_button, pu::ModalResult::No);
    EXPECT_EQ(w.SelectCustomerDiscounts("C2"), 2);
    ASSERT_TRUE(w.CustDiscExists("C2", "P1"));
    ui.expect(pu::ModalResult::Yes);
    w.bbtntsDiscountRemove->click();
    EXPECT_EQ(w.SelectCustomerDiscounts("C2"), 1);
    EXPECT_FALSE(w.CustDiscExists("C2", "P1"));
    // The stored rows: nothing was added to another customer.
    w.Close();
    window.reset();
    pd::Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("CustDisc.DBF");
    t.Open();
    std::vector<std::string> stored_rows;
    for (t.First(); !t.Eof(); t.Next())
        stored_rows.push_back(t.FieldByName("CUSTCODE").AsString() + "/" + t.FieldByName("CODE").AsString());
    // C1 keeps its four rows untouched. C2 has lost P1 and holds P4 once, although it was chosen
    // twice.
    EXPECT_EQ(stored_rows, (std::vector<std::string>{"C1/P1", "C1/P2", "C1/P4", "C1/PX", "C2/P4"}));
}

TEST_F(CustDiscountsTest, RefreshHeadOfficeSendsTheWholeRecordToReceiptsOnly) {
    {
        // Registers a terminal before the form opens; without one, the later check that nothing
        // was sent to a terminal would prove nothing.
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writeTerminalDirs(1, dir.file("term1"));
        store.Post();
    }
    testsupport::make_dirs(dir.file("term1"));
    auto& w = open();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C1");
    w.bbtnRefresHeadOffice->click();
    const std::string receipts = testsupport::read_whole_file(dir.file("receipts.dat"));
    // The whole record goes out as a single line, however many fields it has.
    ASSERT_EQ(std::count(receipts.begin(), receipts.end(), '\n'), 1) << receipts;
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the 4 of "41" and the C of "C1" would become part of the escape.
    EXPECT_EQ(receipts.rfind("183\xBA" "41\xBA" "C1\xBA", 0), 0u) << receipts;
    // Every coded field, in the table's order (empty dates are not recorded).
    std::vector<std::string> want;
    // The expected codes are derived from the table itself, so a field added to the layout is
    // covered as soon as it has a code.
    for (int i = 0; i < w.Table1->FieldCount(); ++i) {
        pd::Field& f = w.Table1->Fields(i);
        const std::string code = bo::CustomerFieldCode(f.FieldName());
        // An empty code marks a field that is not sent at all.
        if (code.empty()) continue;
        if ((f.DataType() == pd::FieldType::Date || f.DataType() == pd::FieldType::DateTime) && f.IsNull()) continue;
        want.push_back(code);
    }
    std::vector<std::string> entries;
    std::string line = receipts.substr(0, receipts.find_first_of("\r\n"));
    // Splits the line at each 0xBA and keeps empty entries, so the positions stay true. After the
    // last separator next is npos: the rest of the line becomes the last entry, and at takes npos
    // to end the loop.
    for (std::size_t at = 0, next; at != std::string::npos; at = next == std::string::npos ? next : next + 1) {
        next = line.find('\xBA', at);
        entries.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
    }
    // Three entries come before the fields: 183, 41 and the customer code C1.
    ASSERT_EQ(entries.size(), want.size() + 3);
    // Only the start of each entry is compared, as the value follows the code directly; the order
    // must match too.
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(entries[i + 3].substr(0, want[i].size()), want[i]) << i;
    // Two entries are checked in full: code 2 with the last name "Lane" and code P with the
    // balance of 5.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "2Lane"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "P5"), entries.end());
    // The refresh writes to receipts.dat and must leave the registered terminal's directory
    // without any update.
    EXPECT_FALSE(platform::fs::directory_exists(dir.file("term1/UPDATES")));
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
}

TEST_F(CustDiscountsTest, RefreshHeadOfficeWithAnEmptyCodeAndInHeadOfficeMode) {
    // The empty code sorts before C1 and C2, so First() lands on this customer.
    add_customer("", 0, 0, 0);
    auto& w = open();
    w.Table1->First();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "");
    // Called directly, without the button. With no code there is nobody to report, so not even an
    // empty receipts file may appear.
    w.RefreshHeadOffice();
    EXPECT_FALSE(platform::fs::file_exists(dir.file("receipts.dat")));
    // The first window is closed before the setting changes, so the next one is built under head
    // office mode from the start.
    window.reset();
    setup.SysHeadOffice = true;
    auto& office = open();
    EXPECT_FALSE(office.bbtnRefresHeadOffice->isVisibleTo(&office));
}

} // namespace
