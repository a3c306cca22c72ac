// The register's close: end_stuff releases what the staged start-up opened, FormClose decides
// whether a close goes ahead and shuts the running parts down, and FormDestroy frees what is
// left and starts the programs that follow the register.
//
// end_stuff tests every handle and pointer before it lets go of it, so it can run after a
// start-up that stopped half-way, and runs once: a second call does nothing. An exception in
// its guarded part is logged and ends it; the process is ending anyway.
#include <QCloseEvent>
#include <QTimer>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/process_launcher.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/app/app_sale_features.h"
#include "register/app/key_buffer.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/cards/gift_host.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/client_switches.h"
#include "register/core/customer_files.h"
#include "register/core/dvr_link.h"
#include "register/core/file_bindings.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/slide_show_window.h"
#include "register/core/table_fields.h"
#include "register/core/terminal_kinds.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/devices/card_reader.h"
#include "register/devices/ls6_form.h"
#include "register/devices/scale.h"
#include "register/devices/serial_devices.h"
#include "register/keys/escape_exit.h"
#include "register/sale/flyer_events.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jenter.h"
#include "register/tender/bank_driver.h"
#include "register/tender/card_auth_requests.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr const char* kLaunchName = "I_REG";
constexpr const char* kFrontEndProgram = "QFEPOS.EXE";
constexpr const char* kFrontEndArgument = "/LRUN";
constexpr const char* kEditionProgram = "ov_main";
constexpr const char* kEditionCaller = "caller_tillpoint";
constexpr const char* kEditionUserPrefix = "usercode_";

// Closes a record-layer file of the start-up and forgets it.
void close_record(BpLayer& layer, RecordHandle& file) {
    if (!file.open()) return;
    file.buffer.clear();
    layer.bp_close(file.handle);
    file.handle = -1;
}

// Closes a record file slot and forgets it.
void close_slot(RecordFiles& files, RecordHandle& file) {
    if (!file.open()) return;
    files.recfile_close(file.handle);
    file.handle = -1;
}

// Closes a record object and deletes it.
template <class Pointer> void close_object(Pointer& object) {
    if (!object) return;
    object->Close();
    object.reset();
}

// Frees one query in its own guard; a failure is logged with its text and the rest goes on.
template <class Pointer> void free_guarded(RegisterContext& context, Pointer& query, std::string_view text) {
    try {
        query.reset();
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string(text) + error.what());
    }
}

// Starts a program and does not wait for it; a program that cannot start is ignored.
void start_quietly(platform::native::ProcessLauncher* launcher, const std::string& program,
                   const std::vector<std::string>& arguments) {
    if (!launcher) return;
    try {
        launcher->start_detached(program, arguments);
    } catch (const std::exception&) {
        // The register is ending; nothing waits on the program.
    }
}

} // namespace

// ---- Release of the start-up's files and devices ----

