// One filter row of the store summary's main window: a check box that switches the row on and
// two masked edits holding the low and high bounds.
#pragma once
#include <QObject>
#include <functional>
#include <string>

class QCheckBox;
class QWidget;

namespace platform::ui {
class MaskEdit;
}

namespace storetally {

class TFilterGroupInfo : public QObject {
public:
    // Clears the caption, unticks the row, empties the texts and shows the row's panel.
    // next_panel may be null (the last panel of the group).
    TFilterGroupInfo(QCheckBox* check_box, QWidget* next_panel, platform::ui::MaskEdit* hi_edit,
                     platform::ui::MaskEdit* lo_edit);

    void writeName(const std::string& name);
    const std::string& readName() const { return name_; }
    void writeEditMask(const std::string& mask);
    void writeMaxLength(int length);
    std::string readLoText() const;
    void writeLoText(const std::string& text);
    std::string readHiText() const;
    void writeHiText(const std::string& text);
    // A hidden check box counts as ticked.
    bool readChecked() const;
    // Only while the box is shown and enabled; runs the box's click handler.
    void writeChecked(bool checked);
    void WriteFieldName(const std::string& name) { field_name_ = name; }
    const std::string& readFieldName() const { return field_name_; }
    int FieldIndex() const { return field_index_; }
    // Installs the key rule on both edits: a printable key that is not a digit is dropped.
    void WriteKeyPress();
    // The group box's height when this row is the last one: the top of the next panel plus 2
    // (and that panel is hidden); restored_height when there is no next panel.
    int LastField(int restored_height);

    QCheckBox* CheckBox() const { return check_box_; }
    platform::ui::MaskEdit* LoEdit() const { return lo_edit_; }
    platform::ui::MaskEdit* HiEdit() const { return hi_edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* check_box_;
    QWidget* next_panel_;
    platform::ui::MaskEdit* hi_edit_;
    platform::ui::MaskEdit* lo_edit_;
    std::string name_;
    std::string field_name_;
    int field_index_ = -1;
    unsigned char field_kind_ = 0;
};

// The key rule of the numeric edits: true when the key is dropped (a code of 32 or more
// that is not a digit).
bool drops_key(int code);

} // namespace storetally
