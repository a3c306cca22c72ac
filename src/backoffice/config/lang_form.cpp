// The language editor.
#include "backoffice/config/lang_form.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "backoffice/config/lang_ini_file.h"
#include "backoffice/config/lang_root_data.h"
#include "backoffice/config/save_failure.h"
#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "backoffice/language/language_code.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/settings_record.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"

namespace bo {

namespace {

// One flag for the whole program, reached through SetCalledFromMenu and CalledFromMenu. A window
// does not read it: it goes by the called_from_menu argument of its own constructor.
bool called_from_menu_flag = false;

// Codes taken from the language list are cut to this length before they become lang_code_, both at
// creation and on a change, so the two can be compared directly.
constexpr std::size_t kCodeCharacters = 8;
// Stands in the text column for entries without a slot. StringGrid1SetEditText refuses those rows,
// so the dashes are never stored as text.
constexpr const char* kDashes = "------------------------------";

// A language of the list: the description it shows.
class LanguageDescription : public platform::ui::ItemObject {
public:
    explicit LanguageDescription(std::string text) : text_(std::move(text)) {}
    std::string shown_text() const override { return text_; }

private:
    std::string text_;
};

// Sets a flag for a scope and puts its old value back.
class FlagScope {
public:
    // The old value is put back rather than false, so scopes can nest: a FillGrid that runs while
    // filling_ is already true leaves it true. Copying is barred because each copy would restore
    // the flag again.
    FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

platform::ui::Panel* header_panel(QWidget* parent, const std::string& name, const std::string& caption) {
    auto* panel = new platform::ui::Panel(parent, name);
    panel->SetCaption(caption);
    panel->SetBevel(platform::ui::Panel::Bevel::Raised);
    return panel;
}

} // namespace

void TLang_frm::SetCalledFromMenu(bool value) {
    called_from_menu_flag = value;
}
bool TLang_frm::CalledFromMenu() {
    return called_from_menu_flag;
}

TLang_frm::TLang_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, QWidget* parent,
                     bool called_from_menu)
    : platform::ui::Form(parent, "TLang_frm"), ctx_(ctx), ui_(ui), called_from_menu_(called_from_menu) {
    SetCaption("Language Maintenance");
    KeyPreview = true;
    // A maximised child of the main window.
    OnShow = [this] {
        if (QMdiSubWindow* sub = MdiWindow(); sub && !sub->isMaximized()) sub->showMaximized();
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    TitlePanel = new platform::ui::Panel(this, "TitlePanel");
    QFont title_font = TitlePanel->font();
    title_font.setBold(true);
    title_font.setPointSize(12);
    TitlePanel->setFont(title_font);
    outer->addWidget(TitlePanel);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body, 1);

    LeftPanel = new QWidget(this);
    LeftPanel->setObjectName(QStringLiteral("TreePanel"));
    LeftPanel->setFixedWidth(175);
    auto* left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    ModulesPanel = header_panel(LeftPanel, "ModulesPanel", "Modules");
    left->addWidget(ModulesPanel);
    auto* language_row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("&Language:"), LeftPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new platform::ui::ComboBox(LeftPanel, "ComboBox1");
    ComboBox1->setFixedWidth(90);
    Label1->setBuddy(ComboBox1);
    language_row->addWidget(Label1);
    language_row->addWidget(ComboBox1);
    left->addLayout(language_row);
    TreeView = new QTreeWidget(LeftPanel);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(TreeView, 1);
    body->addWidget(LeftPanel);

    Splitter = new QFrame(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setFixedWidth(2);
    Splitter->setCursor(Qt::SplitHCursor);
    body->addWidget(Splitter);

    auto* right_panel = new QWidget(this);
    auto* right = new QVBoxLayout(right_panel);
    right->setContentsMargins(0, 0, 0, 0);
    TextPanel = header_panel(right_panel, "TextPanel", "Language Text");
    right->addWidget(TextPanel);
    Notebook = new QStackedWidget(right_panel);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Page 1"));
    Notebook->addWidget(page);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    ModuleCaption = new platform::ui::Panel(page, "ModuleCaption");
    Button1 = new platform::ui::Button(page, "Button1", "Fill Blanks");
    CancelBtn = new platform::ui::Button(page, "CancelBtn", "&Close");
    top->addWidget(ModuleCaption, 1);
    top->addWidget(Button1);
    top->addWidget(CancelBtn);
    page_layout->addLayout(top);
    StringGrid1 = new platform::ui::StringGrid(page, "StringGrid1");
    StringGrid1->SetSize(2, 1);
    // Column 0 holds the labels and is fixed; the texts are edited in column 1, the one column
    // StringGrid1SetEditText accepts.
    StringGrid1->SetFixed(1, 0);
    StringGrid1->SetEditing(true);
    StringGrid1->setColumnWidth(0, 154);
    StringGrid1->setColumnWidth(1, 455);
    StringGrid1->setShowGrid(true);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setFont(QFont(QStringLiteral("Courier New"), 8));
    page_layout->addWidget(StringGrid1, 1);
    BottomPanel = new platform::ui::Panel(page, "BottomPanel");
    page_layout->addWidget(BottomPanel);
    right->addWidget(Notebook, 1);
    body->addWidget(right_panel, 1);

    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // cellChanged fires for cells written by code as well as for typing, so code that fills the
    // grid has to set filling_ first. Note the swapped order: Qt gives row then column, the
    // handler takes column then row.
    QObject::connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int col) {
        StringGrid1SetEditText(col, row, StringGrid1->Cells(col, row));
    });
    QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int) { ComboBox1Change(); });
    // Alt+L keeps working even when FormCreate replaces the label's text, and with it the &
    // mnemonic, by a caption from the language file.
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) {
        if (key == 'L' && (shift & platform::ui::shift::Alt)) {
            key = 0;
            ComboBox1->setFocus();
        }
    };
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };

    // Runs last, since it fills and recaptions the widgets made above and the signals it raises
    // reach handlers that are already connected.
    FormCreate();
}

