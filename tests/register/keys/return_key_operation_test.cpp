// The return-key operation over a small item file in a temporary directory: the code as it is
// looked up, the exchange toggle and the forbidding types, the refund and void totals, the
// gift-card branch, tag-along items, the points of a line, the scale, the customer-profile and
// prescription lines, serial numbers, the product search of the Dunmere edition and the
// membership customer. The item input is a fake host that prepares the work line from the item
// file; the scale is a scripted stand-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake_keys_host.h"
#include "keys_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/devices/scale.h"
#include "register/core/main_form_tables.h"
#include "register/keys/return_key_operation.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/product_lookup.h"
#include "shared/sale/totals_records.h"
#include "shared/settings/appltag.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// The item input: the work line from the item of that code (kind 0, quantity as given, amount
// price x quantity); -1 for an unknown code. Every code it is handed is recorded.
class returnkey_Host : public keystest::RecordingKeysHost {
public:
    // A code goes in before its look-up, so one that ends in -1 is recorded too. An empty list
    // therefore shows that the operation stopped before the item input.
    std::vector<std::string> inputCodes;
    bool giftAccepted = false;
    int lineKind = 0;
    int ptsItem = 0;
    // The code the search hands back. Left empty, it stands for a search in which nothing was
    // chosen.
    std::string searchChoice;
    std::vector<std::string> searches;
    // Only fills CurrentLine and adds nothing to the transaction, so the line counts in the tests
    // show what the operation itself adds. A closed item handle gives the same -1 as an unknown
    // code, which is why make_items has to run first.
    int InputDetail(reg::RegisterContext& context, std::string& code, const std::string&,
                    const reg::ItemInputOptions& options) override {
        inputCodes.push_back(code);
        reg::RecordHandle& items = context.Handles.items;
        if (!items.open()) return -1;
        // The look-up works on a copy, so the caller's code stays as it was handed in whatever
        // load_product does to its argument.
        std::string lookup = code;
        // The return comes before CurrentLine is cleared, so a failed look-up leaves the previous
        // work line as it was.
        if (reg::load_product(context, lookup, false, true, nullptr, options.quantity) != 1) return -1;
        reg::RecordView v = context.layer().view(items.handle, items.buffer);
        context.CurrentLine.clear();
        shared::SaleFields line = context.CurrentLine.fields();
        line.set_text("code", platform::trim(v.text("CODE")));
        line.set_text("desc", platform::trim(v.text("DESC")));
        line.set_integer("type", lineKind);
        line.set_real("qty", options.quantity);
        line.set_real("price", v.number("PRICE"));
        // Item 123 at 2.50 with a quantity of 2 gives 5.00; no rounding is done here.
        line.set_real("amount", v.number("PRICE") * options.quantity);
        line.set_integer("pts_item", ptsItem);
        return 1;
    }
    // The entry is recorded before the answer is given, so a search without a choice still counts.
    // The code is overwritten even then, with the empty text.
    bool ProductCodeSearch(reg::RegisterContext&, std::string_view entry, std::string& code) override {
        searches.emplace_back(entry);
        code = searchChoice;
        return !searchChoice.empty();
    }
    // The code is recorded exactly as it arrives. A recorded 1234 for the typed oh1234 thus shows
    // that the operation took the prefix off before calling.
    void RecallHeldOrder(reg::RegisterContext&, std::string_view code) override {
        calls.push_back("RecallHeldOrder " + std::string(code));
    }
    // The two flags become part of the recorded text, so a plain call, a reload and a redemption
    // can be told apart. A refusal is recorded as well, but leaves the result unfilled.
    bool GiftCardOperation(reg::RegisterContext&, bool reload, bool redeem, reg::GiftCardResult& result) override {
        calls.push_back(std::string("GiftCardOperation") + (reload ? " reload" : "") + (redeem ? " redeem" : ""));
        if (!giftAccepted) return false;
        result.cardNumber = "6000111122223333";
        result.authorization = "A1";
        result.amountCents = "2500";
        return true;
    }
};

