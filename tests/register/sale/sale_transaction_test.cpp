// Tests of the open sale's life: opening a transaction on the fixed clock, the buffer's size,
// the header totals saved and loaded (signs, change taken out of and put back into its tender,
// card fields), the loaded sale's type, void state and air-miles number, and the resets.
#include "register/sale/sale_transaction.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "sale_fixture.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// A feature host that records what the sale asks of it.
class TxnRecordingFeatures : public testsupport::FakeSaleFeatures {
public:
    std::vector<std::string> calls;
    // Records the target and reports success, so a test can compare which headers were asked for
    // and in what order.
    bool PrintHeaderReceipt(reg::RegisterContext&, reg::HeaderPrintTarget target) override {
        calls.push_back(std::string("print ") + reg::to_string(target));
        return true;
    }
    void RequireCustomer(reg::RegisterContext&) override { calls.push_back("require customer"); }
    // Finds a customer only while the flag below is set. When it returns false the two output
    // strings are left untouched.
    bool CustomerNameAndPhone(reg::RegisterContext&, std::string& last_name, std::string& phone) override {
        if (!customer) return false;
        last_name = "Tremblay";
        phone = "555-0101";
        return true;
    }
    // Gives a fixed 1.5 points and records the slot, so a test can tell which stored lines were
    // repriced and work out the points total.
    bool RepriceStoredLine(reg::RegisterContext&, int slot, double* point_value) override {
        calls.push_back("reprice " + std::to_string(slot));
        *point_value = 1.5;
        return true;
    }
    // The header's totals are read as they are stored: recomputing them from the lines and the
    // change from the tenders is the work of the subtotal and the totals display, tested with
    // them.
    void CalculateSubtotal(reg::RegisterContext&) override {}
    void ShowTotals(reg::RegisterContext&) override {}
    bool customer = false;
};

// Installs the recording host in place of the base fixture's and allocates the transaction buffer,
// without which the header could not be read or written. No sale is opened yet.
class TxnTest : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        features = std::make_shared<TxnRecordingFeatures>();
        context.SaleFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // The returned object is a view: setting a field through this temporary changes the
    // transaction's header itself.
    shared::SaleFields header() { return context.Transaction->header(); }
    std::shared_ptr<TxnRecordingFeatures> features;
};

TEST_F(TxnTest, OpeningWritesTheHeaderOnTheFixedClock) {
    store(StoreTagField::store_num, 12);
    // The two bytes differ on purpose, so the header's terminal number of 3 shows that the high
    // byte was dropped.
    terminal(TermTagField::terminal_num, 0x0103);
    context.Cashier = 5;
    context.Clerk = 6;
    context.Sale.selectedType = 1;
    // A leftover file of 100 bytes, so the size check further down proves that opening a sale
    // replaces the old key data.
    platform::fs::write_file(fx.term + "/KEYDATA.DAT", std::string(100, 'x'));
    context.AdditionalMessagesWanted = true; // left by the last paid sale

    EXPECT_EQ(reg::add_filesys_rec(context, true), 1);

    EXPECT_FALSE(context.AdditionalMessagesWanted) << "the new sale starts without the last one's message";

    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(context.Sale.posnum, 1);
    EXPECT_EQ(header().text("posnum"), "1");
    EXPECT_EQ(header().integer("date"), shared::sale_day_number(testsupport::register_fixture_start()));
    // Time bytes: minute, hour, hundredths, second of 14:03:09.10 (opening the register-number
    // file pauses 100 ms on the clock after its try).
    const auto bytes = context.Transaction->bytes();
    EXPECT_EQ((std::array<int, 4>{bytes[13], bytes[14], bytes[15], bytes[16]}),
              (std::array<int, 4>{3, 14, 10, 9}));
    EXPECT_EQ(header().integer("store"), 12);
    EXPECT_EQ(header().integer("terminal"), 3); // the low byte
    EXPECT_EQ(header().integer("cashier"), 5);
    EXPECT_EQ(header().integer("clerk"), 6);
    EXPECT_EQ(header().integer("type"), 1);
    EXPECT_EQ(header().integer("status"), 3);
    EXPECT_EQ(context.Transaction->line_count(), 0);
    // KEYDATA.DAT is a new empty record file: its 32-byte header alone.
    EXPECT_EQ(platform::fs::file_size(fx.term + "/KEYDATA.DAT"), 32);

    const std::vector<std::string> steps = {"reload store tag",
                                            "show part sync",
                                            "draw current date",
                                            "init keydata external",
                                            "new header record",
                                            "memset",
                                            "get next posnum",
                                            "Get Posnum: 1",
                                            "make ltoa",
                                            "jdate",
                                            "pay types",
                                            "header",
                                            "keydata",
                                            "keydata opened",
                                            "keydata closed",
                                            "init giftcard",
                                            "giftcard num clear",
                                            "Rcpt2Clear from add_filesys_rec",
                                            "begin reg hook",
                                            "end reg hook",
                                            "Load Main Menu",
                                            "End load main menu",
                                            "Show part sync title",
                                            "end show part sync title"};
    const std::vector<std::string> lines = log_lines();
    // Looks for the steps as a subsequence: other log lines may stand between them, but the order
    // must hold. The index moves on at a match, so at the end it points at the first step not
    // found.
    std::size_t at = 0;
    for (const std::string& line : lines)
        if (at < steps.size() && line == steps[at]) ++at;
    EXPECT_EQ(at, steps.size()) << "missing from the log in order: " << (at < steps.size() ? steps[at] : "");
}

