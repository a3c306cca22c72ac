// The named-field accessors of the item table (PLU.DBF), its per-store rows (PLUSTORE.DBF)
// and per-zone price rows (PLUZONE.DBF), with the item rules the forms share: tax
// information per tax code, cost by cost method and unit of measure, the net price, the
// bottle deposit and the creation of missing store and zone rows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/settings/sys_text.h"
#include "shared/tables/tablefields.h"

namespace shared {
class TStoreTag;
}

// The field-class pattern in macros: a class lists its fields once as A(NAME) (with accessor)
// and S(NAME) (slot only), in binding order, and expands the list into its slots, its
// accessors and the registration of the slots in its constructor.
#define BO_FIELD_SLOT(name) int name##_ind = -1;
#define BO_FIELD_ACCESSOR(name)                                                                              \
    platform::data::Field& name() {                                                                          \
        return Basefields(name##_ind);                                                                       \
    }
#define BO_FIELD_NONE(name)
#define BO_FIELD_REGISTER(name) add_slot(name##_ind, #name);

namespace bo {

class TPLUStoreTablefields;
class TPLUZONETablefields;

// The tax rules of one tax code, from the store settings record.
struct TTaxInfo {
    bool IncludesTax = false;         // prices of items with this code include the taxes
    bool IncludesDeposit = false;     // ... include the bottle deposit
    std::array<double, 4> Rates{};    // taxes 1 to 4, percent, rounded to cents
    std::array<double, 4> Minimums{}; // taxes 1 to 4, rounded to cents
};

// clang-format off
#define BO_PLU_FIELDS(A, S) \
    A(CODE) A(PLU_NUM) A(DESC) A(DEPT) A(PRICE) A(NON_DISC) A(COST) A(AVG_COST) A(ACTUALCOST) A(OH_QTY) \
    A(ALLOC_QTY) A(TAGALONG) A(TYPE) A(GROUP) A(BASE_QTY) A(BASE_PRICE) A(UNIT_PRICE) A(STEP_QTY00) \
    A(STEP_PRI00) S(PLU_UPDATE) S(SALE_) A(SALE_PRICE) A(ORG_PRICE) S(ORG_UNIT) S(ORG_TYPE) A(DISCABLE) \
    A(A_PRICE) A(B_PRICE) A(C_PRICE) A(ENFORCED) A(TARE_TYPE) A(TARE_TABLE) A(TAX_CODE) A(CATEGORY) \
    A(NOREMOTE) S(ORG_GROUP) A(EVENT_CODE) A(VENDOR) A(REORD_LVL) A(REORD_QTY) S(PUMP_NUM) S(HOSE_NUM) \
    S(GRADE) S(BLEND) S(CASH_PRICE) S(CRED_PRICE) S(GAS_ITEM_) A(UPDATE) A(SUB_DEPT) A(FAMILY) A(STYLE_) \
    A(BOTTLE_DEP) A(BOTDEP_PTS) A(ITEM_PTS) A(O_CASES) A(CASE_DESC) A(O_UNITS) A(O_COST) A(FREIGHT) \
    A(D_PRICE) A(E_PRICE) A(F_PRICE) A(G_PRICE) A(H_PRICE) A(I_PRICE) A(J_PRICE) A(VENDOR_2) A(VENDOR_3) \
    A(VENDCODE1) A(VENDCODE2) A(VENDCODE3) A(SIZE) A(COST__TAX) A(COST__BTTL) A(GMP) A(SERIAL_) \
    A(INV_TYPE) A(STATUS) A(COMPCODE00) A(COMPCODE01) A(COMPCODE02) A(COMPCODE03) A(COMPCODE04) A(KIT_) \
    A(PRICE100) A(IMAGE) A(BIN_) A(O_FREIGHT) A(LANDEDCOST) A(PLU_DESC) A(KITPRINT) A(LABELTYPE) \
    A(CALC_TYPE) A(STEP_RAT00) A(DESC2) A(COMMENTS) A(LS_DATE) A(LP_DATE) A(QTY_REQ) A(VD_GROUP) A(VD_QTY) \
    A(VD_DISC) A(VD_DESC) A(VD_D_QTY) A(ALT_COST) A(UOM_CONV) A(COST1) A(COST2) A(COST3) A(POINTVAL) \
    A(BANDITEM) A(BANDPRICE) A(PRICE_AUOM) A(MEMBERSHIP) A(MANAGER_) A(FS_EXMPT) A(RENTALDAYS) A(DUETIME) \
    A(FINEAMOUNT) A(FINEMETHOD) S(ELECTRIC) A(LCMARKUP)
// clang-format on

// PLU.DBF. The department table arguments are DEPT.DBF tables (CODE numeric, TAXCODE); with
// none, an item without a tax code of its own counts as tax code 0.
class TPLU_Tablefields : public TBaseTablefields {
public:
    TPLU_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                     RecordLockWait* wait = nullptr);

    BO_PLU_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // The item search on index "CODE" of the search table (opened and closed again when it
    // was closed, its index put back); on success the key value becomes the CODE text and the
    // linked store and zone accessors are ranged on the item.
    bool CODE_Exists(const std::string& code);
    // The search by alternate number (index "PLU_NUM", or AltNumTable when assigned).
    bool PLU_NUM_Exists(const std::string& number);

    // DepositDept, GrossMargin and the eleven tax entries "0" to "10" from the store record.
    void LoadTaxInfo(const shared::TStoreTag* store);
    // Adds the entry of one tax code; a null record empties the list.
    void SetTaxInfo(const shared::TStoreTag* store, int code);
    const TTaxInfo* TaxInfo(int code) const;
    std::size_t TaxInfoCount() const { return TaxInfoList.size(); }

    bool TaxCodeIncludesTax(platform::data::Table* dept);
    bool TaxCodeIncludesDeposit(platform::data::Table* dept);
    double GetItemTaxRate(platform::data::Table* dept, int tax_number);
    double GetTaxRate(int tax_number) { return GetItemTaxRate(nullptr, tax_number); }
    // 0 without an entry or for n = 0; n = 1..4 that tax's rate; any other n the sum of four.
    double GetTaxCodeRate(int code, int tax_number) const;
    double GetBottleDeposit();
    double GetCost(bool use_average, bool cost_only) { return CalcCost(nullptr, use_average, cost_only); }
    double CalcCost(platform::data::Table* dept, bool use_average, bool cost_only);
    // COST converted by UOM_CONV (1: / 2.2, 2: x 2.2, three decimals).
    double GetCostByUom();
    double GetNetPrice(platform::data::Table* dept);
    double RemoveIncludedTaxes(platform::data::Table* dept, double amount);
    static int PriceTypeToLevel(int type);
    double RegularPrice();
    int SerialAsNumber();
    double NetOfTaxAndDeposit(platform::data::Table* dept, bool tax_included, int tax_number, double deposit,
                              bool deposit_included, double units, double amount);
    double GrossOfTaxAndDeposit(platform::data::Table* dept, bool tax_included, int tax_number,
                                double deposit, bool deposit_included, double units, double amount);
    // The purchase-order program's names of the two: the cost without the deposit and the tax
    // it includes, and that net cost with tax and deposit added.
    double CostNetOfTaxAndDeposit(platform::data::Table* dept, bool tax_included, int tax_number,
                                  double deposit, bool deposit_included, double units, double cost) {
        return NetOfTaxAndDeposit(dept, tax_included, tax_number, deposit, deposit_included, units, cost);
    }
    double CostWithTaxAndDeposit(platform::data::Table* dept, bool tax_included, int tax_number,
                                 double deposit, bool deposit_included, double units, double cost) {
        return GrossOfTaxAndDeposit(dept, tax_included, tax_number, deposit, deposit_included, units, cost);
    }
    // The unit conversion, deposit deduction and cost-tax division of CalcCost on a cost.
    double AdjustCost(double cost);

    BO_PLU_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

    platform::data::Table* AltNumTable = nullptr;              // not owned
    TPLUStoreTablefields* PluStoreFields = nullptr;            // not owned
    TPLUZONETablefields* PluZoneFields = nullptr;              // not owned
    std::vector<std::pair<std::string, TTaxInfo>> TaxInfoList; // keyed by the code as text
    bool GrossMargin = false;
    std::int32_t DepositDept = 0;

private:
    bool search_on(const char* index, const char* key_field, const std::string& value, bool range_links);
    int item_tax_code(platform::data::Table* dept, bool open_closed, bool switch_index);
    bool deposit_from_tagalong(double& price);
    double adjust(double c, platform::data::Table* dept);
    double purchase_deposit(double deposit);
};

// One store or zone of the lists: the row's NAME and its number.
struct TNumberedName : shared::TSysStringObj {
    explicit TNumberedName(std::string name, std::int32_t number = 0)
        : shared::TSysStringObj(std::move(name)), Number(number) {}
    std::int32_t Number;
};

// PLUSTORE.DBF (tag "CODE": CODE + STORE_).
class TPLUStoreTablefields : public TBaseTablefields {
public:
    TPLUStoreTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         RecordLockWait* wait = nullptr);

    BO_FIELD_ACCESSOR(STORE_)
    BO_FIELD_ACCESSOR(CODE)
    BO_FIELD_ACCESSOR(OH_QTY)
    BO_FIELD_ACCESSOR(BIN_)
    BO_FIELD_ACCESSOR(REORD_LVL)
    BO_FIELD_ACCESSOR(REORD_QTY)

    using TBaseTablefields::CODE_Exists;
    bool CODE_Exists(const std::string& code, std::int32_t store);
    // In insert or key entry: CODE := key value, STORE_ := KeyStore.
    void AssignKeyFields() override;
    // Key entry: CODE := key value, and for the range end STORE_ := 999.
    bool AssignRangeFields(bool is_end) override;
    // The stores of a STORES.DBF table (every row's STORE_ and NAME); null: nothing.
    void LoadStores(platform::data::Table* stores);
    // Adds the current row's store n; a null table empties the list.
    void AddStore(platform::data::Table* stores, std::int32_t n);
    // Appends a row (STORE_, CODE, OH_QTY null) for every listed store the item lacks; each
    // append is tried up to 50 times, 100 ms apart on the wait's clock.
    void CreateMissingStores(const std::string& code);

    int STORE__ind, CODE_ind, OH_QTY_ind, BIN__ind, REORD_LVL_ind, REORD_QTY_ind;
    std::int32_t KeyStore = 0;
    std::vector<std::pair<std::string, TNumberedName>> StoreList;
};

