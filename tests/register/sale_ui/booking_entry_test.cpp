// Tests of the booking entry form over real user.dbf and bookings.dbf tables in a temporary
// directory: the associate list, the time-conflict check of new bookings, saving new and
// existing bookings, bad numbers, cancelling an appointment, the customer look-up hook and
// Enter moving along the controls.
#include <QAbstractButton>
#include <QDateEdit>
#include <QDialog>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/customers/customer_check.h"
#include "register/data/record_view.h"
#include "register/sale/booking_entry.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// One row of bookings.dbf copied into plain values, so a test can compare it after the table that
// read it is gone.
struct booking_Row {
    int associate = 0;
    platform::TDateTime date = 0;
    std::string time;
    double hours = 0;
    std::string desc;
    double amount = 0;
    std::string custcode, custname;
    int store = 0, terminal = 0, cashier = 0, clerk = 0;
};

// Five days after the fixture's today of 15 June 2026, which lets a test tell a date that was
// passed in from the default one.
const platform::TDateTime kDay = platform::encode_date(2026, 6, 20);

// Gives each test its own user and booking tables and one open bookings table. The forms work on
// that table's current row, so moving its cursor decides which booking an existing-booking form
// edits.
class booking_Test : public testsupport::RegisterContextTest {
protected:
    // User 12 is added before user 7, so a list that shows 7 first must have been sorted by
    // number. The table can be opened only once its file has been made.
    booking_Test() {
        fx.make_table("USER");
        fx.make_table("BOOKINGS", fx.sharedData);
        add_user(12, "Bob Brown");
        add_user(7, "Ann Smith");
        bookings.Open();
        bookings.SetIndexName("associate");
    }
    // The customer look-up is set through a free function and not through the form, so it would
    // outlive the test. It is emptied here because a test's look-up may hold references to that
    // test's locals.
    ~booking_Test() override {
        reg::SetBookingCustomerLookup({});
        bookings.Close();
    }
    void add_user(int user, const char* name) {
        fx.add_row(fx.own, "user.dbf", [&](platform::data::Table& t) {
            t.FieldByName("user").SetAsInteger(user);
            t.FieldByName("name").SetAsString(name);
        });
    }
    // The description "cut" and the amount 20 are the same for each booking added; tests compare
    // against them to see whether a row was shown or left unchanged.
    void add_booking(int associate, platform::TDateTime date, const char* time, double hours) {
        fx.add_row(fx.sharedData, "bookings.dbf", [&](platform::data::Table& t) {
            t.FieldByName("associate").SetAsInteger(associate);
            t.FieldByName("date").SetAsDate(date);
            t.FieldByName("time").SetAsString(time);
            t.FieldByName("hours").SetAsFloat(hours);
            t.FieldByName("desc").SetAsString("cut");
            t.FieldByName("amount").SetAsFloat(20);
        });
        bookings.Close(); // opened again to see the new row
        bookings.Open();
        // The index is chosen again after reopening, as in the constructor.
        bookings.SetIndexName("associate");
    }
    // Reads through a table of its own, so the cursor of the shared bookings table stays where the
    // test put it. No index is chosen; tests that look at written[1] count on the row added second
    // coming second.
    std::vector<booking_Row> rows() {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("bookings.dbf");
        t.Open();
        std::vector<booking_Row> out;
        for (t.First(); !t.Eof(); t.Next()) {
            booking_Row r;
            r.associate = static_cast<int>(t.FieldByName("associate").AsInteger());
            r.date = t.FieldByName("date").AsDate();
            r.time = t.FieldByName("time").AsString();
            r.hours = t.FieldByName("hours").AsFloat();
            r.desc = t.FieldByName("desc").AsString();
            r.amount = t.FieldByName("amount").AsFloat();
            r.custcode = t.FieldByName("custcode").AsString();
            r.custname = t.FieldByName("custname").AsString();
            r.store = static_cast<int>(t.FieldByName("store").AsInteger());
            r.terminal = static_cast<int>(t.FieldByName("terminal").AsInteger());
            r.cashier = static_cast<int>(t.FieldByName("cashier").AsInteger());
            r.clerk = static_cast<int>(t.FieldByName("clerk").AsInteger());
            out.push_back(r);
        }
        return out;
    }
    // A new booking's form for the associate on kDay at hh:mm with the hours text.
    std::unique_ptr<reg::TFormBookingEntry> new_booking(int associate, platform::TDateTime day, int hour,
                                                        int minute, const std::string& hours) {
        auto form = std::make_unique<reg::TFormBookingEntry>(context);
        // Fill goes first because it sets the controls itself; a time or hours text entered before
        // it could be overwritten.
        form->Fill(0, bookings, associate, day);
        form->dtpTime->setTime(QTime(hour, minute));
        form->edtHours->SetText(hours);
        return form;
    }
    // The OK button of a shown form clicked: the modal result.
    ModalResult click_ok(reg::TFormBookingEntry& form) {
        // The form is shown without a modal loop, so the click's handler runs at once and its
        // result can be read straight afterwards.
        form.show();
        platform::ui::click(*form.bitbtnOK);
        return form.GetModalResult();
    }
    // Keeps the message boxes and drops dialogs and beeps, so a test can count what the user was
    // told.
    std::vector<platform::ui::ScriptedUi::Call> boxes() {
        std::vector<platform::ui::ScriptedUi::Call> out;
        for (const auto& c : fx.ui.calls())
            if (c.kind != CallKind::Dialog && c.kind != CallKind::Beep) out.push_back(c);
        return out;
    }

