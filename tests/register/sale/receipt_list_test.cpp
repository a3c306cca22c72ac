// The receipt list's rows, markers, navigation and picture caches (without a grid), and the
// item panel's cells.
#include "line_edit_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/line_tags.h"
#include "register/core/sale_lookups.h"
#include "register/sale/item_panel.h"
#include "register/sale/receipt_list.h"
#include "temp_dir.h"

namespace {

using shared::TermTagField;

// Builds small sales and checks how reg::TRCPTPtrObj turns them into rows, moves its cursor and
// feeds the item panel and customer display. The fixture opens the item and department files in
// the context and creates the list without a grid, so the tests read heights, texts and rows
// directly. A test stores its lines first and then calls RefreshData, which works out the row
// heights, the selectable range and the picture caches used by the later steps. The list, the
// panel and the register's own functions share their state through the context. Settings that are
// loaded have to be in place before the call that reads them.
void rcpt_discounted(const shared::SaleFields& f) {
    f.set_real("discount", 10.0);
    f.set_integer("disctype", 1);
}

class rcpt_Test : public edit_Test {
protected:
    void SetUp() override {
        edit_Test::SetUp();
        reg::ReceiptListFiles& files = context.ReceiptList;
        // The handles and buffers are put into the context before the list is created from it
        // below.
        files.itemHandle = fx.layer.bp_open("PLU");
        ASSERT_GE(files.itemHandle, 0);
        files.itemBuffer = fx.layer.bp_alloc_record(files.itemHandle);
        // Selects the code order, so that look-ups in this file go by item code.
        fx.layer.bp_select_tag(files.itemHandle, "CODE");
        files.deptHandle = fx.layer.bp_open("DEPT");
        ASSERT_GE(files.deptHandle, 0);
        files.deptBuffer = fx.layer.bp_alloc_record(files.deptHandle);
        fx.layer.bp_select_tag(files.deptHandle, "CODE");
        files.imagesFolder = fx.root + "/IMAGES/";
        list = std::make_unique<reg::TRCPTPtrObj>(context, nullptr);
        // Gives the unit for the heights expected below: a row of three printed lines is 36 pixels
        // high.
        list->SetDefaultRowHeight(12);
    }
    void TearDown() override {
        // The list goes before the files it works with are closed.
        list.reset();
        for (int handle : {context.ReceiptList.itemHandle, context.ReceiptList.deptHandle})
            if (handle >= 0) fx.layer.bp_close(handle);
    }
    std::vector<int> heights() const {
        std::vector<int> out;
        for (int r = 0; r < list->RowCount(); ++r)
            out.push_back(list->RowHeight(r));
        return out;
    }
    // A line printing one receipt line, and one printing three (a code too long for the
    // columns, then the columns, then the discount).
    int one_line_item() { return store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0}); }
    int three_line_item() {
        return store({0, "LONGITEMCODE1234", 2.0, 5.0, "10", "ITEM", 9.0}, rcpt_discounted);
    }

    std::unique_ptr<reg::TRCPTPtrObj> list;
};

// ---------------------------------------------------------------------------------------------
// Rows

TEST_F(rcpt_Test, RowHeightsFollowThePrintedLinesAndTheCountStopsAfterTheLastShownRow) {
    store_text("X", "");             // a header line without text: not shown
    one_line_item();                 // 1 printed line: at least 32
    three_line_item();               // 3 lines of 12
    store_text("MOD", "NO ONIONS");  // a text line: one default row
    store_text("CC", "CARD RECORD"); // prints nothing: 1 pixel, still shown (it has a text)
    store_text("X", "");             // not shown: cut off

    // Six lines give five rows: only the unshown line at the end is cut off. The unshown line at
    // the top keeps its row, so row numbers and line numbers stay equal.
    EXPECT_EQ(list->RefreshData(), 5);

    // The item with one printed line would need 12 pixels but is raised to 32, while three lines
    // already make 3 x 12 = 36.
    EXPECT_EQ(heights(), (std::vector<int>{12, 32, 36, 12, 1}));
    const reg::ReceiptGridState& grid = context.ReceiptGrid;
    EXPECT_EQ(grid.firstSelectableRow, 1);
    // The selectable range reaches row 4, the one-pixel text line, while the item range ends at
    // row 2, the last real item.
    EXPECT_EQ(grid.lastSelectableRow, 4);
    EXPECT_EQ(grid.firstItemRow, 1);
    EXPECT_EQ(grid.lastItemRow, 2);
    EXPECT_EQ(grid.lastShownLine, 4);
    EXPECT_EQ(grid.rowCount, 5);
    EXPECT_FALSE(list->IsSelectableRow(0));
    EXPECT_TRUE(list->IsSelectableRow(4));
    EXPECT_FALSE(list->IsSelectableRow(5));
}

