// The receiving program's language record L_XFER.<code>: 136 slots of 30 bytes, slot n at
// offset 30 * n, each a zero-terminated text of at most 29 characters. The record carries no
// defaults; an empty slot leaves the built-in caption.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "backoffice/language/lang_record.h"

namespace receivedesk {

// The slots the receiving program reads: slot number, accessor.
// clang-format off
#define RD_XFER_TEXTS(X) \
    X(1, ProductCodeText) \
    X(3, UnitCostText) \
    X(6, DescriptionText) \
    X(9, CustomerText) \
    X(24, ActualText) \
    X(31, SignatureDateText) \
    X(34, QtyText) \
    X(43, ApproveText) \
    X(73, ReceiptNumberText) \
    X(78, ReasonText) \
    X(88, StatusOpenText) \
    X(89, StatusPostedText) \
    X(95, StatusReceivedText) \
    X(97, CustomerTransferText) \
    X(108, FromStoreText) \
    X(109, StoreText) \
    X(110, SourceText) \
    X(111, SourceHeadOfficeText) \
    X(112, SourceStoreText) \
    X(113, SendHeadOfficeText) \
    X(115, StatusCancelledText) \
    X(117, ShipViaText) \
    X(118, NotesText) \
    X(119, ShipQtyText) \
    X(124, CustomerTransferButtonText) \
    X(125, StatusSentText) \
    X(126, DiscPercText) \
    X(127, AmountText) \
    X(128, SubtotalText) \
    X(129, BottleDepositText) \
    X(130, TotalText) \
    X(132, AuthorizedByText) \
    X(134, ShipDateText) \
    X(135, DeliveryDateText)
// clang-format on

inline constexpr std::size_t kXferSlotBytes = 30;
inline constexpr std::size_t kXferSlotCount = 136;
inline constexpr std::size_t kXferRecordBytes = kXferSlotBytes * kXferSlotCount; // 4080
inline constexpr const char* XferFileBase = "L_XFER";

// The row of L_XFER in the language record family: every slot's offset.
const bo::LangMember& xfer_lang_member();

class TL_XferLangtype : public bo::LangStandardRecord {
public:
    // directory: the data directory; name: "L_XFER.<code>" (bo::lang_file_name). The file is
    // never written; bytes from offset 4080 on are never read.
    TL_XferLangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name);

    // The record is read only: nothing is ever written back.
    bool Post() override { return false; }

    // The text of slot n (0 to 135; empty otherwise).
    std::string slot_text(std::size_t n) const {
        return n < kXferSlotCount ? record_text_at(kXferSlotBytes * n) : std::string();
    }

#define RD_XFER_ACCESSOR(slot, name)                                                                         \
    std::string name() const {                                                                               \
        return slot_text(slot);                                                                              \
    }
    RD_XFER_TEXTS(RD_XFER_ACCESSOR)
#undef RD_XFER_ACCESSOR
};

} // namespace receivedesk
