// Item look-up: the code and the alternate numbers, the 13-digit rule, items that may not be
// sold, serial-number entry (counts, ranges, numbers already entered, priced serials) and
// gift-card entry, over real item, serial and message files in a temporary directory, with the
// prompts answered from a script.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/sale_lookups.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/print/print_host.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_print_host.h"
#include "register/sale/sale_transaction.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "sale_fixture.h"
#include "shared/layouts/tablesmith.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;

// Prompts answered from a queue of (key, text); every prompt text is recorded.
class lookup_ScriptedFeatures : public testsupport::FakeSaleFeatures {
public:
    // Answers are used up in order, one for each prompt, so a script must also hold an answer for
    // each time a refused number is asked again.
    std::deque<std::pair<int, std::string>> answers;
    // Filled together with tags, so the same index in both belongs to the same prompt. The size is
    // how tests count the times the cashier was asked.
    std::vector<std::string> prompts;
    std::vector<std::string> tags;
    std::string track;
    // The prompt is recorded before the queue is looked at, so one the script did not foresee
    // still counts. In that case prompt.text stays as the caller set it and only the Escape key is
    // returned.
    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        prompts.push_back(prompt.prompt);
        tags.push_back(prompt.tag);
        if (answers.empty()) return 27; // a prompt the script did not foresee: Escape
        auto [key, text] = answers.front();
        answers.pop_front();
        prompt.text = text;
        return key;
    }
    // Supplies the number when an answer's key is reg::kSwipeKey; such an answer carries no text
    // of its own.
    std::string SwipedTrack(reg::RegisterContext&, int) override { return track; }
    // Every serial number may be sold: the serial master's own check is tested with it.
    int ValidateSerialNumbers(reg::RegisterContext&, std::string_view, std::string_view, int, double,
                              bool) override {
        return 1;
    }

    // The card check answers 1 for every card.
    std::vector<std::string> checked;
    // Keeps the cards that got as far as the check, so a test can show that one was turned down
    // earlier.
    int CheckCardForSale(reg::RegisterContext&, std::string_view card, double) override {
        checked.emplace_back(card);
        return 1;
    }
};

// The constructor's defaults let a row name only what its test needs. The order is not that of the
// fields: PLU_NUM comes last, so {"OTHER", "", 0, 0, 0, 0, "555"} puts 555 there and leaves
// PLU_NUM3 empty.
struct lookup_Item {
    lookup_Item(std::string c, std::string n3 = {}, int s = 0, int t = 0, double p = 0.0, int st = 0,
                std::string n = {})
        : code(std::move(c)), pluNum3(std::move(n3)), serial(s), type(t), price(p), status(st),
          pluNum(std::move(n)) {}
    std::string code;
    std::string pluNum3;
    // The SERIAL? field chooses the entry that follows a look-up: with 0 the tests expect none, 1
    // asks for serial numbers, 4 also takes the price from the serial master, and 5 asks for gift
    // cards.
    int serial = 0;
    // A range such as 100-102 is accepted only when this is not zero.
    int type = 0;
    double price = 0.0;
    // With 1 the item may not be sold: the look-up shows message 110 and gives 0.
    int status = 0;
    std::string pluNum;
};

