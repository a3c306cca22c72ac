// The kept changes and their retries (layout and rules in kept_changes.h).
#include "register/sale/kept_changes.h"

#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/record_framing.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/table_fields.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sale/posting_journal.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace fs = platform::fs;
using framing::Reader;
using framing::Writer;
using platform::data::FieldValue;

namespace {

// The first eight bytes of the file, which parse compares before it reads anything else. Entries
// start at byte 8, and a file shorter than that counts as holding no changes.
constexpr std::array<std::uint8_t, 8> kKeptMagic{'T', 'P', 'K', 'E', 'E', 'P', '1', 0};
// The name a refused file is given in its own folder, so that a new file can be started under the
// usual name while the damaged one is still there to be looked at.
constexpr const char* kRefusedKeptFileName = "PENDING.BAD";
constexpr const char* kKeptCaption = "Kept changes";
// Quantities and amounts read back within this of the value written are that value.
constexpr double kKeptTolerance = 0.0005;

// These numbers are stored in the file in front of each value. Changing one would make files
// already on disk read back as another kind of value.
enum ValueTag : std::uint8_t { kEmpty = 0, kText = 1, kWhole = 2, kNumber = 3, kLogical = 4 };

// Writes a tag byte and then the value in the form of its kind. read_value has to mirror it
// exactly, because an entry carries no other description of its values. What matches none of the
// kinds is stored as the tag kEmpty alone.
void write_value(Writer& w, const FieldValue& v) {
    if (const auto* text = std::get_if<std::string>(&v)) {
        w.u8(kText);
        w.text(*text);
    } else if (const auto* whole = std::get_if<std::int64_t>(&v)) {
        w.u8(kWhole);
        w.i64(*whole);
    } else if (const auto* number = std::get_if<double>(&v)) {
        w.u8(kNumber);
        w.f64(*number);
    } else if (const auto* logical = std::get_if<bool>(&v)) {
        w.u8(kLogical);
        w.u8(*logical ? 1 : 0);
    } else {
        w.u8(kEmpty);
    }
}

// The tag decides how many bytes are taken next, so an unknown tag leaves no way to find the value
// after it. It therefore throws instead of skipping.
FieldValue read_value(Reader& r) {
    switch (r.u8()) {
    case kEmpty:
        return {};
    case kText:
        return r.text();
    case kWhole:
        return r.i64();
    case kNumber:
        return r.f64();
    case kLogical:
        return r.u8() != 0;
    default:
        throw std::runtime_error("a value of an unknown kind");
    }
}

std::optional<double> number_of(const FieldValue& v) {
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return static_cast<double>(*whole);
    if (const auto* number = std::get_if<double>(&v)) return *number;
    if (const auto* logical = std::get_if<bool>(&v)) return *logical ? 1.0 : 0.0;
    if (std::holds_alternative<std::monostate>(v)) return 0.0;
    return std::nullopt;
}

// Whether a record's value is the one an image holds (numbers within the files' precision,
// texts without their padding).
bool same_value(const FieldValue& a, const FieldValue& b) {
    // As soon as one side is a text the comparison is by text, with an empty value standing for an
    // empty text. "AB  " equals "AB" and blanks equal an empty value, but a text against a number
    // is never the same.
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta || tb) {
        const std::string left = ta ? platform::trim(*ta) : std::string();
        const std::string right = tb ? platform::trim(*tb) : std::string();
        if ((ta || std::holds_alternative<std::monostate>(a)) &&
            (tb || std::holds_alternative<std::monostate>(b)))
            return left == right;
        return false;
    }
    // Both are numbers or empty here. With the tolerance, 8.0003 matches 8.000 while 8.001 does
    // not, so rounding in the record file is not taken for another program's change.
    const std::optional<double> na = number_of(a);
    const std::optional<double> nb = number_of(b);
    return na && nb && std::fabs(*na - *nb) <= kKeptTolerance;
}

// The form used in log lines and messages: texts are trimmed and quoted, numbers get three
// decimals. An empty value has the number 0 and so shows as 0.000.
std::string value_text(const FieldValue& v) {
    if (const auto* text = std::get_if<std::string>(&v)) return "\"" + platform::trim(*text) + "\"";
    if (const std::optional<double> n = number_of(v)) return platform::format_c("%.3f", *n);
    return "?";
}

