// The about box.
#include "backoffice/shell/about_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <unistd.h>

#include <exception>
#include <sstream>

#include "backoffice/config/form_language.h"
#include "backoffice/language/lang_records.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"

namespace bo {

namespace {
// Builds the about box from the system INI, the language record and the version file, any of which
// may be absent without stopping it. The memory figures arrive as a MemoryStatus, by default from
// ReadMemoryStatus, which runs ParseMemInfo over /proc/meminfo and falls back to sysconf;
// PhysMemText and FreeResText turn them into label text. The constructor does all the reading
// once, so an open box keeps the figures it started with.
std::optional<std::uint64_t> meminfo_value(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.substr(0, key.size()) == key && line.size() > key.size() && line[key.size()] == ':') {
            std::uint64_t value = 0;
            bool any = false;
            for (char c : line.substr(key.size() + 1)) {
                if (c >= '0' && c <= '9') {
                    value = value * 10 + static_cast<std::uint64_t>(c - '0');
                    any = true;
                } else if (any) {
                    break;
                }
            }
            if (any) return value;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// The parent owns the label through Qt's object tree, so nothing here deletes it.
QLabel* make_label(QWidget* parent, const char* name, const std::string& text = {}) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

// The load is the part of the total that is not available, in whole percent rounded down: 16000000
// kB total with 12000000 kB available leaves 4000000 used, which gives 25. A total of zero counts
// as no total, because it is the divisor.
std::optional<MemoryStatus> ParseMemInfo(std::string_view text) {
    const auto total = meminfo_value(text, "MemTotal");
    if (!total || *total == 0) return std::nullopt;
    // MemAvailable comes first since it includes memory the kernel can reclaim, which MemFree
    // leaves out. With neither line present the available amount is 0 and the load comes out as
    // 100.
    const auto available =
        meminfo_value(text, "MemAvailable").value_or(meminfo_value(text, "MemFree").value_or(0));
    MemoryStatus status;
    status.total_kb = *total;
    // The values are unsigned, so an available amount above the total is caught before the
    // subtraction, which would otherwise wrap round to a huge number.
    const std::uint64_t used = available >= *total ? 0 : *total - available;
    status.load_percent = static_cast<int>(used * 100 / *total);
    return status;
}

// A file that can't be read and a text without a usable total both end up at the sysconf path. If
// that gives nothing either, the result keeps its zeros and the box shows them.
MemoryStatus ReadMemoryStatus() {
    try {
        if (const auto status = ParseMemInfo(platform::fs::read_file("/proc/meminfo"))) return *status;
    } catch (const std::exception&) {
    }
    MemoryStatus status;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long avail = sysconf(_SC_AVPHYS_PAGES);
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it can't supply, hence the sign tests. 4000000 pages of 4096
    // bytes give 16000000 KB; with 1000000 of them available the load is 75. An unknown available
    // count leaves the load at 0 but keeps the total.
    if (pages > 0 && size > 0) {
        status.total_kb = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) / 1024;
        if (avail >= 0 && avail <= pages)
            status.load_percent = static_cast<int>((pages - avail) * 100 / pages);
    }
    return status;
}

std::string PhysMemText(std::uint64_t kilobytes) {
    return platform::format_bo("%.0n", {static_cast<double>(kilobytes)}) + " KB";
}

std::string FreeResText(int percent) {
    return platform::format_bo("%d %%", {static_cast<std::int64_t>(percent)});
}

TAboutBox::TAboutBox(shared::SetupContext& ctx, QWidget* parent, bool called_from_menu,
                     const MemoryStatus& memory)
    : platform::ui::Form(parent, "TAboutBox") {
    // Only a box opened from the menu deletes itself on closing; otherwise its lifetime is left to
    // the caller or the parent.
    if (called_from_menu) {
        setAttribute(Qt::WA_DeleteOnClose);
        // Closed from the menu's window it goes for good, not to an icon.
        OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
    }
    SetCaption("About");
    // 1. The program name and copyright of the system INI.
    std::string prog_name, copyright;
    const std::string ini = platform::fs::join(ctx.DataDir, ctx.CompFile);
    // With no INI name set or no such file, both strings stay empty and the labels are made blank.
    if (!ctx.CompFile.empty() && platform::fs::file_exists(ini)) {
        platform::IniFile file(ini);
        prog_name = file.ReadString("string", "ProgName", "");
        copyright = file.ReadString("string", "Copyright", "");
    }
    auto* outer = new QVBoxLayout(this);
    ProductName = make_label(this, "ProductName", prog_name);
    Copyright = make_label(this, "Copyright", copyright);
    Label2 = make_label(this, "Label2", copyright);
    Label3 = make_label(this, "Label3", "Physical Memory:");
    Label4 = make_label(this, "Label4", "Memory Load:");
    PhysMem = make_label(this, "PhysMem", PhysMemText(memory.total_kb));
    FreeRes = make_label(this, "FreeRes", FreeResText(memory.load_percent));
    Label6 = make_label(this, "Label6");
    outer->addWidget(ProductName);
    outer->addWidget(Label2);
    outer->addWidget(Label6);
    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(PhysMem, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(FreeRes, 1, 1);
    outer->addLayout(grid);
    outer->addWidget(Copyright);
    Copyright->hide(); // its text is the second line's
    OKButton = new platform::ui::Button(this, "OKButton", "OK");
    outer->addWidget(OKButton);
    QObject::connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    // 2. The language texts.
    try {
        // The record replaces the English texts set above only if it opens and its first text is
        // not empty, so a blank record can't wipe the labels. An exception on opening leaves the
        // English texts as they are.
        if (auto lang = OpenFormLanguage<TI_AboutTAGtype>(ctx, "L_ABOUT"); lang && !lang->text(0).empty()) {
            SetCaption(lang->text(0));
            Label3->setText(QString::fromStdString(lang->text(1) + ":"));
            Label4->setText(QString::fromStdString(lang->text(2) + ":"));
            Label2->setText(QString::fromStdString(lang->text(3) + " " + copyright));
            OKButton->setText(QString::fromStdString(lang->close()));
        }
    } catch (const std::exception&) {
    }
    // 5. The version line.
    const std::string version = platform::fs::join(ctx.winprog, "VERSION.DAT");
    std::string first_line;
    bool shown = false;
    try {
        // The flag is set after the read, so a missing or unreadable file hides the line, while a
        // file with an empty first line shows a blank one.
        if (!ctx.winprog.empty() && platform::fs::file_exists(version)) {
            std::istringstream in(platform::fs::read_file(version));
            std::getline(in, first_line);
            // getline splits at the line feed alone, so a file with CR LF endings leaves a
            // carriage return that would end up in the label.
            if (!first_line.empty() && first_line.back() == '\r') first_line.pop_back();
            shown = true;
        }
    } catch (const std::exception&) {
    }
    Label6->setText(QString::fromStdString(first_line));
    if (!shown) Label6->hide();
}

void TAboutBox::OKButtonClick() {
    Close();
}

} // namespace bo