class lookup_Test : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        features = std::make_shared<lookup_ScriptedFeatures>();
        cards = features; // the gift-card members of the same host
        context.SaleFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // Closes just the files the test opened; several tests never call make_serial_files, which
    // leaves two of these handles closed.
    ~lookup_Test() override {
        for (reg::RecordHandle* h :
             {&context.Handles.items, &context.Handles.snTemp, &context.Handles.messages})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    // The item file, from the suite's layout or (without_num2) from it without PLU_NUM2.
    void make_items(const std::vector<lookup_Item>& rows, bool without_num2 = false) {
        if (without_num2) {
            std::string def = platform::fs::read_file(testsupport::schema_dir() + "/PLU.DEF");
            std::string out;
            std::size_t start = 0;
            while (start < def.size()) {
                std::size_t end = def.find('\n', start);
                // The last line may lack a line feed; it then runs to the end of the text.
                end = end == std::string::npos ? def.size() : end + 1;
                std::string line = def.substr(start, end - start);
                // Moved on before the continue below, or the dropped line would be read again
                // without end.
                start = end;
                // The blank after the name keeps the match to this exact name at the start of a
                // line. It drops the field line and the tag line alike, which is why both counts
                // go down by one.
                if (line.rfind("PLU_NUM2 ", 0) == 0) continue;
                // The two counts (fields, then tags) each lose the dropped entry.
                if (line.size() > 1 && line[0] == '#')
                    line = "#" + std::to_string(std::stoi(line.substr(1)) - 1) + "\r\n";
                out += line;
            }
            platform::fs::write_file(fx.own + "/PLU.DEF", out);
            shared::TablesmithOptions options;
            options.marker_directory = fx.own;
            options.clock = &fx.clock;
            ASSERT_EQ(shared::build_table("PLU", fx.own, options).status, shared::BuildStatus::Built);
        } else {
            fx.make_table("PLU");
        }
        reg::RecordHandle& items = open_file(context.Handles.items, "PLU");
        for (const lookup_Item& row : rows) {
            fx.layer.bp_clear_record(items.handle, items.buffer);
            reg::RecordView v = fx.layer.view(items.handle, items.buffer);
            v.set_text("CODE", row.code);
            v.set_text("DESC", "ITEM " + row.code);
            if (!row.pluNum.empty()) v.set_text("PLU_NUM", row.pluNum);
            if (!row.pluNum3.empty()) v.set_text("PLU_NUM3", row.pluNum3);
            v.set_number("SERIAL?", row.serial);
            v.set_number("TYPE", row.type);
            v.set_number("PRICE", row.price);
            v.set_number("STATUS", row.status);
            ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
        }
        // Look-ups start from the CODE order, and the first look-up test checks that a search by
        // another number returns to it.
        fx.layer.bp_select_tag(items.handle, "CODE");
    }
    // Opens the table into a handle of the context, where the look-up itself finds it. The check
    // is an EXPECT because GoogleTest's ASSERT macros need a function that returns void.
    reg::RecordHandle& open_file(reg::RecordHandle& file, const char* name) {
        file.handle = fx.layer.bp_open(name);
        EXPECT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        return file;
    }
    // SNTEMP starts empty. MESSAGES gets the two texts the look-up shows in these tests: 110 for
    // an item that may not be sold and 113 for a number already entered.
    void make_serial_files() {
        fx.make_tables({"SNTEMP", "MESSAGES"});
        open_file(context.Handles.snTemp, "SNTEMP");
        reg::RecordHandle& m = open_file(context.Handles.messages, "MESSAGES");
        for (const char* code : {"110", "113"}) {
            fx.layer.bp_clear_record(m.handle, m.buffer);
            reg::RecordView v = fx.layer.view(m.handle, m.buffer);
            v.set_text("CODE", code);
            v.set_text("LINE1", std::string("MESSAGE ") + code);
            ASSERT_EQ(fx.layer.bp_append(m.handle, m.buffer), 1);
        }
        fx.layer.bp_select_tag(m.handle, "CODE");
        store(StoreTagField::support_serialized_inventory, 1);
    }
    // Reads the shared item buffer, so it tells which record the last look-up left there.
    std::string current_code() {
        return platform::trim(
            fx.layer.view(context.Handles.items.handle, context.Handles.items.buffer).text("CODE"));
    }
    // ESN and PRICE of every SNTEMP record, in file order.
    std::vector<std::pair<std::string, double>> serial_entries() {
        std::vector<std::pair<std::string, double>> out;
        reg::RecordHandle& f = context.Handles.snTemp;
        const std::uint32_t count = fx.layer.bp_reccount(f.handle);
        // Record numbers start at 1. Deleted records are passed over below, so a list emptied by
        // deletion also reads as empty.
        for (std::uint32_t r = 1; r <= count; ++r) {
            fx.layer.bp_read_record(f.handle, r, f.buffer);
            if (fx.layer.bp_deleted(f.handle)) continue;
            reg::RecordView v = fx.layer.view(f.handle, f.buffer);
            out.emplace_back(platform::trim(v.text("ESN")), v.number("PRICE"));
        }
        return out;
    }
    void answer(int key, std::string text = {}) { features->answers.emplace_back(key, std::move(text)); }
    // Passes true for the argument that lets a look-up go ahead while input is busy; the test of a
    // busy register calls load_product itself to pass false. The order of quantity, total and
    // clear differs from load_product's.
    int load(std::string& code, double quantity, double* total, bool clear = true) {
        return reg::load_product(context, code, clear, true, total, quantity);
    }

    std::shared_ptr<lookup_ScriptedFeatures> features;
    std::shared_ptr<lookup_ScriptedFeatures> cards;
};

