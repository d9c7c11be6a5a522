// Stored file units: whole folders of files inside a container file, each a 384-byte header and the
// file's bytes, and the running checksum over what a container writes.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "Common.h"
#include <string>
#include <vector>

// One unit per file under folder (sub-folders included), paths relative to root, at the file's
// position; adds every header and its bytes to *checksum when given. 1 done (also for a folder that
// cannot be listed), 0 when a file cannot be read or a write fails.
int WriteFolderUnits(HANDLE file, const char* root, const char* folder, uint32_t* checksum);
// Writes one unit for the file at path under the relative name; 1 ok.
int WriteFileUnit(HANDLE file, const char* path, const char* relative, uint32_t* checksum);

// Where a unit's relative path lands under folder: 1 with the full path in out when the path is
// relative, holds no drive, no empty, "." or ".." part, and its canonical form lies under folder.
int ResolveUnitTarget(const char* folder, const char* relative, char* out);

enum { UNIT_DONE = 1, UNIT_FAILED = 0, UNIT_REFUSED = -1 };
// Reads the bytes of the unit whose header was just read and saves them under folder with the
// unit's file times. UNIT_REFUSED for a path that would leave folder or a length beyond the
// remaining bytes (nothing is read or written then), UNIT_FAILED for a failed read or write.
int RestoreUnitBytes(HANDLE file, const StoredFileUnitHeader* header, const char* folder, uint64_t remaining);

// Position and length of an open file.
uint64_t GetFilePosition(HANDLE file);
int SetFilePosition(HANDLE file, uint64_t at);
uint64_t GetOpenFileSize(HANDLE file);
// Whole writes and reads; 1 when every byte went.
int WriteWhole(HANDLE file, const void* data, size_t size);
int ReadWhole(HANDLE file, void* data, size_t size);
// Writes and adds the bytes to the running checksum.
int WriteCounted(HANDLE file, const void* data, size_t size, uint32_t* checksum);

// Walks the units from `from` to `end` without reading their bytes: UNIT_DONE when they fill the
// range exactly and every path lands under folder, UNIT_REFUSED for a path outside or a length past
// the end, UNIT_FAILED for bytes that are no unit. The file is left at `from`.
int CheckUnitsToEnd(HANDLE file, uint64_t from, uint64_t end, const char* folder);

// Every file under folder (sub-folders included) appended to out; nothing for a folder that cannot
// be listed.
void CollectFilesUnder(const char* folder, std::vector<std::string>& out);
// 1 with *offset at the start of path's name relative to folder when path lies inside folder.
int RelativeNameOffset(const char* path, const char* folder, size_t* offset);
// Sums every byte of a container before its last four and compares with them: 1 equal, 0 not (or a
// read failed), -1 no memory. withProgress steps a progress window by the MiB when none is shown.
int ContainerChecksumMatches(HWND owner, HANDLE file, int withProgress);
