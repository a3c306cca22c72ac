// The receiving program's small settings: the client edition and the transfer hub of
// storedesk.ini (program directory), the diagnostic log switch of receivedesk.ini (data
// directory) and the log itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Clock;
}
namespace shared {
class TOrvantaLogFile;
}

namespace receivedesk {

inline constexpr const char* kClientSettingsFile = "storedesk.ini";
inline constexpr const char* kLogSettingsFile = "receivedesk.ini";
inline constexpr const char* kLogFileName = "receivedesk.txt";

struct ClientSettings {
    std::string client_name; // [client] name, empty when missing
    int transfer_hub = 0;    // [central] transferhub, 0 when missing or not a number

    // "casavel" in any case (nothing around it).
    bool IsCasavelEdition() const;
    // "quillan" in any case, blanks around it ignored.
    bool IsQuillanEdition() const;
};

// storedesk.ini of the program directory; a missing file gives no edition and hub 0.
ClientSettings ReadClientSettings(const std::string& program_dir);
// [diagnostic] logfile of receivedesk.ini in the data directory is "yes" in any case.
bool ReadLogSetting(const std::string& data_dir);

// The diagnostic log: the dated receivedesk.txt of a directory, created on the first line
// written while the switch is on. A file that cannot be written drops its lines.
class ReceiveLog {
public:
    ReceiveLog(std::string directory, const platform::Clock& clock);
    ~ReceiveLog();
    void SetOn(bool on) { on_ = on; }
    bool On() const { return on_; }
    void WriteLog(std::string_view text);
    // The dated file a line of today goes to.
    std::string FileName() const;

private:
    std::string directory_;
    const platform::Clock& clock_;
    bool on_ = false;
    std::unique_ptr<shared::TOrvantaLogFile> file_;
};

} // namespace receivedesk
