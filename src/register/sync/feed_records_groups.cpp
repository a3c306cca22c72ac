// The department, tare and mix-and-match records of the change feed, on the register's
// department file and the main form's tare and mix-and-match file objects.
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/error.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sync/feed_pass.h"
#include "register/sync/feed_records.h"

namespace reg {

namespace {

// A record-layer record looked up by its one key field: the found record, or an empty one
// holding the key.
struct KeyedRecord {
    BpLayer& layer;
    int handle;
    std::span<std::uint8_t> record;
    bool found = false;

    RecordView view() const { return layer.view(handle, record); }

    void seek(const char* key, double value) {
        sought = value;
        layer.bp_clear_record(handle, record);
        view().set_number(key, value);
        found = layer.bp_seek(handle, record) == 1;
        if (!found) {
            layer.bp_clear_record(handle, record);
            view().set_number(key, value);
        }
    }
    // The found record locked and read again, so that the fields the line does not name keep
    // what another register wrote meanwhile. A record locked or deleted by another user (the
    // record layer tells the clerk) raises: the line is left not applied.
    void lock(const char* title) {
        if (found && layer.bp_lock_reread(handle, record, title) != 1)
            throw platform::Error(std::string(title) + " record " + key_text() +
                                  " not changed: it is locked by another user");
    }
    // Update when found, else append; a failure of the record layer raises.
    void store(const char* what) {
        const int result = found ? layer.bp_write_release(handle, record) : layer.bp_append(handle, record);
        if (result < 0) throw platform::Error(std::string(what) + " record not written");
    }
    void remove() {
        if (found) layer.bp_delete(handle);
    }
    std::string key_text() const { return std::to_string(static_cast<long>(sought)); }

