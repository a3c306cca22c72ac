// The back office's query base: directory, quoted table path, field probe, text replacement.
#include "shared/tables/orvanta_query.h"

#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"

namespace bo {

TOrvantaQuery::TOrvantaQuery(const shared::SetupContext& setup, platform::Clock& clock)
    : platform::data::Query(&clock) {
    SetDatabaseName(setup.DataDir);
}

TOrvantaQuery::~TOrvantaQuery() {
    try {
        if (Active()) Close();
    } catch (const std::exception&) {
        // Nothing to report from a destructor.
    }
}

std::string TOrvantaQuery::FullPathToTable() const {
    return DatabaseName() + "\\" + TableFile;
}

std::string TOrvantaQuery::QuotedFullPathToTable() const {
    return "\"" + FullPathToTable() + "\"";
}

void TOrvantaQuery::open_field_probe() {
    close_if_open();
    set_lines({" select * from " + QuotedFullPathToTable(), " where true = false"});
    Open();
}

bool TOrvantaQuery::OpenEmpty(std::string_view field_name) {
    open_field_probe();
    const bool found = FindField(field_name) != nullptr;
    Close();
    return found;
}

std::string TOrvantaQuery::ReplaceText(std::string_view new_text, std::string_view old_text,
                                       std::string_view source) const {
    std::string out(source);
    const std::size_t at = out.find(old_text);
    if (at == std::string::npos || out.find(new_text) != std::string::npos) return out;
    out.replace(at, old_text.size(), new_text);
    return out;
}

void TOrvantaQuery::set_lines(std::initializer_list<std::string> lines) {
    SQL().Clear();
    for (const std::string& line : lines)
        SQL().Add(line);
}

std::int64_t TOrvantaQuery::open_count() {
    Open();
    return RecordCount();
}

std::int64_t TOrvantaQuery::exec_affected() {
    ExecSQL();
    return RowsAffected();
}

} // namespace bo
