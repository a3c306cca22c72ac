// The shared file routines of the back office: the appending copy (used to restore files
// from the DEFS folder) and the file attribute test.
#pragma once

#include <string_view>

#include "platform/core/error.h"

namespace shared {

// "Error Opening File": the source of a copy cannot be opened.
class EFOpenError : public platform::FileError {
public:
    using platform::FileError::FileError;
};

// "Error Creating File": the destination of a copy cannot be opened or created.
class EFCreateError : public platform::FileError {
public:
    using platform::FileError::FileError;
};

// Appends the source file to the destination (created when missing). A destination that
// names an existing folder gets the source's file name added. The copy starts in text mode:
// while it is on, each end-of-file byte 26 is written as a blank; the first byte outside
// 9..126 other than 26 and 0xBA (the update records' separator) turns it off for the rest,
// so binary files are copied unchanged from there on.
// Throws EFOpenError or EFCreateError naming the file.
void CopyFile(std::string_view source, std::string_view destination);

// File attribute bits as the class library numbers them, mapped to what the file system
// has: read-only (the owner may not write), hidden (a name beginning with "."), system
// (never set here), folder, archive (every regular file).
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;

// The attribute bits of a file or folder; -1 when it does not exist.
int FileGetAttr(std::string_view file_name);
// True when the file or folder exists and has every bit of the mask.
bool HasAttr(std::string_view file_name, int mask);

} // namespace shared
