// The sale's customer: looking the header's customer code up in the customer table and taking
// over what the sale needs (balance, price type, shift-scan level, the province's tax rates),
// positioning the customer record file on the same code, the guarded reload that most callers
// use, and attaching the customer table's current customer to the sale's header.
//
// Header fields written (offsets in the transaction header):
//   43  custname   name, at most 31 bytes, zero-terminated (byte 74 is always 0)
//   75  shipto     ship-to address number (0: the customer's own address)
//   79  gstexmpt, 92 pstexmpt, 350 tax3exmpt, 352 tax4exmpt   the exemption texts
//   333 member_upd change flags (16: the customer changed, offline mode 3)
//   354 byte354    1: the customer was created during this sale
//   356 empl_sale  1: the customer's category is the store's staff-sale category
//
// Nothing here shows an error: each caught error is written to the diagnostic log and the sale
// goes on.
#pragma once

namespace reg {

class RegisterContext;

// 1 when the header's customer code is in the customer table (which then stands on it), else
// 0 (also without a code, when neither file is touched). Every load sets both panel flags.
int load_customer(RegisterContext& context);

// load_customer after opening the customer files when they are closed: -1 when they cannot
// be opened (the panel flags untouched), 0 without a code (likewise) or after a caught error.
int _load_customer(RegisterContext& context);

// The customer record file on the sale's customer, locked and read again (the record layer's
// bounded wait), for a change of that record: 1 when locked (bp_write writes it and lets go,
// bp_unlock_record lets go), 0 when the record is not there or its lock could not be had
// (logged; the record buffer then holds what it held).
int LockSaleCustomerRecord(RegisterContext& context);

// Copies the customer the customer table stands on into the sale's header: the ship-to
// choice (found customers), the name, the exemptions, the staff-sale flag and, for a customer
// just created, the price type, the loaded flag, the change flags and the new-customer byte.
// When the sale sells a membership, the membership information step follows. For a found
// customer "Input Cust: f" is logged when the name is composed and "Input Cust: g" when it is
// copied. An error is logged as "AttachCustomer except: " and the message.
void AttachCustomer(RegisterContext& context, bool new_customer);

} // namespace reg
