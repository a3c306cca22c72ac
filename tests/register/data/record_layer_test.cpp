// Tests of the register's record layer: layouts to offsets, table fields and tags; packing
// every field type; moves, seeks, appends, writes and deletes with their results; messages
// and fatal ends; the store count; record locks between two processes.
#include "register/data/record_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

// A line cut at the ruler positions of the layouts below.
std::string columns(const std::vector<int>& marks, const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line.resize(std::max<std::size_t>(line.size() + 1, static_cast<std::size_t>(marks[i])), ' ');
        line += cells[i];
    }
    return line + "\r\n";
}

const std::vector<int> kFieldMarks = {0, 12, 46, 51, 56, 61, 66, 71, 75};
const std::vector<int> kTagMarks = {0, 12, 26, 30};

std::string ruler(const std::vector<int>& marks) {
    std::string line(static_cast<std::size_t>(marks.back() + 1), ' ');
    for (int m : marks)
        line[static_cast<std::size_t>(m)] = '!';
    return line + "\r\n";
}

struct FieldLine {
    const char* name;
    const char* type;
    const char* count;
    const char* record_width;
    const char* table_width;
    const char* decimals;
    const char* sub_type;
};

// Every type and sub-type, arrays included.
const FieldLine kItemFields[] = {
    {"CODE", "10", "", "11", "10", "", ""}, {"NAME", "12", "", "21", "20", "", ""},
    {"FLAG", "0", "", "", "", "", "1"},     {"SMALL", "0", "", "", "", "", "2"},
    {"SOLD", "0", "4", "", "", "", "3"},    {"LETTER", "0", "", "", "", "", ""},
    {"RAW", "10", "", "4", "", "", "9"},    {"QTYTXT", "15", "", "6", "5", "", ""},
    {"STORE#", "20", "", "", "", "", ""},   {"COUNT", "21", "", "", "", "", ""},
    {"PRICE", "30", "3", "", "9", "", ""},  {"COST", "31", "", "", "", "3", ""},
    {"ADDED", "120", "", "", "", "", "5"},  {"DAYNO", "120", "", "", "", "", "6"},
    {"PLAIN", "120", "", "", "", "", ""},   {"POLL?", "0", "", "", "", "", ""},
    {"QTY", "0", "120", "", "", "", ""},
};

struct TagLine {
    const char* name;
    const char* field;
    const char* dups;
};

const TagLine kItemTags[] = {
    {"CODE", "CODE", "0"},  {"NAMEQ", "NAME", "1"}, {"", "STORE#", ""},
    {"WHEN", "ADDED", "1"}, {"", "PRICE[1]", ""},   {"", "FLAG", ""},
};

// The first `fields` field lines and the first `tag_lines` tag lines (1: the tag CODE alone).
std::string item_layout(std::size_t fields = std::size(kItemFields),
                        std::size_t tag_lines = std::size(kItemTags)) {
    std::string text = "$Test items\r\n%NOCOMPRESS\r\nfree text before the count\r\n";
    text += "#" + std::to_string(fields) + "\r\n" + ruler(kFieldMarks);
    text += "' a comment line does not count\r\n";
    for (std::size_t i = 0; i < fields; ++i) {
        const FieldLine& f = kItemFields[i];
        text += columns(kFieldMarks, {f.name, "text of the field", f.type, f.count, f.record_width,
                                      f.table_width, f.decimals, f.sub_type, "0"});
    }
    int tags = 0;
    for (std::size_t i = 0; i < tag_lines; ++i)
        tags += kItemTags[i].name[0] ? 1 : 0;
    text += "#" + std::to_string(tags) + "\r\n" + ruler(kTagMarks);
    for (std::size_t i = 0; i < tag_lines; ++i)
        text += columns(kTagMarks, {kItemTags[i].name, kItemTags[i].field, "", kItemTags[i].dups});
    return text;
}

class RecordLayerTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    std::string data = dir.file("data");
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    std::unique_ptr<reg::BpLayer> layer;
    platform::FatalHandler saved;

    void SetUp() override {
        testsupport::make_dirs(data);
        write_system(false);
        layer = std::make_unique<reg::BpLayer>(settings);
        saved = platform::set_fatal_handler(
            [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
    }
    void TearDown() override { platform::set_fatal_handler(saved); }

    void write_system(bool multi_user) {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
        if (multi_user) platform::write_text(sys, shared::systag_field(shared::SysTagField::multi_user), "y");
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
    }
    void write_layout(const std::string& name, const std::string& text) {
        testsupport::write_text_file(data + "/" + name + ".def", text);
    }
    int open_items() {
        write_layout("ITEMS", item_layout());
        const int h = layer->bp_open("ITEMS");
        EXPECT_GE(h, 0) << ui.transcript();
        return h;
    }
    // Appends records with the codes given, store numbers 1, 2, 3...
    void add(int h, const std::vector<std::string>& codes) {
        reg::BpRecord rec = layer->bp_alloc_record(h);
        int n = 0;
        for (const std::string& code : codes) {
            layer->bp_clear_record(h, rec);
            reg::RecordView v = layer->view(h, rec);
            v.set_text("CODE", code);
            v.set_number("STORE#", ++n);
            ASSERT_EQ(layer->bp_append(h, rec), 1) << code;
        }
    }
    std::string code_of(int h, reg::BpRecord& rec) { return layer->view(h, rec).text("CODE"); }
    // The shared items "A" and "B": this register's layer and another program's open of the
    // file, each standing on the first.
    struct TwoOpens {
        int h = -1;
        reg::BpRecord rec;
        std::unique_ptr<reg::BpLayer> other;
        int o = -1;
        reg::BpRecord orec;
    };
    TwoOpens two_opens_on_the_first_item() {
        write_system(true);
        layer = std::make_unique<reg::BpLayer>(settings);
        TwoOpens two;
        two.h = open_items();
        add(two.h, {"A", "B"});
        two.rec = layer->bp_alloc_record(two.h);
        EXPECT_EQ(layer->bp_first(two.h, two.rec), 1);
        two.other = std::make_unique<reg::BpLayer>(settings);
        two.o = two.other->bp_open("ITEMS");
        EXPECT_GE(two.o, 0);
        two.orec = two.other->bp_alloc_record(two.o);
        EXPECT_EQ(two.other->bp_first(two.o, two.orec), 1);
        return two;
    }
    reg::BpRecord key(int h, const std::string& code) {
        reg::BpRecord rec = layer->bp_alloc_record(h);
        layer->view(h, rec).set_text("CODE", code);
        return rec;
    }
};

TEST_F(RecordLayerTest, LayoutGivesOffsetsSizesTableFieldsAndTags) {
    const int h = open_items();
    const shared::Layout& layout = layer->layout(h);
    EXPECT_EQ(layer->bp_file_name(h), "Test items");
    EXPECT_TRUE(layout.no_compress());
    struct Expect {
        const char* name;
        int offset, size;
    };
    const Expect expected[] = {{"CODE", 0, 11},   {"NAME", 11, 21},  {"FLAG", 32, 1},   {"SMALL", 33, 1},
                               {"SOLD", 34, 4},   {"LETTER", 38, 1}, {"RAW", 39, 4},    {"QTYTXT", 43, 6},
                               {"STORE#", 49, 4}, {"COUNT", 53, 4},  {"PRICE", 57, 12}, {"COST", 69, 8},
                               {"ADDED", 77, 4},  {"DAYNO", 81, 4},  {"PLAIN", 85, 4},  {"POLL?", 89, 1},
                               {"QTY", 90, 120}};
    int count = 0;
    const auto& table = layer->bp_field_table(h, count);
    ASSERT_EQ(count, static_cast<int>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table[i].name, expected[i].name);
        EXPECT_EQ(table[i].offset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(table[i].size(), expected[i].size) << expected[i].name;
    }
    EXPECT_EQ(layer->bp_record_size(h), 210);
    EXPECT_EQ(layer->bp_field_ptr_named(h, std::span<std::uint8_t>(), "PRICE", 2) -
                  static_cast<std::uint8_t*>(nullptr),
              57 + 8);
    layer->bp_close(h);

    // The created table holds one field per element and the tags of the layout.
    auto dbf = platform::xbase::DbfTable::open(data + "/ITEMS.DBF");
    struct Column {
        const char* name;
        char type;
        int width, decimals;
    };
    const Column columns[] = {
        {"CODE", 'C', 10, 0},    {"NAME", 'C', 20, 0},  {"FLAG", 'L', 1, 0},     {"SMALL", 'N', 2, 0},
        {"SOLD", 'C', 6, 0},     {"LETTER", 'C', 1, 0}, {"RAW", 'C', 4, 0},      {"QTYTXT", 'N', 5, 0},
        {"STORE_", 'N', 4, 0},   {"COUNT", 'N', 11, 0}, {"PRICE00", 'N', 10, 2}, {"PRICE01", 'N', 10, 2},
        {"PRICE02", 'N', 10, 2}, {"COST", 'N', 16, 3},  {"ADDED", 'D', 8, 0},    {"DAYNO", 'D', 8, 0},
        {"PLAIN", 'N', 4, 0},    {"POLL_", 'C', 1, 0},  {"QTY000", 'C', 1, 0}};
    for (const Column& c : columns) {
        const int i = dbf->find_field(c.name);
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(dbf->field(i).type, c.type) << c.name;
        EXPECT_EQ(dbf->field(i).length, c.width) << c.name;
        EXPECT_EQ(dbf->field(i).decimals, c.decimals) << c.name;
    }
    EXPECT_GE(dbf->find_field("QTY119"), 0);
    EXPECT_EQ(dbf->field_count(), 18 + 120);
    auto cdx = platform::xbase::open_production_index(*dbf).index;
    ASSERT_TRUE(cdx);
    auto tags = cdx->tags();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].name, "CODE");
    EXPECT_EQ(tags[0].key_expression, "CODE");
    EXPECT_TRUE(tags[0].unique);
    EXPECT_EQ(tags[1].key_expression, "UPPER(NAME)+STR(STORE_,4,0)");
    EXPECT_FALSE(tags[1].unique);
    EXPECT_EQ(tags[2].key_expression, "DTOS(ADDED)+STR(PRICE01,10,2)+IIF(FLAG,\"1\",\"0\")");
    for (const auto& t : tags)
        EXPECT_EQ(t.filter, ".NOT. DELETED()");
}

