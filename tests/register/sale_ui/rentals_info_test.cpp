// Tests of the customer's rentals form over a small RENTALS.DBF and renthist.dbf of the store's
// data directory and the register's plu.dbf: the no-rows boxes, the order and the total of
// the current rentals, the history view, the grid's texts, applying the fines to the open sale
// once per sale, and the missing fines department.
#include <QDialog>
#include <QLabel>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/rentals_info.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

struct rinfo_Row {
    const char* code;
    const char* status;
    int day; // of June 2026
    double fine;
    const char* paid;
};

// Out of order on purpose; C1's rows and one of C2.
const std::vector<rinfo_Row> kRinfoRows = {
    {"DVD2", "I", 12, 2.5, ""},  {"DVD1", "O", 10, 0.0, ""}, {"DVD3", "I", 1, 1.25, "P"},
    {"DVD4", "O", 14, -1.0, ""}, {"DVD5", "I", 13, 3.0, ""},
};

// Prepares what the form and its Apply Fines button work on: settings, item files, department and
// message files, a sale for customer C1 and the working tables. Rentals and the fines item are
// left to the tests, because their absence is a case of its own.
class rinfo_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // the item file is shared with its table
        fx.make_tables({"PLU", "PLUSTORE", "STORES", "DEPT", "MESSAGES"});
        // PLU is made in both directories, because add_rentals puts the movie's item row into the
        // register's own table for the current view and into the shared one for the history.
        fx.make_tables({"RENTALS", "RENTHIST", "PLU"}, fx.sharedData);
        fx.set_store_text(shared::StoreTagField::fines_product_code, "FINES");
        fx.set_store_number(shared::StoreTagField::support_rentals, 1);
        context.LoadSettingsRecords();
        context.RentalsEnabled = true;
        ASSERT_EQ(reg::OpenItemFiles(context), 0);
        open_file("DEPT", context.Handles.dept);
        open_file("MESSAGES", context.Handles.messages);
        // Department 20 is the one that add_fines_item names, and its code comes back in the sale
        // lines of the applied fines.
        append(context.Handles.dept.handle, [](reg::RecordView& v) {
            v.set_text("CODE", "20");
            v.set_text("NAME", "FINES");
            v.set_number("TYPE", 0);
            v.set_text("TAXCODE", "1");
        });
        fx.layer.bp_select_tag(context.Handles.dept.handle, "CODE");
        // The header is reached through context.Transaction, so the buffer has to be allocated
        // before posnum and custcode are set.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->header().set_text("posnum", "000123");
        context.Transaction->header().set_text("custcode", "C1");
        reg::MainFormTables& tables = reg::main_form_tables(context);
        tables.FinesApplied.CreateTable();
        tables.Rentals.CreateTable();
        tables.ItemMessages.CreateTable();
    }
    // The open() check matters when a fatal failure cut SetUp short: googletest still runs
    // TearDown, and a handle may never have been opened.
    void TearDown() override {
        context.SaleTables.reset();
        reg::CloseItemFiles(context);
        for (reg::RecordHandle* h : {&context.Handles.dept, &context.Handles.messages})
            if (h->open()) fx.layer.bp_close(h->handle);
    }

    // An ASSERT inside a helper leaves only the helper, so a failed open skips the buffer and
    // fails the test while SetUp itself runs on.
    void open_file(const char* name, reg::RecordHandle& file) {
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    // The record is filled in a newly allocated buffer, not in the handle's own, and bp_append has
    // to answer 1.
    template <class Fill> void append(int handle, Fill fill) {
        reg::BpRecord rec = fx.layer.bp_alloc_record(handle);
        reg::RecordView v = fx.layer.view(handle, rec);
        fill(v);
        ASSERT_EQ(fx.layer.bp_append(handle, rec), 1);
    }
    // CODE equals the store's fines product code and DEPT equals the department made in SetUp,
    // which ties the setting to the item and the item to department 20.
    void add_fines_item() {
        append(context.Handles.items.handle, [](reg::RecordView& v) {
            v.set_text("CODE", "FINES");
            v.set_text("DESC", "RENTAL FINE");
            v.set_text("DEPT", "20");
        });
    }
    // Stores the five rows for C1 and one for C2. For the history the fill returns after the fine,
    // so status, jdate and paid are left unset there.
    void add_rentals(bool history = false) {
        const char* file = history ? "RENTHIST.DBF" : "RENTALS.DBF";
        for (const rinfo_Row& r : kRinfoRows)
            fx.add_row(fx.sharedData, file, [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(r.code);
                t.FieldByName("custcode").SetAsString("C1");
                t.FieldByName("duetime").SetAsString("930");
                t.FieldByName("fine").SetAsFloat(r.fine);
                if (history) return; // the history table keeps status and paid as flags
                t.FieldByName("status").SetAsString(r.status);
                t.FieldByName("jdate").SetAsDateTime(platform::encode_date(2026, 6, r.day));
                t.FieldByName("paid").SetAsString(r.paid);
            });
        // C2's unpaid 7.00 guards the customer filter: if it slipped in, the current view would
        // have 6 rows and a total of $12.50 instead of $5.50.
        fx.add_row(fx.sharedData, file, [](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("DVD9");
            t.FieldByName("custcode").SetAsString("C2");
            t.FieldByName("fine").SetAsFloat(7.0);
        });
        fx.add_row(history ? fx.sharedData : fx.own, "plu.dbf", [](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("DVD1");
            t.FieldByName("desc").SetAsString("First Film");
        });
    }
    // ShowRentals with a script run on the shown form, which answers its result.
    void show(const char* customer, int history, std::function<ModalResult(reg::TRentalsInfo&)> script) {
        // The script is queued before ShowRentals so that an answer is waiting when the dialog
        // opens. The cast to a reference throws std::bad_cast for any other dialog, so the script
        // never runs on the wrong form.
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TRentalsInfo&>(d)); });
        reg::TRentalsInfo::ShowRentals(context, nullptr, customer, history);
    }
    // The query's rows as "code status fine paid".
    static std::vector<std::string> rows_of(reg::TRentalsInfo& f) {
        std::vector<std::string> rows;
        platform::data::DataSet& q = *f.DataSource.GetDataSet();
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(platform::trim(q.FieldByName("code").AsString()) + " " +
                           platform::trim(q.FieldByName("status").AsString()));
        // Callers read the grid's active row after this walk and expect the first row there again.
        q.First();
        return rows;
    }
    // Caption and text are joined with a bar, in the order of the calls; an empty result shows
    // that no box of that kind came up.
    std::vector<std::string> boxes(CallKind kind) const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls())
            if (call.kind == kind) texts.push_back(call.caption + "|" + call.text);
        return texts;
    }
};

