// Escape at the idle prompt, the synchronisation trigger and the exit tasks.
#include "register/core/supervisor_caption.h"
#include "register/keys/escape_exit.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/sales_file.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/print/held_sales.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

// Runs one step; a failure is logged with the step's text and the message.
template <typename Step> void guarded(RegisterContext& context, const char* failure_text, Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(failure_text) + e.what());
    }
}

// The form's SALES.DAT fields for one posting: the slot lives as long as the posting does.
struct SalesFileForPosting {
    explicit SalesFileForPosting(RegisterContext& context) : form(RegisterSalesFileForm(context, slot)) {}
    int slot = -1;
    SalesFileForm form;
};

// Opens SALES.DAT, hands its slot to the dialog and starts posting; the posting's end closes
// the file again. A pass asked for or running already is not started again: a running pass
// reads on to the end of SALES.DAT, sales appended while it pumps included.
void start_posting(RegisterContext& context, PartSyncDialog& dialog) {
    if (dialog.PostingTimerRunning() || dialog.PostingBusy()) return;
    auto sales = std::make_shared<SalesFileForPosting>(context);
    OpenSalesFile(sales->form);
    dialog.SetSalesSlot(sales->slot);
    dialog.StartPartSync([sales, &dialog] {
        sales->slot = dialog.SalesSlot();
        CloseSalesFile(sales->form);
    });
}

// The idle prompt shown again and focused, ready for the next key: emptying it hid its panel,
// and the key path does not show it again after Escape.
void show_prompt_again(RegisterContext& context) {
    MainFormServices& form = context.form();
    form.RedrawEntryPrompt();
    if (!context.InfoLine) return;
    context.InfoLine->Reshow();
    form.BringToFront();
}

} // namespace

int EscapeAtPrompt(RegisterContext& context) {
    MainFormServices& form = context.form();
    if (context.MultiplyPending) {
        context.MultiplyPending = false;
        context.MultiplyCompanion = false;
        context.Quantity = 1.0;
        context.MultiplyPrice = 0.0;
        form.SetEntryPromptCaption("");
        form.ClearEntryField();
        show_prompt_again(context);
        return 0;
    }
    context.ClockEnabled = false;
    ClearEntryField(context);
    bool leave = context.FormTag == -1 || IsClientZididede(context);
    if (!leave) {
        const std::string question = context.LanguageTexts.Text(LanguageBlock::ExitQuestion);
        leave = show_message_dialog(context.ui(), context.prompts().host().MainForm(), question,
                                    ui::DialogType::Confirmation,
                                    {ui::ModalResult::OK, ui::ModalResult::Cancel}, 0) == ui::ModalResult::OK;
    }
    flush_key_releases(context.ui());
    form.DiscardTypeAhead();
    if (leave) {
        ShowSupervisorCaption(context);
        if (!context.Closing) {
            context.Closing = true;
            RunPartSync(context, 0, sync_mode::PostSales);
            form.CloseMainForm();
        }
    } else {
        show_prompt_again(context);
    }
    context.ClockEnabled = true;
    return leave ? 1 : 0;
}

int RunPartSync(RegisterContext& context, int quiet, int mode) {
    const bool limited =
        RegisterOptionReader(context.data()).Bool(kPartSyncSection, kPartSyncLimitedKey, "no");
    if (limited && !(context.Closing && quiet == 0 && mode == sync_mode::PostSales)) return 0;
    if (!context.Handles.items.open()) return 0;

    if (!context.PartSync) context.PartSync = keys_host(context).CreatePartSyncDialog(context);
    PartSyncDialog* dialog = context.PartSync.get();
    bool prepared = false;
    if (dialog)
        guarded(context, "Prepare Partsync except: ", [&] { prepared = dialog->Prepare(context) == 0; });
    if (prepared) {
        switch (mode) {
        case sync_mode::UpdateOnly:
            guarded(context, "Defaul Sync except: ", [&] { dialog->StartLocalUpdate(); });
            break;
        case sync_mode::PostAndUpdate:
            guarded(context, "Full Sync Except: ", [&] { start_posting(context, *dialog); });
            guarded(context,
                    "Full Sync update local databases except: ", [&] { dialog->StartLocalUpdate(); });
            break;
        case sync_mode::PostSales:
            guarded(context, "None Full Sync except: ", [&] { start_posting(context, *dialog); });
            break;
        default:
            break;
        }
    }
    if (quiet == 0) guarded(context, "Not quiet wait Partsync except: ", [&] { WaitForPartSync(context); });
    return 0;
}

void WaitForPartSync(RegisterContext& context) {
    PartSyncDialog* dialog = context.PartSync.get();
    if (!dialog) return;
    while (dialog->PostingBusy() || dialog->UpdatingBusy())
        context.ui().pump_events(10);
}

void ExitTasks(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    if (settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::auto_print_summary_on_exit)) != 0) {
        context.CurrentPrinterSlot = context.PrinterSlotPrimary;
        keys_host(context).PrintTerminalSummary(context);
    }
    CopyHeldSalesToSalesFile(context);
}

} // namespace reg
