// The per-form language files of the back office: one row per file base, giving the record
// length the form's class guarantees, its base class, the LANGTAG.INI section it is built
// from when the file is missing (for the few that have one) and the offsets of the text
// slots the forms read. The record classes (lang_records.h) are driven by these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace bo {

// What a member's class derives from: the standard texts (which also load LANGUAGE.<code>)
// or the plain settings record.
enum class LangBaseKind { StandardTexts, SettingsRecord };

struct LangMember {
    std::string_view base;       // file base name, "I_CUSMAN"
    std::string_view class_name; // the form's record class, "TI_CUSTAGtype"
    LangBaseKind kind;
    std::size_t length;                     // N: the image is at least this long
    std::string_view defaults_section;      // LANGTAG.INI section, empty when none
    std::span<const std::uint16_t> offsets; // text slots, ascending, below N
    std::size_t flag_offset = 0;            // first of flag_count "Y"/"N" bytes (0: none)
    std::size_t flag_count = 0;

    // A file of at least this many bytes is valid (N div 2).
    std::size_t valid_from() const { return length / 2; }
    bool has_defaults() const { return !defaults_section.empty(); }
};

// Every member, in the order of the back office's forms.
std::span<const LangMember> lang_members();
// The member of a file base (any case), or null.
const LangMember* find_lang_member(std::string_view base);

// The members' rows by name, for the record classes.
namespace lang_member {
const LangMember& L_SYSTAG();
const LangMember& I_CUSMAN();
const LangMember& I_CLEAR();
const LangMember& L_VENMAN();
const LangMember& L_USRMAN();
const LangMember& I_TARMAN();
const LangMember& L_SUBDPT();
const LangMember& I_PLUMAN();
const LangMember& L_STYMAN();
const LangMember& L_STRMAN();
const LangMember& I_NEGMAN();
const LangMember& L_MIXMAN();
const LangMember& L_STXMAN();
const LangMember& L_FMLMAN();
const LangMember& L_DEPMAN();
const LangMember& L_CATMAN();
const LangMember& I_JRNL();
const LangMember& I_REG();
const LangMember& I_BANK();
const LangMember& L_ABOUT();
const LangMember& L_PORDER();
} // namespace lang_member

} // namespace bo
