// Price override, the price prompt and price-embedded codes, over real item tables (the
// register's own and the store's shared plu.dbf, the label batch table) in a temporary
// directory, with the prompts answered from a script.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sale/price_entry.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::ui::CallKind;
using shared::StoreTagField;
using shared::TermTagField;

// Stands in for the operator. Each prompt takes the next scripted key and text, and both the
// prompts and the voided lines are recorded for the test to check.
class price_ScriptedFeatures : public testsupport::FakeSaleFeatures {
public:
    std::deque<std::pair<int, std::string>> answers;
    std::vector<reg::SalePrompt> prompts;
    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        // Recorded before the answer overwrites the text, so prompts keeps the default that was
        // offered and not what was typed.
        prompts.push_back(prompt);
        // A prompt with no scripted answer gets Escape (27), so an unexpected question ends in a
        // refusal instead of repeating for ever.
        if (answers.empty()) return 27;
        auto [key, text] = answers.front();
        answers.pop_front();
        prompt.text = text;
        return key;
    }
    std::vector<int> voided;
    int VoidLine(reg::RegisterContext& context, int line_index) override {
        voided.push_back(line_index);
        // The line is marked as void here because the test compares it with the corrected copy,
        // which must not carry the mark over.
        context.Transaction->line(line_index).set_integer("void", 1);
        return 0;
    }
};

class price_Test : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        features = std::make_shared<price_ScriptedFeatures>();
        context.SaleFeatureHost = features;
        // The buffer must exist before open_line() starts a transaction in it, so a failure here
        // ends the test at once.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // This body runs before the base fixture is destroyed, so the item table is closed while the
    // record layer it was opened through still exists. Tests that never open the item table skip
    // the close.
    ~price_Test() override {
        if (context.Handles.items.open()) fx.layer.bp_close(context.Handles.items.handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }
    void answer(int key, std::string text = {}) { features->answers.emplace_back(key, std::move(text)); }

    // A single-precision field of the store record.
    void store_single(StoreTagField field, float value, int index = 0) {
        const std::string path = fx.own + "/storetag.dat";
        std::string bytes = platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
        // A missing or short file becomes a full-length record filled with zeros, so the copy
        // below stays inside the string for any field of the record.
        bytes.resize(reg::kRegStoreTagBytes, '\0');
        const platform::BinaryField& f = shared::storetag_field(field);
        // For an array field the index steps by the width of one element; index 0 is the first
        // element or a plain field.
        std::memcpy(bytes.data() + f.offset + static_cast<std::size_t>(index) * f.width, &value,
                    sizeof value);
        platform::fs::write_file(path, bytes);
        // The value has only reached the file so far; the reload brings it into the settings that
        // the context uses.
        context.LoadSettingsRecords();
    }
    // The type matters only to the weight codes, where an item of type 1 is priced by weight and
    // one of type 0 is not.
    void add_item(const std::string& directory, const std::string& code, double price, int type = 0) {
        fx.add_row(directory, "PLU.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("price").SetAsFloat(price);
            t.FieldByName("type").SetAsInteger(type);
        });
    }
    // Opens the table anew and walks it, so it reports what was stored and not what a register
    // buffer holds. An item that is not found gives -1, which no test here uses as a price.
    double table_price(const std::string& directory, const std::string& code) {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(directory);
        t.SetTableName("PLU.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("code").AsString()) == code)
                return t.FieldByName("price").AsFloat();
        return -1;
    }
    // One sale line of the open sale.
    void open_line(double price, double qty, double saleqty, const std::string& code = "ITEM") {
        // Starting a new transaction makes this line index 0, the index the override tests pass
        // and line0() reads.
        context.Transaction->new_transaction();
        context.Sale.open = true;
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_text("code", code);
        f.set_real("price", price);
        f.set_real("qty", qty);
        f.set_real("saleqty", saleqty);
        f.set_real("amount", saleqty != 0 ? price * qty : price * qty);
        context.Transaction->add_line(line);
    }
    // The fields refer to the line in the buffer, so setting one through the result changes the
    // sale itself.
    shared::SaleFields line0() { return context.Transaction->line(0); }

    std::shared_ptr<price_ScriptedFeatures> features;
};

