// The program's clipboard blocks: building them, checking what another process placed, and the
// clipboard calls around them.
#include "ClipboardTransfer.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Builds, checks and moves the blocks that carry album items and whole albums over the clipboard.
// Each block is one heap allocation whose first 32-bit word counts its records; the append
// functions take the address of the pointer because growing may move the block, and they raise
// that count after the data is in place. Reading copies clipboard memory before the clipboard is
// closed, and the copy must pass the matching check function before its offsets are followed. The
// functions that put data on the clipboard take over the block they are given: it ends up owned by
// the system or freed here.
static UINT Formats[3];

// A zero slot means not registered yet, so a registration that failed is tried again on the next
// call. Windows gives the same number for the same name in every process of the session, which is
// how two running copies of the program understand each other.
void RegisterClipboardFormatsOnce(void)
{
    static const char* const names[3] = { "album_atoms", "album_pages", "album_files" };
    for (int i = 0; i < 3; i++)
        if (!Formats[i])
            Formats[i] = RegisterClipboardFormatA(names[i]);
}

UINT AlbumClipboardFormat(int which)
{
    RegisterClipboardFormatsOnce();
    // An index outside 0 to 2 gives 0, the same value as a failed registration; callers take 0 as
    // no such format.
    return which >= 0 && which < 3 ? Formats[which] : 0;
}

int IsBareFileName(const char* name, size_t size)
{
    size_t n = 0;
    while (n < size && name[n])
        n++;
    // The scan stops at size, so n == size means no terminator was seen, and the string calls
    // below would run past the field. With a 260-byte field the longest accepted name has 258
    // bytes.
    if (n == 0 || n == size || n >= MAX_PATH - 1)
        return 0; // empty, or not terminated inside its field
    // Windows drops a trailing dot or blank when it creates a file, so such a name would end up as
    // a different file.
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || name[n - 1] == '.' || name[n - 1] == ' ')
        return 0;
    // Steps by character, not by byte: the second byte of a Shift-JIS character can be 0x5C, the
    // code of the backslash, and a plain byte scan would refuse valid Japanese names.
    for (const char* p = name; *p; p = StepDBCS(p)) {
        unsigned char c = (unsigned char)*p;
        if (IsDBCSLeadByteEx(932, c)) {
            if (!p[1])
                return 0; // a lead byte without its trail byte
            continue;
        }
        if (c < 0x20 || strchr("\\/:*?\"<>|", c))
            return 0;
    }
    // device names are not files, with or without an extension
    static const char* const devices[] = { "CON", "PRN", "AUX", "NUL", "COM", "LPT" };
    // Zero-filled and given at most 7 characters, so it stays terminated. "nul.txt" leaves "nul"
    // here.
    char base[8] = {};
    size_t b = 0;
    while (b < 7 && name[b] && name[b] != '.') {
        base[b] = name[b];
        b++;
    }
    for (const char* d : devices) {
        size_t len = strlen(d);
        // The name must end right after the device word, or, for words starting with C or L, after
        // one digit. "com1.txt" is refused through COM plus 1, while "com10" and "console" pass.
        if (_strnicmp(base, d, len) == 0 &&
            (base[len] == 0 || (len == 3 && base[len] >= '0' && base[len] <= '9' && base[len + 1] == 0 &&
                                (d[0] == 'C' || d[0] == 'L'))))
            return 0;
    }
    return 1;
}

// Copies the word instead of dereferencing a pointer, because records follow file bytes of any
// length and may start at an odd address. The caller makes sure that four bytes exist at that
// offset.
static uint32_t ReadWord(const void* block, size_t at)
{
    uint32_t v;
    memcpy(&v, (const char*)block + at, 4);
    return v;
}

static void WriteWord(void* block, size_t at, uint32_t v)
{
    memcpy((char*)block + at, &v, 4);
}

// Just the count word. No zero is stored here and the first append adds one to what it finds, so
// this depends on AllocPtr returning cleared memory.
void* NewAtomsBlock(void)
{
    return AllocPtr(4);
}

// The file's bytes and times; 1 ok.
static int ReadWholeFile(const char* path, void** bytes, FILETIME* created, FILETIME* written)
{
    *bytes = nullptr;
    // This handle serves only to read the times; LoadFile opens the path again once it is closed.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int ok = GetFileTime(h, created, nullptr, written) != 0;
    CloseHandle(h);
    return ok && LoadFile(path, bytes);
}

