// The transaction buffer: field tables, capacity, typed accessors, the line copy, the stored
// form and the reading of stored records.
#include "shared/sale/transaction_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/datetime.h"

namespace {

using shared::SaleField;
using shared::SaleFieldType;
using shared::TransactionBuffer;

// ---------------------------------------------------------------------------------------------
// Field tables

struct FieldCase {
    const char* label;
    bool header; // else a line field
    const char* name;
    std::size_t offset;
    std::size_t width;
    SaleFieldType type;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.label;
}

const FieldCase kFieldCases[] = {
    {"header_posnum", true, "posnum", 2, 7, SaleFieldType::Text},
    {"header_date", true, "date", 9, 2, SaleFieldType::U16},
    {"header_time", true, "time", 13, 4, SaleFieldType::Time},
    {"header_custname", true, "custname", 43, 32, SaleFieldType::Text},
    {"header_cardnum", true, "cardnum", 117, 21, SaleFieldType::Text},
    {"header_expiry", true, "expiry", 138, 7, SaleFieldType::Text},
    {"header_payamoun", true, "payamoun", 217, 96, SaleFieldType::Double},
    {"header_det_rec", true, "det_rec", 313, 4, SaleFieldType::I32},
    {"header_reference", true, "reference", 318, 11, SaleFieldType::Text},
    {"header_tax3", true, "tax3", 334, 8, SaleFieldType::Double},
    {"header_tax4", true, "tax4", 342, 8, SaleFieldType::Double},
    {"header_empl_sale", true, "empl_sale", 356, 1, SaleFieldType::U8},
    {"header_line_count", true, "line_count", 357, 2, SaleFieldType::I16},
    {"line_code", false, "code", 0, 17, SaleFieldType::Text},
    {"line_desc", false, "desc", 17, 31, SaleFieldType::Text},
    {"line_hashprice", false, "hashprice", 48, 4, SaleFieldType::Float},
    {"line_dept", false, "dept", 54, 4, SaleFieldType::Text},
    {"line_type", false, "type", 58, 1, SaleFieldType::U8},
    {"line_tax", false, "tax", 60, 3, SaleFieldType::Text},
    {"line_subdisc", false, "subdisc", 71, 8, SaleFieldType::Double},
    {"line_price", false, "price", 79, 8, SaleFieldType::Double},
    {"line_qty", false, "qty", 90, 8, SaleFieldType::Double},
    {"line_saleqty", false, "saleqty", 98, 8, SaleFieldType::Double},
    {"line_discount", false, "discount", 106, 8, SaleFieldType::Double},
    {"line_disctype", false, "disctype", 114, 1, SaleFieldType::U8},
    {"line_amount", false, "amount", 115, 8, SaleFieldType::Double},
    {"line_clerk", false, "clerk", 123, 2, SaleFieldType::I16},
    {"line_scale_uom", false, "scale_uom", 125, 1, SaleFieldType::U8},
    {"line_void", false, "void", 126, 1, SaleFieldType::U8},
    {"line_orig_amt", false, "orig_amt", 130, 4, SaleFieldType::Float},
    {"line_keydatrec", false, "keydatrec", 135, 4, SaleFieldType::I32},
    {"line_senior2", false, "senior2", 139, 1, SaleFieldType::U8},
    {"line_points_mark", false, "points_mark", 140, 1, SaleFieldType::U8},
};

class SaleFieldTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SaleFieldTable, OffsetWidthAndType) {
    const FieldCase& c = GetParam();
    const SaleField& f = c.header ? shared::sale_header_field(c.name) : shared::sale_line_field(c.name);
    EXPECT_EQ(f.offset, c.offset);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.type, c.type);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleFieldTable, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.label); });

template <std::size_t N> void expect_contiguous(const SaleField (&table)[N], std::size_t size) {
    std::size_t next = 0;
    for (const SaleField& f : table) {
        EXPECT_EQ(f.offset, next) << f.name;
        EXPECT_EQ(f.width % f.count, 0u) << f.name;
        next = f.offset + f.width;
    }
    EXPECT_EQ(next, size);
}

