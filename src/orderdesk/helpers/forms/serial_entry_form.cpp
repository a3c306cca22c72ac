// Serial-number entry (see serial_entry_form.h).
#include "orderdesk/helpers/forms/serial_entry_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/helpers/data/serial_master_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"

namespace orderdesk {

namespace pui = platform::ui;
namespace pd = platform::data;

namespace {

// A row the check refused: not posted, no message beyond the check's own.
class SerialRefused : public platform::Error {
public:
    // Thrown from the list's BeforePost handler to stop a post, and caught in post_row. It has its
    // own type so that a refusal can be told from a real table error, which post_row lets through.
    SerialRefused() : platform::Error("the serial number was refused") {}
};

// The width of esn in POrderSerialNumbers.dbf.
constexpr std::size_t kOrderSerialWidth = 15;
// The list keeps a typed number wider than any table it goes to, so that a number too long
// for them reaches the width checks whole and is refused, never cut short unseen.
constexpr int kListSerialWidth = 40;

bool editing(const pd::DataSet& set) {
    return set.State() == pd::DataSetState::Edit || set.State() == pd::DataSetState::Insert;
}

// A whole number of digits only; nothing otherwise.
std::optional<std::int64_t> whole_number(const std::string& text) {
    // The largest 18-digit number still fits in 64 bits, so the limit keeps the sum below from
    // overflowing.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

// The position of each text is fixed, because the constructor reads them by index: 0 to 2 are the
// item labels, 3 names the serial column and appears in the warnings, and 4 to 8 caption the
// buttons from top to bottom.
TStrcptESN_TXT PurchaseOrderSerialTexts() {
    return {"Product Code", "Quantity: ", "Control Qty :", "S/N",      "Add",
            "Del",          "Receive",    "Cancel",        "Add Range"};
}

// An "&" makes the next letter the button's shortcut key. ShowReceivingSerialEntry replaces the
// "&Done" caption after the form is built.
TStrcptESN_TXT ReceivingSerialTexts() {
    return {"Product Code:", "Quantity:", "Control Qty:", "S/N",      "&Add",
            "D&el",          "&Done",     "&Cancel",      "Add Range"};
}

// The shared beginning is split off and only the differing tail is counted. From "A098" to "A102"
// with prefix "X", the shared part is "A" and the tails are 98 and 102, giving "XA098" to "XA102",
// five numbers. Unusable bounds give an empty result without a refusal text, and the caller then
// does nothing.
SerialRange SerialRangeNumbers(const std::string& from, const std::string& to, const std::string& prefix) {
    SerialRange out;
    if (from.empty() || to.empty() || from.size() != to.size()) return out;
    // Equal bounds are answered before the split, since their tails would be empty and
    // whole_number would reject them. This also lets a single number end in a letter.
    if (from == to) {
        out.numbers.push_back(prefix + from);
        return out;
    }
    std::size_t head = 0;
    while (head < from.size() && from[head] == to[head])
        ++head;
    const std::string rest_from = from.substr(head);
    const auto first = whole_number(rest_from);
    const auto last = whole_number(to.substr(head));
    if (!first || !last || *last < *first) return out;
    const std::int64_t count = *last - *first + 1;
    // The size is tested before anything is reserved or built, as tails of up to 18 digits could
    // ask for an enormous list.
    if (count > kMaxSerialRange) {
        out.refusal = "The range holds " + std::to_string(count) + " serial numbers; at most " +
                      std::to_string(kMaxSerialRange) + " can be added at once.";
        return out;
    }
    const std::string common = prefix + from.substr(0, head);
    const int digits = static_cast<int>(rest_from.size());
    out.numbers.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = *first; n <= *last; ++n) {
        char buffer[32];
        // The precision pads with leading zeros to the width of the typed tail, so 98 with three
        // digits prints as "098".
        std::snprintf(buffer, sizeof buffer, "%.*lld", digits, static_cast<long long>(n));
        out.numbers.push_back(common + buffer);
    }
    return out;
}

// ---- the range dialog ----

TFormESNRANGE::TFormESNRANGE(QWidget* owner, bool with_prefix) : pui::Form(owner, "FormESNRANGE") {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    LabelHeading = new QLabel(this);
    LabelHeading->setObjectName("Label1");
    layout->addWidget(LabelHeading);
    auto* row = new QHBoxLayout;
    // EditPrefix is created only in this case. AskSerialRange touches it under the same condition,
    // a non-null prefix pointer.
    if (with_prefix) {
        row->addWidget(new QLabel("Prefix :", this));
        EditPrefix = new pui::Edit(this, "EditPrefix");
        EditPrefix->setMaxLength(16);
        row->addWidget(EditPrefix);
    }
    row->addWidget(new QLabel("From:", this));
    EditFrom = new pui::Edit(this, "Edit1");
    EditFrom->setMaxLength(16);
    row->addWidget(EditFrom);
    row->addWidget(new QLabel("->", this));
    row->addWidget(new QLabel("To:", this));
    EditTo = new pui::Edit(this, "Edit2");
    EditTo->setMaxLength(16);
    row->addWidget(EditTo);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    ButtonOK = new pui::Button(this, "BitBtn1", "OK", pui::ModalResult::OK);
    ButtonCancel = new pui::Button(this, "BitBtn2", "Cancel", pui::ModalResult::Cancel);
    ButtonCancel->Cancel = true;
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    for (pui::Edit* edit : {EditFrom, EditTo})
        edit->OnKeyDown = [this](int& key, pui::ShiftState shift) { Edit1KeyDown(key, shift); };
}

void TFormESNRANGE::Edit1KeyDown(int& key, pui::ShiftState) {
    // Return moves on to the next control, so a scanner or typist ending a number with Return does
    // not leave the From box with the dialog already accepted. The key is zeroed to mark it as
    // used.
    if (key != pui::vk::Return) return;
    key = 0;
    focusNextChild();
}

bool AskSerialRange(pui::UiService& ui, QWidget* owner, const std::string& caption,
                    const std::string& heading, std::string& from, std::string& to, std::string* prefix) {
    TFormESNRANGE dialog(owner, prefix != nullptr);
    dialog.SetCaption(caption);
    dialog.LabelHeading->setText(QString::fromStdString(heading));
    dialog.EditFrom->SetText(from);
    dialog.EditTo->SetText(to);
    if (prefix) dialog.EditPrefix->SetText(*prefix);
    // The caller's strings are written only after OK, so a cancelled dialog leaves them as they
    // were.
    if (dialog.ShowModal(ui) != pui::ModalResult::OK) return false;
    from = dialog.EditFrom->Text();
    to = dialog.EditTo->Text();
    if (prefix) *prefix = dialog.EditPrefix->Text();
    return true;
}

// ---- the form ----

TFrm_StrcptESN::TFrm_StrcptESN(pui::UiService& ui, const shared::SetupContext& setup,
                               SerialEntryVariant variant, const TStrcptESN_TXT& texts, QWidget* owner)
    : pui::Form(owner, "Frm_StrcptESN"), ui_(ui), setup_(setup), variant_(variant) {
    SetCaption("Serial Number Entry");
    KeyPreview = true;

    TextDataItem = std::make_unique<bo::TTextDataSet>();
    TextDataItem->SetName("TextDataItem");
    TextDataItem->SetFieldDefs({{"CODE", pd::FieldType::String, 16},
                                {"DESC", pd::FieldType::String, 30},
                                {"QTY", pd::FieldType::Float, 0},
                                {"ctrlQTY", pd::FieldType::Float, 0},
                                {"TranType", pd::FieldType::Integer, 0}});
    TextDataItem->Open();
    TextDataItem->FieldByName("ctrlQTY").OnGetText = [this](pd::Field& f, std::string& text, bool display) {
        TextDataItemctrlQTYGetText(f, text, display);
    };
    TextDataESN = std::make_unique<bo::TTextDataSet>();
    TextDataESN->SetName("TextDataESN");
    TextDataESN->SetFieldDefs({{"ESN", pd::FieldType::String, kListSerialWidth}});
    TextDataESN->Open();
    TextDataESN->FieldByName("ESN").SetDisplayLabel(texts[3]);
    // The number is remembered before the user changes it, so that CheckSerial can recognise a row
    // posted with its old number. A new row has no old number and clears it.
    TextDataESN->BeforeEdit = [this](pd::DataSet&) { editing_from_ = esn(); };
    TextDataESN->BeforeInsert = [this](pd::DataSet&) { editing_from_.clear(); };
    DataSourceItem = std::make_unique<pd::DataSource>(TextDataItem.get());
    DataSourceESN = std::make_unique<pd::DataSource>(TextDataESN.get());

    auto* layout = new QVBoxLayout(this);
    auto* panel = new QGridLayout;
    auto make_edit = [&](const char* name, const char* field) {
        auto* edit = new pui::DBEdit(this, name);
        edit->SetDataSource(DataSourceItem.get());
        edit->SetDataField(field);
        edit->SetReadOnly(true);
        return edit;
    };
    LabelCODE = new QLabel(QString::fromStdString(texts[0]), this);
    LabelCODE->setObjectName("LabelCODE");
    DBEditCODE = make_edit("DBEditCODE", "CODE");
    DBEditDESC = make_edit("DBEditDESC", "DESC");
    LabelQTY = new QLabel(QString::fromStdString(texts[1]), this);
    LabelQTY->setObjectName("LabelQTY");
    DBEditQTY = make_edit("DBEditQTY", "QTY");
    LabelCtrlQTY = new QLabel(QString::fromStdString(texts[2]), this);
    LabelCtrlQTY->setObjectName("LabelCtrlQTY");
    DBEditCtrlQTY = make_edit("DBEditCtrlQTY", "ctrlQTY");
    panel->addWidget(LabelCODE, 0, 0);
    panel->addWidget(DBEditCODE, 0, 1);
    panel->addWidget(DBEditDESC, 0, 2);
    panel->addWidget(LabelQTY, 1, 0);
    panel->addWidget(DBEditQTY, 1, 1);
    panel->addWidget(LabelCtrlQTY, 2, 0);
    panel->addWidget(DBEditCtrlQTY, 2, 1);
    layout->addLayout(panel);

    auto* body = new QHBoxLayout;
    DBGrid1 = new pui::DBGrid(this, "DBGrid1");
    DBGrid1->SetDataSource(DataSourceESN.get());
    body->addWidget(DBGrid1);
    auto* buttons = new QVBoxLayout;
    auto make_button = [&](const char* name, const std::string& caption, void (TFrm_StrcptESN::*click)()) {
        auto* button = new pui::Button(this, name, caption);
        // Return in the grid stores the row and starts the next one, so no button may claim that
        // key as an automatic default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, click] {
            // Qt does not support exceptions leaving a slot, so whatever a click handler throws is
            // reported here.
            try {
                (this->*click)();
            } catch (const std::exception& e) {
                pui::report_error(e);
            }
        });
        buttons->addWidget(button);
        return button;
    };
    ButtonP8B9 = make_button("ButtonP8B9", texts[4], &TFrm_StrcptESN::ButtonP8B9Click);
    ButtonP8B10 = make_button("ButtonP8B10", texts[5], &TFrm_StrcptESN::ButtonP8B10Click);
    ButtonP8B11 = make_button("ButtonP8B11", texts[6], &TFrm_StrcptESN::ButtonP8B11Click);
    ButtonP8B12 = make_button("ButtonP8B12", texts[7], &TFrm_StrcptESN::ButtonP8B12Click);
    ButtonP8B13 = make_button("ButtonP8B13", texts[8], &TFrm_StrcptESN::ButtonP8B13Click);
    buttons->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body);

    OnKeyPress = [this](char& key) {
        // The form sees key presses before its controls do. Only those typed in the grid, or in a
        // cell editor inside it, are passed on to the grid handler.
        QWidget* focus = focusWidget();
        if (focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus))) DBGrid1KeyPress(key);
    };
    OnClose = [this](pui::CloseAction& action) { FormClose(action); };
}

