// The store pages "Accounts Receivable Options" ("ACCPage"), "Customer Options" ("Page15"),
// "Transfer To Head Office" ("Page16"), "Gift Cards" ("GiftCards") and "Staff Options"
// ("Page17") of the store configuration form: their controls, their binding rows over the
// store record, and the fields they hand to the application record, the receivables record,
// the customer form texts and the membership letter settings.
//
// Values move through binding rows (a value a control cannot show is written back unchanged
// until the control changes). The receivables choice and "Maintain Inventory Movement History"
// come from the form's current application record, never from a copied record; the custom
// field captions and print flags are written only where their box changed. The gift card
// connection boxes are filled only for protocol "TCP/IP"; a box left empty that way keeps the
// stored value until the user types into it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/config/store_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace platform::ui {
class Edit;
} // namespace platform::ui

namespace bo {

// "Create Receivables Entries:" items.
inline constexpr const char* kReceivablesChoices[] = {"No", "Yes: Manual Post", "Yes: Automatic Post "};
inline constexpr const char* kGiftCardHosts[] = {"None",    "Givex",       "Eigen",           "Mercury PrePaid",
                                                 "Orvanta", "ITC Systems", "Global Payments", "Chase Paymentech"};
inline constexpr int kGiftCardHostGivex = 1;
inline constexpr int kGiftCardHostEigen = 2;
// The customer screen boxes: cust_fieldpos 0 to 19, then cust_fieldposSearch 0 to 9.
inline constexpr int kCustomerScreenFields = 20;
inline constexpr int kCustomerSearchFields = 10;
inline constexpr std::size_t kStoreCustomFields = 10; // the custom customer fields

// The controls of the five pages, owned by the form.
class StoreCustomerPages {
public:
    explicit StoreCustomerPages(TStor_frm& form);
    ~StoreCustomerPages();

    // Hands the binding rows to the pages below the store node (its Populate must have run);
    // pages left out (head-office mode) get none.
    void Bind(store::TStoreRootData& store_node);

    // "Create Receivables Entries:" from the current application record: item 0 when byte 442
    // is 0, else byte 443 + 1 (no item when that is beyond the list); then the form's change
    // behaviour of the choice.
    void SelectReceivablesChoice();
    // The logon captions of the host: "Terminal ID" and "Eigen ID" for "Eigen", "User ID" and
    // "PIN" for "Givex", unchanged for the others; then the form's arrangement of the page.
    void ArrangeGiftCardHost();

    // The form's rules that these pages call (installed by the form, store_form_rules.h): the receivables panel
    // and its types table after the choice changed, and the gift card page's tabs, filters and
    // visibility after the host or protocol changed. Nothing until installed.
    std::function<void()> ReceivablesChoiceChanged;
    std::function<void()> GiftCardArrangement;
    // The membership letter settings object of the "Membership Letters" group (the store
    // form installs its own). Without one the group is neither loaded nor saved.
    std::function<Tw_MemLtrtype*()> MembershipLetters;

    // "Accounts Receivable Options".
    QComboBox* ComboBoxGrp10E1 = nullptr;
    QComboBox* Edit8P14 = nullptr;
    QGroupBox* ReceivablesPanel = nullptr; // the four AccTag.Dat boxes
    platform::ui::Edit* Edit3P14 = nullptr;
    platform::ui::Edit* Edit4P14 = nullptr;
    platform::ui::Edit* Edit5P14 = nullptr;
    platform::ui::Edit* Edit6P14 = nullptr;
    platform::ui::Edit* Edit7P14 = nullptr;
    bool ReceivablesChoiceEdited = false;

    // "Customer Options".
    QCheckBox* CheckBoxGrp17C1 = nullptr;
    std::array<platform::ui::Edit*, kStoreCustomFields> EditCustom{};
    std::array<QCheckBox*, kStoreCustomFields> printCustomField{};
    std::array<bool, kStoreCustomFields> CaptionEdited{};
    std::array<bool, kStoreCustomFields> PrintFlagEdited{};
    platform::ui::Edit* EditGr31E1 = nullptr;
    platform::ui::Edit* EditGr31E2 = nullptr;
    platform::ui::Edit* EditGr31E3 = nullptr;
    QCheckBox* EditGr31C1 = nullptr;
    QCheckBox* EditGr31C2 = nullptr;
    QCheckBox* EditGr31C3 = nullptr;

    // "Transfer To Head Office".
    QCheckBox* CheckBox35 = nullptr;
    QCheckBox* CheckBox45 = nullptr;
    QGroupBox* GroupBox30 = nullptr;
    QCheckBox* GroupBox30CheckBox1 = nullptr;
    QCheckBox* GroupBox30CheckBox2 = nullptr;

    // "Gift Cards".
    QComboBox* ComboBoxGiftC1 = nullptr;
    QComboBox* ComboBoxGiftC2 = nullptr;
    QTabWidget* PageControlGiftC = nullptr; // "TCP/IP" and an empty tab
    platform::ui::Edit* EditGiftC3 = nullptr;
    platform::ui::Edit* EditGiftC4 = nullptr;
    platform::ui::Edit* EditGiftC5 = nullptr;
    platform::ui::Edit* EditGiftC6 = nullptr; // the PIN, shown masked
    QLabel* LabelGiftC5 = nullptr;
    QLabel* LabelGiftC6 = nullptr;
    platform::ui::Edit* edGcDaysBecomeEffective = nullptr;
    platform::ui::Edit* edGcDaysRewardBecomeEffective = nullptr;

    // Set while the pages fill their controls: their changes are not edits.
    bool Filling = false;

    struct PendingRows {
        std::vector<TermBinding> receivables, customer, head_office, gift_cards, staff;
    };

private:
    void build_receivables_page();
    void build_customer_page();
    void build_head_office_page();
    void build_gift_card_page();
    void build_staff_page();
    void mirror_boxes();

    TStor_frm& form_;
    PendingRows pending_;
};

namespace store {

// The common steps of the five pages: the copy group test, the rows, then each page's own.
class TStrCustRowsPageData : public TStoreRootData {
public:
    using TStoreRootData::TStoreRootData;
    void ControlsToRecord(shared::TStoreTag& record, int full) override;
    void RecordToControls(shared::TStoreTag& record, int full) override;

protected:
    virtual void RecordToPage(shared::TStoreTag&, int) {}
    StoreCustomerPages& controls();
};

class TStrACCPageData : public TStrCustRowsPageData {
public:
    using TStrCustRowsPageData::TStrCustRowsPageData;
    void Populate() override;
    void SaveApplicationFields(shared::TInventTag& record) override;
    void SaveReceivablesFields(shared::TACCTag& record) override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage15Data : public TStrCustRowsPageData {
public:
    using TStrCustRowsPageData::TStrCustRowsPageData;
    void Populate() override;
    void SaveCustomerTextFields(TI_CUSTAGtype& record) override;
    void SaveMembershipFields(Tw_MemLtrtype& letters) override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage16Data : public TStrCustRowsPageData {
public:
    using TStrCustRowsPageData::TStrCustRowsPageData;
    void Populate() override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage17Data : public TStrCustRowsPageData {
public:
    using TStrCustRowsPageData::TStrCustRowsPageData;
    void Populate() override;

protected:
    void RecordToPage(shared::TStoreTag& record, int full) override;
};

class TStrPage17bData : public TStrCustRowsPageData {
public:
    using TStrCustRowsPageData::TStrCustRowsPageData;
    void Populate() override;
};

} // namespace store
} // namespace bo
