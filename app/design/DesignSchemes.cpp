// Listing, recognising, installing and applying design schemes.
#include "DesignSchemes.h"
#include "DesignPacks.h"
#include "Bookends.h"
#include "DesignFiles.h"
#include "DesignStringIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Manages the numbered folders under DEFDESIGN, which must run from 0 without a gap because the
// searches stop at the first number that fails. Installing a pack compares its scheme name with
// the installed ones, then applies the match or unpacks into the next number and applies that.
// Applying selects each part through DesignPacks, so no scheme number is stored; the current
// scheme is worked out from where the six located parts lie. Listing demands every part, while the
// name search needs only a name.ini with a name.
static const char kDefDesign[] = "DEFDESIGN";
static const char kNameIni[] = "name.ini";
static const char kSection[] = "scheme";
static const char kKey[] = "name";

// The part patterns a scheme folder must hold, with its name.ini.
static const char* const kSchemeParts[] = { "BOOKEND*.*",   "SKINALBUM*.*", "SKINSHELF*.*",
                                            "SKINPRINT*.*", "SKINMENU*.*",  "SKINGUIDE*.*" };

// What a whole-scheme pack carries, in the order it is unpacked.
static const struct {
    // The bookend is missing here because it comes as either of two resources; UnpackScheme
    // handles it last.
    const char* resource;
    const char* file;
} kPackFiles[] = {
    { "NAMEINI", "name.ini" },           { "SKINGUIDEZPT", "SKINGUIDE.ZPT" },
    { "SKINPRINTZPT", "SKINPRINT.ZPT" }, { "SKINMENUZPT", "SKINMENU.ZPT" },
    { "SKINSHELFZPT", "SKINSHELF.ZPT" }, { "SKINALBUMZPT", "SKINALBUM.ZPT" },
};

// <install>\DEFDESIGN\<n>\<file> (file may be null); 0 when it does not fit.
static int SchemePath(int n, const char* file, char* out)
{
    char relative[64];
    snprintf(relative, sizeof(relative), "%s\\%d", kDefDesign, n);
    if (!InstallFolderPath(relative, out))
        return 0;
    // The 2 stands for the separator and the terminator: a folder of 250 characters takes name.ini
    // (8) exactly, and one character more is refused.
    if (file && strlen(out) + strlen(file) + 2 > MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    if (file)
        CatPath(out, file);
    return 1;
}

void ReadSchemeName(const char* iniPath, const char* fallback, char* name, int size)
{
    ReadProfileText(kSection, kKey, fallback, name, size, iniPath);
}

static int IsCompleteScheme(const char* folder)
{
    char found[MAX_PATH], ini[MAX_PATH];
    for (const char* pattern : kSchemeParts)
        if (!FindFirstMatchingFile(folder, pattern, found))
            return 0;
    // sizeof counts the terminator and the 1 is the separator, so a folder path may have up to 250
    // characters.
    if (strlen(folder) + sizeof(kNameIni) + 1 > MAX_PATH)
        return 0;
    lstrcpyA(ini, folder);
    CatPath(ini, kNameIni);
    return CheckFileExistence(ini) == 1;
}

// Starts with an empty block and grows it by one entry per scheme. When growing fails it returns
// 0, but *list and *count still describe the entries read so far and the caller still has to free
// them.
int ListDesignSchemes(int* count, DesignSchemeEntry** list)
{
    *count = 0;
    *list = (DesignSchemeEntry*)AllocPtr(0);
    if (!*list)
        return 0;
    char root[MAX_PATH];
    // A missing DEFDESIGN folder is no error: the result is 1 with an empty list.
    if (!InstallFolderPath(kDefDesign, root) || CheckFileExistence(root) != 2)
        return 1;
    for (int n = 0;; n++) {
        char folder[MAX_PATH], ini[MAX_PATH];
        if (!SchemePath(n, nullptr, folder) || CheckFileExistence(folder) != 2 || !IsCompleteScheme(folder) ||
            !SchemePath(n, kNameIni, ini))
            return 1;
        // Kept in its own variable so that a failure does not overwrite the pointer in *list.
        DesignSchemeEntry* grown = (DesignSchemeEntry*)ReAllocPtr(*list, sizeof(DesignSchemeEntry) * (n + 1));
        if (!grown)
            return 0;
        *list = grown;
        DesignSchemeEntry& e = grown[n];
        lstrcpyA(e.folder, folder);
        ReadSchemeName(ini, "no name", e.name, sizeof(e.name));
        *count = n + 1;
    }
}

int SchemeNumberOfPath(const char* path, int* number)
{
    char root[MAX_PATH];
    if (!path || !InstallFolderPath(kDefDesign, root))
        return 0;
    int n = lstrlenA(root);
    // Demands at least a separator and two more characters after the root. The separator test
    // rejects a sibling such as DEFDESIGN2.
    if (lstrlenA(path) < n + 3 ||
        CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, n, root, n) != CSTR_EQUAL ||
        path[n] != '\\')
        return 0;
    int value = 0;
    // For <install>\DEFDESIGN\12\SKINMENU.ZPT this gives 12. Stopping at 100000 keeps value at
    // 999999 or less, so it cannot overflow.
    for (const char* p = path + n + 1; *p >= '0' && *p <= '9' && value < 100000; p++)
        value = value * 10 + (*p - '0');
    *number = value;
    return 1;
}

