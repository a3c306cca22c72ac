// Helper program for the tills test: the register on one terminal of a demo store built before,
// offscreen, as the program runs it (on a clock that runs from the demo's date), ringing a number of sales through the key path once the
// test says go, so that several of these on the store's other terminals sell at the same time.
//
// Arguments: the store's folder, the terminal, how the sales are paid, their number and,
// optionally, "boxes" (then every message box the register showed is reported at the end).
//   cash     each sale: white bread and a chocolate bar, exact cash
//   gift     each sale: white bread, paid whole with the demo's house gift card (the gift card
//            tender, its card prompt answered with the card's number)
//   account  each sale: the demo's account customer put on the sale with the customer key (its
//            prompt answered with the customer's code), white bread and a chocolate bar, charged
//            whole to the customer's account
// It prints, each line written whole at once:
//   "ready"                  the register is up and the cashier signed in; a line on stdin
//                            starts the sales
//   "SOLD <posnum> <total>"  a sale closed by its tender
//   "BOX <text>"             with "boxes", after the sales: a box the register showed, its
//                            line breaks as " / "
//   "done"                   every sale rung (the program then ends with 0)
//   "failed: <why>"          something on the way did not work (the program then ends with 1)
#include <QApplication>
#include <QDialog>
#include <QtGlobal>

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/keys/sale_state_keys.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// Register functions of the keys pressed (touch keys carry these numbers).
constexpr int kTillsCustomerKey = 7;
constexpr int kTillsTenderKeyBase = 9; // TENDER_n is 9 + n

constexpr const char* kTillsBread = "1001";
constexpr const char* kTillsChocolate = "1003";

enum class Payment { Cash, GiftCard, Account };

// One whole line in one write, so that lines of a child never mix.
void say(const std::string& text) {
    const std::string line = text + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
}

int fail(const std::string& why) {
    say("failed: " + why);
    return 1;
}

// The answer to the next question of the register's prompt line (the customer code, the gift
// card's number), typed
// into the line's edit once its read starts, then Return; the main form's own start of a read
// runs first.
class PromptLineAnswer {
public:
    explicit PromptLineAnswer(testsupport::DemoRegister& till) {
        reg::ReadHook form_start = std::move(till.prompts.read_start);
        till.prompts.read_start = [this, form_start](reg::T_atget_field& field) {
            if (form_start) form_start(field);
            if (!text_ || !field.Edit()) return;
            const std::string typed = *text_;
            text_.reset();
            platform::ui::type_text(*field.Edit(), typed);
            platform::ui::press_key(*field.Edit(), platform::ui::vk::Return);
        };
    }
    void expect(const std::string& text) { text_ = text; }
    bool pending() const { return text_.has_value(); }

private:
    std::optional<std::string> text_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "boxes")) {
        std::cerr << "usage: till_sales <store> <terminal> cash|gift|account <sales> [boxes]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string store = argv[1];
        const int terminal = std::atoi(argv[2]);
        const std::string how = argv[3];
        const long sales = std::strtol(argv[4], nullptr, 10);
        Payment payment = Payment::Cash;
        if (how == "gift")
            payment = Payment::GiftCard;
        else if (how == "account")
            payment = Payment::Account;
        else if (how != "cash")
            return fail("no such payment: " + how);

        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, store,
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        // Waits for the locks of the other tills take real time, as in the program.
        demo.running_clock = true;
        if (const std::string refused = demo.open_signed_in(terminal); !refused.empty()) return fail(refused);
        testsupport::DemoRegister& till = demo.till();
        PromptLineAnswer prompt_line(till);
        say("ready");
        std::string go;
        if (!std::getline(std::cin, go)) return fail("no go line");

        for (long n = 0; n < sales; ++n) {
            if (payment == Payment::Account) {
                prompt_line.expect(demostore::kAccountCustomerCode);
                demo.key("", kTillsCustomerKey);
                if (prompt_line.pending()) return fail("the customer key asked for no customer code");
                if (!till.context.Sale.customerLoaded)
                    return fail("the customer is not on the sale: " + till.ui.transcript());
            }
            demo.key(kTillsBread);
            if (payment != Payment::GiftCard) demo.key(kTillsChocolate);
            if (!till.context.Sale.open) return fail("no sale open after the items: " + till.ui.transcript());
            const std::string posnum = platform::trim(till.context.Transaction->header().text("posnum"));
            const std::string due = platform::format_c("%.2f", till.context.Transaction->header().real("total"));
            int tender = demostore::kCashTender;
            if (payment == Payment::GiftCard) {
                tender = demostore::kGiftCardTender;
                prompt_line.expect(demostore::kGiftCardNumber);
            } else if (payment == Payment::Account) {
                tender = demostore::kAccountTender;
            }
            demo.key(due, kTillsTenderKeyBase + tender);
            if (till.ui.pending_answers() != 0 || prompt_line.pending())
                return fail("sale " + posnum + ": a prompt was not asked: " + till.ui.transcript());
            if (!reg::IsSaleClosed(till.context))
                return fail("sale " + posnum + " still open after the tender: " + till.ui.transcript());
            say("SOLD " + posnum + " " + due);
        }
        if (argc == 6)
            for (std::string text : demo.box_texts()) {
                for (const char* line_end : {"\r\n", "\n", "\r"})
                    for (std::size_t at = text.find(line_end); at != std::string::npos;
                         at = text.find(line_end))
                        text.replace(at, std::string(line_end).size(), " / ");
                say("BOX " + text);
            }
        say("done");
        demo.close();
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
