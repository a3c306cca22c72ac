// The customer panel of the sale screen and the customer's picture.
#include "register/customers/customer_panel.h"

#include <QImage>
#include <QString>

#include <exception>
#include <memory>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/client_switches.h"
#include "register/core/customer_tables.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/memberships.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/core/tobacco_tracking.h"
#include "register/customers/customer_host.h"
#include "register/customers/sale_customer.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::data::Field;
using shared::StoreTagField;

enum class PanelLayout { Membership, Standard, BusinessName };

// Language texts of the panel's labels (offsets in the register's language block).
constexpr std::size_t kBalanceLabel = 3517;
constexpr std::size_t kCreditLimitLabel = 3528;
constexpr std::size_t kPointsBalanceLabel = 4572;
constexpr std::size_t kSalePointsLabel = 4561;
constexpr std::size_t kPriceTypeLabel = 5744;
constexpr std::size_t kNoneText = 3078;

// Colours keep red in the lowest byte, so 0x000000FF is pure red here and would be blue if read as
// RRGGBB.
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kBlack = 0x00000000;

// The panel's labels on the main form: left line n is scr_pos_(10+n)_40; pair n (0 to 5) is
// scr_pos_(10+n)_60 (label) and scr_pos_(10+n)_70 (value); the reward pair is row 16's.
constexpr int kFirstPanelRow = 10;
constexpr int kRewardPairRow = 16;
constexpr const char* kEmailCell = "lblCustEmail";

std::string panel_cell(int row, int column) {
    return "scr_pos_" + std::to_string(row) + "_" + std::to_string(column);
}

int pair_row(int pair) {
    return pair == kCustomerRewardPair ? kRewardPairRow : kFirstPanelRow + pair;
}

// Copies one pair of the model onto the form, visibility included, so the model entry must be
// complete before the call.
void show_pair_cells(RegisterContext& context, int pair, const CustomerPanelPair& shown) {
    MainFormServices& form = context.form();
    const int row = pair_row(pair);
    form.SetCellText(panel_cell(row, 60), shown.label);
    form.SetCellText(panel_cell(row, 70), shown.value);
    form.SetCellVisible(panel_cell(row, 60), shown.visible);
    form.SetCellVisible(panel_cell(row, 70), shown.visible);
}

// Hides both cells but leaves their texts in place; whoever reads the form must test visibility
// first, as log_panel does.
void hide_pair_cells(RegisterContext& context, int pair) {
    context.form().SetCellVisible(panel_cell(pair_row(pair), 60), false);
    context.form().SetCellVisible(panel_cell(pair_row(pair), 70), false);
}

void set_email(RegisterContext& context, const std::string& text) {
    context.CustomerPanel.email = text;
    context.form().SetCellText(kEmailCell, text);
}

// One diagnostic line with what the panel's labels show, read back from the form: each shown
// label that has a text, by name.
void log_panel(RegisterContext& context) {
    MainFormServices& form = context.form();
    std::string line = "customer panel:";
    const auto add = [&](const std::string& cell) {
        // A hidden cell can still hold the text of an earlier customer, so visibility decides
        // before the text is read.
        if (!form.CellVisible(cell)) return;
        const std::string text = platform::trim(form.CellText(cell));
        if (!text.empty()) line += " " + cell + "=" + text + ";";
    };
    // Rows 10 to 16 cover the seven left lines in column 40 and, in columns 60 and 70, pairs 0 to
    // 5 followed by the reward pair on row 16.
    for (int row = kFirstPanelRow; row <= kRewardPairRow; ++row)
        for (int column : {40, 60, 70})
            add(panel_cell(row, column));
    add(kEmailCell);
    context.LogDiagnostic(line);
}

bool store_flag(RegisterContext& context, StoreTagField field) {
    return StoreNumber(context, field) != 0;
}

// The format must hold exactly one string conversion. With "%-30.30s" the value is padded with
// blanks to 30 bytes and cut after 30.
std::string printf_text(const char* format, const std::string& value) {
    std::string out;
    return format_string(out, format, value.c_str());
}

// Rounds to two decimals without grouping: 1234.5 becomes "1234.50".
std::string amount_text(double value) {
    std::string out;
    return format_string(out, "%0.2f", value);
}

// A text of blanks counts as missing and gives the fallback; otherwise the text is returned
// untrimmed.
std::string label_or(RegisterContext& context, std::size_t position, const char* fallback) {
    const std::string text = context.LanguageTexts.TextAt(position);
    return platform::trim(text).empty() ? std::string(fallback) : text;
}

