// The customer form's change lines applied by a register: the office edits a customer and
// saves it (real-time customer updating, so the line goes to the terminal's UPDATES.PLU); the
// register's feed pass over that terminal folder applies the line to the register's own
// customer file. Both customer tables are built from the suite's layout with the optional
// postal code column added, as a store that keeps postal codes has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/customers/customer_form.h"
#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/sync/feed_pass.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// CUSTOMER.DEF with the postal code column after the e-mail address.
std::string customer_layout_with_postal_code() {
    // The layout is changed as plain text, so the e-mail row must match to the last space. If that
    // row is reworded or realigned in the layout, this text has to follow it.
    std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/CUSTOMER.DEF");
    const std::string email = "EMAIL       e-mail address                    10        61   60";
    const std::size_t at = def.find(email);
    EXPECT_NE(at, std::string::npos);
    const std::size_t count = def.find("#68\r\n");
    EXPECT_NE(count, std::string::npos);
    // The checks above record a failure but do not leave the function, because a fatal check
    // cannot be used where a value is returned. Without this return, insert would be given a
    // position past the end and throw.
    if (at == std::string::npos || count == std::string::npos) return def;
    // The new row starts with its own line break, so the break that already followed the e-mail
    // row now ends the new one.
    def.insert(at + email.size(), "\r\nPOSTALCODE  postal code                       10        11   10");
    // One more column takes the count from 68 to 69, and replacing three characters leaves the
    // line end alone. The position was found before the insert, so it holds only while the count
    // stands above the e-mail row.
    def.replace(count, 3, "#69");
    return def;
}

// Returns nothing so that a fatal check can be used inside. Such a check leaves only this
// function, which is why the callers wrap the call to stop as well.
void build_customer_table(const std::string& directory, platform::Clock& clock) {
    testsupport::write_text_file(directory + "/CUSTOMER.DEF", customer_layout_with_postal_code());
    shared::TablesmithOptions options;
    options.marker_directory = directory;
    options.clock = &clock;
    const shared::BuildReport report = shared::build_table("CUSTOMER", directory, options);
    ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
}

// Both sides start from this same row, with 120 points awarded, 20 redeemed and 100 left. A
// difference seen at the register later must therefore come from the office's edit.
void add_customer_c1(const std::string& directory) {
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName("CUSTOMER.DBF");
    t.Open();
    t.Append();
    t.FieldByName("CODE").SetAsString("C1");
    t.FieldByName("LASTNAME").SetAsString("AMES");
    t.FieldByName("INACTIVE").SetAsBoolean(false);
    t.FieldByName("PTS_AWRD").SetAsFloat(120);
    t.FieldByName("PTS_REDM").SetAsFloat(20);
    t.FieldByName("PTS_BAL").SetAsFloat(100);
    t.Post();
    t.Close();
}

