// The terminal summary's department and product totals: the breakdown of each applied sale,
// the tax back-out, the two work tables and the two printed sections.
#include "register/print/summary_totals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>

#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/tax_model.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/print/print_host.h"
#include "register/print/receipt_support.h"
#include "register/print/terminal_summary.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using platform::format_c;
using receipt::F;
using receipt::S;
using receipt::store;
using receipt::term;
using shared::ConstSaleFields;

bool SummaryKeyLess::operator()(const std::string& a, const std::string& b) const {
    return platform::compare_text(a, b) < 0;
}

namespace {

constexpr int kLabelWidth = 20;
constexpr int kProductWidth = 25;

// The whole-number start of a text (blanks before it skipped; 0 when there is none).
int text_number(std::string_view text) {
    const std::string s = platform::trim(std::string(text));
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

std::string number_text(double value) {
    return format_c("%.15g", value);
}

bool valid_code(int code) {
    return code >= 1 && code <= kTaxCodes;
}

// Whether prices of the tax code include tax and the code has a rate.
bool included_with_rate(const TaxModel& taxes, int code) {
    if (!valid_code(code) || taxes.taxIncluded[code] == 0) return false;
    for (const TaxColumn& column : taxes.taxes)
        if (column.rate[code] != 0) return true;
    return false;
}

bool deposit_included(const TaxModel& taxes, int code) {
    return valid_code(code) && taxes.bottleDepositIncluded[code] != 0;
}

std::string separator() {
    return format_c("%22s ----   ----------", "");
}

std::string amount_line(const std::string& label, double qty, double amount) {
    return format_c("%s :%5.0f %12.2f", PadLabel(label, kLabelWidth).c_str(), qty, amount);
}

} // namespace

// ---- Creation ----

SummaryTotals::SummaryTotals(RegisterContext& context)
    : context_(context), deptTable_(std::make_unique<TTableDept>(context.settings())),
      subDeptTable_(std::make_unique<TTableSubDept>(context.settings())),
      userTable_(std::make_unique<TTableUser>(context.settings())),
      itemTable_(std::make_unique<TTablePlu>(context.settings())),
      deptClerkQuery_(std::make_unique<TQryTempVuvoDezaDeptClerk>(context.settings())),
      deptClerk_(std::make_unique<TTableTempVuvoDezaDeptClerk>(context.settings())),
      subDeptQuery_(std::make_unique<TQryTempVuvoDezaSubDept>(context.settings())),
      subDept_(std::make_unique<TTableTempVuvoDezaSubDept>(context.settings())) {
    try {
        clerkTotals_ = deptTable_->AnyClerkTotal();
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("summary clerk totals except: ") + e.what());
    }
    // The index of the sub-department table is its .CDX (the production index).
    const std::string directory = table_directory(context_.settings(), TableDirectory::Alternate);
    subDeptTotals_ = platform::fs::file_exists(directory + "\\SUBDEPT.DBF") &&
                     platform::fs::file_exists(directory + "\\SUBDEPT.CDX");
    recreate_work_tables();
}

SummaryTotals::~SummaryTotals() = default;

namespace {

// Deletes a work table with its index files and makes it again, empty, with its tag.
void remake_work_table(TOrvantaQry& query, TOrvantaTable& table, const std::function<void()>& create,
                       const std::function<void()>& index) {
    if (table.Active()) table.Close();
    if (query.Active()) query.Close();
    const std::string path = query.FullPathToTable();
    const std::string stem = path.substr(0, path.size() - 4);
    platform::fs::remove_file(path, platform::fs::OnFailure::Report);
    platform::fs::remove_file(stem + ".CDX", platform::fs::OnFailure::Report);
    platform::fs::remove_file(stem + ".MDX", platform::fs::OnFailure::Report);
    create();
    index();
}

} // namespace

void RecreateDeptClerkTable(TQryTempVuvoDezaDeptClerk& query, TTableTempVuvoDezaDeptClerk& table) {
    remake_work_table(
        query, table, [&query] { query.CreateTable(); }, [&table] { table.CreateDeptClerkIndex(); });
}

