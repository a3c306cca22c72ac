// TFrm_KeyData "Key Data Jobs" (menu code 42, one open): the job table KeyData.DBF (tag JOB#)
// the registers read, and for each job its prompt table, named by CUSTOM_JOB in the data
// directory (layout: the same name with ".def", first copied from CUSTOM.def).
//
// Page "Default": the jobs grid and navigator, the job's fields, the 54 standard field
// switches (STD00 .. STD53, the register's standard fields 1 to 54) and "Edit Job". The prompt
// page: the prompts grid, the prompt's fields and "OK". Switches and flags are one-character
// texts: a ticked box stores "T", a cleared one an empty text (the register counts any
// non-blank text as set).
//
// CUSTOM_JOB must be a bare table name (letters, digits, "_" and "-", at most 60 characters):
// "Edit Job" with any other name shows "Invalid job table name: <name>" and opens nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "backoffice/language/maintenance_form.h"
#include "platform/data/data_source.h"
#include "platform/ui/form.h"

class QTabWidget;

namespace platform::ui {
class Button;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace platform::ui

namespace bo {

inline constexpr int kMenuCodeKeyDataJobs = 42;
inline constexpr int kKeyDataSwitchCount = 54;

// The captions of the standard field switches, in field order.
const std::array<const char*, kKeyDataSwitchCount>& KeyDataSwitchCaptions();
// The prompt types: code and description.
const std::vector<std::pair<std::string, std::string>>& KeyDataPromptTypes();
// Whether a CUSTOM_JOB text is a bare table name the form may open.
bool IsBareJobTableName(std::string_view name);

class TFrm_KeyData : public platform::ui::Form {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrm_KeyData(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrm_KeyData() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Default"
    QWidget* TabSheet2; // the prompt page
    platform::ui::DBGrid* DBGrid1;
    platform::ui::DBNavigator* DBNavigator1;
    platform::ui::DBEdit* DBEdit1; // JOB_
    platform::ui::DBEdit* DBEdit2; // JOB_DESC
    platform::ui::DBEdit* DBEdit3; // CUSTOM_JOB
    platform::ui::DBEdit* DBEdit4; // OUT_FILE
    platform::ui::DBCheckBox *CheckPoll, *CheckClear, *CheckEnforce, *CheckNoSave;
    std::array<platform::ui::DBCheckBox*, kKeyDataSwitchCount> Switches{};
    platform::ui::Button* Button1; // "Edit Job"
    platform::ui::DBGrid* DBGrid2;
    platform::ui::DBNavigator* DBNavigator2;
    platform::ui::DBEdit *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9; // LINE_ PROMPT LENGTH LOW HIGH
    platform::ui::DBComboBox* DBComboBox1;                                 // TYPE
    platform::ui::DBCheckBox* CheckPrint;
    platform::ui::Button* Button2; // "OK"

    TOrvantaTable Table1;
    TOrvantaTable Table2;
    platform::data::DataSource DataSource1;
    platform::data::DataSource DataSource2;

    void FormCreate(bool called_from_menu);
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();
    void Table1AfterInsert();
    void DataSource1UpdateData();
    void DBEdit3DblClick();
    void Button1Click();
    void Button2Click();
    void Table2BeforeInsert();
    void Table2AfterInsert();

    bool OnPromptPage() const;

protected:
    // A double click on the CUSTOM_JOB edit runs DBEdit3DblClick.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the table; when that fails builds it from its layout once and opens it again.
    void open_or_build(TOrvantaTable& table, const std::string& layout);

    MaintenanceEnv env_;
    int last_line_ = 0;
    bool destroyed_ = false;
};

} // namespace bo
