// Tests of serial-numbered items: the check before a serial enters the sale (the sale, the
// held sales, the serial master's status and price), the serial master update of a posted
// sale by transaction type and serial kind, redemptions (also from two processes at once)
// and credit notes.
#include "register/customers/serial_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "customers_fixture.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/data/record_file.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"
#include "temp_dir.h"

namespace {

using platform::encode_date;
using platform::encode_time;
using shared::StoreTagField;

// The fixture stores this as the status given on return, so the "5" rows expected in the update
// tests come from here and must change with it.
constexpr int serial_kReturnStatus = 5;

// The customer host of these tests: records coded messages, item look-ups and entries; the
// look-up leaves an item whose SERIAL? is `itemSerialKind` in the item record.
class SerialHost : public custfx::RecordingCustomerHost {
public:
    // Set by the fixture's constructor. load_product dereferences it without a null check, so a
    // host used on its own needs it first.
    reg::RegisterContext* context = nullptr;
    std::vector<std::string> warnings;
    // What load_product answers. It stays 0 unless a test sets it, and the any-price test sets it
    // to 1 so that the look-up counts as having found an item.
    int lookupResult = 0;
    int itemSerialKind = 0;

    // Stands in for a real item look-up: the call is logged, and the serial kind is written into
    // the shared item buffer, where the code under test reads it. With no item table open the
    // write is skipped, as in the master status and price cases, which open none.
    int load_product(std::string_view code) override {
        calls.push_back("load_product " + std::string(code));
        reg::RecordHandle& items = context->Handles.items;
        if (items.open())
            context->layer().view(items.handle, items.buffer).set_number("SERIAL?", itemSerialKind);
        return lookupResult;
    }
    // Keeps just the code, so tests compare codes and not message wording. The codes pile up in
    // call order over the whole test, so a later expectation covers earlier calls too. The answer
    // is always 1.
    int AskWarning(std::string_view code, std::string_view, bool) override {
        warnings.emplace_back(code);
        return 1;
    }
};

class serial_Test : public custfx::CustomersTest {
protected:
    // Held under its concrete type so tests can read warnings and set the look-up result, while
    // the context shares ownership of the same object as its customer host.
    std::shared_ptr<SerialHost> serials = std::make_shared<SerialHost>();
    platform::TDateTime day = encode_date(2026, 6, 15);

    // Store settings are written first and then loaded into the context, so a test that changes
    // one later must call LoadSettingsRecords again. The header values set here are the ones
    // expected back in sold and redeemed records: 000123, store 7, customer C42.
    serial_Test() {
        serials->context = &context;
        context.CustomersHost = serials;
        fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
        fx.set_store_number(StoreTagField::serialized_status_upon_return, serial_kReturnStatus);
        fx.set_store_number(StoreTagField::store_num, 7);
        fx.set_store_number(StoreTagField::sn_sync_method, 0);
        context.LoadSettingsRecords();
        auto header = context.Transaction->header();
        header.set_text("posnum", "000123");
        header.set_integer("date", shared::sale_day_number(day));
        header.set_time("time", encode_time(10, 10, 0));
        header.set_integer("store", 7);
        header.set_text("custcode", "C42");
    }

    // A line of the open sale (or of `sale`).
    static void add_line(shared::TransactionBuffer& sale, std::string_view code, std::string_view desc,
                         int type, std::string_view dept, double qty, double amount = 0.0,
                         bool voided = false) {
        // Works on whichever buffer is passed in, so the same layout builds both the open sale and
        // held sales. Serial lines are those with type 5, and their dept carries the serial kind,
        // such as "E", "K", "R" or "T".
        shared::SaleLine line;
        auto f = line.fields();
        f.set_text("code", code);
        f.set_text("desc", desc);
        f.set_integer("type", type);
        f.set_text("dept", dept);
        f.set_real("qty", qty);
        f.set_real("amount", amount);
        f.set_integer("void", voided ? 1 : 0);
        sale.add_line(line);
    }
    void add_line(std::string_view code, std::string_view desc, int type, std::string_view dept, double qty,
                  double amount = 0.0, bool voided = false) {
        add_line(*context.Transaction, code, desc, type, dept, qty, amount, voided);
    }
    // An item line and its serial line of kind `kind`; answers the serial line's index.
    int add_item_with_serial(std::string_view code, double qty, std::string_view kind,
                             std::string_view desc) {
        // The item line goes in directly before its serial line, so the item is at the returned
        // index minus one. The serial line gets quantity 0; tests that redeem a line's own
        // quantity set it afterwards.
        add_line(code, "Phone X", 0, "12", qty, 199.0);
        add_line("", desc, 5, kind, 0.0);
        return context.Transaction->line_count() - 1;
    }

