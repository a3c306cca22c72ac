// The register's local options of tillpoint.INI: the reader that every option goes through,
// the client edition, and the typed options that the main form reads while it is built and
// while it is created.
//
// Reading rules (one reader per read):
//   - the file is ".\tillpoint.INI" of the register's working directory; each read opens it,
//     reads one key with its default and closes it (a missing file, section or key gives the
//     default; nothing is created);
//   - bool: on when the value, lower-cased, is "yes" or "true" (not "1", "on", "y" or empty);
//   - bool (yes only, trimmed): on only for "yes" after trimming and lower-casing;
//   - whole number: a decimal integer; anything else (also empty) throws OptionConversionError
//     from the reader; the tables' rows take 0 instead and report the value (see read_option_row);
//   - whole number (lenient): a decimal integer, else the row's fallback;
//   - match: on when the lower-cased value equals a literal.
//
// The options are rows of two tables (construction and creation, in reading order), each row
// naming the section, key, default, kind and the RegisterOptions member it fills. Adding an
// option is a member of RegisterOptions and a row of the table that reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/error.h"
#include "register/core/option_objects.h"

namespace reg {

class RegisterDataContext;

inline constexpr const char* kRegisterIniName = "tillpoint.INI";
inline constexpr const char* kAppStateIniName = "qfepos_app_state.ini";

// A whole-number option holds text that is not a whole number.
class OptionConversionError : public platform::Error {
public:
    using Error::Error;
};

// Reads single options of tillpoint.INI (or of another INI file of the working directory).
class RegisterOptionReader {
public:
    explicit RegisterOptionReader(const RegisterDataContext& context, std::string_view file_name = kRegisterIniName);

    // The suite path of the file: the working directory, "\" and the name.
    const std::string& path() const { return path_; }

