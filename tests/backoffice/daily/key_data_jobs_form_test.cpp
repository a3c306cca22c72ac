// The key data jobs window: a new job's number and switches, the empty-number refusal, the
// prompt table of "Edit Job" and its numbering, the bare-name rule for CUSTOM_JOB, closing
// on the prompt page, and a job written here run by the register's key data code.
#include "backoffice/daily/key_data_jobs_form.h"

#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/key_data.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using testsupport::read_whole_file;

// The register's fixture; the back office's data directory is the register's own data
// directory, where the register reads KEYDATA.
class KeyDataJobsTest : public testsupport::RegisterContextTest {
protected:
    // Sets up all that the window needs before a test opens it: the table program in the program
    // folder, the KEYDATA table in the data directory, and the CUSTOM.def that serves as the
    // pattern for new prompt tables.
    void SetUp() override {
        prog = fx.root + "/bo";
        platform::fs::make_directory(prog);
        // A link is enough, since the program is reached by its name under winprog.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), prog + "/tablesmith");
        setup.DataDir = fx.own;
        setup.winprog = prog;
        setup.Lang_Ext = "ENG";
        fx.make_table("KEYDATA");
        ASSERT_TRUE(
            platform::fs::copy_file(build_paths::schema_dir() + "/CUSTOM.DEF", fx.own + "/CUSTOM.def", true));
    }
    // The window holds pointers to setup and to the fixture's clock and dialogs, so it is
    // destroyed while they still exist.
    void TearDown() override { window.reset(); }

