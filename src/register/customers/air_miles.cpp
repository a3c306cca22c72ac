// Air Miles: the collector number, the offer pick list and the award at tender.
#include "register/customers/air_miles.h"

#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <span>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/customer_files.h"
#include "register/core/main_form_services.h"
#include "register/core/pick_list.h"
#include "register/core/popup_keypad.h"
#include "register/core/register_context.h"
#include "register/customers/customer_edit.h"
#include "register/customers/customer_entry.h"
#include "register/customers/customer_host.h"
#include "register/customers/sale_customer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Ties a collector number to the sale and later turns the sale's net amount into miles.
// InputAirMiles takes or asks for the number, keeps it in the sale state, links it with a customer
// record and lets the clerk pick an offer, which becomes an information line of the transaction.
// AwardAirMiles runs later and reads those lines back, so the transaction itself carries the
// choice from one step to the other. It finds the picked offers again in the offer file for their
// cap and minimum, then adds the miles as further lines. Without a stored number the award does
// nothing.
constexpr std::array<int, 10> kWeights = {6, 5, 4, 3, 8, 7, 6, 5, 4, 3};
// What the pick list answers of the chosen line.
constexpr int kPickedChars = 16;
constexpr int kCustomMilesChars = 6;
// The index tag and the field happen to share one text but serve different calls: the tag selects
// the search order, the field is read and written.
constexpr const char* kRecordTag = "AIRMILES#";
constexpr const char* kRecordField = "AIRMILES#";

int digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The text is still in Windows-1252. prompt() converts its caption itself and InputAirMiles
// converts the finished line, so a conversion here would be applied twice.
std::string label(RegisterContext& context) {
    return context.LanguageTexts.TextAt(kAirMilesLabelText);
}

bool customer_present(RegisterContext& context) {
    return context.Sale.customerLoaded && !std::as_const(*context.Transaction).header().text("custcode").empty();
}

// A prompt-line field: the key that ended it; the text typed is left in `text`.
int prompt(RegisterContext& context, const std::string& caption, char picture, int max_chars, std::string& text,
           bool swipe) {
    context.form().ClearEntryField();
    // One byte more than the field may hold, and the starting text is cut to max_chars, so the
    // last byte stays zero and the buffer can be read back as a C string.
    std::vector<char> buffer(static_cast<std::size_t>(max_chars) + 1, '\0');
    const std::string start = text.substr(0, static_cast<std::size_t>(max_chars));
    std::copy(start.begin(), start.end(), buffer.begin());
    const std::string utf8 = platform::cp1252_to_utf8(caption);
    auto* field = new T_atget_field(context.prompts(), context.form().PromptPanel(),
                                    std::span<char>(buffer.data(), buffer.size()), utf8.c_str());
    field->Picture = picture;
    if (field->Edit()) field->Edit()->setMaxLength(max_chars);
    // Lets a card swipe end the field with CardData, which ask_number tests for. The custom miles
    // prompt is run without it.
    if (swipe) field->AddExitKey(end_code::CardData);
    const int key = RunPromptLineField(context, field);
    text = std::string(buffer.data());
    return key;
}

// Asks for the number until it is valid: false after Esc.
bool ask_number(RegisterContext& context, std::string& number) {
    CustomerHost& host = customer_host(context);
    const std::string caption = platform::format_c("%s #:", label(context).c_str());
    // Starts from the number the sale already has. The variable lives outside the loop, so a
    // refused entry is offered again for correction.
    std::string text = context.Sale.airMilesNumber;
    for (;;) {
        const int key = prompt(context, caption, 'n', static_cast<int>(kAirMilesNumberChars), text, true);
        if (key == end_code::Escape) return false;
        // After a swipe the number comes from the main form and replaces what was typed; it then
        // passes the same two tests as a keyed one.
        if (key == end_code::CardData) text = context.form().SwipedAirMilesNumber();
        // The length must match exactly here, because CheckAirMilesNumber refuses only shorter
        // texts and ignores anything after character 11.
        if (text.size() != kAirMilesNumberChars) {
            host.AskWarning(kAirMilesLengthMessage, "", false);
        } else if (CheckAirMilesNumber(text) != 1) {
            host.AskWarning(kAirMilesCheckDigitMessage, "", false);
        } else {
            number = text;
            return true;
        }
    }
}

