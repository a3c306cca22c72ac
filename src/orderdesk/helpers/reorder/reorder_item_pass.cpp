// The candidate pass over the whole item table read from its record bytes: the fields the
// stock test reads are taken straight from each record, and a candidate's working row is
// made from the item record's bytes where the two layouts hold a field alike. A record whose
// fields are not in the plain forms this pass reads (see below) goes through the data set
// as every other run does, so each record gives the row the data set would give.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orderdesk/helpers/data/store_fields.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "orderdesk/helpers/reorder/reorder_quantities.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/record_read_ahead.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {

namespace {

namespace xb = platform::xbase;

// A field as it lies in a record.
struct RawField {
    int offset = -1;
    int length = 0;
    int decimals = 0;
    char type = 0;
};

RawField raw_field(const xb::DbfTable& table, std::string_view name) {
    const int index = table.find_field(name);
    if (index < 0) return {};
    const xb::DbfField& f = table.field_layout()[static_cast<std::size_t>(index)];
    return RawField{f.offset, f.info.length, f.info.decimals, f.info.type};
}

bool same_layout(const RawField& a, const RawField& b) {
    return a.offset >= 0 && b.offset >= 0 && a.type == b.type && a.length == b.length &&
           a.decimals == b.decimals;
}

// Text of printable ASCII only: its bytes are the text the data set reads, blanks padded,
// and what writing that text back gives.
// Eight bytes at a time: a byte below 0x20 borrows into its top bit when 0x20 is taken off
// (a byte at or above 0x80 is caught by the second test), and one above 0x7e carries into it
// when 0x01 is added; neither can carry into a neighbour without itself being out of range.
bool plain_text(const char* p, int length) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, sizeof word);
        const std::uint64_t below = (word - 0x20 * kOnes) & ~word & kTops;
        const std::uint64_t above = (((word & ~kTops) + kOnes) | word) & kTops;
        if ((below | above) != 0) return false;
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(p[i]) < 0x20 || static_cast<unsigned char>(p[i]) > 0x7e) return false;
    return true;
}

// A number in the form a write of its value gives back (blanks, an optional minus, the whole
// digits without leading zeros, the point and every decimal), of at most 15 digits; all
// blanks is an empty field. Answers 1 with its value as the data set reads it, 0 for an
// empty field, -1 for any other form.
int plain_number(const char* p, int length, int decimals, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15) return -1;
    int i = 0;
    // The leading blanks eight at a time: the first byte that is not one ends them.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    while (i + 8 <= length) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, sizeof word);
        const std::uint64_t other = word ^ kBlanks;
        if (other != 0) {
            i += std::endian::native == std::endian::little ? std::countr_zero(other) / 8
                                                              : std::countl_zero(other) / 8;
            break;
        }
        i += 8;
    }
    while (i < length && p[i] == ' ')
        ++i;
    if (i == length) return 0;
    const bool negative = p[i] == '-';
    if (negative) ++i;
    const int whole_start = i;
    std::uint64_t units = 0;
    int digits = 0;
    while (i < length && p[i] >= '0' && p[i] <= '9') {
        units = units * 10 + static_cast<unsigned>(p[i++] - '0');
        ++digits;
    }
    const int whole = i - whole_start;
    if (whole == 0 || (whole > 1 && p[whole_start] == '0')) return -1;
    if (decimals > 0) {
        if (i >= length || p[i] != '.') return -1;
        ++i;
        for (int d = 0; d < decimals; ++d, ++i) {
            if (i >= length || p[i] < '0' || p[i] > '9') return -1;
            units = units * 10 + static_cast<unsigned>(p[i] - '0');
            ++digits;
        }
    }
    if (i != length || digits > 15 || (negative && units == 0)) return -1;
    value = static_cast<double>(units) / kPowers[decimals];
    if (negative) value = -value;
    return 1;
}

// A logical field's flag as the data set reads it: 1 set, 0 not set (or empty), -1 any
// other byte.
int plain_flag(char c) {
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return 1;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case ' ':
    case '?':
        return 0;
    default:
        return -1;
    }
}

