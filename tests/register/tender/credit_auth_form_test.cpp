// The card authorization form driven offscreen: a register over a temporary directory with
// an AUTH text file, the driver layer answered by the test's hook, the Moneris pinpad by its
// in-process peer, and every box and dialog answered by the scripted UI.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../devices/moneris_peer.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/native/controls.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/devices/card_driver_link.h"
#include "register/devices/moneris_pospad.h"
#include "register/tender/authorization_dialogs.h"
#include "register/tender/card_auth_requests.h"
#include "register/tender/credit_auth_form.h"
#include "register/tender/mercury_state.h"
#include "register/tender/tender_features.h"
#include "shared/sale/transaction_buffer.h"
#include "tender_test_env.h"

namespace {

namespace ui = platform::ui;
using reg::CardAuthBlock;
using shared::StoreTagField;
using shared::TermTagField;

// Pay types count from 1, while the tender names, tendered amounts and store settings are indexed
// from 0. That is why pay - 1 appears throughout.
constexpr int authform_kCash = 1;
constexpr int authform_kVisa = 2;
constexpr int authform_kDebit = 3;
constexpr int authform_kCheque = 4;

// The AUTH texts of the tests, by offset.
const std::vector<std::pair<std::size_t, std::string>> authform_kTexts = {
    {48, "Auth"},          {682, "Only one"},
    {762, "Amount"},       {842, "Cheque"},
    {851, "Card"},         {860, "Debit"},
    {869, "Over limit"},   {880, "Under limit"},
    {901, "of the floor"}, {917, "networked tender"},
    {943, "APPROVED"},     {969, "Proceed without authorization?"},
    {1075, "Ref #"}};

// The starting sale is a VISA tender of 10.00 under a floor limit of 500.00, so the form opens
// without asking the host. Tests that want an online request at once lower the limit to 0 and set
// the driver's answer first.
class authform_Test : public tendertest::TenderTest {
protected:
    void SetUp() override {
        TenderTest::SetUp();
        // The order has to match the pay type constants: index 0 is pay type 1, CASH.
        const char* names[] = {"CASH", "VISA", "DEBIT", "CHEQUE"};
        for (int i = 0; i < 4; ++i)
            context.Tenders.names[static_cast<std::size_t>(i)] = names[i];
        context.Tenders.count = 4;
        // The register learns from these two store settings which pay types are debit and cheque.
        // The names in the tender table do not decide it.
        fx.set_store_number(StoreTagField::debit_type, authform_kDebit);
        fx.set_store_number(StoreTagField::cheque_type, authform_kCheque);
        fx.set_terminal_text(TermTagField::network_terminal_num, "TERM0042");
        // Only VISA and debit become networked tenders. Using both in one sale is what the first
        // test has refused.
        for (int pay : {authform_kVisa, authform_kDebit})
            store_number_at(StoreTagField::network_option, static_cast<std::size_t>(pay - 1), 2);
        store_text_at(StoreTagField::network_pay_code, authform_kVisa - 1, "2");
        store_text_at(StoreTagField::network_pay_code, authform_kDebit - 1, "12");
        // This rewrites the store file and reloads the settings, so it also brings in the store
        // and terminal values set above.
        floor_limit(authform_kVisa, 500.0);
        service(5);
        write_texts("ENG", authform_kTexts);
        context.Options.AllowPinpadAbort = true;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(20);
        // The sale's transaction number. The French test compares it with the number left in the
        // card block.
        context.Transaction->header().set_text("posnum", "104233");
        context.Sale.open = true;
        context.Cashier = 7;
        context.Clerk = 12;
        context.Sale.tender.cardNumber = "4111111111111111";
        tender(authform_kVisa, 10.00);
    }
    void TearDown() override {
        // The journal and the diagnostic log are closed before the base fixture is taken down.
        reg::CloseAuthJournal(context);
        context.CloseDiagnosticLog();
        TenderTest::TearDown();
    }

