// The item window's change recorders and change records: every field of PLU.DBF records its
// change into the register and full change lists; a post sends them (plu_change_records).
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/holders.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;

namespace {
// A missing or null field counts as 0, so NoteChangeRecord can compare and record prices even when
// a column is absent.
double value_of(const pd::DataSet& table, const char* name) {
    const pd::Field* f = table.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
// The assignment comes as a callable and runs only when the column exists, so the callers can fill
// tables of differing layouts without a test at each field.
void set_if(pd::DataSet& table, const char* name, auto&& assign) {
    if (pd::Field* f = table.FindField(name)) assign(*f);
}
// A switch field: a boolean takes the value, a whole-number field 1 or 0, others nothing.
void set_flag(pd::DataSet& table, const char* name, bool on) {
    pd::Field* f = table.FindField(name);
    if (!f) return;
    if (f->DataType() == pd::FieldType::Boolean)
        f->SetAsBoolean(on);
    else if (f->DataType() == pd::FieldType::SmallInt || f->DataType() == pd::FieldType::Integer)
        f->SetAsInteger(on ? 1 : 0);
}
} // namespace

void TFrmPLUman::Table1BooleanChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), BooleanChangeText(field));
}

void TFrmPLUman::Table1DollarChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), DollarChangeText(field));
}

void TFrmPLUman::Table1DATETIMEChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), DateChangeText(field));
}

void TFrmPLUman::Table1StdChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), field.IsNull() ? std::string() : field.AsString());
}

// A change of type also records the fields that go with the new type, at their present values,
// since they need not have changed themselves. A change to 2, for instance, records TYPE as its
// price level and then BASE_QTY, BASE_PRICE and UNIT_PRICE. Types 3 and 4 add nothing, and a null
// type counts as 0 and adds PRICE.
void TFrmPLUman::Table1TYPEChange(pd::Field& field) {
    change_lists_.Add(field.FieldName(), RecorderChangeText(field));
    std::vector<const char*> follow;
    switch (field.IsNull() ? 0 : field.AsInteger()) {
    case 1:
        follow = {"GROUP"};
        break;
    case 2:
        follow = {"BASE_QTY", "BASE_PRICE", "UNIT_PRICE"};
        break;
    case 3:
    case 4:
        break;
    case 6:
        follow = {"TARE_TYPE", "TARE_TABLE", "ENFORCED", "PRICE100"};
        break;
    default:
        follow = {"PRICE"};
        break;
    }
    for (const char* name : follow)
        if (pd::Field* f = Table1->FindField(name)) change_lists_.Add(name, RecorderChangeText(*f));
}

// Only "1", "2" and "3" pass unchanged; other texts and null are recorded as "0", so the recorded
// status is never empty.
void TFrmPLUman::Table1STATUSChange(pd::Field& field) {
    const std::string text = field.IsNull() ? std::string() : field.AsString();
    change_lists_.Add(field.FieldName(), text == "1" || text == "2" || text == "3" ? text : "0");
}

// The column's data type decides at the time of the change whether "1" or "0" or the field's plain
// text is recorded.
void TFrmPLUman::Table1ITEM_PTSChange(pd::Field& field) {
    if (field.DataType() == pd::FieldType::Boolean)
        Table1BooleanChange(field);
    else
        Table1StdChange(field);
}

void TFrmPLUman::Table1KIT_Change(pd::Field& field) {
    Table1StdChange(field);
}

