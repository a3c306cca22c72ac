// The store, tax table, tender type and tender authorization pages of the store form.
#include "backoffice/config/store_tax_tender_pages.h"
#include "backoffice/config/store_page_columns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cstring>
#include <span>

#include "backoffice/config/control_values.h"
#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/text/fixed_text.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

using shared::StoreTagField;

const platform::BinaryField& tax_tender_field(StoreTagField id) {
    return shared::storetag_field(id);
}

// The tender role rows, in load order, with their record fields (none for "Loyalty").
struct TaxTenderRole {
    const char* name;
    // An empty field means the row is shown in the table but is neither loaded from the record nor
    // stored into it.
    std::optional<StoreTagField> field;
};
// "Cash" has to stay first: TStrPage3Data handles element 0, then the foreign currencies, then the
// elements from 1 on. The names are also lookup keys: build_tender_page makes a table row of each,
// and PutTenderRole and GetTenderRole find that row by the same text.
const TaxTenderRole kTaxTenderRoles[] = {
    {"Cash", StoreTagField::cash_type},
    {"Check", StoreTagField::cheque_type},
    {"Food Stamp", StoreTagField::food_stamp_type},
    {"Debit", StoreTagField::debit_type},
    {"Gift Certificate", StoreTagField::gift_certificate_type},
    {"Credit Note", StoreTagField::credit_note_type},
    {"Gift Card", StoreTagField::giftcard_type},
    {"On Account", StoreTagField::on_acct_type},
    {"Points", StoreTagField::points_type},
    {"Ticket", StoreTagField::Ticket_type},
    {"EBT", StoreTagField::ebt_type},
    {"Loyalty", std::nullopt},
};

// Here n counts from 1, while the record's currency elements count from 0, so callers working on
// the record pass their index plus one. The same text makes the table row and finds it again.
std::string foreign_row_name(int n) {
    return "Foreign Cash #" + std::to_string(n);
}

// Copies the bytes, since a record field may lie at an offset that a direct write through a float
// pointer could not use.
void put_float_at(std::uint8_t* b, float v) {
    std::memcpy(b, &v, sizeof v);
}
void put_double_at(std::uint8_t* b, double v) {
    std::memcpy(b, &v, sizeof v);
}

// The match is exact, including case, and the first equal item wins. Each caller picks its own
// meaning for -1: the "OPEN" column stores 0 and the authorization service stores 255.
int list_position(std::span<const char* const> items, const std::string& text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (text == items[i]) return static_cast<int>(i);
    return -1;
}

// Lays the controls of one store page out in columns of caption rows and titled groups, in a
// scrolling panel, and makes the binding row of each control that moves a field.
class TaxTenderLayout : public StorePageColumns {
public:
    // The rows are held by pointer, not by reference, so that set_rows can turn later rows to
    // another page's list halfway through a layout. Rows already made stay where they are.
    TaxTenderLayout(TStor_frm& form, QWidget* page, std::vector<TermBinding>& rows)
        : StorePageColumns(page, {.box_width = 210, .panel_first = false}), form_(form), rows_(&rows) {}
    void set_rows(std::vector<TermBinding>& rows) { rows_ = &rows; }

    QCheckBox* check(const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromUtf8(caption));
        box->setObjectName(QString::fromLatin1(name));
        place(nullptr, box);
        // toggled is also emitted when code changes the box, so filling the box from a record
        // reaches Edit3Change as well. The form is the connection's context, which ends the
        // connection when the form is destroyed.
        QObject::connect(box, &QCheckBox::toggled, &form_, [form = &form_, box] { form->Edit3Change(box); });
        return box;
    }
    QComboBox* choice(const char* name, const char* caption, std::initializer_list<const char*> items) {
        auto* box = new platform::ui::ComboBox(nullptr, name);
        for (const char* item : items)
            box->addItem(QString::fromUtf8(item));
        place(caption, box);
        // Connected after the items are added: a combo box selects its first item when an empty
        // list gets one, and that must not reach the form as a change.
        connect_choice(box);
        return box;
    }
    // Kept apart from choice() so that a list made by the form itself, such as the two coupon tax
    // code lists, can be wired the same way after it is placed.
    void connect_choice(QComboBox* box) {
        QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_,
                         [form = &form_, box] { form->Edit3Change(box); });
    }
    platform::ui::Edit* edit(const char* name, const char* caption, int max_length = 0) {
        auto* box = new platform::ui::Edit(nullptr, name);
        // With 0 the box keeps its own default limit; a caller that binds a fixed-width text
        // passes the width less one.
        if (max_length > 0) box->setMaxLength(max_length);
        place(caption, box);
        QObject::connect(box, &QLineEdit::textChanged, &form_,
                         [form = &form_, box] { form->Edit3Change(box); });
        return box;
    }

    // Rows.
    // One element of a field (entry -1: the whole field).
    TermBinding& field_row(QWidget* control, StoreTagField id, int entry,
                           std::function<void(const std::uint8_t*)> show,
                           std::function<void(std::uint8_t*)> take) {
        rows_->push_back(FieldBinding(control, tax_tender_field(id), entry, std::move(show), std::move(take)));
        // The reference points into the vector and can dangle once another row is added, so a
        // caller must finish with it at once, as the location row does when it sets force_take.
        return rows_->back();
    }
    // Moves one byte. The entry picks an element of a flag array, as for the ten tax codes;
    // without it the box edits a field that is a single flag.
    void check_row(QCheckBox* box, StoreTagField id, int entry = -1) {
        field_row(
            box, id, entry, [box](const std::uint8_t* b) { SetCheck(*box, b[0]); },
            [box](std::uint8_t* b) { b[0] = GetCheck(*box); });
    }
    QCheckBox* check(const char* name, const char* caption, StoreTagField id, int entry = -1) {
        QCheckBox* box = check(name, caption);
        check_row(box, id, entry);
        return box;
    }
    // A list whose item index is the byte; a byte beyond the list shows no item.
    void choice_row(QComboBox* box, StoreTagField id) {
        // With no item selected the index is -1, which the cast turns into byte 255. A row that
        // needs another value for "nothing selected" has to bring its own functions, as the sales
        // capture list does.
        field_row(
            box, id, -1,
            [box](const std::uint8_t* b) { box->setCurrentIndex(b[0] < box->count() ? b[0] : -1); },
            [box](std::uint8_t* b) { b[0] = static_cast<std::uint8_t>(box->currentIndex()); });
    }
    QComboBox* choice(const char* name, const char* caption, StoreTagField id,
                      std::initializer_list<const char*> items) {
        QComboBox* box = choice(name, caption, items);
        choice_row(box, id);
        return box;
    }
    // A 16-bit (or 32-bit) integer; 0 shows an empty box, empty or not a number stores 0.
    platform::ui::Edit* number(const char* name, const char* caption, StoreTagField id, int max_length = 0,
                               int entry = -1) {
        platform::ui::Edit* box = edit(name, caption, max_length);
        number_row(box, id, entry);
        return box;
    }
    void number_row(platform::ui::Edit* box, StoreTagField id, int entry = -1) {
        // The field's width in the record decides the size of the integer moved. Both branches
        // read through a signed type, so the bytes FF FF of a 16-bit field show as -1 rather than
        // 65535, and storing -1 gives the same two bytes back.
        if (tax_tender_field(id).width == 4)
            field_row(
                box, id, entry,
                [box](const std::uint8_t* b) {
                    box->SetText(
                        store::TStoreRootData::NumberText(static_cast<std::int32_t>(platform::get_u32le(b))));
                },
                [box](std::uint8_t* b) {
                    platform::put_u32le(b, static_cast<std::uint32_t>(GetEditInt(*box)));
                });
        else
            field_row(
                box, id, entry,
                [box](const std::uint8_t* b) {
                    SetEditInt(*box, static_cast<std::int16_t>(platform::get_u16le(b)));
                },
                [box](std::uint8_t* b) {
                    platform::put_u16le(b, static_cast<std::uint16_t>(GetEditInt(*box)));
                });
    }
    // A text cut to the field's (or element's) width less one.
    platform::ui::Edit* text(const char* name, const char* caption, StoreTagField id, int entry = -1) {
        const platform::BinaryField& f = tax_tender_field(id);
        // For an array the width is that of one element and size() spans the whole field. Taking
        // size() for an element would let the row read and write into the elements after it.
        const std::size_t size = entry >= 0 ? f.width : f.size();
        platform::ui::Edit* box = edit(name, caption, static_cast<int>(size) - 1);
        field_row(
            box, id, entry,
            [box, size](const std::uint8_t* b) {
                box->SetText(platform::read_fixed_text(std::span<const std::uint8_t>(b, size)));
            },
            [box, size](std::uint8_t* b) {
                platform::write_fixed_text(std::span<std::uint8_t>(b, size), box->Text());
            });
        return box;
    }

