// The keys folder's own host runs the routines of the lower folders: the park passes of the
// sale over a real item table, the sale's chosen serial numbers, the screen's information cells,
// the refresh timer, the shift-scan level and the receipt list's selection.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../core/sale_item_tables.h"
#include "fake_keys_host.h"
#include "fake_main_form.h"
#include "platform/data/query.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/keys/keys_host.h"
#include "register/sale/price_levels.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_customer_host.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/totals_display.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::data::Table;
using saleitems::Line;
using shared::StoreTagField;
using shared::TermTagField;

// The pole display's rows as written ("row:text").
class hostrt_PoleRecorder : public testsupport::FakeSaleFeatures {
public:
    // Rows in the order written; a test checks both the number of writes and their exact padding.
    std::vector<std::string> pole;
    int PoleDisplayWrite(reg::RegisterContext&, int row, std::string_view text, bool) override {
        pole.push_back(std::to_string(row) + ":" + std::string(text));
        return 0;
    }
};

// Diagnostic logging is switched on so that the tests can prove a routine really ran: a routine
// the host cannot run would leave a "not available" line, and most tests end by checking that
// there is none. The option is set after the settings are loaded.
class hostrt_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
    }
    reg::KeysHost& host() { return reg::keys_host(context); }
    testsupport::FakeMainForm& form() { return fx.form; }
    bool logged_not_available() const {
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find("not available") != std::string::npos) return true;
        return false;
    }
};

// A context that reaches the host without one installed is a wiring fault, not a silent
// answer; once a host is installed the same context gives it.
TEST_F(hostrt_Test, AContextWithoutAnInstalledHostIsAWiringFault) {
    // SetUp has already installed a host, so it is taken out again to reach the missing-host path.
    context.KeyFunctionHost.reset();
    try {
        reg::keys_host(context);
        // Reached only when the call returns without throwing; otherwise the test would pass with
        // no exception at all.
        ADD_FAILURE() << "no wiring fault";
    } catch (const std::logic_error& fault) {
        EXPECT_STREQ(fault.what(), "KeysHost is not installed");
    }
    // The failed lookup must leave the pointer null, which rules out a host created on demand.
    EXPECT_EQ(context.KeyFunctionHost, nullptr) << "nothing made in its place";

    const auto installed = std::make_shared<testsupport::FakeKeysHost>();
    context.KeyFunctionHost = installed;
    // Addresses are compared because the lookup has to give the installed object itself, not an
    // equal one.
    EXPECT_EQ(&reg::keys_host(context), installed.get());
}

// ---- Park passes ----

