// InputCustomer: the customer entry of the sale.
#include "register/customers/customer_entry.h"

#include <QLineEdit>

#include <array>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/customer_files.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/text_routines_core.h"
#include "register/customers/customer_check.h"
#include "register/customers/customer_edit.h"
#include "register/customers/customer_host.h"
#include "register/customers/customer_panel.h"
#include "register/customers/sale_customer.h"
#include "register/data/settings_files.h"
#include "register/devices/card_data.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kSearchCustomerCode = 39;
constexpr int kSearchCustomerName = 40;
constexpr int kSearchCustomerPhone = 180;
// Functions whose keys may end the prompt. InputCustomer tests for the same numbers after the
// prompt, so a function added here also needs a branch there; without one, the typed text would
// simply be taken as a customer code.
constexpr std::array<int, 6> kEntryFunctions = {kCustomerDataFunction, kSearchCustomerCode,
                                                kSearchCustomerName,   kComplexSearchFunction,
                                                kSearchCustomerPhone,  kSearchBusinessNameFunction};
constexpr std::uint8_t kOfflineChangeFlags = 16;

bool store_flag(RegisterContext& context, StoreTagField field) {
    return StoreNumber(context, field) != 0;
}
bool terminal_flag(RegisterContext& context, TermTagField field) {
    return TerminalNumber(context, field) != 0;
}

// Comes back by value, yet the callers' set_text calls on it are meant to change the sale's
// header, so it serves as a view of the header and not as a copy. The transaction must exist,
// because the pointer is not tested here.
shared::SaleFields header(RegisterContext& context) {
    return context.Transaction->header();
}

void beep_twice(RegisterContext& context) {
    context.ui().beep();
    context.ui().beep();
}

// The customer's name for the de-activated warning: "last, first", or the one present.
std::string warning_name(TTableCustomer& customers) {
    // The lastname field must exist, while firstname is optional and counts as empty when the
    // table lacks it. With last "Smith" and no first name the result is "Smith", without a comma.
    const std::string last = customers.FieldByName("lastname").AsString();
    const platform::data::Field* first_field = customers.FindField("firstname");
    const std::string first = first_field ? first_field->AsString() : std::string();
    if (!last.empty() && !first.empty()) return last + ", " + first;
    return last.empty() ? first : last;
}

// Quillan edition: true (after the warning) when the customer table has the code and that
// customer is not active. The table's open state is put back as it was.
bool deactivated(RegisterContext& context, const std::string& typed, bool keep_zeros) {
    if (!IsClientQuillan(context) || typed.empty()) return false;
    TTableCustomer& customers = main_form_tables(context).Customers;
    // Remembered so that the end of the function closes the table only if this check opened it.
    // InputCustomer calls the check within its loop, where the tables have normally just been
    // reopened.
    const bool was_open = customers.Active();
    bool refused = false;
    try {
        customers.EnsureActive();
        // The code is compared again after FindKey, so only an exact match counts and a
        // neighbouring or partial hit is ignored. An unknown code is not refused here; the later
        // load or creation deals with it.
        if (customers.FindKey(typed) && customers.FieldByName("code").AsString() == typed) {
            const platform::data::Field* inactive = customers.FindField("inactive");
            // Active means that the field exists and is false. A table without an "inactive" field
            // therefore gives the warning for every code found in it.
            const bool active = inactive && !inactive->AsBoolean();
            if (!active) {
                platform::ui::MessageBoxRequest box;
                box.type = platform::ui::DialogType::Warning;
                box.text = platform::cp1252_to_utf8(CustomerCodeWithoutLeadingZeros(typed, keep_zeros) + "  " +
                                                    warning_name(customers) + "\rStatus is De-Activated");
                box.buttons = platform::ui::Buttons{platform::ui::ModalResult::Cancel};
                box.default_button = platform::ui::ModalResult::Cancel;
                box.escape_button = platform::ui::ModalResult::Cancel;
                context.ui().show_box(box);
                refused = true;
            }
        }
    } catch (const platform::FatalExitRequested&) {
        // Caught ahead of the general handler so that a requested program exit is passed on and
        // not reduced to a log line. Other errors are logged and the check answers with what it
        // had found by then, normally false.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Cust except: ") + e.what());
    }
    if (!was_open && customers.Active()) customers.Close();
    return refused;
}