// Names are tested before data types, and this order matters: a Boolean SENDSCALE, for instance,
// would otherwise get the Boolean recorder in place of the plain text one. STATUS has its own
// recorder only when the table also has SERIAL_; without that column it is bound by its data type
// like an ordinary field.
void TFrmPLUman::BindFieldChangeHandlers() {
    for (int i = 0; i < Table1->FieldCount(); ++i) {
        pd::Field& field = Table1->Fields(i);
        const std::string name = platform::upper_text(field.FieldName());
        std::function<void(pd::Field&)> recorder;
        if (name == "TYPE")
            recorder = [this](pd::Field& f) { Table1TYPEChange(f); };
        else if (name == "STATUS" && Table1->FindField("SERIAL_"))
            recorder = [this](pd::Field& f) { Table1STATUSChange(f); };
        else if (name == "ITEM_PTS")
            recorder = [this](pd::Field& f) { Table1ITEM_PTSChange(f); };
        else if (name == "KIT_")
            recorder = [this](pd::Field& f) { Table1KIT_Change(f); };
        else if (name == "NON_DISC")
            continue; // not sent: its code would be DISCN_SEN's
        else if (name == "TICKET_QTY" || name == "TCK_FNAME" || name == "TCK_METHOD" || name == "SENDSCALE")
            recorder = [this](pd::Field& f) { Table1StdChange(f); };
        else if (field.DataType() == pd::FieldType::Boolean)
            recorder = [this](pd::Field& f) { Table1BooleanChange(f); };
        else if (field.DataType() == pd::FieldType::Float)
            recorder = [this](pd::Field& f) { Table1DollarChange(f); };
        else if (field.DataType() == pd::FieldType::Date || field.DataType() == pd::FieldType::DateTime)
            recorder = [this](pd::Field& f) { Table1DATETIMEChange(f); };
        else
            recorder = [this](pd::Field& f) { Table1StdChange(f); };
        field.OnChange = std::move(recorder);
    }
}

