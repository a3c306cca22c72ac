// The pieces the definition report engines share around the band layout.
#include "orderdesk/helpers/reorder/definition_engine.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace orderdesk {

namespace pr = platform::report;

namespace {

// The height of one line of text. MakeDefinitionPageHeader stacks its captions in multiples of it
// and ShowRangeLines sizes the title band by it, so a change moves both.
constexpr double kHeaderLine = 16;
constexpr const char* kRangeDateFormat = "mmm dd/yyyy";

} // namespace

// Copies these five attributes; whatever else a FontSpec holds keeps its default.
pr::FontSpec ReportFontOf(const DefinitionFont& font) {
    pr::FontSpec out;
    out.family = font.name;
    out.size = font.size;
    out.bold = font.bold;
    out.italic = font.italic;
    out.underline = font.underline;
    return out;
}

bool IsIntegerFieldType(std::uint8_t type) {
    return type >= 2 && type <= 4;
}
bool IsFloatFieldType(std::uint8_t type) {
    return type == 6 || type == 7;
}
// Types that fail all three tests, such as 5, 8 and 10, are shown by FilterRangeLines as plain
// text.
bool IsDateFieldType(std::uint8_t type) {
    return type == 9 || type == 11;
}

// The report keeps the clock's address, so the clock must outlive it. The bands point at objects
// inside the report and are usable only while it exists; passing on the unique_ptr does not move
// them.
std::unique_ptr<pr::Report> MakeDefinitionReport(const DefinitionFont& body_font, platform::Clock& clock,
                                                 DefinitionBands& bands) {
    auto report = std::make_unique<pr::Report>("QuickRep1");
    report->font = ReportFontOf(body_font);
    report->first_page_header = true;
    report->last_page_footer = true;
    report->set_clock(&clock);
    bands = MakeDefinitionBands(*report);
    return report;
}

// Level n indexes Labels directly but Totals by n - 1, so n must be at least 1. The work on labels
// and totals is done even when the answer is false, so a footer that is not printed still resets
// its level.
bool FillGroupFooter(std::vector<std::unique_ptr<TOutputFieldInfo>>& columns, int n, int detail_level,
                     bool detailed, const CellTextSetter& set_cell) {
    for (auto& column : columns) {
        pr::Label* label = column->Labels[static_cast<std::size_t>(n)];
        // A column may have no label on this level.
        if (!label) continue;
        if (column->Shown)
            set_cell(*label, *column, n);
        else
            label->enabled = false;
    }
    // Runs after the labels are filled, so set_cell still finds the finished totals. Shown is not
    // tested here: a hidden column's total is zeroed too and does not run on into the next group.
    for (auto& column : columns)
        if (column->DisplayType == 9) column->Totals[static_cast<std::size_t>(n - 1)] = 0;
    // With detail_level 3 and detailed set, n = 3 answers false and n = 2 true; without detailed,
    // level 3 prints as well.
    return !(n == detail_level && detailed);
}

DefinitionHeaderTexts ReadDefinitionHeaderTexts(const shared::SetupContext& setup,
                                                const std::string& data_dir, bool head_office) {
    const shared::TStoreTag store(data_dir, "StoreTag.Dat");
    DefinitionHeaderTexts texts;
    // Store number 12 gives "Store: 12".
    texts.store_line1 =
        head_office ? std::string() : platform::format_bo("%s: %d", {"Store", store.readstore_num()});
    texts.store_line2 = store.readcomments();
    texts.company = setup.SysCompanyName;
    texts.system = setup.SysProgramName;
    return texts;
}

// The clock is read at this call, so the header shows when the captions were set, not when a page
// is printed. PreviewDefinitionReport later hands report.title to the preview.
void SetDefinitionHeaderCaptions(DefinitionPageHeader& header, pr::Report& report,
                                 const DefinitionHeaderTexts& texts, const std::string& title,
                                 const platform::Clock& clock) {
    header.company->caption = texts.company;
    header.store_line1->caption = texts.store_line1;
    header.store_line2->caption = texts.store_line2;
    header.system->caption = texts.system;
    header.date->caption = platform::format_date_time("mmm dd/yyyy   h:nnampm", clock.now());
    header.title->caption = title;
    report.title = title;
}

