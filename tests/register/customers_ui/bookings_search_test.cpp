// Tests of the bookings search over real user.dbf and bookings.dbf tables through the scripted
// UI: the cell texts, the associate list and the record filter (associate and whole day), the
// disabled mode without filter or associate column, the captions from the language blocks, the
// booking entry calls, and what the APPOINTMENTS function logs and hands to the item look-up.
#include <QDateEdit>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/customers/bookings_search.h"
#include "register/customers/customer_host.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"

namespace {

using platform::ui::ModalResult;

// The time is the text as stored in a booking, hours and minutes without a separator; the other
// text is what a cell shows for it.
struct BookingsTextCase {
    const char* name;
    const char* time;
    const char* shown;
};
void PrintTo(const BookingsTextCase& c, std::ostream* os) {
    *os << c.name;
}

class BookingsTimeTextTest : public ::testing::TestWithParam<BookingsTextCase> {};

// Hour 0 becomes 12 am and hour 12 stays 12 pm, while later hours lose 12, so "1305" gives 01:05
// pm. Without minutes the colon goes too, as in "02 pm" for "14". An empty time leaves just the
// suffix with its leading blank.
TEST_P(BookingsTimeTextTest, TwelveHourClock) {
    EXPECT_EQ(reg::BookingTimeText(GetParam().time), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Times, BookingsTimeTextTest,
                         ::testing::Values(BookingsTextCase{"Midnight", "0000", "12:00 am"},
                                           BookingsTextCase{"Noon", "1230", "12:30 pm"},
                                           BookingsTextCase{"Afternoon", "1305", "01:05 pm"},
                                           BookingsTextCase{"Morning", "0905", "09:05 am"},
                                           BookingsTextCase{"Evening", "2359", "11:59 pm"},
                                           BookingsTextCase{"HourOnly", "14", "02 pm"},
                                           BookingsTextCase{"Empty", "", " am"}),
                         [](const ::testing::TestParamInfo<BookingsTextCase>& info) {
                             return std::string(info.param.name);
                         });

// Hours keep at least one decimal, so 2 shows as 2.0 and 1.25 keeps both digits. Date 0 counts as
// no date. Adding 0.75 means six in the evening, which the day key drops. An associate number is
// read from at most five characters, so 123456 becomes 12345, and a text without leading digits
// gives 0.
TEST(BookingsTextTest, HoursDatesAndAssociateNumbers) {
    EXPECT_EQ(reg::BookingHoursText(1.5), "1.5");
    EXPECT_EQ(reg::BookingHoursText(2), "2.0");
    EXPECT_EQ(reg::BookingHoursText(1.25), "1.25");
    EXPECT_EQ(reg::BookingDateText(platform::encode_date(2026, 6, 5)), "06/05/2026");
    EXPECT_EQ(reg::BookingDateText(0), "");
    EXPECT_EQ(reg::BookingDayKey(platform::encode_date(2026, 6, 5) + 0.75), "20260605");
    EXPECT_EQ(reg::AssociateNumber("12 - Bob Brown"), 12);
    EXPECT_EQ(reg::AssociateNumber("123456 - X"), 12345);
    EXPECT_EQ(reg::AssociateNumber(""), 0);
    EXPECT_EQ(reg::AssociateNumber("ab - c"), 0);
}

// What the customer host was asked.
class BookingsHost : public reg::CustomerHost {
public:
    // One list for both methods, so a test can compare the calls together with their order and
    // arguments.
    std::vector<std::string> calls;
    int load_product(std::string_view code) override {
        calls.push_back("load_product '" + std::string(code) + "'");
        return 0;
    }
    int OpenBookingEntry(int edit_flag, reg::TOrvantaTable&, int associate, platform::TDateTime date) override {
        // Written as edit flag, associate and date, for example "OpenBookingEntry 1 12
        // 06/15/2026". The table argument is not recorded.
        calls.push_back("OpenBookingEntry " + std::to_string(edit_flag) + " " + std::to_string(associate) + " " +
                        reg::BookingDateText(date));
        return 2;
    }
};

// The date picker starts on this day, and the name of the diagnostic log file carries it as well,
// so it has to agree with the clock the fixture sets.
const platform::TDateTime kBookingsToday = platform::encode_date(2026, 6, 15); // the fixture's clock

class BookingsSearchTest : public testsupport::RegisterContextTest {
protected:
    std::shared_ptr<BookingsHost> host = std::make_shared<BookingsHost>();
    // The same table object is handed to the dialog and read by listed, which is how a test sees
    // the filter the dialog has put on it.
    reg::TTableBookings bookings{context.settings()};

    BookingsSearchTest() {
        context.CustomersHost = host;
        context.Options.BookingsEnabled = true;
        // The users go into the store's own directory and the bookings into the shared one,
        // matching the paths the two add methods write to.
        fx.make_table("USER");
        fx.make_table("BOOKINGS", fx.sharedData);
        add_user(12, "Bob Brown");
        // Three of the five bookings fall on today, for associates 12, 7 and 4321; one is on the
        // next day and one has no date. Only associate 12 has a user row. The table is opened
        // after all rows are in.
        add_booking(12, kBookingsToday, "0900", 1.5);
        add_booking(7, kBookingsToday, "1230", 2);
        add_booking(12, kBookingsToday + 1, "1305", 1.25);
        add_booking(4321, kBookingsToday, "0905", 1);
        add_booking(12, 0, "0000", 1); // no date
        bookings.Open();
    }
    // Runs before the base fixture is torn down, so the table is closed while the settings it was
    // built with still exist.
    ~BookingsSearchTest() override { bookings.Close(); }

    void add_user(int user, const char* name) {
        fx.add_row(fx.own, "user.dbf", [&](platform::data::Table& t) {
            t.FieldByName("user").SetAsInteger(user);
            t.FieldByName("name").SetAsString(name);
        });
    }
    void add_booking(int associate, platform::TDateTime date, const char* time, double hours) {
        fx.add_row(fx.sharedData, "bookings.dbf", [&](platform::data::Table& t) {
            t.FieldByName("associate").SetAsInteger(associate);
            // A date of 0 leaves the field unset, which gives a real null date instead of a stored
            // zero.
            if (date > 0) t.FieldByName("date").SetAsDate(date);
            t.FieldByName("time").SetAsString(time);
            t.FieldByName("hours").SetAsFloat(hours);
            t.FieldByName("desc").SetAsString("cut");
            t.FieldByName("amount").SetAsFloat(20);
        });
    }
    // The bookings the table lists now, as "associate time".
    std::vector<std::string> listed() {
        // Moves through the table under its current filter, so the result is what the grid may
        // show at that moment. The cursor goes back to the first row, and not to where it was
        // before.
        std::vector<std::string> out;
        for (bookings.First(); !bookings.Eof(); bookings.Next())
            out.push_back(std::to_string(bookings.FieldByName("associate").AsInteger()) + " " +
                          bookings.FieldByName("time").AsString());
        bookings.First();
        return out;
    }
    void language_file(const std::string& name, std::size_t size, std::size_t offset, const std::string& text) {
        // The file is all zero bytes except for the one text, which therefore ends at the next
        // zero. The offset plus the text's length must stay within the size, because the copy does
        // not check it.
        std::string bytes(size, '\0');
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        platform::fs::write_file(context.settings().data_path(name + ".ENG"), bytes);
    }
    std::string log() {
        // The log is closed first so that everything written is in the file before it is read. If
        // no log was started, the answer is an empty text.
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // Runs the dialog with a script over the form; answers Execute's answer.
    int run(const std::function<ModalResult(reg::TFormBookingsSearch&)>& script, std::string* chosen = nullptr) {
        // The script can capture by reference because Execute runs it before this method returns.
        // The form handed to the script is compared with the one built here, to be sure that this
        // very dialog was shown. The answer is passed on even when the dialog was cancelled.
        reg::TFormBookingsSearch form(context, bookings);
        fx.ui.expect_dialog([&](QDialog& d) {
            auto* f = dynamic_cast<reg::TFormBookingsSearch*>(&d);
            EXPECT_EQ(f, &form);
            return f ? script(*f) : ModalResult::Cancel;
        });
        std::string answer;
        const int result = form.Execute("ASSOCIATE", answer);
        if (chosen) *chosen = answer;
        return result;
    }
    static void choose_entry(reg::TFormBookingsSearch& f, const std::string& starting) {
        // Compares only the start of each entry, because entries carry the padded name after the
        // number. With "12 - " the dash keeps "123456 - X" from matching. If several entries
        // match, the last one stays selected; with no match the selection is left as it was.
        for (int i = 0; i < f.cmbxAssociate->ItemCount(); ++i)
            if (f.cmbxAssociate->Items(i).rfind(starting, 0) == 0) f.cmbxAssociate->SetItemIndex(i);
    }
    static void pick_day(reg::TFormBookingsSearch& f, platform::TDateTime day) {
        // Setting the date is enough to renew the filter, as the tests read the table straight
        // after this call.
        const platform::DateParts d = platform::decode_date(day);
        f.DateTimePicker1->setDate(QDate(d.year, d.month, d.day));
    }
};

TEST_F(BookingsSearchTest, AssociateListAndFilterByAssociateAndWholeDay) {
    std::string chosen;
    const int result = run(
        [&](reg::TFormBookingsSearch& f) {
            EXPECT_EQ(f.lblAssociate->text().toStdString(), "Associate#:");
            // A blank entry for all associates and the one user on file. Associates 7 and 4321
            // have bookings but no user row, so they are not offered, although their bookings are
            // listed below.
            EXPECT_EQ(f.cmbxAssociate->ItemCount(), 2);
            EXPECT_EQ(f.cmbxAssociate->Items(0), "");
            // The 9 characters of the name are filled up with 21 blanks to a width of 30.
            EXPECT_EQ(f.cmbxAssociate->Items(1), "12 - Bob Brown" + std::string(21, ' '));
            EXPECT_EQ(f.windowTitle().toStdString(), "Appointment Schedule");
            // The booking of the next day and the one without a date are left out, while the blank
            // entry lets every associate through. The order is numeric by associate: 7, 12, 4321.
            EXPECT_EQ(listed(), (std::vector<std::string>{"7 1230", "12 0900", "4321 0905"})) << "today, all";

            choose_entry(f, "12 - ");
            EXPECT_EQ(f.AssociateFilter, 12);
            EXPECT_EQ(listed(), (std::vector<std::string>{"12 0900"}));
            pick_day(f, kBookingsToday + 1);
            EXPECT_EQ(listed(), (std::vector<std::string>{"12 1305"}));

            f.cmbxAssociate->AddItem("123456 - X"); // a number longer than five digits
            choose_entry(f, "123456 - ");
            EXPECT_EQ(f.AssociateFilter, 12345) << "five characters at most";
            EXPECT_TRUE(listed().empty());
            // Going back to the first associate and day proves that each change builds the filter
            // anew and that the empty result before it leaves nothing behind.
            choose_entry(f, "12 - ");
            pick_day(f, kBookingsToday);
            EXPECT_EQ(listed(), (std::vector<std::string>{"12 0900"}));
            platform::ui::click(*f.BitBtn1);
            return f.GetModalResult();
        },
        &chosen);
    EXPECT_EQ(result, 0);
    // The answer is the number alone, without the dash and the name of the entry.
    EXPECT_EQ(chosen, "12");
    EXPECT_FALSE(bookings.Filtered()) << "the filter goes with the dialog";
    // All five bookings are visible again, also those the dialog had hidden, so the caller gets
    // its table back without a filter.
    EXPECT_EQ(listed().size(), 5u);
}

TEST_F(BookingsSearchTest, DisabledShowsEveryBookingWithoutAssociateColumn) {
    context.Options.BookingsEnabled = false;
    run([&](reg::TFormBookingsSearch& f) {
        f.show();
        EXPECT_TRUE(f.cmbxAssociate->isHidden());
        EXPECT_TRUE(f.lblAssociate->isHidden());
        // No booking falls on this day, so a filter still at work would leave an empty list
        // instead of all five.
        pick_day(f, kBookingsToday + 7);
        EXPECT_EQ(listed().size(), 5u) << "whatever the date";
        std::vector<std::string> titles;
        for (int c = 0; c < f.DBGrid1->columnCount(); ++c)
            titles.push_back(f.DBGrid1->horizontalHeaderItem(c)->text().toStdString());
        EXPECT_EQ(std::find(titles.begin(), titles.end(), "Associate#"), titles.end());
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Time"), titles.end());
        return ModalResult::Cancel;
    });
}

TEST_F(BookingsSearchTest, CellsShowTheirTextsAndANullDateEmpty) {
    // With bookings disabled no filter hides a row, so the cells of all five bookings can be read,
    // including the one without a date.
    context.Options.BookingsEnabled = false;
    std::vector<std::string> dates, times, hours, amounts;
    run([&](reg::TFormBookingsSearch& f) {
        for (bookings.First(); !bookings.Eof(); bookings.Next()) {
            dates.push_back(f.CellText(bookings.FieldByName("date")));
            times.push_back(f.CellText(bookings.FieldByName("time")));
            hours.push_back(f.CellText(bookings.FieldByName("hours")));
            amounts.push_back(f.CellText(bookings.FieldByName("amount")));
        }
        return ModalResult::Cancel;
    });
    // In index order: associate, date, time.
    EXPECT_EQ(dates, (std::vector<std::string>{"06/15/2026", "", "06/15/2026", "06/16/2026", "06/15/2026"}));
    // The second entry is the booking without a date: within associate 12 it sorts before the
    // dated ones, and its time "0000" reads as midnight.
    EXPECT_EQ(times, (std::vector<std::string>{"12:30 pm", "12:00 am", "09:00 am", "01:05 pm", "09:05 am"}));
    EXPECT_EQ(hours, (std::vector<std::string>{"2.0", "1.0", "1.5", "1.25", "1.0"}));
    EXPECT_EQ(amounts, std::vector<std::string>(5, "20.00"));
}

// The first run has no language files and shows the built-in captions. The files are written
// between the runs, and since each run builds a new form, the second one picks up their texts. The
// two captions come from two different files.
TEST_F(BookingsSearchTest, CaptionsFromTheLanguageBlocks) {
    run([&](reg::TFormBookingsSearch& f) {
        EXPECT_EQ(f.BitBtn1->text().toStdString(), "OK");
        EXPECT_EQ(f.BitBtn2->text().toStdString(), "Cancel");
        return ModalResult::Cancel;
    });
    language_file("I_PLUMAN", reg::kPlumanTextBytes, reg::kPlumanOkText, "Choisir");
    language_file("LANGUAGE", reg::kStandardLanguageBytes, reg::kStandardCancelText, "Annuler");
    run([&](reg::TFormBookingsSearch& f) {
        EXPECT_EQ(f.BitBtn1->text().toStdString(), "Choisir");
        EXPECT_EQ(f.BitBtn2->text().toStdString(), "Annuler");
        return ModalResult::Cancel;
    });
}

// A double click asks for an existing booking with flag 1, the add button for a new one with flag
// 0. Both pass the chosen associate and the day in the picker, so moving the picker in between
// shows up in the second call.
TEST_F(BookingsSearchTest, OpenAndAddGoToTheBookingEntry) {
    run([&](reg::TFormBookingsSearch& f) {
        choose_entry(f, "12 - ");
        f.DBGrid1DblClick();
        pick_day(f, kBookingsToday + 1);
        platform::ui::click(*f.btnAddBooking);
        return ModalResult::Cancel;
    });
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"OpenBookingEntry 1 12 06/15/2026", "OpenBookingEntry 0 12 06/16/2026"}));
}