private:
    TStor_frm& form_;
    // Not owned: the list must outlive the layout object, which holds for pending_ and for the
    // local list of the tender page.
    std::vector<TermBinding>* rows_;
};

// Searches the whole tree below the form by object name and type, and gives null when nothing
// matches. A control is found only after it has been placed, since place() is what puts it below
// the form.
template <class T> T* tax_tender_control(const TStor_frm& form, const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// --- the controls ---

StoreGeneralPages::StoreGeneralPages(TStor_frm& form) : form_(form) {
    // Each step lays out one notebook page and queues its binding rows in pending_. No row is
    // attached to a page object until Bind runs, so the controls can be built before those objects
    // are ready.
    build_store_page();
    build_tax_page();
    build_tender_page();
    build_authorization_page();
}

StoreGeneralPages::~StoreGeneralPages() {
    // The grids let go of their sources before the tables go.
    if (tenderAssignments) tenderAssignments->SetDataSource(nullptr);
    if (foreignCashAssignments) foreignCashAssignments->SetDataSource(nullptr);
    // Each source was built over one of the tables, so the sources are dropped here, ahead of the
    // tables, which go with the remaining members.
    tender_source_.reset();
    foreign_source_.reset();
}

// Two kinds of controls meet on this page. Those made here get a binding row; the form's own
// Edit4, Edit1, CheckBox1 and edNextCustomerNum are only placed, without a row. The two coupon
// lists also belong to the form but do get a row here.
void StoreGeneralPages::build_store_page() {
    StoreGeneralPages::PendingRows& rows = pending_;
    TaxTenderLayout page(form_, form_.NotebookPage("Page1"), rows.store);
    page.text("Edit3", "Comments:", StoreTagField::comments);
    page.place("Store #:", form_.Edit4);
    form_.Edit1->setMaxLength(6);
    page.place("If STORE, next #:", form_.Edit1);
    page.place(nullptr, form_.CheckBox1);
    // The store's location: always 1.
    TermBinding& location = page.field_row(
        nullptr, StoreTagField::location, -1, [](const std::uint8_t*) {}, [](std::uint8_t* b) { b[0] = 1; });
    // The row has no control whose change could cause a store, so this answer of true is what asks
    // for the 1 to be written.
    location.force_take = [] { return true; };
    page.choice("ComboBox5", "Receipt # unique by:", StoreTagField::trans_num_location,
                {"Store", "Terminal", "Cashier"});
    page.number("Edit2", "Product Code Length:", StoreTagField::product_code_length);
    platform::ui::Edit* next_plu = page.edit("Edit11", "Next PLU #:", 16);
    // The number is kept as a double, which holds whole numbers exactly up to 9007199254740992.
    // That value has 16 digits, the same as the box's limit.
    page.field_row(
        next_plu, StoreTagField::next_plu_number, -1,
        [next_plu](const std::uint8_t* b) { SetEditFloat(*next_plu, 16, 0, DoubleAt(b)); },
        [next_plu](std::uint8_t* b) { put_double_at(b, GetEditFloat(*next_plu)); });
    page.number("Edit12", "Tag Along PLU Limit:", StoreTagField::tagalong_limit);
    page.choice("ComboBox7", "Support Network Off-Line Handling:", StoreTagField::support_network_offline,
                {"NOT SUPPORTED", "YES - BATCH UPDATING", "YES - REAL TIME UPDATING (PLU)",
                 "YES - REAL TIME UPDATING (PLU/CUSTOMER)",
                 "YES - REAL TIME UPDATING (PLU STORE & FORWARD)"});
    // Made without the bound form of choice(), because the row below stores differently: no
    // selection gives 0 here, where choice_row would give 255.
    QComboBox* capture = page.choice("ComboBox14", "Sales Capture Technique", {"Terminal", "Master"});
    // Bytes 0 and 1 select "Terminal" and "Master"; a byte such as 2 selects nothing. On storing,
    // index 1 gives 1, while 0 and -1 both give 0.
    page.field_row(
        capture, StoreTagField::support_network_offline_master, -1,
        [capture](const std::uint8_t* b) { capture->setCurrentIndex(b[0] <= 1 ? b[0] : -1); },
        [capture](std::uint8_t* b) { b[0] = capture->currentIndex() > 0 ? 1 : 0; });
    platform::ui::Edit* cutoff =
        page.number("Edit17", "Business Cutoff Hour", StoreTagField::business_date_cutoff_hour, 3);
    // The key is passed by reference, so the filter can alter it before the box takes it.
    cutoff->OnKeyPress = [](char& key) { DigitsOnlyKey(key); };
    // Shown here, stored by "Misc Options Page 2".
    page.edit("Edit18", "Real Time Update Batch Size:");
    page.check("CheckBoxOHADJ", "Broadcast On Hand Adjustments");
    page.check("CheckBox4", "Mandatory price entry on REFUND", StoreTagField::price_entry_refund);
    page.check("CheckBox11", "Blind Balancing?:", StoreTagField::blind_balancing);
    page.check("CheckBox12", "Suggest REFUND Price?:", StoreTagField::suggest_refund_price);
    page.check("CheckBox13", "Negative Check File:", StoreTagField::negative_check_file);
    page.check("CheckBox14", "Display Message On Fail?:", StoreTagField::negative_check_display);
    page.check("CheckBox15", "Secondary Negative Check File:", StoreTagField::secondary_negative_check_file);
    page.check("CheckBox16", "Prompt For License # On Cheques:", StoreTagField::prompt_for_license);
    page.column();

    // The coupon keys: the tax code lists store item index + 1 (no item: 0).
    auto coupon = [&](const char* title, QComboBox* list, StoreTagField code, const char* desc_name,
                      StoreTagField desc, const char* food_name, StoreTagField food, const char* dept_name,
                      StoreTagField dept) {
        page.group(title);
        // The form owns both coupon lists. They are placed and wired by hand here, and no items
        // are added to them in this method.
        page.place("Tax Code:", list);
        page.connect_choice(list);
        page.field_row(
            list, code, -1,
            [list](const std::uint8_t* b) {
                // Code 1 is item 0. In a list of four items, code 4 selects index 3, while 0, 5
                // and any negative code select nothing. The signed read is what makes a negative
                // code fail the first test instead of becoming a large number.
                const auto v = static_cast<std::int16_t>(platform::get_u16le(b));
                list->setCurrentIndex(v >= 1 && v <= list->count() ? v - 1 : -1);
            },
            [list](std::uint8_t* b) {
                // Index 3 stores code 4, and -1 for no selection becomes 0 without a test of its
                // own.
                platform::put_u16le(b, static_cast<std::uint16_t>(list->currentIndex() + 1));
            });
        page.text(desc_name, "Description:", desc);
        page.check(food_name, "Adjust Food Stamps Total:", food);
        platform::ui::Edit* d = page.text(dept_name, "Department:", dept);
        // Replaces the limit that text() derived from the field's width; a department takes four
        // characters whatever room the record has.
        d->setMaxLength(4);
        page.end_group();
    };
    coupon("Coupon 1", form_.ComboBox16, StoreTagField::coupon1_tax_code, "Edit7",
           StoreTagField::coupon1_desc, "CheckBox6", StoreTagField::coupon1_food_stampable, "edCoupon1_Dept",
           StoreTagField::coupon1_dept);
    coupon("Coupon 2", form_.ComboBox17, StoreTagField::coupon2_tax_code, "Edit9",
           StoreTagField::coupon2_desc, "CheckBox10", StoreTagField::coupon2_food_stampable, "edCoupon2_Dept",
           StoreTagField::coupon2_dept);

    page.group("Serialized Inventory");
    // This box gets a row of its own below instead of check_row, because loading it must also
    // switch the synchronisation list.
    QCheckBox* serialized = page.check("CheckBox31", "Support Serialized Inventory:");
    page.choice("ComboBox31", "Status Upon Return:", StoreTagField::serialized_status_upon_return,
                {"AVAILABLE", "NOT AVAILABLE"});
    QComboBox* sync =
        page.choice("cmbxSnSyncMethod", "Serial # Synchronization Method:", StoreTagField::sn_sync_method,
                    {"MASTER & LOCAL", "MASTER ONLY"});
    page.end_group();
    // The status list is found by name, as its pointer was not kept when it was made. The 140
    // replaces the width of 210 that place() set, so this has to come after both lists are placed.
    for (QComboBox* list : {tax_tender_control<QComboBox>(form_, "ComboBox31"), sync})
        if (list) list->setMaximumWidth(140);
    // The synchronisation method is offered exactly while serialized inventory is on.
    QObject::connect(serialized, &QCheckBox::toggled, sync, [sync](bool on) { sync->setEnabled(on); });
    page.field_row(
        serialized, StoreTagField::support_serialized_inventory, -1,
        [serialized, sync](const std::uint8_t* b) {
            SetCheck(*serialized, b[0]);
            // Set explicitly, since toggled is emitted only when the state changes: loading an
            // "off" flag into a box that is already clear would emit nothing and leave the list in
            // whatever state it had.
            sync->setEnabled(serialized->isChecked());
        },
        [serialized](std::uint8_t* b) { b[0] = GetCheck(*serialized); });
    // The box starts out clear and has emitted no signal yet, so the list is switched off by hand
    // to match.
    sync->setEnabled(false);

    page.check("CheckBox30", "Support Kit Handling:", StoreTagField::support_kit_handling);
    page.check("CheckBox46", "Print Kit Details Default:", StoreTagField::print_kit_default_default);
    page.check("chkbxSupportSizeAndColourHandling",
               "Support Size && Colour Handling:", StoreTagField::support_size_and_colour_handling);
    page.check("chkbxSupportModifiers", "Support Modifiers:", StoreTagField::support_modifiers);
    page.check("chkbxSupportRentals", "Support Rentals:", StoreTagField::support_rentals);
    page.check("chkbxSupportLayaways", "Support Layaways:", StoreTagField::support_layaways);
    page.check("chkbxSupportSpecialOrders", "Support Special Orders:", StoreTagField::support_special_orders);
    page.check("chkbxRetainOrderOnFullPayment",
               "Retain Order On Full Payment:", StoreTagField::retain_order_on_full_payment);
    platform::ui::Edit* refund = page.edit("edRefundTransactionLimit", "Refund Transaction Limit:");
    // Stored as a double; a text that is not a number, the empty one included, stores 0.
    page.field_row(
        refund, StoreTagField::refund_transaction_limit, -1,
        [refund](const std::uint8_t* b) { refund->SetText(ShortestNumberText(DoubleAt(b))); },
        [refund](std::uint8_t* b) { put_double_at(b, shared::StrToFloatDef(refund->Text(), 0)); });
    page.place("Next Customer #:", form_.edNextCustomerNum);
}

// Sets up three groups of data that move in different ways: the four taxes and ten tax codes
// through binding rows of this page, the rates in the grid through the form's TaxGrid buffer, and
// the paid out flags through rows of the store page.
void StoreGeneralPages::build_tax_page() {
    StoreGeneralPages::PendingRows& rows = pending_;
    TaxTenderLayout page(form_, form_.NotebookPage("Page2"), rows.tax);
    page.check("CheckBox3", "Use Tax Tables:", StoreTagField::use_tax_tables);
    page.check("CheckBox28", "Compound Tax 2:", StoreTagField::compound_taxes);
    page.number("Edit49", "Manual Tax Code:", StoreTagField::manual_tax_code);
    page.text("Edit50", "Manual Tax Name:", StoreTagField::manual_tax_desc);
    page.choice("ComboBox2", "Tax Eligibility Food Stamps:", StoreTagField::tax_eligible_food_stamps,
                {"NONE", "TAX1", "TAX2", "BOTH"});
    page.choice("ComboBox6", "Tax Forgiveness Food Stamps:", StoreTagField::tax_forgiveness_food_stamps,
                {"NONE", "PARTIAL", "FULL"});
    page.check("CheckBox23", "Exact Tendering Food Stamps:", StoreTagField::allow_exact_food_stamp_tendering);

    // The four taxes: name, suppress zero, precision, special rounding. Taxes 1 and 2 lie in the
    // first fields, taxes 3 and 4 in the later ones.
    page.group("Taxes");
    auto* taxes = new QWidget;
    auto* grid = new QGridLayout(taxes);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* titles[] = {"", "Name", "Supperss Zero Print", "Precision", "Special Rounding"};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(titles[c]), taxes), 0, c);
    // The suppress flags are four separate fields, indexed by tax here. Name, precision and
    // rounding are instead pairs of arrays, indexed by entry below.
    const StoreTagField suppress[] = {StoreTagField::tax_suppress_zero1, StoreTagField::tax_suppress_zero2,
                                      StoreTagField::tax_suppress_zero3, StoreTagField::tax_suppress_zero4};
    for (int t = 0; t < 4; ++t) {
        const std::string n = std::to_string(t + 1);
        grid->addWidget(new QLabel(QString::fromStdString("Tax " + n + ":"), taxes), t + 1, 0);
        // These object names are part of the contract with ShowTaxGrid, which looks for
        // "EditTax1Name" to "EditTax4Name" to label its rows.
        auto* name = new platform::ui::Edit(taxes, "EditTax" + n + "Name");
        name->setMaxLength(4);
        auto* zero = new QCheckBox(taxes);
        zero->setObjectName(QString::fromStdString("CheckBoxTax" + n + "Supp_Z"));
        auto* precision = new platform::ui::Edit(taxes, "EditTax" + n + "Precision");
        precision->setMaxLength(4);
        auto* rounding = new QCheckBox(taxes);
        rounding->setObjectName(QString::fromStdString("CheckBoxTax" + n + "SpecRnd"));
        grid->addWidget(name, t + 1, 1);
        grid->addWidget(zero, t + 1, 2);
        grid->addWidget(precision, t + 1, 3);
        grid->addWidget(rounding, t + 1, 4);
        // The tax names are repeated in the first column of the tax grid, so each keystroke
        // redraws it. ShowTaxGrid reads the box itself, which already holds the new text when this
        // signal comes.
        QObject::connect(name, &QLineEdit::textChanged, &form_, [this, name] {
            form_.Edit3Change(name);
            ShowTaxGrid();
        });
        QObject::connect(precision, &QLineEdit::textChanged, &form_,
                         [this, precision] { form_.Edit3Change(precision); });
        for (QCheckBox* box : {zero, rounding})
            QObject::connect(box, &QCheckBox::toggled, &form_, [this, box] {
                form_.Edit3Change(box);
                ShowTaxGrid();
            });
        // Each array holds two taxes. Tax 2 (t = 1) is element 1 of the first array, and tax 3 (t
        // = 2) is element 0 of the second.
        const int entry = t < 2 ? t : t - 2;
        const std::size_t width = tax_tender_field(t < 2 ? StoreTagField::tax_name : StoreTagField::tax_name2).width;
        page.field_row(
            name, t < 2 ? StoreTagField::tax_name : StoreTagField::tax_name2, entry,
            [name, width](const std::uint8_t* b) {
                name->SetText(platform::read_fixed_text(std::span<const std::uint8_t>(b, width)));
            },
            [name, width](std::uint8_t* b) {
                platform::write_fixed_text(std::span<std::uint8_t>(b, width), name->Text());
            });
        page.check_row(zero, suppress[t]);
        page.number_row(
            precision, t < 2 ? StoreTagField::tax_rounding_precision : StoreTagField::tax_rounding_precision2,
            entry);
        page.check_row(rounding,
                       t < 2 ? StoreTagField::tax_special_rounding : StoreTagField::tax_special_rounding2,
                       entry);
    }
    page.place(nullptr, taxes);
    page.end_group();

    // The ten tax codes, one tab each (its tag is the code), over the tax grid.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    for (int k = 0; k < 10; ++k) {
        const std::string n = std::to_string(k + 1);
        auto* tab = new QWidget;
        // The tag, not the tab's position, tells ActiveTaxCode which code is meant. It counts from
        // 1, so a page without a tag reads as 0 and is recognised as no code.
        tab->setProperty("Tag", k + 1);
        auto* layout = new QFormLayout(tab);
        auto* desc = new platform::ui::Edit(tab, "EditTax" + n + "Desc");
        desc->setMaxLength(8);
        auto* included = new QCheckBox(QStringLiteral("Tax Included Pricing"), tab);
        included->setObjectName(QString::fromStdString("CheckBoxTax" + n + "TAXinc"));
        auto* bottle = new QCheckBox(QStringLiteral("Prices Include Bottle Deposit?"), tab);
        bottle->setObjectName(QString::fromStdString("CheckBoxTax" + n + "BTTLinc"));
        auto* override_box = new platform::ui::Edit(tab, "edTaxCodeOverride" + n);
        override_box->setMaxLength(2);
        layout->addRow(QStringLiteral("Description:"), desc);
        layout->addRow(included);
        layout->addRow(bottle);
        layout->addRow(QStringLiteral("Tax Code Override:"), override_box);
        PageControl2->addTab(tab, QString::fromStdString("Tax Code " + n));
        QObject::connect(desc, &QLineEdit::textChanged, &form_, [this, desc] { form_.Edit3Change(desc); });
        QObject::connect(override_box, &QLineEdit::textChanged, &form_,
                         [this, override_box] { form_.Edit3Change(override_box); });
        for (QCheckBox* box : {included, bottle})
            QObject::connect(box, &QCheckBox::toggled, &form_, [this, box] { form_.Edit3Change(box); });
        // The field is an array of ten descriptions, and row k takes element k. The functions
        // below see only their own element's bytes, so the width of one element bounds both
        // reading and writing.
        const platform::BinaryField& df = tax_tender_field(StoreTagField::tax_desc1);
        const std::size_t width = df.width;
        page.field_row(
            desc, StoreTagField::tax_desc1, k,
            [desc, width](const std::uint8_t* b) {
                desc->SetText(platform::read_fixed_text(std::span<const std::uint8_t>(b, width)));
            },
            [desc, width](std::uint8_t* b) {
                platform::write_fixed_text(std::span<std::uint8_t>(b, width), desc->Text());
            });
        // Element 0 of the per-code flags is the record's single flag, which tax code 1 edits;
        // its element 0 of the list is written with it.
        if (k == 0) {
            page.check_row(included, StoreTagField::tax_included_pricing);
            page.check_row(bottle, StoreTagField::prices_include_bottle_deposit);
        }
        page.check_row(included, StoreTagField::tax_included_pricing2, k);
        page.check_row(bottle, StoreTagField::prices_include_bottle_deposit2, k);
        page.number_row(override_box, StoreTagField::tax_code_override, k);
    }
    DrawGrid1 = new platform::ui::DrawGrid(nullptr, "DrawGrid1");
    // Row 0 holds the titles and rows 1 to 4 the taxes; column 0 holds the tax names and columns 1
    // to 5 the values. The titles are ordinary cells, which is why the built-in headers are
    // hidden.
    DrawGrid1->setColumnCount(6);
    DrawGrid1->setRowCount(5);
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    DrawGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DrawGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    DrawGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Five rows of 20 pixels and 6 for the frame make 106. Equal minimum and maximum keep the grid
    // at exactly that height.
    DrawGrid1->setMinimumHeight(5 * 20 + 6);
    DrawGrid1->setMaximumHeight(5 * 20 + 6);
    auto* tax_area = new QWidget;
    auto* tax_column = new QVBoxLayout(tax_area);
    tax_column->setContentsMargins(0, 0, 0, 0);
    tax_column->addWidget(PageControl2);
    tax_column->addWidget(DrawGrid1);
    page.place_wide(tax_area);
    // One grid serves all ten codes, so a change of tab has to refill it from the buffer of the
    // code now in front.
    QObject::connect(PageControl2, &QTabWidget::currentChanged, &form_, [this] { ShowTaxGrid(); });
    QObject::connect(DrawGrid1, &QTableWidget::itemChanged, &form_, [this](QTableWidgetItem* item) {
        // ShowTaxGrid's own writes raise itemChanged too. Without the Filling test each of them
        // would be taken for an edit, and tax_cell_edited would call ShowTaxGrid again from inside
        // itself.
        if (!Filling && item) tax_cell_edited(item->column(), item->row());
    });

    // Paid out capture taxes: on this page, stored with the store page (copy group 1).
    page.set_rows(rows.store);
    page.group("Paid Outs");
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "chkbxPaidOut" + std::to_string(n) + "CaptureTaxes";
        const std::string caption = "Paid out " + std::to_string(n) + " Capture Taxes:";
        const StoreTagField fields[] = {
            StoreTagField::paidout_1_capture_taxes, StoreTagField::paidout_2_capture_taxes,
            StoreTagField::paidout_3_capture_taxes, StoreTagField::paidout_4_capture_taxes,
            StoreTagField::paidout_5_capture_taxes};
        // The two strings last for one pass of the loop only, which is enough because check()
        // copies name and caption into Qt strings before it returns.
        page.check(name.c_str(), caption.c_str(), fields[n - 1]);
    }
    page.end_group();
    // Until now ShowTaxGrid returned early or had no reason to run. This call creates the cells,
    // so the grid has its titles before a record is loaded.
    ShowTaxGrid();
}