// ---- Look-up ----

TEST_F(lookup_Test, AnAlternateNumberIsFoundThoughTheLayoutLacksAnEarlierOne) {
    make_items({{"APPLE", "777"}, {"PEAR"}}, true);
    std::string code = "777";
    EXPECT_EQ(load(code, 1, nullptr, false), 1);
    EXPECT_EQ(current_code(), "APPLE");
    // The item was found through PLU_NUM3, yet the file must be back on its CODE tag, or the next
    // search by code would run in the wrong order.
    EXPECT_EQ(fx.layer.bp_current_tag(context.Handles.items.handle),
              fx.layer.bp_tag_index(context.Handles.items.handle, "CODE"));
    code = "888";
    EXPECT_EQ(load(code, 1, nullptr, false), -1);
}

TEST_F(lookup_Test, ACodeThatIsOneItemsCodeAndAnothersAlternateFindsTheFirst) {
    // OTHER is stored first and holds 555 as its PLU_NUM, so a search that followed file order or
    // tried alternates first would stop at the wrong item.
    make_items({{"OTHER", "", 0, 0, 0, 0, "555"}, {"555"}});
    std::string code = "555";
    EXPECT_EQ(load(code, 1, nullptr, false), 1);
    EXPECT_EQ(current_code(), "555");
}

TEST_F(lookup_Test, TheThirteenDigitRuleDropsTheCheckDigitIntoTheCallersBuffer) {
    make_items({{"123456789012"}});
    // The stored code is the first twelve digits; the final 8 is the check digit. The caller's
    // string is shortened only when the option is on, so it must be unchanged after the first,
    // failed look-up.
    std::string code = "1234567890128";
    EXPECT_EQ(load(code, 1, nullptr, false), -1);
    EXPECT_EQ(code, "1234567890128");
    fx.set_option("BARCODE_RULES", "advanced_ean13_handling", "Yes");
    EXPECT_EQ(load(code, 1, nullptr, false), 1);
    EXPECT_EQ(code, "123456789012");
    EXPECT_EQ(current_code(), "123456789012");
}

TEST_F(lookup_Test, AnItemThatMayNotBeSoldGivesZeroAfterMessage110SerializedOrNot) {
    make_items({{"PLAIN", "", 0, 0, 1, 1}, {"SERIAL", "", 1, 0, 1, 1}});
    make_serial_files();
    for (const char* c : {"PLAIN", "SERIAL"}) {
        fx.ui.expect(ModalResult::Cancel);
        std::string code = c;
        // Starting from -1 shows that a refused item sets the total to 0 and does not just leave
        // it alone.
        double total = -1;
        EXPECT_EQ(load(code, 1, &total), 0) << c;
        EXPECT_EQ(total, 0.0) << c;
    }
    const auto boxes = fx.ui.calls();
    // One answer was queued per item, so an empty queue means the message box came up for the
    // plain item and the serialized one.
    ASSERT_EQ(fx.ui.pending_answers(), 0u);
    EXPECT_NE(fx.ui.transcript().find("MESSAGE 110"), std::string::npos) << fx.ui.transcript();
    EXPECT_TRUE(features->prompts.empty());
}

TEST_F(lookup_Test, ABusyRegisterYieldsWithoutLookingUp) {
    make_items({{"APPLE"}});
    terminal(shared::TermTagField::mandatory_clerk_login, 1);
    context.InputBusy = true;
    std::string code = "APPLE";
    // The fourth argument is the only difference from the last call of this test: false gives way
    // to the busy input with 0, true looks the item up regardless.
    EXPECT_EQ(reg::load_product(context, code, false, false, nullptr, 1), 0);
    EXPECT_TRUE(logged("load_product YIELD"));
    EXPECT_EQ(reg::load_product(context, code, false, true, nullptr, 1), 1);
}

