// The receiving program's product list: placement, field labels, the department and vendor
// names, the column defaults per index, the active-items filter and the hand-back list.
#include "receivedesk/forms/prod_list_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"

namespace receivedesk {

using platform::data::Field;
using platform::data::FieldType;

namespace {

// Both names are upper-cased first, so the comparison ignores case.
bool same_name(std::string_view a, std::string_view b) {
    return platform::upper_text(a) == platform::upper_text(b);
}

// The name of the row of `table` whose code is `code`, or "" when there is none.
std::string name_of(platform::data::Table* table, const platform::data::FieldValue& code) {
    // A missing or closed table yields an empty name, and the column texts then fall back to the
    // bare code.
    if (!table || !table->Active()) return {};
    try {
        auto found = table->Lookup("code", {code}, "name");
        if (!found || found->empty()) return {};
        // A value that is not text falls through to the empty result below.
        if (const auto* text = std::get_if<std::string>(&found->front())) return platform::trim(*text);
    } catch (const std::exception&) {
        // A table without those fields names nothing.
    }
    return {};
}

} // namespace

TFormProdList::TFormProdList(const bo::ProdListEnv& env, QWidget* parent)
    // Not read-only, no relabelling and no money or cost display; columns and index saved.
    : bo::TFormProdList(env, Variant::Order, Behaviour{false, false, false, true, true}, parent) {
    CentreOnOwner = false; // placed on the screen instead
    resize(830, 285);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 by 1080 screen at the origin, the form goes to x = (1920 - 830) / 2 = 545 and
        // y = 1080 / 10 = 108. Adding the area's left and top keeps it on the primary screen when
        // that one does not start at 0,0.
        move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 10);
    }
    QPalette grid_colours = DBGrid1->palette();
    // The grid's background takes the colour of the buttons.
    grid_colours.setColor(QPalette::Base, grid_colours.color(QPalette::Button));
    DBGrid1->setPalette(grid_colours);
    // This runs in the body of this constructor, where this class's overrides are in force; during
    // the base constructor, virtual calls would still reach the base versions.
    create_list();
}

TFormProdList::~TFormProdList() = default;

void TFormProdList::fields_opened() {
    struct Label {
        const char* field;
        const char* text;
        int width;
    };
    static const Label kLabels[] = {{"CODE", "Product Code", 0}, {"DESC", "Description", 0},
                                    {"DEPT", "Department", 35},  {"VENDOR", "Vendor", 35},
                                    {"STYLE_", "Style#", 0},     {"COMPCODE00", "Size", 5},
                                    {"COMPCODE01", "Colour", 6}};
    // A field the table does not have is skipped, and a width of 0 leaves the field's own display
    // width alone.
    for (const Label& l : kLabels)
        if (Field* f = TablePLU->FindField(l.field)) {
            f->SetDisplayLabel(l.text);
            if (l.width > 0) f->SetDisplayWidth(l.width);
        }
    // The handlers read DeptTable and VendTable when a text is asked for, so the owner can set
    // these tables after the fields have been opened.
    if (Field* dept = TablePLU->FindField("DEPT"))
        dept->OnGetText = [this](Field& f, std::string& text, bool) { text = DepartmentText(f); };
    if (Field* vendor = TablePLU->FindField("VENDOR"))
        vendor->OnGetText = [this](Field& f, std::string& text, bool) { text = VendorText(f); };
}

// Department 12 named "TOYS" shows as "12 - TOYS", and as "12" when no name is found. The look-up
// uses the number as an integer, while the vendor look-up uses text.
std::string TFormProdList::DepartmentText(const Field& dept) const {
    if (dept.IsNull()) return {};
    const std::string number = dept.AsString();
    const std::string name = name_of(DeptTable, platform::data::FieldValue(dept.AsInteger()));
    return name.empty() ? number : number + " - " + name;
}

std::string TFormProdList::VendorText(const Field& vendor) const {
    const std::string code = vendor.AsString();
    if (code.empty()) return {};
    const std::string name = name_of(VendTable, platform::data::FieldValue(code));
    return name.empty() ? code : code + " - " + name;
}

