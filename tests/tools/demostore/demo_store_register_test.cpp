// The demo store as the register sees it: the register started on terminal 1 finds its files,
// tenders and texts where it looks, and rings the deposit, weighed and alternate-code items.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/language_block.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/customers/item_card_form.h"
#include "register/customers/product_inquiry.h"
#include "register/keys/key_input_path.h"
#include "register/keys/park_subtotal_keys.h"
#include "register/print/receipt_closing.h"
#include "register/print/receipt_print.h"
#include "register/sale/online_state.h"
#include "register/signin/secure_captions.h"
#include "register/tender/credit_auth_form.h"
#include "register/tender/finish_paid_sale.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

// The register function that takes a keyed weight (or reads the scale).
constexpr int kStoreRegScaleFunction = 89;

// Every file under `root` with its size.
std::map<std::string, std::uintmax_t> storereg_files(const std::string& root) {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[entry.path().string().substr(root.size())] = entry.file_size();
    return files;
}

class DemoStoreRegisterTest : public ::testing::Test {
protected:
    reg::RegisterContext& start() {
        demo.open(1).begin_stuff();
        // The first prompt after the start-up signs the cashier in on the prompt line.
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in_on_prompt_line(cashier.number, cashier.password);
        return demo.context();
    }
    // Rings `entry` as typed at the idle prompt and Enter.
    void ring(const std::string& entry) { demo.key(entry); }
    const shared::TransactionBuffer& sale() { return *demo.context().Transaction; }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
};

TEST_F(DemoStoreRegisterTest, EachTerminalHasItsSaleTotalsJournalAndFeedFilesEmpty) {
    for (int n = 1; n <= demostore::kTerminalCount; ++n) {
        const std::string term = demo.term(n);
        SCOPED_TRACE(term);
        // Totals and grand totals: whole records of zeros.
        const std::string totals = platform::fs::read_file(term + "/summary.dat");
        const std::string grand = platform::fs::read_file(term + "/grand.dat");
        EXPECT_EQ(totals, std::string(3558, '\0'));
        EXPECT_EQ(grand, std::string(64, '\0'));
        // Record files with their zero header and no record.
        for (const char* name : {"SALES.DAT", "ONHOLD.DAT", "KEYDATA.DAT"})
            EXPECT_EQ(platform::fs::read_file(term + "/" + name), std::string(32, '\0')) << name;
        EXPECT_EQ(platform::fs::file_size(term + "/JOURNAL.DAT"), 0);
        EXPECT_EQ(platform::fs::file_size(term + "/UPDATES/UPDATES.PLU"), 0);
    }
    // The next register number is 1.
    EXPECT_EQ(platform::fs::read_file(store + "/data/POSNUM.DAT"), std::string("\x01\0\0\0", 4));
}

