// TForm1: receipt numbering and header maintenance: the "RECEIPTS" counter, new receipts
// through the new-receipt questions, cloning, deleting and opening a receipt on its page.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cctype>
#include <limits>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/data/receipt_fields.h"
#include "receivedesk/data/receiving_tables.h"
#include "receivedesk/data/xfer_lang.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

constexpr const char* kCounterName = "RECEIPTS";
constexpr const char* kNoNumberText = "Unable to Generate New Batch Code";
constexpr const char* kSendHeadOfficeCaption = "Send Head Office";
constexpr int kMaxNumberSteps = 100; // numbers stepped over before a new receipt is abandoned
constexpr int kTries = 3;            // appends and posts of a new header
constexpr int kTryPauseMs = 100;
constexpr int kCounterWaitMs = 30000; // while another workstation holds the counter row
constexpr int kCounterPollMs = 50;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

std::string cut(const std::string& text, int width) {
    return width > 0 && static_cast<int>(text.size()) > width
               ? text.substr(0, static_cast<std::size_t>(width))
               : text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The trailing number of a code; 0 without one or beyond a 32-bit integer.
std::int64_t trailing_number(const std::string& code) {
    std::size_t start = code.size();
    while (start > 0 && is_digit(code[start - 1]))
        --start;
    if (start == code.size() || code.size() - start > 10) return 0;
    std::int64_t number = 0;
    for (std::size_t i = start; i < code.size(); ++i)
        number = number * 10 + (code[i] - '0');
    return number > std::numeric_limits<std::int32_t>::max() ? 0 : number;
}

// The counter already stands beyond `next`: the same text before the same number of digits,
// and a greater number (another workstation has moved it on meanwhile).
bool counter_ahead(const std::string& current, const std::string& next) {
    if (current.size() != next.size()) return false;
    const std::string digits = bo::TSysVars_Tablefields::NumericSuffix(next);
    const std::size_t keep = next.size() - digits.size();
    if (current.compare(0, keep, next, 0, keep) != 0) return false;
    for (std::size_t i = keep; i < current.size(); ++i)
        if (!is_digit(current[i])) return false;
    return current.compare(keep, std::string::npos, next, keep, std::string::npos) > 0;
}

// One change of the "RECEIPTS" row of SYSVARS.DBF, made under the row's lock: the row is
// found, locked and read again (a missing row is appended), `change` sets what it read
// into what is to be written and answers whether anything is to be written, and the post
// writes and unlocks. While another workstation holds the row the change waits (up to 30
// seconds on the clock); a workstation appending the row at the same moment makes the unique
// tag refuse one of them, which then edits the other's row. False when nothing could be
// written; the table's errors do not reach the caller.
template <class Change>
bool change_counter(const shared::SetupContext& setup, platform::Clock& clock, Change&& change) {
    bo::TOrvantaTable table(setup, clock);
    table.SetTableName("SYSVARS.DBF");
    table.SetIndexName("VARCODE");
    table.Retries = 1; // the lock waits below
    try {
        table.Open();
    } catch (const std::exception&) {
        return false;
    }
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        try {
            bool fresh = false;
            if (table.FindKey({data::FieldValue(std::string(kCounterName))})) {
                table.Edit(); // the row's lock; the row read again under it
            } else {
                table.Append();
                table.FieldByName("VARCODE").SetAsString(kCounterName);
                fresh = true;
            }
            if (!change(table, fresh)) {
                table.Cancel();
                return true;
            }
            table.Post();
            return true;
        } catch (const data::RecordLockedError&) {
            // another workstation is changing the counter: wait for it
        } catch (const data::KeyViolationError&) {
            // another workstation appended the row first: the next round edits it
        } catch (const std::exception&) {
            try {
                table.Cancel();
            } catch (const std::exception&) {
            }
            return false;
        }
        try {
            table.Cancel();
        } catch (const std::exception&) {
        }
        if (clock.ticks_ms() - start > kCounterWaitMs) return false;
        clock.sleep_ms(kCounterPollMs);
    }
}

} // namespace

// ---- the number ----

