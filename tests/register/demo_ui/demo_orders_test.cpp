// Layaways and special orders on the demo store from start to end, by the demo terminal's own
// keys: the "Find Order" prompt and the order prompts after it answer the key codes of the demo
// key layout (the keys they end on), the search dialogs and the pickup date are answered on
// their own controls, the customer code is typed on the prompt line. After each step the order
// tables, SALES.DAT, the stock of the item and item-by-store tables and the receipt file are
// read back.
#include <gtest/gtest.h>

#include <QDialog>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo_layouts.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/app_sale_features.h"
#include "register/app/main_form.h"
#include "register/core/function_names.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/pick_list.h"
#include "register/core/register_context.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/form_date_entry.h"
#include "register/sale/order_browse.h"
#include "register/sale/order_search.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;
namespace vk = platform::ui::vk;
namespace shift = platform::ui::shift;

// Register functions raised at the entry prompt (the touch keys carry these numbers).
constexpr int kDemoOrdersTenderKeyBase = 9; // TENDER_n is 9 + n

// Transaction types of SALES.DAT.
constexpr int kLayawaySaved = 2;
constexpr int kSpecialSaved = 3;
constexpr int kLayawayPayment = 10;
constexpr int kLayawayCompleted = 11;
constexpr int kLayawayCancelled = 12;
constexpr int kSpecialPayment = 13;
constexpr int kPlainSale = 0;

double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The demo layout's key code of a register function (as the keyboard record holds it).
int demo_key_of(const char* function) {
    for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys())
        if (std::string(k.function) == function) return demostore::demo_key_code(k.vk, k.shift);
    ADD_FAILURE() << "the demo has no key for " << function;
    return 0;
}

int function_number(const char* function) {
    return reg::TmyIniFile::FunctionNumber(function);
}

// The program's sale host, whose prompts are answered by the key that ends them and the text
// the field then holds. A prompt ends only on Enter, Escape or one of its exit keys: any other
// answer is a fault of the caller's exit keys (the clerk's key would not end the prompt).
class AnsweredPrompts : public reg::AppSaleFeatures {
public:
    using reg::AppSaleFeatures::AppSaleFeatures;

    struct Answer {
        int key;
        std::string text;
    };
    std::deque<Answer> answers;
    std::vector<std::string> captions;
    std::vector<std::string> tags;

    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        captions.push_back(prompt.caption);
        tags.push_back(prompt.tag);
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected prompt \"" << prompt.caption << "\"";
            return 27;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        const bool ends = answer.key == 13 || answer.key == 27 ||
                          std::find(prompt.exitKeys.begin(), prompt.exitKeys.end(), answer.key) !=
                              prompt.exitKeys.end();
        if (!ends) {
            ADD_FAILURE() << "the prompt \"" << prompt.caption << "\" does not end on key " << answer.key;
            return 27;
        }
        prompt.text = answer.text;
        return answer.key;
    }
};

class DemoOrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
        prompts = std::make_shared<AnsweredPrompts>(*form);
        till->context.SaleFeatureHost = prompts;
        // The customer code typed on the prompt line, ended with Return.
        reg::ReadHook form_start = std::move(till->prompts.read_start);
        till->prompts.read_start = [this, form_start](reg::T_atget_field& field) {
            if (form_start) form_start(field);
            if (typed.empty() || !field.Edit()) return;
            const std::string text = typed.front();
            typed.pop_front();
            field.Edit()->selectAll();
            platform::ui::type_text(*field.Edit(), text);
            platform::ui::press_key(*field.Edit(), vk::Return);
        };
    }

    // The order of the sale on the screen, made by its key: the customer C1 typed, the pickup
    // date's dialog confirmed with OK as shown (today).
    // `then` queues the answers of the dialogs that come after the pickup date.
    void make_order(const char* create_function, const std::function<void()>& then = {}) {
        typed.push_back("C1");
        till->ui.expect_dialog([](QDialog& d) {
            auto* date = dynamic_cast<reg::TFormDateEntry*>(&d);
            EXPECT_NE(date, nullptr) << "the pickup date";
            if (!date) return ModalResult::Cancel;
            platform::ui::click(*date->ButtonOK);
            return date->GetModalResult();
        });
        if (then) then();
        demo.key("", function_number(create_function));
    }

    // The search dialog of a kind: the order number typed, OK searches, OK again takes it.
    void answer_search(const std::string& number) {
        till->ui.expect_dialog([number](QDialog& d) {
            auto* search = dynamic_cast<reg::TFormOrderSearch*>(&d);
            EXPECT_NE(search, nullptr) << "the order search";
            if (!search) return ModalResult::Cancel;
            platform::ui::set_focus(*search->Edit1);
            platform::ui::type_text(*search->Edit1, number);
            platform::ui::click(*search->BitBtn1);
            platform::ui::click(*search->BitBtn1);
            return search->GetModalResult();
        });
    }

    // The "Find Order" prompt answered: `text` typed after its ">" and the key of `function`.
    void find_order_answer(const char* function, const std::string& text) {
        prompts->answers.push_back({demo_key_of(function), ">" + text});
    }

    void pay_cash(const std::string& amount = "") {
        demo.key(amount, kDemoOrdersTenderKeyBase + demostore::kCashTender);
    }

    std::string posnum() const {
        return platform::trim(std::as_const(*till->context.Transaction).header().text("posnum"));
    }

    // One row of a table of the data directory by a field's text, or none.
    struct Row {
        bool found = false;
        double total = 0, payments = 0, balance = 0;
        int type = 0, status = 0;
    };
    Row order_row(const char* table, const std::string& number) const {
        platform::data::Table t;
        t.SetDatabaseName(demo.store() + "/data");
        t.SetTableName(table);
        t.Open();
        Row row;
        for (t.First(); !t.Eof(); t.Next()) {
            if (platform::trim(t.FieldByName("posnum").AsString()) != number) continue;
            row.found = true;
            row.total = cents(t.FieldByName("total").AsFloat());
            row.payments = cents(t.FieldByName("payments").AsFloat());
            row.balance = cents(t.FieldByName("balance").AsFloat());
            row.type = static_cast<int>(t.FieldByName("type").AsInteger());
            row.status = static_cast<int>(t.FieldByName("status").AsInteger());
        }
        return row;
    }
    int line_rows(const char* table, const std::string& number) const {
        platform::data::Table t;
        t.SetDatabaseName(demo.store() + "/data");
        t.SetTableName(table);
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("posnum").AsString()) == number) ++n;
        return n;
    }

    // The item's on hand and allocated quantity, and its on hand in store 1's row.
    struct Stock {
        double on_hand = 0, allocated = 0, store_on_hand = 0;
        bool operator==(const Stock&) const = default;
    };
    Stock stock(const std::string& code) const {
        Stock s;
        {
            platform::data::Table t;
            t.SetDatabaseName(demo.store() + "/data");
            t.SetTableName("PLU");
            t.Open();
            for (t.First(); !t.Eof(); t.Next())
                if (platform::trim(t.FieldByName("CODE").AsString()) == code) {
                    s.on_hand = t.FieldByName("OH_QTY").AsFloat();
                    s.allocated = t.FieldByName("ALLOC_QTY").AsFloat();
                }
        }
        platform::data::Table t;
        t.SetDatabaseName(demo.store() + "/data");
        t.SetTableName("PLUSTORE");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code && t.FieldByName("STORE_").AsInteger() == 1)
                s.store_on_hand = t.FieldByName("OH_QTY").AsFloat();
        return s;
    }

    // SALES.DAT's records: type, register number, reference and total of each.
    struct Sale {
        int type;
        std::string posnum, reference;
        double total;
    };
    std::vector<Sale> sales() const {
        std::vector<Sale> out;
        for (const auto& record : testsupport::record_file_records(demo.term(1) + "/SALES.DAT")) {
            const shared::ConstSaleFields h({record.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
            out.push_back({static_cast<int>(h.integer("type")), platform::trim(h.text("posnum")),
                           platform::trim(h.text("reference")), cents(h.real("total"))});
        }
        return out;
    }

    std::string receipt() const {
        const std::string path = demo.term(1) + "/RECEIPT.PRN";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // What the receipt file gained since `before`.
    std::string printed_since(const std::string& before) const { return receipt().substr(before.size()); }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"), platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::shared_ptr<AnsweredPrompts> prompts;
    std::deque<std::string> typed;
};

// A layaway of a coffee (8.49) with a deposit, a later payment on the layaway recalled by its
// number, and its completion, which takes the coffee off the stock.
TEST_F(DemoOrdersTest, ALayawayFromItsDepositToItsPickUp) {
    const Stock before = stock("1004");
    demo.key("1004");
    const std::string number = posnum();
    const double total = cents(till->context.Sale.totals.total);
    ASSERT_GT(total, 8.0);

    // Made: the order row, its line, the saved record; the coffee allocated, still on hand.
    std::string printed = receipt();
    find_order_answer("LAYAWAY_PAYMENT", "200"); // no decimal point: cents, 2.00
    make_order("LAYAWAY_CREATE");
    ASSERT_FALSE(prompts->tags.empty()) << till->ui.transcript();
    EXPECT_EQ(prompts->tags.front(), "FIND_LAYAWAY");
    Row row = order_row("LAYAWAY", number);
    ASSERT_TRUE(row.found) << till->ui.transcript();
    EXPECT_EQ(row.total, total);
    EXPECT_EQ(row.payments, 0.0);
    EXPECT_EQ(row.balance, total);
    EXPECT_EQ(row.type, kLayawaySaved);
    // A row for each line of the sale: the receipt header's, the coffee's and the customer's.
    const int saved_lines = line_rows("LAYDETS", number);
    EXPECT_GE(saved_lines, 3);
    ASSERT_EQ(sales().size(), 1u);
    EXPECT_EQ(sales()[0].type, kLayawaySaved);
    EXPECT_EQ(sales()[0].posnum, number);
    EXPECT_EQ(stock("1004"), (Stock{before.on_hand, before.allocated + 1, before.store_on_hand}));
    EXPECT_NE(printed_since(printed).find("COFFEE 300G"), std::string::npos) << printed_since(printed);

    // The deposit: "200" and the payment key open a payment transaction of 2.00 for cash.
    EXPECT_EQ(std::as_const(*till->context.Transaction).header().integer("type"), kLayawayPayment);
    EXPECT_EQ(std::as_const(*till->context.Transaction).header().text("reference"), number);
    EXPECT_EQ(cents(till->context.Sale.totals.total), 2.00);
    printed = receipt();
    pay_cash();
    EXPECT_TRUE(reg::IsSaleClosed(till->context)) << till->ui.transcript();
    row = order_row("LAYAWAY", number);
    EXPECT_EQ(row.payments, 2.00);
    EXPECT_EQ(row.balance, cents(total - 2.00));
    EXPECT_EQ(line_rows("LAYDETS", number), saved_lines + 1) << "the payment's line";
    ASSERT_EQ(sales().size(), 2u);
    EXPECT_EQ(sales()[1].type, kLayawayPayment);
    EXPECT_EQ(sales()[1].reference, number);
    EXPECT_EQ(sales()[1].total, 2.00);
    const std::string deposit = printed_since(printed);
    EXPECT_NE(deposit.find("Opening Balance"), std::string::npos) << deposit;
    EXPECT_NE(deposit.find("Closing Balance"), std::string::npos) << deposit;
    EXPECT_EQ(stock("1004"), (Stock{before.on_hand, before.allocated + 1, before.store_on_hand}));

    // Recalled by its number: a payment of 5.00.
    answer_search(number);
    find_order_answer("LAYAWAY_PAYMENT", "5.00");
    demo.key("", function_number("LAYAWAY_SEARCH_ORDER_NUM"));
    ASSERT_EQ(prompts->tags.size(), 2u) << till->ui.transcript();
    EXPECT_EQ(cents(till->context.Sale.totals.total), 5.00);
    pay_cash("5.00");
    row = order_row("LAYAWAY", number);
    EXPECT_EQ(row.payments, 7.00);
    EXPECT_EQ(row.balance, cents(total - 7.00));
    EXPECT_EQ(line_rows("LAYDETS", number), saved_lines + 2);
    ASSERT_EQ(sales().size(), 3u);
    EXPECT_EQ(sales()[2].type, kLayawayPayment);
    EXPECT_EQ(sales()[2].total, 5.00);

    // Recalled again and paid in full: completed, deleted, the coffee leaves the stock.
    const double rest = cents(total - 7.00);
    answer_search(number);
    find_order_answer("LAYAWAY_PAYMENT", platform::format_c("%.2f", rest));
    demo.key("", function_number("LAYAWAY_SEARCH_ORDER_NUM"));
    printed = receipt();
    pay_cash();
    EXPECT_FALSE(order_row("LAYAWAY", number).found);
    EXPECT_EQ(line_rows("LAYDETS", number), 0);
    const std::vector<Sale> posted = sales();
    ASSERT_EQ(posted.size(), 5u) << "the last payment and the completed layaway";
    EXPECT_EQ(posted[3].type, kLayawayPayment);
    EXPECT_EQ(posted[3].total, rest);
    EXPECT_EQ(posted[4].type, kLayawayCompleted);
    EXPECT_EQ(stock("1004"), (Stock{before.on_hand - 1, before.allocated, before.store_on_hand - 1}));
    EXPECT_NE(printed_since(printed).find("COFFEE 300G"), std::string::npos) << printed_since(printed);
}

// A layaway cancelled at its "Find Order" prompt: the order goes, its cancel record is posted
// and the chocolate bar's allocation is given back.
TEST_F(DemoOrdersTest, ACancelledLayawayGivesItsStockBack) {
    const Stock before = stock("1003");
    demo.key("1003");
    const std::string number = posnum();
    const std::string printed = receipt();
    find_order_answer("LAYAWAY_CANCEL", "");
    prompts->answers.push_back({13, "Y"});
    make_order("LAYAWAY_CREATE");
    ASSERT_EQ(prompts->tags.size(), 2u) << till->ui.transcript();
    EXPECT_EQ(prompts->tags[1], "YES_NO");
    EXPECT_FALSE(order_row("LAYAWAY", number).found);
    EXPECT_EQ(line_rows("LAYDETS", number), 0);
    const std::vector<Sale> posted = sales();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, kLayawaySaved);
    EXPECT_EQ(posted[1].type, kLayawayCancelled);
    EXPECT_EQ(stock("1003"), before);
    EXPECT_FALSE(till->context.Sale.open);
    // The layaway's receipt, then its cancellation's under the copy banner.
    const std::string cancelled = printed_since(printed);
    const std::size_t banner = cancelled.find("- COPY -");
    ASSERT_NE(banner, std::string::npos) << cancelled;
    EXPECT_NE(cancelled.find("CHOCOLATE BAR", banner), std::string::npos) << cancelled;
}

// A layaway with a deposit cancelled: the warning names what was paid, the cancel record is
// posted, and the deposit is given back by a payment of minus the amount, which credits no
// order.
TEST_F(DemoOrdersTest, ACancelledLayawayGivesItsDepositBack) {
    demo.key("1004");
    const std::string number = posnum();
    find_order_answer("LAYAWAY_PAYMENT", "2.00");
    make_order("LAYAWAY_CREATE");
    pay_cash();
    ASSERT_EQ(order_row("LAYAWAY", number).payments, 2.00) << till->ui.transcript();

    answer_search(number);
    find_order_answer("LAYAWAY_CANCEL", "");
    prompts->answers.push_back({13, "Y"});
    till->ui.expect(ModalResult::Cancel); // the warning's only button
    demo.key("", function_number("LAYAWAY_SEARCH_ORDER_NUM"));
    ASSERT_EQ(prompts->tags.size(), 3u) << till->ui.transcript();
    EXPECT_NE(till->ui.transcript().find("$2.00\rPAID ON THIS LAYAWAY"), std::string::npos) << till->ui.transcript();
    EXPECT_FALSE(order_row("LAYAWAY", number).found);
    EXPECT_EQ(sales().back().type, kLayawayCancelled);

    // The refund: minus 2.00, paid out in cash.
    EXPECT_EQ(std::as_const(*till->context.Transaction).header().integer("type"), kLayawayPayment);
    EXPECT_EQ(cents(till->context.Sale.totals.total), -2.00);
    const std::string printed = receipt();
    pay_cash();
    EXPECT_TRUE(reg::IsSaleClosed(till->context)) << till->ui.transcript();
    const std::vector<Sale> posted = sales();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[3].type, kLayawayPayment);
    EXPECT_EQ(posted[3].reference, number);
    EXPECT_EQ(posted[3].total, -2.00);
    EXPECT_EQ(till->ui.transcript().find("not credited"), std::string::npos) << till->ui.transcript();
    const std::string refund = printed_since(printed);
    EXPECT_NE(refund.find("-2.00"), std::string::npos) << refund;
    EXPECT_EQ(stock("1004").allocated, 0);
}

