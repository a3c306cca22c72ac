// The style sales window (unit FormStyleMonthlyWeeklyDBGrids): the current style's sales per
// month over the last year and per week over recent weeks, with the year totals and the same
// weeks a year ago; in head-office mode narrowed to one store. The style maintenance form
// creates it once, hands over its style table, data source and the data directory, and
// calls ShowStyleSales after each scroll while it shows.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/style_sales.h"
#include "platform/data/data_source.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace shared {
struct SetupContext;
}
namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
class Query;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
class DBNavigator;
class UiService;
} // namespace platform::ui

namespace bo {

class TTextDataSet;

inline constexpr const char* kStyleSalesCaption = "Monthly and Weekly Sales";

struct StyleSalesEnv {
    shared::SetupContext* setup = nullptr; // head-office switch, language code, system INI name
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
};

class TFormStyleMonthlyWeekly : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormStyleMonthlyWeekly(StyleSalesEnv env, QWidget* parent = nullptr);
    ~TFormStyleMonthlyWeekly() override;

    // Handed over by the style form: the style table (fields code, desc, cost), its data
    // source (bound to the navigator) and the data directory.
    platform::data::DataSet* StyleDataSet = nullptr;
    platform::data::DataSource* StyleDataSource() const { return style_source_; }
    void SetStyleDataSource(platform::data::DataSource* source);
    std::string DataDirectory;

    // Refreshes everything for the current style and shows the window on top.
    void ShowStyleSales();

    void BuildSalesQuery();
    void BuildStoresQuery();
    void FillMonthlyGrid();
    void FillWeeklyGrid();
    void chkbxAllStoresClick();
    void QryStoresAfterScroll();
    void bitbtnCloseClick();

    int SelectedStore() const { return selected_store_; }
    // How often the sales selection was opened (a store change reuses it).
    int SelectionOpens() const { return selection_opens_; }
    const StyleSalesFigures& Figures() const { return figures_; }
    platform::data::Query* QryStores() const { return qry_stores_.get(); }

    TTextDataSet* TextDataSetMonthly = nullptr;
    TTextDataSet* TextDataSetWeekly = nullptr;
    platform::ui::DBGrid* DBGridMonthly = nullptr;
    platform::ui::DBGrid* DBGridWeekly = nullptr;
    platform::ui::DBGrid* DBGridStores = nullptr;
    platform::ui::DBNavigator* DBNavigator1 = nullptr;
    QCheckBox* chkbxAllStores = nullptr;
    QLabel* lblStoreName = nullptr;
    QLabel* lblYTD = nullptr;
    QLabel* lblYTDValue = nullptr;
    QLabel* lblYTDQty = nullptr;
    QLabel* lblLastYear = nullptr;
    QLabel* lblLastYearValue = nullptr;
    QLabel* lblLastYearQty = nullptr;
    // W + 14, W + 7, W, W - 7: date, value and quantity.
    std::array<QLabel*, 4> lblWeekDate{}, lblWeekValue{}, lblWeekQty{};
    QPushButton* bitbtnClose = nullptr;

private:
    void build_controls();
    void refill();
    void fill_grid(TTextDataSet& set, const std::vector<StyleSalesLine>& lines);
    void load_words();
    int read_first_week_day() const;
    bool head_office() const;
    std::string data_dir() const;

    StyleSalesEnv env_;
    platform::data::DataSource* style_source_ = nullptr;
    std::unique_ptr<TTextDataSet> monthly_, weekly_;
    platform::data::DataSource monthly_source_, weekly_source_, stores_source_;
    std::unique_ptr<platform::data::Query> qry_stores_;
    std::vector<StyleSalesRow> selection_;
    bool selection_open_ = false;
    StyleSalesFigures figures_;
    int selected_store_ = -1;
    int first_week_day_ = 1;
    int selection_opens_ = 0;
    double cost_ = 0;
    std::string ytd_word_, totals_word_;
};

} // namespace bo