    void write_texts(const std::string& language,
                     const std::vector<std::pair<std::size_t, std::string>>& texts) {
        // The zero fill ends each text, since only the characters are copied. A text must
        // therefore stop at least one byte before the next: "Over limit" at 869 ends at 878, byte
        // 879 stays zero and "Under limit" starts at 880. Nothing checks the bounds, so offsets
        // must stay inside the block.
        std::vector<std::uint8_t> block(reg::kAuthTextBytes, 0);
        for (const auto& [offset, text] : texts)
            std::memcpy(block.data() + offset, text.data(), text.size());
        testsupport::write_binary_file(fx.own + "/AUTH." + language, block);
    }
    void floor_limit(int pay, double limit) {
        const std::string path = fx.own + "/storetag.dat";
        // Starts from zeros and lays the present file over them, so settings already written
        // survive and a shorter file is padded to the full record length.
        std::vector<std::uint8_t> bytes(6739, 0);
        const std::string held = testsupport::read_whole_file(path);
        std::memcpy(bytes.data(), held.data(), std::min(held.size(), bytes.size()));
        // The floor limit is a list with one entry per pay type, so VISA, pay type 2, is written
        // at index 1.
        platform::write_real(bytes, shared::storetag_field(StoreTagField::floor_limit), limit,
                             static_cast<std::size_t>(pay - 1));
        testsupport::write_binary_file(path, bytes);
        // The limit only reaches the context through this reload.
        context.LoadSettingsRecords();
    }
    void terminal_flag(TermTagField field, bool on) {
        fx.set_terminal_number(field, on ? 1 : 0);
        context.LoadSettingsRecords();
    }
    // One tender on the pay type; a negative amount makes the sale a refund.
    void tender(int pay, double amount) {
        // Clears every other tender first, so a second tender must be added after this call. For
        // -10.00 on VISA, tendered[1] becomes 10.00 and the total becomes -10.00: only the total
        // carries the sign.
        context.Sale.totals.tendered.fill(0.0);
        context.Sale.totals.tendered[static_cast<std::size_t>(pay - 1)] = amount < 0 ? -amount : amount;
        context.Sale.totals.total = amount;
    }
    // The driver's answer to a card request.
    void answer_card(const std::function<void(CardAuthBlock&)>& fill) {
        // fill is captured by value because the hook runs long after this helper has returned. The
        // request is copied into a block, changed and copied back, so fields the test leaves alone
        // keep what the register sent.
        answer = [fill](std::span<std::uint8_t> bytes) {
            CardAuthBlock block;
            std::memcpy(block.bytes().data(), bytes.data(), CardAuthBlock::kSize);
            fill(block);
            std::memcpy(bytes.data(), block.bytes().data(), CardAuthBlock::kSize);
            return 0;
        };
    }
    // The form's run: shown, its posted messages delivered, then the script; the script's
    // answer (usually the form's own modal result) ends the run.
    void expect_form(std::function<ui::ModalResult(reg::TCredit_auth_form&)> script) {
        // Queues one dialog and returns at once. The script runs later, inside
        // AuthorizeCardTender, so anything it captures by reference must live until that call is
        // over.
        fx.ui.expect_dialog([this, script](QDialog& d) {
            // The cast to a reference throws if some other dialog opens in the form's place.
            auto& form = dynamic_cast<reg::TCredit_auth_form&>(d);
            EXPECT_TRUE(reg::InputBusy(context)) << "an open form makes the register busy";
            form.show();
            // The form starts its authorization from a posted message, so a host request has
            // already run when the script begins. After an approval the form may hold its modal
            // result by then.
            QCoreApplication::sendPostedEvents();
            return script(form);
        });
    }
    // Serves as the whole script for forms that close themselves: it only passes on the result
    // already set.
    static ui::ModalResult result_of(reg::TCredit_auth_form& form) { return form.GetModalResult(); }
    std::size_t journal_records() const {
        const std::string path = reg::AuthJournalPath(context);
        // Journal records are 256 bytes each. No file counts as no records, since a sale without
        // an authorization need not create one.
        return platform::fs::file_exists(path) ? platform::fs::read_file(path).size() / 256 : 0;
    }
    // Names of the dialogs in the order they opened, for instance Credit_auth_form and then
    // FormFailTransMsg.
    std::vector<std::string> dialogs() const {
        std::vector<std::string> names;
        for (const auto& call : fx.ui.calls_of(ui::CallKind::Dialog))
            names.push_back(call.text);
        return names;
    }
};

// ---- Nothing to authorize, or refused before any request ----

TEST_F(authform_Test, TwoNetworkedTendersAreRefusedWithTheErrorBox) {
    // Joins the 10.00 on VISA from SetUp, which makes two networked tenders in one sale.
    context.Sale.totals.tendered[authform_kDebit - 1] = 5.00;
    // The return value tells the sale what to do: -1 refuses the tender and 1 lets it go on.
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    const auto errors = fx.ui.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Put together from two AUTH texts, the ones at offsets 682 and 917, with a colon between
    // them.
    EXPECT_EQ(errors[0].text, "Only one : networked tender");
    EXPECT_EQ(errors[0].buttons, ui::buttons::OK);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(reg::InputBusy(context)) << "the form is counted out again";
}

// Each case changes one thing that makes an authorization needless: the cashier number, the
// service, or a refund under network option 3. The name becomes the test name.
struct authform_NothingCase {
    const char* name;
    int cashier;
    int service;
    int option;
    double amount;
};

void PrintTo(const authform_NothingCase& c, std::ostream* os) {
    *os << c.name;
}

class authform_Nothing : public authform_Test, public ::testing::WithParamInterface<authform_NothingCase> {};

TEST_P(authform_Nothing, AnswersOneWithoutARequest) {
    const authform_NothingCase& c = GetParam();
    context.Cashier = c.cashier;
    service(c.service);
    store_number_at(StoreTagField::network_option, authform_kVisa - 1, c.option);
    context.LoadSettingsRecords();
    tender(authform_kVisa, c.amount);
    // The answer is 1, the same as for an approval, so the checks below are what prove that
    // nothing was asked, shown or journalled.
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), 1);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(context.Sale.tender.authed, 0);
    EXPECT_EQ(journal_records(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, authform_Nothing,
                         ::testing::Values(authform_NothingCase{"Cashier99", 99, 5, 2, 10.00},
                                           authform_NothingCase{"NoServiceNoCheques", 7, 0, 2, 10.00},
                                           authform_NothingCase{"RefundOnOption3", 7, 5, 3, -10.00}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Hand-entered numbers ----

TEST_F(authform_Test, ARefundTakesTheTerminalsRefundNumberAndClosesAtOnce) {
    // With this number set on the terminal a refund needs no typing. The form fills it in and has
    // closed itself before the script looks.
    fx.set_terminal_text(TermTagField::rfnd_authnum, "123456");
    context.LoadSettingsRecords();
    tender(authform_kVisa, -10.00);
    expect_form([](reg::TCredit_auth_form& f) { return result_of(f); });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), 1);
    EXPECT_EQ(context.Sale.tender.authNumber, "123456");
    // authed tells how the number came about: 2 for one taken without the host, as here, 3 for an
    // online approval and 5 for a completed pre-authorization.
    EXPECT_EQ(context.Sale.tender.authed, 2);
    EXPECT_EQ(journal_records(), 1u);
    EXPECT_TRUE(requests.empty());
}

TEST_F(authform_Test, ProceedingWithoutANumberNeedsTheStoresLeaveAndTheClerksYes) {
    terminal_flag(TermTagField::disable_proceed_without_auth, true);
    expect_form([](reg::TCredit_auth_form& f) {
        EXPECT_EQ(ui::shown_text(*f.BitBtn1), "Continue");
        // Clicked with the number field empty, which is what raises the question of going on
        // without an authorization.
        ui::click(*f.BitBtn1);
        EXPECT_EQ(f.GetModalResult(), ui::ModalResult::None) << "the form stays open";
        EXPECT_EQ(f.StatusBar1->PanelText(0), "System Disable Proceed Without Authorization");
        ui::click(*f.BitBtn2);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    // With the terminal flag on the clerk is not even asked. The refusal appears only in the
    // status line.
    EXPECT_TRUE(fx.ui.calls_of(ui::CallKind::Confirmation).empty());

    terminal_flag(TermTagField::disable_proceed_without_auth, false);
    expect_form([this](reg::TCredit_auth_form& f) {
        // The answer must be queued before the click, because the question box opens and is
        // answered inside it.
        fx.ui.expect(ui::ModalResult::No);
        ui::click(*f.BitBtn1);
        EXPECT_EQ(f.GetModalResult(), ui::ModalResult::None) << "No keeps the form open";
        fx.ui.expect(ui::ModalResult::Yes);
        ui::click(*f.BitBtn1);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), 1);
    const auto questions = fx.ui.calls_of(ui::CallKind::Confirmation);
    // The scripted UI keeps its calls over both runs. The first run added none, so No and Yes make
    // two.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "Proceed without authorization?");
    EXPECT_EQ(context.Sale.tender.authed, 2);
    EXPECT_EQ(context.Sale.tender.authNumber, "");
    // Two runs but one record, as the cancelled one leaves nothing in the journal.
    EXPECT_EQ(journal_records(), 1u);
}

TEST_F(authform_Test, ATypedNumberIsAcceptedAsAVoiceAuthorizationCutToTheFieldsLength) {
    expect_form([](reg::TCredit_auth_form& f) {
        EXPECT_TRUE(f.getfield_4_20->isVisible());
        EXPECT_EQ(f.wscr_pos_4_1->text().toStdString(), "Auth # :");
        ui::save_picture_if_asked(f);
        f.getfield_4_20->setText("AB12345678"); // as pasted: longer than the field takes
        ui::click(*f.BitBtn1);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, reg::kEntrySwiped), 1);
    // Ten characters went in and the first six came out. Under service 94 the same field takes
    // ten, as the voice tests check.
    EXPECT_EQ(context.Sale.tender.authNumber, "AB1234");
    EXPECT_EQ(context.Sale.tender.authed, 2);
    EXPECT_EQ(journal_records(), 1u);
}

// ---- Online answers ----

TEST_F(authform_Test, AnApprovalShowsItsTextAndJournalsOnce) {
    floor_limit(authform_kVisa, 0.0); // every amount is over the floor: asked at once
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetApproval("AP1234");
        b.SetResponseText("APPROVED 001");
    });
    std::string message;
    expect_form([&message](reg::TCredit_auth_form& f) {
        // Read inside the script, while the form is still there.
        message = f.wscr_pos_6_20->text().toStdString();
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), 1);
    // This is the AUTH text at offset 943 and not the host's longer "APPROVED 001".
    EXPECT_EQ(message, "APPROVED");
    EXPECT_EQ(context.Sale.tender.authed, 3);
    EXPECT_EQ(context.Sale.tender.authNumber, "AP1234");
    ASSERT_EQ(requests.size(), 1u);
    // A VISA sale is sent with function 33. The debit test further down gets 37.
    EXPECT_EQ(requests[0].function, 33);
    EXPECT_EQ(journal_records(), 1u);
    EXPECT_EQ(reg::sale_finish(context).networkedPayType, authform_kVisa);
    const std::vector<std::string> expected = {
        "before construct Auth Form",      "after construct Auth Form",
        "after assign Auth Form",          "before calling auth form network select",
        "Begin Auth Form network select",  "10",
        "Begin AuthorizationSequence()",   "create prompt upon no info",
        "not debit type but has card num", "switch service: 2",
        "KEY_AUTHORIZE or debit_type",     "KEY_AUTHORIZE",
        "end Auth Form network select",    "after calling auth form network select"};
    std::vector<std::string> seen;
    // Lines outside the expected list are skipped, so new log output does no harm. A listed line
    // that is missing, repeated or out of order still fails the test.
    for (const std::string& line : fx.diagnostic_log_texts())
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) seen.push_back(line);
    EXPECT_EQ(seen, expected);
}

