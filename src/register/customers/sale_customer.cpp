// The sale's customer: load_customer, _load_customer, AttachCustomer.
#include "register/customers/sale_customer.h"

#include <cstdint>
#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/customer_files.h"
#include "register/core/customer_tables.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/tax_model.h"
#include "register/customers/customer_host.h"
#include "register/customers/customer_info.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// support_network_offline: offline mode with the register's own tables.
constexpr std::int64_t kOfflineStoreAndForward = 3;
constexpr std::uint8_t kCustomerChanged = 16;

std::string message_of(const std::exception& e) {
    return e.what();
}

// A text field of the customer table's current record; empty when the table lacks it.
std::string field_text(TTableCustomer& customers, const char* name) {
    // A missing column reads as an empty text, so attach_customer can copy from tables of
    // differing layouts without checking each field first.
    const platform::data::Field* f = customers.FindField(name);
    return f ? f->AsString() : std::string();
}

// A tax exemption of the customer as the sale header keeps it: the customer's exemption
// number; a customer table built before the numbers were texts keeps a logical, whose true
// becomes "Y" and whose false no exemption.
std::string exemption_text(TTableCustomer& customers, const char* name) {
    const platform::data::Field* f = customers.FindField(name);
    if (f == nullptr) return {};
    // The type is tested before the text is read, so that a logical false cannot reach the sale
    // header as if it were an exemption number.
    if (f->DataType() == platform::data::FieldType::Boolean) return f->AsBoolean() ? "Y" : "";
    return f->AsString();
}

void set_panel_flags(RegisterContext& context) {
    context.CustomerPanelFlag = true;
    context.CustomerImageFlag = true;
}

// Step 4 of the load: the customer record file on the header's code.
void position_record_file(RegisterContext& context, const std::string& code) {
    context.LogDiagnostic("before backward compatible CodeBase customer search");
    BpLayer& layer = context.layer();
    RecordHandle& file = context.Handles.customer;
    try {
        // The record is cleared before the code is put in, so nothing of the previous customer is
        // left in the buffer that the seek is given.
        layer.bp_clear_record(file.handle, file.buffer);
        layer.view(file.handle, file.buffer).set_text("CODE", code);
    } catch (const platform::FatalExitRequested&) {
        // A request to end the program goes on to the caller; the handler after it only logs and
        // carries on. The same pair guards each try block of this code.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic("CodeBase prepare custom search except: " + message_of(e));
    }
    // The seek has its own try block, so it is still attempted after a failed preparation. A miss
    // is only logged: load_customer takes its answer from the customer table, not from this file.
    try {
        if (layer.bp_seek(file.handle, file.buffer) == 1)
            context.LogDiagnostic("Backward compatible CodeBase success");
        else
            context.LogDiagnostic("CodeBase search failed");
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic("CodeBase customer search except: " + message_of(e));
    }
}

} // namespace

int LockSaleCustomerRecord(RegisterContext& context) {
    BpLayer& layer = context.layer();
    RecordHandle& file = context.Handles.customer;
    const std::string code = SaleCustomerCode(context);
    // This return comes before the shared buffer is touched, so there is nothing to put back.
    if (!file.open() || file.buffer.empty() || code.empty()) return 0;
    // Clearing and seeking overwrite the record buffer that the rest of the register shares, so
    // its bytes are kept for the case that no lock is had.
    const BpRecord held(file.buffer.begin(), file.buffer.end());
    try {
        layer.bp_clear_record(file.handle, file.buffer);
        layer.view(file.handle, file.buffer).set_text("CODE", code);
        // The lock is tried only on a record that was found. It reads the record again, so on
        // success the buffer holds the customer as it stands under the lock, and the kept bytes
        // are dropped.
        if (layer.bp_seek(file.handle, file.buffer) == 1 &&
            layer.bp_lock_reread(file.handle, file.buffer, "customer") == 1)
            return 1;
        context.LogDiagnostic("customer record " + code +
                              " not changed: not found or locked by another user");
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic("customer record " + code + " lock except: " + message_of(e));
    }
    // Reached after a miss, a refused lock and a logged error alike. Only the buffer's bytes go
    // back; the file is not moved to its earlier record here.
    std::copy(held.begin(), held.end(), file.buffer.begin());
    return 0;
}

