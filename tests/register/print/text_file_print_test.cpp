// Tests of the canned-text printer: amount places, the end-of-file byte, long lines, a
// missing file, the count of printed lines, lines added to the sale through the print host, and
// the store's additional-messages file printed while the sale wants it, and the closing text of a
// finished transaction.
#include "register/print/text_file_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "fake_sale_hosts.h"
#include "print_fixture.h"
#include "register/print/print_host.h"
#include "shared/settings/storetag_layout.h"

namespace {

// Fixture for the canned-text tests. Each test writes a small text file with canned, prints it to
// a temporary stream or into the sale, and compares the exact bytes. The base fixture supplies
// context, fx and the recording print host that collects the lines added to the sale.
class print_TextFileTest : public print_SlotTest {
protected:
    // The file in the register's data directory, where data_path finds it.
    void canned(const std::string& name, const std::string& text) {
        testsupport::write_text_file(fx.own + "/" + name, text);
    }
    // Prints in stream mode to a temporary file and returns everything that was written. The
    // return code goes out through result, which may be null when a test cares about the text
    // alone.
    std::string printed(double amount, const std::string& name, int* result = nullptr) {
        std::FILE* out = std::tmpfile();
        const int r = reg::print_text_file(context, out, amount, false, name);
        if (result != nullptr) *result = r;
        // The stream was just written to, and C requires a repositioning call before the same
        // stream may be read.
        std::rewind(out);
        std::string text;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0)
            text.append(chunk, n);
        std::fclose(out);
        return text;
    }
};

TEST_F(print_TextFileTest, AmountFillsTheDollarPlacesOfEachLine) {
    // Octal 032 is the end-of-file byte 26. An octal escape takes at most three digits, so the A
    // of AFTER stays a letter; a hex escape would swallow it.
    canned("CLOSE.PRN", "PAID [$$$$$$$$$$]\r\nAGAIN $$ $$$\r\nNO PLACES\r\n\032AFTER THE END\r\n");
    int result = 1;
    // The amount text "$5.00" is laid over the places from the left and spare places become
    // blanks: ten places give five characters and five blanks. Places on one line form one run
    // even across a gap, so "$$ $$$" becomes "$5 .00", and the next line starts again at the first
    // character.
    EXPECT_EQ(printed(5, "CLOSE.PRN", &result), "PAID [$5.00     ]\r\nAGAIN $5 .00\r\nNO PLACES\r\n");
    EXPECT_EQ(result, 0);
    // "$-1234.50" has nine characters, so ten places leave one blank. The second line has only
    // five places in all; it shows "$-" and "123" and the rest of the amount is dropped.
    EXPECT_EQ(printed(-1234.5, "CLOSE.PRN"), "PAID [$-1234.50 ]\r\nAGAIN $- 123\r\nNO PLACES\r\n");
}

TEST_F(print_TextFileTest, MissingFileGivesMinusOne) {
    int result = 0;
    EXPECT_EQ(printed(5, "NOSUCH.PRN", &result), "");
    EXPECT_EQ(result, -1);
    // The missing file is reported the same way in sale mode, where no output stream is given.
    EXPECT_EQ(reg::print_text_file(context, nullptr, 5, true, "NOSUCH.PRN"), -1);
}

TEST_F(print_TextFileTest, LongLinesAreReadInChunks) {
    // The line is 133 characters with its CR/LF. The first piece holds 128 letters and two places,
    // filled with "$7"; the second holds the last place, which gets the first character of "$7.00"
    // again, a "$".
    canned("LONG.PRN", std::string(128, 'a') + "$$$\r\n");
    // The piece of 130 characters ends after two "$"; the next piece starts counting anew.
    EXPECT_EQ(printed(7, "LONG.PRN"), std::string(128, 'a') + "$7$\r\n");
}

TEST_F(print_TextFileTest, PrintedLinesAreCountedOnRequestALongLineOnce) {
    // The middle line is 142 characters with its CR/LF and so is read in two pieces, yet it counts
    // once. The last line counts although nothing ends it, which makes three.
    canned("TRAILER.PRN", "ONE\r\n" + std::string(140, 'x') + "\r\nLAST WITHOUT END");
    // Starts at a value no count can have, so a call that left it alone would show.
    int lines = -1;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(reg::print_text_file(context, out, 0, false, "TRAILER.PRN", &lines), 0);
    EXPECT_EQ(lines, 3);
    // Counting stops at the end-of-file byte, so TWO is not counted.
    canned("ENDED.PRN", "ONE\r\n\032TWO\r\n");
    EXPECT_EQ(reg::print_text_file(context, out, 0, false, "ENDED.PRN", &lines), 0);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(reg::print_text_file(context, out, 0, false, "NOSUCH.PRN", &lines), -1);
    // A failed call resets the count to zero; the 1 from the call before must not remain.
    EXPECT_EQ(lines, 0);
    std::fclose(out);
}

