// The idle prompt (select_operation.h).
#include "register/keys/select_operation.h"

#include <QFrame>
#include <QLineEdit>
#include <QObject>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <span>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/current_sale_mirror.h"
#include "register/core/setting_numbers.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/keys/escape_exit.h"
#include "register/keys/input_info.h"
#include "register/keys/key_input_path.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/sign_in.h"
#include "register/sale/price_levels.h"
#include "register/sale/register_number.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kFunctionClear = 162;
constexpr int kFunctionDoubleZero = 43;

bool terminating(const RegisterContext& context) {
    return context.prompts().host().ApplicationClosing();
}

void log_failure(RegisterContext& context, const char* text, const std::exception& e) {
    context.LogDiagnostic(std::string(text) + e.what());
}

// The quantity texts of the multiply caption: whole numbers without decimals.
std::string quantity_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The prompt's edit box shows `text`.
void show_entry(RegisterContext& context, const std::string& text) {
    if (context.InfoLine && context.InfoLine->Edit()) context.InfoLine->Edit()->setText(QString::fromStdString(text));
}

void clear_multiply_state(RegisterContext& context, double quantity) {
    context.MultiplyPending = false;
    context.MultiplyCompanion = false;
    context.Quantity = quantity;
    context.MultiplyPrice = 0.0;
    context.Sale.itemInput.quantityEntered = false;
    context.Sale.itemInput.quantityFromTouchKey = false;
}

// The prompt field built in the entry area (none while the form has no entry area).
void build_info_line(RegisterContext& context) {
    PromptContext& prompts = context.prompts();
    const int clear_key = context.KeyboardLayout.FunctionKey(kFunctionClear);
    const int double_zero_key = context.KeyboardLayout.FunctionKey(kFunctionDoubleZero);
    if (clear_key != 0) atget_set_clear_key(prompts, clear_key);
    if (double_zero_key != 0) atget_set_double_zero_key(prompts, double_zero_key);
    atget_set_margins(prompts, kInfoLineMarginH, kInfoLineMarginV);
    context.LogDiagnostic("prompt select op");
    QWidget* area = context.form().PromptPanel();
    if (!area) return;
    auto field = std::make_shared<T_atget_field>(prompts, area);
    field->ClearExitKeys();
    field->AddExitKey(13);
    if (clear_key != 0) field->AddExitKey(clear_key);
    field->AddExitKey(double_zero_key != 0 ? double_zero_key : kDefaultDoubleZeroExitKey);
    if (QFrame* panel = field->Panel()) panel->setGeometry(0, 0, area->width(), area->height());
    platform::ui::Edit* edit = field->Edit();
    edit->OnKeyDown = [&context](int& key, platform::ui::ShiftState shift) { PromptFieldKeyDown(context, key, shift); };
    field->SetBorderStyle(0);
    edit->setFrame(false);
    edit->setPalette(area->palette());
    edit->setMaxLength(kInfoLineLength);
    if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0)
        QObject::connect(edit, &QLineEdit::textChanged,
                         [&context](const QString& text) { context.form().ShowLinePrompt(text.toStdString()); });
    context.InfoLine = field;
    context.form().BringToFront();
    try {
        field->Show(true);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        log_failure(context, "BringToFront set focus Except: ", e);
    }
}

// The after-sale resets of the prompt that follows a finished transaction.
void after_sale_resets(RegisterContext& context) {
    context.VoidMode = false;
    ShowVoidIndicator(context, false);
    if (context.WicMode) context.WicMode = false;
    if (context.Sale.priceLevel != 0)
        context.Sale.priceLevel = static_cast<std::uint8_t>(sale_features(context).PriceTypeByTime(context));
    context.TransactionTypeChoice = 0;
    if (TerminalNumber(context, TermTagField::refresh_timeout) != 0) context.form().SetClearScreenTimer(true);
}

// The automatic synchronisation between sales: a sale that has just ended is posted to the
// store at once, and the register's feed is taken with it once auto_upload_count sales were
// logged since start-up. A register that was offline first looks for the store's folder again
// and, finding it, is back online for this synchronisation and the next sale's number.
void automatic_upload(RegisterContext& context) {
    if (StoreNumber(context, StoreTagField::support_network_offline) == 0) return;
    const bool sale_ended = context.EndOfSaleFlags[0] != 0;
    if (sale_ended && context.OfflineFlag != 0) keys_host(context).CheckOnline(context);
    if (context.OfflineFlag != 0) return;
    if (sale_ended) {
        const std::int64_t count = TerminalNumber(context, TermTagField::auto_upload_count);
        const bool feed = count != 0 && context.SalesSinceUpload >= count;
        RunPartSync(context, 1, feed ? sync_mode::PostAndUpdate : sync_mode::PostSales);
    }
    if (context.StartingUp) {
        // Numbers for an outage that comes before the first sale.
        FillOfflineReserve(context);
        RunPartSync(context, 1, sync_mode::UpdateOnly);
    }
}

