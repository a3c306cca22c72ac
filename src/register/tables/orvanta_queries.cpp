// The register's query classes: their SQL texts, parameters and results.
#include "register/tables/orvanta_queries.h"

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"

namespace reg {

namespace {

TableDirectory table_kind(QueryDirectory directory) {
    switch (directory) {
    case QueryDirectory::Data:
        return TableDirectory::Data;
    case QueryDirectory::Current:
        return TableDirectory::Current;
    default:
        return TableDirectory::Alternate;
    }
}

} // namespace

// --- TOrvantaQry ---

TOrvantaQry::TOrvantaQry(RegisterSettings& settings, std::string table_name, QueryDirectory directory,
                         QueryMode mode)
    : platform::data::Query(&settings.context().clock()), TableName(std::move(table_name)),
      settings_(settings) {
    if (mode == QueryMode::Register) settings_.context().set_data_dir_mode(true, false);
    settings_.read_system_tag();
    SetDatabaseName(table_directory(settings_, table_kind(directory)));
}

TOrvantaQry::~TOrvantaQry() {
    try {
        if (Active()) Close();
    } catch (...) {
        // A destructor must not throw, and a query's result is only read: nothing is lost.
    }
}

std::string TOrvantaQry::FullPathToTable() const {
    return DatabaseName() + "\\" + TableName;
}

std::string TOrvantaQry::QuotedPath() const {
    // A quote in the path is doubled, so that it cannot end the literal.
    std::string quoted = "'";
    for (const char c : FullPathToTable()) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

std::string TOrvantaQry::IndexFileName() const {
    if (platform::fs::ExtractFileExt(TableName).empty()) return TableName + ".MDX";
    return platform::fs::ChangeFileExt(TableName, ".MDX");
}

std::string TOrvantaQry::FullPathToIndex() const {
    return DatabaseName() + "\\" + IndexFileName();
}

void TOrvantaQry::begin() {
    if (Active()) Close();
    SQL().Clear();
}

void TOrvantaQry::begin_keep_open() {
    SQL().Clear();
}

void TOrvantaQry::line(std::string_view text) {
    SQL().Add(text);
}

std::int64_t TOrvantaQry::open_rows() {
    Open();
    return RecordCount();
}

std::int64_t TOrvantaQry::open_count(const char* column) {
    Open();
    const std::int64_t count = FieldByName(column).AsInteger();
    Close();
    return count;
}

std::int64_t TOrvantaQry::exec() {
    ExecSQL();
    return RowsAffected();
}

int TOrvantaQry::exec_or_zero() {
    try {
        ExecSQL();
        return 1;
    } catch (const platform::Error&) {
        return 0;
    }
}

void TOrvantaQry::create_table(const std::vector<std::string>& columns) {
    begin();
    line(" create table " + QuotedPath());
    line(" ( ");
    for (std::size_t i = 0; i < columns.size(); ++i)
        line(columns[i] + (i + 1 < columns.size() ? "," : ""));
    line(" ) ");
    ExecSQL();
}

platform::TDateTime TOrvantaQry::now() const {
    return settings_.context().clock().now();
}

bool TOrvantaQry::HasField(std::string_view name) {
    begin();
    line(" select * from " + QuotedPath());
    line(" where true = false");
    Open();
    const bool found = FindField(name) != nullptr;
    Close();
    return found;
}

// --- tables of the sale's rows ---

void TPosNumQry::where(std::string_view posnum, std::initializer_list<ColumnMatch> match) {
    std::string clause = " where posnum = :posnum";
    for (const ColumnMatch& m : match)
        clause += std::string(" and ") + m.column + " = :" + m.column;
    line(clause + " ");
    ParamByName("posnum").SetAsString(posnum);
    for (const ColumnMatch& m : match)
        ParamByName(m.column).SetAsString(m.value);
}

std::int64_t TPosNumQry::delete_rows(std::string_view posnum, std::initializer_list<ColumnMatch> match) {
    begin();
    line(" delete from " + QuotedPath());
    where(posnum, match);
    return exec();
}

std::int64_t TPosNumQry::select_rows(std::string_view posnum, std::initializer_list<ColumnMatch> match) {
    begin();
    line(" select * from " + QuotedPath());
    where(posnum, match);
    return open_rows();
}

std::int64_t TPosNumQry::DeleteByPosNum(std::string_view posnum) {
    return delete_rows(posnum, {});
}

std::int64_t TCardReferenceQry::Delete(std::string_view posnum, std::string_view card,
                                       std::string_view reference) {
    if (card.empty() && reference.empty()) return DeleteByPosNum(posnum);
    if (!reference_column_) return delete_rows(posnum, {{"cardnum", card}});
    return delete_rows(posnum, {{"cardnum", card}, {reference_column_, reference}});
}

std::int64_t TCardReferenceQry::Select(std::string_view posnum, std::string_view card) {
    if (card.empty()) return select_rows(posnum, {});
    return select_rows(posnum, {{"cardnum", card}});
}

void TCardReferenceQry::create_posnum_index() {
    SQL().Clear();
    line(" create index posnum on " + QuotedPath());
    line(" (PosNum) ");
    ExecSQL();
}

int TCardReferenceQry::insert_ref_no_row(std::string_view posnum, std::string_view card, std::string_view ref_no,
                                         std::string_view auth_code, double amount, bool new_issue) {
    begin();
    line(" insert into " + QuotedPath());
    line(" (posnum, cardnum, refno, authcode, amount, transdate, newissue) ");
    line(" values ");
    line(" (:posnum, :cardnum, :refno, :authCode, :amount, :transdate, :newissue) ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("cardnum").SetAsString(card);
    ParamByName("refno").SetAsString(ref_no);
    ParamByName("authCode").SetAsString(auth_code);
    ParamByName("amount").SetAsFloat(amount);
    ParamByName("transdate").SetAsDateTime(now());
    ParamByName("newissue").SetAsBoolean(new_issue);
    return exec_or_zero();
}

// --- items, kits, tares ---

void TQryPlu::FindCode(std::string_view code) {
    begin();
    line(" select * from " + QuotedPath());
    line(" where code = :pcode ");
    ParamByName("pcode").SetAsString(code);
    Open();
}

bool TQryPlu::IsSingleKit() {
    const std::int64_t kit = FieldByName("kit_").AsInteger();
    return (kit == 1 || kit == 2) && RecordCount() == 1;
}

void TQryKitdets::FindKit(std::string_view kit_code) {
    begin();
    line(" select * from " + QuotedPath());
    line(" where kitcode = :pcode ");
    ParamByName("pcode").SetAsString(kit_code);
    Open();
}

std::int64_t TQryTare::FindTare(int tare_number) {
    begin();
    line(" select * from " + QuotedPath());
    line(" where tare_num = :tare_num ");
    ParamByName("tare_num").SetAsInteger(tare_number);
    return open_rows();
}

// --- special orders ---

// The query on the store's shared data directory, read in the store's folder mode. The record
// layer's folder mode is the caller's again afterwards (the base was told to leave it alone):
// on a linked register the later data_path users (storetag.dat, the tare, mix-and-match and
// coupon files opened on first use) keep resolving to the register's own folder.
namespace {

void open_in_store_folder(RegisterSettings& settings, TOrvantaQry& query) {
    RegisterDataContext& data = settings.context();
    struct ModeRestore {
        RegisterDataContext& data;
        bool alternate, windows;
        ~ModeRestore() { data.set_data_dir_mode(alternate, windows); }
    } restore{data, data.alternate_dirs(), data.windows_dirs()};
    data.set_data_dir_mode(false, false);
    settings.read_system_tag();
    query.SetDatabaseName(table_directory(settings, TableDirectory::Data));
}

} // namespace

TQrySpecial::TQrySpecial(RegisterSettings& settings, std::string table)
    : TOrvantaQry(settings, std::move(table), QueryDirectory::Data, QueryMode::StoreSummary) {
    open_in_store_folder(settings, *this);
}

std::int64_t TQrySpecial::SelectContracts(std::string_view customer_code, std::string_view columns) {
    begin();
    if (columns.empty())
        line(" select contractnm, a.'date', a.'time', totalcont,  totalcont as payments, totalcont as "
             "balance, ");
    else
        line(" select " + std::string(columns) +
             " , a.'date', a.'time', total,  total as payments, total as balance, ");
    line(" roaamt00, roaamt01, roaamt02, roaamt03, roaamt04, roaamt05, roaamt06, roaamt07, roaamt08, "
         "roaamt09, "
         "roaamt10, roaamt11 ");
    line(" from " + QuotedPath() + " a ");
    line(" where custcode = :aCustCode ");
    line(" order by a.'date', a.'time' ");
    ParamByName("aCustCode").SetAsString(customer_code);
    return open_rows();
}

TQryRentals::TQryRentals(RegisterSettings& settings)
    : TOrvantaQry(settings, "RENTALS.DBF", QueryDirectory::Data, QueryMode::StoreSummary) {
    open_in_store_folder(settings, *this);
}

bool TQryRentals::IsOut(std::string_view code) {
    begin();
    line(" select count(*) as aCount from " + QuotedPath());
    line(" where code = :code and retdate is NULL ");
    ParamByName("code").SetAsString(code);
    return open_count("aCount") > 0;
}

std::int64_t TQryRentals::CountOutOnTransaction(std::string_view posnum, std::string_view code) {
    begin();
    line(" select count(*) as aCount from " + QuotedPath());
    line(" where posnum = :posnum and code = :code and retdate is NULL ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("code").SetAsString(code);
    return open_count("aCount");
}

std::int64_t TQryRentals::DeleteOutOnTransaction(std::string_view posnum, std::string_view code) {
    begin();
    line(" delete from " + QuotedPath());
    line(" where posnum = :posnum and code = :code and retdate is NULL ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("code").SetAsString(code);
    return exec();
}

// --- Givex and Eigen references ---

void TQryGvxTransReference::CreateTable() {
    create_table({"PosNum varchar(30)", "CardNum varchar(30)", "TransRef varchar(30)",
                  "TransSecur varchar(30)", "Amount decimal(12, 2)", "TransDate Date"});
}

int TQryGvxTransReference::Insert(std::string_view posnum, std::string_view card, std::string_view reference,
                                  std::string_view security, double amount) {
    begin();
    line(" insert into " + QuotedPath());
    line(" (posnum, cardnum, transref, transsecur, amount, transdate) ");
    line(" values ");
    line(" (:posnum, :cardnum, :transref, :transsecur, :amount, :transdate) ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("cardnum").SetAsString(card);
    ParamByName("transref").SetAsString(reference);
    ParamByName("transsecur").SetAsString(security);
    ParamByName("amount").SetAsFloat(amount);
    ParamByName("transdate").SetAsDateTime(now());
    return exec_or_zero();
}

// --- serial numbers of the sale ---

void TQrySerialNumberAlreadySelected::CreateTable() {
    create_table({"PCode varchar(16)", "ESN varchar(15)"});
}

bool TQrySerialNumberAlreadySelected::IsSelected(std::string_view code, std::string_view esn) {
    begin();
    line(" select count(*) as cnt from " + QuotedPath());
    line(" where PCode = :PCode and ESN = :ESN ");
    ParamByName("PCode").SetAsString(code);
    ParamByName("ESN").SetAsString(esn);
    return open_count("cnt") != 0;
}

int TQrySerialNumberAlreadySelected::Insert(std::string_view code, std::string_view esn) {
    begin();
    line(" insert into " + QuotedPath());
    line(" (pcode, ESN) ");
    line(" values ");
    line(" (:pcode, :ESN) ");
    ParamByName("pcode").SetAsString(code);
    ParamByName("ESN").SetAsString(esn);
    return exec_or_zero();
}

std::int64_t TQrySerialNumberAlreadySelected::Delete(std::string_view code, std::string_view esn) {
    begin();
    line(" delete from " + QuotedPath());
    line(" where pcode = :PCode and ESN = :ESN ");
    ParamByName("PCode").SetAsString(trim_spaces(code));
    ParamByName("ESN").SetAsString(trim_spaces(esn));
    return exec();
}

std::int64_t TQrySerialNumberAlreadySelected::Count() {
    begin();
    line(" select count(*) as cnt from " + QuotedPath());
    return open_count("cnt");
}

void TQrySerialNumberAlreadySelected::Clear() {
    try {
        begin();
        line(" delete from " + QuotedPath());
        ExecSQL();
    } catch (const platform::Error&) {
        // No table yet (or none any more): there is nothing to clear.
    }
}

// --- users ---

std::string TQryUser::NameOf(int user) {
    try {
        begin();
        line(" select name from " + QuotedPath() + " a ");
        line(" where a.'user' = :user ");
        ParamByName("user").SetAsInteger(user);
        Open();
        std::string name = FieldByName("name").AsString();
        Close();
        return name;
    } catch (const platform::Error&) {
        try {
            if (Active()) Close();
        } catch (const platform::Error&) {
            // The result was only read: the empty name stands.
        }
        return {};
    }
}

// --- prepaid and own gift-card references ---

void TQryZuzPrePaidTransReference::CreateTable() {
    create_table({"PosNum varchar(30)", "CardNum varchar(30)", "RefNo varchar(30)", "AuthCode varchar(30)",
                  "Amount decimal(12, 2)", "TransDate Date", "NewIssue Boolean"});
}

int TQryZuzPrePaidTransReference::Insert(std::string_view posnum, std::string_view card,
                                         std::string_view ref_no, std::string_view auth_code, double amount,
                                         bool new_issue) {
    return insert_ref_no_row(posnum, card, ref_no, auth_code, amount, new_issue);
}

void TQryOrvantaGcTransReference::CreateIndex() {
    create_posnum_index();
}

// --- rental lines and shown messages of the sale ---

void TQryCurrTransRentals::CreateTable() {
    create_table({"PosNum varchar(30)", "PCode varchar(16)"});
}

int TQryCurrTransRentals::Insert(std::string_view posnum, std::string_view code) {
    begin();
    line(" insert into " + QuotedPath());
    line(" (posnum, pcode) ");
    line(" values ");
    line(" (:posnum, :pcode) ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("pcode").SetAsString(code);
    return exec_or_zero();
}

bool TQryCurrTransRentals::Exists(std::string_view posnum, std::string_view code) {
    begin();
    line(" select count(*) as aCount from " + QuotedPath());
    line(" where PosNum = :PosNum ");
    line(" and   PCode = :PCode ");
    ParamByName("PosNum").SetAsString(posnum);
    ParamByName("PCode").SetAsString(code);
    return open_count("aCount") > 0;
}

std::int64_t TQryCurrTransRentals::Delete(std::string_view posnum, std::string_view code) {
    return delete_rows(posnum, {{"pcode", code}});
}

bool TQryCurrTransRentals::AnyForPosNum(std::string_view posnum) {
    begin();
    line(" select count(*) as aCount from " + QuotedPath());
    line(" where PosNum = :PosNum ");
    ParamByName("PosNum").SetAsString(posnum);
    return open_count("aCount") > 0;
}

// --- fines applied in the sale ---

void TQryCurrTransCustFinesApplied::CreateTable() {
    create_table({"PosNum varchar(30)", "CustCode varchar(30)", "Fines decimal(12, 2)"});
}

int TQryCurrTransCustFinesApplied::Insert(std::string_view posnum, std::string_view customer, double fines) {
    begin();
    line(" insert into " + QuotedPath());
    line(" (posnum, custcode, fines) ");
    line(" values ");
    line(" (:posnum, :custcode, :fines) ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("custcode").SetAsString(customer);
    ParamByName("fines").SetAsFloat(fines);
    return exec_or_zero();
}

std::int64_t TQryCurrTransCustFinesApplied::Delete(std::string_view posnum, std::string_view customer) {
    return delete_rows(posnum, {{"custcode", customer}});
}

std::int64_t TQryCurrTransCustFinesApplied::Count(std::string_view posnum, std::string_view customer) {
    const std::int64_t rows = select_rows(posnum, {{"custcode", customer}});
    Close();
    return rows;
}

// --- customer gift-card rewards ---

void TQryCustomerGcRewardTransReference::CreateTable() {
    create_table({"PosNum varchar(30)", "PCode varchar(30)", "Qty decimal(12, 2)", "GC varchar(30)",
                  "Amount decimal(12, 2)"});
}

// --- report work tables ---

void TQryTempInvoice::CreateTable() {
    create_table({"Directive varchar(30)", "Type decimal(3)", "Dept varchar(3)", "PCode varchar(16)",
                  "Descript varchar(50)", "Price decimal(12, 2)", "Qty decimal(12, 2)",
                  "Amount decimal(12, 2)", "TaxCode varchar(3)", "DeptName varchar(30)"});
}

void TQryTempInvoice::OpenByDept() {
    begin();
    line(" select * from " + QuotedPath());
    line(" order by dept ");
    Open();
}

void TQryTempInvoice::OpenByDeptName() {
    begin();
    line(" select * from " + QuotedPath());
    line(" order by deptname ");
    Open();
}

void TQryTempInvoice::DeleteBlankDirectives() {
    begin();
    line(" delete from " + QuotedPath());
    line(" where directive = '' or directive is null ");
    ExecSQL();
}

void TQryTempVuvoDeza::CreateTable() {
    create_table({"Directive varchar(30)", "Line varchar(100)"});
}

void TQryTempVuvoDezaSubDept::CreateTable() {
    create_table({"dept decimal(4)", "DeptName varchar(30)", "sub_dept decimal(4)", "SubName varchar(30)",
                  "qty decimal(12, 2)", "Amount decimal(12, 2)"});
}

void TQryTempVuvoDezaSubDept::OpenDeptsWithSubDepts() {
    begin();
    line("select dept from " + QuotedPath());
    line(" where sub_dept <> 0 and not sub_dept is null ");
    line(" group by dept ");
    Open();
}

void TQryTempVuvoDezaDeptClerk::CreateTable() {
    create_table({"dept decimal(4)", "clerk decimal(4)", "DeptName varchar(30)", "ClerkName varchar(30)",
                  "qty decimal(12, 2)", "Amount decimal(12, 2)"});
}

void TQryRoaToOrder::CreateTable() {
    create_table({"contractnm varchar(6)", "roatrans varchar(6)", "roadate Date", "roatime varchar(6)",
                  "roaamt decimal(12, 2)", "roatend varchar(6)"});
}

void TQryTempCustStatement::CreateTable() {
    create_table({"JDate Date", "PosNum varchar(30)", "Desc_ varchar(30)", "Charges decimal(12, 2)",
                  "HST decimal(12, 2)", "Total decimal(12, 2)", "Credits decimal(12, 2)",
                  "Balance decimal(12, 2)"});
}

void TQryPluUpdate::CreateTable() {
    create_table({"PosNum varchar(30)", "Code varchar(16)", "ESN varchar(15)", "QTY decimal(12, 2)",
                  "Reason varchar(30)", "Child varchar(16)"});
}

// --- ITC Systems references ---

void TQryVivEvuvaziTransReference::CreateTable() {
    create_table({"PosNum varchar(30)", "CardNum varchar(30)", "MediaCode decimal(4)", "TenderKey decimal(4)",
                  "RefNo varchar(30)", "AuthCode varchar(30)", "Amount decimal(12, 2)", "TransDate Date",
                  "TransTime varchar(4)", "NewIssue Boolean"});
}

void TQryVivEvuvaziTransReference::CreateIndex() {
    create_posnum_index();
}

int TQryVivEvuvaziTransReference::Insert(std::string_view posnum, std::string_view card,
                                         std::string_view ref_no, std::string_view auth_code, double amount,
                                         bool new_issue) {
    return insert_ref_no_row(posnum, card, ref_no, auth_code, amount, new_issue);
}

// --- sales profile ---

std::int64_t TQryProfile::SelectSaleItems(std::string_view posnum, std::string_view customer) {
    begin_keep_open();
    line(" select Code, Dept, Qty from " + QuotedPath());
    line(" where posnum = :posnum ");
    line(" and cust_id = :custcode ");
    ParamByName("posnum").SetAsString(posnum);
    ParamByName("custcode").SetAsString(customer);
    return open_rows();
}

} // namespace reg