TEST_F(BookingsSearchTest, FunctionLogsAndPassesTheChosenNumberOrNothing) {
    reg::SetDiagnosticLog(context, true);
    fx.ui.expect_dialog([](QDialog&) { return ModalResult::Cancel; });
    // Starts with a leftover text to show that cancelling empties it. The item look-up is still
    // called then, with an empty code.
    std::string entry = "old";
    EXPECT_EQ(reg::BookingsSearch(context, bookings, "ASSOCIATE", entry), -1);
    EXPECT_EQ(entry, "");
    EXPECT_EQ(host->calls, (std::vector<std::string>{"load_product ''"}));
    EXPECT_NE(log().find("BookingsSearch3 LP"), std::string::npos);
    EXPECT_EQ(fx.form.dialog_key_field, nullptr) << "device keys go back to the main form";

    host->calls.clear();
    fx.ui.expect_dialog([this](QDialog& d) {
        // A cast to a reference throws if another dialog comes up, so the test cannot go on with
        // the wrong form.
        auto& f = dynamic_cast<reg::TFormBookingsSearch&>(d);
        // While the dialog is open it has its own field for device keys; the check after the first
        // call shows that it is taken back when the dialog ends.
        EXPECT_NE(fx.form.dialog_key_field, nullptr);
        choose_entry(f, "12 - ");
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::BookingsSearch(context, bookings, "ASSOCIATE", entry), 0);
    EXPECT_EQ(entry, "12");
    EXPECT_EQ(host->calls, (std::vector<std::string>{"load_product '12'"}));
}

TEST_F(BookingsSearchTest, TouchKeysActOnlyWhileTheirPanelShows) {
    run([&](reg::TFormBookingsSearch& f) {
        f.show();
        // The latches live in the context and not in the form, so this reference shows at once
        // what a touch key changed.
        platform::ui::KeypadLatches& latches = context.DialogKeypadLatches.of(reg::kBookingsSearchLatches);
        f.SpeedButton0Click(16); // Shift, the panel hidden
        EXPECT_FALSE(latches.shift);
        f.PanelTouchScr->show();
        f.SpeedButton0Click(16);
        EXPECT_TRUE(latches.shift) << "Shift sticks for the next key";
        // The value lies above the range of ordinary key codes, so it must not use up the waiting
        // Shift, although its lower part is the code of the letter A. The plain A that follows
        // does use it up.
        f.SpeedButton0Click(0x10000 | 'A'); // a keypad switch: no key
        EXPECT_TRUE(latches.shift);
        f.SpeedButton0Click('A');
        EXPECT_FALSE(latches.shift) << "the next key used it";
        return ModalResult::Cancel;
    });
}

} // namespace
