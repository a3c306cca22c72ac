// A sales summary run's world for the tests of the work table and the report query: report
// settings over the test store, rows of the invoice summaries, stores, customers and shifts
// written into the store's tables, and the tables a run binds.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "digest_store.h"
#include "platform/data/table.h"
#include "platform/time/datetime.h"
#include "salesdigest/report_settings.h"
#include "salesdigest/sales_file.h"
#include "shared/tables/invoice_summary_fields.h"
#include "shared/tables/table_classes.h"

namespace salesdigest_test {

// One invoice summary.
struct Sale {
    // Tests fill this struct by position, so the order of the members matters. Those after the day
    // have defaults, which lets {"a", day(3, 1)} stand for a sale of type 0 in store 1.
    std::string posnum;
    platform::TDateTime day;
    int store = 1;
    int type = 0;
    std::string custcode{};
    double total = 0;
    int clerk = 1;
};

class SalesRunTest : public DigestStore {
protected:
    // Empty until make_settings is called; build and filter use it without a check, so that call
    // comes first.
    std::unique_ptr<salesdigest::ReportSettings> settings;
    platform::data::Table invoices{&clock}, stores{&clock}, work_table{&clock};
    std::unique_ptr<bo::TTableCustomer> customers;
    // Messages pile up over several builds in one test; a test that builds in a loop clears them
    // itself.
    std::vector<std::string> errors;
    int steps = 0;
    // Both callbacks write to members of this object, so counts and messages can be checked as
    // soon as a build returns.
    salesdigest::RunFeedback feedback{[this] { ++steps; },
                                      [this](const std::string& text) { errors.push_back(text); }};

    // The base comes first, since the directories used below belong to it. The tables are only
    // given names and indexes here; none is opened.
    void SetUp() override {
        DigestStore::SetUp();
        setup.DataDir = data + "/";
        setup.winprog = prog + "/";
        setup.CompFile = "Rarevova.ini";
        setup.SysHeadOffice = true;
        setup.ShortDateFormat = "m/d/yyyy";
        write_layout(kTwoOrders);
        invoices.SetDatabaseName(data);
        invoices.SetTableName(salesdigest::kInvoiceTable);
        invoices.SetIndexName("JDATE");
        stores.SetDatabaseName(data);
        stores.SetTableName("STORES.DBF");
        stores.SetIndexName("STORE#");
        customers = std::make_unique<bo::TTableCustomer>(setup, clock);
        customers->SetDatabaseName(data);
    }

    // Each call replaces the settings and puts the defaults back, so earlier filters are lost and
    // a reference from an earlier call is no longer valid.
    salesdigest::ReportSettings& make_settings(bool greywold = false, std::string work_dir = {}) {
        salesdigest::DigestEnvironment env;
        env.setup = &setup;
        env.clock = &clock;
        env.WorkDir = work_dir.empty() ? work : work_dir;
        env.RepIniFile = "salesdigest.INI";
        env.greywold_parks = greywold;
        settings = std::make_unique<salesdigest::ReportSettings>(std::move(env));
        settings->SetDefaults();
        return *settings;
    }
    salesdigest::FilterGroup& group(const std::string& caption) {
        const int index = settings->FilterGroupIndex(caption);
        EXPECT_GE(index, 0) << caption;
        // An unknown caption gives a negative index, which becomes a huge unsigned number; at()
        // then throws instead of reading outside the list.
        return settings->FilterGroupList.at(static_cast<std::size_t>(index));
    }
    // The limits are kept as typed text, so a test can enter a date that doesn't exist and see
    // what the run makes of it.
    void filter(const std::string& caption, const std::string& low, const std::string& high) {
        salesdigest::FilterGroup& g = group(caption);
        g.Checked = true;
        g.LoText = low;
        g.HiText = high;
    }
    salesdigest::SalesFileTables tables(const std::string& staff_category = "STAFF") {
        // The customer table stays owned by the fixture; the run gets a plain pointer to it.
        return {invoices, stores, work_table, customers.get(), staff_category};
    }
    int build() { return salesdigest::BuildSalesFile(*settings, tables(), feedback); }

    void add_sales(const std::vector<Sale>& sales) {
        // A table object of its own, so the one bound to the run keeps its state and can be
        // checked for being closed.
        platform::data::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName(salesdigest::kInvoiceTable);
        t.Open();
        for (const Sale& s : sales) {
            t.Append();
            t.FieldByName("POSNUM").SetAsString(s.posnum);
            t.FieldByName("JDATE").SetAsDate(s.day);
            t.FieldByName("STORE_").SetAsInteger(s.store);
            t.FieldByName("TYPE").SetAsInteger(s.type);
            t.FieldByName("CUSTCODE").SetAsString(s.custcode);
            t.FieldByName("TOTAL").SetAsFloat(s.total);
            t.FieldByName("CLERK_").SetAsInteger(s.clerk);
            t.Post();
        }
        t.Close();
    }
    // Each row names only the fields it sets. Values are given as text even for number fields, so
    // store 1 is written as "1".
    void add_rows(const std::string& table_name,
                  const std::vector<std::vector<std::pair<std::string, std::string>>>& rows) {
        platform::data::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName(table_name);
        t.Open();
        for (const auto& row : rows) {
            t.Append();
            for (const auto& [field, value] : row)
                t.FieldByName(field).SetAsString(value);
            t.Post();
        }
        t.Close();
    }

    // The work table's rows as "POSNUM" texts, in natural order.
    std::vector<std::string> work_posnums(const std::string& field = "POSNUM") {
        // Reads through a separate object, so looking at the result doesn't open the work_table
        // that tests expect to find closed. The file must exist, so this follows a build that made
        // it.
        platform::data::Table t(&clock);
        t.SetDatabaseName(work);
        t.SetTableName(salesdigest::kWorkTable);
        t.Open();
        std::vector<std::string> values;
        for (t.First(); !t.Eof(); t.Next())
            values.push_back(t.FieldByName(field).AsString());
        t.Close();
        return values;
    }
};

// The year is fixed at 2024, a leap year, which makes day(2, 29) a real date.
inline platform::TDateTime day(int month, int d) {
    return platform::encode_date(2024, month, d);
}

} // namespace salesdigest_test
