// Small reports over in-memory rows for the report kit's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/report/report.h"
#include "platform/report/text_measure.h"

namespace reporttest {

using namespace platform::report;

// Rows of STORE_, CLERK_ and AMOUNT: row i (0-based) is store i/50+1, clerk (i/10)%5+1,
// amount i+1; so each store has 5 clerks of 10 rows.
inline std::unique_ptr<platform::data::DataSet> sales_rows(int count) {
    using platform::data::FieldDef;
    using platform::data::FieldType;
    auto source = std::make_unique<platform::data::MemoryRowSource>(std::vector<FieldDef>{
        {"STORE_", FieldType::Integer, 4}, {"CLERK_", FieldType::Integer, 4}, {"AMOUNT", FieldType::Integer, 8}});
    for (int i = 0; i < count; ++i)
        source->add_row({std::int64_t{i / 50 + 1}, std::int64_t{(i / 10) % 5 + 1}, std::int64_t{i + 1}});
    auto ds = std::make_unique<platform::data::DataSet>(std::move(source));
    ds->SetName("Sales");
    return ds;
}

// Rows of NAME and AMOUNT (a float).
inline std::unique_ptr<platform::data::DataSet> named_rows(const std::vector<std::pair<std::string, double>>& rows) {
    using platform::data::FieldDef;
    using platform::data::FieldType;
    auto source = std::make_unique<platform::data::MemoryRowSource>(
        std::vector<FieldDef>{{"NAME", FieldType::String, 20}, {"AMOUNT", FieldType::Float, 10, 2}});
    for (const auto& [name, amount] : rows)
        source->add_row({name, amount});
    auto ds = std::make_unique<platform::data::DataSet>(std::move(source));
    ds->SetName("Names");
    return ds;
}

// Every text printed, page by page in drawing order.
inline std::vector<std::string> texts_of(const platform::report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& op : page.ops)
        if (auto* t = std::get_if<platform::report::TextOp>(&op))
            if (!t->text.empty()) out.push_back(t->text);
    return out;
}

inline std::vector<std::string> texts_of(const platform::report::PreparedReport& report) {
    std::vector<std::string> out;
    for (const auto& page : report.pages)
        for (auto& t : texts_of(page))
            out.push_back(std::move(t));
    return out;
}

// Names of the bands placed on a page, in order.
inline std::vector<std::string> band_names(const platform::report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& b : page.bands)
        out.push_back(b.name);
    return out;
}

// A report of 250 sales grouped by store and clerk: 40-high page header, 20-high column
// header, a 60-high title on page 1, a 30-high page footer with "Page n of m", and group
// headers, footers, detail and summary all 20 high. Footers show sums kept by the handlers.
struct GroupedReport {
    std::unique_ptr<platform::data::DataSet> rows = reporttest::sales_rows(250);
    Report report{"Grouped"};
    long clerk_sum = 0, store_sum = 0, grand_sum = 0;

    GroupedReport() {
        static const FixedPitchMeasurer measurer;
        report.set_measurer(&measurer);
        report.set_data_set(rows.get());
        report.title = "Sales by store";
        Band& header = report.add_band(BandKind::PageHeader, "PageHeader");
        header.height = 40;
        header.add<SystemData>("Title").kind = SystemDataKind::ReportTitle;
        report.add_band(BandKind::Title, "Title").height = 60;
        report.add_band(BandKind::ColumnHeader, "Columns").height = 20;

        Band& store = report.add_group("StoreHeader", "STORE_", "StoreFooter");
        store.height = 20;
        store.add<DataText>("StoreText").expression = "'Store ' + LTRIM(STR(STORE_))";
        Band& clerk = report.add_group("ClerkHeader", "CLERK_", "ClerkFooter");
        clerk.height = 20;
        clerk.add<DataText>("ClerkText").expression = "'Clerk ' + LTRIM(STR(CLERK_))";

        Band& detail = report.add_band(BandKind::Detail, "Detail");
        detail.height = 20;
        detail.add<DataText>("Amount").field = "AMOUNT";
        detail.before_print = [this](Band&, bool&) {
            const long amount = static_cast<long>(rows->FieldByName("AMOUNT").AsInteger());
            clerk_sum += amount;
            store_sum += amount;
            grand_sum += amount;
        };

        Band& clerk_footer = *clerk.footer;
        clerk_footer.height = 20;
        auto& clerk_total = clerk_footer.add<Label>("ClerkTotal");
        auto& last = clerk_footer.add<DataText>("LastAmount");
        last.field = "AMOUNT";
        last.left = 300;
        last.on_print = [](TextItem&, std::string& text) { text = "last " + text; };
        clerk_footer.before_print = [this, &clerk_total](Band&, bool&) {
            clerk_total.caption = "Clerk total " + std::to_string(clerk_sum);
            clerk_sum = 0;
        };
        Band& store_footer = *store.footer;
        store_footer.height = 20;
        auto& store_total = store_footer.add<Label>("StoreTotal");
        store_footer.before_print = [this, &store_total](Band&, bool&) {
            store_total.caption = "Store total " + std::to_string(store_sum);
            store_sum = 0;
        };
        Band& summary = report.add_band(BandKind::Summary, "Summary");
        summary.height = 20;
        auto& grand = summary.add<Label>("Grand");
        summary.before_print = [this, &grand](Band&, bool&) { grand.caption = "Grand total " + std::to_string(grand_sum); };

        Band& footer = report.add_band(BandKind::PageFooter, "PageFooter");
        footer.height = 30;
        footer.add<SystemData>("Pages").kind = SystemDataKind::PageOfPages;
    }
};

inline // The group texts and totals a correct run prints, in order.
std::vector<std::string> expected_group_texts() {
    std::vector<std::string> out;
    long grand = 0;
    for (int store = 1; store <= 5; ++store) {
        out.push_back("Store " + std::to_string(store));
        long store_sum = 0;
        for (int clerk = 1; clerk <= 5; ++clerk) {
            out.push_back("Clerk " + std::to_string(clerk));
            const int first = (store - 1) * 50 + (clerk - 1) * 10 + 1;
            long sum = 0;
            for (int a = first; a < first + 10; ++a)
                sum += a;
            out.push_back("Clerk total " + std::to_string(sum));
            out.push_back("last " + std::to_string(first + 9));
            store_sum += sum;
        }
        out.push_back("Store total " + std::to_string(store_sum));
        grand += store_sum;
    }
    out.push_back("Grand total " + std::to_string(grand));
    return out;
}

} // namespace reporttest
