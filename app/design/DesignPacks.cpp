// The operations every design-pack kind shares: validate, locate, save the choice, select, find an
// installed copy, install, and open / close. Packs are mapped without running any of their code.
#include "DesignPacks.h"
#include "AlbumDesignImages.h"
#include "BookshelfDesignImages.h"
#include "Bookends.h"
#include "DesignFiles.h"
#include "DesignStringIds.h"
#include "MenuSheetIcons.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// One table row per kind drives the generic functions, and the named functions at the end only
// pass in their kind. A choice is stored relative to the install folder in the active shelf's
// profile, and locating it turns it back into a full path, with fallbacks when it is absent.
// Selecting validates the file, stores the choice and then reloads the pictures, in that order,
// because loaders such as the menu sheet's find their pack through the stored choice. Installing
// copies the file first and selects the copy. DesignServices links this layer to the windows.
DesignHooks DesignServices;

struct DesignKindInfo {
    // Null for the bookend, whose extension varies; LocateDesignPart then goes straight to the
    // pattern search.
    const char* installedName; // name of an installed copy
    const char* pattern;       // files of the kind in the install folder
    // Exported names that identify the kind. One hit is enough and null slots are skipped.
    const char* markers[2];
    const char* key;           // [common] key of BKSPROF.DAT
    const char* schemePattern; // default looked for in DEFDESIGN\0
    // With 0, a stored choice whose file is gone skips scheme 0 and falls through to the install
    // folder search.
    int schemeWhenMissing;     // scheme 0 is also tried when the stored choice no longer exists
};

// Indexed directly by DesignPackKind, so the rows must stay in the order of the enum:
// DESIGN_MENUSHEET = 2 is the third row.
static const DesignKindInfo kKinds[DESIGN_KIND_COUNT] = {
    { "SKINSHELF.ZPT",
      "skinshelf*.zpt",
      { "GetBookshelfResourceFileName", "BookshelfResourceMarkerProc" },
      "bksres",
      "SKINSHELF*.*",
      0 },
    { "SKINALBUM.ZPT",
      "skinalbum*.zpt",
      { "AlbumResourceMarkerProc", nullptr },
      "abmres",
      "SKINALBUM*.*",
      0 },
    { "SKINMENU.ZPT", "skinmenu*.zpt", { "MsResourceMarkerProc", nullptr }, "msres", "SKINMENU*.*", 1 },
    { "SKINPRINT.ZPT", "skinprint*.zpt", { "PcResourceMarkerProc", nullptr }, "pcres", "SKINPRINT*.*", 1 },
    { "SKINGUIDE.ZPT", "skinguide*.zpt", { "WizResourceMarkerProc", nullptr }, "wizres", "SKINGUIDE*.*", 0 },
    { nullptr, "bookend*.*", { nullptr, nullptr }, "BkEnd", "BOOKEND*.*", 0 },
};

static const char kCommon[] = "common";
// A backslash followed by the digit 0, the folder of scheme 0; it is not an escaped terminator.
static const char kSchemeZero[] = "DEFDESIGN\\0";

// Gives "" when the hook is not set, so callers test the first character and then neither read nor
// write a profile. The hook itself must not return null.
static const char* ShelfProfile(void)
{
    return DesignServices.ShelfProfilePath ? DesignServices.ShelfProfilePath() : "";
}

HMODULE LoadDesignLibrary(const char* path)
{
    if (!path || !path[0])
        return nullptr;
    // Map only: no entry point, no imports resolved; a pack is read for its exports and resources.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    // The error mode belongs to the whole process, so it is put back whether or not the load
    // succeeded.
    SetErrorMode(oldMode);
    return module;
}

static int HasZptExtension(const char* path)
{
    const char* ext = GetFileExtension(path);
    return ext && lstrcmpiA(ext, "zpt") == 0;
}

// The extension is tested before the file is mapped, so files of other types are never loaded.
// Bookends have no marker and go to their own check.
int IsDesignPackOfKind(int kind, const char* path)
{
    if (kind == DESIGN_BOOKEND)
        return IsBookendFile(path);
    // The range test also keeps the table index below in bounds.
    if (kind < 0 || kind >= DESIGN_BOOKEND || !path || !HasZptExtension(path))
        return 0;
    HMODULE module = LoadDesignLibrary(path);
    if (!module)
        return 0;
    int found = 0;
    for (const char* marker : kKinds[kind].markers)
        if (marker && GetProcAddress(module, marker))
            found = 1;
    FreeLibrary(module);
    return found;
}

