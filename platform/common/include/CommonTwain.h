// Scanners and cameras through the system's source manager (TWAIN_32.DLL): the user picks a source,
// the source runs its own user interface and hands over its pictures one by one.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The caller's record of one acquisition, read and written by SaveImageFromTwain.
struct TwainAcquireRecord {
    int32_t count;                // pictures saved so far (the caller counts)
    char folder[MAX_PATH];        // where SaveImageFromTwain writes
    HGLOBAL picture;              // the packed DIB just received
    char savedPath[MAX_PATH];     // the file SaveImageFromTwain wrote
    void* album;                  // the caller's target
    HWND owner;
    int32_t position;
};
#if !defined(_WIN64)
static_assert(sizeof(TwainAcquireRecord) == 540, "layout");
static_assert(offsetof(TwainAcquireRecord, picture) == 264, "layout");
static_assert(offsetof(TwainAcquireRecord, savedPath) == 268, "layout");
static_assert(offsetof(TwainAcquireRecord, album) == 528, "layout");
static_assert(offsetof(TwainAcquireRecord, owner) == 532, "layout");
static_assert(offsetof(TwainAcquireRecord, position) == 536, "layout");
#else
static_assert(sizeof(TwainAcquireRecord) == 560, "layout");
#endif

// Called once per picture with its packed DIB (valid during the call only; COMMON frees it), or with
// none when a transfer failed; nonzero asks for the next picture, 0 ends the acquisition.
typedef int(CALLBACK* TwainImageCallback)(HGLOBAL picture, void* context);

// The manager's source chooser; nonzero when a source was chosen (kept for AcquireFromTwainDevice).
COMMON_API int SelectTwainDevice(HWND owner);
// Opens the chosen source (the manager's default when none was chosen), shows its user interface and
// hands over its pictures until the source asks to be closed or the callback returns 0. Runs its own
// message loop on the calling thread. The number of pictures handed over; -1 when no source opened.
COMMON_API int AcquireFromTwainDevice(HWND owner, TwainImageCallback callback, void* context);
// The same with the source of that product name (the manager's default when it has none such) and
// the number of pictures asked of it (-1 any).
COMMON_API int AcquireFromNamedTwainSource(HWND owner, const char* productName, int transfers,
                                           TwainImageCallback callback, void* context);
// Writes record->picture as a new BMP file in record->folder and puts its path in record->savedPath.
// 1 ok; 0 leaves no file and an empty path.
COMMON_API int SaveImageFromTwain(TwainAcquireRecord* record);
