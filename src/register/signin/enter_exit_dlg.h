// The sign-in dialog of the register (before its own sign-in screen is installed) and the
// user pick list: one form with the pages "Enter" and "PickList".
#pragma once

#include <span>

#include "platform/ui/form.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPainter;
class QRect;
class QStackedWidget;

namespace platform::ui {
class Button;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class Jenter;

// What each line of the pick list carries.
class TUser_Info_Objects {
public:
    explicit TUser_Info_Objects(int number) : UserNumber(number) {}
    int UserNumber;
};

class TEnterExitDlg : public platform::ui::Form {
    Q_OBJECT
public:
    enum Page { EnterPage = 0, PickListPage = 1 };

    TEnterExitDlg(Jenter& unit, QWidget* parent);

    void SetPage(Page page);
    Page CurrentPage() const { return page_; }

    QStackedWidget* Notebook1;
    // page "Enter"
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    platform::ui::Edit* Edit1;
    platform::ui::Edit* Edit2;
    platform::ui::Button* Button2;
    platform::ui::Button* Button3;
    // page "PickList"
    QListWidget* ListBox1;
    platform::ui::Panel* Panel1;
    platform::ui::Button* OKBtn;
    platform::ui::Button* CancelBtn;

    int Slot = 0;
    int GrantedLevel = -1;
    // The caller's buffers (cp1252 bytes), filled from the edits when OK closes page "Enter".
    std::span<char> UserBuffer;
    std::span<char> PasswordBuffer;

    // The OK button of page "Enter".
    void Button2Click();

    // Whether ListBox1 draws its lines itself: the user number (the line's UserRole data) at
    // the item's left edge and the line's text one column of "____" further right.
    bool ListBox1DrawsNumbers = false;
    // Draws line index of ListBox1 into rect, the line with the focus in the highlight colours.
    void ListBox1DrawItem(QPainter& painter, int index, const QRect& rect, bool focused);

private:
    void key_down(int& key, platform::ui::ShiftState shift);
    void key_press(char& key);

    Jenter& unit_;
    Page page_ = EnterPage;
};

} // namespace reg
