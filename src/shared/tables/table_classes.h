// The per-table classes of the store's tables: each fixes its .DBF file name and adds the
// key look-ups and small record rules that several forms need for that table. The customer
// detail tables are in table_classes_customer.h, the user tables in user_table.h.
#pragma once

#include <string>
#include <string_view>

#include "shared/tables/orvanta_table.h"

namespace bo {

// Every look-up below opens the table when closed, selects its index, goes to the key and
// answers whether the exact key was found; a missing index or key field raises DataError.

class TTablePlu : public TOrvantaTable {
public:
    TTablePlu(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByCode(std::string_view code); // index "CODE"
};

class TTablePlu_Arch : public TTablePlu {
public:
    TTablePlu_Arch(const shared::SetupContext& setup, platform::Clock& clock);
};

class TTableDiscTabl : public TOrvantaTable {
public:
    TTableDiscTabl(const shared::SetupContext& setup, platform::Clock& clock);
};

class TTableTermHist : public TOrvantaTable {
public:
    TTableTermHist(const shared::SetupContext& setup, platform::Clock& clock);
    // Natural order, from the first row: `code` equal exactly and `rec_id` equal without
    // regard to case.
    bool FindRecordByCodeRecId(std::string_view code, std::string_view kind);
};

class TTableScaleUpd : public TOrvantaTable {
public:
    TTableScaleUpd(const shared::SetupContext& setup, platform::Clock& clock);
    // Index "code"; when the look-up raises (no such index), a scan in natural order.
    bool FindRecordByCode(std::string_view code);
};

class TTableCustomer : public TOrvantaTable {
public:
    TTableCustomer(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByCode(std::string_view code); // index "code"
};

class TTableDept : public TOrvantaTable {
public:
    TTableDept(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByCode(int code); // index "CODE", integer key
};

// The item families ("Family.dbf"): a family's description by its code.
class TTableFamily : public TOrvantaTable {
public:
    TTableFamily(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByCode(std::string_view code); // index "CODE"
    // "desc" of the family; empty when no family has the code.
    std::string GetDesc(std::string_view code);
    // GetDesc, or the code itself when that is empty.
    std::string GetDescDef(std::string_view code);
};

class TTableVendor : public TOrvantaTable {
public:
    TTableVendor(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByCode(std::string_view code); // index "CODE"
};

class TTableProvince : public TOrvantaTable {
public:
    TTableProvince(const shared::SetupContext& setup, platform::Clock& clock);
};

class TTablePriceChg : public TOrvantaTable {
public:
    TTablePriceChg(const shared::SetupContext& setup, platform::Clock& clock);
};

class TTablePOrders : public TOrvantaTable {
public:
    TTablePOrders(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByPONum(std::string_view ponum); // index "PONUM"
    // Of the current row: 4 placed and posted, 2 placed and not received, 3 status 2, else 1.
    int GetOrderState();
};

class TTablePDetails : public TOrvantaTable {
public:
    TTablePDetails(const shared::SetupContext& setup, platform::Clock& clock);
    // Index "CODE": the rows of an item, every order number.
    void SetRangeByCode(std::string_view code);
};

class TTableSpecial : public TOrvantaTable {
public:
    TTableSpecial(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByPOSNum(std::string_view posnum); // index "POSNUM"
};

class TTableSpecDets : public TOrvantaTable {
public:
    TTableSpecDets(const shared::SetupContext& setup, platform::Clock& clock);
    void SetRangeByCode(std::string_view code); // index "CODE"
};

class TTableBmPluEx : public TOrvantaTable {
public:
    TTableBmPluEx(const shared::SetupContext& setup, platform::Clock& clock);
    // Retried CheckBrowseMode, Append, CODE := code, CheckBrowseMode (posts the row).
    void AppendCode(std::string_view code);
    bool FindRecordByCode(std::string_view code); // index "CODE"
};

class TTablePluStore : public TOrvantaTable {
public:
    TTablePluStore(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByCodeStore(std::string_view code, int store); // index "CODE"
};

class TTableLogInOut : public TOrvantaTable {
public:
    TTableLogInOut(const shared::SetupContext& setup, platform::Clock& clock);
};

} // namespace bo
