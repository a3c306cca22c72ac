// The main form's customer record files and tables, opened and closed by link mode.
#include "register/core/customer_tables.h"

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/core/customer_files.h"
#include "register/core/diagnostic_log.h"
#include "register/core/file_bindings.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/data/data_context.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// support_network_offline: always on the shared data; the customer file kept locally.
constexpr int kLinkShared = 0;
constexpr int kLinkLocalCustomer = 3;

int link_mode(const RegisterContext& context) {
    return static_cast<int>(
        context.settings().number(context.settings().store_block(),
                                  shared::storetag_field(shared::StoreTagField::support_network_offline)));
}

// Data-path choices of the record layer.
void select_shared(RegisterContext& context) {
    context.data().set_data_dir_mode(false, false);
}
void select_table_directory(RegisterContext& context) {
    context.data().set_data_dir_mode(true, false);
}
void select_local(RegisterContext& context) {
    context.data().set_data_dir_mode(false, true);
}

// Opens a record file into its handle and gives it a record buffer; a buffer of the right
// size is kept, so that the fields bound into it stay valid. False when it does not open.
bool open_record_file(RegisterContext& context, RecordHandle& file, std::string_view name,
                      bool* new_buffer = nullptr) {
    BpLayer& layer = context.layer();
    if (file.handle >= 0) layer.bp_close(file.handle);
    file.handle = layer.bp_open(name);
    if (file.handle < 0) return false;
    const auto size = static_cast<std::size_t>(layer.bp_record_size(file.handle));
    if (file.buffer.size() != size) {
        file.buffer = layer.bp_alloc_record(file.handle);
        if (new_buffer) *new_buffer = true;
    } else {
        layer.bp_clear_record(file.handle, file.buffer);
    }
    return true;
}

// The customer list, only while CUST_LST.PRN lies in the working directory.
void open_customer_list(RegisterContext& context) {
    RecordHandle& list = context.Handles.customerList;
    if (list.open() || !platform::fs::file_exists(context.data().local_file("CUST_LST.PRN"))) return;
    list.handle = context.layer().bp_open("CUST_LST");
    if (list.handle < 0) return;
    list.buffer = context.layer().bp_alloc_record(list.handle);
    context.layer().bp_select_tag(list.handle, "CODE");
}

void show_cannot_open(RegisterContext& context) {
    LoggedStep(context, "Open customer except a: ", [&] { ReportFileError(context, "CUSTOMER"); });
}

} // namespace

CustomerTableSet::DirectoryChoice::DirectoryChoice(RegisterContext& context)
    : alternate(context.data().alternate_dirs()), windows(context.data().windows_dirs()) {}

// Table objects switch the record layer to its alternate directories when made: the choice
// taken first is restored.
CustomerTableSet::CustomerTableSet(RegisterContext& context)
    : saved_(context), Bookings(context.settings()), Special(context.settings()),
      SpecialDetails(context.settings()), Layaways(context.settings()), LayawayDetails(context.settings()),
      ShipAddresses(context.settings()) {
    context.data().set_data_dir_mode(saved_.alternate, saved_.windows);
}

