// The register's record layer over the xBase engine: the open-file table, opening and
// creating tables from their layouts, packing and unpacking records, moves, seeks, writes and
// real record locks.
#include "register/data/record_layer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/time/clock.h"
#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/data/text_routines.h"
#include "shared/settings/systag_layout.h"

// Record image and table record, field by field and element by element (element k of a
// field lies at its offset plus k times its element size; integers little-endian):
//
//   type/sub  record element                 table field  pack (record -> table)   unpack
//   0/1       1 byte 0 or 1                  L            "T" when not 0, else "F"  1 when true
//   0/2       1 signed byte                  N 2          the number                 the number
//   0/3       4 bytes month,yy,0,day         C 6 YYMMDD   "%02d%02d%02d" y,m,d       split, byte 2 = 0
//   0/other   1 byte                         C 1          the character              first character
//   10,12/9   col-4 raw bytes                C col 4      copied unchanged           copied unchanged
//   10,12     col-4 zero-terminated text     C col 5      assigned (padded or cut)   trimmed of blanks
//   15        col-4 text of a decimal int    N col 5      read as an integer         "%d"
//   20, 21    int32                          N            the integer                the integer
//   30        float32                        N            widened to double          narrowed
//   31        float64                        N            the double                 the double
//   120/5     int32 packed date              D            CCYYMMDD (0: empty)        packed (empty: 0)
//   120/6     int32 day number               D            via the packed date        via the packed date
//   120/other int32                          N 4          the integer                the integer
//   50        nothing (memo of the back office) M         skipped                    skipped
// An element whose table field the table lacks (a table made by an older layout) is skipped
// both ways.

namespace reg {

namespace xb = platform::xbase;

struct BpLayer::Entry {
    std::string fsys_name; // as opened, at most 8 characters
    shared::Layout layout;
    std::unique_ptr<xb::DbfTable> table;
    std::shared_ptr<xb::CdxIndex> production;
    std::shared_ptr<xb::CdxIndex> auxiliary;
    std::unique_ptr<xb::CdxCursor> cursor;
    std::vector<int> table_field; // per layout table field: the table's field index or -1
    std::uint32_t locked = 0;     // record held locked through bp_lock_record
};

namespace {

std::string format_message(const char* format, const std::string& a) {
    std::string out;
    return format_string(out, format, a.c_str());
}

std::int32_t get_i32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(platform::get_u32le(p));
}
void put_i32(std::uint8_t* p, std::int32_t v) {
    platform::put_u32le(p, static_cast<std::uint32_t>(v));
}
float get_f32(const std::uint8_t* p) {
    return std::bit_cast<float>(platform::get_u32le(p));
}
void put_f32(std::uint8_t* p, float f) {
    platform::put_u32le(p, std::bit_cast<std::uint32_t>(f));
}
double get_f64(const std::uint8_t* p) {
    return std::bit_cast<double>(platform::get_u64le(p));
}
void put_f64(std::uint8_t* p, double d) {
    platform::put_u64le(p, std::bit_cast<std::uint64_t>(d));
}

// Zero-terminated text of at most `size` bytes.
std::string_view c_text(const std::uint8_t* p, int size) {
    const char* s = reinterpret_cast<const char*>(p);
    return std::string_view(s, strnlen(s, static_cast<std::size_t>(size)));
}

// Copies text into `size` bytes, keeping at most size - 1 characters and zero-filling the rest.
void put_c_text(std::uint8_t* p, int size, std::string_view bytes) {
    std::memset(p, 0, static_cast<std::size_t>(size));
    std::memcpy(p, bytes.data(), std::min(bytes.size(), static_cast<std::size_t>(std::max(size - 1, 0))));
}

// "CCYYMMDD" of a packed date; empty for 0.
std::string dtos(PackedDate packed) {
    if (packed == 0) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%02d%02d", packed_year4(packed), packed_month(packed),
                  packed_day(packed));
    return buf;
}

// A packed date from "CCYYMMDD"; 0 for an empty or unreadable text.
PackedDate packed_from_dtos(std::string_view raw) {
    long value = std::atol(std::string(raw).c_str());
    if (value <= 0) return 0;
    return pack_date(static_cast<int>(value / 10000 % 100), static_cast<int>(value / 100 % 100),
                     static_cast<int>(value % 100));
}

} // namespace

BpLayer::BpLayer(RegisterSettings& settings) : settings_(settings) {}

BpLayer::~BpLayer() = default;

RegisterDataContext& BpLayer::context() const {
    return settings_.context();
}