// Both rental tables exist but are empty, and no dialog is queued: each view has to answer with
// its own box and return before it shows a form.
TEST_F(rinfo_Test, NoRowsGiveTheBoxOfTheViewAndNoForm) {
    reg::TRentalsInfo::ShowRentals(context, nullptr, "C1", 0);
    reg::TRentalsInfo::ShowRentals(context, nullptr, "C1", 1);
    EXPECT_EQ(
        boxes(CallKind::Information),
        (std::vector<std::string>{"No Records Found|The customer does not have any outstanding rentals.",
                                  "No Records Found|The customer has no rental history."}));
    EXPECT_TRUE(boxes(CallKind::Dialog).empty());
}

TEST_F(rinfo_Test, CurrentRentalsOutFirstNewestFirstWithTheUnpaidPositiveFines) {
    add_rentals();
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        EXPECT_EQ(f.Caption(), "Current Rentals  [Customer Code: C1]");
        EXPECT_EQ(f.LabelCustomerCode->text().toStdString(), "C1");
        EXPECT_EQ(f.RowCount(), 5);
        // Status O comes before I, and within a status the later date leads: DVD4 (14) and DVD1
        // (10), then DVD5 (13), DVD2 (12) and DVD3 (1).
        EXPECT_EQ(rows_of(f), (std::vector<std::string>{"DVD4 O", "DVD1 O", "DVD5 I", "DVD2 I", "DVD3 I"}));
        // 2.50 of DVD2 plus 3.00 of DVD5; DVD4's -1.00 is left out and not subtracted.
        EXPECT_EQ(f.LabelTotalFines->text().toStdString(), "$5.50");
        EXPECT_TRUE(f.ButtonApplyFines->isEnabled());
        EXPECT_TRUE(f.HookInstalled());
        std::vector<std::string> titles;
        for (const auto& column : f.DBGridRentals->Columns())
            titles.push_back(column.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"St", "Movie Code", "Movie Name", "Trans. Date",
                                                    "Order #", "Clerk ID", "Due Date", "Due Time",
                                                    "Date Returned", "Time Returned", "Fine", "Paid"}));
        // The first row (DVD4): no item row, its fine and its time.
        const int row = f.DBGridRentals->ActiveRow();
        EXPECT_EQ(f.DBGridRentals->CellText(row, 2), "");
        // Column 7 is Due Time, counted from 0. The stored "930" is split after its second
        // character, not read as half past nine.
        EXPECT_EQ(f.DBGridRentals->CellText(row, 7), "93:0");
        // A negative fine still shows in its row although the total ignores it.
        EXPECT_EQ(f.DBGridRentals->CellText(row, 10), "-1.00");
        f.DataSource.GetDataSet()->Next();
        EXPECT_EQ(f.DBGridRentals->CellText(f.DBGridRentals->ActiveRow(), 2), "First Film");
        EXPECT_EQ(f.minimumWidth(), 440);
        EXPECT_EQ(f.minimumHeight(), 242);
        // The arrows belong to the grid only while it has the focus; Escape closes wherever
        // the focus is, is swallowed, and the hook goes with the form.
        EXPECT_FALSE(f.AppMessage(platform::ui::vk::Left));
        EXPECT_TRUE(f.AppMessage(platform::ui::vk::Escape));
        EXPECT_FALSE(f.HookInstalled());
        return f.GetModalResult();
    });
    EXPECT_EQ(boxes(CallKind::Information).size(), 0u);
}