// A scale that answers from a script (no weight once it is empty).
class returnkey_Scale : public reg::ScaleStandIn {
public:
    std::deque<reg::ScaleReading> script;
    // Each call uses up one reading from the front of the script. The reading is set to no weight
    // first, so a call past the end of the script still gives the caller defined values.
    int Read(reg::ScaleReading& reading, int) override {
        reading = reg::ScaleReading{reg::kScaleNoWeight, 0};
        if (!script.empty()) {
            reading = script.front();
            script.pop_front();
        }
        return reading.status;
    }
    int Command(int) override { return 0; }
};

struct returnkey_Item {
    returnkey_Item(std::string c, double p, std::string t = {}, int s = 0, double pts = 0.0)
        : code(std::move(c)), price(p), tagalong(std::move(t)), serial(s), points(pts) {}
    std::string code;
    double price = 0.0;
    std::string tagalong;
    // Goes into the numeric field SERIAL? and is not a serial number. Only item 900, the one the
    // gift-card tests enter, has a value other than 0.
    int serial = 0;
    double points = 0.0;
};

class returnkey_Test : public keystest::KeysTest {
protected:
    // A fatal assertion here, or in make_items called from here, makes GoogleTest skip the test
    // body, so no test runs on a half-built register. The terminal directory is stored before
    // LoadSettingsRecords so that the load can see it.
    void SetUp() override {
        KeysTest::SetUp();
        items = std::make_shared<returnkey_Host>();
        context.KeyFunctionHost = items;
        const std::string terminal_dir = fx.root + "/T1";
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir);
        context.LoadSettingsRecords();
        // An ordinary cashier, whose refunds and voids reach the totals; the training test changes
        // this to 99.
        context.Cashier = 5;
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
        // Items 500, 501 and 502 form a chain, each naming the next as its tag-along, which gives
        // the store limit something to cut. Item 12325 is what code 123 becomes with shift scans 2
        // and 5.
        make_items({{"123", 2.50}, {"12325", 4.00}, {"500", 10.0, "501"}, {"501", 1.0, "502"},
                    {"502", 1.0}, {"900", 25.0, "", 5}, {"700", 3.0, "", 0, 1.5}});
    }
    // A derived destructor runs before that of its base, so the record layer is still there for
    // closing the handles. Each handle is checked first because snTemp is opened only by tests
    // that call serials().
    ~returnkey_Test() override {
        if (context.Handles.items.open()) fx.layer.bp_close(context.Handles.items.handle);
        if (context.Handles.snTemp.open()) fx.layer.bp_close(context.Handles.snTemp.handle);
        context.SaleTables.reset();
    }
    // Leaves the handle open with its record buffer for the host to look items up through. It
    // returns void because the ASSERT macros need that; a failed one leaves this function only,
    // not the caller.
    void make_items(const std::vector<returnkey_Item>& rows) {
        fx.make_table("PLU");
        reg::RecordHandle& f = context.Handles.items;
        f.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(f.handle, 0);
        f.buffer = fx.layer.bp_alloc_record(f.handle);
        for (const returnkey_Item& row : rows) {
            // One buffer serves the whole list, so it is cleared before each row to keep values of
            // the previous item out of the next.
            fx.layer.bp_clear_record(f.handle, f.buffer);
            reg::RecordView v = fx.layer.view(f.handle, f.buffer);
            v.set_text("CODE", row.code);
            v.set_text("DESC", "ITEM " + row.code);
            v.set_number("PRICE", row.price);
            v.set_text("TAGALONG", row.tagalong);
            v.set_number("SERIAL?", row.serial);
            v.set_number("POINTVAL", row.points);
            ASSERT_EQ(fx.layer.bp_append(f.handle, f.buffer), 1);
        }
        fx.layer.bp_select_tag(f.handle, "CODE");
    }
    // Stands for one press of the key. The context is not reset between calls, so modes set by a
    // test beforehand are in effect and a second call meets the sale the first one left.
    int enter(const std::string& entry, bool* refused_out = nullptr) {
        context.SetEntryText(entry);
        bool refused = false;
        const int result = reg::ReturnKeyOperation(context, refused);
        if (refused_out) *refused_out = refused;
        return result;
    }
    // Gives 0 when there is no transaction, so it can be asked at any time. line_code and
    // line_text have no such check: a test has to make sure that the line exists before it calls
    // them.
    int line_count() const { return context.Transaction ? context.Transaction->line_count() : 0; }
    std::string line_code(int i) const {
        return platform::trim(context.Transaction->line(i).text("code"));
    }
    std::string line_text(int i, const char* field) const {
        return platform::trim(context.Transaction->line(i).text(field));
    }
    // SNTEMP with the serial numbers entered for the next line.
    void serials(const std::vector<std::pair<std::string, double>>& rows) {
        fx.make_table("SNTEMP");
        reg::RecordHandle& f = context.Handles.snTemp;
        f.handle = fx.layer.bp_open("SNTEMP");
        ASSERT_GE(f.handle, 0);
        f.buffer = fx.layer.bp_alloc_record(f.handle);
        // The order of the pairs matters: the serial test expects the lines in this order and the
        // first number as the receipt's serial number.
        for (const auto& [esn, price] : rows) {
            fx.layer.bp_clear_record(f.handle, f.buffer);
            reg::RecordView v = fx.layer.view(f.handle, f.buffer);
            v.set_text("ESN", esn);
            v.set_number("PRICE", price);
            ASSERT_EQ(fx.layer.bp_append(f.handle, f.buffer), 1);
        }
        // Set after the rows, so that a failed assertion above leaves the sale without this mark.
        context.Sale.serialSource = "FILE";
    }
    // Reads the file again on each call and so shows what has reached the disk, not what the
    // register holds in memory. The bytes are kept in a member because the returned object may
    // refer to them after the return; do not use an earlier result once this has run again.
    shared::ConstTerminalTotals totals() {
        summary = platform::fs::read_file(fx.totals.totals_path());
        bytes.assign(summary.begin(), summary.end());
        return shared::ConstTerminalTotals(bytes);
    }
    // Writes a block of zeros with this one field set to 1, so the other application settings
    // become zero too. The settings are then loaded again, without which the context would keep
    // the earlier ones.
    void set_appl_keep_zeros() {
        std::vector<std::uint8_t> block(reg::kRegApplTagBytes, 0);
        platform::write_int(block, shared::appltag_field(shared::ApplTagField::allow_leading_zeroes), 1);
        fx.write_file(fx.own, "appltag.dat", block);
        context.LoadSettingsRecords();
    }

    std::shared_ptr<returnkey_Host> items;
    std::string summary;
    std::vector<std::uint8_t> bytes;
};