BpLayer::Entry& BpLayer::entry(int handle) const {
    if (handle < 0 || handle >= kBpMaxFiles || !entries_[static_cast<std::size_t>(handle)])
        throw platform::Error("record layer: handle " + std::to_string(handle) + " is not an open file");
    return *entries_[static_cast<std::size_t>(handle)];
}

void BpLayer::message_box(const std::string& text) const {
    if (messages_) error_box(context(), text);
}

void BpLayer::error_message(const std::string& text) const {
    if (messages_) show_message(context(), 3, text);
}

void BpLayer::fatal(const std::string& text) const {
    if (messages_) error_box(context(), text);
    platform::fatal_exit(1, text);
}

int BpLayer::bp_set_messages(bool on) {
    messages_ = on;
    return 0;
}

// Tables are shared when the system record's multi_user flag starts with "Y" in any case.
void BpLayer::init() {
    if (initialised_) return;
    initialised_ = true;
    const std::string multi =
        platform::read_text(settings_.system_block(), shared::systag_field(shared::SysTagField::multi_user));
    shared_ = !multi.empty() && std::toupper(static_cast<unsigned char>(multi[0])) == 'Y';
}

int BpLayer::bp_open(std::string_view name) {
    return bp_open_as(name, name);
}

int BpLayer::bp_open_as(std::string_view table_name, std::string_view layout_name) {
    return bp_open_path(settings_.data_path(table_name), layout_name);
}

int BpLayer::bp_open_path(std::string_view table_path, std::string_view layout_name) {
    init();
    int handle = -1;
    for (int i = 0; i < kBpMaxFiles; ++i)
        if (!entries_[static_cast<std::size_t>(i)]) {
            handle = i;
            break;
        }
    if (handle < 0) {
        message_box("Too many open BP files.");
        return -1;
    }
    const std::size_t name_at = table_path.find_last_of("\\/");
    const std::string_view table_name = name_at == std::string_view::npos ? table_path : table_path.substr(name_at + 1);
    const std::string layout_path = settings_.data_path(layout_name) + ".def";

    if (!platform::fs::file_exists(layout_path)) {
        message_box(format_message("NF: %s", layout_path));
        return -1;
    }
    shared::LayoutResult parsed = shared::read_layout(layout_path);
    if (!parsed) {
        // The shared parser reports every fault; the two the register treats as fatal are a
        // type it does not know and a key on a field the layout lacks.
        const shared::LayoutError& error = parsed.error();
        if (error.kind == shared::LayoutError::Kind::BadType) fatal("Bad TYPE parameter.  DO NOT CONTINUE.");
        if (error.kind == shared::LayoutError::Kind::UnknownField) {
            std::string out;
            const std::string file = error.file_name.empty() ? std::string(layout_name) : error.file_name;
            format_string(out, "No such field I.D. '%s' in %s file. FD=%i", error.subject.c_str(),
                          file.c_str(), handle);
            fatal(out);
        }
        message_box(error.message());
        return -1;
    }

    auto e = std::make_unique<Entry>();
    e->layout = std::move(parsed.layout());
    e->fsys_name = std::string(table_name.substr(0, 8));

    xb::OpenOptions options;
    options.share = shared_ ? xb::ShareMode::Shared : xb::ShareMode::Exclusive;
    options.clock = &context().clock();
    const std::string dbf_path = std::string(table_path) + ".DBF";
    try {
        e->table = xb::DbfTable::open(dbf_path, options);
        xb::ProductionIndex production = xb::open_production_index(*e->table);
        if (!production.status.usable) {
            error_message(production.status.problem);
            return -1;
        }
        e->production = production.index;
    } catch (const platform::Error&) {
        // Missing: created from the layout with its tags. Present but unusable: refused.
        if (platform::fs::file_exists(dbf_path)) return -1;
        try {
            std::vector<xb::FieldSpec> fields;
            for (const shared::TableField& f : e->layout.table_fields)
                fields.push_back({f.name, f.type, f.width, f.decimals});
            xb::CreateOptions create;
            create.exclusive = !shared_;
            e->table = xb::DbfTable::create(dbf_path, fields, create, &context().clock());
            std::vector<xb::TagSpec> tags;
            for (const shared::LayoutTag& t : e->layout.tags)
                tags.push_back({t.index_name, t.expression, t.filter, t.unique, t.descending});
            if (!tags.empty()) e->production = xb::create_production_index(*e->table, tags);
        } catch (const platform::Error&) {
            return -1;
        }
    }
    try {
        e->auxiliary = xb::open_extra_index(*e->table, xb::auxiliary_index_path(*e->table));
    } catch (const platform::Error&) {
        error_message(format_message("Couldn't open Auxilliary %s Index File.", e->fsys_name));
        return -1;
    }

    e->cursor = std::make_unique<xb::CdxCursor>(*e->table);
    if (e->production) e->cursor->add_index(e->production);
    if (e->auxiliary) e->cursor->add_index(e->auxiliary);
    // The default order: the production index's first tag.
    if (e->production) {
        std::vector<xb::TagInfo> tags = e->production->tags();
        if (!tags.empty()) e->cursor->select_tag(tags.front().name);
    }
    for (const shared::TableField& f : e->layout.table_fields)
        e->table_field.push_back(e->table->find_field(f.name));
    entries_[static_cast<std::size_t>(handle)] = std::move(e);
    return handle;
}