// The working fields the pass copies from the item record, with the item accessor of each:
// texts, numbers and flags, each in the working table's order of the row.
struct CopiedSlot {
    int slot;
    const char* name;
    char type; // 'C', 'N' or 'L'
};
constexpr CopiedSlot kCopiedSlots[] = {
    {1, "PLU_NUM", 'C'},   {2, "DESC", 'C'},      {3, "PRICE", 'N'},      {5, "AVG_COST", 'N'},
    {8, "TAGALONG", 'C'},  {9, "TAX_CODE", 'C'},  {10, "CATEGORY", 'C'},  {11, "VENDOR", 'C'},
    {14, "FAMILY", 'C'},   {15, "STYLE_", 'C'},   {16, "O_CASES", 'L'},   {17, "CASE_DESC", 'C'},
    {18, "O_COST", 'N'},   {19, "VENDCODE1", 'C'}, {20, "SIZE", 'C'},     {21, "DEPT", 'N'},
    {22, "SUB_DEPT", 'N'}, {23, "COST__TAX", 'L'}, {24, "COST__BTTL", 'L'}, {25, "O_UNITS", 'N'}};
// Working slots the pass computes (code, cost, on-hand, allocated, level, multiple).
constexpr int kCodeSlot = 0, kCostSlot = 4, kOnHandSlot = 6, kAllocatedSlot = 7, kLevelSlot = 12,
              kMultipleSlot = 13;

// The working table's fields by slot, as write_candidate fills them.
constexpr const char* kWorkingSlotNamesOfPass[] = {
    "CODE",      "PLU_NUM",  "DESC",      "PRICE",      "COST",   "AVG_COST",  "OH_QTY",
    "ALLOC_QTY", "TAGALONG", "TAX_CODE",  "CATEGORY",   "VENDOR", "REORD_LVL", "REORD_QTY",
    "FAMILY",    "STYLE_",   "O_CASES",   "CASE_DESC",  "O_COST", "VENDCODE1", "SIZE",
    "DEPT",      "SUB_DEPT", "COST__TAX", "COST__BTTL", "O_UNITS"};

bool item_pass_method_is(const TFormReOrd2& engine, const char* code) {
    return engine.MethodCode() == code;
}

struct CopyRange {
    int from;
    int to;
    int length;
    int decimals;
    char type;
    // A number of another layout: written from its value to working field `field`.
    bool converted;
    int field;
    int source_length = 0; // a text's whole width in the item record
};

} // namespace

// The layouts the pass reads and writes, found once a run; false when the pass cannot read
// this run's tables (every record then goes through the data set).
struct TFormReOrd2::ItemPass {
    xb::DbfTable* items = nullptr;
    xb::DbfTable* working = nullptr;
    RawField code, status, level, multiple, allocated, on_hand;
    RawField in_cases, case_cost, cost, discount;
    std::vector<CopyRange> copies;
    int working_code_offset = 0, working_code_length = 0;
    int cost_field = -1, on_hand_field = -1, allocated_field = -1, level_field = -1, multiple_field = -1;
    std::string blank;
    std::string image;
    bool wrote = false; // a row was appended from the item's bytes
    // The bytes the last number written to each working field gave: a write of the same
    // value gives the same bytes, so they are copied instead of written again.
    struct WrittenNumber {
        bool known = false;
        std::uint64_t value = 0; // the double's bits
        std::string bytes;
    };
    std::vector<WrittenNumber> written_numbers; // by working field
};