void SummaryTotals::recreate_work_tables() {
    try {
        RecreateDeptClerkTable(*deptClerkQuery_, *deptClerk_);
    } catch (const std::exception& e) {
        context_.LogDiagnostic("summary work table " + deptClerkQuery_->TableName + " except: " + e.what());
    }
    try {
        remake_work_table(
            *subDeptQuery_, *subDept_, [this] { subDeptQuery_->CreateTable(); },
            [this] { subDept_->CreateDeptSubIndex(); });
    } catch (const std::exception& e) {
        context_.LogDiagnostic("summary work table " + subDeptQuery_->TableName + " except: " + e.what());
    }
}

void SummaryTotals::Clear() {
    depts_.clear();
    items_.clear();
}

// ---- The breakdown ----

void SummaryTotals::ApplySale(shared::TransactionBuffer& sale, int clerk_filter) {
    // 1. Amounts without included taxes.
    if (context_.Taxes.AnyTaxIncludedPricing) RemoveIncludedTax(sale);

    const std::string tips = receipt::store_bytes(context_, S::tips_product_code);
    const std::string cash_back = receipt::store_bytes(context_, S::cashback_product_code);
    const std::string surcharge = receipt::store_bytes(context_, S::surcharge_product_code);
    const std::string discount_dept =
        format_c("%i", static_cast<int>(store(context_, S::subtotal_discount_dept_regular)));
    const std::string coupon1_dept = platform::trim(receipt::store_text(context_, S::coupon1_dept));
    const std::string coupon2_dept = platform::trim(receipt::store_text(context_, S::coupon2_dept));
    const std::string deposit_dept = platform::trim(receipt::store_text(context_, S::bottle_deposit_dept));

    const int lines = sale.line_count();
    for (int i = 0; i < lines; ++i) {
        const auto line = sale.line(i);

        // 2. Lines of other clerks, tips, cash back and surcharges.
        const int clerk = static_cast<int>(line.integer("clerk"));
        if (clerk_filter > 0 && clerk != clerk_filter) continue;
        const std::string code = line.stored_text("code");
        if ((!tips.empty() && code == tips) || (!cash_back.empty() && code == cash_back) ||
            (!surcharge.empty() && code == surcharge))
            continue;

        // 3. Which lines are posted: subtotal discounts and coupons to their departments.
        bool posted = false;
        try {
            const int type = static_cast<int>(line.integer("type"));
            if (type == 4 || type == 6 || type == 8) {
                line.set_text("dept", type == 4 ? discount_dept : type == 6 ? coupon1_dept : coupon2_dept);
                line.set_integer("stock", 2);
                posted = true;
            } else if (line.integer("stock") != 0) {
                posted = line.real("qty") != 0 || line.real("amount") != 0;
            }
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("subtotal discount coupon etc: ") + e.what());
            context_.LogDiagnostic("{");
            context_.LogDiagnostic("Det[x].type: " + std::to_string(line.integer("type")));
            context_.LogDiagnostic("Det[x].stock: " + std::to_string(line.integer("stock")));
            context_.LogDiagnostic("}");
        }
        if (!posted) continue;

        // 4. The value and the deposit.
        const double qty = line.real("qty");
        double value = line.real("amount");
        double deposit = 0;
        int tax_code = 0;
        try {
            tax_code = text_number(line.stored_text("tax"));
            const double unit_deposit = line.real("hashprice");
            if (!deposit_dept.empty() && unit_deposit != 0) {
                deposit = round_cents(unit_deposit * qty);
                if (deposit_included(context_.Taxes, tax_code)) value = round_cents(value - deposit);
            }
        } catch (const std::exception& e) {
            context_.LogDiagnostic(e.what());
            context_.LogDiagnostic("{");
            context_.LogDiagnostic("  Det[x].tax: " + std::to_string(tax_code));
            context_.LogDiagnostic("  tc: " + std::to_string(tax_code));
            context_.LogDiagnostic("}");
        }

        // 5. The price under the line's department, the deposit under the deposit department.
        const std::string dept_text = line.stored_text("dept");
        post(text_number(dept_text), dept_text, platform::trim(code), clerk, line, qty, value);
        if (deposit != 0)
            post(text_number(deposit_dept), deposit_dept, kBottleDepositItemKey, clerk, line, qty, deposit);
    }
}

