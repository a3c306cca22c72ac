// The demo store builder: what a built store holds (settings records, tables, users, printers)
// and when the builder refuses to touch a folder.
#include "demo_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/printer_slots.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

using testsupport::TempDir;

// One fixed moment, 15 June 2026 at 09:30, drives both the builder and the tables that read its
// output back. The literal dates in the tests follow from it: yesterday is 14 June, so the journal
// is J260614.001, and 91 days back is 16 March. Change the date here and those literals must
// change too. The function-local static is made on first use and lives until the program ends, so
// the pointers handed out to it stay valid.
platform::FixedClock& demostore_clock() {
    static platform::FixedClock clock{platform::encode_date(2026, 6, 15) + platform::encode_time(9, 30, 0)};
    return clock;
}

// The password hashes are made with the minimum limits, which keeps the many builds in these tests
// cheap. The sign-in test checks with PasswordHashLimits::minimum(), so the two must stay in step.
// Pass force as true to build over a store that is already there.
demostore::BuildOptions demostore_options(bool force = false) {
    demostore::BuildOptions options;
    options.force = force;
    options.clock = &demostore_clock();
    options.minimum_hash_limits = true;
    return options;
}

// Every record of a table as one string per row, made by `row`.
template <typename Row>
std::vector<std::string> demostore_rows(const std::string& directory, const std::string& name, Row row) {
    // The table is opened by its file name inside the directory and no index is picked here, so
    // rows come back in the order First and Next give them. Tests that compare whole vectors
    // depend on that order.
    platform::data::Table table(&demostore_clock());
    table.SetDatabaseName(directory);
    table.SetTableName(name);
    table.Open();
    std::vector<std::string> rows;
    // The row function runs once per record while the cursor stands on it, so it may also hold
    // EXPECT checks or add to captured variables. An empty table gives an empty vector, and then
    // checks inside the row function do not run at all.
    for (table.First(); !table.Eof(); table.Next())
        rows.push_back(row(table));
    table.Close();
    return rows;
}

// GoogleTest makes a new fixture object for each test, so every test gets its own temporary folder
// and must build the store itself.
class DemoStoreTest : public ::testing::Test {
protected:
    // The order of these members matters: each initializer uses the member above it, and C++
    // initializes members in the order they are declared.
    TempDir tmp;
    // This is a path and nothing more; the folder does not exist until a test builds the store or
    // writes a file there. The refusal tests need that, since the builder's answer depends on what
    // it finds.
    std::string store = tmp.file("store");
    std::string data = store + "/data";
};