// PLUZONE.DBF (tag "CODE": CODE + COMPCODE, the zone code).
class TPLUZONETablefields : public TBaseTablefields {
public:
    TPLUZONETablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                        RecordLockWait* wait = nullptr);

    BO_FIELD_ACCESSOR(CODE)
    BO_FIELD_ACCESSOR(COMPCODE)

    using TBaseTablefields::CODE_Exists;
    bool CODE_Exists(const std::string& code, const std::string& zone);
    void AssignKeyFields() override;
    // Key entry: CODE := key value, and for the range end COMPCODE := the high sort value.
    bool AssignRangeFields(bool is_end) override;
    // The zones of a TERRITRY.DBF table (COMPCODE, NAME).
    void LoadZones(platform::data::Table* territories);
    void AddZone(platform::data::Table* territories, const std::string& zone);
    // Appends a row (COMPCODE, CODE) for every listed zone the item lacks, one try each.
    void CreateMissingZones(const std::string& code);

    std::string KeyZone;
    int CODE_ind, COMPCODE_ind, ENABLED_ind, PRICE_ind, COST_ind, A_PRICE_ind, B_PRICE_ind, C_PRICE_ind;
    int D_PRICE_ind, E_PRICE_ind, F_PRICE_ind, G_PRICE_ind, H_PRICE_ind, I_PRICE_ind, J_PRICE_ind;
    int ZONEDESC_ind, DESC_ind;
    std::vector<std::pair<std::string, TNumberedName>> ZoneList;
};

} // namespace bo
