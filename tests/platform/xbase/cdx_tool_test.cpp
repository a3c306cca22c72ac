// Tests of the xbase tool's index commands: tags lists the tags, check verifies every key
// against its record, reindex repairs, pack keeps the index in step.
#include "platform/xbase/cdx_tool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/fs/files.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_tool.h"
#include "temp_dir.h"

namespace platform::xbase {
namespace {

struct ToolRun {
    int code;
    std::string out, err;
};

class CdxToolTest : public testsupport::DataDirTest {
protected:
    std::string path;

    void SetUp() override {
        path = dir.file("ITEMS.DBF");
        auto table = DbfTable::create(path, {{"CODE", 'C', 6, 0}, {"QTY", 'N', 6, 0}});
        for (int i = 0; i < 50; ++i) {
            table->blank_buffer();
            table->set_text(0, "K" + std::to_string((i * 37) % 50));
            table->set_integer(1, i);
            table->append();
            if (i % 10 == 0) table->mark_deleted();
        }
        create_production_index(*table, {{"CODE", "UPPER(CODE)", ".NOT. DELETED()", true, false},
                                         {"QTY", "STR(QTY,6,0)", "", false, true}});
    }

    static ToolRun run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = run_xbase_tool(args, out, err);
        return {code, out.str(), err.str()};
    }

    // Changes a record's CODE in the file itself, behind the index's back.
    void change_code_behind_the_index(std::uint32_t recno, const std::string& code) {
        auto table = DbfTable::open(path, OpenOptions{ShareMode::Exclusive});
        const auto offset = static_cast<std::uint64_t>(table->header_length()) +
                            (recno - 1) * static_cast<std::uint64_t>(table->record_length()) + 1;
        table.reset();
        platform::fs::File f(path, platform::fs::OpenMode::ReadWrite);
        std::string bytes = code;
        bytes.resize(6, ' ');
        f.write_at(offset, bytes.data(), bytes.size());
    }
};

TEST_F(CdxToolTest, TagsListsNamesAndExpressions) {
    ToolRun r = run({"tags", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("ITEMS.CDX"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("CODE  key UPPER(CODE)  for .NOT. DELETED()  (C 6, unique, ascending)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("QTY  key STR(QTY,6,0)  (C 6, descending)"), std::string::npos) << r.out;
}

TEST_F(CdxToolTest, CheckFindsKeysThatNoLongerMatchTheirRecordsAndReindexRepairs) {
    ToolRun ok = run({"check", path});
    EXPECT_EQ(ok.code, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("ok: index"), std::string::npos) << ok.out;

    change_code_behind_the_index(2, "ZZZ");
    ToolRun bad = run({"check", path});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("tag CODE: lacks the key 'ZZZ' of record 2"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("for record 2, which does not give it"), std::string::npos) << bad.out;

    ToolRun re = run({"reindex", path});
    EXPECT_EQ(re.code, 0) << re.err;
    EXPECT_NE(re.out.find("2 tags, 50 records"), std::string::npos) << re.out;
    EXPECT_EQ(run({"check", path}).code, 0);
}

TEST_F(CdxToolTest, PackRebuildsTheIndex) {
    ToolRun r = run({"pack", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("45 records kept, 5 removed"), std::string::npos) << r.out;
    ToolRun c = run({"check", path});
    EXPECT_EQ(c.code, 0) << c.out;
}

TEST_F(CdxToolTest, DamagedIndexIsReportedAndPackRefused) {
    std::string bytes = testsupport::read_whole_file(dir.file("ITEMS.CDX"));
    bytes[14] = 0; // the header's options byte: no longer a compact index
    platform::fs::write_file(dir.file("ITEMS.CDX"), bytes);
    ToolRun c = run({"check", path});
    EXPECT_EQ(c.code, 1);
    EXPECT_NE(c.out.find("ITEMS.CDX"), std::string::npos) << c.out;
    ToolRun t = run({"tags", path});
    EXPECT_EQ(t.code, 1);
    ToolRun p = run({"pack", path});
    EXPECT_EQ(p.code, 1);
    EXPECT_NE(p.err.find("not packed"), std::string::npos) << p.err;
}

} // namespace
} // namespace platform::xbase
