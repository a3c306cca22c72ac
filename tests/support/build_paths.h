// Paths of this build tree that tests need. A test target gets the ones it uses from
// suite_build_paths() in its CMakeLists.txt, which generates their definitions; calling one the
// target was not given fails to link.
#pragma once
#include <string>

namespace build_paths {
std::string schema_dir();           // the source tree's table layouts (schema/)
std::string tablesmith_program();   // the table tool
std::string tillpoint_program();    // the register program
std::string demostore_program();    // the demo store builder
std::string native_test_drivers();  // the folder holding the fake libcdcauth.so
std::string cdca_fakes();           // the variants of the stand-in card-authorization driver
std::string cdca_fake_full();       // the full stand-in card-authorization driver itself
std::string gift_fakes();           // the variants of the stand-in gift host libraries
std::string gcs_fakes();            // the variants of the stand-in cheque library
std::string barcode_test_drivers(); // the variants of the stand-in barcode library (full, no_size, none)
std::string record_holder();        // holds one record lock of a table (the table layer tests helper)
std::string feed_holder();          // holds a terminal's change-feed lock (the update writer tests' helper)
std::string storedesk_program();    // the back office program
std::string sales_appender();       // appends sales to SALES.DAT through add_sales_dat (register core tests)
std::string feed_appender();  // appends back-office lines to a terminal's change feed (register sync tests)
std::string item_feed_pass(); // a terminal's feed pass and item look-up (demo sync tests' helper)
std::string till_sales(); // a register ringing sales on a demo store's terminal (demo tills tests' helper)
std::string idle_fakes();     // the variants of the stand-in idle-hook library (full, no_last_error)
std::string readme();         // the source tree's README.md
std::string register_sources(); // the source tree's register sources (src/register)
std::string taskwarden_program(); // the scheduler engine program
std::string taskwarden_unit();    // its service unit file in the source tree
std::string uninstall_program();   // the uninstaller
std::string orderdesk_program();   // the purchase-order program
std::string receivedesk_program(); // the stock-receipt program
std::string storetally_program();  // the store summary program
std::string salesdigest_program(); // the sales summary program
std::string xbase_program();       // the xBase inspector (tools/xbase)
} // namespace build_paths
