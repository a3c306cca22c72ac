// Tests of the journal sign lines (the electronic journal as JOURNAL.TMP of the working
// directory), lines on the primary printer and the appends to journal.dat.
#include "register/print/journal_lines.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "print_fixture.h"
#include "shared/settings/storetag_layout.h"

namespace {

class print_JournalTest : public print_SlotTest {
protected:
    void SetUp() override {
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        fx.set_store_number(shared::StoreTagField::support_network_offline, 1);
        context.LoadSettingsRecords();
        // The clock is fixed because the expected sign lines contain the date and time to the
        // second.
        fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(13, 5, 9));
        context.Cashier = 7;
        context.CashierName = "ANNA";
    }
    std::string journal_dat() { return testsupport::read_whole_file(fx.term + "/journal.dat"); }
    bool journal_dat_exists() { return platform::fs::file_exists(fx.term + "/journal.dat"); }
};

TEST_F(print_JournalTest, CashierChangeWritesNothingWithoutTheElectronicJournal) {
    reg::JournalSignLine(context, true);
    reg::JournalSignLine(context, false);
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/JOURNAL.TMP"));
}

// True writes the LOGOUT line and false the LOGIN line. The second call adds to the file, so both
// are read back in the order of the calls.
TEST_F(print_JournalTest, CashierChangeWritesTheSignOutAndSignInLines) {
    terminal(shared::TermTagField::electronic_journal, 1);
    open_slot(2);
    reg::JournalSignLine(context, true);
    reg::JournalSignLine(context, false);
    EXPECT_EQ(testsupport::read_whole_file(fx.term + "/JOURNAL.TMP"),
              "\r\nLOGOUT: Jan 05/2024 13:05:09 User ID: 7 ( ANNA )\r\n\r\n"
              "\r\nLOGIN: Jan 05/2024 13:05:09 User ID: 7 ( ANNA )\r\n\r\n");
    // The receipt printer stays the current slot.
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    // The journal borrows the current printer while it writes; afterwards the slot's own stream
    // must be back and the journal's closed, or later receipt lines would go astray.
    EXPECT_EQ(context.CurrentPrinterStream, context.PrinterSlots->SlotStream(2));
    EXPECT_EQ(context.JournalStream, nullptr);
}

TEST_F(print_JournalTest, LinesOnThePrimaryEndWithCrLfAndTheCode) {
    open_slot(2);
    reg::PrintLinesOnPrimary(context, {"BATCH 12", "TOTAL 5.00"});
    EXPECT_EQ(slot_file("p2.prn"), "BATCH 12\r\n<8>TOTAL 5.00\r\n<8>");
}

TEST_F(print_JournalTest, AppendsToJournalDat) {
    // An empty file, a missing file and an empty list must not even create journal.dat, which is
    // why its existence is checked and not its content.
    testsupport::write_text_file(fx.term + "/empty.txt", "");
    reg::AppendFileToJournal(context, "empty.txt");
    reg::AppendFileToJournal(context, "missing.txt");
    reg::AppendLinesToJournal(context, {});
    EXPECT_FALSE(journal_dat_exists());

    reg::AppendLineToJournal(context, "FIRST");
    EXPECT_EQ(journal_dat(), "FIRST\r\n");
    reg::AppendLinesToJournal(context, {"A", "", "B"});
    // The three lines end in LF, in CR LF and in nothing; all arrive with CR LF. The empty string
    // in the list before them becomes a blank line.
    testsupport::write_text_file(fx.term + "/export.txt", "L1\nL2\r\nL3");
    reg::AppendFileToJournal(context, "export.txt");
    EXPECT_EQ(journal_dat(), "FIRST\r\nA\r\n\r\nB\r\nL1\r\nL2\r\nL3\r\n");

    // An empty file leaves the journal as it was.
    reg::AppendFileToJournal(context, "empty.txt");
    EXPECT_EQ(journal_dat(), "FIRST\r\nA\r\n\r\nB\r\nL1\r\nL2\r\nL3\r\n");
}

} // namespace
