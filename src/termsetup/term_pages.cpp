// The settings pages: the root page and the fourteen panel pages.
#include "termsetup/term_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidgetItem>

#include <charconv>
#include <cmath>

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "shared/screen/screen_info.h"
#include "termsetup/term_form.h"

namespace termsetup {

// The whole text has to be one decimal number that fits 32 bits, otherwise the answer is 0: "120"
// gives 120 and "-5" gives -5, but "", "12a", " 12", "+5" and "3000000000" all give 0. Callers
// can't tell a typed 0 from unusable text.
std::int32_t EditNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return 0;
    return value;
}

// Halves therefore go both ways: 5 at ratio 0.5 is 2.5 and becomes 2, while 7 at 0.5 is 3.5 and
// becomes 4. Scaling down and back up need not restore the starting value.
std::int32_t ScaledValue(std::int32_t value, double ratio) {
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(value) * ratio));
}

namespace {

std::int32_t number_of(const QLineEdit* edit) {
    return EditNumber(edit->text().toStdString());
}

void set_number(QLineEdit* edit, std::int32_t value) {
    edit->setText(QString::number(value));
}

// Copies one panel of the model into its page's controls; read_panel is the reverse, so a field
// added to one belongs in the other too. Height, Left, Top, Width and Colors are used without a
// null check and must exist on every panel page. The remaining controls are optional and are
// skipped when null.
void write_panel(const PanelPageControls& c, const TPanelLayout& p) {
    if (c.Visible) c.Visible->setChecked(p.Visible);
    set_number(c.Height, p.Height);
    set_number(c.Left, p.Left);
    set_number(c.Top, p.Top);
    set_number(c.Width, p.Width);
    // HeldColor carries the exact colour, and read_panel takes it from there on pages without a
    // font field, so the value does not depend on which list entry is selected.
    c.Colors->HeldColor = p.Color;
    c.Colors->SelectColor(p.Color);
    if (c.FontBox) {
        c.FontBox->SetBackground(p.Color);
        c.FontBox->SetFieldFont(p.Font);
    }
    // An alignment the list has no entry for shows no entry and stays as it is.
    if (c.Alignment) c.Alignment->setCurrentIndex(p.Alignment < c.Alignment->count() ? p.Alignment : -1);
    if (c.TopMargin) set_number(c.TopMargin, p.TopMargin);
    if (c.LeftMargin) set_number(c.LeftMargin, p.LeftMargin);
    if (c.RightMargin) set_number(c.RightMargin, p.RightMargin);
    if (c.RightColumn) set_number(c.RightColumn, p.RightColumnWidth);
    if (c.Precision) set_number(c.Precision, p.Precision);
    if (c.MultiMonitor) {
        c.MultiMonitor->CreateSecondaryInstance->setChecked(p.CreateSecondaryInstance);
        c.MultiMonitor->UseDefaultCoordinates->setChecked(p.UseDefaultCoordinates);
        set_number(c.MultiMonitor->DefaultLeft, p.DefaultLeft);
        set_number(c.MultiMonitor->DefaultTop, p.DefaultTop);
    }
}

// Fields whose control is null keep the value the model already has. Number boxes go through
// EditNumber, so an empty or malformed box is stored as 0.
void read_panel(const PanelPageControls& c, TPanelLayout& p) {
    if (c.Visible) p.Visible = c.Visible->isChecked();
    p.Height = number_of(c.Height);
    p.Left = number_of(c.Left);
    p.Top = number_of(c.Top);
    p.Width = number_of(c.Width);
    // With a font field, its background is the page's current colour, because a picked colour goes
    // there; the list's HeldColor counts only on pages without one.
    if (c.FontBox) {
        p.Color = c.FontBox->Background();
        p.Font = c.FontBox->FieldFont();
    } else {
        p.Color = c.Colors->HeldColor;
    }
    // Index -1 means write_panel found no entry for the stored alignment, so the model's value is
    // left alone. With a list of three entries, a stored 5 shows nothing and is still 5 after the
    // read.
    if (c.Alignment && c.Alignment->currentIndex() >= 0) p.Alignment = c.Alignment->currentIndex();
    if (c.TopMargin) p.TopMargin = number_of(c.TopMargin);
    if (c.LeftMargin) p.LeftMargin = number_of(c.LeftMargin);
    if (c.RightMargin) p.RightMargin = number_of(c.RightMargin);
    if (c.RightColumn) p.RightColumnWidth = number_of(c.RightColumn);
    if (c.Precision) p.Precision = number_of(c.Precision);
    if (c.MultiMonitor) {
        p.CreateSecondaryInstance = c.MultiMonitor->CreateSecondaryInstance->isChecked();
        p.UseDefaultCoordinates = c.MultiMonitor->UseDefaultCoordinates->isChecked();
        p.DefaultLeft = number_of(c.MultiMonitor->DefaultLeft);
        p.DefaultTop = number_of(c.MultiMonitor->DefaultTop);
    }
}

// Works on the text in the box, so edits not yet stored are scaled too. A null box is a control
// the page lacks and is skipped.
void scale_edit(QLineEdit* edit, double ratio) {
    if (edit) set_number(edit, ScaledValue(number_of(edit), ratio));
}

// Vertical extents follow y_ratio and horizontal ones x_ratio; controls not named here keep their
// values. Only the controls change: the model gets the scaled numbers at the page's next
// ReadControls.
void scale_panel(const TTermRootData& page, const PanelPageControls& c, double x_ratio, double y_ratio) {
    scale_edit(c.Height, y_ratio);
    scale_edit(c.Top, y_ratio);
    scale_edit(c.TopMargin, y_ratio);
    scale_edit(c.Left, x_ratio);
    scale_edit(c.Width, x_ratio);
    scale_edit(c.LeftMargin, x_ratio);
    scale_edit(c.RightMargin, x_ratio);
    scale_edit(c.RightColumn, x_ratio);
    if (c.FontBox) {
        shared::LayoutFont font = c.FontBox->FieldFont();
        font.point_size = page.FitFontSize(ToQFont(font), x_ratio, y_ratio);
        c.FontBox->SetFieldFont(font);
    }
}

// What a page's write does beyond its panel's controls.
void after_write(TTermRootData&, const DataFileBaseInfo&) {}

// Overload resolution picks this version for the touch page, while pages without their own
// overload fall to the empty one taking TTermRootData. It must stay declared above the page
// macro's uses to be found there.
void after_write(TPage13Data& page, const DataFileBaseInfo& layout) {
    QComboBox* list = page.MainForm().P13bComboBox1;
    // Taken before clear(), which drops the current text. Refilling then keeps the user's choice
    // if the name still exists: with panels "A" and "B" and "B" remembered, "B" is selected again,
    // otherwise the first entry.
    const QString remembered = list->currentText();
    list->clear();
    for (const std::string& name : layout.TouchPanels)
        list->addItem(QString::fromStdString(name));
    if (list->count() == 0) return;
    const int at = list->findText(remembered, Qt::MatchExactly);
    list->setCurrentIndex(at >= 0 ? at : 0);
}

// The group box title only displays the name. DrawerImageName on the form is the working copy that
// after_read puts back into the model, so both are set here together.
void after_write(TPage14Data& page, const DataFileBaseInfo& layout) {
    TMan_Term_frm& form = page.MainForm();
    const std::string& name = layout.DrawerOpenWarning.ImageName;
    form.Page14GroupBox1->setTitle(QStringLiteral("Image: ") + QString::fromStdString(name));
    form.DrawerImageName = name;
    try {
        QPixmap picture;
        if (!name.empty() && picture.load(QString::fromStdString(
                                 platform::fs::resolve(platform::fs::AddBackSlash(form.ImagesDir) + name))))
            form.DrawerImage->setPixmap(picture);
    } catch (const std::exception&) {
        // A picture that cannot be found keeps the box as it was.
    }
}

// What a page's read does beyond its panel's controls.
void after_read(TTermRootData&, DataFileBaseInfo&) {}

// The name is cut to kPanelImageNameMax bytes before it enters the model; a shorter or empty name
// passes unchanged.
void after_read(TPage14Data& page, DataFileBaseInfo& layout) {
    layout.DrawerOpenWarning.ImageName =
        page.MainForm().DrawerImageName.substr(0, shared::kPanelImageNameMax);
}

} // namespace