TEST_F(DemoStoreTest, SettingsRecordsNameTheStoreAndEveryTerminal) {
    const demostore::BuildResult built = demostore::build_demo_store(store, demostore_options());
    // ASSERT leaves the test at once, so the checks below don't run on a store that was not built,
    // and the builder's message says why.
    ASSERT_TRUE(built.ok) << built.message;

    // Terminals count from 1, and the same number appears in the folder name, in the terminal
    // record and as the index into the store record's directory list.
    for (int n = 1; n <= demostore::kTerminalCount; ++n) {
        const std::string term = store + "/term" + std::to_string(n);
        SCOPED_TRACE(term);
        shared::TSysTag sys(term, "systag.dat");
        EXPECT_TRUE(sys.Valid());
        EXPECT_EQ(sys.readdata_directory(), data);
        EXPECT_EQ(sys.readalternate_data_directory(), data);
        EXPECT_EQ(sys.readprogram_directory(), store + "/programs");
        EXPECT_EQ(sys.readmulti_user(), "Y");
        shared::TTermTag tag(term, "termtag.dat");
        EXPECT_TRUE(tag.Valid());
        EXPECT_EQ(tag.readterminal_num(), n);
        EXPECT_EQ(tag.readscale_uom(), 2); // kilograms
        // Terminal 1 alone has a scale: type 1 on COM5, 9600 baud, 8 data bits, no parity, 1 stop bit.
        const bool scale = n == demostore::kScaleTerminal;
        EXPECT_EQ(tag.readsc_type(), scale ? 1 : 0);
        EXPECT_EQ(tag.readsc_port(), scale ? 5 : 0);
        // The line settings are compared on the scale terminal alone; what the other terminals'
        // records hold in these fields is left open.
        if (scale) {
            EXPECT_EQ(tag.readsc_baud(), 9600);
            EXPECT_EQ(tag.readsc_parity(), 0);
            EXPECT_EQ(tag.readsc_data_bits(), 8);
            EXPECT_EQ(tag.readsc_stop_bits(), 1);
        }
        EXPECT_TRUE(tag.readShowBottleDepositDetails());
        EXPECT_TRUE(platform::fs::file_exists(term + "/tillpoint.INI"));
        EXPECT_TRUE(platform::fs::file_exists(term + "/Terminal.xml"));

        // The receipt printer (slot 2) writes to a file in the terminal's directory.
        const std::string printers = platform::fs::read_file(term + "/printers.dat");
        // The size must be right before the record is cut out below. With a shorter file the span
        // would reach past the end of the string, so this has to be an ASSERT and not an EXPECT.
        ASSERT_EQ(printers.size(), reg::kPrintersFileBytes);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(printers.data());
        // Records lie end to end, each kPrinterRecordBytes long. Slot 1 starts at offset 0, so
        // slot 2 starts one record length in. The span owns nothing and points into printers,
        // which must outlive it.
        const std::span<const std::uint8_t> receipt(bytes + reg::kPrinterRecordBytes,
                                                    reg::kPrinterRecordBytes);
        EXPECT_EQ(platform::read_text(receipt, reg::printer_field("device")), "RECEIPT.PRN");
    }

    // This record is shared by the whole store and lies in the data folder, unlike the system and
    // terminal records, which each terminal folder has for itself.
    shared::TStoreTag storeTag(data, "storetag.dat");
    EXPECT_TRUE(storeTag.Valid());
    EXPECT_EQ(storeTag.readstore_num(), 1);
    // The location storedesk's store page writes on every save.
    EXPECT_TRUE(storeTag.readlocation());
    // Entry n is terminal n's directory; entry 0 is the combined poll directory.
    EXPECT_EQ(storeTag.readTerminalDirs(0), store + "/" + demostore::kPollFolderName);
    for (int n = 1; n <= demostore::kTerminalCount; ++n)
        EXPECT_EQ(storeTag.readTerminalDirs(n), store + "/term" + std::to_string(n));
    // The entry after the last terminal must be blank, which shows that the directory list ends
    // where the terminals do.
    EXPECT_EQ(storeTag.readTerminalDirs(demostore::kTerminalCount + 1), "");
    EXPECT_EQ(storeTag.readtax_name(0), "GST");
    EXPECT_EQ(storeTag.readtax_name(1), "PST");
    // Tax code 1: both taxes; code 3: none.
    EXPECT_FLOAT_EQ(storeTag.readtax_rate(0, 0), 5.0f);
    // The first index is the tax and the second is the tax code less one. So (1, 0) is PST under
    // code 1, at 7 percent, and (0, 2) is GST under code 3, at 0.
    EXPECT_FLOAT_EQ(storeTag.readtax_rate(1, 0), 7.0f);
    EXPECT_FLOAT_EQ(storeTag.readtax_rate(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(storeTag.readtax_rate(1, 2), 0.0f);
    // The tenders: cash and cheque by their roles, a card tender without a card character and
    // the Visa tender, whose card character takes the cards that start with 4.
    EXPECT_EQ(storeTag.readpay_type(demostore::kCashTender - 1), "CASH");
    // The tender constants count from 1 and the record's arrays from 0, hence the minus one on
    // each read.
    EXPECT_EQ(storeTag.readpay_type(demostore::kChequeTender - 1), "CHECK");
    EXPECT_EQ(storeTag.readpay_type(demostore::kCardTender - 1), "CARD");
    EXPECT_EQ(storeTag.readpay_type(demostore::kVisaTender - 1), "VISA");
    EXPECT_EQ(storeTag.readpay_type(demostore::kGiftCardTender - 1), "GIFT");
    EXPECT_EQ(storeTag.readpay_type(demostore::kAccountTender - 1), "ACCT");
    // Without the minus one this reads the slot just after the account tender. It must be blank,
    // so the account tender is the last of the list.
    EXPECT_EQ(storeTag.readpay_type(demostore::kAccountTender), "");
    EXPECT_EQ(storeTag.readpay_cc_code(demostore::kCardTender - 1), "");
    EXPECT_EQ(storeTag.readpay_cc_code(demostore::kVisaTender - 1), "4");
    // A typed amount is refused above the tender's maximum: each demo tender takes a real sale.
    for (int pay : {demostore::kCashTender, demostore::kChequeTender, demostore::kCardTender, demostore::kVisaTender,
                    demostore::kGiftCardTender, demostore::kAccountTender})
        EXPECT_GE(storeTag.readtender_maximum(pay - 1), 1000.0f) << "pay type " << pay;
    // The role fields hold the tender's number counted from 1, so here the constant is compared as
    // it is, without the minus one used for the array reads.
    EXPECT_EQ(storeTag.readcash_type(), demostore::kCashTender);
    EXPECT_EQ(storeTag.readcheque_type(), demostore::kChequeTender);
    // The gift card tender takes the store's own cards (host 4); the account tender charges
    // the customer's account.
    EXPECT_EQ(storeTag.readGC_host(), 4);
    EXPECT_EQ(storeTag.readgiftcard_type(), demostore::kGiftCardTender);
    EXPECT_EQ(storeTag.readon_acct_type(), demostore::kAccountTender);
    EXPECT_EQ(storeTag.readbottle_deposit_dept(), demostore::kDepositDepartment);
    EXPECT_TRUE(storeTag.readsupport_kit_handling());
    shared::TInventTag appl(data, "appltag.dat");
    EXPECT_TRUE(appl.Valid());
}

TEST_F(DemoStoreTest, EveryLayoutHasItsTableAndTheStockIsThere) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);

    // Counts the layouts the loop really checked. If the folder were empty or the suffix test
    // matched nothing, the loop would pass without checking anything; the lower bound after it
    // catches that.
    int layouts = 0;
    for (const std::string& name : platform::fs::list_directory(data)) {
        // The length test comes first because size() is unsigned: for a name shorter than four
        // characters, size() - 4 would wrap round and substr would throw. Five is the least that
        // leaves one character before the suffix. DEPT.DEF has eight characters, so its suffix
        // starts at 4 and the table name is DEPT. The comparison is case-sensitive.
        if (name.size() < 5 || name.substr(name.size() - 4) != ".DEF") continue;
        ++layouts;
        const std::string table = name.substr(0, name.size() - 4);
        EXPECT_TRUE(platform::fs::file_exists(data + "/" + table + ".DBF")) << table;
        EXPECT_TRUE(platform::fs::file_exists(data + "/" + table + ".CDX")) << table;
    }
    EXPECT_GT(layouts, 50);

    const auto departments = demostore_rows(data, "DEPT.DBF", [](platform::data::Table& t) {
        return t.FieldByName("CODE").AsString() + " " + t.FieldByName("NAME").AsString() + " " +
               t.FieldByName("TAXCODE").AsString();
    });
    // An ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(departments.size(), 6u);
    EXPECT_EQ(departments.front(), "1 GROCERY 3");
    EXPECT_EQ(departments.back(), std::to_string(demostore::kDepositDepartment) + " DEPOSITS 3");

    // About thirty items with unique codes; the kit's components are items of the store.
    std::vector<std::string> codes = demostore_rows(
        data, "PLU.DBF", [](platform::data::Table& t) { return t.FieldByName("CODE").AsString(); });
    EXPECT_EQ(codes.size(), 31u);
    // A set drops repeats, so equal sizes mean that no code occurs twice.
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    const auto kit = demostore_rows(data, "KITDETS.DBF", [](platform::data::Table& t) {
        return t.FieldByName("KITCODE").AsString() + ">" + t.FieldByName("CODE").AsString();
    });
    // The loop below would pass on an empty table without checking anything, so an empty kit is
    // refused first.
    ASSERT_FALSE(kit.empty());
    for (const std::string& line : kit) {
        // The first five characters are the kit's code and the separator; the text from position 5
        // on is the component's code, which must be among the PLU codes read above.
        EXPECT_EQ(line.substr(0, 5), "5900>");
        EXPECT_NE(std::find(codes.begin(), codes.end(), line.substr(5)), codes.end()) << line;
    }
}

