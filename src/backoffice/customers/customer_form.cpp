// The customer maintenance form: controls, opening steps and keys (see customer_form.h).
#include "backoffice/customers/customer_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/customers/customer_codes.h"
#include "backoffice/groups/matrix_list_form.h"
#include "backoffice/customers/cust_query_form.h"
#include "backoffice/customers/new_cust_code_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/customer_fields.h"
#include "shared/tables/next_customer_number.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_classes_customer.h"
#include "shared/tables/text_dataset.h"
#include "shared/tables/updates_tablefields.h"
#include "backoffice/language/lang_records.h"
#include "platform/data/data_source.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Builds the customer maintenance form, opens its tables and settings, and routes its keys. The
// constructor creates the tables, then the controls, then the event handlers, and last runs
// FormCreate, which depends on all three. FormCreate works through numbered steps, most of them
// wrapped so that a failure is shown and recorded while the form goes on opening; later steps
// therefore test what they need. TempTable is a shared cursor that reads the users, then the
// stores, and ends as a second cursor on the customer table. Closing the form stores pending
// edits, and the destructor detaches the callbacks before the tables go.
bool g_called_from_menu = false;

// An empty path stays empty, so a relative name built on it does not turn into one at the root.
std::string with_backslash(const std::string& path) {
    if (path.empty() || path.back() == '\\' || path.back() == '/') return path;
    return path + "\\";
}

// Takes off one trailing separator at most; FormCreate needs this before it looks for the parent
// directory.
std::string without_backslash(std::string path) {
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

} // namespace

// The flag is shared by all forms of this class and is read while one is constructed, so it must
// be set before that. It keeps its value until the next call.
void TFrmCustman::SetCalledFromMenu(bool on) {
    g_called_from_menu = on;
}

bool TFrmCustman::CalledFromMenu() {
    return g_called_from_menu;
}

TFrmCustman::TFrmCustman(const MaintenanceEnv& env, const Session* user, QWidget* parent)
    : MaintenanceForm(env, "FrmCustman", kCustomerFormCaption, parent), user_(user) {
    auto table = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    table->SetTableName("CUSTOMER.DBF");
    auto temp = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    temp->SetTableName("USER.DBF");
    auto termhist = std::make_unique<TOrvantaTable>(*env_.setup, *env_.clock);
    termhist->SetTableName("TERMHIST.DBF");
    // The plain pointer is taken before ownership moves to AdoptTables; afterwards the local
    // unique_ptr is empty.
    TableTERMHIST = termhist.get();
    AdoptTables(std::move(table), std::move(temp), std::move(termhist));
    build_controls();
    build_more_tabs();
    // DBEdit3 exists only after build_controls, so the order of these calls matters.
    SetCodeControl(DBEdit3, "CODE");

    // The form's own handling of the data source, the table and the keys.
    DataSource1.OnStateChange = [this](pd::DataSource&) { DataSource1StateChange(); };
    DataSource1.OnDataChange = [this](pd::DataSource&, pd::Field*) { DataSource1DataChange(); };
    DataSource1.OnUpdateData = [this](pd::DataSource&) { DataSource1UpdateData(); };
    Table1->BeforePost = [this](pd::DataSet&) { Table1BeforePost(); };
    Table1->AfterPost = [this](pd::DataSet&) { Table1AfterPost(); };
    Table1->AfterCancel = [this](pd::DataSet&) { Table1AfterCancel(); };
    Table1->BeforeDelete = [this](pd::DataSet&) { Table1BeforeDelete(); };
    Table1->AfterDelete = [this](pd::DataSet&) { Table1AfterDelete(); };
    Table1->AfterScroll = [this](pd::DataSet&) { Table1AfterScroll(); };
    // The key handlers get the key by reference; setting it to 0 marks the key as used up.
    OnKeyDown = [this](int& key, pu::ShiftState shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    // Removes the connections these two signals already have to this form, so that a change is
    // handled by this form's methods alone. It must come before the connects below, which would
    // otherwise be removed as well.
    QObject::disconnect(ComboBox2, &QComboBox::activated, this, nullptr);
    QObject::disconnect(Edit2, &QLineEdit::textEdited, this, nullptr);
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Edit2Change(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    // Last, because the opening steps move through tables and controls and need the handlers above
    // in place.
    FormCreate(g_called_from_menu);
}

TFrmCustman::~TFrmCustman() {
    // The matching program hears that the form goes, once.
    if (!match_close_posted_) {
        // Set before the call, so a failing notification is not tried again.
        match_close_posted_ = true;
        try {
            // An exception leaving a destructor would end the program, so a failed notification is
            // swallowed.
            NotifyMatchProgram("WinMsgRequestAppClose");
        } catch (const std::exception&) {
        }
    }
    // The pattern's destructor lets the tables go after this form's members are gone.
    handlers_on_ = false;
    // These callbacks hold a pointer to this form and must not fire while its members are being
    // destroyed.
    DataSource1.OnStateChange = nullptr;
    DataSource1.OnDataChange = nullptr;
    DataSource1.OnUpdateData = nullptr;
    FreeCustomerFieldCodes();
    if (Table1) {
        Table1->AfterScroll = nullptr;
        Table1->AfterCancel = nullptr;
    }
    // fields_ was built on Table1 and TempTable, so it is released while both still exist.
    fields_.reset();
    updates_.reset();
    if (TableTERMHIST) {
        // The handler is removed first, so nothing can call into the form while the table closes.
        TableTERMHIST->AfterInsert = nullptr;
        TableTERMHIST->Close();
    }
}

// Finds the label that add_row stored for a control. Controls placed straight into a grid have
// none and give null, so the callers here ask only for controls that went through add_row.
QLabel* TFrmCustman::LabelOf(const QWidget* control) const {
    for (const auto& [c, label] : labels_)
        if (c == control) return label;
    return nullptr;
}

// The column counts pairs of label and control, not grid columns: column 2 puts the label in grid
// column 4 and the control in 5.
void TFrmCustman::add_row(QGridLayout& grid, int row, int column, QWidget* control, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), control->parentWidget());
    label->setObjectName(QString::fromStdString("lbl" + control->objectName().toStdString()));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    grid.addWidget(label, row, column * 2);
    grid.addWidget(control, row, column * 2 + 1);
    // This entry is what LabelOf searches; without it a hidden field would leave its label
    // standing.
    labels_.emplace_back(control, label);
}