// The open sale is in a finished state (1, 2, 6 or 7), or no sale is open.
bool sale_finished(const RegisterContext& context) {
    // The null test has to come before the header is read. Without a transaction the sale counts
    // as finished, so no picture is loaded or kept for it.
    if (!context.Sale.open || !context.Transaction) return true;
    const std::int64_t state = context.Transaction->header().integer("status");
    return state == 1 || state == 2 || state == 6 || state == 7;
}

// Reads up to the first zero byte, so the slot must be zero-terminated; a null slot gives an empty
// text.
std::string record_text(const std::uint8_t* slot) {
    return slot ? std::string(reinterpret_cast<const char*>(slot)) : std::string();
}

// Quillan is tested first and therefore wins should both tests hold.
PanelLayout layout_of(const RegisterContext& context) {
    if (IsClientQuillan(context)) return PanelLayout::Membership;
    if (IsClientPellbrook(context)) return PanelLayout::BusinessName;
    return PanelLayout::Standard;
}

// Every caption of the panel empty; nothing else changes.
void empty_captions(RegisterContext& context) {
    // The pairs keep their visible flags here, unlike in ClearCustomerPanel; the form's side is
    // left to ClearAccountCells.
    CustomerPanelModel& panel = context.CustomerPanel;
    for (std::string& line : panel.lines)
        line.clear();
    for (CustomerPanelPair& pair : panel.pairs) {
        pair.label.clear();
        pair.value.clear();
    }
    panel.email.clear();
    context.form().ClearAccountCells();
}

// Lines 1 to 4: the customer's address, or the chosen ship-to address when the ship-to table
// holds it.
void show_address(RegisterContext& context, TTableCustomer& customers, const std::string& code) {
    const std::int64_t ship_to = context.Transaction->header().integer("shipto");
    TTableShipAddr addresses(context.settings());
    // Both tables name their address fields address00 to address03, so one pointer can stand for
    // either. It starts at the customer and moves to the ship-to row when that is found.
    platform::data::Table* source = &customers;
    // The order of the tests matters: a ship-to number below 1 opens no table, and the search runs
    // only on a table that did open.
    if (ship_to >= 1 && OpenShipAddrTable(context, addresses) &&
        addresses.FindShipTo(code, static_cast<int>(ship_to)))
        source = &addresses;
    for (int n = 0; n < 4; ++n)
        SetCustomerLine(
            context, n + 1,
            printf_text("%-30.30s", source->FieldByName("address0" + std::to_string(n)).AsString()));
    // Closed after the loop because source may point at this table while the lines are filled.
    if (addresses.Active()) addresses.Close();
}

void show_status(RegisterContext& context, TTableCustomer& customers) {
    SetCustomerLine(context, 6, printf_text("Status: %s", customers.FieldByName("status").AsString()));
    const CustomerFieldSlots& record = context.Fields.Customer;
    // A missing slot and a first byte of zero both count as no status. The test looks at the
    // loaded record's bytes, while the texts shown come from the table's current row.
    const bool status_empty = !record.STATUS || record.STATUS[0] == 0;
    if (status_empty && record.EXPIRY && platform::get_u32le(record.EXPIRY) != 0) {
        const Field& expiry = customers.FieldByName("expiry");
        // A null date field leaves the caption "Expiry: " with nothing behind it instead of
        // formatting a null date.
        const std::string date =
            expiry.IsNull() ? std::string() : platform::format_date_time("mm/dd/yyyy", expiry.AsDateTime());
        SetCustomerLine(context, 6, printf_text("Expiry: %s", date));
    }
}

void show_rentals(RegisterContext& context, const std::string& code) {
    CustomerHost& host = customer_host(context);
    if (!host.rentals_available()) return;
    const std::string summary = host.LoadRentals(code);
    if (summary.empty()) return;
    context.CustomerPanel.customerRental = true;
    SetCustomerLine(context, 6, summary);
    const std::string lower = platform::lower_text(summary);
    CustomerPanelModel& panel = context.CustomerPanel;
    // The warning colours hang on the wording of the summary: "fine" or "overdue" anywhere in it,
    // in either case, turns the line red on white. Changing those words in the summary changes the
    // colour too.
    if (lower.find("fine") != std::string::npos || lower.find("overdue") != std::string::npos) {
        panel.line6Background = kWhite;
        panel.line6FontColor = kRed;
    } else {
        // Both colours are set back explicitly, since an earlier customer's warning may have left
        // red on white in the model.
        panel.line6Background.reset();
        panel.line6FontColor = kBlack;
    }
    context.form().SetCellColors(panel_cell(kFirstPanelRow + 6, 40),
                                 panel.line6Background ? &*panel.line6Background : nullptr, panel.line6FontColor);
}

