// The gift and loyalty card dialog TForm3 and the main form's entries that run it.
#include "register/cards/gift_card_dialog.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

#include "platform/ui/ui_service.h"
#include "register/core/card_masks.h"
#include "register/core/diagnostic_log.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_lines.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// The length is passed along because a string_view need not end in a zero byte. The bytes are read
// as UTF-8.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Strips spaces and tabs but no line ends. The blank status "  " of BeginScreen becomes an empty
// entry in ListBox2.
std::string trim_right(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(0, end));
}

// Asked for anew at each use. Within one entry, the choice of screen, the copied result record and
// the receipt lines all depend on this number and have to agree on it.
int gift_host(const RegisterContext& context) {
    return static_cast<int>(StoreNumber(context, shared::StoreTagField::GC_host));
}

// Empty when no sale is open. ValidateCard rejects an empty reference, so CheckSoldGiftCard then
// answers -1 for a bound host.
std::string sale_reference(const RegisterContext& context) {
    return context.Transaction ? context.Transaction->header().text("posnum") : std::string();
}

// snprintf bounds the text to 63 characters plus the terminator; 5 becomes "5.00".
std::string two_decimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The hourglass while a screen works; every set is undone by the next restore.
void hourglass() {
    // Override cursors belong to a GUI application. Without an application object, or with a plain
    // QCoreApplication, the cast gives null and nothing is set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
}
void normal_cursor() {
    // Qt stacks override cursors, so the loop pops until none is left. Several hourglasses are
    // undone by one call, including any that other code had set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

} // namespace

std::int64_t GiftStoreSetting(const RegisterContext& context, shared::StoreTagField field) {
    return StoreNumber(context, field);
}
std::string SaleHeaderText(const RegisterContext& context, const char* name) {
    return context.Transaction ? context.Transaction->header().text(name) : std::string();
}
void RestoreNormalCursor() {
    normal_cursor();
}

TForm3::TForm3(RegisterContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form3"));
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint puts back just
    // the title, so there is no close button. Escape still rejects the dialog, as in any QDialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(515, 241);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(33);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(16);
    ListBox1->setFont(font);
    // The list shows results and takes no focus, which leaves the keyboard to the buttons.
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->setUniformItemSizes(true);

    ListBox2 = new QListWidget(this);
    // Never shown by this code: it is the log of status texts that SetStatus fills and
    // StatusHistory reads.
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setFrameShape(QFrame::NoFrame);
    ListBox2->hide();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(30);
    Panel1->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Hidden until EndScreen, so a click cannot close the dialog while a host screen is working.
    BitBtn1->hide();
    bitbtnInfoOnReceipt = new QPushButton(QStringLiteral("Info On Receipt"), Panel1);
    bitbtnInfoOnReceipt->setObjectName(QStringLiteral("bitbtnInfoOnReceipt"));
    bitbtnInfoOnReceipt->hide();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(bitbtnInfoOnReceipt);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setAlignment(Qt::AlignCenter);
    StatusPanel->setFixedWidth(300);
    StatusBar1->addWidget(StatusPanel);

    layout->addWidget(Panel2);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(ListBox2);
    layout->addWidget(Panel1);
    layout->addWidget(StatusBar1);

    // Both buttons close with OK; only "Info On Receipt" marks the lines for the receipt.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(bitbtnInfoOnReceipt, &QPushButton::clicked, this, &TForm3::bitbtnInfoOnReceiptClick);

    // Creation.
    setWindowTitle(QString());
    // Extra height for the list of pending rewards; the width stays 515.
    if (gift_host(context) == 4 && context.Options.RewardsMultipleEffectiveDates) resize(width(), 600);
    // Room for one block of lines per ITC tender.
    if (gift_host(context) == 5) resize(width(), height() + 100);
    ListBox1->clear();
    ListBox2->clear();
    // Not owned. The context is also held by reference in context_, so it must outlive the dialog.
    MainForm = &context;
}

// Covers a screen left by an exception before its EndScreen: the hourglass cannot outlive the
// dialog.
TForm3::~TForm3() {
    normal_cursor();
}