    // Built from the base fixture's settings, which exist by then because base classes are
    // constructed first. It is also destroyed before them.
    reg::TTableBookings bookings{fx.settings};
};

// Entry 0 is the empty choice, so user 7 stands at index 1 and user 12 at index 2; other tests
// check these indexes. The name is filled up to 30 characters.
TEST_F(booking_Test, AssociateListAndTheNumberOfAnEntry) {
    reg::TFormBookingEntry form(context);
    ASSERT_EQ(form.cmbAssociate->ItemCount(), 3);
    EXPECT_EQ(form.cmbAssociate->Items(0), "");
    EXPECT_EQ(form.cmbAssociate->Items(1), "7 - Ann Smith                     ") << "user order, name in 30";
    EXPECT_EQ(form.cmbAssociate->Items(2), "12 - Bob Brown                     ");
    EXPECT_EQ(form.Caption(), "Book Appointment");

    // The number is read from the leading digits, at most five of them: "123456 - Six" gives 12345
    // and "9876543" gives 98765. A text that does not start with a digit gives 0, the same as the
    // empty entry.
    const std::pair<const char*, int> numbers[] = {{"", 0},
                                                   {"7 - Ann", 7},
                                                   {"12 - Bob", 12},
                                                   {"12345 - Five", 12345},
                                                   {"123456 - Six", 12345},
                                                   {"9876543", 98765},
                                                   {"x1 - Odd", 0}};
    for (const auto& [entry, number] : numbers)
        EXPECT_EQ(reg::AssociateNumber(entry), number) << entry;
}

// The form stands 10 inside the main form's corner, at 110,60 for a main form at 100,50. It is 20
// narrower, so 800 becomes 780.
TEST_F(booking_Test, FormStandsBesideTheMainFormWithItsKeypad) {
    fx.form.SetFormRect({100, 50, 800, 600});
    {
        // Built before touch.ini has the section, to show that the key panel then stays hidden.
        // The block ends this form's life before the layout changes.
        reg::TFormBookingEntry plain(context);
        EXPECT_EQ(plain.pos(), QPoint(110, 60));
        EXPECT_EQ(plain.width(), 780);
        EXPECT_TRUE(plain.PanelTouchScr->isHidden()) << "no keys in the touch layout";
    }
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[BOOK_APPOINTMENT]\nKEYCOUNT=2\nKEY01=0,0,4,Four\nKEY02=1,0,1,One\n");
    // The cached layout is dropped so that the file just written is read. The cell sizes are set
    // as well before the next form is built, since the form lays out its keys from them.
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    reg::TFormBookingEntry form(context);
    form.Fill(0, bookings, 7, kDay);
    EXPECT_FALSE(form.PanelTouchScr->isHidden());
    EXPECT_EQ(form.PanelTouchScr->width(), form.width());
    EXPECT_EQ(form.PanelTouchScr->Caption(), "");
    form.show();
    // The keys type into the control that has the focus, so the hours box must have it before they
    // are clicked. Clicking must not take the focus away, or the second key's digit would be lost.
    platform::ui::set_focus(*form.edtHours);
    for (QAbstractButton* key : form.PanelTouchScr->findChildren<QAbstractButton*>())
        key->click();
    // The keys are clicked in the order in which they were created, and the third value of a key's
    // line is what it types: 4, then 1.
    EXPECT_EQ(form.edtHours->Text(), "41");
}

