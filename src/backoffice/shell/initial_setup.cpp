// The initial set-up window and the start-up check that shows it.
#include "backoffice/shell/initial_setup.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <vector>

#include "backoffice/config/save_failure.h"
#include "backoffice/shell/main_form.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"

namespace bo {

namespace {

// Asks for the program's directories and terminal count at the first start and writes the answers
// to the settings records and terminal folders. CheckInitialSetup opens the form only when the
// system record in the current directory carries the marker, and calls SaveSetup after OK. In the
// form, a change of the base directory runs through EditBaseChange, which moves the other paths
// along by means of the remembered previous base. SaveSetup works in a fixed order, since later
// steps copy files that earlier ones write. UpdateConfigSysText stands apart and only turns one
// text into another.
std::string without_trailing_separator(std::string s) {
    while (!s.empty() && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    return s;
}

// The folder of a path (without its last component and separator).
std::string parent_folder(const std::string& path) {
    const std::string dir = without_trailing_separator(path);
    const std::size_t cut = dir.find_last_of("\\/");
    if (cut == std::string::npos) return dir;
    // A separator at position 0 is kept, so "/data" gives "/" and not an empty string;
    // "C:\STORE\WINPROG\" gives "C:\STORE".
    return dir.substr(0, cut == 0 ? 1 : cut);
}

std::string upper(std::string_view s) {
    return platform::upper_text(s);
}

// An empty prefix matches nothing. EditBaseChange relies on this: while the previous base is
// empty, a path already filled in is left alone.
bool starts_with_nocase(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.size() >= prefix.size() &&
           upper(text.substr(0, prefix.size())) == upper(prefix);
}

// Accepts LF and CR LF endings and keeps blank lines: "A", CR LF, CR LF, "B" gives "A", "" and
// "B". A final line without an ending is kept, and a text that ends in a line feed gets no extra
// empty line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The number after "=" of a FILES line (leading blanks removed); 0 when there is none.
int files_value(const std::string& line) {
    const std::string rest = platform::trim_left(line.substr(line.find('=') + 1));
    int value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Stopping beyond 100000 keeps a long row of digits from overflowing the int; callers only
        // compare the result with 99 and 80.
        if (value > 100000) break;
    }
    return value;
}

// Both tables share their index with the Edit array. Index 0 is the base directory, which has no
// suffix, and index 4 names a file where the others name folders. The # in the last entry is the
// place TerminalDirectory puts the register number.
constexpr const char* kSuffixes[7] = {"", "WINPROG", "PROGRAMS", "DATA", "POLL\\TERMS.PLU", "POLL", "TERM#"};
constexpr const char* kLabels[7] = {
    "Base Directory",          "Windows Programs Directory", "Standard Programs Directory",
    "Standard Data Directory", "Price Change File",          "Polling Directory",
    "Terminal Directories"};

} // namespace

// Without an old text a complete new one is made; with one, just the missing or too low entries
// are added or changed and other lines stay. config_nt leaves out the EMM386 line and doesn't
// count it as missing.
std::string UpdateConfigSysText(const std::optional<std::string>& old_text, bool config_nt,
                                std::string_view windows_dir) {
    std::string w(windows_dir);
    // "C:\WINDOWS" and "C:\WINDOWS\" both lead to "C:\WINDOWS\HIMEM.SYS".
    if (w.empty() || w.back() != '\\') w += '\\';
    const std::string himem = "Device=" + w + "HIMEM.SYS";
    const std::string emm = "Device=" + w + "EMM386.EXE NOEMS";
    std::vector<std::string> lines;
    if (!old_text) {
        lines = {himem, "DOS=HIGH,UMB"};
        if (!config_nt) {
            lines.push_back(emm);
            lines.push_back(" ");
        }
        lines.insert(lines.end(), {"FILES=99", "BUFFERS=40", "FCBS=16,8"});
    } else {
        lines = split_lines(*old_text);
        bool has_himem = false, has_emm = false, has_dos = false;
        // This value stands when the text has no FILES line; being under 80, it makes the end of
        // this branch append one.
        int files = 20;
        for (const std::string& line : lines) {
            const std::string u = upper(line);
            const std::string lead = platform::trim_left(u);
            // The driver names are looked for anywhere in the line, as a path comes before them,
            // while DOS and FILES must begin it. The drivers are tested first, so a line such as
            // "DEVICE=C:\DOS\HIMEM.SYS" counts as the memory manager.
            if (u.find("HIMEM.SYS") != std::string::npos)
                has_himem = true;
            else if (u.find("EMM386.EXE") != std::string::npos)
                has_emm = true;
            else if (lead.compare(0, 3, "DOS") == 0)
                has_dos = true;
            else if (lead.compare(0, 5, "FILES") == 0 && u.find('=') != std::string::npos)
                files = files_value(u);
        }
        const bool emm_missing = !config_nt && !has_emm;
        // With nothing to change, the old text goes back as it was, including its line endings; a
        // rebuilt text has CR LF throughout.
        if (has_himem && !emm_missing && has_dos && files >= 99) return *old_text;
        if (lines.empty()) lines.push_back(" ");
        // The result -1 for no match works with the +1 at the insertions: they then go to the
        // front of the list.
        auto first_containing = [&](const char* what) -> std::ptrdiff_t {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (upper(lines[i]).find(what) != std::string::npos) return static_cast<std::ptrdiff_t>(i);
            return -1;
        };
        // The order matters: the HIMEM line must be in place before the next insertion searches
        // for it, and the EMM386 line before the DOS one. A text holding just "FILES=40" becomes
        // HIMEM, EMM386, DOS and FILES=99, or the same without EMM386 when config_nt is set.
        if (!has_himem) lines.insert(lines.begin(), himem);
        if (emm_missing) lines.insert(lines.begin() + (first_containing("HIMEM.SYS") + 1), emm);
        if (!has_dos) {
            // After the expanded-memory line; without one (Config.nt), after the memory manager.
            std::ptrdiff_t at = first_containing("EMM386.EXE");
            if (at < 0) at = first_containing("HIMEM.SYS");
            lines.insert(lines.begin() + (at + 1), "DOS=UMB,HIGH");
        }
        if (files < 99) {
            bool replaced = false;
            for (std::string& line : lines) {
                const std::string lead = platform::trim_left(upper(line));
                if (lead.compare(0, 5, "FILES") == 0 && line.find('=') != std::string::npos) {
                    line = "FILES=99";
                    replaced = true;
                    break;
                }
            }
            // An existing FILES line was overwritten in the loop, so this covers the text that has
            // none. A value of 99 or more doesn't get here: "FILES=120" stays.
            if (!replaced && files < 80) lines.push_back("FILES=99");
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// True means that the program may go on, false that the user left the window without OK. A missing
// file, an invalid record, a directory other than the marker and an exception while reading all
// count as nothing to set up and give true.
bool CheckInitialSetup(shared::SetupContext& ctx, platform::ui::UiService& ui) {
    const std::string dir = ctx.current_dir();
    if (!platform::fs::file_exists(platform::fs::join(dir, shared::TermFile))) return true;
    try {
        shared::TSysTag tag(dir, shared::TermFile);
        if (!tag.Valid() || upper(platform::trim(tag.readwindows_program_directory())) != kInitialSetupMarker)
            return true;
    } catch (const std::exception&) {
        return true;
    }
    Tstoredesk4pForm form(ctx, ui);
    if (form.ShowModal(ui) != platform::ui::ModalResult::OK) return false;
    // The form is still alive after ShowModal returns, so its fields can be read here. Saving
    // replaces the marker in the system record with the directory entered, which is what keeps the
    // window from coming back at the next start.
    form.SaveSetup();
    return true;
}

bool CheckInitialSetup(TForm1& main) {
    return CheckInitialSetup(main.Setup(), main.Ui());
}

Tstoredesk4pForm::Tstoredesk4pForm(shared::SetupContext& ctx, platform::ui::UiService& ui, QWidget* parent)
    : platform::ui::Form(parent, "Tstoredesk4pForm"), ctx_(ctx), ui_(ui) {
    SetCaption("Initial Setup");
    auto* outer = new QVBoxLayout(this);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->SetCaption(Caption());
    outer->addWidget(Panel1);
    auto* grid = new QGridLayout;
    auto add_row = [&](QGridLayout* into, int row, platform::ui::Edit* edit, const char* label) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        into->addWidget(l, row, 0);
        into->addWidget(edit, row, 1);
        edit->setMaxLength(70);
    };
    EditBase = new platform::ui::Edit(this, "EditBase");
    add_row(grid, 0, EditBase, kLabels[0]);
    // The loop stops at 5 because Edit[6] sits on Panel4 beside the terminal count, so that both
    // can be hidden together.
    for (int i = 1; i <= 5; ++i) {
        Edit[i] = new platform::ui::Edit(this, "Edit" + std::to_string(i));
        add_row(grid, i, Edit[i], kLabels[i]);
    }
    outer->addLayout(grid);
    Panel4 = new platform::ui::Panel(this, "Panel4");
    auto* fields = new QWidget(Panel4);
    if (Panel4->layout()) Panel4->layout()->addWidget(fields);
    auto* reg = new QGridLayout(fields);
    Edit6a = new platform::ui::Edit(fields, "Edit6a");
    Edit[6] = new platform::ui::Edit(fields, "Edit6");
    reg->addWidget(new QLabel(QStringLiteral("# of Terminals"), fields), 0, 0);
    reg->addWidget(Edit6a, 0, 1);
    reg->addWidget(new QLabel(QString::fromUtf8(kLabels[6]), fields), 1, 0);
    reg->addWidget(Edit[6], 1, 1);
    Edit[6]->setMaxLength(70);
    Edit6a->setMaxLength(2);
    Edit6a->OnKeyPress = [](char& key) { Edit6aKeyPress(key); };
    outer->addWidget(Panel4);
    Button1 = new platform::ui::Button(this, "Button1", "OK");
    Button2 = new platform::ui::Button(this, "Button2", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    EditBase->OnDblClick = [this] { EditBaseDblClick(*EditBase); };
    // Index 4 is left out as it holds a file and gets its own dialog below. The index is captured
    // by value, since the handlers run long after the loop has ended.
    for (int i : {1, 2, 3, 5, 6})
        Edit[i]->OnDblClick = [this, i] { EditBaseDblClick(*Edit[i]); };
    Edit[4]->OnDblClick = [this] { Edit4DblClick(); };

    // FormCreate: every field empty, one register, the base the current directory's parent.
    Edit6a->SetText("1");
    // The connection must come before the base is set and after all the edits exist: setting the
    // text then fires EditBaseChange, which fills the six empty fields. With "C:\STORE\WINPROG" as
    // current directory the base is "C:\STORE" and Edit[3] becomes "C:\STORE\DATA".
    QObject::connect(EditBase, &QLineEdit::textChanged, this, [this] { EditBaseChange(); });
    EditBase->SetText(parent_folder(ctx_.current_dir()));
    try {
        shared::TSysTag tag(ctx_.current_dir(), shared::TermFile);
        // For this company name the terminal fields are hidden and the count is set to 0, so
        // SaveSetup writes no terminal directories. If the record can't be read, the panel stays
        // with its one register.
        if (upper(platform::trim(tag.readcompany_name())) == kNoRegisterCompany) {
            Panel4->hide();
            Edit6a->SetText("0");
        }
    } catch (const std::exception&) {
    }
}

Tstoredesk4pForm::~Tstoredesk4pForm() = default;

// Runs at every change of the base text. An empty field gets the base plus its suffix, a field
// that begins with the previous base has that part exchanged, and one the user has pointed
// elsewhere stays. Going from "C:\STORE" to "C:\SHOP" turns "C:\STORE\DATA" into "C:\SHOP\DATA".
void Tstoredesk4pForm::EditBaseChange() {
    const std::string base = EditBase->Text();
    const std::string with_slash = !base.empty() && base.back() == '\\' ? base : base + "\\";
    for (int i = 1; i <= 6; ++i) {
        const std::string text = Edit[i]->Text();
        if (text.empty())
            Edit[i]->SetText(with_slash + kSuffixes[i]);
        else if (starts_with_nocase(text, previous_base_))
            Edit[i]->SetText(base + text.substr(previous_base_.size()));
    }
    // This must come last, as the loop above still compares with the old base.
    previous_base_ = base;
}

void Tstoredesk4pForm::EditBaseDblClick(platform::ui::Edit& edit) {
    if (edit.isReadOnly()) return;
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Folder;
    request.filter = "*.|*.|*.PLU|*.PLU|*.*|*.*";
    request.filter_index = 1;
    request.initial_dir = without_trailing_separator(edit.Text());
    request.file_name = ".";
    const auto chosen = ui_.file_dialog(request);
    if (!chosen) return;
    std::string folder = *chosen;
    // The request passes "." as file name, so the answer may end in a dot: "C:\Store\." loses the
    // dot here and the separator below, and is stored as "C:\STORE".
    while (!folder.empty() && folder.back() == '.')
        folder.pop_back();
    // When the edit is the base itself, setting the text fires EditBaseChange and the dependent
    // paths follow.
    edit.SetText(upper(without_trailing_separator(folder)));
}

void Tstoredesk4pForm::Edit4DblClick() {
    platform::ui::FileDialogRequest request;
    request.filter = "*.|*.|*.PLU|*.PLU|*.*|*.*";
    request.filter_index = 2;
    request.initial_dir = without_trailing_separator(platform::fs::ExtractFilePath(Edit[4]->Text()));
    // The chosen file goes in as it is, without the upper-casing the folder dialog applies, and a
    // cancelled dialog leaves the field alone.
    if (const auto chosen = ui_.file_dialog(request)) Edit[4]->SetText(*chosen);
}

void Tstoredesk4pForm::Edit6aKeyPress(char& key) {
    // Setting the key to 0 discards it. Codes below the blank pass, so Backspace keeps working;
    // the cast to unsigned makes bytes above 127 count as large values, which are refused, and not
    // as negative ones.
    if (static_cast<unsigned char>(key) >= ' ' && (key < '0' || key > '9')) key = 0;
}

void Tstoredesk4pForm::Button1Click() {
    SetModalResult(platform::ui::ModalResult::OK);
}

void Tstoredesk4pForm::Button2Click() {
    SetModalResult(platform::ui::ModalResult::Cancel);
}

// The first # is replaced by the number, or the number is appended when there is none: with 3,
// "C:\STORE\TERM#" gives "C:\STORE\TERM3" and "C:\REG" gives "C:\REG3". SaveSetup uses it for the
// store record and the folders alike, so the two agree.
std::string Tstoredesk4pForm::TerminalDirectory(int i) const {
    std::string pattern = without_trailing_separator(Edit[6]->Text());
    const std::size_t hash = pattern.find('#');
    if (hash == std::string::npos) return pattern + std::to_string(i);
    return pattern.replace(hash, 1, std::to_string(i));
}

// Empty text, any character that is not a digit and more than nine digits give 0, which makes
// SaveSetup skip the terminal loops. Nine digits still fit an int, and the result is capped at
// kMaxSetupRegisters.
int Tstoredesk4pForm::RegisterCount() const {
    const std::string text = platform::trim(Edit6a->Text());
    int n = 0;
    if (text.empty() || text.size() > 9) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return std::min(n, kMaxSetupRegisters);
}

// Steps 2 to 6 catch their own exceptions, so one that fails doesn't stop those after it. The
// system record comes before them without a catch, so an exception there ends the whole save.
void Tstoredesk4pForm::SaveSetup() {
    auto folder = [this](int i) { return without_trailing_separator(platform::trim(Edit[i]->Text())); };
    const std::string winprog = folder(1), progdir = folder(2), datadir = folder(3);
    const std::string current = ctx_.current_dir();
    // 1. The system record.
    {
        // The record object lives only inside this block and is gone before step 5 copies the same
        // file to the registers.
        shared::TSysTag tag(current, shared::TermFile);
        tag.writewindows_program_directory(winprog);
        tag.writestandard_program_directory(progdir);
        tag.writeprogram_directory(progdir);
        tag.writestandard_data_directory(datadir);
        tag.writedata_directory(datadir);
        tag.writemulti_user("Y");
        tag.writealternate_program_directory(progdir);
        tag.writealternate_data_directory(datadir);
        PostSettingsRecord(tag, ui_);
    }
    // The two records that follow are opened in this directory, so it has to be made first.
    platform::fs::make_directory(datadir, platform::fs::OnFailure::Report);
    // 2. The application settings.
    try {
        shared::TInventTag appl(datadir, shared::kApplTagFileName);
        // The field holds a file path, so it is just trimmed; the polling directory also loses its
        // trailing separators.
        appl.writeplu_transfer_file(platform::trim(Edit[4]->Text()));
        appl.writepolling_directory(folder(5));
        PostSettingsRecord(appl, ui_);
    } catch (const std::exception& e) {
        ui_.error("Error", e.what());
    }
    // 3., 4. The store's terminal directories.
    const int n = RegisterCount();
    try {
        shared::TStoreTag store(datadir, shared::kStoreTagFileName);
        // All the slots are emptied first, so directories from an earlier, longer list don't
        // remain behind the new ones.
        for (int i = 0; i < 16; ++i)
            store.writeTerminalDirs(i, "");
        for (int i = 0; i < 17; ++i)
            store.writeTerminalDirsMore(i, "");
        // Slot 0 holds the polling directory, so the slot number of a terminal equals its register
        // number.
        store.writeTerminalDirs(0, folder(5));
        for (int i = 1; i <= n; ++i) {
            // Register 15 goes to slot 15 of the first list, register 16 to slot 0 of the second
            // and register 32 to its last slot, 16.
            if (i <= 15)
                store.writeTerminalDirs(i, TerminalDirectory(i));
            else
                store.writeTerminalDirsMore(i - 16, TerminalDirectory(i));
        }
        PostSettingsRecord(store, ui_);
    } catch (const std::exception& e) {
        ui_.error("Error", e.what());
    }
    // 5. Each register's folder; a group that fails is skipped and the next goes on.
    using platform::fs::join;
    for (int i = 1; i <= n; ++i) {
        const std::string f = TerminalDirectory(i);
        try {
            // With OnFailure::Throw a failure lands in the catch of its own group and nothing is
            // shown to the user.
            platform::fs::make_directory(join(f, "UPDATES"), platform::fs::OnFailure::Throw);
        } catch (const std::exception&) {
        }
        try {
            // The copy and both number records share one try, because the records are opened in
            // the folder the copy goes to: if the copy fails, neither is touched.
            platform::fs::copy_file(join(datadir, "TermTag.Dat"), join(f, "TermTag.Dat"), true,
                                    platform::fs::OnFailure::Throw);
            shared::TTermTag term(f, "Termtag.dat");
            // The copied file carries the terminal number of its source, so it is corrected here,
            // and written only when it differs.
            if (term.readterminal_num() != i) {
                term.writeterminal_num(static_cast<std::int16_t>(i));
                term.Post();
            }
            shared::TPOSNUMtype posnum(f, "POSNUM.Dat");
            // Each register gets its own range of numbers, 100000 apart: register 3 is set to
            // 300000 and register 12 to 1200000. Running the save again puts a number that has
            // moved on back to this start.
            if (posnum.readPosNum() != i * 100000) {
                posnum.writePosNum(i * 100000);
                posnum.Post();
            }
        } catch (const std::exception&) {
        }
        try {
            // This copies the system record posted in step 1, so the register's folder receives
            // the directories just entered.
            platform::fs::copy_file(join(current, shared::TermFile), join(f, shared::TermFile), true,
                                    platform::fs::OnFailure::Throw);
        } catch (const std::exception&) {
        }
        try {
            platform::fs::copy_file(join(winprog, "Printers.dat"), join(f, "Printers.dat"), true,
                                    platform::fs::OnFailure::Throw);
        } catch (const std::exception&) {
        }
    }
    // 6. The local terminal and printer records, made with their defaults when missing.
    try {
        shared::TTermTag local(current, "Termtag.dat");
        PostSettingsRecord(local, ui_);
        shared::TPRINTRS printers(current, "Printers.dat");
        PostSettingsRecord(printers, ui_);
    } catch (const std::exception& e) {
        ui_.error("Error", e.what());
    }
    // 7. This system has no DOS start-up file: UpdateConfigSys is not written anywhere.
}

} // namespace bo
