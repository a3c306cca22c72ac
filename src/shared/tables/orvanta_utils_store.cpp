// The shared helpers that read the settings records and the store's tables: construction,
// pay types and taxes of the store record, tax codes of items and departments, customer
// exemptions, stock adjustment, independent table searches and the program's folders.
#include <charconv>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"

namespace bo {
namespace {

// A field read as an integer; 0 when it is null or its text is no whole number.
std::int64_t integer_or_zero(const platform::data::Field& field) {
    try {
        return field.AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

// A decimal whole number of the trimmed text; 0 when it is none.
int text_as_int(std::string_view text) {
    const std::string t = platform::trim(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size() ? value : 0;
}

constexpr int kPayTypes = 12;

} // namespace

std::unique_ptr<TOrvantaUtils> TOrvantaUtils::Create(shared::SetupContext& ctx, platform::ui::UiService& ui,
                                                     platform::Clock& clock) {
    shared::TestSetup(ctx, ui);
    return std::make_unique<TOrvantaUtils>(ctx, clock);
}

TOrvantaUtils::TOrvantaUtils(const shared::SetupContext& ctx, platform::Clock& clock)
    : ctx_(ctx), clock_(clock), Systag_(std::make_unique<shared::TSysTag>(ctx.current_dir(), "systag.dat")),
      StoreTag_(std::make_unique<shared::TStoreTag>(ctx.DataDir, "StoreTag.Dat")),
      TablePlu_(std::make_unique<TTablePlu>(ctx, clock)),
      TableDept_(std::make_unique<TTableDept>(ctx, clock)),
      TableCustomer_(std::make_unique<TTableCustomer>(ctx, clock)),
      TableDiscTabl_(std::make_unique<TTableDiscTabl>(ctx, clock)) {}

TOrvantaUtils::~TOrvantaUtils() {
    // The design's order: items, departments, store record, customers, discounts, system record.
    TablePlu_.reset();
    TableDept_.reset();
    StoreTag_.reset();
    TableCustomer_.reset();
    TableDiscTabl_.reset();
    Systag_.reset();
}

// ---- Taxes ----------------------------------------------------------------------------------

int TOrvantaUtils::GetTaxCode(platform::data::DataSet& aPlu) {
    int code = static_cast<int>(integer_or_zero(aPlu.FieldByName("tax_code")));
    if (code == 0) {
        const int dept = static_cast<int>(integer_or_zero(aPlu.FieldByName("dept")));
        if (TableDept_->FindRecordByCode(dept))
            code = static_cast<int>(integer_or_zero(TableDept_->FieldByName("taxcode")));
    }
    return code == 0 ? 1 : code;
}

bool TOrvantaUtils::customer_exempt(int aTaxIdx, std::string_view aCustCode) {
    static constexpr const char* kExemptFields[4] = {"gstexempt", "pstexempt", "tx3exempt", "tx4exempt"};
    if (aCustCode.empty() || aTaxIdx < 0 || aTaxIdx > 3) return false;
    if (!TableCustomer_->FindRecordByCode(aCustCode)) return false;
    // A text exemption (an exemption number) counts when not blank; the store's layout keeps
    // the flags as logical fields, where "not empty" means true.
    const platform::data::Field& field = TableCustomer_->FieldByName(kExemptFields[aTaxIdx]);
    if (field.IsNull()) return false;
    if (field.DataType() == platform::data::FieldType::Boolean) return field.AsBoolean();
    return !platform::trim(field.AsString()).empty();
}

double TOrvantaUtils::GetTaxRate(int aTaxIdx, int aTaxCode, std::string_view aCustCode) {
    if (customer_exempt(aTaxIdx, aCustCode)) return 0.0;
    return static_cast<double>(StoreTag_->readtax_rate(aTaxIdx, aTaxCode - 1)) / 100.0;
}

double TOrvantaUtils::GetTotalTaxRate(int aTaxCode, std::string_view aCustCode) {
    double total = 0;
    for (int tax = 0; tax < 4; ++tax)
        total += GetTaxRate(tax, aTaxCode, aCustCode);
    return total;
}

bool TOrvantaUtils::isPriceIncludeTaxes(platform::data::DataSet& aDataSet) {
    return StoreTag_->readtax_included_pricing2(GetTaxCode(aDataSet) - 1);
}

bool TOrvantaUtils::isPriceIncludeBottleDeposit(platform::data::DataSet& aDataSet) {
    return StoreTag_->readprices_include_bottle_deposit2(GetTaxCode(aDataSet) - 1);
}

bool TOrvantaUtils::isCostIncludeBottleDeposit(platform::data::DataSet& aDataSet) {
    return aDataSet.FieldByName("cost__bttl").AsBoolean();
}

bool TOrvantaUtils::isCostIncludeTaxes(platform::data::DataSet& aDataSet) {
    return aDataSet.FieldByName("COST__TAX").AsBoolean();
}

double TOrvantaUtils::CalcAmountBeforeTaxes(double aAmount, std::string_view aCode) {
    if (aCode.empty() || !TablePlu_->FindRecordByCode(aCode) || !isPriceIncludeTaxes(*TablePlu_))
        return aAmount;
    return RoundFloat(aAmount / (1.0 + GetTotalTaxRate(GetTaxCode(*TablePlu_), {})));
}

// ---- Stock ----------------------------------------------------------------------------------

// The design answered true whatever happened; here the answer says whether the on-hand
// quantity was changed and posted.
bool TOrvantaUtils::AdjustInventory(std::string_view aCode, double aQty) {
    TTablePlu items(ctx_, clock_);
    if (!items.FindRecordByCode(aCode)) return false;
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            items.Edit();
            platform::data::Field& on_hand = items.FieldByName("oh_qty");
            on_hand.SetAsFloat(on_hand.AsFloat() - aQty);
            items.Post();
            return true;
        } catch (const platform::Error&) {
            try {
                if (items.State() != platform::data::DataSetState::Browse) items.Cancel();
            } catch (const platform::Error&) {
                // Nothing left pending: the next attempt edits afresh.
            }
            if (attempt < kAttempts) clock_.sleep_ms(50);
        }
    }
    return false;
}

// ---- Pay types ------------------------------------------------------------------------------

bool TOrvantaUtils::isCrDr(int aIdx) const {
    const int code = text_as_int(StoreTag_->readnetwork_pay_code(aIdx));
    return code >= 1 && code <= 12;
}

bool TOrvantaUtils::isAmex(int aIdx) const {
    return text_as_int(StoreTag_->readnetwork_pay_code(aIdx)) == 3;
}

// foreign_cash_type: six one-byte tender numbers counted from 1 (0: unused), offset 6445.
bool TOrvantaUtils::isForeignCash(int aIdx) const {
    for (int entry = 1; entry <= 6; ++entry)
        if (GetForeignCashToTenderIndex(entry) == aIdx) return true;
    return false;
}

int TOrvantaUtils::GetForeignCashToTenderIndex(int a1basedIdx) const {
    if (a1basedIdx < 1 || a1basedIdx > 6) return -1;
    const platform::BinaryField& field = shared::storetag_field(shared::StoreTagField::foreign_cash_type);
    const std::uint8_t* image = StoreTag_->BuffPtr();
    return static_cast<int>(image[field.offset + static_cast<std::size_t>(a1basedIdx - 1)]) - 1;
}

int TOrvantaUtils::FindPayIndexByPayCcCode(std::string_view aOneChar) const {
    for (int i = 0; i < kPayTypes; ++i)
        if (StoreTag_->readpay_cc_code(i) == aOneChar) return i;
    return -1;
}

int TOrvantaUtils::FindPayIndexByNetworkPayCode(std::string_view aPayCode) const {
    for (int i = 0; i < kPayTypes; ++i)
        if (StoreTag_->readnetwork_pay_code(i) == aPayCode) return i;
    return -1;
}

int TOrvantaUtils::FindPayIndexByPayName(std::string_view aPayName) const {
    return FindPayIndexByNetworkPayCode(PayNameToNetworkPayCode(aPayName));
}

// ---- Independent searches -------------------------------------------------------------------

namespace {

// Walks a table of its own over directory\name from the first record; the record number of
// the first record whose field, as text, equals value; -1 when none.
std::int64_t loop_search(platform::Clock& clock, const std::string& directory, const std::string& name,
                         std::string_view value, std::string_view field_name) {
    platform::data::Table table(&clock);
    table.SetDatabaseName(directory);
    table.SetTableName(name);
    table.Open();
    platform::data::Field& field = table.FieldByName(field_name);
    for (table.First(); !table.Eof(); table.Next())
        if (field.AsString() == value) return table.RecNo();
    return -1;
}

} // namespace

bool TOrvantaUtils::IndependentLoopSearch(std::string_view Val, std::string_view aFieldName,
                                          std::string_view aFullPath) {
    std::string directory = platform::fs::ExtractFilePath(aFullPath);
    return loop_search(clock_, directory, platform::fs::ExtractFileName(aFullPath), Val, aFieldName) >= 0;
}

std::int64_t TOrvantaUtils::IndependentLoopSearchRecNo(std::string_view Val, std::string_view aFieldName,
                                                       const platform::data::Table& CallerTable) {
    return loop_search(clock_, CallerTable.DatabaseName(), CallerTable.TableName(), Val, aFieldName);
}

// ---- Folders --------------------------------------------------------------------------------

std::string TOrvantaUtils::GetBaseDir() const {
    std::string dir = ctx_.winprog;
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    std::string parent = platform::fs::ExtractFilePath(dir);
    if (parent.size() > 1 && (parent.back() == '\\' || parent.back() == '/') &&
        parent[parent.size() - 2] != ':')
        parent.pop_back();
    return parent;
}

std::string TOrvantaUtils::GetImagesDir() const {
    return GetBaseDir() + "\\IMAGES";
}

std::string TOrvantaUtils::GetQvmBaseDir() const {
    std::string dir = platform::lower_text(Systag_->readwindows_program_directory());
    const std::size_t at = dir.find("\\winprog");
    if (at != std::string::npos) dir.erase(at, 8);
    return dir;
}

} // namespace bo
