// Stray files of an album folder taken in as items: pictures as they are, lone memos and sounds
// behind a picture of their file name; what cannot be taken goes to the temporary folder.
#include "AlbumStrayFiles.h"
#include "AlbumWindowInternal.h"
#include "AlbumRecord.h"
#include "AlbumItemRecord.h"
#include "AlbumFolder.h"
#include "AlbumFileInsert.h"
#include "AlbumIndexFile.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include "Common.h"
#include "PathFolders.h"
#include <string.h>

enum {
    NAME_PICTURE_WIDTH = 320,
    NAME_PICTURE_HEIGHT = 240,
    NAME_TEXT_MAX_WIDTH = 213,
    NAME_FONT_HEIGHT = 34
};

static const char* const ReservedAlbumNames[] = {
    "MMalbum",     "Password",    "PageCfg", "_HTML_",  "_BGM_",   "@SpCvr@.JPG",
    "@FrCvr@.JPG", "@BkCvr@.JPG", "@SpCvr@", "@FrCvr@", "@BkCvr@",
};

int IsReservedAlbumName(const char* relativeName)
{
    // the files below _HTML_ and _BGM_ belong to their folders
    char first[MAX_PATH];
    lstrcpynA(first, relativeName, MAX_PATH);
    for (char* p = first; *p; p = (char*)StepDBCS(p))
        if (*p == '\\') {
            *p = 0;
            break;
        }
    for (const char* name : ReservedAlbumNames)
        if (!lstrcmpiA(first, name))
            return 1;
    return IsSetAsideName(first); // the store's set-aside files stay where they are
}

static char* StrayName(AlbumRecord* album, int k)
{
    return album->strayFiles + (size_t)k * MAX_PATH;
}

static int IsMemoFile(const char* path)
{
    return HasExtension(path, "txt");
}

// A file an item names already (a linked item may point into the album folder), or a memo or sound
// that belongs to an item: the file stays, a memo or sound sets the item's flag.
static int ClaimedByItem(AlbumRecord* album, const char* path)
{
    int memo = IsMemoFile(path), sound = !memo && IsSoundFileName(path);
    char base[MAX_PATH];
    PathWithoutExtension(path, base);
    for (int i = 0; i < album->frameCount; i++) {
        if (!IsItemFilled(album, i))
            continue;
        char own[MAX_PATH];
        if (album->items[i].kind == ITEM_KIND_LINKED && GetItemPicturePath(album, i, own) &&
            !lstrcmpiA(own, path))
            return 1;
        if (!memo && !sound)
            continue;
        if (memo) {
            GetItemMemoPath(album, i, own);
            if (own[0] && !lstrcmpiA(own, path)) {
                SetFrameFlag(&album->items[i], FRAME_FLAG_MEMO, 1);
                return 1;
            }
        } else {
            GetItemSoundPath(album, i, own);
            PathWithoutExtension(own, own);
            if (own[0] && !lstrcmpiA(own, base)) {
                SetFrameFlag(&album->items[i], FRAME_FLAG_SOUND, 1);
                return 1;
            }
        }
    }
    return 0;
}

static void SendPendingPaint(void)
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The paths still to adopt: MAX_PATH bytes each, an empty one is done with.
struct StrayList {
    char* paths;
    int count;
    char* At(int k) { return paths + (size_t)k * MAX_PATH; }
    void BlankMissing()
    {
        for (int k = 0; k < count; k++)
            if (At(k)[0] && CheckFileExistence(At(k)) != 1)
                At(k)[0] = 0;
    }
    int Remaining()
    {
        int n = 0;
        for (int k = 0; k < count; k++)
            n += At(k)[0] != 0;
        return n;
    }
};

// Adds one file found in the temporary folder; the album may have grown, so it is looked up again.
static AlbumRecord* AddStray(HWND owner, int number, const char* path, int* added)
{
    AlbumRecord* album = GetAlbumRecord(number);
    if (!album)
        return nullptr;
    char taken[MAX_PATH];
    lstrcpynA(taken, path, MAX_PATH);
    if (AddFileToAlbum(owner, taken, album, 0, 1, 0))
        (*added)++;
    SendPendingPaint();
    return GetAlbumRecord(number);
}

