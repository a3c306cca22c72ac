// Layout of the terminal settings record TermTag.Dat / Terminal.sys (1406 bytes; the
// register reads the first 1405): the one field table that the back office's record class
// and the register's reader both use.
//
// One line per field: name, offset, element width, element count, kind, accessor form,
// read limit (see record_fields.h), and what the terminal settings pages show for it.
// Packed, little-endian; texts cp1252 and zero-terminated within their width.
// Code lists used below:
//   port code: 0 NONE, 1 COM1, 2 COM2, 3 COM3, 4 COM4, 5 to 12 COM5 (Address) to COM12 (Address)
//   parity code: 0 NONE, 1 ODD, 2 EVEN
//   IRQ code: 0 DEFAULT; 1 to 16 for interrupt 0 to 15
//   card network service code (network_service): 0 No Authorization, 1 Demo (Credit only),
//     2 NCR (Credit only), 3 NCR Credit / TD via NCR Debit / KEYCORP PINPad, 4 Bank Of Montreal /
//     ATALLA PINPad, 5 SNS (Credit only), 6 SNS / NBS PINPad, 7 Royal Bank / IVI POSPAD,
//     8 Bank Of Nova Scotia / POSPAD, 9 Bank Of Nova Scotia / IVI PINPad v7.79, 10 CIBC (Credit
//     only), 11 CIBC / ALLEGRO PINSmart, 12 Client for host specific server (Credit only),
//     13 Client for host specific server (Credit and Debit), 14 TD / KEYCORP PINPad, 15 Demo /
//     DEMO PINPad, 16 Royal Bank / IVI PINPad v20.10, 17 Royal Bank / IVI PINSmart, 18 VisaNet
//     (USA) / Verifone PINPad 2000, 19 NTN POSPad (USA), 20 Bank Of Nova Scotia / IVI PINSmart,
//     21 TD / IVI PINSmart, 22 ICVERIFY - USA D1, 23 PC Charge - USA D2, 24 Mercury Payment
//     Systems (Canada), 25 Mercury Payment Systems (USA), 26 Global SoftPay, 27 Moneris Vx810
//     POSPAD (IP Interface), 28 Paymentech SoftPay, 29 Global Telium (IP Interface), 30 Moneris
//     IPP320 POSPAD (IP Interface)
//   scale type code (sc_type): 0 NONE, 1 4100-3 or SC-311T, 2 MAGELLAN PSC Dual Cable, 3 TEC SL47,
//     4 ICL - ORION, 5 MAGELLAN PSC Single Cable, 6 NCI 6702, 7 NCR 7875, 8 NCR 7878 Single Cable,
//     9 Metrologic DC, 10 Metrologic SC, 11 Kilotech PD-1, 12 CAS PD-2Z
#pragma once

#include "shared/settings/record_fields.h"

