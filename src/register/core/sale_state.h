// The open sale's state that the main form keeps beside the transaction buffer: the open flag,
// the register number, the selected transaction type, the working totals, the tender work
// area, the pending promotion, the previous customer and the per-sale flags and lists. Plain
// data: register/sale changes it, and lower folders (printing reads the working totals) read
// it. Also the texts the sale shows (transaction type and status names, labels, unit texts),
// filled from the register's language texts by register/app at start-up; before that, the
// English words.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "register/core/voided_lines.h"

namespace reg {

class TFormShooter;

inline constexpr int kSaleTenderCount = 12;
inline constexpr int kExternalKeyDataCounters = 10;
inline constexpr int kReceiptPrintFlags = 5;
// The register number after 999999, and the one a sale gets when the number file fails.
inline constexpr std::int32_t kPosnumFallback = 100000;
inline constexpr std::int32_t kPosnumLast = 999999;

// The working totals: computed by the subtotal, saved into and loaded from the header.
struct WorkingTotals {
    double subtotal = 0.0;
    double total = 0.0;
    std::array<double, 4> tax{};
    std::array<double, 4> taxBase{};
    double balanceDue = 0.0;
    double priorPayments = 0.0;
    double tips = 0.0;
    double cashBack = 0.0;
    double surcharge = 0.0;
    double deposit = 0.0;
    double foodStampDue = 0.0;
    double itemCount = 0.0;
    double savings = 0.0;
    double membershipYears = 0.0;
    double pointsValue = 0.0;
    // Amount of the sale's payment lines (department "P").
    double paymentLines = 0.0;
    // Change given, by the tender it was given in.
    double cashChange = 0.0;
    double creditNoteChange = 0.0;
    double giftCertificateChange = 0.0;
    double foodStampChange = 0.0;
    double exchange = 0.0;
    // Tendered amount of tender t (1..12) at index t - 1.
    std::array<double, kSaleTenderCount> tendered{};
    // Positive and negative line amounts, and the savings by discount kind: frequent-shopper
    // (price-level) prices, sale prices, volume prices.
    double salesAmount = 0.0;
    double returnsAmount = 0.0;
    double frequentShopperSavings = 0.0;
    double onSaleSavings = 0.0;
    double volumeSavings = 0.0;
};

// One mix-and-match slot of the sale: a group (or an item's own breaks) and the units of it
// sold so far; the pricing fills it, the taxes move amounts between its two tax codes.
struct MixMatchSlot {
    std::int16_t quantity = 0;
    std::int16_t group = 0;
    std::string itemCode;
    std::uint8_t kind = 0;
    std::int16_t baseQty = 0;
    float basePrice = 0.0f;
    float unitPrice = 0.0f;
    std::uint8_t method = 0;
    std::array<std::int16_t, 10> stepQty{};
    std::array<float, 10> stepPrice{};
    std::string baseTaxCode;
    std::string unitTaxCode;
};

// The taxable amounts and tax bases of the sale per tax code: 11 rows (taxable, quantity,
// food-stamp amount, bases 1..4, shift bases 1..4) of 11 doubles indexed by tax code 0..10.
using TaxCodeTotals = std::array<std::array<double, 11>, 11>;

// The tender step's work area: the card of the payment and its authorization. The card
// number and expiry are plain here, in memory only; the header keeps their stored form.
struct TenderWorkArea {
    std::string cardNumber;
    std::string expiry;
    std::string cardName;
    std::string track;
    std::string authNumber;
    std::uint8_t authed = 0;
    // The driver's licence and birth date taken with a cheque (printed by the validation).
    std::string licence;
    std::string birthDate;
};

// The promotion that the customer's record leaves pending after an item line.
struct PendingPromotion {
    std::string code;
    double amount = 0.0;
    double quantity = 0.0;
    bool pending() const { return !code.empty(); }
};

// The volume price that item pricing leaves pending for the next line: the pending flag, the
// group flag (applied: a group's discount), the code (the item's or the group's), the
// description, the department (text), the discount amount and the free-units hint (count:
// units still to scan before a free one).
struct PendingVolumeState {
    bool pending = false;
    bool applied = false;
    std::string itemCode;
    std::string description;
    std::string text;
    double amount = 0.0;
    int count = 0;
};

// One volume-discount slot of the sale: an item's own volume discount (item code set) or a
// group's (group set), the units and regular amount sold so far and the discount given.
struct VolumeSlot {
    std::int16_t quantity = 0;
    std::string group;
    std::string itemCode;
    std::string description;
    std::string department;
    std::int16_t threshold = 0; // units per discount
    std::int16_t freeUnits = 0;
    float discount = 0.0f; // percent
    float amount = 0.0f;
    float given = 0.0f;
};

// Today's price schedule: start times "hh:nn" with the level each starts, in the file's index
// order, and the day number it was built for (-1: none yet).
struct PriceScheduleEntry {
    std::string time;
    int level = 0;
};
struct PriceSchedule {
    std::vector<PriceScheduleEntry> entries;
    std::int32_t day = -1;
};

// The customer of the sale before, kept when a sale ends.
struct PrevCustomerInfo {
    std::string code;
    std::string lastName;
    std::string phone;
};

// The repeat-order request (TRepeatOrder): the purchase-history check fills it, and the main
// form rings that earlier transaction up again when window message 1133 arrives. Made when
// both texts are set.
struct RepeatOrderRequest {
    std::string customerCode;
    std::string posnum;
    bool made() const { return !customerCode.empty() && !posnum.empty(); }
};

// The member points of the sale's customer: earned and used by the sale, and the member's
// balance before and after it. The points step fills them; the receipt's points box prints them.
struct MemberPoints {
    double earned = 0.0;
    double redeemed = 0.0;
    double before = 0.0;
    double after = 0.0;
};

// The sale's age and gender answers: age 1 Minor, 2 Check, 3 Over; gender 1 Male, 2 Female;
// 0 no answer. Complete when both are answered.
struct TAgeCheckInfo {
    std::int16_t AgeCode = 0;
    std::int16_t GenderCode = 0;
    void Reset() { AgeCode = GenderCode = 0; }
    bool IsComplete() const { return AgeCode > 0 && GenderCode > 0; }
};
using AgeCheckInfo = TAgeCheckInfo;

// Texts the sale shows. Transaction types 0..35 and statuses 0..7 (empty: none shown).
struct SaleTexts {
    std::array<std::string, 36> typeNames;
    std::array<std::string, 8> statusNames;
    std::string transactionLabel = "Trans #";
    std::string cashierLabel = "Cashier";
    std::string clerkLabel = "Clerk";
    std::string layawayLabel = "Layaway";
    std::string specialOrderLabel = "Special Order";
    std::string itemCountLabel = "Items";
    std::string subtotalLabel = "Subtotal";
    std::string totalLabel = "Total";
    std::string priorPaymentsLabel = "Paid";
    std::string balanceLabel = "Balance";
    std::string foodStampLabel = "Food Stamps";
    std::string online = "Online";
    std::string offline = "Offline";
    // Unit texts 1..4 of weights and measures at index unit - 1.
    std::array<std::string, 4> units{"kg", "lb", "ea", "pk"};
    // The price prompt of fuel sold by volume.
    std::string fuelPricePrompt = "Fuel Price";
    // The cash-rounding caption (blank: "Rounded:").
    std::string roundingLabel;
    SaleTexts();
};

// Item input's state (register/sale/item_input.h): what the key path tells it about the entry
// (a quantity keyed in, a quantity from a numeric touch key, lines imported from a file), the
// per-sale marks (the age verified, the membership checked, a table-service sale and its first
// kitchen line), the indicators of the line being built and the open kit scan check form.
struct ItemInputState {
    bool quantityEntered = false;
    bool quantityFromTouchKey = false;
    bool importingLines = false;
    bool ageVerified = false; // cleared when a sale opens or is paid
    bool membershipChecked = false;
    bool tableServiceOpen = false;
    int firstKitchenLine = 0; // 0: none yet
    bool prescriptionLine = false;
    double prescriptionAmount = 0.0;
    bool lotteryLine = false;
    std::string lotteryCode;
    double lotteryAmount = 0.0;
    bool randomWeightLine = false;
    // The kit scan check form while it is open (it resets this when it closes).
    std::shared_ptr<TFormShooter> kitScanForm;
};

// The tender totals of the payment summary (register/sale's payment_summary.h); the change by
// kind and the foreign-currency adjustment are in WorkingTotals.
struct PaymentTotals {
    double tendered = 0.0;     // all tenders, with the exchange, less excess food stamps
    double amountDue = 0.0;    // what is still to be paid
    double cashTendered = 0.0; // the cash tender with the exchange
    double foodStampsTendered = 0.0;
    double foodStampExcess = 0.0; // food stamps beyond the eligible total
    double lastExchangeRate = 0.0;
    int tenderCount = 0;
};

struct SaleState {
    bool open = false; // the transaction-open flag
    int lineCount = 0; // mirrors the header's line count
    std::int32_t posnum = 0;
    std::string posnumText;
    std::uint8_t selectedType = 0; // set by the transaction-type keys; 0 a plain sale
    bool voidState = false;        // stored refunds, returns and buy-backs
    std::uint8_t priceLevel = 0;

