// A register over a temporary directory for the customer data form: customer.dbf of the
// store's shared directory (made column by column, so a test can leave one out), the customer
// record file CUSTOMER (open, bound, with SEARCH fields), the store's row settings, the
// I_CUSMAN and I_REG language blocks written from code, an open sale with a customer code,
// a recording customer host and the day's diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/diagnostic_log.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/customers/customer_data_form.h"
#include "register/customers/customer_host.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace custform {

using platform::data::Table;

// Every column a customer of these tests may have.
inline std::vector<std::string> customer_columns() {
    // Each entry is a column name, one space and its SQL type. make_customers cuts the name off at
    // the first space, so a new column must keep that form.
    std::vector<std::string> columns = {
        "code varchar(16)",       "lastname varchar(30)",  "firstname varchar(15)", "address00 varchar(35)",
        "address01 varchar(35)",  "address02 varchar(35)", "address03 varchar(35)", "phone varchar(15)",
        "fax varchar(15)",        "status varchar(15)",    "contact00 varchar(35)", "contact01 varchar(35)",
        "gstexempt varchar(12)",  "pstexempt varchar(12)", "member logical",        "cheqallow logical",
        "category varchar(10)",   "email varchar(40)",     "type numeric(2,0)",     "tax3exempt varchar(1)",
        "birthdate numeric(8,0)", "bus_name varchar(60)",  "store_ numeric(4,0)",   "maintain logical",
        "upd_stat logical",       "inactive logical",      "createdate date",       "modifydate date",
        "balance numeric(11,2)"};
    // Gives search00 to search08. The fixed "0" in front works while i stays a single digit.
    for (int i = 0; i <= 8; ++i)
        columns.push_back("search0" + std::to_string(i) + " varchar(20)");
    // Ten promotion slots of three columns that share a suffix, for example promocod03, promoqty03
    // and promosol03.
    for (int i = 0; i <= 9; ++i) {
        const std::string n = "0" + std::to_string(i);
        columns.push_back("promocod" + n + " varchar(10)");
        columns.push_back("promoqty" + n + " numeric(9,2)");
        columns.push_back("promosol" + n + " numeric(9,2)");
    }
    return columns;
}

// What the customer host was asked.
class RecordingHost : public reg::CustomerHost {
public:
    // Requests in the order they came, an argument following the name after one space, so a test
    // can compare whole strings such as "WriteCustomerHeadOfficeRecord C100".
    std::vector<std::string> calls;
    void ShowPriceType() override { calls.push_back("ShowPriceType"); }
    void WriteCustomerHeadOfficeRecord(std::string_view code) override {
        calls.push_back("WriteCustomerHeadOfficeRecord " + std::string(code));
    }
};

class CustomerFormTest : public testsupport::RegisterContextTest {
protected:
    // Shared with the context, so a test reads the calls from the same object that the code under
    // test reports to.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    // Zero-filled image of the customer language block. It lives as long as the test, so texts set
    // one after another add up in the file.
    std::vector<std::uint8_t> cusman = std::vector<std::uint8_t>(reg::kCustomerTextBytes, 0);
    std::vector<std::uint8_t> store;

