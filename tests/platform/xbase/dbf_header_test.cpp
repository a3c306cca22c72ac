// Tests of the .DBF header and descriptors against files built byte by byte from the published
// layout: dBASE IV tables (no independent writer exists), and damaged files that must be
// refused with the file and the fault named, and left untouched.
#include "platform/xbase/dbf_header.h"

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace xb = platform::xbase;
using xb::DbfTable;

namespace {

struct FieldBytes {
    std::string name;
    char type;
    int width;
    int decimals;
};

// A .DBF image as the published layout describes it, written here independently of the
// engine's own header code.
struct DbfImage {
    std::uint8_t version = 0x04;
    std::uint8_t year = 123, month = 6, day = 1;
    std::vector<FieldBytes> fields;
    std::vector<std::string> records; // each with its deleted flag
    int count = -1;                   // header record count; default: records.size()
    int header_length = -1;           // default: 32 + 32 * fields + 1
    int record_length = -1;           // default: 1 + widths
    bool terminator = true;
    std::uint8_t language_driver = 0x57;
    std::uint8_t table_flags = 0;
    bool end_marker = true;

    std::string bytes() const {
        int hl = header_length >= 0 ? header_length : 32 + 32 * static_cast<int>(fields.size()) + 1;
        int rl = 1;
        for (const auto& f : fields)
            rl += f.width;
        if (record_length >= 0) rl = record_length;
        std::string out(32, '\0');
        out[0] = static_cast<char>(version);
        out[1] = static_cast<char>(year);
        out[2] = static_cast<char>(month);
        out[3] = static_cast<char>(day);
        std::uint32_t n =
            count >= 0 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(records.size());
        for (int i = 0; i < 4; ++i)
            out[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        out[8] = static_cast<char>(hl & 0xFF);
        out[9] = static_cast<char>(hl >> 8);
        out[10] = static_cast<char>(rl & 0xFF);
        out[11] = static_cast<char>(rl >> 8);
        out[28] = static_cast<char>(table_flags);
        out[29] = static_cast<char>(language_driver);
        for (const auto& f : fields) {
            std::string d(32, '\0');
            d.replace(0, f.name.size(), f.name);
            d[11] = f.type;
            d[16] = static_cast<char>(f.width);
            d[17] = static_cast<char>(f.decimals);
            out += d;
        }
        if (terminator) out += '\x0D';
        while (static_cast<int>(out.size()) < hl)
            out += '\0';
        out.resize(static_cast<std::size_t>(hl));
        for (const auto& r : records)
            out += r;
        if (end_marker) out += '\x1A';
        return out;
    }
};

void write_file(const std::string& path, const std::string& bytes) {
    testsupport::write_binary_file(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

DbfImage dbase4_fixture() {
    DbfImage img;
    img.fields = {{"NAME", 'C', 5, 0}, {"QTY", 'N', 4, 1}, {"SOLD", 'D', 8, 0}, {"OK", 'L', 1, 0}};
    img.records = {" Apple 1.520230601T", "*Pear  2.0        ?"};
    return img;
}

class DbfHeaderTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 3, 15)};
};

TEST_F(DbfHeaderTest, ReadsHandMadeDbase4Table) {
    write_file(dir.file("d4.dbf"), dbase4_fixture().bytes());
    auto t = DbfTable::open(dir.file("d4.dbf"));
    EXPECT_EQ(t->version(), xb::DbfVersion::DBase4);
    EXPECT_EQ(t->language_driver(), 0x57);
    EXPECT_EQ(t->last_update(), platform::encode_date(2023, 6, 1));
    ASSERT_EQ(t->field_count(), 4);
    EXPECT_EQ(t->field(1).name, "QTY");
    EXPECT_EQ(t->field(1).length, 4);
    EXPECT_EQ(t->field(1).decimals, 1);
    ASSERT_EQ(t->record_count(), 2u);
    t->go_to(1);
    EXPECT_FALSE(t->is_deleted());
    EXPECT_EQ(t->get_text(0), "Apple");
    EXPECT_DOUBLE_EQ(t->get_double(1), 1.5);
    EXPECT_EQ(t->get_date(2), platform::encode_date(2023, 6, 1));
    EXPECT_EQ(t->get_logical(3), true);
    t->go_to(2);
    EXPECT_TRUE(t->is_deleted());
    EXPECT_EQ(t->get_text(0), "Pear");
    EXPECT_FALSE(t->get_date(2).has_value());
    EXPECT_FALSE(t->get_logical(3).has_value());
}

// Changes made here land in the bytes the layout prescribes, and nothing else changes but the
// count and the last-update date.
TEST_F(DbfHeaderTest, WritesDbase4TableInItsOwnLayout) {
    write_file(dir.file("d4.dbf"), dbase4_fixture().bytes());
    {
        xb::OpenOptions o;
        o.clock = &clock;
        auto t = DbfTable::open(dir.file("d4.dbf"), o);
        t->go_to(2);
        t->recall();
        t->set_double(1, -2.5);
        t->set_date(2, platform::encode_date(1999, 12, 31));
        t->set_logical(3, false);
        t->write();
        t->blank_buffer();
        t->set_text(0, "Fig");
        t->set_integer(1, 10);
        t->append();
    }
    DbfImage expected = dbase4_fixture();
    expected.year = 124;
    expected.month = 3;
    expected.day = 15;
    expected.records = {" Apple 1.520230601T", " Pear -2.519991231F", " Fig  10.0         "};
    EXPECT_EQ(testsupport::read_whole_file(dir.file("d4.dbf")), expected.bytes());
}

TEST_F(DbfHeaderTest, ReadsHandMadeDbase4TableWithMemo) {
    DbfImage img;
    img.version = 0x8B;
    img.fields = {{"CODE", 'C', 3, 0}, {"NOTE", 'M', 10, 0}};
    img.records = {" A01         1", " A02          "};
    write_file(dir.file("m4.dbf"), img.bytes());
    std::string dbt(512, '\0');
    dbt[0] = 2; // next free block
    dbt[5] = 2; // block size 512 (bytes 4-7)
    dbt.replace(8, 2, "M4");
    dbt[21] = 2; // block size 512 (bytes 20-21)
    std::string memo("\xFF\xFF\x08\x00", 4);
    memo += std::string("\x0D\x00\x00\x00", 4); // 8 + 5 bytes
    memo += "hello";
    memo.resize(512, '\0');
    write_file(dir.file("m4.dbt"), dbt + memo);

    auto t = DbfTable::open(dir.file("m4.dbf"));
    ASSERT_NE(t->memo_file(), nullptr);
    t->go_to(1);
    EXPECT_EQ(t->get_text(1), "hello");
    for (auto& e : t->open_report().read_errors)
        ADD_FAILURE() << e;
    for (auto& e : t->open_report().warnings)
        ADD_FAILURE() << e;
    t->go_to(2);
    EXPECT_TRUE(t->is_null(1));
    EXPECT_EQ(t->get_text(1), "");
}

struct BadCase {
    const char* name;
    std::string bytes;
    const char* fault; // part of the message
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

std::vector<BadCase> bad_cases() {
    std::vector<BadCase> cases;
    DbfImage good = dbase4_fixture();
    cases.push_back({"shorter_than_header", good.bytes().substr(0, 20), "truncated"});
    cases.push_back({"inside_descriptors", good.bytes().substr(0, 80), "truncated"});
    {
        DbfImage img = good;
        img.version = 0x99;
        cases.push_back({"unknown_version", img.bytes(), "unknown version byte 0x99"});
    }
    {
        DbfImage img = good;
        img.fields[1].type = 'X';
        cases.push_back({"unknown_type", img.bytes(), "field 2 (QTY) has unknown type 'X'"});
    }
    {
        DbfImage img = good;
        img.fields[2].type = 'T'; // a Visual FoxPro type in a dBASE IV table
        cases.push_back({"type_of_other_version", img.bytes(), "field 3 (SOLD) has unknown type 'T'"});
    }
    {
        DbfImage img = good;
        img.fields[0].width = 0;
        img.record_length = 1 + 0 + 4 + 8 + 1;
        cases.push_back({"zero_width", img.bytes(), "field 1 (NAME) has width 0"});
    }
    {
        DbfImage img = good;
        img.fields[2].width = 6;
        img.record_length = 1 + 5 + 4 + 6 + 1;
        cases.push_back({"date_width", img.bytes(), "has width 6 instead of 8"});
    }
    {
        DbfImage img = good;
        img.record_length = 25;
        cases.push_back({"record_length", img.bytes(), "record length 25 does not match the fields"});
    }
    {
        DbfImage img = good;
        img.terminator = false;
        img.header_length = 32 + 4 * 32;
        cases.push_back({"no_terminator", img.bytes(), "no 0x0D field terminator"});
    }
    {
        DbfImage img = good;
        img.header_length = 20;
        cases.push_back({"header_length_small", img.bytes(), "header length 20 is too small"});
    }
    {
        DbfImage img = good;
        img.header_length = 32 + 2 * 32 + 10; // cuts the third descriptor
        cases.push_back({"header_length_cuts_descriptor", img.bytes(), "runs past the header length"});
    }
    return cases;
}

class DbfBadInputTest : public DbfHeaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DbfBadInputTest, IsRefusedNamingFileAndFaultAndLeftUntouched) {
    const BadCase& c = GetParam();
    const std::string path = dir.file("bad.dbf");
    write_file(path, c.bytes);
    for (auto share : {xb::ShareMode::Shared, xb::ShareMode::Exclusive}) {
        xb::OpenOptions o;
        o.share = share;
        try {
            DbfTable::open(path, o);
            FAIL() << "opened a damaged table";
        } catch (const xb::CorruptFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
    EXPECT_EQ(testsupport::read_whole_file(path), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DbfBadInputTest, ::testing::ValuesIn(bad_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbfHeaderTest, CountBeyondTheFileOpensWithTheRecordsPresent) {
    DbfImage img = dbase4_fixture();
    img.count = 5;
    std::string bytes = img.bytes();
    bytes.pop_back(); // no end marker
    bytes += " Half"; // a record cut short
    write_file(dir.file("c.dbf"), bytes);
    xb::OpenOptions o;
    o.clock = &clock;
    auto t = DbfTable::open(dir.file("c.dbf"), o);
    EXPECT_EQ(t->record_count(), 2u);
    EXPECT_EQ(t->header_record_count(), 5u);
    ASSERT_EQ(t->open_report().warnings.size(), 1u);
    const std::string& w = t->open_report().warnings[0];
    EXPECT_NE(w.find("c.dbf"), std::string::npos) << w;
    EXPECT_NE(w.find("counts 5"), std::string::npos) << w;
    EXPECT_NE(w.find("holds 2"), std::string::npos) << w;
    EXPECT_THROW(t->go_to(3), xb::XbaseError);

    // An append goes after the records present and sets the count right.
    t->blank_buffer();
    t->set_text(0, "New");
    EXPECT_EQ(t->append(), 3u);
    t.reset();
    auto again = DbfTable::open(dir.file("c.dbf"));
    EXPECT_TRUE(again->open_report().warnings.empty());
    EXPECT_EQ(again->record_count(), 3u);
    again->go_to(3);
    EXPECT_EQ(again->get_text(0), "New");
}

TEST_F(DbfHeaderTest, VisualFoxProHeaderHasBacklinkAndMemoFlag) {
    auto t =
        DbfTable::create(dir.file("vfp.dbf"), {{"NAME", 'C', 5, 0}, {"NOTE", 'M', 0, 0}, {"N", 'I', 0, 0}},
                         {xb::DbfVersion::VisualFoxPro}, &clock);
    EXPECT_EQ(t->header_length(), 32 + 3 * 32 + 1 + 263);
    EXPECT_EQ(t->record_length(), 1 + 5 + 4 + 4);
    t.reset();
    const std::string bytes = testsupport::read_whole_file(dir.file("vfp.dbf"));
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x30);
    EXPECT_EQ(bytes[28] & 0x02, 0x02);
    EXPECT_EQ(bytes[32 + 32 + 12], 6); // FoxPro descriptors carry the field's offset
    EXPECT_EQ(bytes[32 + 3 * 32], 0x0D);
    EXPECT_EQ(bytes.substr(32 + 3 * 32 + 1, 263), std::string(263, '\0'));
}

} // namespace

// The last-update year is stored as year - 1900; some writers store it modulo 100.
TEST_F(DbfHeaderTest, LastUpdateYearReadsBothStoredForms) {
    struct Case {
        std::uint8_t stored;
        int year;
    } cases[] = {{123, 2023}, {26, 2026}, {99, 1999}, {80, 1980}};
    for (const Case& c : cases) {
        DbfImage image = dbase4_fixture();
        image.year = c.stored;
        write_file(dir.file("y.dbf"), image.bytes());
        auto t = DbfTable::open(dir.file("y.dbf"));
        EXPECT_EQ(t->last_update(), platform::encode_date(c.year, 6, 1)) << "stored byte " << int(c.stored);
    }
}
