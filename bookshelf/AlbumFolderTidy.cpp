// Tidying and renumbering the album folder before the album table is read from it.
#include "AlbumFolderTidy.h"
#include "BlockGrowth.h"
#include "BookshelfIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include <algorithm>
#include <string.h>

// Turns the folders found in an album folder into the run 0, 1, 2 ... that loading counts on.
// TidyAlbumFolder passes the directory's entries to TidyEntry, which deletes leftover files and
// collects the folders with a sort key; the block is then sorted and PlaceEntries renames from
// number 0 up. Names that are not plain numbers take keys from 10000 on, so they come after albums
// numbered below that. CountAlbumFolders reads the same run without changing anything.
enum { FIRST_OTHER_KEY = 10000 };

int IsOwnLeftoverFileName(const char* name)
{
    if (lstrcmpiA(name, "~zlwtest.tmp") == 0)
        return 1;
    // The length test comes first: 12 is 2 + 6 + 4, and it keeps name + 8 and the hex loop inside
    // the string. "zl00A1F3.tmp" passes, "zl1A.tmp" does not.
    if (strlen(name) != 12 || _strnicmp(name, "zl", 2) != 0 || lstrcmpiA(name + 8, ".tmp") != 0)
        return 0;
    for (int i = 2; i < 8; i++)
        if (!strchr("0123456789ABCDEFabcdef", name[i]))
            return 0;
    return 1;
}

uint64_t AlbumFolderSortKey(const char* name, uint64_t* nextOther)
{
    uint64_t value = 0;
    const char* p = name;
    // more than 18 digits would not fit: such a name sorts with the others
    for (; *p >= '0' && *p <= '9' && p - name < 18; p++)
        value = value * 10 + (uint64_t)(*p - '0');
    // "007" gives 7 and ties with "7". "7a", an empty name and a name of 19 digits fail this test
    // and take the next other key.
    if (p != name && !*p)
        return value;
    return (*nextOther)++;
}

struct FolderEntry {
    char name[MAX_PATH];
    uint64_t key;
};

struct EntryBlock {
    FolderEntry* entries;
    int count, capacity;
    int failed; // out of memory
};

static void JoinPath(const char* folder, const char* name, char* out)
{
    lstrcpynA(out, folder, MAX_PATH);
    CatPath(out, name);
}

struct TidyContext {
    EntryBlock* block;
    char protectedName[MAX_PATH];
    uint64_t nextOther;
};

static int TidyEntry(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    TidyContext* c = (TidyContext*)context;
    if (!(fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (IsOwnLeftoverFileName(fd->cFileName)) {
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path);
        }
        return 1;
    }
    // The protected folder gets no entry in the block and so takes no number. An empty
    // protectedName turns the test off.
    if (c->protectedName[0] && lstrcmpA(fd->cFileName, c->protectedName) == 0) {
        RemoveDirectoryA(path); // only when empty
        return 1;
    }
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        SetAllFileAttributesUnderDir(path, FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    }
    EntryBlock* b = c->block;
    if (!GrowBlockForOneMore(&b->entries, &b->capacity, b->count)) {
        b->failed = 1;
        return 0;
    }
    // Growing may move the block, so the pointer is taken after it.
    FolderEntry* e = &b->entries[b->count++];
    lstrcpynA(e->name, fd->cFileName, MAX_PATH);
    e->key = AlbumFolderSortKey(e->name, &c->nextOther);
    return 1;
}

// Whatever holds the name "target" moves to a free name first; when that is one of the entries
// still to be placed, its entry follows it.
static int ClearTargetName(const char* folder, const char* target, FolderEntry* later, int laterCount)
{
    char path[MAX_PATH], aside[MAX_PATH];
    JoinPath(folder, target, path);
    if (!CheckFileExistence(path))
        return 1;
    lstrcpynA(aside, path, MAX_PATH);
    if (!GetUniqueFileName(aside) || !MoveFileA(path, aside))
        return 0;
    // With 0, 00 and 1 on disk, 00 needs the name 1: folder 1 goes aside, its later entry takes
    // the new name, and the next turn moves it to 2. Without this the next move would look for a
    // folder that is no longer there.
    for (int i = 0; i < laterCount; i++)
        if (lstrcmpiA(later[i].name, target) == 0)
            lstrcpynA(later[i].name, GetFileName(aside), MAX_PATH);
    return 1;
}

static int PlaceEntries(const char* folder, FolderEntry* entries, int count)
{
    for (int i = 0; i < count; i++) {
        char target[16];
        wsprintfA(target, "%d", i);
        if (lstrcmpA(entries[i].name, target) == 0)
            continue;
        char from[MAX_PATH], to[MAX_PATH];
        JoinPath(folder, entries[i].name, from);
        JoinPath(folder, target, to);
        SetFileAttributesA(from, FILE_ATTRIBUTE_NORMAL);
        // At this point 0 .. i-1 are in place, so on failure i is the length of the unbroken run.
        if (!ClearTargetName(folder, target, entries + i + 1, count - i - 1) || !MoveFileA(from, to))
            return i;
        lstrcpynA(entries[i].name, target, MAX_PATH);
    }
    return count;
}

int TidyAlbumFolder(HWND owner, const char* folder, int* count)
{
    *count = 0;
    EntryBlock block = { nullptr, 0, 0, 0 };
    TidyContext context;
    context.block = &block;
    LoadProgramString(IDS_PROTECTED_FOLDER, context.protectedName, MAX_PATH);
    context.nextOther = FIRST_OTHER_KEY;
    EnumDirEntries(folder, "*", TidyEntry, &context);
    if (block.failed) {
        FreePtr(&block.entries);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    // ties keep the order the folders were listed in
    std::stable_sort(block.entries, block.entries + block.count,
                     [](const FolderEntry& a, const FolderEntry& b) { return a.key < b.key; });
    // a folder without an index gets a fresh one when the shelf reads its header
    int placed = PlaceEntries(folder, block.entries, block.count);
    FreePtr(&block.entries);
    *count = placed;
    return 1;
}

int CountAlbumFolders(const char* folder)
{
    int n = 0;
    for (;; n++) {
        char name[16], path[MAX_PATH];
        wsprintfA(name, "%d", n);
        JoinPath(folder, name, path);
        // 2 stands for a folder, so a plain file of that name ends the count, as does a gap: 0, 1,
        // 3 gives 2.
        if (CheckFileExistence(path) != 2)
            return n;
    }
}