TEST_F(RecordLayerTest, EveryFieldTypeComesBackAsWritten) {
    const int h = open_items();
    reg::BpRecord rec = layer->bp_alloc_record(h);
    reg::RecordView v = layer->view(h, rec);
    v.set_text("CODE", "  ABCDEFGHIJ"); // 12 characters: the record keeps 10, blanks trimmed on reading
    v.set_text("NAME", "Café latte");
    v.set_number("FLAG", 1);
    v.set_number("SMALL", -7);
    v.set_date("SOLD", reg::pack_date(24, 2, 29));
    v.set_text("LETTER", "Z");
    std::memcpy(layer->bp_field_ptr_named(h, rec, "RAW", 0), "\x01\x02 \x03", 4);
    v.set_number("QTYTXT", 4321);
    v.set_number("STORE#", 12);
    v.set_number("COUNT", -123456);
    v.set_number("PRICE", 1.25, 0);
    v.set_number("PRICE", 2.5, 2);
    v.set_number("COST", 9.875);
    v.set_date("ADDED", reg::pack_date(5, 12, 31));
    v.set_date("DAYNO", reg::pack_date(80, 1, 2));
    v.set_number("PLAIN", 77);
    v.set_text("POLL?", "Y");
    v.set_text("QTY", "q", 119);
    ASSERT_EQ(layer->bp_append(h, rec), 1);

    reg::BpRecord back = layer->bp_alloc_record(h);
    ASSERT_EQ(layer->bp_first(h, back), 1);
    reg::RecordView b = layer->view(h, back);
    EXPECT_EQ(b.text("CODE"), "ABCDEFGH"); // "  ABCDEFGH" stored, then trimmed
    EXPECT_EQ(b.text("NAME"), "Café latte");
    EXPECT_EQ(b.number("FLAG"), 1);
    EXPECT_EQ(b.number("SMALL"), -7);
    EXPECT_EQ(b.date("SOLD"), reg::pack_date(24, 2, 29));
    EXPECT_EQ(back[34 + 2], 0);
    EXPECT_EQ(b.text("LETTER"), "Z");
    EXPECT_EQ(std::memcmp(layer->bp_field_ptr_named(h, back, "RAW", 0), "\x01\x02 \x03", 4), 0);
    EXPECT_EQ(b.text("QTYTXT"), "4321");
    EXPECT_EQ(b.number("STORE#"), 12);
    EXPECT_EQ(b.number("COUNT"), -123456);
    EXPECT_FLOAT_EQ(b.number("PRICE", 0), 1.25);
    EXPECT_FLOAT_EQ(b.number("PRICE", 1), 0);
    EXPECT_FLOAT_EQ(b.number("PRICE", 2), 2.5);
    EXPECT_DOUBLE_EQ(b.number("COST"), 9.875);
    EXPECT_EQ(b.date("ADDED"), reg::pack_date(5, 12, 31));
    EXPECT_EQ(reg::packed_to_daynum(b.date("DAYNO")), 2);
    EXPECT_EQ(b.date("DAYNO"), reg::pack_date(80, 1, 2));
    EXPECT_EQ(b.number("PLAIN"), 77);
    EXPECT_EQ(b.text("POLL?"), "Y");
    EXPECT_EQ(b.text("QTY", 119), "q");
    EXPECT_EQ(b.text("QTY", 0), "");
    layer->bp_close(h);

    // In the table: dates as CCYYMMDD, the type-0 date as YYMMDD, the logical as T.
    auto dbf = platform::xbase::DbfTable::open(data + "/ITEMS.DBF");
    dbf->go_to(1);
    EXPECT_EQ(dbf->get_raw(dbf->find_field("ADDED")), "20051231");
    EXPECT_EQ(dbf->get_raw(dbf->find_field("DAYNO")), "19800102");
    EXPECT_EQ(dbf->get_text(dbf->find_field("SOLD")), "240229");
    EXPECT_EQ(dbf->get_raw(dbf->find_field("FLAG")), "T");
    EXPECT_EQ(dbf->get_text(dbf->find_field("CODE")), "  ABCDEFGH");
}

