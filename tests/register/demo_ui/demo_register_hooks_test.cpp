// The demo store with the program's hosts: the debit receipt the bank driver left is printed,
// a posted sale is read back from SALES.DAT, a saved order's totals go to the screen copy, the
// layaway and special-order menus and the bookings search open over the window's tables, and a
// void of the Quillan edition deletes the sale's pending order; the diagnostic log names none
// of them as missing.
#include <gtest/gtest.h>

#include <QDialog>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/log_files.h"
#include "register/keys/keys_host.h"
#include "register/sale/sale_hosts.h"
#include "register/sync/part_sync_dialog.h"
#include "register/tables/table_classes.h"
#include "register/tender/tender_features.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

constexpr int kHooksTenderKeyBase = 9;
constexpr int kHooksVoidSale = 5;
constexpr int kHooksLayawayMenus = 80;
constexpr int kHooksSpecialMenus = 81;
constexpr int kHooksAppointments = 233;
constexpr int kHooksTextLine = 5;

// A record file of the demo store with one field changed.
template <typename Field, typename Locate>
void hooks_edit_record(const std::string& path, Field field, std::int64_t value, Locate locate) {
    const std::string text = platform::fs::read_file(path);
    std::vector<std::uint8_t> record(text.begin(), text.end());
    platform::write_int(record, locate(field), value);
    platform::fs::write_file(path, std::string(record.begin(), record.end()));
}

class DemoRegisterHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        term1 = demo.term(1);
        data = demo.store() + "/data";
        for (const auto field :
             {shared::StoreTagField::support_layaways, shared::StoreTagField::support_special_orders})
            hooks_edit_record(data + "/storetag.dat", field, 1,
                              [](auto f) { return shared::storetag_field(f); });
        // The order and bookings tables, where the demo store does not make them.
        for (const char* table : {"SPECIAL", "SPECDETS", "LAYAWAY", "LAYDETS", "BOOKINGS"}) {
            if (platform::fs::file_exists(data + "/" + table + ".DBF")) continue;
            const std::string def = std::string(table) + ".DEF";
            ASSERT_TRUE(
                platform::fs::copy_file(testsupport::schema_dir() + "/" + def, data + "/" + def, true));
            shared::TablesmithOptions options;
            options.marker_directory = data;
            const shared::BuildReport report = shared::build_table(table, data, options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
        platform::IniFile ini(term1 + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        ini.WriteString("Bookings", "ENABLE", "YES");
        ini.WriteString("CLIENT", "NAME", "Quillan");
        ini.WriteString("customer_prompt", "auto_new_trans", "no"); // no customer asked per sale
        demo.program_hosts = true;
        demo.part_sync_factory = reg::MakePartSyncDialog; // as the program opens the register
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    reg::RegisterContext& context() { return till->context; }
    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }

    void set_terminal(shared::TermTagField field, std::int64_t value) {
        hooks_edit_record(term1 + "/termtag.dat", field, value,
                          [](auto f) { return shared::termtag_field(f); });
        context().LoadSettingsRecords();
    }

    std::string diagnostic_log() const {
        const std::string path =
            reg::dated_log_name(term1 + "/" + reg::kDiagnosticLogName, till->clock.now());
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // The log's "... not available" lines but the notice that this machine has no desktop
    // printer.
    std::string missing_routines() const {
        std::istringstream in(diagnostic_log());
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.find(" not available") != std::string::npos &&
                line.find("Windows printer output not available") == std::string::npos)
                out += line + "\n";
        return out;
    }
    std::string receipt_printer() const {
        const std::string path = term1 + "/RECEIPT.PRN";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // The descriptions of the sale's text lines.
    std::vector<std::string> text_lines() const {
        std::vector<std::string> out;
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") == kHooksTextLine)
                out.push_back(platform::trim(sale.line(i).text("desc")));
        return out;
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::string term1;
    std::string data;
};

// The bank driver's card receipt is printed where the receipt goes and then deleted; the two
// card-reader authorization types mask its card number first. A second request finds nothing.
TEST_F(DemoRegisterHooksTest, TheDebitReceiptPrintsTheDriversCardReceiptOnce) {
    struct Case {
        int service;
        const char* printed;
    };
    const Case cases[] = {
        {0, "Card Number : 4510123412345678"},
        {14, "Card Number : 4510********5678"},
        {21, "Card Number : 4510********5678"},
    };
    const std::string slip = term1 + "/$ccrcpt.prn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        set_terminal(shared::TermTagField::network_service, c.service);
        key("1001");
        const std::size_t before = receipt_printer().size();
        platform::fs::write_file(slip, "  DEBIT PURCHASE\r\nCard Number : 4510123412345678\r\n");
        reg::tender_features(context()).PrintDebitReceipt(context());

        const std::string printed = receipt_printer().substr(before);
        EXPECT_NE(printed.find(std::string(c.printed) + "\r\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("  DEBIT PURCHASE\r\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("4510123412345678") == std::string::npos, c.service != 0) << printed;
        EXPECT_FALSE(platform::fs::file_exists(slip));
        // The screen copy's lines are the sale's text lines.
        const std::vector<std::string> lines = text_lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(c.printed).substr(0, 30)), lines.end());

        const std::size_t after = receipt_printer().size();
        reg::tender_features(context()).PrintDebitReceipt(context());
        EXPECT_EQ(receipt_printer().size(), after);
        key("", kHooksVoidSale);
    }
    EXPECT_NE(diagnostic_log().find("debit receipt: the card receipt"), std::string::npos);
    EXPECT_EQ(missing_routines(), "");
}

// A paid sale keeps where its record went in SALES.DAT and is read back from there after the
// transaction was cleared; without a posting nothing is read, and a sales file gone is an error
// that names it.
TEST_F(DemoRegisterHooksTest, APostedSaleIsReadBackFromSalesDat) {
    key("1001");
    key("1003");
    key("20.00", kHooksTenderKeyBase + demostore::kCashTender);
    const auto sales = testsupport::record_file_records(term1 + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u) << till->ui.transcript();
    shared::TransactionBuffer posted = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(posted.load(sales[0], "SALES.DAT", 0));
    reg::TenderFeatures& features = reg::tender_features(context());
    ASSERT_GT(features.finish.postedPosition, 0) << diagnostic_log();

    features.ClearTransaction(context());
    ASSERT_EQ(context().Transaction->line_count(), 0);
    features.ReloadPostedSale(context());
    const shared::TransactionBuffer& sale = *context().Transaction;
    EXPECT_EQ(sale.header().text("posnum"), posted.header().text("posnum"));
    EXPECT_NEAR(sale.header().real("total"), posted.header().real("total"), 0.001);
    EXPECT_EQ(sale.line_count(), posted.line_count());

    // Not posted: the buffer stays as it is.
    const std::int64_t position = features.finish.postedPosition;
    features.finish.postedPosition = 0;
    features.ClearTransaction(context());
    features.ReloadPostedSale(context());
    EXPECT_EQ(context().Transaction->line_count(), 0);
    EXPECT_NE(diagnostic_log().find("posted sale not read back"), std::string::npos);

    features.finish.postedPosition = position;
    platform::fs::remove_file(term1 + "/SALES.DAT");
    try {
        features.ReloadPostedSale(context());
        ADD_FAILURE() << "no error for a missing sales file";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("SALES.DAT"), std::string::npos) << e.what();
    }
    EXPECT_EQ(missing_routines(), "");
}

