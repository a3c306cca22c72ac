// The matching window over tables built from the suite's layouts in a temporary data
// directory, on a fixed clock (5 January 2026, 14:35) and the scripted UI.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "matchdesk/ar_tablefields.h"
#include "matchdesk/match_form.h"
#include "platform/data/table.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace matchdesk_test {

// The ten seconds are there to be dropped: the tests expect the stamp 20260105,1435 and the
// statement number 1435 from this moment.
inline platform::TDateTime match_moment() {
    return platform::encode_date(2026, 1, 5) + platform::encode_time(14, 35, 10);
}
// jan(5) is the day of the fixed clock, so an entry dated jan(6) or later lies in the future for
// the window.
inline platform::TDateTime jan(int day) {
    return platform::encode_date(2026, 1, day);
}

// The defaults describe an ordinary open entry: posted, neither history nor matched. The tests
// fill this struct by position, as in {"C3", jan(1), 0, 10, "H1", true, true, false}, so a new
// member belongs at the end.
struct MatchArLine {
    std::string code;
    platform::TDateTime date;
    int dr_cr; // 1 a receipt
    // Stored without a sign. The direction comes from dr_cr alone, and the window shows a receipt
    // of 25.00 as -25.00.
    double total;
    std::string reference;
    bool posted = true;
    bool history = false;
    bool matched = false;
    std::string narrative = "SALE";
    int batch = 7;
};

// What ar_row reads back from the table: the fields that a match changes, with the reference to
// find the entry by.
struct MatchArRow {
    std::string reference, narrative;
    bool history = false, matched = false;
};

// Used both ways, as input to add_statement and as output of statements(), and filled by position
// in both. Reordering the four amounts would swap columns without a compile error, since they are
// all doubles.
struct MatchStatementRow {
    int number;
    std::string code;
    platform::TDateTime date;
    double prev, charges, payments, next;
};

