// A new album's folder and index, and the album defaults.
#include "Common.h"
#include <string.h>

// Creates an album folder with an index of empty frames, and supplies the default title and fonts.
// CreateNewAlbumProfile sends header and entries through WriteAll, which treats a short write as
// failure, into a temporary file. Only a completely written file is passed to ReplaceFileWith, so
// a failed write leaves an existing index untouched.
static int WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD put = 0;
    return WriteFile(file, data, size, &put, nullptr) && put == size;
}

COMMON_API int CreateNewAlbumProfile(const char* folder, int frameCount, const char* title, int coverStyle,
                                     int layoutType, int mountDesign)
{
    if (!folder || !folder[0] || frameCount < 0)
        return 0;
    // CheckFileExistence gives 2 for a folder. CreateDirectoryA makes just the last level, so the
    // parent must exist.
    if (CheckFileExistence(folder) != 2 && !CreateDirectoryA(folder, nullptr))
        return 0;
    char index[MAX_PATH], temp[MAX_PATH];
    lstrcpynA(index, folder, MAX_PATH);
    CatPath(index, "MMalbum");
    lstrcpynA(temp, index, MAX_PATH);
    ChangeFileExtension(temp, "tmp");

    AlbumIndexHeader* header = (AlbumIndexHeader*)AllocPtr(sizeof(AlbumIndexHeader));
    if (!header)
        return 0;
    // Eight bytes take in the seven characters and their terminating zero.
    memcpy(header->magic, "MMalbu4", 8);
    header->frameCount = frameCount;
    if (title)
        lstrcpynA(header->title, title, ALBUM_TITLE_SIZE);
    header->coverStyle = coverStyle;
    header->layoutType = layoutType;
    header->mountDesign = mountDesign;

    HANDLE file =
        CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FreePtr(&header);
        return 0;
    }
    int ok = WriteAll(file, header, sizeof(*header));
    // Empty frames: the length word and a zero record each
    uint8_t entry[ALBUM_INDEX_ENTRY_HEAD];
    memset(entry, 0, sizeof(entry));
    uint32_t length = ALBUM_INDEX_ENTRY_HEAD;
    // The length word counts itself, so an empty frame's length is the whole entry head.
    memcpy(entry, &length, 4);
    for (int i = 0; ok && i < frameCount; i++)
        ok = WriteAll(file, entry, sizeof(entry));
    // The file was opened without sharing and must be closed before it can replace the index.
    CloseHandle(file);
    FreePtr(&header);
    if (ok)
        ok = ReplaceFileWith(temp, index);
    if (!ok)
        DeleteFileA(temp);
    return ok;
}

COMMON_API char* GetDefAbmName(HINSTANCE, char* title)
{
    // "アルバム": stored as the album's title
    lstrcpynA(title, "\x83\x41\x83\x8b\x83\x6f\x83\x80", ALBUM_TITLE_SIZE);
    return title;
}

COMMON_API void GetDefAbmTxtFont(LOGFONTA* font)
{
    GetDefFont(font, 12);
}

COMMON_API void GetDefAbmBkTitleFont(LOGFONTA* font)
{
    GetDefFont(font, 24);
    font->lfWeight = FW_BOLD;
}
