/*
 * Turns what is found on disk into the register's online state. CheckOnline compares the marker
 * file with the context's OfflineFlag and redraws the clock panel only when the two disagree, so
 * repeated calls repeat no output. While the marker is there, a sales file with data leads on to
 * MarkStatusOpen at each call, not just at the change. The panel text is built from the flag, so
 * the flag has to be set before the panel is drawn.
 */
#include "register/sale/online_state.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "register/core/customer_files.h"
#include "register/core/dvr_link.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_display.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace {

namespace fs = platform::fs;

constexpr std::int64_t kRecordFileHeaderBytes = 32;
constexpr std::string_view kClosed = "CLOSED";
constexpr std::string_view kOpen = "OPEN";

} // namespace

int CheckOnline(RegisterContext& context) {
    const std::string folder = context.settings().text(
        context.settings().system_block(), shared::systag_field(shared::SysTagField::data_directory));
    if (fs::file_exists(path_join(folder, kOnlineMarkerName))) {
        if (context.OfflineFlag == 1) {
            context.OfflineFlag = 0;
            ShowOnlineClock(context);
        }
        // A file of exactly 32 bytes is a header without sales and leaves the status flag alone.
        if (fs::file_size(context.data().local_file(kSalesFileName)) > kRecordFileHeaderBytes)
            MarkStatusOpen(context);
    } else if (context.OfflineFlag == 0) {
        GoOffline(context);
        ShowOnlineClock(context);
    }
    return 0;
}

int MarkStatusOpen(RegisterContext& context) {
    const std::string path = TerminalDataPath(context, kStatusFileName);
    if (fs::file_exists(path)) {
        try {
            fs::File file(path, fs::OpenMode::Read);
            std::array<char, kClosed.size()> head{};
            const std::size_t got = file.read_at(0, head.data(), head.size());
            // Only six bytes are compared, so "CLOSED" followed by a line end still counts. "OPEN"
            // has just four and is written again.
            if (got == head.size() && std::string_view(head.data(), head.size()) == kClosed) return 0;
        } catch (const std::exception&) {
            // An unreadable flag is written anew, as a missing one is.
        }
    }
    try {
        fs::write_file_atomic(path, kOpen);
    } catch (const std::exception&) {
        // CheckOnline ignores this result; its next call tries again while sales are waiting.
        return 1;
    }
    return 0;
}

void ShowOnlineClock(RegisterContext& context) {
    const SaleTexts& texts = context.SaleDisplayTexts;
    const std::string text = (context.OfflineFlag == 0 ? texts.online : texts.offline) + ": " +
                             StatusDateTimeText(context.clock().now());
    context.form().SetStatusPanelText(kOnlinePanel, text);
    DvrShowText(context, text);
}

void ShowReceiptState(RegisterContext& context) {
    context.form().SetStatusPanelText(kReceiptPanel, context.Sale.receiptOff ? "OFF" : "ON ");
}

} // namespace reg
