// The transaction record: the sale being rung up, and the unit of SALES.DAT, CURRENT.DAT and
// ONHOLD.DAT. One contiguous block: a 359-byte header followed by 141-byte lines.
//
// All numbers are little-endian; texts are zero-terminated cp1252 strings inside their fixed
// widths; money and quantities are IEEE doubles. The field tables below give every byte of
// the header and of a line (offset, width, type), the name by which code reaches a field, the
// column it has in the held-sales table (empty when the field is not copied there) and the
// field name in the special-order file (capitals). Arrays (`payamoun`, 12 doubles) are stored
// in tables as numbered columns: payamoun00..payamoun11, PAYAMOUN00..PAYAMOUN11.
//
// Dates are day numbers (1 = 1 January 1980, 0 = no date); the time is four bytes: minutes,
// hours, hundredths of a second, seconds.
//
// A stored record is the header and as many lines as its line count says (359 + 141 x count
// bytes), record kind 1 at offset 0. Readers skip records of other kinds.
//
// The card number and expiry never hold a plain value: they hold the stored form of
// CardFieldCipher (card_field_cipher.h). The plain value goes in and out through the card
// accessors only; the generic text setter accepts only stored or masked forms there.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/datetime.h"

namespace shared {

class CardFieldCipher;

inline constexpr std::size_t kSaleHeaderSize = 359;
inline constexpr std::size_t kSaleLineSize = 141;
// No record holds more lines than this, whatever the terminal's maximum.
inline constexpr int kSaleMaxLines = 450;
// Lines the buffer holds beyond the terminal's maximum detail lines (text and amount lines).
inline constexpr int kSaleSpareLines = 50;
// The maximum detail lines when the terminal's pos_max_details is below 1.
inline constexpr int kSaleDefaultMaxDetails = 200;
// Record kind at offset 0 of a transaction record.
inline constexpr std::uint16_t kTransactionRecordKind = 1;

enum class SaleFieldType : std::uint8_t {
    Text, // zero-terminated cp1252 inside the width
    U8,
    U16,
    I16,
    I32,
    Float,  // IEEE single
    Double, // IEEE double
    Time,   // 4 bytes: minutes, hours, hundredths, seconds
};

struct SaleField {
    std::string_view name; // the name code uses (the held-sales column where there is one)
    std::uint16_t offset;
    std::uint16_t width; // bytes of the whole field (all elements)
    SaleFieldType type;
    std::uint8_t count;            // elements: 12 for payamoun, else 1
    std::string_view column;       // held-sales column (stem for arrays); empty: not copied
    std::string_view order_column; // special-order file field; empty: none

