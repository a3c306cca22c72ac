// Stores list maintenance (see store_maintenance_form.h).
#include "backoffice/config/store_maintenance_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>
#include <tuple>

#include "backoffice/config/territory_maintenance_form.h"
#include "backoffice/language/lang_records.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Maintains the list of stores: the constructor builds the bound controls, opens the tables and
// makes sure the data directory's own store is listed, after which editing runs through the
// handlers below. A new store passes CheckRecord and a deletion passes Table1BeforeDelete; both
// set changed_, which FormClose reads to start the inventory sync, and in head-office mode both
// write a note through post_history. If the history table did not open, history_error_ holds the
// reason and post_history throws it, which stops the insert or delete. The flag below is shared by
// the windows of this kind and has to be set before one is constructed.
bool called_from_menu = false;

std::string two_part(const std::string& first, const std::string& second) {
    return first + ": " + second;
}

} // namespace

// The value stays until the next call, so it holds for later windows too, not just for the next
// one.
void TFrmStoreman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

// The order of the steps matters: controls exist before they are bound, the history is opened
// before the stores table can be edited, and the poll texts, labels and widths come after the
// open, when table_ has its fields.
TFrmStoreman::TFrmStoreman(const ConfigWindowEnv& env, QWidget* parent)
    : MaintenanceForm(env.maintenance, "FrmStoreman", "Stores List Maintenance", parent), config_(env) {
    shared::SetupContext& setup = *env.maintenance.setup;
    platform::Clock& clock = *env.maintenance.clock;
    // Runs before head_office_ is read below, so the mode is taken from the set-up as TestSetup
    // leaves it.
    if (!called_from_menu) shared::TestSetup(setup, ui());
    head_office_ = setup.SysHeadOffice;

    auto make = [&](const char* name, const char* index) {
        return MakeOrvantaTable(setup, clock, name, index);
    };
    table_ = make("STORES.DBF", "STORE#");
    // A second view of the same file for the duplicate check in CheckRecord. Searching with table_
    // itself would move it off the record being entered.
    check_table_ = make("STORES.DBF", "STORE#");
    check_table_->SetReadOnly(true);

    // The controls.
    auto* layout = new QVBoxLayout(FieldsPanel);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    DBEdit1 = new pu::DBEdit(FieldsPanel, "DBEdit1");
    DBEdit2 = new pu::DBEdit(FieldsPanel, "DBEdit2");
    DBEdit3 = new pu::DBEdit(FieldsPanel, "DBEdit3");
    LabelStore = new QLabel("Store #:", FieldsPanel);
    LabelName = new QLabel("Store Name:", FieldsPanel);
    LabelPhone = new QLabel("Phone #:", FieldsPanel);
    form->addRow(LabelStore, DBEdit1);
    form->addRow(LabelName, DBEdit2);
    form->addRow(LabelPhone, DBEdit3);
    auto* address = new QGroupBox("Address", FieldsPanel);
    address->setObjectName("GroupBoxAddress");
    GroupBoxAddress = address;
    auto* lines = new QVBoxLayout(address);
    DBEdit4 = new pu::DBEdit(address, "DBEdit4");
    DBEdit5 = new pu::DBEdit(address, "DBEdit5");
    DBEdit6 = new pu::DBEdit(address, "DBEdit6");
    DBEdit7 = new pu::DBEdit(address, "DBEdit7");
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit4, DBEdit5, DBEdit6, DBEdit7})
        lines->addWidget(w);
    layout->addWidget(address);
    LabelTerritory = new QLabel("Territory #:", FieldsPanel);
    DBLookupComboBox1 = new pu::DBLookupComboBox(FieldsPanel, "DBLookupComboBox1");
    form->addRow(LabelTerritory, DBLookupComboBox1);
    PanelPoll = new QWidget(FieldsPanel);
    PanelPoll->setObjectName("PanelPoll");
    auto* poll = new QFormLayout(PanelPoll);
    DBComboBox1 = new pu::DBComboBox(PanelPoll, "DBComboBox1");
    LabelPoll = new QLabel("Poll ?:", PanelPoll);
    poll->addRow(LabelPoll, DBComboBox1);
    auto* file_row = new QHBoxLayout;
    DBEdit8 = new pu::DBEdit(PanelPoll, "DBEdit8");
    SpeedButton1 = new pu::Button(PanelPoll, "SpeedButton1", "...");
    file_row->addWidget(DBEdit8, 1);
    file_row->addWidget(SpeedButton1);
    LabelFileName = new QLabel("Create Filename:", PanelPoll);
    poll->addRow(LabelFileName, file_row);
    layout->addWidget(PanelPoll);
    layout->addStretch(1);

    // The first element spells out std::pair so that the type of the whole list can be deduced;
    // the others may then be plain braces. Fields are asked for as "STORE_" although the index is
    // named "STORE#".
    for (auto [control, field] : {std::pair{DBEdit1, "STORE_"},
                                  {DBEdit2, "NAME"},
                                  {DBEdit3, "PHONE"},
                                  {DBEdit4, "ADDRESS00"},
                                  {DBEdit5, "ADDRESS01"},
                                  {DBEdit6, "ADDRESS02"},
                                  {DBEdit7, "ADDRESS03"}}) {
        control->SetDataSource(&DataSource1);
        control->SetDataField(field);
        AddEditControl(control);
    }
    SetCodeControl(DBEdit1, "STORE_");
    // The two items are the same texts, in the same order (0 no, 1 yes), that the POLL_ handlers
    // show and compare further down, so a stored value finds its item in the list.
    DBComboBox1->AddItem(setup.Bool_Lang[0]);
    DBComboBox1->AddItem(setup.Bool_Lang[1]);

    // 3, 4. The own store of the data directory and the texts.
    const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    const int own_number = store.readstore_num();
    const std::string own_comments = platform::trim(store.readcomments());
    LoadLanguageTexts();

    // 5. Head-office tables, or the head-office controls hidden.
    LabelTerritory->setVisible(head_office_);
    DBLookupComboBox1->setVisible(head_office_);
    PanelPoll->setVisible(head_office_);
    if (head_office_) {
        territory_table_ = make("TERRITRY.DBF", "COMPCODE");
        OpenOrRebuild(*territory_table_, config_);
        // Changes the shown text, not the stored one: the list displays "code - name" from the
        // current territory record, while KeyField still puts the bare COMPCODE into the store.
        if (pd::Field* name = territory_table_->FindField("NAME"))
            name->OnGetText = [this](pd::Field& field, std::string& text, bool) {
                text = territory_table_->FieldByName("COMPCODE").AsString() + " - " + field.AsString();
            };
        DataSourceTerritory.SetDataSet(territory_table_.get());
        DBLookupComboBox1->ListSource = &DataSourceTerritory;
        DBLookupComboBox1->KeyField = "COMPCODE";
        DBLookupComboBox1->ListField = "NAME";
        DBLookupComboBox1->SetDataSource(&DataSource1);
        DBLookupComboBox1->SetDataField("COMPCODE");
        DBComboBox1->SetDataSource(&DataSource1);
        DBComboBox1->SetDataField("POLL_");
        AddEditControl(DBLookupComboBox1);
        AddEditControl(DBComboBox1);
        open_history();
    }

    // 6. The stores table and the own store.
    BindTable(*table_);
    // Keeps the bound controls from following the search and the append of add_own_store. The call
    // has to be paired with EnableControls on both ways out, hence the catch that enables and
    // rethrows.
    table_->DisableControls();
    try {
        OpenOrRebuild(*table_, config_);
        add_own_store(own_number, own_comments);
    } catch (...) {
        table_->EnableControls();
        throw;
    }
    table_->EnableControls();

    // 7. The poll texts.
    if (pd::Field* poll_field = table_->FindField("POLL_")) {
        const std::string no = setup.Bool_Lang[0];
        const std::string yes = setup.Bool_Lang[1];
        // The texts are captured by value, so the handler does not depend on the set-up later. A
        // stored 1 and a stored 2 both show the yes text.
        poll_field->OnGetText = [no, yes](pd::Field& field, std::string& text, bool) {
            text = field.AsInteger() != 0 ? yes : no;
        };
        // Stored values are not kept as they were: a record holding 1 gets 2 once the yes text is
        // set again.
        poll_field->OnSetText = [yes](pd::Field& field, std::string_view text) {
            field.SetAsInteger(platform::upper_text(text) == platform::upper_text(yes) ? 2 : 0);
        };
    }
    // 8. The file name box when the table has the field (head-office mode only).
    const bool has_file = head_office_ && table_->FindField("FILENAME") != nullptr;
    LabelFileName->setVisible(has_file);
    DBEdit8->setVisible(has_file);
    SpeedButton1->setVisible(has_file);
    if (has_file) {
        DBEdit8->SetDataSource(&DataSource1);
        DBEdit8->SetDataField("FILENAME");
        AddEditControl(DBEdit8);
        // The dialog comes before Edit, so a cancelled choice leaves the record unedited. The
        // folder of the last chosen file is remembered for this window only.
        connect(SpeedButton1, &QPushButton::clicked, this, [this] {
            if (DBEdit8->ReadOnly()) return;
            platform::ui::FileDialogRequest request;
            request.title = "Select Filename";
            request.filter = "Text Files|*.Txt|All Files|*.*";
            request.initial_dir = last_folder_;
            const std::optional<std::string> chosen = ui().file_dialog(request);
            if (!chosen) return;
            last_folder_ = std::filesystem::path(platform::fs::to_native(*chosen)).parent_path().string();
            // A field can be set only while the record is being edited or inserted; a record
            // already in one of those states is left in it.
            if (Browsing()) table_->Edit();
            table_->FieldByName("FILENAME").SetAsString(*chosen);
        });
    }

    // 9. Field labels and widths.
    LoadFieldLabels();

    // Assigned after add_own_store has run, so the append of the own store at opening does not
    // call Table1AfterInsert and move the focus.
    table_->AfterInsert = [this](pd::DataSet&) { Table1AfterInsert(); };
    table_->BeforeDelete = [this](pd::DataSet&) { Table1BeforeDelete(); };
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };

    // 10. The index list.
    AddIndex("STORE#", "Store #", "STORE_");
    AddIndex("NAME", "Name", "NAME");
    SelectFirstIndex();
}

