// The customer form's texts, optional fields, tabs and editions (see customer_form.h): the
// language texts of I_CUSMAN, the field labels, the controls of fields the table lacks, the
// Notes, Ship To Addresses, License, Offense, Brantel and Custom Data tabs, and the edition
// switches of the main program.
#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/custom_data_combo.h"
#include "backoffice/customers/customer_codes.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "backoffice/language/main_services.h"
#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_classes_customer.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Offsets of the texts of I_CUSMAN this form shows.
namespace cus_text {
// These values go unchanged to text_at of the loaded I_CUSMAN record, so each must match that
// record's layout. A wrong offset still compiles and simply shows the wrong text.
constexpr std::size_t Caption = 0, CustomerCode = 31, Store = 52, LastName = 73, FirstName = 94, Address = 115,
                      Phone = 136, Fax = 157, Status = 178, Contact1 = 199, Contact2 = 220, Tax1 = 241, Tax2 = 262,
                      LastSale = 283, Balance = 304, Limit = 871, PricingType = 887, ClubMember = 1024,
                      Cheques = 1045, Category = 1071, Email = 1092, TabGeneral = 1334, TabAR = 1350,
                      TabLoyalty = 1366, TabPromos = 1382, TabCustomData = 1398, TabImage = 1414,
                      StatusNA = 1515, StatusAwarded = 1526, StatusRedeemed = 1537, DateJoined = 1700,
                      Maintain = 1721, LastSaleStore = 1742, PointsBalance = 1763, PointsRedeemed = 1785,
                      PointsAwarded = 1807, TotalPurchases = 1829, CostOfPurchases = 1866, Transactions = 1902,
                      AirMiles = 1933, AirMilesInvalid = 1979, CabPlate = 2005, CabExpiry = 2036;
} // namespace cus_text

// A bound field's label: its English default and its text in I_CUSMAN.
struct CustomerLabel {
    // The name is looked up in the open table and also compared, ignoring case, with the field
    // each control is bound to. A row whose field the table lacks is skipped.
    const char* field;
    // Shown when no usable language record is loaded, and also when the record's own text for this
    // field is blank. One untranslated text therefore falls back alone, without affecting the
    // others.
    const char* english;
    // An offset from cus_text, read only while CustomerTexts is set.
    std::size_t text;
};

// Fields with a fixed English caption and no language text, such as TX3EXEMPT, are not listed
// here. SetupFieldLabels handles them in a short list of its own.
constexpr CustomerLabel kCustomerLabels[] = {
    {"STORE_", "Store#", cus_text::Store},
    {"CODE", "Customer Code", cus_text::CustomerCode},
    {"LASTNAME", "Last Name", cus_text::LastName},
    {"FIRSTNAME", "First Name", cus_text::FirstName},
    {"MEMBER", "Club Member", cus_text::ClubMember},
    {"AIRMILES_", "Air Miles Card#", cus_text::AirMiles},
    {"MAINTAIN", "Maintain", cus_text::Maintain},
    {"ADDRESS00", "Address", cus_text::Address},
    {"CONTACT00", "Contact 1", cus_text::Contact1},
    {"CONTACT01", "Contact 2", cus_text::Contact2},
    {"PHONE", "Phone#", cus_text::Phone},
    {"FAX", "Fax#", cus_text::Fax},
    {"GSTEXEMPT", "GST Exemption", cus_text::Tax1},
    {"PSTEXEMPT", "PST Exemption", cus_text::Tax2},
    {"TYPE", "Pricing Type", cus_text::PricingType},
    {"LIMIT", "Credit Limit", cus_text::Limit},
    {"STATUS", "Status", cus_text::Status},
    {"CHEQALLOW", "Authorized for Cheques?", cus_text::Cheques},
    {"LASTSALE", "Last Sale Date", cus_text::LastSale},
    {"LP_STORE", "Last Sale Store#", cus_text::LastSaleStore},
    {"PTS_BAL", "Points Balance", cus_text::PointsBalance},
    {"PTS_REDM", "Points Redeemed", cus_text::PointsRedeemed},
    {"PTS_AWRD", "Points Awarded", cus_text::PointsAwarded},
    {"TOT_PURCH", "Total Purchases", cus_text::TotalPurchases},
    {"TOT_COST", "Cost of Purchases", cus_text::CostOfPurchases},
    {"TOT_TRANS", "# of Transactions", cus_text::Transactions},
    {"JOINJDATE", "Date Joined", cus_text::DateJoined},
    {"CATEGORY", "Category", cus_text::Category},
    {"EMAIL", "E-mail", cus_text::Email},
    {"CABCARD_", "Cab Plate #", cus_text::CabPlate},
    {"CABXDATE", "Cab Expiry Date", cus_text::CabExpiry},
};

// An item's position is the number kept in the table, so "EXTERNAL" is stored as "1". Reordering
// or inserting items would change the meaning of rows already saved.
const char* const kIntExtItems[] = {"INTERNAL", "EXTERNAL"};
// Stored by position as above: 0 is Monthly and 3 is Annually. The length is passed by hand as 4
// in AttachDunmereConversions and has to change with the list.
const char* const kBillCycleItems[] = {"Monthly", "Quarterly", "Semi Annually", "Annually"};