int BpLayer::bp_close(int handle) {
    if (handle < 0 || handle >= kBpMaxFiles || !entries_[static_cast<std::size_t>(handle)]) return 0;
    Entry& e = entry(handle);
    release_lock(e);
    entries_[static_cast<std::size_t>(handle)].reset();
    return 0;
}

// ---- records and fields ----

int BpLayer::bp_record_size(int handle) const {
    return entry(handle).layout.record_size;
}

BpRecord BpLayer::bp_alloc_record(int handle) const {
    return BpRecord(static_cast<std::size_t>(entry(handle).layout.record_size), 0);
}

void BpLayer::bp_clear_record(int handle, std::span<std::uint8_t> rec) const {
    const auto n = std::min(rec.size(), static_cast<std::size_t>(bp_record_size(handle)));
    std::fill_n(rec.begin(), n, 0);
}

void BpLayer::bp_copy_record(int handle, std::span<std::uint8_t> dst,
                             std::span<const std::uint8_t> src) const {
    const auto n = std::min({dst.size(), src.size(), static_cast<std::size_t>(bp_record_size(handle))});
    std::copy_n(src.begin(), n, dst.begin());
}

int BpLayer::bp_find_field(int handle, std::string_view name) const {
    return entry(handle).layout.find_field(name);
}

int BpLayer::bp_field_index(int handle, std::string_view name) const {
    const Entry& e = entry(handle);
    int index = e.layout.find_field(name);
    if (index >= 0) return index;
    std::string out;
    format_string(out, "No such field I.D. '%s' in %s file. FD=%i", std::string(name).c_str(),
                  e.layout.file_name.c_str(), handle);
    fatal(out);
}

std::uint8_t* BpLayer::bp_field_ptr(int handle, std::span<std::uint8_t> rec, int index, int element) const {
    const shared::LayoutField& f = entry(handle).layout.fields.at(static_cast<std::size_t>(index));
    return rec.data() + f.offset + element * f.element_size;
}

std::uint8_t* BpLayer::bp_field_ptr_named(int handle, std::span<std::uint8_t> rec, std::string_view name,
                                          int element) const {
    return bp_field_ptr(handle, rec, bp_field_index(handle, name), element);
}

std::uint8_t* BpLayer::bp_field_ptr_find(int handle, std::span<std::uint8_t> rec, std::string_view name,
                                         int element) const {
    int index = bp_find_field(handle, name);
    return index < 0 ? nullptr : bp_field_ptr(handle, rec, index, element);
}

const std::vector<BP_FIELDtype>& BpLayer::bp_field_table(int handle, int& count_out) const {
    const Entry& e = entry(handle);
    count_out = static_cast<int>(e.layout.fields.size());
    return e.layout.fields;
}

const std::string& BpLayer::bp_file_name(int handle) const {
    return entry(handle).layout.file_name;
}

bool BpLayer::bp_table_has_column(int handle, std::string_view column) const {
    return entry(handle).table->find_field(column) >= 0;
}

const shared::Layout& BpLayer::layout(int handle) const {
    return entry(handle).layout;
}

RecordView BpLayer::view(int handle, std::span<std::uint8_t> rec) const {
    return RecordView(*this, handle, rec);
}

// ---- packing ----

