// The image window's commands of its window modes, of compose mode, picture text and undo.
#include "ImageWindow.h"
#include "FullScreenPicture.h"
#include "AlbumRecord.h"
#include "BalloonHelp.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

static AlbumRecord* AlbumOfSlot(int slot)
{
    return slot >= 0 && slot < AlbumTable.count ? &AlbumTable.records[slot] : nullptr;
}

static int SwitchImageWindowFrame(HWND window, ImageWindowRecord* record, int frameless)
{
    if (record->frameless == frameless)
        return 0;
    ShowWindow(window, SW_HIDE);
    SuspendImageWindowWorker();
    record->frameless = frameless;
    if (frameless)
        record->scrollX = record->scrollY = record->scrollRangeX = record->scrollRangeY = 0;
    ResumeImageWindowWorker();
    LONG style = frameless ? WS_POPUP : WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
    SetWindowLongA(window, GWL_STYLE, style);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    FindImageWindowRecord(window, &record);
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
    if (!record->previousPicture)
        return OpenFullScreenPicture(window, record->path, AlbumOfSlot(record->albumSlot), record->itemIndex,
                                     mode);
    char temp[MAX_PATH];
    void* still = CopyImageWindowDib(record);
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
    int shown = OpenFullScreenPicture(window, temp, nullptr, 0, mode);
    DeleteFileA(temp);
    return shown;
}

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

void* CopyImageWindowDib(const ImageWindowRecord* record)
{
    if (!record->isAnimation)
        return GetPtrCopy(record->picture);
    void* frame = nullptr;
    GetDibFromAnimation(record->picture, &frame, nullptr, nullptr, 1, -1, (COLORREF)-1, nullptr);
    return frame;
}

int UndoImageWindowEdit(HWND window, ImageWindowRecord* record)
{
    if (!record->previousPicture)
        return 1;
    SuspendImageWindowWorker();
    KillQualityTimer(record);
    FreePtr(&record->picture);
    FreePtr(&record->scopeThumbnail);
    FreePtr(&record->displayDib);
    ClearOverlayPictures(record, 0);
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

LRESULT OnImageWindowCommand(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    HideBalloonTip();
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(hwnd, &record))
        return 0;
    int id = LOWORD(wp);
    switch (id) {
    case IDM_CONFIRM: CommitImageWindowEdits(hwnd, record, 1); break;
    case IDM_DELETE_SELECTED_OVERLAY: DeleteSelectedOverlay(hwnd); break;
    case IDM_RESTORE_PICTURE: UndoImageWindowEdit(hwnd, record); break;
    case IDM_ENTER_TEXT: InputClipText(hwnd, record, 0); break;
    case IDM_VIEW_NORMAL_WINDOW:
    case IDM_VIEW_PICTURE_ONLY:
    case IDM_VIEW_FIT_WITH_SHADOW:
    case IDM_VIEW_FIT_SCREEN:
    case IDM_VIEW_TILE_SCREEN: SetImageWindowMode(hwnd, record, id); break;
    }
    return 0;
}
