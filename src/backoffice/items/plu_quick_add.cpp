// The item window's quick-add and quick-edit page (TabSheet12): the rows chosen in
// i_plumn.ini, "Quick Add", "OK", "Done", Enter between the fields, and the code of the last
// quick-added item kept in storedesk.INI.
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <string>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// The row height and label width are pixels of the fixed geometry below; the entry width counts
// characters and serves when an entry gives no usable third part.
constexpr int kQuickAddRowHeight = 26;
constexpr int kQuickAddLabelWidth = 190;
constexpr int kDefaultEntryWidth = 10;

// Enter in a quick-add field goes to the form's key handler.
class QuickAddKeys : public QObject {
public:
    // The form is the parent and deletes the filter, so the reference to it holds as long as the
    // filter exists.
    QuickAddKeys(TFrmPLUman& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The main Enter key and the one on the keypad count alike; other keys reach the edit or
        // combo unchanged.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        char c = '\r';
        form_.DBEditP1QuickAddKeyPress(qobject_cast<QWidget*>(watched), c);
        // The handler zeroes the character once it has moved the focus, and true then stops the
        // key press before the edit or combo sees it.
        return c == 0;
    }

private:
    TFrmPLUman& form_;
};

// An item copied from a template combo: shows the template item's text.
class CopiedItemText : public pu::ItemObject {
public:
    // Keeps its own copy of the text, so the row's list does not depend on how long the template's
    // objects live.
    explicit CopiedItemText(std::string text) : text_(std::move(text)) {}
    std::string shown_text() const override { return text_; }

private:
    std::string text_;
};

// Ends the caption with a colon without doubling it: "Price" becomes "Price:", "Price:" stays, and
// an empty caption gives ":".
std::string quick_add_caption(std::string caption) {
    if (caption.empty() || caption.back() != ':') caption += ':';
    return caption;
}

// The parts of a QuickAdd entry: split at byte 0xBA when it holds one, else at commas.
std::vector<std::string> quick_add_entry_parts(const std::string& value) {
    // The two-byte UTF-8 form is looked for first because its second byte is 0xBA too: splitting
    // at the single byte would leave a stray 0xC2 at the end of the part before it. Once either
    // form is found, commas are ordinary text.
    std::string sep = ",";
    if (value.find("\xC2\xBA") != std::string::npos)
        sep = "\xC2\xBA";
    else if (value.find('\xBA') != std::string::npos)
        sep = "\xBA";
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = value.find(sep, start);
        // Empty parts are kept so that positions stay fixed: "Price,,8" gives "Price", "" and "8",
        // and an empty value gives one empty part.
        parts.push_back(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + sep.size();
    }
    return parts;
}

// The field name without an extension (a dot and at least one character after it).
std::string quick_add_field_name(std::string name) {
    // "PRICE.x" becomes "PRICE", while "PRICE." keeps its dot. ".x" leaves an empty name, which
    // BuildQuickAddPanels skips.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && dot + 1 < name.size()) name.erase(dot);
    return name;
}

// The width in characters is the third part of an entry, after the caption and the field name.
int quick_add_entry_width(const std::vector<std::string>& parts) {
    if (parts.size() < 3) return kDefaultEntryWidth;
    try {
        std::size_t used = 0;
        const std::string text = platform::trim(parts[2]);
        const int width = std::stoi(text, &used);
        // stoi stops at the first character that is no digit, so the whole text must have been
        // used: "12" gives 12, while "12x", "0" and "-3" give 10. An empty or too large number
        // throws and ends at the same default.
        return used == text.size() && width > 0 ? width : kDefaultEntryWidth;
    } catch (const std::exception&) {
        return kDefaultEntryWidth;
    }
}

bool quick_add_editing(const pd::DataSet& t) {
    return t.State() == pd::DataSetState::Edit || t.State() == pd::DataSetState::Insert;
}

} // namespace