TEST_F(lookup_Test, ThePrintingHostLooksItemsUpThroughTheSaleAndYieldsWhileBusy) {
    make_items({{"APPLE", "777"}});
    reg::InstallSalePrintHost(context);
    EXPECT_EQ(reg::print_host(context).load_product("777"), 1);
    EXPECT_EQ(current_code(), "APPLE");
    // The printing host reports an unknown item as 0, where load_product itself gives -1, so its
    // callers cannot tell it from a busy register.
    EXPECT_EQ(reg::print_host(context).load_product("NONE"), 0);
    terminal(shared::TermTagField::mandatory_clerk_login, 1);
    context.InputBusy = true;
    EXPECT_EQ(reg::print_host(context).load_product("APPLE"), 0);
}

// ---- Serial numbers ----

TEST_F(lookup_Test, WithoutClearingNoSerialEntryRunsAndTheTotalIsUntouched) {
    make_items({{"SER", "", 1, 1, 5.0}});
    make_serial_files();
    std::string code = "SER";
    // A value no look-up would produce, so any write to the total would show. No serial is asked
    // for even though the item is serialized and the quantity is 2.
    double total = -7;
    EXPECT_EQ(load(code, 2, &total, false), 1);
    EXPECT_EQ(total, -7);
    EXPECT_TRUE(features->prompts.empty());
}

struct lookup_CountCase {
    double quantity;
    int asked;
};
void PrintTo(const lookup_CountCase& c, std::ostream* os) {
    *os << "qty " << c.quantity << " asks " << c.asked;
}
class lookup_CountTest : public lookup_Test, public ::testing::WithParamInterface<lookup_CountCase> {};

TEST_P(lookup_CountTest, TheWholePartOfTheQuantityIsTheNumberOfSerials) {
    make_items({{"SER", "", 1, 1, 0.0}});
    make_serial_files();
    // Five answers are more than any case needs, so asking once too often would raise the counts
    // below and not end in Escape. A quantity of 2.9 asks for 2 numbers and -3 asks for 3.
    for (int i = 0; i < 5; ++i)
        answer(13, "S" + std::to_string(i));
    std::string code = "SER";
    double total = -1;
    EXPECT_EQ(load(code, GetParam().quantity, &total), 1);
    EXPECT_EQ(static_cast<int>(features->prompts.size()), GetParam().asked);
    EXPECT_EQ(static_cast<int>(serial_entries().size()), GetParam().asked);
    EXPECT_EQ(context.Sale.serialSource, "FILE");
    EXPECT_EQ(features->tags.front(), "serial number");
}

INSTANTIATE_TEST_SUITE_P(Counts, lookup_CountTest,
                         ::testing::Values(lookup_CountCase{2.9, 2}, lookup_CountCase{-3, 3},
                                           lookup_CountCase{1, 1}));

TEST_F(lookup_Test, ARangeIsAcceptedOnlyForAnItemWhoseTypeIsNotZero) {
    make_items({{"TYPED", "", 1, 1, 0.0}, {"PLAIN", "", 1, 0, 4.0}});
    make_serial_files();
    // The range covers 100, 101 and 102, which matches the quantity of 3. Its one price goes on
    // every number, so the total is 3 times 1.50, or 4.50.
    answer(13, "100-102");
    answer(13, "1.50"); // the range's price, asked once: the item has none
    std::string code = "TYPED";
    double total = -1;
    EXPECT_EQ(load(code, 3, &total), 1);
    const auto entries = serial_entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "100");
    EXPECT_EQ(entries[2].first, "102");
    EXPECT_DOUBLE_EQ(entries[1].second, 1.5);
    EXPECT_DOUBLE_EQ(total, 4.5);
    ASSERT_EQ(features->tags.size(), 2u);
    EXPECT_EQ(features->tags[1], "price prompt");

    features->prompts.clear();
    answer(13, "100-102");
    answer(27);
    code = "PLAIN";
    // The accepted range ran on the same fake, so beeps are compared with the count before this
    // call and not with zero.
    const std::size_t beeps = fx.ui.calls_of(CallKind::Beep).size();
    EXPECT_EQ(load(code, 3, &total), 0);
    EXPECT_GT(fx.ui.calls_of(CallKind::Beep).size(), beeps);
    EXPECT_EQ(features->prompts.size(), 2u); // refused, then asked again
    EXPECT_TRUE(serial_entries().empty());   // emptied by the look-up
}

