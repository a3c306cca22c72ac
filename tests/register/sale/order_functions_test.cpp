// The order functions: a payment posted into an order (a part payment, a full payment that
// completes the order or is kept by retain_order_on_full_payment, a payment another register
// posted meanwhile, an order that is not there, cashier 99), opening the payment transaction,
// cancelling an order with an amount paid on it, and activating a special order whose
// deletion waits for the sale's posting.
#include "register/sale/order_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "order_fixture.h"
#include "platform/data/table.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/keyboard_mapping.h"
#include "register/sale/order_tables.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_transaction.h"

namespace {

using ordertest::Bytes;
using platform::ui::CallKind;
using shared::StoreTagField;
using shared::TotalsField;

// Adds both kinds of order tables to the fixture, and the two steps that the payment tests start
// with: save_order, which writes order 000123, and make_payment_sale, which opens a sale that
// points to it.
class OrderFunctionsTest : public ordertest::OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        make_order_tables("special.dbf", "specdets.dbf");
        make_order_tables("layaway.dbf", "laydets.dbf");
    }

    // Saves the fixture sale as an order of the kind and leaves the header on it.
    void save_order(int kind, reg::TOrvantaTable& header, reg::TOrvantaTable& lines) {
        // The saved order has three line rows, and saving it also writes the first record of
        // SALES.DAT. Later expectations on row and record counts start from 3 and 1.
        make_sale();
        ASSERT_EQ(reg::SaveOrder(context, kind, header, lines), 0);
        // The index has to be selected before the look-up, which searches by order number.
        header.SetIndexName("POSNUM");
        ASSERT_TRUE(find_key(header, "000123"));
    }
    // The payment transaction that the tender step posts: a new sale referring to the order.
    void make_payment_sale(int type, double amount) {
        // Replaces the sale in the buffer, so the order now exists only in the tables. The link
        // back to it is the reference, 000123; the payment has the number 000500 of its own.
        shared::TransactionBuffer& sale = *context.Transaction;
        sale.new_transaction();
        sale.header().set_text("posnum", "000500");
        sale.header().set_text("reference", "000123");
        sale.header().set_integer("type", type);
        sale.header().set_real("total", amount);
        context.Sale.open = true;
    }
    // Refreshes first, so the value comes from the table and not from the row as it was read
    // earlier. The header must already stand on the order's row.
    double header_amount(reg::TOrvantaTable& header, const char* name) {
        header.Refresh();
        return header.FieldByName(name).AsFloat();
    }
};

// Follows one order through two part payments: 39.38 - 10.00 leaves 29.38, then 5.00 more brings
// the payments to 15.00. The payments become line rows after the order's three lines, as 4 and 5.
TEST_F(OrderFunctionsTest, PartPaymentRaisesThePaymentsAndAddsAPaymentRow) {
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    save_order(reg::kSpecialOrderKind, header, lines);
    make_payment_sale(reg::kSpecialPaymentType, 10.0);

    EXPECT_EQ(reg::PostOrderPayment(context, reg::kSpecialOrderKind, header, lines, 10.0), 0);
    // Exactly the posted 10.00: the 5.00 tendered in the fixture sale does not count as a payment
    // on the order.
    EXPECT_DOUBLE_EQ(header_amount(header, "payments"), 10.0);
    EXPECT_DOUBLE_EQ(header_amount(header, "balance"), 29.38);
    EXPECT_EQ(row_count("specdets.dbf"), 4);
    // Lifts any range left on the lines and sorts by order and line, so that Last() lands on the
    // newest payment row.
    lines.CancelRange();
    lines.SetIndexName("POSNUM");
    lines.Last();
    EXPECT_EQ(lines.FieldByName("linenum").AsInteger(), 4);
    EXPECT_EQ(lines.FieldByName("dept").AsString(), "P");
    // The text ends in "#" and the order number. The test with two tills relies on this form to
    // tell which order a payment line belongs to.
    EXPECT_EQ(lines.FieldByName("desc").AsString(), "06/15/2026 Payment #000123");
    EXPECT_DOUBLE_EQ(lines.FieldByName("amount").AsFloat(), 10.0);

    // A second payment loads the first one back as a line.
    make_payment_sale(reg::kSpecialPaymentType, 5.0);
    EXPECT_EQ(reg::PostOrderPayment(context, reg::kSpecialOrderKind, header, lines, 5.0), 0);
    EXPECT_DOUBLE_EQ(header_amount(header, "payments"), 15.0);
    EXPECT_EQ(row_count("specdets.dbf"), 5);
    // The one record is the order as saved. Posting the payment sale itself is left to other code.
    EXPECT_EQ(sales_records().size(), 1u) << "a part payment posts nothing more itself";
}

