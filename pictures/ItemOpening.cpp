// OpenItemFile: by the file's kind, a web link, an outside program, a movie player, the full-screen
// window or an image window.
#include "ItemOpening.h"
#include "FullScreenPicture.h"
#include "ImageWindow.h"
#include "PicturesStringIds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailKinds.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "PathFolders.h"
#include "ProgramLaunch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "PicturesHost.h"
#include "CommandIds.h"
#include "ModalState.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include "CommonItemFiles.h"
#include <shellapi.h>
#include <string.h>

// Decides how a file is opened and opens it. OpenItemFile checks the file, finds its kind, lets
// stereo pictures, web links and control buttons take their own way, and asks ChooseItemOpening
// about the rest. That choice rests on ProgramOptions.Kanren, a list of programs indexed by
// KanrenNumberOfFile with entry 0 as the general fallback. Whatever is left goes to the
// full-screen window, to an image window already showing the file, or to a new one.
enum { KIND_TRIES = 4 };

// A locked or masked picture, or one locked in another way: never handed to another program.
static int IsLockedPicture(const char* path)
{
    return IsKeyFile(path) != 0;
}

static int IsMovieKind(int kind)
{
    return kind == FILE_KIND_MOVIE_59 || kind == FILE_KIND_MOVIE_4097 || kind == FILE_KIND_MOVIE_4098;
}

static int InList(int code, const int* list, int count)
{
    for (int i = 0; i < count; i++)
        if (list[i] == code)
            return 1;
    return 0;
}

// Maps a kind to its index in ProgramOptions.Kanren, or -1 when it has none of its own. The
// numbers are positions in the stored options, so they must stay as they are.
int KanrenNumberOfFile(int code, const char* path)
{
    if (IsMovieKind(code)) {
        static const struct {
            const char* ext;
            int number;
        } movies[] = { { "avi", 26 }, { "mov", 28 }, { "mpeg", 36 },
                       { "mpg", 36 }, { "wmv", 38 }, { "asf", 39 } };
        const char* ext = path ? GetFileExtension(path) : nullptr;
        // An extension counts only if its own entry is filled: an avi file gives 26 when a program
        // is set there, otherwise the common movie entry 27.
        for (const auto& m : movies)
            if (ext && lstrcmpiA(ext, m.ext) == 0 && ProgramOptions.Kanren[m.number][0])
                return m.number;
        return 27;
    }
    if (IsJpegFormat(code))
        return 3;
    static const int tiffLike[] = { 3, 17, 63, 85, 86, 87, 88, 93, 94, 95, 96, 97 };
    if (InList(code, tiffLike, sizeof(tiffLike) / sizeof(tiffLike[0])))
        return 4;
    static const struct {
        int first, last, number;
    } ranges[] = { { 6, 6, 1 },    { 2, 2, 2 },    { 1, 1, 5 },    { 57, 57, 6 },  { 4096, 4096, 7 },
                   { 4, 4, 8 },    { 75, 75, 9 },  { 76, 76, 10 }, { 16, 16, 11 }, { 14, 14, 12 },
                   { 74, 74, 12 }, { 56, 56, 13 }, { 15, 15, 14 }, { 5, 5, 15 },   { 54, 54, 16 },
                   { 55, 55, 17 }, { 51, 51, 18 }, { 53, 53, 19 }, { 52, 52, 20 }, { 66, 68, 21 },
                   { 69, 70, 22 }, { 71, 73, 23 }, { 50, 50, 24 }, { 80, 80, 25 } };
    // Both ends are included, so code 67 falls in 66 to 68 and gives 21.
    for (const auto& r : ranges)
        if (code >= r.first && code <= r.last)
            return r.number;
    return -1;
}

// The program exists as given, or is a bare name found on the search path.
static int FindProgram(const char* program, char* out, int size)
{
    if (!program[0])
        return 0;
    if (CheckFileExistence(program) == 1) {
        lstrcpynA(out, program, size);
        return 1;
    }
    // A name with a folder or drive was meant as an exact place, so it is not looked for
    // elsewhere.
    if (FindLastBackslash(program) || strchr(program, ':'))
        return 0;
    char found[MAX_PATH];
    DWORD n = SearchPathA(nullptr, program, nullptr, MAX_PATH, found, nullptr);
    // When the buffer is too small SearchPathA returns the length needed, so a large value is a
    // failure as well.
    if (!n || n >= MAX_PATH)
        return 0;
    lstrcpynA(out, found, size);
    return 1;
}

