// Tests of the journal, screen and receipt-copy files: their names from the settings records
// and the open sale, slot 0's record and stream, the exclusive open against a helper process
// that holds the journal, and the wait for it on the fixed clock.
#include "register/core/journal_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/binary/record_image.h"
#include "platform/time/datetime.h"
#include "register/core/printer_slots.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using testsupport::read_whole_file;
using testsupport::write_text_file;

// The store record with entry `index` of a terminal-directory list set.
void journal_set_store_entry(testsupport::RegisterFixture& fx, shared::StoreTagField field, int index,
                             const std::string& text) {
    const std::string path = fx.own + "/storetag.dat";
    std::vector<std::uint8_t> bytes(reg::kRegStoreTagBytes, 0);
    const std::string old = platform::fs::file_exists(path) ? read_whole_file(path) : std::string();
    std::copy(old.begin(), old.begin() + std::min(old.size(), bytes.size()), bytes.begin());
    platform::write_text(bytes, shared::storetag_field(field), text, static_cast<std::size_t>(index));
    testsupport::write_binary_file(path, bytes);
}

// A helper process holding a file in a share mode.
class journal_Holder {
public:
    journal_Holder(const std::string& path, const char* mode) {
        child_.start(testsupport::helper_path("JOURNAL_HOLDER"), {path, mode});
        first_ = child_.read_line().value_or("(no answer)");
    }
    const std::string& first() const { return first_; }
    void close() {
        child_.write_line("close");
        closed_ = child_.read_line().value_or("") == "closed";
    }
    bool closed() const { return closed_; }

private:
    testsupport::ChildProcess child_;
    std::string first_;
    bool closed_ = false;
};

class journal_FilesTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        for (int n = 0; n < 16; ++n)
            journal_set_store_entry(fx, shared::StoreTagField::TerminalDirs, n,
                                    fx.root + "/T" + std::to_string(n));
        for (int n = 0; n < 17; ++n)
            journal_set_store_entry(fx, shared::StoreTagField::TerminalDirsMore, n,
                                    fx.root + "/M" + std::to_string(n));
    }
    void use(int offline, int terminal) {
        fx.set_store_number(shared::StoreTagField::support_network_offline, offline);
        fx.set_terminal_number(shared::TermTagField::terminal_num, terminal);
        context.LoadSettingsRecords();
    }
    ~journal_FilesTest() override {
        for (int kind = 0; kind < 3; ++kind)
            reg::CloseJournalFile(context, kind);
    }
};

struct journal_NameCase {
    const char* name;
    int offline;
    int terminal;
    std::string expected; // relative to the fixture's root, or a bare name
};

void PrintTo(const journal_NameCase& c, std::ostream* os) {
    *os << c.name;
}

class journal_NameTest : public journal_FilesTest, public testing::WithParamInterface<journal_NameCase> {};

TEST_P(journal_NameTest, JournalLiesInTheTerminalsDirectoryUnlessOffline) {
    const journal_NameCase& c = GetParam();
    use(c.offline, c.terminal);
    const std::string expected =
        c.expected.find('/') == 0 ? fx.root + c.expected + "\\JOURNAL.DAT" : c.expected;
    if (c.terminal == 40 && c.offline == 0) { // no directory entry: no journal, nothing opened
        EXPECT_EQ(reg::OpenJournalFile(context, reg::kJournalFile), 0);
        EXPECT_EQ(context.JournalStream, nullptr);
    }
    EXPECT_EQ(reg::JournalFileName(context, reg::kJournalFile), expected);
}

INSTANTIATE_TEST_SUITE_P(Journal, journal_NameTest,
                         testing::Values(journal_NameCase{"Terminal3", 0, 3, "/T3"},
                                         journal_NameCase{"Terminal0", 0, 0, "/T0"},
                                         journal_NameCase{"Terminal15", 0, 15, "/T15"},
                                         journal_NameCase{"Terminal16", 0, 16, "/M0"},
                                         journal_NameCase{"Terminal20", 0, 20, "/M4"},
                                         journal_NameCase{"Terminal32", 0, 32, "/M16"},
                                         journal_NameCase{"TerminalWithoutDirectory", 0, 40, ""},
                                         journal_NameCase{"Offline1", 1, 3, "JOURNAL.TMP"},
                                         journal_NameCase{"Offline3", 3, 20, "JOURNAL.TMP"}),
                         [](const testing::TestParamInfo<journal_NameCase>& info) {
                             return info.param.name;
                         });

TEST_F(journal_FilesTest, ScreenAndReceiptCopyNames) {
    EXPECT_EQ(reg::JournalFileName(context, reg::kScreenFile), "SCREEN.PRN");
    EXPECT_EQ(reg::JournalFileName(context, 3), "");
    context.Transaction = std::make_unique<shared::TransactionBuffer>(20);
    context.Transaction->header().set_text("posnum", "123");
    context.Transaction->header().set_date("date", platform::encode_date(2024, 3, 5));
    EXPECT_EQ(reg::JournalFileName(context, reg::kReceiptCopyFile), "T-123-20240305.TXT");
    // The POS number exactly as the header holds it, blanks included.
    context.Transaction->header().set_text("posnum", " 45");
    context.Transaction->header().set_date("date", platform::encode_date(2031, 11, 28));
    EXPECT_EQ(reg::JournalFileName(context, reg::kReceiptCopyFile), "T- 45-20311128.TXT");
}