// ---- TTermRootData ----

TTermRootData::TTermRootData(const std::string& caption, QWidget* display)
    : bo::TTreeNodeData(caption, display) {
    // A page starts out as its own root; Populate overwrites both values for the pages it adds.
    PageName = "Root Page";
    Root = this;
}

// Members such as owned_layout_ are destroyed after this body but before the base class, so
// leaving the children to the base destructor would let them outlive the model.
TTermRootData::~TTermRootData() {
    // The child pages go while the model they may refer to still exists.
    ClearChildren();
}

// Answers a reference or throws platform::Error, so callers need no null check, but a page whose
// Form is not the main form can't use its controls at all.
TMan_Term_frm& TTermRootData::MainForm() const {
    auto* form = dynamic_cast<TMan_Term_frm*>(Form);
    if (!form) throw platform::Error("termsetup: a settings page outside the main form");
    return *form;
}

// Visits the direct children in tree order and skips nodes whose data is not a settings page.
// Without a tree node there is nothing to visit.
template <class F> void TTermRootData::for_each_child_page(F&& f) {
    if (!Node) return;
    for (int i = 0; i < Node->childCount(); ++i)
        if (auto* page = dynamic_cast<TTermRootData*>(DataOf(Node->child(i)))) f(*page);
}

// A null layout is refused even when forced. Unforced writes need a filled paste slot for this
// page's number; a forced write never consults the form.
bool TTermRootData::may_write(DataFileBaseInfo* layout, bool force) const {
    return layout && (force || MainForm().IsPasteSlotFilled(PageNumber));
}

