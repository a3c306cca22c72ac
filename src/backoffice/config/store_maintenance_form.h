// TFrmStoreman "Stores List Maintenance" (menu code 52): the company's stores in STORES.DBF
// (STORE# the code, NAME, PHONE, ADDRESS00..03; in head-office mode also COMPCODE, the
// territory, POLL? and FILENAME) on the maintenance pattern. The store whose StoreTag.Dat
// lies in the data directory is added at opening when missing (its number, its comments as
// the name).
//
// "Poll ?:" shows the yes text for a stored value other than 0, else the no text; the yes
// text (without regard to case) stores 2, anything else 0. The territory list shows
// "%s - %s" (code, name) of TERRITRY.DBF.
//
// Head-office mode (HeadOffice 1 of the system set-up): every added store is noted in
// TERMHIST.DBF under "183,45" with "*", every deleted one with "~" (TUpdatesTablefields::
// PostUpdate, not forced). A history table that cannot be opened is left on disk as it is:
// its error is shown once and adds and deletes are refused with it. Outside head-office mode
// nothing is noted and the territory, poll and file name controls are hidden.
//
// A post is refused with "Code Invalid: Store #" for an empty number in a table that holds
// records and "Already Exists: Store #" for a new number already there ("%s: %s").
#pragma once

#include <memory>
#include <string>

#include "backoffice/config/config_env.h"

class QLabel;

namespace platform::ui {
class Button;
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
} // namespace platform::ui

namespace bo {

class TOrvantaTable;
class TUpdatesTablefields;

inline constexpr int kMenuCodeStoresList = 52;
inline constexpr const char* kStoreHistoryKind = "183,45";
inline constexpr const char* kStoreCodeName = "Store #";

class TFrmStoreman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmStoreman(const ConfigWindowEnv& env, QWidget* parent = nullptr);
    ~TFrmStoreman() override;

    QLabel* LabelStore;
    QLabel* LabelName;
    QLabel* LabelPhone;
    QWidget* GroupBoxAddress;
    QLabel* LabelPoll;
    platform::ui::DBEdit* DBEdit1; // STORE#
    platform::ui::DBEdit* DBEdit2; // NAME
    platform::ui::DBEdit* DBEdit3; // PHONE
    platform::ui::DBEdit* DBEdit4; // ADDRESS00 .. DBEdit7 ADDRESS03
    platform::ui::DBEdit* DBEdit5;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::DBEdit* DBEdit7;
    QLabel* LabelTerritory;
    platform::ui::DBLookupComboBox* DBLookupComboBox1; // COMPCODE
    QWidget* PanelPoll;                                // the poll and file name panel
    platform::ui::DBComboBox* DBComboBox1;             // POLL?
    QLabel* LabelFileName;
    platform::ui::DBEdit* DBEdit8; // FILENAME
    platform::ui::Button* SpeedButton1;
    platform::data::DataSource DataSourceTerritory;

    TOrvantaTable& Table1() { return *table_; }
    bool StoresChanged() const { return changed_; }
    // The open error of the history table in head-office mode (empty: opened).
    const std::string& HistoryError() const { return history_error_; }

    void FormClose(platform::ui::CloseAction& action);
    void Table1AfterInsert();
    void Table1BeforeDelete();

protected:
    // Alt+F2 does nothing in this window.
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    void CheckRecord() override;

private:
    void LoadLanguageTexts();
    // The store texts of the language file: the labels of number, name and phone (with the
    // fields' display labels and widths), territory, address group, poll and file name.
    void LoadFieldLabels();
    void open_history();
    void add_own_store(int number, const std::string& comments);
    void post_history(const std::string& number, const char* flag);

    ConfigWindowEnv config_;
    std::unique_ptr<TOrvantaTable> table_;
    std::unique_ptr<TOrvantaTable> check_table_;
    std::unique_ptr<TOrvantaTable> territory_table_;
    std::unique_ptr<TOrvantaTable> hist_table_;
    std::unique_ptr<TUpdatesTablefields> hist_fields_;
    bool head_office_ = false;
    bool changed_ = false;
    std::string history_error_;
    std::string last_folder_; // of the file name dialog
};

} // namespace bo
