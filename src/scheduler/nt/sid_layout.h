// The identifier functions of the security binding, as pure code over the binary layout of an
// identifier. The layout, byte by byte:
//   0        revision (1)
//   1        sub-authority count n (0..15)
//   2..7     identifier authority, 6 bytes, most significant first (the NT authority is
//            0 0 0 0 0 5)
//   8..      n sub-authorities, each a 32-bit unsigned number stored little-endian
// Its length is 8 + 4 * n bytes. An identifier is valid when its revision is 1 and its count
// at most 15. The pointers the getters answer point into the identifier itself, so a
// sub-authority can be read and written in place (the host is little-endian, as checked
// below), and the block must be aligned for a 32-bit number, as every block the program
// allocates is.
#pragma once

#include "scheduler/nt/nt_types.h"

#include <bit>

namespace scheduler::sid_layout {

static_assert(std::endian::native == std::endian::little,
              "sub-authorities are read in place as little-endian 32-bit numbers");

inline constexpr BYTE kRevision = 1;
inline constexpr BYTE kMaxSubAuthorities = 15;
inline constexpr DWORD kHeaderBytes = 8;

// Builds an identifier of `count` (at most 8) sub-authorities in a new block, which FreeSid
// releases. FALSE with the last error 87 (invalid parameter) for a count above 8.
BOOL AllocateAndInitializeSid(const SidIdentifierAuthority* authority, BYTE count, DWORD s0, DWORD s1,
                              DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid);
// Frees a block of AllocateAndInitializeSid; answers null.
PSID FreeSid(PSID sid);
BOOL IsValidSid(PSID sid);
SidIdentifierAuthority* GetSidIdentifierAuthority(PSID sid);
BYTE* GetSidSubAuthorityCount(PSID sid);
DWORD* GetSidSubAuthority(PSID sid, DWORD index);
DWORD GetLengthSid(PSID sid);
// Equal when both are valid and have the same length and bytes.
BOOL EqualSid(PSID a, PSID b);

} // namespace scheduler::sid_layout