TEST_F(lookup_Test, ARangeWhoseEndsAreNotWholeNumbersBeepsAndIsAskedAgain) {
    make_items({{"TYPED", "", 1, 1, 2.0}});
    make_serial_files();
    // The refused range uses up one answer and enters nothing, so the first record below is 7.
    answer(13, "1A-3");
    answer(13, "7-9");
    answer(13, "2.00");
    std::string code = "TYPED";
    double total = 0;
    EXPECT_EQ(load(code, 3, &total), 1);
    EXPECT_FALSE(fx.ui.calls_of(CallKind::Beep).empty());
    const auto entries = serial_entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, "7");
}

TEST_F(lookup_Test, ASwipedSerialNumberIsCutAtFifteenCharacters) {
    make_items({{"SER", "", 1, 1, 0.0}});
    make_serial_files();
    features->track = "12345678901234567890";
    answer(reg::kSwipeKey);
    std::string code = "SER";
    double total = 0;
    EXPECT_EQ(load(code, 1, &total), 1);
    const auto entries = serial_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "123456789012345");
}

TEST_F(lookup_Test, ASwipedGiftCardIsCutAtTheFieldLengthAndNeverLogged) {
    make_items({{"GIFT", "", 5, 0, 20.0}});
    make_serial_files();
    // Twenty digits are swiped and the first fifteen are kept as the card number.
    features->track = "60000000000000001234";
    answer(reg::kSwipeKey);
    std::string code = "GIFT";
    double total = 0;
    EXPECT_EQ(load(code, 1, &total), 1);
    EXPECT_EQ(context.Sale.giftCards, (std::vector<std::string>{"600000000000000"}));
    EXPECT_FALSE(logged("600000000000000"));
    // Shows that the log was being written during this entry, so the missing number above is not
    // just the result of an empty log.
    EXPECT_TRUE(logged("Gift Card mode"));
}

TEST_F(lookup_Test, ANegativeQuantityNeverAcceptsARange) {
    make_items({{"TYPED", "", 1, 1, 0.0}});
    make_serial_files();
    // Neither order of the ends helps when the quantity is below zero: both ranges are refused,
    // and the third prompt gets the Escape that ends the look-up with 0.
    answer(13, "100-102");
    answer(13, "-102-100");
    answer(27);
    std::string code = "TYPED";
    double total = 0;
    EXPECT_EQ(load(code, -3, &total), 0);
    EXPECT_EQ(features->prompts.size(), 3u);
    EXPECT_TRUE(serial_entries().empty());
}

TEST_F(lookup_Test, ANumberAlreadyEnteredGivesMessage113AndTheNumberIsAskedAgain) {
    make_items({{"SER", "", 1, 1, 0.0}});
    make_serial_files();
    // No sale is open yet, so the serials-taken table is emptied before every check: the
    // repeat is caught by SNTEMP.
    answer(13, "A1");
    // The repeat does not count towards the quantity, so two serials take three prompts. The box
    // for message 113 needs its own queued answer, given below.
    answer(13, "A1");
    answer(13, "A2");
    fx.ui.expect(ModalResult::Cancel);
    std::string code = "SER";
    double total = 0;
    EXPECT_EQ(load(code, 2, &total), 1);
    const auto entries = serial_entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, "A2");
    EXPECT_EQ(features->prompts.size(), 3u);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
    EXPECT_NE(fx.ui.transcript().find("MESSAGE 113"), std::string::npos) << fx.ui.transcript();
}

