// Registration of the set-up editors with the menus.
#include "backoffice/shell/config_windows.h"

#include "backoffice/config/man_term_form.h"
#include "backoffice/config/systag_form.h"
#include "backoffice/shell/about_box.h"
#include "backoffice/shell/main_form.h"
#include "platform/core/error.h"
#include "platform/ui/ui_service.h"

namespace bo {

void RegisterConfigWindows(TForm1& main) {
    WindowClass systag;
    systag.class_name = "TSysTag_Frm";
    systag.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TSysTag_Frm::SetCalledFromMenu(called_from_menu);
        try {
            return new TSysTag_Frm(owner.Setup(), owner.Ui(), &owner, called_from_menu);
        } catch (const platform::Error& e) {
            owner.Ui().error("Error", e.what());
            return nullptr;
        }
    };
    main.Windows().Register(kMenuCodeSystemSettings, std::move(systag));

    WindowClass about;
    about.class_name = "TAboutBox";
    about.limit = 2;
    about.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        return new TAboutBox(owner.Setup(), &owner, called_from_menu);
    };
    main.Windows().Register(kMenuCodeAbout, std::move(about));

    WindowClass manager;
    manager.class_name = "TMan_Term_frm";
    manager.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TMan_Term_frm::SetCalledFromMenu(called_from_menu);
        try {
            return new TMan_Term_frm(owner.Setup(), owner.Ui(), &owner, &owner, called_from_menu);
        } catch (const platform::Error& e) {
            owner.Ui().error("Error", e.what());
            return nullptr;
        }
    };
    main.Windows().Register(kMenuCodeManagerTerminal, std::move(manager));
}

} // namespace bo
