// The routes into the item quick add and edit form.
#include "register/quickadd/quick_add_routes.h"

#include <cstdint>
#include <string>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/line_tags.h"
#include "register/quickadd/quick_add_form.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// The highest line kind whose line is an item the form can edit.
constexpr std::int64_t kLastEditableLineKind = 3;

void warn(RegisterContext& context, const std::string& text) {
    context.ui().message_dlg(text, platform::ui::DialogType::Warning, platform::ui::buttons::OK);
}

// The layout file as the clerk finds it on this machine (its folder's own spelling).
std::string shown_path(const std::string& path) {
    // Resolving can throw; the path is then used as given, so the clerk still gets a warning that
    // names a file.
    try {
        return platform::fs::resolve(path);
    } catch (const std::exception&) {
        return path;
    }
}

// The form is a local object, so every return destroys it, and its destructor closes the item
// table. It has to be built before the checks, because its constructor reads the rows and it
// supplies the layout path.
int open_form(RegisterContext& context, int mode, std::string_view code) {
    TFormQuickAdd form(context);
    const std::string layout = shown_path(form.LayoutFilePath());
    // Tested before the row count, since a missing file also leaves no rows and would otherwise be
    // told as a file without rows.
    if (!platform::fs::file_exists(layout)) {
        context.LogDiagnostic("quick add form: no layout file " + layout);
        warn(context, QuickAddLayoutMissingText(layout));
        return 0;
    }
    if (form.RowsInUse() == 0) {
        context.LogDiagnostic("quick add form: no rows in " + layout);
        warn(context, QuickAddNoRowsText(layout));
        return 0;
    }
    return form.Prepare(mode, std::string(code));
}

} // namespace

std::string QuickAddLayoutMissingText(const std::string& path) {
    return "Cannot open the item quick add form:\r" + path + " is missing (the file that sets up the form's rows).";
}

std::string QuickAddNoRowsText(const std::string& path) {
    return "Cannot open the item quick add form:\r" + path +
           " sets up no rows (section I_PLUMN: QuickAddCount and QuickAdd1 to QuickAdd20).";
}

int QuickAddProduct(RegisterContext& context, std::string_view code) {
    return open_form(context, TFormQuickAdd::AddMode, code);
}

int QuickEditSaleLine(RegisterContext& context) {
    if (!context.Transaction) return 0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const int lines = sale.line_count();
    const int selected = SelectedLineIndex(context);
    // The selection can lie outside the sale, for instance in an empty one, so it is checked
    // before any line is read with it.
    if (lines < 1 || selected < 0 || selected >= lines) return 0;
    // Only the low byte counts, so the kind lies between 0 and 255: a stored 259 is taken as 3 and
    // passes, while -1 becomes 255 and is refused below.
    const std::int64_t kind = sale.line(selected).integer("type") & 0xFF;
    if (kind > kLastEditableLineKind) return 0;
    return QuickEditItem(context, platform::trim(sale.line(selected).text("code")));
}

int QuickEditItem(RegisterContext& context, std::string_view code) {
    return open_form(context, TFormQuickAdd::EditMode, code);
}

QuickAddRoutes MakeQuickAddRoutes() {
    // The order matters: the first and third functions have the same signature, so swapping them
    // would still compile but open the form in the wrong mode.
    return QuickAddRoutes{QuickAddProduct, QuickEditSaleLine, QuickEditItem};
}

} // namespace reg