// The totals block of the open sale goes into the screen copy, which is closed again; the
// printer the sale was printing on stays current.
TEST_F(DemoRegisterHooksTest, TheTotalsBlockGoesToTheScreenCopy) {
    key("1001");
    const std::string screen = term1 + "/SCREEN.PRN";
    platform::fs::remove_file(screen);
    const int slot = context().CurrentPrinterSlot;
    std::FILE* const stream = context().CurrentPrinterStream;
    reg::sale_features(context()).PrintTotalsToScreenFile(context());
    ASSERT_TRUE(platform::fs::file_exists(screen)) << diagnostic_log();
    const std::string text = platform::fs::read_file(screen);
    EXPECT_NE(text.find("----------\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2.49\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("DEMO STORE"), std::string::npos) << "no receipt header: " << text;
    EXPECT_EQ(context().CurrentPrinterSlot, slot);
    EXPECT_EQ(context().CurrentPrinterStream, stream);
    EXPECT_EQ(context().ScreenStream, nullptr);
    EXPECT_EQ(missing_routines(), "");
}

// The order menus and the bookings search open over the window's own tables, through the key
// path as the program wires it; the store shares its tables (link mode 0), and its bookings
// table is open all the same.
TEST_F(DemoRegisterHooksTest, TheOrderMenusAndTheBookingsSearchOpenOverTheWindowsTables) {
    std::vector<std::string> shown;
    const auto cancel = [&shown](QDialog& dialog) {
        shown.push_back(dialog.objectName().toStdString());
        return platform::ui::ModalResult::Cancel;
    };
    for (const int function : {kHooksLayawayMenus, kHooksSpecialMenus, kHooksAppointments}) {
        till->ui.expect_dialog(cancel);
        key("", function);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"jmenuForm", "jmenuForm", "FormBookingsSearch"}))
        << till->ui.transcript();
    EXPECT_EQ(till->ui.transcript().find("BOOKINGS database not open"), std::string::npos)
        << till->ui.transcript();
    EXPECT_EQ(till->ui.pending_answers(), 0u);
    EXPECT_EQ(missing_routines(), "");
}

// In the Quillan edition the void of a sale deletes its pending order (header and lines) from
// the special orders; another order stays, and the key is forgotten.
TEST_F(DemoRegisterHooksTest, AVoidDeletesTheSalesPendingOrder) {
    {
        reg::TTableSpecial header(context().settings());
        reg::TTableSpecDets lines(context().settings());
        header.Open();
        lines.Open();
        for (const char* number : {"000077", "000078"}) {
            header.Append();
            header.FieldByName("POSNUM").SetAsString(number);
            header.Post();
            for (int line = 1; line <= 2; ++line) {
                lines.Append();
                lines.FieldByName("POSNUM").SetAsString(number);
                lines.FieldByName("LINENUM").SetAsFloat(line);
                lines.Post();
            }
        }
    }
    reg::KeysHost& host = reg::keys_host(context());
    key("1002");
    host.pendingOrderKey = "000077";
    key("", kHooksVoidSale);

    EXPECT_EQ(host.pendingOrderKey, "");
    reg::TTableSpecial header(context().settings());
    reg::TTableSpecDets lines(context().settings());
    header.Open();
    lines.Open();
    std::vector<std::string> orders, order_lines;
    for (header.First(); !header.Eof(); header.Next())
        orders.push_back(platform::trim(header.FieldByName("POSNUM").AsString()));
    for (lines.First(); !lines.Eof(); lines.Next())
        order_lines.push_back(platform::trim(lines.FieldByName("POSNUM").AsString()));
    EXPECT_EQ(orders, (std::vector<std::string>{"000078"})) << diagnostic_log();
    EXPECT_EQ(order_lines, (std::vector<std::string>{"000078", "000078"}));

    // A key of no order deletes nothing and says so.
    key("1002");
    host.pendingOrderKey = "000099";
    key("", kHooksVoidSale);
    EXPECT_NE(diagnostic_log().find("pending order 000099 not deleted"), std::string::npos);
    EXPECT_EQ(missing_routines(), "");
}

} // namespace