int TForm1::receipt_number_width() const {
    data::Field* idnum = TableMaster && TableMaster->Active() ? TableMaster->FindField("IDNUM") : nullptr;
    if (!idnum) return 0;
    // The list widens the column's display; the number never exceeds what the field holds.
    return std::min(idnum->DisplayWidth(), idnum->Size());
}

std::string TForm1::NextReceiptNumber() {
    data::Field* idnum =
        TableMasterSearch && TableMasterSearch->Active() ? TableMasterSearch->FindField("IDNUM") : nullptr;
    bo::TOrvantaTable table(services_.setup, services_.clock);
    table.SetTableName("SYSVARS.DBF");
    table.SetIndexName("VARCODE");
    try {
        table.Open();
    } catch (const std::exception&) {
        // No counter table: the rule without a counter row.
        if (!idnum || idnum->dataset().IsEmpty()) return "000001";
        data::DataSet& headers = idnum->dataset();
        const data::Bookmark back = headers.GetBookmark();
        headers.Last();
        std::string next =
            bo::TSysVars_Tablefields::FormatNextCode(platform::trim(idnum->AsString()), idnum->Size());
        headers.GotoBookmark(back);
        return next;
    }
    bo::TSysVars_Tablefields counter(&table, &table);
    return platform::trim(counter.GetNextCode(kCounterName, idnum));
}

bool TForm1::SetNextReceiptNumber(const std::string& number) {
    const std::string text = cut(platform::trim(number), receipt_number_width());
    if (text.empty()) return false;
    if (text == NextReceiptNumber()) return true; // the number proposed: nothing changes
    if (!is_digit(text.back())) {
        services_.ui.error(kReceiveTitle, "The next receipt number \"" + text +
                                              "\" does not end in a digit; the numbering was not changed.");
        return false;
    }
    return change_counter(services_.setup, services_.clock, [&](data::Table& row, bool) {
        row.FieldByName("STRING").SetAsString(text);
        row.FieldByName("INTEGER").SetAsInteger(trailing_number(text));
        return true;
    });
}

bool TForm1::store_counter_after(const std::string& used) {
    // The next-code store: the number after the one used, as the counter's STRING and its
    // trailing number as INTEGER. A number without a proper numeric ending stores nothing.
    if (used.empty() || !is_digit(used.back()) || (used.size() > 2 && !is_digit(used[used.size() - 2])))
        return false;
    const std::string next = bo::TSysVars_Tablefields::FormatNextCode(used, static_cast<int>(used.size()));
    return change_counter(services_.setup, services_.clock, [&](data::Table& row, bool fresh) {
        // Read under the lock: a counter another workstation has moved further stays.
        if (!fresh && counter_ahead(platform::trim(row.FieldByName("STRING").AsString()), next)) return false;
        row.FieldByName("STRING").SetAsString(next);
        row.FieldByName("INTEGER").SetAsInteger(trailing_number(next));
        return true;
    });
}

bool TForm1::number_taken(const std::string& number) {
    return RecHead && RecHead->IDNUM_Exists(number);
}

std::string TForm1::free_number_from(std::string candidate, int& steps) {
    const int width = receipt_number_width();
    if (candidate.empty()) candidate = bo::TSysVars_Tablefields::FormatNextCode("", width);
    candidate = cut(candidate, width);
    while (number_taken(candidate)) {
        if (++steps > kMaxNumberSteps) return {};
        candidate = cut(bo::TSysVars_Tablefields::FormatNextCode(candidate, width), width);
    }
    return candidate;
}

// ---- a new receipt ----

