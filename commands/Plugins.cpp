// The plug-in table, the one program-wide parameter block, its callbacks and the calls of the
// album window, the shelf, the image window and the two named commands.
#include "Plugins.h"
#include "PluginBlock.h"
#include "Commands.h"
#include "AlbumCommandTargets.h"
#include "AlbumFileExport.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumCovers.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PictureSaving.h"
#include "ProgramState.h"
#include "RemovableMedia.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <vector>

// Keeps a table of menu entries read from the plug-in libraries and runs a chosen plug-in through
// one shared parameter block. LoadPluginMenu loads the libraries briefly to ask for their text and
// type, then lets them go. A Run function looks up its entry, has FillAlbumBlock set up Call and
// Current, runs the library under a fault guard in CallPlugin, takes back what it left and
// finishes with EndCall. While the plug-in runs, it calls back into the Plugin functions here,
// which work on the same Call and Current, so one call must end before the next is set up.
static struct {
    PluginMenuEntry* entries;
    int count;
    std::string savedPath; // "path" before the plug-ins' folders were added
    int pathChanged;
} Table;

// The callbacks take no arguments, so this static block is how they and the plug-in exchange
// values.
static PluginCall Call;
static struct {
    AlbumRecord* album; // the call's album, whatever the plug-in leaves in the block
    int kind;
    // Kept apart from the block's own count, so a plug-in that overwrites that word does not
    // change the range CallFrame accepts.
    int count;
    std::vector<std::string> albumFiles; // written by PluginWriteAlbumFile, deleted after the call
    int faulted;
} Current;

int PluginMenuCount(void)
{
    return Table.entries ? Table.count : 0;
}

// The pointer leads into the table's memory: it holds until AddEntry grows the table or
// UnloadPluginMenu frees it.
const PluginMenuEntry* PluginMenuEntryAt(int n)
{
    return n >= 0 && n < PluginMenuCount() ? &Table.entries[n] : nullptr;
}

// The outputs stay untouched when the result is 0; text points into the table and lives as long as
// the entry.
int PluginMenuEntryFields(int n, int* kind, const char** text, int* commandId)
{
    const PluginMenuEntry* e = PluginMenuEntryAt(n);
    if (!e)
        return 0;
    *kind = e->kind;
    *text = e->text;
    *commandId = e->commandId;
    return 1;
}

int LastPluginCallFaulted(void)
{
    return Current.faulted;
}

// Writes up to MAX_PATH bytes, so out must be a buffer of that size.
static void PluginFolder(char* out)
{
    lstrcpynA(out, ProgramState.InstallFolder, MAX_PATH);
    CatPath(out, "Plugin");
}

// Grows the table by one entry, which may move it. When memory runs out, the pointer and count
// keep their old values and the entry is left out.
static int AddEntry(const char* path, int kind, int second, const char* text, int id)
{
    auto* grown = (PluginMenuEntry*)ReAllocPtr(Table.entries, sizeof(PluginMenuEntry) * (size_t)(Table.count + 1));
    if (!grown)
        return 0;
    Table.entries = grown;
    PluginMenuEntry* e = &grown[Table.count++];
    ZeroMemory(e, sizeof(*e));
    lstrcpynA(e->path, path, sizeof(e->path));
    e->kind = kind;
    e->second = second;
    lstrcpynA(e->text, text, sizeof(e->text));
    e->commandId = id;
    return 1;
}

// These files get no menu entry; RunNamedPlugin starts two of them by file name.
static int IsHostedElsewhere(const char* name)
{
    return lstrcmpiA(name, "RetouchPad.plg") == 0 || lstrcmpiA(name, "BookCrafter.plg") == 0 ||
           lstrcmpiA(name, "PageSmith.plg") == 0;
}