TEST_F(booking_Test, HoursShowWithOneOrTwoDecimals) {
    const std::pair<double, const char*> cases[] = {
        {2, "2.0"}, {1.5, "1.5"}, {0.25, "0.25"}, {0, "0.0"}, {10.75, "10.75"}};
    for (const auto& [hours, text] : cases)
        EXPECT_EQ(reg::BookingHoursText(hours), text) << hours;
}

struct booking_ConflictCase {
    const char* name;
    int associate;
    // Days after kDay, where 0 is the day of the booking already stored.
    int day_offset;
    int hour, minute;
    // Kept as the text typed into the form, so that an empty box can be tested apart from "0".
    const char* hours;
    // Tells both what CheckTimeConflict returns and whether OK writes a second row.
    bool accepted;
};

void PrintTo(const booking_ConflictCase& c, std::ostream* out) {
    *out << c.name;
}

class booking_ConflictTest : public booking_Test,
                             public ::testing::WithParamInterface<booking_ConflictCase> {};

// Against one booking of associate 7 on kDay at 10:00 for one hour.
TEST_P(booking_ConflictTest, NewBookingIsCheckedAgainstTheAssociatesDay) {
    // The check is called directly first and then once more through the OK button, so its answer
    // and its effect are tested together. The direct call must leave nothing behind that would
    // change the second result.
    const booking_ConflictCase& c = GetParam();
    add_booking(7, kDay, "1000", 1);
    auto form = new_booking(c.associate, kDay + c.day_offset, c.hour, c.minute, c.hours);
    EXPECT_EQ(form->CheckTimeConflict(), c.accepted);

    // A refused booking also closes with OK, so a caller can't tell from the modal result whether
    // a row was written.
    EXPECT_EQ(click_ok(*form), ModalResult::OK) << "the form closes either way";
    const auto written = rows();
    if (c.accepted) {
        ASSERT_EQ(written.size(), 2u);
        EXPECT_TRUE(boxes().empty()) << fx.ui.transcript();
    } else {
        EXPECT_EQ(written.size(), 1u);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "Appointment Time Conflict");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, booking_ConflictTest,
    ::testing::Values(booking_ConflictCase{"EndsWhenTheOtherStarts", 7, 0, 9, 0, "1", false},
                      booking_ConflictCase{"StartsWhenTheOtherEnds", 7, 0, 11, 0, "1", true},
                      booking_ConflictCase{"Inside", 7, 0, 10, 30, "0.25", false},
                      booking_ConflictCase{"AroundIt", 7, 0, 9, 0, "3", false},
                      booking_ConflictCase{"NoHoursAtItsEnd", 7, 0, 11, 0, "0", false},
                      booking_ConflictCase{"EmptyHoursAtItsEnd", 7, 0, 11, 0, "", false},
                      booking_ConflictCase{"OtherAssociate", 12, 0, 10, 0, "1", true},
                      booking_ConflictCase{"OtherDay", 7, 1, 10, 0, "1", true},
                      booking_ConflictCase{"TwentyMinutesEndingAtIt", 7, 0, 9, 20, "0.67", false},
                      booking_ConflictCase{"TwentyMinutesEndingBeforeIt", 7, 0, 9, 20, "0.66", true}),
    [](const ::testing::TestParamInfo<booking_ConflictCase>& info) { return std::string(info.param.name); });

