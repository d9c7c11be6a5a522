// Converting every picture of an album to one format, asking first for JPEG whether pictures that
// are JPEG already are compressed again.
#include "PictureFormatConversion.h"
#include "AlbumCommandTargets.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumLock.h"
#include "Pictures.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "Progress.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Converts an album's filled frames to one format, one after the other. For a JPEG target this
// dialog comes first and writes its check box through the int pointer kept in DWLP_USER, which
// ConvertAlbumPictureFormat then hands to each conversion as force. Cancelling the dialog stops
// everything before the album is touched.
INT_PTR CALLBACK QueryConvertJfifDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        CheckDlgButton(dialog, IDC_CONVERT_FORCE, BST_UNCHECKED);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            int* force = (int*)GetWindowLongPtrA(dialog, DWLP_USER);
            if (force)
                *force = IsDlgButtonChecked(dialog, IDC_CONVERT_FORCE) == BST_CHECKED;
            EndDialog(dialog, 1);
        } else if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

// Returns 1 also when the album is empty or the loop ended early; 0 means that the conversion
// never began.
int ConvertAlbumPictureFormat(HWND owner, AlbumRecord* album, int target, int showProgress)
{
    if (!album)
        return 0;
    if (IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 1;
    }
    int force = 0;
    if (target == IMAGE_FORMAT_JPEG || target == CONVERT_TO_JPEG) {
        if (DialogBoxParamA(ProgramState.Instance, "QUERYCNVJFIF", owner, QueryConvertJfifDlgProc,
                            (LPARAM)&force) != 1)
            return 0;
    }
    // A locked album is refused only while it has no window; with its window open it is converted.
    if (IsAlbumLocked(album) && !album->window) {
        ShowError(owner, IDS_LOCKED_ALBUM_NOT_CONVERTED);
        return 0;
    }
    int loaded = album->items != nullptr;
    if (!loaded && !ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS))
        return 0;
    int number = GetAlbumNumber(album);
    // The album's number is both ends of the range, so only its own image windows close, before
    // their pictures change.
    CloseImageWindowsOfAlbums(number, number);
    if (showProgress)
        BeginProgress(owner, album->frameCount, 1);
    // The first filled frame is converted with 2 and each later one with 1. Empty frames do not
    // use up the 2.
    int askMode = 2;
    for (int i = 0; i < album->frameCount; i++) {
        if (IsItemFilled(album, i)) {
            // A failure ends the loop, but frames already converted stay converted.
            if (!ConvertItemPictureFormat(owner, album, i, target, force, askMode, 1, -1))
                break;
            askMode = 1;
        }
        // Stopping is looked at only when this method began the progress itself.
        if (showProgress) {
            if (IsProgressAborted())
                break;
            StepProgress(i + 1);
        }
    }
    if (showProgress)
        EndProgress();
    // An index read here is written back after a stop or a failure as well, so it keeps up with
    // the frames already converted.
    if (!loaded)
        WriteAlbumIndex(album, 1, 1, 1);
    return 1;
}
