// The record-file read cursor: opening, the four moves over live records, the holders and the
// detail-line cursor.
#include "backoffice/daily/sales_file_reader.h"

#include <algorithm>
#include <exception>

#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "platform/fs/paths.h"
#include "platform/fs/share_lock.h"

namespace bo {

namespace {

// Bytes after the prefix that every record holds besides its body: the type and the trailer.
constexpr std::int64_t kTypeAndTrailer = 4;
// The shortest acceptable length word: prefix, type, trailer and at least one body byte.
constexpr std::uint16_t kShortestRecord = 13;

// Raised when a length word is below kShortestRecord or a trailer does not lead back to a record
// start. A short read is no error here: ReadRecord reports it as Failure.
[[noreturn]] void read_error() {
    throw platform::data::DataError(kBFReadError);
}

} // namespace

// --- holders ---

void TBF_RecUnKnown::allocate(std::size_t size) {
    // The extra byte stays zero, as ReadRecord fills only the first `size` bytes. assign also
    // clears whatever an earlier record left.
    data_.assign(size + 1, 0);
    length_ = size;
}

// Zeroes the bytes but keeps the buffer's size, so header() of a released sale reads as zeros.
// Only length_ tells that no record is held.
void TBF_RecUnKnown::release() {
    std::fill(data_.begin(), data_.end(), 0);
    length_ = 0;
}

void TBF_RecSalHeader::allocate(std::size_t size) {
    // A sale shorter than the header is padded with zeros, so header fields past its end read as
    // 0. length_ keeps the true size, from which line_count() works.
    data_.assign(std::max(size, shared::kSaleHeaderSize) + 1, 0);
    length_ = size;
}

shared::ConstSaleFields TBF_RecSalHeader::header() const {
    // Used until the first sale has been allocated, when data_ is still empty; static, so the
    // bytes outlive the call.
    static const std::array<std::uint8_t, shared::kSaleHeaderSize> kEmpty{};
    if (data_.size() < shared::kSaleHeaderSize) return {kEmpty, shared::kSaleHeaderFields};
    return {std::span(data_).first(shared::kSaleHeaderSize), shared::kSaleHeaderFields};
}

// The index is not checked here: it must be below line_count(), or subspan would reach past the
// buffer.
shared::ConstSaleFields TBF_RecSalHeader::line(int index) const {
    const std::size_t start = first_line_offset() + shared::kSaleLineSize * static_cast<std::size_t>(index);
    return {std::span(data_).subspan(start, shared::kSaleLineSize), shared::kSaleLineFields};
}

// The header's count is not relied on alone. With room for 3 whole lines, a count of 5 gives 3; a
// partly held line at the end is left out by the division.
int TBF_RecSalHeader::line_count() const {
    if (length_ <= first_line_offset()) return 0;
    const auto whole = static_cast<std::int64_t>((length_ - first_line_offset()) / shared::kSaleLineSize);
    const std::int64_t count = header().integer("line_count");
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, whole));
}

// --- detail cursor ---

bool TBF_RecSalDetail::usable_sale() const {
    // line() may be called only when this holds, since it guarantees at least one whole line in
    // the buffer.
    return table_.RecordKind() == 1 && sale_.length() > shared::kSaleHeaderSize && sale_.line_count() > 0;
}

// Bof and Eof both set, with index -1, is the state for no lines; the Line... getters test the
// index and return their empty values.
void TBF_RecSalDetail::none() {
    current_ = -1;
    bof_ = true;
    eof_ = true;
}

void TBF_RecSalDetail::changed() {
    table_.details_changed();
}

// Runs from Notify() after a move, so the index never carries over from one sale to the next.
// Without a usable sale it resets the cursor and raises no event.
void TBF_RecSalDetail::FirstLine() {
    if (!usable_sale()) {
        none();
        return;
    }
    current_ = 0;
    bof_ = true;
    eof_ = false;
    changed();
}

// Eof is set by the step past the last line, not on reaching it, and the index stays on that line.
// With 2 lines: FirstLine gives 0, NextLine gives 1, the next NextLine stays at 1 and sets Eof.
// The change event is raised in all three branches.
void TBF_RecSalDetail::NextLine() {
    if (!usable_sale()) {
        none();
    } else if (current_ < sale_.line_count() - 1) {
        ++current_;
        bof_ = current_ == 0;
        eof_ = false;
    } else {
        current_ = sale_.line_count() - 1;
        eof_ = true;
    }
    changed();
}

double TBF_RecSalDetail::LineAmount() const {
    return current_ < 0 ? 0.0 : sale_.line(current_).real("amount");
}