int GetCurrentSchemeNumber(int* number)
{
    // the locate order matters: each may settle and write its key
    static const int kOrder[] = { DESIGN_BOOKSHELF, DESIGN_ALBUM,       DESIGN_BOOKEND,
                                  DESIGN_MENUSHEET, DESIGN_PRINTCENTRE, DESIGN_WIZARD };
    char paths[DESIGN_KIND_COUNT][MAX_PATH];
    // All six are located before any is compared. A part that is not found leaves an empty path,
    // which SchemeNumberOfPath rejects, so the answer is then 0.
    for (int i = 0; i < DESIGN_KIND_COUNT; i++)
        LocateDesignPart(kOrder[i], paths[i]);
    int first = -1;
    for (int i = 0; i < DESIGN_KIND_COUNT; i++) {
        int n = 0;
        // Folders 2, 2, 3 fail at the third part, and *number is left untouched.
        if (!SchemeNumberOfPath(paths[i], &n) || (first >= 0 && n != first))
            return 0;
        first = n;
    }
    *number = first;
    return 1;
}

int IsTotalDesignPack(const char* path)
{
    const char* ext = path ? GetFileExtension(path) : nullptr;
    if (!ext || lstrcmpiA(ext, "zpt") != 0)
        return 0;
    HMODULE module = LoadDesignLibrary(path);
    if (!module)
        return 0;
    int found = GetProcAddress(module, "ZelmioTotalDesignMarkerProc") != nullptr;
    FreeLibrary(module);
    return found;
}

// The scheme name a pack carries in its NAMEINI; 0 when it has none.
static int ReadPackSchemeName(const char* path, char* name, int size)
{
    char temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp))
        return 0;
    HMODULE module = LoadDesignLibrary(path);
    if (!module)
        return 0;
    // The profile reader needs a file path, so the resource goes through a temporary file that is
    // deleted after reading.
    int saved = SaveRawResData(module, "NAMEINI", temp);
    FreeLibrary(module);
    if (saved)
        ReadSchemeName(temp, "", name, size);
    DeleteFileA(temp);
    return saved && name[0];
}

// Names must match exactly, including case. With schemes A, B, A and a pack named A, existing is 0
// and next is 3: the first match is kept while the loop runs on to find the end.
int FindSchemeByPackName(const char* path, int* existing, int* next)
{
    char name[256] = "";
    if (!ReadPackSchemeName(path, name, sizeof(name)))
        return 0;
    *existing = -1;
    int n = 0;
    for (;; n++) {
        char ini[MAX_PATH], other[256] = "";
        // A number without a name.ini, or with an empty name, ends the search and becomes next.
        if (!SchemePath(n, kNameIni, ini) || CheckFileExistence(ini) != 1)
            break;
        ReadSchemeName(ini, "", other, sizeof(other));
        if (!other[0])
            break;
        if (*existing < 0 && strcmp(other, name) == 0)
            *existing = n;
    }
    *next = n;
    return 1;
}

static int EnsureFolder(const char* path)
{
    return CheckFileExistence(path) == 2 || CreateFolder(path);
}