// Fills a new record in layers: cost defaults, named defaults, zeros for what is still null,
// automatic codes and extended defaults. Later layers may overwrite earlier ones, so their order
// is part of the result. Once the recorders are bound these assignments can enter the change
// lists, which is why the lists are cleared after the last layer.
void TFrmPLUman::Table1AfterInsert() {
    inserting_ = true;
    new_item_flag_ = true;
    remembered_price_ = remembered_cost_ = 0;
    pd::DataSet& t = *Table1;
    WriteDiagnosticLog("After Insert disable controls");
    WriteDiagnosticLog("Disable controls done");
    try {
        if (!store_) throw platform::Error("no store settings");
        shared::TStoreTag& s = store_->StoreTag();
        // Definition 0 zeroes the four cost fields and definition 1 takes only the discount
        // percentage from the store settings; other values leave the fields to the zero pass
        // below. Without store settings the throw above skips this switch, and the insert goes on.
        switch (s.readActualCostDefinition()) {
        case 0:
            for (const char* name : {"PRICE", "COST", "DISC_PERC", "ACTUALCOST"})
                set_if(t, name, [](pd::Field& f) { f.SetAsFloat(0); });
            break;
        case 1:
            set_if(t, "DISC_PERC", [&](pd::Field& f) { f.SetAsFloat(s.readActualCostGlobalDiscPerc()); });
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // the cost defaults end silently
    }
    WriteDiagnosticLog("Cost discount percentage done");
    // The field holds the opposite of the setting: when departments are discountable by default,
    // NON_DISC becomes false.
    set_flag(t, "NON_DISC", !flags_.DefaultDeptDiscountable);
    // The on-hand quantity starts as null, not 0, and the zero pass below leaves it out by name to
    // keep it so.
    set_if(t, "OH_QTY", [](pd::Field& f) { f.Clear(); });
    for (const char* name : {"DISCABLE", "ENFORCED", "NOREMOTE", "UPDATE"})
        set_flag(t, name, false);
    set_flag(t, "PrintLabel", true);
    WriteDiagnosticLog("Set default non NULL values");
    // Only fields that are still null are filled, so the values set above survive, such as the
    // true in PrintLabel. Text and date fields have no case here and stay null.
    for (int i = 0; i < t.FieldCount(); ++i) {
        pd::Field& f = t.Fields(i);
        if (!f.IsNull() || platform::upper_text(f.FieldName()) == "OH_QTY") continue;
        switch (f.DataType()) {
        case pd::FieldType::Boolean:
            f.SetAsBoolean(false);
            break;
        case pd::FieldType::SmallInt:
        case pd::FieldType::Integer:
            f.SetAsInteger(0);
            break;
        case pd::FieldType::Float:
        case pd::FieldType::Currency:
            f.SetAsFloat(0);
            break;
        default:
            break;
        }
    }
    WriteDiagnosticLog("Set values done");
    // These three come after the zero pass and are set whatever the fields hold. KITPRINT starts
    // as true only when kit handling and the print default are both on.
    set_flag(t, "BOTDEP_PTS", false);
    set_flag(t, "O_CASES", false);
    set_flag(t, "KITPRINT", flags_.SupportKitHandling && flags_.PrintKitDefault);
    if (t.FindField("IMAGE")) RefreshPictures();
    WriteDiagnosticLog("Open SysVars");
    bool counters = false;
    // A failure to open the counters does not stop the insert: counters stays false, the automatic
    // codes are left out and the defaults below are still applied.
    try {
        if (!TableSysVars->Active()) TableSysVars->Open();
        counters = true;
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Open SysVars except: ") + e.what());
        if (TableSysVars->Active()) TableSysVars->Close();
    }
    WriteDiagnosticLog("Open SysVars done");
    if (counters) {
        // The codes need the counter table open, and it is closed directly afterwards so that it
        // does not stay open while the item is edited.
        AssignAutomaticCodes();
        TableSysVars->Close();
        WriteDiagnosticLog("Closed  SysVars");
    }
    WriteDiagnosticLog("Set Extended Default Values");
    ApplyExtendedDefaults();
    WriteDiagnosticLog("Set Extended Default Values done");
    if (services().isClientCasavel()) {
        // The copy comes before the prompt, so the prompt opens on the copied values, and both
        // come before the change lists are cleared.
        if (PageControl2->currentWidget() == TabSheet12) CopyFieldsFromItem(ReadRecentQuickAdded());
        PromptNewItemDetails();
    }
    // The defaults are not changes of the record.
    change_lists_.Clear();
    RefreshStepwisePricing();
    WriteDiagnosticLog("After Scroll manual by after insert");
    // The scroll handler is called by hand once the record has its defaults, so it works on the
    // filled record.
    Table1AfterScroll();
    WriteDiagnosticLog("After insert Enable Controls done");
    if (services().isClientQuillan()) BindQuillanRevenueFields();
}

// Returns true once a history row exists, even if filling in its details failed afterwards;
// NoteChangeRecord then refreshes the price grid. False means no row was added: the file is
// missing, the option is off, nothing changed, or the first post failed.
bool TFrmPLUman::AppendPriceChange(double posted_price, double posted_cost) {
    const std::string path = setup().DataDir + "/pricechg.dbf";
    // Both spellings are tried because some file systems distinguish upper and lower case.
    if (!platform::fs::file_exists(path) && !platform::fs::file_exists(setup().DataDir + "/PRICECHG.DBF"))
        return false;
    if (!options_.PriceChangeHistory) return false;
    // A new item gets a row whatever its prices, an edited one only when price or cost moved. With
    // 4.99 and 2.00 remembered, posting 4.99 and 2.10 adds a row, while posting 4.99 and 2.00 does
    // not.
    if (!inserting_ && posted_price == remembered_price_ && posted_cost == remembered_cost_) return false;
    TTablePriceChg& h = *price_chg_;
    try {
        if (!h.Active()) {
            h.SetDatabaseName(setup().DataDir);
            h.Open();
        }
        // The row is posted twice: first with code and date alone, then with the details. A
        // failure in the second step therefore leaves the first post in place.
        h.Append();
        h.FieldByName("CODE").SetAsString(Table1->FieldByName("CODE").AsString());
        // The whole part of a date-time value is the day and the fraction the time, so floor keeps
        // the date alone: 45000.75 becomes 45000.
        h.FieldByName("JDATE").SetAsDateTime(std::floor(env_.clock->now()));
        h.Post();
        WriteDiagnosticLog("pricechg append success");
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("pricechg append except: ") + e.what());
        return false;
    }
    try {
        h.Edit();
        const platform::TDateTime now = env_.clock->now();
        // The column's width chooses the format: "hh:nn:ss" needs eight characters, so a narrower
        // column gets the five of "hh:nn".
        set_if(h, "TIME", [&](pd::Field& f) {
            f.SetAsString(platform::format_date_time(f.Size() > 7 ? "hh:nn:ss" : "hh:nn", now));
        });
        set_if(h, "CLERK_",
               [this](pd::Field& f) { f.SetAsInteger(SignedInUser ? SignedInUser->UserNumber : 0); });
        set_if(h, "OLDPRICE", [this](pd::Field& f) { f.SetAsFloat(remembered_price_); });
        set_if(h, "NEWPRICE", [&](pd::Field& f) { f.SetAsFloat(posted_price); });
        set_if(h, "NAME",
               [this](pd::Field& f) { f.SetAsString(SignedInUser ? SignedInUser->UserName : ""); });
        set_if(h, "OLDCOST", [this](pd::Field& f) { f.SetAsFloat(remembered_cost_); });
        set_if(h, "NEWCOST", [&](pd::Field& f) { f.SetAsFloat(posted_cost); });
        // Head office rows carry store 0, other rows the number of the store itself.
        set_if(h, "STORE_",
               [this](pd::Field& f) { f.SetAsInteger(setup().SysHeadOffice ? 0 : flags_.StoreNum); });
        set_if(h, "SOURCE", [this](pd::Field& f) { f.SetAsInteger(inserting_ ? 101 : 1); });
        h.Post();
    } catch (const std::exception& e) {
        // Cancel may throw as well; its error is dropped so that the one that caused it still
        // reaches the log.
        try {
            h.Cancel();
        } catch (const std::exception&) {
        }
        WriteDiagnosticLog(std::string("Append PriceChg except: ") + e.what());
    }
    return true;
}

