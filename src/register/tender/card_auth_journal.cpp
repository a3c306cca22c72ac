// The card authorization journal CCAUTH.DAT (see card_auth_requests.h).
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/card_masks.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tender/bank_driver.h"
#include "register/tender/card_auth_requests.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

using K = platform::FieldKind;

// Built once on first use, so the field references handed out stay valid for the life of the
// program. The fields lie back to back, from offset 0 to the end of driver_text_3 at byte 256;
// changing one width shifts all that follow and makes records already in the file unreadable.
// WriteAuthJournal never sets zero_56 and track, so they stay zero.
const platform::BinaryLayout& AuthJournalLayout() {
    static const platform::BinaryLayout l("AuthJournal", kAuthJournalRecordBytes,
                                          {
                                              {"transaction_number", 0, 4, K::Int32},
                                              {"amount", 4, 4, K::Int32},
                                              {"pay_index", 8, 1, K::UInt8},
                                              {"clerk", 9, 2, K::Int16},
                                              {"minutes", 11, 1, K::UInt8},
                                              {"hours", 12, 1, K::UInt8},
                                              {"hundredths", 13, 1, K::UInt8},
                                              {"seconds", 14, 1, K::UInt8},
                                              {"card_number", 15, 21, K::Text},
                                              {"expiry", 36, 5, K::Text},
                                              {"authnum", 41, 11, K::Text},
                                              {"marker", 52, 1, K::UInt8},
                                              {"authed", 53, 1, K::UInt8},
                                              {"cashier", 54, 2, K::Int16},
                                              {"zero_56", 56, 2, K::Int16},
                                              {"date", 58, 2, K::UInt16},
                                              {"swiped", 60, 1, K::UInt8},
                                              {"track", 61, 51, K::Bytes},
                                              {"response_text", 112, 41, K::Text},
                                              {"journal_text_1", 153, 17, K::Text},
                                              {"journal_text_2", 170, 11, K::Text},
                                              {"account_kind", 181, 1, K::UInt8},
                                              {"french", 182, 1, K::UInt8},
                                              {"driver_text_1", 183, 17, K::Text},
                                              {"driver_text_2", 200, 17, K::Text},
                                              {"driver_text_3", 217, 39, K::Text},
                                          });
    return l;
}

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Authorization types whose hand-entered numbers are posted to the host when journalled.
bool force_posts_voice_auth(std::int8_t service) {
    return service == 7 || service == 16 || service == 17 || service == 14 || service == 21;
}

// Takes the pay type counted from 1. The range test stands before the size test, so the index made
// from a pay type of 0 is never used. Pay type 3 needs a block that reaches offset + 3 * width; a
// shorter block gives an empty text, as if no code were set.
std::string network_pay_code(const RegisterContext& context, int pay_type) {
    const platform::BinaryField& f = shared::storetag_field(StoreTagField::network_pay_code);
    const auto block = context.settings().store_block();
    const auto index = static_cast<std::size_t>(pay_type - 1);
    if (pay_type < 1 || pay_type > kMaxTenders || block.size() < f.offset + (index + 1) * f.width) return {};
    return platform::trim(platform::read_text(block, f, index));
}

// A terminal block too short to hold the setting counts as not supporting it.
bool real_time_voice_auth(const RegisterContext& context) {
    const platform::BinaryField& f = shared::termtag_field(TermTagField::support_real_time_voice_auth);
    const auto block = context.settings().terminal_block();
    return block.size() >= f.offset + f.width && platform::read_int(block, f) != 0;
}

// One journal record in memory. It starts as zeros, so a field that a path of WriteAuthJournal
// leaves out is written as zero or empty text, and the values are placed by their names in
// AuthJournalLayout.
class JournalRecord {
public:
    JournalRecord() { bytes_.fill(0); }
    void set_int(std::string_view name, std::int64_t v) { platform::write_int(bytes_, field(name), v); }
    void set_text(std::string_view name, std::string_view text) {
        write_block_text(bytes_, field(name), text);
    }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    static const platform::BinaryField& field(std::string_view name) {
        return AuthJournalLayout().field(name);
    }
    std::array<std::uint8_t, kAuthJournalRecordBytes> bytes_{};
};

