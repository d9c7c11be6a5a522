// Adding the pictures of a camera memory card: the first drive that holds a DCIM folder (or a
// memory-stick folder) with files, web memos copied into the album's _HTML_ folder.
#include "MemoryCardImport.h"
#include "AddPictures.h"
#include "AlbumCommandTargets.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonMedia.h"
#include <stdlib.h>
#include <string.h>

// Searches the drives for a camera card, lists its files, sorts them by date and hands the list to
// the insertion job. The list is one block of fixed MAX_PATH slots that grows while folders are
// walked; a callback returning 0 stops the nested walks and makes CollectCardFiles free the block.
// ImportFromMemoryCard sorts first, then settles the target album, and only then copies web memos,
// because the copy needs the album's folder.
enum { CARD_LIST_STEP = 65536 };

namespace {

struct CardList {
    char* paths;
    size_t bytes;
    int count;
    int webMemos;
};

int AppendCardPath(CardList* list, const char* path)
{
    // One step holds 252 slots of 260 bytes; the 253rd needs 65780 bytes and grows the block to
    // 131072. A single step is enough because one slot is added per call.
    size_t need = (size_t)(list->count + 1) * MAX_PATH;
    if (need > list->bytes) {
        char* grown = (char*)ReAllocPtr(list->paths, list->bytes + CARD_LIST_STEP);
        // The old block stays in list->paths on failure, so CollectCardFiles can still free it.
        if (!grown)
            return 0;
        list->paths = grown;
        list->bytes += CARD_LIST_STEP;
    }
    lstrcpynA(list->paths + (size_t)list->count * MAX_PATH, path, MAX_PATH);
    list->count++;
    return 1;
}

int StartsWithAscii(const char* name, const char* prefix)
{
    return _strnicmp(name, prefix, strlen(prefix)) == 0;
}

int IsDots(const char* name)
{
    return !strcmp(name, ".") || !strcmp(name, "..");
}

// Calls take(path, entry) for each entry of folder (no dots); stops at a 0.
template <class Take>
int EachEntry(const char* folder, Take take)
{
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    // A folder that cannot be listed counts as empty, not as a failure, so the search goes on with
    // its neighbours.
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    int result = 1;
    do {
        // In a do-while loop continue still runs FindNextFileA, so a skipped entry does not stall
        // the walk.
        if (IsDots(entry.cFileName))
            continue;
        char path[MAX_PATH];
        // A path that would not fit is skipped rather than cut: a folder of 200 characters takes
        // names of up to 58.
        if (strlen(folder) + 1 + strlen(entry.cFileName) >= MAX_PATH)
            continue;
        lstrcpynA(path, folder, MAX_PATH);
        CatPath(path, entry.cFileName);
        if (!take(path, entry)) {
            result = 0;
            break;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return result;
}

int IsFolderEntry(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Every file one level inside the sub-folders of DCIM; loose files and deeper folders are not taken.
int CollectDcim(const char* dcim, CardList* list)
{
    return EachEntry(dcim, [&](const char* sub, const WIN32_FIND_DATAA& entry) {
        if (!IsFolderEntry(entry))
            return 1;
        // The inner result is passed up, so a failed append ends both loops.
        return EachEntry(sub, [&](const char* file, const WIN32_FIND_DATAA& inner) {
            return IsFolderEntry(inner) ? 1 : AppendCardPath(list, file);
        });
    });
}

// CAMNET*\MEMO*\<MEMO folder's name>.HTM as web memos; every file of MOML* folders.
int CollectMemoryStick(const char* folder, CardList* list)
{
    return EachEntry(folder, [&](const char* sub, const WIN32_FIND_DATAA& entry) {
        if (!IsFolderEntry(entry))
            return 1;
        if (StartsWithAscii(entry.cFileName, "CAMNET"))
            return EachEntry(sub, [&](const char* memo, const WIN32_FIND_DATAA& inner) {
                if (!IsFolderEntry(inner) || !StartsWithAscii(inner.cFileName, "MEMO"))
                    return 1;
                char page[MAX_PATH];
                if (strlen(memo) + 2 + strlen(inner.cFileName) + 4 >= MAX_PATH)
                    return 1;
                lstrcpynA(page, memo, MAX_PATH);
                CatPath(page, inner.cFileName);
                lstrcatA(page, ".HTM");
                // As used here, 1 means a file and 2 a folder; a memo folder without its page is
                // passed over.
                if (CheckFileExistence(page) != 1)
                    return 1;
                list->webMemos = 1;
                return AppendCardPath(list, page);
            });
        if (StartsWithAscii(entry.cFileName, "MOML"))
            return EachEntry(sub, [&](const char* file, const WIN32_FIND_DATAA& inner) {
                return IsFolderEntry(inner) ? 1 : AppendCardPath(list, file);
            });
        return 1;
    });
}

// The path points into the caller's list, so the slots must stay put until the sorted copy is
// complete.
struct DatedPath {
    char stamp[16];
    const char* path;
};

int CompareDated(const void* a, const void* b)
{
    const DatedPath* x = (const DatedPath*)a;
    const DatedPath* y = (const DatedPath*)b;
    int c = strcmp(x->stamp, y->stamp);
    // qsort is not stable, so the path decides between equal stamps and keeps the order
    // repeatable.
    return c ? c : lstrcmpiA(x->path, y->path);
}

int IsWebMemoEntry(const char* path)
{
    const char* extension = GetFileExtension(path);
    return extension && !lstrcmpiA(extension, "htm") && StartsWithAscii(GetFileName(path), "MEMO");
}

// The folder holding the memo is copied whole into _HTML_ under a unique name; the entry then
// names the memo inside the copy, or is emptied when the copy failed.
void CopyWebMemo(const AlbumRecord* album, char* entry)
{
    char html[MAX_PATH], source[MAX_PATH], target[MAX_PATH];
    GetAlbumHtmlFolder(album, html);
    lstrcpynA(source, entry, MAX_PATH);
    char* slash = FindLastBackslash(source);
    if (!html[0] || !slash) {
        // Emptying the entry keeps its slot, so count and the positions of the other entries stay
        // valid.
        entry[0] = 0;
        return;
    }
    *slash = 0;
    if (CheckFileExistence(html) != 2 && !CreateDirectoryA(html, nullptr)) {
        entry[0] = 0;
        return;
    }
    lstrcpynA(target, html, MAX_PATH);
    // For an entry ending in MEMO0001\MEMO0001.HTM, source now ends with the folder MEMO0001, and
    // the copy takes that name unless GetUniqueFileName alters it.
    CatPath(target, GetFileName(source));
    GetUniqueFileName(target);
    if (!CreateDirectoryA(target, nullptr) || !RecursiveCopy(source, target, 1)) {
        entry[0] = 0;
        return;
    }
    // The new path is built aside because GetFileName(entry) still reads the old one from entry.
    char memo[MAX_PATH];
    lstrcpynA(memo, target, MAX_PATH);
    CatPath(memo, GetFileName(entry));
    lstrcpynA(entry, memo, MAX_PATH);
}

} // namespace

int CollectCardFiles(const char* root, char** out, int* count, int* webMemos)
{
    *out = nullptr;
    *count = 0;
    *webMemos = 0;
    char dcim[MAX_PATH], stick[MAX_PATH];
    lstrcpynA(dcim, root, MAX_PATH);
    CatPath(dcim, "DCIM");
    lstrcpynA(stick, root, MAX_PATH);
    CatPath(stick, MEMORY_STICK_FOLDER);
    int hasDcim = CheckFileExistence(dcim) == 2;
    int hasStick = CheckFileExistence(stick) == 2;
    if (!hasDcim && !hasStick)
        return 0;
    CardList list = {};
    // DCIM files come first when a card has both folders; if collecting them fails, the stick
    // folder is not walked.
    int ok = (!hasDcim || CollectDcim(dcim, &list)) && (!hasStick || CollectMemoryStick(stick, &list));
    if (!ok || !list.count) {
        FreePtr(&list.paths);
        return 0;
    }
    *out = list.paths;
    *count = list.count;
    *webMemos = list.webMemos;
    return 1;
}

int FindCardWithPictures(char** list, int* count, int* webMemos)
{
    char drives[128 + 4];
    memset(drives, 0, sizeof(drives));
    int n = MyGetLogicalDriveStrings(128, drives);
    // Each drive takes four bytes (letter, colon, backslash and NUL), hence the step of 4.
    for (int i = 0; i + 3 < n && drives[i]; i += 4) {
        char root[4] = { drives[i], ':', '\\', 0 };
        if (!MyGetDriveType(root))
            continue;
        if (CollectCardFiles(root, list, count, webMemos))
            return root[0];
    }
    return 0;
}

void SortCardFiles(char* list, int count)
{
    if (!list || count < 2)
        return;
    DatedPath* keys = (DatedPath*)malloc(sizeof(DatedPath) * (size_t)count);
    char* sorted = (char*)malloc((size_t)count * MAX_PATH);
    // When memory runs out the list simply keeps the card's own order.
    if (!keys || !sorted) {
        free(keys);
        free(sorted);
        return;
    }
    for (int i = 0; i < count; i++) {
        keys[i].path = list + (size_t)i * MAX_PATH;
        lstrcpynA(keys[i].stamp, ImageTimeStr(keys[i].path), sizeof(keys[i].stamp));
    }
    qsort(keys, (size_t)count, sizeof(DatedPath), CompareDated);
    for (int i = 0; i < count; i++)
        memcpy(sorted + (size_t)i * MAX_PATH, keys[i].path, MAX_PATH);
    memcpy(list, sorted, (size_t)count * MAX_PATH);
    free(keys);
    free(sorted);
}

int ImportFromMemoryCard(HWND owner, AlbumRecord* album, int item)
{
    if (!ConfirmOperation(owner, IDS_SEARCH_CARDS_CONFIRM))
        return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    char* list = nullptr;
    int count = 0, webMemos = 0;
    if (!FindCardWithPictures(&list, &count, &webMemos)) {
        SetCursor(old);
        ShowInformation(owner, IDS_NO_CARD_FOUND);
        return 0;
    }
    // The dates are read while the entries still name the files on the card.
    SortCardFiles(list, count);
    // PrepareTargetAlbum gets the album by address and can replace it, so the memo copies have to
    // wait for this call.
    if (!PrepareTargetAlbum(owner, &album)) {
        SetCursor(old);
        FreePtr(&list);
        return 0;
    }
    if (webMemos)
        for (int i = 0; i < count; i++) {
            char* entry = list + (size_t)i * MAX_PATH;
            if (IsWebMemoEntry(entry))
                CopyWebMemo(album, entry);
        }
    SetCursor(old);
    return HandOverInsertJob(owner, album, list, count, item);
}
