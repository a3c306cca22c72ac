// The item window's serial kinds, language labels and product-list columns.
#include <QFontMetrics>
#include <QLabel>
#include <ostream>

#include "platform/ui/db_grid.h"
#include "plu_form_fixture.h"

namespace plu_test {
namespace {

using FieldTextsTest = PluFormTest;

// Lists the entries in index order, so a test can read the position of a text as the stored value
// it stands for.
std::vector<std::string> texts_combo_items(const pu::ComboBox& c) {
    std::vector<std::string> out;
    // ItemCount() is the bound, so an empty combo box gives an empty list.
    for (int i = 0; i < c.ItemCount(); ++i)
        out.push_back(c.Items(i));
    return out;
}

// An I_PLUMAN record with the given texts at their offsets.
std::vector<std::uint8_t> texts_lang_record(const std::vector<std::pair<std::size_t, std::string>>& texts) {
    // The zero fill leaves each text that the caller doesn't name empty and puts zeros behind each
    // copied one. No bounds are checked, so offset plus text length must stay within 4637: "Pfand"
    // at 2867 ends at 2872.
    std::vector<std::uint8_t> image(4637, 0);
    for (const auto& [offset, text] : texts)
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    return image;
}

TEST_F(FieldTextsTest, WithoutALanguageFileTheSerialKindsAreTwelveAndTheLabelsStay) {
    bo::TFrmPLUman& w = open();
    const std::vector<std::string> kinds = texts_combo_items(*w.DBComboBox2);
    // An assertion that stops the test, because the range from begin() + 6 below would otherwise
    // run past a shorter list.
    ASSERT_EQ(kinds.size(), 12u); // stored values 0 to 11
    EXPECT_EQ(kinds[0], "No");
    // Indexes 6 to 11 are the second half of the list. No text of the language record used in the
    // next test reaches them.
    EXPECT_EQ(std::vector<std::string>(kinds.begin() + 6, kinds.end()),
              (std::vector<std::string>{"Rental", "Property Rental", "GAS", "Individual Admission",
                                        "Child Admission", "Pool Admission"}));
    EXPECT_EQ(w.Label24->text().toStdString(), "Serialized?");
    EXPECT_EQ(w.CaptionOf(w.DBEditP1E1)->text().toStdString(), "Code:");
    // Without a language text the display label is the field name itself.
    EXPECT_EQ(w.Table1->FieldByName("CODE").DisplayLabel(), "CODE");
}

TEST_F(FieldTextsTest, TheLanguageTextsNameTheSerialKindsFieldsAndLabels) {
    // The file is written before open(), which builds the window anew. The text at 1798 becomes
    // serial kind 1, and those at 2789, 2815, 2841 and 2867, each 26 bytes on, become kinds 2 to
    // 5.
    testsupport::write_binary_file(data() + "/I_PLUMAN.ENG", texts_lang_record({{31, "Artikel"},
                                                                                {44, "Abteilung"},
                                                                                {1798, "Seriennr"},
                                                                                {2789, "Geschenk"},
                                                                                {2815, "Karte"},
                                                                                {2841, "Gutschein"},
                                                                                {2867, "Pfand"}}));
    bo::TFrmPLUman& w = open();
    const std::vector<std::string> kinds = texts_combo_items(*w.DBComboBox2);
    ASSERT_EQ(kinds.size(), 12u); // stored values 0 to 11
    // Kind 0 stays "No" because it takes no text from the record; the five texts fill indexes 1 to
    // 5.
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 6),
              (std::vector<std::string>{"No", "Seriennr", "Geschenk", "Karte", "Gutschein", "Pfand"}));
    EXPECT_EQ(w.Table1->FieldByName("CODE").DisplayLabel(), "Artikel");
    // The same text at offset 31 serves twice: as it stands for the field's display label, and
    // with a colon added for the caption beside the edit box.
    EXPECT_EQ(w.CaptionOf(w.DBEditP1E1)->text().toStdString(), "Artikel:");
    EXPECT_EQ(w.Label24->text().toStdString(), "Seriennr:");
    EXPECT_EQ(w.DBComboBoxP1E2->width(), 200);
}

TEST_F(FieldTextsTest, AnEmptyItemCodeTextLeavesTheLabelsAsDesigned) {
    // Nothing is put at offset 31, so that text is empty. This alone keeps the labels as designed,
    // although the texts at 44 and 1798 are there.
    testsupport::write_binary_file(data() + "/I_PLUMAN.ENG",
                                   texts_lang_record({{44, "Abteilung"}, {1798, "Seriennr"}}));
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.DBComboBox2->Items(1), "Seriennr"); // the serial kinds take the texts anyway
    EXPECT_EQ(w.Label24->text().toStdString(), "Serialized?");
    // The record does hold "Abteilung" at 44, yet the field keeps its own name as label.
    EXPECT_EQ(w.Table1->FieldByName("DEPT").DisplayLabel(), "DEPT");
}

// ---- product-list columns ----

struct ColumnCase {
    // Also used as the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string ini;                                         // I_PLUMN.INI; empty: no file
    // In the order shown, since the whole list is compared. A unit is the width of an underscore
    // in the window's font plus one pixel.
    std::vector<std::tuple<std::string, int, bool>> columns; // field, units, left-aligned
};

// GoogleTest finds this overload and prints the case name instead of the raw bytes of the struct.
void PrintTo(const ColumnCase& c, std::ostream* out) {
    *out << c.name;
}

