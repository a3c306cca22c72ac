// The workbench's writers of the order file: the header save, the lines at the first
// printing, the received lines of a posting, and the deletes of orders and lines.
#include <vector>

#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"

namespace orderdesk {

namespace {

namespace data = platform::data;

std::string text(const data::DataSet& set, const char* name) {
    const data::Field* f = set.FindField(name);
    return f ? platform::trim(f->AsString()) : std::string();
}

bool editing(const data::DataSet& set) {
    return set.State() == data::DataSetState::Edit || set.State() == data::DataSetState::Insert;
}

// Head-office mode sends the header, totals and line records of another store's order to
// that store's file too, so a store learns of the orders raised for it; false keeps only the
// delete records there.
constexpr bool kHeadOfficeSendsOrders = true;

// The writer is left closed however the writing ends.
template <typename Write> void write_closed(TOrdersTxt& writer, Write&& write) {
    try {
        write();
    } catch (...) {
        writer.SetActive(false);
        throw;
    }
    writer.SetActive(false);
}

} // namespace

bool OrderWorkbench::ChooseOrderFile(long order_store) {
    TOrdersTxt& writer = *orders_txt_;
    writer.SetActive(false);
    const auto path = OrderFilePath(dirs_.head_office, dirs_.data_dir, settings_.order_file_dir,
                                    settings_.store_num, order_store);
    if (!path) return false;
    if (writer.FileName() != *path) writer.SetFileName(*path);
    writer.SetActive(true);
    return true;
}

void OrderWorkbench::DataSourcePOUpdateData() {
    data::Table* orders = Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active()) return;
    const OrderHeaderValues header = ReadOrderHeader(*orders);
    // A new order has every record due at its first save.
    const bool inserting = orders->State() == data::DataSetState::Insert;
    std::vector<std::string> records;
    if (inserting || marks_.header_changed) {
        records.push_back(OrderHeaderRecord(header));
        records.push_back(OrderOptionsRecord(header));
        records.push_back(OrderAddressRecord(header));
    }
    if (inserting || marks_.status_changed) records.push_back(OrderTotalsRecord(header));
    if (dirs_.head_office && !kHeadOfficeSendsOrders) records.clear();
    TOrdersTxt& writer = *orders_txt_;
    write_closed(writer, [&] {
        if (!ChooseOrderFile(header.store)) return;
        for (const std::string& line : records)
            writer.WriteLine(line);
    });
    marks_.Reset();
}

std::optional<std::array<std::string, 3>> OrderWorkbench::LineCompanyCodes(const std::string& code,
                                                                           const std::string& style) {
    if (platform::trim(style).empty()) return std::nullopt;
    data::Table* items = Table(WorkbenchTable::Items);
    if (!items || !items->Active() || platform::trim(code).empty()) return std::nullopt;
    if (!items->FindKey({data::FieldValue{platform::trim(code)}})) return std::nullopt;
    return ReadCompanyCodes(*items);
}

void OrderWorkbench::SendOrderLine(data::DataSet& line) {
    data::Table* orders = Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active()) return;
    const std::string ponum = text(*orders, "PONUM");
    if (text(line, "PONUM") != ponum || ReadOrderHeader(*orders).status >= 1) return;
    const std::string code = text(line, "CODE");
    // The unprocessed received quantity starts again from nothing, in the line and its row.
    if (data::Field* unp = line.FindField("UNP_RCPT"); unp && unp->AsFloat() != 0) {
        const bool was_editing = editing(line);
        if (!was_editing) line.Edit();
        line.FieldByName("UNP_RCPT").SetAsFloat(0);
        if (!was_editing) line.Post();
    }
    if (data::Table* working = Table(WorkbenchTable::Working);
        working && working->Active() && !code.empty()) {
        const data::Bookmark at = working->GetBookmark();
        if (working->Locate("CODE", {data::FieldValue{code}})) {
            if (data::Field* unp = working->FindField("UNP_RCPT"); unp && unp->AsFloat() != 0) {
                working->Edit();
                unp->SetAsFloat(0);
                working->Post();
            }
        }
        if (working->BookmarkValid(at)) working->GotoBookmark(at);
    }
    const std::string style = text(line, "STYLE_");
    if (settings_.SUMMARIZE_BY_STYLE && !style.empty() && style != code) return;
    if (dirs_.head_office) {
        SendOrderLineToStore(line);
        return;
    }
    OrderLineValues values = ReadOrderLine(line, ReadOrderHeader(*orders).store, settings_.updateho_plu);
    values.company_codes = LineCompanyCodes(values.code, values.style);
    const std::string record = OrderLineRecord(values);
    write_closed(*orders_txt_, [&] {
        if (ChooseOrderFile(values.store)) orders_txt_->WriteLine(record);
    });
}

