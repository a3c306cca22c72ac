// The Quillan edition's dialog for an item's missing accounting fields (see quillan_info_form.h).
#include "receivedesk/forms/quillan_info_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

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

// A missing field and a null one both read as "", so callers can ask for category without checking
// first that the table has it.
std::string field_text(const data::DataSet& table, const char* name) {
    data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

// A text into a field of its layout's type: a text field takes it as it is; a number field
// takes it when it is a number and keeps its value otherwise.
void write_text(data::DataSet& table, const char* name, const std::string& text) {
    // A field the table lacks is passed over silently, which keeps tables without category usable.
    data::Field* field = table.FindField(name);
    if (!field) return;
    if (field->DataType() == data::FieldType::String || field->DataType() == data::FieldType::Memo) {
        field->SetAsString(text);
        return;
    }
    // An emptied box makes a number field null rather than 0, so field_text reads it back as ""
    // and not as a number.
    if (text.empty()) {
        field->Clear();
        return;
    }
    // StrToFloatDef gives back the default when the text is not a number. A default this far out
    // of range keeps a real 0 apart from a failed conversion: "0" is written, "abc" leaves the
    // field as it was.
    const double sentinel = -1.5e300;
    const double value = shared::StrToFloatDef(text, sentinel);
    if (value != sentinel) field->SetAsFloat(value);
}

// Whether two texts of a field say the same: alike but for blanks, or the same number.
bool same_text_value(const std::string& a, const std::string& b) {
    // A number field may read back in another form than the one typed, so "7" and "7.00" must
    // count as equal; otherwise an untouched box would look changed. Texts that are not both
    // numbers are equal only when they match exactly after trimming, upper and lower case being
    // different.
    const std::string ta = platform::trim(a), tb = platform::trim(b);
    if (ta == tb) return true;
    const double none = -1.5e300;
    const double na = shared::StrToFloatDef(ta, none), nb = shared::StrToFloatDef(tb, none);
    return na != none && nb != none && na == nb;
}

// One field the person may have changed: what the dialog read, what it holds now.
struct TypedField {
    // Only the pointer is kept, so the name must outlive the entry; save() passes string
    // constants.
    const char* name;
    std::string typed;
};

// What the dialog read of a field ("" when it read none).
std::string read_value(const std::vector<std::pair<std::string, std::string>>& as_read, const char* name) {
    // The search compares the characters of the names exactly, so a list of typed fields must
    // spell a name as keep_as_read() did. A name not found gives "", and any text typed for it
    // then counts as a change.
    const auto read =
        std::find_if(as_read.begin(), as_read.end(), [&](const auto& entry) { return entry.first == name; });
    return read == as_read.end() ? std::string() : read->second;
}

// The typed texts that differ from what was read are written into the record (in edit under
// its lock, read again); a field another program changed meanwhile to another text is named in
// `clashes` (and nothing is written when there are any).
void write_changed(data::DataSet& table, const std::vector<std::pair<std::string, std::string>>& as_read,
                   const std::vector<TypedField>& fields, std::vector<std::string>& clashes, bool write) {
    // Three texts are weighed for each field: shown, typed and the one in the record now. With 100
    // shown and 200 typed, a record still at 100 takes 200, a record at 150 is a clash, and a
    // record already at 200 is none, because both sides agree.
    for (const TypedField& f : fields) {
        if (!table.FindField(f.name)) continue;
        const std::string shown = read_value(as_read, f.name);
        if (same_text_value(f.typed, shown)) continue; // not changed by the person
        const std::string now = field_text(table, f.name);
        if (!same_text_value(now, shown) && !same_text_value(now, f.typed)) {
            clashes.push_back(table.FieldByName(f.name).FieldName() + ": yours " + f.typed + ", now " + now);
            continue;
        }
        // With `write` false this is a trial run that only collects clashes. save() makes that run
        // over both records before it lets either be written.
        if (write) write_text(table, f.name, f.typed);
    }
}

// The store number field goes by one of two names depending on the table's layout; the result is
// null when neither is there.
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
        // The whole text is converted before it is split, so the section name is compared and the
        // entries are returned in UTF-8.
        text = platform::cp1252_to_utf8(platform::fs::read_file(path));
    } catch (const std::exception&) {
        return entries; // no file: no letters
    }
    bool inside = false;
    std::size_t start = 0;
    // The "<=" lets a last line without a line feed be read. At the end of the text `end` becomes
    // its size and `start` one more, which stops the loop; an empty text makes one pass over an
    // empty line that is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = platform::trim(text.substr(start, end - start));
        start = end + 1;
        // Each header line decides anew whether the following lines count, so a section that
        // appears twice gives the entries of both parts. A header without "]" ends the section.
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            inside = close != std::string::npos &&
                     platform::same_text(platform::trim(line.substr(1, close - 1)), kRevenueCodeSection);
            continue;
        }
        if (!inside || line.empty() || line.front() == ';') continue;
        const std::size_t eq = line.find('=');
        // Only the first "=" splits the line: "A=Rent=Old" gives "Rent=Old", and a line without
        // one is taken whole. "A=" gives an empty entry, which EntryValid() refuses.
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
    // With these hints the window has a title bar but no system menu or close button, so the
    // dialog is left by its buttons or by Escape.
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
    // The buttons only set the modal result. Whether the dialog may really close is decided in
    // FormCloseQuery, where an OK can still be turned down.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { SetModalResult(ui::ModalResult::OK); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { SetModalResult(ui::ModalResult::Cancel); });
    ButtonCancel->setDefault(true);
    ButtonCancel->setFocus();
    OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };

    // The order of the two entries is the stored value: save() writes the index itself into
    // STATUS, 0 for Active and 1 for Inactive. An entry put before or between them would change
    // the meaning of the records.
    ComboStatus->AddItem(translate ? translate("Active") : "Active");
    ComboStatus->AddItem(translate ? translate("Inactive") : "Inactive");
    // The revenue letters: one entry per line of the section.
    ComboRevLetter->AddItem({}); // the empty choice
    for (const std::string& entry : RevenueLetterEntries(platform::fs::join(setup.DataDir, "i_plumn.ini")))
        ComboRevLetter->AddItem(entry);
    // The record objects are only set up here; Execute() opens the two tables, and they stay open
    // until the destructor closes them.
    StoreTag = std::make_unique<shared::TStoreTag>(setup.DataDir, "STORETAG.DAT");
    ItemTable = std::make_unique<bo::TTablePlu>(setup, clock);
    ItemTable->SetTableName("PLU.DBF");
    ItemTable->SetIndexName("CODE");
    StoreItemTable = std::make_unique<bo::TTablePluStore>(setup, clock);
    StoreItemTable->SetIndexName("CODE");
    // The category box stays disabled until Execute() has seen whether the per-store table has
    // that field.
    EditCategory->setEnabled(false);
}

