// The receivables, customer, head-office transfer, gift card and staff pages of the store form.
#include "backoffice/config/store_customer_pages.h"
#include "backoffice/config/store_page_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <span>

#include "backoffice/config/control_values.h"
#include "backoffice/config/membership_letters.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/language/lang_records.h"
#include "platform/binary/record_image.h"
#include "platform/text/fixed_text.h"
#include "platform/ui/controls.h"
#include "shared/settings/acctag.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"

namespace bo {

namespace {

using shared::StoreTagField;

// Builds five pages of the store form and moves values between their controls and the records
// behind them. Each page builder makes controls and collects binding rows in a pending list; Bind
// copies those rows to the page nodes, whose ControlsToRecord and RecordToControls run them.
// Values kept outside the store record go through RecordToPage and the Save methods instead. The
// shared Filling flag is set during a load, so that signals from the controls are not taken for
// user edits.
const platform::BinaryField& cust_sfield(StoreTagField id) {
    return shared::storetag_field(id);
}
// Gives the byte position in the application record's image; the pages read and write their
// single-byte settings there directly, without binding rows.
std::size_t cust_aoffset(shared::ApplTagField id) {
    return shared::appltag_field(id).offset;
}

// Lays out one page's controls in columns of caption rows and titled groups, in a scrolling
// panel, and makes the binding row of each control that moves a field.
class CustPageLayout : public StorePageControls<StoreCustomerPages> {
public:
    // The rows go into a list owned by the pages object, so they outlive this layout helper, which
    // is a local of each page builder.
    CustPageLayout(TStor_frm& form, StoreCustomerPages& pages, QWidget* page, std::vector<TermBinding>& rows)
        : StorePageControls(form, pages, page, {.box_width = 180, .narrow_lists = false}, rows) {}
    using StorePageControls::check;
    using StorePageControls::choice;

    // Adds a binding row to the check box made by the base's overload. The using declarations
    // above are needed because these overloads would otherwise hide the base functions of the same
    // name.
    QCheckBox* check(const char* name, const char* caption, StoreTagField id,
                     void (TStor_frm::*change)(QWidget*) = nullptr) {
        QCheckBox* box = check(name, caption, change);
        // The -1 stands where rows of an array field give their element index. The lambdas keep
        // the control's pointer, so the row may be used only while the control exists.
        field_row(
            box, id, -1, [box](const std::uint8_t* b) { SetCheck(*box, b[0]); },
            [box](std::uint8_t* b) { b[0] = GetCheck(*box); });
        return box;
    }
    // A list whose item index is the byte; a byte beyond the list shows no item.
    QComboBox* choice(const char* name, const char* caption, StoreTagField id, std::initializer_list<const char*> items) {
        QComboBox* box = choice(name, caption, items);
        // An empty selection has index -1 and is written as 0. In a list of two items, byte 1
        // selects the second and byte 2 selects none.
        field_row(
            box, id, -1, [box](const std::uint8_t* b) { box->setCurrentIndex(b[0] < box->count() ? b[0] : -1); },
            [box](std::uint8_t* b) { b[0] = static_cast<std::uint8_t>(std::max(0, box->currentIndex())); });
        return box;
    }
    // A 16-bit integer; 0 shows an empty box, empty or not a number stores 0.
    platform::ui::Edit* int16_box(const char* name, const char* caption, StoreTagField id, int max_length = 0) {
        platform::ui::Edit* box = edit(name, caption, max_length);
        // The two bytes are little-endian and read as signed: 2C 01 shows 300, and FF FF shows -1.
        field_row(
            box, id, -1,
            [box](const std::uint8_t* b) { SetEditInt(*box, static_cast<std::int16_t>(platform::get_u16le(b))); },
            [box](std::uint8_t* b) { platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*box))); });
        return box;
    }
};

// The customer screen boxes: name, caption, and the element of cust_fieldpos (0 to 19) or of
// cust_fieldposSearch (20 to 29); -1 is shown only.
struct CustScreenBox {
    const char* name;
    const char* caption;
    // Numbered across both arrays, so 20 means element 0 of the second array.
    int element;
};
// The order sets only the place on the screen, 16 boxes to a column; the element number decides
// where a value is stored. An entry can therefore be moved without touching stored data, as the
// third tax exemption with element 18 shows.
constexpr CustScreenBox kCustScreenBoxes[] = {
    {"CUST_LAST_NAME", "Last Name", 0},
    {"CUST_FIRST_NAME", "First Name", 1},
    {"CUST_ADDRESS_1", "Address Line 1", 2},
    {"CUST_ADDRESS_2", "Address Line 2", 3},
    {"CUST_ADDRESS_3", "Address Line 3", 4},
    {"CUST_ADDRESS_4", "Address Line 4", 5},
    {"CUST_PHONE", "Phone #", 6},
    {"CUST_FAX", "Fax #", 7},
    {"CUST_STATUS", "Status", 8},
    {"CUST_CONTACT_1", "Contact 1", 9},
    {"CUST_CONTACT_2", "Contact 2", 10},
    {"CUST_TAX1_EXEMPTION", "Tax1 Exemption #", 11},
    {"CUST_TAX2_EXEMPTION", "Tax2 Exemption #", 12},
    {"CUST_TAX3_EXEMPTION", "Tax3 Exemption #", 18},
    {"CUST_TAX4_EXEMPTION", "Tax4 Exemption #", -1},
    {"CUST_CLUB_MEMBER", "Club Member?", 13},
    {"CUST_AUTH_FOR_CHEQUE", "Auth for Cheques?", 14},
    {"CUST_CATEGORY", "Category", 15},
    {"CUST_EMAIL", "E-Mail Address", 16},
    {"CUST_PRICE_TYPE", "Price Type", 17},
    {"CUST_BIRTHDATE", "Birth Date", 19},
    {"EditCC1", "Custom Field 1", 20},
    {"EditCC2", "Custom Field 2", 21},
    {"EditCC3", "Custom Field 3", 22},
    {"EditCC4", "Custom Field 4", 23},
    {"EditCC5", "Custom Field 5", 24},
    {"EditCC6", "Custom Field 6", 25},
    {"EditCC7", "Custom Field 7", 26},
    {"EditCC8", "Custom Field 8", 27},
    {"EditCC9", "Custom Field 9", 28},
    {"EditCC10", "Custom Field 10", 29},
};

} // namespace

