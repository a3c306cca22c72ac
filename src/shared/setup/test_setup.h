// The set-up loader every back-office program runs before its first form: finds the
// program and data directories through SysTag.Dat (asking in the "System Setup" dialog when
// they are missing or wrong) and loads the program-wide values into the set-up context.
#pragma once

#include <string>

class QWidget;

namespace platform::ui {
class UiService;
}

namespace shared {

struct SetupContext;

// Runs the set-up sequence on ctx (its current_directory and program_file say where to
// look; empty: the process's own):
//  - SysTag.Dat in the current directory gives the directories; without a valid record the
//    proposal is the program file's folder (or its subfolder WINPROG) and DATA beside it,
//    shown in the dialog after "System setup File Not Found", then saved to the record;
//  - until the program directory exists and the data directory holds the system INI, the
//    dialog comes back ("Programs Directory Not Valid", "Data Directory Not Valid"); a
//    missing system INI found in DEFS beside the data directory is first copied into DATA
//    there, replacing a file of that name; changed directories are saved to the record;
//  - the launch-record and card key files are created in the program directory when missing;
//  - the system INI (section String) and storedesk.INI give the program's name, version,
//    manual, the yes/no/close/busy words and the AutoEdit and HeadOffice switches (true only
//    for the integer 1); the record gives the company identity; Terminal.sys the language;
//    VERSION.DAT in the program directory, when present, the version.
// Cancel in the dialog ends the program at once through platform::fatal_exit (code 0).
// Throws platform::FileError when the DEFS copy, a key file or VERSION.DAT fails.
// A record whose windows_program_directory is kInstallationMarker (any case) runs with the
// program file's folder as the program directory and keeps the marker.
void TestSetup(SetupContext& ctx, platform::ui::UiService& ui);
// TestSetup, then the date text of data fields follows the set-up's short date format, a
// two-digit year widened to four (widen_short_date_format).
void TestSetupWithFieldDates(SetupContext& ctx, platform::ui::UiService& ui);

// windows_program_directory of a freshly installed system record.
inline constexpr const char* kInstallationMarker = "<STOREDESK4P>";

// "Rarevova." + the terminal's language code when that file exists in ctx.DataDir, else
// "Rarevova.ini".
std::string OvGetRarevovaNameByLanguage(const SetupContext& ctx);
// The language code of Terminal.sys in the current directory, upper case and trimmed;
// "ENG" when it is empty.
std::string OvGetTerminalSysLanguageDescriptor(const SetupContext& ctx);

// Hooks the programs call from their forms' create, activate and close events; they do
// nothing (kept so every form calls the same places).
inline void SysFormCreate(QWidget*) {}
inline void SysFormActivate(QWidget*) {}
inline void SysFormClose(QWidget*) {}

} // namespace shared