std::string TBF_RecSalDetail::LineDept() const {
    return current_ < 0 ? std::string() : sale_.line(current_).text("dept");
}

int TBF_RecSalDetail::LineKind() const {
    return current_ < 0 ? 0 : static_cast<int>(sale_.line(current_).integer("type"));
}

// --- table ---

TBF_Table::~TBF_Table() = default;

std::string TBF_Table::Path() const {
    return platform::fs::join(DataBaseName, TableName);
}

void TBF_Table::SetExclusive(bool value) {
    // The open mode is chosen once, in open_file, so a change on an open file would have no effect
    // on it. Setting the same value again raises the error too.
    if (Active()) throw platform::data::DataError(kBFActiveError);
    exclusive_ = value;
}

void TBF_Table::SetReadOnly(bool value) {
    if (Active()) throw platform::data::DataError(kBFActiveError);
    read_only_ = value;
}

// Setting the present state again does nothing, so Open() on an open table neither reopens the
// file nor moves the cursor. Closing drops the held record but raises no data change event.
void TBF_Table::SetActive(bool active) {
    if (active == Active()) return;
    if (!active) {
        file_.close();
        release_record();
        bof_ = eof_ = true;
        return;
    }
    open_file();
}

void TBF_Table::open_file() {
    const std::string path = Path();
    try {
        // Exclusive is tested first; ReadOnly then decides only the access asked for under the
        // lock.
        if (exclusive_) {
            platform::fs::ShareOpen how;
            how.access = read_only_ ? platform::fs::ShareAccess::Read : platform::fs::ShareAccess::ReadWrite;
            file_ = platform::fs::open_with_share(path, how, platform::fs::ShareMode::Exclusive);
        } else {
            file_.open(path, read_only_ ? platform::fs::OpenMode::Read : platform::fs::OpenMode::ReadWrite);
        }
    } catch (const platform::Error&) {
        file_.close();
        throw platform::data::DataError(kBFOpenError + path);
    }
    // The holders and position of a file opened earlier are cleared before the header check, which
    // may notify handlers.
    release_record();
    rec_pos_ = 0;
    FilePos = 0;
    file_header_.fill(0);
    const std::int64_t size = file_size();
    // An empty file is accepted as a table without records, and its header is not checked.
    if (size > 0) {
        // A file shorter than its header, or one whose reserved header bytes are not zero, is
        // not a record file.
        const std::size_t got = file_.read_at(0, file_header_.data(), file_header_.size());
        // A short read leaves zeros in the rest of file_header_, so the zero test alone would pass
        // a file of 12 bytes; the count `got` is tested as well.
        const bool zero_tail =
            std::all_of(file_header_.begin() + 12, file_header_.end(), [](std::uint8_t b) { return b == 0; });
        if (got < file_header_.size() || !zero_tail) {
            file_.close();
            bof_ = eof_ = true;
            // Sent after the close, so handlers see an inactive table with no record before the
            // error reaches the caller.
            Notify();
            throw platform::data::DataError(kBFOpenError + path);
        }
    }
    try {
        try {
            // Last() relies on the final trailer, which is not there while a record is being
            // appended. First() walks by length words from the front instead, so such a file still
            // opens, on its first live record. If that fails too, the file is closed and the error
            // passed on.
            Last();
        } catch (const platform::Error&) {
            First();
        }
    } catch (...) {
        file_.close();
        release_record();
        bof_ = eof_ = true;
        throw;
    }
}

// Asked anew on each call, because the file may grow between moves.
std::int64_t TBF_Table::file_size() const {
    return file_.is_open() ? static_cast<std::int64_t>(file_.size()) : 0;
}

void TBF_Table::release_record() {
    unknown_.release();
    sale_.release();
    rec_length_ = 0;
    rec_type_ = 0;
}