bool TFormReOrd2::item_pass_usable(ItemPass& pass) {
    if (!candidate_plain_ || !candidate_table_ || candidate_rows_ != candidate_table_.get() ||
        item_pass_method_is(*this, "2") || item_pass_method_is(*this, "3") || !working_codes_usable_ || !working_indexed_)
        return false;
    pass.items = candidate_table_->engine();
    pass.working = working_table_->engine();
    if (!pass.items || !pass.working) return false;
    if (!candidate_table_->IndexName().empty() || candidate_table_->Filtered()) return false;
    for (int i = 0; i < pass.working->field_count(); ++i)
        if (pass.working->field(i).type == 'M') return false;
    // The accessors must be the fields of those names.
    bo::TPLU_Tablefields& item = *candidate_;
    const auto named = [&](platform::data::Field& field, const char* name) {
        return candidate_table_->FindField(name) == &field;
    };
    if (!named(item.CODE(), "CODE") || !named(item.STATUS(), "STATUS") || !named(item.REORD_LVL(), "REORD_LVL") ||
        !named(item.REORD_QTY(), "REORD_QTY") || !named(item.ALLOC_QTY(), "ALLOC_QTY") ||
        !named(item.OH_QTY(), "OH_QTY"))
        return false;
    if (item_slots_.size() != std::size(kWorkingSlotNamesOfPass) || working_slots_.size() != item_slots_.size())
        return false;
    for (const CopiedSlot& copied : kCopiedSlots)
        if (!item_slots_[copied.slot] || item_slots_[copied.slot] != candidate_table_->FindField(copied.name))
            return false;
    const auto number_field = [](const RawField& f) { return f.type == 'N'; };
    pass.code = raw_field(*pass.items, "CODE");
    pass.status = raw_field(*pass.items, "STATUS");
    pass.level = raw_field(*pass.items, "REORD_LVL");
    pass.multiple = raw_field(*pass.items, "REORD_QTY");
    pass.allocated = raw_field(*pass.items, "ALLOC_QTY");
    pass.on_hand = raw_field(*pass.items, "OH_QTY");
    if (pass.code.type != 'C' || !number_field(pass.status) || !number_field(pass.level) ||
        !number_field(pass.multiple) || !number_field(pass.allocated) || !number_field(pass.on_hand))
        return false;
    // The cost fields, as the run found them.
    if (cost_slots_.size() != 4) return false;
    const char* cost_names[] = {"o_cases", "o_cost", "cost", "disc_perc"};
    RawField* cost_fields[] = {&pass.in_cases, &pass.case_cost, &pass.cost, &pass.discount};
    for (int k = 0; k < 4; ++k) {
        if (!cost_slots_[k]) return false;
        *cost_fields[k] = raw_field(*pass.items, cost_names[k]);
        if (cost_slots_[k] != candidate_table_->FindField(cost_names[k])) return false;
    }
    if ((pass.in_cases.type != 'L' && pass.in_cases.type != 'N') || !number_field(pass.case_cost) ||
        !number_field(pass.cost) || !number_field(pass.discount))
        return false;
    // The working fields: copied ones laid out as the item's, computed ones written as numbers.
    for (std::size_t k = 0; k < working_slots_.size(); ++k)
        if (!working_slots_[k] || working_table_->FindField(kWorkingSlotNamesOfPass[k]) != working_slots_[k])
            return false;
    for (const CopiedSlot& copied : kCopiedSlots) {
        const RawField from = raw_field(*pass.items, copied.name);
        const RawField to = raw_field(*pass.working, kWorkingSlotNamesOfPass[copied.slot]);
        // A flag may be kept as a number (set when not 0).
        if (copied.type == 'L' && from.type == 'N' && to.type == 'L') {
            pass.copies.push_back(CopyRange{from.offset, to.offset, from.length, from.decimals, 'N', true, -1});
            continue;
        }
        if (from.type != copied.type) return false;
        if (same_layout(from, to)) {
            pass.copies.push_back(CopyRange{from.offset, to.offset, from.length, from.decimals, from.type, false, -1});
            continue;
        }
        // A text of printable ASCII into a field of another width: its first bytes, as the
        // working field cuts the text, or all of it padded with blanks.
        if (copied.type == 'C' && to.type == 'C') {
            pass.copies.push_back(CopyRange{from.offset, to.offset, std::min(from.length, to.length), 0, 'C', false, -1,
                                            from.length});
            continue;
        }
        // A number written into a field of another size: from its value, as a float.
        if (copied.type != 'N' || (to.type != 'N' && to.type != 'F') ||
            working_slots_[copied.slot]->DataType() != platform::data::FieldType::Float)
            return false;
        pass.copies.push_back(CopyRange{from.offset, to.offset, from.length, from.decimals, from.type, true,
                                        pass.working->find_field(kWorkingSlotNamesOfPass[copied.slot])});
    }
    const RawField code = raw_field(*pass.working, "CODE");
    if (code.type != 'C') return false;
    pass.working_code_offset = code.offset;
    pass.working_code_length = code.length;
    const auto float_slot = [&](int slot, int& field) {
        field = pass.working->find_field(kWorkingSlotNamesOfPass[slot]);
        return field >= 0 && (pass.working->field(field).type == 'N' || pass.working->field(field).type == 'F') &&
               working_slots_[slot]->DataType() == platform::data::FieldType::Float;
    };
    if (!float_slot(kCostSlot, pass.cost_field) || !float_slot(kOnHandSlot, pass.on_hand_field) ||
        !float_slot(kAllocatedSlot, pass.allocated_field) || !float_slot(kLevelSlot, pass.level_field) ||
        !float_slot(kMultipleSlot, pass.multiple_field))
        return false;
    pass.working->blank_buffer();
    pass.blank = std::string(pass.working->buffer_image());
    pass.written_numbers.assign(static_cast<std::size_t>(pass.working->field_count()), {});
    return true;
}

