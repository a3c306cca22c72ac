// Quick add over real item and department files, the store's shared item table and real
// terminal feeds in a temporary directory: the prompts and their refusals, the line added,
// the item created in the store and the local file, the POS.PLU line, the relay's bytes, the
// refusals that write nothing, and the relay beside four back-office writer processes.
#include "register/sale/quick_add.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "item_input_fixture.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/keyboard_record.h"
#include "register/core/sale_lookups.h"
#include "register/tables/table_classes.h"
#include "shared/feed/feed_files.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;

// Drives reg::QuickAddItem and reg::RelayItemToTerminals over real files and checks the prompts,
// the sale, the tables and the bytes of the feeds. The fixture writes a keyboard file and two
// departments; creating_store then adds a shared PLU table and three terminal folders for the
// tests that create items. Prompts are answered in order from a scripted queue, so the answers
// have to be queued before the call. A quick add first puts the line into the sale and then, where
// creation is allowed, writes the item to the store table, the local file and the feeds of the
// other terminals. The separator held here divides the fields of the feed and POS.PLU lines.
const std::string qa_S = "\xBA";
constexpr int qa_DeptKey = 0x170; // the key code of department key 1 (department 10)

class qa_Test : public input_Test {
protected:
    void SetUp() override {
        // The base fixture comes first because the departments, the keyboard file and the settings
        // below are written into what it prepares.
        input_Test::SetUp();
        add_department("10", 0);
        add_department("20", 0);
        write_keyboard(0, 0);
        store(StoreTagField::allow_skus, 1);
        // Proves that the keyboard file was written and read back; otherwise the tests that end a
        // price with the department key would fail for a reason that is hard to see.
        ASSERT_EQ(context.KeyboardLayout.DepartmentKey(1), qa_DeptKey);
    }