// Gives the code from 0 to 9, ready to index TaxGrid, or -1 when there is no tab or its tag lies
// outside 1 to 10. Callers must test for -1 before indexing.
int StoreGeneralPages::ActiveTaxCode() const {
    QWidget* tab = PageControl2 ? PageControl2->currentWidget() : nullptr;
    const int code = tab ? tab->property("Tag").toInt() - 1 : -1;
    return code >= 0 && code < 10 ? code : -1;
}

// Redraws every cell from the name boxes and the TaxGrid buffer; the cells themselves hold nothing
// that is not in one of those. It can be called at any time and as often as needed.
void StoreGeneralPages::ShowTaxGrid() {
    // The tax page's name and check boxes are wired before the grid is made, so a call can arrive
    // while there is no grid.
    if (!DrawGrid1) return;
    const bool was = Filling;
    // The earlier value is put back at the end instead of false, so a call made during a load does
    // not end the load's own Filling too soon.
    Filling = true;
    auto put = [this](int col, int row, const std::string& text, Qt::Alignment align, bool editable) {
        // The arguments of put are column then row, while Qt's item and setItem take row then
        // column. Cells are created on first use and reused afterwards.
        QTableWidgetItem* it = DrawGrid1->item(row, col);
        if (!it) {
            it = new QTableWidgetItem;
            DrawGrid1->setItem(row, col, it);
        }
        it->setText(QString::fromStdString(text));
        it->setTextAlignment(align | Qt::AlignVCenter);
        // setText and setFlags run on every redraw, as a cell that was locked while no code was
        // active must become editable once there is one.
        it->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                              : Qt::ItemIsEnabled);
    };
    const char* titles[] = {"", "Rate", "Shift", "Min", "Item", "Retro"};
    for (int c = 0; c < 6; ++c)
        put(c, 0, titles[c], Qt::AlignLeft, false);
    const int code = ActiveTaxCode();
    for (int t = 0; t < 4; ++t) {
        auto* name =
            tax_tender_control<QLineEdit>(form_, ("EditTax" + std::to_string(t + 1) + "Name").c_str());
        put(0, t + 1, name ? name->text().toStdString() : std::string(), Qt::AlignRight, false);
        // Without an active code there is no buffer to edit, so the value cells are blanked and
        // locked; the names stay visible.
        if (code < 0) {
            for (int c = 1; c < 6; ++c)
                put(c, t + 1, "", Qt::AlignRight, false);
            continue;
        }
        // The buffer is indexed by code first and then by tax, both from 0, so tax t appears in
        // grid row t + 1.
        const TStor_frm::TaxCell& cell =
            form_.TaxGrid[static_cast<std::size_t>(code)][static_cast<std::size_t>(t)];
        put(1, t + 1, cell.rate, Qt::AlignRight, true);
        put(2, t + 1, cell.shift_rate, Qt::AlignRight, true);
        put(3, t + 1, cell.minimum, Qt::AlignRight, true);
        put(4, t + 1, cell.item ? "True" : "False", Qt::AlignRight, true);
        put(5, t + 1, cell.retro ? "True" : "False", Qt::AlignRight, true);
    }
    Filling = was;
}

