// The item window's look-up fields: the display and entry texts of the item fields that hold
// a code of another table (shown as the look-up combo's "code - description" item) or a code
// of a fixed list; the Enter-key movement between the edit controls and the input limits of
// the look-up combos.
#include "backoffice/items/plu_maintenance_form.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <cctype>
#include <exception>
#include <functional>

#include "backoffice/items/record_values.h"
#include "backoffice/language/main_services.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Where an item's code ends: its first " -", when that stands at position 2 or later.
std::string::size_type code_end(const std::string& item) {
    const auto at = item.find(" -");
    return at != std::string::npos && at >= 1 ? at : std::string::npos;
}

std::vector<std::string> items_of(const QComboBox* combo) {
    std::vector<std::string> out;
    if (!combo) return out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i).toStdString());
    return out;
}

// Text-from-code: the last item whose code is the stored code; none: the code itself.
std::string text_from_code(const std::vector<std::string>& items, const std::string& code) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto end = code_end(*it);
        if (end != std::string::npos && it->substr(0, end) == code) return *it;
    }
    return code;
}

// Description first ("description - code"): the code after the item's first "-".
std::string text_from_code_after_dash(const std::vector<std::string>& items, const std::string& code) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto dash = it->find('-');
        if (dash != std::string::npos && platform::trim(it->substr(dash + 1)) == code) return *it;
    }
    return code;
}

// Code-from-text: a chosen item gives its code, anything else is the code as typed; checked,
// a code no item has gives "".
std::string code_from_text(const std::vector<std::string>& items, const std::string& text, bool checked) {
    std::string code = text;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (*it == text) {
            if (const auto end = code_end(*it); end != std::string::npos) code = it->substr(0, end);
            break;
        }
    if (!checked) return code;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto end = code_end(*it);
        if (end != std::string::npos && it->substr(0, end) == code) return code;
    }
    return {};
}

std::string code_from_text_after_dash(const std::vector<std::string>& items, const std::string& text) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (*it == text) {
            const auto dash = it->find('-');
            if (dash != std::string::npos && dash >= 1) return platform::trim(it->substr(dash + 1));
            break;
        }
    return text;
}

std::string stored_code(const pd::Field& f) {
    return f.IsNull() ? std::string() : platform::trim(f.AsString());
}

