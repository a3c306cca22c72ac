// Tests of the customer update record for head office over small real customer tables: the
// tagged fields by column type, null and missing columns, the record split into complete
// lines when it is long, and a customer that is not found.
#include "register/core/customer_receipts_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "sale_item_tables.h"
#include "shared/feed/feed_line.h"

namespace {

using platform::data::Table;

// Fills a customer.dbf in the shared data directory, runs WriteCustomerReceiptsRecord for a code
// and compares what lands in receipts.dat beside it. Each test first makes the table with just the
// columns it needs, then adds a row, then writes, because the columns and the nulls decide which
// tagged fields appear. The file is read back as CR LF lines, and expected text is written with
// '|' in place of the separator byte. The last tests skip the file and check the text helpers
// directly.
constexpr char kSep = '\xBA';

class CustomerReceiptsRecordTest : public testsupport::RegisterContextTest {
protected:
    void customers(const std::vector<std::string>& columns) {
        saleitems::create_table(fx, fx.sharedData, "customer.dbf", columns, "CODE", "code");
    }
    void add(const std::function<void(Table&)>& fill) { saleitems::add_customer(fx, fill); }
    // A missing file and an empty one both read as an empty string here, so a test that must prove
    // that no file was made has to ask file_exists itself.
    std::string receipts() const {
        const std::string path = fx.sharedData + "/receipts.dat";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // The lines of receipts.dat without their CR LF (each must have one).
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        const std::string text = receipts();
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find("\r\n", pos);
            EXPECT_NE(end, std::string::npos) << "a line without CR LF";
            // Without this break the loop would not end: npos + 2 wraps round to 1, and the search
            // would start again near the head of the text. The check above is an EXPECT because
            // the fatal ASSERT macros cannot be used in a function that returns a value.
            if (end == std::string::npos) break;
            out.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        return out;
    }
    // Turns each '|' into the separator byte so that expected records stay readable. An expected
    // value can therefore not hold a real '|'.
    static std::string s(const std::string& text) {
        std::string out = text;
        for (char& c : out)
            if (c == '|') c = kSep;
        return out;
    }
};

TEST_F(CustomerReceiptsRecordTest, FieldsFollowTheirOrderAndColumnTypes) {
    customers({"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)", "gstexempt logical",
               "balance numeric(9,2)", "type numeric(6,0)", "birthdate date", "email varchar(60)",
               "membership numeric(6,0)", "membertype numeric(6,0)", "expiry date"});
    // LASTNAME and EMAIL are left unset on purpose, to show the two treatments of a null: LASTNAME
    // still gives a bare "2" tag, while EMAIL gives no field at all.
    add([](Table& t) {
        t.FieldByName("code").SetAsString("C7");
        t.FieldByName("firstname").SetAsString("Ann");
        t.FieldByName("gstexempt").SetAsBoolean(true);
        t.FieldByName("balance").SetAsFloat(12.5);
        t.FieldByName("type").SetAsInteger(3);
        t.FieldByName("birthdate").SetAsDateTime(platform::encode_date(1970, 3, 5));
        t.FieldByName("membership").SetAsInteger(2);
        t.FieldByName("membertype").SetAsInteger(1);
        t.FieldByName("expiry").SetAsDateTime(platform::encode_date(2027, 1, 31));
    });
    reg::WriteCustomerReceiptsRecord(context, "C7");
    // The code goes into the head after 183 and 41 and has no tag of its own. Values are reshaped
    // by column type: true becomes 1, 12.5 in a two-decimal column stays 12.5, dates become year,
    // month and day without punctuation, and type 3 becomes the letter C.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{s("183|41|C7|2|3Ann|C1|G12.5|IC|M19700305|Z1:2|Z2:1|e20270131")}))
        << "null LASTNAME keeps its tag, null EMAIL has none";
}

struct ReceiptsTypeCase {
    std::string name;
    std::string column; // the TYPE column's definition
    std::string value;
    std::string field; // the I field written
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages.
// It must stay in the namespace of the struct to be found.
void PrintTo(const ReceiptsTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptsTypeTest : public CustomerReceiptsRecordTest,
                         public ::testing::WithParamInterface<ReceiptsTypeCase> {};

TEST_P(ReceiptsTypeTest, TheTypeIsALetterOnlyAsAnIntegerColumn) {
    const ReceiptsTypeCase& c = GetParam();
    customers({"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)", "type " + c.column});
    add([&](Table& t) {
        t.FieldByName("code").SetAsString("T1");
        t.FieldByName("lastname").SetAsString("Lee");
        t.FieldByName("firstname").SetAsString("Bo");
        // The value is set as text for numeric and character columns alike, so one test body
        // serves each column type.
        t.FieldByName("type").SetAsString(c.value);
    });
    reg::WriteCustomerReceiptsRecord(context, "T1");
    EXPECT_EQ(lines(), (std::vector<std::string>{s("183|41|T1|2Lee|3Bo|I" + c.field)}));
}

// In the numeric(6,0) column 1 to 25 count from A, so 3 gives C and 25 gives Y. The bounds are
// exclusive at 0 and 26: both give "0", and 26 does not become Z. The numeric(2,0) and varchar
// columns pass 3 through unchanged.
INSTANTIATE_TEST_SUITE_P(Types, ReceiptsTypeTest,
                         ::testing::Values(ReceiptsTypeCase{"IntegerOne", "numeric(6,0)", "1", "A"},
                                           ReceiptsTypeCase{"IntegerThree", "numeric(6,0)", "3", "C"},
                                           ReceiptsTypeCase{"IntegerTwentyFive", "numeric(6,0)", "25", "Y"},
                                           ReceiptsTypeCase{"IntegerZero", "numeric(6,0)", "0", "0"},
                                           ReceiptsTypeCase{"IntegerTwentySix", "numeric(6,0)", "26", "0"},
                                           ReceiptsTypeCase{"SmallInteger", "numeric(2,0)", "3", "3"},
                                           ReceiptsTypeCase{"Text", "varchar(4)", "3", "3"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CustomerReceiptsRecordTest, ATableWithoutMembershipColumnsWritesNoneOfTheirFields) {
    customers({"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)", "phone varchar(20)"});
    add([](Table& t) {
        t.FieldByName("code").SetAsString("P1");
        t.FieldByName("lastname").SetAsString("Roy");
        t.FieldByName("phone").SetAsString("555-0101");
    });
    reg::WriteCustomerReceiptsRecord(context, "P1");
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 1u);
    // FIRSTNAME is null and keeps its bare "3" tag, as the names do, while columns absent from the
    // table, such as BALANCE, leave no trace.
    EXPECT_EQ(written[0], s("183|41|P1|2Roy|3|A555-0101"));
    for (const char* tag : {"|Z1:", "|Z2:", "|e"})
        EXPECT_EQ(written[0].find(s(tag)), std::string::npos) << tag;
}

TEST_F(CustomerReceiptsRecordTest, ACustomerNotFoundWritesNothing) {
    customers({"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)"});
    reg::WriteCustomerReceiptsRecord(context, "NOPE");
    // Asks for the file itself, since receipts() would not tell a missing file from an empty one.
    EXPECT_FALSE(platform::fs::file_exists(fx.sharedData + "/receipts.dat"));
}

TEST_F(CustomerReceiptsRecordTest, AValueHoldingTheSeparatorIsRefusedWithItsColumn) {
    customers({"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)"});
    add([](Table& t) {
        t.FieldByName("code").SetAsString("S1");
        // The literal is split because a hex escape takes in as many hex digits as follow: with
        // the B directly after it, the escape would swallow the letter.
        t.FieldByName("lastname")
            .SetAsString("A\xC2\xBA"
                         "B"); // the separator's character
    });
    // A try block is used instead of EXPECT_THROW so that the column named by the exception can be
    // checked. ADD_FAILURE is needed because a call that returns normally would otherwise pass.
    try {
        reg::WriteCustomerReceiptsRecord(context, "S1");
        ADD_FAILURE() << "no error";
    } catch (const shared::FeedLineError& e) {
        EXPECT_EQ(e.field(), "LASTNAME");
    }
    EXPECT_EQ(receipts(), "");
}

TEST_F(CustomerReceiptsRecordTest, ALongCustomerIsSplitIntoCompleteLinesWithTheSameHead) {
    std::vector<std::string> columns = {"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)"};
    for (const char* c :
         {"address00", "address01", "address02", "address03", "contact00", "contact01", "email"})
        columns.push_back(std::string(c) + " varchar(200)");
    customers(columns);
    add([](Table& t) {
        t.FieldByName("code").SetAsString("LONG1");
        // Seven values of 190 characters make 1330 bytes before tags and heads, and each fits its
        // 200-wide column, so nothing is cut when it is stored.
        for (const char* c :
             {"address00", "address01", "address02", "address03", "contact00", "contact01", "email"})
            t.FieldByName(c).SetAsString(std::string(190, 'x'));
    });
    reg::WriteCustomerReceiptsRecord(context, "LONG1");
    const std::vector<std::string> written = lines();
    ASSERT_GE(written.size(), 2u);
    std::string items;
    for (const std::string& line : written) {
        EXPECT_LE(line.size(), shared::kFeedLineMaxBytes);
        // rfind with position 0 tests for a prefix. It is an ASSERT because the substr below
        // throws when a line is shorter than the head.
        ASSERT_EQ(line.rfind(s("183|41|LONG1|"), 0), 0u) << line;
        // Only the head is cut off, not the separator after it, so the joined items read as one
        // unbroken run of tagged fields.
        items += line.substr(s("183|41|LONG1").size());
    }
    // EMAIL, tag m, is looked for as one run of 190 characters, which would fail if a split fell
    // inside a value.
    EXPECT_NE(items.find(s("|m") + std::string(190, 'x')), std::string::npos) << "nothing lost";
}

TEST(CustomerReceiptsText, CommasBecomeSeparators) {
    // The expected text is in two literals because "\xBA41" would be read as a single, too large
    // hex escape.
    EXPECT_EQ(reg::CommasToSeparators("183,41,"), "183\xBA"
                                                  "41\xBA");
    EXPECT_EQ(reg::CommasToSeparators("none"), "none");
}

TEST_F(CustomerReceiptsRecordTest, TaggedFieldTextAndBuildCustomerFields) {
    customers({"code varchar(16)", "lastname varchar(20)", "firstname varchar(20)", "member logical"});
    add([](Table& t) {
        t.FieldByName("code").SetAsString("B1");
        t.FieldByName("member").SetAsBoolean(false);
    });
    reg::TTableCustomer& table = reg::main_form_tables(context).Customers;
    // The calls below read the row found here, so a failed look-up has to end the test.
    ASSERT_TRUE(table.FindKey("B1"));
    EXPECT_EQ(reg::TaggedFieldText(table, "MEMBER", "W", false, false), s("|W0"));
    EXPECT_EQ(reg::TaggedFieldText(table, "FIRSTNAME", "3", false, false), "");
    // The last argument decides what an empty field gives: with true the bare tag is kept, for a
    // null column here and for FAX, which the table does not have, on the next line.
    EXPECT_EQ(reg::TaggedFieldText(table, "FIRSTNAME", "3", false, true), s("|3"));
    EXPECT_EQ(reg::TaggedFieldText(table, "FAX", "B", false, true), s("|B"));
    // The text passed in is the head, and the fields are appended to it, each with its own leading
    // separator.
    EXPECT_EQ(reg::BuildCustomerFields(table, "P"), s("P|2|3|W0"));
}

} // namespace