    // The serial master with one record per (code, serial, status, price).
    struct SerialRow {
        const char* code;
        const char* esn;
        int status;
        double price;
    };
    // An empty list still creates the table, which gives tests a master that exists but holds no
    // record. Fields outside the four in SerialRow are left unset.
    void make_master(std::initializer_list<SerialRow> rows) {
        fx.make_table("SNMASTER");
        for (const SerialRow& row : rows)
            fx.add_row(fx.own, "snmaster.dbf", [&](custfx::Table& t) {
                t.FieldByName("code").SetAsString(row.code);
                t.FieldByName("esn").SetAsString(row.esn);
                t.FieldByName("status").SetAsInteger(row.status);
                t.FieldByName("price").SetAsFloat(row.price);
            });
    }
    // The master's records of a serial, in file order.
    std::vector<std::vector<std::string>> master_rows(std::string_view esn,
                                                      std::initializer_list<const char*> fields) {
        std::vector<std::vector<std::string>> rows;
        // Reads through a table object of its own, so the tests compare what reached the file and
        // not a buffer of the code under test.
        custfx::Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName("snmaster.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            // Compares the whole trimmed serial, so asking for "P-1" would not pick up a record
            // for "P-100".
            if (platform::trim(t.FieldByName("esn").AsString()) != esn) continue;
            std::vector<std::string> row;
            for (const char* name : fields)
                row.push_back(platform::trim(t.FieldByName(name).AsString()));
            rows.push_back(row);
        }
        return rows;
    }
    std::int64_t master_count() {
        custfx::Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName("snmaster.dbf");
        t.Open();
        return t.RecordCount();
    }

    // A record file slot over a file of the working directory.
    int open_record_file_slot(std::string_view name) {
        const int slot =
            context.recordFiles().recfile_open(fx.term + "/" + std::string(name), 1, false, false, false);
        // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
        // returns a value. The test goes on with a negative slot if the open fails.
        EXPECT_GE(slot, 0) << name;
        return slot;
    }
    // Appends one held sale as a single record, with an item line and an "SN:" line for each
    // serial. A failing ASSERT here leaves this helper but does not end the calling test.
    void hold_sale(int slot, std::initializer_list<const char*> serials_in_it) {
        shared::TransactionBuffer held(200);
        held.header().set_text("posnum", "000900");
        for (const char* serial : serials_in_it) {
            add_line(held, "PH1", "Phone X", 0, "12", 1.0, 199.0);
            add_line(held, "", std::string("SN:") + serial, 5, "E", 0.0);
        }
        const auto record = held.stored_record();
        ASSERT_EQ(context.recordFiles().recfile_append(slot, record), 0);
    }
    // The open sale's bytes, with the record kind that writing it to CURRENT.DAT sets.
    std::vector<std::uint8_t> sale_bytes() const {
        // Called for its effect on the buffer; the result is dropped. Without it, a snapshot taken
        // before the check would differ from one taken after, merely because the check writes the
        // sale to CURRENT.DAT and so sets the record kind.
        context.Transaction->stored_record();
        const auto bytes = context.Transaction->bytes();
        // Copies the bytes, so the snapshot stays fixed while the sale buffer is used further.
        return {bytes.begin(), bytes.end()};
    }
};

// ---- The check before a serial enters the sale ----

TEST_F(serial_Test, ASerialAlreadyInTheSaleIsRefusedUnlessItsLineIsVoid) {
    // The check flag is false in these calls, so no serial master is needed and the result rests
    // on the lines of the sale alone.
    add_line("PH1", "Phone X", 0, "12", 1.0);
    add_line("", "SN:AB100", 5, "E", 0.0, 0.0, /*voided=*/true);
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "AB100", 0, 199.0, false), 1);
    EXPECT_TRUE(serials->warnings.empty());

    // The space after the colon is deliberate: "SN: AB100" must match AB100 just as "SN:AB100"
    // would. This line is not void, so the same call that gave 1 above now gives -1 with warning
    // 113.
    add_line("", "SN: AB100", 5, "E", 0.0);
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "AB100", 0, 199.0, false), -1);
    EXPECT_EQ(serials->warnings, std::vector<std::string>{"113"});
    // Another serial, or the same text on a line of another kind, is not a match.
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "AB1000", 0, 199.0, false), 1);
}