void StoreGeneralPages::tax_cell_edited(int column, int row) {
    // A plain cell editor: the typed text goes into the buffer of the active tab's code.
    const int code = ActiveTaxCode();
    // Rejects the title row and the name column, and keeps row - 1 within the four taxes.
    if (code < 0 || row < 1 || row > 4 || column < 1 || column > 5) return;
    TStor_frm::TaxCell& cell =
        form_.TaxGrid[static_cast<std::size_t>(code)][static_cast<std::size_t>(row - 1)];
    const std::string text = DrawGrid1->item(row, column)->text().toStdString();
    // Accepts any beginning of "true" in any case: "t", "Tr" and "TRUE" are true. An empty text,
    // "yes" and "truex" are false; the empty one needs its own test because it is a beginning of
    // every word.
    auto flag = [](const std::string& t) {
        std::string upper;
        for (char c : t)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return !upper.empty() && std::string("TRUE").rfind(upper, 0) == 0;
    };
    switch (column) {
    case 1:
        // The text goes through a number and back, so the buffer holds one fixed form: "8.25"
        // becomes "8.250". The result is cut to ten characters.
        cell.rate = platform::format_bo("%.3f", {static_cast<double>(StrToSingleDef(text))}).substr(0, 10);
        break;
    case 2:
        cell.shift_rate =
            platform::format_bo("%.3f", {static_cast<double>(StrToSingleDef(text))}).substr(0, 10);
        break;
    case 3:
        // Minimums keep two decimals, not three: "0.5" becomes "0.50".
        cell.minimum = platform::format_bo("%.2f", {static_cast<double>(StrToSingleDef(text))}).substr(0, 10);
        break;
    case 4:
        cell.item = flag(text);
        break;
    case 5:
        cell.retro = flag(text);
        break;
    default:
        break;
    }
    // The buffer is already up to date when the form hears of the change. The redraw after it
    // replaces the typed text with the normalised one, so "t" in the "Item" column turns into
    // "True".
    form_.Edit3Change(DrawGrid1);
    ShowTaxGrid();
}

