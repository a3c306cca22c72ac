// Tests of the received-on-account payments over real tables in a temporary directory: the
// record of a sale's payment (RoaToOrder.DBF made when missing), and the posting passes into
// the contracts' twelve slots of the special-order table and of the "brantel" order table,
// the free slot taken as the contract holds it under its lock.
#include "register/tender/roa_payments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

// The slot number is padded to two digits, so "roatrans" with 3 gives "roatrans03" and with 11
// gives "roatrans11". The buffer holds 15 characters and snprintf cuts anything longer, so a
// longer stem would yield a wrong field name without an error.
std::string roa_slot_field(const char* stem, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", stem, n);
    return name;
}

// Each test records sales in the register's own directory, runs a posting pass, then reads both
// tables back through fresh Table objects, so the checks see what was stored and not the state of
// the code under test.
class roa_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // Pay type names are stored from index 0, while a sale numbers its pay types from 1: type
        // 1 is CASH and type 3 is CHEQ.
        fx.set_store_text(StoreTagField::pay_type, "CASH", 0);
        fx.set_store_text(StoreTagField::pay_type, "VISA", 1);
        fx.set_store_text(StoreTagField::pay_type, "CHEQ", 2);
        context.LoadSettingsRecords();
        // Several tests count the messages about waiting payments, so logging has to be on before
        // a pass runs.
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(20);
    }
    void TearDown() override { context.CloseDiagnosticLog(); }

    std::string payments_path() const { return fx.term + "/RoaToOrder.DBF"; }

    // A received-on-account sale of `total` paid by these pay types, naming `contract`.
    void make_sale(const std::string& posnum, double total, const std::vector<int>& pay_types,
                   const std::string& contract) {
        // The same buffer is reused for every sale. new_transaction comes first, before any field
        // of the next sale is set.
        shared::TransactionBuffer& sale = *context.Transaction;
        sale.new_transaction();
        const shared::SaleFields h = sale.header();
        h.set_text("posnum", posnum);
        h.set_integer("type", 6);
        h.set_real("total", total);
        // Every listed pay type gets the whole total, not a share of it. Types {1, 3} with 55.5
        // put 55.5 at index 0 and again at index 2.
        for (const int t : pay_types)
            h.set_real("payamoun", total, static_cast<std::size_t>(t - 1));
        const shared::SaleFields line = sale.line(0);
        // A line of type 5 in department SRD carries the contract number in its description. With
        // an empty contract the line becomes an ordinary one, type 0 in department 10, which names
        // no contract to pay into.
        line.set_integer("type", contract.empty() ? 0 : 5);
        line.set_text("dept", contract.empty() ? "10" : "SRD");
        line.set_text("desc", contract);
        sale.set_line_count(1);
    }

    // The contract table of `file` in the store's data directory with the slot fields and a
    // key index on key_field.
    void make_contracts(const std::string& file, const std::string& key_field,
                        const std::string& total_field) {
        // The key and total columns are named by the caller because the two contract tables differ
        // there; the slot columns are the same in both.
        std::string columns = key_field + " varchar(10), " + total_field + " decimal(11, 2), closed logical";
        for (int n = 0; n < reg::kRoaSlots; ++n) {
            columns += ", " + roa_slot_field("roatrans", n) + " varchar(6)";
            columns += ", " + roa_slot_field("roadate", n) + " date";
            columns += ", " + roa_slot_field("roatime", n) + " varchar(6)";
            columns += ", " + roa_slot_field("roaamt", n) + " decimal(11, 2)";
            columns += ", " + roa_slot_field("roatend", n) + " varchar(6)";
        }
        platform::data::Query q(&fx.clock);
        q.SQL().Add("create table '" + fx.sharedData + "/" + file + "' (" + columns + ")");
        q.ExecSQL();
        // Add appends to the statement text, so the create table statement must be cleared before
        // the index statement is built.
        q.SQL().Clear();
        q.SQL().Add("create index " + key_field + " on '" + fx.sharedData + "/" + file + "' (" + key_field +
                    ")");
        q.ExecSQL();
    }
    // Slots are filled from 0 upwards, so used_slots = 11 leaves only slot 11 free. Each used slot
    // also holds an amount of 1.00.
    void add_contract(const std::string& file, const std::string& key_field, const std::string& total_field,
                      const std::string& number, double total, int used_slots = 0) {
        fx.add_row(fx.sharedData, file, [&](Table& t) {
            t.FieldByName(key_field).SetAsString(number);
            t.FieldByName(total_field).SetAsFloat(total);
            for (int n = 0; n < used_slots; ++n) {
                t.FieldByName(roa_slot_field("roatrans", n)).SetAsString("P" + std::to_string(n));
                t.FieldByName(roa_slot_field("roaamt", n)).SetAsFloat(1.0);
            }
        });
    }
    // Records one payment of `amount` for `contract` as the finishing does.
    void record(const std::string& posnum, const std::string& contract, double amount) {
        make_sale(posnum, amount, {1}, contract);
        reg::ProcesRoaPayments(context);
    }
    // Lists the payments still waiting, in table order. A posted payment no longer appears here,
    // which is how the tests tell posted from waiting.
    std::vector<std::string> recorded_transactions() {
        std::vector<std::string> out;
        Table t;
        t.SetDatabaseName(fx.term);
        t.SetTableName("RoaToOrder.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("roatrans").AsString());
        return out;
    }
    // The contract record, positioned by a plain scan.
    struct Contract {
        // Both vectors are indexed by slot number. They stay empty when no record matches, so a
        // test may index them only for a contract it has added.
        std::vector<std::string> trans;
        std::vector<double> amounts;
        bool closed = false;
        std::string tend0, time0;
    };
    // The scan does not stop at the first match; a second record with the same number would append
    // another twelve entries, so numbers must be unique within a table.
    Contract contract(const std::string& file, const std::string& key_field, const std::string& number) {
        Contract c;
        Table t;
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName(file);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName(key_field).AsString() != number) continue;
            for (int n = 0; n < reg::kRoaSlots; ++n) {
                c.trans.push_back(t.FieldByName(roa_slot_field("roatrans", n)).AsString());
                c.amounts.push_back(t.FieldByName(roa_slot_field("roaamt", n)).AsFloat());
            }
            c.closed = t.FieldByName("closed").AsBoolean();
            c.tend0 = t.FieldByName("roatend00").AsString();
            c.time0 = t.FieldByName("roatime00").AsString();
        }
        return c;
    }
    // Counts occurrences over the whole log, so the figure grows from pass to pass. A log that was
    // never written counts as 0. The day in the file name is fixed and must agree with the
    // fixture's clock.
    int logged(std::string_view part) const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        if (!platform::fs::file_exists(path)) return 0;
        const std::string all = platform::fs::read_file(path);
        int n = 0;
        for (std::size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(roa_Test, SaleWithoutAContractRecordsNothing) {
    make_sale("000101", 40.0, {1}, "");
    reg::ProcesRoaPayments(context);
    ASSERT_TRUE(platform::fs::file_exists(payments_path())); // made, but empty
    EXPECT_TRUE(recorded_transactions().empty());
}

TEST_F(roa_Test, MissingTableIsCreatedWithOneRowOfThePayment) {
    make_sale("000102", 55.5, {1, 3}, "K100");
    reg::ProcesRoaPayments(context);
    Table t;
    t.SetDatabaseName(fx.term);
    t.SetTableName("RoaToOrder.DBF");
    t.Open();
    std::vector<std::string> names;
    for (int i = 0; i < t.FieldCount(); ++i)
        names.push_back(t.Fields(i).FieldName());
    // Field names are compared without regard to case. The cast to unsigned char is needed because
    // tolower is undefined for negative char values.
    for (std::string& n : names)
        for (char& ch : n)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(names, (std::vector<std::string>{"contractnm", "roatrans", "roadate", "roatime", "roaamt",
                                               "roatend"}));
    // Two pay types still make one row, with the amount 55.5 and not 111.
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName("contractnm").AsString(), "K100");
    EXPECT_EQ(t.FieldByName("roatrans").AsString(), "000102");
    EXPECT_EQ(t.FieldByName("roatime").AsString(), "1403");
    EXPECT_DOUBLE_EQ(t.FieldByName("roaamt").AsFloat(), 55.5);
    EXPECT_EQ(t.FieldByName("roatend").AsString(), "CHEQ"); // the last tendered pay type
}

