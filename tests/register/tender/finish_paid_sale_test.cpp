// Tests of the finishing of a paid sale through the tender step, over a real transaction
// buffer, a real SALES.DAT, ONHOLD.DAT and totals in a temporary directory: the posted cash
// sale and its log, the extra copies by pay type and transaction type, the refund validation,
// the tender moved to the authorized card's pay type, the pre-authorization parked as held,
// the declined card reversed, guarded jobs that throw, the point and membership lines, and
// the gift-card references of the sale deleted. The card authorization, the sale-end jobs of
// other parts, the receipt and the main form are recording fakes.
#include "register/tender/finish_paid_sale.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register/data/record_file.h"
#include "register/data/totals_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/card_auth_requests.h"
#include "register/tender/credit_auth_form.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "register/tender/tender_step.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;
using finish_Bytes = std::vector<std::uint8_t>;

// Pay types count from 1, while the settings arrays, the names and `tendered` count from 0, so
// each use as an index takes off 1: `finish_kMaster - 1` is entry 2.
constexpr int finish_kCash = 1;
constexpr int finish_kVisa = 2;
constexpr int finish_kMaster = 3;
constexpr int finish_kCheque = 4;

// The card authorization and the other parts' sale-end jobs, recorded.
class finish_Features : public testsupport::FakeTenderFeatures {
public:
    // Calls are kept in the order made, as plain text such as "authorize 0" or "order 1 20.00".
    // count() compares the whole text, so a changed argument makes a call count as absent.
    std::vector<std::string> calls;
    // The result handed back to the finish: 1 is an approval, and the declined-card test sets -1.
    int authorization = 1;
    // The network code the card is said to have. At 0 the tender stays where it was taken; 7
    // matches the code that SetUp stores for MC.
    int cardType = 0;
    // The authorization state put in the tender on approval. The default 1 leads to a posted sale;
    // the tests of pre-authorization set 5, which leads to a held one.
    std::uint8_t authed = 1;
    // A job listed here is still recorded before it throws, so its call can be counted even when
    // it fails.
    std::set<reg::SaleEndJob> throwing;

    // When set, the authorization runs the base class's own code and its dialog, in place of the
    // canned answer.
    bool throughTheForm = false;

    // Called for cash tenders too, not just cards. The canned answer names VISA as the networked
    // pay type whatever was tendered, so a test that later finds another pay type there knows that
    // the finish changed it.
    int AuthorizeCardTender(reg::RegisterContext& context, int entry_mode, int swipe_flags) override {
        calls.push_back("authorize " + std::to_string(entry_mode));
        // The qualified name turns off virtual dispatch. A plain call would come back to this
        // override and never end.
        if (throughTheForm) return TenderFeatures::AuthorizeCardTender(context, entry_mode, swipe_flags);
        reg::sale_finish(context).networkedPayType = finish_kVisa;
        reg::sale_finish(context).cardType = cardType;
        // A refused card leaves `authed` as it was, so nothing in the sale looks approved.
        if (authorization == 1) context.Sale.tender.authed = authed;
        return authorization;
    }
    void RunSaleEndJob(reg::RegisterContext&, reg::SaleEndJob job) override {
        calls.push_back("job " + std::to_string(static_cast<int>(job)));
        if (throwing.count(job) != 0) throw std::runtime_error("job broke");
    }
    void PrintReceiptTrailer(reg::RegisterContext&) override { calls.push_back("trailer"); }
    void PrintDebitReceipt(reg::RegisterContext&) override { calls.push_back("debit receipt"); }
    void UpdateCustomerDisplay(reg::RegisterContext&) override { calls.push_back("customer display"); }
    int clears = 0;
    int shiftResets = 0;
    // Empties the buffer and marks the sale closed, so after a clear the lines can no longer be
    // read from the context. Tests of cleared sales look at the files or at the recorded calls
    // instead.
    void ClearTransaction(reg::RegisterContext& context) override {
        ++clears;
        context.Transaction->new_transaction();
        context.Sale.open = false;
    }
    void CancelShift(reg::RegisterContext&) override { ++shiftResets; }
    void UpdateOrderFromSale(reg::RegisterContext&, int kind, double total) override {
        // std::to_string gives six decimals, so 20.0 becomes "20.000000" and its first five
        // characters are "20.00". The cut is by characters, not decimals: a total of 100 would
        // read "100.0".
        calls.push_back("order " + std::to_string(kind) + " " + std::to_string(total).substr(0, 5));
    }
    void ReloadPostedSale(reg::RegisterContext&) override { calls.push_back("reload"); }
    // Exact comparison, unlike logged(), which looks for a part of a line.
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            if (c == call) ++n;
        return n;
    }
};

// The receipt printing: each print with its copy and flag and the authorization state then.
class finish_Printing : public testsupport::FakeSaleFeatures {
public:
    std::vector<std::string> prints;
    int PrintTransaction(reg::RegisterContext& context, int copy, int flag) override {
        // `authed` is read at the moment of the print, because the finish changes it between the
        // first receipt and the copies; looking at it after the sale would not show that.
        prints.push_back(std::to_string(copy) + "," + std::to_string(flag) + " authed " +
                         std::to_string(context.Sale.tender.authed));
        return 1;
    }
};

