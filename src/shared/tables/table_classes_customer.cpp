// The customer detail tables: per-customer ranges, labels and the fields of inserted rows.
#include "shared/tables/table_classes_customer.h"

#include <algorithm>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace bo {

TTableLicense::TTableLicense(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("license.dbf");
}

std::int64_t TTableLicense::SetRangeByCustomer(std::string_view customer) {
    customer_ = std::string(customer);
    try {
        set_range_by("code", {{"code", customer_}, {"license_", std::string()}},
                     {{"code", customer_}, {"license_", std::string("ZZZZZZZZZZ")}});
        return RecordCount();
    } catch (const std::exception&) {
        return 0;
    }
}

void TTableLicense::AfterInsertSetCode() {
    FieldByName("code").SetAsString(customer_);
}

void TTableLicense::SetDisplayLabels() {
    FieldByName("license_").SetDisplayLabel("License #");
    FieldByName("veh_code").SetDisplayLabel("Vehicle Type");
}

void TTableLicense::HideCodeField() {
    FieldByName("code").SetVisible(false);
}

TTableCustOff::TTableCustOff(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("custoff.dbf");
}

std::int64_t TTableCustOff::SetRangeByCustomer(std::string_view customer) {
    customer_ = std::string(customer);
    try {
        const double from = platform::encode_date(1900, 1, 1);
        set_range_by("custoff", {{"custcode", customer_}, {"jdate", from}},
                     {{"custcode", customer_}, {"jdate", clock_.now()}});
        return RecordCount();
    } catch (const std::exception&) {
        return 0;
    }
}

void TTableCustOff::AfterInsertSetCode() {
    FieldByName("custcode").SetAsString(customer_);
}

void TTableCustOff::SetDisplayLabels() {
    FieldByName("jdate").SetDisplayLabel("Date");
    FieldByName("off_code").SetDisplayLabel("Offence Code");
    FieldByName("license_").SetDisplayLabel("License #");
}

void TTableCustOff::HideCodeField() {
    FieldByName("custcode").SetVisible(false);
}

TTableShipAddr::TTableShipAddr(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("shipaddr.dbf");
}

std::int64_t TTableShipAddr::SetRangeByCustomer(std::string_view customer) {
    customer_ = std::string(customer);
    set_range_by("code", {{"code", customer_}, {"seq_", std::int64_t{0}}},
                 {{"code", customer_}, {"seq_", std::int64_t{9999}}}, false);
    return RecordCount();
}

void TTableShipAddr::BeforeInsertFindSeq() {
    high_seq_ = NextSeq();
}

void TTableShipAddr::AfterInsertSetCodeSeq() {
    platform::data::Field& seq = FieldByName("seq_");
    seq.SetReadOnly(false);
    seq.SetAsInteger(high_seq_ + 1);
    seq.SetReadOnly(true);
    FieldByName("code").SetAsString(customer_);
}

void TTableShipAddr::SetDisplayLabels() {
    FieldByName("seq_").SetDisplayLabel("Ship To #");
    for (int i = 0; i < 8; ++i) {
        std::string name = "address0" + std::to_string(i);
        FieldByName(name).SetDisplayLabel("Line " + std::to_string(i + 1));
    }
}

void TTableShipAddr::HideCodeField() {
    FieldByName("code").SetVisible(false);
}

void TTableShipAddr::SetSeqReadOnly() {
    FieldByName("seq_").SetReadOnly(true);
}

int TTableShipAddr::NextSeq() {
    int high = 0;
    for (First(); !Eof(); Next())
        high = std::max(high, static_cast<int>(FieldByName("seq_").AsInteger()));
    return high;
}

} // namespace bo
