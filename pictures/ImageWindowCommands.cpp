// The image window's commands of its window modes, of compose mode, picture text and undo.
#include "ImageWindow.h"
#include "AlbumAnimation.h"
#include "FullScreenPicture.h"
#include "ImageZoom.h"
#include "PictureEditing.h"
#include "ImageEffects.h"
#include "PicturesHost.h"
#include "AlbumStoreHost.h"
#include "HelpCommands.h"
#include "Menus.h"
#include "ContextMenus.h"
#include "AlbumRecord.h"
#include "BalloonHelp.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Turns command ids from an image window's menus and accelerators into work on that window's
// record. OnImageWindowCommand first offers an id to the help commands, then to RunPictureCommand,
// and handles what is left in its own switch: saving, undo, zoom and window modes. The record is
// the shared state: previousPicture holds the picture from before a change and is null while there
// is none, so undo and full screen both test it. Records are found again by window handle after
// calls that may run messages, because an older pointer may no longer be the right one.
static AlbumRecord* AlbumOfSlot(int slot)
{
    return slot >= 0 && slot < AlbumTable.count ? &AlbumTable.records[slot] : nullptr;
}

// Switches between the framed window and the bare picture; returns 1 after a switch and 0 when the
// window already has the wanted frame, in which case nothing is hidden or redrawn.
static int SwitchImageWindowFrame(HWND window, ImageWindowRecord* record, int frameless)
{
    if (record->frameless == frameless)
        return 0;
    // The window is hidden for the whole change. SetWindowLongA below replaces the complete style,
    // and neither style includes WS_VISIBLE, so the ShowWindow near the end is what brings the
    // window back.
    ShowWindow(window, SW_HIDE);
    SuspendImageWindowWorker();
    record->frameless = frameless;
    // The frameless style has no scroll bars, so an old scroll position or range must not survive
    // into it.
    if (frameless)
        record->scrollX = record->scrollY = record->scrollRangeX = record->scrollRangeY = 0;
    ResumeImageWindowWorker();
    LONG style = frameless ? WS_POPUP : WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
    SetWindowLongA(window, GWL_STYLE, style);
    // Windows applies a new frame style only when SetWindowPos is called with SWP_FRAMECHANGED;
    // the other flags leave place, size and stacking order alone.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    FindImageWindowRecord(window, &record);
    // The bitmap prepared for display belongs to the old layout and is dropped before the window
    // is fitted to the zoomed picture again.
    FreePtr(&record->displayDib);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    FitImageWindowToPicture(record, &zoomed, ProgramOptions.MoveToCenter);
    ShowWindow(window, SW_SHOW);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// The window's picture on the whole screen; a changed picture goes through a temporary bitmap.
static int ShowImageWindowFullScreen(HWND window, ImageWindowRecord* record, int mode)
{
    // Without a change the file on disk is what the window shows, so it is opened directly,
    // together with its album and item index.
    if (!record->previousPicture)
        return OpenFullScreenPicture(window, record->path, AlbumOfSlot(record->albumSlot), record->itemIndex,
                                     mode);
    char temp[MAX_PATH];
    void* still = CopyImageWindowDib(record);
    // Written stays 0 when there is no copy, no temporary name or no successful save, and all
    // three end in the same error message below.
    int written = still && CreateZelmioTempFileName(ProgramState.TempFolder, temp);
    if (written) {
        ChangeFileExtension(temp, "bmp");
        written = SaveDib(temp, still);
    }
    FreePtr(&still);
    if (!written) {
        ShowError(window, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // The temporary file belongs to no album, hence the null album and index 0. It is deleted as
    // soon as the call returns, so the full screen view must not need the file after that.
    int shown = OpenFullScreenPicture(window, temp, nullptr, 0, mode);
    DeleteFileA(temp);
    return shown;
}

// Returns what the chosen mode's function returns, and 0 for an id that is not one of the five
// modes.
int SetImageWindowMode(HWND window, ImageWindowRecord* record, int command)
{
    switch (command) {
    case IDM_VIEW_NORMAL_WINDOW: return SwitchImageWindowFrame(window, record, 0);
    case IDM_VIEW_PICTURE_ONLY: return SwitchImageWindowFrame(window, record, 1);
    case IDM_VIEW_FIT_WITH_SHADOW: return ShowImageWindowFullScreen(window, record, FULLSCREEN_SHADOW);
    case IDM_VIEW_FIT_SCREEN: return ShowImageWindowFullScreen(window, record, FULLSCREEN_FIT);
    case IDM_VIEW_TILE_SCREEN: return ShowImageWindowFullScreen(window, record, FULLSCREEN_TILE);
    }
    return 0;
}

// Gives the caller a bitmap of its own, to be released with FreePtr: a plain copy of a still
// picture, or one frame taken out of an animation. The window's picture is not touched, and
// overlays not yet committed are not merged in here.
void* CopyImageWindowDib(const ImageWindowRecord* record)
{
    if (!record->isAnimation)
        return GetPtrCopy(record->picture);
    // Starts as null so that a frame that cannot be extracted comes back as null, which callers
    // have to test.
    void* frame = nullptr;
    GetDibFromAnimation(record->picture, &frame, nullptr, nullptr, 1, -1, (COLORREF)-1, nullptr);
    return frame;
}

// Puts previousPicture back as the window's picture. There is one step only: the pointer is
// cleared afterwards, so a second call finds nothing and still returns 1.
int UndoImageWindowEdit(HWND window, ImageWindowRecord* record)
{
    if (!record->previousPicture)
        return 1;
    // The worker is held while the pictures are freed and exchanged, so that it cannot use a
    // bitmap that is being released.
    SuspendImageWindowWorker();
    KillQualityTimer(record);
    FreePtr(&record->picture);
    // The thumbnail and the display bitmap were made from the picture being dropped, so they go
    // with it.
    FreePtr(&record->scopeThumbnail);
    FreePtr(&record->displayDib);
    ClearOverlayPictures(record, 0);
    // Ownership moves from one field to the other. Leaving previousPicture set would let the same
    // memory be freed twice and would keep the window marked as changed.
    record->picture = record->previousPicture;
    record->previousPicture = nullptr;
    ResumeImageWindowWorker();
    SetImageWindowIcon(window, record->picture, record->isAnimation);
    FindImageWindowRecord(window, &record);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    FitImageWindowToPicture(record, &zoomed, ProgramOptions.MoveToCenter);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// Zoom by the accelerators, around the middle of the client area.
static void ZoomAroundCentre(HWND window, ImageWindowRecord* record, int kind, int amount)
{
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so half of right and bottom is the middle: 800 by 600
    // gives 400,300.
    POINT centre = { client.right / 2, client.bottom / 2 };
    ZoomImageWindow(record, centre, kind, amount, 0);
}

enum { PLUGIN_COMMAND_FIRST = 15000, PLUGIN_COMMAND_LAST = 19999 };

// The commands that change or hand on the picture; 1 when the id was one of them.
static int RunPictureCommand(HWND hwnd, ImageWindowRecord* record, int id)
{
    switch (id) {
    case IDM_PASTE_PICTURE:
    case IDM_PASTE:
        // In viewer mode nothing is pasted, yet the id still counts as handled and 1 is returned.
        if (!ProgramState.ViewerMode && ClipboardHasPictures(hwnd))
            PasteOverlayFromClipboard(hwnd, record);
        return 1;
    case IDM_COPY_PICTURE:
    case IDM_COPY: CopyImageWindowToClipboard(hwnd, record); return 1;
    case IDM_CUT:
        // The window is closed only after the copy has reached the clipboard; a failed copy leaves
        // it open.
        if (!ProgramState.ViewerMode && CopyImageWindowToClipboard(hwnd, record))
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return 1;
    case IDM_PICTURE_SETTINGS:
        HostShowFrameSettings(hwnd, AlbumOfSlot(record->albumSlot), record->itemIndex, 0);
        return 1;
    case IDM_WALLPAPER: SetImageWindowWallpaper(hwnd, record); return 1;
    case IDM_ANIMATION_SETTINGS: ShowAnimationSetup(hwnd, record); return 1;
    case IDM_CROP: TrimImageWindowPicture(hwnd, record, 0); return 1;
    case IDM_ROTATE_90:
    case IDM_ROTATE_180:
    case IDM_ROTATE_270:
    case IDM_MIRROR_VERTICAL:
    case IDM_MIRROR_HORIZONTAL:
    case IDM_ROTATE_BY_ANGLE: RotateImageWindowPicture(hwnd, record, id, 0); return 1;
    case IDM_CONVERT_TO_TRANSPARENT_GIF:
    case IDM_RESIZE:
    case IDM_CHANGE_COLOURS:
    case IDM_CONVERT_TO_TRANSPARENT_PNG: ApplyImageEffect(hwnd, record, id, 0); return 1;
    case IDM_AUTO_CORRECT: AutoCorrectImageWindow(hwnd, record, 0); return 1;
    case IDM_PRINT_POSTCARDS:
    case IDM_PRINT_CALENDAR:
    case IDM_PRINT_PICTURE_INFO:
    case IDM_MAKE_GREETING_CARD: PrintImageWindowPicture(hwnd, record, id); return 1;
    case IDM_PRINT_CALENDAR2: PrintImageWindowCalendar(hwnd, record); return 1;
    case IDM_MAIL_PICTURE: MailImageWindowPicture(hwnd, record, 0); return 1;
    case IDM_TOVREL_REGISTER_SELECTED: MailImageWindowPicture(hwnd, record, 2); return 1;
    case IDM_UPDATE_PROGRAM:
        if (PicturesHost.RunUpdater)
            PicturesHost.RunUpdater(hwnd);
        return 1;
    case IDM_TOVREL_HOME_PAGE: OpenUrlFromUrlFile(hwnd, "tovrol"); return 1;
    case IDM_TOVREL_HOW_TO: OpenHelpPage(hwnd, "tovrol.htm"); return 1;
    case IDM_ABOUT_ONLINE_SERVICE: OpenHelpPage(hwnd, "leafmont.htm"); return 1;
    case IDM_OPEN_EDIT_WINDOW: EditImageWindowWithModule(hwnd, record); return 1;
    case IDM_ADD_CLIP_ART:
        if (!ProgramState.ViewerMode && PicturesHost.AddClipArt)
            PicturesHost.AddClipArt(hwnd, hwnd);
        return 1;
    }
    // Both ends belong to the range: 15000 and 19999 go to a plug-in, 20000 goes on to the effect
    // test below.
    if (id >= PLUGIN_COMMAND_FIRST && id <= PLUGIN_COMMAND_LAST) {
        RunImageWindowPlugin(hwnd, record, id);
        return 1;
    }
    if (ImageEffectKindOfCommand(id)) { // the tone, filter and distortion effects
        ApplyImageEffect(hwnd, record, id, 0);
        return 1;
    }
    return 0;
}

LRESULT OnImageWindowCommand(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    HideBalloonTip();
    ImageWindowRecord* record;
    // While the picture is still loading every command is dropped, closing included.
    if (!FindImageWindowRecord(hwnd, &record) || record->pictureLoading)
        return 0;
    int id = LOWORD(wp);
    if (RunHelpCommand(hwnd, id, AlbumOfSlot(record->albumSlot)))
        return 0;
    if (RunPictureCommand(hwnd, record, id)) {
        // The command may have closed the window or moved its record, so only the handle and the
        // id are used from here on. The plain cut, copy and paste ids are not recorded, while
        // IDM_COPY_PICTURE and IDM_PASTE_PICTURE are.
        if (id != IDM_CUT && id != IDM_COPY && id != IDM_PASTE)
            RecordRecentCommand(hwnd, id);
        return 0;
    }
    switch (id) {
    case IDM_SAVE_CHANGES: SaveImageWindowInPlace(hwnd, record); break;
    case IDM_SAVE_PICTURE_AS: SaveImageWindowAs(hwnd, record); break;
    case IDM_CONFIRM: CommitImageWindowEdits(hwnd, record, 1); break;
    case IDM_DELETE_SELECTED_OVERLAY: DeleteSelectedOverlay(hwnd); break;
    case IDM_SET_TRANSPARENCY: ShowOverlayTransparencyDialog(hwnd, record); break;
    case IDM_RESTORE_PICTURE:
        UndoImageWindowEdit(hwnd, record);
        RecordRecentCommand(hwnd, id);
        break;
    case IDM_ENTER_TEXT:
        InputClipText(hwnd, record, 0);
        RecordRecentCommand(hwnd, id);
        break;
    case IDM_DESIGN_SETTINGS:
        if (PicturesHost.ShowDesignDialog)
            PicturesHost.ShowDesignDialog(hwnd);
        break;
    case IDM_CLOSE_ALL_PICTURES: CloseAllImageWindows(); break;
    case IDM_CLOSE: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
    // ZOOM_IN and ZOOM_OUT take a step, 25 with the Ctrl ids and 5 with the Shift ids, whereas
    // ZOOM_SET takes the zoom itself.
    case IDM_CTRL_DOWN: ZoomAroundCentre(hwnd, record, ZOOM_OUT, 25); break;
    case IDM_SHIFT_DOWN: ZoomAroundCentre(hwnd, record, ZOOM_OUT, 5); break;
    case IDM_CTRL_UP: ZoomAroundCentre(hwnd, record, ZOOM_IN, 25); break;
    case IDM_SHIFT_UP: ZoomAroundCentre(hwnd, record, ZOOM_IN, 5); break;
    case IDM_ZOOM_100: ZoomAroundCentre(hwnd, record, ZOOM_SET, 100); break;
    case IDM_VIEW_NORMAL_WINDOW:
    case IDM_VIEW_PICTURE_ONLY:
    case IDM_VIEW_FIT_WITH_SHADOW:
    case IDM_VIEW_FIT_SCREEN:
    case IDM_VIEW_TILE_SCREEN:
        SetImageWindowMode(hwnd, record, id);
        RecordRecentCommand(hwnd, id);
        break;
    }
    return 0;
}