// Sub-folders of the plug-in folder join "path", so plug-ins find the libraries kept in them.
static void ExtendSearchPath(const char* folder)
{
    // The first call returns the size with the NUL, the second the length without it: for "C:\A"
    // that is 5, then 4, so the resize drops the NUL from the string.
    DWORD need = GetEnvironmentVariableA("path", nullptr, 0);
    std::string old(need, '\0');
    if (need)
        old.resize(GetEnvironmentVariableA("path", &old[0], need));
    std::string added = old;
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*");
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strcmp(found.cFileName, ".") == 0 ||
                strcmp(found.cFileName, "..") == 0)
                continue;
            // With the folder C:\App\Plugin, a sub-folder Lib appends ";C:\App\Plugin\Lib".
            added += ";";
            added += folder;
            added += "\\";
            added += found.cFileName;
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    Table.savedPath = old;
    // Remembered so that UnloadPluginMenu puts the old value back, which also keeps a reload from
    // appending the same folders twice.
    Table.pathChanged = need != 0 || added != old;
    if (Table.pathChanged)
        SetEnvironmentVariableA("path", added.c_str());
}

// The album-level plug-ins offered for single pictures only (their Shift-JIS menu texts).
static int IsPictureOnlyPlugin(const char* text)
{
    static const char* const kTexts[] = {
        "\x83\x56\x81\x5b\x83\x8b\x83\x76\x83\x8a\x83\x93\x83\x67", // seal print
        "\x96\xbc\x8e\x68",                                             // business card
        "\x82\xcd\x82\xaa\x82\xab\x88\xf3\x8d\xfc",                         // post-card print
    };
    for (const char* t : kTexts)
        if (strcmp(text, t) == 0)
            return 1;
    return 0;
}

// Loads the library just long enough to ask for its text and type, and adds its entries. primary
// and secondary are the next free command ids and advance as entries are added. A library lacking
// one of the three exports, or giving an empty text, adds nothing.
static void ReadPlugin(const char* path, int* primary, int* secondary)
{
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return;
    auto menuString = (GetPluginMenuStringProc)(void*)GetProcAddress(module, "GetPluginMenuString");
    auto pluginType = (GetPluginTypeProc)(void*)GetProcAddress(module, "GetPluginType");
    auto function = GetProcAddress(module, "PluginFunction");
    char text[256] = "";
    int kind = 0, second = 0;
    if (menuString && pluginType && function) {
        menuString(text);
        text[127] = 0; // the menu keeps at most 127 bytes
        if (text[0])
            pluginType(&kind, &second);
    }
    // The text and type were copied into locals, so they outlast the library.
    FreeLibrary(module);
    if (!text[0] || !menuString || !pluginType || !function)
        return;
    // A plug-in of this type appears twice, once for the album and once for the single picture.
    // The first such plug-in gets ids 15000 and 15200. One with a picture-only text takes just a
    // secondary id, so the next primary id is not used up.
    if (kind == PLUGIN_CALL_ALBUM) {
        if (!IsPictureOnlyPlugin(text))
            AddEntry(path, PLUGIN_CALL_ALBUM, second, text, (*primary)++);
        AddEntry(path, PLUGIN_CALL_PICTURE, second, text, (*secondary)++);
    } else if (kind == PLUGIN_CALL_ALBUM_HALF) {
        // The same split for the two-halves type: kind 4 goes under a primary id and kind 5 under
        // a secondary one, both with the same path and text.
        AddEntry(path, PLUGIN_CALL_ALBUM_HALF, second, text, (*primary)++);
        AddEntry(path, PLUGIN_CALL_PICTURE_HALF, second, text, (*secondary)++);
    } else
        AddEntry(path, kind, second, text, (*primary)++);
}