TLang_frm::~TLang_frm() {
    // Needs current_ to detach the shown module from the file, so it comes before current_ is
    // cleared and before root_ frees the modules.
    DropOpenFile();
    current_ = nullptr;
    // The modules go before the tree view, which must not show another one meanwhile.
    TreeView->blockSignals(true);
    root_.reset();
}

// Walks the top level of the tree; a node whose data is not a TLangRootData fails the cast and is
// left out.
std::vector<TLangRootData*> TLang_frm::Modules() const {
    std::vector<TLangRootData*> out;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
        if (auto* module = dynamic_cast<TLangRootData*>(TTreeNodeData::DataOf(TreeView->topLevelItem(i))))
            out.push_back(module);
    return out;
}

void TLang_frm::FormCreate() {
    // Set for the whole set-up: adding the first language already changes the list's index, and
    // ComboBox1Change must not treat that as a choice by the user.
    filling_ = true;
    split_ = std::make_unique<TSplitControl>(this);
    root_ = std::make_unique<TTreeNodeData>("Root", Notebook);
    root_->TreeView = TreeView;
    wiring_ = new SettingsFrameWiring(this, TreeView, nullptr, Splitter, LeftPanel, split_.get());
    // Rows are one and a half times the font height, in whole pixels: a height of 15 gives 22.
    StringGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(StringGrid1->font()).height() * 3 / 2);

    if (!called_from_menu_) shared::TestSetup(ctx_, ui_);
    TitlePanel->SetCaption(Caption());
    lang_code_ = terminal_language_code(ctx_.current_dir());
    BottomPanel->SetCaption("");
    ModuleCaption->SetCaption("");

    shared::TmyIniFile langtag(shared::TTess_Conf_readwrite::AddBackSlash(ctx_.DataDir) +
                               shared::LangINIFileName);
    // Captions in the language of the file, in the order window, modules, text, language label,
    // fill button. An empty one leaves the built-in English caption in place.
    const std::string labels[5] = {
        langtag.ReadString("labels", "1", ""), langtag.ReadString("labels", "2", ""),
        langtag.ReadString("labels", "3", ""), langtag.ReadString("labels", "4", ""),
        langtag.ReadString("labels", "5", "")};
    if (!labels[0].empty()) {
        SetCaption(labels[0]);
        TitlePanel->SetCaption(labels[0]);
    }
    if (!labels[1].empty()) ModulesPanel->SetCaption(labels[1]);
    if (!labels[2].empty()) TextPanel->SetCaption(labels[2]);
    if (!labels[3].empty()) Label1->setText(QString::fromStdString(labels[3]));
    if (!labels[4].empty()) Button1->setText(QString::fromStdString(labels[4]));

    const long languages = platform::whole_number_or_zero(langtag.ReadString("languages", "count", "0"));
    // Numbers without a value are skipped, so gaps in the list are harmless; the items' indexes
    // then no longer match the numbers in the file.
    for (long i = 1; i <= languages; ++i) {
        const std::string value = langtag.ReadString("languages", std::to_string(i), "");
        if (value.empty()) continue;
        // Field 1 is the code and becomes the item's text in upper case; field 0 is the
        // description. Fields "English" and "eng" give the item ENG described as English.
        ComboBox1->AddItem(platform::upper_text(shared::GetField(1, value)),
                           std::make_unique<LanguageDescription>(shared::GetField(0, value)));
    }
    // Guarantees at least one item, which the fallback to index 0 below depends on.
    if (ComboBox1->ItemCount() == 0)
        ComboBox1->AddItem("ENG", std::make_unique<LanguageDescription>("English"));
    // A terminal code that is not listed falls back to the first language, and lang_code_ follows
    // the list from here on: with ENG and FRE listed, the code DUT becomes ENG.
    const int chosen = ComboBox1->IndexOf(lang_code_);
    ComboBox1->SetItemIndex(chosen >= 0 ? chosen : 0);
    lang_code_ = CutText(ComboBox1->Items(ComboBox1->ItemIndex()), kCodeCharacters);

    const long count = langtag.ReadInteger("modules", "count", 0);
    if (count <= 0) {
        ui_.message_dlg("Error Reading Language INI File", platform::ui::DialogType::Error,
                        platform::ui::Buttons{platform::ui::ModalResult::Cancel});
        // The creator closes the window: it is never shown.
        unchanged_ = true;
        // No module exists at this point and filling_ stays true, so the change handlers remain
        // idle until the window is closed.
        create_failed_ = true;
        return;
    }
    std::vector<std::string> names;
    for (long i = 1; i <= count; ++i)
        if (std::string name = langtag.ReadString("modules", std::to_string(i), ""); !name.empty())
            names.push_back(std::move(name));
    for (const std::string& name : names)
        root_->AddChild(new TLangRootData(*this, langtag, name, Notebook));
    if (TreeView->topLevelItemCount() > 1) TreeView->setCurrentItem(TreeView->topLevelItem(0));
    filling_ = false;
}

