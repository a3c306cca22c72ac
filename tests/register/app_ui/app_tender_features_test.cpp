// The tender step's store features as the program installs them (InstallRegisterHosts over the
// real main window): each member the register forwards driven once and its effect seen in the
// files, the tables or the register's state; and a layaway payment tendered in cash, posted to
// the layaway's header and lines.
#include "register/app/app_tender_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/register_entry.h"
#include "register/core/customer_reward.h"
#include "register/core/customer_reward_state.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/moneris_pospad.h"
#include "register/print/print_host.h"
#include "register/sale/order_functions.h"
#include "register/sale/order_tables.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_step.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Pay types count from 1 while the tender names count from 0, so cash is type 1 and its name sits
// in names[0].
constexpr int apptender_kCash = 1;
// The sale number that ties the cases together: it is on the header, in the rows the cases add, in
// the job file names and in the layaway's payment line.
constexpr const char* apptender_kPosnum = "000321";

// A Moneris pinpad that never connects; it counts the initialisations asked of it.
class apptender_Pospad final : public reg::TMonerisPospad {
public:
    // The model is fixed to the one that moneris_pinpad also selects in the terminal settings, so
    // device and settings agree.
    explicit apptender_Pospad(reg::RegisterContext& context)
        : TMonerisPospad(context, reg::MonerisModel::Vx810) {}
    // A request is reported as failed and a wait returns an empty answer at once, so no case can
    // hang on a device.
    bool SendPurchaseRequest() override { return false; }
    std::string WaitForResponse(int) override { return {}; }
    void InitializePinpad() override { ++inits; }
    void PinpadExtendedConfig(const std::vector<std::string>&) override {}
    void BatchClose() override {}
    void RetrieveTotalsByCardPlan(std::string_view) override {}
    bool AbortTransaction() override { return false; }
    int inits = 0;
};

// The register of terminal 0 with its main window constructed and the program's hosts
// installed; the terminal directory holds SALES.DAT, the totals and JOURNAL.DAT.
class apptender_Test : public testsupport::RegisterContextTest {
public:
    // May use fx in its initialiser because the base class, which owns fx, is constructed before
    // this member.
    std::string terminalDir = fx.root + "/TERM0";
    std::unique_ptr<reg::TForm1> form;
    // Owned here while the context holds a plain pointer to it, which TearDown clears.
    std::unique_ptr<apptender_Pospad> pinpad;
    // Both streams stay null unless printers_to_files opens them; TearDown relies on that to know
    // what to close.
    std::FILE* primary = nullptr;
    std::FILE* secondary = nullptr;

    // Directories, tables and settings are laid down first, then the window is constructed, the
    // hosts are installed and the records loaded. Totals and the transaction buffer come last, and
    // each is asserted because the cases use them without checking.
    void SetUp() override {
        testsupport::make_dirs(terminalDir);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.make_tables({"CUSTOMER"}, fx.own);
        fx.make_tables({"LAYAWAY", "LAYDETS"}, fx.sharedData);
        fx.set_store_text(StoreTagField::TerminalDirs, terminalDir);
        fx.set_store_text(StoreTagField::pay_type, "CASH", 0);
        fx.set_store_number(StoreTagField::cash_type, apptender_kCash);
        fx.set_store_number(StoreTagField::support_layaways, 1);
        fx.set_option("Diagnostic", "LogFile", "yes");
        context.Options.DiagnosticLog = true;
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        form->Construct({});
        reg::InstallRegisterHosts(*form, context);
        context.LoadSettingsRecords();
        // Written straight into the loaded store record, so it must follow LoadSettingsRecords,
        // which would replace it. It puts the highest tender far above the amounts used in the
        // cases.
        platform::write_real(store_bytes(), shared::storetag_field(StoreTagField::tender_maximum), 100000.0,
                             0);
        // The tender list is filled by hand with cash as its one entry, matching the pay type set
        // in the store record above.
        context.Tenders.names[0] = "CASH";
        context.Tenders.count = 1;
        context.Cashier = 5;
        context.Clerk = 7;
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", apptender_kPosnum);
    }
    void TearDown() override {
        // The pinpad is a member of this class and is destroyed before the base's context, so the
        // context's pointer is cleared while both still exist.
        if (pinpad) context.MonerisSlip = nullptr;
        for (std::FILE* stream : {primary, secondary})
            if (stream) std::fclose(stream);
        // The table of slots may be missing in cases that print nothing. Where it exists, its
        // slots are detached so that they keep no pointer to a stream closed just above.
        if (context.PrinterSlots) {
            context.PrinterSlots->SetSlotStream(context.PrinterSlotPrimary, nullptr);
            context.PrinterSlots->SetSlotStream(context.PrinterSlotSecondary, nullptr);
        }
        context.CurrentPrinterStream = nullptr;
        context.SaleTables.reset();
        context.InfoLine.reset();
        form.reset();
        context.CloseDiagnosticLog();
    }

