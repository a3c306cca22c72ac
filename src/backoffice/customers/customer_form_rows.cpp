// The customer form's fields, editing look, search box, rows and codes (see customer_form.h).
#include "backoffice/customers/customer_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include "backoffice/customers/customer_codes.h"
#include "backoffice/customers/new_cust_code_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/customer_fields.h"
#include "shared/tables/next_customer_number.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// The date texts of JOINJDATE and LP_JDATE: "mmm d/yyyy", empty when null or unreadable.
void date_text(pd::Field& field, std::string& text, bool) {
    if (field.IsNull()) return;
    try {
        const platform::TDateTime value = field.AsDateTime();
        // A zero date counts as no date, so text keeps whatever it held on entry, as it does for a
        // null field.
        if (value == 0) return;
        text = platform::format_date_time("mmm d/yyyy", value);
    } catch (const std::exception&) {
        text.clear();
    }
}

} // namespace

// ---- fields ----

void TFrmCustman::attach_field_handlers() {
    const shared::SetupContext& setup = *env_.setup;
    if (pd::Field* code = Table1->FindField("CODE")) {
        // Typed codes go through the leading-zero rule, the same one Edit2Change applies to search
        // text, so that stored codes and searches agree.
        code->OnSetText = [this](pd::Field& f, std::string_view text) { Table1LeadZerosSetText(f, text); };
        code->OnValidate = [this](pd::Field& f) {
            // A code changed in edit state must not name another customer.
            if (!handlers_on_ || !Editing()) return;
            const std::string code = f.AsString();
            // An empty code passes here. An insert is not covered by this check;
            // DataSource1UpdateData tests the code for that state.
            if (!code.empty() && CodeExists(code)) throw pd::DataError(code + "\r" + TextAlreadyExists);
        };
    }
    // CODE has its own handlers above; every other field present now reports its changes to
    // Table1UpdatableFldChange.
    for (int i = 0; i < Table1->FieldCount(); ++i) {
        pd::Field& f = Table1->Fields(i);
        if (platform::same_text(f.FieldName(), "code")) continue;
        f.OnChange = [this](pd::Field& changed) { Table1UpdatableFldChange(changed); };
    }
    // The two texts are captured by value below, so the handlers do not depend on the setup object
    // staying alive. Index 0 is the text for false, index 1 the text for true.
    const std::string no = setup.Bool_Lang[0];
    const std::string yes = setup.Bool_Lang[1];
    for (const char* name : {"MAINTAIN", "MEMBER", "CHEQALLOW"}) {
        pd::Field* f = Table1->FindField(name);
        if (!f) continue;
        f->OnGetText = [no, yes](pd::Field& field, std::string& text, bool) {
            if (!field.IsNull()) text = field.AsBoolean() ? yes : no;
        };
        f->OnSetText = [](pd::Field& field, std::string_view text) {
            field.SetAsBoolean(!text.empty() && (text[0] == 'Y' || text[0] == 'y'));
        };
    }
    if (pd::Field* f = Table1->FindField("TYPE")) {
        // The table holds a number and the form shows a text. PricingTypeText and PricingTypeValue
        // must stay inverse to each other, or entering a shown text again would store another
        // type. BIRTHDATE and SHIFTSCAN work with the same kind of pair.
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            if (!field.IsNull()) text = PricingTypeText(field.AsInteger());
        };
        f->OnSetText = [](pd::Field& field, std::string_view text) { field.SetAsInteger(PricingTypeValue(text)); };
    }
    if (pd::Field* f = Table1->FindField("BIRTHDATE")) {
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            if (!field.IsNull()) text = BirthDateText(field.AsInteger());
        };
        f->OnSetText = [](pd::Field& field, std::string_view text) { field.SetAsInteger(BirthDateValue(text)); };
    }
    if (pd::Field* f = Table1->FindField("BALANCE"))
        f->OnGetText = [](pd::Field& field, std::string& text, bool display) {
            if (field.IsNull()) return;
            // Display and edit texts differ: 1234.5 goes through CommaAmountText when it is only
            // shown, but becomes the plain "1234.50" when it is being edited.
            text = display ? CommaAmountText(field.AsFloat()) : platform::format_c("%.2f", field.AsFloat());
        };
    for (const char* name : {"TOT_PURCH", "TOT_COST"})
        if (pd::Field* f = Table1->FindField(name))
            f->OnGetText = [](pd::Field& field, std::string& text, bool) {
                // "%f" writes six decimals, so 12.5 reads "12.500000".
                if (!field.IsNull()) text = platform::format_c("%f", field.AsFloat());
            };
    if (pd::Field* f = Table1->FindField("AIRMILES_"))
        f->OnValidate = [this](pd::Field& field) { Table1AIRMILES_Validate(field); };
    if (pd::Field* f = Table1->FindField("SHIFTSCAN")) {
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            if (!field.IsNull()) text = ShiftScanText(field.AsInteger());
        };
        f->OnSetText = [](pd::Field& field, std::string_view text) { field.SetAsInteger(ShiftScanValue(text)); };
    }
    if (pd::Field* f = Table1->FindField("inactive"))
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            if (!field.IsNull()) text = field.AsBoolean() ? "True" : "False";
        };
    for (const char* name : {"JOINJDATE", "LP_JDATE"})
        if (pd::Field* f = Table1->FindField(name)) f->OnGetText = date_text;
    if (pd::Field* f = Table1->FindField("LP_STORE"))
        f->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            // The plain value is set first, so a store that StoreList does not know still shows
            // its number.
            text = field.AsString();
            if (field.IsNull()) return;
            // StoreList is keyed by text, so the number is compared in plain decimal form: 7
            // matches the key "7" but not "07". With the name North the field then reads "7
            // (North)".
            const std::string number = std::to_string(field.AsInteger());
            for (const auto& [store, name] : StoreList)
                if (store == number) {
                    text = platform::format_c("%s (%s)", number.c_str(), name.c_str());
                    return;
                }
        };
}

