// Tests of the register language block over real I_REG files in the register's data and
// program folders: the file name of a descriptor, the French date switch, the folder chosen
// once, short, missing and long files, the named texts, texts that run to the block's end,
// and the padding of the fixed-width texts.
#include "register/core/language_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register_fixture.h"

namespace {

using ctx_Bytes = std::vector<std::uint8_t>;
using reg::LanguageBlock;

class ctx_LanguageTest : public testsupport::RegisterContextTest {
protected:
    static ctx_Bytes block_with(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string>> texts) {
        ctx_Bytes b(size, 0);
        for (const auto& [pos, text] : texts) std::memcpy(b.data() + pos, text.data(), text.size());
        return b;
    }
    void load_terminal(std::string_view descriptor) {
        fx.set_terminal_text(shared::TermTagField::language_descriptor, descriptor);
        context.LoadSettingsRecords();
        context.LoadLanguage();
    }
    std::string text(std::size_t pos) const { return context.LanguageTexts.TextAt(pos); }
};

struct ctx_NameCase {
    const char* descriptor;
    const char* file;
    bool french;
};

void PrintTo(const ctx_NameCase& c, std::ostream* os) { *os << "'" << c.descriptor << "'"; }

class ctx_LanguageNameTest : public ::testing::TestWithParam<ctx_NameCase> {};

TEST_P(ctx_LanguageNameTest, DescriptorNamesTheFile) {
    EXPECT_EQ(reg::language_file_name(GetParam().descriptor), GetParam().file);
    EXPECT_EQ(reg::french_language_descriptor(GetParam().descriptor), GetParam().french);
}

INSTANTIATE_TEST_SUITE_P(Language, ctx_LanguageNameTest,
                         ::testing::Values(ctx_NameCase{"", "I_REG.E40", false},
                                           ctx_NameCase{"ENG", "I_REG.ENG", false},
                                           ctx_NameCase{"fr", "I_REG.fr", true},
                                           ctx_NameCase{"Fr40", "I_REG.Fr40", true},
                                           ctx_NameCase{"FRA12", "I_REG.FRA1", true},
                                           ctx_NameCase{"EFR", "I_REG.EFR", false},
                                           ctx_NameCase{"F", "I_REG.F", false}),
                         [](const auto& info) {
                             const std::string d = info.param.descriptor;
                             return d.empty() ? std::string("empty") : d;
                         });

TEST_F(ctx_LanguageTest, NoFileAnywhereGivesAnAllZeroBlock) {
    load_terminal("");
    const auto bytes = context.LanguageTexts.bytes();
    ASSERT_EQ(bytes.size(), reg::kLanguageBlockBytes);
    // Padding writes blanks only where texts are fixed-width; everything else stays zero.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool padded = (i >= 1844 && i < 1874) || (i >= 3114 && i < 3114 + 31 * 13 && (i - 3114) % 31 < 30) ||
                            (i >= 3051 && i < 3087 && (i - 3051) % 9 < 8);
        ASSERT_EQ(bytes[i], padded ? ' ' : 0) << i;
    }
    EXPECT_EQ(context.LanguageTexts.path(), fx.own + "\\I_REG.E40");
    EXPECT_FALSE(context.PromptTextsPresent);
    EXPECT_FALSE(fx.data.french_dates());
}

TEST_F(ctx_LanguageTest, ShortFileLeavesLaterTextsEmpty) {
    fx.write_file(fx.own, "I_REG.E40",
                  block_with(4388, {{LanguageBlock::CashierListShortTitle, "Cashiers"},
                                    {LanguageBlock::OfflineMessage, "Offline"},
                                    {4380, "1234567"}}));
    load_terminal("");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::CashierListShortTitle), "Cashiers");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::OfflineMessage), "Offline");
    EXPECT_EQ(text(4380), "1234567");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::OriginalReceiptLabel), "");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::CashierListTitle), "");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::ClerkListTitle), "");
}

TEST_F(ctx_LanguageTest, DataFolderWinsAndTheFolderIsKeptForTheRun) {
    fx.write_file(fx.ownPrograms, "I_REG.E40", block_with(1000, {{LanguageBlock::ChangeCaption, "program"}}));
    fx.write_file(fx.own, "I_REG.E40", block_with(1000, {{LanguageBlock::ChangeCaption, "data"}}));
    load_terminal("");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::ChangeCaption), "data");

    reg::LanguageBlock other;
    fx.write_file(fx.ownPrograms, "I_REG.ENG", block_with(1000, {{LanguageBlock::ChangeCaption, "program"}}));
    other.LoadLanguageBlock(fx.settings, "I_REG.ENG");
    EXPECT_EQ(other.Text(LanguageBlock::ChangeCaption), "program");
    ASSERT_TRUE(other.folder());
    EXPECT_EQ(*other.folder(), fx.ownPrograms);
    // A copy that appears in the data folder later is not looked for: the folder is kept.
    fx.write_file(fx.own, "I_REG.ENG", block_with(1000, {{LanguageBlock::ChangeCaption, "data"}}));
    std::uint8_t* first = other.bytes().data();
    EXPECT_EQ(other.LoadLanguageBlock(fx.settings, "I_REG.ENG"), first);
    EXPECT_EQ(other.Text(LanguageBlock::ChangeCaption), "program");
}

