// Tests of the template field merge: extracting and filling fields, the field names and their
// widths, item and sale-line fields, the customer of the sale, and whole templates printed
// through a temporary file.
#include "register/print/template_merge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "print_fixture.h"
#include "print_sale.h"
#include "register/data/record_view.h"

namespace {

using shared::SysTagField;

// Compares exact text from the merge, one field at a time through resolve() or a whole template
// through merged(). The outcome depends on state that each test prepares first: the fixed clock,
// system texts that need LoadSettingsRecords() after them, the item table, and an open transaction
// for sale_header() to write on. A field is passed with a blank in place of each bracket, so the
// length of the string is the width its value has to fill.
class merge_Test : public print_SlotTest {
protected:
    // An afternoon hour and a one-digit day make the formatting visible: 14:07 must come out as
    // "02:07 pm" and day 5 as "05".
    merge_Test() {
        // 5 January 2024, 14:07.
        fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(14, 7, 0));
    }
    std::string resolve(std::string_view field, std::string_view code = "", int line = 0,
                        std::string_view barcode = "") {
        return reg::ResolveTemplateField(context, field, code, barcode, line);
    }
    // Writes through context.Transaction, so a transaction has to exist before the call. Tests
    // without sale lines create an empty TransactionBuffer for it.
    void sale_header() {
        auto header = context.Transaction->header();
        header.set_text("posnum", "1234");
        header.set_text("custcode", "C-77");
        header.set_text("custname", "Jane Doe");
        header.set_integer("store", 12);
        header.set_integer("clerk", 7);
    }
    void items_and_sale() {
        printsale::make_items(fx, {{"A1", "Widget", "Blue", 2.5}, {"B2", "Gadget", "Red", 10}});
        // Indexes 0 and 3 have codes that are in the item table, index 1 has no code and index 2
        // has a code the table lacks. A search for an item from index 1 or 2 therefore has to go
        // back to index 0.
        printsale::make_sale(context, {{"A1", 3, 0, "", "", 7.5},
                                       {"", 0, 5, "MOD", "no onions"},
                                       {"GONE", 1, 0, "", "", 4},
                                       {"B2", 2.5, 1, "", "", 25}});
        sale_header();
    }
    // What PrintMergedTemplate prints on a stream of its own.
    std::string merged(const std::string& path, int& lines) {
        // tmpfile() opens for update, so the same stream can be read back, and its file disappears
        // when it is closed.
        std::FILE* out = std::tmpfile();
        context.CurrentPrinterStream = out;
        lines = reg::PrintMergedTemplate(context, path);
        // Detached before the close below, or the context would keep a pointer to a closed stream.
        context.CurrentPrinterStream = nullptr;
        // C requires a repositioning between writing and reading an update stream; it also puts
        // the reading at the first byte.
        std::rewind(out);
        std::string text;
        // c is an int so that EOF stays distinct from a byte of value 255.
        for (int c = std::getc(out); c != EOF; c = std::getc(out))
            text.push_back(static_cast<char>(c));
        std::fclose(out);
        return text;
    }
};

TEST_F(merge_Test, ExtractAndFillTheFirstClosedField) {
    struct Case {
        const char* line;
        const char* field;
        const char* value;
        const char* filled;
    };
    for (const Case& c : {
             Case{"Name: [NAME] [", " NAME ", "JOHN  ", "Name: JOHN   ["},
             Case{"[a][b]", " a ", "xyz", "xyz[b]"},
             Case{"no field", "", "xyz", "no field"},
             Case{"open [ only", "", "xyz", "open [ only"},
             Case{"[ab]", " ab ", "", "[ab]"},         // an empty value changes nothing
             Case{"[ab]!", " ab ", "123456", "1234!"}, // stops at the closing bracket
             Case{"x[abc]", " abc ", "12", "x12bc]"},  // or when the value ends
             Case{"x[a [b] c]", " a [b ", "ABCDEF", "xABCDEF c]"},
         }) {
        // The brackets belong to the width: [NAME] takes six characters. In "[ab]!" the value
        // "123456" overwrites the four characters of "[ab]" and loses its "56", while the "!"
        // stays. A second "[" before the closing bracket is plain text of the field.
        EXPECT_EQ(reg::ExtractTemplateField(c.line), c.field) << c.line;
        EXPECT_EQ(reg::FillTemplateField(c.line, c.value), c.filled) << c.line;
    }
}