int OpenCustomerBpFile(RegisterContext& context, bool reopen) {
    BpLayer& layer = context.layer();
    RecordHandles& h = context.Handles;
    const int mode = link_mode(context);
    const bool special = SupportsSpecialOrders(context);
    const bool layaway = SupportsLayaways(context);
    bool customer_buffer = false;
    bool special_buffers = false;
    int result = 0;

    select_shared(context);
    if (mode == kLinkShared) {
        if (open_record_file(context, h.customer, "CUSTOMER", &customer_buffer))
            context.CustomerBpOpen = true;
        else
            result = -1;
        if (special) {
            if (open_record_file(context, h.special, "SPECIAL", &special_buffers))
                context.SpecialBpOpen = true;
            else
                result = -1;
            if (!open_record_file(context, h.specialDetails, "SPECDETS", &special_buffers)) result = -1;
        }
        if (layaway) {
            if (open_record_file(context, h.layaway, "LAYAWAY"))
                context.LayawayBpOpen = true;
            else
                result = -1;
            if (!open_record_file(context, h.layawayDetails, "LAYDETS")) result = -1;
        }
        open_customer_list(context);
    } else {
        if (mode == kLinkLocalCustomer) {
            if (!reopen) {
                select_table_directory(context);
                if (!open_record_file(context, h.customer, "CUSTOMER", &customer_buffer)) {
                    show_cannot_open(context);
                    return -1;
                }
                context.CustomerBpOpen = true;
                select_shared(context);
            }
            layer.bp_set_messages(false);
        } else {
            select_local(context);
            layer.bp_set_messages(false);
            if (open_record_file(context, h.customer, "CUSTOMER", &customer_buffer)) {
                context.CustomerBpOpen = true;
            } else {
                context.LogDiagnostic("CB Customer off line");
                result = 1;
            }
            select_shared(context);
        }
        if (special) {
            LoggedStep(context, "open special Except: ", [&] {
                if (open_record_file(context, h.special, "SPECIAL", &special_buffers)) {
                    context.SpecialBpOpen = true;
                } else {
                    context.LogDiagnostic("CB SPECIAL off line");
                    result = 1;
                }
                if (!open_record_file(context, h.specialDetails, "SPECDETS", &special_buffers)) {
                    context.LogDiagnostic("CB specdets off line");
                    result = 1;
                }
            });
        }
        if (layaway) {
            LoggedStep(context, "open layaway Except: ", [&] {
                if (open_record_file(context, h.layaway, "LAYAWAY")) {
                    context.LayawayBpOpen = true;
                } else {
                    context.LogDiagnostic("CB Layaway off line");
                    result = 1;
                }
                if (!open_record_file(context, h.layawayDetails, "LAYDETS")) {
                    context.LogDiagnostic("CB Laydets off line");
                    result = 1;
                }
            });
        }
        LoggedStep(context, "Open unknown Except: ", [&] { open_customer_list(context); });
        layer.bp_set_messages(true);
        select_table_directory(context);
    }
    if (mode == kLinkShared) select_table_directory(context);

    if (result == -1) {
        show_cannot_open(context);
        return -1;
    }

    if (customer_buffer) BindCustomerFields(context);
    if (special_buffers && h.special.open() && h.specialDetails.open()) BindSpecialOrderFields(context);
    LoggedStep(context, "customer index code Except: ", [&] {
        if (h.customer.open()) layer.bp_select_tag(h.customer.handle, "CODE");
    });
    if (special) {
        LoggedStep(context, "Special posnum Except: ", [&] {
            if (h.special.open()) layer.bp_select_tag(h.special.handle, "POSNUM");
            if (h.specialDetails.open()) layer.bp_select_tag(h.specialDetails.handle, "POSNUM");
        });
    }
    if (layaway) {
        LoggedStep(context, "Layaway posnum Except: ", [&] {
            if (h.layaway.open()) layer.bp_select_tag(h.layaway.handle, "POSNUM");
            if (h.layawayDetails.open()) layer.bp_select_tag(h.layawayDetails.handle, "POSNUM");
        });
    }
    return result;
}

