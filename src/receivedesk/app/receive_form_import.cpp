// TForm1: lines from outside the program: the import file read through the import reader,
// an item list pasted from the clipboard, and the line grid's "Copy To Clipboard", which adds
// the selected item's lines to the item list kept on the clipboard.
#include <QAction>
#include <QMenu>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/language/import_file_form.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/item_list_text.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/app/receive_settings.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/termtag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

constexpr const char* kTerminalFile = "Terminal.sys";
// Where the terminal record holds io_location's bytes.
constexpr std::size_t kIoLocationOffset = 364;
// The longest clipboard text read, in characters.
constexpr std::size_t kClipboardLimit = 16383;
constexpr const char* kImportCaption = "Import File";

std::string clipboard_text(ReceiveClipboard& clipboard) {
    return std::string(platform::utf8_prefix(clipboard.Text(), kClipboardLimit));
}

// The import file as the reader and the import program get it: a relative name lies in the
// start directory, where Terminal.sys is.
std::string import_path(const std::string& directory, const std::string& name) {
    const bool absolute = name.starts_with('/') || name.starts_with('\\') ||
                          (name.size() >= 2 && name[1] == ':');
    return platform::fs::resolve(absolute ? name : platform::fs::join(directory, name));
}

std::string trimmed_text(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

} // namespace

ImportSettings ReadImportSettings(const std::string& directory) {
    ImportSettings settings;
    if (!platform::fs::file_exists(platform::fs::join(directory, kTerminalFile))) return settings;
    shared::TTermTag term(directory, kTerminalFile);
    settings.file = platform::trim(term.readio_setup2(0));
    if (settings.file.empty()) return settings;
    settings.enabled = true;
    settings.program = platform::trim(term.readcc_auxinfo(0));
    settings.layout = term.readio_port();
    const std::uint8_t* location = term.BuffPtr() + kIoLocationOffset;
    std::copy(location, location + settings.location.size(), settings.location.begin());
    settings.drop_first = term.readio_data_bits();
    settings.drop_last = term.readio_stop_bits();
    return settings;
}

// ---- the commands ----

void TForm1::wire_import_commands() {
    connect(ImportFile1, &QAction::triggered, this, [this] { DMImportFile1Click(); });
    connect(PasteFromClipboard1, &QAction::triggered, this, [this] { DBGrid2PopupMenuPasteFromClpbrdClick(); });
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid2PopupMenuCopyToClpbrd = new QAction("Copy To Clipboard", DBGrid2);
    DBGrid2PopupMenuCopyToClpbrd->setObjectName("DBGrid2PopupMenuCopyToClpbrd");
    DBGrid2PopupMenuPasteFromClpbrd = new QAction("Paste From Clipboard", DBGrid2);
    DBGrid2PopupMenuPasteFromClpbrd->setObjectName("DBGrid2PopupMenuPasteFromClpbrd");
    DBGrid2->addAction(DBGrid2PopupMenuCopyToClpbrd);
    DBGrid2->addAction(DBGrid2PopupMenuPasteFromClpbrd);
    connect(DBGrid2PopupMenuCopyToClpbrd, &QAction::triggered, this,
            [this] { DBGrid2PopupMenuCopyToClpbrdClick(); });
    connect(DBGrid2PopupMenuPasteFromClpbrd, &QAction::triggered, this,
            [this] { DBGrid2PopupMenuPasteFromClpbrdClick(); });
}

void TForm1::report_swallowed(const std::exception& error) {
    WriteLog(std::string("except: ") + error.what());
}

// ---- the import file ----

void TForm1::SetUpImport() {
    ImportFile1->setEnabled(false);
    const std::string current =
        services_.current_directory.empty() ? services_.setup.current_dir() : services_.current_directory;
    try {
        import_ = ReadImportSettings(current);
    } catch (const std::exception& error) {
        import_ = {};
        report_swallowed(error);
    }
    ImportFile1->setEnabled(import_.enabled);
}

