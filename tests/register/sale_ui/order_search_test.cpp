// Tests of the layaway and special-order search dialogs, driven offscreen through the scripted
// UI over small order tables in the store's data directory: the search timer, Enter while a
// search is pending, accepting and cancelling, the restored index tag, the language texts, the
// table-service filter and columns, the pickup texts, scanner input and the keypad latches.
#include "register/sale/order_search.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"

namespace order_search_test {

using platform::data::Table;
using platform::ui::ModalResult;
namespace vk = platform::ui::vk;

// Scanner data as the devices give it.
class OrderSearchScanner : public reg::RegisterDevices {
public:
    // Set by a test just before it sends the scanner key; the dialog then fetches it through
    // scanner_data.
    std::string code;
    std::string scanner_data(bool /*strip*/) override { return code; }
};

// One order as make_orders stores it; area is written only to a table that has the ServArea
// column.
struct OrderRow {
    const char* posnum;
    const char* custcode;
    const char* custname;
    double total;
    int clerk;
    int area;
};

// Rows out of order of every tag, so each tag's order shows.
const OrderRow kOrderRows[] = {
    {"000300", "C1", "Carter", 30.0, 7, 5},
    {"000100", "C3", "Adams", 10.0, 7, 3},
    {"000200", "C2", "Baker", 20.5, 8, 5},
};

class OrderSearchTest : public testsupport::RegisterContextTest {
protected:
    // The scanner is lent to the prompts by address. It is a member of this class and is destroyed
    // before the base fixture, so TearDown has to take it back.
    void SetUp() override { fx.prompts.set_devices(&scanner); }
    void TearDown() override { fx.prompts.set_devices(nullptr); }

    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // An order table of the data directory with the three tags; special orders also carry the
    // pickup date and time, the clerk and, when asked, the table number.
    void make_orders(const std::string& file, bool special, bool serv_area = false) {
        const std::string path = "'" + fx.sharedData + "/" + file + "'";
        std::string columns = "posnum varchar(12), date date, ";
        // These two columns stay empty in the rows added here, which gives the tests orders
        // without a pickup date or time.
        if (special) columns += "paydate date, time varchar(6), ";
        columns += "custcode varchar(16), custname varchar(30), total numeric(11,2), payments numeric(11,2), "
                   "balance numeric(11,2), clerk numeric(4,0)";
        if (serv_area) columns += ", ServArea numeric(4,0)";
        sql("create table " + path + " (" + columns + ")");
        // The searches switch the table to one of these tags by name, so each field that can be
        // searched needs its index.
        sql("create index POSNUM on " + path + " (posnum)");
        sql("create index CUSTCODE on " + path + " (custcode)");
        sql("create index CUSTNAME on " + path + " (custname)");
        for (const OrderRow& row : kOrderRows) {
            fx.add_row(fx.sharedData, file, [&](Table& t) {
                t.FieldByName("posnum").SetAsString(row.posnum);
                // The same date for all rows, so that only the number, code and name set them
                // apart in order.
                t.FieldByName("date").SetAsDateTime(platform::encode_date(2026, 6, 1));
                t.FieldByName("custcode").SetAsString(row.custcode);
                t.FieldByName("custname").SetAsString(row.custname);
                t.FieldByName("total").SetAsFloat(row.total);
                t.FieldByName("clerk").SetAsInteger(row.clerk);
                if (serv_area) t.FieldByName("ServArea").SetAsInteger(row.area);
            });
        }
    }
    // The dialog moves the very table the test holds, so this tells where a search has landed.
    std::string posnum(Table& table) { return table.FieldByName("posnum").AsString(); }

    // Queues a script for the next dialog and casts that dialog to Form; another kind of dialog
    // makes the cast throw. The script runs later, inside the search call, while the test's locals
    // still exist.
    template <class Form> void expect(std::function<ModalResult(Form&)> script) {
        fx.ui.expect_dialog([s = std::move(script)](QDialog& d) { return s(dynamic_cast<Form&>(d)); });
    }

