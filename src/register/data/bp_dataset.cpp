// TBP_DataSet and its row source over a record-layer handle: fields made from the layout,
// values converted straight from and to the record's bytes, moves in the current tag's order.
#include "register/data/bp_dataset.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "platform/text/cp1252.h"
#include "platform/time/datetime.h"
#include "register/data/dates.h"

namespace reg {

namespace pd = platform::data;

namespace {

// How a field's value is kept in the record.
enum class Form {
    Text,
    Bool,
    Byte,
    YyMmDd,
    NumberText,
    Int16,
    Int32,
    Float32,
    Float64,
    PackedDate,
    DayNumber
};

struct FieldMap {
    pd::FieldDef def;
    std::string label; // display label when it differs from the name
    Form form = Form::Text;
    int offset = 0; // of the value in the record
    int width = 0;  // bytes of the value in the record
};

// Rounds to 3 decimals, the half (by the first dropped digit) away from zero.
double round3(double v) {
    const double scaled = std::floor(std::fabs(v) * 1000.0 + 0.5) / 1000.0;
    return v < 0 ? -scaled : scaled;
}

std::string clean_name(std::string_view name) {
    std::string out(name.substr(0, 10));
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

std::vector<FieldMap> fields_of(const shared::Layout& layout) {
    std::vector<FieldMap> out;
    for (const shared::LayoutField& f : layout.fields) {
        FieldMap m;
        pd::FieldType type = pd::FieldType::SmallInt;
        int size = 0;
        int elements = f.count;
        int step = f.element_size;
        switch (f.type) {
        case shared::kTypeChar:
            if (f.sub_type == shared::kSubLogical) {
                type = pd::FieldType::Boolean;
                m.form = Form::Bool;
            } else if (f.sub_type > shared::kSubDate) {
                continue;
            } else if (f.sub_type != shared::kSubSmallInt && f.count == 4) {
                type = pd::FieldType::Integer;
                m.form = Form::YyMmDd;
                elements = 1;
                step = 4;
            } else {
                m.form = Form::Byte;
            }
            break;
        case shared::kTypeText:
        case shared::kTypeTextUpper:
            type = pd::FieldType::String;
            size = f.sub_type == shared::kSubRaw || f.table_width <= 0 ? f.element_size : f.table_width;
            m.form = Form::Text;
            break;
        case shared::kTypeNumberText:
            m.form = Form::NumberText;
            break;
        case shared::kTypeInt:
            m.form = Form::Int32;
            break;
        case shared::kTypeLong:
            type = pd::FieldType::Integer;
            m.form = Form::Int32;
            break;
        case shared::kTypeFloat:
            type = pd::FieldType::Float;
            m.form = Form::Float32;
            break;
        case shared::kTypeDouble:
            type = pd::FieldType::Float;
            m.form = Form::Float64;
            break;
        case shared::kTypeDateInt:
            if (f.sub_type != shared::kSubPackedDate && f.sub_type != shared::kSubDayNumber) continue;
            type = pd::FieldType::Date;
            m.form = f.sub_type == shared::kSubDayNumber ? Form::DayNumber : Form::PackedDate;
            break;
        default:
            continue;
        }
        const std::string base = clean_name(f.name);
        for (int k = 0; k < elements; ++k) {
            FieldMap e = m;
            e.def.type = type;
            e.def.size = size;
            e.def.precision = type == pd::FieldType::Float ? 3 : 0;
            e.offset = f.offset + k * step;
            e.width = m.form == Form::YyMmDd ? 4 : f.element_size;
            char number[16] = "";
            if (elements >= 100)
                std::snprintf(number, sizeof number, "%03d", k);
            else if (elements >= 2)
                std::snprintf(number, sizeof number, "%02d", k);
            e.def.name = elements >= 100 ? base.substr(0, 7) + number
                         : elements >= 2 ? base.substr(0, 8) + number
                                         : base;
            if (e.def.name.find('_') != std::string::npos) e.label = f.name;
            out.push_back(std::move(e));
        }
    }
    return out;
}

pd::FieldValue read_value(const FieldMap& m, const std::uint8_t* rec) {
    const std::uint8_t* p = rec + m.offset;
    switch (m.form) {
    case Form::Text: {
        const char* s = reinterpret_cast<const char*>(p);
        const std::size_t n = strnlen(s, static_cast<std::size_t>(std::min(m.def.size, m.width)));
        if (n == 0) return {};
        return platform::cp1252_to_utf8(std::string_view(s, n));
    }
    case Form::Bool:
        return *p != 0;
    case Form::Byte:
        return static_cast<std::int64_t>(static_cast<std::int8_t>(*p));
    case Form::YyMmDd:
        return static_cast<std::int64_t>(p[1] * 10000 + p[0] * 100 + p[3]);
    case Form::NumberText: {
        const char* s = reinterpret_cast<const char*>(p);
        return static_cast<std::int64_t>(
            std::atol(std::string(s, strnlen(s, static_cast<std::size_t>(m.width))).c_str()));
    }
    case Form::Int16:
        return static_cast<std::int64_t>(static_cast<std::int16_t>(platform::get_u16le(p)));
    case Form::Int32:
        return static_cast<std::int64_t>(static_cast<std::int32_t>(platform::get_u32le(p)));
    case Form::Float32: {
        std::uint32_t bits = platform::get_u32le(p);
        float f;
        std::memcpy(&f, &bits, 4);
        return round3(f);
    }
    case Form::Float64: {
        std::uint64_t bits = platform::get_u64le(p);
        double d;
        std::memcpy(&d, &bits, 8);
        return round3(d);
    }
    case Form::PackedDate:
    case Form::DayNumber: {
        const auto low = static_cast<std::int32_t>(platform::get_u32le(p) & 0xFFFF);
        const PackedDate packed =
            m.form == Form::DayNumber ? daynum_to_packed(low) : static_cast<PackedDate>(low);
        if (packed == 0) return {};
        return platform::encode_date(packed_year4(packed), packed_month(packed), packed_day(packed));
    }
    }
    return {};
}

std::int64_t as_integer(const pd::FieldValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(std::llround(*d));
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&v)) return std::atol(s->c_str());
    return 0;
}

double as_double(const pd::FieldValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return static_cast<double>(as_integer(v));
}

void write_value(const FieldMap& m, const pd::FieldValue& v, std::uint8_t* rec) {
    std::uint8_t* p = rec + m.offset;
    switch (m.form) {
    case Form::Text: {
        const auto* s = std::get_if<std::string>(&v);
        const std::string bytes = s ? platform::utf8_to_cp1252(*s) : std::string();
        std::memset(p, 0, static_cast<std::size_t>(m.width));
        const auto keep = static_cast<std::size_t>(std::min(m.def.size, m.width - 1));
        std::memcpy(p, bytes.data(), std::min(bytes.size(), keep));
        break;
    }
    case Form::Bool:
        *p = as_integer(v) != 0 ? 1 : 0;
        break;
    case Form::Byte:
        *p = static_cast<std::uint8_t>(static_cast<std::int8_t>(as_integer(v)));
        break;
    case Form::YyMmDd: {
        const std::int64_t d = as_integer(v);
        p[0] = static_cast<std::uint8_t>(d / 100 % 100);
        p[1] = static_cast<std::uint8_t>(d / 10000 % 100);
        p[2] = 0;
        p[3] = static_cast<std::uint8_t>(d % 100);
        break;
    }
    case Form::NumberText: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(as_integer(v) % 1000));
        std::memset(p, 0, static_cast<std::size_t>(m.width));
        std::memcpy(p, buf, std::min(std::strlen(buf), static_cast<std::size_t>(m.width)));
        break;
    }
    case Form::Int16:
        platform::put_u16le(p, static_cast<std::uint16_t>(static_cast<std::int16_t>(as_integer(v))));
        break;
    case Form::Int32:
        platform::put_u32le(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(as_integer(v))));
        break;
    case Form::Float32: {
        const float f = static_cast<float>(round3(as_double(v)));
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        platform::put_u32le(p, bits);
        break;
    }
    case Form::Float64: {
        const double d = round3(as_double(v));
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        platform::put_u64le(p, bits);
        break;
    }
    case Form::PackedDate:
    case Form::DayNumber: {
        PackedDate packed = 0;
        if (const auto* d = std::get_if<double>(&v)) {
            const platform::DateParts parts = platform::decode_date(*d);
            if (parts.year >= 1980) packed = pack_date(parts.year % 100, parts.month, parts.day);
        }
        const std::int32_t low = m.form == Form::DayNumber ? packed_to_daynum(packed) : packed;
        platform::put_u32le(p, static_cast<std::uint32_t>(low));
        break;
    }
    }
}

