// The image window's keys: Tab, Esc, F1, F12 and the arrows that step to the album's next picture.
#include "ImageWindow.h"
#include "AlbumAnimation.h"
#include "PictureEditing.h"
#include "ImageWindowLoad.h"
#include "PictureStepping.h"
#include "ScopeWindow.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "FileKinds.h"
#include "AppMessages.h"
#include "HelpCommands.h"
#include "HiddenAnimation.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "CommandIds.h"
#include "Common.h"

// Handles an image window's keys, most of all the arrows that replace its picture with the album's
// neighbouring one. OnImageWindowKeyDownMessage drops keys while the picture loads and passes the
// rest to OnImageWindowKeyDown, which leads through StepToAnotherPicture to StepImageWindowToFile.
// The new file is loaded first and the user is asked about unsaved changes next; only then is the
// old picture freed, so a failed load or a closed question leaves the window as it was. Key
// presses and releases also set the mouse cursor from Shift and Ctrl.
enum { STEP_SOUND_DELAY_MS = 500 };

// A cursor slot that is empty falls back to the system arrow.
static HCURSOR CursorOf(int slot)
{
    HCURSOR c = ProgramState.Cursors[slot];
    return c ? c : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
}

// Shift wins over everything else and gives the zoom cursor. The hand appears in a frameless
// window, or with Ctrl when there is something to scroll. Key up passes withCtrl as 0, so Ctrl
// alone does not bring the hand there.
static void SetKeyCursor(const ImageWindowRecord* record, int withCtrl)
{
    if (GetKeyState(VK_SHIFT) < 0)
        SetCursor(CursorOf(CUR_ZOOMCUR0));
    else if (record->frameless ||
             (withCtrl && GetKeyState(VK_CONTROL) < 0 && (record->scrollRangeX || record->scrollRangeY)))
        SetCursor(CursorOf(CUR_HANDCUR2));
    else
        SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

static AlbumRecord* AlbumOfSlot(int slot)
{
    return slot >= 0 && slot < AlbumTable.count ? &AlbumTable.records[slot] : nullptr;
}

// Next image window in the table that is not minimised, else the bookshelf, else an earlier one.
static void FocusNextWindow(HWND hwnd)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return;
    // With four windows and this one at index 1, the order tried is 2, 3, the bookshelf, then 0.
    // When all are minimised or unavailable the focus stays here.
    int index = ImageWindowIndex(record);
    for (int i = index + 1; i < ImageWindowTable.count; i++) {
        if (!IsIconic(ImageWindowTable.records[i].hwnd)) {
            SetForegroundWindow(ImageWindowTable.records[i].hwnd);
            return;
        }
    }
    HWND shelf = ProgramState.BookshelfWindow;
    if (shelf && !IsIconic(shelf) && IsWindowEnabled(shelf)) {
        SetForegroundWindow(shelf);
        return;
    }
    for (int i = 0; i < index; i++) {
        if (!IsIconic(ImageWindowTable.records[i].hwnd)) {
            SetForegroundWindow(ImageWindowTable.records[i].hwnd);
            return;
        }
    }
}

// Shows another file in the same window and returns 1, or returns 0 with the old picture still in
// place. The loaded bitmap is freed on each failing path and otherwise belongs to the record.
int StepImageWindowToFile(HWND hwnd, const char* path, int itemIndex)
{
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    int isAnimation = 0;
    void* picture = LoadImageWindowPicture(path, &isAnimation);
    SetCursor(cursor);
    ImageWindowRecord* record;
    // the load may have served messages: the window may be gone, the table moved
    if (!picture || !FindImageWindowRecord(hwnd, &record)) {
        FreePtr(&picture);
        return 0;
    }
    // a closed save question keeps the change and the window where it is
    if (!AskToKeepImageWindowChange(hwnd, record)) {
        FreePtr(&picture);
        return 0;
    }
    // The save question ran its own messages, so the record is found once more before anything is
    // changed.
    if (!FindImageWindowRecord(hwnd, &record)) {
        FreePtr(&picture);
        return 0;
    }
    KillQualityTimer(record);
    // From here until the worker resumes the record is half old and half new: its pictures, page
    // panel, overlays and animation file go first, then the new file's values come in.
    SuspendImageWindowWorker();
    FreePtr(&record->previousPicture);
    FreePtr(&record->picture);
    FreePtr(&record->scopeThumbnail);
    FreePtr(&record->displayDib);
    DestroyMultipagePanel(record);
    ClearOverlayPictures(record, 0);
    ReleaseAlbumAnimationFile(record);
    record->picture = picture;
    record->isAnimation = isAnimation;
    record->pageCount = isAnimation ? 1 : GetTotalPageNum(path);
    // A page count that could not be read, 0 or less, is treated as a single page.
    if (record->pageCount < 1)
        record->pageCount = 1;
    record->currentPage = 0;
    record->formatCode = IsImage(path);
    record->itemIndex = itemIndex;
    lstrcpynA(record->path, path, MAX_PATH);
    // The old scroll position means nothing for a picture of another size.
    record->scrollX = record->scrollY = 0;
    ResumeImageWindowWorker();
    SetImageWindowIcon(hwnd, picture, isAnimation);
    FindImageWindowRecord(hwnd, &record);
    record->zoom = StartZoomOfImageWindow(record);
    // A maximised window cannot take the picture's size, so with AdjustImg on the zoom is fitted
    // to the window instead. This has to come before the zoomed size is computed.
    if (!record->frameless && ProgramOptions.AdjustImg && IsZoomed(hwnd))
        record->zoom = GetWindowFitZoom(record);
    if (isAnimation)
        ResetJpegAnimationCount(record->picture, 1);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    FitImageWindowToPicture(record, &zoomed, ProgramOptions.MoveToCenter);
    FindImageWindowRecord(hwnd, &record);
    if (record->pageCount > 1 && CreateMultipagePanel(record))
        ShowMultipagePanelOnTop(record);
    RedrawImageWindow(record, 1);
    // The scope window is refreshed only when it is showing this very window.
    if (GetScopeTarget() == record)
        UpdateScopeWindow(record);
    return 1;
}

