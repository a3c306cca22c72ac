// The style window's commands that give the style's price, description and markdown to the
// style's items (see style_maintenance_form.h).
//
// "Apply" beside the price asks for a price, rounds it to 4 decimals and gives it to every
// item of the style whose price differs (at 4 decimals); "Apply" beside the name asks for a
// description and rebuilds every item's description from it and the item's own size, colour
// and width, by the rule of a newly generated item. Each changed item is recorded: head-office
// mode marks it "183,1" in TERMHIST.DBF ("$" price, "*" description); store mode writes the
// line "183", "2", code with "5" price (3 decimals, "%g") or "3" description to RECEIPTS.DAT
// with updateho_plu and to every terminal's feed always. The style's own fields stay.
//
// "Markdown" asks in the markdown dialog for the price to mark the style down to, then:
//   1. the history row of MARKDOWN.DBF (today, the style, the price, the signed-in user); a
//      row that cannot be written ends the markdown before any price changes, and says so;
//   2. PRICE and md_date of every item of the style;
//   3. the style's PRICE, and origprice where it is 0 or null;
//   4. head-office mode: every item of the style marked "183,1", and the style "183,51" when
//      the price the window showed differs from the markdown price;
//   5. the style table read again.
// Steps 2 and 3 are set-based statements; when one fails, the next still runs and one message
// names what was not updated and why. The markdown writes no line to RECEIPTS.DAT or to the
// terminals' feed: the items' prices reach the registers through the shared item table.
#include <QApplication>

#include <cmath>
#include <limits>
#include <optional>

#include "backoffice/groups/markdown_confirm.h"
#include "backoffice/groups/style_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/rounding.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;

