// TFrm_StrcptESN, "Serial Number Entry": the list of serial numbers of one item of one
// document, typed one by one or added as numbered ranges through TFormESNRANGE, each checked
// against the list, the document and the serial-number master before it is accepted. One
// form with two variants: the purchase-order variant works on the workbench's open order
// (its serial-number table and the working line's UNP_RCPT); the receiving variant asks its
// main form through two hooks and applies the master's rules by transaction type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "shared/tables/text_dataset.h"

class QLabel;

namespace shared {
struct SetupContext;
}
namespace bo {
class TPLU_Tablefields;
}

namespace orderdesk {

class TSNMaster_Tablefields;
class WorkbenchHost;

enum class SerialEntryVariant { PurchaseOrder, Receiving };

// The nine texts the host fills: product-code label, quantity label, control-quantity label,
// the serial column's label, and the Add, Del, Done, Cancel and Add Range buttons.
using TStrcptESN_TXT = std::array<std::string, 9>;
TStrcptESN_TXT PurchaseOrderSerialTexts();
TStrcptESN_TXT ReceivingSerialTexts();

// The largest range that Add Range walks.
inline constexpr std::int64_t kMaxSerialRange = 100000;

// The numbers of a range, before the checks. An empty list with no message: nothing to add
// (empty or unequal lengths, rests that are no whole numbers, To below From). A message: the
// range is refused as too long.
struct SerialRange {
    std::vector<std::string> numbers;
    std::string refusal;
};
// From equal to To: prefix + From. Otherwise the common head of From and To, and the rests
// as whole numbers, each number prefix + head + n with at least as many digits as From's rest.
SerialRange SerialRangeNumbers(const std::string& from, const std::string& to,
                               const std::string& prefix = {});

// TFormESNRANGE: the heading, "From:" -> "To:" (at most 16 characters each) and, in the
// receiving variant, "Prefix :". Enter in From or To moves to the next control.
class TFormESNRANGE : public platform::ui::Form {
    Q_OBJECT
public:
    TFormESNRANGE(QWidget* owner, bool with_prefix);
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);

    QLabel* LabelHeading = nullptr;
    platform::ui::Edit* EditFrom = nullptr;
    platform::ui::Edit* EditTo = nullptr;
    platform::ui::Edit* EditPrefix = nullptr; // receiving variant only
    platform::ui::Button* ButtonOK = nullptr;
    platform::ui::Button* ButtonCancel = nullptr;
};

// Shows the range dialog modally; on OK true with the texts as typed. prefix null: the
// purchase-order variant's dialog without a prefix box.
bool AskSerialRange(platform::ui::UiService& ui, QWidget* owner, const std::string& caption,
                    const std::string& heading, std::string& from, std::string& to, std::string* prefix);

class TFrm_StrcptESN : public platform::ui::Form {
    Q_OBJECT
public:
    using SerialAllowedHook = std::function<bool(const std::string& code, const std::string& esn)>;
    using FillSerialsHook = std::function<bool(bo::TTextDataSet& list, const std::string& code, bool first)>;

    // The texts are applied here. setup gives the head-office mode.
    TFrm_StrcptESN(platform::ui::UiService& ui, const shared::SetupContext& setup, SerialEntryVariant variant,
                   const TStrcptESN_TXT& texts, QWidget* owner = nullptr);
    ~TFrm_StrcptESN() override;

    // Purchase-order variant: the workbench whose order and working line the form works on.
    WorkbenchHost* Workbench = nullptr;
    // Receiving variant: the main form's hooks.
    SerialAllowedHook OnSerialAllowed;
    FillSerialsHook OnFillSerials;
    // Receiving variant: the longest number the receipt's tables keep whole (0: no limit); a
    // longer one is refused as it is entered, before anything is stored.
    std::size_t SerialWidth = 0;

    // Prepares the form for the item and shows it modally; the modal result.
    platform::ui::ModalResult AddSerialNumber(const std::string& code, double control_qty,
                                              TSNMaster_Tablefields* master, int tran_type,
                                              bo::TPLU_Tablefields& items);

    // The serial numbers of the list, in order.
    std::vector<std::string> Serials();
    // The numbers Del took out of the order that Done will delete (purchase-order variant).
    const std::vector<std::string>& PendingDeletes() const { return pending_deletes_; }

