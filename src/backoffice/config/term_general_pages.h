// The controls of the terminal form's first three notebook pages and their binding rows over
// the terminal record (TTermTag): "Root Page" (the terminal node's general settings),
// "Page1b" (Miscellaneous) and "Page2" (Receipt Configuration).
//
// Conversions beyond the plain check, choice, number and text rows:
//   upc_random_weight_bar_codes: three controls, one byte: 0 not allowed; 1 check digit,
//     length 5; 2 no check digit, length 5; 3 check digit, length 6; 4 no check digit,
//     length 6. Any other code shows as 0.
//   pos_max_details: a stored value above 400 becomes 400, also in the box.
//   cashier_timeout, clerk_timeout, refresh_timeout: 0 to 9999 are stored; any other typed
//     value keeps the record's value, which the box shows again.
//   cash_in_drawer_limit (8-byte float): leading blanks dropped, digits, "-" and "." only,
//     else 0; shown with 2 decimals cut to 7 characters.
//   hide_summary_grand_totals: the check box shows the inverse ("Terminal Summary Grand
//     Totals:" checked stores 0).
//   language_descriptor: the chosen list entry or the typed text, 3 characters.
// The general page's terminal_num (the node's number), its "Next Receipt #:" box (POSNUM.Dat)
// and the page caption strip are handled by the terminal node itself.
#pragma once

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace platform::ui {
class Edit;
}