// One item row of the store as the table holds it.
struct DemoStoreItemCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* code;
    // Compared with PLU_NUM; an empty string means that the item has no second code.
    const char* alternate;
    const char* description;
    int department;
    double price;
    const char* tax_code;
    double deposit;
    int type;
    // Compared with KIT_ as a number. A value other than 0 also makes the test expect KITPRINT to
    // be set.
    int kit;
    // The default lets a row of the case table leave this out; the one row that sets it is the
    // item weighed at the scale.
    bool enforced = false; // weighed at the scale as it rings
};

// GoogleTest finds this overload by the argument's type and prints the case's name when a test
// fails. Without it the struct would be shown as raw bytes. It must stay in the same namespace as
// the struct.
void PrintTo(const DemoStoreItemCase& c, std::ostream* os) {
    *os << c.name;
}

class DemoStoreItemTest : public DemoStoreTest, public ::testing::WithParamInterface<DemoStoreItemCase> {};

TEST_P(DemoStoreItemTest, TheItemRowHoldsWhatTheRegisterNeeds) {
    const DemoStoreItemCase& c = GetParam();
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    platform::data::Table plu(&demostore_clock());
    plu.SetDatabaseName(data);
    plu.SetTableName("PLU.DBF");
    plu.Open();
    bool found = false;
    // The walk ends after the first row with the code, so one row is compared per case. Rows of
    // other codes are skipped before any check.
    for (plu.First(); !plu.Eof() && !found; plu.Next()) {
        if (plu.FieldByName("CODE").AsString() != c.code) continue;
        found = true;
        EXPECT_EQ(plu.FieldByName("PLU_NUM").AsString(), c.alternate);
        EXPECT_EQ(plu.FieldByName("DESC").AsString(), c.description);
        EXPECT_EQ(plu.FieldByName("DEPT").AsInteger(), c.department);
        // The price is a binary floating-point number, so it is compared within a tolerance far
        // smaller than a cent.
        EXPECT_NEAR(plu.FieldByName("PRICE").AsFloat(), c.price, 1e-6);
        EXPECT_EQ(plu.FieldByName("TAX_CODE").AsString(), c.tax_code);
        EXPECT_NEAR(plu.FieldByName("BOTTLE_DEP").AsFloat(), c.deposit, 1e-6);
        EXPECT_EQ(plu.FieldByName("TYPE").AsInteger(), c.type);
        EXPECT_EQ(plu.FieldByName("ENFORCED").AsBoolean(), c.enforced);
        EXPECT_EQ(plu.FieldByName("KIT_").AsInteger(), c.kit);
        EXPECT_EQ(plu.FieldByName("KITPRINT").AsBoolean(), c.kit != 0);
    }
    plu.Close();
    // Without this check a missing item would pass, since every comparison sits inside the
    // matching branch of the loop.
    EXPECT_TRUE(found) << c.code;
}

