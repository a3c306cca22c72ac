// Tests of the sale's customer: loading by the header's code from the customer table and the
// customer record file, the guarded reload, and attaching the customer to the header.
#include "register/customers/sale_customer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "customers_fixture.h"
#include "fake_sale_hosts.h"
#include "register/customers/customer_host.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Adds a ready customer to the shared fixture for the loading tests; the attaching tests mostly
// build their own, with just the fields they look at.
class salecust_Test : public custfx::CustomersTest {
protected:
    // Customer 120 with a balance, price type 2 and the shift-scan level; the record file
    // holds 120 and 77.
    void customer_120(int shiftscan) {
        // The table has to exist before the row is added.
        make_customers();
        add_customer([&](custfx::Table& t) {
            t.FieldByName("code").SetAsString("120");
            t.FieldByName("lastname").SetAsString("SMITH");
            t.FieldByName("balance").SetAsFloat(45.5);
            t.FieldByName("type").SetAsInteger(2);
            t.FieldByName("shiftscan").SetAsInteger(shiftscan);
        });
        // 77 is in the record file but has no row in the customer table, which lets a test tell
        // the two searches apart.
        open_record_file({"120", "77"});
    }
};

TEST_F(salecust_Test, WithoutACodeNothingIsTouched) {
    diagnostics_on();
    make_customers();
    open_record_file({"120"});
    // With no code in the header the load returns 0 and searches neither file: the table stays
    // closed and the record file has no current record. The two panel flags are set all the same.
    EXPECT_EQ(reg::load_customer(context), 0);
    EXPECT_FALSE(customers().Active());
    EXPECT_EQ(fx.layer.bp_recno(context.Handles.customer.handle), 0u);
    EXPECT_TRUE(context.CustomerPanelFlag);
    EXPECT_TRUE(context.CustomerImageFlag);
    const std::string text = log();
    EXPECT_NE(text.find("load_customer()"), std::string::npos);
    EXPECT_NE(text.find("load_customer() success"), std::string::npos);
    // The record file's search writes "CodeBase" to the log whether it succeeds or fails, so the
    // missing word shows that no search was made.
    EXPECT_EQ(text.find("CodeBase"), std::string::npos);
    EXPECT_TRUE(host->calls.empty());
}

struct salecust_ShiftCase {
    const char* name;
    int shiftscan;
    int flag; // index of the flag set, -1 none
};