TEST_F(booking_Test, NewBookingWritesEveryColumn) {
    fx.set_store_number(shared::StoreTagField::store_num, 4);
    fx.set_terminal_number(shared::TermTagField::terminal_num, 3);
    // The store and terminal numbers were written to the settings files, and the context sees them
    // only after this load. The cashier and the clerk are set directly in the context.
    context.LoadSettingsRecords();
    context.Cashier = 21;
    context.Clerk = 22;
    // The hours are left empty on purpose. With no other booking on file the conflict check lets
    // the row through.
    auto form = new_booking(12, kDay, 14, 5, "");
    form->edtDesc->SetText("colour");
    form->edtAmount->SetText("45.5");
    form->edtCustCode->SetText("C100");
    form->edtCustName->SetText("Young, Kim");
    EXPECT_EQ(click_ok(*form), ModalResult::OK);

    const auto written = rows();
    ASSERT_EQ(written.size(), 1u);
    const booking_Row& r = written[0];
    EXPECT_EQ(r.associate, 12);
    EXPECT_EQ(r.date, kDay);
    // The time is stored as four digits without a separator, hour and minute each two wide, so
    // 14:05 becomes 1405.
    EXPECT_EQ(r.time, "1405");
    EXPECT_EQ(r.hours, 0.0) << "an empty Hours: is a booking of 0 hours";
    EXPECT_EQ(r.desc, "colour");
    EXPECT_DOUBLE_EQ(r.amount, 45.5);
    EXPECT_EQ(r.custcode, "C100");
    EXPECT_EQ(r.custname, "Young, Kim");
    // Store and terminal come from the settings and cashier and clerk from the context; none of
    // the four is entered on the form.
    EXPECT_EQ(r.store, 4);
    EXPECT_EQ(r.terminal, 3);
    EXPECT_EQ(r.cashier, 21);
    EXPECT_EQ(r.clerk, 22);
}

// A date of 0 stands for no date given. A new booking uses the time picker; the plain time box and
// the cancel button belong to existing bookings and are hidden.
TEST_F(booking_Test, NewBookingForTheZeroDateStartsTodayAtNine) {
    reg::TFormBookingEntry form(context);
    form.Fill(0, bookings, 12, 0.0);
    EXPECT_EQ(form.dtpDate->date(), QDate(2026, 6, 15)) << "the fixture's today";
    EXPECT_EQ(form.dtpTime->time(), QTime(9, 0));
    EXPECT_EQ(form.cmbAssociate->ItemIndex(), 2);
    EXPECT_TRUE(form.btnCancelAppointment->isHidden());
    EXPECT_TRUE(form.edtTime->isHidden());
    EXPECT_FALSE(form.dtpTime->isHidden());

    // The same form is filled a second time, so Fill has to replace what the first call set: the
    // index must fall from 2 back to 0 because no user has number 99.
    form.Fill(0, bookings, 99, kDay);
    EXPECT_EQ(form.dtpDate->date(), QDate(2026, 6, 20));
    EXPECT_EQ(form.cmbAssociate->ItemIndex(), 0) << "no entry of that associate: the empty one";
}

TEST_F(booking_Test, ExistingBookingShowsItsRowAndIsSavedWithoutTheCheck) {
    add_booking(7, kDay, "1000", 1);
    add_booking(7, kDay, "1300", 1.5);
    // Puts the shared table on the row to edit. Fill with flag 1 reads that current row, which is
    // why the associate 0 and the date 0.0 passed below have no effect on what is shown.
    ASSERT_TRUE(bookings.Locate("time", {std::string("1300")}));
    reg::TFormBookingEntry form(context);
    form.Fill(1, bookings, 0, 0.0);
    EXPECT_EQ(form.cmbAssociate->ItemIndex(), 1);
    EXPECT_EQ(form.dtpDate->date(), QDate(2026, 6, 20));
    EXPECT_FALSE(form.btnCancelAppointment->isHidden());
    // The time of an existing booking is edited as text, so the picker is hidden and also
    // disabled.
    EXPECT_TRUE(form.dtpTime->isHidden());
    EXPECT_FALSE(form.dtpTime->isEnabled());
    EXPECT_EQ(form.edtTime->Text(), "1300");
    EXPECT_EQ(form.edtHours->Text(), "1.5");
    EXPECT_EQ(form.edtAmount->Text(), "20.00");
    EXPECT_EQ(form.edtDesc->Text(), "cut");

    // Moved onto the other booking: saved all the same.
    form.edtTime->SetText("1030");
    // From 10:30 for two hours it overlaps the booking from 10:00 to 11:00. A new booking would be
    // refused there, but an existing one is saved without a box.
    form.edtHours->SetText("2");
    EXPECT_EQ(click_ok(form), ModalResult::OK);
    EXPECT_TRUE(boxes().empty()) << fx.ui.transcript();
    const auto written = rows();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].time, "1030");
    EXPECT_EQ(written[1].hours, 2.0);

    // A fresh form reads the saved row back; the "2" that was typed now shows as "2.0" because the
    // hours are formatted from the stored number.
    reg::TFormBookingEntry again(context);
    ASSERT_TRUE(bookings.Locate("time", {std::string("1030")}));
    again.Fill(1, bookings, 0, 0.0);
    EXPECT_EQ(again.edtHours->Text(), "2.0");
}