// Rebuilds the table from scratch. A missing Plugin folder counts as success with an empty menu; 0
// is returned when the table cannot be allocated.
int LoadPluginMenu(void)
{
    if (ProgramState.ViewerMode)
        return 1;
    // Must come first: it frees the old table and restores "path" before ExtendSearchPath saves
    // and extends it again.
    UnloadPluginMenu();
    // An empty block rather than null, so that AddEntry has something to grow and a null result
    // can be told apart as lack of memory.
    Table.entries = (PluginMenuEntry*)AllocPtr(0);
    if (!Table.entries) {
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
        return 0;
    }
    char folder[MAX_PATH];
    PluginFolder(folder);
    if (CheckFileExistence(folder) != 2)
        return 1;
    SetCurrentDirectoryA(folder);
    ExtendSearchPath(folder);
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*.plg");
    int primary = IDM_PLUGIN_FIRST, secondary = IDM_PICTURE_PLUGIN_FIRST;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsHostedElsewhere(found.cFileName))
                continue;
            char path[MAX_PATH];
            lstrcpynA(path, folder, MAX_PATH);
            CatPath(path, found.cFileName);
            ReadPlugin(path, &primary, &secondary);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    SetCurrentDirectoryA(ProgramState.InstallFolder);
    return 1;
}

// Can be called with nothing loaded, as LoadPluginMenu does on its first run.
void UnloadPluginMenu(void)
{
    if (ProgramState.ViewerMode)
        return;
    FreePtr(&Table.entries);
    Table.count = 0;
    // An empty saved value removes the variable instead of setting it.
    if (Table.pathChanged)
        SetEnvironmentVariableA("path", Table.savedPath.empty() ? nullptr : Table.savedPath.c_str());
    Table.pathChanged = 0;
    Table.savedPath.clear();
}

// Looks up a command id, accepting either of two kinds; kindA 0 accepts an entry of whatever kind.
// The result points into the table.
static const PluginMenuEntry* FindEntry(int id, int kindA, int kindB)
{
    for (int n = 0; n < PluginMenuCount(); n++) {
        const PluginMenuEntry* e = &Table.entries[n];
        if (e->commandId == id && (kindA == 0 || e->kind == kindA || e->kind == kindB))
            return e;
    }
    return nullptr;
}

// ---- the block's callbacks

static int Guarded(void (*work)(void*), void* arg);
static void FreeHandle(void* handle);

// To change a pointer, read the set here, alter the copy and hand it to SetPointers. That keeps
// the 4-byte words and the full-width values in step on both targets.
static PluginPointers Pointers(void)
{
    return PluginPointersOf(&Call.block);
}

static void SetPointers(const PluginPointers& p)
{
    SetPluginPointers(&Call.block, p);
}

static void FreePicture(void)
{
    // The plug-in may have replaced the handle with a value that is no handle, so the release runs
    // under the guard. The field is cleared even when the release faults, so the same value is not
    // freed twice.
    PluginPointers p = Pointers();
    if (p.picture)
        Guarded(FreeHandle, p.picture);
    p.picture = nullptr;
    SetPointers(p);
}

// The frame the load and store callbacks work on, -1 when there is none.
static int CallFrame(void)
{
    AlbumRecord* album = Current.album;
    int index = Call.block.index;
    if (!album || !album->items || index < 0 || index >= Current.count)
        return -1;
    // For the album kinds, index counts within the selection when several items are selected,
    // otherwise it is the frame itself. With frames 4, 7 and 9 selected, the count is 3 and index
    // runs from 0 to 2, each mapped to a frame by GetSelectedItem. For a single picture the
    // focused item is used.
    int frame;
    if (Current.kind == PLUGIN_CALL_ALBUM || Current.kind == PLUGIN_CALL_ALBUM_HALF)
        frame = HasMultiSelection(album) ? GetSelectedItem(album, index) : index;
    else
        frame = album->focusItem;
    return frame >= 0 && frame < album->frameCount ? frame : -1;
}

// Decides between loading the file as a picture and falling back on the item's thumbnail.
static int IsStillPicture(const char* path)
{
    int kind = IsImage(path);
    return kind > 0 && kind != FILE_KIND_MOVIE_59 && kind != FILE_KIND_NO_PICTURE && kind < FILE_KIND_OWN_PROGRAM;
}

