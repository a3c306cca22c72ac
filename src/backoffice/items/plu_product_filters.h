// The product-selection dialog of the item window: one row per filter definition of
// i_plumn.ini [filters] ("label,FIELD"), each with its enable box, its label and, by the
// field's kind, a wanted-value box (logical field), a text edit (DESC) or a lower and upper
// bound edit (any other field). The item window builds the rows and saves them on OK.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaUtils;

class TFormProductFilters : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 541;
    static constexpr int kClientHeight = 532;

    TFormProductFilters(const shared::SetupContext& setup, platform::Clock& clock,
                        platform::ui::UiService& ui, QWidget* parent = nullptr);
    ~TFormProductFilters() override;

    // Creates the row list and the utilities object; frees them.
    void FormCreate();
    void FormDestroy();
    // "Clear": every row's boxes unchecked and edits emptied.
    void bbtnClearClick();
    platform::ui::ModalResult Execute();

    // A new row panel (500 by 35) at left 10, top 25 + 35 * i, in the row list.
    platform::ui::Panel* AddRow(int i);
    int RowCount() const { return static_cast<int>(rows_.size()); }
    platform::ui::Panel* Row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }
    // The n-th check box and edit of a row (null: none).
    QCheckBox* RowCheckBox(int row, int seq) const;
    QLineEdit* RowEdit(int row, int seq) const;

    platform::ui::Panel* Panel1; // bottom panel
    platform::ui::Button* bbtnClear;
    platform::ui::Button* bbtnOk;
    platform::ui::Button* bbtnCancel;

private:
    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::vector<platform::ui::Panel*> rows_;
    std::unique_ptr<TOrvantaUtils> utils_;
};

} // namespace bo