// The first prompt after start-up signs the cashier and the clerk in: false when either
// sign-in was abandoned.
bool first_prompt_sign_in(RegisterContext& context) {
    SignInPersonPrompt(context, kSignInCashier, 1, false);
    if (terminating(context) || context.Cashier == 0) return false;
    SignInPersonPrompt(context, kSignInClerk, 1, false);
    if (terminating(context) || context.Clerk == 0) return false;
    if (context.Options.DefaultClerk != 0)
        SignInPerson(context, kSignInClerk, 1, true, static_cast<int>(context.Options.DefaultClerk));
    ShowTransactionInfoLine(context);
    return true;
}

} // namespace

std::string MultiplyCaption(double quantity, double second_factor, const std::string& unit) {
    if (second_factor == 0.0) return quantity_text(quantity) + " @  ";
    return quantity_text(quantity) + " @ " + quantity_text(second_factor) + " " + unit + "  ";
}

void SetInfoLineCaption(RegisterContext& context, const std::string& text) {
    if (context.InfoLine && context.InfoLine->PromptLabel()) context.InfoLine->SetCaption(text);
    context.form().SetEntryPromptCaption(text);
}

std::string InfoLineCaption(const RegisterContext& context) {
    if (!context.InfoLine || !context.InfoLine->PromptLabel()) return {};
    return context.InfoLine->PromptLabel()->text().toStdString();
}

void PadExitQuestion(RegisterContext& context) {
    std::span<std::uint8_t> block = context.LanguageTexts.bytes();
    const std::size_t at = LanguageBlock::ExitQuestion;
    if (block.size() < at + kExitQuestionWidth + 1) return;
    std::size_t length = 0;
    while (length < kExitQuestionWidth && block[at + length] != 0)
        ++length;
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(at + length),
              block.begin() + static_cast<std::ptrdiff_t>(at + kExitQuestionWidth), static_cast<std::uint8_t>(' '));
    block[at + kExitQuestionWidth] = 0;
}

namespace {

// With no sale open, the mirror keeps no sale as open: a sale that left the screen without
// finishing (parked, kept as a layaway or a special order) is still there as it last stood,
// and the next start would bring it back open beside its held or kept copy. The mirror then
// takes a cleared header, as the start-up leaves it; a finished sale it holds stays.
void drop_open_sale_from_mirror(RegisterContext& context) {
    if (!context.Handles.current.open()) return;
    RecordFiles& files = context.recordFiles();
    std::vector<std::uint8_t> record;
    if (files.recfile_first(context.Handles.current.handle, record) != 1 || record.size() < shared::kSaleHeaderSize)
        return;
    const shared::ConstSaleFields held(std::span<const std::uint8_t>(record).first(shared::kSaleHeaderSize),
                                       shared::kSaleHeaderFields);
    const std::int64_t status = held.integer("status");
    if ((status != 0 && status != kOpenSaleStatus) || platform::trim(held.text("posnum")).empty()) return;
    shared::TransactionBuffer cleared = shared::TransactionBuffer::for_reading();
    cleared.new_transaction();
    const auto header = cleared.bytes().first(shared::kSaleHeaderSize);
    if (rewrite_current_transaction(files, context.Handles.current.handle, header.data(), header.size()) == 0)
        context.LogDiagnostic("CURRENT.DAT no longer holds sale " + platform::trim(held.text("posnum")));
    else
        context.LogDiagnostic("CURRENT.DAT not written");
}

} // namespace

void SaveCurrentTransaction(RegisterContext& context) {
    if (!context.Transaction) return;
    if (!context.Sale.open) {
        drop_open_sale_from_mirror(context);
        return;
    }
    SaveHeaderTotals(context);
    if (context.Handles.current.open() &&
        rewrite_current_transaction(context.recordFiles(), context.Handles.current.handle, *context.Transaction,
                                    context.FullRecompute ? MirrorWrite::Whole : MirrorWrite::ChangedBytes) != 0)
        context.LogDiagnostic("CURRENT.DAT not written");
}

int SelectOperation(RegisterContext& context) {
    // 1.
    context.PendingTare = 0.0;
    context.RefundMode = false;
    context.BrowseFlag = false;
    // 2, 3. The prompt shown again, or built.
    if (context.InfoLine) {
        context.InfoLine->Reshow();
        context.form().BringToFront();
        try {
            if (context.InfoLine->Edit()) context.InfoLine->Edit()->setFocus(Qt::OtherFocusReason);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            log_failure(context, "select operation info_line set focus Except: ", e);
        }
    } else {
        build_info_line(context);
    }
    // 4. The exit question padded to its full width.
    PadExitQuestion(context);
    // 5. The sale-entry state.
    context.EndOfSaleFlags.fill(0);
    context.EntryCopy.clear();
    context.RepeatCodeText.clear();
    context.PrintMark = 1;
    clear_multiply_state(context, 0.0);
    context.MultiplyQuantity = 0.0;
    context.RepeatQuantity = 0.0;
    context.RepeatSecondFactor = 0.0;
    // 6.
    select_operation_conintue(context);
    if (!context.Closing && !terminating(context)) {
        context.LogDiagnostic("call RestoreTermKey() a");
        RestoreTermKey(context);
    }
    return 0;
}