// Record -> the table's current buffer, element by element as the table above says. Only the
// columns the layout maps are set: the others keep what the buffer held (blank after
// blank_buffer for an append, the record as on disk for a write). `rec` is only read, each
// element within its field. A value the column cannot take (a number too wide) throws with the
// buffer partly set; callers then write nothing and go back to their record. No disk access.
void BpLayer::pack(Entry& e, std::span<const std::uint8_t> rec) {
    xb::DbfTable& t = *e.table;
    for (const shared::LayoutField& f : e.layout.fields) {
        for (int k = 0; k < f.table_elements; ++k) {
            const int column = e.table_field[static_cast<std::size_t>(f.first_table_field + k)];
            if (column < 0) continue;
            const std::uint8_t* p = rec.data() + f.offset + k * f.element_size;
            switch (f.type) {
            case shared::kTypeChar:
                if (f.sub_type == shared::kSubLogical) {
                    t.set_logical(column, *p != 0);
                } else if (f.sub_type == shared::kSubSmallInt) {
                    t.set_integer(column, static_cast<std::int8_t>(*p));
                } else if (f.sub_type == shared::kSubDate) {
                    p = rec.data() + f.offset + k * 4;
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%02d%02d%02d", p[1] % 100, p[0] % 100, p[3] % 100);
                    t.set_text(column, buf);
                } else {
                    t.set_text(column, platform::cp1252_to_utf8(c_text(p, 1)));
                }
                break;
            case shared::kTypeText:
            case shared::kTypeTextUpper:
                if (f.sub_type == shared::kSubRaw)
                    t.set_raw(column, std::string_view(reinterpret_cast<const char*>(p),
                                                       static_cast<std::size_t>(f.element_size)));
                else
                    t.set_text(column, platform::cp1252_to_utf8(c_text(p, f.element_size)));
                break;
            case shared::kTypeNumberText:
                t.set_integer(column, std::atol(std::string(c_text(p, f.element_size)).c_str()));
                break;
            case shared::kTypeInt:
            case shared::kTypeLong:
                t.set_integer(column, get_i32(p));
                break;
            case shared::kTypeFloat:
                t.set_double(column, static_cast<double>(get_f32(p)));
                break;
            case shared::kTypeDouble:
                t.set_double(column, get_f64(p));
                break;
            case shared::kTypeDateInt:
                if (f.sub_type == shared::kSubPackedDate || f.sub_type == shared::kSubDayNumber) {
                    const std::int32_t v = get_i32(p);
                    const PackedDate packed = f.sub_type == shared::kSubDayNumber
                                                  ? daynum_to_packed(v)
                                                  : static_cast<PackedDate>(v & 0xFFFF);
                    if (packed == 0)
                        t.set_null(column);
                    else
                        t.set_raw(column, dtos(packed));
                } else {
                    t.set_integer(column, get_i32(p));
                }
                break;
            default: // memo fields of the back office hold nothing in the record
                break;
            }
        }
    }
}

// The table's current buffer -> record, the reverse of pack. Each element with a table column
// is overwritten within its field; elements without one (and memo fields) keep what `rec`
// held. Never throws for a value: one the element cannot take reads as zero bytes, so a single
// damaged field does not cost the caller the rest of the record.
void BpLayer::unpack(Entry& e, std::span<std::uint8_t> rec) {
    for (const shared::LayoutField& f : e.layout.fields)
        unpack_field(e, f, rec);
}

void BpLayer::unpack_field(Entry& e, const shared::LayoutField& f, std::span<std::uint8_t> rec) {
    xb::DbfTable& t = *e.table;
    {
        for (int k = 0; k < f.table_elements; ++k) {
            const int column = e.table_field[static_cast<std::size_t>(f.first_table_field + k)];
            if (column < 0) continue;
            std::uint8_t* p = rec.data() + f.offset + k * f.element_size;
            try {
                switch (f.type) {
                case shared::kTypeChar:
                    if (f.sub_type == shared::kSubLogical) {
                        *p = t.get_logical(column).value_or(false) ? 1 : 0;
                    } else if (f.sub_type == shared::kSubSmallInt) {
                        *p = static_cast<std::uint8_t>(static_cast<std::int8_t>(t.get_integer(column)));
                    } else if (f.sub_type == shared::kSubDate) {
                        p = rec.data() + f.offset + k * 4;
                        const long v = std::atol(t.get_text(column).c_str());
                        p[0] = static_cast<std::uint8_t>(v / 100 % 100);
                        p[1] = static_cast<std::uint8_t>(v / 10000 % 100);
                        p[2] = 0;
                        p[3] = static_cast<std::uint8_t>(v % 100);
                    } else {
                        const std::string s = platform::utf8_to_cp1252(t.get_text(column));
                        *p = s.empty() ? 0 : static_cast<std::uint8_t>(s[0]);
                    }
                    break;
                case shared::kTypeText:
                case shared::kTypeTextUpper:
                    if (f.sub_type == shared::kSubRaw) {
                        const std::string raw = t.get_raw(column);
                        std::memset(p, 0, static_cast<std::size_t>(f.element_size));
                        std::memcpy(p, raw.data(),
                                    std::min(raw.size(), static_cast<std::size_t>(f.element_size)));
                    } else {
                        std::string s = platform::utf8_to_cp1252(t.get_text(column));
                        trim_blanks(s);
                        put_c_text(p, f.element_size, s);
                    }
                    break;
                case shared::kTypeNumberText: {
                    char buf[32];
                    const auto end =
                        std::to_chars(buf, buf + sizeof buf - 1, static_cast<int>(t.get_integer(column))).ptr;
                    *end = '\0';
                    put_c_text(p, f.element_size, buf);
                    break;
                }
                case shared::kTypeInt:
                case shared::kTypeLong:
                    put_i32(p, static_cast<std::int32_t>(t.get_integer(column)));
                    break;
                case shared::kTypeFloat:
                    put_f32(p, static_cast<float>(t.get_double(column)));
                    break;
                case shared::kTypeDouble:
                    put_f64(p, t.get_double(column));
                    break;
                case shared::kTypeDateInt:
                    if (f.sub_type == shared::kSubPackedDate || f.sub_type == shared::kSubDayNumber) {
                        const PackedDate packed = packed_from_dtos(t.get_raw(column));
                        put_i32(p, f.sub_type == shared::kSubDayNumber ? packed_to_daynum(packed) : packed);
                    } else {
                        put_i32(p, static_cast<std::int32_t>(std::atol(t.get_text(column).c_str())));
                    }
                    break;
                default:
                    break;
                }
            } catch (const platform::Error&) {
                // A value the table holds in a form the field cannot take reads as zero.
                std::memset(p, 0, static_cast<std::size_t>(f.element_size));
            }
        }
    }
}