// Tries the stored choice, then scheme 0, then the fixed installed name, then the first file that
// fits the pattern. Returns 1 with a full path, or 0 with out empty. out must hold MAX_PATH
// characters and kind must be valid, as it is not checked here. A hit in the last two steps is
// written to the profile, so a lookup can change it; a scheme 0 hit is not stored.
int LocateDesignPart(int kind, char* out)
{
    const DesignKindInfo& k = kKinds[kind];
    out[0] = 0;
    char value[MAX_PATH] = "";
    if (ShelfProfile()[0])
        ReadProfileText(kCommon, k.key, "", value, sizeof(value), ShelfProfile());
    char candidate[MAX_PATH] = "";
    if (value[0])
        InstallFolderPath(value, candidate);
    // If a stored SKINMENU1.ZPT was deleted, the menu sheet (flag 1) tries scheme 0. An album pack
    // in the same state (flag 0) keeps its dead candidate, which fails the test below and leads to
    // the install folder search.
    int tryScheme = !value[0] || (k.schemeWhenMissing && !CheckFileExistence(candidate));
    if (tryScheme) {
        char scheme[MAX_PATH], found[MAX_PATH];
        if (InstallFolderPath(kSchemeZero, scheme) && FindFirstMatchingFile(scheme, k.schemePattern, found))
            lstrcpyA(candidate, found);
    }
    // Only 1, a file, is accepted; a folder gives 2.
    if (candidate[0] && CheckFileExistence(candidate) == 1) {
        lstrcpyA(out, candidate);
        return 1;
    }
    char found[MAX_PATH] = "";
    if (k.installedName && InstallFolderPath(k.installedName, found) && CheckFileExistence(found) == 1) {
        // found it under its fixed name
    } else if (!FindFirstMatchingFile(ProgramState.InstallFolder, k.pattern, found)) {
        return 0;
    }
    lstrcpyA(out, found);
    // Only the bare name is stored, since the value is read back relative to the install folder.
    if (ShelfProfile()[0])
        WriteProfileText(kCommon, k.key, GetFileName(found), ShelfProfile());
    return 1;
}

// Does not validate the file. Nothing is stored when InstallRelativePart gives null or there is no
// profile.
void SaveDesignPartChoice(int kind, const char* path)
{
    const char* relative = InstallRelativePart(path);
    if (relative && ShelfProfile()[0])
        WriteProfileText(kCommon, kKinds[kind].key, relative, ShelfProfile());
}

// Old pictures are freed before new ones are loaded. Shelf and bookend share one branch because
// their pictures are loaded together. path matters only to the album branch.
static void ReloadKind(int kind, const char* path)
{
    switch (kind) {
    case DESIGN_BOOKSHELF:
    case DESIGN_BOOKEND:
        FreeBookshelfPackImages();
        LoadBookshelfPackImages();
        if (DesignServices.RepaintBookshelf)
            DesignServices.RepaintBookshelf();
        break;
    case DESIGN_ALBUM:
        // The hook runs only after a successful load, so open albums are not told of a pack that
        // gave no pictures.
        if (strlen(path) > strlen(ProgramState.InstallFolder)) {
            FreeAlbumPackImages();
            if (LoadAlbumPackImages() && DesignServices.AlbumPackChanged)
                DesignServices.AlbumPackChanged();
        }
        break;
    case DESIGN_MENUSHEET:
        FreeMenuSheetButtons();
        LoadMenuSheetImages();
        break;
    default: break; // print centre and wizard read their pack each time they open
    }
}

void SelectDesignPart(int kind, const char* path)
{
    if (!IsDesignPackOfKind(kind, path))
        return;
    // Must come before the reload, which would otherwise look up the previous choice.
    SaveDesignPartChoice(kind, path);
    ReloadKind(kind, path);
}

// Carries the searched path through the void* argument of FindMatchingFile.
struct EqualSearch {
    const char* path;
};

static int IsEqualToSearched(const char* candidate, void* arg)
{
    return EqualFile(candidate, ((EqualSearch*)arg)->path);
}

// Compares files with EqualFile, not by name, so a copy installed under another name that fits the
// kind's pattern is found too.
int FindInstalledDesignPart(int kind, const char* path, char* out)
{
    EqualSearch s = { path };
    return FindMatchingFile(ProgramState.InstallFolder, kKinds[kind].pattern, IsEqualToSearched, &s, out);
}

