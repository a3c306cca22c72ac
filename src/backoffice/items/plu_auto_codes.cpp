// The item window's record copy, the automatic product codes of SYSVARS.DBF and the
// remote-printer choices of the order and sale printer fields.
#include <exception>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

bool copy_source_editing(const pd::DataSet& t) {
    return t.State() == pd::DataSetState::Edit || t.State() == pd::DataSetState::Insert;
}

} // namespace

bool TFrmPLUman::IsCodeField(std::string_view name) {
    // Blanks around the name and its case do not matter: " code" matches too.
    return platform::upper_text(platform::trim(name)) == "CODE";
}

bool TFrmPLUman::IsAlternateNumberField(std::string_view name) {
    const std::string n = platform::lower_text(platform::trim(name));
    return n == "plu_num" || n == "plu_num2" || n == "plu_num3" || n == "plu_num4" || n == "plu_num5";
}

// ---- copying the current item ----

TListCopyRecordFields& TFrmPLUman::CopyRecordFields() {
    // Read from i_plumn.ini on first use; once loaded, later calls answer from the same list.
    if (!copy_record_fields_.Loaded())
        copy_record_fields_.Load(platform::IniFile(platform::fs::join(setup().DataDir, "i_plumn.ini")));
    return copy_record_fields_;
}

// Takes a snapshot of the current record, inserts a new one, fills it from the snapshot and then
// clears what must not be carried over. The new record is left unposted, and errors end in a
// message.
void TFrmPLUman::CopyRecord() {
    if (!Table1 || !Table1->Active()) return;
    try {
        const TListCopyRecordFields& copied = CopyRecordFields();
        if (copy_source_editing(*Table1)) {
            try {
                // Pending changes are posted so that the copy includes them. If the post fails
                // they are cancelled, and the copy is taken from the record that is then current.
                Table1->Post();
            } catch (const std::exception&) {
                Table1->Cancel();
            }
        }
        // Checked after the post or cancel, since cancelling an insert can leave the table without
        // a record.
        if (Table1->IsEmpty()) return;
        struct Value {
            bool null;
            pd::FieldValue value;
        };
        // The values must be collected before Insert, because from then on the fields belong to
        // the new record.
        std::vector<Value> copy;
        for (int i = 0; i < Table1->FieldCount(); ++i) {
            const pd::Field& f = Table1->Fields(i);
            copy.push_back({f.IsNull(), f.IsNull() ? pd::FieldValue{} : f.Value()});
        }
        Table1->Insert();
        Table1->DisableControls();
        try {
            // Copies by position and overwrites whatever an insert handler has put into the
            // fields.
            for (int i = 0; i < Table1->FieldCount() && i < static_cast<int>(copy.size()); ++i) {
                pd::Field& f = Table1->Fields(i);
                if (copy[static_cast<std::size_t>(i)].null)
                    f.Clear();
                else
                    f.SetValue(copy[static_cast<std::size_t>(i)].value);
            }
            // The two identifying numbers are cleared even when the copy list names them, so the
            // new item never takes over those of its source.
            for (const char* name : {"CODE", "PLU_NUM"})
                if (pd::Field* f = Table1->FindField(name)) f->Clear();
            for (int i = 0; i < Table1->FieldCount(); ++i) {
                pd::Field& f = Table1->Fields(i);
                if (!copied.IsCopied(f.FieldName())) f.Clear();
            }
        } catch (...) {
            // Controls must be enabled again on the failure path too, or the window would stop
            // following the table. The exception goes on to the outer handler, and the new record
            // stays in insert state.
            Table1->EnableControls();
            throw;
        }
        Table1->EnableControls();
    } catch (const std::exception& e) {
        ui().show_message(e.what());
    }
}

// ---- automatic codes ----

void TFrmPLUman::AssignAutomaticCodes() {
    TSysVars_Tablefields& vars = *sysvars_fields_;
    if (vars.VARCODE_Exists(kProductCodeCounter)) {
        // Forgets the previous code first, so that a failure while taking the next one leaves
        // nothing old to step back.
        auto_code_.Clear();
        std::string successor;
        const std::string code = TakeAutoProductCode(vars, kProductCodeCounter, &successor);
        if (!code.empty()) {
            Table1->FieldByName("CODE").SetAsString(code);
            // The code and its successor are remembered so that SettleAutoProductCode can give the
            // number back if the item does not keep it.
            auto_code_.Code = code;
            auto_code_.Successor = successor;
            auto_code_.HandedOut = true;
        }
    }
    // No successor is requested and nothing is remembered here, so an alternate number is not
    // given back when the insert is dropped.
    if (HasItemField("PLU_NUM") && vars.VARCODE_Exists(kAlternateNumberCounter)) {
        const std::string number = TakeAutoProductCode(vars, kAlternateNumberCounter, nullptr);
        if (!number.empty()) Table1->FieldByName("PLU_NUM").SetAsString(number);
    }
}

