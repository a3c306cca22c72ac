// Stock and allocation posting of the sale's lines (see stock_posting.h).
#include "register/sale/stock_posting.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/serial_line_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/customers/rentals.h"
#include "register/customers/serial_items.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sale/kept_changes.h"
#include "register/sale/posting_journal.h"
#include "register/tables/ohqty_plu.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Walks the lines of the open sale and moves quantities in the item, per-store and allocation
// files, with pack breaking, rentals, serial lines and the credit note as further steps.
// AllocateOrderStock and PlanOrderStock share walk_sale; the plan pointer held by StockWalk
// decides whether writes are made or merely noted. For an item line, find_item loads the record
// into a buffer that the later steps read, so it must come first. Item and per-store changes go
// through write_changes, while the journal, when there is one, tells which steps still have to
// run.
constexpr int kTextLine = 5;
constexpr int kKitItem = 2;
constexpr std::uint8_t kRentalLine = 0x40;

std::string message_of(const std::exception& e) {
    return e.what();
}

// Holds what one pass over a sale needs: the two signs, the journal or the plan, and the helpers
// opened on demand. The item file's buffer is shared state, since item_is_kit and post_item work
// on whatever record find_item loaded last.
class StockWalk {
public:
    StockWalk(RegisterContext& context, int on_hand, int allocation, PostingJournal* journal,
              std::vector<PlannedStockWrite>* plan = nullptr)
        : context_(context), layer_(context.layer()), onHand_(on_hand), allocation_(allocation),
          offline_(StoreNumber(context, StoreTagField::support_network_offline)), journal_(journal),
          plan_(plan) {}

    // Whether only the writes are planned: nothing is written and no other step runs.
    bool planning() const { return plan_ != nullptr; }

    // Whether a step run at most once runs now (always without a posting record).
    bool once(int line, int component, StockOperation op) {
        // Answering false while planning keeps pack breaking, allocation, rentals and serial lines
        // out of a plan without a separate test at each of them.
        if (planning()) return false;
        return !journal_ || journal_->stock_once(line, component, op);
    }

    // Positions the item file on the code; false when it is not there.
    bool find_item(const std::string& code) {
        RecordHandle& items = context_.Handles.items;
        if (!items.open()) return false;
        // The buffer still holds the previous item, so it is emptied before the code is set as the
        // key to look for.
        layer_.bp_clear_record(items.handle, items.buffer);
        layer_.view(items.handle, items.buffer).set_text("CODE", code);
        return layer_.bp_seek(items.handle, items.buffer) == 1;
    }
    bool item_is_kit() {
        RecordHandle& items = context_.Handles.items;
        const RecordView view = layer_.view(items.handle, items.buffer);
        // The field is tested before it is read, so an item file without "KIT?" simply has no
        // kits. With kit handling switched off, a kit is posted as a plain item.
        return StoreNumber(context_, StoreTagField::support_kit_handling) != 0 && view.has_field("KIT?") &&
               static_cast<int>(view.number("KIT?")) == kKitItem;
    }