// A special order with a payment, then recalled by its number and activated: the sale that
// it becomes is paid and the chocolate bar leaves the stock.
TEST_F(DemoOrdersTest, ASpecialOrderPaidThenActivated) {
    const Stock before = stock("1003");
    demo.key("1003");
    demo.key("1003");
    const std::string number = posnum();
    const double total = cents(till->context.Sale.totals.total);
    find_order_answer("SPECIAL_ORDER_PAYMENT", "1.00");
    make_order("SPECIAL_ORDER_CREATE");
    ASSERT_FALSE(prompts->tags.empty()) << till->ui.transcript();
    EXPECT_EQ(prompts->tags.front(), "FIND_TRANS");
    Row row = order_row("SPECIAL", number);
    ASSERT_TRUE(row.found) << till->ui.transcript();
    EXPECT_EQ(row.type, kSpecialSaved);
    EXPECT_EQ(stock("1003"), (Stock{before.on_hand, before.allocated + 2, before.store_on_hand}));
    pay_cash();
    row = order_row("SPECIAL", number);
    EXPECT_EQ(row.payments, 1.00);
    EXPECT_EQ(row.balance, cents(total - 1.00));
    ASSERT_EQ(sales().size(), 2u);
    EXPECT_EQ(sales()[1].type, kSpecialPayment);
    EXPECT_EQ(sales()[1].total, 1.00);

    answer_search(number);
    find_order_answer("SPECIAL_ORDER_ACTIVATE", "");
    demo.key("", function_number("SEARCH_ORDER_NUM"));
    ASSERT_TRUE(till->context.Sale.open) << till->ui.transcript();
    EXPECT_EQ(std::as_const(*till->context.Transaction).header().integer("type"), kPlainSale);
    const double due = cents(till->context.Sale.totals.balanceDue);
    EXPECT_EQ(due, cents(total - 1.00)) << "the payment made counts";
    const std::string printed = receipt();
    pay_cash();
    EXPECT_TRUE(reg::IsSaleClosed(till->context)) << till->ui.transcript();
    EXPECT_FALSE(order_row("SPECIAL", number).found);
    const std::vector<Sale> posted = sales();
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted.back().type, kPlainSale);
    EXPECT_EQ(posted.back().total, total);
    EXPECT_EQ(stock("1003"), (Stock{before.on_hand - 2, before.allocated, before.store_on_hand - 2}));
    EXPECT_NE(printed_since(printed).find("CHOCOLATE BAR"), std::string::npos) << printed_since(printed);
}