void TForm1::TableMasterAfterInsert() {
    if (!TableMaster) return;
    bo::TOrvantaTable& master = *TableMaster;
    // 1 and 2: the first free number from the counter's.
    numbering_steps_ = 0;
    std::string candidate = free_number_from(NextReceiptNumber(), numbering_steps_);
    if (candidate.empty()) {
        master.Cancel();
        services_.ui.message_dlg(kNoNumberText, ui::DialogType::Error, ui::buttons::OK);
        return;
    }
    // 3: the new receipt's questions.
    NewReceiptValues values;
    values.number = candidate;
    bool wanted = false;
    try {
        wanted = services_.ask_new_receipt ? services_.ask_new_receipt(candidate, values)
                                           : AskNewReceipt(candidate, values);
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
        wanted = false;
    }
    if (!wanted) {
        master.Cancel();
        return;
    }
    // 4: a customer transfer without a source store makes the transfers from every store.
    if (values.type_code == 3 && values.from_store == 0) {
        master.Cancel();
        if (!services_.setup.SysHeadOffice) {
            CreateStoreTransfers();
            customer_transfer_made_ = true;
        }
        return;
    }
    // A number changed in the dialog counts when it is free (the dialog refuses a taken one).
    if (const std::string changed = cut(platform::trim(values.number), receipt_number_width());
        !changed.empty() && changed != candidate) {
        if (number_taken(changed)) {
            master.Cancel();
            return;
        }
        candidate = changed;
    }
    try {
        // 5: the counter after the number used.
        store_counter_after(candidate);
        // 6: the header.
        const platform::TDateTime today = platform::date_of(services_.clock.now());
        master.FieldByName("IDNUM").SetAsString(candidate);
        master.FieldByName("STATUS").SetAsInteger(0);
        master.FieldByName("JDATE").SetAsDate(today);
        master.FieldByName("TYPE").SetAsInteger(1);
        master.FieldByName("STORE_").SetAsInteger(values.to_store);
        master.FieldByName("FSTORE_").SetAsInteger(values.from_store);
        if (data::Field* invoice = master.FindField("INVOICE_")) invoice->SetAsString(values.reference);
        if (data::Field* type = master.FindField("RCPT_TYPE")) type->SetAsInteger(values.type_code);
        // 7: the transfer hub between the two stores.
        try {
            if (bo::TOrvantaUtils::TransferHubNeeded(values.to_store, values.from_store, TransferHub()))
                master.FieldByName("shipvia").SetAsInteger(TransferHub());
        } catch (const std::exception&) {
            // an older header table without the field
        }
        // 8: the route's ship and delivery dates.
        try {
            TTableShipDate routes(services_.setup, services_.clock);
            if (routes.FindRoute(values.from_store, values.to_store)) {
                const platform::TDateTime ship = routes.NextShipDay(today);
                const platform::TDateTime delivery = routes.NextDeliveryDay(ship);
                master.FieldByName("ship_date").SetAsDate(ship);
                master.FieldByName("delv_date").SetAsDate(delivery);
            }
            routes.Close();
        } catch (const std::exception&) {
            // no route table, or a header table without the fields
        }
    } catch (const std::exception& error) {
        // Nothing half-made stays: the new header goes.
        master.Cancel();
        report_failure(error);
    }
}

bool TForm1::post_new_header(int& steps) {
    bo::TOrvantaTable& master = *TableMaster;
    const int width = receipt_number_width();
    for (int tries = 0; master.State() == data::DataSetState::Insert;) {
        try {
            master.Post();
            return true;
        } catch (const data::KeyViolationError&) {
            // Another workstation took the number between the look-up and the post: the
            // next free number, within the same bound.
            std::string next;
            if (++steps <= kMaxNumberSteps)
                next = free_number_from(
                    bo::TSysVars_Tablefields::FormatNextCode(LayoutText(master, "IDNUM"), width), steps);
            if (next.empty()) {
                master.Cancel();
                services_.ui.message_dlg(kNoNumberText, ui::DialogType::Error, ui::buttons::OK);
                return false;
            }
            master.FieldByName("IDNUM").SetAsString(next);
            store_counter_after(next);
        } catch (const std::exception&) {
            if (++tries >= kTries) return false; // the header stays pending ("Continue")
            services_.clock.sleep_ms(kTryPauseMs);
        }
    }
    return false;
}