TFrm_StrcptESN::~TFrm_StrcptESN() {
    // The check is removed first so that nothing posted during teardown can run it. The grid is a
    // child widget that the base class deletes after this class's members are gone, so it must let
    // go of its data source here.
    TextDataESN->BeforePost = nullptr;
    DBGrid1->SetDataSource(nullptr);
}

std::string TFrm_StrcptESN::code() const {
    return TextDataItem->FieldByName("CODE").AsString();
}
std::string TFrm_StrcptESN::esn() const {
    // In browse state an empty list has no current row to read. While the first row is being
    // inserted the field does hold typed text, hence the test of the state as well.
    return TextDataESN->IsEmpty() && TextDataESN->State() == pd::DataSetState::Browse
               ? std::string()
               : TextDataESN->FieldByName("ESN").AsString();
}
std::string TFrm_StrcptESN::label() const {
    return TextDataESN->FieldByName("ESN").DisplayLabel();
}

std::optional<double> TFrm_StrcptESN::control_qty() const {
    const pd::Field& f = TextDataItem->FieldByName("ctrlQTY");
    if (f.IsNull()) return std::nullopt;
    return f.AsFloat();
}

std::optional<std::int64_t> TFrm_StrcptESN::cap() const {
    const auto qty = control_qty();
    // Only a whole control quantity counts as a cap: 5 gives 5, while 2.5 or an empty field gives
    // no cap.
    if (!qty || std::floor(*qty) != *qty) return std::nullopt;
    return static_cast<std::int64_t>(*qty);
}