// The names used in log lines and messages. The question mark is reached only by a value outside
// the enumeration.
const char* table_name(KeptTable table) {
    switch (table) {
    case KeptTable::Item:
        return "PLU";
    case KeptTable::StoreItem:
        return "PLUSTORE";
    case KeptTable::Allocation:
        return "ALLOCATE";
    case KeptTable::Customer:
        return "customer";
    }
    return "?";
}

// "item 1001 in PLU", "customer C7 in customer", "item 1001 of store 3 in PLUSTORE".
std::string record_text(const KeptChange& c) {
    const std::string what = c.table == KeptTable::Customer ? "customer " : "item ";
    const std::string store = c.table == KeptTable::StoreItem ? " of store " + std::to_string(c.store) : "";
    return what + c.code + store + " in " + table_name(c.table);
}

// An added amount shows its sign and a set value an equals sign, so the two can be told apart:
// adding -2 to a field F gives "F -2.000", setting it to 2 gives "F = 2.000".
std::string fields_text(const KeptChange& c) {
    std::string out;
    for (const KeptField& f : c.fields) {
        if (!out.empty()) out += ", ";
        out += f.name + (f.add ? " " + platform::format_c("%+.3f", f.change) : " = " + value_text(f.value));
    }
    return out;
}

// The contents of a 'K' entry. read_kept takes the same parts in the same order, so a part added
// or moved here has to be added or moved there too, and files already on disk would then no longer
// read.
std::vector<std::uint8_t> kept_payload(const KeptChange& c) {
    Writer w;
    w.u8(static_cast<std::uint8_t>(c.table));
    w.text(c.code);
    w.i32(c.store);
    w.text(c.posnum);
    w.u32(c.sale);
    w.i32(c.line);
    w.i32(c.component);
    w.u8(c.operation);
    // The count is stored in one byte, so a change can carry at most 255 fields.
    w.u8(static_cast<std::uint8_t>(c.fields.size()));
    for (const KeptField& f : c.fields) {
        w.text(f.name);
        // 0 marks an amount to add and 1 a value to set. The flag has to come before the value,
        // because an added amount is a bare number and a set value starts with its own tag.
        w.u8(f.add ? 0 : 1);
        if (f.add)
            w.f64(f.change);
        else
            write_value(w, f.value);
    }
    // The move is needed because a member of a local object would otherwise be copied on return.
    return std::move(w.out);
}

KeptChange read_kept(Reader& r) {
    KeptChange c;
    const std::uint8_t table = r.u8();
    // The table's number is checked before the cast, so the switches over KeptTable meet only
    // values they have a case for. An unknown number makes the file unreadable instead of sending
    // a change to the wrong table.
    if (table < 1 || table > 4) throw std::runtime_error("a change of an unknown table");
    c.table = static_cast<KeptTable>(table);
    c.code = r.text();
    c.store = r.i32();
    c.posnum = r.text();
    c.sale = r.u32();
    c.line = r.i32();
    c.component = r.i32();
    c.operation = r.u8();
    const int count = r.u8();
    for (int i = 0; i < count; ++i) {
        KeptField f;
        f.name = r.text();
        // Zero means add, as kept_payload writes it; any other byte is read as a value to set.
        f.add = r.u8() == 0;
        if (f.add)
            f.change = r.f64();
        else
            f.value = read_value(r);
        c.fields.push_back(std::move(f));
    }
    return c;
}

// A change of the file with what its later entries say of it.
struct KeptEntry {
    // What to do, as the 'K' entry gave it. The entry's position in the file's list is the number
    // by which the later 'I', 'D' and 'X' entries refer to it, so entries must never be reordered
    // or dropped from the list.
    KeptChange change;
    // Set once an 'I' entry is on file: the record's write may have been begun, and before and
    // after then hold the images to judge the record by.
    bool announced = false;
    // True when the announced write was to add a new record. The question after a stop is then
    // whether the record exists, not whether it still has its old values.
    bool appended = false;
    // One value for each field of the change, in the same order: the record as it was read under
    // the lock, and as it was to be after the write.
    std::vector<FieldValue> before, after;
    // Done and given_up are both final. RetryKeptChanges passes over such an entry, and the file
    // may go once no entry is left waiting.
    bool done = false;
    bool given_up = false;
};

// The file read: its changes in order, and where its whole entries end.
struct KeptFile {
    std::vector<KeptEntry> entries;
    // The offset just after the last whole entry. Writers cut the file here before they append,
    // since entries put behind a half-written one could not be reached when the file is read
    // again.
    std::size_t whole_end = 0;
    std::size_t size = 0;
};

