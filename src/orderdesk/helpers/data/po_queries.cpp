// The purchase-order program's queries over special orders, contract orders, received
// serial numbers and the store-order scratch table.
#include "orderdesk/helpers/data/po_queries.h"

#include <exception>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {

namespace {

// Builds and runs the SQL for order lines, received serials and gathered store orders. Each class
// names its table file in its constructor, and a derived class replaces the name its base has set.
// The methods follow one sequence: close an earlier result, set the statement text, bind the
// parameters, then open or execute. Yes-or-no questions are asked as a count, which
// count_above_zero reads and closes, while the SelectBy methods are for callers that go on to read
// the rows.
void error_box(const std::string& text) {
    platform::ui::ui().error("Error", text);
}

// Whether the open query's first row holds a count above zero; the query is closed after.
bool count_above_zero(bo::TOrvantaQuery& query, std::string_view field) {
    query.Open();
    // The value is taken before Close, while the row is still there. A result without rows counts
    // as zero.
    const bool above = !query.Eof() && query.FieldByName(field).AsInteger() > 0;
    query.Close();
    return above;
}

} // namespace

std::string FullPathToIndexFile(const bo::TOrvantaQuery& query) {
    std::string file = query.TableFile;
    // Only the last extension is cut: "SPECIAL.dbf" in C:\DATA gives C:\DATA\SPECIAL.CDX. A name
    // without a dot is kept whole and simply gets ".CDX".
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos) file.erase(dot);
    return query.DatabaseName() + "\\" + file + ".CDX";
}

TQrySpecial::TQrySpecial(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "SPECIAL.dbf";
}

TQrySpecDets::TQrySpecDets(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "SPECDETS.dbf";
}

bool TQrySpecDets::ItemHasOrderLines(std::string_view code) {
    close_if_open();
    // The brackets around the type test matter: AND binds tighter than OR, so without them lines
    // with no type would count for every item. Null needs its own test because BETWEEN is not true
    // for it. A line of type 4 is not counted. Only the column is trimmed, so the code should
    // arrive without padding.
    set_lines({" select count(*) as aCount from " + QuotedFullPathToTable(),
               " where (trim(code) = :code) and (type between 0 and 3 or type is null) "});
    ParamByName("code").SetAsString(code);
    return count_above_zero(*this, "aCount");
}

TQryBntOrdMt::TQryBntOrdMt(const shared::SetupContext& setup, platform::Clock& clock)
    : TQrySpecial(setup, clock) {
    // Runs after the base constructor, so this name replaces "SPECIAL.dbf".
    TableFile = "BntOrdMt.dbf";
}

TQryBntOrdDt::TQryBntOrdDt(const shared::SetupContext& setup, platform::Clock& clock)
    : TQrySpecDets(setup, clock) {
    TableFile = "BntOrdDt.dbf";
}

bool TQryBntOrdDt::ItemHasOrderLines(std::string_view code) {
    // Asks the same question as the base method, with the same brackets around the type test, but
    // of the contract lines, since the constructor has changed the table file.
    close_if_open();
    set_lines({" select count(*) as aCount from " + QuotedFullPathToTable(), " where (trim(code) = :code) ",
               " and (type between 0 and 3 or type is null) "});
    ParamByName("code").SetAsString(code);
    return count_above_zero(*this, "aCount");
}

TQrySnMaster::TQrySnMaster(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "SNMASTER.dbf";
}

TQryPOrderSerialNumbers::TQryPOrderSerialNumbers(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock), clock_(clock) {
    TableFile = "POrderSerialNumbers.dbf";
}

bool TQryPOrderSerialNumbers::CreateTable() {
    close_if_open();
    set_lines({" create table " + QuotedFullPathToTable(), " ( ", " ponum varchar(13), ",
               " pcode varchar(16), ", " esn varchar(15), ", " date_rcvd date, ", " date_post date, ",
               " posted boolean ", " ) "});
    ExecSQL();
    // False is never returned; a failed statement leaves by exception instead.
    return true;
}

bool TQryPOrderSerialNumbers::SerialExists(std::string_view ponum, std::string_view pcode,
                                           std::string_view esn) {
    try {
        // Inside the try, so that a failure to close is reported like a failure to open.
        close_if_open();
        set_lines({" select count(*) as aResult from " + QuotedFullPathToTable(), " where ponum = :ponum ",
                   " and pcode = :pcode ", " and esn = :esn "});
        ParamByName("ponum").SetAsString(ponum);
        ParamByName("pcode").SetAsString(pcode);
        ParamByName("esn").SetAsString(esn);
        return count_above_zero(*this, "aResult");
    } catch (const std::exception& e) {
        // An exception inside count_above_zero skips its Close, so the query is closed here before
        // the message appears.
        close_if_open();
        error_box(std::string("unable to open POrderSerialNumbers: ") + e.what());
        // False therefore means either that no such serial is recorded or that the look-up failed
        // and the user has been told.
        return false;
    }
}

