// Customer files of the main form: open with retries, close, go offline, file-error box.
#include "register/core/customer_files.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kOfflineStatusPanel = 1;
// support_network_offline: customer functions work offline, the customer file stays open.
constexpr int kOfflineStoreAndForward = 3;

void close_file(BpLayer& layer, RecordHandle& file) {
    if (file.handle != -1) layer.bp_close(file.handle);
    file.handle = -1;
}

} // namespace

std::string OnlineStatusText(const RegisterContext& context, bool online) {
    return std::string(online ? "Online" : "Offline") + ": " +
           platform::format_date_time("mmm dd/yyyy hh:nn:ss", context.clock().now());
}

int OpenCustomerFiles(RegisterContext& context) {
    if (context.CustomerBpOpen || StoreNumber(context, shared::StoreTagField::support_network_offline) == 0)
        return 1;
    int tries = static_cast<int>(
        context.settings().number(context.settings().terminal_block(),
                                  shared::termtag_field(shared::TermTagField::network_connect_retries)));
    if (tries <= 0) tries = 1;

    int result = 1;
    for (int i = 0; i < tries; ++i) {
        context.CustomerOpeners.OpenCustomerBpFile(true);
        result = context.CustomerOpeners.OpenCustomerTables(true);
        if (result == 0) break;
        try {
            CloseCustomerFiles(context);
            context.CustomerOpeners.CloseCustomerTables(1);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Close Customer error: ") + e.what());
        }
    }
    if (result == 0) return 1;
    // Files closed after a failed last try: callers must not go on as if they were open.
    if (result == 1) GoOffline(context);
    return -1;
}

int CloseCustomerFiles(RegisterContext& context) {
    BpLayer& layer = context.layer();
    RecordHandles& h = context.Handles;
    if (StoreNumber(context, shared::StoreTagField::support_network_offline) != kOfflineStoreAndForward &&
        context.CustomerBpOpen) {
        close_file(layer, h.customer);
        context.CustomerBpOpen = false;
    }
    if (StoreNumber(context, shared::StoreTagField::support_special_orders) != 0 && context.SpecialBpOpen) {
        close_file(layer, h.special);
        close_file(layer, h.specialDetails);
        context.SpecialBpOpen = false;
    }
    if (StoreNumber(context, shared::StoreTagField::support_layaways) != 0 && context.LayawayBpOpen) {
        close_file(layer, h.layaway);
        close_file(layer, h.layawayDetails);
        context.LayawayBpOpen = false;
    }
    if (h.customerList.handle != -1) {
        h.customerList.buffer = BpRecord();
        close_file(layer, h.customerList);
    }
    return 0;
}

int ReportFileError(RegisterContext& context, std::string_view file_name) {
    std::string text;
    format_string(text, "%s %s %s", context.LanguageTexts.Text(LanguageBlock::FileErrorLead).c_str(),
                  std::string(file_name).c_str(),
                  context.LanguageTexts.Text(LanguageBlock::FileErrorTrail).c_str());
    error_box(context.data(), text);
    return 0;
}

int GoOffline(RegisterContext& context) {
    // One outage is told once: the online check and a customer file that fails to open may
    // both find the store's folder gone.
    if (context.OfflineFlag != 0) return 0;
    context.OfflineFlag = 1;
    beep_kind(context.data(), 0);
    context.form().SetStatusPanelText(kOfflineStatusPanel, OnlineStatusText(context, false));
    show_message(context.data(), 0, context.LanguageTexts.Text(LanguageBlock::OfflineMessage));
    return 0;
}

} // namespace reg
