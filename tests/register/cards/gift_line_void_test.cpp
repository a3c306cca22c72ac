// The void of one gift-card line over the Givex reference tables in the register's data
// directory, with a scripted stand-in for the card dialog's host operations: which lines the
// selection holds, when the void is blocked, and the cancellation of the selected card alone.
#include "register/cards/gift_line_void.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "gift_host_fixture.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/gift_host_state.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/orvanta_queries.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// The sale number the reference rows are stored under; it must equal the header's posnum for the
// void to find them.
constexpr const char* kLineVoidPosnum = "123";
constexpr const char* kLineVoidCardA = "6050110000001111";
constexpr const char* kLineVoidCardB = "6050110000002222";

// The host's cancellations, recorded; answers from the script (1 when it is empty).
class lineVoid_FakeHost : public reg::GiftReversalHost {
public:
    struct Call {
        std::string card, reference;
        double amount = 0;
    };
    std::vector<Call> calls;
    // Read from the front, one answer for each call: 1 accepts the cancellation, 0 refuses it.
    std::deque<int> answers;

    int CancelGivexTransaction(reg::RegisterContext&, const std::string& card, const std::string& reference,
                               double amount) override {
        calls.push_back({card, reference, amount});
        // An empty script accepts, so a test writes down answers only when it needs a refusal.
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The sale: 0 a reward card line, 1 a gift-card item with 2 and 3 its two loaded cards, 4
// another item with 5 its modifier line.
class LineVoidTest : public gifttest::GiftHostTest {
protected:
    void SetUp() override {
        GiftHostTest::SetUp();
        host(1);
        // Opened after the host is set and before any test inserts a row, since the voids look up
        // their references in these tables.
        reg::OpenGivexTransRefs(context);
        // A failed ASSERT in SetUp keeps the test body from running, so the transaction is not
        // used without its buffer.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", kLineVoidPosnum);
        context.Sale.open = true;
        // The order of these calls fixes the line numbers 0 to 5 that the tests use. Type 0 is an
        // item line and type 5 a text line tied to it by its place; the tag in "dept" says what
        // the text line is. The item's 35.00 is the sum of its cards, 10.00 and 25.00.
        add(5, "", "GR", std::string("#: ") + kLineVoidCardB, 5.0, 1);
        add(0, "GIFT", "7", "Gift card", 35.0, 0);
        add(5, "", "GC", std::string("#: ") + kLineVoidCardA, 10.0, 1);
        add(5, "", "GC", std::string("#: ") + kLineVoidCardB, 25.0, 1);
        add(0, "SOAP", "7", "Soap", 2.0, 0);
        add(5, "", "MOD", "No scent", 0.0, 0);
    }
    void add(int type, const std::string& code, const std::string& tag, const std::string& desc,
             double amount, int done) {
        shared::TransactionBuffer& sale = *context.Transaction;
        const int index = sale.line_count();
        // The line is filled in just past the current end and counts as part of the sale only when
        // the line count is raised below.
        auto line = sale.line(index);
        line.set_integer("type", type);
        line.set_text("code", code);
        line.set_text("dept", tag);
        line.set_text("desc", desc);
        line.set_real("amount", amount);
        // On a tagged card line "stock" serves as the flag that the host has carried out the
        // operation: 1 means there is something to take back.
        line.set_integer("stock", done);
        sale.set_line_count(index + 1);
    }
    // Must follow the last add, because the last shown line is taken from the line count at this
    // moment. Rows are the same numbers as the sale's lines here.
    void select(int row) {
        context.ReceiptGrid.hasGrid = true;
        context.ReceiptGrid.lastShownLine = context.Transaction->line_count() - 1;
        context.ReceiptGrid.currentRow = row;
    }
    int flag(int index) const {
        return static_cast<int>(std::as_const(*context.Transaction).line(index).integer("stock"));
    }

    lineVoid_FakeHost fake;
};

struct lineVoid_SelectionCase {
    const char* name;
    // A negative row means that select is not called, so the grid stays as the fixture left it.
    int row;
    std::vector<int> lines;
    bool selected;
};
void PrintTo(const lineVoid_SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class LineVoidSelectionTest : public LineVoidTest,
                              public ::testing::WithParamInterface<lineVoid_SelectionCase> {};

TEST_P(LineVoidSelectionTest, TheSelectionsGiftCardLines) {
    const lineVoid_SelectionCase& c = GetParam();
    if (c.row >= 0) select(c.row);
    EXPECT_EQ(reg::SelectedGiftCardLines(context), c.lines);
    EXPECT_EQ(reg::IsGiftCardLineSelected(context), c.selected);
}

// An item line gathers the card lines below it up to the next item, so row 1 gives 2 and 3 and
// stops before the soap on 4. Row 5 is a text line like the cards but tagged MOD, which shows that
// the tag decides and not the type.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineVoidSelectionTest,
    ::testing::Values(lineVoid_SelectionCase{"TheCardsItemLineHoldsItsCards", 1, {2, 3}, true},
                      lineVoid_SelectionCase{"ACardLineHoldsItself", 3, {3}, true},
                      lineVoid_SelectionCase{"ARewardLineHoldsItself", 0, {0}, true},
                      lineVoid_SelectionCase{"AnotherItemHoldsNone", 4, {}, false},
                      lineVoid_SelectionCase{"AnotherTextLineHoldsNone", 5, {}, false},
                      lineVoid_SelectionCase{"NothingSelected", -1, {}, false}),
    [](const ::testing::TestParamInfo<lineVoid_SelectionCase>& info) {
        // The name becomes part of the test's name, so it may hold only letters, digits and
        // underscores and must differ from the others.
        return std::string(info.param.name);
    });

TEST_F(LineVoidTest, TheSelectedCardsLoadIsCancelledAloneWithItsReference) {
    auto purchases = reg::MakeGivexPurchaseQuery(context);
    purchases->Insert(kLineVoidPosnum, kLineVoidCardA, "REF-A", "", 10.0);
    purchases->Insert(kLineVoidPosnum, kLineVoidCardB, "REF-B", "", 25.0);
    // The test's own query is closed before the void works on the same table.
    purchases->Close();
    select(2);

    EXPECT_TRUE(reg::VoidGiftCardLine(context, &fake));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].card, kLineVoidCardA);
    EXPECT_EQ(fake.calls[0].reference, "REF-A");
    EXPECT_DOUBLE_EQ(fake.calls[0].amount, 10.0);
    EXPECT_EQ(flag(2), 0);
    EXPECT_EQ(flag(3), 1);
    EXPECT_EQ(flag(0), 1);
    // Select answers the number of rows found, so the cancelled card's reference is gone and the
    // other card's is still there for its own void.
    EXPECT_EQ(purchases->Select(kLineVoidPosnum, kLineVoidCardA), 0);
    EXPECT_EQ(purchases->Select(kLineVoidPosnum, kLineVoidCardB), 1);
}

