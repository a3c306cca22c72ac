// The sign-in and sign-out recorder over the store's sign-in log table.
#include "shared/tables/log_user_inout.h"

#include "platform/time/clock.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/sign_in_log.h"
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
    shared::fill_sign_in_row(*Table, {User, Name, Orig, Station, in_out}, clock_.now());
    Table->Post();
    if (platform::xbase::DbfTable* engine = Table->engine()) engine->flush();
    Table->Close();
}

} // namespace bo