TEST_F(serial_Test, AHeldSaleStopsAtTheFirstMatchAndLeavesTheOpenSaleAlone) {
    // The open sale holds ZZ1 and not AB7, so the refusal below can come only from a held sale,
    // which is also why the code is 114 and not 113.
    add_item_with_serial("PH1", 1.0, "E", "SN:ZZ1");
    const int held = open_record_file_slot("ONHOLD.DAT");
    hold_sale(held, {"AB7", "CD8"});
    // A second held sale with the same serial. Scanning on after the first match would show 114
    // twice, and the comparison with a one-element list would fail.
    hold_sale(held, {"AB7"});
    context.Handles.onHold.handle = held;
    context.Handles.current.handle = open_record_file_slot("CURRENT.DAT");
    // Taken before the check, which goes through held sales while the open one is in progress.
    // Comparing afterwards shows that no held sale was left in place of the open one.
    const std::vector<std::uint8_t> before = sale_bytes();

    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "AB7", 0, 199.0, false), -1);
    EXPECT_EQ(serials->warnings, std::vector<std::string>{"114"});
    EXPECT_EQ(sale_bytes(), before);
    // CURRENT.DAT was written from the open sale first.
    std::vector<std::uint8_t> mirror;
    ASSERT_GE(context.recordFiles().recfile_first(context.Handles.current.handle, mirror), 1);
    const auto stored = context.Transaction->stored_record();
    EXPECT_EQ(mirror, std::vector<std::uint8_t>(stored.begin(), stored.end()));

    // A serial in no held sale passes the scan.
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "EF9", 0, 199.0, false), 1);
    // Compared again because this scan ran through both held sales without a match, a different
    // way out from the early stop above.
    EXPECT_EQ(sale_bytes(), before);
}

TEST_F(serial_Test, TheOpenSaleStaysWhenCurrentDatCannotBeWrittenOrRead) {
    add_item_with_serial("PH1", 1.0, "E", "SN:ZZ1");
    const int held = open_record_file_slot("ONHOLD.DAT");
    hold_sale(held, {"AB7"});
    context.Handles.onHold.handle = held;
    // The mirror's slot is gone: nothing can be written to it or read back from it.
    const int mirror = open_record_file_slot("CURRENT.DAT");
    // The slot is opened and then closed so that the handle carries a plausible number that no
    // longer refers to an open file. The check must still find AB7 in the held sale and keep the
    // open sale's two lines.
    context.recordFiles().recfile_close(mirror);
    context.Handles.current.handle = mirror;
    const std::vector<std::uint8_t> before = sale_bytes();

    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "AB7", 0, 199.0, false), -1);
    EXPECT_EQ(serials->warnings, std::vector<std::string>{"114"});
    EXPECT_EQ(sale_bytes(), before);
    EXPECT_EQ(context.Transaction->line_count(), 2);
}

// One call of ValidateSerialNumbers and its outcome. Of the expected statuses, 0 means in stock
// and 2 means issued; a result of 1 accepts the serial and -1 refuses it.
struct serial_CheckCase {
    const char* name;
    const char* itemCode;
    const char* serial;
    int expectedStatus;
    double expectedPrice;
    bool check;
    int result;
    const char* warning; // "" none
};