    // The keyboard file, read with the settings: department key 1 rings department "10" with
    // custom job `department_job`; preset item key 34 has the job `item_job`.
    void write_keyboard(int department_job, int item_job) {
        reg::KeyboardRecord keys;
        // Two characters of the department code share one 16-bit field, the first in the low byte:
        // '1' is 0x31 and '0' is 0x30, which gives 0x3031 for "10".
        keys.SetU16At(reg::KeyboardRecord::DepartmentCodePos(1), '1' | ('0' << 8));
        keys.SetU16At(reg::KeyboardRecord::DepartmentKeyPos(1), qa_DeptKey);
        keys.SetU16At(reg::KeyboardRecord::DepartmentJobPos(1), static_cast<std::uint16_t>(department_job));
        keys.SetU16At(reg::KeyboardRecord::PresetItemJobPos(reg::kQuickAddEntryJobItemKey),
                      static_cast<std::uint16_t>(item_job));
        // Only the leading kKeyboardFileBytes bytes of the record are written, which is the size
        // of the file on disk.
        const auto bytes = keys.bytes().first(reg::kKeyboardFileBytes);
        fx.write_file(fx.term, reg::kKeyboardFileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        context.LoadSettingsRecords();
    }
    // How many custom jobs were started (each logs its start).
    int jobs_started() const {
        // The log is counted from its beginning, so the result is a running total for the whole
        // test and not the jobs of the last call.
        int count = 0;
        for (const std::string& line : log_lines())
            if (line == "MenuPtr s") ++count;
        return count;
    }

    // A store with terminals 1 to 3 (each with its UPDATES folder), this register terminal 2,
    // that creates items at once.
    void creating_store(bool offline = true) {
        fx.make_table("PLU", fx.sharedData);
        for (int n = 1; n <= 3; ++n) {
            // Folder n is also the index of the TerminalDirs entry, so terminal_dir(n) and
            // feed_text(n) speak of the same terminal.
            const std::string folder = terminal_dir(n);
            std::filesystem::create_directories(folder + "/UPDATES");
            fx.set_store_text(StoreTagField::TerminalDirs, folder, static_cast<std::size_t>(n));
        }
        // Creation needs both this flag and a location other than 0; with location 0 the line is
        // still sold but no item is made.
        fx.set_store_number(StoreTagField::plu_create, 1);
        fx.set_store_number(StoreTagField::location, 1);
        fx.set_store_number(StoreTagField::support_network_offline, offline ? 1 : 0);
        // The register's own number decides which feed the relay leaves out, here that of folder
        // T2.
        fx.set_terminal_number(TermTagField::terminal_num, 2);
        // The values set through fx above are taken into the context by this load, so it has to
        // come last.
        context.LoadSettingsRecords();
    }
    std::string terminal_dir(int n) const { return fx.root + "/T" + std::to_string(n); }
    std::string feed_text(int n) const {
        const std::string path = shared::FeedFiles(terminal_dir(n), "PLU").feed;
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string("<none>");
    }
    std::string pos_plu() const {
        const std::string path = fx.term + "/POS.PLU";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string("<none>");
    }
    bool store_has(const std::string& code) {
        // A new table object is used for each question, so the answer does not depend on a cursor
        // or record that the register left behind.
        reg::TTableNetPlu table(fx.settings);
        return table.FindKey(code);
    }
    int lines() const { return context.Transaction->line_count(); }
    std::string line_text(int i, const char* field) const {
        // Trimmed so that padding in the stored field does not matter to the comparisons.
        return platform::trim(std::as_const(*context.Transaction).line(i).text(field));
    }
    std::vector<std::string> error_boxes() const {
        std::vector<std::string> texts;
        // Errors and warnings are gathered in the order they were shown; confirmations are left
        // out, so a scripted question does not count as a failure.
        for (const auto& call : fx.ui.calls())
            if (call.kind == CallKind::Error || call.kind == CallKind::Warning) texts.push_back(call.text);
        return texts;
    }
    static std::string relay_line(const std::string& code, const std::string& desc, const std::string& dept,
                                  const std::string& cents) {
        // The code stands twice, once bare and once after the digit 2. With "W100", "WIDGET", "10"
        // and "150" the fields after the code are "2W100", "3WIDGET", "410" and "5150": a field
        // digit followed directly by its value.
        return "183" + qa_S + "1" + qa_S + code + qa_S + "2" + code + qa_S + "3" + desc + qa_S + "4" + dept + qa_S +
               "5" + cents + qa_S + "\r\n";
    }
};

// ---- Prompts and refusals ----

TEST_F(qa_Test, RefusedUnlessSkusOrItemCreationAreAllowed) {
    store(StoreTagField::allow_skus, 0);
    EXPECT_EQ(reg::QuickAddItem(context, "", false), -1);
    // Both refusals answer -1, so the number of prompts is what tells them apart: none while
    // neither setting is on, one as soon as item creation alone is allowed.
    EXPECT_TRUE(features->prompts.empty());
    store(StoreTagField::plu_create, 1);
    answer(27);
    EXPECT_EQ(reg::QuickAddItem(context, "", false), -1);
    ASSERT_EQ(features->prompts.size(), 1u); // the code prompt was reached
    EXPECT_EQ(features->prompts[0].maxLength, 16);
}

TEST_F(qa_Test, CodeOfSeventeenCharactersIsRefusedBeforeThePrice) {
    // The code is one character over the limit of 16 and is given by the caller, so the code
    // prompt and its length limit play no part.
    EXPECT_EQ(reg::QuickAddItem(context, "12345678901234567", false), -1);
    EXPECT_TRUE(features->prompts.empty());
    // Typed at the prompt, with the keyboard's extra exit key offered.
    context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionKeyExtendedPos(reg::kQuickAddCodeExitKeyEntry),
                                    0x1234);
    // The scripted answer is not cut to the prompt's length, so the refusal has to come from the
    // check that follows the prompt.
    answer(13, "12345678901234567");
    EXPECT_EQ(reg::QuickAddItem(context, "", false), -1);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].exitKeys, (std::vector<int>{0x1234}));
    EXPECT_EQ(lines(), 0);
}

