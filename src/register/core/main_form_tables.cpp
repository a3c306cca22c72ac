// The sale's table wrappers and the sign-in journal (see main_form_tables.h).
#include "register/core/main_form_tables.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"
#include "register/tables/orvanta_utilities.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Runs a look-up whose failure means "no": every error of the suite or the library gives
// false; a requested program end passes.
template <typename LookUp> bool false_on_error(LookUp&& look_up) {
    try {
        return look_up();
    } catch (const platform::FatalExitRequested&) {
        // Handlers are tried in order; standing first, this one lets a requested program end
        // through whatever its base class is.
        throw;
    } catch (const std::exception&) {
        // The caller cannot tell a real "no" from a look-up that failed, so this wrapper fits only
        // questions where both may be treated alike.
        return false;
    }
}

// Shared body of LogUserIn and LogUserOut: it fills the journal object's fields first and writes
// the row last, so an error on the way leaves no row for the event.
void log_user_event(RegisterContext& ctx, std::int32_t user, bool sign_in) {
    // The pointer is empty until CreateMainFormTables has run; Enabled holds what that call found
    // on disk and is not tested again here.
    if (!ctx.UserInOutLog || !ctx.UserInOutLog->Enabled) return;
    try {
        TLogUserInOut& log = *ctx.UserInOutLog;
        // The journal object lives on between events, so every one of these fields is set anew
        // each time; one left out would still carry the previous user's value.
        log.User = user;
        log.Orig = "Terminal";
        log.Station = static_cast<int>(ctx.settings().number(
            ctx.settings().terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num)));
        TTableUser users(ctx.settings());
        // FindCode has to run before the field is read, because it puts the table on the user's
        // record. An unknown user still gets a row, only without a name.
        log.Name = users.FindCode(user) ? users.FieldByName("name").AsString() : std::string();
        if (sign_in)
            log.LogIn();
        else
            log.LogOut();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The journal never stops a sign-in or a sign-out.
    }
}

} // namespace

// The initializers follow the order of declaration in the class, which is the order C++ builds
// them in; a new table needs its place in both lists.
MainFormTables::MainFormTables(RegisterSettings& settings)
    : Rentals(settings), ItemMessages(settings), FinesApplied(settings), SelectedSerials(settings),
      Items(settings), TempVuvoDeza(settings), Customers(settings), Departments(settings), Promos(settings),
      PromoDetails(settings) {}

void CreateMainFormTables(RegisterContext& ctx) {
    // Assigning here destroys any earlier set of tables, so a reference got from main_form_tables
    // before this call must not be used after it.
    ctx.SaleTables = std::make_unique<MainFormTables>(ctx.settings());
    auto log = std::make_unique<TLogUserInOut>(ctx.settings());
    // The directory is set before the path is asked for, so that the test below looks for the file
    // in the data directory.
    log->Table().SetDatabaseName(table_directory(ctx.settings(), TableDirectory::Data));
    log->Enabled = platform::fs::file_exists(log->Table().FullPathToTable());
    // Handed over only when fully set up: if a step above throws, the context keeps the journal it
    // had.
    ctx.UserInOutLog = std::move(log);
}

MainFormTables& main_form_tables(RegisterContext& ctx) {
    // Builds the tables alone. The journal is left as it is, so first use through this path does
    // not turn sign-in logging on.
    if (!ctx.SaleTables) ctx.SaleTables = std::make_unique<MainFormTables>(ctx.settings());
    return *ctx.SaleTables;
}

// ---- Header ----

std::string SaleRegisterNumber(const RegisterContext& ctx) {
    return ctx.Transaction ? ctx.Transaction->header().text("posnum") : std::string();
}

std::string SaleCustomerCode(const RegisterContext& ctx) {
    // The text is returned as the header holds it; the membership code trims it before testing it
    // or searching with it.
    return ctx.Transaction ? ctx.Transaction->header().text("custcode") : std::string();
}

// ---- Rental lines ----

bool RentalLineExists(RegisterContext& ctx, std::string_view posnum, std::string_view pcode) {
    return main_form_tables(ctx).Rentals.Exists(posnum, pcode);
}

void AddRentalLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode) {
    // The result of Insert is dropped, so a caller that must know whether the row was stored has
    // to ask RentalLineExists.
    main_form_tables(ctx).Rentals.Insert(posnum, pcode);
}

void RemoveRentalLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode) {
    main_form_tables(ctx).Rentals.Delete(posnum, pcode);
}

void ClearRentalLines(RegisterContext& ctx, std::string_view posnum) {
    main_form_tables(ctx).Rentals.DeleteByPosNum(posnum);
}

bool SaleHasRentalLines(RegisterContext& ctx, std::string_view posnum) {
    return main_form_tables(ctx).Rentals.AnyForPosNum(posnum);
}

// ---- Item message lines ----

void AddItemMessageLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode) {
    main_form_tables(ctx).ItemMessages.Insert(posnum, pcode);
}