// The main form's clerk sign-in, recorded.
class finish_Form : public testsupport::FakeMainForm {
public:
    std::vector<std::string> signIns;
    int ClerkSignIn(int role, int kind, bool, int user) override {
        // The unnamed bool is left out of the record, so "1,3,12" stands for role 1, kind 3, user
        // 12.
        signIns.push_back(std::to_string(role) + "," + std::to_string(kind) + "," + std::to_string(user));
        return 0;
    }
};

// The fixture of the tests below. SetUp builds a store with four pay types, the totals, the fakes
// and an empty transaction; a test then adjusts settings, calls open_sale, and either pay(), which
// goes through StartPayment, or FinishPaidSale directly with a TenderRun of its own. The results
// are read back from the buffer, the data files, the diagnostic log and the fakes' records.
class finish_Test : public testsupport::RegisterContextTest {
protected:
    // Built from the base fixture's root, which exists before this member is initialized.
    // SALES.DAT and ONHOLD.DAT are looked for here.
    std::string terminalDir = fx.root + "/TERM0";

    // The order matters: settings given through `fx` must be there before LoadSettingsRecords
    // reads them, while the store_ helpers write into the loaded record and so come after it.
    void SetUp() override {
        testsupport::make_dirs(terminalDir);
        fx.set_store_text(StoreTagField::TerminalDirs, terminalDir);
        const char* names[] = {"CASH", "VISA", "MC", "CHEQ"};
        for (int t = 1; t <= 4; ++t)
            fx.set_store_text(StoreTagField::pay_type, names[t - 1], static_cast<std::size_t>(t - 1));
        fx.set_store_number(StoreTagField::cash_type, finish_kCash);
        fx.set_store_number(StoreTagField::cheque_type, finish_kCheque);
        platform::fs::write_file(fx.sharedData + "/CUSTOMER.DEF", "");
        context.LoadSettingsRecords();
        for (std::size_t i = 0; i < 4; ++i) {
            // The limit is far above the amounts paid in these tests, so a tender is not stopped
            // for its size.
            store_real(StoreTagField::tender_maximum, 100000.0, i);
            context.Tenders.names[i] = names[i];
        }
        // MC alone is given the code "7" here; a card reporting type 7 is therefore matched to pay
        // type 3.
        store_text(StoreTagField::network_pay_code, "7", finish_kMaster - 1);
        context.Tenders.count = 4;
        // Many tests check the finish by its log lines, which log_lines() reads from the file this
        // option turns on.
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        context.Cashier = 5;
        context.Clerk = 7;
        context.Taxes = {};
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so no test runs on a
        // context without totals or, further down, without a transaction buffer.
        ASSERT_NE(fx.totals.open_totals(0), nullptr);

        features = std::make_shared<finish_Features>();
        context.TenderFeatureHost = features;
        printing = std::make_shared<finish_Printing>();
        context.SaleFeatureHost = printing;
        context.setForm(form);

        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(540, "Balance");
        text(551, "Change");
        // The tender lines take their description from the pay type's name and this text, which
        // gives the "VISA TENDER" that the tests look for.
        text(573, "TENDER");
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        const shared::SaleFields h = context.Transaction->header();
        // This posnum is what the gift-card and on-account tests look for in their tables.
        h.set_text("posnum", "000321");
        // Status 0 is the unfinished sale; the finish sets 1 when it goes on to post it. Tests use
        // the field to tell the two apart.
        h.set_integer("status", 0);
    }
    void TearDown() override {
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    // A view of the loaded store record itself, not a copy: what the helpers below write is seen
    // by the next read, with no reload.
    std::span<std::uint8_t> store_bytes() {
        return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    }
    void store_int(StoreTagField field, std::int64_t value, std::size_t index = 0) {
        platform::write_int(store_bytes(), shared::storetag_field(field), value, index);
    }
    void store_real(StoreTagField field, double value, std::size_t index = 0) {
        platform::write_real(store_bytes(), shared::storetag_field(field), value, index);
    }
    void store_text(StoreTagField field, std::string_view value, std::size_t index = 0) {
        platform::write_text(store_bytes(), shared::storetag_field(field), value, index);
    }
    // The same direct write for the terminal's settings record.
    void terminal(TermTagField field, std::int64_t value) {
        platform::write_int(context.settings().terminal_block(), shared::termtag_field(field), value);
    }
    void text(std::size_t position, const char* value) {
        // The terminating zero is copied too, so the text ends there and does not run on into the
        // bytes that followed. The three texts do not overlap: "Balance" fills 540 to 547 and the
        // next starts at 551.
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }

    // An open sale of one item line of `type`.
    void open_sale(double amount, int type = 0) {
        context.Transaction->header().set_integer("type", type);
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        // The line's own type is 0, an item, whatever transaction type the header was given above.
        f.set_integer("type", 0);
        f.set_real("amount", amount);
        f.set_real("qty", 1);
        f.set_text("tax", "1");
        f.set_text("code", "ITEM");
        f.set_text("dept", "10");
        context.Transaction->add_line(line);
        context.Sale.open = true;
        // The count is brought level with the buffer before the subtotal is worked out.
        // CalculateSubtotal then supplies the balance due that pay() tenders. A second open_sale
        // without new_transaction would add its item to the lines already there.
        context.Sale.lineCount = context.Transaction->line_count();
        reg::CalculateSubtotal(context);
    }
    // Needs open_sale first, for the balance due. The amount is passed without its sign, so a
    // refund of -10.00 is tendered as 10.00. An empty `entry` pays the exact balance; "20.00" on a
    // sale of 10.00 is cash with change to give.
    int pay(int pay_type, std::string entry = "") {
        return reg::StartPayment(context, std::fabs(context.Sale.totals.balanceDue), pay_type, entry, 0,
                                 9 + pay_type, false);
    }

    std::vector<finish_Bytes> records_of(const std::string& path) {
        std::vector<finish_Bytes> out;
        // A missing file gives an empty list, and so does one that cannot be opened. An empty
        // result thus says that nothing was recorded, not that the file exists.
        if (!platform::fs::file_exists(path)) return out;
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(path, 1, false, false, false);
        if (slot < 0) return out;
        finish_Bytes record;
        // Reading goes on while the call returns 1; the end of the file and a failed read both
        // stop it. The slot is closed afterwards so that the file is free for the code under test.
        for (int r = files.recfile_first(slot, record); r == 1; r = files.recfile_next(slot, record))
            out.push_back(record);
        files.recfile_close(slot);
        return out;
    }
    // Gives the text of each log line without what stands before its first double space. A missing
    // file gives no lines, so a check for 0 occurrences also passes when nothing was logged.
    std::vector<std::string> log_lines() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        std::vector<std::string> lines;
        if (!platform::fs::file_exists(path)) return lines;
        const std::string all = platform::fs::read_file(path);
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            // The last line may have no newline; it then runs to the end of the file, and `start`
            // moves past the end and stops the loop.
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            const std::size_t gap = line.find("  ");
            // The two spaces themselves are dropped with the prefix. A line without a double space
            // is kept whole.
            lines.push_back(gap == std::string::npos ? line : line.substr(gap + 2));
            start = end + 1;
        }
        return lines;
    }
    // Counts lines, not occurrences: a line holding the text twice counts once. The part must
    // match as written, so "print invoice receipt PreAuth" does not count "print invoice receipt
    // not PreAuth".
    int logged(std::string_view part) const {
        int n = 0;
        for (const std::string& line : log_lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    // The const view of the buffer selects the read-only header, so a check cannot change the
    // transaction it looks at.
    shared::ConstSaleFields head() const { return std::as_const(*context.Transaction).header(); }
    std::vector<std::string> line_texts(std::string_view field) const {
        std::vector<std::string> out;
        const auto& buffer = std::as_const(*context.Transaction);
        for (int i = 0; i < buffer.line_count(); ++i)
            out.push_back(buffer.line(i).text(field));
        return out;
    }
    double tender(int pay_type) const {
        // Takes the pay type from 1 and reads the array from 0.
        return context.Sale.totals.tendered[static_cast<std::size_t>(pay_type - 1)];
    }

    std::shared_ptr<finish_Features> features;
    std::shared_ptr<finish_Printing> printing;
    finish_Form form;
};

// The plain path that the other tests vary: 10.00 due, 20.00 given.
TEST_F(finish_Test, PaidCashSaleIsStampedPrintedOnceAndPosted) {
    open_sale(10.00);
    EXPECT_EQ(pay(finish_kCash, "20.00"), 1);

    EXPECT_EQ(head().integer("status"), 1);
    EXPECT_EQ(head().integer("date"), shared::sale_day_number(testsupport::register_fixture_start()));
    EXPECT_EQ(head().integer("cashier"), 5);
    EXPECT_EQ(head().integer("clerk"), 7);
    // The fake authorization has set `authed` to 1, yet the first receipt sees 0: the finish takes
    // the state away for this print and puts it back for the copies.
    EXPECT_EQ(printing->prints, std::vector<std::string>{"0,0 authed 0"});
    const std::vector<finish_Bytes> sales = records_of(terminalDir + "/SALES.DAT");
    ASSERT_EQ(sales.size(), 1u);
    // A record is a header of 359 bytes and 141 for each line, so two lines make 641.
    EXPECT_EQ(sales[0].size(), 359u + 141u * 2u); // the item and the tender line

    const std::vector<std::string> wanted = {"before network_select() pos on hold or pos new",
                                             "network select true", "print invoice receipt not PreAuth",
                                             "end receive payment return success"};
    // `at` is the number of wanted texts found so far. It moves on only when a line holds the next
    // one, so other lines may stand between them but a wrong order leaves `at` short of 4, and the
    // message names the text it stopped at.
    std::size_t at = 0;
    for (const std::string& line : log_lines())
        if (at < wanted.size() && line.find(wanted[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, wanted.size()) << "missing or out of order: " << (at < wanted.size() ? wanted[at] : "");
    EXPECT_EQ(logged("end receive payment NOT successful"), 0);
    // Cash passes through the authorization step as well; it is asked once.
    EXPECT_EQ(features->count("authorize 0"), 1);
    EXPECT_EQ(features->shiftResets, 1);
    EXPECT_EQ(fx.clock.ticks_ms() >= reg::kGiftReceiptWaitMs, true);
}

// The extra copies after the finish by pay type and transaction type.
struct finish_CopyCase {
    // `extra` is the number of prints expected beyond the ordinary receipt; the three settings
    // before it are stored before the sale is paid.
    const char* name;
    int type;
    double amount;
    int cashCopies;
    bool voidCopy;
    bool returnCopy;
    int extra;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failing case is shown as raw bytes.
void PrintTo(const finish_CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class finish_Copies : public finish_Test, public ::testing::WithParamInterface<finish_CopyCase> {};

TEST_P(finish_Copies, ExtraCopies) {
    const finish_CopyCase& c = GetParam();
    store_int(StoreTagField::pay_copies, c.cashCopies, finish_kCash - 1);
    store_int(StoreTagField::void_copy, c.voidCopy ? 1 : 0);
    store_int(StoreTagField::return_copy, c.returnCopy ? 1 : 0);
    open_sale(c.amount, c.type);
    context.Sale.totals.tendered[finish_kCash - 1] = c.amount == 0.0 ? 0.01 : 0.0;
    EXPECT_EQ(pay(finish_kCash, c.amount == 0.0 ? "0.01" : ""), 1);
    // An ASSERT, because the loop below indexes the list: 2 cash copies must give 1 + 2 = 3
    // prints.
    ASSERT_EQ(printing->prints.size(), static_cast<std::size_t>(1 + c.extra));
    for (int i = 1; i <= c.extra; ++i)
        EXPECT_EQ(printing->prints[static_cast<std::size_t>(i)],
                  "1,1 authed 1"); // restored after the first print
    // The same log text is written for each of these copies, whether it is due to the pay type, a
    // void or a return.
    EXPECT_EQ(logged("print invoice receipt layaway 2"), c.extra);
}

// The type decides which setting counts. Type 0 follows the pay type's copies and ignores the void
// and return options, which "no_copies" has switched on; type 1 follows the void option, and stays
// at 0 with just the return option on; type 26 follows the return option.
INSTANTIATE_TEST_SUITE_P(Types, finish_Copies,
                         ::testing::Values(finish_CopyCase{"cash_pay_copies", 0, 10.0, 2, false, false, 2},
                                           finish_CopyCase{"no_copies", 0, 10.0, 0, true, true, 0},
                                           finish_CopyCase{"void_copy", 1, 10.0, 0, true, false, 1},
                                           finish_CopyCase{"void_without_the_option", 1, 10.0, 0, false, true,
                                                           0},
                                           finish_CopyCase{"return_copy", 26, -10.0, 0, false, true, 1}));

TEST_F(finish_Test, ZeroSaleTakesTheCashPayTypesCopies) {
    store_int(StoreTagField::pay_copies, 2, finish_kCash - 1);
    // VISA is set to 0 so that the two copies found can have come from the cash setting alone.
    store_int(StoreTagField::pay_copies, 0, finish_kVisa - 1);
    open_sale(0.0);
    // Nothing is due; a sale of 0 is finished by the cash tender of its amount.
    reg::TenderRun run;
    run.payType = finish_kCash;
    // The finish is called directly, without StartPayment. The 3 prints are the receipt and the 2
    // cash copies.
    EXPECT_EQ(reg::FinishPaidSale(context, run), 1);
    EXPECT_EQ(printing->prints.size(), 3u);
}

TEST_F(finish_Test, RefundValidationPrintsOnlyForARefund) {
    // The setting stays on for both sales, so the difference in the result comes from the sale
    // itself.
    terminal(TermTagField::compulsory_validation_refund, 1);
    open_sale(10.00);
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_EQ(features->count("trailer"), 0);

    // The first sale's lines have to go, or its 10.00 would cancel the refund's -10.00 and leave
    // nothing to refund.
    context.Transaction->new_transaction();
    context.Transaction->header().set_text("posnum", "000322");
    open_sale(-10.00, 26);
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_EQ(features->count("trailer"), 1);
}

// Moving a tender adds lines and does not rewrite the first: VISA 25, VISA -25, MC 25. The sum
// stays 25.00 and the record shows what happened.
TEST_F(finish_Test, CardOfAnotherPayTypeMovesTheTender) {
    features->cardType = 7; // MC's network code
    open_sale(25.00);
    EXPECT_EQ(pay(finish_kVisa), 1);
    const std::vector<std::string> descriptions = line_texts("desc");
    ASSERT_EQ(descriptions.size(), 4u);
    EXPECT_EQ(descriptions[1], "VISA TENDER");
    EXPECT_EQ(descriptions[2], "VISA TENDER");
    EXPECT_EQ(descriptions[3], "MC TENDER");
    const auto& buffer = std::as_const(*context.Transaction);
    EXPECT_DOUBLE_EQ(buffer.line(1).real("amount"), 25.0);
    EXPECT_DOUBLE_EQ(buffer.line(2).real("amount"), -25.0);
    EXPECT_DOUBLE_EQ(buffer.line(3).real("amount"), 25.0);
    // The header's sums per pay type follow the move: 25 - 25 = 0 for VISA, 25 for MC.
    EXPECT_DOUBLE_EQ(head().real("payamoun", finish_kVisa - 1), 0.0);
    EXPECT_DOUBLE_EQ(head().real("payamoun", finish_kMaster - 1), 25.0);
    // The fake had put VISA here, so MC can only come from the finish.
    EXPECT_EQ(reg::sale_finish(context).networkedPayType, finish_kMaster);
}

TEST_F(finish_Test, ACardTenderIsAuthorizedThroughTheAuthorizationForm) {
    features->throughTheForm = true;
    terminal(TermTagField::network_service, 5);
    store_int(StoreTagField::network_option, 2, finish_kVisa - 1);
    store_text(StoreTagField::network_pay_code, "2", finish_kVisa - 1);
    int requests = 0;
    // Stands in for the card network's driver. It is handed the raw request and must write the
    // answer into the same bytes.
    context.driver_request_hook = [&requests](reg::RegisterContext&, std::span<std::uint8_t> bytes) {
        ++requests;
        reg::CardAuthBlock block;
        // The block is a copy of the request, so its fields can be set by name; without the copy
        // back below, the caller would not see the approval.
        std::memcpy(block.bytes().data(), bytes.data(), reg::CardAuthBlock::kSize);
        block.SetResult(1);
        block.SetApproval("AP1234");
        block.SetResponseText("APPROVED");
        std::memcpy(bytes.data(), block.bytes().data(), reg::CardAuthBlock::kSize);
        return 0;
    };
    // The dialog is driven without its own event loop: it is shown, the events already posted are
    // delivered, and the modal result the form has reached by then is handed back.
    fx.ui.expect_dialog([](QDialog& d) {
        auto& form = dynamic_cast<reg::TCredit_auth_form&>(d);
        form.show();
        QCoreApplication::sendPostedEvents();
        return form.GetModalResult();
    });
    open_sale(20.00);
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "2812";
    EXPECT_EQ(pay(finish_kVisa), 1);
    // Exactly one request, so the approval was not asked for twice.
    EXPECT_EQ(requests, 1);
    // This state comes from the form; the canned answer would have left 1.
    EXPECT_EQ(context.Sale.tender.authed, 3);
    EXPECT_EQ(context.Sale.tender.authNumber, "AP1234");
    EXPECT_EQ(records_of(terminalDir + "/SALES.DAT").size(), 1u);
    EXPECT_EQ(logged("Begin Auth Form network select"), 1);
    EXPECT_EQ(logged("end Auth Form network select"), 1);
    EXPECT_EQ(logged("network select true"), 1);
    reg::CloseAuthJournal(context);
}

// An approved card with state 5 still makes the payment return -1, because the sale is parked and
// not completed. The caller cannot tell this from a decline by the result alone.
TEST_F(finish_Test, PreAuthorizationIsHeldNotPostedAndCleared) {
    features->authed = 5;
    open_sale(12.00);
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "2812";
    EXPECT_EQ(pay(finish_kVisa), -1);

    const std::vector<finish_Bytes> held = records_of(terminalDir + "/ONHOLD.DAT");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].size(), 359u + 141u * 2u);
    EXPECT_EQ(held[0][0], 1);
    // The first 359 bytes of the record are read with the header's field table. Status 0 shows
    // that the sale was parked as unfinished.
    const shared::ConstSaleFields held_header(std::span<const std::uint8_t>(held[0]).first(359),
                                              shared::kSaleHeaderFields);
    EXPECT_EQ(held_header.integer("status"), 0);
    // Built with an explicit length, as the record may hold zero bytes. The search covers header
    // and lines, so the full card number must not appear in any field.
    const std::string stored(reinterpret_cast<const char*>(held[0].data()), held[0].size());
    EXPECT_EQ(stored.find("4111111111111111"), std::string::npos);
    // SALES.DAT may be absent or present without records; both mean that nothing was posted.
    EXPECT_FALSE(platform::fs::file_exists(terminalDir + "/SALES.DAT") &&
                 !records_of(terminalDir + "/SALES.DAT").empty());
    EXPECT_EQ(features->clears, 1);
    // Unlike a posted sale, whose first receipt sees 0, the pre-authorization's receipt is printed
    // with its state still 5.
    EXPECT_EQ(printing->prints, std::vector<std::string>{"0,0 authed 5"});
    EXPECT_EQ(logged("print invoice receipt PreAuth"), 1);
    EXPECT_EQ(logged("end receive payment NOT successful"), 1);
}

// The reversal is a second tender line of -30.00 after the one of 30.00. The item stays, the
// tendered sum returns to 0, and another payment can be tried.
TEST_F(finish_Test, DeclinedCardIsReversedAndTheSaleStaysOpen) {
    features->authorization = -1;
    open_sale(30.00);
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "2812";
    EXPECT_EQ(pay(finish_kVisa), -1);

    const std::vector<std::string> descriptions = line_texts("desc");
    ASSERT_EQ(descriptions.size(), 3u);
    EXPECT_EQ(descriptions[2], "VISA TENDER");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(2).real("amount"), -30.0);
    EXPECT_DOUBLE_EQ(tender(finish_kVisa), 0.0);
    // The card's data is dropped with the decline, so it cannot be carried over into the next
    // tender.
    EXPECT_TRUE(context.Sale.tender.cardNumber.empty());
    EXPECT_TRUE(context.Sale.tender.expiry.empty());
    EXPECT_EQ(head().integer("status"), 0);
    EXPECT_TRUE(records_of(terminalDir + "/SALES.DAT").empty());
    EXPECT_EQ(logged("end receive payment NOT successful"), 1);
    EXPECT_EQ(logged("end receive payment return success"), 0);
}

// Each job is guarded on its own: the first exception is logged with its message and the second
// job is still run, as its own log line shows. Neither changes the result or the posting.
TEST_F(finish_Test, ThrowingJobsAreLoggedAndTheSaleIsStillPosted) {
    features->throwing = {reg::SaleEndJob::RandomMessage, reg::SaleEndJob::TransRental};
    open_sale(10.00);
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_EQ(logged("reset random message except: job broke"), 1);
    EXPECT_EQ(logged("trans rental except: job broke"), 1);
    EXPECT_EQ(records_of(terminalDir + "/SALES.DAT").size(), 1u);
}

TEST_F(finish_Test, PostingThatFailsIsToldAndTheFinishGoesOn) {
    // SALES.DAT cannot be written: LogSale tells the clerk; the result stays 1.
    testsupport::make_dirs(terminalDir + "/SALES.DAT");
    // The waiting clerk serves as the witness that the finish went on: the sign-in with user 12 is
    // recorded although the posting failed.
    reg::sale_finish(context).pendingClerk = 12;
    open_sale(10.00);
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_FALSE(fx.ui.calls_of(platform::ui::CallKind::Error).empty());
    EXPECT_EQ(form.signIns, std::vector<std::string>{"1,3,12"});
    EXPECT_EQ(logged("end receive payment return success"), 1);
}

// The lines are added in a fixed order after the item: points earned, the clerk points' amount,
// the clerk points, then the membership.
TEST_F(finish_Test, PointsAndMembershipLines) {
    reg::sale_finish(context).membershipFee = 15.0;
    open_sale(10.00);
    context.Transaction->header().set_text("custcode", "C77");
    context.Sale.memberPoints.earned = 25;
    context.Sale.pointsEligible = 40; // the clerk points' amount and points
    context.Sale.pointsAwarded = 4;
    context.Sale.customerLoaded = true;
    reg::TenderRun run;
    run.payType = finish_kCash;
    // StartPayment is not run, so the tendered sum is set by hand and no tender line is added.
    // That is why 5 lines are expected: the item and the four below.
    context.Sale.totals.tendered[finish_kCash - 1] = 10.0;
    EXPECT_EQ(reg::FinishPaidSale(context, run), 1);
    const std::vector<std::string> descriptions = line_texts("desc");
    const std::vector<std::string> codes = line_texts("dept");
    ASSERT_EQ(descriptions.size(), 5u);
    EXPECT_EQ(platform::trim(descriptions[1]), "Points Awarded");
    EXPECT_EQ(codes[1], "Z");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(1).real("amount"), 25.0);
    EXPECT_EQ(codes[2], "C1");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(2).real("amount"), 40.0);
    EXPECT_EQ(codes[3], "C2");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(3).real("amount"), 4.0);
    EXPECT_EQ(platform::trim(descriptions[4]), "Membership:C77");
    EXPECT_EQ(codes[4], "CM");
    std::string today;
    // A customer without an expiry date: today's date.
    reg::format_date(context.data(), today, reg::today_packed(context.data()), reg::kMembershipDatePicture);
    ASSERT_FALSE(today.empty());
    EXPECT_EQ(platform::trim(line_texts("code")[4]), today);
}