    constexpr std::size_t element_width() const { return width / count; }
};

// clang-format off
inline constexpr SaleField kSaleHeaderFields[] = {
    {"kind",       0,   2,  SaleFieldType::U16,    1,  "",           ""},
    {"posnum",     2,   7,  SaleFieldType::Text,   1,  "posnum",     "POSNUM"},
    {"date",       9,   2,  SaleFieldType::U16,    1,  "date",       "DATE"},
    {"paydate",    11,  2,  SaleFieldType::U16,    1,  "paydate",    "PAYDATE"},
    {"time",       13,  4,  SaleFieldType::Time,   1,  "time",       "TIME"},
    {"store",      17,  2,  SaleFieldType::I16,    1,  "store",      "STORE"},
    {"terminal",   19,  2,  SaleFieldType::I16,    1,  "terminal",   "TERMINAL"},
    {"cashier",    21,  2,  SaleFieldType::I16,    1,  "cashier",    "CASHIER"},
    {"clerk",      23,  2,  SaleFieldType::I16,    1,  "clerk",      "CLERK"},
    {"type",       25,  1,  SaleFieldType::U8,     1,  "type",       "TYPE"},
    {"status",     26,  1,  SaleFieldType::U8,     1,  "status",     "STATUS"},
    {"custcode",   27,  16, SaleFieldType::Text,   1,  "custcode",   "CUSTCODE"},
    {"custname",   43,  32, SaleFieldType::Text,   1,  "custname",   "CUSTNAME"},
    {"shipto",     75,  4,  SaleFieldType::I32,    1,  "",           ""},
    {"gstexmpt",   79,  13, SaleFieldType::Text,   1,  "gstexmpt",   "GSTEXMPT"},
    {"pstexmpt",   92,  13, SaleFieldType::Text,   1,  "pstexmpt",   "PSTEXMPT"},
    {"authed",     105, 1,  SaleFieldType::U8,     1,  "authed",     "AUTHED"},
    {"authnum",    106, 11, SaleFieldType::Text,   1,  "authnum",    "AUTHNUM"},
    {"cardnum",    117, 21, SaleFieldType::Text,   1,  "cardnum",    "CARDNUM"},
    {"expiry",     138, 7,  SaleFieldType::Text,   1,  "expiry",     "EXPIRY"},
    {"subtotal",   145, 8,  SaleFieldType::Double, 1,  "subtotal",   "SUBTOTAL"},
    {"foid",       153, 8,  SaleFieldType::Double, 1,  "foid",       "FOID"},
    {"discount",   161, 8,  SaleFieldType::Double, 1,  "discount",   "DISCOUNT"},
    {"taxable",    169, 8,  SaleFieldType::Double, 1,  "taxable",    "TAXABLE"},
    {"tax1",       177, 8,  SaleFieldType::Double, 1,  "tax1",       "TAX1"},
    {"tax2",       185, 8,  SaleFieldType::Double, 1,  "tax2",       "TAX2"},
    {"total",      193, 8,  SaleFieldType::Double, 1,  "total",      "TOTAL"},
    {"change",     201, 8,  SaleFieldType::Double, 1,  "change",     "CHANGE"},
    {"exchange",   209, 8,  SaleFieldType::Double, 1,  "exchange",   "EXCHANGE"},
    {"payamoun",   217, 96, SaleFieldType::Double, 12, "payamoun",   "PAYAMOUNT"},
    {"det_rec",    313, 4,  SaleFieldType::I32,    1,  "det_rec",    "DET_REC"},
    {"uploaded",   317, 1,  SaleFieldType::U8,     1,  "uploaded",   "UPLOADED"},
    {"reference",  318, 11, SaleFieldType::Text,   1,  "reference",  "REFERENCE"},
    {"flag1",      329, 1,  SaleFieldType::U8,     1,  "flag1",      "FLAG1"},
    {"flag2",      330, 1,  SaleFieldType::U8,     1,  "flag2",      "FLAG2"},
    {"flag3",      331, 1,  SaleFieldType::U8,     1,  "flag3",      "FLAG3"},
    {"inv_upd",    332, 1,  SaleFieldType::U8,     1,  "inv_upd",    "INV_UPD"},
    {"member_upd", 333, 1,  SaleFieldType::U8,     1,  "",           ""},
    {"tax3",       334, 8,  SaleFieldType::Double, 1,  "tax3",       "TAX3"},
    {"tax4",       342, 8,  SaleFieldType::Double, 1,  "tax4",       "TAX4"},
    {"tax3exmpt",  350, 2,  SaleFieldType::Text,   1,  "tax3exmpt",  "TAX3EXMPT"},
    {"tax4exmpt",  352, 2,  SaleFieldType::Text,   1,  "tax4exmpt",  "TAX4EXMPT"},
    {"byte354",    354, 1,  SaleFieldType::U8,     1,  "",           ""},
    {"byte355",    355, 1,  SaleFieldType::U8,     1,  "",           ""},
    {"empl_sale",  356, 1,  SaleFieldType::U8,     1,  "empl_sale",  "EMPL_SALE"},
    {"line_count", 357, 2,  SaleFieldType::I16,    1,  "",           ""},
};

inline constexpr SaleField kSaleLineFields[] = {
    {"code",        0,   17, SaleFieldType::Text,   1, "code",       "CODE"},
    {"desc",        17,  31, SaleFieldType::Text,   1, "desc",       "DESC"},
    {"hashprice",   48,  4,  SaleFieldType::Float,  1, "hashprice",  "HASHPRICE"},
    {"pts_item",    52,  1,  SaleFieldType::U8,     1, "pts_item",   "PTS_ITEM"},
    {"pts_dep",     53,  1,  SaleFieldType::U8,     1, "pts_dep",    "PTS_DEP"},
    {"dept",        54,  4,  SaleFieldType::Text,   1, "dept",       "DEPT"},
    {"type",        58,  1,  SaleFieldType::U8,     1, "type",       "TYPE"},
    {"stock",       59,  1,  SaleFieldType::U8,     1, "stock",      "STOCK"},
    {"tax",         60,  3,  SaleFieldType::Text,   1, "tax",        "TAX"},
    {"gst",         63,  1,  SaleFieldType::U8,     1, "gst",        "GST"},
    {"pst",         64,  1,  SaleFieldType::U8,     1, "pst",        "PST"},
    {"tax3",        65,  1,  SaleFieldType::U8,     1, "tax3",       "TAX3"},
    {"tax4",        66,  1,  SaleFieldType::U8,     1, "tax4",       "TAX4"},
    {"tax3shift",   67,  1,  SaleFieldType::U8,     1, "tax3shift",  "TAX3SHIFT"},
    {"tax4shift",   68,  1,  SaleFieldType::U8,     1, "tax4shift",  "TAX4SHIFT"},
    {"approver",    69,  2,  SaleFieldType::I16,    1, "",           ""},
    {"subdisc",     71,  8,  SaleFieldType::Double, 1, "subdisc",    "SUBDISC"},
    {"price",       79,  8,  SaleFieldType::Double, 1, "price",      "PRICE"},
    {"sale",        87,  1,  SaleFieldType::U8,     1, "sale",       "SALE"},
    {"tax1shift",   88,  1,  SaleFieldType::U8,     1, "tax1shift",  "TAX1SHIFT"},
    {"tax2shift",   89,  1,  SaleFieldType::U8,     1, "tax2shift",  "TAX2SHIFT"},
    {"qty",         90,  8,  SaleFieldType::Double, 1, "qty",        "QTY"},
    {"saleqty",     98,  8,  SaleFieldType::Double, 1, "saleqty",    "SALEQTY"},
    {"discount",    106, 8,  SaleFieldType::Double, 1, "discount",   "DISCOUNT"},
    {"disctype",    114, 1,  SaleFieldType::U8,     1, "disctype",   "DISCTYPE"},
    {"amount",      115, 8,  SaleFieldType::Double, 1, "amount",     "AMOUNT"},
    {"clerk",       123, 2,  SaleFieldType::I16,    1, "clerk",      "CLERK"},
    {"scale_uom",   125, 1,  SaleFieldType::U8,     1, "scale_uom",  "SCALE_UOM"},
    {"void",        126, 1,  SaleFieldType::U8,     1, "void",       "VOID"},
    {"priceover",   127, 1,  SaleFieldType::U8,     1, "priceover",  "PRICEOVER"},
    {"refund",      128, 1,  SaleFieldType::U8,     1, "refund",     "REFUND"},
    {"nondisc",     129, 1,  SaleFieldType::U8,     1, "nondisc",    "NONDISC"},
    {"orig_amt",    130, 4,  SaleFieldType::Float,  1, "orig_amt",   "ORIG_AMT"},
    {"senior1",     134, 1,  SaleFieldType::U8,     1, "senior1",    "SENIOR1"},
    {"keydatrec",   135, 4,  SaleFieldType::I32,    1, "keydatrec",  "KEYDATREC"},
    {"senior2",     139, 1,  SaleFieldType::U8,     1, "senior2",    "SENIOR2"},
    {"points_mark", 140, 1,  SaleFieldType::U8,     1, "",           ""},
};
// clang-format on

// The field of that name (exact match); throws platform::Error naming it when there is none.
const SaleField& sale_header_field(std::string_view name);
const SaleField& sale_line_field(std::string_view name);

// The table column of one element: the column itself, or for an array the stem and the
// element number in two digits, the stem cut so the name fits 10 characters
// ("payamoun" 3 -> "payamoun03", "PAYAMOUNT" 11 -> "PAYAMOUN11"). Empty when the field has
// no such column.
std::string sale_column_name(const SaleField& field, std::size_t index = 0);
std::string sale_order_column_name(const SaleField& field, std::size_t index = 0);

// Day numbers of the record: 1 is 1 January 1980. Throws platform::Error for a date before
// 1980 or beyond the last day a 16-bit day number holds.
std::uint16_t sale_day_number(platform::TDateTime date);
// The date of a day number; none for 0 (no date).
std::optional<platform::TDateTime> sale_day_date(std::uint16_t day_number);

// The maximum number of lines of a transaction buffer for the terminal's pos_max_details:
// the maximum detail lines (200 when below 1) plus 50, never more than 450.
int sale_buffer_lines(int pos_max_details);
// Bytes of such a buffer: 359 + lines x 141.
std::size_t sale_buffer_bytes(int pos_max_details);

// Adding a line that does not fit the buffer. The message says how many lines it holds.
class SaleBufferFull : public platform::Error {
public:
    using platform::Error::Error;
};

// A stored record that does not hold what its line count says (or more lines than the
// reading buffer takes). The message names the file and the record's position.
class SaleRecordError : public platform::FormatError {
public:
    using platform::FormatError::FormatError;
};

// Typed access by name to one header or line image: ConstSaleFields reads, SaleFields also
// writes. Shared by the buffer's header, its line slots and the current line.
// Text: a getter stops at the first zero or the field's end; a setter cuts to width - 1
// bytes, writes the terminator and clears the rest of the field. The header's card fields
// take only a stored or masked form of CardFieldCipher (a plain value throws platform::Error;
// plain values go through the buffer's card accessors).
// Numbers: integer accessors on U8/U16/I16/I32 (a value is cut to the field's width, as C
// stores it), real accessors on Float/Double. Another type, an unknown name or an element
// outside the array throws platform::Error. Nothing is written outside the field.
class ConstSaleFields {
public:
    ConstSaleFields(std::span<const std::uint8_t> image, std::span<const SaleField> table)
        : image_(image), table_(table) {}