TEST_F(print_TextFileTest, IntoSaleEachLineBecomesATextLine) {
    // Covers the ways a line can end on its way into the sale. An empty line is kept as an empty
    // text, a bare CR cuts off what follows it (SOON is lost), and 140 characters become two sale
    // lines of 130 and 10, though the same length counts as one printed line in stream mode.
    canned("THANKS.PRN", "THANK YOU $$$$$\r\n\r\nCOME BACK\rSOON\n" + std::string(140, 'x') + "\n");
    EXPECT_EQ(reg::print_text_file(context, nullptr, 3.5, true, "THANKS.PRN"), 0);
    const std::vector<print_RecordingHost::Line> expected = {{"THANK YOU $3.50", 0, ""},
                                                             {"", 0, ""},
                                                             {"COME BACK", 0, ""},
                                                             {std::string(130, 'x'), 0, ""},
                                                             {std::string(10, 'x'), 0, ""}};
    EXPECT_EQ(host->lines, expected);
}

TEST_F(print_TextFileTest, WithoutTheSaleHostTheSaleLinesGoNowhere) {
    canned("THANKS.PRN", "THANK YOU\r\n");
    // Replaces the recording host in the context. The call still succeeds, and the recording host
    // kept by the fixture must stay empty.
    context.PrintingHost = std::make_shared<testsupport::FakePrintHost>();
    EXPECT_EQ(reg::print_text_file(context, nullptr, 0, true, "THANKS.PRN"), 0);
    EXPECT_TRUE(host->lines.empty());
}

// ---- The store's additional-messages file ----

// The printing host's own answer: the sale's switch that the paid sale's end job sets.
TEST_F(print_TextFileTest, TheAdditionalMessagesFilePrintsOnlyWhileTheSaleWantsIt) {
    canned("EXTRA.PRN", "ASK ABOUT OUR CLUB\r\n");
    fx.set_store_text(shared::StoreTagField::additional_messages_filename, "EXTRA.PRN");
    // The settings are read again so that the context sees the file name just stored.
    context.LoadSettingsRecords();
    context.PrintingHost = std::make_shared<testsupport::FakePrintHost>();
    // Runs one print through the context's current stream and returns the text. The stream pointer
    // is cleared before the file is closed, so the context never keeps a closed file between the
    // two calls.
    const auto printed_messages = [&] {
        std::FILE* out = std::tmpfile();
        context.CurrentPrinterStream = out;
        reg::print_host(context).PrintAdditionalMessages(context);
        context.CurrentPrinterStream = nullptr;
        std::rewind(out);
        std::string text;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0)
            text.append(chunk, n);
        std::fclose(out);
        return text;
    };
    EXPECT_EQ(printed_messages(), "");
    context.AdditionalMessagesWanted = true;
    EXPECT_EQ(printed_messages(), "ASK ABOUT OUR CLUB\r\n");
}

// ---- The closing text of a finished transaction ----

TEST_F(print_TextFileTest, TheClosingTextPrintsTheSubtotalAndTheCentredTextOnTheCurrentStream) {
    context.LoadLanguage();
    auto bytes = context.LanguageTexts.bytes();
    // The closing text is planted at offset 2201, so the block must reach past it before anything
    // is written there.
    ASSERT_GT(bytes.size(), 2300u);
    const std::string closing = "VOIDED";
    std::copy(closing.begin(), closing.end(), bytes.begin() + 2201);
    // The zero ends the planted text at offset 2207; without it the old bytes behind it would
    // print too.
    bytes[2201 + closing.size()] = 0;
    context.Sale.totals.subtotal = 12.5;
    testsupport::FakePrintHost neutral;
    std::FILE* out = std::tmpfile();
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = out;
    neutral.PrintClosingText(context, 2201);
    context.CurrentPrinterStream = nullptr;
    std::rewind(out);
    std::string text;
    char chunk[256];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0)
        text.append(chunk, n);
    std::fclose(out);
    EXPECT_NE(text.find("----------"), std::string::npos) << text;
    // Searched for as a part because the label before the colon comes from the language file. The
    // amount is right-aligned in ten columns: five blanks and "12.50".
    EXPECT_NE(text.find(":     12.50"), std::string::npos) << text;
    // The text with a blank on each side takes 8 of 40 columns, leaving 16 dashes on either side.
    EXPECT_NE(text.find("---------------- VOIDED ----------------"), std::string::npos) << text;
}

} // namespace
