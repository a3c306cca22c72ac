// The screens of TForm3 that serve Givex and Eigen cards through the host library: the
// balance screen of the balance inquiry, the silent balance read before a redemption, and the
// redemption, activation, add value and cancellation screens with their receipt blocks.
//
// Every screen stores the card and reference, resets the screen, checks the reference and the
// card text, opens a library session when none is open (GcInit, GcConnect), lists the card
// and calls one entry. The value screens then close the session whatever the outcome. A
// screen reached while no library is bound (a SoftPay host whose terminal is of the other
// kind) fails as a library that does not initialise. Card numbers are never logged here.
#include <cstdarg>
#include <cstdio>
#include <exception>

#include <QListWidget>
#include <QPushButton>

#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_host.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr int kRefusalPauseMs = 2000;

std::string library_format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

enum class ValueScreen { Redeem, Activate, AddValue, Cancel };

const char* screen_name(ValueScreen screen) {
    switch (screen) {
    case ValueScreen::Redeem: return "RedeemCard";
    case ValueScreen::Activate: return "ActivateCard";
    case ValueScreen::AddValue: return "AddCardValue";
    case ValueScreen::Cancel: return "CancelCard";
    }
    return "";
}

// The receipt block a value screen leaves in ListBox1 on success.
void write_block(TForm3& form, int kind, ValueScreen screen, double amount) {
    const GiftResultRecord& result = form.GiftResult;
    const std::string reference = GiftHostReference(result.hostMessage());
    const bool givex = kind == 1;
    const bool eigen = kind == 2;
    const std::string card_line =
        form.CardCaption + " " + (eigen ? TForm3::MaskCard(form.CardNumber) : form.CardNumber);
    const std::string expiry_line = "       Expiry: " + result.expiry();
    const char* caption = form.BalanceCaption.c_str();

    static constexpr const char* kTitles[] = {"        Gift Card Redemption", "        Gift Card Activation",
                                              "        Gift Card Add Value", "         "};
    form.AddResultLine("");
    form.AddResultLine(kTitles[static_cast<int>(screen)]);
    form.AddResultLine("");
    if (givex) {
        form.AddResultLine(card_line);
        form.AddResultLine(expiry_line);
        form.AddResultLine(library_format("%19.19s:%8.02f", caption, form.Balance));
        if (screen == ValueScreen::Redeem) form.AddResultLine(library_format("%19.19s:%8.02f", "Redeem Amount", amount));
        if (screen == ValueScreen::Cancel) {
            form.AddResultLine("");
            form.AddResultLine("Cancel Transaction");
        }
    } else if (eigen) {
        form.AddResultLine(card_line);
        form.AddResultLine("");
        if (screen == ValueScreen::Redeem) form.AddResultLine(library_format("%16.16s:%8.02f", "Redeem Amount", amount));
        form.AddResultLine(library_format("%16.16s:%8.02f", caption, form.Balance));
    }
    form.AddResultLine("");
    const std::string shown = screen == ValueScreen::AddValue && !givex ? std::string() : reference;
    form.AddResultLine(library_format("%16.16s:%s", "Response Code", shown.c_str()));
    if (screen == ValueScreen::Redeem) form.AddResultLine("");
}

} // namespace

std::string GiftHostReference(std::string_view message) {
    return std::string(message.substr(0, message.find(':')));
}

namespace {

// Steps 3 to 6 of the library screens after the card and reference were stored: false when a
// check or the session's opening ended the screen (normal cursor back, nothing closed).
// listed: the balance screen, which also lists its errors, shows BitBtn1 again after them and
// goes on past an exception of GcInit or GcConnect after a message box.
bool open_library_screen(TForm3& form, RegisterContext& context, bool check_reference, bool listed) {
    form.BeginScreen();
    auto fail = [&](const std::string& text) {
        form.SetStatus(text);
        if (listed) {
            form.AddResultLine(text);
            form.BitBtn1->show();
        }
        RestoreNormalCursor();
        return false;
    };
    if (check_reference && form.Reference.empty()) return fail("Invalid Reference #");
    if (form.CardNumber.empty()) return fail("Invalid Card #");

    GiftHostLink* link = context.GiftHost.Library.get();
    if (link == nullptr) return fail("Unable to Initialize");
    if (!form.HostConnected) {
        std::int32_t ready = 0;
        try {
            ready = link->GcInit(link->config());
        } catch (const std::exception& e) {
            if (!listed) throw;
            context.ui().show_message(std::string("init except: ") + e.what());
            ready = 1;
        }
        if (ready == 0) return fail("Unable to Initialize");
        form.SetStatus("Initialize Ok");
        std::int32_t connected = 0;
        try {
            connected = link->GcConnect(form.HostMessage);
        } catch (const std::exception& e) {
            if (!listed) throw;
            context.ui().show_message(std::string("caller gvx conn except: ") + e.what());
            connected = 1;
        }
        if (connected == 0) return fail(HostMessageText(form.HostMessage));
        form.SetStatus("Connect To Host Ok");
        form.HostConnected = true;
    }
    form.AddResultLine("Card:" + TForm3::CardFromTrack(form.CardNumber));
    return true;
}

// The value screens after their own first checks: opening steps, the entry call, the block
// or the refusal, and the closing steps.
bool run_value_screen(TForm3& form, RegisterContext& context, ValueScreen screen, const std::string& card,
                      const std::string& reference, double amount) {
    form.CardNumber = card;
    if (screen != ValueScreen::Cancel) form.Reference = reference;
    if (!open_library_screen(form, context, screen != ValueScreen::Cancel, false)) return false;

    GiftHostLink* link = context.GiftHost.Library.get();
    bool done = false;
    try {
        std::int32_t answer = 0;
        switch (screen) {
        case ValueScreen::Redeem:
            answer = link->GcRedeem(card, form.Reference, amount, form.GiftResult, form.HostMessage);
            break;
        case ValueScreen::Activate:
            answer = link->GcActivate(card, form.Reference, amount, form.GiftResult, form.HostMessage);
            break;
        case ValueScreen::AddValue:
            answer = link->GcIncrement(card, form.Reference, amount, form.GiftResult, form.HostMessage);
            break;
        case ValueScreen::Cancel:
            answer = link->GcCancel(card, reference, form.GiftResult, amount);
            break;
        }
        if (answer != 0) {
            form.Balance = form.GiftResult.balanceCents() * 0.01;
            done = true;
            form.ListBox1->clear();
            write_block(form, context.GiftHost.GiftHostKind, screen, amount);
        } else {
            const std::string message = HostMessageText(form.HostMessage);
            form.SetStatus("Card:" + TForm3::CardFromTrack(form.CardNumber) + " " + message);
            if (screen != ValueScreen::Redeem) {
                form.AddResultLine(message);
                // The refusal stays readable before the session closes.
                context.clock().sleep_ms(kRefusalPauseMs);
            }
        }
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string(screen_name(screen)) + " except: " + e.what());
        done = false;
    }