// Creates all fixed controls and binds them to DataSource1, before any table is open. Fields that
// belong to one edition are created as well and hidden, and FormCreate shows them again when the
// edition calls for them.
void TFrmCustman::build_controls() {
    auto* layout = new QVBoxLayout(FieldsPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelHeader = new QWidget(FieldsPanel);
    PanelHeader->setObjectName("PanelHeader");
    auto* header = new QGridLayout(PanelHeader);
    header->setContentsMargins(4, 2, 4, 2);
    header->setVerticalSpacing(2);
    layout->addWidget(PanelHeader);
    PageControl1 = new QTabWidget(FieldsPanel);
    PageControl1->setObjectName("PageControl1");
    layout->addWidget(PageControl1, 1);
    tsGeneral = new QWidget;
    tsGeneral->setObjectName("tsGeneral");
    tsAR = new QWidget;
    tsAR->setObjectName("tsAR");
    PageControl1->addTab(tsGeneral, "General");
    PageControl1->addTab(tsAR, "A/R");
    auto* general = new QGridLayout(tsGeneral);
    general->setVerticalSpacing(2);
    auto* ar = new QGridLayout(tsAR);

    auto edit = [&](QWidget* parent, const char* name, const char* field) {
        auto* e = new pu::DBEdit(parent, name);
        e->SetDataSource(&DataSource1);
        e->SetDataField(field);
        return e;
    };
    // Like the edit helper, but the combo is also given the form's own drawing. The item lists are
    // filled later, in FormCreate.
    auto combo = [&](QWidget* parent, const char* name, const char* field) {
        auto* c = new pu::DBComboBox(parent, name);
        c->SetDataSource(&DataSource1);
        c->SetDataField(field);
        UseOwnerDraw(*c);
        return c;
    };
    // Header.
    DBEdit3 = edit(PanelHeader, "DBEdit3", "CODE");
    DBEdit1 = edit(PanelHeader, "DBEdit1", "STORE_");
    DBEdit4 = edit(PanelHeader, "DBEdit4", "LASTNAME");
    DBEdit21 = edit(PanelHeader, "DBEdit21", "FIRSTNAME");
    dbedBus_Name = edit(PanelHeader, "dbedBus_Name", "bus_name");
    DBComboBox3 = combo(PanelHeader, "DBComboBox3", "MEMBER");
    DBEdit2 = edit(PanelHeader, "DBEdit2", "AIRMILES_");
    // Matches the eleven characters IsValidAirMilesCard asks for.
    DBEdit2->setMaxLength(11);
    DBComboBox4 = combo(PanelHeader, "DBComboBox4", "MAINTAIN");
    DBText11 = new pu::DBText(PanelHeader, "DBText11");
    DBText11->SetDataSource(&DataSource1);
    DBText11->SetDataField("BALANCE");
    dbcbxProvince = combo(PanelHeader, "dbcbxProvince", "province");
    dbedAccount_ = edit(PanelHeader, "dbedAccount_", "account_");
    dbedAffil_ = edit(PanelHeader, "dbedAffil_", "Affil_");
    dbcmbxInt_Ext = combo(PanelHeader, "dbcmbxInt_Ext", "int_ext");
    dbcmbxBillCycle = combo(PanelHeader, "dbcmbxBillCycle", "BillCycle");
    add_row(*header, 0, 0, DBEdit3, "Customer Code:");
    add_row(*header, 0, 1, DBEdit1, "Store #:");
    add_row(*header, 0, 2, DBComboBox3, "Club Member :");
    add_row(*header, 1, 0, DBEdit4, "Last Name:");
    add_row(*header, 1, 1, DBEdit21, "First Name:");
    add_row(*header, 1, 2, DBComboBox4, "Maintain:");
    add_row(*header, 2, 0, dbedBus_Name, "Business Name:");
    add_row(*header, 2, 1, DBEdit2, "Air Miles Card#:");
    add_row(*header, 2, 2, DBText11, "Account Balance:");
    add_row(*header, 3, 0, dbcbxProvince, "Province:");
    add_row(*header, 3, 1, dbedAccount_, "Account #:");
    add_row(*header, 3, 2, dbedAffil_, "Affiliation code:");
    add_row(*header, 4, 0, dbcmbxInt_Ext, "Internal/External:");
    add_row(*header, 4, 1, dbcmbxBillCycle, "Billing Cycle:");
    // The Dunmere fields show in that edition only.
    for (QWidget* w : std::initializer_list<QWidget*>{dbedAccount_, dbedAffil_, dbcmbxInt_Ext, dbcmbxBillCycle}) {
        // Hiding comes after the add_row calls, because LabelOf finds a label only once its row
        // exists.
        w->setVisible(false);
        LabelOf(w)->setVisible(false);
    }

    // General.
    DBEdit7 = edit(tsGeneral, "DBEdit7", "ADDRESS00");
    DBEdit9 = edit(tsGeneral, "DBEdit9", "ADDRESS01");
    DBEdit10 = edit(tsGeneral, "DBEdit10", "ADDRESS02");
    DBEdit11 = edit(tsGeneral, "DBEdit11", "ADDRESS03");
    DBEdit16 = edit(tsGeneral, "DBEdit16", "CONTACT00");
    DBEdit17 = edit(tsGeneral, "DBEdit17", "CONTACT01");
    DBEdit12 = edit(tsGeneral, "DBEdit12", "PHONE");
    DBEdit13 = edit(tsGeneral, "DBEdit13", "FAX");
    DBEdit6 = edit(tsGeneral, "DBEdit6", "BIRTHDATE");
    DBEdit14 = edit(tsGeneral, "DBEdit14", "GSTEXEMPT");
    DBEdit15 = edit(tsGeneral, "DBEdit15", "PSTEXEMPT");
    dbedTx3Exempt = edit(tsGeneral, "dbedTx3Exempt", "TX3EXEMPT");
    dbedTx4Exempt = edit(tsGeneral, "dbedTx4Exempt", "TX4EXEMPT");
    DBEdit19 = edit(tsGeneral, "DBEdit19", "STATUS");
    DBEdit20 = edit(tsGeneral, "DBEdit20", "LIMIT");
    DBComboBox1 = combo(tsGeneral, "DBComboBox1", "TYPE");
    DBComboBox2 = combo(tsGeneral, "DBComboBox2", "CHEQALLOW");
    DBEdit8 = edit(tsGeneral, "DBEdit8", "CATEGORY");
    DBEdit22 = edit(tsGeneral, "DBEdit22", "EMAIL");
    DBEdit23 = edit(tsGeneral, "DBEdit23", "CABCARD_");
    DBEdit24 = edit(tsGeneral, "DBEdit24", "CABXDATE");
    DBEdit35 = edit(tsGeneral, "DBEdit35", "EXPIRY");
    DBCmbxCustShiftScan = combo(tsGeneral, "DBCmbxCustShiftScan", "SHIFTSCAN");
    dbedPostalCode = edit(tsGeneral, "dbedPostalCode", "POSTALCODE");
    dbedPostalCode->TypedCase = pu::CharCase::Upper;
    dbedBusinessCode = edit(tsGeneral, "dbedBusinessCode", "bus_code");
    dbedSourceCode = edit(tsGeneral, "dbedSourceCode", "src_code");
    dbedPayType = edit(tsGeneral, "dbedPayType", "paytype");
    dbedBusPhone = edit(tsGeneral, "dbedBusPhone", "BUSPHONE");
    dbedCellPhone = edit(tsGeneral, "dbedCellPhone", "CELLPHONE");
    dbcmbxMemberShip = combo(tsGeneral, "dbcmbxMemberShip", "membership");
    dbcmbxMemberType = combo(tsGeneral, "dbcmbxMemberType", "membertype");
    dbchkbxInactive = new pu::DBCheckBox(tsGeneral, "dbchkbxInactive");
    dbchkbxInactive->SetDataSource(&DataSource1);
    dbchkbxInactive->SetDataField("inactive");
    add_row(*general, 0, 0, DBEdit7, "Address:");
    // The further address lines continue under the first one without a label of their own, so
    // LabelOf gives null for them.
    general->addWidget(DBEdit9, 1, 1);
    general->addWidget(DBEdit10, 2, 1);
    general->addWidget(DBEdit11, 3, 1);
    add_row(*general, 4, 0, DBEdit16, "Contact Name:");
    general->addWidget(DBEdit17, 5, 1);
    add_row(*general, 6, 0, DBEdit12, "Phone #:");
    add_row(*general, 7, 0, DBEdit13, "Fax #:");
    add_row(*general, 8, 0, dbedBusPhone, "Business Phone:");
    add_row(*general, 9, 0, dbedCellPhone, "Cell #:");
    add_row(*general, 10, 0, dbedPostalCode, "Postal Code:");
    add_row(*general, 11, 0, DBEdit22, "E-Mail:");
    add_row(*general, 0, 1, DBEdit6, "BirthDate (MMDDYYYY) :");
    add_row(*general, 1, 1, DBEdit14, "Tax1 Exemption #:");
    add_row(*general, 2, 1, DBEdit15, "Tax2 Exemption #:");
    add_row(*general, 3, 1, dbedTx3Exempt, "Tax 3 Exemption #:");
    add_row(*general, 4, 1, dbedTx4Exempt, "Tax 4 Exemption #:");
    add_row(*general, 5, 1, DBEdit19, "Terms:");
    add_row(*general, 6, 1, DBEdit20, "Credit Limit:");
    add_row(*general, 7, 1, DBComboBox1, "Pricing Type:");
    add_row(*general, 8, 1, DBComboBox2, "Authorized for Cheques?:");
    add_row(*general, 9, 1, DBEdit8, "Category:");
    add_row(*general, 10, 1, DBCmbxCustShiftScan, "Shift Scan Key:");
    add_row(*general, 11, 1, dbchkbxInactive, "De-Activate:");
    add_row(*general, 0, 2, DBEdit23, "Cab Plate #:");
    add_row(*general, 1, 2, DBEdit24, "Cab Expiry Date:");
    add_row(*general, 2, 2, DBEdit35, "Expiry Date:");
    add_row(*general, 3, 2, dbedBusinessCode, "Business Code:");
    add_row(*general, 4, 2, dbedSourceCode, "Source Code:");
    add_row(*general, 5, 2, dbedPayType, "Pay Type:");
    add_row(*general, 6, 2, dbcmbxMemberShip, "Membership:");
    add_row(*general, 7, 2, dbcmbxMemberType, "Membership Type:");
    // Rows 0 to 11 hold controls; the empty row 12 takes the spare height and keeps them together
    // at the top.
    general->setRowStretch(12, 1);
    // The Zididede and Quillan fields show in their editions only.
    for (QWidget* w : std::initializer_list<QWidget*>{dbedBusinessCode, dbedSourceCode, dbedPayType,
                                                      dbcmbxMemberShip, dbcmbxMemberType}) {
        w->setVisible(false);
        LabelOf(w)->setVisible(false);
    }

    // A/R.
    DBEdit5 = edit(tsAR, "DBEdit5", "BALANCE");
    dbedTobaccoPurchases = edit(tsAR, "dbedTobaccoPurchases", "TOBACCO");
    add_row(*ar, 0, 0, DBEdit5, "Account Balance:");
    add_row(*ar, 1, 0, dbedTobaccoPurchases, "Tobacco Purchases (grams):");
    // The reports take row 2, which is why the stretch is given to row 3.
    build_ar_reports(*ar, 2);
    ar->setRowStretch(3, 1);
    ar->setColumnStretch(2, 1);

    // A new control should be added to one of these two lists and not to both. The code edit
    // DBEdit3 is in neither, as it is handed to SetCodeControl instead, and the two balance
    // controls are left out too.
    state_controls_ = {DBEdit1,  DBEdit4,  DBEdit21, dbedBus_Name,  DBComboBox3,    DBEdit2,
                       DBComboBox4, dbcbxProvince, dbedAccount_, dbedAffil_, dbcmbxInt_Ext, dbcmbxBillCycle,
                       DBEdit7,  DBEdit9,  DBEdit10, DBEdit11, DBEdit16, DBEdit17, DBEdit12, DBEdit13,
                       DBEdit6,  DBEdit14, DBEdit15, DBEdit19, DBEdit20, DBComboBox1, DBComboBox2, DBEdit8,
                       DBEdit22, DBEdit23, DBEdit24, DBEdit35, DBCmbxCustShiftScan, dbedPostalCode,
                       dbedBusinessCode, dbedSourceCode, dbedPayType, dbedTobaccoPurchases};
    always_controls_ = {dbedTx3Exempt, dbedTx4Exempt, dbedBusPhone, dbedCellPhone,
                        dbcmbxMemberShip, dbcmbxMemberType, dbchkbxInactive};
}

// Runs one opening step. An exception derived from std::exception is kept in opening_errors_ and
// shown with the step's prefix, then opening goes on. The rest of a failed body is skipped, so
// whatever must happen regardless belongs in a step of its own.
template <class Step> void TFrmCustman::step(const char* prefix, Step&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        const std::string message = std::string(prefix) + e.what();
        opening_errors_.push_back(message);
        ui().error("Error", message);
    }
}

