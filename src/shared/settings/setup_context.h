// The program-wide values that every back-office program loads before its first form (the
// program and data directories, the system INI of the language, the yes/no/close words,
// the program's name, version and manual, the edition switches and the company identity),
// held in one explicit object that the set-up loader fills and that forms receive.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace shared {

// Names the loader uses.
inline constexpr const char* APPTitle = "QuendaPOS Back Office";
inline constexpr const char* TermFile = "SysTag.Dat";          // the system record, in the current directory
inline constexpr const char* TerminalSysFile = "Terminal.sys"; // terminal record with the language code
inline constexpr const char* LangINIFileName = "LANGTAG.INI";
inline constexpr const char* BackOfficeIniName = "storedesk.INI";
inline constexpr const char* VersionFileName = "VERSION.DAT";
inline constexpr const char* SysTagFileName = "Systag.dat"; // the shared system record

class TSysTag;

struct SetupContext {
    // Where the loader looks: the current directory (SysTag.Dat, Terminal.sys) and the
    // program file (the proposal when the system record is missing). Programs leave them
    // empty (the process's own are used); tests name temporary folders.
    std::string current_directory;
    std::string program_file;

    std::string winprog;    // the back-office program directory
    std::string DataDir;    // the store's shared data directory
    std::string Dosprog;    // program_directory of the system record
    std::string DosData;    // alternate_data_directory (the register's own data directory)
    std::string AltCustDir; // standard_windows_directory
    int Data_DBF_TYPE = 0;
    std::string Data_ALIAS;
    int MyWnd = 0;
    int SecLevel = 9;
    int ProgHandle = 0;

    std::string CompFile; // file name of the system INI of the current language
    std::string DataDef;  // the same
    std::string SysProgramName;
    std::string SysProgramVersion;
    std::string SysProgramManual;
    std::string Lang_Ext = "ENG";
    std::array<std::string, 2> Bool_Lang{"No", "Yes"}; // [0] no, [1] yes
    std::array<std::string, 3> Message_Lang{"Task is Busy!", "",
                                            "Close"}; // [0] busy, [1] reserved, [2] close
    // The "has not been activated" words of the messages about programs not yet activated.
    std::string NotActivated_Lang = "has not been activated";
    bool SysAutoEdit = false;
    bool SysHeadOffice = false;

    std::string SysCompanyName;
    std::string SysAddress1, SysAddress2, SysAddress3, SysAddress4;

    // The class library's short date pattern (format_date_time), widened by the loader to
    // four-digit years.
    std::string ShortDateFormat = "m/d/yy";

    // The current directory and the program file the loader uses.
    std::string current_dir() const;
    std::string program_path() const;

    // The program's one shared system record: created on the first call from "Systag.dat" in
    // current_dir() and never reloaded (a Refresh or a separate TSysTag sees later changes).
    // Copies of the context share it, so every form handed a copy sees the same object.
    TSysTag& get_systag();
    TSysTag& where_is_systag() { return get_systag(); }

private:
    // The holder is made when the context is, so copies taken before the first call share it.
    struct SharedSysTag;
    static std::shared_ptr<SharedSysTag> new_shared_systag();
    std::shared_ptr<SharedSysTag> systag_ = new_shared_systag();
};

// sysmake_pathname over the data_directory of the context's shared system record.
std::string sysmake_data_filename(SetupContext& ctx, std::string_view name);

// The loader's date rule: a pattern that ends in y or Y and holds exactly two of them gets
// "yy" appended ("m/d/yy" -> "m/d/yyyy"); any other pattern stays as it is.
std::string widen_short_date_format(std::string_view format);

} // namespace shared