// --- the controls ---

StoreCustomerPages::StoreCustomerPages(TStor_frm& form) : form_(form) {
    // The mirroring comes last because it connects check boxes which the customer and head-office
    // builders have to create first.
    build_receivables_page();
    build_customer_page();
    build_head_office_page();
    build_gift_card_page();
    build_staff_page();
    mirror_boxes();
}

StoreCustomerPages::~StoreCustomerPages() = default;

// Of these controls only the AR system type gets a binding row. The others are filled by the
// page's RecordToPage, and the choice, batch number and transaction types are stored by
// SaveApplicationFields and SaveReceivablesFields.
void StoreCustomerPages::build_receivables_page() {
    CustPageLayout page(form_, *this, form_.NotebookPage("ACCPage"), pending_.receivables);
    page.group("Accounts Receivable Options");
    // Made without a store field, because its index stands for two bytes of the application
    // record, receivables_entries and receivables_auto_post.
    ComboBoxGrp10E1 = page.choice("ComboBoxGrp10E1", "Create Receivables Entries:",
                                  {kReceivablesChoices[0], kReceivablesChoices[1], kReceivablesChoices[2]},
                                  &TStor_frm::Edit2Change);
    // Only a choice made by the user marks the list as edited. During a fill this handler does
    // nothing, and SelectReceivablesChoice calls ReceivablesChoiceChanged itself once it is done.
    QObject::connect(ComboBoxGrp10E1, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_, [this] {
        if (Filling) return;
        ReceivablesChoiceEdited = true;
        if (ReceivablesChoiceChanged) ReceivablesChoiceChanged();
    });
    Edit8P14 = page.choice("Edit8P14", "AR System Type:", StoreTagField::Default_AR_Type,
                           {"OPEN ITEM", "BROUGHT FORWARD"});
    Edit7P14 = page.edit("Edit7P14", "On Account Tender Type:", 2);
    // Each typed key passes through DigitsOnlyKey by reference, so the filter can alter it before
    // the box takes it.
    Edit7P14->OnKeyPress = [](char& key) { DigitsOnlyKey(key); };
    page.end_group();
    ReceivablesPanel = page.group("", "ReceivablesPanel");
    Edit3P14 = page.edit("Edit3P14", "Next Batch#:", 12, &TStor_frm::Edit3P14Change);
    Edit4P14 = page.edit("Edit4P14", "A/R INVOICE Transaction Type:", 12, &TStor_frm::Edit3P14Change);
    Edit5P14 = page.edit("Edit5P14", "A/R CREDIT NOTE Type:", 12, &TStor_frm::Edit3P14Change);
    Edit6P14 = page.edit("Edit6P14", "A/R RECEIPT Transaction Type:", 12, &TStor_frm::Edit3P14Change);
    page.end_group();
}