void SummaryTotals::post(int dept, std::string_view dept_text, std::string_view item_key, int clerk,
                         const ConstSaleFields& line, double qty, double amount) {
    auto log_values = [&](const std::string& head) {
        context_.LogDiagnostic(head);
        context_.LogDiagnostic("{");
        context_.LogDiagnostic("  DT_dept: " + std::string(dept_text));
        context_.LogDiagnostic("  Det[x].qty: " + number_text(qty));
        context_.LogDiagnostic("  amount: " + number_text(amount));
        context_.LogDiagnostic("}");
    };
    try {
        AddDeptTotal(dept, amount, qty);
        AddItemTotal(item_key, dept, amount, qty);
    } catch (const std::exception& e) {
        log_values(std::string("Apply summary dept except: ") + e.what());
    }
    if (clerkTotals_) {
        try {
            AddDeptClerkTotal(dept, clerk, line, amount);
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("Apply summary dept/clerk except: ") + e.what());
        }
    }
    if (subDeptTotals_) {
        try {
            AddSubDeptTotal(dept, line, amount);
        } catch (const std::exception& e) {
            log_values(std::string("Apply summary <<sub>> dept except: ") + e.what());
        }
    }
}

void SummaryTotals::RemoveIncludedTax(shared::TransactionBuffer& sale) {
    const TaxModel& taxes = context_.Taxes;
    const int lines = sale.line_count();
    // A deposit stays out of the base unless the deposit department's own prices include tax.
    const bool deposit_taxed = included_with_rate(taxes, taxes.depositTaxCode);

    // 1. Back-out pass.
    for (int i = 0; i < lines; ++i) {
        const auto line = sale.line(i);
        const int type = static_cast<int>(line.integer("type"));
        const double amount = line.real("amount");
        if ((type >= 4 && type <= 8) || amount == 0) continue;
        const double sign = amount > 0 ? 1.0 : -1.0;
        const int code = text_number(line.stored_text("tax"));
        if (!included_with_rate(taxes, code)) continue;
        double rates = 0;
        for (const TaxColumn& column : taxes.taxes)
            rates += column.rate[code];
        const double divisor = 1 + rates * 0.01;
        double base = amount;
        const double unit_deposit = line.real("hashprice");
        if (deposit_included(taxes, code) && unit_deposit != 0 && !deposit_taxed)
            base -= round_cents(line.real("qty") * unit_deposit);
        const double net = round_cents(std::fabs(base) / divisor);
        double tax_total = 0;
        for (const TaxColumn& column : taxes.taxes)
            if (column.rate[code] != 0) tax_total += round_cents(net * column.rate[code] * 0.01);
        line.set_real("amount", sign * round_cents(std::fabs(amount) - tax_total));
    }

    // 2. Reconciliation with the header's net total.
    double sum = 0;
    for (int i = 0; i < lines; ++i) {
        const auto line = sale.line(i);
        if (line.integer("type") == 5) continue;
        sum = round_cents(sum + line.real("amount"));
        const int code = text_number(line.stored_text("tax"));
        const double unit_deposit = line.real("hashprice");
        if (unit_deposit != 0 && !deposit_included(taxes, code))
            sum = round_cents(sum + round_cents(line.real("qty") * unit_deposit));
    }
    double difference = round_cents(sum - sale.header().real("taxable"));
    while (difference != 0) {
        bool any = false;
        for (int i = 0; i < lines && difference != 0; ++i) {
            const auto line = sale.line(i);
            const int type = static_cast<int>(line.integer("type"));
            if (type == 4 || type == 5) continue;
            if (!included_with_rate(taxes, text_number(line.stored_text("tax")))) continue;
            const double step = difference > 0 ? -0.01 : 0.01;
            line.set_real("amount", round_cents(line.real("amount") + step));
            difference = round_cents(difference + step);
            any = true;
        }
        if (!any) break;
    }
}

void SummaryTotals::AddDeptTotal(int dept, double amount, double qty) {
    try {
        if (dept <= 0) return;
        TDeptTot& total = depts_[format_c("%04d", dept)];
        total.qty += qty;
        total.amount = round_cents(total.amount + amount);
    } catch (const std::exception& e) {
        context_.ui().show_message(e.what());
    }
}

void SummaryTotals::AddItemTotal(std::string_view code, int dept, double amount, double qty) {
    try {
        const std::string key = code.empty() ? format_c("D%04d", dept) : std::string(code);
        TPluTot& total = items_[key];
        total.qty += qty;
        total.amount = round_cents(total.amount + amount);
    } catch (const std::exception& e) {
        context_.ui().show_message(e.what());
    }
}