// The Dunmere code fields: the stored number's item, "xx" when the text is no number.
void coded_text(pd::Field& field, std::string& text, const char* const* items, int count) {
    // A null field leaves text exactly as the caller passed it, so null does not show as "xx".
    if (field.IsNull()) return;
    const std::string stored = platform::trim(field.AsString());
    int n = 0;
    // Only plain digits pass, so "-1", "1.5" and an empty value all end as "xx". Trimming comes
    // first, so a padded " 2" still counts as a number.
    if (stored.empty() || stored.find_first_not_of("0123456789") != std::string::npos) {
        text = "xx";
        return;
    }
    n = platform::whole_number_or_zero(stored);
    // The range check keeps the index inside the array. With the four billing cycles, "2" gives
    // "Semi Annually" and "7" gives "xx".
    text = n >= 0 && n < count ? items[n] : "xx";
}

// The reverse of coded_text: it finds the item whose text matches, ignoring case and outer blanks,
// and stores its position. Typing "quarterly " stores "1".
void coded_value(pd::Field& field, std::string_view text, const char* const* items, int count) {
    const std::string typed = platform::upper_text(platform::trim(text));
    for (int i = 0; i < count; ++i)
        if (typed == platform::upper_text(items[i])) {
            field.SetAsString(std::to_string(i));
            return;
        }
    // Text that matches no item, including an empty one or the "xx" of coded_text, is stored as
    // the first item. The field thus gets no number outside the list from here.
    field.SetAsString("0");
}

// SetupDBControlField over the form's own table: the field is given, as the controls are
// not linked while the form opens with its table's controls off.
void setup_control_field(QWidget* control, QLabel* label, pd::Field& field, const std::string& caption) {
    // An empty caption keeps the display label the field already has. The change comes before the
    // label is filled below, since that text is read back from the field.
    if (!caption.empty()) field.SetDisplayLabel(caption);
    // The lower bound of 1 matters because a maximum length of 0 would let nothing be typed.
    if (auto* edit = qobject_cast<pu::DBEdit*>(control)) edit->setMaxLength(std::max(1, field.DisplayWidth()));
    // The width counts at most 30 characters and is capped at 320 pixels. If an X is 8 pixels
    // wide, a field of 50 characters gets 30 * 8 + 10 = 250; at 12 pixels the sum is 370 and the
    // cap applies.
    if (control && (qobject_cast<pu::DBEdit*>(control) || qobject_cast<pu::ComboBox*>(control)))
        control->setMinimumWidth(std::min(320, control->fontMetrics().horizontalAdvance(QLatin1Char('X')) *
                                                   std::min(field.DisplayWidth(), 30) + 10));
    // Control and label are independent of each other: a field without a control still gets its
    // display label, and a control without a label still gets its length and width.
    if (label) {
        std::string text = field.DisplayLabel();
        // Captions may come with or without the colon: "Phone#" becomes "Phone#:", while "Tax 3
        // Exemption #:" stays as it is. The test for empty must come first, as back() may not be
        // called on an empty string.
        if (text.empty() || text.back() != ':') text += ':';
        label->setText(QString::fromStdString(text));
    }
}

} // namespace

// ---- the tabs ----

