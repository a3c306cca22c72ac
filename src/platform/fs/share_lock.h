// Share modes of plain files: how a program opens a file so that others may, or may not, open
// it at the same time, as the Windows share modes (deny none / deny read and write) allowed.
//
// The convention, followed by every program of the suite that opens such a file (the
// register's journal, the journal viewer, the store close, the register's open-sale file):
//   - a share-mode open holds an open-file-description lock on one byte at
//     kShareLockOffset, far beyond any real file size, so it never meets the byte-range
//     locks of the data itself;
//   - an exclusive open holds an exclusive lock there, a shared open a shared lock;
//   - an open that conflicts (exclusive against anything, shared against exclusive) fails at
//     once with ShareConflictError; whoever must wait retries on its own clock;
//   - the lock lives as long as the open file description: closing the descriptor (or the
//     stream made from it) or the end of the process frees it.
// A plain open that does not follow the convention is not stopped (the locks are advisory).
// An exclusive lock needs a descriptor open for writing and a shared one a descriptor open
// for reading, so a read-only exclusive open and a write-only shared open are made read-write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/core/error.h"
#include "platform/fs/files.h"

namespace platform::fs {

inline constexpr std::uint64_t kShareLockOffset = 0x7FFFFFFF00000000ULL;

enum class ShareMode { Shared, Exclusive };

// Another open holds the file in a share mode that excludes this one. The message names the
// file.
class ShareConflictError : public FileError {
public:
    using FileError::FileError;
};

// What a share-mode open asks of the file.
enum class ShareAccess { Read, Write, ReadWrite };

struct ShareOpen {
    ShareAccess access = ShareAccess::ReadWrite;
    bool create = false;   // created when missing
    bool truncate = false; // emptied, but only once the share lock is held
    bool append = false;   // every write goes to the end
};

// Opens the file (path rules of paths.h, close-on-exec, created with mode 0666 less the
// umask) and takes its share lock. Throws ShareConflictError when another open holds a
// conflicting share mode (nothing is created or emptied then beyond what O_CREAT makes) and
// FileError for any other failure.
File open_with_share(std::string_view path, const ShareOpen& how, ShareMode mode);

// True when another open holds the file in a share mode that excludes `mode`; false also when
// the file does not exist or cannot be opened for reading.
bool share_conflicts(std::string_view path, ShareMode mode);

} // namespace platform::fs