std::int64_t TFrm_StrcptESN::serial_count() {
    return TextDataESN->RecordCount();
}

// QTY is never typed, since its box is read-only. It repeats the number of rows in the list, so
// each path that changes the list must end with a call to this.
void TFrm_StrcptESN::set_qty(double qty) {
    pd::DataSet& item = *TextDataItem;
    if (!editing(item)) item.Edit();
    item.FieldByName("QTY").SetAsFloat(qty);
    item.Post();
}

void TFrm_StrcptESN::warn(const std::string& text) {
    ui_.show_box({pui::DialogType::Warning, "Warning", text, pui::buttons::OK});
}

std::string TFrm_StrcptESN::order_number() const {
    return Workbench ? Workbench->OrderHeader().PONUM().AsString() : std::string();
}

void TFrm_StrcptESN::attach_check(bool on) {
    if (on)
        TextDataESN->BeforePost = [this](pd::DataSet&) { TextDataESNBeforePost(); };
    else
        TextDataESN->BeforePost = nullptr;
}

// The row being typed must be posted or cancelled before this is called, because walking the list
// would disturb it. In edit or insert state the result is empty, which looks the same as a list
// without numbers.
std::vector<std::string> TFrm_StrcptESN::Serials() {
    std::vector<std::string> out;
    pd::DataSet& list = *TextDataESN;
    if (editing(list)) return out;
    // The cursor is put back where the user left it, and the controls are disabled so that the
    // grid does not follow the walk.
    const pd::Bookmark here = list.GetBookmark();
    list.DisableControls();
    for (list.First(); !list.Eof(); list.Next())
        out.push_back(list.FieldByName("ESN").AsString());
    if (here) list.GotoBookmark(here);
    list.EnableControls();
    return out;
}