// The five columns shown when the options give none. DEPT is the one that is left-aligned.
const std::vector<std::tuple<std::string, int, bool>> kDefaults{
    {"CODE", 15, false}, {"DEPT", 29, true}, {"PRICE", 9, false}, {"VENDOR", 29, false}, {"DESC", 29, false}};

// With one usable option the configured column stands in front of the five defaults, giving six.
// The field may then appear twice: DESC with 30 units first and with 29 again at the end.
std::vector<std::tuple<std::string, int, bool>> with_defaults(std::tuple<std::string, int, bool> first) {
    std::vector<std::tuple<std::string, int, bool>> out{std::move(first)};
    out.insert(out.end(), kDefaults.begin(), kDefaults.end());
    return out;
}

class ProductListColumnsTest : public PluFormTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ProductListColumnsTest, ColumnsFollowTheOptions) {
    const ColumnCase& c = GetParam();
    // An empty text writes no file at all, which is a different case from an empty file. It must
    // happen before open().
    if (!c.ini.empty()) testsupport::write_text_file(data() + "/I_PLUMN.INI", c.ini);
    bo::TFrmPLUman& w = open();
    // Measured from the window's own font, so the expected widths hold on whatever font the
    // machine supplies.
    const int unit = QFontMetrics(w.font()).horizontalAdvance('_') + 1;
    std::vector<std::tuple<std::string, int, bool>> shown;
    for (const auto& col : w.DBGridProdList->Columns()) {
        EXPECT_TRUE(col.read_only) << col.field_name;
        // A remainder of 0 makes the division below exact. With a unit of 8 pixels, a column of
        // 240 pixels counts as 30 units.
        EXPECT_EQ(col.pixel_width % unit, 0) << col.field_name;
        shown.emplace_back(col.field_name, col.pixel_width / unit, col.alignment == pd::Alignment::Left);
    }
    EXPECT_EQ(shown, c.columns);
}

// The third part of an entry is the width: -30 gives 30 units left-aligned, 8 gives 8 units not
// left-aligned, and none gives 10. An unknown field is dropped. With OutputCount=3 the empty
// second entry is skipped, ".DBF" is cut from the field name, and two usable columns keep the
// defaults out. With OutputCount=1 the second entry is ignored, so one column remains and the
// defaults follow it.
INSTANTIATE_TEST_SUITE_P(
    Options, ProductListColumnsTest,
    ::testing::Values(
        ColumnCase{"NoFile", "", kDefaults},
        ColumnCase{"LeftDesc", "[i_PLUMN]\r\nOutputCount=1\r\nOUTPUT1=x,DESC,-30\r\n",
                   with_defaults({"DESC", 30, true})},
        ColumnCase{"RightPrice", "[i_PLUMN]\r\nOutputCount=1\r\nOUTPUT1=x,PRICE,8\r\n",
                   with_defaults({"PRICE", 8, false})},
        ColumnCase{"NoWidth", "[i_PLUMN]\r\nOutputCount=1\r\nOUTPUT1=x,PRICE\r\n",
                   with_defaults({"PRICE", 10, false})},
        ColumnCase{"UnknownField", "[i_PLUMN]\r\nOutputCount=1\r\nOUTPUT1=x,NOSUCH,8\r\n", kDefaults},
        ColumnCase{"TwoColumnsNoDefaults",
                   "[i_PLUMN]\r\nOutputCount=3\r\nOUTPUT1=x,DESC.DBF,-12\r\nOUTPUT2=\r\nOUTPUT3=x,CODE,7\r\n",
                   {{"DESC", 12, true}, {"CODE", 7, false}}},
        ColumnCase{"CountLimitsTheEntries",
                   "[i_PLUMN]\r\nOutputCount=1\r\nOUTPUT1=x,DESC,5\r\nOUTPUT2=x,CODE,7\r\n",
                   with_defaults({"DESC", 5, false})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace plu_test

namespace plu_test {
namespace {

TEST_F(FieldTextsTest, ALogicalSerialFieldListsNoAndYes) {
    // PLU.DBF rebuilt with SERIAL_ as a one-byte flag.
    std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/PLU.DEF");
    // The layout text writes a question mark where the table's field name has an underscore.
    const auto at = def.find("SERIAL?");
    ASSERT_NE(at, std::string::npos);
    const auto end = def.find_first_of("\r\n", at);
    // The line's last character is the field's size. The check stops the test if the layout no
    // longer ends this line with 2, before a wrong character is overwritten.
    ASSERT_EQ(def[end - 1], '2');
    def[end - 1] = '1';
    testsupport::write_text_file(data() + "/PLU.DEF", def);
    // SetUp() has already built the table from the two-byte layout. Its items go with the files,
    // which is why one is added again below.
    for (const char* file : {"/PLU.DBF", "/PLU.CDX"})
        std::filesystem::remove(data() + file);
    shared::TablesmithOptions options;
    options.marker_directory = data();
    options.clock = &clock;
    ASSERT_EQ(shared::build_table("PLU", data(), options).status, shared::BuildStatus::Built);
    add_items({"1001"});
    // The texts stand by value, no first and yes second, and are set before open() hands the setup
    // to the window.
    setup.Bool_Lang = {"Nein", "Ja"};
    bo::TFrmPLUman& w = open();
    // Proves that the changed layout took effect; without it the list check would say nothing
    // about logical fields.
    ASSERT_EQ(w.Table1->FieldByName("SERIAL_").DataType(), pd::FieldType::Boolean);
    EXPECT_EQ(texts_combo_items(*w.DBComboBox2), (std::vector<std::string>{"Nein", "Ja"}));
}

} // namespace
} // namespace plu_test
