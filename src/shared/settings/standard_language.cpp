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
#include "shared/settings/lang_layout.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace shared {

namespace fs = platform::fs;

TI_Standardlangtype::TI_Standardlangtype(SetupContext& ctx, std::string_view BaseDir, std::string_view Name)
    : TTess_Conf_readwrite(BaseDir, Name), ctx_(ctx) {
    LoadStadardBuff(SysAddBackSlash(BaseDir) + LANGUAGEFileBase + fs::ExtractFileExt(Name));
}

TI_Standardlangtype::TI_Standardlangtype(SetupContext& ctx, std::string_view BaseDir, std::string_view Name,
                                         UnreadableAsMissing missing)
    : TTess_Conf_readwrite(BaseDir, Name, missing), ctx_(ctx) {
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

// LANGTAG.INI, section "STANDARD LANGUAGE", laid out by the language file rule
// (lang_layout.h).
void TI_Standardlangtype::getDefaults() {
    TmyIniFile ini(SysAddBackSlash(ctx_.DataDir) + LangINIFileName);
    const std::vector<std::uint8_t> record = build_lang_record(read_lang_section(ini, LANGUAGEINISect));
    FreeBuf();
    AllocBuf(static_cast<std::int32_t>(record.size()));
    if (!record.empty()) std::copy(record.begin(), record.end(), GetBuf());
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
