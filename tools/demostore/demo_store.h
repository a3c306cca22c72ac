// The demo store builder: a small complete store in one folder, made from the suite's own
// settings-record classes, layouts, table tool and password check, never from fixed bytes.
//
//   DIR/.demostore          marks the folder as one this builder made (checked before --force)
//   DIR/data                the store's data directory and every register's data directory:
//                           storetag.dat, appltag.dat, the layouts of schema/ and their tables,
//                           the register language blocks I_REG.ENG and I_CUSMAN.ENG, the
//                           item quick add form's layout I_PLUMN.INI and the next register
//                           number POSNUM.DAT
//   DIR/programs            the program directories named by the system records
//   DIR/office              the back office's start directory: SysTag.Dat naming the program
//                           and data directories, Terminal.sys (the station's language);
//                           the back office's storedesk.INI is in DIR/programs and its system
//                           INI Rarevova.ini (program name, login title, menu records) in
//                           DIR/data
//   DIR/poll                the combined poll directory (entry 0 of the store record's
//                           terminal directories), where the store's daily journal files
//                           are kept: yesterday's, J<yymmdd>.001, holds the store's sample
//                           sales of that day as the registers printed them
//   DIR/term1 .. DIR/term4  the terminals' working directories, which are also their entries
//                           of the store record: systag.dat, termtag.dat, printers.dat
//                           (receipt and other printers set to files there), tillpoint.INI,
//                           and empty sales, held-sales, key-data, journal and totals files
//                           and change feed (UPDATES/UPDATES.PLU)
//
// With the linked option terminals 3 and 4 are linked registers that keep tables of their own
// and keep selling while the store's data folder cannot be reached:
//   DIR/own3, DIR/own4      each linked register's own folder, where it runs: its system
//                           record (data_directory the store's DIR/data, alternate_data_directory
//                           its DIR/ownN/data), terminal record (a synchronisation after every
//                           sale), printers, layouts, and its local sales, held-sales, key-data
//                           and totals files
//   DIR/own3/data, ...      the register's own tables: a copy of the store's data directory,
//                           whose store record links it (real-time updating of items and
//                           customers, stock changes relayed, feed batches of 25 lines)
//   DIR/term3, DIR/term4    the store's folder of each linked terminal (its store record entry):
//                           the store's copy of its sales (SALES.DAT, appended by its posting
//                           pass), its change feed (UPDATES/UPDATES.PLU) and a copy of its system
//                           and terminal records as the office's terminal set-up keeps them
//                           (the office reads there that the register has tables of its own);
//                           the register never runs there
// Terminals 1 and 2 stay online on the shared data directory (the shared store record's link
// mode stays 0).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace demostore {

// The name of the marker file in a folder the builder made.
inline constexpr const char* kMarkerName = ".demostore";
// The back office's start directory and the system INI of the data directory.
inline constexpr const char* kOfficeFolderName = "office";
inline constexpr const char* kSystemIniName = "Rarevova.ini";
// The combined poll directory, which holds the store's daily journal files.
inline constexpr const char* kPollFolderName = "poll";

// The department under which the bottle deposits of the items are summed and posted.
inline constexpr int kDepositDepartment = 6;

// The store's terminals: term1 to term4, all on the one data directory.
inline constexpr int kTerminalCount = 4;
// The terminals the linked option makes linked registers, and their store record settings:
// support_network_offline 3 (real-time updating of items and customers), feed passes of up to
// 25 lines, and a synchronisation after every sale (auto_upload_count 1).
inline constexpr int kLinkedTerminals[] = {3, 4};
inline constexpr int kLinkedLinkMode = 3;
inline constexpr int kLinkedFeedBatch = 25;
inline constexpr int kLinkedUploadCount = 1;
// The serial port (COMn) of every terminal's barcode scanner.
inline constexpr int kDemoScannerPort = 4;
// A linked register's own folder DIR/own<n> and, inside it, its tables.
inline constexpr const char* kOwnFolderPrefix = "own";
inline constexpr const char* kOwnTablesFolderName = "data";

// Whether terminal `terminal` is a linked register of a store built with the linked option.
bool is_linked_terminal(int terminal);
// The folder the register of terminal `terminal` of the demo store in `store` runs in: the
// linked register's own folder DIR/own<n> when the store has one for it (its system record
// there), else DIR/term<n>.
std::string register_folder(const std::string& store, int terminal);
// The store number of the store record, which the sales carry. Every item has a row by store
// (PLUSTORE) for this store and for the second store of STORES, with no stock on hand, as the
// item row itself.
inline constexpr int kStoreNumber = 1;
inline constexpr int kSecondStoreNumber = 2;

// The pay types (1..12) of the demo tenders. The card tender only records the amount: it
// has no card character, so the register asks for no card number and no payment host. The
// Visa tender has the card character 4: the card tender by card number (Shift+F7) takes a
// card whose number starts with 4 there, checked (range, check digit, length, expiry) but
// authorized by no host, since the demo terminals have no authorization service.
inline constexpr int kCashTender = 1;
inline constexpr int kChequeTender = 2;
inline constexpr int kCardTender = 3;
inline constexpr int kVisaTender = 4;
inline constexpr const char* kVisaCardCharacter = "4";
// The gift card tender takes the store's own (house) gift cards of GIFTCARD.DBF: the register
// asks for the card number and takes the amount off the card's balance. The account tender
// charges the sale to the account of the customer on the sale (BALANCE of CUSTOMER.DBF); the
// register asks for a customer when none is on the sale.
inline constexpr int kGiftCardTender = 5;
inline constexpr int kAccountTender = 6;