// Loads the record at `position` into the matching holder. Skipped leaves the holders empty but
// rec_length_ set, which Next() and Prior() need to step over the block. Failure leaves
// rec_length_ at 0. The previous record is gone in every case, so a move that finds nothing must
// call restore().
TBF_Table::ReadResult TBF_Table::ReadRecord(std::int64_t position) {
    release_record();
    const std::int64_t size = file_size();
    rec_pos_ = std::min(position, size);
    std::array<std::uint8_t, kBFRecordPrefixSize + 2> prefix{};
    if (file_.read_at(static_cast<std::uint64_t>(rec_pos_), prefix.data(), prefix.size()) < prefix.size())
        return ReadResult::Failure;
    const std::uint16_t length = platform::get_u16le(prefix.data());
    // Checked before the deleted flag too: a free block's length is the step to the next one.
    if (length < kShortestRecord) read_error();
    rec_length_ = length;
    if (prefix[2] != 0) return ReadResult::Skipped;

    const auto type = static_cast<std::int16_t>(platform::get_u16le(prefix.data() + kBFRecordPrefixSize));
    // For a length of 100, 8 prefix bytes and 2 trailer bytes leave 90, read from offset 8, and
    // the trailer is at offset 98. The shortest length, 13, leaves 3, so the subtraction cannot
    // wrap.
    const std::size_t data_length = length - kBFRecordPrefixSize - 2; // type and body
    // allocate() is virtual: through this reference a sale still gets its buffer padded to the
    // header size.
    TBF_RecUnKnown& holder = type == 1 ? static_cast<TBF_RecUnKnown&>(sale_) : unknown_;
    holder.allocate(data_length);
    std::array<std::uint8_t, 2> trailer{};
    const auto data_at = static_cast<std::uint64_t>(rec_pos_ + kBFRecordPrefixSize);
    // A record not yet written whole (the register appending) reads as the end of the file.
    if (file_.read_at(data_at, holder.buffer().data(), data_length) < data_length ||
        file_.read_at(data_at + data_length, trailer.data(), trailer.size()) < trailer.size() ||
        platform::get_u16le(trailer.data()) != length) {
        holder.release();
        rec_length_ = 0;
        return ReadResult::Failure;
    }
    rec_type_ = type;
    return ReadResult::Read;
}

// Errors are swallowed, since the caller is already ending a move or passing on its own error. If
// the record cannot be read again, the holders stay empty.
void TBF_Table::restore(std::int64_t position) {
    try {
        ReadRecord(position);
    } catch (const platform::Error&) {
        release_record();
    }
    // ReadRecord limits the position to the file's size; this puts back the one asked for.
    rec_pos_ = position;
}

void TBF_Table::First() {
    if (!Active()) {
        bof_ = eof_ = true;
        Notify();
        return;
    }
    const ReadResult result = ReadRecord(kBFFileHeaderSize);
    // A free block comes first: Next() steps on from it by the rec_length_ just read, and does the
    // notifying.
    if (result == ReadResult::Skipped) {
        bof_ = true;
        eof_ = false;
        Next();
        return;
    }
    if (result == ReadResult::Failure) {
        bof_ = eof_ = true;
    } else {
        bof_ = true;
        eof_ = false;
    }
    Notify();
}

void TBF_Table::Next() {
    const std::int64_t size = file_size();
    // A length of 0 means no record was read here, so there is no step to the next one.
    if (!Active() || rec_pos_ >= size || rec_length_ == 0) {
        eof_ = true;
        Notify();
        return;
    }
    const std::int64_t start = rec_pos_;
    std::int64_t candidate = start;
    try {
        for (;;) {
            // rec_length_ belongs to the block read last. From a record at 32 of length 100, the
            // candidate is 132; if that is a free block of length 50, the next is 182.
            candidate += rec_length_;
            if (candidate >= size) {
                // Free blocks passed on the way have emptied the holders. The starting record is
                // read again and stays current with Eof set.
                restore(start);
                eof_ = true;
                break;
            }
            const ReadResult result = ReadRecord(candidate);
            if (result == ReadResult::Failure) {
                restore(start);
                eof_ = true;
                break;
            }
            if (result == ReadResult::Read) {
                bof_ = rec_pos_ <= kBFFileHeaderSize;
                eof_ = false;
                break;
            }
        }
    } catch (const platform::Error&) {
        // The error leaves with the starting record current, Bof and Eof unchanged, and no event
        // raised.
        restore(start);
        throw;
    }
    Notify();
}

void TBF_Table::Last() {
    // The position is set to the end of the file, where no record starts, so that Prior() finds
    // the last live one through the trailer before it.
    rec_pos_ = file_size();
    bof_ = eof_ = false;
    FilePos = 0;
    Prior();
}

