// Vendor maintenance (see vendor_maintenance_form.h).
#include "backoffice/groups/vendor_maintenance_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cstdio>
#include <tuple>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/groups/vendor_password.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = platform::fs;

namespace {

// Edits vendor records: it lays out the form, binds its controls to the vendor table, keeps one
// memo text file per vendor, and can write a vendor's discount into that vendor's items. The
// constructor builds and hooks up everything, then hands over to FormCreate. AfterTableOpened
// records which optional columns exist, and those flags decide what is bound, shown and enabled
// later. Row moves reload the memo and the apply button, while state and data changes go through
// apply_control_states. The flag here is shared by the whole file and read once, as a form is
// built.
bool called_from_menu = false;

// L_VENMAN's texts.
enum VendorText : std::size_t {
    // Each value is the index handed to text(), counted from 0, so kVenCode is 1 and kVenCancel is
    // 20. An entry put in the middle shifts every caption after it, so the order has to stay in
    // step with the language file.
    kVenTitle = 0,
    kVenCode,
    kVenName,
    kVenAddress,
    kVenPhone,
    kVenFax,
    kVenTerms,
    kVenAltCurrency,
    kVenSalesReps,
    kVenMobile,
    kVenEmail,
    kVenDiscPerc,
    kVenWebsite,
    kVenLogin,
    kVenPassword,
    kVenConfirm,
    kVenDiscMethod,
    kVenOverall,
    kVenByItem,
    kVenMemo,
    kVenCancel,
};

// English method names, added to the combo in this order, so OVERALL is item 0 and BY ITEM is item
// 1. DiscMethod stores that position and not the text, which lets the wording change with the
// language.
constexpr const char* kOverall = "OVERALL";
constexpr const char* kByItem = "BY ITEM";

// The parent widget owns the label and deletes it with itself, so callers keep a plain pointer.
// The object name stays the same when the caption is translated.
QLabel* vendor_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Serves both the display and the storing of the discount, so both round alike: 12.34 becomes
// "12.3" and 5 becomes "5.0".
std::string one_decimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// Formats the minimum order amount for display, so 150 becomes "150.00".
std::string two_decimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The cast is unchecked, so the argument must really be a TI_VENMANlangtype. OpenLanguageTexts
// creates exactly that type, and the two have to change together.
const TI_VENMANlangtype& vendor_texts(const shared::TI_Standardlangtype& texts) {
    return static_cast<const TI_VENMANlangtype&>(texts);
}

// An empty text leaves the caption as it was, so a gap in the language file keeps the English
// wording set by the constructor. A widget that is no label, group box or button is passed over
// without an error.
void set_text_if(QWidget* widget, const std::string& text) {
    if (text.empty()) return;
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(QString::fromStdString(text));
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(QString::fromStdString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(QString::fromStdString(text));
}

} // namespace

// Turns a vendor code into the path of its memo file: " ACME " is trimmed and gives V_ACME.mmo in
// the notes directory. A blank code, or one holding a slash, backslash, colon or two dots in a
// row, gives an empty string, because such a name could point outside that directory. Callers must
// treat the empty result as "no memo file".
std::string VendorMemoPath(const std::string& notes_directory, const std::string& code) {
    const std::string name = platform::trim(code);
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos ||
        name.find("..") != std::string::npos)
        return {};
    return fs::join(notes_directory, "V_" + name + ".mmo");
}

// Has to be called before the form is constructed, since the constructor passes the flag to
// FormCreate and nothing here looks at it afterwards. The value stays set for later forms until it
// is changed again.
void TFrmVendman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