// The house gift card of the demo store, activated with its balance the day before the build.
inline constexpr const char* kGiftCardNumber = "7000000000000001";
inline constexpr double kGiftCardBalance = 1000.0;
// The customer with an account: code, name, the balance owed at the start and the credit
// limit.
inline constexpr const char* kAccountCustomerCode = "C1";
inline constexpr const char* kAccountCustomerLastName = "JONES";
inline constexpr const char* kAccountCustomerFirstName = "MARY";
inline constexpr double kAccountCustomerBalance = 25.00;
inline constexpr double kAccountCustomerLimit = 500.00;
inline constexpr const char* kAccountCustomerEmail = "mary.jones@example.com";
// A customer with nothing but a name, address and phone.
inline constexpr const char* kPlainCustomerCode = "C2";
// A customer with a tax 1 (GST) exemption number: its sales pay no GST.
inline constexpr const char* kExemptCustomerCode = "C3";
inline constexpr const char* kExemptCustomerNumber = "GST-EX-4471";
// The membership item: each one sold gives the sale's customer a year of membership, and the
// sale's end applies the store's custinfo.ini to the customer (the status "MEMBER", the member
// mark, the join date); custinfo.EXP holds what an expired membership gets.
inline constexpr const char* kMembershipItemCode = "8100";
inline constexpr const char* kMembershipStatus = "MEMBER";
// The weighed item that is weighed at the scale as it rings (ENFORCED): terminal 1 asks its
// scale for the weight; a terminal without a scale takes a weight typed before the scale key.
inline constexpr const char* kScaleWeighedItemCode = "2005";
// Terminal 1's scale: type 1 (4100-3 / SC-311T, "W" CR asks the weight) on COM5 at 9600 baud,
// 8 data bits, no parity, 1 stop bit.
inline constexpr int kScaleTerminal = 1;
inline constexpr int kScaleType = 1;
inline constexpr int kScalePort = 5;
inline constexpr int kScaleBaud = 9600;
// Terminal 1's customer (pole) display: 2 rows of 20 characters on COM7 at 9600 baud, 8N1;
// each row is sent as "<1>" or "<2>", the text and CR, after ESC S and the row number.
inline constexpr int kPoleDisplayTerminal = 1;
inline constexpr int kPoleDisplayPort = 7;

// One demo customer of CUSTOMER.DBF.
struct DemoCustomer {
    const char* code;
    const char* last_name;
    const char* first_name;
    const char* address; // the first address line; the second is the town
    const char* phone;
    double balance; // owed on account
    double limit;   // credit limit (0: none)
    const char* tax1_exemption;
};

// The three demo customers: C1 with an account, C2 plain, C3 exempt from tax 1.
const std::vector<DemoCustomer>& demo_customers();

// One demo user: the sign-in number, name, password and what the user may do.
struct DemoUser {
    int number;
    std::string name;
    std::string password;
    int clerk;   // security level in the clerk slot
    int cashier; // security level in the cashier slot
    int manager; // security level in the manager slot
    int level;   // the user's level, checked against the level a program asks at sign-in
    bool cashier_flag;
};

// The demo users (a manager, a cashier, a clerk, and a clerk whose password is digits).
const std::vector<DemoUser>& demo_users();

struct BuildOptions {
    bool force = false;               // rebuild a folder this builder made before
    std::string schema_directory;     // the layouts; the source tree's schema/ when empty
    platform::Clock* clock = nullptr; // dates the tables and users; the system clock when null
    // Hash limits of the stored passwords: the production limits unless a test lowers them.
    bool minimum_hash_limits = false;
    // Days since the demo users last changed their passwords (their reset date and time); 0:
    // never changed (the back office counts from the creation). Above 90 the back office's
    // secure login asks each of them for a new password.
    int password_age_days = 0;
    // Terminals 3 and 4 built as linked registers with tables of their own (see above).
    bool linked = false;
    // The card authorization of terminal 1 (set_up_card_terminal); empty: none.
    std::string card_terminal;
};

// The card authorization kinds of set_up_card_terminal.
const std::vector<std::string>& card_terminal_kinds();

// Sets terminal 1 of the store in `directory` up to authorize the CARD and VISA tenders:
//   softpay     a Global SoftPay terminal (vx810) on the pinpad port COM1, 9600 8N1
//   paymentech  a Paymentech SoftPay terminal, the same way
//   telium      a Global Telium terminal on the pinpad port COM1 (no network address)
//   manual      the card-authorization driver (missing on Linux): the clerk keys the number
// The semi-integrated terminals authorize each card tender at once (network option 2, no
// floor limit); "manual" asks for the number (network option 1). VISA is network card plan
// 1, CARD plan 2. False (nothing changed) for another kind.
bool set_up_card_terminal(const std::string& directory, const std::string& kind);

struct BuildResult {
    bool ok = false;
    std::string message; // what was built, or why nothing was
};

// The name of the store's journal file of a day: "J", the day as yymmdd, "." and the store
// number in three digits (J250115.001).
std::string past_journal_name(platform::TDateTime day);

// Builds the demo store in `directory` (made when missing). Refuses, naming the folder, when
// the folder already holds a demo store and `force` is off, when it holds anything else (even
// with `force`), or when it cannot be written.
BuildResult build_demo_store(const std::string& directory, const BuildOptions& options);

// The command line: demostore [--force] [--linked] [--schema <dir>] [--password-age DAYS]
// [--card-terminal KIND] DIR.
// Answers the exit code: 0 built, 1 refused or failed, 2 a bad command line.
int run_demostore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace demostore
