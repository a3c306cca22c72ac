// Device input through the program's own wiring: readers on socat pseudo-terminals post their
// message to the real main form with the program's hosts installed, and the read reaches the
// sale's fields (the cheque's MICR text in its authorization request, the swiped card at the
// sale prompt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QDialog>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/native/process_launcher.h"
#include "platform/ui/scripted_ui.h"
#include "pty_pair.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/devices/card_data.h"
#include "register/devices/card_reader.h"
#include "register/devices/cheque_reader.h"
#include "register/devices/serial_devices.h"
#include "register/devices/serial_obj.h"
#include "register/keys/function_prompt.h"
#include "register/keys/key_input_path.h"
#include "register/keys/keys_host.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/signin/jinput.h"
#include "register/tender/cheque_authorization.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kCashPayType = 1;
constexpr int kChequePayType = 2;
constexpr int kReaderPort = 3;
constexpr std::uint16_t kChequeKey = 0x7B; // F12

// Pumps the GUI thread's events (real time: the reader's receive thread is real) until done()
// or 10 s.
bool appdev_pump_until(const std::function<bool()>& done, int timeout_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Runs `steps` once a question reads on the main form's prompt line (a timer looks every few
// milliseconds from the event loop that the question's read keeps running).
void appdev_when_question_reads(reg::RegisterContext& context, QObject* owner,
                                std::function<void(reg::T_atget_field&)> steps) {
    auto* timer = new QTimer(owner);
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, owner, [&context, timer, steps = std::move(steps)] {
        reg::T_atget_field* reading = context.prompts().reading;
        if (!reading || reading == context.InfoLine.get() || !reading->Edit() || reading->EndKey() != 0 ||
            !reading->Panel() || reading->Panel()->isHidden() || !reading->Panel()->parentWidget())
            return;
        timer->stop();
        timer->deleteLater();
        steps(*reading);
    });
    timer->start();
}

// A key pressed in a widget as the window system delivers it.
void appdev_press(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void appdev_type(QWidget* widget, const std::string& text) {
    for (const char ch : text) {
        const auto key = static_cast<Qt::Key>(QChar(ch).toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(widget, &release);
    }
}

class appdev_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        fx.make_tables({"USER", "CUSTOMER", "NEGATIVE", "MESSAGES"});
        fx.make_table("CUSTOMER", fx.sharedData);
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);

        // The serial devices as the start-up makes them: the main form receives their messages.
        ports.Environment().map.set_device(kReaderPort, pair.near_path());
        auto devices = std::make_shared<reg::SerialDevices>();
        devices->TerminalSettings = context.settings().terminal_block().data();
        devices->MessageReceiver = form.get();
        devices->Directory = fx.term;
        devices->Register = &context;
        context.Devices = devices;
        for (const auto field : {TermTagField::msr_baud, TermTagField::chk_baud})
            terminal(field, 9600);
        for (const auto field : {TermTagField::msr_data_bits, TermTagField::chk_data_bits})
            terminal(field, 8);
        for (const auto field : {TermTagField::msr_stop_bits, TermTagField::chk_stop_bits})
            terminal(field, 1);
    }
    void TearDown() override {
        // The readers give their port back while the registry still holds it.
        reg::magcard_close(context);
        reg::cheque_reader_close(context);
        context.Devices.reset();
        context.InfoLine.reset();
        form.reset();
    }

    reg::TCardData card() { return reg::card_data(context).Read(); }
    void terminal(TermTagField field, std::int64_t value) {
        platform::write_int(context.settings().terminal_block(), shared::termtag_field(field), value);
    }
    void store(StoreTagField field, std::int64_t value) {
        platform::write_int(
            std::span<std::uint8_t>(context.settings().store_tag_ptr(), reg::kRegStoreTagBytes),
            shared::storetag_field(field), value);
    }

    // A sale of one item at the amount.
    void open_sale(double amount) {
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", 0);
        f.set_real("amount", amount);
        f.set_real("qty", 1);
        f.set_text("code", "ITEM");
        f.set_text("dept", "10");
        context.Transaction->add_line(line);
        context.Sale.open = true;
        context.Sale.lineCount = context.Transaction->line_count();
        reg::CalculateSubtotal(context);
    }

    testsupport::PtyPair pair;
    reg::PortRegistry ports{reg::PortEnvironment{fx.clock, fx.ui, {}, pair.dir().path(), {}}};
    reg::ScopedPortRegistry installed{ports};
    std::unique_ptr<reg::TForm1> form;
};