// True for one edition when the program does not run as head office. Missing services give false,
// and a missing set-up counts as not being head office. The same test hides the Delete button,
// drops F4 and answers MayAskDelete, so the three stay in agreement.
bool TFrmCustman::quillan_outside_head_office() const {
    return env_.services && env_.services->isClientQuillan() && !(env_.setup && env_.setup->SysHeadOffice);
}

bool TFrmCustman::brantel() const {
    return env_.services && env_.services->isClientBrantel();
}

// The order of the steps matters: directories are worked out before tables are pointed at them,
// the customer table opens before its field handlers are attached, and the controls stay disabled
// while that happens.
void TFrmCustman::FormCreate(bool called_from_menu) {
    shared::SetupContext& setup = *env_.setup;
    // 1. The navigator, the tables and dialogs of the tabs.
    step("a ", [&] {
        MainServices::SetNavigatorCaptions(*DBNavigator1);
        if (QPushButton* remove = DBNavigator1->Button(pu::NavigateButton::Delete))
            remove->setVisible(!quillan_outside_head_office());
        SetupShipToTab();
        SetupLicenseTabs();
    });
    // 2. The first page and the header.
    step("b ", [&] {
        PageControl1->setCurrentWidget(tsGeneral);
        Panel1->SetCaption(Caption());
    });
    // 3. The set-up and the directories.
    step("c ", [&] {
        // Skipped when the form was opened from the menu. It runs before the directories below are
        // read from the set-up.
        if (!called_from_menu) shared::TestSetup(setup, ui());
        // A separate customer directory wins over the data directory; the customer table and its
        // look-up cursor follow it, while TERMHIST stays in the data directory.
        CustomerDataDir = setup.AltCustDir.empty() ? setup.DataDir : setup.AltCustDir;
        std::string parent = without_backslash(CustomerDataDir);
        const std::size_t cut = parent.find_last_of("\\/");
        // "C:\STORE\DATA\" loses its last separator and then its last part, which leaves
        // "C:\STORE\" and makes the image directory "C:\STORE\IMAGES\". A path without a separator
        // leaves an empty parent, so the result is the relative "IMAGES\".
        parent = cut == std::string::npos ? std::string() : parent.substr(0, cut + 1);
        ImagesDir = with_backslash(parent) + "IMAGES\\";
    });
    // 4. The user's right to edit promotions.
    UserNumber = user_ ? user_->UserNumber : 0;
    // User number 0, which also stands for no user at all, has the right. Any other user starts
    // without it and gains it below, so a failed lookup or a missing field leaves it refused.
    PromoEditRight = UserNumber == 0;
    if (UserNumber != 0) {
        step("3 ", [&] {
            // The cursor is closed and its index name cleared before it is pointed at another
            // table, as an index of the previous table would not fit.
            TempTable->Close();
            TempTable->SetIndexName("");
            TempTable->SetDatabaseName(setup.DataDir);
            TempTable->SetTableName("USER.DBF");
            TempTable->Open();
            TempTable->SetIndexName("USER");
            TempTable->SetKey();
            TempTable->FieldByName("USER").SetAsInteger(UserNumber);
            // The right is granted only when the user's row is found and its SECURITY02 is above
            // 0.
            if (TempTable->GotoKey())
                if (pd::Field* right = TempTable->FindField("SECURITY02"))
                    PromoEditRight = right->AsFloat() > 0;
        });
        // A separate step, so the cursor is closed even when the lookup before it failed.
        step("e ", [&] { TempTable->Close(); });
    }
    // 5. The store list.
    step("f ", [&] {
        StoreList.clear();
        TempTable->Close();
        TempTable->SetIndexName("");
        TempTable->SetDatabaseName(setup.DataDir);
        TempTable->SetTableName("STORES.DBF");
        TempTable->Open();
        TempTable->SetIndexName("STORE_"); // the index STORE#
        for (TempTable->First(); !TempTable->Eof(); TempTable->Next()) {
            const std::string number = std::to_string(TempTable->FieldByName("STORE_").AsInteger());
            pd::Field& name = TempTable->FieldByName("NAME");
            // A store without a name is listed by its number, so the list has no blank entries.
            StoreList.emplace_back(number, name.IsNull() ? number : name.AsString());
        }
        TempTable->Close();
    });
    // 6. The look-up cursor and the store settings.
    shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    step("g ", [&] {
        // From here the cursor belongs to the customer table. It is only named now and opened in
        // step "k ", after step "h " has set its directory and the main table has opened.
        TempTable->Close();
        TempTable->SetTableName(Table1->TableName());
        TempTable->SetIndexName("CODE");
        TransferToHeadOffice = store.readsupport_network_offline();
        CustomerLeadZeros = store.readcustomer_lead_zeros();
        MonthlyTobaccoLimit = store.readMonthlyTobaccoLimit();
        StoreNumber = store.readstore_num();
        TerminalDirs.clear();
        // This range runs from 1 to 15 and the one in the next step from 0 to 16. Both append to
        // the same list, and blank entries are left out, so a position in the list is not a
        // terminal number.
        for (int i = 1; i <= 15; ++i)
            if (std::string d = store.readTerminalDirs(i); !d.empty()) TerminalDirs.push_back(d);
    });
    // 7. The rest of the terminal list, the application record, the change records' set-up and
    //    the tables' directories.
    step("h ", [&] {
        for (int i = 0; i <= 16; ++i)
            if (std::string d = store.readTerminalDirsMore(i); !d.empty()) TerminalDirs.push_back(d);
        // Both settings objects read from the data directory, not from the separate customer
        // directory.
        shared::TInventTag application(setup.DataDir, "ApplTag.Dat");
        CreateReceivables = application.readreceivables_entries();
        InitCustomerFieldCodes();
        create_update_writer();
        Table1->SetDatabaseName(CustomerDataDir);
        TempTable->SetDatabaseName(CustomerDataDir);
        TableTERMHIST->SetDatabaseName(setup.DataDir);
    });
    // 8. Texts and the pricing types.
    step("i ", [&] {
        LoadLanguageTexts();
        // PricingTypeItems and ShiftScanItems supply the same texts the stored numbers are
        // converted from and to, so the lists and the conversions cannot drift apart.
        DBComboBox1->Clear();
        for (const std::string& item : PricingTypeItems())
            DBComboBox1->AddItem(item);
        DBCmbxCustShiftScan->Clear();
        for (const std::string& item : ShiftScanItems())
            DBCmbxCustShiftScan->AddItem(item);
        for (pu::DBComboBox* yes_no : {DBComboBox2, DBComboBox3, DBComboBox4}) {
            yes_no->Clear();
            // Word 0 goes in first and word 1 second for all three combos, so an item's position
            // equals its index in Bool_Lang.
            yes_no->AddItem(setup.Bool_Lang[0]);
            yes_no->AddItem(setup.Bool_Lang[1]);
        }
        // Keeps the bound controls still while the table is opened and its handlers are attached;
        // step "L " enables them again.
        Table1->DisableControls();
    });
    // 9. CUSTOMER.DBF, rebuilt once from its layout when it does not open.
    open_customer_table();
    // 10. The optional tabs.
    SetupNotesTab();
    SetupBusinessName();
    SetupProvince();
    // 11. The look-up cursor, the field handlers and the editions.
    step("k ", [&] {
        // If the customer table could not be opened there are no fields to attach anything to, so
        // the whole step is left out.
        if (!Table1->Active()) return;
        TempTable->Open();
        // The main table and a second cursor on the same file are passed together, so a look-up
        // can move the second one without moving the customer on screen.
        fields_ = std::make_unique<TCustomer_Tablefields>(Table1, TempTable);
        attach_field_handlers();
        if (env_.services && env_.services->isClientDunmere()) AttachDunmereConversions();
        if (env_.services && env_.services->isClientDunmere())
            for (QWidget* w : std::initializer_list<QWidget*>{dbedAccount_, dbedAffil_, dbcmbxInt_Ext, dbcmbxBillCycle}) {
                w->setVisible(true);
                LabelOf(w)->setVisible(true);
            }
        if (env_.services && env_.services->isClientZididede())
            for (QWidget* w : std::initializer_list<QWidget*>{dbedBusinessCode, dbedSourceCode, dbedPayType}) {
                w->setVisible(true);
                LabelOf(w)->setVisible(true);
            }
        if (env_.services && env_.services->isClientQuillan()) {
            MainServices::FillMembershipSiteItems(*dbcmbxMemberShip);
            MainServices::FillMembershipTypeItems(*dbcmbxMemberType);
            AttachQuillanConversions();
            for (pu::DBComboBox* c : {dbcmbxMemberShip, dbcmbxMemberType}) {
                // Besides the edition, the table itself decides: a membership combo shows only if
                // its field exists in the file.
                const bool present = Table1->FindField(c->DataField()) != nullptr;
                c->setVisible(present);
                LabelOf(c)->setVisible(present);
            }
        }
    });
    // 12. Labels; the controls back on.
    step("L ", [&] {
        SetupFieldLabels();
        // Ends the pause begun in step "i ", after the labels are set.
        Table1->EnableControls();
    });
    // 13. TERMHIST.DBF in head-office mode; the active indexes.
    step("m ", [&] {
        open_termhist_table();
        LoadActiveIndexes();
    });
    // 14. The first index, the search box and the browse look.
    step("n ", [&] {
        DBEdit1->setFocus();
        if (ComboBox2->ItemCount() > 0) {
            ComboBox2->SetItemIndex(0);
            // Called directly because Qt sends the activated signal for a user's choice and not
            // for an index set by code.
            ComboBox2Change();
        }
        if (Table1->Active()) Table1->First();
        SyncSearchBox();
        // Brings the form into line with the first record once, whatever the data source reported
        // while controls were disabled.
        DataSource1DataChange();
    });
    // 15. The optional fields and the General tab.
    SetupOptionalFields();
    SetupLoyaltyTabs();
    step("o ", [&] {
        SetupAccountTab();
        SetupSearchLists();
        SetupImageTab();
    });
    // Selected again at the end, since the steps in between set up further pages.
    PageControl1->setCurrentWidget(tsGeneral);
}