    // Steps of one plain item (or one kit component) the item file stands on. The per-store
    // update's failure is caught here only for plain items. `line` is the sale line (0-based)
    // and `component` the kit component's place (-1 for a plain item), which name the steps in
    // the posting record.
    void post_item(const std::string& code, double q, bool catch_store_failure, int line, int component) {
        RecordHandle& items = context_.Handles.items;
        RecordView view = layer_.view(items.handle, items.buffer);
        std::vector<StockFieldChange> changes;
        // The sign turns the line's quantity into a change: with -1, a sale of 2 gives -2 and a
        // returned line of -2 gives +2.
        if (onHand_ != 0) changes.push_back({"OH_QTY", onHand_ * q});
        // Both fields go into one list so that they are changed under one lock and in one write.
        // With both signs 0 the list stays empty and the item record is not touched.
        if (allocation_ != 0) changes.push_back({"ALLOC_QTY", allocation_ * q});
        if (!changes.empty())
            write_changes(items, view, changes, line, component, StockOperation::ItemRecord, code, 0);

        // The view looks into the same buffer that write_changes reads again and fills, so after a
        // completed write this is the new on-hand quantity.
        const double on_hand = view.number("OH_QTY");
        // The call to once stands last because it marks the step as started in the journal; an
        // item that is not short or has no pack must not be marked.
        if (on_hand < 0 && has_parent_pack(view) && once(line, component, StockOperation::PackBreaking)) {
            try {
                // Built at the first shortage and reused for the rest of the walk. Building it
                // inside the try means that a failure to set it up is logged like a failure to
                // break a pack.
                if (!packs_) packs_ = std::make_unique<TOhQtyPlu_Frnt>(context_.settings());
                packs_->ItemCode = code;
                // The shortage is passed as a positive number: 3 below zero on hand becomes a
                // short quantity of 3.
                packs_->ShortQty = -on_hand;
                packs_->BreakParentPacks();
            } catch (const platform::FatalExitRequested&) {
                throw; // the program ends here
            } catch (const std::exception& e) {
                context_.LogDiagnostic("Local parent PC except: " + message_of(e));
            }
        }

        if (offline_ != 0 && allocation_ != 0 && once(line, component, StockOperation::Allocation))
            post_allocation(code, q, line, component);

        if (onHand_ != 0) {
            // For a kit component an exception from the per-store update is left to travel up
            // through post_kit and end the walk.
            if (!catch_store_failure) {
                post_store(code, q, line, component);
                return;
            }
            try {
                post_store(code, q, line, component);
            } catch (const platform::FatalExitRequested&) {
                throw; // the program ends here
            } catch (const std::exception& e) {
                context_.LogDiagnostic("CodeBase PLUSTORE btRead( fdSPLu, SPlu) except: " + message_of(e));
            }
        }
    }

    // Posts the components in place of the kit, by reading the kit file from the first record at
    // or after the kit's code for as long as the code stays the same. A kit without component
    // records posts nothing.
    void post_kit(const std::string& kit_code, double line_qty, int line) {
        RecordHandle& kits = context_.Handles.kitDets;
        if (!kits.open()) return;
        // Clearing the record leaves the component code blank, so the near search is asked for the
        // start of the kit and not for a place among its components.
        layer_.bp_clear_record(kits.handle, kits.buffer);
        RecordView view = layer_.view(kits.handle, kits.buffer);
        view.set_text("KITCODE", kit_code);
        int read = layer_.bp_seek_near(kits.handle, kits.buffer);
        // The place goes up for every component record, including one whose item is not found, so
        // a component's number in the journal follows its position in the kit file.
        for (int place = 0; read == 1 && platform::trim(view.text("KITCODE")) == kit_code; ++place) {
            const std::string component = platform::trim(view.text("CODE"));
            const double per_kit = view.number("QTY");
            // Two kits with 3 of a component each give a quantity of 6, to which post_item then
            // applies the signs. The item file is moved here, but the kit file keeps its own
            // position for the next read.
            if (find_item(component)) post_item(component, line_qty * per_kit, false, line, place);
            read = layer_.bp_next(kits.handle, kits.buffer);
            // The status is checked as well as the result, so the loop stops at the end of the
            // file before the buffer is looked at again.
            if (layer_.bp_last_status() == kBpAtEnd) break;
        }
    }

    bool rentals_sent() const { return offline_ == 0 || offline_ == 1; }

private:
    // Whether the item names a pack to break (an item file without the pack fields leaves it
    // to the pack breaking to find out).
    static bool has_parent_pack(const RecordView& item) {
        if (!item.has_field("PARENT_PC") || !item.has_field("PARENT_QTY") || !item.has_field("CHILD_QTY"))
            return true;
        // Each of the three values is needed to break a pack; if one is blank or zero, the
        // shortage stays as it is and no step is marked.
        return !platform::trim(item.text("PARENT_PC")).empty() && item.number("PARENT_QTY") != 0.0 &&
               item.number("CHILD_QTY") != 0.0;
    }

