// The item records of the change feed: the old whole-record forms 181, 182 and 81 on the
// register's item file, and the tagged record 183 (sub-code 1 in cents, 2 in units) on the
// product table.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/text_routines_core.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sync/feed_pass.h"
#include "register/sync/feed_records.h"
#include "register/tables/table_classes.h"

namespace reg {

// True for empty text as well. The old-form appliers use it to turn a whole line away before the
// item file is touched.
bool feed_ascii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 127) return false;
    return true;
}

// The width counts the feed's single-byte characters, because the cut comes before the conversion.
// The UTF-8 result can therefore hold more bytes than the width, but no character is split. Text
// shorter than the width passes through whole.
std::string feed_text(std::string_view bytes, std::size_t width) {
    return platform::cp1252_to_utf8(bytes.substr(0, width));
}

// Gives a number only when the whole trimmed text is one, so "12.5" gives 12.5 while "12a", blank
// text and out-of-range values give nothing. Callers rely on the empty result to leave a field as
// it was instead of writing a zero.
std::optional<double> feed_number_value(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return std::nullopt;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The end check rejects trailing characters. The finite check is needed because from_chars
    // also parses "inf" and "nan".
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Has no way to say that the text held no number, so it suits the old forms, which write their
// fields regardless. The tagged record's setters use feed_number_value to decide whether to write
// at all.
double feed_number(std::string_view text) {
    return SafeStrToFloat(text);
}

// ---- Product-table fields ----

using platform::data::Field;
using platform::data::FieldType;

// Null when the table has no such field. The setters below turn that into a false result, so a tag
// for an absent field changes nothing.
Field* FeedTableFields::field(std::string_view name) const {
    return table.FindField(name);
}

bool FeedTableFields::text(std::string_view name, std::string_view bytes, std::size_t width) const {
    Field* f = field(name);
    if (!f) return false;
    // The narrower of the feed's width and the field's own size wins; a size of 0 or less sets no
    // limit. With a width of 30 and a field of size 20, 20 characters are kept.
    if (f->Size() > 0) width = std::min(width, static_cast<std::size_t>(f->Size()));
    f->SetAsString(feed_text(bytes, width));
    return true;
}

bool FeedTableFields::number(std::string_view name, std::string_view value) const {
    Field* f = field(name);
    const std::optional<double> n = feed_number_value(value);
    if (!f || !n) return false;
    f->SetAsFloat(*n);
    return true;
}

// For money, whose unit depends on the record's sub-code: with in_cents set "1299" is stored as
// 12.99, otherwise "12.99" is stored as it stands.
bool FeedTableFields::amount(std::string_view name, std::string_view value) const {
    Field* f = field(name);
    const std::optional<double> n = feed_number_value(value);
    if (!f || !n) return false;
    f->SetAsFloat(in_cents ? *n / 100.0 : *n);
    return true;
}

bool FeedTableFields::integer(std::string_view name, std::string_view value) const {
    Field* f = field(name);
    const std::optional<double> n = feed_number_value(value);
    if (!f || !n) return false;
    // Truncation is toward zero, so "2.9" gives 2 and "-2.9" gives -2.
    f->SetAsInteger(static_cast<std::int64_t>(std::trunc(*n)));
    return true;
}

// Takes either storage form of a flag: a Boolean field gets the truth value, a field of another
// type gets 1 or 0.
bool FeedTableFields::flag(std::string_view name, bool on) const {
    Field* f = field(name);
    if (!f) return false;
    if (f->DataType() == FieldType::Boolean)
        f->SetAsBoolean(on);
    else
        f->SetAsInteger(on ? 1 : 0);
    return true;
}

// Only the exact text "1" switches the flag on; empty text, "01" or "Y" switch it off. Pass a
// string_view here: a plain string literal would convert to bool and pick the other overload.
bool FeedTableFields::flag(std::string_view name, std::string_view value) const {
    return flag(name, value == "1");
}

namespace {

// The item types of the old records (0-4) and of the tagged record (0-10) as TYPE stores them.
constexpr std::array<int, 5> kOldItemTypes = {0, 0, 1, 2, 5};
// The position is the feed's type and the entry is the stored TYPE: feed type 5 is stored as 3,
// and feed type 7 as 6. Feed types 0 and 1 both become 0.
constexpr std::array<int, 11> kItemTypes = {0, 0, 1, 2, 5, 3, 4, 6, 8, 9, 10};

// The range check follows the length of the map passed in, so type 5 has no result with the old
// map but gives 3 with the tagged one.
template <std::size_t N> std::optional<int> mapped_type(const std::array<int, N>& map, long type) {
    if (type < 0 || type >= static_cast<long>(N)) return std::nullopt;
    return map[static_cast<std::size_t>(type)];
}

double cents(std::string_view text) {
    return feed_number(text) / 100.0;
}

// ---- The old whole-record forms ----

// The built record replaces the item of its code (keeping its OH_QTY, and its TYPE when the
// line's type is outside the map), is appended when there is none, or deletes the item when
// DEPT is 0. `fill` writes every field the line names into the empty record.
int store_old_item(FeedPass& pass, bool type_known, long department,
                   const std::function<void(RecordView&)>& fill) {
    // A negative handle means the item file is not available, and the line is reported as not
    // applied.
    const int handle = pass.FileHandle(FeedRecordFile::Items);
    if (handle < 0) return 0;
    BpLayer& layer = pass.context().layer();
    std::vector<std::uint8_t>& record = pass.FileRecord(FeedRecordFile::Items);
    if (record.empty()) record = layer.bp_alloc_record(handle);
    // The buffer is shared by successive lines of the pass, so it is cleared first. Otherwise a
    // field that this line's form does not write would carry over from the item before.
    layer.bp_clear_record(handle, record);
    RecordView item = layer.view(handle, record);
    fill(item);
    // Without a code there is no key to seek by, so nothing is written or deleted.
    if (item.text("CODE").empty()) return 0;

    // The seek works on a copy, which starts with the key just filled in. The built record must
    // stay intact, since it is what gets written below.
    BpRecord found = record;
    const bool exists = layer.bp_seek(handle, found) == 1;
    // Deleting an item that does not exist still counts as applied, so a repeated delete line does
    // no harm.
    if (department == 0) {
        if (exists) layer.bp_delete(handle);
        return 1;
    }
    if (exists) {
        // The kept values are the record's as it stands under its lock: a sale posted by another
        // register after the seek is not undone by the write.
        if (layer.bp_lock_reread(handle, found, "PLU") != 1)
            throw platform::Error("item " + platform::trim(item.text("CODE")) +
                                  " not replaced: its record is locked by another user");
        const RecordView old = layer.view(handle, found);
        // These are the only values carried over from the old record. Any other field that the
        // form leaves unwritten is replaced by its cleared value.
        item.set_number("OH_QTY", old.number("OH_QTY"));
        if (!type_known) item.set_number("TYPE", old.number("TYPE"));
        // Writes the built record, not the copy read under the lock. The copy only supplied the
        // kept values.
        layer.bp_write_release(handle, record);
    } else {
        layer.bp_append(handle, record);
    }
    return 1;
}

} // namespace

// The one code of this form fills both CODE and PLU_NUM. Amounts arrive in cents, so "1299"
// becomes a PRICE of 12.99.
int ApplyOldItemRecord181(FeedPass& pass) {
    const std::string code = pass.FieldCode(2);
    const std::string desc = pass.FieldText(3);
    if (!feed_ascii(code) || !feed_ascii(desc)) return 0;
    const std::optional<int> type = mapped_type(kOldItemTypes, pass.FieldInt(1));
    const long department = pass.FieldInt(5);
    return store_old_item(pass, type.has_value(), department, [&](RecordView& item) {
        // An unmapped type is left unwritten here, and store_old_item then takes TYPE from the
        // existing item. A new item keeps the value of the cleared record.
        if (type) item.set_number("TYPE", *type);
        item.set_text("CODE", feed_text(code, 16));
        item.set_text("PLU_NUM", feed_text(code, 16));
        item.set_text("DESC", feed_text(desc, 30));
        item.set_text("TAGALONG", feed_text(pass.FieldText(4), 16));
        item.set_number("DEPT", static_cast<double>(department));
        item.set_number("GROUP", static_cast<double>(pass.FieldInt(6)));
        item.set_number("PRICE", cents(pass.FieldText(7)));
        item.set_number("BASE_PRICE", cents(pass.FieldText(8)));
        item.set_number("BASE_QTY", std::round(feed_number(pass.FieldText(9))));
        item.set_number("UNIT_PRICE", cents(pass.FieldText(10)));
        item.set_number("COST", cents(pass.FieldText(11)));
    });
}

int ApplyOldItemRecord182(FeedPass& pass) {
    const std::string code = pass.FieldCode(3);
    std::string number = pass.FieldCode(4);
    const std::string desc = pass.FieldText(5);
    if (!feed_ascii(code) || !feed_ascii(number) || !feed_ascii(desc)) return 0;
    // A line without a separate number uses the item code for PLU_NUM too.
    if (number.empty()) number = code;
    const std::optional<int> type = mapped_type(kOldItemTypes, pass.FieldInt(2));
    const long department = pass.FieldInt(6);
    // This form writes no GROUP, TAGALONG or base and unit price fields, so replacing an item
    // through it leaves those cleared.
    return store_old_item(pass, type.has_value(), department, [&](RecordView& item) {
        if (type) item.set_number("TYPE", *type);
        item.set_text("CODE", feed_text(code, 16));
        item.set_text("PLU_NUM", feed_text(number, 16));
        item.set_text("DESC", feed_text(desc, 30));
        item.set_number("DEPT", static_cast<double>(department));
        item.set_number("PRICE", cents(pass.FieldText(7)));
        item.set_number("COST", cents(pass.FieldText(8)));
    });
}

// TYPE comes from the first letter of the price code instead of from a type field. Each branch
// below sets it, which is why the type is passed as known.
int ApplyOldItemRecord81(FeedPass& pass) {
    const std::string code = feed_item_code(pass.FieldText(1), false);
    if (!feed_ascii(code)) return 0;
    const std::string price_code = pass.FieldText(3);
    const long department = pass.FieldInt(4);
    return store_old_item(pass, true, department, [&](RecordView& item) {
        item.set_text("CODE", feed_text(code, 16));
        item.set_text("PLU_NUM", feed_text(code, 16));
        item.set_text("DESC", feed_text(pass.FieldText(2), 30));
        item.set_number("DEPT", static_cast<double>(department));
        const char kind = price_code.empty() ? '\0' : price_code[0];
        const std::string_view rest =
            price_code.empty() ? std::string_view() : std::string_view(price_code).substr(1);
        if (kind == 'M') {
            item.set_number("TYPE", 1);
            // Only the last two digits of the number are the group: "M512" gives group 12. PRICE
            // is not written in this case.
            item.set_number("GROUP", static_cast<double>(static_cast<long>(feed_number(rest)) % 100));
        } else if (kind == 'N') {
            item.set_number("TYPE", 0);
            item.set_number("PRICE", cents(rest));
        } else if (kind == 'S') {
            item.set_number("TYPE", 2);
            // The first two characters after the letter are the quantity and the remainder is the
            // price in cents: "S03500" gives a BASE_QTY of 3 and a BASE_PRICE of 5.00. With two
            // characters or fewer the price text is empty.
            item.set_number("BASE_QTY", feed_number(rest.substr(0, 2)));
            item.set_number("BASE_PRICE", cents(rest.size() > 2 ? rest.substr(2) : std::string_view()));
        } else {
            item.set_number("TYPE", 0);
        }
        // The tag-along is an optional last field; a shorter line leaves TAGALONG cleared.
        if (pass.FieldCount() > 5)
            item.set_text("TAGALONG", feed_text(feed_item_code(pass.FieldText(5), false), 16));
    });
}

// ---- The tagged item record ----

namespace {

// The slot of a C or D tag: digits 1-9 give 0-8, letters L to U (either case) 0-9, and A the
// tenth (9), as the office's item window codes it after the nine digits ("CA", "DA").
std::optional<int> step_slot(char c) {
    // Different characters can name the same slot: '1', 'L' and 'l' all give 0, and 'A' and 'U'
    // both give 9.
    if (c >= '1' && c <= '9') return c - '1';
    if (c == 'A') return 9;
    if (c >= 'L' && c <= 'U') return c - 'L';
    if (c >= 'l' && c <= 'u') return c - 'l';
    return std::nullopt;
}

// Appends the slot as two digits, so "step_qty" with slot 2 gives "step_qty02". The 16-byte buffer
// leaves room for the eight-letter prefixes in use; a longer prefix could be cut short by
// snprintf.
std::string slot_name(const char* prefix, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, slot);
    return name;
}

// One tag of the record; `department` is set by tag 4.
void apply_item_tag(const FeedTableFields& f, char tag, std::string_view value, bool keep_zeros,
                    std::optional<long>& department) {
    // Tags are case-sensitive: 'A' is the base price while 'a' is the tax code. The setters'
    // results are mostly ignored, so a missing field or an unreadable number leaves that value
    // unchanged.
    switch (tag) {
    case '1': {
        const std::optional<double> n = feed_number_value(value);
        if (!n) return;
        // The feed type is mapped before it is stored, and a type outside 0 to 10 leaves the field
        // alone. The result goes back through text because the integer setter parses text.
        if (const std::optional<int> type = mapped_type(kItemTypes, static_cast<long>(*n)))
            f.integer("type", std::to_string(*type));
        return;
    }
    case '2':
        f.text("plu_num", feed_item_code(value, keep_zeros), 16);
        return;
    case '3':
        f.text("desc", value, 30);
        return;
    case '4':
        // The department is reported to the caller only when it was really written. Unreadable
        // text therefore cannot pass for department 0, which would delete the item.
        if (f.integer("dept", value)) department = static_cast<long>(feed_number(value));
        return;
    case '5':
        f.amount("price", value);
        return;
    case '6':
        f.amount("cost", value);
        return;
    case '7': {
        // The item file names the field TAGALONG.
        const std::string code = feed_item_code(value.substr(0, 16), keep_zeros);
        // The second name is tried only when the table lacks the first, so one tag works on either
        // field naming.
        if (!f.text("tagalong_plu", code, 16)) f.text("TAGALONG", code, 16);
        return;
    }
    case '8':
        f.integer("group", value);
        return;
    case '9':
        f.number("base_qty", value);
        return;
    case 'A':
        f.amount("base_price", value);
        return;
    case 'B':
        f.amount("unit_price", value);
        return;
    case 'C':
    case 'D': {
        if (value.empty()) return;
        const std::optional<int> slot = step_slot(value[0]);
        if (!slot) return;
        // The character after the tag picks the slot and the rest is the value: the field "C312"
        // sets step_qty02 to 12.
        f.number(slot_name(tag == 'C' ? "step_qty" : "step_pri", *slot), value.substr(1));
        return;
    }
    case 'E':
        f.flag("discable", value);
        return;
    case 'F':
        f.amount("a_price", value);
        return;
    case 'G':
        f.amount("b_price", value);
        return;
    case 'H':
        f.amount("c_price", value);
        return;
    case 'I':
        f.flag("enforced", value);
        return;
    case 'J':
        f.integer("tare_type", value);
        return;
    case 'K':
        f.integer("tare_table", value);
        return;
    case 'L':
        f.number("oh_qty", value);
        return;
    case 'M':
        f.number("alloc_qty", value);
        return;
    case 'N':
        f.flag("non_disc", value);
        return;
    case 'O':
        f.number("org_price", value);
        return;
    case 'P':
        f.integer("org_type", value);
        return;
    case 'Q':
        f.flag("cost_bttl", value);
        return;
    case 'R':
        f.integer("item_pts", value);
        return;
    case 'S':
        f.flag("botdep_pts", value);
        return;
    case 'T':
        f.flag("price100", value);
        return;
    case 'U':
        f.integer("kit_", value);
        return;
    case 'a':
        f.text("tax_code", value, 2);
        return;
    case 'j': {
        // Volume discount: field digit, colon, value.
        if (value.size() < 2 || value[1] != ':') return;
        // The field digit and its colon are dropped here: "j1:6" reaches this point as "1:6" and
        // sets VD_QTY to 6.
        const std::string_view rest = value.substr(2);
        switch (value[0]) {
        case '0':
            f.text("VD_GROUP", rest, 5);
            return;
        case '1':
            f.integer("VD_QTY", rest);
            return;
        case '2':
            f.amount("VD_DISC", rest);
            return;
        case '3':
            f.text("VD_DESC", rest, 30);
            return;
        case '4':
            f.integer("VD_D_QTY", rest);
            return;
        default:
            return;
        }
    }
    case 'n':
        f.text("category", value, 5);
        return;
    case 'o':
        f.flag("noremote", value);
        return;
    case 'p':
        f.text("vendor", value, 10);
        return;
    case 'q':
        f.amount("REORD_LVL", value);
        return;
    case 'r':
        f.amount("REORD_QTY", value);
        return;
    case 's':
        f.text("family", value, 10);
        return;
    case 't':
        f.text("style_", value, 12);
        return;
    case 'u':
        f.integer("sub_dept", value);
        return;
    case 'v':
        f.amount("BOTTLE_DEP", value);
        return;
    case 'x':
        f.integer("serial_", value);
        return;
    case 'y':
        f.integer("INV_TYPE", value);
        return;
    case 'z':
        f.integer("status", value);
        return;
    default:
        return; // an unknown tag is ignored
    }
}

} // namespace

