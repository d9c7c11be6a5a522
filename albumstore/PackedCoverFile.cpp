// Packed cover files: the header, then the album's three cover files byte for byte.
#include "PackedCoverFile.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "CoverLibrary.h"
#include "MessageBoxes.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include <string.h>

namespace {
// Index k means the same picture in this table, in kLibraryFolders and in the header's pictures:
// front, back, spine.
const char* const kCoverFiles[3] = { "@FrCvr@", "@BkCvr@", "@SpCvr@" };
const int kLibraryFolders[3] = { COVER_LIBRARY_FRONT, COVER_LIBRARY_BACK, COVER_LIBRARY_SPINE };
} // namespace

int IsPackedCoverFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char magic[PACKED_COVER_MAGIC_SIZE];
    // The magic has no terminator, so it is compared by length; a file shorter than the magic
    // fails in the read.
    int ok = ReadWhole(file, magic, sizeof(magic)) && !memcmp(magic, PACKED_COVER_MAGIC, sizeof(magic));
    CloseHandle(file);
    return ok;
}

int ImportPackedCoverFile(HWND owner, const char* path)
{
    if (IsRestrictedUser()) {
        ShowError(owner, IDS_RESTRICTED_USER_DESIGN);
        return 0;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    PackedCoverHeader header;
    uint64_t size = GetOpenFileSize(file);
    int ok = ReadWhole(file, &header, sizeof(header)) &&
             !memcmp(header.magic, PACKED_COVER_MAGIC, PACKED_COVER_MAGIC_SIZE);
    // a bare file name only: any folder or drive part is dropped
    char name[PACKED_COVER_NAME_SIZE + 1] = "";
    if (ok) {
        // The field may be filled to its last byte, and the scan below needs a terminator.
        header.name[PACKED_COVER_NAME_SIZE - 1] = 0;
        const char* bare = header.name;
        // Stepping by whole characters keeps a double-byte trail byte equal to a backslash from
        // being taken for a separator. "C:\x\blue.jpg" leaves "blue.jpg".
        for (const char* p = header.name; *p; p = StepDBCS(p))
            if (*p == '\\' || *p == '/' || *p == ':')
                bare = p + 1;
        lstrcpynA(name, bare, sizeof(name));
        ok = IsPlainFileName(name);
        // The sum is made in 64 bits so that it cannot wrap round, and it bounds the sizes by the
        // file's own length before they are used for allocation.
        for (int k = 0; k < 3 && ok; k++)
            ok = (uint64_t)header.pictures[k][0] + header.pictures[k][1] <= size;
    }
    char front[MAX_PATH];
    if (ok && GetCoverLibraryFolder(COVER_LIBRARY_FRONT, front)) {
        CreateDirectoryA(front, nullptr);
        CatPath(front, name);
        // The name is made unique in the front folder, then read back, so that all three pictures
        // are stored under the same one, such as "blue(1).jpg".
        ok = GetUniqueFileName(front);
        lstrcpynA(name, GetFileName(front), sizeof(name));
    } else {
        ok = 0;
    }
    for (int k = 0; k < 3 && ok; k++) {
        char target[MAX_PATH];
        if (!GetCoverLibraryFolder(kLibraryFolders[k], target)) {
            ok = 0;
            break;
        }
        CreateDirectoryA(target, nullptr);
        CatPath(target, name);
        void* bytes = AllocPtr(header.pictures[k][1]);
        ok = bytes && SetFilePosition(file, header.pictures[k][0]) &&
             ReadWhole(file, bytes, header.pictures[k][1]);
        if (ok && !SaveFile(target, bytes, header.pictures[k][1], nullptr, nullptr)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            ok = 0;
        }
        FreePtr(&bytes);
    }
    CloseHandle(file);
    return ok;
}

int WritePackedCoverFile(HWND owner, AlbumRecord* album, const char* coverName, const char* path)
{
    PackedCoverHeader header;
    memset(&header, 0, sizeof(header));
    char name[MAX_PATH];
    lstrcpynA(name, coverName, MAX_PATH);
    ChangeFileExtension(name, "jpg");
    // Checked after the extension change, which can lengthen the name; at most 257 bytes fit
    // beside the terminator.
    if (!IsPlainFileName(name) || lstrlenA(name) >= PACKED_COVER_NAME_SIZE)
        return 0;
    EnsureAlbumCovers(album);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    // The zeroed header holds the place of the real one. Until that is written at the end the file
    // has no magic, so IsPackedCoverFile refuses a half-written file.
    int ok = WriteWhole(file, &header, sizeof(header));
    // Pictures follow the header without gaps: sizes 1000, 500 and 200 get the offsets 300, 1300
    // and 1800.
    uint32_t at = PACKED_COVER_HEADER_SIZE;
    for (int k = 0; k < 3 && ok; k++) {
        char cover[MAX_PATH];
        lstrcpynA(cover, kCoverFiles[k], MAX_PATH);
        GetAlbumFilePath(album, cover);
        void* bytes = nullptr;
        // Leaves at once, so the user is told of a failed read and not also of a failed write.
        if (!LoadFile(cover, &bytes)) {
            CloseHandle(file);
            ShowError(owner, IDS_FILE_READ_FAILED);
            return 0;
        }
        uint32_t size = (uint32_t)GetPtrLen(bytes);
        ok = WriteWhole(file, bytes, size);
        header.pictures[k][0] = at;
        header.pictures[k][1] = size;
        at += size;
        FreePtr(&bytes);
    }
    memcpy(header.magic, PACKED_COVER_MAGIC, PACKED_COVER_MAGIC_SIZE);
    lstrcpynA(header.name, name, PACKED_COVER_NAME_SIZE);
    // The header goes in last, over the placeholder, because offsets and sizes are known only
    // after the pictures are written.
    ok = ok && SetFilePosition(file, 0) && WriteWhole(file, &header, sizeof(header));
    CloseHandle(file);
    if (!ok)
        ShowError(owner, IDS_FILE_WRITE_FAILED);
    return ok;
}
