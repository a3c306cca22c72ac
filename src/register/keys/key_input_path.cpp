// The key input path (key_input_path.h).
#include "register/keys/key_input_path.h"

#include <QFrame>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/data/messages.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/devices/card_swipe.h"
#include "register/keys/escape_exit.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/keys_host.h"
#include "register/keys/preset_keys.h"
#include "register/keys/return_key_operation.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/select_operation.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using shared::StoreTagField;
using shared::TermTagField;

// The function numbers of shift-scan keys 1 to 6.
constexpr std::array<int, 6> kShiftScanFunctions{77, 78, 79, 95, 96, 97};

bool terminating(const RegisterContext& context) {
    return context.prompts().host().ApplicationClosing();
}

// Runs one stage; an exception is logged with the stage's text. A fatal exit passes on.
template <typename Stage>
bool guarded(RegisterContext& context, const char* failure_text, Stage stage) {
    try {
        stage();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(failure_text) + e.what());
        return false;
    }
}

// ---- Browsing SALES.DAT ----

// The store-close check of the browse keys: offline network mode on, the register online and
// QVMCLOSE.DAT in this terminal's directory post the sales first.
void store_close_check(RegisterContext& context) {
    if (StoreNumber(context, StoreTagField::support_network_offline) == 0 || context.OfflineFlag != 0) return;
    const std::string folder = context.settings().terminal_directory(
        static_cast<int>(TerminalNumber(context, TermTagField::terminal_num)));
    if (folder.empty() || !platform::fs::file_exists(path_join(folder, kStoreCloseMarker))) return;
    RunPartSync(context, 0, sync_mode::PostSales);
}

// SALES.DAT open for one browse key.
class BrowsedSales {
public:
    explicit BrowsedSales(RegisterContext& context) : context_(context) {
        const std::string path = sales_file_path(context.settings());
        if (!path.empty()) slot_ = context.recordFiles().recfile_open(path, 1, true, true, true);
    }
    ~BrowsedSales() {
        if (slot_ >= 0) context_.recordFiles().recfile_close(slot_);
    }
    BrowsedSales(const BrowsedSales&) = delete;
    BrowsedSales& operator=(const BrowsedSales&) = delete;

    bool open() const { return slot_ >= 0; }
    RecordFiles& files() const { return context_.recordFiles(); }
    int slot() const { return slot_; }
    std::int64_t position() const { return files().recfile_tell(slot_); }
    // The record at `position` (false when there is none).
    bool read_at(std::int64_t position, std::vector<std::uint8_t>& record) const {
        return files().recfile_seek(slot_, position) == 0 && files().recfile_read_at(slot_, record) == 1;
    }

private:
    RegisterContext& context_;
    int slot_ = -1;
};

// The sale read is shown: loaded into the transaction buffer, the receipt list redrawn and
// its totals loaded and shown.
void show_browsed_sale(RegisterContext& context, const std::vector<std::uint8_t>& record, std::int64_t position) {
    if (!context.Transaction) return;
    if (!context.Transaction->load(record, "SALES.DAT", position)) return;
    context.ReceiptGrid.lastShownLine = -1;
    context.MarkAreaChanged(ScreenArea::Receipt);
    LoadHeaderTotals(context);
    ShowLoadedSaleTotals(context);
}

void browse_back(RegisterContext& context) {
    store_close_check(context);
    {
        BrowsedSales sales(context);
        if (sales.open()) {
            RecordFiles& files = sales.files();
            std::vector<std::uint8_t> record;
            context.BrowseFlag = true;
            // With no sale shown yet (or the shown one gone) the last sale is the one before.
            const bool before = context.BrowsePosition != 0 && sales.read_at(context.BrowsePosition, record)
                                    ? files.recfile_prev(sales.slot(), record) == 1
                                    : files.recfile_last(sales.slot(), record) == 1;
            if (before) {
                context.BrowsePosition = sales.position();
                context.LogDiagnostic("MenuPtr m");
                show_browsed_sale(context, record, context.BrowsePosition);
            } else {
                beep(context.data());
            }
        } else {
            beep(context.data());
        }
    }
    context.LogDiagnostic("MenuPtr n");
    keys_host(context).MoveReceiptSelection(context, -1);
}