// "<base>.bmp" beside a memo or sound, the pair renamed when that picture name is taken.
static int NamePicturePath(char* path, char* picture)
{
    lstrcpynA(picture, path, MAX_PATH);
    ChangeFileExtension(picture, "bmp");
    if (CheckFileExistence(picture) == 0)
        return 1;
    if (!GetUniqueFileName(picture))
        return 0;
    char moved[MAX_PATH];
    PathWithoutExtension(picture, moved);
    const char* ext = GetFileExtension(path);
    if (lstrlenA(moved) + lstrlenA(ext) + 2 > MAX_PATH)
        return 0;
    lstrcatA(moved, ".");
    lstrcatA(moved, ext);
    if (!MoveFileA(path, moved))
        return 0;
    lstrcpynA(path, moved, MAX_PATH);
    return 1;
}

// A folder of its own in the temporary folder keeps a picture and its memo or sound together.
static int MakeAdoptionFolder(char* folder)
{
    lstrcpynA(folder, ProgramState.TempFolder, MAX_PATH);
    CatPath(folder, "adopt");
    return GetUniqueFileName(folder) && CreateDirectoryA(folder, nullptr);
}

static void SetAsideInTemp(const char* path)
{
    char target[MAX_PATH];
    lstrcpynA(target, ProgramState.TempFolder, MAX_PATH);
    CatPath(target, GetFileName(path));
    if (GetUniqueFileName(target))
        MoveFileA(path, target);
}

void AdoptStrayFiles(HWND owner, AlbumRecord* album)
{
    if (!album || !album->strayFiles || !album->items)
        return;
    WaitCursor cursor;
    int number = GetAlbumNumber(album);
    char folder[MAX_PATH];
    StrayList list = { (char*)AllocPtr((size_t)album->strayFileCount * MAX_PATH), 0 };
    if (list.paths && GetAlbumFolder(album, folder)) {
        for (int k = 0; k < album->strayFileCount; k++) {
            char* name = StrayName(album, k);
            if (!name[0])
                continue;
            if (IsReservedAlbumName(name)) {
                name[0] = 0;
                continue;
            }
            char path[MAX_PATH];
            lstrcpynA(path, folder, MAX_PATH);
            CatPath(path, name);
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            if (!ClaimedByItem(album, path))
                lstrcpynA(list.At(list.count++), path, MAX_PATH);
        }
    }
    char adoption[MAX_PATH] = "";
    if (list.count && MakeAdoptionFolder(adoption)) {
        UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        for (int k = 0; k < list.count; k++) {
            char target[MAX_PATH];
            lstrcpynA(target, adoption, MAX_PATH);
            CatPath(target, GetFileName(list.At(k)));
            // a file that cannot be moved stays where it is and is tried at the next opening
            if (GetUniqueFileName(target) && MoveFileA(list.At(k), target))
                lstrcpynA(list.At(k), target, MAX_PATH);
            else
                list.At(k)[0] = 0;
        }
        int added = 0;
        int lock = album->layoutLock;
        album->layoutLock = 1;
        int progress = !IsProgressActive() && BeginProgress(owner, list.count, 0);
        for (int k = 0; k < list.count && album; k++) {
            if (list.At(k)[0] && CheckFileExistence(list.At(k)) == 1 && GetFileKind(list.At(k)))
                album = AddStray(owner, number, list.At(k), &added);
            if (progress)
                StepProgress(k + 1);
        }
        if (progress)
            EndProgress();
        list.BlankMissing();
        progress = album && !IsProgressActive() && BeginProgress(owner, list.count, 0);
        for (int k = 0; k < list.count && album; k++) {
            char* path = list.At(k);
            if (path[0] && CheckFileExistence(path) == 1 && (IsMemoFile(path) || IsSoundFileName(path))) {
                char picture[MAX_PATH] = "";
                void* dib = MakeFileNamePicture(path);
                if (dib && NamePicturePath(path, picture) && SaveDib(picture, dib))
                    album = AddStray(owner, number, picture, &added);
                FreePtr(&dib);
                if (picture[0] && CheckFileExistence(picture) == 1 && CheckFileExistence(path) == 1)
                    DeleteFileA(picture); // the memo or sound stays a leftover, not its picture
            }
            if (progress)
                StepProgress(k + 1);
        }
        if (album)
            album->layoutLock = lock;
        if (progress)
            EndProgress();
        list.BlankMissing();
        int left = list.Remaining();
        int k0 = 0;
        while (k0 < list.count && !list.At(k0)[0])
            k0++;
        if (left == 1 && !lstrcmpiA(GetFileName(list.At(k0)), "THUMBS.DB")) {
            DeleteFileA(list.At(k0));
        } else if (left) {
            ShowError(owner, IDS_STRAY_FILES_SET_ASIDE);
            for (int k = 0; k < list.count; k++)
                if (list.At(k)[0] && CheckFileExistence(list.At(k)) == 1)
                    SetAsideInTemp(list.At(k));
        }
        RemoveDirectoryA(adoption);
        SetErrorMode(errorMode);
        // the files are in the album folder now: the index on disk names them
        if (album && added && album->items)
            WriteAlbumIndex(album, 0, 0, 1);
    }
    FreePtr(&list.paths);
    album = GetAlbumRecord(number);
    if (album) {
        FreePtr(&album->strayFiles);
        album->strayFileCount = 0;
    }
}