void TLang_frm::DropOpenFile() {
    // The module's entries were attached to this file, so they are detached before it is freed.
    // current_ itself is left set; callers that go on to open another file clear it.
    if (current_) current_->Detach();
    open_file_.reset();
}

// Opens the module's file for lang_code_ and attaches the entries to it. It does not touch
// current_: the caller sets that after a true result. A platform::Error is shown here and becomes
// false.
bool TLang_frm::OpenModuleFile(TLangRootData& module) {
    namespace fs = platform::fs;
    const std::string name = module.FileName(lang_code_);
    try {
        // A report takes the short way: its default is copied first, and there is no record buffer
        // to grow and no filling with English texts.
        if (module.IsReport()) {
            module.CopyDefaultReport(lang_code_);
            open_file_ = std::make_unique<TTess_Ini_readwrite>(ctx_.DataDir, true, name);
            module.Attach(*open_file_);
            unchanged_ = true;
            return true;
        }
        // Looked up before the file object is made, so that a file created by the opening would
        // still count as new.
        const bool existed = fs::file_exists(shared::TTess_Conf_readwrite::AddBackSlash(ctx_.DataDir) + name);
        open_file_ = std::make_unique<TTess_Ini_readwrite>(ctx_.DataDir, false, name);
        // A file shorter than the module's record is enlarged, a longer one is left alone: 400
        // bytes against a record of 600 grows to 600. The size is settled before Attach ties the
        // entries to the file.
        if (open_file_->size() < module.RecordLength())
            open_file_->AllocBuf(static_cast<std::int32_t>(module.RecordLength()));
        module.Attach(*open_file_);
        unchanged_ = true;
        if (!existed) {
            // A language's first file starts from the English texts and is written at once.
            for (TTempListObj* entry : module.EntryPointers())
                if (entry->HasSlot()) entry->SetText(entry->Label);
            bool changed = false;
            // The outcome is read from changed, not from the return value: the module opens either
            // way, and it counts as unsaved if changed is still true.
            PostSettingsRecord(*open_file_, ui_, changed);
            unchanged_ = !changed;
        }
        return true;
    } catch (const platform::Error& e) {
        open_file_.reset();
        ui_.error("Error", e.what());
        return false;
    }
}

