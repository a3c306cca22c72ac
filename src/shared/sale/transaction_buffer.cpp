// The transaction buffer: field look-up, typed accessors, lines, the stored form and its
// reading back (see transaction_buffer.h).
#include "shared/sale/transaction_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/binary/record_image.h"
#include "platform/text/cp1252.h"
#include "shared/sale/card_field_cipher.h"

namespace shared {

namespace {

// Must match the line_count entry of kSaleHeaderFields, since line_count(), set_line_count() and
// load() go straight to these two bytes while header() reaches the same bytes by name. They are
// the last two of the header: 357 + 2 = 359.
constexpr std::size_t kLineCountOffset = 357;

// The tables cover their image byte for byte, in order.
template <std::size_t N> constexpr bool contiguous(const SaleField (&table)[N], std::size_t size) {
    // `next` is the offset where the coming field has to start, so a gap, an overlap or a wrong
    // order fails at once. The zero test stands before the remainder, which would otherwise divide
    // by zero. For payamoun, 96 % 12 is 0 and each element gets 8 bytes.
    std::size_t next = 0;
    for (const SaleField& f : table) {
        if (f.offset != next || f.count == 0 || f.width % f.count != 0) return false;
        next += f.width;
    }
    return next == size;
}
// A mistyped offset or width stops the build here instead of shifting fields in stored records.
// copy_line also relies on it: going through the table reaches every byte of a line.
static_assert(contiguous(kSaleHeaderFields, kSaleHeaderSize));
static_assert(contiguous(kSaleLineFields, kSaleLineSize));

// Time is left out although it is four bytes wide: its bytes are separate parts of a time, not one
// number.
bool is_integer_type(SaleFieldType t) {
    return t == SaleFieldType::U8 || t == SaleFieldType::U16 || t == SaleFieldType::I16 ||
           t == SaleFieldType::I32;
}
bool is_real_type(SaleFieldType t) {
    return t == SaleFieldType::Float || t == SaleFieldType::Double;
}

// The match is exact and case-sensitive. The result points into the table itself, so it stays
// valid as long as the table does, and nullptr leaves the wording of the error to the caller.
const SaleField* find_field(std::span<const SaleField> table, std::string_view name) {
    for (const SaleField& f : table)
        if (f.name == name) return &f;
    return nullptr;
}

// The table is recognised by its address, not its contents. That works across source files because
// an inline constexpr array is one object in the whole program. Every table other than the
// header's is reported as a line.
const char* table_name(std::span<const SaleField> table) {
    return table.data() == std::data(kSaleHeaderFields) ? "transaction header" : "transaction line";
}

[[noreturn]] void wrong_type(std::span<const SaleField> table, const SaleField& f, const char* wanted) {
    throw platform::Error(std::string("The ") + table_name(table) + " field " + std::string(f.name) +
                          " is not " + wanted);
}

// The bytes of element `index` of the field; throws for an index outside the array or an
// image too short to hold the field.
template <class Byte>
std::span<Byte> element_of(std::span<Byte> image, std::span<const SaleField> table, const SaleField& f,
                           std::size_t index) {
    // The index is tested before any offset is computed, so a wrong index cannot reach into the
    // neighbouring field. Element 3 of payamoun starts at 217 + 3 x 8 = 241 and covers bytes 241
    // to 248.
    if (index >= f.count)
        throw platform::Error(std::string("The ") + table_name(table) + " field " + std::string(f.name) +
                              " has no element " + std::to_string(index));
    const std::size_t w = f.element_width();
    const std::size_t start = f.offset + index * w;
    // The accessor classes accept a span of any length, and subspan itself does not check its
    // range, so a short image has to be caught here.
    if (start + w > image.size())
        throw platform::Error(std::string("The ") + table_name(table) + " image is too short for field " +
                              std::string(f.name));
    return image.subspan(start, w);
}

std::uint64_t get_le(std::span<const std::uint8_t> e) {
    std::uint64_t v = 0;
    // Runs from the last byte to the first, because the last is the most significant: 34 12 (hex)
    // gives 12, then 1234. Building the value by shifts makes the result independent of the
    // machine's byte order. An element may have at most 8 bytes.
    for (std::size_t i = e.size(); i-- > 0;)
        v = (v << 8) | e[i];
    return v;
}

void put_le(std::span<std::uint8_t> e, std::uint64_t v) {
    // Only as many low bytes as the element has are written and the rest of the value is dropped:
    // 300 in a one-byte field becomes 44. A negative number works through two's complement, so -1
    // in two bytes is FF FF.
    for (std::size_t i = 0; i < e.size(); ++i, v >>= 8)
        e[i] = static_cast<std::uint8_t>(v);
}

std::int64_t integer_of(std::span<const std::uint8_t> e, SaleFieldType t) {
    const std::uint64_t raw = get_le(e);
    // get_le fills the upper bytes with zeros, so the signed types must be narrowed first to get
    // their sign back: FF FF is -1 as I16 but stays 65535 as U16.
    switch (t) {
    case SaleFieldType::I16:
        return static_cast<std::int16_t>(raw);
    case SaleFieldType::I32:
        return static_cast<std::int32_t>(raw);
    default:
        return static_cast<std::int64_t>(raw);
    }
}

// Writes text as cp1252 cut to the field's width - 1 bytes, the terminator and zeros after.
void put_text(std::span<std::uint8_t> e, std::string_view utf8) {
    // The conversion comes before the cut. In cp1252 each character is one byte, so the cut cannot
    // split a character as it could in UTF-8.
    const std::string bytes = platform::utf8_to_cp1252(utf8);
    // One byte is kept for the terminator, so the 4-byte dept takes 3 characters. The width must
    // be at least 1, or the subtraction would wrap round; the narrowest text fields in the tables
    // have 2 bytes.
    const std::size_t n = std::min(bytes.size(), e.size() - 1);
    std::memcpy(e.data(), bytes.data(), n);
    // Clearing to the end, not just writing one zero, keeps the tail of a longer earlier text out
    // of the stored record.
    std::fill(e.begin() + static_cast<std::ptrdiff_t>(n), e.end(), std::uint8_t{0});
}

std::string get_text(std::span<const std::uint8_t> e) {
    // A text that fills its whole width without a zero is still read correctly: find then returns
    // the end of the field, and nothing behind it is touched.
    const auto end = std::find(e.begin(), e.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(
        std::string_view(reinterpret_cast<const char*>(e.data()), static_cast<std::size_t>(end - e.begin())));
}

bool is_card_field(std::span<const SaleField> table, const SaleField& f) {
    return table.data() == std::data(kSaleHeaderFields) && (f.name == "cardnum" || f.name == "expiry");
}

std::string record_place(std::string_view file, std::int64_t position) {
    return std::string(file) + ": the transaction record at position " + std::to_string(position);
}

} // namespace

const SaleField& sale_header_field(std::string_view name) {
    if (const SaleField* f = find_field(kSaleHeaderFields, name)) return *f;
    throw platform::Error("The transaction header has no field " + std::string(name));
}

const SaleField& sale_line_field(std::string_view name) {
    if (const SaleField* f = find_field(kSaleLineFields, name)) return *f;
    throw platform::Error("The transaction line has no field " + std::string(name));
}

namespace {
std::string numbered_column(std::string_view stem, const SaleField& field, std::size_t index) {
    if (stem.empty() || index >= field.count) return {};
    if (field.count == 1) return std::string(stem);
    // count is an 8-bit number, so three digits are enough for the highest possible index, 254.
    // The stem is cut to what the digits leave of 10 characters; the name of a single field is
    // returned uncut above.
    const int digits = field.count >= 100 ? 3 : 2;
    char number[8];
    std::snprintf(number, sizeof number, "%0*zu", digits, index);
    return std::string(stem.substr(0, 10 - static_cast<std::size_t>(digits))) + number;
}
} // namespace

std::string sale_column_name(const SaleField& field, std::size_t index) {
    return numbered_column(field.column, field, index);
}

std::string sale_order_column_name(const SaleField& field, std::size_t index) {
    return numbered_column(field.order_column, field, index);
}

namespace {
// The day before day number 1 (31 December 1979) as a class-library day.
platform::TDateTime day_zero() {
    // Subtracting one day makes the plain difference of two dates the day number, with 1 January
    // 1980 giving 1. The value is computed on the first call and kept.
    static const platform::TDateTime zero = platform::encode_date(1980, 1, 1) - 1;
    return zero;
}
} // namespace

std::uint16_t sale_day_number(platform::TDateTime date) {
    const double n = platform::date_of(date) - day_zero();
    // Written as a negated range so that a NaN, for which every comparison is false, is refused
    // too. Day 0 is refused because it stands for no date in the record. 1 February 1980 passes as
    // 32.
    if (!(n >= 1 && n <= 65535)) {
        const platform::DateParts d = platform::decode_date(date);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
        throw platform::Error(std::string("The date ") + text + " has no day number of a transaction record");
    }
    return static_cast<std::uint16_t>(n);
}

std::optional<platform::TDateTime> sale_day_date(std::uint16_t day_number) {
    if (day_number == 0) return std::nullopt;
    return day_zero() + day_number;
}

int sale_buffer_lines(int pos_max_details) {
    // The maximum is limited before the spare lines are added, so a huge setting cannot overflow
    // the sum. The second limit is still needed: 420 + 50 would be 470 and becomes 450, while a
    // setting of 0 gives 200 + 50 = 250.
    const int max_details =
        pos_max_details < 1 ? kSaleDefaultMaxDetails : std::min(pos_max_details, kSaleMaxLines);
    return std::min(max_details + kSaleSpareLines, kSaleMaxLines);
}

std::size_t sale_buffer_bytes(int pos_max_details) {
    // For 250 lines this is 359 + 250 x 141 = 35609 bytes, the same sum the constructor uses to
    // size its storage.
    return kSaleHeaderSize + static_cast<std::size_t>(sale_buffer_lines(pos_max_details)) * kSaleLineSize;
}

// ---------------------------------------------------------------------------------------------
// Field accessors

const SaleField& ConstSaleFields::field(std::string_view name) const {
    if (const SaleField* f = find_field(table_, name)) return *f;
    throw platform::Error(std::string("The ") + table_name(table_) + " has no field " + std::string(name));
}

std::string ConstSaleFields::text(std::string_view name) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::Text) wrong_type(table_, f, "text");
    return get_text(element_of(image_, table_, f, 0));
}

