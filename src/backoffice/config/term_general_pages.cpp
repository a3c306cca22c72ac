// The general settings, Miscellaneous and Receipt Configuration pages of the terminal form.
#include "backoffice/config/term_general_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <bit>
#include <string>

#include "backoffice/config/control_values.h"
#include "backoffice/config/language_list.h"
#include "backoffice/config/term_form.h"
#include "backoffice/config/term_page_builder.h"
#include "platform/binary/record_image.h"
#include "platform/text/fixed_text.h"
#include "platform/ui/controls.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

using F = shared::TermTagField;

// Upper limit for the "Maximum Details Per Transaction" box. A larger stored value is replaced by
// this one, in the record and in the box.
constexpr std::int32_t kMaxDetails = 400;
// Largest time-out that timeout_row accepts, in seconds according to the captions of its three
// boxes. It fits in the signed 16-bit field that put_i16 writes.
constexpr std::int32_t kMaxTimeout = 9999;

// Reads two bytes, low byte first, as a signed number: FF FF gives -1, not 65535. The caller must
// pass a pointer to at least two readable bytes.
std::int16_t get_i16(const std::uint8_t* b) {
    return static_cast<std::int16_t>(platform::get_u16le(b));
}
// Writes two bytes, low byte first, and keeps only the low 16 bits of the value: 70000 would be
// stored as 4464. That is why timeout_row tests its range before it calls this.
void put_i16(std::uint8_t* b, std::int32_t value) {
    platform::put_u16le(b, static_cast<std::uint16_t>(value));
}

// A time-out box: 0 to 9999 is stored; another value leaves the record's value, shown again.
void timeout_row(TermPageBuilder& b, EditBox* box, F field) {
    // The first function fills the box from the record and the second writes the box back to the
    // record. Both keep the raw box pointer, so the box must live as long as the row can be used.
    // The field must be two bytes wide, since both go through the 16-bit helpers.
    b.row(
        box, field, [box](const std::uint8_t* bytes) { SetEditInt(*box, get_i16(bytes)); },
        [box](std::uint8_t* bytes) {
            const std::int32_t value = GetEditInt(*box);
            // The test is made on the full 32-bit number, before it is narrowed. Otherwise 65546
            // would be cut to 10 and pass as a valid time-out. Both ends are accepted: 0 and 9999
            // are stored, while -1 and 10000 are not.
            if (value >= 0 && value <= kMaxTimeout) {
                put_i16(bytes, value);
                return;
            }
            // Keeps the box from emitting signals until the function ends, so putting the old text
            // back is not reported as an edit by the user. It has to come before SetText.
            const QSignalBlocker quiet(box);
            // The record's bytes have not been touched on this path. If they hold 300 and the box
            // says 12000, the box goes back to 300 and the record stays at 300.
            box->SetText(std::to_string(get_i16(bytes)));
        });
}

// The random-weight code of the three controls (see the header).
std::uint8_t random_weight_code(const QCheckBox& allow, const QCheckBox& check_digit,
                                const QComboBox& length) {
    // With the allow box off, the code is 0 whatever the other two controls show.
    if (!allow.isChecked()) return 0;
    // Index 1 is the "6" entry of the length list built in BuildTermRootPage, so the order of that
    // list matters here. Another index, including -1 for no selection, counts as length 5.
    const bool six = length.currentIndex() == 1;
    // Odd codes have the price check digit and even ones do not; 1 and 2 mean length 5, 3 and 4
    // mean length 6. The load function of the row in BuildTermRootPage decodes the same table, so
    // the two must be changed together.
    if (check_digit.isChecked()) return six ? 3 : 1;
    return six ? 4 : 2;
}

} // namespace