    OrderSearchScanner scanner;
};

TEST_F(OrderSearchTest, LayawaySearchTypingTimerEnterAndAccept) {
    make_orders("layaway.dbf", false);
    reg::TTableLayaway table(fx.settings);
    table.Open();
    // A tag other than the one searched, so that the check after the dialog can see it restored.
    table.SetIndexName("CUSTCODE");

    // An empty buffer: the whole table from the first record of the tag, no search started.
    std::string buffer;
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "Select Layaway");
        EXPECT_EQ(f.Label1->text().toStdString(), "Layaway Order #:");
        EXPECT_EQ(f.BitBtn1->text().toStdString(), "OK");
        EXPECT_EQ(f.BitBtn2->text().toStdString(), "Cancel");
        // isVisibleTo asks whether the button would show along with its form; the form is not
        // shown here, so isVisible would be false for any button.
        EXPECT_FALSE(f.BitBtn3->isVisibleTo(&f));
        // The field was given as "posnum": the case of the name does not matter when the tag is
        // chosen.
        EXPECT_EQ(table.IndexName(), "POSNUM");
        // The lowest number comes first, although 000300 was added first.
        EXPECT_EQ(posnum(table), "000100");
        EXPECT_FALSE(f.Pending());
        EXPECT_FALSE(f.TimerBitBtn1Click.isActive());
        EXPECT_EQ(table.RecordCount(), 3);
        std::vector<std::string> titles;
        for (const auto& column : f.DBGrid1->Columns())
            titles.push_back(column.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"Order No.", "Date", "Customer Code", "Customer Name",
                                                    "Total", "Payments", "Balance"}));
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 4), "10.00");
        // Payments were never stored for these rows; an empty amount is shown as 0.00.
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 5), "0.00");
        EXPECT_EQ(fx.form.dialog_key_field, f.PromptField()) << "the dialog takes the device keys";
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    // 0 means an order was accepted, and the buffer then holds its number. A cancelled search
    // gives -1 and leaves the buffer alone.
    EXPECT_EQ(reg::layaway_search(context, table, "posnum", buffer), 0);
    EXPECT_EQ(buffer, "000100");
    EXPECT_EQ(table.IndexName(), "CUSTCODE") << "the former tag comes back";
    EXPECT_EQ(fx.form.dialog_key_field, nullptr);
    // The handler is set once and cleared once, so no device key can reach the dialog after it has
    // closed.
    EXPECT_EQ(fx.form.calls_of("SetDialogKeyHandler").size(), 1u);
    EXPECT_EQ(fx.form.calls_of("ClearDialogKeyHandler").size(), 1u);

    // A first text: the timer positions on it without a key; the next OK accepts.
    buffer = "Bak";
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        EXPECT_EQ(f.Label1->text().toStdString(), "Customer Name:");
        EXPECT_EQ(f.Edit1->Text(), "Bak");
        // A text handed in counts as typed: the search waits for the timer, 700 milliseconds, and
        // the table has not moved yet.
        EXPECT_TRUE(f.Pending());
        EXPECT_TRUE(f.TimerBitBtn1Click.isActive());
        EXPECT_EQ(f.TimerBitBtn1Click.interval(), 700);
        EXPECT_EQ(posnum(table), "000100") << "Adams first";
        // Calls the timer's handler directly instead of waiting. "Bak" is the start of Baker,
        // which is order 000200.
        f.TimerBitBtn1ClickTimer();
        EXPECT_EQ(posnum(table), "000200");
        EXPECT_FALSE(f.Pending());
        // Further typing must add to the text, not replace it; a search by Enter selects the text
        // instead.
        EXPECT_FALSE(f.Edit1->hasSelectedText()) << "the timer's search keeps the text as typed";
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        // Nothing is pending any more, so this OK accepts. Had the timer not run, it would only
        // have searched.
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::layaway_search(context, table, "CUSTNAME", buffer), 0);
    // The order's number comes back even though the search was by name.
    EXPECT_EQ(buffer, "000200");

    // Typing and Enter before the timer: searched at once, text selected, still open; Enter
    // again accepts. Clearing the box and Enter goes to the first entry.
    buffer.clear();
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        f.show();
        // The key presses below are meant for the box, so it gets the focus as it would from a
        // user.
        platform::ui::set_focus(*f.Edit1);
        platform::ui::type_text(*f.Edit1, "C2");
        EXPECT_TRUE(f.Pending());
        // Enter has two meanings: with a search pending it searches, otherwise it accepts the
        // current order.
        platform::ui::press_key(*f.Edit1, vk::Return);
        EXPECT_EQ(posnum(table), "000200");
        EXPECT_TRUE(f.Edit1->hasSelectedText());
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        // Clearing the box is a change like typing, so the next Enter searches again and does not
        // accept.
        f.Edit1->clear();
        platform::ui::press_key(*f.Edit1, vk::Return);
        EXPECT_EQ(posnum(table), "000300") << "C1, the first customer code";
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        platform::ui::press_key(*f.Edit1, vk::Down);
        EXPECT_EQ(posnum(table), "000200") << "arrows in the box move the grid";
        // The arrow key started no search, so Enter accepts the order it moved to.
        platform::ui::press_key(*f.Edit1, vk::Return);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::layaway_search(context, table, "CUSTCODE", buffer), 0);
    EXPECT_EQ(buffer, "000200");
}