// Reads all the files before touching the block, so a failed read changes nothing. The item then
// goes at the old end, header first. Adding a 100-byte picture to a new 4-byte block puts the
// header at 4 and the picture at 856, and the block ends at 956.
int AppendAtomsItem(void** block, const char* picture, const char* sound, const char* text)
{
    const char* paths[3] = { picture, sound, text };
    void* bytes[3] = {};
    ClipboardItemHeader header;
    // An entry left at zero has an empty name, which CheckAtomsItem reads as no such file.
    // Clearing also keeps stray stack bytes out of the block, since the header is copied whole.
    memset(&header, 0, sizeof header);
    size_t size = GetPtrLen(*block), total = sizeof header;
    int ok = picture && picture[0];
    for (int f = 0; ok && f < 3; f++) {
        if (!paths[f] || !paths[f][0])
            continue;
        ClipboardFileEntry* e = &header.files[f];
        if (!ReadWholeFile(paths[f], &bytes[f], &e->created, &e->written)) {
            ok = 0;
            break;
        }
        // sound and text travel under the picture's base name with their own extensions
        lstrcpynA(e->name, GetFileName(picture), sizeof e->name);
        if (f != CLIP_PICTURE_FILE) {
            const char* ext = GetFileExtension(paths[f]);
            ChangeFileExtension(e->name, ext ? ext : "");
        }
        e->length = (uint32_t)GetPtrLen(bytes[f]);
        total += e->length;
    }
    // Lengths and offsets are 32-bit words in the format, which limits the size of the whole
    // block.
    if (ok && size + total > 0xFFFFFFFFu)
        ok = 0;
    void* grown = ok ? ReAllocPtr(*block, size + total) : nullptr;
    // The new pointer replaces the caller's only when growing succeeded; on failure *block still
    // holds the old one.
    if (grown) {
        *block = grown;
        size_t at = size + sizeof header;
        for (int f = 0; f < 3; f++) {
            ClipboardFileEntry* e = &header.files[f];
            if (!bytes[f])
                continue;
            // Offsets are set in the order picture, sound, text with no gaps, exactly as
            // CheckAtomsItem demands. The header can be copied only after this loop has filled
            // them in.
            e->offset = (uint32_t)at;
            memcpy((char*)grown + at, bytes[f], e->length);
            at += e->length;
        }
        memcpy((char*)grown + size, &header, sizeof header);
        WriteWord(grown, 0, ReadWord(grown, 0) + 1);
    }
    for (void*& b : bytes)
        FreePtr(&b);
    return grown != nullptr;
}

// The header of the item at offset at, checked; the offset of the next item, or 0.
static size_t CheckAtomsItem(const void* block, size_t size, size_t at, ClipboardItemHeader* header)
{
    // Comparing at with size first keeps the unsigned subtraction from wrapping round.
    if (at > size || size - at < sizeof *header)
        return 0;
    memcpy(header, (const char*)block + at, sizeof *header);
    // Each file present must start exactly at next and moves it on by its length. For an item at
    // offset 4 the picture must be at 856; if it has 100 bytes, a sound must be at 956. Files of
    // zero length are accepted.
    size_t next = at + sizeof *header;
    for (int f = 0; f < 3; f++) {
        const ClipboardFileEntry* e = &header->files[f];
        if (!e->name[0]) {
            if (f == CLIP_PICTURE_FILE)
                return 0;
            continue;
        }
        if (!IsBareFileName(e->name, sizeof e->name))
            return 0;
        // the bytes lie inside the block, in order, right after what came before
        if (e->offset != next || e->offset > size || e->length > size - e->offset)
            return 0;
        next = (size_t)e->offset + e->length;
    }
    // On success this is at least the 852 bytes of a header, so 0 is free to mean failure.
    return next;
}

int CheckAtomsBlock(const void* block, size_t size)
{
    if (!block || size < 4)
        return -1;
    uint32_t count = ReadWord(block, 0);
    // An item takes at least 852 bytes, so a larger count cannot be true. A 1000-byte block can
    // hold one item at most: 996 / 852 = 1. The limit also keeps the count within an int.
    if (count > (size - 4) / sizeof(ClipboardItemHeader))
        return -1;
    size_t at = 4;
    ClipboardItemHeader header;
    for (uint32_t i = 0; i < count; i++) {
        at = CheckAtomsItem(block, size, at, &header);
        if (!at)
            return -1;
    }
    return (int)count;
}

