// The sign-in dialog and pick list form: controls, key handling and the OK check.
#include "register/signin/enter_exit_dlg.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "register/signin/jenter.h"
#include "register/signin/register_services.h"

namespace reg {

namespace ui = platform::ui;

namespace {

// Copies text into buffer as its cp1252 bytes, cut to the buffer's size, zero-terminated.
void copy_into(std::span<char> buffer, const std::string& text) {
    if (buffer.empty()) return;
    const std::string bytes = platform::utf8_to_cp1252(text);
    const std::size_t n = std::min(bytes.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), bytes.data(), n);
    buffer[n] = '\0';
}

// Hands the drawing of the pick list's lines to the dialog while it draws them itself.
class PickLineDelegate : public QStyledItemDelegate {
public:
    explicit PickLineDelegate(TEnterExitDlg& dialog) : QStyledItemDelegate(&dialog), dialog_(dialog) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!dialog_.ListBox1DrawsNumbers) return QStyledItemDelegate::paint(painter, option, index);
        dialog_.ListBox1DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
    }

private:
    TEnterExitDlg& dialog_;
};

} // namespace

TEnterExitDlg::TEnterExitDlg(Jenter& unit, QWidget* parent) : ui::Form(parent, "EnterExitDlg"), unit_(unit) {
    resize(231, 135);
    SetCaption(" ");
    KeyPreview = true;
    if (QWidget* main = unit_.host().MainForm()) SetColor(main->palette().color(QPalette::Window));

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setGeometry(0, 0, 231, 135);

    auto* enter = new QWidget();
    enter->setObjectName(QStringLiteral("Enter"));
    GroupBox1 = new QGroupBox(enter);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 215, 88);
    Label1 = new QLabel(QStringLiteral("User Number:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 20, 90, 16);
    Label2 = new QLabel(QStringLiteral("Password:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 52, 90, 16);
    Edit1 = new ui::Edit(GroupBox1, "Edit1");
    Edit1->setGeometry(104, 16, 100, 21);
    Edit2 = new ui::Edit(GroupBox1, "Edit2");
    Edit2->setGeometry(104, 48, 100, 21);
    Edit2->SetPasswordChar('*');
    Button2 = new ui::Button(enter, "Button2", "Ok");
    Button2->setGeometry(40, 100, 75, 25);
    Button2->setDefault(true);
    Button3 = new ui::Button(enter, "Button3", "Cancel", ui::ModalResult::Cancel);
    Button3->setGeometry(124, 100, 75, 25);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Notebook1->addWidget(enter);

    auto* pick = new QWidget();
    pick->setObjectName(QStringLiteral("PickList"));
    ListBox1 = new QListWidget(pick);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new PickLineDelegate(*this));
    Panel1 = new ui::Panel(pick, "Panel1");
    OKBtn = new ui::Button(Panel1, "OKBtn", "OK", ui::ModalResult::OK);
    CancelBtn = new ui::Button(Panel1, "CancelBtn", "Cancel", ui::ModalResult::Cancel);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { SetModalResult(ui::ModalResult::OK); });
    Notebook1->addWidget(pick);

    OnKeyDown = [this](int& key, ui::ShiftState shift) { key_down(key, shift); };
    OnKeyPress = [this](char& key) { key_press(key); };
}

void TEnterExitDlg::SetPage(Page page) {
    page_ = page;
    Notebook1->setCurrentIndex(page);
}

void TEnterExitDlg::ListBox1DrawItem(QPainter& painter, int index, const QRect& rect, bool focused) {
    const QListWidgetItem* item = ListBox1->item(index);
    if (!item) return;
    const QPalette& palette = ListBox1->palette();
    painter.save();
    painter.fillRect(rect, focused ? palette.highlight() : palette.base());
    painter.setPen(focused ? palette.highlightedText().color() : palette.text().color());
    painter.setFont(ListBox1->font());
    const int column = QFontMetrics(ListBox1->font()).horizontalAdvance(QStringLiteral("____"));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(rect, flags, QString::number(item->data(Qt::UserRole).toInt()));
    painter.drawText(rect.adjusted(column, 0, 0, 0), flags, item->text());
    painter.restore();
}

void TEnterExitDlg::key_down(int& key, ui::ShiftState /*shift*/) {
    if (key == ui::vk::Return) {
        if (page_ == EnterPage)
            Button2->click();
        else
            SetModalResult(ui::ModalResult::OK);
        key = 0;
    } else if (key == ui::vk::Escape) {
        if (page_ == PickListPage) SetModalResult(ui::ModalResult::Cancel);
        key = 0;
    }
}

void TEnterExitDlg::key_press(char& key) {
    const auto c = static_cast<unsigned char>(key);
    if (c < 32) {
        if (c != 3 && c != 8 && c != 22 && c != 24) key = 0;
        return;
    }
    if (page_ == EnterPage && Edit1->hasFocus() && (c < '0' || c > '9')) key = 0;
}

void TEnterExitDlg::Button2Click() {
    bool ok = false;
    const int number = Edit1->text().trimmed().toInt(&ok);
    Edit1->setFocus(Qt::OtherFocusReason);
    int level = -1;
    const Jenter::EntryCheck check = unit_.check_dialog_entries(ok ? number : 0, Edit2->Text(), Slot, level);
    if (check == Jenter::EntryCheck::WrongPassword) Edit2->setFocus(Qt::OtherFocusReason);
    if (check != Jenter::EntryCheck::Accepted) return;
    GrantedLevel = level;
    copy_into(UserBuffer, Edit1->Text());
    copy_into(PasswordBuffer, Edit2->Text());
    SetModalResult(ui::ModalResult::OK);
}

} // namespace reg
