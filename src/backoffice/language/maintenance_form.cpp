// The maintenance window pattern (see maintenance_form.h).
#include "backoffice/language/maintenance_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/language/main_services.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/standard_language.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

MaintenanceForm::MaintenanceForm(const MaintenanceEnv& env, const std::string& name,
                                 const std::string& caption, QWidget* parent)
    : Form(parent, name), env_(env) {
    KeyPreview = true;
    setWindowState(Qt::WindowMaximized);
    auto_edit_ = env_.setup && env_.setup->SysAutoEdit;

    auto* layout = new QVBoxLayout(this);
    Panel1 = new pu::Panel(this, "Panel1");
    LabelDate = new QLabel(Panel1);
    LabelDate->setObjectName("LabelDate");
    LabelDate->setVisible(false);
    if (env_.clock)
        LabelDate->setText(
            QString::fromStdString(platform::format_date_time(kMaintenanceDatePattern, env_.clock->now())));
    layout->addWidget(Panel1);

    PanelSearch = new pu::Panel(this, "PanelSearch");
    auto* search = static_cast<QHBoxLayout*>(PanelSearch->layout());
    Label9 = new QLabel("Active index", PanelSearch);
    Label9->setObjectName("Label9");
    ComboBox2 = new pu::ComboBox(PanelSearch, "ComboBox2");
    Label10 = new QLabel("Active Search", PanelSearch);
    Label10->setObjectName("Label10");
    Edit2 = new pu::Edit(PanelSearch, "Edit2");
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, ComboBox2, Label10, Edit2})
        search->addWidget(w);
    layout->addWidget(PanelSearch);

    FieldsPanel = new QWidget(this);
    FieldsPanel->setObjectName("FieldsPanel");
    layout->addWidget(FieldsPanel, 1);

    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new pu::DBNavigator(this, "DBNavigator1");
    DBNavigator1->SetHints(MaintenanceNavigatorHints());
    DBNavigator1->ConfirmDelete = false;
    MainServices::SetNavigatorCaptions(*DBNavigator1);
    BitBtn1 = new pu::Button(this, "BitBtn1", "Close");
    bottom->addWidget(DBNavigator1, 1);
    bottom->addWidget(BitBtn1);
    layout->addLayout(bottom);

    SetWindowCaption(caption);

    // The navigator's delete goes through the same question and level rule as F4.
    if (QPushButton* remove = DBNavigator1->Button(pu::NavigateButton::Delete)) {
        QObject::disconnect(remove, &QPushButton::clicked, nullptr, nullptr);
        connect(remove, &QPushButton::clicked, this, [this] { AskDelete(); });
    }
    DataSource1.OnStateChange = [this](pd::DataSource&) { DataSource1StateChange(); };
    DataSource1.OnDataChange = [this](pd::DataSource&, pd::Field*) { DataSource1DataChange(); };
    DataSource1.OnUpdateData = [this](pd::DataSource&) { DataSource1UpdateData(); };
    DataSource1.AutoEdit = true;
    OnKeyDown = [this](int& key, pu::ShiftState shift) { FormKeyDown(key, shift); };
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { Edit2Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Close(); });
}

MaintenanceForm::~MaintenanceForm() {
    pu::unbind_data_controls(*this);
}

void MaintenanceForm::SetWindowCaption(const std::string& caption) {
    SetCaption(caption);
    Panel1->SetCaption(caption);
}

void MaintenanceForm::BindTable(pd::Table& table) {
    table_ = &table;
    DataSource1.SetDataSet(&table);
    DBNavigator1->SetDataSource(&DataSource1);
    table.BeforeInsert = [this](pd::DataSet& set) { empty_before_insert_ = set.IsEmpty(); };
}

void MaintenanceForm::AddIndex(const std::string& index_name, const std::string& caption,
                               const std::string& field) {
    pd::Field* f = table_ && table_->Active() ? table_->FindField(field) : nullptr;
    ComboBox2->AddItem(index_name, std::make_unique<ActiveIndexItem>(caption, index_name, f));
}

void MaintenanceForm::SelectFirstIndex() {
    if (ComboBox2->ItemCount() > 0) {
        ComboBox2->SetItemIndex(0);
        ComboBox2Change();
    }
    if (table_ && table_->Active()) table_->First();
    DataSource1DataChange();
}

void MaintenanceForm::AddEditControl(QWidget* control) {
    edit_controls_.push_back(control);
}

void MaintenanceForm::SetCodeControl(QWidget* control, std::string field_name) {
    code_control_ = control;
    code_field_ = std::move(field_name);
}

void MaintenanceForm::RefusePost(const std::string& message) {
    if (code_control_) code_control_->setFocus();
    throw pd::DataError(message);
}

bool MaintenanceForm::TableWasEmpty() const {
    if (!table_ || !table_->Active()) return true;
    return Inserting() ? empty_before_insert_ : table_->IsEmpty();
}

bool MaintenanceForm::Inserting() const {
    return DataSource1.State() == pd::DataSetState::Insert;
}

bool MaintenanceForm::Editing() const {
    return DataSource1.State() == pd::DataSetState::Edit;
}

bool MaintenanceForm::Browsing() const {
    return DataSource1.State() == pd::DataSetState::Browse;
}

namespace {

void set_read_only(QWidget* control, bool read_only) {
    if (auto* data = dynamic_cast<pu::DataControl*>(control))
        data->SetReadOnly(read_only);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(read_only);
    else
        control->setEnabled(!read_only);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, read_only ? QApplication::palette().color(QPalette::Button)
                                               : QApplication::palette().color(QPalette::Base));
    control->setPalette(palette);
}

} // namespace