TEST_F(roa_Test, PassHandlesTenPaymentsAndStuckOnesStayLoggedEachPass) {
    make_contracts("special.dbf", "posnum", "total");
    add_contract("special.dbf", "posnum", "total", "K1", 1000.0, 11);
    // T100 and T101 go to K1, and T102 to T114 to K2.
    for (int i = 0; i < 15; ++i)
        record("T" + std::to_string(100 + i), i < 2 ? "K1" : "K2", 1.0); // K2 does not exist

    reg::PostRoaPayments(context);
    // The first payment fills slot 11; the second finds no free slot; eight wait for K2.
    Contract k1 = contract("special.dbf", "posnum", "K1");
    EXPECT_EQ(k1.trans[11], "T100");
    std::vector<std::string> left = recorded_transactions();
    // Fifteen recorded less the one posted; payments that cannot be posted are kept.
    EXPECT_EQ(left.size(), 14u);
    EXPECT_EQ(logged("ROA payment T101 waits: contract K1 has no free payment slot"), 1);
    EXPECT_EQ(logged("ROA payment T102 waits: contract K2 not found"), 1);
    // The pass takes T100 to T109, so T110 is the eleventh. Stuck payments count towards the ten
    // as well.
    EXPECT_EQ(logged("ROA payment T110 waits"), 0); // beyond the ten of the pass

    reg::PostRoaPayments(context);
    // T101 is tried again and logged again, hence the count of 2 below.
    EXPECT_EQ(recorded_transactions().size(), 14u);
    EXPECT_EQ(logged("ROA payment T101 waits: contract K1 has no free payment slot"), 2);
}

