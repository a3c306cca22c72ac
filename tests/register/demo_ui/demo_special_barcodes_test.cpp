// The special barcodes and the repeat order as the program wires them, on the demo store with
// the diagnostic log on: a prescription barcode sells the store's prescription item at the
// code's amount with its "Rx" line, a lottery barcode sells its item at its amount, and window
// message 1133 rings a customer's earlier order up once; the log names none of their readers
// or handlers as not available.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/window_messages.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/log_files.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

// The value of a sale line's "type" field that marks a text line, such as the "Rx" line under a
// prescription item.
constexpr int kBarcodeTextLine = 5;

// The fixture switches on both kinds of barcode and the diagnostic log, then signs the cashier in.
// Tests reach the sale through demo.context(), so the helpers that read it need an existing
// Transaction.
class DemoSpecialBarcodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, because the INI file, the terminal tag and later the log path are all built
        // from it.
        term1 = demo.term(1);
        platform::IniFile ini(term1 + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        ini.WriteString("LOTTERY", "SUPPORT_LOTTERY", "YES");
        {
            // Sentinel "RX", number 3/6, amount 9/7, cents 14.
            shared::TTermTag tag(term1, "termtag.dat");
            // Positions count from 1. In RX1234560001250 the number is characters 3 to 8, 123456,
            // and the amount is characters 9 to 15, 0001250. Cents begin at 14, so 00012 and 50
            // give 12.50.
            tag.writesupport_prescription_barcode(true);
            tag.writeprescription_sentinal("RX");
            tag.writeprescription_start_position(3);
            tag.writeprescription_length(6);
            tag.writeprescription_amount_start_position(9);
            tag.writeprescription_amount_length(7);
            tag.writeprescription_cents_start_position(14);
            ASSERT_TRUE(tag.Post());
        }
        {
            // The prescription barcode holds no item code of its own; the item it sells is named
            // here, in the store's tag rather than the terminal's.
            shared::TStoreTag tag(demo.store() + "/data", "storetag.dat");
            tag.writeprescription_product_code("1001");
            ASSERT_TRUE(tag.Post());
        }
        // From here on the register is opened, so the INI file and both tags have to be complete
        // by now.
        demo.program_hosts = true;
        form = &demo.open(1, true);
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << demo.till().ui.transcript();
    }

    // Fetched from the context on each call instead of being kept, so a test reads whichever
    // transaction is current.
    const shared::TransactionBuffer& sale() { return *demo.context().Transaction; }
    // Trimmed so that padding in a field does not upset the comparisons.
    std::string line_text(int i, const char* field) { return platform::trim(sale().line(i).text(field)); }
    // Dumps the sale for failure messages, one row per line as type|code|desc|dept.
    std::string lines() {
        std::string out;
        for (int i = 0; i < sale().line_count(); ++i)
            out += std::to_string(sale().line(i).integer("type")) + "|" + line_text(i, "code") + "|" +
                   line_text(i, "desc") + "|" + line_text(i, "dept") + "\n";
        return out;
    }

    std::string diagnostic_log() {
        // The log's name depends on the date, so it is worked out from the till's own clock and
        // not the machine's. If there is no such file the result is an empty string.
        const std::string path =
            reg::dated_log_name(term1 + "/" + reg::kDiagnosticLogName, demo.till().clock.now());
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
    std::string term1;
};

TEST_F(DemoSpecialBarcodesTest, PrescriptionAndLotteryCodesSellTheirItemsAtTheirAmounts) {
    ASSERT_NE(demo.context().PrescriptionBarcode, nullptr);
    ASSERT_NE(demo.context().LotteryBarcode, nullptr);
    // The sale opens with its header text lines (tagged "X"); the item lines follow them.
    demo.key("RX1234560001250");
    // The prescription code adds two lines, the item and then its text, so the item is second from
    // the end. Counting from the end avoids relying on how many header lines there are; the check
    // below keeps a negative index from being used.
    const int first = sale().line_count() - 2;
    ASSERT_GE(first, 0) << lines();
    EXPECT_EQ(line_text(first, "code"), "1001") << lines();
    // The amount comes from the barcode; the same item rung by its plain code costs 2.49.
    EXPECT_DOUBLE_EQ(sale().line(first).real("amount"), 12.50);
    EXPECT_EQ(sale().line(first + 1).integer("type"), kBarcodeTextLine);
    EXPECT_EQ(line_text(first + 1, "desc"), "Rx: 123456");
    EXPECT_EQ(line_text(first + 1, "dept"), "Rx");

    // Digits three to six are 1003, the item sold. Its amount is the 15.00 expected below, not its
    // usual price of 1.25.
    demo.key("221003001500");
    // Of the three lines counted from first, two belong to the prescription, so the lottery code
    // must add exactly one.
    ASSERT_EQ(sale().line_count(), first + 3) << lines();
    EXPECT_EQ(line_text(first + 2, "code"), "1003");
    EXPECT_DOUBLE_EQ(sale().line(first + 2).real("amount"), 15.00);

    const std::string log = diagnostic_log();
    // Finding these two entries also proves that the log was written, without which the searches
    // for absent text below would pass on an empty string.
    EXPECT_NE(log.find("flgPrescriptionInd=TRUE"), std::string::npos);
    EXPECT_NE(log.find("flgLotterInd=TRUE"), std::string::npos);
    for (const char* name : {"TPrescriptionBarcode not available", "TLotteryBarcode not available"})
        EXPECT_EQ(log.find(name), std::string::npos) << name;
}

TEST_F(DemoSpecialBarcodesTest, MessageRepeatOrderRingsTheEarlierOrderUpOnce) {
    {
        platform::data::Table profile;
        profile.SetDatabaseName(demo.store() + "/data");
        profile.SetTableName("PROFILE.DBF");
        profile.Open();
        // Two records with the same customer and order number make up one earlier order of two
        // items.
        for (const char* code : {"1001", "1003"}) {
            profile.Append();
            profile.FieldByName("cust_id").SetAsString("C1");
            profile.FieldByName("posnum").SetAsString("000042");
            profile.FieldByName("code").SetAsString(code);
            profile.FieldByName("qty").SetAsFloat(1);
            profile.Post();
        }
        profile.Close();
    }
    // Opens a sale first, so the repeated items are expected after an existing line, and count
    // marks where they begin.
    demo.key("1002");
    const int count = sale().line_count();
    ASSERT_EQ(line_text(count - 1, "code"), "1002") << lines();
    // These two values must match cust_id and posnum of the records above, as they tell the
    // handler which order to ring.
    demo.context().RepeatOrder.customerCode = "C1";
    demo.context().RepeatOrder.posnum = "000042";
    for (int n = 0; n < 2; ++n) {
        // Posting only queues the message; sendPostedEvents() delivers it at once, so the first
        // message is handled before the second is posted.
        platform::ui::post_window_message(form, platform::ui::WM_REGISTER_REPEAT_ORDER);
        QCoreApplication::sendPostedEvents(form);
    }
    // Two messages but only two new lines, not four: the first uses up the request, which is why
    // made() is expected to be false afterwards.
    ASSERT_EQ(sale().line_count(), count + 2) << lines();
    EXPECT_EQ(line_text(count, "code"), "1001");
    EXPECT_EQ(line_text(count + 1, "code"), "1003");
    EXPECT_FALSE(demo.context().RepeatOrder.made());
    EXPECT_EQ(diagnostic_log().find("repeat order not available"), std::string::npos);
}

} // namespace