// Most controls here get binding rows to the store record. The custom captions, print switches and
// membership letters have none: they belong to other records, which RecordToPage reads and the two
// Save methods of this page write.
void StoreCustomerPages::build_customer_page() {
    CustPageLayout page(form_, *this, form_.NotebookPage("Page15"), pending_.customer);
    page.group("Customer Profiling");
    // Kept as a member because mirror_boxes ties it to its twin on the head-office page; this one
    // has the binding row.
    CheckBoxGrp17C1 = page.check("CheckBoxGrp17C1", "Customer Profiling", StoreTagField::customer_profile);
    page.int16_box("EditGr17E1", "Row:", StoreTagField::customer_Profile_row, 12);
    page.int16_box("EditGr17E2", "Col:", StoreTagField::customer_Profile_col, 12);
    page.end_group();
    page.group("Customer Loyalty");
    page.check("CheckBoxGr18C1", "Support Customer Loyalty Programs", StoreTagField::points_loyalty_program);
    page.real("EditGr18E1", "$ Value of 1 Point", StoreTagField::points_single_point_value, 12, 4, 12);
    page.real("EditGr18E3", "Points Percentage", StoreTagField::points_percentage, 16, 0);
    page.real("EditGr18E4", "Points Treshhold", StoreTagField::points_threshhold, 16, 0);
    page.real("EditGr18E5", "Redemption Multiple", StoreTagField::points_redemption_multiple, 16, 0);
    page.check("CheckBoxGr18C2", "Tax Points Eligible", StoreTagField::taxes_points_eligible);
    {
        // A stored value other than 1 shows "Subtotal"; untouched it is written back as it was.
        QComboBox* basis = page.choice("EditGr18E6", "Calculation Based On", {"Subtotal", "Item"});
        // The row is made by hand because the choice overload that takes a field would show no
        // item for a byte such as 2, where this list shows "Subtotal".
        page.field_row(
            basis, StoreTagField::points_calculation_based_on, -1,
            [basis](const std::uint8_t* b) { basis->setCurrentIndex(b[0] == 1 ? 1 : 0); },
            [basis](std::uint8_t* b) { b[0] = static_cast<std::uint8_t>(basis->currentIndex() == 1 ? 1 : 0); });
    }
    page.check("CheckBoxGr18C3", "Award Points on Redemption:", StoreTagField::award_points_on_redemption);
    page.check("CheckBoxGr18C4", "Points Redemption Restricted By Item:", StoreTagField::points_redemption_by_Item);
    page.real("EditGr18E8", "Redemption Minimum", StoreTagField::points_redemption_minimum, 16, 0);
    page.real("EditGr18E7", "Total Points Maximum", StoreTagField::points_awarded_total_maximum, 16, 0);
    page.end_group();
    page.group("Air Miles");
    page.check("CheckBoxGr20C1", "Support Air Miles", StoreTagField::support_air_miles);
    page.text("EditGr20E1", "Sponsor Code", StoreTagField::air_miles_sponsor_code, 4);
    // The two codes are stored crosswise, as the register reads them.
    page.text("EditGr20E3", "Location Code", StoreTagField::air_miles_offer_code, 8);
    page.text("EditGr20E4", "Offer Code", StoreTagField::air_miles_location_code, 4);
    page.real("EditGr20E5", "Threshhold", StoreTagField::air_miles_standard_threshhold, 8, 0, 12);
    page.end_group();
    page.check("CUST_LEAD_ZEROS", "Allow Lead Zeroes On Customer Code Entry", StoreTagField::customer_lead_zeros);
    page.group("Customer Rewards");
    page.check("chkbxSupportCustomerRewardProgram", "Support Customer Rewards Program",
               StoreTagField::support_customer_reward_program, &TStor_frm::chkbxSupportCustomerRewardProgramClick);
    page.text("edCustomerRewardGcProductCode", "Gift Card Code", StoreTagField::customer_reward_gc_product_code, 15);
    page.int16_box("edCustomerRewardRebateDept", "Rebate Department #", StoreTagField::customer_reward_rebate_dept);
    page.end_group();

    // The register's customer screen: two columns of position boxes.
    page.column();
    {
        QGroupBox* screen = page.group("Customer Master Setup In POS");
        // A widget holds one layout at a time. The group's own layout has to go first, or Qt would
        // refuse the grid.
        delete screen->layout();
        auto* grid = new QGridLayout(screen);
        int i = 0;
        for (const CustScreenBox& entry : kCustScreenBoxes) {
            auto* box = new platform::ui::Edit(screen, entry.name);
            box->setMaxLength(12);
            box->setFixedWidth(48);
            auto* label = new QLabel(QString::fromUtf8(entry.caption), screen);
            label->setBuddy(box);
            // Sixteen rows to a column pair, label left and box right. Entry 21, "EditCC1", lands
            // in row 5 with its label in column 2 and its box in column 3.
            const int row = i % 16, col = (i / 16) * 2;
            grid->addWidget(label, row, col);
            grid->addWidget(box, row, col + 1);
            ++i;
            // Wired before the test below, so the box that is only shown reports its changes like
            // the others.
            page.wire(box, nullptr, &QLineEdit::textChanged);
            // Without a row the box neither shows nor stores a byte of the record.
            if (entry.element < 0) continue;
            // Elements from kCustomerScreenFields on belong to the search array and are counted
            // from 0 again: "EditCC1" with 20 uses element 0 there, "EditCC10" with 29 uses
            // element 9.
            const bool search = entry.element >= kCustomerScreenFields;
            page.field_row(
                box, search ? StoreTagField::cust_fieldposSearch : StoreTagField::cust_fieldpos,
                search ? entry.element - kCustomerScreenFields : entry.element,
                [box](const std::uint8_t* b) { SetEditShortInt(*box, b[0]); },
                [box](std::uint8_t* b) { b[0] = GetEditByte(*box); });
        }
        page.end_group();
    }

    // The custom customer fields: captions and print switches of the customer form texts,
    // below the screen positions (the page scrolls down rather than sideways).
    {
        QGroupBox* custom = page.group("Customer Maintenance Custom Fields");
        // Replaced by a grid for the same reason as in the screen group above.
        delete custom->layout();
        auto* grid = new QGridLayout(custom);
        grid->addWidget(new QLabel(QStringLiteral("Print"), custom), 0, 2);
        // Each turn builds one line of the grid: caption box, label and print switch. Box and
        // switch are kept in arrays by the index n, which counts from 0, while names and labels
        // count from 1.
        for (std::size_t n = 0; n < kStoreCustomFields; ++n) {
            const std::string number = std::to_string(n + 1);
            // The boxes' names are padded to two digits, the switches' names are not: the ninth
            // pair is "EditCustom09" and "printCustomField9", the tenth "EditCustom10" and
            // "printCustomField10".
            auto* box = new platform::ui::Edit(custom, (n + 1 < 10 ? "EditCustom0" : "EditCustom") + number);
            box->setMaxLength(20);
            box->setMaximumWidth(170);
            auto* label = new QLabel(QString::fromStdString("Field " + number + ":"), custom);
            label->setBuddy(box);
            auto* flag = new QCheckBox(custom);
            flag->setObjectName(QString::fromStdString("printCustomField" + number));
            const int row = static_cast<int>(n) + 1;
            grid->addWidget(label, row, 0);
            grid->addWidget(box, row, 1);
            grid->addWidget(flag, row, 2);
            EditCustom[n] = box;
            printCustomField[n] = flag;
            // Marks just this caption as edited, which is what lets SaveCustomerTextFields leave
            // the other slots alone. The index is captured by value, so each connection keeps its
            // own.
            QObject::connect(box, &QLineEdit::textChanged, &form_, [this, n, box] {
                if (Filling) return;
                CaptionEdited[n] = true;
                form_.EditCustom01Change(box);
            });
            // The print switch has its own mark, so changing a switch does not cause its caption
            // to be written, nor the other way round.
            QObject::connect(flag, &QCheckBox::toggled, &form_, [this, n, flag] {
                if (Filling) return;
                PrintFlagEdited[n] = true;
                form_.EditCustom01Change(flag);
            });
        }
        page.end_group();
    }
    {
        QGroupBox* letters = page.group("Membership Letters");
        // The group's first layout makes way for the grid here too.
        delete letters->layout();
        auto* grid = new QGridLayout(letters);
        grid->addWidget(new QLabel(QStringLiteral("Append"), letters), 0, 2);
        struct Letter {
            const char* edit;
            const char* caption;
            const char* check;
            // Points to the member that receives the new control, so that one loop can fill the
            // three pairs which RecordToPage and SaveMembershipFields use later.
            platform::ui::Edit** box;
            QCheckBox** append;
        };
        const Letter rows[] = {
            {"EditGr31E1", "Welcome Letter Pathname:", "EditGr31C1", &EditGr31E1, &EditGr31C1},
            {"EditGr31E2", "Renewal Letter Pathname:", "EditGr31C2", &EditGr31E2, &EditGr31C2},
            {"EditGr31E3", "Membership Expiring Letter:", "EditGr31C3", &EditGr31E3, &EditGr31C3},
        };
        // Row 0 holds the "Append" heading.
        int row = 1;
        for (const Letter& letter : rows) {
            auto* box = new platform::ui::Edit(letters, letter.edit);
            box->setMaximumWidth(170);
            auto* label = new QLabel(QString::fromUtf8(letter.caption), letters);
            label->setBuddy(box);
            auto* append = new QCheckBox(letters);
            append->setObjectName(QString::fromLatin1(letter.check));
            grid->addWidget(label, row, 0);
            grid->addWidget(box, row, 1);
            grid->addWidget(append, row, 2);
            ++row;
            *letter.box = box;
            *letter.append = append;
            // The letters get change handlers but no binding rows, since their values come from
            // the MembershipLetters object and not from the store record.
            page.wire(box, &TStor_frm::EditGr31E1Change, &QLineEdit::textChanged);
            page.wire(append, &TStor_frm::EditGr31E1Change, &QCheckBox::toggled);
        }
        page.end_group();
    }
}