TEST_F(RecordLayerTest, ZeroDatesAreEmptyDateFieldsAndBack) {
    const int h = open_items();
    reg::BpRecord rec = layer->bp_alloc_record(h);
    reg::RecordView v = layer->view(h, rec);
    v.set_text("CODE", "A");
    ASSERT_EQ(layer->bp_append(h, rec), 1);
    layer->bp_close(h);
    {
        auto dbf = platform::xbase::DbfTable::open(data + "/ITEMS.DBF");
        dbf->go_to(1);
        EXPECT_FALSE(dbf->get_date(dbf->find_field("ADDED")).has_value());
        EXPECT_FALSE(dbf->get_date(dbf->find_field("DAYNO")).has_value());
    }
    const int again = layer->bp_open("ITEMS");
    std::fill(rec.begin(), rec.end(), 0xFF);
    ASSERT_EQ(layer->bp_first(again, rec), 1);
    EXPECT_EQ(layer->view(again, rec).date("ADDED"), 0);
    EXPECT_EQ(layer->view(again, rec).number("PRICE", 0), 0);
    EXPECT_EQ(reg::packed_to_daynum(layer->view(again, rec).date("DAYNO")), 0);
}

TEST_F(RecordLayerTest, NextAtTheEndAndPrevAtTheBeginning) {
    const int h = open_items();
    add(h, {"C", "A", "D", "B"});
    reg::BpRecord rec = layer->bp_alloc_record(h);

    // A loop to status -1 visits every record once, in the order of the tag.
    std::vector<std::string> seen;
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    do {
        seen.push_back(code_of(h, rec));
        ASSERT_EQ(layer->bp_next(h, rec), 1);
    } while (layer->bp_last_status() != reg::kBpAtEnd);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(code_of(h, rec), "D"); // the last record again

    ASSERT_EQ(layer->bp_first(h, rec), 1);
    EXPECT_EQ(layer->bp_last_status(), reg::kBpMoved);
    EXPECT_EQ(layer->bp_prev(h, rec), 1);
    EXPECT_EQ(layer->bp_last_status(), reg::kBpAtBegin);
    EXPECT_EQ(code_of(h, rec), "A");

    // Another order: natural record numbers through the STORE# component of NAMEQ.
    ASSERT_EQ(layer->bp_select_tag(h, "NAMEQ"), 0);
    EXPECT_EQ(layer->bp_current_tag(h), 1);
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    EXPECT_EQ(code_of(h, rec), "C");
    EXPECT_EQ(layer->bp_select_tag(h, "NOSUCH"), -1);
    EXPECT_EQ(layer->bp_tag_index(h, "WHEN"), 2);
    EXPECT_EQ(layer->bp_tag_index(h, "when"), -1);
    ASSERT_EQ(layer->bp_select_index(h, 2), 0);
    EXPECT_EQ(layer->bp_current_tag(h), 2);
}

// A batched pass reads the records of single steps, in the tag's order (far from the file's
// here), the fields named and only those; a stop leaves its record current for the next step.
TEST_F(RecordLayerTest, ScanReadsTheRecordsOfSingleStepsInTheOrder) {
    const int h = open_items();
    std::vector<std::string> codes;
    for (int i = 0; i < 3000; ++i)
        codes.push_back("C" + std::to_string((i * 7919) % 3001));
    add(h, codes);
    reg::BpRecord rec = layer->bp_alloc_record(h);
    reg::RecordView view = layer->view(h, rec);
    std::vector<std::pair<std::string, double>> steps;
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    do {
        steps.emplace_back(view.text("CODE"), view.number("STORE#"));
        ASSERT_EQ(layer->bp_next(h, rec), 1);
    } while (layer->bp_last_status() != reg::kBpAtEnd);
    ASSERT_EQ(steps.size(), codes.size());

    // The whole order after the first record, CODE and STORE# read, NAME left as it was.
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    std::vector<std::pair<std::string, double>> scanned{{view.text("CODE"), view.number("STORE#")}};
    view.set_text("NAME", "untouched");
    const std::string_view fields[] = {"CODE", "STORE#"};
    EXPECT_EQ(layer->bp_scan(h, rec, fields, [&] {
        scanned.emplace_back(view.text("CODE"), view.number("STORE#"));
        return true;
    }), 0);
    EXPECT_EQ(layer->bp_last_status(), reg::kBpAtEnd);
    EXPECT_EQ(scanned, steps);
    EXPECT_EQ(view.text("NAME"), "untouched");

    // Stopped at the 1234th record: the next step goes on from it.
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    int seen = 1;
    EXPECT_EQ(layer->bp_scan(h, rec, {}, [&] { return ++seen < 1234; }), 1);
    EXPECT_EQ(view.text("CODE"), steps[1233].first);
    ASSERT_EQ(layer->bp_next(h, rec), 1);
    EXPECT_EQ(view.text("CODE"), steps[1234].first);
    EXPECT_EQ(layer->bp_recno(h, {}), static_cast<std::uint32_t>(view.number("STORE#")));
}

TEST_F(RecordLayerTest, EmptyTableHasNoFirstRecord) {
    const int h = open_items();
    reg::BpRecord rec = layer->bp_alloc_record(h);
    EXPECT_EQ(layer->bp_first(h, rec), 0);
    EXPECT_EQ(layer->bp_last(h, rec), 0);
    EXPECT_EQ(layer->bp_next(h, rec), 0);
    EXPECT_EQ(layer->bp_recno(h, rec), 0u);
    EXPECT_EQ(layer->bp_reccount(h), 0u);
    EXPECT_EQ(layer->bp_write(h, rec), 0);
    EXPECT_EQ(layer->bp_read_record(h, 0, rec), -1);
}