// ---- Price-embedded codes ----

struct price_WeightCase {
    // The four flags are positional: relax, weight, thirteen, reverse. Refused cases leave out
    // item and amount, because the test then compares the code with its own input.
    price_WeightCase(const char* n, int l, const char* c, bool rl, bool w, bool t, bool rv, int r,
                     const char* i = "", double a = 0.0)
        : name(n), layout(l), code(c), relax(rl), weight(w), thirteen(t), reverse(rv), result(r), item(i),
          amount(a) {}
    const char* name;
    int layout;
    const char* code;
    bool relax = false;
    bool weight = false;
    bool thirteen = false;
    bool reverse = false;
    int result = 1;
    const char* item = "";
    double amount = 0.0;
};
void PrintTo(const price_WeightCase& c, std::ostream* os) {
    *os << c.name;
}
class price_WeightTest : public price_Test, public ::testing::WithParamInterface<price_WeightCase> {};

TEST_P(price_WeightTest, DecodesAsTheLayoutSays) {
    const price_WeightCase& c = GetParam();
    fx.make_table("PLU");
    // The two items differ in type and price so that the weight cases can tell them apart: 1234
    // has type 1 at 2.00, and 12345 has type 0 at 4.00.
    add_item(fx.own, "1234", 2.0, 1);
    add_item(fx.own, "12345", 4.0, 0);
    terminal(TermTagField::upc_random_weight_bar_codes, c.layout);
    if (c.thirteen) terminal(TermTagField::support_13_digits_rwbc, 1);
    if (c.relax) fx.set_option("scale", "RelaxPriceCheckDigit", "true");
    if (c.weight) fx.set_option("scale", "WeightBarcode", "yes");
    // A copy, because the decoder replaces the string with the item code when it succeeds and must
    // leave it untouched when it refuses.
    std::string code = c.code;
    EXPECT_EQ(reg::DecodeRandomWeightCode(context, code, c.reverse, false, false), c.result);
    EXPECT_EQ(context.Sale.embeddedCode, c.result == 1);
    if (c.result == 1) {
        EXPECT_EQ(code, c.item);
        EXPECT_NEAR(context.Sale.embeddedAmount, c.amount, 1e-9);
    } else {
        EXPECT_EQ(code, c.code);
    }
}