void StoreGeneralPages::build_tender_page() {
    std::vector<TermBinding> none;
    // The list stays empty, for this page makes no binding rows. TStrPage3Data moves the grid and
    // both tables to and from the record itself.
    TaxTenderLayout page(form_, form_.NotebookPage("Page3"), none);
    StringGrid8 = new platform::ui::StringGrid(nullptr, "StringGrid8");
    // Ten columns by twelve rows, with no title row among the cells: grid row r is the record's
    // element r, though column 0 shows r + 1. The authorization grid differs, as its row 0 holds
    // titles.
    StringGrid8->SetSize(10, 12);
    StringGrid8->SetFixed(1, 0);
    StringGrid8->SetEditing(true);
    StringGrid8->setHorizontalHeaderLabels({"#", "Name", "CC", "OPEN", "Print Signature", "Block Refund",
                                            "Force Tender", "Suppress Over Tender", "Maximum",
                                            "Extra Copies"});
    StringGrid8->horizontalHeader()->show();
    StringGrid8->verticalHeader()->setDefaultSectionSize(20);
    StringGrid8->setMinimumHeight(12 * 20 + 30);
    for (int r = 0; r < 12; ++r)
        StringGrid8->SetCells(0, r, std::to_string(r + 1));
    const int widths[] = {28, 60, 32, 44, 100, 86, 86, 136, 84, 80};
    for (int c = 0; c < 10; ++c)
        StringGrid8->setColumnWidth(c, widths[c]);
    page.place_wide(StringGrid8, "Payment Type Information");
    QObject::connect(StringGrid8, &QTableWidget::itemChanged, &form_, [this](QTableWidgetItem* item) {
        // Loading writes these cells too. Without this test a load would clear the loaded marks it
        // has just set and report itself as an edit.
        if (Filling) return;
        // An edited "OPEN" cell stores its own text from now on.
        if (item && item->column() == 3 && item->row() >= 0 && item->row() < 12)
            OpenCells[static_cast<std::size_t>(item->row())].loaded = false;
        form_.Edit3Change(StringGrid8);
    });

    using platform::data::FieldDef;
    using platform::data::FieldType;
    auto roles = std::make_unique<platform::data::MemoryRowSource>(std::vector<FieldDef>{
        {"Name", FieldType::String, 20, 0, false}, {"#", FieldType::SmallInt, 0, 0, false}});
    for (const TaxTenderRole& role : kTaxTenderRoles)
        roles->add_row({std::string(role.name)});
    tender_table_ = std::make_unique<platform::data::DataSet>(std::move(roles));
    tender_table_->SetName("tenderTable");
    tender_table_->Open();
    auto currencies = std::make_unique<platform::data::MemoryRowSource>(
        std::vector<FieldDef>{{"Name", FieldType::String, 20, 0, false},
                              {"#", FieldType::SmallInt, 0, 0, false},
                              {"Exchange Rate", FieldType::Float, 0, 2, false}});
    // Each currency starts with a null tender number, meaning none assigned, and a rate of 0.
    for (int n = 1; n <= kForeignCashRows; ++n)
        currencies->add_row({foreign_row_name(n), platform::data::FieldValue{}, 0.0});
    foreign_table_ = std::make_unique<platform::data::DataSet>(std::move(currencies));
    foreign_table_->SetName("foreignCashTable");
    foreign_table_->Open();
    // A currency's tender number is 1 to 12.
    foreign_table_->FieldByName("#").OnValidate = [](platform::data::Field& f) {
        // Null has to pass, since clearing the number is how a currency is left without a tender.
        if (f.IsNull()) return;
        const std::int64_t v = f.AsInteger();
        // The upper bound matches the twelve tender rows of the grid. PutTenderRole tests the same
        // bound before it sets the field, so a stored number such as 14 does not raise this error
        // during a load.
        if (v < 1 || v > 12)
            throw platform::data::ConversionError(
                std::to_string(v) + " is not a valid value for field '#'. The allowed range is 1 to 12");
    };
    // Changes only the text shown: a rate of 1.256 appears as "1.26", while GetTenderRole reads
    // the value itself through AsFloat.
    foreign_table_->FieldByName("Exchange Rate").OnGetText = [](platform::data::Field& f, std::string& text,
                                                                bool) {
        text = platform::format_bo("%.2f", {f.AsFloat()});
    };
    for (platform::data::DataSet* table : {tender_table_.get(), foreign_table_.get()}) {
        // The names are the keys by which rows are located, so an edited name would cut its row
        // off from its record field.
        table->FieldByName("Name").SetReadOnly(true);
        // Both tables report with the role grid as the sender. The grid is not made yet at this
        // point, but the function reads the member when it runs, not now. The Filling test
        // silences the posts that PutTenderRole makes during a load.
        table->AfterPost = [this](platform::data::DataSet&) {
            if (!Filling) form_.tenderTableAfterEdit(tenderAssignments);
        };
    }
    tender_source_ = std::make_unique<platform::data::DataSource>(tender_table_.get());
    foreign_source_ = std::make_unique<platform::data::DataSource>(foreign_table_.get());

    // The role table and the currency table side by side below the grid.
    auto* tables = new QWidget;
    auto* side = new QHBoxLayout(tables);
    side->setContentsMargins(0, 0, 0, 0);
    auto titled = [&](const char* title, QWidget* grid) {
        auto* box = new QGroupBox(QString::fromUtf8(title), tables);
        (new QVBoxLayout(box))->addWidget(grid);
        side->addWidget(box);
    };
    tenderAssignments = new platform::ui::DBGrid(nullptr, "tenderAssignments");
    tenderAssignments->SetDataSource(tender_source_.get());
    tenderAssignments->SetColumns({{"Name", "Name", 18, true}, {"#", "#", 4}});
    tenderAssignments->verticalHeader()->setDefaultSectionSize(20);
    // Room for the twelve roles at 20 pixels each, plus 30 for header and frame.
    tenderAssignments->setMinimumHeight(12 * 20 + 30);
    titled("Tender Type Assignments", tenderAssignments);
    foreignCashAssignments = new platform::ui::DBGrid(nullptr, "foreignCashAssignments");
    foreignCashAssignments->SetDataSource(foreign_source_.get());
    foreignCashAssignments->SetColumns(
        {{"Name", "Name", 18, true}, {"#", "#", 4}, {"Exchange Rate", "Exchange Rate", 10}});
    foreignCashAssignments->verticalHeader()->setDefaultSectionSize(20);
    foreignCashAssignments->setMinimumHeight(6 * 20 + 30);
    titled("Foreign Currencies", foreignCashAssignments);
    // The parent is the group box that titled() put around the grid, and the box is what the side
    // layout holds. Top alignment keeps it from stretching to the height of the taller role table.
    side->setAlignment(foreignCashAssignments->parentWidget(), Qt::AlignTop);
    page.place_wide(tables);
}