// Writes the number into the sale's customer record when it has none, or attaches the
// customer whose record holds it.
void match_customer(RegisterContext& context, const std::string& number) {
    // With a customer on the sale, the number is written to that customer's record if its field is
    // blank; without one, the number is used to look the customer up. When the files cannot be
    // opened the match is skipped, and the number stays on the sale.
    if (OpenCustomerFiles(context) == -1) return;
    RecordHandle& file = context.Handles.customer;
    BpLayer& layer = context.layer();
    try {
        if (customer_present(context)) {
            load_customer(context);
            // Only a record found under the sale's code is written (a failed seek leaves the
            // file on another record).
            if (file.open() && !file.buffer.empty()) {
                RecordView record = layer.view(file.handle, file.buffer);
                layer.bp_clear_record(file.handle, file.buffer);
                record.set_text("CODE", std::as_const(*context.Transaction).header().text("custcode"));
                // Tested and written on the record as it stands under its lock.
                if (layer.bp_seek(file.handle, file.buffer) == 1 && record.has_field(kRecordField) &&
                    platform::trim(record.text(kRecordField)).empty() &&
                    layer.bp_lock_reread(file.handle, file.buffer, "customer") == 1) {
                    // The field is tested a second time because the record was reread under the
                    // lock: another station may have filled it since the seek. In that case the
                    // lock is released and the stored number is kept.
                    if (platform::trim(record.text(kRecordField)).empty()) {
                        record.set_text(kRecordField, number);
                        layer.bp_write_release(file.handle, file.buffer);
                    } else {
                        layer.bp_unlock_record(file.handle);
                    }
                }
            }
        } else if (file.open() && !file.buffer.empty() && layer.bp_select_tag(file.handle, kRecordTag) >= 0) {
            layer.bp_clear_record(file.handle, file.buffer);
            RecordView record = layer.view(file.handle, file.buffer);
            record.set_text(kRecordField, number);
            // The near seek can stop on a neighbouring record when the number is not on file,
            // hence the comparison with the number below before the customer is taken over.
            layer.bp_seek_near(file.handle, file.buffer);
            // Goes back to the CODE order, so that InputCustomer does not start with the files
            // still ordered by collector number.
            layer.bp_select_tag(file.handle, "CODE");
            const std::string code = platform::trim(record.text("CODE"));
            if (platform::trim(record.text(kRecordField)) == number && !code.empty())
                InputCustomer(context, code, -1);
        }
    } catch (const platform::FatalExitRequested&) {
        // A requested program exit has to pass through; other exceptions are logged and the sale
        // goes on without the match.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("AirMiles except: ") + e.what());
    }
    // Placed after the try block so that it also runs when the match failed with a logged
    // exception. With this setting on, the customer files are not left open between uses.
    if (context.settings().number(context.settings().store_block(),
                                  shared::storetag_field(StoreTagField::support_network_offline)) != 0) {
        CloseCustomerFiles(context);
        context.CustomerOpeners.CloseCustomerTables(0);
    }
}

// The offer pick list: the first 16 characters of the chosen line, or nothing (Esc).
bool pick_offer(RegisterContext& context, const std::string& path, std::string& chosen) {
    std::array<char, kPickedChars + 2> text{};
    // Starts as Esc (27), so a picker that returns without setting a key counts as cancelled.
    int key = 27;
    int index = -1;
    MainFormServices& form = context.form();
    QWidget* area = form.MenuAreaWidget();
    if (form.HasTouchPanel() && area) {
        index = BuildKeypadLayout(context, *area, std::span<char>(text.data(), text.size()), path, key);
    } else {
        TjmenuForm menu(context, context.prompts().host().MainForm());
        index = menu.ShowFile(std::span<char>(text.data(), text.size()), kPickedChars, path, key);
    }
    if (key == 27 || index < 0) return false;
    // Cut to columns 1 to 16, which is all add_offer reads. The cap and minimum in columns 17 to
    // 26 are therefore not carried along; AwardAirMiles looks them up in the file.
    chosen = std::string(text.data()).substr(0, kPickedChars);
    return true;
}

