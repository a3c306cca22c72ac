// Layout of the system settings record SysTag.Dat (1024 bytes): the one field table that
// the back office's record class and the register's reader both use.
//
// Texts are cp1252, zero-terminated within their width (at most width-1 characters).
// Directory fields hold a directory without a trailing backslash.
//   offset width field
//        0    31 company_name                 company name
//       31  4x31 address1 .. address4         address lines
//      155    71 program_directory            program directory (data directory's parent + "Programs")
//      226    71 standard_program_directory
//      297    71 data_directory               the store's shared data directory
//      368    71 standard_data_directory
//      439     2 multi_user                   one character
//      441     1 reserved                     carried unchanged, no accessor
//      442    71 alternate_program_directory
//      513    71 alternate_data_directory     the register's own data directory
//      584    71 windows_program_directory    the back-office programs
//      655    71 standard_windows_directory
//      726     3 POS_Network_Drive            at most two characters
//      729     3 MANAGER_Network_Drive        at most two characters
//      732     2 DBF_TYPE                     table type, one character
//      734    31 ALIAS                        database alias
//      765   259 filler1                      reserved, zero in a new file
#pragma once

#include "shared/settings/record_fields.h"

namespace shared {

inline constexpr std::size_t kSysTagSize = 1024;
inline constexpr const char* kSysTagFileName = "Systag.dat";

#define SHARED_SYSTAG_FIELDS(X, XN)                                                                          \
    X(company_name, 0, 31, 1, Text, TEXT, 0)                                                                 \
    X(address1, 31, 31, 1, Text, TEXT, 0)                                                                    \
    X(address2, 62, 31, 1, Text, TEXT, 0)                                                                    \
    X(address3, 93, 31, 1, Text, TEXT, 0)                                                                    \
    X(address4, 124, 31, 1, Text, TEXT, 0)                                                                   \
    X(program_directory, 155, 71, 1, Text, TEXT, 0)                                                          \
    X(standard_program_directory, 226, 71, 1, Text, TEXT, 0)                                                 \
    X(data_directory, 297, 71, 1, Text, TEXT, 0)                                                             \
    X(standard_data_directory, 368, 71, 1, Text, TEXT, 0)                                                    \
    X(multi_user, 439, 2, 1, Text, TEXT, 0)                                                                  \
    X(reserved, 441, 1, 1, Bytes, NONE, 0)                                                                   \
    X(alternate_program_directory, 442, 71, 1, Text, TEXT, 0)                                                \
    X(alternate_data_directory, 513, 71, 1, Text, TEXT, 0)                                                   \
    X(windows_program_directory, 584, 71, 1, Text, TEXT, 0)                                                  \
    X(standard_windows_directory, 655, 71, 1, Text, TEXT, 0)                                                 \
    X(POS_Network_Drive, 726, 3, 1, Text, TEXT, 0)                                                           \
    X(MANAGER_Network_Drive, 729, 3, 1, Text, TEXT, 0)                                                       \
    X(DBF_TYPE, 732, 2, 1, Text, TEXT, 0)                                                                    \
    X(ALIAS, 734, 31, 1, Text, TEXT, 0)                                                                      \
    X(filler1, 765, 259, 1, Bytes, NONE, 0)

enum class SysTagField : std::size_t { SHARED_SYSTAG_FIELDS(SHARED_FIELD_ID, SHARED_FIELD_ID_N) };

const platform::BinaryLayout& systag_layout();
const platform::BinaryField& systag_field(SysTagField id);

} // namespace shared