// Opens the customer table, and if that fails creates it from its definition and tries once more.
// The first failure is not shown; a second one is reported and leaves the table closed, which the
// later steps must allow for.
void TFrmCustman::open_customer_table() {
    try {
        Table1->Open();
    } catch (const std::exception&) {
        try {
            TableCreationContext context{*env_.clock, ui(), {}};
            CreateTableFromDef("CUSTOMER", CustomerDataDir, env_.setup->winprog, context);
            Table1->Open();
        } catch (const std::exception& e) {
            const std::string message = std::string("4 ") + e.what();
            opening_errors_.push_back(message);
            ui().error("Error", message);
            // Without an open table there is no field to label.
            return;
        }
    }
    // The field is optional, so files without it keep working.
    if (pd::Field* business = Table1->FindField("bus_name")) business->SetDisplayLabel("Business Name");
}

// Only head office uses this table; elsewhere it stays closed. Unlike the customer table, a failed
// first opening is shown to the user before the table is created again.
void TFrmCustman::open_termhist_table() {
    if (!env_.setup->SysHeadOffice) return;
    try {
        TableTERMHIST->Open();
    } catch (const std::exception& e) {
        const std::string message = std::string("1 ") + e.what();
        opening_errors_.push_back(message);
        ui().error("Error", message);
        try {
            TableCreationContext context{*env_.clock, ui(), {}};
            CreateTableFromDef("TERMHIST", env_.setup->DataDir, env_.setup->winprog, context);
            TableTERMHIST->Open();
        } catch (const std::exception& again) {
            const std::string second = std::string("2 ") + again.what();
            opening_errors_.push_back(second);
            ui().error("Error", second);
            return;
        }
    }
    // Reached only when one of the two attempts to open has succeeded.
    TableTERMHIST->SetIndexName("CODE");
}

