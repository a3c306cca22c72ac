// The "Credit/Debit" notebook page ("Page7") of the terminal form: the card authorisation
// service and the terminal's identifiers with it, six auxiliary texts, the modem and pinpad
// serial blocks, cheque authorisation, the default offline refund number, card number masking,
// pre-authorisation and voice authorisation, with their binding rows over the terminal record.
//
// Rules beyond the plain rows:
//   network_service: the list item stores its code (items 0 to 21 their index, the five named
//     hosts 92 to 96, items 27 to 30 index + 70); no item (or a typed text) stores 0. A stored
//     code loads as its item; codes with no item (31 to 91, above 100) show item 0 or nothing
//     and, untouched, are saved back as they were.
//   CC_TermNum: the low 8 bits of the number as a signed byte, sign-extended ("200" is -56).
//   The masking style lists are enabled while one of their two masking boxes is checked.
//   Store-and-forward voice authorisation is enabled only while capture is checked; a record
//     holding it without capture loads it unchecked and saves 0.
//   A "Pre-Auth % Markup:" text that is not an integer is cleared at the next control change
//     (CheckPreAuthMarkup), and the box gets the focus.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backoffice/config/term_general_pages.h"
#include "backoffice/config/term_page_builder.h"

namespace bo {

struct TermCreditPage {
    QComboBox* ComboBox6P7 = nullptr; // "Perform Auth Tasks:"
    EditBox* Edit59P7 = nullptr;      // "Terminal ID #:"
    EditBox* Edit69P7 = nullptr;      // "LAN Terminal #:"
    std::array<EditBox*, 6> Aux{};    // Edit60P7 to Edit65P7, "Aux 1:" to "Aux 6:"
    QCheckBox* chkbxPreAuthMode = nullptr;
    EditBox* edPreAuthPercentMarkup = nullptr;
    QCheckBox *chkbxDebitGratuity = nullptr, *chkbxCaptureEdcTransactions = nullptr,
              *chkbxSupportStoreForwardVoiceAuth = nullptr, *chkbxSupportRealTimeVoiceAuth = nullptr;
    // "Modem Configuration": ComboBox18P7, then ComboBox37P7, ComboBox19P7, ComboBox35P7,
    // ComboBox20P7, Edit53P7 and Edit54P7
    QComboBox* ComboBox18P7 = nullptr;
    TermSerialBlock Modem;
    // "Pinpad Configuration": ComboBox21P7, then ComboBox40P7, ComboBox22P7, ComboBox36P7,
    // ComboBox23P7, Edit57P7 and Edit58P7
    QComboBox* ComboBox21P7 = nullptr;
    TermSerialBlock Pinpad;
    // " Check Authorization"
    QComboBox* Page7_ComboBox5 = nullptr;
    EditBox *Page7_Edit3 = nullptr, *Page7_Edit4 = nullptr, *Page7_Edit5 = nullptr;
    EditBox* Edit66P7 = nullptr; // "Default Offline Refund Authorization#"
    // "Card # Masking"
    QCheckBox *CheckBox22P7 = nullptr, *CheckBox24P7 = nullptr, *CheckBox25P7 = nullptr,
              *CheckBox26P7 = nullptr, *CheckBox27P7 = nullptr, *CheckBox28P7 = nullptr,
              *CheckBox23P7 = nullptr;
    QComboBox *cmbxDebitMaskStyle = nullptr, *cmbxCreditMaskStyle = nullptr;
    QLabel *DebitMaskLabel = nullptr, *CreditMaskLabel = nullptr;
};

TermCreditPage BuildTermCreditPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);

// The service code that the list's chosen item stands for (0 with no item or a typed text).
std::uint8_t ServiceCodeOfList(const QComboBox& list);
// The item that a stored service code selects (-1 for none).
int ServiceItemOfCode(const QComboBox& list, std::uint8_t code);

// Clears a markup text that is not an integer, shows its page and gives it the focus.
void CheckPreAuthMarkup(TTerm_frm& form, const TermCreditPage& page);

} // namespace bo
