// The ITC link's start-up and the offline queue's replay (see itc_link.h).
#include "register/cards/itc_link.h"

#include <charconv>
#include <exception>
#include <memory>
#include <string>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_void_reversal.h"
#include "register/cards/itc_control.h"
#include "register/core/diagnostic_log.h"
#include "register/core/gift_host_state.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr int kReplayReceiveTimeout = 10;
constexpr int kReplayPauseMs = 100;

// A decimal integer text (blanks around it allowed), else 0.
std::int64_t number_or_zero(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole trimmed text must be a number: "12x" stops from_chars early and gives 0, as does a
    // value too large for 64 bits.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) return 0;
    return value;
}

std::string store_text(RegisterContext& context, shared::StoreTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(field));
}

template <class Query> void create_with_index(Query& query) {
    CreateTableIfMissing(query);
    // The index file is tested apart from the table, so an existing table that has lost its .CDX
    // file gets a new one.
    if (!platform::fs::file_exists(platform::fs::ChangeFileExt(query.FullPathToTable(), ".CDX"))) query.CreateIndex();
}

// The card as the log shows it: its last four characters.
std::string last_four(const std::string& card) {
    // The length test also guards the subtraction: for "123", size() - 4 would wrap to a huge
    // position and substr would throw. "1234567" gives "4567".
    return card.size() > 4 ? card.substr(card.size() - 4) : card;
}

} // namespace

std::string ItcDeviceId(RegisterContext& context) {
    return RegisterOptionReader(context.data()).Text("VivEvuvazi", "DeviceID", "");
}

void OpenItcTransRefs(RegisterContext& context) {
    GiftReferenceQueries& queries = ReferenceQueriesOf(context);
    queries.ItcPurchase = std::make_unique<TQryVivEvuvaziTransRefPurchase>(context.settings());
    queries.ItcTender = std::make_unique<TQryVivEvuvaziTransRefTender>(context.settings());
    queries.ItcOffline = std::make_unique<TQryVivEvuvaziOfflineRefTender>(context.settings());
    // Lets go of the old queue table object before its successor is built; a plain assignment
    // would build the new one first.
    context.GiftHost.ItcOfflineTable.reset();
    context.GiftHost.ItcOfflineTable = std::make_shared<TTableVivEvuvaziOfflineRefTender>(context.settings());
    create_with_index(*queries.ItcPurchase);
    create_with_index(*queries.ItcTender);
    CreateTableIfMissing(*queries.ItcOffline);
}

void InitItc(RegisterContext& context, std::unique_ptr<ItcPosApi> connection) {
    OpenItcTransRefs(context);
    // The module is filled in as a local and put into GiftHost only when its settings are
    // complete. If reading a setting throws, the context keeps the module it had.
    auto module = std::make_shared<TDataModuleItc>(std::move(connection));
    module->PosApi().ServerIP = platform::trim(store_text(context, shared::StoreTagField::GC_IPAddress));
    module->PosApi().ServerPort =
        static_cast<std::int32_t>(number_or_zero(store_text(context, shared::StoreTagField::GC_RoutingAddress)));
    module->PosApi().DeviceID = ItcDeviceId(context);
    context.GiftHost.ItcModule = std::move(module);
    auto list = std::make_shared<TListItcValidCardNumbers>();
    // A list that cannot be read accepts no card offline.
    list->Load(platform::fs::join(context.data().working_directory(), TListItcValidCardNumbers::kFileName));
    context.GiftHost.ItcValidCards = std::move(list);
}

platform::TDateTime ItcTimeFromHhnn(std::string_view text) {
    if (text.size() < 4) return 0.0;
    const std::int64_t hours = number_or_zero(text.substr(0, 2));
    const std::int64_t minutes = number_or_zero(text.substr(2, 2));
    // A TDateTime counts days, so the minutes are divided by 1440: "1405" gives 14 * 60 + 5 = 845
    // minutes, about 0.5868. Characters after the fourth are ignored.
    return static_cast<double>(hours * 60 + minutes) / (24.0 * 60.0);
}

