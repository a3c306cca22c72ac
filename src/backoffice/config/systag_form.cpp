// The system settings editor.
#include "backoffice/config/systag_form.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "backoffice/config/form_language.h"
#include "backoffice/config/save_failure.h"
#include "backoffice/language/lang_records.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"

namespace bo {

namespace {
// One flag for the whole process, shared by every form. The constructor does not read it; it goes
// by its own called_from_menu argument.
bool called_from_menu_flag = false;

// The order is the index order of Label and Edit, and LoadControls, SaveRecord and the translated
// labels rely on the same order. Moving one entry means moving it in all four places.
const char* const kLabels[6] = {
    "Network Program Directory:", "Network Data Directory:", "Windows Program Directory:",
    "Local Program Directory:",   "Local Data Directory:",   "Secondary Data Directory:"};

// Takes off at most one separator of either kind: "D:\DATA\" becomes "D:\DATA", and an empty
// string stays empty.
std::string without_trailing_backslash(std::string s) {
    if (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}
} // namespace

void TSysTag_Frm::SetCalledFromMenu(bool value) {
    called_from_menu_flag = value;
}
bool TSysTag_Frm::CalledFromMenu() {
    return called_from_menu_flag;
}

TSysTag_Frm::TSysTag_Frm(shared::SetupContext& ctx, platform::ui::UiService& ui, QWidget* parent,
                         bool called_from_menu)
    : platform::ui::Form(parent, "TSysTag_Frm"), ctx_(ctx), ui_(ui) {
    if (called_from_menu) {
        setAttribute(Qt::WA_DeleteOnClose);
        // A window of the main window's menu closes for good (Close and the window's close alike).
        OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
    }
    SetCaption("SYSTEM Configuration");
    KeyPreview = true;
    auto* outer = new QVBoxLayout(this);
    Header = new platform::ui::Panel(this, "Panel1");
    Header->SetCaption("SYSTEM Configuration");
    Header->setToolTip(QStringLiteral("Point Of Sale"));
    outer->addWidget(Header);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        Label[i] = new QLabel(QString::fromUtf8(kLabels[i]), this);
        Label[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        Edit[i] = new platform::ui::Edit(this, "Edit" + std::to_string(i + 1));
        // This limit counts UTF-16 units, so accented text can take more than 70 bytes in UTF-8.
        // SaveRecord applies its own limit of 70 to the UTF-8 text.
        Edit[i]->setMaxLength(70);
        // Wide enough to read a store's folder whole (50 characters; longer ones scroll).
        Edit[i]->setMinimumWidth(QFontMetrics(Edit[i]->font()).horizontalAdvance(QString(50, QLatin1Char('x'))) + 12);
        // The loop index is captured by value, and EditDblClick counts boxes from 1, like the
        // object names Edit1 to Edit6.
        Edit[i]->OnDblClick = [this, i] { EditDblClick(i + 1); };
        grid->addWidget(Label[i], i, 0);
        grid->addWidget(Edit[i], i, 1);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Multi-user:"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 6, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    Button1 = new platform::ui::Button(this, "Button1", toggle_first_);
    CloseButton = new platform::ui::Button(this, "Button2", "Close");
    buttons->addWidget(Button1);
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    QObject::connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
    // With KeyPreview on, F3 arrives here even while a box has the focus. Zeroing the key marks it
    // as used, so the focused control does not handle it as well.
    OnKeyDown = [this](int& key, platform::ui::ShiftState) {
        if (key == platform::ui::vk::F3) {
            key = 0;
            Button1Click();
        }
    };

    // The record must exist before LoadControls, which reads through systag_ without a check.
    systag_ = std::make_unique<shared::TSysTag>(ctx_.current_dir(), shared::TermFile);
    LoadControls();

    // A language record with an empty title counts as none, and the built-in English texts stay.
    if (auto lang = OpenFormLanguage<TI_lang_systagTAGtype>(ctx_, "L_SYSTAG");
        lang && !lang->title().empty()) {
        SetCaption(lang->title());
        Header->SetCaption(lang->title());
        const std::string labels[6] = {lang->network_program_label(), lang->network_data_label(),
                                       lang->windows_program_label(), lang->local_program_label(),
                                       lang->local_data_label(),      lang->secondary_data_label()};
        for (int i = 0; i < 6; ++i)
            Label[i]->setText(QString::fromStdString(labels[i] + ":"));
        CheckBox1->setText(QString::fromStdString(lang->multi_user_caption() + ":"));
        CheckBox1->setFixedWidth(QFontMetrics(CheckBox1->font()).horizontalAdvance(CheckBox1->text()) + 25);
        // Both captions must be final before Button1 gets its text below, because Button1Click
        // compares the button's text with toggle_first_ to tell which press it is.
        toggle_first_ = lang->change();
        toggle_second_ = lang->save();
        CloseButton->setText(QString::fromStdString(lang->close()));
    }
    Button1->setText(QString::fromStdString(toggle_first_));
    SetLocked(true);
}

// Defined here, where shared::TSysTag is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TSysTag_Frm::~TSysTag_Frm() = default;

// The field names do not follow the labels: boxes 4 and 5, the local directories, are the
// alternate_ fields, and box 6, "Secondary Data Directory:", is standard_windows_directory.
// SaveRecord must keep the same pairing.
void TSysTag_Frm::LoadControls() {
    Edit[0]->SetText(systag_->readprogram_directory());
    Edit[1]->SetText(systag_->readdata_directory());
    Edit[2]->SetText(systag_->readwindows_program_directory());
    Edit[3]->SetText(systag_->readalternate_program_directory());
    Edit[4]->SetText(systag_->readalternate_data_directory());
    Edit[5]->SetText(systag_->readstandard_windows_directory());
    // Any stored value other than "Y" shows as unchecked, and the next save writes it as "N".
    CheckBox1->setChecked(systag_->readmulti_user() == "Y");
}

// The boxes become read-only rather than disabled, so their text can still be selected and
// scrolled. EditDblClick tests that same read-only state, so locking also stops the folder picker.
void TSysTag_Frm::SetLocked(bool locked) {
    locked_ = locked;
    for (int i = 0; i < 6; ++i) {
        Edit[i]->setReadOnly(locked);
        QPalette p = Edit[i]->palette();
        p.setColor(QPalette::Base, locked ? platform::ui::button_face_color() : platform::ui::window_color());
        Edit[i]->setPalette(p);
        QPalette lp = Label[i]->palette();
        lp.setColor(QPalette::WindowText, locked ? Qt::gray : Qt::black);
        Label[i]->setPalette(lp);
    }
    CheckBox1->setEnabled(!locked);
}

// The button's caption is the state. First press: "Update" turns to "Save" and the boxes unlock.
// Second press: the caption goes back, the boxes lock and SaveRecord runs; if it answers false,
// both steps are undone and the typed text is still in the boxes.
void TSysTag_Frm::Button1Click() {
    if (Button1->text().toStdString() == toggle_first_) {
        Button1->setText(QString::fromStdString(toggle_second_));
        SetLocked(false);
        return;
    }
    Button1->setText(QString::fromStdString(toggle_first_));
    SetLocked(true);
    if (!SaveRecord()) {
        // Not written: the edits stay open for another try.
        Button1->setText(QString::fromStdString(toggle_second_));
        SetLocked(false);
    }
}

bool TSysTag_Frm::SaveRecord() {
    // Trimming comes before the cut, so surrounding spaces do not use up the 70.
    auto box = [this](int i) {
        const std::string trimmed = platform::trim(Edit[i]->Text());
        return std::string(platform::utf8_prefix(trimmed, 70));
    };
    systag_->writeprogram_directory(std::string(box(0)));
    systag_->writedata_directory(std::string(box(1)));
    systag_->writewindows_program_directory(std::string(box(2)));
    systag_->writealternate_program_directory(std::string(box(3)));
    systag_->writealternate_data_directory(std::string(box(4)));
    systag_->writestandard_windows_directory(std::string(box(5)));
    // These two copies read back what was just written for boxes 1 and 2, so they must follow
    // those writes.
    systag_->writestandard_program_directory(systag_->readprogram_directory());
    systag_->writestandard_data_directory(systag_->readdata_directory());
    systag_->writemulti_user(CheckBox1->isChecked() ? "Y" : "N");
    // On failure the running program keeps its old directories, though systag_ already holds the
    // new values.
    if (!PostSettingsRecord(*systag_, ui_)) return false;
    ctx_.DataDir = systag_->readdata_directory();
    ctx_.winprog = systag_->readwindows_program_directory();
    ctx_.Dosprog = systag_->readprogram_directory();
    // The context's record is a separate object from systag_, so it is refreshed once the post has
    // succeeded.
    ctx_.get_systag().Refresh();
    return true;
}

void TSysTag_Frm::EditDblClick(int box) {
    // The range test comes first, so Edit is not indexed outside 0 to 5.
    if (box < 1 || box > 6 || Edit[box - 1]->isReadOnly()) return;
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Folder;
    request.initial_dir = without_trailing_backslash(Edit[box - 1]->Text());
    request.file_name = ".";
    const auto chosen = ui_.file_dialog(request);
    // A cancelled dialog leaves the box as it was.
    if (!chosen) return;
    std::string folder = *chosen;
    // The request's file name "." can come back at the end of the answer. For example,
    // "c:\pos\data\." loses the dot here and the backslash below, and is shown as "C:\POS\DATA".
    while (!folder.empty() && folder.back() == '.')
        folder.pop_back();
    Edit[box - 1]->SetText(platform::upper_text(without_trailing_backslash(folder)));
}

} // namespace bo
