// The terminal summary's department and product totals: every sale the record pass applies is
// broken down by its lines into department and item totals (and, where the store keeps them,
// department-by-clerk and department-by-sub-department rows of two work tables), then printed
// as the "Department Sales" and "Product Sales" sections of the report.
//
// Work tables of the register's own data directory, deleted and made again, empty, with every
// summary window (so they always hold the last report's totals):
//   TempVuvoDezaDeptClerk.dbf  dept N(4), clerk N(4), DeptName C(30), ClerkName C(30),
//                              qty N(12,2), Amount N(12,2); tag deptclerk
//                              STR(dept,4,0)+STR(clerk,4,0)
//   TempVuvoDezaSubDept.dbf    dept N(4), DeptName C(30), sub_dept N(4), SubName C(30),
//                              qty N(12,2), Amount N(12,2); tag deptsub
//                              STR(dept,4,0)+STR(sub_dept,4,0)
//
// Everything here works on the report's own copy of a record: the file is never written.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shared {
class ConstSaleFields;
class TransactionBuffer;
} // namespace shared

namespace reg {

class RegisterContext;
class TerminalSummary;
class TQryTempVuvoDezaDeptClerk;
class TQryTempVuvoDezaSubDept;
class TTableDept;
class TTablePlu;
class TTableSubDept;
class TTableTempVuvoDezaDeptClerk;
class TTableTempVuvoDezaSubDept;
class TTableUser;

// A total of one department or one item: quantity and amount.
struct TDeptTot {
    double qty = 0;
    double amount = 0;
};
struct TPluTot {
    double qty = 0;
    double amount = 0;
};

// Keys compare as the register's sorted string lists do (letter case ignored).
struct SummaryKeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Item key of the deposit part of a line.
inline constexpr const char* kBottleDepositItemKey = "BD";

// The totals of one summary window (TFormSummary's share of the report).
class SummaryTotals {
public:
    // Fixes the two switches (clerk totals: some dept.dbf record has "clerktot" set;
    // sub-department totals: SUBDEPT.DBF and its index SUBDEPT.CDX lie in the register's data
    // directory) and deletes and makes again the two work tables. A failure is logged.
    explicit SummaryTotals(RegisterContext& context);
    ~SummaryTotals();
    SummaryTotals(const SummaryTotals&) = delete;
    SummaryTotals& operator=(const SummaryTotals&) = delete;

    bool ClerkTotals() const { return clerkTotals_; }
    bool SubDeptTotals() const { return subDeptTotals_; }

    // Empties both lists (the start of every report).
    void Clear();

    // TFormSummary::ApplySale: the record in the buffer broken down by lines. With a clerk
    // filter above 0 only that clerk's lines count. Lines carrying the store's tips,
    // cash-back or surcharge codes never count.
    void ApplySale(shared::TransactionBuffer& sale, int clerk_filter);
    // TFormSummary::RemoveIncludedTax: rewrites the extended amounts of the buffer's lines
    // to amounts without the taxes included in tax-included prices, then puts the rounding
    // cents on the tax-included lines until the lines (with the deposits not included in
    // prices) add up to the header's net total.
    void RemoveIncludedTax(shared::TransactionBuffer& sale);

    // Find the list entry and add, or create it; a failure is shown in a message box.
    void AddDeptTotal(int dept, double amount, double qty);
    void AddItemTotal(std::string_view code, int dept, double amount, double qty);
    // One line added to the work tables (the line gives its quantity and, for the
    // sub-department, its item code).
    void AddDeptClerkTotal(int dept, int clerk, const shared::ConstSaleFields& line, double amount);
    void AddSubDeptTotal(int dept, const shared::ConstSaleFields& line, double amount);
    // The departments of the sub-department table that have sub-departments, as texts.
    void LoadSubDeptList();
    const std::vector<std::string>& SubDeptList() const { return subDeptList_; }

    // The lists (sorted by key).
    const std::map<std::string, TDeptTot, SummaryKeyLess>& DeptTotals() const { return depts_; }
    const std::map<std::string, TPluTot, SummaryKeyLess>& ItemTotals() const { return items_; }

    // The report's step 15 sections, through the summary's EmitLine: the department sales
    // and, when the terminal asks for them, the product sales. Both lists are emptied.
    void EmitSections(TerminalSummary& summary);
    void EmitDepartmentSales(TerminalSummary& summary);
    void EmitProductSales(TerminalSummary& summary);

private:
    void recreate_work_tables();
    void post(int dept, std::string_view dept_text, std::string_view item_key, int clerk,
              const shared::ConstSaleFields& line, double qty, double amount);
    std::string dept_table_name(int dept);
    std::string register_dept_name(int dept, int* type = nullptr);
    void clerk_layout(TerminalSummary& summary, float& qty, double& amount);
    void sub_dept_layout(TerminalSummary& summary, float& qty, double& amount);
    void regular_and_hash_layout(TerminalSummary& summary, float& qty, double& amount);

    RegisterContext& context_;
    bool clerkTotals_ = false;
    bool subDeptTotals_ = false;
    std::map<std::string, TDeptTot, SummaryKeyLess> depts_;
    std::map<std::string, TPluTot, SummaryKeyLess> items_;
    std::vector<std::string> subDeptList_;
    std::unique_ptr<TTableDept> deptTable_;
    std::unique_ptr<TTableSubDept> subDeptTable_;
    std::unique_ptr<TTableUser> userTable_;
    std::unique_ptr<TTablePlu> itemTable_;
    std::unique_ptr<TQryTempVuvoDezaDeptClerk> deptClerkQuery_;
    std::unique_ptr<TTableTempVuvoDezaDeptClerk> deptClerk_;
    std::unique_ptr<TQryTempVuvoDezaSubDept> subDeptQuery_;
    std::unique_ptr<TTableTempVuvoDezaSubDept> subDept_;
};

// Deletes the department-by-clerk work table (with its .CDX and .MDX index files) and makes it
// again, empty, with its tag deptclerk; what the file system or the SQL layer raises passes on.
// The terminal summary and the store summary (storetally) both make their work table here.
void RecreateDeptClerkTable(TQryTempVuvoDezaDeptClerk& query, TTableTempVuvoDezaDeptClerk& table);

// One department-by-clerk row added into the work table: the pair's row found through tag
// deptclerk and its quantity and amount added, or a new row with the department's name
// (dept.dbf) and the clerk's (user.dbf), each empty when not found; then posted.
void PostDeptClerkRow(TTableDept& depts, TTableUser& users, TTableTempVuvoDezaDeptClerk& table, int dept,
                      int clerk, double qty, double amount);

// Wires the totals into the summary: emptied before its record pass, given each sale it
// applies (with its clerk filter), printed in its step 15.
void AttachSummaryTotals(TerminalSummary& summary, SummaryTotals& totals);

} // namespace reg
