// Look-ups and small record operations of the register's per-table classes.
#include "register/tables/table_classes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"

namespace reg {

using platform::data::Field;

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// n as two digits: "00".."11".
std::string two_digits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

} // namespace

// --- special orders ---

bool TTableSpecial::FindOrder(std::string_view) {
    return false;
}

Field& TTableSpecial::PosnumField() {
    return FieldByName("posnum");
}

Field& TTableSpecial::TotalField() {
    return FieldByName("total");
}

void TTableSpecial::GotoNearestPosnum(std::string_view posnum) {
    nearest_search("POSNUM", [&] { FieldByName("posnum").SetAsString(posnum); });
}

bool TTableSpecial::FindPosnum(std::string_view posnum) {
    return key_search("POSNUM", [&] { FieldByName("POSNUM").SetAsString(posnum); });
}

int TTableSpecial::FirstFreeRoaSlot() {
    for (int n = 0; n < 12; ++n)
        if (trim_spaces(FieldByName("ROATRANS" + two_digits(n)).AsString()).empty()) return n;
    return -1;
}

double TTableSpecial::RoaTotal() {
    double total = 0;
    for (int n = 0; n < 12; ++n)
        total += FieldByName("roaamt" + two_digits(n)).AsFloat();
    return total;
}

bool TTableBntOrdMt::FindOrder(std::string_view number) {
    return key_search("CONTRACTNM", [&] { FieldByName("contractnm").SetAsString(number); });
}

Field& TTableBntOrdMt::PosnumField() {
    return FieldByName("contractnm");
}

Field& TTableBntOrdMt::TotalField() {
    return FieldByName("totalcont");
}

// --- customers ---

bool TTableCustomer::FindKey(std::string_view code) {
    return key_search("CODE", [&] { FieldByName("code").SetAsString(code); });
}

bool TTableCustomer::FindActive(std::string_view code) {
    return FindKey(code) && IsActive();
}

bool TTableCustomer::IsActive() {
    Field* inactive = FindField("inactive");
    if (!inactive) return false;
    return inactive->IsNull() || !inactive->AsBoolean();
}

std::string TTableCustomer::LastCommaFirstName() {
    const std::string last = FieldByName("lastname").AsString();
    const std::string first = FieldByName("firstname").AsString();
    if (last.empty() || first.empty()) return last + first;
    return last + ", " + first;
}

std::string TTableCustomer::PriceTypeIntToStr() {
    const std::int64_t n = FieldByName("type").AsInteger();
    if (n >= 1 && n <= 26) return std::string(1, static_cast<char>(64 + n));
    if (n >= 33 && n <= 58) return std::string(2, static_cast<char>(32 + n));
    return "None";
}

// --- items ---

bool TTablePlu::FindKey(std::string_view code) {
    return FindCode(code);
}

bool TTablePlu::FindCode(std::string_view code) {
    EnsureActive();
    SetIndexName("code");
    SavePosition();
    SetKey();
    FieldByName("code").SetAsString(code);
    return GotoKey();
}

