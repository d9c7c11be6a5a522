// The bookshelves: dense shelf folders data, data1, data2 ... of the data folder, and the active one.
#include "Bookshelf.h"
#include "ProgramFolders.h"
#include "StringIds.h"
#include "PathFolders.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

// Keeps the shelf folders numbered without gaps and fills the record of the active shelf. At
// start-up stray temp and data folders are first taken in as shelves, then all are renumbered,
// leftovers are appended and the final list is counted. Only then is the stored active number
// checked and loaded, since the earlier steps can rename folders. Viewer mode skips all of this
// and has a single shelf. Each shelf's profile lies inside its own folder, so its name and album
// folder travel with it when it is renamed.
ActiveBookshelfRecord ActiveBookshelf;

// The listing loop stops before n reaches 512, so with shelf 0 at most 512 shelves are listed,
// though folder numbers may go up to 65534.
enum { MAX_SHELF_NUMBER = 65534, MAX_LISTED_SHELVES = 512 };

static const char kProfileName[] = "BKSPROF.DAT";

static void FolderInData(const char* name, char* out)
{
    lstrcpynA(out, ProgramState.DataFolder, MAX_PATH);
    CatPath(out, name);
}

static void ShelfNameOf(int n, char* out)
{
    // Shelf 0 carries no digit: 0 gives "data" and 3 gives "data3". The longest name, "data65534",
    // fits the callers' 16 bytes.
    if (n)
        wsprintfA(out, "data%d", n);
    else
        lstrcpyA(out, "data");
}

static void ParentFolder(const char* path, char* out)
{
    // Cuts at the last backslash, so "C:\a\b" becomes "C:\a". A path without one is copied
    // unchanged.
    lstrcpynA(out, path, MAX_PATH);
    char* slash = FindLastBackslash(out);
    if (slash)
        *slash = 0;
}

// A viewer set: the viewer program beside our folder, and its data folder beside the data folder.
static int ViewerSetDataFolder(char* out)
{
    // CheckFileExistence is compared with 1 for the program file and 2 for folders. All three must
    // be there. Otherwise out stays untouched and the caller goes on with the ordinary folder.
    char parent[MAX_PATH], probe[MAX_PATH];
    ParentFolder(ProgramState.InstallFolder, parent);
    lstrcpynA(probe, parent, MAX_PATH);
    CatPath(probe, "ZVIEWER.EXE");
    if (CheckFileExistence(probe) != 1)
        return 0;
    lstrcpynA(probe, parent, MAX_PATH);
    CatPath(probe, "viewer");
    if (CheckFileExistence(probe) != 2)
        return 0;
    ParentFolder(ProgramState.DataFolder, probe);
    CatPath(probe, "data");
    if (CheckFileExistence(probe) != 2)
        return 0;
    lstrcpynA(out, probe, MAX_PATH);
    return 1;
}

void GetBookshelfFolder(int n, char* out)
{
    // When the viewer set is complete the shelf number has no effect, and every n gives the same
    // folder.
    if (ProgramState.ViewerMode && ViewerSetDataFolder(out))
        return;
    char name[16];
    ShelfNameOf(n, name);
    FolderInData(name, out);
}

void GetBookshelfTempFolder(int n, char* out)
{
    char name[16];
    if (n)
        wsprintfA(name, "temp%d", n);
    else
        lstrcpyA(name, "temp");
    FolderInData(name, out);
}

static void ShelfProfilePath(int n, char* out)
{
    GetBookshelfFolder(n, out);
    CatPath(out, kProfileName);
}

void GetBookshelfAlbumFolder(int n, char* out)
{
    char shelf[MAX_PATH];
    GetBookshelfFolder(n, shelf);
    lstrcpynA(out, shelf, MAX_PATH);
    // Viewer mode leaves before the profile is read or changed and before a folder can be created.
    if (ProgramState.ViewerMode)
        return;
    char profile[MAX_PATH], dir[MAX_PATH];
    ShelfProfilePath(n, profile);
    ReadProfileText("common", "DataDir", "", dir, MAX_PATH, profile);
    // A DataDir equal to the shelf's own folder adds nothing, and as a stored path it would go
    // wrong once the folder is renumbered, so the entry is cleared.
    if (dir[0] && IsSamePathText(dir, shelf)) {
        WriteProfileText("common", "DataDir", nullptr, profile);
        dir[0] = 0;
    }
    // A redirected folder counts only while it exists. Otherwise the shelf folder is used, created
    // if need be, and the entry stays in the profile for when the folder returns.
    if (dir[0] && CheckFileExistence(dir) == 2) {
        lstrcpynA(out, dir, MAX_PATH);
        return;
    }
    if (CheckFileExistence(shelf) != 2)
        CreateFolder(shelf);
}