std::string SummaryTotals::dept_table_name(int dept) {
    if (deptTable_->FindCode(dept)) return platform::trim(deptTable_->FieldByName("name").AsString());
    return {};
}

void PostDeptClerkRow(TTableDept& depts, TTableUser& users, TTableTempVuvoDezaDeptClerk& table, int dept,
                      int clerk, double qty, double amount) {
    std::string dept_name;
    if (depts.FindCode(dept)) dept_name = platform::trim(depts.FieldByName("name").AsString());
    std::string clerk_name;
    if (users.FindCode(clerk)) clerk_name = platform::trim(users.FieldByName("name").AsString());
    if (table.FindDeptClerk(dept, clerk)) {
        table.Edit();
        table.FieldByName("qty").SetAsFloat(table.FieldByName("qty").AsFloat() + qty);
        table.FieldByName("Amount").SetAsFloat(round_cents(table.FieldByName("Amount").AsFloat() + amount));
    } else {
        table.Append();
        table.FieldByName("dept").SetAsInteger(dept);
        table.FieldByName("clerk").SetAsInteger(clerk);
        table.FieldByName("DeptName").SetAsString(dept_name);
        table.FieldByName("ClerkName").SetAsString(clerk_name);
        table.FieldByName("qty").SetAsFloat(qty);
        table.FieldByName("Amount").SetAsFloat(round_cents(amount));
    }
    table.Post();
}

void SummaryTotals::AddDeptClerkTotal(int dept, int clerk, const ConstSaleFields& line, double amount) {
    PostDeptClerkRow(*deptTable_, *userTable_, *deptClerk_, dept, clerk, line.real("qty"), amount);
}

void SummaryTotals::AddSubDeptTotal(int dept, const ConstSaleFields& line, double amount) {
    const std::string dept_name = dept_table_name(dept);
    int sub_dept = 0;
    std::string sub_name;
    const int deposit_dept = text_number(receipt::store_text(context_, S::bottle_deposit_dept));
    if (dept != deposit_dept && itemTable_->FindCode(platform::trim(line.stored_text("code")))) {
        sub_dept = static_cast<int>(itemTable_->FieldByName("sub_dept").AsInteger());
        if (subDeptTable_->FindCode(sub_dept))
            sub_name = platform::trim(subDeptTable_->FieldByName("name").AsString());
    }
    TTableTempVuvoDezaSubDept& table = *subDept_;
    if (table.FindDeptSub(dept, sub_dept)) {
        table.Edit();
        table.FieldByName("qty").SetAsFloat(table.FieldByName("qty").AsFloat() + line.real("qty"));
        table.FieldByName("Amount").SetAsFloat(round_cents(table.FieldByName("Amount").AsFloat() + amount));
    } else {
        table.Append();
        table.FieldByName("dept").SetAsInteger(dept);
        table.FieldByName("DeptName").SetAsString(dept_name);
        table.FieldByName("sub_dept").SetAsInteger(sub_dept);
        table.FieldByName("SubName").SetAsString(sub_name);
        table.FieldByName("qty").SetAsFloat(line.real("qty"));
        table.FieldByName("Amount").SetAsFloat(round_cents(amount));
    }
    table.Post();
}

void SummaryTotals::LoadSubDeptList() {
    subDeptList_.clear();
    if (subDept_->Active()) subDept_->CheckBrowseMode();
    subDeptQuery_->OpenDeptsWithSubDepts();
    for (subDeptQuery_->First(); !subDeptQuery_->Eof(); subDeptQuery_->Next())
        subDeptList_.push_back(std::to_string(subDeptQuery_->FieldByName("dept").AsInteger()));
    subDeptQuery_->Close();
}

// ---- The sections ----

std::string SummaryTotals::register_dept_name(int dept, int* type) {
    PrintHost::Department department;
    if (print_host(context_).FindDepartment(std::to_string(dept), department)) {
        if (type) *type = department.type;
        return department.name;
    }
    if (type) *type = 0;
    return {};
}

void SummaryTotals::EmitSections(TerminalSummary& summary) {
    EmitDepartmentSales(summary);
    if (term(context_, F::terminal_summary_print_product_sales) != 0) EmitProductSales(summary);
    Clear();
}

