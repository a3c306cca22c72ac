// The records of a posted receipt line over tables made by tablesmith in a temporary store
// with two terminal directories: the receipts-file line of both kinds, the on-hand and serial
// feed lines, head-office mode's change-history row, the feed shared with other writers (a
// holder in another process, an old-style lock file and pending lines, a terminal that does
// not exist) and the values refused for holding the separator.
#include "receivedesk/app/line_feeds.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/storetag.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

// In the files the separator is this single byte. Field values set by the tests carry the same
// character as the two UTF-8 bytes C2 BA.
const std::string SEP = "\xBA"; // the separator byte

// Tests put rows and settings in place, call write() once or more and then compare whole files
// byte for byte. Errors are collected in log, so an empty log is part of what many tests check.
class LineFeedsTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // PLU isn't made here because its layout differs between tests: one of them needs an older
        // table with a wider SERIAL_ field.
        make_tables({"RECHEAD", "RECDET"});
        for (const char* t : {"t1", "t2"}) {
            testsupport::make_dirs(dir.file(t));
            // The directories are stored with a trailing backslash. Position 0 in this list is the
            // folder t1, which feed() calls terminal 1.
            settings.terminal_dirs.push_back(dir.file(t) + "\\");
        }
    }
    // The PO example's header, line and item (on hand `on_hand`).
    void add_po_example(const std::string& on_hand = "9", int rcpt_type = 1,
                        const std::string& invoice = "PO77") {
        // RCPT_TYPE and INVOICE_ are the two values that tests vary, because together with the
        // invoice box they decide the kind of receipts line.
        add_row("RECHEAD.DBF", {{"IDNUM", "R1"},
                                {"STORE_", "3"},
                                {"FSTORE_", "0"},
                                {"TYPE", "1"},
                                {"RCPT_TYPE", std::to_string(rcpt_type)},
                                {"INVOICE_", invoice},
                                {"shipvia", "2"},
                                {"vendor", "V1"}});
        // Must follow the header row just added, since it edits the first record of the table.
        set_receipt_date();
        add_line("A1", "4", "");
        // The flag keeps a second call from making the PLU table again over the item already in
        // it.
        if (!items_made) {
            make_tables({"PLU"});
            items_made = true;
        }
        add_row("PLU.DBF", {{"CODE", "A1"}, {"OH_QTY", on_hand}, {"PRICE", "4.5"}, {"SERIAL_", "0"}});
    }
    // The first header's JDATE: 5 March 2024.
    void set_receipt_date() {
        auto header = open("RECHEAD.DBF", "");
        header->Edit();
        header->FieldByName("JDATE").SetAsDate(platform::encode_date(2024, 3, 5));
        header->Post();
    }
    // The receipt is fixed to R1, the IDNUM of the headers these tests make, so a line can't end
    // up without its header.
    void add_line(const std::string& code, const std::string& qty, const std::string& esn) {
        add_row("RECDET.DBF", {{"IDNUM", "R1"}, {"CODE", code}, {"UNP_RCPT", qty}, {"ESN", esn}});
    }
    // The header, the line and the item opened, the first rows current; the records written.
    void write(bool invoice_box_shown = true) {
        // Tables, receipts file and writer are made anew at each call. A test can therefore change
        // rows or remove folders between two calls and see the effect of the stored data, not of
        // something kept from before.
        auto header = open("RECHEAD.DBF", "IDNUM");
        auto line = open("RECDET.DBF", "CODE");
        bo::TTablePlu items(setup, clock);
        // The item table is put on the CODE index before it is opened, as the line finds its item
        // by code.
        items.SetIndexName("CODE");
        items.Open();
        ReceiptsFile receipts(dir.path());
        // The writer reports through this callback instead of failing the call, so a test must
        // look at log to notice an error.
        LineFeedWriter writer(setup, clock, scripted, settings,
                              [this](const std::string& t) { log.push_back(t); });
        writer.WriteLineFeeds(*header, *line, items, receipts, invoice_box_shown);
    }
    std::string read(const std::string& path) {
        const std::string real = platform::fs::resolve(path);
        return platform::fs::file_exists(real) ? platform::fs::read_file(real) : std::string("<none>");
    }
    std::string receipts_file() { return read(dir.file("RECEIPTS.DAT")); }
    std::string feed(int terminal) {
        return read(dir.file("t" + std::to_string(terminal)) + "/UPDATES/UPDATES.PLU");
    }
    std::string log_text() const {
        std::string out;
        for (const auto& l : log)
            out += l + "\n";
        return out;
    }

    ReceivingSettings settings;
    bool items_made = false;
    std::vector<std::string> log;
    ui::ScriptedUi scripted;
};

