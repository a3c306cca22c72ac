// "Recalculate Costs" and "Recalculate Actual Cost" of "Misc Options Page 1": rewrites of the
// cost fields of every item in PLU.DBF.
#include <QFont>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <string>

#include "backoffice/config/control_values.h"
#include "backoffice/config/store_form.h"
#include "backoffice/config/store_form_rules.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/language/main_services.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/blank_dialog.h"
#include "shared/tables/rounding.h"

namespace bo {

namespace {

// Rewrites the cost fields of item records and reports how far the work got if it stops partway.
// One handler walks the PLU table itself and posts record by record, so items posted before a
// failure keep their new costs; this helper words their count for the error box. The other handler
// checks the definition and percentage on the form, leaves the rewriting to ActualCostRecalc and
// reports its outcome. Both ask for confirmation before a record is changed.
std::string recalc_items_text(std::int64_t changed) {
    return std::to_string(changed) + (changed == 1 ? " item was changed" : " items were changed") +
           " before it stopped.";
}

} // namespace

// COST becomes ALT_COST times the rate, divided by O_UNITS for an item kept by the case. With
// ALT_COST 24, rate 1.3, 12 units and FREIGHT 0.15, O_COST becomes 31.2, COST 2.6 and LANDEDCOST
// 2.75.
void StoreFormRules::Button1Click() {
    auto* rate_box = form_.findChild<QLineEdit*>(QStringLiteral("EditGrp28E2"));
    const double rate = rate_box ? GetEditFloat(*rate_box) : 0.0;
    // A rate of 0 would turn the rewritten costs into 0, so it ends here, as does a missing rate
    // box.
    if (rate == 0) return;

    TFormBlankDlg dialog(form_.Setup(), &form_);
    auto* question = new QLabel(&dialog);
    question->setObjectName(QStringLiteral("LabelQuestion"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    QFont font = question->font();
    font.setPointSize(10);
    question->setFont(font);
    const QRect title = dialog.LabelTitle->geometry();
    const QRect bevel = dialog.Bevel1->geometry();
    // The label starts one title height above the bevel's middle and is three title heights tall,
    // which leaves room for wrapped lines: bevel top 40 and height 100 with title height 20 give
    // top 70 and height 60.
    question->setGeometry(title.left(), bevel.top() + bevel.height() / 2 - title.height(), title.width(),
                          title.height() * 3);
    question->setText(QStringLiteral("Are you sure you want to recalculate item costing?"));
    dialog.SetCaption("Cost Recalculation");
    dialog.LabelTitle->clear();
    if (dialog.ShowModal(form_.Ui()) != platform::ui::ModalResult::OK) return;

    // The same dialog now serves as the progress display: without question and buttons it is shown
    // non-modally and its title label names the current item.
    question->hide();
    dialog.BitBtn1->hide();
    dialog.BitBtn2->hide();
    dialog.LabelTitle->clear();
    // Declared outside the try block, like the count below, because the catch handler still needs
    // both.
    platform::data::Table items(&form_.GetClock());
    items.SetDatabaseName(form_.DataDirectory());
    items.SetTableName("PLU");
    dialog.show();
    std::int64_t changed = 0;
    try {
        items.Open();
        items.First();
        while (!items.Eof()) {
            dialog.LabelTitle->setText(QString::fromStdString(platform::format_c(
                "%-16.16s %s", items.FieldByName("CODE").AsString().c_str(),
                items.FieldByName("DESC").AsString().c_str())));
            // The loop does not return to the event loop between records, so the label must be
            // painted at once to show the current item.
            dialog.LabelTitle->repaint();
            // An item without an alternate cost keeps its costs. The test comes before Edit, so
            // such a record is not locked.
            if (!items.FieldByName("ALT_COST").IsNull()) {
                // Edit takes the record's lock and reads it again: the values below are the
                // record as it is under the lock.
                items.Edit();
                const double alternate = items.FieldByName("ALT_COST").AsFloat();
                double units = 1;
                // A logical field, or a number where the layout keeps one (not 0: in cases).
                platform::data::Field& in_cases = items.FieldByName("O_CASES");
                const bool by_case = in_cases.IsNull() ? false
                                     : in_cases.DataType() == platform::data::FieldType::Boolean
                                         ? in_cases.AsBoolean()
                                         : in_cases.AsFloat() != 0;
                if (by_case) {
                    items.FieldByName("O_COST").SetAsFloat(alternate * rate);
                    const double per_case = items.FieldByName("O_UNITS").AsFloat();
                    // Units that round to 0.00 leave the divisor at 1, so the case cost is then
                    // used undivided rather than divided by zero.
                    if (RoundToCents(per_case) != 0) units = per_case;
                }
                const double cost = alternate * rate / units;
                items.FieldByName("COST").SetAsFloat(cost);
                items.FieldByName("LANDEDCOST").SetAsFloat(items.FieldByName("FREIGHT").AsFloat() + cost);
                items.Post();
                // Counted after Post, so a record whose Post fails is not reported as changed.
                ++changed;
            }
            items.Next();
        }
        items.Close();
    } catch (const std::exception& e) {
        // Open may have failed, hence the Active test. An error while closing is swallowed so that
        // the box below shows the one that stopped the run.
        try {
            if (items.Active()) items.Close(); // an unposted record is dropped
        } catch (const std::exception&) {
        }
        dialog.hide();
        form_.Ui().error("Cost Recalculation",
                         std::string("Cost recalculation stopped: ") + e.what() + "\n" + recalc_items_text(changed));
        return;
    }
    dialog.hide();
}

void StoreFormRules::bbtnActualCostUpdateClick() {
    platform::ui::MessageBoxRequest warning;
    warning.type = platform::ui::DialogType::Warning;
    warning.caption = "Warning";
    warning.text = "This process cannot be reverted\rAre you sure?";
    warning.buttons = platform::ui::Buttons{platform::ui::ModalResult::OK, platform::ui::ModalResult::Abort};
    // Enter and Escape both land on Abort; going on takes a deliberate choice of OK.
    warning.default_button = platform::ui::ModalResult::Abort;
    warning.escape_button = platform::ui::ModalResult::Abort;
    if (form_.Ui().show_box(warning) != platform::ui::ModalResult::OK) return;
    auto* definition = form_.findChild<QComboBox*>(QStringLiteral("cmbxActualCostDefinition"));
    auto* percent_box = form_.findChild<QLineEdit*>(QStringLiteral("edGlobalActualCostDiscPerc"));
    // A missing list gives -1, which matches neither definition and ends the method below.
    const int mode = definition ? definition->currentIndex() : -1;
    if (mode != static_cast<int>(RecalcMode::FromPercent) && mode != static_cast<int>(RecalcMode::FromTaxes))
        return; // the button is shown for these two definitions only
    // The form takes no input while the records are rewritten; it is enabled again before the
    // result box appears.
    form_.setEnabled(false);
    const double percent = shared::StrToFloatDef(percent_box ? percent_box->text().toStdString() : std::string(), 0);
    const RecalcOutcome outcome = form_.ActualCostRecalc(
        static_cast<RecalcMode>(mode), form_.MessagePages ? form_.MessagePages->pbActualCostUpdate : nullptr, percent);
    form_.setEnabled(true);
    if (outcome.completed)
        form_.Ui().information("Information", "Actual Cost Calculation Complete");
    else
        form_.Ui().error("Error", "Actual cost calculation stopped: " + std::to_string(outcome.changed) + " of " +
                                      std::to_string(outcome.total) + " items were changed before it stopped.");
}

} // namespace bo