TEST_F(DemoStoreRegisterTest, StartUpOfTerminalOneFindsItsFilesAndLeavesTerminalTwoAlone) {
    const auto term1_before = storereg_files(demo.term(1));
    const auto term2_before = storereg_files(demo.term(2));
    start();
    EXPECT_TRUE(demo.box_texts().empty());
    const auto term1_after = storereg_files(demo.term(1));
    // The sale, totals, journal and feed files were there already and are as they were.
    for (const char* name : {"/SALES.DAT", "/ONHOLD.DAT", "/summary.dat", "/grand.dat", "/JOURNAL.DAT",
                             "/KEYDATA.DAT", "/UPDATES/UPDATES.PLU"}) {
        ASSERT_TRUE(term1_before.count(name)) << name;
        EXPECT_EQ(term1_after.at(name), term1_before.at(name)) << name;
    }
    EXPECT_EQ(storereg_files(demo.term(2)), term2_before);

    // The first item opens the sale with register number 1 and leaves 2 for the next sale;
    // terminal 2 still gets nothing.
    ring("1001");
    EXPECT_EQ(sale().header().text("posnum"), "1");
    EXPECT_EQ(platform::fs::read_file(store + "/data/POSNUM.DAT"), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(storereg_files(demo.term(2)), term2_before);
}

TEST_F(DemoStoreRegisterTest, TheSignInPageHasItsCaptions) {
    start();
    const reg::SecureCaptions captions = reg::load_secure_captions(demo.till().settings);
    EXPECT_EQ(captions.user_number, "User No.:");
    EXPECT_EQ(captions.password, "Password:");
}

TEST_F(DemoStoreRegisterTest, TheCardAuthorizationFormHasItsTexts) {
    reg::RegisterContext& context = start();
    const reg::CreditAuthorization auth(context);
    namespace text = reg::auth_form_text;
    EXPECT_EQ(auth.Text(text::ProceedWithout), "Proceed without an authorization number?");
    EXPECT_EQ(auth.Label(text::AuthNumberLabel), "AUTH #:");
    EXPECT_EQ(auth.Label(text::ReferenceLabel), "REF #:");
    for (std::size_t offset : {text::TwoTendersFirst, text::HeadlineWord, text::ChequeCaption,
                               text::NetworkCaption, text::DebitCaption, text::OverFloor, text::UnderFloor,
                               text::FloorTail, text::TwoTendersSecond, text::Approved})
        EXPECT_FALSE(auth.Text(offset).empty()) << offset;
}

TEST_F(DemoStoreRegisterTest, TheRegisterTakesCashChequeCardsGiftCardsAndTheAccount) {
    reg::RegisterContext& context = start();
    EXPECT_EQ(context.Tenders.count, 6);
    EXPECT_EQ(context.Tenders.names[demostore::kCashTender - 1], "CASH");
    EXPECT_EQ(context.Tenders.names[demostore::kChequeTender - 1], "CHECK");
    EXPECT_EQ(context.Tenders.names[demostore::kCardTender - 1], "CARD");
    EXPECT_EQ(context.Tenders.names[demostore::kVisaTender - 1], "VISA");
    EXPECT_EQ(context.Tenders.names[demostore::kGiftCardTender - 1], "GIFT");
    EXPECT_EQ(context.Tenders.names[demostore::kAccountTender - 1], "ACCT");
    // Only the Visa tender has a card character: the others ask for no card number.
    for (int pay = 1; pay <= context.Tenders.count; ++pay)
        EXPECT_EQ(context.Tenders.cardPrefix[static_cast<std::size_t>(pay - 1)],
                  pay == demostore::kVisaTender ? '4' : '\0')
            << pay;
}

TEST_F(DemoStoreRegisterTest, ADepositItemChargesItsDepositOnce) {
    start();
    ring("712345678904");
    ASSERT_EQ(sale().line_count(), 1);
    EXPECT_EQ(sale().line(0).text("code"), "4001");
    EXPECT_NEAR(sale().line(0).real("hashprice"), 0.10, 1e-6);
    // Cola with both taxes (0.05 + 0.07) and its deposit, charged at the untaxed code of the
    // deposit department.
    EXPECT_NEAR(sale().header().real("tax1"), 0.05, 1e-9);
    EXPECT_NEAR(sale().header().real("tax2"), 0.07, 1e-9);
    EXPECT_NEAR(sale().header().real("total"), 1.00 + 0.05 + 0.07 + 0.10, 1e-9);
}

TEST_F(DemoStoreRegisterTest, AWeighedItemIsPricedPerKilogramWithoutAScale) {
    start();
    ring("2001");
    ASSERT_EQ(sale().line_count(), 1) << demo.till().ui.transcript();
    EXPECT_EQ(sale().line(0).text("desc"), "BANANAS /KG");
    // The unit of the line is the terminal's kilogram; no scale was asked.
    EXPECT_EQ(sale().line(0).integer("scale_uom") & 0x07, 2);
    EXPECT_TRUE(demo.box_texts().empty());

    // A weight keyed before the scale key prices the next weighed item by it.
    demo.context().SetEntryText("1.25");
    reg::RunKeyPath(demo.context(), 0, kStoreRegScaleFunction);
    ring("2001");
    ASSERT_EQ(sale().line_count(), 2) << demo.till().ui.transcript();
    EXPECT_DOUBLE_EQ(sale().line(1).real("qty"), 1.25);
    EXPECT_DOUBLE_EQ(sale().line(1).real("amount"), 1.90);
    EXPECT_EQ(sale().line(1).integer("scale_uom") & 0x07, 2);
}

struct DemoStoreTextCase {
    const char* name;
    std::size_t position; // the position the register reads
    const char* text;
};

void PrintTo(const DemoStoreTextCase& c, std::ostream* os) {
    *os << c.name;
}

class DemoStoreTextTest : public DemoStoreRegisterTest,
                          public ::testing::WithParamInterface<DemoStoreTextCase> {};

TEST_P(DemoStoreTextTest, TheRegisterReadsTheTextAtItsPosition) {
    const DemoStoreTextCase& c = GetParam();
    reg::RegisterContext& context = start();
    EXPECT_EQ(context.LanguageTexts.TextAt(c.position), c.text);
    EXPECT_TRUE(context.PromptTextsPresent);
}

const DemoStoreTextCase kDemoStoreTextCases[] = {
    {"IdlePrompt", reg::LanguageBlock::IdleCaption, "Enter item code"},
    {"SalePrompt", reg::LanguageBlock::SaleCaption, "Item code or quantity"},
    {"PasswordPrompt", reg::LanguageBlock::PasswordPrompt, "Password"},
    {"CashierTitle", reg::LanguageBlock::CashierListShortTitle, "Cashier"},
    {"ScreenChange", reg::LanguageBlock::ChangeCaption, "Change"},
    {"AmountDue", reg::finish_text::BalanceDue, "Amount Due"},
    {"TenderLine", reg::finish_text::TenderLabel, "Tendered"},
    {"ReceiptSubtotal", reg::receipt_text::SubtotalLabel, "SUBTOTAL"},
    {"ReceiptTotal", reg::receipt_text::TotalLabel, "TOTAL"},
    {"ReceiptCashier", reg::receipt_text::CashierLabel, "CASHIER"},
    {"ReceiptItems", reg::receipt_text::ItemCountLabel, "ITEMS"},
    {"ReceiptDeposit", reg::receipt_text::DepositLabel, "BOTTLE DEPOSIT"},
    {"ReceiptTendered", reg::closing_text::TenderLabel, "TENDERED"},
    {"ReceiptChange", reg::closing_text::ChangeLabel, "CHANGE"},
    {"ParkedSale", reg::park_text::ParkText, "ON HOLD"},
    {"CopyBanner", reg::receipt_text::ReprintBanner, "COPY"},
    {"TrainingBanner", reg::receipt_text::SupervisorBanner, "TRAINING MODE"},
    {"CodeBox", reg::inquiry_text::CodePrompt, "Item Code"},
    {"Kilograms", reg::inquiry_text::WeightUnitOther, "kg"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DemoStoreTextTest, ::testing::ValuesIn(kDemoStoreTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The linked option: terminals 3 and 4 run in folders of their own on copies of the store's
// tables, linked by their own store record, as the register reads its records there; terminals
// 1 and 2 stay online on the shared data directory; the option goes with --force.
TEST(DemoStoreLinkedTest, TerminalsThreeAndFourAreLinkedRegistersOnTablesOfTheirOwn) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("demo");
    const std::string data = store + "/data";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(demostore::run_demostore({store}, out, err), 0) << err.str();
    // Built again with the option: --force and --linked in either order.
    ASSERT_EQ(demostore::run_demostore({"--linked", "--force", store}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("terminals 3 4 are linked registers"), std::string::npos) << out.str();

    const platform::TDateTime now = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);
    for (int n = 1; n <= demostore::kTerminalCount; ++n) {
        SCOPED_TRACE("terminal " + std::to_string(n));
        const bool linked = demostore::is_linked_terminal(n);
        EXPECT_EQ(linked, n == 3 || n == 4);
        const std::string term = store + "/term" + std::to_string(n);
        const std::string own = store + "/own" + std::to_string(n);
        const std::string folder = demostore::register_folder(store, n);
        EXPECT_EQ(folder, linked ? own : term);
        EXPECT_EQ(platform::fs::directory_exists(own), linked);

        // The register's own readers on the folder it runs in.
        testsupport::DemoRegister till(folder, now);
        till.data.set_data_dir_mode(true, false);
        ASSERT_NE(till.settings.read_system_tag(), nullptr);
        ASSERT_NE(till.settings.store_tag(), nullptr);
        till.settings.terminal_tag();
        EXPECT_EQ(till.settings.data_directory(), linked ? own + "/data" : data);
        EXPECT_EQ(till.settings.text(till.settings.system_block(),
                                     shared::systag_field(shared::SysTagField::data_directory)),
                  data);
        const auto store_number = [&](shared::StoreTagField field) {
            return till.settings.number(till.settings.store_block(), shared::storetag_field(field));
        };
        EXPECT_EQ(store_number(shared::StoreTagField::support_network_offline), linked ? 3 : 0);
        EXPECT_EQ(store_number(shared::StoreTagField::offline_update_onhands), linked ? 1 : 0);
        EXPECT_EQ(store_number(shared::StoreTagField::offline_update_iterations), linked ? 25 : 0);
        EXPECT_EQ(till.settings.number(till.settings.terminal_block(),
                                       shared::termtag_field(shared::TermTagField::auto_upload_count)),
                  linked ? 1 : 0);
        EXPECT_EQ(till.settings.number(till.settings.terminal_block(),
                                       shared::termtag_field(shared::TermTagField::terminal_num)),
                  n);
        // Its store entry is the store's folder of the terminal; a linked register's sales are
        // kept in its own folder until its posting pass copies them there.
        EXPECT_EQ(till.settings.terminal_directory(n), term);
        const auto local_sales = platform::fs::identity_of(reg::sales_file_path(till.settings));
        ASSERT_TRUE(local_sales.has_value());
        EXPECT_EQ(local_sales, platform::fs::identity_of((linked ? own : term) + "/SALES.DAT"));
        EXPECT_TRUE(platform::fs::file_exists(term + "/SALES.DAT"));
        EXPECT_TRUE(platform::fs::file_exists(term + "/UPDATES/UPDATES.PLU"));
        // The register's online check looks for the layouts in the shared data directory.
        EXPECT_TRUE(platform::fs::file_exists(data + "/" + reg::kOnlineMarkerName));
        if (linked) {
            // The store's folder of a linked terminal holds the store's files and the office's
            // copy of the terminal's records, which name its own tables; no register files.
            shared::TSysTag office_copy(term, "systag.dat");
            EXPECT_TRUE(office_copy.Valid());
            EXPECT_EQ(office_copy.readalternate_data_directory(), own + "/data");
            EXPECT_EQ(office_copy.readdata_directory(), data);
            for (const char* file : {"printers.dat", "summary.dat", "ONHOLD.DAT", "tillpoint.INI"})
                EXPECT_FALSE(platform::fs::file_exists(term + "/" + file)) << file;
            for (const char* file : {"termtag.dat", "printers.dat", "summary.dat", "grand.dat", "ONHOLD.DAT"})
                EXPECT_TRUE(platform::fs::file_exists(own + "/" + file)) << file;
            for (const char* table : {"PLU.DBF", "PLUSTORE.DBF", "CUSTOMER.DBF", "MIXMATCH.DBF", "DEPT.DBF"})
                EXPECT_TRUE(platform::fs::file_exists(own + "/data/" + table)) << table;
        }
    }
    // The store's own record keeps the store online.
    shared::TStoreTag shared_record(data, "storetag.dat");
    EXPECT_EQ(shared_record.readsupport_network_offline(), 0);

    // A rebuild without the option takes the linked folders away.
    ASSERT_EQ(demostore::run_demostore({"--force", store}, out, err), 0) << err.str();
    EXPECT_FALSE(platform::fs::directory_exists(store + "/own3"));
    EXPECT_EQ(demostore::register_folder(store, 3), store + "/term3");
    EXPECT_EQ(demostore::run_demostore({"--linked"}, out, err), 2);
    EXPECT_NE(err.str().find("--linked"), std::string::npos);
}

} // namespace