// Layout 1 reads 201234001997 as 2, item 01234, check digit 0, price 0199 and a last digit, giving
// item 1234 at 1.99. A 5 in place of that check digit is refused unless relaxed. Layout 2 has no
// such digit: 212345012345 is item 12345 at 01234, or 12.34, and thirteen digits give six for the
// price, 012345, or 123.45. As a weight, 01250 is 1.250: times 2.00 it gives 2.50 for the typed
// item, while the untyped one keeps its plain price of 4.00.
INSTANTIATE_TEST_SUITE_P(
    Codes, price_WeightTest,
    ::testing::Values(
        price_WeightCase{"Layout1CheckDigitRight", 1, "201234001997", false, false, false, false, 1, "1234",
                         1.99},
        price_WeightCase{"Layout1CheckDigitWrong", 1, "201234501997", false, false, false, false, 0},
        price_WeightCase{"Layout1CheckDigitRelaxed", 1, "201234501997", true, false, false, false, 1, "1234",
                         1.99},
        price_WeightCase{"Layout2TwelveDigits", 2, "212345012345", false, false, false, false, 1, "12345",
                         12.34},
        price_WeightCase{"ThirteenDigitsOff", 2, "2123450123456", false, false, false, false, 0},
        price_WeightCase{"ThirteenDigitsOn", 2, "2123450123456", false, false, true, false, 1, "12345",
                         123.45},
        price_WeightCase{"WeightOfATypedItem", 2, "201234012505", false, true, false, false, 1, "1234", 2.50},
        price_WeightCase{"WeightOfAnUntypedItem", 2, "212345012505", false, true, false, false, 1, "12345",
                         4.0},
        price_WeightCase{"Reversed", 1, "201234001997", false, false, false, true, 1, "1234", -1.99},
        price_WeightCase{"NotStartingWith2", 1, "301234001997", false, false, false, false, 0},
        price_WeightCase{"LayoutOff", 0, "201234001997", false, false, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(price_Test, TheSecondReverseFlagNegatesAndRefusalDecodesNothing) {
    fx.make_table("PLU");
    terminal(TermTagField::upc_random_weight_bar_codes, 1);
    std::string code = "201234001997";
    // The refused call can come first because it leaves the string as it was, so the next call
    // decodes the same code. The middle flag refuses, and the last one negates just as the first
    // does.
    EXPECT_EQ(reg::DecodeRandomWeightCode(context, code, false, true, false), 0);
    EXPECT_EQ(reg::DecodeRandomWeightCode(context, code, false, false, true), 1);
    EXPECT_NEAR(context.Sale.embeddedAmount, -1.99, 1e-9); // an unknown item still decodes
}

// ---- Price prompt ----

TEST_F(price_Test, APriceAboveTheCashTenderMaximumBeepsAndIsAskedAgain) {
    store(StoreTagField::cash_type, 1);
    store(StoreTagField::two_decimal_places_implied, 1);
    // The cash type counts from 1 and the maxima from 0, so cash type 1 takes its limit from index
    // 0.
    store_single(StoreTagField::tender_maximum, 100.0f, 0);
    // 150.00 is over the limit of 100 and brings the beep and a second prompt. 9999 is read as
    // 99.99 and passes.
    answer(13, "150.00");
    answer(13, "9999"); // cents: 99.99
    // The price goes both ways: it is offered as the default, shown as 1.50, and receives the
    // accepted entry.
    double price = 1.5;
    EXPECT_EQ(reg::PromptPrice(context, price, "CODE", ""), 1);
    EXPECT_DOUBLE_EQ(price, 99.99);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Beep).size() >= 1, true);
    ASSERT_EQ(features->prompts.size(), 2u);
    EXPECT_EQ(features->prompts[0].text, "1.50");
    EXPECT_EQ(features->prompts[0].tag, "price prompt");
    EXPECT_EQ(features->prompts[0].maxLength, 12);
    // Escape returns -1 and leaves the price at the 99.99 of the call before. A caption given by
    // the caller replaces the standard one, and the prompt then carries no tag.
    answer(27);
    EXPECT_EQ(reg::PromptPrice(context, price, "CODE", "Price?"), -1);
    EXPECT_DOUBLE_EQ(price, 99.99);
    EXPECT_EQ(features->prompts.back().prompt, "Price?");
    EXPECT_EQ(features->prompts.back().tag, "");
}

TEST_F(price_Test, WithoutACashMaximumTheCapIsFiveMillionAndThreeDecimalsShow) {
    // One cent over the cap is refused and the cap itself is accepted, so the limit is inclusive.
    // The implied decimals are not switched on here, which is why the default reads 2.000 and not
    // 2.00.
    answer(13, "5000000.01");
    answer(13, "5000000.00");
    double price = 2.0;
    EXPECT_EQ(reg::PromptPrice(context, price, "", ""), 1);
    EXPECT_DOUBLE_EQ(price, 5000000.0);
    EXPECT_EQ(features->prompts[0].text, "2.000");
}

// ---- Price override ----

TEST_F(price_Test, ANegativeOverrideBeyondTheMaximumIsRefusedSilently) {
    terminal(TermTagField::print_mode, 1);
    // From 10.00, an entry of 7.50 goes down by 2.50 and is refused, while 8.00 goes down by
    // exactly 2.00 and is allowed.
    store_single(StoreTagField::max_price_override_negative_amount, 2.0f);
    open_line(10.0, 1, 0);
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "7.50", 0), -1);
    EXPECT_DOUBLE_EQ(line0().real("price"), 10.0);
    // Checked before the second override, so it speaks for the refusal alone: the operator is
    // shown nothing, and only the -1 tells the caller.
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "8.00", 0), 0);
    EXPECT_DOUBLE_EQ(line0().real("price"), 8.0);
    EXPECT_DOUBLE_EQ(line0().real("amount"), 8.0);
    // The mark shows that the line's price was overridden by hand; the refused attempt must not be
    // the one that counts, so it is read after the accepted one.
    EXPECT_EQ(line0().integer("priceover"), 1);
}