    std::string text(std::string_view name) const;
    // A text field as its stored (cp1252) bytes up to the first zero, for the printers and the
    // tables that take the bytes as they are.
    std::string stored_text(std::string_view name) const;
    std::int64_t integer(std::string_view name, std::size_t index = 0) const;
    double real(std::string_view name, std::size_t index = 0) const;
    // A day-number field (date, paydate); none for day 0.
    std::optional<platform::TDateTime> date(std::string_view name) const;
    // The 4-byte time field as a time of day (a fraction of a day); throws platform::Error
    // when the bytes are no time of day.
    platform::TDateTime time(std::string_view name) const;

    // The field of that name in this image's table; throws platform::Error when absent.
    const SaleField& field(std::string_view name) const;
    std::span<const std::uint8_t> bytes() const { return image_; }
    std::span<const SaleField> table() const { return table_; }

protected:
    std::span<const std::uint8_t> image_;
    std::span<const SaleField> table_;
};

class SaleFields : public ConstSaleFields {
public:
    SaleFields(std::span<std::uint8_t> image, std::span<const SaleField> table)
        : ConstSaleFields(image, table), out_(image) {}

    void set_text(std::string_view name, std::string_view utf8) const;
    void set_integer(std::string_view name, std::int64_t value, std::size_t index = 0) const;
    void set_real(std::string_view name, double value, std::size_t index = 0) const;
    void set_date(std::string_view name, platform::TDateTime date) const;
    // Rounded to the hundredth of a second.
    void set_time(std::string_view name, platform::TDateTime time_of_day) const;

