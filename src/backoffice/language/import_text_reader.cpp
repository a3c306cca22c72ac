// The import file reader: fixed records, delimited lines and the two-line layout, with the
// code and quantity cut out of each record.
#include "backoffice/language/import_text_reader.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"

namespace bo {

namespace {

// Reads an import file record by record and cuts fields out of the current record on demand.
// OpenImportFile steps past the header or skipped records and loads the first record, so a caller
// tests AtImportEnd, takes the fields, then calls ReadNextRecord. File bytes come through
// next_byte, which advances position_ and refills chunk_ when needed. Cutting works on cp1252
// bytes, and the field getters convert to UTF-8 last.
constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr char kEndOfFileMark = 0x1A;
constexpr unsigned char kFieldMark = 0xBA;
constexpr std::size_t kChunkBytes = 4096;

std::string up_to_zero(const std::uint8_t* bytes, std::size_t length) {
    const std::uint8_t* end = std::find(bytes, bytes + length, std::uint8_t{0});
    return std::string(bytes, end);
}

// length characters from the 1-based position (the first when below 1); fewer or none when
// the record is shorter.
std::string cut(const std::string& record, int position, int length) {
    // Positions 0 and 1 both mean the first character. For "ABC12345", position 4 with length 3
    // gives "123", length 10 gives "12345", and position 9 gives nothing. The size test also keeps
    // substr from throwing.
    const std::size_t from = position < 1 ? 0 : static_cast<std::size_t>(position - 1);
    if (length < 1 || from >= record.size()) return {};
    return record.substr(from, static_cast<std::size_t>(length));
}

std::string trim_leading(std::string text, char c) {
    const std::size_t first = text.find_first_not_of(c);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trim_trailing(std::string text, char c) {
    const std::size_t last = text.find_last_not_of(c);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string trim_spaces(std::string text) {
    return trim_trailing(trim_leading(std::move(text), ' '), ' ');
}

// Field numbers 0 and 1 both select the first field.
int field_index(int one_based) {
    return one_based < 1 ? 0 : one_based - 1;
}

} // namespace

std::string GetDelimitedField(int n, std::string_view bytes, unsigned char separator) {
    if (separator == 0)
        separator = bytes.find(static_cast<char>(kFieldMark)) != std::string_view::npos ? kFieldMark : ',';
    // For n = 1, A,"B,C",D gives B,C: the quoted comma is copied, and the next unquoted one ends
    // the field. A doubled quote adds no character, and an unclosed quote makes the rest one
    // field.
    std::string field;
    int index = 0;
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && static_cast<unsigned char>(c) == separator) {
            if (index == n) return field;
            ++index;
        } else if (index == n) {
            field += c;
        }
    }
    // The last field has no separator after it and is returned here.
    return index == n ? field : std::string();
}

ImportTextReader::~ImportTextReader() {
    CloseImportFile();
}

void ImportTextReader::SetLayoutBytes(const std::array<std::uint8_t, 9>& bytes) {
    HeaderLength = bytes[0];
    RecordLength = bytes[1];
    CodePos = bytes[2];
    CodeLen = bytes[3];
    QtyPos = bytes[4];
    QtyLen = bytes[5];
    SkipLines = bytes[6];
    CodeField = bytes[7];
    QtyField = bytes[8];
}

void ImportTextReader::OpenImportFile() {
    if (IsOpen() || FileName.empty() || !platform::fs::file_exists(FileName)) return;
    // Checked before opening, so the throw leaves the reader closed.
    if (LayoutKind == ImportFixedLength && RecordLength > static_cast<int>(kImportMaxRecordBytes))
        throw platform::FormatError(FileName + ": record length " + std::to_string(RecordLength) +
                                    " is above " + std::to_string(kImportMaxRecordBytes) +
                                    " bytes, at byte 0");
    file_.open(FileName, platform::fs::OpenMode::Read);
    size_ = file_.size();
    position_ = 0;
    chunk_.clear();
    chunk_start_ = 0;
    current_.clear();
    if (LayoutKind == ImportFixedLength) {
        // ReadNextRecord takes its read size from this buffer, so the size is settled at open.
        record_buffer_.assign(static_cast<std::size_t>(std::max(RecordLength, 0)), 0);
        // A header of 80 bytes goes into HeaderLine; one of 300 is skipped and HeaderLine keeps
        // what it held.
        if (HeaderLength >= 1 && HeaderLength <= kImportMaxHeaderBytes) {
            std::uint8_t header[kImportMaxHeaderBytes];
            const std::size_t got = read_bytes(header, static_cast<std::size_t>(HeaderLength));
            HeaderLine = up_to_zero(header, got);
        } else if (HeaderLength > kImportMaxHeaderBytes) {
            SetPosition(HeaderLength);
        }
    } else if (LayoutKind == ImportCommaDelimited || LayoutKind == ImportTwoLines) {
        // Skips records, not lines: in the two-line layout a SkipLines of 2 passes over four
        // lines.
        for (int i = 0; i < SkipLines && IsOpen(); ++i)
            ReadNextRecord();
    }
    ReadNextRecord();
}

void ImportTextReader::CloseImportFile() {
    // current_ is kept, so the getters still answer from the last record while AtImportEnd already
    // answers true.
    if (!IsOpen()) return;
    file_.close();
    record_buffer_.clear();
    record_buffer_.shrink_to_fit();
    chunk_.clear();
    position_ = 0;
}

bool ImportTextReader::AtImportEnd() const {
    if (!IsOpen() || current_.empty()) return true;
    // The two-byte limit covers the two-line layout, where an empty first line and a second line
    // of just 0x1A join to a comma plus the mark.
    return current_.size() <= 2 && current_.find(kEndOfFileMark) != std::string::npos;
}

void ImportTextReader::ReadNextRecord() {
    if (!IsOpen()) return;
    switch (LayoutKind) {
    case ImportFixedLength:
        if (RecordLength < 1) {
            current_.clear();
            // Without a usable record length no record can be read, so the position goes straight
            // to the end.
            position_ = size_;
            return;
        }
        // Only the bytes just read are searched, so a short last record does not pick up remains
        // of the previous one.
        current_ =
            up_to_zero(record_buffer_.data(), read_bytes(record_buffer_.data(), record_buffer_.size()));
        return;
    case ImportCommaDelimited:
        current_ = read_line(true);
        return;
    case ImportTwoLines: {
        current_ = read_line(true);
        const std::string second = read_line(false);
        // Lines "12345" and "6" become "12345,6", which the delimited getters can split. Two empty
        // lines stay an empty record, so the end is still recognised.
        if (!current_.empty() || !second.empty()) current_ += "," + second;
        return;
    }
    default:
        current_.clear();
        return;
    }
}

int ImportTextReader::next_byte() {
    if (position_ >= size_) return -1;
    // Moving the position within the loaded chunk costs no read; with chunk_start_ 0 and 4096
    // bytes loaded, position 4096 triggers the next one.
    if (position_ < chunk_start_ || position_ >= chunk_start_ + chunk_.size()) {
        chunk_.resize(kChunkBytes);
        // Shrinks the chunk to the bytes delivered, because the range test above relies on its
        // size.
        chunk_.resize(file_.read_at(position_, chunk_.data(), chunk_.size()));
        chunk_start_ = position_;
        if (chunk_.empty()) return -1;
    }
    return chunk_[static_cast<std::size_t>(position_++ - chunk_start_)];
}

std::size_t ImportTextReader::read_bytes(std::uint8_t* into, std::size_t length) {
    std::size_t got = 0;
    // The length is tested first, so no byte beyond the request is consumed.
    for (int b; got < length && (b = next_byte()) >= 0;)
        into[got++] = static_cast<std::uint8_t>(b);
    return got;
}

// CR LF, a lone CR and a lone LF end a line (files written here end lines with LF alone).
std::string ImportTextReader::read_line(bool end_of_file_mark_rule) {
    std::string line;
    const std::uint64_t start = position_;
    for (int b = next_byte(); b >= 0; b = next_byte()) {
        if (b == kLF) break;
        if (b == kCR) {
            const std::uint64_t after = position_;
            // Looks one byte past the CR and steps back unless it is LF, so a lone CR does not
            // swallow the next line's first byte.
            if (next_byte() != kLF) position_ = after;
            break;
        }
        // Tested before appending: a line of exactly 65535 bytes passes, one more byte fails.
        if (line.size() == kImportMaxRecordBytes) fail_too_long("line", start);
        line += static_cast<char>(b);
    }
    if (end_of_file_mark_rule) {
        const std::size_t mark = line.find(kEndOfFileMark);
        // Only this line is cut at the mark; its remaining bytes are already consumed, so the next
        // read starts at the following line.
        if (mark != std::string::npos) line.resize(mark);
    }
    return line;
}

void ImportTextReader::fail_too_long(std::string_view what, std::uint64_t at) {
    current_.clear();
    CloseImportFile();
    throw platform::FormatError(FileName + ": " + std::string(what) + " longer than " +
                                std::to_string(kImportMaxRecordBytes) + " bytes at byte " +
                                std::to_string(at));
}

std::string ImportTextReader::GetItemCode() const {
    std::string code;
    if (LayoutKind == ImportFixedLength)
        code = trim_trailing(cut(current_, CodePos, CodeLen), ' ');
    else if (LayoutKind == ImportCommaDelimited || LayoutKind == ImportTwoLines)
        code = trim_spaces(GetDelimitedField(field_index(CodeField), current_, Separator));
    // The order matters: "00123450" with one character dropped at each end becomes "123450", then
    // "23450", then "2345". A code of zeros alone becomes empty.
    if (!KeepLeadingZeros) code = trim_leading(std::move(code), '0');
    if (CodeDropFirst > 0)
        code = code.size() <= static_cast<std::size_t>(CodeDropFirst)
                   ? std::string()
                   : code.substr(static_cast<std::size_t>(CodeDropFirst));
    if (CodeDropLast > 0)
        code = code.size() <= static_cast<std::size_t>(CodeDropLast)
                   ? std::string()
                   : code.substr(0, code.size() - static_cast<std::size_t>(CodeDropLast));
    // Converted last, so the positions and drop counts above work on single-byte characters.
    return platform::cp1252_to_utf8(code);
}

std::string ImportTextReader::GetQuantity() const {
    std::string quantity;
    if (LayoutKind == ImportFixedLength)
        quantity = trim_trailing(cut(current_, QtyPos, QtyLen), ' ');
    else if (LayoutKind == ImportCommaDelimited || LayoutKind == ImportTwoLines)
        quantity = trim_spaces(GetDelimitedField(field_index(QtyField), current_));
    return platform::cp1252_to_utf8(quantity);
}

std::string ImportTextReader::GetField(int n) const {
    // n counts from 0 while CodeField counts from 1: GetField(0) is the field that CodeField 1
    // names.
    return current_.empty() ? std::string()
                            : platform::cp1252_to_utf8(GetDelimitedField(n, current_, Separator));
}

std::string ImportTextReader::GetField2(int n) const {
    return HeaderLine.empty() ? std::string()
                              : platform::cp1252_to_utf8(GetDelimitedField(n, HeaderLine, Separator));
}

std::int64_t ImportTextReader::GetPosition() const {
    return IsOpen() ? static_cast<std::int64_t>(position_) : 0;
}

void ImportTextReader::SetPosition(std::int64_t position) {
    if (!IsOpen()) return;
    // Negative values are raised to 0 before the unsigned comparison; otherwise -1 would turn into
    // a huge number and land at the end. current_ does not change until the next ReadNextRecord.
    position_ =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max<std::int64_t>(position, 0)), size_);
}

} // namespace bo
