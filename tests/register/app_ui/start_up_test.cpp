// The register's start-up: the staged start-up's phases and what each leaves behind (held
// sales, transaction types, tenders, detail lines, side tables, the open-sale mirror), the
// required files that stop it, the guarded steps, the start-up message's handler and the
// main form's message map.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/fs/share_lock.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/window_messages.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/record_file.h"
#include "register/devices/serial_obj.h"
#include "register/devices/softpay_terminal.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "start_up_store.h"
#include "temp_dir.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Runs TForm1's start-up over a prepared temporary store, with the form's outside calls replaced
// by hooks that record or answer. A test writes its settings and data files, calls construct(),
// adds any hook of its own to the new form, and then starts up in one of three ways: begin_stuff()
// for the bare answer, Timer1Timer() for what follows that answer (close or prompt), or the posted
// start-up message. Results are read back from the diagnostic log, the recorded UI calls, the
// counters and the shared context. Box answers are queued before the start, because the boxes are
// asked for while it runs.
class StartUpTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { testsupport::prepare_start_up_store(fx, context); }
    // InfoLine is released first so that nothing held there outlasts the form. A test may already
    // have reset the form itself; resetting an empty pointer does nothing.
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
    }

    // The hooks go in between the constructor and Construct(), so whatever Construct() calls
    // already meets them. They capture this and read the fixture's fields when called, so a test
    // may set sign_in_answer before or after this method.
    reg::TForm1& construct(const std::vector<std::string>& arguments = {}) {
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->processRunning = [](std::int64_t) { return false; };
        // Pauses are noted instead of waited for: the tests stay fast and can check the requested
        // lengths.
        form->pauseMs = [this](int ms) { pauses.push_back(ms); };
        form->programChainExit = [](std::string_view) { return -1; };
        form->startUpSignIn = [this](int slot, int level) {
            sign_ins.emplace_back(slot, level);
            return sign_in_answer;
        };
        form->closeMainForm = [this] { ++closes; };
        form->selectOperation = [this] {
            ++prompts;
            return 0;
        };
        form->flushKeyboard = [] {};
        form->Construct(arguments);
        // Marks where construction's own UI calls end, so that box_texts() reports only what came
        // later.
        constructionCalls = fx.ui.calls().size();
        return *form;
    }

    // Keeps the log's order and its repeats. The closing line "phase end begin_stuff" also has the
    // prefix, so it is the last entry of a completed start, while a stopped start ends with the
    // number it reached.
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.starts_with("phase ")) out.push_back(line);
        return out;
    }
    // Matches a whole log line, not a part of one: "phase 1" is not found by way of "phase 13".
    bool logged(std::string_view text) const {
        const auto lines = fx.diagnostic_log_texts();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Texts of the calls since construct(), in order, without dialogs and beeps. These two kinds
    // are left out so that an empty answer means no message was shown.
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        const auto& calls = fx.ui.calls();
        for (std::size_t i = constructionCalls; i < calls.size(); ++i)
            if (const auto& call = calls[i];
                call.kind != platform::ui::CallKind::Dialog && call.kind != platform::ui::CallKind::Beep)
                out.push_back(call.text);
        return out;
    }

    // A stored sale with its register number and status.
    static std::vector<std::uint8_t> sale_record(const std::string& posnum, int status) {
        shared::TransactionBuffer sale(200);
        sale.header().set_text("posnum", posnum);
        sale.header().set_integer("status", status);
        // The bytes are copied into the answer because the sale they come from is gone when the
        // function returns.
        const auto bytes = sale.stored_record();
        return {bytes.begin(), bytes.end()};
    }
    // A record file of the working directory with these records; answers their positions.
    std::vector<std::int64_t> write_records(std::string_view name,
                                            const std::vector<std::vector<std::uint8_t>>& records) {
        // The file is written and closed before the form is constructed, so start-up finds it
        // complete and not held by this slot.
        const int slot =
            fx.recordFiles.recfile_open(fx.term + "/" + std::string(name), 1, false, true, false);
        // EXPECT, not ASSERT: GoogleTest's fatal checks return without a value and so can't be
        // used in a function that answers one.
        EXPECT_GE(slot, 0);
        std::vector<std::int64_t> positions;
        for (const auto& record : records) {
            positions.push_back(fx.recordFiles.recfile_tell(slot) > 0 ? 0 : 0);
            EXPECT_EQ(fx.recordFiles.recfile_append(slot, record), 0);
        }
        // The positions, read back in file order.
        positions.clear();
        std::vector<std::uint8_t> record;
        // recfile_first() and recfile_next() answer 1 for as long as they deliver a record. The
        // value kept is recfile_tell() right after each read, and it is these values the
        // held-sales test compares with HeldTransactions.
        for (int r = fx.recordFiles.recfile_first(slot, record); r == 1;
             r = fx.recordFiles.recfile_next(slot, record))
            positions.push_back(fx.recordFiles.recfile_tell(slot));
        fx.recordFiles.recfile_close(slot);
        return positions;
    }
    // The records of a record file of the working directory.
    std::vector<std::vector<std::uint8_t>> read_records(std::string_view name) {
        // Reads through its own RecordFiles, so the slots of fx.recordFiles are left alone.
        reg::RecordFiles files(fx.data);
        const int slot = files.recfile_open(fx.term + "/" + std::string(name), 0, false, false, false);
        std::vector<std::vector<std::uint8_t>> out;
        // A file that can't be opened gives the same empty answer as one without records.
        if (slot < 0) return out;
        std::vector<std::uint8_t> record;
        for (int r = files.recfile_first(slot, record); r == 1; r = files.recfile_next(slot, record))
            out.push_back(record);
        files.recfile_close(slot);
        return out;
    }
    // Needs context.Transaction to be set. Trimming lets the number be compared without padding,
    // so a cleared header reads as "".
    std::string header_posnum() const { return platform::trim(context.Transaction->header().text("posnum")); }

    std::unique_ptr<reg::TForm1> form;
    std::size_t constructionCalls = 0;
    std::vector<int> pauses;
    std::vector<std::pair<int, int>> sign_ins;
    // What the sign-in hook answers. The tests use three kinds: 7 is a user and comes back as
    // begin_stuff()'s answer, 0 is a cancelled sign-in and -1 a failed one.
    int sign_in_answer = 7;
    // Counts calls of closeMainForm; together with prompts it shows which way start-up ended, by
    // closing the form or by going on to the operation prompt.
    int closes = 0;
    int prompts = 0;
};

