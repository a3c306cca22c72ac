// The terminal settings record: its field table and generated accessors.
#include "shared/settings/termtag.h"

namespace shared {

const platform::BinaryLayout& termtag_layout() {
    static const platform::BinaryLayout layout(
        "TERMTAGtype", kTermTagSize, {SHARED_TERMTAG_FIELDS(SHARED_FIELD_ENTRY, SHARED_FIELD_ENTRY_N)});
    return layout;
}

const platform::BinaryField& termtag_field(TermTagField id) {
    return termtag_layout().fields()[static_cast<std::size_t>(id)];
}

TTermTag::TTermTag(std::string_view BaseDir, std::string_view Name) : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(kTermTagSize);
    post_changed_fields(termtag_layout()); // the register writes it too
}

#define FIELD(name) termtag_field(TermTagField::name)

std::string TTermTag::readmsr_User_Sentinel() const {
    return get_text(FIELD(msr_User_Sentinel));
}

void TTermTag::writemsr_User_Sentinel(std::string_view value) {
    put_text(FIELD(msr_User_Sentinel), 0, value);
}

#define X(...) SHARED_DEFINE(TTermTag, __VA_ARGS__)
#define XN(...) SHARED_DEFINE_N(TTermTag, __VA_ARGS__)
SHARED_TERMTAG_FIELDS(X, XN)
#undef X
#undef XN

} // namespace shared
