// Tests of the terminal summary's language block over real I_SUMM files in the register's data
// and program folders: the folder chosen once and kept, also across a free; a file in neither
// folder; a short file; free and load again; a file name longer than 15 characters.
#include "register/core/summary_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using summ_Bytes = std::vector<std::uint8_t>;

class summ_TextsTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { context.LoadSettingsRecords(); }

    // A block whose first bytes are the text.
    static summ_Bytes file_with(const std::string& text, std::size_t size = reg::kSummaryTextBlockBytes) {
        summ_Bytes b(size, 0);
        std::memcpy(b.data(), text.data(), std::min(text.size(), size));
        return b;
    }
    std::string first_text(const std::uint8_t* block) const {
        return std::string(reinterpret_cast<const char*>(block));
    }
    static bool all_zero(const std::uint8_t* block) {
        return std::all_of(block, block + reg::kSummaryTextBlockBytes, [](std::uint8_t b) { return b == 0; });
    }
};

TEST_F(summ_TextsTest, RegisterFolderChosenFirstStaysChosenWhenTheDataFolderGetsTheFile) {
    fx.write_file(fx.ownPrograms, "I_SUMM.ENG", file_with("PROGRAM"));
    const std::uint8_t* block = reg::load_summary_texts(context, "I_SUMM.ENG");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(first_text(block), "PROGRAM");
    EXPECT_EQ(context.SummaryTextFolder, reg::kSummaryFolderRegister);

    fx.write_file(fx.own, "I_SUMM.ENG", file_with("DATA"));
    // A second load refills the same block; after a free the choice still holds.
    EXPECT_EQ(reg::load_summary_texts(context, "I_SUMM.ENG"), block);
    EXPECT_EQ(first_text(block), "PROGRAM");
    reg::free_summary_texts(context);
    EXPECT_EQ(context.SummaryTextBlock, nullptr);
    EXPECT_EQ(first_text(reg::load_summary_texts(context, "I_SUMM.ENG")), "PROGRAM");
}

TEST_F(summ_TextsTest, DataFolderWinsWhenBothHoldTheFile) {
    fx.write_file(fx.ownPrograms, "I_SUMM.FR", file_with("PROGRAM"));
    fx.write_file(fx.own, "I_SUMM.FR", file_with("DATA"));
    EXPECT_EQ(first_text(reg::load_summary_texts(context, "I_SUMM.FR")), "DATA");
    EXPECT_EQ(context.SummaryTextFolder, reg::kSummaryFolderData);
}

TEST_F(summ_TextsTest, NoFileGivesZerosAndTheDataFolderStaysChosen) {
    const std::uint8_t* block = reg::load_summary_texts(context, "I_SUMM.ENG");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(all_zero(block));
    EXPECT_EQ(context.SummaryTextFolder, reg::kSummaryFolderData);
    // The file put later into the register's folder is not looked for.
    fx.write_file(fx.ownPrograms, "I_SUMM.ENG", file_with("PROGRAM"));
    EXPECT_TRUE(all_zero(reg::load_summary_texts(context, "I_SUMM.ENG")));
}

TEST_F(summ_TextsTest, FreeThenLoadGivesAFreshBlockWithTheFilesContents) {
    fx.write_file(fx.own, "I_SUMM.ENG", file_with("FIRST"));
    std::uint8_t* block = reg::load_summary_texts(context, "I_SUMM.ENG");
    ASSERT_NE(block, nullptr);
    block[0] = 'X'; // a scribble that a fresh load must not keep
    block[100] = 'Y';
    reg::free_summary_texts(context);
    fx.write_file(fx.own, "I_SUMM.ENG", file_with("SECOND", 50)); // short: the rest reads zero
    const std::uint8_t* again = reg::load_summary_texts(context, "I_SUMM.ENG");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(first_text(again), "SECOND");
    EXPECT_EQ(again[100], 0);
    // The whole 1721 bytes are read, no more.
    summ_Bytes big = file_with("BIG", reg::kSummaryTextBlockBytes + 10);
    big[reg::kSummaryTextBlockBytes - 1] = 'Z';
    fx.write_file(fx.own, "I_SUMM.ENG", big);
    EXPECT_EQ(reg::load_summary_texts(context, "I_SUMM.ENG")[reg::kSummaryTextBlockBytes - 1], 'Z');
}

TEST_F(summ_TextsTest, NameIsCutTo15Characters) {
    fx.write_file(fx.own, "I_SUMM.ABCDEFGH", file_with("CUT"));
    EXPECT_EQ(first_text(reg::load_summary_texts(context, "I_SUMM.ABCDEFGHIJK")), "CUT");
}

} // namespace