// Columns follow the order of the struct's members. The COLA row reads: code 4001, second code
// 712345678904, department 4, price 1.00, tax code 1, deposit 0.10, type 0, no kit. A member added
// in the middle of the struct would shift all values after it.
const DemoStoreItemCase kDemoStoreItemCases[] = {
    {"Untaxed", "1001", "", "WHITE BREAD", 1, 2.49, "3", 0.0, 0, 0},
    {"BothTaxes", "1003", "", "CHOCOLATE BAR", 1, 1.25, "1", 0.0, 0, 0},
    {"WeighedPerKilogram", "2001", "", "BANANAS /KG", 2, 1.52, "3", 0.0, 6, 0},
    {"WeighedAtTheScale", "2005", "", "TOMATOES /KG", 2, 4.39, "3", 0.0, 6, 0, true},
    {"DepositAndAlternateCode", "4001", "712345678904", "COLA 355ML", 4, 1.00, "1", 0.10, 0, 0},
    {"Kit", "5900", "", "PICNIC KIT", 5, 9.99, "1", 0.0, 0, 1},
};

// The lambda names each test after its case instead of its index, giving for example
// Cases/DemoStoreItemTest.TheItemRowHoldsWhatTheRegisterNeeds/Kit.
INSTANTIATE_TEST_SUITE_P(Cases, DemoStoreItemTest, ::testing::ValuesIn(kDemoStoreItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoStoreTest, EveryItemHasARowInEachStore) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const auto items = demostore_rows(data, "PLU.DBF", [](platform::data::Table& t) {
        // Checked for each record as it is read: a new store starts with nothing on hand, here in
        // the item table and below in the table per store.
        EXPECT_EQ(t.FieldByName("OH_QTY").AsFloat(), 0.0);
        return t.FieldByName("CODE").AsString();
    });
    std::set<std::string> rows;
    for (const std::string& row : demostore_rows(data, "PLUSTORE.DBF", [](platform::data::Table& t) {
             EXPECT_EQ(t.FieldByName("OH_QTY").AsFloat(), 0.0);
             return t.FieldByName("CODE").AsString() + "/" + t.FieldByName("STORE_").AsString();
         }))
        rows.insert(row);
    // The set holds distinct pairs of code and store. With 31 items there must be 62. Together
    // with the loop below, which finds both pairs of every item, this leaves no room for a row of
    // an unknown item or of a third store.
    EXPECT_EQ(rows.size(), 2 * items.size());
    for (const std::string& code : items)
        for (const int number : {demostore::kStoreNumber, demostore::kSecondStoreNumber})
            EXPECT_EQ(rows.count(code + "/" + std::to_string(number)), 1u) << code << " in store " << number;
}

TEST_F(DemoStoreTest, TheHouseGiftCardAndTheCustomersAreThere) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    // A TDateTime counts in days, so date_of drops the time and minus 1 is one day: 15 June 09:30
    // becomes 14 June at midnight. The table's dates also go through date_of, so a time of day in
    // them does not matter.
    const platform::TDateTime yesterday = platform::date_of(demostore_clock().now()) - 1;
    const auto cards = demostore_rows(data, "GIFTCARD.DBF", [&](platform::data::Table& t) {
        EXPECT_EQ(platform::date_of(t.FieldByName("DATE_ACT").AsDateTime()), yesterday);
        EXPECT_EQ(platform::date_of(t.FieldByName("DATE_EFF").AsDateTime()), yesterday);
        return t.FieldByName("CARDNUM").AsString() + " " + std::to_string(t.FieldByName("BALANCE").AsFloat());
    });
    EXPECT_EQ(cards, std::vector<std::string>{std::string(demostore::kGiftCardNumber) + " " +
                                              std::to_string(demostore::kGiftCardBalance)});
    const auto customers = demostore_rows(data, "CUSTOMER.DBF", [](platform::data::Table& t) {
        // std::to_string writes a floating-point amount with six decimals, hence 0.000000 in the
        // expected rows. An empty GSTEXEMPT leaves the row ending in a space, which the expected
        // text has to repeat.
        return t.FieldByName("CODE").AsString() + " " + t.FieldByName("LASTNAME").AsString() + " " +
               std::to_string(t.FieldByName("BALANCE").AsFloat()) + " " +
               std::to_string(t.FieldByName("LIMIT").AsFloat()) + " " + t.FieldByName("GSTEXEMPT").AsString();
    });
    // The account customer with its balance and limit, a plain one and one exempt from tax 1.
    EXPECT_EQ(customers, (std::vector<std::string>{
                             std::string(demostore::kAccountCustomerCode) + " " +
                                 demostore::kAccountCustomerLastName + " " +
                                 std::to_string(demostore::kAccountCustomerBalance) + " " +
                                 std::to_string(demostore::kAccountCustomerLimit) + " ",
                             std::string(demostore::kPlainCustomerCode) + " BROWN 0.000000 0.000000 ",
                             std::string(demostore::kExemptCustomerCode) + " NORTH SCHOOL 0.000000 0.000000 " +
                                 demostore::kExemptCustomerNumber,
                         }));    // Only the account customer keeps a balance (the statement run's "All Customers").
    const auto keeping = demostore_rows(data, "CUSTOMER.DBF", [](platform::data::Table& t) {
        return t.FieldByName("CODE").AsString() + (t.FieldByName("MAINTAIN").AsBoolean() ? " keeps" : " no");
    });
    EXPECT_EQ(keeping, (std::vector<std::string>{std::string(demostore::kAccountCustomerCode) + " keeps",
                                                 std::string(demostore::kPlainCustomerCode) + " no",
                                                 std::string(demostore::kExemptCustomerCode) + " no"}));
}

