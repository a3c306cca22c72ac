// The card-slip tests' fixture: the printing fixture with a sale whose tenders and card
// authorization a test sets, the AUTH language files, a Telium result answering from a table
// of tags, a Moneris response record, and a print host that also records the slip services.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "register/core/card_slip_sources.h"
#include "register/print/card_slip.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

// Puts a register into a state from which a card slip can be printed on slot 2, then hands the
// printed bytes back to the test. The card_SlipTest constructor prepares the tenders, options,
// printers, AUTH texts and a 25.00 credit sale. A test then changes what matters to it through
// sale, card, write_auth or data_file before it prints. printed() returns what the slot file has
// gained since the previous call. The two terminal fakes live in the fixture but take no part
// until a test points context.TeliumSlip or context.MonerisSlip at them.
class card_FakeTelium : public reg::TeliumSlipSource {
public:
    std::map<int, std::string> tags;
    bool slip = true, approved = true, signature = false, debit = false, refund = false, disclaimers = true;
    // Holds four lists, so ReceiptTexts accepts 0 to 3; at() throws std::out_of_range for another
    // number.
    std::vector<std::vector<std::string>> receiptTexts{{}, {}, {}, {}};

    bool PrintsSlip() const override { return slip; }
    std::string Tag(int code) const override {
        const auto it = tags.find(code);
        // A tag the test did not set reads as an empty string, so StatusText without tag 101 is
        // "Status " with nothing after it.
        return it == tags.end() ? std::string() : it->second;
    }
    bool Approved() const override { return approved; }
    bool SignatureRequired() const override { return signature; }
    bool DebitCard() const override { return debit; }
    bool Refund() const override { return refund; }
    bool DisclaimersWanted() const override { return disclaimers; }
    std::string EntryModeText() const override { return "CHIP"; }
    std::string StatusText() const override { return "Status " + Tag(101); }
    std::string VerificationText() const override { return "PIN " + Tag(312); }
    std::string DateText() const override { return "15 Jun 2026"; }
    std::string TimeText() const override { return "14:03:09"; }
    std::vector<std::string> ReceiptTexts(int list) const override {
        return receiptTexts.at(static_cast<std::size_t>(list));
    }
};

class card_FakeMoneris : public reg::MonerisSlipSource {
public:
    reg::MonerisResponse response;
    bool slip = true, hostMessage = false;
    bool PrintsSlip() const override { return slip; }
    bool PrintsHostMessage() const override { return hostMessage; }
    reg::MonerisResponse LastResponse() const override { return response; }
};

class card_SlipHost : public print_RecordingHost {
public:
    std::vector<std::string> textLines;
    int closingLines = 0;
    int signatureLines = 0;
    void AddTextLine(std::string_view text) override { textLines.emplace_back(text); }
    // Counts the call and returns 0 without printing, so the slot file holds no closing lines from
    // here.
    int PrintTerminalClosingLines(reg::RegisterContext&, bool) override {
        ++closingLines;
        return 0;
    }
    void PrintRegisterSignatureLine(reg::RegisterContext&, std::string_view) override { ++signatureLines; }
};

class card_SlipTest : public print_SlotTest {
protected:
    // Pay types count from 1 while the tender names count from 0: kCredit is 3 and its name is
    // names[2], "visa".
    static constexpr int kCredit = 3, kDebit = 4, kCheque = 5, kOnAccount = 6;

    card_SlipTest() {
        // slipHost is already built here, because its member initializer runs before the
        // constructor body.
        context.PrintingHost = slipHost;
        // sale() at the end of this constructor dereferences the buffer, so it has to exist first.
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Tenders.names = {"CASH", "CHECK", "visa", "DEBIT", "CHQ", "ACCT"};
        context.Tenders.count = 6;
        fx.set_store_number(shared::StoreTagField::debit_type, kDebit);
        fx.set_store_number(shared::StoreTagField::cheque_type, kCheque);
        fx.set_store_number(shared::StoreTagField::on_acct_type, kOnAccount);
        network_options({kCredit, kDebit, kCheque});
        context.LoadSettingsRecords();
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        open_slot(2);
        write_auth("ENG", english_auth());
        // The same number as the sale's "posnum". A test that sets another one, such as "000122",
        // makes the authorization belong to a different sale.
        context.CardSlip.auth.transactionNumber = "000123";
        context.ClerkName = "PAT";
        context.CashierName = "SAM";
        sale(1, kCredit, 25.00);
    }
    // The context belongs to the base class and outlives the two fakes, so its pointers to them
    // are cleared before the fakes are destroyed.
    ~card_SlipTest() override {
        context.TeliumSlip = nullptr;
        context.MonerisSlip = nullptr;
    }

