// The cash drawers: which drawer the tenders open, the printer's drawer codes in a file slot,
// and the serial drawers over a socat pseudo-terminal pair whose far end reads the kick bytes.
#include "register/devices/cash_drawer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "pty_pair.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/devices/serial_devices.h"
#include "register_fixture.h"
#include "serial_test_env.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// A register whose primary printer (slot 2) is the file drawer.prn, printers.dat giving every
// control code n as the text "<n>", and four pay types.
class drawer_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        for (int slot = 0; slot < 4; ++slot) {
            std::span<std::uint8_t> record(bytes.data() +
                                               reg::kPrinterRecordBytes * static_cast<std::size_t>(slot),
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"),
                                 "drawer" + std::to_string(slot + 1) + ".prn");
            for (int code = 1; code <= 17; ++code) {
                const std::string text = "<" + std::to_string(code) + ">";
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        fx.write_file(fx.term, "printers.dat", bytes);
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        context.Tenders.count = 4;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(450);
        ASSERT_NE(reg::open_printer(context, context.PrinterSlotPrimary, false), nullptr);
    }
    ~drawer_Test() override {
        context.PrinterSlots.reset();
        context.Devices.reset();
        context.CloseDiagnosticLog();
    }
    // What the primary printer got.
    std::string printed() {
        if (std::FILE* stream = context.PrinterSlots->SlotStream(context.PrinterSlotPrimary))
            std::fflush(stream);
        const std::string path = fx.term + "/drawer2.prn";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    std::string log() {
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    void terminal(TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    // Element `index` of a store field.
    void store(StoreTagField field, std::int64_t value, int index = 0) {
        const std::string path = fx.own + "/storetag.dat";
        std::string text = platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
        text.resize(reg::kRegStoreTagBytes, '\0');
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        platform::write_int(std::span<std::uint8_t>(bytes), shared::storetag_field(field), value,
                            static_cast<std::size_t>(index));
        fx.write_file(fx.own, "storetag.dat", bytes);
        context.LoadSettingsRecords();
    }
};

// ---- Which drawer the tenders open ----

struct drawer_TenderCase {
    const char* name;
    std::vector<int> entries;     // pay_open_drawer of pay types 1..
    std::vector<double> tendered; // working tendered amounts of pay types 1..
    double cashChange;
    double headerCash; // the header's amount of cash (pay type 2)
    int defaultDrawer;
    const char* printed;
    const char* logged; // a line the decision logs; empty: none
};
void PrintTo(const drawer_TenderCase& c, std::ostream* os) {
    *os << c.name;
}
class drawer_TenderTest : public drawer_Test, public ::testing::WithParamInterface<drawer_TenderCase> {};

TEST_P(drawer_TenderTest, OpensTheDrawerOfTheFirstPayTypeThatCounts) {
    const drawer_TenderCase& c = GetParam();
    store(StoreTagField::cash_type, 2);
    for (std::size_t i = 0; i < c.entries.size(); ++i)
        store(StoreTagField::pay_open_drawer, c.entries[i], static_cast<int>(i));
    for (std::size_t i = 0; i < c.tendered.size(); ++i)
        context.Sale.totals.tendered[i] = c.tendered[i];
    context.Sale.totals.cashChange = c.cashChange;
    context.Transaction->header().set_real("payamoun", c.headerCash, 1);
    context.DefaultDrawer = c.defaultDrawer;
    context.TransactionDrawer = 2; // a choice left from before is dropped first
    EXPECT_EQ(reg::drawer_open_maybe(context), 0);
    EXPECT_EQ(printed(), c.printed);
    EXPECT_EQ(context.TransactionDrawer, 0);
    const std::string text = log();
    EXPECT_NE(text.find("drawer_open_maybe()"), std::string::npos);
    if (*c.logged != '\0') {
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("drawer_open()") != std::string::npos, *c.printed != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Tenders, drawer_TenderTest,
    ::testing::Values(
        drawer_TenderCase{"APayTypeThatOpensNoDrawer", {0, 0}, {10.0}, 0, 0, 1, "", ""},
        drawer_TenderCase{
            "CardAndCashOpenDrawerTwo", {0, 3}, {5.0, 5.0}, 0, 5.0, 1, "<12>", "set to default drawer #2"},
        drawer_TenderCase{"CashChangeCountsWithoutATenderedAmount",
                          {0, 2},
                          {20.0, 0.0},
                          1.5,
                          5.0,
                          2,
                          "<11>",
                          "set to default drawer #1"},
        drawer_TenderCase{"CashChangeWithoutHeaderCashDoesNot", {0, 2}, {20.0, 0.0}, 1.5, 0.0, 2, "", ""},
        drawer_TenderCase{"TheFirstPayTypeThatCountsDecides",
                          {2, 3},
                          {5.0, 5.0},
                          0,
                          5.0,
                          2,
                          "<11>",
                          "set to default drawer #1"},
        drawer_TenderCase{
            "AnotherEntryOpensTheDefaultDrawer", {1, 0}, {5.0}, 0, 0, 2, "<12>", "set to default drawer #3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(drawer_Test, TheDrawerKeyOpensTheTransactionsDrawerOrTheDefaultOneOnThePrinter) {
    context.DefaultDrawer = 1;
    EXPECT_EQ(reg::drawer_open(context), 0);
    context.TransactionDrawer = 2;
    EXPECT_EQ(reg::drawer_open(context), 0);
    context.TransactionDrawer = 3; // no printer code for a third drawer
    EXPECT_EQ(reg::drawer_open(context), 0);
    EXPECT_EQ(printed(), "<11><12>");
    const std::string text = log();
    EXPECT_NE(text.find("printer drawer 1 open on: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("printer drawer 2 open on: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("end drawer_open"), std::string::npos);
}

TEST_F(drawer_Test, ASpooledPrimaryPrinterIsReopenedAfterTheKick) {
    terminal(TermTagField::spooled_printer, 1);
    context.DefaultDrawer = 2;
    EXPECT_EQ(reg::drawer_open(context), 0);
    const std::string text = log();
    EXPECT_NE(text.find("primary printer closed"), std::string::npos) << text;
    EXPECT_NE(text.find("primary printer re-open retry: 0"), std::string::npos) << text;
    EXPECT_NE(context.PrinterSlots->SlotStream(context.PrinterSlotPrimary), nullptr);
    EXPECT_LT(text.find("printer drawer 2 open on: 2"), text.find("primary printer closed"));
}

TEST_F(drawer_Test, ADrawerOnTheIoPortGoesToTheSerialServiceAndNotThePrinter) {
    terminal(TermTagField::io_port, 1);
    {
        const std::string path = fx.term + "/termtag.dat";
        std::string text = platform::fs::read_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        platform::write_int(std::span<std::uint8_t>(bytes), shared::termtag_field(TermTagField::io_location),
                            1, reg::kIoLocationDrawer2);
        fx.write_file(fx.term, "termtag.dat", bytes);
        context.LoadSettingsRecords();
    }
    context.DefaultDrawer = 2;
    EXPECT_EQ(reg::drawer_open(context), 0);
    context.DefaultDrawer = 1; // entry 8 is not set: the printer
    EXPECT_EQ(reg::drawer_open(context), 0);
    EXPECT_EQ(printed(), "<11>");
    EXPECT_NE(log().find("serial drawer open"), std::string::npos);
}

// ---- Serial drawers ----

// Holds the near end open while the drawer opens and closes its port for each kick (so the
// pair is not hung up between kicks).
class drawer_NearKeeper {
public:
    explicit drawer_NearKeeper(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~drawer_NearKeeper() {
        if (fd_ >= 0) ::close(fd_);
    }
    drawer_NearKeeper(const drawer_NearKeeper&) = delete;
    drawer_NearKeeper& operator=(const drawer_NearKeeper&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

class drawer_SerialTest : public drawer_Test {
protected:
    void SetUp() override {
        drawer_Test::SetUp();
        ASSERT_TRUE(keeper.ok());
        env.map(3, pair.near_path());
        terminal(TermTagField::cd_port, 3);
        terminal(TermTagField::cd_baud, 9600);
        terminal(TermTagField::cd_data_bits, 8);
        terminal(TermTagField::cd_stop_bits, 1);
        {
            const std::string path = fx.term + "/termtag.dat";
            std::string text = platform::fs::read_file(path);
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            platform::write_bytes(std::span<std::uint8_t>(bytes),
                                  shared::termtag_field(TermTagField::cd_select), std::string("\x02S1", 3),
                                  0);
            platform::write_bytes(std::span<std::uint8_t>(bytes),
                                  shared::termtag_field(TermTagField::cd_control), std::string("\x02K1", 3),
                                  0);
            platform::write_bytes(std::span<std::uint8_t>(bytes),
                                  shared::termtag_field(TermTagField::cd_control), std::string("\x02K2", 3),
                                  1);
            fx.write_file(fx.term, "termtag.dat", bytes);
        }
        context.LoadSettingsRecords();
        devices = std::make_shared<reg::SerialDevices>();
        devices->TerminalSettings = context.TerminalSettings;
        devices->Directory = pair.dir().path();
        context.Devices = devices;
        ASSERT_EQ(devices->serial_drawers_open(), 0);
        ASSERT_NE(devices->SerialDrawer1, nullptr);
    }
    void TearDown() override {
        context.Devices.reset();
        devices.reset();
    }

    testsupport::PtyPair pair;
    devicestest::PortTestEnv env{pair.dir().path()};
    drawer_NearKeeper keeper{pair.near_path()};
    std::shared_ptr<reg::SerialDevices> devices;
};

TEST_F(drawer_SerialTest, DrawerOneOnItsPortGetsItsSelectAndFirstCodeAndThePrinterNothing) {
    context.DefaultDrawer = 1;
    EXPECT_EQ(reg::drawer_open(context), 0);
    EXPECT_EQ(pair.far_read(4, 2000), "S1K1");
    EXPECT_EQ(printed(), "");
    const std::string text = log();
    EXPECT_NE(text.find("serial drawer open"), std::string::npos) << text;
    EXPECT_EQ(text.find("printer drawer"), std::string::npos) << text;
}

TEST_F(drawer_SerialTest, TheStartUpCommandSendsTheSecondCodeAndAnotherDrawerNumberIsDrawerOne) {
    EXPECT_EQ(reg::serial_drawer_command(context, 1), 1);
    EXPECT_EQ(pair.far_read(4, 2000), "S1K2");
    context.TransactionDrawer = 3;
    EXPECT_EQ(reg::serial_drawer_command(context, 0), 1);
    EXPECT_EQ(pair.far_read(4, 2000), "S1K1");
    context.TransactionDrawer = 2; // not configured on a serial port
    EXPECT_EQ(reg::serial_drawer_command(context, 0), -1);
    EXPECT_EQ(reg::serial_drawer_command(context, 7), -1);
    EXPECT_EQ(pair.far_read(1, 200), "");
}

} // namespace