TEST(SaleFieldTables, CoverTheHeaderAndTheLineByteForByte) {
    expect_contiguous(shared::kSaleHeaderFields, 359);
    expect_contiguous(shared::kSaleLineFields, 141);
}

TEST(SaleFieldTables, ColumnNamesOfTheHeldSalesTableAndTheSpecialOrderFile) {
    // Every field with a column has the special-order name in capitals, payamoun apart.
    for (const std::span<const SaleField> table : {std::span<const SaleField>(shared::kSaleHeaderFields),
                                                   std::span<const SaleField>(shared::kSaleLineFields)}) {
        for (const SaleField& f : table) {
            if (f.column.empty()) {
                EXPECT_TRUE(f.order_column.empty()) << f.name;
                continue;
            }
            EXPECT_EQ(f.column, f.name);
            std::string upper(f.column);
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            if (f.name != "payamoun") {
                EXPECT_EQ(f.order_column, upper) << f.name;
            }
        }
    }
    const SaleField& pay = shared::sale_header_field("payamoun");
    EXPECT_EQ(pay.count, 12);
    EXPECT_EQ(shared::sale_column_name(pay, 0), "payamoun00");
    EXPECT_EQ(shared::sale_column_name(pay, 11), "payamoun11");
    EXPECT_EQ(shared::sale_column_name(pay, 12), "");
    EXPECT_EQ(shared::sale_order_column_name(pay, 11), "PAYAMOUN11");
    EXPECT_EQ(shared::sale_order_column_name(shared::sale_header_field("posnum")), "POSNUM");
    EXPECT_EQ(shared::sale_column_name(shared::sale_header_field("line_count")), "");
    EXPECT_EQ(shared::sale_column_name(shared::sale_line_field("keydatrec")), "keydatrec");
    EXPECT_THROW(shared::sale_header_field("nosuch"), platform::Error);
}

// ---------------------------------------------------------------------------------------------
// Capacity

struct CapacityCase {
    const char* label;
    int pos_max_details;
    int lines;
    std::size_t bytes;
};

void PrintTo(const CapacityCase& c, std::ostream* out) {
    *out << c.label;
}

const CapacityCase kCapacityCases[] = {
    {"max_200", 200, 250, 35609},           {"max_0_is_200", 0, 250, 35609},
    {"max_minus5_is_200", -5, 250, 35609},  {"max_1", 1, 51, 359 + 51 * 141},
    {"max_399", 399, 449, 359 + 449 * 141}, {"max_400", 400, 450, 63809},
    {"max_420_capped", 420, 450, 63809},    {"max_huge_capped", 2147483647, 450, 63809},
};

class SaleBufferCapacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(SaleBufferCapacity, LinesAndBytes) {
    const CapacityCase& c = GetParam();
    EXPECT_EQ(shared::sale_buffer_lines(c.pos_max_details), c.lines);
    EXPECT_EQ(shared::sale_buffer_bytes(c.pos_max_details), c.bytes);
    const TransactionBuffer buffer(c.pos_max_details);
    EXPECT_EQ(buffer.capacity_lines(), c.lines);
    EXPECT_EQ(buffer.capacity_bytes(), c.bytes);
    EXPECT_EQ(buffer.bytes().size(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleBufferCapacity, ::testing::ValuesIn(kCapacityCases),
                         [](const auto& info) { return std::string(info.param.label); });

shared::SaleLine item_line(int n) {
    shared::SaleLine line;
    const auto f = line.fields();
    f.set_text("code", "ITEM" + std::to_string(n));
    f.set_text("desc", "Item number " + std::to_string(n));
    f.set_text("dept", "12");
    f.set_integer("type", 1);
    f.set_real("qty", 1);
    f.set_real("price", n * 1.25);
    f.set_real("amount", n * 1.25);
    f.set_integer("clerk", 7);
    return line;
}

TEST(SaleBufferCapacity, TheLineBeyondTheCapacityIsRefusedAndChangesNothing) {
    for (const int max : {200, 420}) {
        SCOPED_TRACE(max);
        TransactionBuffer buffer(max);
        const int capacity = buffer.capacity_lines();
        for (int i = 0; i < capacity; ++i)
            buffer.add_line(item_line(i));
        EXPECT_EQ(buffer.line_count(), capacity);
        EXPECT_FALSE(buffer.can_add_line());
        const std::vector<std::uint8_t> before(buffer.bytes().begin(), buffer.bytes().end());
        try {
            buffer.add_line(item_line(9999));
            FAIL() << "line " << capacity + 1 << " was taken";
        } catch (const shared::SaleBufferFull& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(capacity)), std::string::npos) << e.what();
        }
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.bytes().begin(), buffer.bytes().end()), before);
        EXPECT_EQ(buffer.line(capacity - 1).text("code"), "ITEM" + std::to_string(capacity - 1));
        EXPECT_THROW(buffer.line(capacity), platform::Error);
        EXPECT_THROW(buffer.copy_line(capacity, item_line(1)), platform::Error);
        EXPECT_THROW(buffer.set_line_count(capacity + 1), platform::Error);
    }
}

