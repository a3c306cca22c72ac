// Base of every settings-record file: the whole file held as a byte image, typed field
// access at fixed offsets for the record classes, and Post/Refresh of the whole image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "shared/settings/settings_update.h"

namespace shared {

// A settings file is exactly the bytes of one record: no header. The object reads the whole
// file when it is created; accessors of the record classes change the image only; Post writes
// the whole image back (a longer file keeps its extra bytes). A record that other programs
// change while it is held (the store and terminal records, which the registers change too)
// is posted field by field instead (merge_settings_fields): Post locks the file, reads it
// again and writes only the fields the image changed since it was read, keeping the other
// programs' changes; the image then holds the record as written, and LastConflicts names
// the fields that another program had changed too (the image's value was written).
//
// File path: BaseName and FileName joined the suite's way (empty BaseName: FileName alone;
// BaseName ending in ":" or "\": joined directly; otherwise with one "\"), resolved through
// platform/fs for every file call.
class TTess_Conf_readwrite {
public:
    // Loads the file when it exists. A missing file (or an empty Name) leaves the image
    // empty; a path that exists but cannot be read (a folder of that name, no access)
    // throws platform::FileError naming the file.
    TTess_Conf_readwrite(std::string_view BaseDir, std::string_view Name);
    virtual ~TTess_Conf_readwrite() = default;
    TTess_Conf_readwrite(const TTess_Conf_readwrite&) = delete;
    TTess_Conf_readwrite& operator=(const TTess_Conf_readwrite&) = delete;

    // Gives the image exactly RecLen bytes: a shorter image is padded with zero bytes, a
    // longer one cut. RecLen <= 0 does nothing.
    virtual void AllocBuf(std::int32_t RecLen);
    virtual void FreeBuf();
    // First byte of the image, or null when no image is held.
    virtual std::uint8_t* GetBuf();
    const std::uint8_t* GetBuf() const;
    // Writes the whole image to the file. Never throws; answers whether the file was
    // written (false for an empty image, a missing folder, no permission, a full disk...),
    // so an editor can tell its user that a save failed. A failed write leaves the image.
    virtual bool Post();
    // Reloads the image from the file when it exists; a file that cannot be read leaves the
    // image as it was (the error is swallowed). The image keeps at least the record size, so
    // the record's fields stay readable after a shorter reload.
    virtual void Refresh();
    // The fields of the last Post that another program had changed since the image was read
    // (records posted field by field only).
    const std::vector<SettingsFieldConflict>& LastConflicts() const { return conflicts_; }

    bool ReadVal() const { return BuffStrSize > 0; }
    bool WriteVal() const { return BuffStrSize > 0; }
    // True when the file held at least one whole record when it was (last) loaded.
    bool Valid() const { return ValidInit; }

    std::int32_t size() const { return BuffStrSize; }
    const std::string& base_name() const { return BaseName; }
    const std::string& file_name() const { return FileName; }
    // BaseName and FileName joined by the rule above (not yet mapped to a native path).
    std::string full_path() const;

    // S with one "\" appended unless S is empty or already ends with a separator.
    static std::string AddBackSlash(std::string_view S);

    // The image (empty when none is held).
    std::span<std::uint8_t> image() { return {BuffStr.data(), BuffStr.size()}; }
    std::span<const std::uint8_t> image() const { return {BuffStr.data(), BuffStr.size()}; }

protected:
    // For records whose readers must never fail (the per-form language texts): a path that
    // exists but cannot be read (a folder of that name, no access) leaves the image empty, as
    // a missing file does.
    struct UnreadableAsMissing {};
    TTess_Conf_readwrite(std::string_view BaseDir, std::string_view Name, UnreadableAsMissing);

    // Record classes call this from their constructor: remembers the record size, sets
    // ValidInit and pads a missing or short image with zero bytes to the record size.
    void init_record(std::size_t record_size);
    // Files created by Post get this mode (0 keeps the process default). Records holding
    // secrets use 0640: readable only by the suite's user and group.
    void set_create_mode(unsigned mode) { create_mode_ = mode; }
    // Record classes whose files other programs change call this from their constructor: Post
    // then writes the fields the image changed onto the file as it is (see above).
    void post_changed_fields(const platform::BinaryLayout& layout) { merge_layout_ = &layout; }

    // Typed access used by the generated accessors. An index below 0 or past the field's
    // element count reads as empty, zero, false or null and writes nothing.
    std::string get_text(const platform::BinaryField& f, long index = 0, std::size_t at_most = 0) const;
    void put_text(const platform::BinaryField& f, long index, std::string_view value);
    bool get_flag(const platform::BinaryField& f, long index = 0) const;
    void put_flag(const platform::BinaryField& f, long index, bool value);
    std::int64_t get_int(const platform::BinaryField& f, long index = 0) const;
    void put_int(const platform::BinaryField& f, long index, std::int64_t value);
    double get_real(const platform::BinaryField& f, long index = 0) const;
    void put_real(const platform::BinaryField& f, long index, double value);
    // Zero-terminated 8-bit text inside the image (valid until the image is reloaded or
    // resized); the writer stores at most width-1 bytes of `value` and a zero byte.
    const char* get_chars(const platform::BinaryField& f, long index = 0) const;
    void put_chars(const platform::BinaryField& f, long index, const char* value);

    bool ValidInit = false;

private:
    void load(const std::string& path);

    std::int32_t BuffStrSize = 0;
    std::vector<std::uint8_t> BuffStr;
    std::vector<std::uint8_t> loaded_; // the file's bytes as last read or written
    const platform::BinaryLayout* merge_layout_ = nullptr;
    std::vector<SettingsFieldConflict> conflicts_;
    std::string BaseName;
    std::string FileName;
    std::size_t record_size_ = 0;
    unsigned create_mode_ = 0;
};

// Companion descriptor base of the language set-up: a directory of at most 100 characters
// and an extension of at most 16.
class TTess_Conf_readwriteBase {
public:
    virtual ~TTess_Conf_readwriteBase() = default;
    void SetDataDirectory(std::string_view directory, std::string_view extension);
    void ReadLangFile() {}

    std::string Sys;
    std::string Ext;
};

} // namespace shared