TEST_F(TxnTest, NewSaleHeaderPrintsWhereTheTerminalSays) {
    // These settings stay in force for the whole test, and each later call changes one more of
    // them.
    terminal(TermTagField::si_paper_type, 1);
    terminal(TermTagField::remote_printer, 2);
    reg::add_filesys_rec(context, true);
    EXPECT_EQ(features->calls, (std::vector<std::string>{"print receipt printer", "print kitchen remote"}));

    // Buffered printing leaves only the kitchen header; an invoice printer prints none.
    features->calls.clear();
    terminal(TermTagField::print_mode, 1);
    reg::add_filesys_rec(context, true);
    EXPECT_EQ(features->calls, (std::vector<std::string>{"print kitchen remote"}));
    features->calls.clear();
    // The remote printer is still set to 2, so the paper type of 0 alone is what stops the kitchen
    // header here.
    terminal(TermTagField::si_paper_type, 0);
    reg::add_filesys_rec(context, true);
    EXPECT_TRUE(features->calls.empty());
}

TEST_F(TxnTest, HeaderPrintWithoutItsHostIsLoggedNotAvailable) {
    // This host does not print headers itself. Opening the sale must go on regardless and leave a
    // log line naming the printer.
    context.SaleFeatureHost = std::make_shared<testsupport::FakeSaleFeatures>();
    terminal(TermTagField::si_paper_type, 2);
    reg::add_filesys_rec(context, true);
    EXPECT_TRUE(logged("print_header_receipt (receipt printer) not available"));
}

TEST_F(TxnTest, WithoutNewNumberNothingIsTakenPrintedOrRedrawn) {
    terminal(TermTagField::si_paper_type, 1);
    context.Sale.posnum = 77;
    // Drops the drawing done during setup, so the loop below looks at calls made by this opening.
    fx.form.clear_calls();
    reg::add_filesys_rec(context, false);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(context.Sale.posnum, 77);
    EXPECT_EQ(header().text("posnum"), "");
    // The number file is not even created, which shows that no number was drawn. The sale keeps 77
    // while the header's own number stays empty.
    EXPECT_FALSE(platform::fs::file_exists(fx.sharedData + "/POSNUM.DAT"));
    EXPECT_TRUE(features->calls.empty());
    for (const std::string& call : fx.form.calls_of("SetCellText"))
        EXPECT_EQ(call.find("TransInfo"), std::string::npos) << call;
    EXPECT_FALSE(logged("get next posnum"));
}

// The sale type, the two terminal settings and the gift receipt flag that a new sale should then
// have.
struct TxnGiftCase {
    int type;
    int single_item;
    int automatic;
    bool flag;
};
void PrintTo(const TxnGiftCase& c, std::ostream* os) {
    *os << "type " << c.type << " single " << c.single_item << " auto " << c.automatic;
}