int WriteClipboardItemFiles(HWND, const void* block, const char* folder)
{
    size_t size = block ? GetPtrLen(block) : 0;
    // The whole block is checked before the first file is written, so a bad last item leaves
    // nothing in the folder.
    int count = CheckAtomsBlock(block, size);
    if (count <= 0)
        return 0;
    char written[64][MAX_PATH];
    int writtenCount = 0, ok = 1;
    size_t at = 4;
    ClipboardItemHeader header;
    for (int i = 0; ok && i < count; i++) {
        // Serves here as the iterator: it fetches the header and the next offset, and cannot fail
        // on a block that has just passed the check.
        at = CheckAtomsItem(block, size, at, &header);
        for (int f = 0; ok && f < 3; f++) {
            const ClipboardFileEntry* e = &header.files[f];
            if (!e->name[0])
                continue;
            char path[MAX_PATH];
            lstrcpynA(path, folder, MAX_PATH);
            // Counts the separator and leaves room for the terminator: a folder of 250 characters
            // takes a name of 8 but not of 9. A folder cut by the copy above is 259 long and is
            // refused here with any name.
            if (lstrlenA(path) + 1 + lstrlenA(e->name) >= MAX_PATH) {
                ok = 0;
                break;
            }
            CatPath(path, e->name);
            ok = SaveFile(path, (const char*)block + e->offset, e->length, &e->created, &e->written);
            if (ok && writtenCount < 64)
                lstrcpynA(written[writtenCount++], path, MAX_PATH);
        }
    }
    if (!ok)
        for (int i = 0; i < writtenCount; i++)
            DeleteFileA(written[i]);
    return ok;
}

void* NewAlbumFilesBlock(void)
{
    return AllocPtr(4);
}

// Adds a record of length, offset and bytes. Ten bytes added to a new block put the length at 4,
// the offset word with value 12 at 8, and end the block at 22. The length must not be zero, as
// CheckAlbumFilesBlock refuses an empty album.
int AppendAlbumFileBytes(void** block, const void* bytes, uint32_t length)
{
    size_t size = GetPtrLen(*block);
    if (size + 8 + (size_t)length > 0xFFFFFFFFu)
        return 0;
    void* grown = ReAllocPtr(*block, size + 8 + length);
    if (!grown)
        return 0;
    *block = grown;
    WriteWord(grown, size, length);
    WriteWord(grown, size + 4, (uint32_t)(size + 8));
    memcpy((char*)grown + size + 8, bytes, length);
    WriteWord(grown, 0, ReadWord(grown, 0) + 1);
    return 1;
}

int CheckAlbumFilesBlock(const void* block, size_t size)
{
    if (!block || size < 4)
        return -1;
    uint32_t count = ReadWord(block, 0);
    if (count > (size - 4) / 8)
        return -1;
    size_t at = 4;
    for (uint32_t i = 0; i < count; i++) {
        if (size - at < 8)
            return -1;
        uint32_t length = ReadWord(block, at), offset = ReadWord(block, at + 4);
        // The tests depend on their order: once offset equals at + 8 it is known to lie within the
        // block, so size - offset cannot wrap.
        if (offset != at + 8 || length == 0 || length > size - offset)
            return -1;
        at = (size_t)offset + length;
    }
    return (int)count;
}

// Records vary in length, so album k is found by walking from the first one. Neither k nor the
// words are checked here. The result points into the block and is valid only as long as the block
// is.
const void* AlbumFileBytes(const void* block, int k, uint32_t* length)
{
    size_t at = 4;
    for (int i = 0; i < k; i++)
        at = ReadWord(block, at + 4) + (size_t)ReadWord(block, at);
    *length = ReadWord(block, at);
    return (const char*)block + ReadWord(block, at + 4);
}

// A copy of a picture in a DIB clipboard handle: 16- and 32-bit pictures become 24-bit ones.
static void* PictureOfClipboardDib(HANDLE data)
{
    void* copy = data ? PtrFromHandle((HGLOBAL)data) : nullptr;
    if (!copy)
        return nullptr;
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)copy;
    // The size is tested before the header is read. Requiring the full 40-byte header turns away
    // the older 12-byte core header, and a bit count of 0 means an unusable picture.
    if (GetPtrLen(copy) < sizeof *info || info->biSize < sizeof *info || !GetDibBitCount(copy)) {
        FreePtr(&copy);
        return nullptr;
    }
    int bits = GetDibBitCount(copy);
    if (bits == 16 || bits == 32) {
        void* full = GetFullColorDib(copy);
        FreePtr(&copy);
        return full;
    }
    return copy;
}

