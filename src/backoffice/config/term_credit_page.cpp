// The Credit/Debit page of the terminal form.
#include "backoffice/config/term_credit_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <string>

#include "backoffice/config/control_values.h"
#include "backoffice/config/term_form.h"
#include "backoffice/config/term_page_builder.h"
#include "platform/binary/record_image.h"
#include "platform/ui/controls.h"

namespace bo {

namespace {

using F = shared::TermTagField;

// The hosts whose code follows their text, not their place in the list.
struct NamedService {
    const char* text;
    std::uint8_t code;
};
constexpr NamedService kNamedServices[] = {{"USA D1", 92},
                                           {"USA D2", 93},
                                           {"Mercury Payment Systems (Canada)", 94},
                                           {"Mercury Payment Systems (USA)", 95},
                                           {"Global SoftPay", 96}};
constexpr int kFirstShiftedItem = 27; // items from here store index + 70
constexpr int kServiceShift = 70;

void enable_with(QComboBox* list, QLabel* label, bool on) {
    list->setEnabled(on);
    if (label) label->setEnabled(on);
}

} // namespace

std::uint8_t ServiceCodeOfList(const QComboBox& list) {
    const int index = list.currentIndex();
    if (index < 0 || list.currentText() != list.itemText(index)) return 0;
    const QString text = list.itemText(index);
    for (const NamedService& named : kNamedServices)
        if (text.contains(QString::fromLatin1(named.text))) return named.code;
    return static_cast<std::uint8_t>(index < kFirstShiftedItem ? index : index + kServiceShift);
}

int ServiceItemOfCode(const QComboBox& list, std::uint8_t code) {
    for (const NamedService& named : kNamedServices) {
        if (named.code != code) continue;
        for (int i = list.count() - 1; i >= 0; --i)
            if (list.itemText(i).contains(QString::fromLatin1(named.text))) return i;
        return 0;
    }
    if (code >= kFirstShiftedItem + kServiceShift) {
        const int item = code - kServiceShift;
        return item < list.count() ? item : -1;
    }
    return code < list.count() ? code : 0;
}

TermCreditPage BuildTermCreditPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows) {
    TermCreditPage p;
    TermPageBuilder b(form, page, rows);
    QComboBox* service = b.editable_choice("ComboBox6P7", "Perform Auth Tasks:",
                                           {"No Authorization",
                                            "Demo (Credit only)",
                                            "NCR (Credit only)",
                                            "NCR Credit, TD via NCR Debit, KEYCORP PINPad",
                                            "Bank Of Montreal, ATALLA PINPad",
                                            "SNS (Credit only)",
                                            "SNS, NBS PINPad",
                                            "Royal Bank, IVI POSPAD",
                                            "Bank Of Nova Scotia, POSPAD",
                                            "Bank Of Nova Scotia, IVI PINPad v7.79",
                                            "CIBC (Credit only)",
                                            "CIBC, ALLEGRO PINSmart",
                                            "Client for host specific server (Credit only)",
                                            "Client for host specific server (Credit and Debit)",
                                            "TD, KEYCORP PINPad",
                                            "Demo, DEMO PINPad",
                                            "Royal Bank, IVI PINPad v20.10",
                                            "Royal Bank, IVI PINSmart",
                                            "VisaNet (USA), Verifone PINPad 2000",
                                            "NTN POSPad (USA)",
                                            "Bank Of Nova Scotia, IVI PINSmart",
                                            "TD, IVI PINSmart",
                                            "ICVERIFY - USA D1",
                                            "PC Charge - USA D2",
                                            "Mercury Payment Systems (Canada)",
                                            "Mercury Payment Systems (USA)",
                                            "Global SoftPay",
                                            "Moneris Vx810 POSPAD (IP Interface)",
                                            "Paymentech SoftPay",
                                            "Global Telium (IP Interface)",
                                            "Moneris IPP320 POSPAD (IP Interface)"});
    b.row(
        service, F::network_service,
        [service](const std::uint8_t* bytes) {
            service->setCurrentIndex(ServiceItemOfCode(*service, bytes[0]));
        },
        [service](std::uint8_t* bytes) { bytes[0] = ServiceCodeOfList(*service); });
    p.ComboBox6P7 = service;
    p.Edit59P7 = b.text("Edit59P7", "Terminal ID #:", F::network_terminal_num, 12);

    EditBox* lan = b.edit("Edit69P7", "LAN Terminal #:");
    b.row(
        lan, F::CC_TermNum, [lan](const std::uint8_t* bytes) { SetEditShortInt(*lan, bytes[0]); },
        [lan](std::uint8_t* bytes) {
            const auto low = static_cast<std::int8_t>(GetEditInt(*lan) & 0xFF);
            platform::put_u16le(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(low)));
        });
    p.Edit69P7 = lan;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Edit" + std::to_string(60 + i) + "P7";
        const std::string caption = "Aux " + std::to_string(i + 1) + ":";
        p.Aux[static_cast<std::size_t>(i)] = b.text(name.c_str(), caption.c_str(), F::cc_auxinfo, 30, i);
    }

    p.chkbxPreAuthMode = b.check("chkbxPreAuthMode", "Pre-Auth Mode:", F::pre_auth_mode);
    EditBox* markup = b.edit("edPreAuthPercentMarkup", "Pre-Auth % Markup:", 3);
    b.row(
        markup, F::pre_auth_percent_markup,
        [markup](const std::uint8_t* bytes) {
            markup->SetText(std::to_string(static_cast<std::int32_t>(platform::get_u32le(bytes))));
        },
        [markup](std::uint8_t* bytes) {
            platform::put_u32le(bytes, static_cast<std::uint32_t>(TryStrToInt(markup->Text()).value_or(0)));
        });
    p.edPreAuthPercentMarkup = markup;
    p.chkbxDebitGratuity = b.check("chkbxDebitGratuity", "Debit Gratuity:", F::debit_gratuity);
    QCheckBox* capture =
        b.check("chkbxCaptureEdcTransactions", "Capture EDC Transcations:", F::capture_edc_transactions);
    QCheckBox* voice =
        b.check("chkbxSupportStoreForwardVoiceAuth", "Support Store && Forward Voice Authorization:");
    TermBinding& voice_row = b.row(
        voice, F::support_store_forward_voice_auth,
        [voice, capture](const std::uint8_t* bytes) {
            SetCheck(*voice, bytes[0]);
            if (capture->isChecked()) return;
            voice->setChecked(false);
            voice->setEnabled(false);
        },
        [voice](std::uint8_t* bytes) { bytes[0] = GetCheck(*voice); });
    // Without capture the register cannot forward: the cleared box is what is saved.
    voice_row.force_take = [capture] { return !capture->isChecked(); };
    voice->setEnabled(false);
    QObject::connect(capture, &QCheckBox::toggled, voice, [voice](bool on) {
        voice->setEnabled(on);
        if (!on) voice->setChecked(false);
    });
    p.chkbxCaptureEdcTransactions = capture;
    p.chkbxSupportStoreForwardVoiceAuth = voice;
    p.chkbxSupportRealTimeVoiceAuth =
        b.check("chkbxSupportRealTimeVoiceAuth",
                "Support Real Time Voice Authorization:", F::support_real_time_voice_auth);

    b.group("Modem Configuration");
    p.ComboBox18P7 = b.port("ComboBox18P7", "Modem Port:", F::md_port);
    p.Modem = b.serial({{"ComboBox37P7", F::md_address},
                        {"ComboBox19P7", F::md_irq},
                        {"ComboBox35P7", F::md_baud},
                        {"ComboBox20P7", F::md_parity},
                        {"Edit53P7", F::md_data_bits},
                        {"Edit54P7", F::md_stop_bits}});
    b.group("Pinpad Configuration");
    p.ComboBox21P7 = b.port("ComboBox21P7", "Pinpad Port:", F::pp_port);
    p.Pinpad = b.serial({{"ComboBox40P7", F::pp_address},
                         {"ComboBox22P7", F::pp_irq},
                         {"ComboBox36P7", F::pp_baud},
                         {"ComboBox23P7", F::pp_parity},
                         {"Edit57P7", F::pp_data_bits},
                         {"Edit58P7", F::pp_stop_bits}});
    b.group(" Check Authorization");
    p.Page7_ComboBox5 =
        b.choice("Page7_ComboBox5", "Auth Service:", F::chk_service, {"DEFAULT", "Global Check"});
    p.Page7_Edit3 = b.text("Page7_Edit3", "Merchant ID:", F::chk_terminal_num, 12);
    p.Page7_Edit4 = b.text("Page7_Edit4", "Phone #:", F::chk_phone_number, 14);
    p.Page7_Edit5 = b.text("Page7_Edit5", "Default State Code:", F::chk_def_state_code, 2);
    b.group("Default Offline Refund Authorization#");
    p.Edit66P7 = b.text("Edit66P7", "", F::rfnd_authnum, 10);

    b.group("Card # Masking");
    p.CheckBox22P7 = b.check("CheckBox22P7", "Skip Auth Prompt Refund", F::skip_auth_prompt_refund);
    p.CheckBox24P7 = b.check("CheckBox24P7", "Debit Card Masking Original", F::debit_card_masking_original);
    p.CheckBox25P7 = b.check("CheckBox25P7", "Debit Card Masking Copy", F::debit_card_masking_copy);
    p.CheckBox26P7 = b.check("CheckBox26P7", "Credit Card Masking Original", F::credit_card_masking_original);
    p.CheckBox27P7 = b.check("CheckBox27P7", "Credit Card Masking Copy", F::credit_card_masking_copy);
    p.CheckBox28P7 =
        b.check("CheckBox28P7", "Suppress Last Char Squence #", F::suppress_last_char_sequence_num);
    p.CheckBox23P7 = b.check("CheckBox23P7", "Disable Proceed Without Auth", F::disable_proceed_without_auth);
    p.cmbxDebitMaskStyle = b.choice("cmbxDebitMaskStyle", "Debit # Masking", F::debit_mask_style,
                                    {"Default", "1234567890******", ""});
    b.editable(p.cmbxDebitMaskStyle);
    p.DebitMaskLabel = b.last_label();
    p.cmbxCreditMaskStyle = b.choice("cmbxCreditMaskStyle", "Credit # Masking", F::credit_mask_style,
                                     {"Default", "************1234", ""});
    b.editable(p.cmbxCreditMaskStyle);
    p.CreditMaskLabel = b.last_label();
    b.end_group();

    const auto masking = [p] {
        enable_with(p.cmbxDebitMaskStyle, p.DebitMaskLabel,
                    p.CheckBox24P7->isChecked() || p.CheckBox25P7->isChecked());
        enable_with(p.cmbxCreditMaskStyle, p.CreditMaskLabel,
                    p.CheckBox26P7->isChecked() || p.CheckBox27P7->isChecked());
    };
    for (QCheckBox* box : {p.CheckBox24P7, p.CheckBox25P7, p.CheckBox26P7, p.CheckBox27P7})
        QObject::connect(box, &QCheckBox::toggled, &form, masking);
    masking();
    return p;
}

void CheckPreAuthMarkup(TTerm_frm& form, const TermCreditPage& page) {
    EditBox* box = page.edPreAuthPercentMarkup;
    if (!box) return;
    const std::string text = box->Text();
    if (text.empty() || TryStrToInt(text)) return;
    box->clear();
    form.ShowNotebookPage("Page7");
    box->setFocus();
}

} // namespace bo