TEST_F(RecordLayerTest, SeeksExactAndNearest) {
    const int h = open_items();
    add(h, {"B", "D", "F"});
    reg::BpRecord rec = layer->bp_alloc_record(h);
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    ASSERT_EQ(layer->bp_next(h, rec), 1); // on D
    const std::uint32_t on_d = layer->bp_recno(h);

    reg::BpRecord k = key(h, "C");
    EXPECT_EQ(layer->bp_seek(h, k), 0);
    EXPECT_EQ(layer->bp_recno(h, rec), on_d); // a failed exact seek keeps the position
    EXPECT_EQ(code_of(h, rec), "D");

    k = key(h, "F");
    EXPECT_EQ(layer->bp_seek(h, k), 1);
    EXPECT_EQ(code_of(h, k), "F");

    k = key(h, "C");
    EXPECT_EQ(layer->bp_seek_near(h, k), 1);
    EXPECT_EQ(code_of(h, k), "D");

    k = key(h, "Z"); // past the last key: the last record
    EXPECT_EQ(layer->bp_seek_near(h, k), 1);
    EXPECT_EQ(code_of(h, k), "F");
    EXPECT_EQ(layer->bp_next(h, k), 1);
    EXPECT_EQ(layer->bp_last_status(), reg::kBpAtEnd);
}

TEST_F(RecordLayerTest, DuplicateUniqueKeyIsRefusedAndKeepsThePreviousRecord) {
    const int h = open_items();
    add(h, {"A", "B"});
    reg::BpRecord rec = layer->bp_alloc_record(h);
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    const std::uint32_t on_a = layer->bp_recno(h);
    reg::BpRecord dup = key(h, "B");
    EXPECT_EQ(layer->bp_append(h, dup), 0);
    EXPECT_EQ(layer->bp_recno(h, rec), on_a);
    EXPECT_EQ(code_of(h, rec), "A");
    EXPECT_EQ(layer->bp_reccount(h), 2u);

    // A write that would give the current record another's key is refused the same way.
    layer->view(h, rec).set_text("CODE", "B");
    EXPECT_EQ(layer->bp_write(h, rec), 0);
    layer->view(h, rec).set_text("CODE", "AA");
    EXPECT_EQ(layer->bp_write(h, rec), 1);
    reg::BpRecord k = key(h, "AA");
    EXPECT_EQ(layer->bp_seek(h, k), 1);
}

// The write that ends a change under the lock lets go of it whether the write is taken or
// refused: another program can lock the record after either.
TEST_F(RecordLayerTest, AWriteThatReleasesLetsGoOfTheLockWhenTakenAndWhenRefused) {
    auto [h, rec, other_open, o, orec] = two_opens_on_the_first_item();
    ASSERT_FALSE(HasFailure());
    reg::BpLayer& other = *other_open;
    for (const char* code : {"B", "AA"}) { // B: another record's unique key, refused
        SCOPED_TRACE(code);
        ASSERT_EQ(layer->bp_lock_reread(h, rec, "item"), 1);
        layer->view(h, rec).set_text("CODE", code);
        EXPECT_EQ(layer->bp_write_release(h, rec), std::string(code) == "B" ? 0 : 1);
        EXPECT_EQ(other.bp_lock_record(o), 0) << "the lock was let go";
        other.bp_unlock_record(o);
    }
}

TEST_F(RecordLayerTest, DeleteTakesTheRecordOutOfTheOrder) {
    const int h = open_items();
    add(h, {"A", "B", "C"});
    reg::BpRecord rec = layer->bp_alloc_record(h);
    reg::BpRecord k = key(h, "B");
    ASSERT_EQ(layer->bp_seek(h, k), 1);
    const std::uint32_t deleted = layer->bp_recno(h);
    EXPECT_EQ(layer->bp_delete(h), 1);
    EXPECT_EQ(layer->bp_recno(h, rec) != deleted, true);
    EXPECT_EQ(code_of(h, rec), "C");
    std::vector<std::string> seen;
    for (int r = layer->bp_first(h, rec); r == 1 && layer->bp_last_status() != reg::kBpAtEnd;
         r = layer->bp_next(h, rec))
        seen.push_back(code_of(h, rec));
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(layer->bp_reccount(h), 3u);
    ASSERT_EQ(layer->bp_read_record(h, deleted, rec), 1);
    EXPECT_EQ(layer->bp_deleted(h), 1);
    EXPECT_EQ(code_of(h, rec), ""); // blanked
    // Deleting the last record moves to the record that is last now.
    k = key(h, "C");
    ASSERT_EQ(layer->bp_seek(h, k), 1);
    EXPECT_EQ(layer->bp_delete(h), 1);
    layer->bp_recno(h, rec);
    EXPECT_EQ(code_of(h, rec), "A");
}