void show_amounts(RegisterContext& context, TTableCustomer& customers, PanelLayout layout) {
    const std::string balance_label = context.LanguageTexts.TextAt(kBalanceLabel);
    // The Dunmere edition shows the affiliation under the balance label instead of an amount. If
    // the table has no such field, pair 1 stays hidden, as the clearing before left it.
    if (layout != PanelLayout::BusinessName && IsClientDunmere(context)) {
        if (const Field* affiliation = customers.FindField("affil_"))
            SetCustomerPair(context, 1, balance_label, printf_text("%s", affiliation->AsString()));
    } else {
        SetCustomerPair(context, 1, balance_label, amount_text(customers.FieldByName("balance").AsFloat()));
    }
    const double limit = customers.FieldByName("limit").AsFloat();
    // A limit of 0 normally leaves pair 0 hidden; with the store's flag set it is shown as "0.00",
    // as a real limit of zero.
    if (limit != 0.0 || store_flag(context, StoreTagField::respect_zero_credit_limit))
        SetCustomerPair(context, 0, context.LanguageTexts.TextAt(kCreditLimitLabel), amount_text(limit));
    // Both the store's program and the customer's own member flag are needed; otherwise pairs 2
    // and 3 are not set here.
    if (store_flag(context, StoreTagField::points_loyalty_program) &&
        customers.FieldByName("member").AsBoolean()) {
        SetCustomerPair(context, 2, context.LanguageTexts.TextAt(kPointsBalanceLabel),
                        amount_text(customers.FieldByName("pts_bal").AsFloat()));
        SetCustomerPair(context, 3, context.LanguageTexts.TextAt(kSalePointsLabel),
                        amount_text(context.Sale.points));
    }
}

void show_layout_items(RegisterContext& context, TTableCustomer& customers, PanelLayout layout) {
    const std::string letters = PriceTypeLetters(context.Sale.priceLevel);
    if (layout == PanelLayout::Membership) {
        // Runs after show_amounts, so in this layout the price type replaces the sale's points in
        // pair 3.
        SetCustomerPair(context, 3, "Price Type", letters.empty() ? "None" : letters);
        try {
            SetCustomerPair(
                context, 4, "Member",
                MembershipSiteName(static_cast<int>(customers.FieldByName("membership").AsInteger())));
        } catch (const platform::FatalExitRequested&) {
            // Passed on ahead of the general handler, so that a request to end the program is not
            // taken for a missing field.
            throw;
        } catch (const std::exception&) {
            // A table without the membership field shows no member pair.
        }
        return;
    }
    // Pair 4 is free for the price type here because the membership layout has already returned.
    SetCustomerPair(context, 4, label_or(context, kPriceTypeLabel, "Price Type"),
                    letters.empty() ? label_or(context, kNoneText, "None") : letters);
    if (layout == PanelLayout::BusinessName) {
        if (const Field* name = customers.FindField("bus_name"))
            SetCustomerLine(context, 5, printf_text("%s", name->AsString()));
    }
}

// Also runs for a customer code that was not found, so nothing here may rely on the table standing
// on the customer's row.
void show_last_steps(RegisterContext& context, TTableCustomer& customers, PanelLayout layout) {
    if (layout == PanelLayout::Membership) {
        try {
            // With the table closed there is no row to read and pair 5 stays hidden.
            if (customers.Active())
                SetCustomerPair(
                    context, 5, "Type",
                    MembershipTypeName(static_cast<int>(customers.FieldByName("membertype").AsInteger())));
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception&) {
            // A table without the member type shows no type pair.
        }
        return;
    }
    // The empty label is intended: for the reward pair SetCustomerPair ignores the caller's texts
    // and builds its own, or does nothing when the store has no reward program.
    SetCustomerPair(context, kCustomerRewardPair, {});
    // The tobacco total is written into line 6's cell; the panel keeps what it shows.
    if (TobaccoTrackingActive(context)) {
        // This call must come first, as the next line copies the cell's text back into the model.
        // Without the copy the form would show the total while the model still held the status or
        // rental text.
        ShowTobaccoPurchases(context);
        context.CustomerPanel.lines[6] = context.form().CellText(kTobaccoCell);
    }
}