TEST_F(finish_Test, GiftCardReferencesOfTheSaleAreDeleted) {
    store_int(StoreTagField::GC_host, 3);
    reg::TQryZuzPrePaidTransRefPurchase purchase(context.settings());
    purchase.CreateTable();
    reg::TQryZuzPrePaidTransRefTender tenders(context.settings());
    tenders.CreateTable();
    // The second posnum belongs to another sale. Its row shows that the deletion goes by posnum
    // and does not empty the table.
    for (const char* posnum : {"000321", "000999"}) {
        fx.add_row(purchase.DatabaseName(), purchase.TableName,
                   [&](platform::data::Table& t) { t.FieldByName("PosNum").SetAsString(posnum); });
        fx.add_row(tenders.DatabaseName(), tenders.TableName,
                   [&](platform::data::Table& t) { t.FieldByName("PosNum").SetAsString(posnum); });
    }
    open_sale(10.00);
    EXPECT_EQ(pay(finish_kCash), 1);
    // 0 means that no row is left for the posnum; the other sale's tender reference is still found
    // below.
    EXPECT_EQ(reg::TQryZuzPrePaidTransRefPurchase(context.settings()).SelectByPosNum("000321"), 0);
    EXPECT_EQ(reg::TQryZuzPrePaidTransRefTender(context.settings()).SelectByPosNum("000321"), 0);
    EXPECT_EQ(reg::TQryZuzPrePaidTransRefTender(context.settings()).SelectByPosNum("000999"), 1);
}