// The model is created on the first page shown under a form without a current root, whichever page
// that is, because everything goes through Root. Later calls only show the page, so switching
// pages does not reload the layout over the user's edits.
void TTermRootData::ShowPage() {
    TMan_Term_frm& form = MainForm();
    if (!form.CurrentRoot) {
        form.CurrentRoot = Root;
        const shared::ScreenInfo& screen = form.Screen();
        form.Label4->setText(QString::asprintf("%d X %d", screen.Width(), screen.Height()));
        Root->owned_layout_ = std::make_unique<DataFileBaseInfo>(Root->Directory, form.LayoutIniName,
                                                                 form.TouchIniName, screen);
        // Layout must be set before RefreshPage, which fills the root's controls from it and hands
        // the same pointer to the child pages. Root keeps ownership; the children only borrow it.
        Root->Layout = Root->owned_layout_.get();
        Root->RefreshPage();
        // Comes after the controls are filled, so the form ends up marked as saved even if filling
        // them was reported as a change.
        form.SetLayoutSaved(true);
    }
    bo::TTreeNodeData::ShowPage();
}

void TTermRootData::Populate() {
    TMan_Term_frm& form = MainForm();
    // The pointer argument is never read; its type alone tells the lambda which page class to
    // create. The page name must be one that ControlsOf and NotebookPage know, since the page
    // finds its controls by it.
    const auto add = [&]<class Page>(Page*, const char* caption, const char* page_name) {
        form.SetPageCaption(page_name, caption);
        auto* page = new Page(caption, PageControl);
        page->PageName = page_name;
        page->Root = this;
        AddChild(page);
    };
    // The variant's tree holds the touch screen page alone. Otherwise the order of the add calls
    // is the order in the tree, which puts the touch page third, ahead of the pages with lower
    // numbers.
    const bool variant = VariantWord == kVariantWord;
    if (!variant) {
        add(static_cast<TPage2Data*>(nullptr), "Receipt Panel", "Page2");
        add(static_cast<TPage3Data*>(nullptr), "Entry Panel", "Page3");
    }
    add(static_cast<TPage13Data*>(nullptr), "Touch Screen Panel", "Page13");
    if (variant) return;
    add(static_cast<TPage4Data*>(nullptr), "Trans Information", "Page4");
    add(static_cast<TPage5Data*>(nullptr), "Transaction Summary", "Page5");
    add(static_cast<TPage6Data*>(nullptr), "Total Panel", "Page6");
    add(static_cast<TPage7Data*>(nullptr), "Customer Account", "Page7");
    add(static_cast<TPage7bData*>(nullptr), "Customer Image", "Page7b");
    add(static_cast<TPage8Data*>(nullptr), "Item Image", "Page8");
    add(static_cast<TPage9Data*>(nullptr), "Item Info", "Page9");
    add(static_cast<TPage10Data*>(nullptr), "Scale", "Page10");
    add(static_cast<TPage11Data*>(nullptr), "Main Logo", "Page11");
    add(static_cast<TPage12Data*>(nullptr), "Slide Show", "Page12");
    add(static_cast<TPage14Data*>(nullptr), "Drawer Open Warning", "Page14");
}

// Writes are forced, so control values not yet read into the model are replaced. Each child gets
// the current Layout pointer first, because it writes from its own copy of that pointer.
void TTermRootData::RefreshPage() {
    WriteControls(Layout, true);
    for_each_child_page([this](TTermRootData& page) {
        page.Layout = Layout;
        page.RefreshPage();
    });
}

// The children's SavePage only reads controls into the shared model; the file is written once,
// here. Save has to stay last, or the file would miss the edits of the child pages.
void TTermRootData::SavePage() {
    ReadControls(Layout, true);
    for_each_child_page([this](TTermRootData& page) {
        page.Layout = Layout;
        page.SavePage();
    });
    if (Layout) Layout->Save();
}

