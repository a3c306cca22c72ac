// The register's readers of the suite's settings records, its directory rules and the
// language blocks. Each record is read whole into a block of the size the register uses and
// read through the field tables of shared/settings (never a second copy of the offsets).
//
//   record                file            directory            bytes
//   system settings       systag.dat      working directory     1024
//   terminal settings     termtag.dat     working directory     1405 (of 1406)
//   store settings        storetag.dat    data directory        6739 (of 6740)
//   application settings  appltag.dat     data directory        1319
//   keyboard settings     keybdtag.dat    working directory     8610 (the key layout)
// A file shorter than the size leaves the rest of the block zero.
//
// The store and terminal records are changed by other programs too (the back office's set-up,
// the terminal set-up): the register changes them through update_store_tag and
// update_terminal_tag, which lock the file, read it again, apply the change to what it holds
// and replace it whole (shared/settings/settings_update.h), never by writing its own block
// back.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"

namespace reg {

class RegisterDataContext;

inline constexpr std::size_t kRegSysTagBytes = 1024;
inline constexpr std::size_t kRegTermTagBytes = 1405;
inline constexpr std::size_t kRegStoreTagBytes = 6739;
inline constexpr std::size_t kRegApplTagBytes = 1319;
inline constexpr std::size_t kRegKeyboardTagBytes = 8610;
inline constexpr int kTerminalDirCount = 33;

// Opens path for reading and writing; a missing file is created empty when `create` is set
// (else -1). Answers an open file, or a closed one on failure.
platform::fs::File open_or_create(bool create, bool shared, std::string_view path);
// Zero-fills block, then reads block.size() bytes from offset 0 (a missing file is created
// empty). 1 when the file could not be opened, else 0.
int load_tag_file(std::string_view path, std::span<std::uint8_t> block);
// Writes the block at offset 0: 0, or -1 when the file could not be opened or written.
int save_tag_file(std::string_view path, std::span<const std::uint8_t> block);

// directory "\" name.
std::string path_join(std::string_view directory, std::string_view name);

// The register's settings records for one run.
class RegisterSettings {
public:
    explicit RegisterSettings(RegisterDataContext& context);

    RegisterDataContext& context() const { return context_; }

    // Directory rules (the system record supplies the directories).
    std::string data_path(std::string_view name) const;
    std::string local_path(std::string_view name) const;
    std::string data_directory() const;
    std::string program_directory() const;

    // System record: zero-filled, then loaded when systag.dat exists (a missing file is not
    // created). Null when the file exists and cannot be read.
    std::uint8_t* read_system_tag();
    std::uint8_t* system_tag() { return read_system_tag(); }
    std::span<const std::uint8_t> system_block() const { return system_; }

    std::uint8_t* terminal_tag();
    std::span<std::uint8_t> terminal_block() { return terminal_; }
    std::span<const std::uint8_t> terminal_block() const { return terminal_; }
    // Writes the terminal block whole over termtag.dat's record (under its lock, replacing the
    // file): 0, or -1 when it could not be written. Another program's change made since the
    // block was read is lost: a change of some fields goes through update_terminal_tag.
    int save_terminal_tag();
    // A change of the terminal record (see the file comment): `change` gets the record as the
    // file holds it under its lock and answers whether it changed it; the terminal block then
    // holds what the file holds. 0 (also when nothing was to change), or -1 when the file could
    // not be locked or written (the block is left as it was).
    using TagChange = std::function<bool(std::span<std::uint8_t> block)>;
    int update_terminal_tag(const TagChange& change);

    // Loads data_path("storetag.dat") on every call.
    std::uint8_t* store_tag();
    // Null before the first store_tag and after free_store_tag.
    std::uint8_t* store_tag_ptr() { return store_loaded_ ? store_.data() : nullptr; }
    void free_store_tag();
    // Writes the store block whole over storetag.dat's record, as save_terminal_tag: 0, or -1
    // when it could not be written or none is loaded.
    int save_store_tag();
    // The store record's change, as update_terminal_tag; the store block (loaded when it was
    // not) then holds what the file holds.
    int update_store_tag(const TagChange& change);
    std::span<const std::uint8_t> store_block() const { return store_; }

    std::uint8_t* read_appl_tag();
    std::span<const std::uint8_t> appl_block() const { return appl_; }

    std::uint8_t* read_keyboard_tag();
    std::span<const std::uint8_t> keyboard_block() const { return keyboard_; }

    // Entry n (0..32) of the terminal directory list of the store record: 0..15 TerminalDirs,
    // 16..32 TerminalDirsMore. Empty outside that range or before store_tag.
    std::string terminal_directory(int n) const;

    // data_path(name) "." language ("ENG" when empty).
    std::string lang_file_path(std::string_view name, std::string_view language) const;
    // A zero block of `size` bytes, loaded from the language file when it exists (a missing
    // file is not created).
    std::vector<std::uint8_t> load_language_block(std::size_t size, std::string_view name,
                                                  std::string_view language) const;

    // Field reads through the shared field tables.
    std::string text(std::span<const std::uint8_t> block, const platform::BinaryField& field,
                     int index = 0) const;
    std::int64_t number(std::span<const std::uint8_t> block, const platform::BinaryField& field,
                        int index = 0) const;

private:
    RegisterDataContext& context_;
    std::vector<std::uint8_t> system_;
    std::vector<std::uint8_t> terminal_;
    std::vector<std::uint8_t> store_;
    bool store_loaded_ = false;
    std::vector<std::uint8_t> appl_;
    std::vector<std::uint8_t> keyboard_;
};

// A text field of a settings block (element `index`) as its stored bytes up to the first zero,
// whatever the field's kind; empty when the block is too short for the element.
std::string stored_block_text(std::span<const std::uint8_t> block, const platform::BinaryField& field,
                              std::size_t index = 0);

} // namespace reg
