// TTablePack: a table that packs its own open table (deleted records removed for good, the
// production index rebuilt, the memo file kept) and reports every failure as an exception of
// the EPackError family, after the exclamation beep.
//
// Every table of this suite's engine is a dBASE table ("DBASE": dBASE III, IV and FoxPro
// files alike), so a pack is always the engine's pack in place.
//
// Engine failures and the result codes they are reported with (CheckEngineResult):
//   table not opened exclusively, or held open by another program   10253 EPack_NeedExclAccess
//   the table file is missing                                       10024 EPack_NoSuchTable
//   an index or layout the engine cannot rebuild                    12289 EPack_NotSupported
//   anything else                                                   0     EPackError
// The text is "Table Pack Error: <code>.  <message>", the message being the engine's error
// text and two spaces, then two spaces and the table's file name.
#pragma once

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "shared/tables/orvanta_table.h"

namespace platform::ui {
class UiService;
}

namespace bo {

class EPackError : public platform::Error {
public:
    using platform::Error::Error;
};

#define BO_PACK_ERROR(name)                                                                                  \
    class name : public EPackError {                                                                         \
    public:                                                                                                  \
        using EPackError::EPackError;                                                                        \
    };
BO_PACK_ERROR(EPack_IncorrectTblType)
BO_PACK_ERROR(EPack_NoConfigFile)
BO_PACK_ERROR(EPack_DBLimit)
BO_PACK_ERROR(EPack_InvalidParam)
BO_PACK_ERROR(EPack_InvalidHndl)
BO_PACK_ERROR(EPack_UnknownTblType)
BO_PACK_ERROR(EPack_UnknownDB)
BO_PACK_ERROR(EPack_NoSuchTable)
BO_PACK_ERROR(EPack_NeedExclAccess)
BO_PACK_ERROR(EPack_NotSupported)
BO_PACK_ERROR(EPack_InvalidDBSpec)
#undef BO_PACK_ERROR

// The engine's result codes the family has classes for.
inline constexpr int kPackNoConfigFile = 8452;
inline constexpr int kPackDBLimit = 9489;
inline constexpr int kPackInvalidParam = 9986;
inline constexpr int kPackInvalidHndl = 9990;
inline constexpr int kPackUnknownTblType = 9991;
inline constexpr int kPackUnknownDB = 10014;
inline constexpr int kPackNoSuchTable = 10024;
inline constexpr int kPackNeedExclAccess = 10253;
inline constexpr int kPackNotSupported = 12289;
inline constexpr int kPackInvalidDBSpec = 12545;

// What the engine tells about a failure: its result code, error text and context texts.
struct PackEngineError {
    int code = 0;
    std::string text;
    std::array<std::string, 4> context;
};

class TTablePack : public TOrvantaTable {
public:
    // The UI service sounds the beep of a failure; it must outlive the table.
    TTablePack(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);

    // Packs the open table; it stays open at the same settings. A closed table raises
    // EPackError "Table must be opened to be packed" and nothing is touched.
    void PackTable();
    // "DBASE" for every table of the engine; a table of another type would raise
    // EPack_IncorrectTblType "Incorrect table type: " + its name in PackTable.
    virtual std::string ReadTableType() const;
    // 0 for result 0; any other result beeps and raises the family's class of the result
    // (EPackError when it has none) with "Table Pack Error: %d.  %s".
    virtual int CheckEngineResult(int result, const PackEngineError& error);

    // The result code and error of an engine failure caught while opening or packing this
    // table (see the table above).
    PackEngineError EngineErrorOf(const std::exception& failure) const;
    // Reports an engine failure through CheckEngineResult (EPackError with code 0 when the
    // failure has no result code of its own).
    [[noreturn]] void RaiseEngineError(const std::exception& failure);

protected:
    void PackDbaseFile();

private:
    [[noreturn]] void Raise(int result, const std::string& text);

    platform::ui::UiService& ui_;
};

// The callers' protocol: close the table, set it exclusive, open it and pack it, then close
// it and set it shared again in every case. A failing exclusive open (the table held by
// another program, the file missing) is reported like a failing pack.
void PackTableExclusively(TTablePack& table);

} // namespace bo