void log_journal_error(RegisterContext& context, std::string_view step, const std::string& path, int error) {
    context.LogDiagnostic(std::string(step) + " " + path + ": " + std::strerror(error));
}

// Appends the record, closes the file and opens it again; failures go to the diagnostic log.
void append_record(RegisterContext& context, const std::string& path, const JournalRecord& record) {
    // Opens the file when no handle is held, for instance after an earlier reopening failed, so
    // one failure does not end journalling for the rest of the run.
    if (context.Handles.ccAuthFile < 0) OpenAuthJournal(context, path);
    if (context.Handles.ccAuthFile >= 0) {
        const auto bytes = record.bytes();
        const ssize_t written = ::write(context.Handles.ccAuthFile, bytes.data(), bytes.size());
        // A short write sets no errno, so EIO is logged for it; errno is used only when write
        // itself failed.
        if (written != static_cast<ssize_t>(bytes.size()))
            log_journal_error(context, "Card journal append failed", path, written < 0 ? errno : EIO);
    }
    // The record is followed by a close and a new open, so the handle is ready for the next record
    // or is -1 when the reopening failed.
    CloseAuthJournal(context);
    OpenAuthJournal(context, path);
}

} // namespace

// An empty path selects the standard journal among the local files; a form with its own
// JournalPath writes there instead.
std::string AuthJournalPath(const RegisterContext& context, const std::string& path) {
    return path.empty() ? context.data().local_file(kAuthJournalFileName) : path;
}