void SummaryTotals::EmitDepartmentSales(TerminalSummary& summary) {
    summary.EmitLine(format_c("%-22.22s", "Department Sales") + "  " +
                     summary.texts().Text(summary_text::Qty) + "       " +
                     summary.texts().Text(summary_text::Amount));
    summary.EmitLine("");
    float qty = 0;
    double amount = 0;
    try {
        if (clerkTotals_)
            clerk_layout(summary, qty, amount);
        else if (subDeptTotals_)
            sub_dept_layout(summary, qty, amount);
        else
            regular_and_hash_layout(summary, qty, amount);
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("Summary Department Except: ") + e.what());
    }
    summary.EmitLine(separator());
    summary.EmitLine(amount_line("Total", qty, amount));
}

void SummaryTotals::clerk_layout(TerminalSummary& summary, float& qty, double& amount) {
    for (const auto& [key, total] : depts_) {
        if (total.qty == 0 && total.amount == 0) continue;
        const int dept = std::atoi(key.c_str());
        std::string name = register_dept_name(dept);
        if (deptTable_->IsClerkTotal(dept)) {
            summary.EmitLine("");
            name = platform::trim(deptTable_->FieldByName("name").AsString());
            const int code = static_cast<int>(deptTable_->FieldByName("code").AsInteger());
            summary.EmitLine(PadLabel(format_c("%-3i %-12.12s", code, name.c_str()), kLabelWidth) + " :");
            TTableTempVuvoDezaDeptClerk& table = *deptClerk_;
            table.EnsureActive();
            table.SetIndexName("deptclerk");
            table.SetDeptRange(dept);
            for (table.First(); !table.Eof(); table.Next()) {
                try {
                    const std::string label =
                        format_c("   %3i %-12.12s", static_cast<int>(table.FieldByName("clerk").AsInteger()),
                                 platform::trim(table.FieldByName("ClerkName").AsString()).c_str());
                    summary.EmitLine(amount_line(label, table.FieldByName("qty").AsFloat(),
                                                 table.FieldByName("Amount").AsFloat()));
                } catch (const std::exception& e) {
                    context_.LogDiagnostic(std::string("Summary Department Except: ") + e.what());
                }
            }
            table.CancelRange();
            summary.EmitLine(separator());
            summary.EmitLine(amount_line(format_c(" %-12.12s", "Total"), total.qty, total.amount));
            summary.EmitLine("");
        } else {
            summary.EmitLine(
                amount_line(format_c("%3i %-12.12s", dept, name.c_str()), total.qty, total.amount));
        }
        qty += static_cast<float>(total.qty);
        amount = round_cents(amount + total.amount);
    }
}

void SummaryTotals::sub_dept_layout(TerminalSummary& summary, float& qty, double& amount) {
    LoadSubDeptList();
    TTableTempVuvoDezaSubDept& table = *subDept_;
    table.EnsureActive();
    table.SetIndexName("deptsub");
    bool in_group = false;
    int group_dept = 0;
    std::string group_name;
    float group_qty = 0;
    double group_amount = 0;
    auto close_group = [&] {
        summary.EmitLine(separator());
        summary.EmitLine(amount_line(format_c("%-6s%i %-12.12s", "Total", group_dept, group_name.c_str()),
                                     group_qty, group_amount));
        summary.EmitLine("");
        in_group = false;
    };
    for (table.First(); !table.Eof(); table.Next()) {
        const int dept = static_cast<int>(table.FieldByName("dept").AsInteger());
        const std::string dept_name = platform::trim(table.FieldByName("DeptName").AsString());
        const double row_qty = table.FieldByName("qty").AsFloat();
        const double row_amount = table.FieldByName("Amount").AsFloat();
        if (in_group && dept != group_dept) close_group();
        const bool listed =
            std::find(subDeptList_.begin(), subDeptList_.end(), std::to_string(dept)) != subDeptList_.end();
        if (!listed) {
            summary.EmitLine(
                amount_line(format_c("%-3i %-12.12s", dept, dept_name.c_str()), row_qty, row_amount));
        } else {
            if (!in_group) {
                summary.EmitLine(PadLabel(format_c("%-3i %-12.12s", dept, dept_name.c_str()), kLabelWidth) +
                                 " :");
                in_group = true;
                group_dept = dept;
                group_name = dept_name;
                group_qty = 0;
                group_amount = 0;
            }
            const std::string label =
                format_c("   %3i %-12.12s", static_cast<int>(table.FieldByName("sub_dept").AsInteger()),
                         platform::trim(table.FieldByName("SubName").AsString()).c_str());
            summary.EmitLine(amount_line(label, row_qty, row_amount));
            group_qty += static_cast<float>(row_qty);
            group_amount = round_cents(group_amount + row_amount);
        }
        qty += static_cast<float>(row_qty);
        amount = round_cents(amount + row_amount);
    }
    if (in_group) close_group();
}