TEST_F(ctx_LanguageTest, FrenchDescriptorLoadsItsFileAndFrenchDates) {
    fx.write_file(fx.own, "I_REG.fr", block_with(reg::kLanguageBlockBytes, {{LanguageBlock::LoadingText, "Chargement"}}));
    fx.write_file(fx.own, "I_REG.E40", block_with(reg::kLanguageBlockBytes, {{LanguageBlock::LoadingText, "Loading"}}));
    load_terminal("fr");
    EXPECT_EQ(context.LanguageTexts.Text(LanguageBlock::LoadingText), "Chargement");
    EXPECT_TRUE(fx.data.french_dates());
    std::string out;
    EXPECT_EQ(reg::format_date(fx.data, out, reg::pack_date(2026, 6, 15), 4), "juin 15, 2026");
}

TEST_F(ctx_LanguageTest, PaddingFillsTheFixedWidthTexts) {
    const std::string long_text(35, 'L');
    fx.write_file(fx.own, "I_REG.E40",
                  block_with(reg::kLanguageBlockBytes, {{1813, "Exit?"},
                                                        {1844, "Title"},
                                                        {3114, "First"},
                                                        {3114 + 31 * 12, long_text},
                                                        {3051, "Qty"},
                                                        {3078, "12345678"}}));
    load_terminal("");
    const auto b = context.LanguageTexts.bytes();
    EXPECT_EQ(text(3114), "First" + std::string(25, ' '));
    EXPECT_EQ(b[3114 + 30], 0);
    EXPECT_EQ(context.LanguageTexts.WideText(0), text(3114));
    EXPECT_EQ(text(1844), "Title" + std::string(25, ' '));
    EXPECT_EQ(context.LanguageTexts.WideText(12), std::string(30, 'L')); // cut to the width
    EXPECT_EQ(context.LanguageTexts.WideText(5), std::string(30, ' '));  // empty text: all blanks
    EXPECT_EQ(text(3051), "Qty     ");
    EXPECT_EQ(text(3060), std::string(8, ' '));
    EXPECT_EQ(text(3078), "12345678");
    EXPECT_EQ(b[3086], 0);
    EXPECT_EQ(text(1813), "Exit?"); // not one of the padded texts
}

TEST(ctx_PadLanguageTexts, SmallBlockIsLeftAlone) {
    ctx_Bytes small(3100, 0);
    reg::pad_language_texts(small);
    for (std::size_t i = 0; i < small.size(); ++i) {
        const bool padded = (i >= 1844 && i < 1874) || (i >= 3051 && i < 3087 && (i - 3051) % 9 < 8);
        ASSERT_EQ(small[i], padded ? ' ' : 0) << i;
    }
}

TEST_F(ctx_LanguageTest, TextsStopAtTheBlocksEnd) {
    fx.write_file(fx.own, "I_REG.E40", ctx_Bytes(6000, 'A'));
    LanguageBlock block;
    block.LoadLanguageBlock(fx.settings, "I_REG.E40");
    ASSERT_EQ(block.bytes().size(), reg::kLanguageBlockBytes);
    EXPECT_EQ(block.TextAt(5800), "AAAA");
    EXPECT_EQ(block.TextAt(5804), "");
    EXPECT_EQ(block.Text(LanguageBlock::PointsLabel).size(), reg::kLanguageBlockBytes - 4755);
    EXPECT_TRUE(block.PromptTextsPresent());

    block.FreeLanguageBlock();
    EXPECT_FALSE(block.loaded());
    EXPECT_EQ(block.TextAt(10), "");
    block.LoadLanguageBlock(fx.settings, "I_REG.E40");
    EXPECT_EQ(block.TextAt(5803), "A");
}

struct ctx_PromptCase {
    const char* name;
    std::size_t position; // 0: none set
    bool present;
};

void PrintTo(const ctx_PromptCase& c, std::ostream* os) { *os << c.name; }

class ctx_PromptTextsTest : public ctx_LanguageTest, public ::testing::WithParamInterface<ctx_PromptCase> {};

TEST_P(ctx_PromptTextsTest, AnyPromptCaptionCounts) {
    ctx_Bytes b(reg::kLanguageBlockBytes, 0);
    if (GetParam().position) b[GetParam().position] = 'x';
    fx.write_file(fx.own, "I_REG.E40", b);
    context.AltPromptText = true;
    load_terminal("");
    EXPECT_EQ(context.PromptTextsPresent, GetParam().present);
    EXPECT_FALSE(context.AltPromptText);
}

INSTANTIATE_TEST_SUITE_P(Language, ctx_PromptTextsTest,
                         ::testing::Values(ctx_PromptCase{"None", 0, false},
                                           ctx_PromptCase{"Idle", LanguageBlock::IdleCaption, true},
                                           ctx_PromptCase{"Sale", LanguageBlock::SaleCaption, true},
                                           ctx_PromptCase{"Alternative", LanguageBlock::AlternativeCaption, true},
                                           ctx_PromptCase{"Fourth", LanguageBlock::FourthPromptText, true},
                                           ctx_PromptCase{"Scale", LanguageBlock::ScaleCaption, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
