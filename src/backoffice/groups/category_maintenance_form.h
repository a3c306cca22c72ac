// TFrmCateman "Category Maintenance" (menu code 32, two open): CATEGORY.DBF on the maintenance
// pattern. Code and name are edited in DBEdit1 and DBEdit2; a table that has both KdsColorFc
// and KdsColorBg also shows the kitchen-display colours, chosen from fixed lists whose item
// text is stored as it stands (some items end in blanks). The colour lists are never locked:
// choosing a colour while browsing starts an edit of the record. No Alt+F2; F4 deletes
// whatever modifier keys are held.
//
// Change records ("107,401"): the TERMHIST.DBF row in head-office mode; in store mode with
// updateho_category on, the PLUUPD.DAT line "107", "40", "1", the code and the name (the
// separator stands before the name even when it is empty); a delete writes no line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/maintenance_form.h"

class QGroupBox;
class QLabel;

namespace platform::ui {
class DBComboBox;
class DBEdit;
} // namespace platform::ui

namespace bo {

class MasterChangeRecorder;
class TCategory_TableFields;
class TUpdatesTablefields;

inline constexpr int kMenuCodeCategories = 32;

// The program name the header shows when the system INI names none.
inline constexpr const char* kDefaultProgramName = "QuendaPOS Back Office";

// The kitchen-display colour lists, in order and exactly as stored.
const std::vector<std::string>& CategoryTextColours();
const std::vector<std::string>& CategoryBackgroundColours();

class TFrmCateman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmCateman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmCateman() override;

    QLabel *LabelCode, *LabelName, *LabelFcColor, *LabelBgColor;
    platform::ui::DBEdit* DBEdit1; // CODE
    platform::ui::DBEdit* DBEdit2; // DESC
    QGroupBox* GroupBoxColours;
    platform::ui::DBComboBox* dbcbxFcColor; // KdsColorFc
    platform::ui::DBComboBox* dbcbxBgColor; // KdsColorBg

    void LoadFieldCaptions();
    // Whether the open table has both colour columns.
    bool HasKdsColours() const;
    void Table1AfterInsert() override;

protected:
    void CreateFieldAccessors() override;
    std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() override;
    bool LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const override;
    std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const override;
    void ApplyMemberTexts(const shared::TI_Standardlangtype& texts) override;
    void AfterTableOpened() override;
    void SetupOptionalFields() override { LoadFieldCaptions(); }
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool DeleteNeedsNoModifier() const override { return false; }
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    std::unique_ptr<TCategory_TableFields> fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
};

} // namespace bo