void SummaryTotals::regular_and_hash_layout(TerminalSummary& summary, float& qty, double& amount) {
    for (const bool hash_pass : {false, true}) {
        bool any = false;
        float pass_qty = 0;
        double pass_amount = 0;
        for (const auto& [key, total] : depts_) {
            if (total.qty == 0 && total.amount == 0) continue;
            const int dept = std::atoi(key.c_str());
            int type = 0;
            const std::string name = register_dept_name(dept, &type);
            if ((type == 2 || type == 3) != hash_pass) continue;
            if (!any) summary.EmitLine(hash_pass ? "Hash Departments" : "Regular Departments");
            any = true;
            summary.EmitLine(
                amount_line(format_c("%3i %-12.12s", dept, name.c_str()), total.qty, total.amount));
            pass_qty += static_cast<float>(total.qty);
            pass_amount = round_cents(pass_amount + total.amount);
            qty += static_cast<float>(total.qty);
            amount = round_cents(amount + total.amount);
        }
        if (!any) continue;
        summary.EmitLine(separator());
        summary.EmitLine(
            amount_line(hash_pass ? "Hash Dept Total" : "Regular Dept Total", pass_qty, pass_amount));
        summary.EmitLine("");
    }
}

void SummaryTotals::EmitProductSales(TerminalSummary& summary) {
    const bool alternate = context_.Options.ProductSalesAlternateFormat;
    const bool show_code = context_.Options.ProductSalesShowProductCode;
    // [PLUSEARCH] SHOW_DESC2: "1", "yes" or "true" in any case.
    const std::string desc2_option = platform::lower_text(
        platform::trim(RegisterOptionReader(context_.data()).Text("PLUSEARCH", "SHOW_DESC2", "")));
    const bool show_desc2 = desc2_option == "1" || desc2_option == "yes" || desc2_option == "true";
    auto line = [](const std::string& label, double qty, double amount) {
        return format_c("%s :%4.0f %8.2f", PadLabel(label, kProductWidth).c_str(), qty, amount);
    };
    summary.EmitLine("");
    summary.EmitLine(format_c("%-22.22s", "Product Sales") + "      Qty   Amount");
    summary.EmitLine("");
    float qty = 0;
    double amount = 0;
    for (const auto& [key, total] : items_) {
        if (total.qty == 0 && total.amount == 0) continue;
        qty += static_cast<float>(total.qty);
        amount = round_cents(amount + total.amount);
        std::string name, desc2;
        RecordHandle& items = context_.Handles.items;
        if (print_host(context_).load_product(key) == 1 && items.open() && !items.buffer.empty()) {
            const RecordView view = context_.layer().view(items.handle, items.buffer);
            name = platform::trim(view.text("DESC"));
            if (view.has_field("DESC2")) desc2 = platform::trim(view.text("DESC2"));
        } else if (!key.empty() && key[0] == 'D') {
            name = register_dept_name(text_number(std::string_view(key).substr(1)));
        }
        std::string label;
        if (alternate) {
            if (show_code) summary.EmitLine(key);
            label = name;
        } else {
            label = format_c("%s %s", key.c_str(), name.c_str());
        }
        summary.EmitLine(line(label, total.qty, total.amount));
        if (show_desc2 && !desc2.empty()) summary.EmitLine(format_c("  %-23.23s", desc2.c_str()));
    }
    summary.EmitLine(format_c("%22s     ----  -------", ""));
    summary.EmitLine(line("Total", qty, amount));
}

// ---- Wiring ----

void AttachSummaryTotals(TerminalSummary& summary, SummaryTotals& totals) {
    summary.clearSaleTotals = [&totals] { totals.Clear(); };
    summary.applySale = [&summary, &totals](shared::TransactionBuffer& sale) {
        totals.ApplySale(sale, summary.clerkFilter);
    };
    summary.departmentSections = [&totals](TerminalSummary& s) { totals.EmitSections(s); };
}

} // namespace reg
