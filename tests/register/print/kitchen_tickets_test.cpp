// Tests of the remote ticket header by its options, the kitchen ticket (the rule before the
// lines not sent before, modifiers, items left off) and the dispatch between the ticket and the
// kitchen display, on printer slots that are files; and the order sent to a kitchen display
// station through a recording control.
#include "register/print/kitchen_tickets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_ls6.h"
#include "kitchen_fixture.h"
#include "platform/native/controls.h"
#include "platform/time/datetime.h"
#include "register/devices/ls6_form.h"
#include "register/print/print_text.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// Expected text of a header line in normal width: centred in 39 columns and closed by code 8,
// which ends the line. The slot files show code n as "<n>", so printer codes can be compared as
// plain text.
std::string centred39(const std::string& text) {
    return reg::CentreText(39, text) + "<8>";
}

// ---- The remote header ----

struct HeaderCase {
    const char* name;
    std::vector<TermTagField> options; // switched on
    const char* caption;
    // A table of 0 leaves the table part out: caption BAR, number 1234 and table 7 give "BAR 1234
    // TABLE 7", while an empty caption with table 0 gives just "1234".
    int table;
    const char* customer;
    const char* dining;
    int lineFeeds;
    // The number block and the name block each end with one more "<8>" as a blank line; the date
    // and time line has none. An empty name expects nothing at all, not even that blank line.
    std::string expected; // after the pitch set-up
};

// GoogleTest finds this function by argument-dependent lookup and shows the case name in failure
// messages; without it the struct would be dumped as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

// kitchen_Test is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class remoteHeader_Test : public kitchen_Test, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(remoteHeader_Test, PrintsTheOptionsOnTheSlot) {
    const HeaderCase& c = GetParam();
    for (const TermTagField option : c.options)
        fx.set_terminal_number(option, 1);
    fx.set_terminal_number(TermTagField::si_line_feeds, c.lineFeeds);
    fx.set_terminal_text(TermTagField::remote_caption, c.caption);
    // The fields set above reach the context through this load, so it has to follow the last of
    // them.
    context.LoadSettingsRecords();
    kitchenHost->table = c.table;
    context.ScreenLayout.orderModeLabel = c.dining;
    // A sale without lines is enough, since the header reads only the transaction's header record.
    // It must exist before that record can be filled in below.
    sale({});
    auto header = context.Transaction->header();
    header.set_text("custname", c.customer);
    header.set_date("date", testsupport::register_fixture_start());
    header.set_time("time", platform::time_of(testsupport::register_fixture_start()));
    open_slot(2); // the header makes its own slot current and gives the primary back

    reg::PrintRemoteHeader(context, 3);

    // The ticket pitch is expected in every case, even where no option prints a line. Slot 2 must
    // stay empty and be current again afterwards, or whatever the caller prints next would land on
    // the remote printer.
    EXPECT_EQ(slot_bytes(3), ticket_pitch() + c.expected);
    EXPECT_EQ(slot_bytes(2), "");
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
}

