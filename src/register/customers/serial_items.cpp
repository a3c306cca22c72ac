// Serial-numbered items: the sale check, the serial master update, redemptions and credit
// notes (see serial_items.h for the serial lines and the tables).
#include "register/customers/serial_items.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "register/core/current_sale_mirror.h"
#include "register/core/register_context.h"
#include "register/core/serial_line_text.h"
#include "register/core/setting_numbers.h"
#include "register/customers/customer_host.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using platform::TDateTime;
using platform::data::DataSetState;
using platform::data::Field;
using shared::StoreTagField;

// A sale line of this type holds information, not an item; serial lines are such lines, told apart
// by their "dept".
constexpr int kInfoLine = 5;
constexpr int kSerialStatusStock = 0;
constexpr int kSerialStatusSold = 2;
constexpr int kSerialStatusRedeemed = 3;
// This and the next value go into the master's "type" field and have nothing to do with the line
// types of a sale.
constexpr int kSerialTypeCreditNote = 3;
constexpr int kSerialTypeQuantity = 4;

std::string trimmed(const shared::ConstSaleFields& fields, std::string_view name) {
    return platform::trim(fields.text(name));
}

// The serial of an "E" line: the text after the first ":".
std::optional<std::string> item_serial(std::string_view description) {
    const std::size_t colon = description.find(':');
    // Only the first colon splits the text: "SN: A12:7" gives "A12:7". A text without a colon has
    // no serial, while one that ends at the colon gives an empty serial.
    if (colon == std::string_view::npos) return std::nullopt;
    return platform::trim(description.substr(colon + 1));
}

// A live "E" line of the sale carries the serial.
bool sale_holds_serial(const shared::TransactionBuffer& sale, std::string_view serial) {
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        // Voided lines are passed over, so voiding a serial's line lets the same serial be entered
        // again in this sale.
        if (line.integer("type") != kInfoLine || line.integer("void") != 0) continue;
        if (trimmed(line, "dept") != "E") continue;
        const std::optional<std::string> found = item_serial(line.text("desc"));
        // The line's serial is trimmed but the one looked for is compared as given, letter case
        // included, so the caller passes it without blanks around it.
        if (found && *found == serial) return true;
    }
    return false;
}

// Writes the open sale to CURRENT.DAT, then checks the held sales of ONHOLD.DAT, each read
// into a buffer of its own; ONHOLD.DAT goes back to the position it had. True at the first
// held sale that carries the serial.
bool held_sale_holds_serial(RegisterContext& context, std::string_view serial) {
    RecordFiles& files = context.recordFiles();
    if (context.Transaction &&
        rewrite_current_transaction(files, context.Handles.current.handle, *context.Transaction) != 0)
        context.LogDiagnostic("validate sn: CURRENT.DAT not written");
    const int slot = context.Handles.onHold.handle;
    // Without an open hold file there are no held sales to compare, which counts as not found.
    if (slot < 0) return false;
    const std::int64_t position = files.recfile_tell(slot);
    shared::TransactionBuffer held = shared::TransactionBuffer::for_reading();
    std::vector<std::uint8_t> record;
    bool found = false;
    for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record)) {
        try {
            // The search looks into the buffer only when the record loaded. If loading throws,
            // found keeps its false, the error is logged and the scan goes on with the next held
            // sale.
            found =
                held.load(record, "ONHOLD.DAT", files.recfile_tell(slot)) && sale_holds_serial(held, serial);
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("validate sn held sale: ") + e.what());
        }
        if (found) break;
    }
    // A position inside the file header is not the place of a record, so only one at or past the
    // header is restored. This runs after a hit too, since the loop is left by break.
    if (position >= kRecordFileHeaderSize) files.recfile_seek(slot, position);
    return found;
}

// The looked-up item of the main form's item record is serialized (SERIAL? is 1).
bool current_item_serialized(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return false;
    try {
        RecordView view = context.layer().view(items.handle, items.buffer);
        // An item table without the field counts its items as not serialized.
        return view.has_field("SERIAL?") && view.number("SERIAL?") == 1.0;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("validate sn item: ") + e.what());
        return false;
    }
}