TEST_F(LineVoidTest, ACancellationTheHostRefusesLeavesTheCardForTheVoidOfTheSale) {
    select(1);
    // Row 1 selects both cards. The first answer refuses card A, yet card B is still tried, so one
    // refusal does not end the walk, though it makes the whole void answer false.
    fake.answers = {0, 1};
    EXPECT_FALSE(reg::VoidGiftCardLine(context, &fake));
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(flag(2), 1);
    EXPECT_EQ(flag(3), 0);
    // The void of the sale takes back what is left: the refused card and the reward line.
    fake.calls.clear();
    EXPECT_TRUE(reg::CancelGiftCardPurchases(context, &fake));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].card, kLineVoidCardB);
    EXPECT_EQ(fake.calls[1].card, kLineVoidCardA);
}

TEST_F(LineVoidTest, ALoadedCardIsBlockedOnlyWhileTheHostLibraryIsUnavailable) {
    select(2);
    EXPECT_FALSE(reg::GiftCardLineVoidBlocked(context));
    // The status is set by hand to stand for a library that did not load.
    context.GiftHost.Status = reg::GiftHostStatus::Unavailable;
    EXPECT_TRUE(reg::GiftCardLineVoidBlocked(context));
    context.Transaction->line(2).set_integer("stock", 0); // never loaded: nothing to take back
    EXPECT_FALSE(reg::GiftCardLineVoidBlocked(context));
    // The host is still unavailable at this point; the soap line is free because the selection
    // holds no gift card.
    select(4);
    EXPECT_FALSE(reg::GiftCardLineVoidBlocked(context));
}

} // namespace