// Closes and reopens the customer record file and the customer tables.
void reopen_customer_files(RegisterContext& context) {
    // Both views of the customer data, the record file and the tables, are closed before either is
    // opened again. The record handle may differ afterwards, so code in the loop must take it from
    // the context anew and not keep it across passes.
    CloseCustomerFiles(context);
    context.CustomerOpeners.CloseCustomerTables(0);
    context.CustomerOpeners.OpenCustomerBpFile(false);
    context.CustomerOpeners.OpenCustomerTables(false);
}

// The prompt on the prompt line: the key that ended it and the text typed.
int prompt_code(RegisterContext& context, bool name_mode, std::string& typed) {
    const std::string code_label = context.LanguageTexts.TextAt(kCustomerCodeLabelText);
    const std::string label =
        platform::cp1252_to_utf8(name_mode ? std::string("Name :") : platform::format_c("%s :", code_label.c_str()));
    // Room for 15 characters and the closing zero, matching the length limit set on the edit
    // control below. The text is read back as a zero-ended string, so the limit and the array size
    // must change together.
    std::array<char, kCustomerEntryChars + 1> buffer{};
    auto* field = new T_atget_field(context.prompts(), context.form().PromptPanel(), buffer, label.c_str());
    field->Picture = IsClientDunmere(context) ? 'A' : 'X';
    field->SetKeypadKind(kCustomerDataKeypad);
    field->SetBorderStyle(0);
    if (field->Edit()) field->Edit()->setMaxLength(kCustomerEntryChars);
    // A function with no key assigned gives the code 0 and is left out, so 0 never becomes an exit
    // key.
    for (int f : kEntryFunctions)
        if (const std::int32_t code = KeyCodeForFunction(context, f); code != 0) field->AddExitKey(code);
    // A card swipe or a scan ends the field too. Its data is not taken from the typed text:
    // InputCustomer fetches it from the card data or the scan buffer according to the key returned
    // here.
    field->AddExitKey(end_code::CardData);
    field->AddExitKey(end_code::ScannerData);
    // The field is handed over with this call and must be neither used nor deleted afterwards.
    // Only the buffer is read from here on.
    const int key = RunPromptLineField(context, field);
    typed = std::string(buffer.data());
    return key;
}

// Turns the ending key into a register function number. A touch keypad key carries the number
// itself in its low 16 bits, so the KeypadFunction flag combined with 40 gives 40, the name
// search; other keys go through the keyboard mapping.
int function_of(const RegisterContext& context, int key) {
    if ((key & end_code::KeypadFunction) != 0) return key & 0xFFFF;
    return key_to_function(context, key);
}

// The look-up for a search function: true when a customer was chosen (code receives it).
bool run_lookup(RegisterContext& context, int function, const std::string& search, std::string& code) {
    set_customer_check_captions(context.LanguageTexts.TextAt(kCustomerNameCaptionText),
                                context.LanguageTexts.TextAt(kCustomerCodeLabelText));
    // The complex search shares "NAME" with the plain name search; the two differ only in the last
    // argument of customer_check, which is true for function 156.
    const char* kind = function == kSearchCustomerCode    ? "CODE"
                       : function == kSearchCustomerPhone ? "PHONE"
                       : function == kSearchBusinessNameFunction ? "BUS_NAME"
                                                                 : "NAME";
    RecordHandle& file = context.Handles.customer;
    // Without an open record file there is nothing to search. The caller sees the same false as
    // for a cancelled look-up and prompts again.
    if (!file.open()) return false;
    const int result =
        customer_check(context, file.handle, file.buffer, search, kind, function == kComplexSearchFunction);
    TTableCustomer& customers = main_form_tables(context).Customers;
    std::string chosen;
    // The code is read before the index is switched back, so the choice does not depend on where
    // the switch leaves the table.
    if (result == 0) chosen = customers.FieldByName("code").AsString();
    try {
        // The order by code is put back on the record file and on the table whether or not a
        // customer was chosen, because the searches by code that follow rely on it. A failure is
        // only logged and the chosen code still counts.
        context.layer().bp_select_tag(file.handle, "CODE");
        customers.SetIndexName("CODE");
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Cust except: ") + e.what());
    }
    if (result != 0) return false;
    code = chosen;
    return true;
}

} // namespace

