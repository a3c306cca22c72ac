/*
 * Builds sales in memory and checks the smart copy at two points: the tab-separated rows that
 * BuildSmartCopyRows() makes and SortAndMergeSmartCopyRows() then orders and merges in place, and
 * the text that print_smart_copy() sends to a printer slot. Row checks go through row_summary(),
 * print checks through smart_lines() and the expected lines from item_line() and heading(). The
 * fixture supplies the departments and items, and each test adds its own sale and switches. The
 * printing tests open slot 2 before they print and then read p2.prn.
 */
#include "register/print/smart_copy.h"

#include "detail_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;
using Lines = std::vector<std::string>;

// The printed slot file cut at its CR/LF codes.
Lines smart_lines(const std::string& file) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end = file.find("<8>"); end != std::string::npos; end = file.find("<8>", start)) {
        lines.push_back(file.substr(start, end - start));
        start = end + 3;
    }
    // Text after the last code is kept, but a file that ends in <8> gives no empty last line. Two
    // codes in a row do give an empty line.
    if (start < file.size()) lines.push_back(file.substr(start));
    return lines;
}

// Index, type, quantity and amount of each row.
Lines row_summary(const Lines& rows) {
    Lines out;
    for (const std::string& row : rows) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab = row.find('\t'); tab != std::string::npos; tab = row.find('\t', start)) {
            f.push_back(row.substr(start, tab - start));
            start = tab + 1;
        }
        f.push_back(row.substr(start));
        // Counted from 0, field 2 is the item code, padded in the row and trimmed here. A row with
        // fewer than seven fields makes at() throw, so the test fails instead of reading past the
        // end.
        out.push_back(platform::trim(f.at(2)) + " " + f.at(3) + " " + f.at(4) + " " + f.at(5) + " " +
                      f.at(6));
    }
    return out;
}

class smart_Test : public detail_Test {
protected:
    smart_Test() {
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        terminal(TermTagField::double_width_line_width, 20);
        // The third value marks department 3 as accumulating. APPLE is in department 2 and BANANA
        // in department 1, so a sale that starts with APPLE shows whether the rows are ordered by
        // department.
        departments({{1, "PRODUCE"}, {2, "DAIRY"}, {3, "BAKERY", true}, {9, "DEPOSITS"}});
        items({{.code = "APPLE", .desc = "APPLE", .price = 0.5, .dept = 2},
               {.code = "BREAD", .desc = "BREAD", .price = 2.0, .dept = 3},
               {.code = "BANANA", .desc = "BANANA", .price = 0.25, .dept = 1},
               {.code = "BOTTLE", .desc = "BOTTLE DEPOSIT", .price = 0.1, .dept = 9}});
    }
    std::string item_line(const char* code, const char* price, const char* qty, const char* amount) {
        // The code and its price share the 20 columns set as the double-width line width: for
        // BREAD the code takes 5 and the price is right-aligned in the other 15. Quantity, amount
        // and two blank fields bring the line to 40 columns.
        const int w = static_cast<int>(std::string(code).size());
        return printf_text("%-*.*s%*.*s %7.7s %8.8s%1.1s%2.2s", w, w, code, 20 - w, 20 - w, price, qty,
                           amount, "", "");
    }
    static std::string heading(const char* name) { return printf_text("<2><5>%-20.20s<6>", name); }
};

// All three APPLE scans merge into quantity 3 and amount 1.50 although the comment and BANANA lie
// between them, and the merged row keeps index 000 of the first scan. The type 5 comment has no
// code of its own and takes APPLE from the line before it; its quantity and amount are blank,
// hence the two spaces that end its summary.
TEST_F(smart_Test, RepeatedScansMergeAndACommentStaysUnderItsItem) {
    sale({{.code = "APPLE", .desc = "APPLE", .price = 0.5, .qty = 1, .amount = 0.5},
          {.code = "APPLE", .desc = "APPLE", .price = 0.5, .qty = 1, .amount = 0.5},
          {.desc = "no bruises", .type = 5},
          {.code = "BANANA", .desc = "BANANA", .price = 0.25, .qty = 2, .amount = 0.5},
          {.code = "APPLE", .desc = "APPLE", .price = 0.5, .qty = 1, .amount = 0.5}});
    Lines rows = reg::BuildSmartCopyRows(context);
    reg::SortAndMergeSmartCopyRows(rows);
    EXPECT_EQ(row_summary(rows),
              (Lines{"BANANA 003 000 2.000 0.500", "APPLE 000 000 3.000 1.500", "APPLE 002 005  "}));

    open_slot(2);
    reg::print_smart_copy(context, false);
    EXPECT_EQ(smart_lines(slot_file("p2.prn")),
              (Lines{heading(""), heading("PRODUCE"), item_line("BANANA", "0.25", "2", "0.50"), heading(""),
                     heading("DAIRY"), item_line("APPLE", "0.50", "3", "1.50"),
                     printf_text(" %-37.37s", "no bruises")}));
    // The sale itself is left as it was.
    EXPECT_EQ(context.Transaction->line_count(), 5);
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("qty"), 1.0);
}

