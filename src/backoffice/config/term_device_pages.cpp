// The serial device pages of the terminal form.
#include "backoffice/config/term_device_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <span>
#include <string>

#include "backoffice/config/term_form.h"
#include "backoffice/config/term_general_pages.h"
#include "backoffice/config/term_page_builder.h"
#include "platform/text/fixed_text.h"
#include "platform/ui/controls.h"

namespace bo {

namespace {

using F = shared::TermTagField;

struct DrawerNames {
    const char *port, *select, *open, *status, *open_response, *closed_response;
};
struct DrawerFields {
    F port, select, control, status;
};

TermDrawerGroup build_drawer(TermPageBuilder& b, const char* title, const DrawerNames& n,
                             const TermSerialNames& serial, const DrawerFields& f) {
    TermDrawerGroup d;
    b.group(title);
    d.Port = b.port(n.port, "Drawer Port:", f.port);
    d.Serial = b.serial(serial, "Address (if set):");
    d.Select = b.command(n.select, "Select Command:", f.select);
    d.Open = b.command(n.open, "Open Command:", f.control, 0);
    d.Status = b.command(n.status, "Status Command:", f.control, 1);
    d.OpenResponse = b.byte_value(n.open_response, "OPEN Response:", f.status, 0);
    d.ClosedResponse = b.byte_value(n.closed_response, "CLOSED Response:", f.status, 1);
    b.end_group();
    return d;
}

} // namespace

TermDrawerPage BuildTermDrawerPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows,
                                   const TermMiscPage& misc, const TermReceiptPage& receipt) {
    TermDrawerPage p;
    TermPageBuilder b(form, page, rows);
    p.Edit13P4 = b.byte_value("Edit13P4", "Drawer Open Alarm (0-255 secs):", F::cd_open_alarm);
    p.chkbxCompulsoryDrawerClose = b.check(
        "chkbxCompulsoryDrawerClose", "Printer Based Compulsory Drawer Close:", F::compulsory_drawer_close);
    p.Drawer1 = build_drawer(b, "Drawer 1",
                             {"ComboBox9P4", "Edit18P4", "Edit19P4", "Edit20P4", "Edit21P4", "Edit22P4"},
                             {{"ComboBox24P4", F::cd_address},
                              {},
                              {"ComboBox6P4", F::cd_baud},
                              {"ComboBox10P4", F::cd_parity},
                              {"Edit16P4", F::cd_data_bits},
                              {"Edit17P4", F::cd_stop_bits}},
                             {F::cd_port, F::cd_select, F::cd_control, F::cd_status});
    p.Drawer2 = build_drawer(b, "Drawer 2",
                             {"ComboBox11P4", "Edit27P4", "Edit28P4", "Edit29P4", "Edit30P4", "Edit31P4"},
                             {{"ComboBox25P4", F::cd2_address},
                              {},
                              {"ComboBox7P4", F::cd2_baud},
                              {"ComboBox12P4", F::cd2_parity},
                              {"Edit25P4", F::cd2_data_bits},
                              {"Edit26P4", F::cd2_stop_bits}},
                             {F::cd2_port, F::cd2_select, F::cd2_control, F::cd2_status});

    // The switches shown on the Miscellaneous and Receipt Configuration pages.
    const std::pair<QCheckBox*, F> switches[] = {
        {misc.chkbxHideZeroPricedItemsOnReceipt, F::hide_zero_priced_items_on_receipt},
        {misc.chkbxDeferTagAlongBottleDepositOnReceipt, F::defer_tag_along_bottle_deposit_on_receipt},
        {misc.chkbxDisableSpecialOrderAutoPrint, F::disable_special_order_auto_print},
        {misc.chkbxShowBottleDepositDetails, F::show_bottle_deposit_details},
        {misc.chkbxHideDepositDetails, F::hide_deposit_details},
        {misc.chkbxReceiptCancelSale, F::receipt_cancel_sale},
        {misc.chkbxCreditNotePopupList, F::credit_note_popup_list},
        {misc.chkbxGiftCertificatePopupList, F::gift_certificate_popup_list},
        {misc.chkbxGiftcardPopupList, F::giftcard_popup_list},
        {misc.chkbxSkipRefundPrompt, F::skip_refund_prompt},
        {misc.chkbxPromptPostalCode, F::prompt_postal_code},
        {receipt.chkbxNbLiquorFormat, F::nbliquor_format},
        {receipt.chkbxSuppressZeroQty, F::suppress_zero_qty},
    };
    for (const auto& [box, field] : switches)
        if (box) b.check_row(box, field);
    return p;
}