TEST_F(OrderSearchTest, LayawaySearchDoubleClickCancelAndEscape) {
    make_orders("layaway.dbf", false);
    reg::TTableLayaway table(fx.settings);
    table.Open();
    table.SetIndexName("CUSTNAME");

    // Matches the start of 000200 and leaves a search pending when the dialog opens.
    std::string buffer = "0002";
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        f.DBGrid1DblClick(); // a search is pending: it searches
        EXPECT_EQ(posnum(table), "000200");
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        // The first double click used up the pending search, so this one accepts.
        f.DBGrid1DblClick();
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::layaway_search(context, table, "POSNUM", buffer), 0);
    EXPECT_EQ(buffer, "000200");

    // One way to leave the dialog without accepting; both ways must have the same effect.
    struct Case {
        const char* name;
        std::function<void(reg::TFormLayawaySearch&)> close;
    };
    // Turned on after the accepted search, so the log covers the two cancelled ones.
    context.Options.DiagnosticLog = true;
    context.DiagnosticSwitchRead = true;
    const Case cases[] = {
        {"Cancel", [](reg::TFormLayawaySearch& f) { platform::ui::click(*f.BitBtn2); }},
        {"Escape",
         [](reg::TFormLayawaySearch& f) {
             f.show();
             platform::ui::set_focus(*f.Edit1);
             platform::ui::press_key(*f.Edit1, vk::Escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffer = "0003";
        expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
            // Lets the search move the table to 000300 first, to prove that cancelling still
            // returns the text as given and brings the former tag back.
            f.TimerBitBtn1ClickTimer();
            c.close(f);
            return f.GetModalResult();
        });
        EXPECT_EQ(reg::layaway_search(context, table, "POSNUM", buffer), -1);
        EXPECT_EQ(buffer, "0003");
        EXPECT_EQ(table.IndexName(), "CUSTNAME");
    }
    // The log is closed before it is read, so that what was written is in the file.
    context.CloseDiagnosticLog();
    // The file name carries the fixture's day, 15 June 2026.
    const std::string log = testsupport::read_whole_file(fx.term + "/ZuzLog20260615.txt");
    EXPECT_NE(log.find("layaway search2 LP"), std::string::npos) << log;
}

TEST_F(OrderSearchTest, LanguageTextsAndTheirEnglishFallback) {
    make_orders("layaway.dbf", false);
    reg::TTableLayaway table(fx.settings);
    table.Open();
    std::string buffer;
    // Missing files: the English captions.
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        EXPECT_EQ(f.BitBtn1->text().toStdString(), "OK");
        EXPECT_EQ(f.BitBtn2->text().toStdString(), "Cancel");
        EXPECT_EQ(f.BitBtn3->text().toStdString(), "Info");
        return ModalResult::Cancel;
    });
    // The result is of no interest here; the captions were checked inside the dialog.
    reg::layaway_search(context, table, "POSNUM", buffer);

    // The standard texts' Cancel goes to the product-inquiry block's place for it.
    std::vector<std::uint8_t> plu(reg::kPluManTextBytes, 0);
    std::vector<std::uint8_t> standard(reg::kLanguageTextBytes, 0);
    // Overwrites just the bytes of the text. The copy checks no bounds, so offset plus length must
    // stay within the block.
    auto put = [](std::vector<std::uint8_t>& block, std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(plu, reg::kPluManOkOffset, "Valider");
    put(plu, reg::kPluManInfoOffset, "Fiche");
    // A decoy: the button must show the Cancel text of LANGUAGE.ENG, not this one.
    put(plu, reg::kPluManCancelOffset, "wrong");
    put(standard, reg::kLanguageCancelOffset, "Annuler");
    // Written after the first dialog has run without them, so the second must read the files anew
    // and not keep the English fallback.
    fx.write_file(fx.own, "I_PLUMAN.ENG", plu);
    fx.write_file(fx.own, "LANGUAGE.ENG", standard);
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        EXPECT_EQ(f.BitBtn1->text().toStdString(), "Valider");
        EXPECT_EQ(f.BitBtn2->text().toStdString(), "Annuler");
        EXPECT_EQ(f.BitBtn3->text().toStdString(), "Fiche");
        return ModalResult::Cancel;
    });
    reg::layaway_search(context, table, "POSNUM", buffer);
}