bool TFrmPLUman::StepBackAutoProductCode(const TAutoProductCode& taken) {
    if (!taken.HandedOut || taken.Code.empty()) return false;
    const bool was_open = TableSysVars->Active();
    bool moved = false;
    try {
        // Opens the table only if it was closed, and closes it below only in that case, so a
        // caller's open table stays open.
        if (!was_open) {
            TableSysVars->SetDatabaseName(setup().DataDir);
            TableSysVars->Open();
        }
        moved = StepBackCounter(*sysvars_fields_, kProductCodeCounter, taken.Code, taken.Successor);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Roll back SysVars except: ") + e.what());
    }
    // A separate try, so the table is closed even after a failed step back, and a failed close
    // does not change the answer.
    try {
        if (!was_open && TableSysVars->Active()) TableSysVars->Close();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Close SysVars except: ") + e.what());
    }
    return moved;
}

// Kind 0 steps the counter back only if CODE no longer holds the code handed out; kind 1 always
// does. With "1005" handed out and "77" typed over it, kind 0 returns "1005". This needs the
// insert state, so it has to run before the record is posted or cancelled.
void TFrmPLUman::SettleAutoProductCode(int kind) {
    if (services().isClientQuillan() && Table1 && Table1->State() == pd::DataSetState::Insert &&
        auto_code_.HandedOut) {
        pd::Field* code = Table1->FindField("CODE");
        const bool kept =
            kind == 0 && code && platform::trim(code->AsString()) == platform::trim(auto_code_.Code);
        if (!kept) StepBackAutoProductCode(auto_code_);
    }
    // Cleared in every case, so one code is not settled twice.
    auto_code_.Clear();
}

void TFrmPLUman::CheckAutomaticCode() {
    SettleAutoProductCode(0);
}

void TFrmPLUman::RollBackAutomaticCode() {
    SettleAutoProductCode(1);
}

// ---- remote printers ----

void TFrmPLUman::LoadRemotePrinterNames(pu::ComboBox& combo) {
    const std::vector<std::string> names =
        RemotePrinterNames(platform::fs::join(setup().DataDir, "RemotePrinters.dat"));
    // The selection is kept by position, not by name. With position 4 selected and only 3 names
    // after the reload, nothing is selected.
    const int selected = combo.ItemIndex();
    combo.Clear();
    for (const std::string& name : names)
        combo.AddItem(name);
    combo.SetItemIndex(selected < combo.ItemCount() ? selected : -1);
}

void TFrmPLUman::FillRemotePrinterItems(pu::ComboBox& combo) {
    LoadRemotePrinterNames(combo);
}

pu::ComboBox* TFrmPLUman::remote_printer_combo(const pd::Field& field) {
    const bool orders = platform::lower_text(field.FieldName()) == "soprintloc";
    return findChild<pu::ComboBox*>(orders ? "dbcmbxSoPrintLoc" : "dbcmbxSaPrintLoc");
}

void TFrmPLUman::print_location_text(pd::Field& f, std::string& text) {
    // Null and unreadable values count as 0 and show the first location. A position outside the
    // list shows as its number: 7 with five names gives "7".
    int index = 0;
    try {
        index = f.IsNull() ? 0 : static_cast<int>(f.AsInteger());
    } catch (const std::exception&) {
        index = 0;
    }
    pu::ComboBox* combo = remote_printer_combo(f);
    if (combo && index >= 0 && index < combo->ItemCount())
        text = combo->Items(index);
    else
        text = std::to_string(index);
}

void TFrmPLUman::set_print_location(pd::Field& f, std::string_view text) {
    pu::ComboBox* combo = remote_printer_combo(f);
    if (!combo) return;
    // The selected entry is preferred while its text matches, so among equal names the chosen
    // position is stored.
    int index = combo->ItemIndex();
    if (index < 0 || combo->Items(index) != text) index = combo->IndexOf(std::string(text));
    if (index < 0) return; // not one of the locations: the field keeps its value
    // The field stores the position in the list, so reordering RemotePrinters.dat changes which
    // printer existing items mean.
    f.SetAsInteger(index);
}

void TFrmPLUman::SoPrintLocGetText(pd::Field& f, std::string& text, bool) {
    print_location_text(f, text);
}

void TFrmPLUman::SoPrintLocSetText(pd::Field& f, std::string_view text) {
    set_print_location(f, text);
}

void TFrmPLUman::SaPrintLocGetText(pd::Field& f, std::string& text, bool) {
    print_location_text(f, text);
}

void TFrmPLUman::SaPrintLocSetText(pd::Field& f, std::string_view text) {
    set_print_location(f, text);
}

} // namespace bo