    // Replaces any earlier window. The flag is static and is set before the window is built.
    bo::TFrm_KeyData& open() {
        bo::TFrm_KeyData::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrm_KeyData>(bo::MaintenanceEnv{&setup, &fx.clock, &fx.ui});
        // The unique_ptr owns the window. If closing deleted it as well, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    // A new job answered with `answer`, the custom job name set and posted.
    void add_job(const std::string& answer, const std::string& custom = {}) {
        // Queued first, because Append itself asks for the job number.
        fx.ui.expect_input(answer);
        window->Table1.Append();
        window->Table1.FieldByName("CUSTOM_JOB").SetAsString(custom);
        window->Table1.Post();
    }
    // Reads through a table object of its own, so it counts rows that were really posted and not
    // one still being entered in the window.
    int job_count() {
        pd::Table t;
        t.SetDatabaseName(fx.own);
        t.SetTableName("KEYDATA");
        t.Open();
        return t.RecordCount();
    }
    // Compares the whole text with every call recorded since the last clear(), so an old message
    // can still match.
    bool shown(const std::string& text) const {
        for (const auto& call : fx.ui.calls())
            if (call.text == text) return true;
        return false;
    }

    std::string prog;
    shared::SetupContext setup;
    std::unique_ptr<bo::TFrm_KeyData> window;
};

struct JobNumberCase {
    const char* name;
    const char* answer;
    int number;
};
void PrintTo(const JobNumberCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the window's setup from the fixture and the cases from WithParamInterface, which adds
// parameters without a second test base.
class KeyDataJobNumberTest : public KeyDataJobsTest, public ::testing::WithParamInterface<JobNumberCase> {};

TEST_P(KeyDataJobNumberTest, NewJobTakesTheAnswerAsItsNumberWithEverySwitchCleared) {
    open();
    add_job(GetParam().answer);
    EXPECT_EQ(window->Table1.FieldByName("JOB_").AsInteger(), GetParam().number);
    for (int n = 0; n < bo::kKeyDataSwitchCount; ++n) {
        // Room for "STD_", up to three digits and the closing zero; snprintf would cut anything
        // longer.
        char name[8];
        std::snprintf(name, sizeof name, "STD_%d", n + 1);
        // A cleared switch reads as an empty string, not as "F".
        EXPECT_EQ(window->Table1.FieldByName(name).AsString(), "") << name;
    }
    EXPECT_EQ(window->Table1.FieldByName("POLL_").AsString(), "");
    EXPECT_EQ(job_count(), 1);
}

// An answer that is not a number throughout gives 0: "7x" is not read as 7.
INSTANTIATE_TEST_SUITE_P(Answers, KeyDataJobNumberTest,
                         ::testing::Values(JobNumberCase{"Digits", "12", 12},
                                           JobNumberCase{"Letters", "abc", 0},
                                           JobNumberCase{"DigitsThenLetters", "7x", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyDataJobsTest, CancelAddsNothingAndAnEmptyNumberIsRefused) {
    open();
    // The false makes the input dialog return as cancelled.
    fx.ui.expect_input("", false);
    window->Table1.Append();
    // Cancelling drops the new row at once, so the table is back to browsing with nothing to post.
    EXPECT_EQ(window->Table1.State(), pd::DataSetState::Browse);
    EXPECT_EQ(job_count(), 0);

    fx.ui.expect_input("5");
    window->Table1.Append();
    // The answer 5 has already filled the number, so it is emptied by hand to reach the check made
    // on posting.
    window->Table1.FieldByName("JOB_").Clear();
    try {
        window->Table1.Post();
        // Reached if Post does not throw; the catch below would otherwise be skipped and the test
        // would pass.
        FAIL() << "posted";
    } catch (const pd::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "# is Invalid ");
    }
    // The refused row stays in insert state, so the user can still correct it.
    EXPECT_EQ(window->Table1.State(), pd::DataSetState::Insert);
}

TEST_F(KeyDataJobsTest, EditJobBuildsThePromptTableAndNumbersItsLines) {
    open();
    add_job("3", "SURVEY");
    // Opening the job for the first time copies CUSTOM.def under the job's name, then builds and
    // opens the table and turns to the prompt page.
    window->Button1Click();
    EXPECT_TRUE(platform::fs::file_exists(fx.own + "/SURVEY.def"));
    EXPECT_EQ(read_whole_file(fx.own + "/SURVEY.def"), read_whole_file(fx.own + "/CUSTOM.def"));
    ASSERT_TRUE(window->Table2.Active()) << fx.ui.transcript();
    EXPECT_TRUE(window->OnPromptPage());

    // The second round expects 2 because the first line was posted; numbering and the default
    // prompt "Line n" follow on from it.
    for (int expected : {1, 2}) {
        window->Table2.Append();
        EXPECT_EQ(window->Table2.FieldByName("LINE_").AsInteger(), expected);
        EXPECT_EQ(window->Table2.FieldByName("PROMPT").AsString(), "Line " + std::to_string(expected));
        EXPECT_EQ(window->Table2.FieldByName("TYPE").AsInteger(), 10);
        // The type list shows each code with its description.
        EXPECT_EQ(window->DBComboBox1->currentText().toStdString(), "10: alphanumeric (case sensitive)");
        EXPECT_EQ(window->DBComboBox1->ItemCount(), 9);
        EXPECT_EQ(window->Table2.FieldByName("LENGTH").AsInteger(), 10);
        EXPECT_EQ(window->Table2.FieldByName("PRINT").AsString(), "T");
        window->Table2.Post();
    }

    // Closing on the prompt page acts as OK and keeps the window open.
    pu::CloseAction action = pu::CloseAction::Free;
    // The action goes in as Free and is changed to None by the handler, which is what stops the
    // window from closing.
    window->FormClose(action);
    EXPECT_EQ(action, pu::CloseAction::None);
    EXPECT_FALSE(window->OnPromptPage());
    EXPECT_FALSE(window->Table2.Active());

    // While the job is edited "Edit Job" only warns.
    window->Table1.Edit();
    window->Button1Click();
    // The job table is still in edit state from the line above, so the button ends at the warning
    // and does not turn the page.
    EXPECT_TRUE(shown("Save Data First"));
    EXPECT_FALSE(window->OnPromptPage());
}

TEST_F(KeyDataJobsTest, JobTableNamesOutsideTheDataDirectoryOpenNothing) {
    open();
    // Backslashes and drive letters are refused along with forward slashes, although they would
    // not separate folders on every platform.
    for (const std::string name : {"..\\x", "C:\\JOBS\\X", "../x", "a/b"}) {
        // Forgets the messages of the previous name, so that a match below belongs to this round.
        fx.ui.clear();
        window->Table1.Close();
        window->Table1.Open();
        // Empties the table so that the job added next is its one row and the current one.
        while (!window->Table1.IsEmpty())
            window->Table1.Delete();
        add_job("1", name);
        window->Button1Click();
        EXPECT_TRUE(shown("Invalid job table name: " + name)) << name;
        EXPECT_FALSE(window->Table2.Active()) << name;
        EXPECT_FALSE(window->OnPromptPage()) << name;
    }
    // The refusal must come before any file is copied, so no definition may appear here or in the
    // folder named next.
    EXPECT_FALSE(platform::fs::file_exists(fx.own + "/x.def"));
    EXPECT_FALSE(platform::fs::file_exists(fx.root + "/x.def"));
    // The letters are all allowed; 61 of them are refused for the length alone.
    EXPECT_FALSE(bo::IsBareJobTableName(std::string(61, 'A')));
    EXPECT_TRUE(bo::IsBareJobTableName("Survey_2-b"));
}

// The register's setting up of a sale, as its own key data tests do.
void prepare_register(testsupport::RegisterFixture& fx, reg::RegisterContext& context,
                      const std::string& terminal) {
    const std::string path = fx.own + "/storetag.dat";
    // Starts from zeros and lays an existing record over them. A shorter old file leaves its
    // missing tail zero, and the min below keeps the copy within both.
    std::vector<std::uint8_t> bytes(reg::kRegStoreTagBytes, 0);
    if (platform::fs::file_exists(path)) {
        const std::string old = read_whole_file(path);
        std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(old.size(), bytes.size())),
                  bytes.begin());
    }
    platform::write_text(bytes, shared::storetag_field(shared::StoreTagField::TerminalDirs), terminal, 1);
    // The record must be on disk before LoadSettingsRecords reads the settings further down.
    testsupport::write_binary_file(path, bytes);
    fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
    fx.set_store_number(shared::StoreTagField::store_num, 1);
    context.LoadSettingsRecords();
    // The register needs an open transaction for the job to report on; the context owns it.
    context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    context.Transaction->header().set_text("posnum", "123456");
    context.Transaction->header().set_integer("type", 0);
}

TEST_F(KeyDataJobsTest, AJobTableOfTheEarlierLayoutBindsItsSwitchesToTheArrayFields) {
    // Has to run before open(), because the window binds its switches to the fields it finds in
    // the table.
    fx.make_earlier_keydata_table();

    open();
    add_job("7");
    window->Table1.Edit();
    window->Switches[0]->click(); // Transaction #
    window->Table1.Post();
    // The earlier layout counts from 0, so the first switch lands in STD00, where the current one
    // uses STD_1.
    EXPECT_EQ(window->Table1.FieldByName("STD00").AsString(), "T");
    EXPECT_EQ(window->Table1.FieldByName("STD01").AsString(), "");
}

TEST_F(KeyDataJobsTest, AJobWrittenHereIsRunByTheRegister) {
    open();
    add_job("7");
    window->Table1.Edit();
    window->Table1.FieldByName("OUT_FILE").SetAsString("OUT.TXT");
    // The table is in edit state, so the clicks go into this row. Switch n belongs to field
    // STD_(n+1): index 0 is STD_1 and index 3 is STD_4.
    window->Switches[0]->click(); // Transaction #
    window->Switches[8]->click(); // Type
    window->Switches[3]->click(); // Time: ticked, then cleared again
    window->Switches[3]->click();
    window->Table1.Post();
    EXPECT_EQ(window->Table1.FieldByName("STD_1").AsString(), "T");
    // A switch ticked and cleared again ends up empty, just like one never touched.
    EXPECT_EQ(window->Table1.FieldByName("STD_4").AsString(), "");
    // The window and its open tables are gone before the register opens the same KEYDATA table.
    window.reset();

    const std::string terminal = fx.root + "/T1";
    platform::fs::make_directory(terminal);
    prepare_register(fx, context, terminal);
    ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1) << fx.ui.transcript();
    const std::string records = read_whole_file(terminal + "/KEYDATA.DAT");
    // 123456 is the transaction number that prepare_register set, and the last 0 is the
    // transaction's type. These are the two switches left on; the time, ticked and cleared, adds
    // no value.
    EXPECT_NE(records.find("4,92,7,123456,0\n"), std::string::npos);
}

} // namespace
