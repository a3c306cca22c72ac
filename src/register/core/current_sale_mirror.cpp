// The current-sale mirror's rewrite (rules in current_sale_mirror.h).
#include "register/core/current_sale_mirror.h"

#include <vector>

#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

int rewrite_current_transaction(RecordFiles& files, int slot, const std::uint8_t* record, std::size_t length,
                                MirrorWrite how) {
    if (!stored_sale_problem(record, length).empty()) return -1;
    // The record this register wrote last is changed where the sale changed; a file in any
    // other state is written afresh.
    if (how == MirrorWrite::ChangedBytes && files.recfile_replace_only_record(slot, {record, length}) == 1)
        return 0;
    if (files.recfile_read_header(slot, false) != 0) return -1;
    // Deleting the last record cuts the file back to its header. The count bounds the loop,
    // so a damaged header cannot keep it going.
    std::vector<std::uint8_t> scratch;
    for (int left = files.header(slot).record_count; left > 0 && files.header(slot).record_count > 0;
         --left) {
        if (files.recfile_delete(slot) == 0) continue;
        // The current position is not a live record: delete the first one instead.
        if (files.recfile_first(slot, scratch) != 1 || files.recfile_delete(slot) != 0) return -1;
    }
    return files.recfile_append(slot, {record, length});
}

int rewrite_current_transaction(RecordFiles& files, int slot, shared::TransactionBuffer& sale, MirrorWrite how) {
    const std::span<const std::uint8_t> record = sale.stored_record();
    return rewrite_current_transaction(files, slot, record.data(), record.size(), how);
}

} // namespace reg
