// TFrmTerritoryman "Territory Maintenance" (menu code 53): the territories of TERRITRY.DBF
// (COMPCODE, 5 characters, the code; NAME) on the maintenance pattern, with fixed English
// texts. Stores are given their territory in the stores list (TFrmStoreman).
//
// A post is refused with " Terminal # is Invalid " for an empty code in a table that holds
// records, and with " Terminal # Already Exists " for a new code already there. Closing
// after a territory was added or deleted in the window shows the inventory synchronisation
// dialog, unless the main window closes it at log-off (Tag -1).
#pragma once

#include <memory>
#include <string>

#include "backoffice/config/config_env.h"

namespace platform::ui {
class DBEdit;
}

namespace bo {

class TOrvantaTable;

inline constexpr int kMenuCodeTerritoryMaintenance = 53;
inline constexpr const char* kTerritoryCodeName = "Terminal #";

class TFrmTerritoryman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmTerritoryman(const ConfigWindowEnv& env, QWidget* parent = nullptr);
    ~TFrmTerritoryman() override;

    platform::ui::DBEdit* DBEdit1; // COMPCODE
    platform::ui::DBEdit* DBEdit2; // NAME
    TOrvantaTable& Table1() { return *table_; }
    bool TerritoriesChanged() const { return changed_; }
    bool TerritoryDeleted() const { return deleted_; }

    void FormClose(platform::ui::CloseAction& action);
    void Table1AfterInsert();
    void Table1BeforeDelete();

protected:
    // Alt+F2 does nothing in this window.
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    void CheckRecord() override;
    std::string DeleteQuestion() const override { return "Delete record?"; }

private:
    ConfigWindowEnv config_;
    std::unique_ptr<TOrvantaTable> table_;
    std::unique_ptr<TOrvantaTable> check_table_;
    std::unique_ptr<TOrvantaTable> stores_table_;
    bool changed_ = false;
    bool deleted_ = false;
};

// Opens a configuration table, rebuilding it from its layout (the table tool of the program
// directory) when the first open fails; a second failure reaches the caller.
void OpenOrRebuild(TOrvantaTable& table, const ConfigWindowEnv& env);

} // namespace bo
