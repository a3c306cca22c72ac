// The main form's customer data in its two forms, opened and closed together: the record
// files of the record layer (CUSTOMER, SPECIAL, SPECDETS, LAYAWAY, LAYDETS and the optional
// customer list CUST_LST) and the tables of the customer dialogs (customer, bookings,
// promotion details, special orders, layaways and their details, ship-to addresses).
//
// How long they stay open follows the store's link mode (support_network_offline):
//   0      always on the store's shared data; opened once at start-up, every failure fatal
//          (the bookings table, when bookings are on, opened with them)
//          (-1 and the cannot-open box for "CUSTOMER");
//   3      the customer file and table kept in the register's own table directory, opened at
//          start-up only and left open; the others per operation;
//   other  opened per customer operation from an offline-capable place, with the record
//          layer's own boxes off; a failure is logged and answered 1 (offline for that file).
//
// The reopen flag is false at start-up and true when OpenCustomerFiles reopens them for an
// operation. The customer-list file is used only while "CUST_LST.PRN" exists in the
// register's working directory.
#pragma once

#include "register/tables/table_classes.h"

namespace reg {

class RegisterContext;

// The customer tables besides the customer and promotion detail tables (those are the
// sale's, main_form_tables), with the open flags of bookings and promotion details. The main
// form owns one for the register's life; making it leaves the record layer's directory
// choice as it was.
class CustomerTableSet {
    // The record layer's directory choice, taken before the tables are made.
    struct DirectoryChoice {
        explicit DirectoryChoice(RegisterContext& context);
        bool alternate, windows;
    } saved_;

public:
    explicit CustomerTableSet(RegisterContext& context);

    TTableBookings Bookings;
    TTableSpecial Special;
    TTableSpecDets SpecialDetails;
    TTableLayaway Layaways;
    TTableLayDets LayawayDetails;
    TTableShipAddr ShipAddresses;
    bool BookingsTableOpen = false;
    bool PromoDetTableOpen = false;
};

// The record files: 0 all opened, 1 an optional file did not open (offline-capable link
// modes), -1 failure (after the cannot-open box for "CUSTOMER").
int OpenCustomerBpFile(RegisterContext& context, bool reopen);
// The tables, with the same answers; logs "customer tables opened" unless it failed.
int OpenCustomerTables(RegisterContext& context, CustomerTableSet& tables, bool reopen);
// Closes the customer table (not in link mode 3), the special-order and layaway tables and
// the customer-list file; bookings and promotion details stay open. Answers 0.
int CloseCustomerTables(RegisterContext& context, CustomerTableSet& tables);

// The ship-to address table of the store's shared data: false when its file does not exist
// (no log line) or it cannot be opened ("Open Table ShipAddr except: " and the message).
bool OpenShipAddrTable(RegisterContext& context, CustomerTableSet& tables);
// The same for a ship-to table object of the caller's own.
bool OpenShipAddrTable(RegisterContext& context, TTableShipAddr& addresses);
void CloseShipAddrTable(CustomerTableSet& tables);

// Installs the three routines above (the record files, the tables, the table close) as the
// context's CustomerOpeners; `tables` must live as long as they are installed.
void InstallCustomerOpeners(RegisterContext& context, CustomerTableSet& tables);

} // namespace reg