std::string ConstSaleFields::stored_text(std::string_view name) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::Text) wrong_type(table_, f, "text");
    const std::span<const std::uint8_t> e = element_of(image_, table_, f, 0);
    const auto end = std::find(e.begin(), e.end(), std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(e.data()), static_cast<std::size_t>(end - e.begin()));
}

std::int64_t ConstSaleFields::integer(std::string_view name, std::size_t index) const {
    const SaleField& f = field(name);
    if (!is_integer_type(f.type)) wrong_type(table_, f, "an integer");
    return integer_of(element_of(image_, table_, f, index), f.type);
}

double ConstSaleFields::real(std::string_view name, std::size_t index) const {
    const SaleField& f = field(name);
    if (!is_real_type(f.type)) wrong_type(table_, f, "a real number");
    const auto e = element_of(image_, table_, f, index);
    if (f.type == SaleFieldType::Float) {
        // The bit pattern is put together as an integer and then copied into the float. Casting a
        // pointer into the image instead would break the aliasing rules and could read from an
        // unaligned address, since fields start at odd offsets such as 145.
        const auto bits = static_cast<std::uint32_t>(get_le(e));
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    const std::uint64_t bits = get_le(e);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::optional<platform::TDateTime> ConstSaleFields::date(std::string_view name) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::U16) wrong_type(table_, f, "a day number");
    return sale_day_date(static_cast<std::uint16_t>(integer(name)));
}