void TFrmCustman::build_more_tabs() {
    // The edits are bound by name here, before it is known whether the table has the fields. The
    // Setup methods later clear the binding of those it lacks. The parent widget owns each edit,
    // so the members are plain pointers.
    auto edit = [this](QWidget* parent, const std::string& name, pd::DataSource* source, const char* field) {
        auto* e = new pu::DBEdit(parent, name);
        e->SetDataSource(source);
        e->SetDataField(field);
        return e;
    };
    auto label = [](QWidget* parent, const std::string& name, const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(QString::fromStdString(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };
    // Notes.
    tsNotes = new QWidget;
    tsNotes->setObjectName("tsNotes");
    auto* notes = new QGridLayout(tsNotes);
    // The array counts from 0 but the names and fields from 1, so dbedNotes[0] is bound to
    // "notes1" and labelled "Notes 1:".
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i + 1);
        dbedNotes[i] = edit(tsNotes, "dbedNotes" + n, &DataSource1, ("notes" + n).c_str());
        lblNotes[i] = label(tsNotes, "lblNotes" + n, ("Notes " + n + ":").c_str(), dbedNotes[i]);
        notes->addWidget(lblNotes[i], i, 0);
        notes->addWidget(dbedNotes[i], i, 1);
        // The edit joins the list for now; SetupNotesTab takes it out again when the table lacks
        // its field.
        state_controls_.push_back(dbedNotes[i]);
    }
    // The stretch goes to the empty row below the six notes, so spare height collects there and
    // the rows stay together at the top.
    notes->setRowStretch(6, 1);
    PageControl1->addTab(tsNotes, "Notes");
    // Pages are appended in call order, so any tab this call adds stands between Notes and Ship To
    // Addresses.
    BuildLoyaltyTabs();

    // Ship To Addresses: its own table, data source and navigator.
    DataSourceShipAddr = std::make_unique<pd::DataSource>();
    // The handler is set before any table is attached. DataSourceShipAddrStateChange therefore has
    // to cope with TableShipAddr still being null.
    DataSourceShipAddr->OnStateChange = [this](pd::DataSource&) { DataSourceShipAddrStateChange(); };
    tsShipTo = new QWidget;
    tsShipTo->setObjectName("tsShipTo");
    auto* ship = new QGridLayout(tsShipTo);
    DBNavigatorShipTo = new pu::DBNavigator(tsShipTo, "DBNavigatorShipTo");
    DBNavigatorShipTo->SetDataSource(DataSourceShipAddr.get());
    ship->addWidget(DBNavigatorShipTo, 0, 0, 1, 2);
    // The ship-to edits are not put into state_controls_. They belong to another table, and
    // SetShipToReadOnly switches them by that table's own state.
    dbedShipSeq = edit(tsShipTo, "dbedShipSeq", DataSourceShipAddr.get(), "seq_");
    ship->addWidget(label(tsShipTo, "lbldbedShipSeq", "Ship To #:", dbedShipSeq), 1, 0);
    ship->addWidget(dbedShipSeq, 1, 1);
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        dbedShipAddr[i] = edit(tsShipTo, "dbedShipAddr0" + n, DataSourceShipAddr.get(), ("address0" + n).c_str());
        const std::string caption = "Line " + std::to_string(i + 1) + ":";
        ship->addWidget(label(tsShipTo, "lbldbedShipAddr0" + n, caption.c_str(), dbedShipAddr[i]), i + 2, 0);
        ship->addWidget(dbedShipAddr[i], i + 2, 1);
    }
    ship->setRowStretch(10, 1);
    PageControl1->addTab(tsShipTo, "Ship To Addresses");

    // License and Offense: a grid each.
    DataSourceLicense = std::make_unique<pd::DataSource>();
    DataSourceOffense = std::make_unique<pd::DataSource>();
    tsLicense = new QWidget;
    tsLicense->setObjectName("tsLicense");
    DBGridLicense = new pu::DBGrid(tsLicense, "DBGridLicense");
    (new QGridLayout(tsLicense))->addWidget(DBGridLicense, 0, 0);
    PageControl1->addTab(tsLicense, "License");
    tsOffense = new QWidget;
    tsOffense->setObjectName("tsOffense");
    DBGridOffense = new pu::DBGrid(tsOffense, "DBGridOffense");
    (new QGridLayout(tsOffense))->addWidget(DBGridOffense, 0, 0);
    PageControl1->addTab(tsOffense, "Offense");

    // Brantel.
    tsBrantel = new QWidget;
    tsBrantel->setObjectName("tsBrantel");
    auto* brantel_grid = new QGridLayout(tsBrantel);
    dbedPal_Num = edit(tsBrantel, "dbedPal_Num", &DataSource1, "PAL_NUM");
    dbedGun_Club = edit(tsBrantel, "dbedGun_Club", &DataSource1, "GUN_CLUB");
    dbedBirthPlace = edit(tsBrantel, "dbedBirthPlace", &DataSource1, "BIRTHPLACE");
    dbedGunClubMem = edit(tsBrantel, "dbedGunClubMem", &DataSource1, "GUNCLUBMEM");
    // The order of this list is the order of the rows on the tab.
    const std::pair<pu::DBEdit*, const char*> brantel_rows[] = {{dbedPal_Num, "PAL Number:"},
                                                                 {dbedGun_Club, "Name of Gun Club:"},
                                                                 {dbedBirthPlace, "Place of birth:"},
                                                                 {dbedGunClubMem, "Club Membership:"}};
    int row = 0;
    for (const auto& [e, text] : brantel_rows) {
        add_row(*brantel_grid, row++, 0, e, text);
        state_controls_.push_back(e);
    }
    brantel_grid->setRowStretch(row, 1);
    PageControl1->addTab(tsBrantel, "Brantel");

    // Custom Data: the ten search fields.
    tsCustomData = new QWidget;
    tsCustomData->setObjectName("tsCustomData");
    auto* custom = new QGridLayout(tsCustomData);
    // The ten controls fill two blocks of five. For i = 7 the control is DBEditCustom8 on field
    // SEARCH07 with caption "Custom Data 8:", at row 7 % 5 = 2 of block 7 / 5 = 1.
    for (int i = 0; i < 10; ++i) {
        const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
        DBEditCustom[i] = new CustomDataCombo(tsCustomData, "DBEditCustom" + std::to_string(i + 1));
        DBEditCustom[i]->SetDataSource(&DataSource1);
        DBEditCustom[i]->SetDataField("SEARCH" + nn);
        const std::string caption = "Custom Data " + std::to_string(i + 1) + ":";
        add_row(*custom, i % 5, i / 5, DBEditCustom[i], caption.c_str());
        state_controls_.push_back(DBEditCustom[i]);
    }
    custom->setRowStretch(6, 1);
    PageControl1->addTab(tsCustomData, "Custom Data");
    build_custom_data_tab();
    build_image_tab();

    // These tabs start hidden, and the Setup methods show those that the table, the data files and
    // the edition provide. A hidden page keeps its place in PageControl1, so it can still be found
    // and shown later.
    for (QWidget* tab : {tsNotes, tsShipTo, tsLicense, tsOffense, tsBrantel, tsCustomData})
        show_tab(tab, false);
}

