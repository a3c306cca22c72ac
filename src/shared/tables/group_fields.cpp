// Group, vendor and bonus-code accessors (see group_fields.h): the keyed searches.
#include "shared/tables/group_fields.h"

#include "platform/data/dataset.h"
#include "platform/data/table.h"

namespace bo {

using platform::data::DataSetState;

bool TDept_Tablefields::CODE_Exists(std::int32_t n) {
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    KeyCode = n;
    return _CODE_Exists(std::to_string(n));
}

void TDept_Tablefields::AssignKeyFields() {
    if (!Search_Table || !Search_Table->Active()) return;
    KeyField_0 = &Search_Table->FieldByName("CODE");
    const DataSetState s = Search_Table->State();
    if (s == DataSetState::Insert || s == DataSetState::SetKey) KeyField_0->SetAsInteger(KeyCode);
}

bool TCodeKeyedTablefields::CODE_Exists(const std::string& code) {
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("CODE");
    return _CODE_Exists(code);
}

void TCodeKeyedTablefields::AssignKeyFields() {
    if (!Search_Table || !Search_Table->Active()) return;
    KeyField_0 = &Search_Table->FieldByName("CODE");
    TBaseTablefields::AssignKeyFields();
}

} // namespace bo