    // The register for the member cases.
    reg::RegisterContext& ctx() { return context; }
    testsupport::RegisterFixture& fixture() { return fx; }

    // A view of the live record, not a copy: what is written through it is seen by the register at
    // once and is lost at the next load of the settings.
    std::span<std::uint8_t> store_bytes() {
        return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    }
    reg::TenderFeatures& features() { return reg::tender_features(context); }

    // The receipt printer and the second printer write to files of the test.
    void printers_to_files() {
        // Creates the slots when the context has none yet. The primary printer is then made
        // current, both by slot and by stream, since code that prints may use either.
        if (!context.PrinterSlots) context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
        // Opened in binary mode so that the line ends reach the file unchanged and can be compared
        // as "\r\n".
        primary = std::fopen(dir.file("primary.prn").c_str(), "wb");
        secondary = std::fopen(dir.file("secondary.prn").c_str(), "wb");
        context.PrinterSlots->SetSlotStream(context.PrinterSlotPrimary, primary);
        context.PrinterSlots->SetSlotStream(context.PrinterSlotSecondary, secondary);
        context.CurrentPrinterSlot = context.PrinterSlotPrimary;
        context.CurrentPrinterStream = primary;
    }
    std::string printed(std::FILE* stream, const char* file) {
        // The file is read by name while the stream is still open, so buffered output has to be
        // pushed out first or the text would seem missing.
        std::fflush(stream);
        return platform::fs::read_file(dir.file(file));
    }
    void moneris_pinpad() {
        // The terminal type is set and reloaded before the pinpad is made and handed to the
        // context.
        fx.set_terminal_number(TermTagField::network_service, reg::kAuthMonerisVx810);
        context.LoadSettingsRecords();
        pinpad = std::make_unique<apptender_Pospad>(context);
        context.MonerisSlip = pinpad.get();
    }
    // An open sale of one item line.
    void open_sale() {
        // Works on its own line record, so it can be called again to add a further item: two calls
        // leave two lines of 4.00. The line count in the sale is then copied from the transaction
        // to keep the two in step.
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_text("code", "ITEM");
        f.set_real("qty", 1);
        f.set_real("amount", 4.0);
        context.Transaction->add_line(line);
        context.Sale.open = true;
        context.Sale.lineCount = context.Transaction->line_count();
    }
    std::string working_file(const std::string& name) const { return fx.term + "/" + name; }
};

// ---- Each member once ----

struct apptender_MemberCase {
    // The three functions run in the order arrange, drive, check and share state through the
    // fixture alone. The name becomes part of the test's name and so must be a unique identifier.
    const char* name;
    void (*arrange)(apptender_Test&);
    void (*drive)(apptender_Test&);
    void (*check)(apptender_Test&);
};

// Lets GoogleTest show the case's name in its messages in place of the struct's bytes.
void PrintTo(const apptender_MemberCase& c, std::ostream* out) {
    *out << c.name;
}