TEST_F(DemoStoreTest, TheAccountCustomersLinesMakeItsBalanceAndTheStatementFolderIsNamed) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const platform::TDateTime today = platform::date_of(demostore_clock().now());
    double balance = 0;
    const auto lines = demostore_rows(data, "AR.DBF", [&](platform::data::Table& t) {
        EXPECT_TRUE(t.FieldByName("POSTED_AR").AsBoolean());
        EXPECT_FALSE(t.FieldByName("HISTORY").AsBoolean());
        const double total = t.FieldByName("TOTAMT").AsFloat();
        // A DR_CR of 0 adds the line's total to what the customer owes and any other value takes
        // it off. The sum is built as a side effect while the rows are read, so it is complete
        // once demostore_rows returns.
        balance += t.FieldByName("DR_CR").AsInteger() == 0 ? total : -total;
        // The last part of the row is the line's age in days. Both dates are without a time, so
        // the difference is a whole number: 40 stands for 6 May 2026 and 5 for 10 June.
        return t.FieldByName("CUSTCODE").AsString() + " " + t.FieldByName("REFERENCE").AsString() + " " +
               std::to_string(static_cast<int>(today - platform::date_of(t.FieldByName("JDATE").AsDate())));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"C1 INV1001 40", "C1 RCT2001 30", "C1 INV1002 20", "C1 RCT2002 10",
                                               "C1 INV1003 5", "C1 RCT2003 3"}));
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which covers the rounding a running
    // sum of doubles picks up.
    EXPECT_DOUBLE_EQ(balance, demostore::kAccountCustomerBalance);
    platform::IniFile ini(data + "/ArStatement.ini");
    EXPECT_EQ(ini.ReadString("general", "PdfDir", ""), store + "/statements");
}

TEST_F(DemoStoreTest, TheLoyaltyDemoHasPointsPromotionsAndADiscount) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const auto points = demostore_rows(data, "CUSTOMER.DBF", [](platform::data::Table& t) {
        // For the account customer the numbers must agree with each other: 120 awarded less 20
        // redeemed leaves 100. The other two have empty point fields, not zeros, so their rows are
        // the code and three spaces.
        return t.FieldByName("CODE").AsString() + " " + t.FieldByName("PTS_BAL").AsString() + " " +
               t.FieldByName("PTS_AWRD").AsString() + " " + t.FieldByName("PTS_REDM").AsString();
    });
    EXPECT_EQ(points, (std::vector<std::string>{std::string(demostore::kAccountCustomerCode) + " 100 120 20",
                                                std::string(demostore::kPlainCustomerCode) + "   ",
                                                std::string(demostore::kExemptCustomerCode) + "   "}));
    // The file is compared byte for byte, so the CR LF after the last line is part of what is
    // expected.
    EXPECT_EQ(platform::fs::read_file(data + "/PROMOS.DAT"),
              "Coffee club: prepaid coffee,1004,1003\r\nBread card: prepaid bread,1001,1005\r\n");
    const auto discounts = demostore_rows(data, "CUSTDISC.DBF", [](platform::data::Table& t) {
        return t.FieldByName("CUSTCODE").AsString() + " " + t.FieldByName("CODE").AsString() + " " +
               t.FieldByName("DISC").AsString();
    });
    EXPECT_EQ(discounts, std::vector<std::string>{std::string(demostore::kAccountCustomerCode) + " 1004 10"});
    // The audit logs start empty; the form fills them.
    for (const char* log : {"AT_POINT.DBF", "AT_PROMO.DBF"})
        EXPECT_TRUE(demostore_rows(data, log, [](platform::data::Table&) { return std::string(); }).empty()) << log;
}

TEST_F(DemoStoreTest, TheSalesSummaryHasTwoReportOrdersAndADozenInvoiceSummaries) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    platform::IniFile layout(data + "/salesdigest.INI");
    EXPECT_EQ(layout.ReadString("salesdigest", "BreakoutCount", ""), "2");
    // The part after the comma is a column of the table; STORE_ and JDATE are read from
    // SALESDIGEST.DBF below.
    EXPECT_EQ(layout.ReadString("salesdigest01", "Field1", ""), "Store,STORE_");
    EXPECT_EQ(layout.ReadString("salesdigest01", "Field2", ""), "Clerk,CLERK_");
    EXPECT_EQ(layout.ReadString("salesdigest02", "Field1", ""), "Date,JDATE");

    const auto rows = demostore_rows(data, "SALESDIGEST.DBF", [](platform::data::Table& t) {
        return std::to_string(t.FieldByName("JDATE").AsDateTime()) + " " +
               t.FieldByName("STORE_").AsString() + " " + t.FieldByName("TYPE").AsString();
    });
    ASSERT_EQ(rows.size(), 12u);
    std::set<std::string> days, stores, types;
    for (const std::string& row : rows) {
        // The row is split at blanks, which works because none of its three parts holds one. The
        // sets then keep the distinct values of each part.
        std::istringstream fields(row);
        std::string day, store_number, type;
        fields >> day >> store_number >> type;
        days.insert(day);
        stores.insert(store_number);
        types.insert(type);
    }
    // Two days, two stores and four types would allow 16 combinations, but there are 12 rows, so a
    // summary is not expected for each combination.
    EXPECT_EQ(days.size(), 2u);
    EXPECT_EQ(stores, (std::set<std::string>{"1", "2"}));
    // The types are kept as text, so the set sorts them as text and 32 comes before 6. Comparing
    // two sets does not depend on the order they are written in.
    EXPECT_EQ(types, (std::set<std::string>{"0", "1", "32", "6"}));
}

