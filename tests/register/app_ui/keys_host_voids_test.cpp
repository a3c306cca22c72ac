// The services of a void through the program's own hosts: the sale's rentals and fines
// released in their tables, the customer-rental flag, and the gift-card line of a void
// cancelled at the store's gift-card host (an in-process host library); then the void keys.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/cards/gift_host.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/keys_host.h"
#include "register/keys/void_sale_keys.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

// Tests what a void must undo outside the sale itself: rental lines, fines rows, booked-out
// rentals, the customer-rental flag and the load of a sold gift card. SetUp builds an open sale
// with a fixed transaction number and customer, creates the tables and installs the program's
// hosts. The table's cases each call the host directly, while the last two tests go through the
// void keys. Rows of a second transaction are added beside the sale's own in several cases, to
// show that a release stops at its own transaction.
constexpr const char* kVoidsPosnum = "000123";
// A second transaction of the same customer, so only the number tells its rows from those of the
// sale being voided.
constexpr const char* kVoidsOtherPosnum = "000124";
constexpr const char* kVoidsCustomer = "C1";
constexpr const char* kVoidsCard = "6006491234567890";

// A gift host library that records the cancellations it is asked for and accepts them all.
class voids_HostLibrary : public reg::GiftHostLink {
public:
    // One entry per cancellation, the card number and the amount in cents, in the order asked.
    std::vector<std::string> cancels;

    // This and the calls below answer 1, the accepting result, and leave the result records and
    // messages untouched.
    std::int32_t GcInit(const reg::GiftHostConfig&) override { return 1; }
    std::int32_t GcConnect(reg::HostMessageBuffer&) override { return 1; }
    std::int32_t GcDisconnect() override { return 1; }
    std::int32_t GcBalance(const std::string&, const std::string&, reg::GiftResultRecord&,
                           reg::HostMessageBuffer&) override {
        return 1;
    }
    std::int32_t GcActivate(const std::string&, const std::string&, double, reg::GiftResultRecord&,
                            reg::HostMessageBuffer&) override {
        return 1;
    }
    std::int32_t GcRedeem(const std::string&, const std::string&, double, reg::GiftResultRecord&,
                          reg::HostMessageBuffer&) override {
        return 1;
    }
    std::int32_t GcIncrement(const std::string&, const std::string&, double, reg::GiftResultRecord&,
                             reg::HostMessageBuffer&) override {
        return 1;
    }
    std::int32_t GcCancel(const std::string& card, const std::string&, reg::GiftResultRecord&,
                          double amount) override {
        // Whole cents make an exact text to compare: 25.0 is recorded as 2500, with no decimals of
        // a double.
        cancels.push_back(card + " " + std::to_string(reg::GiftCents(amount)));
        return 1;
    }
};

// Declared ahead because the case struct's function pointer takes a reference to it, while the
// class itself comes later.
class VoidsProgram;

// One service of the void: what it is, and the run that arranges, drives it through the
// installed host and checks its effect.
struct voids_Case {
    const char* name;
    // A single function arranges, calls and checks. It receives the host as an argument, so that
    // each case uses the installed one.
    void (*run)(VoidsProgram& world, reg::KeysHost& host);
};

// Shows the case's name in GoogleTest's messages instead of raw bytes.
void PrintTo(const voids_Case& c, std::ostream* os) {
    *os << c.name;
}

// The set-up steps are protected and the helpers public, since the cases call the helpers from
// outside the class.
class VoidsProgram : public testsupport::RegisterContextTest {
protected:
    // Settings and the terminal directory are made before the load that reads them. The sale is
    // filled after the hosts are installed, and its tables are created last.
    void SetUp() override {
        fx.set_store_number(shared::StoreTagField::support_rentals, 1);
        fx.make_tables({"RENTALS"}, fx.sharedData);
        const std::string terminal_dir = dir.file("terminal");
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        context.LoadSettingsRecords();
        context.Cashier = 5;
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
        // Set on the context after the settings load, so the load cannot replace it.
        context.RentalsEnabled = true;
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        // No process counts as running and pauses return at once, so nothing here waits on an
        // outside program.
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);

        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", kVoidsPosnum);
        // Fines are kept by transaction number and customer together. The header must name the
        // same customer as the fines rows, or voiding the sale would not find them.
        context.Transaction->header().set_text("custcode", kVoidsCustomer);
        context.Transaction->header().set_integer("status", 3);
        context.Sale.open = true;
        reg::MainFormTables& tables = reg::main_form_tables(context);
        // The cases add rental lines and fines straight into these two tables, so both must exist
        // before a case runs. The booked-out rentals are a separate file, rentals.dbf.
        tables.Rentals.CreateTable();
        tables.FinesApplied.CreateTable();
    }
    void TearDown() override {
        // The gift host is unbound first, while the form and the rest of the context still exist.
        reg::UnbindGiftHost(context);
        context.InfoLine.reset();
        form.reset();
    }