void TTermRootData::PrintPage(int line, QWidget* canvas) {
    for_each_child_page([&](TTermRootData& page) { page.PrintPage(line, canvas); });
}

// The area is not read back, since ScaleArea keeps it in the model directly. The colour comes from
// the background of Edit3, not from the list, and a resolution list without a selection is stored
// as an empty string.
void TTermRootData::ReadControls(DataFileBaseInfo* layout, bool) {
    if (!layout) return;
    TMan_Term_frm& form = MainForm();
    layout->Color = form.Edit3->Background();
    layout->Font = form.Edit3->FieldFont();
    layout->EnableMultiMonitor = form.EnableMultiMonitor->isChecked();
    layout->Resolution = form.MonitorResolution->currentIndex() >= 0
                             ? form.MonitorResolution->currentText().toStdString()
                             : "";
    layout->LockPanels = form.LockPanels->isChecked();
}

void TTermRootData::WriteControls(DataFileBaseInfo* layout, bool force) {
    if (!may_write(layout, force)) return;
    TMan_Term_frm& form = MainForm();
    form.GroupBox1->setTitle(QString::fromStdString(layout->Title));
    form.Label2->setText(QString::fromStdString(layout->Version));
    form.Edit1->setText(QString::asprintf("%d X %d", layout->AreaWidth, layout->AreaHeight));
    form.ComboBox2->SelectColor(layout->Color);
    form.Edit3->SetBackground(layout->Color);
    form.Edit3->SetFieldFont(layout->Font);
    form.EnableMultiMonitor->setChecked(layout->EnableMultiMonitor);
    // findText answers -1 for a resolution the list does not have, which leaves the list without a
    // selection.
    form.MonitorResolution->setCurrentIndex(
        form.MonitorResolution->findText(QString::fromStdString(layout->Resolution), Qt::MatchExactly));
    form.LockPanels->setChecked(layout->LockPanels);
}

// Only the last child is examined, and it has to be a settings page.
bool TTermRootData::HasSubPages() {
    if (!Node || Node->childCount() == 0) return false;
    return dynamic_cast<TTermRootData*>(DataOf(Node->child(Node->childCount() - 1))) != nullptr;
}

bool TTermRootData::HasSubPages2() {
    return HasSubPages();
}

// The root takes the new area's width and height here, while the panel pages' override of the same
// method takes ratios. Going from 800 x 600 to 1024 x 768 passes 1.28 and 1.28 to the pages, and a
// Left of 100 becomes 128.
void TTermRootData::ScaleArea(double x, double y) {
    if (!Layout) return;
    const auto width = static_cast<std::int32_t>(std::nearbyint(x));
    const auto height = static_cast<std::int32_t>(std::nearbyint(y));
    // Both ratios need the old area, so the model's size is replaced only after the children are
    // scaled. An old extent of 0 gives ratio 1.0, which avoids a division by zero and leaves that
    // direction unscaled.
    const double x_ratio = Layout->AreaWidth == 0 ? 1.0 : static_cast<double>(width) / Layout->AreaWidth;
    const double y_ratio = Layout->AreaHeight == 0 ? 1.0 : static_cast<double>(height) / Layout->AreaHeight;
    for_each_child_page([&](TTermRootData& page) { page.ScaleArea(x_ratio, y_ratio); });
    Layout->AreaWidth = width;
    Layout->AreaHeight = height;
    MainForm().Edit1->setText(QString::asprintf("%d X %d", width, height));
}

// Finds a point size by measuring instead of multiplying, because text extents do not grow evenly
// with the point size. The caller's font is untouched; only the copy is resized.
int TTermRootData::FitFontSize(const QFont& font, double x_ratio, double y_ratio) const {
    QFont probe(font);
    // Qt answers -1 for a font sized in pixels, so such a font starts from the default layout
    // size.
    const int size = probe.pointSize() > 0 ? probe.pointSize() : shared::kDefaultLayoutFontSize;
    if (y_ratio <= 0 || y_ratio == 1.0) return size;
    // The scratch canvas the measures are taken on.
    const QImage canvas(100, 100, QImage::Format_RGB32);
    // The smaller ratio decides, so text does not outgrow the tighter direction: the width of "_"
    // is measured when x is smaller, the line height otherwise, including when both are equal.
    const bool by_width = y_ratio > x_ratio;
    const double ratio = by_width ? x_ratio : y_ratio;
    const auto measure = [&](int s) {
        if (s <= 0) return 0; // a font of no size draws nothing
        probe.setPointSize(s);
        const QFontMetrics metrics(probe, &canvas);
        return by_width ? metrics.horizontalAdvance(QStringLiteral("_")) : metrics.height();
    };
    const auto target = static_cast<int>(std::nearbyint(ratio * measure(size)));
    if (ratio < 1) {
        // Walks down to the first size that measures under the target and answers the one above
        // it. If the height is 20 now and the ratio 0.5, the target is 10; with size 6 measuring
        // 10 and size 5 measuring 9, the answer is 6. The loop runs to 0, which measures 0, so
        // that size 1 can still be chosen. A target of 0 has nothing below it and keeps the old
        // size.
        for (int s = size - 1; s >= 0; --s)
            if (measure(s) < target) return s + 1;
    } else {
        // Growing answers the first size that measures over the target and stops at 100 points; if
        // none does, the old size is kept.
        for (int s = size + 1; s <= 100; ++s)
            if (measure(s) > target) return s;
    }
    return size;
}