void TFrmPLUman::MandateUpdateFields() {
    AddMandatoryUpdateFields(*Table1, change_lists_);
}

// The targets are put together anew for each call, so they follow the present settings. The writer
// is only borrowed: updates_fields_ keeps it and has to outlive the use of the result.
ItemChangeTargets TFrmPLUman::ChangeTargets() {
    ItemChangeTargets to;
    to.writer = updates_fields_.get();
    to.head_office = setup().SysHeadOffice;
    to.brantel = services().isClientBrantel();
    to.termhist_exists = services().TermHistExists();
    to.updateho_plu = flags_.UpdateHoPlu;
    return to;
}

namespace {
std::string joined(const std::vector<std::string>& errors) {
    std::string text;
    // The separator goes between messages only: "A" and "B" become "A\rB", and a single message
    // stays as it is.
    for (const std::string& e : errors)
        text += (text.empty() ? "" : "\r") + e;
    return text;
}
} // namespace

void TFrmPLUman::SendItemDeletion() {
    // The registers delete the item only once the office has.
    const std::string code = std::exchange(pending_deletion_, std::string());
    try {
        SendItemDeletionLine(code, ChangeTargets());
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("compose update file exception: ") + e.what());
        ui().show_message(
            std::string("The item is deleted, but its deletion did not reach every register:\r") + e.what());
    }
}

void TFrmPLUman::SendItemRecord(pd::DataSet& table) {
    std::vector<std::string> errors;
    // The form's own lists are handed over and refilled from the whole record, so changes recorded
    // before the call are replaced. Failed writes come back in errors, whereas a refused value
    // leaves as an exception.
    SendItemRecordLines(table, change_lists_, ChangeTargets(), errors);
    if (!errors.empty()) ui().show_message(joined(errors));
}

