// The layout library's folders and names, the default layout of each layout type, saving a spread
// as a user layout and remembering the chosen layout.
#include "LayoutLibrary.h"
#include "PageLayoutLibrary.h"
#include "LayoutLibraryIds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumStoreHost.h"
#include "PageLayoutLibrary.h"
#include "AlbumItemFiles.h"
#include "PageLayoutFile.h"
#include "SpreadOperations.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kDefaultLayout[] = "__def003.zll";

// Types 0 to 6 index the table, so type 3 gives "__def002.zll" with a font reset. A type outside
// the table that is not the own type gets "_def0000.zll" and keeps the fonts.
const char* DefaultLayoutForType(int layoutType, int* resetFonts)
{
    static const char* const kByType[] = { "__def003.zll", "__def004.zll", "__def005.zll", "__def002.zll",
                                           "__def001.zll", "__def000.zll", "__def005.zll" };
    if (layoutType == LAYOUT_TYPE_OWN) {
        *resetFonts = 0;
        return nullptr;
    }
    if (layoutType >= 0 && layoutType <= 6) {
        *resetFonts = 1;
        return kByType[layoutType];
    }
    *resetFonts = 0;
    return "_def0000.zll";
}

void GetLayoutLibraryFolder(const char* group, char* out)
{
    lstrcpynA(out, ProgramState.InstallFolder, MAX_PATH);
    CatPath(out, "LList");
    // A null, empty or "." group leaves out at the library's root.
    if (group && group[0] && lstrcmpA(group, ".") != 0)
        CatPath(out, group);
}

static void GetBuiltinLayoutPath(const char* name, char* out)
{
    GetLayoutLibraryFolder("000", out);
    CatPath(out, name);
}

// An empty out goes with the result 0, so a caller can't pick up the path of a file that does not
// exist.
int GetDefaultLayoutPath(char* out)
{
    GetBuiltinLayoutPath(kDefaultLayout, out);
    if (CheckFileExistence(out) == 1)
        return 1;
    out[0] = 0;
    return 0;
}

// Once the type is the own one, DefaultLayoutForType gives null, and the next
// InstallDefaultPageLayout leaves an existing PageCfg alone.
static void MarkOwnLayout(AlbumRecord* album)
{
    album->layoutType = LAYOUT_TYPE_OWN;
    album->layoutLock = 1;
    album->DspIco = 1;
}

void InstallDefaultPageLayout(AlbumRecord* album)
{
    char pageCfg[MAX_PATH], library[MAX_PATH];
    pageCfg[0] = 0;
    GetAlbumPageCfgPath(album, pageCfg);
    int resetFonts = 0;
    const char* name = DefaultLayoutForType(album->layoutType, &resetFonts);
    if (!name) {
        // With the own type only a missing PageCfg is filled in, and the album's fields are not
        // changed.
        if (pageCfg[0] && !CheckFileExistence(pageCfg) && GetDefaultLayoutPath(library))
            CopyFileA(library, pageCfg, FALSE);
        return;
    }
    GetBuiltinLayoutPath(name, library);
    int copied = 0;
    // The library file is checked before the old PageCfg is deleted, so a missing default does not
    // cost the album its present layout.
    if (pageCfg[0] && CheckFileExistence(library) == 1) {
        DeleteFileA(pageCfg);
        copied = CopyFileA(library, pageCfg, FALSE) != 0;
    }
    // The mark is set whether or not a file was copied, but the layout is applied only after a
    // copy.
    MarkOwnLayout(album);
    if (copied)
        ApplyPageLayout(album, resetFonts, 0);
}

static int ComparePaths(const void* a, const void* b)
{
    return lstrcmpiA((const char*)a, (const char*)b);
}

void SortLayoutPaths(char* list, int count)
{
    // Entries have a fixed size of MAX_PATH bytes, so qsort moves whole paths; a null list or a
    // single entry needs no sorting.
    if (list && count > 1)
        qsort(list, (size_t)count, MAX_PATH, ComparePaths);
}

static int IsLayoutFileName(const char* path)
{
    return HasExtension(path, "zll");
}

// The root and "user" groups take their names from the program's strings, any other group from
// name.ini in its own folder, with an empty name as the default.
static void GetGroupDisplayName(const char* group, char* out)
{
    if (lstrcmpA(group, ".") == 0) {
        LoadProgramString(IDS_OTHER_LAYOUTS, out, 256);
    } else if (lstrcmpiA(group, "user") == 0) {
        LoadProgramString(IDS_USER_LAYOUTS, out, 256);
    } else {
        char ini[MAX_PATH];
        GetLayoutLibraryFolder(group, ini);
        CatPath(ini, "name.ini");
        ReadProfileText("name", "0", "", out, 256, ini);
    }
}