// The flag remains after the dialog has closed. GiftCardBalance reads it once ShowBalance has
// returned, and adds lines to the sale only if it is set.
void TForm3::bitbtnInfoOnReceiptClick() {
    InfoOnReceipt = true;
    done(QDialog::Accepted);
}

void TForm3::SetStatus(std::string_view text) {
    StatusPanel->setText(qs(text));
    ListBox2->insertItem(0, qs(trim_right(text)));
    // Pending events are handled inside this call, so slots can run before it returns. Callers
    // should have the dialog in a consistent state first.
    context_.ui().pump_events(0);
}

std::string TForm3::StatusText() const {
    return StatusPanel->text().toStdString();
}

std::vector<std::string> TForm3::ResultLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < ListBox1->count(); ++i) lines.push_back(ListBox1->item(i)->text().toStdString());
    return lines;
}

// Newest text first, because SetStatus inserts at row 0.
std::vector<std::string> TForm3::StatusHistory() const {
    std::vector<std::string> lines;
    for (int i = 0; i < ListBox2->count(); ++i) lines.push_back(ListBox2->item(i)->text().toStdString());
    return lines;
}

void TForm3::AddResultLine(std::string_view text) {
    ListBox1->addItem(qs(text));
}

std::string TForm3::CardFromTrack(std::string_view card) {
    if (!card.empty() && card.front() == ';') {
        // ";6001234=2512" has its "=" at index 8, so 7 characters from index 1 are taken:
        // "6001234". Without a "=" the text comes back whole, its ";" included.
        const std::size_t equals = card.find('=');
        if (equals != std::string_view::npos) return std::string(card.substr(1, equals - 1));
    }
    return std::string(card);
}

std::string TForm3::MaskCard(std::string_view card) {
    // The cut comes before the masking, so for a longer text the four characters kept at the end
    // are those before the cut, not the card's own last four.
    std::string masked(card.substr(0, std::min(card.size(), kMaskCardLimit)));
    // With 16 characters, indexes 4 to 11 become "*". A text of 8 or fewer is left as it is.
    // Writing i + 4 < size instead of i < size - 4 avoids unsigned wraparound on short texts.
    for (std::size_t i = 4; i + 4 < masked.size(); ++i) masked[i] = '*';
    return masked;
}

// BitBtn1 is hidden before SetStatus because that call processes events. The result records are
// not reset here, only HostMessage and ListBox1.
void TForm3::BeginScreen() {
    BitBtn1->hide();
    hourglass();
    SetStatus("  ");
    HostMessage.fill(0);
    ListBox1->clear();
}

// The last status and the lines of ListBox1 are left in place for the clerk to read and for
// ResultLines.
void TForm3::EndScreen() {
    BitBtn1->show();
    normal_cursor();
}

// Does nothing when no session is open, so it can be called again. The flag is cleared even if the
// library pointer is empty.
void TForm3::CloseHostSession() {
    if (!HostConnected) return;
    if (const auto& link = context_.GiftHost.Library) link->GcDisconnect();
    HostConnected = false;
    SetStatus("");
}

bool TForm3::ShowBalance(const std::string& card, const std::string& reference, std::string&) {
    // Changing a window flag hides a Qt window, so this has to come before show().
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Shown without a modal loop, so that progress is visible while the host screen below runs.
    show();
    CardNumber = card;
    Reference = reference;

    // Hosts 1 and 2 take the last branch, and so do 6 and 7 when the terminal is not the matching
    // SoftPay kind.
    const int host = gift_host(context_);
    if (host == 3)
        PrepaidBalanceScreen();
    else if (host == 4)
        HouseBalanceScreen();
    else if (host == 5)
        ItcBalanceCheck();
    else if (host == 6 && IsAuthGlobalSoftPay(context_))
        SoftPayBalanceScreen();
    else if (host == 7 && IsAuthPaymentechSoftPay(context_))
        ; // the Paymentech terminal shows no balance
    else
        check_giftcard_balanceStuff();

    // Offered once the host screen has returned; until then a click could have closed the dialog
    // too early.
    bitbtnInfoOnReceipt->show();
    // Qt applies a change of modality only when a window is shown, so the visible dialog is hidden
    // before it is run modally.
    hide();
    // True for either button; InfoOnReceipt tells which one was used.
    return context_.ui().run_modal(*this) == platform::ui::ModalResult::OK;
}