namespace {

double apply_amount_of(const pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    if (!f || f->IsNull()) return 0;
    try {
        return f->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<double> apply_typed_number(const std::string& text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double value = shared::StrToFloatDef(platform::trim(text), nan);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

std::string apply_rtrim(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The fault list of one command as one message.
void apply_report(platform::ui::UiService& ui, const std::string& head, const std::vector<std::string>& faults) {
    if (faults.empty()) return;
    std::string text = head;
    for (const std::string& fault : faults)
        text += "\n" + fault;
    ui.warning("Warning", text);
}

// Runs a step on the hourglass, its cursor put back however the step ends.
class ApplyHourglass {
public:
    ApplyHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ApplyHourglass() { QApplication::restoreOverrideCursor(); }
    ApplyHourglass(const ApplyHourglass&) = delete;
    ApplyHourglass& operator=(const ApplyHourglass&) = delete;
};

} // namespace

void TFrmSTYLEman::walk_style_items(const std::string& style, const std::function<void()>& each) {
    pd::Table& items = *TablePluRef;
    const std::string previous_index = items.IndexName();
    const bool other_index = !platform::same_text(previous_index, "STYLE#");
    items.DisableControls();
    auto resume = [&] {
        if (other_index) {
            items.CancelRange();
            items.SetIndexName(previous_index);
        }
        items.EnableControls();
    };
    try {
        if (other_index) {
            items.CancelRange();
            items.SetIndexName("STYLE#");
        }
        std::string high;
        GetHighSortValue(&items, high, collation_);
        items.SetRange({pd::FieldValue{style}}, {pd::FieldValue{style}, pd::FieldValue{high}});
        pd::Field& style_field = items.FieldByName("STYLE_");
        for (items.First(); !items.Eof(); items.Next()) {
            if (platform::trim(style_field.AsString()) == style) each();
            ui().pump_events(0);
        }
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

void TFrmSTYLEman::send_item_line(const shared::FeedRecord& line, std::vector<std::string>& missed) {
    try {
        shared::encode_update_line(line);
    } catch (const shared::FeedLineError& e) {
        missed.push_back(e.what());
        return;
    }
    append_item_line(line, missed);
}

void TFrmSTYLEman::append_item_line(const shared::FeedRecord& line, std::vector<std::string>& missed) {
    if (updateho_plu_) {
        try {
            if (!members_->AppendReceiptsLine(line)) missed.push_back(updates_->UpdateFilePath(shared::kReceiptsFileName));
        } catch (const std::exception& e) {
            missed.push_back(e.what());
        }
    }
    try {
        members_->AppendToChangeFeeds(line, terminal_dirs_);
    } catch (const std::exception& e) {
        missed.push_back(e.what());
    }
}

void TFrmSTYLEman::Button1Click() {
    if (!Table1->Active() || !TablePluRef->Active() || !members_) return;
    const std::string style = platform::trim(style_->CODE().AsString());
    if (style.empty()) return;
    std::string text = platform::format_bo("%f", {apply_amount_of(*Table1, "PRICE")});
    if (!ui().input_query("Apply Price to PLU Items", "Price", text)) return;
    const std::optional<double> typed = apply_typed_number(text);
    if (!typed) return;
    const double price = RoundToDecimals(4, *typed);
    std::vector<std::string> failed, missed;
    {
        ApplyHourglass hourglass;
        pd::Table& item = *TablePluRef;
        try {
            walk_style_items(style, [&] {
                // Prices are kept as the registers keep them: compared at 4 decimals.
                if (RoundToDecimals(4, apply_amount_of(item, "PRICE")) == price) return;
                const std::string code = platform::trim(item.FieldByName("CODE").AsString());
                double before = 0;
                try {
                    item.Edit(); // waits for another user's lock and reads the item under it
                    before = RoundToDecimals(4, apply_amount_of(item, "PRICE"));
                    if (before == price) {
                        item.Cancel();
                        return;
                    }
                    item.FieldByName("PRICE").SetAsFloat(price);
                    item.Post();
                } catch (const std::exception& e) {
                    if (item.State() != pd::DataSetState::Browse) item.Cancel();
                    failed.push_back(code + ": " + e.what());
                    return;
                }
                if (RoundToDecimals(4, apply_amount_of(item, "PRICE")) == before) return;
                shared::FeedRecord key(shared::kTaggedRecordCode, 1);
                key.add_key("CODE", code);
                if (env_.setup->SysHeadOffice) {
                    updates_->PostUpdate("183,1", key, false, "$");
                    return;
                }
                shared::FeedRecord line(shared::kTaggedRecordCode, 2);
                line.add_key("CODE", code);
                TUpdatesTablefields::AddChangedValue(
                    line, "PRICE", "5", 'f',
                    platform::format_bo("%g", {RoundToDecimals(3, apply_amount_of(item, "PRICE"))}));
                std::vector<std::string> lost;
                send_item_line(line, lost);
                for (const std::string& l : lost)
                    missed.push_back(code + ": " + l);
            });
        } catch (const std::exception& e) {
            failed.push_back(e.what());
        }
    }
    if (PageControl1->currentWidget() == TabSheetAnalysis) redraw_grid();
    apply_report(ui(), "These items of style " + style + " did not take the price:", failed);
    apply_report(ui(), "The price changes of these items did not reach the registers or head office:", missed);
}

void TFrmSTYLEman::Button2Click() {
    if (!Table1->Active() || !TablePluRef->Active() || !members_) return;
    const std::string style = platform::trim(style_->CODE().AsString());
    if (style.empty()) return;
    std::string base = style_->DESC().AsString();
    if (!ui().input_query("Apply Description to PLU Items", "Description", base)) return;
    std::vector<std::string> failed, missed;
    {
        ApplyHourglass hourglass;
        // The axis kinds of the style's matrix; none when it is not found.
        std::string letters;
        const std::string matrix_code = style_->MATRX_CODE().AsString();
        try {
            if (TableMatrix->Active() &&
                (matrix_->CODE().AsString() == matrix_code || matrix_->CODE_Exists(matrix_code)))
                letters = matrix_->Z3COMPDESC().AsString();
        } catch (const std::exception&) {
            letters.clear();
        }
        pd::Table& item = *TablePluRef;
        auto axis_code = [&](int slot) {
            const char* column = ComponentColumn(letters, slot);
            const pd::Field* field = column ? item.FindField(column) : nullptr;
            return field ? field->AsString() : std::string();
        };
        try {
            walk_style_items(style, [&] {
                const std::string desc = members_->DescriptionOf(base, letters, axis_code(0), axis_code(1), axis_code(2));
                // The table keeps no trailing blanks: a description ending in one is the same.
                auto same = [&] { return apply_rtrim(item.FieldByName("DESC").AsString()) == apply_rtrim(desc); };
                if (same()) return;
                const std::string code = platform::trim(item.FieldByName("CODE").AsString());
                try {
                    item.Edit(); // waits for another user's lock and reads the item under it
                    if (same()) {
                        item.Cancel();
                        return;
                    }
                    item.FieldByName("DESC").SetAsString(desc);
                    item.Post();
                } catch (const std::exception& e) {
                    if (item.State() != pd::DataSetState::Browse) item.Cancel();
                    failed.push_back(code + ": " + e.what());
                    return;
                }
                if (env_.setup->SysHeadOffice) {
                    shared::FeedRecord key(shared::kTaggedRecordCode, 1);
                    key.add_key("CODE", code);
                    updates_->PostUpdate("183,1", key, false, "*");
                    return;
                }
                shared::FeedRecord line(shared::kTaggedRecordCode, 2);
                line.add_key("CODE", code);
                TUpdatesTablefields::AddChangedValue(line, "DESC", "3", 's', item.FieldByName("DESC").AsString());
                std::vector<std::string> lost;
                send_item_line(line, lost);
                for (const std::string& l : lost)
                    missed.push_back(code + ": " + l);
            });
        } catch (const std::exception& e) {
            failed.push_back(e.what());
        }
    }
    apply_report(ui(), "These items of style " + style + " did not take the description:", failed);
    apply_report(ui(), "The description changes of these items did not reach the registers or head office:", missed);
}

void TFrmSTYLEman::InsertMarkdownRow(const std::string& style, double price) {
    TQryMarkdown query(*env_.setup, *env_.clock);
    query.JDate = platform::date_of(env_.clock->now());
    query.Style = style;
    query.Price = price;
    query.UserNo = SignedInUser ? SignedInUser->UserNumber : 0;
    query.InsertMarkdown();
}

void TFrmSTYLEman::ApplyMarkdownToItems(const std::string& style, double price, std::vector<std::string>& failed) {
    TQryPlu query(*env_.setup, *env_.clock);
    try {
        query.UpdatePriceByStyle(style, price);
    } catch (const std::exception& e) {
        failed.push_back("the prices of the style's items: " + std::string(e.what()));
    }
    try {
        query.UpdateMarkdownDateByStyle(style, platform::date_of(env_.clock->now()));
    } catch (const std::exception& e) {
        failed.push_back("the markdown date of the style's items: " + std::string(e.what()));
    }
}

void TFrmSTYLEman::ApplyMarkdownToStyle(const std::string& style, double price, std::vector<std::string>& failed) {
    TQryStyle query(*env_.setup, *env_.clock);
    query.Code = style;
    query.Price = price;
    query.OrigPrice = price;
    try {
        query.UpdatePrice();
    } catch (const std::exception& e) {
        failed.push_back("the price of style " + style + ": " + e.what());
    }
    // A style table without the original price has none to set.
    if (!Table1->FindField("ORIGPRICE")) return;
    try {
        query.SetOrigPriceIfUnset(true);
    } catch (const std::exception& e) {
        failed.push_back("the original price of style " + style + ": " + e.what());
    }
}

bool TFrmSTYLEman::MarkdownPriceDiffers(double price) const {
    return RoundToDecimals(4, apply_amount_of(*Table1, "PRICE")) != RoundToDecimals(4, price);
}

void TFrmSTYLEman::bbtnMarkdownClick() {
    if (!Table1->Active() || Table1->IsEmpty()) return;
    // A pending change of the style is stored first: the markdown rewrites the stored row.
    if (Table1->State() != pd::DataSetState::Browse) Table1->Post();
    const std::string style = platform::trim(style_->CODE().AsString());
    if (style.empty()) return;
    const double shown_price = apply_amount_of(*Table1, "PRICE");
    TFormMarkdownConfirm dialog(this);
    dialog.MarkdownDate = platform::date_of(env_.clock->now());
    dialog.Price = shown_price;
    dialog.StyleTable = Table1;
    dialog.Services = env_.services;
    if (env_.services) env_.services->SetMarkdownPrice(shown_price);
    if (!dialog.Execute(ui())) return;
    const double price = env_.services ? env_.services->MarkdownPrice() : dialog.MarkdownPrice;

    try {
        InsertMarkdownRow(style, price);
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Markdown history row: ") + e.what());
        ui().error("Error", "The markdown of style " + style +
                                " could not be recorded in MARKDOWN.DBF, so no price was changed: " + e.what());
        return;
    }
    std::vector<std::string> failed;
    {
        ApplyHourglass hourglass;
        ApplyMarkdownToItems(style, price, failed);
        ApplyMarkdownToStyle(style, price, failed);
        if (env_.setup->SysHeadOffice) {
            MarkStyleItemsChanged(style);
            if (MarkdownPriceDiffers(price)) {
                shared::FeedRecord key(shared::kTaggedRecordCode, 52);
                key.add_key("CODE", style);
                try {
                    updates_->PostUpdate("183,51", key, false, "*");
                } catch (const std::exception& e) {
                    failed.push_back("the change record of style " + style + ": " + e.what());
                }
            }
        }
        try {
            Table1->Refresh();
        } catch (const std::exception& e) {
            WriteDiagnosticLog(std::string("Markdown refresh: ") + e.what());
        }
    }
    for (const std::string& f : failed)
        WriteDiagnosticLog("Markdown: " + f);
    apply_report(ui(), "The markdown of style " + style + " is recorded, but these could not be updated:", failed);
}

} // namespace bo