int ListLayoutFiles(char** listOut, int* countOut, const char* group, char* displayNameOut)
{
    if (displayNameOut)
        GetGroupDisplayName(group, displayNameOut);
    char folder[MAX_PATH];
    GetLayoutLibraryFolder(group, folder);
    char* all = nullptr;
    int total = 0;
    if (!CollectFilePathUnderDir(folder, &all, &total, 0, 0))
        total = 0;
    // name.ini and anything else beside the layouts stay out of the list
    int count = 0;
    for (int i = 0; i < total; i++)
        if (IsLayoutFileName(all + (size_t)i * MAX_PATH)) {
            // Layouts move forward over skipped entries in the same block. For name.ini, a.zll,
            // b.zll the two layouts end up at 0 and 1. When count equals i the entry is already in
            // place, and memcpy must not copy a block onto itself.
            if (count != i)
                memcpy(all + (size_t)count * MAX_PATH, all + (size_t)i * MAX_PATH, MAX_PATH);
            count++;
        }
    if (count == 0)
        FreePtr(&all);
    SortLayoutPaths(all, count);
    if (countOut)
        *countOut = count;
    // The caller takes over the block when it passed listOut; a caller that wants just the count
    // leaves nothing to free.
    if (listOut)
        *listOut = all;
    else
        FreePtr(&all);
    return count;
}

// Carried through EnumDirEntries as the context: a block of MAX_PATH-sized names that grows by one
// entry per group found.
struct GroupScan {
    char* names;
    int count;
};

// Gives 0 at the first match, since one layout is enough to make a folder a group.
static int HasLayoutFile(const char* path, const WIN32_FIND_DATAA*, void* context)
{
    *(int*)context = 1;
    (void)path;
    return 0;
}

static int AddGroup(const char* path, const WIN32_FIND_DATAA* entry, void* context)
{
    if (!(entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 1;
    int found = 0;
    EnumDirEntries(path, "*.zll", HasLayoutFile, &found);
    if (!found)
        return 1;
    GroupScan* scan = (GroupScan*)context;
    // The result goes into grown first, so a failed growth leaves scan->names pointing at the
    // names collected so far.
    char* grown = (char*)ReAllocPtr2(scan->names, (size_t)(scan->count + 1) * MAX_PATH, 16 * MAX_PATH);
    if (!grown)
        return 0;
    scan->names = grown;
    lstrcpynA(scan->names + (size_t)scan->count * MAX_PATH, entry->cFileName, MAX_PATH);
    scan->count++;
    return 1;
}

int ListLayoutGroups(char** namesOut)
{
    char root[MAX_PATH];
    GetLayoutLibraryFolder(".", root);
    GroupScan scan = { nullptr, 0 };
    EnumDirEntries(root, "*", AddGroup, &scan);
    SortLayoutPaths(scan.names, scan.count);
    // Room for the root entry is added after the sort, which keeps "." last. Two groups give a
    // result of 3, and with no groups the list still holds ".".
    char* grown = (char*)ReAllocPtr2(scan.names, (size_t)(scan.count + 1) * MAX_PATH, 16 * MAX_PATH);
    if (!grown) {
        FreePtr(&scan.names);
        *namesOut = nullptr;
        return 0;
    }
    scan.names = grown;
    lstrcpyA(scan.names + (size_t)scan.count * MAX_PATH, ".");
    *namesOut = scan.names;
    return scan.count + 1;
}

// The lowest gap is used: with USER0000 and USER0002 present the result is USER0001. Nothing is
// reserved, so the file has to be written before the next call or the same path comes back.
int NextUserLayoutPath(const char* folder, char* out)
{
    for (int n = 0; n <= 9999; n++) {
        char name[32];
        snprintf(name, sizeof(name), "USER%04d.zll", n);
        lstrcpynA(out, folder, MAX_PATH);
        CatPath(out, name);
        if (!CheckFileExistence(out))
            return 1;
    }
    out[0] = 0;
    return 0;
}

static int EnsureFolder(const char* folder)
{
    // A plain file of that name is not accepted as the folder; CreateDirectoryA then fails and so
    // does the result.
    return CheckFileExistence(folder) == 2 || CreateDirectoryA(folder, nullptr);
}

int SaveSpreadAsUserLayout(AlbumRecord* album)
{
    if (!album->window || !album->items || album->frontCoverShown || album->backCoverShown)
        return 0;
    char root[MAX_PATH], folder[MAX_PATH], path[MAX_PATH], pageCfg[MAX_PATH];
    GetLayoutLibraryFolder(".", root);
    GetLayoutLibraryFolder("user", folder);
    // The root comes before the group folder because CreateDirectoryA makes one level only.
    if (!EnsureFolder(root) || !EnsureFolder(folder) || !NextUserLayoutPath(folder, path))
        return 0;
    pageCfg[0] = 0;
    GetAlbumPageCfgPath(album, pageCfg);
    // The album's present PageCfg goes along as the source, so that its pattern pictures are
    // carried over into the new layout.
    int ok = WriteLayoutFile(album, path, pageCfg[0] ? pageCfg : nullptr);
    if (ok)
        ShowInformation(album->window, IDS_LAYOUT_SAVED);
    return ok;
}

int SaveLayoutChoice(const char* path)
{
    char folder[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    char* slash = FindLastBackslash(folder);
    if (slash)
        *slash = 0;
    else
        folder[0] = 0;
    char* dirSlash = FindLastBackslash(folder);
    const char* dir = dirSlash ? dirSlash + 1 : folder;
    int ok = WriteProfileText("Layout", "Name", GetFileName(path), ProgramState.ProfilePath);
    // The second write is made even when the first failed, and the result needs both.
    ok &= WriteProfileText("Layout", "Dir", dir, ProgramState.ProfilePath);
    return ok ? 1 : 0;
}
