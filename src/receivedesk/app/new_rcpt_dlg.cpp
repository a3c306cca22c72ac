// The new-receipt dialog (see new_rcpt_dlg.h).
#include "receivedesk/app/new_rcpt_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSize>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// Runs the dialog that collects a new receipt's number, type, reference and stores on top of the
// main form's tables, lists and settings. The constructor builds the controls and binds the vendor
// look-ups; Execute calls Prepare to load fresh values and then shows the dialog modally. The
// chosen type decides which page is visible and which fields ReadResult takes. The vendor goes
// through the look-ups bound to the main form's header, so ReadResult does not return it. The main
// form must outlive the dialog, whose destructor detaches what it hooked into.
constexpr int kListItemHeight = 16;

// The shown text of a store entry handed over from the main form's drop-downs.
class StoreEntryText final : public ui::ItemObject {
public:
    // Holds its own copy of the text, so an entry in this dialog does not depend on the object
    // behind the main form's entry.
    explicit StoreEntryText(std::string text) : text_(std::move(text)) {}
    std::string shown_text() const override { return text_; }

private:
    std::string text_;
};

// The buddy has to exist already, which is why the layout code creates each input before its
// label. The parent owns the label.
QLabel* caption_label(QWidget* parent, const char* name, const char* caption, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
}

// Created without a parent; adding it to the tab widget hands over ownership.
QWidget* dialog_page(const char* name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

// The store number of an entry: its text as a number, 0 for the empty entry (or a text that
// is no number).
int entry_store_number(const ui::ComboBox& box, int index) {
    const std::string text = platform::trim(box.Items(index));
    // The whole trimmed text must be digits, with an optional minus sign: "12" gives 12, while "12
    // A" and an empty text give 0. Text too large for an int also gives 0.
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

} // namespace

TFormNewRcptDlg::TFormNewRcptDlg(TForm1& form, ui::UiService& ui, const shared::SetupContext& setup)
    : ui::Form(&form, "FormNewRcptDlg"), form_(form), ui_(ui), setup_(setup) {
    // A fixed-size dialog frame, so the user cannot resize the window on Windows.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    build_controls();
    // Step 1: the vendor look-ups over the main form's header and vendor table.
    bind_vendor_lookups();
    // Step 2: no caption, no title, no page tabs.
    SetCaption("");
    LabelTitle->clear();
    // The pages follow the receipt type. With the tab bar hidden, the user cannot open a page that
    // disagrees with the type list.
    PageControl1->tabBar()->hide();
    // Step 3: the captions.
    XMLLanguage = std::make_unique<shared::TXMLLanguage>(setup, kReceiveTitle, this);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(BitBtn1), static_cast<QAbstractButton*>(BitBtn2)})
        XMLLanguage->Load(button);
    for (QLabel* caption :
         {LabelLISTNUM, LabelType_List, LabelRef1, LabelRef2, LabelStoreList1, LabelStoreList2})
        XMLLanguage->Load(caption);

    KeyPreview = true;
    // Keys are handled at form level, where the handlers look up the focused control themselves.
    // That keeps the routing in one place instead of on the separate inputs.
    OnKeyDown = [this](int& key, ui::ShiftState) { form_key_down(key); };
    OnKeyPress = [this](char& key) { form_key_press(key); };
    OnCloseQuery = [this](bool& can_close) { close_query(can_close); };
}

TFormNewRcptDlg::~TFormNewRcptDlg() {
    // The look-ups let go of the main form's sources before the vendor source goes.
    for (ui::DBLookupComboBox* box : {cmbxVendorTabSheet1, cmbxVendorTabSheet2}) {
        box->SetDataSource(nullptr);
        box->ListSource = nullptr;
    }
    vendor_source_.reset();
    // The name field belongs to the main form's vendor table and outlives the dialog. The handler
    // set on it captures this dialog, so the former one has to go back before the dialog is gone.
    // If binding never reached the field, there is nothing to restore.
    if (vendor_name_) vendor_name_->OnGetText = std::move(vendor_name_text_);
}

