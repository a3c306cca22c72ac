// The serial device pages of the terminal form and their binding rows over the terminal
// record: "Cash Drawer" ("Page4"), "Scanner" ("Page5"), "Card Reader - MSR" ("Page5b"),
// "Check Reader - MICR" ("Page5c"), "Customer Display" ("Page6"), "Handheld" ("Page3") and
// "Scale" ("Page8"). Each has a serial settings block (TermPageBuilder::port and the rest).
//
// Conversions beyond the plain rows:
//   Drawer commands and display commands: counted byte lists of at most six bytes.
//   cd_open_alarm and the drawer responses: the low 8 bits of a decimal number, shown with 0
//     as "0".
//   msr_User_Sentinel: the code of the one character typed, 0 for an empty box.
// The Cash Drawer page's object also moves the Miscellaneous page's column of receipt and
// prompt switches and the Receipt page's "NB Liquor Format:" and "Suppress Zero QTY:".
#pragma once

#include <array>
#include <vector>

#include "backoffice/config/term_general_pages.h"
#include "backoffice/config/term_page_builder.h"

namespace bo {

// One drawer's group of the Cash Drawer page.
struct TermDrawerGroup {
    QComboBox* Port = nullptr;
    TermSerialBlock Serial;                                        // no IRQ
    EditBox *Select = nullptr, *Open = nullptr, *Status = nullptr; // command boxes
    EditBox *OpenResponse = nullptr, *ClosedResponse = nullptr;
};

// "Page4": Cash Drawer. Drawer 1 is ComboBox9P4, ComboBox24P4, ComboBox6P4, ComboBox10P4 and
// Edit16P4 to Edit22P4; Drawer 2 ComboBox11P4, ComboBox25P4, ComboBox7P4, ComboBox12P4 and
// Edit25P4 to Edit31P4.
struct TermDrawerPage {
    EditBox* Edit13P4 = nullptr; // "Drawer Open Alarm (0-255 secs):"
    QCheckBox* chkbxCompulsoryDrawerClose = nullptr;
    TermDrawerGroup Drawer1, Drawer2;
};

// "Page5": Scanner.
struct TermScannerPage {
    QComboBox *ComboBox13P5 = nullptr, *cmbxScannerType = nullptr;
    TermSerialBlock Serial; // ComboBox26P5, ComboBox15P5, ComboBox33P5, ComboBox14P5, Edit34P5, Edit35P5
    // "Scanner Decoding Information", digits only
    EditBox *Edit36P5 = nullptr, *Edit37P5 = nullptr, *Edit6Pag5 = nullptr, *Edit6Pag5b = nullptr;
    // "Transaction Bar Code"
    QCheckBox *CheckBoxP5_G1_1 = nullptr, *CheckBoxP5_G1_2 = nullptr, *CheckBoxP5_G1_3 = nullptr,
              *CheckBoxP5_G1_4 = nullptr;
};

// "Page5b": Card Reader - MSR.
struct TermMsrPage {
    QComboBox* ComboBox13P5b = nullptr;
    TermSerialBlock Serial; // ComboBox33P5b, ComboBox14P5b, Edit34P5b, Edit35P5b: no address or IRQ
    EditBox* Edit74P_5b = nullptr;
    QCheckBox* CheckBox3_5b = nullptr; // "Reject Track 1:"
    // "Employee Card"
    QComboBox* ComboBox20P5b = nullptr;
    EditBox* Edit41P5b = nullptr; // "Opening Sentinel:"
    EditBox *Edit42P5b = nullptr, *Edit43P5b = nullptr, *Edit44P5b = nullptr, *Edit45P5b = nullptr;
};

// "Page5c": Check Reader - MICR.
struct TermMicrPage {
    QLabel* CaptionStrip = nullptr; // "Cheque Reader - MICR"
    QComboBox* Page5c_ComboBox2 = nullptr;
    TermSerialBlock Serial;                // Page5c_ComboBox3, Page5c_ComboBox4, Page5c_Edit1, Page5c_Edit2
    QComboBox* Page5c_ComboBox1 = nullptr; // "Type:"
};

// "Page6": Customer Display.
struct TermDisplayPage {
    QComboBox* ComboBox16P6 = nullptr;
    TermSerialBlock Serial; // ComboBox27P6, ComboBox34P6, ComboBox17P6, Edit40P6, Edit41P6: no IRQ
    EditBox *Edit42P6 = nullptr, *Edit43P6 = nullptr;
    QCheckBox *CheckBox20P7 = nullptr, *CheckBox20P6 = nullptr;
    std::array<EditBox*, 7> Commands{}; // Edit44P6 to Edit50P6: "Initialize:" to "Write Line Suffix:"
    QComboBox* cmbxCustomerDisplayPrice = nullptr;
};

// "Page3": Handheld.
struct TermHandheldPage {
    QComboBox* ComboBox1Page3B = nullptr;
    TermSerialBlock Serial;               // ComboBox2Page3B to ComboBox5Page3B, Edit6Page3B, Edit7Page3B
    QComboBox* ComboBox8Page3B = nullptr; // "Type:"
};

// "Page8": Scale.
struct TermScalePage {
    QComboBox* ComboBox28P8 = nullptr;
    TermSerialBlock Serial; // ComboBox41P8, ComboBox29P8, ComboBox38P8, ComboBox30P8, Edit72P8, Edit73P8
    QComboBox* ComboBox31P8 = nullptr; // "Type:"
    QCheckBox* chkbxAllowScalableItemRepeat = nullptr;
};

// Each builds its page's controls on `page` and appends their rows to `rows`. The Cash Drawer
// page also appends the rows of the switches that `misc` and `receipt` show.
TermDrawerPage BuildTermDrawerPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows,
                                   const TermMiscPage& misc, const TermReceiptPage& receipt);
TermScannerPage BuildTermScannerPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermMsrPage BuildTermMsrPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermMicrPage BuildTermMicrPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermDisplayPage BuildTermDisplayPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermHandheldPage BuildTermHandheldPage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);
TermScalePage BuildTermScalePage(TTerm_frm& form, QWidget* page, std::vector<TermBinding>& rows);

} // namespace bo