// Keeps both ends in one temporary directory: the office's tables at its root, the terminal folder
// T1 and the register's own files. A test edits through the form, reads the waiting text with
// feed(), runs register_pass() and looks at the result with register_customer(). The two sides
// share T1 and no customer table.
class OfficeCustomerToRegisterTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        // The office: its data directory and terminal 1's folder.
        setup.DataDir = dir.path();
        setup.winprog = dir.file("prog");
        setup.current_directory = dir.path();
        testsupport::make_dirs(setup.winprog);
        // The table builder is linked under its own name into the directory that setup gives as
        // the program directory.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        // These tables use the suite's layouts unchanged. CUSTOMER is left out of the list because
        // its layout needs the extra column first.
        for (const char* table : {"USER", "STORES", "TERMHIST"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built);
        }
        ASSERT_NO_FATAL_FAILURE(build_customer_table(dir.path(), clock));
        add_customer_c1(dir.path());
        testsupport::make_dirs(dir.file("T1/UPDATES"));
        // The option has to be in the file before ReadMainIniOptions is called below.
        platform::IniFile ini(setup.winprog + "/storedesk.INI");
        ini.WriteString("DIAGNOSTIC", "LOGFILE", "Yes");
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        // This number comes back in the last test, as the STORE_ of a customer created at the
        // office.
        store.writestore_num(3);
        // Gives terminal 1 the folder that feed() and register_pass() look in, so the three must
        // name the same directory.
        store.writeTerminalDirs(1, dir.file("T1"));
        // "YES - REAL TIME UPDATING (PLU/CUSTOMER)": the registers' item feed gets the line.
        store.writesupport_network_offline(3);
        ASSERT_TRUE(store.Post());

        // The register: its own customer file, linked for customers (link mode 3).
        till.set_system_text(shared::SysTagField::multi_user, "Y");
        till.set_store_number(shared::StoreTagField::support_network_offline, 3);
        // The register needs the same extra column, or an edited postal code would have no field
        // to land in.
        ASSERT_NO_FATAL_FAILURE(build_customer_table(till.own, till.clock));
        add_customer_c1(till.own);
        reg::RecordHandle& customers = till.context.Handles.customer;
        customers.handle = till.layer.bp_open("CUSTOMER");
        // The record buffer below is allocated from the handle, so a failed open has to stop the
        // set-up here.
        ASSERT_GE(customers.handle, 0);
        customers.buffer = till.layer.bp_alloc_record(customers.handle);
    }
    // The form was given pointers to setup, the clock, the ui and the services, so it is destroyed
    // while they are all still there.
    void TearDown() override { window.reset(); }

    bo::TFrmCustman& open() {
        window.reset();
        // The flag belongs to the class and not to one form, so it is set before the form is
        // constructed.
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        // The unique_ptr owns the form. If Qt also deleted it on close, it would be deleted twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        EXPECT_TRUE(window->OpeningErrors().empty()) << testing::PrintToString(window->OpeningErrors());
        return *window;
    }
    void key(int vk) { pu::press_key(*window, vk, pu::shift::None); }
    // Goes straight to the table's field, past the edit controls, so the table must already be in
    // edit state. The tests press a key for that first.
    pd::Field& field(const char* name) { return window->Table1->FieldByName(name); }
    // A missing file and an empty one both read as empty text.
    std::string feed() const {
        const std::string path = dir.file("T1/UPDATES/UPDATES.PLU");
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    // Terminal 1's feed pass over the office's terminal folder.
    void register_pass() {
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = dir.file("T1");
        environment.batch_limit = 100;
        pass.ApplyFeed(environment);
    }
    // The register's customer `code`, read through a fresh table; false when it has none.
    bool register_customer(const std::string& code, const std::function<void(pd::Table&)>& read) {
        pd::Table t;
        t.SetDatabaseName(till.own);
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code) {
                // The callback runs while the table stands on the found row. The table ends with
                // this function, so a field reference must not be kept beyond the callback.
                read(t);
                return true;
            }
        return false;
    }

    // The order of these members matters. ui comes before the scope that takes it, services before
    // the window and till before the pass built on its context, and destruction runs the other way
    // round.
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmCustman> window;
    testsupport::RegisterFixture till{dir.file("till")};
    reg::FeedPass pass{till.context};
};

// A null date and a zero date both become empty text. Other dates are written year first, so 14
// March 2021 gives 20210314.
std::string date_text(const pd::Field& f) {
    return f.IsNull() || f.AsDateTime() == 0 ? std::string() : platform::format_date_time("yyyymmdd", f.AsDateTime());
}

