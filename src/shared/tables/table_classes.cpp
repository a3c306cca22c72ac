// The per-table classes of the store's tables: file names, key look-ups and record rules.
#include "shared/tables/table_classes.h"

#include <cctype>

#include "shared/settings/setup_context.h"

namespace bo {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string text(std::string_view s) {
    return std::string(s);
}

} // namespace

TTablePlu::TTablePlu(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("plu.dbf");
}
bool TTablePlu::FindRecordByCode(std::string_view code) {
    return find_by_key("CODE", {{"CODE", text(code)}});
}

TTablePlu_Arch::TTablePlu_Arch(const shared::SetupContext& setup, platform::Clock& clock)
    : TTablePlu(setup, clock) {
    SetTableName("plu_arch.dbf");
}

TTableDiscTabl::TTableDiscTabl(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("disctabl.dbf");
}

TTableTermHist::TTableTermHist(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("TermHist.dbf");
}

bool TTableTermHist::FindRecordByCodeRecId(std::string_view code, std::string_view kind) {
    EnsureActive();
    SetIndexName("");
    for (First(); !Eof(); Next()) {
        if (FieldByName("code").AsString() == code &&
            equal_ignoring_case(FieldByName("rec_id").AsString(), kind))
            return true;
    }
    return false;
}

TTableScaleUpd::TTableScaleUpd(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("ScaleUpd.dbf");
}

bool TTableScaleUpd::FindRecordByCode(std::string_view code) {
    return find_by_key_or_scan("code", "code", code);
}

TTableCustomer::TTableCustomer(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("customer.dbf");
}
bool TTableCustomer::FindRecordByCode(std::string_view code) {
    return find_by_key("code", {{"code", text(code)}});
}

TTableDept::TTableDept(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("dept.dbf");
}
bool TTableDept::FindRecordByCode(int code) {
    return find_by_key("CODE", {{"code", static_cast<std::int64_t>(code)}});
}

TTableFamily::TTableFamily(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("Family.dbf");
}
bool TTableFamily::FindRecordByCode(std::string_view code) {
    return find_by_key("CODE", {{"code", text(code)}});
}
std::string TTableFamily::GetDesc(std::string_view code) {
    std::string desc;
    if (FindRecordByCode(code)) desc = Field("desc").AsString();
    return desc;
}
std::string TTableFamily::GetDescDef(std::string_view code) {
    std::string desc = GetDesc(code);
    return desc.empty() ? std::string(code) : desc;
}

TTableVendor::TTableVendor(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("vendor.dbf");
}
bool TTableVendor::FindRecordByCode(std::string_view code) {
    return find_by_key("CODE", {{"code", text(code)}});
}

TTableProvince::TTableProvince(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("province.dbf");
}

TTablePriceChg::TTablePriceChg(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("pricechg.dbf");
}

TTablePOrders::TTablePOrders(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("porders.dbf");
}
bool TTablePOrders::FindRecordByPONum(std::string_view ponum) {
    return find_by_key("PONUM", {{"ponum", text(ponum)}});
}
int TTablePOrders::GetOrderState() {
    const std::int64_t status = FieldByName("STATUS").AsInteger();
    if (status == 1) return FieldByName("POSTED_").AsBoolean() ? 4 : 2;
    if (status == 2) return 3;
    return 1;
}

TTablePDetails::TTablePDetails(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("pdetails.dbf");
}
void TTablePDetails::SetRangeByCode(std::string_view code) {
    set_range_by("CODE", {{"code", text(code)}, {"ponum", std::string()}},
                 {{"code", text(code)}, {"ponum", std::string("zzzzzzzzzzzzz")}});
}

TTableSpecial::TTableSpecial(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("Special.dbf");
}
bool TTableSpecial::FindRecordByPOSNum(std::string_view posnum) {
    return find_by_key("POSNUM", {{"POSNUM", text(posnum)}});
}

TTableSpecDets::TTableSpecDets(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("SPECDETS.DBF");
}
void TTableSpecDets::SetRangeByCode(std::string_view code) {
    set_range_by("CODE", {{"code", text(code)}}, {{"code", text(code)}});
}

TTableBmPluEx::TTableBmPluEx(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("BmPluEx.dbf");
}
void TTableBmPluEx::AppendCode(std::string_view code) {
    CheckBrowseMode();
    Append();
    FieldByName("code").SetAsString(code);
    CheckBrowseMode();
}
bool TTableBmPluEx::FindRecordByCode(std::string_view code) {
    return find_by_key("CODE", {{"CODE", text(code)}});
}

TTablePluStore::TTablePluStore(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("plustore.dbf");
}
bool TTablePluStore::FindRecordByCodeStore(std::string_view code, int store) {
    return find_by_key("CODE", {{"code", text(code)}, {"store_", static_cast<std::int64_t>(store)}});
}

TTableLogInOut::TTableLogInOut(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetTableName("loginout.dbf");
}

} // namespace bo