TFormQuillanMissingInfoEntry::~TFormQuillanMissingInfoEntry() {
    for (bo::TOrvantaTable* table :
         std::initializer_list<bo::TOrvantaTable*>{ItemTable.get(), StoreItemTable.get()})
        if (table && table->Active()) {
            // A record still in edit or insert is cancelled before its table is closed, so values
            // that were not posted are dropped.
            if (table->State() != data::DataSetState::Browse) table->Cancel();
            table->Close();
        }
}

// Code must be set before the call. The dialog can be run again for another item: open tables are
// reused, and all boxes and the kept values are filled afresh.
ui::ModalResult TFormQuillanMissingInfoEntry::Execute() {
    const int store = StoreTag->readstore_num();
    bo::TTablePluStore& row = *StoreItemTable;
    if (!row.Active()) row.Open();
    // 1. The row of this store, made when missing (it stays, whatever the answer).
    if (!row.FindRecordByCodeStore(Code, store)) {
        // Code and store number are both set before the Post, because the row is looked up by this
        // pair. The search after it makes the new row the current one for the steps below.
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
    select_letter(field_text(row, kRevLetter));
    // 3. The item's status: the entry at its value, the first when it indexes none.
    if (!ItemTable->Active()) ItemTable->Open();
    // The result is kept because keep_as_read() and save() depend on it. With no item record the
    // dialog still works, but only on the per-store row.
    item_found_ = ItemTable->FindRecordByCode(Code);
    int status = 0;
    if (item_found_)
        if (data::Field* field = ItemTable->FindField("STATUS"); field && !field->IsNull())
            status = static_cast<int>(field->AsInteger());
    // A status outside the list, such as 5, is shown as the first entry, so the index is always
    // one the list has.
    ComboStatus->SetItemIndex(status >= 0 && status < ComboStatus->ItemCount() ? status : 0);
    // This has to come after both records are found and before the dialog runs: the kept texts are
    // what save() later compares with the typed ones and with the records.
    keep_as_read();
    ButtonCancel->setFocus();
    // Any result other than OK is returned as Cancel, so the caller has just two cases to handle.
    return ShowModal(ui_) == ui::ModalResult::OK ? ui::ModalResult::OK : ui::ModalResult::Cancel;
}

bool TFormQuillanMissingInfoEntry::EntryValid() const {
    if (ComboStatus->ItemIndex() > 0) return false; // not Active
    const bool category = !EditCategory->isEnabled() || !platform::trim(EditCategory->Text()).empty();
    // Index 0 is the empty choice, and a line such as "A=" in the settings file gives an empty
    // entry further down; neither counts as a letter. Boxes holding only blanks count as empty.
    return category && ComboRevLetter->ItemIndex() > 0 &&
           !ComboRevLetter->Items(ComboRevLetter->ItemIndex()).empty() &&
           !platform::trim(EditRevCode->Text()).empty() && !platform::trim(EditGlEntity->Text()).empty() &&
           !platform::trim(EditGlNumber->Text()).empty();
}

void TFormQuillanMissingInfoEntry::FormCloseQuery(bool& can_close) {
    // Any answer but OK leaves `can_close` as it came and drops a pending edit of the per-store
    // row.
    if (GetModalResult() != ui::ModalResult::OK) {
        if (StoreItemTable->Active() && StoreItemTable->State() != data::DataSetState::Browse)
            StoreItemTable->Cancel();
        return;
    }
    // The check comes first, so save() runs only on complete values. When either gives false the
    // dialog stays open with what was typed; a failed check shows no message, while a clash is
    // told by save().
    can_close = EntryValid();
    if (can_close) can_close = save();
}

void TFormQuillanMissingInfoEntry::select_letter(const std::string& letter) {
    // The empty entry is set first, so a letter that is blank or not in the list leaves nothing
    // chosen and OK is refused until the person picks one.
    ComboRevLetter->SetItemIndex(0);
    for (int i = 1; !letter.empty() && i < ComboRevLetter->ItemCount(); ++i) {
        const std::string entry = ComboRevLetter->Items(i);
        // Only the first character counts and case matters: a stored "R" picks the first entry
        // beginning with "R", whatever text follows it.
        if (!entry.empty() && entry[0] == letter[0]) {
            ComboRevLetter->SetItemIndex(i);
            break;
        }
    }
}

void TFormQuillanMissingInfoEntry::keep_as_read() {
    // The lists are emptied first because this runs again after a clash, and read_value() returns
    // the first match, which would otherwise be the old text.
    row_as_read_.clear();
    item_as_read_.clear();
    for (const char* name : {kCategory, kRevLetter, kRevCode, kGlEntity, kGlNumber})
        row_as_read_.emplace_back(name, field_text(*StoreItemTable, name));
    if (!item_found_) return;
    // These names must match those save() lists for the item, letter for letter. A name left out
    // here would read as "", and its box would count as changed on every OK.
    for (const char* name : {"STATUS", "category", "width", "family", "weight", "length"})
        item_as_read_.emplace_back(name, field_text(*ItemTable, name));
}

bool TFormQuillanMissingInfoEntry::save() {
    const std::string category = platform::trim(EditCategory->Text());
    // The record holds just the first character of the chosen entry, the same one select_letter()
    // searches by.
    const std::string letter = ComboRevLetter->Items(ComboRevLetter->ItemIndex()).substr(0, 1);
    const std::string code = platform::trim(EditRevCode->Text());
    const std::string entity = platform::trim(EditGlEntity->Text());
    const std::string number = platform::trim(EditGlNumber->Text());
    const std::vector<TypedField> row_fields{{kCategory, category},
                                             {kRevLetter, letter},
                                             {kRevCode, code},
                                             {kGlEntity, entity},
                                             {kGlNumber, number}};
    // The item gets the same values under its own field names, and each is compared with what the
    // item held, not with the per-store row. The two records can therefore differ in which fields
    // are written.
    const std::vector<TypedField> item_fields{{"STATUS", std::to_string(ComboStatus->ItemIndex())},
                                              {"category", category},
                                              {"width", letter},
                                              {"family", code},
                                              {"weight", entity},
                                              {"length", number}};
    // The dialog was open while the registers and other programs went on: each record is
    // locked and read again now, and gets only what the person changed of what was shown.
    bo::TTablePluStore& row = *StoreItemTable;
    bo::TTablePlu& item = *ItemTable;
    // The item is looked up again because it may have gone while the dialog was open; then only
    // the per-store row is saved.
    const bool with_item = item_found_ && item.FindRecordByCode(Code);
    std::vector<std::string> clashes;
    row.Edit();
    try {
        if (with_item) item.Edit();
        // Both records go through the trial run before either is written, so a clash in the item
        // also keeps the per-store row unchanged.
        write_changed(row, row_as_read_, row_fields, clashes, false);
        if (with_item) write_changed(item, item_as_read_, item_fields, clashes, false);
        if (!clashes.empty()) {
            // The boxes the person left alone show what the row holds now.
            const std::pair<const char*, ui::Edit*> boxes[] = {{kCategory, EditCategory},
                                                               {kRevCode, EditRevCode},
                                                               {kGlEntity, EditGlEntity},
                                                               {kGlNumber, EditGlNumber}};
            // A box that still holds what was shown takes the record's present value; a box the
            // person changed keeps its text. This must happen before keep_as_read() replaces the
            // texts it compares with.
            for (const auto& [name, box] : boxes)
                if (same_text_value(platform::trim(box->Text()), read_value(row_as_read_, name)))
                    box->SetText(field_text(row, name));
            if (same_text_value(letter, read_value(row_as_read_, kRevLetter)))
                select_letter(field_text(row, kRevLetter));
            // Both edits are given up before the message is shown, so no record stays in edit
            // while the person reads it.
            row.Cancel();
            if (with_item) item.Cancel();
            keep_as_read(); // a second OK writes the person's values over these
            std::string text = "Another program changed this item while it was edited:";
            for (const std::string& clash : clashes)
                text += "\n" + clash;
            ui_.error("Error", text + "\nOK again keeps your values; Cancel keeps the item as it is now.");
            return false;
        }
        write_changed(row, row_as_read_, row_fields, clashes, true);
        row.Post();
        if (with_item) {
            write_changed(item, item_as_read_, item_fields, clashes, true);
            item.Post();
        }
    } catch (...) {
        // Just a record still in edit is cancelled, so a per-store row already posted stays
        // written when the item fails after it. The error then goes on to the caller.
        if (row.State() != data::DataSetState::Browse) row.Cancel();
        if (item.State() != data::DataSetState::Browse) item.Cancel();
        throw;
    }
    return true;
}

void TFormQuillanMissingInfoEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the button, so it takes the same path as a click and FormCloseQuery
        // sees a Cancel result.
        ButtonCancel->click();
        event->accept();
        return;
    }
    ui::Form::keyPressEvent(event);
}

// Closing by way of reject() is sent through the Cancel button too, so the modal result is set
// here as it is by a click.
void TFormQuillanMissingInfoEntry::reject() {
    ButtonCancel->click();
}

} // namespace receivedesk