// Another register's payment on order 000123, posted after this register read the order and
// just before it locked the header row: its line row is numbered 4.
struct PaymentElsewhereCase {
    const char* name;
    // Written as the row's whole payments amount, which is right because the order starts with
    // none.
    double paidElsewhere;
    bool completes;
    const char* warning = ""; // what the clerk is told, when anything
};

// GoogleTest finds this by overload and shows the case's name in failure messages instead of the
// bytes of the struct.
void PrintTo(const PaymentElsewhereCase& c, std::ostream* out) {
    *out << c.name;
}

class OrderPaymentElsewhereTest : public OrderFunctionsTest,
                                  public ::testing::WithParamInterface<PaymentElsewhereCase> {
protected:
    // Plays the other register with table objects of its own, so the change reaches the header
    // under test only through the file. First() is enough to find the order, since the table holds
    // just one.
    void pay_elsewhere(double amount) {
        platform::data::Table header(&fx.clock);
        header.SetDatabaseName(fx.sharedData);
        header.SetTableName("special.dbf");
        header.Open();
        header.First();
        header.Edit();
        header.FieldByName("payments").SetAsFloat(amount);
        header.FieldByName("balance").SetAsFloat(39.38 - amount);
        header.Post();
        // The line row goes with the raised amount, as in a real payment: the header says how much
        // was paid and the "P" row can be loaded back as a line.
        fx.add_row(fx.sharedData, "specdets.dbf", [&](platform::data::Table& t) {
            t.FieldByName("posnum").SetAsString("000123");
            t.FieldByName("linenum").SetAsInteger(4);
            t.FieldByName("dept").SetAsString("P");
            t.FieldByName("amount").SetAsFloat(amount);
        });
    }
};

