// Window capture: a transparent topmost picker covers the work area until the user clicks the
// window to take; its picture is added at the frame under the menu or becomes that frame's thumbnail.
#include "WindowCapture.h"
#include "WindowCaptureIds.h"
#include "AlbumCommandTargets.h"
#include "NewPictures.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumView.h"
#include "AlbumWorkers.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include "Common.h"

// Lets the user click a window on the screen and puts its picture into an album.
// CaptureWindowToAlbum settles the target frame first, then runs PickWindow, a message loop of its
// own, while the picker lies over the work area. The picker is destroyed before anything is
// captured, and the album window is hidden so that it does not cover the picked window. The
// resulting bitmap is then either added as a picture or turned into the frame's thumbnail.
const char CapturePickerClass[] = "RizIzaRed";

LRESULT CALLBACK CapturePickerWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    // Nothing to handle here: PickWindow takes mouse and keyboard input out of the queue before it
    // is dispatched.
    return DefWindowProcA(window, msg, wp, lp);
}

INT_PTR CALLBACK CaptureModeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    // Comes however the dialog was ended, so the modal state begun in WM_INITDIALOG is ended on
    // each path.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    case WM_CLOSE: EndDialog(dialog, -1); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_CAPTURE_WHOLE_WINDOW) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDC_CAPTURE_CLIENT_AREA) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

namespace {

HWND CreatePicker(void)
{
    static ATOM registered;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = CapturePickerWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = CapturePickerClass;
        registered = RegisterClassA(&wc);
        // A class left from an earlier registration serves as well; 1 is only a nonzero mark,
        // since the window is created by class name and not by atom.
        if (!registered && GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
            registered = 1;
    }
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        SetRect(&work, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // without a background brush the picker never paints: the screen shows through it
    return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CapturePickerClass, "", WS_POPUP, work.left, work.top,
                           work.right - work.left, work.bottom - work.top, nullptr, nullptr, ProgramState.Instance,
                           nullptr);
}

// PickWindow swallows these messages whichever window of the thread they are for, so menus and
// buttons stay dead during the pick.
bool IsPickerInput(UINT msg)
{
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK) ||
           (msg >= WM_KEYFIRST && msg <= WM_KEYLAST);
}

// Runs until a window other than the owner is clicked (returned) or the user cancels (null).
HWND PickWindow(HWND owner, HWND picker)
{
    for (;;) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The 50 ms limit keeps the loop from spinning, yet lets it look at the queue again
            // even if no new input wakes it.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit message was removed from the queue, so it is posted again for the outer
            // message loop.
            PostQuitMessage((int)msg.wParam);
            return nullptr;
        }
        // Painting, timers and the like still reach their windows while the pick is on.
        if (!IsPickerInput(msg.message)) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message == WM_RBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN ||
            (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            return nullptr;
        if (msg.message != WM_LBUTTONDOWN && msg.message != WM_NCLBUTTONDOWN)
            continue;
        // The casts to short keep the sign: on a monitor left of the primary one, 0xFFF6 must
        // become -10, not 65526.
        POINT at = { (short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam) };
        // Only the client-area message carries client coordinates; WM_NCLBUTTONDOWN already gives
        // screen ones.
        if (msg.message == WM_LBUTTONDOWN)
            ClientToScreen(msg.hwnd, &at);
        // WindowFromPoint would find the picker itself if it were still visible.
        ShowWindow(picker, SW_HIDE);
        HWND picked = WindowFromPoint(at);
        // The window found may be a child control, so its root is what is compared with the owner
        // and the picker.
        if (picked && picked != GetDesktopWindow() && GetAncestor(picked, GA_ROOT) != owner &&
            GetAncestor(picked, GA_ROOT) != picker) {
            PlaySoundEffect("pushbtn.wav");
            return picked;
        }
        PlaySoundEffect("dame.wav");
        // Hiding the picker cost it the focus and the mouse capture, so both are taken again for
        // the next try.
        ShowWindow(picker, SW_SHOW);
        SetFocus(picker);
        SetCapture(picker);
    }
}

void ShowAlbumAgain(HWND window)
{
    ShowWindow(window, SW_SHOWNA);
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

} // namespace

// Returns 0 when there is no album or frame to work on, when a window cannot be created or opened,
// or when the mode dialog is closed; a cancelled pick counts as 1.
int CaptureWindowToAlbum(HWND owner, AlbumRecord* album, int id)
{
    if (!album)
        return 0;
    // the frame under the menu: the focused frame of an open album, else the next free one
    int frame = album->window && album->items && album->focusItem >= 0 && album->focusItem < album->frameCount
                    ? album->focusItem
                    : -1;
    // A thumbnail needs an existing frame to belong to, while a new picture may go on with -1.
    if (id == IDM_CAPTURE_AS_THUMBNAIL && frame < 0)
        return 0;
    ShowInformation(owner, IDS_CAPTURE_CLICK_WINDOW);
    if (owner)
        UpdateWindow(owner);
    InvalidateRect(nullptr, nullptr, TRUE);

    HWND picker = CreatePicker();
    if (!picker)
        return 0;
    ShowWindow(picker, SW_SHOW);
    SetFocus(picker);
    SetCapture(picker);
    HWND picked = PickWindow(owner, picker);
    ReleaseCapture();
    // Being topmost, the picker would otherwise lie over the mode dialog and the window to be
    // captured.
    DestroyWindow(picker);
    UpdateWindow(GetDesktopWindow());
    if (!picked)
        return 1;

    // Stays 0 for a thumbnail, which takes the client area without asking.
    int whole = 0;
    if (id == IDM_CAPTURE_WINDOW) {
        whole = (int)DialogBoxParamA(ProgramState.Instance, IDD_CAPTURE_MODE, owner, CaptureModeDlgProc, 0);
        if (whole < 0)
            return 0;
    }
    if (!album->window && !OpenAlbumWindow(owner, album, 1))
        return 0;
    HWND albumWindow = album->window;
    ShowWindow(albumWindow, SW_HIDE);
    if (ProgramState.BookshelfWindow) {
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
        UpdateWindow(ProgramState.BookshelfWindow);
    }
    // The click may have hit a child window: its root is brought to the front, but only the child
    // is redrawn and captured.
    HWND top = GetAncestor(picked, GA_ROOT);
    BringWindowToTop(top ? top : picked);
    SetForegroundWindow(top ? top : picked);
    // RDW_UPDATENOW has the window painted before this call returns, so the capture does not read
    // stale pixels.
    RedrawWindow(picked, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

    int ok = 1;
    {
        WaitCursor wait;
        void* dib = DibFromWindow(picked, whole);
        if (dib && id == IDM_CAPTURE_WINDOW) {
            ok = AddTemporaryPicture(albumWindow, album, dib, frame);
        } else if (dib) {
            int animated = 0;
            void* thumbnail = MakeItemThumbnail(albumWindow, album, frame, nullptr, dib, &animated);
            // The old thumbnail is freed only once a new one exists; if making it fails, the frame
            // keeps what it had.
            if (thumbnail) {
                AlbumAnimationPause pause;
                FreeItemThumbnail(album, frame);
                SetItemThumbnail(album, frame, thumbnail);
                FreeSpreadBitmapCache(album);
            }
        }
        FreePtr(&dib);
    }
    if (IsWindow(albumWindow)) {
        ShowAlbumAgain(albumWindow);
        InvalidateRect(albumWindow, nullptr, FALSE);
    }
    return ok;
}
