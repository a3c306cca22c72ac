// The pre-prompt checks.
#include "register/keys/input_info.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <exception>
#include <span>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/customer_files.h"
#include "register/core/day_close.h"
#include "register/core/key_data.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/pick_list.h"
#include "register/core/popup_keypad.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/customers/customer_panel.h"
#include "register/customers/sale_customer.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/sign_in.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/sale/totals_records.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using shared::StoreTagField;
using shared::TermTagField;

constexpr int kFloatOut = 59;
constexpr std::size_t kEmailReminderBytes = 80;

bool terminating(const RegisterContext& context) {
    return context.prompts().host().ApplicationClosing();
}

int header_status(const RegisterContext& context) {
    return static_cast<int>(std::as_const(*context.Transaction).header().integer("status"));
}

bool sale_with_lines(const RegisterContext& context) {
    return context.Transaction && context.Sale.open && context.Transaction->line_count() > 0;
}

// The register function of a transaction-type code (0: a new transaction of that type).
int function_of_type(int code) {
    switch (code) {
    case 1: return 166;  // TRANS_TYPE_VOID
    case 6: return 29;   // RECEIVED_ON_ACCOUNT
    case 7: return 30;   // PAID_OUT
    case 8: return 58;   // FLOAT_IN
    case 9: return 59;   // FLOAT_OUT
    case 15: return 31;  // NO_SALE
    case 23: return 102; // GIFT_CERTIFICATE
    case 26: return 167; // TRANS_TYPE_RETURN
    case 27: return 168; // TRANS_TYPE_EXCHANGE
    case 32: return 191; // PAID_OUT_2
    case 33: return 192; // PAID_OUT_3
    case 34: return 193; // PAID_OUT_4
    case 35: return 194; // PAID_OUT_5
    default: return 0;
    }
}

bool holds_exit(const std::string& text) {
    return platform::lower_text(text).find("exit") != std::string::npos;
}

double cash_in_drawer(RegisterContext& context) {
    const std::vector<std::uint8_t>& block = context.totals().totals_block();
    if (block.size() != shared::kTerminalTotalsSize) return 0.0;
    return shared::ConstTerminalTotals(block).amount(shared::TotalsField::cash_in_drawer);
}

void cash_drawer_warning(RegisterContext& context) {
    if (context.Sale.open && sale_with_lines(context)) {
        const int status = header_status(context);
        if (status == 0 || status == 3) return;
    }
    const double limit = platform::read_real(context.settings().terminal_block(),
                                             shared::termtag_field(TermTagField::cash_in_drawer_limit));
    if (limit == 0.0 || cash_in_drawer(context) <= limit) return;
    const std::string message = platform::trim(context.settings().text(
        context.settings().store_block(), shared::storetag_field(StoreTagField::cash_in_drawer_limit_message)));
    KeysHost& host = keys_host(context);
    if (host.CashDrawerWarning(context, message, "Perform FLOAT OUT") &&
        CheckFunctionSecurity(context, kFloatOut, 0) >= 0)
        host.StartFloatOut(context);
}

// The e-mail reminder: a customer code missing from the customer list.
void email_reminder(RegisterContext& context) {
    const std::string code = platform::trim(std::as_const(*context.Transaction).header().text("custcode"));
    if (code.empty() || OpenCustomerFiles(context) == -1) return;
    const std::string reminder_path = context.data().local_file(kEmailReminderFile);
    RecordHandle& list = context.Handles.customerList;
    if (platform::fs::file_exists(reminder_path) && list.open()) {
        BpLayer& layer = context.layer();
        if (list.buffer.empty()) list.buffer = layer.bp_alloc_record(list.handle);
        layer.bp_clear_record(list.handle, list.buffer);
        layer.view(list.handle, list.buffer).set_text("CODE", code.substr(0, code.find(':')));
        if (layer.bp_seek(list.handle, list.buffer) != 1) {
            beep(context.data());
            std::string text = platform::fs::read_file(reminder_path).substr(0, kEmailReminderBytes);
            text = platform::trim_right(text.substr(0, text.find('\0')));
            if (text.empty()) text = "Ask for E-Mail Address";
            show_message_dialog(context.ui(), context.prompts().host().MainForm(), text, ui::DialogType::Information,
                                {ui::ModalResult::OK}, 0);
        }
    }
    if (context.OfflineFlag != 0) {
        CloseCustomerFiles(context);
        keys_host(context).CloseCustomerTables(context);
    }
}

// The transaction-type menu: the key it gives (0: none), or kInputInfoExit.
int transaction_menu(RegisterContext& context) {
    MainFormServices& form = context.form();
    for (;;) {
        std::array<char, 96> text{};
        int key = 27;
        int index = -1;
        QWidget* area = form.MenuAreaWidget();
        if (form.HasTouchPanel() && area) {
            index = BuildKeypadLayout(context, *area, text, kTransactionMenuSection, key);
        } else {
            TjmenuForm menu(context, context.prompts().host().MainForm());
            index = menu.ShowFile(std::span<char>(text.data(), text.size()), static_cast<int>(text.size() - 1),
                                  context.settings().data_path(kTransactionMenuFile), key);
        }
        if (key == 27 || index < 0) return kBrowseNextKey;
        const std::string chosen(text.data());
        if (holds_exit(chosen)) return kInputInfoExit;

        const std::size_t entry = static_cast<std::size_t>(index);
        const int level = entry < context.TransactionTypes.second.size() ? context.TransactionTypes.second[entry] : 0;
        const int code = entry < context.TransactionTypes.first.size() ? context.TransactionTypes.first[entry] : 0;
        form.SetEntryPromptCaption(platform::trim(context.LanguageTexts.Text(LanguageBlock::SupervisorPrompt)) + " :");
        if (keys_host(context).SupervisorApproval(context, 4, level, false) == 0) {
            beep(context.data());
            continue;
        }
        context.TransactionTypeChoice = code;
        if (const int function = function_of_type(code); function != 0) {
            const int code_key = KeyCodeForFunction(context, function);
            if (code == 1 || code == 26 || code == 27 || code_key != 0) return code_key;
            continue;
        }
        EnsureSaleStarted(context);
        context.Transaction->header().set_integer("type", code);
        if (code == 28) context.VoidMode = true;
        return 0;
    }
}

} // namespace