TEST_F(roa_Test, PaymentsReachingTheTotalCloseTheContract) {
    make_contracts("special.dbf", "posnum", "total");
    add_contract("special.dbf", "posnum", "total", "K5", 30.0);
    record("000201", "K5", 10.0);
    // 10.00 + 19.99 = 29.99, one cent short of 30.00, so the contract must stay open after this
    // pass.
    record("000202", "K5", 19.99);
    reg::PostRoaPayments(context);
    Contract k5 = contract("special.dbf", "posnum", "K5");
    EXPECT_EQ(k5.trans[0], "000201");
    EXPECT_EQ(k5.trans[1], "000202");
    EXPECT_EQ(k5.tend0, "CASH");
    EXPECT_EQ(k5.time0, "1403");
    EXPECT_FALSE(k5.closed);
    // The last cent arrives in a later pass, so closing depends on amounts already in the slots
    // and not only on those posted now.
    record("000203", "K5", 0.01);
    reg::PostRoaPayments(context);
    EXPECT_TRUE(contract("special.dbf", "posnum", "K5").closed);
    EXPECT_TRUE(recorded_transactions().empty());
}

TEST_F(roa_Test, TheSlotIsTheOneFreeUnderTheContractsLock) {
    // Another register fills the slot this one found free, after the look and before the lock.
    struct Case {
        // Also the index of the first free slot, the one the other register takes.
        int usedSlots;
        bool posted;
        int intoSlot; // -1: none
    };
    // With 0 used, the other register takes slot 0 and the payment goes into slot 1. With 11 used
    // it takes slot 11, the last one, and nothing can be posted.
    const Case cases[] = {{0, true, 1}, {reg::kRoaSlots - 1, false, -1}};
    make_contracts("special.dbf", "posnum", "total");
    int n = 0;
    for (const Case& c : cases) {
        // Both cases share one table, so each needs its own contract number.
        const std::string number = "K" + std::to_string(++n);
        SCOPED_TRACE(number);
        add_contract("special.dbf", "posnum", "total", number, 1000.0, c.usedSlots);
        record("T70" + std::to_string(n), number, 5.0);
        reg::TTableRoaToOrder payments(context.settings());
        payments.Open();
        // The newest payment is the last row, whatever an earlier case left in the table.
        payments.Last();
        reg::TTableSpecial contracts(context.settings());
        contracts.Open();
        // The posting works on the current record of both tables, so each must be positioned
        // before the call.
        ASSERT_TRUE(contracts.FindPosnum(number));
        bool filled = false;
        // The hook runs as the contract is about to enter edit, after it was found by number. The
        // flag limits the rival's write to one, even if the edit is attempted more than once.
        contracts.BeforeEdit = [&](platform::data::DataSet&) {
            if (filled) return;
            filled = true;
            Table other(&fx.clock);
            other.SetDatabaseName(fx.sharedData);
            other.SetTableName("special.dbf");
            other.Open();
            for (other.First();
                 !other.Eof() && platform::trim(other.FieldByName("posnum").AsString()) != number;)
                other.Next();
            other.Edit();
            other.FieldByName(roa_slot_field("roatrans", c.usedSlots)).SetAsString("OTHER");
            other.FieldByName(roa_slot_field("roaamt", c.usedSlots)).SetAsFloat(2.0);
            // The rival's record is posted before the hook returns, so its own edit does not stand
            // in the way of the one that follows.
            other.Post();
        };

        EXPECT_EQ(reg::PostRoaPaymentToContract(contracts, payments), c.posted);
        // This must hold for the refused payment too, or the contract would stay locked to other
        // registers.
        EXPECT_EQ(contracts.State(), platform::data::DataSetState::Browse) << "the lock is released";
        const Contract k = contract("special.dbf", "posnum", number);
        // The rival's payment must survive; writing into the slot seen free earlier would replace
        // it.
        EXPECT_EQ(platform::trim(k.trans[c.usedSlots]), "OTHER");
        EXPECT_DOUBLE_EQ(k.amounts[c.usedSlots], 2.0);
        if (c.intoSlot >= 0) {
            EXPECT_EQ(platform::trim(k.trans[c.intoSlot]), "T70" + std::to_string(n));
            EXPECT_DOUBLE_EQ(k.amounts[c.intoSlot], 5.0);
        }
    }
}