// The entry as typed, the settings in force and the code expected first at the item input. The
// numbers in shiftKeys count from 1.
struct returnkey_CodeCase {
    const char* name;
    const char* entry;
    bool keepZeros;
    std::vector<int> shiftKeys;
    const char* lookedUp;
};

// GoogleTest finds this by argument-dependent look-up and prints the case name instead of the
// bytes of the struct.
void PrintTo(const returnkey_CodeCase& c, std::ostream* os) { *os << c.name; }

class returnkey_CodeTest : public returnkey_Test, public ::testing::WithParamInterface<returnkey_CodeCase> {};

TEST_P(returnkey_CodeTest, LooksTheNormalisedCodeUp) {
    const returnkey_CodeCase& c = GetParam();
    if (c.keepZeros) set_appl_keep_zeros();
    // The flags are indexed from 0, so scans 2 and 5 set elements 1 and 4. With both set, 123 is
    // expected to become 12325: the scan numbers follow the code in ascending order.
    for (int k : c.shiftKeys)
        context.ShiftScanFlags[static_cast<std::size_t>(k - 1)] = 1;
    enter(c.entry);
    // This has to be fatal, because front() of an empty vector is undefined.
    ASSERT_FALSE(items->inputCodes.empty());
    EXPECT_EQ(items->inputCodes.front(), c.lookedUp);
    // The log text is asked for only in the cases without shift scans.
    EXPECT_TRUE(logged(std::string("valid product code: ") + c.lookedUp) || !c.shiftKeys.empty());
}

// The last argument makes the case name part of the test name, so the names must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, returnkey_CodeTest,
    ::testing::Values(returnkey_CodeCase{"LeadingZeros", "00123", false, {}, "123"},
                      returnkey_CodeCase{"KeptZeros", "00123", true, {}, "00123"},
                      returnkey_CodeCase{"TrailingBlanks", "123  ", false, {}, "123"},
                      returnkey_CodeCase{"ShiftScan", "123", false, {2, 5}, "12325"}),
    [](const ::testing::TestParamInfo<returnkey_CodeCase>& info) { return std::string(info.param.name); });