void TFrmCustman::Table1LeadZerosSetText(pd::Field& field, std::string_view text) {
    // Zeros are dropped only when the CustomerLeadZeros setting is off; otherwise the text is
    // stored as typed.
    if (!CustomerLeadZeros && !text.empty() && text[0] == '0')
        field.SetAsString(DropLeadZeros(text));
    else
        field.SetAsString(text);
}

void TFrmCustman::Table1AIRMILES_Validate(pd::Field& field) {
    if (!IsValidAirMilesCard(field.AsString())) throw pd::DataError(TextAirMileInvalid);
}

// ---- editing look ----

void TFrmCustman::set_read_only(QWidget* control, bool read_only) {
    // A null control is skipped, so callers may pass controls that were not created.
    if (control) pu::SetReadOnlyLook(control, read_only);
}

void TFrmCustman::SetFieldsReadOnly() {
    const bool editing = Inserting() || Editing();
    // With AutoEdit on, the state controls and DBEdit5 keep the look they have; the always
    // controls below follow the table state in either mode.
    if (!AutoEdit()) {
        for (QWidget* control : state_controls_)
            set_read_only(control, !editing);
        // The balance is kept by the receivables entries when the store makes them.
        set_read_only(DBEdit5, !(editing && !CreateReceivables));
    }
    for (QWidget* control : always_controls_)
        set_read_only(control, !editing);
    bool placeholder = false;
    if (Table1 && Table1->Active())
        if (pd::Field* code = Table1->FindField("CODE")) placeholder = IsNewCustPlaceholder(code->AsString());
    // DBEdit3 opens during an insert, or on a row whose code is still a placeholder while that row
    // can be edited. On a row with an ordinary code it stays locked, even in edit state.
    set_read_only(DBEdit3, !(Inserting() || (placeholder && (Editing() || AutoEdit()))));
}

void TFrmCustman::DataSource1StateChange() {
    // Table1AfterInsert turns handlers_on_ off while it posts and reopens the new row, so those
    // state changes are ignored here.
    if (!handlers_on_) return;
    SetFieldsReadOnly();
}

void TFrmCustman::DataSource1DataChange() {
    if (!handlers_on_) return;
    // The old value is restored rather than set to false, so a nested call cannot end the guard of
    // an outer one. While the flag is set, Edit2Change starts no search.
    const bool saved = data_changing_;
    data_changing_ = true;
    SetFieldsReadOnly();
    if (Browsing()) SyncSearchBox();
    data_changing_ = saved;
}

// ---- search box ----

