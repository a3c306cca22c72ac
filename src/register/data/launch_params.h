// The register's use of the launch-parameter record LRUN.SYS (274 bytes, working directory)
// and its table of launch parameters.
//
// Offsets the register uses, all taken from the shared launch record's field table:
//     0  2  end mark 26                       (eofmarker)
//     2 20  "LRUN"                            (name[0])
//    22 20  "LUSER"                           (name[1])
//    42 80  parameter LRUN, <= 79 chars       (data[0])
//   122 40  parameter LUSER, <= 39 chars      (first half of data[1])
//   162 40  parameter LMENUCLASS, <= 39 chars (second half of data[1])
//   202 60  parameter LMENU, <= 59 chars      (data3)
//   264  2  low 16 bits of the window handle (WINHandle)
//   266  8  height, left, top, width, int16   (Height .. Width)
// Every write of the record also writes its signature LRUN.SIG; the LUSER, LMENUCLASS and
// LMENU values of a loaded record are taken only when that signature checks.
//
// A companion program (the store summary) only reads the record: the record stays as the
// menu wrote it, for the next program started in the same folder (an unattended sales
// summary, say), and nothing is handed back at its close.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/security/launch_signature.h"

namespace reg {

class RegisterSettings;

inline constexpr int kLaunchParamSlots = 30;
inline constexpr std::size_t kLaunchParamNameMax = 19;
inline constexpr std::size_t kLaunchParamValueMax = 79;

// The main window's placement written back by lrun_save (absent while closing down).
struct WindowPlacement {
    int height = 0, left = 0, top = 0, width = 0;
};

// Whether the record is the register's own (rewritten at load, written back at save) or a
// companion's, which reads it and leaves it as it is.
enum class LaunchRecordUse { Register, ReadOnly };

class LaunchParams {
public:
    explicit LaunchParams(RegisterSettings& settings, LaunchRecordUse use = LaunchRecordUse::Register);

    // Once until lrun_save: reads LRUN.SYS, takes its parameters, then (the register's use
    // only) rewrites the file with the names, the end mark and the window handle (and signs
    // it). Answers 0.
    int lrun_load(std::uint64_t window_handle);
    // Only after lrun_load (else nothing is written): writes the parameters and, when given,
    // the window's placement; signs the record and clears the loaded state (a read-only use
    // only clears the loaded state). Answers 0.
    int lrun_save(const std::optional<WindowPlacement>& placement);
    bool loaded() const { return loaded_; }
    // The signature check of the record read by the last lrun_load.
    shared::LaunchCheck last_check() const { return last_check_; }

    // -1 done, 0 when all 30 entries are in use (see the rules in the source).
    int lrun_param_set(std::string_view name, std::string_view value);
    // -1 with the value in out, 0 for an unknown name (out unchanged).
    int lrun_param_get(std::string_view name, std::string& out) const;
    void lrun_param_clear();

    // The signed-in user handed over by the launch record: the LUSER parameter, empty when
    // there is none (an unsigned or stale record never supplies one).
    std::string launch_user() const;

    std::string record_path() const;
    std::string key_directory() const;

private:
    struct Entry {
        std::string name;
        std::string value;
    };
    RegisterSettings& settings_;
    LaunchRecordUse use_;
    std::array<Entry, kLaunchParamSlots> entries_;
    bool loaded_ = false;
    shared::LaunchCheck last_check_ = shared::LaunchCheck::NoSignature;
};

} // namespace reg