TEST_F(rinfo_Test, ResizingMovesTheGridAndButtonsWithTheFormDownToTheMinimum) {
    add_rentals();
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        f.show(); // a hidden form gets its resize events only when shown
        // This size is above the minimum, so the next resize is a plain growth of 100 by 60: the
        // grid takes it as size, the buttons as a shift.
        f.resize(800, 500);
        const QRect grid = f.DBGridRentals->geometry();
        const QRect close = f.ButtonClose->geometry();
        f.resize(900, 560);
        EXPECT_EQ(f.DBGridRentals->width(), grid.width() + 100);
        EXPECT_EQ(f.DBGridRentals->height(), grid.height() + 60);
        EXPECT_EQ(f.ButtonClose->x(), close.x() + 100);
        EXPECT_EQ(f.ButtonClose->y(), close.y() + 60);
        // Compared with the old y of the Close button, so the check also holds both buttons on one
        // line.
        EXPECT_EQ(f.ButtonApplyFines->y(), close.y() + 60);
        f.resize(100, 100);
        EXPECT_EQ(f.size(), QSize(440, 242));
        return ModalResult::Cancel;
    });
}

TEST_F(rinfo_Test, HistoryViewIsTallerWithoutFinesOrTotal) {
    add_rentals(true);
    // The history form's height is checked against the current view's, so both tables are filled
    // and the current view is opened first to measure it.
    int current_height = 0;
    add_rentals();
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        current_height = f.height();
        return ModalResult::Cancel;
    });
    show("C1", 1, [&](reg::TRentalsInfo& f) {
        EXPECT_EQ(f.Caption(), "Rental History  [Customer Code: C1]");
        EXPECT_EQ(f.RowCount(), 5);
        EXPECT_EQ(f.height(), current_height + 160);
        // isVisibleTo tells whether the control would show if the form did, so the check does not
        // depend on the form being on screen; isVisible would be false for any control of a hidden
        // form.
        EXPECT_FALSE(f.ButtonApplyFines->isVisibleTo(&f));
        EXPECT_FALSE(f.LabelTotalFines->isVisibleTo(&f));
        EXPECT_FALSE(f.LabelTotalFinesCaption->isVisibleTo(&f));
        return ModalResult::Cancel;
    });
}