TEST_F(qa_Test, PriceEndedByADepartmentKeyAddsTheLineWithAnEmptyDescription) {
    // Ending the price with the department key supplies department 10 as well, so neither the
    // department nor the description is asked for.
    answer(qa_DeptKey, "150"); // cents: 1.50
    EXPECT_EQ(reg::QuickAddItem(context, "NEWCODE", false), 1);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].maxLength, 12);
    EXPECT_EQ(features->prompts[0].exitKeys, (std::vector<int>{qa_DeptKey}));
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(line_text(0, "code"), "NEWCODE");
    EXPECT_EQ(line_text(0, "dept"), "10");
    EXPECT_EQ(line_text(0, "desc"), "");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(0).real("amount"), 1.50);
}

TEST_F(qa_Test, PriceOfZeroAlwaysAsksDepartmentAndDescription) {
    fx.set_terminal_number(TermTagField::dflt_dept, 20);
    context.LoadSettingsRecords();
    // The same key that skips the other prompts for 1.50 does not skip them for a price of 0, so
    // two more answers are needed.
    answer(qa_DeptKey, "0");
    answer(13, "20");
    answer(13, "FREE THING");
    EXPECT_EQ(reg::QuickAddItem(context, "ZERO", false), 1);
    ASSERT_EQ(features->prompts.size(), 3u);
    EXPECT_EQ(features->prompts[1].text, "20"); // the terminal's default department
    EXPECT_EQ(features->prompts[1].maxLength, 3);
    EXPECT_EQ(features->prompts[2].prompt, "Description");
    EXPECT_EQ(features->prompts[2].text, "DEPT 20");
    EXPECT_EQ(features->prompts[2].maxLength, 30);
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(line_text(0, "dept"), "20");
    EXPECT_EQ(line_text(0, "desc"), "FREE THING");
}

TEST_F(qa_Test, UnknownDepartmentBeepsAndAsksAgain) {
    answer(13, "2.50");
    answer(13, "99");
    answer(13, "10");
    answer(13, "GADGET");
    EXPECT_EQ(reg::QuickAddItem(context, "GAD", false), 1);
    // Four prompts are the price, department 99, department 10 and the description.
    ASSERT_EQ(features->prompts.size(), 4u);
    EXPECT_EQ(features->prompts[2].text, ""); // asked again with an empty field
    EXPECT_EQ(beeps(), 2u); // one beep: its two tones
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(line_text(0, "dept"), "10");
    EXPECT_EQ(line_text(0, "desc"), "GADGET");
}

struct qa_EscapeCase {
    const char* name;
    int answered; // prompts answered before Escape (code, price, department, description)
};
void PrintTo(const qa_EscapeCase& c, std::ostream* out) {
    *out << c.name;
}
class qa_EscapeTest : public qa_Test, public testing::WithParamInterface<qa_EscapeCase> {};

TEST_P(qa_EscapeTest, EscapeAtAnyPromptAddsNothing) {
    // The texts are in the order of the prompts; answering the first n of them and then pressing
    // Escape stops at prompt n + 1. For Department, the code and the price are answered and three
    // prompts are seen.
    const std::vector<std::string> texts = {"ESC1", "250", "10", "DESC"};
    for (int i = 0; i < GetParam().answered; ++i)
        answer(13, texts[static_cast<std::size_t>(i)]);
    answer(27);
    EXPECT_EQ(reg::QuickAddItem(context, "", false), -1);
    EXPECT_EQ(features->prompts.size(), static_cast<std::size_t>(GetParam().answered + 1));
    EXPECT_EQ(lines(), 0);
}

INSTANTIATE_TEST_SUITE_P(Prompts, qa_EscapeTest,
                         testing::Values(qa_EscapeCase{"Code", 0}, qa_EscapeCase{"Price", 1},
                                         qa_EscapeCase{"Department", 2}, qa_EscapeCase{"Description", 3}),
                         [](const testing::TestParamInfo<qa_EscapeCase>& info) { return info.param.name; });