// ---- tags ----

int BpLayer::bp_select_tag(int handle, std::string_view tag_name) {
    Entry& e = entry(handle);
    if (e.cursor->select_tag(shared::index_tag_name(tag_name))) {
        release_lock(e);
        return 0;
    }
    return -1;
}

int BpLayer::bp_tag_index(int handle, std::string_view tag_name) const {
    const Entry& e = entry(handle);
    const int n = std::min(static_cast<int>(e.layout.tags.size()), kBpMaxTags);
    for (int i = 0; i < n; ++i)
        if (e.layout.tags[static_cast<std::size_t>(i)].name == tag_name) return i;
    return -1;
}

int BpLayer::bp_select_index(int handle, int n) {
    const Entry& e = entry(handle);
    if (n < 0 || n >= static_cast<int>(e.layout.tags.size())) return -1;
    return bp_select_tag(handle, e.layout.tags[static_cast<std::size_t>(n)].name);
}

int BpLayer::bp_current_tag(int handle) const {
    const Entry& e = entry(handle);
    const xb::TagInfo* tag = e.cursor->tag();
    if (!tag) return 0;
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) ==
                          std::toupper(static_cast<unsigned char>(y));
               });
    };
    for (int i = static_cast<int>(e.layout.tags.size()) - 1; i >= 0; --i)
        if (same(e.layout.tags[static_cast<std::size_t>(i)].index_name, tag->name)) return i;
    return 0;
}

// ---- locks and positions ----

void BpLayer::release_lock(Entry& e) {
    if (e.locked == 0) return;
    e.table->unlock_record(e.locked);
    e.locked = 0;
}

// A move to another record gives up the lock of the record left.
void BpLayer::after_move(Entry& e) {
    if (e.locked != 0 && e.cursor->recno() != e.locked) release_lock(e);
}

void BpLayer::clear_position(Entry& e) {
    if (const xb::TagInfo* tag = e.cursor->tag())
        e.cursor->select_tag(std::string(tag->name));
    else
        e.cursor->select_natural();
}

void BpLayer::restore_position(Entry& e, std::uint32_t recno) {
    if (recno > 0)
        e.cursor->go_to(recno);
    else
        clear_position(e);
}

void BpLayer::restore_record(Entry& e, std::uint32_t recno) {
    restore_position(e, recno);
    if (recno) e.table->go_to(recno);
}

// Reads the cursor's record from disk into the table buffer and unpacks it.
int BpLayer::read_current(Entry& e, std::span<std::uint8_t> rec) {
    const std::uint32_t n = e.cursor->recno();
    if (n == 0) return 0;
    e.table->go_to(n);
    if (!rec.empty()) unpack(e, rec);
    after_move(e);
    return 1;
}

// ---- moving and reading ----

int BpLayer::bp_first(int handle, std::span<std::uint8_t> rec) {
    return move_to_end(handle, rec, true);
}

int BpLayer::bp_last(int handle, std::span<std::uint8_t> rec) {
    return move_to_end(handle, rec, false);
}

