// The report filter, field, breakout and transaction-type helpers.
#include "backoffice/reporting/analysis_common.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QVariant>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/edit_mask.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

// Runs a key filter on the characters typed into an edit: a character set to 0 is dropped,
// one changed is typed in its place.
class KeyPressRelay final : public QObject {
public:
    KeyPressRelay(QObject* edit, KeyPressHandler handler) : QObject(edit), handler_(std::move(handler)) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without exactly one character of text, such as the arrows, go to the edit
        // unfiltered.
        if (text.size() != 1) return false;
        const int byte = platform::cp1252_byte(text.at(0).unicode());
        // A character with no cp1252 byte cannot be shown to the handler, so it passes unchanged.
        if (byte < 0) return false;
        char key = static_cast<char>(byte);
        const char typed = key;
        handler_(key);
        // An untouched character is left to the edit's own key handling. With NumberFieldKeyPress,
        // "7" takes this path, while "x" becomes 0 and is swallowed below.
        if (key == typed) return false;
        // A replacement is inserted directly, not as a new key event, so it does not run through
        // this filter again. If a handler turns "a" into "A", only "A" arrives, because the
        // original event is consumed.
        if (key != 0)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->insert(QString::fromStdString(platform::cp1252_to_utf8(std::string(1, key))));
        return true;
    }

private:
    KeyPressHandler handler_;
};

// A row's position in the table below is its type number, so rows must not be moved. Row 7, "PAID
// OUT 1", is accumulated, is no sale and has add 0, so it subtracts.
struct TransTypeDefault {
    const char* caption;
    bool sales;
    bool accumulate;
    int add;
};

// The register's transaction types 0 to 35.
constexpr TransTypeDefault kTransTypes[36] = {
    {"SALE", true, true, 1},        {"Refund", true, true, 1},      {"LAYWY", false, false, 1},
    {"SPCL", false, false, 1},      {"QUOT", false, false, 1},      {"BORD", false, false, 1},
    {"ROA", false, true, 1},        {"PAID OUT 1", false, true, 0}, {"FL IN", false, true, 1},
    {"FLOUT", false, true, 0},      {"L PAY", false, true, 1},      {"L CMP", true, true, 1},
    {"L CNC", false, false, 1},     {"S PAY", false, true, 1},      {"S CNC", false, false, 1},
    {"NoSal", false, false, 1},     {"OnHld", false, false, 1},     {"S PRE", false, false, 1},
    {"S CMP", true, true, 1},       {"VOID", false, false, 1},      {" RPT ", false, false, 1},
    {" RPT ", false, false, 1},     {" RPT ", false, false, 1},     {"GIFT", false, false, 1},
    {"Void", false, false, 1},      {"RePrint", false, false, 1},   {"RET", true, true, 1},
    {"SWAP", true, true, 1},        {"BBACK", true, true, 1},       {"BB-UP", true, true, 1},
    {"TM IN", false, false, 1},     {"TMOUT", false, false, 1},     {"PAID OUT 2", false, true, 0},
    {"PAID OUT 3", false, true, 0}, {"PAID OUT 4", false, true, 0}, {"PAID OUT 5", false, true, 0},
};

} // namespace

// The codes have gaps (8 and 10, for instance, are not used), so each type is mapped by name and
// not by its enum value. A value outside the cases gives 0, unknown.
std::uint8_t field_type_code(platform::data::FieldType type) {
    using platform::data::FieldType;
    switch (type) {
    case FieldType::String:
        return 1;
    case FieldType::SmallInt:
        return 2;
    case FieldType::Integer:
        return 3;
    case FieldType::Word:
        return 4;
    case FieldType::Boolean:
        return 5;
    case FieldType::Float:
        return 6;
    case FieldType::Currency:
        return 7;
    case FieldType::Date:
        return 9;
    case FieldType::DateTime:
        return 11;
    case FieldType::Memo:
        return 16;
    }
    return 0;
}

// name is the list key and field_name the real column; the two differ for an entry that was given
// the "_1" suffix.
TMasterFieldInfo::TMasterFieldInfo(std::string name, std::string alias, std::uint8_t data_type,
                                   std::string field_name)
    : FieldName(std::move(field_name)), Name(std::move(name)), Alias(std::move(alias)), DataType(data_type) {}