void browse_forward(RegisterContext& context) {
    store_close_check(context);
    context.BrowseFlag = true;
    {
        BrowsedSales sales(context);
        bool read = false;
        std::vector<std::uint8_t> record;
        if (sales.open()) {
            RecordFiles& files = sales.files();
            if (context.BrowsePosition == 0) {
                read = files.recfile_first(sales.slot(), record) == 1;
            } else if (files.recfile_last(sales.slot(), record) == 1) {
                if (sales.position() == context.BrowsePosition) {
                    beep(context.data());
                    read = true;
                } else {
                    read = sales.read_at(context.BrowsePosition, record) &&
                           files.recfile_next(sales.slot(), record) == 1;
                }
            }
        }
        if (read) {
            context.BrowsePosition = sales.position();
            context.LogDiagnostic("MenuPtr n");
            show_browsed_sale(context, record, context.BrowsePosition);
        } else {
            beep(context.data());
        }
    }
    if (context.ReceiptGrid.hasGrid) {
        context.LogDiagnostic("MenuPtr o");
        keys_host(context).MoveReceiptSelection(context, 1);
    }
}

// ---- Card swipe ----

// The text between a track's ";" and its "?".
std::string between_sentinels(const std::string& text) {
    const std::size_t start = text.find(';');
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::size_t end = text.find('?', from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// ---- The membership rule ----

int customer_field(RegisterContext& context, const char* field) {
    if (!context.Sale.customerLoaded) return 0;
    try {
        TTableCustomer& customers = main_form_tables(context).Customers;
        if (!customers.Active()) return 0;
        return customers.FieldByName(field).AsInteger();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return 0; // a customer table without the field
    }
}

// What the item input is told of the quantity: entered with the multiply key (or an item
// key, or the scale), and whether it came from a numeric touch key.
struct QuantityFlags {
    bool entered = false;
    bool fromTouchKey = false;
};

// The return-key operation once on the entry, with the quantity flags.
void return_key_once(RegisterContext& context, const std::string& entry, QuantityFlags flags) {
    context.SetEntryText(entry);
    context.Sale.itemInput.quantityEntered = flags.entered;
    context.Sale.itemInput.quantityFromTouchKey = flags.fromTouchKey;
    bool refused = false;
    ReturnKeyOperation(context, refused);
}

void run_return_key(RegisterContext& context) {
    const std::string entry = context.EntryText();
    const QuantityFlags flags{context.MultiplyPending, context.MultiplyCompanion};
    if (IsClientQuillan(context)) {
        KeysHost& host = keys_host(context);
        const int kind = host.MembershipItemKind(context, entry);
        if (kind >= 9 && kind <= 11) {
            const int allowance = MembershipAllowance(customer_field(context, "membertype"));
            const double members = host.MembershipQuantity(context, kind);
            const int singles = MembershipSingleLines(context.Quantity, allowance, members);
            if (singles >= 0) {
                const double request = std::trunc(context.Quantity);
                for (int i = 0; i < singles; ++i) {
                    context.Quantity = 1.0;
                    return_key_once(context, entry, flags);
                }
                context.Quantity = request - singles;
                if (context.Quantity != 0.0) return_key_once(context, entry, flags);
                return;
            }
        }
    }
    return_key_once(context, entry, flags);
}

} // namespace

int MembershipAllowance(int member_type) {
    return member_type == 2 ? 4 : member_type == 1 ? 1 : 0;
}

int MembershipSingleLines(double quantity, int allowance, double members) {
    const double request = std::trunc(quantity);
    if (request < 0.0 || quantity == 1.0 || members >= allowance) return -1;
    if (request + members >= allowance) return static_cast<int>(allowance - members);
    return static_cast<int>(std::fabs(request - members));
}

void FormBufferedKeyPress(RegisterContext& context, char& key) {
    const auto c = static_cast<unsigned char>(key);
    if (c < 32 || c > 122) return;
    context.TypeAhead += key;
    key = 0;
}

void KillTermKey(RegisterContext& context) {
    if (context.InfoLine) context.InfoLine->Hide();
    context.InputGate = RegisterContext::InputGateState::Closed;
}

void RestoreTermKey(RegisterContext& context) {
    if (context.InfoLine) context.InfoLine->Reshow();
    context.InputGate = RegisterContext::InputGateState::Open;
    context.form().RepaintForm();
}

int MatchCardToTender(RegisterContext& context, int tender_position, std::string& card_text, int* track_flags) {
    card_text.clear();
    SwipedCard card;
    if (track_flags) *track_flags = 0;
    if (!keys_host(context).ReadSwipedCard(context, card)) return 0;
    if (track_flags) *track_flags = (card.track1 ? 1 : 0) | (card.track2 ? 2 : 0);
    std::string account;
    std::string expiry;
    if (card.track2) {
        switch (card.track2Kind) {
        case 0:
        case 3: {
            const std::string text = between_sentinels(card.track2Text);
            const std::size_t equals = text.find('=');
            card_text = equals != std::string::npos && text.substr(0, equals) == "901" ? text.substr(equals + 1) : text;
            return -2;
        }
        case 1: {
            std::string text = between_sentinels(card.track2Text);
            if (StoreNumber(context, StoreTagField::customer_lead_zeros) == 0)
                text = RemoveZeroCharacters(text);
            card_text = text;
            return -2;
        }
        case 2:
            account = card.track2Text;
            expiry = card.track2Expiry;
            break;
        default:
            return 0;
        }
    } else if (TerminalNumber(context, TermTagField::MagStripeRejectTrack1) != 0) {
        return 0;
    }
    if (card.track1 && card.track1Kind == 3) {
        account = card.track1Text.empty() ? std::string() : card.track1Text.substr(1);
        expiry = card.track1Expiry;
    }
    if (account.empty()) return 0;
    return MatchCardAccount(context, account, expiry, tender_position);
}

void ResetShiftScanFlags(RegisterContext& context, int function) {
    const int customer_key = customer_field(context, "shiftscan");
    for (std::size_t i = 0; i < kShiftScanFunctions.size(); ++i) {
        if (function == kShiftScanFunctions[i]) continue;
        if (customer_key == static_cast<int>(i) + 1) continue;
        context.ShiftScanFlags[i] = 0;
    }
    keys_host(context).ShiftScanPriceLevel(context);
}

void ClearShiftScanFlags(RegisterContext& context) {
    context.ShiftScanFlags.fill(0);
}

void RunKeyPath(RegisterContext& context, int key, int function) {
    // 1. The keys and the entry as they arrive.
    context.PreviousKey = context.LastKey;
    context.LastKey = key;
    context.EntryCopy = context.EntryText();

    // 2. The close request.
    if (key == key_code::Close) {
        guarded(context, "_Handle_KeyPress Except a: ", [&] {
            if (context.InfoLine) context.InfoLine->Hide();
            RunPartSync(context, 0, sync_mode::PostSales);
            context.form().CloseMainForm();
        });
        return;
    }

    // 3. No other key until this one is done.
    context.LogDiagnostic("Call KillTermKey()");
    KillTermKey(context);

    // 4. Escape.
    if (key == key_code::Escape) {
        guarded(context, "_Handle_Key_Press Except b: ", [&] { EscapeAtPrompt(context); });
        return;
    }

    // 5, 6. The browse keys (the browsing itself only while no sale is in progress).
    context.BrowseFlag = false;
    context.form().SetClearScreenTimer(false);
    if (key == key_code::BrowseBack || key == key_code::BrowseForward) {
        const bool no_sale = IsSaleClosed(context);
        if (key == key_code::BrowseBack) {
            if (no_sale) {
                browse_back(context);
            } else {
                context.LogDiagnostic("MenuPtr n");
                keys_host(context).MoveReceiptSelection(context, -1);
            }
        } else if (no_sale) {
            browse_forward(context);
        } else if (context.ReceiptGrid.hasGrid) {
            context.LogDiagnostic("MenuPtr o");
            keys_host(context).MoveReceiptSelection(context, 1);
        }
        return;
    }

    // 7. The preset keys of the keyboard layout; 14. a refused one goes back to the prompt.
    if (PresetKeySearch(context, key, function)) {
        guarded(context, "_Handle_Key_Press Except h: ", [&] { select_operation_conintue(context); });
        return;
    }

    // 8. The card swipe; 9. the key's function; 10. a barcode through the prompt.
    int card_flags = 0;
    int card_result = 0;
    bool back_to_prompt = false;
    guarded(context, "_Handle_Key_Press Except i: ", [&] {
        if (key == key_code::CardData) {
            std::string card_text;
            card_result = MatchCardToTender(context, 0, card_text, &card_flags);
            if (card_result > 0) {
                function = card_result + 9;
            } else {
                if (card_result == -2) context.SetEntryText(card_text);
                back_to_prompt = true;
                return;
            }
        }
        if (function == 0) function = FunctionForKey(context, key);
    });
    if (back_to_prompt) {
        guarded(context, "_Handle_Key_Press Except i: ", [&] { select_operation_conintue(context); });
        return;
    }
    if (key == key_code::ScannedText) {
        const std::string entry = context.DeviceBuffer.substr(0, kScannedEntryLength);
        context.SetEntryText(entry);
        ClearEntryField(context);
        if (context.InfoLine && context.InfoLine->Edit()) context.InfoLine->Edit()->setText(QString::fromStdString(entry));
        key = key_code::Enter;
    }

    // 11. The security check: by key code, or by function number for a touch key's function.
    bool refused = false;
    guarded(context, "_Handle_Key_Press Except j: ", [&] {
        std::fill(context.EndOfSaleFlags.begin(), context.EndOfSaleFlags.begin() + 4, 0);
    });
    guarded(context, "_Handle_Key_Press Except k: ", [&] {
        if (key != 0 || function == 0)
            context.KeySecurityResult =
                CheckFunctionSecurity(context, key, static_cast<int>(SecurityKind::FunctionKey));
        else
            context.KeySecurityResult = CheckFunctionSecurity(context, function, static_cast<int>(SecurityKind::Function));
        refused = context.KeySecurityResult == -1;
    });
    if (refused) {
        guarded(context, "_Handle_Key_Press Except L: ", [&] { select_operation_conintue(context); });
        return;
    }

    // 12. The function, then the return-key operation when the key comes back as 13.
    context.AltPromptText = false;
    int authorization_asked = 0;
    context.LogDiagnostic("Reg_Function_operation(" + std::to_string(function) + ", " + std::to_string(card_flags) +
                          ", " + std::to_string(authorization_asked) + ", " + std::to_string(key) + ", " +
                          std::to_string(card_result) + ")");
    guarded(context, "_Handle_Key_Press Except m: ", [&] {
        Reg_Function_operation(context, function, card_flags, authorization_asked, key, card_result);
    });
    if (key == key_code::Enter) {
        context.LogDiagnostic("begin return key op");
        guarded(context, "_Handle_Key_Press Except m-1: ", [&] { run_return_key(context); });
        context.LogDiagnostic("end return key op");
    }
    context.LogDiagnostic("20");
    guarded(context, "_Handle_Key_Press Except n: ", [&] { ResetShiftScanFlags(context, function); });
    guarded(context, "_Handle_Key_Press Except o: ", [&] { select_operation_conintue(context); });
    if (!terminating(context)) context.ui().pump_events(0);
}

void Handle_KeyPress(RegisterContext& context, int key) {
    MainFormServices& form = context.form();
    // 1. Escape while the sale holds reserved serial numbers.
    if (key == key_code::Escape && keys_host(context).ReservedSerialCount(context) > 0) {
        show_message_dialog(context.ui(), context.prompts().host().MainForm(), kSerialItemsWarning,
                            ui::DialogType::Warning, {ui::ModalResult::OK}, 0);
        return;
    }
    // 2 to 5. The form's handlers off, the scale timer paused, the key-buffer window over the
    // prompt, the synchronisation dialog idle.
    context.TypeAhead.clear();
    context.InputGate = RegisterContext::InputGateState::Buffering;
    form.StopScaleTimer();
    QWidget* edit = context.InfoLine ? context.InfoLine->Edit() : nullptr;
    const bool buffering = edit && form.ShowKeyBufferOver(edit);
    WaitForPartSync(context);

    // 6 to 8. The key.
    try {
        context.LogDiagnostic("Handle_KeyPress() calls _Handle_KeyPress begin");
        RunKeyPath(context, key, 0);
        context.LogDiagnostic("Handle_KeyPress() calls _Handle_KeyPress done");
        if (context.Closing || terminating(context)) return;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Except Handle_KeyPress() calls _Handle_KeyPress(): ") + e.what());
    }

    // 9 to 11. The timer, the type-ahead text and the handlers back.
    form.StartScaleTimer();
    context.TypeAhead.clear();
    context.InputGate = RegisterContext::InputGateState::Open;

    // 12. The prompt shown and focused.
    if (key >= 0 && key != key_code::Escape && context.InfoLine) {
        T_atget_field& field = *context.InfoLine;
        try {
            QFrame* panel = field.Panel();
            if (panel && panel->isHidden()) {
                panel->show();
                if (field.Edit())
                    guarded(context, "visible Set Focus except: ", [&] { field.Edit()->setFocus(Qt::OtherFocusReason); });
            } else if (field.Edit()) {
                guarded(context, "non visible Set Focus except: ",
                        [&] { field.Edit()->setFocus(Qt::OtherFocusReason); });
            }
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("info_line non abort except: ") + e.what());
            context.LogDiagnostic("on except info_line restore begin");
            guarded(context, "info_line restore except: ", [&] { field.Reshow(); });
            context.LogDiagnostic("info_line resture done");
        }
    }

    // 13. The keys typed meanwhile go into the prompt.
    if (buffering && context.InfoLine) form.HideKeyBufferAndReplay(context.InfoLine->Edit());
}

} // namespace reg