    // The value as the INI reader gives it (trimmed), or def.
    std::string Text(std::string_view section, std::string_view key, std::string_view def) const;
    bool Bool(std::string_view section, std::string_view key, std::string_view def) const;
    bool YesOnlyTrimmed(std::string_view section, std::string_view key, std::string_view def) const;
    // The bool rule on the value with surrounding blanks removed.
    bool BoolTrimmed(std::string_view section, std::string_view key, std::string_view def) const;
    // On when the lower-cased value contains part.
    bool Contains(std::string_view section, std::string_view key, std::string_view def,
                  std::string_view part) const;
    // The key names of a section in the order of the file (empty when there is none).
    std::vector<std::string> Keys(std::string_view section) const;
    // The file has the section (an empty one too; a missing file has none).
    bool HasSection(std::string_view section) const;
    // The "key=value" lines of a section in the order of the file, values as Text gives them.
    std::vector<std::string> SectionLines(std::string_view section) const;
    bool Matches(std::string_view section, std::string_view key, std::string_view def,
                 std::string_view literal) const;
    // Throws OptionConversionError naming the section, key and value.
    std::int32_t WholeNumber(std::string_view section, std::string_view key, std::string_view def) const;
    std::int32_t LenientNumber(std::string_view section, std::string_view key, std::string_view def,
                               std::int32_t fallback) const;

private:
    std::string path_;
};

// The value rules on their own.
bool option_bool(std::string_view value);
bool option_yes_only_trimmed(std::string_view value);
// A decimal integer (optional sign, digits only, in range), or nothing.
bool parse_whole_number(std::string_view text, std::int32_t& out);

// The client edition named by [CLIENT] NAME. The name is compared lower-cased, untrimmed:
// most editions by containment, "quillan" and "brask" by equality.
class ClientEdition {
public:
    ClientEdition() = default;
    explicit ClientEdition(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    bool IsClientZididede() const { return contains("zididede region"); }
    bool IsClientLanternby() const { return contains("lanternby college"); }
    bool IsClientCasavel() const { return contains("casavel"); }
    bool IsClientCopperfield() const { return contains("copperfield meats"); }
    bool IsClientQuillan() const { return equals("quillan"); }
    bool IsClientBrask() const { return equals("brask"); }
    bool IsClientPellbrook() const { return contains("pellbrook general hospital"); }
    bool IsClientDunmere() const { return contains("dunmere"); }
    bool IsClientLodgeTarr() const { return contains("lodge tarr") || contains("lodgetarr"); }
    bool IsClientOrbaid() const { return contains("orbaid"); }
    bool IsClientMarlow() const { return contains("marlow liquor"); }
    bool IsClientTinsley() const { return contains("tinsley"); }
    bool IsClientBrantel() const { return contains("brantel"); }
    bool IsClientNorthvale() const { return contains("northvale transit"); }

private:
    bool contains(std::string_view value) const;
    bool equals(std::string_view value) const;
    std::string name_;
};

// The client name read afresh (for the switches that follow an edit of the file).
ClientEdition ReadClientName(const RegisterOptionReader& reader);

// The typed options. Initial values are off, zero or empty; the tables give the defaults.
struct RegisterOptions {
    // Read while the main form is built.
    TReceiptPrinterEx ReceiptPrinter;             // receipt_printer casual_init
    TRemotePrinterEx RemotePrinter;               // remote_printer directive
    std::string RemotePrinterBarcodeFontName;     // remote_printer BarcodeFontName
    std::int32_t RemotePrinterBarcodeFontSize = 0; // remote_printer BarcodeFontSize (18 when not a number)
    std::string ClientName;                       // CLIENT NAME
    bool AllowPinpadAbort = false;
    bool RemotePrinterMemo = false;
    bool ProceedToCounter = false; // touch layout CROSS_REF_TABLE PROCEED_TO_COUNTER
    std::int32_t ProceedToCounterTop = 50;
    std::int32_t ProceedToCounterLeft = 250;
    std::int32_t ProceedToCounterHeight = 500;
    std::int32_t ProceedToCounterWidth = 500;
    bool RemotePrinterColor = false;
    bool OnAccountSecondaryPrinter = false;
    std::string CustomerSearchMode;
    bool TableServiceEnabled = false; // empty value: the client edition decides
    std::string SpecialOrderCaptionPickupDate;
    std::string SpecialOrderCaptionPickupTime;
    bool SpecialOrderPickupDatePrompt = false;
    bool BookingsEnabled = false;
    std::string BookingsCaptionPickupDate;
    std::string BookingsCaptionPickupTime;
    bool BookingsPickupDatePrompt = false;
    bool PartSyncDiagnostic = false;
    std::string InvoiceAddressLayout;
    bool DeleteOnHold = false;
    bool SupportPromos = false;
    std::string CashbackProductCode;  // CASHBACK_HANDLING CODE
    std::string SurchargeProductCode; // SURCHARGE_HANDLING CODE
    bool SupportLottery = false;