// The key path's default item input is the sale's: an unknown code answers -1 as its look-up
// does (the stand-in answered 0), and leaves no line.
TEST_F(returnkey_Test, TheDefaultItemInputIsTheSales) {
    // This host is called directly and never put into the context. returnkey_Host overrides
    // InputDetail, so going through enter() would not reach the default.
    testsupport::FakeKeysHost plain;
    std::string code = "NO-SUCH-ITEM";
    reg::ItemInputOptions options;
    EXPECT_EQ(plain.InputDetail(context, code, std::string(), options), -1);
    EXPECT_FALSE(logged("input_detail not available"));
    EXPECT_EQ(line_count(), 0);
}

// The multiply mode is gone only because the entry ran to its end; the refused gift card further
// down leaves early and keeps it.
TEST_F(returnkey_Test, AddsTheLineAndClearsTheEntryModes) {
    context.MultiplyPending = true;
    context.MultiplyPrice = 0.0;
    context.ScaleState = 0;
    EXPECT_EQ(enter("123"), 0);
    ASSERT_EQ(line_count(), 1);
    EXPECT_EQ(line_code(0), "123");
    EXPECT_FALSE(context.MultiplyPending);
    EXPECT_TRUE(logged("reg return key op LP"));
    EXPECT_TRUE(logged("original product code: 123"));
}