// A text that can't be read as a number stops the save as a whole. In the last case the amount "5"
// is valid, yet the row keeps its 20 because the hours are not.
TEST_F(booking_Test, TextsThatAreNoNumbersWriteNothing) {
    struct Case {
        const char* name;
        // As in Fill: 0 makes a new booking and 1 edits the current row.
        int edit_flag;
        const char* hours;
        const char* amount;
        const char* field;
    };
    const Case cases[] = {{"hours of a new booking", 0, "abc", "", "Hours:"},
                          {"amount of a new booking", 0, "1", "x", "Amount:"},
                          {"amount of an existing booking", 1, "1", "x", "Amount:"},
                          {"hours of an existing booking", 1, "1h", "5", "Hours:"}};
    add_booking(7, kDay, "1000", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes from the case before are cleared so that the count of one below belongs to this
        // case.
        fx.ui.clear();
        // Puts the table on its one row, which the cases with flag 1 are going to edit.
        bookings.First();
        reg::TFormBookingEntry form(context);
        // Three days later than the stored booking, so for a new booking the error box can't be
        // mistaken for the conflict message.
        form.Fill(c.edit_flag, bookings, 7, kDay + 3);
        form.edtHours->SetText(c.hours);
        form.edtAmount->SetText(c.amount);
        EXPECT_EQ(click_ok(form), ModalResult::OK);
        ASSERT_EQ(boxes().size(), 1u) << fx.ui.transcript();
        EXPECT_EQ(boxes()[0].kind, CallKind::Error);
        EXPECT_NE(boxes()[0].text.find(c.field), std::string::npos) << boxes()[0].text;
        // The message has to quote the text that was entered. The field's first letter tells which
        // one it is: H for the hours, otherwise the amount.
        EXPECT_NE(boxes()[0].text.find(std::string("'") + (c.field[0] == 'H' ? c.hours : c.amount) + "'"),
                  std::string::npos)
            << boxes()[0].text;
        // The table must be back in browse state. A row left half edited or half added would be
        // carried into the next use of the shared table.
        EXPECT_EQ(bookings.State(), platform::data::DataSetState::Browse);
        const auto written = rows();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].hours, 1.0);
        EXPECT_EQ(written[0].amount, 20.0);
    }
    // The check alone raises on the text.
    auto form = new_booking(7, kDay, 9, 0, "abc");
    // Called directly the check throws, while the OK button turns the same error into a box.
    EXPECT_THROW(form->CheckTimeConflict(), platform::Error);
}

// The button deletes the row that the table stands on, so the test moves to the second booking
// first; deleting whichever row came first would leave the wrong associate. The form closes with
// OK after a deletion.
TEST_F(booking_Test, CancelAppointmentDeletesTheBookingShown) {
    add_booking(7, kDay, "1000", 1);
    add_booking(12, kDay, "1100", 1);
    ASSERT_TRUE(bookings.Locate("associate", {std::int64_t{12}}));
    reg::TFormBookingEntry form(context);
    form.Fill(1, bookings, 0, 0.0);
    form.show();
    platform::ui::click(*form.btnCancelAppointment);
    EXPECT_EQ(form.GetModalResult(), ModalResult::OK);
    const auto left = rows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].associate, 7);

    // Abort closes with Cancel and keeps the remaining row, which tells it apart from the button
    // that cancels the appointment.
    reg::TFormBookingEntry aborted(context);
    aborted.Fill(1, bookings, 0, 0.0);
    aborted.show();
    platform::ui::click(*aborted.bitbtnAbort);
    EXPECT_EQ(aborted.GetModalResult(), ModalResult::Cancel);
    EXPECT_EQ(rows().size(), 1u);
}

