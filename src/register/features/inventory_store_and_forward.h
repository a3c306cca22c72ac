// The queue of sold quantities of link mode 4 (support_network_offline 4): while a sale is
// posted the synchronisation dialog stores each sold item quantity in PluUpdate.dbf of the
// register's working directory instead of lowering the stock, and forwards the queue to the
// item table in batches (at its set-up and after each posted sale).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"

namespace reg {

class RegisterContext;

class TInventoryUpdateStoreAndForward {
public:
    explicit TInventoryUpdateStoreAndForward(RegisterContext& context);
    ~TInventoryUpdateStoreAndForward();
    TInventoryUpdateStoreAndForward(const TInventoryUpdateStoreAndForward&) = delete;
    TInventoryUpdateStoreAndForward& operator=(const TInventoryUpdateStoreAndForward&) = delete;

    // Counts the queue: an empty queue file is deleted and created again, a missing one
    // created, one that still holds entries kept. A failure is shown with its text. Makes
    // QueueTable.
    void Prepare();
    // Appends the pending entry (opening the queue when closed) and clears it. On failure
    // the entry stays, "store-and-forward store failed: " with the code, quantity, register
    // number and message is logged, and the answer is false.
    bool Store();
    void ClearPending();
    // Applies at most BatchLimit + 1 queued records to TargetTable: the item's oh_qty is
    // lowered by the quantity and the queue record deleted (an item that no longer exists is
    // dropped and logged). A record that fails stays queued. Answers the records removed.
    int Forward();

    TQryPluUpdate QueueQuery;
    std::unique_ptr<TTablePluUpdate> QueueTable; // made by Prepare
    TTablePlu* TargetTable = nullptr;            // not owned
    std::int16_t BatchLimit = 0;                 // offline_update_iterations

    std::string PendingCode;
    double PendingQty = 0.0;
    std::string PendingPosNum;
    std::string PendingEsn;

private:
    RegisterContext& context_;
};

} // namespace reg