// Choice 27 together with an empty entry is what toggles the mode. Neither press reaches the item
// input, adds a line or beeps, so the key is not taken for a mistyped entry.
TEST_F(returnkey_Test, EmptyEntryDuringAnExchangeTogglesTheVoidMode) {
    context.TransactionTypeChoice = 27;
    enter("");
    EXPECT_TRUE(context.VoidMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), context.LanguageTexts.Text(reg::LanguageBlock::VoidCaption));
    EXPECT_TRUE(logged("POS_SWAP && no prompt info"));
    enter("");
    EXPECT_FALSE(context.VoidMode);
    EXPECT_EQ(line_count(), 0);
    EXPECT_TRUE(items->inputCodes.empty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(returnkey_Test, ForbiddingTypeSetsTheRefusedFlag) {
    // Status 3 is a sale still being rung up, and type 6 is one of those that take no items. The
    // refusal comes before the item input, as the empty inputCodes shows.
    open_sale(3, 6);
    bool refused = false;
    enter("123", &refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(line_count(), 0);
    EXPECT_TRUE(items->inputCodes.empty());
    EXPECT_EQ(beeps(), 2);
    EXPECT_TRUE(logged("order is active"));
    // The two lists pin down both sides of the rule. Types 26 and 27, the return and the exchange,
    // have to stay in the second one, since items are entered in them.
    for (int t : {6, 7, 10, 13, 15, 20, 21, 22, 23, 25, 32, 33, 34, 35})
        EXPECT_TRUE(reg::IsItemForbiddingType(t)) << t;
    for (int t : {0, 1, 5, 8, 24, 26, 27, 31, 36})
        EXPECT_FALSE(reg::IsItemForbiddingType(t)) << t;
}

// The posted transaction the screen keeps after its tender (a payment on a layaway or a
// special order, whose type takes no items while it is rung) is no sale in progress: the next
// item is not refused and starts a sale of its own.
TEST_F(returnkey_Test, AFinishedPaymentOnTheScreenTakesTheNextItemIntoANewSale) {
    // Six combinations run in one test, and the trace names the one that fails. A line count of 1
    // and a header type of 0 in each round show that the item went into a new sale and not into
    // the posted one.
    for (int status : {1, 6, 7}) {
        for (int type : {10, 13}) {
            SCOPED_TRACE("status " + std::to_string(status) + ", type " + std::to_string(type));
            open_sale(status, type);
            items->inputCodes.clear();
            bool refused = false;
            enter("123", &refused);
            EXPECT_FALSE(refused);
            ASSERT_EQ(line_count(), 1);
            EXPECT_EQ(line_code(0), "123");
            EXPECT_EQ(context.Transaction->header().integer("type"), 0);
            EXPECT_FALSE(reg::IsSaleClosed(context));
        }
    }
    // Asked once after the loop, this covers the six rounds together.
    EXPECT_FALSE(logged("order is active"));
}

// Two pieces at 2.50: the line carries the quantity -2, while the refund total grows by a positive
// 5.00. The count rises by 1, for the line and not for the pieces, and the void totals stay at
// zero.
TEST_F(returnkey_Test, RefundLineCountsInTheRefundTotalsAndRunsTheRefundJob) {
    context.RefundMode = true;
    context.Quantity = 2.0;
    enter("123");
    ASSERT_EQ(line_count(), 1);
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("qty"), -2.0);
    shared::ConstTerminalTotals t = totals();
    EXPECT_EQ(t.count(shared::TotalsField::refund_count), 1.0f);
    EXPECT_DOUBLE_EQ(t.amount(shared::TotalsField::refund_amount), 5.0);
    EXPECT_EQ(t.count(shared::TotalsField::void_count), 0.0f);
    EXPECT_EQ(items->count("RunKeyCustomJob 34"), 1);
    EXPECT_FALSE(context.RefundMode);
}

// The mirror of the refund test: one piece at 2.50 goes to the void totals only, and custom job 34
// belongs to refunds and does not run.
TEST_F(returnkey_Test, VoidLineCountsInTheVoidTotals) {
    context.VoidMode = true;
    enter("123");
    shared::ConstTerminalTotals t = totals();
    EXPECT_EQ(t.count(shared::TotalsField::void_count), 1.0f);
    EXPECT_DOUBLE_EQ(t.amount(shared::TotalsField::void_amount), 2.5);
    EXPECT_EQ(t.count(shared::TotalsField::refund_count), 0.0f);
    EXPECT_EQ(items->count("RunKeyCustomJob 34"), 0);
}

TEST_F(returnkey_Test, TrainingCashierLeavesTheTotalsAlone) {
    context.Cashier = 99;
    // The whole file is compared byte for byte, so a change to any total would show, not just one
    // to the refund fields. The line itself is still added.
    const std::string before = platform::fs::read_file(fx.totals.totals_path());
    context.RefundMode = true;
    enter("123");
    EXPECT_EQ(line_count(), 1);
    EXPECT_EQ(platform::fs::read_file(fx.totals.totals_path()), before);
}

TEST_F(returnkey_Test, RefusedGiftCardLeavesNoLineAndKeepsTheModes) {
    // Item 900 reaches the gift-card branch with these two settings. The refusal ends the
    // operation before the line is added and before the modes are cleared.
    store(StoreTagField::GC_host, 7);
    terminal(TermTagField::network_service, 'b');
    context.MultiplyPending = true;
    enter("900");
    EXPECT_EQ(items->count("GiftCardOperation"), 1);
    EXPECT_EQ(line_count(), 0);
    EXPECT_TRUE(context.MultiplyPending); // the clearing at the end did not run
}

TEST_F(returnkey_Test, AcceptedGiftCardMarksTheLineAndPrintsItsLines) {
    store(StoreTagField::GC_host, 7);
    terminal(TermTagField::network_service, 'b');
    items->giftAccepted = true;
    enter("900");
    ASSERT_EQ(line_count(), 1);
    EXPECT_EQ(context.Transaction->line(0).integer("stock"), 1);
    // The host's 2500 cents appear as 25.00, and the empty last text is a blank line after the
    // block.
    const std::vector<std::string> expected = {"Card #: 6000111122223333", "Auth #: A1", "Added : 25.00", ""};
    EXPECT_EQ(fx.form.printed_lines, expected);
    // The full card number may stand on the printed lines but must not reach the log.
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("6000111122223333"), std::string::npos) << line;
}

TEST_F(returnkey_Test, TagAlongChainStopsAtTheStoreLimit) {
    // A limit of 1 allows one tag-along after the item typed: 500 brings 501, and 502, the
    // tag-along of 501, is left out.
    store(StoreTagField::tagalong_limit, 1);
    enter("500");
    ASSERT_EQ(line_count(), 2);
    EXPECT_EQ(line_code(0), "500");
    EXPECT_EQ(line_code(1), "501");
    EXPECT_TRUE(logged("reg return key op3 LP"));
}