// Puts the picture of the frame chosen by index into the block, with its path, memo, sound and
// transparent colour. The old values are cleared first, so after a failure the plug-in finds a
// null picture rather than the previous one.
static void __cdecl PluginLoadPicture(void)
{
    FreePicture();
    Call.block.picturePath[0] = Call.block.memoPath[0] = Call.block.soundPath[0] = 0;
    AlbumRecord* album = Current.album;
    int frame = CallFrame();
    char path[MAX_PATH];
    if (frame < 0 || !IsItemFilled(album, frame) || !GetItemPicturePath(album, frame, path))
        return;
    if (CheckFileExistence(path) != 1 && album->items[frame].mediumId &&
        !AskForMedium(album->window, path, album->items[frame].mediumId))
        return;
    // Checked again because the file may still be absent after the medium was asked for.
    if (CheckFileExistence(path) != 1)
        return;
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    lstrcpynA(Call.block.picturePath, path, PLUGIN_PATH_SIZE);
    void* dib = IsStillPicture(path) ? LoadPictureDib(path, 0, nullptr) : GetItemThumbnailDib(album, frame);
    if (dib) {
        char companion[MAX_PATH];
        if (ItemHasMemo(album, frame)) {
            GetItemMemoPath(album, frame, companion);
            if (CheckFileExistence(companion) == 1)
                lstrcpynA(Call.block.memoPath, companion, PLUGIN_PATH_SIZE);
        }
        if (ItemHasSound(album, frame)) {
            GetItemSoundPath(album, frame, companion);
            if (CheckFileExistence(companion) == 1)
                lstrcpynA(Call.block.soundPath, companion, PLUGIN_PATH_SIZE);
        }
        Call.block.transparent = (uint32_t)GetTransparentColor(path);
        // On success the memory belongs to the handle, which FreePicture releases later; on
        // failure it is still ours and is freed here.
        HGLOBAL handle = PtrToHandle(dib);
        if (!handle)
            FreePtr(&dib);
        SetPluginPicture(&Call.block, handle);
    }
    SetCursor(cursor);
}

// Saves the picture in the block over the frame's own file. It works on the memory PtrFromHandle
// gives, and the handle stays in the block for FreePicture.
static void __cdecl PluginStorePicture(void)
{
    AlbumRecord* album = Current.album;
    int frame = CallFrame();
    char path[MAX_PATH];
    HGLOBAL handle = PluginPictureOf(&Call.block);
    if (frame < 0 || !handle || !IsItemFilled(album, frame) || !GetItemPicturePath(album, frame, path))
        return;
    void* dib = PtrFromHandle(handle);
    if (!dib)
        return;
    SaveChangeChoice inPlace = {};
    SaveEditedPicture(GetFocus(), path, dib, IsImage(path), GetAlbumNumber(album), &inPlace);
    FreePtr(&dib);
    // An album without a window has no thumbnails on display to refresh.
    if (album->window)
        RefreshAlbumThumbnails(album->window, album, frame);
}

static void FreeFileList(void)
{
    PluginPointers p = Pointers();
    FreePtr(&p.fileList);
    SetPointers(p);
    Call.block.fileCount = 0;
}

// Lists the album's tunes as an array of 260-byte paths. The return value is 0 in each case; the
// plug-in reads the result from fileList and fileCount.
static int __cdecl PluginGetAlbumFiles(void)
{
    FreeFileList();
    if (!Current.album)
        return 0;
    std::vector<std::string> tunes;
    char tune[MAX_PATH];
    for (int n = 0; GetAlbumBgm(Current.album, tune, n); n++)
        tunes.push_back(tune);
    PluginPointers p = Pointers();
    // One block holds the whole list: three tunes take 3 * 260 = 780 bytes, and tune i starts at
    // byte i * 260.
    p.fileList = (char(*)[PLUGIN_PATH_SIZE])AllocPtr(tunes.size() * PLUGIN_PATH_SIZE);
    if (!p.fileList)
        return 0;
    for (size_t i = 0; i < tunes.size(); i++)
        lstrcpynA(p.fileList[i], tunes[i].c_str(), PLUGIN_PATH_SIZE);
    SetPointers(p);
    Call.block.fileCount = (int32_t)tunes.size();
    return 0;
}