TEST_F(roa_Test, BrantelPostsToItsOrderTableByContract) {
    // The client edition decides which table is posted to, so it is set before the pass. This
    // table has its own key and total columns.
    context.Client = reg::ClientEdition("brantel homes");
    make_contracts("BntOrdMt.dbf", "contractnm", "totalcont");
    add_contract("BntOrdMt.dbf", "contractnm", "totalcont", "B7", 20.0);
    record("000301", "B7", 20.0);
    reg::PostRoaPayments(context);
    const Contract b7 = contract("BntOrdMt.dbf", "contractnm", "B7");
    EXPECT_EQ(b7.trans[0], "000301");
    EXPECT_DOUBLE_EQ(b7.amounts[0], 20.0);
    EXPECT_TRUE(b7.closed);
}

TEST_F(roa_Test, OfflineRegisterPostsNothing) {
    make_contracts("special.dbf", "posnum", "total");
    add_contract("special.dbf", "posnum", "total", "K9", 5.0);
    record("000401", "K9", 5.0);
    // The flag is set after recording, so the payment is in the table and the pass alone is what
    // leaves it waiting.
    context.OfflineFlag = 1;
    reg::PostRoaPayments(context);
    EXPECT_EQ(recorded_transactions().size(), 1u);
}

} // namespace