    try {
        if (link != nullptr) link->GcDisconnect();
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string(screen_name(screen)) + " disconnect except: " + e.what());
    }
    form.HostConnected = false;
    form.SetStatus("");
    RestoreNormalCursor();
    return done;
}

} // namespace

void TForm3::check_giftcard_balanceStuff() {
    if (!open_library_screen(*this, context_, true, true)) return;
    const std::string shown = CardFromTrack(CardNumber);
    GiftHostLink* link = context_.GiftHost.Library.get();
    try {
        if (link->GcBalance(CardNumber, Reference, GiftResult, HostMessage) != 0) {
            Balance = GiftResult.balanceCents() * 0.01;
            SetStatus("Card:" + shown + " Balance Read OK");
            AddResultLine("");
            AddResultLine(library_format("Balance: %.02f", Balance));
            if (context_.GiftHost.GiftHostKind == 1) {
                AddResultLine(library_format("Points: %g", GiftResult.points() * 0.01));
                AddResultLine("Card Expiry: " + GiftResult.expiry());
                switch (GiftResult.resultCode()) {
                case 0: break;
                case 2: AddResultLine("*** Certificate does not exist ***"); break;
                case 40: AddResultLine("*** NEW CARD ***"); break;
                default: AddResultLine(GiftHostReference(GiftResult.hostMessage())); break;
                }
            }
        } else {
            const std::string message = HostMessageText(HostMessage);
            SetStatus("Card:" + shown + " " + message);
            AddResultLine(message);
        }
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("check_giftcard_balanceStuff except: ") + e.what());
        context_.ui().show_message("Unable to retrieve card balance, try again");
    }
    try {
        link->GcDisconnect();
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("check_giftcard_balanceStuff disconnect except: ") + e.what());
    }
    SetStatus("");
    HostConnected = false;
    BitBtn1->show();
    RestoreNormalCursor();
}

double TForm3::ReadBalance(const std::string& card, const std::string& reference, std::string&) {
    if (card.empty()) return 0;
    CardNumber = card;
    Reference = reference;
    if (!open_library_screen(*this, context_, true, false)) return 0;
    double balance = 0;
    try {
        if (context_.GiftHost.Library->GcBalance(CardNumber, Reference, GiftResult, HostMessage) != 0) {
            Balance = GiftResult.balanceCents() * 0.01;
            balance = Balance;
        } else {
            const std::string message = HostMessageText(HostMessage);
            SetStatus("Card:" + CardFromTrack(CardNumber) + " " + message);
            AddResultLine(message);
        }
    } catch (const std::exception& e) {
        LogDiagnostic(context_, std::string("ReadBalance except: ") + e.what());
        balance = 0;
    }
    SetStatus("");
    RestoreNormalCursor();
    return balance;
}

bool TForm3::RedeemCard(const std::string& card, const std::string& reference, double amount) {
    if (GiftStoreSetting(context_, shared::StoreTagField::GC_host) == 7) return SoftPayRedeem(card, reference, amount);
    return run_value_screen(*this, context_, ValueScreen::Redeem, card, reference, amount);
}

bool TForm3::ActivateCard(const std::string& card, const std::string& reference, double amount) {
    if (context_.Clerk == kGiftHostClerkNone) return false;
    if (card.empty()) return false;
    return run_value_screen(*this, context_, ValueScreen::Activate, card, reference, amount);
}

bool TForm3::AddCardValue(const std::string& card, const std::string& reference, double amount) {
    if (card.empty()) return false;
    return run_value_screen(*this, context_, ValueScreen::AddValue, card, reference, amount);
}

int TForm3::CancelCard(const std::string& card, const std::string& host_reference, double amount) {
    if (card.empty()) return 0;
    return run_value_screen(*this, context_, ValueScreen::Cancel, card, host_reference, amount) ? 1 : 0;
}

} // namespace reg
