// The reorder engine's candidate step: the candidate query, the qualifying orders, the target
// level and multiple of each item by the chosen method, the stock test, the rows of the
// working table, the quantities on order and sold, and the computed report columns.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/store_fields.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "orderdesk/helpers/reorder/reorder_quantities.h"
#include "orderdesk/helpers/reorder/text_numbers.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/ui_service.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/tablefields_routines.h"

namespace orderdesk {

namespace {

using platform::data::Field;
using platform::data::FieldType;

// Copies a text, cut to the width of the working field.
void set_text(Field& field, std::string_view text) {
    // A field that reports no size takes the text uncut.
    field.SetAsString(field.Size() > 0 ? platform::utf8_prefix(text, field.Size()) : text);
}

bool method_is(const TFormReOrd2& engine, const char* code) {
    return engine.MethodCode() == code;
}

// How a tag keys the item code: CODE or UPPER(CODE) followed by other terms (`then`, when
// given, PONUM or UPPER(PONUM)); Other for any other key.
enum class CodeKey { Other, AsStored, InCapitals };
// Blanks and letter case of the expression do not matter. For example "Upper(Code) + PoNum"
// becomes "UPPER(CODE)+PONUM"; with `then` given as PONUM the rest matches and the answer is
// InCapitals. A bare "CODE" has no plus sign and gives Other. `then` must be passed in capitals,
// since it is compared with the capitalised expression.
CodeKey code_key_of(std::string expression, std::string_view then = {}) {
    std::erase(expression, ' ');
    expression = platform::upper_text(expression);
    CodeKey key = CodeKey::Other;
    std::string rest;
    if (expression.starts_with("CODE+")) {
        key = CodeKey::AsStored;
        rest = expression.substr(5);
    } else if (expression.starts_with("UPPER(CODE)+")) {
        key = CodeKey::InCapitals;
        rest = expression.substr(12);
    }
    if (key == CodeKey::Other || then.empty()) return key;
    return rest == then || rest == "UPPER(" + std::string(then) + ")" ? key : CodeKey::Other;
}

// The code as such a key holds it, for codes of plain characters.
std::string code_key_text(std::string code, bool capitals) {
    if (capitals)
        for (char& c : code)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

// A code's sum in one-pass sums keyed as such a key holds codes; a code without small
// letters is its own key text.
const double* code_sum(const TextSums& sums, const std::string& code, bool capitals) {
    // A null answer means that no sum was recorded for the code; the callers read it as 0.
    if (sums.empty()) return nullptr;
    if (capitals && std::any_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return sums.find(code_key_text(code, true));
    return sums.find(code);
}

// Whether no record of the table holds a control byte in one of the text fields: then a
// record's key text is its trimmed text padded with blanks, as a look-up pads the code, and
// every order number sorts at or after blanks.
bool fields_free_of_control_bytes(const std::string& path, platform::Clock& clock,
                                  std::initializer_list<const char*> names) {
    namespace xb = platform::xbase;
    // Opens its own read-only handle, so the caller's data set keeps its position. Records are
    // read from 1 to the count, deleted ones included. A missing field, a field that is not of
    // character type or an exception gives false, which sends the callers to their slower
    // look-ups.
    try {
        xb::OpenOptions options;
        options.read_only = true;
        options.clock = &clock;
        std::unique_ptr<xb::DbfTable> table = xb::DbfTable::open(path, options);
        std::vector<int> fields;
        for (const char* name : names) {
            const int field = table->find_field(name);
            if (field < 0 || table->field(field).type != 'C') return false;
            fields.push_back(field);
        }
        table->refresh_record_count();
        const std::uint32_t count = table->record_count();
        for (std::uint32_t n = 1; n <= count; ++n) {
            table->go_to(n);
            // The raw bytes are compared as unsigned: where char is signed, bytes from 0x80 up
            // would be negative and would count as control bytes.
            for (const int field : fields)
                for (const char c : table->get_raw(field))
                    if (static_cast<unsigned char>(c) < 0x20) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The working table's fields write_candidate fills, by slot.
enum WorkingSlot {
    // Each value is an index into kWorkingSlotNames, working_slots_ and item_slots_. A slot that
    // is added or moved here needs the same change in the name list, or values land in the wrong
    // column.
    kCode,
    kPluNum,
    kDesc,
    kPrice,
    kCost,
    kAvgCost,
    kOhQty,
    kAllocQty,
    kTagalong,
    kTaxCode,
    kCategory,
    kVendor,
    kReordLvl,
    kReordQty,
    kFamily,
    kStyle,
    kOCases,
    kCaseDesc,
    kOCost,
    kVendCode1,
    kSize,
    kDept,
    kSubDept,
    kCostTax,
    kCostBttl,
    kOUnits
};
// Must keep the order and the length of WorkingSlot; BuildReorderCandidates looks up one field per
// name, and bind_item_slots takes its size from this list.
constexpr const char* kWorkingSlotNames[] = {
    "CODE",      "PLU_NUM",  "DESC",      "PRICE",      "COST",   "AVG_COST",  "OH_QTY",
    "ALLOC_QTY", "TAGALONG", "TAX_CODE",  "CATEGORY",   "VENDOR", "REORD_LVL", "REORD_QTY",
    "FAMILY",    "STYLE_",   "O_CASES",   "CASE_DESC",  "O_COST", "VENDCODE1", "SIZE",
    "DEPT",      "SUB_DEPT", "COST__TAX", "COST__BTTL", "O_UNITS"};
// The fields NetCaseCost reads, in the order of its arguments.
constexpr const char* kCostSlotNames[] = {"o_cases", "o_cost", "cost", "disc_perc"};

// The row's case cost when ordered in cases, else its cost, less disc_perc percent.
double net_case_cost(Field* in_cases, Field* case_cost, Field* cost, Field* discount) {
    // If one of the four fields is missing, neither the case cost nor the discount is used: the
    // answer is the plain cost, or 0 without a cost field.
    if (!in_cases || !case_cost || !cost || !discount) return cost ? FieldNumber(*cost) : 0;
    // For example, a row ordered in cases with a case cost of 120 and a disc_perc of 10 gives 120
    // * (1 - 0.10) = 108.
    const double base = FieldFlag(*in_cases) ? FieldNumber(*case_cost) : FieldNumber(*cost);
    return base * (1 - FieldNumber(*discount) / 100);
}

} // namespace

// --- candidate query ---

void TFormReOrd2::BuildCandidateQuery() {
    // Prepares the query without opening it and also sets LoStore, HiStore, DeliveryBefore and
    // candidate_plain_. The order collection and the choice of row source read these, so this has
    // to run first.
    bo::TOrvantaQuery& query = *candidate_query_;
    if (query.Active()) query.Close();
    query.SetDatabaseName(DataDir);
    const std::string data = shared::SysAddBackSlash(DataDir);
    const std::string items = "\"" + data + "PLU.DBF\" P";
    platform::data::SqlLines& sql = query.SQL();
    sql.Clear();
    // The left join keeps an import row that has no matching item, and gives an item once per
    // import row. consider_candidate therefore takes the first row of a code and passes over the
    // rest.
    if (method_is(*this, "3"))
        sql.Add("SELECT * FROM \"" + data + "IMPORTPO.DBF\" O Left Join " + items + " ON O.CODE = P.CODE");
    else
        sql.Add("SELECT * FROM " + items);

    // Only checked names reach the text.
    std::vector<bo::TFilterGroupInfo*> groups =
        ConditionGroups(Inputs.FilterGroups, Inputs.AnyIncluded, {"COMPCODE"});
    // Field names and table tags become part of the SQL text and cannot be bound as parameters.
    // The groups are dropped before both ConditionText and BindFilterParameters see the list, so
    // both work from the same groups.
    std::erase_if(groups, [](const bo::TFilterGroupInfo* group) {
        return !IsTableTag(group->myAlias) || !IsPlainFieldName(group->myFieldName);
    });
    const std::string conditions = ConditionText(groups);
    // WHERE takes the place of the first four characters, so the condition text has to begin with
    // a joining word of that length: " AND X" becomes "WHERE X".
    if (!conditions.empty()) sql.Add("WHERE" + conditions.substr(4));
    // True when the run covers the whole item table without conditions. open_candidate_rows may
    // then read the table directly, and BuildReorderCandidates prepares its one-pass sums.
    candidate_plain_ = !method_is(*this, "3") && conditions.empty();

    // Both ends start at the chosen store. A filter on STORE_ can replace either end while the
    // parameters are bound below, so the range is final only after BindFilterParameters.
    LoStore = Inputs.Store;
    HiStore = Inputs.Store;
    // 0 stands for no delivery limit. It stays 0 when the box is off, the text is blank or the
    // date cannot be read.
    DeliveryBefore = 0;
    if (Inputs.CheckBox9 && !IsBlankDateText(Inputs.MaskEdit1)) {
        platform::TDateTime date = 0;
        if (platform::read_short_date(platform::trim(Inputs.MaskEdit1), setup_.ShortDateFormat, clock_, date))
            DeliveryBefore = std::floor(date);
    }

    FilterBindOptions options;
    options.candidate_texts = true;
    options.on_integer = [this](const bo::TFilterGroupInfo& group, bool low, long value) {
        if (!platform::same_text(group.myFieldName, "STORE_")) return;
        (low ? LoStore : HiStore) = static_cast<int>(value);
    };
    BindFilterParameters(query, groups, FilterDateRules{setup_.ShortDateFormat, clock_, ui_}, options);
}

// --- the run's tables ---

void TFormReOrd2::create_working_table_file(bool index_failure_ignored) {
    CreateWorkingTableFile(clock_, WorkingDir, working_table_->FullPathToTable(), index_failure_ignored);
}

// The table is closed before its file is made anew. A failure to open with the CODE index is
// survived by opening without one, and working_indexed_ is later taken from the index name left
// here. If the second opening fails too, the exception goes to BuildReorderCandidates, which
// reports it and ends the run.
void TFormReOrd2::rebuild_working_table() {
    bo::TOrvantaTable& working = *working_table_;
    if (working.Active()) working.Close();
    working.SetDatabaseName(WorkingDir);
    working.SetTableName(std::string(kWorkingTableName));
    create_working_table_file(true);
    try {
        working.SetIndexName("CODE");
        working.Open();
    } catch (const std::exception&) {
        // Without its index the table is searched row by row.
        if (working.Active()) working.Close();
        working.SetIndexName("");
        working.Open();
    }
}

// Fills two views of the same orders: QualifyingOrders lists the numbers in the order they are
// met, and qualifying_ answers the membership test in open_on_line. Both are emptied first, so a
// failed opening leaves no orders from an earlier run.
void TFormReOrd2::collect_qualifying_orders() {
    QualifyingOrders.clear();
    qualifying_.clear();
    bo::TOrvantaTable orders(setup_, clock_);
    orders.SetDatabaseName(DataDir);
    orders.SetTableName("PORDERS.DBF");
    TPOrdersTablefields header(&orders, &orders);
    try {
        orders.Open();
        for (orders.First(); !orders.Eof(); orders.Next()) {
            if (FieldNumber(header.STATUS()) != 1) continue;
            // A LoStore below 0 accepts orders of any store; a HiStore below 0 leaves the range
            // open at the top. With both at 3, only orders of store 3 pass.
            if (LoStore >= 0) {
                const double store = FieldNumber(header.STORE_());
                if (store < LoStore || (HiStore >= 0 && store > HiStore)) continue;
            }
            // Whole days are compared, so an order due on the limit day itself still counts.
            if (DeliveryBefore != 0 && std::floor(header.DDATE().AsDateTime()) > DeliveryBefore) continue;
            const std::string ponum = platform::trim(header.PONUM().AsString());
            // The number is trimmed as open_on_line trims it, and insert reports whether it is
            // new, so a repeated number is listed once.
            if (qualifying_.insert(ponum).second) QualifyingOrders.push_back(ponum);
        }
    } catch (const std::exception&) {
        // What was collected counts.
    }
    if (orders.Active()) orders.Close();
}

// A table that fails to open stays closed, and its users test Active(): store_row_exists then
// answers false, while store_on_hand and OnOrderQty answer 0.
void TFormReOrd2::open_candidate_tables() {
    const auto open_on = [this](std::unique_ptr<bo::TOrvantaTable>& table, const char* name) {
        if (!table) {
            table = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
            table->SetDatabaseName(DataDir);
            table->SetTableName(name);
        }
        if (table->Active()) table->Close();
        try {
            table->SetIndexName("CODE");
            table->Open();
        } catch (const std::exception&) {
            if (table->Active()) table->Close(); // read as holding no rows
        }
    };
    open_on(plu_store_table_, "PLUSTORE.DBF");
    open_on(details_table_, "PDetails.dbf");
    // The field objects are built once, on raw pointers to the tables. The table objects are
    // therefore kept and reopened from run to run, and must not be replaced while these field
    // objects live.
    if (!plu_store_fields_)
        plu_store_fields_ =
            std::make_unique<bo::TPLUStoreTablefields>(plu_store_table_.get(), plu_store_table_.get());
    if (!detail_fields_)
        detail_fields_ = std::make_unique<TPDetailsTablefields>(details_table_.get(), details_table_.get());
    plu_store_fields_->IndexChange();
    detail_fields_->IndexChange();
}

// Chooses where the candidates come from. candidate_rows_ and candidate_ have to point at the same
// source; they start at the query and move to the table only after it has opened, so a failed
// direct opening falls back to the query with both still matching. False means that neither source
// opened.
bool TFormReOrd2::open_candidate_rows() {
    candidate_rows_ = candidate_query_.get();
    candidate_ = candidate_fields_.get();
    if (candidate_plain_) {
        if (!candidate_table_) {
            candidate_table_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
            table_candidate_fields_ =
                std::make_unique<bo::TPLU_Tablefields>(candidate_table_.get(), item_table_.get());
        }
        try {
            if (candidate_table_->Active()) candidate_table_->Close();
            candidate_table_->SetDatabaseName(DataDir);
            candidate_table_->SetTableName("PLU.DBF");
            candidate_table_->SetIndexName("");
            // The run reads it once from first to last.
            candidate_table_->SetReadAhead(true);
            candidate_table_->Open();
            candidate_rows_ = candidate_table_.get();
            candidate_ = table_candidate_fields_.get();
            candidate_->IndexChange();
            return true;
        } catch (const std::exception&) {
            // The query reads it, or tells why it cannot.
            if (candidate_table_->Active()) candidate_table_->Close();
        }
    }
    try {
        candidate_query_->Open();
    } catch (const std::exception&) {
        return false;
    }
    candidate_fields_->IndexChange();
    import_fields_->IndexChange();
    return true;
}

void TFormReOrd2::close_candidate_tables() {
    if (candidate_query_->Active()) candidate_query_->Close();
    if (candidate_table_ && candidate_table_->Active()) candidate_table_->Close();
    for (bo::TOrvantaTable* table : {plu_store_table_.get(), details_table_.get(), sales_table_.get()})
        if (table && table->Active()) table->Close();
}

// --- candidates ---

void TFormReOrd2::BuildReorderCandidates() {
    // Runs the whole candidate step, and the order matters. The query sets the store range and
    // delivery limit that the order collection uses; the orders must be known before quantities on
    // order are summed; and the working table must be open before its fields are looked up and
    // rows are written.
    BuildCandidateQuery();
    try {
        rebuild_working_table();
    } catch (const std::exception& e) {
        if (working_table_->Active()) working_table_->Close();
        ui_.error("Error", "The working table " + working_table_->FullPathToTable() +
                               " cannot be made; no candidates are listed.\r" + e.what());
        return;
    }
    collect_qualifying_orders();
    if (!open_candidate_rows()) {
        working_table_->Close(); // the report reads an empty table
        return;
    }
    open_candidate_tables();
    // Sums of an earlier run are dropped here, because the store range, the sales period or the
    // imported rows may differ this time.
    hand_held_sums_.clear();
    hand_held_done_.clear();
    period_state_ = PeriodSums::NotMade;
    period_sums_.clear();
    period_mixed_.clear();
    // The sums have to be complete before the main walk starts, since consider_candidate uses the
    // total of a code already at its first row.
    if (method_is(*this, "3")) sum_hand_held_rows();
    // A run over every item looks each one up: the on-order and on-hand figures are summed in
    // one pass each instead.
    on_order_made_ = on_hand_made_ = false;
    // On-hand sums are made only when write_candidate will ask for them, that is for a head office
    // run that does not ignore the stock on hand.
    if (candidate_plain_) {
        sum_on_order();
        if (HeadOffice && !Inputs.CheckBox3c) sum_store_on_hand();
    }
    // The working table is this run's own: its rows are written a few thousand at a time.
    working_codes_.clear();
    working_codes_usable_ = true;
    rows_passed_ = 0;
    // False when rebuild_working_table had to open the table without its index; rows are then
    // found with Locate instead of FindKey.
    working_indexed_ = !working_table_->IndexName().empty();
    // Turns the held-back writing off if the walk throws. The destructor swallows exceptions
    // because one that left it during unwinding would end the program. On the normal path the
    // explicit SetKeepAppends(false) after the walk comes first, so a failure there still reaches
    // the caller.
    struct KeepOff {
        bo::TOrvantaTable& table;
        ~KeepOff() {
            try {
                table.SetKeepAppends(false);
            } catch (...) {
            }
        }
    } keep_off{*working_table_};
    working_table_->SetKeepAppends(true);
    // Fields are looked up by name once per run instead of once per item. The order of the pushes
    // gives each WorkingSlot its index, and a field that is not found is held as null, for which
    // working_field asks by name.
    working_slots_.clear();
    for (const char* name : kWorkingSlotNames)
        working_slots_.push_back(working_table_->FindField(name));
    cost_slots_.clear();
    for (const char* name : kCostSlotNames)
        cost_slots_.push_back(candidate_rows_->FindField(name));
    bind_item_slots();
    platform::data::DataSet& rows = *candidate_rows_;
    // When consider_items_directly answers true the row walk is skipped, so by then it must have
    // dealt with the candidates itself.
    if (!consider_items_directly())
        for (rows.First(); !rows.Eof(); rows.Next())
            consider_candidate();
    working_table_->SetKeepAppends(false);
    working_codes_.clear();
    working_slots_.clear();
    cost_slots_.clear();
    item_slots_.clear();
    // With the flags off and the sums emptied, a later call of OnOrderQty or store_on_hand reads
    // the tables instead of this run's figures.
    on_order_made_ = on_hand_made_ = false;
    on_order_sums_.clear();
    on_hand_sums_.clear();
    close_candidate_tables();
    period_state_ = PeriodSums::NotMade;
    period_sums_.clear();
    period_mixed_.clear();
}

void TFormReOrd2::pump_now_and_then() {
    // The counter is tested before it is raised, so events are handled at calls 1, 65, 129 and so
    // on.
    if (rows_passed_++ % 64 == 0) ui_.pump_events(0);
}

void TFormReOrd2::sum_hand_held_rows() {
    // Codes are trimmed as consider_candidate trims them, so the sums are found again. Several
    // rows of one code add up: 3 and 5 give 8.
    for (candidate_query_->First(); !candidate_query_->Eof(); candidate_query_->Next())
        hand_held_sums_[platform::trim(import_fields_->CODE().AsString())] += HandHeldQty();
    // Rounding again removes what adding binary fractions leaves behind: 0.1 + 0.2 is
    // 0.30000000000000004 before it and 0.3 after.
    for (auto& [code, sum] : hand_held_sums_)
        sum = bo::RoundToCents(sum);
}

// After a true answer the callers read plu_store_fields_ at once, so they count on CODE_Exists
// leaving the table on the row it found. A closed table counts as having no store rows.
bool TFormReOrd2::store_row_exists(const std::string& code, int store) {
    if (!plu_store_table_->Active()) return false;
    return plu_store_fields_->CODE_Exists(code, store);
}

// Takes the current candidate row through three steps: its target level and order multiple by the
// chosen method, the test whether it needs ordering, and the writing of its working row. Rows that
// drop out still pass through pump_now_and_then, so a long run without hits keeps the window
// responsive.
void TFormReOrd2::consider_candidate() {
    bo::TPLU_Tablefields& item = *candidate_;
    bo::TPLUStoreTablefields& store_row = *plu_store_fields_;
    const bool hand_held = method_is(*this, "3");
    const std::string code = platform::trim(item.CODE().AsString());
    if (hand_held && !hand_held_done_.insert(code).second) {
        pump_now_and_then(); // a further row of a code already taken
        return;
    }

    // Target level and order multiple.
    double level = 0;
    double multiple = 0;
    bool multiple_empty = false;
    bool level_empty = false;
    // With method "1" and a chosen store, level and multiple both come from the store's row, even
    // when they are empty there. The item's own figures are used if the store has no row for the
    // code or the table has no REORD_LVL field.
    if (method_is(*this, "1") && LoStore >= 0 && store_row.BasefieldIndex("REORD_LVL") >= 0 &&
        store_row_exists(code, LoStore)) {
        level = FieldNumber(store_row.REORD_LVL());
        level_empty = store_row.REORD_LVL().IsNull();
        multiple = FieldNumber(store_row.REORD_QTY());
        multiple_empty = store_row.REORD_QTY().IsNull();
    } else {
        // Emptiness is kept apart from the value, because the working row has to tell an empty
        // multiple from a multiple of 0.
        multiple = FieldNumber(item.REORD_QTY());
        multiple_empty = item.REORD_QTY().IsNull();
        // Sales in the period become the level unless the item carries a level that rounds to
        // zero. An empty level or one of 5 takes the sales figure; a stored 0, or 0.004, leaves
        // the level at 0.
        if (method_is(*this, "2") && Inputs.SalesPeriod) {
            const Field& item_level = item.REORD_LVL();
            if (item_level.IsNull() || bo::RoundToCents(FieldNumber(item_level)) != 0)
                level = PeriodSales(LoStore, code);
        } else if (hand_held) {
            // The imported total serves as both level and multiple, and the multiple counts as
            // given even when the item's own field is empty.
            level = multiple = hand_held_sums_[code];
            multiple_empty = false;
        } else {
            level = FieldNumber(item.REORD_LVL());
            level_empty = item.REORD_LVL().IsNull();
        }
    }

    // The candidate test.
    double committed = 0;
    bool candidate = false;
    if (hand_held) {
        candidate = PassesHandHeldTest(level);
    } else {
        const bool active = item.STATUS().IsNull() || FieldNumber(item.STATUS()) < 1;
        const bool store_test = active && HeadOffice && LoStore > 0;
        if (!store_test || store_row_exists(code, LoStore)) {
            const double on_order = OnOrderQty(code);
            // Quantity on order counts against what is allocated: 5 allocated and 12 on order give
            // -7. With CheckBox3b the allocation is left out and the figure is -12. OnOrderQty
            // answers 0 unless CheckBox9 is set.
            committed = Inputs.CheckBox3b ? -on_order : FieldNumber(item.ALLOC_QTY()) - on_order;
            StockCheck check;
            check.level = level;
            check.committed = committed;
            check.ignore_on_hand = Inputs.CheckBox3c;
            if (store_test && store_row_exists(code, LoStore)) {
                check.on_hand = FieldNumber(store_row.OH_QTY());
                check.on_hand_empty = store_row.OH_QTY().IsNull();
            } else {
                check.on_hand = FieldNumber(item.OH_QTY());
                check.on_hand_empty = item.OH_QTY().IsNull();
            }
            candidate = PassesStockTest(check);
        }
    }
    if (!candidate) {
        pump_now_and_then();
        return;
    }
    // NaN carries "empty" through the plain double arguments; write_candidate tests for it and
    // leaves the field unset.
    write_candidate(code, level_empty ? std::nan("") : level, multiple_empty ? std::nan("") : multiple,
                    committed);
}

// The run's on-hand sums by code over the stores of the run, in one walk along the CODE tag
// of the store rows, in the order store_on_hand's range gives them.
void TFormReOrd2::sum_store_on_hand() {
    on_hand_made_ = false;
    on_hand_sums_.clear();
    bo::TOrvantaTable& table = *plu_store_table_;
    if (!table.Active()) return;
    // No second key term is asked for, so a tag that continues the code with anything after a plus
    // sign will do. If the table is open on another index the key is Other and no sums are made.
    const CodeKey key =
        platform::same_text(table.IndexName(), "CODE") ? code_key_of(table.IndexExpression("CODE")) : CodeKey::Other;
    // The width of 16 matches the limit in plain_key_text, so a code that passes there also fits
    // the field here. Returning early leaves on_hand_made_ false, and store_on_hand then reads the
    // range of each code.
    if (key == CodeKey::Other || !table.FindField("CODE") ||
        table.FindField("CODE")->Size() != 16 ||
        !fields_free_of_control_bytes(table.FullPath(), clock_, {"CODE"}))
        return;
    // A LoStore of 0 or less sets no lower limit, and a HiStore of 0 or less sets the upper limit
    // to 999. store_on_hand has the same two lines; they must change together, or the figures
    // would depend on which path answers.
    const int low = LoStore > 0 ? LoStore : INT_MIN;
    const int high = HiStore > 0 ? HiStore : 999;
    table.CancelRange();
    table.SetReadAhead(true);
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            // The entry is made even if the row's store lies outside the range. Such a code then
            // has a sum of 0, the same answer as for a code without rows.
            double& sum = on_hand_sums_[code_key_text(plu_store_fields_->CODE().AsString(), key == CodeKey::InCapitals)];
            const double store = FieldNumber(plu_store_fields_->STORE_());
            if (store >= low && store <= high) sum += FieldNumber(plu_store_fields_->OH_QTY());
        }
    } catch (const std::exception&) {
        // A walk that broke off leaves partial sums, so they are thrown away and the look-ups take
        // over.
        table.SetReadAhead(false);
        on_hand_sums_.clear();
        return;
    }
    table.SetReadAhead(false);
    on_hand_capitals_ = key == CodeKey::InCapitals;
    // Set last, when the sums and their key form are both complete.
    on_hand_made_ = true;
}

// Answers from the one-pass sums when they were made and the code is plain; otherwise it walks the
// code's rows. Both ways use the same store limits, and a closed table gives 0.
double TFormReOrd2::store_on_hand(const std::string& code) {
    bo::TOrvantaTable& table = *plu_store_table_;
    if (!table.Active()) return 0;
    if (on_hand_made_ && plain_key_text(code)) {
        const double* sum = code_sum(on_hand_sums_, code, on_hand_capitals_);
        return sum ? *sum : 0.0;
    }
    const int low = LoStore > 0 ? LoStore : INT_MIN;
    const int high = HiStore > 0 ? HiStore : 999;
    double sum = 0;
    // The same code at both ends limits the walk to that code's rows over all stores; the store
    // test is made row by row. The range has to be cancelled afterwards, or later look-ups would
    // see only these rows.
    table.SetRange({code}, {code});
    for (table.First(); !table.Eof(); table.Next()) {
        const double store = FieldNumber(plu_store_fields_->STORE_());
        if (store >= low && store <= high) sum += FieldNumber(plu_store_fields_->OH_QTY());
    }
    table.CancelRange();
    return sum;
}

// Whether a row of the code may be in the working table. The table is this run's own and
// starts empty, so a code of plain characters that fits the CODE key is there only when the
// run wrote it; any other code turns that off for the rest of the run (its key could match
// another's), and every code is looked up again.
bool TFormReOrd2::working_row_written(const std::string& code) {
    if (!working_codes_usable_) return true;
    const Field* key = working_table_->FindField("CODE");
    const bool plain = key && working_indexed_ && static_cast<int>(code.size()) <= key->Size() &&
                       std::all_of(code.begin(), code.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (!plain) {
        working_codes_usable_ = false;
        return true;
    }
    // Asking also records the code: the first call for a code answers false and the second true.
    // Call it only when the row is about to be written, as write_candidate does.
    return !working_codes_.number_of(code).second;
}

// Uses the field remembered for the run; without one it looks the name up.
platform::data::Field& TFormReOrd2::working_field(int slot, const char* name) {
    Field* field = slot < static_cast<int>(working_slots_.size()) ? working_slots_[slot] : nullptr;
    return field ? *field : working_table_->FieldByName(name);
}

// The candidate rows' fields that write_candidate copies, by working slot, as the accessors
// give them for the run's rows.
void TFormReOrd2::bind_item_slots() {
    bo::TPLU_Tablefields& item = *candidate_;
    // Five slots stay null because write_candidate does not copy them from the item through
    // item_slots_: the code, cost, allocated quantity, level and multiple.
    item_slots_.assign(std::size(kWorkingSlotNames), nullptr);
    const auto bind = [&](WorkingSlot k, Field& field) { item_slots_[k] = &field; };
    bind(kPluNum, item.PLU_NUM());
    bind(kDesc, item.DESC());
    bind(kPrice, item.PRICE());
    bind(kAvgCost, item.AVG_COST());
    bind(kOhQty, item.OH_QTY());
    bind(kTagalong, item.TAGALONG());
    bind(kTaxCode, item.TAX_CODE());
    bind(kCategory, item.CATEGORY());
    bind(kVendor, item.VENDOR());
    bind(kFamily, item.FAMILY());
    bind(kStyle, item.STYLE_());
    bind(kOCases, item.O_CASES());
    bind(kCaseDesc, item.CASE_DESC());
    bind(kOCost, item.O_COST());
    bind(kVendCode1, item.VENDCODE1());
    bind(kSize, item.SIZE());
    bind(kDept, item.DEPT());
    bind(kSubDept, item.SUB_DEPT());
    bind(kCostTax, item.COST__TAX());
    bind(kCostBttl, item.COST__BTTL());
    bind(kOUnits, item.O_UNITS());
}

// Writes or extends the working row of a code. A new row gets the item's descriptive fields, cost,
// level and multiple; an existing row keeps those. On hand and allocated quantities are added in
// both cases, while O_UNITS is overwritten.
void TFormReOrd2::write_candidate(const std::string& code, double level, double multiple, double committed) {
    bo::TPLU_Tablefields& item = *candidate_;
    bo::TOrvantaTable& working = *working_table_;
    const auto slot = [&](WorkingSlot k) -> Field& { return working_field(k, kWorkingSlotNames[k]); };
    // Outside a run the accessors are asked each time.
    const auto from = [&](WorkingSlot k, Field& (bo::TPLU_Tablefields::*accessor)()) -> Field& {
        Field* field = k < static_cast<int>(item_slots_.size()) ? item_slots_[k] : nullptr;
        return field ? *field : (item.*accessor)();
    };
    // The search is skipped when working_row_written can tell that the code is new. In a run over
    // many items this saves one index search per new row.
    const bool found = working_row_written(code) &&
                       (working_indexed_ ? working.FindKey({code}) : working.Locate("CODE", {code}));
    if (found) {
        working.Edit();
    } else {
        working.Append();
        const auto text = [&](WorkingSlot k, Field& from) { set_text(slot(k), from.AsString()); };
        // An empty number is not written, so it stays distinct from a stored 0.
        const auto number = [&](WorkingSlot k, Field& from) {
            if (!from.IsNull()) slot(k).SetAsFloat(FieldNumber(from));
        };
        const auto flag = [&](WorkingSlot k, Field& from) { slot(k).SetAsBoolean(FieldFlag(from)); };
        set_text(slot(kCode), code);
        text(kPluNum, from(kPluNum, &bo::TPLU_Tablefields::PLU_NUM));
        text(kDesc, from(kDesc, &bo::TPLU_Tablefields::DESC));
        number(kPrice, from(kPrice, &bo::TPLU_Tablefields::PRICE));
        double cost = 0;
        try {
            // During a run the four cost fields are already looked up. Outside one cost_slots_ is
            // empty and NetCaseCost finds them by name. If reading them throws, the item's plain
            // cost is taken.
            cost = cost_slots_.size() == 4
                       ? net_case_cost(cost_slots_[0], cost_slots_[1], cost_slots_[2], cost_slots_[3])
                       : NetCaseCost(*candidate_rows_);
        } catch (const std::exception&) {
            cost = FieldNumber(item.COST());
        }
        slot(kCost).SetAsFloat(cost);
        number(kAvgCost, from(kAvgCost, &bo::TPLU_Tablefields::AVG_COST));
        // Both start at 0 because the additions further down read the field first, for new and
        // existing rows alike.
        slot(kOhQty).SetAsFloat(0);
        slot(kAllocQty).SetAsFloat(0);
        text(kTagalong, from(kTagalong, &bo::TPLU_Tablefields::TAGALONG));
        text(kTaxCode, from(kTaxCode, &bo::TPLU_Tablefields::TAX_CODE));
        text(kCategory, from(kCategory, &bo::TPLU_Tablefields::CATEGORY));
        text(kVendor, from(kVendor, &bo::TPLU_Tablefields::VENDOR));
        // A skipped field stays empty, and row_quantity later passes an empty multiple on as
        // multiple_empty.
        if (!std::isnan(level)) slot(kReordLvl).SetAsFloat(level);
        if (!std::isnan(multiple)) slot(kReordQty).SetAsFloat(multiple);
        text(kFamily, from(kFamily, &bo::TPLU_Tablefields::FAMILY));
        text(kStyle, from(kStyle, &bo::TPLU_Tablefields::STYLE_));
        flag(kOCases, from(kOCases, &bo::TPLU_Tablefields::O_CASES));
        text(kCaseDesc, from(kCaseDesc, &bo::TPLU_Tablefields::CASE_DESC));
        number(kOCost, from(kOCost, &bo::TPLU_Tablefields::O_COST));
        text(kVendCode1, from(kVendCode1, &bo::TPLU_Tablefields::VENDCODE1));
        text(kSize, from(kSize, &bo::TPLU_Tablefields::SIZE));
        number(kDept, from(kDept, &bo::TPLU_Tablefields::DEPT));
        number(kSubDept, from(kSubDept, &bo::TPLU_Tablefields::SUB_DEPT));
        flag(kCostTax, from(kCostTax, &bo::TPLU_Tablefields::COST__TAX));
        flag(kCostBttl, from(kCostBttl, &bo::TPLU_Tablefields::COST__BTTL));
    }
    if (!Inputs.CheckBox3c) {
        // Head office takes the sum over the stores in range, any other set-up the item's own
        // figure. The amount is added to what the row holds: 4 already there and 6 found give 10.
        // With CheckBox3c the step is skipped and a new row keeps 0.
        const double on_hand =
            HeadOffice ? store_on_hand(code) : FieldNumber(from(kOhQty, &bo::TPLU_Tablefields::OH_QTY));
        Field& field = slot(kOhQty);
        field.SetAsFloat(FieldNumber(field) + on_hand);
    }
    Field& allocated = slot(kAllocQty);
    allocated.SetAsFloat(FieldNumber(allocated) + committed);
    // Copied and not added; an empty value clears the field, so that the cases column can tell "no
    // units" from 0.
    const Field& units = from(kOUnits, &bo::TPLU_Tablefields::O_UNITS);
    if (units.IsNull())
        slot(kOUnits).Clear();
    else
        slot(kOUnits).SetAsFloat(FieldNumber(units));
    working.Post();
}

// --- quantities on order and sold ---

bool TFormReOrd2::open_on_line(bool has_cases, double& open) {
    // Answers for the details row the table now stands on: true, with `open` set, when its order
    // qualifies and something is still to come. Lines received in full or beyond the ordered
    // quantity are left out and cannot lower the sum.
    TPDetailsTablefields& line = *detail_fields_;
    if (!qualifying_.count(platform::trim(line.PONUM().AsString()))) return false;
    const double ordered = FieldNumber(line.ORDERED());
    const double received = FieldNumber(line.RECEIVED());
    if (!(received < ordered)) return false;
    open = ordered - received;
    // Lines ordered in cases are turned into units: 10 ordered, 4 received and 12 per case give 6
    // * 12 = 72. A case size that rounds to 0 leaves the 6 as it is.
    const double units = bo::RoundToCents(FieldNumber(line.O_UNITS()));
    if (has_cases && FieldFlag(line.O_CASES()) && units != 0) open *= units;
    return true;
}

// Sums what is still to be delivered of a code over the qualifying orders. The answer is 0 when
// CheckBox9 is off or the lines are not open. The one-pass sums serve plain codes; otherwise the
// code's range is walked, handling window events after each line.
double TFormReOrd2::OnOrderQty(const std::string& code) {
    if (!Inputs.CheckBox9 || !details_table_ || !details_table_->Active()) return 0;
    if (on_order_made_ && plain_key_text(code)) {
        const double* sum = code_sum(on_order_sums_, code, on_order_capitals_);
        return sum ? *sum : 0.0;
    }
    bo::TOrvantaTable& lines = *details_table_;
    TPDetailsTablefields& line = *detail_fields_;
    std::string high;
    bo::CollationMemory collation;
    bo::GetHighSortValue(&lines, high, collation);
    lines.SetFiltered(false);
    // The key is the code followed by the order number. An empty number at the low end and the
    // highest sorting text at the high end take in the lines of that code under any order number.
    lines.SetRange({code, std::string()}, {code, high});
    const bool has_cases = line.BasefieldIndex("O_CASES") >= 0;
    double sum = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        double open = 0;
        if (open_on_line(has_cases, open)) sum += open;
        ui_.pump_events(0);
    }
    lines.CancelRange();
    return sum;
}


// A code the one-pass sums answer for: printable characters that fit the CODE key.
bool TFormReOrd2::plain_key_text(const std::string& code) const {
    // Accepts bytes 0x20 to 0x7e and at most 16 of them, the field width both summing passes
    // insist on. Other codes go through the table's own key search.
    return code.size() <= 16 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// The run's quantities on order by code, in one walk along the lines' CODE tag: each code's
// lines are added in the order its range gives them, so every sum is the figure OnOrderQty
// gives. Lines whose text holds control bytes, or another key, keep the look-ups.
void TFormReOrd2::sum_on_order() {
    on_order_made_ = false;
    on_order_sums_.clear();
    if (!Inputs.CheckBox9 || !details_table_ || !details_table_->Active()) return;
    bo::TOrvantaTable& lines = *details_table_;
    TPDetailsTablefields& line = *detail_fields_;
    // Here the order number must follow the code in the key, since OnOrderQty builds its range
    // from these two parts.
    const CodeKey key = platform::same_text(lines.IndexName(), "CODE")
                            ? code_key_of(lines.IndexExpression("CODE"), "PONUM")
                            : CodeKey::Other;
    // The BasefieldIndex tests come before FindField("CODE") is dereferenced and stop the chain if
    // the field is missing. The check of the whole file stands last because it reads every record.
    if (key == CodeKey::Other || line.BasefieldIndex("CODE") < 0 || line.BasefieldIndex("PONUM") < 0 ||
        lines.FindField("CODE")->Size() != 16 ||
        !fields_free_of_control_bytes(lines.FullPath(), clock_, {"CODE", "PONUM"}))
        return;
    lines.SetFiltered(false);
    lines.CancelRange();
    const bool has_cases = line.BasefieldIndex("O_CASES") >= 0;
    lines.SetReadAhead(true);
    std::uint32_t passed = 0;
    try {
        for (lines.First(); !lines.Eof(); lines.Next()) {
            double open = 0;
            if (open_on_line(has_cases, open)) {
                // Only lines with an open quantity make an entry; for a code without one the
                // missing entry is read as 0.
                on_order_sums_[code_key_text(line.CODE().AsString(), key == CodeKey::InCapitals)] += open;
            }
            if (passed++ % 64 == 0) ui_.pump_events(0);
        }
    } catch (const std::exception&) {
        lines.SetReadAhead(false);
        // Partial sums would understate what is on order, so they are dropped, and on_order_made_
        // stays false.
        on_order_sums_.clear();
        return;
    }
    lines.SetReadAhead(false);
    on_order_capitals_ = key == CodeKey::InCapitals;
    on_order_made_ = true;
}

// Opens the sales history on first use and then keeps it open, so it can be called before each sum
// at little cost. False means that it could not be opened; the next call tries again.
bool TFormReOrd2::open_sales() {
    if (!sales_table_) {
        sales_table_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
        sales_table_->SetDatabaseName(DataDir);
        sales_table_->SetTableName("Sales.dbf");
        sales_fields_ =
            std::make_unique<bo::TMonthly_DataTablefields>(sales_table_.get(), sales_table_.get());
    }
    if (sales_table_->Active()) return true;
    try {
        sales_table_->SetIndexName("S/C/D");
        sales_table_->Open();
    } catch (const std::exception&) {
        if (sales_table_->Active()) sales_table_->Close();
        return false;
    }
    sales_fields_->IndexChange();
    return true;
}

// Sets the period that SumStoreSales and sum_period_sales work with. A blank or unreadable start
// becomes 1 January 1980, a blank or unreadable end becomes today. Both are whole days and both
// belong to the period.
void TFormReOrd2::set_sales_period(const std::string& low_text, const std::string& high_text) {
    const auto period_date = [this](const std::string& text, platform::TDateTime fallback) {
        platform::TDateTime date = 0;
        if (IsBlankDateText(text) ||
            !platform::read_short_date(platform::trim(text), setup_.ShortDateFormat, clock_, date))
            return fallback;
        return std::floor(date);
    };
    sales_start_ = period_date(low_text, platform::encode_date(1980, 1, 1));
    sales_end_ = period_date(high_text, std::floor(clock_.now()));
}

double TFormReOrd2::QtySoldInPeriod(int store, const std::string& code, const std::string& low_text,
                                    const std::string& high_text) {
    // The period has to be set before the stores are summed, because SumStoreSales takes it from
    // the members. A store below 0 adds up the stores in StoreNumbers; sales of a store not listed
    // there do not count.
    if (!open_sales()) return 0;
    set_sales_period(low_text, high_text);
    if (store >= 0) return SumStoreSales(store, code);
    double sum = 0;
    for (const int number : StoreNumbers)
        sum += SumStoreSales(number, code);
    return sum;
}

// Walks the history along the "S/C/D" tag, which orders rows by store, code and date. sales_start_
// and sales_end_ must already hold the period. If the history cannot be opened the sum is 0.
double TFormReOrd2::SumStoreSales(int store, const std::string& code) {
    if (!open_sales()) return 0;
    bo::TOrvantaTable& sales = *sales_table_;
    bo::TMonthly_DataTablefields& row = *sales_fields_;
    // Lands on the first row at or after the start of the period, or on a row of another store or
    // code when there is none; the loop then ends at once with 0.
    sales.FindNearest({static_cast<std::int64_t>(store), code, sales_start_});
    double sum = 0;
    for (; !sales.Eof(); sales.Next()) {
        if (FieldNumber(row.STORE_()) != store || platform::trim(row.CODE().AsString()) != code) break;
        const double day = std::floor(row.JDATE().AsDateTime());
        if (day > sales_end_) break; // the key follows the date
        if (day >= sales_start_) sum += FieldNumber(row.QTY());
    }
    return sum;
}

namespace {

// The separator byte keeps store and code apart: without it store 1 with code "23" and store 12
// with code "3" would share the key "123".
std::string period_key(long store, std::string_view code) {
    std::string key = std::to_string(store);
    key += '\x01';
    key += code;
    return key;
}

bool numeric_type(char type) {
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

} // namespace

// The sums SumStoreSales would give, for every store and code at once: the history is read
// once in record order, the rows of each store and code put in the order of the "S/C/D" tag
// (date, then record number), and those of the period added in that order, so that every
// sum is the same figure as the walk along the tag gives.
bool TFormReOrd2::sum_period_sales() {
    namespace xb = platform::xbase;
    // Reads the file through a handle of its own, so the position and index of sales_table_ are
    // not disturbed. The period must be set beforehand. False means that the sums must not be
    // used; PeriodSales then clears what was gathered.
    std::unique_ptr<xb::DbfTable> table;
    try {
        xb::OpenOptions options;
        options.read_only = true;
        options.clock = &clock_;
        table = xb::DbfTable::open(sales_table_->FullPath(), options);
    } catch (const std::exception&) {
        return false;
    }
    const int store_field = table->find_field("STORE_");
    const int code_field = table->find_field("CODE");
    const int date_field = table->find_field("JDATE");
    const int qty_field = table->find_field("QTY");
    // Other layouts (a text store number, a date-time) keep the walk along the tag.
    if (store_field < 0 || code_field < 0 || date_field < 0 || qty_field < 0) return false;
    if (!numeric_type(table->field(store_field).type) || table->field(code_field).type != 'C' ||
        table->field(date_field).type != 'D' || !numeric_type(table->field(qty_field).type))
        return false;
    // Numbers as the data set reads them: whole numbers for N fields without decimals under
    // ten digits and for I, else the decimal value.
    const auto number = [&table](int field) {
        const auto& info = table->field(field);
        if (info.type == 'I' || (info.type == 'N' && info.decimals <= 0 && info.length < 10))
            return static_cast<double>(table->get_integer(field));
        return table->get_double(field);
    };

    struct Row {
        // The group number that `groups` gives to a store and code; it also indexes group_sizes
        // and start.
        std::uint32_t group;
        double day;
        double qty;
    };
    std::vector<Row> rows;
    TextNumbers groups;
    std::vector<std::uint32_t> group_sizes;
    std::string key;
    // Store and code in capitals, with the first spelling met: a tag that keys the code in
    // capitals mixes the rows of spellings that differ by case, and its walk stops at the
    // first row of another spelling; such codes keep the walk (mixed_).
    std::unordered_map<std::string, std::string> spellings;
    try {
        table->refresh_record_count();
        const std::uint32_t count = table->record_count();
        for (std::uint32_t n = 1; n <= count; ++n) {
            table->go_to(n);
            // Deleted records are skipped by hand, because this pass reads the file directly by
            // record number.
            if (table->is_deleted()) continue;
            // An empty date counts as day 0 and is dropped whenever the period starts later than
            // that.
            const double day = std::floor(table->get_date(date_field).value_or(0));
            if (day < sales_start_ || day > sales_end_) continue;
            const double store = number(store_field);
            // A store number with a fraction matches no store of the list.
            if (store != std::floor(store) || std::abs(store) > 1e9) continue;
            // The limit of 1e9 in the test above keeps this cast within a long, even where a long
            // has 32 bits.
            key = period_key(static_cast<long>(store), table->get_text(code_field));
            const auto [group, added] = groups.number_of(key);
            // New groups are expected to be numbered 0, 1, 2 and so on, so the size pushed for a
            // new one stands at its own number. If "Ab1" and "AB1" both sold in one store, the
            // second meets the first under the same capitals and that key goes into period_mixed_.
            if (added) {
                group_sizes.push_back(0);
                // A new spelling: does it meet another in capitals?
                auto [spelling, first] = spellings.try_emplace(platform::upper_text(key), key);
                if (!first && spelling->second != key) period_mixed_.insert(spelling->first);
            }
            ++group_sizes[group];
            rows.push_back(Row{group, day, number(qty_field)});
        }
    } catch (const std::exception&) {
        return false;
    }
    // Rows grouped by store and code, in record order within each group.
    std::vector<std::size_t> start(group_sizes.size() + 1, 0);
    // Turns the sizes into starting positions: groups of 2, 3 and 1 rows start at 0, 2 and 5, with
    // 6 as the end of the last one.
    for (std::size_t g = 0; g < group_sizes.size(); ++g)
        start[g + 1] = start[g] + group_sizes[g];
    std::vector<Row> ordered(rows.size());
    {
        // Each group has its own write position, which moves on with every row placed. Rows keep
        // their record order within the group, which the stable sort below depends on.
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const Row& row : rows)
            ordered[fill[row.group]++] = row;
    }
    // Gives the memory of the unsorted copy back before the sums are made, as a long history holds
    // many rows.
    rows.clear();
    rows.shrink_to_fit();
    period_sums_.reserve(group_sizes.size());
    for (std::size_t g = 0; g < group_sizes.size(); ++g) {
        const auto first = ordered.begin() + static_cast<std::ptrdiff_t>(start[g]);
        const auto last = ordered.begin() + static_cast<std::ptrdiff_t>(start[g + 1]);
        // Equal dates keep their record order, as the tag keeps equal keys.
        std::stable_sort(first, last, [](const Row& a, const Row& b) { return a.day < b.day; });
        // The order of the additions matters: floating-point sums can differ in the last digits
        // when the same numbers are added in another order.
        double sum = 0;
        for (auto it = first; it != last; ++it)
            sum += it->qty;
        period_sums_.emplace(std::string(groups.text(static_cast<std::uint32_t>(g))), sum);
    }
    return true;
}

// Gives the sales of a code as method "2" needs them. The first call of a run tries to sum the
// whole history at once, and later calls read from those sums. They hold for the period texts of
// that first call; BuildReorderCandidates resets the state before and after each run.
double TFormReOrd2::PeriodSales(int store, const std::string& code) {
    const std::string low = Inputs.SalesPeriod->readLoText();
    const std::string high = Inputs.SalesPeriod->readHiText();
    if (period_state_ == PeriodSums::NotMade) {
        // Marked unusable before the attempt, so a failure or an exception on the way is not
        // followed by another full reading at the next item.
        period_state_ = PeriodSums::Unusable;
        // The history opens as QtySoldInPeriod opens it; without it nothing was sold.
        if (!open_sales()) return 0;
        set_sales_period(low, high);
        if (sum_period_sales())
            period_state_ = PeriodSums::Made;
        else
            period_sums_.clear(), period_mixed_.clear();
    }
    // Without the sums each item is walked separately, and QtySoldInPeriod sets the period again
    // from the texts.
    if (period_state_ != PeriodSums::Made) return QtySoldInPeriod(store, code, low, high);
    const auto sold = [&](int number) {
        // Keys in period_mixed_ are in capitals, while those in period_sums_ keep the spelling of
        // the file, hence the two forms of the key. A key that is not found means no sales in the
        // period. The walks used for the exceptions rely on the period set when the sums were
        // made.
        const std::string key = period_key(number, code);
        if (!period_mixed_.empty() && period_mixed_.count(platform::upper_text(key)))
            return SumStoreSales(number, code);
        // A code with blanks at its ends matches no row of the walk; the walk tells so.
        if (!code.empty() && (code.front() == ' ' || code.back() == ' ')) return SumStoreSales(number, code);
        const auto it = period_sums_.find(key);
        return it == period_sums_.end() ? 0.0 : it->second;
    };
    if (store >= 0) return sold(store);
    double sum = 0;
    for (const int number : StoreNumbers)
        sum += sold(number);
    return sum;
}

// --- row values ---

double TFormReOrd2::HandHeldQty() {
    // An import table without a QTY field gives 0 for each row instead of failing.
    if (import_fields_->BasefieldIndex("QTY") < 0) return 0;
    return bo::RoundToCents(FieldNumber(import_fields_->QTY()));
}

double TFormReOrd2::NetCaseCost(platform::data::DataSet& row) {
    // The order of kCostSlotNames is the order of the arguments: case flag, case cost, cost,
    // discount. FindField may give null, which net_case_cost allows for.
    return net_case_cost(row.FindField(kCostSlotNames[0]), row.FindField(kCostSlotNames[1]),
                         row.FindField(kCostSlotNames[2]), row.FindField(kCostSlotNames[3]));
}

std::int64_t TFormReOrd2::RoundedRemainder(double quantity, double multiple) {
    return RoundedRemainderOf(quantity, multiple);
}

double TFormReOrd2::row_quantity() {
    // Works on the row plu_fields_ stands on, not on the candidate row. ALLOC_QTY is read as the
    // committed quantity, the figure write_candidate adds up in the working table's field of that
    // name, so it may be negative.
    bo::TPLU_Tablefields& row = *plu_fields_;
    QuantityRow values;
    values.level = FieldNumber(row.REORD_LVL());
    values.multiple = FieldNumber(row.REORD_QTY());
    values.multiple_empty = row.REORD_QTY().IsNull();
    values.on_hand = FieldNumber(row.OH_QTY());
    values.committed = FieldNumber(row.ALLOC_QTY());
    return SuggestedQuantity(values, method_is(*this, "3"));
}

double TFormReOrd2::level_total(const TOutputFieldInfo* column, int level) const {
    // Levels count from 1, so level 1 reads Totals[0]. A missing column or a level outside the
    // list gives 0.
    if (!column || level < 1 || level > static_cast<int>(column->Totals.size())) return 0;
    return column->Totals[static_cast<std::size_t>(level - 1)];
}

double TFormReOrd2::ComputedColumnValue(const std::string& name, TOutputFieldInfo* column, int level) {
    // Columns depend on each other through qty_column_ and cases_column_, which are remembered
    // when "(QTY)" and "(CASES)" are computed. "(QTY)" therefore has to come before "(CASES)" and
    // "(VALUE)"; without a remembered quantity column "(CASES)" gives 0. Names are compared
    // without regard to case, and an unknown name gives 0.
    bo::TPLU_Tablefields& row = *plu_fields_;
    if (platform::same_text(name, "(QTY)")) {
        qty_column_ = column;
        return row_quantity();
    }
    if (platform::same_text(name, "(CASES)")) {
        cases_column_ = column;
        if (!qty_column_) return 0;
        // Cases are worked out from the quantity column's total at this level, not from the
        // quantity of the current row.
        return CasesOfQuantity(level_total(qty_column_, level), FieldNumber(row.O_UNITS()),
                               !row.O_UNITS().IsNull());
    }
    if (platform::same_text(name, "(VALUE)")) {
        // Case prices apply only when the row is ordered in cases and a cases column was met
        // before. Otherwise the value is the row's quantity times GetCost, or 0 if no quantity
        // column was met.
        if (FieldFlag(row.O_CASES()) && cases_column_)
            return CaseValue(row_quantity(), FieldNumber(row.O_COST()), FieldNumber(row.O_UNITS()));
        return qty_column_ ? row_quantity() * row.GetCost(Inputs.CheckBox3, false) : 0;
    }
    return 0;
}

std::string TFormReOrd2::ComputedColumnText(const std::string& name, TOutputFieldInfo* column, int level) {
    bo::TPLU_Tablefields& row = *plu_fields_;
    if (platform::same_text(name, "(QTY)"))
        return platform::format_bo("%g", {ComputedColumnValue(name, column, level)});
    if (platform::same_text(name, "(CASES)")) {
        // The value is computed even when it will not be shown, because the call also remembers
        // the cases column that "(VALUE)" looks for.
        const double cases = ComputedColumnValue(name, column, level);
        // An empty text is shown instead of 0 when there is no quantity column or the units per
        // case are empty, zero or negative.
        const bool applies = qty_column_ && !row.O_UNITS().IsNull() && FieldNumber(row.O_UNITS()) > 0;
        return applies ? platform::format_bo("%g", {cases}) : std::string();
    }
    if (platform::same_text(name, "(NET_COST)"))
        return platform::format_bo("%f", {row.GetCost(Inputs.CheckBox3, false)});
    if (platform::same_text(name, "(O_COST)")) {
        const Field& cost = row.O_COST();
        // A case cost that is empty or 0 prints as nothing rather than as a zero amount.
        return !cost.IsNull() && FieldNumber(cost) != 0 ? platform::format_bo("%f", {FieldNumber(cost)})
                                                        : std::string();
    }
    // Prints the total already held by the column for this level and computes nothing, so the
    // totals must have been added up before the text is asked for.
    if (platform::same_text(name, "(VALUE)")) return platform::format_bo("%f", {level_total(column, level)});
    return {};
}

} // namespace orderdesk