// The item sales history holds the demo item 1003's sales of this week, last month and a year
// ago in both stores, for the purchase orders' item sales window.
TEST_F(DemoStoreTest, TheItemSalesHistoryHoldsTheDemoItemsSales) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const auto rows = demostore_rows(data, "SALES.DBF", [](platform::data::Table& t) {
        return t.FieldByName("CODE").AsString() + " " + t.FieldByName("STORE_").AsString() + " " +
               t.FieldByName("QTY").AsString() + " " + t.FieldByName("VALUE").AsString();
    });
    // Each value is the quantity times 3.99: 3 give 11.97, 5 give 19.95, 2 give 7.98 and 4 give
    // 15.96. The rows must come in this order.
    EXPECT_EQ(rows, (std::vector<std::string>{"1003 1 3 11.97", "1003 1 5 19.95", "1003 2 2 7.98",
                                              "1003 1 4 15.96"}));
}

// The demo orders are vendor orders (type 1), so the order list shows their vendors, and the
// case item 1004 carries its case freight beside the unit freight.
TEST_F(DemoStoreTest, TheDemoOrdersAreVendorOrdersAndTheCaseItemHasItsCaseFreight) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const auto orders = demostore_rows(data, "PORDERS.DBF", [](platform::data::Table& t) {
        return t.FieldByName("PONUM").AsString() + " " + t.FieldByName("VENDOR").AsString() + " " +
               t.FieldByName("TYPE").AsString();
    });
    EXPECT_EQ(orders, (std::vector<std::string>{"PO-00001 V100 1", "PO-00002 V200 1"}));
    const auto items = demostore_rows(data, "PLU.DBF", [](platform::data::Table& t) {
        const std::string code = t.FieldByName("CODE").AsString();
        // demostore_rows keeps one string for every record, so the items not wanted here come back
        // empty and are filtered out below.
        if (code != "1003" && code != "1004") return std::string();
        return code + " " + t.FieldByName("O_UNITS").AsString() + " " + t.FieldByName("O_FREIGHT").AsString() +
               " " + t.FieldByName("FREIGHT").AsString();
    });
    std::vector<std::string> bought;
    std::copy_if(items.begin(), items.end(), std::back_inserter(bought), [](const std::string& r) { return !r.empty(); });
    // 1003 has no case freight, and the empty field leaves two blanks side by side. For 1004 the
    // two freights agree: 1.2 for a case of 12 is 0.1 a unit.
    EXPECT_EQ(bought, (std::vector<std::string>{"1003 0  0.05", "1004 12 1.2 0.1"}));
}

// The poll directory holds one journal file, yesterday's of store 1, with that day's sales and
// refund of store 1 as the registers printed them; the application record names the folder.
TEST_F(DemoStoreTest, ThePollDirectoryHoldsYesterdaysJournal) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const std::string poll = store + "/" + demostore::kPollFolderName;
    // Year, month and day take two digits each after the J: 15 January 2025 gives J250115.001. A
    // date in a single-digit month shows that the zero is filled in.
    EXPECT_EQ(demostore::past_journal_name(platform::encode_date(2025, 1, 15)), "J250115.001");
    // The whole listing is compared, so a second file in the folder would fail the test as well.
    EXPECT_EQ(platform::fs::list_directory(poll), (std::vector<std::string>{"J260614.001"}));
    shared::TInventTag appl(data, "appltag.dat");
    EXPECT_EQ(appl.readpolling_directory(), poll);

    const std::string text = platform::fs::read_file(poll + "/J260614.001");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        // This must stop the test and not just note a failure. With npos, end + 2 would wrap round
        // to a small number and the loop would start again near the beginning of the text.
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    std::vector<std::string> headers;
    // Searching backwards from position 0 can match at the start and nowhere else, so this is a
    // test for a prefix. It picks the line that opens each invoice.
    for (const std::string& line : lines)
        if (line.rfind("Jun 14/2026  ", 0) == 0) headers.push_back(line);
    // Store 1's invoices of yesterday: two sales on terminal 1 and a refund on terminal 2.
    EXPECT_EQ(headers, (std::vector<std::string>{"Jun 14/2026  10:11:00  #1001  1", "Jun 14/2026  10:12:00  #1002  1",
                                                 "Jun 14/2026  10:13:00  #1003  2"}));
    // A line must match as a whole, so the padding counts, including the three blanks at the end
    // of the item lines.
    const auto has = [&lines](const std::string& wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    };
    EXPECT_TRUE(has("CLERK: MANAGER  CASHIER: MANAGER"));
    // Ten at 1.25 make 12.50. GST at 5 percent of that is 0.625, which fits the 0.63 on the tax
    // line checked next.
    EXPECT_TRUE(has("1003            1.25      10    12.50   "));
    EXPECT_TRUE(has("                       GST:      0.63"));
    EXPECT_TRUE(has("   TENDERED :        CARD :      8.40"));
    EXPECT_TRUE(has("4001            1.00      -4    -4.00   "));
    EXPECT_TRUE(has("                     TOTAL:     -4.20"));
}