static void FreeCovers(void)
{
    PluginPointers p = Pointers();
    FreePtr(&p.frontCover);
    FreePtr(&p.spineCover);
    FreePtr(&p.backCover);
    SetPointers(p);
}

// Frees the covers of an earlier request first, so a plug-in may ask repeatedly. Without an album
// the three covers stay null.
static void* __cdecl PluginGetCovers(void)
{
    FreeCovers();
    PluginPointers p = Pointers();
    if (Current.album) {
        p.frontCover = LoadAlbumFrontCoverDib(Current.album);
        p.spineCover = LoadAlbumSpineDib(Current.album);
        p.backCover = LoadAlbumBackCoverDib(Current.album);
    }
    SetPointers(p);
    return p.backCover;
}

// Writes the album to a new file in the temporary folder and gives the plug-in just its name. 1
// means the file is there; on 0 the name is empty.
static int __cdecl PluginWriteAlbumFile(void)
{
    Call.block.albumFileName[0] = 0;
    if (!Current.album)
        return 0;
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.TempFolder, MAX_PATH);
    CatPath(path, "abmfile.abm");
    if (!GetUniqueFileName(path) || !WriteAlbumFile(GetFocus(), path, Current.album, 0, 0, 0))
        return 0;
    // Noted for EndCall, which deletes the file, so the plug-in has to finish with it before it
    // returns.
    Current.albumFiles.push_back(path);
    const char* name = strrchr(path, '\\');
    lstrcpynA(Call.block.albumFileName, name ? name + 1 : path, PLUGIN_PATH_SIZE);
    return 1;
}

// ---- the call

// A fault inside the plug-in ends its call, not the program: the handler sends the faulting thread
// to a landing that jumps back to the caller's frame.
static void* FaultReturn[5];
// The thread that entered Guarded. A jump back is possible on this thread alone, since the saved
// frame lies on its stack.
static DWORD CallThread;
static volatile LONG InsidePlugin;
static PVOID volatile FaultHandler;
// Static and volatile, as a local or a register copy could be stale after the jump.
static volatile int FaultOk;
// A separate stack for the landing, because the thread's own may be used up when the fault is a
// stack overflow.
alignas(16) static unsigned char LandingStack[64 * 1024];

// Runs as if called at the point of the fault. It has to be a function apart from Guarded, as the
// builtin pair may not jump within one function.
static void __cdecl LandFromFault(void)
{
    __builtin_longjmp(FaultReturn, 1);
}