// True means the caller may go on: nothing was changed, the user declined and the changes are
// given up, or they were saved. False is left for a save that failed, and callers must then keep
// the module open.
bool TLang_frm::AskAndSave() {
    if (unchanged_ || !current_) return true;
    if (ui_.message_dlg("Save Changes", platform::ui::DialogType::Confirmation,
                        platform::ui::buttons::OKCancel) != platform::ui::ModalResult::OK)
        return true;
    return SaveTerminal();
}

bool TLang_frm::SaveTerminal() {
    if (!current_ || !open_file_) return true;
    // A false from BeforeSave does not stop the write below; it keeps the result false, so
    // unchanged_ stays false and the user is asked again later.
    bool saved = current_->BeforeSave();
    if (current_->IsReport()) {
        try {
            open_file_->WriteEntries(current_->EntryPointers());
        } catch (const platform::Error&) {
            ui_.error("Error", SaveFailedText(open_file_->Path()));
            saved = false;
        }
    } else {
        bool changed = false;
        if (!PostSettingsRecord(*open_file_, ui_, changed)) saved = false;
    }
    unchanged_ = saved;
    return saved;
}

void TLang_frm::ReselectCurrent() {
    // If this selection leads back into ShowModule, the module is the current one already, so the
    // grid is merely refilled and no second question is asked.
    if (current_ && current_->Node && TreeView->currentItem() != current_->Node)
        TreeView->setCurrentItem(current_->Node);
}

void TLang_frm::ShowModule(TLangRootData& module) {
    // Choosing the open module again skips the question and the file, and refills the grid from
    // its entries, unsaved texts included.
    if (current_ != &module) {
        if (current_) {
            // A save that failed keeps the module and its changes.
            if (!AskAndSave()) return ReselectCurrent();
            DropOpenFile();
            current_ = nullptr;
        }
        // When the new file cannot be opened, current_ is null by now, so edits, Fill Blanks and
        // saving do nothing until a module opens.
        if (!OpenModuleFile(module)) return;
        current_ = &module;
    }
    FillGrid(module);
}

void TLang_frm::FillGrid(TLangRootData& module) {
    FlagScope filling(filling_, true);
    if (module.IsReport()) {
        // snprintf cuts an overlong caption at 511 bytes. Caption Receipt, file base RECEIPT and
        // code ENG give "Receipt   [receipt.eng]".
        char text[512];
        std::snprintf(text, sizeof text, "%s   [%s.%s]", module.GetCaption().c_str(),
                      platform::lower_text(module.FileBase()).c_str(),
                      platform::lower_text(lang_code_).c_str());
        ModuleCaption->SetCaption(text);
    } else {
        ModuleCaption->SetCaption(module.GetCaption());
    }
    const auto& entries = module.Entries();
    // The grid keeps one row even for a module without entries; the two calls below blank it, so
    // texts of the previous module do not linger there.
    StringGrid1->SetSize(2, std::max<int>(1, static_cast<int>(entries.size())));
    StringGrid1->SetCells(0, 0, "");
    StringGrid1->SetCells(1, 0, "");
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const TTempListObj& entry = *entries[static_cast<std::size_t>(row)];
        StringGrid1->SetCells(0, row, entry.Label);
        StringGrid1->SetCells(1, row, entry.HasSlot() ? entry.Text() : kDashes);
    }
    // Still inside the filling scope, so cell signals delivered by this pump are not taken for
    // edits.
    ui_.pump_events(0);
}