int load_customer(RegisterContext& context) {
    context.LogDiagnostic("load_customer()");
    // Cleared before anything can fail, so a missing code, a miss or an error cannot leave the
    // previous customer marked as loaded.
    context.Sale.customerLoaded = false;
    const std::string code = SaleCustomerCode(context);
    if (!code.empty()) {
        try {
            TTableCustomer& customers = main_form_tables(context).Customers;
            if (customers.FindKey(code)) {
                CustomerHost& host = customer_host(context);
                context.CustomerBalance = customers.FieldByName("balance").AsFloat();
                // Set before the remaining steps, so an error in the tax rates or the price level
                // is logged but the load still answers 1.
                context.Sale.customerLoaded = true;
                // The province's rates read the customer the table stands on.
                ApplyProvinceTaxRates(context);
                context.Sale.priceLevel =
                    static_cast<std::uint8_t>(customers.FieldByName("type").AsInteger());
                // For this client the membership's price type replaces the table's "type", and it
                // must do so before the price type is shown.
                if (IsClientQuillan(context))
                    context.Sale.priceLevel = static_cast<std::uint8_t>(host.membership_price_type());
                host.ShowPriceType();
                const std::int64_t level = customers.FieldByName("shiftscan").AsInteger();
                // Levels count from 1 and the flags from 0: level 2 sets ShiftScanFlags[1]. A
                // level of 0 or above kShiftScanFlags sets none, which also keeps the index inside
                // the array. Flags set earlier are not cleared here.
                if (level >= 1 && level <= static_cast<std::int64_t>(kShiftScanFlags))
                    context.ShiftScanFlags[static_cast<std::size_t>(level - 1)] = 1;
                host.ShiftScanPriceLevel();
            }
            // Stands outside the look-up's condition, so the record file is sought even when the
            // table lacks the code. An error in the table steps skips it.
            position_record_file(context, code);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic("load_customer() except: " + message_of(e));
        }
    }
    set_panel_flags(context);
    context.LogDiagnostic("load_customer() success");
    return context.Sale.customerLoaded ? 1 : 0;
}

int _load_customer(RegisterContext& context) {
    context.LogDiagnostic("_load_customer");
    context.Sale.customerLoaded = false;
    if (SaleCustomerCode(context).empty()) return 0;
    int result = 0;
    try {
        // The files are opened only when they are closed. This early return leaves customerLoaded
        // false.
        if (!context.CustomerBpOpen && OpenCustomerFiles(context) == -1) return -1;
        result = load_customer(context);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic("except _load_cutomer: " + message_of(e));
        // A caught error counts as no customer; -1 is kept for files that could not be opened.
        result = 0;
    }
    set_panel_flags(context);
    return result;
}

namespace {

// Does the copying for AttachCustomer, which catches its errors. The customer table must already
// stand on the wanted customer, since every value is read from its current record. Header fields
// written before an error keep their new values.
void attach_customer(RegisterContext& context, bool new_customer) {
    TTableCustomer& customers = main_form_tables(context).Customers;
    CustomerHost& host = customer_host(context);
    shared::SaleFields header = context.Transaction->header();
    const std::string code = header.text("custcode");

    if (!new_customer &&
        context.settings().number(context.settings().terminal_block(),
                                  shared::termtag_field(TermTagField::auto_prompt_ship_to_address)) != 0) {
        TTableShipAddr addresses(context.settings());
        if (OpenShipAddrTable(context, addresses)) {
            const int chosen = host.ChooseShipTo(addresses, code);
            // A choice of 0 writes nothing, so the header keeps the shipto it already had.
            if (chosen != 0) header.set_integer("shipto", chosen);
            addresses.Close();
        }
    }

    std::string last = field_text(customers, "lastname");
    std::string first = field_text(customers, "firstname");
    // Blanks must count as empty for a new customer, or the name would get a stray comma: last "
    // " and first "Ann" give "Ann" once trimmed, not "  , Ann".
    if (new_customer) {
        last = platform::trim(last);
        first = platform::trim(first);
    }
    // "Smith" and "Ann" give "Smith, Ann"; when one of them is empty the other stands alone,
    // without a comma.
    const std::string name = !last.empty() && !first.empty() ? last + ", " + first : last + first;
    // The customer entry's steps f (name composed) and g (name copied) of a found customer.
    if (!new_customer) context.LogDiagnostic("Input Cust: f");
    // set_text keeps at most 31 bytes and zero-fills the rest of the 32, so byte 74 is 0.
    header.set_text("custname", name);
    if (!new_customer) context.LogDiagnostic("Input Cust: g");

    header.set_text("gstexmpt", exemption_text(customers, "gstexempt"));
    header.set_text("pstexmpt", exemption_text(customers, "pstexempt"));
    header.set_text("tax3exmpt", exemption_text(customers, "tx3exempt"));
    header.set_text("tax4exmpt", exemption_text(customers, "tx4exempt"));

    const std::string staff = platform::trim(context.settings().text(
        context.settings().store_block(), shared::storetag_field(StoreTagField::staffsale_category)));
    // With no staff category set, empl_sale is left alone. Otherwise it is written both ways, so
    // changing from a staff customer to another one turns 1 back to 0.
    if (!staff.empty())
        header.set_integer("empl_sale", platform::trim(field_text(customers, "category")) == staff ? 1 : 0);

    // A customer just created gets here the price level and the loaded flag that load_customer
    // sets for one it finds.
    if (new_customer) {
        context.Sale.priceLevel = static_cast<std::uint8_t>(customers.FieldByName("type").AsInteger());
        context.Sale.customerLoaded = true;
        if (StoreNumber(context, StoreTagField::support_network_offline) == kOfflineStoreAndForward)
            header.set_integer("member_upd", kCustomerChanged);
        header.set_integer("byte354", 1);
    }

    // Runs last, when the header already carries the customer's name and exemptions. A
    // membershipYears of 0 means the step is skipped.
    if (context.Sale.totals.membershipYears != 0.0) ApplyCustomerInfo(context, new_customer);
}

} // namespace

void AttachCustomer(RegisterContext& context, bool new_customer) {
    if (!context.Transaction) return;
    try {
        attach_customer(context, new_customer);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic("AttachCustomer except: " + message_of(e));
    }
}

} // namespace reg