void RemoveItemMessageLine(RegisterContext& ctx, std::string_view posnum, std::string_view pcode) {
    main_form_tables(ctx).ItemMessages.Delete(posnum, pcode);
}

void ClearItemMessageLines(RegisterContext& ctx, std::string_view posnum) {
    main_form_tables(ctx).ItemMessages.DeleteByPosNum(posnum);
}

bool SaleHasItemMessageLines(RegisterContext& ctx, std::string_view posnum) {
    return main_form_tables(ctx).ItemMessages.AnyForPosNum(posnum);
}

// ---- Customer fines ----

void AddCustomerFine(RegisterContext& ctx, std::string_view posnum, std::string_view custcode, double fines) {
    main_form_tables(ctx).FinesApplied.Insert(posnum, custcode, fines);
}

std::int64_t CountCustomerFines(RegisterContext& ctx, std::string_view posnum, std::string_view custcode) {
    return main_form_tables(ctx).FinesApplied.Count(posnum, custcode);
}

void RemoveCustomerFines(RegisterContext& ctx, std::string_view posnum, std::string_view custcode) {
    // The amount is no part of the key, so a single fine among several of one customer cannot be
    // picked out here.
    main_form_tables(ctx).FinesApplied.Delete(posnum, custcode);
}

// ---- Serial numbers ----

void ClearSelectedSerials(RegisterContext& ctx) {
    const std::int64_t serialized =
        ctx.settings().number(ctx.settings().store_block(),
                              shared::storetag_field(shared::StoreTagField::support_serialized_inventory));
    // With the setting at 0 the query is not touched at all, so such a store does not depend on
    // its table.
    if (serialized != 0) main_form_tables(ctx).SelectedSerials.Clear();
}

// ---- Item questions ----

bool ItemHasPrintMessage(RegisterContext& ctx, std::string_view code) {
    TTablePlu& items = main_form_tables(ctx).Items;
    // The table must be open before a bookmark can be taken, so this comes first.
    items.EnsureActive();
    const platform::data::Bookmark mark = items.GetBookmark();
    auto go_back = [&] {
        // An empty mark means there was no record to go back to.
        if (!mark) return;
        try {
            items.GotoBookmark(mark);
        } catch (const platform::Error&) {
            // The record is gone: the table stays where the look-up left it.
        }
    };
    bool result = false;
    try {
        result = items.HasPrintMessage(code);
    } catch (...) {
        // The position is put back on failure too, since other code shares this table through
        // main_form_tables. The normal call stands after the try block, so go_back runs once on
        // either path.
        go_back();
        throw;
    }
    go_back();
    return result;
}

bool ItemTableHasNotes(RegisterContext& ctx) {
    TTablePlu& items = main_form_tables(ctx).Items;
    const bool was_open = items.Active();
    items.EnsureActive();
    const bool has_notes = items.FindField("notes1") != nullptr;
    // Closed only if this function opened it; a table found open may be in use by another holder
    // of the shared object.
    if (!was_open) items.Close();
    return has_notes;
}

bool ItemIsSerialType6(RegisterContext& ctx, std::string_view code) {
    return false_on_error([&] {
        // A table of its own keeps the shared Items table on its current record.
        TTablePlu items(ctx.settings());
        return items.IsRentalItem(code);
    });
}

bool SelectedLineIsSerialType5(RegisterContext& ctx, int line) {
    // With 3 lines the indexes 0 to 2 pass; -1 or 3 gives false before the buffer is read.
    if (!ctx.Transaction || line < 0 || line >= ctx.Transaction->line_count()) return false;
    const std::string code = platform::trim(ctx.Transaction->line(line).text("code"));
    return false_on_error([&] {
        TQryPlu items(ctx.settings());
        items.FindCode(code);
        // IsEmpty is tested first because without a row there is no serial_ to read.
        return !items.IsEmpty() && items.FieldByName("serial_").AsInteger() == 5;
    });
}

bool ItemOnOpenRental(RegisterContext& ctx, std::string_view code) {
    // Not wrapped in false_on_error: a database error reaches the caller instead of passing for
    // "not rented out".
    TQryRentals rentals(ctx.settings());
    return rentals.IsOut(code);
}

void RecreateTempVuvoDeza(RegisterContext& ctx) {
    TQryTempVuvoDeza& work = main_form_tables(ctx).TempVuvoDeza;
    // The order matters: the table is closed so that its file is free, the old file is removed,
    // and only then can a new, empty one take its place.
    if (work.Active()) work.Close();
    platform::fs::remove_file(work.FullPathToTable());
    work.CreateTable();
}

// ---- Sign-in journal ----

void LogUserIn(RegisterContext& ctx, std::int32_t user) {
    log_user_event(ctx, user, true);
}

void LogUserOut(RegisterContext& ctx, std::int32_t user) {
    log_user_event(ctx, user, false);
}

} // namespace reg
