// The register's query classes: local SQL over one .DBF each, named by its full path in the
// statement. They look up items, kits, tares and rentals, keep the sale's work tables and the
// card hosts' reference tables, and build report work tables. Nothing here is retried, and
// no class creates or deletes its file by itself: callers decide when to run CreateTable.
// Every outside value reaches a statement as a parameter, never inside the SQL text.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/query.h"
#include "platform/fs/files.h"

namespace reg {

class RegisterSettings;

enum class QueryDirectory { Alternate, Data, Current };

// Register queries switch the record layer to its alternate directories on construction; the
// store summary's queries leave that choice alone.
enum class QueryMode { Register, StoreSummary };

// TOrvantaQry. P in the comments below is the quoted path 'DatabaseName\TableName'.
class TOrvantaQry : public platform::data::Query {
public:
    explicit TOrvantaQry(RegisterSettings& settings, std::string table_name = {},
                         QueryDirectory directory = QueryDirectory::Alternate,
                         QueryMode mode = QueryMode::Register);
    ~TOrvantaQry() override;

    // The table's file name with its extension (the directory is DatabaseName).
    std::string TableName;

    std::string FullPathToTable() const; // DatabaseName "\" TableName
    std::string QuotedPath() const;      // the same between single quotes (a quote in it doubled)
    std::string IndexFileName() const;   // TableName with ".MDX" as extension
    std::string FullPathToIndex() const; // DatabaseName "\" IndexFileName