// The check boxes with a store field each move one byte through their rows. Three things work
// differently: the two boxes that are only shown, which RecordToPage fills, and the validation
// pair, which shares a single byte.
void StoreCustomerPages::build_head_office_page() {
    CustPageLayout page(form_, *this, form_.NotebookPage("Page16"), pending_.head_office);
    page.group("Transfer Additions To Following Files To Head Office");
    // Shown only: "Customer Options" stores customer_profile.
    CheckBox35 = page.check("CheckBox35", "Customer Profiling");
    page.check("CheckBox36", "Customer", StoreTagField::updateho_customer);
    page.check("CheckBox37", "PLU", StoreTagField::updateho_plu);
    page.check("CheckBox38", "Department", StoreTagField::updateho_dept);
    page.check("CheckBox39", "Category", StoreTagField::updateho_category);
    page.check("CheckBox40", "Vendor", StoreTagField::updateho_vendor);
    page.check("CheckBox41", "Style", StoreTagField::updateho_style);
    page.check("CheckBox42", "Matrix", StoreTagField::updateho_matrix);
    page.check("CheckBox43", "Family", StoreTagField::updateho_family);
    page.check("CheckBox44", "Sub-Department", StoreTagField::updateho_sub_dept);
    // Shown only: "Misc Receipt messages" stores the application record's byte.
    CheckBox45 = page.check("CheckBox45", "Maintain Inventory Movement History", &TStor_frm::Edit2Change);
    page.end_group();
    // The group box itself is kept, because the shared row is bound to it rather than to either
    // check box.
    GroupBox30 = page.group("On Hand Validation", "GroupBox30");
    GroupBox30CheckBox1 = page.check("GroupBox30CheckBox1", "All Inventory Items");
    GroupBox30CheckBox2 = page.check("GroupBox30CheckBox2", "Changed Inventory Items");
    // One byte for the pair: 1 the first box, else 2 the second, else 0. Either box changes
    // the row (it belongs to the group).
    for (QCheckBox* box : {GroupBox30CheckBox1, GroupBox30CheckBox2})
        QObject::connect(box, &QCheckBox::toggled, &form_, [this] {
            // Filling the pair from a record toggles the boxes as well; without this test a load
            // would count as a change.
            if (!Filling) form_.Edit3Change(GroupBox30);
        });
    // Reading 2 checks only the second box, and a byte other than 1 or 2 clears both. When both
    // are checked, the first wins and 1 is stored.
    page.field_row(
        GroupBox30, StoreTagField::updateho_onhands, -1,
        [this](const std::uint8_t* b) {
            SetCheck(*GroupBox30CheckBox1, b[0] == 1);
            SetCheck(*GroupBox30CheckBox2, b[0] == 2);
        },
        [this](std::uint8_t* b) {
            b[0] = GroupBox30CheckBox1->isChecked() ? 1 : GroupBox30CheckBox2->isChecked() ? 2 : 0;
        });
    page.end_group();
}