TEST_F(RecordLayerTest, AuxiliaryIndexIsOptionalButMustOpenWhenPresent) {
    write_layout("ITEMS", item_layout());
    int h = layer->bp_open("ITEMS"); // no .CD0: opens
    ASSERT_GE(h, 0);
    layer->bp_close(h);
    testsupport::write_text_file(data + "/ITEMS.CD0", "this is no index file");
    EXPECT_EQ(layer->bp_open("ITEMS"), -1);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "Couldn't open Auxilliary ITEMS Index File.");
}

TEST_F(RecordLayerTest, ExistingTableOpensAsItIs) {
    const int h = open_items();
    add(h, {"B", "A"});
    layer->bp_close(h);
    // A layout whose tags differ: the existing index is used, nothing is rebuilt.
    write_layout("ITEMS", item_layout(std::size(kItemFields), 1));
    const int again = layer->bp_open("ITEMS");
    ASSERT_GE(again, 0);
    EXPECT_EQ(layer->bp_select_tag(again, "NAMEQ"), 0);
    reg::BpRecord rec = layer->bp_alloc_record(again);
    ASSERT_EQ(layer->bp_first(again, rec), 1);
    EXPECT_EQ(code_of(again, rec), "B");
}

TEST_F(RecordLayerTest, MissingProductionIndexAndFaultyLayoutAreRefused) {
    const int h = open_items();
    layer->bp_close(h);
    ASSERT_TRUE(platform::fs::remove_file(data + "/ITEMS.CDX"));
    EXPECT_EQ(layer->bp_open("ITEMS"), -1); // never rebuilt silently
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_NE(ui.calls()[0].text.find("ITEMS.CDX"), std::string::npos) << ui.calls()[0].text;

    // A layout whose count does not match its field lines: the parser's message, no table.
    write_layout("SHORT", "$Short\r\n#2\r\n" + ruler(kFieldMarks) + columns(kFieldMarks, {"X", "", "20"}));
    ui.expect(ModalResult::OK);
    EXPECT_EQ(layer->bp_open("SHORT"), -1);
    EXPECT_NE(ui.calls().back().text.find("SHORT.def"), std::string::npos) << ui.calls().back().text;
    EXPECT_FALSE(platform::fs::file_exists(data + "/SHORT.DBF"));
}

TEST_F(RecordLayerTest, TableOfAnOlderLayoutOpensWithANewerOne) {
    // The older layout lacks the fields from PRICE on.
    write_layout("ITEMS", item_layout(10, 1));
    int h = layer->bp_open("ITEMS");
    ASSERT_GE(h, 0) << ui.transcript();
    add(h, {"OLD"});
    layer->bp_close(h);

    write_layout("ITEMS", item_layout());
    h = layer->bp_open("ITEMS");
    ASSERT_GE(h, 0) << ui.transcript();
    reg::BpRecord rec = layer->bp_alloc_record(h);
    std::fill(rec.begin(), rec.end(), 0);
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    EXPECT_EQ(code_of(h, rec), "OLD");
    reg::RecordView v = layer->view(h, rec);
    EXPECT_EQ(v.number("PRICE", 1), 0); // missing in the table: left as it was
    v.set_number("PRICE", 3.5, 1);
    v.set_number("COUNT", 9);
    EXPECT_EQ(layer->bp_write(h, rec), 1);
    v.set_text("CODE", "NEW");
    EXPECT_EQ(layer->bp_append(h, rec), 1);
    EXPECT_EQ(layer->bp_reccount(h), 2u);
    reg::BpRecord k = key(h, "OLD");
    ASSERT_EQ(layer->bp_seek(h, k), 1);
    EXPECT_EQ(layer->view(h, k).number("COUNT"), 9);
}

TEST_F(RecordLayerTest, MissingLayoutAndFullTableAreReportedWhileMessagesAreOn) {
    ui.expect(ModalResult::OK);
    ui.expect(ModalResult::OK);
    EXPECT_EQ(layer->bp_open("NOPE"), -1);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "NF: " + data + "\\NOPE.def");
    EXPECT_EQ(ui.calls()[0].buttons, platform::ui::buttons::OKCancel);

    layer->bp_set_messages(false);
    EXPECT_EQ(layer->bp_open("NOPE"), -1);
    EXPECT_EQ(ui.calls().size(), 1u);
    layer->bp_set_messages(true);

    write_layout("ITEMS", item_layout(3, 1));
    std::vector<int> handles;
    for (int i = 0; i < reg::kBpMaxFiles; ++i) {
        handles.push_back(layer->bp_open_as("T" + std::to_string(i), "ITEMS"));
        ASSERT_EQ(handles.back(), i);
    }
    EXPECT_EQ(layer->bp_open("ITEMS"), -1);
    EXPECT_EQ(ui.calls().back().text, "Too many open BP files.");
    EXPECT_EQ(layer->bp_close(17), 0);
    EXPECT_EQ(layer->bp_open("ITEMS"), 17); // the first free entry
    EXPECT_EQ(layer->bp_close(-1), 0);
}

