// TFrmVendman "Vendor Maintenance" (menu code 37, at most two open): VENDOR.DBF on the
// maintenance pattern. Address, phone, fax and terms; the optional fields the table may
// lack: further terms lines, the alternate-currency flag (offered only with a purchase
// exchange rate and currency description in the store settings), the "Sales Reps" group
// with the discount %, web site, login and password (only with disc_perc), the discount
// method and the minimum order amount. "Apply to PLU" (discount method "BY ITEM") sets the
// vendor's discount and the discounted cost on every item whose first vendor is this one.
// The free-text memo of each vendor lives in NOTES\V_<CODE>.mmo and is saved on its own,
// whatever the record's state.
//
// The web password is kept protected in PWD (see vendor_password.h): the edit shows it
// masked, a typed password is stored protected, a plain value of an older record is read
// and stored protected at the next save, a value that does not decipher shows empty and is
// kept until retyped. It never reaches a log or a change line.
//
// Change records ("183,43"): the TERMHIST.DBF row in head-office mode (post and delete); in
// store mode with updateho_vendor on, after a post the PLUUPD.DAT line "183", "43", the code
// and 1 store number, 4 to 7 ADDRESS1 to 4, 8 CONTACT, A PHONE, B FAX, C TERMS, 2 NAME (zero
// or empty values left out).
//
// L_VENMAN texts (by number): 0 title, 1 "Code:", 2 "Name:", 3 " Address:", 4 "Phone #:",
// 5 "Fax #:", 6 "Terms:", 7 "Alt Currency:", 8 "Sales Reps", 9 "Cell Phone #:", 10 "E-mail:",
// 11 "Discount%", 12 "Website:", 13 "Login:", 14 "Password:", 15 the question before the
// discount is applied to items, 16 "Discount Method:", 17 "OVERALL", 18 "BY ITEM",
// 19 "Memo/Overview", 20 "Cancel".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/maintenance_form.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace platform::ui {
class Button;
class DBComboBox;
class DBEdit;
} // namespace platform::ui

namespace bo {

class MasterChangeRecorder;
class TVendor_Tablefields;
class TUpdatesTablefields;

inline constexpr int kMenuCodeVendors = 37;

// The memo file of a vendor in the notes directory; empty for a code that could leave the
// directory ("\", "/", ":" or "..") or an empty code.
std::string VendorMemoPath(const std::string& notes_directory, const std::string& code);

// The outcome of applying the vendor's discount to its items.
struct VendorDiscountRun {
    int items = 0;
    int changed = 0;
    int failed = 0;
    std::string first_error;
};

class TFrmVendman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmVendman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmVendman() override;

    QLabel *lblCode, *lblVendorName, *lblAddress, *lblPhone, *lblFax, *lblTerms, *lblAltFlag,
        *lblDiscountMethod, *lblMinOrdAmt;
    platform::ui::DBEdit* DBEdit1;    // CODE
    platform::ui::DBEdit* DBEditP1E1; // NAME
    platform::ui::DBEdit* DBEditP1E2; // ADDRESS1 .. 4
    platform::ui::DBEdit* DBEditP1E3;
    platform::ui::DBEdit* DBEditP1E4;
    platform::ui::DBEdit* DBEditP1E5;
    platform::ui::DBEdit* DBEditP1E7; // PHONE
    platform::ui::DBEdit* DBEditP1E8; // FAX
    platform::ui::DBEdit* DBEditP1E9; // TERMS
    platform::ui::DBEdit* dbedTerms2;
    platform::ui::DBEdit* dbedTerms3;
    platform::ui::DBEdit* dbedTerms4;
    platform::ui::DBComboBox* DBComboBoxALT_FLAG;
    QGroupBox* gbxSalesReps;
    QLabel *lblName, *lblContact3, *lblContact4, *lblPhone2, *lblPhone3, *lblPhone4, *lblMobile2, *lblMobile3,
        *lblMobile4, *lblEmail2, *lblEmail3, *lblEmail4;
    platform::ui::DBEdit* dbedContact; // CONTACT
    platform::ui::DBEdit *dbedContact3, *dbedContact4, *dbedPhone2, *dbedPhone3, *dbedPhone4, *dbedMobile2,
        *dbedMobile3, *dbedMobile4, *dbedEmail2, *dbedEmail3, *dbedEmail4;
    QLabel *lblDisc_Perc, *lblUrl, *lblLoginId, *lblPwd;
    platform::ui::DBEdit* dbedDisc_Perc;
    platform::ui::DBEdit* dbedUrl;
    platform::ui::DBEdit* dbedLoginId;
    platform::ui::DBEdit* dbedPwd; // masked
    platform::ui::DBComboBox* dbcmbxDiscMethod;
    platform::ui::DBEdit* dbedMinOrdAmt;
    platform::ui::Button* bbtnApplyToPlu; // "Apply to PLU"
    QProgressBar* pbarApplyToPlu;
    QGroupBox* gbxMemoOverview; // "Memo/Overview"
    QPlainTextEdit* mmoOverview;
    platform::ui::Button* bbtnMemoSave;   // "Save"
    platform::ui::Button* bbtnMemoCancel; // "Cancel"

    // Handlers under their design names.
    void Table1AfterInsert() override;
    void Table1AfterScroll();
    void dbcmbxDiscMethodChange();
    void bbtnApplyToPluClick();
    void bbtnMemoSaveClick();
    void bbtnMemoCancelClick();
    void Table1BoolGetText(platform::data::Field& field, std::string& text);
    void Table1BoolSetText(platform::data::Field& field, std::string_view text);

    // The memo file of the current vendor (empty: none).
    std::string MemoFileName() const;
    void LoadMemo();
    // The last discount run.
    const VendorDiscountRun& LastDiscountRun() const { return last_run_; }
    bool HasOptionalGroup() const { return has_disc_perc_; }

protected:
    void CreateFieldAccessors() override;
    void FillValueLists() override;
    std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() override;
    bool LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const override;
    std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const override;
    void ApplyMemberTexts(const shared::TI_Standardlangtype& texts) override;
    bool RebuildsMasterTable() const override { return false; }
    void AfterTableOpened() override;
    void SetupOptionalFields() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    void FormCreated() override;
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool DeleteNeedsNoModifier() const override { return false; }
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    void bind(platform::ui::DataControl& control, const char* field);
    void apply_control_states();
    void show_apply_button();
    void protect_password();
    std::vector<platform::ui::DBEdit*> optional_group() const;
    std::vector<QLabel*> optional_labels() const;

    std::unique_ptr<TVendor_Tablefields> fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
    std::unique_ptr<shared::TI_Standardlangtype> texts_; // the vendor texts, for the form's life
    std::string confirm_text_ = "Apply this vendor's discount to the cost of all its items?";
    std::string notes_dir_;
    int store_num_ = 0;
    std::string purch_desc_;
    double purch_rate_ = 0;
    bool has_disc_perc_ = false;
    bool has_terms2_ = false;
    bool has_disc_method_ = false;
    bool has_min_ord_ = false;
    bool has_alt_flag_ = false;
    VendorDiscountRun last_run_;
};

} // namespace bo
