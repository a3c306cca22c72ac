// The purchase-order program's main window: the opening and viewing pages over the headless
// workbench, the menus and the command buttons. Commands that later work brings are named
// hooks answering "not available" until then.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "orderdesk/workbench/order_workbench.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class Edit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace orderdesk {

class TPO_OptionDlg;

// What the start's sign-in answered.
struct SignInAnswer {
    enum class Kind { SignedIn, Cancelled, Refused };
    Kind kind = Kind::SignedIn;
    int user = 0;
};

// What the window works with; the program entry fills it with its real parts.
struct OrderDeskServices {
    shared::SetupContext& setup;
    platform::ui::UiService& ui;
    platform::Clock& clock;
    std::string current_directory{};
    std::function<void(shared::SetupContext&, platform::ui::UiService&)> setup_check{};
    std::function<SignInAnswer(shared::SetupContext&)> companion_sign_in{};
    platform::report::TPrinter* printer = nullptr;
};

class TForm1 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TForm1(OrderDeskServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- the design's handlers ---
    void FormCreate();
    void FormClose(platform::ui::CloseAction& action);
    void FormCloseQuery(bool& can_close);
    void FormDestroy();
    void Options1Click();
    // Later commands: each answers "not available" until built.
    void New1Click();
    void Open1Click();
    void ImportTextFile1Click();
    void SendToStoreClick();
    void CreateMultiStorePOClick();

    // Fills the options dialog from the settings and, confirmed, stores it (false: an error
    // was shown and nothing stored).
    void FillOptions(TPO_OptionDlg& dialog);
    bool SaveDefaults(TPO_OptionDlg& dialog);

    OrderWorkbench* Workbench() { return workbench_.get(); }
    bool EndRequested() const { return end_requested_; }
    int SignedInUser() const { return user_; }

    QTabWidget* PageControl3 = nullptr;
    QWidget* Opening = nullptr;
    QWidget* Viewing = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* Options1 = nullptr;
    QAction* ImportTextFile1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QPushButton* btnOptions = nullptr;
    QPushButton* btnSendToStore = nullptr;
    QGroupBox* grpCreateMultiStorePO = nullptr;
    QPushButton* btnCreateMultiStorePO = nullptr;
    QPlainTextEdit* mmoLegend = nullptr;
    platform::ui::Edit* TermsLine2 = nullptr;
    QCheckBox* NoPrintCost = nullptr;
    // PORDERS.DBF, opened with the guarded open; closed when busy.
    std::unique_ptr<platform::data::Table> TablePORDERS;

private:
    void build_controls();
    void OpenOrderTable();
    void not_available(const char* command);
    void end_program();

    OrderDeskServices services_;
    std::unique_ptr<OrderWorkbench> workbench_;
    int user_ = 0;
    bool end_requested_ = false;
    std::string shown_po_number_;
};

} // namespace orderdesk
