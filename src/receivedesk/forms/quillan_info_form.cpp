#include "receivedesk/forms/quillan_info_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// The per-store fields in the dialog's order; category may be missing from the table.
constexpr const char* kCategory = "category";
constexpr const char* kRevLetter = "rev_letter";
constexpr const char* kRevCode = "rev_code";
constexpr const char* kGlEntity = "gl_entity";
constexpr const char* kGlNumber = "gl_number";

std::string field_text(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

// A text into a field of its layout's type: a text field takes it as it is; a number field
// takes it when it is a number and keeps its value otherwise.
void write_text(data::DataSet& table, const char* name, const std::string& text) {
    data::Field* field = table.FindField(name);
    if (!field) return;
    if (field->DataType() == data::FieldType::String || field->DataType() == data::FieldType::Memo) {
        field->SetAsString(text);
        return;
    }
    if (text.empty()) {
        field->Clear();
        return;
    }
    const double sentinel = -1.5e300;
    const double value = shared::StrToFloatDef(text, sentinel);
    if (value != sentinel) field->SetAsFloat(value);
}

data::Field* store_number_field(data::DataSet& table) {
    data::Field* field = table.FindField("STORE_");
    return field ? field : table.FindField("STORE#");
}

} // namespace

std::vector<std::string> RevenueLetterEntries(const std::string& path) {
    std::vector<std::string> entries;
    std::string text;
    try {
        if (!platform::fs::file_exists(path)) return entries;
        text = platform::cp1252_to_utf8(platform::fs::read_file(path));
    } catch (const std::exception&) {
        return entries; // no file: no letters
    }
    bool inside = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = platform::trim(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            inside = close != std::string::npos &&
                     platform::same_text(platform::trim(line.substr(1, close - 1)), kRevenueCodeSection);
            continue;
        }
        if (!inside || line.empty() || line.front() == ';') continue;
        const std::size_t eq = line.find('=');
        entries.push_back(eq == std::string::npos ? line : line.substr(eq + 1));
    }
    return entries;
}

TFormQuillanMissingInfoEntry::TFormQuillanMissingInfoEntry(const shared::SetupContext& setup,
                                                           platform::Clock& clock, ui::UiService& ui,
                                                           QWidget* parent, Translator translate)
    : ui::Form(parent, "FormQuillanMissingInfoEntry"), ui_(ui) {
    const auto tr = [&](const char* text) {
        return QString::fromStdString(translate ? translate(text) : std::string(text));
    };
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption(tr("Missing Item Information").toStdString());
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    group->setObjectName("GroupBox1");
    auto* fields = new QFormLayout(group);
    EditCategory = new ui::Edit(group, "EditCategory");
    ComboRevLetter = new ui::ComboBox(group, "ComboRevLetter");
    EditRevCode = new ui::Edit(group, "EditRevCode");
    EditGlEntity = new ui::Edit(group, "EditGlEntity");
    EditGlNumber = new ui::Edit(group, "EditGlNumber");
    ComboStatus = new ui::ComboBox(group, "ComboStatus");
    const std::pair<const char*, QWidget*> rows[] = {
        {"Category:", EditCategory},   {"Revenue Letter:", ComboRevLetter}, {"Revenue Code:", EditRevCode},
        {"G/L Entity:", EditGlEntity}, {"G/L Number:", EditGlNumber},       {"Status:", ComboStatus}};
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(tr(caption), group);
        label->setBuddy(box);
        fields->addRow(label, box);
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOK = new QPushButton(tr("OK"), this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonCancel = new QPushButton(tr("Cancel"), this);
    ButtonCancel->setObjectName("ButtonCancel");
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { SetModalResult(ui::ModalResult::OK); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { SetModalResult(ui::ModalResult::Cancel); });
    ButtonCancel->setDefault(true);
    ButtonCancel->setFocus();
    OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };

    ComboStatus->AddItem(translate ? translate("Active") : "Active");
    ComboStatus->AddItem(translate ? translate("Inactive") : "Inactive");
    // The revenue letters: one entry per line of the section.
    ComboRevLetter->AddItem({}); // the empty choice
    for (const std::string& entry : RevenueLetterEntries(platform::fs::join(setup.DataDir, "i_plumn.ini")))
        ComboRevLetter->AddItem(entry);
    StoreTag = std::make_unique<shared::TStoreTag>(setup.DataDir, "STORETAG.DAT");
    ItemTable = std::make_unique<bo::TTablePlu>(setup, clock);
    ItemTable->SetTableName("PLU.DBF");
    ItemTable->SetIndexName("CODE");
    StoreItemTable = std::make_unique<bo::TTablePluStore>(setup, clock);
    StoreItemTable->SetIndexName("CODE");
    EditCategory->setEnabled(false);
}