// Rebuilds the state of the changes by playing the entries in order: 'K' adds a change, 'I', 'D'
// and 'X' update an earlier one. Answers an empty text when the file is usable and otherwise the
// reason it is refused. A number that names no kept change, or a value of an unknown kind, is
// raised as an exception inside the walk.
std::string parse(const std::string& text, KeptFile& file) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    file.size = bytes.size();
    if (bytes.size() < kKeptMagic.size()) {
        file.whole_end = 0; // cut short while it was created: nothing was kept in it
        return {};
    }
    if (!std::equal(kKeptMagic.begin(), kKeptMagic.end(), bytes.begin()))
        return "it does not begin as a kept-changes file";
    // Changes are numbered from 0 in the order of their 'K' entries. With two changes kept,
    // numbers 0 and 1 are valid and number 2 throws, since an entry may only speak of a change
    // that stands before it.
    const auto entry_of = [&](std::uint32_t number) -> KeptEntry& {
        if (number >= file.entries.size())
            throw std::runtime_error("it names change " + std::to_string(number) + " before keeping it");
        return file.entries[number];
    };
    return framing::walk_entries(bytes, kKeptMagic.size(), file.whole_end,
                                 [&](char kind, std::span<const std::uint8_t> payload) {
                                     Reader r(payload);
                                     switch (kind) {
                                     case 'K':
                                         file.entries.emplace_back().change = read_kept(r);
                                         break;
                                     case 'I': {
                                         KeptEntry& e = entry_of(r.u32());
                                         e.announced = true;
                                         e.appended = r.u8() != 0;
                                         // A change can be announced more than once, when an
                                         // earlier write did not come about. The last announcement
                                         // counts, so the images of the one before are dropped
                                         // first.
                                         e.before.clear();
                                         e.after.clear();
                                         // The pairs carry no count of their own. Their number
                                         // comes from the fields of the 'K' entry, and apply
                                         // writes them in that order, the old value before the new
                                         // one.
                                         for (std::size_t i = 0; i < e.change.fields.size(); ++i) {
                                             e.before.push_back(read_value(r));
                                             e.after.push_back(read_value(r));
                                         }
                                         break;
                                     }
                                     case 'D':
                                         entry_of(r.u32()).done = true;
                                         break;
                                     case 'X':
                                         entry_of(r.u32()).given_up = true;
                                         // The reason is not used here, but it has to be read
                                         // past, or the check for leftover bytes below would
                                         // refuse the entry.
                                         r.text();
                                         break;
                                     default:
                                         return std::string("an entry is of an unknown kind");
                                     }
                                     // Bytes left over mean that the entry was written in another
                                     // layout than the one read here, so the whole file is refused
                                     // and none of its values are used.
                                     if (!r.at_end())
                                         return std::string("an entry is longer than its contents");
                                     return std::string();
                                 });
}

// ---- The records the changes are for ----

// One record a kept change is for, locked and read again for its write.
class KeptRecord {
public:
    virtual ~KeptRecord() = default;
    // 1 locked and read; 0 busy (another program holds it, or its file is not open now); -1
    // not there (an allocation record is then added by write).
    virtual int lock_and_read() = 0;
    // This and the calls below need a lock_and_read that answered 1, or -1 with appends true.
    // Before that there is no record for them to work on.
    virtual bool has(const std::string& name) = 0;
    virtual FieldValue get(const std::string& name) = 0;
    virtual void set(const std::string& name, const FieldValue& value) = 0;
    // Writes what was set (adds the record when it was not there) and lets go of the lock.
    virtual bool write() = 0;
    // Called by apply when it leaves a record without writing it and also after a write that
    // failed.
    virtual void release() = 0;
    // Has a meaning only after lock_and_read. It separates a missing record that write will add
    // from one that is gone for good and makes apply give the change up.
    virtual bool appends() const { return false; }
};