// Takes over a listed processor fault of the guarded thread by rewriting its registers, so that it
// resumes in LandFromFault. Other codes and threads pass on to the next handler; C++ exceptions
// are among those passed on.
static LONG CALLBACK PluginFaultHandler(EXCEPTION_POINTERS* info)
{
    if (!InsidePlugin || GetCurrentThreadId() != CallThread)
        return EXCEPTION_CONTINUE_SEARCH;
    switch (info->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_STACK_OVERFLOW: break;
    default: return EXCEPTION_CONTINUE_SEARCH;
    }
    // Cleared before the landing, so a further fault there goes to the other handlers instead of
    // coming round here again.
    InsidePlugin = 0;
    // One pointer below a 16-byte boundary, as the stack stands right after a call has pushed its
    // return address. On x86_64 that is an address ending in 8, the alignment a function expects
    // on entry.
    uintptr_t top = ((uintptr_t)(LandingStack + sizeof(LandingStack)) & ~(uintptr_t)15) - sizeof(void*);
#if defined(_M_X64) || defined(__x86_64__)
    info->ContextRecord->Rsp = top;
    info->ContextRecord->Rip = (DWORD64)(uintptr_t)LandFromFault;
#else
    info->ContextRecord->Esp = (DWORD)top;
    info->ContextRecord->Eip = (DWORD)(uintptr_t)LandFromFault;
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Runs work(arg) with the fault handler on; 0 when it faulted.
static int __attribute__((noinline)) Guarded(void (*work)(void*), void* arg)
{
    if (InsidePlugin) { // a callback of the plug-in: the call's guard covers it
        work(arg);
        return 1;
    }
    // Set before InsidePlugin, because the handler compares the faulting thread with it.
    CallThread = GetCurrentThreadId();
    FaultHandler = AddVectoredExceptionHandler(1, PluginFaultHandler);
    FaultOk = 1;
    // Returns 0 on the first pass, which runs the work, and 1 when the landing jumps back. Both
    // ways meet below, where the guard is taken down.
    if (__builtin_setjmp(FaultReturn))
        FaultOk = 0; // back from the landing: only statics are trusted here
    else {
        InsidePlugin = 1;
        work(arg);
    }
    InsidePlugin = 0;
    if (FaultHandler)
        RemoveVectoredExceptionHandler(FaultHandler);
    FaultHandler = nullptr;
    int ok = FaultOk;
    return ok;
}

static void CallFunction(void* function)
{
    ((PluginFunctionProc)function)(&Call.block);
}

// The slot carries the handle in and the pointer out, since guarded work has a single argument and
// no result.
static void ReadHandle(void* io)
{
    void** slot = (void**)io;
    *slot = PtrFromHandle((HGLOBAL)*slot);
}

static void FreeHandle(void* handle)
{
    GlobalFree((HGLOBAL)handle);
}

// A copy of the picture a plug-in left in the block (its handle may be anything).
static void* PictureHandedBack(void)
{
    // Null when the block holds no picture or reading it faulted; otherwise the caller frees the
    // result.
    void* io = PluginPictureOf(&Call.block);
    if (!io || !Guarded(ReadHandle, &io))
        return nullptr;
    return io;
}

// Loads the plug-in from the Plugin folder and calls it inside the modal state; 0 when it did
// not load or lacks its function.
static int CallPlugin(HWND owner, const char* path)
{
    char folder[MAX_PATH];
    PluginFolder(folder);
    SetCurrentDirectoryA(folder);
    BeginModalState();
    int ran = 0;
    // Reset for each call. A library that fails to load or lacks the function also gives 0, but
    // leaves this at 0, so the fault message is not shown for it.
    Current.faulted = 0;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    auto function = module ? (PluginFunctionProc)(void*)GetProcAddress(module, "PluginFunction") : nullptr;
    if (function) {
        ran = Guarded(CallFunction, (void*)function);
        Current.faulted = !ran;
    }
    if (module)
        FreeLibrary(module);
    // The modal state and the current folder are restored on the fault path too, before the
    // message appears.
    EndModalState(owner);
    SetCurrentDirectoryA(ProgramState.InstallFolder);
    if (Current.faulted)
        ShowError(owner, IDS_PLUGIN_FAULTED);
    return ran;
}

// The block for an album host: kind, album, callbacks, count and index.
static void FillAlbumBlock(AlbumRecord* album, int kind, int count, int index)
{
    // What an earlier call left must be released before the block is zeroed, as its pointers would
    // be lost otherwise.
    FreePicture();
    FreeFileList();
    FreeCovers();
    ZeroMemory(&Call, sizeof(Call));
    Current.album = album;
    Current.kind = kind;
    Current.count = count;
    Call.block.kind = kind;
    Call.block.count = count;
    Call.block.index = index;
    Call.block.rightToLeft = album && IsRightToLeft(album) ? 1 : 0;
    Call.block.transparent = 0xFFFFFFFFu;
    PluginPointers p = {};
    p.instance = ProgramState.Instance;
    if (album) {
        p.title = album->title;
        p.album = album;
        p.loadPicture = PluginLoadPicture;
        p.storePicture = PluginStorePicture;
        p.writeAlbumFile = PluginWriteAlbumFile;
    }
    // These two are set without an album as well: they find Current.album null and hand back
    // nothing. The load, store and album file callbacks stay null in that case.
    p.getAlbumFiles = PluginGetAlbumFiles;
    p.getCovers = PluginGetCovers;
    SetPointers(p);
}

// What a call leaves: the picture, the lists and covers, and the album files in the temporary folder.
static void EndCall(void)
{
    FreePicture();
    FreeFileList();
    FreeCovers();
    for (const std::string& file : Current.albumFiles)
        DeleteFileA(file.c_str());
    Current.albumFiles.clear();
    // From here on CallFrame gives -1, so a late callback finds no frame to work on.
    Current.album = nullptr;
}

// selectionCount is one less than the number of selected items, so a value of 2 means three
// pictures.
static int AlbumScopeCount(AlbumRecord* album)
{
    return HasMultiSelection(album) ? album->selectionCount + 1 : album->frameCount;
}

// Makes sure the album's items are in memory. loadedHere tells the caller that they were read for
// this call, in which case it passes the album to WriteAlbumIndex afterwards.
static int LoadItemsForCall(AlbumRecord* album, int* loadedHere)
{
    *loadedHere = 0;
    if (album->items)
        return 1;
    if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS))
        return 0;
    *loadedHere = 1;
    return 1;
}