TEST_F(authform_Test, ClosingIsRefusedWhileARequestRuns) {
    floor_limit(authform_kVisa, 0.0);
    // The driver hook is set before any form exists, so it reaches the form through this pointer.
    // The dialog script fills it in before the posted events start the request.
    reg::TCredit_auth_form* shown = nullptr;
    bool refused = false;
    answer = [&](std::span<std::uint8_t>) {
        if (shown) {
            // Runs in the middle of the request. The form must put its result back to None and
            // stay visible, or it would be gone when the driver's answer arrives.
            shown->SetModalResult(ui::ModalResult::Cancel); // the clerk's Escape
            refused = shown->GetModalResult() == ui::ModalResult::None && shown->isVisible();
        }
        // The block goes back untouched, so no approval is in it and the form treats the request
        // as declined.
        return 0;
    };
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& form = dynamic_cast<reg::TCredit_auth_form&>(d);
        shown = &form;
        form.show();
        QCoreApplication::sendPostedEvents();
        ui::click(*form.BitBtn1); // declined: OK became Cancel
        return form.GetModalResult();
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(authform_Test, TheDriversTextsReachTheStatusLineWhileTheRequestRuns) {
    floor_limit(authform_kVisa, 0.0);
    reg::TCredit_auth_form* shown = nullptr;
    std::string during;
    answer = [&](std::span<std::uint8_t> bytes) {
        // Plays the driver reporting progress. The status line has to be read here, since the
        // outcome of the request may overwrite it.
        reg::driver_message(context, "Dialing host");
        if (shown) during = shown->StatusBar1->PanelText(0);
        CardAuthBlock block;
        std::memcpy(block.bytes().data(), bytes.data(), CardAuthBlock::kSize);
        // A decline, so the form stays open until the script cancels it.
        block.SetResult(0);
        std::memcpy(bytes.data(), block.bytes().data(), CardAuthBlock::kSize);
        return 0;
    };
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& form = dynamic_cast<reg::TCredit_auth_form&>(d);
        // Has to be set before sendPostedEvents, because the request and its hook run inside that
        // call.
        shown = &form;
        form.show();
        QCoreApplication::sendPostedEvents();
        return ui::ModalResult::Cancel;
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_EQ(during, "Dialing host");
}

// The Datacap control of the voice authorization test: records the requests, approves them.
class authform_VoiceDsi : public reg::TDSICLientX {
public:
    authform_VoiceDsi() : TDSICLientX(reg::kDSIClientXControl) {}
    // Makes the register go on as if the control were present on the machine.
    bool installed() const override { return true; }
    QString ServerIPConfig(const QString&, std::int16_t) override { return QStringLiteral("<RStream/>"); }
    QString ProcessTransaction(const QString& request, std::int16_t, const QString&, const QString&) override {
        // Keeps the XML as it was sent, so a test can search it for single elements.
        requests.push_back(request.toStdString());
        return QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                              "<TextResponse>VOICE OK</TextResponse></CmdResponse></RStream>");
    }
    QString ProcessCanadianTransaction(const QString& request, std::int16_t o, const QString& a,
                                       const QString& b) override {
        // Both ways of sending share one list, so the test need not know which of them the
        // register picks.
        return ProcessTransaction(request, o, a, b);
    }
    std::vector<std::string> requests;
};