namespace bo {

class TTerm_frm;
struct TermBinding;

using EditBox = platform::ui::Edit;

// "Root Page": the terminal node's own page.
struct TermRootPage {
    EditBox* Edit1Pag1 = nullptr; // "Comments:"
    EditBox* Edit5Pag1 = nullptr; // "Current Sale Directory:"
    EditBox* Edit3Pag1 = nullptr; // "Typical department:"
    QComboBox *ComboBox1Pag1 = nullptr, *ComboBox2Pag1 = nullptr, *ComboBox4Pag1 = nullptr;
    EditBox* Edit6Pag1 = nullptr; // "Maximum Details Per Transaction:"
    QCheckBox *CheckBox2Pag1 = nullptr, *CheckBox3Pag1 = nullptr, *CheckBox4Pag1 = nullptr,
              *CheckBox7Pag1 = nullptr, *CheckBox8Pag1 = nullptr, *CheckBox5Pag1 = nullptr;
    QComboBox *ComboBoxP1Cashier2 = nullptr, *ComboBoxP1Cashier3 = nullptr, *ComboBoxP1Cashier1 = nullptr;
    QComboBox *ComboBoxP1Clerk2 = nullptr, *ComboBoxP1Clerk4 = nullptr, *ComboBoxP1Clerk1 = nullptr,
              *ComboBoxP1Clerk3 = nullptr;
    QCheckBox *GroupBox3Pag1CkB1 = nullptr, *GroupBox3Pag1CkB2 = nullptr;
    QComboBox* GroupBox3Pag1CmB3 = nullptr;
    QCheckBox *GroupBox3Pag1CkB3 = nullptr, *chkbxSupport13DigitsRwbc = nullptr;
    QCheckBox *chkbxUnattendedOperation = nullptr, *chkbxBlockNegativeQty = nullptr,
              *chkbxSupportRandomMessageCycle = nullptr, *chkbxSpecialOrderCreateAutoReturn = nullptr,
              *chkbxSpecialOrderAutoActivate = nullptr;
    QCheckBox* chkbxSupportPrescriptionBarcode = nullptr;
    EditBox *edPrescriptionSentinal = nullptr, *edPrescriptionStartPosition = nullptr,
            *edPrescriptionLength = nullptr, *edPrescriptionAmountStartPosition = nullptr,
            *edPrescriptionAmountLength = nullptr, *edPrescriptionCentsStartPosition = nullptr;
    EditBox* Edit10 = nullptr; // "Next Receipt #:"
    QLabel* Edit10Label = nullptr;
};

// "Page1b": Miscellaneous.
struct TermMiscPage {
    QComboBox *ComboBox1Pag2 = nullptr, *ComboBox2Pag2 = nullptr;
    EditBox *Edit1Page2 = nullptr, *Edit2page2 = nullptr, *Edit3page2 = nullptr;
    QCheckBox* CheckBox1pag2 = nullptr;
    QComboBox* ComboBox3Pag2 = nullptr;
    QCheckBox *CheckBox2Pag2 = nullptr, *CheckBox3pag2 = nullptr, *CheckBox4pag2 = nullptr;
    EditBox *Edit4Page2 = nullptr, *edClerkTimeout = nullptr, *Edit5page2 = nullptr, *Edit6page2 = nullptr;
    QCheckBox *CheckBox5pag2 = nullptr, *CheckBox5pag2b = nullptr, *CheckBox6pag2 = nullptr,
              *CheckBox7pag2 = nullptr, *CheckBox8pag2 = nullptr, *CheckBox9pag2 = nullptr,
              *CheckBox11pag2 = nullptr, *CheckBox10pag2 = nullptr;
    EditBox* Edit8Page2 = nullptr;
    QComboBox *ComboBox4Pag2 = nullptr, *cmbxSpecialOrderPrintLocation = nullptr,
              *cmbxQuotationPrintLocation = nullptr, *cmbxPackingSlipPrintLocation = nullptr;
    EditBox *edWorkAloneMinute = nullptr, *edWorkAloneEscalate = nullptr;
    QCheckBox *autoSalesFileMaintenance = nullptr, *chkbxAutoPromptShipToAddress = nullptr;
    // The column of receipt and prompt switches: bound by the Cash Drawer page's object.
    QCheckBox *chkbxHideZeroPricedItemsOnReceipt = nullptr,
              *chkbxDeferTagAlongBottleDepositOnReceipt = nullptr,
              *chkbxDisableSpecialOrderAutoPrint = nullptr, *chkbxShowBottleDepositDetails = nullptr,
              *chkbxHideDepositDetails = nullptr, *chkbxReceiptCancelSale = nullptr,
              *chkbxCreditNotePopupList = nullptr, *chkbxGiftCertificatePopupList = nullptr,
              *chkbxGiftcardPopupList = nullptr, *chkbxSkipRefundPrompt = nullptr,
              *chkbxPromptPostalCode = nullptr;
};

// "Page2": Receipt Configuration.
struct TermReceiptPage {
    // "Double Width Options (Receipt)"
    EditBox* Edit12P3 = nullptr;
    QCheckBox *CheckBox10P3 = nullptr, *CheckBox11P3 = nullptr, *CheckBox12P3 = nullptr,
              *CheckBox13P3 = nullptr, *CheckBox14P3 = nullptr, *CheckBox15P3 = nullptr,
              *CheckBox16P3 = nullptr, *CheckBox17P3 = nullptr;
    // "Primary Printer"
    QComboBox *ComboBox1Page3 = nullptr, *ComboBox4Page3 = nullptr, *ComboBox5Page3 = nullptr,
              *ComboBox6Page3 = nullptr;
    EditBox *Edit1Page3 = nullptr, *Edit2Page3 = nullptr;
    QCheckBox *CheckBoxDESC2printPage3 = nullptr, *chkbxPrint_Messages_Small_Font = nullptr,
              *chkbxSuppress_Chit = nullptr, *CheckBox1Page3 = nullptr, *chkbxAutoCutPreChit = nullptr,
              *chkbxSingleItemGiftReceipt = nullptr, *ChkbxAutoGiftReceipt = nullptr;
    QComboBox *ComboBox7Page3 = nullptr, *cmbxGasUom = nullptr;
    QCheckBox *chkbxCustomerCodeOnReceipt = nullptr, *CheckBox18P3 = nullptr,
              *chkbxPrintCustomerPhoneNumber = nullptr, *CheckBox10Page3 = nullptr, *CheckBox2Page3 = nullptr,
              *CheckBox7Page3 = nullptr, *chkbxAlwaysRecordVoidLine = nullptr, *CheckBox8Page3 = nullptr,
              *CheckBoxAUtoCopyonholdPage3 = nullptr;
    QComboBox *ComboBox10Page3 = nullptr, *ComboBox11Page3 = nullptr;
    // "Secondary Printer"
    QComboBox* ComboBox2Page3 = nullptr;
    EditBox *Edit3Page3 = nullptr, *Edit4Page3 = nullptr, *Edit5Page3 = nullptr, *Edit6Page3 = nullptr;
    QComboBox* ComboBox8Page3 = nullptr;
    EditBox *Edit7Page3 = nullptr, *Edit8Page3 = nullptr;
    QComboBox* Edit9Page3 = nullptr; // "Subtotal:", a choice list
    QCheckBox* CheckBox9Page3 = nullptr;
    EditBox* Edit4Page3a = nullptr;
    // Bound by the Cash Drawer page's object.
    QCheckBox *chkbxNbLiquorFormat = nullptr, *chkbxSuppressZeroQty = nullptr;
    // "Remote Printer"
    QComboBox* ComboBox3Page3 = nullptr;
    QCheckBox *chkbxSpecialOrderExclusivity = nullptr, *chkbxRemotePosnum = nullptr,
              *chkbxRemotePosnum_dw = nullptr, *chkbxRemoteCustomerName = nullptr,
              *chkbxRemoteCustomerName_dw = nullptr, *chkbxRemoteDate = nullptr,
              *chkbxRemoteDate_dw = nullptr, *chkbxRemoteTime = nullptr, *chkbxRemoteTime_dw = nullptr,
              *chkbxRemoteDetails = nullptr, *chkbxRemoteDetails_dw = nullptr;
    EditBox* edRemoteCaption = nullptr;
    // "On Sale Options", "Stepwise Options", "Frequent Shopper Options"
    QCheckBox *CheckBoxP3GRP13E1 = nullptr, *CheckBoxP3GRP13E2 = nullptr, *CheckBoxP3GRP14E1 = nullptr,
              *CheckBoxP3GRP14E2 = nullptr;
    QComboBox* ComboBox9Page3 = nullptr;
    QCheckBox *CheckBox3Page3 = nullptr, *CheckBox4Page3 = nullptr, *CheckBox5Page3 = nullptr;
    QComboBox* ComboBox6bPage3 = nullptr;
};

// Each builds its page's controls on `page` and appends their rows to `rows`.
TermRootPage BuildTermRootPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermMiscPage BuildTermMiscPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermReceiptPage BuildTermReceiptPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);

} // namespace bo