TEST_F(rcpt_Test, SaleThatPrintsNothingKeepsItsRowsOnePixelHighAndEmptiesThePictureCaches) {
    // The picture number has 16 characters on file; the cache gives back the first 15.
    add_item("P1", 2.0, [](reg::RecordView& v) { v.set_text("PLU_NUM", "1234567890123456"); });
    store({0, "P1", 1.0, 2.0, "10", "ITEM", 2.0});
    one_line_item();
    list->RefreshData();
    // Two different items share department 10, so there are two item entries and one department
    // entry.
    ASSERT_EQ(list->ItemInfoCount(), 2u);
    ASSERT_EQ(list->DepartmentInfoCount(), 1u);
    ASSERT_NE(list->ItemInfo("P1"), nullptr);
    EXPECT_EQ(list->ItemInfo("P1")->GetText(), "123456789012345");

    // A gift receipt of another single line: no line of the sale prints.
    context.Sale.giftReceipt = true;
    context.Sale.giftReceiptLine = 9;
    // The rows are kept although nothing prints, so the count is 2, while the last shown line
    // becomes -1.
    EXPECT_EQ(list->RefreshData(), 2);

    EXPECT_EQ(heights(), (std::vector<int>{1, 1}));
    EXPECT_EQ(list->ItemInfoCount(), 0u);
    EXPECT_EQ(list->DepartmentInfoCount(), 0u);
    EXPECT_EQ(context.ReceiptGrid.lastShownLine, -1);
}

TEST_F(rcpt_Test, SelectedLineIndexReadsTheListsCurrentRow) {
    one_line_item();
    one_line_item();
    list->RefreshData();
    // SelectedLineIndex gets only the context, so this shows that the list and the rest of the
    // register agree on the current row.
    list->SetCurrentRow(1);
    EXPECT_EQ(reg::SelectedLineIndex(context), 1);
}

struct rcpt_RowCase {
    const char* label;
    int format; // the terminal's receipt format
    edit_Line line;
    std::vector<std::string> lines;
};
void PrintTo(const rcpt_RowCase& c, std::ostream* os) {
    *os << c.label;
}

class rcpt_Row : public rcpt_Test, public ::testing::WithParamInterface<rcpt_RowCase> {};

// What a row draws: an item in the receipt format's own layout (the description shows only in
// the formats that print it), a receipt header line as its text with the amount after it.
TEST_P(rcpt_Row, DrawsTheLinesOfTheReceipt) {
    const rcpt_RowCase& c = GetParam();
    set_terminal(TermTagField::receipt_format, c.format);
    const int row = store(c.line);

    // With a single line in the sale, the lines of the row and those of the whole receipt are the
    // same.
    EXPECT_EQ(list->RowLines(row), c.lines);
    EXPECT_EQ(list->PrintedLines(), c.lines);
    // A row past the end of the sale answers with no lines instead of failing.
    EXPECT_TRUE(list->RowLines(row + 1).empty());
}

