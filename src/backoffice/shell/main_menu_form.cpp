// The Main Menu window (see main_menu_form.h).
#include "backoffice/shell/main_menu_form.h"

#include <QColor>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "backoffice/language/session.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/settings/setup_context.h"

namespace bo {

// Builds the picture-and-menu window that fills the main window's MDI area. OpenMainMenuWindow
// constructs it, adds it to that area and only then calls FormCreate, which sets the colour, draws
// the picture, fills the menu bar, binds the items and applies the security level. The menu
// entries belong to the main window's TMenuUtil, so this window works on shared records and passes
// choices back to the main window. The Tag property holds the height of the version strip and also
// decides whether a close request is honoured.
bool BackgroundColour(int background, const QColor& button_face, QColor& colour) {
    static const QRgb colours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                     0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    if (background < 0) return false;
    // Index 15 is the last table entry, so 16 already takes the button face; a negative value has
    // returned earlier and leaves colour untouched.
    colour = background < 16 ? QColor(colours[background]) : button_face;
    return true;
}

TMDIChildCountForm::TMDIChildCountForm(TForm1& main)
    : platform::ui::Form(nullptr, "MDIChildCountForm"), main_(main) {
    SetCaption("Main Menu");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1, 1);
    // Only the main window's log-off (Tag -1) frees the window.
    OnClose = [this](platform::ui::CloseAction& action) {
        // FormCreate leaves Tag at 0 or at a positive strip height, so a close request is refused
        // until Tag is set below zero.
        action = Tag() < 0 ? platform::ui::CloseAction::Free : platform::ui::CloseAction::None;
    };
    OnActivate = [this] {
        if (QMdiSubWindow* sub = MdiWindow(); sub && !sub->isMaximized()) sub->showMaximized();
    };
}

TMDIChildCountForm::~TMDIChildCountForm() = default;

int TMDIChildCountForm::Tag() const {
    // A Tag that was never set gives an invalid QVariant, which converts to 0.
    return property("Tag").toInt();
}

void TMDIChildCountForm::FormCreate() {
    // 1. Tag and colour.
    setProperty("Tag", 0);
    QColor colour;
    if (BackgroundColour(main_.Background(), palette().color(QPalette::Button), colour)) {
        SetColor(colour);
        QPalette p = Image1->palette();
        p.setColor(QPalette::Window, colour);
        // Without auto fill the label would not paint the Window colour of its palette.
        Image1->setAutoFillBackground(true);
        Image1->setPalette(p);
    }

    // 2. The picture, with the version in green near its foot.
    const std::string picture = main_.PicturePath();
    if (!picture.empty() && platform::fs::file_exists(picture)) {
        QPixmap bitmap(QString::fromStdString(platform::fs::resolve(picture)));
        // A file that exists but cannot be decoded gives a null pixmap; Tag then stays 0 and the
        // label stays empty.
        if (!bitmap.isNull()) {
            const QFontMetrics metrics(font());
            // With a bar 15 pixels high the strip is 18, so on a picture 600 high the text starts
            // at 582.
            const int tag = metrics.boundingRect(QStringLiteral("|")).height() + 3;
            setProperty("Tag", tag);
            if (tag < bitmap.height()) {
                // The painter lives only in this block, so painting has ended before the label is
                // given the bitmap.
                QPainter painter(&bitmap);
                painter.setPen(QColor(0x00, 0x80, 0x00));
                painter.setFont(font());
                painter.drawText(QRect(1, bitmap.height() - tag, bitmap.width() - 1, tag),
                                 Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromStdString(main_.Setup().SysProgramVersion));
            }
            Image1->setPixmap(bitmap);
        }
    }

    // 3. Menus, binding and security.
    if (TMenuUtil* menus = main_.MenuUtil()) {
        if (menus->IsEmpty()) menus->LoadMenus(main_.Setup().DataDir, main_.SystemIniName());
        // The bar must be built before binding, which works on the items the entries received.
        menus->BuildMenu(*MainMenu1, -1);
        bind_menu_items();
    }
    ApplySecurity();
}

void TMDIChildCountForm::bind_menu_items() {
    // Dereferenced without a check: FormCreate calls this only when the loader exists.
    TMenuUtil& menus = *main_.MenuUtil();
    BindMenuBar(
        menus, *MainMenu1, [this](int position) { opt01Click(position); },
        [this](int code) { return main_.IsMenuCodeSupported(code); });
    bool exit_built = false;
    for (int position = 0; position < menus.Count(); ++position)
        if (menus.Entry(position).Kind == kMenuCodeExit && menus.Entry(position).MenuItem) exit_built = true;
    if (exit_built) return;
    const QList<QAction*> top = MainMenu1->actions();
    // A top-level action without a submenu has a null menu, and the exit item then goes straight
    // on the bar, as it does when the bar is empty.
    QMenu* first = top.isEmpty() ? nullptr : top.front()->menu();
    exit_item_ =
        first ? first->addAction(QStringLiteral("E&xit")) : MainMenu1->addAction(QStringLiteral("E&xit"));
    exit_item_->setObjectName(QStringLiteral("Exit1"));
    connect(exit_item_, &QAction::triggered, this, [this] { main_.Exit1Click(); });
}

void TMDIChildCountForm::ApplySecurity() {
    TMenuUtil* menus = main_.MenuUtil();
    if (!menus) return;
    const int level = main_.CurrentSession().SecurityLevel;
    for (int position = 0; position < menus->Count(); ++position) {
        const TMenuInfo& entry = menus->Entry(position);
        if (!entry.MenuItem || !SecuredMenuKind(entry.Kind)) continue;
        entry.MenuItem->setVisible(true);
        // Level 5 enables an entry that asks for 5; level 4 leaves it visible but greyed. Both
        // states are set each time, so a repeated call follows a changed level.
        entry.MenuItem->setEnabled(level >= entry.SecurityLevel);
    }
}

void TMDIChildCountForm::opt01Click(int position) {
    main_.opt01Click(position);
}

TMDIChildCountForm* OpenMainMenuWindow(TForm1& main) {
    auto* window = new TMDIChildCountForm(main);
    platform::ui::add_mdi_child(main.MdiArea(), *window);
    window->FormCreate();
    if (QMdiSubWindow* sub = window->MdiWindow()) sub->showMaximized();
    return window;
}

} // namespace bo