platform::TDateTime ConstSaleFields::time(std::string_view name) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::Time) wrong_type(table_, f, "a time");
    const auto e = element_of(image_, table_, f, 0);
    // The stored order is not the order of a clock: 14:05:09.37 lies in the record as 5, 14, 37,
    // 9.
    const int minutes = e[0], hours = e[1], hundredths = e[2], seconds = e[3];
    platform::TDateTime t = 0;
    // A byte can hold up to 255 hundredths, which would make more than 999 milliseconds, so that
    // part is tested before it is multiplied. try_encode_time judges the other parts.
    if (hundredths > 99 || !platform::try_encode_time(hours, minutes, seconds, hundredths * 10, t)) {
        char text[48];
        std::snprintf(text, sizeof text, "%d:%d:%d.%d", hours, minutes, seconds, hundredths);
        throw platform::Error(std::string("The transaction time field holds no time of day (") + text + ")");
    }
    return t;
}

void SaleFields::set_text(std::string_view name, std::string_view utf8) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::Text) wrong_type(table_, f, "text");
    // The test comes before any byte is written, so a refused value leaves the field as it was.
    // The buffer's card setters pass through here as well, so what the cipher's protect returns
    // must satisfy is_protected_form and fit 20 bytes for cardnum and 6 for expiry, because
    // put_text cuts the rest.
    if (is_card_field(table_, f) && !CardFieldCipher::is_protected_form(utf8))
        throw platform::Error("The card field " + std::string(f.name) +
                              " takes only a protected form; a card value is set through the card cipher");
    put_text(element_of(out_, table_, f, 0), utf8);
}