// A design-time definition: how a value of the type is kept at `offset`.
FieldMap defined_field(const std::string& name, pd::FieldType type, int offset, int size) {
    FieldMap m;
    m.def.name = name;
    m.def.type = type;
    m.def.size = type == pd::FieldType::String ? size : 0;
    m.def.precision = type == pd::FieldType::Float || type == pd::FieldType::Currency ? 3 : 0;
    m.offset = offset;
    switch (type) {
    case pd::FieldType::String:
    case pd::FieldType::Memo:
        m.def.type = pd::FieldType::String;
        m.form = Form::Text;
        m.width = size;
        break;
    case pd::FieldType::SmallInt:
        m.form = Form::Int16;
        m.width = 2;
        break;
    case pd::FieldType::Integer:
        m.form = Form::Int32;
        m.width = 4;
        break;
    case pd::FieldType::Word:
        m.form = Form::Byte;
        m.width = 1;
        break;
    case pd::FieldType::Boolean:
        m.form = Form::Bool;
        m.width = 1;
        break;
    case pd::FieldType::Float:
    case pd::FieldType::Currency:
        m.form = Form::Float32;
        m.width = 4;
        break;
    case pd::FieldType::Date:
    case pd::FieldType::DateTime:
        m.form = Form::PackedDate;
        m.width = 4;
        break;
    }
    return m;
}

} // namespace

