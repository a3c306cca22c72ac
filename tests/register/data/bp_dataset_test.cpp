// Tests of TBP_DataSet over a record-layer file: fields made from the layout, values read and
// written in the record, order of the current tag, key look-ups, filters and ranges.
#include "register/data/bp_dataset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

// Columns at 0, 12, 20, 25, 30, 35, 40, 45, 50.
const char* const kLayout = "$Look-up test\r\n"
                            "#8\r\n"
                            "!           !       !    !    !    !    !    !    !\r\n"
                            "CODE        code    10        11   10\r\n"
                            "POLL?       polled  0\r\n"
                            "PRICE       prices  30   3         9\r\n"
                            "COST        cost    31                  3\r\n"
                            "ADDED       added   120                      5\r\n"
                            "STORE#      store   21\r\n"
                            "FLAG        flag    0                        1\r\n"
                            "SOLD        sold    0    4                   3\r\n"
                            "#2\r\n"
                            "!           !             !   !\r\n"
                            "CODE        CODE              0\r\n"
                            "STORE       STORE#            1\r\n";

class BpDataSetTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};

    void SetUp() override {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
        testsupport::write_text_file(dir.file("LOOKUP.def"), kLayout);
    }
    // Records (code, store number) through the layer.
    void add(const std::vector<std::pair<std::string, int>>& rows) {
        const int h = layer.bp_open("LOOKUP");
        ASSERT_GE(h, 0) << ui.transcript();
        reg::BpRecord rec = layer.bp_alloc_record(h);
        for (const auto& [code, store] : rows) {
            layer.bp_clear_record(h, rec);
            reg::RecordView v = layer.view(h, rec);
            v.set_text("CODE", code);
            v.set_number("STORE#", store);
            v.set_number("PRICE", store + 0.25, 1);
            ASSERT_EQ(layer.bp_append(h, rec), 1);
        }
        layer.bp_close(h);
    }
    std::vector<std::string> codes(reg::TBP_DataSet& ds) {
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName("CODE").AsString());
        return out;
    }
};

TEST_F(BpDataSetTest, FieldsAreMadeFromTheLayout) {
    add({});
    reg::TBP_DataSet ds(layer);
    ds.TableName = "LOOKUP.DBF";
    bool after_open = false;
    ds.AfterOpen = [&](platform::data::DataSet& d) {
        after_open = true;
        EXPECT_EQ(d.FieldByName("POLL_").DisplayLabel(), "POLL?"); // labels are set first
        throw platform::Error("a form's handler failed");          // ignored
    };
    ds.Open();
    EXPECT_TRUE(after_open);
    struct Expect {
        const char* name;
        platform::data::FieldType type;
        const char* label;
    };
    using T = platform::data::FieldType;
    const Expect expected[] = {{"CODE", T::String, "CODE"},      {"POLL_", T::SmallInt, "POLL?"},
                               {"PRICE00", T::Float, "PRICE00"}, {"PRICE01", T::Float, "PRICE01"},
                               {"PRICE02", T::Float, "PRICE02"}, {"COST", T::Float, "COST"},
                               {"ADDED", T::Date, "ADDED"},      {"STORE_", T::Integer, "STORE#"},
                               {"FLAG", T::Boolean, "FLAG"},     {"SOLD", T::Integer, "SOLD"}};
    ASSERT_EQ(ds.FieldCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < ds.FieldCount(); ++i) {
        EXPECT_EQ(ds.Fields(i).FieldName(), expected[i].name);
        EXPECT_EQ(ds.Fields(i).DataType(), expected[i].type) << expected[i].name;
        EXPECT_EQ(ds.Fields(i).DisplayLabel(), expected[i].label);
    }
    EXPECT_EQ(ds.FieldByName("CODE").Size(), 10);
    // An empty file: no record, at the end.
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    ds.Close();
    EXPECT_EQ(ds.BpHandle, -1); // the data set opened the file and closed it
}

