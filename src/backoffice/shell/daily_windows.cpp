// The daily operations windows the back-office menus open (see daily_windows.h).
#include "backoffice/shell/daily_windows.h"

#include <QMdiSubWindow>

#include "backoffice/daily/banking_form.h"
#include "backoffice/daily/hist_clear_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"

namespace bo {

// Registers the banking and sales history clearing windows, each with a limit of one, a class test
// and a function that builds the form. Banking also has a special function for the menu, which
// builds the form through the same create function, attaches the help context and shows it
// maximised in the MDI area. Clearing has none, so the code here sets neither for it.
void RegisterDailyWindows(TForm1& main) {
    WindowClass banking;
    banking.class_name = "TFrmBankman";
    banking.limit = 1;
    banking.is_of_class = [](const platform::ui::Form& form) {
        // The pointer form of dynamic_cast gives null for another class instead of throwing, and
        // it also accepts classes derived from this one.
        return dynamic_cast<const TFrmBankman*>(&form) != nullptr;
    };
    banking.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        return new TFrmBankman(owner.Setup(), owner.GetClock(), owner.Ui(), &owner.Reporting(),
                               called_from_menu);
    };
    // create is copied into the lambda and must be assigned before this line; a copy taken earlier
    // would be empty, and the entry itself is moved away at registration.
    banking.special = [create = banking.create](TForm1& owner,
                                                const TMenuInfo& entry) -> platform::ui::Form* {
        platform::ui::Form* form = create(owner, true);
        form->setProperty("HelpContext", entry.HelpContext);
        // Maximising needs the sub-window around the form, not the form itself, and is skipped
        // when there is none.
        if (QMdiSubWindow* sub = platform::ui::add_mdi_child(owner.MdiArea(), *form)) sub->showMaximized();
        return form;
    };
    main.Windows().Register(kBankingMenuCode, std::move(banking));

    WindowClass clearing;
    clearing.class_name = "TFrm_HistClear";
    clearing.limit = 1;
    clearing.is_of_class = [](const platform::ui::Form& form) {
        return dynamic_cast<const TFrm_HistClear*>(&form) != nullptr;
    };
    clearing.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        return new TFrm_HistClear(owner.Setup(), owner.GetClock(), owner.Ui(), called_from_menu);
    };
    main.Windows().Register(kHistClearMenuCode, std::move(clearing));
}

} // namespace bo