TEST_F(returnkey_Test, PointsOfTheItemAreAddedToTheSale) {
    // Three pieces at 1.5 points each make 4.5.
    context.Quantity = 3.0;
    enter("700");
    ASSERT_EQ(line_count(), 1);
    EXPECT_DOUBLE_EQ(context.Sale.points, 4.5);
    EXPECT_EQ(context.Transaction->line(0).integer("points_mark"), 1);
}

TEST_F(returnkey_Test, HeldOrderCodeRecallsTheOrderWhenNoSaleIsOpen) {
    // A recall returns before the clearing at the end of an entry, so this mode has to survive it.
    context.MultiplyPending = true;
    enter("oh1234");
    EXPECT_EQ(items->count("RecallHeldOrder 1234"), 1);
    EXPECT_TRUE(items->inputCodes.empty());
    EXPECT_TRUE(context.MultiplyPending);
    // With a sale being rung up, the same kind of entry is treated as a product code and goes to
    // the item input.
    open_sale(3);
    enter("OH12");
    EXPECT_EQ(items->count("RecallHeldOrder 12"), 0);
    EXPECT_EQ(items->inputCodes.size(), 1u);
}

TEST_F(returnkey_Test, UnknownCodeWithoutTheSkuFunctionAddsNothing) {
    enter("4444");
    EXPECT_EQ(line_count(), 0);
}

TEST_F(returnkey_Test, WeighedEntryTakesTheScaleWeightOrZeroOnAnError) {
    auto scale = std::make_shared<returnkey_Scale>();
    context.ScaleReplacement = scale;
    // The two readings are used up in order, one by each entry. The 15004 of the first comes out
    // as a quantity of 1.5, so its last digits do not reach the line.
    scale->script = {reg::ScaleReading{reg::kScaleValid, 15004}, reg::ScaleReading{reg::kScaleFailure, 0}};
    context.ScaleState = 1;
    enter("123");
    ASSERT_EQ(line_count(), 1);
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("qty"), 1.5);
    EXPECT_EQ(context.ScaleState, 0) << "cleared at the end";
    EXPECT_TRUE(logged("get scale done"));

    // The first entry cleared the state, so it is set again for the second. The failed reading
    // still adds a line, with quantity 0, and shows one error.
    context.ScaleState = 1;
    enter("123");
    ASSERT_EQ(line_count(), 2);
    EXPECT_DOUBLE_EQ(context.Transaction->line(1).real("qty"), 0.0);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Error).size(), 1u) << "the scale error is shown";
}

TEST_F(returnkey_Test, EndOfEntryClearsThePendingTare) {
    // The tare, the multiply price and the refund mode belong to one entry. Left standing, they
    // would act on the next item as well.
    context.PendingTare = 0.25;
    context.MultiplyPrice = 4.0;
    context.RefundMode = true;
    enter("123");
    EXPECT_EQ(context.PendingTare, 0.0);
    EXPECT_EQ(context.MultiplyPrice, 0.0);
    EXPECT_FALSE(context.RefundMode);
}

TEST_F(returnkey_Test, CustomerProfileLineOpensTheSaleBeforeTheItem) {
    store(StoreTagField::customer_profile, 1);
    // The profile code becomes the text of a line of its own, placed before the item because it
    // opens the sale.
    context.ProfileCustomerCode = "555-123-4567:12";
    enter("123");
    ASSERT_EQ(line_count(), 2);
    EXPECT_EQ(line_text(0, "dept"), "CP");
    EXPECT_EQ(line_text(0, "desc"), "555-123-4567:12");
    EXPECT_EQ(line_code(1), "123");
    EXPECT_TRUE(logged("customer profile done"));
    EXPECT_EQ(context.ProfileCustomerCode, "") << "one profile line per code entered";

    // Without the store option, or in a sale already open, there is no profile line.
    store(StoreTagField::customer_profile, 0);
    // Closing the sale by hand makes the next entry start a new one, hence one line afterwards and
    // not three.
    context.Sale.open = false;
    enter("123");
    EXPECT_EQ(line_count(), 1);
    EXPECT_EQ(line_code(0), "123");
}