int OpenCustomerTables(RegisterContext& context, CustomerTableSet& t, bool reopen) {
    BpLayer& layer = context.layer();
    MainFormTables& sale_tables = main_form_tables(context);
    TTableCustomer& customers = sale_tables.Customers;
    const int mode = link_mode(context);
    const bool special = SupportsSpecialOrders(context);
    const bool layaway = SupportsLayaways(context);
    int result = 0;

    select_shared(context);
    if (mode == kLinkShared) {
        if (LoggedStep(context, "Open customer Except c: ", [&] { customers.Open(); }))
            context.CustomerBpOpen = true;
        else
            result = -1;
        if (special) {
            if (LoggedStep(context, "Open Special Except: ", [&] { t.Special.Open(); }))
                context.SpecialBpOpen = true;
            else
                result = -1;
            if (!LoggedStep(context, "Open SpecDets Except: ", [&] { t.SpecialDetails.Open(); })) {
                context.SpecialBpOpen = false;
                result = -1;
            }
        }
        if (layaway) {
            if (LoggedStep(context, "Open Layaway Except: ", [&] { t.Layaways.Open(); })) {
                context.LayawayBpOpen = true;
            } else {
                context.LayawayBpOpen = false;
                result = -1;
            }
            if (!LoggedStep(context, "Open layDets Except: ", [&] { t.LayawayDetails.Open(); })) {
                context.LayawayBpOpen = false;
                result = -1;
            }
        }
        // The bookings table is the store's shared one in this mode as well, so that the
        // appointments key finds it open (the other modes open it below).
        if (BookingsSearchOptions(context).Enabled && !t.BookingsTableOpen)
            t.BookingsTableOpen = LoggedStep(context, "Open BOOKINGS Except: ", [&] { t.Bookings.Open(); });
        open_customer_list(context);
        select_table_directory(context);
    } else {
        if (mode == kLinkLocalCustomer) {
            if (!reopen) {
                select_table_directory(context);
                if (customers.Active()) customers.Close();
                customers.SetDatabaseName(customers.HomeDatabaseName());
                if (!LoggedStep(context, "Open customer: ", [&] { customers.Open(); })) {
                    show_cannot_open(context);
                    return -1;
                }
                context.CustomerBpOpen = true;
                select_shared(context);
            }
            layer.bp_set_messages(false);
        } else {
            select_local(context);
            layer.bp_set_messages(false);
            if (LoggedStep(context, "Open customer Except b: ", [&] { customers.Open(); }))
                context.CustomerBpOpen = true;
            else
                result = 1;
            select_shared(context);
        }
        if (BookingsSearchOptions(context).Enabled)
            t.BookingsTableOpen = LoggedStep(context, "Open BOOKINGS Except: ", [&] { t.Bookings.Open(); });
        t.PromoDetTableOpen =
            LoggedStep(context, "Open PROMODET Except: ", [&] { sale_tables.PromoDetails.Open(); });
        if (special) {
            if (LoggedStep(context, "Open Special Except: ", [&] { t.Special.Open(); })) {
                context.SpecialBpOpen = true;
            } else {
                context.SpecialBpOpen = false;
                result = 1;
            }
            if (!LoggedStep(context, "Open SpecDets Except: ", [&] { t.SpecialDetails.Open(); })) {
                context.SpecialBpOpen = false;
                result = 1;
            }
        }
        if (layaway) {
            if (LoggedStep(context, "Open Laway Except: ", [&] { t.Layaways.Open(); }))
                context.LayawayBpOpen = true;
            else
                result = 1;
            if (!LoggedStep(context, "Open LayDets Except: ", [&] { t.LayawayDetails.Open(); })) {
                context.LayawayBpOpen = false;
                result = 1;
            }
        }
        open_customer_list(context);
        layer.bp_set_messages(true);
        select_table_directory(context);
    }

    if (result == -1) {
        show_cannot_open(context);
        return -1;
    }
    LoggedStep(context, "open: ", [&] {
        if (customers.Active()) customers.SetIndexName("CODE");
        if (special) {
            if (t.Special.Active()) t.Special.SetIndexName("POSNUM");
            if (t.SpecialDetails.Active()) t.SpecialDetails.SetIndexName("POSNUM");
        }
        if (layaway) {
            if (t.Layaways.Active()) t.Layaways.SetIndexName("POSNUM");
            if (t.LayawayDetails.Active()) t.LayawayDetails.SetIndexName("POSNUM");
        }
    });
    context.LogDiagnostic("customer tables opened");
    return result;
}

int CloseCustomerTables(RegisterContext& context, CustomerTableSet& t) {
    LoggedStep(context, "Close customer table except: ", [&] {
        TTableCustomer& customers = main_form_tables(context).Customers;
        if (link_mode(context) != kLinkLocalCustomer && customers.Active()) {
            customers.Close();
            // The record file goes with it (callers normally closed it before).
            RecordHandle& file = context.Handles.customer;
            if (file.open()) context.layer().bp_close(file.handle);
            file.handle = -1;
            context.CustomerBpOpen = false;
        }
        if (t.Special.Active() && context.SpecialBpOpen) {
            t.Special.Close();
            t.SpecialDetails.Close();
            context.SpecialBpOpen = false;
        }
        if (SupportsLayaways(context) && t.Layaways.Active()) {
            t.Layaways.Close();
            t.LayawayDetails.Close();
            context.LayawayBpOpen = false;
        }
        RecordHandle& list = context.Handles.customerList;
        if (list.open()) {
            list.buffer = BpRecord();
            context.layer().bp_close(list.handle);
            list.handle = -1;
        }
    });
    context.LogDiagnostic("customer tables closed");
    return 0;
}

bool OpenShipAddrTable(RegisterContext& context, TTableShipAddr& addresses) {
    bool open = false;
    LoggedStep(context, "Open Table ShipAddr except: ", [&] {
        if (!platform::fs::file_exists(addresses.FullPathToTable())) return;
        if (!addresses.Active()) addresses.Open();
        open = true;
    });
    return open;
}

bool OpenShipAddrTable(RegisterContext& context, CustomerTableSet& tables) {
    return OpenShipAddrTable(context, tables.ShipAddresses);
}

void CloseShipAddrTable(CustomerTableSet& tables) {
    tables.ShipAddresses.Close();
}

void InstallCustomerOpeners(RegisterContext& context, CustomerTableSet& tables) {
    context.CustomerOpeners.OpenCustomerBpFile = [&context](bool reopen) {
        return OpenCustomerBpFile(context, reopen);
    };
    context.CustomerOpeners.OpenCustomerTables = [&context, &tables](bool reopen) {
        return OpenCustomerTables(context, tables, reopen);
    };
    context.CustomerOpeners.CloseCustomerTables = [&context, &tables](int) {
        CloseCustomerTables(context, tables);
    };
}

} // namespace reg