// At creation the set is fixed. Later it follows the current index: with an index on STYLE_, the
// style, size and colour columns come first; with another index, or no index field, the shorter
// set applies.
std::vector<bo::TFormProdList::DefaultColumn> TFormProdList::default_columns(bool at_creation) const {
    if (at_creation) return {{"CODE", 15, -1}, {"DEPT", 29, 1}, {"VENDOR", 29, -1}, {"DESC", 29, -1}};
    const Field* index_field = active_index_field();
    if (index_field && same_name(index_field->FieldName(), "STYLE_"))
        return {{"STYLE_", 0, -1}, {"COMPCODE00", 0, -1}, {"COMPCODE01", 0, -1}, {"CODE", 0, -1},
                {"DESC", 0, -1},   {"DEPT", 0, -1},       {"VENDOR", 0, -1}};
    return {{"CODE", 0, -1}, {"DEPT", 0, -1}, {"VENDOR", 29, -1}, {"DESC", 0, -1}};
}

// Text and date fields are left-aligned, while numbers and the remaining types are not. The
// column's position plays no part.
bool TFormProdList::column_left_aligned(const Field& field, int) const {
    switch (field.DataType()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        return true;
    default:
        return false;
    }
}

void TFormProdList::index_chosen() {
    // The default columns depend on the index in use, so a newly chosen index needs them rebuilt.
    BuildColumns(false);
}

// The order matches the header line "{CODE}\t{VENDOR}". The caller must first put the table on the
// row it wants.
std::string TFormProdList::line_of_current() const {
    return TablePLU->FieldByName("CODE").AsString() + "\t" + TablePLU->FieldByName("VENDOR").AsString();
}

std::string TFormProdList::SelectProduct(const std::string& vendor) {
    // Rows still marked from an earlier look-up would otherwise count as chosen in this one.
    DBGrid1->ClearSelectedRows();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool cursor_on = true;
    // Qt keeps override cursors on a stack, so a second restore would remove someone else's. The
    // flag lets the clean-up paths call this again without effect.
    auto restore_cursor = [&] {
        if (cursor_on) QApplication::restoreOverrideCursor();
        cursor_on = false;
    };
    // Only a table opened by this call is closed at the end; one that was already open stays open.
    const bool opened_here = !TablePLU->Active();
    std::string result;
    try {
        if (opened_here) OpenTable();
        vendor_ = platform::trim(vendor);
        remember_vendor_fields();
        set_vendor_filter(vendor_, false, true);
        restore_cursor();
        // The remembered row may no longer be valid, so it is checked before the jump.
        if (remembered_ && TablePLU->BookmarkValid(remembered_)) TablePLU->GotoBookmark(remembered_);
        DBGrid1->setFocus();
        ShowModal(*env_.ui);
        if (accepted_) {
            remembered_ = TablePLU->GetBookmark();
            std::vector<std::string> lines{"{CODE}\t{VENDOR}"};
            if (chosen_rows_.size() < 2) {
                result = TablePLU->FieldByName("CODE").AsString();
                lines.push_back(line_of_current());
            } else {
                // Walking the chosen rows moves the table's position, so the current row is kept
                // and restored, and the attached controls are held still meanwhile.
                const platform::data::Bookmark here = TablePLU->GetBookmark();
                TablePLU->DisableControls();
                for (const platform::data::Bookmark& row : chosen_rows_) {
                    TablePLU->GotoBookmark(row);
                    lines.push_back(line_of_current());
                }
                TablePLU->GotoBookmark(here);
                TablePLU->EnableControls();
                // With rows A and B selected and the table on C, the list gets the header, A, B,
                // C; with the table on B it gets the header, A, B.
                if (std::find(chosen_rows_.begin(), chosen_rows_.end(), here) == chosen_rows_.end())
                    lines.push_back(line_of_current());
            }
            // The lines are appended, so entries already in the caller's list stay.
            if (ResultList) ResultList->insert(ResultList->end(), lines.begin(), lines.end());
        }
    } catch (...) {
        restore_cursor();
        forget_vendor_fields();
        clear_filter();
        // The opening itself may be what failed, so the table is closed only if it is active.
        if (opened_here && TablePLU->Active()) TablePLU->Close();
        throw;
    }
    restore_cursor();
    forget_vendor_fields();
    clear_filter();
    if (opened_here) TablePLU->Close();
    return result;
}

} // namespace receivedesk