// ---------------------------------------------------------------------------------------------
// Accessors

TEST(SaleFields, TextIsCutToTheWidthLessOneAndNeverSpillsIntoTheNextField) {
    TransactionBuffer buffer(200);
    const auto h = buffer.header();
    h.set_integer("shipto", 0x01020304);
    h.set_text("custname", std::string(40, 'N')); // 32 bytes: 31 characters and a zero
    EXPECT_EQ(h.text("custname"), std::string(31, 'N'));
    EXPECT_EQ(buffer.bytes()[43 + 31], 0);
    EXPECT_EQ(h.integer("shipto"), 0x01020304);

    // A shorter text clears the rest of the field.
    h.set_text("custname", "Brown, Ann");
    EXPECT_TRUE(std::all_of(buffer.bytes().begin() + 43 + 10, buffer.bytes().begin() + 75,
                            [](std::uint8_t b) { return b == 0; }));

    // cp1252 bytes on disk, UTF-8 in code.
    h.set_text("reference", "Café");
    EXPECT_EQ(buffer.bytes()[318 + 3], 0xE9);
    EXPECT_EQ(h.text("reference"), "Café");
    EXPECT_EQ(h.stored_text("reference"), "Caf\xE9"); // the printers take the stored bytes

    // Two-byte text fields hold one character.
    h.set_text("tax3exmpt", "YN");
    EXPECT_EQ(h.text("tax3exmpt"), "Y");
    EXPECT_EQ(h.text("tax4exmpt"), "");
}

TEST(SaleFields, TextGetterStopsAtTheFirstZeroOrTheFieldEnd) {
    std::vector<std::uint8_t> record(359, 0);
    record[0] = 1;
    std::memcpy(record.data() + 2, "1234567", 7); // posnum without a terminator
    record[9] = 0x41;                             // the date's first byte follows
    std::memcpy(record.data() + 318, "AB\0CD", 5);
    TransactionBuffer buffer = TransactionBuffer::for_reading();
    ASSERT_TRUE(buffer.load(record, "SALES.DAT", 32));
    EXPECT_EQ(buffer.header().text("posnum"), "1234567");
    EXPECT_EQ(buffer.header().text("reference"), "AB");
    EXPECT_EQ(buffer.header().stored_text("posnum"), "1234567");
    EXPECT_EQ(buffer.header().stored_text("reference"), "AB");
    EXPECT_THROW((void)buffer.header().stored_text("date"), platform::Error);
}