// The miles of a custom offer: keyed by the clerk while a customer is loaded, else 0.
double custom_miles(RegisterContext& context) {
    if (!customer_present(context)) return 0.0;
    std::string text;
    RecordHandle& file = context.Handles.customer;
    if (file.open() && !file.buffer.empty()) {
        const RecordView record = context.layer().view(file.handle, file.buffer);
        if (record.has_field("PTS-BAL")) {
            const double balance = record.number("PTS-BAL");
            // A non-zero balance is proposed in whole numbers, so 250.0 appears as "250"; a zero
            // balance leaves the prompt empty.
            if (balance != 0.0) text = platform::format_c("%.0f", balance);
        }
    }
    const std::string caption = platform::format_c("%s :", label(context).c_str());
    // Esc gives 0, and add_offer still adds its "BC" line with that amount. An empty entry also
    // reads as 0.
    if (prompt(context, caption, 'f', kCustomMilesChars, text, false) == end_code::Escape) return 0.0;
    return round_cents(std::strtod(text.c_str(), nullptr));
}

// The chosen offer as an information line.
void add_offer(RegisterContext& context, const std::string& chosen) {
    const std::string code = AirMilesColumns(chosen, 1, 8);
    const std::string offer = platform::trim(AirMilesColumns(chosen, 12, 16));
    if (code == kAirMilesSeparator || offer.empty()) return;
    // The letter counts only in column 12 itself. With "BREAD001" in columns 1 to 8, a "D" in
    // column 12 gives kind "BD" with amount 0, while "50" in columns 14 and 15 gives kind "B" with
    // amount 50.
    const char letter = AirMilesColumns(chosen, 12, 12)[0];
    std::string kind = "B";
    double amount = 0.0;
    if (letter == 'C' || letter == 'D' || letter == 'T' || letter == 'Q') {
        kind += letter;
        if (letter == 'C') amount = custom_miles(context);
    } else {
        amount = AirMilesColumnNumber(chosen, 12, 16);
        if (amount == 0.0) return;
    }
    customer_host(context).BuildDetailLine(platform::cp1252_to_utf8(code), amount, kind);
}

// Limits the size and keeps the sign: with a cap of 8, 10 becomes 8 and -10 becomes -8.
double capped(double miles, double cap) {
    if (std::fabs(miles) > cap) return miles < 0 ? -cap : cap;
    return miles;
}

} // namespace

int CheckAirMilesNumber(std::string_view number) {
    if (number.size() < kAirMilesNumberChars) return -1;
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i)
        sum += digit(number[i]) * kWeights[i];
    // For 1234567890 the weighted sum is 240 and 240 % 11 is 9, so the check digit is 2 and
    // 12345678902 passes. Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so
    // both use 0.
    const int r = sum % 11;
    const int check = r <= 1 ? 0 : 11 - r;
    return digit(number[10]) == check ? 1 : -1;
}

std::string AirMilesColumns(std::string_view line, std::size_t first, std::size_t last) {
    std::string out;
    for (std::size_t column = first; column <= last; ++column)
        out += column <= line.size() ? line[column - 1] : ' ';
    return out;
}