void TFrmCustman::show_tab(QWidget* tab, bool shown) {
    // indexOf gives -1 for a widget that is not a page of PageControl1, and such a call is
    // ignored.
    const int i = PageControl1->indexOf(tab);
    if (i >= 0) PageControl1->setTabVisible(i, shown);
}

bool TFrmCustman::TabShown(QWidget* tab) const {
    // A widget that is not a page counts as not shown.
    const int i = PageControl1->indexOf(tab);
    return i >= 0 && PageControl1->isTabVisible(i);
}

// ---- texts ----

void TFrmCustman::SetControlCaption(QWidget* control, const std::string& text) {
    // An empty text means no translation, so the caption the control already has is kept.
    if (!control || text.empty()) return;
    const QString caption = QString::fromStdString(text);
    // Only labels get the colon added, so the language texts for labels have to come without one.
    // Buttons, group boxes, panels and tabs take the text as it is.
    if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(caption + ":");
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
        g->setTitle(caption);
    } else if (auto* panel = dynamic_cast<pu::Panel*>(control)) {
        // The page test comes last, so a page that is itself a Panel would get the panel's caption
        // rather than a new tab text. The pages built here are plain widgets and reach the tab
        // branch.
        panel->SetCaption(text);
    } else if (const int tab = PageControl1->indexOf(control); tab >= 0) {
        PageControl1->setTabText(tab, caption);
    }
}

void TFrmCustman::LoadLanguageTexts() {
    // The English texts are set again on every call, so a change to a language without a usable
    // record does not keep texts of the previous one.
    TextAlreadyExists = kTextAlreadyExists;
    TextDeleteRecord = kTextDeleteRecord;
    TextAirMileInvalid = kTextAirMileInvalid;
    TextPromoStatus[0] = "N/A";
    TextPromoStatus[1] = "Awarded";
    TextPromoStatus[2] = "Redeemed";
    // Dropped before loading, so that the early return below leaves it null. SetupFieldLabels and
    // SetupCustomFieldLabel take null as the sign to use English.
    CustomerTexts.reset();
    shared::SetupContext& setup = *env_.setup;
    auto texts = std::make_unique<TI_CUSTAGtype>(setup, setup.DataDir, lang_file_name("I_CUSMAN", setup.Lang_Ext));
    // Usable only when it loaded and its customer-code text is not empty; else English stays.
    if (!texts->Valid() || platform::trim(texts->text_at(cus_text::CustomerCode)).empty()) return;
    // Reads from the local record, as CustomerTexts is set only at the end. The methods that
    // depend on CustomerTexts must therefore run after this one has finished.
    const auto text = [&](std::size_t offset) { return texts->text_at(offset); };
    if (!text(cus_text::Caption).empty()) SetWindowCaption(text(cus_text::Caption));
    ApplyStandardTexts(*texts);
    if (!text(cus_text::AirMilesInvalid).empty()) TextAirMileInvalid = text(cus_text::AirMilesInvalid);
    // Each status is replaced on its own, so one missing text leaves just that status in English.
    // The order must match the indexes of TextPromoStatus: 0 N/A, 1 Awarded, 2 Redeemed.
    const std::size_t statuses[] = {cus_text::StatusNA, cus_text::StatusAwarded, cus_text::StatusRedeemed};
    for (int i = 0; i < 3; ++i)
        if (!text(statuses[i]).empty()) TextPromoStatus[i] = text(statuses[i]);
    SetControlCaption(tsGeneral, text(cus_text::TabGeneral));
    SetControlCaption(tsAR, text(cus_text::TabAR));
    SetControlCaption(tsCustomData, text(cus_text::TabCustomData));
    SetControlCaption(tsLoyalty, text(cus_text::TabLoyalty));
    SetControlCaption(tsPromos, text(cus_text::TabPromos));
    // The Image tab, the report buttons and the dialogs take their texts (TabImage ...) where
    // those are built.
    CustomerTexts = std::move(texts);
}