    // The allocation file, made from the PROTEMP layout on first use.
    void post_allocation(const std::string& code, double q, int line, int component) {
        if (!allocations_) {
            const std::string layout = context_.settings().data_path("ALLOCATE.DEF");
            // The layout is copied only when it is missing, so one that already exists is left
            // alone. It has to be there before the table below is opened.
            if (!platform::fs::file_exists(layout))
                platform::fs::write_file(
                    layout, platform::fs::read_file(context_.settings().data_path("PROTEMP.DEF")));
            allocations_ = std::make_unique<TPROTEMP_DBF>(layer_, "ALLOCATE", "ORDER");
        }
        TPROTEMP_DBF& allocations = *allocations_;
        if (!allocations.IsOpen()) return;
        const auto record = allocations.record();
        layer_.bp_clear_record(allocations.handle, record);
        RecordView view = layer_.view(allocations.handle, record);
        // Order, store and POS number are left zero or blank in the key, so the quantities of
        // different orders for one item are gathered in a single record for its code.
        view.set_number("ORDER", 0);
        view.set_number("STORE#", 0);
        view.set_text("POSNUM", "");
        view.set_text("CODE", code);
        const bool found = layer_.bp_seek(allocations.handle, record) == 1;
        if (!found) {
            layer_.bp_clear_record(allocations.handle, record);
            view.set_text("CODE", code);
            // A new record starts from this change alone: saving an order for 2 of an item with no
            // record yet writes 2.
            view.set_number("QTY", allocation_ * q);
            if (layer_.bp_append(allocations.handle, record) == 1) return;
            // Another register added the code's record meanwhile: change that one.
            layer_.bp_clear_record(allocations.handle, record);
            view.set_number("ORDER", 0);
            view.set_number("STORE#", 0);
            view.set_text("POSNUM", "");
            view.set_text("CODE", code);
            if (layer_.bp_seek(allocations.handle, record) != 1) {
                not_posted("ALLOCATE", code, "QTY", allocation_ * q, "its record could not be added");
                return;
            }
        }
        // The record found above may have changed since, so it is read again under the lock before
        // anything is added. An answer of 1 means locked, 0 that someone else holds it, and any
        // other value is reported as a deleted record.
        if (const int locked = layer_.bp_try_lock_reread(allocations.handle, record, kBpLockWaitMs);
            locked != 1) {
            if (locked == 0) {
                KeptChange kept =
                    kept_change(KeptTable::Allocation, code, 0, line, component, StockOperation::Allocation);
                kept.fields.push_back({"QTY", true, allocation_ * q});
                // Once the change is kept it will be applied later, so it must not also be logged
                // as lost; the log line below is for a change that could not be kept.
                if (KeepChange(context_, kept)) return;
            }
            not_posted("ALLOCATE", code, "QTY", allocation_ * q,
                       locked == 0 ? "its record is locked by another user"
                                   : "its record was deleted by another user");
            return;
        }
        // The change is added to the quantity just read again: 5 allocated and an order for 2 give
        // 7, and taking that order back returns it to 5.
        view.set_number("QTY", view.number("QTY") + allocation_ * q);
        if (layer_.bp_write_release(allocations.handle, record) != 1) {
            not_posted("ALLOCATE", code, "QTY", allocation_ * q, "the record could not be written");
        }
    }

    // A change of a record that another program holds, as the kept changes take it.
    KeptChange kept_change(KeptTable table, const std::string& code, int store, int line, int component,
                           StockOperation op) const {
        // Carries enough to apply the change without this walk: the table, the code and the store
        // find the record, while line, component and operation name the step. The caller adds the
        // fields, since they differ by table.
        KeptChange kept;
        kept.table = table;
        kept.code = code;
        kept.store = store;
        kept.line = line;
        kept.component = component;
        kept.operation = static_cast<std::uint8_t>(op);
        // An active journal supplies both the POS number and the check value of the sale. Without
        // one, the POS number comes from the open transaction and the check value keeps its
        // default.
        if (journal_ && journal_->active()) {
            kept.posnum = journal_->sale_posnum();
            kept.sale = journal_->sale_check();
        } else if (context_.Transaction) {
            kept.posnum = platform::trim(std::as_const(*context_.Transaction).header().text("posnum"));
        }
        return kept;
    }