// Steps of the panel after it was cleared, for a customer that is loaded.
void fill_panel(RegisterContext& context, TTableCustomer& customers, PanelLayout layout) {
    // Everything is cleared and hidden first, because the steps below set just what applies to
    // this customer; a pair that is skipped would otherwise keep the previous customer's values.
    ClearCustomerPanel(context, 3);
    shared::SaleFields header = context.Transaction->header();
    const std::string code = header.text("custcode");
    const std::string name = header.text("custname");
    // The search also puts the table on the customer's row, which the show_ steps then read. Code
    // that moves this table in between would mix two customers.
    const bool found = customers.FindKey(code);

    const std::string& phone = context.SalePhoneNumber;
    if (!name.empty()) {
        if (context.settings().number(context.settings().terminal_block(),
                                      shared::termtag_field(shared::TermTagField::pre_auth_mode)) != 0 &&
            IsAuthMercury(context)) {
            if (!phone.empty()) SetCustomerLine(context, 0, printf_text("%-30.30s", phone));
        } else if (ShowAccountFirstName(context)) {
            SetCustomerLine(context, 0, printf_text("%-60.60s", name + "  (" + code + ")"));
        } else {
            // The last name comes from the table row, so a code that was not found shows without a
            // name: code 1042 gives " (1042)".
            const std::string last = found ? customers.FieldByName("lastname").AsString() : std::string();
            SetCustomerLine(context, 0, printf_text("%-60.60s", last + " (" + code + ")"));
        }
    } else if (!phone.empty()) {
        SetCustomerLine(context, 0, printf_text("%-30.30s", phone));
    }

    if (!found) {
        ShowCustomerImage(context, "");
    } else {
        show_address(context, customers, code);
        show_status(context, customers);
        show_rentals(context, code);
        show_amounts(context, customers, layout);
        show_layout_items(context, customers, layout);
        if (const Field* email = customers.FindField("email")) set_email(context, "  " + email->AsString());
        // A finished sale loads no picture. For an unfinished one whose row names none, the
        // picture is left as ClearCustomerPanel decided.
        if (!sale_finished(context)) {
            const Field* image = customers.FindField("image");
            const std::string picture = image ? platform::trim(image->AsString()) : std::string();
            if (!picture.empty()) ShowCustomerImage(context, picture);
        }
    }
    show_last_steps(context, customers, layout);
}

} // namespace

std::string PriceTypeLetters(int price_type) {
    // Counts from 'A' for 1: type 3 gives "C".
    if (price_type >= 1 && price_type <= 26) return std::string(1, static_cast<char>('A' + price_type - 1));
    // The same letters in lower case and doubled, 32 higher: type 35 gives "cc". The gap from 27
    // to 32, zero, negatives and anything above 58 give an empty text, which the panel shows as
    // none.
    if (price_type >= 33 && price_type <= 58) return std::string(2, static_cast<char>('a' + price_type - 33));
    return {};
}

void ShowCustomerPanel(RegisterContext& context) {
    const PanelLayout layout = layout_of(context);
    TTableCustomer& customers = main_form_tables(context).Customers;
    // The customer table is shared with the main form, so its state on entry is kept: a table that
    // was already open is left open after the fill.
    const bool was_open = customers.Active();
    // Marked before the early return below, so that an emptied panel is redrawn as well.
    context.MarkAreaChanged(ScreenArea::AccountInfo);
    // The flag alone is not enough: a loaded customer with a blank code also ends with empty
    // captions. The transaction is tested before its header is read.
    if (!context.Sale.customerLoaded || !context.Transaction ||
        platform::trim(context.Transaction->header().text("custcode")).empty()) {
        empty_captions(context);
        return;
    }
    try {
        fill_panel(context, customers, layout);
        if (!was_open && customers.Active()) customers.Close();
        // Logged last because the line is read back from the form and should show the finished
        // panel.
        log_panel(context);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        show_message(context.data(), 0, e.what());
    }
}

