// A back-office store on disk for the sales summary's tests: the start directory with its
// system record, the program, data and work directories, the system INI, the store record and
// the tables the program reads, made by the table tool from the source tree's layouts.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace salesdigest_test {

// A layout file with two report orders (Store then Clerk; Date) and the built-in filters.
inline constexpr const char* kTwoOrders = "[salesdigest]\r\n"
                                          "BreakoutCount=2\r\n"
                                          "Breakout1=Store and Clerk\r\n"
                                          "Breakout2=Date\r\n"
                                          "[salesdigest01]\r\n"
                                          "FieldCount=2\r\n"
                                          "Field1=Store,STORE_\r\n"
                                          "Field2=Clerk,CLERK_\r\n"
                                          "[salesdigest02]\r\n"
                                          "TITLE=By Date\r\n"
                                          "FieldCount=1\r\n"
                                          "Field1=Date,JDATE\r\n";

// Builds a fresh store under the test's temporary directory before each test and keeps the clock
// and the user interface scripted, so that a run depends on neither the real time nor a person.
// SetUp makes four sibling folders, links them through the system record in the start folder, then
// fills the data folder with the INI, the tables and the store record. A test then calls the write
// helpers to replace single files before it starts the program on the prepared setup context.
class DigestStore : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 3, 15) + platform::encode_time(10, 0, 0)};
    platform::ui::ScriptedUi scripted;
    // Holds a reference to the scripted service, so it must be declared after it: members are
    // built in this order and destroyed in reverse.
    platform::ui::ScopedUi scoped{scripted};
    shared::SetupContext setup;
    std::string run = dir.file("run");
    std::string prog = dir.file("prog");
    std::string data = dir.file("data");
    std::string work = dir.file("work");
    platform::FatalHandler previous_fatal;

    void SetUp() override {
        // Turns a fatal exit into an exception a test can catch, instead of ending the test
        // program. It is done before the first assertion because TearDown runs even when SetUp
        // fails, and it puts back the handler saved here.
        previous_fatal = platform::set_fatal_handler(
            [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
        for (const std::string& folder : {run, prog, data, work})
            testsupport::make_dirs(folder);
        write_systag(true);
        write_system_ini("");
        // The layouts go into the data folder first, as the table builds below work from that
        // folder.
        ASSERT_TRUE(shared::install_layouts(build_paths::schema_dir(), data).ok);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        for (const char* table : {"SALESDIGEST", "CUSTOMER", "USER", "STORES"})
            ASSERT_EQ(shared::build_table(table, data, options).status, shared::BuildStatus::Built) << table;
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.AllocBuf(shared::kStoreTagSize);
        store.writestore_num(3);
        store.writecomments("Corner Store");
        const char* tenders[12] = {"CASH", "CHEQUE", "CARD", "VISA", "T5",  "T6",
                                   "T7",   "T8",     "T9",   "T10",  "T11", "T12"};
        // Slots count from 0: n = 3 writes VISA, and n = 4 writes T5, the fifth tender.
        for (int n = 0; n < 12; ++n)
            store.writepay_type(n, tenders[n]);
        ASSERT_TRUE(store.Post());
        setup.current_directory = run;
        // Start folder and program folder differ, so a path taken from the wrong one shows up in a
        // test.
        setup.program_file = prog + "/salesdigest";
        setup.ShortDateFormat = "mm/dd/yyyy";
    }
    void TearDown() override { platform::set_fatal_handler(previous_fatal); }

    // The start directory's system record; the work directory is the alternate data directory.
    void write_systag(bool with_work) {
        // With false the alternate data directory is left empty, though the work folder itself
        // still exists.
        shared::TSysTag tag(run, "SysTag.Dat");
        tag.writewindows_program_directory(prog);
        tag.writeprogram_directory(prog);
        tag.writedata_directory(data);
        tag.writealternate_data_directory(with_work ? work : "");
        tag.writecompany_name("Corner Store");
        ASSERT_TRUE(tag.Post());
    }
    void write_system_ini(const std::string& extra) {
        // Rewrites the whole file. The extra text follows ProgName, so keys without a section
        // heading of their own land in [String].
        testsupport::write_text_file(data + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n" + extra);
    }
    void write_layout(const std::string& text) {
        testsupport::write_text_file(data + "/salesdigest.INI", text);
    }
    void write_defaults(const std::string& text) {
        testsupport::write_text_file(work + "/DEFAULT.EXQ", text);
    }
    // Reads back the file write_defaults writes, so a test can compare what is there after a run.
    std::string defaults_text() const { return testsupport::read_whole_file(work + "/DEFAULT.EXQ"); }
};

} // namespace salesdigest_test