// The order of the rows matters: the protocol list must be filled before the connection and logon
// boxes, because their read step looks at the protocol selected at that moment. Bind keeps the
// order in which the rows are made here.
void StoreCustomerPages::build_gift_card_page() {
    CustPageLayout page(form_, *this, form_.NotebookPage("GiftCards"), pending_.gift_cards);
    page.group("Gift Cards");
    ComboBoxGiftC1 = page.choice("ComboBoxGiftC1", "Host", StoreTagField::GC_host,
                                 {kGiftCardHosts[0], kGiftCardHosts[1], kGiftCardHosts[2], kGiftCardHosts[3],
                                  kGiftCardHosts[4], kGiftCardHosts[5], kGiftCardHosts[6], kGiftCardHosts[7]});
    // The items are in the order of the stored byte: 0 for none, 1 for TCP/IP. The boxes below
    // test for index 1, so a new protocol has to be added after these two.
    ComboBoxGiftC2 = page.choice("ComboBoxGiftC2", "Protocol", StoreTagField::GC_type, {"None", "TCP/IP"});
    // A new host may change two captions and the arrangement. While a record is being filled in,
    // this is left to the page's RecordToPage, which runs after the rows.
    QObject::connect(ComboBoxGiftC1, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_, [this] {
        if (!Filling) ArrangeGiftCardHost();
    });
    // The captions depend on the host alone, so a new protocol only calls the arrangement hook, if
    // one is set.
    QObject::connect(ComboBoxGiftC2, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_, [this] {
        if (!Filling && GiftCardArrangement) GiftCardArrangement();
    });
    page.end_group();

    // The tab set: "TCP/IP" with the connection and logon boxes, and an empty one.
    PageControlGiftC = new QTabWidget;
    PageControlGiftC->setObjectName(QStringLiteral("PageControlGiftC"));
    auto* tcp = new QWidget;
    tcp->setObjectName(QStringLiteral("TabSheetGiftCTcpIp"));
    auto* none = new QWidget;
    none->setObjectName(QStringLiteral("TabSheetGiftCNone"));
    PageControlGiftC->addTab(tcp, QStringLiteral("TCP/IP"));
    PageControlGiftC->addTab(none, QString());
    page.place(nullptr, PageControlGiftC);
    auto* tcp_layout = new QVBoxLayout(tcp);
    auto* connection = new QGroupBox(QStringLiteral("Connection Information"), tcp);
    auto* logon = new QGroupBox(QStringLiteral("Logon Information"), tcp);
    tcp_layout->addWidget(connection);
    tcp_layout->addWidget(logon);
    auto* connection_rows = new QFormLayout(connection);
    auto* logon_rows = new QFormLayout(logon);

    // Each box is filled only for protocol "TCP/IP" (the protocol row comes first); a box
    // emptied that way writes the stored value back until the user types into it.
    struct Box {
        const char* name;
        const char* caption;
        StoreTagField id;
        // The limit handed to PutFieldText when the text is stored; max_length below limits what
        // can be typed.
        std::size_t chars;
        int max_length;
        QFormLayout* rows;
        platform::ui::Edit** box;
        // Null where the caption is fixed. The two logon labels are kept, because
        // ArrangeGiftCardHost rewords them for some hosts.
        QLabel** label;
    };
    const Box boxes[] = {
        {"EditGiftC3", "IP Address", StoreTagField::GC_IPAddress, 14, 14, connection_rows, &EditGiftC3, nullptr},
        {"EditGiftC4", "Port", StoreTagField::GC_RoutingAddress, 20, 20, connection_rows, &EditGiftC4, nullptr},
        {"EditGiftC5", "User ID", StoreTagField::GC_usernum, 14, 14, logon_rows, &EditGiftC5, &LabelGiftC5},
        {"EditGiftC6", "PIN", StoreTagField::GC_userpin, 14, 20, logon_rows, &EditGiftC6, &LabelGiftC6},
    };
    for (const Box& b : boxes) {
        // Label and box get the group that owns their form layout as parent, so the table's rows
        // pointer decides both.
        QWidget* owner = b.rows == connection_rows ? static_cast<QWidget*>(connection) : logon;
        auto* box = new platform::ui::Edit(owner, b.name);
        box->setMaxLength(b.max_length);
        box->setMaximumWidth(180);
        auto* label = new QLabel(QString::fromUtf8(b.caption), owner);
        label->setObjectName(QString::fromLatin1(b.name) + QStringLiteral("Label"));
        label->setBuddy(box);
        b.rows->addRow(label, box);
        *b.box = box;
        if (b.label) *b.label = label;
        page.wire(box, nullptr, &QLineEdit::textChanged);
        // Copied into locals because the row's lambdas run long after the table and this loop are
        // gone; capturing the table entry by reference would leave them dangling.
        const std::size_t size = cust_sfield(b.id).size();
        const std::size_t chars = b.chars;
        page.field_row(
            box, b.id, -1,
            [this, box, size](const std::uint8_t* bytes) {
                // With any protocol other than TCP/IP the box is shown empty, whatever the record
                // holds.
                box->SetText(ComboBoxGiftC2->currentIndex() == 1 ? FieldTextAt(bytes, size) : std::string());
            },
            [box, size, chars](std::uint8_t* bytes) { PutFieldText(bytes, size, chars, box->Text()); });
    }
    // The PIN is shown and printed masked.
    EditGiftC6->setEchoMode(QLineEdit::Password);

    page.group("Become Effective");
    // Differs from int16_box in what it shows for zero: the number is always written out, so a
    // stored 0 appears as "0" and not as an empty box.
    auto day_box = [&](const char* name, const char* caption, StoreTagField id) {
        platform::ui::Edit* box = page.edit(name, caption, 6);
        page.field_row(
            box, id, -1,
            [box](const std::uint8_t* b) {
                box->SetText(std::to_string(static_cast<std::int16_t>(platform::get_u16le(b))));
            },
            [box](std::uint8_t* b) { platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*box))); });
        return box;
    };
    edGcDaysBecomeEffective =
        day_box("edGcDaysBecomeEffective", "Days Become Effective", StoreTagField::GC_days_become_effective);
    edGcDaysRewardBecomeEffective = day_box("edGcDaysRewardBecomeEffective", "Days Reward Become Effective",
                                            StoreTagField::GC_days_reward_become_effective);
    page.end_group();
}

