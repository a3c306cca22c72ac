#include "detail_fixture.h"

#include <cstring>
#include <ostream>

#include "register/core/discount_label.h"
#include "register/core/option_readers.h"
#include "register/print/printer_detail.h"
#include "shared/settings/termtag_layout.h"

namespace {

using Kind = reg::DetailSink::Kind;
using shared::StoreTagField;
using shared::TermTagField;
using Lines = std::vector<std::string>;

TEST_F(detail_Test, FormatZeroPutsCodePriceQuantityAmountAndTaxIntoFortyColumns) {
    tax1_on_code_1();
    sale({{.code = "123456", .desc = "WIDGET", .price = 1.99, .qty = 3, .amount = 5.97, .input = 0}});
    const Lines lines = on_paper(0);
    ASSERT_EQ(lines, (Lines{"123456          1.99       3     5.97  1"}));
    EXPECT_EQ(lines[0].size(), 40u);
    EXPECT_EQ(last_result, 1);
}

TEST_F(detail_Test, FormatFourSplitsALongDescriptionFromItsColumns) {
    terminal(TermTagField::receipt_format, 4);
    sale({{.code = "9", .desc = "SIXTEEN CHARS AB", .price = 12.99, .qty = 1, .amount = 12.99, .input = 0},
          {.code = "8", .desc = "SHORT", .price = 12.99, .qty = 1, .amount = 12.99, .input = 0}});
    EXPECT_EQ(on_paper(0), (Lines{"SIXTEEN CHARS AB", "               12.99       1    12.99   "}));
    EXPECT_EQ(on_paper(1), (Lines{"SHORT          12.99       1    12.99   "}));
}

TEST_F(detail_Test, FormatTwoPrintsTheDescriptionWithAmountThenTheQuantityLine) {
    terminal(TermTagField::receipt_format, 2);
    tax1_on_code_1();
    sale({{.code = "1", .desc = "APPLES", .price = 1.99, .qty = 3, .amount = 5.97, .input = 0},
          {.code = "2", .desc = "PEAR", .price = 0.5, .qty = 1, .amount = 0.5, .input = 0}});
    EXPECT_EQ(on_paper(0),
              (Lines{printf_text("%-28.28s %8.8s%1.1s%2.2s", "APPLES", "5.97", "", "1"), "  3 @ 1.99"}));
    // A single unit has no quantity line.
    EXPECT_EQ(on_paper(1), (Lines{printf_text("%-28.28s %8.8s%1.1s%2.2s", "PEAR", "0.50", "", "1")}));
}

TEST_F(detail_Test, FormatTwoManualWeightKeepsLabelDescriptionAndQuantity) {
    terminal(TermTagField::receipt_format, 2);
    sale({{.code = "1",
           .desc = "CHEESE",
           .price = 8.0,
           .qty = 1.5,
           .amount = 12.0,
           .input = 0,
           .measure = 17}});
    EXPECT_EQ(on_paper(0),
              (Lines{"Manual Weight", printf_text("%-28.28s %8.8s%1.1s%2.2s", "CHEESE", "12.00", "", ""),
                     "  1.50 kg @ 8.00/kg"}));
}

TEST_F(detail_Test, SubtotalDiscountPercentDropsWholeDecimals) {
    sale({{.desc = "", .amount = -5.0, .type = 4, .discKind = 4, .discount = 10},
          {.desc = "", .amount = -6.25, .type = 4, .discKind = 4, .discount = 12.5},
          {.desc = "", .amount = -3.0, .type = 4, .discKind = 5, .discount = 3}});
    EXPECT_EQ(on_paper(0), (Lines{printf_text(" %-27.27s %8.2f", "** Subtotal Discount 10%", -5.0)}));
    EXPECT_EQ(on_paper(1), (Lines{printf_text(" %-27.27s %8.2f", "** Subtotal Discount 12.500%", -6.25)}));
    // The preset discount key that started the discount names its own label.
    context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
    std::memcpy(context.LanguageTexts.bytes().data() + reg::kPresetDiscountTextFirst, "Staff", 6);
    context.DiscountPresetIndex = 1;
    EXPECT_EQ(on_paper(2), (Lines{printf_text(" %-27.27s %8.2f", "** Staff", -3.0)}));
}

TEST_F(detail_Test, LineDiscountShowsNegativeOnASaleAndPositiveOnAReturn) {
    sale({{.code = "1",
           .desc = "A",
           .price = 10,
           .qty = 1,
           .amount = 8,
           .input = 0,
           .discKind = 2,
           .discount = 2},
          {.code = "1",
           .desc = "A",
           .price = 10,
           .qty = -1,
           .amount = -8,
           .input = 0,
           .discKind = 2,
           .discount = 2},
          {.code = "1",
           .desc = "A",
           .price = 10,
           .qty = 1,
           .amount = 9,
           .input = 0,
           .discKind = 1,
           .discount = 10}});
    const Lines sold = on_paper(0);
    ASSERT_EQ(sold.size(), 2u);
    // The item shows the regular amount; the discount line takes it back.
    EXPECT_EQ(sold[0],
              printf_text("%-1.1s%19.19s %7.7s %8.8s%1.1s%2.2s", "1", "10.00", "1", "10.00", "", ""));
    EXPECT_EQ(sold[1], printf_text(" * %-25.25s %8.8s", "Line Discount", "-2.00"));
    EXPECT_EQ(on_paper(1).at(1), printf_text(" * %-25.25s %8.8s", "Line Discount", "2.00"));
    EXPECT_EQ(on_paper(2).at(1), printf_text(" %-27.27s %8.2f", "* Line Discount 10.000%", -1.0));
}

// ---- Which lines show where ----

struct detail_WhereCase {
    const char* name;
    detail_Line line;
    bool receiptOff;
    bool onPaper;
    bool onJournal;
    bool onList;
    bool onRemote;
};

void PrintTo(const detail_WhereCase& c, std::ostream* os) {
    *os << c.name;
}

class detail_WhereTest : public detail_Test, public ::testing::WithParamInterface<detail_WhereCase> {};

TEST_P(detail_WhereTest, LineShowsOnlyWhereItsRulesAllow) {
    const detail_WhereCase& c = GetParam();
    fx.set_store_text(StoreTagField::tips_product_code, "TIP");
    context.LoadSettingsRecords();
    context.Sale.receiptOff = c.receiptOff;
    sale({c.line});
    EXPECT_EQ(!on_paper(0).empty(), c.onPaper);
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(!on_journal(0).empty(), c.onJournal);
    EXPECT_EQ(!on_list(0).empty(), c.onList);
    EXPECT_EQ(!format(0, Kind::Printer, context.PrinterSlotRemote).empty(), c.onRemote);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, detail_WhereTest,
    ::testing::Values(
        detail_WhereCase{"Item",
                         {.code = "1", .desc = "A", .price = 1, .amount = 1, .input = 0},
                         false,
                         true,
                         true,
                         true,
                         true},
        detail_WhereCase{"Tip",
                         {.code = "TIP", .desc = "Tip", .price = 1, .amount = 1, .input = 0},
                         false,
                         false,
                         true,
                         true,
                         false},
        detail_WhereCase{
            "TextCP", {.desc = "card text", .type = 5, .tag = "CP"}, false, false, true, true, false},
        detail_WhereCase{
            "TextCX", {.desc = "hidden", .type = 5, .tag = "CX"}, false, false, false, false, false},
        detail_WhereCase{
            "TextPIF", {.desc = "paid in full", .type = 5, .tag = "PIF"}, false, true, true, true, true},
        detail_WhereCase{"TextT", {.desc = "points", .type = 5, .tag = "T"}, false, false, true, true, false},
        detail_WhereCase{"ReceiptOffItem",
                         {.code = "1", .desc = "A", .price = 1, .amount = 1, .input = 0},
                         true,
                         false,
                         true,
                         true,
                         true}),
    [](const ::testing::TestParamInfo<detail_WhereCase>& info) { return std::string(info.param.name); });

// ---- Items from the item file ----

TEST_F(detail_Test, KitComponentsFollowTheItemWithOneEmptyLine) {
    store(StoreTagField::support_kit_handling, 1);
    items({{.code = "KIT", .desc = "GIFT BASKET", .price = 20, .kitPrint = true},
           {.code = "EMPTYKIT", .desc = "NO PARTS", .price = 5, .kitPrint = true},
           {.code = "JAM", .desc = "STRAWBERRY JAM", .price = 3}});
    kits({{"KIT", "JAM", 2}, {"KIT", "LOST", 1}, {"ANOTHER", "JAM", 1}});
    sale({{.code = "KIT", .desc = "GIFT BASKET", .price = 20, .qty = 2, .amount = 40},
          {.code = "EMPTYKIT", .desc = "NO PARTS", .price = 5, .qty = 1, .amount = 5}});
    const Lines kit = on_paper(0);
    ASSERT_EQ(kit.size(), 4u);
    EXPECT_EQ(kit[1], printf_text("%2s %6.0f %-30.30s", "", 4.0, "STRAWBERRY JAM"));
    EXPECT_EQ(kit[2], printf_text("%2s %6.0f %-16.16s", "", 2.0, "LOST"));
    EXPECT_EQ(kit[3], "");
    EXPECT_EQ(on_paper(1).size(), 1u);
    const std::string log = diagnostic_log();
    EXPECT_NE(log.find("plu_is_valid KIT"), std::string::npos);
    EXPECT_NE(log.find("print detail2 LP EMPTYKIT"), std::string::npos);
}

TEST_F(detail_Test, ShownDepositGetsItsOwnLineAndIncludedDepositLeavesThePrice) {
    terminal(TermTagField::show_bottle_deposit_details, 1);
    items({{.code = "COLA", .desc = "COLA", .price = 2.10, .deposit = 0.10, .taxCode = "2"},
           {.code = "BEER", .desc = "BEER", .price = 3.00, .deposit = 0.25, .taxCode = "1"}});
    fx.set_store_number(StoreTagField::prices_include_bottle_deposit2, 0);
    context.LoadSettingsRecords();
    // prices_include_bottle_deposit2 holds one flag per tax code; code 2 includes it.
    {
        const auto& f = shared::storetag_field(StoreTagField::prices_include_bottle_deposit2);
        const std::string stored = testsupport::read_whole_file(fx.own + "/storetag.dat");
        std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
        bytes.at(f.offset + 1) = 1;
        testsupport::write_binary_file(fx.own + "/storetag.dat", bytes);
        context.LoadSettingsRecords();
    }
    sale({{.code = "COLA", .desc = "COLA", .price = 2.10, .qty = 2, .amount = 4.20, .tax = "2"},
          {.code = "BEER", .desc = "BEER", .price = 3.00, .qty = 2, .amount = 6.00}});
    EXPECT_EQ(on_paper(0),
              (Lines{printf_text("%-4.4s%16.16s %7.7s %8.8s%1.1s%2.2s", "COLA", "2.00", "2", "4.00", "", ""),
                     printf_text(" %-27.27s %8.2f", "Deposit", 0.20)}));
    EXPECT_EQ(on_paper(1),
              (Lines{printf_text("%-4.4s%16.16s %7.7s %8.8s%1.1s%2.2s", "BEER", "3.00", "2", "6.00", "", ""),
                     printf_text(" %-27.27s %8.2f", "Deposit", 0.50)}));
    terminal(TermTagField::hide_deposit_details, 1);
    EXPECT_EQ(on_paper(1).size(), 1u);
}

TEST_F(detail_Test, DepositFoldedIntoThePriceWhenNotShown) {
    sale({{.code = "WATER",
           .desc = "WATER",
           .price = 1.00,
           .qty = 3,
           .amount = 3.00,
           .input = 0,
           .deposit = 0.10}});
    EXPECT_EQ(on_paper(0), (Lines{printf_text("%-5.5s%15.15s %7.7s %8.8s%1.1s%2.2s", "WATER", "1.10", "3",
                                              "3.30", "", "")}));
}

TEST_F(detail_Test, GiftReceiptOfOneLineSkipsTheOthersAndCodesPrices) {
    fx.set_store_text(StoreTagField::gift_receipt_encryption, "ABCDEFGHIJ");
    context.LoadSettingsRecords();
    sale({{.code = "1", .desc = "A", .price = 3, .qty = 1, .amount = 3, .input = 0},
          {.code = "2",
           .desc = "B",
           .price = 12.5,
           .qty = 1,
           .amount = 10.5,
           .input = 0,
           .discKind = 2,
           .discount = 2}});
    context.Sale.giftReceipt = true;
    context.Sale.giftReceiptLine = 2;
    EXPECT_TRUE(on_paper(0).empty());
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(on_paper(1),
              (Lines{printf_text("%-1.1s%19.19s %7.7s %8.8s%1.1s%2.2s", "2", "BC.FA", "1", "BC.FA", "", ""),
                     printf_text(" * %-25.25s", "Line Discount")}));
}

TEST_F(detail_Test, ScreenListUsesThePanelWidthsAndRestoresTheSlot) {
    fx.set_option("PANEL_RECEIPT", "LEFT_COLUMN_CHARACTER_WIDTH", "20");
    fx.set_option("PANEL_RECEIPT", "RIGHT_COLUMN_CHARACTER_WIDTH", "8");
    reg::ReadPanelReceiptOptions(context);
    terminal(TermTagField::receipt_format, 2);
    sale({{.code = "1", .desc = "APPLES", .price = 1.99, .qty = 3, .amount = 5.97, .input = 0},
          {.desc = "Previous Balance", .amount = 12.5, .type = 5, .tag = "pvb"}});
    context.CurrentPrinterSlot = 2;
    EXPECT_EQ(on_list(0), (Lines{printf_text("%-20.20s %8.8s", "APPLES", "5.97"), "  3 @ 1.99"}));
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    EXPECT_EQ(on_list(1), (Lines{printf_text("%-20.20s %8.2f", "Previous Balance", 12.5)}));
    EXPECT_NE(diagnostic_log().find("call print_detail_() a in TRACPTPtrObj::print_detail()"),
              std::string::npos);
}

TEST_F(detail_Test, ReentrantPrinterDetailLogsAndReturnsWhileTheOuterLineCompletes) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    open_slot(2);
    items({{.code = "A", .desc = "ALPHA", .price = 1}});
    sale({{.code = "A", .desc = "ALPHA", .price = 1, .qty = 1, .amount = 1},
          {.code = "B", .desc = "BETA", .price = 2, .qty = 1, .amount = 2, .input = 0}});
    int nested = -1;
    detailHost->during_lookup = [&] {
        detailHost->during_lookup = nullptr;
        nested = reg::printer_detail(context, 1);
    };
    EXPECT_EQ(reg::printer_detail(context, 0), 1);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(slot_file("p2.prn"),
              printf_text("%-1.1s%19.19s %7.7s %8.8s%1.1s%2.2s", "A", "1.00", "1", "1.00", "", "") + "<8>");
    const std::string log = diagnostic_log();
    EXPECT_NE(log.find("print_detail_ busy 1"), std::string::npos);
    EXPECT_NE(log.find("call print_detail_() b in TForm1::printer_detail()"), std::string::npos);
    // Once the outer line is done the next call prints again.
    EXPECT_EQ(reg::printer_detail(context, 1), 1);
}

