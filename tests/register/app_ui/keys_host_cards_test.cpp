// The card reads and tender services of the register functions' host and the tender host as the
// program installs them (InstallRegisterHosts over the real main window): each driven once and
// its effect seen in the sale's card fields, the header, the printed slip or the answer.
#include <gtest/gtest.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/app_keys_host.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/devices/card_data.h"
#include "register/devices/card_swipe.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/keys_host.h"
#include "register/sale/sale_transaction.h"
#include "register/tender/authorization_dialogs.h"
#include "register/tender/tender_features.h"
#include "register_fixture.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Runs the card and tender services of the installed hosts against a real main window whose
// launcher, process check, pause and program exit are replaced by doubles. Each row of the case
// table arranges settings or a swipe, then drives a service and checks the outcome, with a fresh
// fixture per row. Swipes pass through the real parser into the context's card data, and printing
// goes to a file that is read back. The last test enters through the function dispatcher instead,
// with a scripted answer for the dialog it must open.
constexpr const char* keyscards_kPosnum = "000321";
// Track 1 runs from % to ? and track 2 from ; to ?. The 2512 after the last ^ or after the = is
// the expiry, year before month.
constexpr const char* keyscards_kBothTracks =
    "%B4111111111111111^DOE/JOHN^2512101?;4111111111111111=2512101?";
constexpr const char* keyscards_kTrack2 = ";4111111111111111=2512101?";

// The table's lambdas are not members and get this object by reference, so what they use is public
// here or reached through an accessor.
class keyscards_Test : public testsupport::RegisterContextTest {
public:
    std::unique_ptr<reg::TForm1> form;
    // Stays null unless receipt_printer_to_file ran; TearDown closes it.
    std::FILE* primary = nullptr;

    // The form enters the context before the hosts are installed over both, and the buffer is
    // allocated before anything is written through context.Transaction.
    void SetUp() override {
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        // Reports no process as running, so code that watches a launched program sees it as ended
        // at once.
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);
        context.LoadSettingsRecords();
        // A failed allocation stops SetUp here, before the buffer is dereferenced below.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        // This number ties the sale to the card saved under it in a later case, and it is the one
        // the tip slip prints.
        context.Transaction->header().set_text("posnum", keyscards_kPosnum);
    }
    // Both the slot and the current stream are set to null so that the context keeps no pointer to
    // the closed file. The info line is dropped while the form still exists.
    void TearDown() override {
        if (primary) std::fclose(primary);
        if (context.PrinterSlots) context.PrinterSlots->SetSlotStream(context.PrinterSlotPrimary, nullptr);
        context.CurrentPrinterStream = nullptr;
        context.InfoLine.reset();
        form.reset();
    }

    reg::RegisterContext& ctx() { return context; }
    testsupport::RegisterFixture& fixture() { return fx; }
    reg::KeysHost& keys() { return reg::keys_host(context); }
    reg::TenderFeatures& tender() { return reg::tender_features(context); }

    // The card reader's buffers as a serial swipe of that text leaves them.
    void swipe(std::string_view text) {
        // The text must not be empty, because its first character is handed to the parser as the
        // start sign. The context receives the record only after parsing, so services see parsed
        // tracks and not raw text.
        reg::TCardData data;
        data.SetRawText(text);
        data.flags = reg::card_flag::Track2;
        reg::magcard_parse(data, reg::tmag_card_class(0, false), text.front());
        reg::card_data(context).Write(data);
    }
    void reload_settings() { context.LoadSettingsRecords(); }
    // Points the primary slot and the current printer at the same file, so output is caught by
    // whichever of the two the printing code uses.
    void receipt_printer_to_file() {
        if (!context.PrinterSlots) context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
        // Binary mode keeps the bytes as printed; text mode on Windows would turn each line feed
        // into a further carriage return and line feed, and the slip's text would not match.
        primary = std::fopen(dir.file("primary.prn").c_str(), "wb");
        context.PrinterSlots->SetSlotStream(context.PrinterSlotPrimary, primary);
        context.CurrentPrinterSlot = context.PrinterSlotPrimary;
        context.CurrentPrinterStream = primary;
    }
    // Needs receipt_printer_to_file first. The file is read by its path and not through this
    // stream, so bytes still in the stream's buffer would be missed without the flush. Output adds
    // up over calls.
    std::string printed() {
        std::fflush(primary);
        return platform::fs::read_file(dir.file("primary.prn"));
    }
};

// ---- Each service once ----

struct keyscards_Case {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // A plain function pointer: the lambdas in the table can capture nothing and work only through
    // the test object.
    void (*arrange)(keyscards_Test&);
    void (*drive_and_check)(keyscards_Test&);
};

// GoogleTest finds this by argument lookup and shows the case's name in messages instead of the
// bytes of the struct.
void PrintTo(const keyscards_Case& c, std::ostream* out) {
    *out << c.name;
}

