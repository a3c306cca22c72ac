// The video recorder's text link (see dvr_link.h).
#include "register/core/dvr_link.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_queries.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Connects with the short bound and lets the interface run once; a recorder that cannot be
// reached leaves the link unconnected.
void open_link(RegisterContext& ctx, DvrLink& link) {
    if (link.portValid) {
        try {
            link.client.connect(link.address, link.port, ctx.DvrConnectWaitMs);
        } catch (const platform::io::TcpError&) {
            // Off or unreachable: this line is dropped, the next one tries again.
        }
    }
    ctx.ui().pump_events(kDvrPumpMs);
}

} // namespace

int DvrDevice(const RegisterContext& ctx) {
    return static_cast<std::int8_t>(TerminalNumber(ctx, shared::TermTagField::dvr_device));
}

std::string DvrCameraText(const RegisterContext& ctx) {
    std::string camera = std::to_string(TerminalNumber(ctx, shared::TermTagField::dvr_camera));
    if (camera.size() == 1) camera.insert(0, "0");
    return camera;
}

std::string AppendDvrLineEnd(const RegisterContext& ctx, std::string_view text) {
    std::string line(text);
    switch (TerminalNumber(ctx, shared::TermTagField::dvr_pos_emulation)) {
    case 1:
        line += '\n';
        break;
    case 2:
        line += "\r\n";
        break;
    default:
        break;
    }
    return line;
}

int SendDvrText(RegisterContext& ctx, int /*kind*/, int /*row*/, std::string_view text) {
    // The wire carries Windows-1252 bytes; lengths are counted in them.
    const std::string bytes = platform::utf8_to_cp1252(text);
    std::string line;
    switch (DvrDevice(ctx)) {
    case 1: {
        std::string camera;
        try {
            camera = DvrCameraText(ctx);
        } catch (const std::exception& e) {
            ctx.LogDiagnostic(std::string("Dvr Except: ") + e.what());
        }
        line = "showtext," + camera + "," + bytes.substr(0, kDvrOverlayTextBytes);
        break;
    }
    case 2:
        line = AppendDvrLineEnd(ctx, bytes);
        break;
    default:
        break;
    }
    if (!ctx.DvrSocket) return 0;
    DvrLink& link = *ctx.DvrSocket;
    if (!link.client.is_connected()) open_link(ctx, link);
    if (!link.client.is_connected()) return 0;
    try {
        link.client.send(line, ctx.DvrSendWaitMs);
    } catch (const platform::io::TcpError&) {
        // The connection broke: drop the line and connect again for the next one.
        link.client.close();
    }
    return 0;
}

void DvrShowText(RegisterContext& ctx, std::string_view text) {
    if (DvrDevice(ctx) != 0 && ctx.DvrSocket) SendDvrText(ctx, 0, 0, text);
}

bool PrepareDvrSocket(RegisterContext& ctx) {
    if (!ctx.DvrSocket || ctx.DvrSocket->client.is_connected()) return false;
    DvrLink& link = *ctx.DvrSocket;
    link.address = platform::trim(ctx.settings().text(
        ctx.settings().terminal_block(), shared::termtag_field(shared::TermTagField::dvr_address)));
    const std::int64_t port = TerminalNumber(ctx, shared::TermTagField::dvr_port);
    link.portValid = port > 0 && port <= 65535;
    link.port = link.portValid ? static_cast<std::uint16_t>(port) : 0;
    return true;
}

std::string SendLoginLine(RegisterContext& ctx, int kind, std::int32_t user) {
    const std::string when = platform::format_date_time("mmm dd/yyyy hh:nn:ss", ctx.clock().now());
    std::string name;
    try {
        TQryUser users(ctx.settings());
        name = users.NameOf(user);
    } catch (const platform::Error&) {
        // No USER table: the line names nobody.
    }
    return std::string(kind == 1 ? "LOGIN " : "LOGOUT") + ": " + when + " USER ID: " + std::to_string(user) +
           " ( " + name + " )";
}

std::int32_t CurrentUserNumber(const RegisterContext& ctx) {
    const std::int64_t security = ctx.settings().number(
        ctx.settings().store_block(), shared::storetag_field(shared::StoreTagField::security_setting));
    if (security == 1) return ctx.Clerk;
    if (security == 0) return ctx.Cashier;
    return 0;
}

void OpenDvrLink(RegisterContext& ctx) {
    if (DvrDevice(ctx) < 1) return;
    ctx.DvrSocket = std::make_unique<DvrLink>(ctx.clock());
    PrepareDvrSocket(ctx);
    open_link(ctx, *ctx.DvrSocket);
    SendDvrText(ctx, 0, 0, "");
}

void CloseDvrLink(RegisterContext& ctx) {
    if (!ctx.DvrSocket) return;
    DvrShowText(ctx, SendLoginLine(ctx, 2, CurrentUserNumber(ctx)));
    ctx.DvrSocket->client.close();
    ctx.ui().pump_events(kDvrPumpMs);
    ctx.DvrSocket.reset();
}

} // namespace reg
