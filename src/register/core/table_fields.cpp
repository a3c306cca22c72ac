// Field accessors over the record layer: column-name tests, the base class's open, close and
// field look-up, and the per-table constructors.
#include "register/core/table_fields.h"

#include <cstdio>

#include "platform/core/error.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"

namespace reg {

namespace {

bool ascii_alnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first 10 characters, non-alphanumerics as "_", upper-cased when asked.
std::string column_stem(std::string_view name, bool upper) {
    std::string stem(name.substr(0, 10));
    for (char& c : stem)
        c = ascii_alnum(c) ? (upper ? ascii_upper(c) : c) : '_';
    return stem;
}

bool numbered_column_matches(const std::string& stem, std::size_t stem_length, const char* format, int count,
                             std::string_view column) {
    const std::string head = stem.substr(0, stem_length);
    if (column.substr(0, head.size()) != head) return false;
    char number[16];
    for (int k = 0; k < count; ++k) {
        std::snprintf(number, sizeof number, format, k);
        if (column.substr(head.size()) == number) return true;
    }
    return false;
}

// A four-byte date of one-byte elements is stored as one column.
bool single_date_column(const BP_FIELDtype& field) {
    return field.type == shared::kTypeChar && field.sub_type == shared::kSubDate && field.count == 4;
}

} // namespace

bool RecordFieldExists(const BpLayer& layer, int handle, std::string_view column) {
    if (handle < 0 || column.empty()) return false;
    int count = 0;
    const std::vector<BP_FIELDtype>* fields = nullptr;
    try {
        fields = &layer.bp_field_table(handle, count);
    } catch (const platform::Error&) {
        return false;
    }
    for (const BP_FIELDtype& field : *fields) {
        if (field.name.empty() || field.name[0] != column[0]) continue;
        const std::string stem = column_stem(field.name, true);
        if (field.count >= 100) {
            if (numbered_column_matches(stem, 7, "%03d", field.count, column)) return true;
        } else if (field.count >= 2 && !single_date_column(field)) {
            if (numbered_column_matches(stem, 8, "%02d", field.count, column)) return true;
        } else if (stem == column) {
            return true;
        }
    }
    return false;
}

TBaseTablefields::TBaseTablefields(BpLayer& layer, std::string_view table_name, std::string_view tag_name,
                                   std::span<TableFieldSlot> slots, std::size_t bound_at_open)
    : layer_(layer), tableName_(table_name), tagName_(tag_name), slots_(slots), boundAtOpen_(bound_at_open) {}

TBaseTablefields::~TBaseTablefields() {
    if (handle != -1) TBaseTablefields::Close();
}

int TBaseTablefields::Open() {
    for (TableFieldSlot& slot : slots_)
        slot.ptr = nullptr;
    if (handle < 0 && !tableName_.empty()) {
        handle = layer_.bp_open(tableName_);
        if (handle < 0) {
            handle = -1;
            if (layer_.messages_on())
                integrity_box(layer_.context(), "Couldn't open " + tableName_ + " file.");
            return 0;
        }
        storage_ = layer_.bp_alloc_record(handle);
        buffer = storage_.empty() ? nullptr : storage_.data();
        bufferSize = storage_.size();
        if (!tagName_.empty()) {
            const int position = layer_.bp_tag_index(handle, tagName_);
            if (position >= 0) layer_.bp_select_index(handle, position);
        }
        if (buffer == nullptr) return 0;
    }
    if (handle >= 0 && buffer != nullptr)
        for (std::size_t i = 0; i < boundAtOpen_ && i < slots_.size(); ++i)
            slots_[i].ptr = FieldPtr(slots_[i].name, 0);
    return 1;
}

int TBaseTablefields::Close() {
    if (handle < 0) return 0;
    if (attached_) {
        Detach();
        return 0;
    }
    for (TableFieldSlot& slot : slots_)
        slot.ptr = nullptr;
    storage_ = BpRecord();
    buffer = nullptr;
    bufferSize = 0;
    layer_.bp_close(handle);
    handle = -1;
    return 0;
}

std::uint8_t* TBaseTablefields::FieldPtr(std::string_view name, int index) const {
    if (handle < 0 || buffer == nullptr) return nullptr;
    if (!RecordFieldExists(layer_, handle, column_stem(name, false))) {
        char number[16];
        std::snprintf(number, sizeof number, "%.2d", index);
        if (!RecordFieldExists(layer_, handle, std::string(name.substr(0, 8)) + number)) return nullptr;
    }
    try {
        return layer_.bp_field_ptr_named(handle, record(), name, index);
    } catch (const platform::Error&) {
        return nullptr;
    }
}

void TBaseTablefields::Attach(int file, std::span<std::uint8_t> rec) {
    for (TableFieldSlot& slot : slots_)
        slot.ptr = nullptr;
    storage_ = BpRecord();
    handle = file;
    buffer = rec.empty() ? nullptr : rec.data();
    bufferSize = rec.size();
    attached_ = true;
}

void TBaseTablefields::Detach() {
    for (TableFieldSlot& slot : slots_)
        slot.ptr = nullptr;
    handle = -1;
    buffer = nullptr;
    bufferSize = 0;
    attached_ = false;
}

std::uint8_t* TBaseTablefields::Slot(std::size_t index) {
    TableFieldSlot& slot = slots_[index];
    if (slot.ptr == nullptr) slot.ptr = FieldPtr(slot.name, 0);
    return slot.ptr;
}

// Each class binds the leading fields of its slot list when it opens.
TSTAFF_DBF::TSTAFF_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

TPLU_DBF::TPLU_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

TMIXMATCH_DBF::TMIXMATCH_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

TTARE_DBF::TTARE_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

TVOLDISC_DBF::TVOLDISC_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

TTAXTABLE_DBF::TTAXTABLE_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

TCOUPON_DBF::TCOUPON_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 1) {
    Open();
}

double TCOUPON_DBF::number_at(std::size_t slot) {
    if (Slot(slot) == nullptr) return 0.0;
    return layer().view(handle, record()).number(SlotAt(slot).name);
}

std::string TCOUPON_DBF::Desc() {
    if (Slot(1) == nullptr) return {};
    return layer().view(handle, record()).text(SlotAt(1).name);
}

std::uint16_t TCOUPON_DBF::Expiry() {
    if (Slot(4) == nullptr) return 0;
    return layer().view(handle, record()).date(SlotAt(4).name);
}

double TCOUPON_DBF::SubMin() {
    return number_at(7);
}

int TCOUPON_DBF::Type() {
    return static_cast<int>(number_at(8));
}

double TCOUPON_DBF::Value() {
    return number_at(5);
}

std::int32_t TCOUPON_DBF::TransLimit() {
    return static_cast<std::int32_t>(number_at(6));
}

int TCOUPON_DBF::Linked() {
    return static_cast<int>(number_at(2));
}

std::int32_t TCOUPON_DBF::ItemLimit() {
    return static_cast<std::int32_t>(number_at(3));
}

TCOUPDETS_DBF::TCOUPDETS_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 2) {
    Open();
}

TPOINTS_DBF::TPOINTS_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 2) {
    Open();
}

TPROTEMP_DBF::TPROTEMP_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 7) {
    Open();
}

TRENTALS_DBF::TRENTALS_DBF(BpLayer& layer, std::string_view table_name, std::string_view tag_name)
    : TBaseTablefields(layer, table_name, tag_name, fields_, 3) {
    Open();
}

} // namespace reg
