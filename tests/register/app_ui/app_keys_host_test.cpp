// The register functions' host on the main window: the account cells emptied on the window,
// the order functions run over the window's own customer table set, and the cash drawer close
// watch of the idle prompt with the window's drawer-warning looks, against a receipt printer on
// a socat pseudo-terminal pair.
#include "register/app/app_keys_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawer_status_peer.h"
#include "platform/binary/record_image.h"
#include "platform/native/process_launcher.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/register_entry.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/features/drawer_close_watch.h"
#include "register/keys/keys_host.h"
#include "register/keys/select_operation.h"
#include "register/sale/form_drawer_dialogs.h"
#include "register/sale/order_functions.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

// Fixture with a real main form over the register context. The form's outside effects are
// replaced: programs go to a recording launcher, no process counts as running, pauses return at
// once and a program chain exits with -1. Neither the form's Construct nor a host install happens
// here, so each test picks what it needs.
class appkeys_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.make_tables({"CUSTOMER"}, fx.own);
        // The tests recognise what a register function did by its diagnostic log entries, so
        // logging is switched on before the form is made.
        fx.set_option("Diagnostic", "LogFile", "yes");
        context.Options.DiagnosticLog = true;
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
    }
    void TearDown() override {
        // The form belongs to this fixture, while the context only got a reference to it through
        // setForm. InfoLine is therefore released while the form still exists.
        context.InfoLine.reset();
        form.reset();
    }
    // Counts log entries equal to the whole text; an entry that merely contains it does not count.
    int logged(std::string_view text) const {
        const auto lines = fx.diagnostic_log_texts();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    int beeps() const { return static_cast<int>(fx.ui.calls_of(platform::ui::CallKind::Beep).size()); }

    std::unique_ptr<reg::TForm1> form;
};

TEST_F(appkeys_Test, AccountCellsAreEmptiedOnTheWindow) {
    form->SetCellText("scr_pos_10_40", "Balance");
    reg::keys_host(context).ClearAccountCells(context);
    EXPECT_EQ(form->CellText("scr_pos_10_40"), "");
}

TEST_F(appkeys_Test, ProgramHostsInstallTheWindowsFunctionHost) {
    reg::InstallRegisterHosts(*form, context);
    EXPECT_NE(dynamic_cast<reg::AppKeysHost*>(&reg::keys_host(context)), nullptr);
}

TEST_F(appkeys_Test, OrderFunctionsRunOverTheWindowsCustomerTables) {
    // Construct has to come first: the assertion below finds the customer table set in place after
    // it, and the order functions run over that set.
    form->Construct({});
    ASSERT_NE(form->Objects().CustomerTables, nullptr);
    reg::InstallAppKeysHost(*form);
    // The count is taken after Construct, so the checks below measure only the openings that the
    // searches add.
    const int opened_before = logged("customer tables opened");

    // Layaways not supported: the tables are opened afresh and nothing else happens.
    reg::keys_host(context).SearchTransactions(context, reg::kFnLayawaySearchOrderNum, "");
    EXPECT_EQ(logged("customer tables opened"), opened_before + 1);
    EXPECT_EQ(beeps(), 0);

    // Supported, but a sale is in progress: the search is refused with a beep.
    fx.make_tables({"LAYAWAY", "LAYDETS"}, fx.sharedData);
    // The new store setting takes effect through the LoadSettingsRecords call that follows, so the
    // order of the two matters.
    fx.set_store_number(shared::StoreTagField::support_layaways, 1);
    context.LoadSettingsRecords();
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    context.Transaction->header().set_integer("status", 3);
    context.Sale.open = true;
    reg::keys_host(context).SearchTransactions(context, reg::kFnLayawaySearchOrderNum, "");
    // The count rises from one to two above the start: even a refused search opens the tables
    // afresh, so the refusal comes after the opening.
    EXPECT_EQ(logged("customer tables opened"), opened_before + 2);
    EXPECT_GT(beeps(), 0);
    // Shows that the beep came from the search itself and not from the path that logs the function
    // as unavailable.
    EXPECT_EQ(logged("SearchTransactions not available"), 0);
}

// Construct is left out here, so the installed host finds no customer table set; the call must
// return without a beep and without the log entry.
TEST_F(appkeys_Test, OrderFunctionsWithoutTheTablesDoNothing) {
    reg::InstallAppKeysHost(*form);
    reg::keys_host(context).SearchTransactions(context, reg::kFnLayawaySearchOrderNum, "");
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(logged("SearchTransactions not available"), 0);
}