// A field the table may lack (null when it does).
Field* optional_field(platform::data::Table& table, std::string_view name) {
    return table.FindField(name);
}

// The sale's facts written into the sold or redeemed fields.
struct SaleFacts {
    std::optional<TDateTime> date;
    std::string posnum;
    std::string customer;
    std::int64_t store = 0;
};

SaleFacts sale_facts(RegisterContext& context, const shared::TransactionBuffer& sale) {
    const shared::ConstSaleFields header = sale.header();
    // The values follow the member order of SaleFacts. posnum and customer are both texts, so
    // reordering the struct would swap them without a compile error.
    return {SerialSaleDate(sale), header.text("posnum"), header.text("custcode"),
            StoreNumber(context, StoreTagField::store_num)};
}

// Only fills fields: the caller must have the table in an edit or an append and must post it. Run
// it inside edit_and_post or append_and_post.
void set_sold(platform::data::Table& master, const SaleFacts& facts) {
    master.FieldByName("status").SetAsInteger(kSerialStatusSold);
    SetDateOrClear(master.FieldByName("date_sold"), facts.date);
    master.FieldByName("trans_sold").SetAsString(facts.posnum);
    master.FieldByName("cust_sold").SetAsString(facts.customer);
    master.FieldByName("store_sold").SetAsInteger(facts.store);
}

const shared::TransactionBuffer& open_sale(const RegisterContext& context) {
    // Throws instead of answering null because the result is a reference. The callers here do not
    // catch it, so it reaches whoever called them.
    if (!context.Transaction) throw platform::Error("serial master update: no sale is open");
    return *context.Transaction;
}

} // namespace

// Edits the current record under its lock (the edit reads it again) and posts the change.
void edit_and_post(TOrvantaTable& table, const std::function<void()>& change) {
    // Stands before the try block: when the edit cannot begin there is no change to cancel.
    table.Edit();
    try {
        change();
        table.Post();
    } catch (...) {
        // The state is checked because the error may come after the edit has already ended.
        // Cancelling drops the half-made change, and the error still goes to the caller.
        if (table.State() == DataSetState::Edit) table.Cancel();
        throw;
    }
}

// Fills a new record and posts it, or drops it on an error and passes the error on. It does no
// look-up and takes no append lock; update_or_append adds both.
void append_and_post(TOrvantaTable& table, const std::function<void()>& fill) {
    table.Append();
    try {
        fill();
        table.Post();
    } catch (...) {
        if (table.State() == DataSetState::Insert) table.Cancel();
        throw;
    }
}

// The found record is changed; a missing one is appended (when `fill` is given) under the
// table's append lock, after a second look-up, so two registers adding the same serial at
// once make one record.
void update_or_append(TOrvantaTable& table, const std::function<bool()>& find,
                      const std::function<void()>& change, const std::function<void()>& fill) {
    // The first look-up runs without the append lock, so changing a record that exists does not
    // hold up other registers that append.
    if (find()) {
        edit_and_post(table, change);
        return;
    }
    // An empty `fill` means a missing serial stays missing, with no error and no sign to the
    // caller.
    if (!fill) return;
    table.EnsureActive();
    // The longest wait for the lock is the table's number of tries times its delay between them.
    if (!table.LockAppends(table.RetryCount() * table.RetryDelay()))
        throw platform::data::RecordLockedError(table.TableName() +
                                                ": another register holds the append lock");
    try {
        // Another register may have added the serial between the first look-up and the lock, in
        // which case its record is changed instead of a second one made.
        if (find())
            edit_and_post(table, change);
        else
            append_and_post(table, fill);
    } catch (...) {
        // The lock is released on the error path as well; left held, it would keep other registers
        // from appending.
        table.UnlockAppends();
        throw;
    }
    table.UnlockAppends();
}

std::unique_ptr<TTableSnMasterAncester> serial_master_table(RegisterContext& context) {
    // A sync method of 1 picks the Qvm table, any other value the Frnt one. serial_redeem_table
    // makes the same choice, and the two must stay in step so that master and redemptions belong
    // together.
    if (StoreNumber(context, StoreTagField::sn_sync_method) == 1)
        return std::make_unique<TTableSnMasterQvm>(context.settings());
    return std::make_unique<TTableSnMasterFrnt>(context.settings());
}