std::int64_t stored_number(const pd::Field& f) {
    if (f.IsNull()) return 0;
    try {
        return f.AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

// The shown texts of a fixed list's combo.
std::vector<std::string> shown_items(const QComboBox* combo) {
    std::vector<std::string> out;
    if (!combo) return out;
    const auto* own = dynamic_cast<const pu::ComboBox*>(combo);
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(own ? own->ShownText(i) : combo->itemText(i).toStdString());
    return out;
}

// Display of a fixed list: the item at the value, item 0 outside the list.
void list_get(const QComboBox* combo, const pd::Field& f, std::string& text) {
    const auto items = shown_items(combo);
    text.clear();
    if (items.empty()) return;
    const std::int64_t value = stored_number(f);
    text = value >= 0 && value < static_cast<std::int64_t>(items.size())
               ? items[static_cast<std::size_t>(value)]
               : items[0];
}

int index_in(const std::vector<std::string>& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

[[noreturn]] void refuse(const std::string& what, std::string_view text) {
    throw pd::DataError(what + " '" + std::string(text) + "' is not in the list");
}

// Key presses and releases of the controls the window's key rules cover.
class KeyRuleFilter : public QObject {
public:
    KeyRuleFilter(QObject* owner, std::function<bool(QWidget*, QKeyEvent&)> press,
                  std::function<void(QComboBox&, int)> release)
        : QObject(owner), press_(std::move(press)), release_(std::move(release)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        if (event->type() == QEvent::KeyPress) return press_(w, static_cast<QKeyEvent&>(*event));
        if (event->type() == QEvent::KeyRelease)
            if (auto* combo = qobject_cast<QComboBox*>(w))
                release_(*combo, static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    std::function<bool(QWidget*, QKeyEvent&)> press_;
    std::function<void(QComboBox&, int)> release_;
};

} // namespace

// --- Look-up fields ---

QComboBox* TFrmPLUman::lookup_combo_of(const std::string& field_name) const {
    const std::pair<const char*, QComboBox*> combos[] = {
        {"DEPT", DBComboBoxP1E2},       {"SUB_DEPT", DBComboBoxP1E32}, {"CATEGORY", DBComboBoxP1E5E},
        {"FAMILY", DBComboBoxP1E33E},   {"GROUP", DBComboBoxMixMatch}, {"VENDOR", DBComboBoxP1E12},
        {"VENDOR_2", DBComboBoxP2E13},  {"VENDOR_3", DBComboBoxP2E14}, {"CASE_DESC", DBComboBoxP2E7E},
        {"VD_GROUP", Grp4DBComboBox1},  {"INV_TYPE", DBComboBox3},     {"STATUS", DBComboBox4},
        {"QTY_REQ", DBComboBoxQTY_REQ}, {"UOM_CONV", DBComboBoxP2E8E}, {"LABELTYPE", DBComboBoxLabelType},
    };
    for (const auto& [name, combo] : combos)
        if (field_name == name) return combo;
    const std::pair<const char*, const char*> named[] = {
        {"MEMBERSHIP", "DBComboBox3b"}, {"MANAGER_", "DBComboBox24"}, {"FS_EXMPT", "DBComboBox25"}};
    for (const auto& [name, object] : named)
        if (field_name == name) return findChild<QComboBox*>(object);
    return nullptr;
}

void TFrmPLUman::Table1DEPTGetText(pd::Field& f, std::string& text, bool) {
    try {
        text = text_from_code(items_of(DBComboBoxP1E2), stored_code(f));
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Dept get text combo except: ") + e.what());
        throw;
    }
}

void TFrmPLUman::Table1DEPTSetText(pd::Field& f, std::string_view text) {
    std::string code;
    try {
        code = code_from_text(items_of(DBComboBoxP1E2), std::string(text), true);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Dept Set Text combo except: ") + e.what());
        throw;
    }
    WriteDiagnosticLog("Dept Set Text value: " + code);
    try {
        if (code.empty()) refuse("Department", text);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Dept set text abort except: ") + e.what());
        throw;
    }
    try {
        std::int64_t number = 0;
        const std::string trimmed = platform::trim(code);
        try {
            std::size_t used = 0;
            number = std::stoll(trimmed, &used);
            if (used != trimmed.size()) number = 0;
        } catch (const std::exception&) {
            number = 0;
        }
        f.SetAsInteger(number);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Dept set text assign except: ") + e.what());
        throw;
    }
}

void TFrmPLUman::Table1SUB_DEPTGetText(pd::Field& f, std::string& text, bool) {
    text = text_from_code(items_of(DBComboBoxP1E32), stored_code(f));
}

void TFrmPLUman::Table1SUB_DEPTSetText(pd::Field& f, std::string_view text) {
    if (text.empty()) {
        f.Clear();
        return;
    }
    const std::string code = code_from_text(items_of(DBComboBoxP1E32), std::string(text), true);
    if (code.empty()) refuse("Sub-department", text);
    f.SetAsString(code);
}

void TFrmPLUman::Table1CATEGORYGetText(pd::Field& f, std::string& text, bool) {
    const auto items = items_of(DBComboBoxP1E5E);
    text = services().IsCategorySortBy("desc") ? text_from_code_after_dash(items, stored_code(f))
                                               : text_from_code(items, stored_code(f));
}

void TFrmPLUman::Table1CATEGORYSetText(pd::Field& f, std::string_view text) {
    const auto items = items_of(DBComboBoxP1E5E);
    f.SetAsString(services().IsCategorySortBy("desc") ? code_from_text_after_dash(items, std::string(text))
                                                      : code_from_text(items, std::string(text), false));
    if (services().isClientTidemoor() && Table1 && Table1->Active()) {
        AddMarineRowForCategory(record_values::text_of(*Table1, "CODE"), f.AsString());
        // The marine page's caption and groups follow the new category at once, before the
        // item is saved.
        RefreshBoatSheet();
    }
}

#define BO_PLAIN_LOOKUP(FIELD, COMBO)                                                                        \
    void TFrmPLUman::Table1##FIELD##GetText(pd::Field& f, std::string& text, bool) {                         \
        text = text_from_code(items_of(COMBO), stored_code(f));                                              \
    }                                                                                                        \
    void TFrmPLUman::Table1##FIELD##SetText(pd::Field& f, std::string_view text) {                           \
        f.SetAsString(code_from_text(items_of(COMBO), std::string(text), false));                            \
    }

BO_PLAIN_LOOKUP(FAMILY, DBComboBoxP1E33E)
BO_PLAIN_LOOKUP(GROUP, DBComboBoxMixMatch)
BO_PLAIN_LOOKUP(VENDOR_2, DBComboBoxP2E13)
BO_PLAIN_LOOKUP(VENDOR_3, DBComboBoxP2E14)
BO_PLAIN_LOOKUP(UOM, DBComboBoxP2E7E)
BO_PLAIN_LOOKUP(VD_GROUP, Grp4DBComboBox1)
#undef BO_PLAIN_LOOKUP

void TFrmPLUman::Table1VENDORGetText(pd::Field& f, std::string& text, bool) {
    const std::string code = stored_code(f);
    text = code;
    if (code.empty() || !vendor_table_) return;
    try {
        if (!vendor_table_->Active()) open_ignoring(*vendor_table_);
        if (vendor_table_->Active() && vendor_table_->FindRecordByCode(code))
            if (const pd::Field* name = vendor_table_->FindField("NAME"))
                text = code + " - " + name->AsString();
    } catch (const std::exception&) {
        // Without the vendor table the code shows alone.
    }
}

void TFrmPLUman::Table1VENDORSetText(pd::Field& f, std::string_view text) {
    f.SetAsString(code_from_text(items_of(DBComboBoxP1E12), std::string(text), false));
}

// --- Fixed lists ---

void TFrmPLUman::Table1INV_TYPE_GetText(pd::Field& f, std::string& text, bool) {
    const auto items = shown_items(DBComboBox3);
    const std::int64_t value = stored_number(f);
    if (value >= 0 && value < static_cast<std::int64_t>(items.size())) {
        text = items[static_cast<std::size_t>(value)];
        DBComboBox3->SetItemIndex(static_cast<int>(value));
    } else {
        // A value the list does not hold shows as stored and selects nothing.
        text = f.IsNull() ? std::string() : f.AsString();
        DBComboBox3->SetItemIndex(-1);
    }
}

void TFrmPLUman::Table1INV_TYPE_SetText(pd::Field& f, std::string_view) {
    f.SetAsInteger(DBComboBox3->ItemIndex());
}

void TFrmPLUman::Table1STATUS_GetText(pd::Field& f, std::string& text, bool) {
    list_get(DBComboBox4, f, text);
}

void TFrmPLUman::Table1STATUS_SetText(pd::Field& f, std::string_view text) {
    const int at = index_in(shown_items(DBComboBox4), text);
    f.SetAsInteger(at < 0 ? 0 : at);
}

void TFrmPLUman::Table1QTY_REQ_GetText(pd::Field& f, std::string& text, bool) {
    const auto items = shown_items(DBComboBoxQTY_REQ);
    text.clear();
    if (items.empty()) return;
    const std::int64_t value = stored_number(f);
    const bool within = value >= 0 && value <= 2 && value < static_cast<std::int64_t>(items.size());
    text = items[within ? static_cast<std::size_t>(value) : 0];
}

void TFrmPLUman::Table1QTY_REQ_SetText(pd::Field& f, std::string_view text) {
    const int at = index_in(shown_items(DBComboBoxQTY_REQ), text);
    f.SetAsInteger(at < 0 ? 0 : at);
}

namespace {

// Entry of a fixed list (display: list_get): the index, emptied when the text is no item.

void list_set(const QComboBox* combo, pd::Field& f, std::string_view text) {
    const int at = index_in(shown_items(combo), text);
    if (at < 0)
        f.Clear();
    else
        f.SetAsInteger(at);
}

void yes_no_get(const QComboBox* combo, const pd::Field& f, std::string& text) {
    const auto items = shown_items(combo);
    text.clear();
    const std::size_t at = !f.IsNull() && f.AsBoolean() ? 1 : 0;
    if (at < items.size()) text = items[at];
}

void yes_no_set(const QComboBox* combo, pd::Field& f, std::string_view text) {
    const int at = index_in(shown_items(combo), text);
    if (at < 0)
        f.Clear();
    else
        f.SetAsBoolean(at > 0);
}

} // namespace

void TFrmPLUman::Table1UOM_CONVGetText(pd::Field& f, std::string& text, bool) {
    list_get(DBComboBoxP2E8E, f, text);
}

void TFrmPLUman::Table1UOM_CONVSetText(pd::Field& f, std::string_view text) {
    list_set(DBComboBoxP2E8E, f, text);
}

void TFrmPLUman::Table1MEMBERSHIPGetText(pd::Field& f, std::string& text, bool) {
    list_get(lookup_combo_of("MEMBERSHIP"), f, text);
}

void TFrmPLUman::Table1MEMBERSHIPSetText(pd::Field& f, std::string_view text) {
    list_set(lookup_combo_of("MEMBERSHIP"), f, text);
}

void TFrmPLUman::MembershipGetText(pd::Field& f, std::string& text, bool display) {
    Table1MEMBERSHIPGetText(f, text, display);
}

void TFrmPLUman::MembershipSetText(pd::Field& f, std::string_view text) {
    Table1MEMBERSHIPSetText(f, text);
}

void TFrmPLUman::Table1MANAGER_GetText(pd::Field& f, std::string& text, bool) {
    yes_no_get(lookup_combo_of("MANAGER_"), f, text);
}

void TFrmPLUman::Table1MANAGER_SetText(pd::Field& f, std::string_view text) {
    yes_no_set(lookup_combo_of("MANAGER_"), f, text);
}

void TFrmPLUman::Table1FS_EXMPTGetText(pd::Field& f, std::string& text, bool) {
    yes_no_get(lookup_combo_of("FS_EXMPT"), f, text);
}

void TFrmPLUman::Table1FS_EXMPTSetText(pd::Field& f, std::string_view text) {
    yes_no_set(lookup_combo_of("FS_EXMPT"), f, text);
}

void TFrmPLUman::Table1LABELTYPEGetText(pd::Field& f, std::string& text, bool) {
    const auto items = shown_items(DBComboBoxLabelType);
    text.clear();
    if (items.empty()) return;
    const std::int64_t value = stored_number(f);
    if (value >= 0 && value < static_cast<std::int64_t>(items.size()))
        text = items[static_cast<std::size_t>(value)];
    else
        text = f.IsNull() ? std::string() : f.AsString();
}

void TFrmPLUman::Table1LABELTYPESetText(pd::Field& f, std::string_view text) {
    const auto items = shown_items(DBComboBoxLabelType);
    int at = index_in(items, text);
    if (at < 0) {
        const std::string trimmed = platform::trim(std::string(text));
        try {
            std::size_t used = 0;
            const int n = std::stoi(trimmed, &used);
            at = used == trimmed.size() && n >= 0 && n < static_cast<int>(items.size()) ? n : 0;
        } catch (const std::exception&) {
            at = 0;
        }
    }
    f.SetAsInteger(at);
}

// --- Keys and input limits ---

void TFrmPLUman::StdKeyPress(QWidget* sender, char& key) {
    if (key != '\r' || !sender) return;
    auto takes_focus = [](const QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
               !qobject_cast<const QTabWidget*>(w) && !qobject_cast<const QTabBar*>(w);
    };
    QWidget* next = sender->nextInFocusChain();
    while (next && next != sender && !takes_focus(next))
        next = next->nextInFocusChain();
    key = 0;
    if (!next || next == sender) return;
    if (next == BitBtn1) {
        const int count = PageControl1->count();
        if (count > 0) PageControl1->setCurrentIndex((PageControl1->currentIndex() + 1) % count);
        QWidget* first = PageControl1->currentWidget();
        for (QWidget* w = first ? first->nextInFocusChain() : nullptr; w && w != first;
             w = w->nextInFocusChain())
            if (takes_focus(w) && PageControl1->currentWidget()->isAncestorOf(w)) {
                w->setFocus();
                return;
            }
        return;
    }
    next->setFocus();
}

void TFrmPLUman::DBComboBoxP1E2KeyPress(QWidget* sender, char& key) {
    StdKeyPress(sender, key);
    const auto c = static_cast<unsigned char>(key);
    if (c >= 32 && !std::isdigit(c)) key = 0;
}

void TFrmPLUman::ComboKeyUp(QComboBox& combo, int key) {
    const bool letter_or_digit =
        (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (!letter_or_digit || !Table1 || !Table1->Active()) return;
    std::string field_name;
    if (const auto* data = dynamic_cast<const pu::DataControl*>(&combo)) field_name = data->DataField();
    if (field_name.empty())
        for (const char* name : {"DEPT", "SUB_DEPT", "CATEGORY", "FAMILY", "GROUP", "VENDOR", "VENDOR_2",
                                 "VENDOR_3", "CASE_DESC", "VD_GROUP"})
            if (lookup_combo_of(name) == &combo) field_name = name;
    const pd::Field* field = field_name.empty() ? nullptr : Table1->FindField(field_name);
    if (!field) return;
    QString text = combo.currentText();
    if (text.size() <= field->DisplayWidth()) return;
    text.chop(1);
    if (combo.isEditable()) combo.setEditText(text);
}

void TFrmPLUman::Grp4DBComboBox1Change() {
    const bool own = Grp4DBComboBox1->currentText().isEmpty();
    for (const char* name : {"Grp4bDBEdit2", "Grp4bDBEdit3", "Grp4bDBEdit4", "Grp4bDBEdit5"})
        if (QWidget* c = control(name)) show_with_caption(c, own);
}

void TFrmPLUman::bind_key_rules() {
    auto* filter = new KeyRuleFilter(
        this,
        [this](QWidget* w, QKeyEvent& event) {
            auto* combo = qobject_cast<QComboBox*>(w);
            if (!combo) return false;
            const QString typed = event.text();
            char key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ? '\r'
                       : typed.size() == 1 && typed[0].unicode() < 128 ? static_cast<char>(typed[0].unicode())
                                                                       : '\0';
            if (!key) return false;
            if (combo == DBComboBoxP1E2 || combo == SheetVerdellDept)
                DBComboBoxP1E2KeyPress(w, key);
            else
                StdKeyPress(w, key);
            return key == 0;
        },
        [this](QComboBox& combo, int key) { ComboKeyUp(combo, key); });
    for (QComboBox* combo : TabSheet10->findChildren<QComboBox*>())
        combo->installEventFilter(filter);
    for (pu::Edit* edit : TabSheet10->findChildren<pu::Edit*>()) {
        if (edit->OnKeyPress) continue;
        edit->OnKeyPress = [this, edit](char& key) { StdKeyPress(edit, key); };
    }
    connect(Grp4DBComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString&) { Grp4DBComboBox1Change(); });
}

} // namespace bo