void TForm1::DMImportFile1Click() {
    SetUpImport();
    try {
        if (TableDetail && TableDetail->Active()) TableDetail->CheckBrowseMode();
        if (TableDetail_org && TableDetail_org->Active()) TableDetail_org->CheckBrowseMode();
    } catch (const std::exception& error) {
        report_failure(error); // a line that cannot be stored keeps the import off
        return;
    }
    if (!ImportFile1->isEnabled() || ReceiptNumber().empty()) return;
    shared::SetupContext& setup = services_.setup;
    std::string file;
    try {
        file = import_path(
            services_.current_directory.empty() ? setup.current_dir() : services_.current_directory, import_.file);
    } catch (const std::exception& error) {
        report_failure(error); // an unmapped drive
        return;
    }

    // The import program makes the file; it is not waited for. One that cannot be started is
    // reported and the file is read as it is.
    if (!import_.program.empty()) {
        try {
            platform::native::ProcessLauncher* launcher = services_.launcher;
            if (!launcher) {
                if (!own_launcher_) {
                    // Names with a path are started only through the [Programs] map of the
                    // installation's INI file.
                    const std::string ini_path = platform::fs::join(setup.winprog, kClientSettingsFile);
                    const platform::IniFile ini(ini_path);
                    own_launcher_ = std::make_shared<platform::native::QtProcessLauncher>(
                        platform::native::ProgramResolver::from_ini(platform::fs::to_native(setup.winprog), ini),
                        services_.clock, services_.ui);
                }
                launcher = own_launcher_.get();
            }
            launcher->start_detached(import_.program, {file});
        } catch (const std::exception& error) {
            report_swallowed(error);
            services_.ui.warning(kImportCaption, error.what());
        }
    }

    std::vector<std::string> list;
    try {
        bo::Ti_flord1Form reader(setup, bo::kReceivingLanguageFile, this);
        reader.FileName = file;
        reader.LayoutKind = import_.layout;
        reader.SetLayoutBytes(import_.location);
        reader.KeepLeadingZeros = settings_.keep_leading_zeros;
        reader.CodeDropFirst = import_.drop_first;
        reader.CodeDropLast = import_.drop_last;
        if (!reader.ShowLayout(services_.ui)) return;
        if (!reader.IsOpen()) {
            services_.ui.error(kImportCaption, "The import file " + file + " was not found.");
            return;
        }
        list.push_back(platform::format_bo("{CODE}%s{QTY}", {std::string("\t")}));
        while (!reader.AtImportEnd()) {
            try {
                const std::string code = reader.GetItemCode();
                if (!code.empty()) {
                    const double quantity =
                        bo::RoundToDecimals(3, shared::StrToFloatDef(platform::trim(reader.GetQuantity()), 0));
                    list.push_back(platform::format_bo("%s%s%g", {ColumnSafe(code), std::string("\t"),
                                                                  quantity == 0 ? 0.0 : quantity}));
                }
            } catch (const std::exception& error) {
                report_swallowed(error); // that record is skipped
            }
            services_.ui.pump_events(0);
            // A file that cannot be read to its end is not imported at all.
            reader.ReadNextRecord();
        }
        reader.CloseImportFile();
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    if (list.size() < 2) return; // no record: the receipt stays as it was
    try {
        item_list_ = std::move(list);
        if (item_list_.front().find("{CODE}") != std::string::npos) {
            ProcessItemList();
            LoadWorkingLines();
        }
    } catch (const std::exception& error) {
        report_failure(error);
    }
    item_list_.clear();
}

// ---- the clipboard ----

void TForm1::DBGrid2PopupMenuPasteFromClpbrdClick() {
    // Only an open receipt on its page takes lines.
    if (!ReceiptPageShown() || !PasteFromClipboard1->isEnabled() || ReceiptNumber().empty()) return;
    try {
        const std::string text = clipboard_text(Clipboard());
        if (text.empty()) return;
        item_list_ = platform::split_text_lines(text);
        if (!item_list_.empty() && item_list_.front().find("{CODE}") != std::string::npos) ProcessItemList();
    } catch (const std::exception& error) {
        report_failure(error);
    }
    item_list_.clear();
}

void TForm1::DBGrid2PopupMenuCopyToClpbrdClick() {
    if (!TableDetail || !TableDetail->Active() || TableDetail->IsEmpty()) return;
    if (!TableDetail_org || !TableDetail_org->Active()) return;
    try {
        const std::string code = trimmed_text(*TableDetail, "CODE");
        const std::string idnum = ReceiptNumber();
        item_list_ = platform::split_text_lines(clipboard_text(Clipboard()));
        // Only an item list is added to; anything else gives way to a new list.
        bool keep = !item_list_.empty() && item_list_.front() == ItemListHeader();
        for (const std::string& line : item_list_)
            keep = keep && line.find('\t') != std::string::npos;
        if (!keep) item_list_.clear();
        if (item_list_.empty()) item_list_.push_back(ItemListHeader());
        bo::TOrvantaTable& stored = *TableDetail_org;
        stored.CheckBrowseMode();
        const data::Bookmark at = stored.IsEmpty() ? data::Bookmark() : stored.GetBookmark();
        for (stored.First(); !stored.Eof(); stored.Next())
            if (trimmed_text(stored, "IDNUM") == idnum && trimmed_text(stored, "CODE") == code) BuildItemList(1);
        if (at) {
            try {
                stored.GotoBookmark(at);
            } catch (const std::exception&) {
                // the line went meanwhile: the stored lines stay at their end
            }
        }
        Clipboard().SetText(JoinItemList(item_list_));
    } catch (const std::exception& error) {
        report_failure(error); // the clipboard keeps what it held
    }
    item_list_.clear();
}

} // namespace receivedesk