void GetBookshelfName(int n, char* out)
{
    char profile[MAX_PATH];
    ShelfProfilePath(n, profile);
    // read whole, then cut at 127 bytes on a character boundary: the reader's own cut is not
    char text[512];
    ReadProfileText("common", "bksname", "", text, sizeof(text), profile);
    const char* p = text;
    // Goes forward by whole characters while the end stays within 127 bytes. A two-byte character
    // starting at offset 126 would end at 128, so the name stops at 126 bytes. The caller's buffer
    // needs 128.
    while (*p) {
        const char* next = StepDBCS(p);
        if (next - text > 127)
            break;
        p = next;
    }
    memcpy(out, text, (size_t)(p - text));
    out[p - text] = 0;
}

int SetBookshelfName(int n, const char* name)
{
    char profile[MAX_PATH], text[128];
    ShelfProfilePath(n, profile);
    lstrcpynA(text, name ? name : "", sizeof(text));
    // The copy above cuts by bytes and can split a two-byte character, so the text is checked
    // after the cut. A null name is stored as empty text.
    MakeCertainOfDBCS(text);
    return WriteProfileText("common", "bksname", text, profile);
}

// Names of the data folder's entries that begin with prefix (without case), as a block of
// 260-byte names; collected first so that renaming does not disturb the listing.
struct EntryList {
    char* names;
    int count;
};