void TFrmCustman::SetupFieldLabels() {
    // Field names and display labels can be handled only once the customer table is open; before
    // that the call does nothing.
    if (!Table1->Active()) return;
    // Optional fields: the control and its label only when the field exists.
    for (const auto& [control, field] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {DBEdit2, "AIRMILES_"}, {DBEdit8, "CATEGORY"}, {DBEdit22, "EMAIL"},
             {DBEdit23, "CABCARD_"}, {DBEdit24, "CABXDATE"}, {DBEdit35, "EXPIRY"}})
        bind_or_hide(control, field);
    // SEARCH00 stands for the whole set of search fields. The tab may be hidden again below when
    // none of the ten keeps a caption.
    show_tab(tsCustomData, Table1->FindField("SEARCH00") != nullptr);
    // The display labels: the language texts when usable, else the English defaults.
    auto control_of = [this](const char* field) -> QWidget* {
        // Finds the control by the field it is bound to, among those that have an entry in
        // labels_. The optional fields are bound or unbound first, so that this search sees their
        // final bindings.
        for (const auto& [control, label] : labels_)
            if (auto* data = dynamic_cast<const pu::DataControl*>(control);
                data && platform::same_text(data->DataField(), field))
                return const_cast<QWidget*>(control);
        return nullptr;
    };
    for (const CustomerLabel& entry : kCustomerLabels) {
        pd::Field* field = Table1->FindField(entry.field);
        if (!field) continue;
        std::string caption = entry.english;
        // The text is trimmed before the test, so one made of blanks counts as missing and the
        // English caption stays.
        if (CustomerTexts) {
            const std::string text = platform::trim(CustomerTexts->text_at(entry.text));
            if (!text.empty()) caption = text;
        }
        // A field without a labelled control gives null here. The call below then sets just the
        // field's display label.
        QWidget* control = control_of(entry.field);
        setup_control_field(control, control ? LabelOf(control) : nullptr, *field, caption);
    }
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TX3EXEMPT", "Tax 3 Exemption #:"}, {"TX4EXEMPT", "Tax 4 Exemption #:"},
             {"TOBACCO", "Tobacco Purchases (grams)"}})
        if (pd::Field* f = Table1->FindField(field)) {
            QWidget* control = control_of(field);
            setup_control_field(control, control ? LabelOf(control) : nullptr, *f, caption);
        }
    if (QLabel* balance = LabelOf(DBText11)) balance->setText("Account Balance:");
    // Custom data: English "Custom Data n", or the language texts (an empty one hides it).
    if (Table1->FindField("SEARCH00")) {
        // Stays false when SetupCustomFieldLabel has unbound all ten controls, which would leave
        // an empty tab.
        bool any = false;
        for (int n = 1; n <= 10; ++n) {
            SetupCustomFieldLabel(n);
            any = any || DBEditCustom[n - 1]->DataField() != "";
        }
        if (!any) show_tab(tsCustomData, false);
    }
}

void TFrmCustman::SetupCustomFieldLabel(int n) {
    // n counts from 1, as in the captions; the array counts from 0.
    if (n < 1 || n > 10) return;
    CustomDataCombo* control = DBEditCustom[n - 1];
    QLabel* label = LabelOf(control);
    pd::Field* field = Table1->FindField(control->DataField());
    std::string caption = "Custom Data " + std::to_string(n);
    // With a language record loaded there is no fall back to English: an empty caption is how the
    // record switches a custom field off, even when the table has it.
    if (CustomerTexts) caption = platform::trim(CustomerTexts->custom_caption(n));
    if (!field || caption.empty()) {
        // The cleared field name is more than tidying up, as SetupFieldLabels tests it to decide
        // whether the tab still has anything to show.
        control->SetDataField("");
        control->setVisible(false);
        label->setVisible(false);
        return;
    }
    setup_control_field(control, label, *field, caption);
}

// Binds the control to the field when the table has it; else the control is unbound and
// hidden with its label (or only disabled and greyed).
void TFrmCustman::bind_or_hide(QWidget* control, const char* field, bool disable_only) {
    // A control that is not data-bound is left untouched. The cast goes from the widget to its
    // DataControl side, which a QWidget pointer does not offer directly.
    auto* data = dynamic_cast<pu::DataControl*>(control);
    if (!data) return;
    // The open test comes first, so a closed table counts as lacking the field.
    const bool present = Table1->Active() && Table1->FindField(field);
    // Binding is all that happens here. The control is neither shown nor enabled again, so hiding
    // done elsewhere stays in force.
    if (present) {
        data->SetDataField(field);
        return;
    }
    data->SetDataField("");
    control->setEnabled(false);
    // The edit's background takes the button colour of the application, so a control that stays
    // visible looks switched off.
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    control->setPalette(palette);
    // Taken out of both lists, so code that goes through them to switch controls no longer reaches
    // this one and cannot enable it again.
    state_controls_.erase(std::remove(state_controls_.begin(), state_controls_.end(), control), state_controls_.end());
    always_controls_.erase(std::remove(always_controls_.begin(), always_controls_.end(), control),
                           always_controls_.end());
    // Used for BUSPHONE and CELLPHONE, whose edits keep their place on the form, greyed, together
    // with their labels.
    if (disable_only) return;
    control->setVisible(false);
    if (QLabel* label = LabelOf(control)) label->setVisible(false);
}

