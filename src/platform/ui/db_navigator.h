// The database navigator: ten buttons (first, prior, next, last, insert, delete, edit, post,
// cancel, refresh) that act on a data source, enabled as the data set's state allows.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "platform/data/data_source.h"

class QPushButton;

namespace platform::ui {

enum class NavigateButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
inline constexpr int kNavigateButtonCount = 10;

// Buttons are children named "First", "Prior", ... "Refresh" (tests find them by name).
// Enabled states: none while the data set is closed; First and Prior unless at the beginning;
// Next and Last unless at the end; Delete when the data set can be changed and is not empty;
// Insert and Edit when it can be changed and is browsing; Post and Cancel while editing;
// Refresh while browsing. Delete asks "Delete record?" (OK/Cancel) when ConfirmDelete is set.
// An error of an action is reported through the UI service and leaves the state as it is.
class DBNavigator : public QWidget, private data::DataLink {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget* parent = nullptr, const std::string& name = {});
    ~DBNavigator() override;

    data::DataSource* DataSource() const { return source_; }
    void SetDataSource(data::DataSource* source);

    QPushButton* Button(NavigateButton which) const { return buttons_[static_cast<std::size_t>(which)]; }
    // Hints in button order (fewer leave the rest as they are); shown as tool tips.
    void SetHints(const std::vector<std::string>& hints);
    std::string Hint(NavigateButton which) const;
    // A caption replaces the button's picture.
    void SetCaption(NavigateButton which, const std::string& caption);
    std::string Caption(NavigateButton which) const;
    void SetVisible(NavigateButton which, bool visible);

    bool ConfirmDelete = true;
    // Runs a button's action as a click does (whether or not it is enabled).
    void BtnClick(NavigateButton which);
    // Before a button's action; throwing stops it. After it: OnClick.
    std::function<void(NavigateButton)> BeforeAction;
    std::function<void(NavigateButton)> OnClick;

private:
    void active_changed(bool active) override;
    void editing_changed(bool editing) override;
    void record_changed(data::Field* field) override;
    void source_destroyed() override;
    void update_buttons();

    data::DataSource* source_ = nullptr;
    std::array<QPushButton*, kNavigateButtonCount> buttons_{};
};

// Unbinds every data-aware control, grid and navigator under root from its data source. A
// form whose data sources are members calls it in its destructor, before the members go
// while its child controls still exist.
void unbind_data_controls(QWidget& root);

} // namespace platform::ui