static void ListEntries(const char* prefix, int folders, EntryList* list)
{
    // The list is valid even when nothing matches. The caller frees names when done.
    list->names = nullptr;
    list->count = 0;
    char pattern[MAX_PATH];
    char mask[16];
    wsprintfA(mask, "%s*", prefix);
    FolderInData(mask, pattern);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    size_t prefixLength = strlen(prefix);
    do {
        int isFolder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // the system also matches short names; only the long name counts
        if (isFolder != folders || _strnicmp(fd.cFileName, prefix, prefixLength) != 0)
            continue;
        char* grown = (char*)ReAllocPtr(list->names, (size_t)(list->count + 1) * MAX_PATH);
        // When memory runs out the listing ends early, and the caller works with the entries found
        // so far.
        if (!grown)
            break;
        list->names = grown;
        lstrcpynA(list->names + (size_t)list->count * MAX_PATH, fd.cFileName, MAX_PATH);
        list->count++;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

static const char* EntryAt(const EntryList* list, int i)
{
    return list->names + (size_t)i * MAX_PATH;
}

static void DeleteFilesMatching(const char* prefix)
{
    EntryList files;
    ListEntries(prefix, 0, &files);
    for (int i = 0; i < files.count; i++) {
        char path[MAX_PATH];
        FolderInData(EntryAt(&files, i), path);
        // DeleteFile refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path);
    }
    FreePtr(&files.names);
}

static int ShelfExists(int n)
{
    char name[16], path[MAX_PATH];
    ShelfNameOf(n, name);
    FolderInData(name, path);
    // A plain file with a shelf's name does not count as a shelf.
    return CheckFileExistence(path) == 2;
}

static int MoveInData(const char* from, const char* to)
{
    char a[MAX_PATH], b[MAX_PATH];
    FolderInData(from, a);
    FolderInData(to, b);
    // MoveFile fails when the target exists, so a move cannot overwrite another shelf.
    return MoveFileA(a, b) ? 1 : 0;
}

static int MoveToShelf(const char* from, int n)
{
    char name[16];
    ShelfNameOf(n, name);
    return MoveInData(from, name);
}

// The number of a shelf folder name: 0 for "data", n for "data<n>" written plainly
// (no sign, no leading zero, at most MAX_SHELF_NUMBER); -1 for anything else.
static int ShelfNumberOf(const char* name)
{
    // The name must begin with the four letters of "data", in any case, which ListEntries ensures
    // for the callers here.
    const char* digits = name + 4;
    if (!*digits)
        return 0;
    // The length limit keeps atoi from overflowing. "data12" gives 12, "data07" gives -1 for its
    // leading zero, and "data99999" gives -1 because it is over the limit.
    if (*digits < '1' || *digits > '9' || strlen(digits) > 5)
        return -1;
    for (const char* p = digits; *p; p++)
        if (*p < '0' || *p > '9')
            return -1;
    int n = atoi(digits);
    return n <= MAX_SHELF_NUMBER ? n : -1;
}

static int IsTempDirName(const char* name)
{
    return lstrcmpiA(name, "TempDir") == 0;
}

// Stray shelf temp folders get a name of the data family; the next step adopts them as shelves.
static void AdoptStrayTempFolders(void)
{
    DeleteFilesMatching("temp");
    EntryList folders;
    ListEntries("temp", 1, &folders);
    for (int i = 0; i < folders.count; i++) {
        const char* name = EntryAt(&folders, i);
        if (IsTempDirName(name))
            continue;
        char from[MAX_PATH], to[MAX_PATH];
        FolderInData(name, from);
        FolderInData("data", to);
        // A folder that cannot be moved keeps its temp name, and AppendLeftoverTempFolders tries
        // it again after the renumbering.
        if (GetUniqueFileName(to))
            MoveFileA(from, to);
    }
    FreePtr(&folders.names);
}

static void NumberStrayDataFolders(void)
{
    DeleteFilesMatching("data");
    EntryList folders;
    ListEntries("data", 1, &folders);
    for (int i = 0; i < folders.count; i++) {
        const char* name = EntryAt(&folders, i);
        if (ShelfNumberOf(name) >= 0)
            continue;
        // Each stray folder searches from 1 again, since the one before may have taken a number.
        // With data, data1 and data3 present, "data_x" becomes data2.
        int n = 1;
        while (n <= MAX_SHELF_NUMBER && ShelfExists(n))
            n++;
        if (n <= MAX_SHELF_NUMBER)
            MoveToShelf(name, n);
    }
    FreePtr(&folders.names);
}

static int CountShelfFolders(void)
{
    EntryList folders;
    ListEntries("data", 1, &folders);
    int count = 0;
    for (int i = 0; i < folders.count; i++)
        if (ShelfNumberOf(EntryAt(&folders, i)) >= 0)
            count++;
    FreePtr(&folders.names);
    return count;
}

// Moves every shelf down to the first free number, keeping their order; returns the count.
static int RenumberShelvesDensely(int counted)
{
    // seen is both the number of shelves placed and the next free position. From data, data2 and
    // data5, data2 moves to data1 and data5 to data2, and the loop ends at the third shelf.
    int seen = 0;
    for (int k = 0; seen < counted && k <= MAX_SHELF_NUMBER; k++) {
        if (!ShelfExists(k))
            continue;
        if (k != seen) {
            char name[16];
            ShelfNameOf(k, name);
            // A shelf that cannot move keeps its number and is not counted, so the next one tries
            // for the same position.
            if (!MoveToShelf(name, seen))
                continue;
        }
        seen++;
    }
    return seen;
}

static void AppendLeftoverTempFolders(int count)
{
    EntryList folders;
    ListEntries("temp", 1, &folders);
    for (int i = 0; i < folders.count; i++) {
        const char* name = EntryAt(&folders, i);
        // count is the first number after the dense shelves, and it rises only after a successful
        // move, so no gap appears.
        if (!IsTempDirName(name) && MoveToShelf(name, count))
            count++;
    }
    FreePtr(&folders.names);
}

// The shelf list: data, then data1, data2 ... each moved to the name of its position.
// A folder that cannot take its name ends the list, so shelf n is always GetBookshelfFolder(n).
static int ListShelves(void)
{
    char first[MAX_PATH];
    FolderInData("data", first);
    // Shelf 0 must exist. It is created when missing, and 0 is returned if that fails.
    if (CheckFileExistence(first) != 2 && !CreateFolder(first))
        return 0;
    int count = 1;
    for (int n = 1; n < MAX_LISTED_SHELVES; n++) {
        if (!ShelfExists(n))
            continue;
        if (n != count) {
            char name[16];
            ShelfNameOf(n, name);
            // Leaving the loop here keeps the numbers below count unbroken. Later folders stay on
            // disk but are not listed.
            if (!MoveToShelf(name, count))
                break;
        }
        count++;
    }
    return count;
}

void LoadActiveBookshelf(int active)
{
    // The number is taken as given, so the caller must have checked it. Looking up the album
    // folder can also create the shelf folder.
    ActiveBookshelf.active = active;
    GetBookshelfFolder(active, ActiveBookshelf.shelfFolder);
    GetBookshelfAlbumFolder(active, ActiveBookshelf.albumFolder);
    ShelfProfilePath(active, ActiveBookshelf.profilePath);
    GetBookshelfName(active, ActiveBookshelf.name);
    ActiveBookshelf.lastFadedIn = -1;
}

int InitBookshelves(void)
{
    if (ProgramState.ViewerMode) {
        ActiveBookshelf.count = 1;
        LoadActiveBookshelf(0);
        return 1;
    }
    AdoptStrayTempFolders();
    NumberStrayDataFolders();
    int count = RenumberShelvesDensely(CountShelfFolders());
    AppendLeftoverTempFolders(count);
    count = ListShelves();
    if (count <= 0)
        return 0;
    ActiveBookshelf.count = count;
    int active = ReadProfileInt("common", "activebks", 0, ProgramState.ProfilePath);
    // The stored number may lie past the end of the list by now, and shelf 0 is taken then.
    if (active < 0 || active >= count || !ShelfExists(active))
        active = 0;
    LoadActiveBookshelf(active);
    return 1;
}