void TFormNewRcptDlg::build_controls() {
    auto* outer = new QVBoxLayout(this);
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName("LabelTitle");
    outer->addWidget(LabelTitle);

    auto* head = new QGridLayout;
    EditLISTNUM = new ui::Edit(this, "EditLISTNUM");
    LabelLISTNUM = caption_label(this, "LabelLISTNUM", "Receipt #", EditLISTNUM);
    DBComboBoxType_List = new ui::ComboBox(this, "DBComboBoxType_List");
    LabelType_List = caption_label(this, "LabelType_List", "Receipt Type", DBComboBoxType_List);
    head->addWidget(LabelLISTNUM, 0, 0);
    head->addWidget(EditLISTNUM, 0, 1);
    head->addWidget(LabelType_List, 1, 0);
    head->addWidget(DBComboBoxType_List, 1, 1);
    head->setColumnMinimumWidth(0, 100);
    head->setColumnStretch(1, 1);
    outer->addLayout(head);
    // The activated signal comes from a user's choice and not from setting the index in code, so
    // Prepare calls DBComboBoxType_ListChange itself after selecting an entry.
    connect(DBComboBoxType_List, &QComboBox::activated, this, [this] { DBComboBoxType_ListChange(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = dialog_page("TabSheet1");
    TabSheet2 = dialog_page("TabSheet2");
    TabSheet3 = dialog_page("TabSheet3");
    // The order of these three calls fixes the page numbers 0, 1 and 2 that
    // DBComboBoxType_ListChange selects by.
    PageControl1->addTab(TabSheet1, "Vendor");
    PageControl1->addTab(TabSheet2, "Purchase Order");
    PageControl1->addTab(TabSheet3, "Transfer");
    outer->addWidget(PageControl1);

    // Page 1: direct from a vendor.
    auto* g1 = new QGridLayout(TabSheet1);
    cmbxVendorTabSheet1 = new ui::DBLookupComboBox(TabSheet1, "cmbxVendorTabSheet1");
    LabelVendorTabSheet1 = caption_label(TabSheet1, "LabelVendorTabSheet1", "Vendor", cmbxVendorTabSheet1);
    g1->addWidget(LabelVendorTabSheet1, 0, 0);
    g1->addWidget(cmbxVendorTabSheet1, 0, 1);
    // The empty row below the inputs takes the spare height and keeps them at the top of the page;
    // the other two pages do the same.
    g1->setRowStretch(1, 1);

    // Page 2: a purchase order.
    auto* g2 = new QGridLayout(TabSheet2);
    DBEditRef1 = new ui::Edit(TabSheet2, "DBEditRef1");
    LabelRef1 = caption_label(TabSheet2, "LabelRef1", "Reference #", DBEditRef1);
    cmbxVendorTabSheet2 = new ui::DBLookupComboBox(TabSheet2, "cmbxVendorTabSheet2");
    LabelVendorTabSheet2 = caption_label(TabSheet2, "LabelVendorTabSheet2", "Vendor", cmbxVendorTabSheet2);
    g2->addWidget(LabelRef1, 0, 0);
    g2->addWidget(DBEditRef1, 0, 1);
    g2->addWidget(LabelVendorTabSheet2, 1, 0);
    g2->addWidget(cmbxVendorTabSheet2, 1, 1);
    g2->setRowStretch(2, 1);

    // Page 3: a store or customer transfer.
    auto* g3 = new QGridLayout(TabSheet3);
    DBEditRef2 = new ui::Edit(TabSheet3, "DBEditRef2");
    LabelRef2 = caption_label(TabSheet3, "LabelRef2", "Reference #", DBEditRef2);
    DBComboBoxStoreList1 = new ui::ComboBox(TabSheet3, "DBComboBoxStoreList1");
    LabelStoreList1 = caption_label(TabSheet3, "LabelStoreList1", "From Store #", DBComboBoxStoreList1);
    DBComboBoxStoreList2 = new ui::ComboBox(TabSheet3, "DBComboBoxStoreList2");
    LabelStoreList2 = caption_label(TabSheet3, "LabelStoreList2", "To  Store #", DBComboBoxStoreList2);
    g3->addWidget(LabelRef2, 0, 0);
    g3->addWidget(DBEditRef2, 0, 1);
    g3->addWidget(LabelStoreList1, 1, 0);
    g3->addWidget(DBComboBoxStoreList1, 1, 1);
    g3->addWidget(LabelStoreList2, 2, 0);
    g3->addWidget(DBComboBoxStoreList2, 2, 1);
    g3->setRowStretch(3, 1);
    // The same label width as in the header grid, so the inputs on the pages keep a matching
    // column layout.
    for (QGridLayout* grid : {g1, g2, g3}) {
        grid->setColumnMinimumWidth(0, 100);
        grid->setColumnStretch(1, 1);
    }

    // The owner-drawn lists: each entry's shown text, this store's line of "From Store #"
    // blank outside head-office mode, as the main form draws its own drop-downs.
    TForm1::MarkFromStoreList(*DBComboBoxStoreList1);
    // The handler captures the box pointer by value, so each list passes itself to the main form's
    // drawing code and not the last one of the loop.
    for (ui::ComboBox* box : {DBComboBoxType_List, DBComboBoxStoreList1, DBComboBoxStoreList2})
        box->OnDrawItem = [this, box](QPainter& painter, int index, const QRect& rect, bool selected) {
            form_.ComboBox2DrawItem(*box, painter, index, rect, selected);
        };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new ui::Button(this, "BitBtn1", "OK", ui::ModalResult::OK);
    // Enter presses OK from controls that do not consume the key; the inputs listed in
    // form_key_press use it to move on instead.
    BitBtn1->setDefault(true);
    BitBtn2 = new ui::Button(this, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    resize(460, 300);
}

void TFormNewRcptDlg::bind_vendor_lookups() {
    // Both look-ups edit the same VENDOR field of the header, storing the vendor's CODE while
    // showing its NAME. A vendor picked on one page is therefore the vendor of the other page too.
    for (ui::DBLookupComboBox* box : {cmbxVendorTabSheet1, cmbxVendorTabSheet2}) {
        box->KeyField = "CODE";
        box->ListField = "NAME";
        box->SetDataField("VENDOR");
    }
    // A store without a vendor table still makes transfers: the look-ups then offer nothing.
    try {
        bo::TTableVendor& vendors = form_.VendorTable();
        if (!vendors.Active()) vendors.Open();
        // The option sets the order of the vendor list: 0 by code, 1 by name. Another value leaves
        // the table on its current index.
        const int order = form_.Options().vendor_selection_by;
        if (order == 0) vendors.SetIndexName("CODE");
        if (order == 1) vendors.SetIndexName("NAME");
        if (data::Field* name = vendors.FindField("NAME")) {
            vendor_name_ = name;
            // The existing handler is saved before it is replaced, because the destructor puts it
            // back.
            vendor_name_text_ = name->OnGetText;
            name->OnGetText = [this](data::Field& field, std::string& text, bool) {
                text = form_.VendorNameGetText(field);
            };
        }
        // Made last, so an error in any earlier step leaves it null, and the loop below uses that
        // to disable the look-ups.
        vendor_source_ = std::make_unique<data::DataSource>(&vendors);
    } catch (const std::exception& error) {
        // The failure is logged without a message box, and the dialog still opens for the work
        // that needs no vendor.
        form_.WriteLog(std::string("except: ") + error.what());
    }
    for (ui::DBLookupComboBox* box : {cmbxVendorTabSheet1, cmbxVendorTabSheet2}) {
        box->ListSource = vendor_source_.get();
        box->SetDataSource(form_.DataSourceMaster.get());
        if (!vendor_source_) box->setEnabled(false);
    }
}

// Converts both ways between a row of the type list and a receipt type code. It relies on types_,
// which Prepare has to load first; the row number alone is not a code.
int TFormNewRcptDlg::TypeCodeMapping(int value, bool index_to_code) const {
    return index_to_code ? types_.PositionToCode(value) : types_.CodeToPosition(value);
}

void TFormNewRcptDlg::DBComboBoxType_ListChange() {
    // The code picks the page: 1 shows the purchase order, 2 the transfer, 3 the transfer in the
    // Casavel edition only. Everything else, including no selection, falls back to the vendor
    // page.
    const int code = TypeCodeMapping(DBComboBoxType_List->currentIndex(), true);
    int page_index = 0;
    if (code == 1)
        page_index = 1;
    else if (code == 2 || (code == 3 && form_.IsCasavelEdition()))
        page_index = 2;
    PageControl1->setCurrentIndex(page_index);
}

void TFormNewRcptDlg::StdKeyPress(QWidget* sender, char& key) {
    if (key != '\r' || !sender) return;
    // Enter acts like Tab here. The key is then set to 0 so that it is not processed any further,
    // for instance as a press of the default button.
    SelectNext(*sender, true);
    key = 0;
}

void TFormNewRcptDlg::form_key_down(int& key) {
    if (QApplication::activePopupWidget()) return; // an open drop-down takes its own keys
    QWidget* focused = focusWidget();
    for (ui::DBLookupComboBox* box : {cmbxVendorTabSheet1, cmbxVendorTabSheet2})
        if (focused == box) form_.LookupKeyDown(*box, key);
}

void TFormNewRcptDlg::form_key_press(char& key) {
    // While a drop-down is open, Enter belongs to the list and must not move the focus.
    if (QApplication::activePopupWidget()) return;
    QWidget* focused = focusWidget();
    if (!focused) return;
    if (focused == cmbxVendorTabSheet1 || focused == cmbxVendorTabSheet2)
        return form_.EnterKeyPress(focused, key);
    // The buttons are not in this list, so Enter on a focused button reaches it unchanged.
    for (QWidget* box :
         std::initializer_list<QWidget*>{EditLISTNUM, DBComboBoxType_List, DBEditRef1, DBEditRef2,
                                         DBComboBoxStoreList1, DBComboBoxStoreList2})
        if (focused == box) return StdKeyPress(focused, key);
}

// Copies the entries of a main form list together with their shown text. The box is emptied first,
// so calling Prepare repeatedly does not pile up entries.
void TFormNewRcptDlg::fill_store_list(ui::ComboBox& box, const ui::ComboBox& from) {
    box.Clear();
    for (int i = 0; i < from.ItemCount(); ++i) {
        const ui::ItemObject* object = from.Objects(i);
        // The index returned for the new entry is used below instead of the loop counter, so the
        // right entry is tested and disabled. Entries without an object get none here either.
        const int index = box.AddItem(
            from.Items(i), object ? std::make_unique<StoreEntryText>(object->shown_text()) : nullptr);
        // This store's blank line cannot be picked, as in the main form's from-store list.
        if (form_.OwnStoreEntry(box, index))
            if (auto* model = qobject_cast<QStandardItemModel*>(box.model()))
                model->item(index)->setEnabled(false);
    }
    // Runs after the loop because the row height is stored per entry and has to be set again after
    // each refill.
    fit_items(box);
}

void TFormNewRcptDlg::fit_items(ui::ComboBox& box) {
    // The hint fixes the row height and leaves the width at 0, so the hint asks for no extra
    // width.
    for (int i = 0; i < box.ItemCount(); ++i)
        box.setItemData(i, QSize(0, kListItemHeight), Qt::SizeHintRole);
}

// Brings the dialog back to its starting state before each showing. The type list comes before the
// edition rule at the end, which may override both the selection and the focus set here.
void TFormNewRcptDlg::Prepare(const std::string& proposed) {
    const bool head_office = setup_.SysHeadOffice;
    // 1. Caption and title.
    SetCaption(XMLLanguage->Load(kNewReceiptCaption));
    LabelTitle->clear();
    // 2. The proposed number.
    proposed_ = proposed;
    // The proposed number is both shown and kept, since ReadResult compares the two to see whether
    // the user typed another one.
    EditLISTNUM->SetText(proposed);
    // 3. The type list with the first entry and its page.
    types_ = form_.Types();
    DBComboBoxType_List->Clear();
    // An earlier call may have locked the list through the Casavel rule below, so it is enabled
    // again first.
    DBComboBoxType_List->setEnabled(true);
    for (const std::string& text : types_.texts)
        DBComboBoxType_List->AddItem(text);
    fit_items(*DBComboBoxType_List);
    if (DBComboBoxType_List->ItemCount() > 0) {
        DBComboBoxType_List->SetItemIndex(0);
        // Selecting by code does not trigger the change handler, so the page is switched
        // explicitly.
        DBComboBoxType_ListChange();
    }
    SetActiveControl(DBComboBoxType_List);
    // 4. No references yet.
    DBEditRef1->clear();
    DBEditRef2->clear();
    // 5. "From Store #": the default source store, else the first entry. This store's own
    // line outside head-office mode is no source; the first entry stands in for it.
    fill_store_list(*DBComboBoxStoreList1, *form_.ComboFromStore);
    // The default store is looked up by its number as text. If the setting is 7 and the list has
    // no "7", IndexOf gives a negative value and the first entry is chosen.
    int from = DBComboBoxStoreList1->IndexOf(std::to_string(form_.Settings().default_from_store));
    if (from < 0 || form_.OwnStoreEntry(*DBComboBoxStoreList1, from)) from = 0;
    // An empty list gets index -1, which ReadResult later takes as no choice and answers with the
    // default source store.
    DBComboBoxStoreList1->SetItemIndex(DBComboBoxStoreList1->ItemCount() > 0 ? from : -1);
    // 6. "To  Store #": this store, else the first entry; fixed outside head-office mode.
    fill_store_list(*DBComboBoxStoreList2, *form_.ComboToStore);
    const int to = DBComboBoxStoreList2->IndexOf(std::to_string(form_.StoreNum()));
    // A store without an entry gives a negative index, which max raises to 0. The first entry
    // shown this way is for display outside head-office mode, where ReadResult does not read it.
    DBComboBoxStoreList2->SetItemIndex(DBComboBoxStoreList2->ItemCount() > 0 ? std::max(to, 0) : -1);
    // The list is open to choice in head-office mode only, and the background colour follows so
    // that a fixed list looks fixed.
    DBComboBoxStoreList2->setEnabled(head_office);
    ui::set_color(*DBComboBoxStoreList2, head_office ? ui::window_color() : ui::button_face_color());
    // 7. The Casavel edition's stores make customer transfers only.
    if (form_.IsCasavelEdition() && !head_office && DBComboBoxType_List->ItemCount() > 3) {
        // Entry 3 exists only in a list of at least four, hence the count test above. The list is
        // then locked, the page switched by hand, and the focus moved to the reference because a
        // disabled list cannot hold it.
        DBComboBoxType_List->SetItemIndex(3);
        DBComboBoxType_List->setEnabled(false);
        DBComboBoxType_ListChange();
        SetActiveControl(DBEditRef2);
    }
}

ui::ModalResult TFormNewRcptDlg::Execute(const std::string& proposed) {
    Prepare(proposed);
    return ShowModal(ui_);
}

void TFormNewRcptDlg::close_query(bool& can_close) {
    // OK needs a receipt number; the other ways out need nothing.
    if (GetModalResult() != ui::ModalResult::OK || !platform::trim(EditLISTNUM->Text()).empty()) return;
    // Vetoes the close, so the dialog stays open with its entries, and the focus returns to the
    // number after the message.
    can_close = false;
    ui_.error(Caption(), XMLLanguage->Load("Please enter a receipt number."));
    SetActiveControl(EditLISTNUM);
}

bool TFormNewRcptDlg::receipt_exists(const std::string& number) const {
    bo::TOrvantaTable* search = form_.TableMasterSearch.get();
    // Without an open search table nothing can be compared, and the number is reported as not
    // existing.
    if (!search || !search->Active()) return false;
    // The key search works on the current index, so the table is moved to IDNUM unless it is there
    // already.
    if (platform::upper_cp1252(search->IndexName()) != "IDNUM") search->SetIndexName("IDNUM");
    if (!search->FindKey({data::FieldValue(number)})) return false;
    data::Field* idnum = search->FindField("IDNUM");
    // A hit counts only if the stored number equals the one searched for once blanks are trimmed,
    // so a match on part of the key is not taken for a duplicate.
    return idnum && platform::trim(idnum->AsString()) == number;
}

// Returns false when a changed number is already in use. By then the type, reference and stores
// are filled in but the number is not, so the values are complete only after a true result.
bool TFormNewRcptDlg::ReadResult(NewReceiptValues& values) {
    // 1. The type; no choice counts as a direct receipt.
    values = NewReceiptValues{};
    // An unselected list maps to a negative code, which is raised to 0.
    values.type_code = std::max(TypeCodeMapping(DBComboBoxType_List->currentIndex(), true), 0);
    // 2. Reference and stores by type. Outside head-office mode the destination is this store
    // whatever the fixed list shows (this store may have no line of its own there).
    values.to_store = form_.StoreNum();
    // Type 1 takes its reference from the purchase order page, types 2 and 3 from the transfer
    // page. Other types keep an empty result apart from the destination store, so text left on a
    // hidden page is not picked up.
    switch (values.type_code) {
    case 1:
        values.reference = DBEditRef1->Text();
        break;
    case 2:
    case 3: {
        values.reference = DBEditRef2->Text();
        const int to = DBComboBoxStoreList2->currentIndex();
        // The list is read in head-office mode only. An entry whose text is no number gives store
        // 0.
        if (to >= 0 && setup_.SysHeadOffice) values.to_store = entry_store_number(*DBComboBoxStoreList2, to);
        const int from = DBComboBoxStoreList1->currentIndex();
        values.from_store =
            from >= 0 ? entry_store_number(*DBComboBoxStoreList1, from) : form_.Settings().default_from_store;
        break;
    }
    default:
        break;
    }
    // 3. A changed number, cut to the number's width, must be free.
    std::string number = platform::trim(EditLISTNUM->Text());
    // An unchanged number skips both the cut and the duplicate check and is returned exactly as
    // proposed.
    if (number != platform::trim(proposed_)) {
        bo::TOrvantaTable* search = form_.TableMasterSearch.get();
        data::Field* idnum = search && search->Active() ? search->FindField("IDNUM") : nullptr;
        // Cut before the duplicate check, so that the text checked is the text returned. With a
        // field width of 8, "1234567890" becomes "12345678", and that is what must be free. The
        // second trim drops a blank left at the cut.
        if (idnum && idnum->Size() > 0 && static_cast<int>(number.size()) > idnum->Size())
            number = platform::trim(number.substr(0, static_cast<std::size_t>(idnum->Size())));
        if (receipt_exists(number)) return false;
        values.number = number;
    } else {
        values.number = proposed_;
    }
    return true;
}

} // namespace receivedesk