// Picks the route without opening anything. program is filled only for ITEM_OPEN_PROGRAM and is
// otherwise empty or unused.
int ChooseItemOpening(int kind, const char* path, int locked, int plainWindow, char* program, int size)
{
    program[0] = 0;
    int number = KanrenNumberOfFile(kind, path);
    const char* chosen = number > 0 ? ProgramOptions.Kanren[number] : "";
    // The kind's own program comes first; the general one in entry 0 stands in when that is empty.
    if (!chosen[0])
        chosen = ProgramOptions.Kanren[0];
    if (chosen[0]) {
        // Tested before plainWindow and before the program is looked for, so the user is told
        // about a locked picture whenever a program is set for it.
        if (locked)
            return ITEM_OPEN_LOCKED_INSIDE;
        if (!plainWindow && FindProgram(chosen, program, size))
            return ITEM_OPEN_PROGRAM;
    }
    return IsMovieKind(kind) ? ITEM_OPEN_MOVIE : ITEM_OPEN_INSIDE;
}

// Turns the part of a link after "file:" into a full path that must lie below htmlFolder. Returns
// 0 with out empty when it does not, or when a path is too long.
int ResolveHtmlLinkTarget(const char* htmlFolder, const char* rest, char* out, int size)
{
    out[0] = 0;
    char relative[MAX_PATH];
    // Leading slashes are dropped, so "///pages/a.html" becomes "pages/a.html". A colon is
    // refused, which rules out drive letters.
    while (*rest == '/' || *rest == '\\')
        rest++;
    if (!*rest || lstrlenA(rest) >= MAX_PATH || strchr(rest, ':'))
        return 0;
    lstrcpynA(relative, rest, MAX_PATH);
    // Steps by whole characters, so the second byte of a double-byte character is not taken for a
    // slash.
    for (char* p = relative; *p; p = (char*)StepDBCS(p))
        if (*p == '/')
            *p = '\\';
    char folder[MAX_PATH], joined[MAX_PATH], full[MAX_PATH];
    DWORD n = GetFullPathNameA(htmlFolder, MAX_PATH, folder, nullptr);
    if (!n || n >= MAX_PATH)
        return 0;
    int length = lstrlenA(folder);
    // The last byte may be the second half of a double-byte character, so it is cut only if
    // FindLastBackslash agrees that it is a real backslash.
    if (length > 0 && folder[length - 1] == '\\' && FindLastBackslash(folder) == folder + length - 1)
        folder[length - 1] = 0;
    lstrcpynA(joined, folder, MAX_PATH);
    if (lstrlenA(joined) + 1 + lstrlenA(relative) >= MAX_PATH)
        return 0;
    CatPath(joined, relative);
    // Resolves any ".." parts first; comparing before that would accept a path that climbs out of
    // the folder. The folder itself is refused too.
    n = GetFullPathNameA(joined, MAX_PATH, full, nullptr);
    if (!n || n >= MAX_PATH || !IsPathInFolder(full, folder) || IsSamePathText(full, folder))
        return 0;
    lstrcpynA(out, full, size);
    return 1;
}

// Gives a pointer into the table, or null for a slot outside it; callers treat null as a file
// opened without an album.
static AlbumRecord* AlbumOfSlot(int slot)
{
    if (slot < 0 || slot >= AlbumTable.count)
        return nullptr;
    return &AlbumTable.records[slot];
}

static int AlbumHasItem(const AlbumRecord* album, int i)
{
    return album && album->items && i >= 0 && i < album->frameCount;
}