// Uses the same test that hides the navigator's Delete button, so a deletion asked for another way
// meets the same rule.
bool TFrmCustman::MayAskDelete() {
    return !quillan_outside_head_office();
}

// The form's own keys come first and the base class sees what is left. A key set to 0 goes no
// further, which is why each handled case returns at once.
void TFrmCustman::FormKeyDown(int& key, pu::ShiftState shift) {
    if (key == pu::vk::F9 && shift == pu::shift::Alt) {
        PromoUnlocked = true;
        // PromoGridEditable makes the final decision, so the key alone does not open the grid. The
        // grid may not exist, hence the test.
        if (DBGrid3) DBGrid3->SetReadOnly(!PromoGridEditable());
        key = 0;
        return;
    }
    if (DBEdit_ImageName && focusWidget() == DBEdit_ImageName) {
        DBEdit_ImageNameKeyDown(key, shift);
        // The image name box may decline a key; it then passes on to the rules below.
        if (key == 0) return;
    }
    // F4 is swallowed before the base class can see it.
    if (key == pu::vk::F4 && quillan_outside_head_office()) {
        key = 0;
        return;
    }
    MaintenanceForm::FormKeyDown(key, shift);
}

// Sends a typed character to the handler of the control that has the focus, at most one of them.
// Other controls get the character unchanged.
void TFrmCustman::FormKeyPress(char& key) {
    QWidget* focus = focusWidget();
    if (focus == DBEdit3)
        DBEdit3KeyPress(key);
    else if (focus == dbedPal_Num || focus == dbedGun_Club || focus == dbedBirthPlace || focus == dbedGunClubMem)
        dbedBrantelKeyPress(key);
    else if (focus == dbedPostalCode)
        dbedPostalCodeKeyPress(key);
    else if (focus == Edit2)
        Edit2KeyPress(key);
    else if (DBEdit_ImageName && focus == DBEdit_ImageName)
        DBEdit_ImageNameKeyPress(key);
}