// gtest finds this by argument-dependent lookup when it prints a parameter. Without it, a failure
// would show the struct as raw bytes.
void PrintTo(const serial_CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class serial_CheckTest : public serial_Test, public ::testing::WithParamInterface<serial_CheckCase> {};

// The master: PH1/S-STOCK in stock at 20.00, S-SOLD (a certificate) issued at 55.00.
TEST_P(serial_CheckTest, MasterStatusAndPrice) {
    const serial_CheckCase& c = GetParam();
    make_master({{"PH1", "S-STOCK", 0, 20.0}, {"", "S-SOLD", 2, 55.0}});
    EXPECT_EQ(
        reg::ValidateSerialNumbers(context, c.itemCode, c.serial, c.expectedStatus, c.expectedPrice, c.check),
        c.result);
    // Builds a list of one code or none, so an extra warning fails the case just as a missing one
    // does.
    const std::vector<std::string> expected =
        *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
    EXPECT_EQ(serials->warnings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, serial_CheckTest,
    ::testing::Values(
        serial_CheckCase{"CheckOffAcceptsAnUnknownSerial", "PH1", "NOPE", 0, 20.0, false, 1, ""},
        serial_CheckCase{"UnknownSerial", "PH1", "NOPE", 0, 20.0, true, -1, "103"},
        serial_CheckCase{"StockSerialOfAnotherItem", "PH2", "S-STOCK", 0, 20.0, true, -1, "103"},
        serial_CheckCase{"IssuedAnyPriceWhenPriceIsZero", "", "S-SOLD", 2, 0.0, true, 1, ""},
        serial_CheckCase{"IssuedAtItsPrice", "", "S-SOLD", 2, 55.0, true, 1, ""},
        serial_CheckCase{"IssuedAtAnotherPrice", "", "S-SOLD", 2, 50.0, true, -1, "116"},
        serial_CheckCase{"StockWhereIssuedIsExpected", "", "S-STOCK", 2, 0.0, true, -1, "115"},
        serial_CheckCase{"IssuedWhereStockIsExpected", "PH1", "S-SOLD", 0, 55.0, true, -1, "103"},
        serial_CheckCase{"PriceRoundedToCentsMatches", "PH1", "S-STOCK", 0, 19.996, true, 1, ""},
        serial_CheckCase{"PriceOffByFiftyCents", "PH1", "S-STOCK", 0, 19.50, true, -1, "116"},
        serial_CheckCase{"OtherExpectedStatusShowsNothing", "PH1", "S-STOCK", 3, 20.0, true, -1, ""}),
    [](const ::testing::TestParamInfo<serial_CheckCase>& info) { return std::string(info.param.name); });

// Here the record does belong to PH1, so the look-up succeeds and it is status 2 against the
// expected 0 that refuses it. That separates 104 from 103, which is shown when item and serial
// have no record together.
TEST_F(serial_Test, ASoldStatusMismatchOfTheItemShows104) {
    make_master({{"PH1", "S-GONE", 2, 20.0}});
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "S-GONE", 0, 20.0, true), -1);
    EXPECT_EQ(serials->warnings, std::vector<std::string>{"104"});
}

TEST_F(serial_Test, AnItemFlaggedSerialAcceptsAnyPrice) {
    make_master({{"PH1", "S-STOCK", 0, 20.0}});
    fx.make_table("PLU");
    reg::RecordHandle& items = context.Handles.items;
    items.handle = fx.layer.bp_open("PLU");
    ASSERT_GE(items.handle, 0);
    // The host's load_product writes "SERIAL?" into this buffer, so both the handle and the buffer
    // must be in place before the check is called.
    items.buffer = fx.layer.bp_alloc_record(items.handle);
    serials->lookupResult = 1;

    // With kind 1 the asked price of 12.00 is accepted although the master says 20.00. The single
    // recorded call shows that the kind came from looking up PH1.
    serials->itemSerialKind = 1;
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "S-STOCK", 0, 12.0, true), 1);
    EXPECT_TRUE(serials->warnings.empty());
    EXPECT_EQ(serials->calls, std::vector<std::string>{"load_product PH1"});

    // An item of another serial kind goes on to the price.
    serials->itemSerialKind = 5;
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "PH1", "S-STOCK", 0, 12.0, true), -1);
    EXPECT_EQ(serials->warnings, std::vector<std::string>{"116"});
    EXPECT_EQ(reg::SerialReturnAllowed(context), 1);
}