void TFrmPLUman::SendAllItems() {
    // A table object of its own is opened for the run, so going through the items does not move
    // Table1 away from the item in the window.
    const std::unique_ptr<TOrvantaTable> table = make_table("PLU.DBF", nullptr);
    TOrvantaTable& all = *table;
    all.SetDatabaseName(setup().DataDir);
    all.Open();
    const int total = all.RecordCount();
    int done = 0;
    // Progress starts at 0 of total and then advances once per item, also for items whose write
    // failed.
    if (SendAllProgress) SendAllProgress(0, total);
    std::vector<std::string> errors;
    SendAllItemLines(all, ChangeTargets(), errors, [&] {
        if (SendAllProgress) SendAllProgress(++done, total);
    });
    all.Close();
    if (!errors.empty()) ui().show_message(joined(errors));
}

// Called before a deletion or a post takes effect. A deletion only posts the office's history
// record and remembers the code, and SendItemDeletion sends the register line later. A save
// settles the code, the price history, the average cost and the type first, because the change
// records are composed from the record as it then stands.
void TFrmPLUman::NoteChangeRecord(bool deleting) {
    pd::Field* code = Table1->FindField("CODE");
    if (deleting) {
        pending_deletion_ = code ? code->AsString() : std::string();
        try {
            PostItemDeletion(pending_deletion_, ChangeTargets());
        } catch (const std::exception& e) {
            WriteDiagnosticLog(std::string("compose update file exception: ") + e.what());
        }
        return;
    }
    const bool is_new = Table1->State() == pd::DataSetState::Insert;
    CheckAutomaticCode();
    WriteDiagnosticLog("Before post begin");
    const double posted_price = value_of(*Table1, "PRICE"), posted_cost = value_of(*Table1, "COST");
    // The grid is reloaded only when a history row was added and the summary page is showing. A
    // failed reload is caught, so the controls are enabled again.
    if (AppendPriceChange(posted_price, posted_cost) && PageControl1->currentWidget() == SummarySheet) {
        Table1->DisableControls();
        try {
            RefreshPriceChangeGrid();
        } catch (const std::exception& e) {
            WriteDiagnosticLog(std::string("before post exept 1: ") + e.what());
        }
        Table1->EnableControls();
    }
    try {
        pd::Field* avg = Table1->FindField("AVG_COST");
        pd::Field* cost = Table1->FindField("COST");
        pd::Field* code_field = Table1->FindField("CODE");
        // The average cost is taken from the cost only while it is null or rounds to 0.00. With a
        // cost of 12.50, an average of 0.001 becomes 12.50 and one of 11.80 stays. The assignment
        // comes before the records are composed, so the new value can travel with this post.
        if (avg && cost && code_field && !code_field->IsNull() && !cost->IsNull() &&
            (avg->IsNull() || RoundToCents(avg->AsFloat()) == 0.0))
            if (const double cents = RoundToCents(cost->AsFloat()); avg->IsNull() || avg->AsFloat() != cents)
                avg->SetAsFloat(cents); // an unchanged value is no change of the record
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("code index and cost except: ") + e.what());
    }
    // A new item without a type becomes type 0 here, so the feed does not get an empty type for
    // it.
    if (pd::Field* type = Table1->FindField("TYPE"); type && type->IsNull() && is_new) type->SetAsInteger(0);
    std::vector<std::string> errors;
    try {
        errors = PostItemChangeRecords(*Table1, is_new, change_lists_, ChangeTargets());
    } catch (const shared::FeedLineError&) {
        throw; // the value cannot travel: the record stays in edit
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    if (!errors.empty()) {
        // The item is saved; the lists keep their entries for the next post.
        WriteDiagnosticLog("compose update file exception: " + joined(errors));
        ui().show_message("The item is saved, but its change did not reach every register:\r" +
                          joined(errors));
    }
    if (services().isClientQuillan()) CopyQuillanValuesToStoreRow();
    // The journal comes after the sending, so a refused value leaves no entry, while registers
    // that could not be reached do not prevent one.
    if (Table1->Modified()) WriteItemChangeLog();
    WriteDiagnosticLog("Before post done");
}

} // namespace bo