void PrintTo(const salecust_ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the customer helper with the parameter, so each level is loaded through the same
// customer 120.
class salecust_ShiftTest : public salecust_Test, public ::testing::WithParamInterface<salecust_ShiftCase> {};

// One load is checked from end to end: the return value, the sale's fields, the shift flags, the
// order of the host's calls and the position of both files.
TEST_P(salecust_ShiftTest, AFoundCustomerBringsBalancePriceTypeAndShiftLevel) {
    diagnostics_on();
    customer_120(GetParam().shiftscan);
    set_code("120");
    EXPECT_EQ(reg::load_customer(context), 1);
    EXPECT_TRUE(context.Sale.customerLoaded);
    EXPECT_DOUBLE_EQ(context.CustomerBalance, 45.5);
    EXPECT_EQ(context.Sale.priceLevel, 2);
    // Level n sets the flag at index n - 1, so level 1 sets index 0 and level 9 sets index 8. The
    // other flags must be 0.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(context.ShiftScanFlags[static_cast<std::size_t>(i)], i == GetParam().flag ? 1 : 0) << i;
    // The price level is applied whatever the level.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"ShowPriceType", "ShiftScanPriceLevel"}));
    // The customer table stands on the customer, the record file too.
    EXPECT_EQ(customers().FieldByName("code").AsString(), "120");
    EXPECT_EQ(record().text("CODE"), "120");
    EXPECT_NE(log().find("Backward compatible CodeBase success"), std::string::npos);
}

// The levels that have a flag are 1 to 9. Both ends are tested, with 0 and 12 as values outside
// that must not reach the array.
const salecust_ShiftCase kShiftCases[] = {
    {"LevelZeroSetsNone", 0, -1},
    {"LevelOne", 1, 0},
    {"LevelNine", 9, 8},
    {"LevelTwelveSetsNone", 12, -1},
};

INSTANTIATE_TEST_SUITE_P(Levels, salecust_ShiftTest, ::testing::ValuesIn(kShiftCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(salecust_Test, ACodeOnlyInTheRecordFileLeavesNoLoadedCustomer) {
    diagnostics_on();
    customer_120(0);
    // A balance other than zero shows that a failed search leaves the old value alone and does not
    // reset it.
    context.CustomerBalance = 3.0;
    set_code("77");
    // The result depends on the customer table alone: the record file finds 77 and stands on it,
    // but the load still answers 0.
    EXPECT_EQ(reg::load_customer(context), 0);
    EXPECT_FALSE(context.Sale.customerLoaded);
    EXPECT_DOUBLE_EQ(context.CustomerBalance, 3.0);
    EXPECT_EQ(record().text("CODE"), "77");
    EXPECT_NE(fx.layer.bp_recno(context.Handles.customer.handle), 0u);
    EXPECT_NE(log().find("Backward compatible CodeBase success"), std::string::npos);
}

TEST_F(salecust_Test, ACodeInNeitherFileIsLoggedAsAFailedSearch) {
    diagnostics_on();
    customer_120(0);
    set_code("999");
    EXPECT_EQ(reg::load_customer(context), 0);
    const std::string text = log();
    EXPECT_NE(text.find("CodeBase search failed"), std::string::npos);
    // The success line marks the end of the load, not a customer found; it is logged after a
    // failed search too.
    EXPECT_NE(text.find("load_customer() success"), std::string::npos);
}

// make_customers is not called, so opening the customer table raises the error. The load catches
// it, logs it and still runs to its end, where the panel flags are set.
TEST_F(salecust_Test, AMissingCustomerTableIsLoggedAndTheSaleGoesOn) {
    diagnostics_on();
    open_record_file({"120"});
    set_code("120");
    EXPECT_EQ(reg::load_customer(context), 0);
    const std::string text = log();
    EXPECT_NE(text.find("load_customer() except: "), std::string::npos);
    // The record file's search is skipped after the error.
    EXPECT_EQ(text.find("before backward compatible"), std::string::npos);
    EXPECT_NE(text.find("load_customer() success"), std::string::npos);
    EXPECT_TRUE(context.CustomerPanelFlag);
}

TEST_F(salecust_Test, TheQuillanEditionTakesTheMembershipPriceType) {
    fx.set_option("CLIENT", "NAME", "Quillan");
    // The edition's option must be written before this call, which reads it into the context.
    context.ReadConstructionOptions();
    customer_120(0);
    // Differs from the customer's own type, 2, so the price level shows which of the two was used.
    host->membershipType = 12;
    set_code("120");
    EXPECT_EQ(reg::load_customer(context), 1);
    EXPECT_EQ(context.Sale.priceLevel, 12);
}

TEST_F(salecust_Test, GuardedLoadOpensClosedFilesOrAnswersMinusOne) {
    fx.set_store_number(StoreTagField::support_network_offline, 1);
    context.LoadSettingsRecords();
    set_code("120");
    // The files have not been made yet. The answer -1 keeps this apart from 0, a load that found
    // no customer, and the panel flags stay as they were.
    EXPECT_EQ(reg::_load_customer(context), -1);
    EXPECT_FALSE(context.CustomerPanelFlag);
    EXPECT_FALSE(context.CustomerImageFlag);

    // With the files open the load runs.
    customer_120(0);
    EXPECT_EQ(reg::_load_customer(context), 1);
    EXPECT_TRUE(context.CustomerPanelFlag);
}

TEST_F(salecust_Test, GuardedLoadWithoutACodeLeavesThePanelFlags) {
    // Starts from a loaded customer to show that the guarded load clears the mark when the header
    // has no code. Unlike load_customer, it then leaves the panel flags unset.
    context.Sale.customerLoaded = true;
    EXPECT_EQ(reg::_load_customer(context), 0);
    EXPECT_FALSE(context.Sale.customerLoaded);
    EXPECT_FALSE(context.CustomerPanelFlag);
}

TEST_F(salecust_Test, ThePrintHostReloadsTheSaleCustomer) {
    customer_120(0);
    set_code("120");
    // Calls the reload through the print host's interface, to show that it reaches the same load
    // and changes the same context.
    testsupport::FakeSaleReloads<reg::CustomerPrintHost> print(context);
    EXPECT_EQ(print._load_customer(), 1);
    EXPECT_TRUE(context.Sale.customerLoaded);
}

// ---- Attaching ----

struct salecust_NameCase {
    const char* name;
    const char* last;
    const char* first;
    // Passed on to AttachCustomer as its new-customer argument.
    bool isNew;
    std::string expected;
};

void PrintTo(const salecust_NameCase& c, std::ostream* os) {
    *os << c.name;
}

class salecust_NameTest : public salecust_Test, public ::testing::WithParamInterface<salecust_NameCase> {};

TEST_P(salecust_NameTest, TheHeaderNameJoinsLastAndFirstName) {
    const salecust_NameCase& c = GetParam();
    make_customers();
    add_customer([&](custfx::Table& t) {
        t.FieldByName("code").SetAsString("5");
        t.FieldByName("lastname").SetAsString(c.last);
        t.FieldByName("firstname").SetAsString(c.first);
    });
    // AttachCustomer takes the customer from the record the table stands on, so the table must be
    // placed on it first.
    ASSERT_TRUE(customers().FindKey("5"));
    set_code("5");
    reg::AttachCustomer(context, c.isNew);
    EXPECT_EQ(header().text("custname"), c.expected);
    // This byte must stay zero for each name, including the one that is cut.
    EXPECT_EQ(context.Transaction->bytes()[74], 0);
}

// The comma is written when both names are present. In the long case the last name has 25 letters
// and ", " brings it to 27, which leaves room for four letters of the first name, 31 in all.
const salecust_NameCase kNameCases[] = {
    {"LastNameAlone", "SMITH", "", false, "SMITH"},
    {"LastCommaFirst", "SMITH", "ANN", false, "SMITH, ANN"},
    {"FirstNameAlone", "", "ANN", false, "ANN"},
    {"LongNameCutAt31", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNO", false,
     "ABCDEFGHIJKLMNOPQRSTUVWXY, ABCD"},
    {"NewCustomerTrimmed", "  SMITH ", " ANN", true, "SMITH, ANN"},
};

INSTANTIATE_TEST_SUITE_P(Names, salecust_NameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The store's staff category is compared with the customer's category, and the result goes into
// the header's empl_sale.
struct salecust_StaffCase {
    const char* name;
    const char* setting;
    const char* category;
    int expected; // byte 356, which starts at 7
};

void PrintTo(const salecust_StaffCase& c, std::ostream* os) {
    *os << c.name;
}

class salecust_StaffTest : public salecust_Test, public ::testing::WithParamInterface<salecust_StaffCase> {};

TEST_P(salecust_StaffTest, TheStaffSaleByteFollowsTheCategory) {
    const salecust_StaffCase& c = GetParam();
    fx.set_store_text(StoreTagField::staffsale_category, c.setting);
    context.LoadSettingsRecords();
    make_customers();
    add_customer([&](custfx::Table& t) {
        t.FieldByName("code").SetAsString("5");
        t.FieldByName("category").SetAsString(c.category);
    });
    ASSERT_TRUE(customers().FindKey("5"));
    // Starting at 7, which is neither of the values the attach writes, shows the difference
    // between a byte left alone and one set to 0.
    context.Transaction->header().set_integer("empl_sale", 7);
    reg::AttachCustomer(context, false);
    EXPECT_EQ(header().integer("empl_sale"), c.expected);
}

// Without a staff category in the settings the byte is not touched. Otherwise it becomes 1 or 0,
// and the blank before the customer's "STAFF" does not prevent the match.
const salecust_StaffCase kStaffCases[] = {
    {"EmptySettingLeavesTheByte", "", "STAFF", 7},
    {"MatchingCategory", "STAFF", " STAFF", 1},
    {"OtherCategory", "STAFF", "GUEST", 0},
};

INSTANTIATE_TEST_SUITE_P(Staff, salecust_StaffTest, ::testing::ValuesIn(kStaffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(salecust_Test, ExemptionsAreCopiedAndANewCustomerIsMarked) {
    // In this mode attaching also sets member_upd, checked below as 16; with mode 1 that field
    // stays 0.
    fx.set_store_number(StoreTagField::support_network_offline, 3);
    context.LoadSettingsRecords();
    make_customers();
    add_customer([&](custfx::Table& t) {
        t.FieldByName("code").SetAsString("5");
        t.FieldByName("lastname").SetAsString("SMITH");
        t.FieldByName("type").SetAsInteger(34);
        t.FieldByName("gstexempt").SetAsString("G123");
        t.FieldByName("pstexempt").SetAsString("P456");
        t.FieldByName("tx3exempt").SetAsString("Y");
        t.FieldByName("tx4exempt").SetAsString("N");
    });
    ASSERT_TRUE(customers().FindKey("5"));
    reg::AttachCustomer(context, true);
    EXPECT_EQ(header().text("gstexmpt"), "G123");
    EXPECT_EQ(header().text("pstexmpt"), "P456");
    EXPECT_EQ(header().text("tax3exmpt"), "Y");
    EXPECT_EQ(header().text("tax4exmpt"), "N");
    EXPECT_EQ(header().integer("member_upd"), 16);
    EXPECT_EQ(header().integer("byte354"), 1);
    // The customer's type becomes the price level here as well, without load_customer having run.
    EXPECT_EQ(context.Sale.priceLevel, 34);
    EXPECT_TRUE(context.Sale.customerLoaded);
    // A new customer gets no ship-to choice.
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(salecust_Test, ACustomerTableWithLogicalExemptionsExemptsOnlyWhereTheyAreTrue) {
    // A customer table built before the exemption numbers were texts.
    std::string list;
    // Builds the usual column list again, but with the exemption columns as logical ones. The name
    // is the text before the first blank, and the other columns keep their full definition.
    for (const std::string& column : custfx::kCustomerColumns) {
        const std::string name = column.substr(0, column.find(' '));
        const bool exemption = name.find("exempt") != std::string::npos;
        list += (list.empty() ? "" : ", ") + (exemption ? name + " logical" : column);
    }
    const std::string path = "'" + fx.sharedData + "/customer.dbf'";
    sql("create table " + path + " (" + list + ")");
    sql("create index CODE on " + path + " (code)");
    // tx4exempt is left unset, so the three states true, false and empty are covered.
    add_customer([&](custfx::Table& t) {
        t.FieldByName("code").SetAsString("6");
        t.FieldByName("lastname").SetAsString("JONES");
        t.FieldByName("gstexempt").SetAsBoolean(false);
        t.FieldByName("pstexempt").SetAsBoolean(true);
        t.FieldByName("tx3exempt").SetAsBoolean(false);
    });
    ASSERT_TRUE(customers().FindKey("6"));
    reg::AttachCustomer(context, false);
    EXPECT_EQ(header().text("gstexmpt"), "") << "false: no exemption";
    // A true value has no exemption number to copy, so "Y" is stored in its place.
    EXPECT_EQ(header().text("pstexmpt"), "Y");
    EXPECT_EQ(header().text("tax3exmpt"), "");
    EXPECT_EQ(header().text("tax4exmpt"), "") << "empty: no exemption";
}

// The counterpart of the test with mode 3: member_upd stays 0, while byte354 still marks the new
// customer, since that mark does not depend on the mode.
TEST_F(salecust_Test, AFoundCustomerChangesNoFlagsOutsideOfflineModeThree) {
    fx.set_store_number(StoreTagField::support_network_offline, 1);
    context.LoadSettingsRecords();
    make_customers();
    add_customer([&](custfx::Table& t) { t.FieldByName("code").SetAsString("5"); });
    ASSERT_TRUE(customers().FindKey("5"));
    reg::AttachCustomer(context, true);
    EXPECT_EQ(header().integer("member_upd"), 0);
    EXPECT_EQ(header().integer("byte354"), 1);
}

TEST_F(salecust_Test, AnErrorWhileAttachingIsLoggedAndTheSaleGoesOn) {
    diagnostics_on();
    make_customers({"type"});
    add_customer([&](custfx::Table& t) {
        t.FieldByName("code").SetAsString("5");
        t.FieldByName("lastname").SetAsString("SMITH");
    });
    ASSERT_TRUE(customers().FindKey("5"));
    EXPECT_NO_THROW(reg::AttachCustomer(context, true));
    // The name is written before the step that fails and stays in the header; an error does not
    // undo what was already attached.
    EXPECT_EQ(header().text("custname"), "SMITH");
    EXPECT_NE(log().find("AttachCustomer except: "), std::string::npos);
}

TEST_F(salecust_Test, TheShipToChoiceIsStoredWhenOneIsChosen) {
    fx.set_terminal_number(TermTagField::auto_prompt_ship_to_address, 1);
    context.LoadSettingsRecords();
    make_customers();
    // The choice needs this table as well as the terminal setting; the next test leaves it out.
    make_ship_addresses();
    add_customer([&](custfx::Table& t) { t.FieldByName("code").SetAsString("5"); });
    ASSERT_TRUE(customers().FindKey("5"));
    set_code("5");
    context.Transaction->header().set_integer("shipto", 2);
    // A 0 from the host means that no address was chosen, so the 2 already in the header is kept.
    // The 4 below replaces it.
    host->shipTo = 0;
    reg::AttachCustomer(context, false);
    EXPECT_EQ(header().integer("shipto"), 2);
    host->shipTo = 4;
    reg::AttachCustomer(context, false);
    EXPECT_EQ(header().integer("shipto"), 4);
    // The host is asked on each attach, even though the header already holds an address.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"ChooseShipTo 5", "ChooseShipTo 5"}));
}

TEST_F(salecust_Test, WithoutTheShipToTableThereIsNoChoice) {
    // The prompt is switched on, so the missing table is what keeps the host from being asked.
    fx.set_terminal_number(TermTagField::auto_prompt_ship_to_address, 1);
    context.LoadSettingsRecords();
    make_customers();
    add_customer([&](custfx::Table& t) { t.FieldByName("code").SetAsString("5"); });
    ASSERT_TRUE(customers().FindKey("5"));
    reg::AttachCustomer(context, false);
    EXPECT_TRUE(host->calls.empty());
}

} // namespace