TEST_F(finish_Test, ForcedTenderNeedsNoAuthorization) {
    // A reference to the context's state, not a copy, so the checks at the end see what the finish
    // left in it.
    reg::SaleFinishState& finish = reg::sale_finish(context);
    finish.forcedTender = true;
    finish.forcedAuthNumber = "F12345";
    open_sale(18.00);
    EXPECT_EQ(pay(finish_kVisa), 1);
    // A forced tender goes past the authorization altogether; the number and the state 1 in the
    // header come from the forced values and not from the fake.
    EXPECT_EQ(features->count("authorize 0"), 0);
    EXPECT_EQ(logged("Receive Payment Force tender"), 1);
    EXPECT_EQ(head().text("authnum"), "F12345");
    EXPECT_EQ(head().integer("authed"), 1);
    EXPECT_EQ(head().integer("status"), 1);
    EXPECT_EQ(records_of(terminalDir + "/SALES.DAT").size(), 1u);
    // The forced tender covered that sale only: the next card tender is authorized again.
    EXPECT_FALSE(finish.forcedTender);
    EXPECT_EQ(finish.forcedAuthNumber, "");
}

// A result of 1 does not prove that a sale was posted. For type 2 the payment succeeds, but there
// is no authorization, stamp, print or record.
TEST_F(finish_Test, TypeOutsideTheAuthorizationListIsNotPosted) {
    open_sale(10.00, 2);
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_EQ(features->count("authorize 0"), 0);
    EXPECT_EQ(head().integer("status"), 0);
    EXPECT_TRUE(records_of(terminalDir + "/SALES.DAT").empty());
    EXPECT_TRUE(printing->prints.empty());
    EXPECT_EQ(logged("end receive payment return success"), 1);
}