// A test first writes its customers, entries and settings, then calls make_form, then works on the
// window through open_account and tag. Results are checked both on the form and in freshly opened
// tables.
class MatchFormTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        clock.set(match_moment());
        setup.winprog = dir.path();
        setup.current_directory = dir.path();
        setup.SysProgramName = "Store Desk";
        make_tables({"CUSTOMER", "AR", "STATMAST"});
    }
    // Drops the window while the scripted UI, the clock and the settings it was built with still
    // exist. A test that has already reset the form loses nothing, as resetting an empty pointer
    // does nothing.
    void TearDown() override { form.reset(); }

    void add_customer(const std::string& code, const std::string& last, const std::string& first = "",
                      double balance = 0) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("CUSTOMER");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("LASTNAME").SetAsString(last);
        t.FieldByName("FIRSTNAME").SetAsString(first);
        t.FieldByName("PHONE").SetAsString("555-0100");
        t.FieldByName("BALANCE").SetAsFloat(balance);
        t.Post();
    }
    // Works through a table object of its own, so a test may also add an entry while the window is
    // open. The window then has to reload its list before the entry shows.
    void add_line(const MatchArLine& l) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("AR");
        t.Open();
        t.Append();
        t.FieldByName("CUSTCODE").SetAsString(l.code);
        t.FieldByName("JDATE").SetAsDate(l.date);
        t.FieldByName("DR_CR").SetAsInteger(l.dr_cr);
        // The transaction type follows the direction: a dr_cr of 1 stores 2, which the window
        // calls "Receipt", and 0 stores 1, an "Invoice".
        t.FieldByName("TRANSTYPE").SetAsInteger(l.dr_cr == 1 ? 2 : 1);
        t.FieldByName("TOTAMT").SetAsFloat(l.total);
        t.FieldByName("REFERENCE").SetAsString(l.reference);
        // An older table may lack some of them.
        if (auto* f = t.FindField("NARRATIVE")) f->SetAsString(l.narrative);
        t.FieldByName("POSTED_AR").SetAsBoolean(l.posted);
        t.FieldByName("HISTORY").SetAsBoolean(l.history);
        // On a table without this column the flag in the line is silently dropped.
        if (auto* f = t.FindField("MATCHED")) f->SetAsBoolean(l.matched);
        // A batch of 0 leaves the field untouched instead of storing a zero, which is how a test
        // gets an entry without a batch.
        if (l.batch != 0) t.FieldByName("BATCH_").SetAsInteger(l.batch);
        t.Post();
    }
    void add_statement(const MatchStatementRow& r) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("STATMAST");
        t.Open();
        t.Append();
        t.FieldByName("INV_NUM").SetAsInteger(r.number);
        t.FieldByName("CUSTCODE").SetAsString(r.code);
        t.FieldByName("INV_DATE").SetAsDate(r.date);
        t.FieldByName("PREV_BAL").SetAsFloat(r.prev);
        t.FieldByName("CHARGES").SetAsFloat(r.charges);
        t.FieldByName("PAYMENTS").SetAsFloat(r.payments);
        t.FieldByName("NEW_BAL").SetAsFloat(r.next);
        t.Post();
    }
    // Call it before make_form: the form settles while it is being built whether matching is
    // disabled. Type 1 is the setting under which the tests expect that.
    void set_ar_type(int type) {
        shared::TStoreTag tag(dir.path(), "StoreTag.Dat");
        tag.writeDefault_AR_Type(static_cast<std::uint8_t>(type));
        // A failed ASSERT in a void helper leaves the helper only; the calling test carries on.
        ASSERT_TRUE(tag.Post());
    }
    // The customer C1 "Smith, Ann" with an invoice of 40.00 and receipts of 25.00 and 15.00,
    // and two statement rows (the later one's NEW_BAL 123.45).
    void add_three_entries() {
        add_customer("C1", "Smith", "Ann");
        add_line({"C1", jan(1), 0, 40.00, "INV1"});
        add_line({"C1", jan(2), 1, 25.00, "RCT1"});
        add_line({"C1", jan(3), 1, 15.00, "RCT2"});
        add_statement({1100, "C1", platform::encode_date(2025, 11, 30), 0, 10, 0, 99.00});
        // This row adds up: 99 + 24.45 - 0 = 123.45. It is the later of the two, so its new
        // balance is what a match takes over as the previous balance.
        add_statement({1200, "C1", platform::encode_date(2025, 12, 31), 99, 24.45, 0, 123.45});
    }

    // A second call builds the new form before the old one is destroyed, so a test that needs the
    // old window gone first resets form itself.
    matchdesk::TForm1& make_form(bo::RecordLockWait* wait = nullptr) {
        matchdesk::MatchDeskServices services{setup, ui, clock};
        services.lock_wait = wait;
        form = std::make_unique<matchdesk::TForm1>(std::move(services));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(form->StartedOk()) << ui.transcript();
        return *form;
    }
    // Opens the account of the customer with that code (the list moves there first).
    void open_account(const std::string& code) {
        ASSERT_TRUE(form->TableMHeadr->FindKey({code})) << code;
        form->MMOrderDetails1Click();
        ASSERT_EQ(form->Page(), 1);
    }
    // Tags the entries whose reference is listed (the grid's current row moves to each).
    void tag(const std::vector<std::string>& references) {
        // Tags add up over several calls, since nothing here clears the earlier ones. Tagging CENT
        // and later INV1 and RCT1 leaves three rows selected.
        for (const std::string& ref : references) {
            ASSERT_TRUE(form->TableMDetl->Locate("REFERENCE", {ref})) << ref;
            form->DBGrid2->SelectCurrentRow(true);
        }
        // The rows were selected directly and not with the space key, so the totals and the state
        // of "Match" are brought up to date here, once for the whole set.
        form->ComputeTotals();
    }
    // Walks the form's own table and leaves it past the last row. A test that needs a current
    // customer afterwards has to move the table again.
    std::vector<std::string> listed_customers() {
        std::vector<std::string> codes;
        platform::data::Table& t = *form->TableMHeadr;
        for (t.First(); !t.Eof(); t.Next())
            codes.push_back(t.FieldByName("CODE").AsString());
        return codes;
    }
    // Column 5 is the reference column of the entry grid. Reading the grid and not the table
    // checks what the user would see, in the order shown.
    std::vector<std::string> shown_references() {
        std::vector<std::string> refs;
        for (int r = 0; r < form->DBGrid2->rowCount(); ++r)
            refs.push_back(form->DBGrid2->CellText(r, 5));
        return refs;
    }
    // Reads from a newly opened table, so it sees what was stored and not what the form holds. The
    // first entry with the reference wins, so references should be unique within a test. A missing
    // one is recorded as a failure and gives an empty row with both flags false.
    MatchArRow ar_row(const std::string& reference) {
        auto t = open("AR", "");
        MatchArRow row;
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName("REFERENCE").AsString() == reference) {
                row = {reference, t->FieldByName("NARRATIVE").AsString(), t->FieldByName("HISTORY").AsBoolean(),
                       t->FieldByName("MATCHED").AsBoolean()};
                return row;
            }
        ADD_FAILURE() << "no entry " << reference;
        return row;
    }
    std::vector<MatchStatementRow> statements() {
        auto t = open("STATMAST", "");
        std::vector<MatchStatementRow> rows;
        for (t->First(); !t->Eof(); t->Next())
            rows.push_back({static_cast<int>(t->FieldByName("INV_NUM").AsInteger()), t->FieldByName("CUSTCODE").AsString(),
                            t->FieldByName("INV_DATE").AsDate(), t->FieldByName("PREV_BAL").AsFloat(),
                            t->FieldByName("CHARGES").AsFloat(), t->FieldByName("PAYMENTS").AsFloat(),
                            t->FieldByName("NEW_BAL").AsFloat()});
        return rows;
    }
    std::string shown(QWidget* w) { return platform::ui::shown_text(*w); }

    // Members are destroyed in reverse order: the form first, then the scope object, then the
    // scripted UI that the scope object was built from. Keep this order when adding members.
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    std::unique_ptr<matchdesk::TForm1> form;
};

} // namespace matchdesk_test