// The other payment is slipped in through the header's BeforeEdit event, that is, after
// PostOrderPayment has found the order and before it has the row for editing. Amounts or line
// numbers worked out from the earlier read would be wrong here.
TEST_P(OrderPaymentElsewhereTest, TheLockedRowDecidesAndNumbersThePayment) {
    const PaymentElsewhereCase& c = GetParam();
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    save_order(reg::kSpecialOrderKind, header, lines);
    make_payment_sale(reg::kSpecialPaymentType, 10.0);
    // Keeps the payment to a single one if the header is edited again, and shows afterwards that
    // the event fired. Without that check the test could pass with no second payment at all.
    bool paid = false;
    header.BeforeEdit = [&](platform::data::DataSet&) {
        if (paid) return;
        paid = true;
        pay_elsewhere(c.paidElsewhere);
    };

    EXPECT_EQ(reg::PostOrderPayment(context, reg::kSpecialOrderKind, header, lines, 10.0), 0);
    ASSERT_TRUE(paid);
    std::vector<std::string> warnings;
    for (const auto& call : fx.ui.calls_of(CallKind::Warning))
        warnings.push_back(call.text);
    // A case without a warning expects an empty list, so a needless warning fails just as a wrong
    // text does.
    EXPECT_EQ(warnings, *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    if (c.completes) {
        EXPECT_EQ(row_count("special.dbf"), 0);
        EXPECT_EQ(row_count("specdets.dbf"), 0);
        // The saved order and the completed one. The payment sale is not among them, as in the
        // part payment test.
        ASSERT_EQ(sales_records().size(), 2u);
        const std::vector<ordertest::Bytes> sales = sales_records();
        // The record is loaded whole, since its lines are needed as well as its header.
        shared::TransactionBuffer done = shared::TransactionBuffer::for_reading();
        ASSERT_TRUE(done.load(sales[1], "SALES.DAT", 0));
        EXPECT_EQ(done.header().integer("type"), 18);
        // Both payments are in the completed order: the one posted elsewhere and this one.
        std::vector<double> payments;
        for (int line = 0; line < done.line_count(); ++line)
            if (platform::trim(done.line(line).text("dept")) == "P")
                payments.push_back(done.line(line).real("amount"));
        // Compares order as well as amounts: the payment posted elsewhere comes first because its
        // row has the lower line number.
        EXPECT_EQ(payments, (std::vector<double>{c.paidElsewhere, 10.0}));
        return;
    }
    // For the part payment case 20.00 + 10.00 = 30.00 is paid and 9.38 stays open. Had the earlier
    // read been used, the 20.00 would be lost and payments would be 10.00.
    EXPECT_DOUBLE_EQ(header_amount(header, "payments"), c.paidElsewhere + 10.0);
    EXPECT_DOUBLE_EQ(header_amount(header, "balance"), 39.38 - c.paidElsewhere - 10.0);
    // Three order lines and two payments.
    EXPECT_EQ(row_count("specdets.dbf"), 5);
    lines.CancelRange();
    lines.SetIndexName("POSNUM");
    lines.Last();
    // The other register took 4, so this payment must get 5. Numbering from the earlier read would
    // give 4 a second time.
    EXPECT_EQ(lines.FieldByName("linenum").AsInteger(), 5);
    EXPECT_DOUBLE_EQ(lines.FieldByName("amount").AsFloat(), 10.0);
}

// Of 39.38, 20.00 paid elsewhere leaves 19.38, so 10.00 does not complete. 29.38 leaves exactly
// 10.00. 35.00 leaves 4.38, so the order completes with 5.62 too much and the clerk is told.
INSTANTIATE_TEST_SUITE_P(Payments, OrderPaymentElsewhereTest,
                         ::testing::Values(PaymentElsewhereCase{"part_payment", 20.0, false},
                                           PaymentElsewhereCase{"this_payment_completes", 29.38, true},
                                           PaymentElsewhereCase{"this_payment_overpays", 35.0, true,
                                                                "Order 000123 owed 4.38 when this payment of "
                                                                "10.00 was posted: 5.62 too much."}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row per kind of order and setting; completedType doubles as the switch between the two sets
// of expectations.
struct FullPaymentCase {
    const char* name;
    int kind;
    bool retain;
    int completedType; // 0: kept open
};

void PrintTo(const FullPaymentCase& c, std::ostream* out) {
    *out << c.name;
}

class OrderFullPaymentTest : public OrderFunctionsTest,
                             public ::testing::WithParamInterface<FullPaymentCase> {};

// Pays the full 39.38 in one go. Without the setting the order leaves the tables and becomes a
// sales record of the completed type; with it the order stays, fully paid.
TEST_P(OrderFullPaymentTest, CompletesUnlessRetained) {
    const FullPaymentCase& c = GetParam();
    fx.set_store_number(StoreTagField::retain_order_on_full_payment, c.retain ? 1 : 0);
    // The store setting takes effect through the loaded records, so it is written first and loaded
    // here before the payment.
    context.LoadSettingsRecords();
    const bool special = c.kind == reg::kSpecialOrderKind;
    reg::TTableSpecial specials(fx.settings);
    reg::TTableSpecDets special_lines(fx.settings);
    reg::TTableLayaway layaways(fx.settings);
    reg::TTableLayDets layaway_lines(fx.settings);
    // Both kinds are driven through the common base class, so the rest of the test is the same for
    // either. The pair not chosen is never used.
    reg::TOrvantaTable& header = special ? static_cast<reg::TOrvantaTable&>(specials) : layaways;
    reg::TOrvantaTable& lines = special ? static_cast<reg::TOrvantaTable&>(special_lines) : layaway_lines;
    save_order(c.kind, header, lines);
    // The order was saved by cashier 5. A different one here makes it visible whose number the
    // completed record carries.
    context.Cashier = 6; // another cashier takes the payment
    make_payment_sale(special ? reg::kSpecialPaymentType : reg::kLayawayPaymentType, 39.38);

    EXPECT_EQ(reg::PostOrderPayment(context, c.kind, header, lines, 39.38), 0);
    const std::string header_file = special ? "special.dbf" : "layaway.dbf";
    const std::string lines_file = special ? "specdets.dbf" : "laydets.dbf";
    const std::vector<ordertest::Bytes> sales = sales_records();
    if (c.completedType != 0) {
        EXPECT_EQ(row_count(header_file), 0);
        EXPECT_EQ(row_count(lines_file), 0);
        ASSERT_EQ(sales.size(), 2u);
        const shared::ConstSaleFields done = header_of(sales[1]);
        EXPECT_EQ(done.integer("type"), c.completedType);
        EXPECT_EQ(done.integer("status"), reg::kCompletedOrderStatus);
        EXPECT_EQ(done.integer("cashier"), 5) << "the order's own cashier";
        // The completed order is recorded under a number of its own and does not reuse the
        // order's.
        EXPECT_NE(done.text("posnum"), "000123");
        // Only the last step is checked: printing copy 1 with flag 0 comes after whatever else the
        // host was asked to do.
        EXPECT_EQ(host->steps.back(), "print 1,0");
    } else {
        // A retained order differs from a part payment only in its balance of zero: the row stays,
        // the payment is the fourth line row, and no completed record is written.
        EXPECT_EQ(row_count(header_file), 1);
        EXPECT_DOUBLE_EQ(header_amount(header, "payments"), 39.38);
        EXPECT_DOUBLE_EQ(header_amount(header, "balance"), 0.0);
        EXPECT_EQ(row_count(lines_file), 4);
        EXPECT_EQ(sales.size(), 1u);
    }
}

// The numbers 18 and 11 are the types expected in the completed record, one for each kind of
// order; 0 selects the branch for an order that stays open.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OrderFullPaymentTest,
    ::testing::Values(FullPaymentCase{"special_completed", reg::kSpecialOrderKind, false, 18},
                      FullPaymentCase{"layaway_completed", reg::kLayawayKind, false, 11},
                      FullPaymentCase{"special_retained", reg::kSpecialOrderKind, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderFunctionsTest, PaymentForAMissingOrderIsShownAndNotCredited) {
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    save_order(reg::kSpecialOrderKind, header, lines);
    make_payment_sale(reg::kSpecialPaymentType, 10.0);
    // Points the payment to an order that was never saved, while 000123 stays in the table to show
    // whether the money went to the wrong order.
    context.Transaction->header().set_text("reference", "000999");
    EXPECT_EQ(reg::PostOrderPayment(context, reg::kSpecialOrderKind, header, lines, 10.0), -1);
    const auto boxes = fx.ui.calls_of(CallKind::Error);
    // Exactly one message, and it must name the missing order; the log must name it too.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("000999"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(logged("000999"));
    // The failed look-up may have moved the header, so it is placed on the real order again before
    // its amount is read.
    ASSERT_TRUE(find_key(header, "000123"));
    EXPECT_DOUBLE_EQ(header_amount(header, "payments"), 0.0);
}

// Two tills paying the same orders of 2.00 at once, one in full and one 1.00 on each: every
// order is completed once, by one till, and its record holds exactly the payments that were
// credited (answered 0). The till that comes second finds the order gone (it answers -1),
// or completes it with both payments.
TEST_F(OrderFunctionsTest, TwoTillsPayingOneOrderCompleteItOnceAndLoseNoPayment) {
    // Eight orders, 000201 to 000208, give the two processes several chances to meet on the same
    // row.
    std::vector<std::string> orders;
    for (int n = 1; n <= 8; ++n) {
        char posnum[8];
        std::snprintf(posnum, sizeof posnum, "%06d", 200 + n);
        orders.push_back(posnum);
        reg::TTableSpecial header(fx.settings);
        reg::TTableSpecDets lines(fx.settings);
        make_sale(posnum);
        ASSERT_EQ(reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines), 0);
        header.SetIndexName("POSNUM");
        ASSERT_TRUE(find_key(header, posnum));
        // Cuts the total from 39.38 to 2.00. The till paying 2.00 completes an order by itself,
        // while 1.00 alone leaves it open, so the order of arrival decides: 2.00 first gives one
        // payment, 1.00 first gives two payments of 3.00 together.
        header.Edit();
        header.FieldByName("total").SetAsFloat(2.0);
        header.FieldByName("balance").SetAsFloat(2.0);
        header.Post();
    }
    fx.make_table("CUSTOMER", fx.sharedData); // the orders' customer, looked up by each payment
    struct Till {
        std::string root;
        const char* amount;
        testsupport::ChildProcess process;
    };
    // Each till has its own root and terminal number (3 and 4), hence its own SALES.DAT. The data
    // directory is shared, and that is where they compete.
    Till tills[] = {{dir.file("till3"), "2.00", {}}, {dir.file("till4"), "1.00", {}}};
    for (int n = 0; n < 2; ++n) {
        std::vector<std::string> args = {tills[n].root, fx.sharedData, std::to_string(3 + n),
                                         tills[n].amount};
        args.insert(args.end(), orders.begin(), orders.end());
        tills[n].process.start(testsupport::helper_path("ORDER_PAYER"), args);
        // Both tills must report READY before either is told to go. Otherwise the first could
        // finish its orders while the second is still starting.
        ASSERT_EQ(tills[n].process.read_line(), "READY");
    }
    for (Till& till : tills)
        till.process.write_line("go");
    std::map<std::string, double> credited; // order -> the payments answered 0
    std::map<std::string, int> credited_count;
    for (Till& till : tills) {
        // Reads until DONE. The read has a limit, so a till that hangs ends the loop instead of
        // the whole test run.
        for (std::optional<std::string> line; (line = till.process.read_line(60000)) && *line != "DONE";) {
            char order[16];
            int answer = 1;
            // The width 15 leaves room for the terminating zero in order[16]. Both values must be
            // read, or the line is reported.
            ASSERT_EQ(std::sscanf(line->c_str(), "PAID %15s %d", order, &answer), 2) << *line;
            // Only payments answered 0 count as credited. One answered -1 found its order gone and
            // must not turn up in any record.
            if (answer == 0) {
                credited[order] += std::atof(till.amount);
                ++credited_count[order];
            }
        }
        EXPECT_EQ(till.process.wait(), 0);
    }
    // Whoever came first, all eight orders end up completed, so no header or line row may be left.
    EXPECT_EQ(row_count("special.dbf"), 0);
    EXPECT_EQ(row_count("specdets.dbf"), 0);

    // The completed orders' records, by the order named in their payment lines.
    std::map<std::string, int> completions, payments;
    std::map<std::string, double> paid;
    for (const Till& till : tills) {
        const int slot = fx.recordFiles.recfile_open(till.root + "/TERM/SALES.DAT", 0, false, false, false);
        // A till that has no sales file adds nothing here. If it should have completed an order,
        // the counts below show it.
        if (slot < 0) continue;
        Bytes record;
        for (int r = fx.recordFiles.recfile_first(slot, record); r == 1;
             r = fx.recordFiles.recfile_next(slot, record)) {
            shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
            ASSERT_TRUE(sale.load(record, "SALES.DAT", 0));
            if (sale.header().integer("type") != reg::kSpecialCompletedType) continue;
            std::string order;
            for (int line = 0; line < sale.line_count(); ++line) {
                if (platform::trim(sale.line(line).text("dept")) != "P") continue;
                const std::string desc = sale.line(line).text("desc");
                // Takes what follows "#", for example 000201. Without a "#", npos + 1 wraps to 0
                // and the whole text is taken, which matches no order and so fails below.
                order = platform::trim(desc.substr(desc.find('#') + 1));
                ++payments[order];
                paid[order] += sale.line(line).real("amount");
            }
            // Counted once per record under the order of its last payment line. A record without
            // payment lines is counted under no order's number, which leaves the real order short.
            ++completions[order];
        }
        fx.recordFiles.recfile_close(slot);
    }
    // An order missing from a map reads as zero here, so an order that was never completed fails
    // the first check. Equal counts and sums mean that no credited payment was lost and none was
    // recorded twice.
    for (const std::string& order : orders) {
        EXPECT_EQ(completions[order], 1) << order;
        EXPECT_EQ(payments[order], credited_count[order]) << order;
        EXPECT_NEAR(paid[order], credited[order], 1e-9) << order;
    }
}

// Cashier 99 goes through both calls with the full amount and a "Y", and then the tables,
// SALES.DAT and the totals are checked for any trace.
TEST_F(OrderFunctionsTest, Cashier99PaysAndCancelsNothing) {
    reg::TTableLayaway header(fx.settings);
    reg::TTableLayDets lines(fx.settings);
    save_order(reg::kLayawayKind, header, lines);
    header.Edit();
    // Written straight into the row, so that the order has an amount paid and the cancelling call
    // has to warn about it.
    header.FieldByName("payments").SetAsFloat(4.0);
    header.Post();
    context.Cashier = 99;
    make_payment_sale(reg::kLayawayPaymentType, 39.38);
    EXPECT_EQ(reg::PostOrderPayment(context, reg::kLayawayKind, header, lines, 39.38), -1);

    fx.ui.expect(platform::ui::ModalResult::Cancel); // the warning of the amount paid
    host->answers.push_back({13, "Y"});
    // The answer is positive although nothing was cancelled, so it is the row counts below that
    // prove the order is untouched.
    EXPECT_GT(reg::CancelOrder(context, reg::kLayawayKind, header, lines, "Layaway"), 0);
    EXPECT_EQ(row_count("layaway.dbf"), 1);
    // The three lines as saved: the refused payment has added no row.
    EXPECT_EQ(row_count("laydets.dbf"), 3);
    EXPECT_EQ(sales_records().size(), 1u) << "only the order saved by cashier 5";
    EXPECT_EQ(totals_count(TotalsField::layaway_cancelled_count), 0.0f);
}

TEST_F(OrderFunctionsTest, StartPaymentRefusesZeroAndAboveTheBalance) {
    // Zero, a little above 39.38, and far above it. The point matters: "3938.5" is too much, while
    // "3938" without a point is accepted as the whole balance in a later test.
    for (const char* text : {"0", "40.00", "3938.5"}) {
        make_sale();
        context.Sale.totals.balanceDue = 39.38;
        EXPECT_EQ(reg::StartOrderPayment(context, reg::kSpecialOrderKind, "Special Order", text), -1) << text;
    }
    // Two beeps for each of the three refused texts.
    EXPECT_EQ(fx.ui.calls_of(CallKind::Beep).size(), 6u);
    // StartOrderPayment would have put a new sale with another number in the buffer, so the old
    // number shows that it stopped before that.
    EXPECT_EQ(context.Transaction->header().text("posnum"), "000123") << "no payment transaction opened";
}

// Paper types 1 and 2 print the header when the print mode is 0. Paper type 0, or print mode 1
// even with paper type 1, prints none.
TEST_F(OrderFunctionsTest, StartPaymentPrintsTheReceiptHeaderOnReceiptPaper) {
    struct Case {
        int paper, printMode;
        bool header;
    };
    for (const Case& c : {Case{1, 0, true}, Case{2, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        fx.set_terminal_number(shared::TermTagField::si_paper_type, c.paper);
        fx.set_terminal_number(shared::TermTagField::print_mode, c.printMode);
        context.LoadSettingsRecords();
        make_sale();
        context.Sale.totals.balanceDue = 39.38;
        // The host keeps its steps across rounds, so they are cleared for each case to be counted
        // alone.
        host->steps.clear();
        ASSERT_EQ(reg::StartOrderPayment(context, reg::kLayawayKind, "Layaway", "5.00"), 0);
        const std::string receipt =
            std::string("header ") + reg::to_string(reg::HeaderPrintTarget::ReceiptPrinter);
        // Counts the entries and does not just look for one, so a header printed twice fails too.
        EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), receipt), c.header ? 1 : 0)
            << "paper " << c.paper << " print mode " << c.printMode;
    }
}

// Paying 10.00 of 39.38 leaves 29.38, so a closing balance line follows the payment. "3938" pays
// everything, and then there is no closing line.
TEST_F(OrderFunctionsTest, StartPaymentOpensTheTransactionWithItsLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{"10.00", {"Opening Balance", "Layaway Payment", "Closing Balance"}},
                          Case{"3938", {"Opening Balance", "Layaway Payment"}}}) {
        make_sale();
        // Set on the order's sale before the payment is opened; reference and customer have to be
        // carried over into the new transaction.
        context.Transaction->header().set_text("reference", "L-77");
        context.Sale.totals.balanceDue = 39.38;
        ASSERT_EQ(reg::StartOrderPayment(context, reg::kLayawayKind, "Layaway", c.text), 0) << c.text;
        const shared::TransactionBuffer& sale = *context.Transaction;
        EXPECT_EQ(sale.header().integer("type"), reg::kLayawayPaymentType);
        EXPECT_EQ(sale.header().text("reference"), "L-77");
        EXPECT_EQ(sale.header().text("custcode"), "C100");
        EXPECT_NE(sale.header().text("posnum"), "000123");
        std::vector<std::string> descs;
        for (int i = 0; i < sale.line_count(); ++i) {
            // Looks only at the lines of department "PIF", so other lines in the transaction do
            // not disturb the comparison.
            if (sale.line(i).text("dept") != "PIF") continue;
            descs.push_back(sale.line(i).text("desc"));
        }
        EXPECT_EQ(descs, c.lines) << c.text;
    }
}