TEST_F(OfficeCustomerToRegisterTest, EveryFieldTheOfficeEditsLandsInTheRegistersCustomer) {
    open();
    key(pu::vk::F3);
    field("PTS_AWRD").SetAsFloat(145);
    field("PTS_REDM").SetAsFloat(25);
    // 145 less 25 would be 120. The 125 must arrive as it is, which shows that the register stores
    // the balance it is sent and does not work it out.
    field("PTS_BAL").SetAsFloat(125);
    field("JOINJDATE").SetAsDateTime(platform::encode_date(2021, 3, 14));
    field("BIRTHDATE").SetAsInteger(6151990);
    field("EMAIL").SetAsString("ann.ames@example.com");
    field("MEMBERSHIP").SetAsInteger(4);
    field("MEMBERTYPE").SetAsInteger(2);
    field("POSTALCODE").SetAsString("K1A 0B1");
    // Two separate address slots are filled, so a line that mixed up the slot numbers would fail
    // one of the checks below.
    field("ADDRESS00").SetAsString("12 MAIN ST");
    field("ADDRESS03").SetAsString("OTTAWA ON");
    field("MEMBER").SetAsBoolean(true);
    field("EXPIRY").SetAsDateTime(platform::encode_date(2025, 1, 31));
    field("TX3EXEMPT").SetAsString("T3-77");
    field("TX4EXEMPT").SetAsString("T4-88");
    field("SHIFTSCAN").SetAsInteger(3);
    field("LP_JDATE").SetAsDateTime(platform::encode_date(2024, 5, 30));
    field("LP_STORE").SetAsInteger(7);
    field("TOT_TRANS").SetAsInteger(41);
    field("TOT_PURCH").SetAsFloat(812.5);
    field("AIRMILES_").SetAsString("12345678902");
    field("TYPE").SetAsInteger(35); // "ii": two digits at the register too
    field("NOTES1").SetAsString("CALLS AHEAD");
    field("PROMOCOD00").SetAsString("SPRING");
    key(pu::vk::F2);
    // Back in browse state means the save went through. If it did not, the transcript shows what
    // the form said.
    ASSERT_EQ(window->Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    const std::string line = feed();
    ASSERT_FALSE(line.empty());
    // Both readings of M in one line: the birth date and promotion slot 0.
    EXPECT_NE(line.find("\xBAM6151990"), std::string::npos) << line;
    // A slot number and a colon after the M mark a promotion code, while M with digits alone is
    // the birth date. \xBA is the separator in front of each part.
    EXPECT_NE(line.find("\xBAM0:SPRING"), std::string::npos) << line;
    EXPECT_NE(line.find("\xBAZ4:K1A 0B1"), std::string::npos) << line;

    register_pass();
    // The file is gone after the pass, so a second pass would not find the same line again.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("T1/UPDATES/UPDATES.PLU"))) << "the line was taken";
    // The checks run only if the row is found, so the result is kept and tested at the end.
    // Otherwise a missing customer would pass with nothing compared.
    const bool found = register_customer("C1", [](pd::Table& c) {
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_AWRD").AsFloat(), 145);
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_REDM").AsFloat(), 25);
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_BAL").AsFloat(), 125);
        EXPECT_EQ(date_text(c.FieldByName("JOINJDATE")), "20210314");
        EXPECT_EQ(c.FieldByName("BIRTHDATE").AsInteger(), 6151990);
        EXPECT_EQ(platform::trim(c.FieldByName("EMAIL").AsString()), "ann.ames@example.com");
        EXPECT_EQ(c.FieldByName("MEMBERSHIP").AsInteger(), 4);
        EXPECT_EQ(c.FieldByName("MEMBERTYPE").AsInteger(), 2);
        EXPECT_EQ(platform::trim(c.FieldByName("POSTALCODE").AsString()), "K1A 0B1");
        EXPECT_EQ(platform::trim(c.FieldByName("ADDRESS00").AsString()), "12 MAIN ST");
        EXPECT_EQ(platform::trim(c.FieldByName("ADDRESS03").AsString()), "OTTAWA ON");
        EXPECT_TRUE(c.FieldByName("MEMBER").AsBoolean());
        // The test never sets this field. It comes out true through the save and the pass.
        EXPECT_TRUE(c.FieldByName("UPD_STAT").AsBoolean());
        EXPECT_EQ(date_text(c.FieldByName("EXPIRY")), "20250131");
        EXPECT_EQ(platform::trim(c.FieldByName("TX3EXEMPT").AsString()), "T3-77");
        EXPECT_EQ(platform::trim(c.FieldByName("TX4EXEMPT").AsString()), "T4-88");
        EXPECT_EQ(c.FieldByName("SHIFTSCAN").AsInteger(), 3);
        EXPECT_EQ(date_text(c.FieldByName("LP_JDATE")), "20240530");
        EXPECT_EQ(c.FieldByName("LP_STORE").AsInteger(), 7);
        EXPECT_EQ(c.FieldByName("TOT_TRANS").AsInteger(), 41);
        EXPECT_DOUBLE_EQ(c.FieldByName("TOT_PURCH").AsFloat(), 812.5);
        EXPECT_EQ(platform::trim(c.FieldByName("AIRMILES_").AsString()), "12345678902");
        EXPECT_EQ(c.FieldByName("TYPE").AsInteger(), 35);
        EXPECT_EQ(platform::trim(c.FieldByName("NOTES1").AsString()), "CALLS AHEAD");
        EXPECT_EQ(platform::trim(c.FieldByName("PROMOCOD00").AsString()), "SPRING");
        // What the office did not change stays.
        EXPECT_EQ(platform::trim(c.FieldByName("LASTNAME").AsString()), "AMES");
        EXPECT_TRUE(platform::trim(c.FieldByName("STATUS").AsString()).empty());
    });
    EXPECT_TRUE(found);
}

TEST_F(OfficeCustomerToRegisterTest, APointsOnlyEditMovesTheRegistersPoints) {
    open();
    key(pu::vk::F3);
    // Both numbers go up by 25, from 120 to 145 and from 100 to 125. The redeemed points are left
    // alone, so the line has an N and a P part and nothing for them.
    field("PTS_AWRD").SetAsFloat(145);
    field("PTS_BAL").SetAsFloat(125);
    key(pu::vk::F2);
    // The line of the issue report: 183, 41, C1, K1, N145, P125.
    EXPECT_EQ(feed(), "183\xBA" "41\xBA" "C1\xBA" "K1\xBA" "N145\xBA" "P125\r\n");
    register_pass();
    // The redeemed 20 was not in the line and must still be what the register had.
    EXPECT_TRUE(register_customer("C1", [](pd::Table& c) {
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_AWRD").AsFloat(), 145);
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_REDM").AsFloat(), 20);
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_BAL").AsFloat(), 125);
    }));
}

TEST_F(OfficeCustomerToRegisterTest, ANewCustomersWholeRecordLineBuildsItAtTheRegister) {
    platform::fs::write_file(dir.file("NextCustomerNum.dat"), "100");
    open();
    // F2 in browse state creates the customer with a code from the number file and leaves it open
    // for editing. F2 in edit state saves it.
    key(pu::vk::F2);
    ASSERT_EQ(window->Table1->State(), pd::DataSetState::Edit);
    // The code is read from the form because it is generated, and it is the key for finding the
    // customer at the register afterwards.
    const std::string code = platform::trim(window->Table1->FieldByName("CODE").AsString());
    ASSERT_FALSE(code.empty());
    field("LASTNAME").SetAsString("BROWN");
    field("PHONE").SetAsString("555-0123");
    field("EMAIL").SetAsString("b@example.com");
    field("PTS_BAL").SetAsFloat(10);
    key(pu::vk::F2);
    ASSERT_EQ(window->Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    // Every coded field of the row, empty promotion slots and notes among them.
    const std::string lines = feed();
    // The separator straight after the colon means an empty slot is sent too. The line of an
    // edited customer carries only what changed.
    EXPECT_NE(lines.find("\xBA" "M0:\xBA"), std::string::npos) << lines;
    register_pass();
    EXPECT_TRUE(register_customer(code, [](pd::Table& c) {
        EXPECT_EQ(platform::trim(c.FieldByName("LASTNAME").AsString()), "BROWN");
        EXPECT_EQ(platform::trim(c.FieldByName("PHONE").AsString()), "555-0123");
        EXPECT_EQ(platform::trim(c.FieldByName("EMAIL").AsString()), "b@example.com");
        EXPECT_DOUBLE_EQ(c.FieldByName("PTS_BAL").AsFloat(), 10);
        // Nobody typed the store number. It is the office's own 3 from its store settings, carried
        // over by the feed.
        EXPECT_EQ(c.FieldByName("STORE_").AsInteger(), 3);
    })) << lines;
}

} // namespace
