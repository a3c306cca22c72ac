// The cheque stage of the tender step: the identification looked up in the negative cheque
// file (once for each of the store's two negative-list settings, both kept in NEGATIVE), the
// account asked for the cheque verification service, the driver's licence with its state (or
// the account and expiry), and the verification service's checks of what was collected.
//
// The cheque fields: the account (the tender's card number, 20 characters), the cheque data
// (the swipe or the cheque reader's line, 50), the licence (20), the state code (2) and the
// expiry (4), and from a cheque read its MICR text (20) and cheque code (6) for the cheque's
// authorization. They stay in the register's working fields only and are never logged. Every
// escape and every refusal clears the fields it names, so the next tender starts clean.
//
// The identification prompts hold the cheque reader's port. A cheque read there ends the
// prompt with the card key, or, at a prompt that takes no device key, is there when the clerk
// ends it: either way the read answers the prompt as a swipe would.
#include <algorithm>
#include <string>

#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/card_data.h"
#include "register/devices/cheque_reader.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jinput.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_stages.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;
using namespace paysettings;

namespace cheque_text {
inline constexpr std::size_t Expiry = 2058;
inline constexpr std::size_t Licence = 2074;
inline constexpr std::size_t State = 2090;
inline constexpr std::size_t Account = 2342;
inline constexpr std::size_t FirstIdentification = 3967;
inline constexpr std::size_t NegativeHit = 3983;
inline constexpr std::size_t SecondIdentification = 4067;
} // namespace cheque_text

constexpr std::size_t kAccountChars = 20;
constexpr std::size_t kChequeDataChars = 50;
constexpr std::size_t kLicenceChars = 20;
constexpr std::size_t kNegativeLicenceChars = 15;
constexpr std::size_t kStateChars = 2;
constexpr std::size_t kExpiryChars = 4;
constexpr std::size_t kMicrChars = 20;
constexpr std::size_t kChequeCodeChars = 6;
constexpr int kFirstPayTypeFunction = 10;