// Everything on this page is an ordinary store field with a binding row. No control is kept as a
// member, because no other step has to reach one.
void StoreCustomerPages::build_staff_page() {
    CustPageLayout page(form_, *this, form_.NotebookPage("Page17"), pending_.staff);
    page.group("Staff Options");
    page.check("CheckBoxEditGr27", "Support Staff Points Program", StoreTagField::staff_points_program);
    page.real("EditGr27E1", "Points Percentage", StoreTagField::staff_points_percentage, 16, 0);
    page.real("EditGr27E2", "Points Treshhold", StoreTagField::staff_points_threshhold, 16, 0);
    page.text("EditGr27E3", "Staff Sale Category", StoreTagField::staffsale_category, 10);
    page.check("CheckBoxPag17B2", "Allow of Discount On Sales Items", StoreTagField::allow_discounts_on_sales_items);
    page.end_group();
}

// The two pairs of boxes that show one value: "Customer Profiling" here and on "Transfer To
// Head Office" (customer_profile, stored by "Customer Options"), and "Maintain Inventory
// Movement History" here and on "Misc Receipt messages" (stored by that page). Checking one
// checks the other without its own handler; the storing box's value counts as changed.
void StoreCustomerPages::mirror_boxes() {
    // The blocker keeps the target's own signals from going out while it is set, so its handlers
    // do not run and the change is not sent back.
    auto follow = [](QCheckBox* from, QCheckBox* to) {
        QObject::connect(from, &QCheckBox::toggled, to, [to](bool checked) {
            const QSignalBlocker quiet(to);
            to->setChecked(checked);
        });
    };
    follow(CheckBoxGrp17C1, CheckBox35);
    follow(CheckBox35, CheckBoxGrp17C1);
    // CheckBoxGrp17C1 has just been set silently, so its own change handler did not run. Reporting
    // it here makes its binding row count as changed. Qt calls slots in the order they were
    // connected, so the twin already has the new value.
    QObject::connect(CheckBox35, &QCheckBox::toggled, &form_, [this] {
        if (!Filling) form_.Edit3Change(CheckBoxGrp17C1);
    });
    // This box is found by name on the form and must exist before these pages are built. If it
    // does not, the pairing is skipped and CheckBox45 stands alone; the profiling pair above is
    // already connected by then.
    auto* history = form_.findChild<QCheckBox*>(QStringLiteral("CheckBox29"));
    if (!history) return;
    follow(history, CheckBox45);
    follow(CheckBox45, history);
    QObject::connect(CheckBox45, &QCheckBox::toggled, &form_, [this, history] {
        // A change made by a load is not passed on, and without the message pages there is nobody
        // to tell. The storing box is passed, not the one clicked.
        if (Filling || form_.Loading() || !form_.MessagePages) return;
        form_.MessagePages->ApplicationControlChanged(history);
    });
}

// Hands each page node the rows collected for its page name; other nodes are left as they are. The
// rows are copied and appended, so a second call on the same nodes would add them twice.
void StoreCustomerPages::Bind(store::TStoreRootData& store_node) {
    for (store::TStoreRootData* p : store_node.pages()) {
        std::vector<TermBinding>* rows = nullptr;
        if (p->PageName == "ACCPage") rows = &pending_.receivables;
        if (p->PageName == "Page15") rows = &pending_.customer;
        if (p->PageName == "Page16") rows = &pending_.head_office;
        if (p->PageName == "GiftCards") rows = &pending_.gift_cards;
        if (p->PageName == "Page17") rows = &pending_.staff;
        if (!rows) continue;
        for (TermBinding& row : *rows)
            p->Bindings.push_back(row);
    }
}