// A record of one of the register's record files (item, per-store), found by its key.
class LayerRecord : public KeptRecord {
public:
    // Keeps references only. The register's open file and the change must outlive the object,
    // which holds because apply uses it for one change and then drops it.
    LayerRecord(BpLayer& layer, RecordHandle& file, const KeptChange& change)
        : layer_(layer), file_(file), change_(change) {}
    int lock_and_read() override {
        if (!file_.open()) return 0;
        record_ = layer_.bp_alloc_record(file_.handle);
        layer_.bp_clear_record(file_.handle, record_);
        // The key fields are set in a cleared record, and the seek then looks for that key. A
        // per-store record needs the store number as well as the code, or the seek would not look
        // for the store the change is for.
        RecordView view = layer_.view(file_.handle, record_);
        view.set_text("CODE", change_.code);
        if (change_.table == KeptTable::StoreItem) view.set_number("STORE#", change_.store);
        if (layer_.bp_seek(file_.handle, record_) != 1) return -1;
        // The seek alone does not protect the values, so the record is read again with its lock
        // and only those values are used. A record that disappears between the two steps answers
        // -1 and the change is given up.
        const int got = layer_.bp_try_lock_reread(file_.handle, record_, 0);
        return got == 1 ? 1 : got == 0 ? 0 : -1;
    }
    bool has(const std::string& name) override { return layer_.view(file_.handle, record_).has_field(name); }
    FieldValue get(const std::string& name) override {
        const RecordView view = layer_.view(file_.handle, record_);
        // The field's own type decides whether a text or a number is read, not the kind of the
        // kept value. A number always comes back as a double, which same_value can still compare
        // with a kept whole number.
        const shared::LayoutField& field = view.field(name);
        if (field.type == 10 || field.type == 12) return view.text(name);
        return view.number(name);
    }
    void set(const std::string& name, const FieldValue& value) override {
        // A value that is not a text is written as a number: a logical becomes 1 or 0, and an
        // empty value becomes 0.
        RecordView view = layer_.view(file_.handle, record_);
        if (const auto* text = std::get_if<std::string>(&value))
            view.set_text(name, *text);
        else
            view.set_number(name, number_of(value).value_or(0.0));
    }
    bool write() override { return layer_.bp_write_release(file_.handle, record_) == 1; }
    void release() override { layer_.bp_unlock_record(file_.handle); }

protected:
    BpLayer& layer_;
    RecordHandle& file_;
    const KeptChange& change_;
    BpRecord record_;
};

// The store's allocation record of an item (order 0, store 0, no register number), added
// when it is not there.
class AllocationRecord : public KeptRecord {
public:
    AllocationRecord(RegisterContext& context, const KeptChange& change)
        : context_(context), change_(change) {}
    // Opens the allocation table anew for each change. Without its definition file, or when the
    // table does not open, it answers 0, so the change waits for a later retry and is not given
    // up.
    int lock_and_read() override {
        BpLayer& layer = context_.layer();
        if (!platform::fs::file_exists(context_.settings().data_path("ALLOCATE.DEF"))) return 0;
        file_ = std::make_unique<TPROTEMP_DBF>(layer, "ALLOCATE", "ORDER");
        if (!file_->IsOpen()) return 0;
        const auto record = file_->record();
        layer.bp_clear_record(file_->handle, record);
        RecordView view = layer.view(file_->handle, record);
        view.set_number("ORDER", 0);
        view.set_number("STORE#", 0);
        view.set_text("POSNUM", "");
        view.set_text("CODE", change_.code);
        if (layer.bp_seek(file_->handle, record) != 1) {
            // The key was not found, so the record is built up again from a cleared one with only
            // the item's code. The other key fields keep their cleared state, and write then adds
            // this record.
            layer.bp_clear_record(file_->handle, record);
            view.set_text("CODE", change_.code);
            appends_ = true;
            return -1;
        }
        // A record that was found but cannot be read again also answers -1, yet appends_ stays
        // false. The change is then given up and no second record is added.
        const int got = layer.bp_try_lock_reread(file_->handle, record, 0);
        return got == 1 ? 1 : got == 0 ? 0 : -1;
    }
    bool has(const std::string& name) override {
        return context_.layer().view(file_->handle, file_->record()).has_field(name);
    }
    FieldValue get(const std::string& name) override {
        return context_.layer().view(file_->handle, file_->record()).number(name);
    }
    void set(const std::string& name, const FieldValue& value) override {
        context_.layer()
            .view(file_->handle, file_->record())
            .set_number(name, number_of(value).value_or(0.0));
    }
    bool write() override {
        BpLayer& layer = context_.layer();
        // A record that is being added was never locked, so it is appended; one that was found is
        // written and its lock let go in the same call.
        if (appends_) return layer.bp_append(file_->handle, file_->record()) == 1;
        return layer.bp_write_release(file_->handle, file_->record()) == 1;
    }
    void release() override {
        // Nothing is unlocked when the table was never opened or when the record was to be added,
        // because no lock was taken in either case.
        if (file_ && file_->IsOpen() && !appends_) context_.layer().bp_unlock_record(file_->handle);
    }
    bool appends() const override { return appends_; }

private:
    RegisterContext& context_;
    const KeptChange& change_;
    std::unique_ptr<TPROTEMP_DBF> file_;
    bool appends_ = false;
};