// "00120" becomes "120", since only the zeros in front go. A text of zeros alone, such as "000",
// becomes empty, which the entry treats as no code at all; with keep_leading_zeros it stays "000".
std::string CustomerCodeWithoutLeadingZeros(std::string_view typed, bool keep_leading_zeros) {
    if (keep_leading_zeros) return std::string(typed);
    const std::size_t first = typed.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(typed.substr(first));
}

std::string CustomerCodeFromSwipe(const TCardData& card) {
    const bool track1 = (card.flags & card_flag::Track1) != 0;
    const bool track2 = (card.flags & card_flag::Track2) != 0;
    // The first track is used only if the second was not read. A first track with two or more
    // fields and no second track gives an empty code, upon which InputCustomer beeps and prompts
    // again.
    if (track1 && !track2 && card.track1Count == 1) return card.Field(kTrack1FirstSlot);
    if (!track2) return {};
    const std::string account = card.Field(kTrack2FirstSlot);
    if (account == "901") return card.Field(kTrack2FirstSlot + 1);
    return account;
}

int InputCustomer(RegisterContext& context, const std::string& text, int key) {
    CustomerHost& host = customer_host(context);
    host.EndPendingEntry();
    // The sale has to be open before the header is read below, because StartSale makes a new
    // header and the kept values must come from that one.
    if (!context.Sale.open) {
        host.StartSale();
        context.Sale.open = true;
    }
    // The passes write candidate codes straight into the header, so the values found at the start
    // are kept for putting back on a cancel and for deciding the return value.
    const std::string kept_code = header(context).text("custcode");
    const std::string kept_name = header(context).text("custname");
    std::string compared_code = kept_code;
    const bool kept_loaded = context.Sale.customerLoaded;
    const bool keep_zeros = store_flag(context, StoreTagField::customer_lead_zeros);
    const bool name_mode = context.Options.SpecialOrderByName;
    context.LogDiagnostic("Input Cust: a");

    bool first_pass = true;
    bool done = false;
    bool cancelled = false;
    // Each pass tries one code. A refused, empty or failed one goes back to the top with continue,
    // and as first_pass is false by then, the next pass prompts even if a text was handed in.
    while (!done) {
        reopen_customer_files(context);
        context.LogDiagnostic("Input Cust: b");
        context.form().ClearEntryField();

        std::string typed;
        std::string code;
        // A handed-in text without a key skips the prompt and the key handling: "0045" with key -1
        // goes on as "45" unless the store keeps zeros. The same text with a key of 0 or more
        // takes the other branch and counts as typed.
        if (first_pass && !text.empty() && key < 0) {
            code = CustomerCodeWithoutLeadingZeros(text, keep_zeros);
            header(context).set_text("custcode", code);
        } else {
            int ended = key;
            if (key < 0 || !first_pass) {
                ended = prompt_code(context, name_mode, typed);
            } else {
                typed = text;
            }
            first_pass = false;
            const int function = function_of(context, ended);
            code = CustomerCodeWithoutLeadingZeros(typed, keep_zeros);
            header(context).set_text("custcode", code);
            // Tested before the status check, so Esc leaves even when a de-activated code is in
            // the field. The continue ends the loop because done is set, and the kept code and
            // name are put back after it.
            if (ended == end_code::Escape) {
                cancelled = true;
                done = true;
                continue;
            }
            if (deactivated(context, typed, keep_zeros)) continue;
            if (ended == end_code::CardData) {
                code = CustomerCodeFromSwipe(card_data(context).Read());
            } else if (ended == end_code::ScannerData) {
                code = CleanScannedInput(context, context.prompts().scan_buffer);
            } else if (function == kSearchCustomerCode || function == kSearchCustomerName ||
                       function == kComplexSearchFunction || function == kSearchCustomerPhone ||
                       function == kSearchBusinessNameFunction) {
                std::string chosen;
                // The code search gets the text without its leading zeros, the others get it
                // exactly as typed. The chosen customer is checked for de-activation again, since
                // the search may lead to a different one than the typed text.
                if (!run_lookup(context, function, function == kSearchCustomerCode ? code : typed, chosen)) continue;
                if (deactivated(context, chosen, keep_zeros)) continue;
                code = chosen;
            } else if (name_mode && ended == end_code::Enter) {
                // In name mode Enter takes the text as a name, with no look-up in the customer
                // file, and "X" stands in for an empty one. It returns at once, so no "C" line is
                // added and the panel is not redrawn.
                if (!code.empty()) {
                    header(context).set_text("custname", code);
                    header(context).set_text("custcode", "");
                } else {
                    header(context).set_text("custname", "X");
                }
                return 1;
            }
            // Stored again because a swipe, scan or look-up may have replaced the code.
            // CreateNewCustomer works from the header's code and not from this variable.
            header(context).set_text("custcode", code);
            if (code.empty()) {
                beep_twice(context);
                continue;
            }
            if (function == kCustomerDataFunction) {
                // Only a saved edit goes on. The flow then reaches the load below, so the edited
                // customer is also attached to the sale.
                if (EditCustomer(context, code) != 1) {
                    beep_twice(context);
                    continue;
                }
                done = true;
                if (context.settings().number(context.settings().store_block(),
                                              shared::storetag_field(StoreTagField::support_network_offline)) == 3)
                    header(context).set_integer("member_upd", kOfflineChangeFlags);
            }
        }

        context.LogDiagnostic("Input Cust: c");
        first_pass = false;
        if (!code.empty()) {
            context.LogDiagnostic("Input Cust: d");
            context.LogDiagnostic("Input Cust: e");
            // The order matters: a known customer is loaded, an unknown one is refused if the
            // terminal forbids creation, and only then does the clerk get the create question.
            if (load_customer(context) == 1) {
                AttachCustomer(context, false);
                done = true;
                context.LogDiagnostic("Input Cust: h");
            } else if (terminal_flag(context, TermTagField::disable_customer_create)) {
                context.Sale.customerLoaded = kept_loaded;
                if (kept_loaded) load_customer(context);
                beep_twice(context);
                continue;
            } else if (CreateNewCustomer(context) == 1) {
                context.LogDiagnostic("CreateNewCutsomer success");
                context.Sale.priceLevel = static_cast<std::uint8_t>(
                    main_form_tables(context).Customers.FieldByName("type").AsInteger());
                // After a creation the new code counts as the compared one, so the result is 1
                // only if the name in the header differs from the kept name.
                compared_code = code;
                AttachCustomer(context, true);
                done = true;
            } else {
                context.LogDiagnostic("create new customer failed");
                beep_twice(context);
                continue;
            }
        } else {
            // Reached only with a handed-in text made up of zeros, as an empty code from the
            // prompt has already led to another pass. It ends the entry like a cancel.
            context.Sale.customerLoaded = false;
            cancelled = true;
            done = true;
        }
        context.LogDiagnostic("Input Cust: i");
        ShowCustomerPanel(context);
    }

    context.LogDiagnostic("Input Cust: j");
    if (cancelled) {
        header(context).set_text("custcode", kept_code);
        header(context).set_text("custname", kept_name);
    } else {
        // Read from the header and not from the loop's variables, so the lines show what the sale
        // really holds after the customer was attached. Both lines carry the amount 0.
        const std::string code = header(context).text("custcode");
        const std::string name = header(context).text("custname");
        if (!code.empty())
            host.BuildDetailLine(platform::format_c("%s : %s", context.LanguageTexts.TextAt(kCustomerCodeLabelText).c_str(),
                                                  code.c_str()),
                                 0.0, "C");
        if (!name.empty()) host.BuildDetailLine(name, 0.0, "C");
    }
    context.LogDiagnostic("Input Cust: k");
    // Choosing the customer already on the sale gives -1, although its information lines were
    // added again. A cancel gives -1 as well, since the kept values are back in the header.
    const bool changed = header(context).text("custcode") != compared_code || header(context).text("custname") != kept_name;
    return changed ? 1 : -1;
}

} // namespace reg