TEST_F(authform_Test, ARealTimeVoiceNumberIsSentToTheMercuryHost) {
    // Service 94 is handled by the Mercury host. The amount is under the floor limit, so nothing
    // is sent before the clerk types a number.
    service(94);
    terminal_flag(TermTagField::support_real_time_voice_auth, true);
    auto dsi = std::make_shared<authform_VoiceDsi>();
    // Registers the fake control for this scope. It has to stand before the payment form is built
    // on the next line.
    platform::native::ScopedControl guard{reg::kDSIClientXControl, dsi};
    reg::TDSIClientXForm payment(context, fx.term);
    // A plain pointer to a local object, set back to null after the call so that the shared state
    // does not outlive the form.
    reg::mercury_state(context).CardPaymentForm = &payment;
    expect_form([](reg::TCredit_auth_form& f) {
        f.getfield_4_20->setText("VA7788");
        ui::click(*f.BitBtn1);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), 1);
    reg::mercury_state(context).CardPaymentForm = nullptr;
    // Exactly one request, and an ASSERT because the lines below read the first entry.
    ASSERT_EQ(dsi->requests.size(), 1u);
    EXPECT_NE(dsi->requests[0].find("<TranCode>VoiceAuth</TranCode>"), std::string::npos);
    // The typed number travels to the host and, once approved, is also the one stored in the
    // tender.
    EXPECT_NE(dsi->requests[0].find("<AuthCode>VA7788</AuthCode>"), std::string::npos);
    EXPECT_EQ(context.Sale.tender.authNumber, "VA7788");
}