// Sets the vertical positions and fixed widths only; PlaceDefinitionPageHeader has to follow for
// the right-hand items, the title and the rules. The title runs from 48 to 80 and the first rule
// lies at caption_top - 6, so a caption_top below 86 would let them overlap.
DefinitionPageHeader MakeDefinitionPageHeader(pr::Band& header, const DefinitionFont& header_font,
                                              const DefinitionFont& title_font, double caption_top) {
    DefinitionPageHeader out;
    const auto header_label = [&](const char* name, double top, pr::HAlign align) {
        pr::Label& label = header.add<pr::Label>(name);
        label.font = ReportFontOf(header_font);
        label.top = top;
        label.height = kHeaderLine;
        label.width = 300;
        // The width stays at 300 whatever the caption, which lets right alignment and the later
        // placement work from a known width.
        label.auto_size = false;
        label.alignment = align;
        return &label;
    };
    out.system = header_label("QRSystemName", 0, pr::HAlign::Left);
    out.store_line1 = header_label("QRStoreLine1", kHeaderLine, pr::HAlign::Left);
    out.store_line2 = header_label("QRStoreLine2", 2 * kHeaderLine, pr::HAlign::Left);
    out.company = header_label("QRCompanyName", 0, pr::HAlign::Right);
    out.date = header_label("QRDateTime", kHeaderLine, pr::HAlign::Right);
    out.page = &header.add<pr::SystemData>("QRPageNumber");
    out.page->kind = pr::SystemDataKind::PageNumber;
    out.page->text = "Page ";
    out.page->font = ReportFontOf(header_font);
    out.page->top = 2 * kHeaderLine;
    out.page->height = kHeaderLine;
    out.page->width = 300;
    out.page->auto_size = false;
    out.page->alignment = pr::HAlign::Right;
    out.title = header_label("QRTitle", 3 * kHeaderLine, pr::HAlign::Center);
    out.title->font = ReportFontOf(title_font);
    out.title->height = 2 * kHeaderLine;
    for (std::size_t i = 0; i < out.rules.size(); ++i) {
        pr::Shape& rule = header.add<pr::Shape>(i == 0 ? "QRRule1" : "QRRule2");
        rule.kind = pr::ShapeKind::HorizontalLine;
        // The two rules lie 6 and 3 units above the column captions.
        rule.top = caption_top - 6 + 3 * static_cast<double>(i);
        rule.height = 1;
        out.rules[i] = &rule;
    }
    header.height = caption_top + 33;
    return out;
}

// Call it once the page size and orientation are settled, and again if they change. With a content
// width of 720, the right-hand items of width 300 start at 420.
void PlaceDefinitionPageHeader(DefinitionPageHeader& header, const pr::Report& report) {
    const double width = report.page.content_width();
    for (pr::TextItem* item : std::initializer_list<pr::TextItem*>{header.company, header.date, header.page})
        item->left = width - item->width;
    header.title->left = 0;
    header.title->width = width;
    for (pr::Shape* rule : header.rules) {
        rule->left = 0;
        rule->width = width;
    }
}