// Format 0 leaves BREAD out and format 3 puts it on a line of its own before the columns. GCC
// never appears in the drawn text, even after the 30-character reason that leaves no room for
// padding, whereas CONTINUED follows its text directly.
const rcpt_RowCase kRowCases[] = {
    {"code_only", 0, {0, "A1", 2.0, 2.5, "10", "BREAD", 5.0}, {"A1              2.50       2     5.00   "}},
    {"description_then_code",
     3,
     {0, "A1", 2.0, 2.5, "10", "BREAD", 5.0},
     {"BREAD                              ", "A1              2.50       2     5.00   "}},
    {"header_line_with_an_amount", 0, {5, "", 0.0, 0.0, "X", "BALANCE", 12.5}, {"BALANCE    12.50"}},
    // The house gift-card host's lines carry their code as a mark, not as more text.
    {"house_gift_card_title", 0, {5, "GCC", 0.0, 0.0, "", "Gift Card Redeem", 0.0},
     {" Gift Card Redeem                     "}},
    {"house_gift_card_balance", 0, {5, "GCC", 0.0, 0.0, "", "Balance : 1000.00", 0.0},
     {" Balance : 1000.00                    "}},
    {"house_gift_card_full_width_reason", 0,
     {5, "GCC", 0.0, 0.0, "", "Reason : card number not found", 0.0},
     {"Reason : card number not found"}},
    // A code that continues a long text still follows it.
    {"long_text_with_its_continuation", 0,
     {5, "CONTINUED", 0.0, 0.0, "", "Reason : the host refused the", 0.0},
     {"Reason : the host refused theCONTINUED  "}},
};
INSTANTIATE_TEST_SUITE_P(Formats, rcpt_Row, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.label); });

// An amount line (a coupon, a manual tax) last in the sale: one with an amount changes the
// total and keeps its row, with or without a description; one without an amount shows only
// when it has a description.
struct rcpt_AmountCase {
    const char* label;
    int kind;
    const char* desc;
    double amount;
    int rows;          // the list's row count after the refresh
    const char* shown; // the row's one line, or empty when the row is cut off
};
void PrintTo(const rcpt_AmountCase& c, std::ostream* os) {
    *os << c.label << " (kind " << c.kind << ", \"" << c.desc << "\", " << c.amount << ")";
}

class rcpt_Amount : public rcpt_Test, public ::testing::WithParamInterface<rcpt_AmountCase> {};

TEST_P(rcpt_Amount, ALineWithAnAmountStaysInTheList) {
    const rcpt_AmountCase& c = GetParam();
    one_line_item();
    // Stored last on purpose: only rows at the end of the sale can be cut off, so a line without
    // amount and description would otherwise keep its row.
    const int row = store({c.kind, "", 1.0, 1.0, "", c.desc, c.amount});

    EXPECT_EQ(list->RefreshData(), c.rows);

    EXPECT_EQ(context.ReceiptGrid.lastShownLine, c.rows - 1);
    // A cut-off row has no text to compare, so the test ends after checking that it cannot be
    // selected.
    if (*c.shown == '\0') {
        EXPECT_FALSE(list->IsSelectableRow(row));
        return;
    }
    EXPECT_TRUE(list->IsSelectableRow(row));
    EXPECT_EQ(list->RowLines(row), std::vector<std::string>{c.shown});
}