TEST_F(merge_Test, FieldNamesGiveValuesAsWideAsTheField) {
    fx.set_system_text(SysTagField::company_name, "Corner Store");
    fx.set_system_text(SysTagField::address1, "1 Main St");
    fx.set_system_text(SysTagField::address4, "Canada");
    // Has to follow the three texts above, which the store fields below are read from.
    context.LoadSettingsRecords();
    printsale::make_items(fx, {{"5S", "Airport to Downtown Single"}, {"5R", "Town from Airport RTRN"}});
    context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    sale_header();
    struct Case {
        const char* field;
        const char* value;
    };
    // Names match in either letter case, short values are padded and long ones cut: " storename "
    // is 11 wide, so the 12 letters of "Corner Store" lose the last. The date gains its year in
    // the 14-wide field. An unknown name such as foo comes back as it was, whereas an address that
    // was not set gives blanks.
    for (const Case& c : {
             Case{" DATE ", "Jan 05"}, Case{"     date     ", "Jan 05/2024   "},
             Case{"  time    ", "02:07 pm  "}, Case{" posnum ", "1234    "}, Case{" custcode ", "C-77      "},
             Case{" customername ", "Jane Doe      "}, Case{" storename ", "Corner Stor"},
             Case{" storeaddress1 ", "1 Main St      "}, Case{" storeaddress2 ", "               "},
             Case{" StoreAddress4 ", "Canada         "}, Case{" store# ", "12      "},
             Case{" clerk ", "7      "}, Case{" foo ", " foo "},
             Case{" origin ", "        "}, // no item: no ride
         }) {
        EXPECT_EQ(resolve(c.field), c.value) << c.field;
    }
    // The ride's ends of the item's description, cut to the field's width.
    EXPECT_EQ(resolve(" origin ", "5S"), "Airport ");
    EXPECT_EQ(resolve(" dest ", "5S"), "Downto");
    // With "from" in the description the ends change places: "Town from Airport RTRN" has its
    // destination first, so dest gives Town and origin gives Airport.
    EXPECT_EQ(resolve("    dest    ", "5R"), "Town        ");
    EXPECT_EQ(resolve(" origin ", "5R"), "Airport ");
}

TEST_F(merge_Test, ItemAndSaleLineFields) {
    items_and_sale();
    // LENGTH becomes one byte that holds the length of the data, 3 for "XYZ". The six resulting
    // characters are then padded to the nine columns of " barcode ".
    testsupport::write_text_file(fx.own + "/BARCODE.PRN", "<[LENGTH][DATA]>");
    EXPECT_EQ(resolve(" description ", "A1"), "Widget       ");
    // An unknown item leaves the field's own text in place, unlike origin, which turns blank
    // without an item.
    EXPECT_EQ(resolve(" description ", "NOPE"), " description ");
    EXPECT_EQ(resolve(" barcode ", "NOPE", 0, "XYZ"), " barcode ");
    EXPECT_EQ(resolve(" barcode ", "A1", 0, "XYZ"), "<\003XYZ>   ");
    // Quantities of the line at the index.
    EXPECT_EQ(resolve(" ticketqty ", "", 0), "3          ");
    EXPECT_EQ(resolve(" ticketqty ", "", 3), "3          "); // 2.5 rounds away from zero
    EXPECT_EQ(resolve(" qty ", "", 3), "2.5  ");
    // The sale has four lines, so index 9 is past the end and the field stays.
    EXPECT_EQ(resolve(" qty ", "", 9), " qty ");
    // Price, amount and desc2 of the nearest item line found at or before the index.
    EXPECT_EQ(resolve(" price ", "", 1), "2.50   ");
    EXPECT_EQ(resolve(" amount ", "", 2), "7.50    "); // GONE is not in the item table
    EXPECT_EQ(resolve(" desc2 ", "", 2), "Blue   ");
    EXPECT_EQ(resolve(" price ", "", 3), "10.00  ");
    EXPECT_EQ(resolve(" amount ", "", 3), "25.00   ");
    // Going back from index 1 meets a code that is not in the item table and then a line without a
    // code. No item is found, so the field keeps its text.
    printsale::make_sale(context, {{"", 0, 5, "MOD"}, {"GONE", 1}});
    EXPECT_EQ(resolve(" price ", "", 1), " price ");
}