TEST_F(appdev_Test, AChequeReadDuringTheChequeTenderReachesItsAuthorizationRequest) {
    terminal(TermTagField::chk_reader_port, kReaderPort);
    terminal(TermTagField::chk_reader_type, 1);
    terminal(TermTagField::chk_service, 2); // the request is made, no library asked
    store(StoreTagField::cash_type, kCashPayType);
    store(StoreTagField::cheque_type, kChequePayType);
    store(StoreTagField::negative_check_file, 1);
    context.Tenders.count = 2;
    context.Tenders.names[0] = "CASH";
    context.Tenders.names[1] = "CHEQUE";
    open_sale(20.00);

    // The cheque's pay key, as the keyboard layout gives it, runs the cheque tender through the
    // key path (the idle prompt's keys listed as the select operation lists them).
    context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionKeyPos(9 + kChequePayType), kChequeKey);
    reg::BuildEntryKeyList(context);
    bool gate_kept = false;
    // The negative-file prompt is up on the prompt line while the clerk feeds the cheque; then
    // Enter.
    appdev_when_question_reads(context, form.get(), [&](reg::T_atget_field& question) {
        pair.far_write(std::string(1, reg::kStx) + "T123456789T 12345678O 1001" + std::string(1, reg::kEtx));
        EXPECT_TRUE(appdev_pump_until([&] { return (card().flags & reg::card_flag::Cheque) != 0; }));
        // The main form receives the reader's message: it starts no second key meanwhile.
        appdev_pump_until([] { return false; }, 100);
        gate_kept = context.InputGate != reg::RegisterContext::InputGateState::Open;
        appdev_press(question.Edit(), Qt::Key_Return);
        // The verification service asks the licence and its state on the prompt line too.
        appdev_when_question_reads(context, form.get(), [&](reg::T_atget_field& licence) {
            appdev_type(licence.Edit(), "D99");
            appdev_press(licence.Edit(), Qt::Key_Return);
            appdev_when_question_reads(context, form.get(), [&](reg::T_atget_field& state) {
                appdev_type(state.Edit(), "ON");
                appdev_press(state.Edit(), Qt::Key_Return);
            });
        });
    });
    reg::Handle_KeyPress(context, kChequeKey);
    EXPECT_TRUE(gate_kept);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
    EXPECT_EQ(context.Cheque.micr, "123456789 12345678");
    EXPECT_EQ(context.Cheque.chequeCode, "1001");
    EXPECT_EQ(context.Cheque.identification, "T123456789T 12345678O 1001");
    EXPECT_FALSE(context.ChequeReader) << "the reader's port is held for the prompt only";

    // The cheque's authorization request carries what the reader read.
    reg::ChequeAuthorizationForm authorization;
    reg::AuthorizeCheque(context, authorization, 1, 0, 20.00);
    EXPECT_EQ(context.ChequeRequest.MicrText(), "123456789 12345678");
    EXPECT_EQ(context.ChequeRequest.ChequeCode(), "1001");
    EXPECT_EQ(context.ChequeRequest.Identification(), "T123456789T 12345678O 1001");

    // The next sale starts without them.
    reg::add_filesys_rec(context, true);
    EXPECT_EQ(context.Cheque.micr, "");
    EXPECT_EQ(context.Cheque.identification, "");
}