// The idle prompt with compulsory drawer close on and the receipt printer on COM1, whose
// drawer is open at the first question and shut at the second; the screen layout has no
// drawer-warning section and the receipt area's text is lime.
TEST_F(appkeys_Test, IdlePromptWaitsBehindTheDrawerWindowUntilThePrinterSaysShut) {
    // The colour option is written before LoadScreenLayout, which applies it to the receipt area;
    // the assertion on receipt_text further down confirms that it arrived.
    fx.set_option("PANEL_RECEIPT", "FONTCOLOR", "LIME");
    form->LoadScreenLayout();
    fx.set_terminal_number(shared::TermTagField::compulsory_drawer_close, 1);
    context.LoadSettingsRecords();
    testsupport::PtyPair pair;
    // The image is as long as the whole printers file and zero except for one device name. Printer
    // numbers start at 1, so printer 2, opened below, has its record at offset (2 - 1) *
    // kPrinterRecordBytes.
    std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
    platform::write_text(
        std::span<std::uint8_t>(printers.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes),
        reg::printer_field("device"), "COM1");
    testsupport::write_binary_file(fx.term + "/printers.dat", printers);
    context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
    platform::io::PortMap ports;
    // Port 1 is the COM1 named in the record. It leads to the near end of the pair, and the map
    // must be set before open_printer uses the port.
    ports.set_device(1, pair.near_path());
    context.PrinterSlots->SetPortMap(ports);
    ASSERT_NE(reg::open_printer(context, 2, false), nullptr);
    // The peer answers from this list in order: 0x00 reads as open and 0x01 as shut.
    testsupport::DrawerStatusPeer peer(pair, {0x00, 0x01});
    reg::InstallRegisterHosts(*form, context);

    // What the last pump saw of the drawer window. formEnabled starts as true, the opposite of
    // what is expected, but position starts as (0,0), which is the expected value, so the position
    // check only means something together with pumps being above zero.
    struct Seen {
        int pumps = 0;
        bool formEnabled = true;
        QPoint position;
        QSize size;
        bool labelVisible = false;
        QColor labelBack;
        QColor labelFore;
    } seen;
    // The window is up only during the wait inside select_operation_conintue, so its looks are
    // recorded from the UI pump. Hidden windows are skipped, and each visible sighting overwrites
    // the one before.
    fx.ui.set_pump([&](int) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<reg::TFormCashDrawerState*>(widget);
            if (window == nullptr || !window->isVisible()) continue;
            ++seen.pumps;
            seen.formEnabled = form->isEnabled();
            seen.position = window->frameGeometry().topLeft();
            seen.size = window->size();
            seen.labelVisible = window->lblDefault->isVisible();
            seen.labelBack = window->lblDefault->palette().color(QPalette::Window);
            seen.labelFore = window->lblDefault->palette().color(QPalette::WindowText);
        }
    });
    const QColor receipt_text = form->sDrawbox_0_0->palette().color(QPalette::WindowText);
    ASSERT_EQ(receipt_text, QColor(0, 255, 0));

    // Returns only once the printer reports shut. The first answer, open, brings up the window and
    // disables the form; the second, shut, ends the wait, which makes exactly two requests.
    reg::select_operation_conintue(context);

    EXPECT_EQ(peer.requests(), 2);
    EXPECT_EQ(peer.received(), std::string(testsupport::kDrawerStatusRequestBytes) +
                                   std::string(testsupport::kDrawerStatusRequestBytes));
    EXPECT_EQ(logged("cash drawer state not available"), 0);
    ASSERT_GT(seen.pumps, 0) << "no drawer window while the register waited";
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_EQ(seen.position, QPoint(0, 0));
    EXPECT_EQ(seen.size, QSize(50, 50));
    EXPECT_TRUE(seen.labelVisible);
    // With no drawer-warning section in the layout, background and text both take the receipt
    // text's lime, so the label is visible as a widget though its text has the colour of its
    // background.
    EXPECT_EQ(seen.labelBack, receipt_text);
    EXPECT_EQ(seen.labelFore, receipt_text);
    EXPECT_TRUE(form->isEnabled());
    // The installed host asks again: shut now, so no window.
    seen.pumps = 0;
    // This is the third request, beyond the two listed answers, and the drawer must still read as
    // shut. The pump count was zeroed first, so sightings from the earlier wait cannot hide a new
    // window.
    reg::keys_host(context).ShowDrawerState(context);
    EXPECT_EQ(peer.requests(), 3);
    EXPECT_EQ(seen.pumps, 0);
    // The slot table is dropped while the pseudo-terminal pair and its peer still exist; both are
    // locals of this test, whereas the context lives on after it.
    context.PrinterSlots.reset();
}

} // namespace