    // The settings are written and loaded before the language and the record file.
    // open_record_file is a separate void function because a googletest ASSERT cannot stand in a
    // constructor; when it fails there, googletest does not run the test body.
    CustomerFormTest() {
        store.assign(reg::kRegStoreTagBytes, 0);
        write_store();
        context.CustomersHost = host;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Sale.open = true;
        context.LoadLanguage();
        open_record_file();
    }

    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    std::string customer_path() const { return fx.sharedData + "/customer.dbf"; }
    // customer.dbf without the `dropped` columns, its CODE tag over code.
    void make_customers(std::initializer_list<std::string_view> dropped = {}) {
        // A column is left out when its name equals an entry of `dropped` exactly, in lower case
        // as listed above. "code" must stay, because the index statement below is built over it.
        std::string list;
        for (const std::string& column : customer_columns()) {
            const std::string name = column.substr(0, column.find(' '));
            if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) continue;
            list += (list.empty() ? "" : ", ") + column;
        }
        // The path stands in quotes because it holds slashes and a dot, which a bare table name
        // could not.
        sql("create table '" + customer_path() + "' (" + list + ")");
        sql("create index CODE on '" + customer_path() + "' (code)");
    }
    // Needs the file that make_customers creates; `fill` sets the fields of the new row.
    void add_customer(const std::function<void(Table&)>& fill) {
        fx.add_row(fx.sharedData, "customer.dbf", fill);
    }
    void add_customer(std::string_view code) {
        add_customer([&](Table& t) { t.FieldByName("code").SetAsString(code); });
    }
    // The customer of that code, read afresh from the file (nullptr when missing).
    std::unique_ptr<Table> read_customer(std::string_view code) {
        // A new table object is opened on every call, so the test sees what was posted to the file
        // and not what the form still holds in memory. The answer is open and stands on the found
        // record; the caller owns it and must check for nullptr first.
        auto t = std::make_unique<Table>(&fx.clock);
        t->SetDatabaseName(fx.sharedData);
        t->SetTableName("customer.dbf");
        t->Open();
        if (!t->Locate("code", {std::string(code)})) return nullptr;
        return t;
    }
    int customer_count() {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("customer.dbf");
        t.Open();
        return t.RecordCount();
    }

    // The customer record file, open and bound, its CODE on the sale's code.
    void open_record_file() {
        // The order matters: the file must exist before it is opened, the record buffer is sized
        // from the handle, and the field binding comes once both are in the context.
        // CustomerBpOpen is set last, so a failed open leaves it untouched.
        fx.make_table("CUSTOMER");
        reg::RecordHandle& file = context.Handles.customer;
        file.handle = fx.layer.bp_open("CUSTOMER");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        reg::BindCustomerFields(context);
        context.CustomerBpOpen = true;
    }
    // Puts the code in two places, the sale's header and the CODE field of the bound record
    // buffer. Nothing is appended to the CUSTOMER file or to customer.dbf.
    void set_code(std::string_view code) {
        context.Transaction->header().set_text("custcode", code);
        reg::RecordHandle& file = context.Handles.customer;
        fx.layer.view(file.handle, file.buffer).set_text("CODE", code);
    }

    // Store settings.
    void write_store() {
        // The whole image goes to disk and is read back by the context, so a changed setting
        // counts from the next line of the test. Earlier changes stay, because `store` is kept
        // between calls.
        testsupport::write_binary_file(fx.own + "/storetag.dat", store);
        context.LoadSettingsRecords();
    }
    // Field code (1..20, 101..110) on a row (0: off the form).
    void place(int code, int row) {
        // Two arrays, both indexed from 0: code 1 is index 0 of the first, and code 103 is index 2
        // of the search positions. Codes 21 to 100 must not be passed, since 50 - 101 is negative
        // and would become a huge index.
        if (code <= 20)
            platform::write_int(store, shared::storetag_field(shared::StoreTagField::cust_fieldpos), row,
                                static_cast<std::size_t>(code - 1));
        else
            platform::write_int(store, shared::storetag_field(shared::StoreTagField::cust_fieldposSearch),
                                row, static_cast<std::size_t>(code - 101));
        write_store();
    }
    void store_number(shared::StoreTagField field, std::int64_t value) {
        platform::write_int(store, shared::storetag_field(field), value);
        write_store();
    }
    void store_text(shared::StoreTagField field, std::string_view text) {
        platform::write_text(store, shared::storetag_field(field), text);
        write_store();
    }

    // Language blocks.
    void customer_text(std::size_t offset, std::string_view text) {
        // Clears one byte more than the text needs, so the text always ends in a zero. "Name" at
        // offset 100 clears bytes 100 to 104 and fills 100 to 103. Offset, text and the closing
        // zero must fit into the block.
        std::fill(cusman.begin() + static_cast<std::ptrdiff_t>(offset),
                  cusman.begin() + static_cast<std::ptrdiff_t>(offset + text.size() + 1), 0);
        std::memcpy(cusman.data() + offset, text.data(), text.size());
        testsupport::write_binary_file(fx.own + "/I_CUSMAN.ENG", cusman);
    }
    // Works on the language bytes the context already holds, not on a file as customer_text does,
    // so it relies on the LoadLanguage call in the constructor. The text and its closing zero must
    // fit behind the offset.
    void register_text(std::size_t offset, std::string_view text) {
        auto bytes = context.LanguageTexts.bytes();
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        bytes[offset + text.size()] = 0;
    }

    // Search list file SEARCH0n of the register's data directory with (code, desc) records.
    void search_list(int n, const std::vector<std::pair<std::string, std::string>>& records) {
        // The table is made before the loop, so an empty record list still leaves a search file,
        // one without rows. n must be a single digit.
        const std::string name = "SEARCH0" + std::to_string(n);
        fx.make_table(name);
        for (const auto& [code, desc] : records)
            fx.add_row(fx.own, name + ".DBF", [&](Table& t) {
                t.FieldByName("CODE").SetAsString(code);
                t.FieldByName("DESC").SetAsString(desc);
            });
    }

    reg::TTableCustomer& customers() { return reg::main_form_tables(context).Customers; }

    // The day's diagnostic log (the fixture's clock stands on 15 June 2026).
    std::string log() {
        // The log is closed first so that everything written to it is in the file before it is
        // read. A log that was never begun answers an empty string, and a text search in it simply
        // finds nothing.
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    void diagnostics_on() { reg::SetDiagnosticLog(context, true); }
};

// Rows of a form by design name.
inline platform::ui::Edit& edit(reg::TCust_DataForm& form, int row) {
    // Rows count from 1 and the vector from 0, so row 1 is Edits[0]. Row 0 has no control and must
    // not be asked for.
    return *form.Edits[static_cast<std::size_t>(row - 1)];
}
inline platform::ui::ComboBox& list(reg::TCust_DataForm& form, int row) {
    return *form.ComboBoxes[static_cast<std::size_t>(row - 1)];
}
// Asks for the explicit hidden state and not isVisible(), which is false for every child of a
// window that is not on screen. This way rows can be checked on a form that was never shown.
inline bool shown(const QWidget& w) {
    return !w.isHidden();
}

} // namespace custform