// The click handler is called directly. It passes the key name CODE and the code typed so far to
// the look-up, then takes over the code and name that come back.
TEST_F(booking_Test, SearchByCodeTakesTheLookedUpCustomer) {
    reg::TFormBookingEntry form(context);
    form.Fill(0, bookings, 7, kDay);
    form.edtCustCode->SetText("C1");
    form.btnSearchCustCodeClick();
    EXPECT_EQ(form.edtCustCode->Text(), "C1") << "no look-up: nothing changes";
    EXPECT_EQ(form.edtCustName->Text(), "");

    std::string asked_key, asked_start;
    // The look-up stores its arguments in this test's locals, so it must not be called after the
    // test ends.
    reg::SetBookingCustomerLookup([&](reg::RegisterContext&, std::string_view key, const std::string& start) {
        asked_key = key;
        asked_start = start;
        return std::optional<reg::BookingCustomer>(
            reg::BookingCustomer{"C100", "Wolfeschlegelsteinhausen, Hubert Blaine"});
    });
    form.btnSearchCustCodeClick();
    EXPECT_EQ(asked_key, "CODE");
    EXPECT_EQ(asked_start, "C1");
    EXPECT_EQ(form.edtCustCode->Text(), "C100");
    // The name is cut to its first 30 characters.
    EXPECT_EQ(form.edtCustName->Text(), "Wolfeschlegelsteinhausen, Hube");

    // An empty result stands for a customer list that was closed without a choice, so the code
    // found before must stay.
    reg::SetBookingCustomerLookup([](reg::RegisterContext&, std::string_view, const std::string&) {
        return std::optional<reg::BookingCustomer>();
    });
    form.btnSearchCustCodeClick();
    EXPECT_EQ(form.edtCustCode->Text(), "C100") << "nothing chosen: nothing changes";
}

// The customer is set up twice, as a customer.dbf table with an index on the code and as a record
// in the file layer, before the real look-up dialog is run over them.
TEST_F(booking_Test, RegistersLookUpAnswersTheAcceptedCustomer) {
    platform::data::Query q(&fx.clock);
    q.SQL().Add("create table '" + fx.sharedData +
                "/customer.dbf' (code varchar(16), lastname varchar(25), firstname varchar(20))");
    q.ExecSQL();
    platform::data::Query index(&fx.clock);
    index.SQL().Add("create index CODE on '" + fx.sharedData + "/customer.dbf' (code)");
    index.ExecSQL();
    fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("C100");
        t.FieldByName("lastname").SetAsString("Young");
        t.FieldByName("firstname").SetAsString("Kim");
    });
    // With no customer file open the look-up gives up at once. No dialog is scripted here because
    // none may appear.
    EXPECT_FALSE(reg::LookUpCustomerWithCheck(context, "CODE", "")) << "no customer file open";

    fx.make_table("CUSTOMER");
    reg::RecordHandle& file = context.Handles.customer;
    // A handle below 0 means that the file is not open. The handle and its buffer are filled in
    // before the fields are bound to them.
    file.handle = fx.layer.bp_open("CUSTOMER");
    ASSERT_GE(file.handle, 0);
    file.buffer = fx.layer.bp_alloc_record(file.handle);
    reg::BindCustomerFields(context);
    // The new record is built in a buffer of its own, so the one held by the context is not
    // touched.
    reg::BpRecord rec = fx.layer.bp_alloc_record(file.handle);
    reg::RecordView v = fx.layer.view(file.handle, rec);
    v.set_text("CODE", "C100");
    v.set_text("LASTNAME", "Young");
    v.set_text("FIRSTNAME", "Kim");
    ASSERT_EQ(fx.layer.bp_append(file.handle, rec), 1);

    // Closing the dialog with Cancel must give an empty result and not the record that was
    // highlighted.
    fx.ui.expect_dialog([](QDialog&) { return ModalResult::Cancel; });
    EXPECT_FALSE(reg::LookUpCustomerWithCheck(context, "CODE", "C1"));
    // Accepts the record on which the dialog opens by calling the button's handler, which sets the
    // modal result returned here.
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TJ_cuschkForm&>(d);
        f.BitBtn1Click(f.BitBtn1);
        return f.GetModalResult();
    });
    const std::optional<reg::BookingCustomer> chosen = reg::LookUpCustomerWithCheck(context, "CODE", "");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, "C100");
    // The display name is put together as last name, comma, first name.
    EXPECT_EQ(chosen->displayName, "Young, Kim");
    // The context's sale tables are released before the file is closed, and the handle goes back
    // to -1 so that nothing later takes the file for open.
    context.SaleTables.reset();
    fx.layer.bp_close(file.handle);
    file.handle = -1;
}