void SaleFields::set_integer(std::string_view name, std::int64_t value, std::size_t index) const {
    const SaleField& f = field(name);
    if (!is_integer_type(f.type)) wrong_type(table_, f, "an integer");
    put_le(element_of(out_, table_, f, index), static_cast<std::uint64_t>(value));
}

void SaleFields::set_real(std::string_view name, double value, std::size_t index) const {
    const SaleField& f = field(name);
    if (!is_real_type(f.type)) wrong_type(table_, f, "a real number");
    const auto e = element_of(out_, table_, f, index);
    if (f.type == SaleFieldType::Float) {
        // Single precision cannot hold most decimal amounts exactly: 19.99 comes back from real()
        // as about 19.98999977. Do not compare such a field for equality with the double that was
        // stored.
        const float v = static_cast<float>(value);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put_le(e, bits);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        put_le(e, bits);
    }
}

void SaleFields::set_date(std::string_view name, platform::TDateTime date) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::U16) wrong_type(table_, f, "a day number");
    // The date is converted before anything is written, so a date out of range throws and leaves
    // the old one in place. To store "no date", use set_integer with 0, as sale_day_number does
    // not produce it.
    set_integer(name, sale_day_number(date));
}

void SaleFields::set_time(std::string_view name, platform::TDateTime time_of_day) const {
    const SaleField& f = field(name);
    if (f.type != SaleFieldType::Time) wrong_type(table_, f, "a time");
    const platform::TimeParts t = platform::decode_time(time_of_day);
    const auto e = element_of(out_, table_, f, 0);
    // The bytes must go out in the order in which time() takes them: minute, hour, hundredths,
    // second.
    e[0] = static_cast<std::uint8_t>(t.minute);
    e[1] = static_cast<std::uint8_t>(t.hour);
    e[2] = static_cast<std::uint8_t>(t.ms / 10);
    e[3] = static_cast<std::uint8_t>(t.second);
}

// ---------------------------------------------------------------------------------------------
// The buffer

TransactionBuffer::TransactionBuffer(int pos_max_details)
    : TransactionBuffer(CapacityTag{}, sale_buffer_lines(pos_max_details)) {}

// The tag separates this constructor from the public one, which also takes an int: here the number
// is the final line capacity, there it is the terminal's setting that sale_buffer_lines still has
// to convert.
TransactionBuffer::TransactionBuffer(CapacityTag, int capacity_lines)
    : capacity_lines_(capacity_lines),
      bytes_(kSaleHeaderSize + static_cast<std::size_t>(capacity_lines) * kSaleLineSize, 0) {}

TransactionBuffer TransactionBuffer::for_reading() {
    // With room for 450 lines the capacity test in load cannot fail, because load has already
    // refused any count above that.
    return TransactionBuffer(CapacityTag{}, kSaleMaxLines);
}

void TransactionBuffer::new_transaction() {
    std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
    // Correct only because every slot has just been zeroed. The zero fill also sets the line count
    // to 0 and clears the record kind, which stored_record writes again.
    touched_lines_ = 0;
}