// For cases that need no preparation. The runner calls arrange without testing it, so the entry
// may not be null.
void nothing(apptender_Test&) {}

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// the case type.
const apptender_MemberCase apptender_kMembers[] = {
    {"journal_line_in_the_journal_file", nothing,
     [](apptender_Test& t) { t.features().WriteJournalLine(t.ctx(), "VISA PRE-AUTH     VISA :     12.50"); },
     [](apptender_Test& t) {
         // Compares the whole file, so the line must be the journal's only content and end with a
         // single line break.
         EXPECT_EQ(platform::fs::read_file(t.terminalDir + "/JOURNAL.DAT"),
                   "VISA PRE-AUTH     VISA :     12.50\r\n");
     }},
    {"text_lines_on_the_receipt_printer", [](apptender_Test& t) { t.printers_to_files(); },
     [](apptender_Test& t) {
         t.features().PrintTextLines(t.ctx(), {"", "Card #  : 1234", "Added   : 5.00"});
     },
     [](apptender_Test& t) {
         // A search from the end limited to position 0 asks whether the output starts with this
         // text. The empty first string must appear as a bare line break, while anything printed
         // after the last line is accepted.
         EXPECT_EQ(t.printed(t.primary, "primary.prn").rfind("\r\nCard #  : 1234\r\nAdded   : 5.00\r\n", 0),
                   0u);
     }},
    {"card_slip_copy_on_the_primary_printer_and_in_the_journal",
     [](apptender_Test& t) { t.printers_to_files(); },
     [](apptender_Test& t) { t.features().PrintCardSlipCopy(t.ctx(), 1, false); },
     [](apptender_Test& t) {
         const std::string first = t.printed(t.primary, "primary.prn");
         EXPECT_FALSE(first.empty());
         EXPECT_EQ(t.printed(t.secondary, "secondary.prn"), "") << "the second printer gets no copy";
         const std::string journal = platform::fs::read_file(t.terminalDir + "/JOURNAL.DAT");
         EXPECT_FALSE(journal.empty());
         // The journal's text is looked for inside the printed text, not compared with it, so the
         // printer may receive more around the slip than the journal keeps.
         EXPECT_NE(first.find(journal), std::string::npos) << "the journal holds the slip as printed";
         EXPECT_EQ(t.ctx().CurrentPrinterStream, t.primary) << "the primary printer current again";
     }},
    {"pinpad_replies_cleared",
     [](apptender_Test& t) {
         t.moneris_pinpad();
         // Both the reply and the request are filled, so the check shows that neither side of the
         // last exchange survives.
         t.pinpad->PurchaseReply.SetField(1, "027");
         t.pinpad->Request.SetField(1, "00");
     },
     [](apptender_Test& t) { t.features().ClearPinpadResponses(t.ctx()); },
     [](apptender_Test& t) {
         EXPECT_EQ(t.pinpad->PurchaseReply.Field(1), "");
         EXPECT_EQ(t.pinpad->Request.Field(1), "");
     }},
    {"pinpad_initialised_when_its_host_asked",
     [](apptender_Test& t) {
         t.moneris_pinpad();
         t.pinpad->HostInitRequested = true;
     },
     [](apptender_Test& t) { t.features().ProcesPostTransFlags(t.ctx()); },
     [](apptender_Test& t) {
         // The routine has to act once and also take the flag back; a flag left standing would ask
         // for another initialisation after the next sale.
         EXPECT_EQ(t.pinpad->inits, 1);
         EXPECT_FALSE(t.pinpad->HostInitRequested);
     }},
    {"shift_scan_flags_cleared", [](apptender_Test& t) { t.ctx().ShiftScanFlags.fill(1); },
     [](apptender_Test& t) { t.features().CancelShift(t.ctx()); },
     [](apptender_Test& t) {
         EXPECT_TRUE(std::all_of(t.ctx().ShiftScanFlags.begin(), t.ctx().ShiftScanFlags.end(),
                                 [](auto flag) { return flag == 0; }));
     }},
    {"sale_cleared_in_memory", [](apptender_Test& t) { t.open_sale(); },
     [](apptender_Test& t) { t.features().ClearTransaction(t.ctx()); },
     [](apptender_Test& t) {
         // The sale's state and the transaction buffer are separate, so both are checked: the line
         // count in one must not outlast the lines in the other.
         EXPECT_FALSE(t.ctx().Sale.open);
         EXPECT_EQ(t.ctx().Sale.lineCount, 0);
         EXPECT_EQ(t.ctx().Transaction->line_count(), 0);
     }},
    {"key_job_files_and_their_list_deleted",
     [](apptender_Test& t) {
         platform::fs::write_file(t.working_file("000321_5.jox"), "value\r\n");
         reg::TListJobFileNames list;
         // The list's file name is built from the working directory and the sale number, which
         // gives the 000321TempJobFiles.tmp looked for in the check.
         list.SetFileName(reg::TListJobFileNames::FileNameFor(t.fixture().term, apptender_kPosnum));
         list.Entries = {t.working_file("000321_5.jox")};
         // The list object ends with this function, so the job can find its entries only through
         // the saved file. It is expected to delete the files named there and then the list
         // itself.
         list.Save();
     },
     [](apptender_Test& t) { t.features().RunSaleEndJob(t.ctx(), reg::SaleEndJob::DeleteKeyJobList); },
     [](apptender_Test& t) {
         EXPECT_FALSE(platform::fs::file_exists(t.working_file("000321_5.jox")));
         EXPECT_FALSE(platform::fs::file_exists(t.working_file("000321TempJobFiles.tmp")));
     }},
    {"customer_reward_reference_deleted",
     [](apptender_Test& t) {
         // Has to come first, because it provides the reference table that the next line
         // dereferences.
         reg::OpenRewardReferenceTable(t.ctx());
         reg::TTableCustomerGcRewardTransReference& table = *t.ctx().Reward.referenceTable;
         table.EnsureActive();
         table.Append();
         table.FieldByName("PosNum").SetAsString(apptender_kPosnum);
         table.FieldByName("Amount").SetAsFloat(2.5);
         // Post commits the appended row; closing afterwards leaves the job to open the table for
         // itself.
         table.Post();
         table.Close();
     },
     [](apptender_Test& t) {
         t.features().RunSaleEndJob(t.ctx(), reg::SaleEndJob::CustomerRewardReferences);
     },
     [](apptender_Test& t) {
         reg::TTableCustomerGcRewardTransReference& table = *t.ctx().Reward.referenceTable;
         EXPECT_FALSE(table.LocatePosnum(apptender_kPosnum));
     }},
    {"serial_numbers_of_the_sale_released",
     [](apptender_Test& t) {
         t.fixture().set_store_number(StoreTagField::support_serialized_inventory, 1);
         t.ctx().LoadSettingsRecords();
         reg::MainFormTables& tables = reg::main_form_tables(t.ctx());
         tables.SelectedSerials.CreateTable();
         // The table has to exist before this insert. The row gives the job something to release,
         // so the count of 0 in the check has a meaning.
         tables.SelectedSerials.Insert("ITEM", "ESN1");
     },
     [](apptender_Test& t) { t.features().RunSaleEndJob(t.ctx(), reg::SaleEndJob::SerialNumberLog); },
     [](apptender_Test& t) { EXPECT_EQ(reg::main_form_tables(t.ctx()).SelectedSerials.Count(), 0); }},
    {"additional_message_kept_and_consumed",
     [](apptender_Test& t) {
         reg::main_form_tables(t.ctx()).ItemMessages.CreateTable();
         reg::AddItemMessageLine(t.ctx(), apptender_kPosnum, "ITEM");
     },
     [](apptender_Test& t) { t.features().RunSaleEndJob(t.ctx(), reg::SaleEndJob::AdditionalMessage); },
     [](apptender_Test& t) {
         // The wish for messages outlives the rows behind it: the job raises the switch and
         // removes the sale's lines, and printing later reads the switch.
         EXPECT_TRUE(t.ctx().AdditionalMessagesWanted);
         EXPECT_TRUE(reg::print_host(t.ctx()).additional_messages_wanted(t.ctx()))
             << "the installed printing host reads the sale's switch";
         EXPECT_FALSE(reg::SaleHasItemMessageLines(t.ctx(), apptender_kPosnum));
     }},
    {"rentals_of_the_sale_kept_and_released",
     [](apptender_Test& t) {
         t.fixture().set_store_number(StoreTagField::support_rentals, 1);
         t.ctx().LoadSettingsRecords();
         // Set directly in the context, in addition to the store setting loaded above.
         t.ctx().RentalsEnabled = true;
         reg::main_form_tables(t.ctx()).Rentals.CreateTable();
         reg::AddRentalLine(t.ctx(), apptender_kPosnum, "VIDEO1");
     },
     [](apptender_Test& t) {
         // The two jobs work on the same rows, so their order counts: that the sale had a rental
         // must be noted while its lines still exist, before they are released.
         t.features().RunSaleEndJob(t.ctx(), reg::SaleEndJob::AnyRental);
         t.features().RunSaleEndJob(t.ctx(), reg::SaleEndJob::TransRental);
     },
     [](apptender_Test& t) {
         EXPECT_TRUE(reg::sale_finish(t.ctx()).anyRental);
         EXPECT_FALSE(reg::SaleHasRentalLines(t.ctx(), apptender_kPosnum));
     }},
};