TEST_F(appdev_Test, ACardSwipedAtTheSalePromptReachesTheKeyPathWithItsFields) {
    terminal(TermTagField::msr_reader_port, kReaderPort);
    ASSERT_EQ(reg::magcard_open(context), 0);
    std::vector<int> keys;
    form->handleKeyPress = [&](int key) { keys.push_back(key); };

    // The idle prompt reads (its keys listed as the select operation lists them): the reader's
    // message becomes the card key of the key path.
    reg::BuildEntryKeyList(context);
    context.InputGate = reg::RegisterContext::InputGateState::Open;
    pair.far_write(";4111111111111111=2512101?");
    EXPECT_TRUE(appdev_pump_until([&] { return !keys.empty(); }));
    EXPECT_EQ(keys, std::vector<int>{reg::key_code::CardData});
    const reg::TCardData read = card();
    EXPECT_EQ(read.flags, reg::card_flag::Track2);
    EXPECT_EQ(read.Field(reg::kTrack2FirstSlot), "4111111111111111");
    EXPECT_EQ(read.Field(reg::kTrack2FirstSlot + 1), "2512101");

    // While a key runs, a swipe that no prompt takes starts no second key.
    keys.clear();
    context.InputGate = reg::RegisterContext::InputGateState::Buffering;
    pair.far_write(";5500111122223333=2611101?");
    EXPECT_TRUE(appdev_pump_until([&] { return card().Field(reg::kTrack2FirstSlot) == "5500111122223333"; }));
    appdev_pump_until([] { return false; }, 100);
    EXPECT_TRUE(keys.empty());
}

TEST_F(appdev_Test, ACardSwipedAtTheSalePromptFillsTheSalesCardFields) {
    terminal(TermTagField::msr_reader_port, kReaderPort);
    ASSERT_EQ(reg::magcard_open(context), 0);
    // Pay type 2 takes the cards whose number begins with 4.
    context.Tenders.count = 2;
    context.Tenders.cardPrefix[1] = '4';
    reg::BuildEntryKeyList(context);
    context.InputGate = reg::RegisterContext::InputGateState::Open;

    // The swipe runs the key path of the program's hosts: the card reader's buffers read as a
    // payment card, matched with pay type 2, its number and expiry put into the card fields.
    pair.far_write(";4111111111111111=2512101?");
    EXPECT_TRUE(appdev_pump_until([&] { return !context.Sale.tender.cardNumber.empty(); }));
    EXPECT_EQ(context.Sale.tender.cardNumber, "4111111111111111");
    EXPECT_EQ(context.Sale.tender.expiry, "2512");
    EXPECT_EQ(context.LastKey, reg::key_code::CardData);

    // A store card (no payment account) is kept as the repeat code, the card fields emptied.
    appdev_pump_until([&] { return context.InputGate == reg::RegisterContext::InputGateState::Open; });
    context.InputGate = reg::RegisterContext::InputGateState::Open;
    pair.far_write(";901=123456789?");
    EXPECT_TRUE(appdev_pump_until([&] { return context.RepeatCodeText == "123456789"; }));
}

TEST_F(appdev_Test, ACardSwipedAtTheAuthorizationsCardPromptEndsItWithTheCardKey) {
    terminal(TermTagField::msr_reader_port, kReaderPort);
    ASSERT_EQ(reg::magcard_open(context), 0);
    context.InputGate = reg::RegisterContext::InputGateState::Buffering;
    // The prompt reads on the prompt line when the card is swiped: the card key that reaches it
    // ends it.
    appdev_when_question_reads(context, form.get(), [&](reg::T_atget_field&) {
        pair.far_write(";4111111111111111=2512101?");
        EXPECT_TRUE(
            appdev_pump_until([&] { return card().Field(reg::kTrack2FirstSlot) == "4111111111111111"; }));
    });

    // The prompt as the authorization's card prompt asks it, through the program's keys host.
    reg::FunctionPrompt prompt;
    prompt.caption = "Card :";
    prompt.inputKind = '7';
    prompt.maxLength = 22;
    prompt.exitKeys = {reg::end_code::CardData};
    prompt.deviceKeys = true;
    EXPECT_EQ(reg::keys_host(context).ReadPrompt(context, prompt), reg::end_code::CardData);
}

} // namespace
