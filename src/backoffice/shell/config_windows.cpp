// Registration of the set-up editors with the menus.
#include "backoffice/shell/config_windows.h"

#include "backoffice/config/lang_form.h"
#include "backoffice/config/systag_form.h"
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

    WindowClass language;
    language.class_name = "TLang_frm";
    language.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TLang_frm::SetCalledFromMenu(called_from_menu);
        try {
            auto* editor = new TLang_frm(owner.Setup(), owner.Ui(), &owner, called_from_menu);
            if (!editor->CreateFailed()) return editor;
            delete editor; // LANGTAG.INI without modules: the window closes at once
        } catch (const platform::Error& e) {
            owner.Ui().error("Error", e.what());
        }
        return nullptr;
    };
    main.Windows().Register(kMenuCodeLanguageEditor, std::move(language));
}

} // namespace bo
