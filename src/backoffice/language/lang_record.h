// One per-form language record: the file <BASE>.<language code> of the data directory read
// whole, its validity by the member's rule, and its texts read by slot. The member classes
// (lang_records.h) are thin subclasses of this over their member's row.
//
// Construction never throws and reports nothing: an unreadable file counts as missing. A
// member with a defaults section builds its image from that section of LANGTAG.INI in the
// directory when its file is missing or empty (the file is not created). The image is then
// grown with zeros to the member's length in memory; a longer file keeps its tail, and Post
// writes the whole image back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/language/lang_members.h"
#include "shared/settings/settings_record.h"
#include "shared/settings/standard_language.h"

namespace bo {

// The text that starts at `offset`: up to its first zero byte or the end of the image, as
// UTF-8; empty past the image.
std::string lang_text_at(std::span<const std::uint8_t> image, std::size_t offset);

// The record of `section` in LANGTAG.INI of `directory` (empty when the file cannot be read:
// then the default length of zeros).
std::vector<std::uint8_t> lang_default_record(std::string_view directory, std::string_view section);

// Applies the member's rule to a freshly loaded record: the defaults when the image is empty
// and the member has them, then the image grown to the member's length. Answers the valid
// flag (the loaded or built length at least N div 2).
bool settle_lang_record(shared::TTess_Conf_readwrite& record, const LangMember& member,
                        std::string_view directory);

template <class Base> class LangRecord : public Base {
public:
    const LangMember& member() const { return member_; }
    // Number of text slots the record reads, and the text of slot n (from 0; empty past the
    // last slot).
    std::size_t text_count() const { return member_.offsets.size(); }
    std::string text(std::size_t n) const {
        return n < member_.offsets.size() ? text_at(member_.offsets[n]) : std::string();
    }
    std::string text_at(std::size_t offset) const { return lang_text_at(this->image(), offset); }
    // The same, never reading past the member's record length (a longer file's tail is kept
    // but not read).
    std::string record_text_at(std::size_t offset) const {
        const auto image = this->image();
        return lang_text_at(image.first(std::min(image.size(), member_.length)), offset);
    }

protected:
    // A settings-record member: (directory, file name).
    LangRecord(const LangMember& member, std::string_view directory, std::string_view name)
        : Base(directory, name, typename Base::UnreadableAsMissing{}), member_(member) {
        this->ValidInit = settle_lang_record(*this, member_, directory);
    }
    // A standard-texts member also loads LANGUAGE.<extension of the name> through ctx.
    LangRecord(const LangMember& member, shared::SetupContext& ctx, std::string_view directory,
               std::string_view name)
        : Base(ctx, directory, name, typename Base::UnreadableAsMissing{}), member_(member) {
        this->ValidInit = settle_lang_record(*this, member_, directory);
    }

private:
    const LangMember& member_;
};

using LangSettingsRecord = LangRecord<shared::TTess_Conf_readwrite>;
using LangStandardRecord = LangRecord<shared::TI_Standardlangtype>;

} // namespace bo
