// The image window's picture-changing tools and the commands that hand its picture on: saving,
// rotating, the clipboard, the wallpaper, printing, mail, the editing add-on and plug-ins.
#include "ImageWindow.h"
#include "PictureEditing.h"
#include "ScopeWindow.h"
#include "PictureSaving.h"
#include "PicturesHost.h"
#include "AlbumFileLookups.h"
#include "AlbumFolder.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "ClipboardTransfer.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "PathFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Changes an image window's picture and hands it on to files, the clipboard, the wallpaper, the
// printer, mail, an editing module and plug-ins. The tools that change it mostly follow one path:
// commit pending edits, find the record again, work on a copy from CopyImageWindowDib, and give
// the result to TakeEditedPicture. That function keeps the first original in previousPicture,
// which then serves as both the undo step and the sign of an unsaved change. Saving frees
// previousPicture, and closing the window asks about it. Bitmaps from CopyImageWindowDib belong to
// the caller, and the worker is suspended while a record's pictures are exchanged.
static AlbumRecord* AlbumOfRecord(const ImageWindowRecord* record)
{
    return GetAlbumRecord(record->albumSlot);
}

// The picture of the window as it would be saved: overlays merged, an animation's current frame.
static void* PictureToSave(const ImageWindowRecord* record)
{
    // No merging happens here: the callers run CommitImageWindowEdits first, so the overlays are
    // already part of the picture that is copied.
    return CopyImageWindowDib(record);
}

// Returns 1 when the caller may go on to close or replace the picture, and 0 when the window must
// stay as it is. Without a change it returns 1 and asks nothing.
int AskToKeepImageWindowChange(HWND window, ImageWindowRecord* record)
{
    // Committing can itself produce a change, so previousPicture is tested only afterwards, on a
    // freshly found record.
    CommitImageWindowEdits(window, record, 0);
    if (!FindImageWindowRecord(window, &record) || !record->previousPicture)
        return 1;
    void* dib = PictureToSave(record);
    char path[MAX_PATH];
    lstrcpynA(path, record->path, MAX_PATH);
    // Choice starts as SAVE_KEEP, so if the question ends without setting it the change is kept.
    // Path, format and slot are taken out of the record before the dialog runs.
    int format = record->formatCode, slot = record->albumSlot, choice = SAVE_KEEP;
    int saved = AskAndSaveEditedPicture(window, path, dib, format, slot, &choice);
    FreePtr(&dib);
    // closed, or a save that failed (the user was told): the change stays in the window
    if (choice == SAVE_KEEP || (choice != SAVE_NOT && !saved))
        return 0;
    if (FindImageWindowRecord(window, &record)) {
        SuspendImageWindowWorker();
        // Freeing the original is what marks the window as unchanged. This happens after a
        // successful save and also after SAVE_NOT, where the caller is about to discard the
        // picture anyway.
        FreePtr(&record->previousPicture);
        ResumeImageWindowWorker();
    }
    return 1;
}