// Edits the item in place, so unlike the old forms it leaves fields without a tag as they were.
// The edit or append stays pending while the tags are applied, and is then posted or cancelled as
// a whole. Returns 0 when there is no table or no code.
int ApplyItemRecord183(FeedPass& pass) {
    TTablePlu* table = pass.Plu();
    if (!table) return 0;
    const std::string code = platform::trim(pass.FieldCode(2));
    if (code.empty()) return 0;
    TTablePlu& plu = *table;
    plu.EnsureActive();
    // The code that was found is compared again, so that only an exact match is edited; any other
    // hit is treated as a new item.
    const bool exists = plu.FindCode(code) && plu.FieldByName("code").AsString() == code;
    try {
        if (exists) {
            plu.Edit();
        } else {
            plu.Append();
            // The key is set before the tags are applied, since no tag writes the code field.
            plu.FieldByName("code").SetAsString(feed_text(code, 16));
        }
        const FeedTableFields fields{plu, pass.FieldInt(1) == 1};
        std::optional<long> department;
        bool other_tags = false;
        for (int n = 3; n < pass.FieldCount(); ++n) {
            const std::string field = pass.FieldText(n);
            if (field.empty()) continue;
            // Any tag except '4' counts, even an unknown one or one whose value is later skipped.
            if (field[0] != '4') other_tags = true;
            // The inner try keeps one refused value from reaching the outer handler, which would
            // drop the whole record.
            try {
                apply_item_tag(fields, field[0], std::string_view(field).substr(1), pass.keep_zeros(),
                               department);
            } catch (const std::exception& e) {
                // A value the field refuses: this tag is skipped, the others still apply.
                pass.context().LogDiagnostic(std::string("item record tag ") + field[0] +
                                             " skipped: " + e.what());
            }
        }
        // An existing item with department 0 is deleted whatever other tags came along. For an
        // unknown code, a line with only "40" adds nothing, while "40" together with a description
        // posts a new item.
        if (department && *department == 0 && (exists || !other_tags)) {
            // Department 0 deletes the item. A line that only deletes leaves an item this
            // register does not have absent; a new item sent with department 0 is kept.
            plu.Cancel();
            // The pending edit was cancelled just above, so the delete acts on the stored record.
            if (exists) plu.Delete();
        } else {
            plu.Post();
        }
    } catch (...) {
        // Cancels only when an edit or append is still pending, so the next line does not start
        // with a half-changed record. The error then goes on to the caller.
        if (plu.State() == platform::data::DataSetState::Edit ||
            plu.State() == platform::data::DataSetState::Insert)
            plu.Cancel();
        throw;
    }
    return 1;
}

} // namespace reg
