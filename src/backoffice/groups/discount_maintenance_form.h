// TFrmDiscman "Discount Table Maintenance" (menu code 46, one open): DISCTABL on the
// maintenance pattern, edited in a grid at any time (no locking): one row per price level
// and department with its base price or cost, sign, percent and rounding rule.
//
// Grid columns follow the table; TYPE is right-aligned and a lower-case letter shows doubled
// ("k" as "kk"); BASE_FIELD, PLUSMINUS and ROUNDMETHD show names ("Price" ... "Global
// Stepwise", "Cost"; "+"/"-"; "Up"/"Down"/"None"), nothing on a row without TYPE, and change
// only through keys and double clicks: space steps forward, backspace back, "+"/"-" set the
// sign. Titles and shown texts go through the window's XML language file "Discount Table
// Maintenance". A new row always goes at the end of the table. An empty TYPE is refused with
// " DISC TYPE is Invalid " (unless the table is empty), a TYPE and DEPT already there while
// adding with " DISC TYPE Already Exists "; the focus stays. No change records are written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/maintenance_form.h"

namespace platform::ui {
class DBGrid;
}
namespace shared {
class TXMLLanguage;
}

namespace bo {

inline constexpr int kMenuCodeDiscountTable = 46;
inline constexpr const char* kDiscountLanguageFile = "Discount Table Maintenance";
inline constexpr const char* kDiscTypeInvalid = " DISC TYPE is Invalid ";
inline constexpr const char* kDiscTypeExists = " DISC TYPE Already Exists ";
inline constexpr const char* kDiscDeleteQuestion = "Delete record?";

// The English shown texts of the coded columns.
std::string DiscountBaseFieldText(int value);
std::string DiscountSignText(int value);
std::string DiscountRoundingText(int value);
// A stored level letter as shown: a lower-case letter doubled.
std::string DiscountTypeText(const std::string& stored);

class TFrmDiscman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmDiscman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmDiscman() override;

    platform::ui::DBGrid* DBGrid1;

    void Table1AfterInsert() override;
    void DBGrid1KeyPress(char& key);
    void DBGrid1DblClick(int column);
    // Whether a record with the current row's TYPE and DEPT is in the table (TempTable's key).
    bool TypeDeptExists();
    shared::TXMLLanguage& Language() { return *language_; }

protected:
    void AfterTableOpened() override;
    void FormCreated() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override { return {{"TYPE", "TYPE", "TYPE"}}; }
    void CheckRecord() override;
    QWidget* CheckFocusControl() const override { return nullptr; }
    std::string DeleteQuestion() const override;
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool DeleteNeedsNoModifier() const override { return false; }
    bool SearchInCapitals() const override { return true; }

private:
    void SetupGridColumns();
    void ApplyXmlTexts();
    // Steps a coded column by `step` (wrapping over `count` values) after putting the row in edit.
    void StepField(const char* name, int step, int count);
    void SetField(const char* name, int value);

    std::unique_ptr<shared::TXMLLanguage> language_;
};

} // namespace bo
