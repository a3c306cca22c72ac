// The purchase-order language record: its field list against the member row, validity from
// 1675 bytes, the short file padded, the long file's tail never read, texts converted from
// cp1252, and the standard texts beside it.
#include "backoffice/language/porder_lang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/language/lang_members.h"
#include "lang_data_dir.h"
#include "platform/fs/files.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using bo::TI_L_PORDERlangtype;
using testsupport::write_binary_file;

// Pairs a field's place in the record with a pointer to its accessor, so that one loop can check
// both the layout and the text read back; name only labels failures.
struct PorderField {
    std::size_t offset;
    std::size_t width;
    const char* name;
    std::string (TI_L_PORDERlangtype::*get)() const;
};

// Expanded once for each entry of BO_PORDER_TEXTS, with name used twice: as a string and as the
// accessor whose address is taken. The array therefore keeps the list's order, and an index into
// it is the field number that the tests below count with.
#define PORDER_FIELD_ROW(offset, width, name) {offset, width, #name, &TI_L_PORDERlangtype::name},
const PorderField kPorderFields[] = {BO_PORDER_TEXTS(PORDER_FIELD_ROW)};
#undef PORDER_FIELD_ROW

TEST(PorderFieldList, PacksItsTextsFromZeroToTheRecordEndAsTheMemberRowSays) {
    ASSERT_EQ(std::size(kPorderFields), bo::kPorderTextCount);
    // Holds the end of the field before. When every offset equals it, the fields leave no gap and
    // do not overlap, and the last one ends at 3230 + 120 = 3350.
    std::size_t next = 0;
    for (const PorderField& field : kPorderFields) {
        EXPECT_EQ(field.offset, next) << field.name;
        next = field.offset + field.width;
    }
    EXPECT_EQ(next, bo::kPorderRecordBytes);
    const PorderField& last = kPorderFields[std::size(kPorderFields) - 1];
    EXPECT_STREQ(last.name, "MinimumOrderText");
    EXPECT_EQ(last.offset, 3230u);
    EXPECT_EQ(last.width, 120u);

    const bo::LangMember& row = bo::lang_member::L_PORDER();
    EXPECT_EQ(bo::find_lang_member("l_porder"), &row);
    EXPECT_EQ(row.class_name, "TI_L_PORDERlangtype");
    EXPECT_EQ(row.kind, bo::LangBaseKind::StandardTexts);
    EXPECT_EQ(row.length, 3350u);
    // Half of the 3350 record bytes.
    EXPECT_EQ(row.valid_from(), 1675u);
    EXPECT_FALSE(row.has_defaults());
    ASSERT_EQ(row.offsets.size(), std::size(kPorderFields));
    for (std::size_t i = 0; i < row.offsets.size(); ++i)
        EXPECT_EQ(row.offsets[i], kPorderFields[i].offset) << kPorderFields[i].name;
}

class PorderLangTest : public testsupport::LangDataDirTest {
protected:
    // Every field filled with its width - 1 characters ('a' + field number mod 26).
    static std::vector<std::uint8_t> full_record(std::size_t size) {
        // The last byte of every field stays zero and ends its text. A size below the record cuts
        // the filling at any point, even inside a field, because each byte is checked against size
        // as well as against the width.
        std::vector<std::uint8_t> bytes(size, 0);
        for (std::size_t i = 0; i < std::size(kPorderFields); ++i) {
            const PorderField& f = kPorderFields[i];
            for (std::size_t k = 0; k + 1 < f.width && f.offset + k < size; ++k)
                bytes[f.offset + k] = static_cast<std::uint8_t>('a' + i % 26);
        }
        return bytes;
    }
    // The text full_record puts into a field: field 89 is filled with 'l', since 89 % 26 is 11.
    static std::string full_text(std::size_t field, std::size_t length) {
        return std::string(length, static_cast<char>('a' + field % 26));
    }
};

TEST_F(PorderLangTest, WithoutAFileTheTextsAreInvalidAndEveryAccessorIsEmpty) {
    TI_L_PORDERlangtype texts(ctx, ctx.DataDir, "L_PORDER.ENG");
    EXPECT_FALSE(texts.TextsValid());
    // Without a file the size is still that of the whole record, not 0.
    EXPECT_EQ(texts.size(), 3350);
    for (const PorderField& field : kPorderFields)
        EXPECT_EQ((texts.*field.get)(), "") << field.name;
    // Post refuses and leaves no file behind.
    EXPECT_FALSE(texts.Post());
    EXPECT_FALSE(platform::fs::file_exists(data("L_PORDER.ENG")));
}