// Prepares the item row and the list, then shows the form and returns how it was closed. The order
// matters: the control quantity is stored first because the range button depends on it, and QTY is
// set only once the list has been filled.
pui::ModalResult TFrm_StrcptESN::AddSerialNumber(const std::string& item_code, double control_qty_value,
                                                 TSNMaster_Tablefields* master, int tran_type,
                                                 bo::TPLU_Tablefields& items) {
    pd::DataSet& item = *TextDataItem;
    item.Edit();
    item.FieldByName("CODE").SetAsString(item_code);
    if (items.CODE_Exists(item_code)) item.FieldByName("DESC").SetAsString(items.DESC().AsString());
    item.FieldByName("QTY").SetAsFloat(0);
    // Zero or a negative quantity is stored as an empty field, which control_qty() and cap() read
    // as no limit.
    if (control_qty_value > 0)
        item.FieldByName("ctrlQTY").SetAsFloat(control_qty_value);
    else
        item.FieldByName("ctrlQTY").Clear();
    item.FieldByName("TranType").SetAsInteger(tran_type);
    item.Post();

    master_ = master;
    pd::DataSet& list = *TextDataESN;
    // Rows that are loaded rather than typed must not go through the check, which could refuse
    // them or show warnings before the form is even visible.
    attach_check(false);
    if (editing(list)) list.Cancel();
    static_cast<bo::TTextDataSet&>(list).Clear();

    if (!purchase_order() && OnFillSerials) {
        list.DisableControls();
        try {
            bool first = true;
            // The callback is asked again until it returns false. Its last argument is true on the
            // first call only.
            while (OnFillSerials(*TextDataESN, item_code, first))
                first = false;
        } catch (...) {
            // The controls are enabled again before the error travels on, since a disabled count
            // left behind would keep the grid frozen and make CheckSerial skip the S/N master.
            list.EnableControls();
            throw;
        }
        list.EnableControls();
    }
    attach_check(true);
    // A range is not offered when only one or two numbers are expected.
    ButtonP8B13->setVisible(!(cap() == 1 || cap() == 2));
    if (purchase_order()) {
        LoadOrderSerials();
        RemoveBlankSerials();
    }
    set_qty(static_cast<double>(serial_count()));
    if (editing(list)) list.Cancel();
    list.First();
    // An empty list opens on a new row, so the first number can be typed at once.
    if (list.IsEmpty()) list.Append();
    DBGrid1->setFocus();
    return ShowModal(ui_);
}