TEST_F(journal_FilesTest, OpenAppendsAndMakesTheFileSlotZeroWithItsPageSettings) {
    use(0, 3);
    testsupport::make_dirs(fx.root + "/T3");
    const std::string journal = fx.root + "/T3/JOURNAL.DAT";
    write_text_file(journal, "sale 1\r\n");
    ASSERT_EQ(reg::OpenJournalFile(context, reg::kJournalFile), 1);
    ASSERT_NE(context.JournalStream, nullptr);
    EXPECT_TRUE(::fcntl(::fileno(context.JournalStream), F_GETFD) & FD_CLOEXEC);
    reg::PrinterSlotTable& table = *context.PrinterSlots;
    EXPECT_EQ(table.SlotStream(0), context.JournalStream);
    const auto record = table.Record(0);
    EXPECT_EQ(table.Device(0), fx.root + "/T3\\JOURNAL.DAT");
    EXPECT_EQ(platform::read_int(record, reg::printer_field("lines_per_page")), 66);
    EXPECT_EQ(platform::read_int(record, reg::printer_field("chars_per_line")), 80);
    EXPECT_EQ(platform::read_int(record, reg::printer_field("text_lines_per_page")), 60);
    EXPECT_EQ(platform::read_int(record, reg::printer_field("page_breaks")), 0);
    std::fputs("sale 2\r\n", table.SlotStream(0));

    EXPECT_EQ(reg::CloseJournalFile(context, reg::kJournalFile), 0);
    EXPECT_EQ(context.JournalStream, nullptr);
    EXPECT_EQ(table.SlotStream(0), nullptr);
    EXPECT_EQ(read_whole_file(journal), "sale 1\r\nsale 2\r\n");
    EXPECT_EQ(reg::CloseJournalFile(context, reg::kJournalFile), 0);
    EXPECT_EQ(reg::CloseJournalFile(context, 7), 0);
}

TEST_F(journal_FilesTest, KindsKeepTheirOwnStreamsInTheWorkingDirectory) {
    use(1, 3);
    ASSERT_EQ(reg::OpenJournalFile(context, reg::kJournalFile), 1);
    ASSERT_EQ(reg::OpenJournalFile(context, reg::kScreenFile), 1);
    EXPECT_NE(context.JournalStream, context.ScreenStream);
    EXPECT_EQ(context.PrinterSlots->SlotStream(0), context.ScreenStream);
    std::fputs("screen", context.ScreenStream);
    std::fputs("journal", context.JournalStream);
    reg::CloseJournalFile(context, reg::kScreenFile);
    EXPECT_EQ(context.PrinterSlots->SlotStream(0), nullptr);
    EXPECT_NE(context.JournalStream, nullptr);
    reg::CloseJournalFile(context, reg::kJournalFile);
    EXPECT_EQ(read_whole_file(fx.term + "/SCREEN.PRN"), "screen");
    EXPECT_EQ(read_whole_file(fx.term + "/JOURNAL.TMP"), "journal");
    EXPECT_EQ(reg::OpenJournalFile(context, 3), 0);
}

TEST_F(journal_FilesTest, OpenJournalExcludesOtherProgramsUntilClosed) {
    use(1, 0);
    ASSERT_EQ(reg::OpenJournalFile(context, reg::kJournalFile), 1);
    const std::string journal = fx.term + "/JOURNAL.TMP";
    {
        journal_Holder viewer(journal, "shared");
        EXPECT_EQ(viewer.first(), "refused");
    }
    reg::CloseJournalFile(context, reg::kJournalFile);
    journal_Holder viewer(journal, "shared");
    EXPECT_EQ(viewer.first(), "held");
}

TEST_F(journal_FilesTest, HeldJournalIsOpenedOnceTheHolderLetsGo) {
    use(1, 0);
    journal_Holder holder(fx.term + "/JOURNAL.TMP", "exclusive");
    ASSERT_EQ(holder.first(), "held");
    const std::int64_t start = fx.clock.ticks_ms();
    const int result = reg::OpenJournalFile(context, reg::kJournalFile, [&](int ms) {
        fx.clock.sleep_ms(ms);
        if (fx.clock.ticks_ms() - start >= 5000 && !holder.closed()) holder.close();
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(holder.closed());
    EXPECT_EQ(fx.clock.ticks_ms() - start, 5000);
    EXPECT_NE(context.JournalStream, nullptr);
}

TEST_F(journal_FilesTest, JournalHeldForeverGivesZeroAfterTenSecondsOfTheClock) {
    use(1, 0);
    journal_Holder holder(fx.term + "/JOURNAL.TMP", "exclusive");
    ASSERT_EQ(holder.first(), "held");
    const std::int64_t start = fx.clock.ticks_ms();
    const int sleeps = fx.clock.sleeps();
    EXPECT_EQ(reg::OpenJournalFile(context, reg::kJournalFile), 0);
    EXPECT_EQ(fx.clock.ticks_ms() - start, 10000);
    EXPECT_EQ(fx.clock.sleeps() - sleeps, 100); // it pauses 100 ms between tries
    EXPECT_EQ(context.JournalStream, nullptr);
    EXPECT_EQ(context.PrinterSlots->SlotStream(0), nullptr);
}

TEST_F(journal_FilesTest, MissingTerminalDirectoryGivesZero) {
    use(0, 5); // T5 is never made
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_EQ(reg::OpenJournalFile(context, reg::kJournalFile), 0);
    EXPECT_EQ(fx.clock.ticks_ms() - start, 10000);
    EXPECT_FALSE(platform::fs::file_exists(fx.root + "/T5/JOURNAL.DAT"));
}

} // namespace