// ---- The serial line description ----

TEST_F(serial_Test, LineDescriptionGivesSerialAndCounts) {
    std::string serial;
    // Starting at -1 shows that the parser itself writes both counts, since a missing count must
    // come back as 0 and not as whatever the caller had.
    double q = -1.0;
    double r = -1.0;
    EXPECT_TRUE(reg::parse_line_description("Pass 10:AB-77 (Q10R2)", serial, q, r));
    EXPECT_EQ(serial, "AB-77");
    EXPECT_EQ(q, 10.0);
    EXPECT_EQ(r, 2.0);
    // The result is false when the R count is missing, yet the serial and the Q count are still
    // filled in. A caller must therefore not take false to mean that no serial was found.
    EXPECT_FALSE(reg::parse_line_description("Pass:XY9(Q5)", serial, q, r));
    EXPECT_EQ(serial, "XY9");
    EXPECT_EQ(q, 5.0);
    EXPECT_EQ(r, 0.0);
    // The outputs still hold XY9 and 5 from the call before, so this also shows that a text
    // without a serial clears them.
    EXPECT_FALSE(reg::parse_line_description("no serial here", serial, q, r));
    EXPECT_EQ(serial, "");
    EXPECT_EQ(q, 0.0);
}

// ---- The serial master update of a posted sale ----

struct serial_ModeCase {
    // The quantity is used twice, on the item line and as the argument of UpdateSerialMaster, and
    // its sign decides the direction for some transaction types.
    const char* name;
    int type;
    double itemQuantity;
    bool inMaster;                     // PH1/SN5 in stock beforehand
    std::vector<std::string> expected; // status, date_sold, date_rcvd, trans_sold; empty: no record
};

void PrintTo(const serial_ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class serial_ModeTest : public serial_Test, public ::testing::WithParamInterface<serial_ModeCase> {};

TEST_P(serial_ModeTest, WritesByTransactionType) {
    const serial_ModeCase& c = GetParam();
    if (c.inMaster)
        make_master({{"PH1", "SN5", 0, 199.0}});
    else
        make_master({});
    // The update chooses its action from the type in the sale header, so the type has to be set
    // before the call.
    context.Transaction->header().set_integer("type", c.type);
    const int line = add_item_with_serial("PH1", c.itemQuantity, "E", "Phone:SN5");
    // Type 99 is the one case here that must report failure. A sale of a serial missing from the
    // master also writes nothing, but still returns 0.
    const int handled = c.type == 99 ? -1 : 0;
    EXPECT_EQ(reg::UpdateSerialMaster(context, line, "SN5", c.itemQuantity, "E", 0.0), handled);
    const auto rows = master_rows("SN5", {"status", "date_sold", "date_rcvd", "trans_sold"});
    // No expected values means the master must be unchanged: a record that was there is still
    // there with status 0, and none has been added.
    if (c.expected.empty()) {
        EXPECT_EQ(rows.size(), c.inMaster ? 1u : 0u);
        if (!rows.empty()) {
            EXPECT_EQ(rows[0][0], "0");
        }
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], c.expected);
}

// The fixture's day, 15 June 2026, as the tables give a date field as text. It must follow any
// change to that day.
const std::string serial_kDay = "06/15/2026";