class TxnGiftReceipt : public TxnTest, public ::testing::WithParamInterface<TxnGiftCase> {};

TEST_P(TxnGiftReceipt, FollowsTheTerminalForPlainSales) {
    const TxnGiftCase& c = GetParam();
    terminal(TermTagField::single_item_gift_receipt, c.single_item);
    terminal(TermTagField::auto_gift_receipt, c.automatic);
    context.Sale.selectedType = static_cast<std::uint8_t>(c.type);
    // Left over from an earlier sale. Whatever the flag becomes, opening must put the line back to
    // -1.
    context.Sale.giftReceiptLine = 4;
    reg::add_filesys_rec(context, true);
    EXPECT_EQ(context.Sale.giftReceipt, c.flag);
    EXPECT_EQ(context.Sale.giftReceiptLine, -1);
}

// The flag is set in the first case alone: type 0, automatic on and single-item off. Each case
// after it changes one of these conditions.
INSTANTIATE_TEST_SUITE_P(Flags, TxnGiftReceipt,
                         ::testing::Values(TxnGiftCase{0, 0, 1, true}, TxnGiftCase{0, 0, 0, false},
                                           TxnGiftCase{0, 1, 1, false}, TxnGiftCase{1, 0, 1, false},
                                           TxnGiftCase{26, 0, 1, false}));

TEST_F(TxnTest, BufferSizeFollowsMaxDetails) {
    EXPECT_EQ(context.MaxDetailLines, 200);
    // The buffer has a 359-byte header and 141 bytes a line, with room for 50 lines beyond the
    // maximum: 359 + 141 * 250 = 35609 for the default of 200.
    EXPECT_EQ(context.Transaction->capacity_bytes(), 35609u);
    terminal(TermTagField::pos_max_details, 10);
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    // Ten lines and the same 50 spare ones make 60.
    EXPECT_EQ(context.Transaction->capacity_bytes(), 359u + 141u * 60u);
    // A negative maximum must not reach the size calculation. The default of 200 is used instead
    // and the log notes it.
    terminal(TermTagField::pos_max_details, -5);
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    EXPECT_EQ(context.MaxDetailLines, 200);
    EXPECT_TRUE(logged("MenuPtr e"));
}

// An opened sale in which tender 1 is cash and four tenders exist. The calls recorded while
// opening are dropped, so the tests see what they cause themselves.
class TxnTotals : public TxnTest {
protected:
    void SetUp() override {
        TxnTest::SetUp();
        store(StoreTagField::cash_type, 1);
        context.Tenders.count = 4;
        reg::add_filesys_rec(context, true);
        features->calls.clear();
    }
    // Tenders are numbered from 1 and the header's array from 0.
    double pay(int tender) { return header().real("payamoun", static_cast<std::size_t>(tender - 1)); }
    // Sets working totals that agree with each other: the total always includes 2.00 of tax 1, so
    // a total of 20 has a subtotal of 18. The cash is what was handed over, before change.
    void sale(double total, double cash, double change) {
        reg::WorkingTotals& t = context.Sale.totals;
        t.subtotal = total - 2.0;
        t.tax[0] = 2.0;
        t.total = total;
        t.tendered[0] = cash;
        t.cashChange = change;
    }
};

TEST_F(TxnTotals, CashChangeIsTakenOutOfTheCashTender) {
    sale(20.0, 25.0, 5.0);
    reg::SaveHeaderTotals(context);
    // 25 handed over less 5 change: the header stores what stayed in the drawer.
    EXPECT_DOUBLE_EQ(pay(1), 20.0);
    EXPECT_DOUBLE_EQ(header().real("change"), 5.0);
    EXPECT_DOUBLE_EQ(header().real("total"), 20.0);
    // The working subtotal is stored in the field "taxable", while the header's field "subtotal"
    // stays 0.
    EXPECT_DOUBLE_EQ(header().real("taxable"), 18.0);
    EXPECT_DOUBLE_EQ(header().real("tax1"), 2.0);
    EXPECT_DOUBLE_EQ(header().real("subtotal"), 0.0);
}