void InstallDesignPart(int kind, const char* path)
{
    char installed[MAX_PATH];
    // The kind check must precede the search, which indexes the table unchecked. A pack that is
    // already installed ends here and is neither copied nor selected.
    if (!ProgramState.DataFolderWritable || !IsDesignPackOfKind(kind, path) ||
        FindInstalledDesignPart(kind, path, installed))
        return;
    // Asked only once a copy is really needed, so a restricted user sees no error for an invalid
    // or already installed file.
    if (IsRestrictedUser()) {
        ShowError(GetFocus(), IDS_RESTRICTED_USER_DESIGN);
        return;
    }
    char target[MAX_PATH];
    if (kind == DESIGN_BOOKEND) {
        // The bookend keeps its extension: lion.bmp is installed as bookend.bmp, which bookend*.*
        // matches.
        const char* ext = GetFileExtension(path);
        char name[MAX_PATH];
        lstrcpyA(name, "bookend.");
        // "bookend." and the terminator take 9 of the 260 characters, so an extension of up to 250
        // is appended; a longer one is left off.
        if (ext && strlen(ext) < sizeof(name) - 9)
            lstrcatA(name, ext);
        if (!InstallFolderPath(name, target))
            return;
    } else if (!InstallFolderPath(kKinds[kind].installedName, target)) {
        return;
    }
    // CopyFileA is told to overwrite, so the unique name has to be settled first to spare an
    // existing file.
    if (!GetUniqueFileName(target) || !CopyFileA(path, target, FALSE))
        return;
    // Selects the copy, not the source, because the choice is stored relative to the install
    // folder.
    SelectDesignPart(kind, target);
    ShowInformation(GetFocus(), IDS_DESIGN_ADDED);
}

// Unlike the functions above, this and the next one accept any number and give null when it is out
// of range.
const char* DesignKindPattern(int kind)
{
    return kind >= 0 && kind < DESIGN_KIND_COUNT ? kKinds[kind].pattern : nullptr;
}

const char* DesignKindFileName(int kind)
{
    return kind >= 0 && kind < DESIGN_KIND_COUNT ? kKinds[kind].installedName : nullptr;
}

// Null when no pack is found or it does not load. The caller hands the module back to the matching
// close function, which accepts null.
static HMODULE OpenDesignPart(int kind)
{
    char path[MAX_PATH];
    return LocateDesignPart(kind, path) ? LoadDesignLibrary(path) : nullptr;
}

static void CloseDesignPart(HMODULE module)
{
    if (module)
        FreeLibrary(module);
}

// The named operations of each kind.
#define DESIGN_KIND_OPERATIONS(Name, kind)                                                                   \
    int Is##Name(const char* path)                                                                           \
    {                                                                                                        \
        return IsDesignPackOfKind(kind, path);                                                               \
    }                                                                                                        \
    int Locate##Name(char* out)                                                                              \
    {                                                                                                        \
        return LocateDesignPart(kind, out);                                                                  \
    }                                                                                                        \
    void Save##Name##Choice(const char* path)                                                                \
    {                                                                                                        \
        SaveDesignPartChoice(kind, path);                                                                    \
    }                                                                                                        \
    void Select##Name(const char* path)                                                                      \
    {                                                                                                        \
        SelectDesignPart(kind, path);                                                                        \
    }                                                                                                        \
    int FindInstalled##Name(const char* path, char* out)                                                     \
    {                                                                                                        \
        return FindInstalledDesignPart(kind, path, out);                                                     \
    }                                                                                                        \
    void Install##Name(const char* path)                                                                     \
    {                                                                                                        \
        InstallDesignPart(kind, path);                                                                       \
    }

// Each line defines six functions, here from IsBookshelfPack to InstallBookshelfPack.
DESIGN_KIND_OPERATIONS(BookshelfPack, DESIGN_BOOKSHELF)
DESIGN_KIND_OPERATIONS(AlbumPack, DESIGN_ALBUM)
DESIGN_KIND_OPERATIONS(MenuSheetPack, DESIGN_MENUSHEET)
DESIGN_KIND_OPERATIONS(PrintCentrePack, DESIGN_PRINTCENTRE)
DESIGN_KIND_OPERATIONS(WizardPack, DESIGN_WIZARD)

HMODULE OpenMenuSheetPack(void)
{
    return OpenDesignPart(DESIGN_MENUSHEET);
}
void CloseMenuSheetPack(HMODULE module)
{
    CloseDesignPart(module);
}
HMODULE OpenPrintCentrePack(void)
{
    return OpenDesignPart(DESIGN_PRINTCENTRE);
}
void ClosePrintCentrePack(HMODULE module)
{
    CloseDesignPart(module);
}
HMODULE OpenWizardPack(void)
{
    return OpenDesignPart(DESIGN_WIZARD);
}
void CloseWizardPack(HMODULE module)
{
    CloseDesignPart(module);
}

// The bookend's functions are written out because its check, IsBookendFile, is defined elsewhere
// and the macro would add another.
int LocateBookend(char* out)
{
    return LocateDesignPart(DESIGN_BOOKEND, out);
}
void SaveBookendChoice(const char* path)
{
    SaveDesignPartChoice(DESIGN_BOOKEND, path);
}
void SelectBookend(const char* path)
{
    SelectDesignPart(DESIGN_BOOKEND, path);
}
int FindInstalledBookend(const char* path, char* out)
{
    return FindInstalledDesignPart(DESIGN_BOOKEND, path, out);
}
void InstallBookend(const char* path)
{
    InstallDesignPart(DESIGN_BOOKEND, path);
}
