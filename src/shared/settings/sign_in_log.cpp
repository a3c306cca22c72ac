// The sign-in log's row (see sign_in_log.h).
#include "shared/settings/sign_in_log.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace shared {

void fill_sign_in_row(platform::data::DataSet& row, const SignInEvent& event, platform::TDateTime now) {
    auto set = [&](const char* name, auto&& assign) {
        if (platform::data::Field* field = row.FindField(name)) assign(*field);
    };
    set("user", [&](platform::data::Field& f) { f.SetAsInteger(event.user); });
    set("name", [&](platform::data::Field& f) { f.SetAsString(event.name); });
    set("orig", [&](platform::data::Field& f) { f.SetAsString(event.orig); });
    set("station", [&](platform::data::Field& f) { f.SetAsInteger(event.station); });
    set("LogDate", [&](platform::data::Field& f) { f.SetAsDateTime(now); });
    set("LogTime",
        [&](platform::data::Field& f) { f.SetAsString(platform::format_date_time("hhnnss", now)); });
    set("InOut", [&](platform::data::Field& f) { f.SetAsInteger(event.in_out); });
}

} // namespace shared