// bp_first and bp_last: 1 with the record read, 0 on an empty order, -1 when the engine fails.
int BpLayer::move_to_end(int handle, std::span<std::uint8_t> rec, bool first) {
    last_status_ = kBpMoved;
    Entry& e = entry(handle);
    try {
        if (!(first ? e.cursor->first() : e.cursor->last())) {
            after_move(e);
            return 0;
        }
        return read_current(e, rec);
    } catch (const platform::Error&) {
        return -1;
    }
}

int BpLayer::bp_next(int handle, std::span<std::uint8_t> rec) {
    return step(handle, rec, true);
}

// bp_next and bp_prev: off a position on no record, the first record; past the end of the
// order, the record at that end read again with the status at that end.
int BpLayer::step(int handle, std::span<std::uint8_t> rec, bool forward) {
    last_status_ = kBpMoved;
    Entry& e = entry(handle);
    if (e.cursor->recno() == 0) return bp_first(handle, rec);
    try {
        if (forward ? e.cursor->next() : e.cursor->prev()) return read_current(e, rec);
        const int result = forward ? bp_last(handle, rec) : bp_first(handle, rec);
        last_status_ = forward ? kBpAtEnd : kBpAtBegin;
        return result < 0 ? -1 : 1;
    } catch (const platform::Error&) {
        return -1;
    }
}

int BpLayer::bp_scan(int handle, std::span<std::uint8_t> rec, std::span<const std::string_view> fields,
                     const std::function<bool()>& visit) {
    last_status_ = kBpMoved;
    Entry& e = entry(handle);
    std::vector<const shared::LayoutField*> wanted;
    if (fields.empty()) {
        for (const shared::LayoutField& f : e.layout.fields)
            wanted.push_back(&f);
    } else {
        for (std::string_view name : fields) {
            const int i = bp_field_index(handle, name);
            wanted.push_back(&e.layout.fields[static_cast<std::size_t>(i)]);
        }
    }
    // Batches of index entries, their records read in file order and handed on in the
    // order's: a pass costs one look at the index and a few reads per batch.
    const auto rl = static_cast<std::size_t>(e.table->record_length());
    const std::size_t batch = std::max<std::size_t>(8192, (std::size_t{8} << 20) / std::max<std::size_t>(rl, 1));
    std::vector<std::uint32_t> recnos, sorted, place;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> by_recno;
    std::string images;
    try {
        while (e.cursor->next_entries(recnos, batch) > 0) {
            if (std::is_sorted(recnos.begin(), recnos.end())) {
                e.table->read_records(recnos, images);
            } else {
                // Read in file order, each image put at its entry's place in the order.
                by_recno.resize(recnos.size());
                for (std::size_t i = 0; i < recnos.size(); ++i)
                    by_recno[i] = {recnos[i], static_cast<std::uint32_t>(i)};
                std::sort(by_recno.begin(), by_recno.end());
                sorted.resize(recnos.size());
                place.resize(recnos.size());
                for (std::size_t k = 0; k < by_recno.size(); ++k) {
                    sorted[k] = by_recno[k].first;
                    place[k] = by_recno[k].second;
                }
                e.table->read_records(sorted, images, place);
            }
            for (std::size_t i = 0; i < recnos.size(); ++i) {
                const std::uint32_t n = recnos[i];
                const std::size_t at = i;
                e.table->load_record(n, std::string_view(images.data() + at * rl, rl));
                for (const shared::LayoutField* f : wanted)
                    unpack_field(e, *f, rec);
                if (!visit()) {
                    // The record handed on last is the current one.
                    if (i + 1 < recnos.size()) e.cursor->go_to(n);
                    after_move(e);
                    return 1;
                }
            }
        }
        after_move(e);
        last_status_ = kBpAtEnd;
        return 0;
    } catch (const platform::Error&) {
        return -1;
    }
}

int BpLayer::bp_prev(int handle, std::span<std::uint8_t> rec) {
    return step(handle, rec, false);
}

int BpLayer::bp_go(int handle, std::uint32_t recno) {
    last_status_ = kBpMoved;
    Entry& e = entry(handle);
    try {
        if (recno == 0 || recno > e.table->record_count()) return -1;
        e.cursor->go_to(recno);
        if (e.cursor->recno() != recno) return -1;
        e.table->go_to(recno);
        after_move(e);
        return 1;
    } catch (const platform::Error&) {
        return -1;
    }
}