void OrderWorkbench::SendOrderLineToStore(data::DataSet& line) {
    data::Table* orders = Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active()) return;
    OrderLineValues values = ReadOrderLine(line, ReadOrderHeader(*orders).store, settings_.updateho_plu);
    values.company_codes = LineCompanyCodes(values.code, values.style);
    const std::string record = OrderLineRecord(values);
    write_closed(*orders_txt_, [&] {
        if (ChooseOrderFile(values.store) && kHeadOfficeSendsOrders) orders_txt_->WriteLine(record);
    });
}

void OrderWorkbench::WriteReceiptRecords(const data::DataSet& movement, const data::DataSet& line) {
    // Only the posting writes these, into the file it opened for its whole run: a closed
    // writer means the record would be lost.
    if (!orders_txt_->Active())
        throw platform::FileError("the order file " + orders_txt_->FileName() + " is not open for " +
                                  text(movement, "CODE"));
    data::Table* orders = Table(WorkbenchTable::Orders);
    const platform::TDateTime order_date = orders && orders->Active() ? ReadOrderHeader(*orders).date : 0;
    ReceivedLineValues values =
        ReadReceivedLine(movement, line, order_date, settings_.store_num, settings_.updateho_plu);
    values.company_codes = LineCompanyCodes(values.code, values.style);
    orders_txt_->WriteLine(ReceivedLineRecord(values));
}

void OrderWorkbench::TablePOBeforeDelete() {
    data::Table* orders = Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active() || orders->IsEmpty()) return;
    const OrderHeaderValues header = ReadOrderHeader(*orders);
    if (dirs_.head_office && header.status > 1) return;
    const std::string record = OrderDeletedRecord(header.store, header.ponum);
    write_closed(*orders_txt_, [&] {
        if (ChooseOrderFile(header.store)) orders_txt_->WriteLine(record);
    });
}

void OrderWorkbench::SendLineDelete(data::DataSet& line) {
    data::Table* orders = Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active()) return;
    const OrderHeaderValues header = ReadOrderHeader(*orders);
    const std::string record = LineDeletedRecord(header.store, header.ponum, text(line, "CODE"));
    if (!dirs_.head_office) {
        // Only the posting holds the file open; its deleted lines are reported.
        if (orders_txt_->Active()) orders_txt_->WriteLine(record);
        return;
    }
    if (header.status != 1) return;
    write_closed(*orders_txt_, [&] {
        if (ChooseOrderFile(header.store)) orders_txt_->WriteLine(record);
    });
}

void OrderWorkbench::DataSourcePDetUpdateData() {
    data::Table* working = Table(WorkbenchTable::Working);
    if (!working || !working->Active()) return;
    const std::string code = text(*working, "CODE");
    if (code.empty()) {
        const std::int64_t others =
            working->RecordCount() - (working->State() == data::DataSetState::Edit ? 1 : 0);
        // The line stays in edit for the user to give a code or cancel it.
        if (others > 0) throw platform::Error(" Code # is Invalid ");
    } else if (data::Field* desc = working->FindField("DESC");
               desc && platform::trim(desc->AsString()).empty()) {
        data::Table* items = Table(WorkbenchTable::Items);
        if (items && items->Active() && items->FindKey({data::FieldValue{code}}))
            if (const data::Field* item_desc = items->FindField("DESC"))
                desc->SetAsString(item_desc->AsString());
    }
    long store = 0;
    if (data::Table* orders = Table(WorkbenchTable::Orders); orders && orders->Active() && !orders->IsEmpty())
        store = ReadOrderHeader(*orders).store;
    // A posting saves working rows between its receipt records; the file it holds stays open.
    if (order_file_held_) return;
    write_closed(*orders_txt_, [&] { ChooseOrderFile(store); });
}

} // namespace orderdesk