void TFrmCustman::LoadActiveIndexes() {
    ComboBox2->Clear();
    // The list is already cleared, so a closed table leaves it empty rather than stale.
    if (!Table1->Active()) return;
    for (const std::string& name : Table1->IndexNames()) {
        if (platform::same_text(name, "LASTFIRST")) continue;
        std::string expression = Table1->IndexExpression(name);
        // The first field of the index is cut out of its expression. "UPPER(LNAME)+FNAME" becomes
        // "UPPER(LNAME)" here, then "LNAME)" after the bracket, then "LNAME". An expression
        // without a separator or bracket is taken whole.
        std::string field_name = expression.substr(0, expression.find_first_of("+;"));
        if (const std::size_t open = field_name.find('('); open != std::string::npos) {
            field_name = field_name.substr(open + 1);
            field_name = field_name.substr(0, field_name.find_first_of("(),"));
        }
        field_name = platform::trim(field_name);
        pd::Field* field = Table1->FindField(field_name);
        // An index is offered only if its first field exists and has a label of its own, different
        // from the field name.
        if (!field || platform::same_text(field->DisplayLabel(), field->FieldName())) continue;
        // The entry is listed under the index name, which SyncSearchBox looks up. It keeps a plain
        // pointer to a field of Table1, so the list must be loaded again if the table's fields are
        // ever recreated.
        ComboBox2->AddItem(name, std::make_unique<ActiveIndexItem>(field->DisplayLabel(), name, field));
    }
}

void TFrmCustman::ComboBox2Change() {
    MaintenanceForm::ComboBox2Change();
    PageControl1Change();
}

void TFrmCustman::Edit2Change() {
    const int i = ComboBox2->ItemIndex();
    auto* entry = i < 0 ? nullptr : static_cast<ActiveIndexItem*>(ComboBox2->Objects(i));
    if (!entry || !entry->Index.Field || data_changing_ || !Table1->Active()) return;
    std::string text = Edit2->Text();
    if (platform::same_text(entry->Index.IndexName, "CODE") && !CustomerLeadZeros && !text.empty() && text[0] == '0')
        text = DropLeadZeros(text);
    // The search text is remembered after the zeros are dropped, not as typed.
    LastSearchText = text;
    // While searching_ is set, SyncSearchBox leaves the box alone, so moving to the found row does
    // not overwrite what the user is typing.
    GotoNearestKey(*Table1, *entry->Index.Field, text, searching_);
    PageControl1Change();
    NotifyMatchProgram("WinMsgCustCodeUpdate");
}

void TFrmCustman::SyncSearchBox() {
    if (searching_ || !Table1->Active()) return;
    const int shown = ComboBox2->IndexOf(Table1->IndexName());
    // The choice follows the table's active index, in case that was changed elsewhere than in this
    // list.
    if (shown >= 0 && shown != ComboBox2->ItemIndex()) ComboBox2->SetItemIndex(shown);
    const int i = ComboBox2->ItemIndex();
    auto* entry = i < 0 ? nullptr : static_cast<ActiveIndexItem*>(ComboBox2->Objects(i));
    // With the focus in the search box its text belongs to the user and is not replaced by the
    // current row's value.
    if (!entry || !entry->Index.Field || QApplication::focusWidget() == Edit2) return;
    const bool saved = data_changing_;
    data_changing_ = true;
    Edit2->SetText(entry->Index.Field->AsString());
    data_changing_ = saved;
}

void TFrmCustman::PageControl1Change() {
    // Only the visible tab is filled. The method therefore runs on row changes as well as tab
    // changes, and a tab that was not created is null and skipped.
    if (tsImage && PageControl1->currentWidget() == tsImage) ShowCustomerImage();
    if (tsPromos && PageControl1->currentWidget() == tsPromos) LoadPromoGrid();
    if (tsDiscount && TableCustDisc && PageControl1->currentWidget() == tsDiscount && Table1->Active())
        SelectCustomerDiscounts(Table1->IsEmpty() ? std::string() : Table1->FieldByName("CODE").AsString());
}

// ---- rows ----

