// The serial-number master accessor (see serial_master_fields.h).
#include "orderdesk/helpers/data/serial_master_fields.h"

#include <exception>

#include "orderdesk/helpers/data/document_line_fields.h"
#include "platform/data/table.h"

namespace orderdesk {

namespace {

// Selects the noted index of a table again when it goes out of scope.
class IndexRestore {
public:
    explicit IndexRestore(platform::data::Table& table) : table_(table), noted_(table.IndexName()) {}
    ~IndexRestore() {
        try {
            table_.SetIndexName(noted_);
        } catch (const std::exception&) {
            // The noted index cannot be selected again (it went away): the table keeps the
            // one it has, as a destructor cannot report.
        }
    }
    IndexRestore(const IndexRestore&) = delete;
    IndexRestore& operator=(const IndexRestore&) = delete;

private:
    platform::data::Table& table_;
    std::string noted_;
};

} // namespace

TSNMaster_Tablefields::TSNMaster_Tablefields(platform::data::DataSet* table,
                                             platform::data::Table* search_table, bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    ORDERDESK_SNMASTER_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

bool TSNMaster_Tablefields::Serial_Exists(const std::string& code, const std::string& esn) {
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (!Search_Table) return false;
    IndexRestore restore(*Search_Table);
    try {
        Search_Table->SetIndexName("code");
    } catch (const std::exception&) {
        return false; // no index to search on: no such serial number
    }
    KeyESN = esn;
    return _CODE_Exists(code);
}

void TSNMaster_Tablefields::AssignKeyFields() {
    if (!Search_Table || !Search_Table->Active() || !key_entry_or_insert(*Search_Table)) return;
    KeyField_0 = &Search_Table->FieldByName("CODE");
    TBaseTablefields::AssignKeyFields();
    Search_Table->FieldByName("ESN").SetAsString(KeyESN);
}

} // namespace orderdesk
