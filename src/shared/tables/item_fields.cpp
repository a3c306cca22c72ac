// Item, item-by-store and item-by-zone accessors and the item rules (see item_fields.h).
#include "shared/tables/item_fields.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/rounding.h"

namespace bo {

using DbTable = platform::data::Table;
using platform::data::DataSetState;
using platform::data::Field;

namespace {

bool blank(const Field& f) {
    return f.IsNull() || f.AsString().empty();
}

// A text as an integer; `otherwise` when it is not one.
int text_as_int(const std::string& text, int otherwise) {
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        return used == text.size() ? static_cast<int>(v) : otherwise;
    } catch (const std::exception&) {
        return otherwise;
    }
}

bool key_entry_or_insert(const platform::data::DataSet& d) {
    return d.State() == DataSetState::Insert || d.State() == DataSetState::SetKey;
}

} // namespace

// ---- the item ----

TPLU_Tablefields::TPLU_Tablefields(platform::data::DataSet* table, DbTable* search_table,
                                   RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    BO_PLU_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

bool TPLU_Tablefields::search_on(const char* index, const char* key_field, const std::string& value,
                                 bool range_links) {
    if (!Search_Table) Search_Table = dynamic_cast<DbTable*>(Table);
    if (!Search_Table) return false;
    DbTable& t = *Search_Table;
    try {
        return look_up(t, {index, true, true}, [&] {
            KeyField_0 = t.FindField(key_field);
            if (!_CODE_Exists(value)) return false;
            KeyValue_0 = t.FieldByName("CODE").AsString();
            if (range_links && PluStoreFields) PluStoreFields->Select_Range(KeyValue_0);
            if (range_links && PluZoneFields) PluZoneFields->Select_Range(KeyValue_0);
            return true;
        });
    } catch (const platform::Error&) {
        return false; // a table that cannot be opened or switched holds no item to find
    }
}

bool TPLU_Tablefields::CODE_Exists(const std::string& code) {
    return search_on("CODE", "CODE", code, true);
}

bool TPLU_Tablefields::PLU_NUM_Exists(const std::string& number) {
    if (!AltNumTable) return search_on("PLU_NUM", "PLU_NUM", number, false);
    DbTable& alt = *AltNumTable;
    try {
        // The alternate table keeps index PLU_NUM afterwards.
        return look_up(alt, {"PLU_NUM", false}, [&] {
            alt.SetKey();
            alt.FieldByName("PLU_NUM").SetAsString(number);
            return alt.GotoKey() && CODE_Exists(alt.FieldByName("CODE").AsString());
        });
    } catch (const platform::Error&) {
        return false; // an alternate table that cannot be opened or switched finds nothing
    }
}

void TPLU_Tablefields::LoadTaxInfo(const shared::TStoreTag* store) {
    if (!store) return;
    DepositDept = store->readbottle_deposit_dept();
    // The store's gross-margin setting alone decides (1: margins on stored cost and price).
    GrossMargin = store->readgross_margin_calculation() != 0;
    SetTaxInfo(nullptr, 0);
    for (int code = 0; code <= 10; ++code)
        SetTaxInfo(store, code);
}

void TPLU_Tablefields::SetTaxInfo(const shared::TStoreTag* store, int code) {
    if (!store) {
        TaxInfoList.clear();
        return;
    }
    // The record is read from memory: nothing here fails for want of a file.
    TTaxInfo info;
    if (code >= 1 && code <= 10) {
        const int p = code - 1;
        info.IncludesTax = store->readtax_included_pricing2(p);
        info.IncludesDeposit = store->readprices_include_bottle_deposit2(p);
        for (int i = 0; i < 4; ++i) {
            info.Rates[i] = RoundToCents(store->readtax_rate(i, p));
            info.Minimums[i] = RoundToCents(store->readtax_min(i, p));
        }
    }
    TaxInfoList.emplace_back(std::to_string(code), info);
}

const TTaxInfo* TPLU_Tablefields::TaxInfo(int code) const {
    const std::string key = std::to_string(code);
    for (const auto& [k, info] : TaxInfoList)
        if (k == key) return &info;
    return nullptr;
}

int TPLU_Tablefields::item_tax_code(DbTable* dept, bool open_closed, bool switch_to_code) {
    int code = blank(TAX_CODE()) ? -1 : text_as_int(TAX_CODE().AsString(), -1);
    if (code >= 0 && code <= 10) return code;
    code = 0;
    if (!dept) return code;
    try {
        // Index "code" when asked (and left selected), else the department table's own.
        look_up(
            *dept, {switch_to_code ? "code" : "", false},
            [&] {
                dept->SetKey();
                dept->FieldByName("CODE").SetAsString(DEPT().AsString());
                if (!dept->GotoKey()) return false;
                const int t = static_cast<int>(dept->FieldByName("TAXCODE").AsInteger());
                code = t >= 0 && t <= 10 ? t : 0;
                return true;
            },
            open_closed);
    } catch (const platform::Error&) {
        // A department table that cannot be opened or searched gives no tax code: code 0.
    }
    return code;
}

bool TPLU_Tablefields::TaxCodeIncludesTax(DbTable* dept) {
    const TTaxInfo* info = TaxInfo(item_tax_code(dept, true, true));
    return info && info->IncludesTax;
}

bool TPLU_Tablefields::TaxCodeIncludesDeposit(DbTable* dept) {
    const TTaxInfo* info = TaxInfo(item_tax_code(dept, true, false));
    return info && info->IncludesDeposit;
}

double TPLU_Tablefields::GetItemTaxRate(DbTable* dept, int tax_number) {
    return GetTaxCodeRate(item_tax_code(dept, false, false), tax_number);
}

double TPLU_Tablefields::GetTaxCodeRate(int code, int tax_number) const {
    const TTaxInfo* info = TaxInfo(code);
    if (!info || tax_number == 0) return 0;
    if (tax_number >= 1 && tax_number <= 4) return info->Rates[tax_number - 1];
    return info->Rates[0] + info->Rates[1] + info->Rates[2] + info->Rates[3];
}

// The tag-along item's PRICE when it is found and belongs to the deposit department.
bool TPLU_Tablefields::deposit_from_tagalong(double& price) {
    if (blank(TAGALONG()) || !Search_Table) return false;
    if (!CODE_Exists(TAGALONG().AsString())) return false;
    DbTable& t = *Search_Table;
    if (!t.Active()) return false;
    if (text_as_int(t.FieldByName("DEPT").AsString(), -1) != DepositDept) return false;
    price = t.FieldByName("PRICE").AsFloat();
    return true;
}

double TPLU_Tablefields::GetBottleDeposit() {
    if (DepositDept <= 0) return 0;
    double result = BOTTLE_DEP().AsFloat();
    if (Search_Table && static_cast<platform::data::DataSet*>(Search_Table) == Table) return result;
    if (RoundToCents(result) != 0) return result;
    double price = 0;
    if (deposit_from_tagalong(price)) result = price;
    return result;
}

double TPLU_Tablefields::adjust(double c, DbTable* dept) {
    // Unit of measure.
    const int uom = text_as_int(UOM_CONV().AsString(), 0);
    if (uom == 1)
        c = RoundToDecimals(3, c / 2.2);
    else if (uom == 2)
        c = RoundToDecimals(3, c * 2.2);
    // Deposit included in the cost.
    if (COST__BTTL().AsBoolean()) {
        double d = BOTTLE_DEP().AsFloat();
        double price = 0;
        if (RoundToCents(d) == 0 && deposit_from_tagalong(price)) d = price;
        c -= d;
    }
    // Tax included in the cost.
    double divisor = 1;
    if (COST__TAX().AsBoolean()) divisor = GetItemTaxRate(dept, 1) / 100 + 1;
    if (divisor != 0) c /= divisor;
    return c;
}

double TPLU_Tablefields::CalcCost(DbTable* dept, bool use_average, bool cost_only) {
    double c = 0;
    try {
        c = COST().AsFloat();
        if (!cost_only && ACTUALCOST().AsFloat() != 0) c = ACTUALCOST().AsFloat();
        if (use_average && !AVG_COST().IsNull() && AVG_COST().AsFloat() != 0) c = AVG_COST().AsFloat();
        c = adjust(c, dept);
    } catch (const platform::Error&) {
        // A field or table that cannot be read ends the computation: the cost reached so far.
    }
    return c;
}

double TPLU_Tablefields::AdjustCost(double cost) {
    try {
        return adjust(cost, nullptr);
    } catch (const platform::Error&) {
        return cost;
    }
}

double TPLU_Tablefields::GetCostByUom() {
    double c = COST().AsFloat();
    const int uom = text_as_int(UOM_CONV().AsString(), 0);
    if (uom == 1)
        c = RoundToDecimals(3, c / 2.2);
    else if (uom == 2)
        c = RoundToDecimals(3, c * 2.2);
    return c;
}

double TPLU_Tablefields::GetNetPrice(DbTable* dept) {
    if (TYPE().AsInteger() == 6 && PRICE100().AsBoolean())
        return RemoveIncludedTaxes(dept, PRICE_AUOM().AsFloat() * 10);
    return RemoveIncludedTaxes(dept, PRICE().AsFloat());
}

double TPLU_Tablefields::RemoveIncludedTaxes(DbTable* dept, double amount) {
    if (TaxCodeIncludesDeposit(dept)) amount -= GetBottleDeposit();
    if (!TaxCodeIncludesTax(dept)) return amount;
    int code = blank(TAX_CODE()) ? 0 : text_as_int(TAX_CODE().AsString(), 0);
    if (dept && blank(TAX_CODE())) {
        try {
            look_up(*dept, {"CODE"}, [&] {
                dept->SetKey();
                dept->FieldByName("CODE").SetAsInteger(DEPT().AsInteger());
                if (!dept->GotoKey()) return false;
                code = static_cast<int>(dept->FieldByName("TAXCODE").AsInteger());
                return true;
            });
        } catch (const platform::Error&) {
            code = 0; // a department table that cannot be opened or searched: code 0
        }
    }
    if (const TTaxInfo* info = TaxInfo(code)) {
        const double divisor = (info->Rates[0] + info->Rates[1] + info->Rates[2] + info->Rates[3]) / 100 + 1;
        if (divisor != 0) amount /= divisor;
    }
    return amount;
}

int TPLU_Tablefields::PriceTypeToLevel(int type) {
    return TOrvantaUtils::PriceTypeUpdate(type);
}

double TPLU_Tablefields::RegularPrice() {
    return blank(EVENT_CODE()) ? PRICE().AsFloat() : ORG_PRICE().AsFloat();
}

int TPLU_Tablefields::SerialAsNumber() {
    Field& f = SERIAL_();
    if (f.DataType() == platform::data::FieldType::Boolean) return f.AsBoolean() ? 1 : 0;
    return text_as_int(f.AsString(), 0);
}

double TPLU_Tablefields::purchase_deposit(double deposit) {
    if (deposit != 0 || !Search_Table) return deposit;
    const bool same = static_cast<platform::data::DataSet*>(Search_Table) == Table;
    platform::data::Bookmark back;
    if (same) back = Table->GetBookmark();
    deposit = BOTTLE_DEP().AsFloat();
    double price = 0;
    if (RoundToCents(deposit) == 0 && deposit_from_tagalong(price)) deposit = price;
    if (same && back) Table->GotoBookmark(back);
    return deposit;
}

double TPLU_Tablefields::NetOfTaxAndDeposit(DbTable* dept, bool tax_included, int n, double deposit,
                                            bool deposit_included, double units, double amount) {
    if (units < 0.01) units = 0.01;
    const double f = GetItemTaxRate(dept, n) / 100 + 1;
    if (deposit_included) amount -= purchase_deposit(deposit) * units;
    if (tax_included && n > 0 && f != 0) amount /= f;
    return amount;
}

double TPLU_Tablefields::GrossOfTaxAndDeposit(DbTable* dept, bool tax_included, int n, double deposit,
                                              bool deposit_included, double units, double amount) {
    if (units < 0.01) units = 0.01;
    const double f = GetItemTaxRate(dept, n) / 100 + 1;
    deposit = purchase_deposit(deposit);
    if (deposit_included) amount -= deposit * units;
    if (tax_included && n > 0 && f != 0) amount /= f;
    return amount * f + deposit * units;
}

// ---- the item by store ----

TPLUStoreTablefields::TPLUStoreTablefields(platform::data::DataSet* table, DbTable* search_table,
                                           RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(STORE__ind, "STORE_");
    add_slot(CODE_ind, "CODE");
    add_slot(OH_QTY_ind, "OH_QTY");
    add_slot(BIN__ind, "BIN_");
    add_slot(REORD_LVL_ind, "REORD_LVL");
    add_slot(REORD_QTY_ind, "REORD_QTY");
}

bool TPLUStoreTablefields::CODE_Exists(const std::string& code, std::int32_t store) {
    if (!Search_Table) Search_Table = dynamic_cast<DbTable*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    KeyStore = store;
    return _CODE_Exists(code);
}

void TPLUStoreTablefields::AssignKeyFields() {
    if (!Search_Table) return;
    if (Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    if (!key_entry_or_insert(*Search_Table)) return;
    TBaseTablefields::AssignKeyFields();
    Search_Table->FieldByName("STORE_").SetAsInteger(KeyStore);
}

bool TPLUStoreTablefields::AssignRangeFields(bool is_end) {
    if (Table && Table->Active()) KeyField_0 = Table->FindField("CODE");
    if (Table && Table->State() == DataSetState::SetKey) {
        TBaseTablefields::AssignRangeFields(is_end);
        if (is_end) Table->FieldByName("STORE_").SetAsInteger(999);
        return true;
    }
    return TBaseTablefields::AssignRangeFields(is_end);
}

void TPLUStoreTablefields::AddStore(DbTable* stores, std::int32_t n) {
    if (!stores) {
        StoreList.clear();
        return;
    }
    try {
        StoreList.emplace_back(std::to_string(n), TNumberedName(stores->FieldByName("NAME").AsString(), n));
    } catch (const platform::data::DataError&) {
        // A stores table without a readable NAME: the store is left out of the list.
    }
}

void TPLUStoreTablefields::LoadStores(DbTable* stores) {
    if (!stores) return;
    AddStore(nullptr, 0);
    try {
        for (stores->First(); !stores->Eof(); stores->Next()) {
            try {
                AddStore(stores, static_cast<std::int32_t>(stores->FieldByName("STORE_").AsInteger()));
            } catch (const platform::data::DataError&) {
                // A row without a readable store number is skipped.
            }
        }
    } catch (const platform::Error&) {
        // A stores table that cannot be read to its end: the list keeps the stores read so far.
    }
}

void TPLUStoreTablefields::CreateMissingStores(const std::string& code) {
    for (const auto& entry : StoreList) {
        const std::int32_t n = entry.second.Number;
        if (CODE_Exists(code, n)) continue;
        for (int attempt = 0; attempt < 50; ++attempt) {
            try {
                CheckAppendMode();
                STORE_().SetAsInteger(n);
                CODE().SetAsString(code);
                OH_QTY().Clear();
                if (auto* t = dynamic_cast<DbTable*>(Table)) t->Post();
                break;
            } catch (const platform::Error&) {
                try {
                    Table->Cancel();
                } catch (const platform::Error&) {
                    // Nothing left to cancel: the next attempt appends afresh.
                }
                lock_wait().clock().sleep_ms(100);
            }
        }
    }
}

// ---- the item by zone ----

TPLUZONETablefields::TPLUZONETablefields(platform::data::DataSet* table, DbTable* search_table,
                                         RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    struct Named {
        int& slot;
        const char* name;
    };
    const Named names[] = {{CODE_ind, "CODE"},         {COMPCODE_ind, "COMPCODE"}, {ENABLED_ind, "ENABLED"},
                           {PRICE_ind, "PRICE"},       {COST_ind, "COST"},         {A_PRICE_ind, "A_PRICE"},
                           {B_PRICE_ind, "B_PRICE"},   {C_PRICE_ind, "C_PRICE"},   {D_PRICE_ind, "D_PRICE"},
                           {E_PRICE_ind, "E_PRICE"},   {F_PRICE_ind, "F_PRICE"},   {G_PRICE_ind, "G_PRICE"},
                           {H_PRICE_ind, "H_PRICE"},   {I_PRICE_ind, "I_PRICE"},   {J_PRICE_ind, "J_PRICE"},
                           {ZONEDESC_ind, "ZONEDESC"}, {DESC_ind, "DESC"}};
    for (const Named& n : names)
        add_slot(n.slot, n.name);
}

bool TPLUZONETablefields::CODE_Exists(const std::string& code, const std::string& zone) {
    if (!Search_Table) Search_Table = dynamic_cast<DbTable*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    KeyZone = zone;
    return _CODE_Exists(code);
}

void TPLUZONETablefields::AssignKeyFields() {
    if (!Search_Table) return;
    if (Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    if (!key_entry_or_insert(*Search_Table)) return;
    TBaseTablefields::AssignKeyFields();
    Search_Table->FieldByName("COMPCODE").SetAsString(KeyZone);
}

bool TPLUZONETablefields::AssignRangeFields(bool is_end) {
    if (Table && Table->Active()) KeyField_0 = Table->FindField("CODE");
    if (Table && Table->State() == DataSetState::SetKey) {
        TBaseTablefields::AssignRangeFields(is_end);
        if (is_end) Table->FieldByName("COMPCODE").SetAsString(HighSortValue());
        return true;
    }
    return TBaseTablefields::AssignRangeFields(is_end);
}

void TPLUZONETablefields::AddZone(DbTable* territories, const std::string& zone) {
    if (!territories) {
        ZoneList.clear();
        return;
    }
    try {
        ZoneList.emplace_back(
            zone, TNumberedName(territories->FieldByName("NAME").AsString(), text_as_int(zone, 0)));
    } catch (const platform::data::DataError&) {
        // A territory table without a readable NAME: the zone is left out of the list.
    }
}

void TPLUZONETablefields::LoadZones(DbTable* territories) {
    if (!territories) return;
    AddZone(nullptr, {});
    try {
        for (territories->First(); !territories->Eof(); territories->Next()) {
            try {
                AddZone(territories, territories->FieldByName("COMPCODE").AsString());
            } catch (const platform::data::DataError&) {
                // A row without a readable zone code is skipped.
            }
        }
    } catch (const platform::Error&) {
        // A territory table that cannot be read to its end: the list keeps the zones read so far.
    }
}

void TPLUZONETablefields::CreateMissingZones(const std::string& code) {
    for (const auto& entry : ZoneList) {
        if (CODE_Exists(code, entry.first)) continue;
        CheckAppendMode();
        try {
            COMPCODE().SetAsString(entry.first);
            CODE().SetAsString(code);
        } catch (const platform::data::DataError&) {
            // The row could not be filled (not appending, or a value the field cannot hold):
            // one try only, and the browse switch below posts or drops what there is.
        }
        CheckBrowseMode();
    }
}

} // namespace bo