    // ---- handlers ----
    void ButtonP8B9Click();  // Add
    void ButtonP8B10Click(); // Del
    void ButtonP8B11Click(); // Done
    void ButtonP8B12Click(); // Cancel
    void ButtonP8B13Click(); // Add Range
    void TextDataESNBeforePost();
    void TextDataItemctrlQTYGetText(platform::data::Field& field, std::string& text, bool display);
    void DBGrid1KeyPress(char& key);
    void FormClose(platform::ui::CloseAction& action);

    bool CheckSerial(const std::string& code, const std::string& esn);
    void LoadOrderSerials();
    bool SaveOrderSerials();
    void RemoveBlankSerials();

    // ---- members ----
    std::unique_ptr<bo::TTextDataSet> TextDataItem;
    std::unique_ptr<bo::TTextDataSet> TextDataESN;
    std::unique_ptr<platform::data::DataSource> DataSourceItem;
    std::unique_ptr<platform::data::DataSource> DataSourceESN;

    QLabel* LabelCODE = nullptr;
    QLabel* LabelQTY = nullptr;
    QLabel* LabelCtrlQTY = nullptr;
    platform::ui::DBEdit* DBEditCODE = nullptr;
    platform::ui::DBEdit* DBEditDESC = nullptr;
    platform::ui::DBEdit* DBEditQTY = nullptr;
    platform::ui::DBEdit* DBEditCtrlQTY = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::Button* ButtonP8B9 = nullptr;
    platform::ui::Button* ButtonP8B10 = nullptr;
    platform::ui::Button* ButtonP8B11 = nullptr;
    platform::ui::Button* ButtonP8B12 = nullptr;
    platform::ui::Button* ButtonP8B13 = nullptr;

private:
    bool purchase_order() const { return variant_ == SerialEntryVariant::PurchaseOrder; }
    std::string code() const;
    std::string esn() const;
    std::string label() const;
    // The control quantity, or nothing when none was given.
    std::optional<double> control_qty() const;
    // The control quantity as a whole number; nothing when none or not whole.
    std::optional<std::int64_t> cap() const;
    std::int64_t serial_count();
    void set_qty(double qty);
    // Posts the row being edited; false when the check refused it (it stays in edit).
    bool post_row();
    // Writes a checked number into the current row when it is empty, else into a new one.
    bool put_serial(const std::string& esn);
    void attach_check(bool on);
    void warn(const std::string& text);
    std::string order_number() const;
    void write_unposted_count(std::int64_t count);

    platform::ui::UiService& ui_;
    const shared::SetupContext& setup_;
    SerialEntryVariant variant_;
    TSNMaster_Tablefields* master_ = nullptr;
    std::string editing_from_; // the stored number of the row put into edit
    std::string prechecked_;   // a number CheckSerial passed just before its post
    std::vector<std::string> pending_deletes_;
};

// The workbench's serial-number command for the current working line: the form over the
// line's CODE with its UNP_RCPT as control quantity and the order's TYPE, with the
// workbench's texts; the modal result.
platform::ui::ModalResult ShowOrderSerialEntry(WorkbenchHost& host, platform::ui::UiService& ui,
                                               const shared::SetupContext& setup, QWidget* owner,
                                               TSNMaster_Tablefields* master);

// What the receiving main form gives the form.
struct ReceivingSerialRequest {
    std::string code;
    double control_qty = 0;
    int tran_type = 0;
    TSNMaster_Tablefields* master = nullptr;
    bo::TPLU_Tablefields* items = nullptr;
    TStrcptESN_TXT texts = ReceivingSerialTexts();
    TFrm_StrcptESN::SerialAllowedHook allowed;
    TFrm_StrcptESN::FillSerialsHook fill;
    std::size_t serial_width = 0; // TFrm_StrcptESN::SerialWidth
};
// The receiving main form's serial-number command: the list's numbers after OK, nothing
// after Cancel. The Done button reads "&Receive".
std::optional<std::vector<std::string>> ShowReceivingSerialEntry(const ReceivingSerialRequest& request,
                                                                 platform::ui::UiService& ui,
                                                                 const shared::SetupContext& setup,
                                                                 QWidget* owner);

} // namespace orderdesk