std::unique_ptr<TTableSnRedeemAncester> serial_redeem_table(RegisterContext& context) {
    if (StoreNumber(context, StoreTagField::sn_sync_method) == 1)
        return std::make_unique<TTableSnRedeemQvm>(context.settings());
    return std::make_unique<TTableSnRedeemFrnt>(context.settings());
}

bool parse_line_description(std::string_view description, std::string& serial, double& q, double& r) {
    // The serial and q are reset here but r is not, so callers pass r already set to 0.
    serial.clear();
    q = 0.0;
    return ParseSerialLineText(description, serial, q, r);
}

// Answers 1 to accept and -1 to refuse. The open sale is checked first, then the held sales, then
// the master, so a serial already on a sale is refused even when `check` is false.
int ValidateSerialNumbers(RegisterContext& context, std::string_view item_code, std::string_view serial,
                          int expected_status, double expected_price, bool check) {
    CustomerHost& host = customer_host(context);
    if (context.Transaction && sale_holds_serial(*context.Transaction, serial)) {
        host.AskWarning("113", "", true);
        return -1;
    }
    if (context.Handles.current.open() && held_sale_holds_serial(context, serial)) {
        host.AskWarning("114", "", true);
        return -1;
    }

    const std::unique_ptr<TTableSnMasterAncester> master = serial_master_table(context);
    // The look-up only moves the table; its result is not used, and the answer is 1 even for a
    // serial the master does not have.
    if (!check) {
        master->FindEsn(serial);
        return 1;
    }
    // A serial expected as sold is looked up by itself, because a credit note is stored as sold
    // with an empty code and a look-up by item code would miss it. Other checks need the item and
    // the serial to match.
    const bool found = expected_status == kSerialStatusSold ? master->FindEsn(serial)
                                                            : master->FindCodeEsn(item_code, serial);
    if (!found) {
        host.AskWarning("103", "", true);
        return -1;
    }
    // Only the stock and sold checks show a warning here; any other expected status that does not
    // match is refused without one.
    if (master->FieldByName("status").AsInteger() != expected_status) {
        if (expected_status == kSerialStatusStock)
            host.AskWarning("104", "", true);
        else if (expected_status == kSerialStatusSold)
            host.AskWarning("115", "", true);
        return -1;
    }
    if (!item_code.empty()) {
        context.LogDiagnostic("validate sn LP");
        // The product is loaded first because the serialized test reads the item record the
        // look-up leaves behind. A serialized item is accepted at this point, without comparing
        // prices.
        if (host.load_product(item_code) == 1 && current_item_serialized(context)) return 1;
    }
    // For a serial expected as sold, a price of 0 means there is none to compare.
    if (expected_status == kSerialStatusSold && expected_price == 0.0) return 1;
    // Both prices are rounded to cents, so a tiny binary difference, such as 19.99 against
    // 19.990000001, does not refuse the serial.
    if (round_cents(expected_price) == round_cents(master->FieldByName("price").AsFloat())) return 1;
    host.AskWarning("116", "", true);
    return -1;
}

// Every serial return is allowed; the context is not looked at.
int SerialReturnAllowed(RegisterContext&) {
    return 1;
}

// Builds the master table that fits the store and hands over to the overload below; the table
// lives only for this call.
int UpdateSerialMaster(RegisterContext& context, int line, std::string_view serial, double quantity,
                       std::string_view kind, double amount) {
    const std::unique_ptr<TTableSnMasterAncester> master = serial_master_table(context);
    return UpdateSerialMaster(context, *master, line, serial, quantity, kind, amount);
}