void select_operation_conintue(RegisterContext& context) {
    MainFormServices& form = context.form();
    // 1. The open sale saved.
    context.LogDiagnostic("select_operation_conintue()");
    SaveCurrentTransaction(context);
    // 2. The automatic upload.
    automatic_upload(context);
    // 3, 4. After a sale; the drawer's state.
    if (context.EndOfSaleFlags[0] != 0) after_sale_resets(context);
    if (TerminalNumber(context, TermTagField::compulsory_drawer_close) != 0)
        keys_host(context).ShowDrawerState(context);
    // 5. The main menu between sales.
    if (IsSaleClosed(context) && InfoLineCaption(context).empty() && context.currentMenuName != kMainMenuPanel)
        sale_features(context).ShowMainMenuPanel(context);
    // 6. The first prompt signs the cashier and the clerk in.
    if (context.StartingUp && !first_prompt_sign_in(context)) return;
    // 7.
    ClearEntryField(context);
    // 8. The multiply caption, or the repeat memory and a fresh quantity.
    if (context.MultiplyPending) {
        SetInfoLineCaption(context, MultiplyCaption(context.Quantity, context.MultiplyQuantity,
                                                    context.LanguageTexts.Text(LanguageBlock::MultiplyUnitText)));
    } else {
        context.RepeatQuantity = context.Quantity;
        context.RepeatSecondFactor = context.MultiplyQuantity;
        context.Quantity = 1.0;
        context.MultiplyQuantity = 0.0;
        context.Sale.itemInput.quantityEntered = false;
        context.Sale.itemInput.quantityFromTouchKey = false;
        SetInfoLineCaption(context, "");
    }
    // 9. The entry line becomes the repeat code text.
    if (context.EntryText().empty() && context.PendingAmount != 0.0) {
        char amount[64];
        std::snprintf(amount, sizeof amount, "%.2f", context.PendingAmount);
        context.SetEntryText(amount);
    }
    context.PendingAmount = 0.0;
    context.RepeatPreviousDepartment = context.PendingDepartment;
    context.PendingDepartment.clear();
    context.RepeatCodeText = context.EntryText();
    context.SetEntryText("");
    show_entry(context, "");
    // 10.
    context.FormTag = 0;
    if (context.StartingUp) {
        context.StartingUp = false;
        if (IsSaleClosed(context)) {
            // The last transaction the start-up read from SALES.DAT leaves the screen whatever
            // its kind (the clear-screen step alone keeps all but sales and voids): the register
            // starts with no sale open and its totals at nought. A copy key prints that sale
            // again from SALES.DAT.
            if (context.Sale.open) {
                ClearSale(context);
                ResetHeaderDefault(context, 0);
            }
            form.ClearScreenStep();
        }
    }
    // 11. The pre-prompt checks; their exit entry leaves the register without asking.
    const int checks = input_info(
        context, [&context] { BuildEntryKeyList(context); },
        [&context](int key, int function) { RunKeyPath(context, key, function); });
    if (checks == kInputInfoExit) {
        context.FormTag = -1;
        EscapeAtPrompt(context);
        return;
    }
    // 12. A text a function left for the prompt.
    if (!context.EntryCopy.empty()) {
        context.RepeatCodeText = context.EntryCopy;
        context.SetEntryText(context.EntryCopy);
        show_entry(context, context.EntryCopy);
        context.EntryCopy.clear();
    }
    if (!context.Closing && !terminating(context)) {
        SaveCurrentTransaction(context);
        context.LogDiagnostic("call RestoreTermKey() b");
        RestoreTermKey(context);
    }
}

void PromptFieldKeyDown(RegisterContext& context, int& key, platform::ui::ShiftState shift) {
    context.prompts().host().RestartClerkTimeout();
    context.AcceptedKey = 0;
    T_atget_field* field = context.InfoLine.get();
    const int code = field ? field->MapKey(key, shift) : key;
    PromptContext& prompts = context.prompts();
    if (prompts.clear_key != 0 && code == prompts.clear_key) {
        clear_multiply_state(context, 1.0);
        if (field && field->Edit()) field->Edit()->clear();
        SetInfoLineCaption(context, platform::trim(context.LanguageTexts.Text(LanguageBlock::SaleCaption)));
        key = 0;
        return;
    }
    if (prompts.double_zero_key != 0 && code == prompts.double_zero_key) {
        if (field && field->Edit()) field->Edit()->insert(QStringLiteral("00"));
        key = 0;
        return;
    }
    if (!field || field->FindExitKey(code) < 0) return;
    context.AcceptedKey = static_cast<std::uint16_t>(code);
    const std::string text = field->Edit() ? platform::utf8_to_cp1252(field->Edit()->text().toStdString()) : "";
    context.SetEntryText(text);
    key = 0;
    Handle_KeyPress(context, code);
}

} // namespace reg