// Turns two bytes of the application record into a list index. No entries gives 0; otherwise it is
// auto_post plus 1, so entries 1 with auto_post 0 selects item 1 and with auto_post 1 selects item
// 2. An index past the end of the list selects nothing.
void StoreCustomerPages::SelectReceivablesChoice() {
    // The old value is kept and put back, not simply cleared, because RecordToControls calls this
    // with Filling already set and goes on filling afterwards.
    const bool filling = Filling;
    Filling = true;
    // Without an application record the selection stays as it is, but the edited mark is still
    // cleared and the hook still called.
    if (shared::TInventTag* record = form_.Application()) {
        const auto image = record->image();
        const std::uint8_t entries = image[cust_aoffset(shared::ApplTagField::receivables_entries)];
        const std::uint8_t auto_post = image[cust_aoffset(shared::ApplTagField::receivables_auto_post)];
        const int item = entries == 0 ? 0 : auto_post + 1;
        ComboBoxGrp10E1->setCurrentIndex(item < ComboBoxGrp10E1->count() ? item : -1);
    }
    ReceivablesChoiceEdited = false;
    Filling = filling;
    // Called here because the list's handler does nothing while Filling is set. It comes last, so
    // the hook finds the new selection and the cleared mark.
    if (ReceivablesChoiceChanged) ReceivablesChoiceChanged();
}

// Two hosts have captions of their own; for the others the labels keep the wording they last had.
// The arrangement hook is called in each case, if it is set.
void StoreCustomerPages::ArrangeGiftCardHost() {
    const int host = ComboBoxGiftC1->currentIndex();
    if (host == kGiftCardHostEigen) {
        LabelGiftC5->setText(QStringLiteral("Terminal ID"));
        LabelGiftC6->setText(QStringLiteral("Eigen ID"));
    } else if (host == kGiftCardHostGivex) {
        LabelGiftC5->setText(QStringLiteral("User ID"));
        LabelGiftC6->setText(QStringLiteral("PIN"));
    }
    if (GiftCardArrangement) GiftCardArrangement();
}

// --- the pages ---