TEST_F(qa_Test, TheDepartmentKeysJobAndWithTheEntryFlagItemKey34sJobRunAtTheEnd) {
    fx.make_table("KEYDATA"); // the jobs are not on file: each starts and ends at once
    // Job 5 belongs to the department key and job 7 to the preset item key, so a call with the
    // entry flag starts two jobs and raises the total from 1 to 3.
    write_keyboard(5, 7);
    answer(qa_DeptKey, "100");
    EXPECT_EQ(reg::QuickAddItem(context, "JOB1", false), 1);
    EXPECT_EQ(jobs_started(), 1); // the department key's job
    answer(qa_DeptKey, "100");
    EXPECT_EQ(reg::QuickAddItem(context, "JOB2", true), 1);
    EXPECT_EQ(jobs_started(), 3); // and item key 34's
    // With job 0 on the department key nothing is started there, and job 7 stays quiet because the
    // entry flag is false.
    write_keyboard(0, 7);
    answer(qa_DeptKey, "100");
    EXPECT_EQ(reg::QuickAddItem(context, "JOB3", false), 1);
    EXPECT_EQ(jobs_started(), 3);
    answer(27);
    EXPECT_EQ(reg::QuickAddItem(context, "JOB4", true), -1);
    EXPECT_EQ(jobs_started(), 3) << "a cancelled quick add runs no job";
}

// ---- Creating the item ----

TEST_F(qa_Test, CreatedItemReachesTheStoreTheLocalFilePosPluAndTheOtherTerminals) {
    creating_store();
    answer(13, "1.50");
    answer(13, "10");
    answer(13, "WIDGET");
    EXPECT_EQ(reg::QuickAddItem(context, "W100", false), 1);
    ASSERT_EQ(lines(), 1);
    EXPECT_TRUE(store_has("W100"));
    // SeekLocalItem answers 1 for an item found in the register's own file and -1 for one that is
    // not there.
    EXPECT_EQ(reg::SeekLocalItem(context, "W100"), 1);
    // This line differs from the relay's: the price keeps its decimal point, so field 5 reads
    // "51.50" and not "5150", and the line ends with a line feed alone.
    EXPECT_EQ(pos_plu(), "183" + qa_S + "2" + qa_S + "W100" + qa_S + "11" + qa_S + "2W100" + qa_S + "3WIDGET" +
                             qa_S + "410" + qa_S + "51.50\n");
    const std::string line = relay_line("W100", "WIDGET", "10", "150");
    EXPECT_EQ(feed_text(1), line);
    EXPECT_EQ(feed_text(3), line);
    EXPECT_EQ(feed_text(2), "<none>"); // this terminal's own feed
    EXPECT_TRUE(error_boxes().empty()) << fx.ui.transcript();
}

TEST_F(qa_Test, WithoutOfflineSupportNoPosPluLineIsWritten) {
    creating_store(false);
    answer(qa_DeptKey, "199");
    EXPECT_EQ(reg::QuickAddItem(context, "K1", false), 1);
    EXPECT_EQ(pos_plu(), "<none>");
    // The relay does not depend on offline support. The department key skipped the description, so
    // field 3 is sent with its digit only.
    EXPECT_EQ(feed_text(1), relay_line("K1", "", "10", "199"));
}

TEST_F(qa_Test, ItemCreationOnlyAtTheStoreLocation) {
    creating_store();
    store(StoreTagField::location, 0);
    answer(qa_DeptKey, "500");
    // The answer is 1 although no item was created, because the sale line itself was added.
    EXPECT_EQ(reg::QuickAddItem(context, "NOLOC", false), 1);
    EXPECT_EQ(lines(), 1);
    EXPECT_FALSE(store_has("NOLOC"));
    EXPECT_EQ(reg::SeekLocalItem(context, "NOLOC"), -1);
    EXPECT_EQ(feed_text(1), "<none>");
}

TEST_F(qa_Test, AnsweringNoToTheCreateQuestionKeepsTheLine) {
    creating_store();
    store(StoreTagField::plu_create_prompt, 1);
    answer(qa_DeptKey, "500");
    // Scripts the answer to the confirmation, which must be in place before the call that asks it.
    fx.ui.expect(ModalResult::No);
    EXPECT_EQ(reg::QuickAddItem(context, "ASKED", false), 1);
    ASSERT_EQ(fx.ui.calls_of(CallKind::Confirmation).size(), 1u);
    EXPECT_EQ(lines(), 1);
    EXPECT_FALSE(store_has("ASKED"));
    EXPECT_EQ(feed_text(1), "<none>");
    EXPECT_EQ(pos_plu(), "<none>");
}