// ---- The phases ----

TEST_F(StartUpTest, NormalStartRunsEveryPhaseInOrderAndAnswersTheUser) {
    construct();
    EXPECT_EQ(form->begin_stuff(), 7);

    std::vector<std::string> expected{"phase 1"};
    // The expected log is 1 to 10, 10b, 11 to 26, 28 twice, 30 to 51, 53 to 56 and the end line:
    // 56 lines in all. A phase that is added, dropped or moved must be changed here too.
    for (int n = 2; n <= 56; ++n) {
        if (n == 27 || n == 29 || n == 52) continue;
        expected.push_back("phase " + std::to_string(n));
        if (n == 10) expected.push_back("phase 10b");
        if (n == 28) expected.push_back("phase 28");
    }
    expected.push_back("phase end begin_stuff");
    EXPECT_EQ(phases(), expected);
    // Slot 4 at the store's level of program entry 0.
    ASSERT_EQ(sign_ins.size(), 1u);
    // The pair is slot and level, in the order the hook receives them.
    EXPECT_EQ(sign_ins[0], std::make_pair(4, 3));
    EXPECT_EQ(context.EntryKeyList, std::vector<std::int32_t>{27});
    EXPECT_TRUE(context.Handles.onHold.open());
    EXPECT_TRUE(context.Handles.current.open());
    EXPECT_GE(context.Handles.ccAuthFile, 0);
    EXPECT_TRUE(platform::fs::file_exists(fx.term + "/ccauth.dat"));
    EXPECT_EQ(closes, 0);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(StartUpTest, ReceivedOnAccountModeSkipsTheSignInAndAnswersOne) {
    construct({"/ROA"});
    // The answer is 1 although the hook would give 7, which shows that the value doesn't come from
    // a sign-in.
    EXPECT_EQ(form->begin_stuff(), 1);
    EXPECT_TRUE(sign_ins.empty());
    EXPECT_TRUE(logged("phase end begin_stuff"));
}

TEST_F(StartUpTest, FailedSignInReportsTheSecurityFileAndStops) {
    sign_in_answer = -1;
    construct();
    fx.ui.expect(platform::ui::ModalResult::OK);
    EXPECT_EQ(form->begin_stuff(), -1);
    // The log ends at phase 14, so nothing from phase 15 on was started, and the end line is
    // missing too.
    EXPECT_EQ(phases().back(), "phase 14");
    const auto boxes = box_texts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("BSEC.SYS"), std::string::npos);
}

