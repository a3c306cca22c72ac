// The register's side of the store's day close, run from the posting pass: the spill once
// the day close has finished with this terminal (QVMCLOSE.DAT in its directory), and the
// merge of the local journal files on every pass while the store is open.
//
// Local files (the register's working directory): SALES.DAT (a record file of sale records),
// SALESTMP.DAT (the previous SALES.DAT while the spill runs), SALESNEW.DAT (the new SALES.DAT
// being built), JOURNAL.TMP and KEYHEAP.TMP (journal lines and key data not merged yet),
// JOURNAL.DAT, KEYHEAP.DAT, GRAND.DAT and SUMMARY.DAT.
#pragma once

namespace reg {

class SyncEngine;

inline constexpr const char* kSalesSpillFileName = "SALESTMP.DAT";
inline constexpr const char* kSalesRebuildFileName = "SALESNEW.DAT";

// SpillAfterDayClose: the local SALES.DAT is rewritten without the sales the store has
// (uploaded set) and opened again into the engine's sales slot; a "CLOSED" QVMCLOSE.DAT
// resets the terminal totals and is rewritten "OPEN" CR LF; journal.dat and keyheap.dat are
// deleted; the output files of the KEYDATA jobs marked CLEAR? (and not NO_SAVE?) are
// deleted; QVMCLOSE.DAT is removed.
//
// No sale is lost or doubled by a spill that stops part way: SALES.DAT is first renamed
// SALESTMP.DAT, the unsent records of SALESTMP.DAT and then of any SALES.DAT made since
// (sales rung up after a stopped spill) are written, in order, to SALESNEW.DAT, which
// replaces SALES.DAT in one step; only then is SALESTMP.DAT deleted. A spill that finds a
// SALESTMP.DAT left behind carries it the same way; a record of SALES.DAT that is already
// carried from SALESTMP.DAT (the same sale, whatever its posting flags) takes its place
// rather than being written twice. A spill that cannot read SALESTMP.DAT, or cannot write
// the new file, stops with every file as it was and QVMCLOSE.DAT kept, so the next pass
// tries again.
void SpillAfterDayClose(SyncEngine& engine);

// MergeLocalFiles: JOURNAL.TMP is appended to JOURNAL.DAT and deleted (kept when JOURNAL.DAT
// cannot be written), the same for KEYHEAP.TMP into KEYHEAP.DAT; then GRAND.DAT, SUMMARY.DAT,
// JOURNAL.DAT and KEYHEAP.DAT, those that exist, are copied to this terminal's directory,
// each through a temporary name renamed over the old copy; a copy that fails is skipped.
void MergeLocalFiles(SyncEngine& engine);

} // namespace reg