SaleFields TransactionBuffer::header() {
    // The view points into bytes_ and copies nothing. Through it line_count can be set by name
    // without the range check of set_line_count, which is why can_add_line and stored_size cope
    // with a count out of range.
    return {std::span<std::uint8_t>(bytes_).first(kSaleHeaderSize), kSaleHeaderFields};
}

ConstSaleFields TransactionBuffer::header() const {
    return {std::span<const std::uint8_t>(bytes_).first(kSaleHeaderSize), kSaleHeaderFields};
}

namespace {
void check_slot(int slot, int capacity) {
    // Must run before the slot is turned into an offset: a negative slot cast to size_t would
    // become an enormous number.
    if (slot < 0 || slot >= capacity)
        throw platform::Error("Line " + std::to_string(slot) + " is outside the transaction buffer of " +
                              std::to_string(capacity) + " lines");
}
} // namespace

SaleFields TransactionBuffer::line(int slot) {
    check_slot(slot, capacity_lines_);
    // The view can be written to at any later moment, so the slot is counted as written when the
    // view is handed out. Take a new view after new_transaction or load: both reset the mark, and
    // a write through an older view would not be noted for the next clearing.
    touch(slot + 1);
    return {std::span<std::uint8_t>(bytes_).subspan(
                kSaleHeaderSize + static_cast<std::size_t>(slot) * kSaleLineSize, kSaleLineSize),
            kSaleLineFields};
}

ConstSaleFields TransactionBuffer::line(int slot) const {
    check_slot(slot, capacity_lines_);
    return {std::span<const std::uint8_t>(bytes_).subspan(
                kSaleHeaderSize + static_cast<std::size_t>(slot) * kSaleLineSize, kSaleLineSize),
            kSaleLineFields};
}

int TransactionBuffer::line_count() const {
    // The cast through int16_t makes a stored FF FF read as -1, as the I16 type in the field table
    // does, and not as 65535.
    return static_cast<std::int16_t>(platform::get_u16le(bytes_.data() + kLineCountOffset));
}

void TransactionBuffer::set_line_count(int count) {
    if (count < 0 || count > capacity_lines_)
        throw platform::Error("A line count of " + std::to_string(count) +
                              " does not fit the transaction buffer of " + std::to_string(capacity_lines_) +
                              " lines");
    // The count fits 16 bits since the capacity is at most 450. Lowering it leaves the bytes of
    // the dropped slots in place; they are merely no longer part of the stored record.
    platform::put_u16le(bytes_.data() + kLineCountOffset, static_cast<std::uint16_t>(count));
}

void TransactionBuffer::copy_line(int slot, const SaleLine& current) {
    check_slot(slot, capacity_lines_);
    touch(slot + 1);
    std::uint8_t* to = bytes_.data() + kSaleHeaderSize + static_cast<std::size_t>(slot) * kSaleLineSize;
    const std::uint8_t* from = current.bytes().data();
    // Both images have the layout of kSaleLineFields, so one offset serves both sides. Without the
    // 8 bytes of subdisc and the 4 of keydatrec, 129 of the 141 bytes are copied. A single memcpy
    // of the line would overwrite those two in the slot.
    for (const SaleField& f : kSaleLineFields) {
        if (f.name == "subdisc" || f.name == "keydatrec") continue;
        std::memcpy(to + f.offset, from + f.offset, f.width);
    }
    // Has to follow the loop, which copies void from the current line and would undo the mark.
    // Only the slot is changed; the current line keeps its own void value.
    if (current.fields().text("dept") == "GX") line(slot).set_integer("void", 1);
}

void TransactionBuffer::add_line(const SaleLine& current) {
    // Tested before anything is copied, so a full buffer keeps both its slots and its count.
    if (!can_add_line())
        throw SaleBufferFull("The sale holds " + std::to_string(line_count()) +
                             " lines, as many as the transaction buffer takes");
    // The count is also the index of the first free slot: with 2 lines the new one goes into slot
    // 2 and the count becomes 3. A subdisc or keydatrec written into that slot beforehand
    // survives, as copy_line passes over them.
    const int slot = line_count();
    copy_line(slot, current);
    set_line_count(slot + 1);
}

std::string TransactionBuffer::card_number(const CardFieldCipher& cipher) const {
    return cipher.reveal(CardField::Number, header().text("cardnum"));
}