// Replaces the list with the numbers stored for this order and item. The list is left as it is
// when the query fails or finds none.
void TFrm_StrcptESN::LoadOrderSerials() {
    if (!Workbench) return;
    pd::DataSet& list = *TextDataESN;
    const auto before_post = list.BeforePost;
    // With the check in place each loaded number would be refused, since it already exists in the
    // current order. The handler is put back at the end.
    list.BeforePost = nullptr;
    if (editing(list)) list.Cancel();
    TQryPOrderSerialNumbers& query = Workbench->SerialNumbers();
    if (query.SelectByOrderAndCode(order_number(), code())) {
        if (!query.IsEmpty()) {
            static_cast<bo::TTextDataSet&>(list).Clear();
            for (query.First(); !query.Eof(); query.Next()) {
                list.Append();
                list.FieldByName("ESN").SetAsString(query.FieldByName("esn").AsString());
                list.Post();
            }
        }
        query.Close();
    }
    list.BeforePost = before_post;
}

void TFrm_StrcptESN::RemoveBlankSerials() {
    pd::DataSet& list = *TextDataESN;
    if (editing(list)) list.Cancel();
    list.First();
    while (!list.Eof()) {
        if (platform::trim(list.FieldByName("ESN").AsString()).empty())
            list.Delete();
        else
            list.Next();
    }
}

// Tells whether a number may be stored for the item and shows the reason itself when it may not.
// The tests go from near to far: the list, then the order's table or the receipt's own rules, then
// the S/N master. It changes no row, so the range entry can call it before a row exists.
bool TFrm_StrcptESN::CheckSerial(const std::string& item_code, const std::string& candidate) {
    pd::DataSet& list = *TextDataESN;
    // A row posted with its old number would find itself in the list, so the duplicate test is
    // skipped for it.
    const bool same_as_stored = list.State() == pd::DataSetState::Edit && candidate == editing_from_;
    if (!same_as_stored && list.Lookup("ESN", {pd::FieldValue{candidate}}, "ESN")) {
        warn(label() + " Already Exists");
        return false;
    }
    if (purchase_order()) {
        // The order's serial table keeps 15 characters; a longer number would be cut there.
        if (candidate.size() > kOrderSerialWidth) {
            warn(label() + " is longer than " + std::to_string(kOrderSerialWidth) + " characters");
            return false;
        }
        // A number removed in this session stays in the order's table until the form is accepted.
        // Without this exception it could not be typed in again before then.
        const bool deleted_here =
            std::find(pending_deletes_.begin(), pending_deletes_.end(), candidate) != pending_deletes_.end();
        if (Workbench && !deleted_here &&
            Workbench->SerialNumbers().SerialExists(order_number(), item_code, candidate)) {
            warn(label() + " Already Exists in Current Purchase Order");
            return false;
        }
    } else {
        // A number longer than the receipt's tables keep would be stored cut short.
        if (SerialWidth != 0 && platform::trim(candidate).size() > SerialWidth) {
            warn(label() + " is longer than " + std::to_string(SerialWidth) + " characters");
            return false;
        }
        if (!candidate.empty() && OnSerialAllowed && !OnSerialAllowed(item_code, candidate)) {
            warn(label() + " Already Exists");
            return false;
        }
    }
    // The master is not consulted while controls are disabled, as during loading, or when the
    // caller gave none.
    if (list.ControlsDisabled() || !master_) return true;
    const bool exists = master_->Serial_Exists(item_code, candidate);
    // On a purchase order a number must be new to the master, whatever the transaction type.
    if (purchase_order()) {
        if (exists) {
            warn(label() + " Exists in S/N Master");
            return false;
        }
        return true;
    }
    // For a receipt the type decides: 1 needs a number the master does not have, 0 needs one it
    // has with a status of at most 1. Other types pass without a master test.
    const auto type = TextDataItem->FieldByName("TranType").AsInteger();
    if (type == 1 && exists) {
        warn(label() + " Exists in S/N Master");
        return false;
    }
    if (type == 0) {
        if (exists) {
            if (master_->STATUS().AsInteger() > 1) {
                warn(label() + " Reserved in S/N Master");
                return false;
            }
        } else if (setup_.SysHeadOffice) {
            return ui_.show_box({pui::DialogType::Confirmation, "Confirm", "Create " + label(),
                                 pui::buttons::YesNo, pui::ModalResult::Yes, pui::ModalResult::No}) ==
                   pui::ModalResult::Yes;
        } else {
            warn(label() + " Doesn't exists in S/N Master");
            return false;
        }
    }
    return true;
}