static int RunAlbumEntry(HWND owner, AlbumRecord* album, const PluginMenuEntry* e)
{
    int loadedHere;
    if (!LoadItemsForCall(album, &loadedHere))
        return 0;
    int kind = e->kind, picture = kind == PLUGIN_CALL_PICTURE || kind == PLUGIN_CALL_PICTURE_HALF;
    // In an album of 10 frames with 3 selected, an album kind gets count 3 and index -1, the
    // all-frames kind count 10 and the command page as index, and a picture kind count 1 and index
    // 0. With -1 the load callback finds no frame until the plug-in sets an index.
    int count = picture ? 1 : kind == PLUGIN_CALL_ALL ? album->frameCount : AlbumScopeCount(album);
    int index = picture ? 0 : kind == PLUGIN_CALL_ALL ? album->commandPage : -1;
    FillAlbumBlock(album, kind, count, index);
    // The checksum of the picture as handed over tells later whether the plug-in changed it; 0
    // stands for no picture loaded.
    uint32_t before = 0;
    if (picture) {
        PluginLoadPicture();
        void* loaded = PtrFromHandle(PluginPictureOf(&Call.block));
        before = loaded ? CalcCheckSum(loaded, GetPtrLen(loaded)) : 0;
        FreePtr(&loaded);
    }
    // A copy of the path, as the entry may go away if the table is rebuilt while the plug-in runs.
    std::string path = e->path;
    int ran = CallPlugin(owner, path.c_str());
    if (ran && picture && PluginPictureOf(&Call.block)) {
        // The plug-in may have moved the index, and with a count of 1 CallFrame accepts nothing
        // but 0.
        Call.block.index = 0;
        void* back = PictureHandedBack();
        // An unchanged picture is not written back, so the file is left as it was.
        if (back && CalcCheckSum(back, GetPtrLen(back)) != before)
            PluginStorePicture();
        FreePtr(&back);
    }
    EndCall();
    if (loadedHere)
        WriteAlbumIndex(album, 1, 1, 1);
    return ran;
}

// Accepts entries of every kind; RunAlbumEntry sorts out what each one needs.
int RunAlbumPluginCommand(HWND owner, AlbumRecord* album, int id)
{
    const PluginMenuEntry* e = FindEntry(id, 0, 0);
    return album && e && RunAlbumEntry(owner, album, e);
}

// Takes just the album kinds, so no picture is loaded beforehand or stored afterwards; the plug-in
// can still do both through the callbacks, starting at index 0.
int RunShelfPluginCommand(HWND owner, AlbumRecord* album, int id)
{
    const PluginMenuEntry* e = FindEntry(id, PLUGIN_CALL_ALBUM, PLUGIN_CALL_ALBUM_HALF);
    if (!album || !e)
        return 0;
    int loadedHere;
    if (!LoadItemsForCall(album, &loadedHere))
        return 0;
    FillAlbumBlock(album, e->kind, AlbumScopeCount(album), 0);
    std::string path = e->path;
    int ran = CallPlugin(owner, path.c_str());
    EndCall();
    if (loadedHere)
        WriteAlbumIndex(album, 1, 1, 1);
    return ran;
}