TEST_F(BpDataSetTest, AProgrammingErrorOfAfterOpenIsRaised) {
    add({});
    reg::TBP_DataSet ds(layer);
    ds.TableName = "LOOKUP.DBF";
    ds.AfterOpen = [](platform::data::DataSet&) { throw std::logic_error("a form's bug"); };
    EXPECT_THROW(ds.Open(), std::logic_error);
    EXPECT_TRUE(ds.AfterOpen); // the form's handler is in place again
    ds.Close();
}

TEST_F(BpDataSetTest, ValuesAreReadAndWrittenInTheRecord) {
    add({{"A", 1}});
    const int h = layer.bp_open("LOOKUP");
    reg::TBP_DataSet ds(layer);
    ds.BpHandle = h;
    ds.Open();
    ASSERT_FALSE(ds.IsEmpty());
    EXPECT_DOUBLE_EQ(ds.FieldByName("PRICE01").AsFloat(), 1.25);
    EXPECT_TRUE(ds.FieldByName("ADDED").IsNull());

    ds.Edit();
    ds.FieldByName("PRICE00").SetAsFloat(2.3456);
    ds.FieldByName("COST").SetAsFloat(-2.3456);
    ds.FieldByName("ADDED").SetAsDate(platform::encode_date(2024, 2, 29));
    ds.FieldByName("SOLD").SetAsInteger(240315);
    ds.FieldByName("FLAG").SetAsBoolean(true);
    ds.Post();
    EXPECT_DOUBLE_EQ(ds.FieldByName("PRICE00").AsFloat(), 2.346);
    EXPECT_DOUBLE_EQ(ds.FieldByName("COST").AsFloat(), -2.346);
    ds.Close();
    EXPECT_EQ(ds.BpHandle, h); // a form's own handle stays open

    reg::BpRecord rec = layer.bp_alloc_record(h);
    ASSERT_EQ(layer.bp_first(h, rec), 1);
    reg::RecordView v = layer.view(h, rec);
    EXPECT_EQ(v.date("ADDED"), reg::pack_date(24, 2, 29));
    EXPECT_EQ(v.date("SOLD"), reg::pack_date(24, 3, 15));
    EXPECT_EQ(v.number("FLAG"), 1);
    EXPECT_NEAR(v.number("COST"), -2.346, 1e-9);
}

TEST_F(BpDataSetTest, RowsFollowTheTagAndKeysFindThem) {
    add({{"C", 1}, {"A", 3}, {"B", 2}});
    reg::TBP_DataSet ds(layer);
    ds.TableName = "LOOKUP";
    ds.Open();
    EXPECT_EQ(codes(ds), (std::vector<std::string>{"A", "B", "C"}));
    ds.Close();
    ds.IndexName = "STORE";
    ds.Open();
    EXPECT_EQ(codes(ds), (std::vector<std::string>{"C", "B", "A"}));
    ds.Close();

    ds.IndexName.clear();
    ds.Open();
    ds.First();
    ds.SetKey();
    ds.FieldByName("CODE").SetAsString("BB");
    EXPECT_FALSE(ds.GotoKey());
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "A"); // unchanged
    ds.SetKey();
    ds.FieldByName("CODE").SetAsString("C");
    EXPECT_TRUE(ds.GotoKey());
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");
    ds.SetKey();
    ds.FieldByName("CODE").SetAsString("AB");
    ds.GotoNearest();
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");

    // OnApplyFilter may refuse a record found by key.
    ds.OnApplyFilter = [](reg::TBP_DataSet&, bool& accept) { accept = false; };
    ds.SetKey();
    ds.FieldByName("CODE").SetAsString("A");
    EXPECT_FALSE(ds.GotoKey());
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");
}