static void StepToAnotherPicture(HWND hwnd, WPARAM key)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return;
    AlbumRecord* album = AlbumOfSlot(record->albumSlot);
    if (!album)
        return; // the explorer's folder pictures are stepped by the explorer itself
    char path[MAX_PATH];
    // The arrow's direction depends on the album: in one read from right to left, left and right
    // can mean the opposite step. A negative result means there is no picture to step to.
    int next =
        FindSteppedAlbumItem(album, record->itemIndex, IsForwardStepKey(key, IsRightToLeft(album)), path);
    if (next < 0)
        return;
    HostStopAlbumThumbnailThread(album);
    if (!StepImageWindowToFile(hwnd, path, next))
        return;
    // The sound plays only after a successful step, when the option is on and the item's flag is
    // set.
    if (ProgramOptions.ImageSnd && album->items && GetFrameFlag(&album->items[next], FRAME_FLAG_SOUND)) {
        char sound[MAX_PATH];
        GetItemSoundPath(album, next, sound);
        if (sound[0]) {
            // The thread waits half a second here, so the window handles no messages until the
            // sound starts.
            Sleep(STEP_SOUND_DELAY_MS);
            PlaySoundFile(hwnd, sound);
        }
    }
}

int OnImageWindowKeyDown(HWND hwnd, WPARAM key)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    // F12 is tested before the hidden animation, so that animation cannot swallow it.
    if (key == VK_F12) {
        if (ProgramState.BookshelfWindow)
            PostMessageA(ProgramState.BookshelfWindow, UM_RUNWIZARD, 0, 0);
        return 0;
    }
    if (ShowHiddenAnimation())
        return 0;
    SetKeyCursor(record, 1);
    switch (key) {
    case VK_TAB: FocusNextWindow(hwnd); break;
    // Posted and not sent, so this handler has finished before the window can be destroyed.
    case VK_ESCAPE: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case VK_SPACE:
        // A position of -1 is how Windows marks a context menu asked for by keyboard. Nothing is
        // sent while a menu is already open.
        if (!OpenContextMenu)
            SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // With Shift or Ctrl held the arrows do not step; those combinations are left to other
        // commands, such as zooming.
        if (GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0)
            StepToAnotherPicture(hwnd, key);
        break;
    case VK_DELETE:
        if (!ProgramState.ViewerMode)
            DeleteSelectedOverlay(hwnd);
        break;
    case VK_F1: RunHelpCommand(hwnd, IDM_HELP_INDEX, AlbumOfSlot(record->albumSlot)); break;
    }
    return 0;
}

LRESULT OnImageWindowKeyDownMessage(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    // no picture to step from or work on while the file still decodes
    ImageWindowRecord* record;
    if (FindImageWindowRecord(hwnd, &record) && record->pictureLoading)
        return 0;
    return OnImageWindowKeyDown(hwnd, wp);
}

LRESULT OnImageWindowKeyUp(HWND hwnd, UINT, WPARAM, LPARAM)
{
    ImageWindowRecord* record;
    // No loading test is needed here, since only the cursor changes and the picture is not used.
    if (FindImageWindowRecord(hwnd, &record))
        SetKeyCursor(record, 0);
    return 0;
}