// The sign of the amount does not matter: -1.00 and 1.00 both keep the row, even without a
// description. With 0.00 and no description the count falls from 2 to 1.
const rcpt_AmountCase kAmountCases[] = {
    {"coupon_with_a_description", 6, "COUPON", -1.0, 2, " COUPON                         -1.00"},
    {"coupon_without_a_description", 6, "", -1.0, 2, "                                -1.00"},
    {"second_coupon_without_a_description", 8, "", -2.5, 2, "                                -2.50"},
    {"refunded_coupon_without_a_description", 6, "", 1.0, 2, "                                 1.00"},
    {"manual_tax_without_a_description", 7, "", 0.35, 2, "                                 0.35"},
    {"no_amount_and_no_description", 6, "", 0.0, 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Lines, rcpt_Amount, ::testing::ValuesIn(kAmountCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Navigation

struct rcpt_MoveCase {
    const char* label;
    bool trailing_header; // the sale ends with a shown header line (not selectable)
    int from;
    int key;
    int to;
};
void PrintTo(const rcpt_MoveCase& c, std::ostream* os) {
    *os << c.label;
}

class rcpt_Move : public rcpt_Test, public ::testing::WithParamInterface<rcpt_MoveCase> {};

// Rows: 0 item, 1 modifier text, 2 item, 3 text, (4 header text "X").
TEST_P(rcpt_Move, MovesOverSelectableRowsSkippingTextLines) {
    const rcpt_MoveCase& c = GetParam();
    one_line_item();
    store_text("MOD", "NO ONIONS");
    one_line_item();
    store_text("", "NOTE");
    if (c.trailing_header) store_text("X", "THANK YOU");
    // The selectable range comes from this refresh, so it has to run before the cursor is placed
    // and moved.
    list->RefreshData();
    list->SetCurrentRow(c.from);

    list->MoveRow(c.key);

    EXPECT_EQ(list->CurrentRow(), c.to);
}

// A text line is passed over on the way to an item, as from 0 to 2, but it is a valid stop when it
// is the last row, as from 2 to 3. With the header in row 4, End cannot stay there, and its step
// up passes the note in row 3 and stops at item 2.
const rcpt_MoveCase kMoveCases[] = {
    {"up_skips_the_modifier", false, 2, reg::kReceiptKeyUp, 0},
    {"down_skips_the_modifier", false, 0, reg::kReceiptKeyDown, 2},
    {"down_onto_the_last_text_line", false, 2, reg::kReceiptKeyDown, 3},
    {"up_at_the_top_stays", false, 0, reg::kReceiptKeyUp, 0},
    {"down_at_the_bottom_stays", false, 3, reg::kReceiptKeyDown, 3},
    {"end_on_a_selectable_last_row", false, 0, reg::kReceiptKeyEnd, 3},
    {"end_on_a_header_steps_up_once", true, 0, reg::kReceiptKeyEnd, 2},
    {"other_keys_do_nothing", false, 2, 37, 2},
};
INSTANTIATE_TEST_SUITE_P(Keys, rcpt_Move, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(rcpt_Test, ClickOutsideTheSelectableRowsReturnsToTheLastValidRow) {
    store_text("X", "STORE NAME");
    one_line_item();
    one_line_item();
    list->RefreshData();

    // A valid click fills the panel and remembers the row, which the next click falls back to.
    list->GridClick(2);
    EXPECT_EQ(list->CurrentRow(), 2);
    EXPECT_EQ(form.CellText(reg::ItemPanelLabelCell(0)), "Code:");
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(0)), "A1");

    // Row 0 is a store header and cannot be selected, so the cursor goes back to row 2 and the
    // remembered row is kept.
    list->GridClick(0);
    EXPECT_EQ(list->CurrentRow(), 2);
    EXPECT_EQ(context.ReceiptGrid.lastValidRow, 2);
}

TEST_F(rcpt_Test, ClickBackToRowZeroClearsTheItemPanel) {
    store_text("X", "STORE NAME");
    one_line_item();
    list->RefreshData();
    // Puts a text into the panel that the click has to remove; an empty cell alone would prove
    // nothing.
    form.SetCellText(reg::ItemPanelValueCell(0), "OLD");

    // Unlike in the test before, no valid row was clicked earlier, so the cursor stays on row 0
    // and the panel is emptied.
    list->GridClick(0);

    EXPECT_EQ(list->CurrentRow(), 0);
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(0)), "");
    // The picture is set as well, to none, so the picture of an earlier item does not remain.
    EXPECT_TRUE(form.pictureShown);
    EXPECT_EQ(form.picture, nullptr);
}

TEST_F(rcpt_Test, SuspendDrawingKeepsTheStateUntilResumed) {
    // The argument says whether to draw, against the sense of the name: false suspends and true
    // resumes.
    list->SuspendDrawing(true); // nothing kept: nothing happens
    EXPECT_FALSE(list->DrawingSuspended());
    list->SuspendDrawing(false);
    EXPECT_TRUE(list->DrawingSuspended());
    list->SuspendDrawing(true);
    EXPECT_FALSE(list->DrawingSuspended());
}

// ---------------------------------------------------------------------------------------------
// Colours and picture names