struct hostrt_PassCase {
    const char* name;
    const char* code;
    int kind;       // MembershipItemKind's answer
    double members; // MembershipQuantity of that kind over the sale
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const hostrt_PassCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds one item table and one sale for the cases; only the code looked up differs from case to
// case.
class hostrt_Passes : public hostrt_Test, public ::testing::WithParamInterface<hostrt_PassCase> {
protected:
    void SetUp() override {
        hostrt_Test::SetUp();
        saleitems::create_table(fx, fx.own, "plu.dbf", {"code varchar(16)", "serial_ numeric(2,0)"}, "code",
                                "code");
        // The item's serial_ value is what comes back as its kind: 9, 10 and 11 are the pass kinds
        // and 0 is an ordinary item.
        for (const auto& [code, serial] :
             std::vector<std::pair<std::string, int>>{{"DAY", 9}, {"SECOND", 10}, {"SEASON", 11}, {"HAT", 0}})
            saleitems::add_item(fx, [&](Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("serial_").SetAsInteger(serial);
            });
        // The quantities are chosen so that a wrong grouping shows: DAY 2 + SECOND 1 = 3, SEASON
        // alone is 4, and HAT's 7 must appear in neither sum.
        saleitems::make_sale(context, {Line("DAY", 2), Line("SECOND", 1), Line("SEASON", 4), Line("HAT", 7)});
    }
};

// The kind found for the code is fed into the quantity call, as a caller would do. Kind 0 means no
// pass, so no quantity is asked for it and the members value of those cases is not compared.
TEST_P(hostrt_Passes, KindAndMembersComeFromTheItemsAndTheSale) {
    const hostrt_PassCase& c = GetParam();
    const int kind = host().MembershipItemKind(context, c.code);
    EXPECT_EQ(kind, c.kind);
    if (kind != 0) {
        EXPECT_DOUBLE_EQ(host().MembershipQuantity(context, kind), c.members);
    }
    EXPECT_FALSE(logged_not_available());
}

// Kinds 9 and 10 form one group, so either code gives 3.0, while 11 counts by itself. Blanks
// around the code are ignored, and a code not on file answers 0 just like an ordinary item.
const hostrt_PassCase kPassCases[] = {
    {"day_pass_counts_day_and_second", "DAY", 9, 3.0},
    {"second_day_pass_counts_the_same_group", "SECOND", 10, 3.0},
    {"season_pass_counts_alone", "SEASON", 11, 4.0},
    {"entry_with_blanks", " SEASON ", 11, 4.0},
    {"ordinary_item", "HAT", 0, 0.0},
    {"unknown_code", "NOSUCH", 0, 0.0},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Items, hostrt_Passes, ::testing::ValuesIn(kPassCases),
                         [](const ::testing::TestParamInfo<hostrt_PassCase>& info) {
                             return info.param.name;
                         });

// ---- The sale's chosen serial numbers ----

TEST_F(hostrt_Test, ChosenSerialNumbersAreCountedAndReleasedWithSerializedInventory) {
    // A changed store setting reaches the context only through the reload on the next line.
    fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
    context.LoadSettingsRecords();
    reg::TQrySerialNumberAlreadySelected& chosen = reg::main_form_tables(context).SelectedSerials;
    // The table of chosen serials has to exist before rows can be inserted; each Insert answers
    // the 1 row it added.
    chosen.CreateTable();
    ASSERT_EQ(chosen.Insert("PHONE", "ESN001"), 1);
    ASSERT_EQ(chosen.Insert("PHONE", "ESN002"), 1);

    EXPECT_EQ(host().ReservedSerialCount(context), 2);
    host().ReleaseSerialReservations(context);
    EXPECT_EQ(host().ReservedSerialCount(context), 0);
    // Besides the count, the single serial must be free again, so that it could be chosen for
    // another line.
    EXPECT_FALSE(chosen.IsSelected("PHONE", "ESN001"));
    EXPECT_FALSE(logged_not_available());
}

// The setting is left off here. The release then does nothing and the row stays, while the count
// still reads the table and answers 1.
TEST_F(hostrt_Test, ChosenSerialNumbersStayWithoutSerializedInventory) {
    reg::TQrySerialNumberAlreadySelected& chosen = reg::main_form_tables(context).SelectedSerials;
    chosen.CreateTable();
    ASSERT_EQ(chosen.Insert("PHONE", "ESN001"), 1);
    host().ReleaseSerialReservations(context);
    EXPECT_EQ(host().ReservedSerialCount(context), 1);
}

// ---- Screen services ----

TEST_F(hostrt_Test, InformationCellsShowTheCaptionAndValueAndEmptyAgain) {
    // Two cells are filled so that the later clearing of cell 2 can be shown to leave cell 3
    // alone.
    host().SetInfoCell(context, 2, "Cashier", "Ann Lee");
    host().SetInfoCell(context, 3, "Clerk", "Bob");
    EXPECT_EQ(form().CellText(reg::SummaryLabelCell(2)), "Cashier");
    EXPECT_EQ(form().CellText(reg::SummaryValueCell(2)), "Ann Lee");
    EXPECT_EQ(form().CellText(reg::SummaryLabelCell(3)), "Clerk");
    EXPECT_EQ(form().CellText(reg::SummaryValueCell(3)), "Bob");

    // Empty caption and value are a valid call and blank both parts of the cell; there is no
    // separate clearing routine in use here.
    host().SetInfoCell(context, 2, "", "");
    EXPECT_EQ(form().CellText(reg::SummaryLabelCell(2)), "");
    EXPECT_EQ(form().CellText(reg::SummaryValueCell(2)), "");
    EXPECT_EQ(form().CellText(reg::SummaryValueCell(3)), "Bob");
    EXPECT_FALSE(logged_not_available());
}

TEST_F(hostrt_Test, RefreshTimerIsTheClearScreenTimer) {
    host().StartRefreshTimer(context);
    // The whole call list is compared, so a second start or a stop in between would fail as well
    // as a wrong argument.
    EXPECT_EQ(form().calls_of("SetClearScreenTimer"), std::vector<std::string>{"SetClearScreenTimer 1"});
    EXPECT_FALSE(logged_not_available());
}

// The lowest armed index wins and is shown counted from 1: with flags 2 and 5 set the panel reads
// 2 + 1 = 3, not 6.
TEST_F(hostrt_Test, ShiftScanLevelIsShownFromTheFirstArmedFlag) {
    context.ShiftScanFlags[2] = 1;
    context.ShiftScanFlags[5] = 1;
    host().ShiftScanPriceLevel(context);
    EXPECT_EQ(form().StatusPanelText(reg::kShiftScanPanel), "Shift Scan 3");

    // With no flag armed the level is 0, and the panel is rewritten rather than left at the former
    // text.
    context.ShiftScanFlags.fill(0);
    host().ShiftScanPriceLevel(context);
    EXPECT_EQ(form().StatusPanelText(reg::kShiftScanPanel), "Shift Scan 0");
    EXPECT_FALSE(logged_not_available());
}

TEST_F(hostrt_Test, CurrentDetailGoesToThePoleDisplayAndBlanksIt) {
    auto recorder = std::make_shared<hostrt_PoleRecorder>();
    // The recorder replaces the sale feature host before the first call, because the pole text is
    // written through that host.
    context.SaleFeatureHost = recorder;
    // One row of 20 characters; the expected texts below depend on this width, and the reload
    // makes it take effect.
    fx.set_terminal_number(TermTagField::ad_height, 1);
    fx.set_terminal_number(TermTagField::ad_width, 20);
    context.LoadSettingsRecords();

    host().ShowCurrentDetail(context, "SUBTOTAL", "", 12.5);
    host().ShowCurrentDetail(context, "", "", 0.0);
    ASSERT_EQ(recorder->pole.size(), 2u);
    // The amount is set against the right edge: 8 letters, 7 blanks and the 5 characters of 12.50
    // fill the 20 columns.
    EXPECT_EQ(recorder->pole[0], "1:SUBTOTAL       12.50");
    // An empty text still writes a full row of blanks, which is what wipes the former text from
    // the display.
    EXPECT_EQ(recorder->pole[1], "1:" + std::string(20, ' ')) << "no amount shown for 0";
    EXPECT_FALSE(logged_not_available());
}

// The customer routines reach the same panel through their own host, with the same counting from
// 1: index 6 shows as 7.
TEST_F(hostrt_Test, CustomersShiftScanLevelIsShownBySalesCustomerHost) {
    reg::SaleCustomerHost customers(context);
    context.ShiftScanFlags[6] = 1;
    customers.ShiftScanPriceLevel();
    EXPECT_EQ(form().StatusPanelText(reg::kShiftScanPanel), "Shift Scan 7");
}

TEST_F(hostrt_Test, ReceiptSelectionMovesOverTheListsRows) {
    saleitems::make_sale(context, {Line("", 0, reg::kTextLineKind, "", "FIRST NOTE"),
                                   Line("", 0, reg::kTextLineKind, "", "SECOND NOTE"),
                                   Line("", 0, reg::kTextLineKind, "", "THIRD NOTE")});
    // The list is never passed to the keys host. Both work on the same context, and that is how
    // the moves below reach this list.
    reg::TRCPTPtrObj list(context, nullptr);
    ASSERT_EQ(list.RefreshData(), 3);
    // Start from a known row, since the expected rows below are counted from the top.
    list.SetCurrentRow(0);

    // The list's own rule: a move goes on over text lines while the next row is selectable.
    host().MoveReceiptSelection(context, 1);
    // One step down from row 0 ends on row 2, because row 1 is a text line and the move carries on
    // past it.
    EXPECT_EQ(list.CurrentRow(), 2);
    host().MoveReceiptSelection(context, 1);
    EXPECT_EQ(list.CurrentRow(), 2) << "the last row stays selected";
    host().MoveReceiptSelection(context, -1);
    // The same rule works upwards: one step from row 2 runs over row 1 to the first row.
    EXPECT_EQ(list.CurrentRow(), 0);
    EXPECT_FALSE(logged_not_available());
}

// No list has been made for this context, so the call has nothing to move; it must return quietly
// and must not count as a missing routine.
TEST_F(hostrt_Test, ReceiptSelectionWithoutAListDoesNothing) {
    host().MoveReceiptSelection(context, 1);
    EXPECT_FALSE(logged_not_available());
}

// ---- The searched customer and the sign-in's video-recorder user ----

class hostrt_PreEntryTest : public hostrt_Test {
protected:
    // PreEntryDetails.dbf in the register's data directory with the given columns and rows
    // (directive, description).
    void make_details(const std::string& columns,
                      const std::vector<std::pair<std::string, std::string>>& rows) {
        // The columns come from the caller so that a test can build a table that lacks one of
        // them.
        platform::data::Query q(&fx.clock);
        q.SQL().Add("create table '" + fx.own + "/PreEntryDetails.dbf' (" + columns + ")");
        q.ExecSQL();
        for (const auto& [directive, description] : rows)
            fx.add_row(fx.own, "PreEntryDetails.dbf", [&](Table& t) {
                t.FieldByName("directive").SetAsString(directive);
                // FindField answers null for a missing column, whereas FieldByName would raise an
                // error, so the description is filled only where the table has it.
                if (t.FindField("descript") != nullptr) t.FieldByName("descript").SetAsString(description);
            });
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// The directive is matched without regard to case and its value is trimmed, so "  C1001  " becomes
// C1001. The rows around it must not be picked, and the old content of the result is replaced.
TEST_F(hostrt_PreEntryTest, TheCustcodeRowGivesTheSearchedCustomer) {
    make_details("directive varchar(30), descript varchar(50)",
                 {{"ask phone", "yes"}, {"CustCode", "  C1001  "}, {"note", "C9"}});
    std::string code = "left over";
    ASSERT_TRUE(host().CustomerSearchResult(context, code));
    EXPECT_EQ(code, "C1001");
}

TEST_F(hostrt_PreEntryTest, NoTableOrNoCustcodeRowIsNoCustomer) {
    std::string code;
    EXPECT_FALSE(host().CustomerSearchResult(context, code));
    // A missing table is a normal state and leaves no trace in the log, unlike the damaged table
    // of the next test.
    EXPECT_FALSE(logged("pre-entry details"));
    // The value looks like a customer code but stands under another directive, so it must not be
    // taken.
    make_details("directive varchar(30), descript varchar(50)", {{"ask phone", "C1001"}});
    EXPECT_FALSE(host().CustomerSearchResult(context, code));
    EXPECT_EQ(code, "");
}

// The row is found but its value cannot be read. The host catches that, logs it with this prefix
// and answers false, so no exception reaches the caller.
TEST_F(hostrt_PreEntryTest, ATableWithoutTheDescriptionIsLoggedAndNoCustomer) {
    make_details("directive varchar(30)", {{"custcode", ""}});
    std::string code;
    EXPECT_FALSE(host().CustomerSearchResult(context, code));
    EXPECT_TRUE(logged("pre-entry details: "));
}

// One sign-in state and the user number expected from it; security is the store setting that
// decides between clerk and cashier.
struct hostrt_LoginCase {
    const char* name;
    int security;
    int clerk;
    int cashier;
    int user;
};

void PrintTo(const hostrt_LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class hostrt_LoginUser : public hostrt_Test, public ::testing::WithParamInterface<hostrt_LoginCase> {};

// Clerk and cashier are set directly on the context, after the settings load, and the answer is
// worked out from these at the time of the call.
TEST_P(hostrt_LoginUser, TheSignInsRecorderLineIsForTheCurrentUser) {
    const hostrt_LoginCase& c = GetParam();
    fx.set_store_number(StoreTagField::security_setting, c.security);
    context.LoadSettingsRecords();
    context.Clerk = c.clerk;
    context.Cashier = c.cashier;
    EXPECT_EQ(host().PendingMemberLogin(context), c.user);
}

// Setting 0 takes the cashier and 1 the clerk, here 9 and 4, so a mix-up shows at once. Setting 2
// gives 0, there is no falling back to the cashier when the clerk is 0, and a negative number
// counts as nobody.
const hostrt_LoginCase kLoginCases[] = {
    {"cashier_security", 0, 4, 9, 9},
    {"clerk_security", 1, 4, 9, 4},
    {"other_security_names_nobody", 2, 4, 9, 0},
    {"nobody_signed_in", 1, 0, 9, 0},
    {"negative_number_is_nobody", 0, 4, -3, 0},
};

INSTANTIATE_TEST_SUITE_P(Users, hostrt_LoginUser, ::testing::ValuesIn(kLoginCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
