// The open sale's life: opening a transaction, the transaction buffer, the header's totals
// saved from and loaded into the working totals, and the per-sale resets. The state is the
// context's Sale (sale_state.h) and its transaction buffer; what lies above the sale (receipt
// printing, pricing, customers, menus, the gift-card hosts) is reached through sale_hosts.h.
#pragma once

#include <cstdint>

namespace reg {

class RegisterContext;
struct PrevCustomerInfo;

inline constexpr std::uint8_t kOpenSaleStatus = 3;

// Opens a new transaction (each step logged by name); returns 1. With new_number false (the
// payment on a stored order, which sets the number itself) no number is taken, no header
// printed and the display not refreshed.
int add_filesys_rec(RegisterContext& context, bool new_number = true);

// The work line and the transaction buffer for the terminal's pos_max_details (200 when 0 or
// below): 359 + 141 x (MaxDetails + 50) bytes. 0, or -1 after the error box when memory runs
// out.
int AllocateTransactionBuffer(RegisterContext& context);

// The working totals into the header (before posting or holding a sale).
void SaveHeaderTotals(RegisterContext& context);
// The header's totals back into the working totals and the screen (a stored sale loaded).
void LoadHeaderTotals(RegisterContext& context);

// Clears the header and the totals display; panel_set 1 or 2 clears that info-panel row
// group, any other value both.
void ResetHeader(RegisterContext& context, int panel_set);
void ResetHeaderDefault(RegisterContext& context, int panel_set);
// Per-sale resets.
void NewHeaderRecord(RegisterContext& context);
void RestoreLineCount(RegisterContext& context);
void ClearWorkingTotals(RegisterContext& context);
// The working totals and the tenders and change of the sale that was on the screen.
void ClearSaleFigures(RegisterContext& context);
// The sale's customer, kept at the end of a sale.
void SavePrevCustomerInfo(RegisterContext& context, PrevCustomerInfo& info);

// The number of tenders in use (the tender table's count, at most 12).
int TendersInUse(const RegisterContext& context);

} // namespace reg