// Type 27 goes both ways: quantity -1 takes the serial back with status 5, and 1 sells it with
// status 2. A plain sale with -1 also takes it back, and appends the record if the master has
// none, while type 10 sells even with -1. Serials coming in have the received date set and the
// sold date and transaction blank.
INSTANTIATE_TEST_SUITE_P(
    Modes, serial_ModeTest,
    ::testing::Values(
        serial_ModeCase{"SaleSells", 0, 1.0, true, {"2", serial_kDay, "", "000123"}},
        serial_ModeCase{"SaleOfAnUnknownSerialWritesNothing", 0, 1.0, false, {}},
        serial_ModeCase{"ReceivedAppends", 1, 1.0, false, {"0", "", serial_kDay, ""}},
        serial_ModeCase{"BuybackRestocks", 28, 1.0, true, {"0", "", serial_kDay, ""}},
        serial_ModeCase{"ReturnTakesTheReturnStatus", 26, -1.0, true, {"5", "", serial_kDay, ""}},
        serial_ModeCase{"SwapBackTakesTheReturnStatus", 27, -1.0, true, {"5", "", serial_kDay, ""}},
        serial_ModeCase{"SwapOutSells", 27, 1.0, true, {"2", serial_kDay, "", "000123"}},
        serial_ModeCase{"SaleWithANegativeQuantityPutsItBack", 0, -1.0, false, {"5", "", serial_kDay, ""}},
        serial_ModeCase{"LayawaySellsWithQuantityZero", 10, -1.0, true, {"2", serial_kDay, "", "000123"}},
        serial_ModeCase{"UnknownTypeWritesNothing", 99, 1.0, true, {}}),
    [](const ::testing::TestParamInfo<serial_ModeCase>& info) { return std::string(info.param.name); });

TEST_F(serial_Test, AQuantitySerialNotInTheMasterIsAppendedAsKindFour) {
    make_master({});
    // The redeemed count of 3 exists only in the "(Q10R3)" text, so the update must parse the line
    // description. The code PASS10 and the text Phone X come from the item line before the serial
    // line.
    const int line = add_item_with_serial("PASS10", 1.0, "K", "Pass:P-100(Q10R3)");
    EXPECT_EQ(reg::UpdateSerialMaster(context, line, "P-100", 10.0, "K", 0.0), 0);
    const auto rows = master_rows(
        "P-100", {"code", "status", "type", "tqty_sold", "tqty_redm", "desc", "cust_sold", "store_sold"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"PASS10", "2", "4", "10", "3", "Phone X", "C42", "7"}));
}

TEST_F(serial_Test, AQuantitySerialWithoutTheOptionalFieldsStillAppends) {
    const std::string path = "'" + fx.own + "/snmaster.dbf'";
    // Made by hand to leave out tqty_sold, tqty_redm and desc, which the test above expects to be
    // filled. The append must skip what is absent and still store the rest, including the price of
    // 25 passed in. The two indexes are created here because make_table is not used.
    sql("create table " + path +
        " (code varchar(16), esn varchar(20), status numeric(2,0), type numeric(2,0), price numeric(9,2), "
        "date_sold date, trans_sold varchar(12), cust_sold varchar(16), store_sold numeric(4,0), "
        "store_rcvd numeric(4,0), store_redm numeric(4,0), returntype numeric(2,0), update logical)");
    sql("create index CODE on " + path + " (code, esn)");
    sql("create index ESNONLY on " + path + " (esn)");
    const int line = add_item_with_serial("PASS10", 1.0, "K", "Pass:P-100(Q10R3)");
    EXPECT_EQ(reg::UpdateSerialMaster(context, line, "P-100", 10.0, "K", 25.0), 0);
    const auto rows = master_rows("P-100", {"code", "status", "type", "price"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"PASS10", "2", "4", "25"}));
}

TEST_F(serial_Test, ATenderedCertificateIsRedeemedAndARedemptionAddsItsQuantity) {
    make_master({{"", "GC-1", 2, 50.0}, {"PASS10", "P-100", 2, 0.0}});
    // The first line of the sale, hence index 0 in the call below. Redeeming moves the certificate
    // from status 2 to 3 and replaces its stored price of 50 with the tendered 30.
    add_line("", "Gift Cert (GC-1)", 5, "T", 0.0, 30.0);
    EXPECT_EQ(reg::UpdateSerialMaster(context, 0, "GC-1", 0.0, "T", 30.0), 0);
    EXPECT_EQ(
        master_rows("GC-1", {"status", "trans_redm", "cust_redm", "store_redm", "price", "date_redm"})[0],
        (std::vector<std::string>{"3", "000123", "C42", "7", "30", serial_kDay}));

    const int line = add_item_with_serial("PASS10", 1.0, "R", "Pass:P-100(Q10R1)");
    // Two calls of 2.0 and 1.5 must give 3.5, so each adds to the stored quantity instead of
    // replacing it. The status stays 2, unlike the certificate's, which became 3.
    EXPECT_EQ(reg::UpdateSerialMaster(context, line, "P-100", 2.0, "R", 0.0), 0);
    EXPECT_EQ(reg::UpdateSerialMaster(context, line, "P-100", 1.5, "R", 0.0), 0);
    EXPECT_EQ(master_rows("P-100", {"tqty_redm", "status"})[0], (std::vector<std::string>{"3.5", "2"}));
    EXPECT_EQ(context.Sale.serialSource, "FILE");
}

