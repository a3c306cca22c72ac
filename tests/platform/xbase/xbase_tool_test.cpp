// Tests of the xbase inspector's commands on tables laid out by hand: info,
// dump (text and CSV), check on sound and damaged tables, pack, and usage
// errors.
#include "platform/xbase/xbase_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/xbase/memo_file.h"
#include "temp_dir.h"

namespace platform::xbase {
namespace {

using testsupport::read_whole_file;

struct FixtureField {
    const char* name;
    char type;
    int length;
    int decimals;
};

struct FixtureRecord {
    bool deleted;
    std::vector<std::string> values; // stored bytes of each field, already at full width
};

void put_le(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A table file as the published layout has it: 32-byte header, one 32-byte
// descriptor per field, 0x0D, the records (flag byte and fields), then 0x1A.
std::string table_bytes(std::uint8_t version, const std::vector<FixtureField>& fields,
                        const std::vector<FixtureRecord>& records) {
    const std::size_t header_length = 32 + 32 * fields.size() + 1;
    std::size_t record_length = 1;
    for (const auto& f : fields)
        record_length += std::size_t(f.length);
    std::string s(header_length, '\0');
    s[0] = char(version);
    s[1] = char(124), s[2] = 5, s[3] = 17; // 2024-05-17
    put_le(s, 4, std::uint32_t(records.size()), 4);
    put_le(s, 8, std::uint32_t(header_length), 2);
    put_le(s, 10, std::uint32_t(record_length), 2);
    s[29] = 0x03;
    std::size_t offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t d = 32 + 32 * i;
        const std::string name = fields[i].name;
        s.replace(d, name.size(), name);
        s[d + 11] = fields[i].type;
        put_le(s, d + 12, std::uint32_t(offset), 4);
        s[d + 16] = char(fields[i].length);
        s[d + 17] = char(fields[i].decimals);
        offset += std::size_t(fields[i].length);
    }
    s[header_length - 1] = 0x0D;
    for (const auto& r : records) {
        std::string rec(1, r.deleted ? '*' : ' ');
        for (const auto& v : r.values)
            rec += v;
        EXPECT_EQ(rec.size(), record_length) << "fixture record of the wrong width";
        s += rec;
    }
    s += '\x1A';
    return s;
}

std::string memo_pointer(std::uint32_t block) {
    std::string s = std::to_string(block);
    return std::string(10 - s.size(), ' ') + s;
}

const std::vector<FixtureField> item_fields = {
    {"CODE", 'C', 6, 0}, {"QTY", 'N', 5, 1}, {"SOLD", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0},
};

class XbaseToolTest : public testsupport::DataDirTest {
protected:
    struct Run {
        int code;
        std::string out;
        std::string err;
    };

    Run run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = run_xbase_tool(args, out, err);
        return {code, out.str(), err.str()};
    }

