// The line about the focus item under the album title: its name with the picture's size and
// file length, a web link's URL, or what kind of locked picture it is.
#include "AlbumPaintParts.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumStoreHost.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "PathFolders.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "CommonKeyFiles.h"
#include "CommonText.h"
#include <stdio.h>

static int IsInShelfAlbumFolder(const char* path)
{
    const char* folder = HostGetShelfAlbumFolder();
    if (!path[0] || !folder || !folder[0] || !IsSameDriveLetter(path, folder))
        return 0;
    // a missing file has no short form; its spelling still tells
    return IsPathInFolderShort(path, folder) || IsPathInFolder(path, folder);
}

// The part after the last '\' or '/' (a "file:" URL may use either).
static const char* LastPathPart(const char* text)
{
    const char* part = text;
    for (const char* p = text; *p; p = StepDBCS(p))
        if (*p == '\\' || *p == '/')
            part = p + 1;
    return part;
}

static void FileSizeText(const char* path, char* out)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    double bytes = 0;
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        bytes = (double)data.nFileSizeHigh * 4294967296.0 + (double)data.nFileSizeLow;
    GetByteSizeString(bytes / 1048576.0, out, 0);
}

static void Append(char* out, int size, const char* text)
{
    int used = lstrlenA(out);
    if (used < size - 1) {
        lstrcpynA(out + used, text, size - used);
        MakeCertainOfDBCS(out);
    }
}

void BuildItemInfoText(AlbumRecord* album, int n, char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    char path[MAX_PATH];
    if (!album || !album->items || !IsItemFilled(album, n) || !GetItemPicturePath(album, n, path))
        return;
    char shown[MAX_PATH];
    if (IsInShelfAlbumFolder(path))
        lstrcpynA(shown, album->items[n].name, MAX_PATH);
    else if (!GetLongPath(path, shown) || !shown[0])
        lstrcpynA(shown, path, MAX_PATH); // a missing file has no long form
    char sizeText[BYTE_SIZE_TEXT], part[INTERNET_URL_SIZE + 64];
    FileSizeText(path, sizeText);
    const char* start = shown;
    switch (album->items[n].kind) {
    case FILE_KIND_LINKED:
        if (IsMovExtension(path)) {
            snprintf(part, sizeof(part), " (%s)", sizeText);
            Append(out, size, shown);
            Append(out, size, part);
            return;
        }
        start = path;
        break;
    case FILE_KIND_WEB_LINK: {
        char url[INTERNET_URL_SIZE];
        GetUrlFromUrlLinkFile(path, url);
        const char* shownUrl = _strnicmp(url, "file:", 5) == 0 ? LastPathPart(url + 5) : url;
        snprintf(part, sizeof(part), " (%s)", shownUrl);
        Append(out, size, GetFileName(path));
        Append(out, size, part);
        return;
    }
    case FILE_KIND_CONTROL_BUTTON: Append(out, size, GetFileName(path)); return;
    }
    int key = IsKeyFile(path);
    if (key < 0)
        return; // a locked picture of a form not read here: nothing to tell
    char word[64];
    SIZE pixels;
    if (key == 0 && GetImageSize(path, &pixels)) {
        FormatProgramString(part, sizeof(part), IDS_ITEM_INFO_PICTURE, (int)pixels.cx, (int)pixels.cy,
                            sizeText);
    } else if (key == 0) {
        LoadProgramString(IDS_ITEM_INFO_UNREADABLE, part, sizeof(part));
    } else {
        LoadProgramString(key < KEYFILE_MASK_FIRST ? IDS_ITEM_INFO_LOCKED : IDS_ITEM_INFO_MASKED, word,
                          sizeof(word));
        snprintf(part, sizeof(part), " (%s: %s)", sizeText, word);
    }
    Append(out, size, start);
    Append(out, size, part);
}