TEST_F(price_Test, InPrintModeZeroTheLineIsVoidedAndACorrectedCopyAdded) {
    terminal(TermTagField::print_mode, 0);
    open_line(3.33, 3, 3);
    // Set on the line after it was added, so finding it in the second line shows that the copy is
    // made from the line as it stands in the sale.
    line0().set_text("desc", "THREE FOR TEN");
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "9.00", 0), 0);
    // The original goes through the host's VoidLine and stays in the sale, so the line count rises
    // to two and the correction is at index 1.
    EXPECT_EQ(features->voided, (std::vector<int>{0}));
    ASSERT_EQ(context.Transaction->line_count(), 2);
    const shared::SaleFields copy = context.Transaction->line(1);
    EXPECT_EQ(copy.text("desc"), "THREE FOR TEN");
    // The line was priced by a sale quantity, so 9.00 is the amount for all three: 9.00 / 3 gives
    // a price of 3.00, and the sale quantity is cleared.
    EXPECT_DOUBLE_EQ(copy.real("amount"), 9.0);
    EXPECT_DOUBLE_EQ(copy.real("price"), 3.0);
    EXPECT_DOUBLE_EQ(copy.real("saleqty"), 0.0);
    EXPECT_EQ(copy.integer("void"), 0);
    EXPECT_TRUE(logged("MenuPtr a"));
}

TEST_F(price_Test, ALinePricedByASaleQuantityTakesTheEntryAsItsAmount) {
    terminal(TermTagField::print_mode, 1);
    fx.make_table("PLU", fx.sharedData);
    add_item(fx.sharedData, "ITEM", 4.0);
    open_line(3.33, 3, 3);
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "9.00", reg::kChangeItemPriceOption), 0);
    EXPECT_DOUBLE_EQ(line0().real("amount"), 9.0);
    EXPECT_DOUBLE_EQ(line0().real("price"), 3.0);
    EXPECT_DOUBLE_EQ(line0().real("saleqty"), 0.0);
    // The option to change the item's price was passed, yet the store's 4.00 stays, because an
    // entry for such a line is an amount for three and only the line takes it.
    EXPECT_DOUBLE_EQ(table_price(fx.sharedData, "ITEM"), 4.0);
}

TEST_F(price_Test, AnEntryWithoutAPointIsCentsAndEscapeRefuses) {
    terminal(TermTagField::print_mode, 1);
    open_line(10.0, 2, 0);
    // 250 has no point and becomes 2.50, and with a quantity of 2 the amount is 5.00.
    answer(13, "250");
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "", 0), 0);
    EXPECT_DOUBLE_EQ(line0().real("price"), 2.5);
    EXPECT_DOUBLE_EQ(line0().real("amount"), 5.0);
    EXPECT_EQ(features->prompts[0].text, "10.00");
    // After Escape the line keeps the 2.50 of the first override, so a refused prompt does not
    // bring back the original price either.
    answer(27);
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "", 0), -1);
    EXPECT_DOUBLE_EQ(line0().real("price"), 2.5);
}