const keyscards_Case keyscards_kCases[] = {
    {"swiped_card_read_with_its_kinds", [](keyscards_Test& t) { t.swipe(keyscards_kBothTracks); },
     [](keyscards_Test& t) {
         reg::SwipedCard card;
         ASSERT_TRUE(t.keys().ReadSwipedCard(t.ctx(), card));
         EXPECT_TRUE(card.track1);
         EXPECT_TRUE(card.track2);
         EXPECT_EQ(card.track2Kind, reg::swipe_kind::Payment);
         // On track 2 the number ends at the = and the next four digits are the expiry, while
         // track 1 keeps its leading B in the text.
         EXPECT_EQ(card.track2Text, "4111111111111111");
         EXPECT_EQ(card.track2Expiry, "2512");
         EXPECT_EQ(card.track1Kind, reg::swipe_kind::PaymentTrack1);
         EXPECT_EQ(card.track1Text, "B4111111111111111");
     }},
    {"store_card_read_as_a_plain_number", [](keyscards_Test& t) { t.swipe(";901=123456789?"); },
     [](keyscards_Test& t) {
         reg::SwipedCard card;
         ASSERT_TRUE(t.keys().ReadSwipedCard(t.ctx(), card));
         EXPECT_FALSE(card.track1);
         EXPECT_EQ(card.track2Kind, reg::swipe_kind::Plain);
         // A plain card is not split at the =, so the whole text between ; and ? comes back.
         EXPECT_EQ(card.track2Text, "901=123456789");
     }},
    {"tender_flags_of_the_last_swipe", [](keyscards_Test& t) { t.swipe(keyscards_kTrack2); },
     [](keyscards_Test& t) {
         // Track 2 alone gives 2, both tracks give 3, and cleared card data gives 0, so the answer
         // follows the latest swipe and not an earlier one.
         EXPECT_EQ(t.keys().RegisterTenderFlags(t.ctx()), 2);
         t.swipe(keyscards_kBothTracks);
         EXPECT_EQ(t.keys().RegisterTenderFlags(t.ctx()), 3);
         t.ctx().CardData->Clear();
         EXPECT_EQ(t.keys().RegisterTenderFlags(t.ctx()), 0);
     }},
    {"authorization_number_asked_in_the_forced_tender_never_for_gift_cards",
     [](keyscards_Test& t) {
         // The setting counts pay types from one and the call from zero: the 3 stored here is the
         // pay type asked for as 2 below.
         t.fixture().set_store_number(StoreTagField::giftcard_type, 3);
         // SetUp has already loaded the settings, so a value written afterwards reaches the
         // context only through another load.
         t.reload_settings();
     },
     [](keyscards_Test& t) {
         EXPECT_FALSE(t.keys().IsTenderAuthNumberRequired(t.ctx(), 0)) << "no forced tender";
         // The same pay type 0 is asked before and after this flag is set, which shows that the
         // flag alone turns the question on.
         reg::sale_finish(t.ctx()).forcedTender = true;
         EXPECT_TRUE(t.keys().IsTenderAuthNumberRequired(t.ctx(), 0));
         EXPECT_FALSE(t.keys().IsTenderAuthNumberRequired(t.ctx(), 2)) << "the gift-card pay type";
     }},
    {"mag_card_read_into_the_sales_card_fields",
     [](keyscards_Test& t) {
         t.ctx().Tenders.count = 3;
         // Index 1 takes cards starting with 4, and the swiped number does.
         t.ctx().Tenders.cardPrefix[1] = '4';
         t.swipe(keyscards_kTrack2);
     },
     [](keyscards_Test& t) {
         // Pay type 0 leaves the choice to the card's prefix. The match at index 1 is answered as
         // 2, counted from one.
         EXPECT_EQ(t.tender().ReadMagCard(t.ctx(), 0), 2);
         EXPECT_EQ(t.ctx().Sale.tender.cardNumber, "4111111111111111");
         EXPECT_EQ(t.ctx().Sale.tender.expiry, "2512");
         EXPECT_EQ(t.tender().ReadMagCard(t.ctx(), 3), 0) << "pay type 3 takes other cards";
         // A refused read also empties the number that the successful read had left in the sale.
         EXPECT_EQ(t.ctx().Sale.tender.cardNumber, "");
     }},
    {"pinpad_card_type_from_the_store_settings",
     [](keyscards_Test& t) {
         // The code is stored at index 1, which pay type 2 reads since pay types count from one
         // here. Pay type 1 finds no code and answers 0.
         t.fixture().set_store_text(StoreTagField::network_pay_code, "2", 1);
         t.reload_settings();
     },
     [](keyscards_Test& t) {
         EXPECT_EQ(t.tender().PinpadCardType(t.ctx(), 2), 2);
         EXPECT_EQ(t.tender().PinpadCardType(t.ctx(), 1), 0);
     }},
    {"air_miles_number_of_the_last_swipe", [](keyscards_Test& t) { t.swipe(";80012345678=0000?"); },
     [](keyscards_Test& t) { EXPECT_EQ(t.ctx().form().SwipedAirMilesNumber(), "80012345678"); }},
    {"gratuity_slip_printed_for_the_tip",
     [](keyscards_Test& t) {
         t.fixture().set_terminal_number(TermTagField::pre_auth_mode, 1);
         t.reload_settings();
         t.receipt_printer_to_file();
     },
     [](keyscards_Test& t) {
         // The zero tip goes first, while the file is still empty, so a slip printed for it would
         // show.
         t.keys().PrintGratuitySlip(t.ctx(), 0.0);
         EXPECT_EQ(t.printed(), "") << "no tip, no slip";
         t.keys().PrintGratuitySlip(t.ctx(), 5.0);
         // Searching backwards from position 0 can match only at the start, so this checks how the
         // slip begins and leaves the rest of it open.
         EXPECT_EQ(t.printed().rfind("Trans #: 000321\r\nTip Amount:      5.00\r\n", 0), 0u);
     }},
    {"captured_sale_takes_its_saved_card",
     [](keyscards_Test& t) {
         // The card fields are read back through the same cipher, so the key's value plays no part
         // in the expected text.
         std::array<std::uint8_t, shared::kCardKeySize> key{};
         key.fill(7);
         t.ctx().CardCipher = shared::CardFieldCipher(key);
         // Filed under the transaction number that SetUp wrote into the sale's header.
         t.keys().savedCards.Add(keyscards_kPosnum, "4111111111111111", "2512");
     },
     [](keyscards_Test& t) {
         // No card was swiped in this case, so the number and the expiry can come only from the
         // saved entry.
         t.keys().RegisterCardNumber(t.ctx());
         EXPECT_EQ(t.ctx().Transaction->card_number(t.ctx().CardCipher), "4111111111111111");
         EXPECT_EQ(t.ctx().Transaction->card_expiry(t.ctx().CardCipher), "2512");
     }},
    {"card_read_now_is_never_an_earlier_swipe", [](keyscards_Test& t) { t.swipe(keyscards_kTrack2); },
     [](keyscards_Test& t) { EXPECT_EQ(t.keys().ReadCardTrack(t.ctx()), ""); }},
    {"capture_refused_without_a_capturing_terminal", [](keyscards_Test&) {},
     [](keyscards_Test& t) {
         std::string response;
         // A refusal is told twice: by the false result and by the reason left in the response.
         EXPECT_FALSE(t.keys().CapturePreAuthorization(t.ctx(), 2.0, "", "", response));
         EXPECT_EQ(response, "CapturePreAuthorization not available");
     }},
};