public:
    reg::RegisterContext& ctx() { return context; }

    // A sale line: an item line, or a text line with its tag, amount and host-done flag.
    int add_line(int type, const std::string& code, const std::string& tag, const std::string& desc,
                 double amount, int done) {
        shared::TransactionBuffer& sale = *context.Transaction;
        // The new line is written just past the current end and joins the sale only when the count
        // is raised below, so the returned index is the old count.
        const int index = sale.line_count();
        auto line = sale.line(index);
        line.set_integer("type", type);
        line.set_text("code", code);
        line.set_text("dept", tag);
        line.set_text("desc", desc);
        line.set_real("amount", amount);
        // The field named stock holds the host-done flag on these lines; done_flag reads it back
        // from there.
        line.set_integer("stock", done);
        sale.set_line_count(index + 1);
        return index;
    }
    // The receipt list shows the sale with the row selected.
    void select(int row) {
        context.ReceiptGrid.hasGrid = true;
        // Taken from the current line count, so call this after the lines are added; a line added
        // later would lie beyond the last shown row.
        context.ReceiptGrid.lastShownLine = context.Transaction->line_count() - 1;
        context.ReceiptGrid.currentRow = row;
    }
    int done_flag(int index) const {
        // This method being const does not make the buffer behind the pointer const, so as_const
        // picks the reading form of line().
        return static_cast<int>(std::as_const(*context.Transaction).line(index).integer("stock"));
    }

    // A sold gift card on the store's Givex host: the card's item line and its gift-card line,
    // loaded at the host; the in-process library bound (or, unavailable, not loaded).
    int sold_gift_card(bool host_available) {
        // The store setting is written and loaded first, and the host fields are set by hand
        // afterwards, so the load cannot undo them.
        fx.set_store_number(shared::StoreTagField::GC_host, 1);
        context.LoadSettingsRecords();
        reg::OpenGivexTransRefs(context);
        // The fixture keeps its own share of the library, so a case can read the recorded
        // cancellations afterwards.
        context.GiftHost.Library = library;
        context.GiftHost.GiftHostKind = 1;
        // The bound flag and the status are set to agree; with the host unavailable both say so,
        // although the library object is there.
        context.GiftHost.GiftHostBound = host_available;
        context.GiftHost.Status =
            host_available ? reg::GiftHostStatus::Bound : reg::GiftHostStatus::Unavailable;
        context.GiftHost.GiftReceiptLines.emplace();
        // The item line comes directly before the gift-card line, and cases rely on it: the
        // returned index less one is the item line.
        add_line(0, "GIFT", "7", "Gift card", 25.0, 0);
        // The card number is found only in this line's description, after "#: ". The last argument
        // marks the card as already loaded at the host.
        return add_line(5, "", "GC", std::string("#: ") + kVoidsCard, 25.0, 1);
    }

    // A rental of the store's rentals table: item, transaction number and whether it is back.
    void add_rental(const char* code, const char* posnum, bool returned) {
        fx.add_row(fx.sharedData, "rentals.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("custcode").SetAsString(kVoidsCustomer);
            t.FieldByName("posnum").SetAsString(posnum);
            // "O" is a rental still out and "I" one that is back; only the latter also gets a
            // return date.
            t.FieldByName("status").SetAsString(returned ? "I" : "O");
            if (returned) t.FieldByName("retdate").SetAsDateTime(platform::encode_date(2026, 6, 15));
        });
    }
    // The rentals table's rows as "code|posnum|status".
    std::vector<std::string> rentals() {
        std::vector<std::string> rows;
        // A table object of its own reads the file afresh, so the rows are those the service
        // really stored.
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("rentals.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(platform::trim(t.FieldByName("code").AsString()) + "|" +
                           platform::trim(t.FieldByName("posnum").AsString()) + "|" +
                           platform::trim(t.FieldByName("status").AsString()));
        return rows;
    }

    std::shared_ptr<voids_HostLibrary> library = std::make_shared<voids_HostLibrary>();

private:
    std::unique_ptr<reg::TForm1> form;
};