// Finds the item the serial line belongs to, turns the sale's type and quantity into sold,
// received or returned, and then changes the master record by `kind`. Answers 0 when the type is
// handled, even if no record was there to change, and -1 for other types. Table errors are thrown.
int UpdateSerialMaster(RegisterContext& context, TTableSnMasterAncester& master, int line,
                       std::string_view serial, double quantity, std::string_view kind, double amount) {
    const shared::TransactionBuffer& sale = open_sale(context);
    // A line past the end starts the search at the last line. In an empty sale this is -1, and
    // neither loop runs.
    const int last = std::min(line, sale.line_count() - 1);
    // The item: the nearest line at or before the serial line that is not an information
    // line; the quantity: the nearest line before it that is an item line (type below 4).
    int item_line = -1;
    for (int i = last; i >= 0; --i)
        if (sale.line(i).integer("type") != kInfoLine) {
            item_line = i;
            break;
        }
    double item_quantity = 0.0;
    for (int i = std::min(line, sale.line_count()) - 1; i >= 0; --i)
        if (sale.line(i).integer("type") < 4) {
            item_quantity = sale.line(i).real("qty");
            break;
        }
    const std::string code = item_line >= 0 ? trimmed(sale.line(item_line), "code") : std::string();
    const std::string item_description = item_line >= 0 ? sale.line(item_line).text("desc") : std::string();

    enum class Mode { Sale, Received, Returned };
    Mode mode = Mode::Sale;
    double used_quantity = item_quantity;
    // The header type decides before the master is touched, so a type not listed leaves it
    // unchanged.
    switch (sale.header().integer("type")) {
    case 0:
        break;
    case 1:
    case 28:
        mode = Mode::Received;
        break;
    case 26:
        mode = Mode::Returned;
        break;
    case 6:
    case 10:
    case 13:
        // Keeps a negative item quantity from turning these types into a return below: -1 stays a
        // sale here, while in type 0 it becomes a return.
        used_quantity = 0.0;
        break;
    case 27:
        if (item_quantity < 0.0) mode = Mode::Returned;
        break;
    default:
        return -1;
    }
    if (mode == Mode::Sale && used_quantity < 0.0) mode = Mode::Returned;

    const SaleFacts facts = sale_facts(context, sale);
    // The look-ups are passed as functions because update_or_append may run them twice, the second
    // time under the append lock.
    const auto by_code = [&] { return master.FindCodeEsn(code, serial); };
    const auto by_serial = [&] { return master.FindEsn(serial); };

    if (mode != Mode::Sale) {
        // Received goods become stock (0); what a returned serial becomes is the store's own
        // setting.
        const std::int64_t status = mode == Mode::Received
                                        ? kSerialStatusStock
                                        : StoreNumber(context, StoreTagField::serialized_status_upon_return);
        const auto restock = [&] {
            master.FieldByName("status").SetAsInteger(status);
            SetDateOrClear(master.FieldByName("date_rcvd"), facts.date);
        };
        // Unlike most of the sale kinds below, a serial the master does not know is added here.
        // The fill calls restock as well, so a new and a changed record get the same status and
        // date.
        update_or_append(master, by_code, restock, [&] {
            master.FieldByName("code").SetAsString(code);
            master.FieldByName("esn").SetAsString(serial);
            restock();
        });
        return 0;
    }

    // Marks the serial as redeemed and leaves its sold fields as they were. It is found by the
    // serial alone, and an amount of 0 keeps the stored price.
    if (kind == "T") {
        update_or_append(master, by_serial,
                         [&] {
                             master.FieldByName("status").SetAsInteger(kSerialStatusRedeemed);
                             SetDateOrClear(master.FieldByName("date_redm"), facts.date);
                             master.FieldByName("trans_redm").SetAsString(facts.posnum);
                             master.FieldByName("cust_redm").SetAsString(facts.customer);
                             master.FieldByName("store_redm").SetAsInteger(facts.store);
                             if (amount != 0.0) master.FieldByName("price").SetAsFloat(amount);
                         },
                         {});
    } else if (kind == "K") {
        std::string parsed;
        double q = 0.0;
        double r = 0.0;
        // This reads the given line itself, not the limited search start above, so for this kind
        // `line` must be a line of the sale.
        parse_line_description(sale.line(line).text("desc"), parsed, q, r);
        const auto quantities = [&] {
            // The quantity fields are written only where the table has tqty_sold. The sold
            // quantity replaces the old one and the redeemed quantity is the r of the line's text,
            // so running this again gives the same values.
            if (Field* sold = optional_field(master, "tqty_sold")) {
                sold->SetAsFloat(quantity);
                master.FieldByName("type").SetAsInteger(kSerialTypeQuantity);
                if (Field* redeemed = optional_field(master, "tqty_redm")) redeemed->SetAsFloat(r);
                if (Field* desc = optional_field(master, "desc")) desc->SetAsString(item_description);
            }
        };
        update_or_append(
            master, by_code,
            [&] {
                set_sold(master, facts);
                if (amount != 0.0) master.FieldByName("price").SetAsFloat(amount);
                quantities();
            },
            [&] {
                master.FieldByName("code").SetAsString(code);
                master.FieldByName("esn").SetAsString(serial);
                set_sold(master, facts);
                // A new record takes the amount even when it is 0, whereas a changed one keeps its
                // price then.
                master.FieldByName("price").SetAsFloat(amount);
                master.FieldByName("update").SetAsBoolean(false);
                master.FieldByName("store_rcvd").SetAsInteger(0);
                master.FieldByName("returntype").SetAsInteger(0);
                master.FieldByName("store_redm").SetAsInteger(0);
                quantities();
                // Set once more because quantities() writes the type only where the table has
                // tqty_sold.
                master.FieldByName("type").SetAsInteger(kSerialTypeQuantity);
            });
    } else if (kind == "R") {
        update_or_append(master, by_serial,
                         [&] {
                             // The quantity is added to what was redeemed before: 3 on record and
                             // 2 now give 5. A second call for the same redemption would count it
                             // twice.
                             if (Field* redeemed = optional_field(master, "tqty_redm"))
                                 redeemed->SetAsFloat(redeemed->AsFloat() + quantity);
                             // Set only when the serial was found in the master, since the change
                             // does not run for a missing one.
                             context.Sale.serialSource = "FILE";
                         },
                         {});
    } else {
        // Any other kind is a plain sale of the serial. One that was never received is not added
        // to the master.
        update_or_append(master, by_code,
                         [&] {
                             set_sold(master, facts);
                             if (amount != 0.0) master.FieldByName("price").SetAsFloat(amount);
                         },
                         {});
    }
    return 0;
}