void TTermRootData::CopyAll() {
    ReadControls(nullptr, false);
}

void TTermRootData::PasteAll() {
    WriteControls(nullptr, false);
}

// Follows the steps of SavePage without the final Save: the preview shows the values now in the
// controls, and the layout file stays as it was. The model in memory does take those values.
void TTermRootData::Preview() {
    ReadControls(Layout, true);
    for_each_child_page([this](TTermRootData& page) {
        page.Layout = Layout;
        page.SavePage();
    });
    if (Layout) MainForm().ShowScreenPreview(*Layout);
}

// ---- The panel pages ----

#define TERMSETUP_PANEL_PAGE_BODY(Class, Number, Member)                                                     \
    void Class::Populate() {                                                                                 \
        PageNumber = Number;                                                                                 \
    }                                                                                                        \
    void Class::RefreshPage() {                                                                              \
        WriteControls(Layout, true);                                                                         \
    }                                                                                                        \
    void Class::SavePage() {                                                                                 \
        ReadControls(Layout, true);                                                                          \
    }                                                                                                        \
    void Class::PrintPage(int, QWidget*) {}                                                                  \
    void Class::ReadControls(DataFileBaseInfo* layout, bool) {                                               \
        if (!layout) return;                                                                                 \
        read_panel(MainForm().ControlsOf(PageName), layout->Member);                                         \
        after_read(*this, *layout);                                                                          \
    }                                                                                                        \
    void Class::WriteControls(DataFileBaseInfo* layout, bool force) {                                        \
        if (!may_write(layout, force)) return;                                                               \
        write_panel(MainForm().ControlsOf(PageName), layout->Member);                                        \
        after_write(*this, *layout);                                                                         \
    }                                                                                                        \
    void Class::ScaleArea(double x_ratio, double y_ratio) {                                                  \
        scale_panel(*this, MainForm().ControlsOf(PageName), x_ratio, y_ratio);                               \
    }

// Each line defines all the methods of one page class; the number becomes PageNumber for the paste
// slots, and the last argument names the panel of DataFileBaseInfo the page edits. Numbers must
// differ between pages, and since 7 is taken, TPage7bData has 15. A new page needs a line here, an
// add call in TTermRootData::Populate and an answer from ControlsOf for its name.
TERMSETUP_PANEL_PAGE_BODY(TPage2Data, 2, Receipt)
TERMSETUP_PANEL_PAGE_BODY(TPage3Data, 3, Entry)
TERMSETUP_PANEL_PAGE_BODY(TPage4Data, 4, TransInfo)
TERMSETUP_PANEL_PAGE_BODY(TPage5Data, 5, Summary)
TERMSETUP_PANEL_PAGE_BODY(TPage6Data, 6, Total)
TERMSETUP_PANEL_PAGE_BODY(TPage7Data, 7, AccountInfo)
TERMSETUP_PANEL_PAGE_BODY(TPage7bData, 15, CustomerImage)
TERMSETUP_PANEL_PAGE_BODY(TPage8Data, 8, ProductImage)
TERMSETUP_PANEL_PAGE_BODY(TPage9Data, 9, ProductInfo)
TERMSETUP_PANEL_PAGE_BODY(TPage10Data, 10, Scale)
TERMSETUP_PANEL_PAGE_BODY(TPage11Data, 11, TerminalImage)
TERMSETUP_PANEL_PAGE_BODY(TPage12Data, 12, SlideShow)
TERMSETUP_PANEL_PAGE_BODY(TPage13Data, 13, MainMenu)
TERMSETUP_PANEL_PAGE_BODY(TPage14Data, 14, DrawerOpenWarning)

#undef TERMSETUP_PANEL_PAGE_BODY

} // namespace termsetup