int TForm1::end_stuff() {
    RegisterContext& context = context_;
    StartupState& state = objects_->Startup;
    if (state.released) return 0;
    state.released = true;

    // The serial-number temporary table, outside the guard.
    CloseSerialWorkTables();

    BpLayer& layer = context.layer();
    RecordFiles& files = context.recordFiles();
    RecordHandles& handles = context.Handles;
    auto step = [&](int number) {
        if (onReleaseStep) onReleaseStep(number);
    };
    try {
        // 1. The event-pricing queries.
        step(1);
        context.FlyerEvents.reset();

        // 3. The card-authorization driver's closing exchange.
        step(3);
        if (NetworkService(context) != 0) ProbeBankDriver(context);

        // 4. The gift-card host library (only when one is bound).
        step(4);
        UnbindGiftHost(context);

        // 5. The cash drawers.
        step(5);
        if (context.Devices && state.drawersEnabled) {
            context.Devices->drawer_close_all();
            state.drawersEnabled = false;
        }

        // 6. The item files and their record object.
        step(6);
        CloseItemFiles(context);

        // 7. The line list's own item and department files.
        step(7);
        ReceiptListFiles& receipt = context.ReceiptList;
        if (receipt.itemHandle >= 0) {
            receipt.itemBuffer.clear();
            layer.bp_close(receipt.itemHandle);
            receipt.itemHandle = -1;
        }
        if (receipt.deptHandle >= 0 && receipt.deptHandle != handles.dept.handle) {
            receipt.deptBuffer.clear();
            layer.bp_close(receipt.deptHandle);
        }

        // 8. The store's tables.
        step(8);
        close_record(layer, handles.stores);
        close_record(layer, handles.dept);
        receipt.deptHandle = -1;
        receipt.deptBuffer.clear();
        close_record(layer, handles.discTabl);
        close_record(layer, handles.autoType);

        // 9. The tare record object.
        step(9);
        close_object(context.TareTable);

        // 10. NEGATIVE (opened for either negative check).
        step(10);
        close_record(layer, handles.negative);

        // 11 to 14. Volume discounts, coupons, points, mix and match, the price groups, staff.
        step(11);
        close_object(context.VolumeDiscountRecord);
        state.volumeDiscountBuffer.clear();
        step(12);
        close_object(context.CouponTable);
        close_object(context.CouponItems);
        close_object(context.PointsTable);
        close_object(context.MixMatchRecord);
        step(13);
        state.priceGroupBuffer.clear();
        step(14);
        close_object(context.StaffTable);

        // 15 to 18. KITDETS, MESSAGES, REFTABLE, MODIFIER.
        step(15);
        close_record(layer, handles.kitDets);
        step(16);
        close_record(layer, handles.messages);
        step(17);
        close_record(layer, handles.refTable);
        step(18);
        close_record(layer, handles.modifier);

        // 19 and 20. The customer files and tables.
        step(19);
        CloseCustomerFiles(context);
        step(20);
        if (objects_->CustomerTables) CloseCustomerTables(context, *objects_->CustomerTables);

        // 21. The sign-in's user buffer and one release of the user file.
        step(21);
        if (handles.user.open()) {
            handles.user.buffer.clear();
            handles.user.handle = -1;
            context.jenter().user_file_close();
        }

        // 22. The totals files (their lock goes with them).
        step(22);
        context.totals().close_totals();

        // 23. The keys that end the entry prompt.
        step(23);
        context.EntryKeyList.clear();

        // 24. The key-buffer window.
        step(24);
        FreeKeyBuffer();

        // 25. ONHOLD.DAT; CURRENT.DAT while it is this register's mirror, with its hold.
        step(25);
        close_slot(files, handles.onHold);
        if (state.currentMirror) {
            close_slot(files, handles.current);
            state.currentMirror = false;
        }
        if (state.currentShareHold.is_open()) state.currentShareHold.close();

        // 26. ccauth.dat.
        step(26);
        if (handles.ccAuthFile >= 0) CloseAuthJournal(context);

        // 27. The scanner, the pole display, the card reader and the scale (its driver holds
        // its port, which the port registry frees after the shut-down).
        step(27);
        if (context.Devices) {
            context.Devices->barcode_scanner_close();
            context.Devices->pole_display_close();
        }
        magcard_close(context);
        scale_close(context);

        // 28. The printers' slots: the primary, printer 1 when the terminal has one, and the
        // remote printer's own slot when the start-up opened it.
        step(28);
        if (context.PrinterSlots) {
            close_printer(context, context.PrinterSlotPrimary);
            if (TerminalNumber(context, TermTagField::si_paper_type_lpt2) != 0)
                close_printer(context, context.PrinterSlotSecondary);
            if (TerminalNumber(context, TermTagField::remote_printer) != 0)
                close_printer(context, context.PrinterSlotRemote);
        }

        // 29. The printer-slot tables (every slot still open is closed with them).
        step(29);
        if (context.PrinterSlots) free_printer_slot_table(context);

        // 33. The video-recorder link.
        step(33);
        if (context.DvrSocket) CloseDvrLink(context);
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("End Stuff Except: ") + error.what());
        return 0;
    }
    return 0;
}

// ---- Close ----