// ---- the receipts file ----

struct FeedKindCase {
    // Expected lines are written with | in place of the separator byte, to keep them readable; the
    // test swaps it in.
    const char* name;
    int rcpt_type;
    const char* invoice;
    bool invoice_box_shown;
    const char* line;
};
void PrintTo(const FeedKindCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptsKindTest : public LineFeedsTest, public ::testing::WithParamInterface<FeedKindCase> {};

// A line has fifteen parts: the leading 5 and 30, then the thirteen fields. The part between A1
// and the quantity 4 is empty here but must still take its place.
TEST_P(ReceiptsKindTest, WritesTheThirteenFieldsOfItsKind) {
    const FeedKindCase& c = GetParam();
    add_po_example("9", c.rcpt_type, c.invoice);
    write(c.invoice_box_shown);
    std::string expected = c.line;
    // Ends because the separator that is put in contains no | itself.
    for (std::size_t at; (at = expected.find('|')) != std::string::npos;)
        expected.replace(at, 1, SEP);
    EXPECT_EQ(receipts_file(), expected + "\r\n") << log_text();
    EXPECT_TRUE(log.empty()) << log_text();
}

// The third part is 3 only when RCPT_TYPE is 1, the invoice has a number and its box is shown;
// then PO77 stands before the type and R1 after it. If one of the three is lacking the part is 1
// and the two change places, as in "R1|1|PO77". An empty number gives "R1|1||2".
INSTANTIATE_TEST_SUITE_P(Kinds, ReceiptsKindTest,
                         ::testing::Values(FeedKindCase{"PurchaseOrderPutsThePoNumberFirst", 1, "PO77", true,
                                                        "5|30|3|3|0|A1||4|20240305|9|PO77|1|R1|2|V1"},
                                           FeedKindCase{"DirectReceiptPutsTheReceiptNumberFirst", 0, "INV9",
                                                        true, "5|30|1|3|0|A1||4|20240305|9|R1|0|INV9|2|V1"},
                                           FeedKindCase{"PurchaseOrderWithoutItsNumberIsKindOne", 1, "", true,
                                                        "5|30|1|3|0|A1||4|20240305|9|R1|1||2|V1"},
                                           FeedKindCase{"HiddenInvoiceBoxIsKindOne", 1, "PO77", false,
                                                        "5|30|1|3|0|A1||4|20240305|9|R1|1|PO77|2|V1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineFeedsTest, HeaderWithoutAReceiptTypeCountsAsAPurchaseOrder) {
    // The index file goes together with the table, so that the new table without RCPT_TYPE doesn't
    // meet an index built for the old one.
    std::filesystem::remove(dir.file("RECHEAD.DBF"));
    std::filesystem::remove(dir.file("RECHEAD.CDX"));
    make_table_without("RECHEAD", {"RCPT_TYPE"});
    make_tables({"PLU"});
    add_row("RECHEAD.DBF", {{"IDNUM", "R1"},
                            {"STORE_", "3"},
                            {"FSTORE_", "0"},
                            {"INVOICE_", "PO77"},
                            {"shipvia", "0"},
                            {"vendor", "V1"}});
    set_receipt_date();
    add_line("A1", "2.5", "");
    add_row("PLU.DBF", {{"CODE", "A1"}, {"OH_QTY", "9.6"}});
    // The steps of write() are repeated here with the header opened in natural order instead of by
    // IDNUM.
    auto header = open("RECHEAD.DBF", "");
    auto line = open("RECDET.DBF", "CODE");
    bo::TTablePlu items(setup, clock);
    items.SetIndexName("CODE");
    items.Open();
    ReceiptsFile receipts(dir.path());
    LineFeedWriter writer(setup, clock, scripted, settings,
                          [this](const std::string& t) { log.push_back(t); });
    writer.WriteLineFeeds(*header, *line, items, receipts, true);
    // Without the field the line is still of kind 3, with PO77 in front, but the type itself is
    // written as 0. The quantity keeps its fraction, 2.5, while the 9.6 on hand is rounded to 10.
    EXPECT_EQ(receipts_file(), "5" + SEP + "30" + SEP + "3" + SEP + "3" + SEP + "0" + SEP + "A1" + SEP + SEP +
                                   "2.5" + SEP + "20240305" + SEP + "10" + SEP + "PO77" + SEP + "0" + SEP +
                                   "R1" + SEP + "0" + SEP + "V1\r\n")
        << log_text();
}

// ---- the register feed ----

struct FeedOnHandCase {
    // line is the last part alone: an L with the on-hand quantity right after it.
    const char* name;
    const char* on_hand;
    const char* line;
};
void PrintTo(const FeedOnHandCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedOnHandLineTest : public LineFeedsTest, public ::testing::WithParamInterface<FeedOnHandCase> {};

// Both terminals must get the same bytes. The last check makes sure that the lock file used during
// the write is gone, so that it can't hold up another writer.
TEST_P(FeedOnHandLineTest, EveryTerminalGetsTheOnHandInGeneralFormat) {
    add_po_example(GetParam().on_hand);
    write();
    const std::string expected = "183" + SEP + "2" + SEP + "A1" + SEP + GetParam().line + "\r\n";
    EXPECT_EQ(feed(1), expected) << log_text();
    EXPECT_EQ(feed(2), expected);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("t1") + "/UPDATES/LOCK.PLU"));
}

// Unlike the receipts file, which rounds, this feed keeps 12.5 as it is. A whole number has no
// decimal point, and 1234567 has neither grouping nor an exponent.
INSTANTIATE_TEST_SUITE_P(OnHand, FeedOnHandLineTest,
                         ::testing::Values(FeedOnHandCase{"Fraction", "12.5", "L12.5"},
                                           FeedOnHandCase{"Whole", "10", "L10"},
                                           FeedOnHandCase{"Negative", "-3", "L-3"},
                                           FeedOnHandCase{"Large", "1234567", "L1234567"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FeedSerialCase {
    // The layout of PLU matters as much as its values: it decides whether the serial line gets the
    // two extra parts at its end.
    const char* name;
    bool small_int_serial; // the suite's PLU layout; else an older table with a wider field
    const char* serial_kind;
    int gc_host;
    const char* qty;
    const char* esn;
    const char* ending; // after 184|1|A1|; "" the on-hand line
};
void PrintTo(const FeedSerialCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedSerialLineTest : public LineFeedsTest, public ::testing::WithParamInterface<FeedSerialCase> {};

TEST_P(FeedSerialLineTest, SerializedLinesSendTheSerialNumber) {
    const FeedSerialCase& c = GetParam();
    // Set on the fixture's settings before write(), which hands them to the writer it makes.
    settings.serialized_inventory = true;
    settings.gc_host = c.gc_host;
    if (c.small_int_serial) {
        make_tables({"PLU"});
    } else {
        // Here SERIAL_ is a numeric field six digits wide, not the small integer of the suite's
        // own layout. The kinds stored in it are the same.
        make_custom_table(
            "PLU",
            {{"CODE", 'C', 16, 0}, {"OH_QTY", 'N', 11, 3}, {"PRICE", 'N', 9, 2}, {"SERIAL_", 'N', 6, 0}},
            {{"CODE", "CODE"}});
    }
    add_row("RECHEAD.DBF", {{"IDNUM", "R1"}, {"STORE_", "1"}, {"shipvia", "0"}, {"vendor", ""}});
    add_line("A1", c.qty, c.esn);
    add_row("PLU.DBF", {{"CODE", "A1"}, {"OH_QTY", "7"}, {"PRICE", "4.5"}, {"SERIAL_", c.serial_kind}});
    write();
    // The conditional covers the whole start of the line. With an ending it is "184|1|A1|" and the
    // serial part follows; without one it is the complete on-hand line with the 7 from the item,
    // and the empty ending adds nothing.
    std::string expected =
        *c.ending ? "184" + SEP + "1" + SEP + "A1" + SEP : "183" + SEP + "2" + SEP + "A1" + SEP + "L7";
    std::string ending = c.ending;
    for (std::size_t at; (at = ending.find('|')) != std::string::npos;)
        ending.replace(at, 1, SEP);
    expected += ending + "\r\n";
    EXPECT_EQ(feed(1), expected) << log_text();
    EXPECT_EQ(feed(2), expected);
}

// After the serial number comes 0 for a quantity of 1 and 2 for a quantity of -1. The
// small-integer layout adds the kind and the price with two decimals, so 4.5 gives "3|4.50". Kind
// 5 sends its number under host 4 but not under host 1. A line without a number, or an item of
// kind 0, falls back to the on-hand line even if the other value is there.
INSTANTIATE_TEST_SUITE_P(
    Serials, FeedSerialLineTest,
    ::testing::Values(FeedSerialCase{"ReceivedUnit", false, "1", 0, "1", "SN1", "SN1|0"},
                      FeedSerialCase{"ReturnedUnit", false, "2", 0, "-1", "SN1", "SN1|2"},
                      FeedSerialCase{"SmallIntegerSerialKindExtendsTheLine", true, "3", 0, "1", "SN1",
                                     "SN1|0|3|4.50"},
                      FeedSerialCase{"HouseGiftCard", false, "5", 4, "1", "GC9", "GC9|0"},
                      FeedSerialCase{"GiftCardOfAnotherHostIsCountedOnHand", false, "5", 1, "1", "GC9", ""},
                      FeedSerialCase{"NoSerialNumberIsCountedOnHand", false, "1", 0, "1", "", ""},
                      FeedSerialCase{"PlainItemIsCountedOnHand", true, "0", 0, "1", "SN1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The item is of a serial kind and the line has a number, but serialized_inventory isn't switched
// on, and that setting comes first.
TEST_F(LineFeedsTest, WithoutSerializedInventoryASerialItemIsCountedOnHand) {
    add_po_example("5");
    {
        // Both tables are edited in a block of their own, so they are closed again before write()
        // opens them.
        auto items = open("PLU.DBF", "CODE");
        items->Edit();
        items->FieldByName("SERIAL_").SetAsInteger(1);
        items->Post();
        auto lines = open("RECDET.DBF", "CODE");
        lines->Edit();
        lines->FieldByName("ESN").SetAsString("SN1");
        lines->Post();
    }
    write();
    EXPECT_EQ(feed(1), "183" + SEP + "2" + SEP + "A1" + SEP + "L5\r\n");
}

// ---- head-office mode, nothing to write ----

TEST_F(LineFeedsTest, HeadOfficeModeRecordsTheItemAsChangedAndWritesNoLine) {
    // The change history goes to TERMHIST, so the table has to exist before write() runs in this
    // mode.
    make_tables({"TERMHIST"});
    add_po_example();
    setup.SysHeadOffice = true;
    write();
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(feed(1), "<none>");
    EXPECT_EQ(feed(2), "<none>");
    auto history = open("TERMHIST.DBF", "");
    // This one row takes the place of the receipts line and of the feed lines for both terminals.
    ASSERT_EQ(history->RecordCount(), 1) << log_text();
    EXPECT_EQ(platform::trim(history->FieldByName("REC_ID").AsString()), "183,1");
    EXPECT_EQ(platform::trim(history->FieldByName("CODE").AsString()), "A1");
    EXPECT_EQ(platform::trim(history->FieldByName("CHANGES").AsString()), "#");
    // DELETE must be false, or the row would report the item as removed and not as changed.
    EXPECT_FALSE(history->FieldByName("DELETE").AsBoolean());
}

// ZZ has no row in PLU, and the second round has no code at all. Both are passed over quietly:
// nothing is written and nothing is logged, unlike a value that can't be written.
TEST_F(LineFeedsTest, AnEmptyCodeOrAnUnknownItemWritesNothing) {
    add_po_example();
    {
        auto lines = open("RECDET.DBF", "CODE");
        lines->Edit();
        lines->FieldByName("CODE").SetAsString("ZZ");
        lines->Post();
    }
    write();
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(feed(1), "<none>");
    {
        auto lines = open("RECDET.DBF", "CODE");
        lines->Edit();
        lines->FieldByName("CODE").SetAsString("");
        lines->Post();
    }
    write();
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(feed(1), "<none>");
    EXPECT_TRUE(log.empty()) << log_text();
}

// ---- values the registers would split wrongly, files that fail ----

TEST_F(LineFeedsTest, ACodeHoldingTheSeparatorIsNotWrittenAndTheLogNamesTheField) {
    add_po_example();
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the 1 would become part of \xBA.
    const std::string code = "A\xC2\xBA"
                             "1"; // A, the separator character, 1
    {
        auto lines = open("RECDET.DBF", "CODE");
        lines->Edit();
        lines->FieldByName("CODE").SetAsString(code);
        lines->Post();
        // The item gets the same code as the line. Otherwise it would count as unknown and be
        // skipped without a log entry, and the check of the separator would never be reached.
        auto items = open("PLU.DBF", "CODE");
        items->Edit();
        items->FieldByName("CODE").SetAsString(code);
        items->Post();
    }
    write();
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(feed(1), "<none>");
    EXPECT_EQ(feed(2), "<none>");
    // Two terminals, but one entry for the feed: the value is refused once for the line and not
    // once per directory.
    ASSERT_EQ(log.size(), 2u) << log_text(); // the receipts line and the feed line
    for (const std::string& line : log) {
        // rfind with position 0 can match only at the start, so this asks whether the entry begins
        // with "except: ".
        EXPECT_EQ(line.rfind("except: ", 0), 0u) << line;
        EXPECT_NE(line.find("'CODE'"), std::string::npos) << line;
    }
}

// The vendor is part of the receipts line but not of the on-hand line. Each record is judged by
// its own fields, so the registers get theirs and the log has a single entry.
TEST_F(LineFeedsTest, AVendorHoldingTheSeparatorKeepsOnlyTheReceiptsLine) {
    add_po_example();
    {
        auto header = open("RECHEAD.DBF", "IDNUM");
        header->Edit();
        header->FieldByName("vendor").SetAsString("V\xC2\xBA");
        header->Post();
    }
    write();
    EXPECT_EQ(receipts_file(), "<none>");
    EXPECT_EQ(feed(1), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n");
    ASSERT_EQ(log.size(), 1u) << log_text();
    EXPECT_NE(log[0].find("'vendor'"), std::string::npos) << log[0];
}

TEST_F(LineFeedsTest, AReceiptsFileThatCannotBeWrittenIsLoggedAndTheRegistersStillGetTheirLine) {
    add_po_example();
    // Opening a directory as a file for writing fails, which gives a dependable error without
    // touching permissions.
    testsupport::make_dirs(dir.file("RECEIPTS.DAT")); // a folder where the file should be
    write();
    EXPECT_EQ(feed(1), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n");
    EXPECT_EQ(feed(2), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n");
    ASSERT_EQ(log.size(), 1u) << log_text();
    EXPECT_EQ(log[0].rfind("except: ", 0), 0u);
    // Compared in upper case so that the spelling of the path in the message doesn't matter.
    EXPECT_NE(platform::upper_cp1252(log[0]).find("RECEIPTS.DAT"), std::string::npos) << log[0];
}

// ---- the feed shared with other writers ----

TEST_F(LineFeedsTest, AFeedAnotherProcessHoldsIsWaitedForAndTheLineLandsAfterItsLines) {
    add_po_example();
    testsupport::make_dirs(dir.file("t1") + "/UPDATES");
    testsupport::ChildProcess holder;
    const std::string theirs = "183" + SEP + "2" + SEP + "B7" + SEP + "L1";
    // The helper locks the feed of terminal 1 and is given the line it has to add. Reading
    // "LOCKED" makes sure that the lock is held before write() starts.
    holder.start(testsupport::helper_path("FEEDHOLDER"), {dir.file("t1"), "PLU", theirs});
    ASSERT_EQ(holder.read_line(), "LOCKED");
    int pumps = 0;
    bool released = false;
    // write() doesn't return while the feed is held, so the release has to come from inside its
    // waiting. The pump is called on each round of that wait and lets the helper go on the fifth.
    // An ASSERT that fails in here leaves only the lambda, not the test.
    scripted.set_pump([&](int) {
        // A few rounds of waiting, then the other program lets go.
        if (++pumps == 5 && !released) {
            ASSERT_TRUE(holder.write_line("release"));
            ASSERT_EQ(holder.read_line(), "RELEASED");
            released = true;
        }
    });
    write();
    // Shows that the writer really waited; had it gone round the lock, the files alone might not
    // tell.
    EXPECT_TRUE(released);
    const std::string ours = "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n";
    // Our line follows theirs, so neither replaced the other. Terminal 2 was never held and has
    // our line alone.
    EXPECT_EQ(feed(1), theirs + "\r\n" + ours) << log_text();
    EXPECT_EQ(feed(2), ours);
    EXPECT_TRUE(log.empty()) << log_text();
    holder.close_stdin();
}

// The lock file exists but no process holds it, so it must not stop the writer.
TEST_F(LineFeedsTest, OldStyleWritersLockFileAndPendingLinesAreHonoured) {
    add_po_example();
    const std::string updates = dir.file("t1") + "/UPDATES";
    testsupport::make_dirs(updates);
    // A lock file left on disk by an old-style writer (no kernel lock) and the lines it parked.
    testsupport::write_text_file(updates + "/LOCK.PLU", "");
    const std::string parked =
        "183" + SEP + "2" + SEP + "P1" + SEP + "L1\r\n" + "183" + SEP + "2" + SEP + "P2" + SEP + "L2\r\n";
    testsupport::write_text_file(updates + "/PENDING.PLU", parked);
    testsupport::write_text_file(updates + "/UPDATES.PLU", "183" + SEP + "2" + SEP + "F0" + SEP + "L0\r\n");
    write();
    // The order is what this test is about: F0 that was already in the feed, then the parked P1
    // and P2, then our A1. Writing A1 first would let older lines come after a newer one.
    EXPECT_EQ(feed(1), "183" + SEP + "2" + SEP + "F0" + SEP + "L0\r\n" + parked + "183" + SEP + "2" + SEP +
                           "A1" + SEP + "L9\r\n")
        << log_text();
    // The parked lines must be gone once they are in the feed, or the next write would add them
    // again.
    EXPECT_FALSE(platform::fs::file_exists(updates + "/PENDING.PLU"));
    EXPECT_FALSE(platform::fs::file_exists(updates + "/LOCK.PLU"));
}

TEST_F(LineFeedsTest, ATerminalDirectoryThatDoesNotExistIsSkipped) {
    add_po_example();
    // Terminal 1 on a path that cannot be made (its parent is a file).
    testsupport::write_text_file(dir.file("offline"), "");
    // Only the first entry is replaced; t2 stays valid and must get its line although the terminal
    // before it can't be reached.
    settings.terminal_dirs[0] = dir.file("offline") + "/t1\\";
    write();
    EXPECT_EQ(feed(2), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n") << log_text();
    EXPECT_FALSE(platform::fs::directory_exists(dir.file("offline") + "/t1"));
    // A terminal that can't be reached isn't treated as an error, so nothing is logged for it.
    EXPECT_TRUE(log.empty()) << log_text();
}

TEST_F(LineFeedsTest, AMissingUpdatesFolderIsMadeAtEachWrite) {
    add_po_example();
    write();
    platform::fs::remove_file(dir.file("t2") + "/UPDATES/UPDATES.PLU");
    // std::filesystem::remove deletes a directory only if it is empty, which is why the feed file
    // goes first. The ASSERT thereby also shows that the first write left nothing else behind in
    // the folder.
    ASSERT_TRUE(std::filesystem::remove(dir.file("t2") + "/UPDATES"));
    write();
    EXPECT_EQ(feed(2), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n");
}

// ---- the form's current header, line and item ----

TEST_F(LineFeedsTest, TheFormWritesTheRecordsOfItsCurrentLineToTheStoresTerminals) {
    make_tables({"SYSVARS", "STORES", "SHIPDATE"});
    setup.winprog = dir.path();
    setup.DosData = dir.file("alt");
    testsupport::make_dirs(setup.DosData);
    {
        // The form takes its terminals from the store's settings file and not from the fixture's
        // settings, so they are posted before it is made. They are numbered from 1 here.
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writestore_num(3);
        store.writeTerminalDirs(1, dir.file("t1") + "\\");
        store.writeTerminalDirs(2, dir.file("t2") + "\\");
        ASSERT_TRUE(store.Post());
    }
    add_po_example();
    // This fixture has no ScopedUi of its own. It is declared before the form so that it outlives
    // it.
    ui::ScopedUi scoped(scripted);
    ReceiveDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
    TForm1 form(std::move(services));
    ASSERT_FALSE(form.EndRequested()) << scripted.transcript();
    // Checked first, because with no terminals loaded the missing feeds below would look like a
    // fault in the writing.
    ASSERT_EQ(form.Settings().terminal_dirs.size(), 2u);
    form.ButtonP8B8Click(); // the receipt opened: its stored lines ranged on it
    ASSERT_TRUE(form.ReceiptPageShown()) << scripted.transcript();
    // isHidden() and not isVisible(): the form is never shown in this test, so isVisible() would
    // be false for the box in either case. A hidden box would turn the line into kind 1.
    ASSERT_FALSE(form.EditInvoice->isHidden());
    // The record is written for the current row, so the stored lines are put on their first one
    // beforehand.
    form.TableDetail_org->First();
    ReceiptsFile receipts(dir.path());
    receipts.Open();
    form.WriteLineFeeds(receipts);
    // The same bytes as the purchase order case gives when the writer is called directly, so the
    // form passes on the right header, line, item and state of the invoice box.
    EXPECT_EQ(receipts_file(), "5" + SEP + "30" + SEP + "3" + SEP + "3" + SEP + "0" + SEP + "A1" + SEP + SEP +
                                   "4" + SEP + "20240305" + SEP + "9" + SEP + "PO77" + SEP + "1" + SEP +
                                   "R1" + SEP + "2" + SEP + "V1\r\n")
        << scripted.transcript();
    EXPECT_EQ(feed(1), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n");
    EXPECT_EQ(feed(2), "183" + SEP + "2" + SEP + "A1" + SEP + "L9\r\n");
}

// Being in head-office mode doesn't lift the rule for an empty code: the history table is there
// but must stay empty.
TEST_F(LineFeedsTest, HeadOfficeModeRecordsNothingForALineWithoutACode) {
    make_tables({"TERMHIST"});
    add_po_example();
    {
        auto lines = open("RECDET.DBF", "CODE");
        lines->Edit();
        lines->FieldByName("CODE").SetAsString("");
        lines->Post();
    }
    setup.SysHeadOffice = true;
    write();
    EXPECT_EQ(open("TERMHIST.DBF", "")->RecordCount(), 0);
    EXPECT_TRUE(log.empty()) << log_text();
}

// ---- the texts ----

TEST(LineFeedTexts, NumbersAndDates) {
    // The sum of 0.1 and 0.2 is slightly more than 0.3 as a double and must still come out as
    // "0.3"; negative zero must lose its sign.
    const std::pair<double, const char*> numbers[] = {{12.5, "12.5"},       {10, "10"},        {0, "0"},
                                                      {-0.0, "0"},          {2.25, "2.25"},    {-1, "-1"},
                                                      {1234567, "1234567"}, {0.1 + 0.2, "0.3"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(GeneralNumber(value), text) << value;
    // Month and day are padded to two digits, so March 5 gives 0305. A date value of 0 counts as
    // no date and gives an empty text, not a day far in the past.
    EXPECT_EQ(CompactDate(platform::encode_date(2024, 3, 5)), "20240305");
    EXPECT_EQ(CompactDate(0), "");
}

} // namespace
} // namespace receivedesk