// The prescription line comes after its item, unlike the profile line. The flag is used up by it,
// so the second entry takes the count from 2 to 3 and not to 4.
TEST_F(returnkey_Test, PrescriptionNumberFollowsTheLine) {
    context.PrescriptionLine = true;
    context.PrescriptionNumber = "778812";
    enter("123");
    ASSERT_EQ(line_count(), 2);
    EXPECT_EQ(line_code(0), "123");
    EXPECT_EQ(line_text(1, "dept"), "Rx");
    EXPECT_EQ(line_text(1, "desc"), "Rx: 778812");
    EXPECT_FALSE(context.PrescriptionLine);
    enter("123");
    EXPECT_EQ(line_count(), 3) << "the next line has none";
}

TEST_F(returnkey_Test, SerialNumbersBecomeLinesAndAreKeptForReturnSales) {
    // Type 26 is a return. Each serial row becomes a line with its own price as the amount, and
    // the item code is kept for the receipt with the first serial number, S100.
    open_sale(3, 26);
    serials({{"S100", 5.0}, {"S101", 6.5}});
    enter("123");
    ASSERT_EQ(line_count(), 3);
    EXPECT_EQ(line_code(0), "123");
    EXPECT_EQ(line_text(1, "desc"), "SN:S100");
    EXPECT_EQ(line_text(1, "dept"), "E");
    EXPECT_DOUBLE_EQ(context.Transaction->line(1).real("amount"), 5.0);
    EXPECT_EQ(line_text(2, "desc"), "SN:S101");
    EXPECT_DOUBLE_EQ(context.Transaction->line(2).real("amount"), 6.5);
    EXPECT_TRUE(logged("reg return key op2 LP"));
    EXPECT_EQ(context.ReceiptLineCode, "123");
    EXPECT_EQ(context.ReceiptSerialNumber, "S100");
    EXPECT_EQ(items->count("RunCustomJob 9011"), 1);
}

TEST_F(returnkey_Test, OrdinarySaleKeepsNoReceiptSerial) {
    open_sale(3, 0);
    enter("123");
    EXPECT_EQ(context.ReceiptLineCode, "");
    // Type 28 keeps the code of the line as a return does. No serial numbers were entered, so that
    // text stays empty.
    open_sale(3, 28);
    enter("12325");
    EXPECT_EQ(context.ReceiptLineCode, "12325");
    EXPECT_EQ(context.ReceiptSerialNumber, "");
}

TEST_F(returnkey_Test, DunmereSearchesAnUnknownCodeByProductCode) {
    items->searchChoice = "123";
    enter("4444");
    EXPECT_TRUE(items->searches.empty()) << "only in the Dunmere edition";
    EXPECT_EQ(line_count(), 0);

    // The same unknown code is entered before and after the edition is set, so the single recorded
    // search must come from the second entry. The chosen code then goes through the item input
    // like a typed one.
    fx.set_option("CLIENT", "NAME", "dunmere");
    enter("4444");
    EXPECT_EQ(items->searches, (std::vector<std::string>{"4444"}));
    ASSERT_EQ(line_count(), 1);
    EXPECT_EQ(line_code(0), "123");
    EXPECT_EQ(items->inputCodes.back(), "123");

    items->searchChoice.clear();
    enter("4444");
    EXPECT_EQ(line_count(), 1) << "nothing chosen: nothing added";
}

TEST_F(returnkey_Test, MembershipLineReloadsTheCustomerAndClosesTheFilesWhenNotFound) {
    store(StoreTagField::support_network_offline, 1);
    int opened = 0;
    std::vector<int> tables_closed;
    // The openers hold references to local variables of this test, so they are good only while its
    // body runs.
    context.CustomerOpeners.OpenCustomerBpFile = [&](bool) {
        ++opened;
        context.CustomerBpOpen = true;
        return 0;
    };
    context.CustomerOpeners.OpenCustomerTables = [](bool) { return 0; };
    context.CustomerOpeners.CloseCustomerTables = [&](int flag) { tables_closed.push_back(flag); };
    open_sale(3);
    context.Sale.customerLoaded = true;
    // The value 0x10 marks the membership line here; the 0x05 used later has no bit in common with
    // it.
    items->ptsItem = 0x10;
    enter("123");
    ASSERT_EQ(line_count(), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tables_closed, (std::vector<int>{1})) << "the customer was not found";
    EXPECT_FALSE(context.CustomerBpOpen);

    // A line that is not a membership line leaves the customer files alone.
    items->ptsItem = 0x05;
    enter("123");
    EXPECT_EQ(opened, 1);
}

} // namespace
