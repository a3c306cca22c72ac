// The shared helpers that need neither settings nor tables: money rounding, packed dates and
// day numbers, poll texts of field values, delimited texts, padding and file helpers.
#include "shared/tables/orvanta_utils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/orvanta_string.h"

namespace bo {
namespace {

// A decimal integer as the class library's StrToIntDef reads it: optional blanks around,
// an optional sign, digits; anything else gives the default.
int to_int_or(std::string_view text, int fallback) {
    const std::string t = platform::trim(text);
    std::string_view s = t;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return fallback;
    return value;
}

// A decimal number with "." as separator (never the user's locale); false when the whole
// trimmed text is not one.
bool to_double(std::string_view text, double& out) {
    const std::string t = platform::trim(text);
    if (t.empty()) return false;
    std::string_view s = t;
    if (s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

} // namespace

// ---- Money --------------------------------------------------------------------------------

double TOrvantaUtils::RoundFloat(double value) {
    if (value == 0.0) return 0.0;
    const long double scaled = static_cast<long double>(value) * 100.0L + (value > 0 ? 0.501L : -0.501L);
    // Whole cents must fit a 64-bit integer, as the truncation the rounding is built on.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18L) return value;
    const std::int64_t cents = static_cast<std::int64_t>(scaled);
    return static_cast<double>(cents) / 100.0;
}

std::string TOrvantaUtils::CurrencyRoundFmt(double aDouble) {
    return platform::format_bo("%.2f", {RoundFloat(aDouble)});
}

double TOrvantaUtils::CalcByDiscountPercentage(double aDiscPerc, double aValue) {
    return RoundFloat(aValue - aValue * aDiscPerc / 100.0);
}

double TOrvantaUtils::CalcPercentage(double aOrig, double aNew) {
    if (aOrig == 0.0) return 0.0;
    return (aOrig - aNew) / aOrig * 100.0;
}

double TOrvantaUtils::CalcGmPerc(double aPrice, double aCost) {
    if (aCost == 0.0 || aPrice == 0.0) return 0.0;
    return (aPrice - aCost) / aPrice * 100.0;
}

std::string TOrvantaUtils::CentsText(double amount) {
    double shown = 0;
    to_double(platform::format_bo("%.2f", {amount}), shown);
    const double cents = std::round((shown - std::trunc(shown)) * 100.0);
    return platform::format_bo("%.2d", {static_cast<std::int64_t>(cents)});
}

// ---- Pay names ------------------------------------------------------------------------------

std::string TOrvantaUtils::PayNameToNetworkPayCode(std::string_view aPayName) {
    const std::string name = platform::lower_text(platform::trim(aPayName));
    if (name == "visa") return "2";
    if (name == "mcard") return "1";
    if (name == "amex") return "3";
    if (name == "debit") return "12";
    if (name == "diner" || name == "dinner") return "6";
    if (name == "disc") return "4";
    return "0";
}

// ---- Dates ----------------------------------------------------------------------------------

PackedDate TOrvantaUtils::makeadate(int year, int month, int day) {
    return static_cast<PackedDate>((year % 100) * 512 + month * 32 + day);
}

// Day number of a packed date: y = two-digit year - 80 (+100 when negative), then
// y * 365 + y div 4 + days before the month + day - leap + 1, where leap is 1 in January and
// February of a year divisible by 4. A month field of 0 or above 12 counts no days before
// it (and no leap day).
DayNumber TOrvantaUtils::datetojul(PackedDate aDate) {
    if (aDate == 0) return 0;
    const int day = aDate & 0x1F;
    const int month = (aDate >> 5) & 0x0F;
    int y = (aDate >> 9) - 80;
    if (y < 0) y += 100;
    const int before = month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
    const int leap = y % 4 == 0 && (month == 1 || month == 2) ? 1 : 0;
    return static_cast<DayNumber>(y * 365 + y / 4 + before + day - leap + 1);
}

DayNumber TOrvantaUtils::OvDateToJdate(std::string_view aDate) {
    const int year = aDate.size() > 3 ? to_int_or(aDate.substr(0, 4), 0) : 0;
    const int month = aDate.size() > 5 ? to_int_or(aDate.substr(4, 2), 0) : 0;
    const int day = aDate.size() > 7 ? to_int_or(aDate.substr(6, 2), 0) : 0;
    return datetojul(makeadate(year, month, day));
}

DayNumber TOrvantaUtils::TDateToJdate(platform::TDateTime aDate) {
    return OvDateToJdate(platform::format_date_time("yyyymmdd", aDate));
}

platform::TDateTime TOrvantaUtils::PollDateToTDateTime(std::string_view aStr) {
    if (aStr.size() != 8) return 0;
    auto part = [&](std::size_t at, std::size_t len) {
        const std::string_view s = aStr.substr(at, len);
        for (char c : s)
            if (c < '0' || c > '9')
                throw platform::data::ConversionError("'" + std::string(aStr) +
                                                      "' is not a valid date yyyymmdd (non-digit in '" +
                                                      std::string(s) + "')");
        return to_int_or(s, 0);
    };
    const int year = part(0, 4), month = part(4, 2), day = part(6, 2);
    platform::TDateTime out = 0;
    if (!platform::try_encode_date(year, month, day, out)) return 0;
    return out;
}

double TOrvantaUtils::GetDaysDiff(platform::TDateTime aSDate, platform::TDateTime aEDate) {
    return aEDate - aSDate;
}

double TOrvantaUtils::GetWeeksDiffRoundUp(platform::TDateTime aSDate, platform::TDateTime aEDate) {
    const double w = (GetDaysDiff(aSDate, aEDate) + 1.0) / 7.0;
    if (w != std::trunc(w)) return std::trunc(w) + 1.0;
    return w;
}

void TOrvantaUtils::TimeStrToTimeCStruct(std::string_view aStr, time_c& aTime) {
    aTime.ti_hour = static_cast<std::uint8_t>(aStr.size() > 1 ? to_int_or(aStr.substr(0, 2), 0) : 0);
    aTime.ti_min = static_cast<std::uint8_t>(aStr.size() > 3 ? to_int_or(aStr.substr(2, 2), 0) : 0);
    aTime.ti_sec = static_cast<std::uint8_t>(aStr.size() > 5 ? to_int_or(aStr.substr(4, 2), 0) : 0);
    aTime.ti_hund = 0;
}

// ---- Fields ---------------------------------------------------------------------------------

// Poll text of a field: null -> ""; small and normal integers in decimal (an item table's
// TYPE mapped through PriceTypeUpdate); booleans "1"/"0"; floats value * 100 rounded to the
// nearest integer, halves to even ("2.5" -> "250"); date-times "yyyymmdd"; every other type
// (text, date, time, currency, word) its text form ("" when that cannot be read).
std::string TOrvantaUtils::FormatValueForPoll(const platform::data::Field& Sender) {
    using platform::data::FieldType;
    std::string text;
    try {
        text = Sender.AsString();
    } catch (const std::exception&) {
        text.clear();
    }
    if (Sender.IsNull()) return {};
    switch (Sender.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        std::int64_t value = Sender.AsInteger();
        if (platform::upper_text(Sender.FieldName()) == "TYPE" && Sender.dataset().FindField("PLU_NUM") &&
            Sender.dataset().FindField("TAGALONG"))
            value = PriceTypeUpdate(static_cast<int>(value));
        return platform::int_to_str(value);
    }
    case FieldType::Boolean:
        return Sender.AsBoolean() ? "1" : "0";
    case FieldType::Float:
        return platform::int_to_str(static_cast<std::int64_t>(std::nearbyint(Sender.AsFloat() * 100.0)));
    case FieldType::DateTime:
        return platform::format_date_time("yyyymmdd", Sender.AsDateTime());
    default:
        return text;
    }
}

int TOrvantaUtils::PriceTypeUpdate(int TableType) {
    switch (TableType) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 6;
    case 5:
        return 4;
    case 6:
        return 7;
    default:
        return 1;
    }
}

void TOrvantaUtils::UpdateFieldValue(platform::data::Field& aField, std::string_view aStr) {
    using platform::data::FieldType;
    try {
        switch (aField.DataType()) {
        case FieldType::String:
        case FieldType::Memo:
            aField.SetAsString(aStr);
            break;
        case FieldType::SmallInt:
        case FieldType::Integer: {
            const std::string t = platform::trim(aStr);
            std::int64_t value = 0;
            const char* begin = t.data() + (!t.empty() && t.front() == '+' ? 1 : 0);
            const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return;
            aField.SetAsInteger(value);
            break;
        }
        case FieldType::Boolean:
            aField.SetAsBoolean(platform::trim(aStr) == "1");
            break;
        case FieldType::Float: {
            double value = 0;
            if (to_double(aStr, value)) aField.SetAsFloat(value);
            break;
        }
        case FieldType::Date:
        case FieldType::DateTime:
            aField.SetAsDateTime(PollDateToTDateTime(aStr));
            break;
        default:
            break;
        }
    } catch (const platform::data::DataError&) {
        // A text the field cannot hold, or a data set not being edited: the field keeps its value.
    }
}

void TOrvantaUtils::EnsureBoolFieldsNotNull(platform::data::DataSet& aDataSet) {
    using platform::data::DataSetState;
    if (!aDataSet.Active()) return;
    const DataSetState state = aDataSet.State();
    if (state != DataSetState::Edit && state != DataSetState::Insert) return;
    for (int i = 0; i < aDataSet.FieldCount(); ++i) {
        platform::data::Field& f = aDataSet.Fields(i);
        try {
            if (f.DataType() == platform::data::FieldType::Boolean && f.IsNull()) f.SetAsBoolean(false);
        } catch (const platform::data::DataError&) {
            // A field that cannot be written (read-only, say) is skipped.
        }
    }
    if (state == DataSetState::Edit) {
        aDataSet.Post();
        aDataSet.Edit();
    }
}

std::string TOrvantaUtils::QryComposeAllFieldNames(const platform::data::DataSet& aDataSet,
                                                   std::string_view aQualifier) {
    std::string out;
    for (int i = 0; i < aDataSet.FieldCount(); ++i) {
        if (i > 0) out += ',';
        if (!aQualifier.empty()) out.append(aQualifier).append(".");
        out += '"' + aDataSet.Fields(i).FieldName() + '"';
    }
    return out;
}

void TOrvantaUtils::IncreaseDisplayWidth(platform::data::Field& aField, int aBy) {
    aField.SetDisplayWidth(aField.DisplayWidth() + aBy);
}

double TOrvantaUtils::GetFieldGrandTotal(const platform::data::Field&) {
    return 0;
}

bool TOrvantaUtils::FieldHasGrandTotal(const platform::data::Field& aFld) {
    return GetFieldGrandTotal(aFld) != 0;
}

bool TOrvantaUtils::XferIsInTransit(platform::data::DataSet& aHeader, int aCurrStore) {
    // The stores compare as members of a set of bytes: only 0..255 can match.
    if (aCurrStore < 0 || aCurrStore > 255) return true;
    const std::int64_t from = aHeader.FieldByName("FStore_").AsInteger();
    const std::int64_t to = aHeader.FieldByName("Store_").AsInteger();
    return aCurrStore != from && aCurrStore != to;
}

bool TOrvantaUtils::TransferHubNeeded(int aStore, int aFStore, int aHub) {
    return aHub > 0 && aHub != aStore && aHub != aFStore;
}

bool TOrvantaUtils::TransferHubNeeded(platform::data::DataSet& aDataSet, int aHub) {
    return TransferHubNeeded(static_cast<int>(aDataSet.FieldByName("store_").AsInteger()),
                             static_cast<int>(aDataSet.FieldByName("FStore_").AsInteger()), aHub);
}

// ---- Texts ----------------------------------------------------------------------------------

std::string TOrvantaUtils::EnsureTrailBackSlash(std::string_view aStr) {
    std::string s = platform::trim(aStr);
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

std::string TOrvantaUtils::ExtractIniKeyName(std::string_view aStr) {
    const std::size_t eq = aStr.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(aStr.substr(0, eq));
}

std::string TOrvantaUtils::ExtractIniKeyValue(std::string_view aStr) {
    const std::size_t eq = aStr.find('=');
    return eq == std::string_view::npos ? std::string(aStr) : platform::trim(aStr.substr(eq + 1));
}

std::string TOrvantaUtils::ExtractField(std::string_view aStr, int aNum, char aDelim) {
    if (aNum < 0) return {};
    std::size_t start = 0;
    for (int n = 0; start < aStr.size(); ++n) {
        std::size_t end = aStr.find(aDelim, start);
        if (end == std::string_view::npos) end = aStr.size();
        if (n == aNum) return std::string(aStr.substr(start, end - start));
        start = end + 1;
    }
    return {};
}

std::string TOrvantaUtils::ComposeDelimitedStrings(const std::vector<std::string>& aLst, char aDelm,
                                                   char aQuote) {
    std::string out;
    for (std::size_t i = 0; i < aLst.size(); ++i) {
        if (i > 0 && aDelm != '\0') out += aDelm;
        if (aQuote != '\0') out += aQuote;
        out += aLst[i];
        if (aQuote != '\0') out += aQuote;
    }
    return out;
}

double TOrvantaUtils::ExtractNumericValue(std::string_view aStr) {
    std::string kept;
    for (char c : aStr)
        if ((c >= '0' && c <= '9') || c == '.') kept += c;
    double value = 0;
    return to_double(kept, value) ? value : 0.0;
}

std::string TOrvantaUtils::StandardPostalCode(std::string_view aPostalCode) {
    std::string out;
    for (char c : aPostalCode) {
        if (c >= 'a' && c <= 'z')
            out += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

std::string TOrvantaUtils::StrLeftPadding(std::string_view s, std::string_view aPad, int aFillLength) {
    return TOrvantaString::StrLeftPadding(s, aPad, aFillLength);
}

std::string TOrvantaUtils::StrRightPadding(std::string_view s, std::string_view aPad, int aFillLength) {
    std::string out(s);
    const long missing = static_cast<long>(aFillLength) - static_cast<long>(platform::cp1252_length(s));
    for (long i = 0; i < missing; ++i)
        out += aPad;
    return out;
}

std::string TOrvantaUtils::GetSubfixCodeFromOvCaption(std::string_view aStr) {
    const std::size_t dash = aStr.find('-');
    return dash == std::string_view::npos ? std::string(aStr) : platform::trim(aStr.substr(dash + 1));
}

std::string TOrvantaUtils::BoolToText(bool aBool) {
    return aBool ? "TRUE" : "FALSE";
}

bool TOrvantaUtils::isValidCaptionLength(std::string_view aStr) {
    const std::size_t n = platform::cp1252_length(aStr);
    return n >= 1 && n <= 255;
}

void TOrvantaUtils::ClearArray(char* aArray, std::size_t aSize) {
    for (std::size_t i = 0; i < aSize; ++i)
        aArray[i] = '\0';
}

// ---- Files ----------------------------------------------------------------------------------

void TOrvantaUtils::ForceTempEnvironment(std::string_view aPath) {
    if (!platform::fs::make_directory(aPath)) return;
    const std::string path(aPath);
    ::setenv("TEMP", path.c_str(), 1);
    ::setenv("TMP", path.c_str(), 1);
}

bool TOrvantaUtils::isValidDirFileName(std::string_view aStr) {
    const std::string folder = platform::fs::ExtractFilePath(aStr);
    if (folder.empty()) return platform::fs::directory_exists(".");
    platform::fs::make_directory(folder);
    return platform::fs::directory_exists(folder);
}

bool TOrvantaUtils::isValidReadWriteDir(std::string_view aDir) {
    try {
        if (!platform::fs::directory_exists(aDir)) return false;
        const std::string probe = platform::fs::join(aDir, "ValidateDir.txt");
        { platform::fs::File file(probe, platform::fs::OpenMode::Create); }
        return platform::fs::remove_file(probe);
    } catch (const std::exception&) {
        return false;
    }
}

platform::TDateTime TOrvantaUtils::GetFileDateTimeAsTDateTime(std::string_view aFullSource) {
    // Whole seconds, as the file system's date stamp reads on Windows.
    const auto modified = platform::fs::file_modified_time(aFullSource);
    if (!modified) return 0;
    const auto t = platform::decode_time(*modified);
    return platform::compose_date_time(platform::date_of(*modified),
                                       platform::encode_time(t.hour, t.minute, t.second, 0));
}

std::string TOrvantaUtils::GetFileDateOnlyAsString(std::string_view aFullSource) {
    return platform::format_date_time("yyyymmdd", GetFileDateTimeAsTDateTime(aFullSource));
}

} // namespace bo