bool TQryPOrderSerialNumbers::InsertSerial(std::string_view ponum, std::string_view pcode,
                                           std::string_view esn) {
    close_if_open();
    // date_post and posted are not in the column list, so a new row gets no value for them here.
    set_lines({" insert into " + QuotedFullPathToTable(), " (ponum, pcode, esn, date_rcvd) ", " values ",
               " (:ponum, :pcode, :esn, :date_rcvd )"});
    ParamByName("ponum").SetAsString(ponum);
    ParamByName("pcode").SetAsString(pcode);
    ParamByName("esn").SetAsString(esn);
    ParamByName("date_rcvd").SetAsDate(platform::date_of(clock_.now()));
    // Success is judged by the number of rows the statement affected, not merely by its running
    // without an error.
    return exec_affected() > 0;
}

void TQryPOrderSerialNumbers::show_open_error(const std::exception& error) const {
    error_box("unable to open: " + QuotedFullPathToTable() + "\r" + error.what());
}

bool TQryPOrderSerialNumbers::SelectByOrder(std::string_view ponum, bool live) {
    // Set before the query opens, and it outlasts this call: SelectByOrderAndCode does not change
    // it, so the last value given here still stands there.
    RequestLive = live;
    try {
        close_if_open();
        set_lines({" select * from " + QuotedFullPathToTable(), " where ponum = :ponum "});
        ParamByName("ponum").SetAsString(ponum);
        Open();
        // True says only that the query opened. An order without serials also answers true, with
        // no rows to read.
        return true;
    } catch (const std::exception& e) {
        show_open_error(e);
        return false;
    }
}

bool TQryPOrderSerialNumbers::SelectByOrderAndCode(std::string_view ponum, std::string_view pcode) {
    try {
        close_if_open();
        set_lines(
            {" select * from " + QuotedFullPathToTable(), " where ponum = :ponum ", " and pcode = :pcode "});
        ParamByName("ponum").SetAsString(ponum);
        ParamByName("pcode").SetAsString(pcode);
        Open();
        return true;
    } catch (const std::exception& e) {
        show_open_error(e);
        return false;
    }
}

bool TQryPOrderSerialNumbers::DeleteSerials(std::string_view ponum, std::string_view pcode,
                                            std::string_view esn) {
    if (ponum.empty()) return false;
    try {
        close_if_open();
        SQL().Clear();
        SQL().Add(" delete from " + QuotedFullPathToTable());
        SQL().Add(" where ponum = :ponum ");
        // The item and serial conditions are independent. With order "100", no item code and
        // serial "A1", only the rows with that serial go, whatever their item; with both empty,
        // all rows of the order go.
        if (!pcode.empty()) SQL().Add(" and pcode = :pcode ");
        if (!esn.empty()) SQL().Add(" and esn = :esn ");
        ParamByName("ponum").SetAsString(ponum);
        // Repeats the tests used for the SQL text, since a parameter may be bound only if its name
        // appears in the statement. The two pairs of tests must change together.
        if (!pcode.empty()) ParamByName("pcode").SetAsString(pcode);
        if (!esn.empty()) ParamByName("esn").SetAsString(esn);
        ExecSQL();
        // Reached also when no row matched, so true does not prove that anything was deleted.
        return true;
    } catch (const std::exception& e) {
        error_box("unable to delete record in: " + QuotedFullPathToTable() + "\r" + e.what());
        return false;
    }
}

std::string temp_store_orders_directory(const shared::SetupContext& setup) {
    // Both the query class and the table class for tempStoreOrders.dbf take their directory from
    // here, which keeps them on the same file.
    return setup.current_dir();
}

TQryTempStoreOrders::TQryTempStoreOrders(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    SetDatabaseName(temp_store_orders_directory(setup));
    TableFile = "tempStoreOrders.dbf";
}

void TQryTempStoreOrders::CreateTable() {
    close_if_open();
    set_lines({" create table " + QuotedFullPathToTable(), " ( ", " PCode varchar(16), ",
               " Qty decimal(12, 2), ", " Vendor varchar(10), ", " o_cases boolean, ", " o_units decimal(4) ",
               " ) "});
    ExecSQL();
}

void TQryTempStoreOrders::CreateIndex() {
    close_if_open();
    // The table must already exist. TTableTempStoreOrders::FindItem searches by this index name,
    // so renaming it here would break that look-up.
    set_lines({" create index PCODE on " + QuotedFullPathToTable(), " (pcode) "});
    ExecSQL();
}

std::int64_t TQryTempStoreOrders::SelectByVendor(std::string_view vendor) {
    close_if_open();
    // In SQL a comparison with null is never true, so "vendor = :vendor" could not find rows
    // without a vendor. They need a statement of their own, which has no parameter to bind.
    if (vendor.empty()) {
        set_lines({" select * from " + QuotedFullPathToTable(), " where vendor is null "});
    } else {
        set_lines({" select * from " + QuotedFullPathToTable(), " where vendor = :vendor "});
        ParamByName("vendor").SetAsString(vendor);
    }
    return open_count();
}

} // namespace orderdesk