// Keeps one row for each transaction, date and serial in the redemption table. Errors are logged
// and tried again, up to kRedeemTries, and the result tells whether the row was written, dropped
// or not called for; a fatal exit request still goes through.
int RedeemSerialNumber(RegisterContext& context, TTableSnRedeemAncester& table,
                       const shared::TransactionBuffer& sale, int line, std::string_view serial) {
    if (line < 0 || line >= sale.line_count()) return kRedeemNothing;
    const shared::ConstSaleFields detail = sale.line(line);
    const std::string kind = trimmed(detail, "dept");
    if (kind != "R" && kind != "K") return kRedeemNothing;
    // A store without the table file keeps no redemptions, which is no error.
    if (!platform::fs::file_exists(table.FullPathToTable())) return kRedeemNothing;

    const shared::ConstSaleFields header = sale.header();
    const std::string posnum = header.text("posnum");
    // Uses the sale's own date, not the pay date that SerialSaleDate prefers, and today when that
    // is no valid day. The date is part of the look-up below, so it must come out the same for
    // each line of the sale.
    const std::optional<TDateTime> day =
        shared::sale_day_date(static_cast<std::uint16_t>(header.integer("date")));
    const TDateTime date = day ? *day : platform::date_of(context.clock().now());
    const platform::TimeParts time = platform::decode_time(header.time("time"));
    char time_text[8];
    // 9:05 becomes "0905". The remainders keep each part to two digits, so the text fits its
    // buffer.
    std::snprintf(time_text, sizeof time_text, "%02d%02d", time.hour % 100, time.minute % 100);
    const double line_quantity = detail.real("qty");
    std::string parsed;
    double q = 0.0;
    double r = 0.0;
    parse_line_description(detail.text("desc"), parsed, q, r);
    // A new row for a "K" line starts with the r of its text, not with the line's quantity:
    // quantity 5 and r 2 store 2. An existing row has the line's quantity added for either kind.
    const double first_quantity = kind == "K" ? r : line_quantity;

    for (int attempt = 1; attempt <= kRedeemTries; ++attempt) {
        try {
            table.EnsureActive();
            // The look-up is repeated on each try, so a row that has appeared since the last one
            // is added to instead of doubled.
            if (table.FindRedemption(posnum, date, serial)) {
                table.Edit();
                Field& redeemed = table.FieldByName("qty_redm");
                redeemed.SetAsFloat(redeemed.AsFloat() + line_quantity);
            } else {
                table.Append();
                table.FieldByName("esn").SetAsString(serial);
                table.FieldByName("posnum").SetAsString(posnum);
                table.FieldByName("date_redm").SetAsDateTime(date);
                table.FieldByName("time_redm").SetAsString(time_text);
                table.FieldByName("store_redm").SetAsInteger(header.integer("store"));
                table.FieldByName("cust_redm").SetAsString(header.text("custcode"));
                table.FieldByName("update").SetAsBoolean(false);
                table.FieldByName("qty_redm").SetAsFloat(first_quantity);
                table.FieldByName("filler").SetAsString("");
            }
            table.Post();
            return kRedeemWritten;
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("SnRedeem General Exception: ") + e.what());
            try {
                // An edit or append left open by the error is cancelled, so the next try starts
                // clean and nothing stays pending after the last one.
                if (table.Active() && table.State() != DataSetState::Browse) table.Cancel();
            } catch (const std::exception&) {
                // The next try starts over from the look-up.
            }
            // There is no wait after the last try, as nothing follows it but the log entry.
            if (attempt < kRedeemTries) context.clock().sleep_ms(kRedeemRetryMs);
        }
    }
    char quantity_text[32];
    std::snprintf(quantity_text, sizeof quantity_text, "%g", kind == "K" ? first_quantity : line_quantity);
    context.LogDiagnostic("SnRedeem dropped: " + std::string(serial) + " transaction " + posnum +
                          " quantity " + quantity_text);
    return kRedeemDropped;
}

