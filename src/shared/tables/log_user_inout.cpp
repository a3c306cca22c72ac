// The sign-in and sign-out recorder over the store's sign-in log table.
#include "shared/tables/log_user_inout.h"

#include "platform/data/field.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/table_classes.h"

namespace bo {

TLogUserInOut::TLogUserInOut(const shared::SetupContext& ctx, platform::Clock& clock)
    : Table(std::make_unique<TTableLogInOut>(ctx, clock)), clock_(clock) {}

TLogUserInOut::~TLogUserInOut() {
    try {
        Table->Close();
    } catch (const std::exception&) {
        // Freeing goes on.
    }
}

void TLogUserInOut::LogIn() {
    write_row(1);
}

void TLogUserInOut::LogOut() {
    write_row(0);
}

void TLogUserInOut::write_row(int in_out) {
    Table->EnsureActive();
    Table->Append();
    const platform::TDateTime now = clock_.now();
    auto set = [&](const char* name, auto&& assign) {
        if (platform::data::Field* field = Table->FindField(name)) assign(*field);
    };
    set("user", [&](platform::data::Field& f) { f.SetAsInteger(User); });
    set("name", [&](platform::data::Field& f) { f.SetAsString(Name); });
    set("orig", [&](platform::data::Field& f) { f.SetAsString(Orig); });
    set("station", [&](platform::data::Field& f) { f.SetAsInteger(Station); });
    set("LogDate", [&](platform::data::Field& f) { f.SetAsDateTime(now); });
    set("LogTime",
        [&](platform::data::Field& f) { f.SetAsString(platform::format_date_time("hhnnss", now)); });
    set("InOut", [&](platform::data::Field& f) { f.SetAsInteger(in_out); });
    Table->Post();
    if (platform::xbase::DbfTable* engine = Table->engine()) engine->flush();
    Table->Close();
}

} // namespace bo