TFrmStoreman::~TFrmStoreman() {
    // Members such as the tables and data sources are destroyed before the base class deletes the
    // child controls. Unbinding here keeps those controls from pointing at data that is already
    // gone.
    pu::unbind_data_controls(*this);
}

void TFrmStoreman::LoadLanguageTexts() {
    shared::SetupContext& setup = *env_.setup;
    TI_STRTAGtype texts(setup, setup.DataDir, "L_STRMAN." + setup.Lang_Ext);
    // Text 0 is the window caption and also the sign that the file is usable; without it the
    // built-in English texts stay.
    if (!texts.Valid() || texts.text(0).empty()) return;
    SetWindowCaption(texts.text(0));
    ApplyStandardTexts(texts);
}

// Reads the same language file a second time, because these texts also set up the fields behind
// the boxes and so need the opened stores table, while LoadLanguageTexts runs before the open.
void TFrmStoreman::LoadFieldLabels() {
    shared::SetupContext& setup = *env_.setup;
    TI_STRTAGtype texts(setup, setup.DataDir, "L_STRMAN." + setup.Lang_Ext);
    if (!texts.Valid() || texts.text(0).empty()) return;
    for (auto [control, label, n] :
         {std::tuple{DBEdit1, LabelStore, 1}, {DBEdit2, LabelName, 2}, {DBEdit3, LabelPhone, 3}})
        if (const std::string text = texts.text(static_cast<std::size_t>(n)); !text.empty())
            SetupDBControlField(control, label, text);
    // An empty text leaves the control's present caption. Labels and group boxes are set by
    // different calls, so the type is tested at run time.
    const auto set = [](QWidget* control, const std::string& text) {
        if (text.empty()) return;
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(QString::fromStdString(text));
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(QString::fromStdString(text));
    };
    set(LabelTerritory, texts.text(4).empty() ? std::string() : texts.text(4) + ":");
    set(GroupBoxAddress, texts.text(5));
    set(LabelPoll, texts.text(6).empty() ? std::string() : texts.text(6) + ":");
    set(LabelFileName, texts.text(7));
}