// Builds the controls in the order of the calls and adds their bindings to rows; the returned
// structure only holds pointers to the controls. A control made with a field is bound at once. One
// made without a field either gets a hand-written b.row, when its value needs special conversion,
// or shares the row of another control.
TermRootPage BuildTermRootPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermRootPage p;
    TermPageBuilder b(form, page, rows);
    p.Edit1Pag1 = b.text("Edit1Pag1", "Comments:", F::comments);
    p.Edit5Pag1 = b.text("Edit5Pag1", "Current Sale Directory:", F::current_sale_directory);
    // This changes the binding that was added last, so it must directly follow the call that made
    // Edit5Pag1. With another bound control in between, the flag would land on that control's row.
    rows.back().copy = false; // never pasted from another terminal
    p.Edit3Pag1 = b.number("Edit3Pag1", "Typical department:", F::dflt_dept);
    p.ComboBox1Pag1 =
        b.choice("ComboBox1Pag1", "Display Mode:", F::display_mode, {"40-COLUMN", "80-COLUMN", ""});

    // Made without a field and with an empty list, because the record holds this setting as text
    // and not as a list position. The row further down does the conversion.
    QComboBox* language = b.choice("ComboBox2Pag1", "Language:", {});
    language->setEditable(true);
    // Typing in an editable combo box can change its text without changing the selected index, so
    // the form is told through the text signal. Passing the form as the context object makes Qt
    // drop the connection when the form is destroyed.
    QObject::connect(language, &QComboBox::editTextChanged, &form,
                     [&form, language] { form.AAControlChange(language); });
    // The width comes from the field table, so reading and writing use the same limit and follow
    // the table if it changes. The functions capture it by value because this local is gone once
    // the page is built.
    const std::size_t language_size = shared::termtag_field(F::language_descriptor).size();
    b.row(
        language, F::language_descriptor,
        [language, language_size](const std::uint8_t* bytes) {
            // The span limits the read to the field's own bytes, so text that fills the whole
            // field cannot run on into the next one.
            ShowLanguageChoice(
                *language, platform::read_fixed_text(std::span<const std::uint8_t>(bytes, language_size)));
        },
        [language, language_size](std::uint8_t* bytes) {
            // The same span limits the write to the field, however long the chosen text is.
            platform::write_fixed_text(std::span<std::uint8_t>(bytes, language_size),
                                       LanguageListChoice(*language));
        });
    p.ComboBox2Pag1 = language;

    // The ampersand is single here because Qt shows combo box entries as they are. Button captions
    // elsewhere in this file double it.
    p.ComboBox4Pag1 = b.choice("ComboBox4Pag1", "Item Counter:", F::item_counter,
                               {"OFF", "SCREEN", "RECEIPT", "SCREEN & RECEIPT"});
    // Made without a field, since the plain number binding would not apply the limit that the row
    // below adds.
    EditBox* details = b.edit("Edit6Pag1", "Maximum Details Per Transaction:");
    b.row(
        details, F::pos_max_details,
        [details](const std::uint8_t* bytes) { SetEditInt(*details, get_i16(bytes)); },
        [details](std::uint8_t* bytes) {
            // The number is stored first, and the limit is then tested on what the record holds.
            // With 250 in the box, 250 is stored and the function returns. With 900, the record is
            // overwritten with 400 and the box is changed to match.
            put_i16(bytes, GetEditInt(*details));
            if (get_i16(bytes) <= kMaxDetails) return;
            put_i16(bytes, kMaxDetails);
            // Signals are held back while the box is corrected, so the change to 400 does not look
            // like another edit by the user.
            const QSignalBlocker quiet(details);
            SetEditInt(*details, kMaxDetails);
        });
    p.Edit6Pag1 = details;
    p.CheckBox2Pag1 = b.check("CheckBox2Pag1", "Extended Keyboard Handling:", F::extended_keybd);
    p.CheckBox3Pag1 = b.check("CheckBox3Pag1", "Disable Keyboard Repeat:", F::disable_keybd_repeat);
    p.CheckBox4Pag1 = b.check("CheckBox4Pag1", "Electronic Journal:", F::electronic_journal);
    p.CheckBox7Pag1 =
        b.check("CheckBox7Pag1", "Initiate Store Close on Terminal Close", F::store_close_on_terminal_close);
    p.CheckBox8Pag1 =
        b.check("CheckBox8Pag1", "Force Cash Declaration Before POS Close", F::force_cash_declaration);
    p.CheckBox5Pag1 =
        b.check("CheckBox5Pag1", "Print Cashier Report On Exit:", F::auto_print_summary_on_exit);

    // The three groups from here on follow one another with a single b.end_group after the last,
    // so each b.group call also marks where the controls of the group before it stop.
    b.group("Cashier Login:");
    p.ComboBoxP1Cashier2 =
        b.choice("ComboBoxP1Cashier2", "Default To List:", F::show_cashier_list, {"No", "Yes"}, 0);
    p.ComboBoxP1Cashier3 = b.choice("ComboBoxP1Cashier3", "Sort List By:", F::show_cashier_list_order,
                                    {"Cashier ID", "Cashier Name"});
    p.ComboBoxP1Cashier1 =
        b.choice("ComboBoxP1Cashier1", "Mandatory:", F::mandatory_cashier_login, {"No", "Yes"}, 0);
    b.group("Clerk Login:");
    p.ComboBoxP1Clerk2 =
        b.choice("ComboBoxP1Clerk2", "Default To List:", F::show_clerk_list, {"No", "Yes"}, 0);
    p.ComboBoxP1Clerk4 =
        b.choice("ComboBoxP1Clerk4", "Sort List By:", F::show_clerk_list_order, {"Clerk ID", "Clerk Name"});
    p.ComboBoxP1Clerk1 =
        b.choice("ComboBoxP1Clerk1", "Mandatory:", F::mandatory_clerk_login, {"No", "Yes"}, 0);
    // "No" (index 1) stores 1: the password is skipped.
    p.ComboBoxP1Clerk3 =
        b.choice("ComboBoxP1Clerk3", "Password Required:", F::skip_clerk_password, {"Yes", "No"}, 0);

    b.group("UPC Random Weight Bar Codes:");
    // These three controls together describe one byte of the record, so none of them is given a
    // field of its own. A single row, bound to the allow box, reads and writes all three.
    QCheckBox* allow = b.check("GroupBox3Pag1CkB1", "Allow Random Weight Bar Codes:");
    QCheckBox* check_digit = b.check("GroupBox3Pag1CkB2", "Price Check Digit:");
    QComboBox* length = b.choice("GroupBox3Pag1CmB3", "Product Code Length:", {"5", "6"});
    // Only the allow box is passed to b.row. The other two change the same byte, so they are tied
    // to it here; without this, nothing in this function would link an edit of them to that row.
    b.watch(check_digit, allow);
    b.watch(length, allow);
    // Switching the allow box off resets the other two, so the page shows what code 0 will give
    // when it is loaded again. Qt emits toggled only when the state really changes, so the load
    // function below cannot rely on this and sets all three controls itself.
    QObject::connect(allow, &QCheckBox::toggled, &form, [check_digit, length](bool on) {
        if (on) return;
        check_digit->setChecked(false);
        length->setCurrentIndex(0);
    });
    b.row(
        allow, F::upc_random_weight_bar_codes,
        [allow, check_digit, length](const std::uint8_t* bytes) {
            // Bytes above 4 are not known codes and are shown as 0, with all three controls off. A
            // record holding 9 therefore becomes 0 when the row is next stored.
            const std::uint8_t code = bytes[0] <= 4 ? bytes[0] : 0;
            allow->setChecked(code != 0);
            // Undoes random_weight_code: 4 gives allow on, check digit off and length 6, and
            // storing those controls yields 4 again.
            check_digit->setChecked(code == 1 || code == 3);
            length->setCurrentIndex(code == 3 || code == 4 ? 1 : 0);
        },
        [allow, check_digit, length](std::uint8_t* bytes) {
            bytes[0] = random_weight_code(*allow, *check_digit, *length);
        });
    p.GroupBox3Pag1CkB1 = allow;
    p.GroupBox3Pag1CkB2 = check_digit;
    p.GroupBox3Pag1CmB3 = length;
    // Has a field of its own and is not part of the code above, so switching off the allow box
    // does not clear it. The same holds for the 13-digit box that follows.
    p.GroupBox3Pag1CkB3 = b.check("GroupBox3Pag1CkB3", "Allow Leading Zeros:", F::random_weight_lead_zeros);
    p.chkbxSupport13DigitsRwbc =
        b.check("chkbxSupport13DigitsRwbc", "Support 13 Digits:", F::support_13_digits_rwbc);
    b.end_group();

    p.chkbxUnattendedOperation =
        b.check("chkbxUnattendedOperation", "Unattended Operation:", F::unattended_operation);
    p.chkbxBlockNegativeQty =
        b.check("chkbxBlockNegativeQty", "Block Negative Quantity Entry:", F::block_negative_qty);
    p.chkbxSupportRandomMessageCycle = b.check(
        "chkbxSupportRandomMessageCycle", "Support Random Message Cycle:", F::support_random_message_cycle);
    p.chkbxSpecialOrderCreateAutoReturn =
        b.check("chkbxSpecialOrderCreateAutoReturn",
                "Special Order Create Auto Return:", F::special_order_create_auto_return);
    p.chkbxSpecialOrderAutoActivate = b.check("chkbxSpecialOrderAutoActivate",
                                              "Special Order Auto Activate:", F::special_order_auto_activate);

    b.group("Pharmacy");
    p.chkbxSupportPrescriptionBarcode = b.check(
        "chkbxSupportPrescriptionBarcode", "Support Prescription Barcode:", F::support_prescription_barcode);
    p.edPrescriptionSentinal =
        b.text("edPrescriptionSentinal", "Sentinal Character:", F::prescription_sentinal, 5);
    p.edPrescriptionStartPosition = b.number(
        "edPrescriptionStartPosition", "Prescription# Start Position:", F::prescription_start_position, 2);
    p.edPrescriptionLength =
        b.number("edPrescriptionLength", "Prescription# Length:", F::prescription_length, 2);
    p.edPrescriptionAmountStartPosition =
        b.number("edPrescriptionAmountStartPosition",
                 "Amount Start Position:", F::prescription_amount_start_position, 2);
    p.edPrescriptionAmountLength =
        b.number("edPrescriptionAmountLength", "Amount Length:", F::prescription_amount_length, 2);
    // The cents have a start position but no length box, unlike the prescription number and the
    // amount.
    p.edPrescriptionCentsStartPosition = b.number(
        "edPrescriptionCentsStartPosition", "Cents Start Position:", F::prescription_cents_start_position, 2);
    b.end_group();

    // The receipt number record's box: it marks the receipt number, not the terminal record.
    auto* receipt = new EditBox(nullptr, "Edit10");
    // Qt cuts the input at six characters, so 999999 is the highest number the box can hold.
    receipt->setMaxLength(6);
    // The box is created by hand with no parent and put on the page here with its caption. No row
    // is made for it, so storing the terminal's rows does not carry its value.
    b.place("Next Receipt #:", receipt);
    // This goes to its own handler, not to the general change handler used for the language box.
    // Qt emits textChanged for text set by code as well as for typing, so code that fills this box
    // must block signals if it does not want the handler to run.
    QObject::connect(receipt, &QLineEdit::textChanged, &form,
                     [&form, receipt] { form.Edit10Change(receipt); });
    p.Edit10 = receipt;
    // Must be read before another labelled control is added, while the latest label is still the
    // one of this box.
    p.Edit10Label = b.last_label();
    // The functions kept in the rows and connections capture the controls and the form, not p or
    // b, so they stay valid after both locals are gone.
    return p;
}

