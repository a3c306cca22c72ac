// TFrmDeptman "Department Maintenance" (menu code 31, at most two open): DEPT.DBF on the
// maintenance pattern, with a picture per department.
//
// "Details" page: code, name, type ("Real +" .. "Hash -"), food stamp, sale discount %, tax
// code, auto calculate ("NONE", "LINE", "BEFORE TAXES", "AFTER TAXES") and its %, and the
// optional columns DISCABLE, MIN_AGE, ACCOUNT ("account_" in the Dunmere edition),
// COGSACCT, ACCUM_SR, TRANSMIN, COGSPERC, targetgm and scale; a column the table lacks hides
// its control (COGSPERC, targetgm and scale stay shown, disabled and unbound). "Image" page
// (only with the IMAGE column): the picture's bare file name in the image folder (see
// picture_files.h), the picture and its 32 x 32 thumbnail, "Resize" and "Delete".
//
// The transaction-minimum check box is not bound: it is read from TRANSMIN after every
// move, remembered when an edit begins, put back on cancel and written into TRANSMIN just
// before the post. Browsing onto a record without a TYPE posts it with TYPE 0.
//
// Change records ("183,21"): the TERMHIST.DBF row in head-office mode; in store mode with
// updateho_dept on, the PLUUPD.DAT line "183", "21", the code and the values 1 TYPE (always),
// 3 TAXCODE, 4 DISCOUNT_ x 100, 5 AUTOTYPE, 6 AUTO_ x 100, 7 STAMP, 8 REGMULT x 100,
// 9 DISCABLE, A IMAGE, 2 NAME, B TRANSMIN (zero or empty values left out).
//
// The registers keep their own department file: outside head-office mode every posted
// department goes to every terminal's UPDATES.PLU as the department record 183/21 with all
// the fields a register keeps (DepartmentFeedRecord), and a deleted one as 183/21 with TYPE
// "X", which deletes it there. A line that some terminal missed is named in a warning; the
// department itself is saved.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "backoffice/language/maintenance_form.h"
#include "shared/feed/feed_line.h"

class QCheckBox;
class QLabel;
class QTabWidget;

namespace platform::ui {
class Button;
class DBComboBox;
class DBEdit;
} // namespace platform::ui

