// The album-as-animation command: the kind asked, the album's animation settings filled, then the
// animation built, saved and shown in an image window.
#include "AlbumCommandTargets.h"
#include "NewPictures.h"
#include "NewPictureIds.h"
#include "AlbumAnimation.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Asks for the kind of animation, resets the album's animation settings to starting values and
// hands over to SaveAlbumAsAnimation. The dialog procedure writes the answer straight into a local
// variable of MakeAnimation, which works because the dialog is modal and the variable outlives it.
// The settings must be filled before the save call, which is given only the owner window and the
// album.
enum { ANIMATION_GIF = 0, ANIMATION_JPEG = 2, FIRST_FRAME_SIDE = 128, FIRST_DELAY = 250 };

// The parameter is an int that gets the kind.
INT_PTR CALLBACK SelectAnimationTypeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        CheckRadioButton(dialog, IDC_ANIMATION_TYPE_JPEG, IDC_ANIMATION_TYPE_GIF, IDC_ANIMATION_TYPE_GIF);
        CenterWindow(dialog);
        // Ended in WM_DESTROY, which OK, Cancel and the close box all lead to, so the two calls
        // stay paired.
        BeginModalState();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: {
            int* kind = (int*)GetWindowLongPtrA(dialog, DWLP_USER);
            *kind = IsDlgButtonChecked(dialog, IDC_ANIMATION_TYPE_JPEG) == BST_CHECKED ? ANIMATION_JPEG
                                                                                       : ANIMATION_GIF;
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

int MakeAnimation(HWND owner, AlbumRecord* album)
{
    if (!album)
        return 0;
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    memset(o, 0, sizeof(*o));
    int kind = ANIMATION_GIF;
    // Cancelling, or a dialog that can't be created, returns 1 like a finished command; 0 from
    // this function's own checks means there was no album.
    if (DialogBoxParamA(ProgramState.Instance, IDD_ANIMATION_TYPE, owner, SelectAnimationTypeDlgProc,
                        (LPARAM)&kind) != 1)
        return 1;
    // A GIF keeps this square of 128 by 128, while a JPEG animation takes its frame size from the
    // album's items.
    SIZE size = { FIRST_FRAME_SIDE, FIRST_FRAME_SIDE };
    if (kind == ANIMATION_JPEG)
        GetAverageItemSize(album, &size, 1);
    o->kind = kind;
    o->overlaySteps = 0;
    o->quality = ProgramOptions.JpegQuality;
    o->repeat = 1;
    o->frameWidth = size.cx;
    o->frameHeight = size.cy;
    o->delay = FIRST_DELAY;
    return SaveAlbumAsAnimation(owner, album);
}
