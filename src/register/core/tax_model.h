// The working tax table: the store record's four taxes per tax code copied into plain arrays
// that the sale's subtotal reads, the province rates a loaded customer brings, and the two tax
// look-ups of printing and pricing (an item's tax code, a tax-exempt sale).
//
// Tax code n (1..10) is entry n - 1 of each store row; code 0 means untaxed, so entry 0 of
// every double array is 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr int kTaxCodes = 10;
inline constexpr int kTaxCount = 4;

// One tax (1 to 4) for every tax code, indexed by the code 0..10.
struct TaxColumn {
    std::array<double, kTaxCodes + 1> rate{};
    std::array<double, kTaxCodes + 1> shiftRate{};
    std::array<double, kTaxCodes + 1> minimum{};
    std::array<std::uint8_t, kTaxCodes + 1> itemFlag{};
    std::array<std::uint8_t, kTaxCodes + 1> retroFlag{};
};

struct TaxModel {
    std::array<TaxColumn, kTaxCount> taxes{};
    // Per code 1..10 (entry 0 unused): prices include tax (two copies, one per reader), prices
    // include the bottle deposit, and the code override (low byte of the store's value).
    std::array<std::uint8_t, kTaxCodes + 1> taxIncluded{};
    std::array<std::uint8_t, kTaxCodes + 1> taxIncludedCopy{};
    std::array<std::uint8_t, kTaxCodes + 1> bottleDepositIncluded{};
    std::array<std::uint8_t, kTaxCodes + 1> codeOverride{};
    bool AnyTaxIncludedPricing = false;
    // The tax code of the bottle-deposit department (1 when there is none), set at start-up.
    int depositTaxCode = 1;
    // Set by LoadTaxModel when a code has a third or fourth tax, and never cleared: a screen
    // that has shown a third or fourth tax keeps it for the run.
    bool Tax3InUse = false;
    bool Tax4InUse = false;
};

// Four rates (percent) and the compound switch.
struct ProvinceRates {
    double rate1 = 0, rate2 = 0, rate3 = 0, rate4 = 0;
    bool compound = false;
};

// Fills context.Taxes from the store record in memory.
void LoadTaxModel(RegisterContext& context);

// The rates of the loaded customer's province. False (and a log line) when no customer is
// loaded, the customer table is closed or province.dbf of the store's data directory does
// not exist; false when the customer has no province (no field, null, blank) or the province
// is not in the table.
bool ProvinceTaxRates(RegisterContext& context, ProvinceRates& out);
// Every tax code of the store record in memory gets the four rates, and compound_taxes the
// switch. Nothing is written to disk.
void OverrideStoreTaxRates(RegisterContext& context, const ProvinceRates& rates);
// Reads the store record from disk again, rebuilds the working table, then puts the
// tillpoint.INI cashback and surcharge codes back into the record, as the start-up does.
void ReloadStoreSettings(RegisterContext& context);
// After a customer is loaded: the province's rates when it has them, else the store record
// from disk. Every failure is logged; nothing is raised.
void ApplyProvinceTaxRates(RegisterContext& context);

// The item's tax_code when it is a number other than 0; else its department's taxcode (0 when
// the department is not found); 1 for an item not found. The main form's item table is left
// on the item.
int ItemTaxCode(RegisterContext& context, std::string_view code);
// The sale header's GST and PST exemption numbers and tax-3 and tax-4 marks are all
// non-blank; false without an open sale.
bool SaleIsTaxExempt(const RegisterContext& context);

// Store-record values of one tax code (1..10; any other code reads as 0 and false): the rate
// of tax 1..4 and the two per-code switches.
double StoreTaxRate(const RegisterContext& context, int tax, int code);
bool StoreTaxIncludedPricing(const RegisterContext& context, int code);
bool StorePricesIncludeBottleDeposit(const RegisterContext& context, int code);

} // namespace reg