const voids_Case kVoidsCases[] = {
    {"DeleteTransactionFinesLeavesNoFinesRowOfTheTransaction",
     [](VoidsProgram& w, reg::KeysHost& host) {
         // Two fines of one transaction show that the deletion does not stop at the first match.
         reg::AddCustomerFine(w.ctx(), kVoidsPosnum, kVoidsCustomer, 2.5);
         reg::AddCustomerFine(w.ctx(), kVoidsPosnum, kVoidsCustomer, 1.25);
         reg::AddCustomerFine(w.ctx(), kVoidsOtherPosnum, kVoidsCustomer, 1.0);
         host.DeleteTransactionFines(w.ctx(), kVoidsPosnum, kVoidsCustomer);
         EXPECT_EQ(reg::CountCustomerFines(w.ctx(), kVoidsPosnum, kVoidsCustomer), 0);
         // The other transaction's fine has the same customer and must survive.
         EXPECT_EQ(reg::CountCustomerFines(w.ctx(), kVoidsOtherPosnum, kVoidsCustomer), 1);
     }},
    {"ReleaseTransactionRentalsDeletesEveryRentalLineOfTheTransaction",
     [](VoidsProgram& w, reg::KeysHost& host) {
         reg::AddRentalLine(w.ctx(), kVoidsPosnum, "FILM1");
         reg::AddRentalLine(w.ctx(), kVoidsPosnum, "FILM2");
         reg::AddRentalLine(w.ctx(), kVoidsOtherPosnum, "FILM1");
         // FILM1 stands under both transactions, so a release that went by item code alone would
         // also take the other one's line.
         host.ReleaseTransactionRentals(w.ctx(), kVoidsPosnum);
         EXPECT_FALSE(reg::SaleHasRentalLines(w.ctx(), kVoidsPosnum));
         EXPECT_TRUE(reg::RentalLineExists(w.ctx(), kVoidsOtherPosnum, "FILM1"));
     }},
    {"ARentalOfTheSaleIsReleasedAlone",
     [](VoidsProgram& w, reg::KeysHost& host) {
         reg::AddRentalLine(w.ctx(), kVoidsPosnum, "FILM1");
         reg::AddRentalLine(w.ctx(), kVoidsPosnum, "FILM2");
         // Number and code must both match: FILM3 is in neither transaction, and FILM1 is unknown
         // under the other number.
         EXPECT_TRUE(host.IsRentalItem(w.ctx(), kVoidsPosnum, "FILM1"));
         EXPECT_FALSE(host.IsRentalItem(w.ctx(), kVoidsPosnum, "FILM3"));
         EXPECT_FALSE(host.IsRentalItem(w.ctx(), kVoidsOtherPosnum, "FILM1"));
         host.ReleaseRental(w.ctx(), kVoidsPosnum, "FILM1");
         EXPECT_FALSE(reg::RentalLineExists(w.ctx(), kVoidsPosnum, "FILM1"));
         // The sale's second rental stays, which sets this service apart from the one that
         // releases a whole transaction.
         EXPECT_TRUE(reg::RentalLineExists(w.ctx(), kVoidsPosnum, "FILM2"));
     }},
    {"ARentalBookedOutToTheTransactionIsReleasedAlone",
     [](VoidsProgram& w, reg::KeysHost& host) {
         // FILM1 is out under both transactions, while FILM2 belongs to this one but is back. Only
         // the first row counts as a reservation of the sale.
         w.add_rental("FILM1", kVoidsPosnum, false);
         w.add_rental("FILM1", kVoidsOtherPosnum, false);
         w.add_rental("FILM2", kVoidsPosnum, true);
         EXPECT_TRUE(host.IsReservedRental(w.ctx(), kVoidsPosnum, "FILM1"));
         EXPECT_FALSE(host.IsReservedRental(w.ctx(), kVoidsPosnum, "FILM2")); // returned
         EXPECT_FALSE(host.IsReservedRental(w.ctx(), kVoidsPosnum, "FILM3"));
         host.ReleaseRentalReservation(w.ctx(), kVoidsPosnum, "FILM1");
         // The released row is deleted and not merely marked as returned; the other two keep their
         // status.
         EXPECT_EQ(w.rentals(), (std::vector<std::string>{"FILM1|000124|O", "FILM2|000123|I"}));
     }},
    {"TheCustomerRentalFlagIsCleared",
     [](VoidsProgram& w, reg::KeysHost& host) {
         // Set first, as a flag that was already false would prove nothing.
         w.ctx().CustomerPanel.customerRental = true;
         host.ClearCustomerRentalFlag(w.ctx());
         EXPECT_FALSE(w.ctx().CustomerPanel.customerRental);
     }},
    {"TheGiftCardLineAndItsItemLineAreGiftCardLines",
     [](VoidsProgram& w, reg::KeysHost& host) {
         const int card = w.sold_gift_card(true);
         const int other = w.add_line(0, "SOAP", "7", "Soap", 2.0, 0);
         // A sold card takes two rows in the receipt, and either one selected must be recognised:
         // first the gift-card line, then its item line.
         w.select(card);
         EXPECT_TRUE(host.IsGiftCardLineSelected(w.ctx()));
         w.select(card - 1);
         EXPECT_TRUE(host.IsGiftCardLineSelected(w.ctx()));
         // The ordinary item stands right after the gift-card line, so being next to one is not
         // enough.
         w.select(other);
         EXPECT_FALSE(host.IsGiftCardLineSelected(w.ctx()));
     }},
    {"ALoadedCardIsBlockedWhileItsHostCannotBeReached",
     [](VoidsProgram& w, reg::KeysHost& host) {
         const int card = w.sold_gift_card(false);
         w.select(card);
         // The line is marked as loaded, and with the host out of reach the load could not be
         // taken back, so the void is blocked.
         EXPECT_TRUE(host.GiftCardLineVoidBlocked(w.ctx()));
         // Status and flag change together. The same selected line is then free to be voided, so
         // only the host's state decided.
         w.ctx().GiftHost.Status = reg::GiftHostStatus::Bound;
         w.ctx().GiftHost.GiftHostBound = true;
         EXPECT_FALSE(host.GiftCardLineVoidBlocked(w.ctx()));
     }},
    {"TheVoidedCardsLoadIsCancelledAtItsHost",
     [](VoidsProgram& w, reg::KeysHost& host) {
         const int card = w.sold_gift_card(true);
         // The item line is selected on purpose: the service has to find the gift-card line that
         // carries the number by itself.
         w.select(card - 1); // the card's item line
         host.VoidGiftCardLine(w.ctx());
         // Exactly one cancellation, for the full 25.00 that was loaded.
         EXPECT_EQ(w.library->cancels, (std::vector<std::string>{std::string(kVoidsCard) + " 2500"}));
         // The flag goes from 1 to 0, so the line no longer counts as loaded at the host.
         EXPECT_EQ(w.done_flag(card), 0);
     }},
};