// A customer of the store's customer table, found by its code.
class CustomerRecord : public KeptRecord {
public:
    CustomerRecord(RegisterContext& context, const KeptChange& change)
        : table_(context.settings()), change_(change) {}
    ~CustomerRecord() override {
        try {
            release();
            table_.Close();
        } catch (const std::exception&) {
            // a destructor must not throw; closing lets every lock go
        }
    }
    int lock_and_read() override {
        // No customer with this code answers -1, and since this class never adds records, apply
        // gives the change up.
        if (!table_.FindKey(change_.code)) return -1;
        try {
            // One try: a busy record waits for the next retry.
            static_cast<platform::data::DataSet&>(table_).Edit();
        } catch (const platform::data::RecordLockedError&) {
            return 0;
        }
        return 1;
    }
    bool has(const std::string& name) override { return table_.FindField(name) != nullptr; }
    FieldValue get(const std::string& name) override { return table_.FieldByName(name).Value(); }
    void set(const std::string& name, const FieldValue& value) override {
        table_.FieldByName(name).SetValue(value);
    }
    // Never answers false. A Post that throws passes through apply to RetryKeptChanges, which logs
    // it and leaves the change waiting.
    bool write() override {
        static_cast<platform::data::DataSet&>(table_).Post();
        return true;
    }
    // Cancels an edit that was begun but not posted. After a Post the table is no longer in the
    // edit state, so the call from the destructor then does nothing.
    void release() override {
        if (table_.Active() && table_.State() == platform::data::DataSetState::Edit)
            static_cast<platform::data::DataSet&>(table_).Cancel();
    }

private:
    TTableCustomer table_;
    const KeptChange& change_;
};

// Chooses the way to reach the record. Items and per-store items go through files the register
// already has open, while allocations and customers open a table of their own for each change.
std::unique_ptr<KeptRecord> record_of(RegisterContext& context, const KeptChange& change) {
    switch (change.table) {
    case KeptTable::Item:
        return std::make_unique<LayerRecord>(context.layer(), context.Handles.items, change);
    case KeptTable::StoreItem:
        return std::make_unique<LayerRecord>(context.layer(), context.Handles.itemsByStore, change);
    case KeptTable::Allocation:
        return std::make_unique<AllocationRecord>(context, change);
    case KeptTable::Customer:
        return std::make_unique<CustomerRecord>(context, change);
    }
    return nullptr;
}

// ---- Writing the file ----

class KeptWriter {
public:
    KeptWriter(RegisterContext& context, std::string path) : context_(context), path_(std::move(path)) {}
    // Opens the file for appending after its whole entries (a last entry cut short goes).
    void open(std::size_t whole_end) {
        file_.open(path_, fs::OpenMode::ReadWrite);
        if (file_.size() > whole_end) file_.truncate(whole_end);
    }
    // The flush is asked for only where the order on the disk matters, which is the announcement
    // that has to be there before its record is written.
    void append(char kind, const std::vector<std::uint8_t>& payload, bool flush) {
        const std::vector<std::uint8_t> entry = framing::framed_entry(kind, payload);
        file_.write_at(file_.size(), entry.data(), entry.size());
        if (flush) file_.sync_data();
    }
    // The 'D' and 'X' marks are not flushed. If a 'D' is lost, the next retry finds the record
    // holding the announced values and writes the mark again, without making the change twice.
    void number_entry(char kind, std::uint32_t number, const std::string& why = {}) {
        Writer w;
        w.u32(number);
        if (kind == 'X') w.text(why);
        append(kind, w.out, false);
    }
    void sync() { file_.sync_data(); }
    void close() { file_.close(); }

private:
    RegisterContext& context_;
    std::string path_;
    fs::File file_;
};

// A path without a folder gives ".", so that the caller has a folder to flush.
std::string folder_of(const std::string& path) {
    const std::string folder = fs::ExtractFilePath(path);
    return folder.empty() ? std::string(".") : folder;
}