std::string PhoneAnswerCode(const std::string& answer) {
    if (answer.size() < 2 || answer[1] == ' ') return {};
    std::string code;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (i == 15 && c != ' ') code += ':';
        if (c == '(' || c == ')' || c == ' ') continue;
        code += c;
    }
    return code;
}

std::string PromptCustomerPhone(RegisterContext& context) {
    const std::string caption = platform::trim(context.LanguageTexts.Text(LanguageBlock::PhonePrompt));
    context.Transaction->header().set_text("custcode", "");
    // The code is also kept for the customer-profile line the first item of the sale adds.
    context.ProfileCustomerCode.clear();
    std::string answer;
    if (!keys_host(context).AskPhoneNumber(context, caption, kPhoneMask, answer)) return {};
    const std::string code = PhoneAnswerCode(answer);
    context.Transaction->header().set_text("custcode", code);
    context.ProfileCustomerCode = code;
    return code;
}

void ClearClerkInfoCells(RegisterContext& context) {
    MainFormServices& form = context.form();
    if (!form.CellVisible("sDrawbox_7_40")) return;
    form.SetCellText("scr_pos_7_40", "");
    form.SetCellText("scr_pos_7_60", "");
}

// The Zididede edition attaches the customer chosen in the customer search: its code into the
// header, the customer loaded and, when found, its name copied and the customer panel shown.
static void attach_searched_customer(RegisterContext& context) {
    std::string code;
    if (!keys_host(context).CustomerSearchResult(context, code) || code.empty()) return;
    context.Transaction->header().set_text("custcode", code);
    if (_load_customer(context) != 1) return;
    AttachCustomer(context, false);
    ShowCustomerPanel(context);
}

int input_info(RegisterContext& context, const std::function<void()>& callback, const KeyPathHandler& key_path) {
    MainFormServices& form = context.form();
    const bool shift_armed = std::any_of(context.ShiftScanFlags.begin(), context.ShiftScanFlags.end(),
                                         [](std::uint8_t flag) { return flag != 0; });
    LoadTotalsAfterDayClose(context, false);
    cash_drawer_warning(context);

    int key = 0;
    const bool cashier_login = TerminalNumber(context, TermTagField::mandatory_cashier_login) != 0;
    const bool clerk_login = TerminalNumber(context, TermTagField::mandatory_clerk_login) != 0;
    const int status = context.Sale.open ? header_status(context) : -1;
    const bool in_progress = status == 3 || (status == 0 && sale_with_lines(context));
    if ((cashier_login || clerk_login) && !IsClientZididede(context) && !in_progress && !context.MultiplyPending &&
        !context.RefundMode && !context.VoidMode && !context.BrowseFlag && !shift_armed) {
        if (cashier_login) {
            context.LogDiagnostic("mandatory cashier login");
            SignInPersonPrompt(context, kSignInCashier, 3, false);
            context.LogDiagnostic("cashier login complete");
            if (terminating(context)) return 0;
        }
        if (clerk_login) {
            context.LogDiagnostic("mandatory clerk login");
            SignInPersonPrompt(context, kSignInClerk, 3, false);
            context.LogDiagnostic("clerk login complete");
            if (terminating(context)) return 0;
        }
        ClearClerkInfoCells(context);
        KeysHost& host = keys_host(context);
        if (const int job = static_cast<int>(TerminalNumber(context, TermTagField::start_trans_kde_jobnum));
            job != 0) {
            host.RunCustomJob(context, job);
            FlushKeyData(context, std::as_const(*context.Transaction).header().text("posnum"));
        }
        if (StoreNumber(context, StoreTagField::customer_profile) != 0 &&
            StoreNumber(context, StoreTagField::customer_Profile_row) != 0)
            PromptCustomerPhone(context);
        email_reminder(context);
        if (host.MembershipStatus(context)) {
            if (context.OfflineFlag != 0) {
                CloseCustomerFiles(context);
                host.CloseCustomerTables(context);
            }
        }
        context.TransactionTypeChoice = 0;
        if (context.TransactionTypes.menu) {
            key = transaction_menu(context);
            if (key == kInputInfoExit) return kInputInfoExit;
        }
    }

    ClearEntryField(context);
    if (context.PromptTextsPresent && !context.MultiplyPending) {
        const LanguageBlock::Position caption = !context.Sale.open ? LanguageBlock::IdleCaption
                                                : context.AltPromptText ? LanguageBlock::AlternativeCaption
                                                                        : LanguageBlock::SaleCaption;
        form.SetEntryPromptCaption(platform::trim(context.LanguageTexts.Text(caption)));
    }
    if (key != 0 && key_path) {
        context.LogDiagnostic("input_info() calls _Handle_KeyPress begin ");
        try {
            key_path(key, 0);
            context.LogDiagnostic("input_info() calls _Handle_KeyPress done ");
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Except input_info() calls _Handle_KeyPress: ") + e.what());
        }
    }
    context.EntryKeyList.clear();
    if (callback) callback();
    context.ui().pump_events(0);
    form.RedrawEntryPrompt();
    if (!form.HasTouchPanel()) keys_host(context).RedrawMainPanels(context);
    if (IsClientZididede(context)) attach_searched_customer(context);
    return 0;
}

} // namespace reg