bool TTablePlu::FindAlternateNumber(std::string_view number) {
    EnsureActive();
    for (const char* tag : {"PLU_NUM", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"}) {
        SetIndexName(tag);
        SetKey();
        FieldByName(tag).SetAsString(number);
        if (GotoKey()) return true;
    }
    return false;
}

bool TTablePlu::FindAnyNumber(std::string_view number) {
    return FindKey(number) || FindAlternateNumber(number);
}

std::string TTablePlu::CodeOf(std::string_view number) {
    return FindAnyNumber(number) ? FieldByName("code").AsString() : std::string();
}

void TTablePlu::GotoNearestCode(std::string_view code) {
    nearest_search("code", [&] { FieldByName("code").SetAsString(code); });
}

bool TTablePlu::HasField(std::string_view name) {
    EnsureActive();
    return FindField(name) != nullptr;
}

std::int64_t TTablePlu::IntegerFieldOf(std::string_view code, std::string_view field) {
    if (!HasField(field) || !FindKey(code)) return 0;
    Field& f = FieldByName(field);
    const std::int64_t value = f.IsNull() ? 0 : f.AsInteger();
    RestorePosition();
    return value;
}

bool TTablePlu::HasPrintMessage(std::string_view code) {
    if (!key_search("code", [&] { FieldByName("code").SetAsString(code); })) return false;
    Field* message = FindField("print_mess");
    return message && !message->IsNull() && message->AsBoolean();
}

bool TTablePlu::IsGiftCard(std::string_view code) {
    return FindKey(code) && IsGiftCardRecord();
}

bool TTablePlu::IsGiftCardRecord() {
    return FieldByName("serial_").AsInteger() == 5;
}

bool TTablePlu::IsRentalItem(std::string_view code) {
    if (!FindKey(code)) return false;
    try {
        return FieldByName("serial_").AsInteger() == 6;
    } catch (const std::exception&) {
        return false;
    }
}

bool TTablePlu::IsInvType(int type) {
    return FieldByName("inv_type").AsInteger() == type;
}

// --- serial numbers ---

bool TTableSnMasterAncester::FindEsn(std::string_view esn) {
    try {
        return key_search("ESNONLY", [&] { FieldByName("esn").SetAsString(esn); });
    } catch (const std::exception&) {
        return false;
    }
}

bool TTableSnMasterAncester::FindCodeEsn(std::string_view code, std::string_view esn) {
    try {
        return key_search("CODE", [&] {
            FieldByName("code").SetAsString(code);
            FieldByName("esn").SetAsString(esn);
        });
    } catch (const std::exception&) {
        return false;
    }
}

bool TTableSnRedeemAncester::FindRedemption(std::string_view posnum, platform::TDateTime date,
                                            std::string_view esn) {
    return key_search("ESN", [&] {
        FieldByName("posnum").SetAsString(posnum);
        FieldByName("date_redm").SetAsDateTime(date);
        FieldByName("esn").SetAsString(esn);
    });
}

bool TTableTransNum::FindTransaction(platform::TDateTime date, std::string_view posnum) {
    return key_search("DATETRANS", [&] {
        FieldByName("jdate").SetAsDateTime(date);
        FieldByName("posnum").SetAsString(posnum);
    });
}

bool TTableTransNum::FindSale(platform::TDateTime date, std::string_view posnum, std::string_view clerk,
                              std::string_view custcode, std::string_view amount) {
    if (!FindTransaction(date, posnum)) return false;
    Field& day = FieldByName("jdate");
    Field& number = FieldByName("posnum");
    // A value as the row would hold it: cut to the field's width, blanks trimmed.
    const auto stored = [](const Field& field, std::string_view text) {
        return trim_spaces(
            text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(field.Size()))));
    };
    const std::string wanted_number = stored(number, posnum);
    const double wanted_day = std::floor(date);
    for (; !Eof(); Next()) {
        if (day.IsNull() || std::floor(day.AsDateTime()) != wanted_day ||
            trim_spaces(number.AsString()) != wanted_number)
            break;
        const Field& clerk_field = FieldByName("clerk");
        const Field& customer = FieldByName("custcode");
        const Field& total = FieldByName("amount");
        if (trim_spaces(clerk_field.AsString()) == stored(clerk_field, clerk) &&
            trim_spaces(customer.AsString()) == stored(customer, custcode) &&
            trim_spaces(total.AsString()) == stored(total, amount))
            return true;
    }
    return false;
}

bool TTableRxList::FindPrescription(std::string_view number) {
    return key_search("RXNUM", [&] { FieldByName("rxnum").SetAsString(number); });
}

// --- gift cards and rewards ---

bool TTableGiftCard::FindCard(std::string_view card_number) {
    EnsureActive();
    Field& field = FieldByName("cardnum"); // a missing field raises
    try {
        SetIndexName("CARDNUM");
        SetKey();
        field.SetAsString(card_number);
        return GotoKey();
    } catch (const std::exception&) {
        return false;
    }
}

bool TTableCustomerGcRewardTransReference::LocatePosnum(std::string_view posnum) {
    EnsureActive();
    for (First(); !Eof(); Next())
        if (FieldByName("posnum").AsString() == posnum) return true;
    return false;
}

// --- users ---

bool TTableUser::FindCode(int user) {
    return key_search("USER", [&] { FieldByName("user").SetAsInteger(user); });
}

