// The set-up loader (see test_setup.h).
#include "shared/setup/test_setup.h"

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/setup/system_directories_form.h"

namespace shared {

namespace fs = platform::fs;

namespace {

// The folder holding path (path without its trailing backslash first), without a trailing
// separator: "C:\QVM\DATA\" -> "C:\QVM".
std::string parent_of(const std::string& path) {
    return SysRemoveBackSlash(fs::ExtractFilePath(SysRemoveBackSlash(path)));
}

void show_info(platform::ui::UiService& ui, const std::string& text) {
    ui.message_dlg(text, platform::ui::DialogType::Information, platform::ui::buttons::OK);
}

// The dialog; Cancel ends the program.
void ask_directories(SetupContext& ctx, platform::ui::UiService& ui) {
    if (DireExecuteForm(ctx, ui) == 2) platform::fatal_exit(0, "System Setup cancelled");
}

// 1 when the text converts to the integer 1 (a word counts as 0).
bool is_integer_one(const std::string& text) {
    long value = 0;
    return ini_text_to_integer(text, value) && value == 1;
}

std::string or_default(std::string value, const char* def) {
    return value.empty() ? std::string(def) : value;
}

} // namespace

std::string OvGetTerminalSysLanguageDescriptor(const SetupContext& ctx) {
    const TTermTag term(ctx.current_dir(), TerminalSysFile);
    const std::string code = platform::upper_text(platform::trim(term.readlanguage_descriptor()));
    return code.empty() ? "ENG" : code;
}

std::string OvGetRarevovaNameByLanguage(const SetupContext& ctx) {
    const std::string by_language = "Rarevova." + OvGetTerminalSysLanguageDescriptor(ctx);
    return fs::file_exists(fs::join(SysAddBackSlash(ctx.DataDir), by_language)) ? by_language
                                                                                : "Rarevova.ini";
}

void TestSetupWithFieldDates(SetupContext& ctx, platform::ui::UiService& ui) {
    TestSetup(ctx, ui);
    platform::data::set_field_date_format(widen_short_date_format(ctx.ShortDateFormat));
}

void TestSetup(SetupContext& ctx, platform::ui::UiService& ui) {
    ctx.MyWnd = 0;
    ctx.SecLevel = 9;
    ctx.ProgHandle = 0;

    TSysTag systag(ctx.current_dir(), TermFile);
    if (systag.Valid()) {
        ctx.winprog = systag.readwindows_program_directory();
        // A freshly installed record holds the initial set-up's marker instead of the program
        // directory: this run uses the program file's folder and the record keeps the marker
        // for the back office's initial set-up.
        if (platform::upper_text(platform::trim(ctx.winprog)) == kInstallationMarker)
            ctx.winprog = SysAddBackSlash(fs::ExtractFilePath(ctx.program_path()));
        ctx.Dosprog = systag.readprogram_directory();
        ctx.DataDir = systag.readdata_directory();
        ctx.DosData = systag.readalternate_data_directory();
        ctx.AltCustDir = systag.readstandard_windows_directory();
        ctx.Data_DBF_TYPE = 0;
        ctx.Data_ALIAS.clear();
    } else {
        ctx.Dosprog.clear();
        ctx.DosData.clear();
        ctx.AltCustDir.clear();
        // The proposal: the program file's folder when it is WINPROG, else WINPROG in it;
        // the data in DATA beside it.
        ctx.winprog = SysAddBackSlash(fs::ExtractFilePath(ctx.program_path()));
        if (platform::upper_text(fs::ExtractFileName(SysRemoveBackSlash(ctx.winprog))) != "WINPROG")
            ctx.winprog = SysAddBackSlash(ctx.winprog) + "WINPROG\\";
        ctx.DataDir = parent_of(ctx.winprog) + "\\DATA";
        show_info(ui, "System setup File Not Found");
        ask_directories(ctx, ui);
        systag.writewindows_program_directory(SysRemoveBackSlash(ctx.winprog));
        systag.writedata_directory(SysRemoveBackSlash(ctx.DataDir));
        systag.writeprogram_directory(SysAddBackSlash(parent_of(systag.readdata_directory())) + "Programs");
        systag.Post();
    }

    ctx.CompFile = ctx.DataDef = OvGetRarevovaNameByLanguage(ctx);

    bool must_save = false;
    for (bool again = true; again;) {
        again = false;
        if (!fs::directory_exists(ctx.winprog)) {
            show_info(ui, "Programs Directory Not Valid");
            ask_directories(ctx, ui);
            must_save = again = true;
        }
        if (!fs::file_exists(fs::join(SysAddBackSlash(ctx.DataDir), ctx.DataDef))) {
            // Restore the default system INI from DEFS beside the data folder. The copy
            // replaces the target (an appending copy would add to it on every pass).
            const std::string parent = SysAddBackSlash(parent_of(ctx.DataDir));
            const std::string defaults = parent + "DEFS\\" + ctx.DataDef;
            if (fs::file_exists(defaults))
                fs::copy_file(defaults, parent + "DATA\\" + ctx.DataDef, true, fs::OnFailure::Throw);
            show_info(ui, "Data Directory Not Valid");
            ask_directories(ctx, ui);
            must_save = again = true;
        }
    }
    if (must_save) {
        systag.writewindows_program_directory(SysRemoveBackSlash(ctx.winprog));
        systag.writedata_directory(SysRemoveBackSlash(ctx.DataDir));
        systag.Post();
    }

    // The keys that sign launch records and protect stored card fields live in the program
    // directory.
    ensure_launch_key(ctx.winprog);
    ensure_card_key(ctx.winprog);

    {
        TSysFile sys(ctx.CompFile, ctx.DataDir);
        ctx.SysProgramName = sys.RString("ProgName");
        ctx.SysProgramVersion = sys.RString("Version");
        ctx.SysProgramManual = sys.RString("MANUAL");
        if (ctx.SysProgramManual.size() > 1) ctx.SysProgramManual = "qvm-manual.htm";
        ctx.Lang_Ext = OvGetTerminalSysLanguageDescriptor(ctx);
        ctx.Bool_Lang[0] = or_default(sys.RString("LANG_NO"), "No");
        ctx.Bool_Lang[1] = or_default(sys.RString("LANG_YES"), "Yes");
        ctx.Message_Lang[2] = or_default(sys.RString("LANG_close"), "Close");
        ctx.SysAutoEdit = is_integer_one(sys.RString("AutoEdit"));
        ctx.SysHeadOffice = is_integer_one(sys.RString("HeadOffice"));
        ctx.SysProgramName = or_default(ctx.SysProgramName, APPTitle);
    }
    {
        TSysFile office(BackOfficeIniName, ctx.winprog);
        ctx.Message_Lang[0] = or_default(office.RString("LANG_task_is_busy"), "Task is Busy!");
    }

    // The company identity is the system record's.
    ctx.SysCompanyName = systag.readcompany_name();
    ctx.SysAddress1 = systag.readaddress1();
    ctx.SysAddress2 = systag.readaddress2();
    ctx.SysAddress3 = systag.readaddress3();
    ctx.SysAddress4 = systag.readaddress4();

    if (ctx.Lang_Ext.empty()) ctx.Lang_Ext = "ENG";
    ctx.ShortDateFormat = widen_short_date_format(ctx.ShortDateFormat);

    const std::string version_file = fs::join(SysAddBackSlash(ctx.winprog), VersionFileName);
    if (fs::file_exists(version_file)) {
        const std::string bytes = fs::read_file(version_file); // FileError when unreadable
        ctx.SysProgramVersion = platform::cp1252_to_utf8(bytes.substr(0, bytes.find_first_of("\r\n")));
    }
}

} // namespace shared