void TransactionBuffer::set_card_number(const CardFieldCipher& cipher, std::string_view digits) {
    // protect runs before set_text starts, so if it throws, the field keeps its former value.
    header().set_text("cardnum", cipher.protect(CardField::Number, digits));
}

std::string TransactionBuffer::card_expiry(const CardFieldCipher& cipher) const {
    return cipher.reveal(CardField::Expiry, header().text("expiry"));
}

void TransactionBuffer::set_card_expiry(const CardFieldCipher& cipher, std::string_view expiry) {
    header().set_text("expiry", cipher.protect(CardField::Expiry, expiry));
}

std::size_t TransactionBuffer::stored_size() const {
    // The count may have been set through header() without a check, so it is limited here;
    // otherwise the span in stored_record could run past the buffer. Three lines give 359 + 3 x
    // 141 = 782 bytes, and a negative count gives the header alone.
    const int count = std::clamp(line_count(), 0, capacity_lines_);
    return kSaleHeaderSize + static_cast<std::size_t>(count) * kSaleLineSize;
}

std::span<const std::uint8_t> TransactionBuffer::stored_record() {
    // new_transaction leaves the kind at 0, and load skips a record with that kind, so it is
    // written each time the record is taken out. That write is why the method is not const.
    platform::put_u16le(bytes_.data(), kTransactionRecordKind);
    return std::span<const std::uint8_t>(bytes_).first(stored_size());
}

std::optional<std::uint16_t> TransactionBuffer::record_kind(std::span<const std::uint8_t> record) {
    if (record.size() < 2) return std::nullopt;
    return platform::get_u16le(record.data());
}

bool TransactionBuffer::load(std::span<const std::uint8_t> record, std::string_view file,
                             std::int64_t position) {
    const auto kind = record_kind(record);
    // A record of fewer than 2 bytes has no kind and is not skipped here; it goes on to the length
    // test and is reported as damaged. All tests stand before the first write, which keeps the
    // buffer unchanged when one of them throws.
    if (kind && *kind != kTransactionRecordKind) return false;
    if (record.size() < kSaleHeaderSize)
        throw SaleRecordError(record_place(file, position) + " is " + std::to_string(record.size()) +
                              " bytes long, shorter than the " + std::to_string(kSaleHeaderSize) +
                              "-byte header");
    const int count = static_cast<std::int16_t>(platform::get_u16le(record.data() + kLineCountOffset));
    // The count must be known to be in range before the needed size is computed from it, as a
    // negative count would turn into a huge unsigned number.
    if (count < 0 || count > kSaleMaxLines)
        throw SaleRecordError(record_place(file, position) + " has a line count of " + std::to_string(count) +
                              ", outside 0 to " + std::to_string(kSaleMaxLines));
    const std::size_t needed = kSaleHeaderSize + static_cast<std::size_t>(count) * kSaleLineSize;
    if (record.size() < needed)
        throw SaleRecordError(record_place(file, position) + " is " + std::to_string(record.size()) +
                              " bytes long, but its line count of " + std::to_string(count) + " needs " +
                              std::to_string(needed) + " bytes");
    if (count > capacity_lines_)
        throw SaleRecordError(record_place(file, position) + " has " + std::to_string(count) +
                              " lines, more than the transaction buffer's " +
                              std::to_string(capacity_lines_));
    // The slots after the record's lines are cleared, as far as anything was written.
    const std::size_t written = kSaleHeaderSize + static_cast<std::size_t>(touched_lines_) * kSaleLineSize;
    // After 10 written slots, loading a record of 3 lines clears bytes 782 to 1768; slots from 10
    // on are still zero. When the new record reaches as far as the old content or further, there
    // is nothing to clear.
    if (written > needed)
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(needed),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(written), std::uint8_t{0});
    // Only the counted lines are copied. The record must not be a view of this same buffer, such
    // as its own stored_record(), because memcpy does not allow overlapping ranges.
    std::memcpy(bytes_.data(), record.data(), needed);
    // The mark may go down here because every slot after the loaded lines is now zero.
    touched_lines_ = count;
    return true;
}

} // namespace shared