void ReplayItcOffline(RegisterContext& context) {
    auto& table_ref = context.GiftHost.ItcOfflineTable;
    if (!table_ref) table_ref = std::make_shared<TTableVivEvuvaziOfflineRefTender>(context.settings());
    TTableVivEvuvaziOfflineRefTender& table = *table_ref;
    // Outside the try below, so a queue table that cannot be opened raises to the caller instead
    // of ending the replay quietly.
    table.EnsureActive();
    table.First();
    // The count is taken once, and each pass either deletes the current entry or steps past it.
    // With three entries answered accepted, refused, accepted, the passes delete the first, skip
    // the second and delete the third, leaving one queued.
    const std::int64_t count = table.IsEmpty() ? 0 : table.RecordCount();
    for (std::int64_t k = 0; k < count && !table.IsEmpty(); ++k) {
        const auto media_code = static_cast<std::int16_t>(table.FieldByName("MediaCode").AsInteger());
        const std::string card = platform::trim(table.FieldByName("CardNum").AsString());
        const double amount = table.FieldByName("Amount").AsFloat();
        const auto transaction_number =
            static_cast<std::int32_t>(number_or_zero(table.FieldByName("PosNum").AsString()));
        ItcResponse answer;
        try {
            // Fetched inside the try, so a register without a module logs the error and keeps its
            // queue.
            TDataModuleItc& module = ItcModule(context);
            module.Transaction.MediaCode = media_code;
            // The queue holds the amount as the caller passed it, and the host takes cents: 12.5
            // is sent as 1250. An amount that ItcCents refuses throws here, before anything is
            // sent, and ends the replay.
            module.Transaction.Amount = ItcCents(amount);
            module.Transaction.CardNumber = card;
            // The host is given the moment the redemption was accepted at the register, not the
            // time of the replay.
            module.Transaction.DateTime =
                table.FieldByName("TransDate").AsDate() + ItcTimeFromHhnn(table.FieldByName("TransTime").AsString());
            module.Transaction.TransactionNumber = transaction_number;
            // The time-out is a setting of the shared connection, not of this request, so it
            // remains in force after the replay until other code sets it.
            module.PosApi().ReceiveTimeout = kReplayReceiveTimeout;
            module.Request();
            answer = module.Response;
        } catch (const std::exception& e) {
            // The entry stays queued; the host is not tried again before the next start.
            LogDiagnostic(context, std::string("Except Offline: ") + e.what());
            break;
        }
        // The host has already answered by now. Without this try, an error raised while logging
        // would leave the function before the delete, and an accepted entry would be sent again at
        // the next start.
        try {
            LogDiagnostic(context, "ITC offline mc: " + std::to_string(media_code) + " card: " + last_four(card) +
                                       " amt: " + platform::float_to_str(amount));
            LogDiagnostic(context, "trans num: " + std::to_string(transaction_number));
            LogDiagnostic(context, "success code: " + std::to_string(answer.Success));
            LogDiagnostic(context, "error code  : " + std::to_string(answer.ErrorCode));
        } catch (const std::exception& e) {
            LogDiagnostic(context, std::string("Except ITC offline unable to write log: ") + e.what());
        }
        // Tested before Success, so an entry answered with an error code stays queued whatever
        // Success says.
        if (answer.ErrorCode != 0) break;
        if (answer.Success != 0) {
            table.Delete(); // the next entry becomes current
        } else {
            table.Next();
            // Only a refused entry is followed by the pause; after a delete the next entry is sent
            // at once.
            context.clock().sleep_ms(kReplayPauseMs);
        }
    }
    // Both breaks arrive here as well. The table object stays in GiftHost, and QueueItcOffline
    // opens it again when it finds it inactive.
    table.Close();
}

std::int64_t DeleteItcOfflineEntries(RegisterContext& context, std::string_view posnum) {
    // The queue keeps the number's decimal text; the open queue table lets go of its records
    // first (the next queued redemption opens it again).
    if (auto& table = context.GiftHost.ItcOfflineTable; table && table->Active()) table->Close();
    TQryVivEvuvaziOfflineRefTender query(context.settings());
    // A register that has no queue file has nothing to delete, which counts as 0 entries and not
    // as an error.
    if (!platform::fs::file_exists(query.FullPathToTable())) return 0;
    // Turning the text into a number and back gives the form QueueItcOffline writes: " 00123"
    // becomes "123", which can equal a stored PosNum.
    return query.Delete(std::to_string(number_or_zero(posnum)), "");
}

} // namespace reg