// 1 handled (result in *result), 0 the file has no usable address: go on as for other kinds.
static int OpenWebLink(HWND owner, const char* path, AlbumRecord* album, int* result)
{
    char url[2048 + 1] = "";
    GetPrivateProfileStringA("InternetShortcut", "URL", "", url, sizeof(url), path);
    if (!url[0])
        return 0;
    *result = 0;
    // Without a browser the link still counts as handled: the result is 0 and no other way of
    // opening is tried.
    if (!ProgramState.BrowserPath[0])
        return 1;
    if (_strnicmp(url, "file:", 5) == 0) {
        char html[MAX_PATH], page[MAX_PATH];
        // A file link is resolved only against the HTML folder of its album. If that fails, the
        // address goes through the same test as the others below.
        if (album) {
            GetAlbumHtmlFolder(album, html);
            if (ResolveHtmlLinkTarget(html, url + 5, page, MAX_PATH) && CheckFileExistence(page) == 1) {
                *result = OpenInBrowser(owner, page);
                return 1;
            }
        }
    }
    if (!IsAcceptedWebUrl(url)) {
        ShowError(owner, IDS_CANNOT_HANDLE_FILE);
        return 1;
    }
    *result = OpenInBrowser(owner, url);
    return 1;
}

// The sum of the file's bytes, read in pieces (the pieces' sums add up to the whole's); 0 unreadable.
static uint32_t FileCheckSum(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    // Static to keep 64 KB off the stack, so two threads must not run this at the same time.
    static uint8_t piece[64 * 1024];
    uint32_t sum = 0;
    DWORD got = 0;
    while (ReadFile(file, piece, sizeof(piece), &got, nullptr) && got > 0)
        sum += CalcCheckSum(piece, got);
    CloseHandle(file);
    return sum;
}

// For an album item whose file the program changed, the item's thumbnail is made again.
static int RunAssociatedProgram(HWND owner, const char* program, const char* path, AlbumRecord* album,
                                int item)
{
    char commandLine[2 * MAX_PATH + 8];
    if (!BuildCommandLine(commandLine, sizeof(commandLine), program, path, 1))
        return 0;
    // Taken before the program starts, so that an edit made while it runs shows as a different
    // sum.
    uint32_t before = FileCheckSum(path);
    RunProgramAndWait(nullptr, commandLine, SW_SHOWNORMAL);
    // The item is tested after the wait, since the album's item count may have changed meanwhile.
    // The return value is 1 whether or not the file changed.
    if (AlbumHasItem(album, item) && FileCheckSum(path) != before)
        RefreshAlbumThumbnails(owner, album, item);
    return 1;
}