TEST_F(OrderSearchTest, SpecialOrdersWithoutTableService) {
    fx.set_option("TABLE_SERVICE", "ENABLE", "no");
    // The table has the ServArea column although the service is off: the option decides about the
    // combo and the filter, not the column.
    make_orders("special.dbf", true, true);
    // A fourth order with a pickup date and time but no order date, customer or total.
    fx.add_row(fx.sharedData, "special.dbf", [](Table& t) {
        t.FieldByName("posnum").SetAsString("000400");
        t.FieldByName("paydate").SetAsDateTime(platform::encode_date(2026, 7, 4));
        t.FieldByName("time").SetAsString("1345");
    });
    reg::TTableSpecial table(fx.settings);
    table.Open();
    std::string buffer = "0004";
    expect<reg::TFormSpecialOrderSearch>([&](reg::TFormSpecialOrderSearch& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "Select Special Order");
        EXPECT_EQ(f.Label1->text().toStdString(), "Special Order #:");
        EXPECT_FALSE(f.lblServArea->isVisibleTo(&f));
        EXPECT_FALSE(f.cmbxServArea->isVisibleTo(&f));
        EXPECT_FALSE(table.Filtered());
        std::vector<std::string> titles;
        for (const auto& column : f.DBGrid1->Columns())
            titles.push_back(column.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"Order No.", "Date", "Pickup Date", "Pickup Time",
                                                    "Customer Code", "Customer Name", "Total", "Payments",
                                                    "Balance"}));
        // The timer has not run yet, so the grid still stands on 000100, which has no pickup date.
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 2), "") << "no pickup date";
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 3), " am") << "no pickup time";
        // Moves the table to 000400; the cells below are read from the active row and follow it.
        f.TimerBitBtn1ClickTimer();
        EXPECT_EQ(posnum(table), "000400");
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 2), "07/04/2026");
        // 1345 becomes 13 - 12 = 01 with its minutes, and pm.
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 3), "01:45 pm");
        EXPECT_EQ(f.DBGrid1->CellText(f.DBGrid1->ActiveRow(), 1), "") << "an order date left empty";
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::special_order_search(context, table, "POSNUM", buffer), 0);
    EXPECT_EQ(buffer, "000400");
}

