// TBF_Table: the back office's read cursor over a register's record file (SALES.DAT), with
// the holders of the current record and the cursor over a sale's detail lines.
//
// File layout (little-endian), as the register's record layer writes it:
//   0   32 bytes  file header; bytes 0..11 belong to the writer (record count, free-block
//                 count, first free block); bytes 12..31 must be zero
//   32  records, back to back to the end of the file, each:
//       0    u16   L, the whole record length (prefix, data and trailer)
//       2    u8    deleted flag: not zero means a free block, skipped
//       3    u8    not used
//       4    u32   next free block (not used here)
//       8    i16   record type: 1 a sale (the transaction record), any other unknown
//       10   L-12  the rest of the record data (the body)
//       L-2  u16   trailer: L again, for walking backwards
// The holders keep the record data from the type on, so the transaction record's field table
// (shared/sale/transaction_buffer.h) reads it at its own offsets (body offset = record
// offset - 2).
//
// The reader never writes. Every read is bounded by the record's length and by the file's
// size at the time of the read, so a register appending to the file while it is walked is
// seen as a shorter file (a record still being written ends the walk on the one before it).
// A length of 12 or less, or a trailer that does not lead back to the start of a record,
// raises "Error Reading BF_Table" from the move, which keeps the cursor where it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "shared/sale/transaction_buffer.h"

namespace bo {

inline constexpr std::int64_t kBFFileHeaderSize = 32;
inline constexpr std::int64_t kBFRecordPrefixSize = 8;

// The text of the errors raised (platform::data::DataError).
inline constexpr const char* kBFOpenError = "Error Opening BF_Table: ";
inline constexpr const char* kBFReadError = "Error Reading BF_Table";
inline constexpr const char* kBFActiveError = "BF_Table Currently Active";

// The record data of an unknown record: the type and the body, in a buffer one byte longer,
// zero-filled beyond what was read.
class TBF_RecUnKnown {
public:
    virtual ~TBF_RecUnKnown() = default;
    // A zeroed buffer for `size` bytes of record data (type and body) and one more.
    virtual void allocate(std::size_t size);
    virtual void release();

    // The whole buffer (its zero padding included) and the bytes the record holds.
    std::span<std::uint8_t> buffer() { return data_; }
    std::span<const std::uint8_t> buffer() const { return data_; }
    std::size_t length() const { return length_; }
    bool holds_record() const { return length_ > 0; }

protected:
    std::vector<std::uint8_t> data_;
    std::size_t length_ = 0;
};

// A sale: the buffer holds at least the transaction header (and one byte more), zero-padded.
class TBF_RecSalHeader : public TBF_RecUnKnown {
public:
    void allocate(std::size_t size) override;

    // The header fields (all zero while no record is held).
    shared::ConstSaleFields header() const;
    // Line `index` (0 .. LineCount - 1) of the held sale.
    shared::ConstSaleFields line(int index) const;
    // The line count of the header, never more than the whole lines the record holds and
    // never below 0.
    int line_count() const;
    // The offset of the first detail line in the record data.
    static constexpr std::size_t first_line_offset() { return shared::kSaleHeaderSize; }
};

class TBF_Table;

// The cursor over the detail lines of the table's current sale.
class TBF_RecSalDetail {
public:
    TBF_RecSalDetail(TBF_Table& table, const TBF_RecSalHeader& sale) : table_(table), sale_(sale) {}

    void FirstLine();
    void NextLine();
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    // The current line's index, -1 when there is none.
    int CurrentLine() const { return current_; }

    // The current line's fields: 0 or an empty text without a current line.
    double LineAmount() const;
    std::string LineDept() const;
    int LineKind() const;

    TBF_Table& Table() const { return table_; }

private:
    bool usable_sale() const;
    void none();
    void changed();

    TBF_Table& table_;
    const TBF_RecSalHeader& sale_;
    bool bof_ = true;
    bool eof_ = true;
    int current_ = -1;
};

class TBF_Table {
public:
    using DataChange = std::function<void(TBF_Table& sender)>;
    using DetailsDataChange = std::function<void(TBF_RecSalDetail& sender)>;
    // Where the exceptions of event handlers are written (the back office's diagnostic log).
    using DiagnosticLog = std::function<void(std::string_view text)>;

    TBF_Table() = default;
    ~TBF_Table();
    TBF_Table(const TBF_Table&) = delete;
    TBF_Table& operator=(const TBF_Table&) = delete;

    // Active := true opens DataBaseName\TableName (no backslash after an empty directory or
    // one ending in ":" or "\") and moves to the last live record; false closes the file.
    bool Active() const { return file_.is_open(); }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    std::string DataBaseName;
    std::string TableName;
    // The path opened: DataBaseName and TableName joined.
    std::string Path() const;

    // ReadOnly: opened read-only without any lock (the register appends while the office
    // reads). Exclusive: an exclusive share lock for as long as the file is open. Neither:
    // read and write, shared. Changing either while active raises "BF_Table Currently Active".
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool value);
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool value);

    DataChange OnDataChange;
    DetailsDataChange OnDetailsDataChange;
    DiagnosticLog OnDiagnosticLog;

    // The file offset of the current record; FilePos is kept for its users and not read.
    std::int64_t FileRecPos() const { return rec_pos_; }
    std::int64_t FilePos = 0;

    void First();
    void Next();
    void Last();
    void Prior();
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    // 0 for record type 0 (or no record), 1 for a sale, 2 for any other type.
    int RecordKind() const;

    // The current sale's header (0, an empty text or the base date without a sale).
    platform::TDateTime SaleDate() const;
    platform::TDateTime SaleTime() const;
    int Cashier() const;
    int Clerk() const;
    int TransType() const;
    double Taxable() const;
    double Tax1() const;
    double Tax2() const;
    double Total() const;
    double Exchange() const;
    // Payment of tender index + 1, index 0 to 11; another index gives 0.
    double Payment(int index) const;
    int LineCount() const;

    TBF_RecSalDetail& Details() { return details_; }
    const TBF_RecSalHeader& SaleRecord() const { return sale_; }
    const TBF_RecUnKnown& UnknownRecord() const { return unknown_; }

    // The date of day number 0 (the day before 1 January 1980): SaleDate is it plus the day
    // number.
    static platform::TDateTime BaseDate();

private:
    friend class TBF_RecSalDetail;
    enum class ReadResult { Failure, Skipped, Read };

    void open_file();
    ReadResult ReadRecord(std::int64_t position);
    void release_record();
    // Reads the record at `position` again after a move that found nothing.
    void restore(std::int64_t position);
    std::int64_t file_size() const;
    void Notify();
    void details_changed();
    template <class Handler> void run_handler(const char* name, Handler&& handler);

    platform::fs::File file_;
    bool exclusive_ = false;
    bool read_only_ = false;
    std::array<std::uint8_t, kBFFileHeaderSize> file_header_{};
    std::int64_t rec_pos_ = 0;
    // The current record's length word and type (0 while none is held).
    std::uint16_t rec_length_ = 0;
    std::int16_t rec_type_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    TBF_RecUnKnown unknown_;
    TBF_RecSalHeader sale_;
    TBF_RecSalDetail details_{*this, sale_};
};

} // namespace bo