    double sought = 0; // the key value of the last seek
};

bool starts_with_x(std::string_view text) {
    return !text.empty() && (text[0] == 'X' || text[0] == 'x');
}

// The main form's tare or mix-and-match object, made and opened on first use; null when the
// file cannot be opened.
template <class Object> Object* opened(RegisterContext& context, std::unique_ptr<Object>& object) {
    if (!object) object = std::make_unique<Object>(context.layer());
    if (!object->IsOpen() && object->Open() != 1) return nullptr;
    return object.get();
}

template <class Object> KeyedRecord keyed(Object& object) {
    return KeyedRecord{object.layer(), object.handle, object.record()};
}

// The department whose number the line holds in the field (1 to 200), sought and locked in the
// department file (the register's record buffer of that file); none when the file is not open
// or the number is out of range.
std::optional<KeyedRecord> locked_department(FeedPass& pass, int number_field) {
    const int handle = pass.FileHandle(FeedRecordFile::Departments);
    const long number = pass.FieldInt(number_field);
    if (handle < 0 || number < 1 || number > 200) return std::nullopt;
    BpLayer& layer = pass.context().layer();
    std::vector<std::uint8_t>& buffer = pass.FileRecord(FeedRecordFile::Departments);
    if (buffer.empty()) buffer = layer.bp_alloc_record(handle);
    KeyedRecord department{layer, handle, buffer};
    department.seek("CODE", static_cast<double>(number));
    department.lock("DEPT");
    return department;
}

} // namespace

// ---- Departments ----

int ApplyDepartmentRecord183(FeedPass& pass) {
    std::optional<KeyedRecord> department = locked_department(pass, 2);
    if (!department) return 0;
    RecordView view = department->view();
    bool remove = false;
    for (int n = 3; n < pass.FieldCount(); ++n) {
        const std::string field = pass.FieldText(n);
        if (field.empty()) continue;
        const std::string_view value = std::string_view(field).substr(1);
        switch (std::toupper(static_cast<unsigned char>(field[0]))) {
        case '1':
            if (starts_with_x(value))
                remove = true;
            else
                view.set_number("TYPE", static_cast<double>(static_cast<long>(feed_number(value))));
            break;
        case '2':
            view.set_text("NAME", feed_text(value, 30));
            break;
        case '3':
            view.set_text("TAXCODE", feed_text(value, 2));
            break;
        case '4':
            view.set_number("DISCOUNT%", feed_number(value));
            break;
        case '5':
            view.set_number("AUTOTYPE", static_cast<double>(static_cast<long>(feed_number(value))));
            break;
        case '6':
            view.set_number("AUTO%", feed_number(value));
            break;
        case '7':
            view.set_number("STAMP", static_cast<double>(static_cast<long>(feed_number(value))));
            break;
        case '8':
            view.set_number("REGMULT", feed_number(value));
            break;
        default:
            break;
        }
    }
    if (remove)
        department->remove();
    else
        department->store("department");
    return 1;
}

int ApplyDepartmentRecord10(FeedPass& pass) {
    std::optional<KeyedRecord> department = locked_department(pass, 1);
    if (!department) return 0;
    RecordView view = department->view();
    view.set_text("NAME", feed_text(pass.FieldText(2), 30));
    const std::string kind = pass.FieldText(4);
    const std::string open = pass.FieldText(5);
    const bool first_zero = !kind.empty() && kind[0] == '0';
    int type = 0;
    if (open.size() > 1 && open[1] == '0')
        type = first_zero ? 0 : 1;
    else
        type = first_zero ? 2 : 3;
    view.set_number("TYPE", type);
    const std::string stamp = pass.FieldText(10);
    view.set_number("STAMP", stamp.size() > 1 && stamp[1] == '1' ? 1 : 0);
    department->store("department");
    return 1;
}

// ---- Tare ----

int ApplyTareRecord(FeedPass& pass) {
    TTARE_DBF* tares = opened(pass.context(), pass.context().TareTable);
    if (!tares) return 0;
    KeyedRecord tare = keyed(*tares);
    tare.seek("TARE_NUM", static_cast<double>(pass.FieldInt(3)));
    tare.lock("TARE");
    const std::string weight = pass.FieldText(4);
    if (starts_with_x(weight)) {
        tare.remove();
        return 1;
    }
    tare.view().set_number("WEIGHT", feed_number(weight));
    tare.store("tare");
    return 1;
}

// ---- Mix and match ----

namespace {

// The group of field `field` (ASCII, as an integer), looked up and locked; null when the
// file cannot be opened or the code is not ASCII.
std::optional<KeyedRecord> mix_group(FeedPass& pass, int field) {
    if (!feed_ascii(pass.FieldText(field))) return std::nullopt;
    TMIXMATCH_DBF* groups = opened(pass.context(), pass.context().MixMatchRecord);
    if (!groups) return std::nullopt;
    KeyedRecord group = keyed(*groups);
    group.seek("CODE", static_cast<double>(pass.FieldInt(field)));
    group.lock("MIXMATCH");
    return group;
}

void set_price_group(RecordView& view, double base_qty, double base_price, double unit_price) {
    view.set_number("TYPE", 0);
    view.set_number("BASE_QTY", base_qty);
    view.set_number("BASE_PRICE", base_price);
    view.set_number("UNIT_PRICE", unit_price);
}

} // namespace

int ApplyMixMatchGroupRecord(FeedPass& pass) {
    std::optional<KeyedRecord> group = mix_group(pass, 3);
    if (!group) return 0;
    if (starts_with_x(pass.FieldText(4))) {
        group->remove();
        return 1;
    }
    const double scale = pass.FieldInt(1) == 20 ? 100.0 : 1.0;
    RecordView view = group->view();
    set_price_group(view, feed_number(pass.FieldText(4)), feed_number(pass.FieldText(5)) / scale,
                    feed_number(pass.FieldText(6)) / scale);
    // The back office's split line ends with the pricing method (1 Method-2, anything else
    // Method-1); a shorter line leaves the method as it was.
    if (pass.FieldCount() > 7 && view.has_field("METHOD"))
        view.set_number("METHOD", pass.FieldInt(7) == 1 ? 1 : 0);
    group->store("mix-and-match");
    return 1;
}

int ApplyMixMatchStepsRecord(FeedPass& pass) {
    std::optional<KeyedRecord> group = mix_group(pass, 3);
    if (!group) return 0;
    const double scale = pass.FieldInt(1) == 20 ? 100.0 : 1.0;
    RecordView view = group->view();
    view.set_number("TYPE", pass.FieldInt(2) == 2 ? 1 : 2);
    const int pairs = std::min(10, (pass.FieldCount() - 4) / 2);
    for (int slot = 0; slot < 10; ++slot) {
        const bool given = slot < pairs;
        view.set_number("STEP_QTY", given ? feed_number(pass.FieldText(4 + 2 * slot)) : 0.0, slot);
        view.set_number("STEP_PRICE", given ? feed_number(pass.FieldText(5 + 2 * slot)) / scale : 0.0, slot);
    }
    group->store("mix-and-match");
    return 1;
}

int ApplyMixMatchGroupRecord92(FeedPass& pass) {
    std::optional<KeyedRecord> group = mix_group(pass, 1);
    if (!group) return 0;
    RecordView view = group->view();
    set_price_group(view, feed_number(pass.FieldText(2)), feed_number(pass.FieldText(3)) / 100.0,
                    feed_number(pass.FieldText(4)) / 100.0);
    group->store("mix-and-match");
    return 1;
}

} // namespace reg
