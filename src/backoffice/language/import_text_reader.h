// The record reader of item import files: a text file of item codes and quantities in one of
// three layouts (fixed field length, comma delimited, or an item line followed by a quantity
// line), read record by record; the reader cuts codes and quantities out of each record and
// decides nothing about items. The records are kept as the file's cp1252 bytes; the texts
// handed out are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"

namespace bo {

enum ImportLayoutKind : int { ImportFixedLength = 0, ImportCommaDelimited = 1, ImportTwoLines = 2 };

// The longest record or line the reader takes; a longer one ends the import with an error.
inline constexpr std::size_t kImportMaxRecordBytes = 65535;
// Fixed layout: header lengths up to this are read as the header, longer ones skipped.
inline constexpr int kImportMaxHeaderBytes = 255;

// Field n (from 0) of a record's bytes: separators inside double quotes are ordinary bytes,
// the quotes themselves are never copied; empty past the last field. separator 0 chooses
// 0xBA when the record holds one, else a comma.
std::string GetDelimitedField(int n, std::string_view bytes, unsigned char separator = 0);

class ImportTextReader {
public:
    ImportTextReader() = default;
    virtual ~ImportTextReader();
    ImportTextReader(const ImportTextReader&) = delete;
    ImportTextReader& operator=(const ImportTextReader&) = delete;

    // The layout, set by the caller before OpenImportFile.
    std::string FileName;
    int LayoutKind = ImportCommaDelimited;
    int HeaderLength = 0;                                 // fixed: bytes before the first record
    int RecordLength = 0;                                 // fixed: bytes per record
    int CodePos = 0, CodeLen = 0, QtyPos = 0, QtyLen = 0; // fixed: 1-based positions
    int SkipLines = 0;                                    // delimited: records skipped at open
    int CodeField = 0, QtyField = 0;                      // delimited: 1-based field numbers
    bool KeepLeadingZeros = false;
    int CodeDropFirst = 0, CodeDropLast = 0;
    unsigned char Separator = ',';
    std::string HeaderLine; // cp1252 bytes: read from a fixed file's header, or set by the caller
    // The positions above from the nine layout bytes a terminal record keeps for its import
    // device: header length, record length, code position and length, quantity position and
    // length, records skipped, code field and quantity field.
    void SetLayoutBytes(const std::array<std::uint8_t, 9>& bytes);

    // Opens FileName read-only and reads the first record. Nothing when a file is open or
    // FileName does not exist. Errors of opening reach the caller (platform::FileError); a
    // record length above 65535 throws platform::FormatError naming the file.
    void OpenImportFile();
    // Closes the file (when open) and frees the record buffer.
    void CloseImportFile();
    bool IsOpen() const { return file_.is_open(); }
    // No file open, an empty record, or a record of at most two bytes holding 0x1A.
    bool AtImportEnd() const;
    // The next record by layout kind; nothing when no file is open. A line longer than 65535
    // bytes closes the reader and throws platform::FormatError naming the file and the
    // line's starting byte.
    void ReadNextRecord();

    const std::string& CurrentRecord() const { return current_; }
    std::string GetItemCode() const;
    std::string GetQuantity() const;
    // Field n (from 0) of the record, or of HeaderLine, split at Separator.
    std::string GetField(int n) const;
    std::string GetField2(int n) const;

    // The byte position of the open file (0 when none); SetPosition clamps to 0 and the end.
    std::int64_t GetPosition() const;
    void SetPosition(std::int64_t position);

private:
    // The next byte, or -1 at the end of the file.
    int next_byte();
    std::string read_line(bool end_of_file_mark_rule);
    std::size_t read_bytes(std::uint8_t* into, std::size_t length);
    // Closes the reader and throws the error of a too long record starting at byte `at`.
    [[noreturn]] void fail_too_long(std::string_view what, std::uint64_t at);

    platform::fs::File file_;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> chunk_; // bytes of the file from chunk_start_
    std::uint64_t chunk_start_ = 0;
    std::vector<std::uint8_t> record_buffer_; // fixed layout: RecordLength bytes
    std::string current_;
};

} // namespace bo
