// The transparency of the selected overlay, set on a scroll bar with an optional live preview.
#include "ImageWindow.h"
#include "TimerIds.h"
#include "PictureEditing.h"
#include "PictureEditingIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Lets the user move one overlay's transparency between 0 and 100 and writes each step straight
// into the image window's record, so cancelling means putting the old value back.
// ShowOverlayTransparencyDialog fills a TransparencyDialogState on its stack, and the dialog
// procedure reaches it through DWLP_USER until the modal dialog ends. Scrolling only restarts a
// timer, whose firing repaints the window when the preview is on. PreviewOn carries the check box
// state from one dialog to the next.
enum { PREVIEW_DELAY = 500 };

struct TransparencyDialogState {
    HWND window;
    int overlay;
    int before;
    int preview;
    int timerPending;
};
static int PreviewOn = 1;

static void SetOverlayTransparency(const TransparencyDialogState* s, int value)
{
    // The record is looked up and the index checked on every write, so a value for a window or
    // overlay that is gone by then is dropped.
    ImageWindowRecord* record;
    if (FindImageWindowRecord(s->window, &record) && s->overlay < record->overlayCount)
        record->overlays[s->overlay].transparency = value;
}

static void Repaint(const TransparencyDialogState* s)
{
    InvalidateRect(s->window, nullptr, FALSE);
    // Paints at once instead of leaving the invalid area until the message queue runs empty.
    UpdateWindow(s->window);
}

static void ShowValue(HWND dialog, int value)
{
    SetDlgItemInt(dialog, IDC_FILTER_VALUE, (UINT)value, FALSE);
}

static INT_PTR CALLBACK OverlayTransparencyDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    TransparencyDialogState* s = (TransparencyDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        s = (TransparencyDialogState*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
        char title[64];
        SetWindowTextA(dialog, LoadProgramString(IDS_TRANSPARENCY_TITLE, title, sizeof title));
        HWND bar = GetDlgItem(dialog, IDC_FILTER_SCROLL);
        SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
        SetScrollPos(bar, SB_CTL, s->before, TRUE);
        ShowValue(dialog, s->before);
        CheckDlgButton(dialog, IDC_FILTER_PREVIEW, s->preview ? BST_CHECKED : BST_UNCHECKED);
        if (s->preview)
            Repaint(s);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    }
    case WM_HSCROLL: {
        HWND bar = GetDlgItem(dialog, IDC_FILTER_SCROLL);
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(wp)) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        case SB_PAGELEFT: pos -= 10; break;
        case SB_PAGERIGHT: pos += 10; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = (short)HIWORD(wp); break;
        // The end-of-scroll notice lands here and leaves the position and a running timer alone.
        default: return TRUE;
        }
        // Paging right from 95 gives 105, held at 100; paging left from 3 gives -7, held at 0.
        pos = pos < 0 ? 0 : pos > 100 ? 100 : pos;
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        ShowValue(dialog, pos);
        SetOverlayTransparency(s, pos);
        // Setting the same timer id again restarts its 500 ms, so a quick drag is repainted once
        // it pauses and not at every step.
        SetTimer(dialog, TIMER_OVERLAY_PREVIEW, PREVIEW_DELAY, nullptr);
        s->timerPending = 1;
        return TRUE;
    }
    case WM_TIMER:
        // A window timer repeats until it is killed; this makes it fire once per pause.
        KillTimer(dialog, TIMER_OVERLAY_PREVIEW);
        s->timerPending = 0;
        if (s->preview)
            Repaint(s);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_FILTER_PREVIEW:
            s->preview = IsDlgButtonChecked(dialog, IDC_FILTER_PREVIEW) == BST_CHECKED;
            KillTimer(dialog, TIMER_OVERLAY_PREVIEW);
            s->timerPending = 0;
            if (s->preview)
                Repaint(s);
            return TRUE;
        case IDOK:
            // the last step's preview is drawn before the dialog goes
            while (s->timerPending) {
                MSG m;
                // WM_TIMER, which clears timerPending, comes only through the queue, so messages
                // must be pumped here.
                if (GetMessageA(&m, nullptr, 0, 0) <= 0)
                    break;
                if (!IsDialogMessageA(dialog, &m)) {
                    TranslateMessage(&m);
                    DispatchMessageA(&m);
                }
            }
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            KillTimer(dialog, TIMER_OVERLAY_PREVIEW);
            s->timerPending = 0;
            // The steps have already changed the record; the InvalidateRect after the dialog makes
            // the restored value visible.
            SetOverlayTransparency(s, s->before);
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

void ShowOverlayTransparencyDialog(HWND window, ImageWindowRecord* record)
{
    if (record->selectedOverlay < 0 || record->selectedOverlay >= record->overlayCount)
        return;
    TransparencyDialogState s = { window, record->selectedOverlay,
                                  record->overlays[record->selectedOverlay].transparency, PreviewOn, 0 };
    DialogBoxParamA(ProgramState.Instance, "SETFILTERPARAMDIALOG", window, OverlayTransparencyDlgProc,
                    (LPARAM)&s);
    // The check box state is kept after Cancel too.
    PreviewOn = s.preview;
    InvalidateRect(window, nullptr, FALSE);
}