// Takes over dib in every case: it becomes the window's picture or is freed here, so the caller
// must not use or free it afterwards. A null dib means the tool gave no result, and 0 is returned.
int TakeEditedPicture(HWND window, ImageWindowRecord* record, void* dib, int afterEdit, int refit)
{
    if (!dib) {
        if (afterEdit)
            PostMessageA(window, WM_CLOSE, 0, 0);
        else
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if (afterEdit) {
        // the album window's tools: ask, save, close
        AskAndSaveEditedPicture(window, record->path, dib, record->formatCode, record->albumSlot, nullptr);
        FreePtr(&dib);
        // The question has just been asked. With previousPicture gone, the close message posted
        // below does not bring it up a second time.
        if (FindImageWindowRecord(window, &record)) {
            SuspendImageWindowWorker();
            FreePtr(&record->previousPicture);
            ResumeImageWindowWorker();
        }
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 1;
    }
    // The worker stays suspended until the picture and everything derived from it have been
    // exchanged together.
    SuspendImageWindowWorker();
    KillQualityTimer(record);
    ClearOverlayPictures(record, 0);
    if (record->pageCount < 2) {
        // the first change's original stays the one undo step back to the file
        if (!record->previousPicture)
            record->previousPicture = record->picture;
        else
            FreePtr(&record->picture);
    } else {
        FreePtr(&record->picture);
    }
    record->picture = dib;
    record->isAnimation = 0;
    // Both were drawn from the old picture and would show it again if they were kept.
    FreePtr(&record->displayDib);
    FreePtr(&record->scopeThumbnail);
    ResumeImageWindowWorker();
    SetImageWindowIcon(window, dib, 0);
    if (!FindImageWindowRecord(window, &record))
        return 1;
    // Refitting is needed when the size may have changed, as after a quarter turn; the record is
    // looked up again because fitting moves the window.
    if (refit) {
        SIZE zoomed;
        GetZoomedPictureSize(record, &zoomed);
        FitImageWindowToPicture(record, &zoomed, ProgramOptions.MoveToCenter);
        FindImageWindowRecord(window, &record);
    }
    RedrawImageWindow(record, 1);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// Saves over the window's own file. With nothing changed it returns 1 without writing; after a
// failed save previousPicture stays, so the change can still be undone or saved again.
int SaveImageWindowInPlace(HWND window, ImageWindowRecord* record)
{
    CommitImageWindowEdits(window, record, 0);
    if (!FindImageWindowRecord(window, &record) || !record->previousPicture)
        return 1;
    void* dib = PictureToSave(record);
    char path[MAX_PATH];
    lstrcpynA(path, record->path, MAX_PATH);
    int saved = SaveEditedPicture(window, path, dib, record->formatCode, record->albumSlot, nullptr);
    FreePtr(&dib);
    if (saved && FindImageWindowRecord(window, &record)) {
        SuspendImageWindowWorker();
        FreePtr(&record->previousPicture);
        ResumeImageWindowWorker();
        RedrawImageWindow(record, 1); // the title loses its "changed" mark
    }
    return saved;
}

// Returns a new bitmap and leaves dib alone; null comes back for a command that is not one of
// these five. RotateDib takes hundredths of a degree, so 90 degrees is passed as 9000.
void* TransformPictureForCommand(const void* dib, int command)
{
    switch (command) {
    case IDM_ROTATE_90: return RotateDib(dib, 9000, 0xFFFFFF);
    case IDM_ROTATE_180: return RotateDib(dib, 18000, 0xFFFFFF);
    case IDM_ROTATE_270: return RotateDib(dib, 27000, 0xFFFFFF);
    case IDM_MIRROR_VERTICAL: return MirrorVert(dib);
    case IDM_MIRROR_HORIZONTAL: return MirrorHorz(dib);
    }
    return nullptr;
}

int RotateImageWindowPicture(HWND window, ImageWindowRecord* record, int command, int afterEdit)
{
    // A free angle is handled as an image effect and not by the fixed turns below.
    if (command == IDM_ROTATE_BY_ANGLE)
        return ApplyImageEffect(window, record, command, afterEdit);
    CommitImageWindowEdits(window, record, 0);
    if (!FindImageWindowRecord(window, &record) || record->pictureLoading)
        return 0;
    // For an animation this is a single frame, so the turned result is a still picture.
    void* still = CopyImageWindowDib(record);
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* turned = still ? TransformPictureForCommand(still, command) : nullptr;
    SetCursor(cursor);
    FreePtr(&still);
    if (!turned)
        return 0;
    return TakeEditedPicture(window, record, turned, afterEdit, 1);
}

// Returns 0 when there is no picture to copy or the clipboard refuses it; the cut command relies
// on this before it closes the window.
int CopyImageWindowToClipboard(HWND window, ImageWindowRecord* record)
{
    void* dib = CopyImageWindowDib(record);
    if (!dib)
        return 0;
    int ok = PutOnClipboard(window, dib, nullptr);
    FreePtr(&dib);
    return ok;
}

// Adds the clipboard's picture as an overlay. AddOverlayPictureFile takes a file, so the bitmap
// goes through a temporary one that is deleted on each way out once it has been written.
int PasteOverlayFromClipboard(HWND window, ImageWindowRecord* record)
{
    void* picture = nullptr;
    if (!ReadClipboardData(window, &picture, nullptr) || !picture)
        return 0;
    SetCurrentDirectoryA(ProgramState.InstallFolder);
    char temp[MAX_PATH];
    int written = CreateZelmioTempFileName(ProgramState.TempFolder, temp);
    if (written) {
        ChangeFileExtension(temp, "bmp");
        written = SaveDib(temp, picture);
    }
    FreePtr(&picture);
    if (!written) {
        DeleteFileA(temp);
        ShowError(window, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    if (!FindImageWindowRecord(window, &record)) {
        DeleteFileA(temp);
        return 0;
    }
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    // The overlay is placed in the middle of the picture at its present zoom: 800 by 600 zoomed
    // gives 400,300.
    POINT centre = { zoomed.cx / 2, zoomed.cy / 2 };
    int before = record->overlayCount;
    AddOverlayPictureFile(window, window, temp, centre);
    DeleteFileA(temp);
    // Success is read from the overlay count, which must have grown; the window may also be gone
    // by now.
    return FindImageWindowRecord(window, &record) && record->overlayCount > before;
}

int SetWallpaperFromFile(HWND owner, const char* path)
{
    BITMAPINFOHEADER info = {};
    if (!GetDibInfoFromFile(path, &info))
        return 0;
    char shown[MAX_PATH];
    lstrcpynA(shown, path, MAX_PATH);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A bitmap stored top-down has a negative height in its header, so -600 counts as 600 here.
    int height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
    // The question comes only when one side exceeds the screen: 3000 by 1000 on a 1920 by 1080
    // screen asks because of the width. After a no, the file is set as it is.
    if ((info.biWidth > screenWidth || height > screenHeight) &&
        AskQuestion(owner, IDS_WALLPAPER_TOO_LARGE)) {
        // the screen-sized copy is the program's own WALLPAPER.BMP, never the user's file
        char own[MAX_PATH];
        lstrcpynA(own, ProgramState.DataFolder, MAX_PATH);
        CatPath(own, "WALLPAPER.BMP");
        // The source is loaded completely before WALLPAPER.BMP is written, so path may name that
        // same file.
        void* dib = LoadDib(path);
        void* fitted = dib ? GetJustifyedDib(dib, screenWidth, screenHeight, 0, 1, 0) : nullptr;
        FreePtr(&dib);
        int saved = fitted && SaveDib(own, fitted);
        FreePtr(&fitted);
        if (!saved) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        lstrcpynA(shown, own, MAX_PATH);
    }
    // The flags store the setting in the user's profile and tell other windows about it.
    int set = SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, shown, SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
    if (set)
        InvalidateRect(GetDesktopWindow(), nullptr, TRUE);
    return set;
}

// Writes dib to a file and sets that as wallpaper. Out, when given, receives the path before the
// save, so it is filled even when the save fails.
int SetDibAsWallpaper(HWND owner, const void* dib, char* out)
{
    char path[MAX_PATH];
    lstrcpynA(path,
              IsThisDirWritable(ProgramState.DataFolder) ? ProgramState.DataFolder
                                                         : ProgramState.MyDocumentsFolder,
              MAX_PATH);
    CatPath(path, "WALLPAPER.BMP");
    if (out)
        lstrcpynA(out, path, MAX_PATH);
    if (!dib || !SaveDib(path, dib)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    return SetWallpaperFromFile(owner, path);
}

int SetImageWindowWallpaper(HWND window, ImageWindowRecord* record)
{
    if (!ConfirmOperation(window, IDS_SET_AS_WALLPAPER))
        return 0;
    // The confirmation may run messages, so the record passed in is looked up again before its
    // picture is read.
    if (!FindImageWindowRecord(window, &record))
        return 0;
    void* dib = CopyImageWindowDib(record);
    int set = SetDibAsWallpaper(window, dib, nullptr);
    FreePtr(&dib);
    return set;
}

// Leaves previousPicture alone, so a changed window still counts as changed after its picture was
// saved under another name.
int SaveImageWindowAs(HWND window, ImageWindowRecord* record)
{
    void* dib = CopyImageWindowDib(record);
    char path[MAX_PATH];
    lstrcpynA(path, record->path, MAX_PATH);
    int unchanged = record->previousPicture == nullptr;
    int saved = dib ? SavePictureAsFormat(window, dib, path, nullptr, unchanged) : 0;
    FreePtr(&dib);
    InvalidateRect(window, nullptr, FALSE);
    return saved;
}

// The picture as a temporary bitmap for a program that reads files; "" on failure (the user was told).
static int WriteTemporaryBitmap(HWND window, const ImageWindowRecord* record, char* temp)
{
    void* dib = CopyImageWindowDib(record);
    int written = dib && CreateZelmioTempFileName(ProgramState.TempFolder, temp);
    if (written) {
        ChangeFileExtension(temp, "bmp");
        written = SaveDib(temp, dib);
    }
    FreePtr(&dib);
    if (!written) {
        temp[0] = 0;
        ShowError(window, IDS_FILE_WRITE_FAILED);
    }
    return written;
}

int PrintImageWindowPicture(HWND window, ImageWindowRecord* record, int command)
{
    // Postcards, and any other id without a case of its own, get kind 0.
    int kind = command == IDM_PRINT_CALENDAR       ? 2
               : command == IDM_PRINT_PICTURE_INFO ? 1
               : command == IDM_MAKE_GREETING_CARD ? 100
                                                   : 0;
    char temp[MAX_PATH];
    if (!WriteTemporaryBitmap(window, record, temp))
        return 0;
    // The file is deleted right after this call, so the print centre must have finished with it
    // when it returns.
    int result = HostRunPrintCentre(window, temp, AlbumOfRecord(record), kind);
    DeleteFileA(temp);
    return result;
}

// This printing takes the bitmap in memory, so no temporary file is needed; record->path only
// accompanies it.
int PrintImageWindowCalendar(HWND window, ImageWindowRecord* record)
{
    void* dib = CopyImageWindowDib(record);
    if (!dib)
        return 0;
    int result = HostPrintCalendarPages(window, dib, record->path);
    FreePtr(&dib);
    return result;
}

int MailImageWindowPicture(HWND window, ImageWindowRecord* record, int mailKind)
{
    char picture[MAX_PATH], memo[MAX_PATH] = "", sound[MAX_PATH] = "";
    // Tells a temporary copy from the window's own file, so that the clean-up at the end can never
    // delete the latter.
    int temporary = 0;
    if (record->previousPicture && !record->isAnimation) {
        // the changed picture under the file's own name, in its own format
        lstrcpynA(picture, ProgramState.TempFolder, MAX_PATH);
        CatPath(picture, GetFileName(record->path));
        // A file of that name may already lie in the temporary folder, so the name is made unique
        // before writing.
        GetUniqueFileName(picture);
        void* dib = CopyImageWindowDib(record);
        int format = IsImage(record->path);
        temporary = dib && SaveImage(picture, dib, format, 2, GetTransparentColor(record->path), 0);
        FreePtr(&dib);
        if (!temporary) {
            ShowError(window, IDS_FILE_WRITE_FAILED);
            return 0;
        }
    } else {
        lstrcpynA(picture, record->path, MAX_PATH);
    }
    AlbumRecord* album = AlbumOfRecord(record);
    // A picture that belongs to no album, or is not found in it, gives -1, and memo and sound then
    // stay empty strings.
    int item = album && album->items ? FindItemByPath(album, record->path) : -1;
    if (item >= 0) {
        if (ItemHasMemo(album, item))
            GetItemMemoPath(album, item, memo);
        if (ItemHasSound(album, item))
            GetItemSoundPath(album, item, sound);
    }
    int result = HostMailPictureFile(window, picture, memo, sound, mailKind);
    if (temporary)
        DeleteFileA(picture);
    return result;
}

int EditImageWindowWithModule(HWND window, ImageWindowRecord* record)
{
    if (!IsEditModuleBound())
        return 0;
    // Overlays are merged first so that the module receives the picture as the user sees it.
    CommitImageWindowEdits(window, record, 0);
    if (!FindImageWindowRecord(window, &record))
        return 0;
    char path[MAX_PATH];
    lstrcpynA(path, record->path, MAX_PATH);
    void* edited = EditDibWithModule(window, CopyImageWindowDib(record), path);
    if (!edited || !FindImageWindowRecord(window, &record)) {
        FreePtr(&edited);
        return 0;
    }
    return TakeEditedPicture(window, record, edited, 0, 1);
}

int RunImageWindowPlugin(HWND window, ImageWindowRecord* record, int command)
{
    CommitImageWindowEdits(window, record, 0);
    if (!FindImageWindowRecord(window, &record))
        return 0;
    void* dib = CopyImageWindowDib(record);
    if (!dib)
        return 0;
    // The checksum is taken before the plug-in runs, because it receives the address of dib and
    // may alter the bitmap or put another in its place.
    uint32_t before = CalcCheckSum(dib, GetPtrLen(dib));
    char path[MAX_PATH];
    lstrcpynA(path, record->path, MAX_PATH);
    HWND scope = GetScopeWindow(); // the navigator stays out of the plug-in's way
    int scopeShown = scope && IsWindowVisible(scope);
    if (scopeShown)
        ShowWindow(scope, SW_HIDE);
    int ran = HostRunPicturePlugin(window, command, &dib, path);
    // SW_SHOWNA brings the window back without activating it; IsWindow covers its having been
    // destroyed in the meantime.
    if (scopeShown && IsWindow(scope))
        ShowWindow(scope, SW_SHOWNA);
    // a plug-in that hands the picture back as it was leaves no undo step
    if (!ran || !dib || CalcCheckSum(dib, GetPtrLen(dib)) == before ||
        !FindImageWindowRecord(window, &record)) {
        FreePtr(&dib);
        // An unchanged picture still returns the plug-in's own result, so a run that altered
        // nothing is not reported as a failure.
        return ran;
    }
    return TakeEditedPicture(window, record, dib, 0, 1);
}

// A changed picture asks before the window goes, and a picture the window made in the temporary
// folder (a conversion's result) is offered for saving before it is deleted with the folder.
LRESULT OnImageWindowClose(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ImageWindowRecord* record;
    if (FindImageWindowRecord(hwnd, &record)) {
        // A window still loading has no change to ask about. When the question is closed or the
        // save fails, the 0 returned here keeps the window open.
        if (record->pictureLoading == 0 && !AskToKeepImageWindowChange(hwnd, record))
            return 0;
        // The path counts as temporary when it begins with the temporary folder's path, ignoring
        // case. The test for an empty folder name matters because a comparison over zero
        // characters would match every path.
        if (FindImageWindowRecord(hwnd, &record) && !ProgramState.ViewerMode && ProgramState.TempFolder[0] &&
            _strnicmp(record->path, ProgramState.TempFolder, lstrlenA(ProgramState.TempFolder)) == 0 &&
            CheckFileExistence(record->path) == 1 && AskQuestion(hwnd, IDS_SAVE_TEMPORARY_PICTURE)) {
            char path[MAX_PATH];
            lstrcpynA(path, record->path, MAX_PATH);
            void* dib = CopyImageWindowDib(record);
            SavePictureAsFormat(hwnd, dib, path, nullptr, 1);
            FreePtr(&dib);
        }
    }
    DestroyWindow(hwnd);
    return 0;
}