TEST_F(rcpt_Test, WithoutTheIniTheSelectedTextIsWhiteAndTheMarkedTextBlue) {
    // Removes the settings file if there is one, so that the built-in colours are what is seen.
    if (platform::fs::file_exists(fx.ini_path())) platform::fs::remove_file(fx.ini_path());
    list->LoadPanelColours();
    EXPECT_EQ(list->SelectedColours.text, QColor(Qt::white));
    EXPECT_EQ(list->MarkedColours.text, QColor(Qt::blue));
    EXPECT_EQ(list->MarkedColours.background, QColor(Qt::black));
}

TEST_F(rcpt_Test, IniColoursReplaceWhatTheyNameAndAMissingKeyKeepsItsColours) {
    fx.set_option("PANEL_RECEIPT", "SELECTED", "clYellow,clNavy");
    // Copied before the load, because the comparison is with the colours held until then and not
    // with fixed ones.
    const reg::ReceiptColours marked = list->MarkedColours;
    list->LoadPanelColours();
    EXPECT_EQ(list->SelectedColours, (reg::ReceiptColours{QColor(255, 255, 0), QColor(0, 0, 128)}));
    EXPECT_EQ(list->MarkedColours, marked);

    // The two halves of the value are judged separately: clRed replaces the text colour, and the
    // unreadable second half leaves the background as it was.
    fx.set_option("PANEL_RECEIPT", "NEGATIVE", "clRed,nonsense");
    list->LoadPanelColours();
    EXPECT_EQ(list->MarkedColours, (reg::ReceiptColours{QColor(255, 0, 0), marked.background}));
}

TEST(rcpt_Colour, LayoutColourNamesAndValues) {
    // Names are matched without regard to case or outer spaces. Numbers hold red in the lowest
    // byte: $000080FF has FF for red, 80 for green and 00 for blue, which gives 255, 128, 0, and
    // the decimal 255 is plain red.
    const std::pair<const char*, QColor> known[] = {
        {"clWhite", QColor(255, 255, 255)}, {"CLBLUE", QColor(0, 0, 255)}, {" clMaroon ", QColor(128, 0, 0)},
        {"$000080FF", QColor(255, 128, 0)}, {"255", QColor(255, 0, 0)},
    };
    for (const auto& [text, colour] : known) {
        QColor parsed;
        EXPECT_TRUE(reg::ParseLayoutColour(text, parsed)) << text;
        EXPECT_EQ(parsed, colour) << text;
    }
    for (const char* text : {"", "clNoSuchColour", "$", "12ab"}) {
        // Starts from a colour that none of the texts means, to show that a refused text leaves
        // the caller's value alone.
        QColor parsed(Qt::green);
        EXPECT_FALSE(reg::ParseLayoutColour(text, parsed)) << text;
        EXPECT_EQ(parsed, QColor(Qt::green)) << text;
    }
}

TEST(rcpt_Picture, SmallPictureFileNames) {
    EXPECT_EQ(reg::SmallPictureFile("/img/TSHIRT.JPG"), "/img/TSHIRT_sm.BMP");
    // The dot belongs to the folder and not to the file, so only a dot after the last slash counts
    // as the start of an extension.
    EXPECT_EQ(reg::SmallPictureFile("/img.d/TSHIRT"), "/img.d/TSHIRT_sm.BMP");
    // A name that already ends in _sm comes back unchanged, so applying the function twice does no
    // harm.
    EXPECT_EQ(reg::SmallPictureFile("/img/TSHIRT_sm.bmp"), "/img/TSHIRT_sm.bmp");
}

// ---------------------------------------------------------------------------------------------
// The item panel

TEST_F(rcpt_Test, PanelWithoutTheLookUpShowsOnlyTheQuantity) {
    fx.set_option("PLUSEARCH", "SHOW_OHQTY", "0");
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 10.0});
    list->RefreshData();

    reg::ShowItemPanel(context, 0);

    // In panel row order. The quantity is shown without decimals, the price and the amount with
    // two.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Code:", "A1"}, {"Desc:", "ITEM"},  {"UPC:", ""},
        {"Qty:", "2"},   {"Price:", "5.00"}, {"Amount:", "10.00"}};
    for (int row = 0; row < reg::kItemPanelRows; ++row) {
        EXPECT_EQ(form.CellText(reg::ItemPanelLabelCell(row)), expected[row].first) << row;
        EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(row)), expected[row].second) << row;
    }
    // The look-up writes this text to the log, so its absence shows that the item file was not
    // searched for the panel.
    EXPECT_FALSE(logged("scr fill LP"));
}