void TForm1::FormClose(CloseAction& action) {
    RegisterContext& context = context_;
    context.LogDiagnostic("Form Close");
    // A close that already went ahead has nothing more to do.
    if (closed_) {
        action = CloseAction::Free;
        return;
    }
    // The start-up's close over a busy CURRENT.DAT asks nothing either.
    if (objects_->Startup.busyClose) context.Closing = true;
    if (!context.Closing) {
        context.LogDiagnostic("Form Close NOT must exit");
        context.Closing = true;
        const int leave = escapeAtPrompt ? escapeAtPrompt() : EscapeAtPrompt(context);
        action = leave == 1 ? CloseAction::Free : CloseAction::None;
    }
    if (action == CloseAction::None) {
        // Refused: the register keeps running and the next close asks again.
        context.Closing = false;
        return;
    }
    context.LogDiagnostic("Not caNone");
    closed_ = true;

    // The key handlers and the clock stop; the receipt grid's drawer goes.
    keyHandlersRemoved_ = true;
    Timerdraw_time->stop();
    objects_->ReceiptList.reset();

    if (!context.StartingUp) {
        if (exitTasks)
            exitTasks();
        else
            ExitTasks(context);
        context.LogDiagnostic("Reg Close Operation");
    }

    // The customer pole display blanked.
    sale_features(context).PoleDisplayWrite(context, 1, "", false);
    sale_features(context).PoleDisplayWrite(context, 2, "", false);

    SetStatusPanelText(
        0, platform::format_c("%-15.15s", context.LanguageTexts.Text(LanguageBlock::ClosingText).c_str()));
    end_stuff();

    // A chained program that started the register gets the launch record back.
    LaunchParams& launch = context.launch();
    std::string chained;
    if (launch.lrun_param_get(kLaunchName, chained) == -1 && !platform::trim(chained).empty()) {
        const QRect g = geometry();
        launch.lrun_param_set("LRUN", chained);
        launch.lrun_save(WindowPlacement{g.height(), g.left(), g.top(), g.width()});
        launch.lrun_param_set(kLaunchName, "");
        launch.lrun_param_set("LRUN", "");
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    CloseAction action = CloseAction::Free;
    FormClose(action);
    if (action == CloseAction::None)
        event->ignore();
    else
        event->accept();
}

// ---- Destruction ----

void TForm1::FormDestroy() {
    RegisterContext& context = context_;
    if (destroyed_) return;
    destroyed_ = true;
    context.LogDiagnostic("form destroy");
    // The front end starts only after every file is closed.
    if (objects_->Startup.ran) end_stuff();

    // 2. The slides, the slide-show window and the touch menus.
    ClearSlideList();
    Form2.reset();
    if (!context.touchMenuList.empty()) FreeTouchMenus();

    // 3. The gift-card reference queries, each in its own guard.
    if (context.GiftHost.ReferenceQueries) {
        GiftReferenceQueries& queries = *context.GiftHost.ReferenceQueries;
        free_guarded(context, queries.MercuryPurchase, "PrepaidTransRefPurchase Except: ");
        free_guarded(context, queries.MercuryTender, "PrePaidTransRefTender Except: ");
        free_guarded(context, queries.EigenPurchase, "EigenGcTransRefPurchase Except: ");
        free_guarded(context, queries.EigenTender, "EigenGcTransRefTender Except: ");
    }

    // 5. The edition's caller program, with the last clerk's number.
    if (IsClientZididede(context))
        start_quietly(launcher.get(), kEditionProgram,
                      {kEditionCaller, kEditionUserPrefix + std::to_string(context.LastClerk)});

    // 7. The front-end menu program of the program directory.
    if (context.RunFrontEndAtExit)
        start_quietly(launcher.get(),
                      platform::fs::join(context.settings().program_directory(), kFrontEndProgram),
                      {kFrontEndArgument});

    // 8. The kitchen-display link.
    try {
        if (kitchenLinkFree)
            kitchenLinkFree();
        else
            FreeKitchenDisplay();
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("Except eNet: ") + error.what());
    }
    context.LogDiagnostic("Form Destroy done");
}

void TForm1::FreeKitchenDisplay() {
    if (!objects_->KitchenDisplay) return;
    // Freed even when the close fails; the failure is the caller's to log.
    std::unique_ptr<TFormLs6> link = std::move(objects_->KitchenDisplay);
    link->FormClose();
}

} // namespace reg