// The memo and sound of the loaded album item that shows path, when there is one.
static void FindItemCompanions(const char* path)
{
    // An empty or null path ends the search at once. Albums whose items are not in memory are
    // passed over, and the first item showing the file decides, even when it has neither memo nor
    // sound.
    for (int n = 0; path && path[0] && n < AlbumTable.count; n++) {
        AlbumRecord* album = GetAlbumRecord(n);
        for (int i = 0; album && album->items && i < album->frameCount; i++) {
            char shown[MAX_PATH];
            if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, shown) || lstrcmpiA(shown, path) != 0)
                continue;
            char companion[MAX_PATH];
            if (ItemHasMemo(album, i)) {
                GetItemMemoPath(album, i, companion);
                lstrcpynA(Call.block.memoPath, companion, PLUGIN_PATH_SIZE);
            }
            if (ItemHasSound(album, i)) {
                GetItemSoundPath(album, i, companion);
                lstrcpynA(Call.block.soundPath, companion, PLUGIN_PATH_SIZE);
            }
            return;
        }
    }
}

// On failure *dib remains the caller's picture, untouched. On success it may have been freed and
// replaced, so the caller must not keep an older pointer to it.
int RunPicturePlugin(HWND owner, int id, void** dib, const char* path)
{
    const PluginMenuEntry* e = FindEntry(id, PLUGIN_CALL_PICTURE, PLUGIN_CALL_PICTURE_HALF);
    if (!e || !dib || !*dib)
        return 0;
    FillAlbumBlock(nullptr, e->kind, 1, 0);
    // The plug-in works on a copy, since the handle is freed after the call and a fault may leave
    // its contents half changed.
    void* copy = AllocPtr(GetPtrLen(*dib));
    if (!copy)
        return 0;
    memcpy(copy, *dib, GetPtrLen(*dib));
    HGLOBAL handle = PtrToHandle(copy);
    if (!handle) {
        FreePtr(&copy);
        return 0;
    }
    SetPluginPicture(&Call.block, handle);
    lstrcpynA(Call.block.picturePath, path ? path : "", PLUGIN_PATH_SIZE);
    FindItemCompanions(path);
    Call.block.transparent = path && path[0] ? (uint32_t)GetTransparentColor(path) : 0xFFFFFFFFu;
    std::string plugin = e->path;
    int ran = CallPlugin(owner, plugin.c_str());
    // A result of 1 means that the plug-in ran, not that the picture was replaced: a cleared or
    // unreadable handle leaves *dib alone.
    if (ran && PluginPictureOf(&Call.block)) {
        void* back = PictureHandedBack();
        if (back) {
            FreePtr(dib);
            *dib = back;
        }
    }
    EndCall();
    return ran;
}

// The two plug-ins that have commands of their own.
static int RunNamedPlugin(HWND owner, AlbumRecord* album, const char* name, int albumFile)
{
    if (!album)
        return 0;
    char path[MAX_PATH];
    PluginFolder(path);
    CatPath(path, name);
    // A plug-in that is not installed ends here quietly with 0, before the album is loaded.
    if (CheckFileExistence(path) != 1)
        return 0;
    int loadedHere;
    if (!LoadItemsForCall(album, &loadedHere))
        return 0;
    FillAlbumBlock(album, PLUGIN_CALL_ALBUM, AlbumScopeCount(album), 0);
    // Withdraws the album file callback for this call; FillAlbumBlock sets it again for the next
    // one with an album.
    if (!albumFile) {
        PluginPointers p = Pointers();
        p.writeAlbumFile = nullptr;
        SetPointers(p);
    }
    int ran = CallPlugin(owner, path);
    EndCall();
    if (loadedHere)
        WriteAlbumIndex(album, 1, 1, 1);
    return ran;
}

int RunHomePagePlugin(HWND owner, AlbumRecord* album)
{
    return RunNamedPlugin(owner, album, "PageSmith.plg", 1);
}

int RunBookEditorPlugin(HWND owner, AlbumRecord* album)
{
    return RunNamedPlugin(owner, album, "BookCrafter.plg", 0);
}
