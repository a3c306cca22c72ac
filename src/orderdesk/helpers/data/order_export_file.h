// The byte file stream of the purchase-order program, the PharmaClick order file writer and
// the record of one output column of the reorder report.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/files.h"

namespace platform::report {
class Label;
class Shape;
} // namespace platform::report

namespace orderdesk {

// A file opened by name: created (an existing file emptied) or opened for reading and
// writing with sharing allowed. Errors are FileError naming the file.
class TOvFileStream {
public:
    enum class Mode { Create, OpenReadWriteShared };
    TOvFileStream(std::string_view file_name, Mode mode);
    // Writes each character of the text (UTF-8 in code) as its one cp1252 byte at the
    // current position; an empty text writes nothing.
    void WriteString(std::string_view text);
    std::uint64_t Position() const { return position_; }
    void SetPosition(std::uint64_t position) { position_ = position; }
    std::uint64_t Size() const { return file_.size(); }

private:
    platform::fs::File file_;
    std::uint64_t position_ = 0;
};

// Writes the order file of the PharmaClick ordering service: one run of ANSI characters
// with no line breaks, every segment ending in "+".
class TPharmaClickOrderFile {
public:
    TPharmaClickOrderFile();
    ~TPharmaClickOrderFile();
    TPharmaClickOrderFile(const TPharmaClickOrderFile&) = delete;
    TPharmaClickOrderFile& operator=(const TPharmaClickOrderFile&) = delete;

    // Closes an open file, remembers the name and creates the file anew (FileError when it
    // cannot be created).
    void OpenFile(std::string_view file_name);
    void WriteHeader();
    void WriteCustomer(std::string_view account); // left-padded with "0" to 6
    void WriteOrderNumber(std::string_view order_number);
    void WriteItem(std::string_view item); // left-padded with "0" to 6, no separator
    void WriteCaseQuantity(std::string_view quantity);
    void WriteUnitQuantity(std::string_view quantity);
    void WriteTrailer();
    void CloseFile();

    bool IsOpen() const { return stream_ != nullptr; }
    const std::string& FileName() const { return file_name_; }

private:
    TOvFileStream& stream(); // FileError when no file is open

    std::unique_ptr<TOvFileStream> stream_;
    std::string file_name_;
};

// One output column of the reorder report.
class TOutputFieldInfo {
public:
    // kind: 9 a date column, 6 a numeric or total column, 1 any other.
    TOutputFieldInfo(std::string field_name, std::string tag, std::uint8_t kind, int width,
                     std::string title);

    std::string Title;
    std::string FieldName;
    std::string Tag; // one character: the tag of the table the field comes from
    std::string Definition;
    std::uint8_t Kind = 1;
    int Width = 0;
    int DisplayType = 0;
    bool Shown = true;
    // The labels the column owns in each band (owned by the bands): 0 the page header's caption,
    // 1 to 5 the group footers, 6 the summary, 7 the detail band; and the summary's rules above
    // and below its total.
    std::array<platform::report::Label*, 10> Labels{};
    std::array<platform::report::Shape*, 2> SummaryRules{};
    // Running totals: levels 1 to 5, then the grand total.
    std::array<double, 6> Totals{};
};

} // namespace orderdesk