// The three controls at the top move through binding rows. The grid below them has none, so
// TStrPage4Data loads and stores it cell by cell.
void StoreGeneralPages::build_authorization_page() {
    StoreGeneralPages::PendingRows& rows = pending_;
    TaxTenderLayout page(form_, form_.NotebookPage("Page4"), rows.authorization);
    page.choice("ComboBox3", "Line Type/Protocol:", StoreTagField::CC_PhoneType,
                {"DIAL (Private)", "DIAL (Datapac 3101 PUBLIC)", "POLLED (Datapac 3201, WANN Driver/Modem)",
                 "X25", "TCP/IP", "Banvora Auth Server"});
    page.text("Edit151", "Phone # (if DIAL):", StoreTagField::network_phone_number);
    page.text("Edit152", "Host Address (if PUBLIC):", StoreTagField::CC_RoutingAddress);
    page.text("Edit153", "Auth Dir (if AUTH SERVER):", StoreTagField::CC_ServerDirectory);
    StringGrid9 = new platform::ui::StringGrid(nullptr, "StringGrid9");
    StringGrid9->SetSize(5, 13);
    // Row 0 holds the titles, so tender r sits in grid row r and its record element and AuthCells
    // entry are r - 1.
    StringGrid9->SetFixed(1, 1);
    StringGrid9->SetEditing(true);
    const char* titles[] = {"#", "Name", "Auth Service", "Flr Lmt", "CardType"};
    for (int c = 0; c < 5; ++c)
        StringGrid9->SetCells(c, 0, titles[c]);
    for (int r = 1; r <= 12; ++r)
        StringGrid9->SetCells(0, r, std::to_string(r));
    StringGrid9->verticalHeader()->setDefaultSectionSize(20);
    StringGrid9->setMinimumHeight(13 * 20 + 8);
    page.place_wide(StringGrid9);
    QObject::connect(StringGrid9, &QTableWidget::itemChanged, &form_, [this](QTableWidgetItem* item) {
        if (Filling) return;
        // Once the service cell is edited, the byte kept from the load no longer stands for it and
        // the cell's own text is stored. Edits in other columns leave the kept byte in force.
        if (item && item->column() == 2 && item->row() >= 1 && item->row() <= 12)
            AuthCells[static_cast<std::size_t>(item->row() - 1)].loaded = false;
        form_.Edit3Change(StringGrid9);
    });
}

// Moves the queued rows to the page objects that will run them: the store page's rows to the store
// node itself, the others to the pages named "Page2" and "Page4". Those pages must already be
// below the node, because rows that find no page are dropped at the end.
void StoreGeneralPages::Bind(store::TStoreRootData& store_node) {
    StoreGeneralPages::PendingRows& rows = pending_;
    for (TermBinding& row : rows.store)
        store_node.Bindings.push_back(std::move(row));
    for (store::TStoreRootData* page : store_node.pages()) {
        std::vector<TermBinding>* from = page->PageName == "Page2"   ? &rows.tax
                                         : page->PageName == "Page4" ? &rows.authorization
                                                                     : nullptr;
        if (!from) continue;
        for (TermBinding& row : *from)
            page->Bindings.push_back(std::move(row));
    }
    // The rows were moved from and are of no more use. Emptying the lists also means that a second
    // call adds nothing twice.
    rows = {};
}

// --- the pages ---