TEST_F(detail_Test, PrinterDetailOverridesQuantityAndAmountColumns) {
    sale({{.code = "1", .desc = "A", .price = 2, .qty = 1, .amount = 2, .input = 0}});
    EXPECT_EQ(format(0, Kind::Printer, 2, false, "3", "    6.00        0.00"),
              (Lines{printf_text("%-1.1s%19.19s %7.7s %8.8s%1.1s%2.2s", "1", "2.00", "3", "6.00", "", "")}));
}

} // namespace

namespace {

TEST_F(detail_Test, FormatsOneAndThreeAddTheDescriptionAroundTheCodeLine) {
    items({{.code = "SODA", .desc = "COLA", .price = 1.25, .size = "355ML"}});
    sale({{.code = "SODA", .desc = "COLA", .price = 1.25, .qty = 1, .amount = 1.25},
          {.code = "SODA", .desc = "COLA", .price = 1.25, .qty = 1, .amount = 1.25, .input = 0}});
    const std::string code_line = printf_text("%-4.4s%16.16s %7.7s %8.8s%1.1s%2.2s", "SODA", "1.25", "1", "1.25", "", "");
    terminal(TermTagField::receipt_format, 1);
    // A loaded item's description carries its size; the column is si_desc_len wide (0: 35).
    EXPECT_EQ(on_paper(0),
              (Lines{code_line, printf_text("%-35.35s", printf_text("%-30.30s%-10.10s", "COLA", "355ML").c_str())}));
    EXPECT_EQ(on_paper(1), (Lines{code_line, printf_text("%-35.35s", "COLA")}));
    terminal(TermTagField::receipt_format, 3);
    terminal(TermTagField::si_desc_len, 12);
    EXPECT_EQ(on_paper(1), (Lines{printf_text("%-12.12s", "COLA"), code_line}));
}

TEST_F(detail_Test, SplitPriceAndFrequentShopperColumns) {
    terminal(TermTagField::frequent_shopper_flag, 1);
    sale({{.code = "GUM", .desc = "GUM", .price = 3.0, .qty = 1, .amount = 1.5, .input = 0, .split = 2},
          {.code = "BEEF",
           .desc = "BEEF",
           .price = 4.0,
           .qty = 1.5,
           .amount = 5.25,
           .input = 0,
           .discKind = 6,
           .discount = 0.75,
           .measure = 1}});
    EXPECT_EQ(on_paper(0),
              (Lines{printf_text("%-3.3s%17.17s %7.7s %8.8s%1.1s%2.2s", "GUM", "2 for 3.00", "1", "1.50", "", "")}));
    EXPECT_EQ(on_paper(1),
              (Lines{printf_text("%-4.4s%16.16s %7.7s %8.8s%1.1s%2.2s", "BEEF", "4.00/kg", "1.50kg", "6.00", "*", ""),
                     printf_text(" * %-25.25s %8.8s", "Frequent Shopper Discount @ $0.50/kg", "-0.75")}));
    // Without the split text the unit price is the amount over the quantity.
    terminal(TermTagField::suppress_split_price_on_receipt, 1);
    EXPECT_EQ(on_paper(0),
              (Lines{printf_text("%-3.3s%17.17s %7.7s %8.8s%1.1s%2.2s", "GUM", "1.50", "1", "1.50", "", "")}));
}

TEST_F(detail_Test, ExtraBlankLinesFollowLinesWithoutASecondDescription) {
    fx.set_option("RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "2");
    reg::ReadExtraLinefeeds(context);
    items({{.code = "A", .desc = "ALPHA", .price = 1, .desc2 = "made here"}, {.code = "B", .desc = "BETA", .price = 1}});
    sale({{.code = "A", .desc = "ALPHA", .price = 1, .qty = 1, .amount = 1},
          {.code = "B", .desc = "BETA", .price = 1, .qty = 1, .amount = 1},
          {.desc = "thank you", .type = 5},
          {.desc = "Coupon", .amount = -1, .type = 6}});
    EXPECT_EQ(on_paper(0).size(), 1u);
    EXPECT_EQ(on_paper(1), (Lines{printf_text("%-1.1s%19.19s %7.7s %8.8s%1.1s%2.2s", "B", "1.00", "1", "1.00", "", ""),
                                  " ", " "}));
    EXPECT_EQ(on_paper(2), (Lines{printf_text(" %-37.37s", "thank you"), " ", " "}));
    EXPECT_EQ(on_paper(3), (Lines{printf_text(" %-27.27s %8.2f", "Coupon", -1.0)}));
}

TEST_F(detail_Test, ScreenCopyTextLineAlsoGoesToTheSecondPanel) {
    fx.set_option("PANEL_RECEIPT", "LEFT_COLUMN_CHARACTER_WIDTH", "20");
    fx.set_option("PANEL_RECEIPT", "RIGHT_COLUMN_CHARACTER_WIDTH", "8");
    fx.set_option("PANEL_RECEIPT_2", "LEFT_COLUMN_CHARACTER_WIDTH", "10");
    fx.set_option("PANEL_RECEIPT_2", "RIGHT_COLUMN_CHARACTER_WIDTH", "6");
    reg::ReadPanelReceiptOptions(context);
    sale({{.desc = "Previous Balance", .amount = 12.5, .type = 5, .tag = "pvb"}});
    std::FILE* screen = std::tmpfile();
    context.ScreenStream = screen;
    context.CurrentPrinterStream = screen;
    context.CurrentPrinterSlot = 1;
    Lines out;
    reg::print_detail_(
        context, 0, std::nullopt, {Kind::Printer, [&out](std::string_view text) { out.emplace_back(text); }},
        std::nullopt);
    std::fclose(screen);
    context.ScreenStream = nullptr;
    context.CurrentPrinterStream = nullptr;
    EXPECT_EQ(out, (Lines{printf_text("%-20.20s %8.2f", "Previous Balance", 12.5)}));
    EXPECT_EQ(detailHost->secondPanel, (Lines{"Previous B  12.50"}));
    // On the receipt list (not the screen copy) the second panel gets nothing.
    on_list(0);
    EXPECT_EQ(detailHost->secondPanel.size(), 1u);
}

} // namespace
