// Creating a missing table through the table tool, and the repair step for a table that
// failed to open (busy elsewhere, or a lost production index rebuilt by the tool).
#include "shared/tables/table_creation.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"

namespace bo {

namespace fs = platform::fs;

namespace {

constexpr int kToolDeadlineMs = 30 * 60 * 1000;
constexpr int kMarkerRounds = 999999;
constexpr std::string_view kMarkerName = "TABLESMITH.TMP";

std::string in_dir(std::string_view dir, std::string_view name) {
    return fs::AddBackSlash(dir) + std::string(name);
}

std::string without_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find_first_of("\\/", dot) != std::string_view::npos)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void missing_file(TableCreationContext& context, const std::string& path) {
    context.ui.message_dlg("File Doesn't Exist: " + path, platform::ui::DialogType::Error,
                           platform::ui::buttons::OK);
}

bool tool_present(std::string_view tool_dir) {
    return fs::file_exists(in_dir(tool_dir, kTableToolName));
}

// Starts the tool detached (it outlives this call and any wait), as an argument list.
void start_tool(std::string_view tool_dir, const QStringList& args, const TableCreationContext& context) {
    const QString program = qt(fs::resolve(in_dir(tool_dir, kTableToolName)));
    const QString working =
        context.working_directory.empty() ? QString() : qt(fs::resolve(context.working_directory));
    QProcess::startDetached(program, args, working);
}

void wait_for_file(const std::string& path, TableCreationContext& context) {
    const platform::ui::WindowWaitScope keep_open;
    platform::ui::wait_until(
        context.clock, kToolDeadlineMs, [&] { return fs::file_exists(path); }, context.step_ms, context.ui);
}

void wait_for_marker(TableCreationContext& context) {
    const std::string marker = context.working_directory.empty()
                                   ? std::string(kMarkerName)
                                   : in_dir(context.working_directory, kMarkerName);
    for (int round = 0; round < kMarkerRounds && fs::file_exists(marker); ++round) {
        context.ui.pump_events(context.step_ms);
        context.clock.sleep_ms(1);
    }
}

} // namespace

void CreateTableFromDef(std::string_view table, std::string_view table_dir, std::string_view tool_dir,
                        TableCreationContext& context) {
    const std::string layout = in_dir(table_dir, std::string(table) + ".DEF");
    if (!fs::file_exists(layout)) return missing_file(context, layout);
    const std::string tool = in_dir(tool_dir, kTableToolName);
    if (!fs::file_exists(tool)) return missing_file(context, tool);
    if (fs::file_exists(in_dir(table_dir, std::string(table) + ".DBF"))) return;

    // The production index (the .MDX of the original design is our .CDX).
    const std::string index = in_dir(table_dir, std::string(table) + ".CDX");
    if (fs::file_exists(index)) fs::remove_file(fs::resolve(index));

    start_tool(tool_dir, {qt(table), qt(fs::resolve(table_dir))}, context);
    wait_for_file(index, context);
    wait_for_marker(context);
}

bool CheckTableAvailable(platform::data::Table* table, bool repair, std::string_view tool_dir,
                         TableCreationContext& context) {
    if (!table) return false;
    const std::string dir = table->DatabaseName();
    const std::string name = without_extension(table->TableName());
    const std::string path = in_dir(dir, table->TableName());
    if (!repair) {
        if (!fs::file_exists(path)) CreateTableFromDef(name, dir, tool_dir, context);
        return true;
    }

    table->Close();
    if (!fs::file_exists(path)) {
        CreateTableFromDef(name, dir, tool_dir, context);
        return true;
    }

    bool index_lost = false;
    {
        platform::data::Table probe(&context.clock);
        probe.SetDatabaseName(dir);
        probe.SetTableName(table->TableName());
        probe.SetExclusive(true);
        try {
            probe.Open();
        } catch (const platform::data::RecordLockedError&) {
            context.ui.message_dlg("Table is Busy: " + table->TableName(), platform::ui::DialogType::Error,
                                   platform::ui::buttons::OK);
            return false;
        } catch (const std::exception&) {
            return true; // free but unreadable: the second open reports the fault itself
        }
        index_lost = !fs::file_exists(in_dir(dir, name + ".CDX")) || probe.IndexNames().empty();
    }

    const std::string layout = in_dir(dir, name + ".DEF");
    if (index_lost && fs::file_exists(layout) && tool_present(tool_dir)) {
        // The explicit repair: the tool rebuilds the index from the layout's tags; wait until
        // it has finished (the index file may already exist in its damaged form).
        QProcess process;
        process.setProgram(qt(fs::resolve(in_dir(tool_dir, kTableToolName))));
        process.setArguments({"--reindex", qt(name), qt(fs::resolve(dir))});
        if (!context.working_directory.empty())
            process.setWorkingDirectory(qt(fs::resolve(context.working_directory)));
        process.start();
        const platform::ui::WindowWaitScope keep_open;
        platform::ui::wait_until(
            context.clock, kToolDeadlineMs,
            [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(0); },
            context.step_ms, context.ui);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
        }
    }
    return true;
}

bool TryOpenTable(platform::data::Table* table, std::string_view tool_dir, TableCreationContext& context) {
    if (!table) return false;
    try {
        if (!CheckTableAvailable(table, false, tool_dir, context)) return false;
        try {
            table->Open();
        } catch (const std::exception&) {
            if (!CheckTableAvailable(table, true, tool_dir, context)) return false;
            table->Open();
        }
    } catch (const std::exception&) {
        if (table->Active()) table->Close();
    }
    return table->Active();
}

} // namespace bo