TEST_F(OrderFunctionsTest, CancelWithAPaymentWarnsRecordsAndHandsBackThePaymentKey) {
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    save_order(reg::kSpecialOrderKind, header, lines);
    header.Edit();
    // An amount paid of 12.50, smaller than the total of 39.38, so the two can be told apart in
    // what the cancelling reports.
    header.FieldByName("payments").SetAsFloat(12.5);
    header.Post();

    // Refused: nothing changes.
    fx.ui.expect(platform::ui::ModalResult::Cancel);
    // Answered "N", the call returns -1 and the order stays, so the second attempt below starts
    // from the same state.
    host->answers.push_back({13, "N"});
    EXPECT_EQ(reg::CancelOrder(context, reg::kSpecialOrderKind, header, lines, "Special Order"), -1);
    EXPECT_EQ(row_count("special.dbf"), 1);

    fx.ui.expect(platform::ui::ModalResult::Cancel);
    // This time the answer is "o", in lower case. The order is cancelled, and the result is the
    // key code of the special order payment function, with the amount paid handed out through the
    // last argument.
    host->answers.push_back({13, "o"});
    double paid = 0.0;
    const int key = reg::CancelOrder(context, reg::kSpecialOrderKind, header, lines, "Special Order", &paid);
    EXPECT_EQ(key, reg::KeyCodeForFunction(context, reg::kFnSpecialOrderPayment));
    EXPECT_DOUBLE_EQ(paid, 12.5);
    const auto warnings = fx.ui.calls_of(CallKind::Warning);
    // One warning for each attempt; the second is the one checked for the amount paid.
    ASSERT_EQ(warnings.size(), 2u) << fx.ui.transcript();
    EXPECT_NE(warnings[1].text.find("$12.50"), std::string::npos) << warnings[1].text;
    EXPECT_NE(warnings[1].text.find("300"), std::string::npos) << warnings[1].text;
    EXPECT_EQ(row_count("special.dbf"), 0);
    EXPECT_EQ(row_count("specdets.dbf"), 0);
    const std::vector<ordertest::Bytes> sales = sales_records();
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(header_of(sales[1]).integer("type"), reg::kSpecialCancelledType);
    EXPECT_EQ(header_of(sales[1]).integer("status"), reg::kCancelRecordStatus);
    EXPECT_EQ(totals_count(TotalsField::special_cancelled_count), 1.0f);
    // The totals take the whole order, 39.38, and not what is left after the 12.50 paid.
    EXPECT_DOUBLE_EQ(totals_amount(TotalsField::special_cancelled), 39.38);
}