std::uint32_t BpLayer::bp_recno(int handle, std::span<std::uint8_t> rec) {
    Entry& e = entry(handle);
    const std::uint32_t n = e.cursor->recno();
    if (n > 0 && !rec.empty()) {
        try {
            read_current(e, rec);
        } catch (const platform::Error&) {
            // The record number is the answer; a record that cannot be read leaves the
            // caller's buffer as it was.
        }
    }
    return n;
}

std::uint32_t BpLayer::bp_reccount(int handle) {
    Entry& e = entry(handle);
    e.table->refresh_record_count();
    return e.table->record_count();
}

int BpLayer::bp_read_record(int handle, std::uint32_t recno, std::span<std::uint8_t> rec) {
    last_status_ = kBpMoved;
    if (recno == 0) return -1;
    Entry& e = entry(handle);
    try {
        if (recno > e.table->record_count()) e.table->refresh_record_count();
        if (recno > e.table->record_count()) throw xb::XbaseError("no such record");
        if (e.cursor->recno() != recno) e.cursor->go_to(recno);
        // A record the order leaves out (a deleted one) is still read as asked.
        e.table->go_to(recno);
        if (!rec.empty()) unpack(e, rec);
        after_move(e);
        return 1;
    } catch (const platform::Error&) {
        std::fill(rec.begin(), rec.end(), 0);
        return -1;
    }
}

int BpLayer::bp_seek_mode(int handle, std::span<std::uint8_t> rec, bool exact) {
    last_status_ = kBpMoved;
    Entry& e = entry(handle);
    const std::uint32_t remembered = e.cursor->recno();
    std::string key;
    try {
        if (e.cursor->natural()) return 0;
        e.table->blank_buffer();
        pack(e, rec);
        key = e.cursor->key_of(e.table->record());
    } catch (const platform::Error&) {
        restore_position(e, remembered);
        return 0;
    }
    try {
        const auto found = e.cursor->seek(key);
        if (found == xb::CdxCursor::SeekResult::Found ||
            (!exact && found == xb::CdxCursor::SeekResult::After))
            return read_current(e, rec);
        if (!exact && found == xb::CdxCursor::SeekResult::End) return bp_last(handle, rec);
        restore_record(e, remembered);
        return 0;
    } catch (const platform::Error&) {
        restore_position(e, remembered);
        return -1;
    }
}

int BpLayer::bp_deleted(int handle) const {
    const Entry& e = entry(handle);
    return e.table->recno() != 0 && e.table->is_deleted() ? 1 : 0;
}

// ---- updating ----

// bp_append and bp_append_batch: 1 when the append ran; a key the index refuses leaves the
// position (cursor and record) where it was and answers 0; another engine failure puts the
// cursor back and answers -1.
int BpLayer::append_or_stay(Entry& e, const std::function<void()>& append) {
    const std::uint32_t remembered = e.cursor->recno();
    try {
        append();
        return 1;
    } catch (const xb::KeyViolationError&) {
        restore_record(e, remembered);
        return 0;
    } catch (const platform::Error&) {
        restore_position(e, remembered);
        return -1;
    }
}

int BpLayer::bp_append(int handle, std::span<const std::uint8_t> rec) {
    Entry& e = entry(handle);
    return append_or_stay(e, [&] {
        e.table->blank_buffer();
        pack(e, rec);
        const std::uint32_t n = e.table->append();
        e.cursor->go_to(n);
        after_move(e);
    });
}

int BpLayer::bp_append_batch(int handle, std::size_t count,
                             const std::function<void(std::size_t, std::span<std::uint8_t>)>& fill) {
    Entry& e = entry(handle);
    BpRecord rec = bp_alloc_record(handle);
    return append_or_stay(e, [&] {
        const std::uint32_t first = e.table->append_batch(count, [&](std::size_t i) {
            bp_clear_record(handle, rec);
            fill(i, rec);
            pack(e, rec);
        });
        if (count > 0) {
            e.cursor->go_to(first + static_cast<std::uint32_t>(count - 1));
            after_move(e);
        }
    });
}

int BpLayer::bp_write(int handle, std::span<const std::uint8_t> rec) {
    Entry& e = entry(handle);
    const std::uint32_t n = e.cursor->recno();
    if (n == 0) return 0;
    try {
        e.table->go_to(n); // fields the layout does not name keep their values
        pack(e, rec);
        e.table->write();
    } catch (const xb::KeyViolationError&) {
        e.table->go_to(n);
        return 0;
    } catch (const platform::Error&) {
        return -1;
    }
    if (e.locked == n) release_lock(e);
    e.cursor->go_to(n);
    return 1;
}