int OpenAuthJournal(RegisterContext& context, const std::string& path) {
    // Releases the handle held so far, because the result below overwrites it; without this each
    // reopening would leak a descriptor.
    CloseAuthJournal(context);
    const std::string file = AuthJournalPath(context, path);
    int handle = -1;
    try {
        const std::string native = platform::fs::resolve(file);
        // O_APPEND puts every write at the end of the file, whatever the handle's position.
        // O_CLOEXEC keeps programs started by the register from inheriting the handle.
        handle = ::open(native.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (handle < 0) log_journal_error(context, "Card journal open failed", file, errno);
    } catch (const std::exception& e) {
        // Resolving the path can throw; that is logged and treated like a failed open, so callers
        // only have to check for a negative handle.
        context.LogDiagnostic("Card journal open failed " + file + ": " + e.what());
    }
    context.Handles.ccAuthFile = handle;
    return handle;
}

// May be called with nothing open. Setting -1 afterwards matters because the system reuses
// descriptor numbers, and a second close could hit an unrelated file.
void CloseAuthJournal(RegisterContext& context) {
    if (context.Handles.ccAuthFile >= 0) ::close(context.Handles.ccAuthFile);
    context.Handles.ccAuthFile = -1;
}

// Gathers one authorization from the sale, the clock and the card block and appends it. It answers
// -1 when the pay type has no network_pay_code and 1 otherwise; a failed append shows only in the
// diagnostic log.
int WriteAuthJournal(RegisterContext& context, CreditAuthForm& form, int pay_type, int entry_flags,
                     double amount) {
    if (network_pay_code(context, pay_type).empty()) return -1;
    // A driver with this flag gets no record, yet the answer is the same 1 as after a write.
    if ((context.DriverCapabilityFlags & kDriverWritesNoJournal) != 0) return 1;

    JournalRecord record;
    record.set_int("transaction_number", SaleTransactionNumber(context));

    // Positive for a sale's charge and for a paid out's refund, negative otherwise.
    const std::int32_t cents = std::abs(AmountToCents(amount));
    const bool paid_out = IsRefundTransaction(context);
    // The size and the sign are worked out apart. 12.50 gives 1250 in a sale and -1250 in a paid
    // out; -12.50 in a paid out gives 1250.
    record.set_int("amount", (amount >= 0.0) != paid_out ? cents : -cents);

    record.set_int("clerk", context.Clerk);
    record.set_int("cashier", context.Cashier);
    // The clock is read once, so the date and the time belong to the same moment even around
    // midnight.
    const platform::TDateTime now = context.clock().now();
    const platform::DateParts date = platform::decode_date(now);
    const platform::TimeParts time = platform::decode_time(now);
    record.set_int("minutes", time.minute);
    record.set_int("hours", time.hour);
    record.set_int("hundredths", time.ms / 10);
    record.set_int("seconds", time.second);
    // Packs the date into 16 bits: the day in the low five, the month in the next four, the
    // two-digit year above. 15 March 2024 becomes 24 * 512 + 3 * 32 + 15 = 12399, and the largest
    // value, 51103, still fits.
    record.set_int("date", (date.year % 100) * 512 + date.month * 32 + date.day);
    const TenderWorkArea& tender = context.Sale.tender;
    record.set_int("authed", tender.authed);

    // Has to run before the card block is read below, because the force post clears and refills
    // that block. The swiped state passed to it is read from the block before the clearing. The
    // result is not looked at: the record is written whether or not the host took the post.
    if (force_posts_voice_auth(NetworkService(context)) && tender.authed == 2)
        RequestAuthorization(context, form, kAuthForcePost, context.CardAuth.Swiped() ? kEntrySwiped : 0,
                             amount);
    record.set_text("authnum", tender.authNumber);
    record.set_int("marker", 1);

    const CardAuthBlock& block = context.CardAuth;
    // fill_block_head puts the sale's transaction number into the block, so a number other than 0
    // shows that a request filled it. Otherwise the card details come from the tender work area
    // and the caller's arguments.
    if (block.TransactionNumber() != 0) {
        // The pay index counts from 0, and a card code that belongs to no pay type is recorded as
        // 0.
        record.set_int("pay_index", PayTypeOfCardCode(context, block.CardTypeCode(), 0));
        record.set_int("swiped", block.Swiped() ? 1 : 0);
        record.set_int("french", block.French() ? 1 : 0);
        record.set_int("account_kind", block.AccountKind());
        record.set_text("card_number", MaskMercuryCard(block.CardNumber()));
        record.set_text("expiry", block.Expiry());
        record.set_text("response_text", block.ResponseText());
        record.set_text("driver_text_1", block.DriverText1());
        record.set_text("driver_text_2", block.DriverText2());
        record.set_text("driver_text_3", block.DriverText3());
    } else {
        // Brings the pay type, counted from 1, to the 0-based index that the other branch stores.
        record.set_int("pay_index", pay_type - 1);
        record.set_int("swiped", (entry_flags & kEntrySwiped) != 0 ? 1 : 0);
        record.set_text("card_number", MaskMercuryCard(tender.cardNumber));
        record.set_text("expiry", tender.expiry);
    }
    record.set_text("journal_text_1", block.JournalText1());
    record.set_text("journal_text_2", block.JournalText2());

    append_record(context, AuthJournalPath(context, form.JournalPath), record);
    return 1;
}

// Decides whether an outcome is journalled at all; the answer is 0 in every case, so callers learn
// nothing about the write. Mercury types are recorded only for authed 2 on a terminal without
// real-time voice authorization: authed 1 is skipped there, but written for the other types. An
// authed of 5 is never written.
int JournalAuthorization(RegisterContext& context, CreditAuthForm& form, int pay_type, int entry_flags,
                         double amount) {
    const std::uint8_t authed = context.Sale.tender.authed;
    if (authed == 5) return 0;
    if (IsAuthMercury(context) && !(authed == 2 && !real_time_voice_auth(context))) return 0;
    WriteAuthJournal(context, form, pay_type, entry_flags, amount);
    return 0;
}

} // namespace reg