TEST(SaleFields, NumbersAreLittleEndianOfTheirWidth) {
    TransactionBuffer buffer(200);
    const auto h = buffer.header();
    h.set_integer("store", -2);
    h.set_integer("terminal", 3);
    h.set_integer("det_rec", 0x11223344);
    h.set_real("payamoun", 12.5, 11);
    h.set_real("total", -19.99);
    const auto b = buffer.bytes();
    EXPECT_EQ(b[17], 0xFE);
    EXPECT_EQ(b[18], 0xFF);
    EXPECT_EQ(h.integer("store"), -2);
    EXPECT_EQ(b[19], 3);
    EXPECT_EQ(b[313], 0x44);
    EXPECT_EQ(b[316], 0x11);
    double pay = 0;
    std::memcpy(&pay, b.data() + 217 + 11 * 8, 8);
    EXPECT_EQ(pay, 12.5);
    EXPECT_EQ(h.real("payamoun", 11), 12.5);
    EXPECT_EQ(h.real("payamoun", 10), 0);
    EXPECT_EQ(h.real("total"), -19.99);

    const auto line = buffer.line(2);
    line.set_real("orig_amt", 2.5);
    line.set_real("hashprice", 0.1);
    float orig = 0;
    std::memcpy(&orig, b.data() + 359 + 2 * 141 + 130, 4);
    EXPECT_EQ(orig, 2.5f);
    EXPECT_EQ(line.real("hashprice"), static_cast<double>(0.1f));
    line.set_integer("keydatrec", -7);
    EXPECT_EQ(line.integer("keydatrec"), -7);
    line.set_integer("type", 0x105); // a byte keeps the low byte, as C stores it
    EXPECT_EQ(line.integer("type"), 5);
    EXPECT_EQ(line.integer("stock"), 0);
}

TEST(SaleFields, MisuseIsRefusedWithoutWriting) {
    TransactionBuffer buffer(200);
    const auto h = buffer.header();
    const std::vector<std::uint8_t> before(buffer.bytes().begin(), buffer.bytes().end());
    EXPECT_THROW(h.set_text("total", "1"), platform::Error);
    EXPECT_THROW(h.set_integer("custname", 1), platform::Error);
    EXPECT_THROW(h.set_real("store", 1), platform::Error);
    EXPECT_THROW(h.set_real("payamoun", 1, 12), platform::Error);
    EXPECT_THROW(h.set_integer("nosuch", 1), platform::Error);
    EXPECT_THROW(h.integer("code"), platform::Error); // a line field
    EXPECT_THROW(buffer.line(0).text("posnum"), platform::Error);
    // Card fields take no plain value through the generic setter.
    EXPECT_THROW(h.set_text("cardnum", "4111111111111111"), platform::Error);
    EXPECT_THROW(h.set_text("expiry", "1227"), platform::Error);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.bytes().begin(), buffer.bytes().end()), before);
    // ... but stored and masked forms go in as they stand (copies of other records).
    h.set_text("cardnum", "************1234");
    EXPECT_EQ(h.text("cardnum"), "************1234");
    h.set_text("expiry", "");
    EXPECT_THROW(h.set_text("cardnum", "*4111111111111111"), platform::Error); // digits behind a star
    EXPECT_EQ(h.text("cardnum"), "************1234");
}

TEST(SaleFields, DateAndTimeThroughTheDayNumberAndFourTimeBytes) {
    TransactionBuffer buffer(200);
    const auto h = buffer.header();
    EXPECT_FALSE(h.date("date").has_value());
    h.set_date("date", platform::encode_date(2024, 3, 15) + 0.75); // the time of day is dropped
    EXPECT_EQ(h.integer("date"), shared::sale_day_number(platform::encode_date(2024, 3, 15)));
    EXPECT_EQ(h.date("date"), platform::encode_date(2024, 3, 15));

    h.set_time("time", platform::encode_time(13, 45, 7, 259));
    const auto b = buffer.bytes();
    EXPECT_EQ(b[13], 45); // minutes
    EXPECT_EQ(b[14], 13); // hours
    EXPECT_EQ(b[15], 25); // hundredths
    EXPECT_EQ(b[16], 7);  // seconds
    EXPECT_DOUBLE_EQ(h.time("time"), platform::encode_time(13, 45, 7, 250));

    // Bytes that are no time of day.
    std::vector<std::uint8_t> record(359, 0);
    record[0] = 1;
    record[14] = 24;
    TransactionBuffer read = TransactionBuffer::for_reading();
    ASSERT_TRUE(read.load(record, "SALES.DAT", 32));
    EXPECT_THROW(read.header().time("time"), platform::Error);
}

// ---------------------------------------------------------------------------------------------
// The line copy