int BpLayer::bp_delete(int handle) {
    Entry& e = entry(handle);
    const std::uint32_t n = e.cursor->recno();
    if (n == 0) return -1;
    try {
        std::uint32_t following = 0;
        if (e.cursor->next()) following = e.cursor->recno();
        e.cursor->go_to(n);
        if (e.cursor->recno() != n) return -1;
        e.table->go_to(n);
        e.table->blank_buffer();
        e.table->mark_deleted();
        if (e.locked == n) release_lock(e);
        if (following)
            e.cursor->go_to(following);
        else
            e.cursor->last();
        if (e.cursor->recno()) e.table->go_to(e.cursor->recno());
        return 1;
    } catch (const platform::Error&) {
        return -1;
    }
}

int BpLayer::bp_lock_record(int handle) {
    Entry& e = entry(handle);
    const std::uint32_t n = e.cursor->recno();
    if (n == 0 || e.locked == n) return 0;
    try {
        if (!e.table->lock_record(n)) return -1;
    } catch (const platform::Error&) {
        return -1;
    }
    release_lock(e);
    e.locked = n;
    return 0;
}

int BpLayer::bp_unlock_record(int handle) {
    Entry& e = entry(handle);
    try {
        release_lock(e);
    } catch (const platform::Error&) {
        return -1;
    }
    return 1;
}

int BpLayer::bp_lock_check(int handle, std::span<std::uint8_t> rec, std::string_view title) {
    const std::string what(title);
    if (bp_lock_record(handle) != 0) {
        show_message(context(), 3,
                     format_message("This %s record is\ncurrently locked by another user.", what));
        return 0;
    }
    bp_read_record(handle, bp_recno(handle), rec);
    if (bp_deleted(handle)) {
        show_message(context(), 3, format_message("This %s record has\nbeen deleted by another user.", what));
        bp_unlock_record(handle);
        return 0;
    }
    return 1;
}

int BpLayer::bp_lock_reread(int handle, std::span<std::uint8_t> rec, std::string_view title) {
    Entry& e = entry(handle);
    const std::uint32_t n = e.cursor->recno();
    if (n == 0) return -1;
    if (e.locked != n) {
        platform::Clock& clock = context().clock();
        const std::int64_t start = clock.ticks_ms();
        // Tries until the lock is had or the wait is over; bp_lock_check then tries once more
        // and tells the clerk when that fails too.
        while (bp_lock_record(handle) != 0 && clock.ticks_ms() - start < kBpLockWaitMs)
            clock.sleep_ms(kBpLockRetryMs);
    }
    return bp_lock_check(handle, rec, title);
}

int BpLayer::bp_try_lock_reread(int handle, std::span<std::uint8_t> rec, int wait_ms) {
    Entry& e = entry(handle);
    const std::uint32_t n = e.cursor->recno();
    if (n == 0) return -1;
    if (e.locked != n) {
        platform::Clock& clock = context().clock();
        const std::int64_t start = clock.ticks_ms();
        while (bp_lock_record(handle) != 0) {
            if (clock.ticks_ms() - start >= wait_ms) return 0;
            clock.sleep_ms(kBpLockRetryMs);
        }
    }
    bp_read_record(handle, n, rec);
    if (bp_deleted(handle)) {
        bp_unlock_record(handle);
        return -2;
    }
    return 1;
}

int BpLayer::bp_write_release(int handle, std::span<const std::uint8_t> rec) {
    const int written = bp_write(handle, rec);
    if (written != 1) bp_unlock_record(handle);
    return written;
}

// ---- store count ----

int BpLayer::count_stores() {
    const int handle = bp_open("STORES");
    if (handle < 0) {
        const std::string text = "Couldn't open STORE file.";
        integrity_box(context(), text);
        platform::fatal_exit(1, text);
    }
    bp_select_index(handle, bp_tag_index(handle, "STORE#"));
    BpRecord rec = bp_alloc_record(handle);
    int count = 0;
    if (bp_reccount(handle) > 0) {
        const int store_field = bp_field_index(handle, "STORE#");
        bp_field_index(handle, "POLL?");
        if (bp_first(handle, rec) != 1) {
            bp_close(handle);
            const std::string text = "Couldn't Start in STORE file.";
            integrity_box(context(), text);
            platform::fatal_exit(1, text);
        }
        do {
            if (get_i32(bp_field_ptr(handle, rec, store_field, 0)) != 0) ++count;
            if (count >= kMaxStores) break;
            bp_next(handle, rec);
        } while (bp_last_status() != kBpAtEnd);
    }
    bp_close(handle);
    store_count_ = count;
    return count;
}

int BpLayer::store_count() {
    if (store_count_ == -1) count_stores();
    return store_count_;
}

} // namespace reg