class VoidsWorld : public VoidsProgram, public ::testing::WithParamInterface<voids_Case> {};

TEST_P(VoidsWorld, ServiceThroughTheProgramsHosts) {
    // The host is fetched from the context, where SetUp installed it, and not built by the test.
    GetParam().run(*this, reg::keys_host(context));
}

INSTANTIATE_TEST_SUITE_P(Services, VoidsWorld, ::testing::ValuesIn(kVoidsCases),
                         [](const ::testing::TestParamInfo<voids_Case>& info) {
                             // Test names are made from the case names, so these may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The void keys themselves over the program's hosts.

TEST_F(VoidsProgram, AVoidedRentalLineReleasesItsRental) {
    add_line(0, "FILM1", "7", "Film one", 3.0, 0);
    add_line(0, "FILM2", "7", "Film two", 3.0, 0);
    reg::AddRentalLine(context, kVoidsPosnum, "FILM1");
    reg::AddRentalLine(context, kVoidsPosnum, "FILM2");
    // Row 0 is FILM1, so the void may release that rental and no other.
    select(0);
    int flags = 0, asked = 0, key = 0, position = 0;
    // The key handler is called directly with function number 6; voiding the whole sale below uses
    // 5.
    reg::FunctionCall call{6, flags, asked, key, position};
    reg::VoidLineKey(context, call);
    EXPECT_FALSE(reg::RentalLineExists(context, kVoidsPosnum, "FILM1"));
    EXPECT_TRUE(reg::RentalLineExists(context, kVoidsPosnum, "FILM2"));
}

TEST_F(VoidsProgram, AVoidedSaleLeavesNoFinesRowsOfItsTransaction) {
    add_line(0, "FINES", "44", "Fine", 2.5, 0);
    // The fines row is added separately, because add_line writes only to the sale's buffer and not
    // to the fines table.
    reg::AddCustomerFine(context, kVoidsPosnum, kVoidsCustomer, 2.5);
    reg::AddCustomerFine(context, kVoidsOtherPosnum, kVoidsCustomer, 1.0);
    // A rental line is added as well, to see that voiding the sale releases rentals along with
    // fines.
    reg::AddRentalLine(context, kVoidsPosnum, "FILM1");
    int flags = 0, asked = 0, key = 0, position = 0;
    reg::FunctionCall call{5, flags, asked, key, position};
    reg::VoidSaleKey(context, call);
    EXPECT_EQ(reg::CountCustomerFines(context, kVoidsPosnum, kVoidsCustomer), 0);
    EXPECT_EQ(reg::CountCustomerFines(context, kVoidsOtherPosnum, kVoidsCustomer), 1);
    EXPECT_FALSE(reg::SaleHasRentalLines(context, kVoidsPosnum));
    // The sale itself remains in the buffer, and type 19 in its header marks it as voided.
    EXPECT_EQ(std::as_const(*context.Transaction).header().integer("type"), 19);
}

} // namespace