// A damaged file is kept aside for support; its changes are named in the log.
void refuse(RegisterContext& context, const std::string& path, const std::string& why, bool tell) {
    const std::string kept = fs::ExtractFilePath(path) + kRefusedKeptFileName;
    const bool moved = fs::replace_file(path, kept, fs::OnFailure::Report);
    context.LogDiagnostic("kept changes " + path + " refused: " + why + (moved ? "; kept as " + kept : ""));
    if (tell)
        context.ui().error(kKeptCaption, "The changes this register kept for records that were busy, " +
                                             path + ", are damaged (" + why + ") and were not made" +
                                             (moved ? "; the file is kept as " + kept : std::string()) +
                                             ". Check the stock and the customers' balances.");
}

// Only Waiting keeps the file in place; the other two are final for the change.
enum class Outcome { Applied, Waiting, GivenUp };

// One change tried: see the file comment.
Outcome apply(RegisterContext& context, KeptWriter& writer, std::uint32_t number, KeptEntry& e,
              std::vector<std::string>& problems) {
    const KeptChange& c = e.change;
    // Ends a change for good: the mark with its reason goes to the file, the same text to the log
    // and to the list that RetryKeptChanges returns. It does not let go of the record, so a caller
    // holding a lock has to release it first.
    const auto give_up = [&](const std::string& why) {
        writer.number_entry('X', number, why);
        e.given_up = true;
        const std::string text = "the change of " + record_text(c) + " (" + fields_text(c) + ")" +
                                 (c.posnum.empty() ? std::string() : " of sale " + c.posnum) +
                                 " kept for later was not made: " + why;
        context.LogDiagnostic("kept change: " + text);
        problems.push_back(text);
        return Outcome::GivenUp;
    };
    std::unique_ptr<KeptRecord> record = record_of(context, c);
    const int got = record->lock_and_read();
    // Nothing has been written yet, so a busy record costs nothing and the same change is tried at
    // the next retry.
    if (got == 0) return Outcome::Waiting;
    if (got < 0 && !record->appends()) return give_up("its record is no longer there");
    // All fields are checked before any is read or set, so a change is never made in part because
    // one of its fields is missing.
    for (const KeptField& f : c.fields)
        if (!record->has(f.name)) {
            record->release();
            return give_up("its record has no field " + f.name);
        }
    // The values read under the lock. For a record about to be added they are empty, so an amount
    // is added to 0: -2 for an item without an allocation record gives -2.
    std::vector<FieldValue> now;
    for (const KeptField& f : c.fields)
        now.push_back(record->appends() ? FieldValue{} : record->get(f.name));
    // True when each field read now matches the image. A single field that differs, or an image
    // with too few values, makes it false.
    const auto holds = [&](const std::vector<FieldValue>& image) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (i >= image.size() || !same_value(now[i], image[i])) return false;
        return true;
    };
    // For an announced change from 10 to 8, a record now at 8 was written and only needs its mark.
    // One still at 10 was not written and the change is made now. One at 7 fits neither, and
    // adding again could count the change twice. For an added record, still missing means not
    // written.
    if (e.announced) {
        // Stopped between its announcement and its mark: the record tells.
        const bool written = e.appended ? !record->appends() && holds(e.after) : holds(e.after);
        const bool not_written = e.appended ? record->appends() : holds(e.before);
        // Tested before not_written, so a change whose old and new values are the same counts as
        // made, and nothing is written again.
        if (written) {
            record->release();
            writer.number_entry('D', number);
            e.done = true;
            context.LogDiagnostic("kept change: " + record_text(c) +
                                  " had been made before the register stopped");
            return Outcome::Applied;
        }
        if (!not_written) {
            record->release();
            std::string values;
            for (std::size_t i = 0; i < c.fields.size(); ++i)
                values += " " + c.fields[i].name + " " + value_text(e.before[i]) + " -> " +
                          value_text(e.after[i]) + " (now " + value_text(now[i]) + ")";
            return give_up("another program changed the record since its write was begun, so whether it "
                           "was made cannot be told; it was left as it is:" +
                           values);
        }
    }
    std::vector<FieldValue> after;
    // An amount is added to the value read just now, not to the one at the time of the sale, so
    // other programs' work is kept: with a change of -2, a stock that meanwhile went from 10 to 7
    // becomes 5. A set value replaces whatever is there.
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const KeptField& f = c.fields[i];
        after.push_back(f.add ? FieldValue{number_of(now[i]).value_or(0.0) + f.change} : f.value);
    }
    // Announced and on the disk before the record is written, so that the record can tell later.
    Writer w;
    // The layout that the 'I' case of parse reads: number, added or not, then the old and new
    // value of each field.
    w.u32(number);
    w.u8(record->appends() ? 1 : 0);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        write_value(w, now[i]);
        write_value(w, after[i]);
    }
    writer.append('I', w.out, true);
    e.announced = true;
    e.appended = record->appends();
    e.before = now;
    e.after = after;
    // A stop here leaves the announcement without its write. The record still holds the old
    // values, or is still missing, so the next retry makes the change.
    PostingCrashPoint(PostingPoint::KeptAnnounced, static_cast<int>(number));
    bool written = false;
    {
        // What the write touched is on the disk before its mark.
        fs::WrittenFiles touched;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            record->set(c.fields[i].name, after[i]);
        // The write also lets go of the lock. The sync comes before the 'D' mark because a mark
        // that reached the disk ahead of its record would make the next start skip a change that
        // was lost.
        written = record->write();
        if (written) touched.sync();
    }
    // The announcement stays in the file. The next retry compares the record with it and, finding
    // the old values, announces and writes again.
    if (!written) {
        record->release();
        context.LogDiagnostic("kept change: " + record_text(c) +
                              " could not be written; it is tried again later");
        return Outcome::Waiting;
    }
    // A stop here leaves the record written but not marked. The next retry sees the new values in
    // it and adds only the mark.
    PostingCrashPoint(PostingPoint::KeptWritten, static_cast<int>(number));
    writer.number_entry('D', number);
    e.done = true;
    PostingCrashPoint(PostingPoint::KeptMarked, static_cast<int>(number));
    context.LogDiagnostic("kept change: " + record_text(c) + " made now (" + fields_text(c) + ")" +
                          (c.posnum.empty() ? std::string() : ", of sale " + c.posnum));
    return Outcome::Applied;
}

} // namespace