    // The store's network_option set for these pay types only.
    void network_options(std::initializer_list<int> pay_types) {
        const std::string path = fx.own + "/storetag.dat";
        const std::string text = testsupport::read_whole_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const auto& field = shared::storetag_field(shared::StoreTagField::network_option);
        // The twelve bytes are cleared first, so pay types from an earlier call do not stay set.
        for (std::size_t i = 0; i < 12; ++i)
            bytes.at(field.offset + i) = 0;
        // One byte stands for one pay type, at position t - 1: {3, 4, 5} sets bytes 2, 3 and 4.
        // Pay types must lie between 1 and 12 to stay within the bytes cleared above.
        for (int t : pay_types)
            bytes.at(field.offset + static_cast<std::size_t>(t - 1)) = 1;
        testsupport::write_binary_file(path, bytes);
        // The context keeps the earlier options until the changed file is loaded again.
        context.LoadSettingsRecords();
    }

    // The open sale: its type, number "000123" and one tender.
    void sale(int type, int pay_type, double amount) {
        context.Transaction->new_transaction();
        auto header = context.Transaction->header();
        header.set_integer("type", type);
        header.set_text("posnum", "000123");
        // The tender amounts are indexed from 0, so sale(1, kCredit, 25.00) stores 25.00 at index
        // 2.
        header.set_real("payamoun", amount, static_cast<std::size_t>(pay_type - 1));
    }
    // Fills the authorization separately from the sale, so the test keeps the two amounts in step
    // itself: 25.00 goes with 2500 cents, and a refund is negative in both.
    void card(const std::string& number, std::int32_t cents) {
        context.CardSlip.auth.cardNumber = number;
        context.CardSlip.auth.expiry = "1228";
        context.CardSlip.auth.amountCents = cents;
    }

    static std::vector<std::uint8_t> english_auth() {
        return auth_block(
            {{0, "Debit Card"},  {16, "Card Number"},     {32, "Expiry"},           {48, "Approval"},
             {64, "Account"},    {80, "Entry"},           {96, "Reference"},        {112, "Auth#"},
             {160, "Signature"}, {176, "I AGREE TO PAY"}, {247, "THE ABOVE TOTAL"}, {1107, "CREDIT VOUCHER"},
             {602, "CREDIT"},    {634, "CHEQUING"},       {650, "SAVINGS"},         {666, "DEFAULT"},
             {714, "Licence"},   {762, "Amount"},         {778, "Refund Amt"},      {810, "COMPLETION"},
             {1016, "Phone"},    {1027, "Trans Type"},    {1043, "PURCHASE"},       {1059, "REFUND"},
             {1091, "Card Type"}});
    }
    // Places each text at its byte offset in a block of zeros. There is no bounds check, so offset
    // plus length must fit in kAuthBlockBytes. A text must also end before the next offset: "Debit
    // Card" at 0 takes 10 bytes and leaves six zeros before "Card Number" at 16.
    static std::vector<std::uint8_t> auth_block(const std::map<std::size_t, std::string>& texts) {
        std::vector<std::uint8_t> block(reg::kAuthBlockBytes, 0);
        for (const auto& [offset, text] : texts)
            std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
        return block;
    }
    void write_auth(const std::string& suffix, const std::vector<std::uint8_t>& block) {
        testsupport::write_binary_file(fx.own + "/AUTH." + suffix, block);
    }
    void data_file(const std::string& name, const std::string& text) {
        testsupport::write_text_file(fx.own + "/" + name, text);
    }
    // What the slot printed since the last call.
    std::string printed() {
        const std::string all = slot_file("p2.prn");
        // substr throws when the start lies beyond the end, so the start is limited to the size in
        // case the file has become shorter.
        std::string part = all.substr(std::min(consumed_, all.size()));
        // Moves the mark to the end of the file, so a second call without printing in between
        // returns an empty string.
        consumed_ = all.size();
        return part;
    }

    std::shared_ptr<card_SlipHost> slipHost = std::make_shared<card_SlipHost>();
    card_FakeTelium telium;
    card_FakeMoneris moneris;

private:
    std::size_t consumed_ = 0;
};

} // namespace