// The row source: one record-layer handle, its current record unpacked in `record`.
class BpRowSource final : public pd::RowSource {
public:
    explicit BpRowSource(TBP_DataSet& owner) : ds_(owner) {}

    void open() override {
        BpLayer& layer = ds_.layer();
        own_ = false;
        memory_ = false;
        if (ds_.BpHandle == -1 && !ds_.TableName.empty()) {
            const std::string name = ds_.TableName.substr(0, ds_.TableName.find('.'));
            ds_.BpHandle = layer.bp_open(name);
            if (ds_.BpHandle < 0)
                throw pd::DataError(ds_.describe() + ": the file " + name + " could not be opened");
            own_ = true;
        }
        if (ds_.BpHandle < 0) {
            if (!ds_.memory_)
                throw pd::DataError(ds_.describe() +
                                    ": no file to open (neither a handle, a name nor a memory record)");
            if (ds_.Tag <= 0)
                throw pd::DataError(ds_.describe() + ": the memory record has no size (Tag is " +
                                    std::to_string(ds_.Tag) + ")");
            memory_ = true;
            posted_ = false;
            ds_.record_size_ = ds_.Tag;
            record.assign(ds_.memory_, ds_.memory_ + ds_.Tag);
        } else {
            record = layer.bp_alloc_record(ds_.BpHandle);
            ds_.record_size_ = static_cast<int>(record.size());
            if (!ds_.IndexName.empty() && layer.bp_select_tag(ds_.BpHandle, ds_.IndexName) != 0)
                throw pd::DataError(ds_.describe() + ": the file has no tag " + ds_.IndexName);
        }
        if (!defined.empty())
            fields = defined;
        else if (memory_)
            fields = {defined_field("Line", pd::FieldType::String, 0, ds_.record_size_)};
        else
            fields = fields_of(layer.layout(ds_.BpHandle));
        for (const FieldMap& m : fields)
            if (m.offset < 0 || m.offset + m.width > ds_.record_size_) {
                const std::string what =
                    ds_.describe() + ": the field " + m.def.name + " (bytes " + std::to_string(m.offset) +
                    " to " + std::to_string(m.offset + m.width) + ") lies outside the record of " +
                    std::to_string(ds_.record_size_) + " bytes";
                close();
                throw pd::DataError(what);
            }
        range_start.reset();
    }

    void close() override {
        if (own_ && ds_.BpHandle >= 0) {
            ds_.layer().bp_close(ds_.BpHandle);
            ds_.BpHandle = -1;
        }
        own_ = false;
        memory_ = false;
        record.clear();
        fields.clear();
    }

    std::vector<pd::FieldDef> field_defs() const override {
        std::vector<pd::FieldDef> defs;
        for (const FieldMap& m : fields)
            defs.push_back(m.def);
        return defs;
    }