TEST_F(qa_Test, StoreTableThatRefusesTheAppendLeavesTheLineAndTouchesNothingElse) {
    struct Case {
        const char* name;
        bool tableExists; // with the item on file already; otherwise no table at all
        const char* lead;
    };
    const Case cases[] = {{"NoTable", false, ""}, {"AlreadyOnFile", true, "Already Exists in QVM\r"}};
    // The sale is not emptied between the passes, so the newest line is read at lines() - 1. The
    // table is made again by creating_store, which the second pass needs after the first has
    // removed it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        creating_store();
        if (c.tableExists) {
            reg::TTableNetPlu plu(fx.settings);
            plu.Open();
            plu.Append();
            // Puts the same code on file beforehand, so the append made by the quick add meets an
            // existing item.
            plu.FieldByName("code").SetAsString("DUP");
            plu.Post();
            plu.Close();
        } else {
            for (const auto& entry : std::filesystem::directory_iterator(fx.sharedData))
                if (platform::upper_text(entry.path().stem().string()) == "PLU") std::filesystem::remove(entry.path());
        }
        // Forgets the calls of the pass before, so the count of one box below belongs to this
        // pass.
        fx.ui.clear();
        answer(qa_DeptKey, "250");
        // Here -1 does not mean that nothing was added: the line is in the sale and only the
        // creation failed. The store table is tried before the other files, which is why they stay
        // untouched.
        EXPECT_EQ(reg::QuickAddItem(context, "DUP", false), -1);
        EXPECT_EQ(line_text(lines() - 1, "code"), "DUP"); // the line stays in the sale
        const std::vector<std::string> boxes = error_boxes();
        ASSERT_EQ(boxes.size(), 1u) << fx.ui.transcript();
        EXPECT_NE(boxes[0].find("Unable to create in QVM: DUP"), std::string::npos);
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the text begins with the lead.
        EXPECT_EQ(boxes[0].rfind(c.lead, 0), 0u) << boxes[0];
        EXPECT_EQ(reg::SeekLocalItem(context, "DUP"), -1);
        EXPECT_EQ(feed_text(1), "<none>");
        EXPECT_EQ(feed_text(3), "<none>");
        EXPECT_EQ(pos_plu(), "<none>");
    }
}

TEST_F(qa_Test, DescriptionHoldingTheSeparatorIsRefusedBeforeAnythingIsWritten) {
    creating_store();
    answer(13, "3.00");
    answer(13, "10");
    // The typed sign is the UTF-8 pair C2 BA, while the feed uses the single byte BA. Written into
    // a line, it would end the description early and shift the fields after it.
    answer(13, "ONE \xC2\xBA TWO"); // º typed
    EXPECT_EQ(reg::QuickAddItem(context, "SEP", false), -1);
    const std::vector<std::string> boxes = error_boxes();
    ASSERT_EQ(boxes.size(), 1u) << fx.ui.transcript();
    // The message begins with the name of the field that was refused.
    EXPECT_EQ(boxes[0].rfind("desc", 0), 0u) << boxes[0];
    EXPECT_FALSE(store_has("SEP"));
    EXPECT_EQ(feed_text(1), "<none>");
    EXPECT_EQ(feed_text(3), "<none>");
    EXPECT_EQ(pos_plu(), "<none>");
}

// ---- The relay ----

TEST_F(qa_Test, RelayWritesTheOtherTerminalsOnlyWithThePriceInCents) {
    creating_store();
    struct Case {
        double price;
        const char* cents;
    };
    // The price times 100 is written without needless decimals: 1.5 gives "150", but 0.125 gives
    // "12.5" because the half cent is kept. The minus sign is kept too.
    const Case cases[] = {{1.5, "150"}, {19.99, "1999"}, {0.125, "12.5"}, {-2.0, "-200"}};
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(reg::RelayPriceCents(c.price), c.cents);
        // The answer counts the feeds written, two of three since the register's own is left out.
        // The department 10.9 is sent as 10. The two codes differ to show which goes where, which
        // relay_line cannot express.
        EXPECT_EQ(reg::RelayItemToTerminals(context, {"C1", "P1", "DESC", 10.9, c.price}), 2);
        // Grows with each case because the relay appends; a feed that was overwritten would hold
        // only the last line.
        expected += "183" + qa_S + "1" + qa_S + "C1" + qa_S + "2P1" + qa_S + "3DESC" + qa_S + "410" + qa_S + "5" +
                    c.cents + qa_S + "\r\n";
    }
    EXPECT_EQ(feed_text(1), expected);
    EXPECT_EQ(feed_text(3), expected);
    EXPECT_EQ(feed_text(2), "<none>");
}