// Runs before each row is stored. Throwing leaves the row in edit or insert, so QTY is updated
// last, when nothing here can refuse the row any more.
void TFrm_StrcptESN::TextDataESNBeforePost() {
    pd::DataSet& list = *TextDataESN;
    const std::string candidate = esn();
    // Blank rows are let through while controls are disabled.
    if (!list.ControlsDisabled() && platform::trim(candidate).empty()) throw SerialRefused();
    // The mark left by put_serial is good for one post of exactly that number. It is cleared at
    // once so that a later row cannot slip past the check.
    const bool prechecked = !prechecked_.empty() && prechecked_ == candidate;
    prechecked_.clear();
    if (!prechecked && !CheckSerial(code(), candidate)) throw SerialRefused();
    const bool is_new = list.State() == pd::DataSetState::Insert;
    const std::int64_t stored = serial_count();
    // Only a new row can exceed the control quantity; correcting an existing one does not add to
    // the count. With a limit of 3 and three rows stored, the fourth is refused without a message.
    if (!purchase_order() && is_new) {
        const auto limit = control_qty();
        if (limit && static_cast<double>(stored) >= *limit) throw SerialRefused();
    }
    // The row being inserted is not yet part of the record count, hence the added one.
    set_qty(static_cast<double>(is_new ? stored + 1 : stored));
}

void TFrm_StrcptESN::TextDataItemctrlQTYGetText(pd::Field& field, std::string& text, bool) {
    // On a purchase order an empty or zero quantity reads "None" and others are rounded, so 5.0
    // shows "5". A receipt shows the field's own text.
    if (purchase_order()) {
        if (field.IsNull() || field.AsFloat() == 0)
            text = "None";
        else
            text = std::to_string(static_cast<long long>(std::llround(field.AsFloat())));
    } else {
        text = field.IsNull() ? std::string() : field.AsString();
    }
}

// Returns true when nothing was waiting to be stored, and false when the check refused the row,
// which then stays open for correction. Other errors pass to the caller.
bool TFrm_StrcptESN::post_row() {
    pd::DataSet& list = *TextDataESN;
    if (!editing(list)) return true;
    try {
        list.Post();
        return true;
    } catch (const SerialRefused&) {
        return false;
    }
}

void TFrm_StrcptESN::ButtonP8B9Click() {
    if (!post_row()) return;
    TextDataESN->Append();
    DBGrid1->setFocus();
}

void TFrm_StrcptESN::ButtonP8B10Click() {
    pd::DataSet& list = *TextDataESN;
    // A row not yet stored is simply dropped. A stored row goes through the steps below, where an
    // open edit must first be accepted so that the number noted is the one in the list.
    if (list.State() == pd::DataSetState::Insert) {
        list.Cancel();
    } else if (!list.IsEmpty()) {
        if (!post_row()) return;
        const std::string number = platform::trim(esn());
        // The order's table is not touched here. The number is noted once and deleted from the
        // table only when the form is accepted, so Cancel leaves the table unchanged.
        if (purchase_order() && !number.empty() &&
            std::find(pending_deletes_.begin(), pending_deletes_.end(), number) == pending_deletes_.end())
            pending_deletes_.push_back(number);
        list.Delete();
    }
    set_qty(static_cast<double>(serial_count()));
}