std::string cut(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// The last swipe as the card reader left it: its tracks, how many were read, the swipe as the
// card carries it ("%track 1?;track 2?") and the reader's track flags.
struct Swipe {
    std::string track1;
    std::string track2;
    int tracks = 0;
    std::string raw;
    int flags = 0;
};

Swipe last_swipe(RegisterContext& context) {
    const TCardData data = card_data(context).Read();
    Swipe swipe;
    swipe.flags = data.flags;
    if ((data.flags & card_flag::Track1) != 0) {
        swipe.track1 = data.Track1CopyText();
        swipe.raw += "%" + swipe.track1 + "?";
        ++swipe.tracks;
    }
    if ((data.flags & card_flag::Track2) != 0) {
        // The track's text is split at "=" into its fields: joined again.
        for (int i = 0; i < std::min(data.track2Count, kTrackFieldSlots); ++i)
            swipe.track2 += (i == 0 ? "" : "=") + data.Field(kTrack2FirstSlot + i);
        swipe.raw += ";" + swipe.track2 + "?";
        ++swipe.tracks;
    }
    return swipe;
}

// Bit 2 of the track flags (track 2 read) is what the tender keeps of a swipe.
int swipe_flags(const Swipe& swipe) {
    return swipe.flags & card_flag::Track2;
}

// The swiped card's account and expiry into the tender's card number and expiry, when a pay
// type takes cards beginning with its first digit; both cleared otherwise. The pay type found,
// 0 for none.
int read_card_account(RegisterContext& context) {
    const TCardData data = card_data(context).Read();
    std::string account;
    std::string expiry;
    if ((data.flags & card_flag::Track2) != 0 && data.track2Count > 0) {
        account = data.Field(kTrack2FirstSlot);
        expiry = data.Field(kTrack2FirstSlot + 1);
    } else if ((data.flags & card_flag::Track1) != 0 && data.track1Count > 2) {
        account = data.Field(kTrack1FirstSlot);
        if (!account.empty() && (account.front() < '0' || account.front() > '9')) account.erase(0, 1);
        expiry = data.Field(kTrack1FirstSlot + 2);
    }
    std::string digits;
    for (const char c : account)
        if (c >= '0' && c <= '9') digits += c;
    TenderWorkArea& tender = context.Sale.tender;
    if (!digits.empty()) {
        const int count = std::min(context.Tenders.count, kSaleTenderCount);
        for (int pay = 1; pay <= count; ++pay) {
            if (context.Tenders.cardPrefix[static_cast<std::size_t>(pay - 1)] != digits.front()) continue;
            tender.cardNumber = cut(digits, kAccountChars);
            tender.expiry = cut(expiry, kExpiryChars);
            return pay;
        }
    }
    tender.cardNumber.clear();
    tender.expiry.clear();
    return 0;
}

class ChequeStage {
public:
    ChequeStage(RegisterContext& context, TenderRun& run)
        : context_(context), run_(run), account_(context.Sale.tender.cardNumber),
          expiry_(context.Sale.tender.expiry), data_(context.Cheque.identification),
          licence_(context.Cheque.licence), state_(context.Cheque.stateCode) {}

    StageExit Run() {
        data_.clear();
        ForgetCheque();
        const bool negatives[2] = {StoreNumber(context_, StoreTagField::negative_check_file) != 0,
                                   StoreNumber(context_, StoreTagField::secondary_negative_check_file) != 0};
        const std::size_t prompts[2] = {cheque_text::FirstIdentification, cheque_text::SecondIdentification};
        for (int file = 0; file < 2; ++file) {
            if (!negatives[file]) continue;
            StageExit exit = NegativeFile(prompts[file]);
            if (exit.ends) return exit;
        }
        licence_.clear();

        const bool service = TerminalNumber(context_, TermTagField::chk_service) != 0;
        if (service && account_.empty()) {
            StageExit exit = ServiceAccount();
            if (exit.ends) return exit;
        }
        if (service || StoreNumber(context_, StoreTagField::prompt_for_license) != 0) {
            StageExit exit = Identification();
            if (exit.ends) return exit;
        }
        if (service) {
            if (data_.empty()) return Refuse("chk service");
            if (licence_.empty()) return Refuse("missing licensse 2");
            if (state_.empty()) return Refuse("missing location");
        }
        return StageExit::Continue();
    }

private:
    // One "%s :" question into `field`; the key that ended it. With the reader, the cheque
    // reader's port is held for the question only, and `cheque` receives a cheque it read (an
    // escaped question takes none).
    int Ask(std::size_t text, std::string& field, char picture, std::size_t width, bool swipe, bool reader,
            ChequeRead* cheque = nullptr) {
        SalePrompt prompt;
        format_string(prompt.prompt, "%s :", context_.LanguageTexts.TextAt(text).c_str());
        prompt.text = field;
        prompt.picture = picture;
        prompt.maxLength = static_cast<int>(width);
        if (swipe) prompt.exitKeys.push_back(end_code::CardData);
        for (int key : function_keys(context_, kFirstPayTypeFunction - 1 + run_.payType))
            prompt.exitKeys.push_back(key);
        if (reader) cheque_reader_open(context_);
        const int key = ask(context_, prompt);
        const bool line_read = reader && context_.ChequeReader && context_.ChequeReader->LinesRead() > 0;
        if (reader) cheque_reader_close(context_);
        field = cut(prompt.text, width);
        if (cheque) {
            *cheque = {};
            if (key != end_code::Escape && (line_read || key == end_code::CardData))
                read_cheque(card_data(context_).Read(), *cheque);
        }
        return key;
    }

    // A cheque read: its MICR text and serial number kept for the authorization.
    void KeepCheque(const ChequeRead& cheque) {
        context_.Cheque.micr = cut(cheque.number, kMicrChars);
        context_.Cheque.chequeCode = cut(cheque.serial, kChequeCodeChars);
    }

    void ForgetCheque() {
        context_.Cheque.micr.clear();
        context_.Cheque.chequeCode.clear();
    }

    StageExit NegativeFile(std::size_t prompt_text) {
        context_.form().ClearEntryField();
        licence_.clear();
        ChequeRead cheque;
        const int key = Ask(prompt_text, licence_, 'x', kNegativeLicenceChars, true, true, &cheque);
        if (key == end_code::Escape) return StageExit::End(-1, "key abort 8");
        if (!cheque.line.empty()) {
            // The cheque's transit and account identify it in the negative file.
            licence_ = cut(cheque.number, kLicenceChars);
            KeepCheque(cheque);
            if (account_.empty()) {
                account_ = cut(licence_, kAccountChars);
                data_ = cut(cheque.line, kChequeDataChars);
            }
        } else if (key == end_code::CardData) {
            const Swipe swipe = last_swipe(context_);
            if (swipe.tracks >= 2) {
                licence_ = cut(swipe.track1 + swipe.track2, kLicenceChars);
                run_.swipeFlags = swipe_flags(swipe);
                if (account_.empty()) {
                    account_ = cut(licence_, kAccountChars);
                    data_ = cut(swipe.raw, kChequeDataChars);
                }
            }
        }
        if (licence_.empty()) return StageExit::End(-1, "missing license");
        if (account_.empty()) account_ = cut(licence_, kAccountChars);
        if (Listed()) {
            beep(context_.data());
            if (StoreNumber(context_, StoreTagField::negative_check_display) != 0)
                ShowTwoLineMessage(context_, context_.LanguageTexts.TextAt(cheque_text::NegativeHit),
                                   listedText_);
            account_.clear();
            data_.clear();
            licence_.clear();
            ForgetCheque();
            return StageExit::End(-1, "Neg");
        }
        return StageExit::Continue();
    }

    // The licence is a key of the negative cheque file; its NAME is kept for the message.
    bool Listed() {
        RecordHandle& file = context_.Handles.negative;
        BpLayer& layer = context_.layer();
        if (file.handle < 0) {
            file.handle = layer.bp_open("NEGATIVE");
            if (file.handle < 0) {
                file.handle = -1;
                return false;
            }
            file.buffer = layer.bp_alloc_record(file.handle);
            layer.bp_select_tag(file.handle, "CODE");
        }
        if (file.buffer.empty()) file.buffer = layer.bp_alloc_record(file.handle);
        layer.bp_clear_record(file.handle, file.buffer);
        RecordView record = layer.view(file.handle, file.buffer);
        record.set_text("CODE", licence_);
        if (layer.bp_seek(file.handle, file.buffer) != 1) return false;
        listedText_ = record.has_field("NAME") ? platform::trim_right(record.text("NAME")) : std::string();
        return true;
    }

    StageExit ServiceAccount() {
        ChequeRead cheque;
        const int key =
            Ask(cheque_text::FirstIdentification, account_, 'x', kAccountChars, true, true, &cheque);
        if (key == end_code::Escape) return StageExit::End(-1, "key abort 9");
        if (!cheque.line.empty()) {
            account_ = cut(cheque.number, kAccountChars);
            data_ = cut(cheque.line, kChequeDataChars);
            KeepCheque(cheque);
        } else if (key == end_code::CardData) {
            const Swipe swipe = last_swipe(context_);
            if (swipe.tracks > 2) {
                account_ = cut(swipe.track1 + swipe.track2, kAccountChars);
                data_ = cut(swipe.raw, kChequeDataChars);
                run_.swipeFlags = swipe_flags(swipe);
            }
        }
        if (account_.empty()) return StageExit::End(-1, "key abort 10");
        return StageExit::Continue();
    }

    StageExit Identification() {
        MainFormServices& form = context_.form();
        form.ClearEntryField();
        int key = Ask(cheque_text::Licence, licence_, 'X', kLicenceChars, true, false);
        if (key == end_code::Escape) {
            ClearAll();
            return StageExit::End(-1, "key abort 11");
        }
        if (key == end_code::CardData) {
            read_card_account(context_);
            run_.swipeFlags = swipe_flags(last_swipe(context_));
        }
        if (!licence_.empty()) {
            form.ClearEntryField();
            const std::string state =
                platform::trim(terminal_text(context_, TermTagField::chk_def_state_code));
            if (!state.empty()) state_ = cut(state, kStateChars);
            if (Ask(cheque_text::State, state_, 'x', kStateChars, false, false) == end_code::Escape) {
                ClearAll();
                return StageExit::End(-1, "key abort 13");
            }
            form.ClearEntryField();
        } else if (account_.empty()) {
            form.ClearEntryField();
            account_.clear();
            key = Ask(cheque_text::Account, account_, 'x', kAccountChars, true, false);
            if (key == end_code::Escape) {
                account_.clear();
                return StageExit::End(-1, "key abort 14");
            }
            if (key == end_code::CardData) {
                read_card_account(context_);
                run_.swipeFlags = swipe_flags(last_swipe(context_));
            } else {
                form.ClearEntryField();
                if (Ask(cheque_text::Expiry, expiry_, 'x', kExpiryChars, false, false) == end_code::Escape) {
                    account_.clear();
                    expiry_.clear();
                    return StageExit::End(-1, "key abort 15");
                }
            }
        }
        return StageExit::Continue();
    }

    void ClearAll() {
        account_.clear();
        data_.clear();
        ForgetCheque();
        licence_.clear();
        state_.clear();
        expiry_.clear();
    }

    StageExit Refuse(const char* reason) {
        account_.clear();
        data_.clear();
        ForgetCheque();
        expiry_.clear();
        beep(context_.data());
        return StageExit::End(-1, reason);
    }

    RegisterContext& context_;
    TenderRun& run_;
    std::string& account_;
    std::string& expiry_;
    std::string& data_;
    std::string& licence_;
    std::string& state_;
    std::string listedText_;
};

} // namespace

StageExit ChequeTender(RegisterContext& context, TenderRun& run) {
    const int cheque = pay_type_of(context, StoreTagField::cheque_type);
    if (cheque == 0 || run.payType != cheque) return StageExit::Continue();
    return ChequeStage(context, run).Run();
}

} // namespace reg