TEST_F(authform_Test, ARealTimeVoiceNumberThatTheHostRefusesKeepsTheFormOpen) {
    service(94);
    terminal_flag(TermTagField::support_real_time_voice_auth, true);
    expect_form([](reg::TCredit_auth_form& f) {
        f.getfield_4_20->setText("VA7788");
        ui::click(*f.BitBtn1);
        // Unlike the plain voice number, which is accepted as typed, this one needs the host's
        // yes. The form stays open so that the clerk can try again or cancel.
        EXPECT_EQ(f.GetModalResult(), ui::ModalResult::None) << "the voice authorization was not done";
        ui::click(*f.BitBtn2);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    // The Mercury voice authorization ran: without the card payment form it is no approval.
    EXPECT_EQ(log_text().find("mercury_voice_auth not available"), std::string::npos);
    EXPECT_EQ(context.Sale.tender.authed, 0);
    EXPECT_EQ(journal_records(), 0u);
}

TEST_F(authform_Test, ADebitTenderClosesWithOkOnlyWhenAuthorized) {
    tender(authform_kDebit, 30.00);
    // No card number, so the card would have to be read by the driver, and this driver has not
    // said that it can.
    context.Sale.tender.cardNumber.clear();
    // A driver that cannot read cards: debit is not supported, OK turns into Cancel.
    expect_form([](reg::TCredit_auth_form& f) {
        EXPECT_EQ(f.GetModalResult(), ui::ModalResult::None);
        EXPECT_EQ(ui::shown_text(*f.BitBtn1), "Cancel");
        // OK already turned into Cancel, so the second button would be a duplicate and is hidden.
        EXPECT_FALSE(f.BitBtn2->isVisible());
        EXPECT_EQ(f.StatusBar1->PanelText(0), "DEBIT NOT SUPPORTED");
        EXPECT_TRUE(f.Caption().find("Debit") != std::string::npos);
        ui::click(*f.BitBtn1);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_FALSE(reg::sale_finish(context).debitReceipt);

    // A driver that reads cards: the approval closes the form and asks for the debit receipt.
    context.DriverCapabilityFlags = reg::kDriverReadsCardsFlag;
    context.Sale.tender.cardNumber = "5000111122223333";
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetApproval("DB0001");
    });
    expect_form([](reg::TCredit_auth_form& f) { return result_of(f); });
    EXPECT_EQ(reg::AuthorizeCardTender(context, reg::kEntrySwiped), 1);
    // back() picks the latest request, the debit purchase with function 37.
    EXPECT_EQ(requests.back().function, 37);
    EXPECT_EQ(context.Sale.tender.authed, 3);
    EXPECT_TRUE(reg::sale_finish(context).debitReceipt);
    EXPECT_EQ(journal_records(), 1u);
}

TEST_F(authform_Test, AFailureWhileTheFormShowsIsLoggedAndDeclines) {
    // No answer for the form: the scripted interface raises.
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_NE(log_text().find("Auth form network_select except: "), std::string::npos);
    // Service 5 has no pinpad to ask about its last purchase. The Moneris test of the same failure
    // expects this line.
    EXPECT_EQ(log_text().find("MonPospad fail safe"), std::string::npos);
    // The busy count has to come down on the exception path too, or the register would stay locked
    // for input.
    EXPECT_FALSE(reg::InputBusy(context));
}

TEST_F(authform_Test, APreAuthorizationCompletes) {
    floor_limit(authform_kVisa, 0.0);
    // Result 2 stands for a pre-authorization. It completes the tender without an approval number
    // being set here.
    answer_card([](CardAuthBlock& b) { b.SetResult(2); });
    std::string message;
    expect_form([&message](reg::TCredit_auth_form& f) {
        message = f.wscr_pos_6_20->text().toStdString();
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), 1);
    EXPECT_EQ(message, "Pre Authorization Completed");
    EXPECT_EQ(context.Sale.tender.authed, 5);
}

TEST_F(authform_Test, ADeclineTurnsOkIntoCancel) {
    floor_limit(authform_kVisa, 0.0);
    answer_card([](CardAuthBlock& b) {
        b.SetResult(0);
        b.SetResponseText("DECLINED 05");
    });
    expect_form([](reg::TCredit_auth_form& f) {
        // After a decline there is nothing left to confirm, so the first button can only cancel.
        EXPECT_EQ(ui::shown_text(*f.BitBtn1), "Cancel");
        // A decline shows the host's own words, whereas an approval shows the AUTH text.
        EXPECT_EQ(f.StatusBar1->PanelText(0), "DECLINED 05");
        ui::click(*f.BitBtn1);
        return result_of(f);
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_EQ(journal_records(), 0u);
}

TEST_F(authform_Test, AnUnattendedDeclineShowsTheHostsTextAndCloses) {
    floor_limit(authform_kVisa, 0.0);
    terminal_flag(TermTagField::unattended_operation, true);
    answer_card([](CardAuthBlock& b) {
        b.SetResult(0);
        b.SetResponseText("DECLINED 05");
    });
    std::string shown;
    // With nobody there to press Cancel, the form closes by itself and the script only reads the
    // result.
    expect_form([](reg::TCredit_auth_form& f) { return result_of(f); });
    // Dialog answers are used in the order they are queued, so this one has to come second, after
    // the form's own.
    fx.ui.expect_dialog([&shown](QDialog& d) {
        shown = dynamic_cast<reg::TFormFailTransMsg&>(d).lblMsg1->text().toStdString();
        return ui::ModalResult::OK;
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_EQ(shown, "DECLINED 05");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"Credit_auth_form", "FormFailTransMsg"}));
}

// hostText and storeForward together decide the wording of the question, and answer is what the
// clerk presses.
struct authform_VoiceCase {
    const char* name;
    const char* hostText;
    bool storeForward;
    ui::ModalResult answer;
    const char* question; // empty: the dialog's own
};

void PrintTo(const authform_VoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class authform_Voice : public authform_Test, public ::testing::WithParamInterface<authform_VoiceCase> {};

TEST_P(authform_Voice, AMercuryHostWithoutAResultAsksForAVoiceAuthorization) {
    const authform_VoiceCase& c = GetParam();
    floor_limit(authform_kVisa, 0.0);
    terminal_flag(TermTagField::support_store_forward_voice_auth, c.storeForward);
    service(94);
    answer_card([&c](CardAuthBlock& b) {
        // Result -1 means the host gave neither yes nor no. Together with service 94 this leads to
        // the voice question.
        b.SetResult(-1);
        b.SetResponseText(c.hostText);
    });
    expect_form([](reg::TCredit_auth_form& f) {
        // Under service 94 the number field is widened to ten characters.
        EXPECT_EQ(f.getfield_4_20->maxLength(), 10);
        // Cancels in every case, so the return value is -1 even where the question was answered
        // with Yes.
        ui::click(*f.BitBtn2);
        return result_of(f);
    });
    std::string question;
    // The question opens while the form is already showing, so its answer is queued after the
    // form's.
    fx.ui.expect_dialog([&question, &c](QDialog& d) {
        question = dynamic_cast<reg::TFormAskManualAuthorization&>(d).Label_1->text().toStdString();
        return c.answer;
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    // An empty question in the case stands for the dialog's standing text. Looking at the first
    // character is enough to tell.
    EXPECT_EQ(question, *c.question ? c.question : "Host has requested manual authorization");
}

// The last two cases have the same host text and differ only in the store and forward flag:
// without it the no-connection wording is not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, authform_Voice,
    ::testing::Values(authform_VoiceCase{"CallAbort", "PLEASE CALL CENTER", false, ui::ModalResult::Abort,
                                         "Host has requested Voice Authorization"},
                      authform_VoiceCase{"NoConnectionStoreForward", "No Connection", true,
                                         ui::ModalResult::Yes, "No connection to host. Voice Authorization?"},
                      authform_VoiceCase{"NoConnectionWithoutStoreForward", "No Connection", false,
                                         ui::ModalResult::Yes, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(authform_Test, AbortAtTheVoiceQuestionDeclines) {
    floor_limit(authform_kVisa, 0.0);
    service(94);
    answer_card([](CardAuthBlock& b) {
        b.SetResult(-1);
        b.SetResponseText("CALL");
    });
    expect_form([](reg::TCredit_auth_form& f) {
        // The question was already answered with Abort when the script starts, so the button shows
        // Cancel by now.
        EXPECT_EQ(ui::shown_text(*f.BitBtn1), "Cancel") << "declined";
        return result_of(f);
    });
    // A plain answer is enough, as this test does not look inside the question dialog.
    fx.ui.expect(ui::ModalResult::Abort);
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
}

// ---- Texts ----

struct authform_FloorCase {
    // limit is compared with a sale of 12.50, and line is the floor text the form must then show.
    const char* name;
    double limit;
    const char* line;
};

void PrintTo(const authform_FloorCase& c, std::ostream* os) {
    *os << c.name;
}

class authform_Floor : public authform_Test, public ::testing::WithParamInterface<authform_FloorCase> {};

TEST_P(authform_Floor, TheHeadlineAndTheFloorLine) {
    const authform_FloorCase& c = GetParam();
    floor_limit(authform_kVisa, c.limit);
    // Option 1 keeps the host out of it. Otherwise the limits of 12.50 and 0 could start a request
    // and change the texts.
    store_number_at(StoreTagField::network_option, authform_kVisa - 1, 1); // nothing asked online
    context.LoadSettingsRecords();
    tender(authform_kVisa, 12.5);
    std::string headline, line, caption;
    fx.ui.require_answers_for_all(false);
    expect_form([&](reg::TCredit_auth_form& f) {
        headline = f.wscr_pos_1_1->text().toStdString();
        line = f.wscr_pos_2_1->text().toStdString();
        caption = f.Caption();
        return ui::ModalResult::Cancel;
    });
    // The result is ignored on purpose. Only the texts caught by the script count.
    reg::AuthorizeCardTender(context, 0);
    // Tender name, the AUTH text at offset 762 and the amount with two decimals, so 12.5 becomes
    // 12.50.
    EXPECT_EQ(headline, "VISA Amount : 12.50");
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(caption, " Card Auth");
}

// The first case puts the limit exactly at the amount, which already counts as over. A limit of 0
// leaves the line empty instead of calling every sale over.
INSTANTIATE_TEST_SUITE_P(Cases, authform_Floor,
                         ::testing::Values(authform_FloorCase{"Over", 12.5, "Over limit of the floor."},
                                           authform_FloorCase{"Under", 100.0, "Under limit of the floor."},
                                           authform_FloorCase{"NoLimit", 0.0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(authform_Test, FrenchOnlyForASecondAuthorizationOfTheSameSale) {
    // The French file holds just this one word, which is enough to tell which file was read.
    write_texts("FR", {{762, "Montant"}});
    const struct {
        bool french;
        std::int32_t posnum;
        const char* language;
        const char* word;
    } cases[] = {
        {true, 104233, "FR", "Montant"}, {true, 99, "ENG", "Amount"}, {false, 104233, "ENG", "Amount"}};
    for (const auto& c : cases) {
        context.CardAuth.Clear();
        context.CardAuth.SetFrench(c.french);
        context.CardAuth.SetTransactionNumber(c.posnum);
        // The language is chosen while this object is built, so the card block has to be filled
        // before.
        reg::CreditAuthorization auth(context);
        EXPECT_EQ(auth.LanguageCode, c.language);
        EXPECT_EQ(auth.Text(reg::auth_form_text::HeadlineWord), c.word);
    }
}

// ---- Keys ----

TEST_F(authform_Test, TouchKeysAuthorizeAndTypeWithAStickyShiftForOneKey) {
    answer_card([](CardAuthBlock& b) { b.SetResult(0); });
    expect_form([this](reg::TCredit_auth_form& f) {
        f.auth.view.touchPanel.visible = true;
        f.Refresh();
        // Touch keys type into the field that has the focus.
        f.getfield_4_20->setFocus();
        // Tag 16 is Shift and 0x41 is the letter A. Shift holds for one key only, so the first A
        // comes out large and the second small: "Aa".
        for (int tag : {16, 0x41, 0x41})
            f.SpeedButton0Click(tag);
        EXPECT_EQ(f.getfield_4_20->text().toStdString(), "Aa");
        // The part of a tag above the low 16 bits selects an action and the low part is the key.
        // Only action 0 types, so B adds nothing under actions 1 and 2.
        f.SpeedButton0Click(0x20000 | 0x42);
        f.SpeedButton0Click(0x10000 | 0x42);
        EXPECT_EQ(f.getfield_4_20->text().toStdString(), "Aa") << "other actions type nothing";
        EXPECT_TRUE(requests.empty());
        // Action 4 with key 55 is AUTHORIZE. The amount is under the floor, so this is the first
        // request of the test.
        f.SpeedButton0Click(0x40000 | 55);
        EXPECT_EQ(requests.size(), 1u) << "AUTHORIZE runs the Authorize step";
        return ui::ModalResult::Cancel;
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
}

// ---- Abort of a pinpad request ----

class authform_Moneris : public authform_Test {
protected:
    void SetUp() override {
        authform_Test::SetUp();
        // While the register waits it calls this pump, which lets the peer read and answer in the
        // same thread. onPump then gives a test its chance to act in the middle of a request.
        fx.ui.set_pump([this](int) {
            peer.pump();
            if (onPump) onPump();
        });
        fx.set_terminal_number(TermTagField::terminal_num, 3);
        fx.set_terminal_text(TermTagField::network_terminal_num, "T1234");
        fx.set_terminal_text(TermTagField::language_descriptor, "ENG");
        service('d');
        // Entries 0, 1 and 2 of this field are the merchant, the pinpad's address and its port.
        // The port comes from the running peer, so it can differ from run to run.
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(TermTagField::cc_auxinfo), "MERCH01", 0);
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(TermTagField::cc_auxinfo), "127.0.0.1", 1);
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(TermTagField::cc_auxinfo), std::to_string(peer.port()), 2);
        pinpad = reg::CreateMonerisPospad(context);
        auth = std::make_unique<reg::CreditAuthorization>(context);
        // There is no real form here, so closing is only recorded. Returning true tells the caller
        // that the form did close.
        auth->close = [this](ui::ModalResult r) {
            closes.push_back(r);
            return true;
        };
    }
    void TearDown() override {
        // Released in the reverse order of their creation, and both before the base fixture takes
        // down the context they were built on.
        auth.reset();
        pinpad.reset();
        authform_Test::TearDown();
    }
    monerispeer::Peer peer{fx.clock};
    std::shared_ptr<reg::TMonerisPospad> pinpad;
    std::unique_ptr<reg::CreditAuthorization> auth;
    std::vector<ui::ModalResult> closes;
    std::function<void()> onPump;
};

TEST_F(authform_Moneris, TheOverrideAbortsAPurchaseInProgressAndTheFormCloses) {
    floor_limit(authform_kVisa, 0.0);
    // Sent ahead of the purchase. Its lines are padded to 16 characters and carry the terminal
    // number, merchant and terminal id from SetUp.
    const std::string display = monerispeer::frame(
        {"42", "99", "Orvanta POS     ", "Terminal #: 3   ", "M: MERCH01      ", "T: T1234        "});
    // The amount goes out in cents, so 10.00 is sent as 1000.
    const std::string purchase = monerispeer::frame({"00", "1000", "0", "", "", "", "", "", "", "", ""});
    peer.on(display, {monerispeer::frame({"099", "", ""})});
    // No reply is given, so the purchase stays open and the register keeps pumping until the
    // abort.
    peer.on(purchase);
    peer.on(monerispeer::frame({"97"}), {monerispeer::frame({"098", "", ""})});
    bool aborted = false;
    std::string status;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& form = dynamic_cast<reg::TCredit_auth_form&>(d);
        EXPECT_TRUE(form.gbxCashierOverride->isVisibleTo(&form));
        onPump = [&] {
            // Two requests mean that the display and the purchase have both arrived, so there is
            // something to abort. The flag limits this to one time.
            if (aborted || peer.requests.size() != 2) return;
            // Set before the click, because the abort waits for its reply through the same pump
            // and would otherwise come in here again.
            aborted = true;
            // The abort is a small write right after the purchase: sent at once, not held
            // back for the purchase's acknowledgement.
            pinpad->Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            form.bbtnAbortClick();
            status = form.StatusBar1->PanelText(0);
        };
        form.show();
        QCoreApplication::sendPostedEvents();
        return form.GetModalResult();
    });
    EXPECT_EQ(reg::AuthorizeCardTender(context, 0), -1);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(status, "Abort Successful");
    // The full list also proves that nothing was repeated and that no further frame followed the
    // abort.
    EXPECT_EQ(peer.requests, (std::vector<std::string>{display, purchase, monerispeer::frame({"97"})}));
    EXPECT_EQ(context.Sale.tender.authed, 0);
}

TEST_F(authform_Moneris, AbortAnswersDecideWhetherTheFormCloses) {
    const std::string abort = monerispeer::frame({"97"});
    const struct {
        std::string reply; // empty: no answer
        const char* status;
        // Reply 163 means the host has already responded, so the form must stay for that outcome.
        // Silence from the pinpad closes it just like a successful abort.
        bool closes;
    } cases[] = {{monerispeer::frame({"098", "", ""}), "Abort Successful", true},
                 {monerispeer::frame({"163", "", ""}), "Abort Unsuccessful. Host has responded", false},
                 {"", "No response from Moneris POSPAD", true}};
    for (const auto& c : cases) {
        closes.clear();
        // With no reply the frame is still expected by the peer, so it does not count as a
        // mismatch.
        if (c.reply.empty())
            peer.on(abort);
        else
            peer.on(abort, {c.reply});
        auth->AbortRequest();
        EXPECT_EQ(auth->view.status, c.status);
        EXPECT_EQ(closes, c.closes ? std::vector<ui::ModalResult>{ui::ModalResult::Cancel}
                                   : std::vector<ui::ModalResult>{});
        if (c.reply.empty()) {
            // After silence the reply buffer reads "000", so no earlier answer can be taken for
            // this one.
            EXPECT_EQ(pinpad->ReplyBuffer, "000");
        }
    }
    EXPECT_TRUE(peer.mismatches.empty()) << ::testing::PrintToString(peer.mismatches);
}

TEST_F(authform_Moneris, AFailureAsksThePinpadWhetherItsLastPurchaseWasApproved) {
    const struct {
        const char* response;
        int result;
    } cases[] = {{"027", 1}, {"051", 0}};
    for (const auto& c : cases) {
        // Fills the last purchase reply as if the pinpad had answered before the failure. Position
        // 5 is the response code: 027 counts as approved and gives 1, 051 as declined and gives 0.
        pinpad->ResponseToMembers(
            pinpad->PurchaseReply,
            monerispeer::reply(45, {{1, "007"}, {5, c.response}, {6, "00"}, {28, "AUTH42"}}));
        // No answer for the form: the scripted interface raises.
        EXPECT_EQ(reg::AuthorizeCardTender(context, 0), c.result) << c.response;
    }
    EXPECT_NE(log_text().find("Auth form network_select except: "), std::string::npos);
    // The failure is logged first as in any service, and then the pinpad's last purchase decides
    // the result in place of the plain -1.
    EXPECT_NE(log_text().find("MonPospad fail safe"), std::string::npos);
}

TEST_F(authform_Moneris, AnIpp320DeclineShowsTheCardsBalance) {
    // The position is looked up by field, so the test holds if the layout moves. The check below
    // makes sure that the field is there at all.
    const std::size_t balance = pinpad->PurchaseReply.PositionOf(reg::MonPurchaseField::Balance);
    ASSERT_GT(balance, 0u);
    pinpad->ResponseToMembers(pinpad->PurchaseReply,
                              monerispeer::reply(45, {{1, "007"}, {5, "051"}, {balance, "1234"}}));
    auth->ShowStatus("Declined");
    // The balance arrives in cents, so 1234 is shown as 12.34 behind the status text.
    EXPECT_EQ(auth->view.status, "Declined - ( Balance = 12.34 )");
}

TEST_F(authform_Test, SoftPayAndTeliumOverridesGoToTheForcedTender) {
    for (int code : {96, 99}) {
        service(code);
        // Cleared for each code, or the second round would pass on the flag left by the first.
        reg::sale_finish(context).forcedTender = false;
        reg::CreditAuthorization auth(context);
        std::vector<ui::ModalResult> closes;
        auth.close = [&closes](ui::ModalResult r) {
            closes.push_back(r);
            return true;
        };
        EXPECT_TRUE(auth.view.cashierOverride.visible);
        // Both codes show the override, but only 96 names the button after what it does.
        EXPECT_EQ(auth.view.abortButton.text, code == 96 ? "Forced Tender" : "Abort");
        auth.AbortRequest();
        // No abort frame is needed here: the flag tells the sale to go on as a forced tender, and
        // the form itself closes with Cancel.
        EXPECT_TRUE(reg::sale_finish(context).forcedTender);
        EXPECT_EQ(closes, std::vector<ui::ModalResult>{ui::ModalResult::Cancel});
    }
}

// ---- Dialogs ----

TEST_F(authform_Test, TheCodePromptAnswersOnlyOnOk) {
    const struct {
        bool escape;
        const char* answer;
    } cases[] = {{true, ""}, {false, "F77"}};
    for (const auto& c : cases) {
        fx.ui.expect_dialog([&c](QDialog& d) {
            auto& box = dynamic_cast<reg::TFormAuthorizationPrompt&>(d);
            box.show();
            // Typed in both cases, so the empty answer after Escape shows that the text is dropped
            // and not that it was missing.
            box.edAuth->setText("F77");
            if (c.escape)
                ui::press_key(*box.edAuth, ui::vk::Escape);
            else
                ui::click(*box.bbtnOk);
            return box.GetModalResult();
        });
        EXPECT_EQ(reg::PromptAuthorizationCode(context), c.answer);
    }
}

TEST_F(authform_Test, ThePinpadStatusClosesWhenTheTimeOutEnds) {
    const std::int64_t start = fx.clock.ticks_ms();
    reg::ShowPinpadStatus(context);
    // Measured on the fixture's clock, so the status must have stayed up for at least its full
    // time.
    EXPECT_GE(fx.clock.ticks_ms() - start, reg::kPinpadStatusMs);
    // The wait has to keep the UI pump running. A plain sleep would meet the time but freeze the
    // screen.
    EXPECT_GT(fx.ui.pump_count(), 0);
}

} // namespace