struct FatalCase {
    const char* name;
    std::string layout;
    const char* message;
};

void PrintTo(const FatalCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordLayerFatalTest : public RecordLayerTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(RecordLayerFatalTest, ShowsTheMessageAndEndsTheProgram) {
    ui.expect(ModalResult::OK);
    write_layout("BAD", GetParam().layout);
    try {
        layer->bp_open("BAD");
        FAIL() << "the program did not end";
    } catch (const platform::FatalExitRequested& e) {
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.message(), GetParam().message);
    }
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RecordLayerFatalTest,
                         ::testing::Values(FatalCase{"BadType",
                                                     "$Bad\r\n#1\r\n" + ruler(kFieldMarks) +
                                                         columns(kFieldMarks, {"X", "", "40"}) + "#0\r\n",
                                                     "Bad TYPE parameter.  DO NOT CONTINUE."},
                                           FatalCase{"UnknownTagField",
                                                     "$Bad\r\n#1\r\n" + ruler(kFieldMarks) +
                                                         columns(kFieldMarks, {"X", "", "20"}) + "#1\r\n" +
                                                         ruler(kTagMarks) + columns(kTagMarks, {"T", "Y"}),
                                                     "No such field I.D. 'Y' in Bad file. FD=0"}),
                         [](const ::testing::TestParamInfo<FatalCase>& info) {
                             return std::string(info.param.name);
                         });

// A table made by an older layout lacks the columns added to the layout since.
TEST_F(RecordLayerTest, TableColumnsAreThoseTheTableWasMadeWith) {
    const std::string header = "$Columns\r\n";
    write_layout("COLS", header + "#1\r\n" + ruler(kFieldMarks) + columns(kFieldMarks, {"STORE#", "", "20"}));
    int h = layer->bp_open("COLS");
    ASSERT_GE(h, 0) << ui.transcript();
    layer->bp_close(h);
    write_layout("COLS", header + "#2\r\n" + ruler(kFieldMarks) + columns(kFieldMarks, {"STORE#", "", "20"}) +
                             columns(kFieldMarks, {"ADDED", "", "20"}));
    h = layer->bp_open("COLS");
    ASSERT_GE(h, 0) << ui.transcript();
    EXPECT_TRUE(layer->bp_table_has_column(h, "STORE_"));
    EXPECT_TRUE(layer->bp_table_has_column(h, "store_"));
    EXPECT_FALSE(layer->bp_table_has_column(h, "STORE#"));
    EXPECT_GE(layer->bp_find_field(h, "ADDED"), 0);
    EXPECT_FALSE(layer->bp_table_has_column(h, "ADDED"));
}

TEST_F(RecordLayerTest, UnknownFieldNameEndsTheProgram) {
    const int h = open_items();
    EXPECT_EQ(layer->bp_find_field(h, "NOPE"), -1);
    EXPECT_EQ(layer->bp_field_ptr_find(h, {}, "NOPE", 0), nullptr);
    EXPECT_EQ(layer->bp_field_index(h, "COST"), 11);
    ui.expect(ModalResult::OK);
    try {
        layer->bp_field_index(h, "code"); // names are compared exactly
        FAIL();
    } catch (const platform::FatalExitRequested& e) {
        EXPECT_EQ(e.message(), "No such field I.D. 'code' in Test items file. FD=0");
    }
}

// STORES with a number per record; store 0 records are not counted.
class StoreCountTest : public RecordLayerTest {
protected:
    // Appends stores numbered from first on, then zero_stores records of store 0.
    void write_stores(int stores, int zero_stores, int first = 1) {
        write_layout("STORES", "$Stores\r\n#2\r\n" + ruler(kFieldMarks) +
                                   columns(kFieldMarks, {"STORE#", "", "21", "", "", "4"}) +
                                   columns(kFieldMarks, {"POLL?", "", "0", "", "", "", "", "2"}) + "#1\r\n" +
                                   ruler(kTagMarks) + columns(kTagMarks, {"STORE#", "STORE#", "", "1"}));
        const int h = layer->bp_open("STORES");
        ASSERT_GE(h, 0) << ui.transcript();
        reg::BpRecord rec = layer->bp_alloc_record(h);
        for (int i = 0; i < stores + zero_stores; ++i) {
            layer->view(h, rec).set_number("STORE#", i < stores ? first + i : 0);
            ASSERT_EQ(layer->bp_append(h, rec), 1);
        }
        layer->bp_close(h);
    }
};

TEST_F(StoreCountTest, CountsAtMost400Stores) {
    write_stores(450, 0);
    EXPECT_EQ(layer->store_count(), 400);
}

