// A register over a temporary directory with the customer files of these tests: customer.dbf
// of the store's shared directory (made column by column, so a test can leave one out),
// shipaddr.dbf beside it, the customer record file CUSTOMER of the register's own directory
// (open, its fields bound and its CODE tag selected, as the start-up leaves it), an open
// sale, a recording customer host and the day's diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/diagnostic_log.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/customers/customer_host.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace custfx {

using platform::data::Table;

// Every column a customer of these tests may have.
inline const std::vector<std::string> kCustomerColumns = {
    "code varchar(16)",       "lastname varchar(25)",  "firstname varchar(20)",
    "balance numeric(11,2)",  "type numeric(2,0)",     "shiftscan numeric(2,0)",
    "gstexempt varchar(12)",  "pstexempt varchar(12)", "tx3exempt varchar(1)",
    "tx4exempt varchar(1)",   "category varchar(10)",  "address00 varchar(30)",
    "address01 varchar(30)",  "address02 varchar(30)", "address03 varchar(30)",
    "status varchar(2)",      "expiry date",           "limit numeric(11,2)",
    "member logical",         "pts_bal numeric(11,2)", "email varchar(60)",
    "image varchar(40)",      "bus_name varchar(35)",  "membership numeric(2,0)",
    "membertype numeric(2,0)"};

// What the customer host was asked, one line per call, and what it answers.
class RecordingCustomerHost : public reg::CustomerHost {
public:
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> customerRecords; // fields given to the 183/41 applier
    std::vector<std::vector<std::string>> pointsRecords;   // fields given to the 183/99 applier
    bool syncDialog = true;
    int membershipType = 0;
    int shipTo = 0;
    std::string rentals;
    bool rentalsOpen = false;
    double reward = 0.0;
    std::uint8_t* syncRecord = nullptr;

    void ShiftScanPriceLevel() override { calls.push_back("ShiftScanPriceLevel"); }
    void ShowPriceType() override { calls.push_back("ShowPriceType"); }
    int membership_price_type() override { return membershipType; }
    void ShowTotals() override { calls.push_back("ShowTotals"); }
    int ChooseShipTo(reg::TTableShipAddr&, std::string_view code) override {
        calls.push_back("ChooseShipTo " + std::string(code));
        return shipTo;
    }
    double customer_reward() override { return reward; }
    bool rentals_available() override { return rentalsOpen; }
    std::string LoadRentals(std::string_view) override { return rentals; }
    bool SyncDialogPresent() override { return syncDialog; }
    void BeginApplyingUpdates() override { calls.push_back("Begin"); }
    void EndApplyingUpdates() override { calls.push_back("End"); }
    std::uint8_t* SetSyncCustomerRecord(std::uint8_t* record) override {
        std::uint8_t* previous = syncRecord;
        syncRecord = record;
        return previous;
    }
    // The 41 applier takes only customer records; the 99 applier every record.
    int ApplyCustomerRecord(const std::vector<std::string>& fields, bool) override {
        customerRecords.push_back(fields);
        return fields.size() > 1 && fields[1] == "41" ? 1 : 0;
    }
    int ApplyCustomerPointsRecord(const std::vector<std::string>& fields, bool) override {
        pointsRecords.push_back(fields);
        return 1;
    }
};

class CustomersTest : public testsupport::RegisterContextTest {
protected:
    std::shared_ptr<RecordingCustomerHost> host = std::make_shared<RecordingCustomerHost>();

    CustomersTest() {
        context.LoadSettingsRecords();
        context.CustomersHost = host;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Sale.open = true;
        context.Transaction->header().set_integer("status", 3);
    }

    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }

    // customer.dbf of the store's shared directory without the `dropped` columns.
    void make_customers(std::initializer_list<std::string_view> dropped = {}) {
        std::string list;
        for (const std::string& column : kCustomerColumns) {
            const std::string name = column.substr(0, column.find(' '));
            if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) continue;
            list += (list.empty() ? "" : ", ") + column;
        }
        const std::string path = "'" + fx.sharedData + "/customer.dbf'";
        sql("create table " + path + " (" + list + ")");
        sql("create index CODE on " + path + " (code)");
    }
    void add_customer(const std::function<void(Table&)>& fill) {
        fx.add_row(fx.sharedData, "customer.dbf", fill);
    }

    // shipaddr.dbf of the store's shared directory, with its CODE tag over code and seq_.
    void make_ship_addresses() {
        const std::string path = "'" + fx.sharedData + "/shipaddr.dbf'";
        sql("create table " + path +
            " (code varchar(16), seq_ numeric(4,0), address00 varchar(30), address01 varchar(30), "
            "address02 varchar(30), address03 varchar(30))");
        sql("create index CODE on " + path + " (code, seq_)");
    }
    void add_ship_address(std::string_view code, int seq, std::string_view first_line) {
        fx.add_row(fx.sharedData, "shipaddr.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("seq_").SetAsInteger(seq);
            t.FieldByName("address00").SetAsString(first_line);
        });
    }

    // The customer record file, open and bound, with one record per code.
    void open_record_file(std::initializer_list<std::string_view> codes = {}) {
        fx.make_table("CUSTOMER");
        reg::RecordHandle& file = context.Handles.customer;
        file.handle = fx.layer.bp_open("CUSTOMER");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        reg::BindCustomerFields(context);
        for (std::string_view code : codes) {
            fx.layer.bp_clear_record(file.handle, file.buffer);
            record().set_text("CODE", code);
            ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        }
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "CODE"), 0);
        fx.layer.bp_clear_record(file.handle, file.buffer);
        context.CustomerBpOpen = true;
    }
    reg::RecordView record() {
        reg::RecordHandle& file = context.Handles.customer;
        return fx.layer.view(file.handle, file.buffer);
    }

    void set_code(std::string_view code) { context.Transaction->header().set_text("custcode", code); }
    shared::ConstSaleFields header() const { return std::as_const(*context.Transaction).header(); }
    reg::TTableCustomer& customers() { return reg::main_form_tables(context).Customers; }

    // The day's diagnostic log (the fixture's clock stands on 15 June 2026).
    std::string log() {
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    void diagnostics_on() { reg::SetDiagnosticLog(context, true); }
    // Today's day number.
    std::int32_t today() { return reg::packed_to_daynum(reg::today_packed(fx.data)); }
};

} // namespace custfx
