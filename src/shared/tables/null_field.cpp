// The always-null field (see null_field.h).
#include "shared/tables/null_field.h"

#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"

namespace bo {

namespace {

constexpr const char* kNullFieldName = "NULLFIELD";

// The private record behind the null field: open, in browse state, one row whose only value
// is null, so reads give empty values and writes are refused as outside edit mode.
class NullRecordSet final : public platform::data::DataSet {
public:
    NullRecordSet() : DataSet(make_source()) { Open(); }
    std::string describe() const override { return "Null field (a field the table lacks; no data set)"; }

private:
    static std::unique_ptr<platform::data::RowSource> make_source() {
        auto source = std::make_unique<platform::data::MemoryRowSource>(std::vector<platform::data::FieldDef>{
            {kNullFieldName, platform::data::FieldType::String, 0, 0, false}});
        source->add_row({});
        source->set_read_only(true);
        return source;
    }
};

} // namespace

detail::NullFieldRecord::NullFieldRecord() : record(std::make_unique<NullRecordSet>()) {}
detail::NullFieldRecord::~NullFieldRecord() = default;

TNullfield::TNullfield()
    : NullFieldRecord(),
      Field(*record, 0,
            platform::data::FieldDef{kNullFieldName, platform::data::FieldType::String, 0, 0, false}) {}

} // namespace bo