// An integer group with low "5" and no high gives ": 5 - 999"; with "7" on both sides it gives ":
// 7".
RangeLines FilterRangeLines(const std::vector<bo::TFilterGroupInfo*>& groups, bool any_included,
                            const std::string& short_date_format, const platform::Clock& clock) {
    RangeLines lines;
    if (!any_included) return lines;
    for (const bo::TFilterGroupInfo* group : groups) {
        if (!group->readChecked()) continue;
        std::string low = platform::trim(group->readLoText());
        std::string high = platform::trim(group->readHiText());
        const std::uint8_t type = group->myDataType;
        // Blank dates are emptied before the test below; otherwise a date group without limits
        // would be listed with the default range.
        if (IsDateFieldType(type)) {
            if (IsBlankDateText(low)) low.clear();
            if (IsBlankDateText(high)) high.clear();
        }
        if (low.empty() && high.empty()) continue;
        // Turns one side into its printed form; is_low picks the default for a side that is empty
        // or cannot be read.
        const auto shown = [&](const std::string& text, bool is_low) -> std::string {
            if (IsIntegerFieldType(type)) {
                long number = 0;
                if (!shared::ini_text_to_integer(text, number)) number = is_low ? 0 : 999;
                return std::to_string(number);
            }
            if (IsFloatFieldType(type))
                return platform::format_bo("%g", {shared::StrToFloatDef(text, is_low ? 0 : 999)});
            if (IsDateFieldType(type)) {
                platform::TDateTime date = 0;
                if (text.empty() || !platform::read_short_date(text, short_date_format, clock, date))
                    date = is_low ? platform::encode_date(1980, 1, 1) : std::floor(clock.now());
                return platform::format_date_time(kRangeDateFormat, date);
            }
            // Texts have no default, so a low "A" without a high gives ": A - " with nothing after
            // the dash.
            return text;
        };
        const std::string from = shown(low, true);
        const std::string to = shown(high, false);
        // The formatted sides are compared, not the typed ones, so two spellings of the same value
        // shrink to one.
        lines.emplace_back(group->Name, ": " + from + (from != to ? " - " + to : std::string()));
    }
    return lines;
}

// Caption and value of a range share the same line number in two memos of equal height, which
// keeps them side by side. Three ranges give memos of 48 and a band of 52. Old lines are cleared
// first, so it can be called again for another run.
void ShowRangeLines(DefinitionBands& bands, const RangeLines& lines) {
    pr::Memo& captions = *bands.range_captions;
    pr::Memo& values = *bands.range_values;
    captions.lines.clear();
    values.lines.clear();
    for (const auto& [caption, value] : lines) {
        captions.lines.push_back(caption);
        values.lines.push_back(value);
    }
    bands.title->enabled = !lines.empty();
    // Without ranges the memos keep one line's height, though the band is switched off.
    values.height = captions.height =
        kHeaderLine * static_cast<double>(std::max<std::size_t>(1, lines.size()));
    bands.title->height = values.height + 4;
}

// The corrected index goes back to the caller: with three breakouts, 3 or -1 becomes 0. An empty
// list leaves it unchanged.
TCombobox3Info* SelectBreakout(TOrderList& breakouts, int& index) {
    if (breakouts.Count() == 0) return nullptr;
    if (index < 0 || index >= breakouts.Count()) index = 0;
    return breakouts.Objects(index);
}

// For use inside SQL text. CreateWorkingTableFile adds its own quotes and needs the bare path
// instead.
std::string QuotedTablePath(const TDefinitionTable& table, const std::string& data_dir,
                            const std::string& working_dir) {
    return "\"" + shared::SysAddBackSlash(table.Working ? working_dir : data_dir) + table.FileName + "\"";
}

void OpenDefinitionTable(bo::TOrvantaTable& table, const shared::SetupContext& setup, platform::Clock& clock,
                         platform::ui::UiService& ui, const std::string& working_dir) {
    bo::TableCreationContext context{clock, ui, working_dir};
    // Outside the try, so an exception from this first check goes straight to the caller.
    bo::CheckTableAvailable(&table, false, setup.winprog, context);
    try {
        table.Open();
    } catch (const std::exception&) {
        bo::CheckTableAvailable(&table, true, setup.winprog, context);
        table.Open(); // a second failure raises its error
    }
}