class keyscards_ServiceTest : public keyscards_Test, public ::testing::WithParamInterface<keyscards_Case> {};

TEST_P(keyscards_ServiceTest, TheProgramsHostsRunTheService) {
    const keyscards_Case& c = GetParam();
    // Casting the pointer gives null for another kind of host instead of throwing. The check makes
    // sure that the effects seen below come from the program's own host.
    ASSERT_NE(dynamic_cast<reg::AppKeysHost*>(&keys()), nullptr);
    // A failed ASSERT inside the lambda leaves only that lambda; this wrapper ends the test too,
    // so the service is not driven on a half-made arrangement.
    ASSERT_NO_FATAL_FAILURE(c.arrange(*this));
    c.drive_and_check(*this);
}

INSTANTIATE_TEST_SUITE_P(Services, keyscards_ServiceTest, ::testing::ValuesIn(keyscards_kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The tender key in the forced-tender mode ----

TEST_F(keyscards_Test, ATenderKeyInTheForcedTenderAsksTheAuthorizationNumberFirst) {
    reg::sale_finish(context).forcedTender = true;
    // The clerk leaves the prompt empty: nothing is tendered and the number counts as asked.
    bool asked = false;
    // The answer is given to whichever dialog opens, so the cast records whether it was the
    // authorization prompt; another dialog would leave the flag false.
    fx.ui.expect_dialog([&](QDialog& d) {
        asked = dynamic_cast<reg::TFormAuthorizationPrompt*>(&d) != nullptr;
        return platform::ui::ModalResult::Cancel;
    });
    int function = 10; // TENDER_1
    int flags = 0;
    int authorization_asked = 0;
    int key = 0;
    int position = 0;
    reg::Reg_Function_operation(context, function, flags, authorization_asked, key, position);
    EXPECT_TRUE(asked);
    // The cancelled prompt still counts as asked, yet the pending mark is off and the header holds
    // no payment.
    EXPECT_EQ(authorization_asked, 1);
    EXPECT_FALSE(reg::keys_host(context).marks.authorizationPending);
    EXPECT_EQ(context.Transaction->header().real("payamoun", 0), 0.0);
    // A leftover answer would mean that the dialog never opened.
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

} // namespace