    void write_file(const std::string& path, const std::string& bytes) {
        testsupport::write_binary_file(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    // ITEMS.DBF (FoxPro 2) with ITEMS.FPT: three records, the second deleted;
    // memos with a line break, a comma, and none.
    std::string make_items(std::vector<std::string> pointers = {}) {
        auto memo = MemoFile::create(dir.file("ITEMS.FPT"), MemoKind::FPT, 64);
        const std::uint32_t m1 = memo->write("two\r\nlines");
        const std::uint32_t m3 = memo->write("caf\xE9, \"good\"");
        if (pointers.empty()) pointers = {memo_pointer(m1), std::string(10, ' '), memo_pointer(m3)};
        const std::string path = dir.file("ITEMS.DBF");
        write_file(path, table_bytes(0xF5, item_fields,
                                     {
                                         {false, {"A1    ", " 12.5", "20240102", "T", pointers[0]}},
                                         {true, {"B,2   ", " -3.0", "        ", "F", pointers[1]}},
                                         {false, {"say \"h", "     ", "19991231", " ", pointers[2]}},
                                     }));
        return path;
    }
};

TEST_F(XbaseToolTest, InfoShowsTheHeaderFieldsAndMemoFile) {
    const std::string path = make_items();
    const Run r = run({"info", path});
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* expected :
         {"Version:          0xF5 (FoxPro 2 with .FPT memo)", "Last update:      2024-05-17",
          "Records:          3", "Header length:    193", "Record length:    31", "Language driver:  0x03",
          "Production index: no", "64-byte blocks", "     1  CODE           C      6    0       1",
          "     2  QTY            N      5    1       7", "     5  NOTE           M     10    0      21"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST_F(XbaseToolTest, DumpAsCsvQuotesWhereNeededAndMarksDeletedRecords) {
    const std::string path = make_items();
    const Run r = run({"dump", path, "--csv"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "RECNO,DELETED,CODE,QTY,SOLD,OK,NOTE\n"
                     "1,,A1,12.5,20240102,T,\"two\r\nlines\"\n"
                     "2,*,\"B,2\",-3.0,,F,\n"
                     "3,,\"say \"\"h\",,19991231,,\"caf\xC3\xA9, \"\"good\"\"\"\n");
}

TEST_F(XbaseToolTest, DumpAsTextKeepsOneRecordPerLineInAlignedColumns) {
    const std::string path = make_items();
    const Run r = run({"dump", path});
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> l;
    for (std::string s; std::getline(lines, s);)
        l.push_back(s);
    ASSERT_EQ(l.size(), 4u) << r.out;
    EXPECT_EQ(l[0].rfind("  Recno Del CODE     QTY SOLD     OK NOTE", 0), 0u) << l[0];
    EXPECT_EQ(l[1], "      1     A1      12.5 20240102 T  two\\r\\nlines");
    EXPECT_EQ(l[2], "      2   * B,2     -3.0          F");
    EXPECT_EQ(l[3], "      3     say \"h       19991231    caf\xC3\xA9, \"good\"");
}

TEST_F(XbaseToolTest, DumpReadsADamagedMemoAsEmptyAndFailsNamingTheMemoFile) {
    const std::string path = make_items({memo_pointer(500), std::string(10, ' '), memo_pointer(9)});
    const Run r = run({"dump", path, "--csv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("1,,A1,12.5,20240102,T,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("good"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("ITEMS.FPT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("500"), std::string::npos) << r.err;
}

TEST_F(XbaseToolTest, CheckPassesASoundTable) {
    const std::string path = make_items();
    const Run r = run({"check", path});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("3 records, then the end-of-file mark"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("checked: 2 memo pointers"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no faults found"), std::string::npos) << r.out;
}

TEST_F(XbaseToolTest, CheckReportsEachFaultNamingTheFile) {
    struct Case {
        const char* name;
        // Damages the sound table (the memo file's path, the table's bytes) before
        // the check.
        void (*damage)(const std::string& memo_path, std::string& bytes);
        const char* fault;
    };
    const Case cases[] = {
        {"count past the file", [](const std::string&, std::string& b) { b[4] = 9; },
         "the header counts 9 records but the file (287 bytes) holds only 3 "
         "whole records"},
        {"bytes after the records", [](const std::string&, std::string& b) { b += "xyz"; },
         "the file has 4 bytes after the 3 records"},
        {"uncounted record and stray bytes",
         [](const std::string&, std::string& b) { b += b.substr(193, 31) + "xy"; },
         "the file has 34 bytes after the 3 records"},
        {"bad end mark", [](const std::string&, std::string& b) { b.back() = 'Q'; },
         "is 0x51, not the end-of-file mark 0x1A"},
        {"bad deleted flag", [](const std::string&, std::string& b) { b[193 + 31] = 'x'; },
         "record 2 has deleted flag 0x78"},
        {"memo pointer past the end",
         [](const std::string&, std::string& b) { b.replace(193 + 21, 10, memo_pointer(500)); },
         "record 1 field NOTE: FoxPro memo file"},
        {"memo pointer not a number",
         [](const std::string&, std::string& b) { b.replace(193 + 21, 10, "      12x "); },
         "record 1 field NOTE holds '      12x ', not a memo block number"},
        {"shared memo block",
         [](const std::string&, std::string& b) { b.replace(193 + 31 + 21, 10, b.substr(193 + 21, 10)); },
         "record 2 field NOTE points at memo block 8, which record 1 field NOTE "
         "also uses"},
        {"memo file missing", [](const std::string& memo, std::string&) { std::remove(memo.c_str()); },
         "ITEMS.FPT cannot be read"},
        {"unknown field type", [](const std::string&, std::string& b) { b[32 + 32 + 11] = 'X'; },
         "FAULT: table "},
        {"truncated header", [](const std::string&, std::string& b) { b.resize(20); }, "FAULT: table "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make_items();
        std::string bytes = read_whole_file(path);
        c.damage(dir.file("ITEMS.FPT"), bytes);
        write_file(path, bytes);
        const Run r = run({"check", path});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find(c.fault), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_EQ(read_whole_file(path), bytes) << "check wrote to the table";
    }
}

// Whole records after the counted ones are what an append interrupted between writing its
// record and counting it leaves behind: check prints a note and succeeds.
TEST_F(XbaseToolTest, CheckNotesUncountedRecordsOfAnInterruptedAppendAndSucceeds) {
    struct Case {
        const char* name;
        int records; // uncounted whole records after the 3 counted ones
        bool end_mark;
        const char* note;
    };
    const Case cases[] = {
        {"one record, then the mark", 1, true,
         "NOTE: 1 whole record is after the 3 records the header counts"},
        {"two records, then the mark", 2, true,
         "NOTE: 2 whole records are after the 3 records the header counts"},
        {"one record without the mark", 1, false,
         "NOTE: 1 whole record is after the 3 records the header counts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make_items();
        std::string bytes = read_whole_file(path);
        const std::string first_record = bytes.substr(193, 31);
        bytes.pop_back(); // the end mark; an append writes its record over it
        for (int i = 0; i < c.records; ++i)
            bytes += first_record;
        if (c.end_mark) bytes += '\x1A';
        write_file(path, bytes);
        const Run r = run({"check", path});
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("next append overwrites"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no faults found"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("FAULT"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("checked: 2 memo pointers"), std::string::npos)
            << "only counted records are read";
        EXPECT_EQ(read_whole_file(path), bytes) << "check wrote to the table";
    }
}

TEST_F(XbaseToolTest, PackDropsDeletedRecordsAndKeepsTheOthersInOrder) {
    const std::string path = make_items();
    const Run r = run({"pack", path});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("2 records kept, 1 removed"), std::string::npos) << r.out;
    const Run dump = run({"dump", path, "--csv"});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, "RECNO,DELETED,CODE,QTY,SOLD,OK,NOTE\n"
                        "1,,A1,12.5,20240102,T,\"two\r\nlines\"\n"
                        "2,,\"say \"\"h\",,19991231,,\"caf\xC3\xA9, \"\"good\"\"\"\n");
    EXPECT_EQ(run({"check", path}).code, 0);
}

TEST_F(XbaseToolTest, PackRefusesATableWithAProductionIndexAndLeavesItAlone) {
    const std::string path = make_items();
    write_file(dir.file("ITEMS.CDX"), std::string(1024, '\0'));
    const std::string before = read_whole_file(path);
    const Run r = run({"pack", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ITEMS.CDX"), std::string::npos) << r.err;
    EXPECT_EQ(read_whole_file(path), before);
}

TEST_F(XbaseToolTest, PackRefusesDamagedMemosNamingEachAndLeavesTheFilesAlone) {
    // Record 1 points past the end of the memo file; record 3's memo claims more bytes than
    // the file holds; record 2 is deleted, so its damaged pointer goes with it.
    const std::string path = make_items({memo_pointer(500), memo_pointer(600), memo_pointer(9)});
    std::string memo = read_whole_file(dir.file("ITEMS.FPT"));
    memo.replace(9 * 64 + 4, 4, std::string("\x00\x01\x00\x00", 4));
    write_file(dir.file("ITEMS.FPT"), memo);
    const std::string table = read_whole_file(path);

    const Run r = run({"pack", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.find("packed"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("record 1 field NOTE"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("record 3 field NOTE"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("record 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_EQ(read_whole_file(path), table);
    EXPECT_EQ(read_whole_file(dir.file("ITEMS.FPT")), memo);
    // check still finds both.
    const Run check = run({"check", path});
    EXPECT_NE(check.out.find("record 1 field NOTE"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("record 3 field NOTE"), std::string::npos) << check.out;
}

TEST_F(XbaseToolTest, FailuresNameTheFileAndUsageErrorsShowTheUsage) {
    const std::string missing = dir.file("NONE.DBF");
    for (const char* command : {"info", "dump", "check", "pack"}) {
        const Run r = run({command, missing});
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_NE(r.err.find("NONE.DBF"), std::string::npos) << command << ": " << r.err;
    }
    struct Usage {
        std::vector<std::string> args;
        const char* message;
    };
    const Usage usages[] = {
        {{}, "usage: xbase info"},
        {{"info"}, "usage: xbase info"},
        {{"frob", "x.dbf"}, "unknown command 'frob'"},
        {{"info", "x.dbf", "--csv"}, "unknown option '--csv' for info"},
    };
    for (const auto& u : usages) {
        const Run r = run(u.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(u.message), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace platform::xbase