TermScannerPage BuildTermScannerPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermScannerPage p;
    TermPageBuilder b(form, page, rows);
    p.ComboBox13P5 = b.port("ComboBox13P5", "Scanner Port:", F::bc_reader_port);
    b.beside();
    p.cmbxScannerType = b.choice("cmbxScannerType", "", F::bc_scanner_type,
                                 {"Barcode", "USC Spirit 2000", "USC Spirit 4000"});
    b.editable(p.cmbxScannerType);
    p.Serial = b.serial({{"ComboBox26P5", F::bc_address},
                         {"ComboBox15P5", F::bc_irq},
                         {"ComboBox33P5", F::bc_baud},
                         {"ComboBox14P5", F::bc_parity},
                         {"Edit34P5", F::bc_data_bits},
                         {"Edit35P5", F::bc_stop_bits}});
    b.group("Scanner Decoding Information");
    p.Edit36P5 = b.digits("Edit36P5", "Strip Lead Chars:", F::bc_strip_lead);
    p.Edit37P5 = b.digits("Edit37P5", "Strip Trail Chars:", F::bc_strip_trail);
    p.Edit6Pag5 = b.digits("Edit6Pag5", "Alert PLU Does Not Exist:", F::alert_plu_does_not_exist);
    p.Edit6Pag5b = b.digits("Edit6Pag5b", "Beep On Positive Scan:", F::alert_plu_does_exist);
    b.group("Transaction Bar Code");
    p.CheckBoxP5_G1_1 = b.check("CheckBoxP5_G1_1", "Trans #:", F::bc_receipt_trans);
    p.CheckBoxP5_G1_2 = b.check("CheckBoxP5_G1_2", "Clerk #:", F::bc_receipt_clerk);
    p.CheckBoxP5_G1_3 = b.check("CheckBoxP5_G1_3", "Clerk Points Eligible:", F::bc_receipt_pts_elig);
    p.CheckBoxP5_G1_4 = b.check("CheckBoxP5_G1_4", "Clerk Points Awarded:", F::bc_receipt_pts_awrd);
    b.end_group();
    return p;
}

TermMsrPage BuildTermMsrPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermMsrPage p;
    TermPageBuilder b(form, page, rows);
    p.ComboBox13P5b = b.port("ComboBox13P5b", "MSR Port:", F::msr_reader_port);
    p.Serial = b.serial({{},
                         {},
                         {"ComboBox33P5b", F::msr_baud},
                         {"ComboBox14P5b", F::msr_parity},
                         {"Edit34P5b", F::msr_data_bits},
                         {"Edit35P5b", F::msr_stop_bits}});
    p.Edit74P_5b = b.number("Edit74P_5b", "# of Swipe Trail Chars:", F::MagStripeTrailChrs);
    p.CheckBox3_5b = b.check("CheckBox3_5b", "Reject Track 1:", F::MagStripeRejectTrack1);
    b.group("Employee Card");
    p.ComboBox20P5b =
        b.choice("ComboBox20P5b", "MSR Track:", F::msr_User_Track, {"Disable", "Track 1", "Track 2"});
    EditBox* sentinel = b.edit("Edit41P5b", "Opening Sentinel:", 1);
    b.row(
        sentinel, F::msr_User_Sentinel,
        [sentinel](const std::uint8_t* bytes) {
            const std::uint8_t text[2] = {bytes[0], 0};
            sentinel->SetText(platform::read_fixed_text(std::span<const std::uint8_t>(text, 2)));
        },
        [sentinel](std::uint8_t* bytes) {
            std::uint8_t text[2] = {0, 0};
            platform::write_fixed_text(std::span<std::uint8_t>(text, 2), sentinel->Text());
            bytes[0] = text[0];
        });
    p.Edit41P5b = sentinel;
    p.Edit42P5b = b.digits("Edit42P5b", "ID Start Position:", F::msr_User_ID_Start);
    p.Edit43P5b = b.digits("Edit43P5b", "ID Length:", F::msr_User_ID_Length);
    p.Edit44P5b = b.digits("Edit44P5b", "Password Start Pos.", F::msr_User_PWRD_Start);
    p.Edit45P5b = b.digits("Edit45P5b", "Password Length:", F::msr_User_PWRD_Length);
    b.end_group();
    return p;
}