// The path must end in a dot and a three-letter extension, because the index names are made by
// cutting four characters: "X.DBF" leads to "X.CDX" and "X.MDX". Existing rows are lost.
void CreateWorkingTableFile(platform::Clock& clock, const std::string& working_dir, const std::string& path,
                            bool index_failure_ignored) {
    for (const char* extension : {".CDX", ".MDX"}) {
        const std::string index = path.substr(0, path.size() - 4) + extension;
        if (platform::fs::file_exists(index))
            platform::fs::remove_file(index, platform::fs::OnFailure::Throw);
    }
    // A file that cannot be removed raises here, before any statement runs.
    if (platform::fs::file_exists(path)) platform::fs::remove_file(path, platform::fs::OnFailure::Throw);
    platform::data::Query ddl(&clock);
    ddl.SetDatabaseName(working_dir);
    ddl.SQL().Add(WorkingTableCreateSql("\"" + path + "\""));
    ddl.ExecSQL();
    // The same query is used twice; without clearing, the index statement would be appended to the
    // create statement.
    ddl.SQL().Clear();
    ddl.SQL().Add(WorkingTableIndexSql("\"" + path + "\""));
    try {
        ddl.ExecSQL();
    } catch (const std::exception&) {
        // When the failure is ignored, the table remains, without its index.
        if (!index_failure_ignored) throw;
    }
}

bool OutputDefinitionReport(pr::Report& report, int mode, const DefinitionOutput& output,
                            platform::Clock& clock, platform::ui::UiService& ui) {
    bo::ReportingContext* reporting = output.reporting;
    try {
        if (mode >= 1) {
            PreviewDefinitionReport(report, reporting, clock, ui);
        } else if (mode == 0) {
            // A fresh PrinterChoice drops any printer settings the report still carried from
            // before.
            report.printer = pr::PrinterChoice{};
            report.printer.index = output.printer_index;
            try {
                if (reporting && reporting->printer)
                    report.print(*reporting->printer);
                else
                    report.print();
            } catch (const pr::ReportError& e) {
                // Finds a name for the message: an index inside the printer list gives that entry,
                // any other index the current printer's name.
                std::string name;
                if (reporting && reporting->printer) {
                    const std::vector<std::string> names = reporting->printer->Printers();
                    name = output.printer_index >= 0 && output.printer_index < static_cast<int>(names.size())
                               ? names[static_cast<std::size_t>(output.printer_index)]
                               : reporting->printer->PrinterName();
                }
                // Reached without a printer object or when it gave no name; index 2 then shows as
                // "#2".
                if (name.empty())
                    name =
                        output.printer_index >= 0 ? "#" + std::to_string(output.printer_index) : "(default)";
                ui.error("Error",
                         "The report could not be printed on the printer \"" + name + "\".\r" + e.what());
                return false;
            }
        } else {
            report.prepare();
        }
    } catch (const std::exception& e) {
        // Takes every other standard exception, from previewing, preparing or printing; printing's
        // own ReportError was already answered above.
        ui.error("Error", "The " + output.what + " could not be made.\r" + e.what());
        return false;
    }
    return true;
}

void PreviewDefinitionReport(pr::Report& report, bo::ReportingContext* reporting, platform::Clock& clock,
                             platform::ui::UiService& ui) {
    // Must come before prepare, which lays the pages out. A4, about 8.27 inches wide, is left as
    // it is.
    if (report.page.width_in() < 8) report.page.set_custom_size(8.5, 11);
    if (!reporting) {
        report.preview_modal(ui);
        return;
    }
    std::shared_ptr<const pr::PreparedReport> pages = report.prepare();
    report.clear_prepared(); // the preview owns the pages; nothing of the engine stays in use
    QPointer<bo::TMyPrevForm> preview = bo::ShowReportPreview(*reporting, std::move(pages), report.title);
    // The preview counts as closed when its form has been destroyed, which empties the QPointer,
    // or when the context no longer names it as the open preview.
    const auto closed = [&] { return preview.isNull() || reporting->open_preview != preview.data(); };
    // Holds the caller here until the preview is closed; a wait that returns earlier is simply
    // started again.
    while (!closed())
        platform::ui::wait_until(clock, 60000, closed, 20, ui);
}

} // namespace orderdesk