// Double width halves the room, so those lines are centred in 20 columns instead of 39, and "TO
// GO" goes double width together with the number. Date and time share one line with two blanks
// between them. A line feed setting of 3 puts three codes 8 after the pitch and before the first
// text.
INSTANTIATE_TEST_SUITE_P(
    Options, remoteHeader_Test,
    ::testing::Values(
        HeaderCase{"CaptionAndTable",
                   {TermTagField::remote_posnum},
                   "BAR",
                   7,
                   "",
                   "",
                   0,
                   centred39("BAR 1234  TABLE 7") + "<8>"},
        HeaderCase{"NumberOnly", {TermTagField::remote_posnum}, "", 0, "", "", 0, centred39("1234") + "<8>"},
        HeaderCase{"NumberDoubleWidthWithTheDiningText",
                   {TermTagField::remote_posnum, TermTagField::remote_posnum_dw},
                   "",
                   0,
                   "",
                   "TO GO",
                   0,
                   ticket_centred20("1234") + ticket_centred20("TO GO") + "<8>"},
        HeaderCase{"NameThenDateAndTimeOnOneLine",
                   {TermTagField::remote_customer_name, TermTagField::remote_date, TermTagField::remote_time},
                   "",
                   0,
                   "SMITH, JO",
                   "",
                   0,
                   centred39("SMITH, JO") + "<8>" + centred39("Jun 15/2026  14:03:09")},
        HeaderCase{"NameDoubleWidthAndTimeDoubleWidth",
                   {TermTagField::remote_customer_name, TermTagField::remote_customer_name_dw,
                    TermTagField::remote_time, TermTagField::remote_time_dw},
                   "",
                   0,
                   "SMITH",
                   "",
                   0,
                   ticket_centred20("SMITH") + "<8>" + ticket_centred20("14:03:09")},
        HeaderCase{"AnEmptyNameIsLeftOut", {TermTagField::remote_customer_name}, "", 0, "", "", 0, ""},
        HeaderCase{"LineFeedsFirst",
                   {TermTagField::remote_date},
                   "",
                   0,
                   "",
                   "",
                   3,
                   "<8><8><8>" + centred39("Jun 15/2026")}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// No slot is passed to PrintRemoteHeaderRemote; that the text arrives in slot 3 shows that it
// finds the remote slot itself. RemoteHeaderNumberText gives the bare text, and the centring and
// the line codes are added only when it is printed.
TEST_F(kitchen_Test, TheRemoteHeaderOfTheRemoteSlotAndItsNumberText) {
    terminal(TermTagField::remote_posnum, 1);
    fx.set_terminal_text(TermTagField::remote_caption, "BAR");
    context.LoadSettingsRecords();
    kitchenHost->table = 7;
    sale({});
    EXPECT_EQ(reg::RemoteHeaderNumberText(context), "BAR 1234  TABLE 7");
    reg::PrintRemoteHeaderRemote(context);
    EXPECT_EQ(slot_bytes(3), ticket_pitch() + centred39("BAR 1234  TABLE 7") + "<8>");
}

// ---- The kitchen ticket ----

class kitchenTicket_Test : public kitchen_Test {
protected:
    // The four items cover the ways a line is treated: B1 and F1 print as items, N1 is kept off
    // the remote printer, and M1 has a modifier group, so it prints under the item before it even
    // though it is sold by its own code.
    kitchenTicket_Test() {
        terminal(TermTagField::kitchen_video, 1);
        items({{.code = "B1", .desc = "Burger"},
               {.code = "N1", .desc = "Water", .noRemote = true},
               {.code = "F1", .desc = "Fries"},
               {.code = "M1", .desc = "Cheese", .modifier = "TOPPING"}});
    }
};

// Traces two sends of one growing sale. Each ticket holds the whole order again, so the kitchen
// can work from the latest one alone, and the rule marks where the lines added since the last send
// begin.
TEST_F(kitchenTicket_Test, ASecondSendRepeatsTheTicketWithARuleBeforeTheNewLines) {
    sale({{.code = "B1", .desc = "Burger"},
          {.desc = "NO ONIONS", .qty = 0, .type = 5, .tag = "MOD"},
          {.desc = "note", .qty = 0, .type = 5},
          {.desc = "WELL DONE", .qty = 0, .type = 5, .tag = "MOD"},
          {.code = "N1", .desc = "Water"},
          {.desc = "EXTRA ICE", .qty = 0, .type = 5, .tag = "MOD"},
          {.code = "ZZ", .desc = "Not an item"}});
    // The name is stripped of its outer blanks and its trailing comma before it is centred: "
    // SMITH, " prints as "SMITH".
    context.Transaction->header().set_text("custname", "  SMITH, ");
    reg::SendToKitchen(context);
    const std::string head =
        ticket_pitch() + ticket_centred20("1234") + "<8>" + ticket_centred20("SMITH") + "<8>";
    // Three of the seven lines print. The untagged note is dropped without ending the burger, so
    // WELL DONE still belongs to it; EXTRA ICE goes with the Water line that is kept off, and ZZ
    // is dropped because it is not in the item file.
    const std::string first_lines =
        ticket_dw("1   Burger") + ticket_dw(".  NO ONIONS") + ticket_dw(".  WELL DONE");
    EXPECT_EQ(new_bytes(3), head + first_lines + "<8>");
    // The count is a position in the sale, not the number of lines printed: it is 7 although only
    // three lines came out. Counting printed lines would put the next rule too early.
    EXPECT_EQ(context.Sale.kitchenLinesSent, 7);

    add({{.code = "F1", .desc = "Fries", .qty = 2}, {.code = "M1", .desc = "Cheese"}});
    reg::SendToKitchen(context);
    EXPECT_EQ(new_bytes(3), head + first_lines + std::string(40, '*') + "<8>" + ticket_dw("2   Fries") +
                                ticket_dw(".  Cheese") + "<8>");
    EXPECT_EQ(context.Sale.kitchenLinesSent, 9);
    EXPECT_EQ(slot_bytes(2), "") << "only the remote printer";
}

// A line of type 6 closes the current item. LOST carries the same MOD tag as NO BUN but follows
// the coupon, so it has no item to belong to and is left off.
TEST_F(kitchenTicket_Test, ModifiersAreColourLinesWithTheColourOptionAndOtherKindsEndTheItem) {
    context.Options.RemotePrinterColor = true;
    sale({{.code = "B1", .desc = "Burger"},
          {.code = "M1", .desc = "Cheese"},
          {.desc = "NO BUN", .qty = 0, .type = 5, .tag = "MOD"},
          {.desc = "COUPON", .qty = 0, .type = 6},
          {.desc = "LOST", .qty = 0, .type = 5, .tag = "MOD"}});
    reg::PrintKitchenTicket(context);
    // Builds the expected modifier lines: each text is padded to 20 columns inside the colour
    // codes, so ".  Cheese" with 9 characters gets 11 blanks. A text longer than 20 would make the
    // unsigned subtraction wrap. The item line itself keeps its usual double width form.
    const std::string colour = [] {
        std::string out;
        for (const char* text : {".  Cheese", ".  NO BUN"})
            out += "<2><5><16>" + std::string(text) + std::string(20 - std::string(text).size(), ' ') +
                   "<17><6><8>";
        return out;
    }();
    EXPECT_EQ(new_bytes(3),
              ticket_pitch() + ticket_centred20("1234") + "<8>" + ticket_dw("1   Burger") + colour + "<8>");
}

// ---- The dispatch ----

struct DispatchCase {
    const char* name;
    int video;
    // In these cases 0 leads to the ticket, 1 to the display and 2 to neither. The video switch
    // comes first: system 0 with video 0 prints nothing.
    int system;
    bool ticket;
    bool displayLogged;
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.name;
}

class kitchenDispatch_Test : public kitchen_Test, public ::testing::WithParamInterface<DispatchCase> {};

// Both outcomes are checked in every case, so a system that served the ticket and the display at
// once would fail too.
TEST_P(kitchenDispatch_Test, TheKitchenSystemChoosesTheTicketOrTheDisplay) {
    const DispatchCase& c = GetParam();
    terminal(TermTagField::kitchen_video, c.video);
    terminal(TermTagField::kitchen_system, c.system);
    items({{.code = "B1", .desc = "Burger"}});
    sale({{.code = "B1", .desc = "Burger"}});
    reg::SendToKitchen(context);
    // The item's text is enough to tell that a ticket was printed; its exact layout is covered by
    // the ticket tests above.
    EXPECT_EQ(slot_bytes(3).find("Burger") != std::string::npos, c.ticket);
    // Without the link the display order is an error of the display, logged.
    const std::string log = diagnostic_log();
    EXPECT_EQ(log.find("Except eNet: the kitchen display link is not open") != std::string::npos,
              c.displayLogged);
}

INSTANTIATE_TEST_SUITE_P(Systems, kitchenDispatch_Test,
                         ::testing::Values(DispatchCase{"TicketPrinter", 1, 0, true, false},
                                           DispatchCase{"KitchenDisplay", 1, 1, false, true},
                                           DispatchCase{"OtherSystem", 1, 2, false, false},
                                           DispatchCase{"NoKitchenVideo", 0, 0, false, false}),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- The kitchen display order ----

class kitchenDisplay_Test : public kitchen_Test {
protected:
    void SetUp() override {
        kitchen_Test::SetUp();
        // The fake control is installed by the guard member before SetUp runs, so the display
        // created here works on the fake without being handed it.
        display = std::make_unique<reg::TFormLs6>(context);
        display->Station = 5;
        display->KdsAddress = "10.0.0.9";
        display->KdsPort = 9100;
        // The fixture keeps ownership of the display; the context gets a plain pointer to it.
        context.KitchenDisplay = display.get();
        items({{.code = "B1", .desc = "Burger"},
               {.code = "F1", .desc = "Fries"},
               {.code = "W1", .desc = "Water", .noRemote = true},
               {.code = "C1", .desc = "Cola"}});
    }
    void TearDown() override {
        // The display was built on the context, so it is destroyed before the base fixture takes
        // its own parts down.
        display.reset();
        kitchen_Test::TearDown();
    }
    void sale_with_terminal(const std::vector<kitchen_Line>& lines) {
        sale(lines);
        // The terminal becomes part of the order's name: terminal 3 and sale number 1234 give
        // "3-1234" in the recorded calls.
        context.Transaction->header().set_integer("terminal", 3);
    }
    std::vector<std::string> order_calls() const {
        std::vector<std::string> out;
        // Calls whose text starts with "first" are dropped, so that the expected lists hold only
        // the station and order calls. rfind with position 0 tests the start of the text and
        // nothing further in.
        for (const std::string& call : ls6->calls)
            if (call.rfind("first", 0) != 0) out.push_back(call);
        return out;
    }

    std::shared_ptr<testsupport::FakeLs6> ls6 = std::make_shared<testsupport::FakeLs6>();
    // Members are destroyed in reverse order, so the display goes first, then the guard, then this
    // fixture's share of the fake.
    platform::native::ScopedControl guard{reg::kLs6Control, ls6};
    std::unique_ptr<reg::TFormLs6> display;
};

// An offline station is added and run again; the items take the rotation in turn, their
// modifiers the item's attribute; a noremote item and its modifier stay off; a quantity is
// truncated.
TEST_F(kitchenDisplay_Test, TheOrderGoesToTheStationWithCyclingAttributes) {
    // Status 0 makes the station count as offline, which brings in the KmAddStation and KmRun
    // calls before the order is opened.
    ls6->status = 0;
    sale_with_terminal({{.code = "B1", .desc = "Burger", .qty = 2.7},
                        {.desc = "NO ONION", .qty = 0, .type = 5, .tag = "MOD"},
                        {.code = "W1", .desc = "Water"},
                        {.desc = "ICE", .qty = 0, .type = 5, .tag = "MOD"},
                        {.code = "F1", .desc = "Fries"},
                        {.desc = "NOTE", .qty = 0, .type = 5, .tag = "X"},
                        {.desc = "SALT", .qty = 0, .type = 5, .tag = "MOD"},
                        {.desc = "COUPON", .qty = 0, .type = 6},
                        {.desc = "LOST", .qty = 0, .type = 5, .tag = "MOD"},
                        {.code = "C1", .desc = "Cola"},
                        {.code = "B1", .desc = "Burger"}});
    reg::SendKitchenDisplayOrder(context);
    // The attributes run 31, 96, 244 and then 31 again for the fourth item shown. Water takes no
    // turn, as Fries directly after it gets 96. The note tagged X is skipped without ending Fries,
    // so SALT still reaches it, while the coupon ends the item and LOST is dropped.
    EXPECT_EQ(order_calls(), (std::vector<std::string>{
                                 "KsGetStatus 5",
                                 "KmAddStation 5 10.0.0.9 9100",
                                 "KmRun",
                                 "KitchenAddNewOrder 5 3-1234",
                                 "KitchenAddOrderItem 5 3-1234 31 Burger 2",
                                 "KitchenAddModifier 5 3-1234 31 NO ONION 1",
                                 "KitchenAddOrderItem 5 3-1234 96 Fries 1",
                                 "KitchenAddModifier 5 3-1234 96 SALT 1",
                                 "KitchenAddOrderItem 5 3-1234 244 Cola 1",
                                 "KitchenAddOrderItem 5 3-1234 31 Burger 1",
                             }));
    // The next order starts the rotation again, and an online station is not added.
    ls6->calls.clear();
    ls6->status = 1;
    reg::SendKitchenDisplayOrder(context);
    const std::vector<std::string> again = order_calls();
    // The elements are read by index below, so a shorter list must stop the test here.
    ASSERT_GE(again.size(), 3u);
    EXPECT_EQ(again[0], "KsGetStatus 5");
    EXPECT_EQ(again[1], "KitchenAddNewOrder 5 3-1234");
    // Attribute 31 for the first item shows the restart: the order before ended on 31, so a
    // rotation carried over would have given 96.
    EXPECT_EQ(again[2], "KitchenAddOrderItem 5 3-1234 31 Burger 2");
}

TEST_F(kitchenDisplay_Test, ARefusedOrderSendsNoItems) {
    struct RefusingLs6 : testsupport::FakeLs6 {
        // Returning 0 is how the control refuses an order; the base fake's other calls still
        // record themselves.
        int KitchenAddNewOrder(std::int16_t, const std::string&) override {
            calls.push_back("refused");
            return 0;
        }
    };
    auto refusing = std::make_shared<RefusingLs6>();
    refusing->status = 1;
    display->LS6 = refusing;
    sale_with_terminal({{.code = "B1", .desc = "Burger"}});
    reg::SendKitchenDisplayOrder(context);
    // The whole call list is compared, so an item or modifier sent after the refusal would fail
    // the test.
    EXPECT_EQ(refusing->calls, (std::vector<std::string>{"KsGetStatus 5", "refused"}));
}

// A failing call and a control that is not installed are logged; the sale goes on.
TEST_F(kitchenDisplay_Test, DisplayErrorsAreLoggedAndNeverReachTheClerk) {
    ls6->status = 1;
    // Makes the fake fail on the item call, after the order has already been opened.
    ls6->failItems = true;
    sale_with_terminal({{.code = "B1", .desc = "Burger"}});
    reg::SendKitchenDisplayOrder(context);
    EXPECT_NE(diagnostic_log().find("Except eNet: station 5 went away"), std::string::npos);

    // The second failure has a different text, so the entry already in the log cannot satisfy the
    // next check.
    display->LS6 = std::make_shared<reg::NotInstalledLs6>(reg::kLs6Control);
    reg::SendKitchenDisplayOrder(context);
    EXPECT_NE(diagnostic_log().find("Except eNet: TLS6 is not installed"), std::string::npos);
    // The transcript gathers what the user interface showed; it must still be empty after both
    // failures, because a display fault may not hold up the till.
    EXPECT_TRUE(fx.ui.transcript().empty()) << fx.ui.transcript();
}

} // namespace