// The stereo viewer over a square as wide as the picture, centred in the work area when it fits
// there; 1 shown (the viewer has been closed again).
static int OpenStereoPicture(const char* path)
{
    SIZE size;
    if (!GetImageSize(path, &size))
        return 0;
    RECT work = ProgramState.WorkArea;
    if (work.right <= work.left || work.bottom <= work.top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT square;
    // The picture's width serves for both sides. In a 1920 x 1040 area at 0, 0 a width of 800
    // gives left 560, top 120, right 1360 and bottom 920.
    square.left = work.left + (work.right - work.left - size.cx) / 2;
    square.top = work.top + (work.bottom - work.top - size.cx) / 2;
    square.right = square.left + size.cx;
    square.bottom = square.top + size.cx;
    // A width of 1200 in that area gives top -80, so no square is passed to the viewer.
    int fits = square.left >= 0 && square.top >= 0;
    BeginModalState();
    int shown = CreateRealStereoWindow(nullptr, path, path, fits ? &square : nullptr, 0, 0);
    EndModalState(nullptr);
    return shown;
}

// Silent unless sounds are switched on, the item exists, its sound flag is set and a sound path is
// found.
static void PlayItemSound(HWND owner, AlbumRecord* album, int item)
{
    if (!ProgramOptions.ImageSnd || !AlbumHasItem(album, item) ||
        !GetFrameFlag(&album->items[item], FRAME_FLAG_SOUND))
        return;
    char sound[MAX_PATH];
    GetItemSoundPath(album, item, sound);
    if (sound[0])
        PlaySoundFile(owner, sound);
}

// Returns nonzero when the file was opened or its command succeeded, 0 otherwise. An albumSlot
// outside the table means no album, and the item steps are then skipped.
int OpenItemFile(HWND owner, const char* path, int albumSlot, int itemIndex, int playSound, int plainWindow)
{
    AlbumRecord* album = AlbumOfSlot(albumSlot);
    if (!album)
        itemIndex = 0;
    if (AlbumHasItem(album, itemIndex)) {
        AlbumItemRecord* item = &album->items[itemIndex];
        char stamp[ITEM_TIME_SIZE + 1];
        memcpy(stamp, item->timeStamp, ITEM_TIME_SIZE);
        stamp[ITEM_TIME_SIZE] = 0;
        // An item without a valid stamp gets its time from the file here, so the album holds it
        // from the first opening on.
        if (!IsCorrectImgTime(stamp)) {
            const char* fromFile = ImageTimeStr(path);
            if (fromFile && IsCorrectImgTime(fromFile))
                memcpy(item->timeStamp, fromFile, ITEM_TIME_SIZE);
        }
        // Done before the file's kind is read and before another program may get the file.
        HostStopAlbumThumbnailThread(album);
    }
    if (!path || CheckFileExistence(path) != 1) {
        ShowError(owner, IDS_PICTURE_MISSING);
        return 0;
    }
    int kind = 0;
    // A kind of 0 is asked for again, up to four times in all, before the file is reported as one
    // that cannot be handled.
    for (int i = 0; i < KIND_TRIES && !kind; i++)
        kind = GetFileKind(path);
    if (!kind) {
        ShowError(owner, IDS_CANNOT_HANDLE_FILE);
        return 0;
    }
    // If the stereo viewer does not show the picture, it goes on like any other file.
    if (kind == FILE_KIND_STEREO && OpenStereoPicture(path))
        return 1;
    if (kind == FILE_KIND_WEB_LINK) {
        int result;
        if (OpenWebLink(owner, path, album, &result))
            return result;
    }
    int word;
    if (kind == FILE_KIND_CONTROL_BUTTON && AlbumHasItem(album, itemIndex) && IsCtrlFile(path) &&
        GetCtrlFromCtrlFile(path, &word))
        return HostRunControlButtonCommand(album, itemIndex, word);
    char program[MAX_PATH];
    int route = ChooseItemOpening(kind, path, IsLockedPicture(path), plainWindow, program, MAX_PATH);
    // After the message the picture still opens in one of our own windows.
    if (route == ITEM_OPEN_LOCKED_INSIDE)
        ShowInformation(owner, IDS_LOCKED_PICTURE_INSIDE);
    if (route == ITEM_OPEN_PROGRAM)
        return RunAssociatedProgram(owner, program, path, album, itemIndex);
    // Without an album the player gets item -1, not the 0 set above.
    if (route == ITEM_OPEN_MOVIE)
        return PlayMovieFile(owner, path, album, album ? itemIndex : -1) != 0;
    int frameless = 0;
    // plainWindow overrides the window type option: no full screen and no frameless window.
    if (!plainWindow) {
        if (ProgramOptions.ImgWndType == 2)
            return OpenFullScreenPicture(owner, path, album, itemIndex, ProgramOptions.FulType);
        frameless = ProgramOptions.ImgWndType == 1;
    }
    // A file that is already open is brought forward and switched to the wanted mode instead of
    // getting a second window. The item's sound is not played in that case.
    HWND shown = FindImageWindowOfFile(path);
    if (shown) {
        if (IsIconic(shown))
            ShowWindow(shown, SW_RESTORE);
        SetForegroundWindow(shown);
        ImageWindowRecord* record;
        if (FindImageWindowRecord(shown, &record))
            SetImageWindowMode(shown, record, frameless ? IDM_VIEW_PICTURE_ONLY : IDM_VIEW_NORMAL_WINDOW);
        return 1;
    }
    HWND window = CreateImageWindow(owner, path, albumSlot, itemIndex, frameless);
    if (!window)
        return 0;
    if (playSound)
        PlayItemSound(window, album, itemIndex);
    HWND shelf = ProgramState.BookshelfWindow;
    // While the bookshelf window is disabled the new window is disabled as well, so it takes no
    // input ahead of whatever holds the bookshelf.
    if (!ProgramState.ExplorerMode && shelf && !IsWindowEnabled(shelf))
        EnableWindow(window, FALSE);
    return 1;
}
