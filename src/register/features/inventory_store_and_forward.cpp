// The store-and-forward queue of sold quantities (PluUpdate.dbf).
#include "register/features/inventory_store_and_forward.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"

namespace reg {

namespace {

// The view is copied into a string because %s needs a zero-terminated text, which a string_view
// does not promise. Code "4011" with 2.5 gives "4011 qty 2.50".
std::string entry_text(std::string_view code, double qty) {
    std::string text;
    format_string(text, "%s qty %.2f", std::string(code).c_str(), qty);
    return text;
}

} // namespace

TInventoryUpdateStoreAndForward::TInventoryUpdateStoreAndForward(RegisterContext& context)
    : QueueQuery(context.settings()), context_(context) {}

TInventoryUpdateStoreAndForward::~TInventoryUpdateStoreAndForward() = default;

// Makes sure a queue file exists without losing waiting entries: a file with rows is kept, an
// empty one is replaced and a missing one is created.
void TInventoryUpdateStoreAndForward::Prepare() {
    try {
        const std::string path = QueueQuery.FullPathToTable();
        if (platform::fs::file_exists(path)) {
            QueueQuery.Close();
            QueueQuery.SQL().Clear();
            QueueQuery.SQL().Add(" select count(*) as cnt from " + QueueQuery.QuotedPath());
            QueueQuery.Open();
            const std::int64_t count = QueueQuery.FieldByName("cnt").AsInteger();
            // The query has to let go of the file before it can be removed and created again.
            QueueQuery.Close();
            // If the removal fails, the existing empty file simply stays in use.
            if (count == 0 && platform::fs::remove_file(path)) QueueQuery.CreateTable();
        } else {
            QueueQuery.CreateTable();
        }
    } catch (const platform::FatalExitRequested&) {
        // Caught ahead of the general handler so that a requested exit is passed on and not shown
        // as an ordinary message. The other methods do the same.
        throw;
    } catch (const std::exception& e) {
        show_message(context_.data(), 0, e.what());
    }
    // Reached after a reported error too, so Store and Forward then have a table object and meet
    // any remaining problem when they open it.
    QueueTable = std::make_unique<TTablePluUpdate>(context_.settings());
}

bool TInventoryUpdateStoreAndForward::Store() {
    try {
        // Thrown inside the try block on purpose of the shared handler: a missing Prepare is
        // logged and answered with false like any other failure.
        if (!QueueTable) throw platform::Error("the queue is not prepared");
        if (!QueueTable->Active()) QueueTable->Open();
        QueueTable->Append();
        QueueTable->FieldByName("code").SetAsString(PendingCode);
        QueueTable->FieldByName("posnum").SetAsString(PendingPosNum);
        QueueTable->FieldByName("esn").SetAsString(PendingEsn);
        QueueTable->FieldByName("qty").SetAsFloat(PendingQty);
        QueueTable->Post();
        // Cleared only once the row is posted. After a failure the pending values are still there
        // for the log line below and for another attempt.
        ClearPending();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        try {
            // Drops the half-filled row so the table is not left in the middle of an append. An
            // error from this clean-up is ignored so that the first one gets logged.
            if (QueueTable && QueueTable->Active()) QueueTable->Cancel();
        } catch (const std::exception&) {
        }
        context_.LogDiagnostic("store-and-forward store failed: " + entry_text(PendingCode, PendingQty) +
                               " posnum " + PendingPosNum + ": " + e.what());
        return false;
    }
}

void TInventoryUpdateStoreAndForward::ClearPending() {
    PendingCode.clear();
    PendingPosNum.clear();
    PendingEsn.clear();
    PendingQty = 0.0;
}

int TInventoryUpdateStoreAndForward::Forward() {
    if (!TargetTable || !QueueTable) return 0;
    // Turns a failed open into a false result, so a table that is unavailable now leaves the queue
    // untouched.
    auto open = [](TOrvantaTable& table) {
        try {
            if (!table.Active()) table.Open();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception&) {
        }
        return table.Active();
    };
    // Stored beforehand so that both tables are tried; the queue is opened even when the target
    // could not be.
    const bool target_open = open(*TargetTable);
    if (!open(*QueueTable) || !target_open) return 0;

    int removed = 0;
    int handled = 0;
    QueueTable->First();
    while (!QueueTable->Eof() && handled <= BatchLimit) {
        // Counts failed rows as well, so rows that cannot be applied still use up the batch.
        ++handled;
        try {
            const std::string code = QueueTable->FieldByName("code").AsString();
            const double qty = QueueTable->FieldByName("qty").AsFloat();
            if (TargetTable->FindCode(code)) {
                TargetTable->Edit();
                platform::data::Field& on_hand = TargetTable->FieldByName("oh_qty");
                // The sold quantity is subtracted: 10 on hand and 3 sold leave 7. There is no
                // lower bound, so 2 on hand and 5 sold give -3.
                on_hand.SetAsFloat(on_hand.AsFloat() - qty);
                TargetTable->Post();
            } else {
                // Control runs on to the Delete below, so an unknown code does not stay in the
                // queue and leaves only this log line.
                context_.LogDiagnostic("store-and-forward item not found, dropped: " + entry_text(code, qty));
            }
            // Comes after the target's Post, so a row whose update failed stays queued. No Next
            // follows, as the loop counts on the deletion to bring up the following row.
            QueueTable->Delete();
            ++removed;
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception&) {
            try {
                // An unfinished edit is undone before moving on. Next then steps past the failing
                // row, giving the later ones their turn.
                if (TargetTable->State() != platform::data::DataSetState::Browse) TargetTable->Cancel();
                QueueTable->Next();
            } catch (const std::exception&) {
                // If even the clean-up fails, the run ends early and still returns the rows
                // removed so far.
                break;
            }
        }
    }
    return removed;
}

} // namespace reg