namespace shared {

inline constexpr std::size_t kTermTagSize = 1406;
inline constexpr const char* kTermTagFileName = "TermTag.Dat";
inline constexpr const char* kTerminalSysFileName = "Terminal.sys";

// clang-format off
#define SHARED_TERMTAG_FIELDS(X, XN) \
    X(comments, 0, 51, 1, Text, TEXT, 0) \
    X(terminal_num, 51, 2, 1, Int16, I16, 0) \
    X(si_paper_type, 53, 1, 1, UInt8, BYTE, 0) /* Primary Printer: 0 INVOICE, 1 RECEIPT, 2 SMART RECEIPT, 3 SMART INVOICE, 4 GRAPHICS INVOICE, 5 SMART GRAPHICS INVOICE */ \
    X(si_line_feeds, 54, 2, 1, Int16, I16, 0) /* Primary Printer */ \
    X(si_page_len, 56, 2, 1, Int16, I16, 0) /* Secondary Printer */ \
    X(si_cpi, 58, 2, 1, Int16, I16, 0) /* Secondary Printer */ \
    X(si_lpi, 60, 2, 1, Int16, I16, 0) /* Secondary Printer */ \
    X(filler3, 62, 1, 1, UInt8, BYTE, 0) \
    X(bc_reader_port, 63, 1, 1, UInt8, BYTE, 0) /* port code */ \
    X(bc_baud, 64, 4, 1, Int32, I32, 0) \
    X(bc_parity, 68, 1, 1, UInt8, BYTE, 0) /* parity code */ \
    X(bc_data_bits, 69, 1, 1, UInt8, BYTE, 0) \
    X(bc_stop_bits, 70, 1, 1, UInt8, BYTE, 0) \
    X(bc_strip_lead, 71, 1, 1, UInt8, BYTE, 0) \
    X(bc_strip_trail, 72, 1, 1, UInt8, BYTE, 0) \
    X(mandatory_clerk_login, 73, 1, 1, Flag, FLAG, 0) /* true when Mandatory is Yes (Clerk Login) */ \
    X(ad_port, 74, 1, 1, UInt8, BYTE, 0) /* port code */ \
    X(ad_baud, 75, 4, 1, Int32, I32, 0) \
    X(ad_parity, 79, 1, 1, UInt8, BYTE, 0) /* parity code */ \
    X(ad_data_bits, 80, 1, 1, UInt8, BYTE, 0) \
    X(ad_stop_bits, 81, 1, 1, UInt8, BYTE, 0) \
    X(ad_height, 82, 2, 1, Int16, I16, 0) \
    X(ad_width, 84, 2, 1, Int16, I16, 0) \
    X(ad_control, 86, 7, 7, Text, ICHARS, 0) \
    X(dflt_dept, 135, 2, 1, Int16, I16, 0) /* typical department */ \
    X(si_desc_len, 137, 2, 1, Int16, I16, 0) /* Primary Printer */ \
    X(si_layaway_title, 139, 21, 1, Text, TEXT, 0) \
    X(si_paper_type_lpt2, 160, 1, 1, UInt8, BYTE, 0) /* Secondary Printer: 0 NONE, 1 INVOICE, 2 RECEIPT, 3 GRAPHICS INVOICE */ \
    X(select_sale, 161, 1, 1, Flag, FLAG, 0) \
    X(select_sale_name, 162, 16, 1, Text, TEXT, 0) \
    X(select_quotation, 178, 1, 1, Flag, FLAG, 0) \
    X(select_quotation_name, 179, 16, 1, Text, TEXT, 0) \
    X(select_layaway, 195, 1, 1, Flag, FLAG, 0) \
    X(select_layaway_name, 196, 16, 1, Text, TEXT, 0) \
    X(select_special_order, 212, 1, 1, Flag, FLAG, 0) \
    X(select_special_order_name, 213, 16, 1, Text, TEXT, 0) \
    X(select_no_sale, 229, 1, 1, Flag, FLAG, 0) \
    X(select_no_sale_name, 230, 16, 1, Text, TEXT, 0) \
    X(select_change_clerk, 246, 1, 1, Flag, FLAG, 0) \
    X(select_change_clerk_name, 247, 16, 1, Text, TEXT, 0) \
    X(qty_onoff_default, 263, 1, 1, Flag, FLAG, 0) \
    X(print_remarks, 264, 1, 1, Flag, FLAG, 0) \
    X(network_service, 265, 1, 1, Int8, SBYTE, 0) /* card network service code (list below) */ \
    X(network_terminal_num, 266, 13, 1, Text, TEXT, 0) \
    X(md_port, 279, 1, 1, UInt8, BYTE, 0) /* Modem Configuration: port code */ \
    X(md_baud, 280, 4, 1, Int32, I32, 0) \
    X(md_parity, 284, 1, 1, UInt8, BYTE, 0) /* Modem Configuration: parity code */ \
    X(md_data_bits, 285, 1, 1, UInt8, BYTE, 0) /* Modem Configuration */ \
    X(md_stop_bits, 286, 1, 1, UInt8, BYTE, 0) /* Modem Configuration */ \
    X(print_mode, 287, 1, 1, UInt8, BYTE, 0) /* Primary Printer: 0 CONTINUOUS, 1 BUFFERED */ \
    X(display_mode, 288, 1, 1, UInt8, BYTE, 0) /* 0 40-COLUMN, 1 80-COLUMN */ \
    X(cd_port, 289, 1, 1, UInt8, BYTE, 0) /* Drawer 1: port code */ \
    X(cd_baud, 290, 4, 1, Int32, I32, 0) \
    X(cd_parity, 294, 1, 1, UInt8, BYTE, 0) /* Drawer 1: parity code */ \
    X(cd_data_bits, 295, 1, 1, UInt8, BYTE, 0) /* Drawer 1 */ \
    X(cd_stop_bits, 296, 1, 1, UInt8, BYTE, 0) /* Drawer 1 */ \
    X(cd_control, 297, 7, 2, Text, ICHARS, 0) \
    X(cd_status, 311, 1, 2, UInt8, IBYTE, 0) \
    X(cd_open_alarm, 313, 1, 1, UInt8, BYTE, 0) \
    X(cd_open_sales, 314, 1, 1, Flag, FLAG, 0) \
    X(current_sale_directory, 315, 41, 1, Text, TEXT, 0) /* current sale directory */ \
    X(io_port, 356, 1, 1, UInt8, BYTE, 0) \
    X(io_baud, 357, 4, 1, Int32, I32, 0) \
    X(io_parity, 361, 1, 1, UInt8, BYTE, 0) \
    X(io_data_bits, 362, 1, 1, UInt8, BYTE, 0) \
    X(io_stop_bits, 363, 1, 1, UInt8, BYTE, 0) \
    X(io_location, 364, 1, 12, Flag, IFLAG, 0) \
    X(io_irq, 376, 1, 1, UInt8, BYTE, 0) \
    X(io_address, 377, 2, 1, UInt16, U16, 0) \
    X(future, 379, 9, 1, Text, TEXT, 0) \
    X(extended_keybd, 388, 1, 1, Flag, FLAG, 0) /* Extended Keyboard Handling */ \
    X(return_address, 389, 1, 1, UInt8, BYTE, 0) /* Secondary Printer: 0 NONE, 1 LEFT, 2 CENTRED */ \
    X(return_address_column, 390, 2, 1, Int16, I16, 0) /* Secondary Printer */ \
    X(mailing_address_column, 392, 2, 1, Int16, I16, 0) /* Secondary Printer */ \
    X(io_setup, 394, 13, 10, Text, ITEXT, 0) \
    X(io_setup2, 524, 24, 5, Text, ITEXT, 0) \
    X(language_descriptor, 644, 4, 1, Text, TEXT, 0) /* language of the terminal */ \
    X(double_width_line_width, 648, 2, 1, Int16, I16, 0) /* Double Width Options (Receipt) */ \
    X(double_width_company_name, 650, 1, 1, Flag, FLAG, 0) /* Company Name (Double Width Options (Receipt)) */ \
    X(double_width_receipt_num, 651, 1, 1, Flag, FLAG, 0) /* Receipt # (Double Width Options (Receipt)) */ \
    X(double_width_description, 652, 1, 1, Flag, FLAG, 0) /* Description (Double Width Options (Receipt)) */ \
    X(double_width_account_num, 653, 1, 1, Flag, FLAG, 0) /* Account # (Double Width Options (Receipt)) */ \
    X(remote_printer, 654, 1, 1, UInt8, NUM8, 0) \
    X(hh_type, 655, 1, 1, UInt8, BYTE, 0) /* 0 Metrologic Scanpal, 1 to 4 Telxon File (Format A) to (Format D) */ \
    X(hh_port, 656, 1, 1, UInt8, BYTE, 0) /* port code */ \
    X(hh_baud, 657, 4, 1, Int32, I32, 0) \
    X(hh_parity, 661, 1, 1, UInt8, BYTE, 0) /* parity code */ \
    X(hh_data_bits, 662, 1, 1, UInt8, BYTE, 0) \
    X(hh_stop_bits, 663, 1, 1, UInt8, BYTE, 0) \
    X(hh_irq, 664, 1, 1, UInt8, BYTE, 0) \
    X(hh_address, 665, 2, 1, UInt16, U16, 0) \
    X(hh_filler, 667, 4, 1, Text, TEXT, 0) \
    X(electronic_journal, 671, 1, 1, Flag, FLAG, 0) /* Electronic Journal */ \
    X(bc_irq, 672, 1, 1, UInt8, BYTE, 0) \
    X(bc_address, 673, 2, 1, UInt16, U16, 0) \
    X(ad_PeriodIsChar, 675, 1, 1, Flag, FLAG, 0) /* Period uses character position */ \
    X(ad_address, 676, 2, 1, UInt16, U16, 0) \
    X(md_irq, 678, 1, 1, UInt8, BYTE, 0) /* Modem Configuration: IRQ code */ \
    X(md_address, 679, 2, 1, UInt16, U16, 0) /* Modem Configuration: port I/O address, 0 for Default */ \
    X(cd_irq, 681, 1, 1, UInt8, BYTE, 0) \
    X(cd_address, 682, 2, 1, UInt16, U16, 0) /* Drawer 1: port I/O address, 0 for Default */ \
    X(double_width_on_acct_trans, 684, 1, 1, Flag, FLAG, 0) /* On Account Transactions (Double Width Options (Receipt)) */ \
    X(double_width_on_acct_balance, 685, 1, 1, Flag, FLAG, 0) /* On Account Balance (Double Width Options (Receipt)) */ \
    X(MagStripeTrailChrs, 686, 1, 1, UInt8, BYTE, 0) \
    X(si_text_page_len, 687, 2, 1, Int16, I16, 0) /* Secondary Printer */ \
    X(receipt_on_off, 689, 1, 1, UInt8, BYTE, 0) /* Primary Printer: 0 ON, 1 OFF */ \
    X(disable_keybd_repeat, 690, 1, 1, Flag, FLAG, 0) /* Disable Keyboard Repeat */ \
    X(frequent_shopper_flag, 691, 1, 1, Flag, FLAG, 0) /* Item Flag (Frequent Shopper Options) */ \
    X(frequent_shopper_discount, 692, 1, 1, Flag, FLAG, 0) /* Original Price & Discount (Frequent Shopper Options) */ \
    X(frequent_shopper_messages, 693, 1, 1, Flag, FLAG, 0) /* Messages (Frequent Shopper Options) */ \
    X(frequent_shopper_savings, 694, 1, 1, UInt8, NUM8, 0) /* Frequent Shopper Options: 0 Don't Print, 1 Memo Area, 2 Summary Area */ \
    X(scale_uom, 695, 1, 1, UInt8, BYTE, 0) /* Primary Printer: 0 N/A, 1 LB, 2 KG */ \
    X(upc_random_weight_bar_codes, 696, 1, 1, UInt8, BYTE, 0) /* UPC random-weight bar codes: 0 not allowed, 1 price check digit and product code length 5, 2 no check digit and length 5, 3 check digit and length 6, 4 no check digit and length 6 */ \
    X(auto_cutter, 697, 1, 1, Flag, FLAG, 0) /* Auto-Cut (Primary Printer) */ \
    X(compulsory_validation_cheque, 698, 1, 1, Flag, FLAG, 0) /* Compulsory Validation On Cheque */ \
    X(item_counter, 699, 1, 1, UInt8, BYTE, 0) /* 0 OFF, 1 SCREEN, 2 RECEIPT, 3 SCREEN & RECEIPT */ \
    X(cd2_port, 700, 1, 1, UInt8, BYTE, 0) /* Drawer 2: port code */ \
    X(cd2_baud, 701, 4, 1, Int32, I32, 0) \
    X(cd2_parity, 705, 1, 1, UInt8, BYTE, 0) /* Drawer 2: parity code */ \
    X(cd2_data_bits, 706, 1, 1, UInt8, BYTE, 0) /* Drawer 2 */ \
    X(cd2_stop_bits, 707, 1, 1, UInt8, BYTE, 0) /* Drawer 2 */ \
    X(cd2_control, 708, 7, 2, Text, ICHARS, 0) \
    X(cd2_status, 722, 1, 2, UInt8, IBYTE, 0) \
    X(cd2_open_alarm, 724, 1, 1, Flag, FLAG, 0) \
    X(cd2_open_sales, 725, 1, 1, Flag, FLAG, 0) \
    X(cd2_irq, 726, 1, 1, UInt8, BYTE, 0) \
    X(cd2_address, 727, 2, 1, UInt16, U16, 0) /* Drawer 2: port I/O address, 0 for Default */ \
    X(pp_type, 729, 1, 1, UInt8, BYTE, 0) \
    X(pp_port, 730, 1, 1, UInt8, BYTE, 0) /* Pinpad Configuration: port code */ \
    X(pp_baud, 731, 4, 1, Int32, I32, 0) \
    X(pp_parity, 735, 1, 1, UInt8, BYTE, 0) /* Pinpad Configuration: parity code */ \
    X(pp_data_bits, 736, 1, 1, UInt8, BYTE, 0) /* Pinpad Configuration */ \
    X(pp_stop_bits, 737, 1, 1, UInt8, BYTE, 0) /* Pinpad Configuration */ \
    X(pp_irq, 738, 1, 1, UInt8, BYTE, 0) /* Pinpad Configuration: IRQ code */ \
    X(pp_address, 739, 2, 1, UInt16, U16, 0) /* Pinpad Configuration: port I/O address, 0 for Default */ \
    X(cc_auxinfo, 741, 31, 6, Text, ITEXT, 0) \
    X(sc_type, 927, 1, 1, UInt8, BYTE, 0) /* scale type code (list below) */ \
    X(sc_port, 928, 1, 1, UInt8, BYTE, 0) /* port code */ \
    X(sc_baud, 929, 4, 1, Int32, I32, 0) \
    X(sc_parity, 933, 1, 1, UInt8, BYTE, 0) /* parity code */ \
    X(sc_data_bits, 934, 1, 1, UInt8, BYTE, 0) \
    X(sc_stop_bits, 935, 1, 1, UInt8, BYTE, 0) \
    X(sc_irq, 936, 1, 1, UInt8, BYTE, 0) \
    X(sc_address, 937, 2, 1, UInt16, U16, 0) \
    X(pos_max_details, 939, 2, 1, Int16, I16, 0) /* maximum details per transaction (the settings page keeps it at most 400) */ \
    X(alert_plu_does_not_exist, 941, 1, 1, UInt8, BYTE, 0) /* Alert PLU Does Not Exist */ \
    X(auto_print_summary_on_exit, 942, 1, 1, Flag, FLAG, 0) /* Print Cashier Report On Exit */ \
    X(online_transaction_writes, 943, 1, 1, Flag, FLAG, 0) \
    X(cash_in_drawer_limit, 944, 8, 1, Double, F64, 0) \
    X(cashier_timeout, 952, 2, 1, Int16, I16, 0) \
    X(udm_touch_screen, 954, 1, 1, Flag, FLAG, 0) \
    X(cd_select, 955, 7, 1, Text, CHARS, 0) \
    X(cd2_select, 962, 7, 1, Text, CHARS, 0) \
    X(validation_method, 969, 1, 1, UInt8, BYTE, 0) /* 0 METHOD-1, 1 METHOD-2, 2 METHOD-3 */ \
    X(UseHighMemory, 970, 1, 1, UInt8, BYTE, 0) /* 0 NONE, 1 AUTO DETECT, 2 EXPANDED (EMS), 3 EXTENDED */ \
    X(NetworkMode, 971, 1, 1, UInt8, BYTE, 0) \
    X(sales_directory, 972, 41, 1, Text, TEXT, 0) \
    X(MachineType, 1013, 1, 1, Int8, SBYTE, 0) /* 0 STANDARD, 1 CASIO, 2 OLIVETTI VECTOR */ \
    X(AllowCustomerCreation, 1014, 1, 1, UInt8, BYTE, 0) \
    X(MagStripeRejectTrack1, 1015, 1, 1, Flag, FLAG, 0) /* Reject Track 1 */ \
    X(receipt_format, 1016, 1, 1, UInt8, BYTE, 0) /* Primary Printer: 0 CODE ONLY, 1 CODE & DESC, 2 DESC ONLY, 3 DESC & CODE, 4 DSC/PRC/QTY/AMT */ \
    X(network_connect_retries, 1017, 2, 1, Int16, I16, 0) \
    X(double_width_credit_note, 1019, 1, 1, Flag, FLAG, 0) /* Credit Note (Double Width Options (Receipt)) */ \
    X(double_width_gift_certificate, 1020, 1, 1, Flag, FLAG, 0) /* Gift Certificate (Double Width Options (Receipt)) */ \
    X(auto_upload_count, 1021, 2, 1, Int16, I16, 0) \
    X(CC_TermNum, 1023, 2, 1, Int16, I16, 0) \
    X(auto_float_out, 1025, 1, 1, Flag, FLAG, 0) /* Auto Float Out */ \
    X(compulsory_validation_gift_certificate, 1026, 1, 1, Flag, FLAG, 0) /* Validation On Gift Certificate */ \
    X(compulsory_validation_refund, 1027, 1, 1, Flag, FLAG, 0) /* Validation On Refund */ \
    X(price_type_default, 1028, 1, 1, UInt8, BYTE, 0) /* Frequent Shopper Options: 0 NONE, 1 PRICE-A, 2 PRICE-B, 3 PRICE-C */ \
    X(expand_code, 1029, 1, 1, Flag, FLAG, 0) \
    X(big_window_row, 1030, 2, 1, Int16, I16, 0) \
    X(big_window_col, 1032, 2, 1, Int16, I16, 0) \
    X(bc_disable, 1034, 7, 1, Text, CHARS, 0) \
    X(bc_enable, 1041, 7, 1, Text, CHARS, 0) \
    X(negative_limit, 1048, 8, 1, Double, F64, 0) \
    X(extended_memory_start, 1056, 4, 1, Int32, I32, 0) \
    X(phone_number_on_receipt, 1060, 1, 1, Flag, FLAG, 0) /* Phone # (Primary Printer) */ \
    X(mandatory_customer_entry, 1061, 1, 1, Flag, FLAG, 0) /* Mandatory Customer Entry */ \
    X(number_of_pump_groups, 1062, 1, 1, UInt8, NUM8, 0) \
    X(gas_uom, 1063, 1, 1, UInt8, BYTE, 0) /* Primary Printer: 0 N/A, 1 GAL, 2 LTR */ \
    X(allow_training_mode_auths, 1064, 1, 1, UInt8, NONE, 0) \
    X(allow_auto_gas_auths, 1065, 1, 1, UInt8, NONE, 0) \
    X(auto_gas_auth_hour, 1066, 24, 1, Bytes, NONE, 0) \
    X(suppress_split_price_on_receipt, 1090, 1, 1, UInt8, NONE, 0) \
    X(print_price_on_remote, 1091, 1, 1, UInt8, NONE, 0) \
    XN(spooled_printer, 1092, 1, 1, Flag, FLAG, 0, readSpooled_Printer, writeSpooled_Printer) /* Spooled Printer */ \
    X(mandatory_subtotal_press, 1093, 1, 1, UInt8, NONE, 0) \
    X(mandatory_user_on_sign_off, 1094, 1, 1, UInt8, NONE, 0) \
    X(mandatory_user_on_log_off, 1095, 1, 1, UInt8, NONE, 0) \
    X(start_trans_kde_jobnum, 1096, 2, 1, Int16, NONE, 0) \
    X(refund_handling_on_receipt, 1098, 1, 1, UInt8, NONE, 0) \
    X(display_balance_and_credit_limit, 1099, 1, 1, UInt8, NONE, 0) \
    X(receipt_date_format, 1100, 1, 1, Flag, FLAG, 0) \
    X(auto_copies_details, 1101, 1, 1, Flag, FLAG, 0) /* Auto Copies Details (Primary Printer) */ \
    X(auto_copies_signature, 1102, 1, 1, Flag, FLAG, 0) /* Auto Copies Signature (Primary Printer) */ \
    X(customer_address_on_receipt, 1103, 1, 1, Flag, FLAG, 0) /* Print Customer Address (Primary Printer) */ \
    X(ad_echo_keyboard_input, 1104, 1, 1, Flag, FLAG, 0) /* Echo Keyboard Input */ \
    X(skip_auth_prompt_refund, 1105, 1, 1, Flag, FLAG, 0) /* Skip Auth Prompt Refund (Card # Masking) */ \
    X(disable_proceed_without_auth, 1106, 1, 1, Flag, FLAG, 0) /* Disable Proceed Without Auth (Card # Masking) */ \
    X(invoice_subtotal, 1107, 1, 1, UInt8, NUM8, 0) /* Secondary Printer: 0 Deposit Included, 1 Deposit Not Included */ \
    X(print_unit_size, 1108, 1, 1, Flag, FLAG, 0) /* Liquor Format (Secondary Printer) */ \
    X(random_weight_lead_zeros, 1109, 1, 1, Flag, FLAG, 0) /* Allow Leading Zeros (UPC Random Weight Bar Codes) */ \
    X(msr_reader_port, 1110, 1, 1, UInt8, BYTE, 0) /* port code */ \
    X(msr_baud, 1111, 4, 1, Int32, I32, 0) \
    X(msr_parity, 1115, 1, 1, UInt8, BYTE, 0) /* parity code */ \
    X(msr_data_bits, 1116, 1, 1, UInt8, BYTE, 0) \
    X(msr_stop_bits, 1117, 1, 1, UInt8, BYTE, 0) \
    X(store_close_on_terminal_close, 1118, 1, 1, Flag, FLAG, 0) /* Initiate Store Close on Terminal Close */ \
    X(debit_card_masking_original, 1119, 1, 1, Flag, FLAG, 0) /* Debit Card Masking Original (Card # Masking) */ \
    X(debit_card_masking_copy, 1120, 1, 1, Flag, FLAG, 0) /* Debit Card Masking Copy (Card # Masking) */ \
    X(credit_card_masking_original, 1121, 1, 1, Flag, FLAG, 0) /* Credit Card Masking Original (Card # Masking) */ \
    X(credit_card_masking_copy, 1122, 1, 1, Flag, FLAG, 0) /* Credit Card Masking Copy (Card # Masking) */ \
    X(suppress_last_char_sequence_num, 1123, 1, 1, Flag, FLAG, 0) /* Suppress Last Char Sequence # (Card # Masking) */ \
    X(msr_User_Track, 1124, 1, 1, UInt8, BYTE, 0) /* MSR Track: 0 Disable, 1 Track 1, 2 Track 2 */ \
    X(msr_User_Sentinel, 1125, 1, 1, Char, SPECIAL, 0) \
    X(msr_User_ID_Start, 1126, 1, 1, UInt8, BYTE, 0) /* ID Start Position (Employee Card) */ \
    X(msr_User_ID_Length, 1127, 1, 1, UInt8, BYTE, 0) /* ID Length (Employee Card) */ \
    X(msr_User_PWRD_Start, 1128, 1, 1, UInt8, BYTE, 0) /* Password Start Pos. (Employee Card) */ \
    X(msr_User_PWRD_Length, 1129, 1, 1, UInt8, BYTE, 0) /* Password Length (Employee Card) */ \
    X(mandatory_cashier_login, 1130, 1, 1, Flag, FLAG, 0) /* true when Mandatory is Yes (Cashier Login) */ \
    X(show_cashier_list, 1131, 1, 1, Flag, FLAG, 0) /* true when Default To List is Yes (Cashier Login) */ \
    X(show_clerk_list, 1132, 1, 1, Flag, FLAG, 0) /* true when Default To List is Yes (Clerk Login) */ \
    X(skip_clerk_password, 1133, 1, 1, Flag, FLAG, 0) /* true when Password Required is No (Clerk Login) */ \
    X(show_cashier_list_order, 1134, 1, 1, UInt8, BYTE, 0) /* Sort List By: 0 Cashier ID, 1 Cashier Name */ \
    X(show_clerk_list_order, 1135, 1, 1, UInt8, BYTE, 0) /* Sort List By: 0 Clerk ID, 1 Clerk Name */ \
    X(terminal_summary_date_range, 1136, 1, 1, Flag, FLAG, 0) /* Terminal Summary Date Range */ \
    X(disable_customer_create, 1137, 1, 1, Flag, FLAG, 0) /* Disable Customer Creation */ \
    X(force_cash_declaration, 1138, 1, 1, Flag, FLAG, 0) /* Force Cash Declaration Before POS Close */ \
    X(si_top_feeds, 1139, 1, 1, UInt8, BYTE, 0) /* Invoice Top Margin (Secondary Printer) */ \
    X(auto_copies_onhold, 1140, 1, 1, Flag, FLAG, 0) /* Auto Reprint Onhold Details (Primary Printer) */ \
    X(print_desc2, 1141, 1, 1, Flag, FLAG, 0) \
    X(refresh_timeout, 1142, 2, 1, Int16, I16, 0) \
    X(clerk_format, 1144, 1, 1, UInt8, BYTE, 0) /* Clerk # Format: 0 Print Name, 1 Print Clerk #, 2 None */ \
    X(cashier_format, 1145, 1, 1, UInt8, BYTE, 0) \
    X(hide_summary_grand_totals, 1146, 1, 1, Flag, FLAG, 0) /* true hides the grand totals of the terminal summary (the settings page shows the inverse, Terminal Summary Grand Totals) */ \
    X(suppress_summary_zero_totals, 1147, 1, 1, Flag, FLAG, 0) /* Terminal Summary Suppress Zeros */ \
    X(bc_receipt_trans, 1148, 1, 1, Flag, FLAG, 0) /* Trans # (Transaction Bar Code) */ \
    X(bc_receipt_clerk, 1149, 1, 1, Flag, FLAG, 0) /* Clerk # (Transaction Bar Code) */ \
    X(bc_receipt_pts_elig, 1150, 1, 1, Flag, FLAG, 0) /* Clerk Points Eligible (Transaction Bar Code) */ \
    X(bc_receipt_pts_awrd, 1151, 1, 1, Flag, FLAG, 0) /* Clerk Points Awarded (Transaction Bar Code) */ \
    X(on_sale_discount, 1152, 1, 1, Flag, FLAG, 0) /* Original Price & Discount (On Sale Options) */ \
    X(on_sale_savings, 1153, 1, 1, Flag, FLAG, 0) /* Savings (On Sale Options) */ \
    X(stepwise_discount, 1154, 1, 1, Flag, FLAG, 0) /* Original Price & Discount (Stepwise Options) */ \
    X(stepwise_savings, 1155, 1, 1, Flag, FLAG, 0) /* Savings (Stepwise Options) */ \
    X(subtotal_required, 1156, 1, 1, Flag, FLAG, 0) /* Subtotal Required */ \
    X(alert_plu_does_exist, 1157, 1, 1, UInt8, BYTE, 0) /* Beep On Positive Scan */ \
    X(prompt_zero_price_dept, 1158, 1, 1, UInt8, BYTE, 0) /* 0 PROMPT FOR PRICE, 1 INITIATE SEARCH BY DEPARTMENT */ \
    X(print_signature_line, 1159, 1, 1, Flag, FLAG, 0) /* Print Signature Line (Primary Printer) */ \
    X(chk_reader_type, 1160, 1, 1, UInt8, BYTE, 0) /* Type: 0 NONE, 1 MAG-TEK */ \
    X(chk_reader_port, 1161, 1, 1, UInt8, BYTE, 0) \
    X(chk_baud, 1162, 4, 1, Int32, I32, 0) \
    X(chk_parity, 1166, 1, 1, UInt8, BYTE, 0) /* Parity: parity code */ \
    X(chk_data_bits, 1167, 1, 1, UInt8, BYTE, 0) /* Data Bits */ \
    X(chk_stop_bits, 1168, 1, 1, UInt8, BYTE, 0) /* Stop Bits */ \
    X(chk_service, 1169, 1, 1, UInt8, BYTE, 0) /* Auth Service: 0 DEFAULT, 1 Global Check */ \
    X(chk_terminal_num, 1170, 13, 1, Text, TEXT, 12) \
    X(chk_phone_number, 1183, 15, 1, Text, TEXT, 14) \
    X(chk_def_state_code, 1198, 3, 1, Text, TEXT, 2) \
    X(rfnd_authnum, 1201, 11, 1, Text, TEXT, 10) \
    X(autoSalesFileMaintenance, 1212, 1, 1, Flag, NONE, 0) \
    XN(single_item_gift_receipt, 1213, 1, 1, Flag, FLAG, 0, readSingleItemGiftReceipt, writeSingleItemGiftReceipt) /* Single Item Gift Receipt (Primary Printer) */ \
    X(bc_scanner_type, 1214, 1, 1, UInt8, BYTE, 0) /* 0 Barcode, 1 USC Spirit 2000, 2 USC Spirit 4000 */ \
    X(credit_mask_style, 1215, 1, 1, UInt8, BYTE, 0) \
    X(debit_mask_style, 1216, 1, 1, UInt8, BYTE, 0) \
    X(pre_auth_mode, 1217, 1, 1, Flag, FLAG, 0) /* Pre-Auth Mode */ \
    X(pre_auth_percent_markup, 1218, 4, 1, Int32, I32, 0) \
    X(debit_gratuity, 1222, 1, 1, Flag, FLAG, 0) /* Debit Gratuity */ \
    XN(auto_cut_pre_chit, 1223, 1, 1, Flag, FLAG, 0, readchkbxAutoCutPreChit, writechkbxAutoCutPreChit) /* Pre-Chit (Primary Printer) */ \
    XN(print_customer_phone_number, 1224, 1, 1, Flag, FLAG, 0, readchkbxPrintCustomerPhoneNumber, writechkbxPrintCustomerPhoneNumber) /* Phone # (Primary Printer) */ \
    X(kitchen_video, 1225, 1, 1, Flag, FLAG, 0) /* Kitchen Video */ \
    X(dvr_device, 1226, 1, 1, UInt8, BYTE, 0) /* 0 None, 1 I3-DVR, 2 Watch Net */ \
    X(dvr_address, 1227, 15, 1, Text, TEXT, 0) \
    X(dvr_camera, 1242, 4, 1, Int32, I32, 0) \
    X(dvr_port, 1246, 4, 1, Int32, I32, 0) \
    X(unattended_operation, 1250, 1, 1, Flag, FLAG, 0) /* Unattended Operation */ \
    X(customer_code_on_receipt, 1251, 1, 1, Flag, FLAG, 0) /* Print Customer # (Primary Printer) */ \
    XN(auto_gift_receipt, 1252, 1, 1, Flag, FLAG, 0, readchbxAutoGiftReceipt, writechkbxAutoGiftReceipt) /* Auto Print (Primary Printer) */ \
    XN(compulsory_drawer_close, 1253, 1, 1, Flag, FLAG, 0, readCompulsoryDrawerClose, writeCompulsoryDrawerClose) /* Printer Based Compulsory Drawer Close */ \
    XN(nbliquor_format, 1254, 1, 1, Flag, FLAG, 0, readNbLiquorFormat, writeNbliquorFormat) /* NB Liquor Format (Secondary Printer) */ \
    XN(block_negative_qty, 1255, 1, 1, Flag, FLAG, 0, readBlockNegativeQty, writeBlockNegativeQty) /* Block Negative Quantity Entry */ \
    XN(allow_scalable_item_repeat, 1256, 1, 1, Flag, FLAG, 0, readAllowScalableItemRepeat, writeAllowScalableItemRepeat) /* Allow Scalable Item Repeat */ \
    XN(capture_edc_transactions, 1257, 1, 1, Flag, FLAG, 0, readCaptureEdcTransactions, writeCaptureEdcTransactions) /* Capture EDC Transactions */ \
    XN(support_store_forward_voice_auth, 1258, 1, 1, Flag, FLAG, 0, readSupportStoreForwardVoiceAuth, writeSupportStoreForwardVoiceAuth) /* Support Store & Forward Voice Authorization */ \
    XN(support_real_time_voice_auth, 1259, 1, 1, Flag, FLAG, 0, readSupportRealTimeVoiceAuth, writeSupportRealTimeVoiceAuth) /* Support Real Time Voice Authorization */ \
    XN(special_order_exclusivity, 1260, 1, 1, Flag, FLAG, 0, readSpecialOrderExclusivity, writeSpecialOrderExclusivity) /* Special Order Exclusivity (Remote Printer) */ \
    XN(support_random_message_cycle, 1261, 1, 1, Flag, FLAG, 0, readSupportRandomMessageCycle, writeSupportRandomMessageCycle) /* Support Random Message Cycle */ \
    XN(support_13_digits_rwbc, 1262, 1, 1, Flag, FLAG, 0, readSupport13DigitsRwbc, writeSupport13DigitsRwbc) /* Support 13 Digits (UPC Random Weight Bar Codes) */ \
    XN(special_order_create_auto_return, 1263, 1, 1, Flag, FLAG, 0, readSpecialOrderCreateAutoReturn, writeSpecialOrderCreateAutoReturn) /* Special Order Create Auto Return */ \
    XN(special_order_auto_activate, 1264, 1, 1, Flag, FLAG, 0, readSpecialOrderAutoActivate, writeSpecialOrderAutoActivate) /* Special Order Auto Activate */ \
    XN(dvr_pos_emulation, 1265, 1, 1, UInt8, BYTE, 0, readDvrPosEmulation, writeDvrPosEmulation) /* 0 Orvanta, 1 NCR, 2 Silverware */ \
    XN(suppress_zero_qty, 1266, 1, 1, Flag, FLAG, 0, readSuppressZeroQty, writeSuppressZeroQty) /* Suppress Zero QTY (Secondary Printer) */ \
    XN(auto_prompt_ship_to_address, 1267, 1, 1, Flag, FLAG, 0, readAutoPromptShipToAddress, writeAutoPromptShipToAddress) /* Auto Prompt Ship To Address */ \
    XN(special_order_print_location, 1268, 1, 1, UInt8, BYTE, 0, readSpecialOrderPrintLocation, writeSpecialOrderPrintLocation) /* 0 Primary, 1 Secondary, 2 Remote, 3 Barcode */ \
    XN(quotation_print_location, 1269, 1, 1, UInt8, BYTE, 0, readQuotationPrintLocation, writeQuotationPrintLocation) /* 0 Primary, 1 Secondary, 2 Remote, 3 Barcode */ \
    XN(packing_slip_print_location, 1270, 1, 1, UInt8, BYTE, 0, readPackingSlipPrintLocation, writePackingSlipPrintLocation) /* 0 Primary, 1 Secondary, 2 Remote, 3 Barcode, 4 PLU Based */ \
    XN(hide_zero_priced_items_on_receipt, 1271, 1, 1, Flag, FLAG, 0, readHideZeroPricedItemsOnReceipt, writeHideZeroPricedItemsOnReceipt) /* Hide Zero Priced Items On Receipt */ \
    XN(defer_tag_along_bottle_deposit_on_receipt, 1272, 1, 1, Flag, FLAG, 0, readDeferTagAlongBottleDepositOnReceipt, writeDeferTagAlongBottleDepositOnReceipt) /* Defer Tag Along Bottle Deposit On receipt */ \
    XN(disable_special_order_auto_print, 1273, 1, 1, Flag, FLAG, 0, readDisableSpecialOrderAutoPrint, writeDisableSpecialOrderAutoPrint) /* Disable Special Order Auto Print */ \
    XN(show_bottle_deposit_details, 1274, 1, 1, Flag, FLAG, 0, readShowBottleDepositDetails, writeShowBottleDepositDetails) /* Separate Deposit Details */ \
    XN(clerk_timeout, 1275, 2, 1, Int16, I16, 0, readClerkTimeout, writeClerkTimeout) \
    XN(customer_display_price, 1277, 1, 1, UInt8, BYTE, 0, readCustomerDisplayPrice, writeCustomerDisplayPrice) /* Price: 0 Price + Taxes + Bottle Deposit, 1 Price Only */ \
    XN(kitchen_system, 1278, 1, 1, UInt8, BYTE, 0, readKitchenSystem, writeKitchenSystem) /* 0 Orvanta, 1 Logic Controls eNet */ \
    XN(kitchen_IP, 1279, 15, 1, Text, TEXT, 0, readKitchenIp, writeKitchenIp) \
    XN(kitchen_port, 1294, 4, 1, Int32, I32, 0, readKitchenPort, writeKitchenPort) \
    XN(kitchen_id, 1298, 4, 1, Int32, I32, 0, readKitchenId, writeKitchenId) \
    XN(remote_posnum, 1302, 1, 1, Flag, FLAG, 0, ReadRemotePosnum, writeRemotePosnum) /* Trans # (Remote Printer) */ \
    XN(remote_customer_name, 1303, 1, 1, Flag, FLAG, 0, ReadRemoteCustomerName, writeRemoteCustomerName) /* Name (Remote Printer) */ \
    XN(remote_date, 1304, 1, 1, Flag, FLAG, 0, ReadRemoteDate, writeRemoteDate) /* Date (Remote Printer) */ \
    XN(remote_time, 1305, 1, 1, Flag, FLAG, 0, ReadRemoteTime, writeRemoteTime) /* Time (Remote Printer) */ \
    XN(remote_details, 1306, 1, 1, Flag, FLAG, 0, ReadRemoteDetails, writeRemoteDetails) /* Details (Remote Printer) */ \
    XN(remote_posnum_dw, 1307, 1, 1, Flag, FLAG, 0, ReadRemotePosnum_dw, writeRemotePosnum_dw) /* Double Width (Remote Printer) */ \
    XN(remote_customer_name_dw, 1308, 1, 1, Flag, FLAG, 0, ReadRemoteCustomerName_dw, writeRemoteCustomerName_dw) /* Double Width (Remote Printer) */ \
    XN(remote_date_dw, 1309, 1, 1, Flag, FLAG, 0, ReadRemoteDate_dw, writeRemoteDate_dw) /* Double Width (Remote Printer) */ \
    XN(remote_time_dw, 1310, 1, 1, Flag, FLAG, 0, ReadRemoteTime_dw, writeRemoteTime_dw) /* Double Width (Remote Printer) */ \
    XN(remote_details_dw, 1311, 1, 1, Flag, FLAG, 0, ReadRemoteDetails_dw, writeRemoteDetails_dw) /* Double Width (Remote Printer) */ \
    XN(remote_caption, 1312, 10, 1, Text, TEXT, 0, ReadRemoteCaption, writeRemoteCaption) \
    XN(always_record_void_line, 1322, 1, 1, Flag, FLAG, 0, ReadAlwaysRecordVoidLine, writeAlwaysRecordVoidLine) \
    XN(receipt_cancel_sale, 1323, 1, 1, Flag, FLAG, 0, ReadReceiptCancelSale, writeReceiptCancelSale) /* Print Receipt On Void Sale */ \
    XN(credit_note_popup_list, 1324, 1, 1, Flag, FLAG, 0, ReadCreditNotePopupList, writeCreditNotePopupList) /* Credit Note Popup List */ \
    XN(gift_certificate_popup_list, 1325, 1, 1, Flag, FLAG, 0, ReadGiftCertificatePopupList, writeGiftCertificatePopupList) /* Gift Certificate Popup List */ \
    XN(giftcard_popup_list, 1326, 1, 1, Flag, FLAG, 0, ReadGiftcardPopupList, writeGiftcardPopupList) /* Giftcard Popup List */ \
    XN(print_messages_small_font, 1327, 1, 1, Flag, FLAG, 0, ReadPrintMessagesSmallFont, writePrintMessagesSmallFont) /* Print Messages Small Font (Primary Printer) */ \
    XN(suppress_chit, 1328, 1, 1, Flag, FLAG, 0, ReadSuppressChit, writeSuppressChit) /* Suppress Chit (Primary Printer) */ \
    XN(work_alone_minute, 1329, 2, 1, Int16, I16, 0, ReadWorkAloneMinute, writeWorkAloneMinute) /* Work Alone Alert (minutes) */ \
    XN(work_alone_escalate, 1331, 2, 1, Int16, I16, 0, ReadWorkAloneEscalate, writeWorkAloneEscalate) /* Work Alone Alert (minutes) */ \
    X(skip_refund_prompt, 1333, 1, 1, Flag, FLAG, 0) /* Skip Refund Prompt */ \
    X(prompt_postal_code, 1334, 1, 1, Flag, FLAG, 0) /* Prompt For Postal Code */ \
    X(support_prescription_barcode, 1335, 1, 1, Flag, FLAG, 0) /* Support Prescription Barcode (Pharmacy) */ \
    X(prescription_sentinal, 1336, 6, 1, Text, TEXT, 0) /* sentinel character of the prescription bar code (Pharmacy) */ \
    X(prescription_start_position, 1342, 1, 1, UInt8, BYTE, 0) /* Prescription# Start Position (Pharmacy) */ \
    X(prescription_length, 1343, 1, 1, UInt8, BYTE, 0) /* Prescription# Length (Pharmacy) */ \
    X(prescription_amount_start_position, 1344, 1, 1, UInt8, BYTE, 0) /* Amount Start Position (Pharmacy) */ \
    X(prescription_amount_length, 1345, 1, 1, UInt8, BYTE, 0) /* Amount Length (Pharmacy) */ \
    X(prescription_cents_start_position, 1346, 1, 1, UInt8, BYTE, 0) /* Cents Start Position (Pharmacy) */ \
    X(hide_deposit_details, 1347, 1, 1, Flag, FLAG, 0) /* Hide Deposit Details */ \
    X(terminal_summary_print_product_sales, 1348, 1, 1, Flag, FLAG, 0) /* Terminal Summary Print Product Sales */ \
    X(filler, 1349, 57, 1, Bytes, NONE, 0)
// clang-format on

enum class TermTagField : std::size_t { SHARED_TERMTAG_FIELDS(SHARED_FIELD_ID, SHARED_FIELD_ID_N) };

const platform::BinaryLayout& termtag_layout();
const platform::BinaryField& termtag_field(TermTagField id);

} // namespace shared
