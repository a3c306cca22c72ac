// The held list over ONHOLD.DAT.
#include "register/print/held_sales.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/print/print_host.h"
#include "register/print/receipt_support.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

constexpr const char* kHeldFileName = "ONHOLD.DAT";
constexpr int kHeldType = 16;
constexpr int kHeldCopyState = 7;
constexpr int kRecalledState = 3;

// Cast to int because the cursor HeldCurrent is a signed, 1-based entry number, with 0 meaning
// that no entry is selected.
int held_count(const RegisterContext& context) {
    return static_cast<int>(context.HeldTransactions.size());
}

// The open sale is a recalled held sale with lines: paging would lose it.
bool recalled_sale_open(const RegisterContext& context) {
    // Both conditions must hold: a recalled sale without lines, or a sale with lines in another
    // status, does not block paging.
    if (!context.Transaction) return false;
    return context.Transaction->line_count() > 0 &&
           context.Transaction->header().integer("status") == kRecalledState;
}

// Reads entry `number` (1-based) of the list into the transaction buffer.
bool read_entry(RegisterContext& context, int number) {
    // A negative handle means the held file is not open. Number 1 is the front of the list, so the
    // range check also keeps the number - 1 index below valid.
    const int slot = context.Handles.onHold.handle;
    if (slot < 0 || !context.Transaction || number < 1 || number > held_count(context)) return false;
    RecordFiles& files = context.recordFiles();
    const std::int64_t position = context.HeldTransactions[static_cast<std::size_t>(number - 1)];
    if (files.recfile_seek(slot, position) != 0) return false;
    std::vector<std::uint8_t> record;
    if (files.recfile_read_at(slot, record) < 1) return false;
    // Loading can throw on a record it cannot read; that is logged and answered as false, so
    // callers treat it like an entry that is missing.
    try {
        return context.Transaction->load(record, kHeldFileName, position);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("held sale not read: ") + e.what());
        return false;
    }
}

} // namespace

std::string HeldSalesFilePath(const RegisterContext& context) {
    if (receipt::store(context, receipt::S::support_network_offline) != 0)
        return context.data().local_file(kHeldFileName);
    const std::string folder = context.settings().terminal_directory(
        static_cast<int>(receipt::term(context, receipt::F::terminal_num)));
    // Without a configured folder the path stays empty instead of becoming a bare file name
    // relative to the working directory.
    return folder.empty() ? std::string() : path_join(folder, kHeldFileName);
}

void ClearHeldTransaction(RegisterContext& context) {
    if (context.Transaction) context.Transaction->new_transaction();
    context.form().CheckFoodStampTender();
}

// Puts the newest position in front and cuts the list at its oldest end. The cursor goes back to 0
// because the insertion moves every entry up by one: what was number 2 is now number 3.
int PushHeldPosition(RegisterContext& context, std::int64_t position) {
    auto& list = context.HeldTransactions;
    list.insert(list.begin(), position);
    if (held_count(context) > kMaxHeldTransactions) list.resize(kMaxHeldTransactions);
    context.HeldCurrent = 0;
    return 0;
}

int LoadHeldPositions(RegisterContext& context) {
    const int slot = context.Handles.onHold.handle;
    if (slot < 0) return held_count(context);
    RecordFiles& files = context.recordFiles();
    std::vector<std::uint8_t> record;
    // The file is walked front to back and each position is pushed to the front, so records at 0,
    // 500 and 1200 give the list 1200, 500, 0. The list is not emptied first, so positions already
    // in it stay behind the new ones.
    for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record))
        PushHeldPosition(context, files.recfile_tell(slot));
    return held_count(context);
}

int DropHeldPosition(RegisterContext& context) {
    const int slot = context.Handles.onHold.handle;
    // The deletion takes no position and so depends on where the last read left the slot. It comes
    // before the list change: if it fails, list and cursor stay as they were.
    if (slot < 0 || context.recordFiles().recfile_delete(slot) != 0) return -1;
    const int current = context.HeldCurrent;
    if (current >= 1 && current <= held_count(context))
        context.HeldTransactions.erase(context.HeldTransactions.begin() + (current - 1));
    context.HeldCurrent = 0;
    return 0;
}

// Steps one entry towards the older sales. The cursor stays advanced even when the entry is
// unreadable or does not match, which is what lets RecallHeldSale go on to the next one.
int PreviousHeldSale(RegisterContext& context, std::string_view match) {
    if (recalled_sale_open(context) || context.HeldCurrent >= held_count(context)) return kHeldRefused;
    ++context.HeldCurrent;
    const bool read = read_entry(context, context.HeldCurrent);
    if (read && (match.empty() || context.Transaction->header().text("posnum") == match)) {
        print_host(context).LoadHeaderTotals(context);
        return kHeldLoaded;
    }
    ClearHeldTransaction(context);
    return kHeldNotMatched;
}

int NextHeldSale(RegisterContext& context) {
    // Steps back towards the newer sales; going from entry 1 to 0 leaves an empty sale and still
    // answers kHeldLoaded.
    if (recalled_sale_open(context) || context.HeldCurrent <= 0) return kHeldRefused;
    --context.HeldCurrent;
    if (context.HeldCurrent > 0 && read_entry(context, context.HeldCurrent))
        print_host(context).LoadHeaderTotals(context);
    else
        ClearHeldTransaction(context);
    return kHeldLoaded;
}

int RecallHeldSale(RegisterContext& context, std::string_view number) {
    context.HeldCurrent = 0;
    int result = kHeldNotMatched;
    // With three entries and the match in the second, the first pass answers kHeldNotMatched, the
    // second loads and the cursor stays at 2, the entry DropHeldPosition then removes. An empty
    // number takes the first readable entry, and an empty list answers kHeldNotMatched.
    while (context.HeldCurrent < held_count(context)) {
        result = PreviousHeldSale(context, number);
        if (result == kHeldLoaded || result == kHeldRefused) break;
    }
    return result;
}

int CopyHeldSalesToSalesFile(RegisterContext& context) {
    const int slot = context.Handles.onHold.handle;
    if (slot < 0) return 0;
    RecordFiles& files = context.recordFiles();
    // A separate buffer, so the sale open in the context is not overwritten while the held ones
    // are read.
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    int sales_slot = -1;
    SalesFileForm form = RegisterSalesFileForm(context, sales_slot);
    int copied = 0;
    std::vector<std::uint8_t> record;
    for (int number = 1; number <= held_count(context); ++number) {
        const std::int64_t position = context.HeldTransactions[static_cast<std::size_t>(number - 1)];
        try {
            // An entry that cannot be read is skipped and not counted; the remaining ones are
            // still copied.
            if (files.recfile_seek(slot, position) != 0 || files.recfile_read_at(slot, record) < 1) continue;
            if (!sale.load(record, kHeldFileName, position)) continue;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("held sale not copied: ") + e.what());
            continue;
        }
        const auto header = sale.header();
        header.set_integer("type", kHeldType);
        header.set_integer("status", kHeldCopyState);
        if (add_sales_dat(form, sale) == 0) ++copied;
    }
    return copied;
}

} // namespace reg