// Unpacks the pack's files into folder; 0 at the first that cannot be written.
static int UnpackScheme(HMODULE module, const char* folder)
{
    char target[MAX_PATH];
    for (const auto& f : kPackFiles) {
        // Rebuilt for each file because CatPath appends to it. Lengths are not checked here; the
        // caller has made sure that the longest name fits.
        lstrcpyA(target, folder);
        CatPath(target, f.file);
        if (!SaveRawResData(module, f.resource, target))
            return 0;
    }
    lstrcpyA(target, folder);
    CatPath(target, "bookend.bmp");
    // The bitmap is tried first and the .abk only when that fails. A pack that yields neither
    // fails as a whole.
    if (SaveRawResData(module, "BOOKENDBMP", target))
        return 1;
    DeleteFileA(target); // a half-written picture must not stand for the bookend
    lstrcpyA(target, folder);
    CatPath(target, "bookend.abk");
    return SaveRawResData(module, "BOOKENDABK", target);
}

void InstallTotalDesignPack(const char* path)
{
    int existing = -1, next = 0;
    if (!ProgramState.DataFolderWritable || !IsTotalDesignPack(path) ||
        !FindSchemeByPackName(path, &existing, &next))
        return;
    // Comes before the restricted user check: applying an installed scheme copies no files, so it
    // stays open to such users.
    if (existing >= 0) {
        ApplyDesignScheme(existing);
        return;
    }
    if (IsRestrictedUser()) {
        ShowError(GetFocus(), IDS_RESTRICTED_USER_DESIGN);
        return;
    }
    char root[MAX_PATH], folder[MAX_PATH], found[MAX_PATH];
    // the longest file name written below is 13 characters. A nameless folder that holds files is
    // not a failed installation's leftover: its files are not ours to overwrite or delete.
    if (!InstallFolderPath(kDefDesign, root) || !SchemePath(next, nullptr, folder) ||
        strlen(folder) + 15 > MAX_PATH || FindFirstMatchingFile(folder, "*", found) || !EnsureFolder(root) ||
        !EnsureFolder(folder)) {
        // The length and leftover checks run before any folder is created. The 15 is 13 characters
        // plus separator and terminator.
        ShowError(GetFocus(), IDS_FILE_WRITE_FAILED);
        return;
    }
    HMODULE module = LoadDesignLibrary(path);
    if (!module)
        return;
    int written = UnpackScheme(module, folder);
    FreeLibrary(module);
    if (written) {
        ApplyDesignScheme(next);
        return;
    }
    // Clearing the partial files lets the next attempt use the same number, since a folder that
    // holds files is refused above.
    DeleteAllFilesUnderDir(folder);
    ShowError(GetFocus(), IDS_FILE_WRITE_FAILED);
}

void ApplyDesignScheme(int n)
{
    char path[MAX_PATH];
    if (!SchemePath(n, "bookend.bmp", path))
        return;
    // The same preference as in UnpackScheme: bitmap first, then .abk.
    if (CheckFileExistence(path) != 1)
        SchemePath(n, "bookend.abk", path);
    SelectBookend(path);
    static const struct {
        int kind;
        const char* file;
    } kParts[] = { { DESIGN_BOOKSHELF, "SKINSHELF.ZPT" },
                   { DESIGN_ALBUM, "SKINALBUM.ZPT" },
                   { DESIGN_MENUSHEET, "SKINMENU.ZPT" },
                   { DESIGN_PRINTCENTRE, "SKINPRINT.ZPT" },
                   { DESIGN_WIZARD, "SKINGUIDE.ZPT" } };
    for (const auto& part : kParts) {
        if (!SchemePath(n, part.file, path))
            continue;
        // Validates, stores and reloads each part on its own, so one bad part does not stop the
        // others.
        SelectDesignPart(part.kind, path);
        if (part.kind == DESIGN_BOOKSHELF && DesignServices.RepaintBookshelf)
            DesignServices.RepaintBookshelf();
        // ReloadKind never calls this hook, so the album windows are repainted from here.
        if (part.kind == DESIGN_ALBUM && DesignServices.RedrawAlbumWindows)
            DesignServices.RedrawAlbumWindows();
    }
}
