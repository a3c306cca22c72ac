// The purchase-order workbench's language record L_PORDER.<code>: 173 zero-terminated texts
// packed back to back from offset 0 to 3350. The record carries no defaults; its users keep
// their own caption and take a text only when it is not empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "backoffice/language/lang_record.h"

namespace bo {

// One entry per text, in file order: offset, width in bytes (its terminating zero included),
// accessor.
// clang-format off
#define BO_PORDER_TEXTS(X) \
    X(0, 31, WindowTitleText) \
    X(31, 31, PurchaseOrderText) \
    X(62, 8, POText) \
    X(70, 11, PONumberText) \
    X(81, 21, ConfirmPONumberText) \
    X(102, 31, NewPurchaseOrderText) \
    X(133, 31, DeletePurchaseOrderText) \
    X(164, 31, EditPODetailsText) \
    X(195, 31, ActiveHeadOfficeOrdersText) \
    X(226, 31, ActiveStoreOrdersText) \
    X(257, 31, ClosedHeadOfficeOrdersText) \
    X(288, 31, ClosedStoreOrdersText) \
    X(319, 11, AllOrdersText) \
    X(330, 11, CloneText) \
    X(341, 11, PostText) \
    X(352, 11, DateText) \
    X(363, 16, DeliveryDateText) \
    X(379, 11, StatusText) \
    X(390, 16, ProductCodeText) \
    X(406, 11, VendorText) \
    X(417, 21, VendorCodeText) \
    X(438, 16, InvoiceNumberText) \
    X(454, 16, DescriptionText) \
    X(470, 11, SourceText) \
    X(481, 11, StoreText) \
    X(492, 16, EmployeeText) \
    X(508, 16, ItemCommentText) \
    X(524, 11, POQtyText) \
    X(535, 11, CostText) \
    X(546, 21, BottleDepositText) \
    X(567, 11, UOMText) \
    X(578, 16, PostedQtyText) \
    X(594, 16, ReceivedText) \
    X(610, 16, TTLCostText) \
    X(626, 21, TotalDepositText) \
    X(647, 16, TotalCostText) \
    X(663, 16, NetCostText) \
    X(679, 16, CommentsText) \
    X(695, 16, PriceText) \
    X(711, 16, CaseCostText) \
    X(727, 16, CaseSizeText) \
    X(743, 21, OrderInCasesText) \
    X(764, 16, StyleCodeText) \
    X(780, 16, FreightText) \
    X(796, 16, TaxCodeText) \
    X(812, 16, UPCPLUText) \
    X(828, 16, AltCurrencyCostText) \
    X(844, 16, ExemptText) \
    X(860, 16, POTotalText) \
    X(876, 11, FileText) \
    X(887, 11, ViewText) \
    X(898, 11, OptionsText) \
    X(909, 11, ViewAllText) \
    X(920, 16, CreateNewText) \
    X(936, 16, AutoGenerateText) \
    X(952, 16, DeleteItemText) \
    X(968, 16, FindItemText) \
    X(984, 31, CopyItemsToClipboardText) \
    X(1015, 31, PasteFromClipboardText) \
    X(1046, 31, ImportTextFileText) \
    X(1077, 16, ReceiveAllText) \
    X(1093, 21, PostReceivedQtyText) \
    X(1114, 16, ClosePOText) \
    X(1130, 16, PrintReceiptText) \
    X(1146, 31, PrintPurchaseOrderText) \
    X(1177, 16, PrintLabelsText) \
    X(1193, 31, PurchaseOrderReportText) \
    X(1224, 11, UnPostText) \
    X(1235, 21, PostOrderQtyText) \
    X(1256, 16, EODOutFileText) \
    X(1272, 11, QtyAllText) \
    X(1283, 31, EnterInvoiceDetailsText) \
    X(1314, 21, CreateBackOrderText) \
    X(1335, 16, CloneOrderText) \
    X(1351, 11, QtyText) \
    X(1362, 31, EnterNewProductCodesText) \
    X(1393, 26, ProductCodeSearchText) \
    X(1419, 11, GenerateText) \
    X(1430, 36, SingleConsolidatedOrderText) \
    X(1466, 36, MultipleOrdersByVendorText) \
    X(1502, 26, CostingInformationText) \
    X(1528, 26, CostIncludesGSTText) \
    X(1554, 42, CostIncludesBottleDepositText) \
    X(1596, 16, GeneratedByText) \
    X(1612, 11, CurrencyMarkText) \
    X(1623, 16, UpdateCostText) \
    X(1639, 11, WarehouseText) \
    X(1650, 11, AddressText) \
    X(1661, 11, ShipInfoText) \
    X(1672, 11, FOBText) \
    X(1683, 11, TermsText) \
    X(1694, 11, GrossText) \
    X(1705, 11, NetText) \
    X(1716, 11, DiscountText) \
    X(1727, 11, CDNText) \
    X(1738, 21, GrossCostText) \
    X(1759, 26, TotalFreightText) \
    X(1785, 11, TotalText) \
    X(1796, 16, OrderQtyText) \
    X(1812, 16, RecdQtyText) \
    X(1828, 16, OrigOrderText) \
    X(1844, 16, ConfirmedText) \
    X(1860, 11, InputQtyText) \
    X(1871, 11, CasesText) \
    X(1882, 16, HeadOfficeText) \
    X(1898, 11, PrintedText) \
    X(1909, 11, ClosedText) \
    X(1920, 11, OpenText) \
    X(1931, 11, GMPText) \
    X(1942, 16, AltCostText) \
    X(1958, 16, OrderDateText) \
    X(1974, 26, OrderPostedText) \
    X(2000, 21, DeleteOrderNumberText) \
    X(2021, 21, InvalidWarehouseText) \
    X(2042, 21, CreateNewItemText) \
    X(2063, 21, InactiveItemText) \
    X(2084, 21, InvalidVendorText) \
    X(2105, 21, PostingErrorText) \
    X(2126, 21, UnpostedItemFoundText) \
    X(2147, 16, InactiveText) \
    X(2163, 16, SubstitutedText) \
    X(2179, 21, PressOKToSkipText) \
    X(2200, 26, ProcessInvalidCodeText) \
    X(2226, 11, OkText) \
    X(2237, 16, InvoiceDateText) \
    X(2253, 11, SubTotalText) \
    X(2264, 16, LabelTypeText) \
    X(2280, 21, ApplyCostChangeText) \
    X(2301, 21, ApplyPriceChangeText) \
    X(2322, 31, ApplyUPCChangeText) \
    X(2353, 31, GrossMarginCalculationText) \
    X(2384, 21, SuggestedGMPText) \
    X(2405, 11, NewGMPText) \
    X(2416, 16, SuggestedPriceText) \
    X(2432, 11, LastCostText) \
    X(2443, 16, LastCaseCostText) \
    X(2459, 16, AltCurrencyText) \
    X(2475, 11, AbortText) \
    X(2486, 11, IgnoreText) \
    X(2497, 21, SelectListTypeText) \
    X(2518, 21, ProductListText) \
    X(2539, 21, StyleListText) \
    X(2560, 16, FileNameText) \
    X(2576, 16, FileTypeText) \
    X(2592, 21, UseOrderQtysText) \
    X(2613, 21, RequisitionedByText) \
    X(2634, 16, ShipByText) \
    X(2650, 16, ShipViaText) \
    X(2666, 11, ToText) \
    X(2677, 16, ShipToText) \
    X(2693, 21, ExemptionNumberText) \
    X(2714, 21, AuthorizedByText) \
    X(2735, 16, POReceiptText) \
    X(2751, 16, BillToText) \
    X(2767, 11, ColourText) \
    X(2778, 11, WidthText) \
    X(2789, 16, ConfirmationText) \
    X(2805, 16, SendRequestText) \
    X(2821, 21, SelectConnectionText) \
    X(2842, 16, DepartmentText) \
    X(2858, 42, PrintOutstandingText) \
    X(2900, 30, ReserveQtyTitleText) \
    X(2930, 30, ReserveQtyText) \
    X(2960, 30, RequestingQtyText) \
    X(2990, 30, VendorFillText) \
    X(3020, 30, CompressText) \
    X(3050, 30, OrderTypeOtherText) \
    X(3080, 30, OrderTypeTwoText) \
    X(3110, 30, OrderTypeLabelText) \
    X(3140, 30, AmountText) \
    X(3170, 30, ReorderText) \
    X(3200, 30, ClearText) \
    X(3230, 120, MinimumOrderText)
// clang-format on

inline constexpr std::size_t kPorderRecordBytes = 3350;
// Equals the number of X entries in BO_PORDER_TEXTS and is kept by hand: nothing in this header
// ties the two together, so adding or removing a text means changing this figure, and
// kPorderRecordBytes too when the end moves. The entries leave no gaps. Each offset is the
// previous offset plus the previous width, as in 62 + 8 = 70 for PONumberText, and the last entry
// closes the record at 3230 + 120 = 3350. Widening a text in the middle therefore moves the
// offsets of all the texts after it.
inline constexpr std::size_t kPorderTextCount = 173;
// The part of the file name before the dot. The constructor does not use it: it takes the finished
// name from its caller, so this base has to be joined with a language code first. The layout row
// comes separately, from lang_member::L_PORDER() in the constructor, so changing this text affects
// which file a caller names, not how its bytes are read. Being inline constexpr, it can be
// included by many source files and still be one definition.
inline constexpr const char* PorderFileBase = "L_PORDER";

// L_PORDER: the purchase-order workbench and its prints. The file is never written; bytes from
// offset 3350 on, in a longer file, are never read.
class TI_L_PORDERlangtype : public LangStandardRecord {
public:
    // directory: the data directory; name: "L_PORDER.<code>" (lang_file_name).
    TI_L_PORDERlangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name);

    // The file held at least half the record (1675 bytes).
    bool TextsValid() const { return Valid(); }
    // The record is read only: nothing is ever written back.
    bool Post() override { return false; }

// Turns one table entry into a const member function. Only the offset reaches record_text_at; the
// width is accepted because the table carries it and is then dropped, so the accessor itself
// neither limits nor pads by it. X(62, 8, POText) becomes a POText() that returns
// record_text_at(62). The result is a std::string by value, which a caller may keep after the
// record is gone. Nothing is cached here: each call fetches the text again.
#define BO_PORDER_ACCESSOR(offset, width, name)                                                              \
    std::string name() const {                                                                               \
        return record_text_at(offset);                                                                       \
    }
    // Expands the table into the public accessors. Their names come from the third argument, so
    // two entries with the same name stop the build, while two entries with the same offset
    // compile and return the same text. The order of the entries has no effect on the accessors.
    // The helper macro is undefined right after this use, but BO_PORDER_TEXTS stays defined, so a
    // file that includes this header can expand the same list with its own X; a change in the
    // number of arguments would break such uses.
    BO_PORDER_TEXTS(BO_PORDER_ACCESSOR)
#undef BO_PORDER_ACCESSOR
};

} // namespace bo
