// The demo terminal's serial barcode scanner, its port on a socat pseudo-terminal: the register
// started as the program starts it (its devices made by the start-up), the scanner sending its
// codes ended by CR. A scan at the idle prompt rings its item as the code typed there does; a
// scan that comes while a question that takes no scans reads waits and rings in its turn at the
// idle prompt; a question that takes scanned input is answered by the scan.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "pty_pair.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/devices/serial_devices.h"
#include "register/devices/serial_obj.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;

// Real time: the scanner's receive thread is real.
bool demo_scan_pump_until(const std::function<bool()>& done, int bound_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

class DemoScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo's scanner port is the near end of the pair.
        ports.Environment().map.set_device(demostore::kDemoScannerPort, pair.near_path());
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        // The program's start-up, which signs the cashier in and leaves the idle prompt up.
        form->selectOperation = nullptr;
        form->Timer1Timer();
        ASSERT_EQ(till->context.Cashier, cashier.number) << till->ui.transcript();
        ASSERT_TRUE(till->context.InfoLine && till->context.InfoLine->Edit());
        ASSERT_TRUE(till->context.Devices && till->context.Devices->BarcodeScanner);
        ASSERT_TRUE(till->context.Devices->BarcodeScanner->Port()->IsOpen());
    }
    void TearDown() override { demo.close(); }

    // The item codes of the open sale, in the order they were rung.
    std::vector<std::string> sale_codes() const {
        std::vector<std::string> codes;
        if (!till->context.Transaction || !till->context.Sale.open) return codes;
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        for (int n = 0; n < sale.line_count(); ++n)
            if (sale.line(n).integer("type") == 0) codes.push_back(sale.line(n).text("code"));
        return codes;
    }
    void type_at_register(const std::string& text, int vk, ui::ShiftState shift = ui::shift::None) {
        form->show();
        ui::set_focus(*till->context.InfoLine->Edit());
        ui::type_text(*form, text);
        ui::press_key(*form, vk, shift);
    }
    std::string serial_log() const {
        const std::string path = till->context.Devices->FilePath("SerialLog.txt");
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : "no " + path;
    }

    testsupport::PtyPair pair;
    platform::FixedClock port_clock;
    ui::ScriptedUi port_ui;
    reg::PortRegistry ports{reg::PortEnvironment{port_clock, port_ui, {}, pair.dir().path(), {}}};
    reg::ScopedPortRegistry installed{ports};
    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"), platform::encode_date(2026, 12, 18) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

TEST_F(DemoScannerTest, AScanAtTheIdlePromptRingsItsItemAsTheTypedCodeDoes) {
    type_at_register("1001", ui::vk::Return);
    ASSERT_EQ(sale_codes(), std::vector<std::string>{"1001"});

    pair.far_write("1003\r");
    ASSERT_TRUE(demo_scan_pump_until([&] { return sale_codes().size() == 2; }))
        << "the scan did not ring; the serial log:\n" << serial_log();
    EXPECT_EQ(sale_codes(), (std::vector<std::string>{"1001", "1003"}));
    EXPECT_NE(serial_log().find("Final<32>:<32>1003\r\n"), std::string::npos) << serial_log();
    // The scan leaves the prompt empty for the next code, typed or scanned.
    EXPECT_TRUE(till->context.InfoLine->Edit()->text().isEmpty());

    // Two scans in one burst ring both, in the order they came, then a typed code after them.
    pair.far_write("4001\r1001\r");
    ASSERT_TRUE(demo_scan_pump_until([&] { return sale_codes().size() == 4; }));
    type_at_register("1003", ui::vk::Return);
    EXPECT_EQ(sale_codes(), (std::vector<std::string>{"1001", "1003", "4001", "1001", "1003"}));
}

TEST_F(DemoScannerTest, AScanWhileTheCardTendersQuestionReadsRingsAfterTheSaleInTheNextOne) {
    type_at_register("1001", ui::vk::Return);
    ASSERT_EQ(sale_codes(), std::vector<std::string>{"1001"});
    // The card number question takes no scan: the scanned code waits for the idle prompt while
    // the clerk answers the card's two questions.
    bool kept = false;
    demo.expect_prompt_line([&](reg::T_atget_field& question) {
        pair.far_write("1003\r");
        demo_scan_pump_until([&] { return !form->TypeAheadKeys().Empty(); });
        kept = form->TypeAheadKeys().Size() == 1 && form->TypeAheadKeys().Keys().front().scan;
        testsupport::type_into(*question.Edit(), "4111111111111111");
        testsupport::press_key(*question.Edit(), Qt::Key_Return);
    });
    demo.expect_prompt_line("1228");
    type_at_register("", ui::vk::F7, ui::shift::Shift);
    EXPECT_EQ(demo.pending_prompt_answers(), 0u);
    EXPECT_TRUE(kept) << "the scan was not kept while the question read";
    const auto sales = testsupport::record_file_records(demo.term(1) + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u) << "the card sale was not paid";

    // Back at the idle prompt the kept scan starts the next sale.
    ASSERT_TRUE(demo_scan_pump_until([&] { return sale_codes() == std::vector<std::string>{"1003"}; }))
        << "the kept scan did not ring";
}

TEST_F(DemoScannerTest, AQuestionThatTakesScannedInputIsAnsweredByTheScan) {
    bool ended = false;
    demo.expect_prompt_line([&](reg::T_atget_field& question) {
        pair.far_write("712345678904\r");
        ended = demo_scan_pump_until([&] { return question.EndKey() != 0; });
    });
    reg::FunctionPrompt prompt;
    prompt.caption = "Code :";
    prompt.maxLength = 20;
    prompt.exitKeys = {reg::end_code::ScannerData};
    prompt.deviceKeys = true;
    EXPECT_EQ(reg::keys_host(till->context).ReadPrompt(till->context, prompt), reg::end_code::ScannerData);
    EXPECT_TRUE(ended);
    EXPECT_EQ(till->context.prompts().scan_buffer, "712345678904");
    EXPECT_TRUE(sale_codes().empty()) << "the scan answered the question, it rang nothing";
}

} // namespace
