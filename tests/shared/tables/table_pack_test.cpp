// TTablePack: packing an open table, the errors of a closed, shared or held table, and the
// callers' exclusive protocol.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/table_pack.h"
#include "table_classes_fixture.h"

namespace {

namespace pu = platform::ui;

class TablePackTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLUSTORE"});
        auto t = open("PLUSTORE.DBF", "CODE");
        for (int i = 1; i <= 10; ++i) {
            t->Append();
            t->FieldByName("CODE").SetAsString("ITEM" + std::to_string(i));
            t->FieldByName("STORE_").SetAsInteger(i % 3 + 1);
            t->FieldByName("OH_QTY").SetAsFloat(i);
            t->Post();
        }
        t->Close();
    }

    std::unique_ptr<bo::TTablePack> pack_table() {
        auto t = std::make_unique<bo::TTablePack>(setup, clock, ui);
        t->SetTableName("PLUSTORE.DBF");
        t->SetIndexName("CODE");
        return t;
    }

    std::int64_t file_size() const { return platform::fs::file_size(dir.file("PLUSTORE.DBF")); }
    int beeps() const { return static_cast<int>(ui.calls_of(pu::CallKind::Beep).size()); }

    pu::ScriptedUi ui;
};

TEST_F(TablePackTest, PackRemovesDeletedRecordsAndEveryIndexFindsTheRest) {
    {
        auto t = open("PLUSTORE.DBF", "CODE");
        for (const char* code : {"ITEM2", "ITEM5", "ITEM9"}) {
            ASSERT_TRUE(t->FindKey({std::string(code)})) << code;
            t->Delete();
        }
    }
    const auto before = file_size();
    auto t = pack_table();
    bo::PackTableExclusively(*t);
    EXPECT_FALSE(t->Active());
    EXPECT_FALSE(t->Exclusive());
    EXPECT_LT(file_size(), before);
    EXPECT_EQ(beeps(), 0);

    for (const char* index : {"CODE", "STORE#", ""}) {
        auto check = open("PLUSTORE.DBF", index);
        int rows = 0;
        for (check->First(); !check->Eof(); check->Next())
            ++rows;
        EXPECT_EQ(rows, 7) << index;
    }
    auto check = open("PLUSTORE.DBF", "CODE");
    for (int i = 1; i <= 10; ++i) {
        const std::string code = "ITEM" + std::to_string(i);
        const bool kept = i != 2 && i != 5 && i != 9;
        EXPECT_EQ(check->FindKey({code}), kept) << code;
        if (kept) {
            EXPECT_DOUBLE_EQ(check->FieldByName("OH_QTY").AsFloat(), i);
        }
    }
    EXPECT_EQ(check->engine()->record_count(), 7u);
}

TEST_F(TablePackTest, ClosedTableRaisesAndTouchesNothing) {
    const std::string before = testsupport::read_whole_file(dir.file("PLUSTORE.DBF"));
    auto t = pack_table();
    try {
        t->PackTable();
        FAIL() << "packed a closed table";
    } catch (const bo::EPackError& e) {
        EXPECT_STREQ(e.what(), "Table must be opened to be packed");
    }
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(testsupport::read_whole_file(dir.file("PLUSTORE.DBF")), before);
}

TEST_F(TablePackTest, SharedOpenNeedsExclusiveAccess) {
    auto t = pack_table();
    t->Open();
    try {
        t->PackTable();
        FAIL() << "packed a shared table";
    } catch (const bo::EPack_NeedExclAccess& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Table Pack Error: 10253.  ", 0), 0u) << text;
        EXPECT_NE(text.find("    " + t->FullPath()), std::string::npos) << text;
    }
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(beeps(), 1);
}

TEST_F(TablePackTest, MissingTableIsNoSuchTable) {
    auto t = pack_table();
    t->SetTableName("NOTHERE.DBF");
    EXPECT_THROW(bo::PackTableExclusively(*t), bo::EPack_NoSuchTable);
    EXPECT_FALSE(t->Exclusive());
    EXPECT_EQ(beeps(), 1);
}

TEST_F(TablePackTest, OnlyDbaseTablesArePacked) {
    struct AsciiTable : bo::TTablePack {
        using bo::TTablePack::TTablePack;
        std::string ReadTableType() const override { return "ASCIIDRV"; }
    } t(setup, clock, ui);
    EXPECT_EQ(pack_table()->ReadTableType(), "DBASE");
    t.SetTableName("PLUSTORE.DBF");
    t.SetExclusive(true);
    t.Open();
    try {
        t.PackTable();
        FAIL() << "packed a table of another type";
    } catch (const bo::EPack_IncorrectTblType& e) {
        EXPECT_STREQ(e.what(), "Incorrect table type: ASCIIDRV");
    }
    EXPECT_TRUE(t.Active());
}

// The engine's message and code: a result without a class of its own, and an error whose
// context texts are all empty.
TEST_F(TablePackTest, CheckEngineResultTexts) {
    auto t = pack_table();
    EXPECT_EQ(t->CheckEngineResult(0, {}), 0);
    bo::PackEngineError error;
    error.code = 10241;
    error.text = "Engine failed";
    try {
        t->CheckEngineResult(10241, error);
        FAIL();
    } catch (const bo::EPackError& e) {
        EXPECT_EQ(typeid(e), typeid(bo::EPackError));
        EXPECT_STREQ(e.what(), "Table Pack Error: 10241.  Engine failed  ");
    }
    error.code = 12289;
    error.context = {"", "A.DBF", "", "B"};
    try {
        t->CheckEngineResult(12289, error);
        FAIL();
    } catch (const bo::EPack_NotSupported& e) {
        EXPECT_STREQ(e.what(), "Table Pack Error: 12289.  Engine failed    A.DBF  B");
    }
    EXPECT_EQ(beeps(), 2);
}

// Another program holding the table open: the exclusive open fails, the table is closed and
// shared again, and the other program's view of the table stays intact.
TEST_F(TablePackTest, TableHeldByAnotherProgram) {
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("RECORD_HOLDER"), {dir.path(), "PLUSTORE.DBF"});
    ASSERT_EQ(holder.read_line(), "ready");
    {
        auto t = open("PLUSTORE.DBF", "CODE");
        ASSERT_TRUE(t->FindKey({std::string("ITEM3")}));
        t->Delete();
    }
    auto t = pack_table();
    try {
        bo::PackTableExclusively(*t);
        FAIL() << "packed a table another program holds";
    } catch (const bo::EPack_NeedExclAccess& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Table Pack Error: 10253.  ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(t->Active());
    EXPECT_FALSE(t->Exclusive());
    EXPECT_EQ(beeps(), 1);
    holder.write_line("lock ITEM7");
    EXPECT_EQ(holder.read_line(), "ok");
    holder.write_line("quit");
    EXPECT_EQ(holder.read_line(), "ok");
    holder.wait();
    // Once the other program has closed it, the pack goes ahead.
    bo::PackTableExclusively(*t);
    EXPECT_EQ(open("PLUSTORE.DBF", "")->engine()->record_count(), 9u);
}

} // namespace