    // Whether the table has a field of that name (runs an empty select; closes).
    bool HasField(std::string_view name);

protected:
    RegisterSettings& settings() const { return settings_; }
    // Closes when open and clears the SQL text.
    void begin();
    // Clears the SQL text without closing (the methods that leave a previous result alone).
    void begin_keep_open();
    void line(std::string_view text);
    // Opens the result and answers its row count.
    std::int64_t open_rows();
    // Opens the result and answers the whole number in the column of its first row (a count);
    // closes.
    std::int64_t open_count(const char* column);
    // Runs the statement and answers the rows it changed.
    std::int64_t exec();
    // Runs an insert: 1, or 0 when the engine refused it (the error is not passed on).
    int exec_or_zero();
    // " create table " P / " ( " / one line per column / " ) ".
    void create_table(const std::vector<std::string>& columns);
    platform::TDateTime now() const;

private:
    RegisterSettings& settings_;
};

// A column of a statement's where clause and the value it must hold (bound as a parameter of
// the column's name).
struct ColumnMatch {
    const char* column;
    std::string_view value;
};

// The sale's work and reference tables, whose rows carry the sale's PosNum: deletes and selects
// of the sale's rows, all of them or those whose further columns hold given values.
class TPosNumQry : public TOrvantaQry {
public:
    std::int64_t DeleteByPosNum(std::string_view posnum); // every row of the sale

protected:
    using TOrvantaQry::TOrvantaQry;
    // " delete from " P / " where posnum = :posnum [and <column> = :<column>]... ".
    std::int64_t delete_rows(std::string_view posnum, std::initializer_list<ColumnMatch> match);
    // " select * from " P / the same where clause; opens the result and answers its row count.
    std::int64_t select_rows(std::string_view posnum, std::initializer_list<ColumnMatch> match);

private:
    void where(std::string_view posnum, std::initializer_list<ColumnMatch> match);
};

// The card hosts' reference tables: PosNum, CardNum and the table's own reference column.
class TCardReferenceQry : public TPosNumQry {
public:
    // Every row of the posnum when card and reference are both empty, else the rows of the
    // card and reference (a table without a reference column matches the card alone).
    std::int64_t Delete(std::string_view posnum, std::string_view card, std::string_view reference);
    // Every row of the posnum when the card is empty, else the card's rows.
    std::int64_t Select(std::string_view posnum, std::string_view card);
    std::int64_t SelectByPosNum(std::string_view posnum) { return Select(posnum, ""); }

protected:
    // reference_column: null for a table without one.
    TCardReferenceQry(RegisterSettings& settings, std::string table, const char* reference_column)
        : TPosNumQry(settings, std::move(table)), reference_column_(reference_column) {}
    // " create index posnum on " P / " (PosNum) " (the SQL text is cleared, an open result
    // left alone).
    void create_posnum_index();
    // The insert of a row of the tables with RefNo, AuthCode and NewIssue: PosNum, CardNum,
    // RefNo, AuthCode, Amount, the clock's TransDate and NewIssue; 1, or 0 when refused.
    int insert_ref_no_row(std::string_view posnum, std::string_view card, std::string_view ref_no,
                          std::string_view auth_code, double amount, bool new_issue);

private:
    const char* reference_column_;
};

// Items.
class TQryPlu : public TOrvantaQry {
public:
    explicit TQryPlu(RegisterSettings& settings) : TOrvantaQry(settings, "PLU.DBF") {}
    void FindCode(std::string_view code);
    bool IsSingleKit(); // on an open result: one row whose kit_ is 1 or 2
};

class TQryKitdets : public TOrvantaQry {
public:
    explicit TQryKitdets(RegisterSettings& settings) : TOrvantaQry(settings, "KITDETS.DBF") {}
    void FindKit(std::string_view kit_code);
};

// Special orders; the customer edition's order table has its own name.
class TQrySpecial : public TOrvantaQry {
public:
    explicit TQrySpecial(RegisterSettings& settings) : TQrySpecial(settings, "SPECIAL.DBF") {}
    // The customer's contracts with their received-on-account amounts, by date and time.
    // An empty column list selects contractnm and totalcont; otherwise the list and total.
    std::int64_t SelectContracts(std::string_view customer_code, std::string_view columns);

protected:
    TQrySpecial(RegisterSettings& settings, std::string table);
};

class TQryBntOrdMt : public TQrySpecial {
public:
    explicit TQryBntOrdMt(RegisterSettings& settings) : TQrySpecial(settings, "BNTORDMT.DBF") {}
};

// Givex and Eigen references: PosNum, CardNum, TransRef, TransSecur, Amount, TransDate.
class TQryGvxTransReference : public TCardReferenceQry {
public:
    explicit TQryGvxTransReference(RegisterSettings& settings)
        : TQryGvxTransReference(settings, "GVXTRANSREF.DBF") {}
    void CreateTable();
    int Insert(std::string_view posnum, std::string_view card, std::string_view reference,
               std::string_view security, double amount);

protected:
    TQryGvxTransReference(RegisterSettings& settings, std::string table)
        : TCardReferenceQry(settings, std::move(table), "transref") {}
};

class TQryEigenGcTransReference : public TQryGvxTransReference {
public:
    explicit TQryEigenGcTransReference(RegisterSettings& settings) : TQryGvxTransReference(settings, "") {}

protected:
    TQryEigenGcTransReference(RegisterSettings& settings, std::string table)
        : TQryGvxTransReference(settings, std::move(table)) {}
};
class TQryEigenGcTransRefPurchase : public TQryEigenGcTransReference {
public:
    explicit TQryEigenGcTransRefPurchase(RegisterSettings& settings)
        : TQryEigenGcTransReference(settings, "EigenGcTransPurchase.dbf") {}
};
class TQryEigenGcTransRefTender : public TQryEigenGcTransReference {
public:
    explicit TQryEigenGcTransRefTender(RegisterSettings& settings)
        : TQryEigenGcTransReference(settings, "EigenGcTransTender.dbf") {}
};

class TQryTare : public TOrvantaQry {
public:
    explicit TQryTare(RegisterSettings& settings) : TOrvantaQry(settings, "TARE.DBF") {}
    std::int64_t FindTare(int tare_number);
};

// Serial numbers already taken by the sale in progress: a work table of this register alone,
// in its working directory (the registers of a store may share the data directory).
class TQrySerialNumberAlreadySelected : public TOrvantaQry {
public:
    explicit TQrySerialNumberAlreadySelected(RegisterSettings& settings)
        : TOrvantaQry(settings, "PCodeSerialNumber.DBF", QueryDirectory::Current) {}
    void CreateTable();
    bool IsSelected(std::string_view code, std::string_view esn);
    int Insert(std::string_view code, std::string_view esn);
    std::int64_t Delete(std::string_view code, std::string_view esn); // both trimmed of blanks
    std::int64_t Count();
    void Clear(); // an engine error is ignored
};

class TQryUser : public TOrvantaQry {
public:
    explicit TQryUser(RegisterSettings& settings) : TOrvantaQry(settings, "USER") {}
    std::string NameOf(int user); // empty when the engine raises
};

// Prepaid and own gift-card references: PosNum, CardNum, RefNo, AuthCode, Amount, TransDate,
// NewIssue.
class TQryZuzPrePaidTransReference : public TCardReferenceQry {
public:
    explicit TQryZuzPrePaidTransReference(RegisterSettings& settings)
        : TQryZuzPrePaidTransReference(settings, "MPSTRANSREF.DBF") {}
    void CreateTable();
    int Insert(std::string_view posnum, std::string_view card, std::string_view ref_no,
               std::string_view auth_code, double amount, bool new_issue);

protected:
    TQryZuzPrePaidTransReference(RegisterSettings& settings, std::string table)
        : TCardReferenceQry(settings, std::move(table), "refno") {}
};
class TQryZuzPrePaidTransRefPurchase : public TQryZuzPrePaidTransReference {
public:
    explicit TQryZuzPrePaidTransRefPurchase(RegisterSettings& settings)
        : TQryZuzPrePaidTransReference(settings, "ZuzPrePaidTransPurchase.dbf") {}
};
class TQryZuzPrePaidTransRefTender : public TQryZuzPrePaidTransReference {
public:
    explicit TQryZuzPrePaidTransRefTender(RegisterSettings& settings)
        : TQryZuzPrePaidTransReference(settings, "ZuzPrePaidTransTender.dbf") {}
};

class TQryOrvantaGcTransReference : public TQryZuzPrePaidTransReference {
public:
    explicit TQryOrvantaGcTransReference(RegisterSettings& settings)
        : TQryZuzPrePaidTransReference(settings, "OVGCTRANSREF.DBF") {}
    void CreateIndex(); // tag posnum on PosNum

protected:
    TQryOrvantaGcTransReference(RegisterSettings& settings, std::string table)
        : TQryZuzPrePaidTransReference(settings, std::move(table)) {}
};
class TQryOrvantaGcTransRefPurchase : public TQryOrvantaGcTransReference {
public:
    explicit TQryOrvantaGcTransRefPurchase(RegisterSettings& settings)
        : TQryOrvantaGcTransReference(settings, "OrvantaGcTransPurchase.dbf") {}
};
class TQryOrvantaGcTransRefTender : public TQryOrvantaGcTransReference {
public:
    explicit TQryOrvantaGcTransRefTender(RegisterSettings& settings)
        : TQryOrvantaGcTransReference(settings, "OrvantaGcTransTender.dbf") {}
};

// Rental lines of the sale (PosNum, PCode); the items whose extra message was shown keep the
// same columns and statements.
class TQryCurrTransRentals : public TPosNumQry {
public:
    explicit TQryCurrTransRentals(RegisterSettings& settings)
        : TQryCurrTransRentals(settings, "CurrTransRentals.DBF") {}
    void CreateTable();
    int Insert(std::string_view posnum, std::string_view code);
    bool Exists(std::string_view posnum, std::string_view code);
    std::int64_t Delete(std::string_view posnum, std::string_view code);
    bool AnyForPosNum(std::string_view posnum);

protected:
    TQryCurrTransRentals(RegisterSettings& settings, std::string table)
        : TPosNumQry(settings, std::move(table)) {}
};

class TQryCurrTransPluAdditionalMessages : public TQryCurrTransRentals {
public:
    explicit TQryCurrTransPluAdditionalMessages(RegisterSettings& settings)
        : TQryCurrTransRentals(settings, "CurrTransPluAdditionalMessages.dbf") {}
};

class TQryCurrTransCustFinesApplied : public TPosNumQry {
public:
    explicit TQryCurrTransCustFinesApplied(RegisterSettings& settings)
        : TPosNumQry(settings, "CurrTransCustFinesApplied.DBF") {}
    void CreateTable();
    int Insert(std::string_view posnum, std::string_view customer, double fines);
    std::int64_t Delete(std::string_view posnum, std::string_view customer);
    std::int64_t Count(std::string_view posnum, std::string_view customer); // closes
};

class TQryRentals : public TOrvantaQry {
public:
    explicit TQryRentals(RegisterSettings& settings);
    bool IsOut(std::string_view code); // a rental row without a return date
    // The rows of an item written under a transaction number and not returned (no return
    // date): their count, and their deletion (rows affected).
    std::int64_t CountOutOnTransaction(std::string_view posnum, std::string_view code);
    std::int64_t DeleteOutOnTransaction(std::string_view posnum, std::string_view code);
};

class TQryCustomerGcRewardTransReference : public TPosNumQry {
public:
    explicit TQryCustomerGcRewardTransReference(RegisterSettings& settings)
        : TPosNumQry(settings, "CustomerGcReward.dbf") {}
    void CreateTable();
};

// The page invoice's work table (a user sets "TempSortDept.dbf" instead).
class TQryTempInvoice : public TOrvantaQry {
public:
    explicit TQryTempInvoice(RegisterSettings& settings) : TOrvantaQry(settings, "TempInvoice.dbf") {}
    void CreateTable();
    void OpenByDept();
    void OpenByDeptName();
    void DeleteBlankDirectives();
};

class TQryTempVuvoDeza : public TOrvantaQry {
public:
    explicit TQryTempVuvoDeza(RegisterSettings& settings) : TOrvantaQry(settings, "tempvuvodeza.DBF") {}
    void CreateTable();
};

// ITC Systems references.
class TQryVivEvuvaziTransReference : public TCardReferenceQry {
public:
    explicit TQryVivEvuvaziTransReference(RegisterSettings& settings)
        : TQryVivEvuvaziTransReference(settings, "VIVEVUVAZITRANSREF.DBF") {}
    void CreateTable();
    void CreateIndex();
    // MediaCode, TenderKey and TransTime stay empty.
    int Insert(std::string_view posnum, std::string_view card, std::string_view ref_no,
               std::string_view auth_code, double amount, bool new_issue);
    // Every row of the posnum when the card is empty, else the card's rows.
    std::int64_t Delete(std::string_view posnum, std::string_view card) {
        return TCardReferenceQry::Delete(posnum, card, "");
    }

protected:
    // Its references are matched by the card alone.
    TQryVivEvuvaziTransReference(RegisterSettings& settings, std::string table)
        : TCardReferenceQry(settings, std::move(table), nullptr) {}
};
class TQryVivEvuvaziTransRefPurchase : public TQryVivEvuvaziTransReference {
public:
    explicit TQryVivEvuvaziTransRefPurchase(RegisterSettings& settings)
        : TQryVivEvuvaziTransReference(settings, "VivEvuvaziTransPurchase.dbf") {}
};
class TQryVivEvuvaziTransRefTender : public TQryVivEvuvaziTransReference {
public:
    explicit TQryVivEvuvaziTransRefTender(RegisterSettings& settings)
        : TQryVivEvuvaziTransReference(settings, "VivEvuvaziTransTender.dbf") {}
};
class TQryVivEvuvaziOfflineRefTender : public TQryVivEvuvaziTransReference {
public:
    explicit TQryVivEvuvaziOfflineRefTender(RegisterSettings& settings)
        : TQryVivEvuvaziTransReference(settings, "VivEvuvaziOfflineTender.dbf") {}
};

class TQryTempVuvoDezaSubDept : public TOrvantaQry {
public:
    explicit TQryTempVuvoDezaSubDept(RegisterSettings& settings)
        : TOrvantaQry(settings, "TempVuvoDezaSubDept.dbf") {}
    void CreateTable();
    void OpenDeptsWithSubDepts();
};

class TQryTempVuvoDezaDeptClerk : public TOrvantaQry {
public:
    explicit TQryTempVuvoDezaDeptClerk(RegisterSettings& settings, QueryMode mode = QueryMode::Register)
        : TOrvantaQry(settings, "TempVuvoDezaDeptClerk.dbf", QueryDirectory::Alternate, mode) {}
    void CreateTable();
};

class TQryRoaToOrder : public TOrvantaQry {
public:
    explicit TQryRoaToOrder(RegisterSettings& settings)
        : TOrvantaQry(settings, "RoaToOrder.DBF", QueryDirectory::Current) {}
    void CreateTable();
};

class TQryTempCustStatement : public TOrvantaQry {
public:
    explicit TQryTempCustStatement(RegisterSettings& settings)
        : TOrvantaQry(settings, "TempCustStatement.DBF", QueryDirectory::Current) {}
    void CreateTable();
};

class TQryGiftCard : public TOrvantaQry {
public:
    explicit TQryGiftCard(RegisterSettings& settings)
        : TOrvantaQry(settings, "giftcard.dbf", QueryDirectory::Data) {}
};

class TQrySalesdigest : public TOrvantaQry {
public:
    explicit TQrySalesdigest(RegisterSettings& settings)
        : TOrvantaQry(settings, "salesdigest.dbf", QueryDirectory::Data) {}
};

class TQryProfile : public TOrvantaQry {
public:
    explicit TQryProfile(RegisterSettings& settings)
        : TOrvantaQry(settings, "profile.dbf", QueryDirectory::Data) {}
    // Code, Dept, Qty of the sale's lines for the customer; a previous result is not closed.
    std::int64_t SelectSaleItems(std::string_view posnum, std::string_view customer);
};

class TQryPluUpdate : public TOrvantaQry {
public:
    explicit TQryPluUpdate(RegisterSettings& settings)
        : TOrvantaQry(settings, "PluUpdate.DBF", QueryDirectory::Current) {}
    void CreateTable();
};

// Creates the query's table when its file is missing. The registers of a store share the data
// directory and may start together: a table that another register made meanwhile is taken as
// it is; any other failure is raised.
template <class Query> void CreateTableIfMissing(Query& query) {
    if (platform::fs::file_exists(query.FullPathToTable())) return;
    try {
        query.CreateTable();
    } catch (const std::exception&) {
        if (!platform::fs::file_exists(query.FullPathToTable())) throw;
    }
}

} // namespace reg