TEST_F(qa_Test, RelayGoesOnPastAFeedThatCannotBeWritten) {
    creating_store();
    // This folder is never created, so the write for terminal 1 has to fail while terminal 3 stays
    // reachable.
    fx.set_store_text(StoreTagField::TerminalDirs, fx.root + "/GONE", 1);
    context.LoadSettingsRecords();
    // One feed written gives 1, and the failed one shows a single error box instead of ending the
    // loop.
    EXPECT_EQ(reg::RelayItemToTerminals(context, {"C2", "C2", "X", 1, 1.0}), 1);
    EXPECT_EQ(error_boxes().size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(feed_text(3), relay_line("C2", "X", "1", "100"));
}

TEST_F(qa_Test, RelayBesideFourBackOfficeWritersKeepsEveryLineWholeAndOnce) {
    creating_store();
    // The relay waits for the feed lock as the register's interface does: through its pump,
    // here pausing in real time, since the fixture's clock does not.
    fx.ui.set_pump([](int max_ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, max_ms))); });
    constexpr int kWriterLines = 150;
    constexpr int kRelays = 40;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> writers;
    for (int w = 0; w < 4; ++w) {
        writers.push_back(std::make_unique<testsupport::ChildProcess>());
        // The writer processes append to the feeds of terminals 1 and 3, the same two files that
        // the relay of terminal 2 writes.
        writers.back()->start(testsupport::helper_path("FEED_LINE_WRITER"),
                              {std::to_string(w), std::to_string(kWriterLines), terminal_dir(1), terminal_dir(3)});
    }
    // Waits until all four processes report that they run, so that the relays do not finish before
    // the writers begin.
    for (auto& writer : writers)
        ASSERT_EQ(writer->read_line(), "STARTED");
    for (int r = 0; r < kRelays; ++r)
        ASSERT_EQ(reg::RelayItemToTerminals(context, {"R" + std::to_string(r), "R", "RELAYED", 5, 2.5}), 2);
    for (auto& writer : writers) {
        // The writers must be done before the feeds are read, and a generous wait keeps a slow
        // machine from failing the test.
        EXPECT_EQ(writer->read_line(60000), "DONE");
        EXPECT_EQ(writer->wait(), 0);
    }
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        std::map<std::string, int> seen;
        const std::string text = feed_text(n);
        std::size_t start = 0;
        // Cuts the feed at its CR LF pairs and counts equal lines. A line written twice gets the
        // count 2, and bytes after the last pair stop the test.
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string::npos) << "a line without its end";
            ++seen[text.substr(start, end - start)];
            start = end + 2;
        }
        std::map<std::string, int> expected;
        // Each feed should hold 4 x 150 lines of the writers and 40 of the relay, 640 different
        // lines with a count of 1.
        for (int w = 0; w < 4; ++w)
            for (int i = 0; i < kWriterLines; ++i)
                expected["183" + qa_S + "1" + qa_S + "BO" + std::to_string(w) + qa_S + "3" + std::to_string(i)] = 1;
        for (int r = 0; r < kRelays; ++r)
            expected["183" + qa_S + "1" + qa_S + "R" + std::to_string(r) + qa_S + "2R" + qa_S + "3RELAYED" + qa_S +
                     "45" + qa_S + "5250" + qa_S] = 1;
        // Checked apart from the comparison below so that a failure shows how many distinct lines
        // there were.
        EXPECT_EQ(seen.size(), expected.size());
        EXPECT_TRUE(seen == expected) << "a line torn, lost or doubled";
    }
    EXPECT_TRUE(error_boxes().empty()) << fx.ui.transcript();
}

} // namespace