void TFrmCustman::SetupOptionalFields() {
    if (!Table1->Active()) return;
    // The name is taken from the control's present binding, so these four need no field list here.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit9, DBEdit10, DBEdit11, DBEdit17})
        if (auto* data = dynamic_cast<pu::DataControl*>(w); data && !Table1->FindField(data->DataField()))
            bind_or_hide(w, data->DataField().c_str());
    // Two conditions apply: the field exists and a monthly limit above 0 is set. With the field
    // but no limit, the control is hidden yet stays bound; without the field it is unbound as
    // well.
    const bool tobacco = Table1->FindField("TOBACCO") && MonthlyTobaccoLimit > 0;
    dbedTobaccoPurchases->setVisible(tobacco);
    LabelOf(dbedTobaccoPurchases)->setVisible(tobacco);
    if (!Table1->FindField("TOBACCO")) bind_or_hide(dbedTobaccoPurchases, "TOBACCO");
    bind_or_hide(dbedPostalCode, "POSTALCODE");
    // Without services no edition is recognised, and the edition's controls are hidden.
    const bool zididede = env_.services && env_.services->isClientZididede();
    for (const auto& [control, field] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {dbedBusinessCode, "bus_code"}, {dbedSourceCode, "src_code"}, {dbedPayType, "paytype"}}) {
        if (zididede) {
            bind_or_hide(control, field);
        } else {
            // In the other editions the control is just hidden. Its binding is left to the loop
            // over labels_ at the end, which clears it if the table lacks the field.
            control->setVisible(false);
            LabelOf(control)->setVisible(false);
        }
    }
    const bool dunmere = env_.services && env_.services->isClientDunmere();
    for (const auto& [control, field] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {dbedAccount_, "account_"}, {dbedAffil_, "Affil_"}, {dbcmbxInt_Ext, "int_ext"},
             {dbcmbxBillCycle, "BillCycle"}}) {
        if (dunmere) {
            bind_or_hide(control, field);
        } else {
            control->setVisible(false);
            LabelOf(control)->setVisible(false);
        }
    }
    const bool is_brantel = brantel();
    show_tab(tsBrantel, is_brantel);
    if (is_brantel) {
        for (const auto& [control, field] : std::initializer_list<std::pair<QWidget*, const char*>>{
                 {dbedPal_Num, "PAL_NUM"}, {dbedGun_Club, "GUN_CLUB"}, {dbedGunClubMem, "GUNCLUBMEM"},
                 {dbedBirthPlace, "BIRTHPLACE"}})
            bind_or_hide(control, field);
        // The Air Miles card edit is hidden in this edition even when the table has the field.
        // SetupFieldLabels may bind it but does not make it visible.
        DBEdit2->setVisible(false);
        LabelOf(DBEdit2)->setVisible(false);
        // The six notes serve as one memo and a terms line here: the first label reads "Memo:",
        // the next four are blank and the sixth reads "Terms:".
        const char* memo[] = {"Memo:", "", "", "", "", "Terms:"};
        for (int i = 0; i < 6; ++i)
            lblNotes[i]->setText(memo[i]);
    } else {
        // The tab is hidden in the other editions, so its edits are unbound and do not refer to
        // fields the table may lack.
        for (QWidget* w : {static_cast<QWidget*>(dbedPal_Num), static_cast<QWidget*>(dbedGun_Club),
                           static_cast<QWidget*>(dbedGunClubMem), static_cast<QWidget*>(dbedBirthPlace)})
            if (auto* data = dynamic_cast<pu::DataControl*>(w)) data->SetDataField("");
    }
    // The last argument asks for greying only, so the phone rows look the same whether or not the
    // table has these fields.
    bind_or_hide(dbedBusPhone, "BUSPHONE", true);
    bind_or_hide(dbedCellPhone, "CELLPHONE", true);
    // Quillan: the membership combos and the de-activate box only when their fields exist.
    for (const auto& [control, field] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {dbcmbxMemberShip, "membership"}, {dbcmbxMemberType, "membertype"}})
        if (!Table1->FindField(field)) bind_or_hide(control, field);
    bind_or_hide(dbchkbxInactive, "inactive");
    // Any other control of a field the table lacks is unbound and hidden with its label.
    for (const auto& [control, label] : labels_) {
        // The loop runs last, when the steps above have settled their own controls; those they
        // unbound have an empty name and are skipped. bind_or_hide removes entries from the two
        // control lists, not from labels_, so going through labels_ here stays valid.
        auto* data = dynamic_cast<const pu::DataControl*>(control);
        if (!data || data->DataField().empty() || Table1->FindField(data->DataField())) continue;
        bind_or_hide(const_cast<QWidget*>(control), data->DataField().c_str());
    }
}

void TFrmCustman::SetupNotesTab() {
    // The first field decides whether the tab is shown; each note is then checked alone. With only
    // notes1 to notes3 in the table, the tab appears and edits 4 to 6 stay visible but disabled.
    const bool notes = Table1->Active() && Table1->FindField("notes1");
    show_tab(tsNotes, notes);
    for (int i = 0; i < 6; ++i) {
        const std::string field = "notes" + std::to_string(i + 1);
        if (notes && Table1->FindField(field)) {
            dbedNotes[i]->SetDataField(field);
        } else {
            dbedNotes[i]->SetDataField("");
            state_controls_.erase(std::remove(state_controls_.begin(), state_controls_.end(), dbedNotes[i]),
                                  state_controls_.end());
            dbedNotes[i]->setEnabled(false);
        }
    }
}

void TFrmCustman::SetupBusinessName() {
    // A closed table is treated like one without the field.
    pd::Field* field = Table1->Active() ? Table1->FindField("bus_name") : nullptr;
    if (!field) {
        dbedBus_Name->SetDataField("");
        dbedBus_Name->setReadOnly(true);
        dbedBus_Name->setEnabled(false);
        // Removed from the list so that a later change of state does not enable an edit that has
        // no field.
        state_controls_.erase(std::remove(state_controls_.begin(), state_controls_.end(), dbedBus_Name),
                              state_controls_.end());
        return;
    }
    dbedBus_Name->SetDataField("bus_name");
    setup_control_field(dbedBus_Name, LabelOf(dbedBus_Name), *field, "Business Name");
}