TEST_F(price_Test, OptionTenChangesTheStoresItemQueuesALabelAndUpdatesTheLocalItem) {
    terminal(TermTagField::print_mode, 1);
    fx.make_table("PLU", fx.sharedData);
    fx.make_table("LABELDET", fx.sharedData);
    fx.make_table("PLU");
    add_item(fx.sharedData, "ITEM", 4.0);
    // The register's own item table must be open in the context for the local price to be updated.
    // Its record is made through the same layer, with the buffer cleared first so that only the
    // code and price are set.
    reg::RecordHandle& items = context.Handles.items;
    items.handle = fx.layer.bp_open("PLU");
    ASSERT_GE(items.handle, 0);
    items.buffer = fx.layer.bp_alloc_record(items.handle);
    fx.layer.bp_clear_record(items.handle, items.buffer);
    fx.layer.view(items.handle, items.buffer).set_text("CODE", "ITEM");
    fx.layer.view(items.handle, items.buffer).set_number("PRICE", 4.0);
    ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
    // The seek near the end of this test looks the item up by code and depends on this tag being
    // selected.
    fx.layer.bp_select_tag(items.handle, "CODE");
    context.Options.LabelBatchPriceAdjust = true;
    context.Options.LastLabelBatch = "B1";
    // The price is passed as an argument, so this one answer goes to the label batch prompt, which
    // offers the last batch, B1, as its default.
    answer(13, "B7");
    open_line(4.0, 1, 0);
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "5.25", reg::kChangeItemPriceOption), 0);
    EXPECT_DOUBLE_EQ(table_price(fx.sharedData, "ITEM"), 5.25);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].prompt, "Label Batch#");
    EXPECT_EQ(features->prompts[0].text, "B1");
    // The batch that was typed is remembered and becomes the default for the next change.
    EXPECT_EQ(context.Options.LastLabelBatch, "B7");
    platform::data::Table labels(&fx.clock);
    labels.SetDatabaseName(fx.sharedData);
    labels.SetTableName("labeldet.dbf");
    labels.Open();
    labels.First();
    ASSERT_FALSE(labels.Eof());
    EXPECT_EQ(platform::trim(labels.FieldByName("idnum").AsString()), "B7");
    EXPECT_EQ(platform::trim(labels.FieldByName("code").AsString()), "ITEM");
    EXPECT_DOUBLE_EQ(labels.FieldByName("qty").AsFloat(), 1.0);
    labels.Close();
    // The buffer is cleared and refilled by the seek, so the 5.25 comes from the stored record and
    // not from what the override left in memory.
    fx.layer.bp_clear_record(items.handle, items.buffer);
    fx.layer.view(items.handle, items.buffer).set_text("CODE", "ITEM");
    ASSERT_EQ(fx.layer.bp_seek(items.handle, items.buffer), 1);
    EXPECT_NEAR(fx.layer.view(items.handle, items.buffer).number("PRICE"), 5.25, 1e-6);
}

TEST_F(price_Test, OptionTenForAnItemMissingFromTheStoreWarnsAndKeepsTheNewLinePrice) {
    terminal(TermTagField::print_mode, 1);
    fx.make_table("PLU", fx.sharedData);
    open_line(4.0, 1, 0, "GONE");
    // The line is changed before the store's item is looked up, so -1 does not mean that nothing
    // happened: the line already has its 5.00. This differs from Escape or a price beyond the
    // limit, where -1 leaves the line alone.
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "5.00", reg::kChangeItemPriceOption), -1);
    EXPECT_DOUBLE_EQ(line0().real("price"), 5.0);
    const auto warnings = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Product Does Not Exist in QVM\r\nUnable to change in QVM: GONE");
}

TEST_F(price_Test, OptionTenWhenTheLabelBatchFailsStillUpdatesTheLocalItemAndWarns) {
    terminal(TermTagField::print_mode, 1);
    fx.make_table("PLU", fx.sharedData); // no label batch table
    add_item(fx.sharedData, "ITEM", 4.0);
    context.Options.LabelBatchPriceAdjust = true;
    answer(13, "B2");
    open_line(4.0, 1, 0);
    // The label is an extra step: its failure neither undoes the price in the store's table nor
    // changes the result, and the warning is its only sign.
    EXPECT_EQ(reg::OverrideLinePrice(context, 0, "6.00", reg::kChangeItemPriceOption), 0);
    EXPECT_DOUBLE_EQ(table_price(fx.sharedData, "ITEM"), 6.0);
    const auto warnings = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("Unable to change in QVM: ITEM"), std::string::npos);
}