TEST_F(finish_Test, ReceivedOnAccountOfTheBrantelEditionIsRecorded) {
    context.Client = reg::ClientEdition("brantel homes");
    open_sale(40.00, 6);
    // The detail line carries the contract, K100, that is expected in the table below.
    reg::BuildDetailLine(context, "K100", 0.0, "SRD");
    context.Sale.totals.tendered[finish_kCash - 1] = 40.0;
    context.Sale.totals.total = 40.0; // a payment on account: its amount is the sale's total
    reg::TenderRun run;
    run.payType = finish_kCash;
    EXPECT_EQ(reg::FinishPaidSale(context, run), 1);
    platform::data::Table t;
    t.SetDatabaseName(fx.term);
    t.SetTableName("RoaToOrder.DBF");
    t.Open();
    // Stops here if the row is missing, since the fields below are read from the first record.
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    // The row joins three sources: the contract from the detail line, the transaction from the
    // header's posnum and the amount from the sale's total.
    EXPECT_EQ(platform::trim(t.FieldByName("contractnm").AsString()), "K100");
    EXPECT_EQ(platform::trim(t.FieldByName("roatrans").AsString()), "000321");
    EXPECT_DOUBLE_EQ(t.FieldByName("roaamt").AsFloat(), 40.0);
}