void ClearCustomerPanel(RegisterContext& context, int mode) {
    CustomerPanelModel& panel = context.CustomerPanel;
    // Mode 2 skips the lines and mode 1 skips the pairs; any other value passes both tests and
    // also reaches the part below the return.
    if (mode != 2)
        for (int line = 0; line < kCustomerPanelLines; ++line)
            SetCustomerLine(context, line, {});
    if (mode != 1)
        for (int pair = 0; pair < 6; ++pair) {
            panel.pairs[static_cast<std::size_t>(pair)].visible = false;
            hide_pair_cells(context, pair);
        }
    if (mode == 1 || mode == 2) return;
    panel.pairs[kCustomerRewardPair].visible = false;
    hide_pair_cells(context, kCustomerRewardPair);
    set_email(context, {});
    const std::uint8_t* image = context.Fields.Customer.IMAGE;
    // The record's own picture name is tested, not the one shown. A kept picture lets
    // ShowCustomerImage find the same path again and skip loading the file.
    const bool keep = !sale_finished(context) && context.Sale.customerLoaded && image &&
                      !platform::trim(record_text(image)).empty();
    if (!keep) ShowCustomerImage(context, "");
}

void SetCustomerLine(RegisterContext& context, int line, std::string_view text) {
    // The number is checked before it becomes an unsigned index; a negative one would otherwise
    // turn into a huge index.
    if (line < 0 || line >= kCustomerPanelLines) return;
    context.CustomerPanel.lines[static_cast<std::size_t>(line)] = std::string(text);
    context.form().SetCellText(panel_cell(kFirstPanelRow + line, 40), text);
}

void SetCustomerPair(RegisterContext& context, int pair, std::string_view label, std::string_view value) {
    CustomerPanelModel& panel = context.CustomerPanel;
    if (pair >= 0 && pair <= 5) {
        CustomerPanelPair& p = panel.pairs[static_cast<std::size_t>(pair)];
        // The colon is added here, so callers pass the bare label; "Member" is shown as "Member:".
        p.label = std::string(label) + ":";
        p.value = std::string(value);
        p.visible = true;
        show_pair_cells(context, pair, p);
    } else if (pair == kCustomerRewardPair) {
        // Leaves the pair as it was, hidden after a full clear, when the store runs no reward
        // program.
        if (!store_flag(context, StoreTagField::support_customer_reward_program)) return;
        CustomerPanelPair& p = panel.pairs[kCustomerRewardPair];
        p.label = "Reward:";
        p.value = amount_text(customer_host(context).customer_reward());
        p.visible = true;
        show_pair_cells(context, pair, p);
    }
}

std::string CustomerImagesFolder(RegisterContext& context) {
    return PictureImagesFolder(context);
}

void ShowCustomerImage(RegisterContext& context, std::string_view path) {
    CustomerPanelModel& panel = context.CustomerPanel;
    auto clear = [&] {
        // Has to be tested before the picture and path are reset, since afterwards nothing tells
        // whether there was something to redraw.
        if (panel.picture || !panel.picturePath.empty()) context.MarkAreaChanged(ScreenArea::CustomerImage);
        panel.picture.reset();
        panel.picturePath.clear();
        context.form().ShowCustomerPicture(nullptr);
    };
    if (path.empty()) {
        clear();
        return;
    }
    std::string file(path);
    // A backslash or colon marks a full path: "C:\pics\a.bmp" is used as it stands, while "a.bmp"
    // gets the images folder in front. A forward slash does not count as a path here.
    if (file.find_first_of("\\:") == std::string::npos) file = CustomerImagesFolder(context) + file;
    bool exists = false;
    try {
        exists = platform::fs::file_exists(file);
    } catch (const platform::Error&) {
        exists = false; // a drive that is not mapped
    }
    if (!exists) {
        clear();
        return;
    }
    // The comparison uses the completed path. As the path is stored before loading, a file that
    // could not be decoded is not tried again either until another path is shown or the picture is
    // cleared.
    if (file == panel.picturePath) return;
    panel.picturePath = file;
    auto image = std::make_shared<QImage>();
    if (image->load(QString::fromStdString(platform::fs::resolve(file))))
        panel.picture = std::move(image);
    else
        panel.picture.reset();
    // The model owns the image and the form gets a plain pointer, null when loading failed.
    // Replacing panel.picture elsewhere must be followed by the same call.
    context.form().ShowCustomerPicture(panel.picture.get());
    context.MarkAreaChanged(ScreenArea::CustomerImage);
}

} // namespace reg