TEST_F(StoreCountTest, SkipsStoreZeroAndIsKeptUntilReset) {
    write_stores(3, 2);
    EXPECT_EQ(layer->store_count(), 3);
    write_stores(2, 1, 4); // stores 4 and 5 join: a recount would now give 5
    EXPECT_EQ(layer->store_count(), 3) << "the count is kept";
    layer->reset_store_count();
    EXPECT_EQ(layer->store_count(), 5) << "counted again after the reset";
}

TEST_F(StoreCountTest, MissingStoresFileEndsTheProgram) {
    layer->bp_set_messages(false); // the layer's own message is off, the integrity box is not
    ui.expect(ModalResult::Cancel);
    try {
        layer->count_stores();
        FAIL();
    } catch (const platform::FatalExitRequested& e) {
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.message(), "Couldn't open STORE file.");
    }
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "Couldn't open STORE file.\nFilesystem integrity questionable.");
}

TEST_F(RecordLayerTest, LockIsReleasedByWriteMoveAndUnlock) {
    const int h = open_items();
    add(h, {"A", "B"});
    reg::BpRecord rec = layer->bp_alloc_record(h);
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    EXPECT_EQ(layer->bp_lock_check(h, rec, "item"), 1);
    EXPECT_EQ(layer->bp_lock_record(h), 0); // already held
    EXPECT_EQ(layer->bp_write(h, rec), 1);
    EXPECT_EQ(layer->bp_lock_record(h), 0);
    EXPECT_EQ(layer->bp_next(h, rec), 1); // move: released
    EXPECT_EQ(layer->bp_unlock_record(h), 1);
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(RecordLayerTest, LockCheckWaitsForAnotherProcessToWrite) {
    write_system(true); // shared tables
    layer = std::make_unique<reg::BpLayer>(settings);
    const int h = open_items();
    add(h, {"A", "B"});
    reg::BpRecord rec = layer->bp_alloc_record(h);
    ASSERT_EQ(layer->bp_first(h, rec), 1);
    const std::uint32_t recno = layer->bp_recno(h);

    testsupport::ChildProcess other;
    other.start(testsupport::helper_path("BP_RECORD_LOCKER"), {dir.path(), "ITEMS", std::to_string(recno)});
    ASSERT_EQ(other.read_line(), "locked");

    EXPECT_EQ(layer->bp_lock_check(h, rec, "item"), 0);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "This item record is\ncurrently locked by another user.");
    // A write of the locked record is refused at once.
    EXPECT_EQ(layer->bp_write(h, rec), -1);

    ASSERT_TRUE(other.write_line("write"));
    ASSERT_EQ(other.read_line(), "written 1");
    EXPECT_EQ(layer->bp_lock_check(h, rec, "item"), 1);
    EXPECT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(code_of(h, rec), "A");
    other.write_line("quit");
    EXPECT_EQ(other.wait(), 0);
}

TEST_F(RecordLayerTest, LockCheckSeesARecordDeletedMeanwhile) {
    auto [h, rec, other_open, o, orec] = two_opens_on_the_first_item();
    ASSERT_FALSE(HasFailure());
    reg::BpLayer& other = *other_open;
    ASSERT_EQ(other.bp_delete(o), 1);
    EXPECT_EQ(layer->bp_lock_check(h, rec, "item"), 0);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "This item record has\nbeen deleted by another user.");
}

TEST_F(RecordLayerTest, LockRereadWaitsForTheHolderThenChangesWhatTheHolderWrote) {
    auto [h, rec, other_open, o, orec] = two_opens_on_the_first_item();
    ASSERT_FALSE(HasFailure());
    reg::BpLayer& other = *other_open;
    ASSERT_EQ(other.bp_lock_record(o), 0);

    // Held all along: the wait runs its course on the clock, then the clerk is told.
    const std::int64_t start = clock.ticks_ms();
    EXPECT_EQ(layer->bp_lock_reread(h, rec, "PLU"), 0);
    EXPECT_GE(clock.ticks_ms() - start, reg::kBpLockWaitMs);
    EXPECT_GT(clock.sleeps(), 0) << "the wait sleeps between tries";
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "This PLU record is\ncurrently locked by another user.");

    // The holder writes its change and lets go: the record read again under the lock is the
    // holder's, not the copy read before.
    other.view(o, orec).set_number("COST", 7.5);
    ASSERT_EQ(other.bp_write(o, orec), 1);
    EXPECT_EQ(layer->view(h, rec).number("COST"), 0.0);
    EXPECT_EQ(layer->bp_lock_reread(h, rec, "PLU"), 1);
    EXPECT_EQ(layer->view(h, rec).number("COST"), 7.5);
    EXPECT_EQ(other.bp_lock_record(o), -1) << "held by the reader now";
    layer->view(h, rec).set_number("COST", layer->view(h, rec).number("COST") + 1.0);
    EXPECT_EQ(layer->bp_write(h, rec), 1);
    EXPECT_EQ(other.bp_lock_check(o, orec, "PLU"), 1) << "the write let go of the lock";
    EXPECT_EQ(other.view(o, orec).number("COST"), 8.5);
    EXPECT_EQ(ui.calls().size(), 1u);
}

} // namespace