void BuildMasterFieldList(TMasterFieldList& list, platform::data::Table& table, std::string_view table_name,
                          std::string_view alias) {
    const std::string old_name = table.TableName();
    const std::string old_index = table.IndexName();
    // Runs on both the normal and the failing path. It closes the table before renaming it, so the
    // caller gets the table back closed even if it was open on entry.
    const auto restore = [&] {
        table.Close();
        table.SetTableName(old_name);
        table.SetIndexName(old_index);
    };
    try {
        table.Close();
        table.SetTableName(std::string(table_name));
        table.SetIndexName(""); // natural order: the former index may not exist there
        table.Open();
        for (int i = 0; i < table.FieldCount(); ++i) {
            const platform::data::Field& field = table.Fields(i);
            std::string key = field.FieldName();
            // IndexOf compares exactly, so names differing only in case do not collide. If three
            // tables with a CODE field are added to an empty list, the first gives CODE, the
            // second CODE_1, and the third is skipped.
            if (list.IndexOf(key) >= 0) {
                key += "_1";
                if (list.IndexOf(key) >= 0) continue;
            }
            // The entry keeps the field's own name beside the key, so that WriteFieldName can get
            // back from CODE_1 to CODE.
            list.Add(key, std::make_unique<TMasterFieldInfo>(
                              key, std::string(alias), field_type_code(field.DataType()), field.FieldName()));
        }
    } catch (...) {
        // Fields added before the failure stay in the list; only the table's name and index are
        // put back.
        restore();
        throw;
    }
    restore();
}

void NumberFieldKeyPress(char& key) {
    // "5" stays, while "-", "." and the blank become 0. Bytes beyond "~" lie outside the tested
    // range and pass, as control codes do.
    if (key >= ' ' && key <= '~' && !(key >= '0' && key <= '9')) key = 0;
}

// --- TFilterGroupInfo ---

TFilterGroupInfo::TFilterGroupInfo(QCheckBox* check_box, platform::ui::MaskEdit* low,
                                   platform::ui::MaskEdit* high, QWidget* stop_panel)
    : CheckBox1(check_box), EditMask1(low), EditMask2(high), StopPanel(stop_panel) {
    writeName("");
    // This emits clicked(false) on a usable check box, so a handler connected beforehand already
    // runs during construction.
    writeChecked(false);
    if (CheckBox1)
        if (QWidget* parent = CheckBox1->parentWidget(); parent && !parent->isWindow())
            parent->setVisible(true);
}

TFilterGroupInfo::~TFilterGroupInfo() {
    WriteKeyPress(nullptr);
}

void TFilterGroupInfo::writeName(const std::string& text) {
    // Without a check box Name keeps its old value too, not just the caption.
    if (!CheckBox1) return;
    Name = text;
    CheckBox1->setText(QString::fromStdString(text));
}

void TFilterGroupInfo::writeEditMask(std::string_view mask) {
    for (platform::ui::MaskEdit* edit : {EditMask1, EditMask2})
        if (edit) edit->SetEditMask(mask);
}

void TFilterGroupInfo::writeMaxLength(int length) {
    for (platform::ui::MaskEdit* edit : {EditMask1, EditMask2})
        if (edit) edit->setMaxLength(length);
}

std::string TFilterGroupInfo::readLoText() const {
    return EditMask1 ? EditMask1->Text() : std::string();
}

void TFilterGroupInfo::writeLoText(const std::string& text) {
    if (EditMask1) EditMask1->SetText(text);
}

std::string TFilterGroupInfo::readHiText() const {
    return EditMask2 ? EditMask2->Text() : std::string();
}

void TFilterGroupInfo::writeHiText(const std::string& text) {
    if (EditMask2) EditMask2->SetText(text);
}

bool TFilterGroupInfo::readChecked() const {
    if (!CheckBox1) return false;
    return CheckBox1->isHidden() || CheckBox1->isChecked();
}

void TFilterGroupInfo::writeChecked(bool state) {
    // The box's own flags, not what its (perhaps unshown) form makes of them.
    if (!CheckBox1 || CheckBox1->isHidden() || CheckBox1->testAttribute(Qt::WA_ForceDisabled)) return;
    CheckBox1->setChecked(state);
    // setChecked does not emit clicked, so it is emitted by hand. It comes after the state change,
    // so that the handler reads the new state from the box.
    Q_EMIT CheckBox1->clicked(state);
}

void TFilterGroupInfo::LastField(QWidget* panel) {
    if (!panel) return;
    if (StopPanel) {
        // A stop panel at y 120 gives the panel a height of 122.
        panel->resize(panel->width(), StopPanel->y() + 2);
        StopPanel->setVisible(false);
    } else {
        // A panel without a "Tag" property gets height 0, because an invalid QVariant converts to
        // 0.
        panel->resize(panel->width(), panel->property("Tag").toInt());
    }
}