TEST_F(rcpt_Test, PanelWithTheLookUpShowsTheStockOnHandAndTheBottleDeposit) {
    fx.set_option("PLUSEARCH", "SHOW_OHQTY", "1");
    add_item("D1", 5.0, [](reg::RecordView& v) {
        // The small remainder must not reach the screen: 14.0004 is shown as 14.
        v.set_number("OH_QTY", 14.0004);
        v.set_number("BOTTLE_DEP", 0.1);
    });
    store({0, "D1", 2.0, 5.0, "10", "ITEM", 10.0});
    list->RefreshData();

    reg::ShowItemPanel(context, 0);

    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(3)), "2      On Hand: 14");
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(4)), "5.00  Bottle Deposit: 0.10");
    EXPECT_TRUE(logged("scr fill LP 1 D1"));
}

TEST_F(rcpt_Test, FrenchLabels) {
    fx.set_option("PLUSEARCH", "SHOW_OHQTY", "1");
    // The leading space is there on purpose; the language is recognised in spite of it.
    fx.set_terminal_text(TermTagField::language_descriptor, " fr");
    context.LoadSettingsRecords();
    add_item("F1", 5.0, [](reg::RecordView& v) { v.set_number("OH_QTY", 3.0); });
    store({0, "F1", 1.0, 5.0, "10", "ITEM", 5.0});
    list->RefreshData();

    reg::ShowItemPanel(context, 0);

    EXPECT_EQ(form.CellText(reg::ItemPanelLabelCell(3)), "QTE:");
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(3)), "1      En Main: 3");
    EXPECT_EQ(form.CellText(reg::ItemPanelLabelCell(4)), "Prix:");
    EXPECT_EQ(form.CellText(reg::ItemPanelLabelCell(5)), "Montant:");
}

TEST_F(rcpt_Test, DepositOfAnotherItemInTheRecordIsNotShown) {
    fx.set_option("PLUSEARCH", "SHOW_OHQTY", "0");
    add_item("D1", 5.0, [](reg::RecordView& v) { v.set_number("BOTTLE_DEP", 0.1); });
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    list->RefreshData();
    // The item record holds D1, read last.
    ASSERT_EQ(reg::SeekLocalItem(context, "D1"), 1);

    reg::ShowItemPanel(context, 0);

    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(4)), "5.00");
}

// The pole display's writes ("row:text", "row:<select>") over the line editor's features.
class rcpt_PoleFeatures : public edit_Features {
public:
    // Keeps the order of the calls, so the tests can check which row is chosen before which text
    // is written.
    std::vector<std::string> pole;
    int PoleDisplayWrite(reg::RegisterContext&, int row, std::string_view text, bool) override {
        pole.push_back(std::to_string(row) + ":" + std::string(text));
        return 0;
    }
    int PoleDisplayClear(reg::RegisterContext&, int row) override {
        pole.push_back(std::to_string(row) + ":<select>");
        return 0;
    }
};