void TLang_frm::StringGrid1SetEditText(int col, int row, const std::string& value) {
    if (filling_ || !current_) return;
    const auto& entries = current_->Entries();
    if (row < 0 || row >= static_cast<int>(entries.size())) return;
    TTempListObj& entry = *entries[static_cast<std::size_t>(row)];
    // The label must match too, so a signal for a row that does not yet show this entry cannot
    // overwrite its text.
    if (StringGrid1->Cells(0, row) != entry.Label || col != 1 || !entry.HasSlot()) return;
    std::string text = value;
    // Width counts one place more than the text may use: with a Width of 21, a text of 25
    // characters is cut to 20. A Width of 0 or less sets no limit here.
    if (entry.Width > 0 && platform::utf8_length(text) > static_cast<std::size_t>(entry.Width - 1)) {
        text = CutText(text, static_cast<std::size_t>(entry.Width - 1));
        // Writing the cut text back raises cellChanged again; without the flag this handler would
        // be entered a second time from within itself.
        FlagScope filling(filling_, true);
        StringGrid1->SetCells(1, row, text);
    }
    const std::string previous = entry.Text();
    entry.SetText(text);
    // Compares what the entry holds before and after, so retyping the same text does not lead to a
    // save question. Entries without a Width never mark the module as changed.
    if (entry.Text() != previous && entry.Width > 0) unchanged_ = false;
}

void TLang_frm::Button1Click() {
    if (!current_) return;
    FlagScope filling(filling_, true);
    const auto& entries = current_->Entries();
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        TTempListObj& entry = *entries[static_cast<std::size_t>(row)];
        // Blank is judged by the cell, not the entry; a cell with even one space counts as filled
        // and is kept.
        if (!entry.HasSlot() || !StringGrid1->Cells(1, row).empty()) continue;
        // The label becomes the text, cut to Width - 1. The max matters for a Width of 0: -1
        // turned into std::size_t would be a huge length and nothing would be cut, whereas 0 gives
        // an empty text.
        const std::string text =
            CutText(entry.Label, static_cast<std::size_t>(std::max(0L, entry.Width - 1)));
        StringGrid1->SetCells(1, row, text);
        entry.SetText(text);
        unchanged_ = false;
    }
}

void TLang_frm::ComboBox1Change() {
    if (filling_) return;
    const int index = ComboBox1->ItemIndex();
    if (index < 0) return;
    const std::string code = CutText(ComboBox1->Items(index), kCodeCharacters);
    if (code == lang_code_) return;
    // Asked while lang_code_ and the open file still belong to the old language, so the changes
    // are saved there and not under the new code.
    if (current_ && !AskAndSave()) {
        // Not saved: the language stays, with the changes.
        FlagScope filling(filling_, true);
        ComboBox1->SetItemIndex(ComboBox1->IndexOf(lang_code_));
        return;
    }
    lang_code_ = code;
    // The pointer is kept aside because current_ has to be cleared: ShowModule would otherwise
    // take the module as already open and refill the grid from the old language's file.
    if (TLangRootData* module = current_) {
        DropOpenFile();
        current_ = nullptr;
        ShowModule(*module);
    }
}

void TLang_frm::FormClose(platform::ui::CloseAction& action) {
    if (!unchanged_ && current_) {
        char text[512];
        std::snprintf(text, sizeof text, "Save Language :%s", current_->GetCaption().c_str());
        // SaveTerminal runs only after OK. Cancel gives up the changes and lets the window close;
        // a failed save is the one case that holds it open.
        if (ui_.message_dlg(text, platform::ui::DialogType::Confirmation, platform::ui::buttons::OKCancel) ==
                platform::ui::ModalResult::OK &&
            !SaveTerminal()) {
            action = platform::ui::CloseAction::None; // not written: the window stays with its changes
            return;
        }
    }
    // Opened from the menu, the window is freed on closing; otherwise it is just hidden and
    // remains with whoever created it.
    action = called_from_menu_ ? platform::ui::CloseAction::Free : platform::ui::CloseAction::Hide;
}

} // namespace bo
