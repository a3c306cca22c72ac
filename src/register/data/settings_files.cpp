// The register's settings readers, directory rules and language blocks.
#include "register/data/settings_files.h"

#include <algorithm>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "register/data/data_context.h"
#include "shared/settings/settings_update.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace fs = platform::fs;
using shared::StoreTagField;
using shared::SysTagField;

platform::fs::File open_or_create(bool create, bool /*shared*/, std::string_view path) {
    fs::File file;
    try {
        if (fs::file_exists(path)) {
            file.open(path, fs::OpenMode::ReadWrite);
        } else if (create) {
            file.open(path, fs::OpenMode::OpenOrCreate);
        }
    } catch (const platform::Error&) {
        file.close();
    }
    return file;
}

int load_tag_file(std::string_view path, std::span<std::uint8_t> block) {
    std::fill(block.begin(), block.end(), 0);
    fs::File file = open_or_create(true, true, path);
    if (!file.is_open()) return 1;
    try {
        file.read_at(0, block.data(), block.size());
    } catch (const platform::FileError&) {
        // An unreadable file reads as zeros from there on, as a short one does: the settings
        // read as their defaults, and only a file that cannot be opened answers 1.
    }
    return 0;
}

int save_tag_file(std::string_view path, std::span<const std::uint8_t> block) {
    fs::File file = open_or_create(true, true, path);
    if (!file.is_open()) return -1;
    try {
        file.write_at(0, block.data(), block.size());
    } catch (const platform::Error&) {
        return -1;
    }
    return 0;
}

std::string path_join(std::string_view directory, std::string_view name) {
    std::string out(directory);
    out += '\\';
    out += name;
    return out;
}

RegisterSettings::RegisterSettings(RegisterDataContext& context)
    : context_(context), system_(kRegSysTagBytes), terminal_(kRegTermTagBytes), appl_(kRegApplTagBytes),
      keyboard_(kRegKeyboardTagBytes) {}

std::string RegisterSettings::text(std::span<const std::uint8_t> block, const platform::BinaryField& field,
                                   int index) const {
    return platform::read_text(block, field, static_cast<std::size_t>(index));
}

std::int64_t RegisterSettings::number(std::span<const std::uint8_t> block, const platform::BinaryField& field,
                                      int index) const {
    return platform::read_int(block, field, static_cast<std::size_t>(index));
}

std::string RegisterSettings::data_directory() const {
    if (context_.alternate_dirs())
        return text(system_, shared::systag_field(SysTagField::alternate_data_directory));
    if (context_.windows_dirs()) {
        std::string windows = text(system_, shared::systag_field(SysTagField::standard_windows_directory));
        if (!windows.empty()) return windows;
    }
    return text(system_, shared::systag_field(SysTagField::data_directory));
}

std::string RegisterSettings::program_directory() const {
    return text(system_,
                shared::systag_field(context_.alternate_dirs() ? SysTagField::alternate_program_directory
                                                               : SysTagField::program_directory));
}

std::string RegisterSettings::data_path(std::string_view name) const {
    return path_join(data_directory(), name);
}

std::string RegisterSettings::local_path(std::string_view name) const {
    return path_join(program_directory(), name);
}

std::uint8_t* RegisterSettings::read_system_tag() {
    std::fill(system_.begin(), system_.end(), 0);
    const std::string path = context_.local_file("systag.dat");
    if (fs::file_exists(path)) {
        if (load_tag_file(path, system_) != 0) return nullptr;
    } else if (fs::directory_exists(path)) {
        return nullptr;
    }
    return system_.data();
}

std::uint8_t* RegisterSettings::terminal_tag() {
    load_tag_file(context_.local_file("termtag.dat"), terminal_);
    return terminal_.data();
}

int RegisterSettings::save_terminal_tag() {
    const std::vector<std::uint8_t> mine = terminal_;
    return update_terminal_tag([&](std::span<std::uint8_t> block) {
        std::copy(mine.begin(), mine.end(), block.begin());
        return true;
    });
}

std::uint8_t* RegisterSettings::store_tag() {
    if (!store_loaded_) {
        store_.assign(kRegStoreTagBytes, 0);
        store_loaded_ = true;
    }
    load_tag_file(data_path("storetag.dat"), store_);
    return store_.data();
}

void RegisterSettings::free_store_tag() {
    store_.clear();
    store_.shrink_to_fit();
    store_loaded_ = false;
}

int RegisterSettings::save_store_tag() {
    if (!store_loaded_) return -1;
    const std::vector<std::uint8_t> mine = store_;
    return update_store_tag([&](std::span<std::uint8_t> block) {
        std::copy(mine.begin(), mine.end(), block.begin());
        return true;
    });
}

namespace {

// The register's locked change of one record file: `block` gets the file's first
// block.size() bytes as they are now.
int update_tag_file(RegisterDataContext& context, const std::string& path, std::vector<std::uint8_t>& block,
                    const RegisterSettings::TagChange& change) {
    try {
        shared::SettingsLockWait wait;
        wait.clock = &context.clock();
        std::vector<std::uint8_t> now;
        shared::update_settings_file(
            path, block.size(),
            [&](std::vector<std::uint8_t>& bytes) {
                const bool changed = change(std::span<std::uint8_t>(bytes.data(), block.size()));
                now.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(block.size()));
                return changed;
            },
            wait);
        block = std::move(now);
        return 0;
    } catch (const platform::Error&) {
        return -1;
    }
}

} // namespace

int RegisterSettings::update_terminal_tag(const TagChange& change) {
    return update_tag_file(context_, context_.local_file("termtag.dat"), terminal_, change);
}

int RegisterSettings::update_store_tag(const TagChange& change) {
    if (!store_loaded_) {
        store_.assign(kRegStoreTagBytes, 0);
        store_loaded_ = true;
    }
    return update_tag_file(context_, data_path("storetag.dat"), store_, change);
}

std::uint8_t* RegisterSettings::read_appl_tag() {
    load_tag_file(data_path("appltag.dat"), appl_);
    return appl_.data();
}

std::uint8_t* RegisterSettings::read_keyboard_tag() {
    load_tag_file(context_.local_file("keybdtag.dat"), keyboard_);
    return keyboard_.data();
}

std::string RegisterSettings::terminal_directory(int n) const {
    if (!store_loaded_ || n < 0 || n >= kTerminalDirCount) return {};
    const platform::BinaryField& first = shared::storetag_field(StoreTagField::TerminalDirs);
    if (n < static_cast<int>(first.count)) return text(store_, first, n);
    return text(store_, shared::storetag_field(StoreTagField::TerminalDirsMore),
                n - static_cast<int>(first.count));
}

std::string RegisterSettings::lang_file_path(std::string_view name, std::string_view language) const {
    std::string path = data_path(name);
    path += '.';
    path += language.empty() ? std::string_view("ENG") : language;
    return path;
}

std::vector<std::uint8_t> RegisterSettings::load_language_block(std::size_t size, std::string_view name,
                                                                std::string_view language) const {
    std::vector<std::uint8_t> block(size, 0);
    const std::string path = lang_file_path(name, language);
    if (fs::file_exists(path)) load_tag_file(path, block);
    return block;
}

std::string stored_block_text(std::span<const std::uint8_t> block, const platform::BinaryField& field,
                              std::size_t index) {
    if (block.size() < field.offset + (index + 1) * field.width) return {};
    const char* s = reinterpret_cast<const char*>(block.data() + field.offset + index * field.width);
    return std::string(s, strnlen(s, field.width));
}

} // namespace reg