TEST_F(BpDataSetTest, FilterThatRejectsEverythingShowsNoRecord) {
    add({{"A", 1}, {"B", 2}});
    reg::TBP_DataSet ds(layer);
    ds.TableName = "LOOKUP";
    ds.OnFilterRecord = [](platform::data::DataSet&, bool& accept) { accept = false; };
    ds.SetFiltered(true);
    ds.Open();
    ds.First();
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(BpDataSetTest, RangeRunsFromTheStartKeyUntilTheFilterRefuses) {
    add({{"A1", 1}, {"B1", 2}, {"B2", 3}, {"C1", 4}, {"B3", 5}});
    reg::TBP_DataSet ds(layer);
    ds.TableName = "LOOKUP";
    ds.Open();
    std::vector<std::string> events;
    ds.OnApplyRange = [&](reg::TBP_DataSet& d) {
        events.push_back("range");
        EXPECT_EQ(d.State(), platform::data::DataSetState::SetKey);
        d.FieldByName("CODE").SetAsString("B");
    };
    ds.OnFilterRecord = [&](platform::data::DataSet& d, bool& accept) {
        accept = d.FieldByName("CODE").AsString().rfind("B", 0) == 0;
    };
    ds.ApplyRange();
    EXPECT_TRUE(ds.RangeFiltered());
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(events, (std::vector<std::string>{"range"}));
    EXPECT_EQ(ds.State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B1");
    EXPECT_EQ(codes(ds), (std::vector<std::string>{"B1", "B2", "B3"}));
    ds.Last();
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B3");
    ds.Prior();
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B1");

    ds.SetRangeFiltered(false);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(codes(ds).size(), 5u);
}

TEST_F(BpDataSetTest, MissingFileLeavesTheDataSetClosed) {
    reg::TBP_DataSet ds(layer);
    ds.TableName = "NOFILE";
    ui.expect(platform::ui::ModalResult::OK);
    EXPECT_THROW(ds.Open(), platform::data::DataError);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ui.calls().at(0).text, "NF: " + dir.path() + "\\NOFILE.def");
    ds.SetExclusive(true); // allowed while closed
    EXPECT_TRUE(ds.Exclusive());
}

TEST_F(BpDataSetTest, ExclusiveChangesOnlyWhileClosed) {
    add({{"A", 1}});
    reg::TBP_DataSet ds(layer);
    ds.TableName = "LOOKUP";
    ds.Open();
    EXPECT_THROW(ds.SetExclusive(true), platform::data::DataError);
    EXPECT_FALSE(ds.Exclusive());
}

// Offset of a layout field in the file's record.
int offset_of(reg::BpLayer& layer, int h, const std::string& name) {
    for (const shared::LayoutField& f : layer.layout(h).fields)
        if (f.name == name) return f.offset;
    ADD_FAILURE() << "no layout field " << name;
    return 0;
}

TEST_F(BpDataSetTest, DefinedFieldsReplaceTheLayoutAndUseTheirAddresses) {
    add({{"B", 7}, {"A", 12}});
    const int h = layer.bp_open("LOOKUP");
    const int code_at = offset_of(layer, h, "CODE");
    const int store_at = offset_of(layer, h, "STORE#");
    using T = platform::data::FieldType;
    reg::TBP_DataSet ds(layer);
    ds.BpHandle = h;
    ds.Field_Add("Code", T::String, code_at, 10);
    ds.Field_Add("Store", T::Integer, code_at, 4);
    ds.Field_Add("Store", T::SmallInt, store_at, 2); // kept as Integer, read at its new address
    ds.Open();
    ASSERT_EQ(ds.FieldCount(), 2);
    EXPECT_EQ(ds.FindField("PRICE00"), nullptr); // no layout fields beside the defined ones
    EXPECT_EQ(ds.FieldByName("Store").DataType(), T::Integer);
    EXPECT_EQ(ds.RecordSize(), layer.bp_record_size(h));
    EXPECT_EQ(ds.BufferSize(), ds.RecordSize() + 8);
    std::vector<std::pair<std::string, std::int64_t>> rows;
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.emplace_back(ds.FieldByName("Code").AsString(), ds.FieldByName("Store").AsInteger());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::int64_t>>{{"A", 12}, {"B", 7}}));

    ds.First();
    ds.Edit();
    ds.FieldByName("Store").SetAsInteger(40000);
    ds.Post();
    ds.Close();
    reg::BpRecord rec = layer.bp_alloc_record(h);
    ASSERT_EQ(layer.bp_first(h, rec), 1);
    EXPECT_EQ(layer.view(h, rec).number("STORE#"), 40000);
    EXPECT_EQ(layer.view(h, rec).text("CODE"), "A");

    // A definition that reaches past the record leaves the data set closed.
    ds.Field_Add("Past", T::Integer, layer.bp_record_size(h) - 2, 4);
    EXPECT_THROW(ds.Open(), platform::data::DataError);
    EXPECT_FALSE(ds.Active());
    ds.ClearFieldDefs();
    ds.Open();
    EXPECT_NE(ds.FindField("PRICE00"), nullptr); // without definitions: the layout's fields
}