// Creates every row once, hidden and not yet bound; BuildQuickAddPanels later binds and shows as
// many as the ini file asks for. Each row holds an edit and a combo at the same place, of which at
// most one is shown.
void TFrmPLUman::build_quick_add_controls() {
    Button7 = new pu::Button(Panel2, "Button7", "Quick Add");
    Panel2->layout()->addWidget(Button7);
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });

    auto* rows = new QWidget(TabSheet12);
    rows->setObjectName("QuickAddRows");
    // Leaves room for the button panel in its lowest position: it then ends at 26 * rows + 35,
    // which lies within 27 * (rows + 2).
    rows->setMinimumHeight((kQuickAddRowCount + 2) * (kQuickAddRowHeight + 1));
    TabSheet12->layout()->addWidget(rows);
    quick_add_keys_ = new QuickAddKeys(*this);
    for (int r = 1; r <= kQuickAddRowCount; ++r) {
        QuickAddRow row;
        row.Panel = new QWidget(rows);
        row.Panel->setObjectName(QString("PanelQickAdd%1").arg(r));
        row.Panel->setGeometry(0, (r - 1) * kQuickAddRowHeight, 600, kQuickAddRowHeight);
        row.Label = new QLabel(row.Panel);
        row.Label->setObjectName(QString("LabelQuickAdd%1").arg(r));
        row.Label->setGeometry(4, 3, kQuickAddLabelWidth, kQuickAddRowHeight - 6);
        row.Edit = new pu::DBEdit(row.Panel, "DBEditP1QuickAdd" + std::to_string(r));
        row.Edit->move(kQuickAddLabelWidth + 8, 1);
        // Rows 2 to 17 carry the combos dbcombobox8 .. dbcombobox23 (widened by "OK").
        const std::string combo_name = r >= 2 && r <= 17 ? "dbcombobox" + std::to_string(r + 6)
                                                         : "dbcomboboxQuickAdd" + std::to_string(r);
        row.Combo = new pu::DBComboBox(row.Panel, combo_name);
        row.Combo->move(kQuickAddLabelWidth + 8, 1);
        row.Edit->installEventFilter(quick_add_keys_);
        row.Combo->installEventFilter(quick_add_keys_);
        row.Panel->setVisible(false);
        row.Edit->setVisible(false);
        row.Combo->setVisible(false);
        QuickAddRows.push_back(row);
    }
    PanelQickAdd22 = new QWidget(rows);
    PanelQickAdd22->setObjectName("PanelQickAdd22");
    PanelQickAdd22->setGeometry(0, kQuickAddRowCount * kQuickAddRowHeight + 1, 600, kQuickAddRowHeight + 8);
    auto* buttons = new QHBoxLayout(PanelQickAdd22);
    buttons->setContentsMargins(4, 2, 4, 2);
    BitBtn2 = new pu::Button(PanelQickAdd22, "BitBtn2", "OK");
    BitBtn3 = new pu::Button(PanelQickAdd22, "BitBtn3", "Done");
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    // These two buttons exist before this point or are null, and a null one is left out of the
    // row. The casts give the braced list a single element type.
    for (QWidget* b :
         {static_cast<QWidget*>(bitbtnPrintLabelQuickAdd), static_cast<QWidget*>(bbtnQuickEditDelete)}) {
        if (!b) continue;
        b->setParent(PanelQickAdd22);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    PanelQickAdd22->setVisible(false);
    // The caller is passed along because the OK button, the opening of the page and quick edit
    // share BitBtn2Click with different results.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(QuickAddCaller::OkButton); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// Finds the combo whose list a quick-add row copies. `field` must be in upper case, since the
// names are compared exactly. Null means no list was found, and the row then gets a plain edit.
pu::ComboBox* TFrmPLUman::quick_add_template(const std::string& field) {
    // The main form's combo of each field that gets a list on the quick-add page.
    static const std::pair<const char*, const char*> kTemplates[] = {
        {"CASE_DESC", "DBComboBoxP2E7E"},
        {"CATEGORY", "DBComboBoxP1E5E"},
        {"DEPT", "DBComboBoxP1E2"},
        {"FAMILY", "DBComboBoxP1E33E"},
        {"INV_TYPE", "DBComboBox3"},
        {"ITEM_PTS", "DBComboBoxP1C32"},
        {"KIT_", "DBComboBox5"},
        {"KITPRINT", "DBComboBox7"},
        {"LABELTYPE", "DBComboBoxLabelType"},
        {"PRICE100", "DBComboBox6"},
        {"QTY_REQ", "DBComboBoxQTY_REQ"},
        {"SERIAL_", "DBComboBox2"},
        {"STATUS", "DBComboBox4"},
        {"SUB_DEPT", "DBComboBoxP1E32"},
        {"TARE_TABLE", "DBComboBoxP2E7"},
        {"TARE_TYPE", "DBComboBoxP2E6"},
        {"TYPE", "DBComboBoxP1E21"},
        {"VD_GROUP", "Grp4DBComboBox1"},
        {"MEMBERSHIP", "DBComboBox3b"},
        {"MANAGER_", "DBComboBox24"},
        {"VENDOR", "DBComboBoxP1E12"},
        {"VENDOR_2", "DBComboBoxP1E13"},
        {"VENDOR_3", "DBComboBoxP1E14"},
        {"SOPRINTLOC", "dbcmbxSoPrintLoc"},
        {"SAPRINTLOC", "dbcmbxSoPrintLoc"},
    };
    // The yes/no fields: the main form's combo bound to the field.
    static const char* const kBoundLists[] = {"BOTDEP_PTS", "COST__BTTL", "COST__TAX", "DISCABLE",
                                              "ENFORCED",   "NON_DISC",   "NOREMOTE",  "O_CASES"};
    // The combos are looked up by object name at run time, so renaming one without changing the
    // table turns its quick-add row into a plain edit.
    for (const auto& [name, control_name] : kTemplates)
        if (field == name) return findChild<pu::ComboBox*>(control_name);
    for (const char* name : kBoundLists) {
        if (field != name) continue;
        for (pu::DBComboBox* c : findChildren<pu::DBComboBox*>()) {
            // A quick-add combo may already be bound to the same field. BuildQuickAddPanels clears
            // the row's combo before copying, so a combo serving as its own template would end up
            // empty.
            if (TabSheet12->isAncestorOf(c)) continue;
            if (platform::upper_text(c->DataField()) == field) return c;
        }
        // Not bound on the main form: every yes/no combo there holds the same list.
        if (!YesNoCombos.empty()) return YesNoCombos.front();
    }
    return nullptr;
}

// Binds row 1 to CODE and the following rows to the QuickAdd entries in their order. The caller
// may hand over an ini file it has already read; with null the one in DataDir is read and lives
// until the method returns.
void TFrmPLUman::BuildQuickAddPanels(const platform::IniFile* given) {
    std::unique_ptr<platform::IniFile> own;
    if (!given) {
        own = std::make_unique<platform::IniFile>(platform::fs::join(setup().DataDir, "I_PLUMN.INI"));
        given = own.get();
    }
    const platform::IniFile& ini = *given;
    // The width of an underscore plus one pixel stands for one character when the edits are sized
    // below.
    const int char_width = QFontMetrics(font()).horizontalAdvance('_') + 1;
    // Row 1: the code, as the main code edit shows it.
    QuickAddRow& first = QuickAddRows.front();
    const QLabel* code_label = CaptionOf(DBEditP1E1);
    first.Label->setText(
        QString::fromStdString(quick_add_caption(code_label ? code_label->text().toStdString() : "Code")));
    bind_to(first.Edit, "CODE");
    first.Edit->resize(DBEditP1E1->width(), first.Edit->height());
    first.Edit->setMaxLength(DBEditP1E1->maxLength());
    scanner_edits_.push_back(first.Edit);
    first.Edit->setVisible(true);
    first.Combo->setVisible(false);
    first.Panel->setVisible(true);
    // Row 1 holds the code, so `used` starts at 1 and is also the index of the next free row. A
    // refused entry does not advance it, which keeps the shown rows free of gaps: if QuickAdd1 is
    // refused, QuickAdd2 takes row 2. Entries left over when the rows run out are ignored.
    int used = 1;
    const int count = static_cast<int>(ini.ReadInteger("i_PLUMN", "QuickAddCount", 0));
    for (int n = 1; n <= count && used < kQuickAddRowCount; ++n) {
        const std::string value = ini.ReadString("i_PLUMN", "QuickAdd" + std::to_string(n), "");
        if (platform::trim(value).empty()) continue;
        const std::vector<std::string> parts = quick_add_entry_parts(value);
        if (parts.size() < 2) continue;
        const std::string name = quick_add_field_name(platform::trim(parts[1]));
        // The field must be known to exist before FieldByName is called for it, and code fields
        // are refused because row 1 already shows the code.
        if (name.empty() || !HasItemField(name) || IsCodeField(name)) continue;
        pd::Field& field = Table1->FieldByName(name);
        QuickAddRow& row = QuickAddRows[static_cast<std::size_t>(used++)];
        row.Panel->setVisible(true);
        const std::string caption = platform::trim(parts[0]);
        row.Label->setText(
            QString::fromStdString(quick_add_caption(caption.empty() ? field.DisplayLabel() : caption)));
        const int width = quick_add_entry_width(parts);
        if (pu::ComboBox* templ = quick_add_template(platform::upper_text(field.FieldName()))) {
            row.Combo->Clear();
            for (int i = 0; i < templ->ItemCount(); ++i) {
                pu::ItemObject* object = templ->Objects(i);
                // The new combo takes ownership of its objects, so each item gets a new one made
                // from the template's shown text; an item without an object stays without one.
                row.Combo->AddItem(templ->Items(i),
                                   object ? std::make_unique<CopiedItemText>(templ->ShownText(i)) : nullptr);
            }
            // The first item alone decides on owner drawing, so a template list is expected to
            // have objects on all its items or on none.
            if (templ->ItemCount() > 0 && templ->Objects(0)) UseOwnerDraw(*row.Combo);
            row.Combo->setEditable(templ->isEditable());
            row.Combo->resize(templ->width(), row.Combo->height());
            row.Combo->move(row.Edit->pos());
            bind_to(row.Combo, field.FieldName());
            row.Edit->setVisible(false);
            row.Combo->setVisible(true);
            continue;
        }
        bind_to(row.Edit, field.FieldName());
        // The field's display width is the lower limit: with a display width of 30 and an entry
        // width of 10 the edit shows and accepts 30 characters, and an entry width of 40 raises
        // both to 40.
        const int shown = field.DisplayWidth() < width ? width : field.DisplayWidth();
        row.Edit->resize(shown * char_width, row.Edit->height());
        row.Edit->setMaxLength(shown);
        row.Edit->setVisible(true);
        row.Combo->setVisible(false);
        if (IsAlternateNumberField(field.FieldName())) scanner_edits_.push_back(row.Edit);
    }
    // The button panel goes directly below the last row in use, whose index is `used` - 1.
    const QWidget* last = QuickAddRows[static_cast<std::size_t>(used - 1)].Panel;
    PanelQickAdd22->move(0, last->y() + last->height() + 1);
    PanelQickAdd22->setVisible(true);
    // show_quick_add_page builds the rows only while this is false, so a later change to the ini
    // file shows only when this method is called again.
    quick_add_built_ = true;
}

// Opens the page for quick add (tag 0) and quick edit (tag 1). The tag stays on the sheet until
// BitBtn3Click reads it to choose the sheet to go back to.
void TFrmPLUman::show_quick_add_page(int tag) {
    if (!quick_add_built_) BuildQuickAddPanels();
    TabSheet12->setProperty("Tag", tag);
    PageControl2->setCurrentWidget(TabSheet12);
    Panel3->setVisible(false);
}

void TFrmPLUman::Button7Click() {
    QWidget* page = PageControl1->currentWidget();
    if (page == MonthlySalesSheet() || page == ImageSheet() || page == KitDetailsSheet())
        PageControl1->setCurrentWidget(TabSheet(1));
    show_quick_add_page(0);
    // With None a pending item that has a code is posted and one without is dropped, then an empty
    // record is started; nothing is copied and no recent code is written.
    BitBtn2Click(QuickAddCaller::None);
}

void TFrmPLUman::ShowQuickEdit() {
    show_quick_add_page(1);
    try {
        // A record already in edit or insert is left alone, which keeps its pending values. A
        // failure to enter edit is only logged, and the page stays open.
        if (Table1->Active() && !Table1->IsEmpty() && !quick_add_editing(*Table1)) Table1->Edit();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Quick edit except: ") + e.what());
    }
    BitBtn2Click(QuickAddCaller::ItemList);
}

// OkButton saves the item and goes on to the next one, normally a copy of it. None saves what is
// pending and starts an empty record. ItemList saves nothing and hides the OK button. All three
// finish by setting the focus and the combo widths.
void TFrmPLUman::BitBtn2Click(QuickAddCaller caller) {
    BitBtn2->setVisible(caller != QuickAddCaller::ItemList);
    if (caller != QuickAddCaller::ItemList) {
        try {
            bool saved = false;
            if (quick_add_editing(*Table1)) {
                const std::string code = platform::trim(Table1->FieldByName("CODE").AsString());
                if (code.empty()) {
                    Table1->Cancel();
                } else {
                    // Tested before Post, which ends the Insert state that tells a new item from
                    // an edited one; saving an edited item leaves the recent code as it was.
                    if (caller != QuickAddCaller::None && Table1->State() == pd::DataSetState::Insert)
                        WriteRecentQuickAdded(code);
                    Table1->Post();
                    saved = true;
                }
            }
            if (caller != QuickAddCaller::None && saved) {
                // Read before Insert or CopyRecord replaces the current record, because
                // AddQuickAddMarineRow needs the code of the item just saved.
                const std::string saved_code = Table1->FieldByName("CODE").AsString();
                if (services().isClientCasavel())
                    Table1->Insert();
                else
                    CopyRecord();
                if (services().isClientTidemoor()) AddQuickAddMarineRow(saved_code);
            } else {
                // Nothing saved (no code, or the form itself): a fresh record rather than a
                // copy of whichever item the cancel left current.
                Table1->Insert();
            }
        } catch (const std::exception& e) {
            // A post that throws skips the steps that start the next record, so the entry is not
            // replaced, and the focus still goes back to the first row below.
            WriteDiagnosticLog(std::string("Quick add OK except: ") + e.what());
        }
    }
    try {
        QuickAddRow& first = QuickAddRows.front();
        // isHidden tells whether the edit itself was hidden; isVisible would also be false while
        // the page or the window is not on screen.
        if (!first.Edit->isHidden()) {
            // A new record needs its code typed, so the edit is made writable again and gets the
            // application's normal background back.
            if (Table1->State() == pd::DataSetState::Insert) {
                first.Edit->SetReadOnly(false);
                QPalette colours = first.Edit->palette();
                colours.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
                first.Edit->setPalette(colours);
            }
            first.Edit->setFocus();
        } else {
            first.Combo->setFocus();
        }
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Quick add focus except: ") + e.what());
    }
    WidenQuickAddCombos();
}

// Saves as OK does but starts no further record, then returns to the sheet that belongs to the
// page's tag and shows Panel3 again, which show_quick_add_page had hidden.
void TFrmPLUman::BitBtn3Click() {
    try {
        if (quick_add_editing(*Table1)) {
            if (platform::trim(Table1->FieldByName("CODE").AsString()).empty())
                Table1->Cancel();
            else
                Table1->Post();
        }
    } catch (const std::exception& e) {
        // The record stays as it is, and so does the page, so the entry is not lost.
        WriteDiagnosticLog(std::string("Quick add Done except: ") + e.what());
        return;
    }
    PageControl2->setCurrentWidget(TabSheet12->property("Tag").toInt() == 1 ? TabSheet11 : TabSheet10);
    Panel3->setVisible(true);
}

void TFrmPLUman::DBEditP1QuickAddKeyPress(QWidget* sender, char& key) {
    (void)sender;
    if (key != '\r') return;
    // Moves the focus on as the Tab key would. Zeroing the key afterwards tells QuickAddKeys that
    // the press has been used.
    focusNextPrevChild(true);
    key = 0;
}

// Replaces the width that BuildQuickAddPanels took from the template. dbcombobox8 sits in row 2
// and dbcombobox23 in row 17, so number 14, in row 8, keeps the template's width whatever field it
// shows, as does a combo bound to O_CASES. Combos of rows after 17 are not touched.
void TFrmPLUman::WidenQuickAddCombos() {
    for (int n = 8; n <= 23; ++n) {
        if (n == 14) continue;
        auto* c = TabSheet12->findChild<pu::DBComboBox*>(QString("dbcombobox%1").arg(n));
        if (!c || platform::lower_text(c->DataField()) == "o_cases") continue;
        c->resize(250, c->height());
    }
}

// An empty code leaves the stored one in place, and a missing ini file is not created.
void TFrmPLUman::WriteRecentQuickAdded(const std::string& code) {
    const std::string path = services().MainIniPath();
    if (platform::trim(code).empty() || !platform::fs::file_exists(path)) return;
    platform::IniFile(path).WriteString("PLU_Maintenance", "RecentQuickAdded", code);
}

std::string TFrmPLUman::ReadRecentQuickAdded() {
    const std::string path = services().MainIniPath();
    if (!platform::fs::file_exists(path)) return {};
    return platform::IniFile(path).ReadString("PLU_Maintenance", "RecentQuickAdded", "");
}

// Overwrites the record being edited with another item's values and leaves posting to the caller.
// Nothing happens for an empty or unknown code, or while Table1 is neither in edit nor in insert.
void TFrmPLUman::CopyFieldsFromItem(const std::string& code) {
    if (platform::trim(code).empty() || !quick_add_editing(*Table1)) return;
    // A second table object looks up the other item, so Table1 keeps its position and its pending
    // changes.
    TTablePlu other(setup(), *env_.clock);
    other.SetReadOnly(true);
    if (!other.FindRecordByCode(code)) return;
    // Fields are paired by position, so both tables must have the same field order; the name only
    // serves to skip the two below.
    for (int i = 0; i < other.FieldCount() && i < Table1->FieldCount(); ++i) {
        const pd::Field& from = other.Fields(i);
        const std::string name = platform::lower_text(from.FieldName());
        // These identify an item; copying them would give two items the same code or number.
        if (name == "code" || name == "plu_num") continue;
        pd::Field& to = Table1->Fields(i);
        if (from.IsNull())
            to.Clear();
        else
            to.SetValue(from.Value());
    }
}

} // namespace bo