// The order of the steps matters: controls first, then their bindings, then the tables and event
// handlers, and FormCreate last, because the members it leads to use all of these. Controls for
// optional columns start hidden or unbound and are brought in once the table is open.
TFrmVendman::TFrmVendman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmVendman", "Vendor Maintenance", parent) {
    QWidget* d = FieldsPanel;
    auto* outer = new QVBoxLayout(d);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    auto* left = new QGridLayout;
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);

    DBEdit1 = new pu::DBEdit(d, "DBEdit1");
    DBEditP1E1 = new pu::DBEdit(d, "DBEditP1E1");
    DBEditP1E2 = new pu::DBEdit(d, "DBEditP1E2");
    DBEditP1E3 = new pu::DBEdit(d, "DBEditP1E3");
    DBEditP1E4 = new pu::DBEdit(d, "DBEditP1E4");
    DBEditP1E5 = new pu::DBEdit(d, "DBEditP1E5");
    DBEditP1E7 = new pu::DBEdit(d, "DBEditP1E7");
    DBEditP1E8 = new pu::DBEdit(d, "DBEditP1E8");
    DBEditP1E9 = new pu::DBEdit(d, "DBEditP1E9");
    dbedTerms2 = new pu::DBEdit(d, "dbedTerms2");
    dbedTerms3 = new pu::DBEdit(d, "dbedTerms3");
    dbedTerms4 = new pu::DBEdit(d, "dbedTerms4");
    DBComboBoxALT_FLAG = new pu::DBComboBox(d, "DBComboBoxALT_FLAG");
    dbcmbxDiscMethod = new pu::DBComboBox(d, "dbcmbxDiscMethod");
    dbedMinOrdAmt = new pu::DBEdit(d, "dbedMinOrdAmt");
    lblCode = vendor_label(d, "lblCode", "Code:");
    lblVendorName = vendor_label(d, "lblVendorName", "Name:");
    lblAddress = vendor_label(d, "lblAddress", " Address:");
    lblPhone = vendor_label(d, "lblPhone", "Phone #:");
    lblFax = vendor_label(d, "lblFax", "Fax #:");
    lblTerms = vendor_label(d, "lblTerms", "Terms:");
    lblAltFlag = vendor_label(d, "lblAltFlag", "Alt Currency:");
    lblDiscountMethod = vendor_label(d, "lblDiscountMethod", "Discount Method:");
    lblMinOrdAmt = vendor_label(d, "lblMinOrdAmt", "Minimum Order Amt:");
    int row = 0;
    // Takes the next grid row on each call through the shared counter. A null label leaves the
    // first column empty, which is how the further address and terms lines sit under the first
    // one.
    auto add_row = [&](QLabel* label, QWidget* control) {
        if (label) left->addWidget(label, row, 0);
        left->addWidget(control, row, 1);
        ++row;
    };
    add_row(lblCode, DBEdit1);
    add_row(lblVendorName, DBEditP1E1);
    add_row(lblAddress, DBEditP1E2);
    for (QWidget* line : {DBEditP1E3, DBEditP1E4, DBEditP1E5})
        add_row(nullptr, line);
    add_row(lblPhone, DBEditP1E7);
    add_row(lblFax, DBEditP1E8);
    add_row(lblTerms, DBEditP1E9);
    for (QWidget* line : {dbedTerms2, dbedTerms3, dbedTerms4})
        add_row(nullptr, line);
    add_row(lblAltFlag, DBComboBoxALT_FLAG);
    add_row(lblDiscountMethod, dbcmbxDiscMethod);
    add_row(lblMinOrdAmt, dbedMinOrdAmt);
    bbtnApplyToPlu = new pu::Button(d, "bbtnApplyToPlu");
    bbtnApplyToPlu->setText("Apply to PLU");
    pbarApplyToPlu = new QProgressBar(d);
    pbarApplyToPlu->setObjectName("pbarApplyToPlu");
    auto* apply_row = new QHBoxLayout;
    apply_row->addWidget(bbtnApplyToPlu);
    apply_row->addWidget(pbarApplyToPlu, 1);
    left->addLayout(apply_row, row++, 1);
    // Hidden controls keep their place, so the memo buttons do not move under the pointer.
    for (QWidget* w : {static_cast<QWidget*>(bbtnApplyToPlu), static_cast<QWidget*>(pbarApplyToPlu)}) {
        // The policy has to be read, changed and set back, since sizePolicy() returns a copy.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }

    // The sales representatives, the discount and the web site (the optional group).
    gbxSalesReps = new QGroupBox("Sales Reps", d);
    gbxSalesReps->setObjectName("gbxSalesReps");
    auto* reps = new QGridLayout(gbxSalesReps);
    QWidget* g = gbxSalesReps;
    lblName = vendor_label(g, "lblName", "Name:");
    lblContact3 = vendor_label(g, "lblContact3", "Name:");
    lblContact4 = vendor_label(g, "lblContact4", "Name:");
    lblPhone2 = vendor_label(g, "lblPhone2", "Phone #:");
    lblPhone3 = vendor_label(g, "lblPhone3", "Phone #:");
    lblPhone4 = vendor_label(g, "lblPhone4", "Phone #:");
    lblMobile2 = vendor_label(g, "lblMobile2", "Cell Phone #:");
    lblMobile3 = vendor_label(g, "lblMobile3", "Cell Phone #:");
    lblMobile4 = vendor_label(g, "lblMobile4", "Cell Phone #:");
    lblEmail2 = vendor_label(g, "lblEmail2", "E-mail:");
    lblEmail3 = vendor_label(g, "lblEmail3", "E-mail:");
    lblEmail4 = vendor_label(g, "lblEmail4", "E-mail:");
    dbedContact = new pu::DBEdit(g, "dbedContact");
    dbedContact3 = new pu::DBEdit(g, "dbedContact3");
    dbedContact4 = new pu::DBEdit(g, "dbedContact4");
    dbedPhone2 = new pu::DBEdit(g, "dbedPhone2");
    dbedPhone3 = new pu::DBEdit(g, "dbedPhone3");
    dbedPhone4 = new pu::DBEdit(g, "dbedPhone4");
    dbedMobile2 = new pu::DBEdit(g, "dbedMobile2");
    dbedMobile3 = new pu::DBEdit(g, "dbedMobile3");
    dbedMobile4 = new pu::DBEdit(g, "dbedMobile4");
    dbedEmail2 = new pu::DBEdit(g, "dbedEmail2");
    dbedEmail3 = new pu::DBEdit(g, "dbedEmail3");
    dbedEmail4 = new pu::DBEdit(g, "dbedEmail4");
    // Each entry is one representative: name, phone, mobile and e-mail, each as a label with its
    // edit. The structured binding below depends on this order.
    const std::tuple<QLabel*, pu::DBEdit*, QLabel*, pu::DBEdit*, QLabel*, pu::DBEdit*, QLabel*, pu::DBEdit*>
        rep_rows[] = {
            {lblName, dbedContact, lblPhone2, dbedPhone2, lblMobile2, dbedMobile2, lblEmail2, dbedEmail2},
            {lblContact3, dbedContact3, lblPhone3, dbedPhone3, lblMobile3, dbedMobile3, lblEmail3,
             dbedEmail3},
            {lblContact4, dbedContact4, lblPhone4, dbedPhone4, lblMobile4, dbedMobile4, lblEmail4,
             dbedEmail4}};
    int rep_row = 0;
    // Each representative takes two grid rows, name and phone above, mobile and e-mail below. The
    // counter therefore goes 0, 2, 4.
    for (const auto& [l1, e1, l2, e2, l3, e3, l4, e4] : rep_rows) {
        reps->addWidget(l1, rep_row, 0);
        reps->addWidget(e1, rep_row, 1);
        reps->addWidget(l2, rep_row, 2);
        reps->addWidget(e2, rep_row, 3);
        reps->addWidget(l3, rep_row + 1, 0);
        reps->addWidget(e3, rep_row + 1, 1);
        reps->addWidget(l4, rep_row + 1, 2);
        reps->addWidget(e4, rep_row + 1, 3);
        rep_row += 2;
    }
    right->addWidget(gbxSalesReps);
    auto* web = new QGridLayout;
    right->addLayout(web);
    lblDisc_Perc = vendor_label(d, "lblDisc_Perc", "Discount%");
    lblUrl = vendor_label(d, "lblUrl", "Website:");
    lblLoginId = vendor_label(d, "lblLoginId", "Login:");
    lblPwd = vendor_label(d, "lblPwd", "Password:");
    dbedDisc_Perc = new pu::DBEdit(d, "dbedDisc_Perc");
    dbedUrl = new pu::DBEdit(d, "dbedUrl");
    dbedLoginId = new pu::DBEdit(d, "dbedLoginId");
    dbedPwd = new pu::DBEdit(d, "dbedPwd");
    // The password is masked on screen only; the field handlers set in AfterTableOpened take care
    // of how it is stored.
    dbedPwd->setEchoMode(QLineEdit::Password);
    dbedPwd->setMaxLength(kVendorPasswordMaxLength);
    int web_row = 0;
    for (auto [label, edit] : {std::pair<QLabel*, pu::DBEdit*>{lblDisc_Perc, dbedDisc_Perc},
                               {lblUrl, dbedUrl},
                               {lblLoginId, dbedLoginId},
                               {lblPwd, dbedPwd}}) {
        web->addWidget(label, web_row, 0);
        web->addWidget(edit, web_row, 1);
        ++web_row;
    }
    right->addStretch(1);
    // The group stays hidden until AfterTableOpened finds the disc_perc column, so an older table
    // layout shows no dead controls.
    gbxSalesReps->hide();
    for (QLabel* label : optional_labels())
        label->hide();
    for (pu::DBEdit* edit : {dbedDisc_Perc, dbedUrl, dbedLoginId, dbedPwd})
        edit->hide();
    // Shown again only when the table has ALT_FLAG and the store settings give both an exchange
    // rate and a description.
    DBComboBoxALT_FLAG->hide();
    lblAltFlag->hide();

    // The memo.
    gbxMemoOverview = new QGroupBox("Memo/Overview", d);
    gbxMemoOverview->setObjectName("gbxMemoOverview");
    auto* memo = new QHBoxLayout(gbxMemoOverview);
    mmoOverview = new QPlainTextEdit(gbxMemoOverview);
    mmoOverview->setObjectName("mmoOverview");
    memo->addWidget(mmoOverview, 1);
    auto* memo_buttons = new QVBoxLayout;
    memo->addLayout(memo_buttons);
    bbtnMemoSave = new pu::Button(gbxMemoOverview, "bbtnMemoSave");
    bbtnMemoSave->setText("Save");
    bbtnMemoCancel = new pu::Button(gbxMemoOverview, "bbtnMemoCancel");
    bbtnMemoCancel->setText("Cancel");
    memo_buttons->addWidget(bbtnMemoSave);
    memo_buttons->addWidget(bbtnMemoCancel);
    memo_buttons->addStretch(1);
    outer->addWidget(gbxMemoOverview, 1);

    // The fields every vendor table has, bound at creation; CODE .. TERMS follow the state.
    for (auto [control, field] :
         std::initializer_list<std::pair<pu::DBEdit*, const char*>>{{DBEdit1, "CODE"},
                                                                    {DBEditP1E1, "NAME"},
                                                                    {DBEditP1E2, "ADDRESS1"},
                                                                    {DBEditP1E3, "ADDRESS2"},
                                                                    {DBEditP1E4, "ADDRESS3"},
                                                                    {DBEditP1E5, "ADDRESS4"},
                                                                    {DBEditP1E7, "PHONE"},
                                                                    {DBEditP1E8, "FAX"},
                                                                    {DBEditP1E9, "TERMS"}}) {
        bind(*control, field);
        AddEditControl(control);
    }
    // CONTACT is bound here but not passed to AddEditControl, so apply_control_states switches it
    // on and off itself.
    bind(*dbedContact, "CONTACT");
    SetCodeControl(DBEdit1, "CODE");

    // Qt does not support exceptions leaving a slot, so a failure such as the item table not
    // opening is reported here instead of passing into the event loop.
    connect(bbtnApplyToPlu, &QPushButton::clicked, this, [this] {
        try {
            bbtnApplyToPluClick();
        } catch (const std::exception& error) {
            pu::report_error(error);
        }
    });
    connect(bbtnMemoSave, &QPushButton::clicked, this, [this] { bbtnMemoSaveClick(); });
    connect(bbtnMemoCancel, &QPushButton::clicked, this, [this] { bbtnMemoCancelClick(); });
    // qOverload picks the signal variant that carries the index, as some Qt versions also have one
    // that carries the text.
    connect(dbcmbxDiscMethod, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { dbcmbxDiscMethodChange(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] {
        LoadMemo();
        show_apply_button();
    });

    // The reference to env is held only for the calls just below, within the constructor, so it
    // cannot outlive the argument.
    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    AdoptTables(make("VENDOR.DBF", "CODE"), make("VENDOR.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));
    // Set before FormCreate, so that a scroll caused by opening the table already reaches the memo
    // and the apply button.
    Table1->AfterScroll = [this](pd::DataSet&) { Table1AfterScroll(); };
    // The control states follow every state and data change, after the pattern's own.
    auto state_change = DataSource1.OnStateChange;
    // The earlier handler is copied into the lambda and called first. Assigning without that call
    // would cut off what the base form had installed, and calling it second would let it overrule
    // the states set here.
    DataSource1.OnStateChange = [this, state_change](pd::DataSource& source) {
        if (state_change) state_change(source);
        apply_control_states();
    };
    auto data_change = DataSource1.OnDataChange;
    DataSource1.OnDataChange = [this, data_change](pd::DataSource& source, pd::Field* field) {
        if (data_change) data_change(source, field);
        apply_control_states();
    };

    // Called from this constructor's body, where virtual calls already reach this class's
    // overrides; from a base constructor they would not.
    FormCreate(called_from_menu);
}

// The child controls are deleted by the QWidget base, which runs after the form's own members,
// DataSource1 among them, are gone. Unbinding here keeps the controls from holding on to a data
// source that no longer exists.
TFrmVendman::~TFrmVendman() {
    pu::unbind_data_controls(*this);
}

// The constructor binds by name before any table object is made, so those names are not checked
// there. The later callers bind optional columns only after finding them in the open table.
void TFrmVendman::bind(pu::DataControl& control, const char* field) {
    control.SetDataSource(&DataSource1);
    control.SetDataField(field);
}

// The edits that depend on disc_perc as one group, used to enable and disable them together.
// dbedContact is left out because its column is bound in any case. A new optional edit must be
// added here and to the binding list in AfterTableOpened.
std::vector<pu::DBEdit*> TFrmVendman::optional_group() const {
    return {dbedContact3, dbedContact4, dbedPhone2,  dbedPhone3, dbedPhone4,
            dbedMobile2,  dbedMobile3,  dbedMobile4, dbedEmail2, dbedEmail3,
            dbedEmail4,   dbedUrl,      dbedLoginId, dbedPwd,    dbedDisc_Perc};
}

// Only the labels outside the sales representatives box. Those inside it are hidden and shown
// along with the box.
std::vector<QLabel*> TFrmVendman::optional_labels() const {
    return {lblDisc_Perc, lblUrl, lblLoginId, lblPwd};
}

// updates_ must exist before recorder_, which is built on a reference to it. Table1 and the other
// tables must have been adopted by then, as they are handed on here.
void TFrmVendman::CreateFieldAccessors() {
    fields_ = std::make_unique<TVendor_Tablefields>(Table1, TempTable);
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    recorder_ =
        std::make_unique<MasterChangeRecorder>(*updates_, *env_.setup, ui(), master_change::kVendor, false,
                                               [this](std::string_view line) { WriteDiagnosticLog(line); });
}

// Needs recorder_, so CreateFieldAccessors has to run first. It must itself run before
// AfterTableOpened, which depends on the exchange rate and description read here and on the combo
// items.
void TFrmVendman::FillValueLists() {
    dbcmbxDiscMethod->Clear();
    dbcmbxDiscMethod->AddItem(kOverall);
    dbcmbxDiscMethod->AddItem(kByItem);
    DBComboBoxALT_FLAG->Clear();
    const auto& yes_no = env_.setup->Bool_Lang;
    // Item 0 stands for no and item 1 for yes; Table1BoolGetText and Table1BoolSetText rely on
    // these positions. A language without its own words falls back to English.
    DBComboBoxALT_FLAG->AddItem(yes_no[0].empty() ? "No" : yes_no[0]);
    DBComboBoxALT_FLAG->AddItem(yes_no[1].empty() ? "Yes" : yes_no[1]);
    // The store settings, read once.
    const shared::TStoreTag store(env_.setup->DataDir, "StoreTag.Dat");
    store_num_ = store.readstore_num();
    recorder_->SetStoreSetting(store.readupdateho_vendor());
    purch_desc_ = platform::trim(store.readpurch_exchange_desc());
    purch_rate_ = store.readpurch_exchange_rate();
    // Without services the notes directory is the NOTES folder under the data directory. The
    // trailing backslash is taken off first so that the joined path does not get two.
    notes_dir_ = env_.services ? env_.services->GetNotesDirectory()
                               : shared::SysRemoveBackSlash(env_.setup->DataDir) + "\\NOTES";
}

std::unique_ptr<shared::TI_Standardlangtype> TFrmVendman::OpenLanguageTexts() {
    return std::make_unique<TI_VENMANlangtype>(*env_.setup, env_.setup->DataDir,
                                               "L_VENMAN." + env_.setup->Lang_Ext);
}

// A file that opens but has no caption for the code counts as unusable, so the form keeps its
// English captions instead of mixing in an empty set.
bool TFrmVendman::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    return texts.Valid() && !vendor_texts(texts).text(kVenCode).empty();
}

std::string TFrmVendman::LanguageTitle(const shared::TI_Standardlangtype& texts) const {
    return vendor_texts(texts).text(kVenTitle);
}

// Covers the captions that are set directly. Those tied to a bound control, such as code, name and
// phone, are handled in SetupOptionalFields.
void TFrmVendman::ApplyMemberTexts(const shared::TI_Standardlangtype& texts) {
    const auto& own = vendor_texts(texts);
    set_text_if(lblDisc_Perc, own.text(kVenDiscPerc));
    set_text_if(lblUrl, own.text(kVenWebsite));
    set_text_if(lblLoginId, own.text(kVenLogin));
    set_text_if(lblPwd, own.text(kVenPassword));
    set_text_if(gbxSalesReps, own.text(kVenSalesReps));
    for (QLabel* label : {lblName, lblContact3, lblContact4})
        set_text_if(label, own.text(kVenName));
    for (QLabel* label : {lblPhone2, lblPhone3, lblPhone4})
        set_text_if(label, own.text(kVenPhone));
    for (QLabel* label : {lblMobile2, lblMobile3, lblMobile4})
        set_text_if(label, own.text(kVenMobile));
    for (QLabel* label : {lblEmail2, lblEmail3, lblEmail4})
        set_text_if(label, own.text(kVenEmail));
    set_text_if(lblDiscountMethod, own.text(kVenDiscMethod));
    set_text_if(gbxMemoOverview, own.text(kVenMemo));
    set_text_if(bbtnMemoSave, texts.save());
    set_text_if(bbtnMemoCancel, own.text(kVenCancel));
    // Kept for the question that bbtnApplyToPluClick asks; an empty text leaves the wording
    // already there.
    if (const std::string text = own.text(kVenConfirm); !text.empty()) confirm_text_ = text;
    // The discount methods: each text only when not empty; none at all keeps the English ones.
    const std::string overall = own.text(kVenOverall);
    const std::string by_item = own.text(kVenByItem);
    if (!overall.empty() || !by_item.empty()) {
        dbcmbxDiscMethod->Clear();
        if (!overall.empty()) dbcmbxDiscMethod->AddItem(overall);
        if (!by_item.empty()) dbcmbxDiscMethod->AddItem(by_item);
    }
}

// With the table closed, nothing is touched and the column flags keep their values. Otherwise the
// flags are taken first, since this method, SetupOptionalFields and apply_control_states all
// decide by them.
void TFrmVendman::AfterTableOpened() {
    if (!Table1->Active()) return;
    // This one column stands for the whole optional group: if it exists the group is shown, though
    // each further column is still looked up by itself before it is bound.
    has_disc_perc_ = Table1->FindField("disc_perc") != nullptr;
    has_terms2_ = Table1->FindField("terms2") != nullptr;
    has_disc_method_ = Table1->FindField("DiscMethod") != nullptr;
    has_min_ord_ = Table1->FindField("MinOrdAmt") != nullptr;
    has_alt_flag_ = Table1->FindField("ALT_FLAG") != nullptr;
    // The optional group.
    if (has_disc_perc_) {
        for (auto [edit, field] :
             std::initializer_list<std::pair<pu::DBEdit*, const char*>>{{dbedContact3, "contact3"},
                                                                        {dbedContact4, "contact4"},
                                                                        {dbedPhone2, "phone2"},
                                                                        {dbedPhone3, "phone3"},
                                                                        {dbedPhone4, "phone4"},
                                                                        {dbedMobile2, "mobile2"},
                                                                        {dbedMobile3, "mobile3"},
                                                                        {dbedMobile4, "mobile4"},
                                                                        {dbedEmail2, "email2"},
                                                                        {dbedEmail3, "email3"},
                                                                        {dbedEmail4, "email4"},
                                                                        {dbedDisc_Perc, "disc_perc"},
                                                                        {dbedUrl, "url"},
                                                                        {dbedLoginId, "loginid"},
                                                                        {dbedPwd, "pwd"}})
            if (Table1->FindField(field)) bind(*edit, field);
        gbxSalesReps->show();
        for (QLabel* label : optional_labels())
            label->show();
        for (pu::DBEdit* edit : {dbedDisc_Perc, dbedUrl, dbedLoginId, dbedPwd})
            edit->show();
        pd::Field& disc = Table1->FieldByName("disc_perc");
        // Null and zero both show as blank, so an empty discount box means no discount; 12.5 shows
        // as "12.5".
        disc.OnGetText = [](pd::Field& f, std::string& text, bool) {
            text = f.IsNull() || f.AsFloat() == 0 ? std::string() : one_decimal(f.AsFloat());
        };
        // Rounds on the way in by formatting and reading back, so what is stored equals what is
        // displayed: "12.34" is stored as 12.3. Text that is not a number becomes 0.
        disc.OnSetText = [](pd::Field& f, std::string_view text) {
            const double value = shared::StrToFloatDef(text, 0);
            f.SetAsFloat(shared::StrToFloatDef(one_decimal(value), 0));
        };
        if (pd::Field* pwd = Table1->FindField("pwd")) {
            // Copied into both handlers because they go on being called long after this method has
            // returned.
            const std::string program = env_.setup->winprog;
            pwd->OnGetText = [program](pd::Field& f, std::string& text, bool) {
                RevealVendorPassword(program, f.AsString(), text);
            };
            pwd->OnSetText = [program](pd::Field& f, std::string_view text) {
                // An empty entry clears the field instead of storing the protected form of an
                // empty text, so "no password" stays recognisable as empty.
                if (text.empty()) return f.Clear();
                f.SetAsString(ProtectVendorPassword(program, text));
            };
        }
    }
    // The discount method: the combo's item at the stored index (item 0 out of range).
    if (pd::Field* method = Table1->FindField("DiscMethod")) {
        // With the English items a stored 1 shows "BY ITEM", while null, -1 or 7 all show item 0.
        // An empty combo leaves the text untouched, since there is no item to take it from.
        method->OnGetText = [this](pd::Field& f, std::string& text, bool) {
            const int count = dbcmbxDiscMethod->ItemCount();
            if (count == 0) return;
            int index = f.IsNull() ? 0 : f.AsInteger();
            if (index < 0 || index >= count) index = 0;
            text = dbcmbxDiscMethod->Items(index);
        };
        // The reverse of the display handler: the text is looked up in the combo and its position
        // stored. A text that is not in the list is stored as 0.
        method->OnSetText = [this](pd::Field& f, std::string_view text) {
            const int index = dbcmbxDiscMethod->IndexOf(std::string(text));
            f.SetAsInteger(index < 0 ? 0 : index);
        };
        bind(*dbcmbxDiscMethod, "DiscMethod");
    }
    dbcmbxDiscMethod->setEnabled(has_disc_method_);
    if (pd::Field* amount = Table1->FindField("MinOrdAmt")) {
        amount->OnGetText = [](pd::Field& f, std::string& text, bool) {
            // A null amount shows blank, but a stored zero shows as "0.00", unlike the discount.
            text = f.IsNull() ? std::string() : two_decimals(f.AsFloat());
        };
        bind(*dbedMinOrdAmt, "MinOrdAmt");
    }
    dbedMinOrdAmt->setEnabled(has_min_ord_);
    // The alternate currency.
    if (has_alt_flag_ && RoundToCents(purch_rate_) != 0 && !purch_desc_.empty()) {
        // Reached only when the store has a usable exchange rate and a description as well as the
        // column. In all other cases the combo stays hidden and unbound, as the constructor left
        // it.
        pd::Field& flag = Table1->FieldByName("ALT_FLAG");
        flag.OnGetText = [this](pd::Field& f, std::string& text, bool) { Table1BoolGetText(f, text); };
        flag.OnSetText = [this](pd::Field& f, std::string_view text) { Table1BoolSetText(f, text); };
        bind(*DBComboBoxALT_FLAG, "ALT_FLAG");
        DBComboBoxALT_FLAG->show();
        lblAltFlag->show();
        lblAltFlag->setText(QString::fromStdString(purch_desc_));
    }
}

// Relies on has_terms2_, so it has to run after AfterTableOpened. While the table is closed, TERMS
// and its label stay visible, because nothing is known yet about the column.
void TFrmVendman::SetupOptionalFields() {
    // TERMS shown only when the table has it; the terms lines bound with terms2.
    const bool has_terms = Table1->Active() && Table1->FindField("TERMS");
    DBEditP1E9->setVisible(has_terms || !Table1->Active());
    // isVisibleTo asks whether the control would show once the form does; isVisible would be false
    // for any control of a form not yet on screen. The line before must run first, as its result
    // is read here.
    lblTerms->setVisible(DBEditP1E9->isVisibleTo(this) || !Table1->Active());
    for (pu::DBEdit* line : {dbedTerms2, dbedTerms3, dbedTerms4}) {
        if (has_terms2_) {
            const std::string name = line == dbedTerms2 ? "terms2" : line == dbedTerms3 ? "terms3" : "terms4";
            if (Table1->FindField(name)) bind(*line, name.c_str());
        } else {
            // Without terms2 the three extra lines stay in the layout but are greyed and locked,
            // and apply_control_states leaves them that way.
            line->setEnabled(false);
            line->SetReadOnly(true);
            line->setStyleSheet("background-color: palette(button);");
        }
    }
    std::unique_ptr<shared::TI_Standardlangtype> texts = OpenLanguageTexts();
    // Texts that cannot be used do not replace those already held. If none are held at all, the
    // method ends below and the English captions remain.
    if (LanguageTextsUsable(*texts)) texts_ = std::move(texts);
    if (!texts_) return;
    const auto& own = vendor_texts(*texts_);
    SetupDBControlField(DBEdit1, lblCode, own.text(kVenCode));
    SetupDBControlField(DBEditP1E1, lblVendorName, own.text(kVenName));
    SetupDBControlField(DBEditP1E2, lblAddress, own.text(kVenAddress));
    SetupDBControlField(DBEditP1E7, lblPhone, own.text(kVenPhone));
    SetupDBControlField(DBEditP1E8, lblFax, own.text(kVenFax));
    if (has_terms) SetupDBControlField(DBEditP1E9, lblTerms, own.text(kVenTerms));
    // The alternate currency's label: the language text when there is one, else the
    // currency description it was given when the table opened.
    if (DBComboBoxALT_FLAG->isVisibleTo(this) && !own.text(kVenAltCurrency).empty())
        SetupDBControlField(DBComboBoxALT_FLAG, lblAltFlag, own.text(kVenAltCurrency));
}

std::vector<MaintenanceIndexEntry> TFrmVendman::IndexEntries() const {
    return {{"CODE", "Vendor CODE", "CODE"}, {"NAME", "Vendor Name", "NAME"}};
}

// Sets up the first display directly, so that it does not depend on a scroll or state event having
// fired.
void TFrmVendman::FormCreated() {
    LoadMemo();
    show_apply_button();
    apply_control_states();
}

// Makes the optional controls editable only while a row is being inserted or edited. It runs after
// every state and data change, so it must stay cheap and may be repeated without effect. Controls
// whose column is missing are left as they were set up.
void TFrmVendman::apply_control_states() {
    const bool editing = Inserting() || Editing();
    // With AutoEdit on, the combo is left alone: disabling it outside an edit would take away the
    // control through which the edit could be started.
    if (DBComboBoxALT_FLAG->isVisibleTo(this) && !AutoEdit()) DBComboBoxALT_FLAG->setEnabled(editing);
    dbedContact->setEnabled(editing);
    if (has_disc_perc_)
        for (pu::DBEdit* edit : optional_group())
            edit->setEnabled(editing);
    if (has_terms2_)
        for (pu::DBEdit* line : {dbedTerms2, dbedTerms3, dbedTerms4})
            line->setEnabled(editing);
    if (has_disc_method_) {
        dbcmbxDiscMethod->setEnabled(editing);
        // Enabled with the method combo, so the discount can be applied only while the vendor is
        // being edited. Whether the button is visible is decided separately, by the method.
        bbtnApplyToPlu->setEnabled(editing);
    }
    if (!has_min_ord_) {
        dbedMinOrdAmt->SetReadOnly(true);
        dbedMinOrdAmt->setStyleSheet("background-color: palette(button);");
    }
}

// Decides from the stored DiscMethod value: only 1, by item, shows the button. Null, 0, an empty
// table or a missing column hide it.
void TFrmVendman::show_apply_button() {
    bool shown = false;
    if (has_disc_method_ && Table1 && Table1->Active() && !Table1->IsEmpty()) {
        const pd::Field& method = Table1->FieldByName("DiscMethod");
        shown = !method.IsNull() && method.AsInteger() == 1;
    }
    bbtnApplyToPlu->setVisible(shown);
}

// Follows the choice in the combo before it reaches the record, whereas show_apply_button goes by
// the stored value. Both test for position 1 and must stay in agreement.
void TFrmVendman::dbcmbxDiscMethodChange() {
    if (!has_disc_method_) return;
    bbtnApplyToPlu->setVisible(dbcmbxDiscMethod->ItemIndex() == 1);
}

void TFrmVendman::Table1AfterScroll() {
    LoadMemo();
    show_apply_button();
}

// Gives a new vendor definite values: method 0, overall, and the apply flag off. Either column may
// be missing from the table and is then skipped.
void TFrmVendman::Table1AfterInsert() {
    if (pd::Field* method = Table1->FindField("DiscMethod")) method->SetAsInteger(0);
    if (pd::Field* apply = Table1->FindField("applytoplu")) SetFlagValue(*apply, false);
    DBEdit1->setFocus();
}

// Null counts as no. The words come from the combo, so they match the language it was filled with.
void TFrmVendman::Table1BoolGetText(pd::Field& field, std::string& text) {
    text = DBComboBoxALT_FLAG->Items(!field.IsNull() && FlagValue(field) ? 1 : 0);
}

// Only the exact text of item 1 sets the flag; any other text, an empty one included, turns it
// off.
void TFrmVendman::Table1BoolSetText(pd::Field& field, std::string_view text) {
    SetFlagValue(field, text == DBComboBoxALT_FLAG->Items(1));
}

// --- The memo ---

std::string TFrmVendman::MemoFileName() const {
    // An empty result covers both the case of no current vendor and a code that cannot be a file
    // name. LoadMemo treats the two alike, while bbtnMemoSaveClick rules out the first before it
    // asks.
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return {};
    return VendorMemoPath(notes_dir_, Table1->FieldByName("CODE").AsString());
}

// Also serves as the memo's undo, since it discards whatever is in the box and reads the file
// again.
void TFrmVendman::LoadMemo() {
    // Cleared before anything can return or fail, so the memo of the previous vendor does not stay
    // on screen beside a vendor that has none.
    mmoOverview->clear();
    const std::string name = MemoFileName();
    if (name.empty() || !fs::file_exists(name)) return;
    try {
        // The file is kept in code page 1252 and the form works in Unicode, so the text is
        // converted before it is split into lines.
        const std::vector<std::string> lines =
            platform::split_text_lines(platform::cp1252_to_utf8(fs::read_file(name)));
        QStringList text;
        for (const std::string& line : lines)
            text << QString::fromStdString(line);
        mmoOverview->setPlainText(text.join('\n'));
    } catch (const std::exception& error) {
        pu::report_error(error);
    }
}

// Works on the memo file alone and does not post the vendor record. Text is written to the file,
// while an empty box deletes it, so a vendor without a memo has no file left behind.
void TFrmVendman::bbtnMemoSaveClick() {
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    const std::string code = Table1->FieldByName("CODE").AsString();
    WriteDiagnosticLog("save Vendor memo for: " + code);
    const std::string name = MemoFileName();
    // A row is known to exist at this point, so an empty name means that VendorMemoPath turned the
    // code down. The user is told, because the text would otherwise seem to be saved.
    if (name.empty()) {
        ui().show_message("The memo cannot be saved: the vendor code \"" + code +
                          "\" cannot be part of a file name.");
        return;
    }
    const QString text = mmoOverview->toPlainText();
    try {
        if (!text.isEmpty()) {
            std::vector<std::string> lines;
            for (const QString& line : text.split('\n'))
                lines.push_back(line.toStdString());
            const std::string folder = fs::ExtractFilePath(name);
            if (!folder.empty() && !fs::directory_exists(folder)) fs::make_directory(folder);
            // Converted back to the code page LoadMemo expects. The atomic write is meant to leave
            // either the old memo or the new one, not a half-written file.
            fs::write_file_atomic(name, platform::utf8_to_cp1252(platform::join_text_lines(lines)));
            return;
        }
        // Up to ten tries, numbered 0 to 9, in case the file cannot be removed at once. Failures
        // on the first nine are swallowed; the tenth is thrown on to the outer handler, which
        // reports it.
        for (int attempt = 0; attempt < 10 && fs::file_exists(name); ++attempt) {
            try {
                if (fs::remove_file(name, fs::OnFailure::Throw)) break;
            } catch (const std::exception&) {
                if (attempt == 9) throw;
            }
        }
    } catch (const std::exception& error) {
        pu::report_error(error);
    }
}

void TFrmVendman::bbtnMemoCancelClick() {
    LoadMemo();
}

// --- Applying the discount to the vendor's items ---

void TFrmVendman::bbtnApplyToPluClick() {
    // Works in this order: ask, take the discount, count the vendor's items, change them one by
    // one, then report. Item changes are written as the loop goes, so cancelling the vendor edit
    // afterwards does not bring the old item values back.
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    pu::MessageBoxRequest question;
    question.type = pu::DialogType::Confirmation;
    question.caption = windowTitle().toStdString();
    question.text = confirm_text_;
    question.buttons = pu::buttons::YesNo;
    // No is both the default and the Escape answer, so a stray key press does not change any
    // items.
    question.default_button = pu::ModalResult::No;
    question.escape_button = pu::ModalResult::No;
    if (ui().show_box(question) != pu::ModalResult::Yes) return;

    const std::string code = Table1->FieldByName("CODE").AsString();
    // Stays 0 when the column is missing or null, and the items are then given a zero discount and
    // their plain rounded cost.
    double discount = 0;
    if (pd::Field* disc = Table1->FindField("disc_perc")) {
        // The discount in the form, saved or not: a typed value not yet handed over counts too.
        if (dbedDisc_Perc->Modified()) dbedDisc_Perc->UpdateRecord();
        discount = disc->IsNull() ? 0 : disc->AsFloat();
    }
    last_run_ = {};
    setEnabled(false);
    // Its destructor enables the form again on every way out, including an exception from the item
    // table. It is declared before the table object, so it runs after that object has been
    // destroyed.
    struct Reenable {
        QWidget* form;
        ~Reenable() { form->setEnabled(true); }
    } reenable{this};
    TTablePlu items(*env_.setup, *env_.clock);
    items.SetTableName("PLU.DBF");
    items.SetIndexName("VENDOR");
    items.Open();
    // The first key part is held to this vendor's code, and the second runs from empty up to
    // sixteen z's, which takes in the items filed under that code.
    items.SetRange({code, std::string()}, {code, std::string(16, 'z')});
    // A first pass only counts, because the progress bar needs its end value before the changes
    // start.
    int count = 0;
    for (items.First(); !items.Eof(); items.Next())
        ++count;
    last_run_.items = count;
    if (count > 0) {
        pbarApplyToPlu->setRange(0, count);
        pbarApplyToPlu->setValue(0);
        pbarApplyToPlu->show();
        for (items.First(); !items.Eof(); items.Next()) {
            try {
                items.Edit();
                items.FieldByName("DISC_PERC").SetAsFloat(discount);
                const double cost = items.FieldByName("COST").AsFloat();
                // With a cost of 20.00 and a discount of 12.5, the reduction is 2.50 and the
                // actual cost 17.50. COST itself is left unchanged, so applying again does not
                // stack one discount on another.
                items.FieldByName("ACTUALCOST").SetAsFloat(RoundToCents(cost - cost * discount / 100));
                // Finishes the edit inside the try block, so a write that fails is counted against
                // this item and not met later by Next. The changed count goes up only after it has
                // succeeded.
                items.CheckBrowseMode();
                ++last_run_.changed;
            } catch (const std::exception& error) {
                ++last_run_.failed;
                // Only the first message is kept, as the summary shows a single reason however
                // many items fail.
                if (last_run_.first_error.empty()) last_run_.first_error = error.what();
                try {
                    // Drops the half-made edit so that the loop can move on. An error from the
                    // cancel itself is ignored, since the item is already counted as failed.
                    items.Cancel();
                } catch (const std::exception&) {
                }
            }
            pbarApplyToPlu->setValue(pbarApplyToPlu->value() + 1);
        }
        pbarApplyToPlu->hide();
    }
    items.Close();
    // With three items of which one fails, the text reads "2 of 3 items changed." followed by a
    // line with "1 of 3" and the first error. A vendor without items gives "0 of 0".
    std::string summary =
        std::to_string(last_run_.changed) + " of " + std::to_string(count) + " items changed.";
    if (last_run_.failed > 0)
        summary += "\n" + std::to_string(last_run_.failed) + " of " + std::to_string(count) +
                   " items could not be changed: " + last_run_.first_error;
    ui().show_message(summary);
}

// --- Change records ---

void TFrmVendman::protect_password() {
    // A value already in protected form is left alone, since protecting it twice would make it
    // unreadable to the display handler. An empty value stays empty, and only plain text still in
    // the row is replaced.
    pd::Field* pwd = Table1->FindField("pwd");
    if (!pwd) return;
    const std::string stored = pwd->AsString();
    if (stored.empty() || IsProtectedVendorPassword(stored)) return;
    pwd->SetAsString(ProtectVendorPassword(env_.setup->winprog, stored));
}

// A delete needs only the code, while a post also passes on the current values. The password is
// protected first, so that the row being posted does not carry it as plain text.
void TFrmVendman::NoteChangeRecord(bool deleting) {
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (deleting) return recorder_->NoteDelete(code);
    protect_password();
    const pd::DataSet& t = *Table1;
    const int store = store_num_;
    // The table is captured by reference and the store number by value. Login, password, discount
    // and the extra representative fields are not among the values passed on; a column added to
    // the form is noted only if it gets its own line here.
    recorder_->NotePost(code, [&t, store](shared::FeedRecord& record) {
        TUpdatesTablefields::AddChangedValue(record, "store_num", "1", 'd', std::to_string(store));
        TUpdatesTablefields::AddChangedValue(record, "ADDRESS1", "4", 's', ColumnText(t, "ADDRESS1"));
        TUpdatesTablefields::AddChangedValue(record, "ADDRESS2", "5", 's', ColumnText(t, "ADDRESS2"));
        TUpdatesTablefields::AddChangedValue(record, "ADDRESS3", "6", 's', ColumnText(t, "ADDRESS3"));
        TUpdatesTablefields::AddChangedValue(record, "ADDRESS4", "7", 's', ColumnText(t, "ADDRESS4"));
        TUpdatesTablefields::AddChangedValue(record, "CONTACT", "8", 's', ColumnText(t, "CONTACT"));
        TUpdatesTablefields::AddChangedValue(record, "PHONE", "A", 's', ColumnText(t, "PHONE"));
        TUpdatesTablefields::AddChangedValue(record, "FAX", "B", 's', ColumnText(t, "FAX"));
        TUpdatesTablefields::AddChangedValue(record, "TERMS", "C", 's', ColumnText(t, "TERMS"));
        TUpdatesTablefields::AddChangedValue(record, "NAME", "2", 's', ColumnText(t, "NAME"));
    });
}

// Must go to the same recorder that NoteChangeRecord used, as that object is the one holding the
// noted change.
void TFrmVendman::WriteChangeRecord() {
    recorder_->Write();
}

void TFrmVendman::DropChangeRecord() {
    recorder_->Drop();
}

} // namespace bo