TEST_F(DemoStoreTest, UsersSignInWithTheirPasswordsStoredInTheModernForm) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    // These limits have to match the ones the store was built with, which demostore_options sets
    // through minimum_hash_limits.
    const shared::PasswordCheckRules rules(shared::kDefaultScramblerBase,
                                           shared::PasswordHashLimits::minimum());

    // Filled by the row function while the names are read, so stored[i] and names[i] come from the
    // same record.
    std::vector<shared::StoredPassword> stored;
    const auto names = demostore_rows(data, "USER.DBF", [&](platform::data::Table& t) {
        shared::StoredPassword p;
        p.password = t.FieldByName("PASSWORD").AsString();
        stored.push_back(p);
        return t.FieldByName("NAME").AsString();
    });
    const auto& users = demostore::demo_users();
    // Both vectors are indexed by the builder's user list below, so a different count has to end
    // the test here. The loop also expects the table to hold the users in the list's order.
    ASSERT_EQ(names.size(), users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(users[i].name);
        EXPECT_EQ(names[i], users[i].name);
        EXPECT_EQ(shared::password_form(stored[i].password), shared::PasswordForm::Modern);
        EXPECT_EQ(shared::check_password(stored[i], users[i].password, rules).match,
                  shared::PasswordMatch::Current);
        // The wrong password is tried too, because a check that accepted everything would pass the
        // line before.
        EXPECT_EQ(shared::check_password(stored[i], "wrong", rules).match, shared::PasswordMatch::None);
    }
}

TEST_F(DemoStoreTest, APasswordAgeDatesEveryUsersLastPasswordChangeBack) {
    // Without it the reset date stays empty: the back office counts from the creation.
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const auto unset = demostore_rows(data, "USER.DBF", [](platform::data::Table& t) {
        // std::to_string turns the bool into 1 for an empty date and 0 for a set one. The expected
        // row is a bare 1, so the time must be empty as well.
        return std::to_string(t.FieldByName("DT_PWRESET").IsNull()) + t.FieldByName("TM_PWRESET").AsString();
    });
    EXPECT_EQ(unset, (std::vector<std::string>(demostore::demo_users().size(), "1")));

    // The store from the first half of the test is still there, so the second build needs force.
    demostore::BuildOptions options = demostore_options(true);
    options.password_age_days = 91;
    ASSERT_TRUE(demostore::build_demo_store(store, options).ok);
    const auto dated = demostore_rows(data, "USER.DBF", [](platform::data::Table& t) {
        return platform::format_date_time("yyyy-mm-dd", t.FieldByName("DT_PWRESET").AsDate()) + " " +
               t.FieldByName("TM_PWRESET").AsString();
    });
    // 91 days before 15 June 2026, 09:30:00.
    EXPECT_EQ(dated, (std::vector<std::string>(demostore::demo_users().size(), "2026-03-16 093000")));

    std::ostringstream out;
    std::ostringstream err;
    // Four values that are not accepted: an empty one, one with a letter, a negative one and one
    // that is too large. Each must answer with exit code 2, as must the option given last with no
    // value after it.
    for (const char* days : {"", "x1", "-5", "123456"}) {
        EXPECT_EQ(demostore::run_demostore({"--password-age", days, tmp.file("other")}, out, err), 2) << days;
    }
    EXPECT_EQ(demostore::run_demostore({tmp.file("other"), "--password-age"}, out, err), 2);
    // Holds for all the refused calls above: the arguments are judged before the folder is made.
    EXPECT_FALSE(platform::fs::directory_exists(tmp.file("other")));
}

struct DemoStoreRefusalCase {
    const char* name;
    bool built_before; // a demo store is already in the folder
    bool foreign_file; // the folder holds a file the builder did not make
    bool force;
    bool ok;             // the build goes ahead
    // Looked for inside the builder's message, not compared with all of it, because the message
    // also has to name the folder.
    const char* message; // part of the answer
};

void PrintTo(const DemoStoreRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class DemoStoreRefusalTest : public DemoStoreTest,
                             public ::testing::WithParamInterface<DemoStoreRefusalCase> {};

TEST_P(DemoStoreRefusalTest, TouchesOnlyAFolderItMade) {
    const DemoStoreRefusalCase& c = GetParam();
    if (c.built_before) {
        ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    }
    // A file that a rebuild removes and a refusal leaves.
    const std::string extra = c.built_before ? data + "/EXTRA.TXT" : store + "/notes.txt";
    // In the first case of the table no file is written, so the folder does not exist when the
    // builder starts. A store built before gets its extra file in the data folder, a foreign
    // folder in its root.
    if (c.built_before || c.foreign_file) testsupport::write_text_file(extra, "keep");

    const demostore::BuildResult result = demostore::build_demo_store(store, demostore_options(c.force));
    EXPECT_EQ(result.ok, c.ok) << result.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(store), std::string::npos) << result.message;
    if (c.built_before || c.foreign_file) {
        // One comparison covers both outcomes: after a build that went ahead the extra file must
        // be gone, after a refusal it must still be there.
        EXPECT_EQ(platform::fs::file_exists(extra), !c.ok) << extra;
    }
    // No store was built earlier in these cases, so a data folder could come from nothing but the
    // refused build.
    if (c.foreign_file) {
        EXPECT_FALSE(platform::fs::directory_exists(data));
    }
    if (c.ok) {
        EXPECT_TRUE(platform::fs::file_exists(store + "/term1/systag.dat"));
    }
}

