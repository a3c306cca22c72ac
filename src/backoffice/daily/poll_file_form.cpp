// The poll file definition editor.
#include "backoffice/daily/poll_file_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "backoffice/config/save_failure.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"

namespace bo {

namespace {

bool called_from_menu_flag = false;

constexpr int kReadReset = 198;
constexpr int kCompatibility = 199;

struct PollEntry {
    int code;
    const char* caption;
};

// The check boxes in written order.
constexpr std::array<PollEntry, 12> kEntries = {{
    {1, "DAILY TOTALS (01)"},
    {2, "CASHIER TOTALS (02)"},
    {3, "CLERK TOTALS (03)"},
    {4, "HOURLY TOTALS (04)"},
    {10, "DEPT TOTALS (10)"},
    {30, "CASH IN DRAWER (30)"},
    {80, "PLU SALES (80)"},
    {85, "SKU SALES (85)"},
    {120, "NEW CUSTOMERS"},
    {110, "TRANSACTION SUMMARIES"},
    {111, "TRANSACTION DETAILS"},
    {130, "TRANSFER INFORMATION"},
}};

std::string entry_line(int code) {
    char line[16];
    std::snprintf(line, sizeof line, "T/%.3d\r\n", code);
    return line;
}

// The code of a definition line, or -1 when the line is no entry.
int line_code(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    const auto slash = line.find('/');
    if (slash == std::string_view::npos || line.substr(0, slash) != "T") return -1;
    std::string_view code = line.substr(slash + 1);
    if (const auto next = code.find('/'); next != std::string_view::npos) code = code.substr(0, next);
    long value = 0;
    if (!shared::ini_text_to_integer(code, value)) return -1;
    return static_cast<int>(value);
}

} // namespace

void TForm_PollfileDef::SetCalledFromMenu(bool value) {
    called_from_menu_flag = value;
}
bool TForm_PollfileDef::CalledFromMenu() {
    return called_from_menu_flag;
}

TForm_PollfileDef::TForm_PollfileDef(shared::SetupContext& ctx, platform::ui::UiService& ui,
                                     platform::Clock& clock, QWidget* parent, bool called_from_menu)
    : platform::ui::Form(parent, "TForm_PollfileDef"), ctx_(ctx), ui_(ui) {
    setAttribute(Qt::WA_DeleteOnClose);
    SetCaption("Poll File Definition");
    auto* outer = new QVBoxLayout(this);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->SetCaption(Caption());
    LabelHdrDate = new QLabel(Panel1);
    LabelHdrDate->setObjectName(QStringLiteral("LabelHdrDate"));
    LabelHdrDate->setText(QString::fromStdString(platform::format_date_time("ddd mm/dd/yy", clock.now())));
    outer->addWidget(Panel1);
    outer->addWidget(LabelHdrDate);

    auto* grid = new QGridLayout;
    auto* label1 = new QLabel(QStringLiteral("Poll Mode"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new platform::ui::ComboBox(this, "ComboBox1");
    ComboBox1->AddItem("READ ONLY");
    ComboBox1->AddItem("READ/RESET");
    auto* label2 = new QLabel(QStringLiteral("Compatibility Mode"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    ComboBox2 = new platform::ui::ComboBox(this, "ComboBox2");
    ComboBox2->AddItem("NORMAL");
    ComboBox2->AddItem("42SF3/4");
    ComboBox1->SetItemIndex(0);
    ComboBox2->SetItemIndex(0);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        CheckBoxes[i] = new QCheckBox(QString::fromUtf8(kEntries[i].caption), this);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        grid->addWidget(CheckBoxes[i], 2 + static_cast<int>(i % 6), static_cast<int>(i / 6));
        connect(CheckBoxes[i], &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn2 = new platform::ui::Button(this, "BitBtn2", "Load");
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "Close");
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    outer->addLayout(buttons);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { CheckBox1Click(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { CheckBox1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };

    if (!called_from_menu) shared::TestSetup(ctx_, ui_);
    // The first definition by name without regard to case, so the choice does not depend on
    // the order of the folder's entries.
    std::vector<std::string> names;
    for (const std::string& name : platform::fs::list_directory(ctx_.DataDir)) {
        const std::string upper = platform::upper_text(name);
        if (upper.size() > 4 && upper.ends_with(".PFD") &&
            platform::fs::file_exists(shared::SysAddBackSlash(ctx_.DataDir) + name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = platform::upper_text(a), ub = platform::upper_text(b);
        return ua != ub ? ua < ub : a < b;
    });
    LoadFile(names.empty() ? std::string("Daily.PFD") : names.front());
}

TForm_PollfileDef::~TForm_PollfileDef() = default;

void TForm_PollfileDef::LoadFile(const std::string& name) {
    // Names from the file dialog are native paths here, so "/" marks a path as well.
    path_ =
        name.find_first_of("\\:/") != std::string::npos ? name : shared::SysAddPathSeparator(ctx_.DataDir) + name;
    SetCaption(Panel1->Caption() + " - " + path_);
    if (!platform::fs::file_exists(path_)) return;
    loading_ = true;
    ComboBox1->SetItemIndex(0);
    ComboBox2->SetItemIndex(0);
    for (QCheckBox* box : CheckBoxes)
        box->setChecked(false);
    try {
        const std::string text = platform::fs::read_file(path_);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const int code = line_code(std::string_view(text).substr(start, end - start));
            start = end + 1;
            if (code == kReadReset) ComboBox1->SetItemIndex(1);
            if (code == kCompatibility) ComboBox2->SetItemIndex(1);
            for (std::size_t i = 0; i < kEntries.size(); ++i)
                if (kEntries[i].code == code) CheckBoxes[i]->setChecked(true);
        }
    } catch (const platform::Error&) {
        // What was read before the error stays; the file counts as loaded.
    }
    loading_ = false;
    saved_ = true;
}

bool TForm_PollfileDef::SaveFile() {
    std::string text;
    if (ComboBox1->ItemIndex() == 1) text += entry_line(kReadReset);
    if (ComboBox2->ItemIndex() == 1) text += entry_line(kCompatibility);
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (CheckBoxes[i]->isChecked()) text += entry_line(kEntries[i].code);
    try {
        platform::fs::write_file_atomic(path_, text);
    } catch (const platform::Error&) {
        saved_ = false;
        ui_.error("Error", SaveFailedText(path_));
        return false;
    }
    saved_ = true;
    return true;
}

void TForm_PollfileDef::CheckBox1Click() {
    if (!loading_ && isVisible()) saved_ = false;
}

bool TForm_PollfileDef::offer_save() {
    if (saved_) return true;
    if (ui_.message_dlg("Save Changes", platform::ui::DialogType::Confirmation,
                        platform::ui::buttons::YesNo) != platform::ui::ModalResult::Yes)
        return true;
    return SaveFile();
}

void TForm_PollfileDef::BitBtn1Click() {
    Close();
}

void TForm_PollfileDef::BitBtn2Click() {
    offer_save();
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Open;
    request.initial_dir = ctx_.DataDir;
    request.filter = "*.PFD|*.PFD|All Files|*.*";
    request.filter_index = 1;
    if (const auto chosen = ui_.file_dialog(request)) LoadFile(*chosen);
}

void TForm_PollfileDef::FormClose(platform::ui::CloseAction& action) {
    // A definition that could not be written keeps the form open, so the changes are not lost.
    action = offer_save() ? platform::ui::CloseAction::Free : platform::ui::CloseAction::None;
}

} // namespace bo