// Adds the parameter to the common fixture in a class of its own, because GoogleTest does not
// allow TEST_P and TEST_F on one fixture class, and the layaway test below uses the plain one.
class apptender_MemberTest : public apptender_Test,
                             public ::testing::WithParamInterface<apptender_MemberCase> {};

TEST_P(apptender_MemberTest, TheProgramsHostRunsTheRoutine) {
    const apptender_MemberCase& c = GetParam();
    ASSERT_NE(dynamic_cast<reg::AppTenderFeatures*>(&features()), nullptr);
    // A failed ASSERT in a helper leaves just that helper. This wrapper turns it into an end of
    // the test, so drive never runs on a half-prepared register.
    ASSERT_NO_FATAL_FAILURE(c.arrange(*this));
    c.drive(*this);
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Members, apptender_MemberTest, ::testing::ValuesIn(apptender_kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A layaway paid through the tender ----

TEST_F(apptender_Test, ALayawayPaymentTenderedInCashIsPostedToTheLayaway) {
    reg::CustomerTableSet& tables = *form->Objects().CustomerTables;
    // The layaway: a sale of two 4.00 items saved as layaway 000321.
    context.Options.SpecialOrderPickupDatePrompt = false;
    // Each call adds a line of 4.00, so the two together make goods worth 8.00.
    open_sale();
    open_sale();
    context.Transaction->header().set_text("custcode", "C100");
    reg::CalculateSubtotal(context);
    // Copied now because the payment transaction later recalculates the same totals, while the
    // checks at the end still need the layaway's original amount.
    const double total = context.Sale.totals.total;
    ASSERT_GT(total, 0.0);
    ASSERT_EQ(reg::SaveOrder(context, reg::kLayawayKind, tables.Layaways, tables.LayawayDetails), 0);
    // Opens the table if needed and refreshes it, so that rows posted elsewhere are counted too.
    // It leaves the table past its last row, and a later search has to reposition it.
    const auto rows_of = [&](reg::TOrvantaTable& table) {
        table.EnsureActive();
        table.Refresh();
        int n = 0;
        for (table.First(); !table.Eof(); table.Next())
            ++n;
        return n;
    };
    // The count before the payment; afterwards exactly one more row is expected.
    const int lines_before = rows_of(tables.LayawayDetails);

    // The payment transaction of 3.00 on it, tendered in cash.
    context.Sale.totals.balanceDue = total;
    ASSERT_EQ(reg::StartOrderPayment(context, reg::kLayawayKind, "Layaway", "3.00"), 0);
    // The totals are worked out again because the transaction now holds the payment and not the
    // two items. Its type is checked before any money is tendered.
    reg::CalculateSubtotal(context);
    ASSERT_EQ(context.Transaction->header().integer("type"), reg::kLayawayPaymentType);
    std::string entry;
    // The tendered 3.00 equals the payment, so nothing is left over. The argument 9 +
    // apptender_kCash comes to 10, following the pay type.
    EXPECT_EQ(reg::StartPayment(context, 3.0, apptender_kCash, entry, 0, 9 + apptender_kCash, false), 1);

    // The layaway's header row carries the payment and the new balance, its lines the payment.
    reg::TOrvantaTable& header = tables.Layaways;
    header.EnsureActive();
    // FindKey searches by the current index, so the one on the sale number has to be selected
    // first.
    header.SetIndexName("POSNUM");
    ASSERT_TRUE(
        static_cast<platform::data::Table&>(header).FindKey({platform::data::FieldValue(apptender_kPosnum)}));
    EXPECT_DOUBLE_EQ(header.FieldByName("payments").AsFloat(), 3.0);
    // Compared with a small tolerance since the balance is the result of a subtraction: a layaway
    // of 8.00 would leave 5.00.
    EXPECT_NEAR(header.FieldByName("balance").AsFloat(), total - 3.0, 0.001);
    EXPECT_EQ(rows_of(tables.LayawayDetails), lines_before + 1);
    reg::TOrvantaTable& lines = tables.LayawayDetails;
    bool payment_row = false;
    // Starts again from the first row, as rows_of left the table at its end. Text and amount must
    // match in the same row, so a payment line with another amount does not count.
    for (lines.First(); !lines.Eof(); lines.Next())
        if (lines.FieldByName("desc").AsString() == "06/15/2026 Payment #000321" &&
            lines.FieldByName("amount").AsFloat() == 3.0)
            payment_row = true;
    EXPECT_TRUE(payment_row);
}

} // namespace