// Rows of the accumulating department carry # and the line index behind the code, BREAD#000 and
// BREAD#002, so equal scans have different keys and stay apart; the printed line shows plain
// BREAD. BOTTLE sorts last by department 9.
TEST_F(smart_Test, AccumulatingDepartmentPrintsEveryScanAndDepositDepartmentHasNoHeading) {
    store_text(StoreTagField::bottle_deposit_dept, "9");
    sale({{.code = "BREAD", .desc = "BREAD", .price = 2, .qty = 1, .amount = 2},
          {.code = "BOTTLE", .desc = "BOTTLE DEPOSIT", .price = 0.1, .qty = 1, .amount = 0.1},
          {.code = "BREAD", .desc = "BREAD", .price = 2, .qty = 1, .amount = 2}});
    Lines rows = reg::BuildSmartCopyRows(context);
    reg::SortAndMergeSmartCopyRows(rows);
    EXPECT_EQ(row_summary(rows), (Lines{"BREAD#000 000 000 1.000 2.000", "BREAD#002 002 000 1.000 2.000",
                                        "BOTTLE 001 000 1.000 0.100"}));
    open_slot(2);
    reg::print_smart_copy(context, false);
    EXPECT_EQ(smart_lines(slot_file("p2.prn")),
              (Lines{heading(""), heading("BAKERY"), item_line("BREAD", "2.00", "1", "2.00"),
                     item_line("BREAD", "2.00", "1", "2.00"), item_line("BOTTLE", "0.10", "1", "0.10")}));
}

// The checks share one slot file, so those that expect it empty come before the one that prints.
// Receipt-off is cleared again so that the second empty result is due to the automatic copy alone.
TEST_F(smart_Test, NothingPrintsWithTheReceiptOffOrOnAnAutomaticCopyWithoutDetails) {
    sale({{.code = "APPLE", .desc = "APPLE", .price = 0.5, .qty = 1, .amount = 0.5}});
    open_slot(2);
    context.Sale.receiptOff = true;
    reg::print_smart_copy(context, false);
    EXPECT_EQ(slot_file("p2.prn"), "");
    context.Sale.receiptOff = false;
    detailHost->automaticCopy = true;
    reg::print_smart_copy(context, true);
    EXPECT_EQ(slot_file("p2.prn"), "");
    terminal(TermTagField::auto_copies_details, 1);
    reg::print_smart_copy(context, true);
    EXPECT_NE(slot_file("p2.prn").find("APPLE"), std::string::npos);
}

// Plain byte order would put B2 before a3 and b1, because capitals come first. The codes aren't in
// the item file, so department 4 comes from the line's tag.
TEST_F(smart_Test, RowsSortWithoutRegardToCaseAndItemsNotFoundUseTheirLine) {
    sale({{.code = "b1", .desc = "x", .qty = 1, .amount = 1, .tag = "4"},
          {.code = "B2", .desc = "y", .qty = 1, .amount = 2, .tag = "4"},
          {.code = "a3", .desc = "z", .qty = 1, .amount = 3, .tag = "4"},
          {.code = "", .desc = "open dept", .qty = 1, .amount = 4, .tag = "4"}});
    Lines rows = reg::BuildSmartCopyRows(context);
    reg::SortAndMergeSmartCopyRows(rows);
    // Item codes are right-aligned in 16 columns: the code-less line sorts first.
    EXPECT_EQ(row_summary(rows), (Lines{" 003 000 1.000 4.000", "a3 002 000 1.000 3.000",
                                        "b1 000 000 1.000 1.000", "B2 001 000 1.000 2.000"}));
    // Four columns of department, a tab, six blank columns and a tab make up the 12 characters.
    EXPECT_EQ(rows.at(1).substr(0, 12), "   4\t      \t");
}

// The sale price runs from a day before the fixture's start to a day after it. The line's amount
// of 4.00 plus its discount of 2.00 gives 6.00, which is also 2 pieces at the regular 3.00.
TEST_F(smart_Test, OnSaleItemShowsItsRegularAmountWhenTheDiscountIsPrintedApart) {
    terminal(TermTagField::on_sale_discount, 1);
    fx.add_row(fx.own, "plu.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("PROMO");
        t.FieldByName("price").SetAsFloat(3.0);
        t.FieldByName("sale_price").SetAsFloat(2.0);
        t.FieldByName("sale_sdate").SetAsDateTime(testsupport::register_fixture_start() - 1);
        t.FieldByName("sale_edate").SetAsDateTime(testsupport::register_fixture_start() + 1);
        t.FieldByName("dept").SetAsInteger(1);
    });
    sale({{.code = "PROMO",
           .desc = "PROMO",
           .price = 2,
           .qty = 2,
           .amount = 4,
           .discKind = 9,
           .discount = 2}});
    EXPECT_EQ(row_summary(reg::BuildSmartCopyRows(context)), (Lines{"PROMO 000 000 2.000 6.000"}));
}

} // namespace