void TFrmCustman::Table1AfterInsert() {
    if (!handlers_on_) return;
    const std::string code = NewCustomerCode();
    // No code came from the number file or from the dialog, so the new row is given up.
    if (code.empty()) {
        Table1->Cancel();
        return;
    }
    Table1->FieldByName("CODE").SetAsString(code);
    // This reads CODE from the row and acts only in insert state, so it must come after the code
    // is set and before the post below.
    AdvanceNextCustomerNumber();
    DBEdit3->setFocus();
    if (pd::Field* f = Table1->FindField("TYPE")) f->SetAsInteger(0);
    if (pd::Field* f = Table1->FindField("MAINTAIN")) f->SetAsBoolean(true);
    if (!env_.setup->SysHeadOffice)
        if (pd::Field* f = Table1->FindField("STORE_")) f->SetAsInteger(StoreNumber);
    if (env_.services && env_.services->isClientDunmere()) {
        try {
            // This comes after the general store number above, so STORE_ ends as 1 here. A field
            // that throws ends the block, but the insert goes on.
            if (pd::Field* f = Table1->FindField("STORE_")) f->SetAsInteger(1);
            if (pd::Field* f = Table1->FindField("int_ext")) f->SetAsString("0");
            if (pd::Field* f = Table1->FindField("billcycle")) f->SetAsString("0");
        } catch (const std::exception&) {
        }
    }
    if (pd::Field* f = Table1->FindField("CreateDate")) f->SetAsDateTime(env_.clock->now());
    // Table1BeforePost does not stamp this field for the post below, because the handlers are off
    // by then.
    if (pd::Field* f = Table1->FindField("ModifyDate")) f->Clear();
    // Not left empty: the scroll that follows the insert would store the row again for it.
    if (pd::Field* f = Table1->FindField("inactive")) f->SetAsBoolean(false);
    // Whatever setting the defaults left in the change lists is dropped before the user starts to
    // enter data.
    ClearChangeLists();
    PageControl1Change();
    // Stored at once, without the form's handling, and back into edit state.
    handlers_on_ = false;
    try {
        Table1->Post();
        Table1->Edit();
    } catch (...) {
        // Without this, a failed post would leave the form's handlers off for good.
        handlers_on_ = true;
        throw;
    }
    handlers_on_ = true;
    // The table is now in edit state, so Inserting() no longer tells that the customer is new.
    // Table1BeforePost uses this flag to treat the user's first post as an insert.
    new_row_pending_ = true;
    // The state changes above were ignored with the handlers off, so the look is brought up to
    // date by hand.
    SetFieldsReadOnly();
}

void TFrmCustman::DataSource1UpdateData() {
    if (!handlers_on_) return;
    if (Inserting()) {
        const std::string code = Table1->FieldByName("CODE").AsString();
        if (CodeExists(code)) {
            DBEdit1->setFocus();
            throw pd::DataError(TextAlreadyExists);
        }
    }
    // Rows are marked in UPD_STAT at the stores, not at head office.
    if (!env_.setup->SysHeadOffice)
        if (pd::Field* f = Table1->FindField("UPD_STAT")) f->SetAsBoolean(true);
}

void TFrmCustman::Table1BeforePost() {
    if (!handlers_on_) return;
    PostedInsert = Inserting() || new_row_pending_;
    if (Editing())
        if (pd::Field* f = Table1->FindField("ModifyDate")) f->SetAsDateTime(env_.clock->now());
}

void TFrmCustman::Table1AfterPost() {
    if (!handlers_on_) return;
    // Audit rows wait until the post has succeeded; Table1AfterCancel drops them instead.
    FlushPendingAuditRows();
    // The row is stored: a change line that cannot be written is told to the user here, as
    // the table's retried post would replace the message with one of its own.
    try {
        WriteCustomerChangeRecord();
    } catch (const std::exception& e) {
        // The lists are cleared on failure too, so these lines cannot end up in the next
        // customer's record.
        ClearChangeLists();
        ui().error("Error", e.what());
        return;
    }
    ClearChangeLists();
}

void TFrmCustman::Table1AfterCancel() {
    if (Table1->Active() && !Table1->IsEmpty()) {
        const std::string code = Table1->FieldByName("CODE").AsString();
        // A row left with an empty or all-blank code is removed rather than kept as a customer
        // without a code.
        if (platform::trim(code).empty()) Table1->Delete();
    }
    new_row_pending_ = false;
    ClearChangeLists();
    DropPendingAuditRows();
    PageControl1Change();
}

void TFrmCustman::Table1BeforeDelete() {
    // Cleared first, so a code from an earlier deletion cannot remain when the branches below set
    // none.
    deleted_code_.clear();
    if (env_.setup->SysHeadOffice)
        WriteCustomerDeleteMark();
    else if (Table1->Active())
        deleted_code_ = platform::trim(Table1->FieldByName("CODE").AsString());
}