TEST(SaleLineCopy, EveryFieldButSubdiscAndKeydatrecAndVoidForACancelledGiftCardLine) {
    TransactionBuffer buffer(200);
    buffer.line(4).set_real("subdisc", 2.5);
    buffer.line(4).set_integer("keydatrec", 77);

    shared::SaleLine current;
    // Every byte of the current line non-zero, so a field left out of the copy shows.
    for (std::size_t i = 0; i < 141; ++i)
        current.fields().bytes()[i] = static_cast<std::uint8_t>(0x30 + i % 40);
    const auto f = current.fields();
    f.set_text("dept", "GX");
    f.set_integer("void", 0);
    f.set_real("subdisc", 9.75);
    f.set_integer("keydatrec", 5);

    buffer.copy_line(4, current);
    const auto slot = buffer.line(4);
    EXPECT_EQ(slot.integer("void"), 1);
    EXPECT_EQ(slot.real("subdisc"), 2.5);
    EXPECT_EQ(slot.integer("keydatrec"), 77);
    EXPECT_EQ(buffer.line_count(), 0);
    const auto* bytes = slot.bytes().data();
    const auto* from = current.bytes().data();
    for (const SaleField& field : shared::kSaleLineFields) {
        if (field.name == "subdisc" || field.name == "keydatrec" || field.name == "void") continue;
        EXPECT_EQ(std::memcmp(bytes + field.offset, from + field.offset, field.width), 0) << field.name;
    }
    // The neighbours are untouched.
    EXPECT_TRUE(std::all_of(buffer.line(3).bytes().begin(), buffer.line(3).bytes().end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(buffer.line(5).bytes().begin(), buffer.line(5).bytes().end(),
                            [](std::uint8_t b) { return b == 0; }));
}

TEST(SaleLineCopy, VoidIsKeptForOtherDepartments) {
    TransactionBuffer buffer(200);
    for (const char* dept : {"12", "GC", "G", "GXX"}) {
        shared::SaleLine current = item_line(1);
        current.fields().set_text("dept", dept);
        current.fields().set_text("code", "GX"); // an item code is no line kind
        buffer.copy_line(1, current);
        EXPECT_EQ(buffer.line(1).integer("void"), 0) << dept;
        current.fields().set_integer("void", 1);
        buffer.copy_line(1, current);
        EXPECT_EQ(buffer.line(1).integer("void"), 1) << dept;
    }
}

// ---------------------------------------------------------------------------------------------
// Stored form and reading back

TEST(SaleStoredForm, LengthIsTheHeaderAndTheCountedLines) {
    TransactionBuffer buffer(200);
    buffer.header().set_text("posnum", "000123");
    auto empty = buffer.stored_record();
    EXPECT_EQ(empty.size(), 359u);
    EXPECT_EQ(empty[0], 1);
    EXPECT_EQ(empty[1], 0);

    for (int i = 0; i < 3; ++i)
        buffer.add_line(item_line(i));
    const auto stored = buffer.stored_record();
    ASSERT_EQ(stored.size(), 782u);
    EXPECT_EQ(stored[357], 3);
    EXPECT_EQ(stored[358], 0);

    TransactionBuffer read = TransactionBuffer::for_reading();
    ASSERT_TRUE(read.load(stored, "SALES.DAT", 32));
    EXPECT_EQ(read.line_count(), 3);
    EXPECT_EQ(read.header().text("posnum"), "000123");
    EXPECT_EQ(read.line(2).text("code"), "ITEM2");
    const auto again = read.stored_record();
    EXPECT_TRUE(std::equal(again.begin(), again.end(), stored.begin(), stored.end()));

    buffer.new_transaction();
    EXPECT_TRUE(
        std::all_of(buffer.bytes().begin(), buffer.bytes().end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(buffer.stored_size(), 359u);
}

TEST(SaleStoredForm, RecordsOfAnotherKindAreSkipped) {
    TransactionBuffer buffer = TransactionBuffer::for_reading();
    buffer.header().set_text("posnum", "7");
    std::vector<std::uint8_t> other(782, 0xAB);
    other[0] = 2;
    other[1] = 0;
    EXPECT_EQ(TransactionBuffer::record_kind(other), 2);
    EXPECT_FALSE(buffer.load(other, "SALES.DAT", 32));
    EXPECT_EQ(buffer.header().text("posnum"), "7");
    // Even a short record of another kind is only skipped.
    EXPECT_FALSE(buffer.load(std::span(other).first(10), "SALES.DAT", 32));
    EXPECT_FALSE(TransactionBuffer::record_kind(std::span(other).first(1)).has_value());
}

struct BadRecordCase {
    const char* label;
    std::size_t size;
    int count;
    int reader_max_details; // 0: a reader's buffer of 450 lines
    const char* expected;   // part of the message after the file and position
};

void PrintTo(const BadRecordCase& c, std::ostream* out) {
    *out << c.label;
}

const BadRecordCase kBadRecords[] = {
    {"shorter_than_its_lines", 500, 3, 0, "is 500 bytes long, but its line count of 3 needs 782 bytes"},
    {"one_byte_short", 781, 3, 0, "is 781 bytes long, but its line count of 3 needs 782 bytes"},
    {"shorter_than_the_header", 300, 0, 0, "is 300 bytes long, shorter than the 359-byte header"},
    {"negative_count", 359, -1, 0, "has a line count of -1"},
    {"count_above_450", 359 + 451 * 141, 451, 0, "has a line count of 451"},
    {"more_than_the_buffer_takes", 359 + 300 * 141, 300, 200,
     "has 300 lines, more than the transaction buffer's 250"},
};

class SaleStoredRecordErrors : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(SaleStoredRecordErrors, NameTheFileAndThePositionAndChangeNothing) {
    const BadRecordCase& c = GetParam();
    // The record sits at the start of a larger block, so reading past it would find lines.
    std::vector<std::uint8_t> block(c.size + 5000, 0x55);
    std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(c.size), std::uint8_t{0});
    block[0] = 1;
    if (c.size >= 359) {
        block[357] = static_cast<std::uint8_t>(c.count & 0xFF);
        block[358] = static_cast<std::uint8_t>((c.count >> 8) & 0xFF);
    }
    TransactionBuffer buffer =
        c.reader_max_details ? TransactionBuffer(c.reader_max_details) : TransactionBuffer::for_reading();
    buffer.header().set_text("posnum", "42");
    const std::vector<std::uint8_t> before(buffer.bytes().begin(), buffer.bytes().end());
    try {
        buffer.load(std::span(block).first(c.size), "/store/T3/SALES.DAT", 1234);
        FAIL() << "accepted";
    } catch (const shared::SaleRecordError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("/store/T3/SALES.DAT"), std::string::npos) << message;
        EXPECT_NE(message.find("position 1234"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.bytes().begin(), buffer.bytes().end()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleStoredRecordErrors, ::testing::ValuesIn(kBadRecords),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SaleStoredForm, BytesBeyondTheCountedLinesAreIgnored) {
    TransactionBuffer writer(200);
    writer.add_line(item_line(1));
    writer.add_line(item_line(2));
    std::vector<std::uint8_t> record(writer.stored_record().begin(), writer.stored_record().end());
    record.resize(record.size() + 141, 0x77); // a third line the count does not include
    TransactionBuffer reader = TransactionBuffer::for_reading();
    reader.line(2).set_text("code", "STALE");
    ASSERT_TRUE(reader.load(record, "CURRENT.DAT", 32));
    EXPECT_EQ(reader.line_count(), 2);
    EXPECT_EQ(reader.stored_size(), 359u + 2 * 141);
    EXPECT_EQ(reader.line(2).text("code"), ""); // the slots after the record are cleared

    // A longer sale read before a shorter one leaves nothing behind either.
    TransactionBuffer longer(200);
    for (int i = 0; i < 5; ++i)
        longer.add_line(item_line(i));
    ASSERT_TRUE(reader.load(longer.stored_record(), "SALES.DAT", 32));
    ASSERT_TRUE(reader.load(writer.stored_record(), "SALES.DAT", 1000));
    EXPECT_EQ(reader.line_count(), 2);
    EXPECT_TRUE(std::all_of(reader.bytes().begin() + 359 + 2 * 141, reader.bytes().end(),
                            [](std::uint8_t b) { return b == 0; }));
}

} // namespace