namespace store {

// The group number selects the copy flag that RecordToControls tests when it is called with full
// 0; the paid out rows on this page go with group 1 instead.
void TStrPage2Data::Populate() {
    CopyGroup = 2;
}
void TStrPage3Data::Populate() {
    CopyGroup = 3;
}
void TStrPage4Data::Populate() {
    CopyGroup = 4;
}

void TStrPage2Data::RecordToControls(shared::TStoreTag& record, int full) {
    // With full set the page always loads. With full 0 it loads only if the flag of its copy group
    // is on, and otherwise keeps what the controls show.
    if (!full && !form_.GetCopyFlag(CopyGroup)) return;
    StoreGeneralPages* pages = form_.GeneralPages.get();
    // The tax grid buffer first, so the grid shows it once the names are in.
    for (int k = 0; k < 10; ++k)
        for (int t = 0; t < 4; ++t) {
            // Mind the order of the indexes: the buffer takes code then tax, while the record's
            // accessors take tax then code.
            TStor_frm::TaxCell& cell =
                form_.TaxGrid[static_cast<std::size_t>(k)][static_cast<std::size_t>(t)];
            // Formatted exactly as tax_cell_edited does it, so a loaded 5 and a typed "5" both
            // stand as "5.000" in the buffer.
            cell.rate =
                platform::format_bo("%.3f", {static_cast<double>(record.readtax_rate(t, k))}).substr(0, 10);
            cell.shift_rate =
                platform::format_bo("%.3f", {static_cast<double>(record.readshift_tax_rate(t, k))})
                    .substr(0, 10);
            cell.minimum =
                platform::format_bo("%.2f", {static_cast<double>(record.readtax_min(t, k))}).substr(0, 10);
            cell.item = record.readtax_item(t, k);
            cell.retro = record.readtax_retro_tax(t, k);
        }
    // Loading the rows changes the name boxes, and each change redraws the grid from the buffer
    // through the signal set up in build_tax_page.
    TStoreRootData::RecordToControls(record, full);
    // Needed even so: if the names loaded equal those already shown, no signal comes and the grid
    // would go on showing the old rates.
    if (pages) pages->ShowTaxGrid();
}

// Stores from the buffer and not from the grid, which shows the active code only. All forty cells,
// ten codes by four taxes, are written on every call, whichever tab is in front.
void TStrPage2Data::ControlsToRecord(shared::TStoreTag& record, int full) {
    for (int k = 0; k < 10; ++k)
        for (int t = 0; t < 4; ++t) {
            const TStor_frm::TaxCell& cell =
                form_.TaxGrid[static_cast<std::size_t>(k)][static_cast<std::size_t>(t)];
            record.writetax_rate(t, k, StrToSingleDef(cell.rate));
            record.writeshift_tax_rate(t, k, StrToSingleDef(cell.shift_rate));
            record.writetax_min(t, k, StrToSingleDef(cell.minimum));
            record.writetax_item(t, k, cell.item);
            record.writetax_retro_tax(t, k, cell.retro);
        }
    TStoreRootData::ControlsToRecord(record, full);
}

// The optional rate does two jobs: its presence selects the currency table, and its value goes
// into that table. The number is cleared when it is 0, negative or, for a currency, above 12.
// Posting raises AfterPost, so the caller sets Filling first.
void TStrPage3Data::PutTenderRole(const std::string& name, int number, std::optional<float> rate) {
    StoreGeneralPages* pages = form_.GeneralPages.get();
    if (!pages) return;
    platform::data::DataSet& table = rate ? pages->ForeignCashTable() : pages->TenderTable();
    if (!table.Locate("Name", {name})) return;
    table.Edit();
    platform::data::Field& number_field = table.FieldByName("#");
    if (number > 0 && (!rate || number <= 12))
        number_field.SetAsInteger(number);
    else
        number_field.Clear();
    // A rate that is 0 or negative is shown as 0.
    if (rate) table.FieldByName("Exchange Rate").SetAsFloat(*rate > 0 ? *rate : 0.0);
    table.Post();
}

// A non-null rate pointer selects the currency table. On false the outputs are left as they were,
// which lets the caller leave the record's bytes alone; on true a blank number gives 0.
bool TStrPage3Data::GetTenderRole(const std::string& name, std::uint8_t& number, float* rate) {
    StoreGeneralPages* pages = form_.GeneralPages.get();
    if (!pages) return false;
    platform::data::DataSet& table = rate ? pages->ForeignCashTable() : pages->TenderTable();
    // Locate also moves the table's current row, which the user sees in the grid. That is why the
    // callers return both tables to their first row when done.
    if (!table.Locate("Name", {name})) return false;
    const platform::data::Field& number_field = table.FieldByName("#");
    number = number_field.IsNull() ? 0 : static_cast<std::uint8_t>(number_field.AsInteger());
    if (rate) *rate = static_cast<float>(table.FieldByName("Exchange Rate").AsFloat());
    return true;
}

// The counterpart of GetTenderRole for record fields two bytes wide. It looks in the role table
// only, since the currency numbers are stored in one byte each.
bool TStrPage3Data::GetTenderRoleWide(const std::string& name, std::int16_t& number) {
    StoreGeneralPages* pages = form_.GeneralPages.get();
    if (!pages) return false;
    platform::data::DataSet& table = pages->TenderTable();
    if (!table.Locate("Name", {name})) return false;
    const platform::data::Field& number_field = table.FieldByName("#");
    number = number_field.IsNull() ? 0 : static_cast<std::int16_t>(number_field.AsInteger());
    return true;
}

void TStrPage3Data::RecordToControls(shared::TStoreTag& record, int full) {
    if (!full && !form_.GetCopyFlag(CopyGroup)) return;
    StoreGeneralPages* pages = form_.GeneralPages.get();
    if (!pages) return;
    const bool was = pages->Filling;
    // Every post and cell write below would otherwise reach the form as an edit by the user.
    // Nothing between here and the restore returns early.
    pages->Filling = true;
    const std::span<std::uint8_t> image = record.image();
    const platform::BinaryField& cash = tax_tender_field(StoreTagField::foreign_cash_type);
    const platform::BinaryField& rates = tax_tender_field(StoreTagField::foreign_exchange_rate);
    auto put_role = [&](const TaxTenderRole& role) {
        if (!role.field) return;
        const platform::BinaryField& f = tax_tender_field(*role.field);
        // The role fields are not all the same size, so the width decides whether two bytes or one
        // are read. ControlsToRecord makes the same choice when it writes.
        const int value = f.width == 2
                              ? static_cast<std::int16_t>(platform::get_u16le(image.data() + f.offset))
                              : static_cast<std::int8_t>(image[f.offset]);
        PutTenderRole(role.name, value);
    };
    put_role(kTaxTenderRoles[0]);
    // Numbers lie one byte apart and rates four. For the third currency (n = 2) the number is at
    // the field's offset plus 2 and the rate at its offset plus 8.
    for (int n = 0; n < kForeignCashRows; ++n) {
        const std::uint8_t number = image[cash.offset + static_cast<std::size_t>(n)];
        PutTenderRole(foreign_row_name(n + 1), number, FloatAt(image.data() + rates.offset + 4 * n));
        // A number the table cannot hold is kept as stored until one is entered.
        StoreGeneralPages::LoadedCell& kept = pages->ForeignCells[static_cast<std::size_t>(n)];
        // Cleared first, so that a byte kept from an earlier record cannot be stored into this
        // one.
        kept = {};
        // A stored 14, for example, shows as blank and is kept here; saving writes 14 again unless
        // a number from 1 to 12 has been entered. With full 0 nothing is kept.
        if (full && number > 12) kept = {true, "", number};
    }
    for (std::size_t i = 1; i < std::size(kTaxTenderRoles); ++i)
        put_role(kTaxTenderRoles[i]);
    // Puts the current row of both tables back at the top after all the lookups.
    pages->TenderTable().First();
    pages->ForeignCashTable().First();

    platform::ui::StringGrid& grid = *pages->StringGrid8;
    auto yes_no = [](bool on) { return std::string(on ? "Yes" : "No"); };
    for (int r = 0; r < 12; ++r) {
        grid.SetCells(1, r, record.readpay_type(r));
        grid.SetCells(2, r, record.readpay_cc_code(r));
        const auto open = static_cast<std::uint8_t>(record.readpay_open_drawer(r));
        // There are four choices, 0 to 3. A byte beyond them shows the first one, and the line
        // below that fills OpenCells remembers what was really stored.
        const std::string shown = kTenderOpenItems[open <= 3 ? open : 0];
        grid.SetCells(3, r, shown);
        // Keeps the byte together with the text it was shown as. A stored 9 shows the first
        // choice, and a full save of the untouched cell writes 9 back. With full 0 the mark stays
        // off, so the save goes by the text.
        pages->OpenCells[static_cast<std::size_t>(r)] = {full != 0, shown, open};
        grid.SetCells(4, r, yes_no(record.readpay_print_signature(r)));
        grid.SetCells(5, r, yes_no(record.readblock_refund(r)));
        grid.SetCells(6, r, yes_no(record.readforce_tender(r)));
        grid.SetCells(7, r, yes_no(record.readsuppress_over_tender(r)));
        grid.SetCells(8, r,
                      platform::format_bo("%12.2f", {static_cast<double>(record.readtender_maximum(r))}));
        grid.SetCells(9, r, std::to_string(record.readpay_copies(r)));
    }
    pages->Filling = was;
    // Filling held back every notice during the load. Values copied in with full 0 count as a
    // change, so the form is told once here; a full load is not reported.
    if (!full) form_.tenderTableAfterEdit(pages->tenderAssignments);
}

void TStrPage3Data::ControlsToRecord(shared::TStoreTag& record, int full) {
    StoreGeneralPages* pages = form_.GeneralPages.get();
    // Returns before the base class step as well, so without the page set the record is left
    // untouched.
    if (!pages) return;
    const std::span<std::uint8_t> image = record.image();
    const platform::BinaryField& cash = tax_tender_field(StoreTagField::foreign_cash_type);
    const platform::BinaryField& rates = tax_tender_field(StoreTagField::foreign_exchange_rate);
    auto get_role = [&](const TaxTenderRole& role) {
        if (!role.field) return;
        const platform::BinaryField& f = tax_tender_field(*role.field);
        // If the role's row is not found, the field keeps the bytes it had instead of being set to
        // 0.
        if (f.width == 2) {
            std::int16_t number = 0;
            if (GetTenderRoleWide(role.name, number))
                platform::put_u16le(image.data() + f.offset, static_cast<std::uint16_t>(number));
        } else {
            std::uint8_t number = 0;
            if (GetTenderRole(role.name, number)) image[f.offset] = number;
        }
    };
    get_role(kTaxTenderRoles[0]);
    for (int n = 0; n < kForeignCashRows; ++n) {
        std::uint8_t number = 0;
        float rate = 0;
        if (!GetTenderRole(foreign_row_name(n + 1), number, &rate)) continue;
        const StoreGeneralPages::LoadedCell& kept = pages->ForeignCells[static_cast<std::size_t>(n)];
        // A blank number reads as 0. If the load kept a byte the table could not hold, that byte
        // takes the place of the 0; a number entered since then wins over it.
        if (full && kept.loaded && number == 0) number = kept.raw;
        image[cash.offset + static_cast<std::size_t>(n)] = number;
        put_float_at(image.data() + rates.offset + 4 * n, rate);
    }
    for (std::size_t i = 1; i < std::size(kTaxTenderRoles); ++i)
        get_role(kTaxTenderRoles[i]);
    pages->TenderTable().First();
    pages->ForeignCashTable().First();

    const platform::ui::StringGrid& grid = *pages->StringGrid8;
    for (int r = 0; r < 12; ++r) {
        record.writepay_type(r, grid.Cells(1, r));
        // The code is a single character, so the rest of a longer entry is dropped.
        record.writepay_cc_code(r, grid.Cells(2, r).substr(0, 1));
        const std::string open = grid.Cells(3, r);
        const StoreGeneralPages::LoadedCell& kept = pages->OpenCells[static_cast<std::size_t>(r)];
        // The kept byte is used only on a full save, with the mark still set and the cell still
        // showing the text it was loaded with. In all other cases the text decides.
        if (full && kept.loaded && kept.shown == open) {
            record.writepay_open_drawer(r, static_cast<std::int8_t>(kept.raw));
        } else {
            const int position = list_position(kTenderOpenItems, open);
            // A text that is none of the four choices is stored as 0, the first one.
            record.writepay_open_drawer(r, static_cast<std::int8_t>(position < 0 ? 0 : position));
        }
        // The four flag columns compare with exactly "Yes"; "yes", "Y" and an empty cell all store
        // false.
        record.writepay_print_signature(r, grid.Cells(4, r) == "Yes");
        record.writeblock_refund(r, grid.Cells(5, r) == "Yes");
        record.writeforce_tender(r, grid.Cells(6, r) == "Yes");
        record.writesuppress_over_tender(r, grid.Cells(7, r) == "Yes");
        // A maximum or number of copies that is not a number is stored as 0.
        record.writetender_maximum(r, static_cast<float>(shared::StrToFloatDef(grid.Cells(8, r), 0)));
        record.writepay_copies(r, static_cast<std::int16_t>(TryStrToInt(grid.Cells(9, r)).value_or(0)));
    }
    TStoreRootData::ControlsToRecord(record, full);
}

void TStrPage4Data::RecordToControls(shared::TStoreTag& record, int full) {
    if (!full && !form_.GetCopyFlag(CopyGroup)) return;
    // The base class step fills the three bound controls. It comes before the test for the page
    // set, so it runs even if the grid cannot be filled.
    TStoreRootData::RecordToControls(record, full);
    StoreGeneralPages* pages = form_.GeneralPages.get();
    if (!pages) return;
    const bool was = pages->Filling;
    pages->Filling = true;
    platform::ui::StringGrid& grid = *pages->StringGrid9;
    for (int r = 1; r <= 12; ++r) {
        // The names are the tender names of "Page3", shown for orientation. ControlsToRecord does
        // not read this column, so typing here does not rename a tender.
        grid.SetCells(1, r, record.readpay_type(r - 1));
        const std::uint8_t service = record.readnetwork_option(r - 1);
        // A byte beyond the list of services shows as an empty cell, and the raw byte is kept in
        // AuthCells so that an unedited row can store it unchanged.
        const std::string shown = service < std::size(kAuthServiceItems) ? kAuthServiceItems[service] : "";
        grid.SetCells(2, r, shown);
        pages->AuthCells[static_cast<std::size_t>(r - 1)] = {full != 0, shown, service};
        grid.SetCells(3, r,
                      platform::format_bo("%7.2f", {static_cast<double>(record.readfloor_limit(r - 1))}));
        grid.SetCells(4, r, record.readnetwork_pay_code(r - 1));
    }
    pages->Filling = was;
    // The cells were filled silently, so a copy into the form is reported as one change to the
    // grid; a full load is not.
    if (!full) form_.Edit3Change(pages->StringGrid9);
}

void TStrPage4Data::ControlsToRecord(shared::TStoreTag& record, int full) {
    StoreGeneralPages* pages = form_.GeneralPages.get();
    // Unlike on the tender page, a missing page set skips only the grid, and the bound rows are
    // still stored below.
    if (pages) {
        const platform::ui::StringGrid& grid = *pages->StringGrid9;
        for (int r = 1; r <= 12; ++r) {
            const std::string service = grid.Cells(2, r);
            const StoreGeneralPages::LoadedCell& kept = pages->AuthCells[static_cast<std::size_t>(r - 1)];
            if (full && kept.loaded && kept.shown == service) {
                record.writenetwork_option(r - 1, kept.raw);
            } else {
                const int position = list_position(kAuthServiceItems, service);
                // A text that is not in the list, an empty cell included, stores 255. Position 0
                // cannot stand for "none" here, since it is a service of its own.
                record.writenetwork_option(r - 1, static_cast<std::uint8_t>(position < 0 ? 255 : position));
            }
            record.writefloor_limit(r - 1, static_cast<float>(shared::StrToFloatDef(grid.Cells(3, r), 0)));
            // At most three characters of the card type are stored.
            record.writenetwork_pay_code(r - 1, grid.Cells(4, r).substr(0, 3));
        }
    }
    TStoreRootData::ControlsToRecord(record, full);
}

} // namespace store
} // namespace bo