    // A quantity that could not be posted: logged with what it was, so that it can be put right.
    void not_posted(const std::string& file, const std::string& code, const std::string& field, double change,
                    const std::string& why) {
        // The format prints the sign even for a gain, so a change of 2 reads +2.000 and cannot be
        // taken for a resulting quantity.
        context_.LogDiagnostic("stock posting: item " + code + " in " + file + " not posted (" + field + " " +
                               platform::format_c("%+.3f", change) + "): " + why);
    }

    void post_store(const std::string& code, double q, int line, int component) {
        RecordHandle& stores = context_.Handles.itemsByStore;
        if (!stores.open()) return;
        RecordView view = layer_.view(stores.handle, stores.buffer);
        view.set_text("CODE", code);
        // The store is taken from the sale's own header, not from the store settings, and is part
        // of the key together with the code.
        const auto store = std::as_const(*context_.Transaction).header().integer("store");
        view.set_number("STORE#", static_cast<double>(store));
        // An item without a record for that store is passed over and none is created; its change
        // in the item file stands.
        if (layer_.bp_seek(stores.handle, stores.buffer) != 1) return;
        write_changes(stores, view, {{"OH_QTY", onHand_ * q}}, line, component, StockOperation::StoreRecord, code,
                      static_cast<int>(store));
    }

    // Changes the record the handle stands on by `changes` (each field's change): the record is
    // locked and read again, the changes go onto what it holds then, and the write (announced in
    // the posting record first and marked there after) lets go of the lock. When planning, the
    // write is only noted, from the record as it was read. False when nothing was written: the
    // posting record shows the write done, or the lock or the write failed (logged, told).
    bool write_changes(RecordHandle& file, RecordView& view, std::vector<StockFieldChange> changes, int line,
                       int component, StockOperation op, const std::string& code, int store) {
        const std::string title = op == StockOperation::StoreRecord ? "PLUSTORE" : "PLU";
        if (!planning()) {
            // A recovered posting whose change of this record was kept: the kept change makes it.
            if (journal_ && journal_->recovering() && journal_->kept(line, component, op)) {
                journal_->stock_written(line, component, op);
                return false;
            }
            // The lock must come before the quantities are read, otherwise a sale on another
            // register could slip in between and be overwritten.
            const int locked = layer_.bp_try_lock_reread(file.handle, file.buffer, kBpLockWaitMs);
            if (locked != 1) {
                if (locked == 0) {
                    // Another program holds the record: the change waits in the kept changes,
                    // and the clerk goes on.
                    KeptChange kept = kept_change(op == StockOperation::StoreRecord ? KeptTable::StoreItem
                                                                                    : KeptTable::Item,
                                                  code, store, line, component, op);
                    // The difference is kept, not a final quantity, so it still fits whatever the
                    // record holds when it becomes free.
                    for (const StockFieldChange& c : changes)
                        kept.fields.push_back({c.name, true, c.change});
                    if (!KeepChange(context_, kept))
                        for (const StockFieldChange& c : changes)
                            not_posted(title, code, c.name, c.change, "its record is locked by another user");
                } else {
                    for (const StockFieldChange& c : changes)
                        not_posted(title, code, c.name, c.change, "its record was deleted by another user");
                }
                // The step is marked although the record was not changed, because its change now
                // waits among the kept changes or stands in the log, and a recovery must not post
                // it again.
                if (journal_) journal_->stock_written(line, component, op);
                return false;
            }
        }
        for (StockFieldChange& c : changes) {
            // For 10 on hand and a change of -3 this notes 10 before and 7 after. In a posting the
            // figures are read under the lock; in a plan they come from the record as first read.
            c.before = view.number(c.name);
            c.after = c.before + c.change;
        }
        if (planning()) {
            // The list is moved into the plan, so changes must not be used after this line.
            plan_->push_back({line, component, op, code, store, std::move(changes)});
            return false;
        }
        // The crash point lies between taking the lock and announcing the write. It is passed by
        // during recovery, and the count of writes then stays where it is.
        if (!journal_ || !journal_->recovering()) PostingCrashPoint(PostingPoint::StockLocked, written_++);
        std::optional<std::vector<double>> values;
        if (journal_) {
            // The announcement goes into the journal before the record is written, so a run that
            // stops in between leaves the before and after quantities to recover from. No values
            // back means the journal already shows this write done.
            values = journal_->stock_write(line, component, op, code, store, changes);
            if (!values) {
                // This path ends without a write, which would have released the lock, so the lock
                // is let go here.
                layer_.bp_unlock_record(file.handle);
                return false;
            }
        }
        // The values from the journal take precedence over the ones worked out above and are
        // matched by position, so they must be in the order of the changes.
        for (std::size_t i = 0; i < changes.size(); ++i)
            view.set_number(changes[i].name, values ? (*values)[i] : changes[i].after);
        if (layer_.bp_write_release(file.handle, file.buffer) != 1) {
            for (const StockFieldChange& c : changes)
                not_posted(title, code, c.name, c.change, "the record could not be written");
            context_.ui().error("Stock not posted", "The stock of item " + code + " could not be written to " +
                                                        title + "; its change is in the diagnostic log.");
        }
        if (journal_) journal_->stock_written(line, component, op);
        return true;
    }