void TBF_Table::Prior() {
    const std::int64_t size = file_size();
    if (!Active() || rec_pos_ <= kBFFileHeaderSize) {
        bof_ = true;
        Notify();
        return;
    }
    // The file has become shorter than the current position, so no trailer can be looked for
    // there.
    if (rec_pos_ > size) {
        bof_ = eof_ = true;
        rec_pos_ = size;
        Notify();
        return;
    }
    const std::int64_t start = rec_pos_;
    std::int64_t position = start;
    try {
        for (;;) {
            if (position <= kBFFileHeaderSize) {
                // Nothing live before the starting record: it is the first one.
                restore(start);
                bof_ = true;
                break;
            }
            std::array<std::uint8_t, 2> word{};
            if (file_.read_at(static_cast<std::uint64_t>(position - 2), word.data(), word.size()) <
                word.size()) {
                restore(start);
                break;
            }
            // The trailer must lead back to a record start whose own length word repeats it.
            const std::uint16_t step = platform::get_u16le(word.data());
            const std::int64_t back = position - step;
            // At position 282 a trailer of 100 leads to 182, and the word at 182 must be 100 as
            // well. The range tests come first, so nothing is read from inside the file header or
            // before it.
            if (step < kShortestRecord || back < kBFFileHeaderSize ||
                file_.read_at(static_cast<std::uint64_t>(back), word.data(), word.size()) < word.size() ||
                platform::get_u16le(word.data()) != step)
                read_error();
            position = back;
            const ReadResult result = ReadRecord(position);
            if (result == ReadResult::Failure) {
                restore(start);
                break;
            }
            if (result == ReadResult::Read) {
                // Eof is set at once when no more than 3 bytes follow the record, too few for
                // another one. Free blocks behind it leave Eof clear.
                eof_ = size - (position + rec_length_) <= 3;
                break;
            }
        }
    } catch (const platform::Error&) {
        restore(start);
        throw;
    }
    Notify();
}

// A free block gives 0: its length is set, but its type is not.
int TBF_Table::RecordKind() const {
    if (rec_length_ == 0 || rec_type_ == 0) return 0;
    return rec_type_ == 1 ? 1 : 2;
}

// Nothing a handler throws reaches the move that raised the event; without a log callback it is
// dropped.
template <class Handler> void TBF_Table::run_handler(const char* name, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        if (OnDiagnosticLog) OnDiagnosticLog(std::string("BF_Table ") + name + ": " + e.what());
    } catch (...) {
        if (OnDiagnosticLog) OnDiagnosticLog(std::string("BF_Table ") + name + ": unknown exception");
    }
}

void TBF_Table::details_changed() {
    if (OnDetailsDataChange) run_handler("OnDetailsDataChange", [this] { OnDetailsDataChange(details_); });
}

void TBF_Table::Notify() {
    // The line cursor is reset first, so OnDetailsDataChange comes before OnDataChange and the
    // latter's handler already finds the first line current.
    details_.FirstLine();
    if (OnDataChange) run_handler("OnDataChange", [this] { OnDataChange(*this); });
}

// --- sale header ---

platform::TDateTime TBF_Table::BaseDate() {
    return platform::encode_date(1980, 1, 1) - 1;
}

platform::TDateTime TBF_Table::SaleDate() const {
    // Day 1 is 1 January 1980 and day 32 is 1 February 1980; 0, as read without a sale, gives
    // BaseDate() itself.
    return BaseDate() + static_cast<double>(sale_.header().integer("date"));
}

platform::TDateTime TBF_Table::SaleTime() const {
    // Minute, hour, hundredths, second; hundredths are not part of the sale's time.
    const shared::ConstSaleFields header = sale_.header();
    const std::uint8_t* bytes = header.bytes().data() + header.field("time").offset;
    platform::TDateTime time = 0;
    // Bytes 30, 14, 50, 5 give 14:30:05. A combination that is no valid time gives 0, which is
    // midnight.
    if (!platform::try_encode_time(bytes[1], bytes[0], bytes[3], 0, time)) return 0;
    return time;
}

int TBF_Table::Cashier() const {
    return static_cast<int>(sale_.header().integer("cashier"));
}

int TBF_Table::Clerk() const {
    return static_cast<int>(sale_.header().integer("clerk"));
}

int TBF_Table::TransType() const {
    return static_cast<int>(sale_.header().integer("type"));
}

double TBF_Table::Taxable() const {
    return sale_.header().real("taxable");
}

double TBF_Table::Tax1() const {
    return sale_.header().real("tax1");
}

double TBF_Table::Tax2() const {
    return sale_.header().real("tax2");
}

double TBF_Table::Total() const {
    return sale_.header().real("total");
}

double TBF_Table::Exchange() const {
    return sale_.header().real("exchange");
}

double TBF_Table::Payment(int index) const {
    if (index < 0 || index > 11) return 0.0;
    return sale_.header().real("payamoun", static_cast<std::size_t>(index));
}

int TBF_Table::LineCount() const {
    return sale_.line_count();
}

} // namespace bo
