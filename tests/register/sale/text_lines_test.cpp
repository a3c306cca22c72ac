// Text-only lines of the sale: plain, tagged, memo, cash-count and coded lines.
#include "line_edit_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/sale/text_lines.h"

namespace {

// Adds to the line-edit fixture a way to compare a whole transaction at once, so that an extra,
// missing or misplaced line fails the test as well as a wrong field.
class textlines_Test : public edit_Test {
protected:
    // (kind, dept, desc, code, qty, amount) of each line, as one text per line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (int i = 0; i < count(); ++i) {
            const shared::ConstSaleFields l = at(i);
            // std::to_string gives a double six decimals, which is why a zero quantity or amount
            // reads 0.000000 in the expected texts.
            out.push_back(std::to_string(l.integer("type")) + "|" + l.text("dept") + "|" + l.text("desc") +
                          "|" + l.text("code") + "|" + std::to_string(l.real("qty")) + "|" +
                          std::to_string(l.real("amount")));
        }
        return out;
    }
};

// All the builders append lines of type 5 and differ in the tag they leave in dept: none, the
// caller's own, or MMO for a memo. The same two texts go through both list builders, so only the
// tag sets those lines apart.
TEST_F(textlines_Test, BuildersAddTextLinesWithTheirTagsInOrder) {
    reg::AddTextLineOf(context, "PLAIN");
    reg::AddTaggedTextLine(context, "ORDER 12", "SRD");
    reg::AddMemoLine(context, "CALL BACK");
    const std::vector<std::string> texts{"ONE", "TWO"};
    EXPECT_EQ(reg::AddTextLines(context, &texts), 0);
    EXPECT_EQ(reg::AddMemoLines(context, texts), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "5||PLAIN||0.000000|0.000000",
                           "5|SRD|ORDER 12||0.000000|0.000000",
                           "5|MMO|CALL BACK||0.000000|0.000000",
                           "5||ONE||0.000000|0.000000",
                           "5||TWO||0.000000|0.000000",
                           "5|MMO|ONE||0.000000|0.000000",
                           "5|MMO|TWO||0.000000|0.000000",
                       }));
}

TEST_F(textlines_Test, ThePrescriptionNumberLineIsTaggedRx) {
    reg::AddPrescriptionNumberLine(context, "123456");
    EXPECT_EQ(lines(), (std::vector<std::string>{"5|Rx|Rx: 123456||0.000000|0.000000"}));
}

// A null list is accepted and returns 0, the same result as a list that was added, so the return
// value does not tell whether lines were written.
TEST_F(textlines_Test, ListBuildersWithoutAListAddNothing) {
    EXPECT_EQ(reg::AddTextLines(context, nullptr), 0);
    EXPECT_EQ(reg::AddMemoLines(context, nullptr), 0);
    EXPECT_EQ(count(), 0);
}

// An empty list still gives both blank lines.
TEST_F(textlines_Test, CashCountLinesStandBetweenTwoEmptyLines) {
    reg::AddCashCountLines(context);
    EXPECT_EQ(lines(), (std::vector<std::string>{"5||||0.000000|0.000000", "5||||0.000000|0.000000"}));

    // Drops the two lines of the first part, so the count below is two texts plus two blanks, not
    // six.
    context.Transaction->new_transaction();
    context.Sale.cashCountList = {"2 x 20.00 = 40.00", "1 x 5.00 = 5.00"};
    reg::AddCashCountLines(context);
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(at(0).text("desc"), "");
    EXPECT_EQ(at(1).text("desc"), "2 x 20.00 = 40.00");
    EXPECT_EQ(at(2).text("desc"), "1 x 5.00 = 5.00");
    EXPECT_EQ(at(3).text("desc"), "");
}

TEST_F(textlines_Test, CodedTextLineKeepsThirtyCharactersAndCarriesTheCode) {
    // Digits, A to J and a to j fill exactly the first thirty places, so the kept text ends at the
    // small j and the cut falls before the K.
    const std::string forty = "0123456789ABCDEFGHIJabcdefghijKLMNOPQRST";
    reg::AddCodedTextLine(context, "H0H0H0", forty, "PC");
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(at(0).integer("type"), 5);
    EXPECT_EQ(at(0).text("desc"), forty.substr(0, 30));
    EXPECT_EQ(at(0).text("code"), "H0H0H0");
    EXPECT_EQ(at(0).text("dept"), "PC");
    EXPECT_EQ(at(0).real("qty"), 0.0);
    EXPECT_EQ(at(0).real("amount"), 0.0);
    // Nothing is written past a field: the tag keeps three characters, the code sixteen, and the
    // fields after them stay clear.
    reg::AddCodedTextLine(context, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "SHORT", "TOOLONG");
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).text("code"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(at(1).text("desc"), "SHORT");
    EXPECT_EQ(at(1).text("dept"), "TOO");
    // The type is checked again after the overlong values, since an overrun could have changed a
    // neighbouring field of the line.
    EXPECT_EQ(at(1).integer("type"), 5);
}

} // namespace
