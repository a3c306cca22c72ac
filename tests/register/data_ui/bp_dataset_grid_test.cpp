// TBP_DataSet feeding the data-aware grid offscreen, as the register's look-up forms use it:
// rows in the current tag's order, a range started by OnApplyRange and ended by
// OnFilterRecord, and a record found by key becoming the grid's current row.
#include <QCoreApplication>
#include <QTableWidgetItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/data_source.h"
#include "platform/time/clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/ui_service.h"
#include "register/data/bp_dataset.h"
#include "register/data/data_context.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

// Columns at 0, 12, 20, 25, 30, 35, 40, 45, 50.
const char* const kLayout = "$Customers\r\n"
                            "#3\r\n"
                            "!           !       !    !    !    !    !    !    !\r\n"
                            "NAME        name    12        16   15\r\n"
                            "NUMBER      number  21\r\n"
                            "POLL?       polled  0\r\n"
                            "#2\r\n"
                            "!           !             !   !\r\n"
                            "NAME        NAME              1\r\n"
                            "NUMBER      NUMBER            0\r\n";

class BpDataSetGridTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};
    int handle = -1;
    std::unique_ptr<reg::TBP_DataSet> ds;
    platform::data::DataSource source;
    platform::ui::DBGrid grid;

    void SetUp() override {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
        testsupport::write_text_file(dir.file("CUSTOMER.def"), kLayout);
        handle = layer.bp_open("CUSTOMER");
        ASSERT_GE(handle, 0) << ui.transcript();
        reg::BpRecord rec = layer.bp_alloc_record(handle);
        const std::pair<const char*, int> rows[] = {{"Miller", 4}, {"adams", 1}, {"Baker", 3},
                                                    {"Mills", 2},  {"Moore", 5}, {"Zed", 6}};
        for (const auto& [name, number] : rows) {
            layer.bp_clear_record(handle, rec);
            reg::RecordView v = layer.view(handle, rec);
            v.set_text("NAME", name);
            v.set_number("NUMBER", number);
            ASSERT_EQ(layer.bp_append(handle, rec), 1);
        }
        // The form keeps the file open and gives the data set its handle.
        ds = std::make_unique<reg::TBP_DataSet>(layer);
        ds->SetName("BP_DataSet1");
        ds->BpHandle = handle;
        ds->IndexName = "NAME";
        source.SetDataSet(ds.get());
        grid.SetVisibleRows(8);
        grid.SetDataSource(&source);
        grid.resize(500, 300);
        grid.show();
    }
    void TearDown() override { grid.SetDataSource(nullptr); }

    std::vector<std::string> column(int col) const {
        QCoreApplication::processEvents();
        std::vector<std::string> out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out.push_back(grid.CellText(r, col));
        return out;
    }
};

TEST_F(BpDataSetGridTest, ShowsTheRowsInTheOrderOfTheCurrentTag) {
    ds->Open();
    EXPECT_EQ(column(0), (std::vector<std::string>{"adams", "Baker", "Miller", "Mills", "Moore", "Zed"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"1", "3", "4", "2", "5", "6"}));
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text().toStdString(), "POLL?");
    EXPECT_EQ(grid.ActiveRow(), 0);

    ds->Close();
    ds->IndexName = "NUMBER";
    ds->Open();
    EXPECT_EQ(column(0), (std::vector<std::string>{"adams", "Mills", "Baker", "Miller", "Moore", "Zed"}));
}

TEST_F(BpDataSetGridTest, RangeShowsTheRecordsFromTheStartKeyWhileTheFilterAccepts) {
    ds->Open();
    std::vector<std::string> asked;
    ds->OnApplyRange = [&](reg::TBP_DataSet& d) {
        asked.push_back("range");
        d.FieldByName("NAME").SetAsString("MI");
    };
    ds->OnFilterRecord = [&](platform::data::DataSet& d, bool& accept) {
        std::string name = d.FieldByName("NAME").AsString();
        accept = name.size() >= 2 && (name[0] == 'M' || name[0] == 'm') && (name[1] == 'i' || name[1] == 'I');
    };
    ds->ApplyRange();
    EXPECT_EQ(asked, (std::vector<std::string>{"range"}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"Miller", "Mills"}));

    ds->SetRangeFiltered(false);
    EXPECT_EQ(column(0).size(), 6u);
}

TEST_F(BpDataSetGridTest, RecordFoundByKeyBecomesTheCurrentRow) {
    ds->Open();
    std::vector<std::string> offered;
    ds->OnApplyFilter = [&](reg::TBP_DataSet& d, bool& accept) {
        offered.push_back(reg::RecordView(d.layer(), d.BpHandle, d.BpRecord()).text("NAME"));
        accept = true;
    };
    ds->SetKey();
    ds->FieldByName("NAME").SetAsString("MOORE"); // the tag compares in upper case
    EXPECT_TRUE(ds->GotoKey());
    EXPECT_EQ(offered, (std::vector<std::string>{"Moore"}));
    QCoreApplication::processEvents();
    ASSERT_GE(grid.ActiveRow(), 0);
    EXPECT_EQ(grid.CellText(grid.ActiveRow(), 0), "Moore");
}

} // namespace