bool TForm3::ValidateCard(const std::string& card, const std::string& reference) {
    // Returns before CardNumber, the status or the list is touched.
    if (card.empty()) return false;
    CardNumber = card;
    Reference = reference;
    BitBtn1->hide();
    hourglass();
    HostMessage.fill(0);
    ListBox1->clear();
    bool valid = false;
    // Only a non-empty reference leads to true; otherwise the status names the reason and valid
    // stays false.
    if (reference.empty())
        SetStatus("Invalid Reference #");
    else if (card.empty())
        SetStatus("Invalid Card #");
    else {
        SetStatus("");
        valid = true;
    }
    normal_cursor();
    return valid;
}

void PrepareGiftDialog(RegisterContext& context, TForm3& dialog) {
    const GiftHostState& state = context.GiftHost;
    // An empty language text leaves the default caption of the dialog in place.
    if (!state.CardCaptionText.empty()) dialog.CardCaption = state.CardCaptionText;
    if (!state.BalanceCaptionText.empty()) dialog.BalanceCaption = state.BalanceCaptionText;

    // Red is in the lowest byte, then green, then blue: 0x336699 gives red 153, green 102 and blue
    // 51.
    const ColorValue color = context.form().FormColor();
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                              static_cast<int>((color >> 16) & 0xFF)));
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);

    const int pay_type = static_cast<int>(StoreNumber(context, shared::StoreTagField::giftcard_type));
    // The setting counts from 1 and the names from 0, so type 3 reads index 2. Outside 1 to 12 the
    // title stays empty, as the constructor left it.
    if (pay_type >= 1 && pay_type <= 12) {
        RegisterSettings& settings = context.settings();
        const std::string name =
            settings.text(settings.store_block(), shared::storetag_field(shared::StoreTagField::pay_type), pay_type - 1);
        dialog.setWindowTitle(qs(name));
    }
}

// Only the configured host's record is overwritten; the others keep their earlier answers. The
// entries call this after a caught exception too, so the copy may hold what the dialog had before
// the failure.
void CopyGiftResult(RegisterContext& context, const TForm3& dialog) {
    GiftHostState& state = context.GiftHost;
    switch (gift_host(context)) {
    case 1: state.LastGivexResult = dialog.GiftResult; break;
    case 2: state.LastEigenResult = dialog.GiftResult; break;
    case 3: state.LastPrepaidResult = dialog.PrepaidResult; break;
    case 4: state.LastHouseResult = dialog.HouseResult; break;
    case 5: state.LastItcResult = dialog.ItcResult; break;
    default: break;
    }
}

void AddBalanceReceiptLines(RegisterContext& context, const TForm3& dialog) {
    const GiftResultRecord& result = dialog.GiftResult;
    switch (gift_host(context)) {
    case 1:
        AddTextLine(context, "GiveX: " + MaskGivexCard(dialog.CardNumber));
        // The record holds whole cents: 2550 prints as "25.50". The prepaid and house balances are
        // already in currency units and are not scaled.
        AddTextLine(context, "Balance: " + two_decimals(result.balanceCents() * 0.01));
        AddTextLine(context, "Expiry: " + result.expiry());
        break;
    case 2:
        AddTextLine(context, "Gift Card: " + MaskEigenCard(dialog.CardNumber));
        AddTextLine(context, "Balance  : " + two_decimals(result.balanceCents() * 0.01));
        break;
    case 3:
        AddTextLine(context, "Gift Card: " + MaskMercuryCard(dialog.CardNumber));
        AddTextLine(context, "Balance  : " + two_decimals(dialog.PrepaidResult.balance()));
        break;
    case 4:
        AddHouseBalanceLines(context, dialog);
        break;
    case 5:
        // The ITC screen has already laid out its text in ListBox1, so the lines go into the sale
        // exactly as displayed.
        for (const std::string& line : dialog.ResultLines()) AddTextLine(context, line);
        break;
    default:
        // Hosts 6 and 7 add nothing.
        break;
    }
}

