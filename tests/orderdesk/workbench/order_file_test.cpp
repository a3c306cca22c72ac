// The order file's line writer, file choice, roundings and record builders, compared as
// golden bytes (0xBA between fields), and two programs appending to one file at once.
#include "orderdesk/workbench/order_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

// The expected record with '|' for the separator byte.
std::string bytes(std::string text) {
    // Every bar in the text is swapped, so an expected record can't contain a literal bar. The
    // argument is taken by value, so the caller's string stays as it was.
    std::replace(text.begin(), text.end(), '|', kFieldSeparator);
    return text;
}

// Fields are separators plus one, so trailing empty fields count and an empty string would count
// as one field.
std::size_t field_count(const std::string& record) {
    return static_cast<std::size_t>(std::count(record.begin(), record.end(), kFieldSeparator)) + 1;
}

// ---- the line writer ----

class OrdersTxtTest : public testsupport::DataDirTest {};

// Takes one writer through naming, opening, writing and closing, then lets a second writer use the
// same file. HasFile(false) is satisfied by a name alone, while HasFile(true) turns true only
// after opening has created the file.
TEST_F(OrdersTxtTest, OpeningCreatesTheFileEmptyAndAppendsToAnExistingOne) {
    TOrdersTxt writer;
    EXPECT_FALSE(writer.HasFile(false)); // no name
    const std::string path = dir.file("ORDERS.DAT");
    writer.SetFileName(path);
    EXPECT_TRUE(writer.HasFile(false));
    EXPECT_FALSE(writer.HasFile(true));
    writer.SetActive(true);
    writer.SetActive(true); // already open: nothing
    EXPECT_TRUE(writer.Active());
    EXPECT_TRUE(writer.HasFile(true));
    EXPECT_EQ(testsupport::read_whole_file(path), "");
    writer.WriteLine("one");
    EXPECT_TRUE(writer.Active()); // was open: stays open
    writer.SetActive(false);
    EXPECT_FALSE(writer.Active());

    // WriteLine on a closed writer opens the file itself and closes it afterwards. Finding "one"
    // still in front of "two" proves that opening appends and does not truncate.
    TOrdersTxt second;
    second.SetFileName(path);
    second.WriteLine("two");
    EXPECT_FALSE(second.Active()); // was closed: closed again
    EXPECT_EQ(testsupport::read_whole_file(path), "one\r\ntwo\r\n");
}

