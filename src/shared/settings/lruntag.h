// The launch-parameter record LRUN.SYS (274 bytes): the context one program of the suite
// hands to the next (help file, signed-in user, caller's window), with its signature.
//
//   offset width field        type
//        0     2 eofmarker    int16, always 26
//        2  2x20 name[0..1]   text, at most 19 characters ("HELPFILE"/"LRUN", "LUSER")
//       42  2x80 data[0..1]   text, at most 79 characters (help file; user number "%d")
//      202    60 data3        text, at most 54 characters written (user name)
//      262     2 HelpContext  uint16, help context of the menu entry
//      264     2 WINHandle    uint16, low 16 bits of the caller's window handle
//      266     2 Height       int16, height of the caller's main window
//      268     2 Left         int16, its left edge
//      270     2 Top          int16, its top edge
//      272     2 Width        int16, its width
// Whoever posts the record also writes LRUN.SIG beside it (shared/security).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/security/launch_signature.h"
#include "shared/settings/record_fields.h"
#include "shared/settings/settings_record.h"

namespace platform {
class Clock;
}

namespace shared {

inline constexpr std::size_t kLRUNTagSize = 274;
inline constexpr const char* kLRUNFileName = "LRUN.SYS";

#define SHARED_LRUNTAG_FIELDS(X, XN)                                                                         \
    X(eofmarker, 0, 2, 1, Int16, SPECIAL, 0)                                                                 \
    X(name, 2, 20, 2, Text, SPECIAL, 0)                                                                      \
    X(data, 42, 80, 2, Text, SPECIAL, 0)                                                                     \
    X(data3, 202, 60, 1, Text, SPECIAL, 0)                                                                   \
    X(HelpContext, 262, 2, 1, UInt16, SPECIAL, 0)                                                            \
    X(WINHandle, 264, 2, 1, UInt16, SPECIAL, 0)                                                              \
    X(Height, 266, 2, 1, Int16, I16, 0)                                                                      \
    X(Left, 268, 2, 1, Int16, I16, 0)                                                                        \
    X(Top, 270, 2, 1, Int16, I16, 0)                                                                         \
    X(Width, 272, 2, 1, Int16, I16, 0)

enum class LRUNTagField : std::size_t { SHARED_LRUNTAG_FIELDS(SHARED_FIELD_ID, SHARED_FIELD_ID_N) };

const platform::BinaryLayout& lruntag_layout();
const platform::BinaryField& lruntag_field(LRUNTagField id);

class TLRUNTag : public TTess_Conf_readwrite {
public:
    // A reader's object: Post writes the record and removes any signature beside it (an
    // unsigned record is never accepted).
    TLRUNTag(std::string_view BaseDir, std::string_view Name);
    // A writer's object: Post also signs the record with the key file of
    // program_directory and the clock's now.
    TLRUNTag(std::string_view BaseDir, std::string_view Name, std::string program_directory,
             const platform::Clock& clock);

    std::uint8_t* BuffPtr() { return GetBuf(); }

    bool Post() override;
    // The signature check of the record as loaded (see shared/security).
    LaunchCheck CheckSignature(std::string_view program_directory, const platform::Clock& clock) const;

    std::int16_t readeofmarker() const;
    void writeeofmarker(std::int16_t value); // stores 26 whatever the value
    std::string readname(int index) const;   // index 0 or 1
    void writename(int index, std::string_view value);
    std::string readdata(int index) const; // 0, 1: data[index]; 2: data3
    void writedata(int index, std::string_view value);
    std::uint16_t readHelpContext() const;
    void writeHelpContext(std::int64_t value); // low 16 bits
    std::uint16_t readWINHandle() const;
    void writeWINHandle(std::uint64_t handle); // low 16 bits

    SHARED_LRUNTAG_FIELDS(SHARED_DECLARE, SHARED_DECLARE_N)

private:
    std::string program_directory_;
    const platform::Clock* clock_ = nullptr;
};

// What the back office's menu hands to a program it starts.
struct LaunchContext {
    std::string help_file; // empty: no help file (data[0] keeps what the file held)
    int user_number = 0;
    std::string user_name;
    int help_context = 0;
    std::uint64_t window_handle = 0;
    int height = 0, left = 0, top = 0, width = 0; // the menu window
};

// Sets the fields in the writer's order: help-file pair, user pair, user name, height,
// left, top, width (each not above 0 written as 1), help context, window handle.
void write_launch(TLRUNTag& record, const LaunchContext& context);

// Writes start_directory\LRUN.SYS for the context as a program of the suite hands it to the
// next: a fresh 274-byte record filled by write_launch, the user number followed at offset
// 128 by "." and a zero byte, posted and signed with program_directory's key file and the
// clock's now (unsigned when there is no key). Answers whether the record was written.
inline constexpr std::size_t kLaunchUserDotOffset = 128;
bool write_launch_record(std::string_view start_directory, std::string program_directory,
                         const platform::Clock& clock, const LaunchContext& context);

// Where a started program puts its main form over the caller's window.
struct FormPlacement {
    bool move = false; // false: the form stays where it is
    int left = 0;
    int top = 0;
};
// Centred on the caller (halves rounded to even), and never above the caller's top + 40;
// nothing moves when the caller's left and top are both 0 or below.
FormPlacement centre_over_caller(const TLRUNTag& record, int form_width, int form_height);

// The signed-in user named by the record: found when name[1] is "LUSER"; the number is
// data[1] as a whole number (0 when it is not one), the name data3.
struct LaunchUser {
    bool found = false;
    int number = 0;
    std::string name;
};
LaunchUser launch_user(const TLRUNTag& record);

// The help file handed on: present when name[0] is "HELPFILE" (any case) and data[0] is
// not empty.
struct LaunchHelp {
    bool present = false;
    std::string file;
    int context = 0;
};
LaunchHelp launch_help(const TLRUNTag& record);

} // namespace shared