TermMicrPage BuildTermMicrPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermMicrPage p;
    TermPageBuilder b(form, page, rows);
    p.CaptionStrip = new QLabel(QStringLiteral("Cheque Reader - MICR"));
    p.CaptionStrip->setObjectName(QStringLiteral("Page5cCaption"));
    b.place(nullptr, p.CaptionStrip);
    p.Page5c_ComboBox2 = b.port("Page5c_ComboBox2", "Port:", F::chk_reader_port);
    p.Serial = b.serial({{},
                         {},
                         {"Page5c_ComboBox3", F::chk_baud},
                         {"Page5c_ComboBox4", F::chk_parity},
                         {"Page5c_Edit1", F::chk_data_bits},
                         {"Page5c_Edit2", F::chk_stop_bits}});
    p.Page5c_ComboBox1 = b.choice("Page5c_ComboBox1", "Type:", F::chk_reader_type, {"NONE", "MAG-TEK"});
    return p;
}

TermDisplayPage BuildTermDisplayPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermDisplayPage p;
    TermPageBuilder b(form, page, rows);
    p.ComboBox16P6 = b.port("ComboBox16P6", "Customer Display Port:", F::ad_port);
    p.Serial = b.serial({{"ComboBox27P6", F::ad_address},
                         {},
                         {"ComboBox34P6", F::ad_baud},
                         {"ComboBox17P6", F::ad_parity},
                         {"Edit40P6", F::ad_data_bits},
                         {"Edit41P6", F::ad_stop_bits}},
                        "Address (if set above):");
    p.Edit42P6 = b.number("Edit42P6", "Display Height:", F::ad_height);
    p.Edit43P6 = b.number("Edit43P6", "Display Width:", F::ad_width);
    p.CheckBox20P7 = b.check("CheckBox20P7", "Echo Keyboard Input:", F::ad_echo_keyboard_input);
    p.CheckBox20P6 = b.check("CheckBox20P6", "Period uses character position:", F::ad_PeriodIsChar);
    const char* captions[] = {
        "Initialize:",         "Clear Display:",      "Set Decimal Pos:",  "Clear/Write Line 1:",
        "Clear/Write Line 2:", "Clear/Write Line 3:", "Write Line Suffix:"};
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Edit" + std::to_string(44 + i) + "P6";
        p.Commands[static_cast<std::size_t>(i)] = b.command(name.c_str(), captions[i], F::ad_control, i);
    }
    b.group("Price");
    p.cmbxCustomerDisplayPrice = b.choice("cmbxCustomerDisplayPrice", "Display:", F::customer_display_price,
                                          {"Price + Taxes + Bottle Deposit", "Price Only"});
    b.end_group();
    return p;
}

TermHandheldPage BuildTermHandheldPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermHandheldPage p;
    TermPageBuilder b(form, page, rows);
    p.ComboBox1Page3B = b.port("ComboBox1Page3B", "Port:", F::hh_port);
    p.Serial = b.serial({{"ComboBox2Page3B", F::hh_address},
                         {"ComboBox3Page3B", F::hh_irq},
                         {"ComboBox4Page3B", F::hh_baud},
                         {"ComboBox5Page3B", F::hh_parity},
                         {"Edit6Page3B", F::hh_data_bits},
                         {"Edit7Page3B", F::hh_stop_bits}});
    p.ComboBox8Page3B = b.choice("ComboBox8Page3B", "Type:", F::hh_type,
                                 {"Metrologic Scanpal", "Telxon File (Format A)", "Telxon File (Format B)",
                                  "Telxon File (Format C)", "Telxon File (Format D)"});
    return p;
}

TermScalePage BuildTermScalePage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermScalePage p;
    TermPageBuilder b(form, page, rows);
    p.ComboBox28P8 = b.port("ComboBox28P8", "Port:", F::sc_port);
    p.Serial = b.serial({{"ComboBox41P8", F::sc_address},
                         {"ComboBox29P8", F::sc_irq},
                         {"ComboBox38P8", F::sc_baud},
                         {"ComboBox30P8", F::sc_parity},
                         {"Edit72P8", F::sc_data_bits},
                         {"Edit73P8", F::sc_stop_bits}});
    p.ComboBox31P8 =
        b.choice("ComboBox31P8", "Type:", F::sc_type,
                 {"NONE", "4100-3 or SC-311T", "MAGELLAN PSC Dual Cable", "TEC SL47", "ICL - ORION",
                  "MAGELLAN PSC Single Cable", "NCI 6702", "NCR 7875", "NCR 7878 Single Cable",
                  "Metrologic DC", "Metrologic SC", "Kilotech PD-1", "CAS PD-2Z"});
    p.chkbxAllowScalableItemRepeat =
        b.check("chkbxAllowScalableItemRepeat", "Allow Scalable Item Repeat:", F::allow_scalable_item_repeat);
    return p;
}

} // namespace bo
