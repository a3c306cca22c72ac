// The table pack (see table_pack.h).
#include "shared/tables/table_pack.h"

#include <cstdio>

#include "platform/data/data_errors.h"
#include "platform/fs/files.h"
#include "platform/ui/ui_service.h"

namespace bo {

namespace pd = platform::data;

namespace {

// The error text and two spaces, then two spaces and each non-empty context text.
std::string message_of(const PackEngineError& error) {
    // The fixed two spaces and the two before a context add up: text "Locked" with the contexts
    // "A.DBF" and "B" gives "Locked", four spaces, "A.DBF", two spaces, "B". With no context the
    // message ends in the two spaces.
    std::string message = error.text + "  ";
    for (const std::string& context : error.context)
        if (!context.empty()) message += "  " + context;
    return message;
}

} // namespace

TTablePack::TTablePack(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui)
    : TOrvantaTable(setup, clock), ui_(ui) {}

void TTablePack::PackTable() {
    if (!Active()) throw EPackError("Table must be opened to be packed");
    const std::string type = ReadTableType();
    if (type == "DBASE")
        PackDbaseFile();
    else
        throw EPack_IncorrectTblType("Incorrect table type: " + type);
}

std::string TTablePack::ReadTableType() const {
    return "DBASE";
}

void TTablePack::PackDbaseFile() {
    // Tested before the pack so that a shared table is reported as 10253 with its path, without
    // the engine being asked. The base CheckEngineResult throws for this nonzero code, so Pack is
    // not reached.
    if (!Exclusive()) {
        PackEngineError error;
        error.code = kPackNeedExclAccess;
        error.text = "Exclusive access is needed to pack the table";
        error.context[0] = FullPath();
        CheckEngineResult(error.code, error);
    }
    try {
        Pack();
    } catch (const std::exception& e) {
        RaiseEngineError(e);
    }
}

void TTablePack::RaiseEngineError(const std::exception& failure) {
    const PackEngineError error = EngineErrorOf(failure);
    // Throws for a nonzero code. With code 0 it returns, and the next line raises a plain
    // EPackError reading "Table Pack Error: 0.", so no failure gets past this method.
    CheckEngineResult(error.code, error);
    Raise(0, message_of(error)); // no result code of its own
}

PackEngineError TTablePack::EngineErrorOf(const std::exception& failure) const {
    PackEngineError error;
    error.text = failure.what();
    error.context[0] = FullPath();
    // The order decides when several causes apply: a lock error gives 10253 without looking at the
    // disk, and an unsupported operation on a file that is gone gives 10024, not 12289. A failure
    // matching none keeps code 0.
    if (dynamic_cast<const pd::RecordLockedError*>(&failure))
        error.code = kPackNeedExclAccess;
    else if (!platform::fs::file_exists(FullPath()))
        error.code = kPackNoSuchTable;
    else if (dynamic_cast<const pd::UnsupportedError*>(&failure))
        error.code = kPackNotSupported;
    return error;
}

int TTablePack::CheckEngineResult(int result, const PackEngineError& error) {
    if (result == 0) return 0;
    // The context texts are added only when the error describes this very result; for a differing
    // code they would belong to another failure, so the bare text is used.
    Raise(result, error.code == result ? message_of(error) : error.text);
}

void TTablePack::Raise(int result, const std::string& message) {
    // The longest head is 18 characters, 11 for a negative ten-digit int and 3 for the period and
    // spaces, 33 with the terminator, so 48 is enough.
    char head[48];
    std::snprintf(head, sizeof head, "Table Pack Error: %d.  ", result);
    const std::string text = head + message;
    ui_.beep();
    switch (result) {
    case kPackNoConfigFile:
        throw EPack_NoConfigFile(text);
    case kPackDBLimit:
        throw EPack_DBLimit(text);
    case kPackInvalidParam:
        throw EPack_InvalidParam(text);
    case kPackInvalidHndl:
        throw EPack_InvalidHndl(text);
    case kPackUnknownTblType:
        throw EPack_UnknownTblType(text);
    case kPackUnknownDB:
        throw EPack_UnknownDB(text);
    case kPackNoSuchTable:
        throw EPack_NoSuchTable(text);
    case kPackNeedExclAccess:
        throw EPack_NeedExclAccess(text);
    case kPackNotSupported:
        throw EPack_NotSupported(text);
    case kPackInvalidDBSpec:
        throw EPack_InvalidDBSpec(text);
    default:
        throw EPackError(text);
    }
}

void PackTableExclusively(TTablePack& table) {
    // Set up before the first Close, so every later exit passes through it. A Close error is
    // swallowed because the destructor may run while another exception unwinds, where a second one
    // would end the program.
    struct Restore {
        TTablePack& t;
        ~Restore() {
            try {
                t.Close();
            } catch (...) {
            }
            t.SetExclusive(false);
        }
    } restore{table};
    table.Close();
    table.SetExclusive(true);
    try {
        table.Open();
    } catch (const std::exception& e) {
        table.RaiseEngineError(e);
    }
    // Outside the try block: PackTable reports its own failures, and catching them here would wrap
    // and beep them a second time.
    table.PackTable();
}

} // namespace bo