TEST_F(rinfo_Test, ApplyFinesAddsOneLinePerUnpaidPositiveFineOncePerSale) {
    add_rentals();
    add_fines_item();
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        platform::ui::click(*f.ButtonApplyFines);
        return f.GetModalResult();
    });
    const shared::TransactionBuffer& sale = *context.Transaction;
    std::vector<std::string> lines;
    // The lines follow the grid's order, DVD5 before DVD2, and carry the fines code instead of the
    // movie codes. std::to_string prints six decimals, hence 3.000000.
    for (int i = 0; i < sale.line_count(); ++i)
        lines.push_back(platform::trim(sale.line(i).text("code")) + " " +
                        platform::trim(sale.line(i).text("dept")) + " " +
                        std::to_string(sale.line(i).real("amount")));
    EXPECT_EQ(lines, (std::vector<std::string>{"FINES 20 3.000000", "FINES 20 2.500000"}));
    EXPECT_EQ(reg::CountCustomerFines(context, reg::SaleRegisterNumber(context), "C1"), 2);
    EXPECT_TRUE(boxes(CallKind::Error).empty()) << testing::PrintToString(boxes(CallKind::Error));

    // The sale is still the same and its two fines are recorded, so the second form comes up with
    // the button disabled and C1 cannot be charged twice.
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        EXPECT_FALSE(f.ButtonApplyFines->isEnabled());
        return ModalResult::Cancel;
    });
}

TEST_F(rinfo_Test, InTheGridTheArrowsScrollAndEnterAppliesTheFines) {
    add_rentals();
    add_fines_item();
    // Both start at the opposite of the expected answer, so a script that never ran cannot pass.
    bool left = false, enter = true;
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        f.show();
        // Without the focus in the grid the Left key is not taken, as the test of the current
        // rentals shows.
        platform::ui::set_focus(*f.DBGridRentals);
        left = f.AppMessage(platform::ui::vk::Left);
        // Enter applies the fines and yet answers false, so the key also goes on; the two sale
        // lines counted at the end prove that it acted.
        enter = f.AppMessage(platform::ui::vk::Return);
        return f.GetModalResult();
    });
    EXPECT_TRUE(left) << "swallowed";
    EXPECT_FALSE(enter) << "goes on";
    EXPECT_EQ(context.Transaction->line_count(), 2);
}

// The store names FINES as its fines code and department 20 exists, but no item with that code is
// added, which is enough to bring up the box.
TEST_F(rinfo_Test, WithoutAFinesDepartmentNothingIsAddedOrRecorded) {
    add_rentals();
    show("C1", 0, [&](reg::TRentalsInfo& f) {
        platform::ui::click(*f.ButtonApplyFines);
        return f.GetModalResult();
    });
    EXPECT_EQ(
        boxes(CallKind::Error),
        (std::vector<std::string>{"Error: Cannot Find Fine Department|Please add a PLU entry for fines, and "
                                  "set-up the fines product code.\nUpdate local databases."}));
    EXPECT_EQ(context.Transaction->line_count(), 0);
    // A failed try must leave no record, because recorded fines disable the button for the sale.
    EXPECT_EQ(reg::CountCustomerFines(context, "000123", "C1"), 0);
}

struct rinfo_TimeCase {
    const char* stored;
    const char* shown;
};
// googletest finds this overload through the argument's namespace and names a failing case by its
// stored text instead of printing the bytes of the struct.
void PrintTo(const rinfo_TimeCase& c, std::ostream* out) {
    *out << "\"" << c.stored << "\"";
}
class rinfo_TimeTest : public ::testing::TestWithParam<rinfo_TimeCase> {};

TEST_P(rinfo_TimeTest, TimeText) {
    EXPECT_EQ(reg::TRentalsInfo::TimeText(GetParam().stored), GetParam().shown);
}

// With two to four characters a colon follows the second, even if nothing comes after it, as in
// "10:". An empty time stays empty, and the five characters of "10305" come back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, rinfo_TimeTest,
                         ::testing::Values(rinfo_TimeCase{"1030", "10:30"}, rinfo_TimeCase{"930", "93:0"},
                                           rinfo_TimeCase{"10", "10:"}, rinfo_TimeCase{"", ""},
                                           rinfo_TimeCase{"10305", "10305"}));

} // namespace