// Tests of turning a special order back into a sale. Activation changes only the sale in the
// buffer; the order's rows go when LogSale posts that sale, so a sale given up in between costs
// nothing.
class OrderActivationTest : public OrderFunctionsTest {
protected:
    // The special order with trailing lines to trim: an "X" text line and a payment line
    // without department after the items, a "Z" text line before them.
    void save_trimmable_order(reg::TOrvantaTable& header, reg::TOrvantaTable& lines) {
        make_sale();
        set_line(2, "", "Kept note", "Z", 5, 0.0, 0.0, 0.0);
        set_line(3, "", "Header text", "X", 5, 0.0, 0.0, 0.0);
        set_line(4, "", "Paid 5.00", "", 0, 0.0, 0.0, -5.0);
        context.Transaction->set_line_count(5);
        ASSERT_EQ(reg::SaveOrder(context, reg::kSpecialOrderKind, header, lines), 0);
        header.SetIndexName("POSNUM");
        ASSERT_TRUE(find_key(header, "000123"));
        // Empties the buffer, so the five lines counted next must come from the tables and not
        // from the sale just saved.
        context.Transaction->new_transaction();
        ASSERT_EQ(reg::LoadOrder(context, header, lines), 5);
        // Turned on after the order is saved and loaded, so the setting can only affect what
        // follows: the cancel record expected once the activated sale is posted.
        fx.set_store_number(StoreTagField::special_auto_record_cancel, 1);
        context.LoadSettingsRecords();
    }
};