int ReadClipboardData(HWND owner, void** picture, void** atoms)
{
    if (picture)
        *picture = nullptr;
    if (atoms)
        *atoms = nullptr;
    if (ProgramState.ViewerMode)
        return 1;
    if (!OpenClipboard(owner)) {
        ShowError(owner, IDS_CLIPBOARD_OPEN_FAILED);
        return 0;
    }
    if (picture) {
        if (IsClipboardFormatAvailable(CF_DIB))
            *picture = PictureOfClipboardDib(GetClipboardData(CF_DIB));
        // The fallback when no usable CF_DIB came through. Unlike that path, it turns every depth
        // other than 24 bits into a 24-bit picture.
        if (!*picture && IsClipboardFormatAvailable(CF_BITMAP)) {
            void* dib = DibFromBitmap((HBITMAP)GetClipboardData(CF_BITMAP), nullptr, 0);
            *picture = dib && GetDibBitCount(dib) != 24 ? GetFullColorDib(dib) : dib;
            // Conversion made a second picture or failed; either way the first one is no longer
            // needed. When no conversion took place both pointers are equal and the picture must
            // stay.
            if (*picture != dib)
                FreePtr(&dib);
        }
    }
    UINT format = AlbumClipboardFormat(CLIP_ATOMS);
    if (atoms && format && IsClipboardFormatAvailable(format)) {
        HANDLE data = GetClipboardData(format);
        *atoms = data ? PtrFromHandle((HGLOBAL)data) : nullptr;
    }
    CloseClipboard();
    return 1;
}

void* ReadClipboardBlock(HWND owner, UINT format)
{
    // Asked before opening, so a missing format returns null without a message; the user hears
    // only of a clipboard that cannot be opened.
    if (!format || !IsClipboardFormatAvailable(format))
        return nullptr;
    if (!OpenClipboard(owner)) {
        ShowError(owner, IDS_CLIPBOARD_OPEN_FAILED);
        return nullptr;
    }
    HANDLE data = GetClipboardData(format);
    void* copy = data ? PtrFromHandle((HGLOBAL)data) : nullptr;
    CloseClipboard();
    return copy;
}

// On the 9x family no block of 16 MB or more goes on the clipboard.
static int TooLargeForClipboard(HWND owner, const void* block)
{
    // A block of exactly 16 MB already counts as too large.
    if (!block || IsWinNT() || GetPtrLen(block) < CLIPBOARD_9X_LIMIT)
        return 0;
    ShowError(owner, IDS_CLIPBOARD_TOO_LARGE);
    return 1;
}

// The atoms block is used up on every path, failures included, so the caller must neither use nor
// free it afterwards. The picture stays the caller's, because a copy goes on the clipboard.
int PutOnClipboard(HWND owner, const void* picture, void* atoms)
{
    void* dib = picture ? GetPtrCopy(picture) : nullptr;
    if (picture && !dib) {
        FreePtr(&atoms);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    if (TooLargeForClipboard(owner, dib) || TooLargeForClipboard(owner, atoms)) {
        FreePtr(&dib);
        FreePtr(&atoms);
        return 0;
    }
    if (!OpenClipboard(owner)) {
        FreePtr(&dib);
        FreePtr(&atoms);
        ShowError(owner, IDS_CLIPBOARD_OPEN_FAILED);
        return 0;
    }
    // Frees the previous content and makes the owner window the clipboard's owner, which has to
    // happen before data is set.
    EmptyClipboard();
    int ok = 1;
    if (dib && SetClipboardData(CF_DIB, (HANDLE)dib))
        dib = nullptr; // the clipboard owns it now
    else if (dib)
        ok = 0;
    UINT format = AlbumClipboardFormat(CLIP_ATOMS);
    // An atoms block that cannot be placed, even because its format has no number, makes the call
    // fail, although a picture set just before stays on the clipboard.
    if (ok && atoms && format && SetClipboardData(format, (HANDLE)atoms))
        atoms = nullptr;
    else if (atoms)
        ok = 0;
    CloseClipboard();
    // Frees just what the system did not take, since pointers handed over were set to null above.
    FreePtr(&dib);
    FreePtr(&atoms);
    if (!ok)
        ShowError(owner, IDS_OUT_OF_MEMORY);
    return ok;
}

int PutClipboardBlock(HWND owner, UINT format, void* block)
{
    if (!format || !block || TooLargeForClipboard(owner, block)) {
        FreePtr(&block);
        return 0;
    }
    if (!OpenClipboard(owner)) {
        FreePtr(&block);
        ShowError(owner, IDS_CLIPBOARD_OPEN_FAILED);
        return 0;
    }
    EmptyClipboard();
    int ok = SetClipboardData(format, (HANDLE)block) != nullptr;
    CloseClipboard();
    // After a successful call the block belongs to the system and must not be freed here.
    if (!ok) {
        FreePtr(&block);
        ShowError(owner, IDS_OUT_OF_MEMORY);
    }
    return ok;
}