// A sale type with its total and the sign that its stored change and tenders should take.
struct TxnSignCase {
    int type;
    double total;
    double sign;
};
void PrintTo(const TxnSignCase& c, std::ostream* os) {
    *os << "type " << c.type << " total " << c.total;
}

class TxnSign : public TxnTotals, public ::testing::WithParamInterface<TxnSignCase> {};

TEST_P(TxnSign, ChangeAndTendersTakeTheSignAndLoadBack) {
    const TxnSignCase& c = GetParam();
    header().set_integer("type", c.type);
    sale(c.total, 12.0, 2.0);
    // A second tender that is not cash. It takes the sign, but no change is subtracted from it.
    context.Sale.totals.tendered[1] = 3.0;
    reg::SaveHeaderTotals(context);
    EXPECT_DOUBLE_EQ(header().real("change"), c.sign * 2.0);
    // For type 1 this is -12 - (-2) = -10. For a sign of 1 it is 12 - 2 = 10, even where the total
    // is negative.
    EXPECT_DOUBLE_EQ(pay(1), c.sign * 12.0 - c.sign * 2.0);
    EXPECT_DOUBLE_EQ(pay(2), c.sign * 3.0);
    // The total itself is stored as it stands.
    EXPECT_DOUBLE_EQ(header().real("total"), c.total);

    // Emptied first, so the values checked below can only come from the header.
    context.Sale.totals = reg::WorkingTotals{};
    reg::LoadHeaderTotals(context);
    const reg::WorkingTotals& t = context.Sale.totals;
    EXPECT_DOUBLE_EQ(t.total, c.total);
    EXPECT_DOUBLE_EQ(t.subtotal, c.total - 2.0);
    EXPECT_DOUBLE_EQ(t.tax[0], 2.0);
    // The tenders come back without a sign and with the change added again, so -10 and -2 give 12.
    // The cash change, in contrast, keeps its stored sign.
    EXPECT_DOUBLE_EQ(t.tendered[0], 12.0);
    EXPECT_DOUBLE_EQ(t.tendered[1], 3.0);
    EXPECT_DOUBLE_EQ(t.cashChange, c.sign * 2.0);
}

// Types 7 and 33 have a negative total with sign 1, and type 35 a positive total with sign -1,
// which shows that the sign follows the type and not the total.
INSTANTIATE_TEST_SUITE_P(Types, TxnSign,
                         ::testing::Values(TxnSignCase{0, 10.0, 1.0}, TxnSignCase{1, -10.0, -1.0},
                                           TxnSignCase{7, -10.0, 1.0}, TxnSignCase{33, -10.0, 1.0},
                                           TxnSignCase{35, 10.0, -1.0}));

// Change of a stored sale whose cash tender holds nothing goes back into the credit-note or
// gift-certificate tender.
struct TxnChangeCase {
    const char* name;
    int credit_note;      // tender number or 0
    int gift_certificate; // tender number or 0
    int receiving;        // the tender that gets the change back
};
void PrintTo(const TxnChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class TxnChangeBack : public TxnTotals, public ::testing::WithParamInterface<TxnChangeCase> {};

// The header holds change but no cash, so the change must have come from another tender and is
// added back there: 15 + 5 = 20. The matching change field takes the 5 and cash change stays 0.
TEST_P(TxnChangeBack, GoesIntoItsTender) {
    const TxnChangeCase& c = GetParam();
    if (c.credit_note != 0) store(StoreTagField::credit_note_type, c.credit_note);
    if (c.gift_certificate != 0) store(StoreTagField::gift_certificate_type, c.gift_certificate);
    header().set_real("total", 15.0);
    header().set_real("change", 5.0);
    header().set_real("payamoun", 15.0, 2); // tender 3
    header().set_real("payamoun", 15.0, 3); // tender 4
    reg::LoadHeaderTotals(context);
    const reg::WorkingTotals& t = context.Sale.totals;
    EXPECT_DOUBLE_EQ(t.tendered[static_cast<std::size_t>(c.receiving - 1)], 20.0);
    EXPECT_DOUBLE_EQ(t.cashChange, 0.0);
    EXPECT_DOUBLE_EQ(c.credit_note != 0 ? t.creditNoteChange : t.giftCertificateChange, 5.0);
    EXPECT_DOUBLE_EQ(t.tendered[0], 0.0);
}

// The first case sets up both tenders with the same amount, so it also fixes the order: the credit
// note is chosen before the gift certificate.
INSTANTIATE_TEST_SUITE_P(Tenders, TxnChangeBack,
                         ::testing::Values(TxnChangeCase{"CreditNote", 3, 4, 3},
                                           TxnChangeCase{"GiftCertificate", 0, 4, 4}));

TEST_F(TxnTotals, ChangeStaysCashWhenTheCashTenderHoldsAmount) {
    store(StoreTagField::credit_note_type, 3);
    header().set_real("total", 15.0);
    header().set_real("change", 5.0);
    // Cash holds an amount here, so it gets the change back, 15 + 5 = 20, and the credit-note
    // tender keeps its 15 although it is set up and used.
    header().set_real("payamoun", 15.0, 0);
    header().set_real("payamoun", 15.0, 2);
    reg::LoadHeaderTotals(context);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[0], 20.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[2], 15.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.creditNoteChange, 0.0);
}

