// The electronic journal viewer's menu entries (see journal_windows.h).
#include "backoffice/shell/journal_windows.h"

#include <QMdiSubWindow>

#include "backoffice/daily/journal_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"

namespace bo {

namespace {

// Opens the journal viewer for two menu codes that share one form class and differ only in the
// file mask. Both registrations have the same class test and a limit of one, so a viewer opened
// through one code also counts as the open viewer for the other.
WindowClass journal_window(const char* mask) {
    WindowClass journal;
    journal.class_name = "TJrnl_frm";
    journal.limit = 1;
    journal.is_of_class = [](const platform::ui::Form& form) {
        return dynamic_cast<const TJrnl_frm*>(&form) != nullptr;
    };
    journal.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        return new TJrnl_frm(owner.Setup(), owner.Ui(), &owner.Reporting(), called_from_menu);
    };
    // Dispatch prefers this opener to create. The mask is captured as a pointer, so its text must
    // outlive the registration.
    journal.special = [mask](TForm1& owner, const TMenuInfo& entry) -> platform::ui::Form* {
        auto* form = new TJrnl_frm(owner.Setup(), owner.Ui(), &owner.Reporting(), true);
        form->FileMask = mask;
        form->setProperty("HelpContext", entry.HelpContext);
        if (QMdiSubWindow* sub = platform::ui::add_mdi_child(owner.MdiArea(), *form)) sub->showMaximized();
        return form;
    };
    return journal;
}

} // namespace

void RegisterJournalWindows(TForm1& main) {
    main.Windows().Register(kJournalMenuCode, journal_window(journal::kJournalMask));
    main.Windows().Register(kJournalLogMenuCode, journal_window(journal::kLogMask));
}

} // namespace bo