TEST_F(lookup_Test, AKindFourNumberTakesTheSerialMastersPriceIntoTheTotal) {
    make_items({{"PRICED", "", 4, 1, 0.0}});
    make_serial_files();
    fx.make_table("SNMASTER");
    // The item's own price is 0, so the 12.50 in both the total and SNTEMP can only come from this
    // serial master row.
    fx.add_row(fx.own, "snmaster.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("PRICED");
        t.FieldByName("esn").SetAsString("X9");
        t.FieldByName("price").SetAsFloat(12.5);
    });
    answer(13, "X9");
    std::string code = "PRICED";
    double total = 0;
    EXPECT_EQ(load(code, 1, &total), 1);
    EXPECT_DOUBLE_EQ(total, 12.5);
    const auto entries = serial_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_DOUBLE_EQ(entries[0].second, 12.5);
}

// ---- Gift cards ----

TEST_F(lookup_Test, EscapeAtTheFirstCardStillAsksTheOthersAndGivesZeroWithAnEmptyList) {
    make_items({{"GIFT", "", 5, 0, 20.0}});
    make_serial_files();
    // Escape at one card does not stop the loop: C2 and C3 are still asked for. Two cards for a
    // quantity of 3 are too few, so the result is 0 and the cards already taken are dropped.
    answer(27);
    answer(13, "C2");
    answer(13, "C3");
    std::string code = "GIFT";
    double total = -1;
    EXPECT_EQ(load(code, 3, &total), 0);
    EXPECT_EQ(features->prompts.size(), 3u);
    EXPECT_TRUE(context.Sale.giftCards.empty());
}

TEST_F(lookup_Test, ACardAlreadyInTheListIsSkippedAndThePricesAddUp) {
    make_items({{"GIFT", "", 5, 0, 20.0}});
    make_serial_files();
    answer(13, "C1");
    answer(13, "C1");
    std::string code = "GIFT";
    double total = -1;
    EXPECT_EQ(load(code, 2, &total), 0); // one card for two
    EXPECT_TRUE(context.Sale.giftCards.empty());
    // The failed attempt must leave nothing behind: C1 is accepted again here, and two cards at
    // 20.00 give 40.00.
    answer(13, "C1");
    answer(13, "C2");
    EXPECT_EQ(load(code, 2, &total), 1);
    EXPECT_EQ(context.Sale.giftCards, (std::vector<std::string>{"C1", "C2"}));
    EXPECT_DOUBLE_EQ(total, 40.0);
    EXPECT_EQ(features->prompts.front(), "Card# : ");
}

TEST_F(lookup_Test, ACardMissingFromTheHouseTableDuringARewardIsReported) {
    make_items({{"GIFT", "", 5, 0, 20.0}});
    make_serial_files();
    fx.make_table("GIFTCARD", fx.sharedData);
    // While a reward is in progress the card is looked up in the GIFTCARD table of the shared data
    // directory, which is empty here. The warning comes before the card check, so checked stays
    // empty.
    context.Reward.inProgress = true;
    answer(13, "NOPE");
    std::string code = "GIFT";
    double total = -1;
    EXPECT_EQ(load(code, 1, &total), 0);
    const auto warnings = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Gift Card: NOPE\rDoes not exist");
    EXPECT_TRUE(cards->checked.empty());
}

TEST_F(lookup_Test, AKnownHouseCardDuringARewardTakesTheRewardToApply) {
    make_items({{"GIFT", "", 5, 0, 20.0}});
    make_serial_files();
    fx.make_table("GIFTCARD", fx.sharedData);
    fx.add_row(fx.sharedData, "giftcard.dbf",
               [](platform::data::Table& t) { t.FieldByName("cardnum").SetAsString("6001"); });
    context.Reward.inProgress = true;
    // The reward replaces the item's price: the total is 12.34 and not 20.00.
    context.Reward.toApply = 12.34;
    answer(13, "6001");
    std::string code = "GIFT";
    double total = -1;
    EXPECT_EQ(load(code, 1, &total), 1);
    EXPECT_DOUBLE_EQ(total, 12.34);
    EXPECT_EQ(context.Sale.giftCards, (std::vector<std::string>{"6001"}));
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Warning).empty());
}

} // namespace