// The layaway menu key between sales: its pick list's first entry (the search by order
// number) opens the search, and the chosen layaway is shown with its "Find Order" prompt; the
// order's Page Down at the last order beeps and keeps it.
TEST_F(DemoOrdersTest, TheLayawayMenuFindsALayaway) {
    demo.key("1003");
    const std::string number = posnum();
    // At the new layaway its menu key opens the payment menu (Escape: back to the prompt), then
    // Escape leaves the layaway as it is.
    find_order_answer("LAYAWAY_MENUS", "");
    prompts->answers.push_back({27, ""});
    make_order("LAYAWAY_CREATE", [this] {
        till->ui.expect_dialog([](QDialog& d) {
            auto* menu = dynamic_cast<reg::TjmenuForm*>(&d);
            EXPECT_NE(menu, nullptr) << "the payment menu";
            if (!menu) return ModalResult::Cancel;
            platform::ui::press_key(*menu, vk::Escape);
            return menu->GetModalResult();
        });
    });
    ASSERT_TRUE(order_row("LAYAWAY", number).found) << till->ui.transcript();

    till->ui.expect_dialog([](QDialog& d) {
        auto* menu = dynamic_cast<reg::TjmenuForm*>(&d);
        EXPECT_NE(menu, nullptr) << "the layaway menu";
        if (!menu) return ModalResult::Cancel;
        platform::ui::press_key(*menu, vk::Return); // "Search by Order #"
        return menu->GetModalResult();
    });
    answer_search(number);
    prompts->answers.push_back({reg::kBrowsePageDownKey, ">"});
    prompts->answers.push_back({27, ">"});
    prompts->captions.clear();
    prompts->tags.clear();
    demo.key("", function_number("LAYAWAY_MENUS"));
    EXPECT_EQ(prompts->tags, (std::vector<std::string>{"FIND_LAYAWAY", "FIND_LAYAWAY"})) << till->ui.transcript();
    EXPECT_TRUE(prompts->answers.empty());
    EXPECT_NE(till->ui.transcript().find("beep"), std::string::npos) << "no order after it";
    EXPECT_TRUE(order_row("LAYAWAY", number).found);
}

// The browse's Page Up and Page Down end its prompt as the keyboard's keys do.
TEST(DemoOrderKeys, TheBrowsePageKeysAreThePromptsKeyCodes) {
    EXPECT_EQ(reg::kBrowsePageUpKey, demostore::demo_key_code(vk::Prior, shift::None));
    EXPECT_EQ(reg::kBrowsePageDownKey, demostore::demo_key_code(vk::Next, shift::None));
    EXPECT_NE(reg::kBrowsePageUpKey, vk::Prior) << "a key code, not the virtual key ('!')";
}

} // namespace