// Stores the number of serials as the line's unposted receipt quantity. The caller must have a
// Workbench; an inactive line table is passed over.
void TFrm_StrcptESN::write_unposted_count(std::int64_t count) {
    TPWDet_Tablefields& lines = Workbench->WorkingLines();
    if (!lines.Table || !lines.Table->Active()) return;
    pd::Field& field = lines.UNP_RCPT();
    pd::DataSet& table = *lines.Table;
    if (!editing(table)) table.Edit();
    // The field's change handler is lifted while the count is written, so that this assignment
    // does not trigger it. Both the normal and the error path put it back.
    auto handler = std::move(field.OnChange);
    field.OnChange = nullptr;
    try {
        field.SetAsFloat(static_cast<double>(count));
    } catch (...) {
        field.OnChange = std::move(handler);
        throw;
    }
    field.OnChange = std::move(handler);
    table.Post();
}

bool TFrm_StrcptESN::SaveOrderSerials() {
    if (!Workbench) return true;
    TQryPOrderSerialNumbers& query = Workbench->SerialNumbers();
    const std::string ponum = order_number();
    const std::string item_code = code();
    for (const std::string& number : Serials()) {
        // Numbers already stored are skipped, so after a failure halfway the user can press the
        // button again and only the remaining ones are added.
        if (query.SerialExists(ponum, item_code, number)) continue;
        try {
            query.InsertSerial(ponum, item_code, number);
        } catch (const std::exception& e) {
            ui_.error("Error", std::string("unable to add to POrderSerialNumbers: ") + e.what());
            return false;
        }
    }
    return true;
}

void TFrm_StrcptESN::ButtonP8B11Click() {
    pd::DataSet& list = *TextDataESN;
    // The open row is settled first, because QTY counts stored rows only. A blank row is dropped,
    // and a refused one keeps the form open.
    if (editing(list)) {
        if (platform::trim(esn()).empty())
            list.Cancel();
        else if (!post_row())
            return;
    }
    const double qty = TextDataItem->FieldByName("QTY").AsFloat();
    const auto limit = control_qty();
    // Without a control quantity there is nothing to compare. With 5 expected and 4 entered the
    // user is asked, and OK continues with the 4.
    if (limit && *limit != 0 && *limit != qty) {
        if (ui_.show_box({pui::DialogType::Warning, "Warning", "Quantities Do Not Match",
                          pui::buttons::OKCancel, pui::ModalResult::OK, pui::ModalResult::Cancel}) ==
            pui::ModalResult::Cancel)
            return;
    }
    if (purchase_order() && Workbench) {
        RemoveBlankSerials();
        TQryPOrderSerialNumbers& query = Workbench->SerialNumbers();
        const std::string ponum = order_number();
        std::vector<std::string> kept;
        // Deletions must come before SaveOrderSerials. A number removed and then typed again is in
        // both lists: deleted first, it is inserted anew, but in the other order the save would
        // skip it as existing and the deletion would then remove it.
        for (const std::string& number : pending_deletes_)
            if (!query.DeleteSerials(ponum, code(), number)) kept.push_back(number);
        pending_deletes_.clear();
        if (!kept.empty()) {
            // The numbers still stored go back into the list; the form stays open.
            attach_check(false);
            for (const std::string& number : kept) {
                list.Append();
                list.FieldByName("ESN").SetAsString(number);
                list.Post();
            }
            attach_check(true);
            set_qty(static_cast<double>(serial_count()));
            return;
        }
        // The line's quantity is written only after all the numbers are stored, so a failed save
        // does not change it.
        if (!SaveOrderSerials()) return;
        write_unposted_count(serial_count());
    }
    SetModalResult(pui::ModalResult::OK);
}

void TFrm_StrcptESN::ButtonP8B12Click() {
    // The open row must be dropped before closing, because FormClose would otherwise try to store
    // it.
    if (editing(*TextDataESN)) TextDataESN->Cancel();
    SetModalResult(pui::ModalResult::Cancel);
}

// Stores one number that CheckSerial has already accepted. A blank current row is reused, and a
// typed number still open is posted first. On a refusal the new row is cancelled and the result is
// false.
bool TFrm_StrcptESN::put_serial(const std::string& number) {
    pd::DataSet& list = *TextDataESN;
    if (!editing(list)) {
        if (!list.IsEmpty() && esn().empty())
            list.Edit();
        else
            list.Append();
    } else if (!esn().empty()) {
        if (!post_row()) return false;
        list.Append();
    }
    list.FieldByName("ESN").SetAsString(number);
    // Marks the number as checked, so that the post does not repeat the warnings or the question
    // of CheckSerial.
    prechecked_ = number;
    if (post_row()) return true;
    prechecked_.clear();
    list.Cancel();
    return false;
}