int AirMilesColumnNumber(std::string_view line, std::size_t first, std::size_t last) {
    // Trimmed first, because a trailing blank would stop strtol before the end and make the column
    // read as 0. " 50 " gives 50, "5x" gives 0.
    const std::string text = platform::trim(AirMilesColumns(line, first, last));
    if (text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : 0;
}

std::vector<std::string> ReadAirMilesFile(RegisterContext& context) {
    std::vector<std::string> lines;
    const std::string path = context.settings().data_path(kAirMilesFile);
    if (!platform::fs::file_exists(path)) return lines;
    std::string text;
    try {
        text = platform::fs::read_file(path);
    } catch (const platform::Error&) {
        // An unreadable file counts as having no offers, so the award still runs with the default
        // cap and no minimum.
        return lines;
    }
    return platform::split_text_lines(text);
}

int InputAirMiles(RegisterContext& context, const std::string& number) {
    std::string chosen_number = number;
    if (chosen_number.empty() && !ask_number(context, chosen_number)) return -1;

    // Entering the same number again adds no second "A" line and repeats no customer match, but
    // the offer list below is still shown.
    if (chosen_number != context.Sale.airMilesNumber) {
        context.Sale.airMilesNumber = chosen_number;
        customer_host(context).BuildDetailLine(
            platform::cp1252_to_utf8(platform::format_c("%s #:%s", label(context).c_str(), chosen_number.c_str())), 0.0,
            "A");
        match_customer(context, chosen_number);
    }

    const std::string path = context.settings().data_path(kAirMilesFile);
    if (!platform::fs::file_exists(path)) return 1;
    std::string chosen;
    // Cancelling the list, like a missing offer file, still returns 1, since the number itself has
    // been accepted.
    if (pick_offer(context, path, chosen)) add_offer(context, chosen);
    return 1;
}

void AwardAirMiles(RegisterContext& context) {
    if (context.Sale.airMilesNumber.empty()) return;
    double cap = kAirMilesDefaultCap;
    double minimum = 0.0;
    std::string bonus_code;
    int factor = 0;

    const std::vector<std::string> offers = ReadAirMilesFile(context);
    const shared::TransactionBuffer& sale = *context.Transaction;
    // Goes through the sale's information lines of kind "B...". When several offers are present,
    // the last bonus offer sets the factor, and the last non-zero cap and minimum win.
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        const std::string kind = platform::trim(line.text("dept"));
        if (line.integer("type") != 5 || kind.empty() || kind[0] != 'B') continue;
        const std::string text = line.text("desc");
        if (kind == "BD" || kind == "BT" || kind == "BQ") {
            bonus_code = text.substr(0, 8);
            factor = kind == "BD" ? 2 : kind == "BT" ? 3 : 4;
        }
        const std::string key = platform::trim_right(text);
        // Searched from the end of the file, so the later of two offers with the same key applies.
        for (auto offer = offers.rbegin(); offer != offers.rend(); ++offer) {
            if (platform::cp1252_to_utf8(platform::trim_right(AirMilesColumns(*offer, 1, 10))) != key) continue;
            if (const int value = AirMilesColumnNumber(*offer, 17, 21); value != 0) cap = value;
            if (const int value = AirMilesColumnNumber(*offer, 22, 26); value != 0) minimum = value;
            break;
        }
    }

    const double net = sale.header().real("taxable");
    const double threshold = platform::read_real(context.settings().store_block(),
                                                 shared::storetag_field(StoreTagField::air_miles_standard_threshhold));
    double miles = 0.0;
    // Compared by size so that a negative net can reach the minimum too. Truncation goes toward
    // zero: a net of -50 at a threshold of 20 gives -2, not -3. A zero threshold earns nothing and
    // is kept out of the division.
    if (std::fabs(net) >= minimum && threshold != 0.0) miles = std::trunc(net / threshold);
    miles = capped(miles, cap);

    CustomerHost& host = customer_host(context);
    if (miles != 0.0) {
        const std::string offer_code = context.settings().text(
            context.settings().store_block(), shared::storetag_field(StoreTagField::air_miles_offer_code));
        host.BuildDetailLine(offer_code, miles, "B");
        // Only the miles beyond the standard line are added. A net of 100 at a threshold of 20
        // gives 5 miles, and a triple offer adds (3 - 1) * 5 = 10 more. The cap applies to each of
        // the two lines, not to their sum.
        if (!bonus_code.empty()) host.BuildDetailLine(bonus_code, capped(round_cents((factor - 1) * miles), cap), "B");
    }
    // Comes after the lines are added so that the points are computed on the completed sale, and
    // runs even when no miles were earned.
    host.CalcMemberPoints();
}

} // namespace reg
