// Item field-change codes (see change_codes.h).
#include "shared/tables/change_codes.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "shared/feed/feed_line.h"

namespace bo {

namespace {

struct CodeEntry {
    const char* field;
    const char* code;
};

// Short table: the registers' feed code space. Entry order is the lookup order.
// Full table: the head-office code space. Its codes written as field numbers in the
// head-office design ((85), (86), ...) are the one character of that number ("U", "V", ...);
// two of them coincide with codes of other fields there (LABELTYPE with FREIGHT,
// BANDPRICE with CATEGORY, PRICE_AUOM with NOREMOTE), as in the head-office code space itself.
const CodeEntry kShortCodes[] = {
    {"TYPE", "1"},         {"PLU_NUM", "2"},      {"DESC", "3"},         {"DEPT", "4"},
    {"PRICE", "5"},        {"COST", "6"},         {"TAGALONG", "7"},     {"GROUP", "8"},
    {"BASE_QTY", "9"},     {"BASE_PRICE", "A"},   {"UNIT_PRICE", "B"},   {"STEP_QTY00", "C1"},
    {"STEP_QTY01", "C2"},  {"STEP_QTY02", "C3"},  {"STEP_QTY03", "C4"},  {"STEP_QTY04", "C5"},
    {"STEP_QTY05", "C6"},  {"STEP_QTY06", "C7"},  {"STEP_QTY07", "C8"},  {"STEP_QTY08", "C9"},
    {"STEP_QTY09", "CA"},  {"STEP_PRI00", "D1"},  {"STEP_PRI01", "D2"},  {"STEP_PRI02", "D3"},
    {"STEP_PRI03", "D4"},  {"STEP_PRI04", "D5"},  {"STEP_PRI05", "D6"},  {"STEP_PRI06", "D7"},
    {"STEP_PRI07", "D8"},  {"STEP_PRI08", "D9"},  {"STEP_PRI09", "DA"},  {"DISCABLE", "E"},
    {"A_PRICE", "F"},      {"B_PRICE", "G"},      {"C_PRICE", "H"},      {"ENFORCED", "I"},
    {"TARE_TYPE", "J"},    {"TARE_TABLE", "K"},   {"OH_QTY", "L"},       {"ALLOC_QTY", "M"},
    {"DISCN_SEN", "N"},    {"ORG_TYPE", "O"},     {"COST__BTTL", "Q"},   {"ITEM_PTS", "R"},
    {"BOTDEP_PTS", "S"},   {"PRICE100", "T"},     {"KIT_", "U"},         {"TAX_CODE", "a"},
    {"VD_GROUP", "j0:"},   {"VD_QTY", "j1:"},     {"VD_DISC", "j2:"},    {"VD_DESC", "j3:"},
    {"VD_D_QTY", "j4:"},   {"CATEGORY", "n"},     {"NOREMOTE", "o"},     {"VENDOR", "p"},
    {"REORD_LVL", "q"},    {"REORD_QTY", "r"},    {"FAMILY", "s"},       {"STYLE", "t"},
    {"SUB_DEPT", "u"},     {"BOTTLE_DEP", "v"},   {"SERIAL_", "x"},      {"STATUS", "z"},
    {"NEW_USED", "W1:"},   {"WEBSITE", "W2:"},    {"SEND_OOS", "W3:"},   {"SO_ITEM", "W4:"},
    {"RELATEDPC1", "W5:"}, {"RELATEDPC2", "W6:"}, {"RELATEDPC3", "W7:"}, {"RELATEDPC4", "W8:"},
    {"RELATEDPC5", "W9:"}, {"RELATEDPC6", "Y1:"}, {"WEIGHT", "Y2:"},     {"LENGTH", "Y3:"},
    {"WIDTH", "Y4:"},      {"HEIGHT", "Y5:"},     {"MEMBERSHIP", "X1:"}, {"MEMBERTYPE", "X2:"},
};
const CodeEntry kFullCodes[] = {
    {"TYPE", "1"},
    {"PLU_NUM", "2"},
    {"PLU_NUM2", "2:2"},
    {"PLU_NUM3", "2:3"},
    {"PLU_NUM4", "2:4"},
    {"PLU_NUM5", "2:5"},
    {"DESC", "3"},
    {"DEPT", "4"},
    {"PRICE", "5"},
    {"COST", "6"},
    {"AVG_COST", "6:1"},
    {"LANDEDCOST", "6:2"},
    {"ALT_COST", "6:3"},
    {"ACTUALCOST", "6:4"},
    {"DISC_PERC", "6:5"},
    {"TAGALONG", "7"},
    {"GROUP", "8"},
    {"BASE_QTY", "9"},
    {"BASE_PRICE", "A"},
    {"UNIT_PRICE", "B"},
    {"STEP_QTY00", "C1"},
    {"STEP_QTY01", "C2"},
    {"STEP_QTY02", "C3"},
    {"STEP_QTY03", "C4"},
    {"STEP_QTY04", "C5"},
    {"STEP_QTY05", "C6"},
    {"STEP_QTY06", "C7"},
    {"STEP_QTY07", "C8"},
    {"STEP_QTY08", "C9"},
    {"STEP_QTY09", "CA"},
    {"STEP_PRI00", "D1"},
    {"STEP_PRI01", "D2"},
    {"STEP_PRI02", "D3"},
    {"STEP_PRI03", "D4"},
    {"STEP_PRI04", "D5"},
    {"STEP_PRI05", "D6"},
    {"STEP_PRI06", "D7"},
    {"STEP_PRI07", "D8"},
    {"STEP_PRI08", "D9"},
    {"STEP_PRI09", "DA"},
    {"DISCABLE", "E"},
    {"A_PRICE", "F"},
    {"B_PRICE", "G"},
    {"C_PRICE", "H"},
    {"ENFORCED", "I"},
    {"TARE_TYPE", "J"},
    {"TARE_TABLE", "K"},
    {"OH_QTY", "L"},
    {"ALLOC_QTY", "M"},
    {"DISCN_SEN", "N"},
    {"ORG_TYPE", "O"},
    {"BIN_", "R"},
    {"CASE_DESC", "S"},
    {"VENDCODE1", "T"},
    {"VENDCODE2", "T2:"},
    {"VENDCODE3", "T3:"},
    {"O_CASES", "U0:"},
    {"O_UNITS", "U1:"},
    {"O_COST", "U2:"},
    {"O_FREIGHT", "U3:"},
    {"GMP", "U4:"},
    {"FREIGHT", "V"},
    {"IMAGE", "W"},
    {"TAX_CODE", "a"},
    {"CALC_TYPE", "d0:"},
    {"STEP_RAT00", "d1:"},
    {"STEP_RAT01", "d2:"},
    {"STEP_RAT02", "d3:"},
    {"STEP_RAT03", "d4:"},
    {"STEP_RAT04", "d5:"},
    {"STEP_RAT05", "d6:"},
    {"STEP_RAT06", "d7:"},
    {"STEP_RAT07", "d8:"},
    {"STEP_RAT08", "d9:"},
    {"STEP_RAT09", "dA:"},
    {"BOTDEP_PTS", "e0:"},
    {"ITEM_PTS", "e1:"},
    {"COST__TAX", "e2:"},
    {"COST__BTTL", "e3:"},
    {"PRICE100", "e4:"},
    {"D_PRICE", "f3:"},
    {"E_PRICE", "f4:"},
    {"F_PRICE", "f5:"},
    {"G_PRICE", "f6:"},
    {"H_PRICE", "f7:"},
    {"I_PRICE", "f8:"},
    {"J_PRICE", "f9:"},
    {"VD_GROUP", "j0:"},
    {"VD_QTY", "j1:"},
    {"VD_DISC", "j2:"},
    {"VD_DESC", "j3:"},
    {"VD_D_QTY", "j4:"},
    {"CATEGORY", "n"},
    {"NOREMOTE", "o"},
    {"VENDOR", "p"},
    {"VENDOR_2", "p2:"},
    {"VENDOR_3", "p3:"},
    {"REORD_LVL", "q"},
    {"REORD_QTY", "r"},
    {"FAMILY", "s"},
    {"COMPCODE00", "t0:"},
    {"COMPCODE01", "t1:"},
    {"COMPCODE02", "t2:"},
    {"COMPCODE03", "t3:"},
    {"COMPCODE04", "t4:"},
    {"SIZE", "t5:"},
    {"DESC2", "t6:"},
    {"COMMENTS", "t7:"},
    {"PLU_DESC", "t8:"},
    {"STYLE", "t"},
    {"SUB_DEPT", "u"},
    {"BOTTLE_DEP", "v"},
    {"SERIAL_", "x"},
    {"STATUS", "z"},
    {"KITPRINT", "U" /* (85) */},
    {"LABELTYPE", "V" /* (86) */},
    {"COST1", "T4:"},
    {"COST2", "T5:"},
    {"COST3", "T6:"},
    {"QTY_REQ", "b" /* (98) */},
    {"POINTVAL", "l" /* (108) */},
    {"BANDITEM", "m" /* (109) */},
    {"BANDPRICE", "n" /* (110) */},
    {"PRICE_AUOM", "o" /* (111) */},
    {"TICKET_QTY", "TSQ:"},
    {"TCK_FNAME", "TCKFN:"},
    {"TCK_METHOD", "TCKMT:"},
    {"NEW_USED", "W1:"},
    {"WEBSITE", "W2:"},
    {"SEND_OOS", "W3:"},
    {"SO_ITEM", "W4:"},
    {"RELATEDPC1", "W5:"},
    {"RELATEDPC2", "W6:"},
    {"RELATEDPC3", "W7:"},
    {"RELATEDPC4", "W8:"},
    {"RELATEDPC5", "W9:"},
    {"RELATEDPC6", "Y1:"},
    {"WEIGHT", "Y2:"},
    {"LENGTH", "Y3:"},
    {"WIDTH", "Y4:"},
    {"HEIGHT", "Y5:"},
    {"MEMBERSHIP", "X1:"},
    {"MEMBERTYPE", "X2:"},
};

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A code table by field name in capitals; the first entry of a name is the one found.
using CodeMap = std::unordered_map<std::string, std::string>;
template <std::size_t N> CodeMap code_map(const CodeEntry (&table)[N]) {
    CodeMap map;
    for (const CodeEntry& e : table)
        map.emplace(ascii_upper(e.field), e.code);
    return map;
}

std::string find_code(const CodeMap& map, std::string_view field_name) {
    const auto found = map.find(ascii_upper(field_name));
    return found == map.end() ? std::string() : found->second;
}

} // namespace

std::string ItemChangeCode(std::string_view field_name) {
    static const CodeMap codes = code_map(kShortCodes);
    return find_code(codes, field_name);
}

std::string ItemChangeCodeFull(std::string_view field_name) {
    static const CodeMap codes = code_map(kFullCodes);
    return find_code(codes, field_name);
}

void TItemChangeList::Clear() {
    values.clear();
    keys.clear();
    fields.clear();
}

void AddChangeEntry(std::string_view code, std::string_view value, TItemChangeList& list,
                    std::string_view field_name) {
    if (code.empty()) return;
    const std::string key = std::string(code) + std::to_string(static_cast<unsigned char>(code[0]));
    const std::string entry = std::string(code) + std::string(value);
    for (std::size_t j = 0; j < list.keys.size(); ++j) {
        if (list.keys[j] == key) {
            list.values[j] = entry;
            return;
        }
    }
    list.values.push_back(entry);
    list.keys.push_back(key);
    list.fields.emplace_back(field_name.empty() ? code : field_name);
}

void AddItemChange(std::string_view field_name, std::string_view value, TItemChangeList& list) {
    const std::string code = ItemChangeCode(field_name);
    if (!code.empty()) AddChangeEntry(code, value, list, field_name);
}

void AddItemChangeFull(std::string_view field_name, std::string_view value, TItemChangeList& list) {
    const std::string code = ItemChangeCodeFull(field_name);
    if (!code.empty()) AddChangeEntry(code, value, list, field_name);
}

namespace {
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
} // namespace

TItemChangeList SortedItemChanges(const TItemChangeList& list) {
    std::vector<std::size_t> order(list.values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascii_lower(list.values[a]) < ascii_lower(list.values[b]);
    });
    TItemChangeList sorted;
    for (std::size_t i : order) {
        sorted.values.push_back(list.values[i]);
        sorted.keys.push_back(i < list.keys.size() ? list.keys[i] : std::string());
        sorted.fields.push_back(i < list.fields.size() ? list.fields[i] : std::string());
    }
    return sorted;
}

shared::FeedRecord ItemChangeRecord(int sub_code, std::string_view item_code, const TItemChangeList& list) {
    shared::FeedRecord record(shared::kTaggedRecordCode, sub_code);
    record.add_key("CODE", std::string(item_code));
    for (std::size_t i = 0; i < list.values.size(); ++i)
        if (!list.values[i].empty())
            record.add(i < list.fields.size() ? list.fields[i] : std::string(), list.values[i]);
    return record;
}

} // namespace bo
