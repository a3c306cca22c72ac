// Customer accessor (see customer_fields.h): binding order and the customer search.
#include "shared/tables/customer_fields.h"

#include <cstdio>

#include "platform/data/dataset.h"
#include "platform/data/table.h"

namespace bo {

TCustomer_Tablefields::TCustomer_Tablefields(platform::data::DataSet* table,
                                             platform::data::Table* search_table, RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    BO_CUSTOMER_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
    // The six promotion groups in one pass over i, then the search fields.
    const char* promo[] = {"PROMOCOD", "PROMODAT", "PROMOQTY", "PROMOSOL", "PROMONEG", "PROMOSTA"};
    char name[16];
    for (int i = 0; i < 10; ++i)
        for (int g = 0; g < 6; ++g) {
            std::snprintf(name, sizeof name, "%s%02d", promo[g], i);
            add_slot(Indexed[g * 10 + i], name);
        }
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "SEARCH%02d", i);
        add_slot(Indexed[60 + i], name);
    }
    BO_CUSTOMER_TAIL_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

bool TCustomer_Tablefields::CODE_Exists(const std::string& code) {
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (!Search_Table) return false;
    platform::data::Table& t = *Search_Table;
    return look_up(t, {"CODE"}, [&] {
        KeyField_0 = t.FindField("CODE");
        if (!_CODE_Exists(code)) return false;
        KeyValue_0 = t.FieldByName("CODE").AsString();
        return true;
    });
}

} // namespace bo