namespace store {

// The form must have its CustomerPages before a node of these pages is used; the pointer is not
// tested here.
StoreCustomerPages& TStrCustRowsPageData::controls() {
    return *form_.CustomerPages;
}

// With full set, the rows are written as part of a whole record. With 0 the call is a copy, and
// the page's group is flagged afterwards.
void TStrCustRowsPageData::ControlsToRecord(shared::TStoreTag& record, int full) {
    rows_to_record(record, full);
    if (!full) form_.SetCopyFlag(CopyGroup, 1);
}

void TStrCustRowsPageData::RecordToControls(shared::TStoreTag& record, int full) {
    // Groups 14 to 17 are never marked as copied: a paste never reaches these pages.
    if (!full && !form_.GetCopyFlag(CopyGroup)) return;
    StoreCustomerPages& c = controls();
    // Restored at the end rather than set to false, so a fill that runs inside another one does
    // not lift the outer guard.
    const bool filling = c.Filling;
    c.Filling = true;
    // The rows go first because RecordToPage may depend on controls they have filled: the gift
    // card captions, for instance, follow the host selected by its row.
    record_to_rows(record, full);
    RecordToPage(record, full);
    c.Filling = filling;
    // A partial fill changes what the user will save, so it is reported as an edit. A full load is
    // not.
    if (!full) form_.Edit3Change();
}

void TStrACCPageData::Populate() {
    // The number of the copy flag that the two transfer methods above test and set for this page.
    CopyGroup = 14;
}
void TStrPage15Data::Populate() {
    CopyGroup = 15;
}
void TStrPage16Data::Populate() {
    CopyGroup = 16;
}
void TStrPage17Data::Populate() {
    CopyGroup = 17;
}
void TStrPage17bData::Populate() {
    CopyGroup = 15;
}

// Fills what has no binding row: the receivables choice from the application record, the batch
// number and the three transaction types from the receivables record, and the tender type from the
// store record's byte, read as signed.
void TStrACCPageData::RecordToPage(shared::TStoreTag& record, int) {
    StoreCustomerPages& c = controls();
    c.SelectReceivablesChoice();
    // Without a receivables record the four boxes keep their present contents.
    if (shared::TACCTag* acc = form_.Receivables()) {
        SetEditInt(*c.Edit3P14, acc->readNextBatch());
        SetEditInt(*c.Edit4P14, acc->readInvoiceType());
        SetEditInt(*c.Edit5P14, acc->readCreditNoteType());
        SetEditInt(*c.Edit6P14, acc->readReceiptType());
    }
    // Shown only: "Tender Types" stores it.
    SetEditInt(*c.Edit7P14, static_cast<std::int8_t>(record.image()[cust_sfield(StoreTagField::on_acct_type).offset]));
}

// The reverse of SelectReceivablesChoice: item 1 is stored as entries 1 and auto_post 0, item 2 as
// 1 and 1.
void TStrACCPageData::SaveApplicationFields(shared::TInventTag& record) {
    StoreCustomerPages& c = controls();
    const auto image = record.image();
    // References into the record's image, so the assignments below change the record itself.
    std::uint8_t& entries = image[cust_aoffset(shared::ApplTagField::receivables_entries)];
    std::uint8_t& auto_post = image[cust_aoffset(shared::ApplTagField::receivables_auto_post)];
    const int item = c.ComboBoxGrp10E1->currentIndex();
    // No selection, index -1, is stored like the first item. Both bytes become 0, and the
    // receivables text is cleared over its full size.
    if (item <= 0) {
        entries = 0;
        auto_post = 0;
        const platform::BinaryField& text = shared::appltag_field(shared::ApplTagField::receivables_text);
        std::memset(image.data() + text.offset, 0, text.size());
    } else {
        entries = 1;
        auto_post = item == 2 ? 1 : 0;
    }
    // Selects the item again from the form's application record and clears the edited mark, so the
    // saved choice no longer counts as a pending edit.
    c.SelectReceivablesChoice();
}

// Writes back the four numbers that RecordToPage shows, each narrowed to 16 bits. The tender type
// box is left out, as it is only shown on this page.
void TStrACCPageData::SaveReceivablesFields(shared::TACCTag& record) {
    StoreCustomerPages& c = controls();
    record.writeNextBatch(static_cast<std::int16_t>(GetEditInt(*c.Edit3P14)));
    record.writeInvoiceType(static_cast<std::int16_t>(GetEditInt(*c.Edit4P14)));
    record.writeCreditNoteType(static_cast<std::int16_t>(GetEditInt(*c.Edit5P14)));
    record.writeReceiptType(static_cast<std::int16_t>(GetEditInt(*c.Edit6P14)));
}

// Loads the customer texts and the membership letters, each only if its record is there; otherwise
// those controls keep what they show.
void TStrPage15Data::RecordToPage(shared::TStoreTag&, int) {
    StoreCustomerPages& c = controls();
    if (TI_CUSTAGtype* texts = form_.CustomerTexts()) {
        for (std::size_t n = 0; n < kStoreCustomFields; ++n) {
            // Captions are numbered from 1 and print flags from 0. For the first pair this reads
            // caption 1 and flag 0, and saving has to use the same numbers.
            c.EditCustom[n]->SetText(texts->custom_caption(static_cast<int>(n) + 1));
            SetCheck(*c.printCustomField[n], texts->print_flag(static_cast<int>(n)));
        }
    }
    // What has just been loaded is not an edit, so the marks start again from false and a save
    // without changes writes no caption or flag.
    c.CaptionEdited.fill(false);
    c.PrintFlagEdited.fill(false);
    // The hook may be unset or may return null; both mean there are no letter settings to show.
    if (Tw_MemLtrtype* letters = c.MembershipLetters ? c.MembershipLetters() : nullptr) {
        c.EditGr31E1->SetText(letters->WelcomeFile);
        c.EditGr31E2->SetText(letters->RenewalFile);
        c.EditGr31E3->SetText(letters->WarningFile);
        c.EditGr31C1->setChecked(letters->WelcomeAppend);
        c.EditGr31C2->setChecked(letters->RenewalAppend);
        c.EditGr31C3->setChecked(letters->WarningAppend);
    }
}

void TStrPage15Data::SaveCustomerTextFields(TI_CUSTAGtype& record) {
    StoreCustomerPages& c = controls();
    // Only the boxes the user changed: an untouched slot or flag keeps its bytes ("y" stays).
    for (std::size_t n = 0; n < kStoreCustomFields; ++n) {
        // The same numbering as in loading: captions from 1, print flags from 0.
        if (c.CaptionEdited[n]) record.write_custom_caption(static_cast<int>(n) + 1, c.EditCustom[n]->Text());
        if (c.PrintFlagEdited[n]) record.write_print_flag(static_cast<int>(n), c.printCustomField[n]->isChecked());
    }
    // Called once after the loop, when the changed flags are in place, and also when none was
    // changed.
    record.end_print_flags();
    // The edits are now in the record. With the marks cleared, a further save writes only what is
    // changed from here on.
    c.CaptionEdited.fill(false);
    c.PrintFlagEdited.fill(false);
}

void TStrPage15Data::SaveMembershipFields(Tw_MemLtrtype& letters) {
    // The hook must return the very object being saved. Otherwise the boxes do not hold its
    // values, and writing them would replace its settings with whatever the boxes show.
    StoreCustomerPages& c = controls();
    // Without the group's settings object the group was not loaded: it writes nothing.
    if (!c.MembershipLetters || c.MembershipLetters() != &letters) return;
    letters.WelcomeFile = c.EditGr31E1->Text();
    letters.RenewalFile = c.EditGr31E2->Text();
    letters.WarningFile = c.EditGr31E3->Text();
    letters.WelcomeAppend = c.EditGr31C1->isChecked();
    letters.RenewalAppend = c.EditGr31C2->isChecked();
    letters.WarningAppend = c.EditGr31C3->isChecked();
}

// Fills the two boxes that have no row of their own. CheckBox35 reads the same store byte as its
// twin's row, and CheckBox45 reads the application record, or stays as it is when there is none.
void TStrPage16Data::RecordToPage(shared::TStoreTag& record, int) {
    StoreCustomerPages& c = controls();
    SetCheck(*c.CheckBox35, record.image()[cust_sfield(StoreTagField::customer_profile).offset]);
    if (shared::TInventTag* application = form_.Application())
        SetCheck(*c.CheckBox45, application->image()[cust_aoffset(shared::ApplTagField::movement_history)]);
}

void TStrPage17Data::RecordToPage(shared::TStoreTag&, int) {
    // The host list was filled with Filling set, so its handler skipped the captions and the
    // arrangement. They are brought into line here, once the rows are done.
    controls().ArrangeGiftCardHost();
}

} // namespace store
} // namespace bo