// A directory already holding the name makes the open fail. The writer must then report itself
// closed, or a later call would believe it had a usable file.
TEST_F(OrdersTxtTest, AFileThatCannotBeOpenedRaisesAnErrorNamingItAndStaysClosed) {
    const std::string path = dir.file("ORDERS.DAT");
    testsupport::make_dirs(path); // held: a directory of that name
    TOrdersTxt writer;
    writer.SetFileName(path);
    try {
        writer.SetActive(true);
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("ORDERS.DAT"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(writer.Active());
    // WriteLine opens a closed writer on its own, so it has to pass on the same error instead of
    // losing the line silently.
    EXPECT_THROW(writer.WriteLine("x"), platform::FileError);
    EXPECT_FALSE(writer.Active());
}

// Two child processes write to one path. The lines differ in length and letter, so bytes of one
// line landing inside another show up when the file is parsed back.
TEST_F(OrdersTxtTest, TwoProgramsAppendingAtOnceKeepEveryLineWhole) {
    const std::string path = dir.file("ORDERS.DAT");
    constexpr int kCount = 1000;
    testsupport::ChildProcess first, second;
    first.start(testsupport::helper_path("ORDER_FILE_APPENDER"), {path, "A", std::to_string(kCount)});
    second.start(testsupport::helper_path("ORDER_FILE_APPENDER"), {path, "B", std::to_string(kCount)});
    // Both children must report ready before either is told to go. Otherwise the first could
    // finish while the second is still starting, and the appends would never overlap.
    ASSERT_EQ(first.read_line(), "ready");
    ASSERT_EQ(second.read_line(), "ready");
    first.write_line("go");
    second.write_line("go");
    EXPECT_EQ(first.read_line(60000), "done");
    EXPECT_EQ(second.read_line(60000), "done");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    const std::string content = testsupport::read_whole_file(path);
    std::set<std::string> seen;
    std::size_t start = 0, lines = 0;
    // Walks the file line by line; adding 2 steps over the CR and LF. A tail without that pair
    // fails at once, and an empty file skips the loop and fails on the counts below.
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without its end";
        const std::string line = content.substr(start, end - start);
        start = end + 2;
        ++lines;
        // "<tag>|<n>|<padding>", the padding one letter repeated 100 + n % 300 times.
        const std::size_t first_sep = line.find(kFieldSeparator);
        // With no separator at all, first_sep is npos and npos + 1 wraps to 0, so this search also
        // finds nothing. The one check on second_sep therefore covers both missing separators.
        const std::size_t second_sep = line.find(kFieldSeparator, first_sep + 1);
        ASSERT_NE(second_sep, std::string::npos) << "broken line " << lines;
        const std::string tag = line.substr(0, first_sep);
        const int n = std::stoi(line.substr(first_sep + 1, second_sep - first_sep - 1));
        // Rebuilds the padding from the number in the line: n = 299 gives 399 times 'n', n = 300
        // gives 100 times 'o'.
        const std::string padding(static_cast<std::size_t>(100 + n % 300), static_cast<char>('a' + n % 26));
        ASSERT_EQ(line.substr(second_sep + 1), padding) << "line " << lines << " was mixed with another";
        seen.insert(tag + std::to_string(n));
    }
    // The two counts work together: 2000 lines shows the total is right, and 2000 distinct tag and
    // number pairs shows that no line was doubled in place of a lost one.
    EXPECT_EQ(lines, 2u * kCount);
    EXPECT_EQ(seen.size(), 2u * kCount);
}

// ---- file choice ----

struct FileChoiceCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    bool head_office;
    const char* order_file_dir;
    long order_store;
    std::optional<std::string> expected; // joined the suite's way to the data directory "/data"
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FileChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderFileChoiceTest : public ::testing::TestWithParam<FileChoiceCase> {};

// The own store is fixed at 1, which is why order store 1 in head office mode yields no file.
TEST_P(OrderFileChoiceTest, PicksTheFileOfTheMode) {
    const FileChoiceCase& c = GetParam();
    EXPECT_EQ(OrderFilePath(c.head_office, "/data", c.order_file_dir, 1, c.order_store), c.expected);
}

// Store mode ignores both the folder and the order store. Head office mode pads the store number
// to three digits (7 becomes 007) without cutting longer ones, and uses the data directory when
// the folder is empty. An own store or a store of 0 gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Modes, OrderFileChoiceTest,
    ::testing::Values(FileChoiceCase{"StoreMode", false, "", 7, "/data\\ORDERS.DAT"},
                      FileChoiceCase{"StoreModeOwnStore", false, "/ho/", 1, "/data\\ORDERS.DAT"},
                      FileChoiceCase{"HeadOfficeStore7", true, "", 7, "/data\\STORE007.ord"},
                      FileChoiceCase{"HeadOfficeStore1234", true, "", 1234, "/data\\STORE1234.ord"},
                      FileChoiceCase{"HeadOfficeFolder", true, "/ho/", 3, "/ho/STORE003.ord"},
                      FileChoiceCase{"HeadOfficeOwnStore", true, "", 1, std::nullopt},
                      FileChoiceCase{"HeadOfficeNoStore", true, "", 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- roundings and forms ----

TEST(OrderFileFormsTest, RoundingsAndValueForms) {
    // 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 cents goes to 12 and
    // 37.5 to 38.
    EXPECT_DOUBLE_EQ(BankersCents(0.125), 0.12); // the half goes to the even neighbour
    EXPECT_DOUBLE_EQ(BankersCents(0.375), 0.38);
    EXPECT_DOUBLE_EQ(BankersCents(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(TruncatedCents(10.999), 10.99);
    EXPECT_DOUBLE_EQ(TruncatedCents(-1.239), -1.23);
    // Cutting the raw product would give 0.28, so the truncation has to tolerate binary error just
    // below a whole cent.
    EXPECT_DOUBLE_EQ(TruncatedCents(0.29), 0.29); // 28.999999999999996 cents in binary
    // Here halves move away from zero on both sides, unlike the banker's form above, which gives
    // 0.12 for the same input.
    EXPECT_DOUBLE_EQ(StoreCents(0.125), 0.13);
    EXPECT_DOUBLE_EQ(StoreCents(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(StoreCents(0), 0);
    EXPECT_DOUBLE_EQ(StoreThousandths(1.2345), 1.235);

    // Day zero is 30 December 1899, so a date of 0 is written as a real date and not as an empty
    // field.
    EXPECT_EQ(OrderFileDate(0), "18991230");
    EXPECT_EQ(OrderFileDate(platform::encode_date(2026, 12, 19)), "20261219");
    // Amounts: the general form of the records' formats, the class library's 15 digits.
    const auto amount = [](double v) { return platform::format_bo(FieldSepFormat("%g"), {v}); };
    EXPECT_EQ(amount(5), "5");
    EXPECT_EQ(amount(0.000001), platform::float_to_str(0.000001));
    EXPECT_NE(amount(0.000001).find('E'), std::string::npos) << amount(0.000001);
    EXPECT_EQ(amount(1234567.891), "1234567.891");
    // Commas become separators in the format string, before values are filled in. That is how a
    // comma inside a value, such as "By truck, fast", survives in the records below.
    EXPECT_EQ(FieldSepFormat("5,31,%s"), bytes("5|31|%s"));
}

// ---- records ----

OrderHeaderValues sample_header() {
    OrderHeaderValues h;
    h.store = 3;
    h.source = 1;
    h.employee = 12;
    h.ponum = "PO-00001";
    h.date = platform::encode_date(2026, 12, 19);
    h.type = 1;
    h.vendor = "V100";
    h.status = 1;
    h.storename = "Main order";
    h.shipinfo = "By truck, fast";
    h.terms = "Net 30";
    h.fob = "Dock";
    // The empty third line must keep its place in the address record, or "Zip" would move up one
    // field.
    h.address = {"1 High St", "Town", "", "Zip"};
    h.invoice = "INV9";
    h.tax1exempt = true;
    h.confirmed = true;
    h.ttl_cost = 10.999;
    h.freight = 1.005;
    h.order_ttl = 12.5;
    return h;
}

OrderLineValues sample_line() {
    OrderLineValues l;
    l.store = 3;
    l.ponum = "PO-00001";
    l.code = "A1";
    l.desc = "Blue, large";
    // The same 0.125 is given to ordered and o_units on purpose: the record shows 0.12 for the
    // first and 0.13 for the second, so swapping their roundings would fail the test.
    l.ordered = 0.125;
    l.unit_cost = 2.5;
    l.tax_code = "1";
    l.o_cases = true;
    l.o_units = 0.125;
    l.o_cost = 10;
    l.price = 3.996;
    l.updateho_plu = true;
    return l;
}

TEST(OrderFileRecordTest, HeaderRecordsAsGoldenBytes) {
    const OrderHeaderValues h = sample_header();
    const std::string header = OrderHeaderRecord(h);
    EXPECT_EQ(header, bytes("5|31|1|3|1|12|PO-00001|20261219|18991230|1|V100|1|1|Main order"));
    EXPECT_EQ(field_count(header), 14u);
    // The two flags the sample sets give the first and last of the eight digits.
    EXPECT_EQ(OrderOptionFlags(h), "10000001");
    EXPECT_EQ(OrderOptionsRecord(h), bytes("5|31|11|3|PO-00001|10000001|By truck, fast|Net 30|Dock"));
    EXPECT_EQ(OrderAddressRecord(h), bytes("5|31|12|3|PO-00001|1 High St|Town||Zip"));
    // This record carries no store: the order number follows the kind directly. The cost of 10.999
    // is cut to 10.99, not rounded to 11.
    const std::string totals = OrderTotalsRecord(h);
    EXPECT_EQ(totals, bytes("5|31|4|PO-00001|1|V100|INV9|10.99|1|0|0|0|12.5|0"));
    EXPECT_EQ(field_count(totals), 14u);
    EXPECT_EQ(OrderDeletedRecord(3, "PO-00001"), bytes("5|31|5|3|PO-00001"));
    EXPECT_EQ(LineDeletedRecord(3, "PO-00001", "A1"), bytes("5|31|52|3|PO-00001|A1"));
}

// Style and company codes always take the last four fields. Without them the fields stay empty, so
// the record has 19 fields either way.
TEST(OrderFileRecordTest, LineRecordsRoundAndAddTheCompanyCodes) {
    OrderLineValues l = sample_line();
    const std::string plain = OrderLineRecord(l);
    EXPECT_EQ(plain, bytes("5|31|2|3|PO-00001|A1|Blue, large|0.12|2.5|1|1|0.13|10|4|1||||"));
    EXPECT_EQ(field_count(plain), 19u);
    l.ordered = 5;
    l.style = "S1";
    l.company_codes = std::array<std::string, 3>{"C0", "C1", "C2"};
    const std::string styled = OrderLineRecord(l);
    EXPECT_EQ(styled, bytes("5|31|2|3|PO-00001|A1|Blue, large|5|2.5|1|1|0.13|10|4|1|S1|C0|C1|C2"));
    EXPECT_EQ(field_count(styled), 19u);

    ReceivedLineValues r;
    r.own_store = 3;
    r.code = "A1";
    r.desc = "Blue";
    // Written twice in the record, both times rounded to thousandths as 1.235.
    r.qty = 1.2345;
    r.order_date = platform::encode_date(2026, 12, 19);
    r.oh_before = 7.5;
    r.reference = "PO-00001";
    r.unit_cost = 2.5;
    r.tax_code = "1";
    r.o_units = 12;
    r.o_cost = 30;
    const std::string received = ReceivedLineRecord(r);
    EXPECT_EQ(received, bytes("5|31|3|0|3|A1|Blue|1.235|20261219|8|PO-00001|1.235|2.5|1|0|12|30||0||||"));
    EXPECT_EQ(field_count(received), 23u);
    r.style = "S1";
    // An empty code in the middle must still hold its field, so the count stays at 23.
    r.company_codes = std::array<std::string, 3>{"C0", "", "C2"};
    EXPECT_EQ(field_count(ReceivedLineRecord(r)), 23u);
}

struct RefusedCase {
    const char* name;
    const char* value;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderFileRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

// A separator inside a value would add a field, and a CR or LF would end the line early. The
// builder throws instead, and the message names the field and the line or order it belongs to.
TEST_P(OrderFileRefusalTest, AValueThatWouldSplitTheRecordIsRefusedNamingTheField) {
    OrderLineValues l = sample_line();
    l.desc = std::string("Blue") + GetParam().value + "large";
    try {
        OrderLineRecord(l);
        FAIL() << "written";
    } catch (const OrderFileValueError& e) {
        EXPECT_STREQ(e.what(), "Description of line A1 holds a character the order file cannot carry");
    }
    OrderHeaderValues h = sample_header();
    h.shipinfo = std::string("By") + GetParam().value + "truck";
    try {
        OrderOptionsRecord(h);
        FAIL() << "written";
    } catch (const OrderFileValueError& e) {
        EXPECT_STREQ(e.what(),
                     "Shipping information of order PO-00001 holds a character the order file cannot carry");
    }
    // The header still holds the bad shipping text here, so a builder checks only the values it
    // writes.
    EXPECT_NO_THROW(OrderHeaderRecord(h)); // the field is not part of kind 1
}

INSTANTIATE_TEST_SUITE_P(Characters, OrderFileRefusalTest,
                         ::testing::Values(RefusedCase{"Separator", "\xBA"},
                                           RefusedCase{"CarriageReturn", "\r"},
                                           RefusedCase{"LineFeed", "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orderdesk