    RegisterContext& context_;
    BpLayer& layer_;
    int onHand_;
    int allocation_;
    std::int64_t offline_;
    std::unique_ptr<TOhQtyPlu_Frnt> packs_;
    // The allocation file, opened by the walk's first allocation and closed with the walk.
    std::unique_ptr<TPROTEMP_DBF> allocations_;
    PostingJournal* journal_;
    std::vector<PlannedStockWrite>* plan_;
    int written_ = 0; // stock writes begun, for the crash points
};

// The ticket number of a "T" line: after the first '(' up to the next ')' or, without one,
// the next blank.
std::string ticket_number(const std::string& desc) {
    // "Ticket (1234) x" and "Ticket (1234 x" both give 1234. Without an opening bracket the result
    // is empty, and with neither a closing bracket nor a blank it is the rest of the text.
    const std::size_t open = desc.find('(');
    if (open == std::string::npos) return {};
    const std::string rest = desc.substr(open + 1);
    const std::size_t close = rest.find(')');
    return close != std::string::npos ? rest.substr(0, close) : rest.substr(0, rest.find(' '));
}

std::string after_colon(const std::string& desc) {
    // The text is returned as it stands, so "Serial: 55" gives 55 with its leading blank. Without
    // a colon the result is empty.
    const std::size_t colon = desc.find(':');
    return colon == std::string::npos ? std::string() : desc.substr(colon + 1);
}

// Sorts a text line by its department: E, T, K and R lead to a serial posting and other text lines
// are ignored. The void flag holds back E, K and R lines but is not looked at for T.
void post_serial_line(RegisterContext& context, int i) {
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(i);
    const std::string dept = platform::trim(line.text("dept"));
    const std::string desc = line.text("desc");
    const bool voided = line.integer("void") != 0;
    const double amount = line.real("amount");
    if (dept == "E" && !voided) {
        UpdateSerialMaster(context, i, after_colon(desc), 0, "E", amount);
    } else if (dept == "T") {
        UpdateSerialMaster(context, i, ticket_number(desc), 0, "T", amount);
    } else if ((dept == "K" || dept == "R") && !voided) {
        std::string name;
        double quantity = 0.0;
        double rate = 0.0;
        ParseSerialLineText(desc, name, quantity, rate);
        // A dash in the parsed name is what marks it as a serial number here; without one the
        // serial master is left alone.
        const bool named = name.find('-') != std::string::npos;
        if (named) UpdateSerialMaster(context, i, name, line.real("qty"), dept, amount);
        // The two departments differ: a K line is redeemed when its text carries a rate, with or
        // without a dash in the name, while an R line needs the dash.
        const bool redeem = dept == "K" ? rate != 0.0 : named;
        if (redeem) {
            std::unique_ptr<TTableSnRedeemAncester> table = serial_redeem_table(context);
            RedeemSerialNumber(context, *table, *context.Transaction, i, name);
        }
    }
}