void MaintenanceForm::LockControls() {
    const bool browsing = !(Inserting() || Editing());
    if (!auto_edit_)
        for (QWidget* control : edit_controls_)
            if (control != code_control_) set_read_only(control, browsing);
    if (!code_control_) return;
    bool code_empty = false;
    if (table_ && table_->Active() && !code_field_.empty())
        if (pd::Field* f = table_->FindField(code_field_)) code_empty = f->AsString().empty();
    set_read_only(code_control_, !(Inserting() || (code_empty && (auto_edit_ || Editing()))));
}

void MaintenanceForm::DataSource1StateChange() {
    if ((Inserting() || Editing()) && !MayEdit()) {
        table_->Cancel();
        return;
    }
    LockControls();
}

void MaintenanceForm::DataSource1DataChange() {
    const bool saved = internal_update_;
    internal_update_ = true;
    LockControls();
    if (Browsing()) {
        follow_record();
        RecordShown();
    }
    internal_update_ = saved;
}

void MaintenanceForm::DataSource1UpdateData() {
    CheckRecord();
}

ActiveIndexItem* MaintenanceForm::selected_index() const {
    const int i = ComboBox2->ItemIndex();
    return i < 0 ? nullptr : static_cast<ActiveIndexItem*>(ComboBox2->Objects(i));
}

void MaintenanceForm::follow_record() {
    if (searching_ || !table_ || !table_->Active()) return;
    const int shown = ComboBox2->IndexOf(table_->IndexName());
    if (shown >= 0 && shown != ComboBox2->ItemIndex()) ComboBox2->SetItemIndex(shown);
    ActiveIndexItem* entry = selected_index();
    if (!entry || QApplication::focusWidget() == Edit2) return;
    pd::Field* f =
        entry->Index.Field ? entry->Index.Field : table_->FindField(ComboBox2->Items(ComboBox2->ItemIndex()));
    if (f) Edit2->SetText(f->AsString());
}

void MaintenanceForm::ComboBox2Change() {
    ActiveIndexItem* entry = selected_index();
    if (!entry || !table_) return;
    if (entry->Index.IndexName == table_->IndexName()) return;
    table_->DisableControls();
    try {
        table_->SetIndexName(entry->Index.IndexName);
    } catch (...) {
        table_->EnableControls();
        throw;
    }
    table_->EnableControls();
}

void MaintenanceForm::Edit2Change() {
    ActiveIndexItem* entry = selected_index();
    if (!entry || !entry->Index.Field || internal_update_ || !table_ || !table_->Active()) return;
    const bool saved = searching_;
    searching_ = true;
    table_->DisableControls();
    try {
        table_->SetKey();
        entry->Index.Field->SetAsString(Edit2->Text());
        table_->GotoNearest();
    } catch (...) {
        table_->EnableControls();
        searching_ = saved;
        throw;
    }
    table_->EnableControls();
    searching_ = saved;
}

void MaintenanceForm::AskDelete() {
    if (!table_ || !Browsing() || table_->IsEmpty()) return;
    if (ui().confirm("Confirm", DeleteQuestion(), pu::buttons::YesNo) != pu::ModalResult::Yes) return;
    if (!MayDelete()) return;
    table_->Delete();
}

void MaintenanceForm::NextIndex() {
    const int count = ComboBox2->ItemCount();
    if (count < 2) return;
    ComboBox2->SetItemIndex((ComboBox2->ItemIndex() + 1) % count);
    ComboBox2Change();
}

void MaintenanceForm::FormKeyDown(int& key, pu::ShiftState shift) {
    if (!table_ || !table_->Active()) return;
    const bool browsing = Browsing();
    switch (key) {
    case pu::vk::Escape:
        if (browsing)
            Close();
        else
            table_->Cancel();
        break;
    case pu::vk::Prior:
        table_->Prior();
        break;
    case pu::vk::Next:
        table_->Next();
        break;
    case pu::vk::Home:
        table_->First();
        break;
    case pu::vk::End:
        table_->Last();
        break;
    case pu::vk::F2:
        if (browsing)
            table_->Insert();
        else
            table_->Post();
        break;
    case pu::vk::F3:
        if (browsing)
            table_->Edit();
        else
            table_->Post();
        break;
    case pu::vk::F4:
        if (shift == pu::shift::None) AskDelete();
        break;
    case pu::vk::F6:
        NextIndex();
        break;
    default:
        return;
    }
    key = 0;
}

void MaintenanceForm::ApplyStandardTexts(const shared::TI_Standardlangtype& texts) {
    Label9->setText(QString::fromStdString(texts.active_index()));
    Label10->setText(QString::fromStdString(texts.active_search()));
    DBNavigator1->SetHints({texts.first(), texts.prev(), texts.next(), texts.last(), texts.add(),
                            texts.delete_(), texts.change(), texts.save()});
    BitBtn1->setText(QString::fromStdString(texts.close()));
    TextAlreadyExists = texts.already_exists();
    TextCodeInvalid = texts.code_invalid();
    TextDeleteRecord = texts.delete_record();
}

void MaintenanceForm::FinishEditAtClose() {
    if (!table_ || !(Inserting() || Editing())) return;
    pd::Field* code = code_field_.empty() ? nullptr : table_->FindField(code_field_);
    if (code && code->AsString().empty())
        table_->Cancel();
    else
        table_->Post();
}

} // namespace bo