// Unlike -1, an answer of 0 doesn't stop the phases: the end line is logged, and only afterwards
// does Timer1Timer() close the form instead of prompting for an operation.
TEST_F(StartUpTest, CancelledSignInRunsToTheEndAndTheFormCloses) {
    sign_in_answer = 0;
    construct();
    form->Timer1Timer();
    EXPECT_TRUE(logged("phase end begin_stuff"));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(prompts, 0);
}

// ---- Held sales ----

struct StartUpHeldCase {
    const char* name;
    std::vector<std::string> arguments;
    // Value of the DELETE_ON_HOLD option, the second way to ask for deletion beside the /doh
    // argument.
    bool iniOption;
    // Number of held sales expected in the list after start-up; 0 also means that the file must
    // have been emptied.
    std::size_t listed;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failures; without it the struct would be shown as raw bytes.
void PrintTo(const StartUpHeldCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpHeldTest : public StartUpTest, public ::testing::WithParamInterface<StartUpHeldCase> {};

TEST_P(StartUpHeldTest, HeldSalesListedOrDeleted) {
    const StartUpHeldCase& c = GetParam();
    // Written in every case, with an explicit NO too, so the result doesn't hang on what the
    // prepared store has for this option.
    fx.set_option("ON_HOLD", "DELETE_ON_HOLD", c.iniOption ? "YES" : "NO");
    std::vector<std::vector<std::uint8_t>> held;
    // Sixty sales, ten more than the list takes, so that the limit of 50 is put to the test.
    for (int i = 0; i < 60; ++i)
        held.push_back(sale_record("H" + std::to_string(i), 7));
    const auto positions = write_records("ONHOLD.DAT", held);
    construct(c.arguments);
    ASSERT_GE(form->begin_stuff(), 1);
    ASSERT_EQ(context.HeldTransactions.size(), c.listed);
    if (c.listed == 0) {
        EXPECT_TRUE(read_records("ONHOLD.DAT").empty());
    } else {
        // The 50 newest, newest first.
        for (std::size_t i = 0; i < c.listed; ++i)
            EXPECT_EQ(context.HeldTransactions[i], positions[positions.size() - 1 - i]) << i;
    }
}

// Either switch alone is enough to delete: the second case has only the argument, the third only
// the option.
INSTANTIATE_TEST_SUITE_P(Switches, StartUpHeldTest,
                         ::testing::Values(StartUpHeldCase{"kept", {}, false, 50},
                                           StartUpHeldCase{"doh", {"/doh"}, false, 0},
                                           StartUpHeldCase{"ini_option", {}, true, 0}),
                         [](const ::testing::TestParamInfo<StartUpHeldCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Transaction types, tenders, detail lines ----

TEST_F(StartUpTest, TransDatGivesAtMostTwentyTypes) {
    std::string text;
    for (int i = 0; i < 25; ++i) {
        std::string name = i == 0 ? "VOID" : "TYPE" + std::to_string(i);
        // Padding to 20 characters fixes the columns: the first number starts at offset 20 and the
        // second at offset 23, whatever the length of the name.
        name.resize(20, ' ');
        text += name + platform::format_c("%02d %02d\r\n", i + 1, (i % 9) + 1);
    }
    fx.write_file(fx.own, "TRANS.DAT", std::vector<std::uint8_t>(text.begin(), text.end()));
    construct();
    ASSERT_GE(form->begin_stuff(), 1);
    const reg::TransactionTypeTable& types = context.TransactionTypes;
    EXPECT_TRUE(types.menu);
    EXPECT_EQ(types.first[0], 1);
    EXPECT_EQ(types.second[0], 1);
    // The twentieth line has i = 19, so its numbers are 19 + 1 = 20 and 19 % 9 + 1 = 2. The file
    // has five more lines after it, which must not disturb the table.
    EXPECT_EQ(types.first[19], 20);
    EXPECT_EQ(types.second[19], 2);
}

TEST_F(StartUpTest, TransDatLineVoidGivesTypeOneLevelFive) {
    std::string line = "VOID";
    line.resize(20, ' ');
    // The second line, SHORT, has five characters and so ends before offset 20, where the first
    // number would begin.
    line += "01 05\r\nSHORT\r\n";
    fx.write_file(fx.own, "TRANS.DAT", std::vector<std::uint8_t>(line.begin(), line.end()));
    construct();
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_EQ(context.TransactionTypes.first[0], 1);
    EXPECT_EQ(context.TransactionTypes.second[0], 5);
    // A line too short for the columns gives 0.
    EXPECT_EQ(context.TransactionTypes.first[1], 0);
    EXPECT_EQ(context.TransactionTypes.second[1], 0);
}

struct StartUpTenderCase {
    const char* name;
    std::vector<std::pair<int, std::string>> names; // 0-based entry, name
    // Expected Tenders.count: the highest named entry plus one, not the number of names.
    int count;
};

void PrintTo(const StartUpTenderCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpTenderTest : public StartUpTest, public ::testing::WithParamInterface<StartUpTenderCase> {};

TEST_P(StartUpTenderTest, CountIsTheHighestNamedTender) {
    const StartUpTenderCase& c = GetParam();
    // All twelve names are cleared first, so only the case's own names count, whatever the
    // prepared store holds.
    for (int i = 0; i < 12; ++i)
        fx.set_store_text(StoreTagField::pay_type, "", static_cast<std::size_t>(i));
    for (const auto& [index, name] : c.names)
        fx.set_store_text(StoreTagField::pay_type, name, static_cast<std::size_t>(index));
    construct();
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_EQ(context.Tenders.count, c.count);
    for (const auto& [index, name] : c.names)
        EXPECT_EQ(context.Tenders.names[index], name);
    // Only the case with the first and third tender has a count of 3. Its unnamed second entry
    // keeps its place, so VISA stays at index 2 instead of moving up.
    if (c.count == 3) {
        EXPECT_TRUE(context.Tenders.names[1].empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, StartUpTenderTest,
    ::testing::Values(StartUpTenderCase{"all_empty", {}, 0},
                      StartUpTenderCase{"first_and_third", {{0, "CASH"}, {2, "VISA"}}, 3},
                      StartUpTenderCase{"twelfth", {{11, "GIFT"}}, 12}),
    [](const ::testing::TestParamInfo<StartUpTenderCase>& info) { return std::string(info.param.name); });

class StartUpDetailsTest : public StartUpTest, public ::testing::WithParamInterface<int> {};

// Zero and a negative number both count as not configured and give the default of 200 lines.
TEST_P(StartUpDetailsTest, NoConfiguredDetailsGiveTwoHundred) {
    fx.set_terminal_number(TermTagField::pos_max_details, GetParam());
    construct();
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_EQ(context.MaxDetailLines, 200);
    // The buffer has room for one line more than the maximum: 200 + 1 = 201 entries of 99 each. It
    // has to be sized from the corrected maximum, not from the configured 0 or -4.
    EXPECT_EQ(form->Objects().Startup.priceGroupBuffer.size(), 201u * 99u);
    EXPECT_EQ(form->Objects().Startup.volumeDiscountBuffer.size(), 1596u);
}

INSTANTIATE_TEST_SUITE_P(Values, StartUpDetailsTest, ::testing::Values(0, -4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so -4 becomes "minus_4".
                             return info.param < 0 ? "minus_" + std::to_string(-info.param)
                                                   : std::to_string(info.param);
                         });

// ---- Store and terminal values ----

TEST_F(StartUpTest, StoreAndTerminalValuesAreKept) {
    fx.set_store_text(StoreTagField::bottle_deposit_dept, "12");
    // The tax code is reached by way of the department: the store names department 12, and its row
    // in dept.dbf has tax code 4, which must arrive in both the start-up state and context.Taxes.
    fx.add_row(fx.own, "dept.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("12");
        t.FieldByName("taxcode").SetAsFloat(4);
    });
    // The value 3 turns on both item counters, the one on the screen and the one on the receipt.
    fx.set_terminal_number(TermTagField::item_counter, 3);
    fx.set_terminal_number(TermTagField::refresh_timeout, 12);
    fx.set_store_number(StoreTagField::cust_collection, 1);
    std::filesystem::create_directories(fx.root + "/data");
    // Only the first line becomes the window caption: "Shop 1", without the line end and without
    // the x after it.
    fx.write_file(fx.root + "/data", "specs.dat", {'S', 'h', 'o', 'p', ' ', '1', '\r', '\n', 'x'});
    construct();
    ASSERT_EQ(form->begin_stuff(), 7);
    const reg::StartupState& state = form->Objects().Startup;
    EXPECT_EQ(state.bottleDepositTaxCode, 4);
    // The subtotal charges deposits at the deposit department's code.
    EXPECT_EQ(context.Taxes.depositTaxCode, 4);
    EXPECT_TRUE(state.itemCounterScreen);
    EXPECT_TRUE(state.itemCounterReceipt);
    EXPECT_EQ(state.customerCollectionMode, 3);
    // The setting is in seconds and the timer in milliseconds: 12 becomes 12000.
    EXPECT_EQ(form->TimerClr_Scr->interval(), 12000);
    EXPECT_EQ(form->WindowCaption(), "Shop 1");
    EXPECT_TRUE(context.MultiUser);
}

struct StartUpKitchenCase {
    const char* name;
    bool answers;
};

void PrintTo(const StartUpKitchenCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpKitchenTest : public StartUpTest, public ::testing::WithParamInterface<StartUpKitchenCase> {};

TEST_P(StartUpKitchenTest, KitchenDisplayLinkIsPreparedAndGetsTheLogInLine) {
    fx.set_terminal_number(TermTagField::kitchen_video, 1);
    fx.set_terminal_number(TermTagField::kitchen_system, 1);
    fx.set_terminal_number(TermTagField::kitchen_id, 5);
    fx.set_terminal_number(TermTagField::kitchen_port, 9100);
    fx.set_terminal_text(TermTagField::kitchen_IP, "10.0.0.9");
    construct();
    std::vector<std::string> sent;
    std::vector<std::tuple<int, int, std::string>> connects;
    // This hook and the next can be set only now, because construct() creates the form they belong
    // to. They write to the test's local vectors, so start-up has to run before the test body
    // ends.
    form->kitchenLinkConnect = [&](int id, int port, const std::string& address, const std::string&) {
        connects.emplace_back(id, port, address);
        return GetParam().answers;
    };
    form->kitchenLinkSend = [&](std::string_view text) { sent.emplace_back(text); };
    // Only the case without an answer shows a box, so only there is a reply queued.
    if (!GetParam().answers) fx.ui.expect(platform::ui::ModalResult::Abort);
    form->Timer1Timer();
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0], std::make_tuple(5, 9100, std::string("10.0.0.9")));
    EXPECT_EQ(form->Objects().Startup.kitchenCodes, (std::vector<std::string>{"31", "96", "244"}));
    if (GetParam().answers) {
        EXPECT_TRUE(box_texts().empty());
        // A link that answers is followed by one pause of 1000 ms, recorded by the hook, and by a
        // single LOGIN line.
        EXPECT_EQ(pauses, std::vector<int>{1000});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0].starts_with("LOGIN")) << sent[0];
    } else {
        EXPECT_EQ(box_texts(), std::vector<std::string>{"No response from eNet KDS: 5, 10.0.0.9 : 9100"});
        const auto& calls = fx.ui.calls();
        // The raw calls are searched because box_texts() keeps only the texts, and the buttons are
        // needed here: the box must offer Abort and nothing else.
        const auto box = std::find_if(calls.begin(), calls.end(),
                                      [](const auto& call) { return call.text.starts_with("No response"); });
        ASSERT_NE(box, calls.end());
        EXPECT_EQ(box->buttons, platform::ui::Buttons{platform::ui::ModalResult::Abort});
        EXPECT_TRUE(sent.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, StartUpKitchenTest,
                         ::testing::Values(StartUpKitchenCase{"connected", true},
                                           StartUpKitchenCase{"no_response", false}),
                         [](const ::testing::TestParamInfo<StartUpKitchenCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Side tables ----

TEST_F(StartUpTest, FirstStartCreatesTheItemMessagesTableOnly) {
    construct();
    // Fetched before start-up, but the paths are looked at afterwards. Of the three tables
    // checked, item messages and fines applied must exist then, and rentals must not.
    reg::MainFormTables& tables = reg::main_form_tables(context);
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_TRUE(platform::fs::file_exists(tables.ItemMessages.FullPathToTable()));
    EXPECT_FALSE(platform::fs::file_exists(tables.Rentals.FullPathToTable()));
    EXPECT_TRUE(platform::fs::file_exists(tables.FinesApplied.FullPathToTable()))
        << tables.FinesApplied.FullPathToTable();
}

TEST_F(StartUpTest, NextStartCreatesTheRentalsTableAndEmptiesTheSerialSelection) {
    construct();
    reg::MainFormTables& tables = reg::main_form_tables(context);
    // What an earlier start left: the item-messages table and a chosen serial number.
    tables.ItemMessages.CreateTable();
    tables.SelectedSerials.CreateTable();
    ASSERT_EQ(tables.SelectedSerials.Insert("1234", "ESN1"), 1);
    // Shows that there is a row to remove; without this check, the count of 0 after start-up would
    // prove nothing.
    ASSERT_EQ(tables.SelectedSerials.Count(), 1);
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_TRUE(platform::fs::file_exists(tables.Rentals.FullPathToTable()));
    EXPECT_EQ(tables.SelectedSerials.Count(), 0);
}

// ---- Required files and guarded steps ----

TEST_F(StartUpTest, MissingDeptStopsAtItsPhaseAndTheFormCloses) {
    for (const auto& entry : std::filesystem::directory_iterator(fx.own))
        if (platform::upper_cp1252(entry.path().stem().string()) == "DEPT")
            std::filesystem::remove(entry.path());
    construct();
    // The record layer's own box, then the file error box.
    fx.ui.expect(platform::ui::ModalResult::OK);
    fx.ui.expect(platform::ui::ModalResult::OK);
    form->Timer1Timer();
    // DEPT is required in phase 33. Start-up stops there, and Timer1Timer() then closes the form
    // without prompting.
    EXPECT_EQ(phases().back(), "phase 33");
    const auto boxes = box_texts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("DEPT"), std::string::npos) << boxes.back();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(prompts, 0);
}

TEST_F(StartUpTest, ThrowingGuardedStepShowsItsCodeAndGoesOn) {
    construct();
    // The hook gets the bare phase name, "24", whereas the log line reads "phase 24". Throwing
    // from it stands for a failure inside that phase's guarded step.
    form->onPhase = [](std::string_view phase) {
        if (phase == "24") throw std::runtime_error("port kind failed");
    };
    EXPECT_EQ(form->begin_stuff(), 7);
    const auto boxes = box_texts();
    ASSERT_EQ(boxes.size(), 1u);
    // The text is the step's code followed by the exception's own message. It is the only box, and
    // the start still answers 7.
    EXPECT_EQ(boxes[0], "code 1: port kind failed");
    EXPECT_TRUE(logged("phase end begin_stuff"));
}

// Same failure as in the test before, but in phase 12: here the exception is swallowed without a
// box, and the next phase is logged as usual.
TEST_F(StartUpTest, ThrowingEventPricingIsSilent) {
    construct();
    form->onPhase = [](std::string_view phase) {
        if (phase == "12") throw std::runtime_error("no pricing");
    };
    EXPECT_EQ(form->begin_stuff(), 7);
    EXPECT_TRUE(box_texts().empty());
    EXPECT_TRUE(logged("phase 13"));
}

TEST_F(StartUpTest, FailingScannerAndPoleDisplayDoNotStopTheStart) {
    fx.set_terminal_number(TermTagField::bc_reader_port, 9);
    fx.set_terminal_number(TermTagField::ad_port, 9);
    construct();
    // Neither device can hold up the sign-in's answer or the remaining phases; the test makes no
    // demand on the boxes shown.
    EXPECT_EQ(form->begin_stuff(), 7);
    EXPECT_TRUE(logged("phase end begin_stuff"));
}

TEST_F(StartUpTest, ASoftPayTerminalThatDoesNotAnswerIsReportedAndKeptForTheNextTender) {
    fx.set_terminal_number(TermTagField::network_service, 96);
    fx.set_terminal_number(TermTagField::pp_port, 9);
    fx.set_terminal_text(TermTagField::cc_auxinfo, "vx570");
    // The pinpad port leads nowhere.
    reg::PortRegistry ports{reg::PortEnvironment{fx.clock, fx.ui, {}, {}, {}}};
    ports.Environment().map.set_device(9, fx.term + "/no-such-port");
    // Has to be in place before construct(), which already creates the terminal, as the check
    // after it shows.
    reg::ScopedPortRegistry installed{ports};
    construct();
    ASSERT_NE(context.SoftPayTerminal, nullptr);
    const std::shared_ptr<reg::TGlobalSoftPay> terminal = context.SoftPayTerminal;
    // Set to true so that the false at the end can only come from start-up's failed probe.
    terminal->TerminalReady = true;
    fx.ui.expect(platform::ui::ModalResult::Abort);
    EXPECT_EQ(form->begin_stuff(), 7);
    const std::vector<std::string> boxes = box_texts();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "SoftPay Terminal Not Found"), boxes.end());
    // The same terminal stays: the card tender probes it again.
    EXPECT_EQ(context.SoftPayTerminal, terminal);
    EXPECT_FALSE(terminal->TerminalReady);
    // The register goes before its ports.
    form.reset();
    // The local pointer still holds the terminal. It was declared after the port registry, so it
    // lets go before the registry is destroyed.
    context.SoftPayTerminal.reset();
}

// ---- The open-sale mirror ----

TEST_F(StartUpTest, MirrorHeldByAnotherRegisterIsBusyAndTheRegisterCloses) {
    write_records("CURRENT.DAT", {sale_record("000123", 3)});
    // The exclusive hold lasts as long as this object, that is, to the end of the test, and so
    // covers the whole start-up.
    platform::fs::File other = platform::fs::open_with_share(
        fx.term + "/CURRENT.DAT", platform::fs::ShareOpen{.access = platform::fs::ShareAccess::Read},
        platform::fs::ShareMode::Exclusive);
    construct();
    fx.ui.expect(platform::ui::ModalResult::Abort);
    EXPECT_EQ(form->begin_stuff(), 7);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Task is Busy!"});
    EXPECT_TRUE(logged("phase end begin_stuff"));
    EXPECT_FALSE(context.Handles.current.open());
    EXPECT_TRUE(form->Objects().Startup.busyClose);
    // The close comes from begin_stuff() itself, as Timer1Timer() isn't used here. The answer is
    // still 7 and all phases run, so a caller can't tell the busy case from the answer; busyClose
    // tells it.
    EXPECT_EQ(closes, 1);
}

TEST_F(StartUpTest, MirrorIsHeldForTheRun) {
    construct();
    ASSERT_EQ(form->begin_stuff(), 7);
    // Even an open that is willing to share conflicts while the form is up, which is what keeps a
    // second register off the mirror.
    EXPECT_TRUE(platform::fs::share_conflicts(fx.term + "/CURRENT.DAT", platform::fs::ShareMode::Shared));
}

TEST_F(StartUpTest, InterruptedSaleIsLoadedAndResumed) {
    // Status 3 marks the mirror's sale as unfinished here. SALES.DAT gets a different number,
    // 000050, so the header shows which of the two files was used.
    write_records("CURRENT.DAT", {sale_record("000123", 3)});
    write_records("SALES.DAT", {sale_record("000050", 1)});
    construct();
    form->onPhase = [this](std::string_view phase) {
        if (phase == "53") {
            // Right after the mirror's phase: the interrupted sale, and no header written.
            EXPECT_EQ(header_posnum(), "000123");
            EXPECT_FALSE(logged("Load Current.dat"));
        }
    };
    form->Timer1Timer();
    // After the whole start the sale is still the interrupted one, its mirror still has a single
    // record, and the register went on to the prompt.
    EXPECT_EQ(header_posnum(), "000123");
    EXPECT_EQ(read_records("CURRENT.DAT").size(), 1u);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(closes, 0);
}

TEST_F(StartUpTest, FinishedMirrorSaleGivesTheLastSale) {
    // With status 1 the mirror's sale counts as finished, so the last record of SALES.DAT is
    // taken: 000050, not 000049 and not the mirror's 000123.
    write_records("CURRENT.DAT", {sale_record("000123", 1)});
    write_records("SALES.DAT", {sale_record("000049", 1), sale_record("000050", 1)});
    construct();
    form->Timer1Timer();
    EXPECT_EQ(header_posnum(), "000050");
}

TEST_F(StartUpTest, EmptySalesFileLeavesOneClearedMirrorRecord) {
    write_records("CURRENT.DAT", {sale_record("000123", 1)});
    write_records("SALES.DAT", {});
    construct();
    form->Timer1Timer();
    const auto records = read_records("CURRENT.DAT");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), shared::kSaleHeaderSize);
    // The first two bytes are left out of the check; everything after them in the header-sized
    // record must be zero.
    EXPECT_TRUE(std::all_of(records[0].begin() + 2, records[0].end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(header_posnum(), "");
}

// ---- The start-up message's handler and the message map ----

TEST_F(StartUpTest, StartUpMessageRunsOnceAndStartsOnlyTheTimersThatAreOn) {
    construct();
    // A tag of -1 keeps the timer off, while 0 on the next one lets it start. The tags are set
    // before the start-up message is delivered, because its handler reads them.
    reg::SetComponentTag(*form->SlideShow_Timer, -1);
    reg::SetComponentTag(*form->TimerScrnSaver, 0);
    // Delivers the message that construct() left in the queue; the test hasn't posted one of its
    // own yet.
    QCoreApplication::sendPostedEvents(form.get());
    EXPECT_TRUE(logged("phase end begin_stuff"));
    EXPECT_FALSE(form->SlideShow_Timer->isActive());
    EXPECT_TRUE(form->TimerScrnSaver->isActive());
    EXPECT_TRUE(form->Timerdraw_time->isActive());
    EXPECT_TRUE(form->Panel_Loading->isHidden());
    EXPECT_TRUE(context.StartingUp);
    EXPECT_EQ(prompts, 1);
    // A second start-up message does nothing.
    platform::ui::post_window_message(form.get(), platform::ui::WM_REGISTER_START_UP);
    QCoreApplication::sendPostedEvents(form.get());
    EXPECT_EQ(prompts, 1);
    // Both counters still stand at one, so the second message brought neither another sign-in nor
    // another prompt.
    EXPECT_EQ(sign_ins.size(), 1u);
}

TEST_F(StartUpTest, UnusedMessageChangesNothingAndMirrorMessageMarksFiveAreas) {
    construct();
    // Lets the pending start-up finish first, so that its log lines and area marks don't mix with
    // those of the two messages under test.
    QCoreApplication::sendPostedEvents(form.get());
    context.areaChanged.fill(false);
    const auto lines = fx.diagnostic_log_texts().size();
    platform::ui::post_window_message(form.get(), platform::ui::WM_REGISTER_UNUSED_1125);
    QCoreApplication::sendPostedEvents(form.get());
    EXPECT_TRUE(
        std::none_of(context.areaChanged.begin(), context.areaChanged.end(), [](bool b) { return b; }));
    EXPECT_EQ(fx.diagnostic_log_texts().size(), lines);

    platform::ui::post_window_message(form.get(), platform::ui::WM_REGISTER_MIRROR_CHANGED);
    QCoreApplication::sendPostedEvents(form.get());
    // The braces set every area to false, so the comparison also requires that areas outside the
    // five stay unmarked.
    std::array<bool, reg::kAreaCount> expected{};
    for (reg::ScreenArea area :
         {reg::ScreenArea::Receipt, reg::ScreenArea::TransInfo, reg::ScreenArea::Summary,
          reg::ScreenArea::ProductImage, reg::ScreenArea::ProductInfo})
        expected[static_cast<int>(area)] = true;
    EXPECT_EQ(context.areaChanged, expected);
}

} // namespace
