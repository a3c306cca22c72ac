// Registration of the set-up and store-close windows with the menus.
#include "backoffice/shell/config_windows.h"

#include <QDir>

#include "backoffice/config/lang_form.h"
#include "backoffice/config/man_term_form.h"
#include "backoffice/config/store_form.h"
#include "backoffice/config/systag_form.h"
#include "backoffice/config/term_form.h"
#include "backoffice/daily/poll_file_form.h"
#include "backoffice/daily/store_close_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/about_box.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/ui/ui_service.h"

namespace bo {

// Fills the main window's registry with one WindowClass for each menu code handled here: a class
// name, for some a limit, and a function that builds the form. No form is built during
// registration; the functions run later and take the set-up, user interface, clock and printer
// from the main window passed to them. Where a function catches platform::Error from the form's
// constructor, it shows the message and returns null, which stands for no window. The store close
// entry also has a special function for opening from the menu.
void RegisterConfigWindows(TForm1& main) {
    WindowClass systag;
    systag.class_name = "TSysTag_Frm";
    systag.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        // The flag is static in the form's class and is set before the constructor runs; the same
        // value also goes in as an argument. The other factories that call SetCalledFromMenu keep
        // this order.
        TSysTag_Frm::SetCalledFromMenu(called_from_menu);
        try {
            return new TSysTag_Frm(owner.Setup(), owner.Ui(), &owner, called_from_menu);
        } catch (const platform::Error& e) {
            // The exception ends here, so the caller gets a null form and has to allow for it.
            // Exceptions of other types pass through.
            owner.Ui().error("Error", e.what());
            return nullptr;
        }
    };
    // The entry is moved into the registry, so the local variable must not be used after this
    // call.
    main.Windows().Register(kMenuCodeSystemSettings, std::move(systag));

    WindowClass language;
    language.class_name = "TLang_frm";
    language.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TLang_frm::SetCalledFromMenu(called_from_menu);
        try {
            auto* editor = new TLang_frm(owner.Setup(), owner.Ui(), &owner, called_from_menu);
            // This editor can fail in two ways: by throwing, or by finishing its constructor with
            // CreateFailed set. In the second case the object exists and must be deleted here
            // before null is returned.
            if (!editor->CreateFailed()) return editor;
            delete editor; // LANGTAG.INI without modules: the window closes at once
        } catch (const platform::Error& e) {
            owner.Ui().error("Error", e.what());
        }
        return nullptr;
    };
    main.Windows().Register(kMenuCodeLanguageEditor, std::move(language));

    WindowClass store_close;
    store_close.class_name = "TForm_Sched1";
    store_close.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TForm_Sched1::SetCalledFromMenu(called_from_menu);
        // There is no catch in this factory, so an exception from the constructor reaches whoever
        // asked for the window.
        return new TForm_Sched1(owner.Setup(), owner.Ui(), owner.GetClock(), owner.Launcher(), &owner,
                                called_from_menu);
    };
    // The back office's start directory is made current again before the form is made (the
    // form remembers the current directory and starts the end-of-day program from it).
    store_close.special = [](TForm1& owner, const TMenuInfo& entry) -> platform::ui::Form* {
        // resolve can throw for a directory that can't be mapped; catching it here lets the form
        // open all the same, with the current directory unchanged. The change has to come before
        // the constructor, which reads the current directory.
        try {
            QDir::setCurrent(QString::fromStdString(platform::fs::resolve(owner.StartDirectory())));
        } catch (const platform::Error&) {
            // A start directory that no longer maps stays as it is; the form shows the rest.
        }
        // This path serves the menu alone, so the flag is fixed to true instead of being passed in
        // as it is for create.
        TForm_Sched1::SetCalledFromMenu(true);
        auto* form =
            new TForm_Sched1(owner.Setup(), owner.Ui(), owner.GetClock(), owner.Launcher(), &owner, true);
        // The help context of the menu entry is attached as a dynamic Qt property, to be read back
        // under the same name.
        form->setProperty("HelpContext", entry.HelpContext);
        // This function builds the form and also places it in the main window's MDI area; create
        // above only builds it.
        platform::ui::add_mdi_child(owner.MdiArea(), *form);
        return form;
    };
    main.Windows().Register(kMenuCodeStoreClose, std::move(store_close));

    WindowClass poll_files;
    poll_files.class_name = "TForm_PollfileDef";
    poll_files.limit = 2;
    poll_files.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TForm_PollfileDef::SetCalledFromMenu(called_from_menu);
        return new TForm_PollfileDef(owner.Setup(), owner.Ui(), owner.GetClock(), &owner, called_from_menu);
    };
    main.Windows().Register(kMenuCodePollFileDefinition, std::move(poll_files));

    WindowClass about;
    about.class_name = "TAboutBox";
    about.limit = 2;
    about.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        // The memory argument is left to its default, so ReadMemoryStatus runs anew each time a
        // box is opened, and two open boxes may show different loads.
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

    WindowClass terminal;
    terminal.class_name = "TTerm_frm";
    terminal.limit = 1;
    terminal.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TTerm_frm::SetCalledFromMenu(called_from_menu);
        // The printer pointer is fetched when the window is opened and not at registration, so a
        // printer set in between is the one handed over. It may be null, which stands for the
        // system's default.
        try {
            // Print goes to the program's current printer.
            return new TTerm_frm(owner.Setup(), owner.Ui(), owner.Reporting().printer, &owner,
                                 called_from_menu);
        } catch (const platform::Error& e) {
            owner.Ui().error("Error", e.what());
            return nullptr;
        }
    };
    main.Windows().Register(kMenuCodeTerminal, std::move(terminal));

    WindowClass store;
    store.class_name = "TStor_frm";
    store.limit = 1;
    store.create = [](TForm1& owner, bool called_from_menu) -> platform::ui::Form* {
        TStor_frm::SetCalledFromMenu(called_from_menu);
        try {
            // Print goes to the program's current printer.
            return new TStor_frm(owner.Setup(), owner.Ui(), owner.GetClock(), owner.Reporting().printer, &owner,
                                 called_from_menu, [&owner](RecalcMode mode, QProgressBar* progress, double percent) {
                                     // The callback keeps a reference to the main window and looks
                                     // up the services when it is called, so it must not outlive
                                     // that window.
                                     return owner.Services().RecalcActualCosts(mode, progress, percent);
                                 });
        } catch (const platform::Error& e) {
            owner.Ui().error("Error", e.what());
            return nullptr;
        }
    };
    main.Windows().Register(kMenuCodeStore, std::move(store));
}

} // namespace bo