    std::span<std::uint8_t> bytes() const { return out_; }

private:
    std::span<std::uint8_t> out_;
};

// The current line: 141 bytes where a line is built before it is copied into its slot.
class SaleLine {
public:
    SaleLine() { clear(); }
    void clear() { bytes_.fill(0); }
    SaleFields fields() { return {bytes_, kSaleLineFields}; }
    ConstSaleFields fields() const { return {bytes_, kSaleLineFields}; }
    std::span<const std::uint8_t, kSaleLineSize> bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, kSaleLineSize> bytes_;
};

// The transaction buffer: the header and room for the terminal's lines, allocated once.
class TransactionBuffer {
public:
    // The register's buffer for the terminal's pos_max_details (see sale_buffer_lines).
    explicit TransactionBuffer(int pos_max_details);
    // A buffer that takes any stored record (450 lines), for programs that read sales.
    static TransactionBuffer for_reading();

    // Zero-fills the whole buffer: a new transaction.
    void new_transaction();

    // The most lines this buffer holds and its size in bytes.
    int capacity_lines() const { return capacity_lines_; }
    std::size_t capacity_bytes() const { return bytes_.size(); }

    // Header fields by name.
    SaleFields header();
    ConstSaleFields header() const;

    // Line slot `slot` (0 .. capacity_lines - 1, also beyond the line count: the sale code
    // writes some fields straight into slots). Throws platform::Error for another slot.
    SaleFields line(int slot);
    ConstSaleFields line(int slot) const;