// Enter goes to the next input, with two exceptions that lead to OK: the date picker, which skips
// the time and the rest, and the customer name, the last input.
TEST_F(booking_Test, EnterMovesAlongTheInputControls) {
    reg::TFormBookingEntry form(context);
    form.Fill(0, bookings, 7, kDay);
    form.show();
    const auto& tabs = form.TabControls();
    // The positions are checked because the order of this list is part of the form's contract: OK
    // is at 8 and the search button at 13.
    ASSERT_EQ(tabs.size(), 14u);
    EXPECT_EQ(tabs[8], form.bitbtnOK);
    EXPECT_EQ(tabs[13], form.btnSearchCustCode);
    struct Case {
        QWidget* from;
        QWidget* to;
    };
    const Case cases[] = {{form.cmbAssociate, form.dtpDate},  {form.dtpDate, form.bitbtnOK},
                          {form.dtpTime, form.edtHours},      {form.edtHours, form.edtDesc},
                          {form.edtAmount, form.edtCustCode}, {form.edtCustName, form.bitbtnOK}};
    // The focus is set afresh in each round, so one wrong move does not spoil the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString());
        platform::ui::set_focus(*c.from);
        platform::ui::press_key(*c.from, platform::ui::vk::Return);
        EXPECT_EQ(form.ActiveControl(), c.to);
        EXPECT_EQ(form.GetModalResult(), ModalResult::None) << "Enter is swallowed, OK is not clicked";
    }
    // Several of the moves land on OK, and none of them may have pressed it.
    EXPECT_TRUE(rows().empty());

    // An existing booking: Enter on the date picker still jumps to OK.
    add_booking(7, kDay, "1000", 1);
    reg::TFormBookingEntry existing(context);
    existing.Fill(1, bookings, 0, 0.0);
    existing.show();
    // The key handler is called directly here. True means that it used the key up; an ordinary
    // letter gets false and goes on to the edit box.
    EXPECT_TRUE(existing.OnAmtKeyPress(existing.dtpDate, platform::ui::vk::Return));
    EXPECT_EQ(existing.ActiveControl(), existing.bitbtnOK);
    platform::ui::set_focus(*existing.cmbAssociate);
    EXPECT_TRUE(existing.OnAmtKeyPress(existing.cmbAssociate, platform::ui::vk::Return));
    EXPECT_EQ(existing.ActiveControl(), existing.dtpDate);
    EXPECT_FALSE(existing.OnAmtKeyPress(existing.edtHours, 'A'));
}

TEST_F(booking_Test, ExecuteShowsTheFormModally) {
    add_booking(7, kDay, "1000", 1);
    // The script has to be in place before the call below, which runs the form modally and hands
    // it to this function. The time is moved to 15:00, clear of the booking at 10:00.
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormBookingEntry&>(d);
        EXPECT_EQ(f.EditFlag(), 0);
        f.dtpTime->setTime(QTime(15, 0));
        f.edtHours->SetText("1");
        platform::ui::click(*f.bitbtnOK);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::book_appointment(context, 0, bookings, 7, kDay), ModalResult::OK);
    const auto written = rows();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].time, "1500");
}

} // namespace