LRESULT OnAlbumAdoptFiles(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album))
        return 0;
    // after the first painted spread: the folder's check, then its strays taken in
    CheckAlbumFolder(album);
    if (GetAlbumByWindow(window, &album))
        AdoptStrayFiles(window, album);
    return 0;
}

// The name fits 213 x 240 at the largest height from 34 down.
static HFONT FitNameFont(HDC dc, const char* name, SIZE* extent)
{
    char face[LF_FACESIZE];
    LoadProgramString(IDS_FILE_NAME_PICTURE_FONT, face, sizeof(face));
    for (int height = NAME_FONT_HEIGHT;; height--) {
        LOGFONTA lf;
        ZeroMemory(&lf, sizeof(lf));
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
        HFONT font = CreateFontIndirectA(&lf);
        if (!font)
            return nullptr;
        HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32A(dc, name, lstrlenA(name), extent);
        SelectObject(dc, old);
        if ((extent->cx <= NAME_TEXT_MAX_WIDTH && extent->cy < NAME_PICTURE_HEIGHT + 1) || height <= 1)
            return font;
        DeleteObject(font);
    }
}

void* MakeFileNamePicture(const char* path)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    void* result = nullptr;
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(screen, NAME_PICTURE_WIDTH, NAME_PICTURE_HEIGHT) : nullptr;
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        DrawRect(mem, 0, 0, NAME_PICTURE_WIDTH, NAME_PICTURE_HEIGHT, RGB(255, 255, 255));
        const char* name = GetFileName(path);
        SIZE extent = { 0, 0 };
        HFONT font = FitNameFont(mem, name, &extent);
        if (font) {
            HGDIOBJ oldFont = SelectObject(mem, font);
            SetBkMode(mem, TRANSPARENT);
            int x = (NAME_PICTURE_WIDTH - extent.cx) / 2, y = (NAME_PICTURE_HEIGHT - extent.cy) / 2;
            SetTextColor(mem, RGB(192, 192, 192));
            TextOutA(mem, x + 4, y + 4, name, lstrlenA(name));
            SetTextColor(mem, RGB(0, 0, 0));
            TextOutA(mem, x, y, name, lstrlenA(name));
            SelectObject(mem, oldFont);
            DeleteObject(font);
        }
        SelectObject(mem, oldBitmap);
        void* full = DibFromBitmap(bitmap, nullptr, 24);
        if (full)
            result = ChangeDibFormat(full, 8);
        FreePtr(&full);
        DeleteObject(bitmap);
    }
    if (mem)
        DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return result;
}