// The credit note the sale issues; 0 when it issues none.
double credit_note_amount(RegisterContext& context) {
    const std::int64_t type = StoreNumber(context, StoreTagField::credit_note_type);
    // The setting counts tenders from 1 and the array from 0, so type 3 reads element 2. The range
    // check keeps the index inside the array and also covers a store with no credit note tender
    // set.
    if (type < 1 || type > kSaleTenderCount) return 0.0;
    const WorkingTotals& totals = context.Sale.totals;
    const double tendered = totals.tendered[static_cast<std::size_t>(type - 1)];
    if (tendered == 0.0 && totals.creditNoteChange == 0.0) return 0.0;
    // On a sale of zero or more the note is the change given as credit, so a total of 15 with 5 of
    // such change gives 5. On a negative total it is the amount tendered as credit note, with its
    // sign kept.
    return totals.total >= 0 ? totals.creditNoteChange : tendered;
}

void post_credit_note(RegisterContext& context, double amount) {
    char number[64];
    const std::string posnum = platform::trim(std::as_const(*context.Transaction).header().text("posnum"));
    // Store 4 and POS number 1001 give the note number 4-1001; the size argument cuts off a longer
    // text at the end of the buffer.
    std::snprintf(number, sizeof number, "%i-%s",
                  static_cast<int>(StoreNumber(context, StoreTagField::store_num)), posnum.c_str());
    RecordCreditNote(context, number, amount);
}

} // namespace

namespace {

// Handles the lines in their order and the credit note last. Line types 0 to 3 are treated as
// items and type 5 as serial text; other types pass without a step.
void walk_sale(RegisterContext& context, StockWalk& walk, int on_hand_sign) {
    const bool serials = StoreNumber(context, StoreTagField::support_serialized_inventory) != 0;
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(i);
        const auto kind = line.integer("type");
        if (kind >= 0 && kind <= 3) {
            const std::string code = platform::trim(line.text("code"));
            // A line without a code, or with one that is not in the item file, has no record to
            // change and is skipped without a message.
            if (code.empty() || !walk.find_item(code)) continue;
            const double q = line.real("qty");
            if (walk.item_is_kit()) {
                walk.post_kit(code, q, i);
                // The kit's own item record keeps its quantities, and the rental step below does
                // not apply to kits.
                continue;
            }
            // The component number -1 sets a plain item apart from the first component of a kit,
            // which is 0.
            walk.post_item(code, q, true, i, -1);
            // A rental goes out only for a positive quantity and when on hand is being changed, so
            // saving an order sends none. As above, once comes last so that the journal marks the
            // step when it really runs.
            if (walk.rentals_sent() && on_hand_sign != 0 && (line.integer("scale_uom") & kRentalLine) != 0 &&
                q > 0 && walk.once(i, -1, StockOperation::Rental))
                RentalUpdate(context, code,
                             platform::trim(std::as_const(*context.Transaction).header().text("custcode")),
                             q);
        } else if (kind == kTextLine && serials && walk.once(i, -1, StockOperation::SerialLine)) {
            post_serial_line(context, i);
        }
    }
    // The credit note is not a stock write, so a plan is complete here.
    if (walk.planning()) return;
    const double credit = credit_note_amount(context);
    // The note belongs to the whole sale, so its step is named with -1 for both line and
    // component.
    if (credit != 0.0 && walk.once(-1, -1, StockOperation::CreditNote)) post_credit_note(context, credit);
}

} // namespace

int AllocateOrderStock(RegisterContext& context, int on_hand_sign, int allocation_sign,
                       PostingJournal* journal) {
    if (context.Cashier == 99 || !context.Transaction) return 0;
    // The walk lives for this one call, and the allocation file and pack breaker it opened are
    // closed with it.
    StockWalk walk(context, on_hand_sign, allocation_sign, journal);
    walk_sale(context, walk, on_hand_sign);
    return 0;
}

std::vector<PlannedStockWrite> PlanOrderStock(RegisterContext& context, int on_hand_sign, int allocation_sign) {
    std::vector<PlannedStockWrite> plan;
    if (context.Cashier == 99 || !context.Transaction) return plan;
    // Using the same walk gives each planned write the line, component and operation that the
    // posting will use. As nothing is written, an item on two lines of 1 with 10 on hand is
    // planned as 10 to 9 both times.
    StockWalk walk(context, on_hand_sign, allocation_sign, nullptr, &plan);
    walk_sale(context, walk, on_hand_sign);
    return plan;
}

} // namespace reg