void TForm1::ButtonP8B9Click(bool by_generate) {
    if (!TableMaster || !TableMaster->Active()) return;
    bo::TOrvantaTable& master = *TableMaster;
    // 1.
    if (!by_generate) item_list_.clear();
    customer_transfer_made_ = false;
    // 2.
    try {
        if (editing(master)) master.Post();
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    const std::int64_t count = master.RecordCount();
    // 3: the after-insert event numbers the new header or abandons it.
    for (int tries = 0; tries < kTries; ++tries) {
        if (tries > 0) services_.clock.sleep_ms(kTryPauseMs);
        try {
            master.Append();
            break;
        } catch (const std::exception&) {
            if (master.State() == data::DataSetState::Insert) break; // appended; its event failed
        }
    }
    const bool stored = master.State() == data::DataSetState::Insert && post_new_header(numbering_steps_);
    added_receipt_ = stored ? record_number() : std::string();
    // 4.
    if (customer_transfer_made_) {
        customer_transfer_made_ = false;
        return;
    }
    // A list that does not show open receipts does not grow; the header stored still opens.
    if (master.State() == data::DataSetState::Browse && (stored || master.RecordCount() > count))
        ButtonP8B8Click();
}

void TForm1::Button3Click() {
    if (!TableMaster || !TableMaster->Active()) return;
    bo::TOrvantaTable& master = *TableMaster;
    try {
        if (editing(master)) master.Post();
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    if (record_number().empty()) return;
    const int store = LayoutInteger(master, "STORE_");
    const int from_store = LayoutInteger(master, "FSTORE_");
    BuildItemList(-1);
    ButtonP8B9Click(true);
    if (editing(master)) {
        // The new header's post failed: it keeps the stores of the receipt cloned.
        try {
            master.FieldByName("STORE_").SetAsInteger(store);
            master.FieldByName("FSTORE_").SetAsInteger(from_store);
        } catch (const std::exception&) {
        }
    }
}

void TForm1::Save1Click() {
    try {
        if (TableMaster && TableMaster->Active() && editing(*TableMaster)) TableMaster->Post();
        if (work_lines_ && work_lines_->Active() && editing(*work_lines_)) work_lines_->Post();
    } catch (const std::exception& error) {
        report_failure(error);
    }
}

// ---- deleting ----

void TForm1::ButtonP8B10Click() {
    if (!TableMaster || !TableMaster->Active() || TableMaster->IsEmpty()) return;
    bo::TOrvantaTable& master = *TableMaster;
    const auto closed = [&] {
        const int status = LayoutInteger(master, "STATUS");
        return (LayoutFlag(master, "POSTED_") && status == 1) || status == 3;
    };
    if (closed()) return;
    const std::string number = record_number();
    if (number.empty()) return;
    if (services_.ui.message_dlg("Delete List #: " + number + "?", ui::DialogType::Confirmation,
                                 ui::buttons::OKCancel) != ui::ModalResult::OK)
        return;
    try {
        if (master.State() == data::DataSetState::Insert) {
            master.Cancel(); // a new header not yet stored has no lines
            return;
        }
        // The header's lock first, and its state read again under it: another workstation
        // may have posted the receipt meanwhile, and no line goes while its header stays.
        if (master.State() != data::DataSetState::Edit) master.Edit();
        if (closed() || LayoutText(master, "IDNUM") != number) {
            master.Cancel();
            return;
        }
        if (TableDetail_org && TableDetail_org->Active()) {
            bo::TOrvantaTable& stored = *TableDetail_org;
            stored.SetFiltered(false);
            stored.CancelRange();
            stored.SetIndexName("CODE");
            const std::string high = stored.HighSortValue();
            stored.SetRange({data::FieldValue(number)}, {data::FieldValue(number), data::FieldValue(high)});
            for (stored.First(); !stored.Eof();) {
                if (LayoutText(stored, "IDNUM") == number)
                    stored.Delete();
                else
                    stored.Next();
            }
            stored.CancelRange();
        }
        master.Delete();
    } catch (const std::exception& error) {
        try {
            if (editing(master)) master.Cancel();
        } catch (const std::exception&) {
        }
        report_failure(error);
    }
    DBGrid1->RefreshRows();
}

// ---- opening ----

void TForm1::choose_detail_layout() {
    const platform::IniFile ini(platform::fs::join(services_.setup.DataDir, "i_plumn.ini"));
    if (platform::lower_cp1252(ini.ReadString("i_plumn", "indexname", "")) == "style#")
        LayoutStyleDetailGrid();
    else
        LayoutDetailGrid();
}

void TForm1::ButtonP8B8Click() {
    if (!TableMaster || !TableMaster->Active()) return;
    bo::TOrvantaTable& master = *TableMaster;
    // 1: "Send Head Office" for a customer transfer of the Casavel edition at a store.
    const int status = LayoutInteger(master, "STATUS");
    const bool show_send =
        !services_.setup.SysHeadOffice && IsCasavelEdition() && LayoutInteger(master, "RCPT_TYPE") == 3;
    bbtnSendHeadOffice->setVisible(show_send);
    if (show_send) {
        const std::string caption = XferLang ? XferLang->SendHeadOfficeText() : std::string();
        bbtnSendHeadOffice->setText(q(caption.empty() ? Translate(kSendHeadOfficeCaption) : caption));
        bbtnSendHeadOffice->setEnabled(!(LayoutFlag(master, "POSTED_") && status == 1) && status != 4);
    }
    // 2: a new header still pending needs its PO number when that is mandatory.
    const bool inserting = master.State() == data::DataSetState::Insert;
    if (inserting && options_.mandatory_po && !EditInvoice->isHidden() &&
        LayoutText(master, "INVOICE_").empty()) {
        PageControl1->setCurrentWidget(ListPage);
        PageControl2->setCurrentWidget(TabDetails);
        EditInvoice->setFocus(Qt::OtherFocusReason);
        return;
    }
    // 3: the receipt page. A header Add has just stored counts as inserted.
    const std::string number = record_number();
    if (number.empty()) return;
    const bool new_receipt = inserting || (!added_receipt_.empty() && number == added_receipt_);
    added_receipt_.clear();
    try {
        if (editing(master)) master.Post();
    } catch (const std::exception& error) {
        report_failure(error);
        return;
    }
    bool listed = true;
    if (master.Filtered()) TableMasterFilterRecord(master, listed);
    if (record_number() != number || !listed) {
        // Posting moved the list: back to the receipt, from the last header backwards.
        bool found = false;
        if (listed)
            for (master.Last(); !master.IsEmpty();) {
                found = LayoutText(master, "IDNUM") == number;
                if (found || master.Bof()) break;
                master.Prior();
            }
        if (!found) {
            // The list's filter hides the receipt: all receipts are listed.
            RadioAll->setChecked(true);
            CheckBox1Click(ReceiptView::All);
            if (!master.Locate("IDNUM", {data::FieldValue(number)})) return;
        }
    }
    refresh_tab_states();
    LoadWorkingLines();
    if (new_receipt && !item_list_.empty()) {
        ProcessItemList();
        LoadWorkingLines();
    }
    ShowReceiptPage();
    MergeReceiptMenu();
    PageControl2->setCurrentWidget(TabList);
    // 4.
    const std::string print = XferLang ? XferLang->print() : std::string();
    ButtonPrint->setText(q(print.empty() ? Translate("Print") : print));
}

// The list's own commands on its grid's pop-up menu, ahead of the item list's.
void TForm1::wire_list_menu() {
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    const struct {
        QAction** action;
        const char* name;
        const char* caption;
        void (TForm1::*run)();
    } entries[] = {
        {&ListNew1, "ListNew1", "New", nullptr},
        {&ListEdit1, "ListEdit1", "Edit", &TForm1::ButtonP8B8Click},
        {&ListClone1, "ListClone1", "Copy Receipt", &TForm1::Button3Click},
        {&ListDelete1, "ListDelete1", "Delete", &TForm1::ButtonP8B10Click},
    };
    for (const auto& entry : entries) {
        auto* action = new QAction(QString::fromStdString(Translate(entry.caption)), DBGrid1);
        action->setObjectName(entry.name);
        DBGrid1->addAction(action);
        *entry.action = action;
        if (entry.run)
            connect(action, &QAction::triggered, this, [this, run = entry.run] { (this->*run)(); });
        else
            connect(action, &QAction::triggered, this, [this] { ButtonP8B9Click(); });
    }
}

} // namespace receivedesk
