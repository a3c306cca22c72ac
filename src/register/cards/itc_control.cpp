// The ITC host link: data module, valid card list, offline queue and helpers.
#include "register/cards/itc_control.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "register/core/gift_host_state.h"
#include "register/core/register_context.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"

namespace reg {

ItcResponse ItcControlNotInstalled::SendRequest(const ItcTransaction&) {
    throw platform::Error(kItcNotInstalled);
}

// The null test runs before the move, and pos_api_ ends up set on either branch, so PosApi() and
// Request() dereference it without a check.
TDataModuleItc::TDataModuleItc(std::unique_ptr<ItcPosApi> connection)
    : pos_api_(connection ? std::move(connection) : std::make_unique<ItcControlNotInstalled>()) {}

void TDataModuleItc::Request() {
    // When SendRequest throws, the assignment does not happen and Response still holds the answer
    // of an earlier request. Callers must read Response only after Request() has returned.
    Response = pos_api_->SendRequest(Transaction);
}

TDataModuleItc& ItcModule(RegisterContext& context) {
    // The same text as the placeholder connection's error, so a caller handles a missing module
    // and a missing control in one catch.
    if (!context.GiftHost.ItcModule) throw platform::Error(kItcNotInstalled);
    return *context.GiftHost.ItcModule;
}

void TListItcValidCardNumbers::Load(std::string_view path) {
    // Cleared before the file is looked at, so a reload that fails leaves no card from an earlier
    // list.
    lines_.clear();
    std::string text;
    try {
        if (!platform::fs::file_exists(path)) return;
        text = platform::fs::read_file(path);
    } catch (const std::exception&) {
        return; // an unreadable list accepts no card offline
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its LF. For "12\r\n34" the first pass stores "12" and sets start
        // to 4; the second finds no LF, stores "34" and sets start to 7, past the end. Blank lines
        // are stored too.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

bool TListItcValidCardNumbers::IsValid(std::string_view card) const {
    return ListHasText(lines_, card);
}

bool ListHasText(const std::vector<std::string>& list, std::string_view text) {
    // Load keeps blank lines as empty entries, so without this test an empty card number would
    // match one of them.
    if (text.empty()) return false;
    for (const std::string& line : list)
        if (platform::same_text(line, text)) return true;
    return false;
}

bool IsValidItcCard(RegisterContext& context, std::string_view card) {
    const auto& list = context.GiftHost.ItcValidCards;
    return list && list->IsValid(card);
}

std::string CleanItcMessage(std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
        // Where char is signed, bytes 128..255 are negative and would pass the "below 32" test;
        // the cast keeps them out of it.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = ' ';
    }
    const std::size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = clean.find_last_not_of(' ');
    return clean.substr(first, last - first + 1);
}

std::int32_t ItcCents(double amount) {
    // The 15-digit text removes binary noise: 0.29 * 100.0 is 28.999999999999996, which a plain
    // cast would cut to 28, but it is written "29".
    const std::string text = platform::float_to_str(amount * 100.0);
    std::int64_t cents = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cents);
    // from_chars stops at the first character that is not a digit, so 12.345 gives "1234.5", end
    // falls short of the text's end and the amount is refused. The range test must come before the
    // narrowing cast.
    if (error != std::errc() || end != text.data() + text.size() || cents < std::numeric_limits<std::int32_t>::min() ||
        cents > std::numeric_limits<std::int32_t>::max())
        throw platform::Error("ITC amount " + platform::float_to_str(amount) + " is not a whole number of cents");
    return static_cast<std::int32_t>(cents);
}

void QueueItcOffline(RegisterContext& context, const TItcTransInfo& entry) {
    auto& table_ref = context.GiftHost.ItcOfflineTable;
    // table_ref refers to the slot in GiftHost, so a table object made here also serves later
    // calls.
    if (!table_ref) table_ref = std::make_shared<TTableVivEvuvaziOfflineRefTender>(context.settings());
    TTableVivEvuvaziOfflineRefTender& table = *table_ref;
    if (!table.Active()) {
        // The start-up creates the queue; a register that lost it makes it again rather than
        // lose an accepted redemption.
        if (!platform::fs::file_exists(table.FullPathToTable())) {
            TQryVivEvuvaziOfflineRefTender creator(context.settings());
            CreateTableIfMissing(creator);
        }
        table.EnsureActive();
    }
    table.Append();
    table.FieldByName("PosNum").SetAsString(platform::int_to_str(entry.PosNum));
    table.FieldByName("CardNum").SetAsString(entry.CardNum);
    table.FieldByName("MediaCode").SetAsInteger(entry.MediaCode);
    table.FieldByName("TenderKey").SetAsInteger(entry.TenderKey);
    table.FieldByName("Amount").SetAsFloat(entry.Amount);
    table.FieldByName("TransDate").SetAsDate(entry.TransDate);
    // Only hours and minutes are kept: 14:05:30 is queued as "1405". The replay adds this time to
    // TransDate again.
    table.FieldByName("TransTime").SetAsString(platform::format_date_time("hhnn", entry.TransDate));
    table.CheckBrowseMode();
    // The table stays open, so the record is flushed now instead of waiting for a close;
    // CheckBrowseMode has to post it first.
    if (platform::xbase::DbfTable* engine = table.engine()) engine->flush();
}

} // namespace reg
