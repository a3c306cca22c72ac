// Tests of field objects: look-up by name, conversions between kinds, nulls, widths, the
// rules on writing and the validate and change events.
#include "platform/data/field.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/time/datetime.h"

namespace platform::data {
namespace {

std::vector<FieldDef> all_kinds() {
    return {
        {"NAME", FieldType::String, 8},     {"QTY", FieldType::Integer},    {"SMALL", FieldType::SmallInt},
        {"PRICE", FieldType::Float, 10, 2}, {"COST", FieldType::Currency},  {"ACTIVE", FieldType::Boolean},
        {"DAY", FieldType::Date},           {"STAMP", FieldType::DateTime}, {"NOTES", FieldType::Memo}};
}

class FieldTest : public ::testing::Test {
protected:
    FieldTest() {
        auto src = std::make_unique<MemoryRowSource>(all_kinds());
        source = src.get();
        source->add_row({std::string("Widget"), std::int64_t(12), std::int64_t(3), 2.5, 1.25, true,
                         encode_date(2024, 3, 9), encode_date(2024, 3, 9) + encode_time(13, 5, 7)});
        ds = std::make_unique<DataSet>(std::move(src));
        ds->SetName("Items");
        ds->Open();
    }
    Field& f(const char* name) { return ds->FieldByName(name); }
    MemoryRowSource* source;
    std::unique_ptr<DataSet> ds;
};

TEST_F(FieldTest, FoundByNameWithoutRegardToCase) {
    EXPECT_EQ(&ds->FieldByName("price"), &ds->FieldByName("PRICE"));
    EXPECT_EQ(ds->FindField("Qty")->Index(), 1);
    EXPECT_EQ(ds->FindField("MISSING"), nullptr);
    EXPECT_EQ(ds->FieldCount(), 9);
}

TEST_F(FieldTest, MissingFieldNamesFieldAndDataSet) {
    try {
        ds->FieldByName("NOSUCH");
        FAIL();
    } catch (const MissingFieldError& e) {
        EXPECT_STREQ(e.what(), "Items: Field 'NOSUCH' not found");
    }
}

TEST_F(FieldTest, ReadsEachKindAsItsNaturalTypes) {
    EXPECT_EQ(f("NAME").AsString(), "Widget");
    EXPECT_EQ(f("QTY").AsInteger(), 12);
    EXPECT_EQ(f("QTY").AsString(), "12");
    EXPECT_DOUBLE_EQ(f("QTY").AsFloat(), 12.0);
    EXPECT_EQ(f("PRICE").AsString(), "2.5");
    EXPECT_EQ(f("PRICE").AsInteger(), 2); // rounds half to even, as the class library
    EXPECT_DOUBLE_EQ(f("COST").AsCurrency(), 1.25);
    EXPECT_TRUE(f("ACTIVE").AsBoolean());
    EXPECT_EQ(f("ACTIVE").AsString(), "True");
    EXPECT_EQ(f("DAY").AsString(), "03/09/2024");
    EXPECT_EQ(f("STAMP").AsString(), "03/09/2024 13:05:07");
    EXPECT_DOUBLE_EQ(f("STAMP").AsDate(), encode_date(2024, 3, 9));
}

TEST_F(FieldTest, NullFieldsReadEmptyValues) {
    Field& notes = f("NOTES");
    EXPECT_TRUE(notes.IsNull());
    EXPECT_EQ(notes.AsString(), "");
    ds->Edit();
    for (const char* name : {"QTY", "PRICE", "ACTIVE", "DAY", "NAME"}) {
        f(name).Clear();
        EXPECT_TRUE(f(name).IsNull()) << name;
        EXPECT_EQ(f(name).AsString(), "") << name;
    }
    EXPECT_EQ(f("QTY").AsInteger(), 0);
    EXPECT_EQ(f("PRICE").AsFloat(), 0.0);
    EXPECT_FALSE(f("ACTIVE").AsBoolean());
    EXPECT_EQ(f("DAY").AsDateTime(), 0.0);
    EXPECT_EQ(f("NAME").AsInteger(), 0);
}

struct TextWrite {
    const char* field;
    const char* text;
    const char* reads_back; // nullptr: the write raises ConversionError
};

void PrintTo(const TextWrite& c, std::ostream* out) {
    *out << c.field;
}

class FieldTextWriteTest : public FieldTest, public ::testing::WithParamInterface<TextWrite> {};

TEST_P(FieldTextWriteTest, WritesTextOrRaisesNamingTheField) {
    const TextWrite& c = GetParam();
    ds->Edit();
    if (c.reads_back) {
        f(c.field).SetAsString(c.text);
        EXPECT_EQ(f(c.field).AsString(), c.reads_back);
    } else {
        std::string before = f(c.field).AsString();
        try {
            f(c.field).SetAsString(c.text);
            FAIL() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("field '") + c.field + "'"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(f(c.field).AsString(), before);
    }
}

const TextWrite kTextWrites[] = {
    {"NAME", "A very long name", "A very l"}, // cut to the width
    {"NAME", "", ""},
    {"QTY", " 42 ", "42"},
    {"QTY", "4.5", nullptr},
    {"QTY", "abc", nullptr},
    {"QTY", "99999999999", nullptr}, // beyond 32 bits
    {"SMALL", "40000", nullptr},
    {"SMALL", "-32768", "-32768"},
    {"PRICE", "3.25", "3.25"},
    {"PRICE", "1,5", nullptr},
    {"ACTIVE", "f", "False"},
    {"ACTIVE", "Yes", "True"},
    {"ACTIVE", "maybe", nullptr},
    {"DAY", "2023-12-31", "12/31/2023"},
    {"DAY", "1/2/2023 10:00", "01/02/2023"}, // a date field keeps the day only
    {"DAY", "02/30/2023", nullptr},
    {"STAMP", "20230102", "01/02/2023"},
    {"STAMP", "01/02/2023 08:30", "01/02/2023 08:30:00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldTextWriteTest, ::testing::ValuesIn(kTextWrites),
                         [](const ::testing::TestParamInfo<TextWrite>& info) {
                             return std::string(info.param.field) + "_" + std::to_string(info.index);
                         });

TEST_F(FieldTest, KindsWithoutAConversionRaiseAccessErrors) {
    ds->Edit();
    EXPECT_THROW(f("QTY").AsBoolean(), ConversionError);
    EXPECT_THROW(f("ACTIVE").AsInteger(), ConversionError);
    EXPECT_THROW(f("PRICE").AsDateTime(), ConversionError);
    EXPECT_THROW(f("DAY").SetAsBoolean(true), ConversionError);
    EXPECT_THROW(f("NAME").AsDateTime(), ConversionError); // "Widget" is no date
    f("NAME").SetAsBoolean(true);
    EXPECT_EQ(f("NAME").AsString(), "T");
    f("QTY").SetAsFloat(7.6);
    EXPECT_EQ(f("QTY").AsInteger(), 8);
    f("NAME").SetAsFloat(1.5);
    EXPECT_EQ(f("NAME").AsFloat(), 1.5);
    f("DAY").SetAsDateTime(encode_date(2020, 2, 29) + 0.75);
    EXPECT_DOUBLE_EQ(f("DAY").AsDateTime(), encode_date(2020, 2, 29));
}

TEST_F(FieldTest, WritingOutsideEditOrOnReadOnlyFieldRaises) {
    EXPECT_THROW(f("QTY").SetAsInteger(1), DataError); // browse state
    ds->Edit();
    f("QTY").SetReadOnly(true);
    EXPECT_THROW(f("QTY").SetAsInteger(1), DataError);
    EXPECT_EQ(f("QTY").AsInteger(), 12);
}

TEST_F(FieldTest, ValidateSeesNewValueAndCanRefuseIt) {
    std::vector<std::string> seen;
    f("QTY").OnValidate = [&](Field& fld) {
        seen.push_back("validate " + fld.AsString());
        if (fld.AsInteger() < 0) throw DataError("negative quantity");
    };
    f("QTY").OnChange = [&](Field& fld) { seen.push_back("change " + fld.AsString()); };
    ds->Edit();
    f("QTY").SetAsInteger(5);
    EXPECT_THROW(f("QTY").SetAsInteger(-1), DataError);
    EXPECT_EQ(f("QTY").AsInteger(), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"validate 5", "change 5", "validate -1"}));
    EXPECT_TRUE(ds->Modified());
}

TEST_F(FieldTest, LabelsWidthsAndFlags) {
    Field& name = f("NAME");
    EXPECT_EQ(name.DisplayLabel(), "NAME");
    name.SetDisplayLabel("Description");
    EXPECT_EQ(name.DisplayLabel(), "Description");
    EXPECT_EQ(name.DisplayWidth(), 8);
    EXPECT_EQ(f("PRICE").DisplayWidth(), 10);
    EXPECT_EQ(f("ACTIVE").DisplayWidth(), 5);
    name.SetDisplayWidth(30);
    EXPECT_EQ(name.DisplayWidth(), 30);
    EXPECT_TRUE(name.Visible());
    name.SetVisible(false);
    EXPECT_FALSE(name.Visible());
    EXPECT_EQ(name.Size(), 8);
    EXPECT_EQ(f("PRICE").Precision(), 2);
    EXPECT_EQ(f("DAY").DataType(), FieldType::Date);
}

TEST_F(FieldTest, WithoutHandlersTextsAreAsString) {
    for (const char* name : {"NAME", "QTY", "PRICE", "ACTIVE", "DAY", "STAMP", "NOTES"}) {
        EXPECT_EQ(f(name).Text(), f(name).AsString()) << name;
        EXPECT_EQ(f(name).DisplayText(), f(name).AsString()) << name;
    }
    ds->Edit();
    f("QTY").SetText("40");
    EXPECT_EQ(f("QTY").AsInteger(), 40);
    EXPECT_THROW(f("QTY").SetText("forty"), ConversionError);
}

// A status code shown as a word: the handler sees which text is asked for and the value of
// the record shown.
TEST_F(FieldTest, GetTextHandlerGivesDisplayAndEditTexts) {
    source->add_row({std::string("Gadget"), std::int64_t(1)});
    std::vector<bool> flags;
    Field& qty = f("QTY");
    qty.OnGetText = [&](Field& fld, std::string& text, bool display) {
        flags.push_back(display);
        static const char* words[] = {"OPEN", "PRINTED", "CLOSED"};
        std::int64_t v = fld.AsInteger();
        text = v >= 0 && v < 3 ? words[v] : fld.AsString();
        if (!display) text = "#" + text;
    };
    EXPECT_EQ(qty.DisplayText(), "12");
    ds->Next();
    EXPECT_EQ(qty.DisplayText(), "PRINTED");
    EXPECT_EQ(qty.Text(), "#PRINTED");
    EXPECT_EQ(qty.AsString(), "1");
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(f("NAME").Text(), "Gadget");
}

TEST_F(FieldTest, SetTextHandlerStoresAndRefuses) {
    Field& qty = f("QTY");
    // "7 - GROCERY" stores 7: the part before " - ".
    qty.OnSetText = [](Field& fld, std::string_view text) {
        std::string_view code = text.substr(0, text.find(" - "));
        if (code == "0") throw ConversionError("Code 0 is not a department");
        fld.SetAsString(code);
    };
    ds->Edit();
    qty.SetText("9 - DELI");
    EXPECT_EQ(qty.AsInteger(), 9);
    EXPECT_THROW(qty.SetText("0 - NONE"), ConversionError);
    EXPECT_EQ(qty.AsInteger(), 9);
}

TEST_F(FieldTest, AlignmentByKindAndEditMaskKept) {
    struct Case {
        const char* name;
        Alignment want;
    } cases[] = {{"NAME", Alignment::Left},   {"QTY", Alignment::Right},  {"SMALL", Alignment::Right},
                 {"PRICE", Alignment::Right}, {"COST", Alignment::Right}, {"ACTIVE", Alignment::Left},
                 {"DAY", Alignment::Left},    {"NOTES", Alignment::Left}};
    for (const Case& c : cases)
        EXPECT_EQ(f(c.name).GetAlignment(), c.want) << c.name;
    f("NAME").SetAlignment(Alignment::Center);
    EXPECT_EQ(f("NAME").GetAlignment(), Alignment::Center);
    EXPECT_EQ(f("DAY").EditMask(), "");
    f("DAY").SetEditMask("!99/99/9999;1;_");
    EXPECT_EQ(f("DAY").EditMask(), "!99/99/9999;1;_");
}

// The program's short date format: date fields show and read it; the stored value stays.
TEST_F(FieldTest, DateTextFollowsTheFieldDateFormat) {
    EXPECT_EQ(field_date_format(), "mm/dd/yyyy");
    struct Restore {
        ~Restore() { set_field_date_format("mm/dd/yyyy"); }
    } restore;
    ds->Edit();
    f("DAY").SetAsDate(encode_date(2024, 3, 15));
    EXPECT_EQ(f("DAY").AsString(), "03/15/2024");
    set_field_date_format("dd/mm/yyyy");
    EXPECT_EQ(f("DAY").AsString(), "15/03/2024");
    EXPECT_EQ(f("DAY").Text(), "15/03/2024");
    EXPECT_EQ(f("STAMP").AsString(), "09/03/2024 13:05:07");
    f("DAY").SetAsString("31/12/2024");
    EXPECT_DOUBLE_EQ(f("DAY").AsDateTime(), encode_date(2024, 12, 31));
    f("DAY").SetAsString("2024-03-15"); // the ISO form still reads
    EXPECT_DOUBLE_EQ(f("DAY").AsDateTime(), encode_date(2024, 3, 15));
    EXPECT_THROW(f("DAY").SetAsString("12/31/2024"), ConversionError);
    set_field_date_format("");
    EXPECT_EQ(field_date_format(), "mm/dd/yyyy");
}

} // namespace
} // namespace platform::data
