// The Custom Data tab's combo boxes: a drop-down list the user may also type into, over one
// field. It shows the field's display text (the list's description of the stored code) and
// stores the typed or chosen text through the field's set-text handler, so that a
// description becomes its code and any other text is kept as typed.
#pragma once

#include <QComboBox>

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"

namespace bo {

class CustomDataCombo : public platform::ui::ComboBox, public platform::ui::DataControl {
    Q_OBJECT
public:
    explicit CustomDataCombo(QWidget* parent = nullptr, const std::string& name = {});
    // The text in the edit part.
    std::string Text() const;
    // Shows the field again (after its list changed); a pending change is kept.
    void ShowField();

protected:
    void show_value(platform::data::Field* field) override;
    void store_value(platform::data::Field& field) override;
    void apply_read_only(bool read_only) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void chosen(int index);
};

} // namespace bo
