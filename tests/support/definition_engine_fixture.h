// Fixture of the definition report engines' tests (the reorder report, the receiving item
// list): a temporary store whose data directory holds the tables, a program directory and a
// working directory ("run") of its own, the scripted interface, and filter rows built as the
// filter panels build them.
#pragma once

#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orderdesk/helpers/reorder/definition_report.h"
#include "platform/data/field.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/systag.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace orderdesk {

// The prepared listing as UTF-8 text with "\n" line ends; "(no pages)" before any run.
inline std::string ExportedText(platform::report::Report& report) {
    const auto pages = report.prepared();
    if (!pages) return "(no pages)";
    platform::report::TextExportOptions options;
    options.encoding = platform::report::TextEncoding::Utf8;
    options.line_end = "\n";
    return platform::report::text_export(*pages, options);
}

// One filter row of the filter panel (the workbench's, the receiving main form's): a check box on a panel and
// the low and high edits.
struct FilterRow {
    QWidget panel;
    QCheckBox* box = new QCheckBox(&panel);
    platform::ui::MaskEdit low;
    platform::ui::MaskEdit high;
    bo::TFilterGroupInfo group{box, &low, &high, nullptr};
};

class DefinitionEngineTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::make_dirs(dir.file("prog"));
        testsupport::make_dirs(dir.file("run"));
        setup.current_directory = dir.file("run");
        write_program_settings(false);
        shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
        tag.writewindows_program_directory(dir.file("prog"));
        tag.writedata_directory(dir.path());
        ASSERT_TRUE(tag.Post());
    }

    void write_program_settings(bool head_office) {
        testsupport::write_text_file(dir.file("Rarevova.ini"),
                                     std::string("[String]\r\nProgName=Orders\r\n") +
                                         (head_office ? "HeadOffice=1\r\n" : ""));
    }

    // A filter row built from a definition filter entry, as the filter panels build it.
    FilterRow& add_row(const char* entry, bool checked, const char* low = "", const char* high = "") {
        rows.push_back(std::make_unique<FilterRow>());
        FilterRow& row = *rows.back();
        ApplyFilterEntry(ParseFilterEntry(entry), row.group);
        row.box->setChecked(checked);
        row.low.SetText(low);
        row.high.SetText(high);
        return row;
    }
    template <class Engine> void give_rows(Engine& engine) {
        for (auto& row : rows)
            engine.Inputs.FilterGroups.push_back(&row->group);
        engine.Inputs.AnyIncluded = true;
    }

    // Appends one record to a table of the data directory.
    using Values = std::vector<std::pair<const char*, platform::data::FieldValue>>;
    void append(const char* table, const Values& values) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : values)
            t.FieldByName(name).SetValue(value);
        t.Post();
    }

    std::string path_of(const char* file) const { return shared::SysAddBackSlash(dir.path()) + file; }
    std::vector<std::string> error_texts() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(platform::ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    std::vector<std::unique_ptr<FilterRow>> rows;
};

} // namespace orderdesk