    WorkingTotals totals;
    TenderWorkArea tender;
    // The pay type (1..12) of the tender being taken, set by the tender step; the gift and
    // stored-value card screens read it.
    std::int32_t tenderPayType = 0;
    PendingPromotion promotion;
    PendingVolumeState volume;
    // Set while the order loader fills the buffer: a first line only marks the sale open.
    bool orderLoading = false;
    PrevCustomerInfo previousCustomer;
    AgeCheckInfo ageCheck;
    ItemInputState itemInput;

    std::string createdCustomerCode; // a customer created during the sale
    bool membershipItem = false;     // the sale holds an item with a membership value
    bool customerLoaded = false;
    bool customerEntryActive = false;
    std::array<std::int32_t, kExternalKeyDataCounters> externalKeyData{};
    TVoidedLines voidedLines; // lines voided after a kitchen send, printed by the next one
    // Lines of the sale already on a kitchen ticket (PrintKitchenTicket): later ones are new.
    int kitchenLinesSent = 0;
    std::vector<std::string> notes; // per-sale notes (quick add, card slips)
    std::string airMilesNumber;
    std::vector<MixMatchSlot> mixMatchSlots; // the slots in use, slot 1 first
    // Item pricing: the volume-discount slots in use (slot 1 first), the regular prices left
    // for the caller (the price before the level replaced it, the on-sale regular price, the
    // stepwise regular price; the caller resets them before each item), the price prompt's
    // suppression and the mark of a line being voided (no price prompt then).
    std::vector<VolumeSlot> volumeSlots;
    double levelRegularPrice = 0.0;
    double onSaleRegularPrice = 0.0;
    double stepRegularPrice = 0.0;
    bool pricePromptSuppressed = false;
    bool voidingLine = false;
    // Today's price schedule of the time-of-day price levels.
    PriceSchedule priceSchedule;
    TaxCodeTotals taxCodeTotals{};
    std::string giftCardNumber; // the gift-card form's pending number
    // Item look-up: the gift cards accepted for the sale, the serial source marker ("FILE"
    // once a serial number went to SNTEMP), and the amount and flag of a price-embedded code.
    std::vector<std::string> giftCards;
    std::string serialSource;
    double embeddedAmount = 0.0;
    bool embeddedCode = false;
    double points = 0.0;
    // The clerk points of the sale, rebuilt by every subtotal: the base they are computed on
    // ("eligible") and the points credited to the clerk ("awarded"); the receipt barcode
    // carries both.
    double pointsEligible = 0.0;
    double pointsAwarded = 0.0;
    MemberPoints memberPoints;
    bool giftReceipt = false;
    int giftReceiptLine = -1; // the line of a single-item gift receipt; -1 none
    std::array<std::uint8_t, kReceiptPrintFlags> receiptPrintFlags{};
    bool receiptListShown = false;
    bool paymentLinesNoted = false;
    std::array<double, kSaleTenderCount> lastTender{};
    // Receipt printing: the header and lines were printed while the sale ran (only the totals
    // remain); the video recorder got the receipt's header texts and its totals.
    bool linesPrinted = false;
    bool dvrHeaderSent = false;
    bool dvrTotalsSent = false;
    // The receipt closing's lines the video recorder got (bits of dvr_closing_line).
    std::uint8_t dvrClosingSent = 0;
    // The tender step's note lines for the receipt, the extra tender kept beside the numbered
    // tenders (amount and its second amount) and the food-stamp adjustment.
    std::vector<std::string> tenderNotes;
    double extraTender = 0.0;
    double extraTenderSecond = 0.0;
    double foodStampAdjustment = 0.0;
    // The tender step: the tender totals; the subtotal (reward) key pressed for this sale; the
    // reward key required before a tender when a customer is attached; the card
    // authorization's abort button pressed; the payment summary one line lower.
    PaymentTotals payment;
    bool subtotalPressed = false;
    bool rewardKeyRequired = false;
    bool cardAuthAborted = false;
    bool summaryShifted = false;

    // Screen state.
    bool receiptOff = false; // receipt printing switched off (RECEIPT_ON_OFF)
    bool bigWindowEnabled = true;
    bool bigWindowShown = false;
    bool totalsShown = false;         // the totals rows show the working totals
    bool paymentSummaryShown = false; // the payment summary stands in the info panel's place
    int weightPrecision = 2;          // the scale panel's PRECISION, 2 or 3

    // The cash calculator's count list (one 37-character line per denomination), rewritten
    // each time the calculator closes; the floats and paid outs print it.
    std::vector<std::string> cashCountList;

    // The line numbers (decimal text) the flyer event has counted in this sale.
    std::vector<std::string> flyerCountedLines;
};

} // namespace reg