// Special orders and layaways: their copies, the order updated and the posted sale reloaded.
struct finish_OrderCase {
    // `extra` counts the prints beyond the first. `update` is the exact call the fake must record,
    // where kind 0 is a special order and 1 a layaway; `copyLog` is a part of the log line written
    // for each extra copy.
    const char* name;
    int type;
    int specialCopies;
    int layawayCopies;
    int cashCopies;
    int extra;
    const char* update;
    const char* copyLog;
};
// As for the copy cases, this makes GoogleTest show the case by name.
void PrintTo(const finish_OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class finish_Orders : public finish_Test, public ::testing::WithParamInterface<finish_OrderCase> {};

TEST_P(finish_Orders, OrderPayment) {
    const finish_OrderCase& c = GetParam();
    // Both kinds of order are supported in each case, so the transaction type alone chooses the
    // path.
    store_int(StoreTagField::support_special_orders, 1);
    store_int(StoreTagField::support_layaways, 1);
    store_int(StoreTagField::special_copies, c.specialCopies);
    store_int(StoreTagField::layaway_copies, c.layawayCopies);
    store_int(StoreTagField::pay_copies, c.cashCopies, finish_kCash - 1);
    open_sale(20.00, c.type);
    context.Sale.totals.total = 20.0; // the payment on the order
    context.Sale.totals.tendered[finish_kCash - 1] = 20.0;
    reg::TenderRun run;
    run.payType = finish_kCash;
    // The finish is called directly, so the total and the tender above stand in for what
    // StartPayment would have left.
    EXPECT_EQ(reg::FinishPaidSale(context, run), 1);
    ASSERT_EQ(printing->prints.size(), static_cast<std::size_t>(1 + c.extra));
    EXPECT_EQ(logged(c.copyLog), c.extra);
    EXPECT_EQ(features->count(c.update), 1);
    EXPECT_EQ(features->count("reload"), 1);
    // The order is cleared by the finish itself, and the shift reset that a plain cash sale gets
    // is not run.
    EXPECT_EQ(features->clears, 1);
    EXPECT_EQ(features->shiftResets, 0); // the other types' screen steps are not run
}

// The order's copies setting includes the first receipt. The special order has 3 - 1 = 2 extra and
// ignores the 5 cash copies; a layaway adds them, so 3 - 1 + 1 = 3; with a setting of 1 and no
// cash copies nothing is added: 1 - 1 + 0 = 0.
INSTANTIATE_TEST_SUITE_P(
    Orders, finish_Orders,
    ::testing::Values(finish_OrderCase{"special_order", 13, 3, 0, 5, 2, "order 0 20.00",
                                       "print invoice receipt extra copies"},
                      finish_OrderCase{"layaway_adds_the_pay_copies", 10, 0, 3, 1, 3, "order 1 20.00",
                                       "print invoice receipt layaway copies"},
                      finish_OrderCase{"layaway_one_copy_setting", 10, 0, 1, 0, 0, "order 1 20.00",
                                       "print invoice receipt layaway copies"}));

TEST_F(finish_Test, GiftReceipts) {
    open_sale(10.00);
    context.Sale.giftReceipt = true;
    context.Sale.giftReceiptLine = 0;
    // Blanked first, so that any text found afterwards was written during the payment.
    form.SetStatusPanelText(1, "");
    EXPECT_EQ(pay(finish_kCash), 1);
    // The ordinary receipt and one gift receipt.
    EXPECT_EQ(printing->prints.size(), 2u);
    EXPECT_NE(form.StatusPanelText(1), "") << "the online status is shown after the gift receipt";
    EXPECT_EQ(logged("print invoice receipt not Gift Receipt"), 1);
    // The request is used up by the sale; left set, it would give the next customer a gift receipt
    // too.
    EXPECT_FALSE(context.Sale.giftReceipt);
    EXPECT_EQ(context.Sale.giftReceiptLine, 0);

    // Chosen lines: one gift receipt each, after the wait.
    context.Transaction->new_transaction();
    context.Transaction->header().set_text("posnum", "000322");
    // The first sale's prints are removed so that the count below is this sale's alone: 1 receipt
    // and 2 gift receipts.
    printing->prints.clear();
    reg::sale_finish(context).giftReceiptLines = {0, 1};
    open_sale(5.00);
    // The wait is measured on the fixture's clock as a difference, because the first sale may
    // already have moved it.
    const std::int64_t before = fx.clock.ticks_ms();
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_GE(fx.clock.ticks_ms() - before, reg::kGiftReceiptWaitMs);
    EXPECT_EQ(printing->prints.size(), 3u);
    EXPECT_EQ(logged("print invoice receipt Gift index"), 2);
}

TEST_F(finish_Test, PostingThatThrowsIsLoggedShownAndTheJobsAfterItRun) {
    // Without the totals file the totals lock is not had; the unanswered Retry/Cancel box
    // raises out of LogSale.
    fx.totals.close_totals();
    // As in the failing write above, the sign-in shows that the steps after the posting are still
    // run, this time after an exception.
    reg::sale_finish(context).pendingClerk = 14;
    open_sale(10.00);
    EXPECT_EQ(pay(finish_kCash), 1);
    EXPECT_EQ(logged("LogSale except: "), 1);
    bool told = false;
    // Other error boxes may come up as well, so one that says "not recorded" is enough, wherever
    // it stands in the list.
    for (const auto& box : fx.ui.calls_of(platform::ui::CallKind::Error))
        told = told || box.text.find("not recorded") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(form.signIns, std::vector<std::string>{"1,3,14"});
    EXPECT_EQ(logged("end receive payment return success"), 1);
}

TEST_F(finish_Test, PreAuthorizationThatCannotBeHeldKeepsTheSale) {
    // A directory in place of the hold file makes the parking fail.
    testsupport::make_dirs(terminalDir + "/ONHOLD.DAT");
    features->authed = 5;
    open_sale(12.00);
    EXPECT_EQ(pay(finish_kVisa), -1);
    bool named = false;
    for (const auto& box : fx.ui.calls_of(platform::ui::CallKind::Error))
        named = named || box.text.find("ONHOLD.DAT") != std::string::npos;
    EXPECT_TRUE(named);
    // Clearing depends on the parking having worked. Otherwise the approved sale would be lost,
    // held in no file and gone from the buffer; here its item and tender lines, 2 in all, are
    // still there.
    EXPECT_EQ(features->clears, 0);
    // The receipt waits for the parking too: none is printed for a sale that could not be held.
    EXPECT_TRUE(printing->prints.empty());
    EXPECT_EQ(std::as_const(*context.Transaction).line_count(), 2);
}

} // namespace