// The file lies beside the sales file. The cut keeps the separator, and a sales path without a
// folder gives the bare file name. An empty answer means there is no place to keep changes, and
// the callers test for it.
std::string KeptChangesPath(const RegisterContext& context) {
    const std::string sales = sales_file_path(context.settings());
    if (sales.empty()) return {};
    const std::size_t cut = sales.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : sales.substr(0, cut + 1)) + kKeptChangesFileName;
}

// Looks only for the file and does not read it. That is enough because RetryKeptChanges removes
// the file once nothing in it is waiting.
bool HasKeptChanges(const RegisterContext& context) {
    const std::string path = KeptChangesPath(context);
    return !path.empty() && fs::file_exists(path);
}

// Adds one change to the file and answers true only after it was flushed to the disk. False means
// the change was neither made nor kept, and the reason is in the log.
bool KeepChange(RegisterContext& context, const KeptChange& change) {
    const std::string path = KeptChangesPath(context);
    const std::string what = record_text(change) + " (" + fields_text(change) + ")" +
                             (change.posnum.empty() ? std::string() : " of sale " + change.posnum);
    if (path.empty()) {
        context.LogDiagnostic("kept change: " + what + " not kept: SALES.DAT has no folder");
        return false;
    }
    try {
        fs::File file;
        std::size_t end = 0;
        if (fs::file_exists(path)) {
            KeptFile read;
            // The file is read through first to find where its whole entries end. A damaged one is
            // put aside, end stays 0, and the change goes into a new file.
            if (const std::string why = parse(fs::read_file(path), read); !why.empty()) {
                refuse(context, path, why, false);
            } else {
                end = read.whole_end;
            }
        }
        // True when there is no file, when it was refused, and when it was cut short inside its
        // first eight bytes. All three start again from an empty file.
        if (end < kKeptMagic.size()) {
            // A new file: its start and its folder entry on the disk with the change.
            file.open(path, fs::OpenMode::Create);
            file.write_at(0, kKeptMagic.data(), kKeptMagic.size());
            end = kKeptMagic.size();
            const std::vector<std::uint8_t> entry = framing::framed_entry('K', kept_payload(change));
            file.write_at(end, entry.data(), entry.size());
            file.sync_data();
            fs::sync_folder(folder_of(path));
        } else {
            file.open(path, fs::OpenMode::ReadWrite);
            // Removes a last entry that was cut short, so that the new one follows directly on a
            // whole entry.
            if (file.size() > end) file.truncate(end);
            const std::vector<std::uint8_t> entry = framing::framed_entry('K', kept_payload(change));
            file.write_at(end, entry.data(), entry.size());
            file.sync_data();
        }
    } catch (const platform::Error& e) {
        context.LogDiagnostic("kept change: " + what + " could not be kept in " + path + ": " + e.what());
        return false;
    }
    context.LogDiagnostic("kept change: " + what +
                          ": the record is locked by another program; the change is " +
                          "kept and made once the record is free");
    return true;
}