// A failure does not close the window: the reason goes into history_error_, is shown once here,
// and later makes post_history refuse to work.
void TFrmStoreman::open_history() {
    shared::SetupContext& setup = *env_.setup;
    hist_table_ = std::make_unique<TOrvantaTable>(setup, *env_.clock);
    hist_table_->SetTableName("TERMHIST.DBF");
    hist_table_->SetIndexName("REC_ID");
    hist_fields_ =
        std::make_unique<TUpdatesTablefields>(hist_table_.get(), hist_table_.get(), setup, *env_.clock, ui());
    // The history is never rebuilt over an existing file: that would lose every update
    // record the head office has not polled yet.
    try {
        TableCreationContext context{*env_.clock, ui(), {}};
        if (CheckTableAvailable(hist_table_.get(), false, setup.winprog, context)) hist_table_->Open();
    } catch (const std::exception& error) {
        history_error_ = error.what();
    }
    // Covers the case where the table is not available but nothing was thrown, so that an inactive
    // table leaves a reason in history_error_ in either case.
    if (!hist_table_->Active() && history_error_.empty()) history_error_ = "TERMHIST.DBF cannot be opened";
    if (!history_error_.empty()) ui().show_message(history_error_);
}

// Does nothing for a number of 0 or less. The search uses the STORE# index the table was made
// with, so it has to run before another index is selected.
void TFrmStoreman::add_own_store(int number, const std::string& comments) {
    if (number <= 0) return;
    table_->SetKey();
    table_->FieldByName("STORE_").SetAsInteger(number);
    if (table_->GotoKey()) return;
    table_->Append();
    table_->FieldByName("STORE_").SetAsInteger(number);
    table_->FieldByName("NAME").SetAsString(comments);
    // The qualified name calls the Post of the base table class directly and passes by an override
    // in TOrvantaTable.
    table_->pd::Table::Post();
}

