// Data-aware controls: edits, labels, memos, check boxes, combo boxes, look-up combo boxes,
// radio groups and images that show one field of the current record of a data source and
// write what the user enters back to it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <exception>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form.h"

namespace platform::ui {

// The link of one control to a field: the common part of every data-aware control.
//
// - The control shows the field of the current record; with the data set closed it shows
//   nothing. Bound to a field the open data set lacks, it shows nothing and is disabled.
// - A user change first puts a browsing data set into edit through the data source (when
//   its AutoEdit allows; otherwise the change is refused), then marks the control modified.
// - A modified control writes its value when it loses the focus and when a post starts. A
//   value the field refuses (ConversionError names the field) is reported through the UI
//   service on leaving the control, which keeps its text; during a post the error ends the
//   post and the record stays in edit. A field's set-text handler refusing a text is treated
//   the same way.
// - Every data change refreshes the control (not while the data set's controls are disabled).
// - Controls show the field's texts (DisplayText, Text) and write through SetText, so the
//   field's get-text and set-text handlers apply; without handlers these are AsString and
//   SetAsString. When a get-text handler fails while the control shows the field, the
//   control shows the stored text and the error is reported through the UI service after
//   the refresh, once per data change.
class DataControl : private data::DataLink {
public:
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    data::DataSource* DataSource() const { return source_; }
    void SetDataSource(data::DataSource* source);
    const std::string& DataField() const { return field_name_; }
    void SetDataField(const std::string& name);
    // The bound field of the open data set, or null.
    data::Field* GetField() const;
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on);
    // Whether the user may change the value now (bound, writable, not read-only).
    bool CanModify() const;
    bool Modified() const { return modified_; }
    // Writes a pending change to the field now (throws what the field throws).
    void UpdateRecord();

protected:
    explicit DataControl(QWidget* self);
    ~DataControl() override;

    // Shows the field's value (null: show nothing).
    virtual void show_value(data::Field* field) = 0;
    // Writes the control's value to the field.
    virtual void store_value(data::Field& field) = 0;
    // Makes the control editable or not.
    virtual void apply_read_only(bool read_only) = 0;

    // Reads the field again into the control and clears the modified mark.
    void refresh();
    // Before a user change: answers whether it may happen (the data set is editing after it).
    bool begin_change();
    // After a user change.
    void mark_modified() { modified_ = true; }
    // On leaving the control: writes a pending change; reports a refused value and answers false.
    bool leave();
    bool refreshing() const { return refreshing_; }
    // The field's display (or edit) text; the stored text when the get-text handler fails.
    std::string field_text(data::Field& field, bool display);

private:
    void active_changed(bool active) override;
    void editing_changed(bool editing) override;
    void record_changed(data::Field* field) override;
    void source_destroyed() override;
    void update_data() override;

    QWidget& self_;
    data::DataSource* source_ = nullptr;
    std::string field_name_;
    bool read_only_ = false;
    bool modified_ = false;
    bool refreshing_ = false;
    bool disabled_for_missing_field_ = false;
    bool text_error_reported_ = false; // since the last data change
};

// An edit over a field: shows DisplayText while it has no focus and Text while it has,
// takes the field's EditMask, and writes through SetText. A masked entry holding only
// blanks and literals clears the field.
class DBEdit : public MaskEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr, const std::string& name = {});
    std::string Text() const { return MaskEdit::Text(); }
    // Typed letters become capitals (or small letters); texts from the field show as stored.
    CharCase TypedCase = CharCase::Normal;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void show_value(data::Field* field) override;
    void store_value(data::Field& field) override;
    void apply_read_only(bool read_only) override { setReadOnly(read_only); }
};

// A label showing a field's DisplayText (the class library's DBText).
class DBText : public QLabel, public DataControl {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr, const std::string& name = {});

protected:
    void show_value(data::Field* field) override;
    void store_value(data::Field&) override {}
    void apply_read_only(bool) override {}
};

class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr, const std::string& name = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void show_value(data::Field* field) override;
    void store_value(data::Field& field) override;
    void apply_read_only(bool read_only) override { setReadOnly(read_only); }
};

// A check box over a field: a boolean field directly; any other field holds ValueChecked or
// ValueUnchecked (each may list several values separated by ';', the first is written; a
// value in neither list shows unchecked). The value is written when the box is clicked.
class DBCheckBox : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr, const std::string& name = {},
                        const std::string& caption = {});
    std::string ValueChecked = "True";
    std::string ValueUnchecked = "False";

protected:
    void nextCheckState() override;
    void show_value(data::Field* field) override;
    void store_value(data::Field& field) override;
    void apply_read_only(bool read_only) override {
        setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
    }
};

// A drop-down list over a field: each item's string is a field Text (the stored value when
// the field has no text handlers); its object supplies the text shown (see ComboBox). A
// field text that is no item shows no selection. Choosing an item writes it at once through
// the field's SetText.
class DBComboBox : public ComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr, const std::string& name = {});

protected:
    void show_value(data::Field* field) override;
    void store_value(data::Field& field) override;
    void apply_read_only(bool read_only) override;

private:
    void chosen(int index);
    int pending_ = -1;
};

// A drop-down list of the rows of another data source (ListSource): shows the DisplayText of ListField,
// stores KeyField in the bound field. The list is read when the bound field is first shown and again on
// RefreshList().
class DBLookupComboBox : public QComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr, const std::string& name = {});
    data::DataSource* ListSource = nullptr;
    std::string KeyField;
    std::string ListField;
    void RefreshList();
    std::string KeyValue() const;

protected:
    void show_value(data::Field* field) override;
    void store_value(data::Field& field) override;
    void apply_read_only(bool read_only) override;

private:
    void chosen(int index);
    bool list_read_ = false;
    int pending_ = -1;
};

// A radio group over a field: item i stores Values[i] (the item's caption when Values is
// shorter). Clicking writes at once.
class DBRadioGroup : public RadioGroup, public DataControl {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr, const std::string& name = {});
    std::vector<std::string> Values;
    std::string Value(int index) const;

protected:
    bool item_clicked(int index) override;
    void show_value(data::Field* field) override;
    void store_value(data::Field& field) override;
    void apply_read_only(bool read_only) override;

private:
    int pending_ = -1;
};

// A picture held in a field (memo bytes in any format Qt reads); shows nothing otherwise.
class DBImage : public QLabel, public DataControl {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr, const std::string& name = {});

protected:
    void show_value(data::Field* field) override;
    void store_value(data::Field&) override {}
    void apply_read_only(bool) override {}
};

// Sets a data-aware edit, combo box or look-up combo box up from its field (other controls,
// and controls without a field, are left alone): a non-empty caption becomes the field's
// display label; an edit's maximum length becomes the field's display width; on a form, the
// control's width becomes the width of "X" in the form's font times the display width, plus
// 10; a given label shows the display label, with ":" added unless it ends with one.
void setup_db_control_field(QWidget& control, QLabel* label, const std::string& caption);

// Shows a control read-only or writable: a data-aware control or a line edit is made read-only,
// any other control is disabled; the read-only ones take the button face as their base colour.
void SetReadOnlyLook(QWidget* control, bool read_only);

} // namespace platform::ui