    bool first() override {
        if (memory_) return false;
        if (range_start) {
            std::vector<std::uint8_t> key = *range_start;
            if (layer().bp_seek_near(h(), key) != 1) return false;
            record = key;
            range_first = layer().bp_recno(h());
            return ds_.apply_filter_accepts() && ds_.range_accepts();
        }
        return layer().bp_first(h(), record) == 1;
    }

    bool last() override {
        if (memory_) return false;
        if (range_start) {
            if (!first()) return false;
            std::uint32_t last_in = layer().bp_recno(h());
            while (next())
                last_in = layer().bp_recno(h());
            return go_to(last_in);
        }
        return layer().bp_last(h(), record) == 1;
    }

    bool next() override {
        if (memory_) return false;
        if (layer().bp_recno(h()) == 0) return first();
        if (layer().bp_next(h(), record) != 1 || layer().bp_last_status() == kBpAtEnd) return false;
        return !range_start || ds_.range_accepts();
    }

    bool prior() override {
        if (memory_) return false;
        const std::uint32_t at = layer().bp_recno(h());
        if (at == 0) return last();
        if (range_start && at == range_first) return false;
        return layer().bp_prev(h(), record) == 1 && layer().bp_last_status() != kBpAtBegin;
    }

    bool go_to(pd::RowId id) override {
        if (memory_) {
            // Only the record posted here is ever shown; it is read again from the caller.
            if (!posted_) return false;
            record.assign(ds_.memory_, ds_.memory_ + record.size());
            return true;
        }
        if (layer().bp_go(h(), static_cast<std::uint32_t>(id)) != 1) return false;
        layer().bp_recno(h(), record);
        return !layer().bp_deleted(h());
    }

    pd::RowId current_id() const override { return memory_ ? 0 : layer().bp_recno(h()); }

    void read(std::vector<pd::FieldValue>& out) override {
        out.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i)
            out[i] = read_value(fields[i], record.data());
    }

    void to_record(const std::vector<pd::FieldValue>& values, std::vector<std::uint8_t>& rec) const {
        for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
            write_value(fields[i], values[i], rec.data());
    }

    void write(const std::vector<pd::FieldValue>& values) override {
        to_record(values, record);
        if (memory_) return to_memory();
        check(layer().bp_write(h(), record), "write the record");
    }

    pd::RowId insert(const std::vector<pd::FieldValue>& values, bool append) override {
        (void)append; // the layer's records have no place but their key's
        std::fill(record.begin(), record.end(), 0);
        to_record(values, record);
        if (memory_) {
            to_memory();
            posted_ = true;
            return 0;
        }
        check(layer().bp_append(h(), record), "add the record");
        return layer().bp_recno(h());
    }

    bool remove() override {
        if (memory_) return false;
        if (layer().bp_delete(h()) != 1)
            throw pd::DataError(ds_.describe() + ": the record could not be deleted");
        return layer().bp_recno(h(), record) != 0;
    }

    void lock_current() override {
        if (memory_) return;
        if (layer().bp_lock_record(h()) != 0)
            throw pd::RecordLockedError(ds_.describe() + ": the record is locked by another user");
    }
    void unlock_current() override {
        if (!memory_) layer().bp_unlock_record(h());
    }

    std::vector<std::uint8_t> record;
    std::vector<FieldMap> fields;
    std::vector<FieldMap> defined;                        // design-time definitions (Field_Add)
    std::optional<std::vector<std::uint8_t>> range_start; // key record of the range start
    std::uint32_t range_first = 0;

private:
    BpLayer& layer() const { return ds_.layer(); }
    int h() const { return ds_.BpHandle; }
    void check(int result, const char* what) const {
        if (result == 1) return;
        if (result == 0)
            throw pd::KeyViolationError(ds_.describe() + ": could not " + what +
                                        ": a unique tag already holds its key (or no record is current)");
        throw pd::DataError(ds_.describe() + ": could not " + what +
                            " (the record may be locked by another user)");
    }

    // The caller's memory record gets the record's bytes.
    void to_memory() { std::memcpy(ds_.memory_, record.data(), record.size()); }

    TBP_DataSet& ds_;
    bool own_ = false;
    bool memory_ = false; // over the caller's memory record
    bool posted_ = false; // a record was posted into it (and is shown)
};

TBP_DataSet::TBP_DataSet(BpLayer& layer) : DataSet(std::make_unique<BpRowSource>(*this)), layer_(layer) {
    rows_ = static_cast<BpRowSource*>(&source());
}