// The first test also protects hist_fields_, which exists only when open_history ran, that is in
// head-office mode. A stored open error is thrown to the caller, before anything is written.
void TFrmStoreman::post_history(const std::string& number, const char* flag) {
    if (!head_office_) return;
    if (!history_error_.empty()) throw pd::DataError(history_error_);
    shared::FeedRecord record(183, 45);
    record.add_key("STORE_", number);
    hist_fields_->PostUpdate(kStoreHistoryKind, record, false, flag);
}

void TFrmStoreman::CheckRecord() {
    const std::string number = platform::trim(table_->FieldByName("STORE_").AsString());
    CheckCode(number, two_part(TextCodeInvalid, kStoreCodeName), two_part(TextAlreadyExists, kStoreCodeName),
              [this](const std::string& n) {
                  // The check table is opened for the one search and closed again, and is left
                  // open if it was open before. It therefore looks at the file as it is now.
                  const bool was_open = check_table_->Active();
                  if (!was_open) check_table_->Open();
                  check_table_->SetKey();
                  check_table_->FieldByName("STORE_").SetAsString(n);
                  const bool found = check_table_->GotoKey();
                  if (!was_open) check_table_->Close();
                  return found;
              });
    // Reached only when CheckCode accepted the number. Changes to an existing store write no note
    // and do not set changed_; an empty number is not noted either.
    if (Inserting() && !number.empty()) {
        changed_ = true;
        post_history(number, "*");
    }
}

void TFrmStoreman::Table1AfterInsert() {
    DBEdit1->setFocus();
}

void TFrmStoreman::Table1BeforeDelete() {
    // The record is still current before the delete, so its number can be read. The note comes
    // first: if it throws, changed_ stays as it was.
    post_history(platform::trim(table_->FieldByName("STORE_").AsString()), "~");
    changed_ = true;
}

void TFrmStoreman::FormClose(pu::CloseAction& action) {
    // Has to come before the test of changed_, since finishing a pending insert can set it.
    FinishEditAtClose();
    // A negative Tag suppresses the sync. A Tag that was not set reads as 0 and lets it run.
    if (property("Tag").toInt() >= 0 && changed_) config_.inventory_sync(*this);
    action = pu::CloseAction::Free;
}

} // namespace bo
