// Tests of the accessor unit's free routines: the high sort value of every collation and of
// tables by their language driver, the concatenation helper, the data-aware edit set-up and
// the field-list repair.
#include "shared/tables/tablefields_routines.h"

#include <QLabel>

#include <gtest/gtest.h>

#include "platform/data/data_errors.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/text/cp1252.h"
#include "platform/ui/db_controls.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace bo {
namespace {

constexpr std::uint16_t ident(char low, char high) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(low) |
                                      (static_cast<unsigned char>(high) << 8));
}

struct HighCase {
    std::uint16_t identifier;
    const char* bytes; // cp1252
};

TEST(TablefieldsRoutinesTest, HighSortValueOfEachCollationIdentifier) {
    const HighCase cases[] = {
        {8291, "\xE5\xE5"},  {12576, "\xC4\xC4"}, {13108, "\xA0\xA0"}, {13880, "\xA0\xA0"},
        {13113, "\xC7\xC7"}, {13369, "\xC7\xC7"}, {13625, "\xC7\xC7"}, {14136, "\xFF\xFF"},
        {14691, "\xAA\xAA"}, {17440, "\xE6\xE6"}, {18771, "ZZ"},       {ident('x', 'y'), "zz"},
        {0, "zz"}, // counts as 1
    };
    for (const HighCase& c : cases)
        EXPECT_EQ(platform::utf8_to_cp1252(high_sort_value_for_identifier(c.identifier)), c.bytes)
            << c.identifier;
    EXPECT_EQ(ident('c', ' '), 8291);
    EXPECT_EQ(ident('S', 'I'), 18771);
}

class HighSortTableTest : public testsupport::DataDirTest {
protected:
    void make(const char* name, std::uint8_t driver) {
        platform::xbase::CreateOptions options;
        options.language_driver = driver;
        platform::xbase::DbfTable::create(dir.file(name), {{"CODE", 'C', 4, 0}}, options)->flush();
    }
    std::unique_ptr<platform::data::Table> open(const char* name) {
        auto t = std::make_unique<platform::data::Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName(name);
        t->Open();
        return t;
    }
};

TEST_F(HighSortTableTest, ATablesDriverGivesItsHighValueAndIsRemembered) {
    make("dos.dbf", 0x01);    // U.S. MS-DOS: "43"
    make("ansi.dbf", 0x03);   // Windows ANSI: byte order
    make("korean.dbf", 0x79); // "94"
    CollationMemory memory;
    std::string out;
    GetHighSortValue(nullptr, out, memory); // nothing remembered: the engine's default driver
    EXPECT_EQ(platform::utf8_to_cp1252(out), "\xFF\xFF");
    EXPECT_EQ(memory.identifier, 0);

    auto dos = open("dos");
    GetHighSortValue(dos.get(), out, memory);
    EXPECT_EQ(platform::utf8_to_cp1252(out), "\xA0\xA0");
    EXPECT_EQ(memory.identifier, ident('4', '3'));
    GetHighSortValue(nullptr, out, memory); // the remembered collation
    EXPECT_EQ(platform::utf8_to_cp1252(out), "\xA0\xA0");

    auto korean = open("korean");
    GetHighSortValue(korean.get(), out, memory);
    EXPECT_EQ(platform::utf8_to_cp1252(out), "\xC7\xC7");

    auto ansi = open("ansi");
    GetHighSortValue(ansi.get(), out, memory);
    EXPECT_EQ(out, ansi->HighSortValue()); // the same end the table layer uses

    ansi->Close();
    EXPECT_THROW(GetHighSortValue(ansi.get(), out, memory), platform::data::DataError);
}

TEST_F(HighSortTableTest, AddMissingTableFieldsHasNothingToDoForFieldsReadFromTheFile) {
    make("codes.dbf", 0x03);
    platform::data::Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("codes");
    EXPECT_TRUE(AddMissingTableFields(t));
    EXPECT_FALSE(t.Active());
}

TEST(TablefieldsRoutinesTest, ConcatIfNotEmpty) {
    EXPECT_EQ(ConcatIfNotEmpty("Main St", "(none)", ", "), "Main St, ");
    EXPECT_EQ(ConcatIfNotEmpty("", "(none)", ", "), "(none)"); // no suffix on the fallback
    EXPECT_EQ(ConcatIfNotEmpty("", "", "x"), "");
}

TEST_F(HighSortTableTest, SetupDBControlFieldSetsTheLabelAndTheEditsLength) {
    make("codes.dbf", 0x03);
    auto t = open("codes");
    platform::data::DataSource source;
    source.SetDataSet(t.get());
    platform::ui::DBEdit edit(nullptr, "EditCode");
    edit.SetDataSource(&source);
    edit.SetDataField("CODE");
    QLabel label;
    SetupDBControlField(&edit, &label, "Item code");
    EXPECT_EQ(t->FieldByName("CODE").DisplayLabel(), "Item code");
    EXPECT_EQ(edit.maxLength(), 4);
    EXPECT_EQ(label.text().toStdString(), "Item code:");
    SetupDBControlField(&edit, &label, "Code:");
    EXPECT_EQ(label.text().toStdString(), "Code:"); // no second colon
    SetupDBControlField(nullptr, &label, "Other");  // nothing happens
    EXPECT_EQ(label.text().toStdString(), "Code:");
}

} // namespace
} // namespace bo