TBP_DataSet::~TBP_DataSet() {
    if (Active()) DataSet::Close();
}

std::string TBP_DataSet::describe() const {
    if (!Name().empty()) return Name();
    return TableName.empty() ? std::string("TBP_DataSet") : TableName;
}

void TBP_DataSet::SetExclusive(bool on) {
    if (Active())
        throw pd::DataError(describe() + ": Exclusive can be changed only while the data set is closed");
    exclusive_ = on;
}

std::vector<std::uint8_t>& TBP_DataSet::BpRecord() {
    return rows_->record;
}

void TBP_DataSet::Field_Add(const std::string& name, pd::FieldType type, int offset, int size) {
    for (FieldMap& m : rows_->defined)
        if (m.def.name == name) {
            m.offset = offset; // the definition stays; its value is now read at `offset`
            return;
        }
    rows_->defined.push_back(defined_field(name, type, offset, size));
}

void TBP_DataSet::ClearFieldDefs() {
    if (Active())
        throw pd::DataError(describe() +
                            ": field definitions can be cleared only while the data set is closed");
    rows_->defined.clear();
}

// The created fields get their display labels before anyone sees the open data set.
void TBP_DataSet::after_source_open() {
    for (const FieldMap& m : rows_->fields)
        if (!m.label.empty())
            if (pd::Field* f = FindField(m.def.name)) f->SetDisplayLabel(m.label);
}

void TBP_DataSet::Open() {
    // Errors of the form's AfterOpen are ignored on this open; a programming error is not.
    Event saved = AfterOpen;
    if (saved)
        AfterOpen = [saved](DataSet& ds) {
            try {
                saved(ds);
            } catch (const platform::Error&) {
                // The data set is open and usable; the form's own set-up step failed.
            }
        };
    try {
        DataSet::Open();
    } catch (...) {
        AfterOpen = saved;
        throw;
    }
    AfterOpen = saved;
}

void TBP_DataSet::Close() {
    DataSet::Close();
}

void TBP_DataSet::SetRangeFiltered(bool on) {
    range_filtered_ = on;
    SetFiltered(on);
    if (!on && rows_->range_start) {
        rows_->range_start.reset();
        if (Active()) reposition_first();
    }
}

bool TBP_DataSet::range_accepts() {
    if (!range_filtered_ || !OnFilterRecord) return true;
    return accept_current();
}

bool TBP_DataSet::apply_filter_accepts() {
    if (!OnApplyFilter) return true;
    bool accept = true;
    try {
        OnApplyFilter(*this, accept);
    } catch (...) {
        // The form's answer is lost; the record is shown.
        accept = true;
    }
    return accept;
}

std::vector<std::uint8_t> TBP_DataSet::key_record() {
    std::vector<std::uint8_t> rec(rows_->record.size(), 0);
    rows_->to_record(key_buffer(0), rec);
    return rec;
}

void TBP_DataSet::SetKey() {
    enter_key_state(0, false);
}

void TBP_DataSet::post_key() {
    set_state(pd::DataSetState::Browse);
}

bool TBP_DataSet::GotoKey() {
    if (State() != pd::DataSetState::SetKey) return false;
    std::vector<std::uint8_t> key = key_record();
    post_key();
    begin_move();
    const pd::Bookmark back = GetBookmark();
    bool found = layer_.bp_seek(BpHandle, key) == 1;
    if (found) {
        rows_->record = key;
        found = apply_filter_accepts();
    }
    end_move(found, back);
    return found;
}

void TBP_DataSet::GotoNearest() {
    if (State() != pd::DataSetState::SetKey) return;
    std::vector<std::uint8_t> key = key_record();
    post_key();
    begin_move();
    const pd::Bookmark back = GetBookmark();
    bool found = layer_.bp_seek_near(BpHandle, key) == 1;
    if (found) {
        rows_->record = key;
        found = apply_filter_accepts();
    }
    end_move(found, back);
}

void TBP_DataSet::ApplyRange() {
    if (!range_filtered_) {
        range_filtered_ = true;
        SetFiltered(true);
    }
    if (!OnApplyRange) return;
    CheckBrowseMode();
    enter_key_state(0, false);
    try {
        OnApplyRange(*this);
    } catch (...) {
        post_key();
        throw;
    }
    rows_->range_start = key_record();
    post_key();
    reposition_first();
}

} // namespace reg