TEST(BpDataSetMemory, FieldsReadAndWriteTheCallersRecord) {
    using T = platform::data::FieldType;
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    testsupport::TempDir dir;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};

    std::uint8_t memory[16];
    std::memset(memory, 0xAA, sizeof memory);
    reg::TBP_DataSet ds(layer);
    ds.Tag = 16;
    ds.SetMemoryRecord(memory);
    ds.Field_Add("Name", T::String, 0, 8);
    ds.Field_Add("Qty", T::SmallInt, 8, 2);
    ds.Field_Add("Total", T::Integer, 10, 4);
    ds.Field_Add("Kind", T::Word, 14, 1);
    ds.Field_Add("Flag", T::Boolean, 15, 1);
    ds.Open();
    EXPECT_EQ(ds.RecordSize(), 16);
    EXPECT_EQ(ds.BufferSize(), 24);
    EXPECT_EQ(reg::TBP_DataSet::kBookmarkSize, 4);
    ASSERT_EQ(ds.FieldCount(), 5);
    // No rows: the data set is at the end at once.
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());

    ds.Insert();
    ds.FieldByName("Name").SetAsString("SCARF");
    ds.FieldByName("Qty").SetAsInteger(-3);
    ds.FieldByName("Total").SetAsInteger(123456);
    ds.FieldByName("Kind").SetAsInteger(200); // one byte, read back signed
    ds.Post();
    const std::uint8_t expected[16] = {'S',  'C',  'A',  'R',  'F',  0, 0,    0,
                                       0xFD, 0xFF, 0x40, 0xE2, 0x01, 0, 0xC8, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(memory, memory + 16),
              std::vector<std::uint8_t>(expected, expected + 16));
    // The posted record is shown, read back from its bytes.
    EXPECT_EQ(ds.FieldByName("Qty").AsInteger(), -3);
    EXPECT_EQ(ds.FieldByName("Kind").AsInteger(), -56);
    EXPECT_FALSE(ds.FieldByName("Flag").AsBoolean());

    ds.Edit();
    ds.FieldByName("Flag").SetAsBoolean(true);
    ds.FieldByName("Name").SetAsString("LONG NAME");
    ds.Post();
    EXPECT_EQ(memory[15], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory), 8),
              std::string("LONG NA\0", 8)); // ended in its 8 bytes
    EXPECT_EQ(memory[8], 0xFD);
    ds.Close();
    EXPECT_EQ(ds.BpHandle, -1);
    EXPECT_EQ(memory[15], 1); // closing leaves the caller's record as it is
}

TEST(BpDataSetMemory, WithoutDefinitionsOneLineFieldCoversTheRecord) {
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    testsupport::TempDir dir;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};

    std::uint8_t memory[12] = {};
    reg::TBP_DataSet ds(layer);
    ds.SetMemoryRecord(memory);
    EXPECT_THROW(ds.Open(), platform::data::DataError); // Tag 0: no record size
    EXPECT_FALSE(ds.Active());
    ds.Tag = 12;
    ds.Open();
    ASSERT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(ds.Fields(0).FieldName(), "Line");
    EXPECT_EQ(ds.Fields(0).DataType(), platform::data::FieldType::String);
    EXPECT_EQ(ds.Fields(0).Size(), 12);
    ds.Append();
    ds.Fields(0).SetAsString("TILL 4");
    ds.Post();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory)), "TILL 4");
    ds.Close();

    reg::TBP_DataSet none(layer); // neither handle, name nor memory record
    EXPECT_THROW(none.Open(), platform::data::DataError);
}

} // namespace
