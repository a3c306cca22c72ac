// The per-item ingredient and nutrition-fact files: names from the item code, round trips,
// an empty memo deleting the file, codes that would leave the folder refused, and a closed
// item table doing nothing.
#include "shared/tables/plu_memo_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/fs/files.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;

class PluMemoFileTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        systag = std::make_unique<shared::TSysTag>(dir.path(), "SysTag.Dat");
        systag->writedata_directory(dir.file("DATA"));
        auto source = std::make_unique<pd::MemoryRowSource>(
            std::vector<pd::FieldDef>{{"code", pd::FieldType::String, 16}});
        source->add_row({std::string("4011")});
        source->add_row({std::string("../escape")});
        items = std::make_unique<pd::DataSet>(std::move(source));
        items->Open();
    }
    template <class File> void attach(File& file, std::vector<std::string>* memo) {
        file.Table = items.get();
        file.SysTag = systag.get();
        file.Memo = memo;
    }

    std::unique_ptr<shared::TSysTag> systag;
    std::unique_ptr<pd::DataSet> items;
};

TEST_F(PluMemoFileTest, FileNamesPerKind) {
    bo::TPluIngredientFile ingredients;
    bo::TPluNutriFactsFile nutrition;
    bo::TPluMemoFile plain;
    attach(ingredients, nullptr);
    attach(nutrition, nullptr);
    attach(plain, nullptr);
    const std::string data = dir.file("DATA");
    EXPECT_EQ(ingredients.MemoFileName(), data + "\\Ingredients\\P_4011.ing");
    EXPECT_EQ(ingredients.MemoFileName("  77 "), data + "\\Ingredients\\P_77.ing");
    EXPECT_EQ(nutrition.MemoFileName(), data + "\\NutriFacts\\P_4011.ntf");
    EXPECT_EQ(plain.MemoFileName(), data + "\\Ingredient\\4011");
}

TEST_F(PluMemoFileTest, MemoRoundTripsThroughTheItemsFile) {
    std::vector<std::string> memo = {"Flour, water", "Caf\xC3\xA9 au lait", "", "Salt"};
    bo::TPluIngredientFile writer;
    attach(writer, &memo);
    writer.Save();
    const std::string path = dir.file("DATA/Ingredients/P_4011.ing");
    ASSERT_TRUE(platform::fs::file_exists(path));
    EXPECT_EQ(testsupport::read_whole_file(path),
              "Flour, water\r\nCaf\xE9 au lait\r\n\r\nSalt\r\n"); // cp1252

    std::vector<std::string> shown = {"stale"};
    bo::TPluIngredientFile reader;
    attach(reader, &shown);
    reader.Load();
    EXPECT_EQ(shown, memo);
    EXPECT_EQ(reader.Lines, memo);
}

TEST_F(PluMemoFileTest, NutritionFactsWithoutAMemoUseTheLines) {
    bo::TPluNutriFactsFile writer;
    attach(writer, nullptr);
    writer.Lines = {"Calories 120", "Fat 3 g"};
    writer.Save();
    bo::TPluNutriFactsFile reader;
    attach(reader, nullptr);
    reader.Load();
    EXPECT_EQ(reader.Lines, (std::vector<std::string>{"Calories 120", "Fat 3 g"}));
    EXPECT_TRUE(platform::fs::file_exists(dir.file("DATA/NutriFacts/P_4011.ntf")));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("DATA/Ingredients/P_4011.ing")));
}

TEST_F(PluMemoFileTest, LoadReadsEveryLineEnd) {
    testsupport::write_text_file(dir.file("DATA/Ingredients/P_4011.ing"), "a\nb\rc\r\nd");
    bo::TPluIngredientFile reader;
    attach(reader, nullptr);
    reader.Load();
    EXPECT_EQ(reader.Lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(PluMemoFileTest, SavingAnEmptyMemoDeletesTheFile) {
    std::vector<std::string> memo = {"something"};
    bo::TPluIngredientFile file;
    attach(file, &memo);
    file.Save();
    const std::string path = dir.file("DATA/Ingredients/P_4011.ing");
    ASSERT_TRUE(platform::fs::file_exists(path));
    memo.clear();
    file.Save();
    EXPECT_FALSE(platform::fs::file_exists(path));
    file.Load(); // a missing file: empty lists
    EXPECT_TRUE(file.Lines.empty());
}

TEST_F(PluMemoFileTest, DeleteMemoFile) {
    testsupport::write_text_file(dir.file("DATA/NutriFacts/P_4011.ntf"), "x\r\n");
    bo::TPluNutriFactsFile file;
    attach(file, nullptr);
    file.DeleteMemoFile();
    EXPECT_FALSE(platform::fs::file_exists(dir.file("DATA/NutriFacts/P_4011.ntf")));
    file.DeleteMemoFile(); // nothing left to delete: gives up quietly
}

TEST_F(PluMemoFileTest, CodesThatWouldLeaveTheFolderAreRefused) {
    bo::TPluIngredientFile file;
    attach(file, nullptr);
    for (const char* code : {"a\\b", "a/b", "..", "x..y"}) {
        try {
            file.MemoFileName(code);
            ADD_FAILURE() << code << " accepted";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(code), std::string::npos) << e.what();
        }
    }
    items->Next(); // the current item's own code holds ".." and "/"
    file.Lines = {"text"};
    EXPECT_THROW(file.Save(), platform::Error);
    EXPECT_THROW(file.Load(), platform::Error);
    EXPECT_FALSE(platform::fs::directory_exists(dir.file("DATA"))); // nothing written anywhere
}

TEST_F(PluMemoFileTest, AClosedItemTableOnlyClearsTheLists) {
    testsupport::write_text_file(dir.file("DATA/Ingredients/P_4011.ing"), "kept\r\n");
    std::vector<std::string> memo = {"old"};
    bo::TPluIngredientFile file;
    attach(file, &memo);
    items->Close();
    EXPECT_EQ(file.MemoFileName(), "");
    file.Load();
    EXPECT_TRUE(memo.empty());
    EXPECT_TRUE(file.Lines.empty());
    file.Save();
    file.DeleteMemoFile();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("DATA/Ingredients/P_4011.ing")), "kept\r\n");
}

} // namespace
