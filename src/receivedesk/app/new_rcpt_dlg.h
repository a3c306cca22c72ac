// TFormNewRcptDlg, "Create New Receipt": the dialog the main form shows for a header it has
// just appended. The user confirms or changes the proposed receipt number, picks the receipt
// type and, by type, the vendor (written straight into the new header through the main form's
// header source), a reference and the source and destination stores. The main form reads the
// answer back with ReadResult and writes it into the header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "receivedesk/app/receipt_model.h"

class QLabel;
class QPainter;
class QRect;
class QTabWidget;

namespace platform::data {
class DataSource;
class Field;
} // namespace platform::data
namespace platform::ui {
class DBLookupComboBox;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace receivedesk {

class TForm1;

inline constexpr const char* kNewReceiptCaption = "Create New Receipt";

class TFormNewRcptDlg : public platform::ui::Form {
    Q_OBJECT
public:
    // FormCreate: the controls; the vendor look-ups bound to the main form's header (field
    // "VENDOR") over its vendor table, ordered as the options say; the captions translated.
    TFormNewRcptDlg(TForm1& form, platform::ui::UiService& ui, const shared::SetupContext& setup);
    ~TFormNewRcptDlg() override;

    // The type-code mapping. index_to_code: the code of the list entry at `value` (-1 for an
    // index outside the list or an entry whose digit is missing); otherwise the list index of
    // the code `value` (-1 when the list does not offer it).
    int TypeCodeMapping(int value, bool index_to_code) const;
    // The page of the chosen type: purchase order page 2, store transfer (and in the Casavel
    // edition customer transfer) page 3, anything else page 1.
    void DBComboBoxType_ListChange();
    // Enter moves on to the next control in tab order and is swallowed; other keys pass.
    void StdKeyPress(QWidget* sender, char& key);

    // Fills the dialog for the proposed number from the main form: caption, number, type list
    // and its page, empty references, the store lists with their defaults, and the Casavel
    // customer transfer forced outside head-office mode.
    void Prepare(const std::string& proposed);
    // Prepare, then the modal run; the modal result.
    platform::ui::ModalResult Execute(const std::string& proposed);
    // After OK: the values for the new header; false (a refusal) when the number was changed
    // to one a receipt already has.
    bool ReadResult(NewReceiptValues& values);

    QLabel* LabelTitle = nullptr;
    QLabel* LabelLISTNUM = nullptr;
    platform::ui::Edit* EditLISTNUM = nullptr;
    QLabel* LabelType_List = nullptr;
    platform::ui::ComboBox* DBComboBoxType_List = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // direct from vendor
    QWidget* TabSheet2 = nullptr; // purchase order
    QWidget* TabSheet3 = nullptr; // store or customer transfer
    QLabel* LabelVendorTabSheet1 = nullptr;
    platform::ui::DBLookupComboBox* cmbxVendorTabSheet1 = nullptr;
    QLabel* LabelRef1 = nullptr;
    platform::ui::Edit* DBEditRef1 = nullptr;
    QLabel* LabelVendorTabSheet2 = nullptr;
    platform::ui::DBLookupComboBox* cmbxVendorTabSheet2 = nullptr;
    QLabel* LabelRef2 = nullptr;
    platform::ui::Edit* DBEditRef2 = nullptr;
    QLabel* LabelStoreList1 = nullptr;
    platform::ui::ComboBox* DBComboBoxStoreList1 = nullptr; // "From Store #"
    QLabel* LabelStoreList2 = nullptr;
    platform::ui::ComboBox* DBComboBoxStoreList2 = nullptr; // "To  Store #"
    platform::ui::Button* BitBtn1 = nullptr;                // OK
    platform::ui::Button* BitBtn2 = nullptr;                // Cancel

    std::unique_ptr<shared::TXMLLanguage> XMLLanguage;

private:
    void build_controls();
    void bind_vendor_lookups();
    void fill_store_list(platform::ui::ComboBox& box, const platform::ui::ComboBox& from);
    void fit_items(platform::ui::ComboBox& box);
    void form_key_down(int& key);
    void form_key_press(char& key);
    void close_query(bool& can_close);
    bool receipt_exists(const std::string& number) const;

    TForm1& form_;
    platform::ui::UiService& ui_;
    const shared::SetupContext& setup_;
    ReceiptTypes types_;
    std::string proposed_;
    std::unique_ptr<platform::data::DataSource> vendor_source_;
    // The vendor name field's own text handler, put back when the dialog goes.
    platform::data::Field* vendor_name_ = nullptr;
    std::function<void(platform::data::Field&, std::string&, bool)> vendor_name_text_;
};

} // namespace receivedesk