// ---- Redemptions ----

class serial_RedeemTest : public serial_Test {
protected:
    // Gives one line per record with a bar after each field, so a single comparison checks the
    // values and the number of records together. An empty table gives an empty string.
    std::string redemption_text(std::initializer_list<const char*> fields) {
        custfx::Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName("snredeem.dbf");
        t.Open();
        std::string text;
        for (t.First(); !t.Eof(); t.Next()) {
            for (const char* name : fields)
                text += platform::trim(t.FieldByName(name).AsString()) + "|";
            text += "\n";
        }
        return text;
    }
};

TEST_F(serial_RedeemTest, ARedemptionIsWrittenEvenWithoutAMasterRecordAndAddsUp) {
    make_master({});
    fx.make_table("SNREDEEM");
    const int line = add_item_with_serial("PASS10", 2.0, "R", "Pass:P-9(Q10R1)");
    // The helper leaves the serial line's quantity at 0, and for kind "R" the redeemed quantity is
    // the line's own, so it is set here.
    context.Transaction->line(line).set_real("qty", 2.0);
    EXPECT_EQ(reg::UpdateSerialMaster(context, line, "P-9", 2.0, "R", 0.0), 0);
    // A redemption of a serial that the master lacks returns 0 without adding a master record. The
    // redemption table below is then the one place that keeps it.
    EXPECT_EQ(master_count(), 0);

    const auto table = reg::serial_redeem_table(context);
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, line, "P-9"),
              reg::kRedeemWritten);
    EXPECT_EQ(
        redemption_text({"esn", "posnum", "date_redm", "time_redm", "store_redm", "cust_redm", "qty_redm"}),
        "P-9|000123|" + serial_kDay + "|1010|7|C42|2|\n");
    // Redeeming the same line again must add to the existing record: 2 + 2 gives 4, still in one
    // line of text.
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, line, "P-9"),
              reg::kRedeemWritten);
    EXPECT_EQ(redemption_text({"esn", "qty_redm"}), "P-9|4|\n");
}

TEST_F(serial_RedeemTest, AQuantitySaleRecordsItsRedeemedCountAndOtherLinesNothing) {
    fx.make_table("SNREDEEM");
    // For kind "K" the quantity recorded is the 4 from "R4" in the description; the serial line's
    // own quantity is 0.
    const int line = add_item_with_serial("PASS10", 1.0, "K", "Pass:P-5(Q10R4)");
    const auto table = reg::serial_redeem_table(context);
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, line, "P-5"),
              reg::kRedeemWritten);
    EXPECT_EQ(redemption_text({"esn", "qty_redm"}), "P-5|4|\n");

    // The index of the item line, so index + 1 is its serial line of kind "E". Neither is a
    // redemption, and both must answer kRedeemNothing.
    const int item = add_item_with_serial("PH1", 1.0, "E", "Phone:SN1") - 1;
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, item + 1, "SN1"),
              reg::kRedeemNothing);
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, item, "SN1"),
              reg::kRedeemNothing);
}

TEST_F(serial_RedeemTest, WithoutTheTableFileNothingIsTried) {
    diagnostics_on();
    const int line = add_item_with_serial("PASS10", 1.0, "R", "Pass:P-9(Q10R1)");
    const auto table = reg::serial_redeem_table(context);
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, line, "P-9"),
              reg::kRedeemNothing);
    // The result alone would not show whether a try was made and failed. A log without "SnRedeem"
    // shows that none was.
    EXPECT_EQ(log().find("SnRedeem"), std::string::npos);
}

