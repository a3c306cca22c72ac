// The language hook of the set-up editors: a form's per-form language record (backoffice/
// language) opened from the data directory under "<BASE>.<language code>", or none when the
// file is missing or invalid (the form then keeps its built-in English captions).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backoffice/language/language_code.h"
#include "shared/settings/setup_context.h"

namespace bo {

template <class Record>
std::unique_ptr<Record> OpenFormLanguage(shared::SetupContext& ctx, std::string_view base) {
    auto record = std::make_unique<Record>(ctx, ctx.DataDir, lang_file_name(base, ctx.Lang_Ext));
    if (!record->Valid()) return nullptr;
    return record;
}

} // namespace bo