    // Read by the creation event.
    TPanelReceiptOptions PanelReceipt;
    TEmailOptions Email;
    TGivexOptions Givex;
    bool PaidOutCashCalculator[5] = {};
    bool PaidOutCalculatorOnReceipt = false;
    bool PrintDirect = false;
    bool ProductSalesAlternateFormat = false;
    bool ProductSalesShowProductCode = false;
    bool AuthAbortButton = false;
    bool FlexibleFinancialChitPrinting = false;
    std::int32_t ExtraLinefeedsAfterItems = 0;
    std::string ReceiptCurrency; // at most 2 characters
    std::int32_t DefaultClerk = 0;
    bool CashRoundNearestQuarter = false;
    bool LabelBatchPriceAdjust = false;
    std::string LastLabelBatch;
    bool RewardsMultipleEffectiveDates = false;
    bool FloatInCashCalculator = false;
    bool FloatInCalculatorOnReceipt = false;
    bool FloatOutCashCalculator = false;
    bool FloatOutCalculatorOnReceipt = false;
    bool ShowSubtotal = false;
    bool ShowTax1 = false;
    bool ShowTax2 = false;
    bool SummaryUseLanguageFile = false;
    bool PciCompliance = false;
    bool DiagnosticLog = false; // Diagnostic LogFile
    bool SpecialOrderByName = false;
};

// How a row's text becomes its value.
enum class OptionKind {
    Bool,           // "yes"/"true" lower-cased
    BoolSetsOnly,   // the bool rule, but reading only ever turns the switch on
    YesOnlyTrimmed, // "yes" only, trimmed
    Text,
    Text2,          // text, cut to its first 2 characters
    WholeNumber,    // throws OptionConversionError
    LenientNumber,  // the row's fallback when not a number
    Match,          // lower-cased value equals the row's literal
    ClientName,     // text; also fills the client edition
    TableService,   // bool; empty: the client edition is quillan
    Object,         // the whole section, read by an option object's Read
};

// Reads a whole section into an option object of RegisterOptions.
using OptionObjectReader = void (*)(const RegisterOptionReader&, RegisterOptions&);

using OptionTarget = std::variant<bool RegisterOptions::*, std::int32_t RegisterOptions::*,
                                  std::string RegisterOptions::*, bool (RegisterOptions::*)[5],
                                  OptionObjectReader>;

struct OptionRow {
    const char* section;
    const char* key;
    const char* def;
    OptionKind kind;
    OptionTarget target;
    std::int32_t fallback = 0;    // LenientNumber
    const char* literal = "";     // Match
    int element = 0;              // bool[5] targets
};

// The rows in reading order.
std::span<const OptionRow> construction_option_rows();
std::span<const OptionRow> creation_option_rows();

// Told of a whole-number option that does not convert, with one line naming the section, the
// key and the value.
using BadOptionReport = std::function<void(std::string)>;

// Reads one row into options (and the edition for ClientName rows). A whole number that does
// not convert gives 0 and is reported; the reading goes on.
void read_option_row(const RegisterOptionReader& reader, const OptionRow& row, RegisterOptions& options,
                     ClientEdition& edition, const BadOptionReport& report = {});

// The options of construction, in order. The proceed-to-counter layout comes from the touch
// layout file `touch_file_name` of the working directory: when its CROSS_REF_TABLE names a
// section, the feature is on and that section's TOP, LEFT, HEIGHT and WIDTH (0 when missing or
// not a number) place the window.
void ReadConstructionOptions(const RegisterDataContext& context, RegisterOptions& options,
                             ClientEdition& edition, std::string_view touch_file_name = "touch.ini");
// The proceed-to-counter layout alone (the step of the options of construction).
void ReadProceedToCounterLayout(const RegisterDataContext& context, RegisterOptions& options,
                                std::string_view touch_file_name);
// The options of the creation event, in order. A whole number that does not convert gives 0
// and is reported; every later row is still read.
void ReadCreationOptions(const RegisterDataContext& context, RegisterOptions& options, ClientEdition& edition,
                         const BadOptionReport& report = {});

// The front-end menu program's window handle from qfepos_app_state.ini [general]
// application_handle: 0 when it is not a whole number, after logging "Read AppHandle Except: "
// and the message.
std::int32_t ReadAppStateHandle(const RegisterDataContext& context,
                                const std::function<void(std::string_view)>& log);

// The cashback and surcharge codes in the spare bytes that end the 6739-byte store record:
// the cashback code in the 17 bytes at 6704, the surcharge code in the 18 bytes at 6721, each
// zero-terminated (longer codes are cut). A smaller block is left alone.
inline constexpr std::size_t kCashbackCodeOffset = 6704;
inline constexpr std::size_t kCashbackCodeBytes = 17;
inline constexpr std::size_t kSurchargeCodeOffset = 6721;
inline constexpr std::size_t kSurchargeCodeBytes = 18;
void store_product_codes(std::span<std::uint8_t> store_record, std::string_view cashback,
                         std::string_view surcharge);

} // namespace reg