TEST_F(serial_RedeemTest, ARedemptionFailingEveryTryIsLoggedAsDroppedAndReported) {
    diagnostics_on();
    // A redemption table without its "ESN" index: every look-up fails.
    sql("create table '" + fx.own +
        "/snredeem.dbf' (esn varchar(20), posnum varchar(12), qty_redm numeric(9,3))");
    const int line = add_item_with_serial("PASS10", 1.0, "R", "Pass:P-9(Q10R1)");
    context.Transaction->line(line).set_real("qty", 1.0);
    const auto table = reg::serial_redeem_table(context);
    const int sleeps = fx.clock.sleeps();
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_EQ(reg::RedeemSerialNumber(context, *table, *context.Transaction, line, "P-9"),
              reg::kRedeemDropped);
    // One wait between tries and none after the last, so the number of sleeps is one less than the
    // number of tries. The exact elapsed time holds because the test clock moves on by the sleeps.
    EXPECT_EQ(fx.clock.sleeps() - sleeps, reg::kRedeemTries - 1);
    EXPECT_EQ(fx.clock.ticks_ms() - start, (reg::kRedeemTries - 1) * reg::kRedeemRetryMs);
    const std::string text = log();
    int failures = 0;
    for (std::size_t at = text.find("SnRedeem General Exception: "); at != std::string::npos;
         at = text.find("SnRedeem General Exception: ", at + 1))
        ++failures;
    EXPECT_EQ(failures, reg::kRedeemTries);
    EXPECT_NE(text.find("SnRedeem dropped: P-9 transaction 000123 quantity 1"), std::string::npos) << text;
    EXPECT_EQ(redemption_text({"esn"}), "");
}

// Two registers each add 1 to the same serial's redeemed quantity 200 times.
TEST_F(serial_Test, TwoRegistersRedeemingOneSerialLoseNoUpdate) {
    constexpr int kEach = 200;
    make_master({{"PASS10", "P-1", 2, 0.0}});
    testsupport::ChildProcess first;
    testsupport::ChildProcess second;
    first.start(testsupport::helper_path("SERIAL_REDEEMER"), {fx.term, "P-1", std::to_string(kEach)});
    second.start(testsupport::helper_path("SERIAL_REDEEMER"), {fx.term, "P-1", std::to_string(kEach)});
    // Both children must report ready before either is told to go. Otherwise the first could
    // finish before the second starts, and the updates would not overlap.
    ASSERT_EQ(first.read_line(), "ready");
    ASSERT_EQ(second.read_line(), "ready");
    ASSERT_TRUE(first.write_line("go"));
    ASSERT_TRUE(second.write_line("go"));
    EXPECT_EQ(first.read_line(120000), "done");
    EXPECT_EQ(second.read_line(120000), "done");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
    // 2 × 200 single additions. If one process read the quantity, the other wrote it, and the
    // first then wrote its own sum, the total would end below 400.
    EXPECT_EQ(master_rows("P-1", {"tqty_redm"})[0][0], "400");
}

// ---- Credit notes ----

TEST_F(serial_Test, ACreditNoteIsRecordedOnlyWithSerializedInventory) {
    make_master({});
    // The note is stored under a blank item code as type 3 with status 2, and its sale details
    // come from the open sale's header.
    reg::RecordCreditNote(context, "7-000123", 25.5);
    EXPECT_EQ(
        master_rows("7-000123", {"code", "type", "status", "price", "date_sold", "trans_sold", "cust_sold",
                                 "store_sold"}),
        (std::vector<std::vector<std::string>>{{"", "3", "2", "25.5", serial_kDay, "000123", "C42", "7"}}));

    // The context works from loaded settings, so the change takes effect after the reload on the
    // next line. The count of 1 below is the first note alone.
    fx.set_store_number(StoreTagField::support_serialized_inventory, 0);
    context.LoadSettingsRecords();
    reg::RecordCreditNote(context, "7-000124", 10.0);
    EXPECT_EQ(master_count(), 1);
}

} // namespace