void TFrmCustman::Table1AfterDelete() {
    try {
        // The row is already gone at this point, so a failure is reported to the user and not
        // thrown on as if the deletion had failed.
        WriteCustomerDeleteLine();
    } catch (const std::exception& e) {
        ui().error("Error",
                   std::string("The customer is deleted, but its deletion did not reach every register:\n") +
                       e.what());
    }
}

void TFrmCustman::Table1AfterScroll() {
    // A statement list belongs to the customer it was listed for.
    if (handlers_on_ && !in_scroll_) HideStatementList();
    // The ship-to, licence and offence rows follow the current customer.
    if (handlers_on_ && !in_scroll_ && Table1->Active() && !Inserting()) SetDetailRanges();
    if (!handlers_on_ || in_scroll_ || !Table1->Active() || Table1->IsEmpty() || Inserting()) return;
    // The edit and post below can raise the scroll event again; the flag makes such a nested call
    // return early.
    in_scroll_ = true;
    try {
        // Once the table is out of edit state the new row counts as finished, and later posts are
        // ordinary changes.
        if (!Editing()) new_row_pending_ = false;
        ClearChangeLists();
        PageControl1Change();
        pd::Field* inactive = Table1->FindField("inactive");
        if (inactive && inactive->IsNull()) {
            // A null "inactive" is stored as false. The post ends edit state, so a row that was
            // being edited is reopened afterwards.
            const bool was_editing = Editing();
            if (!was_editing) Table1->Edit();
            inactive->SetAsBoolean(false);
            Table1->Post();
            if (was_editing) Table1->Edit();
        }
    } catch (...) {
        // If the flag stayed set, every later scroll would be ignored.
        in_scroll_ = false;
        throw;
    }
    in_scroll_ = false;
    NotifyMatchProgram("WinMsgCustCodeUpdate");
}

// ---- customer codes ----

std::string TFrmCustman::NextCustomerNumberPath() const {
    return platform::fs::join(env_.setup->DataDir, kNextCustomerNumberFileName);
}

std::string TFrmCustman::FormatNewCustomerCode(const std::string& number_text) const {
    // The bo:: prefix is needed: the member of the same name would otherwise hide the free
    // function.
    return bo::FormatNewCustomerCode(number_text, brantel(), env_.clock->now());
}

std::string TFrmCustman::ReadNextCustomerNumber() {
    NextCustomerNumberFile file(NextCustomerNumberPath(), *env_.clock);
    // Events are pumped between tries, so the window keeps responding while the number file is
    // busy.
    file.BetweenTries = [this](int ms) { ui().pump_events(ms); };
    return bo::ReadNextCustomerNumber(file);
}

void TFrmCustman::AdvanceNextCustomerNumber() {
    if (!Inserting()) return;
    NextCustomerNumberFile file(NextCustomerNumberPath(), *env_.clock);
    // Without a number file there is no counter to move on.
    if (!file.Exists()) return;
    file.BetweenTries = [this](int ms) { ui().pump_events(ms); };
    bo::AdvanceNextCustomerNumber(file, Table1->FieldByName("CODE").AsString(),
                                  [this](const std::string& n) { return FormatNewCustomerCode(n); });
}

std::string TFrmCustman::AskNewCustomerCode() {
    TFormNewCustCode dialog(CustomerDataDir, TextAlreadyExists, ui(), this);
    return dialog.Execute();
}

std::string TFrmCustman::NewCustomerCode() {
    std::string code;
    try {
        NextCustomerNumberFile file(NextCustomerNumberPath(), *env_.clock);
        file.BetweenTries = [this](int ms) { ui().pump_events(ms); };
        // The file supplies the number, the first callback turns it into a code, and the second
        // tells whether a customer already has that code.
        code = TakeNewCustomerCode(
            file, [this](const std::string& n) { return FormatNewCustomerCode(n); },
            [this](const std::string& c) { return CodeExists(c); });
    } catch (const std::exception& e) {
        // The number file is busy or cannot be written: the insert is cancelled.
        ui().error("Error", e.what());
        // Returning here skips the dialog below; the empty code makes Table1AfterInsert cancel the
        // row.
        return {};
    }
    // An empty code without an error means that the file gave none, so the user is asked. If the
    // dialog returns an empty code too, the insert is cancelled.
    if (code.empty()) code = AskNewCustomerCode();
    return code;
}

// ---- the steps of the form's other parts ----

// LoadLanguageTexts, the field labels, the optional fields and the tabs: customer_form_texts.cpp.

} // namespace bo
