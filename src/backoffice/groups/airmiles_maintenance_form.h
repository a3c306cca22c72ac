// TFrmAirMilesman "Air Miles Maintenance" (menu code 57, one open): BONUSAIR.DBF on the
// maintenance pattern: code, description, active flag, kind (0 "BONUS" ... 3 "QUADRUPLE") and
// miles, and, when the table has SS_DATE, the group of maximum miles, minimum spent and the
// start and end dates (typed through "!99/99/0000;1;_"). A new code is a "BONUS" and not
// active. The texts are fixed English ones; no change records are written. F4 deletes
// whatever modifier keys are held.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/maintenance_form.h"

class QLabel;

namespace platform::ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
} // namespace platform::ui

namespace bo {

class TBonusAirTablefields;

inline constexpr int kMenuCodeAirMiles = 57;

inline constexpr const char* kAirMilesCodeInvalid = " Code # is Invalid ";
inline constexpr const char* kAirMilesCodeExists = " Code # Already Exists ";
inline constexpr const char* kAirMilesDeleteQuestion = "Delete record?";
inline constexpr const char* kAirMilesDateMask = "!99/99/0000;1;_";

class TFrmAirMilesman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmAirMilesman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmAirMilesman() override;

    QLabel *LabelCode, *LabelDesc, *LabelActive, *LabelType, *LabelMiles, *LabelMaxMiles, *LabelMinSale,
        *LabelStart, *LabelEnd;
    platform::ui::DBEdit* DBEdit1;            // CODE
    platform::ui::DBEdit* EditDESC;           // DESC
    platform::ui::DBCheckBox* CheckBoxACTIVE; // ACTIVE
    platform::ui::DBComboBox* DBComboBox1;    // TYPE
    platform::ui::DBEdit* EditMILES;          // MILES
    platform::ui::DBEdit* DBEdit2;            // MAX_MILES (optional)
    platform::ui::DBEdit* DBEdit3;            // MIN_SALE (optional)
    platform::ui::DBEdit* DBEdit4;            // SS_DATE (optional)
    platform::ui::DBEdit* DBEdit5;            // SE_DATE (optional)

    void Table1AfterInsert() override;

protected:
    void CreateFieldAccessors() override;
    void FillValueLists() override;
    void SetupOptionalFields() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    void CheckRecord() override;
    std::string DeleteQuestion() const override { return kAirMilesDeleteQuestion; }
    bool DeleteNeedsNoModifier() const override { return false; }

private:
    std::unique_ptr<TBonusAirTablefields> fields_;
};

} // namespace bo
