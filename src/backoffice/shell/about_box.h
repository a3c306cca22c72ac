// The about box TAboutBox (menu code 19, two at a time): the program name and copyright of
// the system INI's string section, the physical memory in kilobytes, the memory load and the
// first line of VERSION.DAT of the back office's program directory. Texts from L_ABOUT.<language code> of
// the data directory when that record is valid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
}
namespace shared {
struct SetupContext;
}

namespace bo {

inline constexpr int kMenuCodeAbout = 19;

struct MemoryStatus {
    std::uint64_t total_kb = 0;
    int load_percent = 0; // the share of the memory in use
};
// MemTotal and MemAvailable of a /proc/meminfo text; none without MemTotal.
std::optional<MemoryStatus> ParseMemInfo(std::string_view text);
// The machine's memory (/proc/meminfo, else sysconf).
MemoryStatus ReadMemoryStatus();
// "1,234,567 KB" and "42 %".
std::string PhysMemText(std::uint64_t kilobytes);
std::string FreeResText(int percent);

class TAboutBox : public platform::ui::Form {
    Q_OBJECT
public:
    // called_from_menu: freed when closed.
    TAboutBox(shared::SetupContext& ctx, QWidget* parent, bool called_from_menu,
              const MemoryStatus& memory = ReadMemoryStatus());
    void OKButtonClick();

    QLabel* ProductName = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* PhysMem = nullptr;
    QLabel* FreeRes = nullptr;
    QLabel* Label6 = nullptr;
    platform::ui::Button* OKButton = nullptr;
};

} // namespace bo
