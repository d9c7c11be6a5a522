// Pictures, album items and whole albums on the clipboard: the program's three formats beside CF_DIB.
// Blocks are 32-bit little-endian; offsets count from the block's start.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

struct AlbumRecord;

enum { CLIP_ATOMS = 0, CLIP_PAGES = 1, CLIP_FILES = 2 };
// "album_atoms", "album_pages", "album_files", registered on first use.
UINT AlbumClipboardFormat(int which);
void RegisterClipboardFormatsOnce(void);

#pragma pack(push, 1)
struct ClipboardFileEntry {
    char name[260]; // bare file name, Shift-JIS; empty: no such file
    uint32_t length;
    uint32_t offset;
    FILETIME created;
    FILETIME written;
};
struct ClipboardItemHeader {
    ClipboardFileEntry files[3]; // picture, sound, text
};
#pragma pack(pop)
static_assert(sizeof(ClipboardFileEntry) == 284, "layout");
static_assert(offsetof(ClipboardFileEntry, length) == 260, "layout");
static_assert(offsetof(ClipboardFileEntry, offset) == 264, "layout");
static_assert(offsetof(ClipboardFileEntry, created) == 268, "layout");
static_assert(offsetof(ClipboardFileEntry, written) == 276, "layout");
static_assert(sizeof(ClipboardItemHeader) == 852, "layout");

enum { CLIP_PICTURE_FILE = 0, CLIP_SOUND_FILE = 1, CLIP_TEXT_FILE = 2 };
enum { CLIPBOARD_9X_LIMIT = 16 * 1024 * 1024 };

// A name that may be written into a folder as it is: no folder part, drive, "..", device or
// control characters, no characters Windows refuses in names.
int IsBareFileName(const char* name, size_t size);

// An atoms block: count, then per item its header and its bytes. The block grows as items are added.
void* NewAtomsBlock(void);
// Appends one item of up to three files (paths, "" or null for none); names as the format keeps
// them: the picture's own name, the sound and text under the picture's base name. 1 ok, 0 a file
// could not be read or no memory (the block stays as it was).
int AppendAtomsItem(void** block, const char* picture, const char* sound, const char* text);
// The item count of a well-formed block, or -1: every header, name, offset and length checked
// against the block's size.
int CheckAtomsBlock(const void* block, size_t size);
// Writes every item's files into folder under their names and times; 1 ok, 0 an ill-formed or
// empty block or a failed write (files written by this call are removed again).
int WriteClipboardItemFiles(HWND owner, const void* block, const char* folder);

// An album-files block: count, then per album its length, offset and bytes.
void* NewAlbumFilesBlock(void);
int AppendAlbumFileBytes(void** block, const void* bytes, uint32_t length);
// The album count of a well-formed block, or -1.
int CheckAlbumFilesBlock(const void* block, size_t size);
// The bytes of album k of a checked block.
const void* AlbumFileBytes(const void* block, int k, uint32_t* length);

// Puts the picture (CF_DIB, a copy) and the atoms block (taken over) on the clipboard. 1 ok; the
// user is told of failures.
int PutOnClipboard(HWND owner, const void* picture, void* atoms);
// Copies of the clipboard's picture (24-bit for 16- and 32-bit ones; CF_BITMAP converted) and atoms
// block; either out may be null. 1 ok (also in viewer mode with nothing read), 0 not opened.
int ReadClipboardData(HWND owner, void** picture, void** atoms);
// A copy of a clipboard block of the format, or null.
void* ReadClipboardBlock(HWND owner, UINT format);
// Puts one block (taken over) on the clipboard as the only content of its format. 1 ok.
int PutClipboardBlock(HWND owner, UINT format, void* block);
