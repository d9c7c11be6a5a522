// Reading the screen saver's album file: the header through COMMON, then the entry headers one by
// one, keeping only where each picture lies so that a picture is decoded when it is due.
#include "ScreenSaverAlbum.h"
#include "Common.h"
#include "CommonAlbumFiles.h"
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

// The number of folder names tried per user, and the largest picture, 268,435,456 bytes, that is
// listed for loading.
enum { MAX_USER_FOLDERS = 64, MAX_PICTURE_BYTES = 256 * 1024 * 1024 };

// out must hold MAX_PATH characters.
static void JoinPath(char* out, const char* folder, const char* name)
{
    lstrcpynA(out, folder, MAX_PATH);
    CatPath(out, name);
}

void FindScreenSaverDataFolder(const char* installFolder, const char* file, char* out)
{
    // Set first, so that each early return and a search without a match leave the install folder
    // as the answer.
    lstrcpynA(out, installFolder, MAX_PATH);
    char owner[MAX_PATH], appData[MAX_PATH];
    // The owner is compared as text below, so an 8.3 path must be expanded to match a stored long
    // one. If that fails the path is used as given.
    if (!GetLongPath(installFolder, owner) || !owner[0])
        lstrcpynA(owner, installFolder, MAX_PATH);
    if (!GetSystemFolderPath(CSIDL_APPDATA, appData) || !appData[0])
        return;
    const char* leaf = FindLastBackslash(owner) ? FindLastBackslash(owner) + 1 : owner;
    // the program names its per-user folders after the install folder, "name", "name (2)", ...
    for (int k = 1; k <= MAX_USER_FOLDERS; k++) {
        char name[MAX_PATH], folder[MAX_PATH], profile[MAX_PATH], claimed[MAX_PATH] = "", wanted[MAX_PATH];
        if (k == 1)
            lstrcpynA(name, leaf[0] ? leaf : "ZELMIO", MAX_PATH);
        else
            snprintf(name, sizeof(name), "%.240s (%d)", leaf[0] ? leaf : "ZELMIO", k);
        JoinPath(folder, appData, name);
        // A gap in the numbering does not end the search, as an earlier folder may have been
        // removed.
        if (CheckFileExistence(folder) != 2)
            continue;
        JoinPath(profile, folder, "Profile.dat");
        GetPrivateProfileStringA("common", "InstallDir", "", claimed, MAX_PATH, profile);
        JoinPath(wanted, folder, file);
        // The folder must name this install folder, ignoring case, and hold the file; a claim
        // alone is not enough.
        if (claimed[0] && !lstrcmpiA(claimed, owner) && CheckFileExistence(wanted) == 1) {
            lstrcpynA(out, folder, MAX_PATH);
            return;
        }
    }
}

// A short read counts as a failure, so callers never work on a partly filled buffer.
static int ReadAt(HANDLE file, uint64_t at, void* buffer, DWORD n)
{
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)at;
    DWORD got = 0;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && ReadFile(file, buffer, n, &got, nullptr) &&
           got == n;
}

// Walks from entry to entry by their stored total lengths. A bad entry ends the walk, but the
// places found before it are kept and the result is still 1.
int ReadAlbumPicturePlaces(const char* path, std::vector<AlbumPicturePlace>* places)
{
    places->clear();
    std::vector<uint8_t> header(ALBUM_FILE_HEADER_BUFFER), password(ALBUM_FILE_PASSWORD_SIZE);
    int version = 0, damaged = 0;
    DWORD offset = 0;
    if (GetAlbumFileHeader(path, header.data(), &version, password.data(), 0, &damaged, &offset) <= 0)
        return 0;
    const AlbumFileHeader* h = (const AlbumFileHeader*)header.data();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    // The last 4 bytes are kept out of the entries' range. A size that is unknown or not above 4
    // gives 0, and the loop stops at once.
    uint64_t end = GetFileSizeEx(file, &size) && size.QuadPart > 4 ? (uint64_t)size.QuadPart - 4 : 0;
    bool locked = !memcmp(h->magic, ALBUM_FILE_LOCKED_MAGIC, 8);
    // A locked album carries a password block between the header and the first entry.
    uint64_t at = (uint64_t)offset + ALBUM_FILE_HEADER_SIZE + (locked ? ALBUM_FILE_PASSWORD_SIZE : 0);
    for (int i = 0; i < h->frameCount; i++) {
        AlbumFileItemHeader item;
        if (at + sizeof(item) > end || !ReadAt(file, at, &item, sizeof(item)))
            break;
        uint64_t rest =
            item.total >= ALBUM_FILE_ITEM_HEADER_SIZE ? item.total - ALBUM_FILE_ITEM_HEADER_SIZE : 0;
        // Added up in 64 bits, so large damaged lengths cannot wrap round and pass the test
        // against rest.
        uint64_t parts = (uint64_t)item.pictureLength + item.soundLength + item.memoLength;
        if (item.total < ALBUM_FILE_ITEM_HEADER_SIZE || parts > rest || at + item.total > end)
            break; // a damaged entry: what lies behind it cannot be found
        // Entries without a name or picture, or with too large a picture, are left out, but the
        // walk goes on behind them.
        if (item.record.name[0] && item.pictureLength && item.pictureLength <= MAX_PICTURE_BYTES) {
            // The thumbnail's length is what the other parts leave over. With 1000 bytes behind
            // the item header and picture, sound and memo of 700, 100 and 50, it is 150, and the
            // picture starts 150 bytes after the item header.
            uint64_t thumbnail = rest - parts;
            places->push_back({ at + ALBUM_FILE_ITEM_HEADER_SIZE + thumbnail, item.pictureLength });
        }
        at += item.total;
    }
    CloseHandle(file);
    return 1;
}

// Opens the file anew for each picture, so no handle is held between slides. A failed open,
// allocation, read or decode gives null, which makes ShowNext pass on.
void* LoadAlbumPicture(const char* path, const AlbumPicturePlace& place)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    void* bytes = AllocPtr(place.length);
    void* dib = nullptr;
    if (bytes && ReadAt(file, place.offset, bytes, place.length))
        dib = DibFromMemoryImage(bytes, place.length);
    // The encoded bytes go before the return, so the DIB must not point into them.
    FreePtr(&bytes);
    CloseHandle(file);
    return dib;
}
