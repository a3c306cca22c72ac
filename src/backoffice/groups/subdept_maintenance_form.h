// TFrmSUBDman "Sub-Department Maintenance" (menu code 49, one open): SUBDEPT.DBF on the
// maintenance pattern. The department of a sub-department is chosen from DEPT.DBF, listed as
// "%d - %s" (code and name, the calculated column CodeName of a second DEPT table), and its
// code is stored. A new sub-department starts with TYPE, AUTOTYPE and STAMP 0; the auto
// calculate list is "NONE", "LINE", "SUBTOTAL". Browsing onto a record without a TYPE posts it
// with TYPE 0. F4 deletes whatever modifier keys are held.
//
// Change records ("183,23"): the TERMHIST.DBF row in head-office mode; in store mode with
// updateho_sub_dept on, the PLUUPD.DAT line "183", "23", the code and the values 1 TYPE
// (always), 3 TAXCODE, 4 DISCOUNT_ x 100, 5 AUTOTYPE, 6 AUTO_ x 100, 7 STAMP, 8 REGMULT x 100,
// D DEPT, 2 NAME (zero or empty values left out).
#pragma once

#include <memory>
#include <string>

#include "backoffice/language/maintenance_form.h"

class QLabel;

namespace platform::ui {
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
} // namespace platform::ui

namespace bo {

class MasterChangeRecorder;
class TSub_Dept_Tablefields;
class TUpdatesTablefields;

inline constexpr int kMenuCodeSubDepartments = 49;

class TFrmSUBDman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmSUBDman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmSUBDman() override;

    QLabel *LabelCode, *LabelName, *LabelDept, *LabelType, *LabelStamp, *LabelDiscount, *LabelTaxCode,
        *LabelAutoType, *LabelAuto;
    platform::ui::DBEdit* DBEdit1;                     // CODE
    platform::ui::DBEdit* DBEdit2;                     // NAME
    platform::ui::DBLookupComboBox* DBLookupComboBox1; // DEPT
    platform::ui::DBComboBox* DBComboBox1;             // TYPE
    platform::ui::DBComboBox* DBComboBox3;             // STAMP
    platform::ui::DBEdit* DBEdit5;                     // DISCOUNT_
    platform::ui::DBEdit* DBEdit6;                     // TAXCODE
    platform::ui::DBComboBox* DBComboBox2;             // AUTOTYPE
    platform::ui::DBEdit* DBEdit8;                     // AUTO_
    // The department look-up table and its source.
    TOrvantaTable* Table2 = nullptr;
    platform::data::DataSource DataSource2;

    void LoadFieldCaptions();
    void Table2CalcFields();
    void Table1AfterInsert() override;

protected:
    void CreateFieldAccessors() override;
    void FillValueLists() override;
    std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() override;
    bool LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const override;
    std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const override;
    void ApplyMemberTexts(const shared::TI_Standardlangtype& texts) override;
    void AfterTableOpened() override;
    void SetupOptionalFields() override { LoadFieldCaptions(); }
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    bool DeleteNeedsNoModifier() const override { return false; }
    void RecordShown() override;
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    std::unique_ptr<TOrvantaTable> dept_table_;
    std::unique_ptr<TSub_Dept_Tablefields> fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
};

} // namespace bo