TEST_F(PorderLangTest, AFullFileAnswersEveryFieldWholeUpToWidthLessOne) {
    write_binary_file(data("L_PORDER.ENG"), full_record(3350));
    TI_L_PORDERlangtype texts(ctx, ctx.DataDir, "L_PORDER.ENG");
    ASSERT_TRUE(texts.TextsValid());
    for (std::size_t i = 0; i < std::size(kPorderFields); ++i)
        EXPECT_EQ((texts.*kPorderFields[i].get)(), full_text(i, kPorderFields[i].width - 1))
            << kPorderFields[i].name;
    EXPECT_EQ(texts.MinimumOrderText().size(), 119u);
}

TEST_F(PorderLangTest, ValidFromHalfTheRecordAndShortFilesReadAsFarAsTheyGo) {
    // One byte below the limit and the limit itself. The text accessors do not depend on validity:
    // at 1674 bytes the record is invalid, yet FOBText still gives its 2 characters, and at 1675
    // it gives 3.
    struct Case {
        std::size_t size;
        bool valid;
    } cases[] = {{1674, false}, {1675, true}};
    for (const Case& c : cases) {
        write_binary_file(data("L_PORDER.ENG"), full_record(c.size));
        TI_L_PORDERlangtype texts(ctx, ctx.DataDir, "L_PORDER.ENG");
        EXPECT_EQ(texts.TextsValid(), c.valid) << c.size;
        EXPECT_EQ(texts.size(), 3350) << c.size;
        // FOBText (1672, 11 wide) is cut where the file ends; TermsText (1683) lies past it.
        EXPECT_EQ(texts.FOBText(), full_text(89, c.size - 1672)) << c.size;
        // The field just before FOBText lies wholly inside both files, so it comes back uncut.
        EXPECT_EQ(texts.ShipInfoText(), full_text(88, 10)) << c.size;
        EXPECT_EQ(texts.TermsText(), "") << c.size;
        EXPECT_EQ(texts.MinimumOrderText(), "") << c.size;
    }
}

TEST_F(PorderLangTest, ALongerFileIsAcceptedButItsTailIsNeverRead) {
    // Only the last field and the 650 bytes after the record hold letters. A read that ran on to
    // the next zero or to the end of the file would give more than 120 characters.
    std::vector<std::uint8_t> bytes(4000, 'z');
    for (std::size_t i = 0; i < 3230; ++i)
        bytes[i] = 0;
    write_binary_file(data("L_PORDER.ENG"), bytes);
    TI_L_PORDERlangtype texts(ctx, ctx.DataDir, "L_PORDER.ENG");
    EXPECT_TRUE(texts.TextsValid());
    // A longer file reports its own length, while a shorter one reports the record's 3350.
    EXPECT_EQ(texts.size(), 4000);
    // No zero byte ends the last field: it stops at the record's end.
    EXPECT_EQ(texts.MinimumOrderText(), std::string(120, 'z'));
    // Nothing is written back, not even on request.
    EXPECT_FALSE(texts.Post());
    EXPECT_EQ(testsupport::read_whole_file(data("L_PORDER.ENG")), std::string(bytes.begin(), bytes.end()));
}

TEST_F(PorderLangTest, TextsAreConvertedFromCp1252AndTheStandardTextsComeFromTheirOwnFile) {
    std::vector<std::uint8_t> bytes(3350, 0);
    const char fob[] = "Franco \xE0 bord";
    // Copies 8 bytes and leaves " bord" out: the whole phrase has 13 characters and would run past
    // the 11 bytes of FOBText into the next field.
    std::memcpy(bytes.data() + 1672, fob, std::strlen("Franco \xE0"));
    const char order[] = "Bon de commande";
    std::memcpy(bytes.data() + 31, order, std::strlen(order));
    write_binary_file(data("L_PORDER.FRA"), bytes);
    std::vector<std::uint8_t> standard(1823, 0);
    std::memcpy(standard.data() + 37, "Fermer", 6);
    // In cp1252 each accented letter is one byte, which makes 13; converted to UTF-8 the same text
    // has 15.
    std::memcpy(standard.data() + 162, "Total g\xE9n\xE9ral", 13);
    write_binary_file(data("LANGUAGE.FRA"), standard);

    TI_L_PORDERlangtype texts(ctx, ctx.DataDir, "L_PORDER.FRA");
    EXPECT_EQ(texts.PurchaseOrderText(), "Bon de commande");
    EXPECT_EQ(texts.FOBText(), "Franco \xC3\xA0");
    EXPECT_EQ(texts.close(), "Fermer");
    EXPECT_EQ(texts.grand_total(), "Total g\xC3\xA9n\xC3\xA9ral");

    // Both objects get the same ctx, so the suffix of the file name decides the language. This
    // test writes no LANGUAGE.ENG, and the standard texts then answer in English instead of
    // staying empty as the record's own fields do.
    TI_L_PORDERlangtype english(ctx, ctx.DataDir, "L_PORDER.ENG");
    EXPECT_EQ(english.close(), "Close");
    EXPECT_EQ(english.grand_total(), "Grand Total");
}

} // namespace