void RecordCreditNote(RegisterContext& context, std::string_view number, double amount) {
    // Checked before the table is built, so a store without serialized inventory does not get that
    // far.
    if (StoreNumber(context, StoreTagField::support_serialized_inventory) == 0) return;
    const std::unique_ptr<TTableSnMasterAncester> master = serial_master_table(context);
    RecordCreditNote(context, *master, number, amount);
}

void RecordCreditNote(RegisterContext& context, TTableSnMasterAncester& master, std::string_view number,
                      double amount) {
    // Checked again because this overload can be called directly with a table of the caller's.
    if (StoreNumber(context, StoreTagField::support_serialized_inventory) == 0) return;
    const SaleFacts facts = sale_facts(context, open_sale(context));
    master.EnsureActive();
    // No look-up comes first, so recording the same number twice appends twice; call it once for
    // each credit note.
    append_and_post(master, [&] {
        master.FieldByName("code").SetAsString("");
        master.FieldByName("esn").SetAsString(number);
        master.FieldByName("type").SetAsInteger(kSerialTypeCreditNote);
        master.FieldByName("price").SetAsFloat(amount);
        // Stored as sold, the state ValidateSerialNumbers looks for when it is asked for a sold
        // serial.
        set_sold(master, facts);
    });
    // The new record is flushed at once where the table has an engine; without one the step is
    // skipped.
    if (platform::xbase::DbfTable* engine = master.engine()) engine->flush();
}

std::optional<TDateTime> SerialSaleDate(const shared::TransactionBuffer& sale) {
    const shared::ConstSaleFields header = sale.header();
    std::int64_t day = header.integer("paydate");
    // A pay date of 0 means none was set, so the date of the sale is used instead.
    if (day == 0) day = header.integer("date");
    return shared::sale_day_date(static_cast<std::uint16_t>(day));
}

void SetDateOrClear(Field& field, const std::optional<TDateTime>& date) {
    if (date)
        field.SetAsDateTime(*date);
    else
        field.Clear();
}

} // namespace reg