// Follow SecondBuildForced: a store is built, EXTRA.TXT is written into its data folder, the
// forced build succeeds and the file is gone. The last row shows the limit of force: it replaces a
// demo store but does not open a folder the builder did not make.
const DemoStoreRefusalCase kDemoStoreRefusalCases[] = {
    {"NewFolder", false, false, false, true, "demo store built in"},
    {"SecondBuildRefused", true, false, false, false, "already holds a demo store; use --force"},
    {"SecondBuildForced", true, false, true, true, "demo store built in"},
    {"ForeignFolderRefused", false, true, false, false, "was not made by demostore"},
    {"ForeignFolderRefusedWithForce", false, true, true, false, "was not made by demostore"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DemoStoreRefusalTest, ::testing::ValuesIn(kDemoStoreRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoStoreTest, AFolderThatCannotBeWrittenIsNamed) {
    // A folder inside a plain file can never be made, whoever runs the test.
    testsupport::write_text_file(tmp.file("plain"), "x");
    const std::string target = tmp.file("plain/store");
    const demostore::BuildResult result = demostore::build_demo_store(target, demostore_options());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("cannot write to the folder " + target), std::string::npos)
        << result.message;
}

TEST_F(DemoStoreTest, AFolderTooLongForTheRecordsIsRefusedBeforeAnythingIsMade) {
    // The folder's name alone has 50 letters, and the path of the temporary folder comes on top of
    // that.
    const std::string target = tmp.file(std::string(50, 'd'));
    const demostore::BuildResult result = demostore::build_demo_store(target, demostore_options());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("the folder " + target + " has too long a path"), std::string::npos)
        << result.message;
    // A refusal for length must come before the first folder is created, so nothing is left to
    // clear away.
    EXPECT_FALSE(platform::fs::directory_exists(target));
}

TEST_F(DemoStoreTest, CommandLineAnswersItsExitCodes) {
    std::ostringstream out;
    std::ostringstream err;
    // Exit code 2 stands for a command line that is not accepted, 1 for a build that was refused
    // and 0 for a store that was built.
    EXPECT_EQ(demostore::run_demostore({}, out, err), 2);
    // The streams are not cleared between calls, so they collect the text of all of them. Checking
    // right after the first call ties the usage text to the empty command line.
    EXPECT_NE(err.str().find("usage: demostore"), std::string::npos);
    EXPECT_EQ(demostore::run_demostore({"--bogus", store}, out, err), 2);

    // The real builder with production hash limits: once built, once refused.
    EXPECT_EQ(demostore::run_demostore({store}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("demo store built in " + store), std::string::npos);
    EXPECT_EQ(demostore::run_demostore({store}, out, err), 1);
    EXPECT_NE(err.str().find("already holds a demo store"), std::string::npos);
    EXPECT_EQ(demostore::run_demostore({"--force", store}, out, err), 0) << err.str();
}

} // namespace

namespace {

TEST_F(DemoStoreTest, TheBackOfficeStationNamesTheStoreAndItsMenuRecords) {
    ASSERT_TRUE(demostore::build_demo_store(store, demostore_options()).ok);
    const std::string office = store + "/" + demostore::kOfficeFolderName;
    // The office folder has records of the same classes as the terminals, under other file names,
    // and points to the same data and programs folders.
    shared::TSysTag sys(office, "SysTag.Dat");
    EXPECT_TRUE(sys.Valid());
    EXPECT_EQ(sys.readwindows_program_directory(), store + "/programs");
    EXPECT_EQ(sys.readprogram_directory(), store + "/programs");
    EXPECT_EQ(sys.readdata_directory(), data);
    const shared::TTermTag station(office, "Terminal.sys");
    EXPECT_EQ(station.readlanguage_descriptor(), "ENG");
    EXPECT_EQ(station.readmsr_User_Track(), 0);
    EXPECT_TRUE(platform::fs::file_exists(store + "/programs/storedesk.INI"));

    const platform::IniFile ini(data + "/" + demostore::kSystemIniName);
    EXPECT_EQ(ini.ReadString("String", "LoginName", ""), "Orvanta POS Login");
    // The program's name may be anything but blank, unlike the login title above, which is
    // compared exactly.
    EXPECT_FALSE(ini.ReadString("String", "ProgName", "").empty());
    // Menu entries are compared as whole strings, commas included, so a change in how the builder
    // writes one shows up here.
    EXPECT_EQ(ini.ReadString("MMENU", "2", ""), "M,1Main Menu,3MainMenu,45");
    EXPECT_EQ(ini.ReadString("MMENU", "1120", ""), "M,1Departments,26,331");
    EXPECT_EQ(ini.ReadString("MMENU", "1152", ""), "M,1PLU Maintenance,26,330");
    EXPECT_EQ(ini.ReadString("MMENU", "1088", ""), "M,1Store Summary,21,3Exe,5storetally");
    EXPECT_EQ(ini.ReadString("MMENU", "1068", ""), "M,1Stock Receipts,26,3Exe,5receivedesk");
    // Reports holds three entries, the statement run (code 45) the third.
    EXPECT_EQ(ini.ReadString("MMENU", "34", ""), "M,1Reports,21,3SubMenu,43");
    EXPECT_EQ(ini.ReadString("MMENU", "1090", ""), "M,1Statement Printing,26,345");
}

} // namespace
