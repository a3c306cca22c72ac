// The electronic journal viewer (TJrnl_frm): the journal files of a source directory listed
// as a flat tree, the selected file classified and shown one line per grid row in the
// colours of its classes, Prev/Next between summaries, transactions and exception lines, a
// find box with a history of ten, print and copy of the selected rows, and the register's
// signature images drawn into their rows. Journal files are only read.
//
// Journal.INI in the current directory, section [Jrnl_frm]: Directory (the source folder,
// without a trailing backslash; empty: the store's first terminal directory) and SortType
// (0 "Store - Date", else "Date - Store"); written only on closing while the options panel
// is shown, used the next time the viewer opens.
//
// Fonts: "Courier New" when installed, else the system's fixed-pitch font; the grid's column
// is 130 times the width of "_" in that font.
#pragma once

#include <QFont>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/tree_node.h"
#include "backoffice/daily/journal_model.h"
#include "backoffice/daily/signature_capture.h"
#include "platform/ui/form.h"

class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTextDocument;

namespace platform::ui {
class Button;
class ComboBox;
class DrawGrid;
class Edit;
class Panel;
class RadioGroup;
} // namespace platform::ui
namespace shared {
class TXMLLanguage;
struct SetupContext;
} // namespace shared

namespace bo {

class TSplitControl;
struct ReportingContext;

inline constexpr int kJournalMenuCode = 40;
inline constexpr int kJournalLogMenuCode = 61;
inline constexpr const char* kJournalIniFile = "Journal.INI";
inline constexpr const char* kJournalIniSection = "Jrnl_frm";
inline constexpr const char* kJournalDefaultCaption = "ELECTRONIC JOURNAL MAINTENANCE";
inline constexpr const char* kJournalXmlSection = "Electronic Journal";
inline constexpr int kJournalFindHistory = 10;

class TJrnl_frm;

namespace jrnl {

// The journal's file node: one listed file, shown when its node becomes current.
class TLangRootData : public TTreeNodeData {
public:
    TLangRootData(TJrnl_frm& form, QWidget* page_control, const journal::JournalFile& file,
                  std::string caption);
    ~TLangRootData() override = default;
    void ShowPage() override;
    void HidePage() override {}
    void NodeExpanding() override {}

    std::string FullPath;
    std::int64_t FileSize = 0;
    int StoreNumber = 0;

private:
    TJrnl_frm& form_;
};

} // namespace jrnl

class TJrnl_frm : public platform::ui::Form {
    Q_OBJECT
public:
    // Without `called_from_menu` the set-up loader runs first. `reporting` gives the program's
    // current printer (null: the system's default printer). All outlive the window.
    TJrnl_frm(shared::SetupContext& setup, platform::ui::UiService& ui, ReportingContext* reporting,
              bool called_from_menu, QWidget* parent = nullptr);
    ~TJrnl_frm() override;

    // The mask the listing uses ("J*.*"; the menu's code 61 sets "L*.*" before showing).
    std::string FileMask = journal::kJournalMask;

    // Options panel.
    platform::ui::Panel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    platform::ui::RadioGroup* RadioGroup1 = nullptr;
    platform::ui::Button* Button1 = nullptr;
    // File list and view.
    platform::ui::Panel* TitlePanel = nullptr;
    platform::ui::Panel* Panel2 = nullptr;
    platform::ui::Panel* Panel3 = nullptr;
    QTreeWidget* TreeView = nullptr;
    platform::ui::Panel* Splitter = nullptr;
    platform::ui::Panel* Panel4 = nullptr;
    platform::ui::Panel* Panel5 = nullptr;
    platform::ui::Panel* Panel6 = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* PrintButton = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Summary Info"
    QGroupBox* GroupBox2 = nullptr; // "Transactions"
    QGroupBox* GroupBox3 = nullptr; // "Exceptions"
    QGroupBox* GroupBox4 = nullptr; // "Find Text"
    platform::ui::Button* BitBtn1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr;
    platform::ui::Button* BitBtn3 = nullptr;
    platform::ui::Button* BitBtn4 = nullptr;
    platform::ui::Button* BitBtn5 = nullptr;
    platform::ui::Button* BitBtn6 = nullptr;
    platform::ui::ComboBox* ComboBox1 = nullptr;
    platform::ui::Button* BitBtn8 = nullptr;
    platform::ui::DrawGrid* DrawGrid1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QTimer* Activation_timer = nullptr;

    // The shown journal.
    const journal::JournalView& View() const { return view_; }
    const TSignatureImage& Signatures() const { return *signatures_; }
    const std::string& FirstTerminalDirectory() const { return first_terminal_dir_; }
    const std::string& LanguageCode() const { return language_code_; }
    const std::string& InvoiceText() const { return invoice_text_; }
    // The shown file's store number (the Tag of Panel6).
    int ShownStore() const;
    int CurrentRow() const;
    // The style font of a line class (plain: the grid's font).
    QFont StyleFont(journal::LineClass cls) const;

    // The one-shot listing.
    void Activation_timerTimer();
    // Reads and shows a file (the node's ShowPage).
    void ShowFile(const jrnl::TLangRootData& node);
    void LoadJournalFile(const std::string& path, std::int64_t size);

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn8Click();
    void FilePrint();
    void EditCopy();
    void ToolButton5Click();
    void Button1Click();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void FormClose(platform::ui::CloseAction& action);
    // The text output of print and copy: "Store: %d", an empty line and the rows.
    std::vector<std::string> SelectedOutputLines() const;

private:
    void build_controls();
    void FormCreate(bool called_from_menu);
    void apply_language();
    void next_bookmark(const std::vector<int>& list);
    void previous_bookmark(const std::vector<int>& list);
    void position_next(int row);
    void position_previous(int row);
    int visible_rows() const;
    void move_to(int row);
    int clamp_row(int row) const;
    std::unique_ptr<QTextDocument> output_document() const;
    void draw_cell(QPainter& painter, int row, const QRect& rect, bool selected);

    shared::SetupContext& setup_;
    platform::ui::UiService& ui_;
    ReportingContext* reporting_;
    std::unique_ptr<shared::TXMLLanguage> language_;
    std::unique_ptr<TSplitControl> split_;
    std::unique_ptr<TTreeNodeData> root_;
    std::unique_ptr<TSignatureImage> signatures_;
    journal::JournalView view_;
    std::string first_terminal_dir_;
    std::string language_code_ = "ENG";
    std::string invoice_text_ = "INVOICE";
    QFont grid_font_;
    int load_serial_ = 0;
    bool listed_ = false;
};

} // namespace bo