// The pass's rows join the working table's kept appends among the data set's, so that
// they are written in the batches a run through the data set writes. At the end the
// working table is set on its last row, where the data set's own append leaves it.
void TFormReOrd2::flush_item_pass(ItemPass& pass) {
    if (!pass.wrote) return;
    pass.wrote = false;
    working_table_->FlushAppends();
    pass.working->refresh_record_count();
    working_table_->GotoBookmark(platform::data::Bookmark(pass.working->record_count()));
}

// One record through the data set, as every other run reads it.
void TFormReOrd2::consider_record_of_pass(ItemPass& pass, std::uint32_t recno) {
    try {
        candidate_table_->GotoBookmark(platform::data::Bookmark(recno));
    } catch (const platform::data::DataError&) {
        return; // removed since it was read
    }
    consider_candidate();
}

bool TFormReOrd2::consider_items_directly() {
    ItemPass pass;
    if (!item_pass_usable(pass)) return false;
    struct Flush {
        TFormReOrd2& engine;
        ItemPass& pass;
        ~Flush() {
            try {
                engine.flush_item_pass(pass);
            } catch (...) {
            }
        }
    } flush_at_end{*this, pass};
    bo::TPLUStoreTablefields& store_row = *plu_store_fields_;
    const bool by_item_level = item_pass_method_is(*this, "1");
    const bool store_levels = by_item_level && LoStore >= 0 && store_row.BasefieldIndex("REORD_LVL") >= 0;
    xb::DbfTable& items = *pass.items;
    items.refresh_record_count();
    const std::uint32_t count = items.record_count();
    const std::size_t length = static_cast<std::size_t>(items.record_length());
    // Records read a few at a time stay in the core's cache while their fields are read.
    constexpr std::uint32_t kBatch = 32;
    std::string code;
    std::vector<std::pair<int, double>> converted;
    std::vector<std::pair<int, double>> numbers, new_numbers;
    const auto consider = [&](const char* record, std::uint32_t recno) {
        if (record[0] == '*') return; // deleted: the data set hides it
        const auto at = [record](const RawField& f) { return record + f.offset; };
        if (!plain_text(at(pass.code), pass.code.length)) {
            consider_record_of_pass(pass, recno);
            return;
        }
        {
            const char* text = at(pass.code);
            int begin = 0, end = pass.code.length;
            while (begin < end && text[begin] == ' ')
                ++begin;
            while (end > begin && text[end - 1] == ' ')
                --end;
            code.assign(text + begin, static_cast<std::size_t>(end - begin));
        }
        double status = 0, level = 0, multiple = 0, allocated = 0, on_hand = 0;
        const int status_form = plain_number(at(pass.status), pass.status.length, pass.status.decimals, status);
        const int level_form = plain_number(at(pass.level), pass.level.length, pass.level.decimals, level);
        const int multiple_form =
            plain_number(at(pass.multiple), pass.multiple.length, pass.multiple.decimals, multiple);
        const int allocated_form =
            plain_number(at(pass.allocated), pass.allocated.length, pass.allocated.decimals, allocated);
        const int on_hand_form =
            plain_number(at(pass.on_hand), pass.on_hand.length, pass.on_hand.decimals, on_hand);
        if (status_form < 0 || level_form < 0 || multiple_form < 0 || allocated_form < 0 || on_hand_form < 0 ||
            (store_levels && store_row_exists(code, LoStore))) {
            consider_record_of_pass(pass, recno);
            return;
        }
        const bool active = status_form == 0 || status < 1;
        if (active && HeadOffice && LoStore > 0) { // the store's row decides
            consider_record_of_pass(pass, recno);
            return;
        }
        const double on_order = OnOrderQty(code);
        const double committed = Inputs.CheckBox3b ? -on_order : allocated - on_order;
        StockCheck check;
        check.level = level;
        check.committed = committed;
        check.ignore_on_hand = Inputs.CheckBox3c;
        check.on_hand = on_hand;
        check.on_hand_empty = on_hand_form == 0;
        if (!PassesStockTest(check)) {
            pump_now_and_then();
            return;
        }
        // The row, when every field it copies is in its plain form.
        std::string& image = pass.image;
        image = pass.blank;
        bool plain = true;
        converted.clear();
        for (const CopyRange& copy : pass.copies) {
            const char* from = record + copy.from;
            double ignored = 0;
            if (copy.converted && copy.field < 0) { // a number's flag
                const int form = plain_number(from, copy.length, copy.decimals, ignored);
                plain = form >= 0;
                image[static_cast<std::size_t>(copy.to)] = form > 0 && ignored != 0 ? 'T' : 'F';
            } else if (copy.converted) {
                const int form = plain_number(from, copy.length, copy.decimals, ignored);
                plain = form >= 0;
                if (form > 0) converted.emplace_back(copy.field, ignored);
            } else if (copy.type == 'C') {
                plain = plain_text(from, std::max(copy.length, copy.source_length));
                if (plain) std::memcpy(image.data() + copy.to, from, static_cast<std::size_t>(copy.length));
            } else if (copy.type == 'N') {
                const int form = plain_number(from, copy.length, copy.decimals, ignored);
                plain = form >= 0;
                if (form > 0) std::memcpy(image.data() + copy.to, from, static_cast<std::size_t>(copy.length));
            } else {
                const int flag = plain_flag(*from);
                plain = flag >= 0;
                image[static_cast<std::size_t>(copy.to)] = flag > 0 ? 'T' : 'F';
            }
            if (!plain) break;
        }
        double in_cases = 0, case_cost = 0, cost = 0, discount = 0;
        if (plain) {
            const int cases_form = pass.in_cases.type == 'L'
                                       ? plain_flag(*at(pass.in_cases))
                                       : plain_number(at(pass.in_cases), pass.in_cases.length,
                                                      pass.in_cases.decimals, in_cases);
            if (pass.in_cases.type == 'L') in_cases = cases_form > 0 ? 1 : 0;
            plain = cases_form >= 0 &&
                    plain_number(at(pass.case_cost), pass.case_cost.length, pass.case_cost.decimals,
                                 case_cost) >= 0 &&
                    plain_number(at(pass.cost), pass.cost.length, pass.cost.decimals, cost) >= 0 &&
                    plain_number(at(pass.discount), pass.discount.length, pass.discount.decimals, discount) >= 0;
        }
        // Codes the working table may already hold are found and added to there.
        // The code is printable and fits the key (working_row_written's test), so only the
        // run's own codes are asked, while a code of another form has not turned them off.
        if (!plain || static_cast<int>(code.size()) > pass.working_code_length || !working_codes_usable_ ||
            !working_codes_.number_of(code).second) {
            consider_record_of_pass(pass, recno);
            return;
        }
        std::memcpy(image.data() + pass.working_code_offset, code.data(), code.size());
        const double net_cost = (in_cases != 0 ? case_cost : cost) * (1 - discount / 100);
        const double held = Inputs.CheckBox3c ? 0.0 : 0.0 + (HeadOffice ? store_on_hand(code) : on_hand);
        const double written_allocated = 0.0 + committed;
        const bool level_written = level_form != 0, multiple_written = multiple_form != 0;
        bool written = std::isfinite(net_cost) && std::isfinite(held) && std::isfinite(written_allocated);
        if (written) {
            try {
                xb::DbfTable& working = *pass.working;
                // The numbers in the order they are written; a value the field was last
                // given is copied as it was written then.
                numbers.clear();
                for (const auto& [field, value] : converted)
                    numbers.emplace_back(field, value);
                numbers.emplace_back(pass.cost_field, net_cost);
                numbers.emplace_back(pass.on_hand_field, held);
                numbers.emplace_back(pass.allocated_field, written_allocated);
                if (level_written) numbers.emplace_back(pass.level_field, level);
                if (multiple_written) numbers.emplace_back(pass.multiple_field, multiple);
                const std::vector<xb::DbfField>& layout = working.field_layout();
                new_numbers.clear();
                for (const auto& [field, value] : numbers) {
                    const ItemPass::WrittenNumber& last = pass.written_numbers[static_cast<std::size_t>(field)];
                    if (last.known && last.value == std::bit_cast<std::uint64_t>(value))
                        std::memcpy(image.data() + layout[static_cast<std::size_t>(field)].offset,
                                    last.bytes.data(), last.bytes.size());
                    else
                        new_numbers.emplace_back(field, value);
                }
                working.set_buffer_image(image);
                for (const auto& [field, value] : new_numbers)
                    working.set_double(field, value);
                const std::string_view buffer = working.buffer_image();
                for (const auto& [field, value] : new_numbers) {
                    const xb::DbfField& f = layout[static_cast<std::size_t>(field)];
                    ItemPass::WrittenNumber& last = pass.written_numbers[static_cast<std::size_t>(field)];
                    last.bytes.assign(buffer.substr(static_cast<std::size_t>(f.offset),
                                                    static_cast<std::size_t>(f.info.length)));
                    last.value = std::bit_cast<std::uint64_t>(value);
                    last.known = true;
                }
            } catch (const std::exception&) {
                written = false;
            }
        }
        if (!written) {
            // The data set's write tells what is wrong with the row.
            consider_record_of_pass(pass, recno);
            return;
        }
        // A write of the kept rows that fails is the run's error, as the data set's is.
        working_table_->AppendRecordImage(pass.working->buffer_image());
        pass.wrote = true;
    };
    std::vector<std::uint32_t> recnos;
    std::string records;
    const auto read_and_consider = [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t first = from; first <= to; first += kBatch) {
            const std::uint32_t last = std::min<std::uint32_t>(to, first + kBatch - 1);
            recnos.clear();
            for (std::uint32_t n = first; n <= last; ++n)
                recnos.push_back(n);
            items.read_records(recnos, records);
            for (std::size_t r = 0; r < recnos.size(); ++r)
                consider(records.data() + r * length, recnos[r]);
        }
    };
    // A large table is read ahead by a thread of its own in blocks of half a megabyte (a few
    // of them stay in the shared cache until they are worked on), so the copy out of the
    // file runs beside the work on the records before. The blocks hold
    // whole batches, so a block the thread could not read is read here batch by batch as a
    // smaller table is, and fails as that read fails.
    constexpr std::size_t kAheadBlockBytes = 512u << 10;
    const std::uint32_t block_records =
        std::max<std::uint32_t>(kBatch, static_cast<std::uint32_t>(kAheadBlockBytes / std::max<std::size_t>(1, length)) /
                                            kBatch * kBatch);
    if (count > block_records) {
        xb::RecordReadAhead ahead(items, 1, count, block_records, 4);
        xb::RecordReadAhead::Block block;
        while (ahead.next(block)) {
            if (!block.bytes) {
                read_and_consider(block.first, block.first + block.count - 1);
                continue;
            }
            for (std::uint32_t r = 0; r < block.count; ++r)
                consider(block.bytes + static_cast<std::size_t>(r) * length, block.first + r);
        }
    } else {
        read_and_consider(1, count);
    }
    flush_item_pass(pass);
    return true;
}

} // namespace orderdesk