void TFilterGroupInfo::WriteFieldName(const std::string& field_name, const TMasterFieldList* list) {
    MasterIndex = list ? list->IndexOf(field_name) : -1;
    myFieldName = field_name;
    // Without a match, alias and type keep the values they had before the call.
    if (MasterIndex < 0) return;
    const TMasterFieldInfo& master = *list->Objects(MasterIndex);
    myAlias = master.Alias;
    myDataType = master.DataType;
    // Replaces the list key set above by the real field name: for the key CODE_1 of a field CODE,
    // myFieldName ends as CODE.
    myFieldName = master.FieldName;
}

void TFilterGroupInfo::WriteKeyPress(KeyPressHandler handler) {
    for (QObject* filter : key_filters_)
        delete filter;
    // The former relays are gone before new ones are made, so a second call replaces the handler
    // instead of stacking another on it.
    key_filters_.clear();
    if (!handler) return;
    for (platform::ui::MaskEdit* edit : {EditMask1, EditMask2})
        if (edit) key_filters_.push_back(new KeyPressRelay(edit, handler));
}

// --- breakout levels ---

void TCombobox3DetailBase::read(std::string_view line, const TMasterFieldList* list) {
    Caption = shared::GetField(0, line);
    FieldName = shared::GetField(1, line);
    MasterIndex = list ? list->IndexOf(FieldName) : -1;
    // Set only on a match; reading another line into the same object without a match leaves the
    // earlier value.
    if (MasterIndex >= 0) myHasDesc = !list->Objects(MasterIndex)->LookUpListField.empty();
    // This test ignores case but the index lookup does not: "code_1" counts as a code even though
    // it does not find the key CODE_1.
    myIsCode = platform::same_text(FieldName, "CODE") || platform::same_text(FieldName, "CODE_1");
}

TCombobox3Info::TCombobox3Info() : TCombobox3Info([] { return std::make_unique<TCombobox3DetailInfo>(); }) {}

TCombobox3Info::TCombobox3Info(const DetailMaker& make) {
    // The maker runs once for each of the six levels and must return an object every time, because
    // DetailInfo dereferences the entry without a null check.
    for (auto& detail : details_)
        detail = make();
}

TCombobox3DetailInfo& TCombobox3Info::DetailInfo(int n) const {
    // Level 1 is index 0. Levels 0 and 7 both throw std::out_of_range from at(), since -1 becomes
    // a huge index in the cast.
    return *details_.at(static_cast<std::size_t>(n - 1));
}

// --- transaction types ---

TTransTypeInfo::TTransTypeInfo(std::string caption, int add, bool accumulate, bool sales)
    : Caption(std::move(caption)), Add(add), Accumulate(accumulate), Sales(sales) {}

void TransTypeInfoSetDefaults(TTransTypeList* list, const shared::SetupContext& setup) {
    if (!list) return;
    // Clearing first makes each entry's position equal its type number and avoids duplicate keys,
    // of which IndexOf would find only the first.
    TransTypeInfoClear(list);
    for (int n = 0; n < 36; ++n) {
        const TransTypeDefault& d = kTransTypes[n];
        list->Add(std::to_string(n),
                  std::make_unique<TTransTypeInfo>(d.caption, d.add, d.accumulate, d.sales));
    }
    shared::TSysFile sys(setup.CompFile, setup.DataDir);
    shared::TmyIniFile& ini = sys.file();
    // A missing COUNT reads as 0, which leaves the built-in captions in place.
    const long count = ini.ReadInteger("POSTYPES", "COUNT", 0);
    for (long k = 0; k < count; ++k) {
        const std::string key = std::to_string(k);
        std::string value = ini.ReadString("POSTYPES", key, "");
        // A value such as "Sale,1" is cut to "Sale"; one without a comma is taken whole.
        if (value.find(',') != std::string::npos) value = shared::GetField(0, value);
        if (value.empty()) continue;
        // COUNT may exceed the built-in types: with COUNT 40, key "38" finds no entry and is
        // ignored. Only the caption changes, never the add, accumulate or sales settings.
        const int index = list->IndexOf(key);
        if (index >= 0) list->Objects(index)->Caption = value;
    }
}

void TransTypeInfoClear(TTransTypeList* list) {
    // The entries are freed here, so pointers taken earlier through Objects must not be used
    // afterwards.
    if (list) list->Clear();
}

} // namespace bo