void TFrmCustman::SetupProvince() {
    if (!Table1->Active() || !Table1->FindField("province")) {
        // The combo stays visible without a field, but unbound, disabled and out of the state
        // list.
        dbcbxProvince->SetDataField("");
        dbcbxProvince->setEnabled(false);
        state_controls_.erase(std::remove(state_controls_.begin(), state_controls_.end(), dbcbxProvince),
                              state_controls_.end());
        return;
    }
    dbcbxProvince->SetDataField("province");
    LoadProvinceItems();
}

void TFrmCustman::LoadProvinceItems() {
    // The list is emptied first, so a second call does not double the codes.
    dbcbxProvince->Clear();
    // The empty item lets the person choose no province, and it is added before the table is
    // touched so that it is there even when opening fails.
    dbcbxProvince->AddItem("");
    TTableProvince provinces(*env_.setup, *env_.clock);
    provinces.SetDatabaseName(env_.setup->DataDir);
    // A failure while reading keeps the codes added up to then; the form opens either way.
    try {
        provinces.Open();
        for (provinces.First(); !provinces.Eof(); provinces.Next())
            dbcbxProvince->AddItem(provinces.FieldByName("code").AsString());
        provinces.Close();
    } catch (const std::exception&) {
        // A province table that does not open leaves the empty item alone.
    }
}

void TFrmCustman::SetupLicenseTabs() {
    // Both tabs are hidden first, so each way out of this method leaves hidden what was not set
    // up.
    show_tab(tsLicense, false);
    show_tab(tsOffense, false);
    if (!(env_.services && env_.services->isClientZididede())) return;
    const std::string& dir = env_.setup->DataDir;
    // The two files are checked separately, so a data directory with just one of them shows just
    // that tab.
    if (platform::fs::file_exists(platform::fs::join(dir, "license.dbf"))) {
        TableLicense = std::make_unique<TTableLicense>(*env_.setup, *env_.clock);
        LockAtPost(*TableLicense); // rows the person types into: locked only at the save
        TableLicense->SetDatabaseName(dir);
        TableLicense->Open();
        TableLicense->SetDisplayLabels();
        TableLicense->HideCodeField();
        if (pd::Field* f = TableLicense->FindField("license_"))
            f->OnSetText = [](pd::Field& field, std::string_view text) { field.SetAsString(platform::upper_text(text)); };
        // The code column is hidden from the person, so a new row must get its customer code from
        // this handler.
        TableLicense->AfterInsert = [this](pd::DataSet&) { TableLicense->AfterInsertSetCode(); };
        // The table is attached to the grid only after it is open and its labels and hidden column
        // are set, so the grid starts out with the final columns.
        DataSourceLicense->SetDataSet(TableLicense.get());
        DBGridLicense->SetDataSource(DataSourceLicense.get());
        show_tab(tsLicense, true);
    }
    if (platform::fs::file_exists(platform::fs::join(dir, "custoff.dbf"))) {
        TableCustOff = std::make_unique<TTableCustOff>(*env_.setup, *env_.clock);
        LockAtPost(*TableCustOff); // rows the person types into: locked only at the save
        TableCustOff->SetDatabaseName(dir);
        TableCustOff->Open();
        TableCustOff->SetDisplayLabels();
        TableCustOff->HideCodeField();
        TableCustOff->AfterInsert = [this](pd::DataSet&) { TableCustOff->AfterInsertSetCode(); };
        DataSourceOffense->SetDataSet(TableCustOff.get());
        DBGridOffense->SetDataSource(DataSourceOffense.get());
        show_tab(tsOffense, true);
    }
}

void TFrmCustman::SetupShipToTab() {
    show_tab(tsShipTo, false);
    const std::string& dir = env_.setup->DataDir;
    // The file alone decides here; unlike the License and Offense tabs, this one does not depend
    // on the edition.
    if (!platform::fs::file_exists(platform::fs::join(dir, "shipaddr.dbf"))) return;
    TableShipAddr = std::make_unique<TTableShipAddr>(*env_.setup, *env_.clock);
    LockAtPost(*TableShipAddr); // rows the person types into: locked only at the save
    TableShipAddr->SetDatabaseName(dir);
    TableShipAddr->Open();
    TableShipAddr->SetDisplayLabels();
    TableShipAddr->HideCodeField();
    TableShipAddr->SetSeqReadOnly();
    // The number is sought before the insert and written after it together with the code, once
    // there is a new row to take them. The two handlers work as a pair, and the number's field is
    // read-only to the person.
    TableShipAddr->BeforeInsert = [this](pd::DataSet&) { TableShipAddr->BeforeInsertFindSeq(); };
    TableShipAddr->AfterInsert = [this](pd::DataSet&) { TableShipAddr->AfterInsertSetCodeSeq(); };
    DataSourceShipAddr->SetDataSet(TableShipAddr.get());
    MainServices::SetNavigatorCaptions(*DBNavigatorShipTo);
    show_tab(tsShipTo, true);
    // The tab starts locked. From here on the table's state changes unlock and lock it through
    // DataSourceShipAddrStateChange.
    SetShipToReadOnly(true);
}