// Works like BuildTermRootPage, with hand-written rows for the drawer limit, the time-outs and the
// inverted totals box. The switches of its last group get no row here.
TermMiscPage BuildTermMiscPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermMiscPage p;
    TermPageBuilder b(form, page, rows);
    p.ComboBox1Pag2 = b.choice("ComboBox1Pag2", "Use High Memory:", F::UseHighMemory,
                               {"NONE", "AUTO DETECT", "EXPANDED (EMS)", "EXTENDED"}, 0);
    p.ComboBox2Pag2 = b.choice("ComboBox2Pag2", "POS Machine Type:", F::MachineType,
                               {"STANDARD", "CASIO", "OLIVETTI VECTOR"}, 0);
    // Made without a field because the record keeps this amount as an eight-byte floating point
    // number, which the row below converts.
    EditBox* limit = b.edit("Edit1Page2", "Cash In Drawer Limit:");
    b.row(
        limit, F::cash_in_drawer_limit,
        [limit](const std::uint8_t* bytes) {
            SetEditFloat(*limit, 7, 2, std::bit_cast<double>(platform::get_u64le(bytes)));
        },
        [limit](std::uint8_t* bytes) {
            // The bits of the double are written as they are, low byte first, matching the read
            // above. Text that is not a number, such as an empty box, is stored as 0.0.
            platform::put_u64le(bytes,
                                std::bit_cast<std::uint64_t>(shared::StrToFloatDef(limit->Text(), 0.0)));
        });
    p.Edit1Page2 = limit;
    p.Edit2page2 = b.number("Edit2page2", "Network Connect Retries:", F::network_connect_retries);
    p.Edit3page2 = b.number("Edit3page2", "Auto Upload Count:", F::auto_upload_count);
    p.CheckBox1pag2 = b.check("CheckBox1pag2", "Auto Float Out:", F::auto_float_out);
    p.ComboBox3Pag2 = b.choice("ComboBox3Pag2", "Validation Method:", F::validation_method,
                               {"METHOD-1", "METHOD-2", "METHOD-3"}, 0);
    p.CheckBox2Pag2 =
        b.check("CheckBox2Pag2", "Compulsory Validation On Cheque:", F::compulsory_validation_cheque);
    p.CheckBox3pag2 = b.check("CheckBox3pag2",
                              "Validation On Gift Certificate:", F::compulsory_validation_gift_certificate);
    p.CheckBox4pag2 = b.check("CheckBox4pag2", "Validation On Refund:", F::compulsory_validation_refund);
    // The box must be made and assigned before timeout_row is called, since that function captures
    // the pointer by value.
    p.Edit4Page2 = b.edit("Edit4Page2", "Screen Saver Timeout (Seconds):");
    timeout_row(b, p.Edit4Page2, F::cashier_timeout);
    p.edClerkTimeout = b.edit("edClerkTimeout", "Clerk Timeout (Seconds):");
    timeout_row(b, p.edClerkTimeout, F::clerk_timeout);
    p.Edit5page2 = b.number("Edit5page2", "Big Window Row:", F::big_window_row);
    p.Edit6page2 = b.number("Edit6page2", "Big Window Column:", F::big_window_col);
    p.CheckBox5pag2 = b.check("CheckBox5pag2", "Mandatory Customer Entry:", F::mandatory_customer_entry);
    p.CheckBox5pag2b = b.check("CheckBox5pag2b", "Disable Customer Creation:", F::disable_customer_create);
    p.CheckBox6pag2 = b.check("CheckBox6pag2", "Spooled Printer:", F::spooled_printer);
    p.CheckBox7pag2 =
        b.check("CheckBox7pag2", "Terminal Summary Date Range:", F::terminal_summary_date_range);
    // The caption says what is shown while the field says what is hidden, so the row has to invert
    // the value and the plain check binding cannot be used.
    QCheckBox* totals = b.check("CheckBox8pag2", "Terminal Summary Grand Totals:");
    // A zero byte ticks the box and any other value clears it. A record holding 7 is shown
    // unticked and is stored back as 1.
    b.row(
        totals, F::hide_summary_grand_totals,
        [totals](const std::uint8_t* bytes) { totals->setChecked(bytes[0] == 0); },
        [totals](std::uint8_t* bytes) { bytes[0] = totals->isChecked() ? 0 : 1; });
    p.CheckBox8pag2 = totals;
    p.CheckBox9pag2 =
        b.check("CheckBox9pag2", "Terminal Summary Suppress Zeros:", F::suppress_summary_zero_totals);
    p.CheckBox11pag2 = b.check(
        "CheckBox11pag2", "Terminal Summary Print Product Sales:", F::terminal_summary_print_product_sales);
    p.CheckBox10pag2 = b.check("CheckBox10pag2", "Subtotal Required:", F::subtotal_required);
    p.Edit8Page2 = b.edit("Edit8Page2", "Refresh Timeout In Seconds:");
    timeout_row(b, p.Edit8Page2, F::refresh_timeout);
    p.ComboBox4Pag2 = b.choice("ComboBox4Pag2", "Open Department Option:", F::prompt_zero_price_dept,
                               {"PROMPT FOR PRICE", "INITIATE SEARCH BY DEPARTMENT"});
    p.cmbxSpecialOrderPrintLocation = b.choice(
        "cmbxSpecialOrderPrintLocation", "Special Order Print Location:", F::special_order_print_location,
        {"Primary", "Secondary", "Remote", "Barcode"});
    p.cmbxQuotationPrintLocation =
        b.choice("cmbxQuotationPrintLocation", "Quotation Print Location:", F::quotation_print_location,
                 {"Primary", "Secondary", "Remote", "Barcode"});
    // The first four entries stand in the same order as in the two lists above, and the extra one
    // comes last, so a shared position means the same place in all three.
    p.cmbxPackingSlipPrintLocation = b.choice("cmbxPackingSlipPrintLocation",
                                              "Packing Slip Print Location:", F::packing_slip_print_location,
                                              {"Primary", "Secondary", "Remote", "Barcode", "PLU Based"});
    b.group("Work Alone Alert (minutes)");
    p.edWorkAloneMinute = b.number("edWorkAloneMinute", "Primary:", F::work_alone_minute);
    p.edWorkAloneEscalate = b.number("edWorkAloneEscalate", "Escalate:", F::work_alone_escalate);
    b.end_group();
    p.autoSalesFileMaintenance =
        b.check("autoSalesFileMaintenance", "Auto Sales File Maintenance:", F::autoSalesFileMaintenance);
    p.chkbxAutoPromptShipToAddress = b.check("chkbxAutoPromptShipToAddress",
                                             "Auto Prompt Ship To Address:", F::auto_prompt_ship_to_address);

    // The receipt and prompt switches: their rows belong to the Cash Drawer page.
    b.group("");
    // No field is passed to these checks, so ticking them reaches no record through the rows of
    // this page. The pointers saved in p are what lets other code bind them, so each must be
    // assigned even though nothing here reads it.
    p.chkbxHideZeroPricedItemsOnReceipt =
        b.check("chkbxHideZeroPricedItemsOnReceipt", "Hide Zero Priced Items On Receipt:");
    p.chkbxDeferTagAlongBottleDepositOnReceipt =
        b.check("chkbxDeferTagAlongBottleDepositOnReceipt", "Defer Tag Along Bottle Deposit On receipt:");
    p.chkbxDisableSpecialOrderAutoPrint =
        b.check("chkbxDisableSpecialOrderAutoPrint", "Disable Special Order Auto Print:");
    p.chkbxShowBottleDepositDetails = b.check("chkbxShowBottleDepositDetails", "Separate Deposit Details:");
    p.chkbxHideDepositDetails = b.check("chkbxHideDepositDetails", "Hide Deposit Details:");
    p.chkbxReceiptCancelSale = b.check("chkbxReceiptCancelSale", "Print Receipt On Void Sale:");
    p.chkbxCreditNotePopupList = b.check("chkbxCreditNotePopupList", "Credit Note Popup List");
    p.chkbxGiftCertificatePopupList = b.check("chkbxGiftCertificatePopupList", "Gift Certificate Popup List");
    p.chkbxGiftcardPopupList = b.check("chkbxGiftcardPopupList", "Giftcard Popup List");
    p.chkbxSkipRefundPrompt = b.check("chkbxSkipRefundPrompt", "Skip Refund Prompt");
    p.chkbxPromptPostalCode = b.check("chkbxPromptPostalCode", "Prompt For Postal Code");
    b.end_group();
    return p;
}