TEST_F(merge_Test, BarcodeFailureIsLoggedAndKeepsTheField) {
    fx.clock.set(testsupport::register_fixture_start()); // the day of the fixture's log
    items_and_sale();
    // A directory under the name of the barcode file makes reading it fail even though the name
    // exists.
    ASSERT_TRUE(platform::fs::make_directory(fx.own + "/BARCODE.PRN"));
    EXPECT_EQ(resolve(" barcode ", "A1", 0, "XYZ"), " barcode ");
    EXPECT_NE(diagnostic_log().find("barcode failure: "), std::string::npos);
}

TEST_F(merge_Test, CustomerAddressLinesComeFromTheCustomerLoadedForTheSale) {
    fx.make_table("CUSTOMER");
    reg::RecordHandle& customer = context.Handles.customer;
    customer.handle = fx.layer.bp_open("CUSTOMER");
    ASSERT_GE(customer.handle, 0);
    customer.buffer = fx.layer.bp_alloc_record(customer.handle);
    reg::RecordView view(fx.layer, customer.handle, customer.buffer);
    // The texts go into the record buffer that the context holds. Elements count from 0, the field
    // names from 1.
    view.set_text("ADDRESS", "12 Elm Street", 0);
    view.set_text("ADDRESS", "Springfield ON", 1);
    view.set_text("ADDRESS", "K1A 0B1", 2);
    view.set_text("ADDRESS", "Attn: Receiving", 3);
    const char* fields[] = {" customeraddress1 ", " customeraddress2 ", " customeraddress3 ",
                            " customeraddress4 "};
    const char* values[] = {"12 Elm Street     ", "Springfield ON    ", "K1A 0B1           ",
                            "Attn: Receiving   "};
    // The buffer is already filled here, so the 18 blanks show that customerLoaded decides, not
    // the contents of the buffer.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(resolve(fields[k]), std::string(18, ' ')) << "no customer loaded: " << fields[k];
    context.Sale.customerLoaded = true;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(resolve(fields[k]), values[k]) << fields[k];
    // Only 1 to 4 are known address fields; 5 is treated like an unknown name.
    EXPECT_EQ(resolve(" customeraddress5 "), " customeraddress5 ");
    fx.layer.bp_close(customer.handle);
    // Reset so that the context does not go on holding the number of a closed table.
    customer.handle = -1;
}

TEST_F(merge_Test, WholeTemplateIsMergedPrintedAndItsFileRemoved) {
    fx.set_system_text(SysTagField::company_name, "Corner Store");
    context.LoadSettingsRecords();
    context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    sale_header();
    const std::string path = fx.own + "/SALES.PRN";
    // The second line has six fields and the sixth comes out unfilled: five are merged on a line.
    // The unknown foo counts as one of them. The three dollar signs are replaced within their own
    // three columns, and a bracket that is never closed is plain text.
    testsupport::write_text_file(path, "[storename          ] [DATE]\r\n"
                                       "[posnum][clerk][foo][posnum][clerk][posnum]\r\n"
                                       "Total $$$ [open\r\n"
                                       "\r\n"
                                       "[    date    ]|");
    int lines = -1;
    EXPECT_EQ(merged(path, lines), "Corner Store          Jan 05\r\n"
                                   "1234    7       foo 1234    7      [posnum]\r\n"
                                   "Total $0. [open\r\n"
                                   "\r\n"
                                   "Jan 05/2024   |\r\n");
    // The empty line counts, and so does the last one, which has no line end in the template but
    // gets one in print.
    EXPECT_EQ(lines, 5);
    EXPECT_FALSE(platform::fs::file_exists(fx.own + "/" + reg::kMergedTemplateFile));

    // Set back to -1 so that the 0 checked below has to come from the call for the template that
    // does not exist.
    lines = -1;
    EXPECT_EQ(merged(fx.own + "/NOSUCH.PRN", lines), "");
    EXPECT_EQ(lines, 0);
}

TEST_F(merge_Test, AnEarlierTemporaryFileIsReplaced) {
    // Longer than the merged text on purpose: if the file were overwritten without being cut, the
    // rest of the old text would print after " foo ".
    testsupport::write_text_file(fx.own + "/" + reg::kMergedTemplateFile, "OLD TEXT THAT IS LONGER\r\n");
    const std::string path = fx.own + "/T.PRN";
    testsupport::write_text_file(path, "[foo]\r\n");
    int lines = -1;
    EXPECT_EQ(merged(path, lines), " foo \r\n");
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(platform::fs::file_exists(fx.own + "/" + reg::kMergedTemplateFile));
}

} // namespace