void TFrmCustman::DBEdit3KeyPress(char& key) {
    const std::optional<std::string> swiped = CardSwipeText(DBEdit3->text().toStdString(), key);
    // Unless a card swipe has just ended in an edit that can be changed, the key stays as typed
    // and goes on to the control.
    if (!swiped || DBEdit3->isReadOnly()) return;
    DBEdit3->setText(QString::fromStdString(*swiped));
    // With the text selected, the next swipe or typing replaces it.
    DBEdit3->selectAll();
    key = 0;
}

void TFrmCustman::Edit2KeyPress(char& key) {
    const std::optional<std::string> swiped = CardSwipeText(Edit2->Text(), key);
    if (!swiped) return;
    Edit2->SetText(*swiped);
    Edit2->selectAll();
    key = 0;
    // Text set by code does not send Qt's textEdited signal, so the search is started by hand.
    Edit2Change();
}

// Stores what is pending and lets the form go. The discount row comes first, then the customer
// record; errors in either are shown and do not keep the form open.
void TFrmCustman::FormClose(pu::CloseAction& action) {
    // A pending discount row is stored without the customer's controls hearing of it.
    if (TableCustDisc && TableCustDisc->Active()) {
        Table1->DisableControls();
        try {
            PostPendingDiscount();
        } catch (const std::exception& e) {
            ui().error("Error", e.what());
        }
        // Reached after a failed post as well, because the catch above does not throw again; the
        // controls are not left disabled.
        Table1->EnableControls();
    }
    if (Table1 && Table1->Active()) {
        if (Inserting() || Editing()) {
            // A record whose first field is still empty is treated as not begun and is cancelled.
            // Anything else is posted without asking.
            if (Table1->FieldCount() > 0 && Table1->Fields(0).AsString().empty()) {
                Table1->Cancel();
            } else {
                try {
                    Table1->Post();
                } catch (const std::exception& e) {
                    ui().error("Error", std::string("diag: ") + e.what());
                }
            }
        }
    } else {
        QApplication::processEvents();
    }
    // Set on every path, so changes that could not be stored are gone once their message has been
    // shown.
    action = pu::CloseAction::Free;
}

} // namespace bo