// The local item's new price goes onto the record as another register left it (its stock
// moved meanwhile); a record held locked elsewhere is not written, and the item buffer keeps the
// item with its new price for the sale.
TEST_F(price_Test, TheLocalItemsPriceIsSetOnTheRecordAsItStandsUnderItsLock) {
    // Record locks between registers depend on the multi-user setting, and the system record has
    // to be read again for the layer to see it.
    fx.set_system_text(shared::SysTagField::multi_user, "y");
    fx.settings.read_system_tag();
    fx.make_table("PLU");
    reg::RecordHandle& items = context.Handles.items;
    items.handle = fx.layer.bp_open("PLU");
    ASSERT_GE(items.handle, 0);
    items.buffer = fx.layer.bp_alloc_record(items.handle);
    fx.layer.bp_clear_record(items.handle, items.buffer);
    fx.layer.view(items.handle, items.buffer).set_text("CODE", "ITEM");
    fx.layer.view(items.handle, items.buffer).set_number("OH_QTY", 10.0);
    ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
    fx.layer.bp_select_tag(items.handle, "CODE");

    // A second layer over the same settings has its own handles and buffers and so plays the other
    // register.
    reg::BpLayer other(fx.settings);
    const int o = other.bp_open("PLU");
    ASSERT_GE(o, 0);
    reg::BpRecord orec = other.bp_alloc_record(o);
    other.bp_select_tag(o, "CODE");
    other.view(o, orec).set_text("CODE", "ITEM");
    ASSERT_EQ(other.bp_seek(o, orec), 1);
    ASSERT_EQ(other.bp_lock_reread(o, orec, "PLU"), 1);
    // From here the first register's buffer still says 10 while the record says 7. Writing that
    // whole buffer back would undo the sale of three.
    other.view(o, orec).set_number("OH_QTY", 7.0); // another register sold three
    ASSERT_EQ(other.bp_write(o, orec), 1);

    reg::SetLocalItemPrice(context, "ITEM", 5.25);
    // The item buffer has taken over the stock of 7 along with the new price, so the sale goes on
    // with the record as it now stands.
    const reg::RecordView view = fx.layer.view(items.handle, items.buffer);
    EXPECT_NEAR(view.number("PRICE"), 5.25, 1e-6);
    EXPECT_NEAR(view.number("OH_QTY"), 7.0, 1e-6);
    // Does two jobs: it rereads the record to check what was written, and it keeps the lock that
    // the next call has to run into. The record must not be released before that call.
    ASSERT_EQ(other.bp_lock_reread(o, orec, "PLU"), 1);
    EXPECT_NEAR(other.view(o, orec).number("PRICE"), 5.25, 1e-6);
    EXPECT_NEAR(other.view(o, orec).number("OH_QTY"), 7.0, 1e-6) << "the other register's sale is kept";

    // Still held by the other register: nothing written, the sale's item keeps the new price.
    reg::SetLocalItemPrice(context, "ITEM", 6.5);
    // The buffer and the table now differ on purpose: the sale charges 6.50 while the record keeps
    // 5.25.
    EXPECT_NEAR(fx.layer.view(items.handle, items.buffer).number("PRICE"), 6.5, 1e-6);
    EXPECT_EQ(platform::trim(fx.layer.view(items.handle, items.buffer).text("CODE")), "ITEM");
    // Releasing and locking again forces a fresh read, so the 5.25 below is the stored price and
    // shows that the blocked call wrote nothing.
    other.bp_unlock_record(o);
    ASSERT_EQ(other.bp_lock_reread(o, orec, "PLU"), 1);
    EXPECT_NEAR(other.view(o, orec).number("PRICE"), 5.25, 1e-6);
    other.bp_unlock_record(o);
}

} // namespace
