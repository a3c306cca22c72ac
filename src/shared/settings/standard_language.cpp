// Standard language texts: loading the record, the English fallbacks, keeping the
// process-wide yes/no/busy words in step, and building a file from LANGTAG.INI.
#include "shared/settings/standard_language.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace shared {

namespace fs = platform::fs;

TI_Standardlangtype::TI_Standardlangtype(SetupContext& ctx, std::string_view BaseDir, std::string_view Name)
    : TTess_Conf_readwrite(BaseDir, Name), ctx_(ctx) {
    LoadStadardBuff(SysAddBackSlash(BaseDir) + LANGUAGEFileBase + fs::ExtractFileExt(Name));
}

std::string TI_Standardlangtype::text_at(std::size_t offset, std::size_t width) const {
    const auto* begin = reinterpret_cast<const char*>(StandardBuff.data() + offset);
    const std::size_t length = strnlen(begin, width); // a full field without zero byte: all of it
    return platform::cp1252_to_utf8(std::string_view(begin, length));
}

void TI_Standardlangtype::put_builtin_texts() {
    const auto put = [this](std::size_t offset, std::size_t width, const char* text) {
        const std::string bytes = platform::utf8_to_cp1252(text);
        std::memcpy(StandardBuff.data() + offset, bytes.data(), std::min(bytes.size(), width - 1));
    };
#define SHARED_LANG_BUILTIN(name, offset, width, builtin) put(offset, width, builtin);
#define SHARED_LANG_BUILTIN_N(field, name, offset, width, builtin) put(offset, width, builtin);
    SHARED_STANDARD_TEXTS(SHARED_LANG_BUILTIN, SHARED_LANG_BUILTIN_N)
#undef SHARED_LANG_BUILTIN
#undef SHARED_LANG_BUILTIN_N
}

void TI_Standardlangtype::LoadStadardBuff(std::string_view full_file_name) {
    StandardBuff.fill(0);
    bool read = false;
    if (fs::file_exists(full_file_name)) {
        try {
            const std::string bytes = fs::read_file(full_file_name);
            if (!bytes.empty()) {
                std::memcpy(StandardBuff.data(), bytes.data(), std::min(bytes.size(), kStandardLangSize));
                read = true;
            }
        } catch (const platform::FileError&) {
            // an unreadable file counts as not read
        }
        // The process-wide words follow the file (an empty file makes them empty; the next
        // set-up turns empty INI values back into the defaults).
        const std::string no_text = no(), yes_text = yes();
        bool words_changed = false;
        if (no_text != ctx_.Bool_Lang[0]) {
            ctx_.Bool_Lang[0] = no_text;
            words_changed = true;
        }
        if (yes_text != ctx_.Bool_Lang[1]) {
            ctx_.Bool_Lang[1] = yes_text;
            words_changed = true;
        }
        if (words_changed) {
            try {
                TSysFile sys(ctx_.CompFile, ctx_.DataDir);
                sys.WString("LANG_NO", ctx_.Bool_Lang[0]);
                sys.WString("LANG_YES", ctx_.Bool_Lang[1]);
            } catch (const platform::Error&) {
                // An INI that cannot be written keeps its older words; the program uses the new
                // ones from memory.
            }
        }
        const std::string busy = task_is_busy();
        if (busy != ctx_.Message_Lang[0]) {
            ctx_.Message_Lang[0] = busy;
            try {
                TSysFile(BackOfficeIniName, ctx_.winprog).WString("LANG_task_is_busy", busy);
            } catch (const platform::Error&) {
                // As above: the INI keeps its older text, the program uses the new one.
            }
        }
    }
    if (!read) put_builtin_texts();
}

// LANGTAG.INI, section "STANDARD LANGUAGE":
//   File=<anything>,<record length>       field 1 (fields split at 0xBA or ","); 256 when not a number
//   count=<n>
//   1=<text>,<position>,<width>  ... n=  one entry per text; position above 0 orders the
//                                        entries (compared as numbers written with at least
//                                        three digits), width is its bytes in the record
void TI_Standardlangtype::getDefaults() {
    TmyIniFile ini(SysAddBackSlash(ctx_.DataDir) + LangINIFileName);
    const auto number = [](const std::string& text, long& value) { return ini_text_to_integer(text, value); };

    long length = 0;
    if (!number(GetField(1, ini.ReadString(LANGUAGEINISect, "File", "")), length)) length = 256;
    AllocBuf(static_cast<std::int32_t>(length));
    long count = 0;
    if (!number(ini.ReadString(LANGUAGEINISect, "count", ""), count)) count = 0;

    struct Entry {
        std::string order_key;
        std::string text;
        long width = 0;
    };
    std::vector<Entry> entries;
    for (long i = 1; i <= count; ++i) {
        const std::string value = ini.ReadString(LANGUAGEINISect, std::to_string(i), "");
        long position = 0;
        if (!number(GetField(1, value), position) || position <= 0) continue;
        Entry e;
        char key[32];
        std::snprintf(key, sizeof key, "%03ld", position);
        e.order_key = key;
        e.text = GetField(0, value);
        if (!number(GetField(2, value), e.width)) e.width = 0;
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order_key < b.order_key; });

    std::uint8_t* image = GetBuf();
    const std::size_t image_size = static_cast<std::size_t>(std::max<std::int32_t>(size(), 0));
    std::size_t offset = 0;
    for (const Entry& e : entries) {
        std::string bytes = platform::utf8_to_cp1252(e.text);
        if (e.width - 1 < static_cast<long>(bytes.size()))
            bytes.resize(static_cast<std::size_t>(std::max(e.width - 1, 0L)));
        bytes.push_back('\0');
        for (std::size_t k = 0; k < bytes.size() && offset + k < image_size; ++k)
            image[offset + k] = static_cast<std::uint8_t>(bytes[k]);
        offset += static_cast<std::size_t>(std::max(e.width, 0L));
    }
    ValidInit = size() > 910;
}

#define SHARED_LANG_DEFINE(name, offset, width, builtin)                                                     \
    std::string TI_Standardlangtype::name() const {                                                          \
        return text_at(offset, width);                                                                       \
    }
#define SHARED_LANG_DEFINE_N(field, name, offset, width, builtin)                                            \
    SHARED_LANG_DEFINE(name, offset, width, builtin)
SHARED_STANDARD_TEXTS(SHARED_LANG_DEFINE, SHARED_LANG_DEFINE_N)
#undef SHARED_LANG_DEFINE
#undef SHARED_LANG_DEFINE_N

} // namespace shared