TFormQuillanMissingInfoEntry::~TFormQuillanMissingInfoEntry() {
    for (bo::TOrvantaTable* table :
         std::initializer_list<bo::TOrvantaTable*>{ItemTable.get(), StoreItemTable.get()})
        if (table && table->Active()) {
            if (table->State() != data::DataSetState::Browse) table->Cancel();
            table->Close();
        }
}

ui::ModalResult TFormQuillanMissingInfoEntry::Execute() {
    const int store = StoreTag->readstore_num();
    bo::TTablePluStore& row = *StoreItemTable;
    if (!row.Active()) row.Open();
    // 1. The row of this store, made when missing (it stays, whatever the answer).
    if (!row.FindRecordByCodeStore(Code, store)) {
        row.Append();
        row.FieldByName("CODE").SetAsString(Code);
        if (data::Field* number = store_number_field(row)) number->SetAsInteger(store);
        row.Post();
        row.FindRecordByCodeStore(Code, store);
    }
    // 2. Its values; the letter by the first character of an entry.
    EditCategory->setEnabled(row.FindField(kCategory) != nullptr);
    EditCategory->SetText(field_text(row, kCategory));
    EditRevCode->SetText(field_text(row, kRevCode));
    EditGlEntity->SetText(field_text(row, kGlEntity));
    EditGlNumber->SetText(field_text(row, kGlNumber));
    const std::string letter = field_text(row, kRevLetter);
    ComboRevLetter->SetItemIndex(0);
    for (int i = 1; !letter.empty() && i < ComboRevLetter->ItemCount(); ++i) {
        const std::string entry = ComboRevLetter->Items(i);
        if (!entry.empty() && entry[0] == letter[0]) {
            ComboRevLetter->SetItemIndex(i);
            break;
        }
    }
    // 3. The item's status: the entry at its value, the first when it indexes none.
    if (!ItemTable->Active()) ItemTable->Open();
    item_found_ = ItemTable->FindRecordByCode(Code);
    int status = 0;
    if (item_found_)
        if (data::Field* field = ItemTable->FindField("STATUS"); field && !field->IsNull())
            status = static_cast<int>(field->AsInteger());
    ComboStatus->SetItemIndex(status >= 0 && status < ComboStatus->ItemCount() ? status : 0);
    ButtonCancel->setFocus();
    return ShowModal(ui_) == ui::ModalResult::OK ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

bool TFormQuillanMissingInfoEntry::EntryValid() const {
    if (ComboStatus->ItemIndex() > 0) return false; // not Active
    const bool category = !EditCategory->isEnabled() || !platform::trim(EditCategory->Text()).empty();
    return category && ComboRevLetter->ItemIndex() > 0 &&
           !ComboRevLetter->Items(ComboRevLetter->ItemIndex()).empty() &&
           !platform::trim(EditRevCode->Text()).empty() && !platform::trim(EditGlEntity->Text()).empty() &&
           !platform::trim(EditGlNumber->Text()).empty();
}

void TFormQuillanMissingInfoEntry::FormCloseQuery(bool& can_close) {
    if (GetModalResult() != ui::ModalResult::OK) {
        if (StoreItemTable->Active() && StoreItemTable->State() != data::DataSetState::Browse)
            StoreItemTable->Cancel();
        return;
    }
    can_close = EntryValid();
    if (can_close) save();
}

void TFormQuillanMissingInfoEntry::save() {
    const std::string category = platform::trim(EditCategory->Text());
    const std::string letter = ComboRevLetter->Items(ComboRevLetter->ItemIndex()).substr(0, 1);
    const std::string code = platform::trim(EditRevCode->Text());
    const std::string entity = platform::trim(EditGlEntity->Text());
    const std::string number = platform::trim(EditGlNumber->Text());
    bo::TTablePluStore& row = *StoreItemTable;
    row.Edit();
    try {
        write_text(row, kCategory, category);
        write_text(row, kRevLetter, letter);
        write_text(row, kRevCode, code);
        write_text(row, kGlEntity, entity);
        write_text(row, kGlNumber, number);
        row.Post();
    } catch (...) {
        row.Cancel();
        throw;
    }
    if (!item_found_ || !ItemTable->FindRecordByCode(Code)) return;
    bo::TTablePlu& item = *ItemTable;
    item.Edit();
    try {
        if (data::Field* status = item.FindField("STATUS")) status->SetAsInteger(ComboStatus->ItemIndex());
        write_text(item, "category", category);
        write_text(item, "width", letter);
        write_text(item, "family", code);
        write_text(item, "weight", entity);
        write_text(item, "length", number);
        item.Post();
    } catch (...) {
        item.Cancel();
        throw;
    }
}

void TFormQuillanMissingInfoEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ButtonCancel->click();
        event->accept();
        return;
    }
    ui::Form::keyPressEvent(event);
}

void TFormQuillanMissingInfoEntry::reject() {
    ButtonCancel->click();
}

} // namespace receivedesk
