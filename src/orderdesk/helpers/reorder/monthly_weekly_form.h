// The sales history of one item while an order is edited: the months and the weeks of its
// sales with quantity, net amount and the cost of what was sold, this year's and last year's
// totals and the four weeks of last year around today's week. Read only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/data/data_source.h"
#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform {
class Clock;
}
namespace platform::data {
class Field;
}
namespace platform::ui {
class Button;
class DBGrid;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}
namespace bo {
class TI_PLUMANlangtype;
class TMonthly_DataTablefields;
class TOrvantaTable;
class TPLU_Tablefields;
class TTextDataSet;
class TWeekly_DataTablefields;
} // namespace bo

namespace orderdesk {

class TFormMonthlyWeekly : public platform::ui::Form {
    Q_OBJECT
public:
    // setup: the program's set-up (its language code names I_PLUMAN.<language>).
    TFormMonthlyWeekly(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                       QWidget* parent = nullptr);
    ~TFormMonthlyWeekly() override;

    // ---- inputs, set before Prepare ----
    std::string ItemCode;
    std::string DataDir;
    // 0 or more: that store's sales only; below 0: all stores.
    int StoreNumber = -1;

    // Reads the settings and the captions, opens the tables, reads the item's cost, fills both
    // grids and shows the window modally; answers how it was closed.
    platform::ui::ModalResult Prepare();
    // The work of Prepare without showing the window.
    void Load();

    void FormCreate();
    void FormDestroy();
    void FillMonthly();
    void FillWeekly();
    // The first day of the week holding the same date one year earlier.
    platform::TDateTime SameWeekLastYear(platform::TDateTime date) const;
    // Shows a float field with two decimals.
    static void DOLLARGetText(platform::data::Field& field, std::string& text);

    // ---- working values ----
    int FirstWeekDay() const { return first_week_day_; }
    double ItemCost() const { return item_cost_; }
    std::string ThisYearCaption;
    std::string LastYearCaption;

    // ---- controls ----
    bo::TTextDataSet* TextDataSetMonthly = nullptr;
    bo::TTextDataSet* TextDataSetWeekly = nullptr;
    platform::data::DataSource DataSourceMonthly;
    platform::data::DataSource DataSourceWeekly;
    platform::ui::DBGrid* dbgMonthly = nullptr;
    platform::ui::DBGrid* dbgWeekly = nullptr;
    QLabel* LabelMonthly = nullptr;
    QLabel* LabelWeekly = nullptr;
    QLabel* LabelThisYtd = nullptr;
    QLabel* LabelThisYtdQty = nullptr;
    QLabel* LabelThisYtdAmount = nullptr;
    QLabel* LabelLastYear = nullptr;
    QLabel* LabelLastYearQty = nullptr;
    QLabel* LabelLastYearAmount = nullptr;
    std::array<QLabel*, 4> LabelWeekLastYear{};
    std::array<QLabel*, 4> LabelWeekLastYearQty{};
    std::array<QLabel*, 4> LabelWeekLastYearAmount{};
    platform::ui::Button* btnClose = nullptr;

private:
    void read_first_week_day();
    void load_captions();
    void open_tables();
    void read_item_cost();
    void bind_fields(bo::TTextDataSet& rows);

    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::unique_ptr<shared::SetupContext> data_setup_;
    std::unique_ptr<bo::TTextDataSet> monthly_rows_;
    std::unique_ptr<bo::TTextDataSet> weekly_rows_;
    std::unique_ptr<bo::TOrvantaTable> table_monthly_;
    std::unique_ptr<bo::TOrvantaTable> table_weekly_;
    std::unique_ptr<bo::TOrvantaTable> table_plu_;
    std::unique_ptr<bo::TMonthly_DataTablefields> monthly_fields_;
    std::unique_ptr<bo::TWeekly_DataTablefields> weekly_fields_;
    std::unique_ptr<bo::TPLU_Tablefields> plu_fields_;
    std::unique_ptr<bo::TI_PLUMANlangtype> lang_;
    int first_week_day_ = 1;
    double item_cost_ = 0;
};

} // namespace orderdesk
