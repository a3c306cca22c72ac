// Settings-record files: whole-file load, zero padding to the record size, whole-image
// Post and Refresh, and the typed field access the record classes are generated from.
#include "shared/settings/settings_record.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace shared {

namespace fs = platform::fs;

namespace {

// Accessor indexes are signed (callers pass -1 and the like); the image routines take an
// unsigned element number and ignore any past the field, so map negatives past every field.
std::size_t element_index(long index) {
    return index < 0 ? SIZE_MAX : static_cast<std::size_t>(index);
}

} // namespace

TTess_Conf_readwrite::TTess_Conf_readwrite(std::string_view BaseDir, std::string_view Name)
    : BaseName(BaseDir), FileName(Name) {
    if (FileName.empty()) return;
    const std::string path = full_path();
    if (fs::directory_exists(path))
        throw platform::FileError("cannot read settings file '" + path + "': a folder has that name");
    if (!fs::file_exists(path)) return;
    load(path);
}

TTess_Conf_readwrite::TTess_Conf_readwrite(std::string_view BaseDir, std::string_view Name,
                                           UnreadableAsMissing)
    : BaseName(BaseDir), FileName(Name) {
    if (FileName.empty()) return;
    const std::string path = full_path();
    if (fs::directory_exists(path) || !fs::file_exists(path)) return;
    try {
        load(path);
    } catch (const platform::FileError&) {
        BuffStr.clear();
        BuffStrSize = 0;
    }
}

void TTess_Conf_readwrite::load(const std::string& path) {
    std::string bytes = fs::read_file(path); // throws FileError naming the file
    BuffStr.assign(bytes.begin(), bytes.end());
    BuffStrSize = static_cast<std::int32_t>(BuffStr.size());
    loaded_ = BuffStr;
}

std::string TTess_Conf_readwrite::full_path() const {
    return fs::join(BaseName, FileName);
}

std::string TTess_Conf_readwrite::AddBackSlash(std::string_view S) {
    return fs::AddBackSlash(S);
}

void TTess_Conf_readwrite::AllocBuf(std::int32_t RecLen) {
    if (RecLen <= 0) return;
    BuffStr.resize(static_cast<std::size_t>(RecLen), 0); // keeps min(old, RecLen) bytes
    BuffStrSize = RecLen;
}

void TTess_Conf_readwrite::FreeBuf() {
    if (BuffStrSize <= 0) return;
    BuffStr.clear();
    BuffStrSize = 0;
}

std::uint8_t* TTess_Conf_readwrite::GetBuf() {
    return BuffStrSize > 0 ? BuffStr.data() : nullptr;
}

const std::uint8_t* TTess_Conf_readwrite::GetBuf() const {
    return BuffStrSize > 0 ? BuffStr.data() : nullptr;
}

void TTess_Conf_readwrite::init_record(std::size_t record_size) {
    record_size_ = record_size;
    ValidInit = BuffStr.size() >= record_size;
    if (!ValidInit) AllocBuf(static_cast<std::int32_t>(record_size));
}

bool TTess_Conf_readwrite::Post() {
    if (BuffStrSize <= 0) return false;
    try {
        const std::string path = full_path();
        if (merge_layout_) {
            SettingsMerge merged =
                merge_settings_fields(path, loaded_, BuffStr, *merge_layout_, {}, create_mode_);
            conflicts_ = std::move(merged.conflicts);
            // The image shows the record as written, other programs' fields included, in its own
            // length.
            loaded_ = merged.record;
            merged.record.resize(BuffStr.size(), 0);
            BuffStr = std::move(merged.record);
            return true;
        }
        if (create_mode_ != 0 && !fs::file_exists(path)) {
            // Create it private first; the atomic write below keeps the mode it finds.
            fs::File created(path, fs::OpenMode::CreateNew);
            ::fchmod(created.fd(), static_cast<mode_t>(create_mode_));
        }
        fs::write_file_atomic(
            path, std::string_view(reinterpret_cast<const char*>(BuffStr.data()), BuffStr.size()));
        loaded_ = BuffStr;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TTess_Conf_readwrite::Refresh() {
    try {
        const std::string path = full_path();
        if (FileName.empty() || !fs::file_exists(path)) return;
        load(path);
        if (record_size_ > 0) {
            ValidInit = BuffStr.size() >= record_size_;
            if (!ValidInit) AllocBuf(static_cast<std::int32_t>(record_size_));
        }
    } catch (const platform::FileError&) {
        // A file that cannot be read now: the image keeps what it held.
    }
}

std::string TTess_Conf_readwrite::get_text(const platform::BinaryField& f, long index,
                                           std::size_t at_most) const {
    if (at_most == 0 || at_most >= f.width) return platform::read_text(image(), f, element_index(index));
    // Reads stop at the zero byte or after at_most bytes, whichever comes first.
    const std::string raw = platform::read_bytes(image(), f, element_index(index));
    std::string_view bytes(raw);
    bytes = bytes.substr(0, std::min(at_most, bytes.find('\0')));
    return platform::cp1252_to_utf8(bytes);
}

void TTess_Conf_readwrite::put_text(const platform::BinaryField& f, long index, std::string_view value) {
    platform::write_text(image(), f, value, element_index(index));
}

bool TTess_Conf_readwrite::get_flag(const platform::BinaryField& f, long index) const {
    return platform::read_flag(image(), f, element_index(index));
}

void TTess_Conf_readwrite::put_flag(const platform::BinaryField& f, long index, bool value) {
    platform::write_flag(image(), f, value, element_index(index));
}

std::int64_t TTess_Conf_readwrite::get_int(const platform::BinaryField& f, long index) const {
    return platform::read_int(image(), f, element_index(index));
}

void TTess_Conf_readwrite::put_int(const platform::BinaryField& f, long index, std::int64_t value) {
    platform::write_int(image(), f, value, element_index(index));
}

double TTess_Conf_readwrite::get_real(const platform::BinaryField& f, long index) const {
    return platform::read_real(image(), f, element_index(index));
}

void TTess_Conf_readwrite::put_real(const platform::BinaryField& f, long index, double value) {
    platform::write_real(image(), f, value, element_index(index));
}

const char* TTess_Conf_readwrite::get_chars(const platform::BinaryField& f, long index) const {
    const std::size_t i = element_index(index);
    if (i >= f.count) return nullptr;
    const std::size_t start = f.offset + i * f.width;
    if (start + f.width > BuffStr.size()) return nullptr;
    return reinterpret_cast<const char*>(BuffStr.data() + start);
}

void TTess_Conf_readwrite::put_chars(const platform::BinaryField& f, long index, const char* value) {
    const std::size_t i = element_index(index);
    if (i >= f.count || f.width == 0) return;
    const std::size_t start = f.offset + i * f.width;
    if (start + f.width > BuffStr.size()) return;
    const std::size_t n = value ? strnlen(value, f.width - 1) : 0;
    if (n > 0) std::memcpy(BuffStr.data() + start, value, n);
    BuffStr[start + n] = 0;
}

void TTess_Conf_readwriteBase::SetDataDirectory(std::string_view directory, std::string_view extension) {
    Sys = std::string(platform::utf8_prefix(directory, 100));
    Ext = std::string(platform::utf8_prefix(extension, 16));
}

} // namespace shared
