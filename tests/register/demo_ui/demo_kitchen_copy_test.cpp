// The kitchen copy as the program wires it: on the demo store's register with its buffered
// remote printer, a paid sale and a parked sale print their items on the remote printer's file;
// with the eNet kitchen display link, a parked new sale goes to the display station as an order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "fake_ls6.h"
#include "platform/fs/files.h"
#include "platform/native/controls.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/devices/ls6_form.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

// Register functions raised here: PARK_SALE, and TENDER_n as 9 + n.
constexpr int kDemoKitchenParkSale = 8;
constexpr int kDemoKitchenTenderKeyBase = 9;

class DemoKitchenCopyTest : public ::testing::Test {
protected:
    // Terminal 1 with a buffered remote printer that prints the item lines, opened as the
    // program opens it, the cashier signed in at start-up.
    void SetUp() override {
        {
            shared::TTermTag tag(demo.term(1), "termtag.dat");
            tag.writeremote_printer(1);
            tag.writeRemoteDetails(1);
            ASSERT_TRUE(tag.Post());
        }
        demo.program_hosts = true;
        form = &demo.open(1, true);
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << demo.till().ui.transcript();
    }
    std::string remote() const {
        const std::string path = demo.term(1) + "/REMOTE.PRN";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // "%-3.0f %-39.39s" and the two line ends of a kitchen line.
    static std::string kitchen_line(const char* quantity, std::string description) {
        std::string line = quantity;
        line.resize(3, ' ');
        description.resize(39, ' ');
        return line + " " + description + "\r\n\r\n";
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
};

TEST_F(DemoKitchenCopyTest, APaidSalePrintsItsItemsOnTheRemotePrinter) {
    demo.key("1001");
    demo.key("1001");
    ASSERT_EQ(remote().find("WHITE BREAD"), std::string::npos) << "nothing before the sale is paid";
    demo.key("10.00", kDemoKitchenTenderKeyBase + demostore::kCashTender);
    ASSERT_EQ(testsupport::record_file_records(demo.term(1) + "/SALES.DAT").size(), 1u)
        << demo.till().ui.transcript();
    EXPECT_NE(remote().find(kitchen_line("2", "WHITE BREAD")), std::string::npos) << remote();
}

TEST_F(DemoKitchenCopyTest, AParkedSalePrintsItsItemsOnTheRemotePrinter) {
    demo.key("1003");
    demo.key("", kDemoKitchenParkSale);
    ASSERT_FALSE(demo.context().Sale.open) << demo.till().ui.transcript();
    EXPECT_NE(remote().find(kitchen_line("1", "CHOCOLATE BAR")), std::string::npos) << remote();
}

// Terminal 1 with the eNet kitchen display link, its station answering through a recording
// control in the program's control registry.
class DemoKitchenDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            shared::TTermTag tag(demo.term(1), "termtag.dat");
            tag.writekitchen_video(1);
            tag.writeKitchenSystem(1);
            tag.writeKitchenId(5);
            tag.writeKitchenPort(9100);
            tag.writeKitchenIp("10.0.0.9");
            ASSERT_TRUE(tag.Post());
        }
        ls6->status = 1; // online: connected without being added
        demo.program_hosts = true;
        form = &demo.open(1, true);
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << demo.till().ui.transcript();
        ASSERT_NE(demo.context().KitchenDisplay, nullptr) << demo.till().ui.transcript();
    }

    std::shared_ptr<testsupport::FakeLs6> ls6 = std::make_shared<testsupport::FakeLs6>();
    platform::native::ScopedControl guard{reg::kLs6Control, ls6};
    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
};

TEST_F(DemoKitchenDisplayTest, AParkedNewSaleIsSentToTheStation) {
    demo.key("1003");
    demo.key("1001");
    const std::string posnum =
        platform::trim(std::as_const(*demo.context().Transaction).header().text("posnum"));
    ls6->calls.clear();
    demo.key("", kDemoKitchenParkSale);
    ASSERT_FALSE(demo.context().Sale.open) << demo.till().ui.transcript();
    const std::string order = "5 1-" + posnum;
    EXPECT_EQ(ls6->calls_starting("Kitchen"),
              (std::vector<std::string>{"KitchenAddNewOrder " + order,
                                        "KitchenAddOrderItem " + order + " 31 CHOCOLATE BAR 1",
                                        "KitchenAddOrderItem " + order + " 96 WHITE BREAD 1"}));
}

} // namespace