void TFrm_StrcptESN::ButtonP8B13Click() {
    std::string from, to, prefix;
    // The prefix is asked for receipts only; on a purchase order it stays empty.
    const bool with_prefix = !purchase_order();
    if (!AskSerialRange(ui_, this, ButtonP8B13->text().toStdString(), "Enter Serial# Range", from, to,
                        with_prefix ? &prefix : nullptr))
        return;
    const SerialRange range = SerialRangeNumbers(from, to, prefix);
    if (!range.refusal.empty()) {
        warn(range.refusal);
        return;
    }
    if (range.numbers.empty()) return;
    pd::DataSet& list = *TextDataESN;
    // The row being typed is posted or dropped first, so the count below is the list's.
    if (editing(list) && platform::trim(esn()).empty()) list.Cancel();
    if (!post_row()) return;
    const auto limit = cap();
    for (const std::string& number : range.numbers) {
        // The cap is tested before each number: with 5 expected and 3 stored, a range of four adds
        // two and stops. A number the check refuses is passed over and does not use up a place.
        if (limit && serial_count() >= *limit) break;
        if (!CheckSerial(code(), number)) continue;
        put_serial(number);
    }
    DBGrid1->setFocus();
}

void TFrm_StrcptESN::DBGrid1KeyPress(char& key) {
    if (key == '\r') {
        // Return is taken only while a row is being typed, where it acts as the Add button. In
        // browse state the key is left untouched.
        if (editing(*TextDataESN)) {
            key = 0;
            ButtonP8B9Click();
        }
    } else if (key == 27) {
        key = 0;
        ButtonP8B12Click();
    }
}

void TFrm_StrcptESN::FormClose(pui::CloseAction& action) {
    (void)action;
    pd::DataSet& list = *TextDataESN;
    if (!editing(list)) return;
    // However the form is closed, no row stays open: it is stored if the check accepts it and
    // dropped otherwise. Serials() depends on this when it is called after the form has closed.
    if (!post_row()) list.Cancel();
}

pui::ModalResult ShowOrderSerialEntry(WorkbenchHost& host, pui::UiService& ui,
                                      const shared::SetupContext& setup, QWidget* owner,
                                      TSNMaster_Tablefields* master) {
    TPWDet_Tablefields& line = host.WorkingLines();
    TFrm_StrcptESN form(ui, setup, SerialEntryVariant::PurchaseOrder, host.SerialFormTexts(), owner);
    // Must be set before AddSerialNumber, which loads the order's stored numbers through it.
    form.Workbench = &host;
    // The line's unposted receipt quantity serves as the control quantity, so zero means no limit.
    // Accepting the form replaces it with the number of serials entered.
    return form.AddSerialNumber(line.CODE().AsString(), line.UNP_RCPT().AsFloat(), master,
                                static_cast<int>(host.OrderHeader().TYPE().AsInteger()), host.Items());
}

// A cancelled entry gives nullopt, while an entry accepted without numbers gives an empty list, so
// the caller can tell the two apart.
std::optional<std::vector<std::string>> ShowReceivingSerialEntry(const ReceivingSerialRequest& request,
                                                                 pui::UiService& ui,
                                                                 const shared::SetupContext& setup,
                                                                 QWidget* owner) {
    if (!request.items) throw platform::Error("The serial-number entry needs the item table");
    TFrm_StrcptESN form(ui, setup, SerialEntryVariant::Receiving, request.texts, owner);
    form.ButtonP8B11->setText("&Receive");
    // The callbacks and the width are set before AddSerialNumber, which fills the list at once and
    // starts the checks. A width of 0 turns the length test off.
    form.OnSerialAllowed = request.allowed;
    form.OnFillSerials = request.fill;
    form.SerialWidth = request.serial_width;
    if (form.AddSerialNumber(request.code, request.control_qty, request.master, request.tran_type,
                             *request.items) != pui::ModalResult::OK)
        return std::nullopt;
    return form.Serials();
}

} // namespace orderdesk