void TFrmCustman::DataSourceShipAddrStateChange() {
    if (!TableShipAddr) return;
    // Browsing or closed means locked; any other state, such as an edit or an insert, opens the
    // address lines.
    SetShipToReadOnly(TableShipAddr->State() == pd::DataSetState::Browse ||
                      TableShipAddr->State() == pd::DataSetState::Inactive);
}

void TFrmCustman::SetShipToReadOnly(bool read_only) {
    for (pu::DBEdit* e : dbedShipAddr) {
        e->SetReadOnly(read_only);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, read_only ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white));
        e->setPalette(palette);
    }
    // The number stays read-only in both cases, since it is given by the insert handlers. Only its
    // background follows the address lines.
    dbedShipSeq->SetReadOnly(true);
    QPalette palette = dbedShipSeq->palette();
    palette.setColor(QPalette::Base, read_only ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white));
    dbedShipSeq->setPalette(palette);
}

void TFrmCustman::SetDetailRanges() {
    if (!Table1->Active()) return;
    // The code comes from the current customer row, so this has to run again whenever that row
    // changes; otherwise the detail tabs keep showing another customer's rows.
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (TableShipAddr && TableShipAddr->Active()) {
        // Comes before the range moves, so that an unfinished ship-to edit is dealt with while its
        // own customer's rows are still in range.
        TableShipAddr->CheckBrowseMode();
        TableShipAddr->SetRangeByCustomer(code);
    }
    // The detail tables are null when their setup was skipped, so each is tested before use.
    if (TableLicense && TableLicense->Active()) TableLicense->SetRangeByCustomer(code);
    if (TableCustOff && TableCustOff->Active()) TableCustOff->SetRangeByCustomer(code);
}

void TFrmCustman::dbedBrantelKeyPress(char& key) {
    if (key != '\r') return;
    // Clearing the key marks Enter as handled, so it only moves the focus to the next control.
    key = 0;
    focusNextChild();
}

void TFrmCustman::dbedPostalCodeKeyPress(char& key) {
    // The key is one byte of code page 1252. The cast to unsigned char keeps accented letters from
    // turning negative where char is signed: 0xE9 (é) has to arrive as 233 to become 0xC9 (É).
    key = static_cast<char>(platform::upper_cp1252(static_cast<unsigned char>(key)));
}

// ---- editions ----

void TFrmCustman::AttachDunmereConversions() {
    // The items are filled from the same arrays that the field handlers use, so each text offered
    // in the list can be converted back to its number. Clearing first keeps a second call from
    // doubling them.
    dbcmbxInt_Ext->Clear();
    for (const char* item : kIntExtItems)
        dbcmbxInt_Ext->AddItem(item);
    dbcmbxBillCycle->Clear();
    for (const char* item : kBillCycleItems)
        dbcmbxBillCycle->AddItem(item);
    if (pd::Field* f = Table1->FindField("int_ext")) {
        // The count must equal the length of the array: too small, and valid numbers show as "xx";
        // too large, and the lookup reads past its end.
        f->OnGetText = [](pd::Field& field, std::string& text, bool) { coded_text(field, text, kIntExtItems, 2); };
        f->OnSetText = [](pd::Field& field, std::string_view text) { coded_value(field, text, kIntExtItems, 2); };
    }
    if (pd::Field* f = Table1->FindField("BillCycle")) {
        f->OnGetText = [](pd::Field& field, std::string& text, bool) { coded_text(field, text, kBillCycleItems, 4); };
        f->OnSetText = [](pd::Field& field, std::string_view text) { coded_value(field, text, kBillCycleItems, 4); };
    }
}

void TFrmCustman::AttachQuillanConversions() {
    for (pu::DBComboBox* combo : {dbcmbxMemberShip, dbcmbxMemberType}) {
        // The field comes from the combo's binding, so a combo that was unbound because the table
        // lacks its field is passed over.
        pd::Field* f = Table1->FindField(combo->DataField());
        if (!f) continue;
        // The stored number is the position in the combo's own list, so the order of its items
        // must stay fixed. The handler keeps a pointer to the combo, which must live as long as
        // the field can call it.
        f->OnGetText = [combo](pd::Field& field, std::string& text, bool) {
            if (field.IsNull()) return;
            const std::int64_t i = field.AsInteger();
            // The range is tested on the 64-bit value before it is narrowed to int. With three
            // items, 2 gives the third text and 3 or -1 gives an empty one.
            text = i >= 0 && i < combo->count() ? combo->itemText(static_cast<int>(i)).toStdString() : std::string();
        };
        f->OnSetText = [combo](pd::Field& field, std::string_view text) {
            // findText returns -1 when nothing matches, and max turns that into 0, the first item.
            // By default it compares exactly and with case, unlike coded_value.
            field.SetAsInteger(std::max(0, combo->findText(QString::fromUtf8(text.data(), static_cast<int>(text.size())))));
        };
    }
}

} // namespace bo