// The list's cursor moved by the register (a line added, a line chosen for editing) counts as
// a click: the chosen line shows on the customer display with the sale's total beneath; the
// cursor left where it is writes nothing.
TEST_F(rcpt_Test, ARowChosenByTheRegisterShowsItsLineOnTheCustomerDisplay) {
    auto pole = std::make_shared<rcpt_PoleFeatures>();
    // The context gets a shared pointer, and the test keeps its own to read the recorded writes
    // afterwards.
    context.SaleFeatureHost = pole;
    fx.set_option("PLUSEARCH", "SHOW_OHQTY", "0");
    fx.set_terminal_number(TermTagField::ad_height, 2);
    fx.set_terminal_number(TermTagField::ad_width, 20);
    context.LoadSettingsRecords();
    store({0, "A1", 1.0, 5.0, "10", "MILK", 5.0});
    store({0, "B2", 1.0, 2.0, "10", "BREAD", 2.0});
    // The sale is marked open and given its total by hand, because the lines were stored directly
    // and the display shows this total.
    context.Sale.open = true;
    context.Sale.totals.total = 7.0;

    reg::OpenDetailMenu(context, 1);
    // One chosen row makes four calls: the line, the choice of the second row, the total and an
    // empty third row.
    ASSERT_EQ(pole->pole.size(), 4u);
    EXPECT_EQ(pole->pole[0], "1:BREAD           2.00");
    EXPECT_EQ(pole->pole[1], "2:<select>");
    EXPECT_EQ(pole->pole[2].substr(pole->pole[2].size() - 5), " 7.00");
    EXPECT_EQ(pole->pole[3], "3:");
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(1)), "BREAD");

    reg::OpenDetailMenu(context, 1);
    // The cursor was already on row 1, so the count stays at 4; moving to row 0 then adds four
    // more.
    EXPECT_EQ(pole->pole.size(), 4u);
    reg::OpenDetailMenu(context, 0);
    ASSERT_EQ(pole->pole.size(), 8u);
    EXPECT_EQ(pole->pole[4], "1:MILK            5.00");
}

TEST_F(rcpt_Test, TextLineClearsThePanel) {
    store_text("", "NOTE");
    form.SetCellText(reg::ItemPanelValueCell(1), "OLD");
    reg::ShowItemPanel(context, 0);
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(1)), "");
}

struct rcpt_DisplayCase {
    const char* label;
    int kind;
    bool deposit_included;
    int display_price;
    double amount;
    bool shown;
    double expected;
};
void PrintTo(const rcpt_DisplayCase& c, std::ostream* os) {
    *os << c.label;
}

class rcpt_Display : public rcpt_Test, public ::testing::WithParamInterface<rcpt_DisplayCase> {};

// Lines of 2 units with a deposit of 0.10 a unit.
TEST_P(rcpt_Display, AmountFollowsTheDepositRules) {
    const rcpt_DisplayCase& c = GetParam();
    // Done first because setting a terminal value loads the settings again, which would overwrite
    // the tax switch set on the next line.
    set_terminal(TermTagField::customer_display_price, c.display_price);
    context.Taxes.bottleDepositIncluded[1] = c.deposit_included ? 1 : 0; // after the settings load
    const int row = store({c.kind, "A1", 2.0, 5.0, "10", "ITEM", c.amount},
                          [](const shared::SaleFields& f) { f.set_real("hashprice", 0.1); });
    // Starts as false, so the cases that expect true prove that the function sets it.
    bool shown = false;
    const double amount = reg::CustomerDisplayAmount(context, row, shown);
    EXPECT_EQ(shown, c.shown);
    EXPECT_DOUBLE_EQ(amount, c.expected);
}

// The deposit is 2 x 0.10 = 0.20. Where the amount includes it, price only gives 10.20 - 0.20 =
// 10.00; where it does not, the full price gives 10.00 + 0.20 = 10.20. Kind 2 shows its amount
// unchanged, and the coupon is shown only with deposit pricing.
const rcpt_DisplayCase kDisplayCases[] = {
    {"deposit_included_price_only_leaves_the_deposit_out", 0, true, 1, 10.20, true, 10.00},
    {"deposit_included_full_price", 0, true, 0, 10.20, true, 10.20},
    {"deposit_added_for_the_full_price", 0, false, 0, 10.00, true, 10.20},
    {"price_only_without_deposit_pricing", 0, false, 1, 10.00, true, 10.00},
    {"hash_kind_shows_its_amount", 2, false, 0, 10.00, true, 10.00},
    {"coupon_without_deposit_pricing_shows_none", 6, false, 0, -1.00, false, 0.0},
    {"coupon_with_deposit_pricing_shows_its_amount", 6, true, 0, -1.00, true, -1.00},
};
INSTANTIATE_TEST_SUITE_P(Lines, rcpt_Display, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
