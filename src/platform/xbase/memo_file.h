// Memo files beside a .DBF: the dBASE III and dBASE IV .DBT forms and the FoxPro .FPT form.
// Reads, appends and replaces memo values as raw bytes; the table converts text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/files.h"

namespace platform::xbase {

enum class MemoKind {
    DBT3, // dBASE III .DBT: 512-byte blocks, text ended by 0x1A 0x1A
    DBT4, // dBASE IV .DBT: block size in the header, each memo with an 8-byte header
    FPT,  // FoxPro .FPT: big-endian header and memo headers, block size in the header
};

// The form's name for messages: "dBASE III memo", "dBASE IV memo", "FoxPro memo".
const char* memo_kind_name(MemoKind kind);

// One open memo file. Block numbers are what the table's memo fields hold; block 0 means
// "no memo" and reads as empty.
//
// Sharing: the file keeps nothing cached but its block size. The table calls write() and
// replace() while it holds its header lock (appends) or the record's lock (replace in
// place), so two processes never take the same blocks: every append goes at the end of
// the file as it is at that moment (see memo_file.cpp).
class MemoFile {
public:
    // Creates (or truncates) the memo file with an empty header. block_size is ignored for
    // DBT3 (always 512); DBT4 takes a multiple of 64 from 64 to 32768; FPT takes 1 to 65535.
    static std::unique_ptr<MemoFile> create(std::string_view path, MemoKind kind, int block_size);
    // Opens an existing memo file and reads its block size; throws CorruptFileError naming
    // the file when the header is truncated or gives an impossible block size, FileError
    // when it cannot be opened.
    static std::unique_ptr<MemoFile> open(std::string_view path, MemoKind kind, bool read_only);

    ~MemoFile();
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    MemoKind kind() const { return kind_; }
    int block_size() const { return block_size_; }
    const std::string& path() const { return file_.path(); }
    bool read_only() const { return read_only_; }

    // The bytes of the memo that starts at `block`. Block 0 reads as empty. A block inside
    // the header or past the end of the file, or a memo whose header is damaged or whose
    // length runs past the end, throws CorruptFileError naming the file and the block.
    std::string read(std::uint32_t block) const;

    // Appends a memo and returns its first block. A DBT3 memo cannot hold the byte 0x1A
    // (its end mark): such bytes throw FieldValueError and nothing is written. An empty
    // value is written as an empty memo (the table may prefer to store block 0 instead).
    std::uint32_t write(std::string_view bytes);

    // Replaces the memo at `block`: written in place when the new value fits in the blocks
    // the old one occupied, otherwise appended. Returns the block the value now starts at.
    // Block 0, or an old memo that cannot be read, gets a fresh append (the damaged blocks
    // are left untouched).
    std::uint32_t replace(std::uint32_t block, std::string_view bytes);

    // Number of whole blocks the file spans (its size rounded up to blocks); a memo
    // pointer at or past it points outside the file.
    std::uint32_t end_block() const;

    // The header's next-free block pointer as stored.
    std::uint32_t next_free_block() const;

    // Forces written data to disk.
    void flush();

private:
    MemoFile(platform::fs::File file, MemoKind kind, int block_size, bool read_only);

    std::uint32_t first_data_block() const;
    std::string where(std::uint32_t block) const;
    // Byte offset of `block`, checked to lie between the header and the end of the file.
    std::uint64_t checked_offset(std::uint32_t block, std::uint64_t size) const;
    // DBT4 and FPT: the length of the memo bytes at `offset`, checked against the file.
    std::uint64_t stored_length(std::uint64_t offset, std::uint64_t size, const std::string& context) const;
    std::uint32_t blocks_for(std::size_t stored_bytes) const;
    std::string memo_image(std::string_view bytes) const;
    // Blocks the memo at `block` occupies (for replace in place).
    std::uint32_t occupied_blocks(std::uint32_t block) const;
    std::uint32_t append_image(const std::string& image);
    void write_next_free(std::uint32_t block);
    void check_writable() const;
    void check_storable(std::string_view bytes) const;

    platform::fs::File file_;
    MemoKind kind_;
    int block_size_;
    bool read_only_;
};

} // namespace platform::xbase
