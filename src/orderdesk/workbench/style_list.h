// The style list picker ("Style List"): a modal list over STYLE.DBF, sorted by one of the
// table's indexes, with an incremental search box, an optional vendor limit and multiple
// selection. The order screen's code search creates it once and keeps it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSource;
class Field;
class Table;
} // namespace platform::data
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}
namespace bo {
class TCommObj2;
class TStyle_Tablefields;
} // namespace bo

namespace orderdesk {

// The settings file the picker shares with the product list, and its section.
inline constexpr const char* kStyleListSettingsFile = "I_PLUMN.INI";
inline constexpr const char* kStyleListSettingsSection = "i_PLUMN";


struct StyleListEnv {
    shared::SetupContext& setup;
    platform::Clock& clock;
    platform::ui::UiService& ui;
    bo::TCommObj2* scanner = nullptr; // the edit hook, or none
};

class TFormStyleList : public platform::ui::Form {
    Q_OBJECT
public:
    TFormStyleList(StyleListEnv env, QWidget* parent = nullptr);
    ~TFormStyleList() override;

    // The chosen code ("" when cancelled): the vendor's styles (every style for "").
    std::string PickByVendor(const std::string& vendor);
    // As PickByVendor, on the index of that name with the search text in the box.
    std::string PickWithSearch(const std::string& search, const std::string& vendor, const std::string& index);
    // The codes selected with "Ok" (empty when none were selected).
    const std::vector<std::string>& ChosenCodes() const { return chosen_; }

    QLabel* LabelTitle = nullptr;
    QLabel* Label1 = nullptr; // "Active Search"
    QLabel* Label2 = nullptr; // "Active index"
    platform::ui::Button* btnOk = nullptr;
    platform::ui::Button* btnCancel = nullptr;
    platform::ui::Edit* Edit2 = nullptr;
    platform::ui::ComboBox* ComboBox2 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::data::Table* TableStyle = nullptr;

    // The handlers.
    void OpenList();
    void BuildColumns();
    void ComboBox2Change(bool by_user);
    void Edit2Change();
    void btnOkClick();
    void btnCancelClick();
    void FormClose();
    // The index field's display name shown by an index list entry.
    std::string IndexEntryText(int index) const;
    platform::data::Field* ActiveIndexField() const;

protected:
    bool event(QEvent* e) override;

private:
    void rebuild_index_list();
    void apply_language();
    void select_entry(const std::string& index_name);
    void show_index_column();
    void set_filter(const std::string& vendor);
    void clear_filter();
    void refresh_search();
    std::string run_pick();

    StyleListEnv env_;
    std::unique_ptr<platform::data::Table> table_;
    std::unique_ptr<platform::data::DataSource> source_;
    std::unique_ptr<bo::TStyle_Tablefields> fields_;
    std::vector<std::string> chosen_;
    bool ok_ = false, guard_ = false, searching_ = false;
    std::string vendor_filter_;
    std::string remembered_index_;
    std::vector<platform::ui::DBGrid::Column> base_columns_;
};

} // namespace orderdesk