// Lists the steps of one sale that were put into the file, whether still waiting, made or given
// up. A missing, unreadable or refused file gives an empty list and is left as it is.
std::vector<KeptStep> KeptStepsOf(RegisterContext& context, const std::string& posnum, std::uint32_t sale) {
    std::vector<KeptStep> steps;
    const std::string path = KeptChangesPath(context);
    if (path.empty() || !fs::file_exists(path)) return steps;
    KeptFile file;
    try {
        if (!parse(fs::read_file(path), file).empty()) return steps;
    } catch (const std::exception&) {
        return steps;
    }
    // A sale number of 0 matches nothing, so changes kept without a sale are never listed. Number
    // and posnum must both agree.
    for (const KeptEntry& e : file.entries)
        if (e.change.sale == sale && e.change.sale != 0 && e.change.posnum == posnum)
            steps.push_back({e.change.line, e.change.component, e.change.operation});
    return steps;
}

// Goes through the file once and tries each open change a single time. The counts cover only this
// pass; changes finished in an earlier one are skipped and not counted. Apart from a requested
// exit, errors are logged and not passed on.
KeptRetry RetryKeptChanges(RegisterContext& context, bool at_start_up) {
    KeptRetry retry;
    const std::string path = KeptChangesPath(context);
    if (path.empty() || !fs::file_exists(path)) return retry;
    try {
        KeptFile file;
        std::string bytes;
        try {
            bytes = fs::read_file(path);
        } catch (const platform::Error& e) {
            context.LogDiagnostic("kept changes " + path + " could not be read: " + e.what());
            return retry;
        }
        if (const std::string why = parse(bytes, file); !why.empty()) {
            // The box is shown only at start-up; during later retries the refusal goes to the log
            // alone.
            refuse(context, path, why, at_start_up);
            return retry;
        }
        KeptWriter writer(context, path);
        // A file without any change is not opened for writing. Nothing is waiting in it, so it
        // goes straight to its removal below.
        if (!file.entries.empty()) writer.open(file.whole_end);
        // Changes are tried in the order they were kept, and one that has to wait does not hold
        // back those after it.
        for (std::size_t n = 0; n < file.entries.size(); ++n) {
            KeptEntry& e = file.entries[n];
            if (e.done || e.given_up) continue;
            // Starts as Waiting so that an exception in apply leaves the change open and the file
            // in place.
            Outcome outcome = Outcome::Waiting;
            try {
                outcome = apply(context, writer, static_cast<std::uint32_t>(n), e, retry.problems);
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception& error) {
                context.LogDiagnostic("kept change: " + record_text(e.change) + ": " + error.what() +
                                      "; it is tried again later");
            }
            if (outcome == Outcome::Applied) ++retry.applied;
            if (outcome == Outcome::Waiting) ++retry.waiting;
            if (outcome == Outcome::GivenUp) ++retry.given_up;
        }
        // While a single change waits the whole file stays, with the finished ones and their
        // marks, because changes are numbered by their place in it.
        if (retry.waiting == 0) {
            // Every change made or given up: the marks on the disk, then the file goes.
            if (!file.entries.empty()) writer.sync();
            // The file is closed before it is removed, since Windows does not normally delete a
            // file that is still open.
            writer.close();
            if (!fs::remove_file(path, fs::OnFailure::Report))
                context.LogDiagnostic("kept changes " + path + " could not be removed");
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& error) {
        context.LogDiagnostic("kept changes " + path + ": " + error.what());
    }
    // Given-up changes are shown together in one box after the pass. Later retries show none, but
    // the caller still gets the texts in problems.
    if (at_start_up && !retry.problems.empty()) {
        std::string text = "Changes this register kept for records that were busy could not all be made:";
        for (const std::string& problem : retry.problems)
            text += "\r- " + problem;
        context.ui().error(kKeptCaption, text);
    }
    return retry;
}

} // namespace reg
