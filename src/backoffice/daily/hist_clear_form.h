// The sales history clearing window (TFrm_HistClear): the opening page with one group per
// clearing step (its "Disable" box and, for the dated steps, From and To dates) and the store
// choice of head-office mode; the progress page while the chosen steps run through the
// clearing engine; the finishing page. While a run is going the window refuses to close
// (Cancel on the progress page ends the running step; the window closes from the finishing
// page).
#pragma once

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/daily/history_clearing.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QStackedWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class ComboBox;
class MaskEdit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

// The window's caption until the language record gives another.
inline constexpr const char* kHistClearCaption = "Sales History Clearing";
inline constexpr const char* kHistOpeningPage = "Opening Page";
inline constexpr const char* kHistProcessing1Page = "Processing1 Page";
inline constexpr const char* kHistProcessing2Page = "Processing2 Page";
inline constexpr const char* kHistNewPage = "New Page";
inline constexpr const char* kHistFinishingPage = "Finishing Page";
inline constexpr const char* kHistDateMask = "!99/99/0000;1;_";

// One step's controls and texts.
struct TBoxInfo {
    QGroupBox* Group = nullptr;
    QCheckBox* CheckBox = nullptr;              // "Disable": the step runs only when unchecked
    platform::ui::MaskEdit* FromEdit = nullptr; // none for the two inactive steps
    platform::ui::MaskEdit* ToEdit = nullptr;
    std::string Title;
    std::string CountCaption;
    std::string ClearedCaption;
};

class TFrm_HistClear : public platform::ui::Form, private HistClearProgress {
    Q_OBJECT
public:
    // Without `called_from_menu` the set-up loader runs first. The set-up, clock and UI outlive
    // the window.
    TFrm_HistClear(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                   bool called_from_menu, QWidget* parent = nullptr);
    ~TFrm_HistClear() override;

    QStackedWidget* Notebook1 = nullptr;
    std::string ActivePage() const;
    void ShowPage(const std::string& name);

    // "Opening Page".
    QLabel* Label1 = nullptr;                    // "Stores:"
    platform::ui::ComboBox* ComboBox1 = nullptr; // the store box
    platform::ui::Button* Button1 = nullptr;     // Ok
    platform::ui::Button* Button2 = nullptr;     // Cancel
    // "Processing2 Page".
    QGroupBox* GroupBoxProgress = nullptr;
    QLabel* LabelCount = nullptr;
    QLabel* LabelCleared = nullptr;
    QLabel* LabelCountValue = nullptr;
    QLabel* LabelClearedValue = nullptr;
    platform::ui::Button* Button4 = nullptr; // Cancel
    // "Finishing Page".
    QLabel* LabelFinish = nullptr;
    platform::ui::Button* Button3 = nullptr; // Close

    // The steps in order, keyed by their check box's name.
    const std::vector<std::unique_ptr<TBoxInfo>>& BoxList() const { return box_list_; }
    TBoxInfo* FindBox(const std::string& check_box_name) const;
    TBoxInfo& Box(int step) const { return *box_list_.at(static_cast<std::size_t>(step)); }

    THistClearEngine& Engine() { return *engine_; }
    const std::string& TerminalDirectory() const { return engine_->TerminalDirectory; }
    // The date of an edit's text in the set-up's short date format; 01/01/1980 when it does
    // not convert.
    platform::TDateTime ReadDate(const platform::ui::MaskEdit* edit) const;

    void CheckBox1Click(QCheckBox* sender);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    void FormCreate();
    void FormClose(platform::ui::CloseAction& action);
    void build_controls();
    void load_texts();
    void fill_store_box();

    void ShowProgressPage(int step) override;
    void ShowCounts(const std::string& total, const std::string& cleared) override;
    void ShowCleared(const std::string& cleared) override;

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::unique_ptr<THistClearEngine> engine_;
    std::vector<std::unique_ptr<TBoxInfo>> box_list_;
};

} // namespace bo