TEST_F(TxnTotals, CardFieldsStayStoredInTheHeader) {
    std::array<std::uint8_t, shared::kCardKeySize> key{};
    key.fill(7);
    // The cipher has to be in place before saving, and the same one must still be there for
    // loading, or the number could not be read back.
    context.CardCipher = shared::CardFieldCipher(key);
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "12/29";
    context.Sale.tender.authNumber = "A1B2";
    context.Sale.tender.authed = 1;
    reg::SaveHeaderTotals(context);
    // The stored card number must be in enciphered form and must not contain a run of its own
    // digits, while the authorization number is stored as typed.
    EXPECT_TRUE(shared::CardFieldCipher::is_enciphered(header().text("cardnum")));
    EXPECT_EQ(header().text("cardnum").find("41111111"), std::string::npos);
    EXPECT_EQ(header().text("authnum"), "A1B2");

    // Clears the work area, so what is read afterwards was restored from the header.
    context.Sale.tender = reg::TenderWorkArea{};
    reg::LoadHeaderTotals(context);
    EXPECT_EQ(context.Sale.tender.cardNumber, "4111111111111111");
    EXPECT_EQ(context.Sale.tender.expiry, "12/29");
    EXPECT_EQ(context.Sale.tender.authNumber, "A1B2");
    EXPECT_EQ(context.Sale.tender.authed, 1);
}

// The header's status and type, then the void state and selected type that loading should leave in
// the sale.
struct TxnLoadCase {
    int status;
    int type;
    bool void_state;
    int selected;
};
void PrintTo(const TxnLoadCase& c, std::ostream* os) {
    *os << "status " << c.status << " type " << c.type;
}

class TxnLoadType : public TxnTotals, public ::testing::WithParamInterface<TxnLoadCase> {};

TEST_P(TxnLoadType, OpenSaleTakesItsTypeAndVoidState) {
    const TxnLoadCase& c = GetParam();
    // Known starting values: in the case with status 1 they must still be there after loading,
    // because the type and void state are taken over from a header with status 3.
    context.Sale.selectedType = 0;
    context.Sale.voidState = false;
    header().set_integer("status", c.status);
    header().set_integer("type", c.type);
    reg::LoadHeaderTotals(context);
    EXPECT_EQ(context.Sale.voidState, c.void_state);
    EXPECT_EQ(context.Sale.selectedType, c.selected);
    EXPECT_TRUE(context.Sale.open);
}

// Status 3 is what opening a sale writes. Types 26, 1 and 28 turn the void state on and type 2
// does not. With status 1, type 26 is ignored.
INSTANTIATE_TEST_SUITE_P(Statuses, TxnLoadType,
                         ::testing::Values(TxnLoadCase{3, 26, true, 26}, TxnLoadCase{3, 1, true, 1},
                                           TxnLoadCase{3, 28, true, 28}, TxnLoadCase{3, 2, false, 2},
                                           TxnLoadCase{1, 26, false, 0}));