    // The line count at offset 357.
    int line_count() const;
    // Sets the count (0 .. capacity_lines); throws platform::Error for another value.
    void set_line_count(int count);
    bool can_add_line() const { return line_count() >= 0 && line_count() < capacity_lines_; }

    // Copies the current line into a slot field by field: every field but `subdisc` and
    // `keydatrec`, which keep what the slot holds; `void` becomes 1 when the line's
    // department code is "GX" (a cancelled gift-card line). The line count is not changed.
    void copy_line(int slot, const SaleLine& current);
    // Copies the current line into the slot after the last line and counts it. Beyond the
    // capacity throws SaleBufferFull and changes nothing.
    void add_line(const SaleLine& current);

    // The card fields in the clear, through the cipher (see card_field_cipher.h). The
    // setters store only the cipher's stored form; the getters give the plain value with the
    // key, the masked form without it, and a plain value of an older record as it stands.
    std::string card_number(const CardFieldCipher& cipher) const;
    void set_card_number(const CardFieldCipher& cipher, std::string_view digits);
    std::string card_expiry(const CardFieldCipher& cipher) const;
    void set_card_expiry(const CardFieldCipher& cipher, std::string_view expiry);

    // Bytes of the stored record: 359 + 141 x line count.
    std::size_t stored_size() const;
    // The stored record (sets the record kind to 1 first). Valid until the buffer changes.
    std::span<const std::uint8_t> stored_record();

    // The record kind of stored bytes, none when there are fewer than 2. Readers skip every
    // record whose kind is not kTransactionRecordKind.
    static std::optional<std::uint16_t> record_kind(std::span<const std::uint8_t> record);
    // Loads a stored record: false (buffer unchanged) for a record of another kind, true when
    // loaded. A record shorter than 359 + 141 x its line count, with a negative count, a count
    // above 450 or above this buffer's capacity throws SaleRecordError naming `file` and
    // `position`, and the buffer is unchanged. Bytes beyond the counted lines are ignored.
    bool load(std::span<const std::uint8_t> record, std::string_view file, std::int64_t position);

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    struct CapacityTag {};
    TransactionBuffer(CapacityTag, int capacity_lines);

    // Marks slots below `end` as possibly written (see load).
    void touch(int end) { touched_lines_ = std::max(touched_lines_, end); }

    int capacity_lines_;
    // Slots that may hold bytes: load clears only these, so reading a file of many small
    // records does not clear the whole buffer for each.
    int touched_lines_ = 0;
    std::vector<std::uint8_t> bytes_;
};

} // namespace shared