// Adds the printer groups from top to bottom in call order. Nearly all controls bind straight to a
// field; the exceptions are the top margin, which has its own row, and two boxes left without a
// field.
TermReceiptPage BuildTermReceiptPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermReceiptPage p;
    TermPageBuilder b(form, page, rows);
    b.group("Double Width Options (Receipt)");
    p.Edit12P3 = b.number("Edit12P3", "Line Width:", F::double_width_line_width);
    p.CheckBox10P3 = b.check("CheckBox10P3", "Company Name", F::double_width_company_name);
    p.CheckBox11P3 = b.check("CheckBox11P3", "Receipt #", F::double_width_receipt_num);
    p.CheckBox12P3 = b.check("CheckBox12P3", "Description", F::double_width_description);
    p.CheckBox13P3 = b.check("CheckBox13P3", "Account #", F::double_width_account_num);
    p.CheckBox14P3 = b.check("CheckBox14P3", "On Account Transactions", F::double_width_on_acct_trans);
    p.CheckBox15P3 = b.check("CheckBox15P3", "On Account Balance", F::double_width_on_acct_balance);
    p.CheckBox16P3 = b.check("CheckBox16P3", "Credit Note", F::double_width_credit_note);
    p.CheckBox17P3 = b.check("CheckBox17P3", "Gift Certificate", F::double_width_gift_certificate);

    b.group("Primary Printer");
    p.ComboBox1Page3 = b.choice("ComboBox1Page3", "Output Type:", F::si_paper_type,
                                {"INVOICE", "RECEIPT", "SMART RECEIPT", "SMART INVOICE", "GRAPHICS INVOICE",
                                 "SMART GRAPHICS INVOICE"});
    p.ComboBox4Page3 = b.choice("ComboBox4Page3", "Print Mode:", F::print_mode, {"CONTINUOUS", "BUFFERED"});
    p.ComboBox5Page3 =
        b.choice("ComboBox5Page3", "Receipt On/Off Default:", F::receipt_on_off, {"ON", "OFF"});
    p.ComboBox6Page3 = b.choice("ComboBox6Page3", "Receipt Format:", F::receipt_format,
                                {"CODE ONLY", "CODE & DESC", "DESC ONLY", "DESC & CODE", "DSC/PRC/QTY/AMT"});
    p.Edit1Page3 = b.number("Edit1Page3", "# of Line Feeds:", F::si_line_feeds);
    p.Edit2Page3 = b.number("Edit2Page3", "Description Length:", F::si_desc_len);
    p.CheckBoxDESC2printPage3 =
        b.check("CheckBoxDESC2printPage3", "Print Second Description:", F::print_desc2);
    p.chkbxPrint_Messages_Small_Font =
        b.check("chkbxPrint_Messages_Small_Font", "Print Messages Small Font:", F::print_messages_small_font);
    p.chkbxSuppress_Chit = b.check("chkbxSuppress_Chit", "Suppress Chit:", F::suppress_chit);
    p.CheckBox1Page3 = b.check("CheckBox1Page3", "Auto-Cut:", F::auto_cutter);
    // Affects the control made next, so it has to stand between the two calls: the Pre-Chit box
    // goes next to Auto-Cut and needs no longer caption.
    b.beside();
    p.chkbxAutoCutPreChit = b.check("chkbxAutoCutPreChit", "Pre-Chit:", F::auto_cut_pre_chit);
    p.chkbxSingleItemGiftReceipt =
        b.check("chkbxSingleItemGiftReceipt", "Single Item Gift Receipt:", F::single_item_gift_receipt);
    b.beside();
    p.ChkbxAutoGiftReceipt = b.check("ChkbxAutoGiftReceipt", "Auto Print:", F::auto_gift_receipt);
    p.ComboBox7Page3 = b.choice("ComboBox7Page3", "Scale Qty UOM:", F::scale_uom, {"N/A", "LB", "KG"});
    p.cmbxGasUom = b.choice("cmbxGasUom", "Gas UOM:", F::gas_uom, {"N/A", "GAL", "LTR"});
    p.chkbxCustomerCodeOnReceipt =
        b.check("chkbxCustomerCodeOnReceipt", "Print Customer #:", F::customer_code_on_receipt);
    p.CheckBox18P3 = b.check("CheckBox18P3", "Print Customer Address:", F::customer_address_on_receipt);
    b.beside();
    p.chkbxPrintCustomerPhoneNumber =
        b.check("chkbxPrintCustomerPhoneNumber", "Phone #:", F::print_customer_phone_number);
    p.CheckBox10Page3 = b.check("CheckBox10Page3", "Print Signature Line:", F::print_signature_line);
    b.beside();
    // Two boxes on this page have the caption "Phone #:". This one belongs to the signature line
    // and sets phone_number_on_receipt; the one beside the customer address sets
    // print_customer_phone_number.
    p.CheckBox2Page3 = b.check("CheckBox2Page3", "Phone #:", F::phone_number_on_receipt);
    p.CheckBox7Page3 = b.check("CheckBox7Page3", "Auto Copies Details:", F::auto_copies_details);
    p.chkbxAlwaysRecordVoidLine =
        b.check("chkbxAlwaysRecordVoidLine", "Always Record Void Line:", F::always_record_void_line);
    p.CheckBox8Page3 = b.check("CheckBox8Page3", "Auto Copies Signature:", F::auto_copies_signature);
    p.CheckBoxAUtoCopyonholdPage3 =
        b.check("CheckBoxAUtoCopyonholdPage3", "Auto Reprint Onhold Details:", F::auto_copies_onhold);
    p.ComboBox10Page3 = b.choice("ComboBox10Page3", "Clerk # Format:", F::clerk_format,
                                 {"Print Name", "Print Clerk #", "None"});
    p.ComboBox11Page3 = b.choice("ComboBox11Page3", "Cashier # Format:", F::cashier_format,
                                 {"Print Name", "Print Cashier #", "None"});

    b.group("Secondary Printer");
    // This list starts with NONE and has no smart types, so its positions differ from those of the
    // primary printer: INVOICE is index 0 there and 1 here. The two lists cannot be shared.
    p.ComboBox2Page3 = b.choice("ComboBox2Page3", "Output Type:", F::si_paper_type_lpt2,
                                {"NONE", "INVOICE", "RECEIPT", "GRAPHICS INVOICE"});
    p.Edit3Page3 = b.number("Edit3Page3", "Page Length:", F::si_page_len);
    p.Edit4Page3 = b.number("Edit4Page3", "Text Length:", F::si_text_page_len);
    p.Edit5Page3 = b.number("Edit5Page3", "CPI (10/12/17):", F::si_cpi);
    p.Edit6Page3 = b.number("Edit6Page3", "LPI      (6/8):", F::si_lpi);
    p.ComboBox8Page3 =
        b.choice("ComboBox8Page3", "Return Address:", F::return_address, {"NONE", "LEFT", "CENTRED"});
    p.Edit7Page3 = b.number("Edit7Page3", "Return Address Column:", F::return_address_column);
    p.Edit8Page3 = b.number("Edit8Page3", "Mailing Address Column:", F::mailing_address_column);
    // A choice list in spite of its name, so code that uses it must treat it as a combo box and
    // not as a text box.
    p.Edit9Page3 = b.choice("Edit9Page3", "Subtotal:", F::invoice_subtotal,
                            {"Deposit Included", "Deposit Not Included"});
    // The caption and the field are worded differently: this box sets print_unit_size. The NB
    // Liquor Format box below is a separate setting.
    p.CheckBox9Page3 = b.check("CheckBox9Page3", "Liquor Format:", F::print_unit_size);
    // The top margin is an unsigned byte: the low 8 bits of the number, shown as 0 to 255.
    EditBox* margin = b.edit("Edit4Page3a", "Invoice Top Margin:");
    // A stored byte of 200 is shown as 200, not as a negative number. An entry of 300 is stored as
    // 44, and since the box is not rewritten here, 44 appears only when the record is next shown.
    b.row(
        margin, F::si_top_feeds, [margin](const std::uint8_t* bytes) { SetEditInt(*margin, bytes[0]); },
        [margin](std::uint8_t* bytes) { bytes[0] = GetEditByte(*margin); });
    p.Edit4Page3a = margin;
    // Their rows belong to the Cash Drawer page.
    p.chkbxNbLiquorFormat = b.check("chkbxNbLiquorFormat", "NB Liquor Format:");
    p.chkbxSuppressZeroQty = b.check("chkbxSuppressZeroQty", "Suppress Zero QTY:");

    b.group("Remote Printer");
    p.ComboBox3Page3 = b.choice("ComboBox3Page3", "Output Type:", F::remote_printer,
                                {"NONE", "BUFFERED", "CONTINUOUS", "JOURNAL", "BUFFERED-2"});
    p.chkbxSpecialOrderExclusivity =
        b.check("chkbxSpecialOrderExclusivity", "Special Order Exclusivity:", F::special_order_exclusivity);
    // One line of the remote printer group: a box that turns the item on and a second one for
    // double width. The first member of each half is a pointer to a pointer, because the loop
    // below has yet to fill in the control.
    struct Pair {
        QCheckBox** plain;
        const char* plain_name;
        const char* caption;
        F plain_field;
        QCheckBox** wide;
        const char* wide_name;
        F wide_field;
    };
    // The order of the entries is the order on the page. The addresses point into the local p and
    // are used only by the loop below, so they are not kept after p is returned.
    const Pair pairs[] = {
        {&p.chkbxRemotePosnum, "chkbxRemotePosnum", "Trans #:", F::remote_posnum, &p.chkbxRemotePosnum_dw,
         "chkbxRemotePosnum_dw", F::remote_posnum_dw},
        {&p.chkbxRemoteCustomerName, "chkbxRemoteCustomerName", "Name:", F::remote_customer_name,
         &p.chkbxRemoteCustomerName_dw, "chkbxRemoteCustomerName_dw", F::remote_customer_name_dw},
        {&p.chkbxRemoteDate, "chkbxRemoteDate", "Date:", F::remote_date, &p.chkbxRemoteDate_dw,
         "chkbxRemoteDate_dw", F::remote_date_dw},
        {&p.chkbxRemoteTime, "chkbxRemoteTime", "Time:", F::remote_time, &p.chkbxRemoteTime_dw,
         "chkbxRemoteTime_dw", F::remote_time_dw},
        {&p.chkbxRemoteDetails, "chkbxRemoteDetails", "Details:", F::remote_details, &p.chkbxRemoteDetails_dw,
         "chkbxRemoteDetails_dw", F::remote_details_dw},
    };
    // Each pass makes the plain box first and the double width box beside it, each with its own
    // field. The five entries give ten boxes, and a new printed item needs only one more entry
    // here.
    for (const Pair& pair : pairs) {
        *pair.plain = b.check(pair.plain_name, pair.caption, pair.plain_field);
        b.beside();
        *pair.wide = b.check(pair.wide_name, "Double Width:", pair.wide_field);
    }
    p.edRemoteCaption = b.text("edRemoteCaption", "Caption:", F::remote_caption);

    b.group("On Sale Options");
    // Qt takes a single ampersand in a button caption as the mark for a shortcut key, so it is
    // doubled to show one.
    p.CheckBoxP3GRP13E1 = b.check("CheckBoxP3GRP13E1", "Original Price && Discount", F::on_sale_discount);
    p.CheckBoxP3GRP13E2 = b.check("CheckBoxP3GRP13E2", "Savings", F::on_sale_savings);
    b.group("Stepwise Options");
    p.CheckBoxP3GRP14E1 = b.check("CheckBoxP3GRP14E1", "Original Price && Discount", F::stepwise_discount);
    p.CheckBoxP3GRP14E2 = b.check("CheckBoxP3GRP14E2", "Savings", F::stepwise_savings);
    b.group("Frequent Shopper Options");
    p.ComboBox9Page3 = b.choice("ComboBox9Page3", "Price Type", F::price_type_default,
                                {"NONE", "PRICE-A", "PRICE-B", "PRICE-C"});
    p.CheckBox3Page3 = b.check("CheckBox3Page3", "Original Price && Discount", F::frequent_shopper_discount);
    p.CheckBox4Page3 = b.check("CheckBox4Page3", "Item Flag", F::frequent_shopper_flag);
    p.CheckBox5Page3 = b.check("CheckBox5Page3", "Messages", F::frequent_shopper_messages);
    // A list and not a check box as in the two groups above, because here the savings can also be
    // sent to one of two areas.
    p.ComboBox6bPage3 = b.choice("ComboBox6bPage3", "Savings", F::frequent_shopper_savings,
                                 {"Don't Print", "Memo Area", "Summary Area"});
    b.end_group();
    return p;
}

} // namespace bo