TEST_F(OrderSearchTest, SpecialOrdersOfTheClerkAndTable) {
    fx.set_option("TABLE_SERVICE", "ENABLE", "yes");
    make_orders("special.dbf", true, true);
    // Set before the dialog opens, because the list starts with this clerk's orders: 000300 and
    // 000100, but not 000200 of clerk 8.
    context.Clerk = 7;
    reg::TTableSpecial table(fx.settings);
    table.Open();
    std::string buffer;
    expect<reg::TFormSpecialOrderSearch>([&](reg::TFormSpecialOrderSearch& f) {
        EXPECT_TRUE(f.lblServArea->isVisibleTo(&f));
        EXPECT_EQ(f.lblServArea->text().toStdString(), "Table #:");
        // A blank entry and the tables 1 to 30, so an entry's index is also its table number.
        EXPECT_EQ(f.cmbxServArea->ItemCount(), 31);
        EXPECT_EQ(f.cmbxServArea->Items(0), "");
        EXPECT_EQ(f.cmbxServArea->Items(30), "30");
        EXPECT_EQ(table.RecordCount(), 2) << "the signed-in clerk's orders";
        std::vector<std::string> names;
        for (const auto& column : f.DBGrid1->Columns()) {
            names.push_back(platform::lower_text(column.field_name));
            // The grid is there to pick an order, so no cell may be edited.
            EXPECT_TRUE(column.read_only) << column.field_name;
        }
        // With table service on the grid has its own, shorter set of columns, led by the table
        // number.
        EXPECT_EQ(names, (std::vector<std::string>{"servarea", "posnum", "date", "total", "custname"}));
        EXPECT_EQ(f.DBGrid1->Columns()[0].title, "Table #");
        // Choosing a table filters at once. Order 000200 is also at table 5 but belongs to clerk
        // 8, so one order is left.
        f.cmbxServArea->SetItemIndex(5);
        EXPECT_EQ(table.RecordCount(), 1);
        EXPECT_EQ(posnum(table), "000300") << "clerk 7, table 5";
        // Choosing the blank entry is not the same as the opening state: it lifts the clerk's
        // limit too, so three orders show instead of two.
        f.cmbxServArea->SetItemIndex(0);
        EXPECT_EQ(table.RecordCount(), 3) << "every order of every clerk";
        platform::ui::click(*f.BitBtn2);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::special_order_search(context, table, "POSNUM", buffer), -1);
    // The table outlives the dialog, so both the filter and its handler must be gone after the
    // call, or later reads would still pass through them.
    EXPECT_FALSE(table.Filtered());
    EXPECT_FALSE(static_cast<bool>(table.OnFilterRecord));
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(OrderSearchTest, OrderLayoutsCarryTheSearchTags) {
    // These tables come from the fixture's layouts, not from make_orders, so the test covers the
    // tags the searches rely on.
    fx.make_tables({"LAYAWAY", "SPECIAL"}, fx.sharedData);
    reg::TTableLayaway layaways(fx.settings);
    layaways.Open();
    reg::TTableSpecial specials(fx.settings);
    specials.Open();
    // The casts give both tables one pointer type, which the braced list needs.
    for (Table* table : {static_cast<Table*>(&layaways), static_cast<Table*>(&specials)}) {
        std::vector<std::string> tags;
        // Tag names are compared in upper case, so their spelling in the table does not matter.
        for (const std::string& tag : table->IndexNames())
            tags.push_back(platform::upper_text(tag));
        for (const char* wanted : {"POSNUM", "CUSTCODE", "CUSTNAME"})
            EXPECT_NE(std::find(tags.begin(), tags.end(), wanted), tags.end())
                << table->TableName() << " " << wanted;
    }
}

TEST_F(OrderSearchTest, PickupTimeTexts) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Hour 00 is shown as 12 am and hour 12 stays 12 pm. "13" has an hour but no minutes and gives
    // "01 pm"; "1" is too short for an hour, which leaves a bare " am".
    const Case cases[] = {{"0930", "09:30 am"}, {"0000", "12:00 am"}, {"1200", "12:00 pm"},
                          {"1345", "01:45 pm"}, {"13", "01 pm"},      {"1", " am"},
                          {"", " am"},          {"2359", "11:59 pm"}};
    for (const Case& c : cases)
        EXPECT_EQ(reg::PickupTimeText(c.stored), c.shown) << c.stored;
    // Two decimals are shown even where the value has fewer.
    EXPECT_EQ(reg::DollarText(49.5), "49.50");
    EXPECT_EQ(reg::DollarText(0), "0.00");
}

TEST_F(OrderSearchTest, ScannedOrderNumbers) {
    make_orders("special.dbf", true);
    reg::TTableSpecial table(fx.settings);
    table.Open();
    // The test sets no tag, so it notes whatever order the table opens with.
    const std::string own_order = table.IndexName();
    // Plays a scan: it stores the code, then sends the scanner key to the field the dialog has
    // registered. The assertions leave just this lambda when they fail, which works because it
    // returns nothing.
    auto scan = [&](reg::TFormSpecialOrderSearch& f, const char* code) {
        scanner.code = code;
        ASSERT_NE(fx.form.dialog_key_field, nullptr);
        platform::ui::Edit* edit = fx.form.dialog_key_field->Edit();
        ASSERT_TRUE(edit && edit->OnKeyDown);
        int key = platform::ui::VK_SCANNER_DATA;
        edit->OnKeyDown(key, platform::ui::shift::None);
        (void)f;
    };
    // An order number's barcode accepts that order.
    std::string buffer;
    expect<reg::TFormSpecialOrderSearch>([&](reg::TFormSpecialOrderSearch& f) {
        // The search is by customer name, yet the code is looked up as an order number and
        // accepted without OK.
        scan(f, "000200");
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::special_order_search(context, table, "CUSTNAME", buffer), 0);
    EXPECT_EQ(buffer, "000200");

    // While a typed search is pending the scan searches instead and the dialog stays open;
    // a code that is no order number leaves the grid on the nearest order.
    buffer.clear();
    expect<reg::TFormSpecialOrderSearch>([&](reg::TFormSpecialOrderSearch& f) {
        // Setting the text starts a pending search, as typing does.
        f.Edit1->SetText("Ad");
        EXPECT_TRUE(f.Pending());
        // This number exists and would be accepted, but the pending search turns the scan into a
        // search; it is used up by that.
        scan(f, "000300");
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        EXPECT_FALSE(f.Pending());
        EXPECT_EQ(f.Edit1->Text(), "000300");
        // Nothing is pending now, so the dialog stays open for another reason: no order has this
        // number. It sorts between 000200 and 000300, and the grid stands on 000300.
        scan(f, "000250");
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        EXPECT_EQ(posnum(table), "000300");
        EXPECT_EQ(f.Edit1->Text(), "000250");
        EXPECT_FALSE(f.Pending()) << "the scanned code starts no search";
        return ModalResult::Cancel;
    });
    EXPECT_EQ(reg::special_order_search(context, table, "CUSTNAME", buffer), -1);
    EXPECT_EQ(table.IndexName(), own_order) << "back on the table's own order";
}

TEST_F(OrderSearchTest, KeypadKeysReachTheSearchBoxWithLatchesPerDialog) {
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[SEARCH_PRODUCT_CODE]\nKEYCOUNT=2\nKEY01=0,0,4,Four\nKEY02=1,0,1,One\n");
    // Drops the cached touch.ini, so that the keys written above are read.
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    // The panel and the cell sizes are set before a dialog is made, so that the keypad can be laid
    // out when it opens.
    fx.form.touch_panel = true;
    make_orders("layaway.dbf", false);
    make_orders("special.dbf", true);
    reg::TTableLayaway layaways(fx.settings);
    layaways.Open();
    reg::TTableSpecial specials(fx.settings);
    specials.Open();
    constexpr int kShiftKey = 0x10;
    // The code of the letter joined with a bit that marks the key as shifted by itself.
    constexpr int kShiftedA = 'A' | 0x2000;
    std::string buffer;
    expect<reg::TFormLayawaySearch>([&](reg::TFormLayawaySearch& f) {
        EXPECT_TRUE(f.PanelTouchScr->isVisibleTo(&f));
        f.show();
        // Latches Shift for this dialog; the other dialog's latch must not change.
        f.SpeedButton0Click(kShiftKey);
        EXPECT_TRUE(context.DialogKeypadLatches.of("TFormLayawaySearch").shift);
        EXPECT_FALSE(context.DialogKeypadLatches.of("TFormSpecialOrderSearch").shift);
        f.SpeedButton0Click(kShiftedA); // the latch cancels the key's own Shift
        EXPECT_EQ(f.Edit1->Text(), "a");
        // One key uses the latch up.
        EXPECT_FALSE(context.DialogKeypadLatches.of("TFormLayawaySearch").shift);
        // The dialog is left with its latch on, which the checks after it depend on.
        f.SpeedButton0Click(kShiftKey);
        return ModalResult::Cancel;
    });
    reg::layaway_search(context, layaways, "CUSTNAME", buffer);
    expect<reg::TFormSpecialOrderSearch>([&](reg::TFormSpecialOrderSearch& f) {
        f.show();
        // No latch is on in this dialog, so the key's own Shift counts and gives a capital letter.
        f.SpeedButton0Click(kShiftedA);
        EXPECT_EQ(f.Edit1->Text(), "A") << "the layaway dialog's latch is its own";
        return ModalResult::Cancel;
    });
    reg::special_order_search(context, specials, "CUSTNAME", buffer);
    // The latch is kept in the context under the dialog's name: it outlives the form, and a key in
    // the other dialog did not use it up.
    EXPECT_TRUE(context.DialogKeypadLatches.of("TFormLayawaySearch").shift);
}

} // namespace order_search_test
