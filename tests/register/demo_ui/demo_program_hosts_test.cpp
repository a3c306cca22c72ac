// The register as the program wires it, on the demo store with the diagnostic log on: a road of
// sales through the key path (a voided line, a parked and recalled sale, a voided sale, a
// cheque) reaches the routines behind every host it calls, and the log shows which host
// members are still waiting for a later change.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/log_files.h"
#include "register/keys/escape_exit.h"
#include "register/sale/receipt_list.h"
#include "register/sync/part_sync_dialog.h"
#include "register/sync/sync_engine.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

constexpr int kRoadVoidSale = 5;
constexpr int kRoadVoidLine = 6;
constexpr int kRoadParkSale = 8;
constexpr int kRoadPreviousSale = 41;
constexpr int kRoadTenderKeyBase = 9;
constexpr int kRoadTextLine = 5;

// The "<name> not available" lines of a diagnostic log, each name once.
std::set<std::string> road_missing_members(const std::string& log) {
    std::set<std::string> out;
    std::istringstream in(log);
    const std::string mark = " not available";
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        // The time stamp stands before two spaces.
        const std::size_t text = line.find("  ");
        const std::size_t from = text == std::string::npos || text > at ? 0 : text + 2;
        out.insert(line.substr(from, at + mark.size() - from));
    }
    return out;
}

class DemoProgramHostsTest : public ::testing::Test {
protected:
    // What a variant changes in the store before the register opens.
    virtual void BeforeOpen() {}

    void SetUp() override {
        BeforeOpen();
        term1 = demo.term(1);
        platform::IniFile ini(term1 + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        ini.WriteString("Diagnostic", "PartSync", "YES");
        demo.program_hosts = true;
        demo.part_sync_factory = reg::MakePartSyncDialog; // as the program opens the register
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }

    const shared::TransactionBuffer& sale() const { return *till->context.Transaction; }

    std::vector<int> item_lines() const {
        std::vector<int> out;
        for (int i = 0; i < sale().line_count(); ++i)
            if (sale().line(i).integer("type") != kRoadTextLine) out.push_back(i);
        return out;
    }

    // The "not available" notes of the road that are not the expected printer notice.
    std::string unexpected_missing_members() const {
        const std::set<std::string> later = {
            "Windows printer output not available",
        };
        std::string unexpected;
        for (const std::string& line : road_missing_members(diagnostic_log()))
            if (!later.count(line)) unexpected += line + "\n";
        return unexpected;
    }

    // The diagnostic log of the day the register runs on.
    std::string diagnostic_log() const {
        const std::string path =
            reg::dated_log_name(term1 + "/" + reg::kDiagnosticLogName, till->clock.now());
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::string term1;
};

TEST_F(DemoProgramHostsTest, TheRoadReachesTheBuiltRoutines) {
    const int cash = demostore::kCashTender;
    const int cheque = demostore::kChequeTender;

    // Two items, the first voided, cash.
    key("1001");
    key("1003");
    ASSERT_EQ(item_lines().size(), 2u) << till->ui.transcript();
    till->context.ReceiptGrid.list->SetCurrentRow(item_lines()[0]);
    key("", kRoadVoidLine);
    ASSERT_EQ(item_lines().size(), 3u) << till->ui.transcript();
    key("20.00", kRoadTenderKeyBase + cash);

    // Parked, recalled and paid.
    key("1001");
    key("", kRoadParkSale);
    key("", kRoadPreviousSale);
    ASSERT_EQ(item_lines().size(), 1u) << till->ui.transcript();
    key("10.00", kRoadTenderKeyBase + cash);

    // A sale voided whole.
    key("1002");
    key("", kRoadVoidSale);

    // A cheque.
    key("1003");
    key("5.00", kRoadTenderKeyBase + cheque);

    // Four sales posted: cash, the recalled one, the voided one, the cheque with cash change.
    struct Posted {
        int status;
        double total;
        double cash;
        double cheque;
    };
    const Posted expected[] = {
        {1, 1.40, 1.40, 0.0}, {1, 2.49, 2.49, 0.0}, {7, 5.99, 0.0, 0.0}, {1, 1.40, -3.60, 5.00}};
    const auto sales = testsupport::record_file_records(term1 + "/SALES.DAT");
    ASSERT_EQ(sales.size(), std::size(expected)) << till->ui.transcript();
    for (std::size_t i = 0; i < sales.size(); ++i) {
        SCOPED_TRACE(i);
        shared::TransactionBuffer posted = shared::TransactionBuffer::for_reading();
        ASSERT_TRUE(posted.load(sales[i], "SALES.DAT", 0));
        EXPECT_EQ(posted.header().integer("status"), expected[i].status);
        EXPECT_NEAR(posted.header().real("total"), expected[i].total, 0.001);
        EXPECT_NEAR(posted.header().real("payamoun", cash - 1), expected[i].cash, 0.001);
        EXPECT_NEAR(posted.header().real("payamoun", cheque - 1), expected[i].cheque, 0.001);
    }
    EXPECT_EQ(till->ui.pending_answers(), 0u);

    // Each sale asked the program's synchronisation dialog for a posting pass, which ran in
    // the message loop and logged its start in the terminal's UPDATES.LOG.
    const std::string sync_log = till->context.settings().terminal_directory(1) + "/UPDATES/UPDATES.LOG";
    ASSERT_TRUE(platform::fs::file_exists(sync_log));
    EXPECT_NE(platform::fs::read_file(sync_log).find("  partsync 1   \r\n"), std::string::npos);

    // What is left unavailable on this road: the notice that this machine has no desktop
    // printer for the printer slots, which print to their files instead.
    EXPECT_EQ(unexpected_missing_members(), "");
}

// The same store synchronising in link mode 2, each terminal with its own tables: the posting
// pass the main form asks for after a sale takes its stock off the store's item table.
class DemoProgramHostsPostingTest : public DemoProgramHostsTest {
protected:
    void BeforeOpen() override {
        testsupport::make_demo_store_synchronise(demo.store(), reg::link_mode::DirectStock);
    }
    double store_stock(const std::string& code) const {
        platform::data::Table t;
        t.SetDatabaseName(demo.store() + "/data");
        t.SetTableName("PLU.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code)
                return t.FieldByName("OH_QTY").AsFloat();
        ADD_FAILURE() << "no item " << code;
        return 0;
    }
};

TEST_F(DemoProgramHostsPostingTest, ThePostingPassReachesTheBuiltRoutines) {
    const double bread = store_stock("1001");
    const double chocolate = store_stock("1003");
    key("1001");
    key("1003");
    key("1003");
    ASSERT_EQ(item_lines().size(), 3u) << till->ui.transcript();
    key("20.00", kRoadTenderKeyBase + demostore::kCashTender);
    ASSERT_EQ(testsupport::record_file_records(term1 + "/SALES.DAT").size(), 1u) << till->ui.transcript();

    form->RunPartSync(0, reg::sync_mode::PostSales);
    EXPECT_DOUBLE_EQ(store_stock("1001"), bread - 1);
    EXPECT_DOUBLE_EQ(store_stock("1003"), chocolate - 2);
    const std::string sync_log = till->context.settings().terminal_directory(1) + "/UPDATES/UPDATES.LOG";
    ASSERT_TRUE(platform::fs::file_exists(sync_log));
    EXPECT_NE(platform::fs::read_file(sync_log).find("partsync 2"), std::string::npos);
    EXPECT_EQ(till->ui.pending_answers(), 0u);
    EXPECT_EQ(unexpected_missing_members(), "");
}

} // namespace