void AddHouseBalanceLines(RegisterContext& context, const TForm3& dialog) {
    const HouseResultRecord& result = dialog.HouseResult;
    AddTextLine(context, "Gift Card: " + MaskMercuryCard(dialog.CardNumber));
    // A message takes the place of the balance and the dates.
    if (!result.message().empty()) {
        AddTextLine(context, result.message());
        return;
    }
    AddTextLine(context, "Balance  : " + two_decimals(result.balance()));
    if (!context.Options.RewardsMultipleEffectiveDates) {
        AddTextLine(context, "Activation Date : " + TForm3::FormatCardDate(result.activationDate()));
        AddTextLine(context, "Effective  Date : " + TForm3::FormatCardDate(result.effectiveDate()));
        return;
    }
    std::vector<HouseReward> rewards;
    // The rewards are looked up again by card number, not taken from the dialog. If the card is
    // not found or has none, the receipt ends after the balance line.
    if (!HousePendingRewards(context, dialog.CardNumber, rewards) || rewards.empty()) return;
    AddTextLine(context, "Pending Rewards : ");
    double pending = 0;
    for (const HouseReward& reward : rewards) {
        char line[160];
        std::snprintf(line, sizeof line, "%s     : %.2f", TForm3::FormatCardDate(reward.date).c_str(), reward.amount);
        AddTextLine(context, line);
        // Rounding at each step keeps binary fractions from adding up. Rewards of 10.10 and 5.25
        // give 15.35 pending, and with a balance of 20.00 the total prints as 35.35.
        pending = round_cents(pending + reward.amount);
    }
    AddTextLine(context, "Total Pending   : " + two_decimals(pending));
    AddTextLine(context, "Total Rewards   : " + two_decimals(result.balance() + pending));
}

int GiftCardBalance(RegisterContext& context, std::string& card_buffer) {
    if (!context.GiftHost.GiftHostBound) return 0;
    TForm3 dialog(context);
    PrepareGiftDialog(context, dialog);
    try {
        // The return value is not used: the receipt depends on InfoOnReceipt, and the entry
        // answers 1 even when the inquiry threw and was logged.
        dialog.ShowBalance(card_buffer, sale_reference(context), card_buffer);
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("GiftCardBalance except: ") + e.what());
    }
    normal_cursor();
    CopyGiftResult(context, dialog);
    if (dialog.InfoOnReceipt) AddBalanceReceiptLines(context, dialog);
    return 1;
}

int CheckSoldGiftCard(RegisterContext& context, const std::string& card, double) {
    // Tested before GiftHostBound, whose answer of 1 would let the sale go on. With no host bound
    // even an empty card gets 1, as the card text is looked at last.
    if (GiftHostUnavailable(context)) {
        context.ui().warning("Warning", kGiftHostNotAvailable);
        return -1;
    }
    if (!context.GiftHost.GiftHostBound) return 1;
    if (card.empty()) return -1;
    TForm3 dialog(context);
    PrepareGiftDialog(context, dialog);
    dialog.show();
    int result = -1;
    try {
        result = dialog.ValidateCard(card, sale_reference(context)) ? 1 : -1;
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("CheckSoldGiftCard except: ") + e.what());
        result = -1;
    }
    dialog.hide();
    // The verdict is already known, so a failure while disconnecting is dropped and cannot change
    // it.
    try {
        dialog.CloseHostSession();
    } catch (const std::exception&) {
    }
    normal_cursor();
    CopyGiftResult(context, dialog);
    return result;
}

int CancelGiftHostTransaction(RegisterContext& context, const std::string& card, const std::string& host_reference,
                              double amount) {
    // Nothing is bound: nothing to cancel, as every gift-card operation answers then; a host
    // that could not be loaded cancelled nothing.
    if (GiftHostUnavailable(context)) return 0;
    if (!context.GiftHost.GiftHostBound) return 1;
    TForm3 dialog(context);
    PrepareGiftDialog(context, dialog);
    // Shown without a modal loop; the clerk is not asked to close it here.
    dialog.show();
    int result = 0;
    try {
        result = dialog.CancelCard(card, host_reference, amount);
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("CancelGiftHostTransaction except: ") + e.what());
        // An exception counts as not cancelled. It is logged and goes no further, and the result
        // record is still copied below.
        result = 0;
    }
    normal_cursor();
    CopyGiftResult(context, dialog);
    return result;
}

} // namespace reg