TEST_F(TxnTotals, LoadedLinesGiveAirMilesAndPoints) {
    shared::SaleLine line;
    auto add = [&](int kind, const char* dept, const char* desc, int is_void, double qty) {
        // One line object serves all the additions, so it is cleared first to keep fields of the
        // previous line out of the next.
        line.clear();
        line.fields().set_integer("type", kind);
        line.fields().set_text("dept", dept);
        line.fields().set_text("desc", desc);
        line.fields().set_integer("void", is_void);
        line.fields().set_real("qty", qty);
        context.Transaction->add_line(line);
    };
    add(0, "10", "APPLES", 0, 2.0);
    add(5, "A", "AIR MILES:98765432109876", 1, 0.0); // void: ignored
    add(5, "A", "AIR MILES:12345678901234", 0, 0.0);
    add(5, "X", "HEADER:55555", 0, 0.0);
    reg::LoadHeaderTotals(context);
    // The number is cut to its first 11 digits. The void line before it has a different number,
    // which would show here if it were used.
    EXPECT_EQ(context.Sale.airMilesNumber, "12345678901");
    // Of the four lines just the item in slot 0 is repriced; the kind 5 lines are passed over.
    EXPECT_EQ(features->calls, (std::vector<std::string>{"reprice 0"}));
    // 1.5 points from the host times the quantity of 2.
    EXPECT_DOUBLE_EQ(context.Sale.points, 3.0);
    // The line count covers the void line and the text lines as well.
    EXPECT_EQ(context.Sale.lineCount, 4);
    EXPECT_TRUE(context.Sale.receiptListShown);
}

TEST_F(TxnTotals, ResetClearsHeaderAndRows) {
    header().set_text("custcode", "C1");
    header().set_real("total", 9.0);
    // Index 11 is the twelfth tender, far beyond the four in use, so the reset has to clear the
    // array past the configured count.
    header().set_real("payamoun", 9.0, 11);
    shared::SaleLine line;
    context.Transaction->add_line(line);
    reg::ResetHeader(context, 0);
    EXPECT_EQ(header().text("posnum"), "");
    EXPECT_EQ(header().text("custcode"), "");
    EXPECT_DOUBLE_EQ(header().real("total"), 0.0);
    EXPECT_DOUBLE_EQ(header().real("payamoun", 11), 0.0);
    EXPECT_EQ(context.Transaction->line_count(), 0);
    for (int row = 0; row < reg::kInfoRows; ++row)
        EXPECT_EQ(fx.form.cell_texts[reg::InfoValueCell(row)], " ");
}

TEST_F(TxnTotals, PreviousCustomerNeedsCodeAndCustomer) {
    // Starts with an old customer, so an empty code afterwards means that it was cleared and not
    // merely never set.
    reg::PrevCustomerInfo info{"OLD", "x", "y"};
    header().set_text("custcode", "C42");
    // The header has a code, but the host finds no customer for it, so the old entry is cleared
    // instead of being kept or half filled.
    reg::SavePrevCustomerInfo(context, info);
    EXPECT_EQ(info.code, "");
    features->customer = true;
    reg::SavePrevCustomerInfo(context, info);
    EXPECT_EQ(info.code, "C42");
    EXPECT_EQ(info.lastName, "Tremblay");
    EXPECT_EQ(info.phone, "555-0101");
    // Now the customer could be found but the code is empty, which clears the entry just saved.
    header().set_text("custcode", "");
    reg::SavePrevCustomerInfo(context, info);
    EXPECT_EQ(info.code, "");
}

// The totals worked out from the lines go back to 0, but the money already taken and its change
// must survive, since they cannot be worked out again from the lines.
TEST_F(TxnTotals, ClearWorkingTotalsKeepsTendersAndChange) {
    context.Sale.totals.total = 5.0;
    context.Sale.totals.tax[3] = 1.0;
    context.Sale.totals.itemCount = 3.0;
    context.Sale.totals.tendered[0] = 5.0;
    context.Sale.totals.cashChange = 1.0;
    reg::ClearWorkingTotals(context);
    EXPECT_DOUBLE_EQ(context.Sale.totals.total, 0.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tax[3], 0.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.itemCount, 0.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[0], 5.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.cashChange, 1.0);
}

} // namespace