TEST_F(OrderActivationTest, TrimsTheEndAndDeletesTheOrderOnlyWhenTheSaleIsPosted) {
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    save_trimmable_order(header, lines);
    context.Cashier = 6;
    reg::ActivateSpecialOrder(context, header, lines);

    const shared::TransactionBuffer& sale = *context.Transaction;
    // Trimming works from the end: the payment line (4) and the "X" text (3) go, and the "Z" text
    // at 2 stops it, leaving three lines.
    ASSERT_EQ(sale.line_count(), 3);
    EXPECT_EQ(sale.line(2).text("desc"), "Kept note");
    EXPECT_EQ(sale.header().integer("type"), 0);
    EXPECT_EQ(sale.header().integer("status"), 3);
    // The activating cashier, not cashier 5 who saved the order.
    EXPECT_EQ(sale.header().integer("cashier"), 6);
    EXPECT_EQ(row_count("special.dbf"), 1) << "nothing deleted before the sale is posted";

    // Posting is the point where the waiting deletion is carried out; header and line rows go
    // together.
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(row_count("special.dbf"), 0);
    EXPECT_EQ(row_count("specdets.dbf"), 0);
    const std::vector<ordertest::Bytes> sales = sales_records();
    ASSERT_EQ(sales.size(), 3u); // the saved order, the activated sale, its cancel record
    EXPECT_EQ(header_of(sales[1]).integer("type"), 0);
    EXPECT_EQ(header_of(sales[2]).integer("type"), reg::kSpecialCancelledType);
    EXPECT_EQ(header_of(sales[2]).integer("status"), reg::kCancelRecordStatus);
    // The cancel record has a number of its own, so the two records posted together stay distinct.
    EXPECT_NE(header_of(sales[2]).text("posnum"), header_of(sales[1]).text("posnum"));
}

TEST_F(OrderActivationTest, ASaleClearedBeforePostingLeavesTheOrder) {
    reg::TTableSpecial header(fx.settings);
    reg::TTableSpecDets lines(fx.settings);
    save_trimmable_order(header, lines);
    reg::ActivateSpecialOrder(context, header, lines);
    // Comes between activation and posting. The deletion must be dropped with the voided sale, or
    // posting the next, unrelated sale would delete the order.
    reg::add_filesys_rec(context); // the activated sale voided, a new one opened
    context.Transaction->header().set_integer("type", 0);
    ASSERT_EQ(reg::LogSale(context, false), 0);
    EXPECT_EQ(row_count("special.dbf"), 1);
    // All five saved lines are still there, including the two that were trimmed from the sale in
    // the buffer.
    EXPECT_EQ(row_count("specdets.dbf"), 5);
    // The saved order and the new sale; no cancel record is written, although the setting for it
    // is on.
    EXPECT_EQ(sales_records().size(), 2u);
}

} // namespace
