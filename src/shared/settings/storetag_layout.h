// Layout of the store settings record STORETAG.DAT (6740 bytes; the register reads the
// first 6739, the account matching program the first 6656): the one field table that the
// back office's record class and the register's reader both use.
//
// One line per field: name, offset, element width, element count, kind, accessor form,
// read limit (see record_fields.h), and what the store settings editor shows for it.
// Packed, little-endian; texts cp1252 and zero-terminated within their width. float32
// tables [2][12] hold row i, column j at offset + 4 * (i * 12 + j). The four taxes are
// reached through the four-tax accessors of TStoreTag: taxes 0 and 1 in the fields near
// the start, taxes 2 and 3 in the fields suffixed 2, 3 or 4 near the end.
// The gift-card host fields (GC_IPAddress .. GC_userpin) and gift_receipt_encryption are
// secrets held in the clear: the file is created readable by the suite's user and group
// only, and nothing logs them.
#pragma once

#include "shared/settings/record_fields.h"

namespace shared {

inline constexpr std::size_t kStoreTagSize = 6740;
// The part of the record the account matching program reads and writes: it counts a file of
// at least this many bytes as whole and grows a shorter one only to this size.
inline constexpr std::size_t kStoreTagMatchingSize = 6656;
inline constexpr const char* kStoreTagFileName = "STORETAG.DAT";

// clang-format off
#define SHARED_STORETAG_FIELDS(X, XN) \
    X(comments, 0, 51, 1, Text, TEXT, 0) \
    X(filler1, 51, 1, 1, UInt8, NONE, 0) \
    X(suggest_refund_price, 52, 1, 1, Flag, FLAG, 0) /* Suggest REFUND Price */ \
    X(gift_certificate_type, 53, 1, 1, Int8, SBYTE, 0) \
    X(credit_issued_type, 54, 1, 1, Int8, SBYTE, 0) \
    X(credit_note_type, 55, 1, 1, Int8, SBYTE, 0) \
    X(debit_type, 56, 1, 1, Int8, SBYTE, 0) \
    X(tax_forgiveness_food_stamps, 57, 1, 1, UInt8, NUM8, 0) /* food-stamp tax forgiveness: 0 NONE, 1 PARTIAL, 2 FULL */ \
    X(tagalong_limit, 58, 2, 1, Int16, I16, 0) \
    X(trans_num_location, 60, 1, 1, Int8, SBYTE, 0) /* 0 Store, 1 Terminal, 2 Cashier */ \
    X(tax_name, 61, 5, 2, Text, SPECIAL, 0) \
    X(tax_rate, 71, 4, 24, Float, SPECIAL, 0) \
    X(tax_min, 167, 4, 24, Float, SPECIAL, 0) \
    X(tax_rate_desc, 263, 17, 12, Text, ITEXT, 0) \
    X(reg_tax_string, 467, 17, 2, Text, ITEXT, 0) \
    X(pay_type, 501, 6, 12, Text, ITEXT, 0) \
    X(PI_tender_string, 573, 17, 12, Text, ITEXT, 0) \
    X(cash_type, 777, 1, 1, Int8, SBYTE, 0) \
    X(si_num_msglines, 778, 2, 1, Int16, I16, 0) \
    X(si_message, 780, 71, 3, Text, ITEXT, 0) \
    X(si_foid_method, 993, 1, 1, Int8, SBYTE, 0) \
    X(si_foid_minimum, 994, 4, 1, Float, F32, 0) \
    X(si_foid_percent, 998, 4, 1, Float, F32, 0) \
    X(location, 1002, 1, 1, Flag, FLAG, 0) /* Store Location */ \
    X(store_num, 1003, 2, 1, Int16, I16, 0) \
    X(alt_cash_type, 1005, 1, 1, Int8, SBYTE, 0) \
    X(alt_exchange_rate, 1006, 4, 1, Float, F32, 0) \
    X(cust_collection, 1010, 1, 1, Flag, FLAG, 0) \
    X(compound_taxes, 1011, 1, 1, Flag, FLAG, 0) /* Compound Tax 2 */ \
    X(dflt_shorder_history_days, 1012, 2, 1, Int16, I16, 0) \
    X(on_acct_type, 1014, 1, 1, Int8, SBYTE, 0) \
    X(pay_cc_code, 1015, 2, 12, Text, ITEXT, 0) \
    X(pay_open_drawer, 1039, 1, 12, Int8, ISBYTE, 0) \
    X(next_plu_number, 1051, 8, 1, Double, F64, 0) \
    X(filler, 1059, 10, 1, Bytes, NONE, 0) \
    X(si_layaway_num_msglines, 1069, 2, 1, Int16, I16, 0) \
    X(si_layaway_message, 1071, 71, 3, Text, ITEXT, 0) \
    X(si_special_num_msglines, 1284, 2, 1, Int16, I16, 0) \
    X(si_special_message, 1286, 71, 3, Text, ITEXT, 0) \
    X(poll_retainOnHoldSales, 1499, 1, 1, Flag, FLAG, 0) \
    X(network_phone_number, 1500, 15, 1, Text, TEXT, 0) \
    X(network_option, 1515, 1, 12, UInt8, INUM8, 0) \
    X(floor_limit, 1527, 4, 12, Float, IF32, 0) \
    X(service_optional, 1575, 1, 1, Flag, FLAG, 0) \
    X(network_pay_type, 1576, 6, 12, Text, ITEXT, 0) \
    X(network_pay_code, 1648, 4, 12, Text, ITEXT, 0) \
    X(shift_tax_rate, 1696, 4, 24, Float, SPECIAL, 0) \
    X(cheque_type, 1792, 1, 1, Int8, SBYTE, 0) \
    X(product_code_length, 1793, 2, 1, Int16, I16, 0) \
    X(TerminalDirs, 1795, 51, 16, Text, ITEXT, 0) \
    X(food_stamp_type, 2611, 1, 1, Int8, SBYTE, 0) \
    X(manual_tax_code, 2612, 2, 1, Int16, I16, 0) \
    X(manual_tax_desc, 2614, 26, 1, Text, TEXT, 0) \
    X(coupon1_tax_code, 2640, 2, 1, Int16, I16, 0) /* tax code of coupon 1, counted from 1 (Coupon 1) */ \
    X(coupon1_desc, 2642, 31, 1, Text, TEXT, 0) \
    X(coupon2_desc, 2673, 31, 1, Text, TEXT, 0) \
    X(tender_maximum, 2704, 4, 12, Float, IF32, 0) \
    X(force_tender, 2752, 1, 12, Flag, IFLAG, 0) \
    X(PI_roa_string, 2764, 17, 12, Text, ITEXT, 0) \
    X(PI_total_string, 2968, 17, 12, Text, ITEXT, 0) \
    X(program_SecLev, 3172, 1, 100, Int8, ISBYTE, 0) \
    X(coupon2_tax_code, 3272, 2, 1, Int16, I16, 0) /* tax code of coupon 2, counted from 1 (Coupon 2) */ \
    X(blind_balancing, 3274, 1, 1, Flag, FLAG, 0) /* Blind Balancing */ \
    X(PI_cashier_string, 3275, 17, 12, Text, ITEXT, 0) \
    X(PI_clerk_string, 3479, 17, 12, Text, ITEXT, 0) \
    X(receipt_no_sale, 3683, 1, 1, Flag, FLAG, 0) /* Print receipt on NO SALE */ \
    X(price_entry_refund, 3684, 1, 1, Flag, FLAG, 0) /* Mandatory price entry on REFUND */ \
    X(tax_retro_tax1, 3685, 1, 10, Flag, SPECIAL, 0) \
    X(tax_retro_tax2, 3695, 1, 10, Flag, SPECIAL, 0) \
    X(tax_suppress_zero1, 3705, 1, 1, Flag, SPECIAL, 0) \
    X(tax_suppress_zero2, 3706, 1, 1, Flag, SPECIAL, 0) \
    X(tax_item1, 3707, 1, 10, Flag, SPECIAL, 0) \
    X(tax_item2, 3717, 1, 10, Flag, SPECIAL, 0) \
    X(si_message_new, 3727, 71, 3, Text, ITEXT, 0) \
    X(double_width_message, 3940, 1, 6, Flag, IFLAG, 0) /* Double Width (Sales Receipt/Invoice messages) */ \
    X(si_on_account_message, 3946, 71, 3, Text, ITEXT, 0) \
    X(layaway_copies, 4159, 2, 1, Int16, I16, 0) /* Layaway messages */ \
    X(special_copies, 4161, 2, 1, Int16, I16, 0) /* Special Order messages */ \
    X(tax_eligible_food_stamps, 4163, 1, 1, UInt8, NUM8, 0) /* food-stamp tax eligibility: 0 NONE, 1 TAX1, 2 TAX2, 3 BOTH */ \
    X(layaway_auto_reprint, 4164, 1, 1, Flag, FLAG, 0) /* Auto Reprint (Layaway messages) */ \
    X(special_auto_reprint, 4165, 1, 1, Flag, FLAG, 0) /* Auto Reprint (Special Order messages) */ \
    X(filler_used, 4166, 27, 1, Bytes, NONE, 0) \
    X(suppress_over_tender, 4193, 1, 12, Flag, IFLAG, 0) \
    X(si_credit_card_message2, 4205, 71, 3, Text, ITEXT, 0) \
    X(pay_copies, 4418, 2, 12, Int16, II16, 0) \
    X(si_frequent_shopper_message, 4442, 71, 4, Text, ITEXT, 0) \
    X(TerminalDirsMore, 4726, 31, 17, Text, ITEXT, 0) \
    X(tax_special_rounding, 5253, 1, 2, Flag, SPECIAL, 0) \
    X(tax_rounding_precision, 5255, 2, 2, Int16, SPECIAL, 0) \
    X(plu_create, 5259, 1, 1, Flag, FLAG, 0) /* Auto PLU Create (PLU Options) */ \
    X(plu_create_prompt, 5260, 1, 1, Flag, FLAG, 0) /* Prompt For Confirmation (PLU Options) */ \
    X(prompt_zero_price_plu, 5261, 1, 1, Flag, FLAG, 0) /* Prompt On Zero Price PLUs (PLU Options) */ \
    X(update_zero_price_plu, 5262, 1, 1, Flag, FLAG, 0) /* Update Price In PLU File (PLU Options) */ \
    X(validation_message, 5263, 41, 3, Text, ITEXT, 0) \
    X(validation_print_header, 5386, 1, 1, Flag, FLAG, 0) /* Print Header (On Validation) */ \
    X(validation_print_cardnum_license_birthdate, 5387, 1, 1, Flag, FLAG, 0) /* Print Card#/License#/Birth Date (On Validation) */ \
    X(OutputPollFileExtension, 5388, 4, 1, Text, TEXT, 0) \
    X(CC_PhoneType, 5392, 1, 1, Int8, SBYTE, 0) /* 0 Product, 1 Dept/Product, 2 Category/Product, 3 Dept/Category/Product */ \
    X(CC_RoutingAddress, 5393, 21, 1, Text, TEXT, 0) \
    X(CC_DelayLevel, 5414, 1, 1, Int8, SBYTE, 0) \
    X(validation_line_feeds, 5415, 2, 1, Int16, I16, 0) /* On Validation */ \
    X(tax_included_pricing, 5417, 1, 1, Flag, FLAG, 0) /* Tax Included Pricing (first tax code) */ \
    X(credit_card_copies, 5418, 2, 12, Int16, II16, 0) \
    X(allow_skus, 5442, 1, 1, Flag, FLAG, 0) /* Allow SKUs (PLU Options) */ \
    X(cash_in_drawer_limit_message, 5443, 41, 1, Text, TEXT, 0) \
    X(alt_cash_type_2, 5484, 1, 1, Int8, SBYTE, 0) \
    X(alt_exchange_rate_2, 5485, 4, 1, Float, F32, 0) \
    X(support_network_offline, 5489, 1, 1, UInt8, NUM8, 0) /* 0 NOT SUPPORTED, 1 YES - BATCH UPDATING, 2 YES - REAL TIME UPDATING, 3 YES - REAL TIME UPDATING (STORE & FORWARD) */ \
    X(use_tax_tables, 5490, 1, 1, Flag, FLAG, 0) /* Use Tax Tables */ \
    X(offline_update_iterations, 5491, 2, 1, Int16, NONE, 0) \
    X(auto_syncronize_databases, 5493, 1, 1, UInt8, NONE, 0) \
    X(gross_margin_percentage, 5494, 4, 1, Float, F32, 0) \
    X(rounded_amount, 5498, 4, 1, Text, TEXT, 0) \
    X(tax_desc1, 5502, 9, 10, Text, ITEXT, 0) \
    X(com_val_Coupon1, 5592, 1, 1, Flag, FLAG, 0) \
    X(com_val_Coupon2, 5593, 1, 1, Flag, FLAG, 0) \
    X(com_val_Void, 5594, 1, 1, Flag, FLAG, 0) \
    X(com_val_Refund, 5595, 1, 1, Flag, FLAG, 0) \
    X(com_val_Cancel, 5596, 1, 1, Flag, FLAG, 0) \
    X(accountability, 5597, 1, 1, UInt8, NUM8, 0) \
    X(shelf_tag_printing, 5598, 1, 1, UInt8, NUM8, 0) \
    X(maxnumrec, 5599, 2, 1, Int16, I16, 0) \
    X(negative_check_file, 5601, 1, 1, Flag, FLAG, 0) /* Negative Check File */ \
    X(prompt_for_license, 5602, 1, 1, Flag, FLAG, 0) /* Prompt For License # On Cheques */ \
    X(negative_check_display, 5603, 1, 1, Flag, FLAG, 0) /* Display Message On Fail */ \
    X(allow_exact_food_stamp_tendering, 5604, 1, 1, Flag, FLAG, 0) /* Exact Tendering Food Stamps */ \
    X(coupon1_food_stampable, 5605, 1, 1, Flag, FLAG, 0) /* Adjust Food Stamps Total (Coupon 1) */ \
    X(coupon2_food_stampable, 5606, 1, 1, Flag, FLAG, 0) /* Adjust Food Stamps Total (Coupon 2) */ \
    X(validation_print_trans_amount, 5607, 1, 1, Flag, FLAG, 0) /* Print Transaction Amount (On Validation) */ \
    X(validation_print_cheque_amount, 5608, 1, 1, Flag, FLAG, 0) /* Print Cheque Amount (On Validation) */ \
    X(on_acct_reissue_threshold, 5609, 4, 1, Float, F32, 0) \
    X(receipt_summary_report, 5613, 1, 1, Flag, FLAG, 0) /* Print receipt on SUMMARY REPORT */ \
    X(receipt_clerk_report, 5614, 1, 1, Flag, FLAG, 0) /* Print receipt on CLERK REPORT */ \
    X(receipt_cashier_report, 5615, 1, 1, Flag, FLAG, 0) /* Print receipt on CASHIER REPORT */ \
    X(secondary_negative_check_file, 5616, 1, 1, Flag, FLAG, 0) /* Secondary Negative Check File */ \
    X(credit_note_reissue_threshold, 5617, 4, 1, Float, F32, 0) \
    X(gift_certificate_reissue_threshold, 5621, 4, 1, Float, F32, 0) \
    X(CC_ServerDirectory, 5625, 51, 1, Text, TEXT, 0) \
    X(layaway_exact_match_required, 5676, 1, 1, Flag, FLAG, 0) /* Layaway Search Exact Match Required */ \
    X(special_exact_match_required, 5677, 1, 1, Flag, FLAG, 0) /* Special Search Exact Match Required */ \
    X(isolate_subtotal_discounts_seniors, 5678, 1, 1, Flag, FLAG, 0) \
    X(subtotal_discount_dept_seniors, 5679, 2, 1, Int16, I16, 0) \
    XN(CloseStoreTime, 5681, 9, 1, Text, SPECIAL, 0, readCloseStoreTime, writeCloseStoreTime) \
    X(barcode_style, 5690, 1, 1, UInt8, NUM8, 0) \
    X(week_start_day, 5691, 1, 1, UInt8, NONE, 0) \
    X(period_length, 5692, 1, 1, UInt8, NONE, 0) \
    X(start_of_year, 5693, 1, 6, UInt8, SPECIAL, 0) /* first fiscal month, 0 for January */ \
    X(CCA_Driver, 5699, 1, 1, UInt8, NONE, 0) \
    X(warn_on_hand_going_negative, 5700, 1, 1, Flag, FLAG, 0) /* Warn On Hand Qty Going Negative */ \
    X(sil_compliant, 5701, 1, 1, UInt8, NONE, 0) \
    X(respect_zero_credit_limit, 5702, 1, 1, Flag, FLAG, 0) /* Respect Zero Credit Limit */ \
    X(suppress_blanks_on_validation, 5703, 1, 1, Flag, FLAG, 0) /* Suppress Blank Lines (On Validation) */ \
    X(validation_margin, 5704, 2, 1, Int16, I16, 0) /* On Validation */ \
    X(disallow_mgr_override_credit_limit, 5706, 1, 1, Flag, FLAG, 0) /* Disallow Mgr Override Credit Limit */ \
    X(security_setting, 5707, 1, 1, Int8, SBYTE, 0) /* Terminal Sales Security Set By: 0 Cashier, 1 Clerk */ \
    X(accept_back_orders, 5708, 1, 1, Flag, FLAG, 0) \
    XN(isolate_subtotal_discounts_regular, 5709, 1, 1, Flag, FLAG, 0, readisolate_subtotal_discounts_Regular, writeisolate_subtotal_discounts_Regular) /* Isolate Subtotal Discounts */ \
    XN(subtotal_discount_dept_regular, 5710, 2, 1, Int16, I16, 0, readsubtotal_discount_dept_Regular, writesubtotal_discount_dept_Regular) /* Subtotal Discount Dept# */ \
    X(auto_count, 5712, 12, 1, Bytes, NONE, 0) \
    X(efood_stamp_type, 5724, 1, 1, Int8, SBYTE, 0) \
    X(mfg_coupon_type, 5725, 1, 1, Int8, SBYTE, 0) \
    X(customer_profile, 5726, 1, 1, Flag, FLAG, 0) /* Customer Profiling */ \
    X(visa_type, 5727, 1, 1, Int8, SBYTE, 0) \
    X(mastercard_type, 5728, 1, 1, Int8, SBYTE, 0) \
    X(amex_type, 5729, 1, 1, Int8, SBYTE, 0) \
    X(discover_type, 5730, 1, 1, Int8, SBYTE, 0) \
    X(insignia_type, 5731, 1, 1, Int8, SBYTE, 0) \
    X(enroute_type, 5732, 1, 1, Int8, SBYTE, 0) \
    X(jcb_type, 5733, 1, 1, Int8, SBYTE, 0) \
    X(electronic_benefits_type, 5734, 1, 1, Int8, SBYTE, 0) \
    X(customer_Profile_row, 5735, 2, 1, Int16, NONE, 0) \
    X(customer_Profile_col, 5737, 2, 1, Int16, NONE, 0) \
    XN(points_loyalty_program, 5739, 1, 1, Flag, FLAG, 0, readPoints_Loyalty_program, writePoints_Loyalty_program) /* Support Customer Loyalty Programs */ \
    X(points_type, 5740, 2, 1, Int16, SPECIAL, 0) \
    X(points_single_point_value, 5742, 8, 1, Double, NONE, 0) \
    X(points_percentage, 5750, 8, 1, Double, NONE, 0) \
    X(points_threshhold, 5758, 8, 1, Double, NONE, 0) \
    X(bottle_deposit_dept, 5766, 5, 1, Text, SPECIAL, 0) /* Bottle Deposit Dept# */ \
    X(taxes_points_eligible, 5771, 1, 1, Flag, FLAG, 0) /* Tax Points Eligible */ \
    X(points_redemption_multiple, 5772, 8, 1, Double, F64, 0) \
    X(customer_level_cheque_auth_reqd, 5780, 1, 1, Flag, FLAG, 0) /* Customer Level Cheque Auth Required */ \
    X(support_serialized_inventory, 5781, 1, 1, Flag, FLAG, 0) \
    X(business_date_cutoff_hour, 5782, 2, 1, Int16, I16, 0) \
    X(support_air_miles, 5784, 1, 1, Flag, FLAG, 0) \
    X(air_miles_sponsor_code, 5785, 5, 1, Text, TEXT, 0) \
    X(air_miles_offer_code, 5790, 9, 1, Text, TEXT, 0) \
    X(air_miles_location_code, 5799, 5, 1, Text, TEXT, 0) \
    X(air_miles_standard_threshhold, 5804, 4, 1, Float, F32, 0) \
    X(block_refund, 5808, 1, 12, Flag, IFLAG, 0) \
    X(points_calculation_based_on, 5820, 1, 1, Int8, SBYTE, 0) /* 0 Subtotal, 1 Item */ \
    X(serialized_status_upon_return, 5821, 1, 1, Int8, SBYTE, 0) /* Serialized Inventory: 0 AVAILABLE, 1 NOT AVAILABLE */ \
    X(support_kit_handling, 5822, 1, 1, Flag, FLAG, 0) /* Support Kit Handling */ \
    X(award_points_on_redemption, 5823, 1, 1, Flag, FLAG, 0) \
    X(two_decimal_places_implied, 5824, 1, 1, Flag, FLAG, 0) /* Two Decimal Places Implied */ \
    X(default_dept_discountable, 5825, 1, 1, Flag, FLAG, 0) /* Default DEPT Discountable */ \
    X(prices_include_bottle_deposit, 5826, 1, 1, Flag, FLAG, 0) /* Prices Include Bottle Deposit (first tax code) */ \
    X(cust_fieldpos, 5827, 1, 20, Int8, ISBYTE, 0) /* register customer master set-up, one number per customer field: 0 Last Name, 1 First Name, 2 to 5 Address Lines 1 to 4, 6 Phone, 7 Fax, 8 Status, 9 Contact 1, 10 Contact 2, 11 Tax1 Exemption, 12 Tax2 Exemption, 13 Club Member, 15 Category, 16 E-Mail Address, 17 Price Type, 18 Tax3 Exemption */ \
    X(generations_of_backups, 5847, 2, 1, Int16, I16, 0) /* Poll File Handling */ \
    X(gross_margin_calculation, 5849, 1, 1, Int8, SBYTE, 0) /* Gross Margin Calculation: 0 NET, 1 GROSS */ \
    X(append_X_AXIS_DESC, 5850, 1, 1, Int8, SBYTE, 0) /* 0 No, 1 Code, 2 Description */ \
    X(append_Y_AXIS_DESC, 5851, 1, 1, Int8, SBYTE, 0) /* 0 No, 1 Code, 2 Description */ \
    X(append_Z_AXIS_DESC, 5852, 1, 1, Int8, SBYTE, 0) /* 0 No, 1 Code, 2 Description */ \
    X(updateho_customer, 5853, 1, 1, Flag, FLAG, 0) /* Customer (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_plu, 5854, 1, 1, Flag, FLAG, 0) /* PLU (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_dept, 5855, 1, 1, Flag, FLAG, 0) /* Department (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_category, 5856, 1, 1, Flag, FLAG, 0) /* Category (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_vendor, 5857, 1, 1, Flag, FLAG, 0) /* Vendor (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_style, 5858, 1, 1, Flag, FLAG, 0) /* Style (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_matrix, 5859, 1, 1, Flag, FLAG, 0) /* Matrix (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_family, 5860, 1, 1, Flag, FLAG, 0) /* Family (Transfer Additions To Following Files To Head Office) */ \
    X(updateho_sub_dept, 5861, 1, 1, Flag, FLAG, 0) /* Sub-Department (Transfer Additions To Following Files To Head Office) */ \
    X(auto_discount_calculation, 5862, 1, 1, Int8, SBYTE, 0) /* Auto Discount Calculation: 0 NET, 1 GROSS */ \
    X(print_kit_default_default, 5863, 1, 1, Flag, FLAG, 0) /* Print Kit Details Default */ \
    X(support_tci_format, 5864, 1, 1, Flag, FLAG, 0) /* Support TCI Data Format (Poll File Handling) */ \
    X(support_network_offline_master, 5865, 1, 1, Flag, FLAG, 0) /* true for Master, false for Terminal */ \
    X(points_redemption_minimum, 5866, 8, 1, Double, F64, 0) /* Redemption Minimum */ \
    X(points_awarded_total_maximum, 5874, 8, 1, Double, F64, 0) /* Total Points Maximum */ \
    X(cust_fieldposSearch, 5882, 1, 10, Int8, ISBYTE, 0) /* register customer master set-up, one number per custom field 1 to 10 */ \
    X(Ticket_type, 5892, 1, 1, Int8, SBYTE, 0) \
    X(giftcard_type, 5893, 1, 1, Int8, SBYTE, 0) \
    X(GC_host, 5894, 1, 1, Int8, SBYTE, 0) /* gift-card host: 0 None, 1 Givex, 2 Eigen, 3 Mercury PrePaid, 4 Orvanta, 5 ITC Systems, 6 Global Payments, 7 Chase Paymentech */ \
    X(GC_type, 5895, 1, 1, Int8, SBYTE, 0) /* gift-card protocol: 0 None, 1 TCP/IP */ \
    X(GC_IPAddress, 5896, 15, 1, Text, TEXT, 0) \
    X(GC_RoutingAddress, 5911, 21, 1, Text, TEXT, 0) \
    X(GC_phone_number, 5932, 15, 1, Text, TEXT, 0) \
    X(GC_usernum, 5947, 15, 1, Text, TEXT, 0) \
    X(GC_userpin, 5962, 15, 1, Text, TEXT, 0) \
    X(support_family_pricing, 5977, 1, 1, Flag, FLAG, 0) /* Enable Family Pricing */ \
    X(tax_name2, 5978, 5, 2, Text, SPECIAL, 0) \
    X(tax_suppress_zero3, 5988, 1, 1, Flag, SPECIAL, 0) \
    X(tax_suppress_zero4, 5989, 1, 1, Flag, SPECIAL, 0) \
    X(tax_rounding_precision2, 5990, 2, 2, Int16, SPECIAL, 0) \
    X(tax_special_rounding2, 5994, 1, 2, Flag, SPECIAL, 0) \
    X(tax_included_pricing2, 5996, 1, 10, Flag, SPECIAL, 0) \
    X(prices_include_bottle_deposit2, 6006, 1, 10, Flag, SPECIAL, 0) \
    X(tax_item3, 6016, 1, 10, Flag, SPECIAL, 0) \
    X(tax_item4, 6026, 1, 10, Flag, SPECIAL, 0) \
    X(tax_retro_tax3, 6036, 1, 10, Flag, SPECIAL, 0) \
    X(tax_retro_tax4, 6046, 1, 10, Flag, SPECIAL, 0) \
    X(tax_rate2, 6056, 4, 24, Float, SPECIAL, 0) \
    X(shift_tax_rate2, 6152, 4, 24, Float, SPECIAL, 0) \
    X(tax_min2, 6248, 4, 24, Float, SPECIAL, 0) \
    X(Event_Activation, 6344, 1, 1, Int8, SBYTE, 0) /* 0 Manual, 1 Automatic */ \
    X(offline_update_onhands, 6345, 1, 1, Flag, FLAG, 0) /* Broadcast On Hand Adjustments */ \
    X(staff_points_program, 6346, 1, 1, Flag, FLAG, 0) /* Support Staff Points Program */ \
    X(staff_points_percentage, 6347, 8, 1, Double, F64, 0) \
    X(staff_points_threshhold, 6355, 8, 1, Double, F64, 0) \
    X(return_copy, 6363, 1, 1, Flag, FLAG, 0) /* Auto Reprint Returns */ \
    X(void_copy, 6364, 1, 1, Flag, FLAG, 0) /* Auto Reprint Voids */ \
    X(purch_exchange_rate, 6365, 8, 1, Double, F64, 0) /* Purchasing */ \
    X(purch_exchange_desc, 6373, 6, 1, Text, TEXT, 0) \
    X(coupon_validation, 6379, 1, 1, Flag, FLAG, 0) /* Validated Coupon Handling (Coupon Handling) */ \
    X(coupon_allow_manual, 6380, 1, 1, Flag, FLAG, 0) /* Allow Manual Override (Coupon Handling) */ \
    X(staffsale_category, 6381, 10, 1, Text, TEXT, 0) \
    X(updateho_onhands, 6391, 1, 1, Int8, SBYTE, 0) /* On Hand Validation transfer to head office: 0 none, 1 All Inventory Items, 2 Changed Inventory Items */ \
    X(customer_lead_zeros, 6392, 1, 1, Flag, FLAG, 0) \
    X(special_auto_record_cancel, 6393, 1, 1, Flag, FLAG, 0) /* Auto Record Special Order Cancels (Special Order messages) */ \
    X(subtotal_discount_calculation, 6394, 1, 1, Int8, SBYTE, 0) /* Subtotal Discount Based On: 0 GROSS, 1 NET */ \
    X(points_redemption_by_Item, 6395, 1, 1, Flag, FLAG, 0) /* Points Redemption Restricted By Item */ \
    X(Default_uom, 6396, 1, 1, UInt8, BYTE, 0) /* weighed-item units of measure: low 4 bits primary, high 4 bits secondary, each 0 N/A, 1 LB, 2 KG */ \
    X(Default_AR_Type, 6397, 1, 1, UInt8, BYTE, 0) /* AR System Type: 0 OPEN ITEM, 1 BROUGHT FORWARD */ \
    X(auto_freight_dist, 6398, 1, 1, UInt8, BYTE, 0) /* Purchasing: 0 N/A, 1 By Quantity, 2 By Value */ \
    X(avgcost_include_freight, 6399, 1, 1, Flag, FLAG, 0) /* Average Cost Includes Freight (Purchasing) */ \
    X(EJ_clerk_report, 6400, 1, 1, UInt8, BYTE, 0) /* Current Terminal Summary Reports in Electronic Journal: 0 None, 1 Clerk Summary Report, 2 Cashier Summary Report, 3 Both */ \
    X(allow_discounts_on_sales_items, 6401, 1, 1, Flag, FLAG, 0) /* Allow of Discount On Sales Items */ \
    X(fines_product_code, 6402, 17, 1, Text, TEXT, 0) \
    X(conditional_sale_event, 6419, 6, 1, Text, TEXT, 0) \
    X(transaction_minimum_eligible, 6425, 8, 1, Double, F64, 0) \
    X(pay_print_signature, 6433, 1, 12, Flag, IFLAG, 0) \
    X(foreign_cash_type, 6445, 6, 1, Bytes, NONE, 0) \
    X(foreign_exchange_rate, 6451, 4, 6, Float, NONE, 0) \
    XN(support_size_and_colour_handling, 6475, 1, 1, Flag, FLAG, 0, readsupport_size_and_colour_Handling, writesupport_size_and_colour_handling) \
    X(unique_upc1, 6476, 1, 1, Flag, FLAG, 0) /* Unique UPC#1 */ \
    X(log_reprints, 6477, 1, 1, Flag, FLAG, 0) /* Print Receipt on REPRINT */ \
    X(tips_product_code, 6478, 17, 1, Text, TEXT, 0) \
    X(gift_receipt_encryption, 6495, 11, 1, Text, TEXT, 0) \
    X(coupon1_dept, 6506, 5, 1, Text, TEXT, 0) \
    X(coupon2_dept, 6511, 5, 1, Text, TEXT, 0) \
    X(disallow_fractional_quantities, 6516, 1, 1, Flag, FLAG, 0) /* Disallow Fractional Quantities */ \
    X(support_modifiers, 6517, 1, 1, Flag, FLAG, 0) \
    X(tax_code_override, 6518, 4, 10, Int32, II32, 0) /* tax code override, element i for tax code i+1 */ \
    X(support_rentals, 6558, 1, 1, Flag, FLAG, 0) /* Support Rentals */ \
    X(support_layaways, 6559, 1, 1, Flag, FLAG, 0) /* Support Layaways */ \
    X(support_special_orders, 6560, 1, 1, Flag, FLAG, 0) /* Support Special Orders */ \
    X(ebt_type, 6561, 1, 1, Int8, SBYTE, 0) \
    X(allow_trans_splitting, 6562, 1, 1, Flag, FLAG, 0) /* Allow Transaction Splitting By Clerk */ \
    X(paidout_1_capture_taxes, 6563, 1, 1, Flag, FLAG, 0) /* Paid out 1 Capture Taxes */ \
    X(paidout_2_capture_taxes, 6564, 1, 1, Flag, FLAG, 0) /* Paid out 2 Capture Taxes */ \
    X(paidout_3_capture_taxes, 6565, 1, 1, Flag, FLAG, 0) /* Paid out 3 Capture Taxes */ \
    X(paidout_4_capture_taxes, 6566, 1, 1, Flag, FLAG, 0) /* Paid out 4 Capture Taxes */ \
    X(paidout_5_capture_taxes, 6567, 1, 1, Flag, FLAG, 0) /* Paid out 5 Capture Taxes */ \
    X(repeat_season_code, 6568, 10, 1, Text, TEXT, 0) \
    XN(sn_sync_method, 6578, 1, 1, UInt8, BYTE, 0, readSnSyncMethod, writeSnSyncMethod) /* Serialized Inventory: 0 MASTER & LOCAL, 1 MASTER ONLY */ \
    XN(support_deli_scales, 6579, 1, 1, Flag, FLAG, 0, readSupportDeliScales, writeSupportDeliScales) /* Support Deli Scales */ \
    XN(refund_transaction_limit, 6580, 8, 1, Double, F64, 0, readRefundTransactionLimit, writeRefundTransactionLimit) \
    XN(random_message_cycle, 6588, 4, 1, Int32, I32, 0, readRandomMessageCycle, writeRandomMessageCycle) \
    XN(additional_messages_filename, 6592, 13, 1, Text, TEXT, 0, readAdditionalMessagesFileName, writeAdditionalMessagesFileName) \
    XN(additional_messages_description, 6605, 13, 1, Text, TEXT, 0, readAdditionalMessagesDescription, writeAdditionalMessagesDescription) \
    XN(GC_days_become_effective, 6618, 2, 1, Int16, I16, 0, readGcDaysBecomeEffective, writeGcDaysBecomeEffective) \
    XN(receipt_time_in_out, 6620, 1, 1, Flag, FLAG, 0, readReceiptTimeInOut, writeReceiptTimeInOut) /* Print Receipt on TIME IN/TIME OUT */ \
    XN(GC_days_reward_become_effective, 6621, 2, 1, Int16, I16, 0, readGcDaysRewardBecomeEffective, writeGcDaysRewardBecomeEffective) \
    XN(support_customer_reward_program, 6623, 1, 1, Flag, FLAG, 0, readSupportCustomerRewardProgram, writeSupportCustomerRewardProgram) /* Support Customer Rewards Program */ \
    XN(customer_reward_gc_product_code, 6624, 16, 1, Text, TEXT, 0, readCustomerRewardGcProductCode, writeCustomerRewardGcProductCode) \
    XN(customer_reward_rebate_dept, 6640, 2, 1, Int16, I16, 0, readCustomerRewardRebateDept, writeCustomerRewardRebateDept) \
    XN(monthly_tobacco_limit, 6642, 8, 1, Double, F64, 0, readMonthlyTobaccoLimit, writeMonthlyTobaccoLimit) /* Monthly Tobacco Limit (grams) */ \
    XN(actualcost_definition, 6650, 1, 1, UInt8, BYTE, 0, readActualCostDefinition, writeActualCostDefinition) \
    XN(actualcost_global_disc_perc, 6651, 4, 1, Float, F32, 0, readActualCostGlobalDiscPerc, writeActualCostGlobalDiscPerc) \
    XN(age_of_majority, 6655, 1, 1, UInt8, BYTE, 0, readAgeOfMajority, writeAgeOfMajority) /* Age of Majority */ \
    XN(customer_price_override_Sale_price, 6656, 1, 1, Flag, FLAG, 0, readCustomerPriceOverrideSalePrice, writeCustomerPriceOverrideSalePrice) /* Enabled (Protect Customer Special Pricing During Sale Events) */ \
    XN(retain_order_on_full_payment, 6657, 1, 1, Flag, FLAG, 0, readRetainOrderOnFullPayment, writeRetainOrderOnFullPayment) \
    XN(float_in_num_of_copies, 6658, 1, 1, UInt8, BYTE, 0, readFloatInNumOfCopies, writeFloatInNumOfCopies) \
    XN(float_out_num_of_copies, 6659, 1, 1, UInt8, BYTE, 0, readFloatOutNumOfCopies, writeFloatOutNumOfCopies) \
    XN(support_cash_rounding, 6660, 1, 1, Flag, FLAG, 0, readSupportCashRounding, writeSupportCashRounding) /* Support Cash Rounding */ \
    XN(cash_rounding_product_code, 6661, 16, 1, Text, TEXT, 0, readCashRoundingProductCode, writeCashRoundingProductCode) \
    XN(age_of_check, 6677, 1, 1, UInt8, BYTE, 0, readAgeOfCheck, writeAgeOfCheck) /* Age of Check */ \
    XN(allow_user_99, 6678, 1, 1, Flag, FLAG, 0, readAllowUser99, writeAllowUser99) \
    XN(max_roa_amount, 6679, 4, 1, Float, F32, 0, readMaxRoaAmount, writeMaxRoaAmount) \
    XN(max_price_override_negative_amount, 6683, 4, 1, Float, F32, 0, readMaxPriceOverrideNegativeAmount, writeMaxPriceOverrideNegativeAmount) \
    X(prescription_product_code, 6687, 17, 1, Text, TEXT, 0) \
    X(cashback_product_code, 6704, 17, 1, Bytes, NONE, 0) \
    X(surcharge_product_code, 6721, 17, 1, Bytes, NONE, 0) \
    X(filler2, 6738, 2, 1, Bytes, NONE, 0)
// clang-format on

enum class StoreTagField : std::size_t { SHARED_STORETAG_FIELDS(SHARED_FIELD_ID, SHARED_FIELD_ID_N) };

const platform::BinaryLayout& storetag_layout();
const platform::BinaryField& storetag_field(StoreTagField id);

} // namespace shared