bool TTableUser::HasEnabledField() {
    try {
        EnsureActive();
        return FindField("enabled") != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

// --- ship-to addresses ---

int TTableShipAddr::SetCodeRange(std::string_view code) {
    if (!Active()) return 0;
    CancelRange();
    if (lower(IndexName()) != "code") SetIndexName("code");
    SetRangeStart();
    FieldByName("code").SetAsString(code);
    FieldByName("seq_").SetAsInteger(0);
    SetRangeEnd();
    FieldByName("code").SetAsString(code);
    FieldByName("seq_").SetAsInteger(1000);
    ApplyRange();
    return static_cast<int>(RecordCount());
}

bool TTableShipAddr::FindShipTo(std::string_view code, int sequence) {
    if (sequence < 0) return false;
    EnsureActive();
    if (upper(IndexName()) != "CODE") SetIndexName("CODE");
    SetKey();
    FieldByName("code").SetAsString(code);
    FieldByName("seq_").SetAsInteger(sequence);
    return GotoKey();
}

void TTableShipAddr::SetDisplayLabels() {
    FieldByName("seq_").SetDisplayLabel("Ship To #");
    for (int n = 0; n < 4; ++n)
        FieldByName("address" + two_digits(n)).SetDisplayLabel("Address Line " + std::to_string(n + 1));
}

void TTableShipAddr::SetFieldsReadOnly() {
    FieldByName("seq_").SetReadOnly(true);
    for (int n = 0; n < 4; ++n)
        FieldByName("address" + two_digits(n)).SetReadOnly(true);
}

void TTableShipAddr::HideCodeField() {
    FieldByName("code").SetVisible(false);
}

// --- small code tables ---

bool TTableProvince::FindKey(std::string_view code) {
    try {
        EnsureActive();
        if (lower(IndexName()) != "code") SetIndexName("code");
        SetKey();
        FieldByName("code").SetAsString(code);
        return GotoKey();
    } catch (const std::exception&) {
        return false;
    }
}

// Tag names of a compound index hold letters, digits and underscores only, so the tags the
// design calls "bus-code" and "src-code" are BUS_CODE and SRC_CODE.
bool TTableBusiness::FindKey(std::string_view code) {
    return key_search("BUS_CODE", [&] { FieldByName("bus_code").SetAsString(code); });
}

bool TTableSource::FindKey(std::string_view code) {
    return key_search("SRC_CODE", [&] { FieldByName("src_code").SetAsString(code); });
}

bool TTablePreEntryDetails::HasDirective(std::string_view directive) {
    EnsureActive();
    const std::string wanted = lower(directive);
    for (First(); !Eof(); Next())
        if (lower(FieldByName("directive").AsString()) == wanted) return true;
    return false;
}

// --- departments ---

bool TTableDept::FindCode(int dept) {
    return key_search("CODE", [&] { FieldByName("code").SetAsInteger(dept); });
}

bool TTableDept::IsScaleDept(int dept) {
    if (!FindCode(dept)) return false;
    Field* scale = FindField("scale");
    return scale && scale->AsInteger() == 1;
}

std::string TTableDept::Caption() {
    return std::to_string(FieldByName("code").AsInteger()) + " - " + FieldByName("name").AsString();
}

std::string TTableDept::CaptionOf(int dept) {
    return FindCode(dept) ? Caption() : std::to_string(dept);
}

bool TTableDept::IsClerkTotal(int dept) {
    if (!FindCode(dept)) return false;
    Field* clerk_total = FindField("clerktot");
    return clerk_total && clerk_total->AsBoolean();
}

bool TTableDept::AnyClerkTotal() {
    EnsureActive();
    Field* clerk_total = FindField("clerktot");
    if (!clerk_total) return false;
    for (; !Eof(); Next())
        if (clerk_total->AsBoolean()) return true;
    return false;
}

bool TTableSubDept::FindCode(int sub_dept) {
    return key_search("CODE", [&] { FieldByName("code").SetAsInteger(sub_dept); });
}

// --- terminal summary work tables ---

void TTableTempVuvoDezaSubDept::CreateDeptSubIndex() {
    if (Active()) Close();
    add_expression_tag("deptsub", "STR(dept,4,0)+STR(sub_dept,4,0)");
}

bool TTableTempVuvoDezaSubDept::FindDeptSub(int dept, int sub_dept) {
    return key_search("deptsub", [&] {
        FieldByName("dept").SetAsInteger(dept);
        FieldByName("sub_dept").SetAsInteger(sub_dept);
    });
}

void TTableTempVuvoDezaDeptClerk::CreateDeptClerkIndex() {
    if (Active()) Close();
    add_expression_tag("deptclerk", "STR(dept,4,0)+STR(clerk,4,0)");
}

bool TTableTempVuvoDezaDeptClerk::FindDeptClerk(int dept, int clerk) {
    return key_search("deptclerk", [&] {
        FieldByName("dept").SetAsInteger(dept);
        FieldByName("clerk").SetAsInteger(clerk);
    });
}

void TTableTempVuvoDezaDeptClerk::SetDeptRange(int dept) {
    EnsureActive();
    SetRangeStart();
    FieldByName("dept").SetAsInteger(dept);
    FieldByName("clerk").SetAsInteger(1);
    SetRangeEnd();
    FieldByName("dept").SetAsInteger(dept);
    FieldByName("clerk").SetAsInteger(9999);
    ApplyRange();
}

// --- stores ---

// The layouts' STORE# is stored as STORE_ (field and tag names hold no '#').
bool TTableStores::FindStore(int store) {
    return key_search("STORE_", [&] { FieldByName("store_").SetAsInteger(store); });
}

bool TTablePluStore::FindCodeStore(std::string_view code, int store) {
    return key_search("CODE", [&] {
        FieldByName("code").SetAsString(code);
        FieldByName("store_").SetAsInteger(store);
    });
}

// --- sales profile ---

std::int64_t TTableProfile::FilterPosnum(std::string_view posnum) {
    const std::string number = trim_spaces(posnum);
    bool digits = !number.empty();
    for (char c : number)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        throw platform::data::DataError(FullPathToTable() + ": the register number \"" + std::string(posnum) +
                                        "\" to filter on is not a number");
    EnsureActive();
    // A text column is compared as text (blanks ignored), a numeric one as a number.
    const Field& field = FieldByName("posnum");
    const bool text = field.DataType() == platform::data::FieldType::String;
    SetFilter(text ? "ALLTRIM(posnum) == \"" + number + "\"" : "posnum = " + number);
    if (!Filtered()) SetFiltered(true);
    return RecordCount();
}

} // namespace reg