namespace bo {

class MasterChangeRecorder;
class TDept_Tablefields;
class TUpdatesTablefields;

inline constexpr int kMenuCodeDepartments = 31;

// A logical column's value, for a logical column or a number column holding 0 or 1.
bool FlagValue(const platform::data::Field& field);
void SetFlagValue(platform::data::Field& field, bool on);
// A value x 100 as the change lines carry it (halves to the even neighbour).
std::string Hundredths(double value);
// A column's value as a change line carries it ("0" or "" for a column the table lacks):
// its integer, its value x 100, 1 or 0 for a flag, its text.
std::string ColumnInteger(const platform::data::DataSet& table, const char* name);
std::string ColumnHundredths(const platform::data::DataSet& table, const char* name);
std::string ColumnFlag(const platform::data::DataSet& table, const char* name);
std::string ColumnText(const platform::data::DataSet& table, const char* name);
// The change values departments and sub-departments share: TYPE (1), TAXCODE (3), DISCOUNT_
// (4), AUTOTYPE (5), AUTO_ (6), STAMP (7) and REGMULT (8).
void AddGroupChangeValues(shared::FeedRecord& record, const platform::data::DataSet& table);
// Whether a column exists and holds no value.
bool ColumnEmpty(const platform::data::DataSet& table, const char* name);
// Each named column that is empty becomes 0.
void ZeroWhereEmpty(platform::data::DataSet& table, std::initializer_list<const char*> names);
// Browsing onto a stored record without a TYPE: the record is posted with TYPE 0.
void RepairEmptyType(platform::data::DataSet& table);
// The registers' department record of the current department: "183", "21", the code, then
// 1 TYPE, 2 NAME, 3 TAXCODE, 4 DISCOUNT_, 5 AUTOTYPE, 6 AUTO_, 7 STAMP and 8 REGMULT, each
// written whatever its value (a value the register holds is replaced, 0 and empty included;
// a column the table lacks is left out), numbers as they are ("%g"), not times 100. A deleted
// department: the code and "1X".
shared::FeedRecord DepartmentFeedRecord(const platform::data::DataSet& table, const std::string& code,
                                        bool deleted);

class TFrmDeptman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);
    static bool CalledFromMenu();

    explicit TFrmDeptman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmDeptman() override;

    QTabWidget* PageControl1;
    QWidget* TabSheetDetails;
    QWidget* TabSheetImage;
    QLabel *LabelCode, *LabelName, *LabelType, *LabelStamp, *LabelDiscount, *LabelTaxCode, *LabelAutoType,
        *LabelAuto, *LabelDiscable, *LabelAge, *LabelAccount, *LabelCOGSAcct, *LabelAccumSR, *LabelCOGSPerc,
        *LabelTargetGm, *LabelScale, *LabelImage;
    platform::ui::DBEdit* DBEdit1;          // CODE
    platform::ui::DBEdit* DBEdit2;          // NAME
    platform::ui::DBComboBox* DBComboBox1;  // TYPE
    platform::ui::DBComboBox* DBComboBox2;  // AUTOTYPE
    platform::ui::DBComboBox* DBComboBox3;  // STAMP
    platform::ui::DBComboBox* DBComboBox4;  // DISCABLE
    platform::ui::DBComboBox* DBComboBox5;  // ACCUM_SR
    platform::ui::DBEdit* DBEdit5;          // DISCOUNT_
    platform::ui::DBEdit* DBEdit6;          // TAXCODE
    platform::ui::DBEdit* DBEdit8;          // AUTO_
    platform::ui::DBEdit* DBEdit_ImageName; // IMAGE
    platform::ui::DBEdit* DBEdit_Age;       // MIN_AGE
    platform::ui::DBEdit* DBEdit_Account;   // ACCOUNT or account_
    platform::ui::DBEdit* DBEdit_COGSAcct;  // COGSACCT
    QCheckBox* CheckBoxTransMinEligible;    // TRANSMIN, not bound
    platform::ui::DBEdit* DBEdit_COGSPerc;  // COGSPERC
    platform::ui::DBEdit* dbedTargetGm;     // targetgm
    platform::ui::DBComboBox* dbcmbxScale;  // scale
    platform::ui::Panel* PanelPicture;
    QLabel* Image1; // the picture
    platform::ui::Panel* PanelThumbnail;
    QLabel* Image2;                // the thumbnail
    platform::ui::Button* Button1; // "Resize"
    platform::ui::Button* Button2; // "Delete"

    const std::string& ImageFolder() const { return image_folder_; }
    const std::string& LastFolder() const { return last_folder_; }

    void SetupOptionalFields() override;
    void ShowImage();
    void LoadTransMin();
    void StoreTransMin();
    void Table1AfterInsert() override;
    void Table1BeforeEdit();
    void Table1AfterCancel();
    void Table1AfterScroll();
    void Table1ImageSetText(platform::data::Field& field, std::string_view text);
    void Table1ImageChange();
    void DBEdit_ImageNameDblClick();
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void CreateFieldAccessors() override;
    void FillValueLists() override;
    void BeforeLanguageTexts() override;
    std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() override;
    bool LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const override;
    std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const override;
    void ApplyMemberTexts(const shared::TI_Standardlangtype& texts) override;
    void AfterTableOpened() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    void FormCreated() override;
    void CheckRecord() override;
    void RecordShown() override;
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    void bind(platform::data::Field* field, platform::ui::DataControl& control);
    void show_optional(QWidget* control, QLabel* label, bool shown);
    void refuse_name(const std::string& name);
    bool image_locked() const;

    std::unique_ptr<TDept_Tablefields> fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
    // The registers' line of the post or delete under way, written after it.
    std::unique_ptr<shared::FeedRecord> register_line_;
    std::string image_folder_;
    std::string last_folder_;
    bool default_discountable_ = false;
    bool has_discable_ = false;
    bool transmin_at_edit_ = false;
    int picture_width_ = 110;
    int picture_height_ = 110;
};

} // namespace bo
